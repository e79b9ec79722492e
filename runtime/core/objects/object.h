// The object base of every collected thing scripts can hold (structs, instances, method values,
// array holders, weak references, containers), its member map and the member-slot pool.
#pragma once
#include <atomic>
#include <cstdint>

#include "runtime/core/memory/memory.h"
#include "runtime/core/objects/held_visitor.h"
#include "runtime/core/routine_types.h"
#include "runtime/core/value.h"

class TdObjectBase;
class CWeakRef;
struct GCDeferralList;

// Object kinds (TdObjectBase::objectKind).
enum : int32_t {
  OBJECT_KIND_STRUCT = 0,
  OBJECT_KIND_INSTANCE = 1,
  OBJECT_KIND_ACCESSOR = 2,
  OBJECT_KIND_METHOD = 3,
  OBJECT_KIND_PROPERTY = 4,
  OBJECT_KIND_ARRAY = 5,
  OBJECT_KIND_WEAKREF = 6,
  OBJECT_KIND_CONTAINER = 7,
  OBJECT_KIND_SEQUENCE_FIRST = 8,
  OBJECT_KIND_SEQUENCE_LAST = 27,
  OBJECT_KIND_ZIP = 28,
  OBJECT_KIND_PROTOTYPE = 29,
  OBJECT_KIND_COUNT = 30,
};

// TdObjectBase::flags bits.
enum : uint32_t {
  OBJECT_FLAG_EXTENSIBLE = 1,
  OBJECT_FLAG_DISPOSED = 2,
  OBJECT_FLAG_CONSTRUCTOR = 4,
  OBJECT_FLAG_MARK_QUEUED = 0x10,
  OBJECT_FLAG_REMEMBERED = 0x20,
  // A member named "dispose" has been entered in this object's own map (the flag stays when the
  // member goes: it only ever says "may"). The collector asks a dead struct for "dispose" only when
  // it or a prototype carries it, so it need not read the member maps of the rest.
  OBJECT_FLAG_MAY_DISPOSE = 0x40,
  // The object has been made some object's prototype (set by SetPrototype, never taken off while
  // the object lives): a "dispose" it carries may then be inherited by dead structs.
  OBJECT_FLAG_PROTOTYPE = 0x80,
};

// The ids a member named "dispose" is entered under: the name's current id (kept by the variable
// names) and the one the collector looked up; -1 while unknown. Atomic: a member may be entered
// off the main thread while a name is entered on it.
extern std::atomic<int32_t> g_DisposeNameCurrentId;
extern std::atomic<int32_t> g_DisposeNameLookedUpId;
// Objects that carry OBJECT_FLAG_MAY_DISPOSE; with none, a sweep calls no "dispose" and frees the
// dead as it meets them. The collector's thread may take a carrier off.
int32_t Object_MayDisposeCount();
// Takes the flag off an object that is being freed (and out of the count).
void Object_DropMayDispose(TdObjectBase* obj);
// Counts every object that takes the flag (it only goes up), so that a change can be noticed.
uint32_t Object_MayDisposeEntered();
// Whether `test` holds for some object that carries OBJECT_FLAG_MAY_DISPOSE (read under the
// carriers' lock; `test` must not enter or drop carriers).
bool Object_AnyMayDispose(bool (*test)(const TdObjectBase* carrier, void* user), void* user);

// Member attribute words (the flags word of a member value).
enum : uint32_t {
  MEMBER_ENUMERABLE = 1,
  MEMBER_CONFIGURABLE = 2,
  MEMBER_WRITABLE = 4,
  MEMBER_ATTR_ALL = 7,
  MEMBER_ATTR_HIDDEN = 6,
};

// ---- member slots ------------------------------------------------------------------------------
// 16-byte cells apart from the map so that a member's address is stable while its map grows.
// Main thread: the recycled list (no lock). Shared with the collector's thread: the slabs, under
// the "BucketMutex".
RValue* RValueSlot_Alloc();
// Returns a slot to the list's chain, or to the recycled list when list is null (main thread).
void RValueSlot_Release(RValue* slot, GCDeferralList* list);
uint64_t RValueSlot_GetFreeBytes();
// Slabs cut so far and slots handed out from slabs (tests and statistics).
int RValueSlot_SlabCount();
// Appends a chain of slots (linked through the payload) to the recycled list; the chain's slots
// were counted when they were released.
void RValueSlot_RecycleChain(RValue* head, RValue* tail);
// A slot straight from the slabs, under the lock: usable from the collector's thread.
RValue* RValueSlot_AllocShared();

constexpr int kSlotsPerSlab = 65535;

// ---- member map --------------------------------------------------------------------------------
struct MemberMapEntry {
  RValue* slot;
  int32_t key;   // variable id
  int32_t hash;  // (key + 1) & 0x7FFFFFFF; 0 = empty
};

// Robin Hood open addressing keyed by variable id; a hash is unique per id, so a lookup compares
// hashes only. Grows by doubling above 0.6 of its capacity; without a block for that it goes on
// in the entries it has, and an insertion fails only when they are full but one. Ids whose hash
// would be 0 (-1 and INT32_MAX) cannot be keys.
struct MemberMap {
  int32_t capacity;
  int32_t count;
  int32_t mask;
  int32_t growThreshold;
  MemberMapEntry* entries;
  // Bit (id & 63) of every id entered since the entries were last laid out: a clear bit answers
  // a lookup without reading the entries (the collector asks every dead struct for "dispose").
  uint64_t idBits;

  SW_ENGINE_ALLOC

  static int32_t HashOf(int32_t id) { return int32_t((uint32_t(id) + 1u) & 0x7FFFFFFFu); }
  static int32_t ThresholdOf(int32_t capacity) { return int32_t(float(capacity) * 0.6f); }
  // Allocates `capacity` zeroed entries (capacity already stored); false without a block.
  bool Init();
  bool MayContain(int32_t id) const { return (idBits >> (uint32_t(id) & 63)) & 1; }
  // Enters or replaces the id's slot; false, with nothing changed, when there is no room.
  bool Insert(int32_t id, RValue* slot);
  RValue* Find(int32_t id) const {
    int32_t h = HashOf(id);
    int32_t i = h & mask;
    for (int32_t d = 0;; ++d) {
      const MemberMapEntry& e = entries[i];
      if (e.hash == h) return e.slot;
      if (e.hash == 0) return nullptr;
      if (((capacity + i - (e.hash & mask)) & mask) < d) return nullptr;
      i = (i + 1) & mask;
    }
  }
  // Takes the id's entry out (the entries after it in its probe run move back one place while
  // they sit away from their home) and returns its slot, which the caller releases; null when
  // the id has no entry.
  RValue* Remove(int32_t id);
  // Null without memory for it.
  static MemberMap* Create(int32_t capacity);
  static void Destroy(MemberMap* map);

 private:
  void Place(int32_t id, RValue* slot);
};

// ---- member layouts ------------------------------------------------------------------------------
// Places for the variables an object's instances keep in their own storage (`stored`) rather
// than in pool slots: an instance variable gets the next place when an instance of the object
// first assigns it, so an instance made later holds every variable the object's earlier
// instances assigned at a fixed place. Places only grow; an instance has room for the places
// given when it was made and a few more. The member map still holds every variable (its entries
// point into the storage), so what enumerates, saves, snapshots or marks members sees what it saw
// without the storage; the layout only decides where a value lives, never whether it exists.
// (A stored member first assigned a plain value is entered in the map only when the map is next
// read as a whole, in the order the members were assigned: see TdObjectBase::Members.)
struct MemberLayout {
  static constexpr int32_t kMaxPlaces = 128;
  static constexpr int32_t kHeadroom = 16;  // places an instance has beyond those given when made
  int32_t first = 0;           // the id of placeOf[0]
  int32_t span = 0;            // ids covered from `first`
  uint16_t* placeOf = nullptr; // place + 1 of each covered id; 0: none
  int32_t count = 0;           // places given so far
  int32_t limit = kMaxPlaces;  // places it gives at most
  int32_t headroom = kHeadroom;
  int32_t* idAt = nullptr;     // the id at each place given (`limit` entries once any is given)

  SW_ENGINE_ALLOC

  int32_t PlaceOf(int32_t id) const {
    const uint32_t r = uint32_t(id) - uint32_t(first);
    return r < uint32_t(span) ? int32_t(placeOf[r]) - 1 : -1;
  }
  // Places an instance variable id that has no place yet; its place, or -1 when the layout is
  // full or the id names no instance variable.
  int32_t Learn(int32_t id);
};
// The layout of an object index, made on first ask and kept for the process (instances of a
// game loaded later with the same index share it: it only places values).
MemberLayout* MemberLayout_ForObject(int32_t objectIndex);
// The layout of the global object: room from the start for as many globals as a game assigns (up
// to its limit), since they are assigned one by one long after the object is made.
MemberLayout* MemberLayout_ForGlobals();

// ---- the object base ---------------------------------------------------------------------------
class CInstanceBase {
 public:
  RValue* slots = nullptr;  // fixed slot array; null for map-based objects

  virtual ~CInstanceBase() {}
  virtual RValue* GetMemberRef(int32_t id) = 0;
  virtual RValue* GetOwnMemberRef(int32_t id) = 0;
};

struct AccessorTableEntry {
  const char* name;
  TScriptRoutine getter;
  TScriptRoutine setter;
};

class TdObjectBase : public CInstanceBase {
 public:
  TdObjectBase* nextFree = nullptr;
  TdObjectBase* prevFree = nullptr;
  TdObjectBase* prototype = nullptr;  // linked through SetPrototype, which marks the prototype
  const char* className = nullptr;
  TObjectPropertyHook getOwnPropertyHook = nullptr;
  TObjectPropertyHook deletePropertyHook = nullptr;
  TObjectPropertyHook defineOwnPropertyHook = nullptr;
  // The member map as entered so far. A stored member first assigned a plain value waits in
  // `pendingPlaces` until something reads the map as a whole, and the map of an object with a
  // layout is made then: read it through Members(). The map alone answers a lookup only for an
  // id that StoredMember does not hold.
  MemberMap* enteredMembers = nullptr;
  // The places of stored members not yet in the map, in the order they were assigned (after the
  // storage, in its block).
  uint16_t* pendingPlaces = nullptr;
  uint32_t pendingCount = 0;
  // The members the map is made with room for when it is first needed; -1 once made (or none due).
  int32_t mapRoomDue = -1;
  // An instance's own variable storage, `storedCount` values placed by `layout`; null for
  // objects without a layout. A value there exists only while the member map points at it; the
  // rest are unset.
  MemberLayout* layout = nullptr;
  RValue* stored = nullptr;
  uint32_t storedCount = 0;  // beside the layout and the storage: a stored read takes one line
  CWeakRef** weakRefs = nullptr;
  uint32_t weakRefCount = 0;
  uint32_t slotCount = 0;
  uint32_t flags = OBJECT_FLAG_EXTENSIBLE;
  uint32_t slotCapacity = 0;
  uint32_t markEpoch = 0;
  int32_t generation = 0;
  uint32_t creationEpoch = 0;
  int32_t slot = -1;
  int32_t objectKind = OBJECT_KIND_STRUCT;
  uint32_t defaultKind = VALUE_UNSET;

  SW_ENGINE_ALLOC

  TdObjectBase(uint32_t fixedSlotCount, uint32_t defaultKindWord);
  ~TdObjectBase() override;
  TdObjectBase(const TdObjectBase&) = delete;
  TdObjectBase& operator=(const TdObjectBase&) = delete;

  // Virtual operations, in this order after the destructor and the two of CInstanceBase.
  RValue* GetMemberRef(int32_t id) override;
  RValue* GetOwnMemberRef(int32_t id) override;
  virtual bool Mark(uint32_t* bitmap, int32_t bitCount);
  virtual bool MarkThis(uint32_t* bitmap, int32_t bitCount);
  virtual bool MarkChildren();
  virtual void Free(bool recycle);
  virtual void FreeOnGCThread(bool recycle, GCDeferralList* list);
  virtual void PreFree();
  virtual RValue* GetDisposeMember();
  // Everything the object holds, for a walk of what the game can reach (see HeldVisitor). Each
  // kind that marks more than its members in Mark reports the same here.
  virtual void VisitHeld(HeldVisitor& visitor);

  // The whole member map, every member entered (null while the object has none and no map).
  MemberMap* Members() const {
    if (pendingCount != 0 || mapRoomDue >= 0) const_cast<TdObjectBase*>(this)->EnterPendingMembers();
    return enteredMembers;
  }
  // Enters the stored members waiting for the map, making the map if it is due.
  void EnterPendingMembers();
  void CreateMemberMap();
  // Room in the member map for n members before it next grows (an empty map may be replaced).
  void ReserveMembers(int32_t n);
  // The central variable write (builtin dispatch for instances, property setters, the managed
  // object guard); defined with variable access.
  bool SetVariable(int32_t varId, int32_t arrayIndex, RValue* value);
  // The member of id, added when absent; null when no memory could be had for a new one (as
  // GetMemberRef, GetOwnMemberRef and the setters, which then store nothing).
  RValue* GetOrAddSlot(int32_t id);
  RValue* FindOrAddOwnMember(int32_t id);
  RValue* FindOwnMember(int32_t id) const {
    if (RValue* s = StoredMember(id)) return s;
    return enteredMembers ? enteredMembers->Find(id) : nullptr;
  }
  // The own member of id when it lives in the object's storage and is set; null otherwise (the
  // member map then answers). One table read and one value read, no probe.
  RValue* StoredMember(int32_t id) const {
    if (!layout) return nullptr;
    const uint32_t i = uint32_t(layout->PlaceOf(id));
    if (i >= storedCount) return nullptr;
    RValue* s = &stored[i];
    return s->Kind() != VALUE_UNSET ? s : nullptr;
  }
  bool IsStoredSlot(const RValue* s) const { return stored && s >= stored && s < stored + storedCount; }
  // A new own member of id at its place in the object's storage (which the layout gives id and
  // which is unset: the member is absent), unset, as a first assignment makes it.
  RValue* AddStoredMember(int32_t id, uint32_t place) { return AddOwnMember(id, &stored[place]); }
  // The first assignment of a value that owns nothing (and is not unset) to the member at that
  // place (absent: unset): the member is made holding the value, and entered in the map when the
  // map is next read as a whole.
  void SetNewStoredMember(int32_t id, uint32_t place, int64_t payload, uint32_t attributes, uint32_t kind) {
    if (id == g_DisposeNameCurrentId.load(std::memory_order_relaxed) ||
        id == g_DisposeNameLookedUpId.load(std::memory_order_relaxed)) [[unlikely]] {
      // A "dispose" member is entered at once: the collector reads the map for it.
      AddNewDisposeMember(id, place, payload, attributes, kind);
      return;
    }
    RValue& s = stored[place];
    s.v64 = payload;
    s.flags = attributes;
    s.kind = kind;
    pendingPlaces[pendingCount++] = uint16_t(place);
  }
  // Calls fn on every own member's value: the map's and those waiting for it.
  template <typename Fn>
  void ForEachMemberValue(Fn&& fn) const {
    if (enteredMembers)
      for (int32_t i = 0; i < enteredMembers->capacity; ++i)
        if (enteredMembers->entries[i].hash > 0) fn(*enteredMembers->entries[i].slot);
    for (uint32_t k = 0; k < pendingCount; ++k) fn(stored[pendingPlaces[k]]);
  }
  // Gives the object storage for every variable its layout places so far, and some room; before
  // any member. A recycled object gives its storage up with its members.
  void UseLayout(MemberLayout* l);
  // Every prototype link is made through here, so that an object that is a prototype says so.
  void SetPrototype(TdObjectBase* p) {
    prototype = p;
    if (p && !(p->flags & OBJECT_FLAG_PROTOTYPE)) p->flags |= OBJECT_FLAG_PROTOTYPE;
  }
  // Hands back a member's slot taken out of the map (its value already released): a pool slot
  // to the pool (the list's chain on the collector's thread), a stored one back to unset.
  void ReleaseMemberSlot(RValue* s, GCDeferralList* list);
  // Takes the own member of id out of the member map, its value released and its slot handed
  // back; false when the map has no entry for it.
  bool RemoveOwnMember(int32_t id);
  RValue* GetMemberByName(const char* name);
  RValue* FindMemberByName(const char* name);
  // The own member of that name, or null; nothing is added.
  RValue* FindOwnMemberByName(const char* name) const;
  bool IsExtensible() const { return (flags & OBJECT_FLAG_EXTENSIBLE) != 0; }
  bool HasMember(const char* name) const;

  void SetMemberString(const char* name, const char* text, uint32_t attr);
  void SetMemberValue(const char* name, const RValue& value, uint32_t attr);
  void SetMemberValue(int32_t id, const RValue& value, uint32_t attr);
  void SetMemberInt(const char* name, int v, uint32_t attr);
  void SetMemberReal(const char* name, double v, uint32_t attr);
  void SetMemberObject(const char* name, TdObjectBase* obj, uint32_t attr);
  void SetMemberPointer(const char* name, void* p, uint32_t attr);
  void SetMemberInt64(const char* name, int64_t v, uint32_t attr);
  void SetMemberBool(const char* name, bool b, uint32_t attr);

  RValue* InvokeGetMemberRef(int32_t id);
  RValue* InvokeGetOwnMemberRef(int32_t id);
  void InvokePreFree();
  RValue* InvokeGetDisposeMember();

  void InitWithAccessorPrototype(TdObjectBase** prototypeHolder, const char* name,
                                 const char* prototypeName, const AccessorTableEntry* table,
                                 int count);
  // False without memory for the table entry (the reference is then not the object's).
  bool AddWeakRef(CWeakRef* ref);
  // Releases fixed slots and members; with a list (collector's thread) strings and arrays are
  // handed over unreleased.
  void FreeMembers(bool recycle, GCDeferralList* list);

 protected:
  RValue* NewOwnSlot(int32_t id);
  // Enters id into the member map at slot s (a storage place or a pool slot), set to unset.
  RValue* AddOwnMember(int32_t id, RValue* s);
  void AddNewDisposeMember(int32_t id, uint32_t place, int64_t payload, uint32_t attributes, uint32_t kind);
  // The value mark of the collector over every member and fixed slot.
  void MarkMemberValues();
};

// The root "Object" prototype, made on first use and kept alive in the global object container.
TdObjectBase* ObjectModel_RootPrototype();

// Structs, accessors and Property objects go back to their kind's free list when freed; every
// other kind is deleted.
inline bool Object_IsRecycledKind(int32_t kind) {
  return kind == OBJECT_KIND_STRUCT || kind == OBJECT_KIND_ACCESSOR || kind == OBJECT_KIND_PROPERTY;
}

// True when the value is a method object (kind word exactly 6, object kind 3).
bool Object_IsMethodValue(const RValue& v);
