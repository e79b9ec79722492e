/*
 * Keeps a table of gamepad slots and refreshes it from the joystick backend on each
 * Gamepad_Update. An update polls, frees the slots whose device has gone, binds new devices to
 * free slots, copies each bound device's state into its slot, then sends changed rumble and LED
 * values. The first kGamepadXInputSlots slots present a fixed 16-button, 4-axis layout; the rest
 * present a mapped layout, or raw values without a mapping. A slot holds current and previous
 * values, and presses and releases are found by comparing the two. Nothing is read until a backend
 * is set and Gamepad_Init has made the slots.
 */
#include "runtime/input/gamepad/gamepad.h"

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/input/input.h"
#include "runtime/core/console.h"
#include "runtime/data/general_info.h"
#include "runtime/ds/ds_map.h"
#include "runtime/input/gamepad/gamepad_mapping.h"
#include "runtime/net/http_requests.h"

namespace {

// Never destroyed: the slots stay reachable until Gamepad_Shutdown deletes them, also for the
// leak checker at exit when a game was not shut down.
std::vector<CGamepad*>& g_table = *new std::vector<CGamepad*>;
// Gamepad_Update returns early while this is null; the helpers below use it unchecked because they
// run only from there.
plat::JoystickBackend* g_backend = nullptr;
bool (*g_windowActive)() = nullptr;

constexpr size_t kMaxDescriptionBytes = 512;

// The standard-layout slots' raw button for each button code 0x8001-0x8010.
constexpr int32_t kXInputButtons[16] = {12, 13, 14, 15, 8, 9, 10, 11, 5, 4, 6, 7, 0, 1, 2, 3};
// ... and raw axis (0x8000: negated) for each axis code 0x8011-0x8014.
constexpr int32_t kXInputAxes[4] = {0, 0x8001, 2, 0x8003};
// The mapping's control for each button of the standard layout (the order of kXInputButtons'
// raw indices: pad cross, start, back, stick presses, shoulders, triggers, face buttons).
constexpr int32_t kXInputButtonSlots[16] = {
    GP_SLOT_DPUP,         GP_SLOT_DPDOWN,        GP_SLOT_DPLEFT,      GP_SLOT_DPRIGHT,
    GP_SLOT_START,        GP_SLOT_BACK,          GP_SLOT_LEFTSTICK,   GP_SLOT_RIGHTSTICK,
    GP_SLOT_LEFTSHOULDER, GP_SLOT_RIGHTSHOULDER, GP_SLOT_LEFTTRIGGER, GP_SLOT_RIGHTTRIGGER,
    GP_SLOT_A,            GP_SLOT_B,             GP_SLOT_X,           GP_SLOT_Y};

int32_t IndexOf(const CGamepad* pad) {
  for (size_t i = 0; i < g_table.size(); ++i)
    if (g_table[i] == pad) return int32_t(i);
  return -1;
}

const plat::JoystickDevice* DeviceById(int32_t id) {
  for (const plat::JoystickDevice& d : g_backend->Devices())
    if (d.instanceId == id) return &d;
  return nullptr;
}

// Affects only where FreeSlotFor may place a device; Gamepad_Init creates the slots regardless.
bool StandardSlotsEnabled() { return (GeneralInfo_Get().featureMask & 4) != 0; }

// The database's mapping for the device, or null. Where neither the stored mappings nor the
// mapping files know its GUID, the joystick layer's own mapping for it (SDL's controller
// database) joins the database, filed under the device's normalised GUID and the running
// platform, so that the slot binding it and every later lookup find it there.
GamepadMapping* MappingFor(const plat::JoystickDevice& d) {
  if (GamepadMapping* m = GamepadDB_Find(d.guid)) return m;
  const std::string line = g_backend->ControllerMapping(d.instanceId);
  GamepadMapping* m = line.empty() ? nullptr : GamepadMapping_Parse(line.c_str());
  if (!m) return nullptr;
  m->guid = Gamepad_GuidText(d.guid);
  m->platform = kGamepadRunningPlatform;
  GamepadDB_AddFront(m);
  return m;
}

// The lowest free slot for the device, or -1. (The mapping is looked up, and taken from the
// joystick layer, whichever slots are enabled: the other slots present a mapped layout too.)
int32_t FreeSlotFor(const plat::JoystickDevice& d) {
  const int32_t n = int32_t(g_table.size());
  const bool mapped = MappingFor(d) != nullptr;
  // A mapped device prefers a standard slot and moves on to the others when those are taken. A
  // device without a mapping never gets a standard slot.
  if (StandardSlotsEnabled() && mapped) {
    for (int32_t i = 0; i < std::min<int32_t>(n, kGamepadXInputSlots); ++i)
      if (g_table[size_t(i)]->deviceId < 0) return i;
  }
  // With only the standard slots in the table this loop does not run, and the device gets -1.
  for (int32_t i = kGamepadXInputSlots; i < n; ++i)
    if (g_table[size_t(i)]->deviceId < 0) return i;
  return -1;
}

void Bind(int32_t slot, const plat::JoystickDevice& d) {
  CGamepad* pad = g_table[size_t(slot)];
  pad->deviceId = d.instanceId;
  // Real strengths lie between 0 and 1, so -1 differs from any of them and the first fill after
  // binding sends the rumble, even when it is zero.
  pad->sentLeft = pad->sentRight = -1.0f;
  pad->sentColour = 0;
  // This attaches the mapping, so it must come before the description, which prefers the mapping's
  // name to the device's own.
  pad->SetGuid(d.guid, slot >= kGamepadXInputSlots);
  pad->SetDescription(pad->Mapping() ? pad->Mapping()->name.c_str() : d.name.c_str());
}

void Release(CGamepad* pad) {
  // Posts the "lost" event and clears the values and options while the slot is still in the table,
  // so that its index can be found.
  pad->SetConnected(false);
  pad->SetDescription("");
  pad->AttachMapping(nullptr);
  pad->ClearGuid();
  // This marks the slot as free. Releases run before binding, so another device can take it in the
  // same update.
  pad->deviceId = -1;
}

// The standard layout from the device's mapping: 16 buttons, the sticks with up positive.
void FillStandard(CGamepad* pad, const plat::JoystickDevice& d) {
  const GamepadMapping* m = pad->Mapping();
  const auto value = [&](int32_t s) {
    return GamepadMapping_Value(m, s, d.axes.data(), int32_t(d.axes.size()), d.buttons.data(),
                                int32_t(d.buttons.size()), d.hats.data(), int32_t(d.hats.size()));
  };
  float buttons[16], axes[4];
  for (int32_t j = 0; j < 16; ++j) buttons[j] = value(kXInputButtonSlots[j]);
  axes[0] = value(GP_SLOT_LEFTX);
  axes[1] = -value(GP_SLOT_LEFTY);
  axes[2] = value(GP_SLOT_RIGHTX);
  axes[3] = -value(GP_SLOT_RIGHTY);
  // Hats are not passed on: a mapped pad's hats reach the game through the controls bound to them.
  pad->SetValues(buttons, 16, axes, 4);
}

// The mapped layout: 17 buttons (the mapping's controls 0-15 and "back"), 4 axes, then the raw
// buttons and axes no binding uses, in raw order.
void FillMapped(CGamepad* pad, const plat::JoystickDevice& d) {
  const GamepadMapping* m = pad->Mapping();
  const int32_t nb = int32_t(d.buttons.size()), na = int32_t(d.axes.size());
  const auto value = [&](int32_t s) {
    return GamepadMapping_Value(m, s, d.axes.data(), na, d.buttons.data(), nb, d.hats.data(),
                                int32_t(d.hats.size()));
  };
  std::vector<float> buttons, axes;
  // Control s becomes button s, which is why Gamepad_MapButtonCode needs no table for these slots.
  for (int32_t s = 0; s < 16; ++s) buttons.push_back(value(s));
  buttons.push_back(value(GP_SLOT_BACK));
  for (int32_t s : {GP_SLOT_LEFTX, GP_SLOT_LEFTY, GP_SLOT_RIGHTX, GP_SLOT_RIGHTY}) axes.push_back(value(s));
  // The trailing parentheses clear both arrays to false, so that only the buttons and axes marked
  // below are left out.
  std::unique_ptr<bool[]> usedB(new bool[size_t(nb)]()), usedA(new bool[size_t(na)]());
  GamepadMapping_UsedButtons(m, usedB.get(), nb);
  GamepadMapping_UsedAxes(m, usedA.get(), na);
  // Unbound buttons start at index 17, after the 16 controls and "back". A device with 20 buttons,
  // 14 of them bound, ends up with 17 + 6 = 23, so the count depends on the device.
  for (int32_t b = 0; b < nb; ++b)
    if (!usedB[size_t(b)]) buttons.push_back(d.buttons[size_t(b)]);
  for (int32_t a = 0; a < na; ++a)
    if (!usedA[size_t(a)]) axes.push_back(d.axes[size_t(a)]);
  pad->SetValues(buttons.data(), int32_t(buttons.size()), axes.data(), int32_t(axes.size()));
}

void Post(int32_t slot, bool discovered) {
  const int32_t map = DSMap_CreateWithEntries(
      2, "event_type", 0.0, discovered ? "gamepad discovered" : "gamepad lost", "pad_index",
      double(slot), nullptr);
  AsyncEvent_Post(map, kAsyncSystemEvent);
}

}  // namespace

// ---- one slot --------------------------------------------------------------------------------

CGamepad::CGamepad(int32_t buttonCount, int32_t axisCount) { Resize(buttonCount, axisCount, 0); }

// Detaching deletes a mapping that the database does not own.
CGamepad::~CGamepad() { AttachMapping(nullptr); }

void CGamepad::SetConnected(bool connected) {
  // The event is posted on a change only, which lets Gamepad_Update call this with true every
  // time.
  if (connected != connected_) {
    connected_ = connected;
    Post(IndexOf(this), connected);
  }
  if (!connected_) {
    Zero();
    for (Option& o : options_) o.value = 0.0, o.changed = false;
  }
}

// Clears the values but keeps the sizes. The previous values go too, so with a threshold above 0 a
// lost pad does not report its held buttons as released.
void CGamepad::Zero() {
  for (auto* v : {&buttons_, &previousButtons_, &axes_, &previousAxes_}) std::fill(v->begin(), v->end(), 0.0f);
  std::fill(hats_.begin(), hats_.end(), 0);
  std::fill(previousHats_.begin(), previousHats_.end(), 0);
}

void CGamepad::Resize(int32_t buttonCount, int32_t axisCount, int32_t hatCount) {
  const auto fit = [](auto& now, auto& before, int32_t n) {
    // An unchanged size keeps the values. A new size clears current and previous together, since
    // an old index may now mean another control, and it keeps both arrays equally long.
    if (int32_t(now.size()) == n) return;
    now.assign(size_t(std::max(0, n)), 0);
    before.assign(size_t(std::max(0, n)), 0);
  };
  fit(buttons_, previousButtons_, buttonCount);
  fit(axes_, previousAxes_, axisCount);
  fit(hats_, previousHats_, hatCount);
}

void CGamepad::SetValues(const float* buttons, int32_t buttonCount, const float* axes, int32_t axisCount) {
  Resize(buttonCount, axisCount, int32_t(hats_.size()));
  // The current values must move to previous before they are overwritten. Each call is therefore
  // one step for the press and release tests; a second call in the same update would hide a press.
  previousButtons_ = buttons_;
  previousAxes_ = axes_;
  std::copy(buttons, buttons + buttonCount, buttons_.begin());
  std::copy(axes, axes + axisCount, axes_.begin());
}

void CGamepad::SetValuesAndHats(const float* buttons, int32_t buttonCount, const float* axes,
                                int32_t axisCount, const int32_t* hats, int32_t hatCount) {
  // Makes room for the hats first; the resize inside SetValues then finds every size already
  // right.
  Resize(buttonCount, axisCount, hatCount);
  SetValues(buttons, buttonCount, axes, axisCount);
  previousHats_ = hats_;
  std::copy(hats, hats + hatCount, hats_.begin());
}

void CGamepad::GetValues(GamepadValues* out) const {
  out->connected = connected_;
  out->buttons = buttons_;
  out->previousButtons = previousButtons_;
  out->axes = axes_;
  out->previousAxes = previousAxes_;
  out->hats = hats_;
  out->previousHats = previousHats_;
}

void CGamepad::RestoreValues(const GamepadValues& v) {
  buttons_ = v.buttons;
  previousButtons_ = v.previousButtons;
  // Fits the previous values to the current ones, padding with 0, so that both can be read with
  // one index.
  previousButtons_.resize(buttons_.size(), 0.0f);
  axes_ = v.axes;
  previousAxes_ = v.previousAxes;
  previousAxes_.resize(axes_.size(), 0.0f);
  hats_ = v.hats;
  previousHats_ = v.previousHats;
  previousHats_.resize(hats_.size(), 0);
  // Comes last because disconnecting zeroes everything just restored. It also posts an event if
  // the connection state differs from the present one.
  SetConnected(v.connected);
}

void CGamepad::SetDescription(const char* text) {
  description_.assign(text ? text : "");
  // The limit counts bytes, not characters.
  if (description_.size() > kMaxDescriptionBytes) description_.resize(kMaxDescriptionBytes);
}

void CGamepad::SetGuid(const uint8_t guid[16], bool report) {
  guid_ = Gamepad_GuidText(guid);
  GamepadMapping* m = GamepadDB_Find(guid);
  AttachMapping(m);
  if (!m && report) DebugConsole().Output("No gamepad mapping found for GUID %s\n", guid_.c_str());
}

void CGamepad::AttachMapping(GamepadMapping* mapping) {
  // Without this test, attaching the mapping already held could delete it and then keep the dead
  // pointer.
  if (mapping_ == mapping) return;
  if (mapping_ && !mapping_->ownedByDatabase) delete mapping_;
  mapping_ = mapping;
}

// The level of a button, or of half an axis read as a button; -1 means absent. Bit 0x1000 selects
// an axis, 0x2000 its negative half, and the low 12 bits the index. With a dead zone of 0.2 and
// axis 1 at -0.8, code 0x3001 gives 0.8 and 0x1001 gives 0. The level is not rescaled past the
// dead zone, unlike in GetAxisValue.
float CGamepad::ButtonLevel(int32_t code, bool previous) const {
  if (code < 0) return -1.0f;
  if (!(code & 0x1000)) {
    const auto& b = previous ? previousButtons_ : buttons_;
    return size_t(code) < b.size() ? b[size_t(code)] : -1.0f;
  }
  const size_t index = size_t(code & 0x0FFF);
  const auto& a = previous ? previousAxes_ : axes_;
  if (index >= a.size()) return -1.0f;
  const float v = a[index], dz = axisDeadZone;
  if (code & 0x2000) return v < -dz ? -v : 0.0f;
  return v > dz ? v : 0.0f;
}

bool CGamepad::ButtonCheck(int32_t code) const {
  const float v = ButtonLevel(code, false);
  // The first test keeps an absent button, level -1, unpressed whatever the threshold is.
  return v >= 0.0f && v >= buttonThreshold;
}

bool CGamepad::ButtonPressed(int32_t code) const {
  const float v = ButtonLevel(code, false);
  // With a threshold of 0.5, going from 0.3 to 0.6 is a press; going on to 0.7 is not, as the
  // previous level already reached the threshold.
  return v >= 0.0f && v >= buttonThreshold && ButtonLevel(code, true) < buttonThreshold;
}

bool CGamepad::ButtonReleased(int32_t code) const {
  const float v = ButtonLevel(code, false);
  return v >= 0.0f && v < buttonThreshold && ButtonLevel(code, true) >= buttonThreshold;
}

// An absent button reads as 0, the same as one at rest.
float CGamepad::GetButtonValue(int32_t code) const { return std::max(0.0f, ButtonLevel(code, false)); }

float CGamepad::GetAxisValue(int32_t code) const {
  if (code < 0) return 0.0f;
  // Here 0x1000 means the reverse of what it does in ButtonLevel: a button read as an axis, so
  // 0x1003 gives button 3. The mask removes the bit, or ButtonLevel would take it for an axis.
  if (code & 0x1000) return GetButtonValue(code & 0x0FFF);
  const float sign = (code & 0x8000) ? -1.0f : 1.0f;
  const size_t index = size_t(code & 0x7FFF);
  if (index >= axes_.size()) return 0.0f;
  float v = axes_[index];
  const float d = axisDeadZone;
  // Rescales what lies beyond the dead zone so the value grows from 0 instead of jumping: with
  // 0.2, an axis at -0.6 gives (0.6 - 0.2) / 0.8 = 0.5, then -0.5. A dead zone of 1 or more takes
  // its own branch, which avoids dividing by zero.
  if (d > 0.0f) {
    const float magnitude = std::fabs(v);
    if (magnitude < d) v = 0.0f;
    else if (d >= 1.0f) v = v < 0.0f ? -1.0f : 1.0f;
    else v = std::copysign((magnitude - d) / (1.0f - d), v);
  }
  return v * sign;
}

int32_t CGamepad::GetHatValue(int32_t index) const {
  return index >= 0 && size_t(index) < hats_.size() ? hats_[size_t(index)] : 0;
}

void CGamepad::SetVibration(float left, float right) {
  // Only stores the strengths; the next update that fills the slot sends them.
  vibrationLeft_ = std::clamp(left, 0.0f, 1.0f);
  vibrationRight_ = std::clamp(right, 0.0f, 1.0f);
}

bool CGamepad::SetOption(const char* name, double value) {
  for (Option& o : options_)
    if (strcasecmp(o.name.c_str(), name) == 0) return o.value = value, o.changed = true, true;
  return false;
}

bool CGamepad::GetOption(const char* name, double* value) const {
  for (const Option& o : options_)
    if (strcasecmp(o.name.c_str(), name) == 0) return *value = o.value, true;
  return false;
}

// ---- the table -------------------------------------------------------------------------------

void Gamepad_SetBackend(plat::JoystickBackend* backend) { g_backend = backend; }
plat::JoystickBackend* Gamepad_Backend() { return g_backend; }
void Gamepad_SetWindowActiveQuery(bool (*active)()) { g_windowActive = active; }

void Gamepad_Init(bool directInput) {
  // Deletes any earlier slots, so this can be called again; pointers taken from Gamepad_Get before
  // then are no longer valid.
  Gamepad_Shutdown();
  const int32_t count = kGamepadXInputSlots + (directInput ? kGamepadDirectInputSlots : 0);
  DebugConsole().Output("Attempting to set gamepadcount to %d\n", count);
  // These sizes hold until the first values arrive, when Resize fits them to the layout or the
  // device.
  for (int32_t i = 0; i < count; ++i)
    g_table.push_back(i < kGamepadXInputSlots ? new CGamepad(16, 4) : new CGamepad(128, 40));
}

void Gamepad_Update() {
  if (!g_backend || g_table.empty()) return;
  g_backend->Poll();
  // Must come before the last loop, which dereferences DeviceById without a null test.
  for (CGamepad* pad : g_table)
    if (pad->deviceId >= 0 && !DeviceById(pad->deviceId)) Release(pad);
  for (const plat::JoystickDevice& d : g_backend->Devices()) {
    bool bound = false;
    for (CGamepad* pad : g_table) bound |= pad->deviceId == d.instanceId;
    if (bound) continue;
    const int32_t slot = FreeSlotFor(d);
    // A device that finds no free slot stays unbound and is tried again on the next update.
    if (slot >= 0) Bind(slot, d);
  }
  const bool active = !g_windowActive || g_windowActive();
  for (size_t i = 0; i < g_table.size(); ++i) {
    CGamepad* pad = g_table[i];
    if (pad->deviceId < 0) continue;
    const plat::JoystickDevice& d = *DeviceById(pad->deviceId);
    const bool standard = i < size_t(kGamepadXInputSlots);
    // A newly bound slot is not connected yet, so it is filled once even in an inactive window.
    // Skipping also holds back rumble and LED changes; they still differ from what was sent, so
    // they go out when the window is active again.
    if (standard && !active && pad->Connected()) continue;  // keeps its last values
    if (!pad->Mapping()) {
      pad->SetValuesAndHats(d.buttons.data(), int32_t(d.buttons.size()), d.axes.data(),
                            int32_t(d.axes.size()), d.hats.data(), int32_t(d.hats.size()));
    } else if (standard) {
      FillStandard(pad, d);
    } else {
      FillMapped(pad, d);
    }
    // Set after the values, so the slot already holds real input when its "discovered" event is
    // posted.
    pad->SetConnected(true);
    if (pad->VibrationLeft() != pad->sentLeft || pad->VibrationRight() != pad->sentRight) {
      g_backend->SetRumble(pad->deviceId, pad->VibrationLeft(), pad->VibrationRight());
      pad->sentLeft = pad->VibrationLeft();
      pad->sentRight = pad->VibrationRight();
    }
    if (pad->Colour() != pad->sentColour) {
      const uint32_t c = pad->Colour();
      // The lowest byte goes first: a colour of 0x0000FF is sent as 255, 0, 0.
      g_backend->SetLed(pad->deviceId, uint8_t(c & 0xFF), uint8_t((c >> 8) & 0xFF), uint8_t((c >> 16) & 0xFF));
      pad->sentColour = c;
    }
  }
}

void Gamepad_AnnounceAll() {
  // Repeats the event for slots already connected, for which SetConnected would stay silent; no
  // state changes.
  for (size_t i = 0; i < g_table.size(); ++i)
    if (g_table[i]->Connected()) Post(int32_t(i), true);
}

void Gamepad_Shutdown() {
  // An empty table returns before the console line, so the first Gamepad_Init does not log a count
  // of 0.
  if (g_table.empty()) return;
  // Deleting a connected slot posts no "lost" event, since the destructor does not go through
  // SetConnected.
  for (CGamepad* pad : g_table) delete pad;
  g_table.clear();
  DebugConsole().Output("Attempting to set gamepadcount to %d\n", 0);
}

int32_t Gamepad_Count() { return int32_t(g_table.size()); }

CGamepad* Gamepad_Get(int32_t slot) {
  return slot >= 0 && size_t(slot) < g_table.size() ? g_table[size_t(slot)] : nullptr;
}

// Turns a button code into an index for this slot. Codes below 0x8000 are raw and pass through,
// axis bits included. Code 0x8003 gives 14 on a standard slot but 2 on the others, whose buttons
// follow the order of the codes. An unknown code gives 0 on a standard slot.
int32_t Gamepad_MapButtonCode(int32_t slot, int32_t code) {
  if (code < 0x8000) return code;
  const int32_t k = code - 0x8001;
  if (slot < kGamepadXInputSlots) return k >= 0 && k < 16 ? kXInputButtons[k] : 0;
  // Codes outside the table read as absent on the other slots.
  return k >= 0 && k < 16 ? k : -1;
}

int32_t Gamepad_MapAxisCode(int32_t slot, int32_t code) {
  if (code < 0x8000) return code;
  const int32_t k = code - 0x8011;
  if (slot < kGamepadXInputSlots) return k >= 0 && k < 4 ? kXInputAxes[k] : 0;
  // GetAxisValue reads -1 as 0. Code 0x8014 gives plain axis 3 here, but 0x8003, axis 3 negated,
  // on a standard slot.
  return k >= 0 && k < 4 ? k : -1;
}
