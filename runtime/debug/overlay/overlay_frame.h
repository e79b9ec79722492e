// The debug overlay's frame driver: the timed phases of the current frame, the frame rate that
// fps_real reads, the list of built-in windows and the calls around the frame's drawing.
//
// A frame runs DebugOverlay_BeginFrame (after the back buffer is bound), any number of nested
// phases, then DebugOverlay_EndFrame (before the frame is presented). Phase 0 is always "Total".
// At most kMaxFramePhases phases are recorded per frame; later ones are dropped and their end
// closes the innermost recorded phase. While bit OVERLAY_SHOWN is set the end of the frame draws
// the menu bar and the open windows through the ImGui back end (overlay_backend.h); without that
// back end in the build the switches, phases and fps_real still work and nothing is drawn.
//
// Threads: main thread only, no lock.
#pragma once
#include <cstdint>
#include <string>

#include "runtime/core/overlay_switches.h"

constexpr int kMaxFramePhases = 1024;
// The width of the FPS window's time line: one fifteenth of a second, in microseconds.
constexpr float kPhaseTimelineSpan = 66666.664f;

struct FramePhase {
  int64_t start;   // microseconds (Timing_Time)
  int64_t end;
  uint32_t colour; // 0xAABBGGRR
  const char* name;  // static text, not owned
};

struct FramePhases {
  FramePhase phase[kMaxFramePhases];
  int count;
  FramePhase* open[kMaxFramePhases];
  int depth;
  int64_t frameStart;
  bool frameBegun;
};
const FramePhases& DebugOverlay_Phases();
// Counts DebugOverlay_EndFrame calls.
uint64_t DebugOverlay_FrameNumber();
// 1,000,000 / the last frame's Total duration in microseconds (infinite for 0).
float DebugOverlay_FpsReal();
// Vertex batches drawn since this frame began.
int64_t DebugOverlay_FrameBatches();

// The frame loop's phase colours.
enum : uint32_t {
  PHASE_COLOUR_TOTAL = 0xff000080u,
  PHASE_COLOUR_GC = 0xffff0000u,
  PHASE_COLOUR_IO = 0xff00ff00u,
  PHASE_COLOUR_UPDATE = 0xff0000ffu,
  PHASE_COLOUR_DRAW = 0xff00ffffu,
  PHASE_COLOUR_SCROLL = 0xff008080u,
  PHASE_COLOUR_TIMING_WAIT = 0xff804040u,
};

// The common part of the overlay's built-in windows. flagBit is the window's bit in
// DebugOverlayFlags and DebugOverlayMinimised (0: none).
struct BdDebugWindowBase {
  BdDebugWindowBase* next = nullptr;
  std::string name;
  bool visible = false;
  uint32_t flagBit = 0;

  BdDebugWindowBase(const char* windowName, uint32_t bit) : name(windowName), flagBit(bit) {}
  virtual ~BdDebugWindowBase() = default;
  // visible from the switch word.
  void SyncVisible();
  // Collapsed state and background opacity for the window about to begin.
  virtual void PreBegin() {}
  virtual void Draw() {}
  virtual void PostDraw() {}
  // Called inside the window's Begin/End with whether ImGui shows it collapsed.
  void RecordMinimised(bool collapsed);
  // The switch word from visible (never OVERLAY_SHOWN).
  void StoreVisible();
};
// FPS -> Log -> Audio -> DebugView, made by DebugOverlay_Init; null before.
BdDebugWindowBase* DebugOverlay_Windows();

// Once, after the graphics device exists. A second call remakes the windows only.
void DebugOverlay_Init();
void DebugOverlay_BeginFrame();
void DebugOverlay_EndFrame();
void DebugOverlay_BeginPhase(uint32_t colour, const char* name);
void DebugOverlay_EndPhase();
// Window-pixel drawing with z-test, culling and fog off and blending on; the debug font bound.
void DebugOverlay_BeginScreenDraw();
void DebugOverlay_EndScreenDraw();
// The screen-space matrices and states again, inside Begin/EndScreenDraw.
void DebugOverlay_SetupScreenState();
// Before the graphics shut down: the overlay forgets its font texture (made again on the next
// ImGui frame), the only device object it holds.
void DebugOverlay_Shutdown();

// One timed phase for a scope.
class OverlayPhase {
 public:
  OverlayPhase(uint32_t colour, const char* name) { DebugOverlay_BeginPhase(colour, name); }
  ~OverlayPhase() { DebugOverlay_EndPhase(); }
  OverlayPhase(const OverlayPhase&) = delete;
  OverlayPhase& operator=(const OverlayPhase&) = delete;
};

// Test support: forgets the phases, the frame number and the font texture (the ImGui context
// and the windows stay).
void DebugOverlay_ResetForTests();
