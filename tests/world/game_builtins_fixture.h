// Fixture for the game builtins: the dispatch world (objects with a 10x10 box sprite 0, a running
// stand-in room) and calls of registered builtins by name with the values a script would pass.
#pragma once
#include <initializer_list>
#include <string>
#include <vector>

#include "runtime/code/builtins.h"
#include "runtime/core/array.h"
#include "tests/world/dispatch_fixture.h"

namespace gametest {

inline RValue Num(double d) {
  RValue v;
  v.ConstructFromDouble(d);
  return v;
}
inline RValue Ref(int32_t index, int32_t refType) {
  RValue v;
  v.ConstructRefTyped(index, refType);
  return v;
}
inline RValue InstanceRef(const CInstance* in) { return Ref(in->id, REFTYPE_INSTANCE); }
// An array value holding the values (released by the caller with RValue::FreeIfOwning).
inline RValue ArrayOf(std::initializer_list<RValue> items) {
  RValue arr;
  RValue_InitArray(arr, Array_Create());
  int32_t i = 0;
  for (const RValue& v : items) RValue_ArrayStore(&arr, i++, v);
  return arr;
}

class GameBuiltinsTest : public dispatchtest::DispatchTest {
 protected:
  // Calls the registered builtin with self (and other) as given; args may be written by it.
  static RValue Call(const char* name, CInstance* self, std::vector<RValue> args, CInstance* other = nullptr) {
    int id = -1;
    RValue result;
    result.ConstructUndefined();
    if (!BuiltinFunction_Find(name, &id)) {
      ADD_FAILURE() << name << " is not registered";
      return result;
    }
    BuiltinFunction_Entry(id)->routine(result, self, other ? other : self, int(args.size()), args.data());
    lastArgs = args;
    return result;
  }
  // What a search builtin returned: the instance id of a reference, else the number (-4 noone).
  static int32_t Found(const RValue& r) {
    if (r.Kind() == VALUE_REF) return RValue_RefIndex(r);
    return int32_t(r.val);
  }
  static bool Flag(const RValue& r) { return r.Kind() == VALUE_REAL && r.val == 1.0; }
  static inline std::vector<RValue> lastArgs;
};

}  // namespace gametest
