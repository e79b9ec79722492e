// The player record by class, the movement step (walls, running and stamina, input sources),
// the dash and its impact, and the sprite choice.
#include "tests/game/player_fixture.h"

namespace {

// Checks the numbers a new player record gets from its class, then walking, running, dashing and
// the choice of sprite. Most tests make a player with MakePlayer, feed one frame of keys or pad
// input, run a movement script on it and compare the position and counters it leaves. The key
// state belongs to the game and not to the player, so several loops end with an empty MoveStep to
// release the keys before the next case presses them. Players of earlier cases stay in the room;
// walls and trails, which would disturb a later case, are removed.
class PlayerMovementTest : public PlayerTest {};

// The class scales the globals of a fresh run, 100 stamina and 10 health: class 8 gets 100 x 2 =
// 200 and 10 x 0.25 = 2.5, and its shield is 1.5 x 2.5 = 3.75. The variable f keeps the unscaled
// 10 for each class.
TEST_F(PlayerMovementTest, TheRecordScalesStaminaAndHealthByClass) {
  struct Case {
    double character, playerspeedlevel;
    double maxstam, player_maxhp, playerspeed;
  } const kCases[] = {
      {8, 1, 200, 2.5, 1.05},  // Doz
      {3, 0, 75, 15, 1},       // Rez
      {10, 0, 150, 7.5, 1},    // Quest
      {0, 0, 100, 10, 1},      // outside 1-10: the plain classes' factors
      {11, 0, 100, 10, 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.character);
    // Has to be set before MakePlayer, because the record script it runs turns the level into the
    // global playerspeed.
    game.SetGlobal("playerspeedlevel", c.playerspeedlevel);
    const int32_t id = MakePlayer(c.character, 100, 100);
    EXPECT_DOUBLE_EQ(Var(id, "maxstam"), c.maxstam);
    EXPECT_DOUBLE_EQ(Var(id, "stam"), c.maxstam);
    EXPECT_DOUBLE_EQ(Var(id, "player_maxhp"), c.player_maxhp);
    EXPECT_DOUBLE_EQ(Var(id, "hp"), c.player_maxhp);
    EXPECT_DOUBLE_EQ(Var(id, "shieldhpmax"), c.player_maxhp * 1.5);
    EXPECT_DOUBLE_EQ(Var(id, "shieldhp"), c.player_maxhp * 1.5);
    EXPECT_DOUBLE_EQ(Global("playerspeed"), c.playerspeed);
    EXPECT_DOUBLE_EQ(Var(id, "image_xscale"), -1);
    EXPECT_DOUBLE_EQ(Var(id, "f"), 10);  // global_maxhp
    EXPECT_DOUBLE_EQ(Var(id, "guardHp"), 100);
    EXPECT_DOUBLE_EQ(Var(id, "guardDispGrowRate"), 0.7);
    EXPECT_DOUBLE_EQ(Var(id, "guardDispShrinkRate"), 1.4);
    EXPECT_FALSE(game.InstanceVar(id, "guarding").v.AsBool());
  }
}

TEST_F(PlayerMovementTest, ADefenseGetsTheShieldOfOne) {
  // Created without MakePlayer, so the values below come from scr_shieldIni alone and not from the
  // player record.
  const int32_t id = game.Create("walltest", 0, 0);
  game.CallScript("scr_shieldIni", {}, id);
  EXPECT_EQ(Var(id, "shieldhpmax"), 1);
  EXPECT_EQ(Var(id, "guardHp"), 100);
  EXPECT_EQ(Var(id, "guardRegenCoolDownMax"), 600);
  EXPECT_EQ(Var(id, "hpTimer"), 30);
}

// The axes are handled separately, so a diagonal walk covers 1.5 on both. Opposite keys cancel out
// while both sides are free; with the left blocked only the step to the right remains, hence dx
// 1.5. A blocked key still turns the player: direction becomes 180 with no movement.
TEST_F(PlayerMovementTest, TheWalkMovesAFullStepPerAxisUnlessTheTargetIsBlocked) {
  struct Case {
    const char* what;
    std::vector<int32_t> keys;
    double solidDx;  // a wall this far left of the player (0: none)
    double dx, dy, direction;
  } const kCases[] = {
      {"right and up", {kRightKey, kUpKey}, 0, 1.5, -1.5, 0},
      {"left and right, both free", {kLeftKey, kRightKey}, 0, 0, 0, 0},
      {"left and right, left blocked", {kLeftKey, kRightKey}, -32, 1.5, 0, 0},
      {"left blocked", {kLeftKey}, -32, 0, 0, 180},
      {"down", {kDownKey}, 0, 0, 1.5, 270},
      {"nothing", {}, 0, 0, 0, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const int32_t id = MakePlayer(1, 300, 300);
    // The wall and the player's mask are both 32 wide and centred, so at a distance of 32 their
    // edges meet and a step of 1.5 to the left would overlap.
    if (c.solidDx) game.Create("obj_solid", 300 + c.solidDx, 300);
    MoveStep(id, c.keys);
    EXPECT_DOUBLE_EQ(X(id), 300 + c.dx);
    EXPECT_DOUBLE_EQ(Y(id), 300 + c.dy);
    EXPECT_DOUBLE_EQ(Var(id, "direction"), c.direction);
    EXPECT_DOUBLE_EQ(Var(id, "spd"), 1.5);
    Remove({"obj_solid"});
  }
}

TEST_F(PlayerMovementTest, WaterStopsTheWalkLikeAWall) {
  const int32_t id = MakePlayer(1, 300, 300);
  game.Create("obj_water", 300, 332);  // touched one step down
  MoveStep(id, {kDownKey});
  EXPECT_DOUBLE_EQ(Y(id), 300);
  // Water stops a walk before it is entered, so it costs no health here; the loss belongs to a
  // dash that ends in it.
  EXPECT_DOUBLE_EQ(Var(id, "hp"), 10);
}

TEST_F(PlayerMovementTest, RunningSpendsStaminaWhichComesBackSixtyWalkingStepsLater) {
  const int32_t id = MakePlayer(1, 300, 300);
  // One point is exactly enough for a single running step, which costs 1.
  game.SetInstanceVar(id, "stam", 1.0);
  MoveStep(id, {kShiftKey, kRightKey});
  EXPECT_DOUBLE_EQ(X(id), 303);  // 2 x dfspd
  EXPECT_DOUBLE_EQ(Var(id, "stam"), 0);
  EXPECT_DOUBLE_EQ(Var(id, "cd"), 60);
  // Below 1 the run key walks, and still drains.
  MoveStep(id, {kShiftKey, kRightKey});
  EXPECT_DOUBLE_EQ(X(id), 304.5);
  EXPECT_DOUBLE_EQ(Var(id, "stam"), -1);
  game.SetInstanceVar(id, "stam", 50.0);
  // The second drain set cd to 60 again. Fifty-nine walking steps only count it down, and the
  // sixtieth brings the first point back.
  for (int step = 1; step <= 59; ++step) MoveStep(id, {kRightKey});
  EXPECT_DOUBLE_EQ(Var(id, "stam"), 50);
  MoveStep(id, {kRightKey});
  EXPECT_DOUBLE_EQ(Var(id, "stam"), 51);  // maxstam / 100
  // Run with no direction drains nothing.
  MoveStep(id, {kShiftKey});
  EXPECT_DOUBLE_EQ(Var(id, "stam"), 52);
}

TEST_F(PlayerMovementTest, TheGuardKeyOnTheKeyboardServesPlayersOneThreeAndFourButNotTwo) {
  struct Case {
    const char* script;
    bool guards;
  } const kCases[] = {
      {"scr_movement", true}, {"scr_movement2", false}, {"scr_movement3", true}, {"scr_movement4", true}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.script);
    const int32_t id = MakePlayer(1, 300, 300);
    MoveStep(id, {kGuardKey}, c.script);
    EXPECT_EQ(game.InstanceVar(id, "guarding").v.AsBool(), c.guards);
    EXPECT_DOUBLE_EQ(Var(id, "guardHp"), c.guards ? 99.8 : 100);
    // Ends the hold, so the key goes down afresh for the next script.
    MoveStep(id, {}, c.script);  // released
  }
}

// Stamina tells the actions apart: a walk ends at 100 + 1, a running step at 100 - 1 and the dash
// at 100 / 2.
TEST_F(PlayerMovementTest, PadsDriveTheirSlotsSticksRunAndDash) {
  struct Case {
    const char* script;
    double player;  // the slot-independent step's argument
    int pad;        // the pad with the input (pads 0-3 are gamepad slots 0-3)
    float axisX, axisY;
    uint32_t buttons;     // bit 1 the run button (B), bit 2 the dash button (X)
    double dx, dy, stam;  // a walk regenerates 1 (the End Step keeps it within maxstam)
  } const kCases[] = {
      {"scr_movement", 0, 0, 0, -1, 0, 0, -1.5, 101},         // player 1 off the keyboard: p1controller 0
      {"scr_movement2", 0, 1, 1, 0, 1u << 1, 3, 0, 99},       // p2controller 1, running
      {"scr_movement3", 0, 2, 0, 0, 1u << 2, 12, 0, 50},      // Dodize's dash costs player 3 half the stamina
      {"scr_movement_forall", 3, 2, -1, 0, 0, -1.5, 0, 101},  // slot 2 whatever p3controller holds
  };
  game.SetGlobal("p1keyboard", GameValue::Bool(false));
  game.SetGlobal("p1controller", 0.0);
  game.SetGlobal("p2controller", 1.0);
  game.SetGlobal("p3controller", 2.0);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.script);
    FrameInput input;
    for (FrameInput::Pad& pad : input.pads) pad.connected = true;
    ASSERT_TRUE(game.SetInput(input));
    // This frame has to come before the input: a button counts as pressed when it was up in the
    // frame before, and the dash starts on a press.
    ASSERT_TRUE(game.Step(1));  // the pads are there, nothing held
    // Points slot 3 at pad 0, which holds nothing. If scr_movement_forall went by this global, the
    // player would stand still instead of moving 1.5 to the left.
    if (c.player == 3) game.SetGlobal("p3controller", 0.0);
    const int32_t id = MakePlayer(1, 300, 300);
    input.pads[c.pad].axes[0] = c.axisX;
    input.pads[c.pad].axes[1] = c.axisY;
    input.pads[c.pad].buttons = c.buttons;
    ASSERT_TRUE(game.SetInput(input));
    ASSERT_TRUE(game.Step(1));
    std::vector<GameValue> args;
    // The scripts with a slot of their own are called without an argument; only
    // scr_movement_forall is told its player.
    if (c.player) args.push_back(c.player);
    game.CallScript(c.script, args, id);
    EXPECT_DOUBLE_EQ(X(id), 300 + c.dx);
    EXPECT_DOUBLE_EQ(Y(id), 300 + c.dy);
    EXPECT_DOUBLE_EQ(Var(id, "stam"), c.stam);
  }
}

TEST_F(PlayerMovementTest, TheSlotIndependentStepMovesAClassEightPlayerWithoutATrailRoutine) {
  const int32_t id = MakePlayer(8, 300, 300);
  MoveStep(id, {kRightKey}, "scr_movement_forall", {1.0});
  EXPECT_DOUBLE_EQ(X(id), 301.5);
  EXPECT_TRUE(game.Running()) << game.Error();
}

// One press starts the dash and later steps carry it on with no key held: 15 x 12 = 180 pixels,
// from 200 to 380. The 16th step no longer moves.
TEST_F(PlayerMovementTest, DodizeDashesTwelvePixelsAStepForFifteenSteps) {
  const int32_t id = MakePlayer(1, 200, 300);
  MoveStep(id, {kDashKey});
  EXPECT_DOUBLE_EQ(X(id), 212);
  EXPECT_DOUBLE_EQ(Var(id, "cd"), 60);
  for (int step = 2; step <= 15; ++step) {
    MoveStep(id, {});
    ASSERT_DOUBLE_EQ(X(id), 200 + 12 * step) << step;
  }
  MoveStep(id, {});
  EXPECT_DOUBLE_EQ(X(id), 380);  // 180 pixels in all
  EXPECT_DOUBLE_EQ(Var(id, "image_speed"), 0);
}

TEST_F(PlayerMovementTest, DodizesNextDashComesThirtyStepsAfterTheStart) {
  for (int wait : {29, 30}) {
    SCOPED_TRACE(wait);
    const int32_t id = MakePlayer(1, 200, 300);
    MoveStep(id, {kDashKey});
    // The loop adds wait - 1 empty steps, so the second press falls exactly `wait` steps after the
    // first. By step 29 the 15-step dash is long over, and it is the cooldown alone that refuses
    // the press.
    for (int step = 1; step < wait; ++step) MoveStep(id, {});
    const double before = X(id);
    MoveStep(id, {kDashKey});
    EXPECT_DOUBLE_EQ(X(id) - before, wait == 30 ? 12 : 0);
    MoveStep(id, {});
  }
}

// Five jumps of 40 pixels lead from 600 up to 400. The wave appears in the sixth step, after the
// last jump, and ten more steps add no second one.
TEST_F(PlayerMovementTest, DozJumpsFiveTimesThenLeavesOneEmpWave) {
  game.SetGlobal("p1char", 8.0);
  game.SetGlobal("gunlvl", 3.0);
  const int32_t id = MakePlayer(8, 300, 600);
  game.SetInstanceVar(id, "direction", 90.0);
  MoveStep(id, {kDashKey});
  for (int jump = 2; jump <= 5; ++jump) MoveStep(id, {});
  EXPECT_DOUBLE_EQ(Y(id), 400);
  EXPECT_EQ(Count("obj_empwave"), 0);
  EXPECT_DOUBLE_EQ(Var(id, "sprite_index"), 123);
  MoveStep(id, {});
  EXPECT_DOUBLE_EQ(Y(id), 400);
  ASSERT_EQ(Count("obj_empwave"), 1);
  const int32_t wave = game.Instances("obj_empwave")[0];
  EXPECT_DOUBLE_EQ(Var(wave, "damage"), 30);
  EXPECT_DOUBLE_EQ(Var(wave, "life"), 15);
  EXPECT_DOUBLE_EQ(Var(wave, "y"), 400);
  for (int step = 0; step < 10; ++step) MoveStep(id, {});
  EXPECT_EQ(Count("obj_empwave"), 1);  // once per dash
}

// Each case runs one dash step from dashtime 9. What is left shows how fast the counter falls: by
// 1 where 8 remains, by 5 for class 8 in slot 2, and not at all in this call where 9 remains. A
// diagonal uses up dash time without moving the player.
TEST_F(PlayerMovementTest, EachClassDashesItsOwnWay) {
  struct Case {
    const char* what;
    double forp, cls, direction;
    double dx, dy, dashtimeLeft, trails;
    bool frozen;  // the animation stops
  } const kCases[] = {
      {"Dodize", 1, 1, 0, 12, 0, 8, 0, true},
      {"S. Ravu leaves a copy", 1, 7, 180, -12, 0, 9, 1, false},
      {"Doz", 2, 8, 270, 0, 40, 4, 0, true},
      {"Quest in slot 1", 1, 10, 90, 0, -12, 8, 0, true},
      {"Quest in slot 2", 2, 10, 90, 0, -12, 9, 0, false},
      {"a slot outside 1-4", 5, 1, 0, 12, 0, 9, 0, false},
      {"a diagonal", 1, 1, 45, 0, 0, 8, 0, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    game.SetGlobal("p1char", c.forp == 1 ? c.cls : 1.0);
    game.SetGlobal("p2char", c.forp == 2 ? c.cls : 1.0);
    const int32_t id = MakePlayer(c.cls, 300, 300);
    game.SetInstanceVar(id, "forp", c.forp);
    game.SetInstanceVar(id, "direction", c.direction);
    game.SetInstanceVar(id, "spd", 1.5);
    // Puts the player in the middle of a dash, so scr_dash can be called alone, without a key
    // press or a frame.
    game.SetInstanceVar(id, "dashtime", 9.0);
    game.SetInstanceVar(id, "image_speed", 0.5);
    game.CallScript("scr_dash", {}, id);
    EXPECT_DOUBLE_EQ(X(id), 300 + c.dx);
    EXPECT_DOUBLE_EQ(Y(id), 300 + c.dy);
    EXPECT_DOUBLE_EQ(Var(id, "dashtime"), c.dashtimeLeft);
    EXPECT_DOUBLE_EQ(Var(id, "dashdir"), c.direction);
    EXPECT_EQ(Var(id, "image_speed") == 0, c.frozen);
    const std::vector<int32_t> trails = game.Instances("obj_spin");
    ASSERT_EQ(double(trails.size()), c.trails);
    for (int32_t trail : trails) {
      EXPECT_DOUBLE_EQ(Var(trail, "life"), 2);
      EXPECT_DOUBLE_EQ(Var(trail, "sprite_index"), 123);
      // The copy stands where the player was before this step's 12 pixels.
      EXPECT_DOUBLE_EQ(Var(trail, "x"), 300);
      // The next case counts trails from zero. `trails` is a separate list, so removing instances
      // while walking through it is fine.
      Remove(trail);
    }
  }
}

// The counter stands at 29 after the press and two steps take it to 25. The second press sets it
// back to 29 although dashcooldown is at 120, so for this class the cooldown does not hold a new
// dash back.
TEST_F(PlayerMovementTest, QuestsDashRestartsOnEveryPress) {
  game.SetGlobal("p1char", 10.0);
  const int32_t id = MakePlayer(10, 200, 300);
  MoveStep(id, {kDashKey});
  MoveStep(id, {});
  MoveStep(id, {});
  EXPECT_DOUBLE_EQ(Var(id, "dashtime"), 25);  // the counter falls by 2 per step
  MoveStep(id, {kDashKey});
  EXPECT_DOUBLE_EQ(Var(id, "dashtime"), 29);
  EXPECT_DOUBLE_EQ(Var(id, "dashcooldown"), 120);
}

// Worked through for a walk: 1.5 / 5 - 1.5 / 10 = 0.3 - 0.15 = 0.15. Running makes spd 3, which
// gives 0.6 - 0.3 = 0.3.
TEST_F(PlayerMovementTest, TheSpeedBasedStepAcceleratesAlongEightDirections) {
  struct Case {
    std::vector<int32_t> keys;
    double direction, speed;
  } const kCases[] = {
      {{kRightKey}, 0, 0.15},           // + spd / 5, - spd / 10
      {{kRightKey, kUpKey}, 45, 0.15},  // the diagonal wins over the axes
      {{kLeftKey, kDownKey}, 225, 0.15},
      {{kShiftKey, kDownKey}, 270, 0.3},  // running doubles spd and with it both
  };
  for (const Case& c : kCases) {
    const int32_t id = MakePlayer(1, 300, 300);
    MoveStep(id, c.keys, "scr_movement_test");
    EXPECT_DOUBLE_EQ(Var(id, "direction"), c.direction);
    EXPECT_NEAR(Var(id, "speed"), c.speed, 1e-6);  // kept as a float
    EXPECT_DOUBLE_EQ(X(id), 300);                  // the motion moves it, after the step
    MoveStep(id, {}, "scr_movement_test");
  }
}

TEST_F(PlayerMovementTest, AWallAtTheDestinationEndsTheDashTwoPixelsBack) {
  game.SetGlobal("p1char", 8.0);
  const int32_t id = MakePlayer(8, 300, 300);
  game.Create("obj_solid", 340, 300);  // the first 40-pixel jump would land in it
  MoveStep(id, {kDashKey});
  // The player does not advance to the wall: it is set 2 pixels back from where it stood, 300 - 2.
  EXPECT_DOUBLE_EQ(X(id), 298);
  EXPECT_DOUBLE_EQ(Var(id, "dashtime"), 0);
  EXPECT_DOUBLE_EQ(Var(id, "spd"), 0);
  EXPECT_EQ(Count("obj_empwave"), 1);  // the impact fires in the same step
}

TEST_F(PlayerMovementTest, OnlyTheDashsDestinationIsProbed) {
  game.SetGlobal("p1char", 8.0);
  const int32_t id = MakePlayer(8, 300, 300);
  const int32_t wall = game.Create("obj_solid", 320, 300);
  // 32 x 0.2 = 6.4 pixels, from 316.8 to 323.2. The player's mask covers 284 to 316 before the
  // jump and 324 to 356 after it, so the wall touches neither position.
  game.SetInstanceVar(wall, "image_xscale", 0.2);  // 6 pixels wide, between the player and the landing
  MoveStep(id, {kDashKey});
  EXPECT_DOUBLE_EQ(X(id), 340);
  EXPECT_DOUBLE_EQ(Var(id, "dashtime"), 25);  // not stopped
}

TEST_F(PlayerMovementTest, ADashEndingInWaterCostsAQuarterOfHealthAtTheNextStepAndThrowsThePlayerOut) {
  const int32_t id = MakePlayer(1, 200, 300);
  // After 14 dash steps the player is at 368 with its right edge at 384; the 15th puts it at 380
  // with the edge at 396.
  game.Create("obj_water", 405, 300);  // reached only by the last of the 15 dash steps
  MoveStep(id, {kDashKey});
  for (int step = 2; step <= 15; ++step) MoveStep(id, {});
  EXPECT_DOUBLE_EQ(X(id), 380);
  EXPECT_DOUBLE_EQ(Var(id, "hp"), 10);
  EXPECT_EQ(Count("obj_hitplayer"), 0);
  MoveStep(id, {});
  // A quarter of the maximum of 10 is 2.5. The loss comes one step after the landing, which is why
  // health is still 10 above.
  EXPECT_DOUBLE_EQ(Var(id, "hp"), 7.5);
  EXPECT_TRUE(game.InstanceVar(id, "s").v.AsBool());
  ASSERT_EQ(Count("obj_hitplayer"), 1);
  const int32_t flight = game.Instances("obj_hitplayer")[0];
  // The flight aims at the centre of the 1280 x 720 room.
  EXPECT_DOUBLE_EQ(Var(flight, "dirx"), 640);
  EXPECT_DOUBLE_EQ(Var(flight, "diry"), 360);
}

// Still players get a pose by facing, moving ones a walk whose speed follows spd: 6 / 5 = 1.2.
// Cause 5 falls to 4 once delay is 0 and stays at 5 while delay is 10.
TEST_F(PlayerMovementTest, TheSpriteFollowsMotionAndFacing) {
  struct Case {
    double character, dx, direction, cause, delay;
    double sprite, imageSpeed, causeAfter;
  } const kCases[] = {
      {1, 0, 180, 1, 0, 367, 0, 1},    {1, 0, 45, 1, 0, 367, 0, 1},    {1, 0, 270, 1, 0, 369, 0, 1},
      {1, 0, 90, 1, 0, 371, 0, 1},     {1, 3, 270, 1, 0, 374, 1.2, 1}, {1, 3, 90, 1, 0, 375, 1.2, 1},
      {1, 0, 90, 5, 10, 368, 0.35, 5}, {1, 0, 90, 5, 0, 368, 0.35, 4}, {1, 3, 0, 5, 0, 374, 1.2, 4},
      {2, 3, 0, 5, 0, 100, 0.5, 4},  // another class keeps its sprite
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.character << " " << c.dx << " " << c.direction << " " << c.cause);
    const int32_t id = MakePlayer(c.character, 300, 300);
    game.SetInstanceVar(id, "sprite_index", 100.0);
    game.SetInstanceVar(id, "image_speed", 0.5);
    game.SetInstanceVar(id, "spd", 6.0);
    game.SetInstanceVar(id, "xprevious", 300.0);
    // No frame runs in between, so the gap between xprevious and x is what the script sees as
    // motion.
    game.SetInstanceVar(id, "x", 300 + c.dx);
    game.SetInstanceVar(id, "direction", c.direction);
    game.SetInstanceVar(id, "cause", c.cause);
    game.SetInstanceVar(id, "delay", c.delay);
    game.CallScript("scr_sprite_control", {}, id);
    EXPECT_DOUBLE_EQ(Var(id, "sprite_index"), c.sprite);
    EXPECT_NEAR(Var(id, "image_speed"), c.imageSpeed, 1e-6);  // kept as a float
    EXPECT_DOUBLE_EQ(Var(id, "cause"), c.causeAfter);
  }
}

}  // namespace
