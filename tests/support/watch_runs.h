// Code run on the real packed game as a debugger's watch runs it (VM_RunDebugBounded with a 16 MB
// bound), written in the assembler's text: the units it made are freed with it.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/vm/vm.h"
#include "tests/support/vm_assembler.h"

class WatchRuns {
 public:
  // `name` names the units; their ids count from `firstId`.
  WatchRuns(const char* name, int32_t firstId) : m_name(name), m_firstId(firstId) {}
  ~WatchRuns() {
    for (CCode* c : m_codes) delete c;
  }
  WatchRuns(const WatchRuns&) = delete;
  WatchRuns& operator=(const WatchRuns&) = delete;

  // Runs the code with `self` as self and other; whether it was answered.
  bool Run(const std::string& text, CInstance* self) {
    const VMProgram p = VM_Assemble(text);
    EXPECT_TRUE(p.ok()) << p.error << "\n" << text;
    CCode* code = VM_NewUnit(p.bytes, m_name, 0, 8, 0, int32_t(m_firstId + int32_t(m_codes.size())));
    m_codes.push_back(code);
    VMDebugBounds bounds;
    bounds.bytes = uint64_t(16) << 20;
    RValue result;
    result.ConstructUndefined();
    const bool answered = VM_RunDebugBounded(code, self, self, nullptr, &result, bounds, nullptr);
    RValue::FreeIfOwningNoThrow(result);
    return answered;
  }

 private:
  const char* m_name;
  int32_t m_firstId;
  std::vector<CCode*> m_codes;
};
