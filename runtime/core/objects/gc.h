// Collection support (object table, write barrier, generations, freeing) and the incremental
// generational collector.
//
// Invariant: the native stack is never scanned. Objects reachable only from C++ locals are not
// seen by the marker, so a collection may run only where no engine code holds object pointers in
// locals across it: between frames (GC_Step from the frame loop), at game end, and at shutdown
// (GC_Collect). Code that writes an object into another object pushes the holder with
// GC_PushRoot so the write barrier sees it; the root stack itself is not a marking root.
#pragma once
#include <climits>
#include <cstdint>

#include "runtime/core/hash_map.h"
#include "runtime/core/objects/object.h"

// ---- pointer-keyed set (remembered sets, object containers) -------------------------------------
// A CHashMap object -> object with the remembered sets' pointer hash ((p >> 6) * 7 + 1), no
// entry-release routine.
struct GCPointerSetTraits {
  static uint32_t Hash(const TdObjectBase* p) { return uint32_t((uintptr_t(p) >> 6) * 7 + 1); }
  static bool Equals(const TdObjectBase* a, const TdObjectBase* b) { return a == b; }
};

class GCPointerSet : public CHashMap<TdObjectBase*, TdObjectBase*, GCPointerSetTraits> {
 public:
  typedef CHashMap<TdObjectBase*, TdObjectBase*, GCPointerSetTraits> Base;
  explicit GCPointerSet(int32_t initialCapacity) : Base(initialCapacity) {}
  // False, with the set as it was, when it is full and has no memory to grow.
  bool Insert(TdObjectBase* key) { return Base::Insert(key, key); }
  bool Find(const TdObjectBase* key) const { return Base::Contains(const_cast<TdObjectBase*>(key)); }
  void Remove(TdObjectBase* key) { Base::Remove(key); }
  // Empties the set and re-creates it at the given capacity (emptied in place without a block).
  void Reset(int32_t newCapacity) {
    Entry* old = entries;
    const int32_t oldCapacity = capacity;
    capacity = newCapacity;
    if (Init()) {
      FreeEntries(old);
      return;
    }
    capacity = oldCapacity;
    Clear();
  }
  // Rebuilds at a new capacity with every live entry (kept as it is without a block).
  void Rebuild(int32_t newCapacity) {
    Entry* old = entries;
    const int32_t oldCapacity = capacity;
    capacity = newCapacity;
    if (!Init()) {
      capacity = oldCapacity;
      return;
    }
    for (int32_t i = 0; i < oldCapacity; ++i)
      if (old[i].hash > 0) Insert(old[i].key);
    FreeEntries(old);
  }
};

// ---- object table --------------------------------------------------------------------------------
struct ObjectTable {
  TdObjectBase** objects;
  int32_t capacity;
  int32_t liveCount;
  int32_t hint;
  int32_t* freeStack;
  int32_t freeCount;
};
extern ObjectTable g_ObjectTable;
// The range of table indices the collector is sweeping: [start, end); empty when end <= start.
extern int32_t g_GCSweepWindowStart;
extern int32_t g_GCSweepWindowEnd;

void ObjectTable_Init();      // capacity 128, indices handed out 0, 1, 2, ...
void ObjectTable_Shutdown();  // frees both arrays
int32_t ObjectTable_AllocSlot(ObjectTable* table, TdObjectBase* obj);
void ObjectTable_ReleaseSlot(TdObjectBase* obj);
// Gives a newly constructed non-struct object its slot and generation bookkeeping.
void GC_RegisterNewObject(TdObjectBase* obj);

// ---- generations ---------------------------------------------------------------------------------
struct GCObjectList {
  TdObjectBase** items = nullptr;
  int32_t count = 0;
  int32_t capacity = 0;
  int32_t generation = 0;
  // False, with the list as it was, without memory for its growth.
  bool Add(TdObjectBase* obj, bool forced);
  void Clear();
  void Free();
};

constexpr int kGCGenerations = 5;

struct GCGeneration {
  GCPointerSet* rememberedSet;
  GCObjectList rootList;
  int32_t minSlot;
  int32_t maxSlot;
  int32_t lastStatsPass;
  int32_t baselineTouched;
  int32_t baselineCollected;
  int32_t objects_touched;
  int32_t objects_collected;
  float survivalRatio;
  int32_t previousMaxAge;
  int32_t maxAge;
  int32_t statsGeneration;
  int64_t traversal_time;

  void Construct();
  void Destruct();
  void Reset();
  void AddRemembered(TdObjectBase* obj);
  void Remove(TdObjectBase* obj);
  void ExtendSlotRange(int32_t index) {
    if (index < minSlot) minSlot = index;
    if (index > maxSlot) maxSlot = index;
  }
};
extern GCGeneration g_GCGenerations[kGCGenerations];

// ---- deferral list (filled on the collector's thread, settled on the main thread) -----------------
struct GCDeferralList {
  RValue* slotChainHead;
  RValue* slotChainTail;
  RValue** values;
  uint8_t* valueFlags;  // 1 = member slot, 0 = array element
  int32_t valueCount;
  int32_t valueCapacity;
  TdObjectBase** objects;  // GCArrayThings to delete at the start of the next batch
  int32_t objectCount;
  int32_t objectCapacity;

  int32_t PushValue(RValue* v, uint8_t flag);
  void PushObject(TdObjectBase* obj);
  void PushSlot(RValue* slot);
  void Free();
};

// ---- collector state ------------------------------------------------------------------------------
extern bool g_GCEnabled;            // off: nothing is marked, remembered or freed
extern bool g_GCGenerational;       // the generational switch of the write barrier
// Set once a reference between generations may have gone unremembered (a remembered set or the
// root stack had no memory to grow): from then on every pass collects every generation, which
// needs no remembered set, and the heap check does not ask for the sets' entries. Never cleared.
extern bool g_GCRememberedIncomplete;
extern bool g_GCAutomatic;          // gc_enable / gc_is_enabled
extern bool g_GCCollectRequested;   // gc_collect
extern bool g_GCMultithreadActive;
extern bool g_GCMultithreadRequested;
extern uint32_t g_GCEpoch;
extern bool g_GCPassInProgress;     // from a pass's first marking step to the end of its pass end
extern bool g_GCMarking;            // the pass is marking: its write barrier queues what it sees
extern int32_t g_GCPassGeneration;
extern int32_t g_GCMarkingLimit;    // 5 when not marking
extern bool g_GCForcedMark;
extern int32_t g_GCNextGeneration;
extern int32_t g_GCGenerationCollected;
extern int32_t g_GCFrame;
extern bool g_GCPassFinishedThisStep;
extern int32_t g_GCObjectsTouchedInPass;
extern bool g_GCDisposeOnFree;
extern int32_t g_GCDisposeId;       // id of "@@Dispose@@", -1 until known
extern bool g_GameRunning;           // set when the first room starts
extern int64_t g_GCStepBudget;      // microseconds of marking per step
extern int32_t g_GCAllocGeneration;  // 4 while the game data loads
extern int32_t g_GCCollectionTime;   // microseconds of the collector thread's last batch
extern bool g_Headless;              // -headless: no automatic collection, GC_Collect does nothing

extern TdObjectBase* g_FreeLists[OBJECT_KIND_COUNT];

// ---- write barrier, root stack, marking -----------------------------------------------------------
// While a pass end ages its survivors, the objects in slots [g_GCPromoteStart, g_GCPromoteEnd)
// below generation g_GCPromoteBelow have yet to age by one (all three 0 otherwise).
extern int32_t g_GCPromoteStart;
extern int32_t g_GCPromoteEnd;
extern int32_t g_GCPromoteBelow;
// The old remembered sets of generations g - 1 and g - 2 while a pass end over generation g pours
// them into g - 1's new one (null otherwise): an object forgotten meanwhile leaves them too.
extern GCPointerSet* g_GCMergingRememberedSets[2];
// The generation an object has once the running pass end is over: the one the write barrier
// files its references by.
inline int32_t GC_GenerationAfterPass(const TdObjectBase* obj) {
  const int32_t g = obj->generation;
  return g < g_GCPromoteBelow && obj->slot >= g_GCPromoteStart && obj->slot < g_GCPromoteEnd ? g + 1 : g;
}
void GC_WriteBarrier(TdObjectBase* holder, TdObjectBase* target);
// The barrier of a write into an engine root that every pass marks (the global object
// container): what it holds is reached from it by every pass, so nothing is remembered for the
// write, and an object it lets go of is collected by the next pass over the object's generation
// once nothing else holds it. Only the running pass's marking learns of the target.
void GC_RootBarrier(TdObjectBase* root, TdObjectBase* target);
void GC_PushRoot(TdObjectBase* obj);
uint32_t GC_PopRoots(uint32_t count);
TdObjectBase* GC_TopRoot();
uint32_t GC_RootDepth();
void GC_PushMark(TdObjectBase* obj, bool forced);
void GC_MarkValue(const RValue* v, TdObjectBase* holder);
void GC_MarkRootValue(const RValue* v);
// The mark bitmap of the current pass and its bit count.
uint32_t* GC_CurrentBitmap(int32_t* bits);

// ---- freeing -----------------------------------------------------------------------------------
void GC_FreeObject(TdObjectBase* obj, bool recycle);
// GC_FreeObject with the "dispose" call of plain structs optional (the sweep makes those calls for
// all its dead objects first, while their prototypes are still intact).
void GC_FreeObjectEx(TdObjectBase* obj, bool recycle, bool callDispose);
void GC_CallDisposeOnFree(TdObjectBase* obj);
// Id of the member name "dispose", -1 while no such name exists.
int32_t GC_DisposeNameId();
void GC_FreeObjectOnGCThread(TdObjectBase* obj, bool recycle, GCDeferralList* list);
void ObjectRecycler_FreeAll();
// Deletes recycled objects, list by list, while the budget lasts (the clock read after every 8
// objects of a list); returns the budget left (>= 0). Main thread only.
int64_t ObjectRecycler_Trim(int64_t budgetUs);
void GC_ForgetObject(TdObjectBase* obj);

// ---- the collector ---------------------------------------------------------------------------------
void GC_Step(int32_t generation);
// One step of a pass over generations 0..generation: marking under the step budget (to the end
// when `complete`); once marking is done, the sweep, the promotion (generation 2 and up) and
// the pass's statistics, under the budget too.
// The pass end (the "dispose" scan, the sweep, the frees and, from generation 2, the promotion and
// compaction) runs under the same budget as marking, carried on from step to step.
void GC_MarkAndSweep(int32_t generation, int32_t frame, bool complete);
// True for an object the running pass found unreachable and has not freed yet: weak references
// read it as gone.
bool GC_IsCondemned(const TdObjectBase* obj);
void GC_Collect();
// The whole collection that ends a game, headless too (where GC_Collect does nothing, the
// collector being asked for no pass while such a game runs): what the ended game made goes, so
// games run one after another in one process (-exit, tests) do not keep every earlier one's.
void GC_CollectAtGameEnd();
// Starts the collector over (no pass in progress, statistics and remembered sets cleared, the
// mark queue's blocks and the sweep's lists freed); the objects left in the table stay within
// reach of the next collections.
void GC_Reset();
// Ends the object world: the global object and the global container are forgotten, so the next
// collection frees everything they kept (the shared prototypes GC_KeepAlive keeps among them).
void GC_Shutdown();
// The object world's number, raised by every GC_Shutdown. A cache of an object kept alive for
// the world (a prototype made on first use) records it beside the object, and takes the object
// for gone once the number has moved on: no cache hands out an object of a world that ended.
uint32_t GC_WorldEpoch();
void GC_StartThread();
// The frame rate the collector's thread paces its batches by (60 until the game clock, which
// the frame loop writes each frame's target into, sets another). Any thread.
void GC_SetFrameRate(double framesPerSecond);
// Stops and joins the collector's thread (registered for exit; safe to call twice).
void GC_StopThread();
bool GC_ThreadRunning();
void GC_ProcessDecrefList();
int32_t GC_GetAllocGeneration();
// Waits until the collector's thread has finished the batch it was given.
void GC_WaitForThread();

// The global object: generation 4, a member of generation 4's remembered set (game load).
void GC_SetGlobalObject(TdObjectBase* global);
TdObjectBase* GC_GlobalObject();

// Engine-held roots of a running room (the layer-script instance, the camera manager's script
// object, the debugger's watched object), read through Core_Hooks().roomRoots.
struct GCRoomRoots {
  TdObjectBase* layerScriptInstance;
  TdObjectBase* cameraScriptObject;
  TdObjectBase* debuggerWatched;
};

// Checks the heap invariants after a pass (no pass in progress): every object reachable from the
// roots is marked, remembered sets cover every old-to-young reference, no freed slot is
// referenced, generation slot ranges are consistent. Returns true when they hold; otherwise
// writes the first violation into `why` (may be null).
bool GC_CheckHeapInvariants(char* why, int whyLen);

// -headless: automatic collection off and GC_Collect does nothing.
void GC_SetHeadless(bool on);
// gc_collect: a complete pass over generations 0..3 on the next step.
void GC_RequestCollect();
