// Fixture for the resource builtins: writer-built games loaded through the product's readers and
// hooks (rooms_fixture's world), the product's registration, and calls of registered builtins by
// name with the current-builtin record set as the runtime sets it.
#pragma once
#include <initializer_list>
#include <string>
#include <vector>

#include "runtime/audio/interface/audio_interface.h"
#include "runtime/code/builtins.h"
#include "runtime/core/array.h"
#include "runtime/core/objects/object_services.h"
#include "runtime/core/variable_ids.h"
#include "runtime/data/general_info.h"
#include "tests/world/room_game_fixture.h"

namespace restest {

inline RValue Num(double d) {
  RValue v;
  v.ConstructFromDouble(d);
  v.flags = 0;
  return v;
}
inline RValue Ref(int32_t index, int32_t refType) {
  RValue v;
  v.ConstructRefTyped(index, refType);
  v.flags = 0;
  return v;
}
inline RValue Str(const char* text) {
  RValue v;
  v.ConstructUndefined();
  RValue::InitString(v, text);
  return v;
}
// An array value holding the values (released with RValue::FreeIfOwning).
inline RValue ArrayOf(std::initializer_list<RValue> items) {
  RValue arr;
  RValue_InitArray(arr, Array_Create());
  int32_t i = 0;
  for (const RValue& v : items) RValue_ArrayStore(&arr, i++, v);
  return arr;
}
// A member of a struct value (undefined when absent), by the id a store by name uses (names of
// builtin variables such as "x" take the builtin's id).
inline RValue Member(const RValue& st, const char* name) {
  RValue out;
  out.ConstructUndefined();
  if (st.Kind() == VALUE_OBJECT) Objects().getMemberById(st.pObj, Variable_GetOrAddId(name), &out);
  return out;
}
inline int32_t Length(const RValue& arr) { return arr.Kind() == VALUE_ARRAY ? arr.pArray->length : -1; }
inline const RValue& Item(const RValue& arr, int32_t i) { return arr.pArray->items[i]; }

// Calls the registered builtin `name` as the runtime does (current builtin and arguments set).
// String arguments are the call's own (made for it with Str) and are released after it.
inline RValue Call(const char* name, std::vector<RValue> args, CInstance* self = nullptr) {
  struct ReleaseStrings {
    std::vector<RValue>& args;
    ~ReleaseStrings() {
      for (RValue& a : args)
        if (a.Kind() == VALUE_STRING) RValue::FreeIfOwningNoThrow(a);
    }
  } release{args};
  RValue result;
  result.ConstructUndefined();
  int id = -1;
  if (!BuiltinFunction_Find(name, &id) || id >= kScriptIdBase) {
    ADD_FAILURE() << name << " is not registered";
    return result;
  }
  const BuiltinFunctionEntry* entry = BuiltinFunction_Entry(id);
  const BuiltinFunctionEntry* saved = g_CurrentBuiltin;
  g_CurrentBuiltin = entry;
  g_CurrentBuiltinArgs = args.data();
  g_CurrentBuiltinArgc = int32_t(args.size());
  try {
    entry->routine(result, self, self, int(args.size()), args.data());
  } catch (...) {
    g_CurrentBuiltin = saved;
    throw;
  }
  g_CurrentBuiltin = saved;
  return result;
}

// The error a call raises ("" when none).
inline std::string CallError(const char* name, std::vector<RValue> args) {
  try {
    RValue r = Call(name, args);
    RValue::FreeIfOwning(r);
  } catch (TdBDLException& e) {
    RValue::FreeIfOwningNoThrow(e.value);
    return Error_LastReport();
  }
  return "";
}

class ResourceTest : public roomtest::RoomGameTest {
 protected:
  void SetUp() override {
    // The audio structs' prototypes belonged to the previous test's collector world.
    AudioIF_Reset();
    roomtest::RoomGameTest::SetUp();
  }
  void TearDown() override {
    BuiltinFunction_Clear();
    roomtest::RoomGameTest::TearDown();
  }
  // Loads the game and registers every family as the start-up does.
  void LoadAndRegister(datafile::DataFileWriter& w) {
    ASSERT_TRUE(LoadGame(w)) << LoadGame_LastError();
    Startup_RegisterBuiltins();
  }
  static std::string Error(const char* name, std::vector<RValue> args) { return CallError(name, args); }
};

}  // namespace restest
