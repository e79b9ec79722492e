// Time sources: the runtime's scheduled callbacks, a tree under three built-in roots that the
// frame loop advances once per frame.
//
// Roots (made once, never deleted):
//   0 the global clock: wall-clock microseconds between frame starts; no state.
//   1 the game clock: the frame's delta_time; it has a state, so a game can pause the sources
//     under it (pausing the root pauses its active descendants).
//   2 the parent of every call_later timer: wall-clock time as root 0; no state.
// A configurable source has a period in microseconds (units 0) or frames (units 1), a callback
// (a method value or a function index) with fixed arguments, a number of repetitions (-1: without
// end) and an expiry rule. While active it counts the time that reaches it from its root (one per
// frame in frame units, whatever the frame's length) and calls its callback once a period has
// passed, at most once per frame. A self-destructing source (call_later) is active from birth and
// is removed after its last call. Every source can have children; the time that reaches a child
// is its root's time, a parent's state gates only the parent's own counting.
//
// Ownership: a source owns its children (deleting one deletes its subtree). A callback that is an
// object and the private copy of the arguments are kept alive by a small collected holder
// (TSCallback_GCProxy) in the global object container, released when the source is deleted or
// reconfigured.
//
// Callbacks run inside UpdateChildren and may create, change or destroy any source, their own
// included: the walk goes over a copy of each children list and skips children removed meanwhile,
// a source whose callback is running is only marked `destroyed` (its parent removes it after the
// call; the layer of time_source_layer.h decides this with FindRunning), and what a
// reconfiguration replaces during a callback is released once the call returns.
//
// Main thread only.
#pragma once
#include <cstdint>

#include "runtime/core/memory/memory.h"
#include "runtime/core/objects/object.h"
#include "runtime/core/value.h"

enum : int32_t {
  // sourceType
  TIMESOURCE_ROOT = 0,
  TIMESOURCE_STATEFUL_ROOT = 1,
  TIMESOURCE_CONFIGURABLE = 2,
  TIMESOURCE_SELF_DESTRUCTING = 3,
  // state
  TIMESOURCE_INITIAL = 0,
  TIMESOURCE_ACTIVE = 1,
  TIMESOURCE_PAUSED = 2,
  TIMESOURCE_STOPPED = 3,
  // units
  TIMESOURCE_SECONDS = 0,
  TIMESOURCE_FRAMES = 1,
  // expiryType
  TIMESOURCE_EXPIRE_NEAREST = 0,
  TIMESOURCE_EXPIRE_AFTER = 1,
  // ids of the roots
  TIMESOURCE_GLOBAL = 0,
  TIMESOURCE_GAME = 1,
  TIMESOURCE_CALL_LATER = 2,
};

class CConfigurableTimeSource;
class CSelfDestructingTimeSource;

// Keeps a source's callback object and argument copy alive: in the global object container while
// its source holds it, its mark marks both values. Released (holding nothing, out of the
// container) when the source lets it go; the collector frees it later.
class TSCallback_GCProxy : public TdObjectBase {
 public:
  RValue callback;
  RValue args;

  TSCallback_GCProxy();
  bool Mark(uint32_t* bitmap, int32_t bitCount) override;
  void VisitHeld(HeldVisitor& visitor) override;
  void Free(bool recycle) override;
  void FreeOnGCThread(bool recycle, GCDeferralList* list) override;
  void Release();
};

class CTimeSource {
 public:
  SW_ENGINE_ALLOC

  CTimeSource(int32_t type, int32_t sourceId);
  virtual ~CTimeSource();  // deletes every child with its subtree
  CTimeSource(const CTimeSource&) = delete;
  CTimeSource& operator=(const CTimeSource&) = delete;

  // Removes the child from the list (the others keep their order) and deletes its subtree.
  // Given itself, a source deletes all of its children.
  virtual void DestroyChild(CTimeSource* child);
  // A configurable source's parent; a root answers itself.
  virtual CTimeSource* GetParent();
  // A root adds the delta to pendingDelta (handed to the children by PropagateDelta).
  virtual void Advance(int64_t delta);
  // The first source of the subtree whose callback is running (a root asks only its children).
  virtual CConfigurableTimeSource* FindRunning();
  // Marks the source for removal (a root has no mark); with `recursive`, its descendants too.
  virtual void MarkDestroyed(bool recursive);

  // Advance with pendingDelta on every child in order, then pendingDelta = 0.
  void PropagateDelta();
  // Fires the children that are due, depth first, and removes the destroyed ones.
  void UpdateChildren();

  // A new configurable child, configured and appended; null (nothing added) when the
  // configuration failed without raising. A raised configuration error discards the new source.
  CConfigurableTimeSource* AddConfigurableChild(double period, int32_t units, const RValue* callback,
                                                const RValue* args, int64_t reps, int32_t expiryType);
  // A call_later timer: no arguments, reps 1 (-1 with repeat), expiry after, active at once.
  CSelfDestructingTimeSource* AddSelfDestructingChild(double period, int32_t units, const RValue* callback,
                                                      bool repeat);

  int32_t ChildCount() const { return m_childCount; }
  CConfigurableTimeSource* Child(int32_t i) const { return m_children[i]; }
  bool HasChild(const CTimeSource* c) const;

  int64_t pendingDelta = 0;
  int32_t sourceType;
  int32_t id;

 private:
  CConfigurableTimeSource** m_children = nullptr;
  int32_t m_childCount = 0;
  int32_t m_childCapacity = 0;
  // Bumped whenever a child leaves the list: a walk whose parent saw no removal since it copied
  // the list needs no membership test.
  uint32_t m_removals = 0;

  bool AppendChild(CConfigurableTimeSource* child);  // false without memory for the list
  // Takes the child out of the list without deleting it; false when it is not there.
  bool Unlink(CTimeSource* child);
};

class CStatefulTimeSource : public CTimeSource {
 public:
  CStatefulTimeSource(int32_t type, int32_t sourceId, int32_t initialState)
      : CTimeSource(type, sourceId), state(initialState) {}
  // Active. A configurable source whose repetitions are used up first reloads them and starts
  // its period again. Every descendant then gets the same state.
  virtual void Start();
  void SetStateTree(int32_t newState);
  // Active -> paused, then the same for every descendant; resume is paused -> active.
  void PauseTree();
  void ResumeTree();

  int32_t state;
};

class CConfigurableTimeSource : public CStatefulTimeSource {
 public:
  CConfigurableTimeSource(CTimeSource* parentSource, int32_t type, int32_t initialState);
  ~CConfigurableTimeSource() override;

  void DestroyChild(CTimeSource* child) override;
  CTimeSource* GetParent() override { return parent; }
  void Advance(int64_t delta) override;
  CConfigurableTimeSource* FindRunning() override;
  void MarkDestroyed(bool recursive) override;
  void Start() override;
  // One firing: counters, the next period or the end, then the callback.
  virtual void Expire();

  // (Re)configures and resets the source and its descendants. The units, the callback, the
  // arguments, the repetitions and the expiry type are checked first: each fault is a runtime
  // error raised before anything changes; false when the error did not throw. Periods below the
  // minimum (1 microsecond, 1 frame) are clipped and fractional frame periods truncated, each
  // with a console warning. `args` null: no arguments.
  bool Configure(double periodValue, int32_t unitsValue, const RValue* callbackValue, const RValue* args,
                 int64_t repsValue, int32_t expiryValue);
  // Stopped with elapsed 0, for the source and each descendant that has begun and still has
  // repetitions left.
  void StopTree();
  // Initial and counters reset; every descendant goes back to initial too.
  void Reset();
  // This source or the first descendant (depth first) with the id; null when none.
  CConfigurableTimeSource* FindById(int32_t sourceId);

  // The period and the time left in it, in the source's units (seconds or frames).
  double PeriodInUnits() const;
  double TimeRemainingInUnits() const;
  // Whether the source is due in this frame's update (active, and its period reached, or with
  // the nearest expiry in seconds, nearer this frame than the next).
  bool Due() const;

  int64_t elapsed = 0;
  int64_t period = 0;
  bool destroyed = false;
  CTimeSource* parent;
  TSCallback_GCProxy* callbackHolder = nullptr;
  RValue callback;
  RValue** argPointers = nullptr;  // into the holder's argument copy
  int32_t argCount = 0;
  int32_t units = TIMESOURCE_SECONDS;
  int64_t reps = 1;
  int64_t repsRemaining = 1;
  int64_t repsCompleted = 0;
  int32_t expiryType = TIMESOURCE_EXPIRE_AFTER;
  bool inCallback = false;

 protected:
  // The firing; a self-destructing source is marked destroyed on its last repetition where a
  // configurable one stops.
  void Fire(bool selfDestructs);

 private:
  // What the running callback still reads after a reconfiguration replaced it.
  TSCallback_GCProxy* m_retiredHolder = nullptr;
  RValue** m_retiredArgs = nullptr;
  bool m_retired = false;

  // Lets the holder and the argument pointers go, or keeps them until the running callback
  // returns.
  void DropCallbackAndArgs();
  void ReleaseRetired();
};

class CSelfDestructingTimeSource final : public CConfigurableTimeSource {
 public:
  explicit CSelfDestructingTimeSource(CTimeSource* parentSource);
  void Expire() override { Fire(true); }
};

// The root with the id (0, 1 or 2); null for any other id.
CTimeSource* TimeSource_Root(int32_t rootId);
CStatefulTimeSource& TimeSource_GameRoot();
// The id the next source made takes (ids are never reused).
int32_t TimeSource_NextId();
// Deletes every source under the roots, puts root 1 back to active, forgets the roots' pending
// time and restarts the ids at 3 (game unload and tests).
void TimeSource_ResetTree();
