// The collision tree: the room's spatial index of instance boxes (an RTree), brought up to date
// lazily. A change of an instance's box only queues the instance on the refresh list; the list is
// worked off before the tree is read. Instances of objects with collision events and solid
// instances are always filed; the instances of other objects join the first time a query names
// their object (or all objects) and stay until a rebuild resets the objects' flags.
//
// An entry covers the instance's box widened by a margin (and, once the box has left an entry,
// further the way it went): a box that moves within its entry leaves the tree alone, so a
// pixel-step probe or a push apart costs no re-filing. A search therefore meets entries whose
// boxes lie near the searched area but not in it; every reader tests the boxes themselves.
//
// Main thread only; queries are not reentrant.
#pragma once
#include <cstdint>

#include "runtime/world/instances/instance.h"
#include "runtime/world/collision/rtree.h"

class CObject;

// An intrusive list of instances through one of their CollisionListLink members; the newest
// entry is at the head.
struct CollisionList {
  CInstance* head = nullptr;
  CInstance* tail = nullptr;  // the one longest in the list
  int32_t count = 0;
  CollisionListLink CInstance::*link;

  explicit CollisionList(CollisionListLink CInstance::*l) : link(l) {}
  bool Contains(const CInstance* inst) const { return (inst->*link).list == this; }
  void MoveToHead(CInstance* inst);
  void Unlink(CInstance* inst);
  // Unlinks everything, resetting every member's links.
  void Clear();
};

// The refresh list, kept object by object: a query of one object's instances refiles those of the
// object and its descendants only, the rest waiting for the next read that needs them. An
// instance waits in its own object's list, oldest at the tail; one changing object (or without
// an object) waits in a shared list that every read works off.
struct RefreshLists {
  int32_t count = 0;  // instances waiting in all the lists

  bool Contains(const CInstance* inst) const { return inst->refreshLink.list != nullptr; }
  // At the head of the list it belongs in (taken out of another it waited in).
  void MoveToHead(CInstance* inst);
  void Unlink(CInstance* inst);
  void Clear();
  // Takes it into the list it now belongs in when it waits in another (its object changed).
  void Follow(CInstance* inst);
  // The list an instance belongs in; the shared one for -1.
  CollisionList& ListOf(int32_t objectIndex);
};

// The tree, or null before its first use.
RTree* CollisionTree_Get();
// Instances whose box must be recomputed (new ones: filed) before the tree is read, worked off
// oldest first, and the instances to test in the next collision step.
RefreshLists& CollisionTree_RefreshList();
CollisionList& CollisionTree_CandidateList();
// Instance flags that keep an instance out of lazy insertion: deleted, deactivated, already in
// the tree, destroy pending; managed while a rollback game runs.
uint32_t CollisionTree_ExclusionMask();
// Set once a query for all instances filed every object's instances; cleared by a room clear.
bool CollisionTree_AllObjects();
// The rectangle the instance is filed under in the current tree; false when it is not in it.
bool CollisionTree_FiledEntry(const CInstance* in, RTreeRect* entry);
void CollisionTree_ClearAllObjects();

// Files a new or newly placed instance: the tree is made when missing, the box computed, and the
// instance queued on the refresh list (filed when the tree is next read) and as a candidate.
void CollisionTree_InsertInstance(CInstance* inst);
// Recomputes the boxes of the refresh list (skipping inactive instances) and empties it.
void CollisionTree_FlushRefreshList();
// The same for what a query of the target reads: the lists of an object and its descendants
// (and the shared list); every list for all objects or anything else.
void CollisionTree_FlushRefreshListFor(int32_t target);

enum : int32_t {
  COLLISION_QUERY_NOTHING = -1,  // nothing to find
  COLLISION_QUERY_TREE = 1,      // search the tree
  COLLISION_QUERY_LISTS = 2,     // walk the instance lists
};
// How a query for a target (-3 all, an object index, an instance id) is answered. Files the
// instances the query needs; *object gets the target's object (null for none).
int32_t CollisionTree_PrepareQuery(int32_t target, CObject** object);

// A new empty tree; both lists emptied (room end, game end).
void CollisionTree_Reset();
// A new tree filed from the current room's instances; with resetObjectFlags every object's
// populated flag is cleared first.
void CollisionTree_Rebuild(bool resetObjectFlags);
// Keep managed instances out of the tree while a rollback game runs, and back again.
void CollisionTree_ExcludeManaged();
void CollisionTree_IncludeManaged();
// Destroys the tree, empties both lists and forgets the all-objects flag (game end, tests).
void CollisionTree_Free();

// The state of the running tree search of the collision queries.
struct CollisionQueryState {
  int32_t objectFilter = -1;
  CInstance* found = nullptr;
  bool foundAny = false;
};
CollisionQueryState& CollisionTree_QueryState();
