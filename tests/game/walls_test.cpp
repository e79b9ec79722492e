// The walls through the driver: the base wall's hit points by level, the damage it takes from
// what touches it, its damage frame and material drawing, the modes without walls and with wall
// fire, the shadows and the depth companion, the debris, the wall fire's shots, burning floors
// and the wall pieces.
#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "tests/game/game_fixture.h"

namespace {

constexpr double kBox = 62;  // a 32 x 32 sprite, origin at its centre
constexpr double kBodyWood = 802, kFrontWood = 811, kShadow1 = 821;

class WallsTest : public RoundLoopTest {
 protected:
  // An empty room with wooden walls bought, no wall fire, difficulty 3, enemies that hold still.
  void SetUp() override {
    RoundLoopTest::SetUp();
    EnterBlankRoom();
    game.SetGlobal("walls", GameValue::Bool(true));
    game.SetGlobal("wallfire", GameValue::Bool(false));
    game.SetGlobal("wallfirelvl", 0.0);
    game.SetGlobal("wall_level", 1.0);
    game.SetGlobal("wall_hp", 20.0);
    game.SetGlobal("edit", GameValue::Bool(false));
    game.SetGlobal("difficulty", 3.0);
    game.SetGlobal("debug", GameValue::Bool(true));  // enemies skip their Step: they stand still
  }
  void Step(int frames = 1) { ASSERT_TRUE(game.Step(frames)) << game.Error() << game.Console(); }
  bool Alive(int32_t id) { return game.Call("instance_exists", {double(id)}).AsReal() != 0; }
  bool Flag(int32_t id, const char* name) { return game.InstanceVar(id, name).AsReal() > 0.5; }
  size_t Number(const char* object) { return game.Instances(object).size(); }
  // An instance given a 32 x 32 box when its object has no sprite of its own.
  int32_t Boxed(const char* object, double x, double y) {
    const int32_t id = game.Create(object, x, y);
    if (Var(id, "sprite_index") < 0) game.SetInstanceVar(id, "sprite_index", kBox);
    return id;
  }
  int32_t Enemy(double x, double y) {
    const int32_t id = game.Create("obj_enemy", x, y);
    game.SetInstanceVar(id, "hp", 1e9);
    game.SetInstanceVar(id, "maxhp", 1e9);
    return id;
  }
  void Remove(const char* object) {
    for (int32_t id : game.Instances(object)) game.Call("instance_destroy", {double(id), GameValue::Bool(false)});
  }
};

// ---- the base wall ------------------------------------------------------------------------------

TEST_F(WallsTest, AWallTakesItsHealthFromTheLevelAndLeavesRubbleOfItsMaterial) {
  struct Case {
    double level, hp;
    const char* debris;  // nullptr: none
    double debrisDepth;  // the brick piece keeps its object's depth
  } const kCases[] = {
      {1, 45, "obj_wallwoodpart", 100},   {2, 140, "obj_wallwoodpart", 100}, {3, 200, "obj_wallstonepart", 100},
      {4, 500, "obj_wallstonepart", 100}, {5, 750, "obj_wallbrickpart", 0},  {6, 1300, "obj_wallironpart", 100},
      {7, 3000, "obj_wallironpart", 100}, {8, 9000, "obj_wallobipart", 100}, {9, 50000, "obj_walldiamondpart", 100},
      {0, 20, nullptr, 0},
  };
  const char* kDebris[] = {"obj_wallwoodpart",  "obj_wallstonepart", "obj_wallbrickpart",
                           "obj_wallironpart",  "obj_wallobipart",   "obj_walldiamondpart"};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.level);
    game.SetGlobal("wall_hp", 20.0);
    game.SetGlobal("wall_level", c.level);
    const int32_t w = game.Create("obj_wallwood", 400, 300);
    EXPECT_EQ(Var(w, "hp"), c.hp);
    EXPECT_EQ(Var(w, "maxhp"), c.hp);
    EXPECT_EQ(Global("wall_hp"), c.hp);
    Step();
    ASSERT_TRUE(Alive(w));
    game.SetInstanceVar(w, "hp", 0.0);
    Step();
    EXPECT_FALSE(Alive(w));
    size_t pieces = 0;
    for (const char* debris : kDebris) pieces += Number(debris);
    if (!c.debris) {
      EXPECT_EQ(pieces, 0u);
      continue;
    }
    ASSERT_EQ(pieces, 1u);
    ASSERT_EQ(Number(c.debris), 1u);
    const int32_t piece = game.Instances(c.debris)[0];
    EXPECT_EQ(Var(piece, "x"), 400);
    EXPECT_EQ(Var(piece, "depth"), c.debrisDepth);
    EXPECT_FALSE(Flag(piece, "dies"));
    EXPECT_EQ(Var(piece, "speed"), 0);
    for (const char* debris : kDebris) Remove(debris);
    Remove("obj_wallshadow");
  }
  // Rubble stays.
  game.SetGlobal("wall_level", 1.0);
  const int32_t w = game.Create("obj_wallwood", 400, 300);
  game.SetInstanceVar(w, "hp", -1.0);
  Step(30);
  EXPECT_EQ(Number("obj_wallwoodpart"), 1u);
}

TEST_F(WallsTest, WhatTouchesAWallWearsItDown) {
  struct Case {
    const char* object;
    double damage;  // set on the toucher; 0 leaves it
    double loss;    // per step, at difficulty 3
  } const kCases[] = {
      {"obj_plasmaring", 0, 12},     {"obj_enemy_bullet", 0, 10}, {"obj_cannonball", 4, 40},
      {"obj_arrow", 0, 30},          {"obj_train1", 0, 6000},     {"obj_bosstank", 0, 2},
      {"obj_omegadrill", 0, 25},     {"obj_tank", 0, 1},          {"obj_spawned_car", 0, 60},
      {"obj_rainbowcar", 0, 600},    {"obj_drill", 0, 5},         {"obj_enemyhurtbox", 7, 7},
      {"obj_explosion", 9, 9},       {"obj_molitov_fire", 0, 0},
  };
  game.SetGlobal("wall_level", 9.0);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.object);
    const int32_t w = game.Create("obj_wallwood", 400, 300);
    const int32_t t = Boxed(c.object, 400, 300);
    if (c.damage) game.SetInstanceVar(t, "damage", c.damage);
    game.SetInstanceVar(t, "life", 100.0);  // the bite box outlives the step
    // Freeze the toucher where it is for the one step.
    game.SetInstanceVar(t, "speed", 0.0);
    Step();
    EXPECT_DOUBLE_EQ(50000 - Var(w, "hp"), c.loss);
    EXPECT_EQ(Var(w, "burnHp"), 180);  // the base wall never burns
    Remove("obj_wallwood");
    Remove(c.object);
    Remove("obj_wallshadow");
    Remove("obj_explosion");  // an enemy bullet bursts on the wall
  }
}

TEST_F(WallsTest, OneTrainStepBreaksALevelSevenWallInTheNextStep) {
  game.SetGlobal("wall_level", 7.0);
  const int32_t w = game.Create("obj_wallwood", 400, 300);
  const int32_t train = Boxed("obj_train1", 400, 300);
  Step();
  EXPECT_EQ(Var(w, "hp"), 3000 - 6000);
  game.Call("instance_destroy", {double(train), GameValue::Bool(false)});
  Step();
  EXPECT_FALSE(Alive(w));
  EXPECT_EQ(Number("obj_wallironpart"), 1u);
}

TEST_F(WallsTest, TwoExplosionsTakeTheNearestOnesDamageTwice) {
  game.SetGlobal("wall_level", 9.0);
  const int32_t w = game.Create("obj_wallwood", 400, 300);
  const int32_t near = Boxed("obj_explosion", 402, 300), far = Boxed("obj_explosion", 412, 300);
  game.SetInstanceVar(near, "damage", 7.0);
  game.SetInstanceVar(far, "damage", 100.0);
  Step();
  EXPECT_EQ(50000 - Var(w, "hp"), 14);
  EXPECT_EQ(Var(w, "target"), near);
}

TEST_F(WallsTest, TheDamageFrameFollowsTheHealthRatio) {
  game.SetGlobal("wall_level", 1.0);
  Enemy(1000, 600);  // something to draw for
  const int32_t w = game.Create("obj_wallwood", 400, 300);
  struct Case {
    double ratio, frame;
  } const kCases[] = {{1.0, 0}, {0.95, 0}, {0.5, 5}, {0.35, 6}, {0.25, 6}, {0.15, 7}, {-0.2, 7}, {0.85, 1}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.ratio);
    game.SetInstanceVar(w, "hp", 45 * c.ratio);
    game.DrawEvents();
    EXPECT_EQ(Var(w, "f"), c.frame);
    EXPECT_EQ(Var(w, "sprite_index"), kBodyWood);
  }
  // Above full health nothing matches: the frame stays.
  game.SetInstanceVar(w, "hp", 54.0);
  game.DrawEvents();
  EXPECT_EQ(Var(w, "f"), 1);
  // A later wall of a higher level leaves the older one measured against the larger full health.
  game.SetGlobal("wall_level", 2.0);
  game.Create("obj_wallwood", 600, 300);
  game.SetInstanceVar(w, "hp", 45.0);
  game.DrawEvents();
  EXPECT_EQ(Var(w, "f"), 6);  // 45 / 140
}

TEST_F(WallsTest, TheMaterialScriptsSetTheFrameOnlyOnExactTenths) {
  const int32_t w = game.Create("obj_mwall", 400, 300);
  struct Case {
    double hp, frame;  // frame -1: unchanged
  } const kCases[] = {{20, 0}, {18, 1}, {10, 5}, {2, 9}, {17, -1}, {1, -1}, {0, -1}, {25, -1}, {10.00008, 5}, {10.0004, -1}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.hp);
    game.SetInstanceVar(w, "f", 42.0);
    game.SetInstanceVar(w, "hp", c.hp);
    game.CallScript("scr_stone_walls", {}, w);
    EXPECT_EQ(Var(w, "f"), c.frame < 0 ? 42 : c.frame);
    EXPECT_EQ(Var(w, "sprite_index"), kBodyWood + 2);
  }
}

TEST_F(WallsTest, AWallDrawsItsFrontOnlyWithNoWallBelowAndSortsAroundTheNearestPlayer) {
  game.SetGlobal("wall_level", 3.0);
  const int32_t upper = game.Create("obj_wallwood", 400, 300), lower = game.Create("obj_wallwood", 400, 332);
  const double depthBefore = Var(upper, "depth");
  {
    // Neither a player nor an enemy: nothing is drawn and the depth stays.
    BuiltinSpy draw("draw_sprite");
    game.DrawEvents();
    EXPECT_TRUE(draw.calls.empty());
    EXPECT_EQ(Var(upper, "depth"), depthBefore);
  }
  Enemy(1000, 600);
  BuiltinSpy draw("draw_sprite");
  game.DrawEvents();
  std::vector<std::string> fronts, bodies;
  for (const BuiltinSpy::Call& c : draw.calls) {
    const std::string at = std::to_string(int(c.args[2])) + "," + std::to_string(int(c.args[3]));
    if (c.args[0] == kFrontWood + 2) fronts.push_back(at);
    if (c.args[0] == kBodyWood + 2) bodies.push_back(at);
  }
  EXPECT_EQ(fronts, std::vector<std::string>{"384,338"});  // the lower wall's front
  EXPECT_EQ(bodies.size(), 2u);
  EXPECT_EQ(Var(lower, "sprite_index"), kBodyWood + 2);
  // A player whose y + 12 equals the wall's y: the wall goes just in front of it.
  const int32_t p = game.Create("obj_player_forall", 600, 288);
  game.SetInstanceVar(p, "depth", -5.0);
  game.DrawEvents();
  EXPECT_EQ(Var(upper, "depth"), -6);
  game.SetInstanceVar(p, "y", 289.0);
  game.DrawEvents();
  EXPECT_EQ(Var(upper, "depth"), -4);
}

// ---- modes --------------------------------------------------------------------------------------

TEST_F(WallsTest, WithoutWallsAWallGoesAtOnceButItsShadowAndFireStillCome) {
  game.SetGlobal("walls", GameValue::Bool(false));
  game.SetGlobal("wallfire", GameValue::Bool(true));
  game.SetGlobal("wallfirelvl", 1.0);
  const int32_t w = game.Create("obj_wallwood", 400, 300);
  EXPECT_FALSE(Alive(w));
  EXPECT_EQ(Number("obj_wallwoodpart"), 0u);
  EXPECT_EQ(Number("obj_wallshadow"), 1u);
  EXPECT_EQ(Number("obj_fire"), 1u);
  Step();
  // No base wall: the shadow and the fire end in their first Step.
  EXPECT_EQ(Number("obj_wallshadow"), 0u);
  EXPECT_EQ(Number("obj_fire"), 0u);
}

TEST_F(WallsTest, BoughtWallFireSitsOnEveryWall) {
  game.SetGlobal("wallfire", GameValue::Bool(true));
  game.SetGlobal("wallfirelvl", 3.0);
  for (double x : {300.0, 332.0, 364.0}) game.Create("obj_wallwood", x, 300);
  const std::vector<int32_t> fires = game.Instances("obj_fire");
  ASSERT_EQ(fires.size(), 3u);
  for (size_t n = 0; n < fires.size(); ++n) {
    EXPECT_EQ(Var(fires[n], "x"), 300 + 32.0 * n);
    EXPECT_EQ(Var(fires[n], "damage"), 7);
    EXPECT_EQ(Var(fires[n], "image_angle"), 15);
  }
  // Long past its life it stays while it sits on its wall.
  Step(120);
  EXPECT_EQ(Number("obj_fire"), 3u);
}

// ---- shadows and companions ---------------------------------------------------------------------

TEST_F(WallsTest, ShadowsJoinWithTheirNeighboursAndGoWithTheirWall) {
  // A 3 x 3 block and a lone wall far away.
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) game.Create("obj_wallwood", 300 + 32 * col, 200 + 32 * row);
  const int32_t lone = game.Create("obj_wallwood", 800, 500);
  Step();
  auto shadowAt = [&](double x, double y) {
    for (int32_t s : game.Instances("obj_wallshadow"))
      if (Var(s, "x") == x - 16 && Var(s, "y") == y - 26) return s;
    ADD_FAILURE() << "no shadow for " << x << "," << y;
    return -1;
  };
  struct Case {
    double x, y, shadow;
  } const kCases[] = {
      {800, 500, 4},  // lone
      {332, 232, 9},  // all four sides
      {364, 264, 1},  // above and to the left only
      {300, 200, 9},  // below and to the right
      {364, 200, 8},  // below, left
      {332, 264, 5},  // above, left and right
      {300, 232, 9},  // up, down, right
      {300, 264, 6},  // up and right
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    EXPECT_EQ(Var(shadowAt(c.x, c.y), "sprite_index"), kShadow1 + c.shadow - 1);
  }
  const int32_t shadow = shadowAt(800, 500);
  game.SetInstanceVar(lone, "hp", 0.0);
  Step();
  EXPECT_FALSE(Alive(lone));
  Step();
  EXPECT_FALSE(Alive(shadow));
  EXPECT_EQ(Number("obj_wallshadow"), 9u);
}

TEST_F(WallsTest, TheDepthCompanionMirrorsItsTargetAndDrawsItsOwnMaterial) {
  game.SetGlobal("wall_level", 5.0);
  Enemy(1000, 600);
  const int32_t w = game.Create("obj_wallwood", 400, 300);
  const int32_t self = game.Create("obj_wallwood_depth", 200, 200);
  const int32_t mirror = game.Create("obj_wallwood_depth", 400, 300);
  game.SetInstanceVar(mirror, "target", double(w));
  EXPECT_EQ(Var(self, "depth"), -200);
  game.SetInstanceVar(w, "hp", 375.0);
  Step();
  EXPECT_EQ(Var(mirror, "hp"), 375);
  EXPECT_EQ(Var(mirror, "maxhp"), 750);
  EXPECT_EQ(Var(self, "hp"), 1);  // following itself
  game.DrawEvents();
  EXPECT_EQ(Var(w, "sprite_index"), kBodyWood + 4);       // brick
  EXPECT_EQ(Var(mirror, "sprite_index"), kBodyWood + 5);  // iron
  EXPECT_EQ(Var(mirror, "f"), 5);
  game.SetInstanceVar(w, "hp", 0.0);
  Step(2);
  EXPECT_FALSE(Alive(mirror));
  EXPECT_TRUE(Alive(self));
}

TEST_F(WallsTest, APlacementPreviewLivesTwoSteps) {
  const int32_t p = game.Create("obj_placepreview", 300, 300);
  Step();
  EXPECT_TRUE(Alive(p));
  Step();
  EXPECT_FALSE(Alive(p));
  EXPECT_EQ(Var(game.Create("obj_mwall", 10, 10), "depth"), 1);
}

// ---- debris -------------------------------------------------------------------------------------

TEST_F(WallsTest, ThrownDebrisIsOfTheLevelsMaterialAndGoneInItsFifthStep) {
  const int32_t caller = game.Create("obj_mwall", 300, 300);
  struct Case {
    double level;
    const char* piece;  // nullptr: nothing thrown
  } const kCases[] = {{1, "obj_wallwoodpart"}, {2, "obj_wallwoodpart"}, {5, "obj_wallbrickpart"},
                      {9, "obj_walldiamondpart"}, {0, nullptr}, {10, nullptr}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.level);
    game.SetGlobal("wall_level", c.level);
    game.SetInstanceVar(caller, "i", 0.0);
    const size_t before = Number("obj_wallwoodpart") + Number("obj_wallbrickpart") + Number("obj_walldiamondpart");
    game.CallScript("scr_wallparticles", {}, caller);
    EXPECT_TRUE(Flag(caller, "i"));
    const size_t after = Number("obj_wallwoodpart") + Number("obj_wallbrickpart") + Number("obj_walldiamondpart");
    if (!c.piece) {
      EXPECT_EQ(after, before);
      continue;
    }
    ASSERT_EQ(Number(c.piece), 1u);
    const int32_t piece = game.Instances(c.piece)[0];
    EXPECT_TRUE(Flag(piece, "dies"));
    EXPECT_TRUE(Flag(piece, "flying"));
    EXPECT_EQ(Var(piece, "speed"), 5);
    const double frame = Var(piece, "image_index");
    EXPECT_TRUE(frame >= 0 && frame < 4);
    Step();
    EXPECT_NEAR(std::hypot(Var(piece, "x") - 300, Var(piece, "y") - 300), 5, 1e-4);
    Step(3);
    EXPECT_TRUE(Alive(piece));
    Step();
    EXPECT_FALSE(Alive(piece));
  }
}

TEST_F(WallsTest, WithoutWallsNoDebrisSurvivesItsMaking) {
  game.SetGlobal("walls", GameValue::Bool(false));
  const int32_t caller = game.Create("obj_mwall", 300, 300);
  game.CallScript("scr_wallparticles", {}, caller);
  EXPECT_EQ(Number("obj_wallwoodpart"), 0u);
  const int32_t wood = game.Create("obj_woodenwall", 400, 300);
  EXPECT_FALSE(Alive(wood));
  EXPECT_EQ(Number("obj_wallwoodpart"), 0u);
  game.Create("obj_stonewall", 500, 300);
  EXPECT_EQ(Number("obj_wallstonepart"), 0u);
  EXPECT_EQ(Number("obj_wallshadow"), 1u);  // the stone piece still makes its shadow
}

// ---- wall fire ----------------------------------------------------------------------------------

TEST_F(WallsTest, AWallFireShootsTheFirstEnemyInRangeAtItsLevelsRate) {
  game.SetGlobal("wallfire", GameValue::Bool(true));
  game.SetGlobal("wallfirelvl", 2.0);
  game.Create("obj_wallwood", 400, 300);
  const int32_t fire = game.Instances("obj_fire")[0];
  Step(100);
  EXPECT_EQ(Var(fire, "cooldown"), 60 - 100);  // no enemy: it keeps falling
  EXPECT_EQ(Number("obj_fire"), 1u);
  Enemy(400, 400);
  Step();
  ASSERT_EQ(Number("obj_fire"), 2u);
  EXPECT_EQ(Var(fire, "cooldown"), 180);
  const int32_t shot = game.InstanceVar(fire, "bullet").v.AsInt32();
  EXPECT_NEAR(Var(shot, "direction"), 270, 1e-9);
  EXPECT_TRUE(Var(shot, "speed") > 6 && Var(shot, "speed") < 10);
  EXPECT_EQ(Var(shot, "damage"), 1);
  // It flies into the enemy and ends there; the next shot waits out the cooldown.
  Step(40);
  EXPECT_EQ(Number("obj_fire"), 1u);
  Step(139);
  EXPECT_EQ(Number("obj_fire"), 1u);
  Step();
  EXPECT_EQ(Number("obj_fire"), 2u);
}

TEST_F(WallsTest, AWallFireOfNoLevelNeverShoots) {
  game.SetGlobal("wallfire", GameValue::Bool(true));
  game.Create("obj_wallwood", 400, 300);
  Enemy(400, 380);
  Step(200);
  EXPECT_EQ(Number("obj_fire"), 1u);
  // A change of level reaches the fires already standing.
  game.SetGlobal("wallfirelvl", 6.0);
  Step();
  EXPECT_EQ(Number("obj_fire"), 2u);
  EXPECT_EQ(Var(game.Instances("obj_fire")[0], "cooldown"), 25);
}

// ---- burning floors -----------------------------------------------------------------------------

TEST_F(WallsTest, AWoodenFloorCatchesFireAfter180StepsAndSpreadsIt) {
  const int32_t floor = game.Create("obj_floor", 400, 300);
  const int32_t stone = game.Create("obj_floorstone", 600, 300);
  EXPECT_EQ(Var(floor, "depth"), 100);
  game.Create("obj_molitov_fire", 400, 300);
  game.Create("obj_molitov_fire", 600, 300);
  Step(179);
  EXPECT_EQ(Var(floor, "burnHp"), 1);
  EXPECT_EQ(Number("obj_molitov_fire"), 2u);
  Step();
  EXPECT_EQ(Var(floor, "burnHp"), 0);
  BuiltinSpy create("instance_create_depth");
  BuiltinSpy draws("irandom_range");
  Step();
  std::vector<std::vector<double>> patches;
  for (const BuiltinSpy::Call& c : create.calls)
    if (c.args[3] == 46) patches.push_back(c.args);
  ASSERT_EQ(patches.size(), 4u);
  ASSERT_EQ(draws.calls.size(), 5u);  // four offsets and the loss
  for (size_t n = 0; n < 4; ++n) {
    const double o = draws.calls[n].result;
    EXPECT_TRUE(o >= -18 && o <= 12 && o == std::floor(o)) << o;
    EXPECT_EQ(patches[n][0], 400 + o);
    EXPECT_EQ(patches[n][1], 306 + o);
  }
  EXPECT_EQ(Var(floor, "hp"), 60 - draws.calls[4].result);
  EXPECT_EQ(Var(floor, "burnTimer"), 60);
  const int32_t last = game.InstanceVar(floor, "s").v.AsInt32();
  EXPECT_EQ(Var(last, "life"), 180);
  EXPECT_TRUE(Flag(last, "hurtsPlayers"));
  // The stone floor never burns.
  EXPECT_EQ(Var(stone, "burnHp"), 180);
  // It goes on spreading every 60 Steps until it breaks into wood rubble.
  Step(60 * 12);
  EXPECT_FALSE(Alive(floor));
  ASSERT_EQ(Number("obj_wallwoodpart"), 1u);
  EXPECT_EQ(Var(game.Instances("obj_wallwoodpart")[0], "depth"), 100);
  EXPECT_TRUE(Alive(stone));
}

TEST_F(WallsTest, AWoodenFloorTakesTheNearestPlayerExplosionsDamage) {
  const int32_t floor = game.Create("obj_floor", 400, 300);
  const int32_t near = game.Create("obj_player_explosion", 401, 300), far = game.Create("obj_player_explosion", 420, 300);
  game.SetInstanceVar(near, "damage", 3.0);
  game.SetInstanceVar(far, "damage", 50.0);
  Step();
  EXPECT_EQ(Var(floor, "hp"), 54);
}

// ---- wall pieces --------------------------------------------------------------------------------

TEST_F(WallsTest, WallPiecesBreakIntoTheirRubbleAndOnlyTheWoodenOneBurns) {
  const int32_t wood = game.Create("obj_woodenwall", 300, 300), stone = game.Create("obj_stonewall", 500, 300);
  EXPECT_EQ(Var(wood, "hp"), 45);
  EXPECT_EQ(Var(stone, "hp"), 120);
  EXPECT_EQ(Number("obj_wallshadow"), 1u);  // the stone piece's, made at once
  // Each makes one more in its first Step (the stone piece by its parent's Step); with no base
  // wall under them they go in their first Steps.
  Step();
  EXPECT_EQ(Number("obj_wallshadow"), 2u);
  Step();
  EXPECT_EQ(Number("obj_wallshadow"), 0u);
  EXPECT_TRUE(Flag(wood, "shadowexists"));
  // Molotov fire: only the wooden piece burns, and spreads in the Step after.
  for (int32_t piece : {wood, stone}) {
    game.SetInstanceVar(piece, "burnHp", 1.0);
    game.SetInstanceVar(piece, "burnTimer", 0.0);
  }
  game.Create("obj_molitov_fire", 300, 300);
  game.Create("obj_molitov_fire", 500, 300);
  Step();
  EXPECT_EQ(Var(wood, "burnHp"), 0);
  EXPECT_EQ(Var(stone, "burnHp"), 1);
  const double hp = Var(wood, "hp");
  Step();
  EXPECT_LT(Var(wood, "hp"), hp);
  EXPECT_EQ(Var(wood, "burnTimer"), 60);
  EXPECT_EQ(Var(stone, "hp"), 120);
  // A player's explosion: the stone piece takes it doubled.
  const int32_t blast = game.Create("obj_player_explosion", 500, 300);
  game.SetInstanceVar(blast, "damage", 5.0);
  Step();
  EXPECT_EQ(Var(stone, "hp"), 110);
  game.Call("instance_destroy", {double(blast), GameValue::Bool(false)});
  // Spent pieces go in the next Step and leave rubble of their material.
  game.SetInstanceVar(wood, "hp", 0.0);
  game.SetInstanceVar(stone, "hp", 0.0);
  Step();
  EXPECT_FALSE(Alive(wood));
  EXPECT_FALSE(Alive(stone));
  EXPECT_EQ(Number("obj_wallwoodpart"), 1u);
  ASSERT_EQ(Number("obj_wallstonepart"), 1u);
  EXPECT_EQ(Var(game.Instances("obj_wallstonepart")[0], "depth"), 100);
}

TEST_F(WallsTest, ATrainStepBreaksEitherPieceInTheNextStep) {
  for (const char* piece : {"obj_woodenwall", "obj_stonewall"}) {
    SCOPED_TRACE(piece);
    const int32_t p = game.Create(piece, 400, 300);
    const int32_t train = Boxed("obj_train1", 400, 300);
    Step();
    game.Call("instance_destroy", {double(train), GameValue::Bool(false)});
    ASSERT_TRUE(Alive(p));
    Step();
    EXPECT_FALSE(Alive(p));
  }
}

// ---- dragging in edit mode ----------------------------------------------------------------------

TEST_F(WallsTest, AWallIsDraggedInEditModeAndSetDownOnlyClearOfOtherWalls) {
  game.SetGlobal("edit", GameValue::Bool(true));
  const int32_t w = game.Create("obj_wallwood", 300, 300);
  game.Create("obj_wallwood", 600, 300);
  auto input = [&](double mx, double my, bool left) {
    FrameInput in;
    in.mouseX = mx, in.mouseY = my;
    in.mouseButtons = left ? 1 : 0;
    ASSERT_TRUE(game.SetInput(in));
  };
  input(300, 300, true);
  Step();
  EXPECT_TRUE(Flag(w, "selected"));
  input(600, 300, true);
  Step();
  EXPECT_EQ(Var(w, "x"), 600);
  EXPECT_EQ(Global("canselect"), 0);
  // Released over the other wall: still held.
  input(600, 300, false);
  Step();
  EXPECT_TRUE(Flag(w, "selected"));
  input(450, 400, true);
  Step();
  EXPECT_EQ(Var(w, "x"), 450);
  input(450, 400, false);
  Step();
  EXPECT_FALSE(Flag(w, "selected"));
  EXPECT_EQ(Global("canselect"), 1);
  EXPECT_EQ(Var(w, "y"), 400);
}

}  // namespace
