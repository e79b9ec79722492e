// Players two to four through the driver: which placed slots stay, the revive pause, cars and the
// throw, the downed body (its stillness, steering, shot, water and shared revives), the death timer
// and edit mode, and the stat panel of slot 2 in the bottom row.
#include <cmath>

#include "tests/game/player_fixture.h"

namespace {

// Pad buttons as the driver injects them (bit i is the pad's button i).
constexpr uint32_t kPadStart = 1u << 7;
// The test room (a blank copy of rm_pshop).
constexpr double kRoomWidth = 1280, kRoomHeight = 720;

class ExtraPlayersTest : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    game.SetGlobal("players", 4.0);
    game.SetGlobal("revives", 0.0);
    // No class step scripts: only the events under test act on the slot objects.
    for (const char* slot : {"p1char", "p2char", "p3char", "p4char"}) game.SetGlobal(slot, 0.0);
    game.SetGlobal("p2controller", 1.0);
    game.SetGlobal("p3controller", 2.0);
    game.SetGlobal("p4controller", 3.0);
    EnterBlankRoom();
  }
  void Step(int frames = 1) { ASSERT_TRUE(game.Step(frames)) << game.Error() << game.Console(); }
  // Frames with these pads (1-4 by slot index 0-3) connected, buttons and stick as given.
  void Pads(uint32_t buttons = 0, float axisX = 0, float axisY = 0, std::vector<int32_t> keys = {}) {
    FrameInput input;
    input.keysDown = std::move(keys);
    for (FrameInput::Pad& pad : input.pads) {
      pad.connected = true;
      pad.buttons = buttons;
      pad.axes[0] = axisX;
      pad.axes[1] = axisY;
    }
    ASSERT_TRUE(game.SetInput(input));
  }
  int32_t Slot(int slot, double x, double y, double hp = 100) {
    const std::string object = "obj_player" + std::to_string(slot);
    const int32_t id = game.Create(object.c_str(), x, y);
    game.SetInstanceVar(id, "player_maxhp", 100.0);
    game.SetInstanceVar(id, "hp", hp);
    game.SetInstanceVar(id, "invulnTime", 0.0);
    return id;
  }
  int32_t Body(double forplayer, double x, double y) {
    const int32_t id = game.Create("obj_playerdead", x, y);
    game.SetInstanceVar(id, "forplayer", forplayer);
    return id;
  }
  size_t N(const char* object) { return game.Instances(object).size(); }
  bool Flag(const char* global) { return game.Global(global).AsReal() > 0.5; }
};

// ---- the slot objects -------------------------------------------------------------------------

TEST_F(ExtraPlayersTest, PlacedSlotsBeyondThePlayerCountGoWithoutABody) {
  struct Case {
    double players;
    size_t p2, p3, p4;
  } const kCases[] = {{1, 0, 0, 0}, {3, 1, 1, 0}, {4, 1, 1, 1}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.players);
    game.SetGlobal("players", c.players);
    Enter("rm_survival");
    Step();  // the timers the arena's unbought defenses leave end while a player stands
    EXPECT_EQ(N("obj_player2"), c.p2);
    EXPECT_EQ(N("obj_player3"), c.p3);
    EXPECT_EQ(N("obj_player4"), c.p4);
    EXPECT_EQ(N("obj_playerdead"), 0u);
    EXPECT_EQ(N("obj_death_timer"), 0u);
    EnterBlankRoom();
  }
}

TEST_F(ExtraPlayersTest, ARevivedSlotPausesBehindSmokeThenRunsItsClassScript) {
  game.SetGlobal("global_maxhp", 10.0);
  for (int slot = 2; slot <= 4; ++slot) {
    SCOPED_TRACE(slot);
    const std::string flag = "p" + std::to_string(slot) + "revive", cls = "p" + std::to_string(slot) + "char";
    game.SetGlobal(cls.c_str(), 1.0);  // Dodize: its step script starts the regeneration cooldown
    game.SetGlobal(flag.c_str(), GameValue::Bool(true));
    const int32_t p = game.Create(("obj_player" + std::to_string(slot)).c_str(), 640, 300);
    EXPECT_FALSE(Flag(flag.c_str()));
    EXPECT_EQ(Var(p, "revivetime"), 30);
    EXPECT_EQ(N("obj_revivewave"), 1u);
    {
      BuiltinSpy smoke("effect_create_above");
      Step(29);
      ASSERT_EQ(smoke.calls.size(), 29u);
      EXPECT_EQ(smoke.calls[0].args[0], 4);
    }
    EXPECT_EQ(Var(p, "regen_cooldown"), 0);
    EXPECT_EQ(N("obj_revivewave"), 1u);
    Step();
    EXPECT_EQ(Var(p, "regen_cooldown"), 300);
    EXPECT_EQ(N("obj_revivewave"), 0u);  // the ring's 30 steps are over
    game.SetGlobal(cls.c_str(), 0.0);
    Remove(p);
  }
}

// ---- cars and throws --------------------------------------------------------------------------

TEST_F(ExtraPlayersTest, CarsHurtByTheirSpeedAndGuardAndThrowOnlyAtFullSpeed) {
  struct Case {
    double speed;  // the car's; its default speed is 4
    bool guarding;
    double lost, delay;
    bool thrown;
  } const kCases[] = {
      {4, false, 60, 0, true},
      {4, true, 30, 15, true},
      {2, false, 15, 0, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.speed << " " << c.guarding);
    const int32_t p = Slot(2, 640, 300);
    game.SetInstanceVar(p, "delay", 0.0);
    game.SetInstanceVar(p, "regen_cooldown", 0.0);
    if (c.guarding) {
      game.SetInstanceVar(p, "guarding", GameValue::Bool(true));
      game.SetInstanceVar(p, "guardHp", 50.0);
    }
    const int32_t car = game.Create("obj_spawned_car", 640, 300);
    game.SetInstanceVar(car, "damage", 30.0);
    game.SetInstanceVar(car, "dfSpeed", 4.0);
    game.SetInstanceVar(car, "speed", c.speed);
    Step();
    EXPECT_EQ(Var(p, "hp"), 100 - c.lost);
    EXPECT_EQ(Var(p, "regen_cooldown"), 60);
    EXPECT_EQ(Var(p, "delay"), c.delay);
    const auto bodies = game.Instances("obj_hitplayer");
    ASSERT_EQ(bodies.size(), c.thrown ? 1u : 0u);
    EXPECT_EQ(N("obj_player2"), c.thrown ? 0u : 1u);  // deactivated while it flies
    if (c.thrown) {
      EXPECT_LE(std::abs(Var(bodies[0], "dirx") - 640), 100);
      EXPECT_LE(std::abs(Var(bodies[0], "diry") - 300), 100);
      EXPECT_EQ(Var(bodies[0], "player"), 2);
      Remove(bodies[0]);
      game.CallAs(p, "instance_activate_object", {double(p)});
    }
    Remove(car);
    Remove(p);
  }
}

TEST_F(ExtraPlayersTest, AThrownPlayerLandsAfterAHundredStepsAtMostThreeHundredPixelsCloserToTheMiddle) {
  const double cx = kRoomWidth / 2, cy = kRoomHeight / 2;
  const int32_t p = Slot(3, cx - 500, cy + 40);
  game.SetInstanceVar(p, "s", GameValue::Bool(true));
  game.SetInstanceVar(p, "dashtime", 7.0);
  game.CallScript("scr_hitplayer3", {}, p);
  ASSERT_EQ(N("obj_hitplayer"), 1u);
  EXPECT_EQ(N("obj_player3"), 0u);
  Step(99);
  EXPECT_EQ(N("obj_hitplayer"), 1u);
  Step();
  EXPECT_EQ(N("obj_hitplayer"), 0u);
  ASSERT_EQ(N("obj_player3"), 1u);
  // 100 moves of 3: 300 of the 500 pixels on x
  EXPECT_EQ(X(p), cx - 200);
  EXPECT_EQ(Y(p), cy - 2);  // 400 -> 358 in 14 moves, then 361, 358, ... on alternate steps
  EXPECT_EQ(Var(p, "delay"), 60);
  EXPECT_EQ(Var(p, "cooldown"), 60);
  EXPECT_EQ(Var(p, "dashtime"), 0);
  EXPECT_EQ(Var(p, "cause"), 4);
}

// ---- the downed body --------------------------------------------------------------------------

TEST_F(ExtraPlayersTest, ABodyLiesStillFiftyNineStepsThenItsPadSteersIt) {
  Pads(0, 1, -1);  // slot 2's stick up and right, held from the start
  const int32_t body = Body(2, 400, 300);
  Step(59);
  EXPECT_EQ(X(body), 400);
  EXPECT_EQ(Y(body), 300);
  EXPECT_EQ(Var(body, "sc"), 59);
  Step();
  EXPECT_EQ(X(body), 402);
  EXPECT_EQ(Y(body), 298);
  EXPECT_EQ(Var(body, "direction"), 0);
  EXPECT_EQ(Var(body, "image_xscale"), -1);
  EXPECT_EQ(Var(body, "sprite_index"), 429);  // moving, its movement seen by its sprite
  EXPECT_NEAR(Var(body, "image_speed"), 0.4, 1e-6);
}

TEST_F(ExtraPlayersTest, ABodyFiresItsWeakWaveNoEarlierThanItsTwoHundredFortiethStep) {
  Pads(0, 0, 0, {32});  // player 1 holds Space from the start
  const int32_t body = Body(1, 400, 300);
  Step(239);
  EXPECT_EQ(N("obj_empwave"), 0u);
  Step();
  const auto waves = game.Instances("obj_empwave");
  ASSERT_EQ(waves.size(), 1u);
  EXPECT_EQ(Var(waves[0], "damage"), 1);
  EXPECT_EQ(Var(waves[0], "life"), 6);
  EXPECT_EQ(Var(body, "sc"), 0);
  EXPECT_EQ(game.InstanceVar(body, "bullet").AsReal(), waves[0]);
}

TEST_F(ExtraPlayersTest, TwoRevivesBringBackTwoOfThreeBodies) {
  game.SetGlobal("revives", 2.0);
  Pads();
  const int32_t bodies[] = {Body(2, 300, 300), Body(3, 400, 300), Body(4, 500, 300)};
  Step(60);
  Pads(kPadStart);  // every slot presses its revive button on the same step
  Step();
  EXPECT_EQ(Global("revives"), 0);
  EXPECT_EQ(N("obj_player2"), 1u);
  EXPECT_EQ(N("obj_player3"), 1u);
  EXPECT_EQ(N("obj_player4"), 0u);
  ASSERT_EQ(game.Instances("obj_playerdead"), std::vector<int32_t>{bodies[2]});
  EXPECT_FALSE(Flag("p2revive"));
  EXPECT_FALSE(Flag("p3revive"));
  EXPECT_EQ(N("obj_revivewave"), 2u);
  const int32_t back = game.Instances("obj_player2")[0];
  EXPECT_EQ(X(back), 300);
  EXPECT_EQ(Var(back, "revivetime"), 30);
}

TEST_F(ExtraPlayersTest, ABodyOnWaterJumpsToTheRoomCentre) {
  const int32_t body = Body(2, 200, 200);
  game.Create("obj_water", 200, 200);
  Step();
  EXPECT_EQ(X(body), kRoomWidth / 2);
  EXPECT_EQ(Y(body), kRoomHeight / 2);
}

// ---- the death timer --------------------------------------------------------------------------

TEST_F(ExtraPlayersTest, ADeathWithAnotherPlayerStandingEndsItsTimersAtOnce) {
  Slot(3, 700, 300);
  const int32_t dying = Slot(2, 600, 300);
  game.CallScript("scr_death", {}, dying);
  EXPECT_EQ(N("obj_death_timer"), 2u);
  EXPECT_EQ(N("obj_playerdead"), 1u);
  EXPECT_EQ(Global("deathtime"), 600);
  Step();
  EXPECT_EQ(N("obj_death_timer"), 0u);
}

TEST_F(ExtraPlayersTest, TheLastDeathCountsDownToGameOverFromDeath) {
  struct Case {
    double revives;
    int stepsToGameOver;  // two timers take two steps off each step
  } const kCases[] = {{0, 300}, {1, 600}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.revives);
    game.SetGlobal("revives", c.revives);
    game.CallScript("scr_death", {}, Slot(2, 600, 300));
    Step(c.stepsToGameOver - 1);
    EXPECT_EQ(Global("deathtime"), 2);
    EXPECT_EQ(N("obj_gameover"), 0u);
    Step();
    const auto overs = game.Instances("obj_gameover");
    ASSERT_EQ(overs.size(), 1u);
    EXPECT_TRUE(game.InstanceVar(overs[0], "fromdeath").AsReal() > 0.5);
    EXPECT_EQ(N("obj_death_timer"), 2u);
    Remove({"obj_gameover", "obj_death_timer", "obj_playerdead"});
  }
}

TEST_F(ExtraPlayersTest, ARevivalDuringTheCountdownEndsEveryTimer) {
  game.SetGlobal("revives", 1.0);
  Pads();
  game.CallScript("scr_death", {}, Slot(2, 600, 300));
  Step(100);
  Pads(kPadStart);
  Step();
  ASSERT_EQ(N("obj_player2"), 1u);
  Pads();
  Step();
  EXPECT_EQ(N("obj_death_timer"), 0u);
  Step(1300);
  EXPECT_EQ(N("obj_gameover"), 0u);
}

// ---- edit mode and drawing --------------------------------------------------------------------

TEST_F(ExtraPlayersTest, ArrangingTheBaseLeavesNoBodyNoTimerAndNoGameOver) {
  game.SetGlobal("edit", GameValue::Bool(true));
  Enter("rm_survival");
  EXPECT_EQ(N("obj_playerdummy2"), 1u);
  EXPECT_EQ(N("obj_playerdummy4"), 1u);
  game.Create("obj_death_timer", 0, 0);  // as a defense destroyed meanwhile
  // The arena's unbought defenses left theirs on entering; none counts down or goes.
  const std::vector<int32_t> timers = game.Instances("obj_death_timer");
  Step(2000);
  EXPECT_EQ(N("obj_playerdead"), 0u);
  EXPECT_EQ(game.Instances("obj_death_timer"), timers);
  EXPECT_EQ(N("obj_gameover"), 0u);
  EXPECT_EQ(Global("deathtime"), 600);
  game.SetGlobal("edit", GameValue::Bool(false));
}

TEST_F(ExtraPlayersTest, SlotTwosBottomRowPanelKeepsItsClass) {
  game.SetGlobal("p2char", 8.0);
  game.SetGlobal("drawguimethod", 3.0);
  const int32_t p = Slot(2, 640, 300);
  game.SetGlobal("p2char", 0.0);
  game.DrawEvents();
  EXPECT_EQ(Var(p, "character"), 8);
}

}  // namespace
