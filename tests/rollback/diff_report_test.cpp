// The diff report of two snapshots of one frame.
#include <gtest/gtest.h>

#include "runtime/core/array.h"
#include "runtime/rollback/diff_report.h"
#include "runtime/rollback/snapshot.h"
#include "tests/rollback/rollback_fixture.h"

namespace {

using rollbacktest::RollbackTest;

// Checks the text that Rollback_DiffStates prints for two snapshots of one small managed world.
// Snapshot serialises the live state behind a short header, and Diff captures what the debug
// console receives while two such buffers are compared. Since a snapshot copies the world as it
// stands, a test takes the first one, edits the instance, and only then takes the second.
class DiffReport : public RollbackTest {
 protected:
  // The frame number leads the buffer, and the report takes its "base: 4 rollback: 5" line from
  // there.
  std::vector<uint8_t> Snapshot(int64_t frame) {
    RollbackBytes b;
    b.U64(uint64_t(frame));
    b.I32(0);
    Rollback_SaveState(b, nullptr, nullptr);
    return b.data;
  }
  std::string Diff(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    DebugConsole().StartCapture();
    Rollback_DiffStates(a.data(), int32_t(a.size()), b.data(), int32_t(b.size()));
    return DebugConsole().TakeCapture();
  }
};

TEST_F(DiffReport, IdenticalSnapshotsPrintOnlyTheFrameOfTheReport) {
  LoadManaged({true});
  CInstance* in = New(0);
  SetVar(in, "hp", 3);
  const std::vector<uint8_t> s = Snapshot(4);
  // Equal buffers are walked to their end, so the position printed is the full size.
  EXPECT_EQ(Diff(s, s), "============= Diff =============\nDiff at byte position " + std::to_string(s.size()) +
                            "\n=========== End Diff ===========\n");
}

TEST_F(DiffReport, NamesFieldsAndVariablesButNotDifferencesBelowSinglePrecision) {
  LoadManaged({true});
  CInstance* in = New(0);
  RValue arr;
  RValue_InitArray(arr, Array_Create());
  Array_Grow(arr.pArray, 2);
  in->SetMemberValue("list", arr, MEMBER_ATTR_ALL);
  in->SetMemberValue("same_list", arr, MEMBER_ATTR_ALL);  // one array under two names
  // From here on the two members keep the array alive.
  RValue::FreeIfOwning(arr);
  SetVar(in, "fine", 1.0);
  const std::vector<uint8_t> first = Snapshot(4);
  in->x = 12.5f;
  // The doubles differ, but floats near 1 are about 1e-7 apart, so both round to 1.0f.
  SetVar(in, "fine", 1.0 + 1e-12);
  // The edit is made through "list" yet shows under "same_list" too, so a comparison per name
  // would print it twice.
  in->FindOwnMemberByName("list")->pArray->items[1].ConstructFromDouble(9);
  const std::vector<uint8_t> second = Snapshot(5);
  const std::string report = Diff(first, second);
  EXPECT_NE(report.find("Diff in current frame: base: 4 rollback: 5\n"), std::string::npos) << report;
  EXPECT_NE(report.find("Instance 0 (obj0) diff in i_x: 0.000000 12.500000\n"), std::string::npos) << report;
  EXPECT_EQ(report.find("fine"), std::string::npos) << "equal as 32-bit floats";
  // The array is reached twice; it is compared once.
  const std::string element = "diff in varMap.";
  size_t count = 0;
  // The search text leaves out the member name, since either name may be the one reported.
  for (size_t at = report.find("[1]: 0.000000 9.000000"); at != std::string::npos;
       at = report.find("[1]: 0.000000 9.000000", at + 1))
    ++count;
  EXPECT_EQ(count, 1u) << report;
  EXPECT_NE(report.find(element), std::string::npos);
}

}  // namespace
