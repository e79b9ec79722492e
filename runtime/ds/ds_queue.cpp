// CDS_Queue.
#include "runtime/ds/ds_queue.h"

#include <cstring>

#include "runtime/ds/ds.h"
#include "runtime/ds/ds_proxy.h"

CDS_Queue::~CDS_Queue() {
  Clear();
  MM_FREE(items);
  items = nullptr;
  capacity = 0;
}

void CDS_Queue::Enqueue(const RValue& v) {
  RValue held;
  memcpy(static_cast<void*>(&held), &v, sizeof held);  // v may be a slot of this queue
  if (tail >= capacity) {
    if (tail > 0x7FFFFFFF - 16) return;
    auto* grown = static_cast<RValue*>(MM_REALLOC(items, sizeof(RValue) * size_t(tail + 16)));
    if (!grown) return;
    items = grown;
    capacity = tail + 16;
  }
  DS_StoreValue(items[tail], held, proxy, DS_KIND_QUEUE, this);
  ++tail;
}

RValue* CDS_Queue::Dequeue() {
  if (head >= tail) return nullptr;
  const int32_t n = head + 1;
  head = n;
  if (n > 16 && n > tail / 2) {
    // Compaction: tail - n < n, so the slot taken out (n - 1) is not among those written.
    for (int32_t i = n; i < tail; ++i) {
      memcpy(static_cast<void*>(&items[i - n]), &items[i], sizeof(RValue));
      items[i].v64 = 0;
      items[i].flags = 0;
      items[i].kind = VALUE_REAL;
    }
    head = 0;
    tail -= n;
  }
  return &items[n - 1];
}

void CDS_Queue::Clear() {
  for (int32_t i = 0; i < capacity; ++i) {
    RValue::FreeIfOwning(items[i]);
    items[i].v64 = 0;
    items[i].flags = 0;
    items[i].kind = VALUE_UNDEFINED;
  }
  head = tail = 0;
  DS_DetachProxy(proxy);
}

void CDS_Queue::Copy(const CDS_Queue* source) {
  if (!source) {
    Clear();
    return;
  }
  if (source == this) return;
  for (int32_t i = source->capacity; i < capacity; ++i) RValue::FreeIfOwning(items[i]);
  auto* grown = static_cast<RValue*>(MM_REALLOC(items, sizeof(RValue) * size_t(source->capacity)));
  if (!grown && source->capacity > 0) return;
  items = grown;
  capacity = source->capacity;
  head = source->head;
  tail = source->tail;
  if (!proxy && source->proxy) DS_EnsureProxy(proxy, DS_KIND_QUEUE, this);
  DsBarrierScope barrier(proxy);
  for (int32_t i = 0; i < capacity; ++i) {
    const RValue& s = source->items[i];
    // Outside head .. tail - 1 a slot should hold the number 0 its dequeuer left; a collected
    // value there would no longer be kept alive by the source, so it is not copied.
    if ((i < head || i >= tail) && DS_IsCollectable(s.kind)) {
      RValue::FreeIfOwning(items[i]);
      items[i].v64 = 0;
      items[i].flags = 0;
      items[i].kind = VALUE_REAL;
      continue;
    }
    RValue::Assign(items[i], s);
  }
}
