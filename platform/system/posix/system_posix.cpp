#include <ifaddrs.h>
#include <net/if.h>
#include <spawn.h>
#include <sys/utsname.h>
#include <sys/wait.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/system/system.h"

extern char** environ;

namespace plat {

bool System_MachineId(char* out, size_t room) {
  for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
    FILE* f = fopen(path, "r");
    if (!f) continue;
    char line[128] = {};
    const bool read = fgets(line, sizeof line, f) != nullptr;
    fclose(f);
    if (!read) continue;
    size_t n = strcspn(line, "\r\n");
    if (n == 0 || n >= room) continue;
    memcpy(out, line, n);
    out[n] = 0;
    return true;
  }
  return false;
}

void System_UserLocale(char language[16], char region[16]) {
  language[0] = region[0] = 0;
  const char* value = nullptr;
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    value = getenv(name);
    if (value && *value) break;
  }
  if (!value || !*value) return;
  // language[_REGION][.codeset][@modifier]
  size_t i = 0;
  while (value[i] && isalpha(static_cast<unsigned char>(value[i])) && i < 15) {
    language[i] = char(tolower(static_cast<unsigned char>(value[i])));
    ++i;
  }
  language[i] = 0;
  if (strcmp(language, "c") == 0 || strcmp(language, "posix") == 0 || i < 2) {
    language[0] = 0;
    return;
  }
  if (value[i] != '_') return;
  size_t j = 0;
  for (++i; value[i] && isalpha(static_cast<unsigned char>(value[i])) && j < 15; ++i, ++j)
    region[j] = char(toupper(static_cast<unsigned char>(value[i])));
  region[j] = 0;
}

int64_t System_Version() {
  utsname u;
  if (uname(&u) != 0) return -1;
  int major = 0, minor = 0;
  if (sscanf(u.release, "%d.%d", &major, &minor) != 2) return -1;
  return int64_t(major) * 65536 + minor;
}

bool System_IsNetworkConnected() {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return false;
  bool up = false;
  for (ifaddrs* a = list; a && !up; a = a->ifa_next) {
    if (!a->ifa_addr || (a->ifa_flags & IFF_LOOPBACK) || !(a->ifa_flags & IFF_UP)) continue;
    up = a->ifa_addr->sa_family == AF_INET || a->ifa_addr->sa_family == AF_INET6;
  }
  freeifaddrs(list);
  return up;
}

bool Process_SpawnDetached(const char* const* argv, int* error) {
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, argv[0], nullptr, nullptr, const_cast<char* const*>(argv), environ);
  if (rc != 0) {
    if (error) *error = rc;
    return false;
  }
  // Reaped when it ends, so no zombie is left behind.
  std::thread([pid] {
    int status = 0;
    waitpid(pid, &status, 0);
  }).detach();
  return true;
}

}  // namespace plat
