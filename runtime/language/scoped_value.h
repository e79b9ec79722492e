// Values the language builtins hold for the length of one call: released however the call
// ends, including when an error report unwinds through it.
#pragma once
#include <vector>

#include "runtime/core/value.h"

struct ScopedValue {
  RValue v;
  ScopedValue() { v.ConstructUndefined(); }
  ~ScopedValue() { RValue::FreeIfOwningNoThrow(v); }
  ScopedValue(const ScopedValue&) = delete;
  ScopedValue& operator=(const ScopedValue&) = delete;
};

class ValueList {
 public:
  ValueList() = default;
  ~ValueList() {
    for (RValue& v : m_values) RValue::FreeIfOwningNoThrow(v);
  }
  ValueList(const ValueList&) = delete;
  ValueList& operator=(const ValueList&) = delete;
  void Reserve(size_t n) { m_values.reserve(n); }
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
