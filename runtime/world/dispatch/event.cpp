/*
 * Loads and runs the code behind an event, finds that code's index in the data image, and builds
 * the event's display name. Event_ReadActionList turns an action list into a code index, which
 * CEvent::Load turns into a code unit the event owns and CEvent::Execute runs with the in-event
 * flag cleared. An index of -1 stands for no code along this whole path, and running such an event
 * counts as success. The name functions share static buffers, so a returned name has to be used or
 * copied before the next call.
 */
#include "runtime/world/dispatch/event.h"

#include <cstdio>

#include "runtime/code/code_unit.h"
#include "runtime/data/load_game.h"
#include "runtime/world/instances/cobject.h"

bool g_InEvent = false;

// Resets the async map alone; the other fields of the context, eventDataMap among them, keep their
// values for the event still running.
void Event_ForgetAsyncLoadMap() { Event_Context().asyncLoadMap = -1; }

// The event owns its code unit, which is why the class cannot be copied: two copies would delete
// the same unit.
CEvent::~CEvent() { delete code; }

void CEvent::Load(int32_t codeIndex) {
  // Dropping the old unit first lets an event be loaded again. The pointer is nulled before the
  // early return, so loading -1 leaves no dangling unit for Execute or the destructor.
  delete code;
  code = nullptr;
  if (codeIndex == -1) return;
  if (LoadGame_State().codePresent || Code_GeneratedFunctionCount() > 0) code = new CCode(codeIndex, 0);
}

bool CEvent::Execute(CInstance* self, CInstance* other) {
  if (code == nullptr) return true;
  // Restored however the code ends: a script error unwinds through here.
  struct InEventScope {
    // The member initializer runs before the constructor body, so the caller's value is saved
    // before the flag is cleared. Nested events each restore what they found.
    bool saved = g_InEvent;
    InEventScope() { g_InEvent = false; }
    ~InEventScope() { g_InEvent = saved; }
  } scope;
  RValue result;
  result.ConstructUndefined();
  bool ok = Code_ExecuteOrReport(self, other, code, &result, 0);
  // The script's return value is dropped; callers learn only whether the code ran without a
  // reported failure.
  RValue::FreeIfOwning(result);
  return ok;
}

// Every path but the last leaves *codeIndex at -1, so a failed read still yields an index that
// loads no code.
bool Event_ReadActionList(const DataChunk& c, uint32_t list, int32_t* codeIndex) {
  *codeIndex = -1;
  uint32_t count = 0;
  // The sums are done in 64 bits because a corrupt count could wrap in 32: 0x40000000 * 4 would
  // become 0 and pass the check.
  if (!c.Word(list, &count) || !c.InImage(uint64_t(list) + 4, uint64_t(count) * 4)) return false;
  if (count == 0) return true;
  uint32_t record = 0, code = 0;
  if (!c.Word(uint64_t(list) + 4, &record)) return false;
  if (record == 0) return true;  // an action without a record has no code
  const uint8_t* action = c.Record(record, 36);  // the code index is its last word
  if (!action) return false;
  // memcpy reads the word whatever the record's alignment. A stored 0xFFFFFFFF becomes -1, no
  // code.
  memcpy(&code, action + 32, 4);
  *codeIndex = int32_t(code);
  return true;
}

// ---- display names ---------------------------------------------------------------------------

namespace {

char g_nameBuffer[512];
// Kept apart from g_nameBuffer because Event_GetName formats KeyName's result into that one, and
// snprintf must not read from its own destination.
char g_keyBuffer[64];

const char* KeyName(int32_t k) {
  switch (k) {
    case 0: return "<no key>";
    case 1: return "<any key>";
    case 8: return "<Backspace>";
    case 9: return "<Tab>";
    case 13: return "<Enter>";
    case 16: return "<Shift>";
    case 17: return "<Ctrl>";
    case 18: return "<Alt>";
    case 27: return "<Escape>";
    case 32: return "<Space>";
    case 33: return "<Page Up>";
    case 34: return "<Page Down>";
    case 35: return "<End>";
    case 36: return "<Home>";
    case 37: return "<Left>";
    case 38: return "<Up>";
    case 39: return "<Right>";
    case 40: return "<Down>";
    case 45: return "<Insert>";
    case 46: return "<Delete>";
    case 106: return "Keypad *";
    case 107: return "Keypad +";
    case 109: return "Keypad -";
    case 110: return "Keypad .";
    case 111: return "Keypad /";
    default: break;
  }
  // Digit and capital letter keys have their ASCII codes as key numbers, so 65 gives "A-key".
  if ((k >= 48 && k <= 57) || (k >= 65 && k <= 90)) {
    snprintf(g_keyBuffer, sizeof g_keyBuffer, "%c-key", char(k));
    return g_keyBuffer;
  }
  if (k >= 96 && k <= 105) {
    snprintf(g_keyBuffer, sizeof g_keyBuffer, "Keypad-%d", k - 96);
    return g_keyBuffer;
  }
  if (k >= 112 && k <= 123) {
    snprintf(g_keyBuffer, sizeof g_keyBuffer, "F%d", k - 111);
    return g_keyBuffer;
  }
  return "<unknown>";
}

const char* MouseName(int32_t s) {
  static const char* const kLow[] = {"Left Button",    "Right Button",   "Middle Button", "No Button",
                                     "Left Pressed",   "Right Pressed",  "Middle Pressed", "Left Released",
                                     "Right Released", "Middle Released", "Mouse Enter",   "Mouse Leave"};
  static const char* const kJoy1[] = {"Joystick 1 Left", "Joystick 1 Right", "Joystick 1 Up", "Joystick 1 Down"};
  static const char* const kJoy2[] = {"Joystick 2 Left", "Joystick 2 Right", "Joystick 2 Up", "Joystick 2 Down"};
  static const char* const kGlob[] = {"Glob Left Button",   "Glob Right Button",   "Glob Middle Button",
                                      "Glob Left Pressed",  "Glob Right Pressed",  "Glob Middle Pressed",
                                      "Glob Left Released", "Glob Right Released", "Glob Middle Released"};
  // One slot per joystick button, eight for each stick, so these names do not overwrite each
  // other: subtype 21 fills slot 0 and 36 fills slot 8.
  static char buttons[16][24];
  // Each range must match its table's length. Numbers in the gaps, such as 20 or 35, fall through
  // to "<unknown>".
  if (s >= 0 && s <= 11) return kLow[s];
  if (s >= 16 && s <= 19) return kJoy1[s - 16];
  if (s >= 21 && s <= 28) {
    snprintf(buttons[s - 21], sizeof buttons[0], "Joystick 1 Button %d", s - 20);
    return buttons[s - 21];
  }
  if (s >= 31 && s <= 34) return kJoy2[s - 31];
  if (s >= 36 && s <= 43) {
    snprintf(buttons[8 + s - 36], sizeof buttons[0], "Joystick 2 Button %d", s - 35);
    return buttons[8 + s - 36];
  }
  if (s >= 50 && s <= 58) return kGlob[s - 50];
  if (s == 60) return "Mouse Wheel Up";
  if (s == 61) return "Mouse Wheel Down";
  return "<unknown>";
}

const char* OtherName(int32_t s) {
  static const char* const kLow[] = {"Outside Room", "Intersect Boundary", "Game Start",   "Game End",
                                     "Room Start",   "Room End",           "No More Lives", "Animation End",
                                     "End Of Path",  "No More Health"};
  static char numbered[64];
  if (s >= 0 && s <= 9) return kLow[s];
  // Numbered from 0 as event_user counts them: subtype 12 is "User Defined 2".
  if (s >= 10 && s <= 25) {
    snprintf(numbered, sizeof numbered, "User Defined %d", s - 10);
    return numbered;
  }
  if (s == 30) return "Close Button";
  if (s >= 40 && s <= 47) {
    snprintf(numbered, sizeof numbered, "Outside View %d", s - 40);
    return numbered;
  }
  if (s >= 50 && s <= 57) {
    snprintf(numbered, sizeof numbered, "Boundary View %d", s - 50);
    return numbered;
  }
  if (s == 58) return "Animation Update";
  return "<unknown>";
}

const char* AsyncName(int32_t s) {
  switch (s) {
    case 60: return "Image Loaded";
    case 61: return "Sound Loaded";
    case 62: return "HTTP";
    case 63: return "Dialog";
    case 67: return "Cloud";
    case 68: return "Networking";
    case 69: return "Steam";
    case 70: return "Social";
    case 71: return "Push";
    case 72: return "Save-Load";
    case 73: return "Audio Recording";
    case 74: return "Audio Playback";
    case 75: return "System Event";
    case 80: return "Audio Playback Ended";
    default: return "<unknown>";
  }
}

}  // namespace

const char* Event_GetName(int32_t type, int32_t subtype) {
  char* b = g_nameBuffer;
  const size_t n = sizeof g_nameBuffer;
  switch (type) {
    case EVENT_CREATE: snprintf(b, n, "Create Event"); break;
    case EVENT_DESTROY: snprintf(b, n, "Destroy Event"); break;
    case EVENT_ALARM: snprintf(b, n, "Alarm Event for alarm %d", subtype); break;
    case EVENT_STEP: snprintf(b, n, " Step Event%d", subtype); break;
    // The collision event's display text is the runtime's own, step wording included.
    case EVENT_COLLISION: snprintf(b, n, " Step Event%s", Object_GetName(subtype)); break;
    case EVENT_KEYBOARD: snprintf(b, n, "Keyboard Event for %s Key", KeyName(subtype)); break;
    case EVENT_MOUSE: snprintf(b, n, "Mouse Event for %s", MouseName(subtype)); break;
    case EVENT_OTHER:
      // Async subtypes share EVENT_OTHER and start at 60; 58, the animation update, still belongs
      // to OtherName.
      if (subtype > 59) snprintf(b, n, "Async Event: %s", AsyncName(subtype));
      else snprintf(b, n, "Other Event: %s", OtherName(subtype));
      break;
    case EVENT_DRAW: snprintf(b, n, "Draw Event"); break;
    case EVENT_KEYPRESS: snprintf(b, n, "Key Press Event for %s Key", KeyName(subtype)); break;
    case EVENT_KEYRELEASE: snprintf(b, n, "Key Release Event for %s Key", KeyName(subtype)); break;
    case EVENT_PRECREATE: snprintf(b, n, "PreCreate Event"); break;
    // Types without a case, such as EVENT_CLEANUP or EVENT_TIMELINE_MOMENT, get this text, so the
    // buffer never keeps the previous call's name.
    default: snprintf(b, n, "<Unknown Event>"); break;
  }
  return b;
}
