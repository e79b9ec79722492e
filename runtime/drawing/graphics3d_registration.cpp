/*
 * Hands the builtin tables to the registry one by one, the older set first and the rest behind one
 * early return.
 */
#include "runtime/drawing/graphics3d_builtins.h"
#include "runtime/drawing/matrix_stack.h"
#include "runtime/graphics/primitives.h"

void Graphics3D_RegisterBuiltins(bool newerBehaviour) {
  BuiltinFunction_RegisterTable(Graphics3D_MatrixBuiltins());
  BuiltinFunction_RegisterTable(Graphics3D_FlushBuiltins());
  // Returning here also leaves the current colour, alpha and matrix stack untouched.
  if (!newerBehaviour) return;
  Graphics_SetColour(0xFFFFFF);
  Graphics_SetAlpha(1.0);
  BuiltinFunction_RegisterTable(Graphics3D_MatrixStackBuiltins());
  BuiltinFunction_RegisterTable(Graphics3D_GpuStateBuiltins());
  BuiltinFunction_RegisterTable(Graphics3D_LightBuiltins());
  MatrixStack_Clear();
}
