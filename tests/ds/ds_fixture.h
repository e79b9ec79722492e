// Fixture of the data-structure tests: a fresh object world (structs and arrays can be stored),
// scripted random draws, and teardown that destroys every structure and checks the heap.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "runtime/code/error.h"
#include "runtime/core/value.h"
#include "runtime/ds/ds.h"
#include "runtime/ds/ds_hooks.h"
#include "runtime/ds/ds_list.h"
#include "tests/code/code_fixture.h"
#include "tests/support/object_world.h"

// An owning value.
class V {
 public:
  V() { v.ConstructUndefined(); }
  V(double d) { v.ConstructFromDouble(d), v.flags = 0; }
  V(int i) { v.ConstructFromDouble(i), v.flags = 0; }
  V(const char* s) { RValue::InitString(v, s); }
  V(const std::string& s) {
    v.pString = SharedString::Create(s.data(), s.size());
    v.flags = 0;
    v.kind = VALUE_STRING;
  }
  explicit V(const RValue& r) {
    v.ConstructUndefined();
    v = r;
  }
  V(const V& o) : V(o.v) {}
  V& operator=(const V& o) {
    v = o.v;
    return *this;
  }
  ~V() { RValue::FreeIfOwning(v); }
  static V Int32(int32_t i) {
    V r;
    r.v.v64 = 0;
    r.v.v32 = i;
    r.v.kind = VALUE_INT32;
    return r;
  }
  static V Int64(int64_t i) {
    V r;
    r.v.ConstructFromInt64(i);
    return r;
  }
  static V Bool(bool b) {
    V r;
    r.v.ConstructFromBool(b);
    return r;
  }
  static V Object(TdObjectBase* o) {
    V r;
    r.v.ConstructFromObject(o);
    return r;
  }
  static V Ref(int32_t index, int32_t refType) {
    V r;
    r.v.ConstructRefTyped(index, refType);
    r.v.flags = 0;
    return r;
  }
  // A value of the given kind word with a zero payload (kinds tests only compare or store).
  static V OfKind(uint32_t kindWord) {
    V r;
    r.v.kind = kindWord;
    return r;
  }
  operator const RValue&() const { return v; }

  RValue v;
};

// Text of a value for comparisons: "undefined", numbers as %g, strings quoted.
std::string Show(const RValue& v);
std::string Show(const RValue* v);
// The Show text of each of a list's items.
std::vector<std::string> Items(CDS_List& l);

// Takes a memory-manager text (a Write result) and frees it.
std::string TakeText(char* text);

class DsTest : public ObjectWorld {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Random draws come from `script` in turn (then 0); every request's bound is recorded.
  static std::vector<uint32_t>& Script();
  static std::vector<int32_t>& DrawBounds();

  // A new plain struct (generation 0).
  using ObjectWorld::NewStruct;
  static bool Alive(TdObjectBase* o) { return o->slot >= 0 && g_ObjectTable.objects[o->slot] == o; }
  // The message a call raises, or "" when it raises none.
  template <typename F>
  static std::string ErrorOf(F&& f) { return Reported(std::forward<F>(f)); }
};
