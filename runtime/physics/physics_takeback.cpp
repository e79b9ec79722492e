/*
 * Notes what a metered run adds to the physics tables, so that it can be undone, and reports what
 * those tables hold. Each note gives Metered_NoteCreated a callback that captures nothing and one
 * 64-bit value, from which the callback finds its body or world again by serial. If that object
 * has gone meanwhile, the lookup gives null and the undo does nothing. The two report functions
 * walk the live lists: one passes on what joints name, the other counts entries.
 */
#include "runtime/physics/physics_takeback.h"

#include "runtime/core/metering/metered_creations.h"
#include "runtime/core/objects/object_classes.h"
#include "runtime/core/value.h"
#include "runtime/physics/physics_fixture.h"
#include "runtime/physics/physics_joint.h"
#include "runtime/physics/physics_world.h"

namespace {

// What is noted: an object's serial (a body's or a world's) with an index in it.
int64_t Pack(uint32_t serial, int32_t index) { return int64_t((uint64_t(serial) << 32) | uint32_t(index)); }
// Serial 3 with index 5 packs to 0x300000005: the shift gives 3 back and the low half 5. Pack's
// uint32_t cast keeps a negative index from filling the serial's half with ones.
uint32_t SerialOf(int64_t what) { return uint32_t(uint64_t(what) >> 32); }
int32_t IndexOf(int64_t what) { return int32_t(uint32_t(uint64_t(what))); }

int32_t OwnerId(const b2Body* body) {
  const CInstanceHeader* owner = body ? CPhysicsWorld::OwnerOf(body) : nullptr;
  return owner ? owner->id : -1;
}

}  // namespace

void PhysicsTakeBack_NoteBody(const CPhysicsObject* body, int32_t instanceId) {
  Metered_NoteCreated(
      [](int64_t what) {
        CPhysicsObject* o = CPhysicsObject::FindBySerial(uint32_t(what));
        CInstanceHeader* owner = o && o->body ? CPhysicsWorld::OwnerOf(o->body) : nullptr;
        // Physics_ReleaseBody frees whichever body the instance has at that moment, so the owner
        // must still refer to this one.
        if (owner && owner->physicsObject == o) Physics_ReleaseBody(owner);
      },
      int64_t(body->serial), MeteredName::Number(METERED_PHYSICS_BODY, instanceId));
}

void PhysicsTakeBack_NoteBoundFixture(const CPhysicsObject* body, int32_t fixtureId) {
  Metered_NoteCreated(
      [](int64_t what) {
        CPhysicsObject* o = CPhysicsObject::FindBySerial(SerialOf(what));
        if (!o || !o->body) return;
        const int32_t id = IndexOf(what);
        o->RemoveFixture(id);
        // The counter runs downwards: after id 1000 it stands at 999, and undoing 1000 sets it
        // back. If 999 was bound too and remains, the counter is at 998 and stays there, so 999 is
        // not given out again.
        if (o->nextMeteredFixtureId == id - 1) o->nextMeteredFixtureId = id;
      },
      Pack(body->serial, fixtureId), MeteredName::Number(METERED_PHYSICS_BOUND_FIXTURE, fixtureId),
      [](int64_t what, MeteredCensus& census) {
        // A kept fixture keeps the body it is on.
        if (const CPhysicsObject* o = CPhysicsObject::FindBySerial(SerialOf(what)))
          census.Ref(METERED_PHYSICS_BODY, OwnerId(o->body));
        return true;
      });
}

void PhysicsTakeBack_NoteCategory(const CPhysicsWorld* world, int32_t slot) {
  // (What holds the slot is a body of the object, and the bodies that stay are known only once
  // the newer notes are undone: the slot goes then if no body holds it.)
  Metered_NoteCreated(
      [](int64_t what) {
        // A false result means a body still holds the slot; it is ignored, as the slot then has to
        // stay.
        if (CPhysicsWorld* w = CPhysicsWorld::FindBySerial(SerialOf(what))) w->ReleaseCollisionCategory(IndexOf(what));
      },
      Pack(world->serial, slot));
}

void PhysicsTakeBack_NoteParticle(const CPhysicsWorld* world, int32_t index) {
  // (No step runs within a run, so the index is the particle's until the take-back.)
  Metered_NoteCreated(
      [](int64_t what) {
        if (CPhysicsWorld* w = CPhysicsWorld::FindBySerial(SerialOf(what))) w->DeleteParticle(IndexOf(what));
      },
      Pack(world->serial, index));
}

void PhysicsTakeBack_NoteParticleGroup(const CPhysicsWorld* world, int32_t slot) {
  Metered_NoteCreated(
      [](int64_t what) {
        if (CPhysicsWorld* w = CPhysicsWorld::FindBySerial(SerialOf(what))) w->DeleteParticleGroup(IndexOf(what));
      },
      Pack(world->serial, slot), MeteredName::Number(METERED_PHYSICS_PARTICLE_GROUP, slot));
}

void Physics_ReportHeld(MeteredCensus& census) {
  PhysicsJoint_ForEach([&](const CPhysicsJoint& j) {
    // A joint the run made is passed over, so that it does not by itself keep the bodies it ties.
    if (!census.MadeByRun(METERED_PHYSICS_JOINT, j.id)) PhysicsJoint_ReportNamed(j, census);
  });
}

void Physics_ReportTables(MeteredTables& tables) {
  size_t bodies = 0, bound = 0, worlds = 0, categories = 0, particles = 0, groups = 0;
  for (const CPhysicsObject* o = CPhysicsObject::First(); o; o = o->Next()) {
    ++bodies;
    bound += o->fixtures.size();
  }
  for (const CPhysicsWorld* w = CPhysicsWorld::First(); w; w = w->Next()) {
    ++worlds;
    for (const PhysicsCategorySlot& s : w->slots) categories += s.object != -1;
    const uint32_t* flags = w->particles.GetFlagsBuffer();
    // A particle flagged as a zombie still has its place in the buffers and in the particle count,
    // so the flag is tested to count live ones only.
    for (int32_t i = 0; i < w->particles.GetParticleCount(); ++i) particles += (flags[i] & kPhysicsParticleZombie) == 0;
    for (int32_t i = 0; i < w->ParticleGroupCapacity(); ++i) groups += w->ParticleGroupAt(i) != nullptr;
  }
  tables.Table("physics_fixtures", size_t(PhysicsFixture_Count()));
  tables.Table("physics_bound_fixtures", bound);
  tables.Table("physics_bodies", bodies);
  tables.Table("physics_joints", size_t(PhysicsJoint_Count()));
  tables.Table("physics_worlds", worlds);
  tables.Table("physics_categories", categories);
  tables.Table("physics_particles", particles);
  tables.Table("physics_particle_groups", groups);
}
