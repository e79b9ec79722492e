// The display builtins and the window builtins that the window family leaves to this one: the
// monitor's size and mouse, the antialiasing and vsync reset, the frame-timing settings, the GUI
// layer's size and mapping, the application surface's switches, and the window switches that
// have no effect on this platform.
#include <cmath>

#include "runtime/clock/game_clock.h"
#include "runtime/code/arguments.h"
#include "runtime/drawing/drawing_builtins.h"
#include "runtime/drawing/frame_draw.h"
#include "runtime/graphics/display.h"
#include "runtime/graphics/display_modes/display_modes.h"
#include "runtime/graphics/surfaces/surface.h"
#include "runtime/window/window_services.h"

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
  r.SetReal(Timing_SleepMargin());
}
DISP_FN(F_DisplaySetSleepMargin) {
  (void)r, (void)argc;
  Timing_SetSleepMargin(TdGI32(a, 0));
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

// ---- the GUI layer ----

// A new GUI setting takes effect at once during the GUI pass, otherwise with the next frame.
void ApplyGuiIfDrawing() {
  if (FrameDraw_State().inGuiPass) Display_ApplyGUISize();
}

// The window's client size: the back buffer's, or the window's own before there is one.
int32_t ClientWidth() { return g_Display.backBufferWidth > 0 ? g_Display.backBufferWidth : Window_GetWidth(); }
int32_t ClientHeight() { return g_Display.backBufferHeight > 0 ? g_Display.backBufferHeight : Window_GetHeight(); }

// One GUI extent: the size set, else the window's (mapped onto it, or with no application
// surface) or the application surface's; divided by the scale (0 counts as 1), truncated.
double GuiExtent(int32_t set, int32_t client, int32_t surface, float scale) {
  const FrameDrawState& f = FrameDraw_State();
  int32_t w = set;
  if (w < 0) w = (f.guiMaximise || !Surface_Exists(f.appSurfaceId)) ? client : surface;
  return std::trunc(double(w) / (scale == 0.0f ? 1.0 : double(scale)));
}

DISP_FN(F_DisplaySetGuiSize) {
  (void)r, (void)argc;
  FrameDrawState& f = FrameDraw_State();
  f.guiWidth = TdGI32(a, 0);
  f.guiHeight = TdGI32(a, 1);
  f.guiMaximise = false;
  f.guiScaleX = f.guiScaleY = 1.0f;
  f.guiOffsetX = f.guiOffsetY = kGuiNoOffset;
  ApplyGuiIfDrawing();
}
DISP_FN(F_DisplaySetGuiMaximise) {
  (void)r;
  FrameDrawState& f = FrameDraw_State();
  f.guiMaximise = true;
  f.guiOffsetX = f.guiOffsetY = kGuiNoOffset;
  f.guiScaleX = f.guiScaleY = 1.0f;
  f.guiWidth = f.guiHeight = -1;
  const bool keepDefaults = argc == 2 && TdGR(a, 0) == -1.0 && TdGR(a, 1) == -1.0;
  if (!keepDefaults) {
    if (argc > 0) f.guiScaleX = TdGF(a, 0);
    if (argc > 1) f.guiScaleY = TdGF(a, 1);
    if (argc > 2) f.guiOffsetX = TdGF(a, 2);
    if (argc > 3) f.guiOffsetY = TdGF(a, 3);
  }
  ApplyGuiIfDrawing();
}
DISP_FN(F_DisplayGetGuiWidth) {
  (void)argc, (void)a;
  r.SetReal(Display_GuiWidth());
}
DISP_FN(F_DisplayGetGuiHeight) {
  (void)argc, (void)a;
  r.SetReal(Display_GuiHeight());
}

// ---- the application surface's switches (the frame drawing makes, frees and draws it) ----

DISP_FN(F_ApplicationSurfaceEnable) {
  (void)r, (void)argc;
  FrameDrawState& f = FrameDraw_State();
  if (f.appSurfaceEnabled) {
    f.savedWidth = f.appSurfaceWidth;
    f.savedHeight = f.appSurfaceHeight;
  }
  f.appSurfaceEnabled = TdGR(a, 0) > 0.5;
}
DISP_FN(F_ApplicationSurfaceDrawEnable) {
  (void)r, (void)argc;
  FrameDraw_State().appSurfaceDrawEnabled = TdGR(a, 0) > 0.5;
}
DISP_FN(F_ApplicationSurfaceIsEnabled) {
  (void)argc, (void)a;
  r.SetReal(FrameDraw_State().appSurfaceEnabled ? 1 : 0);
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
    {"display_set_gui_size", F_DisplaySetGuiSize, 2},
    {"display_set_gui_maximise", F_DisplaySetGuiMaximise, -1},
    {"display_set_gui_maximize", F_DisplaySetGuiMaximise, -1},
    {"display_get_gui_width", F_DisplayGetGuiWidth, 0},
    {"display_get_gui_height", F_DisplayGetGuiHeight, 0},
    {"application_surface_enable", F_ApplicationSurfaceEnable, 1},
    {"application_surface_draw_enable", F_ApplicationSurfaceDrawEnable, 1},
    {"application_surface_is_enabled", F_ApplicationSurfaceIsEnabled, 0},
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

double Display_GuiWidth() {
  const FrameDrawState& f = FrameDraw_State();
  return GuiExtent(f.guiWidth, ClientWidth(), f.appSurfaceWidth, f.guiScaleX);
}
double Display_GuiHeight() {
  const FrameDrawState& f = FrameDraw_State();
  return GuiExtent(f.guiHeight, ClientHeight(), f.appSurfaceHeight, f.guiScaleY);
}

void Display_SetAntialiasLevel(int32_t level) { Graphics_SetAntialias(level & 0xFF); }

BuiltinTable Drawing_DisplayBuiltins() { return BuiltinTable_Of(kDisplay); }
