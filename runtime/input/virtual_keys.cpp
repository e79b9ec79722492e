#include "runtime/input/virtual_keys.h"

namespace {
VirtualKey g_keys[kVirtualKeyCount];
}  // namespace

int32_t VirtualKey_Add(int32_t x, int32_t y, int32_t width, int32_t height, int32_t key) {
  for (int32_t i = 0; i < kVirtualKeyCount; ++i) {
    VirtualKey& k = g_keys[i];
    if (k.flags != 0) continue;
    k = VirtualKey{};
    k.flags = VKEY_IN_USE;
    k.index = uint16_t(i);
    k.x = x, k.y = y, k.width = width, k.height = height;
    k.right = int32_t(int64_t(x) + width), k.bottom = int32_t(int64_t(y) + height);  // wraps, never overflows
    k.key = key;
    return i + 1;
  }
  return -1;
}

VirtualKey* VirtualKey_FromHandle(int32_t handle) {
  const int32_t index = handle - 1;
  return index >= 0 && index < kVirtualKeyCount ? &g_keys[index] : nullptr;
}

void VirtualKey_DeleteAll() {
  for (VirtualKey& k : g_keys) k = VirtualKey{};
}
