// CDS_List.
#include "runtime/ds/ds_list.h"

#include <cstring>

#include "runtime/code/error.h"
#include "runtime/core/metering/metered_work.h"
#include "runtime/ds/ds.h"
#include "runtime/ds/ds_hooks.h"
#include "runtime/ds/ds_proxy.h"
#include "runtime/ds/ds_sort.h"

namespace {
// A raw copy of a value that may live in storage about to move: its bits stay valid (the
// reference they hold moves with the storage), so it can be stored from after the move.
inline void Borrow(RValue& b, const RValue& v) { memcpy(static_cast<void*>(&b), &v, sizeof b); }
}  // namespace

CDS_List::~CDS_List() {
  ReleaseItems(false);
  MM_FREE(items);
  items = nullptr;
  count = capacity = allocated_ = written_ = 0;
  DS_DetachProxy(proxy);
}

bool CDS_List::SetCapacity(int32_t n) {
  if (n < 0) n = 0;
  if (n == capacity) return true;
  if (n < capacity) {
    // Shrinking (the caller has released the items past n): a block of exactly n slots.
    if (n == 0) {
      MM_FREE(items);
      items = nullptr;
    } else {
      auto* block = static_cast<RValue*>(MM_REALLOC(items, sizeof(RValue) * size_t(n)));
      if (!block) return false;
      items = block;
    }
    allocated_ = n;
    written_ = Written() < n ? Written() : n;
  } else if (n > allocated_) {
    // Small lists start with room for 32 (a pooled block), then the block doubles up to 1 MiB
    // and grows by half past that. Doubling on would put a list of a million items in a 32 MiB
    // block, a size the C heap never keeps for reuse: every such list would map fresh pages and
    // fault each one in.
    constexpr int32_t kDoublingSlots = 65536;
    int64_t room = !allocated_ ? 32
                   : allocated_ < kDoublingSlots ? int64_t(allocated_) * 2
                                                 : int64_t(allocated_) + allocated_ / 2;
    if (room < n) room = n;
    if (room > 0x7FFFFFFF) room = 0x7FFFFFFF;
    // A reallocation: the newest block of the heap grows where it lies.
    auto* block = static_cast<RValue*>(items ? MM_REALLOC(items, sizeof(RValue) * uint64_t(room))
                                             : MM_ALLOC(sizeof(RValue) * uint64_t(room), false));
    if (!block) return false;  // the old storage stays
    items = block;
    allocated_ = int32_t(room);
  }
  capacity = n;
  if (count > capacity) count = capacity;
  return true;
}

void CDS_List::InitialiseUpTo(int32_t n) {
  const int32_t w = Written();
  if (n <= w) return;
  if (n == w + 1) {
    RValue& slot = items[w];
    slot.v64 = 0;
    slot.flags = 0;
    slot.kind = VALUE_REAL;
  } else {
    memset(static_cast<void*>(items + w), 0, sizeof(RValue) * size_t(n - w));
  }
  written_ = n;
}

void CDS_List::AddSlow(const RValue& v) {
  if (count >= capacity) {
    RValue held;
    Borrow(held, v);
    int32_t g = capacity / 8;
    if (g < 16) g = 16;
    if (count > 0x7FFFFFFF - g || !SetCapacity(count + g)) return;
    InitialiseUpTo(count + 1);
    DS_StoreValue(items[count++], held, proxy, DS_KIND_LIST, this);
    return;
  }
  InitialiseUpTo(count + 1);
  DS_StoreValue(items[count++], v, proxy, DS_KIND_LIST, this);
}

void CDS_List::Insert(int32_t i, const RValue& v) {
  if (i < 0 || i > count) return;
  RValue held;
  Borrow(held, v);
  if (count + 1 >= capacity && (count > 0x7FFFFFFF - 17 || !SetCapacity(count + 1 + 16))) return;
  InitialiseUpTo(count + 1);
  memmove(static_cast<void*>(items + i + 1), items + i, sizeof(RValue) * size_t(count - i));
  items[i].v64 = 0;
  items[i].flags = 0;
  items[i].kind = VALUE_REAL;
  ++count;
  // The value given may have been an item at or past i: `held` still carries its bits.
  DS_StoreValue(items[i], held, proxy, DS_KIND_LIST, this);
}

void CDS_List::Delete(int32_t i) {
  if (i < 0 || i >= count) return;
  written_ = Written();
  RValue::FreeIfOwning(items[i]);
  memmove(static_cast<void*>(items + i), items + i + 1, sizeof(RValue) * size_t(count - i - 1));
  RValue& last = items[count - 1];
  last.v64 = 0;
  last.flags = 0;
  last.kind = VALUE_REAL;
  --count;
}

void CDS_List::Set(int32_t i, const RValue& v, RValue* previous) {
  if (i < 0) {
    Error_Report("DS_LIST index is negative (%d)\n", i);
    return;
  }
  // Past the items the slot written owns nothing, and the value given (which may be an item
  // whose storage is about to move) is carried by its bits.
  const RValue* source = &v;
  RValue held;
  if (i >= count) {
    // Storage that cannot be had (past what an int32 capacity holds, or refused by the memory
    // manager, which reports it) leaves the list as it was.
    if (i > 0x7FFFFFFF - 17) return;
    Borrow(held, v);
    source = &held;
    if (i + 1 >= capacity && !SetCapacity(i + 1 + 16)) return;
    InitialiseUpTo(i + 1);  // the positions in between read what the storage holds
    count = i + 1;
  }
  if (previous) RValue::Assign(*previous, items[i]);
  DS_StoreValue(items[i], *source, proxy, DS_KIND_LIST, this);
}

void CDS_List::Replace(int32_t i, const RValue& v) {
  if (i < 0 || i >= count) {
    Error_Report("ds_list_replace :: Trying to access an out-of-bounds index [| %d]", i);
    return;
  }
  DS_StoreValue(items[i], v, proxy, DS_KIND_LIST, this);
}

int32_t CDS_List::FindIndex(const RValue& v) const {
  for (int32_t i = 0; i < count; ++i)
    if (DS_Compare(items[i], v) == 0) return i;
  return -1;
}

void CDS_List::ReleaseItems(bool leaveUndefined) {
  DS_BeginClear(clearing);
  written_ = Written();
  // A list of plain reals (kind words all 0) has nothing to release or destroy: a destruction
  // then skips the walk.
  uint32_t kinds = 0;
  if (!leaveUndefined)
    for (int32_t i = 0; i < count; ++i) kinds |= items[i].kind;
  for (int32_t i = 0; i < count && (leaveUndefined || kinds != 0); ++i) {
    RValue& it = items[i];
    if (it.kind & DS_MARKS) {
      DS_DestroyMarked(it);
      it.kind &= ~DS_MARKS;
    }
    RValue::FreeIfOwning(it);
    if (leaveUndefined) {
      it.v64 = 0;
      it.flags = 0;
      it.kind = VALUE_UNDEFINED;
    }
  }
  count = 0;
  DS_EndClear(clearing);
}

void CDS_List::Clear() {
  ReleaseItems(true);
  DS_DetachProxy(proxy);
}

void CDS_List::Copy(const CDS_List* source) {
  if (!source) {
    Clear();
    return;
  }
  if (source == this) return;
  // Items past the new capacity are released before the storage shrinks.
  for (int32_t i = source->capacity; i < count; ++i) {
    RValue::FreeIfOwning(items[i]);
    items[i].v64 = 0;
    items[i].kind = VALUE_REAL;
  }
  if (!SetCapacity(source->capacity)) return;
  InitialiseUpTo(capacity);
  count = source->count;
  if (!proxy && source->proxy) DS_EnsureProxy(proxy, DS_KIND_LIST, this);
  DsBarrierScope barrier(proxy);
  for (int32_t i = 0; i < capacity; ++i) {
    if (i < source->Written()) {
      RValue::Assign(items[i], source->items[i]);
    } else {
      RValue::FreeIfOwning(items[i]);
      items[i].v64 = 0;
      items[i].flags = 0;
      items[i].kind = VALUE_REAL;
    }
  }
}

void CDS_List::Shuffle() {
  if (count <= 0) return;
  uint32_t (*draw)(int32_t) = DS_Hooks().randomIntBelow;
  MeteredWorkPoll poll;  // code under a time bound is stopped part way
  for (int64_t step = 0, steps = int64_t(count) * 8; step < steps && !poll.Stopped(); ++step) {
    uint32_t a = draw(count);
    uint32_t b = draw(count);
    if (a < uint32_t(count) && b < uint32_t(count) && a != b) DS_RawSwap(items[a], items[b]);
  }
}

void CDS_List::Sort(bool ascending) {
  const int sign = ascending ? 1 : -1;
  DS_QuickSort(items, count, [sign](const RValue& x, const RValue& y) { return DS_Compare(x, y) * sign; });
}
