/*
 * Drives the overlay through a frame and records how long its phases take. BeginFrame resets the
 * record, starts an ImGui frame when none is waiting and opens the "Total" phase; nested phases
 * are pushed and popped on a stack of pointers into the record. EndFrame closes the total, draws
 * the windows and then the frame-end displays. The Begin/EndScreenDraw pair swaps in window-pixel
 * matrices and states and restores the previous ones. Everything shares g_frame, including one set
 * of saved values, so screen-space sections must not nest.
 */
#include "runtime/debug/overlay/overlay_frame.h"

#include "runtime/core/timing.h"
#include "runtime/debug/overlay/debug_controls.h"
#include "runtime/debug/overlay/debug_log.h"
#include "runtime/debug/overlay/debug_text.h"
#include "runtime/debug/overlay/frame_displays.h"
#include "runtime/debug/overlay/overlay_backend.h"
#include "runtime/graphics/display.h"
#include "runtime/graphics/gpu_texture.h"
#include "runtime/graphics/matrix.h"
#include "runtime/graphics/render_state.h"
#include "runtime/graphics/vertex_builder.h"
#include "runtime/core/console.h"

namespace {

struct OverlayFrameState {
  FramePhases phases{};
  uint64_t frameNumber = 0;
  float fpsReal = 0;
  bool imguiInitialised = false;
  // 1 from NewImGuiFrame until that frame is drawn or discarded. It stays 1 while the overlay is
  // hidden.
  int imguiFramesPending = 0;
  int64_t batchesAtBegin = 0;  // the vertex builder's batch count when the frame began
  BdDebugWindowBase* windows = nullptr;
  // What the screen-space mode replaced.
  Matrix44 savedView{}, savedProjection{};
  // Entry i holds the former value of kSavedStates[i], so the two arrays must keep the same length
  // and order.
  int32_t savedStates[4]{};
};
OverlayFrameState g_frame;

constexpr int kSavedStates[4] = {RS_ZTESTENABLE, RS_CULLMODE, RS_LIGHTING, RS_FOGENABLE};

void FreeWindows() {
  while (BdDebugWindowBase* w = g_frame.windows) {
    // The head moves on before the delete, because next is part of the window being destroyed.
    g_frame.windows = w->next;
    delete w;
  }
}

// The window-pixel projection: x right and y down from the top left corner.
void SetPixelMatrices(int32_t w, int32_t h) {
  Matrix44 view = Matrix44::Identity(), projection;
  // Moves the window's centre to the origin, with a shift of a small fraction of a pixel. At 1280
  // wide this is -640 - 1/1280.
  view.m[12] = -float(w / 2) - 1.0f / float(w);
  view.m[13] = -float(h / 2) + 1.0f / float(h);
  // Puts the overlay's small z values (0 and 0.7) in the middle of the projection's 1 to 32000
  // depth range. The negative height passed below makes y run downwards.
  view.m[14] = 16000.0f;
  Matrix_BuildOrtho(&projection, float(w), -float(h), 1.0f, 32000.0f);
  const Matrix44 world = Matrix44::Identity();
  Graphics_SetMatrices(&world, &view, &projection);
}

}  // namespace

void BdDebugWindowBase::SyncVisible() {
  // A window without a bit keeps its own visible value.
  if (flagBit) visible = (flagBit & DebugOverlayFlags & ~OVERLAY_SHOWN) != 0;
}
void BdDebugWindowBase::RecordMinimised(bool collapsed) {
  const uint32_t bit = flagBit & ~OVERLAY_SHOWN;
  if (collapsed)
    DebugOverlayMinimised |= bit;
  else
    DebugOverlayMinimised &= ~bit;
}
void BdDebugWindowBase::StoreVisible() {
  const uint32_t bit = flagBit & ~OVERLAY_SHOWN;
  // Without a bit there is nothing to record, and the mask above ensures that a window cannot
  // switch the whole overlay on or off.
  if (!bit) return;
  if (visible)
    DebugOverlayFlags |= bit;
  else
    DebugOverlayFlags &= ~bit;
}

const FramePhases& DebugOverlay_Phases() { return g_frame.phases; }
uint64_t DebugOverlay_FrameNumber() { return g_frame.frameNumber; }
float DebugOverlay_FpsReal() { return g_frame.fpsReal; }
int64_t DebugOverlay_FrameBatches() { return VertexBuilder_Stats().batches - g_frame.batchesAtBegin; }
BdDebugWindowBase* DebugOverlay_Windows() { return g_frame.windows; }

void DebugOverlay_Init() {
  g_frame.phases.depth = 0;
  g_frame.phases.frameBegun = false;
  DebugText_Init();
  if (!g_frame.imguiInitialised) {
    // Without ImGui this stays false, which keeps BeginFrame and EndFrame away from the ImGui
    // calls.
    g_frame.imguiInitialised = DebugOverlay_StartImGui();
    Console_SetTextHook(DebugOverlay_CaptureLogText);
  }
  FreeWindows();
  g_frame.windows = DebugOverlay_MakeWindows();
}

void DebugOverlay_BeginFrame() {
  FramePhases& p = g_frame.phases;
  p.frameBegun = true;
  p.depth = 0;
  p.count = 0;
  p.frameStart = Timing_Time();
  g_frame.batchesAtBegin = VertexBuilder_Stats().batches;
  DbgButton_RunQueued();  // buttons clicked in the last frame run before this frame's update
  // A hidden overlay does not draw its ImGui frame, so the same one is kept open over many game
  // frames instead of starting a second. Fonts are loaded first because ImGui locks the atlas once
  // a frame has begun.
  if (g_frame.imguiInitialised && g_frame.imguiFramesPending == 0) {
    DebugOverlay_LoadQueuedFonts();
    DebugOverlay_NewImGuiFrame();
    ++g_frame.imguiFramesPending;
  }
  // frameBegun is already set, so BeginPhase does not call back into this function.
  DebugOverlay_BeginPhase(PHASE_COLOUR_TOTAL, "Total");
}

void DebugOverlay_BeginPhase(uint32_t colour, const char* name) {
  FramePhases& p = g_frame.phases;
  if (!p.frameBegun) DebugOverlay_BeginFrame();
  if (p.count >= kMaxFramePhases) return;
  FramePhase& f = p.phase[p.count++];
  f.start = Timing_Time();
  f.colour = colour;
  f.name = name;
  // The pointer stays valid because the phase array is fixed. depth grows only together with
  // count, so the limit tested above also bounds this stack.
  p.open[p.depth++] = &f;
}

void DebugOverlay_EndPhase() {
  FramePhases& p = g_frame.phases;
  if (p.depth > 0) p.open[--p.depth]->end = Timing_Time();
}

void DebugOverlay_EndFrame() {
  FramePhases& p = g_frame.phases;
  if (!p.frameBegun) DebugOverlay_BeginFrame();
  // With balanced calls the phase still open here is "Total", whose end the rate below needs. A
  // total of 16,667 microseconds gives about 60.
  DebugOverlay_EndPhase();
  p.depth = 0;
  ++g_frame.frameNumber;
  const float r = 1000000.0f / float(p.phase[0].end - p.phase[0].start);
  if (g_frame.imguiInitialised && (DebugOverlayFlags & OVERLAY_SHOWN)) {
    DebugOverlay_DrawFrame();
    g_frame.imguiFramesPending = 0;
  }
  // Stored after the windows are drawn, so the FPS title shows the previous frame's rate.
  g_frame.fpsReal = r;
  // The frame-end displays draw whether or not the windows are shown; without one the
  // screen-space mode is not entered (it would change nothing).
  if (DebugOverlayFlags & (OVERLAY_VOICE_TEXT | OVERLAY_TEXTURE_GROUPS)) {
    DebugOverlay_BeginScreenDraw();
    DebugOverlay_DrawFrameEndDisplays(DebugOverlayFlags);
    DebugOverlay_EndScreenDraw();
  }
  p.frameBegun = false;
}

void DebugOverlay_BeginScreenDraw() {
  // States and matrices are read before DebugOverlay_SetupScreenState replaces them, and the font
  // texture is bound last for the text that follows.
  RenderStateManager::PushState();
  for (int i = 0; i < 4; ++i) g_frame.savedStates[i] = RenderStateManager::GetRenderState(kSavedStates[i]);
  Graphics_GetMatrix(0, &g_frame.savedView);
  Graphics_GetMatrix(1, &g_frame.savedProjection);
  DebugOverlay_SetupScreenState();
  Graphics_SetTexture(0, DebugText_Texture());
}

void DebugOverlay_SetupScreenState() {
  // A missing size becomes 1 because SetPixelMatrices divides by both dimensions.
  SetPixelMatrices(g_Display.backBufferWidth > 0 ? g_Display.backBufferWidth : 1,
                   g_Display.backBufferHeight > 0 ? g_Display.backBufferHeight : 1);
  for (int s : kSavedStates) RenderStateManager::SetRenderState(s, 0);
  RenderStateManager::SetRenderState(RS_BLENDENABLE, 1);
}

void DebugOverlay_EndScreenDraw() {
  // Vertices still batched were laid out for window pixels, so they must be drawn before the
  // matrices and states change back.
  VertexBuilder_Flush();
  Graphics_SetTexture(0, nullptr);
  for (int i = 0; i < 4; ++i) RenderStateManager::SetRenderState(kSavedStates[i], g_frame.savedStates[i]);
  RenderStateManager::SetRenderState(RS_BLENDENABLE, 1);
  Graphics_SetMatrix(0, g_frame.savedView);
  Graphics_SetMatrix(1, g_frame.savedProjection);
  RenderStateManager::PopState(true);
}

void DebugOverlay_Shutdown() {
  DebugOverlay_ForgetFontTexture();
  DebugText_ForgetTexture();
}

void DebugOverlay_ResetForTests() {
  // An open ImGui frame has to be ended first, otherwise the next BeginFrame would start another
  // on top of it.
  if (g_frame.imguiFramesPending) DebugOverlay_DiscardImGuiFrame();
  g_frame.imguiFramesPending = 0;
  DebugOverlay_ForgetFontTexture();
  DebugText_ForgetTexture();
  g_frame.phases = FramePhases{};
  g_frame.frameNumber = 0;
  g_frame.fpsReal = 0;
}
