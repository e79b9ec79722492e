// The slot-independent player (obj_player_forall) through the driver: its revive entrance and
// class step, the controls room's grenade, edit mode and its destruction; its hits by cars,
// arrows and the play-area edge; its gun in hand; its heads-up display.
#include <algorithm>
#include <string>

#include "tests/game/player_fixture.h"

namespace {

// Starts every test in the blank room, so what a test counts there is what it created itself or
// what its player made. Tests that need the controls room, the arena or the shop enter it first
// and create their player afterwards.
class ForallPlayerTest : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    EnterBlankRoom();
  }
  void Step(int frames = 1) { ASSERT_TRUE(game.Step(frames)) << game.Error() << game.Console(); }
  // A slot-independent player of the class at (x, y), with 100 of 100 hit points.
  int32_t Forall(double character, double x = 640, double y = 300) {
    // The class has to be in p1char before Create, because the player takes it over at creation
    // and a later change does not reach it.
    game.SetGlobal("p1char", character);
    const int32_t id = game.Create("obj_player_forall", x, y);
    // Set after Create so they replace whatever it chose. With a maximum of 100, a loss of a
    // quarter reads as 25.
    game.SetInstanceVar(id, "player_maxhp", 100.0);
    game.SetInstanceVar(id, "hp", 100.0);
    return id;
  }
  // An instance that collides through a 32 x 32 box even when its object has no sprite.
  int32_t Boxed(const char* object, double x, double y) {
    const int32_t id = game.Create(object, x, y);
    // A negative sprite_index means no sprite and so no collision mask, and the instance would
    // touch nothing. An object with a sprite of its own keeps it.
    if (Var(id, "sprite_index") < 0) game.SetInstanceVar(id, "sprite_index", 62.0);
    return id;
  }
  size_t N(const char* object) { return game.Instances(object).size(); }
  // Compares whole lines, so the expected text must hold every argument of the call, joined by
  // colons in the spy's format.
  static bool Has(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
};

// ---- lifecycle ----------------------------------------------------------------------------------

TEST_F(ForallPlayerTest, ARevivedPlayerSmokesFiftyNineStepsThenRunsItsClassStep) {
  game.SetGlobal("p1revive", GameValue::Bool(true));
  const int32_t p = Forall(1);  // Dodize: its step starts the regeneration cooldown
  // Create itself clears the flag, before any step has run. That is why the second player made at
  // the end of this test starts with a revivetime of 0.
  EXPECT_FALSE(game.Global("p1revive").AsReal() > 0.5);
  EXPECT_EQ(Var(p, "revivetime"), 60);
  EXPECT_EQ(N("obj_revivewave"), 1u);
  EXPECT_EQ(Var(p, "player"), 1);
  EXPECT_EQ(Var(p, "character"), 1);
  EXPECT_EQ(N("obj_disp"), 1u);
  {
    BuiltinSpy smoke("effect_create_above");
    // A revivetime of 60 gives 59 steps of smoke; the sixtieth is the first to run the class step,
    // which is when regen_cooldown goes from 0 to 300.
    Step(59);
    ASSERT_EQ(smoke.calls.size(), 59u);
    // The fields are effect kind, x, y, size and colour. Large numbers are printed with six
    // significant digits, so the colour appears rounded.
    EXPECT_EQ(smoke.Lines()[0], "4:640:300:1:1.67772e+07");
  }
  EXPECT_EQ(Var(p, "regen_cooldown"), 0);
  // A fresh spy starts with no calls, so the sixtieth step is judged apart from the 59 before it.
  BuiltinSpy smoke("effect_create_above");
  Step();
  EXPECT_TRUE(smoke.calls.empty());
  EXPECT_EQ(Var(p, "regen_cooldown"), 300);
  // A second player-one object made now is not revived again.
  EXPECT_EQ(Var(Forall(1, 200, 200), "revivetime"), 0);
}

TEST_F(ForallPlayerTest, TheClassIsChosenOnceAndOnlyClassesOneToNineStep) {
  struct Case {
    double character;
    double regenCooldown;  // after one step: 300 once a class step has run scr_regen
  } const kCases[] = {{1, 300}, {3, 300}, {10, 0}, {11, 0}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.character);
    const int32_t p = Forall(c.character);
    game.SetGlobal("p1char", 1.0);  // later changes of the slot's class do not reach it
    // Cleared so that 300 can only come from this step. Classes 10 and 11 must leave the 0
    // standing.
    game.SetInstanceVar(p, "regen_cooldown", 0.0);
    Step();
    EXPECT_EQ(Var(p, "character"), c.character);
    EXPECT_EQ(Var(p, "regen_cooldown"), c.regenCooldown);
    Remove(p);
  }
}

TEST_F(ForallPlayerTest, ItsPanelDrawnInAnyModeLeavesItsClass) {
  const int32_t p = Forall(9);
  // One player goes through all three modes, so a class overwritten while drawing in one mode is
  // noticed at once.
  for (double mode : {1.0, 2.0, 3.0}) {
    SCOPED_TRACE(mode);
    game.SetGlobal("drawguimethod", mode);
    game.DrawEvents();
    EXPECT_EQ(Var(p, "character"), 9);
  }
}

TEST_F(ForallPlayerTest, InTheControlsRoomTheGrenadeIsBackEveryStep) {
  Enter("rm_controls");
  const int32_t p = Forall(0);
  for (int step = 0; step < 3; ++step) {
    // Emptied before each step, so each 1 read below is a new refill and not the grenade left from
    // the step before.
    game.SetInstanceVar(p, "grenades", 0.0);
    Step();
    EXPECT_EQ(Var(p, "grenades"), 1);
  }
  // The counterpart: outside the controls room the same emptied count stays at 0 after a step.
  EnterBlankRoom();
  const int32_t q = Forall(0);
  game.SetInstanceVar(q, "grenades", 0.0);
  Step();
  EXPECT_EQ(Var(q, "grenades"), 0);
}

TEST_F(ForallPlayerTest, InEditModeItLeavesItsMarkerAndNothingOfADeath) {
  // The flag is needed only while the players are created. No step runs before the counts, so the
  // swap for a marker happens within creation. Class 2 would show a blast and class 4 a shield.
  game.SetGlobal("edit", GameValue::Bool(true));
  for (double character : {2.0, 4.0}) Forall(character);
  game.SetGlobal("edit", GameValue::Bool(false));
  EXPECT_EQ(N("obj_player_forall"), 0u);
  EXPECT_EQ(N("obj_playerdummy"), 2u);
  EXPECT_EQ(N("obj_playerdead"), 0u);
  EXPECT_EQ(N("obj_death_timer"), 0u);
  EXPECT_EQ(N("obj_player_explosion"), 0u);  // no Rodez blast
  EXPECT_EQ(N("obj_boomerang_shield"), 1u);  // the rest of its Create still ran: Zivud's shield
  EXPECT_EQ(N("obj_disp"), 2u);
}

TEST_F(ForallPlayerTest, DestroyedItLeavesPlayerOnesBodyATimerAndRodezsBlast) {
  for (double character : {1.0, 2.0}) {
    SCOPED_TRACE(character);
    const int32_t p = Forall(character);
    // Called as the player itself, so it destroys itself as it would in play and its own
    // destruction leaves the body, the timer and the blast.
    game.CallAs(p, "instance_destroy");
    const std::vector<int32_t> bodies = game.Instances("obj_playerdead");
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_EQ(Var(bodies[0], "forplayer"), 1);
    EXPECT_EQ(N("obj_death_timer"), 1u);
    EXPECT_EQ(N("obj_player_explosion"), character == 2 ? 1u : 0u);
    // Clears what the first class left, since the second pass again expects exactly one body and
    // one timer.
    Remove({"obj_playerdead", "obj_death_timer", "obj_player_explosion", "obj_shrapnel"});
  }
}

TEST_F(ForallPlayerTest, TheKeypadsKeysLeaveForTheShopAndThrowZivudsShield) {
  // Class 0 rather than 4, whose Create already makes a shield: the one counted below belongs to
  // the key.
  Forall(0);
  FrameInput input;
  input.keysDown = {109};  // keypad minus
  ASSERT_TRUE(game.SetInput(input));
  Step();
  EXPECT_EQ(N("obj_boomerang_shield"), 1u);
  input.keysDown = {107};  // keypad plus
  // Assigning replaced the whole list, so minus is no longer held when plus goes down.
  ASSERT_TRUE(game.SetInput(input));
  Step();
  ASSERT_TRUE(game.SetInput(FrameInput{}));
  Step();
  EXPECT_EQ(game.RoomName(), "rm_shop");
}

// ---- hits -----------------------------------------------------------------------------------------

TEST_F(ForallPlayerTest, CarsAndArrowsCostByDifficultyOnEveryStepOfContact) {
  // A car costs 30 times the difficulty and an arrow 5 times: at 8 that is 240 and 40.
  struct Case {
    const char* hazard;
    double difficulty, lost;
  } const kCases[] = {
      {"obj_spawned_car", 3, 90}, {"obj_spawned_car", 8, 240}, {"obj_arrow", 3, 15}, {"obj_arrow", 8, 40}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.hazard << " at " << c.difficulty);
    game.SetGlobal("difficulty", c.difficulty);
    const int32_t p = Forall(0);
    // High enough to survive two car hits at difficulty 8 (1000 - 480 = 520), because a car throws
    // only a player it leaves alive.
    game.SetInstanceVar(p, "hp", 1000.0);
    game.SetInstanceVar(p, "regen_cooldown", 0.0);
    const int32_t hazard = game.Create(c.hazard, 640, 300);
    // Keeps the hazard on the player for the second step. The full cost is still expected, so here
    // it does not depend on the car's speed.
    game.SetInstanceVar(hazard, "speed", 0.0);
    Step();
    EXPECT_EQ(Var(p, "hp"), 1000 - c.lost);
    EXPECT_EQ(Var(p, "regen_cooldown"), 60);
    if (std::string(c.hazard) == "obj_arrow") {
      EXPECT_EQ(Var(p, "cause"), 4);
      EXPECT_EQ(Var(p, "delay"), 15);
      EXPECT_EQ(Var(p, "inv"), 30);
    } else {
      EXPECT_EQ(N("obj_hitplayer"), 1u);  // it survived: thrown
      Step();                             // still touching: hit again, immunity or not
      EXPECT_EQ(Var(p, "hp"), 1000 - 2 * c.lost);
      // Each hit adds 60 to the cooldown instead of resetting it.
      EXPECT_EQ(Var(p, "regen_cooldown"), 120);
    }
    // A hazard left behind would also strike the next case's player at the same spot, and a
    // leftover thrown body would spoil the count of one.
    Remove({"obj_player_forall", "obj_spawned_car", "obj_arrow", "obj_arrow_stuck", "obj_hitplayer"});
  }
}

TEST_F(ForallPlayerTest, ACarThatEmptiesTheBarDoesNotThrowButTheEdgeAlwaysDoes) {
  game.SetGlobal("difficulty", 3.0);
  const int32_t p = Forall(0);
  // Exactly the cost of one hit at difficulty 3 (30 x 3), so health lands on 0, the boundary at
  // which the car no longer throws.
  game.SetInstanceVar(p, "hp", 90.0);
  const int32_t car = game.Create("obj_spawned_car", 640, 300);
  game.SetInstanceVar(car, "speed", 0.0);
  Step();
  EXPECT_EQ(Var(p, "hp"), 0);
  EXPECT_EQ(N("obj_hitplayer"), 0u);
  // The car must go first, or its 90 a step would mix with the edge's 25.
  Remove(car);
  // The edge: a quarter of the maximum a step, and a throw every time, whatever the health.
  game.SetInstanceVar(p, "hp", 100.0);
  Boxed("obj_player_bounds", 640, 300);
  // Health runs 75, 50, 25, 0, -25, so the last two throws come at zero and below, where a car
  // would not throw. The player stays active throughout, and each step adds one more body.
  for (int step = 1; step <= 5; ++step) {
    Step();
    EXPECT_EQ(Var(p, "hp"), 100 - 25 * step);
    EXPECT_TRUE(game.InstanceVar(p, "s").AsReal() > 0.5);
    EXPECT_EQ(N("obj_hitplayer"), size_t(step));
  }
  const std::vector<int32_t> bodies = game.Instances("obj_hitplayer");
  EXPECT_EQ(Var(bodies[0], "dirx"), 640);  // the middle of the 1280 x 720 room
  EXPECT_EQ(Var(bodies[0], "diry"), 360);
}

TEST_F(ForallPlayerTest, KeysAreCountedAndTheSpreadPickUpChangesNothing) {
  const int32_t p = Forall(0);
  Boxed("obj_key", 640, 300);
  Boxed("obj_spread_up", 640, 300);
  // One key touched for three steps counts three times: the contact does not use it up.
  Step(3);
  EXPECT_EQ(Var(p, "keys"), 3);
  EXPECT_EQ(Var(p, "hp"), 100);
}

// ---- drawing --------------------------------------------------------------------------------------

TEST_F(ForallPlayerTest, TheGunLiesBehindTheBodyFacingUpAndInFrontOtherwise) {
  game.SetGlobal("drawguimethod", 1.0);
  const int32_t dodizeGun = Sprite("spr_dodize_gun");
  struct Case {
    double character, weapon, direction;
    int32_t gun;  // the gun's sprite; -1: no gun drawn
    bool behind;
  } const kCases[] = {
      {1, 1, 90, dodizeGun, true}, {1, 1, 0, dodizeGun, false},  {9, 1, 270, 469, false},
      {9, 2, 90, 470, true}, {1, 3, 180, 76, false}, {3, 1, 0, -1, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "class " << c.character << " weapon " << c.weapon << " facing " << c.direction);
    const int32_t p = Forall(c.character);
    game.SetInstanceVar(p, "weapon", c.weapon);
    game.SetInstanceVar(p, "direction", c.direction);
    Step();  // standing still: the gun in hand is drawn only then
    // Created after the step, so it records only the calls of this one draw pass.
    BuiltinSpy sprites("draw_sprite_ext");
    game.DrawEvents();
    int body = -1, gun = -1;
    for (size_t k = 0; k < sprites.calls.size(); ++k) {
      const double sprite = sprites.calls[k].args[0];
      // The first draw of the body's sprite is taken but the last of the gun's. Their indexes give
      // the drawing order, and what is drawn earlier lies behind.
      if (sprite == Var(p, "sprite_index") && body < 0) body = int(k);
      if (sprite == c.gun) gun = int(k);
    }
    ASSERT_GE(body, 0);
    if (c.gun < 0) {
      EXPECT_EQ(gun, -1);
    } else {
      ASSERT_GE(gun, 0);
      EXPECT_EQ(gun < body, c.behind);
    }
    Remove(p);
  }
}

TEST_F(ForallPlayerTest, TheThirdGunsStartUpTiltsItDownAndGrowsItsSpark) {
  // The tilt is -8 for each whole unit startup lies below 10: 8.5 is 1.5 below and gives -8, 3.5
  // is 6.5 below and gives -48, 9.5 gives 0.
  struct Case {
    double startup;  // of 10
    double tilt;
  } const kCases[] = {{9.5, 0}, {8.5, -8}, {3.5, -48}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.startup);
    const int32_t p = Forall(9);
    game.SetInstanceVar(p, "weapon", 3.0);
    game.SetInstanceVar(p, "startuptime", 10.0);
    Step();
    // Set after the step, so no step can change it before it is drawn.
    game.SetInstanceVar(p, "startup", c.startup);
    BuiltinSpy sprites("draw_sprite_ext");
    game.DrawEvents();
    EXPECT_EQ(Var(p, "tilt"), c.tilt);
    EXPECT_DOUBLE_EQ(Var(p, "size"), 0.75);
    bool spark = false;
    for (const auto& call : sprites.calls) {
      if (call.args[0] != 530) continue;
      spark = true;
      // The horizontal scale is half of startup over startuptime, so 3.5 gives 0.175 and 9.5 gives
      // 0.475; drawdirx carries the facing.
      EXPECT_DOUBLE_EQ(call.args[4], c.startup / 10 / 2 * Var(p, "drawdirx"));
    }
    // Without this the loop would pass when the spark was never drawn.
    EXPECT_TRUE(spark);
    Remove(p);
  }
}

TEST_F(ForallPlayerTest, ARevivingPlayerDrawsNothingNotEvenItsPanel) {
  game.SetGlobal("drawguimethod", 1.0);
  // Set before creation so the player starts its revival; with no step run, it is still reviving
  // when drawn.
  game.SetGlobal("p1revive", GameValue::Bool(true));
  const int32_t p = Forall(1);
  BuiltinSpy sprites("draw_sprite_ext"), panels("draw_healthbar");
  game.DrawEvents();
  // Other instances may draw sprites, so only the player's own is ruled out, while no health bar
  // at all may appear.
  for (const auto& call : sprites.calls) EXPECT_NE(call.args[0], Var(p, "sprite_index"));
  EXPECT_TRUE(panels.calls.empty());
}

// ---- heads-up display -----------------------------------------------------------------------------

TEST_F(ForallPlayerTest, MoneyAndGoldShowAsWholeNumbersOrTheSandboxSign) {
  // The fractions lie on either side of a half, so the expected 1235 and 20000 show rounding, not
  // cutting off.
  game.SetGlobal("money", 1234.6);
  game.SetGlobal("gold", 20000.4);
  Forall(0);
  for (bool sandbox : {false, true}) {
    SCOPED_TRACE(sandbox);
    game.SetGlobal("sandbox", GameValue::Bool(sandbox));
    BuiltinSpy texts("draw_text"), sprites("draw_sprite");
    game.DrawEvents();
    const std::vector<std::string> lines = texts.Lines(), drawn = sprites.Lines();
    EXPECT_EQ(Has(lines, "40:10:1235"), !sandbox);  // no thousands separator
    EXPECT_EQ(Has(lines, "45:60:20000"), !sandbox);
    EXPECT_TRUE(Has(drawn, "170:1:20:20"));
    EXPECT_TRUE(Has(drawn, "350:1:20:65"));
    // In the sandbox both signs take the place of the two numbers, while the money and gold icons
    // above stay.
    EXPECT_EQ(Has(drawn, "591:0:75:30") && Has(drawn, "591:0:75:75"), sandbox);
  }
}

TEST_F(ForallPlayerTest, TheProgressTurnsYellowPastTheQuotaInTheArenasOnly) {
  game.SetGlobal("players", 1.0);
  for (const char* room : {"rm_survival", "rm_shop"}) {
    SCOPED_TRACE(room);
    Enter(room);  // the arena's creation code sets the round's figures: set them afterwards
    game.SetGlobal("xp", 1.0);
    game.SetGlobal("maxxp", 4.0);
    game.SetGlobal("req", 10.0);
    game.SetGlobal("kills", 5.0);
    Forall(0);
    const int32_t anchor = game.Create("obj_exp_display", 0, 0);
    Step();
    // Expected positions follow the anchor as it stands after the step, not the 0, 0 it was
    // created at.
    const double ax = Var(anchor, "x"), ay = Var(anchor, "y");
    // The quota req is 10: reaching it keeps the first colour, and only going past it changes the
    // bar.
    for (double spawned : {10.0, 11.0}) {
      game.SetGlobal("spawned", spawned);
      BuiltinSpy texts("draw_text"), bars("draw_healthbar");
      game.DrawEvents();
      const std::vector<std::string> lines = texts.Lines(), drawn = bars.Lines();
      // The 25 is xp 1 of maxxp 4 in percent. This bar is expected in both rooms.
      const std::string experience = std::to_string(int(ax - 20)) + ":" + std::to_string(int(ay - 35)) + ":" +
                                     std::to_string(int(ax + 20)) + ":" + std::to_string(int(ay - 45)) +
                                     ":25:0:1.67117e+07:1.67117e+07:0:1:1";
      EXPECT_TRUE(Has(drawn, experience));
      EXPECT_TRUE(Has(lines, "15:80:Round:" + std::to_string(int(Global("rnd")))));
      const bool arena = std::string(room) == "rm_survival";
      const std::string colour = spawned == 10 ? "32768" : "65535";
      // The 50 is 5 kills of the 10 required, in percent; spawned affects only the colour and the
      // text.
      const std::string progress = "20:" + std::to_string(int(ay + 35)) + ":80:" + std::to_string(int(ay + 47)) +
                                   ":50:0:" + colour + ":" + colour + ":0:1:1";
      EXPECT_EQ(Has(drawn, progress), arena) << spawned;
      EXPECT_EQ(Has(lines, "15:98:Progress: " + std::to_string(int(spawned)) + "/10"), arena);
    }
  }
}

TEST_F(ForallPlayerTest, ThePanelStandsBesideThePlayerTopRightOrBottomLeftByDisplayMode) {
  game.SetGlobal("RES_W", 640.0);
  game.SetGlobal("RES_H", 480.0);
  const int32_t p = Forall(0);
  game.SetInstanceVar(p, "stam", 50.0);
  game.SetInstanceVar(p, "maxstam", 100.0);
  struct Case {
    // Mode 1 follows the player, 8 above its y of 300; modes 2 and 3 depend on the resolution
    // alone. For mode 1 the stamina bar therefore begins at 622, 257.
    double mode, x, y;  // where the panel stands; its stamina bar begins 18 left of and 35 above it
  } const kCases[] = {{1, 640, 292}, {2, 640 - 640.0 / 9, 60}, {3, 640.0 / 4 - 640.0 / 6, 448}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.mode);
    game.SetGlobal("drawguimethod", c.mode);
    BuiltinSpy bars("draw_healthbar");
    game.DrawEvents();
    // Stops the test before calls[0] is read from an empty list. Stamina has to be drawn first, as
    // the position checks use that call.
    ASSERT_EQ(bars.calls.size(), 4u);  // one panel: stamina, health and its two gauges
    EXPECT_NEAR(bars.calls[0].args[0], c.x - 18, 1e-9);
    EXPECT_NEAR(bars.calls[0].args[1], c.y - 35, 1e-9);
  }
}

}  // namespace
