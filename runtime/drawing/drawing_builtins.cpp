/*
 * Registers the drawing builtins by handing the registry one table per family, in a fixed order. A
 * new family takes effect only once its table is added here.
 */
#include "runtime/drawing/drawing_builtins.h"

void Drawing_RegisterBuiltins() {
  BuiltinFunction_RegisterTable(Drawing_DisplayBuiltins());  // the family starts at display_get_width
  BuiltinFunction_RegisterTable(Drawing_ColourBuiltins());
  BuiltinFunction_RegisterTable(Drawing_ShapeBuiltins());
  BuiltinFunction_RegisterTable(Drawing_SpriteBuiltins());
  BuiltinFunction_RegisterTable(Drawing_SpriteInfoBuiltins());
  BuiltinFunction_RegisterTable(Drawing_SkeletonBuiltins());
  BuiltinFunction_RegisterTable(Drawing_TextBuiltins());
  BuiltinFunction_RegisterTable(Drawing_SurfaceBuiltins());
}
