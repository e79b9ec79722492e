// What a failed bounded run (a debugger's watch) made in the physics tables goes, unless the
// game names it (runtime/core/metering/metered_creations.h): the fixture definitions and joints (noted
// where their tables are, physics_fixture.cpp and physics_joint.cpp), and here the bodies a
// binding made, the fixtures it bound, the collision categories it handed out, the particles and
// the particle groups. The room's world that physics_world_create made is the world half's
// (runtime/world/physics/physics_builtins.cpp).
//
// How each is named, and what it names in turn:
// - a definition, a joint, a bound fixture and a group are given out as plain numbers (a
//   definition's and a joint's id, the fixture's id in its body, the group's slot): a number the
//   game holds equal to it keeps it. A kept bound fixture names its body; a kept joint names its
//   two bodies and their instances (and a gear joint its two joints).
// - a particle has no name: its index is its place in the buffers, which every step closes up,
//   and the builtins take any index (one past the particles names nothing). Taken back, it is
//   deleted as physics_particle_delete deletes one, and an index the game holds reads as it
//   would after any deletion.
// - a body is named by its instance's id, as a number or a kept joint or fixture names it; taken
//   back, the instance has no body again, as before the run. Nothing else of the game's is
//   touched: a fixture bound to a body the game had goes alone, and the body keeps the rest.
// - what a run adds to an instance the run made itself (its body, its fixtures) is not noted:
//   it goes with the instance, or stays with it; nor is the body a reset makes when the run
//   changes an instance's object, which stands for the body the reset released.
// - a category slot and a world have no name: each goes unless something that stays holds it
//   (a body of the category; a body, joint, particle or group in the world).
//
// Ids: small numbers are everywhere in what a game holds (counts, states, sizes, indices), so an
// id from the bottom of the range would be kept for a number the game happens to hold. What
// metered code makes therefore takes its id from the top of the range down: definitions and
// joints from their own counters, a bound fixture from its body's, each kind from a top of its
// own (a number a run stored names every kind's creation of that index). The take-back runs newest
// first, and the newest ones taken back give their ids to the counter again (nothing the game
// holds names them); the game's own ids count up from the bottom, as they did. A group's slot is
// its place in the group table and comes as it is. Main thread only.
#pragma once
#include <cstdint>

#include "runtime/core/metering/metered_creations.h"

// Where metered code's ids start, counting down (runtime/core/metering/metered_creations.h).
constexpr int32_t kMeteredFixtureIdTop = Metered_IdTop(METERED_IDS_FIXTURE);
constexpr int32_t kMeteredJointIdTop = Metered_IdTop(METERED_IDS_JOINT);
constexpr int32_t kMeteredBoundFixtureIdTop = Metered_IdTop(METERED_IDS_BOUND_FIXTURE);

class CPhysicsObject;
class CPhysicsWorld;
class MeteredCensus;
class MeteredTables;

// A body a binding made for an instance (`instanceId`) that had none.
void PhysicsTakeBack_NoteBody(const CPhysicsObject* body, int32_t instanceId);
// A fixture bound to the body under `fixtureId`.
void PhysicsTakeBack_NoteBoundFixture(const CPhysicsObject* body, int32_t fixtureId);
// A collision category slot the world handed out.
void PhysicsTakeBack_NoteCategory(const CPhysicsWorld* world, int32_t slot);
void PhysicsTakeBack_NoteParticle(const CPhysicsWorld* world, int32_t index);
void PhysicsTakeBack_NoteParticleGroup(const CPhysicsWorld* world, int32_t slot);

// What the game's joints name (their bodies, their instances and a gear joint's joints).
void Physics_ReportHeld(MeteredCensus& census);
// The live entries of every physics table: definitions, bound fixtures, bodies, joints, worlds,
// category slots, particles and particle groups.
void Physics_ReportTables(MeteredTables& tables);
