// Quest's kit through the driver: a star a step while the throw input is held,
// the two-stage special and its pause, the class step's sprites, facing and
// death check, the slot-one object running it; and the throwing star's start,
// growth, spin, pierce by age and contact, homing and end.
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "tests/game/attack_objects_fixture.h"
#include "tests/game/player_fixture.h"

namespace {

constexpr int32_t kQuestThrowKey = 32, kQuestSpecialKey = 17;
// The pad's buttons field is a bit mask, so a pressed button is one bit set: face 1 is bit 0.
constexpr uint32_t kQuestFace1 = 1u << 0, kQuestFace4 = 1u << 3;
// Sprite numbers are kept as doubles because they are compared with the values that Var gives
// back.
constexpr double kQuestStand = 474, kQuestStandUp = 475, kQuestWalk = 476, kQuestWalkUp = 477;

// Each test puts a ninja in the room, runs its step script one frame at a time with chosen input,
// and reads the instance's variables after each frame. Clear ends each case so that the star
// counts of the next one start from an empty room.
class QuestKitTest : public PlayerTest {
 protected:
  // The globals are written after the base set-up and KitStart, so these values are the ones in
  // force. Homing has to be off, because a homing star turns to a near enemy and would lose the
  // direction the throw gave it.
  void SetUp() override {
    PlayerTest::SetUp();
    KitStart(10.0);
    game.SetGlobal("homing", GameValue::Bool(false));
    game.SetGlobal("p1controller", 0.0);
  }
  // The three counters start at zero, so the first frame may throw at once and a test that wants
  // the special must hand out grenades itself. The health starts at 1e6, and the sprite test
  // expects one step to leave it equal to player_maxhp.
  int32_t MakeNinja() {
    const int32_t id = MakePlayer(10, 400, 300);
    for (const char* name : {"cooldown", "grenades", "regen_cooldown"}) game.SetInstanceVar(id, name, 0.0);
    game.SetInstanceVar(id, "playerid", 1.0);
    game.SetInstanceVar(id, "hp", 1e6);
    return id;
  }
  void Clear() {
    Remove({"walltest", "obj_star", "obj_bullet", "obj_bullet2", "obj_demobomb", "obj_proj_disperse", "obj_player",
            "obj_disp"});
    Forget();
  }
};

TEST_F(QuestKitTest, HoldingTheThrowInputThrowsAStarEveryStepWhileWalking) {
  struct Case {
    double gunlvl, facing;
    bool pad;  // on the pad, face 1 throws as well as Space
  } const kCases[] = {{1, 0, false}, {4, 90, false}, {1, 180, true}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "gunlvl " << c.gunlvl << " facing " << c.facing);
    game.SetGlobal("gunlvl", c.gunlvl);
    game.SetGlobal("p1keyboard", GameValue::Bool(!c.pad));
    const int32_t id = MakeNinja();
    game.SetInstanceVar(id, "direction", c.facing);
    FrameInput input;
    // No key is down in the pad case, so a star can come only from the button.
    if (c.pad) {
      for (FrameInput::Pad& p : input.pads) p.connected = true;
      input.pads[0].buttons = kQuestFace1;
    } else {
      input.keysDown = {kQuestThrowKey};
    }
    std::set<double> spreads;
    for (int step = 1; step <= 20; ++step) {
      PadFrame(id, "scr_ninja_1", input);
      // Fresh has to give only the stars made since it was last asked: earlier ones are still
      // flying, as twenty steps is less than a star's life of 30.
      const std::vector<int32_t> fresh = Fresh("obj_star");
      ASSERT_EQ(fresh.size(), 1u) << step;
      const int32_t star = fresh[0];
      EXPECT_EQ(Var(id, "bullet"), star);
      EXPECT_EQ(Var(star, "damage"), c.gunlvl / 2);
      EXPECT_EQ(Var(star, "speed"), 9);
      // The ninja keeps only its latest spread, so it must be read before the next frame
      // overwrites it.
      const double spread = Var(id, "randoms");
      EXPECT_GE(spread, -10);
      EXPECT_LE(spread, 10);
      // Adding 360 before the modulo keeps the angle in the range 0 to 360 when the spread is
      // negative: facing 0 with a spread of -4 gives 356, and facing 180 with 7 gives 187.
      EXPECT_NEAR(Var(star, "direction"), std::fmod(c.facing + spread + 360, 360), 1e-4);
      spreads.insert(spread);
    }
    EXPECT_GT(spreads.size(), 3u);  // each star its own spread
    EXPECT_EQ(Var(id, "charge"), 0);
    EXPECT_EQ(Var(id, "chargelvl"), 1);
    EXPECT_EQ(Var(id, "cooldown"), 3);  // set on every throw and never counted
    Clear();
  }
}

TEST_F(QuestKitTest, TheSpecialFiresOneBarrageBurstThenTheBombShowerAndPausesSixtySteps) {
  game.SetGlobal("penlvl", 1.0);
  const int32_t id = MakeNinja();
  game.SetInstanceVar(id, "grenades", 1.0);
  game.SetInstanceVar(id, "direction", 90.0);
  KeysFrame(id, "scr_ninja_1", {kQuestThrowKey, kQuestSpecialKey, kRightKey});
  EXPECT_EQ(Fresh("obj_star").size(), 1u);  // the star first, then the special
  EXPECT_EQ(Fresh("obj_bullet").size(), 3u);
  EXPECT_EQ(Var(id, "grenades"), 0);
  EXPECT_EQ(Var(id, "loops"), 59);
  EXPECT_EQ(Var(id, "cause"), 1);
  EXPECT_EQ(Var(id, "delay"), 4);
  EXPECT_GT(X(id), 400);  // the rest of the step still ran
  const double x = X(id);
  // The shower comes although grenades already stands at 0, so the second stage follows from the
  // first and needs no charge of its own. The delay of 4 left by the burst doesn't hold it back
  // either.
  KeysFrame(id, "scr_ninja_1", {kQuestThrowKey, kQuestSpecialKey, kRightKey});
  EXPECT_EQ(Fresh("obj_demobomb").size(), 15u);
  EXPECT_EQ(Var(id, "loops"), -1);
  EXPECT_EQ(Var(id, "cause"), 2);
  EXPECT_EQ(Var(id, "delay"), 60);
  int free = 0;
  // Steps count from 0 at the burst, so the shower fell in step 1 with a delay of 60. That delay
  // runs down from step 2, and the throw returns in the very step that brings it to 0: 1 + 60 =
  // 61. If no star ever came, free would stay 0 and fail below.
  for (int step = 2; step <= 70 && free == 0; ++step) {
    KeysFrame(id, "scr_ninja_1", {kQuestThrowKey, kRightKey});
    if (!Fresh("obj_star").empty()) free = step;
  }
  EXPECT_EQ(free, 61);  // neither throws nor walks before
  EXPECT_GT(X(id), x);
  EXPECT_EQ(Var(id, "loops"), -1);  // one barrage burst only: nothing continues it
  Clear();
}

TEST_F(QuestKitTest, AHeldSpecialSpendsOneChargePerSixtyOneStepsAndNoneWithoutCharges) {
  const int32_t id = MakeNinja();
  game.SetInstanceVar(id, "grenades", 3.0);
  std::vector<int> spent;
  double grenades = 3;
  // A charge goes at step 0, the shower at step 1 starts the 60-step pause, and the held input
  // fires again in step 61. A fourth special would be due at step 183, so 200 steps are enough to
  // show that three charges give only three.
  for (int step = 0; step < 200; ++step) {
    KeysFrame(id, "scr_ninja_1", {kQuestSpecialKey});
    if (Var(id, "grenades") != grenades) spent.push_back(step);
    grenades = Var(id, "grenades");
  }
  EXPECT_EQ(spent, (std::vector<int>{0, 61, 122}));
  // Without charges the input does nothing; the throw still works.
  const int32_t empty = MakeNinja();
  KeysFrame(empty, "scr_ninja_1", {kQuestSpecialKey, kQuestThrowKey});
  EXPECT_EQ(Var(empty, "loops"), 0);
  // A special would have left 4 here after its burst.
  EXPECT_EQ(Var(empty, "delay"), -1);
  // This counts all stars in the room. The first ninja never had the throw input, so the single
  // star belongs to the second.
  EXPECT_EQ(game.Instances("obj_star").size(), 1u);
  Clear();
}

TEST_F(QuestKitTest, TheStepPicksTheSpriteAndFacesRightAtAPositiveScale) {
  // Standing, the sprite follows the direction: 90 gives the upward one and 270 the plain one.
  // Walking, the direction starts at 0 in each case, so the key makes the difference.
  struct Case {
    std::vector<int32_t> keys;
    double direction;
    double sprite, imageSpeed, xscale;
  } const kCases[] = {
      {{}, 90, kQuestStandUp, 0, -1},       {{}, 270, kQuestStand, 0, -1},       {{kRightKey}, 0, kQuestWalk, 1.5, 1},  // spd 3 / 2
      {{kLeftKey}, 0, kQuestWalk, 1.5, -1}, {{kUpKey}, 0, kQuestWalkUp, 1.5, -1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.keys.size() << " " << c.direction);
    const int32_t id = MakeNinja();
    // Starting mirrored makes the right-hand case telling, since it alone has to end at 1.
    game.SetInstanceVar(id, "image_xscale", -1.0);
    game.SetInstanceVar(id, "direction", c.direction);
    KeysFrame(id, "scr_ninja_1", c.keys);
    EXPECT_EQ(Var(id, "sprite_index"), c.sprite);
    EXPECT_NEAR(Var(id, "image_speed"), c.imageSpeed, 1e-6);
    EXPECT_EQ(Var(id, "image_xscale"), c.xscale);
    EXPECT_EQ(Var(id, "dfspd"), 3);
    EXPECT_EQ(Var(id, "hp"), Var(id, "player_maxhp"));
    Clear();
  }
}

TEST_F(QuestKitTest, APausedNinjaMeetsItsDeathCheckOnlyWhenThePauseEnds) {
  const int32_t id = MakeNinja();
  game.SetInstanceVar(id, "hp", 0.0);
  // With a delay of 3, two frames leave it at 1 and the third brings it to 0. The ninja has no
  // health from the start, yet is destroyed only in that third frame.
  game.SetInstanceVar(id, "delay", 3.0);
  game.SetInstanceVar(id, "cause", 4.0);
  game.SetInstanceVar(id, "xnb", 5.0);
  KeysFrame(id, "scr_ninja_1", {kRightKey});
  KeysFrame(id, "scr_ninja_1", {kRightKey});
  ASSERT_TRUE(game.Call("instance_exists", {double(id)}).AsReal() != 0);
  EXPECT_EQ(X(id), 400);  // no knockback or walk of its own
  KeysFrame(id, "scr_ninja_1", {kRightKey});
  EXPECT_FALSE(game.Call("instance_exists", {double(id)}).AsReal() != 0);
  // Clear doesn't list the death timer, so it is removed here.
  Remove({"obj_death_timer"});
  Clear();
}

// Here the object's own events run the step instead of a direct script call. Two engine steps with
// the throw held must give two stars, and dfspd must be 3 as in the sprite test.
TEST_F(QuestKitTest, ThePlayerOneObjectRunsQuestsStep) {
  game.SetGlobal("players", 1.0);
  const int32_t one = game.Create("obj_player", 300, 300);
  game.SetInstanceVar(one, "hp", 1000.0);
  FrameInput input;
  input.keysDown = {kQuestThrowKey};
  ASSERT_TRUE(game.SetInput(input));
  ASSERT_TRUE(game.Step(2)) << game.Error();
  EXPECT_EQ(game.Instances("obj_star").size(), 2u);
  EXPECT_EQ(Var(one, "dfspd"), 3);
  Clear();
}

// The star on its own, in a room with nothing else in it.
class QuestStarTest : public AttackObjectsTest {
 protected:
  void SetUp() override {
    AttackObjectsTest::SetUp();
    // A star's damage is half the level, so level 2 makes each contact cost an enemy exactly 1
    // health.
    game.SetGlobal("gunlvl", 2.0);
    game.SetGlobal("homing", GameValue::Bool(false));
  }
  int32_t Enemy(double x, double y) { return StillEnemy(x, y, 1000); }
  // With the default speed of 0 a star stays where it is put, so a test decides when it touches an
  // enemy.
  int32_t Star(double x, double y, double speed = 0) {
    const int32_t id = game.Create("obj_star", x, y);
    game.SetInstanceVar(id, "speed", speed);
    return id;
  }
  // An ASSERT needs a function that returns void, and when it fails it leaves only this helper,
  // not the test that called it.
  void Step() { ASSERT_TRUE(game.Step(1)) << game.Error(); }
};

TEST_F(QuestStarTest, AStarStartsSmallPlaysTheThrowSoundAndGrowsAndSpins) {
  std::set<double> spins;
  // With 200 draws it is next to impossible for one of the nine spins to be missed by chance. The
  // spy is new for each star, so its count is that star's alone.
  for (int n = 0; n < 200; ++n) {
    BuiltinSpy sounds("audio_play_sound");
    const int32_t star = Star(100 + 5 * n, 100);
    ASSERT_EQ(sounds.calls.size(), 1u);
    EXPECT_EQ(sounds.calls[0].args[0], 28);  // the throw sound, no shot sound
    spins.insert(Var(star, "spin"));
  }
  EXPECT_EQ(spins, (std::set<double>{12, 13, 14, 15, 16, 17, 18, 19, 20}));
  const int32_t star = game.Instances("obj_star").back();
  EXPECT_EQ(Var(star, "life"), 30);
  EXPECT_EQ(Var(star, "pierce"), 2);
  EXPECT_EQ(Var(star, "piercelife"), 10);
  EXPECT_NEAR(Var(star, "image_xscale"), 0.2 / 7, 1e-6);
  const double spin = Var(star, "spin");
  // The scale grows by 0.2 / 7 a step for seven steps, from 0.2 / 7 to 1.6 / 7. The eighth step
  // shows that it then stays there.
  for (int step = 1; step <= 8; ++step) {
    const double angle = Var(star, "image_angle");
    Step();
    // The remainder drops whole turns, so passing 360 does no harm: from 350 with a spin of 15 the
    // angle may read 5, and 5 - 350 - 15 = -360 counts as 0.
    EXPECT_NEAR(std::remainder(Var(star, "image_angle") - angle - spin, 360), 0, 1e-3);
    EXPECT_NEAR(Var(star, "image_xscale"), (0.2 + 0.2 * std::min(step, 7)) / 7, 1e-6);
  }
}

TEST_F(QuestStarTest, AStarSurvivesOneContactStepAndEndsInTheSecondOrInTheFirstOnceAged) {
  struct Case {
    int agedSteps;  // steps away from the enemy before it is put on it
    // A star has 2 pierce; each contact step takes one and so does its tenth step of age. After 8
    // steps away, the ninth leaves 1 and the tenth ends it. After 9, the first contact falls in
    // the tenth step and takes both. After 10, age has already taken one.
    int endsAfter;  // steps of contact
  } const kCases[] = {{0, 2}, {8, 2}, {9, 1}, {10, 1}};  // the tenth step's age and contact together
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.agedSteps);
    const int32_t enemy = Enemy(400, 300);
    const int32_t star = Star(400, 500);
    for (int step = 0; step < c.agedSteps; ++step) Step();
    game.SetInstanceVar(star, "y", 300.0);
    int contacts = 0;
    // The limit of 5 ends the loop if the star never dies.
    while (Alive(star) && contacts < 5) {
      Step();
      ++contacts;
      EXPECT_EQ(Var(enemy, "hp"), 1000 - contacts);  // the enemy's own hit: half the attack level
    }
    EXPECT_EQ(contacts, c.endsAfter);
    EXPECT_TRUE(game.Instances("obj_proj_disperse").empty());
    // False as the second argument skips the Destroy event, so the enemy goes without side effects
    // and the next case meets only its own.
    for (int32_t id : game.Instances("obj_enemy")) game.Call("instance_destroy", {double(id), GameValue::Bool(false)});
  }
}

TEST_F(QuestStarTest, TwoEnemiesInOneStepCostTwoPierceAndAStarThatMeetsNothingEndsInItsThirtiethStep) {
  Enemy(400, 283);
  Enemy(400, 317);
  const int32_t both = Star(400, 300);  // at full size at once, 32 px across
  game.SetInstanceVar(both, "df_growtime", 0.0);
  game.SetInstanceVar(both, "image_xscale", 1.0);
  game.SetInstanceVar(both, "image_yscale", 1.0);
  // The usual 2 pierce would be used up by two enemies in one step. With 3 the star is left with
  // 1, which can be read.
  game.SetInstanceVar(both, "pierce", 3.0);
  Step();
  EXPECT_EQ(Var(both, "pierce"), 1);
  // At speed 9 for 30 steps it gets from x 100 to 370 along y 600, far below both enemies. Age
  // takes one pierce on the way, and it flies on with the other until its life is over.
  const int32_t lone = Star(100, 600, 9);
  game.SetInstanceVar(lone, "direction", 0.0);
  int ends = 0;
  for (int step = 1; step <= 40 && ends == 0; ++step) {
    Step();
    if (!Alive(lone)) ends = step;
  }
  EXPECT_EQ(ends, 30);
}

TEST_F(QuestStarTest, WithTheHomingPerkAStarSnapsToANearEnemyAndStopsSpinning) {
  game.SetGlobal("homing", GameValue::Bool(true));
  Enemy(500, 300);
  const int32_t star = Star(400, 400, 9);
  // The star faces right and y grows downwards, so an enemy 100 right and 100 up lies at 45
  // degrees. Only homing can have turned it there.
  game.SetInstanceVar(star, "direction", 0.0);
  Step();
  EXPECT_NEAR(Var(star, "direction"), 45, 1e-3);  // towards the enemy
  EXPECT_NEAR(Var(star, "image_angle"), Var(star, "direction"), 1e-3);
  // The perk is read anew each step: once it is off, the same star goes back to adding its spin.
  game.SetGlobal("homing", GameValue::Bool(false));
  const double angle = Var(star, "image_angle");
  Step();
  EXPECT_NEAR(std::remainder(Var(star, "image_angle") - angle - Var(star, "spin"), 360), 0, 1e-3);
}

}  // namespace
