// Result setters of builtins: the value with its kind, the flags word cleared, anything the
// result held before released.
#pragma once
#include <string>

#include "runtime/core/value.h"

inline void Builtin_ResultReal(RValue& result, double d) {
  result.SetReal(d);
  result.flags = 0;
}
inline void Builtin_ResultBool(RValue& result, bool b) {
  RValue::FreeIfOwning(result);
  result.ConstructFromBool(b);
  result.flags = 0;
}
inline void Builtin_ResultObject(RValue& result, TdObjectBase* obj) {
  RValue::FreeIfOwning(result);
  result.ConstructFromObject(obj);
  result.flags = 0;
}
inline void Builtin_ResultText(RValue& result, const std::string& text) {
  RValue::FreeIfOwning(result);
  RValue::InitString(result, text.c_str());
  result.flags = 0;
}
