// The surface stack: surface_set_target saves what the switch changes and
// surface_reset_target restores it.
#include <cstring>

#include "runtime/core/error_report.h"
#include "runtime/graphics/display.h"
#include "runtime/graphics/gpu_texture.h"
#include "runtime/graphics/graphics_hooks.h"
#include "runtime/graphics/matrix.h"
#include "runtime/graphics/render_state.h"
#include "runtime/graphics/surfaces/surface.h"
#include "runtime/graphics/texture_page.h"
#include "runtime/graphics/vertex_builder.h"

namespace {

struct StackEntry {
  int32_t viewport[4];
  SurfaceSavedView view;
  int32_t targets[4];
};

StackEntry g_stack[SURFACE_STACK_SIZE];
int32_t g_depth = 0;
int32_t g_targets[4] = {-1, -1, -1, -1};

}  // namespace


bool Surface_IsTarget(int32_t id) {
  for (int32_t t : g_targets)
    if (t == id) return true;
  for (int32_t e = 0; e < g_depth; ++e)
    for (int32_t t : g_stack[e].targets)
      if (t == id) return true;
  return false;
}

int32_t Surface_GetTarget() { return g_targets[0]; }
int32_t Surface_GetTargetExt(int32_t slot) { return slot >= 0 && slot < 4 ? g_targets[slot] : -1; }
int32_t Surface_StackDepth() { return g_depth; }

void Surface_ForgetCamera(int32_t cameraId) {
  for (int32_t e = 0; e < g_depth; ++e)
    if (g_stack[e].view.camera == cameraId && cameraId >= 0) g_stack[e].view.camera = -2;
}

void Surface_ClearStack() {
  g_depth = 0;
  for (int32_t& t : g_targets) t = -1;
}

bool Surface_SetTarget(int32_t slot, int32_t id) {
  if (slot < 0 || slot > 3) return false;
  const bool changes = id != g_targets[slot];
  if (changes) {
    if (!g_Display.device) return false;
    VertexBuilder_Flush();
  }
  CSurface* s = Surface_Find(id);
  if (!s) {
    Error_Report("Trying to set a surface target that does not exist.");
    return false;
  }
  GPUTexture* texture = Texture_GetGPUTexture(s->textureId);
  if (!texture) return false;

  if (slot != 0) {
    if (!changes) return true;
    g_targets[slot] = id;
    return RenderTargetStack_SetTarget(slot, texture);
  }

  if (g_depth >= SURFACE_STACK_SIZE) {
    Error_Report("Surface stack is full - ensure surface_reset_target() is called for each "
                 "surface_set_target().");
    return false;
  }
  StackEntry& e = g_stack[g_depth];
  e.viewport[0] = g_CurrentViewport.x, e.viewport[1] = g_CurrentViewport.y;
  e.viewport[2] = g_CurrentViewport.w, e.viewport[3] = g_CurrentViewport.h;
  if (!(g_NewerBehaviour && Graphics_Hooks().saveActiveCamera(&e.view))) {
    e.view = SurfaceSavedView{};
    e.view.x = g_ViewRect.x, e.view.y = g_ViewRect.y;
    e.view.w = g_ViewRect.w, e.view.h = g_ViewRect.h, e.view.angle = g_ViewRect.angle;
    e.view.camera = -1;
  }
  memcpy(e.targets, g_targets, sizeof g_targets);

  if (changes) {
    if (!RenderTargetStack_Push()) {
      Error_Report("surface stack is full - ensure surface_reset_target() is called for each "
                   "surface_set_target().");
      return false;
    }
    ++g_depth;
    RenderTargetStack_SetTarget(0, texture);
    Graphics_SetViewport(0, 0, s->width, s->height);
    if (g_NewerBehaviour)
      Graphics_Hooks().setSurfaceView(0, 0, float(s->width), float(s->height));
    else
      Graphics_Set2DView(0, 0, float(s->width), float(s->height), 0);
    g_targets[0] = id;
  } else {
    ++g_depth;
  }
  return true;
}

bool Surface_ResetTarget() {
  if (g_depth == 0) {
    Error_Report("Unbalanced surface stack. you are trying to pop a surface that has not been set.");
    return false;
  }
  const StackEntry& e = g_stack[g_depth - 1];
  bool differs = false;
  for (int slot = 3; slot >= 0; --slot)
    if (e.targets[slot] != g_targets[slot]) differs = true;
  if (differs) {
    if (!g_Display.device) return false;
    VertexBuilder_Flush();
    RenderTargetStack_Pop();
  }
  --g_depth;
  memcpy(g_targets, e.targets, sizeof g_targets);

  if (Graphics_Hooks().drawingGui() && g_depth == 0) {
    Graphics_Hooks().setupGuiProjection();
    return true;
  }
  if (!differs) return true;
  Graphics_SetViewport(e.viewport[0], e.viewport[1], e.viewport[2], e.viewport[3]);
  if (g_NewerBehaviour)
    Graphics_Hooks().restoreCameraView(e.view);
  else
    Graphics_Set2DView(e.view.x, e.view.y, e.view.w, e.view.h, e.view.angle);
  return true;
}
