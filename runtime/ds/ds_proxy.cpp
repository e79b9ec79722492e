// DS_GCProxy and the storage rule.
#include "runtime/ds/ds_proxy.h"

#include "runtime/core/objects/gc.h"
#include "runtime/core/objects/object_classes.h"
#include "runtime/ds/ds.h"
#include "runtime/ds/ds_grid.h"
#include "runtime/ds/ds_list.h"
#include "runtime/ds/ds_map.h"
#include "runtime/ds/ds_priority.h"
#include "runtime/ds/ds_queue.h"
#include "runtime/ds/ds_stack.h"

// Lets the collector and other visitors reach the values inside a structure, through one switch on
// the structure's kind. The store helpers create the proxy at the first collectable value and keep
// it on the root stack while values are copied. Detaching cuts the link back to the structure, so
// a later mark finds no kind to walk and never follows a pointer to a structure that is gone.
DS_GCProxy::DS_GCProxy(int32_t kind, void* ownerStructure)
    : TdObjectBase(0, VALUE_UNSET), dsKind(kind), owner(ownerStructure) {
  GC_RegisterNewObject(this);
  objectKind = OBJECT_KIND_CONTAINER;
  // Alive until the owner detaches it.
  GC_KeepAlive(this);
}

namespace {
// Calls f on every value a structure of that kind holds.
template <typename F>
void ForEachHeld(int32_t dsKind, void* owner, F&& f) {
  auto range = [&](const RValue* values, int64_t n) {
    for (int64_t i = 0; i < n; ++i) f(values[i]);
  };
  // The kind alone decides how the untyped owner is cast, so the two must always be set together.
  switch (dsKind) {
    case DS_KIND_MAP:
      static_cast<CDS_Map*>(owner)->ForEach([&](const DSMapEntry* e) {
        f(e->key);
        f(e->value);
      });
      break;
    case DS_KIND_LIST: {
      auto* l = static_cast<CDS_List*>(owner);
      range(l->items, l->count);
      break;
    }
    case DS_KIND_STACK: {
      auto* s = static_cast<CDS_Stack*>(owner);
      range(s->items, s->count);
      break;
    }
    case DS_KIND_QUEUE: {
      auto* q = static_cast<CDS_Queue*>(owner);
      // Only head to tail - 1 is walked; slots before head have already been handed out.
      if (q->items) range(q->items + q->head, q->tail - q->head);
      break;
    }
    case DS_KIND_GRID: {
      auto* g = static_cast<CDS_Grid*>(owner);
      // The product is taken in 64 bits: 70,000 by 70,000 cells would not fit in an int32_t.
      if (g->cells) range(g->cells, int64_t(g->width) * g->height);
      break;
    }
    case DS_KIND_PRIORITY: {
      auto* p = static_cast<CDS_Priority*>(owner);
      range(p->values, p->count);
      range(p->priorities, p->count);
      break;
    }
    default:  // detached
      break;
  }
}

// The collector's value mark, for values whose kind word may carry nesting marks.
inline void MarkHeld(const RValue& v, TdObjectBase* holder) {
  if (!DS_IsCollectable(v.kind)) return;
  // The marks are stripped from a temporary, so the collector sees an ordinary kind while the
  // stored slot keeps its marks.
  if (v.kind & ~KIND_MASK) {
    RValue plain;
    plain.v64 = v.v64;
    plain.flags = v.flags;
    plain.kind = v.kind & KIND_MASK;
    GC_MarkValue(&plain, holder);
  } else {
    GC_MarkValue(&v, holder);
  }
}
}  // namespace

bool DS_GCProxy::Mark(uint32_t* bitmap, int32_t bitCount) {
  if (!TdObjectBase::Mark(bitmap, bitCount)) return false;
  ForEachHeld(dsKind, owner, [this](const RValue& v) { MarkHeld(v, this); });
  return true;
}

void DS_VisitHeld(int32_t dsKind, void* structure, HeldVisitor& visitor) {
  ForEachHeld(dsKind, structure, [&](const RValue& v) {
    // A number 5 carrying the map mark is reported twice: here as a value, then as a reference to
    // map 5. A nesting mark other than the map one gives a list reference.
    visitor.Value(v);
    // A nested structure's index with a nesting mark names it whatever the value's kind.
    if (!(v.kind & DS_MARKS)) return;
    RValue plain = v;
    plain.kind &= KIND_MASK;
    visitor.Ref((v.kind & DS_MARK_MAP) ? REFTYPE_DS_MAP : REFTYPE_DS_LIST, RValue_ToInt32(&plain));
  });
}

// Only the proxy goes; the structure it served is not touched.
void DS_GCProxy::Free(bool recycle) {
  FreeMembers(recycle, nullptr);
  delete this;
}

void DS_GCProxy::FreeOnGCThread(bool recycle, GCDeferralList* list) {
  FreeMembers(recycle, list);
  delete this;
}

void DS_EnsureProxy(DS_GCProxy*& proxy, int32_t dsKind, void* owner) {
  if (!proxy) proxy = new DS_GCProxy(dsKind, owner);
}

void DS_DetachProxy(DS_GCProxy*& proxy) {
  if (!proxy) return;
  // The link is cut before the proxy leaves the container, since from then on the collector may
  // free it. Nulling the owner's field lets a later store make a fresh proxy.
  proxy->dsKind = -1;
  proxy->owner = nullptr;
  GCObjectContainer_Remove(proxy);
  proxy = nullptr;
}

// The depth is read before the push, so the destructor can drop whatever was added since. If the
// stack is already at or below that depth, it pops nothing.
DsBarrierScope::DsBarrierScope(TdObjectBase* holder) : depth_(GC_RootDepth()) { GC_PushRoot(holder); }
DsBarrierScope::~DsBarrierScope() {
  uint32_t now = GC_RootDepth();
  if (now > depth_) GC_PopRoots(now - depth_);
}

void DS_StoreCollectable(RValue& slot, const RValue& v, DS_GCProxy*& proxy, int32_t dsKind, void* owner) {
  DS_EnsureProxy(proxy, dsKind, owner);
  DsBarrierScope barrier(proxy);
  RValue::Assign(slot, v);
}

void DS_StorePair(RValue& slotA, const RValue& a, RValue& slotB, const RValue& b, DS_GCProxy*& proxy,
                  int32_t dsKind, void* owner) {
  if (!DS_IsCollectable(a.kind) && !DS_IsCollectable(b.kind)) {
    RValue::Assign(slotA, a);
    RValue::Assign(slotB, b);
    return;
  }
  // One scope covers both copies, even when only one of the pair is collectable.
  DS_EnsureProxy(proxy, dsKind, owner);
  DsBarrierScope barrier(proxy);
  RValue::Assign(slotA, a);
  RValue::Assign(slotB, b);
}
