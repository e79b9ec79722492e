// The collector's view into a data structure, and the rule every store into a structure follows.
//
// Structures are not collected objects: the collector never sees the values they hold. A
// structure that stores an array, object or accessor therefore makes one DS_GCProxy, a small
// collected object kept alive in the global object container, whose Mark marks every value the
// structure holds. Stores push the proxy on the collector's root stack so the write barrier of
// the copy takes it as holder (an old proxy remembered against a young value). The owner detaches
// the proxy when it is cleared or destroyed; from then on the proxy marks nothing and the
// collector frees it like any unreachable object. A structure that only ever held numbers and
// strings never makes one.
#pragma once
#include <cstdint>

#include "runtime/core/objects/object.h"
#include "runtime/ds/ds.h"

class DS_GCProxy : public TdObjectBase {
 public:
  int32_t dsKind;  // DsKind of the owner; -1 once detached
  void* owner;

  DS_GCProxy(int32_t dsKind, void* owner);
  bool Mark(uint32_t* bitmap, int32_t bitCount) override;
  void Free(bool recycle) override;
  void FreeOnGCThread(bool recycle, GCDeferralList* list) override;
};

// Tells the visitor every value a structure of that kind holds (and, for a value with a nesting
// mark, the structure it names), as the proxy's mark reaches them.
void DS_VisitHeld(int32_t dsKind, void* structure, HeldVisitor& visitor);

void DS_EnsureProxy(DS_GCProxy*& proxy, int32_t dsKind, void* owner);
void DS_DetachProxy(DS_GCProxy*& proxy);

// Copies v into slot (kind word with its marks, flags, payload): the old value is released, a
// string gains a reference, an array or object gets the write barrier with the proxy as holder.
void DS_StoreCollectable(RValue& slot, const RValue& v, DS_GCProxy*& proxy, int32_t dsKind, void* owner);
inline void DS_StoreValue(RValue& slot, const RValue& v, DS_GCProxy*& proxy, int32_t dsKind, void* owner) {
  if (DS_IsCollectable(v.kind)) DS_StoreCollectable(slot, v, proxy, dsKind, owner);
  else RValue::Assign(slot, v);
}
// The same for two slots written together (a map entry's key and value, a priority pair).
void DS_StorePair(RValue& slotA, const RValue& a, RValue& slotB, const RValue& b, DS_GCProxy*& proxy,
                  int32_t dsKind, void* owner);

// Makes `holder` (possibly null) the write-barrier holder of the value copies made while the
// scope lives (it sits on top of the collector's root stack).
class DsBarrierScope {
 public:
  explicit DsBarrierScope(TdObjectBase* holder);
  ~DsBarrierScope();
  DsBarrierScope(const DsBarrierScope&) = delete;
  DsBarrierScope& operator=(const DsBarrierScope&) = delete;

 private:
  uint32_t depth_;
};
