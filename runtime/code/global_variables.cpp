// The global builtin variables (arguments, constants, room, legacy backgrounds and views,
// score/lives/health, input, clock, event context, error state, engine handles), their
// registration, and the registration of every builtin variable.
#include <cmath>
#include <cstring>
#include <ctime>
#include <limits>

#include "runtime/code/error.h"
#include "runtime/code/game_state.h"
#include "runtime/code/variable_conventions.h"
#include "runtime/core/array.h"
#include "runtime/core/builtin_variables.h"
#include "runtime/core/convert.h"
#include "runtime/core/memory.h"
#include "runtime/core/timing.h"
#include "runtime/core/variable_ids.h"
#include "runtime/data/game_data_services.h"
#include "runtime/debug/console.h"
#include "runtime/drawing/drawing_services.h"
#include "runtime/files/path_utils.h"
#include "runtime/input/input_services.h"
#include "runtime/net/rollback_services.h"
#include "runtime/objects/instance_lists.h"
#include "runtime/rooms/room_services.h"
#include "runtime/shell/shell_services.h"

using namespace bv;

// Each builtin variable here is a getter and, where it can be written, a setter with one shared
// signature, registered by name in one table at start-up. A getter fills its out value and a
// setter converts the script's value, and a false return follows a reported error. Much of the
// data belongs to other areas: the running room is reached through g_RunRoom, and input, drawing,
// shell and room code through tables of function pointers that are tested for null before each
// call. The rest is plain global state kept here, which GameState_SetDefaults and GameState_Free
// reset and release. BuiltinVariable_RegisterAll is the entry point and runs the instance
// variables' registration before the global one.
int32_t g_Score = 0;
// The start value matters to SV_Lives: a count that was not above 0 raises no event, so going from
// -1 to 0 stays silent.
int32_t g_Lives = -1;
double g_Health = 100;
// g_ShowScoreSet has no variable of its own; it becomes 1 on any script write to show_score, and
// GameState_SetDefaults does not clear it.
uint8_t g_ShowScore = 1, g_ShowLives = 0, g_ShowHealth = 0, g_ShowScoreSet = 0;
// Each caption slot owns one reference to its record, or is null. StoreRecord replaces it and
// GameState_Free gives it up.
SharedString* g_CaptionScore = nullptr;
SharedString* g_CaptionLives = nullptr;
SharedString* g_CaptionHealth = nullptr;
int32_t g_CursorSprite = -1;
int32_t g_TransitionKind = 0;
uint8_t g_ErrorOccurred = 0;
SharedString* g_ErrorLast = nullptr;
// GameState_SetDefaults leaves this alone, so a value set by a script outlives a reset to the
// defaults.
int32_t g_FontTexturePageSize = 1024;
// Owned here: allocated with MM_ALLOC and released with MM_FREE. Null means the folder has not
// been made, which differs from an empty folder text.
char* g_WorkingDirectory = nullptr;
// The arguments of the running script. Both parts are tested before use, because args may be null
// and only the first count entries exist.
ArgumentContext g_ArgumentContext = {nullptr, 0};

namespace {
// Optional registration callbacks of other areas, filled in through BuiltinVariable_AreaHooks and
// run near the end of BuiltinVariable_RegisterGlobals.
BuiltinVariableAreaHooks g_areaHooks;

const char kArgumentMessage[] = "illegal access of argument, argument is not provided to script";

// Stores a string's record (one more reference), or a new record of any other kind's text form.
void StoreRecord(SharedString*& slot, const RValue* value) {
  // The new reference is held in s until the old one is released. Storing a slot's own record back
  // into it therefore cannot drop the count to zero in between.
  SharedString* s;
  if (value->Kind() == VALUE_STRING) {
    s = value->pString;
    if (s) s->AddRef();
  } else {
    // A number or any other kind is stored as text, so reading the variable back gives a string
    // and not the kind that was assigned.
    TextBuilder tb{};
    tb.AppendValue(value);
    s = SharedString::Create(tb.Text());
    tb.Free();
  }
  if (slot) SharedString::Release(slot);
  slot = s;
}
bool RecordValue(RValue* out, const SharedString* s) {
  RValue::SetStringRecord(*out, s);
  return true;
}

// A folder text that always ends with a separator (a backslash is appended to a copy).
bool DirectoryString(RValue* out, const char* text) {
  // Null is treated as an empty text, which lets callers pass an unset folder directly.
  if (!text) text = "";
  size_t n = strlen(text);
  if (n > 0 && (text[n - 1] == '/' || text[n - 1] == '\\')) return Text(out, text);
  // Two extra bytes hold the separator and the terminator. For "save", n is 4, six bytes are
  // allocated, the backslash goes to index 4 and the zero to index 5.
  char* copy = static_cast<char*>(MM_ALLOC(n + 2, false));
  memcpy(copy, text, n);
  copy[n] = '\\';
  copy[n + 1] = 0;
  Text(out, copy);
  MM_FREE(copy);
  return true;
}

// ---- arguments ----
bool GV_ArgumentRelative(CInstance*, int32_t, RValue* out) { return Real(out, Event_Context().relative ? 1 : 0); }
bool GV_ArgumentCount(CInstance*, int32_t, RValue* out) { return Real(out, g_ArgumentContext.count); }

// The getter behind argument0 to argument15, with N fixed at compile time because the callback
// receives no argument number. Its index parameter selects an element when the argument holds an
// array.
template <int N>
bool GV_ArgumentN(CInstance*, int32_t arrayIndex, RValue* out) {
  // Out is set first, so a missing argument reads as undefined without an error. With two
  // arguments given, argument2 takes the early return because 2 <= 2. The argument[n] form reports
  // an error instead.
  Undefined(out);
  if (g_ArgumentContext.count <= N || !g_ArgumentContext.args) return true;
  return Variable_ReadIndexed(out, &g_ArgumentContext.args[N], nullptr, arrayIndex, false, false);
}
// Only arguments the script was given are written; the argument array has no room past them.
template <int N>
bool SV_ArgumentN(CInstance*, int32_t arrayIndex, RValue* value) {
  // Unlike the matching read, a write to a missing argument is an error, since there is no entry
  // to write to.
  if (N >= g_ArgumentContext.count || !g_ArgumentContext.args) {
    Error_Report(kArgumentMessage);
    return false;
  }
  Variable_WriteIndexed(&g_ArgumentContext.args[N], value, nullptr, arrayIndex);
  return true;
}
// Here the array index is the argument number itself, so argument[n] yields the whole value and
// cannot reach an element inside it. A negative n is rejected along with one at or past the count.
bool GV_Argument(CInstance*, int32_t n, RValue* out) {
  if (n < 0 || n >= g_ArgumentContext.count || !g_ArgumentContext.args) {
    Error_Report(kArgumentMessage);
    return false;
  }
  RValue::Assign(*out, g_ArgumentContext.args[n]);
  return true;
}
bool SV_Argument(CInstance*, int32_t arrayIndex, RValue* value) {
  // An index outside 0 to 15 falls back to argument 0 and is not rejected, so -1 and 16 both write
  // the first argument. An index inside that range still has to be below the count: 5 with three
  // arguments reports the error.
  int32_t n = arrayIndex >= 0 && arrayIndex <= 15 ? arrayIndex : 0;
  if (n >= g_ArgumentContext.count || !g_ArgumentContext.args) {
    Error_Report(kArgumentMessage);
    return false;
  }
  RValue::Assign(g_ArgumentContext.args[n], *value);
  return true;
}

// ---- constants ----
bool GV_DebugMode(CInstance*, int32_t, RValue* out) {
  // The flag is inverted: debug_mode reads 1 when bit 0 of the word is clear and 0 when it is set.
  return Real(out, (GameData_Services().generalInfoWord0 & 1) == 0 ? 1 : 0);
}
bool GV_PointerInvalid(CInstance*, int32_t, RValue* out) {
  // The fields are overwritten directly below, so anything the old value owned has to be released
  // first or it would leak.
  RValue::FreeIfOwning(*out);
  out->v64 = -1;
  out->flags = 0;
  out->kind = VALUE_PTR;
  return true;
}
bool GV_PointerNull(CInstance*, int32_t, RValue* out) {
  RValue::FreeIfOwning(*out);
  out->v64 = 0;
  out->flags = 0;
  out->kind = VALUE_PTR;
  return true;
}
bool GV_Undefined(CInstance*, int32_t, RValue* out) { return Undefined(out); }
bool GV_NaN(CInstance*, int32_t, RValue* out) { return Real(out, std::numeric_limits<double>::quiet_NaN()); }
bool GV_Infinity(CInstance*, int32_t, RValue* out) { return Real(out, std::numeric_limits<double>::infinity()); }

// ---- room ----
bool GV_Room(CInstance*, int32_t, RValue* out) { return Ref(out, g_CurrentRoomIndex, REFTYPE_ROOM); }
// Only asks the room service for the change; g_CurrentRoomIndex is not written here. The current
// transition kind goes along with the request, and without the service the assignment has no
// effect.
bool SV_Room(CInstance*, int32_t, RValue* value) {
  int32_t index = TdGI32(value, 0);
  if (auto f = Room_Services().gotoRoom) f(index, g_TransitionKind);
  return true;
}
bool GV_RoomFirst(CInstance*, int32_t, RValue* out) {
  // Without the service the result is still a room reference, with index -1, so scripts see the
  // same kind of value either way.
  auto f = Room_Services().roomFirst;
  return Ref(out, f ? f() : -1, REFTYPE_ROOM);
}
bool GV_RoomLast(CInstance*, int32_t, RValue* out) {
  auto f = Room_Services().roomLast;
  return Ref(out, f ? f() : -1, REFTYPE_ROOM);
}

// Generates the getter and setter of a numeric room field. With no running room the getter gives
// -1 and the setter drops the value while still reporting success.
#define ROOM_INT_VAR(Name, field)                                                    \
  bool GV_##Name(CInstance*, int32_t, RValue* out) {                                 \
    return Real(out, g_RunRoom ? double(g_RunRoom->field) : -1.0);                   \
  }                                                                                  \
  bool SV_##Name(CInstance*, int32_t, RValue* value) {                               \
    if (g_RunRoom) g_RunRoom->field = Int(value);                                    \
    return true;                                                                     \
  }
// The same pair for a yes/no field. The read is normalised to 1 or 0, so -1 can only mean that no
// room is running.
#define ROOM_FLAG_VAR(Name, field)                                                   \
  bool GV_##Name(CInstance*, int32_t, RValue* out) {                                 \
    return Real(out, g_RunRoom ? (g_RunRoom->field ? 1.0 : 0.0) : -1.0);             \
  }                                                                                  \
  bool SV_##Name(CInstance*, int32_t, RValue* value) {                               \
    if (g_RunRoom) g_RunRoom->field = Flag(value);                                   \
    return true;                                                                     \
  }
ROOM_INT_VAR(RoomWidth, width)
ROOM_INT_VAR(RoomHeight, height)
ROOM_FLAG_VAR(RoomPersistent, persistent)
ROOM_FLAG_VAR(ViewEnabled, viewsEnabled)
ROOM_INT_VAR(BackgroundColour, colour)
ROOM_FLAG_VAR(BackgroundShowColour, showColour)

bool GV_RoomCaption(CInstance*, int32_t, RValue* out) {
  return Text(out, g_RunRoom && g_RunRoom->caption ? g_RunRoom->caption : "");
}
// The room owns its caption as a separate allocation. Any value that is not a string clears the
// caption, which then reads as an empty text.
bool SV_RoomCaption(CInstance*, int32_t, RValue* value) {
  if (!g_RunRoom) return true;
  char* caption = nullptr;
  if (value->Kind() == VALUE_STRING) {
    const char* text = RValue::GetString(*value);
    size_t n = strlen(text);
    // The length plus one covers the terminator, which the memcpy below copies together with the
    // text.
    caption = static_cast<char*>(MM_ALLOC(n + 1, false));
    memcpy(caption, text, n + 1);
  }
  // The old caption is freed only after the new copy is complete, so the source text is still
  // intact while it is read even if it is the old caption.
  MM_FREE(g_RunRoom->caption);
  g_RunRoom->caption = caption;
  return true;
}

bool GV_RoomSpeed(CInstance*, int32_t, RValue* out) {
  // The shell's rate wins whenever that service is installed. The room's own speed is the
  // fallback, and -1 is given when there is neither.
  if (auto f = Shell_Services().getFPS) return Real(out, f());
  return Real(out, g_RunRoom ? double(g_RunRoom->speed) : -1.0);
}
bool SV_RoomSpeed(CInstance*, int32_t, RValue* value) {
  // The check comes before either target is touched, so a rejected value leaves the speed as it
  // was.
  if (Int(value) <= 0) {
    Error_Report("Trying to set the room speed to a value <= 0.");
    return false;
  }
  // In frame timer mode the rate goes to the shell and the room's speed field is left alone;
  // otherwise only the running room's field changes.
  if (GameData_Services().frameTimerMode) {
    if (auto f = Shell_Services().setFPS) f(Num(value));
  } else if (g_RunRoom) {
    g_RunRoom->speed = Trunc(value);
  }
  return true;
}

bool GV_TransitionKind(CInstance*, int32_t, RValue* out) { return Real(out, g_TransitionKind); }
bool SV_TransitionKind(CInstance*, int32_t, RValue* value) {
  g_TransitionKind = Int(value);
  DebugConsole().Output(
      "BUG: Room transitions don't function well - setting to 0 - look at Variable_BuiltIn "
      "SV_TransitionKind() .\n");
  g_TransitionKind = 0;
  return true;
}
bool GV_TransitionSteps(CInstance*, int32_t, RValue* out) { return Real(out, 0); }
// Accepts the write and discards it, so old scripts that assign transition_steps keep running; the
// getter gives 0 in any case.
bool SV_TransitionSteps(CInstance*, int32_t, RValue*) { return true; }

bool GV_InstanceCount(CInstance*, int32_t, RValue* out) {
  return Real(out, g_RunRoom ? double(g_RunRoom->activeCount) : -1.0);
}
// Position n in the active list, not an id. Creating or removing instances can shift which
// instance a given n refers to.
bool GV_InstanceId(CInstance*, int32_t n, RValue* out) {
  if (!g_RunRoom || n < 0 || n >= g_RunRoom->activeCount) return Real(out, -4);
  CInstance* in = g_RunRoom->activeHead;
  // The list has to be followed from its head, so n = 2 takes two links. A script loop over all
  // positions thus costs quadratic time. The test on in ends the walk early if the list is shorter
  // than activeCount.
  for (int32_t i = 0; i < n && in; ++i) in = in->nextActive;
  return Real(out, in ? double(in->id) : -4.0);
}
bool GV_ViewCurrent(CInstance*, int32_t, RValue* out) {
  auto f = Drawing_Services().viewCurrent;
  // Two fallbacks: -1 when no room is running, and 0 when there is a room but no drawing service.
  return Real(out, g_RunRoom ? (f ? f() : 0) : -1);
}

// ---- legacy background slots and views (slot index rule; -1 and nothing written without a room) ----
void MarkViewsChanged() {
  // Tells the drawing side that view data changed; does nothing when that service is absent.
  if (auto f = Drawing_Services().markViewsChanged) f();
}
// Generates an indexed getter and setter for one field of a slot array in the room. Both pass the
// script's index through Slot, so a read and a write with the same index reach the same slot.
// Write is the conversion function for the field's type, and marks decides whether a write also
// notifies drawing. That notification does not depend on a room being there.
#define SLOT_VAR(Name, slots, field, Write, marks)                                   \
  bool GV_##Name(CInstance*, int32_t i, RValue* out) {                               \
    if (!g_RunRoom) return Real(out, -1);                                            \
    return Real(out, double(g_RunRoom->slots[Slot(i)].field));                       \
  }                                                                                  \
  bool SV_##Name(CInstance*, int32_t i, RValue* value) {                             \
    if (g_RunRoom) g_RunRoom->slots[Slot(i)].field = Write(value);                   \
    if (marks) MarkViewsChanged();                                                   \
    return true;                                                                     \
  }
// Background writes pass false for marks, so they never notify the drawing side.
#define BG_VAR(Name, field, Write) SLOT_VAR(Name, backgrounds, field, Write, false)
#define VIEW_VAR(Name, field, Write, marks) SLOT_VAR(Name, views, field, Write, marks)
// Stores exactly 0 or 1, so the generated getters return those two numbers and not the value a
// script assigned.
inline uint8_t FlagByte(const RValue* v) { return Flag(v) ? 1 : 0; }
// Slot fields of this type keep single precision: 0.1 assigned by a script reads back as about
// 0.100000001.
inline float Float(const RValue* v) { return float(Num(v)); }
BG_VAR(BackgroundVisible, visible, FlagByte)
BG_VAR(BackgroundForeground, foreground, FlagByte)
BG_VAR(BackgroundIndex, index, Int)
BG_VAR(BackgroundX, x, Float)
BG_VAR(BackgroundY, y, Float)
BG_VAR(BackgroundHTiled, htiled, FlagByte)
BG_VAR(BackgroundVTiled, vtiled, FlagByte)
BG_VAR(BackgroundXScale, xscale, Float)
BG_VAR(BackgroundYScale, yscale, Float)
BG_VAR(BackgroundHSpeed, hspeed, Float)
BG_VAR(BackgroundVSpeed, vspeed, Float)
BG_VAR(BackgroundBlend, blend, Int)
BG_VAR(BackgroundAlpha, alpha, Float)

bool BackgroundDimension(int32_t i, RValue* out, bool width) {
  // The fallback is 0 here, not the -1 of the other background variables, and it also covers a
  // missing service and a size query that fails.
  if (!g_RunRoom) return Real(out, 0);
  int32_t w = 0, h = 0;
  auto f = GameData_Services().backgroundSize;
  // The size is that of the asset whose index the slot holds, looked up on every read, so it
  // follows a change of background_index at once.
  if (!f || !f(g_RunRoom->backgrounds[Slot(i)].index, &w, &h)) return Real(out, 0);
  return Real(out, width ? w : h);
}
bool GV_BackgroundWidth(CInstance*, int32_t i, RValue* out) { return BackgroundDimension(i, out, true); }
bool GV_BackgroundHeight(CInstance*, int32_t i, RValue* out) { return BackgroundDimension(i, out, false); }

// The last argument is true for the view's rectangle, its port and its angle, so those writes
// notify drawing. Visibility, borders, speeds and the followed object are stored without a
// notification.
VIEW_VAR(ViewVisible, visible, FlagByte, false)
VIEW_VAR(ViewXView, xview, Float, true)
VIEW_VAR(ViewYView, yview, Float, true)
VIEW_VAR(ViewWView, wview, Float, true)
VIEW_VAR(ViewHView, hview, Float, true)
VIEW_VAR(ViewXPort, xport, Int, true)
VIEW_VAR(ViewYPort, yport, Int, true)
VIEW_VAR(ViewWPort, wport, Int, true)
VIEW_VAR(ViewHPort, hport, Int, true)
VIEW_VAR(ViewAngle, angle, Float, true)
VIEW_VAR(ViewHBorder, hborder, Int, false)
VIEW_VAR(ViewVBorder, vborder, Int, false)
VIEW_VAR(ViewHSpeed, hspeed, Int, false)
VIEW_VAR(ViewVSpeed, vspeed, Int, false)
VIEW_VAR(ViewObject, object, Int, false)

// Without a room the camera reads 0 and writes nothing; the surface id follows the other room
// variables (-1, nothing written).
bool GV_ViewCamera(CInstance*, int32_t i, RValue* out) {
  return Real(out, g_RunRoom ? double(g_RunRoom->views[Slot(i)].camera) : 0.0);
}
bool SV_ViewCamera(CInstance*, int32_t i, RValue* value) {
  // Stored without notifying drawing, unlike the view's position and size.
  if (g_RunRoom) g_RunRoom->views[Slot(i)].camera = Int(value);
  return true;
}
bool GV_ViewSurfaceId(CInstance*, int32_t i, RValue* out) {
  return Ref(out, g_RunRoom ? g_RunRoom->views[Slot(i)].surfaceId : -1, REFTYPE_SURFACE);
}
bool SV_ViewSurfaceId(CInstance*, int32_t i, RValue* value) {
  // The surface argument is resolved before the room is tested, so its checking takes place even
  // when no room is running.
  int32_t id = Arg_GetAssetIndexChecked(value, 0, REFTYPE_SURFACE, nullptr, false);
  if (g_RunRoom) g_RunRoom->views[Slot(i)].surfaceId = id;
  return true;
}

// ---- mouse, keyboard, cursor ----
#define INPUT_INT_VAR(Name, getter, setter)                                          \
  bool GV_##Name(CInstance*, int32_t, RValue* out) {                                 \
    auto f = Input_Services().getter;                                                \
    return Real(out, f ? f() : 0);                                                   \
  }                                                                                  \
  bool SV_##Name(CInstance*, int32_t, RValue* value) {                               \
    int32_t v = Int(value);                                                          \
    if (auto f = Input_Services().setter) f(v);                                      \
    return true;                                                                     \
  }
// In these four pairs a getter gives 0 without its input service. A setter converts the value
// first and then hands it to the service if there is one.
INPUT_INT_VAR(MouseButton, getMouseButton, setMouseButton)
INPUT_INT_VAR(MouseLastButton, getMouseLastButton, setMouseLastButton)
INPUT_INT_VAR(KeyboardKey, getKey, setKey)
INPUT_INT_VAR(KeyboardLastKey, getLastKey, setLastKey)

bool GV_MouseX(CInstance*, int32_t, RValue* out) {
  auto f = Input_Services().mouseX;
  // Truncation goes towards zero: 12.9 reads as 12 and -3.7 as -3, where rounding down would give
  // -4.
  return Real(out, f ? std::trunc(f()) : 0);
}
bool GV_MouseY(CInstance*, int32_t, RValue* out) {
  auto f = Input_Services().mouseY;
  return Real(out, f ? std::trunc(f()) : 0);
}
// Turns the last character's code point into a UTF-8 text of one to four bytes. Without the
// service, or with code 0, the text is empty.
bool GV_KeyboardLastChar(CInstance*, int32_t, RValue* out) {
  auto f = Input_Services().getLastChar;
  uint32_t c = f ? f() : 0;
  // Four bytes is the longest encoding and the fifth stays zero, so the text is terminated in
  // every branch.
  char s[5] = {0, 0, 0, 0, 0};
  if (c < 0x80) {
    s[0] = char(c);
  } else if (c < 0x800) {
    // Two bytes: 0xE9 gives 0xC0 | 3 = 0xC3 here, and then 0x80 | 0x29 = 0xA9.
    s[0] = char(0xC0 | (c >> 6));
    s[1] = char(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    // Three bytes: 0x20AC gives 0xE2, 0x82 and 0xAC, which carry its top 4, middle 6 and low 6
    // bits.
    s[0] = char(0xE0 | (c >> 12));
    s[1] = char(0x80 | ((c >> 6) & 0x3F));
    s[2] = char(0x80 | (c & 0x3F));
  } else {
    // Four bytes: 0x1F600 gives 0xF0, 0x9F, 0x98 and 0x80. The mask keeps the lead byte's payload
    // to three bits.
    s[0] = char(0xF0 | ((c >> 18) & 0x07));
    s[1] = char(0x80 | ((c >> 12) & 0x3F));
    s[2] = char(0x80 | ((c >> 6) & 0x3F));
    s[3] = char(0x80 | (c & 0x3F));
  }
  return Text(out, s);
}
bool SV_KeyboardLastChar(CInstance*, int32_t, RValue* value) {
  if (value->Kind() != VALUE_STRING) return true;
  // Only the first byte of the text is used: "AB" passes 65, and an empty string passes 0. Values
  // that are not strings were ignored above.
  if (auto f = Input_Services().setLastChar) f(int32_t(int8_t(RValue::GetString(*value)[0])));
  return true;
}
bool GV_KeyboardString(CInstance*, int32_t, RValue* out) {
  auto f = Input_Services().getKeyboardString;
  return Text(out, f ? f() : "");
}
bool SV_KeyboardString(CInstance*, int32_t, RValue* value) {
  // A value that is not a string is not converted to text; the service receives null in its place.
  const char* text = value->Kind() == VALUE_STRING ? RValue::GetString(*value) : nullptr;
  if (auto f = Input_Services().setKeyboardString) f(text);
  return true;
}
bool GV_CursorSprite(CInstance*, int32_t, RValue* out) { return Real(out, g_CursorSprite); }
bool SV_CursorSprite(CInstance*, int32_t, RValue* value) {
  g_CursorSprite = Int(value);
  return true;
}

// ---- score, lives, health ----
void PerformOther(int32_t subtype) {
  // Raises an event of the "other" category through the instance service; without the service
  // nothing happens.
  if (auto f = Instance_Services().performEventAll) f(EVENT_OTHER, subtype);
}
bool GV_Score(CInstance*, int32_t, RValue* out) { return Real(out, g_Score); }
bool SV_Score(CInstance*, int32_t, RValue* value) {
  g_Score = Int(value);
  return true;
}
bool GV_Lives(CInstance*, int32_t, RValue* out) { return Real(out, g_Lives); }
bool SV_Lives(CInstance*, int32_t, RValue* value) {
  int32_t old = g_Lives;
  g_Lives = Int(value);
  // Fires only on the step from above 0 to below 1: 3 to 0 raises the event, while 0 to -1 does
  // not. The new count is already stored, so event code that reads lives sees it, and may assign
  // it again.
  if (old > 0 && g_Lives < 1) PerformOther(EVENT_OTHER_NO_MORE_LIVES);
  return true;
}
bool GV_Health(CInstance*, int32_t, RValue* out) { return Real(out, g_Health); }
bool SV_Health(CInstance*, int32_t, RValue* value) {
  double old = g_Health;
  g_Health = Num(value);
  // The same crossing rule for a real number: going from 10 to 0.5 raises nothing, and from 0.5 to
  // 0 raises the event once. Further drops below 0 stay silent until health has been above 0
  // again.
  if (old > 0 && g_Health <= 0) PerformOther(EVENT_OTHER_NO_MORE_HEALTH);
  return true;
}
// Generates a show flag's pair. The extra statement runs on every write, whatever value is
// assigned.
#define SHOW_VAR(Name, state, extra)                                                 \
  bool GV_##Name(CInstance*, int32_t, RValue* out) { return Real(out, state); }      \
  bool SV_##Name(CInstance*, int32_t, RValue* value) {                               \
    state = FlagByte(value);                                                         \
    extra;                                                                           \
    return true;                                                                     \
  }
// The extra statement records that a script has written show_score at all, so assigning false also
// sets g_ShowScoreSet to 1. The other two flags pass an empty expression.
SHOW_VAR(ShowScore, g_ShowScore, g_ShowScoreSet = 1)
SHOW_VAR(ShowLives, g_ShowLives, (void)0)
SHOW_VAR(ShowHealth, g_ShowHealth, (void)0)
#define CAPTION_VAR(Name, record)                                                    \
  bool GV_##Name(CInstance*, int32_t, RValue* out) { return RecordValue(out, record); } \
  bool SV_##Name(CInstance*, int32_t, RValue* value) {                               \
    StoreRecord(record, value);                                                      \
    return true;                                                                     \
  }
CAPTION_VAR(CaptionScore, g_CaptionScore)
CAPTION_VAR(CaptionLives, g_CaptionLives)
CAPTION_VAR(CaptionHealth, g_CaptionHealth)

// ---- game and folders ----
bool GV_GameId(CInstance*, int32_t, RValue* out) { return Real(out, GameData_Services().gameId); }
bool GV_GameDisplayName(CInstance*, int32_t, RValue* out) { return Text(out, GameData_Services().displayName); }
bool GV_GameProjectName(CInstance*, int32_t, RValue* out) { return Text(out, GameData_Services().projectName); }
bool GV_GameSaveId(CInstance*, int32_t, RValue* out) {
  auto f = Shell_Services().saveDirectory;
  return DirectoryString(out, f ? f() : "");
}
// The stored folder is null or empty, or already ends with its separator, so a non-empty one is
// returned unchanged by DirectoryString.
bool GV_WorkingDirectory(CInstance*, int32_t, RValue* out) { return DirectoryString(out, g_WorkingDirectory); }
bool GV_ProgramDirectory(CInstance*, int32_t, RValue* out) {
  auto f = Shell_Services().exePath;
  // The returned directory is a separate allocation that this function has to free, which it does
  // only after DirectoryString has used it.
  char* dir = FilePath_GetDirectory(f ? f() : "", true);
  DirectoryString(out, dir);
  MM_FREE(dir);
  return true;
}
// Differs from DirectoryString in two ways: no separator is added, and a folder that is not
// available reads as undefined and not as text.
bool FolderOrUndefined(RValue* out, const char* (*f)()) {
  const char* dir = f ? f() : nullptr;
  return dir ? Text(out, dir) : Undefined(out);
}
bool GV_TempDirectory(CInstance*, int32_t, RValue* out) { return FolderOrUndefined(out, Drawing_Services().tempDirectory); }
bool GV_CacheDirectory(CInstance*, int32_t, RValue* out) { return FolderOrUndefined(out, Drawing_Services().cacheDirectory); }

// ---- frame rates, clock, date ----
bool GV_Fps(CInstance*, int32_t, RValue* out) {
  auto f = Shell_Services().framesLastSecond;
  return Real(out, f ? f() : 0);
}
bool GV_FpsReal(CInstance*, int32_t, RValue* out) {
  auto f = Shell_Services().fpsReal;
  return Real(out, f ? f() : 0);
}
bool GV_CurrentTime(CInstance*, int32_t, RValue* out) { return Real(out, double(Timing_Time() / 1000)); }
struct tm CurrentTm() {
  struct tm t {};
  // The drawing service may supply the date itself. If it is absent or returns false, the system
  // clock's local time is used.
  if (auto f = Drawing_Services().currentTm) {
    if (f(&t)) return t;
  }
  time_t now = time(nullptr);
  localtime_r(&now, &t);
  return t;
}
// Each variable takes its own reading of the clock. A script that reads the hour at 10:59:59 and
// the minute a moment later can get 10 and 0.
#define DATE_VAR(Name, expr)                                                         \
  bool GV_##Name(CInstance*, int32_t, RValue* out) {                                 \
    struct tm t = CurrentTm();                                                       \
    return Real(out, expr);                                                          \
  }
// The C library counts years from 1900 and months from 0, hence the two corrections: tm_year 124
// is 2024 and tm_mon 0 is month 1. The weekday is passed on as it is, with Sunday as 0.
DATE_VAR(CurrentYear, t.tm_year + 1900)
DATE_VAR(CurrentMonth, t.tm_mon + 1)
DATE_VAR(CurrentDay, t.tm_mday)
DATE_VAR(CurrentWeekday, t.tm_wday)
DATE_VAR(CurrentHour, t.tm_hour)
DATE_VAR(CurrentMinute, t.tm_min)
DATE_VAR(CurrentSecond, t.tm_sec)

// ---- event context ----
bool GV_EventType(CInstance*, int32_t, RValue* out) { return Real(out, Event_Context().eventType); }
bool GV_EventNumber(CInstance*, int32_t, RValue* out) { return Real(out, Event_Context().eventNumber); }
bool GV_EventObject(CInstance*, int32_t, RValue* out) { return Real(out, Event_Context().eventObject); }
bool GV_EventAction(CInstance*, int32_t, RValue* out) { return Real(out, 0); }

// ---- errors and engine handles ----
bool GV_ErrorOccurred(CInstance*, int32_t, RValue* out) { return Real(out, g_ErrorOccurred); }
// The result is reduced to 0 or 1 with the limit at 0.5. A NaN fails the comparison and clears the
// flag.
bool SV_ErrorOccurred(CInstance*, int32_t, RValue* value) {
  // The payload read as a real, without conversion.
  g_ErrorOccurred = value->val >= 0.5 ? 1 : 0;
  return true;
}
bool GV_ErrorLast(CInstance*, int32_t, RValue* out) { return RecordValue(out, g_ErrorLast); }
bool SV_ErrorLast(CInstance*, int32_t, RValue* value) {
  // The slot follows the same ownership rule as the captions, and GameState_Free releases it with
  // them.
  StoreRecord(g_ErrorLast, value);
  return true;
}
bool GV_ApplicationSurface(CInstance*, int32_t, RValue* out) {
  auto f = Drawing_Services().applicationSurface;
  return Ref(out, f ? f() : -1, REFTYPE_SURFACE);
}
bool GV_FontTexturePageSize(CInstance*, int32_t, RValue* out) {
  // This variable reads as a 64-bit integer, not as a real like its neighbours, so the value is
  // built in place. The old content has to be released before it is overwritten.
  RValue::FreeIfOwning(*out);
  out->ConstructFromInt64(g_FontTexturePageSize);
  out->flags = 0;
  return true;
}
bool SV_FontTexturePageSize(CInstance*, int32_t, RValue* value) {
  g_FontTexturePageSize = TdGI32(value, 0);
  return true;
}
bool GV_AudioBusMain(CInstance*, int32_t, RValue* out) {
  auto f = Drawing_Services().audioMainBus;
  TdObjectBase* bus = f ? f() : nullptr;
  // No service and no bus object are treated alike: the variable reads as undefined.
  if (!bus) return Undefined(out);
  RValue v;
  // The local value is cleared before it is built, and then goes to out through Assign, so out is
  // not released by hand here.
  v.v64 = 0;
  v.ConstructFromObject(bus);
  v.flags = 0;
  RValue::Assign(*out, v);
  return true;
}

// N picks the argument and has to agree with the number in the name. Each instantiation has its
// own getter and setter, which is how a callback without an argument number knows its slot.
template <int N>
void RegisterArgument(const char* name) {
  BuiltinVariable_Register(name, GV_ArgumentN<N>, SV_ArgumentN<N>);
}
}  // namespace

// Returns the table by reference so that other areas can fill it in. They have to do so before
// BuiltinVariable_RegisterGlobals runs, because the hooks are called only there.
BuiltinVariableAreaHooks& BuiltinVariable_AreaHooks() { return g_areaHooks; }

// Resets numbers and flags only. The captions, the error state, the font texture page size and the
// working directory keep their values.
void GameState_SetDefaults() {
  g_Score = 0;
  g_Lives = -1;
  g_Health = 100;
  g_ShowScore = 1;
  g_ShowLives = 0;
  g_ShowHealth = 0;
  g_CursorSprite = -1;
  g_TransitionKind = 0;
}

void GameState_Free() {
  // Each slot is set to null after its release, so a second call, or a later StoreRecord, does not
  // release the same record again.
  for (SharedString** s : {&g_CaptionScore, &g_CaptionLives, &g_CaptionHealth, &g_ErrorLast}) {
    if (*s) SharedString::Release(*s);
    *s = nullptr;
  }
  MM_FREE(g_WorkingDirectory);
  // Null also reopens the guard in Variable_InitWorkingDirectory, so the folder can be made again
  // afterwards.
  g_WorkingDirectory = nullptr;
}

void Variable_InitWorkingDirectory(const char* path) {
  // The first call wins. A later path is ignored until the folder has been freed, even if the
  // first one produced an empty folder, because that is still a non-null pointer.
  if (g_WorkingDirectory) return;
  if (!path) path = "";
  const char* sep = strrchr(path, '/');
  // A backslash counts only when the path has no forward slash at all: a/b\c.dat is cut after
  // "a/".
  if (!sep) sep = strrchr(path, '\\');
  // The separator is kept, hence the + 1. For games/demo/data.bin the last slash is at index 10,
  // so n is 11 and the folder is "games/demo/". A path such as /data.bin, with its only separator
  // in front, gives n = 0.
  size_t n = sep && sep != path ? size_t(sep - path) + 1 : 0;
  g_WorkingDirectory = static_cast<char*>(MM_ALLOC(n + 1, false));
  memcpy(g_WorkingDirectory, path, n);
  // memcpy copied only the n folder characters, so the terminator is written by hand into the
  // extra byte; with n = 0 this makes an empty text.
  g_WorkingDirectory[n] = 0;
  static const char kLine[] = "#########################################################################\n";
  // The size is 73 signs, the line break and the terminating zero.
  static_assert(sizeof kLine == 75, "73 number signs and a line break");
  DebugConsole().Output("%s", kLine);
  DebugConsole().Output("####!!!!$$$$$$ pwd - %s\n", g_WorkingDirectory);
  DebugConsole().Output("%s", kLine);
}

void BuiltinVariable_RegisterGlobals() {
  // Taken before the first registration below, so it records how many entries the instance
  // variables used. They must already be registered, or the boundary between the two groups would
  // be wrong.
  g_InstanceBuiltinCount = g_BuiltinVariableCount;
  auto R = BuiltinVariable_Register;
  // A null third argument registers the variable without a setter.
  R("argument_relative", GV_ArgumentRelative, nullptr);
  R("argument", GV_Argument, SV_Argument);
  RegisterArgument<0>("argument0");
  RegisterArgument<1>("argument1");
  RegisterArgument<2>("argument2");
  RegisterArgument<3>("argument3");
  RegisterArgument<4>("argument4");
  RegisterArgument<5>("argument5");
  RegisterArgument<6>("argument6");
  RegisterArgument<7>("argument7");
  RegisterArgument<8>("argument8");
  RegisterArgument<9>("argument9");
  RegisterArgument<10>("argument10");
  RegisterArgument<11>("argument11");
  RegisterArgument<12>("argument12");
  RegisterArgument<13>("argument13");
  RegisterArgument<14>("argument14");
  RegisterArgument<15>("argument15");
  R("argument_count", GV_ArgumentCount, nullptr);
  R("debug_mode", GV_DebugMode, nullptr);
  R("pointer_invalid", GV_PointerInvalid, nullptr);
  R("pointer_null", GV_PointerNull, nullptr);
  R("undefined", GV_Undefined, nullptr);
  R("NaN", GV_NaN, nullptr);
  R("infinity", GV_Infinity, nullptr);
  R("room", GV_Room, SV_Room);
  R("room_first", GV_RoomFirst, nullptr);
  R("room_last", GV_RoomLast, nullptr);
  R("transition_kind", GV_TransitionKind, SV_TransitionKind);
  R("transition_steps", GV_TransitionSteps, SV_TransitionSteps);
  R("score", GV_Score, SV_Score);
  R("lives", GV_Lives, SV_Lives);
  R("health", GV_Health, SV_Health);
  R("game_id", GV_GameId, nullptr);
  R("game_display_name", GV_GameDisplayName, nullptr);
  R("game_project_name", GV_GameProjectName, nullptr);
  R("game_save_id", GV_GameSaveId, nullptr);
  R("working_directory", GV_WorkingDirectory, nullptr);
  R("temp_directory", GV_TempDirectory, nullptr);
  R("cache_directory", GV_CacheDirectory, nullptr);
  R("program_directory", GV_ProgramDirectory, nullptr);
  R("instance_count", GV_InstanceCount, nullptr);
  R("instance_id", GV_InstanceId, nullptr);
  R("room_width", GV_RoomWidth, SV_RoomWidth);
  R("room_height", GV_RoomHeight, SV_RoomHeight);
  R("room_caption", GV_RoomCaption, SV_RoomCaption);
  R("room_speed", GV_RoomSpeed, SV_RoomSpeed);
  R("room_persistent", GV_RoomPersistent, SV_RoomPersistent);
  // Both spellings, color and colour, are bound to the same functions, so they read and write one
  // field.
  R("background_color", GV_BackgroundColour, SV_BackgroundColour);
  R("background_showcolor", GV_BackgroundShowColour, SV_BackgroundShowColour);
  R("background_colour", GV_BackgroundColour, SV_BackgroundColour);
  R("background_showcolour", GV_BackgroundShowColour, SV_BackgroundShowColour);
  R("background_visible", GV_BackgroundVisible, SV_BackgroundVisible);
  R("background_foreground", GV_BackgroundForeground, SV_BackgroundForeground);
  R("background_index", GV_BackgroundIndex, SV_BackgroundIndex);
  R("background_x", GV_BackgroundX, SV_BackgroundX);
  R("background_y", GV_BackgroundY, SV_BackgroundY);
  R("background_width", GV_BackgroundWidth, nullptr);
  R("background_height", GV_BackgroundHeight, nullptr);
  R("background_htiled", GV_BackgroundHTiled, SV_BackgroundHTiled);
  R("background_vtiled", GV_BackgroundVTiled, SV_BackgroundVTiled);
  R("background_xscale", GV_BackgroundXScale, SV_BackgroundXScale);
  R("background_yscale", GV_BackgroundYScale, SV_BackgroundYScale);
  R("background_hspeed", GV_BackgroundHSpeed, SV_BackgroundHSpeed);
  R("background_vspeed", GV_BackgroundVSpeed, SV_BackgroundVSpeed);
  R("background_blend", GV_BackgroundBlend, SV_BackgroundBlend);
  R("background_alpha", GV_BackgroundAlpha, SV_BackgroundAlpha);
  R("view_enabled", GV_ViewEnabled, SV_ViewEnabled);
  R("view_current", GV_ViewCurrent, nullptr);
  R("view_visible", GV_ViewVisible, SV_ViewVisible);
  R("view_xview", GV_ViewXView, SV_ViewXView);
  R("view_yview", GV_ViewYView, SV_ViewYView);
  R("view_wview", GV_ViewWView, SV_ViewWView);
  R("view_hview", GV_ViewHView, SV_ViewHView);
  R("view_xport", GV_ViewXPort, SV_ViewXPort);
  R("view_yport", GV_ViewYPort, SV_ViewYPort);
  R("view_wport", GV_ViewWPort, SV_ViewWPort);
  R("view_hport", GV_ViewHPort, SV_ViewHPort);
  R("view_angle", GV_ViewAngle, SV_ViewAngle);
  R("view_hborder", GV_ViewHBorder, SV_ViewHBorder);
  R("view_vborder", GV_ViewVBorder, SV_ViewVBorder);
  R("view_hspeed", GV_ViewHSpeed, SV_ViewHSpeed);
  R("view_vspeed", GV_ViewVSpeed, SV_ViewVSpeed);
  R("view_object", GV_ViewObject, SV_ViewObject);
  R("view_surface_id", GV_ViewSurfaceId, SV_ViewSurfaceId);
  R("view_camera", GV_ViewCamera, SV_ViewCamera);
  R("mouse_x", GV_MouseX, nullptr);
  R("mouse_y", GV_MouseY, nullptr);
  R("mouse_button", GV_MouseButton, SV_MouseButton);
  R("mouse_lastbutton", GV_MouseLastButton, SV_MouseLastButton);
  R("keyboard_key", GV_KeyboardKey, SV_KeyboardKey);
  R("keyboard_lastkey", GV_KeyboardLastKey, SV_KeyboardLastKey);
  R("keyboard_lastchar", GV_KeyboardLastChar, SV_KeyboardLastChar);
  R("keyboard_string", GV_KeyboardString, SV_KeyboardString);
  R("cursor_sprite", GV_CursorSprite, SV_CursorSprite);
  R("show_score", GV_ShowScore, SV_ShowScore);
  R("show_lives", GV_ShowLives, SV_ShowLives);
  R("show_health", GV_ShowHealth, SV_ShowHealth);
  R("caption_score", GV_CaptionScore, SV_CaptionScore);
  R("caption_lives", GV_CaptionLives, SV_CaptionLives);
  R("caption_health", GV_CaptionHealth, SV_CaptionHealth);
  R("fps", GV_Fps, nullptr);
  R("fps_real", GV_FpsReal, nullptr);
  R("current_time", GV_CurrentTime, nullptr);
  R("current_year", GV_CurrentYear, nullptr);
  R("current_month", GV_CurrentMonth, nullptr);
  R("current_day", GV_CurrentDay, nullptr);
  R("current_weekday", GV_CurrentWeekday, nullptr);
  R("current_hour", GV_CurrentHour, nullptr);
  R("current_minute", GV_CurrentMinute, nullptr);
  R("current_second", GV_CurrentSecond, nullptr);
  R("event_type", GV_EventType, nullptr);
  R("event_number", GV_EventNumber, nullptr);
  R("event_object", GV_EventObject, nullptr);
  R("event_action", GV_EventAction, nullptr);
  R("error_occurred", GV_ErrorOccurred, SV_ErrorOccurred);
  R("error_last", GV_ErrorLast, SV_ErrorLast);
  R("application_surface", GV_ApplicationSurface, nullptr);
  R("font_texture_page_size", GV_FontTexturePageSize, SV_FontTexturePageSize);
  R("audio_bus_main", GV_AudioBusMain, nullptr);
  // Either hook may be null, which leaves that area's variables out. The order is platform, then
  // rollback, then live wallpaper.
  if (g_areaHooks.platform) g_areaHooks.platform();
  RollbackVariables_Register();
  if (g_areaHooks.liveWallpaper) g_areaHooks.liveWallpaper();
}

void BuiltinVariable_RegisterAll() {
  // The name map is rebuilt from scratch, so names from an earlier registration do not remain in
  // it.
  NameMap::Destroy(g_BuiltinVariableNameMap);
  g_BuiltinVariableNameMap = NameMap::Create();
  // The count is 0 at process start and after BuiltinVariable_Clear; a second registration
  // without a clear starts from an emptied registry rather than zeroing live entries.
  if (g_BuiltinVariableCount) BuiltinVariable_Clear();
  // Every entry is put back to its default state before the first registration fills any of them.
  for (BuiltinVariableEntry& e : g_BuiltinVariables) e = {};
  // The instance variables have to come first, because BuiltinVariable_RegisterGlobals takes the
  // count at its start as the number of instance variables.
  BuiltinVariable_RegisterInstanceVars();
  BuiltinVariable_RegisterGlobals();
}
