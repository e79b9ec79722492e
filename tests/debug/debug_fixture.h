// Fixture of the debugger tests: the interpreter's world, and bytecode units entered in the code
// table the way a data file's code entries are (so the profiler's dump names them and the
// debugger's code addresses resolve to them).
#pragma once
#include <deque>
#include <string>
#include <vector>

#include "runtime/code/code_unit.h"
#include "tests/vm/vm_fixture.h"

class DebugTest : public VMTest {
 protected:
  struct Entry {
    std::string name;
    std::vector<uint8_t> bytes;
  };
  static std::deque<Entry>& Entries() {
    static std::deque<Entry> e;
    return e;
  }
  static bool Lookup(int32_t index, CodeEntryInfo* out) {
    if (index < 0 || size_t(index) >= Entries().size()) return false;
    const Entry& e = Entries()[size_t(index)];
    *out = CodeEntryInfo{e.name.c_str(), e.bytes.data(), int32_t(e.bytes.size()), 0, 0, 0};
    return true;
  }
  void TearDown() override {
    Code_Clear();
    Code_SetDataFileEntries(nullptr, 0);
    g_CompiledCode = true;
    Entries().clear();
    VMTest::TearDown();
  }
  // Assembles the text into a new code-table unit named `name`.
  CCode* TableUnit(const std::string& text, const char* name) {
    VMProgram p = VM_Assemble(text, nullptr);
    EXPECT_TRUE(p.ok()) << p.error;
    Entries().push_back(Entry{name, p.bytes});
    g_CompiledCode = false;
    Code_SetDataFileEntries(Lookup, int32_t(Entries().size()));
    const int32_t at = Code_AddCode(int32_t(Entries().size() - 1), 0);
    return Code_GetCode(at);
  }
};
