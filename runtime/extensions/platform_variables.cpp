// The platform's read-only builtin variables: os_type, os_device, os_version, os_browser and the
// window's client size as browser_width and browser_height.
#include "runtime/code/builtin_variable_table.h"
#include "runtime/core/value.h"
#include "runtime/extensions/platform_services.h"
#include "runtime/graphics/display.h"

namespace {
bool Real(RValue* out, double d) {
  out->SetReal(d);
  return true;
}
bool GV_OsType(CInstance*, int32_t, RValue* out) { return Real(out, OS_GetType()); }
bool GV_OsDevice(CInstance*, int32_t, RValue* out) { return Real(out, OS_GetDeviceType()); }
bool GV_OsVersion(CInstance*, int32_t, RValue* out) { return Real(out, OS_GetVersion()); }
bool GV_OsBrowser(CInstance*, int32_t, RValue* out) { return Real(out, -1); }
// The window is the display's back buffer until the window layer gives its client area.
bool GV_BrowserWidth(CInstance*, int32_t, RValue* out) { return Real(out, g_Display.backBufferWidth); }
bool GV_BrowserHeight(CInstance*, int32_t, RValue* out) { return Real(out, g_Display.backBufferHeight); }

const BuiltinVariableDef kPlatformVariables[] = {
    {"os_type", GV_OsType, nullptr},         {"os_device", GV_OsDevice, nullptr},
    {"os_version", GV_OsVersion, nullptr},   {"os_browser", GV_OsBrowser, nullptr},
    {"browser_width", GV_BrowserWidth, nullptr}, {"browser_height", GV_BrowserHeight, nullptr},
};
}  // namespace

BuiltinVariableTable Platform_BuiltinVariables() { return BuiltinVariable_Table(kPlatformVariables); }
