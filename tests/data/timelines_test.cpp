/*
 * Tests timelines both as built at run time and as loaded from a data file: their moments stay
 * sorted by time, and clearing, deleting and performing them follow fixed index rules. Loaded
 * moments run the native routine Moment and script references run Script; both append to one
 * shared log, which the tests read to see what ran. The fixture empties that log before each test
 * and registers the routines before it writes the timelines that refer to them.
 */
#include <string>
#include <vector>

#include "runtime/code/code_unit.h"
#include "runtime/code/error.h"
#include "runtime/core/objects/object_services.h"
#include "runtime/data/script_registry.h"
#include "runtime/world/dispatch/event.h"
#include "runtime/world/dispatch/timelines.h"
#include "tests/data/game_fixture.h"

using datafile::DataFileWriter;
using datafile::TimelineSpec;
using namespace datatest;

namespace {

// The routines are plain functions without access to the fixture, so the log is a function-local
// static that outlives a single test.
std::vector<std::string>& Ran() {
  static std::vector<std::string> ran;
  return ran;
}
// Records the moment's time as the error context names it.
void Moment(CInstance*, CInstance*) {
  // The context is read while the moment runs, so the logged text shows what an error raised
  // inside it would report. For the moment at time 20 of timeline 0 that is "moment t=20 line=0
  // type=100000".
  const ErrorEventContext& c = Error_EventContext();
  Ran().push_back("moment t=" + std::to_string(c.eventSubtype) + " line=" + std::to_string(c.objectIndex) +
                  " type=" + std::to_string(c.eventType));
}
RValue& Script(CInstance*, CInstance*, RValue& r, int, RValue**) {
  Ran().push_back("script");
  return r;
}

class TimelinesTest : public GameDataTest {
 protected:
  void SetUp() override {
    GameDataTest::SetUp();
    Ran().clear();
  }
  std::vector<int32_t> Times(const CTimeLine* t) {
    std::vector<int32_t> v;
    for (int32_t i = 0; i < t->GetCount(); ++i) v.push_back(t->GetTime(i));
    return v;
  }
  // Loads timelines whose moments all run Moment (code index 0) and a script at id 100000.
  void LoadTimelines(const std::vector<TimelineSpec>& timelines) {
    DataFileWriter w;
    int code = AddRoutine(w, "bdl_Timeline_moment", reinterpret_cast<void*>(&Moment));
    int script = AddRoutine(w, "bdl_Script_s", reinterpret_cast<void*>(&Script));
    // The timeline specs below name code index 0 literally, so Moment must be the first routine
    // added; registering another before it would make them run the wrong code.
    ASSERT_EQ(code, 0);
    datafile::AddScripts(w, {{true, "bdl_Script_s", script}});
    datafile::AddTimelines(w, timelines);
    ASSERT_TRUE(Load(w)) << LoadGame_LastError();
  }
};

TEST_F(TimelinesTest, AddedMomentsStaySortedAndAnExistingTimeIsKept) {
  int32_t i = TimeLine_Add();
  CTimeLine* t = TimeLine_Get(i);
  // Times go in unsorted, and each script id is 100000 plus its time, so a slot's id tells which
  // call filled it.
  for (int32_t time : {30, 10, 20}) t->AddMoment(time, 100000 + time);
  EXPECT_EQ(Times(t), (std::vector<int32_t>{10, 20, 30}));
  // Adding at a time already taken changes neither the list nor the action: the slot still refers
  // to 100020. Only SetMomentScript replaces it.
  t->AddMoment(20, 100099);
  EXPECT_EQ(Times(t), (std::vector<int32_t>{10, 20, 30}));
  CEvent* slot = t->GetEvent(1);
  ASSERT_TRUE(CTimeLine::IsScriptReference(slot));
  EXPECT_EQ(CTimeLine::ScriptReferenceIndex(slot), 100020);
  t->SetMomentScript(20, 100099);
  EXPECT_EQ(CTimeLine::ScriptReferenceIndex(t->GetEvent(1)), 100099);
  t->SetMomentScript(25, 7);  // no such moment: nothing changes
  EXPECT_EQ(Times(t), (std::vector<int32_t>{10, 20, 30}));
  t->AddMoment(-5, 1);
  t->AddMoment(40, 1);
  EXPECT_EQ(Times(t), (std::vector<int32_t>{-5, 10, 20, 30, 40}));

  // The times are now -5, 10, 20, 30, 40, so time 30 sits at index 3; a time without a moment
  // gives -1.
  EXPECT_EQ(t->FindMoment(30), 3);
  EXPECT_EQ(t->FindMoment(31), -1);
  // The searches take fractional positions: 10.5 skips the moment at 10 and gives index 2, while
  // exactly 10 includes it. Past the last moment the result is the count, 5, which is not a valid
  // index.
  EXPECT_EQ(t->FirstMomentAtOrAfter(10.5), 2);
  EXPECT_EQ(t->FirstMomentAtOrAfter(10), 1);
  EXPECT_EQ(t->FirstMomentAtOrAfter(41), 5);
  EXPECT_EQ(t->LastMomentAtOrBefore(29.9), 2);
  EXPECT_EQ(t->LastMomentAtOrBefore(-6), -1);
  // An index out of range gives time 0, which is also a legal moment time, so callers can't use it
  // to detect a bad index.
  EXPECT_EQ(t->GetTime(9), 0);
  EXPECT_EQ(t->GetEvent(-1), nullptr);
  CTimeLine empty;
  EXPECT_EQ(empty.FirstMomentAtOrAfter(3), 0);
  EXPECT_EQ(empty.LastMomentAtOrBefore(3), -1);
}

TEST_F(TimelinesTest, ClearedMomentLeavesALastMomentWithoutAnAction) {
  LoadTimelines({{true, "tl", {{10, 0}, {20, 0}, {30, 0}}}});
  CTimeLine* t = TimeLine_Get(0);
  ASSERT_TRUE(t);
  // The pointers are kept from before the clear to show that the same event objects move down,
  // rather than new ones being made.
  CEvent* e20 = t->GetEvent(1);
  CEvent* e30 = t->GetEvent(2);
  int32_t units = Code_ListCount();
  t->ClearMoment(10);
  EXPECT_EQ(Code_ListCount(), units - 1);  // the event action was deleted with its code
  // The count does not shrink: the events for 20 and 30 move to indexes 0 and 1, and the last slot
  // stays behind with a null event.
  ASSERT_EQ(t->GetCount(), 3);
  EXPECT_EQ(t->GetTime(0), 20);
  EXPECT_EQ(t->GetTime(1), 30);
  EXPECT_EQ(t->GetEvent(0), e20);
  EXPECT_EQ(t->GetEvent(1), e30);
  EXPECT_EQ(t->GetEvent(2), nullptr);
  // Performing the emptied moment does nothing; the others run their code.
  EXPECT_FALSE(TimeLine_PerformMoment(0, 2, nullptr, nullptr));
  EXPECT_TRUE(Ran().empty());
  EXPECT_TRUE(TimeLine_PerformMoment(0, 0, nullptr, nullptr));
  EXPECT_EQ(Ran(), std::vector<std::string>{"moment t=20 line=0 type=100000"});
  t->ClearMoment(25);  // no moment at exactly that time
  EXPECT_EQ(t->GetEvent(0), e20);
  // A script-reference moment runs its script.
  t->AddMoment(5, 100000);
  // The log still holds the earlier moment's entry, which would break the exact comparison below.
  Ran().clear();
  EXPECT_TRUE(TimeLine_PerformMoment(0, 0, nullptr, nullptr));
  EXPECT_EQ(Ran(), std::vector<std::string>{"script"});
  // Time 5 had been sorted in at index 0, so clearing it brings the event for 20 back there.
  t->ClearMoment(5);
  EXPECT_EQ(t->GetEvent(0), e20);
}

TEST_F(TimelinesTest, LoadedTimelinesKeepFileOrderAndNames) {
  TimelineSpec gap;
  gap.present = false;
  // The moment at 15 has an action count of 0 and the one at 60 has code index -1. The absent
  // second entry still takes up index 1, so the third timeline keeps index 2.
  LoadTimelines({{true, "intro", {{0, 0}, {15, 0, 0}, {60, -1}}}, gap, {true, "intro", {}}});
  EXPECT_EQ(TimeLine_GetCount(), 3);
  EXPECT_EQ(TimeLine_FindByName("intro"), 0);  // the lowest index wins
  EXPECT_EQ(TimeLine_FindByName("outro"), -1);
  EXPECT_STREQ(TimeLine_GetName(1), "<undefined>");
  EXPECT_FALSE(TimeLine_Exists(1));
  std::vector<int32_t> ids;
  TimeLine_ListIds(ids);
  EXPECT_EQ(ids, (std::vector<int32_t>{0, 2}));
  CTimeLine* t = TimeLine_Get(0);
  EXPECT_EQ(Times(t), (std::vector<int32_t>{0, 15, 60}));
  ASSERT_TRUE(t->GetEvent(0)->code);
  EXPECT_EQ(t->GetEvent(1)->code, nullptr);  // a moment without actions
  EXPECT_EQ(t->GetEvent(2)->code, nullptr);  // code index -1
  // An event without code still counts as performed and returns true, unlike the null event of a
  // cleared slot, which returns false.
  EXPECT_TRUE(TimeLine_PerformMoment(0, 2, nullptr, nullptr));  // nothing to run
  EXPECT_TRUE(Ran().empty());
  EXPECT_TRUE(InOrder(progress, {"TimeLine_Prepare() \n"}));
}

TEST_F(TimelinesTest, DeleteMovesLaterTimelinesDownAndAddAppends) {
  LoadTimelines({{true, "a", {{1, 0}}}, {true, "b", {{2, 0}}}, {true, "c", {{3, 0}}}});
  CTimeLine* b = TimeLine_Get(1);
  CTimeLine* c = TimeLine_Get(2);
  // Deleting slot 0 leaves b, c and an empty slot. The slot count stays 3, and deleting the empty
  // slot is refused.
  EXPECT_TRUE(TimeLine_Delete(0));
  EXPECT_EQ(TimeLine_Get(0), b);
  EXPECT_EQ(TimeLine_Get(1), c);
  EXPECT_STREQ(TimeLine_GetName(0), "b");
  EXPECT_STREQ(TimeLine_GetName(1), "c");
  EXPECT_STREQ(TimeLine_GetName(2), "<undefined>");
  EXPECT_EQ(TimeLine_GetCount(), 3);
  EXPECT_FALSE(TimeLine_Delete(2));
  EXPECT_FALSE(TimeLine_Delete(-1));
  int32_t added = TimeLine_Add();
  // The generated name carries the index given at creation, and keeps it after the timeline moves
  // to slot 2.
  EXPECT_EQ(added, 3);  // appended at the old slot count, not into the hole
  EXPECT_STREQ(TimeLine_GetName(3), "__newtimeline3");
  EXPECT_EQ(TimeLine_FindByName("__newtimeline3"), 3);
  EXPECT_TRUE(TimeLine_Delete(1));  // a runtime-named timeline moves down with its name
  EXPECT_STREQ(TimeLine_GetName(2), "__newtimeline3");
  EXPECT_TRUE(TimeLine_Delete(2));
  EXPECT_STREQ(TimeLine_GetName(2), "<undefined>");
}

TEST_F(TimelinesTest, DamagedTimelineChunkFailsTheLoad) {
  DataFileWriter w;
  datafile::Chunk c = datafile::BuildTimelineChunk({{true, "t", {{1, 0}, {2, 0}}}});
  // The moment count of the only entry (entry: name, count, pairs) made far too large.
  uint32_t entry = c.locals[0].second;
  // The count follows the four-byte name, hence entry + 4. 0x10000000 is the 268435456 quoted in
  // the expected error, while the file holds just two moments.
  c.SetU32(entry + 4, 0x10000000u);
  w.AddChunk(c);
  EXPECT_FALSE(Load(w));
  EXPECT_NE(LoadGame_LastError().find("Data file chunk TMLN: timeline 0: 268435456 moments"), std::string::npos)
      << LoadGame_LastError();
}

}  // namespace
