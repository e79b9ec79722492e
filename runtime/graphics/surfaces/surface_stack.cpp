// The surface stack: surface_set_target saves what the switch changes and
// surface_reset_target restores it.
#include <cstring>

#include "runtime/core/error_report.h"
#include "runtime/graphics/display.h"
#include "runtime/graphics/gpu_texture.h"
#include "runtime/graphics/graphics_hooks.h"
#include "runtime/graphics/graphics_state_keep.h"
#include "runtime/graphics/matrix.h"
#include "runtime/graphics/render_state.h"
#include "runtime/graphics/surfaces/surface.h"
#include "runtime/graphics/texture_page.h"
#include "runtime/graphics/vertex_builder.h"

namespace {

// Entries below g_surfaceDepth are live, and the one at g_surfaceDepth is the next to be filled.
// What lies above is stale.
SurfaceStackEntry g_surfaceStack[SURFACE_STACK_SIZE];
int32_t g_surfaceDepth = 0;
// Surface ids bound to the four target slots now, with -1 for a slot that holds no surface.
int32_t g_surfaceTargets[4] = {-1, -1, -1, -1};

}  // namespace


// Looks at the saved targets and at the live entries only, since entries past depth may still name
// old surfaces.
bool SurfaceStackState::Names(int32_t id) const {
  for (int32_t t : targets)
    if (t == id) return true;
  for (int32_t e = 0; e < depth; ++e)
    for (int32_t t : entries[e].targets)
      if (t == id) return true;
  return false;
}

bool Surface_IsTarget(int32_t id) {
  for (int32_t t : g_surfaceTargets)
    if (t == id) return true;
  for (int32_t e = 0; e < g_surfaceDepth; ++e)
    for (int32_t t : g_surfaceStack[e].targets)
      if (t == id) return true;
  // A surface can also be held by kept graphics state, which is not on this stack.
  return GraphicsStateKeep_HoldsSurface(id);
}

void Surface_SaveStack(SurfaceStackState* out) {
  // The whole array is copied, stale entries included. depth travels with it and says which ones
  // count.
  memcpy(out->entries, g_surfaceStack, sizeof g_surfaceStack);
  out->depth = g_surfaceDepth;
  memcpy(out->targets, g_surfaceTargets, sizeof g_surfaceTargets);
}

void Surface_RestoreStack(const SurfaceStackState& saved) {
  memcpy(g_surfaceStack, saved.entries, sizeof g_surfaceStack);
  g_surfaceDepth = saved.depth;
  memcpy(g_surfaceTargets, saved.targets, sizeof g_surfaceTargets);
}

int32_t Surface_GetTarget() { return g_surfaceTargets[0]; }
int32_t Surface_GetTargetExt(int32_t slot) { return slot >= 0 && slot < 4 ? g_surfaceTargets[slot] : -1; }
int32_t Surface_StackDepth() { return g_surfaceDepth; }

void Surface_ForgetCamera(int32_t cameraId) {
  // The test for cameraId >= 0 keeps a negative argument from matching the -1 of entries saved
  // without a camera. -2 keeps a forgotten camera distinct from those.
  for (int32_t e = 0; e < g_surfaceDepth; ++e)
    if (g_surfaceStack[e].view.camera == cameraId && cameraId >= 0) g_surfaceStack[e].view.camera = -2;
}

// Resets only the bookkeeping. No render target is popped and no view is restored.
void Surface_ClearStack() {
  g_surfaceDepth = 0;
  for (int32_t& t : g_surfaceTargets) t = -1;
}

// Slot 0 pushes an entry that Surface_ResetTarget takes off again. Slots 1 to 3 only bind an extra
// target: they take no entry and are put back when an enclosing slot 0 entry is reset.
bool Surface_SetTarget(int32_t slot, int32_t id) {
  if (slot < 0 || slot > 3) return false;
  const bool changes = id != g_surfaceTargets[slot];
  if (changes) {
    if (!g_Display.device) return false;
    // Vertices batched so far belong to the old target, so they must be drawn before it changes.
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
    g_surfaceTargets[slot] = id;
    return RenderTargetStack_SetTarget(slot, texture);
  }

  if (g_surfaceDepth >= SURFACE_STACK_SIZE) {
    Error_Report("Surface stack is full - ensure surface_reset_target() is called for each "
                 "surface_set_target().");
    return false;
  }
  // Filled in before the switch, while the viewport, view and targets are still the old ones. The
  // entry does not count until g_surfaceDepth is raised, so a failed push below leaves the stack
  // as it was.
  SurfaceStackEntry& e = g_surfaceStack[g_surfaceDepth];
  e.viewport[0] = g_CurrentViewport.x, e.viewport[1] = g_CurrentViewport.y;
  e.viewport[2] = g_CurrentViewport.w, e.viewport[3] = g_CurrentViewport.h;
  // The hook is asked only under g_NewerBehaviour. When it saves nothing, the plain view rectangle
  // is kept with camera -1.
  if (!(g_NewerBehaviour && Graphics_Hooks().saveActiveCamera(&e.view))) {
    e.view = SurfaceSavedView{};
    e.view.x = g_ViewRect.x, e.view.y = g_ViewRect.y;
    e.view.w = g_ViewRect.w, e.view.h = g_ViewRect.h, e.view.angle = g_ViewRect.angle;
    e.view.camera = -1;
  }
  memcpy(e.targets, g_surfaceTargets, sizeof g_surfaceTargets);

  if (changes) {
    if (!RenderTargetStack_Push()) {
      Error_Report("surface stack is full - ensure surface_reset_target() is called for each "
                   "surface_set_target().");
      return false;
    }
    ++g_surfaceDepth;
    RenderTargetStack_SetTarget(0, texture);
    // The new target is drawn in its own pixels, with (0, 0) at its corner and the view as large
    // as the surface.
    Graphics_SetViewport(0, 0, s->width, s->height);
    Graphics_Set2DView(0, 0, float(s->width), float(s->height), 0);
    g_surfaceTargets[0] = id;
  } else {
    // Setting the target that is already bound still takes an entry, so each successful slot 0
    // call has its own reset.
    ++g_surfaceDepth;
  }
  return true;
}

bool Surface_ResetTarget() {
  if (g_surfaceDepth == 0) {
    Error_Report("Unbalanced surface stack. you are trying to pop a surface that has not been set.");
    return false;
  }
  // The depth is lowered only after the device check, so a reset that fails there keeps its entry.
  // The reference stays usable afterwards because the array is static.
  const SurfaceStackEntry& e = g_surfaceStack[g_surfaceDepth - 1];
  // All four slots are compared, since extra targets may have been bound after the entry was
  // saved.
  bool differs = false;
  for (int slot = 3; slot >= 0; --slot)
    if (e.targets[slot] != g_surfaceTargets[slot]) differs = true;
  if (differs) {
    if (!g_Display.device) return false;
    VertexBuilder_Flush();
    RenderTargetStack_Pop();
  }
  --g_surfaceDepth;
  memcpy(g_surfaceTargets, e.targets, sizeof g_surfaceTargets);

  // Back at the bottom of the stack during GUI drawing, the GUI projection is set up anew in place
  // of the saved view.
  if (Graphics_Hooks().drawingGui() && g_surfaceDepth == 0) {
    Graphics_Hooks().setupGuiProjection();
    return true;
  }
  // With equal targets the viewport and view are left alone, including changes made since the
  // matching set call.
  if (!differs) return true;
  Graphics_SetViewport(e.viewport[0], e.viewport[1], e.viewport[2], e.viewport[3]);
  if (g_NewerBehaviour)
    Graphics_Hooks().restoreCameraView(e.view);
  else
    Graphics_Set2DView(e.view.x, e.view.y, e.view.w, e.view.h, e.view.angle);
  return true;
}
