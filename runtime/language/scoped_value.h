// Values the language builtins hold for the length of one call: released however the call
// ends, including when an error report unwinds through it.
#pragma once
#include <vector>

#include "runtime/core/metering/metered_work.h"
#include "runtime/core/value.h"

struct ScopedValue {
  RValue v;
  ScopedValue() { v.ConstructUndefined(); }
  ~ScopedValue() { RValue::FreeIfOwningNoThrow(v); }
  ScopedValue(const ScopedValue&) = delete;
  ScopedValue& operator=(const ScopedValue&) = delete;
};

// Values held for a call in a standard container, outside the memory manager: a caller reserves
// room for all it will add first, and that room is charged to the allocation meter (false, and
// nothing reserved, when the meter refuses it: the call then gives up).
class ValueList {
 public:
  ValueList() = default;
  ~ValueList() {
    for (RValue& v : m_values) RValue::FreeIfOwningNoThrow(v);
  }
  ValueList(const ValueList&) = delete;
  ValueList& operator=(const ValueList&) = delete;
  bool Reserve(size_t n) {
    if (n <= m_values.capacity()) return true;
    if (!MeteredWork_ChargeElements<RValue>(n)) return false;
    m_values.reserve(n);
    return true;
  }
  // A new undefined slot at the end.
  RValue& Add() {
    m_values.emplace_back();
    m_values.back().ConstructUndefined();
    return m_values.back();
  }
  size_t Size() const { return m_values.size(); }
  RValue& operator[](size_t i) { return m_values[i]; }

 private:
  std::vector<RValue> m_values;
};
