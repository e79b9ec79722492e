/*
 * Runs a tree of timers that call script callbacks when their periods run out. Time moves in two
 * passes: a root collects it in pendingDelta, PropagateDelta hands it down to the descendants, and
 * UpdateChildren then walks the tree and fires what is due. Fire settles the counters before it
 * makes the call, so a callback may restart or reconfigure its own source without being
 * overwritten afterwards. Configure builds the new callback data before it touches the source, and
 * data that a running call still reads is parked until that call returns. Ids come from one
 * counter shared by all three trees.
 */
#include "runtime/core/process_object.h"
#include "runtime/sequences/time_sources/time_source.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

#include "runtime/code/callable.h"
#include "runtime/code/code_hooks.h"
#include "runtime/code/methods.h"
#include "runtime/core/array.h"
#include "runtime/core/console.h"
#include "runtime/core/error_report.h"
#include "runtime/core/objects/gc.h"
#include "runtime/core/objects/object_classes.h"

namespace {

// The id counter: each root sets it to its own id + 1, every configurable or self-destructing
// source takes its value and increments it.
int32_t g_nextSourceId = 0;

// The largest double below 2^63: where a period in microseconds or frames saturates.
constexpr double kMaxSourcePeriod = 9223372036854774784.0;

// The copies of the children lists that the walks of UpdateChildren go over, one region per
// nesting level, kept between frames so that a steady tree walks without allocating. A copied
// entry keeps the child's id too: a child deleted during the walk and a new one made at the same
// address are told apart.
struct SourceWalkEntry {
  CConfigurableTimeSource* source;
  int32_t id;
};
// The vector is allocated once and not deleted, so no exit-time destructor can take it away from a
// late user.
std::vector<SourceWalkEntry>& SourceWalkStack() {
  static std::vector<SourceWalkEntry>* stack = new std::vector<SourceWalkEntry>;
  return *stack;
}

// Members are constructed in the order they are declared, and each root sets the id counter to its
// own id + 1. The last one, with id 2, leaves it at 3; in another order the counter would end on
// an id that a root already has.
struct SourceRoots {
  CTimeSource global{TIMESOURCE_ROOT, TIMESOURCE_GLOBAL};
  CStatefulTimeSource game{TIMESOURCE_STATEFUL_ROOT, TIMESOURCE_GAME, TIMESOURCE_ACTIVE};
  CTimeSource callLater{TIMESOURCE_ROOT, TIMESOURCE_CALL_LATER};
};
// Made once in the order 0, 1, 2 and never destroyed (a process-exit destructor would run the
// callbacks' releases after the object world is gone).
SourceRoots& TheSourceRoots() {
  static ProcessObject<SourceRoots> roots;
  return *roots;
}

// Callbacks run with the global object as both self and other; null when no hook is installed.
CInstance* SourceCallSelf() {
  auto global = Code_Hooks().globalObject;
  return global ? global() : nullptr;
}

// Visits a child before that child's own children, and leaves out s itself, which the callers
// handle separately. The lists are read live by index, so f must not add or remove sources.
void ForEachDescendantSource(CTimeSource* s, void (*f)(CConfigurableTimeSource*, int32_t), int32_t arg) {
  for (int32_t i = 0; i < s->ChildCount(); ++i) {
    f(s->Child(i), arg);
    ForEachDescendantSource(s->Child(i), f, arg);
  }
}

}  // namespace

// ---- TSCallback_GCProxy ----------------------------------------------------------------------------

TSCallback_GCProxy::TSCallback_GCProxy() : TdObjectBase(0, VALUE_UNSET) {
  // Both values are made undefined before the object is registered, so the collector cannot meet
  // uninitialised ones.
  callback.ConstructUndefined();
  args.ConstructUndefined();
  GC_RegisterNewObject(this);
  objectKind = OBJECT_KIND_CONTAINER;
  GC_KeepAlive(this);
}

void TSCallback_GCProxy::VisitHeld(HeldVisitor& visitor) {
  TdObjectBase::VisitHeld(visitor);
  visitor.Value(callback);
  visitor.Value(args);
}

bool TSCallback_GCProxy::Mark(uint32_t* bitmap, int32_t bitCount) {
  if (!TdObjectBase::Mark(bitmap, bitCount)) return false;
  GC_MarkValue(&callback, this);
  GC_MarkValue(&args, this);
  return true;
}

// Handles a holder that still has its values; after Release both are undefined and hold nothing
// more to let go.
void TSCallback_GCProxy::Free(bool recycle) {
  RValue::FreeIfOwning(callback);
  RValue::FreeIfOwning(args);
  FreeMembers(recycle, nullptr);
  delete this;
}

void TSCallback_GCProxy::FreeOnGCThread(bool recycle, GCDeferralList* list) {
  // The values were let go on the main thread when the source released the holder.
  FreeMembers(recycle, list);
  delete this;
}

// Each value is set back to undefined right after it is freed, so that the later Free does not let
// go of it a second time. The caller must drop its pointer to the holder afterwards.
void TSCallback_GCProxy::Release() {
  RValue::FreeIfOwning(callback);
  callback.ConstructUndefined();
  RValue::FreeIfOwning(args);
  args.ConstructUndefined();
  GCObjectContainer_Remove(this);
}

// ---- CTimeSource -----------------------------------------------------------------------------------

CTimeSource::CTimeSource(int32_t type, int32_t sourceId) : sourceType(type), id(sourceId) {
  // Other types pass an id already drawn from the counter and must not move it here.
  if (type == TIMESOURCE_ROOT || type == TIMESOURCE_STATEFUL_ROOT) g_nextSourceId = sourceId + 1;
}

CTimeSource::~CTimeSource() {
  for (int32_t i = 0; i < m_childCount; ++i) delete m_children[i];
  MemoryManager_Free(m_children);
}

// Compares addresses and does not dereference c, so it can be asked about a source that has
// already been deleted.
bool CTimeSource::HasChild(const CTimeSource* c) const {
  for (int32_t i = 0; i < m_childCount; ++i)
    if (m_children[i] == c) return true;
  return false;
}

bool CTimeSource::AppendChild(CConfigurableTimeSource* child) {
  if (m_childCount == m_childCapacity) {
    // The capacity goes 4, 8, 16 and so on: the fifth child moves the list from 4 to 8. If the
    // allocation fails, the old list stays in use and the child still belongs to the caller.
    const int32_t capacity = m_childCapacity ? m_childCapacity * 2 : 4;
    auto** grown = static_cast<CConfigurableTimeSource**>(
        MM_ALLOC(uint64_t(capacity) * sizeof(CConfigurableTimeSource*), false));
    if (!grown) return false;
    if (m_childCount) memcpy(grown, m_children, size_t(m_childCount) * sizeof(*grown));
    MemoryManager_Free(m_children);
    m_children = grown;
    m_childCapacity = capacity;
  }
  m_children[m_childCount++] = child;
  return true;
}

bool CTimeSource::Unlink(CTimeSource* child) {
  for (int32_t i = 0; i < m_childCount; ++i) {
    if (m_children[i] != child) continue;
    // Closes the gap and keeps the order: taking B out of A, B, C moves 3 - 1 - 1 = 1 pointer.
    memmove(m_children + i, m_children + i + 1, size_t(m_childCount - i - 1) * sizeof(*m_children));
    --m_childCount;
    ++m_removals;
    return true;
  }
  return false;
}

void CTimeSource::DestroyChild(CTimeSource* child) {
  if (child == this) {
    // Emptied first, so that nothing deleted below is reachable from the list.
    const int32_t n = m_childCount;
    CConfigurableTimeSource** old = m_children;
    m_children = nullptr;
    m_childCount = m_childCapacity = 0;
    // One bump is enough for the whole list, since a running walk only asks whether the number has
    // changed.
    ++m_removals;
    for (int32_t i = 0; i < n; ++i) delete old[i];
    MemoryManager_Free(old);
    return;
  }
  // Unlinked before the delete, so the list does not hold a source that is being destroyed. A
  // source that is not in this list is left untouched.
  if (Unlink(child)) delete child;
}

CTimeSource* CTimeSource::GetParent() { return this; }

void CTimeSource::Advance(int64_t delta) { pendingDelta += delta; }

CConfigurableTimeSource* CTimeSource::FindRunning() {
  for (int32_t i = 0; i < m_childCount; ++i)
    if (CConfigurableTimeSource* r = m_children[i]->FindRunning()) return r;
  return nullptr;
}

void CTimeSource::MarkDestroyed(bool recursive) {
  // Without recursive the descendants stay unmarked, but they are still deleted along with the
  // source.
  if (!recursive) return;
  for (int32_t i = 0; i < m_childCount; ++i) m_children[i]->MarkDestroyed(true);
}

void CTimeSource::PropagateDelta() {
  // Every child is configurable, and no kind of configurable source advances differently.
  for (int32_t i = 0; i < m_childCount; ++i) m_children[i]->CConfigurableTimeSource::Advance(pendingDelta);
  // A second call in the same frame would hand down 0 microseconds and yet count one more frame
  // for active sources in frame units, so call this once per frame.
  pendingDelta = 0;
}

// A child appended to this list during the walk is not in the copy and waits for the next call.
// One added under a child whose own list is still to be copied is visited in this call.
void CTimeSource::UpdateChildren() {
  if (m_childCount == 0) return;
  std::vector<SourceWalkEntry>& stack = SourceWalkStack();
  const size_t base = stack.size();
  const int32_t n = m_childCount;
  stack.resize(base + size_t(n));
  for (int32_t i = 0; i < n; ++i) stack[base + size_t(i)] = {m_children[i], m_children[i]->id};
  // The region is given back however the walk ends (a callback's error unwinds through here).
  struct Pop {
    std::vector<SourceWalkEntry>& s;
    size_t base;
    ~Pop() { s.resize(base); }
  } pop{stack, base};
  const uint32_t removalsAtCopy = m_removals;
  for (int32_t i = 0; i < n; ++i) {
    // Indexed, not by reference: nested walks may move the stack's storage.
    const SourceWalkEntry e = stack[base + size_t(i)];
    // The order of the tests matters: e.source is read for its id only after HasChild has found
    // its address in the live list.
    if (m_removals != removalsAtCopy && (!HasChild(e.source) || e.source->id != e.id)) continue;
    CConfigurableTimeSource* c = e.source;
    // Marked before the walk got here, for example by another source's callback, or by its own
    // last firing when an error unwound past the check at the end of the loop.
    if (c->destroyed) {
      DestroyChild(c);
      continue;
    }
    if (c->Due()) c->Expire();
    // The count is read after Expire, because the callback may have added or removed children.
    if (c->ChildCount()) c->UpdateChildren();
    if (c->destroyed) DestroyChild(c);
  }
}

CConfigurableTimeSource* CTimeSource::AddConfigurableChild(double period, int32_t units, const RValue* callback,
                                                           const RValue* args, int64_t reps, int32_t expiryType) {
  auto* s = new CConfigurableTimeSource(this, TIMESOURCE_CONFIGURABLE, TIMESOURCE_INITIAL);
  if (!s) return nullptr;
  // Holds s by reference and deletes the source on a failed return or a throw from Configure;
  // setting s to null at the end hands it over instead. The constructor has drawn an id by then,
  // so a failed creation leaves a gap in the ids.
  struct Discard {
    CConfigurableTimeSource*& s;
    ~Discard() { delete s; }
  } discard{s};
  if (!s->Configure(period, units, callback, args, reps, expiryType) || !AppendChild(s)) return nullptr;
  CConfigurableTimeSource* made = s;
  s = nullptr;
  return made;
}

CSelfDestructingTimeSource* CTimeSource::AddSelfDestructingChild(double period, int32_t units,
                                                                 const RValue* callback, bool repeat) {
  auto* s = new CSelfDestructingTimeSource(this);
  if (!s) return nullptr;
  struct Discard {
    CSelfDestructingTimeSource*& s;
    ~Discard() { delete s; }
  } discard{s};
  if (!s->Configure(period, units, callback, nullptr, repeat ? -1 : 1, TIMESOURCE_EXPIRE_AFTER)) return nullptr;
  // Configure leaves the source in the initial state, so the active state given by the constructor
  // has to be set again.
  s->state = TIMESOURCE_ACTIVE;
  if (!AppendChild(s)) return nullptr;
  CSelfDestructingTimeSource* made = s;
  s = nullptr;
  return made;
}

// ---- CStatefulTimeSource ---------------------------------------------------------------------------

void CStatefulTimeSource::Start() { SetStateTree(TIMESOURCE_ACTIVE); }

// Overwrites the state unconditionally, where PauseTree and ResumeTree change a source only when
// it is in the expected state.
void CStatefulTimeSource::SetStateTree(int32_t newState) {
  state = newState;
  ForEachDescendantSource(this, [](CConfigurableTimeSource* c, int32_t s) { c->state = s; }, newState);
}

// Initial and stopped sources keep their state, so a later ResumeTree does not set them running.
void CStatefulTimeSource::PauseTree() {
  if (state == TIMESOURCE_ACTIVE) state = TIMESOURCE_PAUSED;
  ForEachDescendantSource(
      this, [](CConfigurableTimeSource* c, int32_t) { if (c->state == TIMESOURCE_ACTIVE) c->state = TIMESOURCE_PAUSED; },
      0);
}

// The state does not record who paused a source, so a descendant that was paused on its own is
// resumed here too.
void CStatefulTimeSource::ResumeTree() {
  if (state == TIMESOURCE_PAUSED) state = TIMESOURCE_ACTIVE;
  ForEachDescendantSource(
      this, [](CConfigurableTimeSource* c, int32_t) { if (c->state == TIMESOURCE_PAUSED) c->state = TIMESOURCE_ACTIVE; },
      0);
}

// ---- CConfigurableTimeSource -----------------------------------------------------------------------

CConfigurableTimeSource::CConfigurableTimeSource(CTimeSource* parentSource, int32_t type, int32_t initialState)
    : CStatefulTimeSource(type, g_nextSourceId++, initialState), parent(parentSource) {
  callback.ConstructUnset();
}

// Must not run while the source's own callback is running: the call would lose its arguments, and
// the guard in Fire would write to a deleted source.
CConfigurableTimeSource::~CConfigurableTimeSource() {
  ReleaseRetired();
  if (callbackHolder) callbackHolder->Release();
  MemoryManager_Free(argPointers);
  // The children go in the base destructor.
}

void CConfigurableTimeSource::DestroyChild(CTimeSource* child) { CTimeSource::DestroyChild(child); }

void CConfigurableTimeSource::Advance(int64_t delta) {
  // Overwritten, where a root adds up: here it is the length of the latest frame, which Due reads.
  // With a delta of 16000, an active source in seconds gains 16000 and one in frames gains 1.
  pendingDelta = delta;
  if (state == TIMESOURCE_ACTIVE) elapsed += units == TIMESOURCE_SECONDS ? delta : 1;
  for (int32_t i = 0; i < ChildCount(); ++i) Child(i)->CConfigurableTimeSource::Advance(delta);
}

CConfigurableTimeSource* CConfigurableTimeSource::FindRunning() {
  if (inCallback) return this;
  return CTimeSource::FindRunning();
}

void CConfigurableTimeSource::MarkDestroyed(bool recursive) {
  destroyed = true;
  CTimeSource::MarkDestroyed(recursive);
}

// After StopTree the source goes on with the repetitions it had left. An endless one stays at -1
// and does not reload. repsCompleted is not cleared, so it keeps counting across restarts.
void CConfigurableTimeSource::Start() {
  if (repsRemaining == 0) {
    repsRemaining = reps;
    elapsed = 0;
  }
  SetStateTree(TIMESOURCE_ACTIVE);
}

bool CConfigurableTimeSource::Due() const {
  if (state != TIMESOURCE_ACTIVE) return false;
  if (elapsed >= period) return true;
  if (expiryType != TIMESOURCE_EXPIRE_NEAREST || units != TIMESOURCE_SECONDS) return false;
  // The expiry moment lies nearer this frame than the next one.
  const int64_t remaining = period - elapsed;
  // The latest frame's length stands in for the next one's. In a frame of 16000 with 5000 left,
  // 5000 < 11000 holds and the source fires now; with 10000 left, 10000 < 6000 fails and it waits.
  return remaining <= pendingDelta && remaining < pendingDelta - remaining;
}

void CConfigurableTimeSource::Expire() { Fire(false); }

void CConfigurableTimeSource::Fire(bool selfDestructs) {
  // Everything up to the call must stay ahead of it: a callback that starts, resets or
  // reconfigures this source has the last word, as its counters and state are not written again
  // afterwards.
  ++repsCompleted;
  if (repsRemaining > 0) --repsRemaining;
  if (repsRemaining == 0) {
    // Makes the time remaining read as 0 once the repetitions are used up.
    elapsed = period;
    if (selfDestructs) destroyed = true;
    else state = TIMESOURCE_STOPPED;
  } else if (elapsed < period) {
    // With a period of 100000 and 95000 elapsed this leaves -5000, so the next nominal moment is
    // 105000 away.
    elapsed -= period;  // early: the next period counts from the nominal moment
  } else {
    // With a period of 100000 and 250000 elapsed this leaves 50000: one call is made although two
    // periods have passed.
    elapsed %= period;  // whole extra periods are dropped
  }
  // The call works on its own copies: a reconfiguration during it retires what it replaces.
  RValue method;  // a number, or an object the holder keeps alive: the bits are the value
  method.v64 = callback.v64;
  method.flags = 0;
  method.kind = callback.kind;
  RValue** argv = argPointers;
  const int32_t argc = argCount;
  RValue result;
  result.ConstructUndefined();
  inCallback = true;
  // Runs on a normal return and also when the callback's error unwinds, hence the free that does
  // not throw. If inCallback stayed true, FindRunning would go on reporting this source.
  struct After {
    CConfigurableTimeSource* s;
    RValue& result;
    ~After() {
      s->inCallback = false;
      RValue::FreeIfOwningNoThrow(result);
      s->ReleaseRetired();
    }
  } after{this, result};
  CInstance* global = SourceCallSelf();
  Code_CallMethod(global, global, &result, argc, &method, argv);
}

bool CConfigurableTimeSource::Configure(double periodValue, int32_t unitsValue, const RValue* callbackValue,
                                        const RValue* args, int64_t repsValue, int32_t expiryValue) {
  if (unitsValue != TIMESOURCE_SECONDS && unitsValue != TIMESOURCE_FRAMES) {
    Error_Report("Illegal time source unit type: %d", unitsValue);
    return false;
  }
  // A period that is not a number counts as below the minimum.
  const double minimum = unitsValue == TIMESOURCE_SECONDS ? 0.000001 : 1.0;
  double p = periodValue;
  // NaN compares false with everything, so the second test alone would let it through.
  if (std::isnan(p) || p < minimum) {
    OutputConsole().Output(unitsValue == TIMESOURCE_SECONDS
                               ? "Warning: Second-based time source period was too low and will be clipped (min: 1e-6).\n"
                               : "Warning: Frame-based time source period was too low and will be clipped (min: 1).\n");
    p = minimum;
  } else if (unitsValue == TIMESOURCE_FRAMES && std::isfinite(p) && std::trunc(p) != p) {
    OutputConsole().Output("Warning: Non-integral period for a frame-based time source will be converted to an integer.\n");
  }
  if (!callbackValue || !Code_IsCallable(callbackValue)) {
    Error_Report("Time source callback must be a method or function");
    return false;
  }
  // An array without a record or of length 0 is accepted and later counts as no arguments.
  if (args && (args->Kind() != VALUE_ARRAY || (args->pArray && args->pArray->length > 0 && !args->pArray->items))) {
    Error_Report("Time source callback arguments must be an array");
    return false;
  }
  if (repsValue == 0 || repsValue < -1) {
    Error_Report("Illegal time source repetition value: %d", int32_t(repsValue));
    return false;
  }
  if (expiryValue != TIMESOURCE_EXPIRE_NEAREST && expiryValue != TIMESOURCE_EXPIRE_AFTER) {
    Error_Report("Illegal time source expiry type: %d", expiryValue);
    return false;
  }

  // What the callback needs is made before the source changes: without memory for it the
  // source is left as it was.
  const bool isObject = callbackValue->Kind() == VALUE_OBJECT;
  const bool hasArgs = args && args->pArray && args->pArray->length > 0;
  TSCallback_GCProxy* holder = nullptr;
  RValue** pointers = nullptr;
  int32_t count = 0;
  if (isObject || hasArgs) {
    holder = new TSCallback_GCProxy();
    if (!holder) {
      Error_Report("no memory for the time source's callback");
      return false;
    }
    // Rooted while it is filled, because copying the array allocates and the source does not point
    // to the holder yet.
    GC_PushRoot(holder);
    if (isObject) {
      RValue::Assign(holder->callback, *callbackValue);
      GC_WriteBarrier(holder, callbackValue->pObj);
    }
    if (hasArgs) {
      ArrayRecord* copy = Array_CopyRange(args->pArray, nullptr, 0, INT_MAX);
      if (copy) {
        ++copy->refCount;
        RValue_InitArray(holder->args, copy);
        GC_WriteBarrier(holder, copy->owner);
        count = copy->length;
        pointers = static_cast<RValue**>(MM_ALLOC(uint64_t(count) * sizeof(RValue*), false));
        // The pointers aim into the copy's own storage, so they are good only while the holder
        // keeps that copy; the two are replaced and released together.
        for (int32_t i = 0; pointers && i < count; ++i) pointers[i] = &copy->items[i];
      }
      if (!pointers) {
        // Cleaned up before the report, since Error_Report may throw and nothing after it would
        // run.
        GC_PopRoots(1);
        holder->Release();
        Error_Report("no memory for the time source's callback arguments");
        return false;
      }
    }
    GC_PopRoots(1);
  }

  const double scaled = unitsValue == TIMESOURCE_SECONDS ? p * 1000000.0 : p;
  // 0.5 seconds becomes 500000, and 2.7 frames becomes 2. The limit is tested before the cast
  // because converting a double outside the range of int64_t, infinity included, is undefined.
  period = scaled >= kMaxSourcePeriod ? int64_t(kMaxSourcePeriod) : int64_t(scaled);
  // Fire takes elapsed modulo period, so the period must not be 0.
  if (period < 1) period = 1;
  units = unitsValue;
  reps = repsValue;
  expiryType = expiryValue;

  // Has to come before the assignments below, since it clears the fields they fill.
  DropCallbackAndArgs();
  callbackHolder = holder;
  argPointers = pointers;
  argCount = count;
  // The callback itself: an object is held by the holder, anything else is a plain number.
  callback.v64 = callbackValue->v64;
  callback.flags = 0;
  callback.kind = callbackValue->Kind();

  // This also holds for a source reconfigured from its own callback: it ends up initial and must
  // be started again.
  SetStateTree(TIMESOURCE_INITIAL);
  elapsed = 0;
  repsRemaining = reps;
  repsCompleted = 0;
  return true;
}

// Only the first replacement during a call is parked. If A is running and is replaced by B and
// then by C, A waits for the return, while B, which the running call does not read, goes at once.
void CConfigurableTimeSource::DropCallbackAndArgs() {
  if (inCallback && !m_retired) {
    // The running call still reads these: they go when it returns.
    m_retired = true;
    m_retiredHolder = callbackHolder;
    m_retiredArgs = argPointers;
  } else {
    if (callbackHolder) callbackHolder->Release();
    MemoryManager_Free(argPointers);
  }
  callbackHolder = nullptr;
  argPointers = nullptr;
  argCount = 0;
  callback.ConstructUnset();
}

void CConfigurableTimeSource::ReleaseRetired() {
  // A separate flag is needed because both parked pointers are null for a plain function index
  // without arguments.
  if (!m_retired) return;
  if (m_retiredHolder) m_retiredHolder->Release();
  MemoryManager_Free(m_retiredArgs);
  m_retiredHolder = nullptr;
  m_retiredArgs = nullptr;
  m_retired = false;
}

void CConfigurableTimeSource::StopTree() {
  auto stop = [](CConfigurableTimeSource* c, int32_t) {
    // Sources that have not begun or have used up their repetitions are left alone. The others
    // keep their remaining count, and a later Start gives them a full period.
    if (c->state != TIMESOURCE_INITIAL && c->repsRemaining != 0) {
      c->state = TIMESOURCE_STOPPED;
      c->elapsed = 0;
    }
  };
  stop(this, 0);
  ForEachDescendantSource(this, stop, 0);
}

void CConfigurableTimeSource::Reset() {
  SetStateTree(TIMESOURCE_INITIAL);
  repsRemaining = reps;
  elapsed = 0;
  repsCompleted = 0;
}

CConfigurableTimeSource* CConfigurableTimeSource::FindById(int32_t sourceId) {
  if (id == sourceId) return this;
  for (int32_t i = 0; i < ChildCount(); ++i)
    if (CConfigurableTimeSource* found = Child(i)->FindById(sourceId)) return found;
  return nullptr;
}

double CConfigurableTimeSource::PeriodInUnits() const {
  return units == TIMESOURCE_SECONDS ? double(period) / 1000000.0 : double(period);
}

double CConfigurableTimeSource::TimeRemainingInUnits() const {
  // Clamped because elapsed can pass the period before the update fires the source. After an early
  // firing the answer can exceed the period: a period of 100000 with -5000 elapsed gives 0.105
  // seconds.
  const int64_t left = period - elapsed > 0 ? period - elapsed : 0;
  return units == TIMESOURCE_SECONDS ? double(left) / 1000000.0 : double(left);
}

CSelfDestructingTimeSource::CSelfDestructingTimeSource(CTimeSource* parentSource)
    : CConfigurableTimeSource(parentSource, TIMESOURCE_SELF_DESTRUCTING, TIMESOURCE_ACTIVE) {}

// ---- the roots -------------------------------------------------------------------------------------

CTimeSource* TimeSource_Root(int32_t rootId) {
  switch (rootId) {
    case TIMESOURCE_GLOBAL: return &TheSourceRoots().global;
    case TIMESOURCE_GAME: return &TheSourceRoots().game;
    case TIMESOURCE_CALL_LATER: return &TheSourceRoots().callLater;
    default: return nullptr;
  }
}

CStatefulTimeSource& TimeSource_GameRoot() { return TheSourceRoots().game; }

int32_t TimeSource_NextId() { return g_nextSourceId; }

// Sources are deleted outright, without asking FindRunning, so this must not be called from inside
// a callback.
void TimeSource_ResetTree() {
  SourceRoots& r = TheSourceRoots();
  for (CTimeSource* root : {static_cast<CTimeSource*>(&r.global), static_cast<CTimeSource*>(&r.game),
                            static_cast<CTimeSource*>(&r.callLater)}) {
    root->DestroyChild(root);
    root->pendingDelta = 0;
  }
  r.game.state = TIMESOURCE_ACTIVE;
  // Ids are handed out again from 3, so an id kept across a reset may name a different source.
  g_nextSourceId = TIMESOURCE_CALL_LATER + 1;
}
