// Fixture of the builtin tests: the data-structure, JSON and CSV families registered once by the
// start-up's registration, over the product's hook tables, and called by name through the
// builtin registry, as compiled scripts call them.
#pragma once
#include <initializer_list>
#include <string>
#include <vector>

#include "tests/ds/ds_fixture.h"

class DsBuiltinTest : public DsTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Calls the named builtin; errors propagate as TdBDLException.
  static V Call(const char* name, std::vector<V> args = {});
  using DsTest::ErrorOf;
  // The message the call reports, or "" when it reports none.
  static std::string ErrorOf(const char* name, std::vector<V> args = {});
  // What the call printed to the output console.
  static std::string Printed(const char* name, std::vector<V> args = {});
  // The reference index of a create builtin's result.
  static int32_t Index(const V& ref);
  // An array value holding copies of the elements.
  static V Array(std::initializer_list<V> elements);
};
