// Rodez's kit through the driver: smoke shots on the held fire key, the
// self-detonation with its double blast, the sound it pauses (and gives back
// when the room changes first), and the drone launch by perk level.
#include <cmath>
#include <set>
#include <string>

#include "tests/game/player_fixture.h"

namespace {

// Puts a Rodez in a room, feeds key or gamepad frames and reads back instance variables, object
// counts and the pause state of a looping voice. Two kinds of player are used: a plain instance,
// on which a script is called by hand, and a live obj_player whose own Step does the work, as the
// countdown tests need. Cases in a table share one booted game, so a case clears its instances
// before the next one counts them.
constexpr int32_t kRodezFireKey = 32, kRodezSpecialKey = 90;
constexpr double kRodezMusic = 63;  // the arena music, looped

class RodezKitTest : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    KitStart(2.0);
    game.SetGlobal("akbahlvl", 1.0);
    game.SetGlobal("regenlvl", 0.0);
  }
  int32_t MakeRodez(double x, double y) {
    const int32_t id = MakePlayer(2, x, y);
    for (const char* name : {"cooldown", "grenades", "regen_cooldown"}) game.SetInstanceVar(id, name, 0.0);
    game.SetInstanceVar(id, "playerid", 1.0);
    return id;
  }
  // One frame with the keys held, then one step of slot one's Rodez on the
  // player.
  void RodezStep(int32_t id, std::vector<int32_t> keys) {
    // The frame must come first: SetInput and Step put the keys in place, and the script then
    // reads them. What the script creates has not yet lived through a step, so a test sees its
    // starting values.
    FrameInput input;
    input.keysDown = std::move(keys);
    ASSERT_TRUE(game.SetInput(input));
    ASSERT_TRUE(game.Step(1)) << game.Error();
    game.CallScript("scr_rad_1", {}, id);
  }
  // Slot one's live player object (its own Step runs Rodez's step every frame).
  int32_t MakeLivePlayer() {
    const int32_t id = game.Create("obj_player", 640, 300);
    game.SetInstanceVar(id, "cooldown", 0.0);
    game.SetInstanceVar(id, "revivetime", 0.0);
    return id;
  }
  // A call replaces the whole input, so Frame() with no keys also releases what the frame before
  // held. It returns void because ASSERT_TRUE requires that.
  void Frame(std::vector<int32_t> keys = {}) {
    FrameInput input;
    input.keysDown = std::move(keys);
    ASSERT_TRUE(game.SetInput(input));
    ASSERT_TRUE(game.Step(1)) << game.Error();
  }
  bool Paused(double voice) { return game.Call("audio_is_paused", {voice}).AsReal() > 0.5; }
};

TEST_F(RodezKitTest, HoldingFireMakesASmokeShotEveryEightSteps) {
  struct Case {
    double facing, gunlvl;
  } const kCases[] = {{0, 1}, {90, 4}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "facing " << c.facing);
    game.SetGlobal("gunlvl", c.gunlvl);
    const int32_t id = MakeRodez(400, 300);
    game.SetInstanceVar(id, "direction", c.facing);
    // Shots stay listed for many frames. Remembering their ids picks out the new ones, which are
    // checked in the frame that made them, while life still reads its full 120.
    std::set<int32_t> seen;
    std::vector<int> shotFrames;
    for (int frame = 0; frame < 60; ++frame) {
      RodezStep(id, {kRodezFireKey});
      for (int32_t shot : game.Instances("obj_molitov_fire")) {
        if (!seen.insert(shot).second) continue;
        shotFrames.push_back(frame);
        EXPECT_NEAR(Var(shot, "damage"), 0.15 * c.gunlvl, 1e-9);
        EXPECT_EQ(Var(shot, "life"), 120);
        EXPECT_EQ(Var(shot, "playerid"), 1);
        const double speed = Var(shot, "speed");
        EXPECT_TRUE(speed >= 5 && speed <= 13 && speed == std::floor(speed)) << speed;
        // Wraps the difference into -180 to 180, so a shot just across 0 degrees counts as close.
        // Facing 0 and direction 355 give 895, then 175 after the fmod, then -5.
        double off = std::fmod(Var(shot, "direction") - c.facing + 540.0, 360.0) - 180.0;
        EXPECT_LE(std::fabs(off), 10.0);
      }
    }
    ASSERT_EQ(shotFrames.size(), 8u);
    for (size_t n = 1; n < shotFrames.size(); ++n) EXPECT_EQ(shotFrames[n] - shotFrames[n - 1], 8);
    EXPECT_EQ(Var(id, "cause"), 1);
    // seen starts empty for the next case, so shots left from this one would count as new there.
    Remove({"walltest", "obj_molitov_fire"});
  }
}

TEST_F(RodezKitTest, TheSpecialBlowsThePlayerUpTwiceAfter120StepsAndGivesTheSoundBack) {
  // Both rows fit 400 damage per level and a scale of 4 plus half the level.
  struct Case {
    double level, scale, damage;
  } const kCases[] = {{1, 4.5, 400}, {3, 5.5, 1200}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "akbahlvl " << c.level);
    game.SetGlobal("akbahlvl", c.level);
    // Looping keeps the voice alive through the 120 frames; a sound that had ended could not show
    // a pause or its return.
    const double music = game.Call("audio_play_sound", {kRodezMusic, 1.0, GameValue::Bool(true)}).AsReal();
    const int32_t id = MakeLivePlayer();
    Frame({kRodezSpecialKey});
    EXPECT_EQ(Var(id, "loops"), 120);
    EXPECT_TRUE(Paused(music));
    // 119 frames with the key released: the countdown goes on by itself from 120 to 1.
    for (int t = 1; t < 120; ++t) Frame();
    EXPECT_EQ(Var(id, "loops"), 1);
    EXPECT_EQ(Count("obj_player_explosion"), 0);
    EXPECT_TRUE(Paused(music));
    Frame();
    EXPECT_EQ(Count("obj_player"), 0);
    const std::vector<int32_t> blasts = game.Instances("obj_player_explosion");
    ASSERT_EQ(blasts.size(), 2u);  // the countdown's and the Destroy event's
    for (int32_t b : blasts) {
      EXPECT_EQ(Var(b, "damage"), c.damage);
      EXPECT_EQ(Var(b, "image_xscale"), c.scale);
      EXPECT_EQ(Var(b, "image_yscale"), c.scale);
    }
    EXPECT_FALSE(Paused(music));
    game.Call("audio_stop_all");
    Remove({"obj_player_explosion", "obj_zuvudo_arm"});
  }
}

TEST_F(RodezKitTest, ChangingRoomDuringTheCountdownLeavesNoSoundPaused) {
  const double music = game.Call("audio_play_sound", {kRodezMusic, 1.0, GameValue::Bool(true)}).AsReal();
  const int32_t id = MakeLivePlayer();
  Frame({kRodezSpecialKey});
  // Thirty frames take loops from 120 to 90, well before the blast.
  for (int t = 0; t < 30; ++t) Frame();
  EXPECT_EQ(Var(id, "loops"), 90);
  ASSERT_TRUE(Paused(music));
  Enter("rm_controls");
  EXPECT_FALSE(Paused(music));
  EXPECT_EQ(Count("obj_player_explosion"), 0);  // no blast went off
}

TEST_F(RodezKitTest, DronesByPerkLevelLockThePlayerByTheUpgrade) {
  // Drones are matched to types by position, so the order of the list matters as well as its
  // length. A bonus of 4 shortens the lock from 45 to 35.
  struct Case {
    double level, bonus;
    std::vector<double> types;
    double delay;
  } const kCases[] = {{1, 0, {1}, 45}, {3, 0, {1, 2}, 45}, {5, 4, {1, 2, 3}, 35}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "akbahlvl " << c.level);
    game.SetGlobal("akbahlvl", c.level);
    game.SetGlobal("cooldown_bonus", c.bonus);
    const int32_t id = MakeRodez(400, 300);
    game.CallScript("scr_drone", {}, id);
    const std::vector<int32_t> drones = game.Instances("obj_drone");
    ASSERT_EQ(drones.size(), c.types.size());
    for (size_t n = 0; n < drones.size(); ++n) {
      EXPECT_EQ(Var(drones[n], "type"), c.types[n]);
      EXPECT_EQ(Var(drones[n], "target"), id);
      EXPECT_EQ(Var(drones[n], "playerid"), 1);
      EXPECT_LE(std::fabs(Var(drones[n], "x") - 400), 25);
      EXPECT_LE(std::fabs(Var(drones[n], "y") - 300), 25);
    }
    EXPECT_EQ(Var(id, "i"), drones.back());
    EXPECT_EQ(Var(id, "delay"), c.delay);
    EXPECT_EQ(Var(id, "cause"), 1);
    Remove({"walltest", "obj_drone"});
  }
}

TEST_F(RodezKitTest, ControlLaunchesADronePaidWithAStoredSpecialButNotWithTheSpecialHeld) {
  // A stored special pays for the drone, so 2 grenades become 1, and 0 launch nothing. With the
  // special key held as well, no drone is launched and no grenade is spent.
  struct Case {
    std::vector<int32_t> keys;
    double grenades;
    size_t drones;
    double grenadesLeft;
  } const kCases[] = {{{17}, 2, 1, 1}, {{17}, 0, 0, 0}, {{17, kRodezSpecialKey}, 2, 0, 2}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "keys " << c.keys.size() << " grenades " << c.grenades);
    const int32_t id = MakeRodez(400, 300);
    game.SetInstanceVar(id, "grenades", c.grenades);
    RodezStep(id, c.keys);
    EXPECT_EQ(game.Instances("obj_drone").size(), c.drones);
    EXPECT_EQ(Var(id, "grenades"), c.grenadesLeft);
    game.Call("audio_resume_all");
    Remove({"walltest", "obj_drone"});
  }
}

// Slots two to four through their own step scripts, on their gamepads: face
// button 1 shoots.
TEST_F(RodezKitTest, SlotsTwoToFourShootFromTheirGamepads) {
  for (int slot = 2; slot <= 4; ++slot) {
    SCOPED_TRACE(testing::Message() << "slot " << slot);
    const std::string controller = "p" + std::to_string(slot) + "controller";
    // Slot n is bound to pad n - 1, so slot 2 reads pads[1]. The global must be set before the
    // script looks for its pad.
    game.SetGlobal(controller.c_str(), double(slot - 1));
    const int32_t id = MakeRodez(400, 300);
    FrameInput input;
    for (FrameInput::Pad& pad : input.pads) pad.connected = true;
    ASSERT_TRUE(game.SetInput(input));
    ASSERT_TRUE(game.Step(1)) << game.Error();  // the pad is there, nothing held
    input.pads[slot - 1].buttons = 1;  // face button 1
    ASSERT_TRUE(game.SetInput(input));
    ASSERT_TRUE(game.Step(1)) << game.Error();
    game.CallScript(("scr_rad_" + std::to_string(slot)).c_str(), {}, id);
    EXPECT_EQ(game.Instances("obj_molitov_fire").size(), 1u);
    // This lock of 8 is what spaces the held shots eight steps apart in the test of the fire key.
    EXPECT_EQ(Var(id, "cooldown"), 8);
    Remove({"walltest", "obj_molitov_fire"});
  }
}

}  // namespace
