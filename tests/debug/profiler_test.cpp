// The profiler over the real call paths: the tree a builtin called from two code units makes,
// the dump (merged lines, header, save area), the debugger block, and a data file that disables
// debug support.
#include "runtime/code/profiler.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/code/builtins.h"
#include "runtime/core/debug_messages.h"
#include "runtime/debug/debug_packet.h"
#include "runtime/debug/profiler_output.h"
#include "runtime/files/save_area.h"
#include "tests/debug/debug_fixture.h"

namespace {

void Probe(RValue& result, CInstance*, CInstance*, int, RValue*) { result = 1.0; }

class ProfilerTest : public DebugTest {
 protected:
  void SetUp() override {
    DebugTest::SetUp();
    BuiltinFunction_Register("probe", Probe, 0, 0);
    m_dir = std::filesystem::temp_directory_path() / ("sw_profiler_" + std::to_string(::getpid()));
    std::filesystem::create_directories(m_dir);
    LoadSave_SetSaveDirectory(m_dir.c_str());
    Debug_SetDataFileSwitches(false, false);
  }
  void TearDown() override {
    Profiler_Stop();
    Debug_SetDataFileSwitches(false, false);
    LoadSave_Reset();
    std::filesystem::remove_all(m_dir);
    DebugTest::TearDown();
  }
  // One profiled frame in which units a and b each call the builtin (through Code_Execute, the
  // path of every event and script).
  void ProfiledFrame(CCode* a, CCode* b) {
    Profiler_FrameBegin();
    ASSERT_TRUE(ProfilerActive);
    for (CCode* c : {a, b}) {
      RValue result;
      result.ConstructUndefined();
      Code_Execute(nullptr, nullptr, c, &result, 0);
      RValue::FreeIfOwningNoThrow(result);
    }
    Profiler_FrameEnd();
  }
  std::string ReadDump(const char* name) {
    std::ifstream in(m_dir / name);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::filesystem::path m_dir;
};

TEST_F(ProfilerTest, ABuiltinFromTwoUnitsMakesTwoNodesAndOneMergedDumpLine) {
  CCode* a = TableUnit("call.i probe 0\nret.v", "unit_a");
  CCode* b = TableUnit("call.i probe 0\nret.v", "unit_b");
  int probe = -1;
  ASSERT_TRUE(BuiltinFunction_Find("probe", &probe));
  Profiler_Start("profile.txt", 5, "/games/data.win");
  ProfiledFrame(a, b);
  ProfiledFrame(a, b);

  // Root, then each unit with the builtin as its only child.
  const std::vector<ProfilerNode>& nodes = g_Profiler.nodes;
  ASSERT_EQ(nodes.size(), 5u);
  int builtinNodes = 0;
  for (const ProfilerNode& n : nodes)
    if (n.key == uint32_t(probe)) {
      ++builtinNodes;
      EXPECT_EQ(n.calls, 2u);
    }
  EXPECT_EQ(builtinNodes, 2);
  for (int32_t unit = nodes[0].firstChild; unit >= 0; unit = nodes[size_t(unit)].nextSibling) {
    EXPECT_EQ(Profiler_KeyKind(nodes[size_t(unit)].key), uint32_t(kProfileCode));
    const ProfilerNode& child = nodes[size_t(nodes[size_t(unit)].firstChild)];
    EXPECT_EQ(child.key, uint32_t(probe));
    EXPECT_LE(child.time, nodes[size_t(unit)].time);  // children are inside their parent
  }

  Profiler_Dump();
  const std::string dump = ReadDump("profile.txt");
  EXPECT_EQ(dump.rfind("/games/data.win (Win32)\n\n", 0), 0u) << dump;
  EXPECT_NE(dump.find("Frame Count:                   2\n"), std::string::npos) << dump;
  EXPECT_NE(dump.find("Average frame time(ms):"), std::string::npos);
  EXPECT_NE(dump.find("\n\nCALL                                               MS/FRAME     MS/CALL      CALLS/FRAME\n"),
            std::string::npos)
      << dump;
  // One line for the builtin: four calls over two frames.
  size_t first = dump.find("\nprobe ");
  ASSERT_NE(first, std::string::npos) << dump;
  EXPECT_EQ(dump.find("\nprobe ", first + 1), std::string::npos) << dump;
  const std::string line = dump.substr(first + 1, dump.find('\n', first + 1) - first - 1);
  EXPECT_EQ(line.substr(line.size() - 6), " 2.000") << line;
  EXPECT_NE(dump.find("\nunit_a "), std::string::npos);
  EXPECT_NE(dump.find("\nunit_b "), std::string::npos);
}

TEST_F(ProfilerTest, TheDumpStaysInTheSaveArea) {
  // A bare name lands in the save area; a name that climbs out of it is refused and nothing is
  // written anywhere.
  const std::filesystem::path outside = m_dir.parent_path() / "sw_profiler_escape.txt";
  std::filesystem::remove(outside);
  Profiler_Start("../sw_profiler_escape.txt", 1, "game");
  Profiler_FrameBegin();
  Profiler_FrameEnd();
  Profiler_DumpAtExit();
  EXPECT_FALSE(std::filesystem::exists(outside));
  Profiler_Start("inside.txt", 1, "game");
  Profiler_FrameBegin();
  Profiler_FrameEnd();
  Profiler_DumpAtExit();
  EXPECT_TRUE(std::filesystem::exists(m_dir / "inside.txt"));
}

TEST_F(ProfilerTest, ADataFileThatDisablesDebugSupportProfilesNothing) {
  Debug_SetDataFileSwitches(true, true);
  CCode* a = Unit("call.i probe 0\nret.v");
  Profiler_Start("disabled.txt", 1, "game");
  Profiler_FrameBegin();
  EXPECT_FALSE(ProfilerActive);
  RValue result;
  result.ConstructUndefined();
  Code_Execute(nullptr, nullptr, a, &result, 0);
  Profiler_FrameEnd();
  Profiler_DumpAtExit();
  EXPECT_FALSE(g_Profiler.initialised);
  EXPECT_FALSE(std::filesystem::exists(m_dir / "disabled.txt"));
}

TEST_F(ProfilerTest, TheDebuggerBlockCarriesTheTreeOnceAndThenStartsOver) {
  CCode* a = Unit("call.i probe 0\nret.v");
  Profiler_Start(nullptr, 0, "game");  // no dump: the debugger switches it on, frames are streamed
  g_Profiler.SetEnabled(true);
  // A frame that profiled nothing: the stream and the block both hold the root alone.
  Profiler_FrameBegin();
  Profiler_FrameEnd();
  DebugWriter out;
  Profiler_DebuggerBlockKept(Profiler_WriteDebuggerData(out));  // the reply carrying it was kept
  DebugReader in(out.Data(), out.Size());
  EXPECT_EQ(in.S32(), 1);  // frames
  in.Take(12);             // frame, step and gap milliseconds
  EXPECT_EQ(in.S32(), 1);  // node count, no node records
  EXPECT_EQ(in.U32(), 1u);  // stream follows: one record of three words
  EXPECT_EQ(in.Remaining(), 12u);
  in.U32();
  in.U32();
  EXPECT_EQ(in.U32(), 1u);

  // Asked again without a frame in between: a single zero.
  out.Clear();
  Profiler_DebuggerBlockKept(Profiler_WriteDebuggerData(out));
  EXPECT_EQ(out.Size(), 4u);
  EXPECT_EQ(DebugReader(out.Data(), 4).S32(), 0);

  Profiler_FrameBegin();
  RValue result;
  result.ConstructUndefined();
  Code_Execute(nullptr, nullptr, a, &result, 0);
  Profiler_FrameEnd();
  out.Clear();
  Profiler_WriteDebuggerData(out);
  DebugReader tree(out.Data(), out.Size());
  EXPECT_EQ(tree.S32(), 1);
  tree.Take(12);
  ASSERT_EQ(tree.S32(), 3);  // root, the unit, the builtin
  tree.Take(20);             // root
  EXPECT_EQ(tree.U32(), 100000u + uint32_t(a->index));
  EXPECT_EQ(tree.U32(), 1u);  // calls
}

// The debugger's record stream: frame records of three words and, with two nodes or more, three
// words a node (the node's id, its time in the frame, then its next sibling and first child as
// 16-bit indices, 0xFFFF for none). Checks that the words are whole records whose indices name
// nodes of their own record; returns the records' count (-1 when they are not).
int StreamRecords(const std::vector<uint32_t>& stream) {
  int records = 0;
  for (size_t at = 0; at < stream.size(); ++records) {
    if (stream.size() - at < 3) return -1;
    const uint32_t nodes = stream[at + 2];
    at += 3;
    if (nodes < 2) continue;
    if ((stream.size() - at) / 3 < nodes) return -1;
    for (uint32_t n = 0; n < nodes; ++n, at += 3)
      for (uint32_t index : {stream[at + 2] >> 16, stream[at + 2] & 0xFFFFu})
        if (index != 0xFFFFu && index >= nodes) return -1;
  }
  return records;
}

// A debugger that switches profiling on and never asks for the results: the record stream stops
// at its bound, holding whole records of the frames before it, and the frames after it are not
// recorded until a status takes the stream; then recording goes on.
TEST_F(ProfilerTest, TheRecordStreamStopsAtItsBoundUntilTheDebuggerTakesIt) {
  Profiler_Start(nullptr, 0, "game");
  g_Profiler.SetEnabled(true);
  ASSERT_TRUE(g_Profiler.recordStream);
  const auto frame = [] {
    Profiler_FrameBegin();
    g_Profiler.Push(kProfileBuiltin, 1);
    g_Profiler.Pop();
    Profiler_FrameEnd();
  };
  constexpr int kFrames = 20000;  // nine words each: more than the bound holds
  for (int i = 0; i < kFrames; ++i) frame();
  EXPECT_LE(g_Profiler.stream.size(), kProfilerMaxStreamWords);
  EXPECT_LE(g_Profiler.stream.capacity(), kProfilerMaxStreamWords);
  const int kept = StreamRecords(g_Profiler.stream);
  EXPECT_EQ(kept, int(kProfilerMaxStreamWords / 9));
  EXPECT_EQ(g_Profiler.frameCount, kFrames);  // every frame is still counted in the totals

  DebugWriter out;
  Profiler_DebuggerBlockKept(Profiler_WriteDebuggerData(out));
  EXPECT_TRUE(g_Profiler.stream.empty());
  frame();
  EXPECT_EQ(StreamRecords(g_Profiler.stream), 1);
}

// A tree past its bound of nodes (here 300 phases calling 300 builtins each in one frame, 90,300
// nodes' worth): the brackets that find it full are timed as part of their parent (the root's
// own are not timed), and the frame's record names each node's child and sibling by an index its
// 16 bits hold.
TEST_F(ProfilerTest, TheTreeStopsAtItsBoundOfNodes) {
  Profiler_Start(nullptr, 0, "game");
  g_Profiler.SetEnabled(true);
  Profiler_FrameBegin();
  constexpr uint32_t kWide = 300;
  for (uint32_t phase = 0; phase < kWide; ++phase) {
    g_Profiler.Push(kProfilePhase, phase);
    for (uint32_t builtin = 0; builtin < kWide; ++builtin) {
      g_Profiler.Push(kProfileBuiltin, builtin);
      g_Profiler.Pop();
    }
    g_Profiler.Pop();
  }
  Profiler_FrameEnd();
  const std::vector<ProfilerNode>& nodes = g_Profiler.nodes;
  ASSERT_EQ(nodes.size(), kProfilerMaxNodes);
  // The last phase that found room holds the builtins that did, and was charged once.
  int32_t last = nodes[0].firstChild;
  while (nodes[size_t(last)].nextSibling >= 0) last = nodes[size_t(last)].nextSibling;
  EXPECT_EQ(nodes[size_t(last)].calls, 1u);
  EXPECT_EQ(nodes.back().calls, 1u);
  const std::vector<uint32_t>& s = g_Profiler.stream;
  ASSERT_EQ(StreamRecords(s), 1);
  const auto field = [](int32_t index) { return index < 0 ? 0xFFFFu : uint32_t(index); };
  int wrong = 0;
  for (size_t n = 0; n < nodes.size(); ++n) {
    const uint32_t word = s[3 + 3 * n + 2];
    wrong += (word >> 16) != field(nodes[n].nextSibling) || (word & 0xFFFFu) != field(nodes[n].firstChild);
  }
  EXPECT_EQ(wrong, 0);
}

TEST_F(ProfilerTest, SuspensionAndDisablingStopTheFlagAtOnce) {
  Profiler_Start(nullptr, 0, "game");
  g_Profiler.SetEnabled(true);
  Profiler_FrameBegin();
  EXPECT_TRUE(ProfilerActive);
  g_Profiler.SetSuspended(true);
  EXPECT_FALSE(ProfilerActive);
  Profiler_FrameEnd();
  Profiler_FrameBegin();
  EXPECT_FALSE(ProfilerActive);  // suspension outweighs enabling
  g_Profiler.SetSuspended(false);
  Profiler_FrameBegin();
  EXPECT_TRUE(ProfilerActive);
  g_Profiler.SetEnabled(false);
  EXPECT_FALSE(ProfilerActive);
}

}  // namespace
