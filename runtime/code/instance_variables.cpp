// The instance builtin variables: fields of the CInstance given as self (position, motion,
// flags, sprite and image, bounding box, path and timeline, physics, layer and sequence state).
#include <cmath>
#include <cstring>

#include "runtime/code/error.h"
#include "runtime/code/game_state.h"
#include "runtime/code/object_services.h"
#include "runtime/code/variable_conventions.h"
#include "runtime/core/builtin_variables.h"
#include "runtime/core/convert.h"
#include "runtime/data/game_data_services.h"
#include "runtime/drawing/drawing_services.h"
#include "runtime/objects/instance_lists.h"
#include "runtime/physics/physics_services.h"
#include "runtime/rooms/room_services.h"
#include "runtime/shell/shell_services.h"
#include "runtime/sprites/sprite_services.h"

using namespace bv;

namespace {

// Narrows the script's double to single precision, so a value written through here can read back
// slightly changed: 0.1 is stored as 0.1f and comes back as about 0.1000000015.
inline float Float(const RValue* v) { return float(Num(v)); }
// Flags of visible/persistent/solid: the value as float, rounded, is not 0.
inline bool NonZeroRounded(const RValue* v) { return std::rint(float(Num(v))) != 0.0f; }
// Tests one bit, or several at once: with a combined mask it is true as soon as one of the bits is
// set.
inline bool FlagOf(const CInstance* s, uint32_t f) { return (s->instanceFlags & f) != 0; }
// Touches only the bits in f and leaves the rest of instanceFlags alone, which matters because
// unrelated state (visibility, bounding box, timeline, layer) shares that one word.
inline void SetFlag(CInstance* s, uint32_t f, bool on) {
  if (on) s->instanceFlags |= f;
  else s->instanceFlags &= ~f;
}

// ---- position and motion ----
#define FLOAT_FIELD_VAR(Name, field)                                                 \
  bool GV_##Name(CInstance* s, int32_t, RValue* out) { return Real(out, s->field); } \
  bool SV_##Name(CInstance* s, int32_t, RValue* v) {                                 \
    s->field = Float(v);                                                             \
    return true;                                                                     \
  }
// Reads take the field directly, but writes go through the named instance method. Turning one of
// these into a plain store would skip whatever else that method does with the new value.
#define METHOD_FIELD_VAR(Name, field, Setter)                                        \
  bool GV_##Name(CInstance* s, int32_t, RValue* out) { return Real(out, s->field); } \
  bool SV_##Name(CInstance* s, int32_t, RValue* v) {                                 \
    s->Setter(Float(v));                                                             \
    return true;                                                                     \
  }
bool GV_X(CInstance* s, int32_t, RValue* out) { return Real(out, s->x); }
// SetPosition takes both coordinates, so the axis that is not being written is passed back with
// its present value. SV_Y mirrors this.
bool SV_X(CInstance* s, int32_t, RValue* v) {
  s->SetPosition(Float(v), s->y);
  return true;
}
bool GV_Y(CInstance* s, int32_t, RValue* out) { return Real(out, s->y); }
bool SV_Y(CInstance* s, int32_t, RValue* v) {
  s->SetPosition(s->x, Float(v));
  return true;
}
// The choice of macro decides whether a write has side effects. The FLOAT_FIELD_VAR entries are
// bare stores; speed, direction, scale and angle go through a setter method. Writing image_index
// here leaves image_speed as it is, unlike image_single, which changes both.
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

bool GV_Depth(CInstance* s, int32_t, RValue* out) { return Real(out, s->depth); }
// The comparison is made after narrowing to float, so a write that does not change the stored
// depth queues no work for the room. With depth 100, writing 100 again returns at once, while
// writing 50 stores it and queues the instance.
bool SV_Depth(CInstance* s, int32_t, RValue* v) {
  float d = Float(v);
  if (d == s->depth) return true;
  // Stored before queueing, so the field already holds the new depth when the room gets the
  // instance.
  s->depth = d;
  Room_QueueDepthChange(s);
  return true;
}

// ---- flags ----
#define READ_FLAG_VAR(Name, flag) \
  bool GV_##Name(CInstance* s, int32_t, RValue* out) { return Real(out, FlagOf(s, flag) ? 1 : 0); }
// Flags read as the number 1 or 0, not as a boolean value. Several of them have a getter only; the
// writable ones get separate setters below because they do not all convert their input the same
// way.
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
  // Rounding decides here: 0.4 and 0.5 become 0 and hide the instance (a half goes to the even
  // number in the default rounding mode), while 0.6 and -1 both count as on.
  SetFlag(s, INSTANCE_FLAG_VISIBLE, NonZeroRounded(v));
  return true;
}
bool SV_Persistent(CInstance* s, int32_t, RValue* v) {
  SetFlag(s, INSTANCE_FLAG_PERSISTENT, NonZeroRounded(v));
  return true;
}
bool SV_Solid(CInstance* s, int32_t, RValue* v) {
  // Goes through SetSolid instead of SetFlag, unlike visible and persistent, so the instance gets
  // to act on the change. The rounding of the input is the same as theirs.
  s->SetSolid(NonZeroRounded(v));
  return true;
}
bool SV_TimelineRunning(CInstance* s, int32_t, RValue* v) {
  // The timeline switches convert with Flag, not with NonZeroRounded, so do not assume that
  // fractions are treated as they are for visible.
  SetFlag(s, INSTANCE_FLAG_TIMELINE_RUNNING, Flag(v));
  return true;
}
bool SV_TimelineLoop(CInstance* s, int32_t, RValue* v) {
  SetFlag(s, INSTANCE_FLAG_TIMELINE_LOOP, Flag(v));
  return true;
}
bool SV_DrawnBySequence(CInstance* s, int32_t, RValue* v) {
  SetFlag(s, INSTANCE_FLAG_DRAWN_BY_SEQUENCE, TdGB(v, 0));
  return true;
}

// ---- identity ----
bool GV_Id(CInstance* s, int32_t, RValue* out) {
  // Self may be a plain script object and not a room instance. Its class name is checked first,
  // and for "Object" the result is the number -1, returned before s->id is read. An object with
  // another class name, or with none, gives an instance reference.
  auto* o = reinterpret_cast<TdObjectBase*>(s);
  const char* cls = Objects().className(o);
  if (cls && strcmp(cls, "Object") == 0) return Real(out, -1);
  return Ref(out, s->id, REFTYPE_INSTANCE);
}
bool GV_ObjectIndex(CInstance* s, int32_t, RValue* out) { return Ref(out, s->objectIndex, REFTYPE_OBJECT); }
// An index out of range falls back to alarm 0 instead of failing: both -1 and kInstanceAlarmCount
// select alarm 0. The getter and the setter share this, so a bad index reads and writes the same
// slot.
inline int32_t AlarmIndex(int32_t i) { return i >= 0 && i < kInstanceAlarmCount ? i : 0; }
bool GV_Alarm(CInstance* s, int32_t i, RValue* out) { return Real(out, s->GetAlarm(AlarmIndex(i))); }
bool SV_Alarm(CInstance* s, int32_t i, RValue* v) {
  s->SetAlarm(AlarmIndex(i), Trunc(v));
  return true;
}

// ---- sprite and image ----
bool GV_SpriteIndex(CInstance* s, int32_t, RValue* out) { return Ref(out, s->spriteIndex, REFTYPE_SPRITE); }
bool SV_SpriteIndex(CInstance* s, int32_t, RValue* v) {
  // The value is handed over as a list of one argument, hence the index 0. SetSpriteIndex then
  // does the change, so the field is not written directly here.
  s->SetSpriteIndex(Arg_GetRef(v, 0, REFTYPE_SPRITE, false));
  return true;
}
bool GV_MaskIndex(CInstance* s, int32_t, RValue* out) { return Ref(out, s->maskIndex, REFTYPE_SPRITE); }
bool SV_MaskIndex(CInstance* s, int32_t, RValue* v) {
  s->SetMaskIndex(Arg_GetRef(v, 0, REFTYPE_SPRITE, false));
  return true;
}
bool GV_ImageNumber(CInstance* s, int32_t, RValue* out) { return Real(out, s->GetImageNumber()); }
bool GV_ImageSingle(CInstance* s, int32_t, RValue* out) {
  // image_single is a view of two fields: -1 means the image is animating, and a frame number is
  // given only while image_speed is exactly 0.
  if (!(s->image_speed == 0.0f)) return Real(out, -1);  // also for a NaN speed
  return Real(out, s->GetImageIndex());
}
bool SV_ImageSingle(CInstance* s, int32_t, RValue* v) {
  double d = Num(v);
  // A negative value starts the animation again at speed 1 and keeps the current frame. Zero or
  // more freezes the image on that frame: writing 2 sets image_index to 2 and image_speed to 0,
  // after which the getter no longer answers -1.
  if (d < 0) {
    s->image_speed = 1;
  } else {
    s->image_index = float(d);
    s->image_speed = 0;
  }
  return true;
}
bool GV_ImageAlpha(CInstance* s, int32_t, RValue* out) { return Real(out, s->image_alpha); }
bool SV_ImageAlpha(CInstance* s, int32_t, RValue* v) {
  s->image_alpha = Float(v);
  // Has to follow the store: the method gets no argument, so it can only judge the new alpha from
  // the instance. The same order holds for image_blend.
  s->UpdateSimpleDrawFlag();
  return true;
}
bool GV_ImageBlend(CInstance* s, int32_t, RValue* out) { return Real(out, s->image_blend); }
bool SV_ImageBlend(CInstance* s, int32_t, RValue* v) {
  // The colour is taken as 32 unsigned bits and then reinterpreted as signed, so the pattern
  // 0xFFFFFFFF turns into -1 in the cast.
  s->image_blend = int32_t(TdGU32(v, 0));
  s->UpdateSimpleDrawFlag();
  return true;
}
// Sprite width/height/origin times the matching scale; 0 without a sprite.
bool SpriteMeasure(CInstance* s, RValue* out, int which) {
  SpriteInfo info{};
  auto get = Sprite_Services().get;
  // A missing sprite service and a failed lookup end the same way, with 0, so info is used only
  // after get has reported success.
  if (!get || !get(s->spriteIndex, &info)) return Real(out, 0);
  switch (which) {
    case 0: return Real(out, info.width * s->image_xscale);
    case 1: return Real(out, info.height * s->image_yscale);
    case 2: return Real(out, info.xorigin * s->image_xscale);
    default: return Real(out, info.yorigin * s->image_yscale);
  }
}
bool GV_SpriteWidth(CInstance* s, int32_t, RValue* out) { return SpriteMeasure(s, out, 0); }
bool GV_SpriteHeight(CInstance* s, int32_t, RValue* out) { return SpriteMeasure(s, out, 1); }
bool GV_SpriteXOffset(CInstance* s, int32_t, RValue* out) { return SpriteMeasure(s, out, 2); }
bool GV_SpriteYOffset(CInstance* s, int32_t, RValue* out) { return SpriteMeasure(s, out, 3); }

// The box is worked out lazily. Code that moves or reshapes an instance can just set the dirty
// flag, and the first read of an edge computes the box. Reading a bbox field elsewhere without
// this test could return an old edge.
#define BBOX_VAR(Name, field)                                                        \
  bool GV_##Name(CInstance* s, int32_t, RValue* out) {                               \
    if (s->instanceFlags & INSTANCE_FLAG_BBOX_DIRTY) s->ComputeBBox(true);          \
    return Real(out, s->field);                                                      \
  }
BBOX_VAR(BBoxLeft, bboxLeft)
BBOX_VAR(BBoxRight, bboxRight)
BBOX_VAR(BBoxTop, bboxTop)
BBOX_VAR(BBoxBottom, bboxBottom)

// ---- path and timeline ----
bool GV_PathIndex(CInstance* s, int32_t, RValue* out) {
  // The path block is optional and a read does not create it; without one the index is -1.
  return Ref(out, s->pathBlock ? s->pathBlock->pathIndex : -1, REFTYPE_PATH);
}
// One optional block holds both path and timeline state. Reading without it yields the absent
// value, while writing creates it. The first write of one variable therefore changes where the
// others read from: after path_speed is set, timeline_speed returns the block's field and no
// longer the fixed -1.
#define PATH_VAR(Name, field, absent, Store)                                         \
  bool GV_##Name(CInstance* s, int32_t, RValue* out) {                               \
    return Real(out, s->pathBlock ? double(s->pathBlock->field) : double(absent));   \
  }                                                                                  \
  bool SV_##Name(CInstance* s, int32_t, RValue* v) {                                 \
    s->GetOrCreatePathBlock()->field = Store(v);                                     \
    return true;                                                                     \
  }
// Rounds to the nearest whole number, with halves going to the even one in the default rounding
// mode: 2.5 gives 2 and 3.5 gives 4. The value passes through float first, so whole numbers above
// 16777216 may lose their last digits.
inline int32_t RoundedFloat(const RValue* v) { return ToInt32(std::rint(float(Num(v)))); }
// The third argument is what a script reads when the instance has no block, and the fourth is the
// conversion on write. The end action and the timeline index are whole numbers, so they use
// RoundedFloat; the others keep their fraction.
PATH_VAR(PathSpeed, pathSpeed, 0, Float)
PATH_VAR(PathScale, pathScale, 1, Float)
PATH_VAR(PathOrientation, pathOrientation, 0, Float)
PATH_VAR(PathEndAction, pathEndAction, 0, RoundedFloat)
PATH_VAR(TimelineIndex, timelineIndex, -1, RoundedFloat)
PATH_VAR(TimelinePosition, timelinePosition, -1, Float)
PATH_VAR(TimelineSpeed, timelineSpeed, -1, Float)
bool GV_PathPosition(CInstance* s, int32_t, RValue* out) {
  return Real(out, s->pathBlock ? s->pathBlock->pathPosition : 0);
}
bool SV_PathPosition(CInstance* s, int32_t, RValue* v) {
  // Unlike the PATH_VAR fields, the two positions are written through instance methods, so block
  // handling for them is left to those methods.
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

// ---- events and frame values ----
bool GV_AsyncLoad(CInstance*, int32_t, RValue* out) { return Ref(out, Event_Context().asyncLoadMap, REFTYPE_DS_MAP); }
// Event and frame variables ignore self: they come from shared context or from services, so they
// read the same whichever instance asks.
bool GV_EventData(CInstance*, int32_t, RValue* out) { return Ref(out, Event_Context().eventDataMap, REFTYPE_DS_MAP); }
bool GV_DeltaTime(CInstance*, int32_t, RValue* out) {
  // The service hook is optional and is tested before the call; without it the time reads as 0.
  auto f = Shell_Services().deltaMicros;
  return Real(out, f ? double(f()) : 0);
}
bool GV_DisplayAA(CInstance*, int32_t, RValue* out) {
  auto f = Drawing_Services().displayAALevels;
  return Real(out, f ? f() : 0);
}
bool GV_WebGLEnabled(CInstance*, int32_t, RValue* out) { return Real(out, 1); }

// ---- layer and sequence ----
bool GV_Layer(CInstance* s, int32_t, RValue* out) {
  auto find = Room_Services().findLayerById;
  // The answer is -1 unless the instance is flagged as on a layer, a room is running and the
  // lookup hook exists.
  if (!(s->instanceFlags & INSTANCE_FLAG_ON_LAYER) || !g_RunRoom || !find) return Real(out, -1);
  CLayer* l = find(g_RunRoom, s->layerId);
  // A layer marked dynamic is hidden from scripts and reads as -1, just like an id that finds no
  // layer, even though layerId still holds the real number.
  return Real(out, l && !l->dynamic ? s->layerId : -1);
}
bool SV_Layer(CInstance* s, int32_t, RValue* v) {
  RoomServices& rs = Room_Services();
  // Removal comes before layerId changes, because the hook is given only the instance, which at
  // this point still names its old layer.
  if (rs.removeInstanceFromLayer) rs.removeInstanceFromLayer(s);
  // The id is kept even when no such layer exists. The instance is then added nowhere, and the
  // write still counts as successful. The on-layer flag is not touched here.
  s->layerId = Trunc(v);
  if (g_RunRoom && rs.findLayerById) {
    if (CLayer* l = rs.findLayerById(g_RunRoom, s->layerId))
      if (rs.addInstanceToLayer) rs.addInstanceToLayer(g_RunRoom, l, s);
  }
  return true;
}
bool GV_SequenceInstance(CInstance* s, int32_t, RValue* out) {
  // No sequence gives undefined, not -1, since the value is an object and not an index.
  if (!s->sequenceInstance) return Undefined(out);
  RValue v;
  // The result is built in a local value with payload and flags set explicitly, and then copied
  // with RValue::Assign, so out is not assembled field by field.
  v.v64 = 0;
  v.ConstructFromObject(s->sequenceInstance);
  v.flags = 0;
  RValue::Assign(*out, v);
  return true;
}

// ---- physics ----
constexpr float kRadToDeg = 180.0f / 3.1415927f;
// Null in two cases, no running room or a room without physics. The getters treat both alike;
// WorldForSet has to tell them apart.
CPhysicsWorld* RoomWorld() { return g_RunRoom ? g_RunRoom->physicsWorld : nullptr; }
// Steps per second, used to convert between per-second velocity and per-step speed. In frame timer
// mode the shell's rate is used, but if that hook is missing control falls through to the room
// speed, and to 0 without a room.
double GameSpeed() {
  if (GameData_Services().frameTimerMode)
    if (auto f = Shell_Services().getFPS) return f();
  return g_RunRoom ? g_RunRoom->speed : 0;
}

// The expression is pasted into the body, so it may use b and w by name. Pass true for world
// whenever it reads w, as that is what guards against a null world. Reading without a body gives
// undefined silently, whereas the setters report an error.
#define PHY_GET(Name, world, expr)                                                   \
  bool GV_##Name(CInstance* s, int32_t, RValue* out) {                               \
    CPhysicsObject* b = s->physicsObject;                                            \
    CPhysicsWorld* w = RoomWorld();                                                  \
    if (!b || ((world) && !w)) return Undefined(out);                                \
    (void)w;                                                                         \
    return Real(out, (expr));                                                        \
  }
// Angles are held in radians and shown in degrees. Lengths are divided by the world scale: with
// scale 0.1, a body at 5 reads as 50 pixels. Speeds are also divided by the game speed: velocity 6
// at 60 steps per second gives 6 / 0.1 / 60 = 1 pixel per step. Inertia is shifted from the centre
// of mass to the body's origin: inertia 5, mass 2 and local centre (3, 0) give 5 + 2 * 9 = 23.
PHY_GET(PhyRotation, false, b->angle * kRadToDeg)
PHY_GET(PhyAngularVelocity, false, b->angularVelocity * kRadToDeg)
PHY_GET(PhyPositionX, true, b->x / w->scale)
PHY_GET(PhyPositionY, true, b->y / w->scale)
PHY_GET(PhyPositionXPrevious, true, b->previousX / w->scale)
PHY_GET(PhyPositionYPrevious, true, b->previousY / w->scale)
PHY_GET(PhyComX, true, b->worldCentreX / w->scale)
PHY_GET(PhyComY, true, b->worldCentreY / w->scale)
PHY_GET(PhyLinearVelocityX, true, b->vx / w->scale)
PHY_GET(PhyLinearVelocityY, true, b->vy / w->scale)
PHY_GET(PhySpeedX, true, b->vx / w->scale / GameSpeed())
PHY_GET(PhySpeedY, true, b->vy / w->scale / GameSpeed())
PHY_GET(PhySpeed, true, std::hypot(b->vx / w->scale / GameSpeed(), b->vy / w->scale / GameSpeed()))
PHY_GET(PhyAngularDamping, false, b->angularDamping)
PHY_GET(PhyLinearDamping, false, b->linearDamping)
PHY_GET(PhyMass, false, b->mass)
PHY_GET(PhyInertia, false,
        b->inertia + b->mass * (b->localCentreX * b->localCentreX + b->localCentreY * b->localCentreY))
PHY_GET(PhyBullet, false, (b->flags & PHYSICS_BODY_BULLET) ? 1 : 0)
PHY_GET(PhyFixedRotation, false, (b->flags & PHYSICS_BODY_FIXED_ROTATION) ? 1 : 0)
PHY_GET(PhyActive, false, (b->flags & PHYSICS_BODY_ACTIVE) ? 1 : 0)
PHY_GET(PhySleeping, false, (b->flags & PHYSICS_BODY_AWAKE) ? 0 : 1)
PHY_GET(PhyDynamic, false, b->type == 2 ? 1 : 0)
PHY_GET(PhyKinematic, false, b->type == 1 ? 1 : 0)

bool GV_PhyCollisionPoints(CInstance* s, int32_t, RValue* out) {
  // Needs the world but not a body, unlike the PHY_GET getters; the instance itself is the key for
  // the lookup.
  CPhysicsWorld* w = RoomWorld();
  if (!w) return Undefined(out);
  auto f = Physics_Services().collisionPointCount;
  return Real(out, f ? f(w, s) : 0);
}
// Shared by the four indexed collision variables; name serves only the error text. The world is
// checked first, so a negative index is reported only in a room with physics.
bool CollisionValue(CInstance* s, int32_t n, RValue* out, const char* name, bool normal, bool yAxis) {
  CPhysicsWorld* w = RoomWorld();
  if (!w) return Undefined(out);
  if (n < 0) {
    Error_Report("Invalid index passed to %s %d", name, n);
    return false;
  }
  auto f = normal ? Physics_Services().collisionNormal : Physics_Services().collisionPoint;
  float x = 0, y = 0;
  // The hook returns both axes and one is picked. If it finds nothing for index n, out is left as
  // the caller passed it and the read still succeeds.
  if (f && f(w, s, n, &x, &y)) Real(out, yAxis ? y : x);
  return true;
}
bool GV_PhyCollisionX(CInstance* s, int32_t n, RValue* out) { return CollisionValue(s, n, out, "phy_collision_x", false, false); }
bool GV_PhyCollisionY(CInstance* s, int32_t n, RValue* out) { return CollisionValue(s, n, out, "phy_collision_y", false, true); }
bool GV_PhyColNormalX(CInstance* s, int32_t n, RValue* out) { return CollisionValue(s, n, out, "phy_col_normal_x", true, false); }
bool GV_PhyColNormalY(CInstance* s, int32_t n, RValue* out) { return CollisionValue(s, n, out, "phy_col_normal_y", true, true); }

// The instance's body, or a report and null.
CPhysicsObject* BodyForSet(CInstance* s) {
  if (!s->physicsObject)
    Error_Report(
        "Can not set the physics property for object \"%s\", as physics have not been enabled for this object.",
        Object_GetName(s->objectIndex));
  // Null here means the error has already been reported, so callers just return false and add no
  // message of their own.
  return s->physicsObject;
}
// For the position, velocity and speed setters: the room's world; *done when nothing is to be
// written (no room), a report when the room has no world.
CPhysicsWorld* WorldForSet(bool* ok) {
  *ok = true;
  // Null with *ok still true tells the caller to skip the write and report success. In a room
  // without a world the result is null as well, but *ok is false, so the caller must test ok
  // before the pointer.
  if (!g_RunRoom) return nullptr;
  if (!g_RunRoom->physicsWorld) {
    Error_Report("Can not set any physics properties as physics has not been in this room.");
    *ok = false;
  }
  return g_RunRoom->physicsWorld;
}
// Changes only the stored bit. It is the direct path for bullet and the fallback for switches
// whose library hook is absent.
void SetBodyFlag(CPhysicsObject* b, uint32_t f, bool on) {
  if (on) b->flags |= f;
  else b->flags &= ~f;
}
// The body's active or fixed-rotation switch through the physics library, when installed.
bool SetBodySwitch(CInstance* s, RValue* v, void (*op)(CPhysicsObject*, bool), uint32_t flag) {
  CPhysicsObject* b = BodyForSet(s);
  if (!b) return false;
  // The threshold is strict: 0.5 is off and 1 is on. Negative numbers are off here, whereas -1
  // turns visible on.
  bool on = Num(v) > 0.5;
  // The hook is preferred because it lets the physics library react to the switch; the fallback
  // merely flips the bit.
  if (op) op(b, on);
  else SetBodyFlag(b, flag, on);
  return true;
}
bool SV_PhyActive(CInstance* s, int32_t, RValue* v) {
  // The hook may be null; SetBodySwitch tests it and then uses the flag given alongside.
  return SetBodySwitch(s, v, Physics_Services().setActive, PHYSICS_BODY_ACTIVE);
}
bool SV_PhyFixedRotation(CInstance* s, int32_t, RValue* v) {
  return SetBodySwitch(s, v, Physics_Services().setFixedRotation, PHYSICS_BODY_FIXED_ROTATION);
}
bool SV_PhyBullet(CInstance* s, int32_t, RValue* v) {
  CPhysicsObject* b = BodyForSet(s);
  if (!b) return false;
  SetBodyFlag(b, PHYSICS_BODY_BULLET, Num(v) > 0.5);
  return true;
}
bool SV_PhyAngularDamping(CInstance* s, int32_t, RValue* v) {
  CPhysicsObject* b = BodyForSet(s);
  if (!b) return false;
  // Written straight to the body without a hook or unit conversion, so the damping getters return
  // the same number after narrowing to float.
  b->angularDamping = Float(v);
  return true;
}
bool SV_PhyLinearDamping(CInstance* s, int32_t, RValue* v) {
  CPhysicsObject* b = BodyForSet(s);
  if (!b) return false;
  b->linearDamping = Float(v);
  return true;
}
bool SV_PhyRotation(CInstance* s, int32_t, RValue* v) {
  CPhysicsObject* b = BodyForSet(s);
  if (!b) return false;
  // The hook is given degrees, and only the fallback converts: 90 is stored as about 1.5708
  // radians. A hook installed here must therefore do its own conversion. Angular velocity follows
  // the same rule.
  if (auto f = Physics_Services().setRotation) f(b, Float(v));
  else b->angle = Float(v) / kRadToDeg;
  return true;
}
bool SV_PhyAngularVelocity(CInstance* s, int32_t, RValue* v) {
  CPhysicsObject* b = BodyForSet(s);
  if (!b) return false;
  if (auto f = Physics_Services().setAngularVelocity) f(b, Float(v));
  else b->angularVelocity = Float(v) / kRadToDeg;
  return true;
}
// Position (kind 0), linear velocity (1) or speed (2) on one axis, in pixels.
bool SetBodyVector(CInstance* s, RValue* v, int kind, bool yAxis) {
  CPhysicsObject* b = BodyForSet(s);
  if (!b) return false;
  bool ok;
  CPhysicsWorld* w = WorldForSet(&ok);
  // The order matters: ok false is a reported failure, while a null world with ok true means there
  // is nothing to write.
  if (!ok) return false;
  if (!w) return true;
  // Reverses the getters' division: with scale 0.1, position 50 becomes 5. For kind 2 the game
  // speed is multiplied in too, so 1 pixel per step at 60 steps per second becomes 1 * 0.1 * 60 =
  // 6.
  double m = Num(v) * w->scale;
  if (kind == 2) m *= GameSpeed();
  if (kind == 0) {
    // The hooks set both axes at once, so the other axis is taken from the body unchanged; passing
    // 0 would reset it.
    float x = yAxis ? b->x : float(m), y = yAxis ? float(m) : b->y;
    if (auto f = Physics_Services().setPosition) f(b, x, y);
    else b->x = x, b->y = y;
  } else {
    // Linear velocity and speed share this store, since they differ only in the factor already
    // applied to m.
    float x = yAxis ? b->vx : float(m), y = yAxis ? float(m) : b->vy;
    if (auto f = Physics_Services().setLinearVelocity) f(b, x, y);
    else b->vx = x, b->vy = y;
  }
  return true;
}
// The kind and axis arguments must match the variable. A wrong kind would still compile and write,
// but into another field or with another unit.
bool SV_PhyPositionX(CInstance* s, int32_t, RValue* v) { return SetBodyVector(s, v, 0, false); }
bool SV_PhyPositionY(CInstance* s, int32_t, RValue* v) { return SetBodyVector(s, v, 0, true); }
bool SV_PhyLinearVelocityX(CInstance* s, int32_t, RValue* v) { return SetBodyVector(s, v, 1, false); }
bool SV_PhyLinearVelocityY(CInstance* s, int32_t, RValue* v) { return SetBodyVector(s, v, 1, true); }
bool SV_PhySpeedX(CInstance* s, int32_t, RValue* v) { return SetBodyVector(s, v, 2, false); }
bool SV_PhySpeedY(CInstance* s, int32_t, RValue* v) { return SetBodyVector(s, v, 2, true); }

}  // namespace

// Binds each script name to its getter and setter; a null setter marks a variable for which no
// write function exists. Scripts use these strings, so renaming one breaks the scripts that refer
// to it. A new variable needs its functions above and a line here.
void BuiltinVariable_RegisterInstanceVars() {
  auto R = BuiltinVariable_Register;
  R("x", GV_X, SV_X);
  R("y", GV_Y, SV_Y);
  R("xprevious", GV_XPrevious, SV_XPrevious);
  R("yprevious", GV_YPrevious, SV_YPrevious);
  R("xstart", GV_XStart, SV_XStart);
  R("ystart", GV_YStart, SV_YStart);
  R("hspeed", GV_HSpeed, SV_HSpeed);
  R("vspeed", GV_VSpeed, SV_VSpeed);
  R("direction", GV_Direction, SV_Direction);
  R("speed", GV_Speed, SV_Speed);
  R("friction", GV_Friction, SV_Friction);
  R("gravity", GV_Gravity, SV_Gravity);
  R("gravity_direction", GV_GravityDirection, SV_GravityDirection);
  R("in_collision_tree", GV_InCollisionTree, nullptr);
  R("object_index", GV_ObjectIndex, nullptr);
  R("id", GV_Id, nullptr);
  // The index argument matters only for alarm and for the four collision point and normal
  // variables further down; the other functions ignore it.
  R("alarm", GV_Alarm, SV_Alarm);
  R("solid", GV_Solid, SV_Solid);
  R("visible", GV_Visible, SV_Visible);
  R("managed", GV_Managed, nullptr);
  R("persistent", GV_Persistent, SV_Persistent);
  R("depth", GV_Depth, SV_Depth);
  R("bbox_left", GV_BBoxLeft, nullptr);
  R("bbox_right", GV_BBoxRight, nullptr);
  R("bbox_top", GV_BBoxTop, nullptr);
  R("bbox_bottom", GV_BBoxBottom, nullptr);
  R("sprite_index", GV_SpriteIndex, SV_SpriteIndex);
  R("image_index", GV_ImageIndex, SV_ImageIndex);
  R("image_single", GV_ImageSingle, SV_ImageSingle);
  R("image_number", GV_ImageNumber, nullptr);
  R("sprite_width", GV_SpriteWidth, nullptr);
  R("sprite_height", GV_SpriteHeight, nullptr);
  R("sprite_xoffset", GV_SpriteXOffset, nullptr);
  R("sprite_yoffset", GV_SpriteYOffset, nullptr);
  R("image_xscale", GV_ImageXScale, SV_ImageXScale);
  R("image_yscale", GV_ImageYScale, SV_ImageYScale);
  R("image_angle", GV_ImageAngle, SV_ImageAngle);
  R("image_alpha", GV_ImageAlpha, SV_ImageAlpha);
  R("image_blend", GV_ImageBlend, SV_ImageBlend);
  R("image_speed", GV_ImageSpeed, SV_ImageSpeed);
  R("mask_index", GV_MaskIndex, SV_MaskIndex);
  // path_index has no setter, although timeline_index, kept in the same block, can be written.
  R("path_index", GV_PathIndex, nullptr);
  R("path_position", GV_PathPosition, SV_PathPosition);
  R("path_positionprevious", GV_PathPositionPrevious, SV_PathPositionPrevious);
  R("path_speed", GV_PathSpeed, SV_PathSpeed);
  R("path_scale", GV_PathScale, SV_PathScale);
  R("path_orientation", GV_PathOrientation, SV_PathOrientation);
  R("path_endaction", GV_PathEndAction, SV_PathEndAction);
  R("timeline_index", GV_TimelineIndex, SV_TimelineIndex);
  R("timeline_position", GV_TimelinePosition, SV_TimelinePosition);
  R("timeline_speed", GV_TimelineSpeed, SV_TimelineSpeed);
  R("timeline_running", GV_TimelineRunning, SV_TimelineRunning);
  R("timeline_loop", GV_TimelineLoop, SV_TimelineLoop);
  R("async_load", GV_AsyncLoad, nullptr);
  R("event_data", GV_EventData, nullptr);
  R("phy_rotation", GV_PhyRotation, SV_PhyRotation);
  R("phy_position_x", GV_PhyPositionX, SV_PhyPositionX);
  R("phy_position_y", GV_PhyPositionY, SV_PhyPositionY);
  R("phy_angular_velocity", GV_PhyAngularVelocity, SV_PhyAngularVelocity);
  R("phy_linear_velocity_x", GV_PhyLinearVelocityX, SV_PhyLinearVelocityX);
  R("phy_linear_velocity_y", GV_PhyLinearVelocityY, SV_PhyLinearVelocityY);
  R("phy_speed_x", GV_PhySpeedX, SV_PhySpeedX);
  R("phy_speed_y", GV_PhySpeedY, SV_PhySpeedY);
  R("phy_angular_damping", GV_PhyAngularDamping, SV_PhyAngularDamping);
  R("phy_linear_damping", GV_PhyLinearDamping, SV_PhyLinearDamping);
  R("phy_bullet", GV_PhyBullet, SV_PhyBullet);
  R("phy_fixed_rotation", GV_PhyFixedRotation, SV_PhyFixedRotation);
  R("phy_active", GV_PhyActive, SV_PhyActive);
  // From here the physics values are results of the simulation or of the body's setup and get no
  // setter. To move a body, scripts write the position, velocity or speed variables above.
  R("phy_mass", GV_PhyMass, nullptr);
  R("phy_inertia", GV_PhyInertia, nullptr);
  R("phy_com_x", GV_PhyComX, nullptr);
  R("phy_com_y", GV_PhyComY, nullptr);
  R("phy_speed", GV_PhySpeed, nullptr);
  R("phy_dynamic", GV_PhyDynamic, nullptr);
  R("phy_kinematic", GV_PhyKinematic, nullptr);
  R("phy_sleeping", GV_PhySleeping, nullptr);
  R("phy_position_xprevious", GV_PhyPositionXPrevious, nullptr);
  R("phy_position_yprevious", GV_PhyPositionYPrevious, nullptr);
  R("phy_collision_points", GV_PhyCollisionPoints, nullptr);
  R("phy_collision_x", GV_PhyCollisionX, nullptr);
  R("phy_collision_y", GV_PhyCollisionY, nullptr);
  R("phy_col_normal_x", GV_PhyColNormalX, nullptr);
  R("phy_col_normal_y", GV_PhyColNormalY, nullptr);
  R("display_aa", GV_DisplayAA, nullptr);
  R("delta_time", GV_DeltaTime, nullptr);
  R("webgl_enabled", GV_WebGLEnabled, nullptr);
  R("layer", GV_Layer, SV_Layer);
  R("in_sequence", GV_InSequence, nullptr);
  R("sequence_instance", GV_SequenceInstance, nullptr);
  R("drawn_by_sequence", GV_DrawnBySequence, SV_DrawnBySequence);
}
