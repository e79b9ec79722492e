// The collector builtins: gc_enable and gc_is_enabled, gc_collect running a pass at the next
// step even while collection is off, the target frame time with its floor of 0, and the
// statistics struct after a pass.
#include "runtime/code/builtins.h"
#include "runtime/core/objects/gc.h"
#include "runtime/core/objects/object.h"
#include "runtime/language/gc_builtins.h"
#include "tests/language/lang_fixture.h"

namespace {

class GcBuiltinsTest : public LangTest {
 protected:
  void SetUp() override {
    LangTest::SetUp();
    int id = -1;
    if (!BuiltinFunction_Find("gc_collect", &id)) GC_RegisterBuiltins();
    savedAutomatic = g_GCAutomatic;
    savedBudget = g_GCStepBudget;
  }
  void TearDown() override {
    g_GCAutomatic = savedAutomatic;
    g_GCStepBudget = savedBudget;
    LangTest::TearDown();
  }
  double Member(const Val& s, const char* name) {
    RValue* v = s.v.pObj->FindMemberByName(name);
    return v ? v->AsReal() : -12345;
  }
  bool savedAutomatic = true;
  int64_t savedBudget = 100;
};

TEST_F(GcBuiltinsTest, SwitchesTargetTimeAndStatistics) {
  Call("gc_enable", {Val::Bool(false)});
  EXPECT_EQ(Call("gc_is_enabled").Real(), 0);
  // Off, a step does nothing; a requested collection still runs a whole pass.
  const int32_t frame = g_GCFrame;
  GC_Step(-1);
  EXPECT_EQ(g_GCFrame, frame);
  Call("gc_collect");
  GC_Step(-1);
  EXPECT_EQ(g_GCFrame, frame + 1);
  EXPECT_FALSE(g_GCPassInProgress);
  Call("gc_enable", {Val::Bool(true)});
  EXPECT_EQ(Call("gc_is_enabled").Real(), 1);

  Call("gc_target_frame_time", {250});
  Val t = Call("gc_get_target_frame_time", {0});
  EXPECT_EQ(t.Kind(), VALUE_INT64);
  EXPECT_EQ(t.v.v64, 250);
  Call("gc_target_frame_time", {-5});
  EXPECT_EQ(Call("gc_get_target_frame_time", {0}).v.v64, 0);

  Val stats = Call("gc_get_stats");
  ASSERT_EQ(stats.Kind(), VALUE_OBJECT);
  EXPECT_EQ(Member(stats, "num_generations"), 5);
  EXPECT_EQ(Member(stats, "generation_collected"), 3) << "gc_collect asks for generations 0 to 3";
  EXPECT_EQ(Member(stats, "gc_frame"), g_GCFrame);
  EXPECT_GE(Member(stats, "objects_touched"), 0);
  RValue* counts = stats.v.pObj->FindMemberByName("num_objects_in_generation");
  ASSERT_NE(counts, nullptr);
  ASSERT_EQ(counts->Kind(), VALUE_ARRAY);
  Val held = Val::Raw(*counts);
  double total = 0;
  const std::vector<Val> elements = held.Elements();
  ASSERT_EQ(elements.size(), 5u);
  for (const Val& e : elements) total += e.Real();
  EXPECT_GE(total, 1) << "the statistics struct itself is a live object";
}

}  // namespace
