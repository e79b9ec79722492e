// The ghost and the big ghost through the driver: the drain a touching player takes by the ghost's
// health and the sprite it shows, the speed of the hunt, the base guns' and rockets' own hits,
// debug mode, a possessed ghost, and the big ghost's burst into four ghosts and its immunity to
// possession.
#include <cmath>

#include "tests/game/enemy_room_fixture.h"

namespace {

class GhostTest : public EnemyRoomTest {
 protected:
  void ClearAll() {
    Clear({"obj_enemy", "obj_ghost", "obj_big_ghost", "obj_good_ghost", "obj_player", "obj_blood", "obj_goldget", "obj_possession",
           "obj_machinebullet", "obj_towerbullet", "obj_rocket", "obj_rocket_grenade", "obJ_damage_display"});
  }
};

TEST_F(GhostTest, ATouchingPlayerIsDrainedOnlyOnceTheGhostIsDownToThreeQuarters) {
  struct Case {
    const char* object;
    double share;  // of maxhp left
    double drain;  // a step, at damage 1
    int32_t sprite;
  } const kCases[] = {{"obj_ghost", 1.0, 0, 48},    {"obj_ghost", 0.76, 0, 48},   {"obj_ghost", 0.75, 0.1, 50},
                      {"obj_ghost", 0.5, 0.2, 50},   {"obj_ghost", 0.25, 0.3, 50}, {"obj_ghost", 0.1, 0.5, 50},
                      {"obj_big_ghost", 0.76, 0, 48}, {"obj_big_ghost", 0.5, 0.2, 50}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.object << " at " << c.share);
    const int32_t p = Player(640, 300, 1000);
    const int32_t g = game.Create(c.object, 640, 300);
    const double start = Var(g, "damage");  // the Create's own, until the first End Step
    EXPECT_DOUBLE_EQ(start, std::string(c.object) == "obj_ghost" ? 0.005 : 0.05);
    game.SetInstanceVar(g, "hp", c.share * Var(g, "maxhp"));
    Step();
    EXPECT_NEAR(Var(p, "hp"), 1000 - c.drain * start, 1e-9);
    EXPECT_EQ(Var(g, "damage"), 1);
    const double before = Var(p, "hp");
    Step();
    EXPECT_NEAR(Var(p, "hp"), before - c.drain, 1e-9);
    game.DrawEvents();
    EXPECT_EQ(Var(g, "sprite_index"), c.sprite);
    EXPECT_EQ(Var(g, "image_speed"), 0);
    ClearAll();
  }
}

TEST_F(GhostTest, AGhostHuntsTheNearestPlayerFasterTheWeakerItIs) {
  struct Case {
    double factor, share;
  } const kCases[] = {{1, 1}, {1, 0.1}, {1.5, 1}, {1.5, 0.1}};
  Player(1100, 600);
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "speed factor " << c.factor << " at " << c.share);
    game.SetGlobal("enemySpeedMultiplier", c.factor);
    const int32_t g = game.Create("obj_ghost", 200, 100);
    game.SetInstanceVar(g, "hp", c.share * 40);
    for (int n = 0; n < 3; ++n) {
      const double x = Var(g, "x"), y = Var(g, "y");
      Step();
      EXPECT_NEAR(std::hypot(Var(g, "x") - x, Var(g, "y") - y), 2 * c.factor - c.share, 1e-4);  // positions are single precision
      EXPECT_GT(Var(g, "x"), x);  // toward the player, down and to the right, scatter or not
      EXPECT_GT(Var(g, "y"), y);
    }
    game.Call("instance_destroy", {double(g), GameValue::Bool(false)});
  }
}

TEST_F(GhostTest, InDebugModeGhostsStandAndOnlyTheSmallOneIsStillKnockedBack) {
  game.SetGlobal("debug", GameValue::Bool(true));
  Player(900, 300);
  for (const char* object : {"obj_ghost", "obj_big_ghost"}) {
    SCOPED_TRACE(object);
    const int32_t g = game.Create(object, 400, 300);
    game.SetInstanceVar(g, "speed", 2.0);
    game.SetInstanceVar(g, "xnb", 5.0);
    Step();
    EXPECT_EQ(Var(g, "speed"), 0);
    EXPECT_EQ(Var(g, "x"), std::string(object) == "obj_ghost" ? 404 : 400);  // the push fades by 1 first
    game.Call("instance_destroy", {double(g), GameValue::Bool(false)});
  }
  game.SetGlobal("debug", GameValue::Bool(false));
}

TEST_F(GhostTest, TheBaseGunsAndRocketsHitGhostsByTheirOwnTable) {
  struct Case {
    const char* shot;
    const char* level;
    double at;
    double generator;  // level of a living damage generator, 0 for none
    double lost;
  } const kCases[] = {
      {"obj_machinebullet", "machinelvl", 4, 5, 3},  // 2 + 5 x 2 x 0.1
      {"obj_machinebullet", "machinelvl", 9, 0, 7},
      {"obj_towerbullet", "gunmanlvl", 9, 0, 10},
      {"obj_towerbullet", "gunmanlvl", 0, 0, 1},  // outside the table: the ghost's start value
      {"obj_rocket", "rocketlvl", 0, 0, 3},
      {"obj_rocket", "rocketlvl", 4, 0, 12},
      {"obj_rocket_grenade", "rocketlvl", 4, 0, 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.shot << " at level " << c.at);
    const bool gun = std::string(c.shot).find("bullet") != std::string::npos;
    // The parent's defense factor, which a ghost ignores; a rocket's own burst deals nothing here.
    game.SetGlobal("defenseDamageeMultiplier", gun ? 3.0 : 0.0);
    game.SetGlobal(c.level, c.at);
    game.SetGlobal("gentype", c.generator > 0 ? 2.0 : 0.0);
    game.SetGlobal("genalive", GameValue::Bool(c.generator > 0));
    game.SetGlobal("genlvl", c.generator);
    for (const char* object : {"obj_ghost", "obj_big_ghost"}) {
      SCOPED_TRACE(object);
      const int32_t g = game.Create(object, 640, 300);
      const double hp = Var(g, "hp");
      game.SetInstanceVar(g, "delay", 5.0);  // stays put
      const int32_t s = game.Create(c.shot, 640, 300);
      game.SetInstanceVar(s, "speed", 0.0);
      game.SetInstanceVar(s, "pierce", 1.0);
      if (!gun) {
        game.SetInstanceVar(s, "startupTime", 0.0);  // grown and flying (at speed 0)
        game.SetInstanceVar(s, "image_xscale", 1.0);
        game.SetInstanceVar(s, "image_yscale", 1.0);
        game.SetInstanceVar(s, "damage", 0.0);
      }
      BuiltinSpy made("instance_create_depth");
      Step();
      EXPECT_NEAR(Var(g, "hp"), hp - c.lost, 1e-9);
      int splashes = 0;
      for (const BuiltinSpy::Call& call : made.calls) splashes += call.args[3] == ObjectIndex("obj_blood");
      EXPECT_EQ(splashes, std::string(c.shot) == "obj_rocket_grenade" ? 0 : 1);
      ClearAll();
    }
  }
  game.SetGlobal("defenseDamageeMultiplier", 1.0);
}

TEST_F(GhostTest, APossessedGhostPaysItsRewardsAndLeavesAnAlliedGhost) {
  BuiltinSpy sounds("audio_play_sound");
  BuiltinSpy made("instance_create_depth");
  game.SetGlobal("kills", 0.0);
  game.SetGlobal("money", 0.0);
  game.SetGlobal("xp", 0.0);
  const int32_t g = game.Create("obj_ghost", 500, 320);
  game.SetInstanceVar(g, "delay", 5.0);
  game.Create("obj_possession", 500, 320);
  Step();
  EXPECT_FALSE(Exists(g));
  EXPECT_EQ(Global("kills"), 1);
  EXPECT_EQ(Global("money"), 15);  // df_money 30, halved by the drop
  EXPECT_EQ(Global("xp"), 10);
  const auto allies = game.Instances("obj_good_ghost");
  ASSERT_EQ(allies.size(), 1u);
  EXPECT_EQ(Var(allies[0], "x"), 500);
  EXPECT_EQ(Var(allies[0], "y"), 320);
  int splashes = 0;
  for (const BuiltinSpy::Call& call : made.calls) splashes += call.args[3] == ObjectIndex("obj_blood");
  EXPECT_EQ(splashes, 1);
  int hit = 0, death = 0;
  for (const BuiltinSpy::Call& call : sounds.calls) {
    hit += call.args[0] == 13;
    death += call.args[0] == 33;
  }
  EXPECT_EQ(hit, 1);
  EXPECT_EQ(death, 1);
}

TEST_F(GhostTest, ADyingBigGhostBurstsIntoFourGhostsOnlyWhileAPlayerExists) {
  for (const bool player : {false, true}) {
    SCOPED_TRACE(player ? "a player" : "no player");
    game.SetGlobal("kills", 0.0);
    game.SetGlobal("money", 0.0);
    game.SetGlobal("xp", 0.0);
    if (player) Player(900, 300);
    const int32_t b = game.Create("obj_big_ghost", 400, 300);
    EXPECT_EQ(Var(b, "hp"), 120);
    EXPECT_EQ(Var(b, "image_xscale"), 2);
    game.Call("instance_destroy", {double(b)});
    EXPECT_EQ(Global("kills"), 1);
    EXPECT_EQ(Global("money"), 37.5);  // df_money 75, halved
    EXPECT_EQ(Global("xp"), 25);
    const auto ghosts = game.Instances("obj_ghost");
    ASSERT_EQ(ghosts.size(), player ? 4u : 0u);
    for (int32_t g : ghosts) {
      EXPECT_LT(std::fabs(Var(g, "x") - 400), 30);
      EXPECT_LT(std::fabs(Var(g, "y") - 300), 30);
      EXPECT_EQ(Var(g, "direction"), 0);  // at where the player stands, from the big ghost's place
      EXPECT_EQ(Var(g, "speed"), 1);
      EXPECT_EQ(Var(g, "hp"), 40);
    }
    // Each of the four is a ghost's kill of its own.
    for (int32_t g : ghosts) game.Call("instance_destroy", {double(g)});
    EXPECT_EQ(Global("kills"), 1 + ghosts.size());
    EXPECT_EQ(Global("money"), 37.5 + 15.0 * double(ghosts.size()));
    EXPECT_EQ(Global("xp"), 25 + 10.0 * double(ghosts.size()));
    ClearAll();
  }
}

TEST_F(GhostTest, APossessionShotLeavesABigGhostAsItIsAndDrawsNothingOutsideDraw) {
  const int32_t b = game.Create("obj_big_ghost", 400, 300);
  game.SetInstanceVar(b, "delay", 100.0);  // no hunt: nothing but the shot could change it
  game.SetInstanceVar(b, "hp", 60.0);
  const int32_t orb = game.Create("obj_possession", 400, 300);
  game.SetInstanceVar(orb, "life", 100.0);
  BuiltinSpy sounds("audio_play_sound");
  BuiltinSpy selfDraws("draw_self");
  BuiltinSpy bars("draw_healthbar");
  BuiltinSpy texts("draw_text");
  const size_t before = game.AllInstances().size();
  Step(5);
  ASSERT_TRUE(game.Running()) << game.Error();
  EXPECT_TRUE(Exists(b));
  EXPECT_EQ(Var(b, "hp"), 60);
  EXPECT_EQ(Var(b, "x"), 400);
  for (const char* made : {"obj_good_ghost", "obj_good_enemy", "obj_blood"}) EXPECT_TRUE(game.Instances(made).empty()) << made;
  EXPECT_EQ(game.AllInstances().size(), before);
  EXPECT_TRUE(sounds.calls.empty());
  EXPECT_TRUE(selfDraws.calls.empty());
  EXPECT_TRUE(bars.calls.empty());
  EXPECT_TRUE(texts.calls.empty());
  // Its own Draw still shows it, with the bar, in every frame.
  game.DrawEvents();
  EXPECT_FALSE(selfDraws.calls.empty());
  EXPECT_EQ(bars.calls.size(), 1u);
}

}  // namespace
