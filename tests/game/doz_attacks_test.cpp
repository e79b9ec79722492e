// Doz's attack objects through the driver: the bolt's size, flight, fade, burst
// and its strikes in ticks, the stationary bolt, the bubble's hit-boxes, life,
// bar and follow, and the rising rings.
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "tests/game/attack_objects_fixture.h"

namespace {

constexpr double kDozBox = 62;  // a 32 x 32 sprite, origin at its centre
// The sprite numbers are compared with the first argument of the draw calls. GameMaker colours run
// blue, green, red from the high byte, so 16776960 (0xFFFF00) is full blue and green without red.
constexpr double kDozBoltSprite = 577, kDozStrikeSprite = 587, kDozRingSprite = 463, kDozCyan = 16776960;

// The tests create the attack objects directly or through their scripts, advance them with Frame
// or DrawEvents, and read the result from instance variables or from a BuiltinSpy, which collects
// the calls of one built-in function while it is in scope.
class DozAttacksTest : public AttackObjectsTest {
 protected:
  void SetUp() override {
    AttackObjectsTest::SetUp();
    // Set after the base fixture's own set-up. Perk level 1 gives the special its length of 225
    // steps, which the bubble test below counts out.
    game.SetGlobal("mperklvl", 1.0);
  }
  int32_t Enemy(double x, double y) { return StillEnemy(x, y, 1000); }
  // The draw_sprite_ext calls of one sprite.
  static std::vector<BuiltinSpy::Call> Draws(const BuiltinSpy& spy, double sprite) {
    std::vector<BuiltinSpy::Call> found;
    // The spy holds the draws of every object in the room, so the calls are picked by sprite. An
    // empty argument list is skipped before its first element is read.
    for (const BuiltinSpy::Call& call : spy.calls)
      if (!call.args.empty() && call.args[0] == sprite) found.push_back(call);
    return found;
  }
  void Clear() {
    // Cases of one test share the same running game, so a leftover object would be counted again
    // by the next case. An object name added to a test belongs in this list too.
    Remove({"obj_lightning", "obj_lightningHitbox", "obj_proj_disperse", "obj_enemy", "obj_bubbleshield",
            "obj_bubbleshield_fake", "obj_mage_shield", "obj_boomerang_shield_hitbox", "obj_arrow", "obj_cannonball",
            "obj_grenade", "obj_spawned_car", "obj_player", "obj_disp", "walltest"});
    // The shot test raises this flag for its car, and a global would outlive the instances removed
    // above.
    game.SetGlobal("debug", GameValue::Bool(false));
  }
};

TEST_F(DozAttacksTest, TheBoltsAreDrawnCyanAtTheSizeOfTheAttackLevel) {
  struct Case {
    // The rows fit a scale of 2 + 0.2 x level: level 1 gives 2.2, level 5 gives 3 and level 10
    // gives 4. The stationary strike is one larger at each level.
    double gunlvl, bolt, strike;
  } const kCases[] = {{1, 2.2, 3.2}, {5, 3, 4}, {10, 4, 5}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.gunlvl);
    game.SetGlobal("gunlvl", c.gunlvl);
    const int32_t bolt = game.Create("obj_lightning", 300, 300);
    const int32_t strike = game.Create("obj_lightningHitbox", 500, 300);
    EXPECT_EQ(Var(bolt, "speed"), 2);
    EXPECT_EQ(Var(strike, "speed"), 0);
    // Created just before the single DrawEvents call, so exactly one draw of each object is
    // expected below.
    BuiltinSpy draws("draw_sprite_ext");
    game.DrawEvents();
    const std::vector<BuiltinSpy::Call> bolts = Draws(draws, kDozBoltSprite), strikes = Draws(draws, kDozStrikeSprite);
    ASSERT_EQ(bolts.size(), 1u);
    ASSERT_EQ(strikes.size(), 1u);
    // In draw_sprite_ext the arguments 4 and 5 are the horizontal and vertical scale, 7 is the
    // colour and 8 the alpha.
    for (const auto& [call, scale] : {std::pair{bolts[0], c.bolt}, std::pair{strikes[0], c.strike}}) {
      EXPECT_NEAR(call.args[4], scale, 1e-6);
      EXPECT_NEAR(call.args[5], scale, 1e-6);
      EXPECT_EQ(call.args[7], kDozCyan);
      EXPECT_EQ(call.args[8], 1);
    }
    Clear();
  }
}

TEST_F(DozAttacksTest, ABoltSlowsDriftsBackFadesAndBurstsIntoFourFragments) {
  const int32_t bolt = game.Create("obj_lightning", 300, 300);
  // Pinned to the right, so that the distance flown can be read from x alone.
  game.SetInstanceVar(bolt, "direction", 0.0);
  double furthest = 300;
  int gone = 0;
  // The limit of 80 leaves room past the expected end. If the bolt never goes, gone stays 0 and
  // the check after the loop fails instead of the loop running on.
  for (int step = 1; step <= 80 && gone == 0; ++step) {
    Frame();
    if (!Alive(bolt)) {
      gone = step;
      break;
    }
    // The bolt turns back after step 60, so its last position is not its furthest and the maximum
    // has to be tracked.
    furthest = std::max(furthest, X(bolt));
    if (step == 49) {
      EXPECT_EQ(Var(bolt, "image_alpha"), 1);
    } else if (step == 50) {
      // The fade starts here at 0.05 a step. Twenty such steps, 50 to 69, bring the alpha from 1
      // to 0, which agrees with the bolt being gone in step 69.
      EXPECT_NEAR(Var(bolt, "image_alpha"), 0.95, 1e-6);
    } else if (step == 60) {
      EXPECT_NEAR(Var(bolt, "speed"), 0, 1e-4);
    } else if (step == 61) {
      EXPECT_LT(Var(bolt, "speed"), 0);
    }
  }
  EXPECT_EQ(gone, 69);
  // The speed falls evenly from 2 to 0 in 60 steps, an average of 1, hence about 60 pixels. The
  // tolerance of 2 covers whether a step moves before or after it slows.
  EXPECT_NEAR(furthest - 300, 60, 2);
  const std::vector<int32_t> fragments = game.Instances("obj_proj_disperse");
  ASSERT_EQ(fragments.size(), 4u);
  for (size_t n = 0; n < 4; ++n) {
    EXPECT_EQ(Var(fragments[n], "sprite_index"), kDozBoltSprite);
    EXPECT_NEAR(Var(fragments[n], "sizeMax"), 2.2, 1e-6);
    // Adding 720 keeps the value positive, because fmod keeps the sign of its first operand. With
    // fragment 0 at 350 and fragment 1 at 80 degrees, 80 - 350 + 720 = 450, which leaves 90.
    const double turn = std::fmod(Var(fragments[n], "direction") - Var(fragments[0], "direction") + 720, 360);
    EXPECT_NEAR(turn, 90.0 * double(n), 1e-3);  // a quarter turn apart
  }
  Clear();
}

TEST_F(DozAttacksTest, ABoltStrikesTheEnemiesInItsPathOnlyInTheStepsAfterAnOpenGate) {
  game.SetGlobal("gunlvl", 3.0);  // d 2.5
  // One enemy lies 20 pixels above the line of flight and one 20 below, so a single open step has
  // to reach both.
  const int32_t upper = Enemy(330, 280), lower = Enemy(330, 320);
  const int32_t bolt = game.Create("obj_lightning", 300, 300);
  game.SetInstanceVar(bolt, "direction", 0.0);
  // Frame steps first and draws afterwards, so without this call no Draw would come before step 1,
  // and the hit expected there depends on one.
  game.DrawEvents();  // the Draw before its first step, at life 50
  std::vector<int> upperHits, lowerHits;
  for (int step = 1; step <= 70; ++step) {
    // Read again before every Frame, so a difference belongs to that step alone and not to the
    // hits before it.
    const double hpUpper = Var(upper, "hp"), hpLower = Var(lower, "hp");
    Frame();
    if (Var(upper, "hp") != hpUpper) {
      upperHits.push_back(step);
      // With d at 2.5 a hit costs 7.5. Both have exact binary forms, so the comparison needs no
      // tolerance.
      EXPECT_EQ(hpUpper - Var(upper, "hp"), 7.5);  // 3 x d, d from the attack level
    }
    if (Var(lower, "hp") != hpLower) lowerHits.push_back(step);
  }
  const std::vector<int> kOpen = {1, 11, 21, 31, 41, 51, 61};
  EXPECT_EQ(upperHits, kOpen);
  EXPECT_EQ(lowerHits, kOpen);  // both in the same open steps; the bolt goes on
  EXPECT_EQ(Var(upper, "killedby"), 4);
  Clear();
}

TEST_F(DozAttacksTest, TheStrikeAtADistanceLeavesAStationaryBoltAndLocksTheCaster) {
  const int32_t caster = game.Create("walltest", 400, 300);
  game.SetInstanceVar(caster, "sprite_index", kDozBox);  // the strike draws its caster
  game.SetInstanceVar(caster, "direction", 90.0);
  // The caster is a plain walltest object, so the test supplies this length itself. The script
  // starts lightningDrawTime from it, as the check for 15 shows.
  game.SetInstanceVar(caster, "lightningDrawTimeMax", 15.0);
  game.CallScript("scr_shoot_lightning", {}, caster);
  const std::vector<int32_t> strikes = game.Instances("obj_lightningHitbox");
  ASSERT_EQ(strikes.size(), 1u);
  EXPECT_EQ(Var(caster, "bullet"), strikes[0]);
  EXPECT_NEAR(Var(caster, "lightningDrawX"), 400, 1e-6);
  // Direction 90 points up and y grows downwards, so the strike lands 180 pixels above the caster:
  // 300 - 180 = 120.
  EXPECT_NEAR(Var(caster, "lightningDrawY"), 120, 1e-6);
  EXPECT_EQ(Var(caster, "lightningDrawTime"), 15);
  for (const char* lock : {"delay", "cooldown"}) EXPECT_EQ(Var(caster, lock), 20) << lock;
  EXPECT_EQ(Var(caster, "cause"), 1);
  EXPECT_EQ(Var(caster, "cd"), 60);
  // Turning the caster after the cast shows that the strike keeps the place it was given and does
  // not swing round with the facing.
  game.SetInstanceVar(caster, "direction", 0.0);
  // The strike lives as long as the flying bolt: still there after 68 steps and gone in the 69th,
  // also leaving four fragments.
  for (int step = 1; step <= 68; ++step) Frame();
  ASSERT_TRUE(Alive(strikes[0]));
  EXPECT_NEAR(X(strikes[0]), 400, 1e-6);
  EXPECT_NEAR(Y(strikes[0]), 120, 1e-6);
  Frame();
  EXPECT_FALSE(Alive(strikes[0]));
  EXPECT_EQ(game.Instances("obj_proj_disperse").size(), 4u);
  Clear();
}

TEST_F(DozAttacksTest, EveryEnemyTouchingTheBubbleDropsAHitboxAtItsCentreInEveryStep) {
  const int32_t bubble = game.Create("obj_bubbleshield", 400, 300);
  game.SetInstanceVar(bubble, "playerid", 2.0);
  // Three enemies stand about 42, 42 and 30 pixels from the centre and touch the bubble. The
  // fourth, 80 pixels below, must add nothing to the count.
  for (const auto& [dx, dy] : {std::pair{-30.0, -30.0}, std::pair{30.0, -30.0}, std::pair{0.0, 30.0}})
    Enemy(400 + dx, 300 + dy);
  Enemy(400, 380);  // outside
  std::set<int32_t> seen;
  for (int step = 1; step <= 2; ++step) {
    SCOPED_TRACE(step);
    Frame();
    size_t fresh = 0;
    for (int32_t h : game.Instances("obj_boomerang_shield_hitbox")) {
      // A hit-box may still exist in the step after it was dropped. insert reports false for an id
      // already seen, so only the new ones are counted and each step has to bring three.
      if (!seen.insert(h).second) continue;
      ++fresh;
      // The position is the bubble's own centre, not that of the enemy that caused the hit-box.
      EXPECT_EQ(X(h), 400);
      EXPECT_EQ(Y(h), 300);
      EXPECT_EQ(Var(h, "damage"), 1);
      EXPECT_EQ(Var(h, "image_xscale"), 1);
      EXPECT_EQ(Var(h, "playerid"), 2);
    }
    EXPECT_EQ(fresh, 3u);
  }
  Clear();
}

TEST_F(DozAttacksTest, EnemyShotsDropAHitboxAndFlyOnWhileACarDropsNothing) {
  struct Case {
    const char* object;
    size_t hitboxes;
  } const kCases[] = {{"obj_arrow", 1}, {"obj_cannonball", 1}, {"obj_grenade", 1}, {"obj_spawned_car", 0}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.object);
    game.SetGlobal("debug", GameValue::Bool(true));  // the car stands still
    game.Create("obj_bubbleshield", 400, 300);
    // The second object, 300 pixels below, is a control outside the bubble. It shows how the same
    // kind moves when left alone, so the test needs no knowledge of its flight.
    const int32_t touching = game.Create(c.object, 400, 300), away = game.Create(c.object, 400, 600);
    for (int32_t shot : {touching, away}) {
      game.SetInstanceVar(shot, "direction", 0.0);
      game.SetInstanceVar(shot, "speed", 4.0);
    }
    Frame();
    EXPECT_EQ(game.Instances("obj_boomerang_shield_hitbox").size(), c.hitboxes);
    ASSERT_TRUE(Alive(touching));
    // The distances covered are compared rather than fixed positions, which leaves out whatever
    // the object does to its own motion.
    EXPECT_EQ(X(touching) - 400, X(away) - 400);  // not stopped or turned
    EXPECT_EQ(Var(touching, "speed"), Var(away, "speed"));
    EXPECT_EQ(Var(touching, "direction"), Var(away, "direction"));
    Clear();
  }
}

TEST_F(DozAttacksTest, TheBubbleSitsOnItsCasterForTheSpecialsLengthWithABarOfItsLife) {
  game.SetGlobal("p1char", 1.0);
  game.SetGlobal("players", 1.0);
  const int32_t caster = game.Create("obj_player", 400, 300);
  game.SetInstanceVar(caster, "hp", 1000.0);
  game.CallScript("scr_mage_special", {}, caster);
  const std::vector<int32_t> bubbles = game.Instances("obj_bubbleshield");
  ASSERT_EQ(bubbles.size(), 1u);
  const int32_t bubble = bubbles[0];
  EXPECT_EQ(Var(bubble, "target"), caster);
  EXPECT_EQ(Var(bubble, "maxlife"), 225);
  BuiltinSpy bars("draw_healthbar"), icons("draw_sprite");
  for (int step = 1; step <= 224; ++step) {
    // The caster jumps aside at step 100 and disappears at step 150, so one run covers following a
    // target and outliving it.
    if (step == 100) game.SetInstanceVar(caster, "x", 250.0);
    // The second argument false skips the Destroy event, so the caster vanishes without the
    // effects of a death.
    if (step == 150) game.Call("instance_destroy", {double(caster), GameValue::Bool(false)});
    Frame();
    ASSERT_TRUE(Alive(bubble)) << step;
  }
  EXPECT_EQ(X(bubble), 250);  // it followed the caster and stayed where the caster went
  std::vector<BuiltinSpy::Call> bar, icon;
  // Argument 6 is the bar's colour at its low end. It separates the bubble's bar from any other
  // bar drawn in these frames.
  for (const BuiltinSpy::Call& call : bars.calls)
    if (call.args[6] == 8421376) bar.push_back(call);
  // The height is taken from the bubble after the loop, which works for all earlier calls because
  // the caster was only moved sideways.
  for (const BuiltinSpy::Call& call : icons.calls)
    if (call.args[0] == 169 && call.args[3] == Y(bubble) + 25) icon.push_back(call);
  ASSERT_EQ(bar.size(), 224u);
  ASSERT_EQ(icon.size(), 224u);
  // The first step has already taken one from the life when the bar is drawn, so the bar runs from
  // 224/225 down to 1/225 and never shows 100.
  EXPECT_NEAR(bar[0].args[4], 224.0 / 225 * 100, 1e-9);
  EXPECT_NEAR(bar[223].args[4], 1.0 / 225 * 100, 1e-9);
  // The last two arguments, the switches for background and border, are left out. The amount is
  // compared with itself because the line above has already checked it with a tolerance.
  const std::vector<double> last(bar[223].args.begin(), bar[223].args.begin() + 9);
  // The bar is 40 wide around x 250 and starts 20 below the bubble's centre. The icon sits 38 to
  // the left of that centre, at the bar's mid-height of 325.
  EXPECT_EQ(last, (std::vector<double>{230, 320, 270, 330, last[4], 0, 8421376, 8421376, 0}));
  EXPECT_EQ(icon.back().args, (std::vector<double>{169, 0, 212, 325}));
  Frame();
  EXPECT_FALSE(Alive(bubble));  // gone in its 225th step
  Clear();
}

TEST_F(DozAttacksTest, TheBubbleStartsARingOnItsFirstDrawAndEveryTwentyFirstAfter) {
  const int32_t bubble = game.Create("obj_bubbleshield", 400, 300);
  // A life far above the 43 draws keeps the bubble present for the whole count.
  game.SetInstanceVar(bubble, "life", 1000.0);
  std::vector<int> ringDraws;
  size_t before = 0;
  for (int draw = 1; draw <= 43; ++draw) {
    game.DrawEvents();
    const std::vector<int32_t> rings = game.Instances("obj_mage_shield");
    // A ring lasts 58 draws, as the next test shows, so within 43 draws none disappears and a
    // changed count can only mean a new one.
    if (rings.size() != before) {
      ringDraws.push_back(draw);
      // Objects with a lower depth are drawn later in GameMaker, so the ring appears in front of
      // its bubble.
      EXPECT_EQ(Var(rings.back(), "depth"), Var(bubble, "depth") - 10);
      EXPECT_EQ(Var(rings.back(), "target"), bubble);
      EXPECT_EQ(Var(rings.back(), "distmax"), 50);
    }
    before = rings.size();
  }
  EXPECT_EQ(ringDraws, (std::vector<int>{1, 22, 43}));
  Clear();
}

TEST_F(DozAttacksTest, ARingRisesFadesInThenShrinksAndFadesOutAndIsGoneAtItsFiftyEighthDraw) {
  for (double start : {0.875, 1.125}) {
    SCOPED_TRACE(start);
    const int32_t bubble = game.Create("obj_bubbleshield", 400, 300);
    game.SetInstanceVar(bubble, "anCD", 1e9);  // the bubble makes no rings of its own
    game.CallScript("scr_mageShieldAn", {}, bubble);
    const int32_t ring = game.Instances("obj_mage_shield").at(0);
    EXPECT_EQ(Var(ring, "image_alpha"), 0);
    // The starting scale is pinned so that the shrinking can be computed exactly, with two values
    // to show that the loss does not depend on the start.
    game.SetInstanceVar(ring, "scale", start);
    BuiltinSpy draws("draw_sprite_ext");
    for (int draw = 1; draw <= 58; ++draw) {
      // Checked before each draw, so the ring must still exist going into draw 58 and vanish
      // during it.
      ASSERT_TRUE(Alive(ring)) << draw;
      if (draw == 40) game.SetInstanceVar(bubble, "x", 500.0);
      if (draw == 45) game.Call("instance_destroy", {double(bubble), GameValue::Bool(false)});
      game.DrawEvents();
    }
    const std::vector<BuiltinSpy::Call> rings = Draws(draws, kDozRingSprite);
    ASSERT_EQ(rings.size(), 58u);
    for (int n = 1; n <= 58; ++n) {
      SCOPED_TRACE(n);
      const std::vector<double>& a = rings[n - 1].args;
      EXPECT_EQ(a[3], 300 - n);                         // one pixel higher every draw
      EXPECT_EQ(a[2], n >= 40 && n < 45 ? 500 : 400);  // over the bubble, then over its own point
      // The alpha climbs to 1.45 at draw 29 and falls at the same rate to 0 at draw 58. Above 1 it
      // adds nothing visible, so the ring looks solid from draw 20 to draw 38.
      const double alpha = n <= 29 ? 0.05 * n : 1.45 - 0.05 * (n - 29);
      // The size holds during the rise and then loses 0.025 a draw, 29 x 0.025 = 0.725 in all.
      const double scale = n <= 29 ? start : start - 0.025 * (n - 29);
      EXPECT_NEAR(a[8], alpha, 1e-4);
      EXPECT_NEAR(a[4], scale, 1e-9);
      EXPECT_EQ(a[7], 16777215);
    }
    EXPECT_NEAR(rings[57].args[4], start - 0.725, 1e-9);  // 0.15 and 0.4
    EXPECT_FALSE(Alive(ring));                              // faded out: nothing more to draw
    Clear();
  }
}

TEST_F(DozAttacksTest, TheStationaryBubbleDrawsItselfWithABarOfItsHitPoints) {
  // Set before the object is created, because the checks below read its hit points straight after
  // creation.
  game.SetGlobal("global_maxhp", 10.0);
  const int32_t fake = game.Create("obj_bubbleshield_fake", 400, 300);
  EXPECT_EQ(Var(fake, "hp"), 130);
  EXPECT_EQ(Var(fake, "mhp"), 130);
  // Half of 130, so the bar has to show 50.
  game.SetInstanceVar(fake, "hp", 65.0);
  BuiltinSpy bars("draw_healthbar"), selves("draw_self");
  for (int step = 0; step < 3; ++step) Frame();
  EXPECT_EQ(selves.calls.size(), 3u);
  ASSERT_EQ(bars.calls.size(), 3u);
  EXPECT_NEAR(bars.calls[2].args[4], 50, 1e-9);
  EXPECT_EQ(X(fake), 400);
  // Unlike the caster's bubble, this one does not wear down with time: three frames leave its hit
  // points as they were.
  EXPECT_EQ(Var(fake, "hp"), 65);
  Clear();
}

}  // namespace
