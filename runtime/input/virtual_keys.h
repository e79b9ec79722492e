// The virtual-key table: on-screen rectangles that stand for a key. Handles given to scripts are
// the record's index + 1. Main thread only.
#pragma once
#include <cstdint>

constexpr int32_t kVirtualKeyCount = 128;

enum : uint16_t { VKEY_IN_USE = 1, VKEY_VISIBLE = 2 };

struct VirtualKey {
  uint16_t flags = 0;  // VKEY_IN_USE, VKEY_VISIBLE
  uint16_t index = 0;  // its own slot
  int32_t x = 0, y = 0, right = 0, bottom = 0, width = 0, height = 0;
  int64_t state = 0;
  int32_t key = 0;
  int32_t state2 = 0;
};

// The first free record takes the rectangle and key (in use, hidden); its handle, or -1 when
// every record is in use.
int32_t VirtualKey_Add(int32_t x, int32_t y, int32_t width, int32_t height, int32_t key);
// The record of a handle (1..kVirtualKeyCount), or null outside that range.
VirtualKey* VirtualKey_FromHandle(int32_t handle);
// Frees every record.
void VirtualKey_DeleteAll();
