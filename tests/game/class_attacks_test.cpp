// The players' projectiles through the driver: the projectile start, the basic and the heavy
// bullet's lives, homing, the burst, and Dodize's ten gun levels fired from any instance.
#include <cmath>
#include <set>
#include <string>

#include "tests/game/game_fixture.h"

namespace {

// Fires single bullets and gun scripts in an empty room and checks their variables after an exact
// number of steps, so most expectations hinge on which step an event falls in. SetUp fixes penlvl
// and gunlvl at 1 and turns homing off, and the expected pierce and directions rest on those
// globals. A gun script runs with a shooter as self and leaves the new bullet's id in the
// shooter's variable i, where the tests pick it up. Cases of one test share a room, so loops that
// reuse a spot destroy their instances before going on.
constexpr double kBoxSprite = 62;  // 32 x 32, origin at its centre (drawn scales are kept as floats)

class ClassAttacksTest : public RoundLoopTest {
 protected:
  // An empty room at the start-up upgrade levels, homing off.
  void SetUp() override {
    RoundLoopTest::SetUp();
    EnterBlankRoom();
    // Set after the room is entered, so nothing that runs on entry can overwrite these values.
    game.SetGlobal("penlvl", 1.0);
    game.SetGlobal("gunlvl", 1.0);
    game.SetGlobal("homing", GameValue::Bool(false));
  }
  // A failed ASSERT returns from this helper alone: the failure is recorded, but the test that
  // called Step carries on.
  void Step(int frames = 1) { ASSERT_TRUE(game.Step(frames)) << game.Error() << game.Console(); }
  // A plain instance (no events of its own) with a 32 x 32 box, standing in for any shooter.
  int32_t Box(const char* object, double x, double y) {
    const int32_t id = game.Create(object, x, y);
    // The sprite is assigned after creation and gives the instance its collision box, on which the
    // wall, hit and distance checks rely.
    game.SetInstanceVar(id, "sprite_index", kBoxSprite);
    return id;
  }
  bool Alive(int32_t id) { return game.Call("instance_exists", {double(id)}).AsReal() != 0; }
  // Gun levels 4 to 9 create obj_bullet2 and obj_bullet3 and still have to raise this sum by one,
  // so Count must include them under obj_bullet, while obj_bullet4 has to be added separately.
  int32_t Shots() { return Count("obj_bullet") + Count("obj_bullet4"); }
};

TEST_F(ClassAttacksTest, ABulletStartsWithItsRecordAndGrowsInOverSevenSteps) {
  struct Case {
    const char* object;
    // The scales are the starting ones, a seventh of the default: obj_bullet begins at 6/7 on its
    // way to a default of 6. Growth adds another seventh per step, so after seven steps it stands
    // at 48/7.
    double penlvl, pierce, xscale, yscale, damage, life;
  } const kCases[] = {
      {"obj_bullet", 1, 3, 6.0 / 7, 4.0 / 7, 1, 60},  // penlvl counted twice: 1 + 1 + 1
      {"obj_bullet", 0, 1, 6.0 / 7, 4.0 / 7, 1, 60}, {"obj_bullet", 3, 7, 6.0 / 7, 4.0 / 7, 1, 60},
      {"obj_bullet4", 1, 71, 0.5, 3.0 / 7, 9, 30},  // 20 + 50 x penlvl, then penlvl again
      {"obj_bullet4", 0, 20, 0.5, 3.0 / 7, 9, 30},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.object << " at penlvl " << c.penlvl);
    game.SetGlobal("penlvl", c.penlvl);
    const int32_t b = game.Create(c.object, 400, 300);
    EXPECT_EQ(Var(b, "pierce"), c.pierce);
    EXPECT_EQ(Var(b, "piercelife"), 10);
    EXPECT_EQ(Var(b, "df_factor"), 7);
    EXPECT_EQ(Var(b, "df_growtime"), 7);
    EXPECT_EQ(Var(b, "damage"), c.damage);
    EXPECT_EQ(Var(b, "life"), c.life);
    EXPECT_EQ(Var(b, "playerid"), 0);
    EXPECT_NEAR(Var(b, "image_xscale"), c.xscale, 1e-6);
    EXPECT_NEAR(Var(b, "image_yscale"), c.yscale, 1e-6);
    // Two steps beyond the growth show that the size really stops, and nine stays short of the
    // tenth step, in which a basic bullet loses a pierce by age.
    Step(9);  // seven steps of growth, then it holds at 8/7 of the default scale
    EXPECT_NEAR(Var(b, "image_xscale"), 8 * c.xscale, 1e-6);
    EXPECT_NEAR(Var(b, "image_yscale"), 8 * c.yscale, 1e-6);
    EXPECT_EQ(Var(b, "df_growtime"), 0);
    // The false argument skips the Destroy event, so nothing that event might create is carried
    // into the next case.
    game.Call("instance_destroy", {double(b), GameValue::Bool(false)});
  }
}

TEST_F(ClassAttacksTest, EveryGunLevelFiresOneBulletOfItsTierFromAnyCaller) {
  struct Case {
    int level;
    const char* object;
    double speed, life, damage, delay;
  } const kCases[] = {
      {1, "obj_bullet", 14, 20, 1.75, 5}, {2, "obj_bullet", 14, 20, 2.25, 5},  {3, "obj_bullet", 14, 20, 2.75, 5},
      {4, "obj_bullet2", 13, 25, 3, 5},   {5, "obj_bullet2", 13, 25, 3.25, 5}, {6, "obj_bullet2", 13, 25, 4, 5},
      {7, "obj_bullet3", 20, 20, 5, 5},   {8, "obj_bullet3", 20, 20, 5.75, 5}, {9, "obj_bullet3", 20, 20, 7.5, 5},
      {10, "obj_bullet4", 20, 30, 10, 2},
  };
  // The shooter is itself a wall, and the bullets appear on top of it. That does no harm here
  // because no step is run in this test.
  const int32_t shooter = Box("obj_mwall", 200, 300);
  game.SetInstanceVar(shooter, "direction", 90.0);
  // A value other than a fresh bullet's 0, so finding 3 on the bullet proves that it was handed
  // over from the shooter.
  game.SetInstanceVar(shooter, "playerid", 3.0);
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "scr_gun" << c.level);
    // Cleared for each level, so the 1 and the delay read below must come from this call and not
    // from the level before.
    game.SetInstanceVar(shooter, "cause", 0.0);
    game.SetInstanceVar(shooter, "delay", 0.0);
    // Bullets of earlier levels stay in the room, so the check compares with the count just before
    // the shot.
    const int32_t before = Shots();
    game.CallScript(("scr_gun" + std::to_string(c.level)).c_str(), {}, shooter);
    EXPECT_EQ(Shots(), before + 1);
    const int32_t b = int32_t(Var(shooter, "i"));
    EXPECT_EQ(Var(b, "object_index"), ObjectIndex(c.object));
    EXPECT_EQ(Var(b, "x"), 200);
    EXPECT_EQ(Var(b, "y"), 300);
    EXPECT_EQ(Var(b, "speed"), c.speed);
    EXPECT_EQ(Var(b, "life"), c.life);
    EXPECT_EQ(Var(b, "damage"), c.damage);
    EXPECT_EQ(Var(b, "playerid"), 3);
    // The picture keeps the exact facing, while the flight direction below may differ from it by
    // up to five whole degrees.
    EXPECT_EQ(Var(b, "image_angle"), 90);
    const double flight = Var(b, "direction");
    EXPECT_GE(flight, 85);
    EXPECT_LE(flight, 95);
    EXPECT_EQ(flight, std::round(flight));
    EXPECT_EQ(Var(shooter, "cause"), 1);
    EXPECT_EQ(Var(shooter, "delay"), c.delay);
  }
  // The heavy bullet's pierce is its own (71 at penlvl 1); the basic bullet's 3.
  game.CallScript("scr_gun1", {}, shooter);
  EXPECT_EQ(Var(int32_t(Var(shooter, "i")), "pierce"), 3);
  game.CallScript("scr_gun10", {}, shooter);
  EXPECT_EQ(Var(int32_t(Var(shooter, "i")), "pierce"), 71);
}

TEST_F(ClassAttacksTest, TheSpreadCoversElevenWholeDegreesAroundTheFacing) {
  const int32_t shooter = Box("obj_mwall", 200, 300);
  // Facing 180 keeps the whole spread, 175 to 185, clear of the jump between 359 and 0.
  game.SetInstanceVar(shooter, "direction", 180.0);
  std::set<double> seen;
  // If the eleven directions are equally likely, 300 shots miss a given one with a chance of
  // (10/11)^300, far below one in a billion.
  for (int shot = 0; shot < 300; ++shot) {
    game.CallScript("scr_gun1", {}, shooter);
    const int32_t b = int32_t(Var(shooter, "i"));
    seen.insert(Var(b, "direction"));
    EXPECT_EQ(Var(b, "image_angle"), 180);
    game.Call("instance_destroy", {double(b), GameValue::Bool(false)});
  }
  // Comparing whole sets fails both for a direction that never came up and for one outside the
  // spread.
  EXPECT_EQ(seen, (std::set<double>{175, 176, 177, 178, 179, 180, 181, 182, 183, 184, 185}));
}

TEST_F(ClassAttacksTest, UpgradedBulletsLoseABlockOfPierceInTheirTenthStep) {
  struct Case {
    const char* script;
    // Pierce after nine steps and after ten. The block lost differs by bullet: scr_gun4 loses 3,
    // scr_gun7 loses 5, scr_gun1 loses 1 and scr_gun10 none.
    double before, after;
  } const kCases[] = {
      {"scr_gun4", 8, 5},
      {"scr_gun7", 11, 6},  // 6 (9) + penlvl, then penlvl again
      {"scr_gun1", 3, 2},
      {"scr_gun10", 71, 71},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.script);
    const int32_t shooter = Box("obj_mwall", 100, 300);
    game.SetInstanceVar(shooter, "direction", 0.0);
    game.CallScript(c.script, {}, shooter);
    const int32_t b = int32_t(Var(shooter, "i"));
    // The shooter is a wall around the bullet and must be gone before the first step, or the
    // bullet would collide with it.
    game.Call("instance_destroy", {double(shooter), GameValue::Bool(false)});
    // Standing still, the bullet meets nothing during the ten steps, so a change in pierce can
    // come from age alone.
    game.SetInstanceVar(b, "speed", 0.0);
    Step(9);
    EXPECT_EQ(Var(b, "pierce"), c.before);
    Step();
    EXPECT_EQ(Var(b, "pierce"), c.after);
    game.Call("instance_destroy", {double(b), GameValue::Bool(false)});
  }
}

TEST_F(ClassAttacksTest, AHeadshotByAnUpgradedBulletCostsFourTimesItsDamage) {
  for (const char* script : {"scr_gun4", "scr_gun7"}) {
    SCOPED_TRACE(script);
    const int32_t enemy = Box("obj_enemy", 400, 300);
    // Enough hp to survive the hit: damage 3 from scr_gun4 leaves 988, and damage 5 from scr_gun7
    // leaves 980.
    game.SetInstanceVar(enemy, "hp", 1000.0);
    const int32_t shooter = Box("obj_mwall", 400, 290);  // 10 pixels above the enemy's origin
    game.CallScript(script, {}, shooter);
    const int32_t b = int32_t(Var(shooter, "i"));
    game.Call("instance_destroy", {double(shooter), GameValue::Bool(false)});
    game.SetInstanceVar(b, "speed", 0.0);
    // Read before the step, so the expected loss does not depend on what the hit does to the
    // bullet.
    const double damage = Var(b, "damage");
    Step();
    EXPECT_EQ(Var(enemy, "hp"), 1000 - 4 * damage);
    for (int32_t id : {b, enemy}) game.Call("instance_destroy", {double(id), GameValue::Bool(false)});
  }
}

TEST_F(ClassAttacksTest, ALevelOneBulletLosesAPierceByAgeAndBurstsInItsTwentiethStep) {
  const int32_t shooter = Box("obj_mwall", 100, 300);
  game.SetInstanceVar(shooter, "direction", 0.0);
  game.CallScript("scr_gun1", {}, shooter);
  const int32_t b = int32_t(Var(shooter, "i"));
  game.Call("instance_destroy", {double(shooter), GameValue::Bool(false)});
  Step(9);
  EXPECT_EQ(Var(b, "pierce"), 3);
  Step();
  EXPECT_EQ(Var(b, "pierce"), 2);
  // Nine and one and nine make nineteen steps, the last in which a bullet with a life of 20 still
  // exists.
  Step(9);
  ASSERT_TRUE(Alive(b));
  EXPECT_EQ(Count("obj_proj_disperse"), 0);
  // Taken while the bullet still exists, because the fragments are compared with its final size
  // after it is gone.
  const double size = Var(b, "image_xscale");
  Step();
  EXPECT_FALSE(Alive(b));
  const std::vector<int32_t> fragments = game.Instances("obj_proj_disperse");
  ASSERT_EQ(fragments.size(), 4u);
  const double first = Var(fragments[0], "direction");
  for (size_t n = 0; n < fragments.size(); ++n) {
    // The first direction is left open and the others follow at right angles, wrapped at 360:
    // starting from 300 they would be 300, 30, 120 and 210.
    EXPECT_EQ(Var(fragments[n], "direction"), std::fmod(first + 90 * n, 360.0));
    EXPECT_EQ(Var(fragments[n], "speed"), 5);
    EXPECT_EQ(Var(fragments[n], "sprite_index"), 553);
    EXPECT_EQ(Var(fragments[n], "image_speed"), 0);
    EXPECT_EQ(Var(fragments[n], "sizeMax"), size);
    EXPECT_EQ(Var(fragments[n], "size"), size);
  }
}

TEST_F(ClassAttacksTest, WallsStopTheBasicBulletButNotTheHeavyOne) {
  Box("obj_mwall", 400, 300);
  const int32_t basic = game.Create("obj_bullet", 400, 300);
  const int32_t heavy = game.Create("obj_bullet4", 400, 300);
  Step(3);
  EXPECT_FALSE(Alive(basic));
  EXPECT_TRUE(Alive(heavy));
  EXPECT_EQ(Count("obj_proj_disperse"), 4);  // the basic bullet's burst alone
}

TEST_F(ClassAttacksTest, EnemyContactsCostTheBasicBulletPierceWhileTheHeavyOneHitsEveryStep) {
  const int32_t enemy = Box("obj_enemy", 400, 300);
  game.SetInstanceVar(enemy, "hp", 1000.0);
  game.SetInstanceVar(enemy, "maxhp", 1000.0);
  const int32_t basic = game.Create("obj_bullet", 400, 300);  // pierce 3, still
  // Each step of contact costs one pierce: 3 falls to 1 after two steps, and the third step ends
  // the bullet.
  Step(2);
  ASSERT_TRUE(Alive(basic));
  EXPECT_EQ(Var(basic, "pierce"), 1);
  Step();
  EXPECT_FALSE(Alive(basic));
  const double afterBasic = Var(enemy, "hp");
  EXPECT_LT(afterBasic, 1000);
  const int32_t heavy = game.Create("obj_bullet4", 400, 300);
  game.SetInstanceVar(heavy, "damage", 10.0);
  Step(3);
  EXPECT_TRUE(Alive(heavy));
  EXPECT_EQ(Var(heavy, "pierce"), 71);
  // Three steps of contact at damage 10 take 30 hp, measured from what the basic bullet left, and
  // the pierce of 71 stays whole.
  EXPECT_EQ(Var(enemy, "hp"), afterBasic - 30);
}

TEST_F(ClassAttacksTest, HomingTurnsTowardTheNearestEnemyWithin150PixelsOfBox) {
  struct Case {
    double gap;  // box to box, the enemy straight left of the shot (or overlapping it, below)
    // Exactly 150 still counts as near, and 150.5 leaves the shot at its 45 degrees. At gap 0 the
    // enemy's origin lies 10 pixels below the shot's, hence 270, since y grows downward.
    double expected;
  } const kCases[] = {{150, 180}, {150.5, 45}, {0, 270}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "gap " << c.gap);
    const int32_t shot = Box("obj_mwall", 400, 300);
    game.SetInstanceVar(shot, "direction", 45.0);
    game.SetInstanceVar(shot, "image_angle", 45.0);
    const int32_t enemy = Box("obj_enemy", c.gap == 0 ? 400 : 100, c.gap == 0 ? 310 : 300);
    if (c.gap > 0) {  // the enemy's own box: moved until the gap is the case's
      const double measured = game.CallAs(shot, "distance_to_object", {double(enemy)}).AsReal();
      // Moving the enemy right shortens the gap by the same amount: a measured 268 would put the
      // 150 case at x = 100 + 268 - 150 = 218.
      game.SetInstanceVar(enemy, "x", 100 + measured - c.gap);
    }
    EXPECT_DOUBLE_EQ(game.CallAs(shot, "distance_to_object", {double(enemy)}).AsReal(), c.gap);
    game.CallScript("scr_homing", {}, shot);
    EXPECT_EQ(Var(shot, "direction"), c.expected);
    EXPECT_EQ(Var(shot, "image_angle"), c.expected);
    // The target is recorded even in the 150.5 case, where the shot does not turn.
    EXPECT_EQ(Var(shot, "target"), enemy);
    for (int32_t id : {shot, enemy}) game.Call("instance_destroy", {double(id), GameValue::Bool(false)});
  }
  // No enemy: nothing changes.
  const int32_t shot = Box("obj_mwall", 400, 300);
  game.SetInstanceVar(shot, "direction", 45.0);
  game.CallScript("scr_homing", {}, shot);
  EXPECT_EQ(Var(shot, "direction"), 45);
}

TEST_F(ClassAttacksTest, AHomingBulletFollowsAnEnemyOnlyWhileThePerkIsOwned) {
  for (bool homing : {false, true}) {
    SCOPED_TRACE(testing::Message() << "homing " << homing);
    game.SetGlobal("homing", GameValue::Bool(homing));
    // Straight above the bullet and within homing range, so a turn shows as 90, while an unturned
    // bullet keeps direction 0.
    const int32_t enemy = Box("obj_enemy", 400, 200);
    game.SetInstanceVar(enemy, "hp", 1000.0);
    const int32_t b = game.Create("obj_bullet", 400, 300);
    game.SetInstanceVar(b, "speed", 1.0);
    Step();
    EXPECT_EQ(Var(b, "direction"), homing ? 90 : 0);
    EXPECT_EQ(Var(b, "image_angle"), homing ? 90 : 0);
    for (int32_t id : {b, enemy}) game.Call("instance_destroy", {double(id), GameValue::Bool(false)});
  }
}

}  // namespace
