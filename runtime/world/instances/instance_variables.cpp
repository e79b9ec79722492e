// The instance builtin variables of the world: fields of the CInstance given as self
// (position, motion, flags, sprite and image, bounding box, path and timeline, event context,
// sequence state).
#include "runtime/world/instances/instance_variables.h"

#include <cmath>
#include <cstddef>
#include <cstring>

#include "runtime/code/arguments.h"
#include "runtime/code/variable_conventions.h"
#include "runtime/core/error_report.h"
#include "runtime/core/objects/object_services.h"
#include "runtime/world/instances/cobject.h"
#include "runtime/world/dispatch/event.h"
#include "runtime/world/instances/instance.h"
#include "runtime/sprites/sprite.h"

using namespace bv;

namespace {

// Flags of visible/persistent/solid: the value as float, rounded, is not 0.
inline bool NonZeroRounded(const RValue* v) { return std::rint(float(Num(v))) != 0.0f; }
// True when at least one bit of `f` is set; the getters below pass a single flag each.
inline bool FlagOf(const CInstance* s, uint32_t f) { return (s->instanceFlags & f) != 0; }

// ---- position and motion ----
#define FLOAT_FIELD_VAR(Name, field)                                                 \
  bool GV_##Name(CInstance* s, int32_t, RValue* out) { return Real(out, s->field); } \
  bool SV_##Name(CInstance* s, int32_t, RValue* v) {                                 \
    s->field = Float(v);                                                             \
    return true;                                                                     \
  }
// Reads take the field straight, but writes go through the instance's own setter. A variable
// belongs here instead of in FLOAT_FIELD_VAR when a bare store would bypass work the setter does,
// so don't swap the two macros for the sake of uniformity.
#define METHOD_FIELD_VAR(Name, field, Setter)                                        \
  bool GV_##Name(CInstance* s, int32_t, RValue* out) { return Real(out, s->field); } \
  bool SV_##Name(CInstance* s, int32_t, RValue* v) {                                 \
    s->Setter(Float(v));                                                             \
    return true;                                                                     \
  }
bool GV_X(CInstance* s, int32_t, RValue* out) { return Real(out, s->x); }
bool SV_X(CInstance* s, int32_t, RValue* v) {
  // SetPosition takes both coordinates, so the unchanged one is passed back in: at (10, 20), x =
  // 15 calls SetPosition(15, 20). A script that sets x and then y therefore makes two moves, and
  // passes through (15, 20) on the way.
  s->SetPosition(Float(v), s->y);
  return true;
}
bool GV_Y(CInstance* s, int32_t, RValue* out) { return Real(out, s->y); }
bool SV_Y(CInstance* s, int32_t, RValue* v) {
  s->SetPosition(s->x, Float(v));
  return true;
}
// Plain stores: writing one of these changes that field and nothing else on the instance.
FLOAT_FIELD_VAR(XPrevious, xprevious)
FLOAT_FIELD_VAR(YPrevious, yprevious)
FLOAT_FIELD_VAR(XStart, xstart)
FLOAT_FIELD_VAR(YStart, ystart)
FLOAT_FIELD_VAR(Friction, friction)
FLOAT_FIELD_VAR(Gravity, gravity)
FLOAT_FIELD_VAR(GravityDirection, gravity_direction)
METHOD_FIELD_VAR(HSpeed, hspeed, SetHSpeed)
METHOD_FIELD_VAR(VSpeed, vspeed, SetVSpeed)
METHOD_FIELD_VAR(Direction, direction, SetDirection)
METHOD_FIELD_VAR(Speed, speed, SetSpeed)
FLOAT_FIELD_VAR(ImageIndex, image_index)
FLOAT_FIELD_VAR(ImageSpeed, image_speed)
METHOD_FIELD_VAR(ImageXScale, image_xscale, SetImageXScale)
METHOD_FIELD_VAR(ImageYScale, image_yscale, SetImageYScale)
METHOD_FIELD_VAR(ImageAngle, image_angle, SetImageAngle)

// ---- flags ----
#define READ_FLAG_VAR(Name, flag) \
  bool GV_##Name(CInstance* s, int32_t, RValue* out) { return Real(out, FlagOf(s, flag) ? 1 : 0); }
READ_FLAG_VAR(InCollisionTree, INSTANCE_FLAG_IN_COLLISION_TREE)
READ_FLAG_VAR(Managed, INSTANCE_FLAG_MANAGED)
READ_FLAG_VAR(InSequence, INSTANCE_FLAG_IN_SEQUENCE)
READ_FLAG_VAR(Visible, INSTANCE_FLAG_VISIBLE)
READ_FLAG_VAR(Persistent, INSTANCE_FLAG_PERSISTENT)
READ_FLAG_VAR(Solid, INSTANCE_FLAG_SOLID)
READ_FLAG_VAR(TimelineRunning, INSTANCE_FLAG_TIMELINE_RUNNING)
READ_FLAG_VAR(TimelineLoop, INSTANCE_FLAG_TIMELINE_LOOP)
READ_FLAG_VAR(DrawnBySequence, INSTANCE_FLAG_DRAWN_BY_SEQUENCE)
bool SV_Visible(CInstance* s, int32_t, RValue* v) {
  // The value is rounded before the test, so 0.4 hides the instance and 0.6 shows it. With the
  // default rounding mode a tie goes to the even number, so 0.5 also counts as false. Negative
  // values such as -1 count as true.
  Instance_SetFlag(s, INSTANCE_FLAG_VISIBLE, NonZeroRounded(v));
  return true;
}
bool SV_Persistent(CInstance* s, int32_t, RValue* v) {
  Instance_SetFlag(s, INSTANCE_FLAG_PERSISTENT, NonZeroRounded(v));
  return true;
}
bool SV_Solid(CInstance* s, int32_t, RValue* v) {
  // Goes through SetSolid and not Instance_SetFlag, as ReadSaved does when it restores a saved
  // instance; setting the bit alone would skip whatever else the method does.
  s->SetSolid(NonZeroRounded(v));
  return true;
}
bool SV_TimelineRunning(CInstance* s, int32_t, RValue* v) {
  // Converted by Flag, not by the rounding used for visible, persistent and solid. Keep the
  // conversions apart unless they are known to treat fractions alike.
  Instance_SetFlag(s, INSTANCE_FLAG_TIMELINE_RUNNING, Flag(v));
  return true;
}
bool SV_TimelineLoop(CInstance* s, int32_t, RValue* v) {
  Instance_SetFlag(s, INSTANCE_FLAG_TIMELINE_LOOP, Flag(v));
  return true;
}
bool SV_DrawnBySequence(CInstance* s, int32_t, RValue* v) {
  // TdGB reads from an argument list, so the single value is handed over as a list of one, at
  // index 0.
  Instance_SetFlag(s, INSTANCE_FLAG_DRAWN_BY_SEQUENCE, TdGB(v, 0));
  return true;
}

// ---- identity ----
bool GV_Id(CInstance* s, int32_t, RValue* out) {
  // A struct or the global scope running code has no instance id.
  if (reinterpret_cast<TdObjectBase*>(s)->objectKind != OBJECT_KIND_INSTANCE) return Real(out, -1);
  // The id may be read only after the kind check: for another kind of object the pointer is no
  // CInstance, and the field's offset would land on unrelated memory.
  return Ref(out, s->id, REFTYPE_INSTANCE);
}
// Has no setter in the table: changing the object is the work of Instance_Change, which can also
// perform the events that go with it.
bool GV_ObjectIndex(CInstance* s, int32_t, RValue* out) { return Ref(out, s->objectIndex, REFTYPE_OBJECT); }
// An index outside 0 to kInstanceAlarmCount - 1 falls back to alarm 0 and raises no error, so
// alarm[-1] reads and writes the same entry as alarm[0]. Getter and setter both use this, which
// keeps them agreeing on the entry.
inline int32_t AlarmIndex(int32_t i) { return i >= 0 && i < kInstanceAlarmCount ? i : 0; }
bool GV_Alarm(CInstance* s, int32_t i, RValue* out) { return Real(out, s->GetAlarm(AlarmIndex(i))); }
bool SV_Alarm(CInstance* s, int32_t i, RValue* v) {
  s->SetAlarm(AlarmIndex(i), Trunc(v));
  return true;
}

// ---- sprite and image ----
bool GV_SpriteIndex(CInstance* s, int32_t, RValue* out) { return Ref(out, s->spriteIndex, REFTYPE_SPRITE); }
bool SV_SpriteIndex(CInstance* s, int32_t, RValue* v) {
  // The value is resolved as a sprite reference, again as argument 0 of a list of one, and then
  // stored through the instance's setter, never directly into spriteIndex.
  s->SetSpriteIndex(Arg_GetRef(v, 0, REFTYPE_SPRITE, false));
  return true;
}
bool GV_MaskIndex(CInstance* s, int32_t, RValue* out) { return Ref(out, s->maskIndex, REFTYPE_SPRITE); }
bool SV_MaskIndex(CInstance* s, int32_t, RValue* v) {
  s->SetMaskIndex(Arg_GetRef(v, 0, REFTYPE_SPRITE, false));
  return true;
}
bool GV_ImageNumber(CInstance* s, int32_t, RValue* out) { return Real(out, s->GetImageNumber()); }
// Folds image_speed and image_index into one value: -1 while the image animates, otherwise the
// current frame. The frame comes from GetImageIndex, not from the raw image_index field that the
// setter stores.
bool GV_ImageSingle(CInstance* s, int32_t, RValue* out) {
  if (!(s->image_speed == 0.0f)) return Real(out, -1);  // also for a NaN speed
  return Real(out, s->GetImageIndex());
}
bool SV_ImageSingle(CInstance* s, int32_t, RValue* v) {
  double d = Num(v);
  if (d < 0) {
    // Any negative value resumes the animation at speed 1, whatever the speed was before, and
    // leaves image_index where it stood. Writing 3 instead stores frame 3 and stops there; writing
    // -1 later goes on from frame 3.
    s->image_speed = 1;
  } else {
    // The fraction is kept: 2.5 is stored as 2.5.
    s->image_index = float(d);
    s->image_speed = 0;
  }
  return true;
}
bool GV_ImageAlpha(CInstance* s, int32_t, RValue* out) { return Real(out, s->image_alpha); }
bool SV_ImageAlpha(CInstance* s, int32_t, RValue* v) {
  s->image_alpha = Float(v);
  // Has to follow the store: the call takes no value, so it can only judge by the fields as they
  // are now. The blend setter keeps the same order.
  s->UpdateSimpleDrawFlag();
  return true;
}
bool GV_ImageBlend(CInstance* s, int32_t, RValue* out) { return Real(out, s->image_blend); }
bool SV_ImageBlend(CInstance* s, int32_t, RValue* v) {
  // Taken as unsigned 32 bits and kept by bit pattern, so a colour with its top bit set survives
  // the cast. WriteSaved casts it back to unsigned for the record.
  s->image_blend = int32_t(TdGU32(v, 0));
  s->UpdateSimpleDrawFlag();
  return true;
}
// Sprite width/height/origin times the matching scale; 0 without a sprite.
bool SpriteMeasure(CInstance* s, RValue* out, int which) {
  // The index may name no sprite; that yields 0 for all four measures and not an error.
  const CSprite* sp = Sprite_Get(s->spriteIndex);
  if (!sp) return Real(out, 0);
  switch (which) {
    // The scale keeps its sign, so a sprite 32 wide at image_xscale -2 measures -64. image_angle
    // plays no part; the rotated extent is the business of the bbox variables.
    case 0: return Real(out, sp->width * s->image_xscale);
    case 1: return Real(out, sp->height * s->image_yscale);
    case 2: return Real(out, sp->xorigin * s->image_xscale);
    default: return Real(out, sp->yorigin * s->image_yscale);
  }
}
bool GV_SpriteWidth(CInstance* s, int32_t, RValue* out) { return SpriteMeasure(s, out, 0); }
bool GV_SpriteHeight(CInstance* s, int32_t, RValue* out) { return SpriteMeasure(s, out, 1); }
bool GV_SpriteXOffset(CInstance* s, int32_t, RValue* out) { return SpriteMeasure(s, out, 2); }
bool GV_SpriteYOffset(CInstance* s, int32_t, RValue* out) { return SpriteMeasure(s, out, 3); }

// The box is worked out lazily: while the dirty flag is set the edge fields may be stale, so the
// getter recomputes before it reads, as WriteSaved does before saving. For this reason the bbox
// rows carry no in-place field in the table; a direct read would skip the recompute.
#define BBOX_VAR(Name, field)                                                        \
  bool GV_##Name(CInstance* s, int32_t, RValue* out) {                               \
    if (s->instanceFlags & INSTANCE_FLAG_BBOX_DIRTY) s->ComputeBBox(true);           \
    return Real(out, s->field);                                                      \
  }
BBOX_VAR(BBoxLeft, bboxLeft)
BBOX_VAR(BBoxRight, bboxRight)
BBOX_VAR(BBoxTop, bboxTop)
BBOX_VAR(BBoxBottom, bboxBottom)

// ---- path and timeline ----
bool GV_PathIndex(CInstance* s, int32_t, RValue* out) {
  // An instance gets its path block only when something needs it; without one, it reports -1 for
  // no path.
  return Ref(out, s->pathBlock ? s->pathBlock->pathIndex : -1, REFTYPE_PATH);
}
// Reading never creates the path block: without one, the getter answers `absent`. Writing does
// create it, even when the value equals that default, and from then on every variable of the group
// reads from the block and WriteSaved stores the whole block. Setting path_speed, for example,
// also makes path_scale come from the block in place of the fixed 1.
#define PATH_VAR(Name, field, absent, Store)                                         \
  bool GV_##Name(CInstance* s, int32_t, RValue* out) {                               \
    return Real(out, s->pathBlock ? double(s->pathBlock->field) : double(absent));   \
  }                                                                                  \
  bool SV_##Name(CInstance* s, int32_t, RValue* v) {                                 \
    s->GetOrCreatePathBlock()->field = Store(v);                                     \
    return true;                                                                     \
  }
// Rounds to the nearest whole number by way of float: 2.5 gives 2 and 3.5 gives 4 in the default
// rounding mode. Above 16777216 float can't hold every integer, so 16777217 becomes 16777216.
inline int32_t RoundedFloat(const RValue* v) { return ToInt32(std::rint(float(Num(v)))); }
PATH_VAR(PathSpeed, pathSpeed, 0, Float)
PATH_VAR(PathScale, pathScale, 1, Float)
PATH_VAR(PathOrientation, pathOrientation, 0, Float)
PATH_VAR(PathEndAction, pathEndAction, 0, RoundedFloat)
PATH_VAR(TimelineIndex, timelineIndex, -1, RoundedFloat)
PATH_VAR(TimelinePosition, timelinePosition, -1, Float)
PATH_VAR(TimelineSpeed, timelineSpeed, -1, Float)
bool GV_PathPosition(CInstance* s, int32_t, RValue* out) {
  // Written out by hand because the store goes through a setter, which PATH_VAR would bypass. The
  // value without a block is 0.
  return Real(out, s->pathBlock ? s->pathBlock->pathPosition : 0);
}
bool SV_PathPosition(CInstance* s, int32_t, RValue* v) {
  // The same setter ReadSaved uses to restore the position, so scripts and loading take one route.
  s->SetPathPosition(Float(v));
  return true;
}
bool GV_PathPositionPrevious(CInstance* s, int32_t, RValue* out) {
  return Real(out, s->pathBlock ? s->pathBlock->pathPositionPrevious : 0);
}
bool SV_PathPositionPrevious(CInstance* s, int32_t, RValue* v) {
  s->SetPathPositionPrevious(Float(v));
  return true;
}

// ---- event context ----
bool GV_AsyncLoad(CInstance*, int32_t, RValue* out) { return Ref(out, Event_Context().asyncLoadMap, REFTYPE_DS_MAP); }
// Self is ignored: the map belongs to the shared event context, so whichever instance asks gets
// the same handle.
bool GV_EventData(CInstance*, int32_t, RValue* out) { return Ref(out, Event_Context().eventDataMap, REFTYPE_DS_MAP); }
// ---- sequence ----
bool GV_SequenceInstance(CInstance* s, int32_t, RValue* out) {
  if (!s->sequenceInstance) return Undefined(out);
  RValue v;
  // Payload and flags are set explicitly so that no leftover stack bits travel with the value into
  // `out`.
  v.v64 = 0;
  v.ConstructFromObject(s->sequenceInstance);
  v.flags = 0;
  RValue::Assign(*out, v);
  return true;
}

// A float field that its getter only reads (compiled routines read these in place). CInstance has
// a vtable, where offsetof is the compiler's extension.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
#define FLOAT_FIELD(field) BuiltinField{BuiltinField::kFloat, int32_t(offsetof(CInstance, field))}
// One row per variable: name, getter, setter (nullptr makes it read-only) and, optionally, a field
// that may be read without calling the getter. Give a row such a field only while its getter is a
// bare read; if the getter gains a check or a recompute, the field must go, or in-place readers
// will miss it. `id` has a kind of its own because its getter tests the object kind first.
const BuiltinVariableDef kInstanceVariables[] = {
    {"x", GV_X, SV_X, FLOAT_FIELD(x)},
    {"y", GV_Y, SV_Y, FLOAT_FIELD(y)},
    {"xprevious", GV_XPrevious, SV_XPrevious, FLOAT_FIELD(xprevious)},
    {"yprevious", GV_YPrevious, SV_YPrevious, FLOAT_FIELD(yprevious)},
    {"xstart", GV_XStart, SV_XStart},
    {"ystart", GV_YStart, SV_YStart},
    {"hspeed", GV_HSpeed, SV_HSpeed},
    {"vspeed", GV_VSpeed, SV_VSpeed},
    {"direction", GV_Direction, SV_Direction},
    {"speed", GV_Speed, SV_Speed},
    {"friction", GV_Friction, SV_Friction},
    {"gravity", GV_Gravity, SV_Gravity},
    {"gravity_direction", GV_GravityDirection, SV_GravityDirection},
    {"in_collision_tree", GV_InCollisionTree, nullptr},
    {"object_index", GV_ObjectIndex, nullptr},
    {"id", GV_Id, nullptr, BuiltinField{BuiltinField::kInstanceId}},
    {"alarm", GV_Alarm, SV_Alarm},
    {"solid", GV_Solid, SV_Solid},
    {"visible", GV_Visible, SV_Visible},
    {"managed", GV_Managed, nullptr},
    {"persistent", GV_Persistent, SV_Persistent},
    {"bbox_left", GV_BBoxLeft, nullptr},
    {"bbox_right", GV_BBoxRight, nullptr},
    {"bbox_top", GV_BBoxTop, nullptr},
    {"bbox_bottom", GV_BBoxBottom, nullptr},
    {"sprite_index", GV_SpriteIndex, SV_SpriteIndex},
    {"image_index", GV_ImageIndex, SV_ImageIndex},
    {"image_single", GV_ImageSingle, SV_ImageSingle},
    {"image_number", GV_ImageNumber, nullptr},
    {"sprite_width", GV_SpriteWidth, nullptr},
    {"sprite_height", GV_SpriteHeight, nullptr},
    {"sprite_xoffset", GV_SpriteXOffset, nullptr},
    {"sprite_yoffset", GV_SpriteYOffset, nullptr},
    {"image_xscale", GV_ImageXScale, SV_ImageXScale},
    {"image_yscale", GV_ImageYScale, SV_ImageYScale},
    {"image_angle", GV_ImageAngle, SV_ImageAngle},
    {"image_alpha", GV_ImageAlpha, SV_ImageAlpha},
    {"image_blend", GV_ImageBlend, SV_ImageBlend},
    {"image_speed", GV_ImageSpeed, SV_ImageSpeed},
    {"mask_index", GV_MaskIndex, SV_MaskIndex},
    {"path_index", GV_PathIndex, nullptr},
    {"path_position", GV_PathPosition, SV_PathPosition},
    {"path_positionprevious", GV_PathPositionPrevious, SV_PathPositionPrevious},
    {"path_speed", GV_PathSpeed, SV_PathSpeed},
    {"path_scale", GV_PathScale, SV_PathScale},
    {"path_orientation", GV_PathOrientation, SV_PathOrientation},
    {"path_endaction", GV_PathEndAction, SV_PathEndAction},
    {"timeline_index", GV_TimelineIndex, SV_TimelineIndex},
    {"timeline_position", GV_TimelinePosition, SV_TimelinePosition},
    {"timeline_speed", GV_TimelineSpeed, SV_TimelineSpeed},
    {"timeline_running", GV_TimelineRunning, SV_TimelineRunning},
    {"timeline_loop", GV_TimelineLoop, SV_TimelineLoop},
    {"async_load", GV_AsyncLoad, nullptr},
    {"event_data", GV_EventData, nullptr},
    {"in_sequence", GV_InSequence, nullptr},
    {"sequence_instance", GV_SequenceInstance, nullptr},
    {"drawn_by_sequence", GV_DrawnBySequence, SV_DrawnBySequence},
};
#undef FLOAT_FIELD
#pragma GCC diagnostic pop

}  // namespace

// The array has static storage, so the table can refer to its rows for as long as the program
// runs.
BuiltinVariableTable Instance_BuiltinVariables() { return BuiltinVariable_Table(kInstanceVariables); }
