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

DS_GCProxy::DS_GCProxy(int32_t kind, void* ownerStructure)
    : TdObjectBase(0, VALUE_UNSET), dsKind(kind), owner(ownerStructure) {
  GC_RegisterNewObject(this);
  objectKind = OBJECT_KIND_CONTAINER;
  // Alive until the owner detaches it.
  GC_KeepAlive(this);
}

namespace {
// The collector's value mark, for values whose kind word may carry nesting marks.
inline void MarkHeld(const RValue& v, TdObjectBase* holder) {
  if (!DS_IsCollectable(v.kind)) return;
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

void MarkRange(const RValue* values, int64_t n, TdObjectBase* holder) {
  for (int64_t i = 0; i < n; ++i) MarkHeld(values[i], holder);
}
}  // namespace

bool DS_GCProxy::Mark(uint32_t* bitmap, int32_t bitCount) {
  if (!TdObjectBase::Mark(bitmap, bitCount)) return false;
  switch (dsKind) {
    case DS_KIND_MAP:
      static_cast<CDS_Map*>(owner)->ForEach([this](const DSMapEntry* e) {
        MarkHeld(e->key, this);
        MarkHeld(e->value, this);
      });
      break;
    case DS_KIND_LIST: {
      auto* l = static_cast<CDS_List*>(owner);
      MarkRange(l->items, l->count, this);
      break;
    }
    case DS_KIND_STACK: {
      auto* s = static_cast<CDS_Stack*>(owner);
      MarkRange(s->items, s->count, this);
      break;
    }
    case DS_KIND_QUEUE: {
      auto* q = static_cast<CDS_Queue*>(owner);
      if (q->items) MarkRange(q->items + q->head, q->tail - q->head, this);
      break;
    }
    case DS_KIND_GRID: {
      auto* g = static_cast<CDS_Grid*>(owner);
      if (g->cells) MarkRange(g->cells, int64_t(g->width) * g->height, this);
      break;
    }
    case DS_KIND_PRIORITY: {
      auto* p = static_cast<CDS_Priority*>(owner);
      MarkRange(p->values, p->count, this);
      MarkRange(p->priorities, p->count, this);
      break;
    }
    default:  // detached
      break;
  }
  return true;
}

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
  proxy->dsKind = -1;
  proxy->owner = nullptr;
  GCObjectContainer_Remove(proxy);
  proxy = nullptr;
}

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
  DS_EnsureProxy(proxy, dsKind, owner);
  DsBarrierScope barrier(proxy);
  RValue::Assign(slotA, a);
  RValue::Assign(slotB, b);
}
