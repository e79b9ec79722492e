// Fixture of the interpreter tests: the product's hook tables and builtin registrations (the
// interpreter among them) over a fresh object world; bytecode units made from assembler text; a
// script registry whose scripts are bytecode units or native routines.
#pragma once
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "runtime/code/code_unit.h"
#include "runtime/code/code_variables.h"
#include "runtime/code/game_state.h"
#include "runtime/code/methods.h"
#include "runtime/code/object_model.h"
#include "runtime/shell/startup.h"
#include "runtime/vm/vm.h"
#include "runtime/vm/vm_hooks.h"
#include "runtime/vm/vm_strings.h"
#include "tests/code/code_fixture.h"
#include "tests/support/vm_assembler.h"

class VMTest : public CodeTest {
 protected:
  struct ScriptEntry {
    std::string name;
    CCode* code;
    TScriptRoutine routine;
    TdObjectBase* staticStruct;
  };
  static std::vector<ScriptEntry>& Scripts() {
    static std::vector<ScriptEntry> s;
    return s;
  }
  static bool ScriptByIndex(int32_t i, ScriptRecordView* out) {
    if (i < 0 || size_t(i) >= Scripts().size()) return false;
    ScriptEntry& s = Scripts()[size_t(i)];
    *out = ScriptRecordView{s.name.c_str(), 0, s.routine, s.code, &s.staticStruct};
    return true;
  }

  void SetUp() override {
    CodeTest::SetUp();
    Scripts().clear();
    InstallCodeTestHooks(true);
    ObjectModel_Install();
    Code_Hooks().scriptByIndex = ScriptByIndex;
    Startup_RegisterBuiltins();
    VM_Init();
    VM_SetInstructionBudget(-1);
    g_ArgumentContext = {nullptr, 0};
  }
  void TearDown() override {
    for (CCode* c : m_codes) delete c;
    m_codes.clear();
    Scripts().clear();
    VM_SetDebugStrings(nullptr, 0);
    VM_Hooks() = VMHooks{};
    VM_StepState() = VMStepState{-1, 0, 0, nullptr, nullptr, false};
    VM_SetInstructionBudget(-1);
    BuiltinFunction_Clear();
    g_ArgumentContext = {nullptr, 0};
    CodeTest::TearDown();
  }

  // Assembles a unit; the test fails when the text does not assemble.
  CCode* Unit(const std::string& text, int args = 0, int locals = 0, uint32_t flags = 0,
              const char* name = "gml_Script_test") {
    VMAssemblerNames names;
    names.script = [](const std::string& n) {
      for (size_t i = 0; i < Scripts().size(); ++i)
        if (Scripts()[i].name == n) return int32_t(100000 + i);
      return int32_t(-1);
    };
    // One debug string table for every unit of the test.
    names.debugString = [this](const std::string& t) {
      for (size_t i = 0; i < m_strings.size(); ++i)
        if (m_strings[i] == t) return int32_t(i);
      m_strings.push_back(t);
      m_texts.clear();
      for (const std::string& s : m_strings) m_texts.push_back(s.c_str());
      VM_SetDebugStrings(m_texts.data(), int32_t(m_texts.size()));
      return int32_t(m_strings.size() - 1);
    };
    m_programs.push_back(VM_Assemble(text, &names));
    const VMProgram& p = m_programs.back();
    EXPECT_TRUE(p.ok()) << p.error;
    return UnitFromBytes(p.bytes, args, locals, flags, name);
  }
  CCode* UnitFromBytes(const std::vector<uint8_t>& bytes, int args = 0, int locals = 0,
                       uint32_t flags = 0, const char* name = "gml_Script_test") {
    CCode* code = VM_NewUnit(bytes, name, args, locals, flags, int32_t(1000000 + m_codes.size()));
    m_codes.push_back(code);
    return code;
  }
  // A bytecode script under a name (callable from units assembled afterwards).
  CCode* Script(const char* name, const std::string& text, int args, int locals = 0, uint32_t flags = 0) {
    int32_t id = AddScript(name, nullptr);
    CCode* code = Unit(text, args, locals, flags, name);
    Scripts()[size_t(id - 100000)].code = code;
    return code;
  }
  // Registers a bytecode script (or a native routine) under a name; returns its id.
  static int32_t AddScript(const char* name, CCode* code, TScriptRoutine routine = nullptr) {
    Scripts().push_back(ScriptEntry{name, code, routine, nullptr});
    return int32_t(100000 + Scripts().size() - 1);
  }

  // Runs a unit with arguments; the value left on top of its stack.
  Value Run(CCode* code, std::vector<RValue> args = {}, CInstance* self = nullptr) {
    struct FreeArgs {
      std::vector<RValue>& a;
      ~FreeArgs() {
        for (RValue& v : a) RValue::FreeIfOwningNoThrow(v);
      }
    } freeArgs{args};
    Value result;
    VM_Execute(code, self, self, &result, nullptr, int(args.size()), args.data());
    return result;
  }
  Value Run(const std::string& text, std::vector<RValue> args = {}, CInstance* self = nullptr) {
    return Run(Unit(text), std::move(args), self);
  }
  // Runs a unit that must end in a runtime error; the error's text.
  std::string Error(CCode* code, std::vector<RValue> args = {}, CInstance* self = nullptr) {
    std::string text = Reported([&] { Value r = Run(code, std::move(args), self); });
    EXPECT_FALSE(text.empty()) << "the run ended without an error";
    return text;
  }
  std::string Error(const std::string& text, CInstance* self = nullptr) {
    return Error(Unit(text), {}, self);
  }

  std::vector<CCode*> m_codes;
  std::deque<VMProgram> m_programs;
  std::deque<std::string> m_strings;
  std::vector<const char*> m_texts;
};

inline double RealOf(const RValue& v) { return v.val; }
