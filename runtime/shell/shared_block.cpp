// The block shared with a runner started by game_change: a sealed shared-memory block of exactly
// 56 bytes that the child inherits, its handle named in the environment.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/system/system.h"
#include "runtime/core/console.h"
#include "runtime/shell/runner.h"

namespace {

constexpr const char* kBlockName = "SharedRunnerBlock";

SharedRunnerBlock g_local = {640, 480, 640, 480, -1, -1, -1, -1, 1, 0, 0, {}, 0, 0, {}};
SharedRunnerBlock* g_block = &g_local;
plat::SharedMemory g_shared;
bool g_ownsWindow = true;

// The handle a parent named: hexadecimal digits only (at most 32 of them), up to 0x7FFFFFFF.
// Else -1 with the error in *error.
int HandleFromText(const char* text, int* error) {
  size_t n = strnlen(text, 33);
  if (n == 0 || n > 32 || strspn(text, "0123456789ABCDEFabcdef") != n) return *error = EINVAL, -1;
  errno = 0;
  unsigned long long v = strtoull(text, nullptr, 16);
  if (errno || v > 0x7FFFFFFF) return *error = EBADF, -1;
  return int(v);
}

}  // namespace

void SharedRunnerBlock_Init() {
  if (g_shared.handle >= 0) return;  // a restart pass keeps the block it has
  if (const char* text = getenv(kRunnerBlockVariable)) {
    // Only a sealed block of ours of exactly this size is taken.
    int error = 0;
    plat::SharedMemory block;
    const int handle = HandleFromText(text, &error);
    if (handle >= 0) error = plat::SharedMemory_Adopt(handle, kBlockName, sizeof(SharedRunnerBlock), &block);
    if (handle >= 0 && error == 0) error = plat::SharedMemory_Map(&block);
    if (handle < 0 || error != 0) {
      DebugConsole().Output("Unable to map inherited SharedRunnerBlock (error %u)!\n", unsigned(error));
      fflush(nullptr);
      exit(1);
    }
    plat::SharedMemory_SetInherited(block, false);  // our own children get it only when published
    g_shared = block;
    g_block = static_cast<SharedRunnerBlock*>(block.data);
    g_ownsWindow = false;
    plat::System_SetEnvironment(kRunnerBlockVariable, nullptr);
    return;
  }
  plat::SharedMemory block;
  if (int error = plat::SharedMemory_Create(kBlockName, sizeof(SharedRunnerBlock), &block)) {
    DebugConsole().Output(
        "Unable to create file mapping for SharedRunnerBlock (error %u), game_change() will be unavailable\n",
        unsigned(error));
    return;
  }
  if (int error = plat::SharedMemory_Map(&block)) {
    DebugConsole().Output("Unable to map SharedRunnerBlock (error %u), game_change() will be unavailable\n",
                          unsigned(error));
    plat::SharedMemory_Close(&block);
    return;
  }
  memcpy(block.data, &g_local, sizeof g_local);
  g_shared = block;
  g_block = static_cast<SharedRunnerBlock*>(block.data);
}

SharedRunnerBlock* SharedRunnerBlock_Get() { return g_block; }
bool SharedRunnerBlock_IsShared() { return g_shared.handle >= 0; }
bool SharedRunnerBlock_OwnsWindow() { return g_ownsWindow; }

void SharedRunnerBlock_PublishHandle() {
  if (g_shared.handle < 0) return;
  plat::SharedMemory_SetInherited(g_shared, true);
  char text[32];
  snprintf(text, sizeof text, "%llX", static_cast<unsigned long long>(g_shared.handle));
  plat::System_SetEnvironment(kRunnerBlockVariable, text);
}

void SharedRunnerBlock_ClearHandle() {
  plat::System_SetEnvironment(kRunnerBlockVariable, nullptr);
  plat::SharedMemory_SetInherited(g_shared, false);
}

void SharedRunnerBlock_Release() {
  if (g_shared.handle < 0) return;
  g_local = *g_block;
  plat::SharedMemory_Close(&g_shared);
  g_block = &g_local;
}
