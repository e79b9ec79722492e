// CDS_Queue: first in, first out, in one array with in-place compaction.
//
// Invariant: 0 <= head <= tail <= capacity; the values are slots head .. tail - 1. Slots below
// head held values already taken out: the dequeuing caller leaves the number 0 there (the text
// form writes every slot, so what they hold is visible).
#pragma once
#include <cstdint>

#include "runtime/core/memory/memory.h"
#include "runtime/core/value.h"

class DS_GCProxy;

class CDS_Queue {
 public:
  int32_t tail = 0;
  int32_t head = 0;
  int32_t capacity = 0;
  RValue* items = nullptr;
  DS_GCProxy* proxy = nullptr;

  SW_ENGINE_ALLOC

  CDS_Queue() = default;
  virtual ~CDS_Queue();
  CDS_Queue(const CDS_Queue&) = delete;
  CDS_Queue& operator=(const CDS_Queue&) = delete;

  void Enqueue(const RValue& v);  // capacity grows by 16
  // Advances the head and returns the slot of the value taken out (null when empty). Once more
  // than 16 values have been taken and more than half of the used slots lie before the head,
  // the values move to the front (the returned slot is never overwritten by that). The caller
  // moves the value out and leaves the number 0 in the slot.
  RValue* Dequeue();
  RValue* Head() { return head < tail ? &items[head] : nullptr; }
  RValue* Tail() { return head < tail ? &items[tail - 1] : nullptr; }
  int32_t Size() const { return tail - head; }
  bool Empty() const { return head == tail; }
  // Every slot released and left undefined, head = tail = 0, storage kept, proxy detached.
  void Clear();
  // Takes the source's head, tail, capacity and every slot; null clears.
  void Copy(const CDS_Queue* source);

  char* Write() const;
  bool Read(const char* text, bool legacy);
};
