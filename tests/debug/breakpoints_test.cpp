// Breakpoints and watches over the link: a breakpoint stops a running bytecode routine, which
// then steps or resumes at the debugger's word; one entry per address; the table's bound; the
// loaded words back when the debugger leaves; watches evaluated on the interpreter.
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/sockets/sockets.h"
#include "runtime/code/builtins.h"
#include "runtime/code/profiler.h"
#include "runtime/core/console.h"
#include "runtime/core/memory/memory.h"
#include "runtime/core/debug_messages.h"
#include "runtime/core/objects/gc.h"
#include "runtime/debug/debug_internal.h"
#include "runtime/debug/debug_link.h"
#include "runtime/debug/debug_packet.h"
#include "runtime/ds/ds.h"
#include "runtime/ds/ds_list.h"
#include "runtime/files/buffers/buffer_table.h"
#include "runtime/net/sockets/packet_framing.h"
#include "runtime/vm/vm.h"
#include "runtime/vm/vm_context.h"
#include "runtime/vm/vm_format.h"
#include "runtime/variables/variable_access.h"
#include "runtime/world/rooms/room_change.h"
#include "tests/debug/debug_fixture.h"
#include "tests/support/step_clock.h"
#include "tests/support/test_waits.h"

namespace {

class BreakpointsTest : public DebugTest {
 protected:
  void SetUp() override {
    DebugTest::SetUp();
    // The routines here break where the test has already sent the debugger's packets; with the
    // interpreter's clock held, no service of the link from inside a routine (once 500 ms of
    // it have passed) can take them before the break, however slow the core.
    StepClock::Set(0);
    Debug_InstallInterpreterHooks();
    ASSERT_TRUE(StartServer());
    ConnectWithToken();
  }
  void TearDown() override {
    CloseClient();
    Debug_ShutdownRemoteInterface();
    Debug_ClearBreakpoints();
    Debug_ClearMessages();
    Debug_SetDataFileSwitches(false, false);
    DebugTest::TearDown();
  }
  // Sends breakpoint entries (address, enable) and lets the link take them.
  void SetBreakpoints(const std::vector<std::pair<uint64_t, uint32_t>>& entries) {
    DebugWriter w;
    w.U32(uint32_t(entries.size()));
    for (const auto& [address, enable] : entries) {
      w.U64(address);
      w.U32(enable);
    }
    Send(9, w);
    Serve();
  }
  static DebugWriter Status() {
    DebugWriter w;
    w.U32(7);
    w.S32(0);
    return w;
  }
  int Used() {
    int n = 0;
    for (int i = 0; i < kVMBreakpointCount; ++i) n += Breakpoint_Table()[i].address != nullptr;
    return n;
  }
  // A breakpoint at the start of a routine that returns 5, with a condition that branches to
  // itself (conditions come with newer data files).
  CCode* SetLoopingCondition() {
    Debug_SetDataFileSwitches(true, false);
    CCode* code = TableUnit("push.d 5\nconv.d.v\nret.v", "gml_Script_five");
    const VMProgram loop = VM_Assemble("loop:\nb loop");
    DebugWriter condition;
    WriteWatch(condition, 0, loop.bytes);
    DebugWriter list;
    list.U32(1);
    list.U64(Debug_CodeAddress(code->index, 0));
    list.U32(1);
    list.U32(uint32_t(condition.Size() - 4));  // a condition has no watch id
    list.Raw(condition.Data() + 4, condition.Size() - 4);
    Send(9, list);
    Serve();
    EXPECT_EQ(Used(), 1);
    return code;
  }
  // A watch: its name, code, and no bindings, strings or end marks.
  static void WriteWatch(DebugWriter& w, uint32_t id, const std::vector<uint8_t>& code) {
    WriteWatch(w, id, code, {});
  }
  // The same with the texts its code pushes.
  static void WriteWatch(DebugWriter& w, uint32_t id, const std::vector<uint8_t>& code,
                         const std::vector<std::string>& strings) {
    w.U32(id);
    w.U32(6);
    w.Raw("watch", 6);
    w.U32(uint32_t(code.size()));
    w.Raw(code.data(), code.size());
    w.U32(0);
    w.U32(0);
    w.U32(uint32_t(strings.size()));
    for (const std::string& t : strings) w.String(t.c_str());
    w.U32(0);
  }
  // One request of watches (ids from 1); the reply's answers as texts ("7", "Unable to
  // evaluate"), in order.
  std::vector<std::string> AskWatches(const std::vector<VMProgram>& watches) {
    DebugWriter w;
    w.U32(uint32_t(watches.size()));
    for (size_t i = 0; i < watches.size(); ++i) {
      EXPECT_TRUE(watches[i].ok()) << watches[i].error;
      WriteWatch(w, uint32_t(i + 1), watches[i].bytes, watches[i].debugStrings);
    }
    Send(10, w);
    const std::vector<uint8_t> reply = Reply();
    DebugReader r(reply.data(), reply.size());
    r.Take(8);
    EXPECT_EQ(r.U32(), 10u);
    std::vector<std::string> answers(r.U32());
    for (size_t i = 0; i < answers.size(); ++i) {
      EXPECT_EQ(r.U32(), uint32_t(i + 1));
      const uint32_t kind = r.U32();
      if (kind == uint32_t(VALUE_REAL)) {
        answers[i] = std::to_string(int64_t(r.F64()));
      } else {
        EXPECT_EQ(kind, uint32_t(VALUE_STRING)) << i;
        uint32_t size = 0;
        const uint8_t* text = r.Blob(&size);
        answers[i] = text ? reinterpret_cast<const char*>(text) : "";
      }
    }
    EXPECT_FALSE(r.Failed());
    return answers;
  }
  // What any evaluation keeps made (the interpreter's stack, the link's buffers, the pools a
  // runtime error's record takes), then a complete collection: what the manager holds after it
  // is what a later watch is measured against.
  MemoryManagerStats Settled() {
    AskWatches({VM_Assemble("push.d 7\nconv.d.v\nret.v"),
                VM_Assemble("push.ds \"x\"\nconv.ds.v\ncall.i real 1\nret.v")});
    GC_Step(-1);
    MemoryManagerStats s{};
    MemoryManager_GetStats(&s);
    return s;
  }
  static int LiveBuffers() {
    int n = 0;
    for (int32_t i = 0; i < Buffer_TableLength(); ++i) n += Buffer_Get(i) != nullptr;
    return n;
  }
};

TEST_F(BreakpointsTest, ABreakpointStopsARunningRoutineWhichThenStepsOrResumes) {
  CCode* code = TableUnit("push.d 5\nconv.d.v\npush.d 6\nconv.d.v\nadd.v.v\nret.v", "gml_Script_sum");
  SetBreakpoints({{Debug_CodeAddress(code->index, 0), 1}});
  ASSERT_EQ(Used(), 1);
  auto* first = reinterpret_cast<uint32_t*>(code->vmBuffer->bytes);
  EXPECT_EQ(*first, VM_BREAKPOINT_WORD);  // armed after the link was served

  // The debugger's words wait on the socket: at the break the pause loop answers the status
  // query (paused) and then takes the step, or the resume.
  for (uint32_t command : {6u, 4u}) {
    Send(1, Status());
    DebugWriter go;
    if (command == 6) go.S32(0);
    Send(command, go);
    EXPECT_EQ(Run(code).val, 11.0) << command;
    const std::vector<uint8_t> status = Reply();
    ASSERT_GE(status.size(), 20u);
    uint32_t paused, echo;
    memcpy(&paused, status.data() + 12, 4);
    memcpy(&echo, status.data() + 16, 4);
    EXPECT_EQ(paused, 1u) << command;
    EXPECT_EQ(echo, 7u);
    EXPECT_FALSE(Debug_IsPaused());
  }
}

// Stopped inside a script called with one argument by a routine run with two: the paused state
// names the running function's argument and the caller's frame with its own two.
TEST_F(BreakpointsTest, ThePausedStateWalksTheCallStack) {
  CCode* inner = TableUnit("push.d 1\nconv.d.v\nret.v", "gml_Script_inner");
  AddScript("gml_Script_inner", inner);
  CCode* outer = Unit("push.d 7\nconv.d.v\ncall.i @gml_Script_inner 1\nret.v", 2, 0, 0, "gml_Script_outer");
  SetBreakpoints({{Debug_CodeAddress(inner->index, 0), 1}});
  for (uint32_t flags : {0x40u, 0u}) {
    DebugWriter state;
    state.S32(int32_t(flags));
    Send(11, state);
    Send(4, DebugWriter());
    std::vector<RValue> args(2);
    args[0].ConstructFromDouble(3);
    args[1].ConstructFromDouble(4);
    EXPECT_EQ(Run(outer, args).val, 1.0);
    const std::vector<uint8_t> reply = Reply();
    DebugReader r(reply.data(), reply.size());
    r.Take(12);
    EXPECT_EQ(r.U32(), 1u);  // paused
    EXPECT_GT(r.U32() + r.U64(), 0u);  // memory figures
    EXPECT_EQ(r.U64(), Debug_CodeAddress(inner->index, 0));
    r.U32();
    for (int selfOrOther = 0; selfOrOther < 2; ++selfOrOther) {
      EXPECT_EQ(r.U32(), kDebugMissing);  // no instance: the value (unset) follows
      EXPECT_EQ(r.U32() & 0xFFFFFF, uint32_t(VALUE_UNSET));
    }
    EXPECT_EQ(r.U32(), 0u);  // locals not asked for
    EXPECT_EQ(r.U32(), 0u);  // nor the instance
    if (flags == 0) {
      EXPECT_EQ(r.U32(), kDebugMissing);
      continue;
    }
    auto real = [&r] {
      EXPECT_EQ(r.U32() & 0xFFFFFF, uint32_t(VALUE_REAL));
      return r.F64();
    };
    ASSERT_EQ(r.U32(), 1u);
    EXPECT_EQ(real(), 7.0);
    ASSERT_EQ(r.U32(), 1u);  // one caller
    EXPECT_EQ(r.U64(), Debug_CodeAddress(outer->index, 0));
    EXPECT_GT(r.U32(), 0u);  // it resumes after the call
    for (int selfOrOther = 0; selfOrOther < 2; ++selfOrOther) {
      EXPECT_EQ(r.U32(), kDebugMissing);
      r.U32();
    }
    ASSERT_EQ(r.U32(), 2u);
    EXPECT_EQ(real(), 3.0);
    EXPECT_EQ(real(), 4.0);
    r.U32();  // the caller's locals
    EXPECT_FALSE(r.Failed());
  }
}

TEST_F(BreakpointsTest, OneEntryPerAddressUpToTheTablesBoundAndOnlyInsideLoadedCode) {
  std::string text;
  for (int i = 0; i < 300; ++i) text += ".word 0x" + std::to_string(1000 + i) + "\n";
  CCode* code = TableUnit(text, "gml_Script_words");
  const std::vector<uint8_t> loaded(code->vmBuffer->bytes, code->vmBuffer->bytes + code->vmBuffer->length);
  const uint64_t at0 = Debug_CodeAddress(code->index, 0);
  SetBreakpoints({{at0, 1}, {at0, 1}});
  EXPECT_EQ(Used(), 1);
  EXPECT_EQ(Breakpoint_Table()[0].savedWord, 0x1000u);  // the instruction, not the break word

  // Outside the code, unaligned, or naming no unit: skipped.
  SetBreakpoints({{Debug_CodeAddress(code->index, 1200), 1},
                  {Debug_CodeAddress(code->index, 2), 1},
                  {Debug_CodeAddress(code->index + 7, 0), 1},
                  {0x00007FFFDEADBEEFull, 1}});
  EXPECT_EQ(Used(), 1);

  std::vector<std::pair<uint64_t, uint32_t>> many;
  for (uint32_t i = 0; i < 260; ++i) many.emplace_back(Debug_CodeAddress(code->index, 4 * i), 1);
  SetBreakpoints(many);
  EXPECT_EQ(Used(), kVMBreakpointCount);
  EXPECT_NE(memcmp(code->vmBuffer->bytes, loaded.data(), loaded.size()), 0);

  // The debugger leaves: every word is back as loaded and the table is empty.
  CloseClient();
  for (int i = 0; i < 20 && Debug_IsConnected(); ++i) Debug_Tick();
  EXPECT_FALSE(Debug_IsConnected());
  EXPECT_EQ(Used(), 0);
  EXPECT_EQ(memcmp(code->vmBuffer->bytes, loaded.data(), loaded.size()), 0);
}

TEST_F(BreakpointsTest, ARestartPutsTheWordsBackUntilTheNextRoomChange) {
  CCode* code = TableUnit("push.d 5\nconv.d.v\nret.v", "gml_Script_five");
  auto* first = reinterpret_cast<uint32_t*>(code->vmBuffer->bytes);
  const uint32_t loaded = *first;
  SetBreakpoints({{Debug_CodeAddress(code->index, 0), 1}});
  EXPECT_EQ(*first, VM_BREAKPOINT_WORD);
  Send(14, DebugWriter());
  Serve();
  EXPECT_EQ(Room_PendingRequest(), int32_t(kRoomRequestRestart));
  Room_PendingRequest() = kRoomRequestNone;
  EXPECT_EQ(*first, loaded);  // also after the link's later services
  Debug_RearmAfterRestart();
  EXPECT_EQ(*first, VM_BREAKPOINT_WORD);
  Breakpoint_SetSuspended(false);
}

TEST_F(BreakpointsTest, WatchesEvaluateTheirCodeOrSayTheyCannot) {
  const VMProgram seven = VM_Assemble("push.d 7\nconv.d.v\nret.v");
  const VMProgram unset = VM_Assemble("push.v self.never_set_here\nret.v");
  DebugWriter w;
  w.U32(2);
  WriteWatch(w, 41, seven.bytes);
  WriteWatch(w, 42, unset.bytes);
  Send(10, w);
  const std::vector<uint8_t> reply = Reply();
  DebugReader r(reply.data(), reply.size());
  r.Take(8);
  EXPECT_EQ(r.U32(), 10u);
  EXPECT_EQ(r.U32(), 2u);
  EXPECT_EQ(r.U32(), 41u);
  EXPECT_EQ(r.U32(), uint32_t(VALUE_REAL));
  EXPECT_EQ(r.F64(), 7.0);
  EXPECT_EQ(r.U32(), 42u);
  EXPECT_EQ(r.U32(), uint32_t(VALUE_STRING));
  uint32_t size = 0;
  EXPECT_STREQ(reinterpret_cast<const char*>(r.Blob(&size)), "Unable to evaluate");
}

// Watches that branch to themselves: each stops at its own budget and answers "Unable to
// evaluate", one without a loop among them is still answered, and once the reply's share of
// transfers is spent the list stops (the reply is cut and says so) instead of running the rest.
TEST_F(BreakpointsTest, WatchesThatLoopStopAtTheirBudget) {
  // (The clock is held: the transfers alone decide here, not the time they take.)
  Debug_SetDataFileSwitches(true, false);
  Debug_ClearMessages();
  const VMProgram loop = VM_Assemble("loop:\nb loop");
  const VMProgram seven = VM_Assemble("push.d 7\nconv.d.v\nret.v");
  const int64_t loopsAnswered = kDebugReplyWatchTransfers / kDebugWatchTransfers;
  ASSERT_GE(loopsAnswered, 1);
  // loop, seven, loop... with one loop more than the share runs.
  DebugWriter w;
  w.U32(uint32_t(loopsAnswered + 2));
  for (uint32_t id = 1; id <= uint32_t(loopsAnswered + 2); ++id) WriteWatch(w, id, id == 2 ? seven.bytes : loop.bytes);
  Send(10, w);
  const std::vector<uint8_t> reply = Reply();
  DebugReader r(reply.data(), reply.size());
  r.Take(8);
  EXPECT_EQ(r.U32(), 10u);
  ASSERT_EQ(r.U32(), uint32_t(loopsAnswered + 1));
  for (uint32_t id = 1; id <= uint32_t(loopsAnswered + 1); ++id) {
    EXPECT_EQ(r.U32(), id);
    if (id == 2) {
      EXPECT_EQ(r.U32(), uint32_t(VALUE_REAL));
      EXPECT_EQ(r.F64(), 7.0);
      continue;
    }
    EXPECT_EQ(r.U32(), uint32_t(VALUE_STRING)) << id;
    uint32_t size = 0;
    EXPECT_STREQ(reinterpret_cast<const char*>(r.Blob(&size)), "Unable to evaluate") << id;
  }
  EXPECT_EQ(r.Remaining(), 0u);
  ASSERT_EQ(Debug_MessageQueue().count, 1);
  EXPECT_NE(strstr(Debug_MessageQueue().items[0].text, "Debugger command 10 answered in part"), nullptr);
}

// A breakpoint condition that loops stops at its budget and counts as failed: the routine
// breaks there (and goes on when the debugger resumes it) instead of running the condition for
// ever. The interpreter's clock is held, so its time neither stops the condition nor serves the
// link from inside the routine: the status and the resume sent before it ran are the break's.
TEST_F(BreakpointsTest, ALoopingConditionBreaksInsteadOfRunningForEver) {
  CCode* code = SetLoopingCondition();
  Send(1, Status());
  Send(4, DebugWriter());
  EXPECT_EQ(Run(code).val, 5.0);
  const std::vector<uint8_t> status = Reply();
  ASSERT_GE(status.size(), 20u);
  uint32_t paused = 0;
  memcpy(&paused, status.data() + 12, 4);
  EXPECT_EQ(paused, 1u);
}

// Packets that come while a breakpoint condition runs wait for its answer, however slow the core
// (here a clock that moves a second at each read, so that every time check finds its time
// passed): the status sent before the routine ran is answered by the break the condition ends
// in, and the debugger's resume, sent once it has seen the break, lets the routine go on. A
// client thread plays the debugger; it gives up, closing the link, rather than wait for ever
// (a hang guard only, tests/support/test_waits.h).
TEST_F(BreakpointsTest, PacketsThatComeWhileAConditionRunsWaitForItsAnswer) {
  StepClock::Set(1000000);
  CCode* code = SetLoopingCondition();
  Send(1, Status());
  uint32_t firstPaused = 2, statuses = 0;
  std::thread debugger([&] {
    const auto deadline = Test_HangDeadline();
    std::vector<uint8_t> got;
    while (std::chrono::steady_clock::now() < deadline) {
      uint8_t chunk[4096];
      const int64_t n = plat::Socket_Receive(m_client, chunk, sizeof chunk);
      if (n > 0) got.insert(got.end(), chunk, chunk + n);
      uint32_t size = 0;
      if (got.size() >= 8) memcpy(&size, got.data() + 4, 4);
      if (size && got.size() >= size && got.size() >= 16) {
        uint32_t paused = 0;
        memcpy(&paused, got.data() + 12, 4);
        got.erase(got.begin(), got.begin() + size);
        if (statuses++ == 0) firstPaused = paused;
        if (paused) {
          Send(4, DebugWriter());
          return;
        }
        Send(1, Status());
      }
      plat::PollEntry e{m_client, plat::kPollRead, 0};
      plat::Socket_Poll(&e, 1, 10);
    }
    CloseClient();
  });
  EXPECT_EQ(Run(code).val, 5.0);
  debugger.join();
  EXPECT_EQ(firstPaused, 1u) << "the status was answered while the condition ran, before its break";
  EXPECT_EQ(statuses, 1u);
  EXPECT_FALSE(Debug_IsPaused());
}

// A watch that allocates in a loop (array_create in a loop) is stopped once it has asked for
// its memory bound, answers "Unable to evaluate", and what it made goes at the next frame's
// collection. The clock is held: the memory alone decides.
TEST_F(BreakpointsTest, AWatchThatAllocatesInALoopStopsAtItsMemoryBound) {
  // A first watch makes what any evaluation keeps (the interpreter's stack, the link's buffers).
  const VMProgram seven = VM_Assemble("push.d 7\nconv.d.v\nret.v");
  DebugWriter warm;
  warm.U32(1);
  WriteWatch(warm, 4, seven.bytes);
  Send(10, warm);
  ASSERT_FALSE(Reply().empty());
  GC_Step(-1);
  MemoryManagerStats before{};
  MemoryManager_GetStats(&before);
  const VMProgram grow = VM_Assemble("loop:\npush.d 4000\nconv.d.v\ncall.i array_create 1\npopz.v\nb loop");
  ASSERT_TRUE(grow.ok()) << grow.error;
  DebugWriter w;
  w.U32(1);
  WriteWatch(w, 5, grow.bytes);
  Send(10, w);
  const std::vector<uint8_t> reply = Reply();
  MemoryManagerStats after{};
  MemoryManager_GetStats(&after);
  DebugReader r(reply.data(), reply.size());
  r.Take(12);
  ASSERT_EQ(r.U32(), 1u);
  EXPECT_EQ(r.U32(), 5u);
  EXPECT_EQ(r.U32(), uint32_t(VALUE_STRING));
  uint32_t size = 0;
  EXPECT_STREQ(reinterpret_cast<const char*>(r.Blob(&size)), "Unable to evaluate");
  // One array past the bound at most (64 KiB of values), and what the object table grew by.
  const int64_t grew = after.bytesInUse - before.bytesInUse;
  RecordProperty("grew_bytes", std::to_string(grew));
  EXPECT_LE(grew, int64_t(kDebugEvaluationBytes) + (int64_t(1) << 20));
  GC_Step(-1);
  MemoryManagerStats collected{};
  MemoryManager_GetStats(&collected);
  EXPECT_LT(collected.bytesInUse - before.bytesInUse, int64_t(4) << 20) << "what the watch made was not freed";
}

// One call that would pass a watch's memory bound (a text, a buffer, an array each larger than
// the bound, as the watch asks them) is refused before anything is taken: the memory manager's
// peak does not move, the watch answers "Unable to evaluate" (not what the call would have made)
// and nothing of it is left once collected, no buffer in the table either.
TEST_F(BreakpointsTest, AWatchWhoseOneCallWouldPassItsBoundIsRefusedBeforeItIsGranted) {
  const std::string overBound = std::to_string(kDebugEvaluationBytes + (uint64_t(16) << 20));
  const std::string overBoundValues = std::to_string((kDebugEvaluationBytes + (uint64_t(16) << 20)) / 16);
  const char* const kCalls[] = {
      "push.d @n\nconv.d.v\npush.ds \"x\"\nconv.ds.v\ncall.i string_repeat 2\nret.v",
      "push.d 1\nconv.d.v\npush.d 1\nconv.d.v\npush.d @n\nconv.d.v\ncall.i buffer_create 3\nret.v",
      "push.d @v\nconv.d.v\ncall.i array_create 1\nret.v",
  };
  const MemoryManagerStats before = Settled();
  const int buffers = LiveBuffers();
  for (std::string text : kCalls) {
    text.replace(text.find('@'), 2, text.find("@v") != std::string::npos ? overBoundValues : overBound);
    SCOPED_TRACE(text);
    EXPECT_EQ(AskWatches({VM_Assemble(text)}), std::vector<std::string>{"Unable to evaluate"});
    MemoryManagerStats after{};
    MemoryManager_GetStats(&after);
    EXPECT_LE(after.peakBytes, std::max<uint64_t>(before.peakBytes, uint64_t(before.bytesInUse) + (1 << 20)));
  }
  GC_Step(-1);
  MemoryManagerStats collected{};
  MemoryManager_GetStats(&collected);
  EXPECT_LT(collected.bytesInUse - before.bytesInUse, int64_t(1) << 20);
  EXPECT_EQ(LiveBuffers(), buffers);
}

// The watches of one service share one memory bound as they share its time: of three watches
// that each make two thirds of it, the first is answered and the second is stopped by what is
// left of the share, so the list ends there and waits for the next request.
TEST_F(BreakpointsTest, TheWatchesOfAServiceShareOneMemoryBound) {
  const std::string values = std::to_string(kDebugEvaluationBytes * 2 / 3 / 16);
  const VMProgram twoThirds =
      VM_Assemble("push.d " + values + "\nconv.d.v\ncall.i array_create 1\ncall.i array_length 1\nret.v");
  EXPECT_EQ(AskWatches({twoThirds, twoThirds, twoThirds}), std::vector<std::string>{values});
  EXPECT_EQ(AskWatches({twoThirds, twoThirds}), std::vector<std::string>{values}) << "the next service's share";
}

// A watch stopped by its memory bound spends the service's: the list ends after it (it was the
// first, so it has its answer), and the watches after it, which would each make as much, wait
// for the next request instead of each making the bound's worth more.
TEST_F(BreakpointsTest, AWatchStoppedForMemoryEndsTheList) {
  const MemoryManagerStats before = Settled();
  const VMProgram grow = VM_Assemble("loop:\npush.d 100000\nconv.d.v\ncall.i array_create 1\npopz.v\nb loop");
  EXPECT_EQ(AskWatches({grow, grow, grow}), std::vector<std::string>{"Unable to evaluate"});
  MemoryManagerStats after{};
  MemoryManager_GetStats(&after);
  EXPECT_LE(after.bytesInUse - before.bytesInUse, int64_t(kDebugEvaluationBytes) + (int64_t(4) << 20));
}

// A builtin that goes on allocating inside one call is stopped at the time bound too: the clock
// is read at each megabyte it asks for, not only between transfers and calls. With a clock that
// moves a second at each read inside a builtin, splitting a text into 300,000 pieces is stopped
// at its first megabyte.
TEST_F(BreakpointsTest, ABuiltinThatGoesOnAllocatingStopsAtTheTimeBound) {
  StepClock::Set(1000000, true);
  const VMProgram split = VM_Assemble(R"(
    push.ds ","
    conv.ds.v
    push.d 300000
    conv.d.v
    push.ds ","
    conv.ds.v
    call.i string_repeat 2
    call.i string_split 2
    call.i array_length 1
    ret.v)");
  EXPECT_EQ(AskWatches({split}), std::vector<std::string>{"Unable to evaluate"});
}

// Builtins whose own loop asks for nothing as it goes on are stopped at the time bound inside
// their one call as well: a contact move of 2^31 - 1 one-pixel steps with nothing in the way, a
// sleep of ten minutes. With a clock that moves a second at each read inside a builtin, each is
// stopped at its first look at the clock: the whole request reads the clock a handful of times,
// where the move would look at it every 4,096 steps and the sleep every 10 ms slice to their ends
// (half a million and sixty thousand reads). A count, whatever the machine's speed.
TEST_F(BreakpointsTest, ABuiltinThatLoopsWithoutAllocatingStopsAtTheTimeBound) {
  StepClock::Set(1000000, true);
  const char* const kCalls[] = {
      "push.d 2147483647\nconv.d.v\npush.d 0\nconv.d.v\ncall.i move_contact_solid 2",
      "push.d 600000\nconv.d.v\ncall.i sleep 1",
  };
  for (const char* call : kCalls) {
    SCOPED_TRACE(call);
    const int64_t before = StepClock::Now();
    EXPECT_EQ(AskWatches({VM_Assemble(std::string(call) + "\npopz.v\npush.d 1\nconv.d.v\nret.v")}),
              std::vector<std::string>{"Unable to evaluate"});
    EXPECT_LT((StepClock::Now() - before) / StepClock::Step(), 100) << "reads of the interpreter's clock";
  }
}

// Two looping watches asked again as each reply comes: the watches of one service take its
// share of the interpreter's clock, whatever their transfer budgets allow. With a clock that
// moves a microsecond at each read (one read every kVMDebugClockCadence transfers), a share is
// kDebugServiceUs reads: the first watch answers "Unable to evaluate" there and the second
// waits (the reply is cut), every time.
TEST_F(BreakpointsTest, LoopingWatchesAskedAgainTakeTheServicesShare) {
  StepClock::Set(1);
  Debug_ClearMessages();
  const VMProgram loop = VM_Assemble("loop:\nb loop");
  DebugWriter w;
  w.U32(2);
  WriteWatch(w, 1, loop.bytes);
  WriteWatch(w, 2, loop.bytes);
  for (int asked = 0; asked < 3; ++asked) {
    Send(10, w);
    const std::vector<uint8_t> reply = Reply();
    const int64_t spent = kDebugReplyWatchTransfers - Debug_ReplyTransfersLeft();
    EXPECT_LE(spent, (kDebugServiceUs + 4) * kVMDebugClockCadence) << asked;
    DebugReader r(reply.data(), reply.size());
    r.Take(12);
    ASSERT_EQ(r.U32(), 1u) << asked;
    EXPECT_EQ(r.U32(), 1u);
    EXPECT_EQ(r.U32(), uint32_t(VALUE_STRING));
    uint32_t size = 0;
    EXPECT_STREQ(reinterpret_cast<const char*>(r.Blob(&size)), "Unable to evaluate");
  }
}

// A share is time its evaluations could run: a watch through whose call the thread waited for a
// core twice the service's share long (other processes had the cores) leaves the share to the
// next watch of the request, which is answered in the same reply, not cut for the next one.
TEST_F(BreakpointsTest, TheThreadsWaitForACoreIsNotSpentFromTheServicesShare) {
  static int64_t waited = 0;
  waited = 0;
  BuiltinFunction_Register("test_wait_for_a_core", [](RValue& result, CInstance*, CInstance*, int, RValue*) {
    StepClock::Now() += 2 * kDebugServiceUs;
    waited += 2 * kDebugServiceUs;
    result = 0.0;
  }, 0, 0);
  VM_Hooks().coreWaitMicroseconds = [] { return waited; };
  StepClock::Set(1);
  DebugWriter w;
  w.U32(2);
  WriteWatch(w, 1, VM_Assemble("call.i test_wait_for_a_core 0\nret.v").bytes);
  WriteWatch(w, 2, VM_Assemble("push.d 2\nconv.d.v\ncall.i string 1\nret.v").bytes);
  Send(10, w);
  const std::vector<uint8_t> reply = Reply();
  ASSERT_GE(reply.size(), 16u);
  DebugReader r(reply.data(), reply.size());
  r.Take(12);
  EXPECT_EQ(r.U32(), 2u) << "the second watch waited for the next request";
}

// The breakpoint conditions of one frame share its time as the watches of a service share
// theirs: with a clock that moves a microsecond a read, the first looping condition stops once
// the frame's kDebugServiceUs are read, and the next in the same frame (no tick between) at
// its first clock read; each counts as failed and breaks, and the queued resumes go on.
TEST_F(BreakpointsTest, TheConditionsOfAFrameShareItsTime) {
  CCode* code = SetLoopingCondition();
  StepClock::Set(1);
  Debug_Tick();  // the frame's share starts
  const uint32_t before = g_VMBranchCount;
  for (int run = 0; run < 2; ++run) {
    Send(4, DebugWriter());
    EXPECT_EQ(Run(code).val, 5.0) << run;
  }
  const int64_t spent = int64_t(g_VMBranchCount - before);
  RecordProperty("transfers", std::to_string(spent));
  EXPECT_LE(spent, (kDebugServiceUs + 8) * kVMDebugClockCadence);
  EXPECT_FALSE(Debug_IsPaused());
}

// A command whose payload ends before what it needs is not applied in part: a breakpoint list
// cut inside its second entry sets none of it, a step without its mode does not step, and a
// status cut before its flags leaves the profiler as it was.
TEST_F(BreakpointsTest, CommandsCutShortChangeNothing) {
  CCode* code = TableUnit("push.d 5\nconv.d.v\nret.v", "gml_Script_five");
  const uint64_t first = Debug_CodeAddress(code->index, 0);
  DebugWriter list;
  list.U32(2);
  list.U64(first);
  list.U32(1);
  list.U64(first + 12);  // the second entry lacks its enable word
  Send(9, list);
  Serve();
  EXPECT_EQ(Used(), 0);

  DebugWriter noMode;
  Send(6, noMode);
  Serve();
  EXPECT_EQ(VM_StepState().mode, -1);

  g_Profiler.SetEnabled(true);
  DebugWriter echoOnly;
  echoOnly.U32(7);
  Send(1, echoOnly);
  EXPECT_FALSE(Reply().empty());
  EXPECT_TRUE(g_Profiler.enabled);
  g_Profiler.SetEnabled(false);

  // The link is still there and takes a whole list.
  SetBreakpoints({{first, 1}});
  EXPECT_EQ(Used(), 1);
}

// A watch request whose count is far more than its bytes hold is answered for what it could
// hold, not with a failed answer per counted watch.
TEST_F(BreakpointsTest, AWatchCountPastTheRequestIsBounded) {
  DebugWriter w;
  w.U32(0xFFFFFFFFu);
  w.U32(1);
  Send(10, w);
  const std::vector<uint8_t> reply = Reply();
  ASSERT_EQ(reply.size(), 16u);
  uint32_t count = 1;
  memcpy(&count, reply.data() + 12, 4);
  EXPECT_EQ(count, 0u);
}

// A watch outside any frame runs on a hidden instance; a collection between two evaluations
// leaves the second with an instance of its own, not one the collector freed.
TEST_F(BreakpointsTest, WatchesOutsideAFrameOutliveACollection) {
  const VMProgram member = VM_Assemble("push.d 4\npop.v.d self.seen\npush.v self.seen\nret.v");
  for (int round = 0; round < 2; ++round) {
    DebugWriter w;
    w.U32(1);
    WriteWatch(w, 7, member.bytes);
    Send(10, w);
    const std::vector<uint8_t> reply = Reply();
    DebugReader r(reply.data(), reply.size());
    r.Take(16);
    EXPECT_EQ(r.U32(), 7u) << round;
    EXPECT_EQ(r.U32(), uint32_t(VALUE_REAL)) << round;
    EXPECT_EQ(r.F64(), 4.0) << round;
    GC_Collect();
  }
}


// Stopped at a breakpoint, the pause loop serves a debugger that sent queries with large replies
// and reads none of them: no reply waits on its socket. The link stops reading the debugger once
// its queue is past kDebugQueuedBeforeReading, and drops it when its socket has taken nothing for
// the stall's time; the routine then goes on. That drop shows the loop kept serving the link: a
// loop that waited on the socket would wait for ever (CTest's time-out ends it), and the time it
// takes is the stall's and not a figure to check.
TEST_F(BreakpointsTest, ThePauseLoopDoesNotWaitOnADebuggerThatReadsNothing) {
  auto* list = new CDS_List();
  const std::string big(100000, 'x');
  for (int i = 0; i < 50; ++i) {
    RValue v;
    RValue::SetString(v, big.c_str());
    list->Add(v);
    RValue::FreeIfOwningNoThrow(v);
  }
  const int32_t index = DS_AddToTable(DS_KIND_LIST, list);
  CCode* code = TableUnit("push.d 5\nconv.d.v\nret.v", "gml_Script_five");
  SetBreakpoints({{Debug_CodeAddress(code->index, 0), 1}});
  DebugWriter contents;
  contents.U32(1);
  contents.U32(0);
  contents.S32(index);
  contents.S32(0);
  for (int i = 0; i < 8; ++i) Send(13, contents);  // each reply some megabytes
  OutputConsole().StartCapture();
  EXPECT_EQ(Run(code).val, 5.0);
  const std::string said = OutputConsole().TakeCapture();
  EXPECT_FALSE(Debug_IsConnected());
  EXPECT_FALSE(Debug_IsPaused());
  EXPECT_NE(said.find("Debugger dropped: it left more than " + std::to_string(kDebugQueuedBeforeReading) +
                      " bytes of replies unread for "),
            std::string::npos)
      << said;
  DS_FreeAll();
}

}  // namespace
