// The gamepad table: one CGamepad per slot, filled once per frame from the joystick layer
// (platform/input/input.h).
//
// Slots 0-3 present the standard pad layout ("XInput slots": 16 buttons in the order of the
// button code table below, triggers analogue at 10 and 11, four axes with the sticks' vertical
// axes positive upwards); slots 4-11 ("DirectInput slots", absent with -nodirectinput) present
// a device's mapped layout (17 buttons, 4 axes, then the raw controls no binding uses) or, with
// no mapping, its raw controls. A device's mapping is the database's for its GUID or, where the
// database has none, the one the joystick layer offers (SDL's controller database), which then
// joins the database. A device with a mapping takes the lowest free slot of
// 0-3 (when the game's feature mask has bit 2), otherwise the lowest free slot of 4-11; a device
// that finds no free slot waits for one. Arrivals and departures post an Async System event
// (subtype 75) with "event_type" "gamepad discovered" or "gamepad lost" and "pad_index".
//
// Game code names controls by raw index or by the standard codes 0x8001 and above, resolved per
// slot by Gamepad_MapButtonCode and Gamepad_MapAxisCode. A resolved button code with bit 0x1000
// reads an axis as a button (bit 0x2000 its negative half); a resolved axis code with bit 0x8000
// reads the axis negated, with bit 0x1000 a button as an axis.
//
// Main thread only.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/core/memory/memory.h"

struct GamepadMapping;
namespace plat {
class JoystickBackend;
}

enum : int32_t { kGamepadXInputSlots = 4, kGamepadDirectInputSlots = 8 };

// A slot's values as the input recorder keeps them: the connection and the current and previous
// values (the counts are the vectors' sizes).
struct GamepadValues {
  bool connected = false;
  std::vector<float> buttons, previousButtons, axes, previousAxes;
  std::vector<int32_t> hats, previousHats;
};
// The Async System event's subtype.
constexpr int32_t kAsyncSystemEvent = 75;

class CGamepad {
 public:
  SW_ENGINE_ALLOC
  CGamepad(int32_t buttonCount, int32_t axisCount);
  ~CGamepad();
  CGamepad(const CGamepad&) = delete;
  CGamepad& operator=(const CGamepad&) = delete;

  // Posts the discovery or loss event when the state changes; a disconnected slot reads zero.
  void SetConnected(bool connected);
  bool Connected() const { return connected_; }
  // The current values become the previous ones, then the new ones are copied in (the arrays
  // are resized to the counts given first when those differ).
  void SetValues(const float* buttons, int32_t buttonCount, const float* axes, int32_t axisCount);
  void SetValuesAndHats(const float* buttons, int32_t buttonCount, const float* axes,
                        int32_t axisCount, const int32_t* hats, int32_t hatCount);
  void Resize(int32_t buttonCount, int32_t axisCount, int32_t hatCount);
  void GetValues(GamepadValues* out) const;
  // Puts recorded values in place (the slot takes their counts), then connects or disconnects the
  // slot as recorded (posting the event on a change).
  void RestoreValues(const GamepadValues& values);
  void SetDescription(const char* text);  // at most 512 bytes kept
  const std::string& Description() const { return description_; }
  // Records the GUID text and attaches the database's mapping for it (none found prints "No
  // gamepad mapping found for GUID %s\n" when `report`).
  void SetGuid(const uint8_t guid[16], bool report);
  void ClearGuid() { guid_.clear(); }
  const std::string& Guid() const { return guid_; }
  // Attaches a mapping in place of the current one, deleting the old one unless the database
  // owns it; null detaches.
  void AttachMapping(GamepadMapping* mapping);
  const GamepadMapping* Mapping() const { return mapping_; }

  bool ButtonCheck(int32_t code) const;
  bool ButtonPressed(int32_t code) const;
  bool ButtonReleased(int32_t code) const;
  float GetButtonValue(int32_t code) const;
  float GetAxisValue(int32_t code) const;
  int32_t GetHatValue(int32_t index) const;
  void SetVibration(float left, float right);  // each clamped to 0..1
  // The pad's light: 0xBBGGRR, sent to the device by the next update (pads without a light
  // ignore it).
  void SetColour(uint32_t colour) { colour_ = (colour & 0xFFFFFFu) | kColourSet; }
  uint32_t Colour() const { return colour_; }
  static constexpr uint32_t kColourSet = 0x1000000u;
  float VibrationLeft() const { return vibrationLeft_; }
  float VibrationRight() const { return vibrationRight_; }
  // No option exists on this platform: lookups fail (names compare without case).
  bool SetOption(const char* name, double value);
  bool GetOption(const char* name, double* value) const;

  // Counts read 0 while disconnected.
  int32_t ButtonCount() const { return connected_ ? int32_t(buttons_.size()) : 0; }
  int32_t AxisCount() const { return connected_ ? int32_t(axes_.size()) : 0; }
  int32_t HatCount() const { return connected_ ? int32_t(hats_.size()) : 0; }

  float buttonThreshold = 0.5f;
  float axisDeadZone = 0.0f;
  int32_t deviceId = -1;  // the joystick feeding the slot, -1 none
  float sentLeft = -1.0f, sentRight = -1.0f;  // the rumble last sent to the device
  uint32_t sentColour = 0;                       // the light last sent (0: none)

 private:
  // The value of a button code: a raw button, or an axis half with bit 0x1000; `previous`
  // reads the previous frame's values. -1 when the control does not exist.
  float ButtonLevel(int32_t code, bool previous) const;
  void Zero();

  bool connected_ = false;
  std::vector<float> buttons_, previousButtons_, axes_, previousAxes_;
  std::vector<int32_t> hats_, previousHats_;
  GamepadMapping* mapping_ = nullptr;
  std::string guid_;
  std::string description_;
  float vibrationLeft_ = 0.0f, vibrationRight_ = 0.0f;
  uint32_t colour_ = 0;  // 0: never set
  struct Option {
    std::string name;
    double value;
    bool changed;
  };
  std::vector<Option> options_;  // stays empty here
};

// The joystick layer the table reads (none: no device is ever seen). Set by the start-up.
void Gamepad_SetBackend(plat::JoystickBackend* backend);
plat::JoystickBackend* Gamepad_Backend();
// Whether the game window has the focus; the standard-layout slots are not read (and keep
// their values) while it does not. Null: always.
void Gamepad_SetWindowActiveQuery(bool (*active)());

// Builds the table: 4 slots, plus 8 unless `directInput` is false. Prints "Attempting to set
// gamepadcount to %d\n".
void Gamepad_Init(bool directInput);
// Polls the joystick layer, gives arriving devices slots, frees the slots of departed ones and
// stores every bound slot's values. Once per frame, from the input step.
void Gamepad_Update();
// Posts "gamepad discovered" for every connected slot in table order (game restart).
void Gamepad_AnnounceAll();
// Deletes the slots (the table's size becomes 0).
void Gamepad_Shutdown();

int32_t Gamepad_Count();
CGamepad* Gamepad_Get(int32_t slot);  // null outside the table
// Standard codes of 0x8000 and above to the slot's raw index; codes below pass unchanged.
int32_t Gamepad_MapButtonCode(int32_t slot, int32_t code);
int32_t Gamepad_MapAxisCode(int32_t slot, int32_t code);
