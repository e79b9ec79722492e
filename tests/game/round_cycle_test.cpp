// The round cycle through the driver: the quota one kill early, the clearing, the countdown to
// the shop with its ticks, the shop's price factor and the next arena by base.
#include "tests/game/game_fixture.h"

namespace {

class RoundCycleTest : public RoundLoopTest {};

TEST_F(RoundCycleTest, TheLastKillsLeadThroughTheCountdownToTheShop) {
  Enter("rm_survival");
  for (int32_t id : game.Instances("obj_enemy_spawner_better")) game.Call("instance_destroy", {double(id)});
  game.SetGlobal("req", 10.0);
  game.SetGlobal("kills", 0.0);
  game.SetGlobal("rnd", 1.0);
  std::vector<int32_t> enemies;
  for (int n = 0; n < 11; ++n) {
    enemies.push_back(game.Create("obj_enemy", 1500 + 20 * n, 1500));
    game.SetInstanceVar(enemies.back(), "enemy_id", 1.0);
    game.SetInstanceVar(enemies.back(), "df_money", 5.0);
  }
  for (int n = 0; n < 8; ++n) game.Call("instance_destroy", {double(enemies[n])});
  ASSERT_TRUE(game.Step(1)) << game.Error();
  EXPECT_TRUE(game.Instances("obj_advanceround").empty());  // 8 kills: not yet
  game.Call("instance_destroy", {double(enemies[8])});
  ASSERT_TRUE(game.Step(1)) << game.Error();
  EXPECT_EQ(game.Instances("obj_advanceround").size(), 1u);  // the 9th kill of 10
  // Two enemies left: the round waits, and one more kill makes no second watcher.
  ASSERT_TRUE(game.Step(5)) << game.Error();
  game.Call("instance_destroy", {double(enemies[9])});
  ASSERT_TRUE(game.Step(1)) << game.Error();
  EXPECT_EQ(game.Instances("obj_advanceround").size(), 1u);
  EXPECT_EQ(Global("rnd"), 1);
  EXPECT_EQ(Global("kills"), 10);

  BuiltinSpy sounds("audio_play_sound");
  game.Call("instance_destroy", {double(enemies[10])});
  ASSERT_TRUE(game.Step(1)) << game.Error();  // the step that creates the countdown
  EXPECT_EQ(Global("kills"), 0);
  EXPECT_EQ(Global("rnd"), 2);
  EXPECT_TRUE(game.Instances("obj_advanceround").empty());
  ASSERT_EQ(game.Instances("obj_slowtime").size(), 1u);
  const int32_t countdown = game.Instances("obj_slowtime")[0];
  game.DrawEvents();
  for (int step = 1; step < 300; ++step) {
    ASSERT_TRUE(game.Step(1)) << game.Error();
    ASSERT_EQ(game.RoomName(), "rm_survival") << step;
    if (step == 1) { EXPECT_DOUBLE_EQ(Var(countdown, "slowtime"), 299); }  // the alarm reset the 20
    game.DrawEvents();
  }
  ASSERT_TRUE(game.Step(1)) << game.Error();
  EXPECT_EQ(game.RoomName(), "rm_preshop");
  int ticks = 0;
  for (const std::string& line : sounds.Lines()) ticks += line == "3:1:0";
  EXPECT_EQ(ticks, 4);
  // rm_preshop starts the shop music and hands over at once.
  ASSERT_TRUE(game.Step(1)) << game.Error();
  EXPECT_EQ(game.RoomName(), "rm_shop");
  EXPECT_EQ(sounds.Lines().back(), "42:10:1");
  EXPECT_EQ(Global("shopmodifier"), 0.6000000000000001);
}

TEST_F(RoundCycleTest, TheShopStartsTheArenaOfTheBase) {
  struct Case {
    double base;
    const char* arena;  // null: no room change
  } const kCases[] = {
      {1, "rm_survival"}, {3, "rm_survival3"}, {6, "rm_survival6"},
      {7, "rm_survival6"},  // no seventh arena: base 7 plays in base 6's
      {8, nullptr},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.base);
    Enter("rm_shop");
    game.SetGlobal("base", c.base);
    game.CallScript("scr_survivalroom");
    ASSERT_TRUE(game.Step(1)) << game.Error();
    EXPECT_EQ(game.RoomName(), c.arena ? c.arena : "rm_shop");
  }
}

TEST_F(RoundCycleTest, TheShopPricesFollowTheDifficulty) {
  const double kModifiers[] = {0.2, 0.4, 0.6000000000000001, 0.8, 1.0, 1.2000000000000002, 1.4000000000000001, 1.6};
  for (int d = 1; d <= 8; ++d) {
    game.SetGlobal("difficulty", double(d));
    Enter(d % 2 ? "rm_shop" : "rm_preshop");  // the shop's entry from the round sets it too
    if (d % 2 == 0) { ASSERT_TRUE(game.StepUntilRoom("rm_shop", 2)); }
    EXPECT_EQ(Global("shopmodifier"), kModifiers[d - 1]) << d;
    EnterBlankRoom();
  }
}

TEST_F(RoundCycleTest, TheArenasAndBossRoomsStartTheirMusicUnlessMuted) {
  struct Case {
    const char* room;
    bool mute;
    const char* played;  // null: nothing
  } const kCases[] = {
      {"rm_survival4", false, "63:10:1"},
      {"rm_survival4", true, nullptr},
      {"rm_boss3", false, "0:10:1"},
      {"rm_necro", true, nullptr},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.room);
    game.SetGlobal("mute", GameValue::Bool(c.mute));
    game.SetGlobal("traincomp", GameValue::Bool(true));
    BuiltinSpy stops("audio_stop_all");
    BuiltinSpy plays("audio_play_sound");
    Enter(c.room);
    EXPECT_EQ(stops.calls.size(), 1u);
    ASSERT_EQ(plays.calls.size(), c.played ? 1u : 0u);
    if (c.played) { EXPECT_EQ(plays.Lines()[0], c.played); }
    if (std::string(c.room).rfind("rm_survival", 0) == 0) {
      EXPECT_FALSE(game.Global("traincomp").v.AsBool());
    }
    EnterBlankRoom();
  }
}

}  // namespace

namespace {

// The placed instances' creation code overrides their objects' defaults when the room starts.
TEST_F(RoundCycleTest, PlacedInstancesTakeTheirRoomsSettings) {
  struct Case {
    const char* room;
    const char* object;
    const char* variable;
    std::vector<double> values;  // per instance of the object, in placement order
  } const kCases[] = {
      {"rm_profilemaker", "obj_username", "profile", {1, 2, 3, 4, 5, 6}},
      {"rm_profilemaker", "obj_delete", "profile", {1, 2, 3, 4, 5, 6}},
      {"rm_profilemaker", "obj_cursor", "depth", {-1000}},  // the menu cursor in front of the cards
      {"rm_enemyStats", "obj_enemyDispParent", "enemyId", {2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 13, 14, 15, 16, 17, 18, 19, 11, 20, 21}},
      {"rm_shop", "obj_merchantStand", "depth", {-1000}},
      {"rm_shop", "obj_buy_max_specials", "depth", {-5}},
      {"rm_shop", "obj_fadeout", "scale", {0}},
      {"rm_gameover", "obj_fadeout", "scale", {0}},
      {"rm_boss3", "obj_bosstank", "df_gold", {10}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.room << " " << c.object);
    Enter(c.room);
    auto ids = game.Instances(c.object);
    ASSERT_GE(ids.size(), c.values.size());
    for (size_t i = 0; i < c.values.size(); ++i) EXPECT_EQ(Var(ids[i], c.variable), c.values[i]) << i;
    EnterBlankRoom();
  }
  // The statistics room's Zuvudo card has no code: it keeps the kind its Create gives.
  Enter("rm_enemyStats");
  EXPECT_EQ(Var(game.Instances("obj_enemyDispParent")[20], "enemyId"), 1);
}

TEST_F(RoundCycleTest, TheSecondBossRoomsBossScalesWithTheDifficulty) {
  game.SetGlobal("difficulty", 4.0);
  Enter("rm_boss2");
  auto boss = game.Instances("obj_big_enemy");
  ASSERT_EQ(boss.size(), 1u);
  EXPECT_EQ(Var(boss[0], "maxhp"), 4000);
  EXPECT_EQ(Var(boss[0], "hp"), 4000);
  EXPECT_EQ(Var(boss[0], "df_money"), 0);
  EXPECT_EQ(Var(boss[0], "df_gold"), 3);
  ASSERT_EQ(game.Instances("obj_boss_end").size(), 1u);
  EXPECT_EQ(Var(game.Instances("obj_boss_end")[0], "x"), Var(boss[0], "x"));
}

// The later bosses' rooms: players, camera, panels and the four arena walls, the boss music, the
// room's boss and one end marker (placed, or the boss's own); outside edit mode the Vaz's room takes
// its shop button away on its first step.
TEST_F(RoundCycleTest, TheLaterBossRoomsHoldTheirPlayersWallsBossAndOneEndMarker) {
  struct Case {
    const char* room;
    const char* boss;  // null: the room places none
  } const kCases[] = {{"rm_sphere", "obj_sphereboss"}, {"rm_vaz", "obj_vaz"}, {"rm_boss4", nullptr},
                      {"rm_boss5", nullptr}, {"rm_last", nullptr}};
  game.SetGlobal("players", 1.0);
  game.SetGlobal("edit", GameValue::Bool(false));
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.room);
    BuiltinSpy plays("audio_play_sound");
    Enter(c.room);
    ASSERT_EQ(plays.Lines().size(), 1u);
    EXPECT_EQ(plays.Lines()[0], "0:10:1");
    for (const char* object : {"Camera", "obj_player", "obj_boss_end"})
      EXPECT_EQ(game.Instances(object).size(), 1u) << object;
    // The player draws its own stat panel; a second panel object would lay another over it.
    EXPECT_EQ(game.Instances("obj_dispPlayerStats").size(), 0u);
    EXPECT_GE(game.Instances("obj_disp").size(), 1u);  // the room's, and the player's own
    const auto walls = game.Instances("obj_solid");
    ASSERT_EQ(walls.size(), 4u);
    EXPECT_EQ(Var(walls[0], "image_xscale"), 40);
    EXPECT_EQ(Var(walls[3], "image_yscale"), 22.5);
    if (c.boss) { EXPECT_EQ(game.Instances(c.boss).size(), 1u); }
    EXPECT_EQ(game.Instances("obj_shop").size(), std::string(c.room) == "rm_vaz" ? 1u : 0u);
    ASSERT_TRUE(game.Step(1)) << game.Error();
    EXPECT_EQ(game.Instances("obj_shop").size(), 0u);
    EnterBlankRoom();
  }
}

// A run without audio (no sound read) enters the arena and plays on: its music call does nothing.
class SilentRoundTest : public RoundLoopTest {
 protected:
  void SetUp() override { BootTo("rm_profilemaker", false); }
};

TEST_F(SilentRoundTest, TheArenaPlaysWithoutSound) {
  Enter("rm_survival");
  ASSERT_EQ(game.RoomName(), "rm_survival");
  ASSERT_TRUE(game.Step(30)) << game.Error();
}

}  // namespace
