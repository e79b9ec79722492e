// The gamepad builtins, over the gamepad table and the mapping database. A device index outside
// the table leaves each builtin's default result. The builtins that read or drive a device first
// print, once, that gamepad support is off when no joystick layer started.
#include "runtime/input/gamepad/gamepad_builtins.h"

#include <string>

#include "platform/input/input.h"
#include "runtime/code/arguments.h"
#include "runtime/code/builtins.h"
#include "runtime/core/console.h"
#include "runtime/core/error_report.h"
#include "runtime/input/gamepad/gamepad.h"
#include "runtime/input/gamepad/gamepad_mapping.h"

namespace {

// Scripts reach these functions by the names in `kGamepad`: each takes its arguments from `args`,
// works on one slot of the pad table or on the mapping database, and writes its answer into
// `result`. Nothing here polls a device; values read are those stored by the last Gamepad_Update,
// and what is set stays in the slot for a later update. Registration must come first, since it
// also fills the database that the mapping functions extend and list. The macro gives them the one
// signature the table accepts and leaves both instances unnamed.
#define BUILTIN(name) void name(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
#define UNUSED_ARGS (void)argc, (void)args

// Shared by all the builtins that warn, so the line appears once however many of them are called;
// registration resets it.
bool g_warned = false;

// The old value is released before the new one is built over it, so a builtin can set its result
// twice, as the button reads do with a default and then the real value.
void ResultReal(RValue& r, double v) {
  RValue::FreeIfOwning(r);
  r.ConstructFromDouble(v);
}
void ResultBool(RValue& r, bool v) {
  RValue::FreeIfOwning(r);
  r.ConstructFromBool(v);
}
void ResultText(RValue& r, const char* text) { RValue::SetString(r, text); }

// The missing-support line, printed once, before the builtins that need a device layer.
void WarnIfUnsupported() {
  if (Gamepad_Backend() || g_warned) return;
  g_warned = true;
  DebugConsole().Output("!!!!! %s not found. Gamepad support disabled\n", "joystick support");
}

// Argument 0 as a slot. A disconnected slot inside the table still gives a pad, so thresholds and
// the like can be set before a device arrives; only an index outside the table gives null.
CGamepad* Pad(RValue* args) { return Gamepad_Get(TdGI32(args, 0)); }

BUILTIN(F_IsSupported) { UNUSED_ARGS; ResultBool(result, Gamepad_Backend() != nullptr); }
// This is the table's size, counting empty slots too: 12 normally, 4 without the DirectInput
// slots.
BUILTIN(F_GetDeviceCount) { UNUSED_ARGS; ResultReal(result, Gamepad_Count()); }
BUILTIN(F_IsConnected) {
  UNUSED_ARGS;
  CGamepad* p = Pad(args);
  ResultReal(result, p && p->Connected() ? 1 : 0);
}
BUILTIN(F_GetDescription) {
  UNUSED_ARGS;
  CGamepad* p = Pad(args);
  ResultText(result, p ? p->Description().c_str() : "");
}
BUILTIN(F_GetButtonThreshold) {
  UNUSED_ARGS;
  CGamepad* p = Pad(args);
  ResultReal(result, p ? p->buttonThreshold : 0.0);
}
BUILTIN(F_SetButtonThreshold) {
  UNUSED_ARGS;
  CGamepad* p = Pad(args);
  const float v = TdGF(args, 1);
  if (!p) return;
  // Written as a negated range test so that NaN, which fails both comparisons, is refused too. A
  // value such as 1.5 is reported and the old threshold stays.
  if (!(v >= 0.0f && v <= 1.0f)) {
    Error_Report("Button threshold is outside the accepted range");
    return;
  }
  p->buttonThreshold = v;
}
BUILTIN(F_GetAxisDeadzone) {
  UNUSED_ARGS;
  CGamepad* p = Pad(args);
  ResultReal(result, p ? p->axisDeadZone : 0.0);
}
BUILTIN(F_SetAxisDeadzone) {
  UNUSED_ARGS;
  CGamepad* p = Pad(args);
  const float v = TdGF(args, 1);
  if (!p) return;
  // The same negated test as for the button threshold: NaN and values outside 0..1 leave the dead
  // zone as it was.
  if (!(v >= 0.0f && v <= 1.0f)) {
    Error_Report("Axis dead zone is outside the accepted range");
    return;
  }
  p->axisDeadZone = v;
}
BUILTIN(F_ButtonCount) {
  UNUSED_ARGS;
  CGamepad* p = Pad(args);
  ResultReal(result, p ? p->ButtonCount() : 0);
}

// The button builtins: (device, code) through the slot's button code table.
template <class Read>
void ButtonRead(RValue& result, RValue* args, Read read) {
  WarnIfUnsupported();
  const int32_t device = TdGI32(args, 0);
  const int32_t code = TdGI32(args, 1);
  // The code is resolved for this particular slot, since the same standard code can land on
  // different raw controls in two slots; codes below 0x8000 pass as raw indices. With no such slot
  // `read` is never called, which is why callers set their default result beforehand.
  if (CGamepad* p = Gamepad_Get(device)) read(p, Gamepad_MapButtonCode(device, code));
  (void)result;
}
BUILTIN(F_ButtonCheck) {
  UNUSED_ARGS;
  ResultBool(result, false);
  ButtonRead(result, args, [&](CGamepad* p, int32_t c) { ResultBool(result, p->ButtonCheck(c)); });
}
BUILTIN(F_ButtonCheckPressed) {
  UNUSED_ARGS;
  ResultBool(result, false);
  ButtonRead(result, args, [&](CGamepad* p, int32_t c) { ResultBool(result, p->ButtonPressed(c)); });
}
BUILTIN(F_ButtonCheckReleased) {
  UNUSED_ARGS;
  ResultBool(result, false);
  ButtonRead(result, args, [&](CGamepad* p, int32_t c) { ResultBool(result, p->ButtonReleased(c)); });
}
BUILTIN(F_ButtonValue) {
  UNUSED_ARGS;
  ResultReal(result, 0);
  ButtonRead(result, args, [&](CGamepad* p, int32_t c) { ResultReal(result, p->GetButtonValue(c)); });
}
BUILTIN(F_AxisCount) {
  UNUSED_ARGS;
  CGamepad* p = Pad(args);
  ResultReal(result, p ? p->AxisCount() : 0);
}
BUILTIN(F_AxisValue) {
  UNUSED_ARGS;
  ResultReal(result, 0);
  WarnIfUnsupported();
  const int32_t device = TdGI32(args, 0);
  const int32_t code = TdGI32(args, 1);
  // The resolved code may carry flag bits, for instance 0x8000 for a negated axis, so it is meant
  // for GetAxisValue and is not a plain array index.
  if (CGamepad* p = Gamepad_Get(device)) ResultReal(result, p->GetAxisValue(Gamepad_MapAxisCode(device, code)));
}
BUILTIN(F_HatValue) {
  UNUSED_ARGS;
  ResultReal(result, 0);
  WarnIfUnsupported();
  const int32_t hat = TdGI32(args, 1);
  // Hats have no standard codes, so the index goes to the slot as given.
  if (CGamepad* p = Pad(args)) ResultReal(result, p->GetHatValue(hat));
}
BUILTIN(F_HatCount) {
  UNUSED_ARGS;
  CGamepad* p = Pad(args);
  ResultReal(result, p ? p->HatCount() : 0);
}
BUILTIN(F_RemoveMapping) {
  UNUSED_ARGS;
  // Detaching deletes a record the slot owns, such as one from F_TestMapping, but leaves a
  // database record in the database.
  if (CGamepad* p = Pad(args)) p->AttachMapping(nullptr);
}
BUILTIN(F_TestMapping) {
  UNUSED_ARGS;
  CGamepad* p = Pad(args);
  const char* text = TdGS(args, 1);
  // Tested before parsing: the parser returns a newly allocated record, and without a slot to take
  // it nothing would delete it.
  if (!p) return;
  // The slot owns the new record; text that does not parse leaves it without one.
  p->AttachMapping(GamepadMapping_Parse(text));
}
BUILTIN(F_GetMapping) {
  UNUSED_ARGS;
  CGamepad* p = Pad(args);
  if (!p) return ResultText(result, "device index out of range");
  if (!p->Mapping()) return ResultText(result, "no mapping");
  ResultText(result, GamepadMapping_ToText(p->Mapping()).c_str());
}
BUILTIN(F_GetGuid) {
  UNUSED_ARGS;
  CGamepad* p = Pad(args);
  if (!p) return ResultText(result, "device index out of range");
  ResultText(result, p->Guid().empty() ? "none" : p->Guid().c_str());
}
BUILTIN(F_SetVibration) {
  UNUSED_ARGS;
  WarnIfUnsupported();
  const float left = TdGF(args, 1), right = TdGF(args, 2);
  // No range check is needed here because SetVibration clamps each motor to 0..1.
  if (CGamepad* p = Pad(args)) p->SetVibration(left, right);
}
BUILTIN(F_AddMappingFromString) {
  UNUSED_ARGS;
  const char* text = TdGS(args, 0);
  // The database takes ownership. The record goes to the front and look-ups stop at the first
  // match, so it overrides an earlier one for the same GUID and platform; this call itself
  // attaches it to no slot.
  if (GamepadMapping* m = GamepadMapping_Parse(text)) GamepadDB_AddFront(m);
  else DebugConsole().Output("Unable to parse mapping string - %s\n", text);
}
BUILTIN(F_AddMappingFromFile) {
  UNUSED_ARGS;
  // Returns how many mappings were added: a file with two good lines, a # line and a line without
  // commas gives 2, and a missing file gives 0.
  ResultReal(result, GamepadDB_AddFromFile(TdGS(args, 0)));
}
BUILTIN(F_GetHardwareMappings) {
  UNUSED_ARGS;
  std::string all;
  // One mapping per line, most recently added first, including those for other platforms.
  for (const GamepadMapping* m = GamepadDB_First(); m; m = m->next) all += GamepadMapping_ToText(m) + "\n";
  ResultText(result, all.c_str());
}
BUILTIN(F_SetColour) {
  UNUSED_ARGS;
  WarnIfUnsupported();
  // SetColour keeps the low 24 bits and adds a marker bit: 0xFF8000 is stored as 0x1FF8000, and
  // black as 0x1000000, which stays distinct from the 0 of a colour never set.
  if (CGamepad* p = Gamepad_Get(TdGI32(args, 0))) p->SetColour(uint32_t(TdGI32(args, 1)));
}
BUILTIN(F_SetOption) {
  UNUSED_ARGS;
  WarnIfUnsupported();
  const int32_t device = TdGI32(args, 0);
  const char* name = TdGS(args, 1);
  const double value = TdGR(args, 2);
  CGamepad* p = Gamepad_Get(device);
  // A missing slot and a refused option end the same way, with the console line and a false
  // result.
  const bool done = p && p->SetOption(name, value);
  if (!done) DebugConsole().Output("Failed to set option '%s' for gamepad %d.\n", name, device);
  ResultBool(result, done);
}
BUILTIN(F_GetOption) {
  UNUSED_ARGS;
  WarnIfUnsupported();
  const int32_t device = TdGI32(args, 0);
  const char* name = TdGS(args, 1);
  CGamepad* p = Gamepad_Get(device);
  double value = 0;
  // `value` is used only when the look-up succeeds; failure falls through to undefined, so a
  // script can tell it from an option whose value is 0.
  if (p && p->GetOption(name, &value)) return ResultReal(result, value);
  DebugConsole().Output("Could not get option '%s' for gamepad %d.\n", name, device);
  RValue::FreeIfOwning(result);
  result.ConstructUndefined();
}

// Each entry holds the script name, the function and its argument count, which must cover the
// highest index the function reads: F_SetVibration reads args 0 to 2, hence 3. Both spellings of
// colour share one function.
const BuiltinFunctionEntry kGamepad[] = {
    {"gamepad_is_supported", F_IsSupported, 0},
    {"gamepad_get_device_count", F_GetDeviceCount, 0},
    {"gamepad_is_connected", F_IsConnected, 1},
    {"gamepad_get_description", F_GetDescription, 1},
    {"gamepad_get_button_threshold", F_GetButtonThreshold, 1},
    {"gamepad_set_button_threshold", F_SetButtonThreshold, 2},
    {"gamepad_get_axis_deadzone", F_GetAxisDeadzone, 1},
    {"gamepad_set_axis_deadzone", F_SetAxisDeadzone, 2},
    {"gamepad_button_count", F_ButtonCount, 1},
    {"gamepad_button_check", F_ButtonCheck, 2},
    {"gamepad_button_check_pressed", F_ButtonCheckPressed, 2},
    {"gamepad_button_check_released", F_ButtonCheckReleased, 2},
    {"gamepad_button_value", F_ButtonValue, 2},
    {"gamepad_axis_count", F_AxisCount, 1},
    {"gamepad_axis_value", F_AxisValue, 2},
    {"gamepad_hat_value", F_HatValue, 2},
    {"gamepad_hat_count", F_HatCount, 1},
    {"gamepad_remove_mapping", F_RemoveMapping, 1},
    {"gamepad_test_mapping", F_TestMapping, 2},
    {"gamepad_get_mapping", F_GetMapping, 1},
    {"gamepad_get_guid", F_GetGuid, 1},
    {"gamepad_set_vibration", F_SetVibration, 3},
    {"gamepad_add_hardware_mapping_from_string", F_AddMappingFromString, 1},
    {"gamepad_add_hardware_mapping_from_file", F_AddMappingFromFile, 1},
    {"gamepad_get_hardware_mappings", F_GetHardwareMappings, 0},
    {"gamepad_set_color", F_SetColour, 2},
    {"gamepad_set_colour", F_SetColour, 2},
    {"gamepad_set_option", F_SetOption, 3},
    {"gamepad_get_option", F_GetOption, 2},
};

#undef BUILTIN
#undef UNUSED_ARGS

}  // namespace

void Gamepad_RegisterBuiltins() {
  BuiltinFunction_RegisterTable(kGamepad);
  // The database: the stored mappings, gamecontrollerdb.txt, SDL_GAMECONTROLLERCONFIG.
  GamepadDB_Clear();
  // Every source adds to the front, so for the same GUID and platform the environment variable
  // beats the file, and the file beats the stored mappings. The list is emptied first because
  // loading does not look for duplicates, and registering again would otherwise add every record a
  // second time.
  GamepadDB_LoadAtStartup();
  // Lets the missing-support line print once more after each registration.
  g_warned = false;
}
