// The base defenses through the driver: the gunman tower's statistics, aim, rhythm of fire,
// surplus decay and drawing; its shot scripts and bullets; the damage every defense takes and the
// numbers it shows; regeneration under the health generator; the generator's bonuses and keys;
// the cannon-man tower; the wrecks; the arenas' layouts; and dragging in edit mode.
#include <cmath>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

#include "tests/game/game_fixture.h"

namespace {

constexpr double kBox = 62;  // a 32 x 32 sprite, origin at its centre
constexpr int32_t kDamageDisplay = 442, kTabKey = 9;

// Each test starts from the same globals, creates objects by name, advances with Step and reads
// the results back from instance variables. Many figures are taken from the globals when an object
// is created, so a test sets its levels and flags before the Create they are meant to affect.
class DefensesTest : public RoundLoopTest {
 protected:
  // An empty room; the gunman tower bought at level 1 with the start-up factors (health 2,
  // damage 3), no generator, enemies that hold still.
  void SetUp() override {
    RoundLoopTest::SetUp();
    // The globals are written after the room is entered, so the values below stand whatever
    // entering it wrote.
    EnterBlankRoom();
    game.SetGlobal("gunman", GameValue::Bool(true));
    game.SetGlobal("gunmanlvl", 1.0);
    // With this flag set, a created gunman tower gives way at once to a cannon-man tower, so the
    // gunman tests need it off.
    game.SetGlobal("towermod", GameValue::Bool(false));
    game.SetGlobal("defenseHpMultiplier", 2.0);
    game.SetGlobal("defenseDamageeMultiplier", 3.0);
    game.SetGlobal("gen", GameValue::Bool(false));
    game.SetGlobal("genlvl", 0.0);
    game.SetGlobal("gentype", 0.0);
    game.SetGlobal("genalive", GameValue::Bool(false));
    game.SetGlobal("edit", GameValue::Bool(false));
    game.SetGlobal("penlvl", 1.0);
    game.SetGlobal("debug", GameValue::Bool(true));  // enemies skip their Step: they stand still
    game.SetGlobal("Option_showdamage", GameValue::Bool(true));
    for (const char* g : {"enemyHPMultiplier", "enemyDamageMultiplier", "enemySpeedMultiplier", "difficulty"})
      game.SetGlobal(g, 1.0);
  }
  // An ASSERT in a helper ends just the helper, not the calling test, and it requires a void
  // return type. The engine's error and console text go into the failure message.
  void Step(int frames = 1) { ASSERT_TRUE(game.Step(frames)) << game.Error() << game.Console(); }
  bool Alive(int32_t id) { return game.Call("instance_exists", {double(id)}).AsReal() != 0; }
  // The engine counts a number above 0.5 as true, so this reads flags held as booleans and as
  // numbers alike.
  bool Flag(int32_t id, const char* name) { return game.InstanceVar(id, name).AsReal() > 0.5; }
  // The huge health keeps an enemy standing through a long run of hits, so a tower does not lose
  // its target midway. A loss of 1.5 from 1e9 is still exact in a double, so hits remain
  // measurable.
  int32_t Enemy(double x, double y) {
    const int32_t id = game.Create("obj_enemy", x, y);
    game.SetInstanceVar(id, "hp", 1e9);
    game.SetInstanceVar(id, "maxhp", 1e9);
    return id;
  }
  // A standing generator of this level and bonus type (which sets genalive).
  int32_t Generator(double level, double type, double x = 900, double y = 600) {
    // These must be in place before the Create: a generator whose flag is off destroys itself as
    // it is created, and its health comes from genlvl at that moment.
    game.SetGlobal("gen", GameValue::Bool(true));
    game.SetGlobal("genlvl", level);
    game.SetGlobal("gentype", type);
    return game.Create("obj_gen", x, y);
  }
  // An instance given a 32 x 32 box when its object has no sprite of its own.
  int32_t Boxed(const char* object, double x, double y) {
    const int32_t id = game.Create(object, x, y);
    // A negative sprite index means no sprite, and without one the instance has no collision box,
    // so it would touch nothing. An object that has its own sprite keeps it.
    if (Var(id, "sprite_index") < 0) game.SetInstanceVar(id, "sprite_index", kBox);
    return id;
  }
  // The false argument makes instance_destroy skip the Destroy event, so clearing a defense away
  // does not bring on what its destruction normally causes, such as a tower's wreck. Globals which
  // that event would change keep their values, so a test that depends on them resets them itself.
  void Remove(std::initializer_list<const char*> objects) {
    for (const char* object : objects)
      for (int32_t id : game.Instances(object)) game.Call("instance_destroy", {double(id), GameValue::Bool(false)});
  }
  // A floating number as created: its amount, and whether it shows a gain.
  struct Number {
    double amount;
    bool heal;
  };
  // Steps one at a time, reading each number the defenses create in that step (the numbers
  // already shown are cleared first, so that none merges with them).
  std::vector<Number> StepNumbers(int frames, double x = 400) {
    std::vector<Number> numbers;
    for (int n = 0; n < frames; ++n) {
      Remove({"obJ_damage_display"});
      Step();
      for (int32_t id : game.Instances("obJ_damage_display")) {
        // Numbers from other instances are passed over, for example those of the default generator
        // at x 900 while a tower at 400 is measured.
        if (Var(id, "x") != x) continue;
        EXPECT_FALSE(Flag(id, "iscrit"));
        numbers.push_back({Var(id, "damage"), Flag(id, "fromheal")});
      }
    }
    return numbers;
  }
  // The whole input state is replaced: keys not listed are up, and so is the button unless asked
  // for. Input({}) therefore releases everything and also moves the mouse to 0, 0.
  void Input(std::vector<int32_t> keys, double mx = 0, double my = 0, bool left = false) {
    FrameInput input;
    input.keysDown = std::move(keys);
    input.mouseX = mx, input.mouseY = my;
    // Bit 0 stands for the left button.
    input.mouseButtons = left ? 1 : 0;
    ASSERT_TRUE(game.SetInput(input));
  }
};

// ---- the gunman tower ---------------------------------------------------------------------------

TEST_F(DefensesTest, ATowerTakesItsHealthFromItsLevelAndItsRangeAndHealthFromTheGenerator) {
  struct Case {
    const char* what;
    // The bonus adds a tenth for each generator level to the one figure its type governs: health
    // at level 2 is 100 x 1.2 = 120, and range at level 3 is 170 x 1.3 = 221. Type 2 changes
    // neither of the two.
    double gunmanlvl, genlvl, gentype;  // genlvl 0: no generator
    double maxhp, range;
  } const kCases[] = {
      {"level 1, health factor 2", 1, 0, 0, 100, 170},
      {"level 3", 3, 0, 0, 300, 170},
      {"a level-2 health generator", 1, 2, 3, 120, 170},
      {"a level-3 range generator", 1, 3, 1, 100, 221},
      {"a level-3 damage generator", 1, 3, 2, 100, 170},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    game.SetGlobal("gunmanlvl", c.gunmanlvl);
    // The generator comes first so that the tower already finds the bonus when it is created.
    if (c.genlvl > 0) Generator(c.genlvl, c.gentype);
    const int32_t t = game.Create("obj_tower", 400, 300);
    // dfmaxhp is the base maximum, free of the bonus, while maxhp includes it. Under the level-2
    // health generator they are 100 and 120.
    EXPECT_DOUBLE_EQ(Var(t, "dfmaxhp"), 100 * c.gunmanlvl);
    EXPECT_NEAR(Var(t, "maxhp"), c.maxhp, 1e-9);
    EXPECT_NEAR(Var(t, "hp"), c.maxhp, 1e-9);
    EXPECT_NEAR(Var(t, "atck_distance"), c.range, 1e-9);
    EXPECT_EQ(Var(t, "CoolDown"), 60);
    // Range and maximum are worked out again while the tower runs, so both are checked once more
    // to show that a step neither drops the bonus nor applies it twice.
    Step();
    EXPECT_NEAR(Var(t, "atck_distance"), c.range, 1e-9);
    EXPECT_NEAR(Var(t, "maxhp"), c.maxhp, 1e-9);
    if (c.range != 170) {  // the ring while Tab is held: 35 wider than the range
      Input({kTabKey});
      Step();
      BuiltinSpy circles("draw_circle");
      game.DrawEvents();
      std::set<double> radii;  // the tower's and the generator's (15 + 35)
      // Rounding to a millionth absorbs floating-point error, so 221 + 35 compares equal to 256 in
      // the set. The set also folds repeated circles of one radius together.
      for (const BuiltinSpy::Call& call : circles.calls) radii.insert(std::round(call.args[2] * 1e6) / 1e6);
      EXPECT_EQ(radii, (std::set<double>{256, 50}));
      Input({});
    }
    Remove({"obj_tower", "obj_gen", "obj_death_timer"});
    // The generator was removed without its Destroy event, so the flag is cleared by hand.
    // Otherwise the next case would begin with a bonus already in force.
    game.SetGlobal("genalive", GameValue::Bool(false));
  }
}

// The start-up count of 60 gives the first shot in step 60, and each shot sets the count to 35,
// giving 95 and 130. The next would come in step 165, beyond the 140 steps run.
TEST_F(DefensesTest, ATowerFiresInItsSixtiethStepThenEveryThirtyFiveWhileAnEnemyIsInRange) {
  const int32_t t = game.Create("obj_tower", 400, 300);
  const int32_t e = Enemy(300, 250);  // up and to the left, well in range
  std::vector<int> shots;
  double lastBullet = -1;
  for (int step = 1; step <= 140; ++step) {
    Step();
    const GameValue bullet = game.InstanceVar(t, "bullet");
    // The tower has no bullet variable until its first shot.
    if (bullet.Kind() == VALUE_UNDEFINED) continue;
    // A shot is recognised by a new id in the variable. The old id stays there after its bullet
    // has gone, so checking whether the bullet exists would not do.
    if (bullet.AsReal() != lastBullet) shots.push_back(step);
    lastBullet = bullet.AsReal();
  }
  EXPECT_EQ(shots, (std::vector<int>{60, 95, 130}));
  // The enemy is 100 to the left and 50 up. Angles run anticlockwise from the right, so the aim is
  // 180 - 26.57 = 153.43 degrees.
  EXPECT_NEAR(Var(t, "direction"), 180 - std::atan2(50, 100) * 180 / M_PI, 1e-4);  // at the enemy, y down
  EXPECT_EQ(Var(t, "image_xscale"), -1.25);                                         // facing left

  // Out of range the count runs on, so an enemy stepping in after a quiet spell is served at once.
  game.SetInstanceVar(e, "x", 1200.0);
  // At x 1200 the enemy is 800 away against a range of 170. A hundred steps are far more than the
  // 35 a reload takes, so the count has run out by the end.
  Step(100);
  const double before = Var(t, "bullet");
  // Now 160 away, just inside the range of 170, and level with the tower on its right, hence the
  // aim of 0 and the positive scale.
  game.SetInstanceVar(e, "x", 560.0);
  game.SetInstanceVar(e, "y", 300.0);
  Step();
  EXPECT_NE(Var(t, "bullet"), before);
  EXPECT_EQ(Var(t, "image_xscale"), 1.25);
  EXPECT_NEAR(Var(t, "direction"), 0, 1e-9);
}

TEST_F(DefensesTest, SurplusHealthDrainsByItsShareOfTheMaximumAndShowsAsAFullYellowBar) {
  const int32_t t = game.Create("obj_tower", 400, 300);
  game.SetInstanceVar(t, "hp", 150.0);
  Step();
  EXPECT_NEAR(Var(t, "hp"), 150 - 0.015, 1e-9);
  {
    // The inner braces end this pair of spies before the second pair below is made, so the two
    // drawings are counted apart.
    BuiltinSpy bars("draw_healthbar");
    BuiltinSpy texts("draw_text");
    game.DrawEvents();
    ASSERT_EQ(bars.calls.size(), 1u);
    // The first sixteen characters are the bar's two corners: 20 to either side of the tower's x,
    // and from 20 to 30 above its y.
    EXPECT_EQ(bars.Lines()[0].substr(0, 16), "380:280:420:270:");
    EXPECT_GE(bars.calls[0].args[4], 100);  // (hp - 1) x 100: clamped full
    // The colours for an empty and a full bar are both yellow, so the bar is plain yellow at any
    // fill.
    EXPECT_EQ(bars.calls[0].args[6], 65535);
    EXPECT_EQ(bars.calls[0].args[7], 65535);
    ASSERT_FALSE(texts.calls.empty());
    // The text gives the surplus over the maximum as a whole number: 149.985 - 100 = 49.985, shown
    // as 50.
    EXPECT_EQ(texts.calls.back().texts[2], "+ 50");
  }
  // Just above the maximum: the step that would carry it below lands on it.
  game.SetInstanceVar(t, "hp", 100.005);
  Step();
  // The loss here would be about 0.01, leaving 99.995. The value is held at exactly 100, so the
  // drain cannot turn into damage.
  EXPECT_EQ(Var(t, "hp"), 100);
  BuiltinSpy bars("draw_healthbar");
  BuiltinSpy texts("draw_text");
  game.DrawEvents();
  ASSERT_EQ(bars.calls.size(), 1u);
  EXPECT_EQ(bars.calls[0].args[4], 100);
  EXPECT_EQ(bars.calls[0].args[6], 32768);  // green when empty, red when full
  EXPECT_EQ(bars.calls[0].args[7], 255);
  EXPECT_EQ(texts.calls.back().texts[2], "100");
}

TEST_F(DefensesTest, ATowerShowsTheFrameOfItsAimFromTheFrameAfter) {
  struct Case {
    // The rows stand at both ends of each band: 45 to 134 gives frame 4, 225 to 359 gives frame 2,
    // and the two bands between them give frame 0. The bands are not symmetrical, since 359 still
    // belongs to the third one.
    double direction, frame;
  } const kCases[] = {{0, 0}, {44, 0}, {45, 4}, {134, 4}, {135, 0}, {224, 0}, {225, 2}, {359, 2}};
  const int32_t t = game.Create("obj_tower", 400, 300);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.direction);
    game.SetInstanceVar(t, "direction", c.direction);
    // Only the draw events run, without a Step, so the frame must be chosen while drawing and the
    // direction set above is not touched by aiming.
    game.DrawEvents();
    EXPECT_EQ(Var(t, "image_index"), c.frame);
  }
}

// ---- shot scripts and bullets ---------------------------------------------------------------------

TEST_F(DefensesTest, TheTowersShotMakesOneBulletAlongItsAimWithTwoDrawsAndRestartsTheCount) {
  // A high pierce level shows that the shot overrides it: the bullet is still expected to have a
  // pierce of 1.
  game.SetGlobal("penlvl", 4.0);
  const int32_t t = game.Create("obj_tower", 400, 300);
  game.SetInstanceVar(t, "direction", 90.0);
  game.SetInstanceVar(t, "gdamage", 7.0);
  std::set<double> directions, speeds;
  // The script is repeated so that each of the five possible directions and speeds turns up. With
  // even odds, the chance of missing a given one in 150 shots is 0.8 to the power 150, about 3 in
  // 10^15.
  for (int n = 0; n < 150; ++n) {
    // New spies in each round start from zero calls. Checking both the number and the kind of
    // draws pins how far a shot moves the random sequence, on which later random results depend.
    BuiltinSpy wholes("irandom_range");
    BuiltinSpy reals("random");
    // The count is zeroed first, so the 35 read below must come from this call and not from the
    // one before.
    game.SetInstanceVar(t, "CoolDown", 0.0);
    game.CallScript("scr_tower5", {}, t);
    EXPECT_EQ(wholes.calls.size(), 2u);
    EXPECT_TRUE(reals.calls.empty());
    const std::vector<int32_t> bullets = game.Instances("obj_towerbullet");
    ASSERT_EQ(bullets.size(), 1u);
    const int32_t b = bullets[0];
    EXPECT_EQ(Var(t, "bullet"), b);
    EXPECT_EQ(Var(t, "CoolDown"), 35);
    EXPECT_EQ(Var(b, "image_angle"), 90);
    EXPECT_EQ(Var(b, "pierce"), 1);  // whatever the pierce level
    EXPECT_EQ(Var(b, "damage"), 7);
    EXPECT_EQ(Var(b, "x"), 400);
    directions.insert(Var(b, "direction"));
    speeds.insert(Var(b, "speed"));
    Remove({"obj_towerbullet"});
  }
  // The direction is the aim of 90 plus a whole number from -2 to 2. The image angle stays at
  // exactly 90, so the bullet's picture does not show the spread.
  EXPECT_EQ(directions, (std::set<double>{88, 89, 90, 91, 92}));
  EXPECT_EQ(speeds, (std::set<double>{10, 11, 12, 13, 14}));
}

// Unlike scr_tower5, these scripts aim by image_angle and take the bullet's damage from the damage
// variable, so the test sets those two. They share one spread and speed range and differ in the
// count they leave behind.
TEST_F(DefensesTest, TheWideShotsSpreadAroundTheAngleWithSixDrawsAndSetTheirOwnCount) {
  struct Case {
    const char* script;
    double cooldown;
  } const kCases[] = {{"scr_tower", 75},  {"scr_tower2", 60}, {"scr_tower3", 50}, {"scr_tower4", 45},
                      {"scr_tower6", 30}, {"scr_tower7", 10}, {"scr_tower8", 3}};
  const int32_t t = game.Create("obj_tower", 400, 300);
  game.SetInstanceVar(t, "image_angle", 0.0);
  game.SetInstanceVar(t, "damage", 4.0);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.script);
    for (int n = 0; n < 20; ++n) {
      BuiltinSpy reals("random");
      game.CallScript(c.script, {}, t);
      EXPECT_EQ(reals.calls.size(), 6u);
      // at() throws when the script made no bullet, where plain indexing would read past the end
      // of an empty list.
      const int32_t b = game.Instances("obj_towerbullet").at(0);
      const double d = Var(b, "direction"), a = Var(b, "image_angle"), s = Var(b, "speed");
      EXPECT_TRUE(d < 15 || d > 345) << d;  // a negative spread is kept as 360 plus it
      // The image angle is not wrapped the way the direction is: a spread of -5 reads as 355 in
      // the direction and as -5 here.
      EXPECT_TRUE(a > -15 && a < 15) << a;
      EXPECT_TRUE(s > 10 && s < 14) << s;
      EXPECT_EQ(Var(b, "pierce"), 1);
      EXPECT_EQ(Var(b, "damage"), 4);
      EXPECT_EQ(Var(t, "CoolDown"), c.cooldown);
      Remove({"obj_towerbullet"});
    }
  }
}

TEST_F(DefensesTest, TheSpriteScriptTurnsTheLookTowardTheTarget) {
  struct Case {
    // From the tower at 400, 300 the look changes when the target is more than 40 above or below:
    // 260 and 340 keep sprite 511, while 259 gives 513 and 341 gives 512. A target has to be
    // strictly to the right for a positive scale, so one at the tower's own x gives -1.
    double tx, ty, sprite, xscale;
  } const kCases[] = {
      {450, 260, 511, 1}, {450, 340, 511, 1}, {450, 259, 513, 1}, {350, 341, 512, -1}, {400, 300, 511, -1}};
  const int32_t t = game.Create("obj_tower", 400, 300);
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.tx << "," << c.ty);
    const int32_t e = Enemy(c.tx, c.ty);
    // The script takes no arguments; it finds the enemy through the tower's target variable, so a
    // live instance must be stored there.
    game.SetInstanceVar(t, "target", double(e));
    game.CallScript("scr_tower_sprites", {}, t);
    EXPECT_EQ(Var(t, "sprite_index"), c.sprite);
    EXPECT_EQ(Var(t, "image_xscale"), c.xscale);
    EXPECT_NEAR(Var(t, "direction"), game.Call("point_direction", {400.0, 300.0, c.tx, c.ty}).AsReal(), 1e-9);
    Remove({"obj_enemy"});
  }
}

TEST_F(DefensesTest, ATowerBulletGrowsPuffsOnceOnItsThirdStepAndLivesSixtySteps) {
  const int32_t t = game.Create("obj_tower", 400, 300);
  game.SetInstanceVar(t, "direction", 0.0);
  game.CallScript("scr_tower5", {}, t);
  const int32_t b = Var(t, "bullet");
  // The shot gave the bullet a random speed and direction. Fixed values replace them so that its
  // position at the puff can be stated exactly.
  game.SetInstanceVar(b, "speed", 10.0);
  game.SetInstanceVar(b, "direction", 0.0);
  BuiltinSpy effects("effect_create_above");
  int puffStep = 0;
  for (int step = 1; step <= 60; ++step) {
    // Comparing the number of recorded effects before and after one step ties a puff to the step
    // that made it.
    const size_t before = effects.calls.size();
    Step();
    if (effects.calls.size() > before) puffStep = step;
    if (step == 7) {
      EXPECT_NEAR(Var(b, "image_xscale"), 32.0 / 7, 1e-5);
      EXPECT_NEAR(Var(b, "image_yscale"), 24.0 / 7, 1e-5);
    }
    // The bullet must still be there after step 59 and be gone after step 60, which fixes its
    // lifetime from both sides.
    if (step < 60) { ASSERT_TRUE(Alive(b)) << step; }
  }
  EXPECT_FALSE(Alive(b));
  ASSERT_EQ(effects.calls.size(), 1u);
  EXPECT_EQ(puffStep, 3);
  EXPECT_EQ(effects.Lines()[0], "0:420:300:0.005:8.4215e+06");  // moved twice before its third Step
}

TEST_F(DefensesTest, ATowerBulletCarriesTheLevelsLookAndDamageAndThePlainBulletItsOwn) {
  struct Case {
    // The sprite changes at levels 4, 7 and 9. Through level 8 the tower bullet does three times
    // the plain bullet's damage, in line with the damage factor of 3: at level 4, 1.5 x 3 = 4.5.
    double level, sprite, damage, plainDamage;
  } const kCases[] = {{1, 553, 1.5, 0.5}, {3, 553, 3, 1}, {4, 554, 4.5, 1.5}, {6, 554, 7.5, 2.5},
                      {7, 555, 9, 3},     {8, 555, 12, 4}, {9, 556, 7, 1}};  // 9: the shot's own damage
  const int32_t t = game.Create("obj_tower", 400, 300);
  game.SetInstanceVar(t, "gdamage", 7.0);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.level);
    game.SetGlobal("gunmanlvl", c.level);
    game.CallScript("scr_tower5", {}, t);
    const int32_t b = Var(t, "bullet");
    const int32_t plain = game.Create("obj_tbullet", 100, 100);
    // The level's look and damage arrive in the bullet's own step. Straight after the shot its
    // damage is still the tower's 7, which at level 9 is also what remains.
    Step();
    EXPECT_EQ(Var(b, "sprite_index"), c.sprite);
    EXPECT_DOUBLE_EQ(Var(b, "damage"), c.damage);
    EXPECT_EQ(Var(plain, "sprite_index"), 529);
    EXPECT_EQ(Var(plain, "depth"), -20);
    EXPECT_DOUBLE_EQ(Var(plain, "damage"), c.plainDamage);
    Remove({"obj_towerbullet", "obj_tbullet"});
  }
}

TEST_F(DefensesTest, ATowersBulletEndsAtItsFirstEnemyWhateverThePierceLevel) {
  game.SetGlobal("penlvl", 5.0);
  struct Case {
    const char* what;
    bool fromTheShot;
    // Each enemy hit uses up one pierce. A fired bullet goes from 1 to 0 and ends; a bare one
    // starts at 1 + 5 = 6 and goes on with 5.
    bool survives;
  } const kCases[] = {{"fired by the tower", true, false}, {"made bare (pierce 1 + 5)", false, true}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const int32_t e = Enemy(600, 300);
    int32_t b;
    if (c.fromTheShot) {
      const int32_t t = game.Create("obj_tower", 560, 300);
      game.CallScript("scr_tower5", {}, t);
      b = Var(t, "bullet");
      // With the tower gone, the bullet is the one thing left that can hurt the enemy.
      Remove({"obj_tower"});
    } else {
      b = game.Create("obj_towerbullet", 560, 300);
    }
    // The bullet is laid on the enemy and stopped, so the next step is sure to have them touching
    // and its random speed plays no part.
    game.SetInstanceVar(b, "x", 600.0);
    game.SetInstanceVar(b, "speed", 0.0);
    const double hp = Var(e, "hp");
    Step();
    EXPECT_LT(Var(e, "hp"), hp);  // the enemy's own event takes its loss
    EXPECT_EQ(Alive(b), c.survives);
    if (c.survives) { EXPECT_EQ(Var(b, "pierce"), 5); }
    Remove({"obj_enemy", "obj_towerbullet", "obj_death_timer", "obj_tower_dead"});
  }
  // An enemy base ends any tower bullet.
  const int32_t base = Boxed("obj_enemy_base", 300, 300);
  const int32_t b = game.Create("obj_towerbullet", 300, 300);
  // A pierce of 10 would outlast an ordinary hit, so the end of this bullet is owed to the base
  // itself.
  game.SetInstanceVar(b, "pierce", 10.0);
  Step();
  EXPECT_FALSE(Alive(b));
  EXPECT_TRUE(Alive(base));
}

// ---- damage intake and numbers ----------------------------------------------------------------------

TEST_F(DefensesTest, EachDefenseTakesBulletsTanksAndCarsByItsOwnRule) {
  game.SetGlobal("gunmanlvl", 5.0);  // a cannon-man tower of 100
  struct Case {
    const char* defense;
    const char* intruder;
    int steps;
    // A bullet hit costs 10, a tank's touch 1 and a car's hit 30, so loss divided by cost gives
    // the number of hits: a generator in a car for 11 steps is hit in steps 1 and 11, which makes
    // 60.
    double loss;
  } const kCases[] = {
      {"obj_tower", "obj_enemy_bullet", 3, 30},   // every step
      {"obj_gen", "obj_enemy_bullet", 10, 10},    // then immune for 10 steps
      {"obj_gen", "obj_enemy_bullet", 11, 20},    // the 10th step after the hit
      {"obj_towermod", "obj_enemy_bullet", 3, 10},
      {"obj_tower", "obj_tank", 4, 4},
      {"obj_gen", "obj_tank", 4, 4},
      {"obj_towermod", "obj_tank", 4, 4},
      {"obj_tower", "obj_spawned_car", 10, 30},
      {"obj_gen", "obj_spawned_car", 11, 60},
      {"obj_towermod", "obj_spawned_car", 3, 90},  // every step, immunity or not
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.defense << " in " << c.intruder << " for " << c.steps);
    // The bonus type stays 0, so no regeneration mixes with the losses being measured.
    if (std::string(c.defense) == "obj_gen") {
      game.SetGlobal("gen", GameValue::Bool(true));
      game.SetGlobal("genlvl", 5.0);  // 300 hp
    }
    // On the grid, where the cannon-man tower stays.
    const int32_t d = game.Create(c.defense, 416, 320);
    const int32_t hit = Boxed(c.intruder, 416, 320);
    const double hp = Var(d, "hp");
    Step(c.steps);
    EXPECT_NEAR(hp - Var(d, "hp"), c.loss, 1e-9);
    // The intruder outlives the contact. That is why an enemy bullet left on a tower can cost it
    // health again in the next step.
    EXPECT_TRUE(Alive(hit));
    Remove({c.defense, c.intruder});
  }
  // The immunity is shared: a bullet's hit holds a car off a generator.
  const int32_t g = game.Create("obj_gen", 416, 320);
  Boxed("obj_enemy_bullet", 416, 320);
  // This hit takes 300 to 290 and starts the ten steps of immunity.
  Step();
  Boxed("obj_spawned_car", 416, 320);
  Remove({"obj_enemy_bullet"});
  // The car has touched the generator for nine steps without effect. The tenth step ends the
  // immunity and costs 30, leaving 260.
  Step(9);
  EXPECT_EQ(Var(g, "hp"), 290);
  Step();
  EXPECT_EQ(Var(g, "hp"), 260);
}

TEST_F(DefensesTest, ABiteHurtsAGeneratorEveryStepUnlessItAlsoTouchesAPlayersShield) {
  game.SetGlobal("gen", GameValue::Bool(true));
  game.SetGlobal("genlvl", 5.0);
  const int32_t g = game.Create("obj_gen", 400, 300);
  const int32_t bite = game.Create("obj_enemyhurtbox", 400, 300);
  game.SetInstanceVar(bite, "damage", 4.0);
  // A long life keeps the hurtbox in place for all six steps measured; the shield gets the same
  // further down.
  game.SetInstanceVar(bite, "life", 100.0);
  const std::vector<Number> bitten = StepNumbers(3);
  EXPECT_EQ(Var(g, "hp"), 300 - 12);
  ASSERT_EQ(bitten.size(), 3u);  // one loss of 4 a step
  EXPECT_EQ(bitten[0].amount, 4);
  EXPECT_FALSE(bitten[0].heal);
  // The shield stands 20 to the side, where it touches the bite. That contact cancels the bite for
  // the generator, though the generator itself has not changed.
  const int32_t shield = game.Create("obj_playershield", 420, 300);
  game.SetInstanceVar(shield, "life", 100.0);
  EXPECT_TRUE(StepNumbers(3).empty());
  EXPECT_EQ(Var(g, "hp"), 300 - 12);
}

TEST_F(DefensesTest, TheNumbersShowTheStepsNetLossOrGain) {
  const int32_t t = game.Create("obj_tower", 400, 300);
  // A step in which the health does not change creates no number at all, not one showing 0.
  EXPECT_TRUE(StepNumbers(3).empty());  // standing at full health
  Boxed("obj_spawned_car", 400, 300);
  const std::vector<Number> hit = StepNumbers(5);
  ASSERT_EQ(hit.size(), 1u);  // one hit: the car's immunity holds it off
  EXPECT_EQ(hit[0].amount, 30);
  EXPECT_FALSE(hit[0].heal);
  EXPECT_EQ(Var(t, "hp"), 70);
  // Above its base maximum a tower shows no losses, but it shows gains.
  Remove({"obj_spawned_car"});
  // With 200 of 100 the tower still loses health to the bullet, but the loss goes unshown because
  // it stays above its base maximum.
  game.SetInstanceVar(t, "hp", 200.0);
  Step();
  Boxed("obj_enemy_bullet", 400, 300);
  EXPECT_TRUE(StepNumbers(1).empty());
  Remove({"obj_enemy_bullet"});
  // A regeneration tick (0.8) and a tank's bite (1) in one step: one loss of 0.2.
  Generator(2, 3);
  Step();  // the tower takes the health bonus: 120
  // This drop is written between steps and does not appear in the number, which counts just what
  // happens within the step.
  game.SetInstanceVar(t, "hp", 90.0);
  // A timer of 0 makes the tick due in the very next step: 120 / 150 = 0.8 gained, less the tank's
  // 1, leaves a loss of 0.2.
  game.SetInstanceVar(t, "regen_cooldown", 0.0);
  Boxed("obj_tank", 400, 300);
  const std::vector<Number> net = StepNumbers(1);
  ASSERT_EQ(net.size(), 1u);
  EXPECT_NEAR(net[0].amount, 0.2, 1e-9);
  EXPECT_FALSE(net[0].heal);
}

// ---- regeneration -----------------------------------------------------------------------------------

TEST_F(DefensesTest, ARegenerationCallHealsAHundredAndFiftiethOnItsTickAndRestartsItsTimer) {
  struct Case {
    // A tick heals maxhp / 150 and sets the timer to 90 - 5 x genlvl, but not below 10. At level
    // 20 the formula gives -10, so 10 is used.
    double maxhp, hp, timer, genlvl;
    double hpAfter, timerAfter;
  } const kCases[] = {
      {120, 100, 0, 2, 100.8, 80},    // a tick: 90 - 5 x 2
      {120, 100, 5, 2, 100, 4},       // counting
      {120, 119.5, 0, 2, 120.3, 80},  // not capped at the maximum
      {150, 100, 0, 20, 101, 10},     // never faster than every 10 calls
      {120, 100, 500, 2, 100, 300},   // held at 300
  };
  const int32_t t = game.Create("obj_tower", 400, 300);
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.hp << " of " << c.maxhp << ", timer " << c.timer);
    game.SetGlobal("genlvl", c.genlvl);
    game.SetInstanceVar(t, "maxhp", c.maxhp);
    game.SetInstanceVar(t, "hp", c.hp);
    game.SetInstanceVar(t, "regen_cooldown", c.timer);
    // No generator stands here and the bonus type is 0, yet the script heals. Whether the bonus
    // applies is thus decided by whoever calls it, and a new caller has to make that check itself.
    game.CallScript("scr_tower_regen", {}, t);
    EXPECT_NEAR(Var(t, "hp"), c.hpAfter, 1e-9);
    EXPECT_EQ(Var(t, "regen_cooldown"), c.timerAfter);
  }
}

// The first tick comes in step 1 and sets the timer to 80, so the next ones fall in steps 81 and
// 161. Three ticks of 0.8 lift 100 to 102.4.
TEST_F(DefensesTest, UnderALevelTwoHealthGeneratorATowerGainsAtOnceThenEveryEightySteps) {
  Generator(2, 3);
  const int32_t t = game.Create("obj_tower", 400, 300);
  ASSERT_EQ(Var(t, "maxhp"), 120);
  game.SetInstanceVar(t, "hp", 100.0);
  std::vector<int> ticks;
  std::vector<Number> heals;
  double last = 100;
  for (int step = 1; step <= 170; ++step) {
    for (const Number& n : StepNumbers(1)) heals.push_back(n);
    // The small margin keeps rounding error from being taken for a tick.
    if (Var(t, "hp") > last + 1e-9) ticks.push_back(step);
    last = Var(t, "hp");
  }
  EXPECT_EQ(ticks, (std::vector<int>{1, 81, 161}));
  EXPECT_NEAR(last, 102.4, 1e-9);
  ASSERT_EQ(heals.size(), 3u);  // a heal number for each tick
  EXPECT_NEAR(heals[0].amount, 0.8, 1e-9);
  EXPECT_TRUE(heals[0].heal);
  // At full health the timer stands still; a tower outside the bonus does not heal.
  const double timer = Var(t, "regen_cooldown");
  game.SetInstanceVar(t, "hp", 120.0);
  Step(5);
  EXPECT_EQ(Var(t, "regen_cooldown"), timer);
  game.SetGlobal("gentype", 1.0);
  // Without the health bonus the maximum is 100 again, so this value is neither a surplus that
  // would drain nor a shortage.
  game.SetInstanceVar(t, "hp", 100.0);
  Step(100);
  EXPECT_EQ(Var(t, "hp"), 100);
}

// ---- the generator ------------------------------------------------------------------------------

TEST_F(DefensesTest, AGeneratorHasSixtyALevelAndTakesItsOwnHealthBonus) {
  struct Case {
    const char* what;
    bool aliveBefore;
    // At level 3 the base is 3 x 60 = 180, and the bonus makes it 180 x 1.3 = 234. A lone
    // generator is created before its own bonus counts: the first step raises the maximum but not
    // the health, and the second brings a tick of 234 / 150 = 1.56.
    double maxhpAtCreate, hpAfterTwoSteps;
  } const kCases[] = {
      {"alone: the bonus from its first step", false, 180, 180 + 234.0 / 150},  // then regenerates
      {"with the bonus already in force", true, 234, 234},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    // This has to be set before the generator is created, since creation reads the flag to decide
    // on the bonus and then sets it to true.
    game.SetGlobal("genalive", GameValue::Bool(c.aliveBefore));
    const int32_t g = Generator(3, 3, 400, 300);
    EXPECT_EQ(Var(g, "dfmaxhp"), 180);
    EXPECT_NEAR(Var(g, "maxhp"), c.maxhpAtCreate, 1e-9);
    EXPECT_NEAR(Var(g, "hp"), c.maxhpAtCreate, 1e-9);
    EXPECT_TRUE(game.Global("genalive").v.AsBool());
    EXPECT_EQ(Var(g, "image_speed"), 0.25);
    Step();
    EXPECT_NEAR(Var(g, "maxhp"), 234, 1e-9);
    Step();
    EXPECT_NEAR(Var(g, "hp"), c.hpAfterTwoSteps, 1e-9);
    Remove({"obj_gen"});
  }
}

TEST_F(DefensesTest, AnUnboughtGeneratorGoesAtOnceAndADestroyedOneEndsTheBonus) {
  // The flag starts out true so that the creation of the unbought generator can be seen to clear
  // it.
  game.SetGlobal("genalive", GameValue::Bool(true));
  game.SetGlobal("gen", GameValue::Bool(false));
  game.SetGlobal("genlvl", 2.0);
  game.Create("obj_gen", 400, 300);
  EXPECT_TRUE(game.Instances("obj_gen").empty());
  EXPECT_FALSE(game.Global("genalive").v.AsBool());
  // The self-removal leaves a death timer but no wreck, and it happens during creation, with no
  // step run.
  EXPECT_EQ(game.Instances("obj_death_timer").size(), 1u);
  EXPECT_TRUE(game.Instances("obj_gen_dead").empty());

  const int32_t g = Generator(5, 1);
  const int32_t t = game.Create("obj_tower", 400, 300);
  // Level 5 of the range bonus: 170 x 1.5 = 255.
  EXPECT_NEAR(Var(t, "atck_distance"), 255, 1e-9);
  game.SetInstanceVar(g, "hp", 0.0);
  Step();  // the generator dies in its Step; the tower may have looked before it
  Step();
  EXPECT_FALSE(Alive(g));
  EXPECT_FALSE(game.Global("genalive").v.AsBool());
  EXPECT_EQ(Var(t, "atck_distance"), 170);
  // A generator destroyed in play leaves no wreck either, even with a level of 5, whereas a tower
  // does.
  EXPECT_TRUE(game.Instances("obj_gen_dead").empty());
}

TEST_F(DefensesTest, TheDigitKeysSetTheBonusTypeWhileAGeneratorStands) {
  Generator(5, 1);
  const int32_t t = game.Create("obj_tower", 400, 300);
  EXPECT_NEAR(Var(t, "atck_distance"), 255, 1e-9);
  struct Case {
    int32_t key;
    // The key codes 48 to 51 are the digits 0 to 3, and the type is the digit. At level 5, type 3
    // makes the maximum 150 and type 1 makes the range 255; types 2 and 0 leave both at their
    // base.
    double gentype, range, maxhp;
  } const kCases[] = {{51, 3, 170, 150}, {50, 2, 170, 100}, {49, 1, 255, 100}, {48, 0, 170, 100}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.key);
    Input({c.key});
    Step();
    // The second step, with the key up again, lets the tower pick up the new type even if it ran
    // before the key was handled in the first.
    Input({});
    Step();
    EXPECT_EQ(Global("gentype"), c.gentype);
    EXPECT_NEAR(Var(t, "atck_distance"), c.range, 1e-9);
    EXPECT_NEAR(Var(t, "maxhp"), c.maxhp, 1e-9);
    EXPECT_LT(Var(t, "hp"), 104);  // regeneration, not a jump to the new maximum
  }
  // With no generator standing the keys do nothing.
  Remove({"obj_gen"});
  Input({51});
  Step();
  // The type is still 0, as the last case left it; a working key would have made it 3.
  EXPECT_EQ(Global("gentype"), 0);
}

TEST_F(DefensesTest, EachGeneratorsDrawDrawsEveryGenerator) {
  Generator(1, 0, 300, 300);
  Generator(1, 0, 500, 300);
  BuiltinSpy selves("draw_self");
  game.DrawEvents();
  // Two generators each draw both, so the count is 2 x 2 = 4. It grows with the square of their
  // number.
  EXPECT_EQ(selves.calls.size(), 4u);
}

// ---- the cannon-man tower ---------------------------------------------------------------------------

TEST_F(DefensesTest, WithTheUpgradeATowerGivesWayToACannonManOverItsWreck) {
  game.SetGlobal("towermod", GameValue::Bool(true));
  game.SetGlobal("gunmanlvl", 3.0);
  game.Create("obj_tower", 416, 320);
  // The exchange happens while the tower is being created, so its id must not be used afterwards;
  // the test looks up the new tower by object name.
  EXPECT_TRUE(game.Instances("obj_tower").empty());
  ASSERT_EQ(game.Instances("obj_towermod").size(), 1u);
  ASSERT_EQ(game.Instances("obj_tower_dead").size(), 1u);
  const int32_t m = game.Instances("obj_towermod")[0];
  // A cannon-man tower has 20 health a level, so level 3 gives 60, far below the gunman tower's
  // 300.
  EXPECT_EQ(Var(m, "hp"), 60);
  EXPECT_EQ(Var(m, "x"), 416);
  EXPECT_EQ(Var(game.Instances("obj_tower_dead")[0], "x"), 416);
  EXPECT_EQ(Var(m, "atck_distance"), 100);
  Step();
  // The range is 100 at creation and 90 from the first step on. Tests of its reach therefore run
  // one step first.
  EXPECT_EQ(Var(m, "atck_distance"), 90);
  // Off the grid it snaps to it.
  game.SetInstanceVar(m, "x", 430.0);
  game.SetInstanceVar(m, "y", 300.0);
  Step();
  // The grid is 32 wide: 430 goes to 13 x 32 = 416, and 300 goes to 9 x 32 = 288.
  EXPECT_EQ(Var(m, "x"), 416);
  EXPECT_EQ(Var(m, "y"), 288);
}

TEST_F(DefensesTest, ACannonManShootsOnlyAnEnemyCloserThanNinetyAtMostEveryHundredAndEightySteps) {
  game.SetGlobal("gunmanlvl", 5.0);
  game.SetGlobal("towermod", GameValue::Bool(true));
  game.Create("obj_tower", 416, 320);
  const int32_t m = game.Instances("obj_towermod").at(0);
  Step();  // past the first step's range of 100
  const int32_t e = Enemy(600, 320);
  struct Case {
    // The limit is strict: at exactly 90 there is no shot, at 89.9 there is one.
    double distance;
    bool shot;
  } const kCases[] = {{90, false}, {89.9, true}, {120, false}, {40, true}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.distance);
    // Where the boxes stand c.distance apart.
    game.SetInstanceVar(e, "x", 600.0);
    // The distance is measured between the collision boxes, not the centres. It is therefore taken
    // once at x 600, and the enemy is moved closer by the difference: a measured 150 with 90
    // wanted would put it at 600 - 150 + 90 = 540.
    const double measured = game.CallAs(m, "distance_to_object", {double(e)}).AsReal();
    game.SetInstanceVar(e, "x", 600.0 - measured + c.distance);
    ASSERT_NEAR(game.CallAs(m, "distance_to_object", {double(e)}).AsReal(), c.distance, 1e-4);
    // This tower counts up, unlike the gunman tower: one more step makes 180 and a shot is
    // allowed. Without a target the count is kept, so it reads 180 afterwards.
    game.SetInstanceVar(m, "CoolDown", 179.0);
    // An arbitrary direction serves as a mark. A shot turns the tower to 0, toward the enemy on
    // its right, and without a shot the mark must survive.
    game.SetInstanceVar(m, "direction", 123.0);
    Step();
    const std::vector<int32_t> balls = game.Instances("obj_big_bullet");
    ASSERT_EQ(balls.size(), c.shot ? 1u : 0u);
    EXPECT_EQ(Var(m, "direction"), c.shot ? 0 : 123);
    EXPECT_EQ(Var(m, "CoolDown"), c.shot ? 0 : 180);
    if (c.shot) {
      EXPECT_EQ(Var(m, "bullet"), balls[0]);
      EXPECT_EQ(Var(balls[0], "speed"), 8);
      EXPECT_EQ(Var(balls[0], "damage"), 5);
      EXPECT_EQ(Var(balls[0], "direction"), 0);
    }
    Remove({"obj_big_bullet"});
  }
  // A shot restarts the count: none again before 180 steps.
  game.SetInstanceVar(m, "CoolDown", 0.0);
  // The enemy from the last case is still 40 away, so the count alone holds back the shot until
  // step 180.
  Step(179);
  EXPECT_TRUE(game.Instances("obj_big_bullet").empty());
  Step();
  EXPECT_EQ(game.Instances("obj_big_bullet").size(), 1u);
}

TEST_F(DefensesTest, AnEnemyTouchingACannonManCostsItOneEveryThirtySteps) {
  game.SetGlobal("gunmanlvl", 5.0);
  game.SetGlobal("towermod", GameValue::Bool(true));
  game.Create("obj_tower", 416, 320);
  const int32_t m = game.Instances("obj_towermod").at(0);
  Enemy(450, 320);
  std::vector<int> losses;
  double last = Var(m, "hp");
  for (int step = 1; step <= 70; ++step) {
    Step();
    if (Var(m, "hp") < last) losses.push_back(step);
    last = Var(m, "hp");
  }
  // The first touch costs 1 at once and then shields the tower for 30 steps, which gives 1, 31 and
  // 61. The next loss would come in step 91, after the run ends.
  EXPECT_EQ(losses, (std::vector<int>{1, 31, 61}));
}

// ---- wrecks -----------------------------------------------------------------------------------------

TEST_F(DefensesTest, AWreckStaysOnlyWhileItsDefenseHasALevelAndLiesAsItsKindDoes) {
  struct Case {
    const char* wreck;
    const char* level;
    double scale;
    bool randomAngle;
  } const kCases[] = {{"obj_tower_dead", "gunmanlvl", 1.5, false},
                      {"obj_machine_dead", "machinelvl", 1.5, false},
                      {"obj_rocket_dead", "rocketlvl", 1, true},
                      {"obj_shockwave_dead", "shocklvl", 1, true},
                      {"obj_gen_dead", "genlvl", 1, false}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.wreck);
    // With its level at 0 a wreck removes itself while it is being created, so no step is needed
    // before the check.
    game.SetGlobal(c.level, 0.0);
    game.Create(c.wreck, 400, 300);
    EXPECT_TRUE(game.Instances(c.wreck).empty());
    game.SetGlobal(c.level, 2.0);
    std::set<double> angles;
    for (int n = 0; n < 5; ++n) {
      const int32_t w = game.Create(c.wreck, 400, 300);
      EXPECT_EQ(Var(w, "image_xscale"), c.scale);
      EXPECT_EQ(Var(w, "image_yscale"), c.scale);
      const double angle = Var(w, "image_angle");
      EXPECT_TRUE(angle >= 0 && angle < 360);
      angles.insert(angle);
    }
    // Five wrecks of one kind either share a single angle or, where the angle is random, show at
    // least two different ones.
    EXPECT_EQ(angles.size() > 1, c.randomAngle);
    Remove({c.wreck});
  }
}

TEST_F(DefensesTest, AWreckSmokesSixtyStepsAfterItAppearsThenEveryFortyToSixty) {
  // A fixed seed makes the random gaps and offsets the same on each run.
  game.Call("random_set_seed", {7.0});
  const int32_t w = game.Create("obj_tower_dead", 400, 300);
  BuiltinSpy effects("effect_create_above");
  std::vector<int> puffs;
  for (int step = 1; step <= 1500; ++step) {
    const size_t before = effects.calls.size();
    Step();
    if (effects.calls.size() > before) puffs.push_back(step);
  }
  // Even with the longest gap throughout, puffs at 60, 120 and so on up to 1500 make 25, so more
  // than 20 is certain if the rhythm holds.
  ASSERT_GT(puffs.size(), 20u);
  EXPECT_EQ(puffs[0], 60);
  std::set<int> gaps;
  for (size_t n = 1; n < puffs.size(); ++n) gaps.insert(puffs[n] - puffs[n - 1]);
  EXPECT_GE(*gaps.begin(), 40);
  EXPECT_LE(*gaps.rbegin(), 60);
  // Several different gaps show that the wait is drawn anew and is not one constant between 40 and
  // 60.
  EXPECT_GT(gaps.size(), 5u);
  double widest = 0;
  for (const BuiltinSpy::Call& call : effects.calls) {
    EXPECT_EQ(call.args[0], 4);
    EXPECT_EQ(call.args[3], 0.25);
    EXPECT_EQ(call.args[4], 8421504);
    // This keeps the largest offset from the wreck on either axis. The upper limit below bounds
    // the scatter, and the lower one shows that the puffs do not all rise from the centre.
    widest = std::max({widest, std::fabs(call.args[1] - 400), std::fabs(call.args[2] - 300)});
  }
  EXPECT_LE(widest, 25);
  EXPECT_GT(widest, 10);
  EXPECT_TRUE(Alive(w));
}

TEST_F(DefensesTest, ADestroyedTowerLeavesItsWreckAndTheDeathTimer) {
  const int32_t t = game.Create("obj_tower", 400, 300);
  game.SetInstanceVar(t, "hp", 0.0);
  // The tower notices its empty health in its own step. Its wreck stays because gunmanlvl is 1; at
  // level 0 the wreck would remove itself too.
  Step();
  EXPECT_FALSE(Alive(t));
  ASSERT_EQ(game.Instances("obj_tower_dead").size(), 1u);
  EXPECT_EQ(game.Instances("obj_death_timer").size(), 1u);
  EXPECT_EQ(Var(game.Instances("obj_tower_dead")[0], "x"), 400);
}

// ---- the arenas --------------------------------------------------------------------------------------

TEST_F(DefensesTest, TheArenasPlaceTheirDefensesAndOnlyTheBoughtOnesStay) {
  struct Case {
    const char* what;
    // The two flags switch the groups separately, so a defense that looked at the other group's
    // level or flag would show up in the counts.
    bool towerAndGenerator, turrets;
  } const kCases[] = {{"nothing bought", false, false},
                      {"tower and generator bought", true, false},
                      {"the turrets bought", false, true}};
  const char* const kTurrets[] = {"obj_machinegun", "obj_rocket_launcher", "obj_shockwave", "obj_emp"};
  for (const char* room :
       {"rm_survival", "rm_survival2", "rm_survival3", "rm_survival4", "rm_survival5", "rm_survival6"})
    for (const Case& c : kCases) {
      SCOPED_TRACE(testing::Message() << room << ": " << c.what);
      game.SetGlobal("gunmanlvl", c.towerAndGenerator ? 2.0 : 0.0);
      game.SetGlobal("genlvl", c.towerAndGenerator ? 1.0 : 0.0);
      game.SetGlobal("gunman", GameValue::Bool(c.towerAndGenerator));
      game.SetGlobal("gen", GameValue::Bool(c.towerAndGenerator));
      game.SetGlobal("genalive", GameValue::Bool(false));
      for (const char* flag : {"machine", "rocket", "shockwave", "emp"})
        game.SetGlobal(flag, GameValue::Bool(c.turrets));
      for (const char* level : {"machinelvl", "rocketlvl", "shocklvl", "emplvl"})
        game.SetGlobal(level, c.turrets ? 1.0 : 0.0);
      // The room's defenses decide during their creation whether to stay, so the levels and flags
      // must be set before the room is entered.
      Enter(room);
      Step(2);  // the bought ones keep standing
      // Each arena holds two gunman towers, one generator and one of each turret.
      EXPECT_EQ(game.Instances("obj_tower").size(), c.towerAndGenerator ? 2u : 0u);
      EXPECT_EQ(game.Instances("obj_gen").size(), c.towerAndGenerator ? 1u : 0u);
      EXPECT_EQ(game.Global("genalive").v.AsBool(), c.towerAndGenerator);
      for (const char* turret : kTurrets) EXPECT_EQ(game.Instances(turret).size(), c.turrets ? 1u : 0u) << turret;
      // An unbought defense leaves nothing behind, not even a wreck.
      EXPECT_TRUE(game.Instances("obj_tower_dead").empty());
      EXPECT_TRUE(game.Instances("obj_gen_dead").empty());
      // Going back to an empty room clears the arena, so the next case counts just what its own
      // room places.
      EnterBlankRoom();
    }
}

// ---- edit mode -----------------------------------------------------------------------------------------

TEST_F(DefensesTest, InEditModeEveryDefenseIsPickedUpDraggedAndDroppedClearOfOthers) {
  game.SetGlobal("gen", GameValue::Bool(true));
  game.SetGlobal("genlvl", 1.0);
  game.SetGlobal("gunmanlvl", 5.0);
  for (const char* object : {"obj_tower", "obj_gen", "obj_towermod"}) {
    SCOPED_TRACE(object);
    // The end of each round turns edit mode off, so it is turned on again here.
    game.SetGlobal("edit", GameValue::Bool(true));
    const int32_t d = game.Create(object, 320, 320);
    Boxed("obj_wallwood", 640, 320);
    // This second tower is the other defense on which a drop must be refused. It stands away from
    // the first click, so that click picks up just one.
    game.Create("obj_tower", 320, 576);
    // Picked up, it follows the mouse while the button is held.
    Input({}, 320, 320, true);
    Step();
    EXPECT_TRUE(Flag(d, "selected"));
    // The target points are multiples of 32, so the cannon-man tower's snapping to the grid does
    // not shift it and one expected position serves all three kinds.
    Input({}, 480, 320, true);
    Step();
    EXPECT_EQ(Var(d, "x"), 480);
    // canselect is off for as long as a defense is being carried and comes back when it is
    // dropped.
    EXPECT_FALSE(game.Global("canselect").v.AsBool());
    // Released on the wall or on another defense it stays on the mouse.
    for (double y : {320.0, 576.0}) {
      // The two y values stand for the two obstacles: 320 is the wall at x 640, and 576 is the
      // other tower at x 320.
      const double x = y == 320 ? 640 : 320;
      // The defense is carried onto the obstacle with the button still down and released there in
      // the next step, so the refusal is tested at the release.
      Input({}, x, y, true);
      Step();
      Input({}, x, y, false);
      Step();
      EXPECT_TRUE(Flag(d, "selected")) << x << "," << y;
    }
    // Released clear, it is dropped there.
    Input({}, 480, 448, true);
    Step();
    Input({}, 480, 448, false);
    Step();
    EXPECT_FALSE(Flag(d, "selected"));
    EXPECT_TRUE(game.Global("canselect").v.AsBool());
    EXPECT_EQ(Var(d, "x"), 480);
    EXPECT_EQ(Var(d, "y"), 448);
    // With the defense dropped, moving the mouse must no longer take it along.
    Input({}, 600, 100, false);
    Step();
    EXPECT_EQ(Var(d, "x"), 480);
    // Outside edit mode a click marks it but it never moves.
    game.SetGlobal("edit", GameValue::Bool(false));
    Input({}, 480, 448, true);
    Step();
    Input({}, 700, 200, true);
    Step();
    EXPECT_TRUE(Flag(d, "selected"));
    EXPECT_EQ(Var(d, "x"), 480);
    Input({}, 700, 200, false);
    Step();
    EXPECT_FALSE(Flag(d, "selected"));
    // Everything is cleared for the next object, since a leftover could block a drop or be picked
    // up instead. A name listed twice does no harm: the second pass finds none left.
    Remove({object, "obj_wallwood", "obj_tower", "obj_tower_dead", "obj_death_timer", "obj_gen", "obj_towermod"});
  }
}

}  // namespace
