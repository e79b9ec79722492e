// The builtins of the world, fixture definitions and bodies, and the family's registration.
// Lengths and positions in pixels are multiplied by the world's scale; forces, impulses,
// torques, masses and inertia pass unchanged. Each message is a runtime error that ends the
// builtin where its test stands.
#include "runtime/world/physics/physics_builtins.h"

#include <algorithm>

#include "runtime/code/arguments.h"
#include "runtime/core/error_report.h"
#include "runtime/core/metering/metered_creations.h"
#include "runtime/data/game_data_services.h"
#include "runtime/clock/game_clock.h"
#include "runtime/physics/physics_fixture.h"
#include "runtime/physics/physics_world.h"
#include "runtime/world/instances/cobject.h"
#include "runtime/world/instances/instance.h"
#include "runtime/world/instances/instance_walk.h"
#include "runtime/world/physics/physics.h"
#include "runtime/world/rooms/room.h"
#include "runtime/world/rooms/running_room.h"
#include "runtime/world/world_hooks.h"

namespace {

// Error_Report gets these through a "%s" format, so a percent sign in a message would never be
// read as a conversion.
constexpr const char* kNoRoom = "No room is available to create a physics world for";
constexpr const char* kNoBody = "The instance does not have an associated physics representation";
constexpr const char* kNoFixture = "The physics fixture does not exist";
constexpr const char* kNoBindWorld = "Cannot bind a fixture if no physics world exists for the current room";


// The room's world, or a report (no room, then no world) and null.
CPhysicsWorld* WorldOfRoom() {
  // The null room has to be ruled out first, because the next test reads through g_RunRoom. Having
  // no room and having no world give different messages here, while WorldOrReport gives its
  // caller's message for both.
  if (!g_RunRoom) {
    Error_Report("%s", kNoRoom);
    return nullptr;
  }
  // The report does not change the return value: the null world itself goes back, so callers need
  // only test the pointer.
  if (!g_RunRoom->physicsWorld) Error_Report("%s", kPhysicsNoWorld);
  return g_RunRoom->physicsWorld;
}
CPhysicsWorld* WorldOrReport(const char* message) {
  CPhysicsWorld* w = g_RunRoom ? g_RunRoom->physicsWorld : nullptr;
  if (!w) Error_Report("%s", message);
  return w;
}
// Self's body: a struct running as self (or the global object) has none.
CPhysicsObject* SelfBody(CInstance* self) {
  // Instance_Of gives null for a self that is no instance, so its physicsObject is read only after
  // that test. An instance can also hold a physics object whose body is null, and that counts as
  // having no body.
  CInstance* in = Instance_Of(self);
  CPhysicsObject* o = in ? in->physicsObject : nullptr;
  if (!o || !o->body) {
    Error_Report("%s", kNoBody);
    return nullptr;
  }
  return o;
}
// Argument 0 of the fixture builtins is the definition's id. Callers stop on null before they read
// their other arguments.
CPhysicsFixture* Fixture(RValue* args) {
  CPhysicsFixture* f = PhysicsFixture_Find(TdGI32(args, 0));
  if (!f) Error_Report("%s", kNoFixture);
  return f;
}
// The frame timer's rate is cut to a whole number, so 59.94 steps per second would give the world
// 59. The getters in physics_variables.cpp use their own version, which returns a double.
int32_t RoomStepsPerSecond() {
  if (Clock_FrameTimerMode()) return int32_t(FrameTimer_FPS());
  return g_RunRoom ? g_RunRoom->speed : 0;
}

// ---- world ----

// The room whose world has the serial, or null.
CRoom* RoomOfWorld(uint32_t serial) {
  // The running room is tried before the live slots, so its world is found whether or not the room
  // is in one of them.
  if (g_RunRoom && g_RunRoom->physicsWorld && g_RunRoom->physicsWorld->serial == serial) return g_RunRoom;
  for (int32_t i = 0; i < Room_LiveSlotCount(); ++i)
    if (CRoom* r = Room_GetLive(i); r && r->physicsWorld && r->physicsWorld->serial == serial) return r;
  return nullptr;
}

// The take-back of a world a failed bounded run (a debugger's watch) made: what the run put in
// it went before (newer notes are undone first), and the bodies of the instances it destroyed go
// now. The world goes if nothing is left in it; what stays of the run (a body, a joint, a
// particle the game names, an instance it made and the game keeps) keeps it.
void TakeBackWorld(int64_t serial) {
  CRoom* room = RoomOfWorld(uint32_t(serial));
  // No room holds a world with that serial any more, so there is nothing to take back. The note
  // carries a serial and not a pointer, so it can be looked up after the world has gone.
  if (!room) return;
  CPhysicsWorld* w = room->physicsWorld;
  for (b2Body* b = w->world.GetBodyList(); b;) {
    // The next body is read before the release, which can destroy b and with it the link the walk
    // needs.
    b2Body* next = b->GetNext();
    auto* inst = static_cast<CInstance*>(CPhysicsWorld::OwnerOf(b));
    // A body is released only if its owner is a destroyed instance and that instance still names
    // this very body as its own. Bodies without an owner, or with a living one, stay and so keep
    // the world.
    if (inst && inst->physicsObject && inst->physicsObject->body == b && (inst->instanceFlags & INSTANCE_FLAG_DESTROYED))
      Physics_ReleaseBody(inst);
    b = next;
  }
  int32_t groups = 0;
  // Group slots can be empty, so the capacity is walked and only the non-null ones are counted.
  for (int32_t i = 0; i < w->ParticleGroupCapacity(); ++i) groups += w->ParticleGroupAt(i) != nullptr;
  bool particles = false;
  const uint32_t* flags = w->particles.GetFlagsBuffer();
  // Particles flagged as zombies are already on their way out and do not keep the world; the first
  // one without the flag ends the search. With no particles the flags buffer is never read.
  for (int32_t i = 0; i < w->particles.GetParticleCount() && !particles; ++i)
    particles = (flags[i] & kPhysicsParticleZombie) == 0;
  // All four tests must find nothing. Freeing the world while a joint, group or particle is left
  // would take away something the game can still name.
  if (w->world.GetBodyCount() == 0 && w->world.GetJointCount() == 0 && groups == 0 && !particles)
    Physics_FreeRoomWorld(room);
}

// On a room that already has a world this only changes scale and update speed; bodies, gravity and
// iterations stay. Bodies keep their place in metres, so one at x = 10 reads as 100 pixels at
// scale 0.1 and as 200 once the scale becomes 0.05. The new speed also replaces one set by
// physics_world_update_speed.
void F_WorldCreate(RValue&, CInstance*, CInstance*, int, RValue* args) {
  const float scale = TdGF(args, 0);
  if (!g_RunRoom) {
    Error_Report("%s", kNoRoom);
    return;
  }
  if (CPhysicsWorld* w = g_RunRoom->physicsWorld) {
    w->scale = scale;
    w->updateSpeed = RoomStepsPerSecond();
  } else {
    // Only a world made here is noted for TakeBackWorld; one that was there before and merely got
    // a new scale is not the run's to remove.
    g_RunRoom->physicsWorld = new CPhysicsWorld(scale, RoomStepsPerSecond());
    if (!g_RunRoom->physicsWorld) Error_Report("physics_world_create() - no memory for the world");
    else Metered_NoteCreated(TakeBackWorld, int64_t(g_RunRoom->physicsWorld->serial));
  }
}
// The arguments are converted before the world is looked for, so a bad argument is met first.
// Gravity is not multiplied by the scale: it goes in just as the script gives it.
void F_WorldGravity(RValue&, CInstance*, CInstance*, int, RValue* args) {
  const float x = TdGF(args, 0), y = TdGF(args, 1);
  if (CPhysicsWorld* w = WorldOfRoom()) w->SetGravity(x, y);
}
void F_WorldUpdateSpeed(RValue&, CInstance*, CInstance*, int, RValue* args) {
  const int32_t speed = TdGI32(args, 0);
  if (CPhysicsWorld* w = WorldOfRoom()) w->updateSpeed = speed;
}
void F_WorldUpdateIterations(RValue&, CInstance*, CInstance*, int, RValue* args) {
  const int32_t n = TdGI32(args, 0);
  if (CPhysicsWorld* w = WorldOfRoom()) w->iterations = n;
}
// Unlike the setters above, this gives the no-world message even when there is no running room at
// all.
void F_WorldDrawDebug(RValue&, CInstance*, CInstance*, int, RValue* args) {
  const uint32_t flags = TdGU32(args, 0);
  if (CPhysicsWorld* w = WorldOrReport(kPhysicsNoWorld)) w->DrawDebug(flags);
}
void F_PauseEnable(RValue&, CInstance*, CInstance*, int, RValue* args) {
  const bool pause = TdGB(args, 0);
  if (CPhysicsWorld* w = WorldOrReport("physics_pause_enable() The current room does not have a physics world representation"))
    w->paused = pause;
}

// ---- fixture definitions ----

void F_FixtureCreate(RValue& r, CInstance*, CInstance*, int, RValue*) {
  // A definition that could not be made gives the script -1 in place of an id, without a report
  // from here.
  CPhysicsFixture* f = PhysicsFixture_Create();
  Physics_SetReal(r, f ? f->id : -1);
}
// The id goes straight to the delete, without the lookup and report that Fixture gives the other
// builtins.
void F_FixtureDelete(RValue&, CInstance*, CInstance*, int, RValue* args) { PhysicsFixture_Delete(TdGI32(args, 0)); }

// The radius is turned into metres with the scale of this moment: 32 pixels at scale 0.1 are
// stored as 3.2. A later change of scale does not reach the definition, so the world should have
// its final scale before shapes are set.
void F_FixtureCircle(RValue&, CInstance*, CInstance*, int, RValue* args) {
  CPhysicsFixture* f = Fixture(args);
  if (!f) return;
  CPhysicsWorld* w = WorldOrReport(kPhysicsNoWorld);
  if (w) f->SetCircleShape(TdGF(args, 1) * w->scale);
}
void F_FixtureBox(RValue&, CInstance*, CInstance*, int, RValue* args) {
  CPhysicsFixture* f = Fixture(args);
  if (!f) return;
  CPhysicsWorld* w = WorldOrReport(kPhysicsNoWorld);
  if (w) f->SetBoxShape(TdGF(args, 1) * w->scale, TdGF(args, 2) * w->scale);
}
// The four values are the two ends of the edge as x, y pairs, all scaled alike.
void F_FixtureEdge(RValue&, CInstance*, CInstance*, int, RValue* args) {
  CPhysicsFixture* f = Fixture(args);
  if (!f) return;
  CPhysicsWorld* w = WorldOrReport(kPhysicsNoWorld);
  if (!w) return;
  const float s = w->scale;
  f->SetEdgeShape(TdGF(args, 1) * s, TdGF(args, 2) * s, TdGF(args, 3) * s, TdGF(args, 4) * s);
}
// Polygon and chain start without any lengths, so neither needs a world yet;
// physics_fixture_add_point supplies the points and does need one.
void F_FixturePolygon(RValue&, CInstance*, CInstance*, int, RValue* args) {
  if (CPhysicsFixture* f = Fixture(args)) f->SetPolygonShape();
}
void F_FixtureChain(RValue&, CInstance*, CInstance*, int, RValue* args) {
  if (CPhysicsFixture* f = Fixture(args)) f->SetChainShape(TdGB(args, 1));
}
void F_FixtureAddPoint(RValue&, CInstance*, CInstance*, int, RValue* args) {
  CPhysicsFixture* f = Fixture(args);
  if (!f) return;
  CPhysicsWorld* w = WorldOrReport(kPhysicsNoWorld);
  if (!w) return;
  // AddPoint's refusal is the only sign of a bad point, and this builtin turns it into an error.
  // Physics_BindObjectFixture adds its points without looking at the result.
  if (!f->AddPoint(TdGF(args, 1) * w->scale, TdGF(args, 2) * w->scale))
    Error_Report("The fixture must be a polygon shape, convex, ordered clockwise and have no more than 8 points");
}
// The statement sees f and args by name and runs only when the definition exists, so the value is
// not even converted for an unknown id. No world is needed, since none of these values is a length
// to scale.
#define FIXTURE_SETTER(Name, stmt)                                   \
  void Name(RValue&, CInstance*, CInstance*, int, RValue* args) {    \
    if (CPhysicsFixture* f = Fixture(args)) stmt;                    \
  }
// Friction below zero becomes 0, and so does a NaN, because std::max keeps its first argument when
// the comparison fails. The collision group keeps its low 16 bits read as signed, so 40000 becomes
// -25536. Kinematic takes no value: no builtin here switches it off again.
FIXTURE_SETTER(F_FixtureDensity, f->def.density = TdGF(args, 1))
FIXTURE_SETTER(F_FixtureRestitution, f->def.restitution = TdGF(args, 1))
FIXTURE_SETTER(F_FixtureFriction, f->def.friction = std::max(0.0f, TdGF(args, 1)))
FIXTURE_SETTER(F_FixtureGroup, f->def.filter.groupIndex = int16_t(uint16_t(uint32_t(TdGI32(args, 1)))))
FIXTURE_SETTER(F_FixtureSensor, f->def.isSensor = TdGB(args, 1))
FIXTURE_SETTER(F_FixtureAwake, f->awake = TdGB(args, 1))
FIXTURE_SETTER(F_FixtureLinearDamping, f->linearDamping = TdGF(args, 1))
FIXTURE_SETTER(F_FixtureAngularDamping, f->angularDamping = TdGF(args, 1))
FIXTURE_SETTER(F_FixtureKinematic, f->kinematic = true)

// The fixture id of the last instance of the target bound, or -1.
int32_t BindFixture(CInstance* self, int32_t definition, int32_t target, float ox, float oy) {
  CPhysicsFixture* f = PhysicsFixture_Find(definition);
  if (!f) {
    Error_Report("%s", kNoFixture);
    return -1;
  }
  // The definition is checked before the world, so an unknown id is the error reported when both
  // are absent.
  CPhysicsWorld* w = WorldOrReport(kNoBindWorld);
  if (!w) return -1;
  // This stays -1 when the walk meets no active instance. With several, each gets its own binding
  // and only the last id reaches the script.
  int32_t id = -1;
  // The walk gets self as both self and other, and no active-only flag, so the test inside has to
  // skip the inactive instances. Offsets are handed to the world as given, with no scaling here.
  CInstanceIterator it;
  for (it.Begin(target, self, self, 0); CInstance* in = it.Current(); it.Next())
    if (Instance_IsActive(Instance_Of(in))) id = w->BindFixture(f, in, ox, oy, false);
  return id;
}
void F_FixtureBind(RValue& r, CInstance* self, CInstance*, int, RValue* args) {
  Physics_SetReal(r, BindFixture(self, TdGI32(args, 0), TdGI32(args, 1), 0, 0));
}
void F_FixtureBindExt(RValue& r, CInstance* self, CInstance*, int, RValue* args) {
  Physics_SetReal(r, BindFixture(self, TdGI32(args, 0), TdGI32(args, 1), TdGF(args, 2), TdGF(args, 3)));
}

// ---- bodies ----

// The calling instance's body and the room's world, or a report and false.
bool BodyAndWorld(CInstance* self, CPhysicsObject** o, CPhysicsWorld** w) {
  *o = SelfBody(self);
  // Leaving here keeps an instance without a body from causing a second report about the world.
  if (!*o) return false;
  *w = WorldOrReport(kPhysicsNoWorld);
  return *w != nullptr;
}
// The first two arguments are the point of attack and are scaled to metres; the last two are the
// force or impulse and are not. At scale 0.1, a force (0, 5) at pixel (200, 100) acts at (20, 10)
// and is still (0, 5).
#define BODY_VECTOR(Name, call)                                                               \
  void Name(RValue&, CInstance* self, CInstance*, int, RValue* args) {                        \
    CPhysicsObject* o;                                                                        \
    CPhysicsWorld* w;                                                                         \
    if (!BodyAndWorld(self, &o, &w)) return;                                                  \
    o->call(TdGF(args, 0) * w->scale, TdGF(args, 1) * w->scale, TdGF(args, 2), TdGF(args, 3)); \
  }
BODY_VECTOR(F_ApplyForce, ApplyForce)
BODY_VECTOR(F_ApplyImpulse, ApplyImpulse)
BODY_VECTOR(F_ApplyLocalForce, ApplyLocalForce)
BODY_VECTOR(F_ApplyLocalImpulse, ApplyLocalImpulse)

void F_ApplyAngularImpulse(RValue&, CInstance* self, CInstance*, int, RValue* args) {
  CPhysicsObject* o;
  CPhysicsWorld* w;
  // The world is demanded although its scale is not used: with a body but no world this reports,
  // where physics_apply_torque goes ahead.
  if (BodyAndWorld(self, &o, &w)) o->ApplyAngularImpulse(TdGF(args, 0));
}
void F_ApplyTorque(RValue&, CInstance* self, CInstance*, int, RValue* args) {
  if (CPhysicsObject* o = SelfBody(self)) o->ApplyTorque(TdGF(args, 0));
}
void F_MassProperties(RValue&, CInstance* self, CInstance*, int, RValue* args) {
  CPhysicsObject* o;
  CPhysicsWorld* w;
  if (!BodyAndWorld(self, &o, &w)) return;
  // Only the centre of mass, arguments 1 and 2, is a position and gets scaled.
  o->SetMassProperties(TdGF(args, 0), TdGF(args, 1) * w->scale, TdGF(args, 2) * w->scale, TdGF(args, 3));
}

// The result is set before the body is looked for, so a report leaves -1 behind and not an old
// value. The setters below do the same with 0.
#define MATERIAL_GET(Name, getter)                                   \
  void Name(RValue& r, CInstance* self, CInstance*, int, RValue* args) { \
    Physics_SetReal(r, -1);                                                  \
    if (CPhysicsObject* o = SelfBody(self)) Physics_SetReal(r, o->getter(TdGI32(args, 0))); \
  }
MATERIAL_GET(F_GetFriction, GetFriction)
MATERIAL_GET(F_GetDensity, GetDensity)
MATERIAL_GET(F_GetRestitution, GetRestitution)
#define MATERIAL_SET(Name, setter, value)                            \
  void Name(RValue& r, CInstance* self, CInstance*, int, RValue* args) { \
    Physics_SetReal(r, 0);                                                   \
    if (CPhysicsObject* o = SelfBody(self)) o->setter(TdGI32(args, 0), value); \
  }
MATERIAL_SET(F_SetFriction, SetFriction, std::max(0.0f, TdGF(args, 1)))
MATERIAL_SET(F_SetDensity, SetDensity, TdGF(args, 1))
MATERIAL_SET(F_SetRestitution, SetRestitution, TdGF(args, 1))

void F_DrawDebug(RValue&, CInstance* self, CInstance*, int, RValue*) {
  CPhysicsWorld* w = WorldOrReport(kPhysicsNoWorld);
  CInstance* in = Instance_Of(self);
  // Only the lack of a world is reported; a self that is no instance, or has no physics object,
  // simply draws nothing.
  if (!w || !in || !in->physicsObject) return;
  // The inverse scale leads from metres back to pixels: at scale 0.1, one metre is drawn as 10
  // pixels.
  in->physicsObject->DrawDebug(1.0f / w->scale);
}

void F_TestOverlap(RValue& r, CInstance* self, CInstance* other, int, RValue* args) {
  Physics_SetReal(r, 0);
  // Passing this test also proves that self is a real instance, which the read of self->id below
  // relies on.
  if (!SelfBody(self)) return;
  const float x = TdGF(args, 0), y = TdGF(args, 1), angle = TdGF(args, 2);
  int32_t object = TdGI32(args, 3);
  // A target of -1 is replaced by the caller's own id, so the walk looks it up like any other
  // instance id.
  if (object == -1) object = self->id;
  CPhysicsWorld* w = WorldOfRoom();
  if (!w) return;
  CInstanceIterator it;
  for (it.Begin(object, self, other, WALK_ACTIVE_ONLY); CInstance* in = it.Current(); it.Next()) {
    // Self's fixtures are tried at the given place, in metres, and angle, turned from degrees to
    // radians (90 gives about 1.571). The first overlap settles the answer and ends the walk.
    if (Instance_Of(in) && w->TestOverlap(self, in, x * w->scale, y * w->scale, angle * kPhysicsPi / 180.0f)) {
      Physics_SetReal(r, 1);
      return;
    }
  }
}

// The result is -1 if no active instance with a body was met. Otherwise each one overwrites it, so
// if the first loses the fixture and the last has none with that id, the script gets 0.
void F_RemoveFixture(RValue& r, CInstance* self, CInstance* other, int, RValue* args) {
  Physics_SetReal(r, -1);
  const int32_t target = TdGI32(args, 0), id = TdGI32(args, 1);
  if (!WorldOrReport(kNoBindWorld)) return;
  CInstanceIterator it;
  for (it.Begin(target, self, other, 0); CInstance* in = it.Current(); it.Next())
    if (Instance_IsActive(Instance_Of(in)) && in->physicsObject && in->physicsObject->body)
      Physics_SetReal(r, in->physicsObject->RemoveFixture(id) ? 1 : 0);
}

// The number is the argument count. The functions ignore the count they are called with and index
// args directly, so it must cover the highest index read: physics_fixture_bind_ext reads up to
// args 3 and lists 4.
const BuiltinFunctionEntry kBodyBuiltins[] = {
    {"physics_world_create", F_WorldCreate, 1},
    {"physics_world_gravity", F_WorldGravity, 2},
    {"physics_world_update_speed", F_WorldUpdateSpeed, 1},
    {"physics_world_update_iterations", F_WorldUpdateIterations, 1},
    {"physics_world_draw_debug", F_WorldDrawDebug, 1},
    {"physics_pause_enable", F_PauseEnable, 1},
    {"physics_fixture_create", F_FixtureCreate, 0},
    {"physics_fixture_set_kinematic", F_FixtureKinematic, 1},
    {"physics_fixture_set_awake", F_FixtureAwake, 2},
    {"physics_fixture_set_density", F_FixtureDensity, 2},
    {"physics_fixture_set_restitution", F_FixtureRestitution, 2},
    {"physics_fixture_set_friction", F_FixtureFriction, 2},
    {"physics_fixture_set_collision_group", F_FixtureGroup, 2},
    {"physics_fixture_set_sensor", F_FixtureSensor, 2},
    {"physics_fixture_set_linear_damping", F_FixtureLinearDamping, 2},
    {"physics_fixture_set_angular_damping", F_FixtureAngularDamping, 2},
    {"physics_fixture_set_circle_shape", F_FixtureCircle, 2},
    {"physics_fixture_set_box_shape", F_FixtureBox, 3},
    {"physics_fixture_set_edge_shape", F_FixtureEdge, 5},
    {"physics_fixture_set_polygon_shape", F_FixturePolygon, 1},
    {"physics_fixture_set_chain_shape", F_FixtureChain, 2},
    {"physics_fixture_add_point", F_FixtureAddPoint, 3},
    {"physics_fixture_bind", F_FixtureBind, 2},
    {"physics_fixture_bind_ext", F_FixtureBindExt, 4},
    {"physics_fixture_delete", F_FixtureDelete, 1},
    {"physics_apply_force", F_ApplyForce, 4},
    {"physics_apply_impulse", F_ApplyImpulse, 4},
    {"physics_apply_angular_impulse", F_ApplyAngularImpulse, 1},
    {"physics_apply_local_force", F_ApplyLocalForce, 4},
    {"physics_apply_local_impulse", F_ApplyLocalImpulse, 4},
    {"physics_apply_torque", F_ApplyTorque, 1},
    {"physics_mass_properties", F_MassProperties, 4},
    {"physics_draw_debug", F_DrawDebug, 0},
    {"physics_test_overlap", F_TestOverlap, 4},
    {"physics_remove_fixture", F_RemoveFixture, 2},
    {"physics_get_friction", F_GetFriction, 1},
    {"physics_get_density", F_GetDensity, 1},
    {"physics_get_restitution", F_GetRestitution, 1},
    {"physics_set_friction", F_SetFriction, 2},
    {"physics_set_density", F_SetDensity, 2},
    {"physics_set_restitution", F_SetRestitution, 2},
};

}  // namespace

BuiltinTable Physics_BodyBuiltinTable() { return BuiltinTable_Of(kBodyBuiltins); }

CInstance* Physics_FindInstance(int32_t id, CInstance* self, CInstance* other) {
  if (id == -1) return Instance_Of(self);
  if (id == -2) return Instance_Of(other);
  // Negative ids other than -1 and -2, such as -3, name no single instance and find nothing.
  if (id < 0) return nullptr;
  // 99999 is still taken as an object index and 100000 as an instance id. For an object the head
  // of its instance list is returned with no test for being active or having a body, so callers
  // must test what they need.
  if (id < 100000) {
    CObject* o = Object_FindByIndex(id);
    return o && o->instances.head ? o->instances.head->item : nullptr;
  }
  return CInstance_FindById(id);
}

void Physics_RegisterBuiltins() {
  BuiltinFunction_RegisterTable(Physics_BodyBuiltinTable());
  BuiltinFunction_RegisterTable(Physics_JointBuiltinTable());
  BuiltinFunction_RegisterTable(Physics_ParticleBuiltinTable());
}
