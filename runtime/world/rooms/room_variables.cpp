// The rooms' builtin variables: the running room, its legacy backgrounds and views, its
// instances, the room order and the pending change, and an instance's depth and layer.
#include "runtime/clock/game_clock.h"
#include "runtime/world/rooms/room_variables.h"

#include <cmath>
#include <cstring>

#include "runtime/code/arguments.h"
#include "runtime/code/game_state.h"
#include "runtime/code/variable_conventions.h"
#include "runtime/core/console.h"
#include "runtime/core/error_report.h"
#include "runtime/core/memory/memory.h"
#include "runtime/data/game_data_services.h"
#include "runtime/world/instances/instance.h"
#include "runtime/world/layers/layer.h"
#include "runtime/world/rooms/room.h"
#include "runtime/world/rooms/room_change.h"
#include "runtime/world/world_hooks.h"

namespace {
using namespace bv;

// ---- room ----
bool GV_Room(CInstance*, int32_t, RValue* out) { return Ref(out, g_CurrentRoomIndex, REFTYPE_ROOM); }
// The setter hands the index to Room_Goto and leaves g_CurrentRoomIndex alone. The getter reads
// that global, so what a script sees straight after the write is decided by Room_Goto and not
// here.
bool SV_Room(CInstance*, int32_t, RValue* value) {
  Room_Goto(TdGI32(value, 0));
  return true;
}
bool GV_RoomFirst(CInstance*, int32_t, RValue* out) { return Ref(out, Room_First(), REFTYPE_ROOM); }
bool GV_RoomLast(CInstance*, int32_t, RValue* out) { return Ref(out, Room_Last(), REFTYPE_ROOM); }

// Makes the getter and setter of one whole-number field of the running room. With no room a read
// gives -1 and a write is dropped, yet the setter still returns true, so the script carries on.
#define ROOM_INT_VAR(Name, field)                                                    \
  bool GV_##Name(CInstance*, int32_t, RValue* out) {                                 \
    return Real(out, g_RunRoom ? double(g_RunRoom->field) : -1.0);                   \
  }                                                                                  \
  bool SV_##Name(CInstance*, int32_t, RValue* value) {                               \
    if (g_RunRoom) g_RunRoom->field = Int(value);                                    \
    return true;                                                                     \
  }
// The same pair for a bool field. A flag reads exactly 1 or 0, and -1 is kept for the case without
// a room, so a script can tell "off" from "no room".
#define ROOM_FLAG_VAR(Name, field)                                                   \
  bool GV_##Name(CInstance*, int32_t, RValue* out) {                                 \
    return Real(out, g_RunRoom ? (g_RunRoom->field ? 1.0 : 0.0) : -1.0);             \
  }                                                                                  \
  bool SV_##Name(CInstance*, int32_t, RValue* value) {                               \
    if (g_RunRoom) g_RunRoom->field = Flag(value);                                   \
    return true;                                                                     \
  }
// Each of these lines defines a pair that kRoomVariables names further down, so a new field needs
// a line here and a row there.
ROOM_INT_VAR(RoomWidth, width)
ROOM_INT_VAR(RoomHeight, height)
ROOM_FLAG_VAR(RoomPersistent, persistent)
ROOM_FLAG_VAR(ViewEnabled, viewsEnabled)
ROOM_INT_VAR(BackgroundColour, colour)
ROOM_FLAG_VAR(BackgroundShowColour, showColour)

bool GV_RoomCaption(CInstance*, int32_t, RValue* out) {
  // A caption that was never set is a null pointer, so both that case and a missing room are
  // turned into empty text.
  return Text(out, g_RunRoom && g_RunRoom->caption ? g_RunRoom->caption : "");
}
// The room owns its caption, so the setter stores a copy of the script's text. A value that is not
// a string is no error: it leaves the caption null, which then reads back as empty text.
bool SV_RoomCaption(CInstance*, int32_t, RValue* value) {
  if (!g_RunRoom) return true;
  char* caption = nullptr;
  if (value->Kind() == VALUE_STRING) {
    const char* text = RValue::GetString(*value);
    size_t n = strlen(text);
    // The extra byte is for the terminator, which the copy below takes along: "Cave" needs 5
    // bytes.
    caption = static_cast<char*>(MM_ALLOC(n + 1, false));
    if (!caption) return false;  // no memory for the text: the caption stays
    memcpy(caption, text, n + 1);
  }
  // The old text goes only once the new copy exists, so the room never holds a freed or half-made
  // caption.
  MM_FREE(g_RunRoom->caption);
  g_RunRoom->caption = caption;
  return true;
}

// The read asks the frame timer in both clock modes. It needs no room and does not look at the
// room's own speed field.
bool GV_RoomSpeed(CInstance*, int32_t, RValue* out) {
  return Real(out, FrameTimer_FPS());
}
// The speed has two homes. In frame timer mode it belongs to the timer and the room's field stays
// as it was; otherwise it belongs to the running room, and without one the write is dropped.
bool SV_RoomSpeed(CInstance*, int32_t, RValue* value) {
  // Int only serves this range check; each branch below converts the value again in its own way.
  // The refusal comes before anything is stored, so the former speed stays in force.
  if (Int(value) <= 0) {
    Error_Report("Trying to set the room speed to a value <= 0.");
    return false;
  }
  if (Clock_FrameTimerMode()) {
    // The timer gets the number as given, so a fraction such as 59.94 is not cut to a whole number
    // here.
    FrameTimer_SetFPS(Num(value));
  } else if (g_RunRoom) {
    // The room's field is written as well as the clock because Room_SetRunning passes that field
    // to the clock again whenever the room is made the running one. Without it the new speed would
    // be lost at that point.
    g_RunRoom->speed = Trunc(value);
    Clock_SetRoomSpeed(true, g_RunRoom->speed);
  }
  return true;
}

bool GV_TransitionKind(CInstance*, int32_t, RValue* out) { return Real(out, g_TransitionKind); }
// Whatever is written, the kind is 0 again when the setter returns.
bool SV_TransitionKind(CInstance*, int32_t, RValue* value) {
  g_TransitionKind = Int(value);
  DebugConsole().Output(
      "BUG: Room transitions don't function well - setting to 0 - look at Variable_BuiltIn "
      "SV_TransitionKind() .\n");
  g_TransitionKind = 0;
  return true;
}
bool GV_TransitionSteps(CInstance*, int32_t, RValue* out) { return Real(out, 0); }
// A write is accepted and ignored, and a read gives 0, so scripts that set the steps run on
// unchanged.
bool SV_TransitionSteps(CInstance*, int32_t, RValue*) { return true; }

// The count is kept by Room_AddActiveInstance and Room_RemoveActiveInstance, so reading it walks
// no list.
bool GV_InstanceCount(CInstance*, int32_t, RValue* out) {
  return Real(out, g_RunRoom ? double(g_RunRoom->activeCount) : -1.0);
}
// Entry n is found by walking n links from the head of the active list. With three active
// instances, n = 2 takes two steps and n = 3 answers -4. The numbering follows the list, so
// removing the first instance moves each later one down by one. A script loop over all entries
// costs about the square of the count.
bool GV_InstanceId(CInstance*, int32_t n, RValue* out) {
  if (!g_RunRoom || n < 0 || n >= g_RunRoom->activeCount) return Real(out, -4);
  CInstance* in = g_RunRoom->activeHead;
  // The test on `in` ends the walk at the list's end even if the count were larger than the list.
  for (int32_t i = 0; i < n && in; ++i) in = in->nextActive;
  return Real(out, in ? double(in->id) : -4.0);
}
// ---- legacy background slots and views (slot index rule; -1 and nothing written without a room) ----
#define SLOT_VAR(Name, slots, field, Write)                                          \
  bool GV_##Name(CInstance*, int32_t i, RValue* out) {                               \
    if (!g_RunRoom) return Real(out, -1);                                            \
    return Real(out, double(g_RunRoom->slots[Slot(i)].field));                       \
  }                                                                                  \
  bool SV_##Name(CInstance*, int32_t i, RValue* value) {                             \
    if (g_RunRoom) g_RunRoom->slots[Slot(i)].field = Write(value);                   \
    return true;                                                                     \
  }
// `Write` names the converter for the field's C type: FlagByte for uint8_t, Int for int32_t, Float
// for float. It has to match the declaration in RoomBackground or RoomView.
#define BG_VAR(Name, field, Write) SLOT_VAR(Name, backgrounds, field, Write)
// Views share the Slot index rule with the backgrounds. Slot is given the index alone, and both
// arrays have 8 entries; changing just one of the two sizes would make the shared rule wrong for
// it.
#define VIEW_VAR(Name, field, Write) SLOT_VAR(Name, views, field, Write)
// Stores 1 for a true value and not the value itself, so the getter gives back 1 or 0.
inline uint8_t FlagByte(const RValue* v) { return Flag(v) ? 1 : 0; }
// Script numbers are doubles and are narrowed here, so 0.1 written to such a field reads back as
// about 0.100000001.
inline float Float(const RValue* v) { return float(Num(v)); }
// These setters only change the slot's record in the running room.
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

// The game data keeps no background assets: their sizes read 0.
bool GV_BackgroundWidth(CInstance*, int32_t, RValue* out) { return Real(out, 0); }
// Neither size has a setter; their rows in the table carry null instead.
bool GV_BackgroundHeight(CInstance*, int32_t, RValue* out) { return Real(out, 0); }

// These change the view's own record, not its camera. Room_RunningView hands out the position,
// size and angle kept here and adds the camera's corners separately. Note the types: the speeds
// are whole numbers for views but floats for backgrounds.
VIEW_VAR(ViewVisible, visible, FlagByte)
VIEW_VAR(ViewXView, xview, Float)
VIEW_VAR(ViewYView, yview, Float)
VIEW_VAR(ViewWView, wview, Float)
VIEW_VAR(ViewHView, hview, Float)
VIEW_VAR(ViewXPort, xport, Int)
VIEW_VAR(ViewYPort, yport, Int)
VIEW_VAR(ViewWPort, wport, Int)
VIEW_VAR(ViewHPort, hport, Int)
VIEW_VAR(ViewAngle, angle, Float)
VIEW_VAR(ViewHBorder, hborder, Int)
VIEW_VAR(ViewVBorder, vborder, Int)
VIEW_VAR(ViewHSpeed, hspeed, Int)
VIEW_VAR(ViewVSpeed, vspeed, Int)
VIEW_VAR(ViewObject, object, Int)

// Without a room the camera reads 0 and writes nothing; the surface id follows the other room
// variables (-1, nothing written).
bool GV_ViewCamera(CInstance*, int32_t i, RValue* out) {
  return Real(out, g_RunRoom ? double(g_RunRoom->views[Slot(i)].camera) : 0.0);
}
// The id is stored without looking the camera up. Room_RunningView searches for it on use and,
// when it finds none, returns the view without corners.
bool SV_ViewCamera(CInstance*, int32_t i, RValue* value) {
  if (g_RunRoom) g_RunRoom->views[Slot(i)].camera = Int(value);
  return true;
}
// The id goes out as a surface reference and not as a plain number, also when it is -1.
bool GV_ViewSurfaceId(CInstance*, int32_t i, RValue* out) {
  return Ref(out, g_RunRoom ? g_RunRoom->views[Slot(i)].surfaceId : -1, REFTYPE_SURFACE);
}
bool SV_ViewSurfaceId(CInstance*, int32_t i, RValue* value) {
  // The value is converted before the room is looked at, so it passes the same check with or
  // without a room.
  int32_t id = Arg_GetAssetIndexChecked(value, 0, REFTYPE_SURFACE, nullptr, false);
  if (g_RunRoom) g_RunRoom->views[Slot(i)].surfaceId = id;
  return true;
}

// ---- instance depth and layer ----
bool GV_Depth(CInstance* s, int32_t, RValue* out) { return Real(out, s->depth); }
// The new depth can be read at once, while the move to another layer waits for the frame's
// deferred step. If the depth is 100, writing 100 does nothing; writing 50 and then 75 in one step
// queues the instance once, and its depth is 75 when the queue is handled.
bool SV_Depth(CInstance* s, int32_t, RValue* v) {
  // Narrowed first so that the comparison is float against float. Compared as a double, 0.1 would
  // never equal the stored depth and each repeated write would queue the instance.
  float d = Float(v);
  if (d == s->depth) return true;
  s->depth = d;
  Room_QueueDepthChange(s);
  return true;
}

// Gives -1 when the instance is on no layer, when its layer is not found, and when the layer is a
// dynamic one, whose id is thus not shown to scripts.
bool GV_Layer(CInstance* s, int32_t, RValue* out) {
  if (!(s->instanceFlags & INSTANCE_FLAG_ON_LAYER)) return Real(out, -1);
  CLayer* l = Layer_FindById(g_RunRoom, s->layerId);
  return Real(out, l && !l->dynamic ? s->layerId : -1);
}
// Unlike a depth change, this takes effect at once and does not use the queue.
bool SV_Layer(CInstance* s, int32_t, RValue* v) {
  // Must come before layerId changes, because the removal goes by the layer the instance names at
  // that moment.
  if (g_RunRoom) g_RunRoom->RemoveInstanceFromLayer(s);
  s->layerId = Trunc(v);
  // If no layer has the new id, the instance has left its old layer and joins none, though it
  // keeps the id.
  if (CLayer* l = Layer_FindById(g_RunRoom, s->layerId)) Layer_AddInstance(g_RunRoom, l, s);
  return true;
}

// Each row is a script name, its getter and its setter, with null where there is no setter. The
// two spellings of colour share the same functions and so the same field.
const BuiltinVariableDef kRoomVariables[] = {
    {"room", GV_Room, SV_Room},
    {"room_first", GV_RoomFirst, nullptr},
    {"room_last", GV_RoomLast, nullptr},
    {"transition_kind", GV_TransitionKind, SV_TransitionKind},
    {"transition_steps", GV_TransitionSteps, SV_TransitionSteps},
    {"instance_count", GV_InstanceCount, nullptr},
    {"instance_id", GV_InstanceId, nullptr},
    {"room_width", GV_RoomWidth, SV_RoomWidth},
    {"room_height", GV_RoomHeight, SV_RoomHeight},
    {"room_caption", GV_RoomCaption, SV_RoomCaption},
    {"room_speed", GV_RoomSpeed, SV_RoomSpeed},
    {"room_persistent", GV_RoomPersistent, SV_RoomPersistent},
    {"background_color", GV_BackgroundColour, SV_BackgroundColour},
    {"background_showcolor", GV_BackgroundShowColour, SV_BackgroundShowColour},
    {"background_colour", GV_BackgroundColour, SV_BackgroundColour},
    {"background_showcolour", GV_BackgroundShowColour, SV_BackgroundShowColour},
    {"background_visible", GV_BackgroundVisible, SV_BackgroundVisible},
    {"background_foreground", GV_BackgroundForeground, SV_BackgroundForeground},
    {"background_index", GV_BackgroundIndex, SV_BackgroundIndex},
    {"background_x", GV_BackgroundX, SV_BackgroundX},
    {"background_y", GV_BackgroundY, SV_BackgroundY},
    {"background_width", GV_BackgroundWidth, nullptr},
    {"background_height", GV_BackgroundHeight, nullptr},
    {"background_htiled", GV_BackgroundHTiled, SV_BackgroundHTiled},
    {"background_vtiled", GV_BackgroundVTiled, SV_BackgroundVTiled},
    {"background_xscale", GV_BackgroundXScale, SV_BackgroundXScale},
    {"background_yscale", GV_BackgroundYScale, SV_BackgroundYScale},
    {"background_hspeed", GV_BackgroundHSpeed, SV_BackgroundHSpeed},
    {"background_vspeed", GV_BackgroundVSpeed, SV_BackgroundVSpeed},
    {"background_blend", GV_BackgroundBlend, SV_BackgroundBlend},
    {"background_alpha", GV_BackgroundAlpha, SV_BackgroundAlpha},
    {"view_enabled", GV_ViewEnabled, SV_ViewEnabled},
    {"view_visible", GV_ViewVisible, SV_ViewVisible},
    {"view_xview", GV_ViewXView, SV_ViewXView},
    {"view_yview", GV_ViewYView, SV_ViewYView},
    {"view_wview", GV_ViewWView, SV_ViewWView},
    {"view_hview", GV_ViewHView, SV_ViewHView},
    {"view_xport", GV_ViewXPort, SV_ViewXPort},
    {"view_yport", GV_ViewYPort, SV_ViewYPort},
    {"view_wport", GV_ViewWPort, SV_ViewWPort},
    {"view_hport", GV_ViewHPort, SV_ViewHPort},
    {"view_angle", GV_ViewAngle, SV_ViewAngle},
    {"view_hborder", GV_ViewHBorder, SV_ViewHBorder},
    {"view_vborder", GV_ViewVBorder, SV_ViewVBorder},
    {"view_hspeed", GV_ViewHSpeed, SV_ViewHSpeed},
    {"view_vspeed", GV_ViewVSpeed, SV_ViewVSpeed},
    {"view_object", GV_ViewObject, SV_ViewObject},
    {"view_surface_id", GV_ViewSurfaceId, SV_ViewSurfaceId},
    {"view_camera", GV_ViewCamera, SV_ViewCamera},
    {"depth", GV_Depth, SV_Depth},
    {"layer", GV_Layer, SV_Layer},
};

}  // namespace

// The rows have static storage, so a table that refers to them stays valid for the whole run.
BuiltinVariableTable Room_BuiltinVariables() { return BuiltinVariable_Table(kRoomVariables); }
