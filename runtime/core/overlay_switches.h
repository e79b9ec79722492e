// The debug overlay's switch word and display settings. They live on this floor because several
// areas write them: the command line and options file (-debug, "Debug"), the audio builtins
// (audio_debug), texture groups (texturegroup_set_mode), the overlay builtins and every control a
// debug view adds. The overlay (runtime/debug/overlay) reads them each frame.
//
// Bits of DebugOverlayFlags; DebugOverlayMinimised uses the same bit of a window for "collapsed to
// its title bar" and never means anything by OVERLAY_SHOWN.
//
// Threads: main thread only, no lock.
#pragma once
#include <cstdint>

enum : uint32_t {
  OVERLAY_SHOWN = 0x40000000u,        // menu bar and open windows are drawn
  OVERLAY_FPS = 0x2u,                 // frame timing window
  OVERLAY_LOG = 0x4u,                 // log console
  OVERLAY_AUDIO = 0x10u,              // audio mixer window
  OVERLAY_VOICE_TEXT = 0x20u,         // audio voice text drawn at frame end (shown or not)
  OVERLAY_TEXTURE_GROUPS = 0x80u,     // texture-group display drawn at frame end (shown or not)
  OVERLAY_VIEWS = 0x100u,             // the game's own debug views
};

extern uint32_t DebugOverlayFlags;
extern uint32_t DebugOverlayMinimised;
extern float DebugOverlayScale;  // 0.5 .. 4: logical overlay pixels per window pixel
extern float DebugOverlayAlpha;  // 0 .. 1: window background opacity

// show_debug_overlay: on shows the FPS window (collapsed); minimised < 0 leaves the FPS window's
// collapsed bit, 0 clears it, > 0 sets it; scale and alpha are clamped, NaN leaves them.
void DebugOverlay_SetShown(bool on, int minimised, double scale, double alpha);
// show_debug_log: on opens the log with the overlay; off closes it and hides the overlay.
void DebugOverlay_SetLogShown(bool on);
// Every switch back to its start value.
void DebugOverlay_ResetSwitches();
