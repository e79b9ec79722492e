// Calls language builtins by name through the builtin registry, on the runtime's object world
// (arrays, structs, method values).
#pragma once
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "runtime/core/value.h"

// An owning value for tests.
class Val {
 public:
  Val() { v.ConstructUndefined(); }
  Val(double d) { v.ConstructFromDouble(d); }
  Val(int i) { v.ConstructFromDouble(i); }
  Val(const char* s);
  Val(const std::string& s);
  Val(const Val& o) {
    v.ConstructUndefined();
    v = o.v;
  }
  Val& operator=(const Val& o) {
    v = o.v;
    return *this;
  }
  ~Val() { RValue::FreeIfOwning(v); }
  static Val Bool(bool b);
  static Val Int64(int64_t x);
  static Val Raw(const RValue& r);
  // A new array holding copies of the elements.
  static Val Array(std::initializer_list<Val> elements);

  uint32_t Kind() const { return v.Kind(); }
  double Real() const { return v.val; }
  std::string Str() const;
  // Stores a copy of value at index of this array value.
  void SetElement(int32_t index, const Val& value);
  // Elements of an array value.
  std::vector<Val> Elements() const;

  RValue v;
};

class LangTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Calls the named builtin; errors propagate as TdBDLException.
  Val Call(const char* name, std::vector<Val> args = {});
  // The message the call reports, or "" when it reports none.
  std::string ErrorOf(const char* name, std::vector<Val> args = {});
  // The text result of a call (fails the test when it is not a string).
  std::string Text(const char* name, std::vector<Val> args = {});
  // Texts of the elements of an array result.
  std::vector<std::string> Texts(const char* name, std::vector<Val> args = {});

  // A method value whose calls are recorded as (first argument's text, second argument's
  // number).
  static Val Callable();
  static std::vector<std::pair<std::string, double>>& CallLog();
};
