// The free-roam player through the driver: its start (revived, at a checkpoint, in edit mode), its
// End Step and death, its step's busy poses (blink and knock-back, throwing, the spin) and free
// steps, its hits, and the plane it would ride.
#include <cmath>
#include <string>
#include <vector>

#include "tests/game/freeroam_fixture.h"

namespace {

// Creates obj_customplayer in the fixture's room, sets the variables that put it in the wanted
// state, runs single steps and reads back its variables, the instances left behind and the spied
// builtin calls. SetUp first fixes the globals that change how a player starts and how hard it is
// hit, and a test overrides them before it creates the player they should affect. Several players
// may follow one another in a test, so the looped cases clear away what the last one left;
// otherwise the counts from Number would add up over the cases.
class FreeRoamPlayerTest : public FreeRoamTest {
 protected:
  // The base SetUp has to run first, as it prepares the game whose globals are set here. With edit
  // on, a player would be replaced by the dummy as soon as it is created. Difficulty 3 is the
  // level at which the amounts in the hit tests apply in full; at 1 they are a third.
  void SetUp() override {
    FreeRoamTest::SetUp();
    game.SetGlobal("edit", GameValue::Bool(false));
    game.SetGlobal("sandbox", GameValue::Bool(false));
    game.SetGlobal("difficulty", 3.0);
    game.SetGlobal("debug", GameValue::Bool(true));  // enemies and their parts hold still
  }
  int32_t Player(double x = 400, double y = 300) { return game.Create("obj_customplayer", x, y); }
  // An instance of the object at (x, y) given a 32 x 32 box when its object has no sprite.
  int32_t Boxed(const char* object, double x, double y) {
    // A negative sprite_index means no sprite, and without one an instance has no collision box,
    // so the player could never touch it. An object that brings its own sprite keeps it, and with
    // it the size of its own box.
    const int32_t id = game.Create(object, x, y);
    if (Var(id, "sprite_index") < 0) game.SetInstanceVar(id, "sprite_index", 62.0);
    return id;
  }
  size_t Number(const char* object) { return game.Instances(object).size(); }
  void Remove(const char* object) {
    // The false argument skips the Destroy event. A player removed this way leaves no countdown,
    // corpse or pickups, which would be counted in the next case; tests that want those remains
    // call Destroy instead.
    for (int32_t id : game.Instances(object)) game.Call("instance_destroy", {double(id), GameValue::Bool(false)});
  }
  // The calls of a spied builtin whose first argument is `first`.
  static size_t CallsWith(const BuiltinSpy& spy, double first, size_t at = 0) {
    // `at` moves the comparison to another argument, such as 3 for the object given to
    // instance_create_depth. The size is tested before the argument is read, so a call with too
    // few arguments counts as no match.
    size_t n = 0;
    for (const auto& call : spy.calls) n += call.args.size() > at && call.args[at] == first;
    return n;
  }
};

// ---- life cycle ---------------------------------------------------------------------------------

TEST_F(FreeRoamPlayerTest, ARevivedStartPausesFiftyNineStepsInSmokeWithOneReviveRing) {
  game.SetGlobal("p1revive", GameValue::Bool(true));
  BuiltinSpy effects("effect_create_above");
  const int32_t p = Player();
  EXPECT_EQ(Var(p, "revivetime"), 60);
  EXPECT_EQ(Number("obj_revivewave"), 1u);
  EXPECT_FALSE(Global("p1revive") > 0.5);
  EXPECT_EQ(Var(p, "character"), 1);
  EXPECT_EQ(Var(p, "hp"), Global("global_maxhp"));
  EXPECT_EQ(Var(p, "stam"), Global("global_maxstam"));
  EXPECT_EQ(Number("obj_disp"), 1u);
  // Cooldown serves as a probe: a free-roam step lowers it by one, even below 0. It is still 0
  // after 59 paused steps and -1 after the sixtieth, so exactly one free step has run by then.
  game.SetInstanceVar(p, "cooldown", 0.0);
  Step(59);
  EXPECT_EQ(CallsWith(effects, 4), 59u);  // smoke
  EXPECT_EQ(Var(p, "cooldown"), 0);  // the free-roam step has not run yet
  Step();
  EXPECT_EQ(CallsWith(effects, 4), 59u);
  EXPECT_EQ(Var(p, "cooldown"), -1);
  // Without a revive there is no pause and no ring.
  Remove("obj_revivewave");
  // The first player has cleared p1revive, so this one starts normally although the test does not
  // reset the global. The old ring had to be removed beforehand for the count of 0 to speak for
  // this player.
  const int32_t q = Player(600, 300);
  EXPECT_EQ(Var(q, "revivetime"), 0);
  EXPECT_EQ(Number("obj_revivewave"), 0u);
}

TEST_F(FreeRoamPlayerTest, APlayerStartsAtTheCheckpointOfItsRoomOnly) {
  game.SetGlobal("checkpointx", 250.0);
  game.SetGlobal("checkpointy", 260.0);
  game.SetGlobal("checkpointR", double(game.Room()));
  const int32_t here = Player(400, 300);
  EXPECT_EQ(Var(here, "x"), 250);
  EXPECT_EQ(Var(here, "y"), 260);
  // Only the room number changes here. The checkpoint's coordinates stay set, so a player that
  // ignored the room would again start at x 250 instead of the 400 it was given.
  game.SetGlobal("checkpointR", double(game.Room() + 1));
  const int32_t elsewhere = Player(400, 300);
  EXPECT_EQ(Var(elsewhere, "x"), 400);
}

TEST_F(FreeRoamPlayerTest, InEditModeTheDummyStandsInAndThePlayerGoesWithItsDestroy) {
  game.SetGlobal("edit", GameValue::Bool(true));
  // The player is already gone when Create returns, with no step run. Its Destroy event has run
  // too, which is why the countdown exists and the inventory slots read -1, the mark of an empty
  // slot.
  const int32_t p = Player(400, 300);
  EXPECT_FALSE(Alive(p));
  EXPECT_EQ(Number("obj_playerdummy"), 1u);
  EXPECT_EQ(Number("obj_death_timer"), 1u);
  EXPECT_EQ(Number("obj_item"), 5u);  // the five starting stacks, thrown out
  EXPECT_EQ(Number("obj_disp"), 1u);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(SlotReal("", i), -1) << i;
}

TEST_F(FreeRoamPlayerTest, TheEndStepLevelsUpWhileTheExperienceSufficesAndBoundsStamina) {
  const int32_t p = Player();
  game.SetGlobal("players", 1.0);
  game.SetGlobal("playerlvl", 1.0);
  game.SetGlobal("maxxp", 4.0);
  game.SetGlobal("xp", 30.0);
  std::vector<double> levels;
  for (int step = 0; step < 4; ++step) {
    Step();
    levels.push_back(Global("playerlvl"));
  }
  // One level is gained per step at most. The two gains cost 24 of the 30 together, 4 for the
  // first and 20 for the second. The 6 left are below the 45 asked next, so the last two steps
  // change nothing.
  EXPECT_EQ(levels, (std::vector<double>{2, 3, 3, 3}));
  EXPECT_EQ(Global("maxxp"), 45);
  EXPECT_EQ(Global("xp"), 6);
  // Stamina over its maximum, and below 0.
  game.SetInstanceVar(p, "stam", 500.0);
  Step();
  EXPECT_EQ(Var(p, "stam"), Var(p, "maxstam"));
  game.SetInstanceVar(p, "stam", -5.0);
  game.SetInstanceVar(p, "cd", 100.0);
  Step();
  EXPECT_EQ(Var(p, "stam"), 0);
  // The value is read after a step and compared one step later, so the check needs only the fall
  // of one per step and not the figure the count began at.
  const double wait = Var(p, "abilitycooldown");
  Step();
  EXPECT_EQ(Var(p, "abilitycooldown"), wait - 1);
  // Sandbox mode fills the purse every step.
  game.SetGlobal("sandbox", GameValue::Bool(true));
  game.SetGlobal("money", 5.0);
  Step();
  EXPECT_EQ(Global("money"), 999999999);
  EXPECT_EQ(Global("gold"), 999999999);
  EXPECT_EQ(Global("playerlvl"), 100);
}

TEST_F(FreeRoamPlayerTest, ADeadPlayerLeavesItsCorpseTheCountdownAndItsInventory) {
  struct Case {
    double killedby;
    bool dropItems;
    const char* remains;  // what the cause leaves (nullptr: nothing checked)
    size_t pickups;
  } const kCases[] = {{2, true, "obj_death_animation2", 5}, {4, false, nullptr, 0}, {1, true, nullptr, 5}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.killedby);
    // A death with dropItems set empties the inventory, so each case starts with a new one.
    // Without it the third case would have no five stacks left to throw out.
    Destroy(inventory);
    inventory = game.Create("obj_inventory", 0, 0);
    const int32_t p = Player();
    game.SetInstanceVar(p, "killedby", c.killedby);
    game.SetInstanceVar(p, "dropItems", GameValue::Bool(c.dropItems));
    Destroy(p);
    EXPECT_EQ(Number("obj_death_timer"), 1u);
    EXPECT_EQ(Number("obj_item"), c.pickups);
    if (c.remains) {
      ASSERT_EQ(Number(c.remains), 1u);
      const int32_t corpse = game.Instances(c.remains)[0];
      EXPECT_EQ(Var(corpse, "speed"), 16);
      EXPECT_EQ(Var(corpse, "spin"), 7);
      EXPECT_EQ(Var(corpse, "sprite_index"), 123);  // the player's own
    }
    // The countdowns of the cases must be gone before the last death below, which counts its own
    // two.
    for (const char* object : {"obj_death_timer", "obj_item", "obj_death_animation2", "obj_disp"}) Remove(object);
  }
  // Dying through the death check of the step leaves two countdowns: the check's and Destroy's.
  const int32_t p = Player();
  game.SetInstanceVar(p, "hp", 0.0);
  Step();
  EXPECT_FALSE(Alive(p));
  EXPECT_EQ(Number("obj_death_timer"), 2u);
}

TEST_F(FreeRoamPlayerTest, NumpadMinusThrowsAShieldAndNumpadPlusLeavesForTheShop) {
  Player();
  Press({109});
  EXPECT_EQ(Number("obj_boomerang_shield"), 1u);
  FrameInput in;
  // The key is set as held input and stays down while StepUntilRoom runs the frames, so the room
  // change may take more than one step.
  in.keysDown = {107};
  game.SetInput(in);
  ASSERT_TRUE(game.StepUntilRoom("rm_shop", 3)) << game.RoomName();
}

// ---- the step ------------------------------------------------------------------------------------

TEST_F(FreeRoamPlayerTest, AHitBlinksAndKnocksThePlayerBackUntilItsLockRunsOut) {
  const int32_t p = Player();
  game.SetInstanceVar(p, "delay", 10.0);
  game.SetInstanceVar(p, "cause", 4.0);
  game.SetInstanceVar(p, "xnb", 6.0);
  game.SetInstanceVar(p, "ynb", 0.0);
  std::vector<double> alphas, moves;
  for (int step = 0; step < 10; ++step) {
    const double before = Var(p, "x");
    Step();
    alphas.push_back(Var(p, "image_alpha"));
    moves.push_back(Var(p, "x") - before);
  }
  EXPECT_EQ(alphas, (std::vector<double>{0, 1, 0, 1, 0, 1, 0, 1, 0, 1}));
  // The push shrinks by one before it moves the player: 6 becomes 5 and moves it 5 px, then 4,
  // down to 0, 15 px in all. The lock outlasts it, so the player stands still but goes on blinking
  // for the other five steps.
  EXPECT_EQ(moves, (std::vector<double>{5, 4, 3, 2, 1, 0, 0, 0, 0, 0}));
  EXPECT_EQ(Var(p, "xnb"), 0);
  // A bomb throw's lock shows the throwing pose.
  game.SetInstanceVar(p, "delay", 3.0);
  game.SetInstanceVar(p, "cause", 2.0);
  Step();
  EXPECT_EQ(Var(p, "sprite_index"), 374);
  EXPECT_NEAR(Var(p, "image_speed"), 0.1, 1e-6);
}

TEST_F(FreeRoamPlayerTest, TheSpinTurnsAQuarterEverySixStepsWhileStaminaAndTheSwordLast) {
  const int32_t p = Player();
  PutStack(5, 12, 1, 1, 40, 60);
  Select(5);
  game.SetInstanceVar(p, "direction", 0.0);
  game.SetInstanceVar(p, "stam", 100.0);
  game.SetInstanceVar(p, "delay", 0.0);
  game.SetInstanceVar(p, "cooldown", 0.0);
  game.CallScript("scr_swordspin", {}, p);
  // The rest of the test counts spinning steps, so it stops here if the script did not start the
  // spin, which is cause 3.
  ASSERT_EQ(Var(p, "cause"), 3);
  std::vector<double> directions;
  std::vector<double> flips;
  double xscale = Var(p, "image_xscale");
  for (int step = 1; step <= 24; ++step) {
    Step();
    if (step % 6 == 0) directions.push_back(Var(p, "direction"));
    if (Var(p, "image_xscale") != xscale) flips.push_back(step);
    xscale = Var(p, "image_xscale");
  }
  // The turn is clockwise: from 0 the first quarter wraps round to 270, and the fourth ends at the
  // starting direction. The picture flips in the third step of each six-step quarter, so the flips
  // are six steps apart as well.
  EXPECT_EQ(directions, (std::vector<double>{270, 180, 90, 0}));
  EXPECT_EQ(flips, (std::vector<double>{3, 9, 15, 21}));
  EXPECT_EQ(Var(p, "stam"), 100 - 24);
  // Each spinning step costs 1 stamina and 0.05 durability, so 24 steps leave 76 of 100 and 38.8
  // of 40.
  EXPECT_NEAR(SlotReal("slot_durability", 5), 40 - 24 * 0.05, 1e-9);
  EXPECT_EQ(Var(p, "cause"), 3);
  // Another item in hand ends the spin without wear or stamina.
  Select(0);
  Step();
  EXPECT_EQ(Var(p, "cause"), 1);
  EXPECT_EQ(Var(p, "stam"), 100 - 24);
  // The last stamina is spent on one spinning step; the next ends the spin.
  Select(5);
  game.SetInstanceVar(p, "cause", 3.0);
  // The stamina is tested before it is spent. With 1 left the step still spins and brings it to 0,
  // and it takes the next step to find nothing left and return to cause 1.
  game.SetInstanceVar(p, "stam", 1.0);
  game.SetInstanceVar(p, "cd", 100.0);
  Step();
  EXPECT_EQ(Var(p, "stam"), 0);
  EXPECT_EQ(Var(p, "cause"), 3);
  Step();
  EXPECT_EQ(Var(p, "cause"), 1);
}

TEST_F(FreeRoamPlayerTest, AFreeStepWalksFacesTheWayItMovedAndRidesThePlaneWhenSeated) {
  const int32_t p = Player(400, 300);
  FrameInput right;
  right.keysDown = {39};
  game.SetInput(right);
  Step(3);
  game.SetInput(FrameInput{});
  EXPECT_GT(Var(p, "x"), 400);
  // The pictures face left, so a scale of -1 mirrors them for a walk to the right.
  EXPECT_EQ(Var(p, "image_xscale"), -1);
  EXPECT_EQ(Var(p, "sprite_index"), 356);
  Step(2);
  EXPECT_EQ(Var(p, "image_xscale"), -1);  // standing keeps the facing
  EXPECT_EQ(Var(p, "sprite_index"), 359);
  // Seated with no plane the player cannot move; with one it is carried to the nearest.
  game.SetInstanceVar(p, "invehicle", GameValue::Bool(true));
  const double x = Var(p, "x");
  game.SetInput(right);
  Step(3);
  EXPECT_EQ(Var(p, "x"), x);
  // From about (400, 300) this plane is some 360 px away and the one at (50, 50) some 430. The
  // right key is still held, so landing exactly on 700 also shows that the player is carried and
  // does not walk.
  const int32_t near = game.Create("obj_plane", 700, 500);
  game.Create("obj_plane", 50, 50);
  Step();
  EXPECT_EQ(Var(p, "x"), 700);
  EXPECT_EQ(Var(p, "y"), 500);
  EXPECT_EQ(Var(p, "s"), near);
  game.SetInput(FrameInput{});
}

// ---- hits ----------------------------------------------------------------------------------------

TEST_F(FreeRoamPlayerTest, HitsTakeTheirAmountScaledByTheDifficulty) {
  struct Case {
    const char* object;
    double difficulty;
    bool crit;
    double loss;
    size_t thrown, popups;
  } const kCases[] = {
      {"obj_spawned_car", 3, false, 90, 1, 0}, {"obj_spawned_car", 1, false, 30, 1, 0},
      {"obj_arrow", 3, false, 15, 0, 0},       {"obj_arrow", 3, true, 30, 0, 1},
      {"obj_arrow", 1, false, 5, 0, 0},        {"obj_arrow", 1, true, 10, 0, 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.object << " " << c.difficulty << " " << c.crit);
    game.SetGlobal("difficulty", c.difficulty);
    const int32_t p = Player(640, 300);
    // With 1000 to lose no case can kill, so the loss can be read in full from what remains. A
    // crit doubles the arrow's amount and difficulty 1 takes a third of it: 15 becomes 30, or 5
    // and 10.
    game.SetInstanceVar(p, "player_maxhp", 1000.0);
    game.SetInstanceVar(p, "hp", 1000.0);
    game.SetInstanceVar(p, "crit", GameValue::Bool(c.crit));
    const int32_t hitter = Boxed(c.object, 640, 300);
    game.SetInstanceVar(hitter, "speed", 0.0);
    game.SetInstanceVar(hitter, "image_angle", c.crit ? 90.0 : 0.0);  // the arrow marks the crit by its angle
    Step();
    EXPECT_EQ(1000 - Var(p, "hp"), c.loss);
    EXPECT_EQ(Number("obj_hitplayer"), c.thrown);
    EXPECT_EQ(Number("obj_crit"), c.popups);
    if (c.popups) {
      const int32_t popup = game.Instances("obj_crit")[0];
      EXPECT_EQ(Var(popup, "color"), 255);
      EXPECT_NEAR(Var(popup, "image_xscale"), 0.1, 1e-6);
    }
    if (std::string(c.object) == "obj_arrow") {
      EXPECT_EQ(Var(p, "delay"), c.crit ? 30 : 15);
      EXPECT_EQ(Var(p, "cause"), 4);
      EXPECT_EQ(Var(p, "inv"), 30);
    }
    for (const char* object : {c.object, "obj_hitplayer", "obj_crit", "obj_customplayer"}) Remove(object);
    // A player that was thrown may be deactivated and so be missed by the first Remove. Activating
    // everything lets the second one reach it before the next case starts.
    game.Call("instance_activate_all");
    Remove("obj_customplayer");
  }
}

TEST_F(FreeRoamPlayerTest, TheBorderAlwaysThrowsAndACarOnlyASurvivor) {
  constexpr double roomWidth = 1280;  // the blank room has the window's size
  struct Case {
    const char* object;
    double maxhp, hp;
    double hpAfter;
    size_t thrown;
  } const kCases[] = {
      {"obj_player_bounds", 10, 10, 7.5, 1}, {"obj_player_bounds", 10, 2, -0.5, 1},  // even when it kills
      {"obj_spawned_car", 100, 100, 10, 1},  {"obj_spawned_car", 100, 90, 0, 0},
  };
  // The car takes 90 at this difficulty: from 100 it leaves 10 and the player is thrown, from 90
  // it leaves 0 and nobody is. The border takes 2.5 and throws even at -0.5.
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.object << " " << c.hp);
    const int32_t p = Player(200, 300);
    game.SetInstanceVar(p, "player_maxhp", c.maxhp);
    game.SetInstanceVar(p, "hp", c.hp);
    const int32_t hitter = Boxed(c.object, 200, 300);
    game.SetInstanceVar(hitter, "speed", 0.0);
    Step();
    const std::vector<int32_t> thrown = game.Instances("obj_hitplayer");
    EXPECT_EQ(thrown.size(), c.thrown);
    if (!thrown.empty() && std::string(c.object) == "obj_player_bounds") {
      EXPECT_EQ(Var(thrown[0], "dirx"), roomWidth / 2);  // towards the room's centre
    }
    game.Call("instance_activate_all");
    // A player the hit has killed may no longer exist, and then its hp cannot be read; for such a
    // case the number thrown is the whole check.
    if (Alive(p)) { EXPECT_EQ(Var(p, "hp"), c.hpAfter); }
    for (const char* object : {c.object, "obj_hitplayer", "obj_customplayer", "obj_death_timer", "obj_item"})
      Remove(object);
  }
}

TEST_F(FreeRoamPlayerTest, ABiteTakesTheNearestBiteAreasDamageAndAHundredThrows) {
  for (double damage : {99.0, 100.0}) {
    SCOPED_TRACE(damage);
    const int32_t p = Player(640, 300);
    game.SetInstanceVar(p, "player_maxhp", 1000.0);
    game.SetInstanceVar(p, "hp", 1000.0);
    // The attack touches the player and sets off the hit, but the amount comes from the bite area
    // 100 px away. The two rounds sit on either side of the throwing limit: 99 leaves 901 without
    // a throw, 100 leaves 900 with one.
    const int32_t attack = Boxed("obj_enemyprojectile", 640, 300);
    game.SetInstanceVar(attack, "life", 100.0);
    const int32_t bite = Boxed("obj_enemyhurtbox", 540, 300);  // out of reach: only read
    game.SetInstanceVar(bite, "damage", damage);
    game.SetInstanceVar(bite, "life", 100.0);
    Step();
    EXPECT_EQ(Var(p, "hp"), 1000 - damage);
    EXPECT_EQ(Var(p, "xnb"), 10);
    EXPECT_EQ(Var(p, "delay"), 10);
    EXPECT_EQ(Var(p, "cause"), 4);
    EXPECT_EQ(Number("obj_hitplayer"), damage >= 100 ? 1u : 0u);
    game.Call("instance_activate_all");
    for (const char* object : {"obj_enemyprojectile", "obj_enemyhurtbox", "obj_hitplayer", "obj_customplayer"})
      Remove(object);
  }
  // With no bite area about, the attack takes nothing.
  const int32_t p = Player(640, 300);
  // The loop has removed the bite areas, so there is no damage to read. The hit must then leave hp
  // alone, and the lookup must not end in a script error.
  const double hp = Var(p, "hp");
  game.SetInstanceVar(Boxed("obj_enemyprojectile", 640, 300), "life", 100.0);
  Step();
  EXPECT_EQ(Var(p, "hp"), hp);
  EXPECT_TRUE(game.Error().empty()) << game.Error();
}

TEST_F(FreeRoamPlayerTest, FireHurtsOnlyWhenItHurtsPlayersAndAnExplosionCanKillAtOnce) {
  const int32_t p = Player(640, 300);
  game.SetInstanceVar(p, "player_maxhp", 100.0);
  game.SetInstanceVar(p, "hp", 50.0);
  const int32_t fire = game.Create("obj_molitov_fire", 640, 300);
  game.SetInstanceVar(fire, "speed", 0.0);
  Step();
  EXPECT_EQ(Var(p, "hp"), 50);
  game.SetInstanceVar(fire, "hurtsPlayers", GameValue::Bool(true));
  Step();
  EXPECT_NEAR(Var(p, "hp"), 49.9, 1e-9);
  EXPECT_EQ(Var(p, "killedby"), 4);
  Remove("obj_molitov_fire");
  // An explosion 20 px to the left.
  BuiltinSpy made("instance_create_depth"), sounds("audio_play_sound");
  const int32_t blast = game.Create("obj_player_explosion", 620, 300);
  game.SetInstanceVar(blast, "damage", 5.0);
  Step();
  EXPECT_NEAR(Var(p, "hp"), 49.9 - 5, 1e-9);
  // The blast is on the left, so a positive push sends the player to the right, away from it.
  EXPECT_EQ(Var(p, "xnb"), 1);
  EXPECT_EQ(Var(p, "delay"), 60);
  EXPECT_EQ(CallsWith(made, 151, 3), 1u);  // blood
  EXPECT_EQ(CallsWith(sounds, 13), 1u);      // the hurt sound
  const double killedby = Var(p, "killedby");
  EXPECT_TRUE(killedby == 2 || killedby == 3) << killedby;
  // The same blast hits again one step later, so the lock of 60 from its first hit does not hold
  // it off. 100 exceeds the 44.9 left, and the player is destroyed by the hit itself: one
  // countdown remains, not the two left by the step's death check.
  game.SetInstanceVar(blast, "damage", 100.0);
  Step();
  EXPECT_FALSE(Alive(p));
  EXPECT_EQ(Number("obj_death_timer"), 1u);
  EXPECT_EQ(Number("obj_item"), 5u);
}

TEST_F(FreeRoamPlayerTest, EveryStepOnAKeyCountsOneMoreKey) {
  const int32_t p = Player(640, 300);
  const int32_t key = Boxed("obj_key", 640, 300);
  Step(3);
  // The key is not used up when touched, so three steps on it give three keys. The count then
  // holds once the key is gone and another object lies there.
  EXPECT_EQ(Var(p, "keys"), 3);
  Destroy(key);
  Boxed("obj_spread_up", 640, 300);
  Step();
  EXPECT_EQ(Var(p, "keys"), 3);
}

// ---- the plane -----------------------------------------------------------------------------------

TEST_F(FreeRoamPlayerTest, AnUnboardedPlaneDrawsItsPropellerStillAndARunningOneTurnsIt) {
  BuiltinSpy sprites("draw_sprite_ext");
  const int32_t plane = game.Create("obj_plane", 300, 200);
  EXPECT_EQ(Var(plane, "maxoccu"), 2);
  EXPECT_EQ(Var(plane, "occu"), 0);
  EXPECT_NEAR(Var(plane, "image_xscale"), 1.25, 1e-6);
  // Collects the frame numbers of the propeller, sprite 159, from the spied draws and checks its x
  // and scale on the way. The spy is emptied afterwards, so each call returns only the frames
  // drawn since the one before.
  auto propeller = [&] {
    std::vector<double> frames;
    for (const auto& call : sprites.calls)
      if (call.args[0] == 159) {
        EXPECT_EQ(call.args[2], 300);
        EXPECT_NEAR(call.args[4], 1.25, 1e-6);
        frames.push_back(call.args[1]);
      }
    sprites.calls.clear();
    return frames;
  };
  for (int frame = 0; frame < 3; ++frame) game.DrawEvents();
  Step(5);
  game.DrawEvents();
  // Four draws give four equal frames, and the five steps between them add none.
  EXPECT_EQ(propeller(), (std::vector<double>{1, 1, 1, 1}));
  game.SetInstanceVar(plane, "enginerunning", GameValue::Bool(true));
  for (int frame = 0; frame < 3; ++frame) game.DrawEvents();
  // The frame advances in the draw, before the sprite is drawn, so the first running draw already
  // shows 2. When the engine stops, the propeller stays at 4 and does not go back to 1.
  EXPECT_EQ(propeller(), (std::vector<double>{2, 3, 4}));
  game.SetInstanceVar(plane, "enginerunning", GameValue::Bool(false));
  game.DrawEvents();
  EXPECT_EQ(propeller(), (std::vector<double>{4}));
  for (const char* figure : {"spd", "maxspd", "accel", "turnrate", "altitude", "fuel", "fuelmax", "consumerate"})
    EXPECT_EQ(game.InstanceVar(plane, figure).Kind(), VALUE_REAL) << figure;
  EXPECT_EQ(Var(plane, "fuel"), 100);
  EXPECT_EQ(Var(plane, "maxspd"), 12);
}

}  // namespace
