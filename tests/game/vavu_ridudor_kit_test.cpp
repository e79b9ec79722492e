// Vavu & Ridudor's kit through the driver: what each weapon and the special set on their shots
// and on the pair, the wind-up from a press to the shot, what cancels or loses it, the rhythm of
// each weapon with fire held, the weapon switch and the slots' pads, the class step's poses and
// sprites, and the real player object firing at an enemy.
#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "tests/game/player_fixture.h"

namespace vavu_ridudor_kit_test {

// Virtual key codes: the space bar, Ctrl and Z.
constexpr int32_t kFireKey = 32, kSpecialKey = 17, kSwitchKey = 90;
// Each button is one bit of a pad's buttons field, so several held at once are joined with |.
constexpr uint32_t kPadFire = 1u << 0, kPadSwitch = 1u << 2, kPadSpecial = 1u << 3;

class PirateKitTest : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    // Nine is the pair's character number, the same that MakePirate passes on. The globals set
    // after it are pinned, so that the figures expected below depend on what a test itself
    // changes.
    KitStart(9.0);
    game.SetGlobal("playerspeed", 1.0);
    game.SetGlobal("critbonus", 1.0);
    game.SetGlobal("homing", GameValue::Bool(false));
  }
  // A slot's pair as the player objects' Create leaves them: flintlock selected, no wind-up, no
  // cooldown, full health.
  int32_t MakePirate(double x, double y, double slot = 1) {
    const int32_t id = MakePlayer(9, x, y);
    // With no cooldown the first press counts at once, and without grenades the special stays
    // silent until a test grants some.
    for (const char* name : {"cooldown", "grenades", "charge", "regen_cooldown"}) game.SetInstanceVar(id, name, 0.0);
    game.SetInstanceVar(id, "chargelvl", 1.0);
    game.SetInstanceVar(id, "playerid", slot);
    game.SetInstanceVar(id, "player_maxhp", 100.0);
    game.SetInstanceVar(id, "hp", 100.0);
    return id;
  }
  // One frame with the input, then the script on the pair (none: the frame alone).
  void PadFrame(int32_t id, const char* script, const FrameInput& input) {
    // The input is set before the step, as the step turns it into keys pressed and held. The
    // script runs after it and reads that same frame; called earlier it would see the frame
    // before. A failed ASSERT leaves just this helper, not the test that called it.
    ASSERT_TRUE(game.SetInput(input));
    ASSERT_TRUE(game.Step(1)) << game.Error() << game.Console();
    if (script) game.CallScript(script, {}, id);
  }
  void Frame(int32_t id, const char* script, std::vector<int32_t> keys) {
    FrameInput input;
    // The list names what is down in this frame; a key left out is released. That is how the tests
    // tell a fresh press from one that is held.
    input.keysDown = std::move(keys);
    PadFrame(id, script, input);
  }
  // The instances of the object not seen before.
  std::vector<int32_t> Made(const char* object) {
    // An instance is reported once, at the first call that finds it, so calling this after each
    // frame counts shots and not the frames they live through. One that is gone before the call is
    // missed.
    std::vector<int32_t> fresh;
    for (int32_t id : game.Instances(object))
      if (seen.insert(id).second) fresh.push_back(id);
    return fresh;
  }
  void Clear() {
    // The record of seen ids is emptied together with the instances, so the next case starts with
    // no shots and no memory of old ones.
    Remove({"walltest", "obj_musketball", "obj_sward_hitbox", "obj_big_bullet", "obj_cannon_rain", "obj_enemy",
            "obj_proj_disperse"});
    seen.clear();
  }
  // a - b as the shortest turn (the runtime keeps direction within 0 to 360)
  static double Turn(double a, double b) { return std::remainder(a - b, 360.0); }
  std::set<int32_t> seen;
};

TEST_F(PirateKitTest, EachWeaponSetsItsShotFromTheAttackLevelAndHoldsThePair) {
  // Damage rises by 3.5, 0.75 and 1.5 a level: nine levels on top of 7, 5.75 and 4.5 give 38.5,
  // 12.5 and 18. Each point of cooldown bonus takes 2 steps off the flintlock and 1.5 off the
  // cannon, so a bonus of 4 turns 70 into 62 and 30 into 24.
  struct Case {
    double gunlvl, bonus;
    double flintlockDamage, cannonDamage, rainDamage;
    double flintlockCooldown, cannonCooldown;
  } const kCases[] = {{1, 0, 7, 5.75, 4.5, 70, 30}, {10, 0, 38.5, 12.5, 18, 70, 30}, {1, 4, 7, 5.75, 4.5, 62, 24}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "gunlvl " << c.gunlvl << " cooldown_bonus " << c.bonus);
    game.SetGlobal("gunlvl", c.gunlvl);
    game.SetGlobal("cooldown_bonus", c.bonus);
    // The slot is 3 so that a shot that takes over its owner differs from the cannonball, which
    // stays at 0.
    const int32_t id = MakePirate(400, 300, 3);
    game.CallScript("scr_flintlock", {}, id);
    const std::vector<int32_t> balls = Made("obj_musketball");
    ASSERT_EQ(balls.size(), 1u);
    EXPECT_EQ(Var(id, "i"), balls[0]);
    EXPECT_EQ(Var(balls[0], "damage"), c.flintlockDamage);
    EXPECT_EQ(Var(balls[0], "speed"), 9);
    EXPECT_EQ(Var(balls[0], "life"), 40);
    EXPECT_EQ(Var(balls[0], "home"), 1);
    EXPECT_EQ(Var(balls[0], "playerid"), 3);
    EXPECT_EQ(Var(id, "cooldown"), c.flintlockCooldown);
    // The flintlock holds the pair for half of the cooldown after the bonus: 35 steps, or 31 with
    // a bonus of 4.
    EXPECT_EQ(Var(id, "delay"), c.flintlockCooldown / 2);
    EXPECT_EQ(Var(id, "cause"), 1);

    game.CallScript("scr_cannonball", {}, id);
    const std::vector<int32_t> shots = Made("obj_big_bullet");
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(Var(shots[0], "damage"), c.cannonDamage);
    EXPECT_EQ(Var(shots[0], "speed"), 18);
    EXPECT_EQ(Var(shots[0], "life"), 60);
    EXPECT_EQ(Var(shots[0], "home"), 1);
    EXPECT_EQ(Var(shots[0], "grows"), 1);
    EXPECT_EQ(Var(shots[0], "playerid"), 0);  // the cannonball keeps its own owner
    // The cannon's hold is fixed, unlike the flintlock's; half of its shortened cooldown would be
    // 12.
    EXPECT_EQ(Var(id, "delay"), 15);
    EXPECT_EQ(Var(id, "cooldown"), c.cannonCooldown);

    game.CallScript("scr_sparrow_special", {}, id);
    const std::vector<int32_t> rain = Made("obj_cannon_rain");
    ASSERT_EQ(rain.size(), 45u);
    for (int32_t r : rain) EXPECT_EQ(Var(r, "damage"), c.rainDamage);
    EXPECT_EQ(Var(id, "i"), *std::max_element(rain.begin(), rain.end()));  // the last one made
    // The bonus does not shorten this one: 120 holds in the case with a bonus of 4 as well.
    EXPECT_EQ(Var(id, "cooldown"), 120);
    EXPECT_EQ(Var(id, "delay"), 15);  // the special holds nobody
    Clear();
  }
}

TEST_F(PirateKitTest, ShotsFacingUpSpreadOverWholeDegreesAndAreDrawnOnTheFacing) {
  struct Case {
    const char* script;
    const char* object;
    // The flintlock strays to one side, by 0 to 3 degrees below the facing, the cannon by up to 2
    // degrees to both sides.
    std::set<double> headings;
  } const kCases[] = {{"scr_flintlock", "obj_musketball", {87, 88, 89, 90}},
                      {"scr_cannonball", "obj_big_bullet", {88, 89, 90, 91, 92}}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.script);
    const int32_t id = MakePirate(400, 300);
    game.SetInstanceVar(id, "direction", 90.0);
    std::set<double> headings;
    // Enough shots for the whole set to turn up: with five equally likely headings, the chance
    // that 80 shots miss a given one is about two in a hundred million.
    for (int n = 0; n < 80; ++n) {
      game.CallScript(c.script, {}, id);
      for (int32_t shot : Made(c.object)) {
        // The heading is measured as a turn from the facing, so it stays close to 90. The
        // tolerance below takes up what the runtime's speed and direction arithmetic leaves
        // behind.
        const double heading = 90 + Turn(Var(shot, "direction"), 90);
        EXPECT_NEAR(heading, std::round(heading), 1e-4);
        headings.insert(std::round(heading));
        EXPECT_EQ(Var(shot, "image_angle"), 90);
      }
    }
    EXPECT_EQ(headings, c.headings);
    Clear();
  }
}

TEST_F(PirateKitTest, EachFlintlockShotRestartsOneOfThreePistolSounds) {
  const int32_t id = MakePirate(400, 300);
  std::set<double> sounds;
  // Both spies are new for each shot, so their records hold the stop and the play that belong
  // together, and order can tell which came first.
  for (int n = 0; n < 40; ++n) {
    BuiltinSpy stops("audio_stop_sound"), plays("audio_play_sound");
    game.CallScript("scr_flintlock", {}, id);
    const double s = Var(id, "s");
    ASSERT_TRUE(s == 1 || s == 2 || s == 3) << s;
    const double sound = 20 + s;
    EXPECT_EQ(Var(id, "snd"), sound);
    ASSERT_EQ(stops.calls.size(), 1u);  // a voice of it still playing is cut off first
    // The stop is given the sound itself and not the handle of one voice, so whatever still plays
    // of that sound ends.
    EXPECT_EQ(stops.calls[0].args, (std::vector<double>{sound}));
    ASSERT_EQ(plays.calls.size(), 1u);
    EXPECT_EQ(plays.calls[0].args, (std::vector<double>{sound, 1, 0}));
    EXPECT_LT(stops.calls[0].order, plays.calls[0].order);
    sounds.insert(sound);
  }
  EXPECT_EQ(sounds, (std::set<double>{21, 22, 23}));
  Clear();
}

TEST_F(PirateKitTest, TheCutlassSlashLiesThirtyTwoPixelsAheadOnTheMainFacingsUndrawn) {
  struct Case {
    double direction, x, y;
  } const kCases[] = {{0, 132, 100}, {270, 100, 132}, {180, 68, 100}, {90, 100, 68}, {45, 100, 100}};
  // The offset is worked out for the four main facings alone: at 45 degrees the slash lies on the
  // pair itself. With y growing downwards, 270 puts it at 100 + 32.
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.direction);
    const int32_t id = MakePirate(100, 100, 2);
    game.SetInstanceVar(id, "direction", c.direction);
    BuiltinSpy plays("audio_play_sound");
    game.CallScript("scr_cutlass", {}, id);
    const std::vector<int32_t> slashes = Made("obj_sward_hitbox");
    ASSERT_EQ(slashes.size(), 1u);
    const int32_t s = slashes[0];
    EXPECT_EQ(Var(s, "x"), c.x);
    EXPECT_EQ(Var(s, "y"), c.y);
    EXPECT_EQ(Var(s, "image_angle"), c.direction);
    EXPECT_EQ(Var(s, "direction"), c.direction);
    EXPECT_EQ(Var(s, "sprite_index"), 582);
    // The negative width mirrors the sprite; it is invisible, but its scaled shape still sets the
    // area the slash covers.
    EXPECT_NEAR(Var(s, "image_xscale"), -2.8, 1e-6);
    EXPECT_NEAR(Var(s, "image_yscale"), 2.45, 1e-6);
    EXPECT_EQ(Var(s, "visible"), 0);
    EXPECT_EQ(Var(s, "crit"), 0);
    EXPECT_EQ(Var(s, "life"), 1);
    EXPECT_EQ(Var(s, "playerid"), 2);
    // Just the first sound is checked, so others may follow it.
    ASSERT_FALSE(plays.calls.empty());
    EXPECT_EQ(plays.calls[0].args, (std::vector<double>{28, 10, 0}));  // the swing, before the slash is made
    // Cooldown and hold are equal here, so the pair stands for as long as it cannot strike again,
    // where the flintlock frees it halfway.
    EXPECT_EQ(Var(id, "cooldown"), 40);
    EXPECT_EQ(Var(id, "delay"), 40);
    EXPECT_EQ(Var(id, "swingtime"), 20);
    EXPECT_EQ(Var(id, "maxswingtime"), 20);
    EXPECT_EQ(Var(id, "cause"), 1);
    Clear();
  }
}

TEST_F(PirateKitTest, FirePressedForOneStepFiresWhenTheWindUpRunsOutInTheFrozenPose) {
  struct Case {
    double weapon;
    const char* object;
    int windUp;
    double swing;  // the held weapon's swing: the weapon's delay over its divisor
  } const kCases[] = {{1, "obj_musketball", 3, 35 / 4.0}, {2, "obj_sward_hitbox", 4, 20}, {3, "obj_big_bullet", 60, 2.5}};
  // The swing follows from the weapon's hold: 35 over 4 is 8.75, 40 over 2 is 20 and 15 over 6 is
  // 2.5.
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.object);
    const int32_t id = MakePirate(400, 300);
    game.SetInstanceVar(id, "weapon", c.weapon);
    Frame(id, "scr_sparrow_1", {kFireKey});
    // The press sets all three timers to the wind-up: startup counts down to the shot, while delay
    // and cooldown keep the pair from walking and from firing again meanwhile.
    for (const char* timer : {"startup", "delay", "cooldown"}) EXPECT_EQ(Var(id, timer), c.windUp) << timer;
    EXPECT_EQ(Var(id, "startuptime"), c.windUp);
    EXPECT_EQ(Var(id, "cause"), 1);
    // The frame of the press sets the count and the frames after it lower it, so the shot falls
    // windUp frames after the press: 3 for the flintlock, 60 for the cannon.
    for (int step = 1; step <= c.windUp; ++step) {
      SCOPED_TRACE(step);
      Frame(id, "scr_sparrow_1", {kRightKey});  // no fire; the walk is not taken either
      const size_t shots = Made(c.object).size();
      if (step < c.windUp) {
        ASSERT_EQ(shots, 0u);
        EXPECT_EQ(Var(id, "sprite_index"), 467);
        EXPECT_EQ(Var(id, "image_speed"), 0);
        // The right key is down throughout, so an unchanged x shows that the hold shuts out
        // walking.
        EXPECT_EQ(Var(id, "x"), 400);
      } else {
        EXPECT_EQ(shots, 1u);
        EXPECT_DOUBLE_EQ(Var(id, "maxweaponanimationtime"), c.swing);
        EXPECT_DOUBLE_EQ(Var(id, "weaponanimationtime"), c.swing);
      }
    }
    Clear();
  }
}

TEST_F(PirateKitTest, AHitDuringTheWindUpCancelsTheShotAndTheNextPressStartsAnew) {
  const int32_t id = MakePirate(400, 300);
  game.SetInstanceVar(id, "weapon", 3.0);
  // The cannon is used for its long wind-up: after ten more frames 50 of the 60 steps are still to
  // go when the hit comes.
  Frame(id, "scr_sparrow_1", {kFireKey});
  for (int step = 0; step < 10; ++step) Frame(id, "scr_sparrow_1", {});
  // a hit as the player objects deal it: knocked back for 20 steps
  game.SetInstanceVar(id, "cause", 4.0);
  game.SetInstanceVar(id, "delay", 20.0);
  // 80 frames outlast both the knock-back and the rest of the wind-up, so a shot that was merely
  // put off would turn up.
  for (int step = 0; step < 80; ++step) {
    Frame(id, "scr_sparrow_1", {});
    if (Var(id, "delay") > 0) {
      EXPECT_EQ(Var(id, "startup"), -1);
    }
  }
  EXPECT_TRUE(Made("obj_big_bullet").empty());
  Frame(id, "scr_sparrow_1", {kFireKey});
  // The new press starts from the full 60 and not from what the cancelled wind-up had left.
  EXPECT_EQ(Var(id, "startup"), 60);
  Clear();
}

TEST_F(PirateKitTest, ADashOnTheWindUpsLastStepLosesTheShot) {
  const int32_t id = MakePirate(400, 300);
  // The press sets the flintlock's count to 3 and the two empty frames bring it to 1, so the next
  // frame, the one with the dash, is where it reaches 0.
  Frame(id, "scr_sparrow_1", {kFireKey});
  Frame(id, "scr_sparrow_1", {});
  Frame(id, "scr_sparrow_1", {});
  game.SetInstanceVar(id, "dashtime", 2.0);  // still above 0 after the movement's count
  Frame(id, "scr_sparrow_1", {});
  EXPECT_EQ(Var(id, "startup"), 0);
  // The shot belongs to the one step at which the count stands at 0. Once that has passed the
  // count goes on below 0, and no later step makes up for it.
  for (int step = 0; step < 20; ++step) Frame(id, "scr_sparrow_1", {});
  EXPECT_TRUE(Made("obj_musketball").empty());
  EXPECT_LT(Var(id, "startup"), 0);
  Clear();
}

TEST_F(PirateKitTest, FireHeldShootsOncePerWindUpAndCooldown) {
  struct Case {
    double weapon, bonus;
    const char* object;
    int windUp, period;
  } const kCases[] = {{1, 0, "obj_musketball", 3, 73},
                      {2, 0, "obj_sward_hitbox", 4, 44},
                      {3, 0, "obj_big_bullet", 60, 90},
                      {1, 5, "obj_musketball", 3, 63},
                      {3, 4, "obj_big_bullet", 60, 84}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.object << " cooldown_bonus " << c.bonus);
    game.SetGlobal("cooldown_bonus", c.bonus);
    const int32_t id = MakePirate(400, 300);
    game.SetInstanceVar(id, "weapon", c.weapon);
    std::vector<int> shots;
    // Two and a half periods after the first shot leave room for exactly three shots, with half a
    // period to spare before a fourth.
    for (int step = 0; step < c.windUp + 2 * c.period + c.period / 2; ++step) {
      Frame(id, "scr_sparrow_1", {kFireKey});
      if (!Made(c.object).empty()) shots.push_back(step);
    }
    // Step 0 is the press, so the first shot falls on step windUp and the others follow one period
    // apart.
    EXPECT_EQ(shots, (std::vector<int>{c.windUp, c.windUp + c.period, c.windUp + 2 * c.period}));
    Clear();
  }
}

TEST_F(PirateKitTest, TheSpecialTakesOnlyAWholeCharge) {
  struct Case {
    double grenades;
    size_t balls;
    double left;
  } const kCases[] = {{0.5, 0, 0.5}, {1, 45, 0}, {2.5, 45, 1.5}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.grenades);
    const int32_t id = MakePirate(400, 600);
    game.SetInstanceVar(id, "grenades", c.grenades);
    // A value other than 0, so that a reset by the special can be told from a variable left alone.
    game.SetInstanceVar(id, "loops", 0.5);
    Frame(id, "scr_sparrow_shoot_1", {kSpecialKey});
    EXPECT_EQ(game.Instances("obj_cannon_rain").size(), c.balls);
    // One whole charge is spent and the fraction is kept, 2.5 leaving 1.5; half a charge buys
    // nothing and stays.
    EXPECT_EQ(Var(id, "grenades"), c.left);
    EXPECT_EQ(Var(id, "loops"), c.balls ? 0 : 0.5);
    EXPECT_EQ(Var(id, "cooldown"), c.balls ? 120 : 0);
    // The pair is not held and can walk on while the balls fall.
    EXPECT_EQ(Var(id, "delay"), 0);
    Clear();
  }
}

TEST_F(PirateKitTest, TheRainDropsThirtyBallsAndFifteenMoreAPierceLevelAboveThePair) {
  struct Case {
    double penlvl;
    size_t balls;
  } const kCases[] = {{1, 45}, {2, 60}, {0, 30}, {1.5, 52}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.penlvl);
    game.SetGlobal("penlvl", c.penlvl);
    const int32_t id = MakePirate(400, 600);
    game.CallScript("scr_sparrow_special", {}, id);
    const std::vector<int32_t> rain = game.Instances("obj_cannon_rain");
    ASSERT_EQ(rain.size(), c.balls);
    std::set<double> falls, drifts;
    for (int32_t r : rain) {
      // The balls start within 80 pixels to either side of the pair and 370 to 420 above it, the
      // distance being taken as 600 - y since y grows downwards.
      EXPECT_LE(std::fabs(Var(r, "x") - 400), 80);
      EXPECT_GE(600 - Var(r, "y"), 370);
      EXPECT_LE(600 - Var(r, "y"), 420);
      EXPECT_EQ(Var(r, "life"), 600);
      EXPECT_EQ(Var(r, "maxlife"), 600);
      falls.insert(Var(r, "fallRate"));
      drifts.insert(Var(r, "sideRate"));
    }
    // Fall and drift are whole numbers picked for each ball. Sets are enough here, as the range
    // and the roundness matter and not how often a value comes up.
    for (double f : falls) EXPECT_TRUE(f >= 6 && f <= 12 && f == std::round(f)) << f;
    for (double s : drifts) EXPECT_TRUE(s >= -3 && s <= 3 && s == std::round(s)) << s;
    Clear();
  }
}

TEST_F(PirateKitTest, TheSwitchStepsThroughTheWeaponsAndASwitchWithFireWindsUpTheNewOne) {
  const int32_t id = MakePirate(400, 300);
  for (double expected : {2.0, 3.0, 1.0}) {
    Frame(id, "scr_sparrow_shoot_1", {kSwitchKey});
    EXPECT_EQ(Var(id, "weapon"), expected);
    Frame(id, "scr_sparrow_shoot_1", {kSwitchKey});  // held: no new press
    EXPECT_EQ(Var(id, "weapon"), expected);
    // The release makes the next frame's key a new press; without it the weapon would stay where
    // it is.
    Frame(id, "scr_sparrow_shoot_1", {});
  }
  Frame(id, "scr_sparrow_shoot_1", {kSwitchKey, kFireKey});
  EXPECT_EQ(Var(id, "weapon"), 2);
  // 4 is the cutlass's wind-up and 3 the flintlock's, so the switch has been applied before fire
  // is looked at in the same step.
  EXPECT_EQ(Var(id, "startup"), 4);
  Clear();
}

TEST_F(PirateKitTest, EverySlotFiresSwitchesAndSpendsOnItsOwnPad) {
  struct Case {
    const char* script;
    int pad;
    bool specialHeld;  // slot one's pad special counts while held
  } const kCases[] = {{"scr_sparrow_shoot_2", 1, false},
                      {"scr_sparrow_shoot_3", 2, false},
                      {"scr_sparrow_shoot_4", 3, false},
                      {"scr_sparrow_shoot_1", 0, true}};
  // Slot one is moved from the keyboard to a pad, so that the four slots can be tested in the same
  // way.
  game.SetGlobal("p1keyboard", GameValue::Bool(false));
  for (const char* pad : {"p1controller", "p2controller", "p3controller", "p4controller"})
    game.SetGlobal(pad, double(pad[1] - '1'));
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.script);
    const int32_t id = MakePirate(400, 600);
    game.SetInstanceVar(id, "grenades", 3.0);
    FrameInput idle, own, other;
    // All four pads are connected in each frame, so the buttons alone decide which slot reacts.
    for (FrameInput::Pad& p : idle.pads) p.connected = true;
    own = other = idle;
    // The neighbouring pad presses all three buttons, wrapping from the last pad to the first. The
    // pair must not react to any of them.
    other.pads[(c.pad + 1) % 4].buttons = kPadFire | kPadSwitch | kPadSpecial;
    PadFrame(id, c.script, other);
    EXPECT_EQ(Var(id, "weapon"), 1);
    EXPECT_LT(Var(id, "startup"), 0);
    EXPECT_EQ(Var(id, "grenades"), 3);
    own.pads[c.pad].buttons = kPadSwitch | kPadSpecial;
    PadFrame(id, c.script, own);
    PadFrame(id, c.script, own);  // still held
    EXPECT_EQ(Var(id, "weapon"), 2);
    // Two frames with the button down: a slot that counts presses goes from 3 to 2, slot one
    // spends in both frames and is left with 1. The switch counts presses in all four, so the
    // weapon moves on once.
    EXPECT_EQ(Var(id, "grenades"), c.specialHeld ? 1 : 2);
    own.pads[c.pad].buttons = kPadFire;
    PadFrame(id, c.script, own);
    // 4 is the wind-up of the cutlass, which the switch on the same pad has selected.
    EXPECT_EQ(Var(id, "startup"), 4);
    Clear();
  }
  // slot one off the keyboard still answers to its keys
  const int32_t id = MakePirate(400, 300);
  FrameInput keys;
  keys.keysDown = {kSwitchKey, kFireKey};
  PadFrame(id, "scr_sparrow_shoot_1", keys);
  EXPECT_EQ(Var(id, "weapon"), 2);
  EXPECT_EQ(Var(id, "startup"), 4);
  Clear();
}

TEST_F(PirateKitTest, WhileBusyTheStepShowsThePoseOfTheCause) {
  // In the attack pose (cause 1) a facing of 90 shows sprite 466 and the other two 467. Under a
  // hit the knock-back speed falls from 4 to 3 before it is applied, so the pair moves from 400 to
  // 403.
  struct Case {
    double cause, direction;
    double sprite, alpha, startup, xnb, x;
  } const kCases[] = {
      {1, 0, 467, 1, 4, 0, 400},  {1, 90, 466, 1, 4, 0, 400}, {1, 270, 467, 1, 4, 0, 400},
      {2, 90, 467, 1, 4, 0, 400},  // frozen in the side walk whatever the facing
      {4, 0, 464, 0, -1, 3, 403},  // blinks, is knocked back and loses the wind-up
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "cause " << c.cause << " direction " << c.direction);
    const int32_t id = MakePirate(400, 300);
    // The starting values differ from most of what the poses set, so a variable that was changed
    // can be told from one left alone.
    game.SetInstanceVar(id, "sprite_index", 464.0);
    game.SetInstanceVar(id, "image_speed", 1.0);
    game.SetInstanceVar(id, "image_alpha", 1.0);
    game.SetInstanceVar(id, "image_angle", 30.0);
    game.SetInstanceVar(id, "cause", c.cause);
    game.SetInstanceVar(id, "direction", c.direction);
    game.SetInstanceVar(id, "delay", 3.0);
    game.SetInstanceVar(id, "startup", 5.0);
    game.SetInstanceVar(id, "xnb", 4.0);
    game.SetInstanceVar(id, "ynb", 0.0);
    // Walk and fire are both held, yet the expected x and startup owe nothing to them: while delay
    // runs, the input is not taken.
    Frame(id, "scr_sparrow_1", {kRightKey, kFireKey});
    EXPECT_EQ(Var(id, "sprite_index"), c.sprite);
    EXPECT_EQ(Var(id, "image_speed"), c.cause == 4 ? 1 : 0);
    EXPECT_EQ(Var(id, "image_alpha"), c.alpha);
    EXPECT_EQ(Var(id, "image_angle"), c.cause == 2 ? 0 : 30);  // a hit and the attack pose keep the angle
    // The wind-up goes on counting in the poses of causes 1 and 2, from 5 to 4; a hit sets it to
    // -1, which is how the shot gets lost.
    EXPECT_EQ(Var(id, "startup"), c.startup);
    EXPECT_EQ(Var(id, "xnb"), c.xnb);
    EXPECT_EQ(Var(id, "x"), c.x);
    EXPECT_EQ(Var(id, "dfspd"), 1.7);
    Clear();
  }
}

TEST_F(PirateKitTest, InControlTheStepWalksPicksTheSpriteAndFacesTheWalk) {
  // Standing still, the sprite follows the facing, 465 for up and 464 for down. Walking, it
  // follows the keys: 466 for up and the side walk 467 for the rest, mirrored by an xscale of 1 to
  // the left.
  struct Case {
    std::vector<int32_t> keys;
    double direction;
    double sprite, xscale;
    bool moving;
  } const kCases[] = {
      {{}, 90, 465, -1, false},        {{}, 270, 464, -1, false},         {{kRightKey}, 0, 467, -1, true},
      {{kLeftKey}, 0, 467, 1, true},   {{kUpKey}, 0, 466, -1, true},      {{kDownKey}, 0, 467, -1, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.keys.size() << " " << c.direction);
    const int32_t id = MakePirate(400, 300);
    game.SetInstanceVar(id, "image_xscale", -1.0);
    game.SetInstanceVar(id, "direction", c.direction);
    game.SetInstanceVar(id, "hp", 1e6);
    Frame(id, "scr_sparrow_1", c.keys);
    EXPECT_EQ(Var(id, "sprite_index"), c.sprite);
    EXPECT_NEAR(Var(id, "image_speed"), c.moving ? Var(id, "spd") / 2 : 0, 1e-6);
    // The walk animation runs at half the walking speed. Without a speed above 0 that comparison
    // would also hold for a pair that stands still.
    if (c.moving) {
      EXPECT_GT(Var(id, "spd"), 0);
    }
    EXPECT_EQ(Var(id, "image_xscale"), c.xscale);
    EXPECT_EQ(Var(id, "hp"), 100);  // cut to the maximum
    Clear();
  }
}

TEST_F(PirateKitTest, TheOlderSpecialFansOutCountShotsOfTheObjectGiven) {
  game.SetGlobal("gunlvl", 4.0);
  const int32_t id = MakePirate(400, 300);
  game.CallScript("scr_sparrow_specialOLD", {double(ObjectIndex("obj_big_bullet")), 30.7}, id);
  const std::vector<int32_t> shots = Made("obj_big_bullet");
  // The fraction of the count is dropped, 30.7 giving 30 shots.
  ASSERT_EQ(shots.size(), 30u);
  std::set<double> spreads;
  for (int32_t s : shots) {
    EXPECT_EQ(Var(s, "speed"), 14);
    EXPECT_EQ(Var(s, "life"), 60);
    EXPECT_EQ(Var(s, "damage"), 2);
    EXPECT_EQ(Var(s, "collisiontimer"), 30);
    EXPECT_EQ(Var(s, "image_angle"), 0);
    // Taken as a turn from 0, a heading of 358 reads as -2, so both sides of the fan can be held
    // against the same limit of 5 degrees.
    const double spread = Turn(Var(s, "direction"), 0);
    EXPECT_LE(std::fabs(spread), 5 + 1e-4);
    spreads.insert(std::round(spread));
  }
  // More than three different whole degrees among 30 shots show that they really fan out instead
  // of sharing one heading.
  EXPECT_GT(spreads.size(), 3u);
  EXPECT_EQ(Var(id, "delay"), 20);
  EXPECT_EQ(Var(id, "cooldown"), 80);
  EXPECT_EQ(Var(id, "cause"), 1);
  // without a count nothing is made
  game.CallScript("scr_sparrow_specialOLD", {double(ObjectIndex("obj_big_bullet"))}, id);
  // The 30 earlier shots are still remembered as seen, so an empty answer means that this call
  // made none.
  EXPECT_TRUE(Made("obj_big_bullet").empty());
  Clear();
}

TEST_F(PirateKitTest, ThePlayerObjectRunsThePairsStepAndTheBallHitsAnEnemy) {
  EnterBlankRoom();
  game.SetGlobal("p1char", 9.0);
  // With these globals at 1 the ball's damage reaches the enemy unscaled, which the exact hp at
  // the end depends on.
  for (const char* g : {"enemyHPMultiplier", "enemyDamageMultiplier", "enemySpeedMultiplier", "rnd", "difficulty"})
    game.SetGlobal(g, 1.0);
  const int32_t pirate = game.Create("obj_player", 400, 300);
  game.SetInstanceVar(pirate, "direction", 0.0);
  const int32_t enemy = game.Create("obj_enemy", 470, 300);
  // Far more than one ball takes off, so the enemy outlives the hit and its hp can still be read.
  game.SetInstanceVar(enemy, "hp", 500.0);
  game.SetInstanceVar(enemy, "maxhp", 500.0);
  FrameInput fire;
  fire.keysDown = {kFireKey};
  ASSERT_TRUE(game.SetInput(fire));
  ASSERT_TRUE(game.Step(1)) << game.Error();
  // Fire is let go after one step, so what follows comes from a single press. Here the object's
  // own events run the script, where the tests above call it by hand.
  ASSERT_TRUE(game.SetInput(FrameInput()));
  EXPECT_EQ(Var(pirate, "startup"), 3);
  // The count stood at 3 after the step of the press: two more steps bring it to 1 without a ball,
  // and the third fires.
  ASSERT_TRUE(game.Step(2));
  EXPECT_TRUE(game.Instances("obj_musketball").empty());
  ASSERT_TRUE(game.Step(1));
  ASSERT_EQ(game.Instances("obj_musketball").size(), 1u);
  // the ball flies 9 pixels a step at most 3 degrees off the line: it reaches the enemy
  double hp = 500;
  // The enemy stands 70 pixels away, about eight steps at 9 pixels each, so twelve are enough. The
  // loop ends at the first loss of hp, and a miss would leave 500 and fail below.
  for (int step = 0; step < 12 && hp == 500; ++step) {
    ASSERT_TRUE(game.Step(1));
    hp = Var(enemy, "hp");
  }
  // 500 less the 7 that a flintlock ball deals at attack level 1.
  EXPECT_EQ(hp, 493);  // the bullet family's hit, no headshot from the same height
}

}  // namespace vavu_ridudor_kit_test
