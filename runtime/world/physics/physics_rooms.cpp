// The world's life with its room and the bodies made from objects' physics settings.
#include <cmath>

#include "runtime/clock/game_clock.h"
#include "runtime/core/metering/metered_creations.h"
#include "runtime/data/game_data_services.h"
#include "runtime/physics/physics_fixture.h"
#include "runtime/physics/physics_world.h"
#include "runtime/world/instances/instance.h"
#include "runtime/world/physics/physics.h"
#include "runtime/world/rooms/running_room.h"
#include "runtime/world/world_hooks.h"

void Physics_CreateRoomWorld(CRoom* room) {
  if (!room || !room->physicsEnabled || room->physicsWorld) return;
  int32_t speed = room->speed;
  if (Clock_FrameTimerMode()) speed = int32_t(Timing_GameSpeed());
  room->physicsWorld = new CPhysicsWorld(room->pixelsToMetres, speed);
  if (room->physicsWorld) room->physicsWorld->SetGravity(float(room->gravityX), float(room->gravityY));
}

bool Physics_CopyRoomWorld(CRoom* room, const CRoom* source) {
  if (!room || !source || !source->physicsWorld) return true;
  Physics_FreeRoomWorld(room);
  room->physicsWorld = new CPhysicsWorld(*source->physicsWorld);
  return room->physicsWorld != nullptr;
}

void Physics_FreeRoomWorld(CRoom* room) {
  if (!room || !room->physicsWorld) return;
  delete room->physicsWorld;
  room->physicsWorld = nullptr;
}

void Physics_EndRoom(CRoom* room) {
  if (!room) return;
  for (CInstance* in = room->activeHead; in; in = in->nextActive) Physics_ReleaseBody(in);
}

void Physics_Update(CRoom* room, int32_t stepsPerSecond, bool anyInstanceOnPath) {
  if (room && room->physicsWorld) room->physicsWorld->Update(stepsPerSecond, anyInstanceOnPath);
}

bool Physics_RoomScale(float* scale) {
  if (!g_RunRoom || !g_RunRoom->physicsWorld) return false;
  *scale = g_RunRoom->physicsWorld->scale;
  return true;
}

void Physics_BindObjectFixture(CInstance* inst, const PhysicsFixtureSpec& spec) {
  if (!g_RunRoom || !g_RunRoom->physicsWorld) return;
  CPhysicsFixture* f = PhysicsFixture_Create();
  if (!f) return;  // no memory for the definition: the instance has no body
  // The definition goes whatever the binding raises.
  struct Drop {
    int32_t id;
    ~Drop() { PhysicsFixture_Delete(id); }
  } drop{f->id};
  if (spec.circle) {
    f->SetCircleShape(spec.radius);
  } else {
    if (!f->SetPolygonShape()) return;  // no memory for its points: no body
    for (int32_t i = 0; i < spec.pointCount; ++i) f->AddPoint(spec.points[2 * i], spec.points[2 * i + 1]);
  }
  f->def.density = spec.density;
  f->def.restitution = spec.restitution;
  f->def.filter.groupIndex = int16_t(spec.group);
  f->linearDamping = spec.linearDamping;
  f->angularDamping = spec.angularDamping;
  f->def.friction = spec.friction;
  f->def.isSensor = spec.sensor;
  f->awake = spec.awake;
  f->kinematic = spec.kinematic;
  g_RunRoom->physicsWorld->BindFixture(f, inst, spec.offsetX, spec.offsetY, true);
}

void Physics_ResetBody(CInstance* inst) {
  Physics_ReleaseBody(inst);
  // The new body stands for the one released, which a failed debugger run does not give back: it
  // is not the run's to take back (the instance would be left without one), whatever it raises.
  struct Kept {
    size_t mark = Metered_Mark();
    ~Kept() { Metered_Keep(mark); }
  } kept;
  inst->CreatePhysicsBody();
}
