// What a failed debugger run leaves: on the real packed game, code that makes a list, puts it
// somewhere and then asks for more memory than its bound. Where the game can read it (a global,
// an instance or struct that was there before, an older array or list, or anything of the run's
// own that one of those holds) the list stays, as it would had the run succeeded, and the game
// names a live list; anywhere else it goes. What stays is charged to the kept account, and once
// that is spent a run's creation is refused before it can be stored.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/core/memory/memory.h"
#include "runtime/core/metered_creations.h"
#include "runtime/ds/ds.h"
#include "runtime/vm/vm.h"
#include "runtime/world/instances/cobject.h"
#include "runtime/world/instances/instance.h"
#include "tests/support/game_driver.h"
#include "tests/support/game_names.h"
#include "tests/support/vm_assembler.h"

namespace {

// Past a bound of 16 MB, the array of a hundred million elements is refused.
const char* const kRefused = "push.d 100000000\nconv.d.v\ncall.i array_create 1\npopz.v\npush.d 1\nconv.d.v\nret.v";

class WhatStays : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_game.Boot()) << m_game.Error();
    ASSERT_TRUE(m_game.Step(2));
    m_self = new CInstance(0, 0, 0, Object_GetInternalIndex());
    GC_KeepAlive(m_self);
  }
  void TearDown() override {
    for (CCode* c : m_codes) delete c;
  }
  // Runs the code (assembler text) as a debugger's watch with a 16 MB bound; whether it was
  // answered.
  bool Run(const std::string& text) {
    const VMProgram p = VM_Assemble(text);
    EXPECT_TRUE(p.ok()) << p.error << "\n" << text;
    CCode* code = VM_NewUnit(p.bytes, "what_stays", 0, 8, 0, int32_t(3100000 + m_codes.size()));
    m_codes.push_back(code);
    VMDebugBounds bounds;
    bounds.bytes = uint64_t(16) << 20;
    RValue result;
    result.ConstructUndefined();
    const bool answered = VM_RunDebugBounded(code, m_self, m_self, nullptr, &result, bounds, nullptr);
    RValue::FreeIfOwningNoThrow(result);
    return answered;
  }
  static int32_t Lists() {
    const DsTable* t = DS_GetTable(DS_KIND_LIST);
    int32_t n = 0;
    for (int32_t i = 0; i < t->count; ++i) n += t->slots[i] != nullptr;
    return n;
  }

  GameDriver m_game;
  CInstance* m_self = nullptr;
  std::vector<CCode*> m_codes;
};

TEST_F(WhatStays, AListStaysWhereTheGameCanReadItAndGoesElsewhere) {
  // The older values the code stores into, made before each run by unwatched code.
  const std::string older =
      "push.d 2\nconv.d.v\ncall.i array_create 1\npop.v.v global.ws_array\n"
      "call.i @@NewObject@@ 0\npop.v.v global.ws_struct\n"
      "call.i ds_list_create 0\npop.v.v global.ws_list\n"
      "push.d 1\nconv.d.v\nret.v";
  const std::string list = "call.i ds_list_create 0\n";
  const struct {
    const char* where;
    std::string code;  // stores what `list` leaves on the stack
    bool stays;
  } rows[] = {
      {"a local of the run", list + "pop.v.v local.ws_made\n", false},
      {"a struct of the run's kept in a local",
       list + "call.i @@NewObject@@ 0\npop.v.v local.ws_box\npush.v local.ws_box\npop.v.v stack.ws_member\n", false},
      {"a global", list + "pop.v.v global.ws_made\n", true},
      {"a variable of the instance running it", list + "pop.v.v self.ws_made\n", true},
      {"a member of an older struct", list + "push.v global.ws_struct\npop.v.v stack.ws_member\n", true},
      {"an element of an older array", list + "push.i 1\npop.v.v global.ws_array[i]\n", true},
      {"an element of an older list", list + "push.v global.ws_list\ncall.i ds_list_add 2\npopz.v\n", true},
      {"a struct of the run's kept in a global",
       list + "call.i @@NewObject@@ 0\npop.v.v global.ws_made\npush.v global.ws_made\npop.v.v stack.ws_member\n", true},
      {"a list of the run's kept in a global",
       list + "call.i ds_list_create 0\npop.v.v global.ws_made\npush.v global.ws_made\ncall.i ds_list_add 2\npopz.v\n", true},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.where);
    ASSERT_TRUE(Run(older));
    const int32_t before = Lists();
    EXPECT_FALSE(Run(r.code + kRefused));
    // (The list of the run's kept in a global stays with the list it holds.)
    const int32_t made = r.code.find("call.i ds_list_create 0\ncall.i ds_list_create 0") != std::string::npos ? 2 : 1;
    EXPECT_EQ(Lists() - before, r.stays ? made : 0);
    EXPECT_EQ(GameNames::Now({m_self}).Dead(), std::vector<std::string>{});
  }
}

// What the engine keeps by index names what a run made too: a sprite the run made and gave the
// instance running it (its sprite_index) stays, and so does a surface left as the draw target.
TEST_F(WhatStays, WhatTheEngineKeepsByIndexStays) {
  const int32_t sprite = m_self->spriteIndex;
  EXPECT_FALSE(Run("push.d 0\nconv.d.v\ncall.i sprite_duplicate 1\npop.v.v self.sprite_index\n" + std::string(kRefused)));
  EXPECT_NE(m_self->spriteIndex, sprite);
  EXPECT_TRUE(GameNames_Live(REFTYPE_SPRITE, m_self->spriteIndex));
}

// An instance the run made stays when the game names it and goes when nothing does, as a
// destroyed instance goes, its id never given again.
TEST_F(WhatStays, AnInstanceStaysWhenNamed) {
  const std::string make = "push.i 0\nconv.i.v\npush.d 0\nconv.d.v\npush.d 0\nconv.d.v\npush.d 0\nconv.d.v\n"
                           "call.i instance_create_depth 4\n";
  const size_t before = m_game.AllInstances().size();
  EXPECT_FALSE(Run(make + "pop.v.v local.ws_made\n" + kRefused));
  EXPECT_EQ(m_game.AllInstances().size(), before);
  EXPECT_FALSE(Run(make + "pop.v.v global.ws_made\n" + kRefused));
  EXPECT_EQ(m_game.AllInstances().size(), before + 1);
  EXPECT_EQ(GameNames::Now({m_self}).Dead(), std::vector<std::string>{});
}

// Each run that leaves what it made charges the kept account; once it is spent, the next run's
// creation is refused at once, so the run fails before it stores the list and leaves nothing.
TEST_F(WhatStays, WhatStaysIsBoundedByTheKeptAccount) {
  const uint64_t kept = MemoryManager_MeterKeptBytes();
  MemoryManager_SetMeterKeptBound(kept + 3 * kKeptCreationBytes);
  const std::string keep = "call.i ds_list_create 0\npop.v.v global.ws_made\n" + std::string(kRefused);
  // (Each keep is charged at least its share, or what its run took if more.)
  int32_t lists = Lists(), keeps = 0;
  while (MemoryManager_KeptAccountHas(kKeptCreationBytes) && keeps < 10) {
    EXPECT_FALSE(Run(keep));
    EXPECT_EQ(Lists(), ++lists);
    ++keeps;
  }
  EXPECT_GE(keeps, 1);
  EXPECT_LE(keeps, 3);
  const GameValue last = m_game.Global("ws_made");
  EXPECT_FALSE(Run(keep));
  EXPECT_EQ(Lists(), lists);
  EXPECT_EQ(m_game.Global("ws_made").AsReal(), last.AsReal());  // not stored: the same list
  EXPECT_EQ(GameNames::Now({m_self}).Dead(), std::vector<std::string>{});
  // A run that makes nothing the game could name goes on as before.
  EXPECT_TRUE(Run("push.d 3\nconv.d.v\ncall.i string 1\nret.v"));
  MemoryManager_SetMeterKeptBound(kMeterKeptBound);
}

}  // namespace
