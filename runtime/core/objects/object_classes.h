// Concrete object classes of the runtime core: plain structs with recycling, Property objects,
// method values (CScriptRef), weak references and the collected object container.
#pragma once
#include <cstdint>

#include "runtime/core/objects/object.h"

class GCPointerSet;
class CPhysicsObject;
struct CCode;

class CScriptRef : public TdObjectBase {
 public:
  CCode* codeRecord = nullptr;
  TRoutine builtinRoutine = nullptr;
  TScriptRoutine scriptRoutine = nullptr;
  RValue callValue;  // value used by bytecode calls
  RValue boundSelf;
  TdObjectBase* staticStruct = nullptr;
  const char* methodName = nullptr;  // for the text form; null when anonymous

  CScriptRef();
  ~CScriptRef() override;
  void Free(bool recycle) override;
  void FreeOnGCThread(bool recycle, GCDeferralList* list) override;
};

class CWeakRef : public TdObjectBase {
 public:
  TdObjectBase* target = nullptr;

  CWeakRef();
  ~CWeakRef() override;
  // False when its "ref" property could not be made (no memory): a reference without it is not
  // to be handed out.
  bool Whole() const { return m_whole; }
  void SetTarget(TdObjectBase* obj);
  // The target, or null once it is gone (freed, or found unreachable by the running collection).
  TdObjectBase* LiveTarget() const;
  void Free(bool recycle) override;
  void FreeOnGCThread(bool recycle, GCDeferralList* list) override;
  void PreFree() override;

 private:
  bool m_whole = false;
};

class GCObjectContainer : public TdObjectBase {
 public:
  GCPointerSet* set = nullptr;

  GCObjectContainer();
  ~GCObjectContainer() override;
  bool Mark(uint32_t* bitmap, int32_t bitCount) override;
  // (VisitHeld reports none of its objects: a container keeps them alive for the runtime, as
  // the keep-alive set does every instance, proxy and shared prototype, and names none of them
  // to the game.)
  void Free(bool recycle) override;
  void FreeOnGCThread(bool recycle, GCDeferralList* list) override;
  bool Contains(TdObjectBase* obj) const;
  int Count() const;
  int Capacity() const;
};

// Records how many instance variables the data file declared: instances, method objects and
// containers pass it as their fixed slot count (their members still live in member maps).
extern uint32_t g_InstanceVariableCount;

// Moved on whenever an instance's flags word changes one of InstanceFlagsWord::kActivityBits.
// Main thread only.
extern uint64_t g_InstanceActivityEpoch;

// An instance's flags word: it reads and writes as a uint32_t. A write that changes one of the
// bits saying whether the instance counts as active in its object's lists (deleted 0x1,
// deactivated 0x2, object change pending 0x40000, destroy pending 0x100000) moves
// g_InstanceActivityEpoch on, so that the counts of active instances the world keeps learn they
// are stale however the word was written.
class InstanceFlagsWord {
 public:
  static constexpr uint32_t kActivityBits = 0x140003;

  InstanceFlagsWord() = default;
  InstanceFlagsWord(uint32_t bits) : m_bits(bits) {}  // NOLINT(google-explicit-constructor)
  InstanceFlagsWord(const InstanceFlagsWord&) = default;
  operator uint32_t() const { return m_bits; }  // NOLINT(google-explicit-constructor)
  InstanceFlagsWord& operator=(const InstanceFlagsWord& other) { return Store(other.m_bits); }
  InstanceFlagsWord& operator=(uint32_t bits) { return Store(bits); }
  InstanceFlagsWord& operator|=(uint32_t bits) { return Store(m_bits | bits); }
  InstanceFlagsWord& operator&=(uint32_t bits) { return Store(m_bits & bits); }
  InstanceFlagsWord& operator^=(uint32_t bits) { return Store(m_bits ^ bits); }

 private:
  InstanceFlagsWord& Store(uint32_t bits) {
    if ((bits ^ m_bits) & kActivityBits) ++g_InstanceActivityEpoch;
    m_bits = bits;
    return *this;
  }
  uint32_t m_bits = 0;
};

// What the core and code areas may read of an instance: its id, its object's index, its flags
// word and its physics body. The world's CInstance (runtime/world/instances/instance.h) derives
// from it and owns the rest of the instance's state; an object of kind OBJECT_KIND_INSTANCE is
// always one.
class CInstanceHeader : public TdObjectBase {
 public:
  int32_t id = 0;
  int32_t objectIndex = -1;
  InstanceFlagsWord instanceFlags;
  CPhysicsObject* physicsObject = nullptr;

 protected:
  CInstanceHeader(int32_t instanceId, int32_t objIndex)
      : TdObjectBase(g_InstanceVariableCount, VALUE_UNSET), id(instanceId), objectIndex(objIndex) {
    objectKind = OBJECT_KIND_INSTANCE;
  }
};
inline CInstanceHeader* Instance_Header(TdObjectBase* obj) {
  return obj && obj->objectKind == OBJECT_KIND_INSTANCE ? static_cast<CInstanceHeader*>(obj)
                                                        : nullptr;
}
// The shared "[[Instance]]" prototype.
TdObjectBase* Instance_SharedPrototype();

TdObjectBase* Struct_Allocate(uint32_t slotCount, uint32_t defaultKind, int32_t objectKind);
void Struct_InitPlain(RValue* objectValue);
TdObjectBase* Struct_SharedPrototype();
TdObjectBase* Property_Create(TdObjectBase* owner, TScriptRoutine getter, TScriptRoutine setter);
// A property of a class's prototype (TdObjectBase::InitWithAccessorPrototype): its getter and
// setter run only on an object of the class, of its object kind and class name. Any struct may
// be given the prototype (static_set), and the accessors read their object as the class's own
// record: on anything else a read or write of the property is a runtime error.
TdObjectBase* Property_CreateForClass(TScriptRoutine getter, TScriptRoutine setter, int32_t objectKind,
                                      const char* className);
bool Property_Is(const RValue& v);

// Reads a slot value, through its getter when it holds a Property (index INT_MIN = none).
void RValue_GetWithProperty(RValue* out, RValue* slotValue, TdObjectBase* self, int32_t index);
// Stores into a slot, through the setter when it holds a Property.
void RValue_SetWithProperty(RValue* slot, RValue* newValue, TdObjectBase* self, int32_t index);

RValue& CWeakRef_RefGetter(CInstance* self, CInstance* other, RValue& result, int argc,
                           RValue** args);
// weak_ref_create(struct or instance)
void F_WeakRefCreate(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);

// The global object container "@@ObjectContainer@@" (made at game load).
GCObjectContainer* GC_GlobalContainer();
GCObjectContainer* GC_CreateGlobalContainer();
void GC_KeepAlive(TdObjectBase* obj);
void GCObjectContainer_Remove(TdObjectBase* obj);

// The "[[Method]]" prototype maker and the shared method prototype of CScriptRef.
TdObjectBase* Method_CreatePrototype();
TdObjectBase* Method_SharedPrototype();
void Method_GetTypeName(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);

// A growable list of pointers used by instance bookkeeping.
struct PtrList {
  void** items;
  int32_t count;
  int32_t capacity;
  // The pointer's index, added at the end when not listed; -1, with the list as it was, without
  // memory for its growth.
  int32_t IndexOfOrAdd(void* p);
  void Free();
};

// Forgets the shared prototypes and the global container (shutdown and tests that restart the
// object world): the objects themselves are left to the collector.
void ObjectClasses_ForgetGlobals();
// Called for every object the collector frees: a shared prototype or the global container that is
// freed (after its roots were forgotten) must not stay behind in a static pointer.
void ObjectClasses_OnFree(TdObjectBase* obj);
