// Drawing the shown virtual keys.
#include "runtime/drawing/virtual_key_draw.h"

#include "runtime/graphics/display.h"
#include "runtime/graphics/matrix.h"
#include "runtime/graphics/primitives.h"
#include "runtime/graphics/render_state.h"
#include "runtime/graphics/vertex_builder.h"
#include "runtime/drawing/frame_draw.h"
#include "runtime/input/virtual_keys.h"
#include "runtime/world/cameras/view_mapping.h"

// Two passes over the key table make up the drawing: the first counts the keys that are in use and
// visible, the second writes their triangles into a vertex block sized from that count. Both must
// apply the same flag test, because the second writes through a bare pointer with no bound of its
// own. The matrices are saved before the window's 2D view replaces them and put back at the end.
void VirtualKey_DrawAll() {
  if (!VirtualKey_AnyShown()) return;
  const int32_t W = g_Display.backBufferWidth, H = g_Display.backBufferHeight;
  if (W <= 0 || H <= 0) return;
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  Window_GetAppSurfaceRect(&left, &top, &right, &bottom);
  if (right <= left || bottom <= top) left = 0, top = 0, right = W, bottom = H;  // not placed yet
  const float guiW = float(Display_GuiWidth()), guiH = float(Display_GuiHeight());
  if (guiW <= 0 || guiH <= 0) return;
  int32_t shown = 0;
  for (int32_t i = 0; i < kVirtualKeyCount; ++i) {
    const VirtualKey* k = VirtualKey_At(i);
    if ((k->flags & VKEY_IN_USE) && (k->flags & VKEY_VISIBLE)) ++shown;
  }
  // Window-space drawing: the window's pixels, restored afterwards.
  Matrix44 world, view, projection;
  Graphics_GetMatrix(MATRIX_WORLD, &world);
  Graphics_GetMatrix(MATRIX_VIEW, &view);
  Graphics_GetMatrix(MATRIX_PROJECTION, &projection);
  Graphics_SetViewport(0, 0, W, H);
  Graphics_Set2DView(0, 0, float(W), float(H), 0);
  const Matrix44 identity = Matrix44::Identity();
  Graphics_SetMatrix(MATRIX_WORLD, identity);
  auto* v = static_cast<Vertex24*>(VertexBuilder_Alloc(PR_TRIANGLELIST, Graphics_WhiteTexture(), 24, 6 * shown));
  if (v) {
    const float sx = float(right - left) / guiW, sy = float(bottom - top) / guiH;
    for (int32_t i = 0; i < kVirtualKeyCount; ++i) {
      const VirtualKey* k = VirtualKey_At(i);
      if (!(k->flags & VKEY_IN_USE) || !(k->flags & VKEY_VISIBLE)) continue;
      // With a surface from 100 to 1060 and a GUI 480 wide, sx is 2, so a key at x 10 lands on
      // 120.
      const float x1 = float(k->x) * sx + float(left), y1 = float(k->y) * sy + float(top);
      const float x2 = float(k->right) * sx + float(left), y2 = float(k->bottom) * sy + float(top);
      // Two triangles share the diagonal from (x1, y1) to (x2, y2), whose ends are therefore
      // listed twice.
      const float xs[6] = {x1, x2, x2, x2, x1, x1}, ys[6] = {y1, y1, y2, y2, y2, y1};
      for (int c = 0; c < 6; ++c) *v++ = Vertex24{0, 0, 0xFFFFFFFFu, xs[c], ys[c], g_GraphicsDepth};
    }
  }
  // The batch has to go out before the matrices return, or the keys would be drawn through the
  // caller's view.
  VertexBuilder_Flush();
  Graphics_SetMatrix(MATRIX_WORLD, world);
  Graphics_SetMatrix(MATRIX_VIEW, view);
  Graphics_SetMatrix(MATRIX_PROJECTION, projection);
}
