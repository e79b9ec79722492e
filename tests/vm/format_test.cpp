// Preparation of bytecode (shapes, branch targets, operand sizes, shared byte blocks), branch and
// operand checks, the disassembler and its round trip through the assembler, and source lines.
#include "runtime/vm/vm_context.h"
#include "tests/vm/vm_fixture.h"

namespace {

class Prepare : public VMTest {
 protected:
  VMPrepared* Prepared(const std::string& text) {
    CCode* code = Unit(text);
    return VM_PrepareHandlers(code->vmBuffer);
  }
};

TEST_F(Prepare, CallsGetTheirFastHandlerOnlyInsideTheScriptAndBuiltinRanges) {
  struct Row {
    int32_t function;
    uint8_t dispatch;
  } rows[] = {
      {0, VMD_CALL_BUILTIN},       {99999, VMD_CALL_BUILTIN},  {100000, VMD_CALL_SCRIPT},
      {499998, VMD_CALL_SCRIPT},   {499999, VMD_GENERAL},      {500000, VMD_CALL_SCRIPT},
      {500001, VMD_GENERAL},
  };
  for (const Row& r : rows) {
    VMPrepared* p = Prepared("call.i " + std::to_string(r.function) + " 0");
    ASSERT_EQ(p->count, 1);
    EXPECT_EQ(p->insns[0].dispatch, r.dispatch) << r.function;
  }
}

TEST_F(Prepare, LocalStoresAndIntConversionsGetTheirShapes) {
  VMPrepared* p = Prepared(R"(
    pop.v.v local.x
    pop.v.v self.x
    pop.v.i local.x
    conv.i.v
    conv.i.v mode=1
    conv.i.d
  )");
  ASSERT_EQ(p->count, 6);
  EXPECT_EQ(p->insns[0].dispatch, VMD_POP_LOCAL);
  EXPECT_EQ(p->insns[1].dispatch, VMD_POP_SELF);
  EXPECT_EQ(p->insns[2].dispatch, VMD_GENERAL);
  EXPECT_EQ(p->insns[3].dispatch, VMD_CONV_IV);
  EXPECT_EQ(p->insns[4].dispatch, VMD_GENERAL);
  EXPECT_EQ(p->insns[5].dispatch, VMD_GENERAL);
}

TEST_F(Prepare, OperandSizesFollowTheFirstType) {
  // Bit 30 with types 8-15 carries no operand; doubles and longs take 8 bytes.
  VMPrepared* p = Prepared(R"(
    .word 0xc0080000
    push.d 1.5
    push.l 3
    push.i 4
    .word 0xc00f0000
    b end
  end:
  )");
  ASSERT_EQ(p->count, 6);
  const int32_t offsets[] = {0, 4, 16, 28, 36, 40};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(p->insns[i].offset, offsets[i]) << i;
  EXPECT_EQ(p->insns[6].dispatch, VMD_END);
  EXPECT_EQ(p->insns[6].offset, 44);
  EXPECT_EQ(p->offsetMap[2], -1);  // inside the double's operand
  EXPECT_EQ(p->insns[5].arg, 6);   // a branch to the end of the code
}

TEST_F(Prepare, BranchFieldsZeroAndMinusOneTargetThemselvesAndThePreviousWord) {
  VMPrepared* p = Prepared(R"(
    push.i.i 1
    .word 0xb6000000
    .word 0xb67fffff
  )");
  EXPECT_EQ(p->insns[1].dispatch, VMD_B);
  EXPECT_EQ(p->insns[1].arg, 1);
  EXPECT_EQ(p->insns[2].arg, 1);
}

TEST_F(Prepare, UnitsOverTheSameBytesArePreparedOnce) {
  auto* bytes = static_cast<uint8_t*>(MM_ALLOC(8, true));
  uint32_t words[2] = {0x840f0005u, 0x9c0f0000u};
  memcpy(bytes, words, 8);
  // Buffers over bytes of the data file do not own them.
  auto* owner = new VMBuffer(bytes, 8, true);
  auto* sharer = new VMBuffer(bytes, 8, true);
  VMPrepared* p = VM_PrepareHandlers(owner);
  EXPECT_EQ(VM_PrepareHandlers(sharer), p);
  EXPECT_EQ(p->owner, owner);
  delete sharer;  // a sharer releases nothing
  EXPECT_EQ(VM_PrepareHandlers(owner), p);
  // The owner goes: its arrays and the cache entry go with it, so a later buffer at the same
  // address prepares afresh.
  delete owner;
  auto* later = new VMBuffer(bytes, 8, true);
  VMPrepared* q = VM_PrepareHandlers(later);
  EXPECT_EQ(q->owner, later);
  EXPECT_EQ(q->count, 2);
  delete later;
  MM_FREE(bytes);
}

// ---- checked targets and operands ----------------------------------------------------------------

TEST_F(VMTest, BranchesOutsideTheCodeStopWithAnExecutionError) {
  struct Row {
    const char* program;
    const char* error;
  } rows[] = {
      {"b 0x100\npush.i.i 1\nret.i", "Branch target 256 lies outside the code (12 bytes) or inside an operand"},
      {"push.i.i 1\nb -8\nret.i", "Branch target -8 lies outside the code (12 bytes) or inside an operand"},
      {"b 8\npush.d 1\nret.d", "Branch target 8 lies outside the code (20 bytes) or inside an operand"},
      {"push.i.i 1\npushenv 0x40\npopenv 0", "Branch target 64 lies outside the code (12 bytes) or inside an operand"},
      // A try's handler offsets are operands of the code too: checked when the try is set up.
      {"push.i.i -1\nconv.i.v\npush.i.i 0x400\nconv.i.v\ncall.i @@try_hook@@ 2\npopz.v\n"
       "push.i.i 7\nconv.i.v\ncall.i @@throw@@ 1",
       "@@try_hook@@ :: offsets 1024 / -1 are not instructions of the code"},
  };
  for (const Row& r : rows) EXPECT_EQ(Error(r.program), r.error) << r.program;
}

TEST_F(VMTest, AnInstructionCutOffByTheEndOfTheCodeStops) {
  // push.d needs 8 operand bytes; the code ends after 4.
  CCode* code = UnitFromBytes({0x00, 0x00, 0x00, 0xc0, 0x00, 0x00, 0x00, 0x00});
  EXPECT_EQ(Error(code), "Instruction at 0 runs past the end of the code (8 bytes)");
}

TEST_F(VMTest, TheDebugLoopChecksTargetsToo) {
  VM_Hooks().debuggerServerExists = [] { return true; };
  EXPECT_EQ(Error("b 0x100\npush.i.i 1\nret.i"),
            "Branch target 256 lies outside the code (12 bytes) or inside an operand");
}

TEST_F(VMTest, ASelfTargetingBranchStopsWhenTheBudgetIsSpent) {
  VM_SetInstructionBudget(10000);
  EXPECT_EQ(Error("loop:\nb loop"), "VM :: the instruction budget is spent");
}

TEST_F(VMTest, ATryAroundALoopDoesNotKeepItRunningOnceTheBudgetIsSpent) {
  VM_SetInstructionBudget(1000);
  EXPECT_EQ(Error(R"(
      push.i.i -1
      conv.i.v
      push.i.i catch
      conv.i.v
      call.i @@try_hook@@ 2
      popz.v
    loop:
      b loop
    catch:
      popz.v
      push.i.i 1
      ret.i)"),
            "VM :: the instruction budget is spent");
}

// A debugger run (a watch, a condition) stops at its own budget or at what an enclosing budget
// has left, whichever is less; the enclosing budget is charged what it spent and goes on with
// the rest. Each row runs the loop in turn on one enclosing budget.
TEST_F(VMTest, ADebuggerRunSpendsItsOwnBudgetWithinTheEnclosingOne) {
  CCode* loop = Unit("loop:\nb loop");
  CCode* straight = Unit("push.d 3\nconv.d.v\nret.v");
  struct Row {
    int64_t enclosing;  // set before the runs (-1: none)
    std::vector<std::pair<int64_t, int64_t>> runs;  // own budget, transfers spent
  } rows[] = {
      {-1, {{1000, 1000}, {250, 250}}},
      {5000, {{1000, 1000}, {-1, 4000}, {-1, 0}}},
      {700, {{1000, 700}}},
  };
  for (const Row& row : rows) {
    VM_SetInstructionBudget(row.enclosing);
    for (const auto& [own, expected] : row.runs) {
      RValue result;
      result.ConstructUnset();
      int64_t spent = -1;
      EXPECT_FALSE(VM_RunDebug(loop, nullptr, nullptr, nullptr, &result, own, &spent)) << row.enclosing;
      EXPECT_EQ(spent, expected) << row.enclosing << " " << own;
      RValue::FreeIfOwningNoThrow(result);
    }
  }
  // A run that ends by itself spends nothing here and keeps its value.
  VM_SetInstructionBudget(-1);
  RValue result;
  result.ConstructUnset();
  int64_t spent = -1;
  EXPECT_TRUE(VM_RunDebug(straight, nullptr, nullptr, nullptr, &result, 10, &spent));
  EXPECT_EQ(spent, 0);
  EXPECT_EQ(result.val, 3.0);
}

// ---- the disassembler ----------------------------------------------------------------------------

TEST_F(VMTest, DisassemblyLinesHaveTheFixedLayout) {
  int32_t xId = Variable_GetOrAddId("x");
  (void)xId;
  std::vector<uint8_t> bytes = VM_Assemble(R"(
    pop.v.v self.x
    b 8
    push.b true
    push.b false
    push.i.i -3
  )").bytes;
  std::string text = VM_DisassembleText(bytes);
  std::vector<std::string> lines;
  for (size_t s = 0, e; (e = text.find('\n', s)) != std::string::npos; s = e + 1) lines.push_back(text.substr(s, e - s));
  ASSERT_EQ(lines.size(), 5u);
  // The bytes after the 22-character prefix; the mnemonic at column 36 and the operand at column
  // 46, counting the prefix as 11 columns: characters 47 and 57 for instructions of 4 to 12 bytes.
  EXPECT_EQ(lines[0].substr(11, 11), "00000000 : ");
  EXPECT_EQ(lines[0].substr(22, 8), "ffff5545");
  EXPECT_EQ(lines[0].substr(38, 9), std::string(9, ' '));
  EXPECT_EQ(lines[0].substr(47), "pop.v.v   $x$");
  EXPECT_EQ(lines[1].substr(11), "00000008 : 000000b6                 b         0x00000008");
  EXPECT_EQ(lines[2].substr(22), "000004c001000000         push.b    true");
  EXPECT_EQ(lines[3].substr(22), "000004c000000000         push.b    false");
  EXPECT_EQ(lines[4].substr(22), "fdff0284                 push.i.i  -3");
}

TEST_F(VMTest, DisassemblyReadsBackToTheSameBytes) {
  AddScript("target", nullptr);
  VMAssemblerNames names;
  names.script = [](const std::string&) { return 100000; };
  VMProgram p = VM_Assemble(R"(
    push.v self.hp
    push.v ?.hp[i]
    push.l.v local.#3
    push.g.v global.score
    push.b.v builtin.#12
    pushv.v -6
    push.i.i 7
    push.i -70000
    push.d 0.25
    push.f 1.5
    push.l 123456789012
    push.b true
    push.e 4
    push.e -2
    add.i.v
    set.v.v ge
    conv.d.s mode=2
    pop.v.v other.hp
    pop.e.v 2 -1
    popz.v
    dup.i swap 1 2
    dup.v 0
    call.i max 2
    call.i @target 1
    call.v 3
  top:
    pushenv done
    popenv top
    popenv break
    bt top
    bf done
    chkindex
    pushac
    popaf
    pushref.i 0x03000010
    isnullish
    break
  done:
    ret.v
    exit.i
  )", &names);
  ASSERT_TRUE(p.ok()) << p.error;
  std::string listing = VM_DisassembleText(p.bytes);
  VMProgram back = VM_Assemble(listing);
  ASSERT_TRUE(back.ok()) << back.error << "\n" << listing;
  EXPECT_EQ(back.bytes, p.bytes);

  // A listing whose mnemonic or target does not match its bytes is refused.
  std::string wrong = listing;
  size_t at = wrong.find("pushenv");
  wrong.replace(at, 7, "popenv ");
  EXPECT_FALSE(VM_Assemble(wrong).ok());
}

// ---- source lines --------------------------------------------------------------------------------

VMBuffer* LineTable(std::vector<int32_t> pairs) {
  auto* bytes = static_cast<uint8_t*>(MM_ALLOC(pairs.size() * 4 + 4, false));
  memcpy(bytes, pairs.data(), pairs.size() * 4);
  return new VMBuffer(bytes, int32_t(pairs.size() * 4), false);
}

TEST_F(VMTest, LineTablesMapOffsetsToSourceLines) {
  VMBuffer* table = LineTable({8, 0, 16, 8, 40, 15});
  const char* text = "a = 1;\nb = 2;\nc = 3;";
  EXPECT_EQ(VM_FindLineTable(table, 4), nullptr);  // before the first pair
  const int32_t* pair = VM_FindLineTable(table, 20);
  ASSERT_NE(pair, nullptr);
  EXPECT_EQ(pair[0], 16);
  EXPECT_EQ(VM_GetLineNumber(pair, text, nullptr), 2);
  EXPECT_STREQ(VM_GetSourceLineText(pair, text), "b = 2;");
  EXPECT_EQ(VM_GetLineNumber(VM_FindLineTable(table, 99), text, nullptr), 3);
  EXPECT_STREQ(VM_GetSourceLineText(nullptr, text), "<unknown source line>");
  EXPECT_EQ(VM_GetLineNumber(nullptr, text, nullptr), -1);
  delete table;
}

TEST_F(VMTest, LineDirectivesNameTheScriptAndRenumber) {
  VMBuffer* table = LineTable({0, 0, 4, 28});
  std::string text = "x;\n#line gml_Script_move 20\ny;\nz;";
  char* name = nullptr;
  EXPECT_EQ(VM_GetLineNumber(VM_FindLineTable(table, 0), text.c_str(), &name), 1);
  EXPECT_EQ(name, nullptr);
  EXPECT_EQ(VM_GetLineNumber(VM_FindLineTable(table, 4), text.c_str(), &name), 21);
  ASSERT_NE(name, nullptr);
  EXPECT_STREQ(name, "gml_Script_move");
  MM_FREE(name);
  delete table;
}

TEST_F(VMTest, ASourceLineIsCutAt255Bytes) {
  VMBuffer* table = LineTable({0, 2});
  std::string text(400, 'q');
  EXPECT_EQ(strlen(VM_GetSourceLineText(VM_FindLineTable(table, 0), text.c_str())), 255u);
  delete table;
}

TEST_F(VMTest, AnErrorInBytecodeNamesItsSourceLine) {
  CCode* code = Unit("push.v self.missing\nret.v");
  code->debugBuffer = LineTable({0, 10});
  code->sourceText = "var a;\nreturn missing;";
  TdBDLException caught{};
  Value self;
  testobj::NewObject(OBJECT_KIND_STRUCT, &self);
  try {
    Run(code, {}, reinterpret_cast<CInstance*>(self.pObj));
  } catch (TdBDLException& e) {
    caught = e;
  }
  ASSERT_EQ(caught.value.Kind(), VALUE_OBJECT);
  std::string longMessage = testobj::MemberText(caught.value.pObj, "longMessage");
  EXPECT_NE(longMessage.find(" at gml_Script_test (line 2) - return missing;"), std::string::npos)
      << longMessage;
  EXPECT_EQ(testobj::MemberText(caught.value.pObj, "line"), "2");
  RValue::FreeIfOwning(caught.value);
}

}  // namespace
