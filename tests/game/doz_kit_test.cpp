// Doz's kit through the driver: the attack input's choice between the bolt and
// the special, the bolt's stamina and lock, the special's bubble and timed
// shield, the slots' inputs, and the class step's lock, poses, sprites, death
// check and slot dispatch.
#include <cmath>
#include <string>
#include <vector>

#include "tests/game/player_fixture.h"

namespace {

// Keyboard codes of the space bar and the Ctrl key.
constexpr int32_t kDozBoltKey = 32, kDozSpecialKey = 17;
constexpr uint32_t kDozFace1 = 1u << 0, kDozFace4 = 1u << 3;
constexpr double kDozStand = 458, kDozStandUp = 459, kDozWalk = 460, kDozWalkUp = 461, kDozCast = 462;

// Most tests run one class script on a prepared caster for a single frame of keys or pads and then
// read the caster's variables and the objects it made. Only the last test goes through the real
// player objects.
class DozKitTest : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    KitStart(8.0);
    game.SetGlobal("playerspeed", 1.0);
    game.SetGlobal("mperklvl", 1.0);
    EachSlotOnItsPad();
  }
  // A Doz of the slot as the player objects leave him: no cooldown, no charge, stamina to spare.
  int32_t MakeCaster(double slot = 1) {
    const int32_t id = MakePlayer(8, 400, 300);
    // A running cooldown would block an attack, an empty charge count keeps the special out unless
    // a test grants one, and xnb and ynb are the push that would move the caster.
    for (const char* name : {"cooldown", "grenades", "regen_cooldown", "xnb", "ynb"}) game.SetInstanceVar(id, name, 0.0);
    game.SetInstanceVar(id, "playerid", slot);
    // Far above any maximum, so the death check cannot interfere. The class step cuts it down,
    // which the walking test uses.
    game.SetInstanceVar(id, "hp", 1e6);
    return id;
  }
  size_t Bolts() { return game.Instances("obj_lightning").size(); }
  size_t Bubbles() { return game.Instances("obj_bubbleshield").size(); }
  void Clear() {
    Remove({"walltest", "obj_lightning", "obj_bubbleshield", "obj_player", "obj_player2", "obj_disp"});
    Forget();
  }
};

TEST_F(DozKitTest, TheAttackInputCastsABoltWhenReadyElseTheSpecialAndNothingWithoutStamina) {
  // The rows fit a cost of 59.75 - 0.25 x bonus and a lock of 30 - 3.5 x bonus. A bonus of 6 gives
  // 58.25 stamina and a lock of 9.
  struct Case {
    double stam, cooldown, grenades, perkcd, bonus;
    std::vector<int32_t> keys;
    size_t bolts, bubbles;
    // A stamina of 0.001 is enough to cast, because the cost is not compared with what is left.
    // The value then goes below zero, to 0.001 - 59.75.
    double stamAfter, lock;  // lock: the bolt's delay and cooldown
  } const kCases[] = {
      {0, 0, 1, 0, 0, {kDozBoltKey, kDozSpecialKey}, 0, 0, 0, 0},  // the held bolt takes the step, without stamina
      {0.001, 0, 1, 0, 0, {kDozBoltKey, kDozSpecialKey}, 1, 0, 0.001 - 59.75, 30},
      {100, 0.5, 1, 0, 0, {kDozBoltKey, kDozSpecialKey}, 0, 1, 100, 0},  // the bolt is not ready: the special
      {100, 0, 1, 1, 0, {kDozSpecialKey}, 0, 0, 100, 0},              // the special's cooldown runs
      {100, 0, 0, 0, 0, {kDozSpecialKey}, 0, 0, 100, 0},              // no charge
      {100, 0, 1, 0, 1, {kDozBoltKey}, 1, 0, 100 - 59.5, 26.5},
      {100, 0, 1, 0, 6, {kDozBoltKey}, 1, 0, 100 - 58.25, 9},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "stam " << c.stam << " cooldown " << c.cooldown << " bonus " << c.bonus);
    // Set for every row, as the global keeps the value of the row before.
    game.SetGlobal("cooldown_bonus", c.bonus);
    const int32_t id = MakeCaster();
    game.SetInstanceVar(id, "direction", 90.0);
    game.SetInstanceVar(id, "stam", c.stam);
    game.SetInstanceVar(id, "cooldown", c.cooldown);
    game.SetInstanceVar(id, "grenades", c.grenades);
    game.SetInstanceVar(id, "perkcd", c.perkcd);
    game.SetInstanceVar(id, "cd", 0.0);
    KeysFrame(id, "scr_mage_shoot_1", c.keys);
    ASSERT_EQ(Bolts(), c.bolts);
    EXPECT_EQ(Bubbles(), c.bubbles);
    // Each bubble costs one charge, and a cast bolt or an empty step costs none.
    EXPECT_EQ(Var(id, "grenades"), c.grenades - double(c.bubbles));
    EXPECT_NEAR(Var(id, "stam"), c.stamAfter, 1e-9);
    if (c.bolts == 1) {
      const int32_t bolt = game.Instances("obj_lightning")[0];
      EXPECT_EQ(Var(id, "bullet"), bolt);
      EXPECT_EQ(Var(id, "cooldown"), c.lock);
      EXPECT_EQ(Var(id, "delay"), c.lock);
      EXPECT_EQ(Var(id, "cause"), 1);
      // The test put cd at 0 before the frame, so 60 can only come from the cast. The branch for
      // no bolt expects the 0 to remain.
      EXPECT_EQ(Var(id, "cd"), 60);
      EXPECT_EQ(Var(bolt, "pierce"), 100);
      EXPECT_EQ(Var(bolt, "damage"), 1);
      // The picture keeps the caster's facing of 90 while the flight direction carries the random
      // spread, so the two may differ by up to 30 degrees.
      EXPECT_EQ(Var(bolt, "image_angle"), 90);  // the facing, without the spread
      const double spread = Var(bolt, "direction") - 90;
      EXPECT_LE(std::fabs(spread), 30 + 1e-4);
      // The spread is drawn in whole degrees. The small tolerance allows for rounding in the
      // stored direction.
      EXPECT_NEAR(spread, std::round(spread), 1e-4);
    } else {
      EXPECT_EQ(Var(id, "delay"), 0);
      EXPECT_EQ(Var(id, "cd"), 0);
    }
    Clear();
  }
}

TEST_F(DozKitTest, TheSpecialRaisesOneBubbleAndATimedShieldOfThePerkLength) {
  for (double perk : {1.0, 3.0}) {
    SCOPED_TRACE(perk);
    game.SetGlobal("mperklvl", perk);
    // Perk 1 gives 180 + 45 = 225 steps and perk 3 gives 180 + 135 = 315.
    const double length = 180 + 45 * perk;
    // Slot 3 is paired with the script of slot one, so a playerid of 3 on the bubble shows that it
    // is copied from the caster and not fixed by the script.
    const int32_t id = MakeCaster(3);
    game.SetInstanceVar(id, "grenades", 2.0);
    KeysFrame(id, "scr_mage_shoot_1", {kDozSpecialKey});
    const std::vector<int32_t> bubbles = game.Instances("obj_bubbleshield");
    ASSERT_EQ(bubbles.size(), 1u);
    EXPECT_EQ(Var(id, "grenades"), 1);
    // The script leaves the new bubble's id in the caster's variable i, so code that keeps another
    // value there across a special would lose it.
    EXPECT_EQ(Var(id, "i"), bubbles[0]);
    EXPECT_EQ(Var(bubbles[0], "maxlife"), length);
    EXPECT_EQ(Var(bubbles[0], "life"), length);
    EXPECT_EQ(Var(bubbles[0], "playerid"), 3);
    EXPECT_EQ(Var(bubbles[0], "x"), 400);
    EXPECT_EQ(Var(bubbles[0], "y"), 300);
    EXPECT_EQ(Var(id, "perktime"), length);
    // The cooldown is 180 at either perk level, shorter than even the 225 steps of perk 1.
    EXPECT_EQ(Var(id, "perkcd"), 180);
    // These two hold booleans of the game and are read as such, while the strengths below are
    // numbers.
    for (const char* flag : {"hasShield", "shieldOnTimer"}) EXPECT_TRUE(game.InstanceVar(id, flag).v.AsBool()) << flag;
    // The shield starts with as many hit points as the special has steps, so a higher perk makes
    // it both longer and stronger.
    for (const char* strength : {"shieldTimer", "shieldhpmax", "shieldhp"}) EXPECT_EQ(Var(id, strength), length) << strength;
    EXPECT_EQ(Bolts(), 0u);
    Clear();
  }
}

TEST_F(DozKitTest, EverySlotCastsFromItsOwnPadAndAPadSpecialNeedsANewPress) {
  struct Case {
    const char* script;
    int pad;
  } const kCases[] = {{"scr_mage_shoot_1", 0}, {"scr_mage_shoot_2", 1}, {"scr_mage_shoot_3", 2}, {"scr_mage_shoot_4", 3}};
  // Moves slot one from the keyboard to the first pad, so that all four scripts can be driven the
  // same way.
  game.SetGlobal("p1keyboard", GameValue::Bool(false));
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.script);
    const int32_t id = MakeCaster(c.pad + 1);
    game.SetInstanceVar(id, "grenades", 3.0);
    // Slot one is left out of the check against foreign input, which holds down the keyboard's
    // attack keys.
    if (c.pad > 0) {
      // The next pad in a circle, so slot four is tested against the first pad: (3 + 1) % 4 = 0.
      FrameInput others = Pads((c.pad + 1) % 4, kDozFace1 | kDozFace4);
      others.keysDown = {kDozBoltKey, kDozSpecialKey};
      PadFrame(id, c.script, others);  // the keys and another slot's pad do nothing here
      EXPECT_EQ(Bolts() + Bubbles(), 0u);
    }
    PadFrame(id, c.script, Pads(c.pad, kDozFace1));
    EXPECT_EQ(Bolts(), 1u);
    // Clears the lock left by the bolt, so the special is cast by its own button and not because
    // the bolt was unavailable.
    game.SetInstanceVar(id, "cooldown", 0.0);
    PadFrame(id, c.script, Pads(c.pad, kDozFace4));
    EXPECT_EQ(Bubbles(), 1u);
    // With the cooldown cleared and charges left, the button still being down is the only thing
    // that can stop a second bubble.
    game.SetInstanceVar(id, "perkcd", 0.0);
    PadFrame(id, c.script, Pads(c.pad, kDozFace4));  // still held: no new press
    EXPECT_EQ(Bubbles(), 1u);
    EXPECT_EQ(Var(id, "grenades"), 2);
    Clear();
  }
  // Slot one's Ctrl is a held test: it spends again as soon as the cooldown allows.
  const int32_t id = MakeCaster();
  game.SetInstanceVar(id, "grenades", 3.0);
  KeysFrame(id, "scr_mage_shoot_1", {kDozSpecialKey});
  // The same preparation as in the pad check above, but here the second frame does cast, which
  // leaves one of three charges.
  game.SetInstanceVar(id, "perkcd", 0.0);
  KeysFrame(id, "scr_mage_shoot_1", {kDozSpecialKey});
  EXPECT_EQ(Bubbles(), 2u);
  EXPECT_EQ(Var(id, "grenades"), 1);
  Clear();
}

TEST_F(DozKitTest, AHeldBoltLeavesEveryWholeLockWhileTheCastingStepStillWalks) {
  struct Case {
    double bonus;
    // The lock counts down one a step, so a fractional one costs a whole extra step: 26.5 becomes
    // a period of 27, while 30 and 9 stay as they are.
    int period;
  } const kCases[] = {{0, 30}, {1, 27}, {6, 9}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.bonus);
    game.SetGlobal("cooldown_bonus", c.bonus);
    const int32_t id = MakeCaster();
    // The maximum is raised together with the stamina, so that casts at nearly 60 each are limited
    // by the lock alone.
    game.SetInstanceVar(id, "maxstam", 1e6);
    game.SetInstanceVar(id, "stam", 1e6);
    std::vector<int> castFrames;
    // Four casts, one period apart, fit into these frames only if the first falls in frame 0. For
    // a period of 30 they come at 0, 30, 60 and 90.
    for (int frame = 0; frame <= 3 * c.period; ++frame) {
      // Taken before the frame, so the position can be compared across exactly one step.
      const double x = X(id);
      KeysFrame(id, "scr_magicboi_1", {kDozBoltKey, kRightKey});
      // Only bolts new since the last look are counted, since the earlier ones may still be
      // flying.
      const size_t fresh = Fresh("obj_lightning").size();
      ASSERT_LE(fresh, 1u);
      if (fresh == 1) {
        castFrames.push_back(frame);
        EXPECT_GT(X(id), x);                         // the casting step still walks
        EXPECT_EQ(Var(id, "sprite_index"), kDozWalk);  // and picks the walking sprite
      } else if (!castFrames.empty()) {
        // Right is held in every frame, so an unchanged x shows that the lock also blocks walking.
        EXPECT_EQ(X(id), x);  // locked
        EXPECT_EQ(Var(id, "sprite_index"), kDozCast);
      }
    }
    ASSERT_EQ(castFrames.size(), 4u);
    for (size_t n = 1; n < castFrames.size(); ++n) EXPECT_EQ(castFrames[n] - castFrames[n - 1], c.period);
    Clear();
  }
}

TEST_F(DozKitTest, WhileLockedThePoseFollowsTheCause) {
  struct Case {
    // The step takes 1 from the delay before choosing the pose: 3 is handled as 2, and 1.5 as 0.5.
    double cause, delay;
    // The push also drops by 1 before it is applied, so an xnb of 4 becomes 3 and carries the
    // caster from 400 to 403.
    double sprite, alpha, imageSpeed, xnb, x;
  } const kCases[] = {
      {1, 3, kDozCast, 1, 1, 0, 400},    // the casting pose keeps the animation speed it had
      {2, 3, kDozWalk, 1, 0.1, 0, 400},  // the throw pose
      {4, 3, 391, 0, 1, 3, 403},      // blinks and is knocked back
      {4, 1.5, 391, 1, 1, 0, 400},    // locked at 0.5: no knockback, alpha and push reset
      {3, 3, 391, 1, 1, 0, 400},      // any other cause: upright and opaque
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "cause " << c.cause << " delay " << c.delay);
    const int32_t id = MakeCaster();
    // Sprite 391 is none of the poses and 20 is an unusual angle, so a value that survives the
    // step shows that the branch left it alone.
    game.SetInstanceVar(id, "sprite_index", 391.0);
    game.SetInstanceVar(id, "image_alpha", 1.0);
    game.SetInstanceVar(id, "image_speed", 1.0);
    game.SetInstanceVar(id, "image_angle", 20.0);
    game.SetInstanceVar(id, "direction", 90.0);
    game.SetInstanceVar(id, "cause", c.cause);
    game.SetInstanceVar(id, "delay", c.delay);
    game.SetInstanceVar(id, "xnb", 4.0);
    // Walking and attacking are both requested. The only movement allowed is the knockback, and no
    // bolt may appear.
    KeysFrame(id, "scr_magicboi_1", {kRightKey, kDozBoltKey});
    EXPECT_EQ(Var(id, "sprite_index"), c.sprite);
    EXPECT_EQ(Var(id, "image_alpha"), c.alpha);
    EXPECT_NEAR(Var(id, "image_speed"), c.imageSpeed, 1e-6);
    // Causes 1 and 4 keep the tilt, even in the row where the knockback has ended. The others set
    // the caster upright.
    EXPECT_EQ(Var(id, "image_angle"), c.cause == 1 || c.cause == 4 ? 20 : 0);
    EXPECT_EQ(Var(id, "xnb"), c.xnb);
    EXPECT_EQ(X(id), c.x);
    EXPECT_EQ(Bolts(), 0u);  // no attack input while locked
    Clear();
  }
}

TEST_F(DozKitTest, WhenFreeTheStepWalksPicksTheSpriteAndFacesTheWalk) {
  struct Case {
    std::vector<int32_t> keys;
    double direction;
    // A standing caster picks the back view only when facing up (90). Walking animates at speed /
    // 5, so 4 gives 0.8.
    double sprite, imageSpeed, xscale;
  } const kCases[] = {
      {{}, 90, kDozStandUp, 0, -1},         {{}, 270, kDozStand, 0, -1},         {{}, 0, kDozStand, 0, -1},
      {{kRightKey}, 0, kDozWalk, 0.8, -1},  {{kLeftKey}, 0, kDozWalk, 0.8, 1},   // spd 4 / 5
      {{kUpKey}, 0, kDozWalkUp, 0.8, -1},   {{kDownKey}, 0, kDozWalk, 0.8, -1},  // moving vertically keeps the facing
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.keys.size() << " " << c.direction);
    const int32_t id = MakeCaster();
    // Starting mirrored makes the left walk the one row that changes the scale. Standing and
    // vertical rows must leave it at -1.
    game.SetInstanceVar(id, "image_xscale", -1.0);
    game.SetInstanceVar(id, "direction", c.direction);
    KeysFrame(id, "scr_magicboi_1", c.keys);
    EXPECT_EQ(Var(id, "sprite_index"), c.sprite);
    EXPECT_NEAR(Var(id, "image_speed"), c.imageSpeed, 1e-6);
    EXPECT_EQ(Var(id, "image_xscale"), c.xscale);
    EXPECT_EQ(Var(id, "dfspd"), 4);
    // MakeCaster gave 1e6 hit points, so equality here means that the step applied the limit.
    EXPECT_EQ(Var(id, "hp"), Var(id, "player_maxhp"));  // cut to the maximum
    Clear();
  }
}

TEST_F(DozKitTest, AFreeCasterAtNoHealthDiesAndTheShopRoomRefillsALockedOne) {
  const int32_t dying = MakeCaster();
  game.SetInstanceVar(dying, "hp", 0.0);
  KeysFrame(dying, "scr_magicboi_2", {});
  EXPECT_FALSE(game.Call("instance_exists", {double(dying)}).AsReal() != 0);
  // The death leaves this object behind, and it is removed before the second half goes on in
  // another room.
  Remove({"obj_death_timer"});

  Enter("rm_shop");
  const int32_t locked = MakeCaster();
  game.SetInstanceVar(locked, "hp", 0.0);
  // A delay of 10 keeps this caster locked through the step, unlike the free one above that died
  // with the same 0 hit points.
  game.SetInstanceVar(locked, "delay", 10.0);
  // Starting below zero shows whether the countdown stops there. All three move on to -6, so code
  // reading them has to test for zero or less, not for equality.
  for (const char* timer : {"cooldown", "inv", "perkcd"}) game.SetInstanceVar(locked, timer, -5.0);
  KeysFrame(locked, "scr_magicboi_4", {});
  EXPECT_EQ(Var(locked, "hp"), Var(locked, "player_maxhp"));  // locked: no death check this step
  EXPECT_EQ(Var(locked, "delay"), 9);
  for (const char* timer : {"cooldown", "inv", "perkcd"}) EXPECT_EQ(Var(locked, timer), -6) << timer;  // no floor
  Clear();
}

TEST_F(DozKitTest, ThePlayerObjectsOfSlotsOneAndTwoRunDozsStep) {
  // Slot one plays on the keyboard and slot two on the second pad, so one input frame drives both
  // at once.
  game.SetGlobal("players", 2.0);
  game.SetGlobal("p1keyboard", GameValue::Bool(true));
  const int32_t one = game.Create("obj_player", 300, 300);
  const int32_t two = game.Create("obj_player2", 500, 300);
  for (int32_t id : {one, two}) game.SetInstanceVar(id, "hp", 1000.0);
  FrameInput input = Pads(1, kDozFace1);
  input.keysDown = {kDozBoltKey};
  ASSERT_TRUE(game.SetInput(input));
  // A full game step is used instead of a direct script call, so this also covers how the player
  // objects choose their class step.
  ASSERT_TRUE(game.Step(1)) << game.Error();
  const std::vector<int32_t> bolts = game.Instances("obj_lightning");
  ASSERT_EQ(bolts.size(), 2u);
  // The first bolt belongs to slot one, so the check relies on slot one's step running before slot
  // two's.
  EXPECT_EQ(Var(one, "bullet"), bolts[0]);
  EXPECT_EQ(Var(two, "bullet"), bolts[1]);
  for (int32_t id : {one, two}) {
    EXPECT_EQ(Var(id, "dfspd"), 4);
    EXPECT_EQ(Var(id, "cause"), 1);
    // The full lock of 30 is still there after the step, because the countdown comes before the
    // cast.
    EXPECT_EQ(Var(id, "delay"), 30);
  }
  Clear();
}

}  // namespace
