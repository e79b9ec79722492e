/*
 * Holds the overlay's switches as globals that the setters change in place and a registered game
 * reset returns to their start values.
 */
#include "runtime/core/overlay_switches.h"

#include <cmath>

#include "runtime/core/game_resets.h"

uint32_t DebugOverlayFlags = 0;
uint32_t DebugOverlayMinimised = 0;
float DebugOverlayScale = 1.0f;
float DebugOverlayAlpha = 1.0f;

namespace {
// The overlay a game showed, and its scale and opacity (the command line and options file set
// them again for the next game).
const GameReset kOverlayHidden("debug overlay switches", DebugOverlay_ResetSwitches);
}  // namespace

void DebugOverlay_SetShown(bool on, int minimised, double scale, double alpha) {
  if (on) {
    DebugOverlayFlags |= OVERLAY_SHOWN | OVERLAY_FPS;
    DebugOverlayMinimised |= OVERLAY_SHOWN | OVERLAY_FPS;
  } else {
    // Only the shown bit is cleared, so the window bits survive until the overlay is shown again.
    DebugOverlayFlags &= ~OVERLAY_SHOWN;
  }
  // Runs after the block above, so a minimised of 0 undoes the collapse that on has just set.
  if (minimised > 0)
    DebugOverlayMinimised |= OVERLAY_SHOWN | OVERLAY_FPS;
  else if (minimised == 0)
    DebugOverlayMinimised &= ~OVERLAY_FPS;
  // NaN would pass both comparisons and be stored, hence the test; 9 becomes 4.
  if (!std::isnan(scale)) DebugOverlayScale = float(scale < 0.5 ? 0.5 : scale > 4 ? 4 : scale);
  if (!std::isnan(alpha)) DebugOverlayAlpha = float(alpha < 0 ? 0 : alpha > 1 ? 1 : alpha);
}

void DebugOverlay_SetLogShown(bool on) {
  if (on)
    DebugOverlayFlags |= OVERLAY_SHOWN | OVERLAY_LOG;
  else
    DebugOverlayFlags &= ~(OVERLAY_SHOWN | OVERLAY_LOG);
}

void DebugOverlay_ResetSwitches() {
  DebugOverlayFlags = DebugOverlayMinimised = 0;
  DebugOverlayScale = DebugOverlayAlpha = 1.0f;
}
