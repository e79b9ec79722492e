// CDS_Priority.
#include "runtime/ds/ds_priority.h"

#include <cstring>

#include "runtime/ds/ds.h"
#include "runtime/ds/ds_proxy.h"

namespace {
// Keeps pairs in two parallel arrays: slot i of one holds the value and slot i of the other its
// priority, so a move or removal must touch both. Adding writes at count; taking an extreme scans
// the priorities, copies the value out and then closes the gap. Stores run with the proxy as
// barrier holder whenever a collectable value is involved.
inline void SetZero(RValue& v) {
  v.v64 = 0;
  v.flags = 0;
  v.kind = VALUE_REAL;
}

// Reallocates an array to n slots, releasing what lies past n first; false when it cannot be had.
bool Reslot(RValue*& a, int32_t& capacity, int32_t n) {
  // Slots about to be cut off may own payloads that nothing can reach after the reallocation.
  // Shrinking from 32 to 16 releases slots 16 to 31; growing releases nothing.
  for (int32_t i = n; i < capacity; ++i) RValue::FreeIfOwning(a[i]);
  auto* grown = static_cast<RValue*>(MM_REALLOC(a, sizeof(RValue) * size_t(n)));
  if (!grown && n > 0) {
    if (capacity > n) capacity = n;  // the released tail is no longer counted
    return false;
  }
  a = grown;
  capacity = n;
  return true;
}
}  // namespace

CDS_Priority::~CDS_Priority() { Clear(); }

void CDS_Priority::Add(const RValue& v, const RValue& p) {
  RValue hv, hp;  // raw copies: v or p may live in the arrays about to move
  memcpy(static_cast<void*>(&hv), &v, sizeof hv);
  memcpy(static_cast<void*>(&hp), &p, sizeof hp);
  if (count >= valueCapacity) {
    if (count > 0x7FFFFFFF - 16) return;
    const int32_t n = count + 16;
    if (!Reslot(values, valueCapacity, n) || !Reslot(priorities, priorityCapacity, n)) return;
  }
  DS_StorePair(values[count], hv, priorities[count], hp, proxy, DS_KIND_PRIORITY, this);
  ++count;
}

void CDS_Priority::ChangePriority(const RValue& v, const RValue& p) {
  for (int32_t i = 0; i < count; ++i)
    if (DS_Compare(values[i], v) == 0) {
      DS_StoreValue(priorities[i], p, proxy, DS_KIND_PRIORITY, this);
      return;
    }
}

// With count 5, removing slot 1 moves pair 4 into slot 1, resets slot 4 and leaves count 4. The
// move is a raw copy, so ownership passes without touching reference counts.
void CDS_Priority::RemoveSlot(int32_t i) {
  RValue::FreeIfOwning(values[i]);
  RValue::FreeIfOwning(priorities[i]);
  const int32_t last = count - 1;
  if (i != last) {
    memcpy(static_cast<void*>(&values[i]), &values[last], sizeof(RValue));
    memcpy(static_cast<void*>(&priorities[i]), &priorities[last], sizeof(RValue));
  }
  // Stale bytes here would name a payload that slot i now owns or that was just released, and
  // Clear, which walks the whole capacity, would release it again.
  SetZero(values[last]);
  SetZero(priorities[last]);
  --count;
}

void CDS_Priority::DeleteValue(const RValue& v) {
  for (int32_t i = 0; i < count; ++i)
    if (DS_Compare(values[i], v) == 0) {
      RemoveSlot(i);
      return;
    }
}

// A sign of 1 looks for the highest priority and -1 for the lowest. For priorities 3, 7, 7 the
// results are slot 1 and slot 0; the strict test keeps the earlier of two equals.
int32_t CDS_Priority::BestSlot(int sign) const {
  if (count <= 0) return -1;
  int32_t best = 0;
  for (int32_t i = 1; i < count; ++i)
    if (DS_Compare(priorities[i], priorities[best]) * sign > 0) best = i;
  return best;
}

void CDS_Priority::DeleteMax(RValue& out) {
  out.SetReal(0);
  int32_t best = BestSlot(1);
  if (best < 0) return;
  // The copy must come first, because RemoveSlot releases the value and may put another pair in
  // its slot.
  RValue::Assign(out, values[best]);
  RemoveSlot(best);
}

void CDS_Priority::DeleteMin(RValue& out) {
  out.SetReal(0);
  int32_t best = BestSlot(-1);
  if (best < 0) return;
  RValue::Assign(out, values[best]);
  RemoveSlot(best);
}

// The pointer leads into the array itself, so adding, removing or clearing can leave it stale.
RValue* CDS_Priority::FindMax() {
  int32_t best = BestSlot(1);
  return best < 0 ? nullptr : &values[best];
}

RValue* CDS_Priority::FindMin() {
  int32_t best = BestSlot(-1);
  return best < 0 ? nullptr : &values[best];
}

RValue* CDS_Priority::FindPriority(const RValue& v) {
  for (int32_t i = 0; i < count; ++i)
    if (DS_Compare(values[i], v) == 0) return &priorities[i];
  return nullptr;
}

void CDS_Priority::Clear() {
  for (int32_t i = 0; i < valueCapacity; ++i) RValue::FreeIfOwning(values[i]);
  for (int32_t i = 0; i < priorityCapacity; ++i) RValue::FreeIfOwning(priorities[i]);
  MM_FREE(values);
  MM_FREE(priorities);
  values = priorities = nullptr;
  count = valueCapacity = priorityCapacity = 0;
  DS_DetachProxy(proxy);
}

void CDS_Priority::Copy(const CDS_Priority* source) {
  if (!source) {
    Clear();
    return;
  }
  if (source == this) return;
  // The proxy has to exist before the barrier scope below is opened with it.
  if (!proxy && source->proxy) DS_EnsureProxy(proxy, DS_KIND_PRIORITY, this);
  if (!Reslot(values, valueCapacity, source->valueCapacity) ||
      !Reslot(priorities, priorityCapacity, source->priorityCapacity)) {
    count = 0;
    return;
  }
  count = source->count;
  DsBarrierScope barrier(proxy);
  for (int32_t i = 0; i < valueCapacity; ++i) RValue::Assign(values[i], source->values[i]);
  for (int32_t i = 0; i < priorityCapacity; ++i) RValue::Assign(priorities[i], source->priorities[i]);
}
