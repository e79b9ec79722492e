// Start-up state of the runtime core: this program allocates nothing before its one test, so the
// object table is exactly as static initialisation left it.
#include <climits>

#include <gtest/gtest.h>

#include "runtime/core/objects/gc.h"
#include "runtime/core/objects/object_classes.h"

namespace {

TEST(StaticInit, CollectorAndObjectTableStartState) {
  EXPECT_EQ(g_ObjectTable.capacity, 128);
  EXPECT_EQ(g_ObjectTable.freeCount, 128);
  EXPECT_EQ(g_ObjectTable.liveCount, 0);
  for (int k = 0; k < kGCGenerations; ++k) {
    const GCGeneration& g = g_GCGenerations[k];
    ASSERT_NE(g.rememberedSet, nullptr);
    EXPECT_EQ(g.rememberedSet->capacity, 16);
    EXPECT_EQ(g.minSlot, INT_MAX);
    EXPECT_EQ(g.maxSlot, -1);
    EXPECT_EQ(g.lastStatsPass, -1);
    EXPECT_EQ(g.survivalRatio, 4096.0f);
  }
  EXPECT_EQ(g_GCEpoch, 1u);
  EXPECT_EQ(g_GCStepBudget, 100);
  EXPECT_EQ(g_GCMarkingLimit, 5);
  EXPECT_TRUE(g_GCAutomatic);
  EXPECT_TRUE(g_GCMultithreadActive);

  // The first object created gets slot 0, the second slot 1.
  TdObjectBase* first = Struct_Allocate(0, VALUE_UNSET, OBJECT_KIND_STRUCT);
  TdObjectBase* second = Struct_Allocate(0, VALUE_UNSET, OBJECT_KIND_STRUCT);
  EXPECT_EQ(first->slot, 0);
  EXPECT_EQ(second->slot, 1);
  // Nothing holds them: a full collection frees both (and the exit routines release the tables).
  GC_Collect();
  EXPECT_EQ(g_ObjectTable.liveCount, 0);
}

}  // namespace
