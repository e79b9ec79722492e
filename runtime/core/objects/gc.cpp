// The incremental generational collector: budgeted marking on the main thread, then the pass end
// under the same budget (sweep over the collected generations' slot range, promotion and
// compaction), and the "GC Thread" that frees what the sweep hands it. One file past a thousand
// lines: the marking, the pass end, the hand-over and the heap check share the pass's private
// state (the bitmap, the mark queue, the pass end's cursor, the thread's queue).
//
// The native stack is never scanned (see gc.h): GC_Step runs from the frame loop between frames,
// GC_Step(4) at game end and GC_Collect at shutdown, when no engine code keeps objects in locals.
#include "runtime/core/objects/gc.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <mutex>
#include <thread>
#include <vector>

#include "runtime/core/array.h"
#include "runtime/core/console.h"
#include "runtime/core/core_hooks.h"
#include "runtime/core/error_report.h"
#include "runtime/core/game_resets.h"
#include "runtime/core/memory/grow.h"
#include "runtime/core/mutex.h"
#include "runtime/core/objects/object_classes.h"
#include "runtime/core/timing.h"
#include "runtime/core/variable_ids.h"

void ObjectTable_Init();

// ---- state -------------------------------------------------------------------------------------
bool g_GCEnabled = true;
bool g_GCGenerational = true;
bool g_GCAutomatic = true;
bool g_GCCollectRequested = false;
bool g_GCMultithreadActive = true;
bool g_GCMultithreadRequested = true;
uint32_t g_GCEpoch = 1;
bool g_GCPassInProgress = false;
bool g_GCMarking = false;
GCPointerSet* g_GCMergingRememberedSets[2] = {nullptr, nullptr};
int32_t g_GCPassGeneration = 0;
int32_t g_GCMarkingLimit = 5;
bool g_GCForcedMark = true;
int32_t g_GCNextGeneration = 0;
int32_t g_GCGenerationCollected = 0;
int32_t g_GCFrame = 0;
bool g_GCPassFinishedThisStep = false;
int32_t g_GCObjectsTouchedInPass = 0;
bool g_GCDisposeOnFree = true;
int32_t g_GCDisposeId = -1;
bool g_GameRunning = false;
int64_t g_GCStepBudget = 100;
namespace {
// gc_target_frame_time is the game's: the next game's collector marks for the default budget.
const GameReset kDefaultStepBudget("collector's step budget", [] { g_GCStepBudget = 100; });
}  // namespace
int32_t g_GCAllocGeneration = 0;
int32_t g_GCCollectionTime = 0;
bool g_Headless = false;
bool g_GCRememberedIncomplete = false;
namespace {
// gc_enable is the game's: the next game's collector runs its passes unless it runs headless
// (where the start-up's GC_SetHeadless turns them off again).
const GameReset kAutomaticPasses("collector's automatic passes", [] { g_GCAutomatic = !g_Headless; });
}  // namespace

namespace {
struct MarkEntry {
  TdObjectBase* obj;
  uint8_t valueEntry;
  uint8_t forced;  // 1 forced, 2 forced and one of the pass's remembered roots
};

// The pass's mark queue: entries are appended and taken in order, never popped, so it holds every
// object the pass queued. It lives in blocks of 65,536 entries that are kept from pass to pass, so
// that a queue of a million entries grows without copying (a doubling array would copy 16 MB in
// one step).
constexpr int32_t kMarkBlockBits = 16;
constexpr int32_t kMarkBlockEntries = 1 << kMarkBlockBits;
MarkEntry** g_markBlocks = nullptr;
int32_t g_markBlockCount = 0;
int32_t g_markCount = 0;
int32_t g_nextMarkEntry = 0;
MarkEntry& MarkAt(int32_t i) { return g_markBlocks[i >> kMarkBlockBits][i & (kMarkBlockEntries - 1)]; }
// Set when an entry could not be queued for want of memory for a block: the pass's marking is
// then incomplete, and the pass is given up once marking ends (before anything is swept), so that
// no object it did not reach is freed. The next pass starts again with the blocks there are.
bool g_markLost = false;
// False, with the queue as it was, without memory for a new block.
bool AppendMark(const MarkEntry& e) {
  if ((g_markCount >> kMarkBlockBits) >= g_markBlockCount) {
    auto* block = static_cast<MarkEntry*>(MM_ALLOC(sizeof(MarkEntry) * size_t(kMarkBlockEntries), false));
    if (!block || !MM_ResizeArray(g_markBlocks, uint64_t(g_markBlockCount) + 1)) {
      MM_FREE(block);
      g_markLost = true;
      return false;
    }
    g_markBlocks[g_markBlockCount++] = block;
  }
  MarkAt(g_markCount++) = e;
  return true;
}

uint32_t* g_bitmap = nullptr;
int32_t g_bitmapWords = 0;
float g_minEntries = 0.0f;
int32_t g_prevObjectCount = -1;
int64_t g_stepT0 = 0;
int64_t g_stepDeadline = 0;
int32_t g_passMaxAge = 0;
uint32_t g_lastFinishedEpoch = 0;  // epoch of the last finished pass (heap checks)

uint32_t g_worldEpoch = 1;
TdObjectBase** g_rootStack = nullptr;
uint32_t g_rootDepth = 0;
uint32_t g_rootCapacity = 0;

TdObjectBase* g_globalObject = nullptr;

// Hand-over to the collector's thread. The queue, the deferral list and the pending free lists
// belong to the collector's thread from the release store of g_freesRequested until it answers
// with the release store of g_freesDone; the main thread touches them only after an acquire load
// shows done >= requested.
TdObjectBase** g_threadQueue = nullptr;
int32_t g_threadQueueCount = 0;
bool g_threadQueueFilling = false;  // a sweep spread over steps is still queueing its dead
int32_t g_threadQueueCapacity = 0;
int32_t g_handedOver = 0;
std::atomic<uint32_t> g_freesRequested{0};
std::atomic<uint32_t> g_freesDone{0};
GCDeferralList g_deferral = {};
TdObjectBase* g_pendingHeads[OBJECT_KIND_COUNT];
TdObjectBase* g_pendingTails[OBJECT_KIND_COUNT];
std::atomic<int32_t> g_collectionTimeShared{0};

ThreadRecord g_threadRecord = {};
std::atomic<bool> g_threadStop{false};
std::atomic<bool> g_threadRunning{false};
bool g_threadStarted = false;
// The frame rate the collector's thread paces itself by (the game clock writes it down).
std::atomic<double> g_threadFps{60.0};

bool Multithreaded() { return g_GCMultithreadActive && g_threadRunning.load(std::memory_order_acquire); }

bool ThreadBusy() {
  return g_freesDone.load(std::memory_order_acquire) < g_freesRequested.load(std::memory_order_acquire);
}

// The collector's thread sleeps on this between batches, and the main thread wakes it when it
// hands a batch over or asks it to stop: a thread that woke on a timer to look would take the
// core from the frame's own threads thousands of times a second.
std::mutex g_wakeMutex;
std::condition_variable g_wake;

void WakeThread() {
  { std::lock_guard<std::mutex> hold(g_wakeMutex); }  // a sleeper between its look and its wait gets the signal
  g_wake.notify_one();
}

// Sleeps up to `us` microseconds, ending early when a batch is handed over or the stop is asked.
void SleepUntilWork(int64_t us) {
  std::unique_lock<std::mutex> hold(g_wakeMutex);
  g_wake.wait_for(hold, std::chrono::microseconds(us),
                  [] { return g_threadStop.load(std::memory_order_acquire) || ThreadBusy(); });
}

// A sweep frees every object its pass found dead or none of them: one left in the table could
// hold another that was freed. So the lists of the dead never refuse an object. When an array
// has no memory to grow, the object goes on a chain linked through its own nextFree instead (a
// dead object is on no free list until it is freed; the link is cleared before it is), which is
// walked after the array: slower (no fetching ahead), and it needs no memory.
void ChainDead(TdObjectBase*& head, TdObjectBase* obj) {
  obj->nextFree = head;
  head = obj;
}
TdObjectBase* UnchainDead(TdObjectBase*& head) {
  TdObjectBase* obj = head;
  head = obj->nextFree;
  obj->nextFree = nullptr;
  return obj;
}

// Dead objects of a main-thread sweep, freed after the walk.
TdObjectBase** g_sweepDead = nullptr;
int32_t g_sweepDeadCount = 0;
int32_t g_sweepDeadCapacity = 0;
TdObjectBase* g_sweepDeadChain = nullptr;
void SweepDeadAdd(TdObjectBase* obj) {
  if (g_sweepDeadCount >= g_sweepDeadCapacity &&
      !MM_GrowArray(g_sweepDead, g_sweepDeadCapacity, g_sweepDeadCapacity ? g_sweepDeadCapacity * 2 : 64))
    return ChainDead(g_sweepDeadChain, obj);
  g_sweepDead[g_sweepDeadCount++] = obj;
}

// The dead the queue had no memory for; handed over with the queue (g_handedOverChain).
TdObjectBase* g_threadQueueChain = nullptr;
TdObjectBase* g_handedOverChain = nullptr;
void QueueForThread(TdObjectBase* obj) {
  if (g_threadQueueCount >= g_threadQueueCapacity &&
      !MM_GrowArray(g_threadQueue, g_threadQueueCapacity, g_threadQueueCapacity ? g_threadQueueCapacity * 2 : 1))
    return ChainDead(g_threadQueueChain, obj);
  g_threadQueue[g_threadQueueCount++] = obj;
}
}  // namespace

static void FinishPendingPassEnd();
static void EndPass();

uint32_t* GC_CurrentBitmap(int32_t* bits) {
  *bits = g_bitmapWords * 32;
  return g_bitmap;
}

// ---- write-barrier hooks of the value copy rule ----------------------------------------------------
void GC_BarrierObject(TdObjectBase* target) { GC_WriteBarrier(GC_TopRoot(), target); }
void GC_BarrierArray(ArrayRecord* target) {
  if (target && target->owner) GC_WriteBarrier(GC_TopRoot(), target->owner);
}

// ---- root stack ----------------------------------------------------------------------------------
// Pushes the stack had no memory for, on top of what it holds: counted, so that every pop still
// pairs with its push, but not stored. While there are any the holder of a write is not known, so
// the write barrier cannot file what is written by the generations: no pass marks meanwhile (one
// that is marking is given up), and the remembered sets count as incomplete from then on (every
// later pass collects every generation, which needs none).
namespace {
uint32_t g_rootsLost = 0;
}  // namespace

void GC_PushRoot(TdObjectBase* obj) {
  if (!g_GCEnabled) return;
  if (g_rootsLost == 0 && g_rootDepth >= g_rootCapacity) {
    MemoryMeterGrant grant;  // the collector's own table
    if (!MM_GrowArray(g_rootStack, g_rootCapacity, g_rootCapacity ? g_rootCapacity * 2 : 1)) {
      g_GCRememberedIncomplete = true;
      if (g_GCPassInProgress && g_GCMarking) EndPass();
    }
  }
  if (g_rootsLost > 0 || g_rootDepth >= g_rootCapacity) {
    ++g_rootsLost;
    return;
  }
  g_rootStack[g_rootDepth++] = obj;
}

uint32_t GC_PopRoots(uint32_t count) {
  const uint32_t lost = count < g_rootsLost ? count : g_rootsLost;
  g_rootsLost -= lost;
  count -= lost;
  g_rootDepth = count >= g_rootDepth ? 0 : g_rootDepth - count;
  return GC_RootDepth();
}

// No holder is known above pushes that were not stored: writes then take no barrier of their own
// (the fallback above covers them).
TdObjectBase* GC_TopRoot() { return g_rootDepth && !g_rootsLost ? g_rootStack[g_rootDepth - 1] : nullptr; }
uint32_t GC_RootDepth() { return g_rootDepth + g_rootsLost; }

// ---- marking -------------------------------------------------------------------------------------
void GC_PushMark(TdObjectBase* obj, bool forced) {
  if (!obj) return;
  if (obj->flags & OBJECT_FLAG_MARK_QUEUED) return;
  if (obj->markEpoch == g_GCEpoch) return;
  if (!forced && obj->generation > g_GCMarkingLimit) return;
  if (AppendMark(MarkEntry{obj, 0, uint8_t(forced ? 1 : 0)})) obj->flags |= OBJECT_FLAG_MARK_QUEUED;
}

void GC_MarkValue(const RValue* v, TdObjectBase* holder) {
  switch (v->kind) {
    case VALUE_ARRAY:
      if (v->pArray && v->pArray->owner) GC_PushMark(v->pArray->owner, false);
      break;
    case VALUE_OBJECT:
    case VALUE_ACCESSOR:
      if (v->pObj) GC_PushMark(v->pObj, false);
      break;
    default:
      break;
  }
}

void GC_MarkRootValue(const RValue* v) { GC_MarkValue(v, nullptr); }

// ---- global roots --------------------------------------------------------------------------------
void GC_SetGlobalObject(TdObjectBase* global) {
  // The global object is a root by its place in its generation's remembered set: one that is
  // replaced, or let go when its game ends, leaves it, and goes with the next pass over its
  // generation with all that only it held, where the ended game's globals stayed for good.
  if (g_globalObject && g_globalObject != global) g_GCGenerations[g_globalObject->generation].Remove(g_globalObject);
  g_globalObject = global;
  if (global) g_GCGenerations[global->generation].AddRemembered(global);
}
TdObjectBase* GC_GlobalObject() { return g_globalObject; }
int32_t GC_GetAllocGeneration() { return g_GCAllocGeneration; }

// ---- freeing on the collector's thread -------------------------------------------------------------
void GC_FreeObjectOnGCThread(TdObjectBase* obj, bool recycle, GCDeferralList* list) {
  const int32_t kind = obj->objectKind;
  const bool recycled =
      kind == OBJECT_KIND_STRUCT || kind == OBJECT_KIND_ACCESSOR || kind == OBJECT_KIND_PROPERTY;
  obj->FreeOnGCThread(recycle, list);
  if (!recycled) return;  // deleted (or deferred) by FreeOnGCThread
  obj->className = nullptr;
  obj->flags = OBJECT_FLAG_EXTENSIBLE;
  obj->prevFree = nullptr;
  obj->nextFree = g_pendingHeads[kind];
  if (!g_pendingTails[kind]) g_pendingTails[kind] = obj;
  if (obj->nextFree) obj->nextFree->prevFree = obj;
  g_pendingHeads[kind] = obj;
}

static void ThreadRunBatch() {
  // Array holders deferred by the previous batch: their elements were settled on the main thread.
  for (int32_t i = g_deferral.objectCount - 1; i >= 0; --i) {
    TdObjectBase* o = g_deferral.objects[i];
    if (!o) {
      DebugConsole().Output("NULL array found in free list\n");
      continue;
    }
    if (!static_cast<GCArrayThing*>(o)->record) DebugConsole().Output("Array in free list is malformed\n");
    delete o;
  }
  g_deferral.objectCount = 0;
  for (int32_t i = 0; i < g_handedOver; ++i) GC_FreeObjectOnGCThread(g_threadQueue[i], false, &g_deferral);
  while (g_handedOverChain) GC_FreeObjectOnGCThread(UnchainDead(g_handedOverChain), false, &g_deferral);
}

static int GC_ThreadProc(ThreadRecord* rec) {
  g_threadRunning.store(true, std::memory_order_release);
  int64_t prevStart = 0;
  int64_t sleepUs = 0;
  bool first = true;
  while (!g_threadStop.load(std::memory_order_acquire)) {
    int64_t t = Timing_Time();
    int64_t deadline = t;
    const bool pending = ThreadBusy();
    if (!first) {
      int64_t elapsed = t - prevStart;
      double fps = g_threadFps.load(std::memory_order_relaxed);
      int64_t ifps = int64_t(fps);
      int64_t period = 1000000 / (ifps < 2 ? 1 : ifps);
      if (!pending) elapsed = period;
      deadline = t + std::min<int64_t>({elapsed, period, 40000});
    }
    prevStart = t;
    if (pending) {
      // The collector's thread never raises runtime errors: freeing reports nothing, and anything
      // thrown is contained here so that the batch is still answered.
      try {
        ThreadRunBatch();
      } catch (...) {
      }
      g_freesDone.fetch_add(1, std::memory_order_release);
    }
    if (!first) {
      int64_t now = Timing_Time();
      g_collectionTimeShared.store(int32_t(now - t), std::memory_order_relaxed);
      int64_t remaining = deadline - now;
      if (sleepUs > 0 && double(sleepUs) > double(remaining) * 0.7)
        sleepUs = int64_t(double(remaining) * 0.7);
      else
        sleepUs = sleepUs + int64_t(double(remaining - sleepUs) * 0.02);
      if (sleepUs < 0) sleepUs = 0;
      SleepUntilWork(sleepUs > 0 ? sleepUs : 200);
    }
    first = false;
  }
  g_threadRunning.store(false, std::memory_order_release);
  return 0;
}

void GC_SetFrameRate(double fps) { g_threadFps.store(fps, std::memory_order_relaxed); }

void GC_StartThread() {
  if (g_threadStarted) return;
  g_threadStarted = true;
  g_threadStop.store(false);
  g_threadRecord = ThreadRecord{};
  if (!Thread_Start(&g_threadRecord, GC_ThreadProc, nullptr, "GC Thread", 1)) {
    // Without the thread every sweep frees on the main thread (Multithreaded() is false).
    g_threadStarted = false;
    DebugConsole().Output("GC Thread could not be started\n");
    return;
  }
  // Wait for the thread to come up so that the first sweep already hands work over.
  while (!g_threadRunning.load(std::memory_order_acquire)) std::this_thread::yield();
  static bool registered = false;
  if (!registered) {
    registered = true;
    atexit(GC_StopThread);
  }
}

void GC_StopThread() {
  if (!g_threadStarted) return;
  FinishPendingPassEnd();  // a sweep handing its dead to the thread ends with the thread there
  GC_WaitForThread();
  g_threadStop.store(true, std::memory_order_release);
  WakeThread();
  Thread_Join(&g_threadRecord);
  g_threadStarted = false;
  g_threadRunning.store(false);
  GC_ProcessDecrefList();
  // Array holders deferred by the last batch are deleted here, the thread being gone.
  for (int32_t i = g_deferral.objectCount - 1; i >= 0; --i) delete g_deferral.objects[i];
  g_deferral.objectCount = 0;
}

bool GC_ThreadRunning() { return g_threadRunning.load(std::memory_order_acquire); }

void GC_WaitForThread() {
  while (ThreadBusy()) std::this_thread::yield();
  g_GCCollectionTime = g_collectionTimeShared.load(std::memory_order_relaxed);
}

void GC_ProcessDecrefList() {
  if (ThreadBusy()) return;  // the lists still belong to the collector's thread
  for (int32_t k = 0; k < OBJECT_KIND_COUNT; ++k) {
    if (!g_pendingHeads[k]) continue;
    g_pendingTails[k]->nextFree = g_FreeLists[k];
    if (g_FreeLists[k]) g_FreeLists[k]->prevFree = g_pendingTails[k];
    g_FreeLists[k] = g_pendingHeads[k];
    g_pendingHeads[k] = g_pendingTails[k] = nullptr;
  }
  for (int32_t i = g_deferral.valueCount - 1; i >= 0; --i) {
    RValue* v = g_deferral.values[i];
    switch (v->Kind()) {
      case VALUE_ARRAY:
        if (g_ArrayCopyOnWrite && v->pArray) --v->pArray->refCount;
        break;
      case VALUE_STRING:
        RValue::Free(*v);
        break;
      default:
        DebugConsole().Output("Invalid rval found in decref list\n");
        break;
    }
    v->v64 = 0;
    v->flags = 0;
    v->kind = VALUE_UNSET;
    // A member's pool slot, or one the thread took from the slabs for a value it moved out of
    // an object: never released, so it is counted free here.
    if (g_deferral.valueFlags[i] == 1) RValueSlot_Release(v, nullptr);
  }
  RValueSlot_RecycleChain(g_deferral.slotChainHead, g_deferral.slotChainTail);
  g_deferral.valueCount = 0;
  g_deferral.slotChainHead = g_deferral.slotChainTail = nullptr;
  if (!g_threadQueueFilling) g_threadQueueCount = 0;
}

static void WaitAndSettle() {
  GC_WaitForThread();
  GC_ProcessDecrefList();
}

// ---- passes --------------------------------------------------------------------------------------
static void PushRootForced(TdObjectBase* obj) {
  if (!obj) return;
  if (!(obj->flags & OBJECT_FLAG_MARK_QUEUED) && obj->markEpoch != g_GCEpoch) GC_PushMark(obj, true);
}

// ---- the pass -------------------------------------------------------------------------------------
namespace {
// What the steps of one pass share.
struct PassStep {
  int32_t generation;     // the pass collects generations 0..generation
  GCGeneration* record;   // that generation's record (statistics, root list)
  int64_t start;          // when the step that ended marking began
  int32_t liveAtStart;    // live objects when that step began: the sweep stops once it saw them all
};

// The pass end, after marking: the "dispose" scan, the sweep, the frees a main-thread sweep defers
// to after its walk, and (for a pass over generation 2 or more) the promotion and compaction. Each
// runs under the step budget like marking and carries on in the next step, so no step pays for the
// whole window at once. Meanwhile the objects the pass condemned (unmarked, of a collected
// generation, in the window) are unreachable: nothing can reach them but a weak reference, which
// reads them as gone (GC_IsCondemned), and no new object takes a slot in the window.
enum PassStage : int32_t { kMarking, kDisposeScan, kSweeping, kFreeingDead, kPromoting, kCompacting };
struct PassEnd {
  PassStage stage = kMarking;
  PassStep step{};
  bool mt = false;          // the sweep hands its dead to the collector's thread
  bool deferFrees = false;  // the main-thread sweep frees after its walk ("dispose" reads first)
  uint32_t carriersSeen = 0;  // Object_MayDisposeEntered() when deferFrees was last decided
  int32_t cursor = 0;       // the next slot (scan, compaction), mark word (sweep) or dead entry
  int32_t seen = 0;         // window objects the sweep has met
  int32_t disposed = 0;     // "dispose" calls the scan made
  int32_t compactEnd = 0;   // the compaction's range ends before this slot
  int32_t compactScan = 0;  // the last slot the compaction filled
  bool promoting = false;   // the promotion's sets and range are set up
};
PassEnd g_end;

// Reads the clock once per 64 units of work; true once the deadline has passed. A complete pass
// (no deadline) never reads it.
struct Budget {
  int64_t deadline;
  int32_t left = 64;
  bool Spent(int32_t work) {
    if ((left -= work) > 0) return false;
    left = 64;
    return deadline != INT64_MAX && Timing_Time() > deadline;
  }
  // Whether the step's time is over now (before a piece of work that goes in one go).
  bool Over() const { return deadline != INT64_MAX && Timing_Time() > deadline; }
};
}  // namespace

static void EndPass() {
  g_GCPassInProgress = false;
  g_GCMarking = false;
  g_markLost = false;
  g_GCPromoteStart = g_GCPromoteEnd = g_GCPromoteBelow = 0;
  g_GCSweepWindowStart = g_GCSweepWindowEnd = 0;
  g_GCMarkingLimit = 5;
  g_end = PassEnd{};
}

// Marking. Sizes the bitmap (one bit per table entry), starts a pass when none is in progress
// (its remembered set gives the first roots), queues the running room's engine roots, then traces
// the mark stack under the step's budget, or to the end when `complete`. True when marking is
// done and the collector's thread has handed back its previous batch, so the sweep may run; false
// when the step ends here (no pass for that generation, the budget ran out, or the thread is still
// freeing and the step is not complete).
static bool MarkPhase(int32_t g, bool complete, PassStep* step) {
  // While pushes of the root stack were not stored, writes take no barrier: no marking.
  if (g_rootsLost > 0) {
    if (g_GCPassInProgress) EndPass();
    return false;
  }
  ObjectTable& table = g_ObjectTable;
  if (!table.capacity) ObjectTable_Init();
  int32_t words = (table.capacity + 31) / 32;
  if (words > g_bitmapWords) {
    // A bitmap that cannot cover the table cannot be swept by: the pass waits (one in progress is
    // given up, nothing having been freed by it).
    if (!MM_ResizeArray(g_bitmap, uint64_t(words))) {
      if (g_GCPassInProgress) EndPass();
      return false;
    }
    if (g_GCPassInProgress) memset(g_bitmap + g_bitmapWords, 0, sizeof(uint32_t) * size_t(words - g_bitmapWords));
    g_bitmapWords = words;
  } else if (words < g_bitmapWords) {
    // A smaller table (a new world) keeps the larger block when it cannot have a smaller one.
    if (MM_ResizeArray(g_bitmap, uint64_t(words))) g_bitmapWords = words;
  }
  if (!g_GCPassInProgress) memset(g_bitmap, 0, sizeof(uint32_t) * size_t(words));
  const int32_t bitCount = words * 32;

  GCGeneration* r;
  if (!g_GCPassInProgress) {
    if (g > 4) return false;
    ++g_GCEpoch;
    g_GCPassGeneration = g;
    r = &g_GCGenerations[g];
    r->traversal_time = 0;
    g_stepT0 = Timing_Time();
    g_stepDeadline = g_stepT0 + g_GCStepBudget;
    int32_t lo = INT_MAX, hi = -1;
    for (int32_t k = 0; k <= g; ++k) {
      lo = std::min(lo, g_GCGenerations[k].minSlot);
      hi = std::max(hi, g_GCGenerations[k].maxSlot);
    }
    g_GCSweepWindowStart = lo == INT_MAX ? 0 : lo;
    g_GCSweepWindowEnd = hi + 1;
    for (int32_t i = g_nextMarkEntry; i < g_markCount; ++i) MarkAt(i).obj->flags &= ~OBJECT_FLAG_MARK_QUEUED;
    g_markCount = 0;
    g_GCPassInProgress = true;
    g_GCMarking = true;
    g_GCObjectsTouchedInPass = 0;
    g_nextMarkEntry = 0;
    g_GCMarkingLimit = g;
    g_passMaxAge = 0;
    // The remembered set's objects are the first roots. They are queued as they stand, without
    // being read (a large set would cost a miss per object in this one step); their marking
    // below, under the budget, takes them as PushRootForced would have queued them.
    GCPointerSet* set = r->rememberedSet;
    for (int32_t i = 0; i < set->capacity; ++i)
      if (set->entries[i].hash > 0) AppendMark(MarkEntry{set->entries[i].key, 0, 2});
  } else {
    r = &g_GCGenerations[g_GCPassGeneration];
    g = g_GCPassGeneration;
    g_stepT0 = Timing_Time();
    g_stepDeadline = g_stepT0 + g_GCStepBudget;
  }
  const int64_t t0 = g_stepT0;

  // The global object container is a root of every pass (GC_RootBarrier): what it keeps is
  // reached from it, not remembered, so that an object it lets go of is collected by the next
  // pass over the object's generation. Queued every step, as it may be made during a pass.
  PushRootForced(GC_GlobalContainer());
  // Engine roots of the running room, every step.
  r->rootList.Clear();
  GCRoomRoots rr{};
  if (Core_Hooks().roomRoots && Core_Hooks().roomRoots(&rr)) {
    // A root the list has no memory for is queued all the same.
    for (TdObjectBase* root : {rr.layerScriptInstance, rr.cameraScriptObject, rr.debuggerWatched})
      if (root && !r->rootList.Add(root, true)) PushRootForced(root);
    for (int32_t i = 0; i < r->rootList.count; ++i) PushRootForced(r->rootList.items[i]);
  }

  // Minimum work per step, growing with allocation since the previous step.
  int32_t minimum = 0;
  if (g_prevObjectCount >= 0) {
    g_minEntries = float(std::max(0, table.liveCount - g_prevObjectCount)) * 3.0f * 0.02f +
                   (1.0f - 0.02f) * g_minEntries;
    minimum = int32_t(g_minEntries);
  }
  g_prevObjectCount = table.liveCount;
  *step = PassStep{g, r, t0, table.liveCount};

  // Mark under the budget; the clock is read every 32 entries.
  int32_t processed = 0;
  for (int32_t i = g_nextMarkEntry; i < g_markCount;) {
    MarkEntry e = MarkAt(i);
    if (e.forced == 2 && e.obj->generation == g)
      g_passMaxAge = std::max<int32_t>(g_passMaxAge, int32_t(g_GCEpoch - e.obj->creationEpoch));
    g_GCForcedMark = e.forced != 0;
    e.obj->Mark(g_bitmap, bitCount);
    e.obj->flags &= ~OBJECT_FLAG_MARK_QUEUED;
    ++i;
    ++processed;
    if (!complete && processed >= minimum && (processed & 31) == 0) {
      int64_t now = Timing_Time();
      if (now > g_stepDeadline) {
        r->traversal_time += now - t0;
        g_nextMarkEntry = i;
        return false;
      }
    }
  }
  g_nextMarkEntry = g_markCount;
  if (g_markLost) {
    // Something was not queued: what it would have reached may be unmarked. Nothing is swept.
    r->traversal_time += Timing_Time() - t0;
    EndPass();
    return false;
  }
  if (Multithreaded()) {
    if (!complete && ThreadBusy()) return false;
    WaitAndSettle();
  }
  g_GCMultithreadActive = g_GCMultithreadRequested;
  g_GCMarkingLimit = 5;
  g_GCMarking = false;
  return true;
}

// Whether a sweep on this thread may call "dispose" members of plain structs: only when a dead
// struct can reach one, that is when some carrier of the member is itself dead in this pass or
// is a prototype (perhaps of a dead struct). Otherwise no dead struct's own map or prototype
// chain holds a "dispose", and the dead are freed as the walk meets them.
static bool DisposeCallsPossible() {
  g_end.carriersSeen = Object_MayDisposeEntered();
  if (g_end.mt || !g_GCDisposeOnFree || !Core_Hooks().callValueSelf || Object_MayDisposeCount() <= 0 ||
      GC_DisposeNameId() < 0)
    return false;
  struct Pass {
    int32_t generation, start, end;
  } pass{g_end.step.generation, g_GCSweepWindowStart, std::min(g_GCSweepWindowEnd, g_ObjectTable.capacity)};
  return Object_AnyMayDispose(
      [](const TdObjectBase* carrier, void* user) {
        const Pass& p = *static_cast<const Pass*>(user);
        if (carrier->flags & OBJECT_FLAG_PROTOTYPE) return true;
        const int32_t i = carrier->slot;
        if (i < p.start || i >= p.end || carrier->generation > p.generation) return false;  // not swept now
        return ((g_bitmap[i >> 5] >> (i & 31)) & 1u) == 0;  // unmarked: dead in this pass
      },
      &pass);
}

// The "dispose" members of the window's unreachable objects are called first; any call abandons
// the pass once the scan is over (it starts again, and what the calls revived is marked then).
// False when the step ends here (out of time, or the pass abandoned).
static bool DisposeScanStage(Budget& budget) {
  const int32_t g = g_end.step.generation;
  ObjectTable& table = g_ObjectTable;
  const int32_t we = std::min(g_GCSweepWindowEnd, table.capacity);
  if (g_GCDisposeId < 0) g_GCDisposeId = Variable_FindId("@@Dispose@@");
  auto call = Core_Hooks().callValueSelf;
  if (g_GCDisposeId >= 0 && call) {
    for (; g_end.cursor < we; ++g_end.cursor) {
      if (budget.Spent(1)) return false;
      const int32_t i = g_end.cursor;
      TdObjectBase* o = table.objects[i];
      if (!o || ((g_bitmap[i >> 5] >> (i & 31)) & 1u) || o->generation > g || (o->flags & OBJECT_FLAG_DISPOSED))
        continue;
      RValue* d = o->GetDisposeMember();
      if (!d || d->Kind() == VALUE_UNSET) continue;
      RValue result;
      result.ConstructUndefined();
      RValue fn;  // method values are not counted: a plain copy
      fn.v64 = d->v64;
      fn.flags = d->flags;
      fn.kind = d->kind;
      o->flags |= OBJECT_FLAG_DISPOSED;
      try {
        call(o, &result, &fn, 0, nullptr);
      } catch (TdBDLException&) {
        DebugConsole().Output("dispose raised an error: %s\n", Error_LastReport());
      }
      RValue::FreeIfOwning(result);
      ++g_end.disposed;
      budget.Spent(64);  // a call reads the clock next
    }
    if (g_end.disposed) {
      EndPass();
      return false;
    }
  }
  g_end.stage = kSweeping;
  g_end.cursor = g_GCSweepWindowStart >> 5;
  g_end.seen = 0;
  g_end.mt = Multithreaded();
  g_threadQueueFilling = g_end.mt;
  // Plain structs are asked for "dispose" during the walk and freed after it (a prototype may die
  // in the same pass); when no such name exists or no object has had such a member, dead objects
  // are freed as the walk meets them.
  g_end.deferFrees = DisposeCallsPossible();
  g_end.step.record->objects_collected = 0;
  return true;
}

// How far ahead the sweep and the deferred frees fetch: past a main-memory miss at the rate
// they go.
constexpr int32_t kSweepAhead = 32;
constexpr int32_t kFreeAhead = 10;

// Both cache lines of an object base (it need not start on a line).
static inline void PrefetchObject(const TdObjectBase* o) {
  __builtin_prefetch(o, 1);
  __builtin_prefetch(reinterpret_cast<const char*>(o) + sizeof(TdObjectBase) - 1, 1);
}

// Sweeping the window of the collected generations: every unmarked object of those generations
// is freed, on this thread or by the collector's thread, to which the sweep's dead are handed at
// its end. False when the step ends here.
static bool SweepStage(Budget& budget) {
  // A "dispose" member entered between two steps of the walk: the dead met from here on are asked
  // for it (those freed before had none in reach when they were met).
  if (!g_end.deferFrees && !g_end.mt && Object_MayDisposeEntered() != g_end.carriersSeen && DisposeCallsPossible())
    g_end.deferFrees = true;
  const int32_t g = g_end.step.generation;
  GCGeneration* r = g_end.step.record;
  ObjectTable& table = g_ObjectTable;
  const int32_t ws = g_GCSweepWindowStart;
  const int32_t we = std::min(g_GCSweepWindowEnd, table.capacity);
  const int32_t live = g_end.step.liveAtStart;
  const bool mt = g_end.mt, deferFrees = g_end.deferFrees;
  Budget b = budget;
  int32_t w = g_end.cursor, seen = g_end.seen;
  for (; ws < we && w <= (we - 1) >> 5 && seen < live; ++w) {
    if (b.Spent(1)) {
      g_end.cursor = w;
      g_end.seen = seen;
      return false;
    }
    const int32_t from = std::max(ws, w * 32), to = std::min(we, w * 32 + 32);
    const uint32_t bits = g_bitmap[w];
    if (from == w * 32 && to == w * 32 + 32 && bits == 0xFFFFFFFFu) {
      seen += 32;
      continue;
    }
    for (int32_t i = from; i < to; ++i) {
      if ((bits >> (i & 31)) & 1u) {
        ++seen;
        continue;
      }
      // The dead are met in slot order: the object some slots on is fetched while this one is
      // freed or asked for "dispose" (which reads the member maps of the few that may have one).
      if (i + kSweepAhead < we)
        if (const TdObjectBase* ahead = table.objects[i + kSweepAhead]) PrefetchObject(ahead);
      TdObjectBase* o = table.objects[i];
      if (!o) continue;
      ++seen;
      if (o->generation > g) continue;
      if (o->slot != i) DebugConsole().Output("Entry in wrong slot - entry = %d, actual = %d\n", o->slot, i);
      if (o->flags & OBJECT_FLAG_REMEMBERED)
        for (int32_t k = 0; k <= g; ++k) g_GCGenerations[k].Remove(o);
      if (!mt) {
        if (o->slot != i) o->slot = i;
        if (deferFrees) {
          if (o->objectKind == OBJECT_KIND_STRUCT && !o->slots) GC_CallDisposeOnFree(o);
          SweepDeadAdd(o);
        } else {
          GC_FreeObjectEx(o, true, false);
        }
      } else {
        ObjectClasses_OnFree(o);
        o->PreFree();
        Object_DropMayDispose(o);
        o->slot = i;
        ObjectTable_ReleaseSlot(o);
        QueueForThread(o);
      }
      ++r->objects_collected;
      b.Spent(4);
    }
  }
  budget = b;
  if (g_end.mt) {
    g_threadQueueFilling = false;
    if (g_threadQueueCount > 0 || g_threadQueueChain) {
      g_handedOver = g_threadQueueCount;
      g_handedOverChain = g_threadQueueChain;
      g_threadQueueChain = nullptr;
      g_freesRequested.fetch_add(1, std::memory_order_release);
      WakeThread();
    } else {
      g_GCCollectionTime = 0;
    }
  }
  g_end.stage = kFreeingDead;
  g_end.cursor = 0;
  return true;
}

// Main-thread freeing with "dispose" reads: they ran during the walk, before anything was freed,
// since they look through prototypes that may be dead in this very pass; now the frees.
static bool FreeDeadStage(Budget& budget) {
  Budget b = budget;
  const int32_t n = g_sweepDeadCount;
  for (int32_t i = g_end.cursor; i < n; ++i) {
    if (b.Spent(4)) {
      g_end.cursor = i;
      return false;
    }
    // Fetched in stages, each reading what the one before brought in: the objects far ahead,
    // the member maps of nearer ones, then the entries of the nearest.
    TdObjectBase** dead = g_sweepDead;
    if (i + 3 * kFreeAhead < n) PrefetchObject(dead[i + 3 * kFreeAhead]);
    if (i + 2 * kFreeAhead < n)
      if (const MemberMap* m = dead[i + 2 * kFreeAhead]->enteredMembers) __builtin_prefetch(m, 1);
    if (i + kFreeAhead < n)
      if (const MemberMap* m = dead[i + kFreeAhead]->enteredMembers) {
        __builtin_prefetch(m->entries, 1);
        __builtin_prefetch(reinterpret_cast<const char*>(m->entries) + 64, 1);
      }
    GC_FreeObjectEx(dead[i], true, false);
  }
  g_end.cursor = n;
  while (g_sweepDeadChain) {
    if (b.Spent(4)) return false;
    GC_FreeObjectEx(UnchainDead(g_sweepDeadChain), true, false);
  }
  budget = b;
  g_sweepDeadCount = 0;
  g_end.stage = kPromoting;
  return true;
}

// Promotion after a swept pass over generations 0..g with g >= 2: the survivors below g - 1 age
// by one and the generations' slot range is compacted, each survivor moving down into the lowest
// free slot before it; their remembered sets move up one generation with them. Both run over
// steps: from their start the window is that slot range, so that no new object takes a slot in
// it, and until an object has aged the write barrier files it by the generation it is about to
// have (GC_GenerationAfterPass), so that every set is right when the pass ends.
static bool PromoteStage(Budget& budget) {
  const int32_t g = g_end.step.generation;
  if (g < 2) {
    g_end.stage = kCompacting;
    return true;
  }
  ObjectTable& t = g_ObjectTable;
  if (!g_end.promoting) {
    // Making the new set (sized for both old ones) goes in one go: it starts a step of its own
    // when this one's time is over.
    if (budget.Over()) return false;
    // The two new sets first: without memory for them this pass neither promotes nor compacts
    // (its survivors age at a later pass), and every set and range stays as it is.
    GCPointerSet* below = g_GCGenerations[g - 2].rememberedSet;
    GCPointerSet* top = g_GCGenerations[g - 1].rememberedSet;
    int32_t capacity = 16;
    while (float(capacity) * 0.6f < float(below->count + top->count) + 16.0f) capacity *= 2;
    auto* fresh = new GCPointerSet(16);
    auto* merged = new GCPointerSet(capacity);
    if (!fresh || !merged) {
      delete fresh;
      delete merged;
      g_end.stage = kCompacting;  // which does nothing for a pass that is not promoting
      return true;
    }
    g_end.promoting = true;
    int32_t lo = INT_MAX, hi = -1;
    for (int32_t k = 0; k <= g; ++k) {
      lo = std::min(lo, g_GCGenerations[k].minSlot);
      hi = std::max(hi, g_GCGenerations[k].maxSlot);
      g_GCGenerations[k].minSlot = INT_MAX;
      g_GCGenerations[k].maxSlot = -1;
    }
    if (hi >= t.capacity) hi = t.capacity - 1;
    g_end.cursor = lo <= hi ? lo : 0;
    g_end.compactEnd = lo <= hi ? hi + 1 : 0;
    g_end.compactScan = g_end.cursor - 1;
    g_GCSweepWindowStart = g_end.cursor;
    g_GCSweepWindowEnd = g_end.compactEnd;
    g_GCPromoteStart = g_end.cursor;
    g_GCPromoteEnd = g_end.compactEnd;
    g_GCPromoteBelow = g - 1;
    // Generation k's set becomes k + 1's for k < g - 2 as it stands and generation 0 starts
    // empty. The sets of g - 2 and g - 1 are poured, entry by entry, into a new set for g - 1
    // made large enough for both, so that no insertion has to grow it.
    for (int32_t k = g - 2; k > 0; --k) g_GCGenerations[k].rememberedSet = g_GCGenerations[k - 1].rememberedSet;
    g_GCGenerations[0].rememberedSet = fresh;
    g_GCGenerations[g - 1].rememberedSet = merged;
    g_GCMergingRememberedSets[0] = top;
    g_GCMergingRememberedSets[1] = below;
    g_end.seen = 0;
  }
  GCPointerSet* into = g_GCGenerations[g - 1].rememberedSet;
  for (GCPointerSet*& from : g_GCMergingRememberedSets) {
    if (!from) continue;
    for (; g_end.seen < from->capacity; ++g_end.seen) {
      if (budget.Spent(1)) return false;
      if (from->entries[g_end.seen].hash > 0 && !into->Insert(from->entries[g_end.seen].key))  // flagged already
        g_GCRememberedIncomplete = true;
    }
    delete from;
    from = nullptr;
    g_end.seen = 0;
  }
  g_end.stage = kCompacting;
  return true;
}

static bool CompactStage(Budget& budget) {
  const int32_t g = g_end.step.generation;
  if (g < 2 || !g_end.promoting) return true;
  ObjectTable& t = g_ObjectTable;
  for (; g_end.cursor < g_end.compactEnd; ++g_end.cursor) {
    if (budget.Spent(1)) {
      g_GCPromoteStart = g_end.cursor;
      return false;
    }
    const int32_t m = g_end.cursor;
    if (m + 16 < g_end.compactEnd && t.objects[m + 16]) __builtin_prefetch(t.objects[m + 16], 1);
    TdObjectBase* o = t.objects[m];
    if (!o) continue;
    if (o->generation < g - 1) ++o->generation;
    int32_t& scan = g_end.compactScan;
    ++scan;
    while (scan < m && t.objects[scan]) ++scan;
    if (scan < m) {
      t.objects[scan] = o;
      t.objects[m] = nullptr;
      o->slot = scan;
    }
    g_GCGenerations[o->generation].ExtendSlotRange(o->slot);
  }
  g_GCPromoteStart = g_GCPromoteEnd = g_GCPromoteBelow = 0;
  t.freeCount = 0;
  t.hint = 0;
  return true;
}

// The pass's statistics (what the promotion decision of GC_Step reads), then the pass's end.
static void FinishPass(int32_t frame) {
  const PassStep& step = g_end.step;
  const int32_t g = step.generation;
  GCGeneration* r = step.record;
  const int32_t q = g_GCObjectsTouchedInPass;
  if (r->lastStatsPass == -1) {
    r->baselineCollected = r->objects_collected;
    r->baselineTouched = q;
    r->statsGeneration = g;
  } else if (r->lastStatsPass + 1 < frame) {
    r->statsGeneration = g;
    for (int32_t k = g + 1; k < kGCGenerations; ++k) {
      if (g_GCGenerations[k].lastStatsPass > r->lastStatsPass) {
        r->baselineTouched = q;
        r->survivalRatio = q < 1 ? 4096.0f : float(r->objects_collected) / float(q);
        r->previousMaxAge = r->maxAge;
        r->statsGeneration = k;
      }
    }
  }
  r->maxAge = g_passMaxAge;
  r->lastStatsPass = frame;
  r->objects_touched = q;
  r->traversal_time += Timing_Time() - g_stepT0;
  g_GCPassFinishedThisStep = true;
  g_lastFinishedEpoch = g_GCEpoch;
  EndPass();
}

// Runs the pass end from where it stands until the budget is spent; false when the step ends
// before the pass does.
static bool RunPassEnd(int64_t deadline) {
  Budget budget{deadline};
  if (g_end.stage == kDisposeScan && !DisposeScanStage(budget)) return false;
  if (g_end.stage == kSweeping && !SweepStage(budget)) return false;
  if (g_end.stage == kFreeingDead && !FreeDeadStage(budget)) return false;
  if (g_end.stage == kPromoting && !PromoteStage(budget)) return false;
  if (g_end.stage == kCompacting && !CompactStage(budget)) return false;
  return true;
}

// A pass whose end has begun freeing is finished before anything else may start (a complete
// collection, a reset, the thread's stop): half-swept windows and deferred frees cannot be left.
static void FinishPendingPassEnd() {
  if (!g_GCPassInProgress || g_end.stage < kSweeping) return;
  RunPassEnd(INT64_MAX);
  FinishPass(g_GCFrame);
}

bool GC_IsCondemned(const TdObjectBase* o) {
  if (!g_GCPassInProgress || g_end.stage == kMarking || g_end.stage >= kPromoting) return false;
  const int32_t i = o->slot;
  return i >= g_GCSweepWindowStart && i < g_GCSweepWindowEnd && o->generation <= g_end.step.generation &&
         !((g_bitmap[i >> 5] >> (i & 31)) & 1u);
}

void GC_MarkAndSweep(int32_t g, int32_t frame, bool complete) {
  if (!g_GCEnabled) {
    g_GCPassFinishedThisStep = true;
    return;
  }
  if (!g_GCPassInProgress || g_end.stage == kMarking) {
    PassStep step{};
    if (!MarkPhase(g, complete, &step)) return;
    g_end.stage = kDisposeScan;
    g_end.step = step;
    g_end.cursor = g_GCSweepWindowStart;
    g_end.disposed = 0;
  } else {
    g_stepT0 = Timing_Time();
    g_stepDeadline = g_stepT0 + g_GCStepBudget;
  }
  if (!RunPassEnd(complete ? INT64_MAX : g_stepDeadline)) {
    if (g_GCPassInProgress) g_end.step.record->traversal_time += Timing_Time() - g_stepT0;
    return;
  }
  FinishPass(frame);
}

void GC_Step(int32_t generation) {
  // The collector's tables (marks, sweep lists, remembered sets) grow whatever bound the
  // allocation meter holds: a step may run inside bounded code (gc_collect in a watch).
  MemoryMeterGrant grant;
  g_GCPassFinishedThisStep = false;
  if (!g_GCEnabled) return;
  if (!g_GCAutomatic && !g_GCCollectRequested) return;
  const bool complete = g_GCCollectRequested || generation >= 0;
  if (complete) FinishPendingPassEnd();
  if (complete && g_GCPassInProgress) EndPass();
  g_GCCollectRequested = false;
  if (!g_GCPassInProgress) {
    g_GCNextGeneration = generation >= 0 ? generation : g_GCNextGeneration;
    // Without complete remembered sets a pass over younger generations could miss what only an
    // older object holds: every pass collects every generation.
    if (g_GCRememberedIncomplete) g_GCNextGeneration = kGCGenerations - 1;
    for (int32_t k = 0; k < g_GCNextGeneration && k < kGCGenerations; ++k) {
      GCPointerSet* s = g_GCGenerations[k].rememberedSet;
      if (s->capacity > 16 && s->count * 16 < s->capacity) {
        int32_t want = std::max(16, int32_t(float(s->count) * 1.6666666f));
        int32_t cap = 16;
        while (cap < want) cap *= 2;
        s->Rebuild(cap);
      }
    }
  }
  GC_MarkAndSweep(g_GCNextGeneration, g_GCFrame, complete);
  if (g_GCPassInProgress) return;
  if (g_GCPassFinishedThisStep) {
    const int32_t g = g_GCNextGeneration;
    g_GCGenerationCollected = g;
    GCGeneration& r = g_GCGenerations[g];
    bool promote = false;
    if (r.baselineTouched == 0 || (r.objects_touched <= 200 && r.traversal_time <= 500)) {
      promote = false;
    } else {
      int32_t d = r.baselineTouched - r.baselineCollected;
      float growth = d > 0 ? float(r.objects_touched - r.objects_collected) / float(d) : 0.0f;
      if (growth > 2.0f) {
        promote = true;
      } else if (g < 3 && r.objects_touched > 0) {
        if (r.survivalRatio == 0.0f) {
          promote = true;
        } else if (r.survivalRatio > 0.0f) {
          float h = float(r.objects_collected) / float(r.objects_touched);
          float before = r.survivalRatio;
          r.survivalRatio = before * 1.1f;
          if (h < 4.0f && h / before < 0.5f) promote = true;
        }
      } else if ((g == 1 || g == 2) && g_GCGenerations[g - 1].traversal_time >= 1 &&
                 float(r.traversal_time) / float(g_GCGenerations[g - 1].traversal_time) > 2.0f) {
        promote = true;
      }
    }
    if (promote) {
      g_GCNextGeneration = g + 1;
      if (g_GCNextGeneration > 3) {
        g_GCNextGeneration = 3;
        g_GCGenerations[3].baselineTouched = g_GCGenerations[3].objects_touched;
      }
    } else {
      g_GCNextGeneration = 0;
    }
  }
  ++g_GCFrame;
}

void GC_Collect() {
  if (!g_GCEnabled || g_Headless) return;
  bool saved = g_GCAutomatic;
  g_GCAutomatic = true;
  GC_Step(4);
  if (g_GCMultithreadActive) WaitAndSettle();
  g_GCAutomatic = saved;
}

void GC_CollectAtGameEnd() {
  const bool headless = g_Headless;
  g_Headless = false;
  GC_Collect();
  g_Headless = headless;
}

void GC_RequestCollect() {
  g_GCCollectRequested = true;
  g_GCNextGeneration = 3;
}

void GC_SetHeadless(bool on) {
  g_Headless = on;
  if (on) g_GCAutomatic = false;
}

void GC_Reset() {
  FinishPendingPassEnd();
  if (g_GCPassInProgress) EndPass();
  WaitAndSettle();
  g_GCNextGeneration = 0;
  g_GCFrame = 0;
  for (auto& r : g_GCGenerations) r.Reset();
  // The least marking a step does follows what is made between steps: a new world's is its own.
  g_minEntries = 0.0f;
  g_prevObjectCount = -1;
  // The mark queue's blocks and the sweep's lists were sized by the world that ended, and go
  // with it: the next one grows its own, as a fresh process does. Entries a pass that was given
  // up left unread drop their objects' queued flag first. (The thread is idle: settled above.)
  for (int32_t i = g_nextMarkEntry; i < g_markCount; ++i) MarkAt(i).obj->flags &= ~OBJECT_FLAG_MARK_QUEUED;
  for (int32_t b = 0; b < g_markBlockCount; ++b) MM_FREE(g_markBlocks[b]);
  MM_FREE(g_markBlocks);
  g_markBlocks = nullptr;
  g_markBlockCount = g_markCount = g_nextMarkEntry = 0;
  MM_FREE(g_sweepDead);
  g_sweepDead = nullptr;
  g_sweepDeadCount = g_sweepDeadCapacity = 0;
  MM_FREE(g_threadQueue);
  g_threadQueue = nullptr;
  g_threadQueueCount = g_threadQueueCapacity = g_handedOver = 0;
  // Objects still in the table stay in their generation's range: an object the collector cannot
  // see again would never be freed once it becomes unreachable.
  const ObjectTable& t = g_ObjectTable;
  for (int32_t i = 0; i < t.capacity; ++i)
    if (TdObjectBase* o = t.objects[i]; o && o->generation >= 0 && o->generation < kGCGenerations)
      g_GCGenerations[o->generation].ExtendSlotRange(i);
}

uint32_t GC_WorldEpoch() { return g_worldEpoch; }

void GC_Shutdown() {
  FinishPendingPassEnd();
  WaitAndSettle();
  ++g_worldEpoch;
  // Whatever was left on the root stack belonged to the world that ends.
  g_rootDepth = 0;
  g_rootsLost = 0;
  if (g_globalObject) GC_ForgetObject(g_globalObject);
  if (GCObjectContainer* c = GC_GlobalContainer()) GC_ForgetObject(c);
  g_globalObject = nullptr;
  ObjectClasses_ForgetGlobals();
}

// ---- heap invariants -----------------------------------------------------------------------------
namespace {
template <typename F>
void ForEachChild(TdObjectBase* o, F&& f) {
  auto val = [&](const RValue& v) {
    if ((v.kind == VALUE_OBJECT || v.kind == VALUE_ACCESSOR) && v.pObj) f(v.pObj);
    else if (v.kind == VALUE_ARRAY && v.pArray && v.pArray->owner) f(v.pArray->owner);
  };
  if (o->prototype) f(o->prototype);
  o->ForEachMemberValue(val);
  if (o->slots)
    for (uint32_t i = 0; i < o->slotCount; ++i) val(o->slots[i]);
  for (uint32_t i = 0; i < o->weakRefCount; ++i)
    if (o->weakRefs[i]) f(reinterpret_cast<TdObjectBase*>(o->weakRefs[i]));
  switch (o->objectKind) {
    case OBJECT_KIND_METHOD: {
      auto* m = static_cast<CScriptRef*>(o);
      val(m->callValue);
      val(m->boundSelf);
      if (m->staticStruct) f(m->staticStruct);
      break;
    }
    case OBJECT_KIND_ARRAY: {
      ArrayRecord* rec = static_cast<GCArrayThing*>(o)->record;
      if (rec)
        for (int32_t i = 0; i < rec->length; ++i) val(rec->items[i]);
      break;
    }
    case OBJECT_KIND_CONTAINER: {
      // Other engine holders share the container kind (the data structures' collector proxies).
      auto* c = dynamic_cast<GCObjectContainer*>(o);
      if (!c) break;
      GCPointerSet* s = c->set;
      for (int32_t i = 0; i < s->capacity; ++i)
        if (s->entries[i].hash > 0) f(s->entries[i].key);
      break;
    }
    default:
      break;
  }
}

bool Live(const TdObjectBase* o) {
  const ObjectTable& t = g_ObjectTable;
  return o && o->slot >= 0 && o->slot < t.capacity && t.objects[o->slot] == o;
}
}  // namespace

bool GC_CheckHeapInvariants(char* why, int whyLen) {
  auto fail = [&](const char* fmt, long a, long b) {
    if (why && whyLen > 0) snprintf(why, size_t(whyLen), fmt, a, b);
    return false;
  };
  if (g_GCPassInProgress) return fail("a pass is in progress (%ld %ld)", 0, 0);
  const ObjectTable& t = g_ObjectTable;
  const TdObjectBase* container = GC_GlobalContainer();
  int32_t live = 0;
  for (int32_t i = 0; i < t.capacity; ++i) {
    TdObjectBase* o = t.objects[i];
    if (!o) continue;
    ++live;
    if (o->slot != i) return fail("object in slot %ld records slot %ld", i, o->slot);
    if (o->generation < 0 || o->generation >= kGCGenerations)
      return fail("slot %ld has generation %ld", i, o->generation);
    const GCGeneration& gen = g_GCGenerations[o->generation];
    if (g_GCGenerational && (i < gen.minSlot || i > gen.maxSlot))
      return fail("slot %ld lies outside its generation %ld range", i, o->generation);
    bool ok = true;
    long badHolder = 0, badTarget = 0;
    const char* msg = nullptr;
    ForEachChild(o, [&](TdObjectBase* c) {
      if (!ok) return;
      if (!Live(c)) {
        ok = false;
        msg = "slot %ld references a freed object (its slot %ld)";
        badHolder = i;
        badTarget = c->slot;
        return;
      }
      // The global container is marked by every pass: what it holds needs no remembering.
      if (!g_GCGenerational || g_GCRememberedIncomplete || o->generation <= c->generation || o == container) return;
      if (!(c->flags & OBJECT_FLAG_REMEMBERED) || !g_GCGenerations[c->generation].rememberedSet->Find(c)) {
        ok = false;
        msg = "slot %ld holds younger slot %ld that is not remembered";
        badHolder = i;
        badTarget = c->slot;
        return;
      }
      for (int32_t k = c->generation + 1; k < o->generation; ++k)
        if (!g_GCGenerations[k].rememberedSet->Find(o)) {
          ok = false;
          msg = "holder slot %ld missing from remembered set %ld";
          badHolder = i;
          badTarget = k;
          return;
        }
    });
    if (!ok) return fail(msg, badHolder, badTarget);
    if (o->objectKind == OBJECT_KIND_WEAKREF) {
      TdObjectBase* target = static_cast<CWeakRef*>(o)->target;
      if (target && !Live(target)) return fail("weak reference in slot %ld targets a freed object%ld", i, 0);
    }
  }
  if (live != t.liveCount) return fail("live count %ld but %ld objects in the table", t.liveCount, live);
  for (int32_t k = 0; k < kGCGenerations; ++k) {
    const GCPointerSet* s = g_GCGenerations[k].rememberedSet;
    for (int32_t i = 0; i < s->capacity; ++i)
      if (s->entries[i].hash > 0 && !Live(s->entries[i].key))
        return fail("remembered set %ld holds a freed object (entry %ld)", k, i);
  }
  // Reachability from the engine roots: every reachable object of a collected generation that
  // existed when the last pass began was marked by it. A pass given up since (for want of
  // memory, or for "dispose" calls) may have marked some of them again with its own epoch: the
  // last pass's mark is gone from those, and only the others are checked.
  if (g_lastFinishedEpoch == 0) return true;
  std::vector<TdObjectBase*> stack;
  std::vector<uint8_t> seen(size_t(t.capacity), 0);
  auto visit = [&](TdObjectBase* o) {
    if (Live(o) && !seen[size_t(o->slot)]) {
      seen[size_t(o->slot)] = 1;
      stack.push_back(o);
    }
  };
  visit(g_globalObject);
  visit(GC_GlobalContainer());
  GCRoomRoots rr{};
  if (Core_Hooks().roomRoots && Core_Hooks().roomRoots(&rr)) {
    visit(rr.layerScriptInstance);
    visit(rr.cameraScriptObject);
    visit(rr.debuggerWatched);
  }
  while (!stack.empty()) {
    TdObjectBase* o = stack.back();
    stack.pop_back();
    if (o->generation <= g_GCGenerationCollected && o->creationEpoch < g_lastFinishedEpoch &&
        o->markEpoch < g_lastFinishedEpoch)
      return fail("reachable slot %ld (generation %ld) was not marked by the last pass", o->slot,
                  o->generation);
    ForEachChild(o, visit);
  }
  return true;
}
