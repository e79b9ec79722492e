// The free-roam world through the driver: trees felled by explosions into wood, floating keys and
// spread-up pickups, locks opened by a bullet with a key, the follower and the shop keeper with
// their flight from enemies and their health display, parked cars and the car check, and the
// plane seat.
#include <algorithm>
#include <string>
#include <vector>

#include "game/scripts/freeroam/freeroam.h"
#include "runtime/world/instances/instance_walk.h"
#include "tests/game/freeroam_fixture.h"

namespace {

class FreeRoamWorldTest : public FreeRoamTest {
 protected:
  void SetUp() override {
    FreeRoamTest::SetUp();
    game.SetGlobal("debug", GameValue::Bool(true));  // enemies hold still
    game.SetGlobal("edit", GameValue::Bool(false));
  }
  // An explosion of `damage` at (x, y).
  int32_t Explosion(double x, double y, double damage) {
    const int32_t e = game.Create("obj_player_explosion", x, y);
    game.SetInstanceVar(e, "damage", damage);
    return e;
  }
  // Every instance of the object gone, without its Destroy event.
  void Remove(const char* object) {
    for (int32_t id : game.Instances(object)) game.Call("instance_destroy", {double(id), GameValue::Bool(false)});
  }
  // The gap between the boxes of two instances along x, as distance_to_object measures it when
  // they are level.
  double Gap(int32_t a, int32_t b) { return game.CallAs(a, "distance_to_object", {double(b)}).AsReal(); }
  // Moves `mover` along x until its box is `gap` from the box of `fixed`, which stands to its right.
  void PlaceLeftOf(int32_t mover, int32_t fixed, double gap) {
    const double now = Gap(mover, fixed);
    game.SetInstanceVar(mover, "x", Var(mover, "x") + now - gap);
    ASSERT_NEAR(Gap(mover, fixed), gap, 1e-9);
  }
};

// ---- trees --------------------------------------------------------------------------------------

TEST_F(FreeRoamWorldTest, AnExplosionFellsATreeAtTheNextStepIntoATrunkAndACrownThatDropsWood) {
  struct Case {
    double damage;
    bool fallsAfterOneHit;
  } const kCases[] = {{9.5, false}, {10, true}, {25, true}};
  for (const Case& k : kCases) {
    Remove("obj_tree");
    Remove("obj_trunk");
    Remove("obj_branches");
    const int32_t tree = game.Create("obj_tree", 300, 300);
    const int32_t blast = Explosion(300, 290, k.damage);
    Step();  // the overlap: the damage is taken in the collisions, after the tree's Step
    Destroy(blast);
    EXPECT_EQ(Var(tree, "hp"), 10 - k.damage);
    ASSERT_TRUE(Alive(tree));
    Step();
    EXPECT_EQ(Alive(tree), !k.fallsAfterOneHit) << k.damage;
    EXPECT_EQ(Count("obj_trunk"), k.fallsAfterOneHit ? 1 : 0) << k.damage;
    EXPECT_EQ(Count("obj_branches"), k.fallsAfterOneHit ? 1 : 0) << k.damage;
  }
  // With no player the crown falls to the default side: a degree a step counter-clockwise, and
  // after 90 steps it leaves 2 to 5 wood 32 pixels above it.
  const int32_t crown = game.Instances("obj_branches").at(0);
  EXPECT_EQ(Var(crown, "falldir"), 1);
  Remove("obj_item");
  Step(89);
  EXPECT_EQ(Var(crown, "image_angle"), 89);
  ASSERT_TRUE(Alive(crown));
  Step();
  EXPECT_FALSE(Alive(crown));
  const auto wood = game.Instances("obj_item");
  ASSERT_EQ(wood.size(), 1u);
  EXPECT_EQ(Var(wood[0], "item_id"), 13);
  EXPECT_EQ(Var(wood[0], "y"), 268);
  EXPECT_GE(Var(wood[0], "item_quantity"), 2);
  EXPECT_LE(Var(wood[0], "item_quantity"), 5);
  EXPECT_EQ(Var(wood[0], "item_max_quantity"), 99);
  EXPECT_EQ(Count("obj_trunk"), 1);  // the stump stays
}

TEST_F(FreeRoamWorldTest, ATreeFallsAwayFromTheNearestPlayerAndTheStumpKeepsItsDrawingOrder) {
  struct Case {
    double playerX;
    double falldir;
  } const kCases[] = {{250, -1}, {300, 1}, {350, 1}};
  for (const Case& k : kCases) {
    Remove("obj_tree");
    Remove("obj_branches");
    Remove("obj_customplayer");
    const int32_t player = game.Create("obj_customplayer", k.playerX, 500);
    const int32_t tree = game.Create("obj_tree", 300, 300);
    Step();
    EXPECT_EQ(Var(tree, "depth"), -300);
    EXPECT_EQ(Var(tree, "falldir"), k.falldir) << k.playerX;
    game.SetInstanceVar(tree, "hp", 0.0);
    Step(2);  // falls, then the crown's first turn
    const int32_t crown = game.Instances("obj_branches").at(0);
    EXPECT_EQ(Var(crown, "image_angle"), k.falldir) << k.playerX;
    // The player below the crown: it is drawn behind the player; above, in front.
    EXPECT_EQ(Var(crown, "depth"), Var(player, "depth") + 1);
    game.SetInstanceVar(player, "y", 100.0);
    Step();
    EXPECT_EQ(Var(crown, "depth"), Var(player, "depth") - 1);
  }
  const int32_t trunk = game.Instances("obj_trunk").at(0);
  const int32_t player = game.Instances("obj_customplayer").at(0);
  EXPECT_EQ(Var(trunk, "depth"), Var(player, "depth") - 1);
}

// ---- keys, spread-ups and locks ---------------------------------------------------------------

TEST_F(FreeRoamWorldTest, KeysAndSpreadUpsFloatForEverAndAPlayerTakesThemAway) {
  for (const char* object : {"obj_key", "obj_spread_up"}) {
    const int32_t id = game.Create(object, 200, 300);
    std::vector<double> ys;
    for (int step = 0; step < 75; ++step) {
      Step();
      ys.push_back(Var(id, "y"));
      ASSERT_EQ(Var(id, "x"), 200);
    }
    EXPECT_EQ(ys[13], 286) << object;  // the first rise lasts 14 steps
    EXPECT_EQ(ys[28], 301) << object;
    EXPECT_EQ(ys[43], 286) << object;
    EXPECT_EQ(*std::min_element(ys.begin(), ys.end()), 286) << object;
    EXPECT_EQ(*std::max_element(ys.begin(), ys.end()), 301) << object;
    // A main player touching it takes it away and counts a key for a key.
    const int32_t player = game.Create("obj_player", 200, Var(id, "y"));
    game.SetInstanceVar(player, "keys", 0.0);
    Step();
    EXPECT_FALSE(Alive(id)) << object;
    EXPECT_EQ(Var(player, "keys"), std::string(object) == "obj_key" ? 1 : 0) << object;
    game.Call("instance_destroy", {double(player), GameValue::Bool(false)});
  }
}

TEST_F(FreeRoamWorldTest, ABulletOpensALockOnlyWithAKeyOfTheNearestPlayer) {
  const int32_t lock = game.Create("obj_lock", 500, 300);
  auto shoot = [&] {
    const int32_t bullet = game.Create("obj_bullet", 500, 300);
    game.SetInstanceVar(bullet, "speed", 0.0);
    Step();
    game.Call("instance_destroy", {double(bullet), GameValue::Bool(false)});
  };
  shoot();  // no player at all: nothing happens
  ASSERT_TRUE(Alive(lock));
  ASSERT_TRUE(game.Running()) << game.Error();
  const int32_t near = game.Create("obj_player", 560, 300), far = game.Create("obj_player", 700, 300);
  game.SetInstanceVar(near, "keys", 0.0);
  game.SetInstanceVar(far, "keys", 3.0);
  shoot();
  EXPECT_TRUE(Alive(lock));  // the nearest has none; the other's keys do not count
  EXPECT_EQ(Var(near, "keys"), 0);
  EXPECT_EQ(Var(far, "keys"), 3);
  game.SetInstanceVar(near, "keys", 2.0);
  shoot();
  EXPECT_FALSE(Alive(lock));
  EXPECT_EQ(Var(near, "keys"), 1);
  EXPECT_EQ(Var(far, "keys"), 3);
}

// ---- the characters -----------------------------------------------------------------------------

TEST_F(FreeRoamWorldTest, TheFollowerStandsUntilAnEnemyComesWithinFiftyAndThenKeepsFleeing) {
  const int32_t follower = game.Create("obj_follower", 400, 300);
  Step(30);
  EXPECT_EQ(Var(follower, "x"), 400);
  EXPECT_EQ(Var(follower, "y"), 300);
  // An enemy to the upper right, its box 51 from the follower's: nothing yet.
  const int32_t enemy = game.Create("obj_enemy", 600, 290);
  game.SetInstanceVar(enemy, "spd", 0.0);
  PlaceLeftOf(follower, enemy, 51);
  const double x0 = Var(follower, "x");
  Step(5);
  EXPECT_EQ(Var(follower, "x"), x0);
  // At 50 the flags are set in that step and the move starts with the next: left and down.
  PlaceLeftOf(follower, enemy, 50);
  const double x1 = Var(follower, "x");
  Step();
  EXPECT_EQ(Var(follower, "x"), x1);
  EXPECT_TRUE(game.InstanceVar(follower, "ls").AsReal() > 0.5);
  EXPECT_TRUE(game.InstanceVar(follower, "ds").AsReal() > 0.5);
  Step();
  EXPECT_EQ(Var(follower, "x"), x1 - 1.5);
  EXPECT_EQ(Var(follower, "y"), 301.5);
  EXPECT_EQ(Var(follower, "direction"), 180);
  // Gone, the enemy leaves it fleeing; a wall to its left stops only that axis.
  game.Call("instance_destroy", {double(enemy), GameValue::Bool(false)});
  game.Create("obj_solid", Var(follower, "x") - 40, Var(follower, "y"));
  Step(8);
  const double held = Var(follower, "x");
  Step(2);
  EXPECT_EQ(Var(follower, "x"), held);  // held at the wall
  EXPECT_LT(held, x1 - 1.5);
  EXPECT_EQ(Var(follower, "y"), 301.5 + 1.5 * 10);
  EXPECT_EQ(Var(follower, "hp"), 30);
}

TEST_F(FreeRoamWorldTest, EnemiesLevelWithACharacterSendItRightAndDownAndTheShopKeeperStands) {
  struct Case {
    double ex, ey;
    bool left, up;
  } const kCases[] = {
      {420, 300, true, false}, {400, 320, false, true}, {400, 300, false, false}, {380, 280, false, false}};
  for (const Case& k : kCases) {
    Remove("obj_enemy");
    Remove("obj_follower");
    const int32_t follower = game.Create("obj_follower", 400, 300);
    game.SetInstanceVar(game.Create("obj_enemy", k.ex, k.ey), "spd", 0.0);
    Step();
    const std::string at = std::to_string(k.ex) + "," + std::to_string(k.ey);
    EXPECT_EQ(game.InstanceVar(follower, "ls").AsReal() > 0.5, k.left) << at;
    EXPECT_EQ(game.InstanceVar(follower, "rs").AsReal() > 0.5, !k.left) << at;
    EXPECT_EQ(game.InstanceVar(follower, "us").AsReal() > 0.5, k.up) << at;
    EXPECT_EQ(game.InstanceVar(follower, "ds").AsReal() > 0.5, !k.up) << at;
  }
  Remove("obj_follower");
  const int32_t keeper = game.Create("obj_shop_keeper", 400, 300);
  Step(5);
  EXPECT_EQ(Var(keeper, "x"), 400);
  EXPECT_EQ(Var(keeper, "ai_state"), 4);
  game.SetInstanceVar(keeper, "ai_state", 1.0);
  Step(3);
  EXPECT_EQ(Var(keeper, "x"), 403);  // the enemy stands on its left: it flees right
}

TEST_F(FreeRoamWorldTest, RunningCharactersSpendStaminaAndGetItBackOnlyAfterAPause) {
  const int32_t follower = game.Create("obj_follower", 400, 300);
  game.SetInstanceVar(follower, "runs", GameValue::Bool(true));
  game.SetInstanceVar(follower, "rs", GameValue::Bool(true));
  game.SetInstanceVar(follower, "stam", 2.0);
  Step(3);
  EXPECT_EQ(Var(follower, "x"), 400 + 3 + 3 + 1.5);  // two running steps, then out of stamina
  EXPECT_EQ(Var(follower, "stam"), -1);
  EXPECT_EQ(Var(follower, "cd"), 60);
  game.SetInstanceVar(follower, "runs", GameValue::Bool(false));
  Step(59);
  EXPECT_EQ(Var(follower, "stam"), -1);
  Step();
  EXPECT_EQ(Var(follower, "stam"), 0);  // maxstam / 100 a step from the 60th
}

TEST_F(FreeRoamWorldTest, ACharacterShowsItsRoundedHealthBesideItsBarAndLeavesAtThePlayAreasEdge) {
  Destroy(inventory);  // its hotbar draws bars too
  for (const char* object : {"obj_follower", "obj_shop_keeper"}) {
    const int32_t id = game.Create(object, 300, 200);
    struct Case {
      double hp;
      const char* text;
      double fill;
    } const kCases[] = {{30, "30", 100}, {15.6, "16", 52}};
    for (const Case& k : kCases) {
      game.SetInstanceVar(id, "hp", k.hp);
      BuiltinSpy texts("draw_text"), bars("draw_healthbar"), self("draw_self");
      game.DrawEvents();
      ASSERT_EQ(bars.calls.size(), 1u) << object;
      EXPECT_EQ(bars.calls[0].args, (std::vector<double>{280, 180, 320, 170, k.fill, 0, 32768, 255, 0, 1, 1}));
      ASSERT_EQ(texts.calls.size(), 9u) << object;
      EXPECT_EQ(texts.Lines()[8], std::string("255:170:") + k.text) << object;
      ASSERT_EQ(self.calls.size(), 1u);
      EXPECT_GT(self.calls[0].order, texts.calls[8].order);  // the sprite goes over both
    }
    const int32_t edge = game.Create("obj_player_bounds", 300, 200);
    game.SetInstanceVar(edge, "sprite_index", 62.0);
    Step();
    EXPECT_FALSE(Alive(id)) << object;
    Destroy(edge);
  }
}

// ---- cars and the plane seat ----------------------------------------------------------------------

TEST_F(FreeRoamWorldTest, LeftAltTakesAParkedCarWithinTenAndThePlayerIsHeldForGood) {
  const int32_t car = game.Create("obj_car", 600, 300);
  EXPECT_EQ(Var(car, "image_speed"), 0);
  EXPECT_GE(Var(car, "image_index"), 0);
  EXPECT_LT(Var(car, "image_index"), 8);
  EXPECT_FALSE(game.InstanceVar(car, "driving").AsReal() > 0.5);
  EXPECT_EQ(Var(car, "maxspd"), 12);
  const int32_t player = game.Create("obj_customplayer", 500, 300);
  FrameInput alt;
  alt.keysDown = {164};
  game.SetInput(alt);
  Step();
  struct Case {
    double gap;
    bool takes;
  } const kCases[] = {{11, false}, {10, true}};
  for (const Case& k : kCases) {
    PlaceLeftOf(player, car, k.gap);
    game.SetInstanceVar(player, "delay", 0.0);
    game.CallScript("scr_car_check", {}, player);
    EXPECT_EQ(game.InstanceVar(car, "driving").AsReal() > 0.5, k.takes) << k.gap;
    EXPECT_EQ(game.InstanceVar(player, "delay").AsReal(), k.takes ? 11111111111.0 : 0.0) << k.gap;
  }
  EXPECT_EQ(game.InstanceVar(player, "delay").Kind(), VALUE_INT64);
  // Without the key the taken car still holds the player, wherever it stands.
  game.SetInput(FrameInput{});
  Step();
  game.SetInstanceVar(player, "x", 100.0);
  game.SetInstanceVar(player, "delay", 0.0);
  game.CallScript("scr_car_check", {}, player);
  EXPECT_EQ(game.InstanceVar(player, "delay").AsReal(), 11111111111.0);
  // With no car in the room nothing happens.
  game.Call("instance_destroy", {double(car), GameValue::Bool(false)});
  game.SetInstanceVar(player, "delay", 0.0);
  game.CallScript("scr_car_check", {}, player);
  EXPECT_EQ(Var(player, "delay"), 0);
  ASSERT_TRUE(game.Running()) << game.Error();
}

TEST_F(FreeRoamWorldTest, APlaneSeatsTwoStartsItsEngineAndLetsThePlayerOffAgain) {
  const int32_t plane = game.Create("obj_plane", 300, 300);
  std::vector<int32_t> players;
  for (int n = 0; n < 3; ++n) players.push_back(game.Create("obj_customplayer", 200 + n * 10, 300));
  auto seat = [&](int32_t id) {
    CInstance* inst = CInstance_FindById(id);
    game::freeroam::TakeOrLeavePlaneSeat(inst, inst);
    return game.InstanceVar(id, "invehicle").AsReal() > 0.5;
  };
  EXPECT_TRUE(seat(players[0]));
  EXPECT_TRUE(game.InstanceVar(plane, "enginerunning").AsReal() > 0.5);
  EXPECT_TRUE(seat(players[1]));
  EXPECT_FALSE(seat(players[2]));  // full
  EXPECT_EQ(Var(plane, "occu"), 2);
  // Seated, the player rides with the plane.
  game.SetInstanceVar(plane, "x", 340.0);
  Step();
  EXPECT_EQ(Var(players[0], "x"), 340);
  EXPECT_FALSE(seat(players[0]));  // off again
  EXPECT_EQ(Var(plane, "occu"), 1);
  EXPECT_FALSE(game.InstanceVar(plane, "enginerunning").AsReal() > 0.5);
  // With no plane, leaving only sets the player on foot, and nothing takes a seat.
  game.Call("instance_destroy", {double(plane), GameValue::Bool(false)});
  EXPECT_FALSE(seat(players[1]));
  EXPECT_FALSE(seat(players[1]));
  ASSERT_TRUE(game.Running()) << game.Error();
}

}  // namespace
