// CDS_Priority: values with priorities (any values, ordered by the data-structure comparison),
// kept unsorted in slot order. Taking the minimum or maximum scans every pair; among equal
// priorities the lowest slot wins, and every removal moves the last pair into the freed slot.
#pragma once
#include <cstdint>

#include "runtime/core/memory/memory.h"
#include "runtime/core/value.h"

class DS_GCProxy;

class CDS_Priority {
 public:
  int32_t count = 0;
  int32_t valueCapacity = 0;
  RValue* values = nullptr;
  int32_t priorityCapacity = 0;
  RValue* priorities = nullptr;
  DS_GCProxy* proxy = nullptr;

  SW_ENGINE_ALLOC

  CDS_Priority() = default;
  virtual ~CDS_Priority();
  CDS_Priority(const CDS_Priority&) = delete;
  CDS_Priority& operator=(const CDS_Priority&) = delete;

  void Add(const RValue& v, const RValue& p);  // both arrays grow by 16
  // The first pair whose value compares equal to v gets priority p; nothing when none.
  void ChangePriority(const RValue& v, const RValue& p);
  // Removes the first pair whose value compares equal to v.
  void DeleteValue(const RValue& v);
  // out = the value of the highest (lowest) priority, removed; the number 0 when empty.
  void DeleteMax(RValue& out);
  void DeleteMin(RValue& out);
  RValue* FindMax();
  RValue* FindMin();
  // The priority of the first pair whose value compares equal to v, or null.
  RValue* FindPriority(const RValue& v);
  int32_t Size() const { return count; }
  bool Empty() const { return count == 0; }
  // Releases every slot of both arrays, frees them, detaches the proxy.
  void Clear();
  void Copy(const CDS_Priority* source);

  char* Write() const;
  bool Read(const char* text, bool legacy);

 private:
  int32_t BestSlot(int sign) const;
  void RemoveSlot(int32_t i);
};
