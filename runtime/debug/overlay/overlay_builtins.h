// show_debug_overlay, is_debug_overlay_open and show_debug_log.
#pragma once

void DebugOverlay_RegisterBuiltins();
