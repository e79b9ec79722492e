// Snipe's kit through the driver: the rifle, the bottle and the special from
// each slot's inputs and their locks, the burst of 30 bullets, the class step's
// poses, sprites and timing, and the slot objects running it.
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "tests/game/player_fixture.h"

namespace {

// Checks Snipe's attack and step scripts by making a rifleman in a known state, feeding him frames
// of keys or pad buttons, and reading back his variables and the bullets and bottles he left.
// Tests that call an attack script directly see cooldown and delay exactly as the attack wrote
// them. Tests that call a step script frame after frame see those two locks count down and decide
// when he may fire and walk again. The last test runs a whole game step on the player objects
// instead. Passes of a loop share one room, so each ends with Clear() before the next counts its
// shots.
constexpr int32_t kSnipeRifleKey = 32, kSnipeSpecialKey = 17, kSnipeBottleKey = 90;
// Masks of the pad's buttons; they are or-ed together so that one frame can press all three
// attacks at once.
constexpr uint32_t kSnipeFace1 = 1u << 0, kSnipeFace3 = 1u << 2, kSnipeFace4 = 1u << 3;
// Sprite indices as the scripts write them to sprite_index. The aiming poses belong to the locked
// time after a rifle shot; the walk sprite is also the pose while a thrown bottle keeps him busy.
constexpr double kSnipeStand = 422, kSnipeStandUp = 423, kSnipeWalk = 424, kSnipeWalkUp = 425, kSnipeAimSide = 426, kSnipeAimUp = 427,
                 kSnipeAimDown = 428;

class SnipeKitTest : public PlayerTest {
 protected:
  void SetUp() override {
    // The base set-up comes first because the lines after it change the game it prepares. The
    // walking test expects its dfspd of 1.5 with playerspeed at 1.
    PlayerTest::SetUp();
    KitStart(6.0);
    game.SetGlobal("playerspeed", 1.0);
    EachSlotOnItsPad();
  }
  // A Snipe of the slot as the player objects leave him, ready to attack.
  int32_t MakeRifleman(double slot = 1) {
    const int32_t id = MakePlayer(6, 400, 300);
    // Without a charge the special does nothing, so a test that wants it must set grenades itself.
    // Zero xnb and ynb mean that no knockback is under way.
    for (const char* name : {"grenades", "regen_cooldown", "xnb", "ynb"}) game.SetInstanceVar(id, name, 0.0);
    // Below zero is where the step scripts let him attack, so the first frame of a test can
    // already fire.
    game.SetInstanceVar(id, "cooldown", -1.0);
    game.SetInstanceVar(id, "playerid", slot);
    game.SetInstanceVar(id, "hp", 1e6);
    return id;
  }
  // Empties the room between the passes of a loop, so that checks such as "exactly one bullet" do
  // not count shots of an earlier pass.
  void Clear() {
    Remove({"walltest", "obj_sniperbulletGOOD", "obj_sniperbulletGOODspecial", "obj_molitov", "obj_molitov_fire",
            "obj_player", "obj_player3", "obj_disp"});
    Forget();
  }
};

TEST_F(SnipeKitTest, TheRifleFiresAlongTheFacingAndLocksByTheUpgradeLevel) {
  struct Case {
    double bonus, facing;
    // Both locks lose 3 steps for each point of bonus: bonus 3 gives 85 - 9 = 76 and 20 - 9 = 11,
    // bonus 6 gives 85 - 18 = 67 and 20 - 18 = 2.
    double cooldown, delay;
  } const kCases[] = {{0, 0, 85, 20}, {0, 90, 85, 20}, {3, 180, 76, 11}, {6, 270, 67, 2}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "bonus " << c.bonus << " facing " << c.facing);
    game.SetGlobal("cooldown_bonus", c.bonus);
    const int32_t id = MakeRifleman(2);
    game.SetInstanceVar(id, "direction", c.facing);
    KeysFrame(id, "scr_sniper_shoot", {kSnipeRifleKey});
    const std::vector<int32_t> bullets = game.Instances("obj_sniperbulletGOOD");
    ASSERT_EQ(bullets.size(), 1u);
    // The script leaves the id of the bullet it made in the shooter's own variable i.
    EXPECT_EQ(Var(id, "i"), bullets[0]);
    EXPECT_EQ(Var(bullets[0], "speed"), 30);
    EXPECT_EQ(Var(bullets[0], "life"), 20);
    EXPECT_EQ(Var(bullets[0], "playerid"), 2);
    EXPECT_EQ(Var(bullets[0], "direction"), c.facing);
    EXPECT_EQ(Var(bullets[0], "image_angle"), c.facing);
    EXPECT_EQ(Var(id, "cause"), 1);
    EXPECT_EQ(Var(id, "cooldown"), c.cooldown);
    EXPECT_EQ(Var(id, "delay"), c.delay);
    Clear();
  }
}

TEST_F(SnipeKitTest, AHeldRifleFiresOnceTheCooldownIsBelowZeroAndStandsInThePoseMeanwhile) {
  struct Case {
    double bonus;
    // The period is the cooldown plus one, because a cooldown of exactly 0 still blocks: 85 gives
    // 86 and 67 gives 68. Control returns after as many steps as the delay, 20 or 2.
    int period, control;  // steps between shots, steps until the rifleman walks again
  } const kCases[] = {{0, 86, 20}, {6, 68, 2}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.bonus);
    game.SetGlobal("cooldown_bonus", c.bonus);
    const int32_t id = MakeRifleman();
    // He starts facing up while the right key is held. The shooting step walks and turns him
    // first, which is why the pose checked below is the sideways one.
    game.SetInstanceVar(id, "direction", 90.0);
    std::vector<int> shots;
    int shotFrame = -1;
    // The last frame is included so that the third shot, due at 2 * period, still falls inside the
    // loop.
    for (int frame = 0; frame <= 2 * c.period; ++frame) {
      const double x = X(id);
      KeysFrame(id, "scr_sniper_1", {kSnipeRifleKey, kRightKey});
      if (!Fresh("obj_sniperbulletGOOD").empty()) {
        shots.push_back(frame);
        shotFrame = frame;
        EXPECT_GT(X(id), x);  // the shooting step walks first
      } else if (shotFrame >= 0 && frame - shotFrame < c.control) {
        EXPECT_EQ(X(id), x) << frame;
        EXPECT_EQ(Var(id, "sprite_index"), kSnipeAimSide);
      } else if (shotFrame >= 0 && frame - shotFrame == c.control) {
        EXPECT_GT(X(id), x) << frame;  // control is back
      }
    }
    EXPECT_EQ(shots, (std::vector<int>{0, c.period, 2 * c.period}));
    Clear();
  }
}

TEST_F(SnipeKitTest, RifleBottleAndSpecialInOneStepEachStartAndTheLaterOnesLocksWin) {
  struct Case {
    std::vector<int32_t> keys;
    double grenades;
    size_t bullets, bottles;
    // The attacks run in the order rifle, bottle, special, and each that starts overwrites the
    // locks: 85 and 20, then 100 and 30, then 120 and 120. Rifle and bottle together therefore end
    // at 100 and 30.
    double loops, cause, cooldown, delay;
  } const kCases[] = {
      {{kSnipeRifleKey, kSnipeBottleKey}, 0, 1, 1, 0, 2, 100, 30},
      {{kSnipeRifleKey, kSnipeBottleKey, kSnipeSpecialKey}, 1, 1, 1, 30, 2, 120, 120},  // the special leaves the cause
      {{kSnipeRifleKey, kSnipeSpecialKey}, 1, 1, 0, 30, 1, 120, 120},
      {{kSnipeSpecialKey}, 0, 0, 0, 0, 1, -1, 0},  // no charge: nothing at all
      {{kSnipeBottleKey}, 0, 0, 1, 0, 2, 100, 30},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.keys.size() << " keys, " << c.grenades << " charges");
    const int32_t id = MakeRifleman(3);
    game.SetInstanceVar(id, "direction", 180.0);
    game.SetInstanceVar(id, "grenades", c.grenades);
    KeysFrame(id, "scr_sniper_shoot", c.keys);
    EXPECT_EQ(game.Instances("obj_sniperbulletGOOD").size(), c.bullets);
    const std::vector<int32_t> bottles = game.Instances("obj_molitov");
    ASSERT_EQ(bottles.size(), c.bottles);
    // A charge is spent only when the special really starts, which a loops of 30 shows.
    EXPECT_EQ(Var(id, "grenades"), c.grenades > 0 && c.loops > 0 ? c.grenades - 1 : c.grenades);
    EXPECT_EQ(Var(id, "loops"), c.loops);
    EXPECT_EQ(Var(id, "cause"), c.cause);
    EXPECT_EQ(Var(id, "cooldown"), c.cooldown);
    EXPECT_EQ(Var(id, "delay"), c.delay);
    for (int32_t b : bottles) {
      EXPECT_EQ(Var(b, "sprite_index"), 565);
      EXPECT_EQ(Var(b, "speed"), 4);
      // The bottle takes the thrower's facing three times over: for its flight, its drawing and
      // its own dfdir.
      for (const char* facing : {"direction", "image_angle", "dfdir"}) EXPECT_EQ(Var(b, facing), 180) << facing;
      EXPECT_EQ(Var(b, "playerid"), 3);
    }
    Clear();
  }
}

TEST_F(SnipeKitTest, TheBurstFiresThirtyBulletsOnePerStepAlongTheFacingThenGivesControlBack) {
  const int32_t id = MakeRifleman(2);
  game.SetInstanceVar(id, "direction", 90.0);
  game.SetInstanceVar(id, "grenades", 1.0);
  // This step only arms the burst: loops becomes 30 and the first bullet comes in the next step,
  // so the loop below starts at frame 1.
  KeysFrame(id, "scr_sniper_1", {kSnipeSpecialKey});
  EXPECT_EQ(Var(id, "loops"), 30);
  std::vector<int> burstFrames;
  int moved = -1, shot = -1;
  // Ends at the first rifle shot, expected at frame 131; 140 only bounds the wait.
  for (int frame = 1; frame <= 140 && shot < 0; ++frame) {
    if (frame == 10) {  // a hit in the burst neither stops it nor knocks the rifleman back
      game.SetInstanceVar(id, "cause", 4.0);
      game.SetInstanceVar(id, "delay", 60.0);
      game.SetInstanceVar(id, "xnb", 5.0);
    }
    const double x = X(id);
    // Walking, rifle and special are held throughout, so the first frame on which a lock lets one
    // of them through is the one recorded.
    KeysFrame(id, "scr_sniper_1", {kRightKey, kSnipeRifleKey, kSnipeSpecialKey});
    const std::vector<int32_t> fresh = Fresh("obj_sniperbulletGOODspecial");
    ASSERT_LE(fresh.size(), 1u);
    if (!fresh.empty()) {
      burstFrames.push_back(frame);
      EXPECT_EQ(Var(fresh[0], "direction"), 90);
      EXPECT_EQ(Var(fresh[0], "speed"), 40);
      EXPECT_EQ(Var(fresh[0], "life"), 20);
      EXPECT_EQ(Var(fresh[0], "playerid"), 2);
      EXPECT_EQ(X(fresh[0]), 400);  // all from where the burst began
      // Also true on frame 10, so the bullet of that step has put back the cause that was just set
      // to 4.
      EXPECT_EQ(Var(id, "cause"), 1);
    }
    if (moved < 0 && X(id) != x) moved = frame;
    if (!Fresh("obj_sniperbulletGOOD").empty()) shot = frame;
  }
  ASSERT_EQ(burstFrames.size(), 30u);
  EXPECT_EQ(burstFrames.front(), 1);
  EXPECT_EQ(burstFrames.back(), 30);
  EXPECT_EQ(Var(id, "grenades"), 0);  // the held Ctrl found no charge later
  EXPECT_EQ(moved, 70);   // control back 40 steps after the last bullet
  // The special's own cooldown of 120 would have run out at frame 121. Firing at 131, which is 30
  // + 101, shows that the wait runs from the last bullet.
  EXPECT_EQ(shot, 131);   // the next attack 101 steps after it
  EXPECT_EQ(Var(id, "direction"), 0);  // turned only once free
  Clear();
}

TEST_F(SnipeKitTest, DuringABurstOnlySlotsTwoToFourAreRefilledInTheShop) {
  Enter("rm_shop");
  for (const char* step : {"scr_sniper_1", "scr_sniper_2", "scr_sniper_3", "scr_sniper_4"}) {
    SCOPED_TRACE(step);
    // The playerid is 1 in every pass, so the different refills come from the step script that
    // runs and not from the slot number.
    const int32_t id = MakeRifleman();
    // Stands for a burst with five bullets to go; one step fires one and leaves 4.
    game.SetInstanceVar(id, "loops", 5.0);
    game.SetInstanceVar(id, "hp", 1.0);
    KeysFrame(id, step, {});
    EXPECT_EQ(Var(id, "loops"), 4);
    EXPECT_EQ(Var(id, "hp"), std::string(step) == "scr_sniper_1" ? 1 : Var(id, "player_maxhp"));
    game.SetInstanceVar(id, "loops", 0.0);
    // The delay keeps him busy without a burst, which shows that the refill does not wait for
    // control to return.
    game.SetInstanceVar(id, "delay", 50.0);
    KeysFrame(id, step, {});
    EXPECT_EQ(Var(id, "hp"), Var(id, "player_maxhp"));  // outside a burst every slot is refilled
    Clear();
  }
}

TEST_F(SnipeKitTest, EverySlotAttacksFromItsOwnPadAndSlotOneAlsoFromItsKeys) {
  struct Case {
    const char* script;
    int pad;
    bool keys;  // slot one on a pad still answers its keys
  } const kCases[] = {{"scr_sniper_shoot2", 1, false}, {"scr_sniper_shoot3", 2, false},
                      {"scr_sniper_shoot4", 3, false}, {"scr_sniper_shoot", 0, false},
                      {"scr_sniper_shoot", 0, true}};
  // Puts slot one on its pad; the last case then shows that its keys still answer.
  game.SetGlobal("p1keyboard", GameValue::Bool(false));
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.script << (c.keys ? " keys" : ""));
    const int32_t id = MakeRifleman(c.pad + 1);
    game.SetInstanceVar(id, "grenades", 3.0);
    if (c.pad > 0) {
      // The neighbouring pad and slot one's keys press everything first, and nothing may happen.
      // For pad 3 the neighbour wraps round to 0. Slot one is left out because the keys are its
      // own.
      FrameInput others = Pads((c.pad + 1) % 4, kSnipeFace1 | kSnipeFace3 | kSnipeFace4);
      others.keysDown = {kSnipeRifleKey, kSnipeBottleKey, kSnipeSpecialKey};
      PadFrame(id, c.script, others);
      EXPECT_TRUE(Fresh("obj_sniperbulletGOOD").empty() && Fresh("obj_molitov").empty());
      EXPECT_EQ(Var(id, "loops"), 0);
    }
    FrameInput all = Pads(c.pad, kSnipeFace1 | kSnipeFace3 | kSnipeFace4);
    if (c.keys) {
      all = Pads();
      all.keysDown = {kSnipeRifleKey, kSnipeBottleKey, kSnipeSpecialKey};
    }
    PadFrame(id, c.script, all);
    EXPECT_EQ(Fresh("obj_sniperbulletGOOD").size(), 1u);
    EXPECT_EQ(Fresh("obj_molitov").size(), 1u);
    EXPECT_EQ(Var(id, "loops"), 30);
    // The attack script is called directly, so the locks written by the first call do not hold
    // back this one; holding them is left to the step scripts.
    PadFrame(id, c.script, all);  // held: the rifle fires again; the pads' bottle and special want a press
    EXPECT_EQ(Fresh("obj_sniperbulletGOOD").size(), 1u);
    const bool held = c.pad == 0;  // slot one reads its bottle button and keys held
    EXPECT_EQ(Fresh("obj_molitov").size(), held ? 1u : 0u);
    // Of the 3 charges, held keys spend one in both frames and leave 1, while a held pad button
    // counts as one press and leaves 2.
    EXPECT_EQ(Var(id, "grenades"), c.keys ? 1 : 2);
    Clear();
  }
}

TEST_F(SnipeKitTest, WhileBusyThePoseFollowsTheCauseAndTheFacing) {
  struct Case {
    double cause, direction;
    double sprite, alpha, imageSpeed, angle;
  } const kCases[] = {
      {1, 0, kSnipeAimSide, 1, 1, 20}, {1, 90, kSnipeAimUp, 1, 1, 20}, {1, 270, kSnipeAimDown, 1, 1, 20},
      {2, 90, kSnipeWalk, 1, 0.1, 0},  {4, 0, 391, 0, 1, 20},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "cause " << c.cause << " direction " << c.direction);
    const int32_t id = MakeRifleman();
    // Starting values chosen to be recognised: where the table repeats 391, 1 or 20, the step has
    // left that variable alone. Cause 2 resets the angle to 0 and cause 4 hides him with alpha 0.
    game.SetInstanceVar(id, "sprite_index", 391.0);
    game.SetInstanceVar(id, "image_alpha", 1.0);
    game.SetInstanceVar(id, "image_speed", 1.0);
    game.SetInstanceVar(id, "image_angle", 20.0);
    game.SetInstanceVar(id, "direction", c.direction);
    game.SetInstanceVar(id, "cause", c.cause);
    // A running delay makes the step take its busy branch, so neither the right key nor the rifle
    // key may act.
    game.SetInstanceVar(id, "delay", 3.0);
    KeysFrame(id, "scr_sniper_1", {kRightKey, kSnipeRifleKey});
    EXPECT_EQ(Var(id, "sprite_index"), c.sprite);
    EXPECT_EQ(Var(id, "image_alpha"), c.alpha);
    EXPECT_NEAR(Var(id, "image_speed"), c.imageSpeed, 1e-6);
    EXPECT_EQ(Var(id, "image_angle"), c.angle);
    EXPECT_EQ(X(id), 400);
    EXPECT_TRUE(game.Instances("obj_sniperbulletGOOD").empty());
    Clear();
  }
}

TEST_F(SnipeKitTest, InControlTheStepWalksPicksTheSpriteAndFacesTheWalk) {
  struct Case {
    std::vector<int32_t> keys;
    double direction;
    // The walking sprite is drawn facing left, so walking right mirrors it with an xscale of -1.
    double sprite, imageSpeed, xscale;
  } const kCases[] = {
      {{}, 90, kSnipeStandUp, 0, 1},         {{}, 270, kSnipeStand, 0, 1},         {{kRightKey}, 0, kSnipeWalk, 0.3, -1},
      {{kLeftKey}, 0, kSnipeWalk, 0.3, 1},   {{kUpKey}, 0, kSnipeWalkUp, 0.3, 1},  // spd 1.5 / 5
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.keys.size() << " " << c.direction);
    const int32_t id = MakeRifleman();
    game.SetInstanceVar(id, "cooldown", 50.0);
    game.SetInstanceVar(id, "image_xscale", 1.0);
    game.SetInstanceVar(id, "direction", c.direction);
    KeysFrame(id, "scr_sniper_1", c.keys);
    EXPECT_EQ(Var(id, "sprite_index"), c.sprite);
    EXPECT_NEAR(Var(id, "image_speed"), c.imageSpeed, 1e-6);
    EXPECT_EQ(Var(id, "image_xscale"), c.xscale);
    EXPECT_EQ(Var(id, "dfspd"), 1.5);
    // He was made with 1e6 health, so the step itself has brought it to player_maxhp.
    EXPECT_EQ(Var(id, "hp"), Var(id, "player_maxhp"));
    Clear();
  }
}

TEST_F(SnipeKitTest, ThePlayerObjectsOfSlotsOneAndThreeRunSnipesStep) {
  game.SetGlobal("players", 3.0);
  const int32_t one = game.Create("obj_player", 300, 300);
  const int32_t three = game.Create("obj_player3", 500, 300);
  for (int32_t id : {one, three}) {
    // These objects do not come from MakeRifleman, so health and a cooldown that allows a shot are
    // set here.
    game.SetInstanceVar(id, "hp", 1000.0);
    game.SetInstanceVar(id, "cooldown", -1.0);
  }
  // Pads are numbered from 0, so pad 2 belongs to slot three; slot one fires with its key in the
  // same step.
  FrameInput input = Pads(2, kSnipeFace1);
  input.keysDown = {kSnipeRifleKey};
  ASSERT_TRUE(game.SetInput(input));
  ASSERT_TRUE(game.Step(1)) << game.Error();
  const std::vector<int32_t> bullets = game.Instances("obj_sniperbulletGOOD");
  ASSERT_EQ(bullets.size(), 2u);
  EXPECT_EQ(Var(bullets[0], "playerid"), 1);
  EXPECT_EQ(Var(bullets[1], "playerid"), 3);
  Clear();
}

}  // namespace
