/*
 * Exposes the overlay's switches to game code as three builtins that convert their arguments and
 * pass them to the overlay's setters or read its flag word.
 */
#include "runtime/debug/overlay/overlay_builtins.h"

#include <cmath>

#include "runtime/code/arguments.h"
#include "runtime/code/builtins.h"
#include "runtime/core/overlay_switches.h"

namespace {

#define OVERLAY_FN(name) void name(RValue& r, CInstance* self, CInstance* other, int argc, RValue* a)

// show_debug_overlay(enable, [minimised], [scale], [alpha])
OVERLAY_FN(F_ShowDebugOverlay) {
  (void)r, (void)self, (void)other;
  const bool on = TdGB(a, 0);
  // Omitted optional arguments become -1 or NaN, values a caller's boolean cannot produce here, so
  // that "not given" stays distinct from false.
  const int minimised = argc > 1 ? (TdGB(a, 1) ? 1 : 0) : -1;
  const double scale = argc > 2 ? TdGR(a, 2) : std::nan("");
  const double alpha = argc > 3 ? TdGR(a, 3) : std::nan("");
  DebugOverlay_SetShown(on, minimised, scale, alpha);
}

OVERLAY_FN(F_IsDebugOverlayOpen) {
  (void)self, (void)other, (void)argc, (void)a;
  // Whatever r held is released before its flags and value are overwritten, otherwise an owned
  // value would be lost.
  RValue::FreeIfOwning(r);
  r.flags = 0;
  r.ConstructFromBool((DebugOverlayFlags & OVERLAY_SHOWN) != 0);
}

OVERLAY_FN(F_ShowDebugLog) {
  (void)r, (void)self, (void)other, (void)argc;
  DebugOverlay_SetLogShown(TdGB(a, 0));
}

// The last value is the number of arguments the function reads, with -1 for the one that has
// optional arguments.
const BuiltinFunctionEntry kOverlayBuiltins[] = {
    {"show_debug_overlay", F_ShowDebugOverlay, -1},
    {"is_debug_overlay_open", F_IsDebugOverlayOpen, 0},
    {"show_debug_log", F_ShowDebugLog, 1},
};

}  // namespace

void DebugOverlay_RegisterBuiltins() { BuiltinFunction_RegisterTable(kOverlayBuiltins); }
