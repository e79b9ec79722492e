// The virtual-key table: rectangles on the screen, in GUI coordinates, that act as keys while
// touched. A finger (or the mouse's button 1, which takes a touch record too) inside a key's
// rectangle holds its key down: once per frame the input step turns the frame copy of the touch
// table into key state, added to what the keyboard gave. Shown keys are drawn as white
// rectangles after the frame (runtime/drawing/virtual_key_draw.h). Handles given to scripts are
// the record's index + 1. A key code of 0 (a mouse button in the record format) drives
// nothing here; codes above 255 are ignored. Only the first 32 records can be hit (the hit mask
// is one word).
//
// The table travels in saved games: int32 852, the record count (128), then per record the flags
// and the slot as int16 and the other ten words as int32, in the order of VirtualKey's fields.
// Main thread only.
#pragma once
#include <cstdint>

class IBuffer;

constexpr int32_t kVirtualKeyCount = 128;
// The records a debugger's watch cannot take (runtime/core/metering/metered_creations.h): those the keys
// failed watches kept leave the game.
constexpr int32_t kVirtualKeysKeptForTheGame = 32;
constexpr int32_t kVirtualKeySaveVersion = 852;

enum : uint16_t { VKEY_IN_USE = 1, VKEY_VISIBLE = 2 };

struct VirtualKey {
  uint16_t flags = 0;  // VKEY_IN_USE, VKEY_VISIBLE
  uint16_t index = 0;  // its own slot
  int32_t x = 0, y = 0, right = 0, bottom = 0, width = 0, height = 0;
  int32_t state[2] = {0, 0};
  int32_t key = 0;
  int32_t mouseSlot = 0;
};

// The first free record takes the rectangle and key (in use, hidden); its handle, or -1 when
// every record is in use. Metered code takes the last free one, and none past the records kept
// for the game.
int32_t VirtualKey_Add(int32_t x, int32_t y, int32_t width, int32_t height, int32_t key);
// The record of a handle (1..kVirtualKeyCount), or null outside that range.
VirtualKey* VirtualKey_FromHandle(int32_t handle);
const VirtualKey* VirtualKey_At(int32_t slot);  // null outside 0..127
// Frees one record (slots outside 0-127 are ignored), or every record (the end of a room).
void VirtualKey_Delete(int32_t slot);
void VirtualKey_DeleteAll();
// Whether any record is shown (nothing is drawn otherwise).
bool VirtualKey_AnyShown();
// How many records are in use (runtime/core/metering/metered_creations.h).
class MeteredTables;
void VirtualKey_ReportTables(MeteredTables& tables);

// Once per frame, from the input step: the touches of the frame copy of the touch table hold
// the keys under them; a key whose touches came or went is pressed or released.
void VirtualKey_Update();

// The saved game's block; reading refuses (false, the table unchanged) another version, a
// record count above 128 or a block cut short.
void VirtualKey_WriteAll(IBuffer* buffer);
bool VirtualKey_ReadAll(IBuffer* buffer);
