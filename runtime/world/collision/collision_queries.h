// Collision queries: which instances a point, rectangle, ellipse, line or the calling instance
// moved to another place would touch.
//
// A target is -3 (every instance of the room), an object index (its instances and those of its
// descendants) or an instance id; anything else finds nothing, and so does a query without a
// running room. Deleted, deactivated and destroy-pending instances are never found. Without a hit
// list a query answers the hit that comes first in the room's order (the order of the room's
// active list); with one it appends every hit in that order and answers null. Rectangle, line and
// placement queries search the collision tree (filing the target's instances on first use), whose
// shape therefore never shows in an answer; point, ellipse and position queries walk the target's
// instances.
//
// The placement queries move self to the place only for the test: its position, box and
// collision-list membership are what they were when the query returns. Main thread only.
#pragma once
#include <cstdint>
#include <vector>

class CInstance;
struct PlainBoxShape;

// One hit of a list query: an instance, or a tilemap element (instance null).
struct CollisionHit {
  CInstance* instance;
  int32_t tilemap;
};
using CollisionHits = std::vector<CollisionHit>;

CInstance* Collision_QueryPoint(CInstance* self, float x, float y, int32_t target, bool prec, bool notme,
                                CollisionHits* list);
// The ellipse inscribed in the rectangle.
CInstance* Collision_QueryEllipse(CInstance* self, float x1, float y1, float x2, float y2, int32_t target,
                                  bool prec, bool notme, CollisionHits* list);
CInstance* Collision_QueryRectangle(CInstance* self, float x1, float y1, float x2, float y2, int32_t target,
                                    bool prec, bool notme, CollisionHits* list);
CInstance* Collision_QueryLine(CInstance* self, float x1, float y1, float x2, float y2, int32_t target,
                               bool prec, bool notme, CollisionHits* list);
// The point against every instance's shape, precisely.
CInstance* Collision_QueryPosition(float x, float y, int32_t target, CollisionHits* list);
// Self as if at (x, y) against the target's instances ("current self is not an instance" when
// self is not one).
CInstance* Collision_QueryPlace(CInstance* self, float x, float y, int32_t target, CollisionHits* list);
// The same asked only whether anything is hit: it answers the first hit the search meets, which
// need not be the room's first.
CInstance* Collision_QueryPlaceAny(CInstance* self, float x, float y, int32_t target);
// No instance of the target touches self at (x, y) (true after the message for a non-instance).
bool Collision_PlaceEmpty(CInstance* self, float x, float y, int32_t target);
// No solid instance touches self at (x, y).
bool Collision_PlaceFree(CInstance* self, float x, float y);
// Collision_QueryPlace found one; false after the message for a non-instance.
bool Collision_PlaceMeeting(CInstance* self, int32_t target, float x, float y);
bool Collision_PositionEmpty(float x, float y, int32_t target);

// The shapes of self's and the instance id's plain boxes when the placement test of self where
// it stands against that one instance compares those boxes alone (a room running, both instances
// in play, neither with a mask, a turn or a precise or skeletal sprite); false otherwise. When
// true, both boxes are left as that test leaves them (computed where they were stale).
bool Collision_PlainPairShapes(CInstance* self, int32_t id, PlainBoxShape* selfShape, PlainBoxShape* otherShape);

// Self as an instance, or null after the runtime error "current self is not an instance".
CInstance* Collision_RequireInstance(CInstance* self);
// Whether a room is running (queries find nothing otherwise).
bool Collision_RoomRunning();

// An instance moved to (x, y) for a test and put back as it was when the scope ends: position,
// box, dirty flag and membership of the collision tree's work lists. Its box is brought up to
// date (with the tree) first and recomputed at the place without touching the tree, so its tree
// entry never moves. A place where it stands already (and no skeleton to pose) changes nothing.
class InstancePlacement {
 public:
  InstancePlacement(CInstance* self, float x, float y);
  ~InstancePlacement();
  InstancePlacement(const InstancePlacement&) = delete;
  InstancePlacement& operator=(const InstancePlacement&) = delete;

 private:
  CInstance* m_self;
  float m_x, m_y, m_box[4];
  uint32_t m_flags;
  bool m_moved;  // false: tested where it stands, nothing to put back
  bool m_inRefresh, m_inCandidates;
};
