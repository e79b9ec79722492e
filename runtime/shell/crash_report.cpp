// The crash report of -minidump, -fullminidump and -headless. The handler runs inside a signal
// handler, where only async-signal-safe calls may be made: it writes fixed texts and numbers it
// formats itself through the platform's fault calls, which also create the crash file and end
// the process. The file's name (a fresh UUID) and folder are prepared outside the handler.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/system/system.h"
#include "runtime/shell/runner.h"

namespace {

char g_uuid[40];
char g_folder[4096];
char g_path[4200];
bool g_full = false;
bool g_installed = false;

void Put(int file, const char* s) { plat::System_FaultWrite(file, s); }

// Hexadecimal digits of v, at least `width` of them, into out (no allocation).
void Hex(char* out, uint64_t v, int width) {
  char tmp[17];
  int n = 0;
  do {
    tmp[n++] = "0123456789abcdef"[v & 15];
    v >>= 4;
  } while (v && n < 16);
  while (n < width) tmp[n++] = '0';
  for (int i = 0; i < n; ++i) out[i] = tmp[n - 1 - i];
  out[n] = '\0';
}

void NewUuid() {
  unsigned char b[16];
  plat::System_RandomBytes(b, sizeof b);
  b[6] = uint8_t((b[6] & 0x0F) | 0x40);
  b[8] = uint8_t((b[8] & 0x3F) | 0x80);
  snprintf(g_uuid, sizeof g_uuid, "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", b[0],
           b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
}

void OnFatalFault(int code, const void* address) {
  char hex[20];
  Put(plat::kFaultOutput, "\nException detected during headless!\nBDL stack frame is!\n");
  Put(plat::kFaultError, "CreateMiniDump called...\nminidump - ");
  Put(plat::kFaultError, g_uuid);
  Put(plat::kFaultError, "\n");
  const int fd = plat::System_FaultCreateFile(g_folder, g_path);
  if (fd < 0) {
    Put(plat::kFaultOutput, "CreateFile ");
    Put(plat::kFaultOutput, g_path);
    Put(plat::kFaultOutput, " failed.\n");
  } else {
    Put(fd, "signal 0x");
    Hex(hex, uint64_t(code), 8);
    Put(fd, hex);
    Put(fd, " address 0x");
    Hex(hex, uint64_t(reinterpret_cast<uintptr_t>(address)), 16);
    Put(fd, hex);
    Put(fd, g_full ? "\nfull report\nstack:\n" : "\nstack:\n");
    plat::System_FaultWriteBacktrace(fd);
    plat::System_FaultCloseFile(fd);
    Put(plat::kFaultError, "Minidump created.\nMinidump filepath is ");
    Put(plat::kFaultError, g_path);
    Put(plat::kFaultError, ".\n");
  }
  Put(plat::kFaultOutput, "Exception happened code=");
  Hex(hex, uint64_t(code), 8);
  Put(plat::kFaultOutput, hex);
  Put(plat::kFaultOutput, " address=0x");
  Hex(hex, uint64_t(reinterpret_cast<uintptr_t>(address)), 16);
  Put(plat::kFaultOutput, hex);
  Put(plat::kFaultOutput, "\n");
  plat::System_FaultExit(1);
}

}  // namespace

void Runner_InstallCrashHandler(const std::string& folder, bool full) {
  NewUuid();
  snprintf(g_folder, sizeof g_folder, "%s", folder.empty() ? "." : folder.c_str());
  const size_t len = strlen(g_folder);
  const bool endsWithSeparator = len > 0 && (g_folder[len - 1] == '/' || g_folder[len - 1] == '\\');
  snprintf(g_path, sizeof g_path, endsWithSeparator ? "%s%s.dmp" : "%s/%s.dmp", g_folder, g_uuid);
  g_full = full;
  if (g_installed) return;
  plat::System_InstallFatalFaultHandler(OnFatalFault);
  g_installed = true;
}

const char* Runner_CrashFilePath() { return g_path; }
