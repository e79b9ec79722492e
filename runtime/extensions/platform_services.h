// Platform services: the operating-system type, the per-frame pause event, the screen's DPI,
// the system version and machine identifier, opening URLs with the desktop's opener, and the
// cloud-save completion. The services other platforms have (cloud saves, analytics, orientation,
// power saving, ratings) do nothing on this one, or give a fixed answer.
#pragma once
#include <cstdint>

#include "runtime/code/builtin_variable_table.h"

// The one inversion: tests put a recording opener in place of the desktop's, so that no browser
// starts.
struct PlatformHooks {
  // Opens a URL (already checked and normalised) in the user's browser; true when the opener
  // started. Null: the desktop's opener (xdg-open) with an argument vector, never a shell.
  bool (*openUrl)(const char* url) = nullptr;
};
PlatformHooks& Platform_Hooks();

// The operating-system type the game sees in os_type: 0.
double OS_GetType();
// -1 here (not a phone or a tablet).
int32_t OS_GetDeviceType();
// The window layer calls this when the game window loses activation.
void OS_RequestPauseEvent();
// Once per frame, right after the input step: a requested pause holds for exactly that frame.
void OS_UpdatePauseEvent();
bool OS_IsPaused();
// Forgets the pause flags (tests, a new pass of the runner).
void OS_ResetPauseEvent();

// The window position of mouse device 0-9 (0 for any other device), as the window's messages
// left it.
int32_t IO_DeviceMouseRawX(int32_t device);
int32_t IO_DeviceMouseRawY(int32_t device);

// The system version (major * 65536 + minor) as os_version shows it; -1 when unknown.
double OS_GetVersion();
// The machine identifier; "NOT SUPPORTED" when the system gives none. Memory-manager text the
// caller frees.
char* OS_GetMachineId();

// Normalises the URL ('\' to '/', doubled slashes collapsed except after a scheme's colon) and
// hands it to the opener: 0 when the browser was started, 1 when not (with a console line).
double OpenURL(const char* url);
// OpenURL's normalisation alone.
void OpenURL_Normalise(char* url);

// The completion a platform cloud service calls: builds the Cloud event's map (67).
struct CloudCompletion {
  int32_t requestId;
  int32_t status;  // < 0 failure, 0 success, > 0 other
  const uint8_t* bytes;
  int32_t size;    // total bytes
  int32_t offset;  // the description's length at their start
};
int32_t CloudFuncAsync(void* record, int32_t* asyncLoad);
// The identifier the next cloud request would get (0 here: no back end advances it).
int32_t Cloud_RequestCounter();

// The platform family and, after it, the tablet-desktop names (stubs with a console line).
void Platform_RegisterBuiltins();
void Platform_RegisterWindows8Builtins();
// os_type, os_device, os_version, os_browser, browser_width, browser_height (read-only).
BuiltinVariableTable Platform_BuiltinVariables();
