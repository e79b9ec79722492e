// Code run in process as a debugger's watch runs it (VM_RunDebugBounded with a 16 MB bound, and
// a time bound when one is given):
// written as assembler text, given its texts as a debugger gives them with its code, with the
// instance the test gives as self. The code units live as long as the runner.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/core/objects/gc.h"
#include "runtime/core/objects/object_classes.h"
#include "runtime/vm/vm.h"
#include "runtime/world/instances/cobject.h"
#include "runtime/world/instances/instance.h"
#include "runtime/vm/vm_strings.h"
#include "tests/support/vm_assembler.h"

class WatchRuns {
 public:
  // `name` and the code index of the first unit (each test file its own range).
  WatchRuns(const char* name, int32_t firstIndex) : m_name(name), m_firstIndex(firstIndex) {}
  ~WatchRuns() {
    if (m_self) GCObjectContainer_Remove(m_self);
    VM_SetDebugStrings(nullptr, 0);
    for (CCode* c : m_codes) delete c;
  }
  WatchRuns(const WatchRuns&) = delete;
  WatchRuns& operator=(const WatchRuns&) = delete;

  // The hidden instance the runs take as self and other, as a watch's is when no code is stopped,
  // made once the game has booted. It goes with the runner, before the game does (a fixture
  // declares the runner after its game): kept past the test, it would stay in the object table,
  // where the next test's take-backs would read what it holds.
  CInstance* MakeSelf() {
    m_self = new CInstance(0, 0, 0, Object_GetInternalIndex());
    GC_KeepAlive(m_self);
    return m_self;
  }

  // Whether the run of the code was answered; with `microseconds`, within that time bound too.
  // *spent, when given, receives what stopped a run that was not (its time or its memory).
  bool Run(const std::string& text, CInstance* self, int64_t microseconds = -1, VMDebugSpent* spent = nullptr) {
    CCode* code = Unit(text);
    VMDebugBounds bounds;
    bounds.bytes = uint64_t(16) << 20;
    bounds.microseconds = microseconds;
    RValue result;
    result.ConstructUndefined();
    const bool answered = VM_RunDebugBounded(code, self, self, nullptr, &result, bounds, spent);
    RValue::FreeIfOwningNoThrow(result);
    return answered;
  }

  // The same code run as the game's own code (no bound, no watch); *result (undefined before)
  // receives what it returned, for the caller to free.
  void RunAsGame(const std::string& text, CInstance* self, RValue* result) {
    VM_Execute(Unit(text), self, self, result, nullptr, 0, nullptr);
  }

 private:
  // The code as a unit of its own, its texts given as the debugger gives them.
  CCode* Unit(const std::string& text) {
    const VMProgram p = VM_Assemble(text);
    EXPECT_TRUE(p.ok()) << p.error << "\n" << text;
    m_strings = p.debugStrings;
    m_texts.clear();
    for (const std::string& t : m_strings) m_texts.push_back(t.c_str());
    VM_SetDebugStrings(m_texts.data(), int32_t(m_texts.size()));
    CCode* code = VM_NewUnit(p.bytes, m_name, 0, 8, 0, m_firstIndex + int32_t(m_codes.size()));
    m_codes.push_back(code);
    return code;
  }

  const char* m_name;
  int32_t m_firstIndex;
  CInstance* m_self = nullptr;
  std::vector<CCode*> m_codes;
  std::vector<std::string> m_strings;  // the last code's texts, read while it runs
  std::vector<const char*> m_texts;
};
