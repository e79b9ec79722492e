// An instance of an object: the object-base side (CInstanceHeader: id, object index, flags,
// physics body) and the game state the instance builtin variables read and write (position,
// motion, image, alarms, path and timeline block, room list link).
#pragma once
#include <cmath>
#include <cstdint>

#include "runtime/core/objects/object_classes.h"

class CInstance;
class CObject;
class IBuffer;
struct CCode;
class CSkeletonInstance;
class CSprite;
struct CollisionList;
struct SpriteInstanceState;
struct OrientedBox;
struct PlainBoxShape;

// Instance flags word.
enum : uint32_t {
  INSTANCE_FLAG_DESTROYED = 1,
  INSTANCE_FLAG_DEACTIVATED = 2,
  INSTANCE_FLAG_CREATED = 4,  // Create event done
  INSTANCE_FLAG_BBOX_DIRTY = 8,
  INSTANCE_FLAG_VISIBLE = 0x10,
  INSTANCE_FLAG_SOLID = 0x20,
  INSTANCE_FLAG_PERSISTENT = 0x40,
  INSTANCE_FLAG_BEING_DESTROYED = 0x80,  // Destroy event started
  INSTANCE_FLAG_ARRIVED = 0x100,         // persistent instance carried into the room
  INSTANCE_FLAG_PRECISE = 0x200,         // collides by mask or skeleton shape
  INSTANCE_FLAG_ON_LAYER = 0x400,
  INSTANCE_FLAG_TIMELINE_RUNNING = 0x800,
  INSTANCE_FLAG_TIMELINE_LOOP = 0x1000,
  INSTANCE_FLAG_OUTSIDE_ROOM = 0x2000,
  INSTANCE_FLAG_SIMPLE_DRAW = 0x4000,  // scales 1, angle 0, blend 0xFFFFFF, alpha 1
  INSTANCE_FLAG_IN_COLLISION_TREE = 0x8000,
  INSTANCE_FLAG_FROM_SEQUENCE = 0x10000,  // with 0x20000 and 0x800000: made by a sequence
  INSTANCE_FLAG_IN_SEQUENCE = 0x20000,
  INSTANCE_FLAG_OBJECT_CHANGE_PENDING = 0x40000,
  INSTANCE_FLAG_DESTROY_PENDING = 0x100000,
  INSTANCE_FLAG_MANAGED = 0x200000,
  INSTANCE_FLAG_DESTROY_RUNS_EVENT = 0x400000,
  INSTANCE_FLAG_SEQUENCE_OWNED = 0x800000,
  INSTANCE_FLAG_DRAWN_BY_SEQUENCE = 0x1000000,
};
// Links of an instance in one of the collision tree's work lists.
struct CollisionListLink {
  CInstance* next = nullptr;
  CInstance* previous = nullptr;
  CollisionList* list = nullptr;  // null while not in a list
};

// Not active: destroyed, deactivated or destruction pending.
constexpr uint32_t INSTANCE_INACTIVE_MASK = 0x100003;
// Rejected by lookups by id: destroyed or destruction pending.
constexpr uint32_t INSTANCE_GONE_MASK = 0x100001;
constexpr int kInstanceAlarmCount = 12;

// The path and time-line block of an instance, made on first need.
struct CInstancePathBlock {
  int32_t pathIndex;
  float pathPosition;
  float pathPositionPrevious;
  float pathSpeed;
  float pathScale;
  float pathOrientation;
  int32_t pathEndAction;
  float pathStartX;
  float pathStartY;
  int32_t timelineIndex;
  float timelinePrevPosition;
  float timelinePosition;
  float timelineSpeed;
};

class CInstance : public CInstanceHeader {
 public:
  // The event-phase counter when the instance was made; every event pass reads it beside the
  // header's flags and object index, so it sits first.
  int64_t eventStamp = 0;
  TdObjectBase* attachedObject = nullptr;  // kept alive by the instance's mark

  // Game state read and written by the instance builtin variables.
  float x = 0, y = 0, xstart = 0, ystart = 0, xprevious = 0, yprevious = 0;
  float direction = 0, speed = 0, friction = 0, gravity_direction = 270, gravity = 0;
  float hspeed = 0, vspeed = 0;
  float image_index = 0, image_speed = 1, image_xscale = 1, image_yscale = 1, image_angle = 0;
  float image_alpha = 1;
  int32_t image_blend = 0xFFFFFF;
  int32_t spriteIndex = -1, maskIndex = -1, layerId = -1;
  float depth = 0;
  float bboxLeft = 0, bboxTop = 0, bboxRight = 0, bboxBottom = 0;  // room coordinates
  int32_t alarm[kInstanceAlarmCount] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  CInstancePathBlock* pathBlock = nullptr;
  TdObjectBase* sequenceInstance = nullptr;
  CInstance* nextActive = nullptr;  // the room's active list, both ways
  CInstance* prevActive = nullptr;
  CSkeletonInstance* skeleton = nullptr;      // pose of a skeleton sprite_index (owned)
  CSkeletonInstance* maskSkeleton = nullptr;  // pose of a skeleton mask_index (owned)
  CollisionListLink refreshLink;    // the collision tree's refresh list
  CollisionListLink candidateLink;  // the collision tree's candidate list
  CObject* object = nullptr;          // the object of objectIndex (null when it has none)
  CObject* previousObject = nullptr;  // kept while an object change waits for the flush
  float lastFrameCount = -1;          // the sprite's frame count when image_index was last read
  int16_t hoverState = 2;             // mouse enter/leave state
  CCode* creationCode = nullptr;      // a placed instance's creation code
  CCode* preCreationCode = nullptr;   // and pre-creation code
  float sequenceHead = 0, previousSequenceHead = 0, sequenceSpeedFactor = 1;
  int32_t destroyFrame = 0;           // the rollback frame a deferred destruction was asked in
  int32_t collisionStamp = 0;         // the collision step in which it was last searched
  // The rectangle the collision tree files the instance under (min x, min y, max x, max y): the
  // box widened by a margin, so that moves within it leave the tree alone; valid while the
  // instance is in the tree made as generation `treeGeneration` (0: never filed).
  float treeBox[4] = {0, 0, -1, -1};
  uint32_t treeGeneration = 0;
  // The instance's place in the room's active list (later joined, larger): the order in which
  // queries that return the first hit meet instances, whatever the tree's shape.
  int64_t roomOrder = 0;

  // ---- field setters (instance_state.cpp) ----
  // A setter that compares does nothing when the value is unchanged (NaN never equals). Changes of
  // the position, scale, angle, sprite or mask mark the box out of date and queue the instance for
  // the collision tree; direction/speed and hspeed/vspeed follow each other.
  void SetPosition(float nx, float ny);
  // What every write of x or y that bypasses SetPosition does too: what the objects keep of their
  // instances' places (the nearest-instance index) is made again when next read.
  void NotePlaceChanged();
  void SetDirection(float d);  // wrapped into [0, 360)
  void SetSpeed(float s);
  void SetHSpeed(float h);
  void SetVSpeed(float v);
  // hspeed/vspeed from direction and speed, and back (values within 0.0001 of a whole number
  // become it).
  void UpdateHVSpeed();
  void UpdateDirectionSpeed();
  // Alarm indices 0-11; others are ignored on set and read as -1.
  int32_t GetAlarm(int32_t i) const;
  void SetAlarm(int32_t i, int32_t value);
  float GetImageIndex();
  // Draws the sprite_index frame at image_index with the instance's position, scales, angle,
  // blend and alpha, the instance marked as drawing itself; raises "Trying to draw non-existing
  // sprite." when sprite_index names no sprite. (instance_draw.cpp)
  void DrawSelf();
  // What a sprite's instance drawing reads of this instance (the pose state for a skeleton
  // sprite made on demand). (instance_draw.cpp)
  SpriteInstanceState SpriteDrawState(const CSprite* sprite);
  int32_t GetImageNumber() const;
  // A new sprite: image_index back to 0 when it lies past the new sprite's frames.
  void SetSpriteIndex(int32_t sprite);
  void SetMaskIndex(int32_t sprite);
  void SetImageXScale(float s);
  void SetImageYScale(float s);
  void SetImageAngle(float a);
  // solid: on marks the box for the tree; off takes the instance out of the tree unless its
  // object (or a query for all instances) keeps it there.
  void SetSolid(bool on);
  void UpdateSimpleDrawFlag();
  CInstancePathBlock* GetOrCreatePathBlock();
  void SetPathIndex(int32_t v);
  void SetPathPosition(float p);  // clamped to 0..1
  void SetPathPositionPrevious(float p);
  void SetPathSpeed(float v);
  void SetPathScale(float v);
  void SetPathOrientation(float v);
  void SetPathEndAction(int32_t v);
  void SetPathStartX(float v);
  void SetPathStartY(float v);
  void SetTimelineIndex(int32_t v);
  void SetTimelinePrevPosition(float v);
  void SetTimelinePosition(float v);
  void SetTimelineSpeed(float v);

  // ---- life (instance_life.cpp) ----
  // Stores the object index (-1 as 0), moves the instance between the objects' lists (into the
  // new one's when `add`), and takes the object's mask, depth, solid, visible, persistent and
  // managed settings and its sprite.
  void SetObjectIndex(int32_t index, bool add);
  // Runs Destroy and CleanUp once and marks the instance deleted (Instance_Destroy checks that
  // the object is an instance first).
  void Destroy();
  // The object switch behind instance_change: lists are moved at the next flush. False, with the
  // instance as it was, without memory for the list of changes to flush.
  bool ChangeObject(int32_t index);
  // Moves the instance from the previous object's lists to its object's (the deferred flush).
  void FlushObjectChange();
  // Copies another instance's state (its id too; instance_copy restores its own). False when a
  // variable found no memory for its place: the rest is copied, that variable is left out.
  bool CopyFrom(CInstance* source, bool addToObjectLists);
  void Activate();
  void SetDeactivated(bool on);
  // The event of an object on this instance, with other: nothing without a room, for a missing
  // event, or (while a room change waits) for events a non-persistent instance may not run;
  // nested at most 32 deep. Callers holding something that may not be an instance use
  // Instance_PerformEvent. (dispatch/perform.cpp)
  void PerformEvent(CInstance* other, int32_t objectIndex, int32_t type, int32_t subtype);

  // ---- motion and animation (motion/instance_motion.cpp) ----
  // One animation step: image_index by the image speed (and the sprite's speed in the newer
  // behaviour), wrapped by the frame count with Animation End.
  void AdvanceAnimation();
  // Friction towards speed 0 (never past it), then gravity.
  void ApplyFrictionAndGravity();
  // One step along the path; true when an end was reached in this step (with a non-zero speed).
  bool AdvancePath();
  // path_start's core: index < 0 stops; a missing or empty path, or scale < 0, clears the index.
  void StartPath(int32_t pathIndex, float pathSpeed, float scale, float orientation, bool relative,
                 int32_t endAction);
  // motion_add: adds (direction in degrees, speed) to hspeed/vspeed.
  void AddMotion(float dir, float amount);

  // ---- commands (collision/instance_commands.cpp) ----
  // Callers holding something that may not be an instance check it first
  // (Collision_RequireInstance). A place is free when Collision_PlaceFree (solid instances) or, with `all`,
  // Collision_PlaceEmpty over every instance finds nothing there.
  // Reverses the motion off what blocks the next step: by the free neighbouring places, or
  // (advanced) by probing directions 10 degrees apart on both sides of the current one.
  void Bounce(bool advanced, bool all);
  // Steps of one pixel in `direction` (degrees) while the next place is free, at most `maximum`
  // (rounded halves to even; 1000 when not positive); nothing when it starts blocked.
  void MoveContact(float direction, float maximum, bool all);
  // Steps of one pixel until the place is free, at most `maximum`; nothing when it starts free.
  void MoveOutside(float direction, float maximum, bool all);
  // Aims the motion at (px, py) with the given speed.
  void MoveTowardsPoint(float px, float py, float newSpeed);
  // Snaps the position to the grid (an axis whose grid is not positive stays).
  void MoveSnap(float h, float v);

  // ---- state operations (instance_state_ops.cpp, instance_saved.cpp) ----
  // Queues the instance for the room's inactive list and sets the deactivated flag.
  void Deactivate();
  // Out of every engine list (pending lists, collision tree, object lists) before it is freed.
  void Unlink();
  // Makes the instance's body in the room's physics world from its object's settings (nothing
  // without a physics object, an existing sprite or a world).
  void CreatePhysicsBody();
  // The instance's record in a saved game, and reading it back (linking the instance into its
  // object's lists when `link` and the record is not deactivated). False when the record ends
  // early or a value in it is not valid (what was read so far stays).
  void WriteSaved(IBuffer* buffer);
  bool ReadSaved(IBuffer* buffer, bool link);

  // ---- bounding box and collision (instance_bbox.cpp, instance_collision.cpp) ----
  // The sprite the instance collides with: mask_index when set, else sprite_index (null: none).
  CSprite* CollisionSprite() const;
  // Recomputes the box and the precise flag and clears the dirty flag; with updateTree the
  // instance is re-filed in the collision tree under the new box.
  void ComputeBBox(bool updateTree);
  // Brings the box up to date before a test (a skeleton whose pose changed counts as dirty).
  void RefreshBBox(bool updateTree);
  // Shape tests: the box stage always runs; `prec` allows the precise stage.
  bool CollisionPoint(float px, float py, bool prec);
  bool CollideRectangle(float x1, float y1, float x2, float y2, bool prec);
  bool CollideEllipse(float x1, float y1, float x2, float y2, bool prec);
  bool CollideLine(float x1, float y1, float x2, float y2, bool prec);
  bool CollideInstance(CInstance* other, bool refresh);
  // Whether the instance collides by its unturned sprite box alone: no mask, mask pose or
  // sprite pose; a sprite with frames that is neither precise, rotated, skeletal nor sliced; no
  // turn.
  bool HasPlainBox() const { return PlainBoxSprite() != nullptr; }
  // The sprite whose unturned box the instance collides by, when it has a plain box; else null.
  const CSprite* PlainBoxSprite() const;
  // CollideInstance(other, true) when both collide by their plain boxes and other's is up to
  // date: the boxes' overlap alone. `mine` is this instance's PlainBoxSprite().
  bool CollidePlainBox(const CInstance* other, const CSprite* mine);
  // ComputeBBox for an instance whose PlainBoxSprite() is s (found already).
  void ComputePlainBox(const CSprite* s, bool updateTree);
  // The plain box s gives at the instance's scale (s is its PlainBoxSprite()), to be placed at
  // any position: at (x, y) it is the box ComputePlainBox sets.
  PlainBoxShape PlainShape(const CSprite* s) const;
  // This instance's shape is a skeleton.
  bool CollideSkeleton(CInstance* other, bool prec);
  OrientedBox GetOrientedBox() const;
  // Skeleton poses: the sprite's (made on demand), the mask's, the one collision uses.
  CSkeletonInstance* GetSkeletonInstance();
  // Replaces the sprite's pose (the old one deleted); the skeleton draw mark follows.
  void SetSpriteSkeleton(CSkeletonInstance* state);
  bool ReleaseSpriteSkeleton();
  CSkeletonInstance* GetMaskSkeleton();
  CSkeletonInstance* GetCollisionSkeleton();
  // True when a skeleton's shapes are what the instance collides with (a mask skeleton, or the
  // sprite's when it collides by them); only an instance with a mask or a sprite pose may.
  bool UsesSkeletonCollision() { return (maskIndex >= 0 || skeleton) && UsesSkeletonCollisionOutOfLine(); }
  bool UsesSkeletonCollisionOutOfLine();
  float GetCollisionFrame() const;
  // Deletes both skeleton poses (the instance is being freed).
  void ReleaseSkeletons();

  // ---- collision tree membership (collision_tree.cpp) ----
  // Queues the instance for a box refresh and as a collision candidate.
  void MarkCollisionDirty();
  void MarkCollisionCandidate();
  // Re-files the instance after its box changed from `previous` (left, top, right, bottom).
  void UpdateCollisionTree(const float previous[4]);
  // Takes the instance out of the tree and both work lists.
  void RemoveFromCollisionTree();

  CInstance(double x, double y, int32_t instanceId, int32_t objectIndex);
  ~CInstance() override;

  bool Mark(uint32_t* bitmap, int32_t bitCount) override;
  void VisitHeld(HeldVisitor& visitor) override;
  void Free(bool recycle) override;
  void FreeOnGCThread(bool recycle, GCDeferralList* list) override;
  void PreFree() override;
  // Stores the attached object (with the write barrier).
  void SetAttachedObject(TdObjectBase* obj);
};

// Sets or clears flag bits of an instance.
inline void Instance_SetFlag(CInstance* inst, uint32_t flag, bool on) {
  if (on) inst->instanceFlags |= flag;
  else inst->instanceFlags &= ~flag;
}
// The nearest whole number, halves to even (positions and boxes rounded to whole pixels).
inline float Instance_Nearest(float v) { return float(std::nearbyint(double(v))); }

// What a caller holds as self or other (or finds for the targets -1, -2 and -6) as an instance,
// when it is one: inside `with` over a struct, or in a method bound to one, it is that struct,
// and the global object stands in where no instance runs; none of them has an instance's state.
// Null for those. (Told apart by the object base, before any instance member is touched.)
inline CInstance* Instance_Of(CInstance* obj) {
  return Instance_Header(reinterpret_cast<TdObjectBase*>(obj)) ? obj : nullptr;
}

// Not active: destroyed, deactivated or destruction pending.
inline bool Instance_IsActive(const CInstance* inst) {
  return inst && (inst->instanceFlags & INSTANCE_INACTIVE_MASK) == 0;
}

// A skeleton's event on the instance it poses for: Other event `subtype` (58 animation update, 59
// animation event with `eventData` as event_data, destroyed afterwards unless the event took it).
void Instance_PerformSkeletonEvent(CInstance* inst, int32_t subtype, int32_t eventData);
