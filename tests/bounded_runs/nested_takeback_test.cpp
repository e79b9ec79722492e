// What a failed debugger run's take-back frees when the run nested one of the game's structures in
// one of its own: on the real packed game, code that makes a new map or list (or decodes one from
// JSON), nests the game's list or map in it with a nesting mark and then fails (its memory
// refused, an error nobody catches, its time spent). Its new structure goes, and only that: the
// game's structure stays as it was, with what it holds, however deep. The same for a structure
// that a run which succeeded made (and so is the game's) nesting the game's list, nested in turn
// by a failing run. What the run made itself goes whole, nested or not, and the tables hold what
// they held before, but for what the game names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/core/error_report.h"
#include "runtime/core/metering/metered_creations.h"
#include "runtime/ds/ds.h"
#include "runtime/sequences/time_sources/time_source.h"
#include "runtime/vm/vm.h"
#include "runtime/world/rooms/room.h"
#include "tests/support/game_driver.h"
#include "tests/support/game_names.h"
#include "tests/support/step_clock.h"
#include "tests/support/watch_runs.h"

namespace {

const struct {
  const char* how;
  const char* code;
  int64_t microseconds;  // the run's time bound (-1: none)
} kRunFailures[] = {
    // Past a bound of 16 MB, the array of a hundred million elements is refused.
    {"memory refused", "push.d 100000000\nconv.d.v\ncall.i array_create 1\npopz.v\npush.d 1\nconv.d.v\nret.v", -1},
    {"an uncaught throw", "push.d 1\nconv.d.v\ncall.i @@throw@@ 1\npopz.v\npush.d 1\nconv.d.v\nret.v", -1},
    {"its time spent", "spin:\nb spin\n", 20000},
};
// The runs' clock moves on 100 microseconds at each read (once each call, and every few dozen
// transfers of the spin): what a run made before its time was spent is the same whatever the
// machine's load.
constexpr int64_t kClockStepUs = 100;

// The ways a run nests a structure in one it made: `{L}` pushes the list nested, `{M}` the map.
// Each leaves the stack as it found it and stores what it made nowhere the game reads.
const struct {
  const char* way;
  const char* code;
} kNestings[] = {
    {"ds_map_add_list", "{L}push.ds \"k\"\nconv.ds.v\ncall.i ds_map_create 0\ncall.i ds_map_add_list 3\npopz.v\n"},
    {"ds_map_add_map", "{M}push.ds \"k\"\nconv.ds.v\ncall.i ds_map_create 0\ncall.i ds_map_add_map 3\npopz.v\n"},
    {"ds_map_replace_list", "{L}push.ds \"k\"\nconv.ds.v\ncall.i ds_map_create 0\ncall.i ds_map_replace_list 3\npopz.v\n"},
    {"ds_map_replace_map", "{M}push.ds \"k\"\nconv.ds.v\ncall.i ds_map_create 0\ncall.i ds_map_replace_map 3\npopz.v\n"},
    {"ds_list_mark_as_list",
     "call.i ds_list_create 0\npop.v.v local.nt_made\n{L}push.v local.nt_made\ncall.i ds_list_add 2\npopz.v\n"
     "push.d 0\nconv.d.v\npush.v local.nt_made\ncall.i ds_list_mark_as_list 2\npopz.v\n"},
    {"ds_list_mark_as_map",
     "call.i ds_list_create 0\npop.v.v local.nt_made\n{M}push.v local.nt_made\ncall.i ds_list_add 2\npopz.v\n"
     "push.d 0\nconv.d.v\npush.v local.nt_made\ncall.i ds_list_mark_as_map 2\npopz.v\n"},
    {"ds_map_add_list on a json_decode result",
     "{L}push.ds \"k\"\nconv.ds.v\npush.v global.nt_json\ncall.i json_decode 1\ncall.i ds_map_add_list 3\npopz.v\n"},
    {"ds_list_mark_as_map on a list json_decode nested",
     "push.ds \"a\"\nconv.ds.v\npush.v global.nt_json\ncall.i json_decode 1\ncall.i ds_map_find_value 2\n"
     "pop.v.v local.nt_made\n{M}push.v local.nt_made\ncall.i ds_list_add 2\npopz.v\n"
     "push.d 3\nconv.d.v\npush.v local.nt_made\ncall.i ds_list_mark_as_map 2\npopz.v\n"},
};

std::string WithNested(std::string text, const std::string& list, const std::string& map) {
  for (size_t at; (at = text.find("{L}")) != std::string::npos;) text.replace(at, 3, list);
  for (size_t at; (at = text.find("{M}")) != std::string::npos;) text.replace(at, 3, map);
  return text;
}

class NestedTakeBack : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_game.Boot()) << m_game.Error();
    StepClock::Set(kClockStepUs);
    ASSERT_TRUE(m_game.Step(2));
    m_self = m_runs.MakeSelf();
    m_game.SetGlobal("nt_json", GameValue::Text("{\"a\":[1,{\"b\":2},\"x\"],\"c\":{\"d\":[4]}}"));
  }
  void TearDown() override { StepClock::GiveBack(); }

  // The game's own, made anew: a list [7, "seven"], and a map {k1: 5, k2: "five", inner: a list
  // [1, 2, 3]}; and made by a run that succeeds (the game's too, then), a map holding the list
  // and a list holding the map. (What they replace goes with the game at the test's end.)
  void MakeTheGames() {
    const GameValue list = m_game.Call("ds_list_create");
    m_game.Call("ds_list_add", {list, GameValue(7.0), GameValue::Text("seven")});
    m_game.SetGlobal("nt_list", list);
    const GameValue map = m_game.Call("ds_map_create");
    m_game.Call("ds_map_add", {map, GameValue::Text("k1"), GameValue(5.0)});
    m_game.Call("ds_map_add", {map, GameValue::Text("k2"), GameValue::Text("five")});
    const GameValue inner = m_game.Call("ds_list_create");
    m_game.Call("ds_list_add", {inner, GameValue(1.0), GameValue(2.0), GameValue(3.0)});
    m_game.Call("ds_map_add_list", {map, GameValue::Text("inner"), inner});
    m_game.SetGlobal("nt_map", map);
    ASSERT_TRUE(Run("call.i ds_map_create 0\npop.v.v global.nt_owner_map\n"
                    "push.v global.nt_list\npush.ds \"held\"\nconv.ds.v\npush.v global.nt_owner_map\n"
                    "call.i ds_map_add_list 3\npopz.v\n"
                    "call.i ds_list_create 0\npop.v.v global.nt_owner_list\n"
                    "push.v global.nt_map\npush.v global.nt_owner_list\ncall.i ds_list_add 2\npopz.v\n"
                    "push.d 0\nconv.d.v\npush.v global.nt_owner_list\ncall.i ds_list_mark_as_map 2\npopz.v\n"
                    "push.d 1\nconv.d.v\nret.v"))
        << Error_LastReport();
    ExpectTheGamesWhole();
  }

  bool Run(const std::string& text, int64_t microseconds = -1) { return m_runs.Run(text, m_self, microseconds, &m_spent); }
  VMDebugSpent m_spent;
  static int32_t Live() {
    int32_t n = 0;
    for (const int32_t kind : {DS_KIND_MAP, DS_KIND_LIST}) {
      const DsTable* t = DS_GetTable(kind);
      for (int32_t i = 0; i < t->count; ++i) n += t->slots[i] != nullptr;
    }
    return n;
  }
  // The index the next structure of the kind takes.
  static int32_t NextIndex(int32_t kind) {
    const DsTable* t = DS_GetTable(kind);
    int32_t i = t->firstFree;
    while (i < t->count && t->slots[i]) ++i;
    return i;
  }
  // Fills the slots the next map and list would take until no number the game holds equals
  // their indices: a number equal to it keeps a run's structure, and with it all it nests, so
  // that the take-back would free nothing of the game's whatever it did. (The structures that
  // fill them go with the game at the test's end.)
  void MakeTheNextIndicesUnheld() {
    const GameNames names = GameNames::Now({m_self});
    for (const int32_t kind : {DS_KIND_MAP, DS_KIND_LIST})
      while (names.HoldsNumber(NextIndex(kind))) {
        m_game.Call(kind == DS_KIND_MAP ? "ds_map_create" : "ds_list_create");
      }
  }

  // Whether the list is the one the game made, whole.
  bool GameListWhole(const GameValue& list) {
    return m_game.Call("ds_exists", {list, GameValue(double(DS_KIND_LIST))}).AsReal() == 1 &&
           m_game.Call("ds_list_size", {list}).AsReal() == 2 &&
           m_game.Call("ds_list_find_value", {list, GameValue(0.0)}).AsReal() == 7 &&
           m_game.Call("ds_list_find_value", {list, GameValue(1.0)}).AsText() == "seven";
  }
  bool GameMapWhole(const GameValue& map) {
    if (m_game.Call("ds_exists", {map, GameValue(double(DS_KIND_MAP))}).AsReal() != 1) return false;
    const GameValue inner = m_game.Call("ds_map_find_value", {map, GameValue::Text("inner")});
    return m_game.Call("ds_map_size", {map}).AsReal() == 3 &&
           m_game.Call("ds_map_find_value", {map, GameValue::Text("k1")}).AsReal() == 5 &&
           m_game.Call("ds_map_find_value", {map, GameValue::Text("k2")}).AsText() == "five" &&
           m_game.Call("ds_exists", {inner, GameValue(double(DS_KIND_LIST))}).AsReal() == 1 &&
           m_game.Call("ds_list_size", {inner}).AsReal() == 3 &&
           m_game.Call("ds_list_find_value", {inner, GameValue(2.0)}).AsReal() == 3;
  }
  // The game's list and map as they were made, and the structures a run that succeeded made
  // (when there are any), each nesting the game's.
  void ExpectTheGamesWhole() {
    EXPECT_TRUE(GameListWhole(m_game.Global("nt_list")));
    EXPECT_TRUE(GameMapWhole(m_game.Global("nt_map")));
    const GameValue ownerMap = m_game.Global("nt_owner_map"), ownerList = m_game.Global("nt_owner_list");
    if (ownerMap.Kind() == VALUE_REF) {
      ASSERT_EQ(m_game.Call("ds_exists", {ownerMap, GameValue(double(DS_KIND_MAP))}).AsReal(), 1);
      EXPECT_TRUE(GameListWhole(m_game.Call("ds_map_find_value", {ownerMap, GameValue::Text("held")})));
    }
    if (ownerList.Kind() == VALUE_REF) {
      ASSERT_EQ(m_game.Call("ds_exists", {ownerList, GameValue(double(DS_KIND_LIST))}).AsReal(), 1);
      EXPECT_TRUE(GameMapWhole(m_game.Call("ds_list_find_value", {ownerList, GameValue(0.0)})));
    }
  }

  GameDriver m_game;
  CInstance* m_self = nullptr;
  WatchRuns m_runs{"nested_takeback", 3300000};
};

// Every way of nesting, each failure, with what is nested the game's own (made by the game) or a
// structure a run that succeeded made and left (the game's then), which holds the game's in turn.
TEST_F(NestedTakeBack, AFailedRunFreesItsOwnStructureAndNotTheGamesItNested) {
  const struct {
    const char* whose;
    const char* list;
    const char* map;
  } nested[] = {
      {"the game's", "push.v global.nt_list\n", "push.v global.nt_map\n"},
      {"a succeeded run's", "push.v global.nt_owner_list\n", "push.v global.nt_owner_map\n"},
  };
  for (const auto& n : nested)
    for (const auto& w : kNestings)
      for (const auto& f : kRunFailures) {
        SCOPED_TRACE(std::string(n.whose) + " nested by " + w.way + ", " + f.how);
        MakeTheGames();
        MakeTheNextIndicesUnheld();
        const int32_t before = Live();
        EXPECT_FALSE(Run(WithNested(w.code, n.list, n.map) + f.code, f.microseconds));
        const MeteredTakeBackCounts took = Metered_LastTakeBack();
        EXPECT_GE(took.takenBack, 1u) << "kept " << took.kept << ", transfers " << m_spent.transfers << ", out of time "
                                      << m_spent.outOfTime << ": " << Error_LastReport();
        // (What the run made and the game holds a number equal to stays; nothing else.)
        EXPECT_EQ(Live() - before, int32_t(took.kept));
        ExpectTheGamesWhole();
        if (took.kept > 0) Metered_UndoLastKept();
        EXPECT_EQ(Live(), before);
        ExpectTheGamesWhole();
      }
  // A few frames of play, and new structures (which would take freed slots): the game's names
  // are its own structures still, and the new ones are others.
  ASSERT_TRUE(m_game.Step(60));
  std::vector<GameValue> made;
  for (int i = 0; i < 8; ++i) {
    made.push_back(m_game.Call("ds_list_create"));
    made.push_back(m_game.Call("ds_map_create"));
  }
  ExpectTheGamesWhole();
  EXPECT_EQ(GameNames::Now({m_self}).Dead(), std::vector<std::string>{});
  for (size_t i = 0; i < made.size(); ++i) m_game.Call(i % 2 ? "ds_map_destroy" : "ds_list_destroy", {made[i]});
}

// A run's own nested tree goes whole when it fails, nested however deep (a decoded JSON tree, a
// list nesting a map nesting a list): nothing of it is left in the tables. And when the game names
// its outermost structure, the tree stays whole, its nested structures with it.
TEST_F(NestedTakeBack, ARunsOwnNestedTreeGoesOrStaysWhole) {
  const std::string tree =
      "push.v global.nt_json\ncall.i json_decode 1\npop.v.v local.nt_tree\n"
      "call.i ds_list_create 0\npop.v.v local.nt_outer\ncall.i ds_map_create 0\npop.v.v local.nt_middle\n"
      "call.i ds_list_create 0\npush.ds \"l\"\nconv.ds.v\npush.v local.nt_middle\ncall.i ds_map_add_list 3\npopz.v\n"
      "push.v local.nt_tree\npush.ds \"j\"\nconv.ds.v\npush.v local.nt_middle\ncall.i ds_map_add_map 3\npopz.v\n"
      "push.v local.nt_middle\npush.v local.nt_outer\ncall.i ds_list_add 2\npopz.v\n"
      "push.d 0\nconv.d.v\npush.v local.nt_outer\ncall.i ds_list_mark_as_map 2\npopz.v\n";
  for (const auto& f : kRunFailures) {
    SCOPED_TRACE(f.how);
    MakeTheNextIndicesUnheld();
    const int32_t before = Live();
    EXPECT_FALSE(Run(tree + f.code, f.microseconds));
    EXPECT_EQ(Live() - before, int32_t(Metered_LastTakeBack().kept));
    if (Metered_LastTakeBack().kept > 0) Metered_UndoLastKept();
    EXPECT_EQ(Live(), before);
  }
  // Kept in a global: the eight structures stay (the decoded map, the two lists and two maps it
  // nests; the outer list, the middle map and its list), read back through the outer list.
  const int32_t before = Live();
  EXPECT_FALSE(Run(tree + "push.v local.nt_outer\npop.v.v global.nt_tree\n" + std::string(kRunFailures[0].code)));
  EXPECT_EQ(Live() - before, 8);
  const GameValue outer = m_game.Global("nt_tree");
  const GameValue middle = m_game.Call("ds_list_find_value", {outer, GameValue(0.0)});
  const GameValue decoded = m_game.Call("ds_map_find_value", {middle, GameValue::Text("j")});
  const GameValue a = m_game.Call("ds_map_find_value", {decoded, GameValue::Text("a")});
  EXPECT_EQ(m_game.Call("ds_list_size", {a}).AsReal(), 3);
  EXPECT_EQ(m_game.Call("ds_map_find_value", {m_game.Call("ds_list_find_value", {a, GameValue(1.0)}), GameValue::Text("b")}).AsReal(), 2);
  // Destroyed by the game, the tree goes whole, as nesting asks.
  m_game.Call("ds_list_destroy", {outer});
  m_game.SetGlobal("nt_tree", GameValue());
  EXPECT_EQ(Live(), before);
  EXPECT_EQ(GameNames::Now({m_self}).Dead(), std::vector<std::string>{});
}

// What a failed run made and the game names stays where it lives: an emitter of a system the run
// made (an emitter is one of its system's), and a time source under one the run made (a source
// is its parent's child), keep the system and the parent, whose take-back would have destroyed
// them with it. (The system and the sources take an index and ids no number the game holds
// equals: only the emitter and the child name them.)
TEST_F(NestedTakeBack, WhatIsKeptKeepsWhatItLivesIn) {
  m_game.SetGlobal("nt_callback",
                   m_game.Call("method", {GameValue(), m_game.Call("asset_get_index", {GameValue::Text("scr_addcommas")})}));
  const std::string source = "push.d 0\nconv.d.v\ncall.i array_create 1\npush.v global.nt_callback\n"
                             "push.d 1\nconv.d.v\npush.d 100\nconv.d.v\n";
  for (const auto& f : kRunFailures) {
    SCOPED_TRACE(f.how);
    // (The index the next system takes, made unheld: one held is kept for the number.)
    int32_t system = -1;
    const GameNames names = GameNames::Now({m_self});
    for (int i = 0; i < 1000 && system < 0; ++i) {
      const GameValue made = m_game.Call("part_system_create");
      if (names.HoldsNumber(int32_t(made.AsReal()))) continue;
      m_game.Call("part_system_destroy", {made});
      system = int32_t(made.AsReal());
    }
    ASSERT_GE(system, 0);
    // (And the ids the next two sources take, by passing over those the game holds.)
    while (names.HoldsNumber(TimeSource_NextId()) || names.HoldsNumber(TimeSource_NextId() + 1))
      m_game.Call("time_source_destroy", {m_game.Call("time_source_create", {GameValue(1.0), GameValue(100.0), GameValue(1.0),
                                                                             m_game.Global("nt_callback")})});
    EXPECT_FALSE(Run("call.i part_system_create 0\npop.v.v local.nt_system\npush.v local.nt_system\n"
                     "call.i part_emitter_create 1\npop.v.v global.nt_emitter\n" + std::string(f.code),
                     f.microseconds));
    EXPECT_EQ(m_game.Call("part_emitter_exists",
                          {GameValue::Ref(system, REFTYPE_PARTICLE_SYSTEM_INSTANCE), m_game.Global("nt_emitter")})
                  .AsReal(),
              1);
    // (Its system goes with the game's own call: an emitter given no type names type 0, which the
    // game has none of.)
    m_game.Call("part_system_destroy", {GameValue::Ref(system, REFTYPE_PARTICLE_SYSTEM_INSTANCE)});
    m_game.SetGlobal("nt_emitter", GameValue());
    EXPECT_FALSE(Run(source + "push.d 1\nconv.d.v\ncall.i time_source_create 5\npop.v.v local.nt_parent\n" + source +
                         "push.v local.nt_parent\ncall.i time_source_create 5\npop.v.v global.nt_child\n" + f.code,
                     f.microseconds));
    const GameValue child = m_game.Global("nt_child");
    const bool lives = m_game.Call("time_source_exists", {child}).AsReal() == 1;
    EXPECT_TRUE(lives);
    if (lives) {
      EXPECT_EQ(m_game.Call("time_source_exists", {m_game.Call("time_source_get_parent", {child})}).AsReal(), 1);
    }
    EXPECT_EQ(GameNames::Now({m_self}).Dead(), std::vector<std::string>{});
  }
}

// A layer or a layer element a failed run made in a room it added (layer_set_target_room) and
// kept in a global keeps the room, whose take-back would free them with it. (The room takes a
// number no number the game holds equals.)
TEST_F(NestedTakeBack, ALayerKeptInARoomTheRunAddedKeepsTheRoom) {
  const std::string inNewRoom = "call.i room_add 0\ncall.i layer_set_target_room 1\npopz.v\n";
  const std::string layer = "push.d 0\nconv.d.v\ncall.i layer_create 1\n";
  const struct {
    const char* what;
    std::string made;  // leaves what it made on the stack
  } rows[] = {
      {"a layer", layer},
      {"a sprite element", "push.d 0\nconv.d.v\npush.d 0\nconv.d.v\npush.d 0\nconv.d.v\n" + layer + "call.i layer_sprite_create 4\n"},
  };
  for (const auto& r : rows)
    for (const auto& f : kRunFailures) {
      SCOPED_TRACE(std::string(r.what) + ", " + f.how);
      const GameNames names = GameNames::Now({m_self});
      while (names.HoldsNumber(Room_GetCount())) m_game.Call("room_add");
      const int32_t room = Room_GetCount();
      EXPECT_FALSE(Run(inNewRoom + r.made +
                           "pop.v.v global.nt_kept\ncall.i layer_reset_target_room 0\npopz.v\n" + f.code,
                       f.microseconds));
      ASSERT_NE(Room_GetByIndex(room), nullptr);
      m_game.Call("layer_set_target_room", {GameValue(double(room))});
      const GameValue kept = m_game.Global("nt_kept");
      if (std::string(r.what) == "a layer") {
        EXPECT_EQ(m_game.Call("layer_exists", {kept}).AsReal(), 1);
      } else {
        EXPECT_EQ(m_game.Call("layer_sprite_exists", {m_game.Call("layer_get_element_layer", {kept}), kept}).AsReal(), 1);
      }
      m_game.Call("layer_reset_target_room");
      m_game.SetGlobal("nt_kept", GameValue());
    }
}

}  // namespace
