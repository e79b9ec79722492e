// The display builtins and the window builtins that the window family leaves to this one: the
// monitor's size and mouse, the antialiasing and vsync reset, the frame-timing settings, and the
// window switches that have no effect on this platform.
#include "runtime/code/arguments.h"
#include "runtime/drawing/drawing_builtins.h"
#include "runtime/drawing/frame_draw.h"
#include "runtime/graphics/display.h"
#include "runtime/graphics/display_modes/display_modes.h"
#include "runtime/input/window.h"

namespace {

#define DISP_FN(name) void name(RValue& r, CInstance*, CInstance*, int argc, RValue* a)

DISP_FN(F_DisplayGetWidth) {
  (void)argc, (void)a;
  r.SetReal(Display_GetWidth());
}
DISP_FN(F_DisplayGetHeight) {
  (void)argc, (void)a;
  r.SetReal(Display_GetHeight());
}
DISP_FN(F_Zero) {
  (void)argc, (void)a;
  r.SetReal(0);
}
DISP_FN(F_Nothing) { (void)r, (void)argc, (void)a; }
DISP_FN(F_DisplayMouseGetX) {
  (void)argc, (void)a;
  r.SetReal(Display_GetMouseX());
}
DISP_FN(F_DisplayMouseGetY) {
  (void)argc, (void)a;
  r.SetReal(Display_GetMouseY());
}
DISP_FN(F_DisplayMouseSet) {
  (void)r, (void)argc;
  Display_SetMouse(TdGI32(a, 0), TdGI32(a, 1));
}
DISP_FN(F_DisplayReset) {
  (void)r;
  Display_SetAntialiasLevel(TdGI32(a, 0));
  if (argc > 1) Graphics_SetVSync(TdGB(a, 1));
  Display_RequestReset();
}
DISP_FN(F_DisplayGetSleepMargin) {
  (void)argc, (void)a;
  auto get = FrameDraw_Hooks().getSleepMargin;
  r.SetReal(get ? get() : 10);
}
DISP_FN(F_DisplaySetSleepMargin) {
  (void)r, (void)argc;
  if (auto set = FrameDraw_Hooks().setSleepMargin) set(TdGI32(a, 0));
}
DISP_FN(F_DisplayGetTimingMethod) {
  (void)argc, (void)a;
  r.SetReal(g_Display.timingMethod);
}
DISP_FN(F_DisplaySetTimingMethod) {
  (void)r, (void)argc;
  const int32_t method = TdGI32(a, 0);
  if (method >= 0 && method <= 2) g_Display.timingMethod = method;
}
DISP_FN(F_WindowGetVisible) {
  (void)argc, (void)a;
  r.SetReal(1);
}

const BuiltinFunctionEntry kDisplay[] = {
    {"display_get_width", F_DisplayGetWidth, 0},
    {"display_get_height", F_DisplayGetHeight, 0},
    {"display_get_orientation", F_Zero, 0},
    {"display_mouse_get_x", F_DisplayMouseGetX, 0},
    {"display_mouse_get_y", F_DisplayMouseGetY, 0},
    {"display_mouse_set", F_DisplayMouseSet, 2},
    {"display_reset", F_DisplayReset, 1},
    {"display_get_sleep_margin", F_DisplayGetSleepMargin, 0},
    {"display_set_sleep_margin", F_DisplaySetSleepMargin, 1},
    {"display_get_timing_method", F_DisplayGetTimingMethod, 0},
    {"display_set_timing_method", F_DisplaySetTimingMethod, 1},
    {"display_set_ui_visibility", F_Zero, 1},
    {"display_set_windows_alternate_sync", F_Zero, 1},
    {"window_default", F_Nothing, 0},
    {"window_get_visible", F_WindowGetVisible, 0},
    {"window_get_showicons", F_Zero, 0},
    {"window_get_sizeable", F_Zero, 0},
    {"window_get_stayontop", F_Zero, 0},
    {"window_set_showicons", F_Nothing, 1},
    {"window_set_sizeable", F_Nothing, 1},
    {"window_set_stayontop", F_Nothing, 1},
    {"window_set_visible", F_Nothing, 1},
    {"window_view_mouse_set", F_Nothing, 3},
    {"window_views_mouse_set", F_Nothing, 2},
};

}  // namespace

void Display_SetAntialiasLevel(int32_t level) { Graphics_SetAntialias(level & 0xFF); }

BuiltinTable Drawing_DisplayBuiltins() { return BuiltinTable_Of(kDisplay); }
