// Dodize in every player slot through the driver: the class steps of slots 2 to
// 4 and of the slot-independent player firing from their own inputs on their
// cooldowns, their specials, their poses; the player objects of slots 2 to 4
// (who stays for the run's players, the revive pause, the class dispatch) and
// the simple player shot.
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "tests/game/player_fixture.h"

namespace {

constexpr int32_t kSlotsFireKey = 32, kSlotsSpecialKey = 17;
constexpr uint32_t kFace1 = 1u << 0, kFace4 = 1u << 3;

class DodizeSlotsTest : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    game.SetGlobal("penlvl", 1.0);
    game.SetGlobal("cooldown_bonus", 0.0);
    game.SetGlobal("homing", GameValue::Bool(false));
    for (int slot = 1; slot <= 4; ++slot)
      game.SetGlobal(("p" + std::to_string(slot) + "controller").c_str(), double(slot - 1));
    for (FrameInput::Pad& pad : input.pads) pad.connected = true;
    Frame();  // the pads are there, nothing held
  }
  // One frame with `input`; then one call of the script on the player; the
  // bullets seen so far.
  void Frame() {
    ASSERT_TRUE(game.SetInput(input)) << game.Error();
    ASSERT_TRUE(game.Step(1)) << game.Error();
  }
  void SlotStep(int32_t id, const char* script, double player) {
    Frame();
    std::vector<GameValue> args;
    if (player > 0) args.push_back(player);
    game.CallScript(script, args, id);
    for (int32_t b : game.Instances("obj_bullet")) seen.insert(b);
  }
  void Hold(int pad, uint32_t buttons, std::vector<int32_t> keys = {}) {
    for (FrameInput::Pad& p : input.pads) p.buttons = 0;
    if (pad >= 0) input.pads[pad].buttons = buttons;
    input.keysDown = std::move(keys);
  }
  // A Dodize as its player object's Create leaves the gun variables, facing up.
  int32_t MakeGunman(double player = 0) {
    const int32_t id = MakePlayer(1, 400, 300);
    for (const char* name : {"cooldown", "grenades", "charge", "regen_cooldown", "loops", "xnb", "ynb"})
      game.SetInstanceVar(id, name, 0.0);
    game.SetInstanceVar(id, "chargelvl", 1.0);
    game.SetInstanceVar(id, "playerid", 2.0);
    game.SetInstanceVar(id, "direction", 90.0);
    if (player > 0) game.SetInstanceVar(id, "player", player);
    return id;
  }
  void Clear() {
    Hold(-1, 0);
    Frame();  // nothing held, so the next case's first press is a press
    Remove({"walltest", "obj_bullet", "obj_proj_disperse"});
    seen.clear();
  }
  FrameInput input;
  std::set<int32_t> seen;
};

TEST_F(DodizeSlotsTest, EverySlotFiresOneBulletPerCooldownFromItsOwnInput) {
  struct Case {
    const char* script;
    double player;  // the slot-independent step's slot
    int pad;        // -1: the fire key on the keyboard
    double bonus;
    int period;
  } const kCases[] = {
      {"scr_sharp_2", 0, 1, 0, 17},       {"scr_sharp_2", 0, 1, 2, 13},      {"scr_sharp_3", 0, 2, 0, 17},
      {"scr_sharp_4", 0, 3, 1, 15},       {"scr_sharp_forall", 3, 2, 0, 17},  // device slot - 1
      {"scr_sharp_forall", 1, -1, 2, 13},                                     // slot one on the keyboard
      {"scr_sharp_forall", 2, -1, 0, 17},                                     // a pad slot takes the key too
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.script << " " << c.player << " bonus " << c.bonus);
    game.SetGlobal("cooldown_bonus", c.bonus);
    if (c.player == 3) game.SetGlobal("p3controller",
                                      1.0);  // not what the slot-independent player reads
    const int32_t id = MakeGunman(c.player);
    Hold(c.pad, kFace1, c.pad < 0 ? std::vector<int32_t>{kSlotsFireKey} : std::vector<int32_t>{});
    std::vector<int> shotFrames;
    size_t before = 0;
    for (int frame = 0; frame < 4 * c.period + 1; ++frame) {
      SlotStep(id, c.script, c.player);
      ASSERT_LE(seen.size(), before + 1);  // one bullet per call at most
      if (seen.size() != before) {
        shotFrames.push_back(frame);
        const int32_t b = *seen.rbegin();
        const double flight = Var(b, "direction");
        EXPECT_GE(flight, 85);
        EXPECT_LE(flight, 95);
        EXPECT_EQ(flight, std::round(flight));
        EXPECT_EQ(Var(b, "image_angle"),
                  90);  // the shooter's facing, not the flight
        EXPECT_EQ(Var(b, "playerid"), 2);
        EXPECT_EQ(Var(b, "speed"), 14);
      }
      before = seen.size();
    }
    ASSERT_EQ(shotFrames.size(), 5u);
    EXPECT_EQ(shotFrames[0], 0);
    for (size_t n = 1; n < shotFrames.size(); ++n) EXPECT_EQ(shotFrames[n] - shotFrames[n - 1], c.period);
    game.SetGlobal("p3controller", 2.0);
    Clear();
  }
}

TEST_F(DodizeSlotsTest, ASpecialStartsOnEveryHeldCallForTheKeyboardMembersButOnAPressForSlotsTwoToFour) {
  struct Case {
    const char* script;
    double slot;  // scr_dodize_shoot's argument
    int pad;
    std::vector<int32_t> keys;
    double grenadesLeft;  // of 3, after three calls with the input held
  } const kCases[] = {
      {"scr_shoot2", 0, 1, {}, 2},
      {"scr_shoot3", 0, 2, {}, 2},
      {"scr_shoot4", 0, 3, {}, 2},
      {"scr_dodize_shoot", 2, 1, {}, 0},
      {"scr_dodize_shoot", 1, -1, {kSlotsSpecialKey}, 0},
      {"scr_shoot2", 0, 2, {}, 3},  // another slot's pad
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.script << " " << c.slot << " pad " << c.pad);
    const int32_t id = MakeGunman();
    game.SetInstanceVar(id, "grenades", 3.0);
    Hold(c.pad, kFace4, c.keys);
    for (int call = 0; call < 3; ++call) SlotStep(id, c.script, c.slot);
    EXPECT_EQ(Var(id, "grenades"), c.grenadesLeft);
    EXPECT_EQ(Var(id, "loops"),
              c.grenadesLeft < 3 ? 59 : 0);  // the first burst of the last start
    EXPECT_EQ(seen.size(), size_t(3 * (3 - c.grenadesLeft)));
    Clear();
  }
  // No charge: nothing happens.
  const int32_t id = MakeGunman();
  game.SetInstanceVar(id, "loops", 4.0);
  Hold(-1, 0, {kSlotsSpecialKey});
  SlotStep(id, "scr_dodize_shoot", 1);
  EXPECT_EQ(Var(id, "loops"), 4);
  EXPECT_TRUE(seen.empty());
}

TEST_F(DodizeSlotsTest, TheFireBlockOfEachMember) {
  struct Case {
    const char* script;
    double slot;
    int pad;
    double chargelvl;
    size_t bullets;
    double cooldown, chargeAfter, chargelvlAfter;
  } const kCases[] = {
      {"scr_shoot2", 0, 1, 3, 3, 17, 0, 1},    // the block repeated chargelvl times
      {"scr_shoot2", 0, 1, 2.7, 2, 17, 0, 1},  // read whole
      {"scr_shoot2", 0, 1, 0, 0, 5, 9, 0},     // no pass: no cooldown either
      {"scr_shoot3", 0, 2, 4, 1, 17, 9, 4},    // once, and the charge is left alone
      {"scr_shoot4", 0, 3, 4, 1, 17, 9, 4},   {"scr_dodize_shoot", 4, 3, 4, 1, 17, 0, 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.script << " chargelvl " << c.chargelvl);
    const int32_t id = MakeGunman();
    game.SetInstanceVar(id, "chargelvl", c.chargelvl);
    game.SetInstanceVar(id, "charge", 9.0);
    game.SetInstanceVar(id, "cooldown", 5.0);
    game.SetInstanceVar(id, "guarding", GameValue::Bool(true));
    Hold(c.pad, kFace1);
    SlotStep(id, c.script, c.slot);
    EXPECT_EQ(seen.size(), c.bullets);
    EXPECT_EQ(Var(id, "cooldown"), c.cooldown);
    EXPECT_EQ(Var(id, "charge"), c.chargeAfter);
    EXPECT_EQ(Var(id, "chargelvl"), c.chargelvlAfter);
    // only the slot-independent script lowers the guard
    EXPECT_EQ(game.InstanceVar(id, "guarding").v.AsBool(), c.slot == 0);
    Clear();
  }
  // A level outside 1-10 sets the cooldown and fires nothing.
  game.SetGlobal("gunlvl", 11.0);
  const int32_t id = MakeGunman();
  Hold(1, kFace1);
  SlotStep(id, "scr_shoot2", 0);
  EXPECT_EQ(Var(id, "cooldown"), 17);
  EXPECT_TRUE(seen.empty());
}

TEST_F(DodizeSlotsTest, ThePosesOfEachMember) {
  struct Case {
    const char* script;
    double player;
    double cause, direction;
    double sprite, alpha, angle,
        startup;  // sprite 0: left as it was; alpha 1 before; angle 30 before
  } const kCases[] = {
      {"scr_sharp_1", 0, 1, 270, 369, 1, 0, 9},      {"scr_sharp_2", 0, 1, 270, 370, 1, 30, 10},
      {"scr_sharp_3", 0, 1, 90, 372, 1, 30, 10},     {"scr_sharp_4", 0, 1, 180, 373, 1, 30, 10},
      {"scr_sharp_forall", 1, 1, 270, 360, 1, 0, 9}, {"scr_sharp_forall", 1, 1, 90, 357, 1, 0, 9},
      {"scr_sharp_2", 0, 2, 0, 374, 1, 0, 10},       {"scr_sharp_3", 0, 2, 0, 374, 1, 30, 10},
      {"scr_sharp_forall", 1, 2, 0, 356, 1, 0, 9},   {"scr_sharp_2", 0, 5, 0, 0, 1, 0, 10},
      {"scr_sharp_forall", 1, 5, 0, 368, 1, 0, 9},   {"scr_sharp_1", 0, 4, 0, 0, 0, -1, 9},
      {"scr_sharp_2", 0, 4, 0, 0, 0, -1, 10},        {"scr_sharp_3", 0, 4, 0, 0, 1, -1, 10},
      {"scr_sharp_4", 0, 4, 0, 0, 1, -1, 10},        {"scr_sharp_forall", 2, 4, 0, 0, 0, -1, 9},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.script << " cause " << c.cause << " direction " << c.direction);
    const int32_t id = MakeGunman(c.player);
    game.SetInstanceVar(id, "delay", 3.0);
    game.SetInstanceVar(id, "cause", c.cause);
    game.SetInstanceVar(id, "direction", c.direction);
    game.SetInstanceVar(id, "sprite_index", 0.0);
    game.SetInstanceVar(id, "image_alpha", 1.0);
    game.SetInstanceVar(id, "image_angle", 30.0);
    game.SetInstanceVar(id, "startup", 10.0);
    SlotStep(id, c.script, 0);
    EXPECT_EQ(Var(id, "sprite_index"), c.sprite);
    EXPECT_EQ(Var(id, "image_alpha"), c.alpha);
    if (c.angle >= 0) { EXPECT_EQ(Var(id, "image_angle"), c.angle); }
    EXPECT_EQ(Var(id, "startup"), c.startup);
    EXPECT_EQ(Var(id, "delay"), 2);
    Clear();
  }
}

TEST_F(DodizeSlotsTest, TheSlotIndependentGuardShootsAndTakesTheWholeStep) {
  const int32_t id = MakeGunman(1);
  game.SetInstanceVar(id, "guarding", GameValue::Bool(true));
  game.SetInstanceVar(id, "cooldown",
                      8.0);  // the guard shoots whatever the cooldown
  game.SetInstanceVar(id, "loops", 5.0);
  game.SetInstanceVar(id, "parrytime", 3.0);
  Hold(-1, 0, {kSlotsFireKey});
  SlotStep(id, "scr_sharp_forall", 0);
  EXPECT_EQ(seen.size(), 1u);
  EXPECT_FALSE(game.InstanceVar(id, "guarding").v.AsBool());
  EXPECT_EQ(Var(id, "cooldown"), 17);
  EXPECT_EQ(Var(id, "loops"),
            5);  // the barrage waits: the rest of the step was skipped
  EXPECT_EQ(Var(id, "parrytime"), 2);
  EXPECT_TRUE(game.InstanceVar(id, "canparry").v.AsBool());
  Hold(-1, 0);
  SlotStep(id, "scr_sharp_forall", 0);  // unguarded: the barrage goes on
  EXPECT_EQ(Var(id, "loops"), 4);
  SlotStep(id, "scr_sharp_forall", 0);
  EXPECT_EQ(Var(id, "parrytime"), 0);
  EXPECT_FALSE(game.InstanceVar(id, "canparry").v.AsBool());
}

// The player objects of slots 2 to 4.
class ExtraSlotsTest : public DodizeSlotsTest {
 protected:
  static std::string SlotObject(int slot) { return "obj_player" + std::to_string(slot); }
  bool Alive(int32_t id) { return game.Call("instance_exists", {double(id)}).AsReal() != 0; }
};

TEST_F(ExtraSlotsTest, OnlyTheSlotsOfTheRunsPlayersStayAndOnlyTheyLeaveABody) {
  for (double players : {1.0, 3.0, 4.0}) {
    SCOPED_TRACE(testing::Message() << players << " players");
    game.SetGlobal("players", players);
    for (int slot = 2; slot <= 4; ++slot) {
      const int32_t id = game.Create(SlotObject(slot).c_str(), 300, 300);
      EXPECT_EQ(Alive(id), slot <= players) << slot;
      if (!Alive(id)) continue;
      EXPECT_EQ(Var(id, "playerid"), slot);
      EXPECT_EQ(Var(id, "revivetime"), 0);
      EXPECT_EQ(Var(id, "chargelvl"), 1);
      EXPECT_EQ(Var(id, "character"), 1);
      game.Call("instance_destroy", {double(id)});
      const std::vector<int32_t> bodies = game.Instances("obj_playerdead");
      ASSERT_EQ(bodies.size(), 1u);
      EXPECT_EQ(Var(bodies[0], "forplayer"), slot);
      Remove({"obj_playerdead", "obj_death_timer", "obj_essence", "obj_death_animation2"});
    }
    EXPECT_EQ(Count("obj_playerdead"), 0);
    EXPECT_EQ(Count("obj_death_timer"), 0);
  }
}

TEST_F(ExtraSlotsTest, ARevivedSlotPausesTwentyNineStepsBeforeItsClassStepRuns) {
  game.SetGlobal("players", 2.0);
  game.SetGlobal("p2revive", GameValue::Bool(true));
  const int32_t id = game.Create("obj_player2", 300, 300);
  EXPECT_FALSE(game.Global("p2revive").v.AsBool());
  EXPECT_EQ(Count("obj_revivewave"), 1);
  EXPECT_EQ(Var(id, "revivetime"), 30);
  for (int step = 1; step <= 29; ++step) Frame();
  EXPECT_EQ(Var(id, "cooldown"),
            0);  // Dodize's step, which counts it down, has not run yet
  Frame();
  EXPECT_EQ(Var(id, "cooldown"), -1);
}

TEST_F(ExtraSlotsTest, EachSlotRunsTheStepOfItsClassDrivenByItsOwnPad) {
  game.SetGlobal("players", 4.0);
  for (int slot = 2; slot <= 4; ++slot) {
    const std::string classGlobal = "p" + std::to_string(slot) + "char";
    for (double character = 1; character <= 10; ++character) {
      SCOPED_TRACE(testing::Message() << "slot " << slot << " class " << character);
      game.SetGlobal(classGlobal.c_str(), character);
      const int32_t id = game.Create(SlotObject(slot).c_str(), 300, 300);
      game.SetInstanceVar(id, "hp", 1000.0);
      for (FrameInput::Pad& p : input.pads) p.axes[0] = 0;
      input.pads[slot - 1].axes[0] = 1;  // the slot's stick right
      Frame();
      Frame();
      if (character == 10)
        EXPECT_EQ(Var(id, "x"), 300);  // no step script for Quest in these slots
      else
        EXPECT_GT(Var(id, "x"), 300);
      input.pads[slot - 1].axes[0] = 0;
      Remove(id);
    }
    game.SetGlobal(classGlobal.c_str(), 1.0);
  }
}

TEST_F(ExtraSlotsTest, ADodizeInSlotTwoFiresFromItsObjectsStepEverySeventeenSteps) {
  game.SetGlobal("players", 2.0);
  const int32_t id = game.Create("obj_player2", 400, 300);
  game.SetInstanceVar(id, "hp", 1000.0);
  Hold(1, kFace1);
  std::vector<int> shotFrames;
  for (int frame = 0; frame < 40; ++frame) {
    const size_t before = seen.size();
    Frame();
    for (int32_t b : game.Instances("obj_bullet")) seen.insert(b);
    if (seen.size() != before) shotFrames.push_back(frame);
    EXPECT_LE(seen.size(), before + 1);
  }
  ASSERT_EQ(shotFrames.size(), 3u);
  EXPECT_EQ(shotFrames[1] - shotFrames[0], 17);
  EXPECT_EQ(shotFrames[2] - shotFrames[1], 17);
  EXPECT_EQ(Var(*seen.rbegin(), "playerid"), 2);
}

TEST_F(DodizeSlotsTest, ThePlayerShotKeepsTheValuesOfItsCreate) {
  const int32_t shot = game.Create("obj_player_shot", 200, 200);
  for (int frames : {0, 70}) {
    SCOPED_TRACE(frames);
    for (int n = 0; n < frames; ++n) Frame();
    EXPECT_EQ(Var(shot, "life"), 60);
    EXPECT_EQ(Var(shot, "pierce"), 1);
    EXPECT_EQ(Var(shot, "damage"), 1);
    EXPECT_EQ(Var(shot, "image_xscale"), 2);
    EXPECT_EQ(Var(shot, "image_yscale"), 2);
    EXPECT_EQ(Var(shot, "playerid"), 0);
    EXPECT_EQ(Var(shot, "x"), 200);
  }
}

}  // namespace
