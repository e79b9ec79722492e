// The virtual-key table, its per-frame hits from the touch table and its saved form.
#include "runtime/input/virtual_keys.h"

#include "runtime/core/memory/memory.h"
#include "runtime/core/metering/metered_creations.h"
#include "runtime/files/buffers/buffer.h"
#include "runtime/input/saved_words.h"
#include "runtime/graphics/display_modes/display_modes.h"
#include "runtime/input/io_state_internal.h"

namespace {

VirtualKey g_keys[kVirtualKeyCount];
uint32_t g_previousHits = 0;  // the hit mask of the last frame

constexpr int32_t kMaskBits = 32;

bool Inside(const VirtualKey& k, float x, float y) {
  return float(k.x) <= x && x < float(k.right) && float(k.y) <= y && y < float(k.bottom);
}

}  // namespace

int32_t VirtualKey_Add(int32_t x, int32_t y, int32_t width, int32_t height, int32_t key) {
  // Metered code (a debugger's watch) takes the last free record, the game the first: small
  // handles are numbers the game holds as often as not, and the key a failed watch added under
  // one stays for it. What failed watches keep stays, so the first records are the game's own.
  const bool metered = MemoryManager_MeterOn();
  if (metered) {
    int32_t used = 0;
    for (const VirtualKey& k : g_keys) used += k.flags != 0;
    if (used >= kVirtualKeyCount - kVirtualKeysKeptForTheGame) return -1;
  }
  for (int32_t n = 0; n < kVirtualKeyCount; ++n) {
    const int32_t i = metered ? kVirtualKeyCount - 1 - n : n;
    VirtualKey& k = g_keys[i];
    if (k.flags != 0) continue;
    k = VirtualKey{};
    k.flags = VKEY_IN_USE;
    k.index = uint16_t(i);
    k.x = x, k.y = y, k.width = width, k.height = height;
    k.right = int32_t(int64_t(x) + width), k.bottom = int32_t(int64_t(y) + height);  // wraps, never overflows
    k.key = key;
    // A failed bounded run (a debugger's watch) takes back the key it added (one left would press
    // its key under a touch, and 128 of them would leave the game none), unless the game holds
    // its handle.
    Metered_NoteCreated([](int64_t handle) { VirtualKey_Delete(int32_t(handle) - 1); }, i + 1,
                        MeteredName::Number(METERED_VIRTUAL_KEY, i + 1));
    return i + 1;
  }
  return -1;
}

void VirtualKey_ReportTables(MeteredTables& tables) {
  size_t live = 0;
  for (const VirtualKey& k : g_keys) live += (k.flags & VKEY_IN_USE) != 0;
  tables.Table("virtual keys", live);
}

VirtualKey* VirtualKey_FromHandle(int32_t handle) {
  const int32_t index = handle - 1;
  return index >= 0 && index < kVirtualKeyCount ? &g_keys[index] : nullptr;
}

const VirtualKey* VirtualKey_At(int32_t slot) { return slot >= 0 && slot < kVirtualKeyCount ? &g_keys[slot] : nullptr; }

void VirtualKey_Delete(int32_t slot) {
  if (slot >= 0 && slot < kVirtualKeyCount) g_keys[slot].flags = 0;
}

void VirtualKey_DeleteAll() {
  for (VirtualKey& k : g_keys) k.flags = 0;
}

bool VirtualKey_AnyShown() {
  for (const VirtualKey& k : g_keys)
    if ((k.flags & VKEY_IN_USE) && (k.flags & VKEY_VISIBLE)) return true;
  return false;
}

void VirtualKey_Update() {
  const TouchPoint* touches = IO_TouchTableFrameCopy();
  uint32_t hits = 0;
  for (int32_t t = 0; t < kTouchRecordCount; ++t) {
    if (!(touches[t].state & TOUCH_IN_CONTACT)) continue;
    float gx = float(touches[t].x), gy = float(touches[t].y);
    Display_WindowToGui(gx, gy, &gx, &gy);
    for (int32_t i = 0; i < kMaskBits; ++i)
      if ((g_keys[i].flags & VKEY_IN_USE) && Inside(g_keys[i], gx, gy)) hits |= 1u << i;
  }
  // Written into the step state after the poll, so a virtual key adds to the keyboard's own.
  IOStepState& s = IO_StepState();
  const uint32_t changed = hits ^ g_previousHits;
  for (int32_t i = 0; i < kMaskBits; ++i) {
    const VirtualKey& k = g_keys[i];
    if (!(k.flags & VKEY_IN_USE) || k.key < 1 || k.key > 255) continue;
    const uint32_t bit = 1u << i;
    if (hits & bit) {
      s.keys.down[k.key] = 1;
      if (changed & bit) s.keys.pressed[k.key] = 1;
    } else if (changed & bit) {
      s.keys.down[k.key] = 0;
      s.keys.released[k.key] = 1;
    }
  }
  g_previousHits = hits;
}

void VirtualKey_WriteAll(IBuffer* b) {
  PutS32(b, kVirtualKeySaveVersion);
  PutS32(b, kVirtualKeyCount);
  for (const VirtualKey& k : g_keys) {
    PutS16(b, int16_t(k.flags));
    PutS16(b, int16_t(k.index));
    for (int32_t v : {k.x, k.y, k.right, k.bottom, k.width, k.height, k.state[0], k.state[1], k.key, k.mouseSlot})
      PutS32(b, v);
  }
}

bool VirtualKey_ReadAll(IBuffer* b) {
  const int32_t start = b->Position();
  const auto refuse = [&] {
    b->Seek(0, start);
    return false;
  };
  int32_t version = 0, count = 0;
  if (!b->Read(eBuffer_S32, &version) || version != kVirtualKeySaveVersion) return refuse();
  if (!b->Read(eBuffer_S32, &count) || count < 0 || count > kVirtualKeyCount) return refuse();
  constexpr uint64_t kRecordBytes = 2 * 2 + 10 * 4;
  if (b->BytesLeft() < uint64_t(count) * kRecordBytes) return refuse();
  VirtualKey read[kVirtualKeyCount];
  for (int32_t i = 0; i < count; ++i) {
    VirtualKey& k = read[i];
    int16_t flags = 0, index = 0;
    b->Read(eBuffer_S16, &flags);
    b->Read(eBuffer_S16, &index);
    k.flags = uint16_t(flags);
    k.index = uint16_t(i);  // a record's slot is where it sits, whatever the file says
    for (int32_t* v : {&k.x, &k.y, &k.right, &k.bottom, &k.width, &k.height, &k.state[0], &k.state[1], &k.key,
                       &k.mouseSlot})
      b->Read(eBuffer_S32, v);
  }
  // Records past a shorter saved table are free.
  for (int32_t i = 0; i < kVirtualKeyCount; ++i) g_keys[i] = read[i];
  for (int32_t i = count; i < kVirtualKeyCount; ++i) g_keys[i].index = uint16_t(i);
  g_previousHits = 0;
  return true;
}
