// CDS_List: the growable array of values behind the list builtins; other areas also build lists
// to hand results to scripts (Add, then Size and GetItem).
//
// Invariant: 0 <= count <= capacity; storage slots at or past count are not items and own
// nothing. A slot that never held an item reads as the number 0. The capacity follows the list's
// growth rule exactly; the block behind it may be larger (it grows by half, so that most growth
// steps move nothing), and slots past the ones written are not initialised yet: appending writes them
// first, and whatever else exposes such a slot (a write past the end, a copy) zeroes it then.
#pragma once
#include <cstdint>

#include "runtime/core/memory/memory.h"
#include "runtime/core/value.h"
#include "runtime/ds/ds.h"

class DS_GCProxy;

class CDS_List {
 public:
  int32_t count = 0;
  int32_t capacity = 0;
  RValue* items = nullptr;
  uint32_t visitStamp = 0;       // nested destruction
  DS_GCProxy* proxy = nullptr;   // made by the first collectable store
  bool clearing = false;         // a nesting mark that leads back here while clearing destroys nothing

  SW_ENGINE_ALLOC

  CDS_List() = default;
  virtual ~CDS_List();
  CDS_List(const CDS_List&) = delete;
  CDS_List& operator=(const CDS_List&) = delete;

  // Appends a copy; the capacity grows by max(16, capacity / 8).
  void Add(const RValue& v) {
    if (count < capacity && !DS_IsCollectable(v.kind)) {
      items[count++].CopyConstruct(v);  // the slot owns nothing
      return;
    }
    AddSlow(v);
  }
  // 0 <= i <= count: the items from i move up one and v goes to i; other i: nothing.
  void Insert(int32_t i, const RValue& v);
  // 0 <= i < count: item i is released, the rest move down, the vacated slot reads 0.
  void Delete(int32_t i);
  // Writes position i, extending the list to i + 1 items (positions in between keep what the
  // storage held). previous (may be null) receives a copy of the old value. A negative i raises
  // "DS_LIST index is negative (%d)\n" and changes nothing.
  void Set(int32_t i, const RValue& v, RValue* previous);
  // Overwrites an existing item; outside the list raises
  // "ds_list_replace :: Trying to access an out-of-bounds index [| %d]".
  void Replace(int32_t i, const RValue& v);
  RValue* GetItem(int32_t i) { return uint32_t(i) < uint32_t(count) ? &items[i] : nullptr; }
  int32_t Size() const { return count; }
  bool Empty() const { return count == 0; }
  // The lowest position whose item compares equal to v (data-structure epsilon), else -1.
  int32_t FindIndex(const RValue& v) const;
  // Destroys the structures that marked items name, releases every item (left undefined), count
  // 0, proxy detached; storage and capacity stay. Holds DsMutex.
  void Clear();
  // Takes the source's count, capacity and every storage slot (marks included); null clears.
  void Copy(const CDS_List* source);
  // count x 8 swaps of two drawn positions (two draws a step).
  void Shuffle();
  // Quicksort by the data-structure comparison; not stable.
  void Sort(bool ascending);

  // Text form (ds_text.cpp). Write returns a memory-manager text the caller frees.
  char* Write() const;
  bool Read(const char* text, bool legacy);

  // A capacity of exactly n slots (the caller has released any items past n; slots past the
  // old capacity read as the number 0). False, and nothing changed, when the memory cannot be
  // had.
  bool SetCapacity(int32_t n);
  // Zeroes the slots below n that were never written (n <= capacity).
  void InitialiseUpTo(int32_t n);

 private:
  void AddSlow(const RValue& v);
  // Releases every item; with `leaveUndefined` the items are left undefined (a clear) rather
  // than untouched (a destruction, whose storage goes next).
  void ReleaseItems(bool leaveUndefined);
  // Slots below max(written_, count) hold values; those from there up read as 0. (Items are
  // always written; written_ records what lies past count once count has gone down.)
  int32_t Written() const { return written_ > count ? written_ : count; }
  int32_t allocated_ = 0;  // slots in the block
  int32_t written_ = 0;
};
