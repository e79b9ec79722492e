// The fight's effects through the driver: the remains a death leaves (gibs, corpses, dust), how the
// pieces live and go, the flung body, decals, shadows and charge sparks.
#include <algorithm>
#include <cmath>
#include <string>

#include "tests/game/game_fixture.h"

namespace {

// Drives the game one object at a time: a test creates an instance in a blank room, forces the
// variables it cares about, runs steps or draw events, then reads the variables back. Remains are
// gathered through Gibs(), which the tests use both to count pieces and to wipe them between
// cases, so that one case's pieces never enter the next one's count. Effects and sprites are
// checked through a BuiltinSpy, which records calls while it is in scope.
class EffectsTest : public RoundLoopTest {
 protected:
  void SetUp() override {
    RoundLoopTest::SetUp();
    EnterBlankRoom();
    // Both options must be on before anything is created: with either one off, the next step
    // removes the pieces or the tire marks it governs, as two of the tests below show.
    game.SetGlobal("Option_showbodyparts", GameValue::Bool(true));
    game.SetGlobal("Option_showtiremarks", GameValue::Bool(true));
  }
  // A failed ASSERT here returns from this helper and not from the calling test, so the test runs
  // on after a script error; the message carries the error and console text.
  void Step(int frames = 1) { ASSERT_TRUE(game.Step(frames)) << game.Error() << game.Console(); }
  bool Alive(int32_t id) { return game.Call("instance_exists", {double(id)}).AsReal() != 0; }
  bool Flag(int32_t id, const char* name) { return game.InstanceVar(id, name).AsReal() != 0; }
  // The objects that count as remains. One left out is neither counted by Gibs() nor removed by
  // ClearGibs(), so a new kind of piece has to be added here too.
  static constexpr std::initializer_list<const char*> kGibObjects = {
      "obj_player_body", "obj_player_arm",   "obj_player_head", "obj_player_torso", "obj_player_leg",
      "obj_zuvudo_body", "obj_zuvudo_arm",   "obj_zuvudo_head", "obj_zuvudo_torso", "obj_zuvudo_leg",
      "obj_bomber_arm",  "obj_bomber_head",  "obj_bomber_torso", "obj_bomber_leg",  "obj_bomber_bag",
      "obj_archer_arm",  "obj_archer_head",  "obj_archer_torso", "obj_archer_leg",  "obj_scraps"};
  // The result is grouped by object in the order of the list, not by age; callers that need
  // creation order must sort it.
  std::vector<int32_t> All(std::initializer_list<const char*> objects) {
    std::vector<int32_t> ids;
    for (const char* o : objects)
      for (int32_t id : game.Instances(o)) ids.push_back(id);
    return ids;
  }
  // The gibs and corpses alive, by creation order.
  std::vector<int32_t> Gibs() {
    std::vector<int32_t> ids = All(kGibObjects);
    // Ids rise as instances are created, so sorting by id gives back the order in which a script
    // threw its pieces.
    std::sort(ids.begin(), ids.end());
    return ids;
  }
  std::string ObjectName(int32_t id) {
    return game.Call("object_get_name", {game.InstanceVar(id, "object_index")}).AsText();
  }
  void ClearGibs() {
    // The false argument skips the Destroy event, so clearing leaves no new effects or remains.
    // Gibs() returns its own vector, so destroying while looping over it is fine.
    for (int32_t id : Gibs()) game.Call("instance_destroy", {double(id), GameValue::Bool(false)});
  }
};

// ---- remains of the dead ------------------------------------------------------------------------

TEST_F(EffectsTest, EachGibScriptThrowsItsPiecesInTableOrderLeavingTheLastInF) {
  struct Case {
    const char* script;
    std::vector<std::string> pieces;
  } const kCases[] = {
      {"scr_zuvudo_bodyparts",
       {"obj_zuvudo_arm", "obj_zuvudo_arm", "obj_zuvudo_leg", "obj_zuvudo_leg", "obj_zuvudo_head", "obj_zuvudo_torso"}},
      {"scr_bomber_bodyparts",
       {"obj_bomber_arm", "obj_bomber_arm", "obj_bomber_leg", "obj_bomber_leg", "obj_bomber_head", "obj_bomber_torso",
        "obj_bomber_bag"}},
      {"scr_archer_bodyparts",
       {"obj_archer_arm", "obj_archer_arm", "obj_archer_leg", "obj_archer_leg", "obj_archer_head", "obj_archer_torso"}},
      {"scr_player_bodyparts",
       {"obj_player_arm", "obj_player_arm", "obj_player_leg", "obj_player_leg", "obj_player_head", "obj_player_torso"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.script);
    const int32_t dead = game.Create("obj_enemy", 300, 200);
    game.SetInstanceVar(dead, "character", 8.0);  // Doz, for the player's parts
    // The script runs as the dead enemy, which is why the pieces start at its position and the
    // last id ends up in its own variables.
    game.CallScript(c.script, {}, dead);
    const auto gibs = Gibs();
    // An ASSERT, because the loop below indexes c.pieces by the number of gibs found.
    ASSERT_EQ(gibs.size(), c.pieces.size());
    for (size_t i = 0; i < gibs.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(ObjectName(gibs[i]), c.pieces[i]);
      EXPECT_EQ(Var(gibs[i], "x"), 300);
      EXPECT_EQ(Var(gibs[i], "y"), 200);
      EXPECT_EQ(Var(gibs[i], "life"), 180);
      const double speed = Var(gibs[i], "speed"), spin = Var(gibs[i], "spin"), dir = Var(gibs[i], "direction");
      // The comparison with floor demands a whole number: 7 and 12 pass, 7.5 does not. The spin
      // below is held to the same rule.
      EXPECT_TRUE(speed >= 7 && speed <= 12 && speed == std::floor(speed)) << speed;
      EXPECT_TRUE(spin >= 4 && spin <= 7 && spin == std::floor(spin)) << spin;
      EXPECT_TRUE(dir >= 0 && dir <= 360) << dir;
    }
    // The script keeps each new piece in f, so afterwards f holds the newest one, which is the
    // highest id.
    EXPECT_EQ(Var(dead, "f"), gibs.back());
    if (std::string(c.script) == "scr_player_bodyparts") {
      // Doz's row of the class table: arm, arm, leg, leg, head, torso.
      const double kDoz[] = {666, 666, 684, 684, 226, 675};
      for (size_t i = 0; i < gibs.size(); ++i) EXPECT_EQ(Var(gibs[i], "sprite_index"), kDoz[i]) << i;
    }
    if (std::string(c.script) == "scr_archer_bodyparts") {
      EXPECT_EQ(Var(gibs[4], "image_speed"), 0);  // the head keeps its face
    }
    // Removed without its Destroy event, which would leave remains of its own and upset the next
    // case's count.
    game.Call("instance_destroy", {double(dead), GameValue::Bool(false)});
    ClearGibs();
  }
}

TEST_F(EffectsTest, AnEnemysDeathLeavesTheRemainsItsKillCallsFor) {
  // One row per kind of death. In the row with six parts the life and color columns are not read,
  // since those checks apply to a lone corpse.
  struct Case {
    double killedby, xscale;
    size_t gibs, smoke;
    double life, color;
  } const kCases[] = {
      {1, 1, 1, 0, 180, 0xFFFFFF},  // the corpse, tinted white
      {1, -1, 1, 0, 180, 0xFFFFFF},  // a mirrored unit leaves a mirrored corpse
      {3, 1, 6, 0, 180, -1},        // the zombie's parts
      {4, -1, 1, 8, 600, 0},        // dust: eight puffs and a black corpse
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.killedby << " " << c.xscale);
    const int32_t e = game.Create("obj_enemy", 400, 300);
    game.SetInstanceVar(e, "killedby", c.killedby);
    game.SetInstanceVar(e, "image_xscale", c.xscale);
    // A value unlike the default, so that the check for an alpha of 1 on the corpse proves it was
    // not copied from the enemy.
    game.SetInstanceVar(e, "image_alpha", 0.5);
    const double sprite = Var(e, "sprite_index");
    BuiltinSpy effects("effect_create_above");
    // Without the false argument the Destroy event runs, and that event picks the remains from
    // killedby.
    game.Call("instance_destroy", {double(e)});
    const auto gibs = Gibs();
    ASSERT_EQ(gibs.size(), c.gibs);
    std::vector<BuiltinSpy::Call> smoke;
    // The arguments are kind, x, y, size and color. Keeping kind 5 alone stops any other effect of
    // the death from being counted as a puff.
    for (const auto& call : effects.calls)
      if (call.args[0] == 5) smoke.push_back(call);
    ASSERT_EQ(smoke.size(), c.smoke);
    for (const auto& puff : smoke) {
      EXPECT_EQ(puff.args[2], 300);
      EXPECT_TRUE(std::fabs(puff.args[1] - 400) <= 20 && puff.args[1] == std::floor(puff.args[1])) << puff.args[1];
      EXPECT_EQ(puff.args[3], 1);
      EXPECT_EQ(puff.args[4], 0x808080);
    }
    // True for a plain corpse and for dust alike, as both leave a single body; they differ in
    // life, color and smoke.
    if (c.gibs == 1) {
      const int32_t body = gibs[0];
      EXPECT_EQ(ObjectName(body), "obj_zuvudo_body");
      EXPECT_EQ(Var(body, "sprite_index"), sprite);
      EXPECT_EQ(Var(body, "image_xscale"), c.xscale);
      EXPECT_EQ(Var(body, "image_speed"), 0);
      EXPECT_EQ(Var(body, "image_alpha"), 1);  // only the sprite and the scale are copied
      EXPECT_EQ(Var(body, "life"), c.life);
      EXPECT_EQ(Var(body, "color"), c.color);
      EXPECT_EQ(Flag(body, "smoke"), c.killedby == 4);
      const double speed = Var(body, "speed"), spin = Var(body, "spin");
      EXPECT_TRUE(speed >= 3 && speed <= 6) << speed;
      EXPECT_TRUE(spin >= 10 && spin <= 12) << spin;
    } else {
      // The last piece thrown is the torso, as in the piece table of the test above.
      EXPECT_EQ(ObjectName(gibs.back()), "obj_zuvudo_torso");
    }
    ClearGibs();
  }
}

// Per step a piece loses 1 of speed, 0.25 of spin and 0.2 of life. The fade takes 0.0125 of alpha
// a step and is decided on the life held before that step's loss.
TEST_F(EffectsTest, APieceSlowsSpinsDownFadesFromLife30AndGoesAtZero) {
  const int32_t g = game.Create("obj_zuvudo_arm", 300, 300);
  game.SetInstanceVar(g, "speed", 15.0);
  game.SetInstanceVar(g, "direction", 0.0);
  game.SetInstanceVar(g, "spin", 1.0);
  game.SetInstanceVar(g, "life", 31.0);
  Step();
  EXPECT_EQ(Var(g, "speed"), 14);
  // The angle grows by the spin of 1 held before the step, not by the 0.75 left after it.
  EXPECT_EQ(Var(g, "image_angle"), 1);
  EXPECT_EQ(Var(g, "spin"), 0.75);
  EXPECT_EQ(Var(g, "image_alpha"), 1);  // life was 31 before the step
  EXPECT_NEAR(Var(g, "life"), 30.8, 1e-9);
  // Five steps in all take life from 31 to 30. Spin reaches 0 on the fourth, so the fifth shows
  // that it does not go negative.
  Step(4);
  EXPECT_EQ(Var(g, "spin"), 0);  // held at 0
  EXPECT_EQ(Var(g, "image_alpha"), 1);
  Step();
  EXPECT_NEAR(Var(g, "image_alpha"), 1 - 0.0125, 1e-6);  // life 30 reached: the fade starts
  // A piece made with a life of 30 or less fades from its first step.
  const int32_t short_lived = game.Create("obj_bomber_bag", 300, 300);
  game.SetInstanceVar(short_lived, "life", 30.0);
  Step();
  EXPECT_NEAR(Var(short_lived, "image_alpha"), 1 - 0.0125, 1e-6);
  // A life of 1 lasts five steps.
  game.SetInstanceVar(short_lived, "life", 1.0);
  // At 0.2 a step, a life of 1 is 0.2 after four steps and used up on the fifth.
  Step(4);
  EXPECT_TRUE(Alive(short_lived));
  Step();
  EXPECT_FALSE(Alive(short_lived));
}

// For the gib, 180 of life at 0.2 a step makes 900 steps.
TEST_F(EffectsTest, ScrapsLast1200StepsAndAGibOf180Lasts900) {
  const int32_t scrap = game.Create("obj_scraps", 600, 300);
  const int32_t gib = game.Create("obj_zuvudo_head", 600, 300);
  EXPECT_EQ(Var(scrap, "speed"), 20);
  EXPECT_EQ(Var(scrap, "direction"), Var(scrap, "image_angle"));
  EXPECT_EQ(Var(scrap, "image_speed"), 0);
  Step(899);
  EXPECT_TRUE(Alive(gib));
  Step();
  EXPECT_FALSE(Alive(gib));
  // Counts on from the gib's end: 900 + 299 = 1199 steps, one short of the scrap's last.
  Step(299);
  EXPECT_TRUE(Alive(scrap));
  Step();
  EXPECT_FALSE(Alive(scrap));
}

TEST_F(EffectsTest, HidingBodyPartsRemovesEveryGibAtTheNextBeginStep) {
  const int32_t dead = game.Create("obj_enemy", 300, 300);
  game.CallScript("scr_bomber_bodyparts", {}, dead);
  game.CallScript("scr_dust", {}, dead);
  game.Create("obj_scraps", 300, 300);
  // Seven bomber pieces, one corpse from the dust and one scrap.
  ASSERT_EQ(Gibs().size(), 9u);
  // A step with the option still on removes nothing, so the removal below is due to the option
  // alone.
  Step();
  EXPECT_EQ(Gibs().size(), 9u);
  game.SetGlobal("Option_showbodyparts", GameValue::Bool(false));
  Step();
  EXPECT_TRUE(Gibs().empty());
}

// A turn adds 180 degrees: 30 becomes 210, and a second turn gives 390, which wraps back to 30.
// That is how the expected values tell one turn from two.
TEST_F(EffectsTest, PiecesTurnBackOffWallsWhileMovingAndCorpsesOnceEvenAtRest) {
  struct Case {
    const char* object;
    double speed;
    double directionAfterOne, directionAfterTwo;
  } const kCases[] = {
      {"obj_zuvudo_arm", 0, 30, 30},       // at rest: no turn
      {"obj_zuvudo_arm", 0.5, 210, 30},    // moving: turns at every overlap
      {"obj_player_body", 0, 210, 210},    // a corpse turns once, even at rest
      {"obj_player_body", 0.5, 210, 210},  // and never again
  };
  const int32_t wall = game.Create("obj_wallwood", 500, 300);
  // A sprite of known size makes sure the piece still overlaps the wall after its small move.
  game.SetInstanceVar(wall, "sprite_index", 62.0);  // a 32 x 32 box
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.object << " " << c.speed);
    const int32_t g = game.Create(c.object, Var(wall, "x"), Var(wall, "y"));
    game.SetInstanceVar(g, "speed", c.speed);
    game.SetInstanceVar(g, "direction", 30.0);
    game.SetInstanceVar(g, "spin", 0.0);
    game.SetInstanceVar(g, "x", Var(wall, "x"));  // speed moves it a little, within the wall
    Step();
    EXPECT_EQ(Var(g, "direction"), c.directionAfterOne);
    // The piece slows during the first step, so its speed is given again; otherwise the second
    // step would test it at rest. Its position is put back for the same reason, to keep the
    // overlap.
    game.SetInstanceVar(g, "speed", c.speed);
    game.SetInstanceVar(g, "x", Var(wall, "x"));
    game.SetInstanceVar(g, "y", Var(wall, "y"));
    Step();
    EXPECT_EQ(Var(g, "direction"), c.directionAfterTwo);
    ClearGibs();
  }
}

// The puff timer runs on draw events, not on steps, so the test calls DrawEvents directly.
TEST_F(EffectsTest, ACorpseDrawsFrameZeroTintedAndPuffsWhileSmoking) {
  const int32_t body = game.Create("obj_zuvudo_body", 300, 300);
  game.SetInstanceVar(body, "smoke", GameValue::Bool(true));
  game.SetInstanceVar(body, "color", 0.0);
  game.SetInstanceVar(body, "image_index", 2.0);
  game.SetInstanceVar(body, "image_xscale", 4.0);
  BuiltinSpy draws("draw_sprite_ext");
  BuiltinSpy effects("effect_create_above");
  // The first puff comes on the 60th draw; after 59 there must be none.
  for (int i = 0; i < 59; ++i) game.DrawEvents();
  EXPECT_TRUE(effects.calls.empty());
  game.DrawEvents();
  ASSERT_EQ(effects.calls.size(), 1u);
  // The recorded arguments joined by colons: kind 5 at (300, 300), size 1, color 0, the body's own
  // black.
  EXPECT_EQ(effects.Lines()[0], "5:300:300:1:0");
  // After a puff the timer is set anew, to somewhere between 180 and 300.
  const double next = Var(body, "smoketimer");
  EXPECT_TRUE(next >= 180 && next <= 300) << next;
  ASSERT_FALSE(draws.calls.empty());
  EXPECT_EQ(draws.calls.back().args[1], 0);  // frame 0, whatever image_index is
  EXPECT_EQ(draws.calls.back().args[7], 0);  // black
}

TEST_F(EffectsTest, AFlungBodyKeepsFrameZeroTurnsSevenAStepAndGoesAfterASecondAlsoOutsideTheRoom) {
  // The second position lies left of the room, to show that leaving the room neither ends the body
  // early nor keeps it alive.
  for (double x : {400.0, -100.0}) {
    SCOPED_TRACE(x);
    const int32_t e = game.Create("obj_enemy", x, 300);
    game.SetInstanceVar(e, "killedby", 2.0);
    // A frame other than 0 on the dying enemy, so a body that took over the enemy's frame would
    // fail the check below.
    game.SetInstanceVar(e, "image_index", 3.0);
    game.Call("instance_destroy", {double(e)});
    const auto bodies = game.Instances("obj_death_animation2");
    ASSERT_EQ(bodies.size(), 1u);
    const int32_t b = bodies[0];
    Step(59);
    ASSERT_TRUE(Alive(b));
    EXPECT_EQ(Var(b, "image_index"), 0);
    // 7 x 59 = 413, past a full turn, so a wrapped angle of 53 would fail. The scales reach 1 +
    // 0.2 x 59 = 12.8.
    EXPECT_EQ(Var(b, "image_angle"), 7 * 59);  // not wrapped
    EXPECT_NEAR(Var(b, "image_xscale"), 1 + 0.2 * 59, 1e-4);
    EXPECT_NEAR(Var(b, "image_yscale"), 1 + 0.2 * 59, 1e-4);
    Step();
    EXPECT_FALSE(Alive(b));
    ClearGibs();
  }
}

// ---- decals, shadows, sparks ---------------------------------------------------------------------

TEST_F(EffectsTest, DecalsLiveTheirLivesAndBloodLeavesNothing) {
  // Blood is already gone when Create returns, without a step.
  EXPECT_FALSE(Alive(game.Create("obj_blood", 300, 300)));
  const int32_t oil = game.Create("obj_oil", 300, 300);
  const int32_t flash = game.Create("obj_flash", 300, 300);
  const int32_t border = game.Create("obj_border", 300, 300), border1 = game.Create("obj_border1", 300, 300);
  EXPECT_EQ(Var(flash, "image_speed"), 0.5);
  EXPECT_EQ(Var(border, "image_index"), 1);
  EXPECT_EQ(Var(border1, "image_index"), 0);
  Step(59);
  EXPECT_TRUE(Alive(flash));
  Step();
  EXPECT_FALSE(Alive(flash));
  // The oil has lived 60 steps by now, so this brings it to 239 and the next step, its 240th, ends
  // it.
  Step(179);
  EXPECT_TRUE(Alive(oil));
  Step();
  EXPECT_FALSE(Alive(oil));
}

// A mark ages by draw events. The fade starts on the 1140th draw and takes 1/60 of alpha each
// time, and the 1200th draw is the last.
TEST_F(EffectsTest, TireMarksFadeOverTheirLastDrawnFramesAndGoWhenHidden) {
  const int32_t mark = game.Create("obj_tiremarks", 300, 300);
  const int32_t keeper = game.Create("obj_tiremarks", 300, 300);
  game.SetInstanceVar(keeper, "dies", GameValue::Bool(false));
  EXPECT_EQ(Var(mark, "image_xscale"), 2);
  for (int i = 0; i < 1139; ++i) game.DrawEvents();
  EXPECT_EQ(Var(mark, "image_alpha"), 1);
  game.DrawEvents();
  EXPECT_NEAR(Var(mark, "image_alpha"), 1 - 1.0 / 60, 1e-6);
  // Draws 1141 to 1199: 60 fades in all, which bring the alpha to about 0 with the mark still
  // alive.
  for (int i = 0; i < 59; ++i) game.DrawEvents();
  ASSERT_TRUE(Alive(mark));
  BuiltinSpy draws("draw_sprite_ext");
  game.DrawEvents();
  EXPECT_FALSE(Alive(mark));
  ASSERT_EQ(draws.calls.size(), 2u);  // the dying mark still draws, just below 0
  // The sum avoids relying on which mark draws first. The 61st fade leaves the dying mark at 1 -
  // 61/60, about -0.017, so with the keeper at 1 the two add up to about 0.983.
  EXPECT_LT(draws.calls[0].args[8] + draws.calls[1].args[8], 1);
  EXPECT_EQ(Var(keeper, "drawtime"), 1200);
  // Hiding the marks removes even one whose dies is false, which outlived the 1200 draws.
  game.SetGlobal("Option_showtiremarks", GameValue::Bool(false));
  Step();
  EXPECT_FALSE(Alive(keeper));
}

TEST_F(EffectsTest, ShadowsFollowTheirTargetAndGoWithIt) {
  const int32_t unit = game.Create("obj_enemy", 300, 200);
  game.SetInstanceVar(unit, "speed", 0.0);
  const int32_t shadow = game.Create("obj_entityshadow", 0, 0);
  game.SetInstanceVar(shadow, "target", double(unit));
  game.SetInstanceVar(shadow, "offsetx", 4.0);
  // Following itself, it adds the 16 px drop to its own position every step: 50, 66, 82.
  const int32_t lone = game.Create("obj_entityshadow", 50, 50);  // follows itself
  Step();
  EXPECT_EQ(Var(shadow, "x"), Var(unit, "x") + 4);
  EXPECT_EQ(Var(shadow, "y"), Var(unit, "y") + 16);
  EXPECT_EQ(Var(shadow, "depth"), Var(unit, "depth") + 1);
  EXPECT_EQ(Var(lone, "y"), 66);
  Step();
  EXPECT_EQ(Var(lone, "y"), 82);
  // The shadow has to notice by itself that its target no longer exists; no Destroy event of the
  // unit runs to remove it.
  game.Call("instance_destroy", {double(unit), GameValue::Bool(false)});
  Step();
  EXPECT_FALSE(Alive(shadow));
  // A player's shadow with no player about has nothing to follow and goes.
  const int32_t orphan = game.Create("obj_shadow", 10, 10);
  Step();
  EXPECT_FALSE(Alive(orphan));
}

TEST_F(EffectsTest, AMaxFlameSitsJustBehindTheNearestCardOr500BehindWithoutOne) {
  // Must be created before the card, since a flame looks for one as it is created.
  const int32_t alone = game.Create("obj_maxflames", 300, 300);
  EXPECT_EQ(Var(alone, "depth"), 0 + 500);  // its object's depth, 0, plus 500
  EXPECT_EQ(Var(alone, "image_speed"), 1);
  const int32_t card = game.Create("obj_shop_parent", 320, 300);
  // Set before the flame is made: its depth is read with no step in between, giving -40 + 1 = -39.
  game.SetInstanceVar(card, "depth", -40.0);
  const int32_t flame = game.Create("obj_maxflames", 300, 300);
  EXPECT_EQ(Var(flame, "depth"), -39);
  EXPECT_EQ(Var(flame, "s"), card);
}

TEST_F(EffectsTest, AChargeSparkFliesAwayFromItsFacingFlaresOnceAndGoes) {
  struct Case {
    double xscale, direction;
  } const kCases[] = {{1, 180}, {-1, 0}, {1.5, 0}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.xscale);
    const int32_t caster = game.Create("obj_enemy", 300, 300);
    game.SetInstanceVar(caster, "image_xscale", c.xscale);
    game.CallScript("scr_charge_part", {}, caster);
    // The script leaves the new spark's id in the caster's a, so it must be read before the caster
    // is destroyed.
    const int32_t spark = int32_t(Var(caster, "a"));
    EXPECT_EQ(Var(spark, "y"), 305);
    EXPECT_EQ(Var(spark, "direction"), c.direction);
    EXPECT_EQ(Var(spark, "speed"), 12);
    game.Call("instance_destroy", {double(caster), GameValue::Bool(false)});
    // Started after the script has run, so it records only what the steps below produce.
    BuiltinSpy effects("effect_create_above");
    Step();
    ASSERT_EQ(effects.calls.size(), 1u);
    EXPECT_EQ(effects.calls[0].args[0], 8);
    // Colors are stored blue first, so 0xFF0000 is pure blue.
    EXPECT_EQ(effects.calls[0].args[4], 0xFF0000);
    Step();
    EXPECT_FALSE(Alive(spark));
    // The spy still holds one call, so the spark's last step adds no second flare.
    EXPECT_EQ(effects.calls.size(), 1u);
  }
}

}  // namespace
