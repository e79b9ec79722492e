// CDS_Stack.
#include "runtime/ds/ds_stack.h"

#include <cstring>

#include "runtime/ds/ds.h"
#include "runtime/ds/ds_proxy.h"

namespace {
// Storage of n slots (grown slots zero); false when it cannot be had.
bool Resize(RValue*& items, int32_t& capacity, int32_t n) {
  auto* grown = static_cast<RValue*>(MM_REALLOC(items, sizeof(RValue) * size_t(n)));
  if (!grown && n > 0) return false;
  items = grown;
  capacity = n;
  return true;
}
}  // namespace

CDS_Stack::~CDS_Stack() { Clear(); }

void CDS_Stack::Push(const RValue& v) {
  // The old top that Pop left in this very slot goes back in place.
  if (&v == items + count && count < capacity) {
    ++count;
    return;
  }
  RValue held;
  memcpy(static_cast<void*>(&held), &v, sizeof held);  // v may be an item of this stack
  if (count >= capacity && (count > 0x7FFFFFFF - 16 || !Resize(items, capacity, count + 16))) return;
  DS_StoreValue(items[count], held, proxy, DS_KIND_STACK, this);
  ++count;
}

RValue* CDS_Stack::Pop() {
  if (count <= 0) return nullptr;
  return &items[--count];
}

void CDS_Stack::Clear() {
  // Slots past count may still hold what Pop left for its caller; they are released too.
  for (int32_t i = 0; i < capacity; ++i) RValue::FreeIfOwning(items[i]);
  MM_FREE(items);
  items = nullptr;
  count = capacity = 0;
  DS_DetachProxy(proxy);
}

void CDS_Stack::Copy(const CDS_Stack* source) {
  if (!source) {
    Clear();
    return;
  }
  if (source == this) return;
  for (int32_t i = 0; i < capacity; ++i) {
    RValue::FreeIfOwning(items[i]);
    items[i].v64 = 0;
    items[i].kind = VALUE_REAL;
  }
  if (!Resize(items, capacity, source->capacity)) return;
  count = source->count;
  if (!proxy && source->proxy) DS_EnsureProxy(proxy, DS_KIND_STACK, this);
  // Only the items: a slot past the source's count may hold a value its popper has since let
  // go of (the collector no longer keeps what it refers to).
  DsBarrierScope barrier(proxy);
  for (int32_t i = 0; i < count; ++i) items[i].CopyConstruct(source->items[i]);
}
