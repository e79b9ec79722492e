/*
 * Takes a snapshot of the drawing state when a keep is constructed and puts it back when Restore
 * is called; destruction alone restores nothing. A list shared by the whole file points at the
 * snapshots of the keeps alive. Through it the free functions at the end tell whether a snapshot
 * still refers to a surface or texture, and remove a texture from the saved render states.
 */
#include "runtime/graphics/graphics_state_keep.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

#include "runtime/graphics/display.h"
#include "runtime/graphics/gpu_texture.h"
#include "runtime/graphics/light_table.h"
#include "runtime/graphics/matrix.h"
#include "runtime/graphics/primitives.h"
#include "runtime/graphics/render_state.h"
#include "runtime/graphics/shader.h"
#include "runtime/graphics/state_manager.h"
#include "runtime/graphics/surfaces/surface.h"
#include "runtime/graphics/vertex_builder.h"

struct GraphicsStateKeep::Saved {
  SurfaceStackState surfaces;
  RenderTargetStackState targets;
  RenderStateSaved states;
  // Calling it puts these back.
  std::function<void()> drawState;  // colour, alpha, circle precision, user primitive
  float depth;
  CShader* shader;
  CShader* pendingShader;
  Matrix44 view, projection, world;
  ViewRect viewRect;
  VisibleArea visibleArea;
  ProjectionRecord projectionRecord;
  bool skipVisibleAreaTest;
  GraphicsViewport viewport;
  int32_t deviceViewport[4];
  LightTable lights;
  GraphicsLight shadedLights[8];
  float ambient[4];
};

namespace {
// The keeps alive, innermost last.
std::vector<GraphicsStateKeep::Saved*>& Live() {
  static std::vector<GraphicsStateKeep::Saved*> live;
  return live;
}
}  // namespace

GraphicsStateKeep::GraphicsStateKeep() : m_saved(std::make_unique<Saved>()) {
  Saved& s = *m_saved;
  // Vertices already queued are drawn now, before code run under the keep can change the state
  // they were queued with.
  VertexBuilder_Flush();
  Surface_SaveStack(&s.surfaces);
  RenderTargetStack_Save(&s.targets);
  RenderStateManager::Save(&s.states);
  s.drawState = Graphics_KeepDrawState();
  s.depth = g_GraphicsDepth;
  s.shader = Shader_Current();
  s.pendingShader = Shader_Pending();
  Graphics_GetMatrix(0, &s.view);
  Graphics_GetMatrix(1, &s.projection);
  Graphics_GetMatrix(2, &s.world);
  s.viewRect = g_ViewRect;
  s.visibleArea = g_VisibleArea;
  s.projectionRecord = g_ProjectionRecord;
  s.skipVisibleAreaTest = g_SkipVisibleAreaTest;
  s.viewport = g_CurrentViewport;
  Graphics_GetLastViewport(s.deviceViewport);
  s.lights = LightTable_Get();
  for (int i = 0; i < 8; ++i) s.shadedLights[i] = StateManager_GetLight(i);
  StateManager_GetAmbient(s.ambient);
  Live().push_back(&s);
}

GraphicsStateKeep::~GraphicsStateKeep() {
  std::vector<Saved*>& live = Live();
  // Removed by value, so keeps need not end in reverse order. This runs before m_saved frees the
  // snapshot, so the list holds no dangling pointer.
  live.erase(std::remove(live.begin(), live.end(), m_saved.get()), live.end());
}

// Leaves the snapshot intact and listed until the keep is destroyed.
void GraphicsStateKeep::Restore() {
  const Saved& s = *m_saved;
  VertexBuilder_Flush();
  // The targets first: the viewport and the matrices below are the ones drawn into them.
  Surface_RestoreStack(s.surfaces);
  RenderTargetStack_Restore(s.targets);
  RenderStateManager::Restore(s.states);
  s.drawState();
  g_GraphicsDepth = s.depth;
  if (g_Display.device) {
    // World goes first here, though the saving indexes are 0 view, 1 projection, 2 world.
    Graphics_SetMatrices(&s.world, &s.view, &s.projection);
    int32_t device[4];
    Graphics_GetLastViewport(device);
    // The device viewport is set again only when one of its four numbers differs.
    if (memcmp(device, s.deviceViewport, sizeof device) != 0)
      Graphics_SetViewportAndScissor(s.deviceViewport[0], s.deviceViewport[1], s.deviceViewport[2],
                                     s.deviceViewport[3]);
  }
  // Written after the calls above, so the saved values stand whatever those calls left in these
  // globals.
  g_ViewRect = s.viewRect;
  g_VisibleArea = s.visibleArea;
  g_ProjectionRecord = s.projectionRecord;
  g_SkipVisibleAreaTest = s.skipVisibleAreaTest;
  g_CurrentViewport = s.viewport;
  // The shader that was in force, committed with the matrices above, then the one asked for.
  // (One that failed to compile is left pending: its error is raised where the game draws with it.)
  if (Shader_Current() != s.shader && !(s.shader && s.shader->hasError)) {
    // With A in force and B pending at the save, A is committed here and B is then made pending
    // again, uncommitted.
    Shader_SetPending(s.shader);
    Shader_Commit();
  }
  Shader_SetPending(s.pendingShader);
  LightTable_Set(s.lights);
  for (int i = 0; i < 8; ++i) StateManager_SetLight(i, s.shadedLights[i]);
  StateManager_SetAmbient(s.ambient);
}

// Outer keeps count as well as the innermost, since each may still be restored.
bool GraphicsStateKeep_HoldsSurface(int32_t id) {
  for (const GraphicsStateKeep::Saved* s : Live())
    if (s->surfaces.Names(id)) return true;
  return false;
}

bool GraphicsStateKeep_HoldsTarget(const GPUTexture* texture) {
  for (const GraphicsStateKeep::Saved* s : Live())
    if (s->targets.Holds(texture)) return true;
  return false;
}

// Edits the snapshots' render states only; their saved surfaces and targets stay as they are.
void GraphicsStateKeep_ForgetTexture(const GPUTexture* texture) {
  for (GraphicsStateKeep::Saved* s : Live()) s->states.ForgetTexture(texture);
}
