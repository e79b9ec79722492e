// The enemy units through the driver: the statistics by kind, round and difficulty, the zombie's
// chase and bite cycle, the push-apart of bodies, fire, the hits of player shots, the settling of a
// step's damage, death and its remains, and the burning drawn at Draw End.
#include <bit>
#include <cmath>
#include <string>

#include "runtime/code/code_hooks.h"
#include "runtime/data/general_info.h"
#include "runtime/world/collision/collision_tree.h"
#include "runtime/world/instances/instance.h"
#include "runtime/world/instances/instance_walk.h"
#include "game/scripts/scripts.h"
#include "tests/game/game_fixture.h"

namespace {

class EnemyUnitsTest : public RoundLoopTest {
 protected:
  // An empty 1280 x 720 room at difficulty 1, round 1.
  void SetUp() override {
    RoundLoopTest::SetUp();
    EnterBlankRoom();
    for (const char* g : {"enemyHPMultiplier", "enemyDamageMultiplier", "enemySpeedMultiplier", "rnd", "gunlvl"})
      game.SetGlobal(g, 1.0);
    game.SetGlobal("Option_showdamage", GameValue::Bool(true));
  }
  void Step(int frames = 1) { ASSERT_TRUE(game.Step(frames)) << game.Error() << game.Console(); }
  // An instance with a 32 x 32 box when its object draws nothing, and the variables given.
  int32_t Make(const char* object, double x, double y, std::vector<std::pair<const char*, GameValue>> vars = {}) {
    const int32_t id = game.Create(object, x, y);
    if (game.InstanceVar(id, "sprite_index").AsReal() < 0) game.SetInstanceVar(id, "sprite_index", 62.0);
    for (auto& [name, value] : vars) game.SetInstanceVar(id, name, value);
    return id;
  }
  void Clear(std::initializer_list<const char*> objects) {
    for (const char* object : objects)
      for (int32_t id : game.Instances(object)) game.Call("instance_destroy", {double(id), GameValue::Bool(false)});
  }
  bool Alive(int32_t id) { return game.Call("instance_exists", {double(id)}).AsReal() != 0; }
  // A player arrow kept where it was made for its first step: no speed, a facing without flight
  // rules (which would tilt it or end it on its landing line), the fire roll already made, and a
  // pierce that outlasts one contact, so that the enemy's response finds it whichever side of the
  // pair the collision phase runs first.
  void HoldArrow(int32_t id) {
    game.SetInstanceVar(id, "pierce", 2.0);
    game.SetInstanceVar(id, "speed", 0.0);
    game.SetInstanceVar(id, "dfdir", 45.0);
    game.SetInstanceVar(id, "checked", GameValue::Bool(true));
  }
  double Var(int32_t id, const char* name) { return RoundLoopTest::Var(id, name); }
  bool Flag(int32_t id, const char* name) { return game.InstanceVar(id, name).AsReal() != 0; }
};

// ---- statistics -------------------------------------------------------------------------------

TEST_F(EnemyUnitsTest, StatisticsFollowTheKindTheRoundAndTheMultipliers) {
  struct Case {
    double kind, round, hpMultiplier, damageMultiplier;
    double defense, hp, maxhp, damage, fireResistance;
    bool canBurn;
    double massFrom;
  } const kCases[] = {
      {1, 1, 1, 1, 1.05, 10, 10, 1, 0, true, 1},
      {8, 20, 4, 1, 9, 1200, 1200, 1, 7, true, 7},   // the Tank
      {17, 1, 1, 2, 1.05, 100, 100, 2, 3, true, 3},  // maxhp first, then hp
      {15, 10, 1, 1, 3.5, -7, -7, 1, 0, false, 10},  // Vaz: defense only, hp as the caller left it
      {14, 1, 1, 1, 0, -7, -7, 1, 0, false, 10},     // no defense row
      {20, 1, 1, 1, 0, -7, -7, 1, 0, false, 0},
      {0, 5, 2, 1, 0, -7, -7, 1, 0, true, 1},  // the sphere boss's projectile: the defaults
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind);
    game.SetGlobal("rnd", c.round);
    game.SetGlobal("enemyHPMultiplier", c.hpMultiplier);
    game.SetGlobal("enemyDamageMultiplier", c.damageMultiplier);
    const int32_t e = Make("obj_enemy", 400, 300, {{"enemy_id", c.kind}, {"hp", -7.0}, {"maxhp", -7.0}});
    game.CallScript("scr_enemy_ini", {}, e);
    EXPECT_NEAR(Var(e, "defense"), c.defense, 1e-9);
    EXPECT_EQ(Var(e, "hp"), c.hp);
    EXPECT_EQ(Var(e, "maxhp"), c.maxhp);
    EXPECT_EQ(Var(e, "damage"), c.damage);
    EXPECT_EQ(Var(e, "fireResistance"), c.fireResistance);
    EXPECT_EQ(Flag(e, "canBurn"), c.canBurn);
    EXPECT_GE(Var(e, "mass"), c.massFrom);
    EXPECT_LT(Var(e, "mass"), c.massFrom + 1);
    EXPECT_EQ(Var(e, "invulnTimeMax"), 30);
    EXPECT_EQ(Var(e, "fireTimeMax"), 600);
    Clear({"obj_enemy"});
  }
}

TEST_F(EnemyUnitsTest, EveryEndStepResetsTheDamageAndRedrawsTheMass) {
  game.SetGlobal("enemyDamageMultiplier", 3.0);
  const int32_t e = game.Create("obj_enemy", 400, 300);
  EXPECT_EQ(Var(e, "damage"), 1);  // the Create's own value after the statistics' 3
  for (int step = 0; step < 3; ++step) {
    game.SetInstanceVar(e, "damage", 9.0);
    game.SetInstanceVar(e, "mass", 0.0);
    Step();
    EXPECT_EQ(Var(e, "damage"), 1);
    EXPECT_GE(Var(e, "mass"), 5);
    EXPECT_LT(Var(e, "mass"), 6);
    EXPECT_EQ(Var(e, "prevhp"), 0);
  }
}

// ---- the zombie ---------------------------------------------------------------------------------

TEST_F(EnemyUnitsTest, TheChaseCapsTheSpeedAndWalksBothAxesTowardThePlayer) {
  struct Case {
    double speedMultiplier, spd;
    double dx, dy;  // the player's offset from the zombie
    double spdAfter, moveX, moveY, xscale;
  } const kCases[] = {
      {1, 1, 100, -100, 0.75, 0.75, -0.75, -1},  // up and to the right: faces right
      {1.5, 1, 100, -100, 1, 1, -1, -1},         // the cap 1.125 never raises spd
      {1, 1, -100, 100, 0.75, 0, 0.75, 1},       // left: the Create's dir 1 steps right first, then back
      {1, 0.5, 0.2, 0, 0.5, 0, 0, 1},            // within spd of the target's x: out and back
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.speedMultiplier << " " << c.dx << "," << c.dy);
    game.SetGlobal("enemySpeedMultiplier", c.speedMultiplier);
    const int32_t e = Make("obj_enemy", 400, 300, {{"spd", c.spd}});
    Make("obj_player", 400 + c.dx, 300 + c.dy);
    game.CallScript("scr_enemy_chase", {}, e);
    EXPECT_DOUBLE_EQ(Var(e, "spd"), c.spdAfter);
    EXPECT_NEAR(Var(e, "x"), 400 + c.moveX, 1e-4);
    EXPECT_NEAR(Var(e, "y"), 300 + c.moveY, 1e-4);
    EXPECT_EQ(Var(e, "image_xscale"), c.xscale);
    EXPECT_EQ(Var(e, "sprite_index"), 33);
    Clear({"obj_enemy", "obj_player"});
  }
}

TEST_F(EnemyUnitsTest, ASolidRefusesTheStepIntoIt) {
  const int32_t e = Make("obj_enemy", 400, 300, {{"spd", 0.75}});
  Make("obj_player", 200, 300);
  Make("obj_solid", 400 - 48, 300);  // its box touches the zombie's left edge
  game.CallScript("scr_enemy_chase", {}, e);
  EXPECT_EQ(Var(e, "x"), 400);
  EXPECT_EQ(Var(e, "dir"), 2);
}

TEST_F(EnemyUnitsTest, AZombieBesideAPlayerBitesEverySixtyStepsForOneHitPointEach) {
  const int32_t p = Make("obj_player", 464, 300, {{"hp", 100.0}, {"player_maxhp", 100.0}});
  const int32_t e = game.Create("obj_enemy", 400, 300);  // boxes touch: in reach
  std::vector<int> bites;
  for (int step = 1; step <= 200; ++step) {
    const double before = Var(p, "hp");
    Step();
    const auto boxes = game.Instances("obj_enemyhurtbox");
    if (!boxes.empty()) {
      EXPECT_EQ(boxes.size(), 1u) << "step " << step;
      bites.push_back(step);
      EXPECT_EQ(Var(e, "sprite_index"), 34);
      EXPECT_EQ(Var(boxes[0], "damage"), 1);
      EXPECT_EQ(Var(boxes[0], "image_xscale"), 1.25 * Var(e, "image_xscale"));
      EXPECT_EQ(Var(p, "hp"), before - 1) << "step " << step;
    }
  }
  ASSERT_EQ(bites.size(), 3u);
  EXPECT_EQ(bites[1] - bites[0], 60);
  EXPECT_EQ(bites[2] - bites[1], 60);
  EXPECT_EQ(Var(p, "hp"), 97);  // each hitbox lived one step
}

TEST_F(EnemyUnitsTest, WithNobodyToChaseAZombieStandsAndItsTimersRun) {
  const int32_t e = game.Create("obj_enemy", 400, 300);
  Step(5);
  EXPECT_EQ(Var(e, "x"), 400);
  EXPECT_EQ(Var(e, "ww"), 0);
  EXPECT_EQ(Var(e, "cooldown"), 1 - 5 * 2);
  EXPECT_TRUE(game.Instances("obj_enemyhurtbox").empty());
}

// ---- bodies and fire ----------------------------------------------------------------------------

TEST_F(EnemyUnitsTest, OverlappingBodiesArePushedApartByTheirMasses) {
  struct Case {
    double massA, massB;
  } const kCases[] = {{3, 3}, {0, 1.5}, {1.5, 20}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.massA << " vs " << c.massB);
    const int32_t a = Make("obj_enemy", 600, 300, {{"mass", c.massA}});
    const int32_t b = Make("obj_enemy", 603, 300, {{"mass", c.massB}});
    Step();  // the step ends: a mass of 0 does not hang the push
    const double movedA = 600 - Var(a, "x"), movedB = Var(b, "x") - 603;
    EXPECT_GE(Var(b, "x") - Var(a, "x"), 64);  // the 64-pixel boxes no longer overlap
    EXPECT_EQ(Var(a, "y"), 300);
    if (c.massA == c.massB) {
      const double passes = movedA / 0.70710678;
      EXPECT_NEAR(passes, std::round(passes), 1e-3);
      EXPECT_NEAR(movedA, movedB, 1e-3);
    } else {
      EXPECT_GT(movedA, 50 * movedB);  // the lighter one gives way
    }
    Clear({"obj_enemy"});
  }
}

// Two plain boxes are pushed apart on their coordinates and written once; without the pair probe
// every pass moves the instances. A crowd of bodies of every mass, turned by scale and mirrored,
// ends in the same place to the bit either way, frame after frame (the order of the last moves
// sets the next frame's collision order), with real and with whole-number bounds.
TEST_F(EnemyUnitsTest, ACrowdPushedApartOnCoordinatesEndsWhereThePixelPassesEndIt) {
  struct Body {
    double x, y, mass, xscale, yscale;
  } const kCrowd[] = {{600, 300, 3, 1, 1},      {603, 300, 3, 1, 1},   {601, 310, 0, 1, 1},
                      {590, 295, 20, 1.5, 1},   {612, 288, 1.5, -1, 1}, {598, 320, 7, 1, 0.75},
                      {605.5, 301.25, 2, 1, 1}, {620, 330, 1, -1.25, 1}, {600, 300, 3, 1, 1}};
  const auto run = [&](bool probe, bool whole) {
    Clear({"obj_enemy"});
    Options_Get().integerBoundingBoxes = whole;
    const auto shapes = Code_Hooks().plainPairShapes;
    if (!probe) Code_Hooks().plainPairShapes = nullptr;
    game.Call("random_set_seed", {7.0});
    std::vector<int32_t> ids;
    for (const Body& b : kCrowd)
      ids.push_back(
          Make("obj_enemy", b.x, b.y, {{"mass", b.mass}, {"image_xscale", b.xscale}, {"image_yscale", b.yscale}}));
    std::vector<float> ends;
    for (int frame = 0; frame < 4; ++frame) {
      Step();
      for (int32_t id : ids) ends.insert(ends.end(), {float(Var(id, "x")), float(Var(id, "y"))});
    }
    Code_Hooks().plainPairShapes = shapes;
    Options_Get().integerBoundingBoxes = false;
    return ends;
  };
  ASSERT_NE(Code_Hooks().plainPairShapes, nullptr);
  for (bool whole : {false, true}) {
    SCOPED_TRACE(whole ? "whole-number bounds" : "real bounds");
    const std::vector<float> onCoordinates = run(true, whole), byPasses = run(false, whole);
    ASSERT_EQ(onCoordinates.size(), byPasses.size());
    for (size_t i = 0; i < byPasses.size(); ++i)
      EXPECT_EQ(std::bit_cast<uint32_t>(onCoordinates[i]), std::bit_cast<uint32_t>(byPasses[i]))
          << "frame " << i / (2 * std::size(kCrowd)) << ", body " << i / 2 % std::size(kCrowd) << (i % 2 ? " y" : " x");
    EXPECT_NE(byPasses[0], 600.0f);  // the crowd was pushed
  }
}

// The pair written once is written in the order of its last moves: a heavy body just short of
// x = 512 gives way by one float step a pass until the steps fall below half the float spacing
// past 512, while the light one backs off all along, so the light one moved last and leads the
// next collision step's order, as pass-by-pass writes leave it.
TEST_F(EnemyUnitsTest, APairPushedApartOnCoordinatesLeadsTheCollisionOrderAsItsLastMoveDid) {
  const float heavyX = 512.0f - 3 * 0x1p-15f;
  for (bool probe : {true, false}) {
    SCOPED_TRACE(probe ? "on coordinates" : "pass by pass");
    Clear({"obj_enemy"});
    const int32_t light = Make("obj_enemy", 200, 300);
    const int32_t heavy = Make("obj_enemy", 900, 300);
    Step();  // both filed as collision candidates
    game.SetInstanceVar(light, "mass", 0.0);
    game.SetInstanceVar(heavy, "mass", 2.236);
    game.SetInstanceVar(light, "x", double(heavyX) - 20);
    game.SetInstanceVar(heavy, "x", double(heavyX));
    CInstance* self = CInstance_FindById(light);
    CInstance* other = CInstance_FindById(heavy);
    const auto shapes = Code_Hooks().plainPairShapes;
    if (!probe) Code_Hooks().plainPairShapes = nullptr;
    RValue result;
    bdl_Script_scr_BasicCollision(self, other, result, 0, nullptr);
    Code_Hooks().plainPairShapes = shapes;
    EXPECT_EQ(other->x, 512.0f);  // three steps, then none
    EXPECT_LT(self->x, heavyX - 60);
    EXPECT_EQ(CollisionTree_CandidateList().head, self);
    EXPECT_EQ((self->*CollisionTree_CandidateList().link).next, other);
  }
}

TEST_F(EnemyUnitsTest, FireIgnitesByResistanceAndNeverWhatCannotBurn) {
  struct Case {
    double kind, fireTimeBefore;
    bool burning;
    double fireTime;
  } const kCases[] = {
      {1, 0, true, 600}, {1, 200, true, 600}, {14, 0, false, 0}, {20, 50, false, 50}, {15, 0, false, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind);
    const int32_t e = Make("obj_enemy", 400, 300, {{"enemy_id", c.kind}});
    game.CallScript("scr_enemy_ini", {}, e);
    game.SetInstanceVar(e, "fireTime", c.fireTimeBefore);
    game.CallScript("scr_hitByFireObject", {}, e);
    EXPECT_EQ(Flag(e, "isOnFire"), c.burning);
    EXPECT_EQ(Var(e, "fireTime"), c.fireTime);
    Clear({"obj_enemy"});
  }
}

// ---- hits by player shots -----------------------------------------------------------------------

TEST_F(EnemyUnitsTest, PlayerShotsCostTheirDamageWithHeadshotsAndStuns) {
  struct Case {
    const char* shot;
    double above;  // pixels above the enemy's y
    double lost, delay;
    int crits;
    double killedby;
  } const kCases[] = {
      {"obj_bullet", 0, 5, 10, 0, 1},        {"obj_bullet", 2, 20, 10, 1, 3},      {"obj_bullet", 1.9, 5, 10, 0, 1},
      {"obj_sniperbullet", 2, 35, -1, 1, 3}, {"obj_sniperbullet", 0, 5, -1, 0, 1}, {"obj_player_arrow", 0, 5, 70, 0, 1},
      {"obj_player_arrow", 3, 20, 70, 1, 3}, {"obj_bullet4", 0, 5, 10, 0, 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.shot << " " << c.above);
    const int32_t e = game.Create("obj_enemy", 400, 300);
    game.SetInstanceVar(e, "hp", 100.0);
    const int32_t shot = Make(c.shot, 400, 300 - c.above, {{"damage", 5.0}, {"isfire", GameValue::Bool(false)}});
    if (std::string(c.shot) == "obj_player_arrow") HoldArrow(shot);
    Step();
    EXPECT_EQ(Var(e, "hp"), 100 - c.lost);
    EXPECT_EQ(Var(e, "delay"), c.delay);
    EXPECT_EQ(Var(e, "killedby"), c.killedby);
    const auto crits = game.Instances("obj_crit");
    ASSERT_EQ(int(crits.size()), c.crits);
    if (c.crits) { EXPECT_EQ(Var(crits[0], "image_xscale"), 0.25); }
    Clear({"obj_enemy", "obj_crit", c.shot});
  }
}

TEST_F(EnemyUnitsTest, AFireArrowSetsItsTargetAlight) {
  const int32_t e = game.Create("obj_enemy", 400, 300);
  game.SetInstanceVar(e, "hp", 100.0);
  HoldArrow(Make("obj_player_arrow", 400, 300, {{"damage", 1.0}, {"isfire", GameValue::Bool(true)}}));
  Step();
  EXPECT_TRUE(Flag(e, "isOnFire"));
  EXPECT_EQ(Var(e, "fireTime"), 600);
}

TEST_F(EnemyUnitsTest, AShotThatSpendsTheHitPointsKillsInsideTheCollision) {
  game.SetGlobal("kills", 0.0);
  const int32_t e = game.Create("obj_enemy", 400, 300);
  game.SetInstanceVar(e, "hp", 4.0);
  Make("obj_bullet", 400, 298, {{"damage", 1.0}});  // a headshot: 4 in all
  Step();
  EXPECT_FALSE(Alive(e));
  EXPECT_EQ(Global("kills"), 1);
}

TEST_F(EnemyUnitsTest, EndStepSortsTheEnemyAgainstTheNearestSolid) {
  struct Case {
    double solidY;
    double depth;  // the solid's depth is 10
  } const kCases[] = {{298, 11}, {296, 9}, {290, 9}};  // behind while the solid's y + 4 lies below
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.solidY);
    const int32_t e = game.Create("obj_enemy", 400, 300);
    Make("obj_solid", 700, c.solidY, {{"depth", 10.0}});
    Step();
    EXPECT_EQ(Var(e, "depth"), c.depth);
    Clear({"obj_enemy", "obj_solid"});
  }
}

// ---- damage, death and rewards ------------------------------------------------------------------

TEST_F(EnemyUnitsTest, TheHitsOfAStepShowAsOneNumberAndStartTheFlash) {
  for (bool shown : {true, false}) {
    SCOPED_TRACE(shown);
    game.SetGlobal("Option_showdamage", GameValue::Bool(shown));
    const int32_t e = game.Create("obj_enemy", 400, 300);
    game.SetInstanceVar(e, "hp", 100.0);
    Make("obj_bullet", 400, 310, {{"damage", 3.0}});
    Make("obj_sniperbullet", 400, 320, {{"damage", 4.0}});
    Step();
    EXPECT_EQ(Var(e, "hp"), 93);
    EXPECT_EQ(Var(e, "invulnTime"), 30);
    const auto numbers = game.Instances("obJ_damage_display");
    ASSERT_EQ(numbers.size(), shown ? 1u : 0u);
    if (shown) {
      EXPECT_EQ(Var(numbers[0], "damage"), 7);
      EXPECT_EQ(Var(numbers[0], "combineId"), -4);
    }
    Clear({"obj_enemy", "obj_bullet", "obj_sniperbullet", "obJ_damage_display"});
  }
}

TEST_F(EnemyUnitsTest, EndStepEndsWhatRoundsToNoHitPointsAndPoisonTicksAfterwards) {
  struct Case {
    double hp, poison;
    bool alive;
    double hpAfterTwoSteps;
  } const kCases[] = {
      {0.4, 0, false, 0}, {0.6, 0, true, 0.6}, {-0.5, 0, false, 0}, {10, 2, true, 9.925},  // one tick of (2 + 1) / 40
      {10, 1, true, 10},                                                                   // expires without a tick
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.hp << " poison " << c.poison);
    const int32_t e = game.Create("obj_enemy", 400, 300);
    game.SetInstanceVar(e, "hp", c.hp);
    game.SetInstanceVar(e, "poison", c.poison);
    Step(2);
    ASSERT_EQ(Alive(e), c.alive);
    if (c.alive) { EXPECT_NEAR(Var(e, "hp"), c.hpAfterTwoSteps, 1e-12); }
    Clear({"obj_enemy"});
  }
}

TEST_F(EnemyUnitsTest, AZombieFlungToDeathLeavesOneFlyingBodyAndPaysItsRewards) {
  for (const char* g : {"kills", "xp", "money", "moneyEarned"}) game.SetGlobal(g, 0.0);
  game.SetGlobal("spawnspeed", 1.0);
  game.SetGlobal("moneybonus", 1.0);
  game.SetGlobal("isTaxOn", GameValue::Bool(false));
  game.SetGlobal("sandbox", GameValue::Bool(false));
  const int32_t e = game.Create("obj_enemy", 400, 300);
  game.SetInstanceVar(e, "killedby", 2.0);
  game.Call("instance_destroy", {double(e)});
  const auto bodies = game.Instances("obj_death_animation2");
  ASSERT_EQ(bodies.size(), 1u);
  EXPECT_EQ(Var(bodies[0], "speed"), 16);
  EXPECT_EQ(Var(bodies[0], "spin"), 7);
  EXPECT_EQ(Var(bodies[0], "player"), 2);
  EXPECT_EQ(Var(bodies[0], "sprite_index"), 33);
  EXPECT_EQ(Global("kills"), 1);
  EXPECT_EQ(Global("xp"), 2);
  EXPECT_EQ(Global("money"), 2.5);
  EXPECT_EQ(game.Instances("obj_essence").size(), 1u);
}

// ---- drawing ------------------------------------------------------------------------------------

TEST_F(EnemyUnitsTest, DrawEndBurnsByResistanceAndPutsOutASpentFire) {
  struct Case {
    double fireResistance, fireTime;
    double burn;
    bool stillBurning;
  } const kCases[] = {{0, 100, 0.15, true}, {3, 100, 0.075, true}, {6, 100, 0.01, true}, {0, 1, 0.15, false}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.fireResistance << " " << c.fireTime);
    const int32_t e = game.Create("obj_enemy", 400, 300);
    game.SetInstanceVar(e, "hp", 10.0);
    game.SetInstanceVar(e, "maxhp", 20.0);  // hurt: Draw shows the bar and the number too
    game.SetInstanceVar(e, "fireResistance", c.fireResistance);
    game.SetInstanceVar(e, "fireTime", c.fireTime);
    game.SetInstanceVar(e, "isOnFire", GameValue::Bool(true));
    game.SetInstanceVar(e, "invulnTime", 30.0);
    game.DrawEvents();
    EXPECT_NEAR(Var(e, "hp"), 10 - c.burn, 1e-12);
    EXPECT_EQ(Flag(e, "isOnFire"), c.stillBurning);
    EXPECT_EQ(Var(e, "fireSubImage"), 1);
    EXPECT_EQ(Var(e, "invulnTime"), 29);
    EXPECT_TRUE(game.Running()) << game.Error();
    Clear({"obj_enemy"});
  }
}

}  // namespace
