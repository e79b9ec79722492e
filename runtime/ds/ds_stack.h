// CDS_Stack: last in, first out. Slots at or past count are not items (Pop leaves the old top in
// its slot for the caller to copy).
#pragma once
#include <cstdint>

#include "runtime/core/memory/memory.h"
#include "runtime/core/value.h"

class DS_GCProxy;

class CDS_Stack {
 public:
  int32_t count = 0;
  int32_t capacity = 0;
  RValue* items = nullptr;  // bottom first
  DS_GCProxy* proxy = nullptr;

  SW_ENGINE_ALLOC

  CDS_Stack() = default;
  virtual ~CDS_Stack();
  CDS_Stack(const CDS_Stack&) = delete;
  CDS_Stack& operator=(const CDS_Stack&) = delete;

  void Push(const RValue& v);  // capacity grows by 16
  // The slot that held the top (the value stays there; the caller copies it), or null.
  RValue* Pop();
  RValue* Top() { return count > 0 ? &items[count - 1] : nullptr; }
  int32_t Size() const { return count; }
  bool Empty() const { return count == 0; }
  // Releases everything, frees the storage, detaches the proxy.
  void Clear();
  // Takes the source's count, capacity and items; null clears.
  void Copy(const CDS_Stack* source);

  char* Write() const;
  bool Read(const char* text, bool legacy);
};
