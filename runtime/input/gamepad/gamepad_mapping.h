// Controller mappings and their database. A mapping line is the text format of SDL's controller
// database: GUID, name, then key:value items separated by commas, for example
//   03000000300f00000a01000000000000,Pad,a:b2,dpup:h0.1,leftx:a0,-lefty:b4,platform:Windows,
// Each mapping says which raw axis ("a3"), button ("b2") or hat and mask ("h0.4") of a device
// plays each of the 29 standard controls below; "+" or "-" before a key binds one half of a
// stick axis, before a value one half of a raw axis; "~" after an axis marks it inverted (kept,
// never applied).
//
// The database is one list, newest first: a later mapping for the same GUID and platform hides
// an earlier one. Its records live until GamepadDB_Clear (program end, or a new start-up). A
// record parsed for one slot (gamepad_test_mapping) is not in the list and belongs to the slot.
// Main thread only.
#pragma once
#include <cstdint>
#include <string>

#include "runtime/core/memory/memory.h"

// Standard control slots, in the order of kGamepadSlotKeys.
enum : int32_t {
  GP_SLOT_A = 0, GP_SLOT_B, GP_SLOT_X, GP_SLOT_Y, GP_SLOT_LEFTSHOULDER, GP_SLOT_RIGHTSHOULDER,
  GP_SLOT_LEFTTRIGGER, GP_SLOT_RIGHTTRIGGER, GP_SLOT_GUIDE, GP_SLOT_START, GP_SLOT_LEFTSTICK,
  GP_SLOT_RIGHTSTICK, GP_SLOT_DPUP, GP_SLOT_DPDOWN, GP_SLOT_DPLEFT, GP_SLOT_DPRIGHT,
  GP_SLOT_LEFTX = 16, GP_SLOT_LEFTY = 19, GP_SLOT_RIGHTX = 22, GP_SLOT_RIGHTY = 25,
  GP_SLOT_BACK = 28,
  GP_SLOT_COUNT = 29,
};
// "a", "b", ..., "+leftx", "-leftx", ..., "back".
extern const char* const kGamepadSlotKeys[GP_SLOT_COUNT];

enum : int32_t { GP_BIND_NONE = 0, GP_BIND_AXIS = 1, GP_BIND_BUTTON = 2, GP_BIND_HAT = 3 };
enum : int32_t { GP_BIND_POSITIVE = 1, GP_BIND_NEGATIVE = 2, GP_BIND_INVERTED = 4 };

// Platform values of a mapping.
enum : int32_t { GP_PLATFORM_WINDOWS = 0, GP_PLATFORM_MACOS = 1, GP_PLATFORM_ANDROID = 4, GP_PLATFORM_LINUX = 6 };
// The platform the database looks mappings up for (and that a mapping without a platform item
// gets): the raw layouts the joystick layer reports are Linux's.
constexpr int32_t kGamepadRunningPlatform = GP_PLATFORM_LINUX;

struct GamepadBinding {
  int32_t kind = GP_BIND_NONE;
  int32_t index = -1;    // raw axis, button or hat; -1 unset
  int32_t hatMask = -1;  // -1 unset
  int32_t flags = 0;     // GP_BIND_POSITIVE / NEGATIVE / INVERTED
};

struct GamepadMapping {
  SW_ENGINE_ALLOC
  GamepadMapping* next = nullptr;  // the database list
  std::string guid;
  std::string name;
  int32_t platform = kGamepadRunningPlatform;
  bool ownedByDatabase = false;
  GamepadBinding bindings[GP_SLOT_COUNT];
};

// A new record from one mapping line (not put in the database), or null when the line has
// fewer than two commas. A value that does not parse prints "Unable to parse gamepad mapping
// value - %s" and leaves its control unbound.
GamepadMapping* GamepadMapping_Parse(const char* text);
// Parses a database text (lines split at CR and LF, "#" lines skipped): each mapping goes to
// the front of the list; a line that is not a mapping prints "Unable to parse mapping string -
// %s\n". Returns the number of mappings added.
int32_t GamepadDB_ParseText(const char* text, int32_t length);
// Puts a record at the front of the list; the database owns it from then on.
void GamepadDB_AddFront(GamepadMapping* mapping);
// Parses the named file from the save area when it is there, else from the bundle area; 0 when
// neither has it.
int32_t GamepadDB_AddFromFile(const char* name);
// The first record for the running platform whose GUID equals the 16 bytes, both in the
// normalised bus/vendor/product form (a record's GUID text that is not 32 hex digits is
// compared as text, without case), or null.
GamepadMapping* GamepadDB_Find(const uint8_t guid[16]);
GamepadMapping* GamepadDB_First();
// Deletes every database record.
void GamepadDB_Clear();
// How many records the database holds (runtime/core/metering/metered_creations.h).
class MeteredTables;
void GamepadDB_ReportTables(MeteredTables& tables);
// The stored mappings, then "gamecontrollerdb.txt" as GamepadDB_AddFromFile reads it, then the
// environment variable SDL_GAMECONTROLLERCONFIG as one mapping at the front.
void GamepadDB_LoadAtStartup();
// The mapping text stored in the program (ours, for common pads).
const char* GamepadDB_StoredText();

// GUID, name, the platform, then every bound control as key:a<n>, key:b<n> or key:h<n>.<mask>,
// each followed by ","; half and inversion marks of values are not written.
std::string GamepadMapping_ToText(const GamepadMapping* mapping);
// The value of standard control `slot` read from the raw controls: -1..1 for a full stick axis
// (16, 19, 22, 25), -1..0 for a negative half, 0..1 for the rest. A full axis takes the first
// bound of its positive half, its negative half and itself; a half bound to a raw axis is
// passed over while that axis is on the other side of the middle.
float GamepadMapping_Value(const GamepadMapping* mapping, int32_t slot, const float* axes,
                           int32_t axisCount, const float* buttons, int32_t buttonCount,
                           const int32_t* hats, int32_t hatCount);
// Sets used[i] for every raw axis (button) below `count` that a binding reads.
void GamepadMapping_UsedAxes(const GamepadMapping* mapping, bool* used, int32_t count);
void GamepadMapping_UsedButtons(const GamepadMapping* mapping, bool* used, int32_t count);
// 32 lowercase hex digits of 16 bytes.
std::string Gamepad_GuidText(const uint8_t guid[16]);
