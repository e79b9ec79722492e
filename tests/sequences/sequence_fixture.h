// Fixture for the sequence runtime's tests: a fresh object world (the objects are collected
// structs), the sequence and curve builtins registered in the newer behaviour, the output
// console captured, and member access through the struct views as scripts do it.
#pragma once
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "runtime/code/builtins.h"
#include "runtime/code/error.h"
#include "runtime/code/object_model.h"
#include "runtime/core/array.h"
#include "runtime/core/console.h"
#include "runtime/core/variable_ids.h"
#include "runtime/data/general_info.h"
#include "runtime/sequences/anim_curve.h"
#include "runtime/sequences/sequence.h"
#include "runtime/sequences/sequence_builtins.h"
#include "tests/support/builtin_call.h"
#include "tests/support/object_world.h"
#include "tests/support/reported.h"

namespace seqtest {

using testcall::Val;

class SequenceTest : public ObjectWorld {
 protected:
  void SetUp() override {
    ObjectWorld::SetUp();
    ObjectModel_Install();  // the error structs' prototypes belong to this world
    Error_ResetState();
    GeneralInfo_Get().newerBehaviour = true;
    BuiltinFunction_Clear();
    SequenceBuiltins_Register();
    OutputConsole().StartCapture();
  }
  void TearDown() override {
    Sequences_Shutdown();
    OutputConsole().TakeCapture();
    BuiltinFunction_Clear();
    GeneralInfo_Get() = GeneralInfo{};
    ObjectWorld::TearDown();
    ObjectModel_Install();  // nothing of this world stays cached
  }

  // What the output console printed since the last call.
  static std::string Printed() {
    std::string text = OutputConsole().TakeCapture();
    OutputConsole().StartCapture();
    return text;
  }

  // The member's slot: an own member first (a store's "keyframes"), else the view's property.
  static RValue* Member(TdObjectBase* o, const char* name) {
    const int32_t id = Variable_GetOrAddId(name);
    RValue* slot = o->FindOwnMember(id);
    if (!slot && o->prototype) slot = o->prototype->FindOwnMember(id);
    EXPECT_NE(slot, nullptr) << name;
    return slot;
  }
  // A member read as a script does (index INT_MIN: the whole member).
  static Val Get(TdObjectBase* o, const char* name, int32_t index = INT_MIN) {
    Val out;
    if (RValue* slot = Member(o, name)) RValue_GetWithProperty(Temp(&out.v), slot, o, index);
    return out;
  }
  // A member write as a script does; the runtime error it raised, "" when none.
  static std::string Set(TdObjectBase* o, const char* name, Val value, int32_t index = INT_MIN) {
    return Reported([&] {
      if (RValue* slot = Member(o, name)) RValue_SetWithProperty(slot, &value.v, o, index);
    });
  }
  static std::string GetError(TdObjectBase* o, const char* name, int32_t index = INT_MIN) {
    return Reported([&] { Get(o, name, index); });
  }
  // The object a value holds (null for another kind).
  static TdObjectBase* Obj(const Val& v) { return v.v.Kind() == VALUE_OBJECT ? v.v.pObj : nullptr; }
  // An array of objects and numbers, as a script writes one.
  static Val Array(std::initializer_list<Val> items) {
    Val a;
    int32_t i = 0;
    RValue::FreeIfOwning(a.v);
    ArrayRecord* rec = Array_Create();
    ++rec->refCount;
    RValue_InitArray(a.v, rec);
    for (const Val& item : items) {
      RValue copy;
      copy.ConstructUndefined();
      copy = item.v;
      Array_SetElement(&a.v, &copy, nullptr, i++);
      RValue::FreeIfOwning(copy);
    }
    --rec->refCount;
    return a;
  }
  static int32_t Length(const Val& v) { return v.v.Kind() == VALUE_ARRAY && v.v.pArray ? v.v.pArray->length : -1; }
  static const RValue& Element(const Val& v, int32_t i) { return v.v.pArray->items[i]; }
};

}  // namespace seqtest
