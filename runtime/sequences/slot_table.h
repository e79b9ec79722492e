// The slot table of the sequence runtime's registries (sequences, sequence instances, animation
// curves): a slot is empty or holds one object, which stores its slot number as its `index`.
// A new object takes the lowest empty slot; when the table is full before the search its
// capacity doubles (0 becomes 1). Slots are never compacted, so an index is kept for life and
// a freed index is reused by the next creation.
//
// The table owns what it holds: with the collector enabled every stored object is also kept
// alive in the global object container and removal hands it back to the collector; with the
// collector disabled removal deletes it. Main thread only.
#pragma once
#include <cstdint>

#include "runtime/core/memory/grow.h"
#include "runtime/core/memory/memory.h"
#include "runtime/core/objects/gc.h"
#include "runtime/core/objects/object_classes.h"

template <class T>
struct SequenceSlotTable {
  T** slots = nullptr;
  int32_t count = 0;
  int32_t capacity = 0;

  T* Get(int32_t index) const { return index >= 0 && index < capacity ? slots[index] : nullptr; }
  bool Contains(const T* obj) const {
    if (!obj) return false;
    for (int32_t i = 0; i < capacity; ++i)
      if (slots[i] == obj) return true;
    return false;
  }
  // Stores obj in the lowest empty slot and sets its index; the slot number, or -1 (the table
  // as it was, obj not stored) without memory for the table's growth.
  int32_t Add(T* obj) {
    if (count == capacity) {
      const int32_t old = capacity;
      if (!MM_GrowArray(slots, capacity, capacity ? capacity * 2 : 1)) return -1;
      for (int32_t i = old; i < capacity; ++i) slots[i] = nullptr;
    }
    int32_t at = 0;
    while (slots[at]) ++at;
    slots[at] = obj;
    ++count;
    obj->index = at;
    if (g_GCEnabled) GC_KeepAlive(obj);
    return at;
  }
  // A new object (null allowed) stored as Add stores it; null when it is null or the table has
  // no room for it, which then gives it up (the collector takes it, or it is deleted).
  T* Adopt(T* obj) {
    if (!obj || Add(obj) >= 0) return obj;
    if (!g_GCEnabled) delete obj;
    return nullptr;
  }
  // Empties the object's slot; false when the table does not hold it. The object is not freed,
  // nor read: the collector's pre-free hooks ask with pointers to objects that may be dead.
  bool Forget(const T* obj) {
    if (!obj) return false;
    for (int32_t at = 0; at < capacity; ++at)
      if (slots[at] == obj) {
        slots[at] = nullptr;
        --count;
        return true;
      }
    return false;
  }
  // Empties the slot and hands the object to the collector, or deletes it.
  void Release(T* obj) {
    if (!Forget(obj)) return;
    if (g_GCEnabled) GCObjectContainer_Remove(obj);
    else delete obj;
  }
  // Releases everything and frees the slot array.
  void Clear() {
    for (int32_t i = 0; i < capacity; ++i)
      if (T* obj = slots[i]) Release(obj);
    MM_FREE(slots);
    slots = nullptr;
    count = capacity = 0;
  }
  // Forgets the slots without releasing the objects (their collector world was torn down).
  void Abandon() {
    MM_FREE(slots);
    slots = nullptr;
    count = capacity = 0;
  }
};
