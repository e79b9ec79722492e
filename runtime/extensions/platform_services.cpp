#include "runtime/extensions/platform_services.h"

#include <cstring>
#include <string>

#include "platform/system/system.h"
#include "runtime/core/console.h"
#include "runtime/core/memory/memory.h"
#include "runtime/ds/ds_map.h"

namespace {
// Main thread only.
bool g_pauseRequested = false;
bool g_pausedThisFrame = false;
int32_t g_cloudCounter = 0;

// The desktop's opener with the URL as its one argument. A URL that starts with '-' would be
// read as an option by the opener and is not handed on.
bool OpenWithDesktop(const char* url) {
  if (!url || url[0] == '-') return false;
  const char* argv[] = {"xdg-open", url, nullptr};
  int error = 0;
  return plat::Process_SpawnDetached(argv, &error);
}
}  // namespace

PlatformHooks& Platform_Hooks() {
  static PlatformHooks hooks;
  return hooks;
}

double OS_GetType() { return 0; }

int32_t OS_GetDeviceType() { return -1; }

void OS_RequestPauseEvent() { g_pauseRequested = true; }

void OS_UpdatePauseEvent() {
  if (g_pauseRequested) {
    DebugConsole().Output("Pause event has been registered for this frame\n");
    g_pausedThisFrame = true;
    g_pauseRequested = false;
  } else if (g_pausedThisFrame) {
    DebugConsole().Output("Pause event has been unregistered\n");
    g_pausedThisFrame = false;
  }
}

bool OS_IsPaused() { return g_pausedThisFrame; }

void OS_ResetPauseEvent() { g_pauseRequested = g_pausedThisFrame = false; }

double OS_GetVersion() { return double(plat::System_Version()); }

char* OS_GetMachineId() {
  char id[1024];
  if (!plat::System_MachineId(id, sizeof id)) return String_Duplicate("NOT SUPPORTED");
  return String_Duplicate(id);
}

void OpenURL_Normalise(char* url) {
  for (char* c = url; *c; ++c)
    if (*c == '\\') *c = '/';
  // One slash of every "//" goes, unless the pair follows a scheme's colon; the same place is
  // looked at again, so a run of three slashes in a path becomes one.
  size_t i = 0;
  while (url[i]) {
    if (url[i] == '/' && url[i + 1] == '/' && (i == 0 || url[i - 1] != ':')) {
      memmove(url + i, url + i + 1, strlen(url + i + 1) + 1);
      continue;
    }
    ++i;
  }
}

double OpenURL(const char* url) {
  std::string text = url ? url : "";
  OpenURL_Normalise(text.data());
  text.resize(strlen(text.c_str()));
  bool (*open)(const char*) = Platform_Hooks().openUrl ? Platform_Hooks().openUrl : OpenWithDesktop;
  if (!open(text.c_str())) {
    DebugConsole().Output("OpenURL: ShellExecute failed.\n");
    return 1;
  }
  return 0;
}

int32_t CloudFuncAsync(void* record, int32_t* asyncLoad) {
  const auto* c = static_cast<const CloudCompletion*>(record);
  const int32_t size = c->size > 0 ? c->size : 0;
  const int32_t offset = c->offset < 0 ? 0 : c->offset > size ? size : c->offset;
  const std::string bytes(reinterpret_cast<const char*>(c->bytes), c->bytes ? size_t(size) : 0);
  OutputConsole().Output("CloudFuncAsync. nDownloadBufferSize: %d. nDownloadOffset: %d. Buffer: %s.\n", c->size,
                         c->offset, bytes.c_str());
  const std::string description = bytes.substr(0, size_t(offset));
  const std::string rest = bytes.substr(size_t(offset));
  const bool failed = c->status < 0, succeeded = c->status == 0;
  // An absent text is entered as the number 0.
  *asyncLoad = DSMap_CreateWithEntries(5, "id", double(c->requestId), nullptr, "errorString", 0.0,
                                       failed ? rest.c_str() : nullptr, "resultString", 0.0,
                                       succeeded ? rest.c_str() : nullptr, "status", double(c->status), nullptr,
                                       "description", 0.0, failed ? nullptr : description.c_str());
  return 67;
}

int32_t Cloud_RequestCounter() { return g_cloudCounter; }
