// Death and what it leaves behind, and the thrown-out player: the gate per slot, the aim of the
// flight and the deactivated slot object.
#include <cmath>
#include <set>

#include "tests/game/player_fixture.h"

namespace {

class PlayerDeathTest : public PlayerTest {
 protected:
  bool Exists(int32_t id) { return game.Call("instance_exists", {double(id)}).v.AsBool(); }
};

TEST_F(PlayerDeathTest, NoHealthLeftIsDeath) {
  // The last value, 0.5, is under one whole point yet still counts as alive, so the limit is hp at
  // or below 0.
  for (double hp : {0.0, -1.0, 0.5}) {
    SCOPED_TRACE(hp);
    const int32_t id = MakePlayer(1, 300, 200);
    game.SetInstanceVar(id, "hp", hp);
    // Timers from earlier values stay in the room, so the count before the call is subtracted: a
    // death adds exactly one, a survivor none.
    const int32_t timers = Count("obj_death_timer");
    game.CallScript("scr_checkdeath", {}, id);
    EXPECT_EQ(Exists(id), hp > 0);
    EXPECT_EQ(Count("obj_death_timer") - timers, hp > 0 ? 0 : 1);
  }
}

TEST_F(PlayerDeathTest, TheDeathLogicLeavesABodyATimerAndHalfTheEssence) {
  // Row 1 leaves everything. Row 2, with killedby 3 and no essence, leaves only the timer. Row 3,
  // with a slot outside the range, still leaves a body but neither timer nor pickup.
  struct Case {
    double slot, killedby, essence;
    bool result;  // false for a slot outside 1-4
    int bodies, timers, pickups;
  } const kCases[] = {
      {1, 2, 10, true, 1, 1, 1},
      {3, 3, 0, true, 0, 1, 0},
      {5, 2, 10, false, 1, 0, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.slot);
    const int32_t id = MakePlayer(1, 300, 200);
    // A known sprite on the player, so that the check on the body below shows it wears the dead
    // player's sprite.
    game.SetInstanceVar(id, "sprite_index", 369.0);
    game.SetInstanceVar(id, "killedby", c.killedby);
    game.SetInstanceVar(id, "essenceObtained", c.essence);
    GameValue result =
        game.CallScript("scr_playerDeathLogic", {c.slot, GameValue::Bool(true), GameValue::Bool(false)}, id);
    if (c.result)
      EXPECT_EQ(result.Kind(), VALUE_UNDEFINED);
    else
      EXPECT_FALSE(result.v.AsBool());
    const std::vector<int32_t> bodies = game.Instances("obj_death_animation2");
    ASSERT_EQ(int(bodies.size()), c.bodies);
    for (int32_t body : bodies) {
      EXPECT_DOUBLE_EQ(Var(body, "speed"), 16);
      EXPECT_DOUBLE_EQ(Var(body, "spin"), 7);
      EXPECT_DOUBLE_EQ(Var(body, "player"), 2);
      EXPECT_DOUBLE_EQ(Var(body, "sprite_index"), 369);
    }
    EXPECT_EQ(Count("obj_death_timer"), c.timers);
    const std::vector<int32_t> pickups = game.Instances("obj_essence");
    ASSERT_EQ(int(pickups.size()), c.pickups);
    // One pickup carries half of what the player held: 10 essence gives a count of 5.
    for (int32_t pickup : pickups) EXPECT_DOUBLE_EQ(Var(pickup, "essenceCount"), c.essence / 2);
    // The counts above are absolute, so each row has to start without the last row's remains.
    Remove({"obj_death_animation2", "obj_death_timer", "obj_essence"});
  }
}

TEST_F(PlayerDeathTest, APlayerFoundInWaterIsThrownOutOnlyWhileTheSlotsGateHolds) {
  struct Case {
    const char* script;
    const char* slotObject;
    double hp;
    bool thrown;
  } const kCases[] = {
      {"scr_movement", "obj_player", 2, true},  // 2 of 8: hp 0, yet `s` lets slot 1 go
      {"scr_movement2", "obj_player2", 2, false},
      {"scr_movement3", "obj_player3", 4, true},
  };
  game.SetGlobal("players", 3.0);  // the slot objects stay only for the run's players
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.script);
    const int32_t slotPlayer = game.Create(c.slotObject, 900, 600);
    const int32_t id = MakePlayer(1, 300, 200);
    game.SetInstanceVar(id, "player_maxhp", 8.0);
    game.SetInstanceVar(id, "hp", c.hp);
    game.SetInstanceVar(id, "s", GameValue::Bool(false));
    const int32_t water = game.Create("obj_water", 300, 200);
    // The water takes 2 hp before the gate is read: slots 1 and 2 drop from 2 to 0, slot 3 from 4
    // to 2. At 0 hp only slot 1 is still thrown.
    game.CallScript(c.script, {}, id);
    EXPECT_DOUBLE_EQ(Var(id, "hp"), c.hp - 2);
    // `s` turns true even for slot 2, which is not thrown.
    EXPECT_TRUE(game.InstanceVar(id, "s").v.AsBool());
    const std::vector<int32_t> flights = game.Instances("obj_hitplayer");
    ASSERT_EQ(flights.size(), c.thrown ? 1u : 0u);
    if (c.thrown) {
      // With `s` true the flight aims at the fixed point 640, 360 instead of a random one near the
      // player.
      EXPECT_DOUBLE_EQ(Var(flights[0], "dirx"), 640);
      EXPECT_DOUBLE_EQ(Var(flights[0], "diry"), 360);
      // "scr_movement" has 12 characters, so index 12 is the terminator for slot 1 and the slot's
      // digit for the others: '3' - '0' gives 3.
      EXPECT_DOUBLE_EQ(Var(flights[0], "player"), c.script[12] ? c.script[12] - '0' : 1);
      EXPECT_DOUBLE_EQ(Var(flights[0], "sprite_index"), 367);
      EXPECT_EQ(Var(id, "f"), flights[0]);
    }
    EXPECT_EQ(game.Instances(c.slotObject).empty(), c.thrown);  // deactivated
    // Wakes the slot object that the throw deactivated, so that the removal below deals with an
    // active instance and the next row starts clean.
    game.Call("instance_activate_all");
    for (int32_t gone : {slotPlayer, id, water}) Remove(gone);
    Remove({"obj_hitplayer"});
  }
}

TEST_F(PlayerDeathTest, WithoutSTheFlightAimsAtAWholePixelPointWithinAHundredOnEachAxis) {
  const int32_t id = MakePlayer(1, 500, 300);
  std::set<double> dx, dy;
  for (int n = 0; n < 300; ++n) {
    // Set before every throw, because a true `s` would replace the random aim with the fixed
    // point.
    game.SetInstanceVar(id, "s", GameValue::Bool(false));
    game.CallScript("scr_hitplayer", {}, id);
    const int32_t flight = int32_t(Var(id, "f"));
    dx.insert(Var(flight, "dirx") - 500);
    dy.insert(Var(flight, "diry") - 300);
    // Removing each flight also lets the final count of 0 show that the dead player launched none.
    Remove(flight);
  }
  for (const std::set<double>* offsets : {&dx, &dy}) {
    EXPECT_GE(*offsets->begin(), -100);
    EXPECT_LE(*offsets->rbegin(), 100);
    // About a quarter of the 201 whole offsets lie below -50 and as many above 50, so 300 throws
    // practically cannot miss either side.
    EXPECT_LT(*offsets->begin(), -50);  // both sides of the square are reached
    EXPECT_GT(*offsets->rbegin(), 50);
    for (double d : *offsets) EXPECT_EQ(d, std::floor(d));
  }
  // A dead slot-1 player with `s` false (a car kill) is not thrown.
  game.SetInstanceVar(id, "hp", 0.0);
  game.CallScript("scr_hitplayer", {}, id);
  EXPECT_EQ(Count("obj_hitplayer"), 0);
}

TEST_F(PlayerDeathTest, TheThrowDrawsTheSpinThenTwoOffsetsAndNoMore) {
  const int32_t id = MakePlayer(1, 500, 300);
  game.SetInstanceVar(id, "s", GameValue::Bool(false));
  // Seeded after the player is made, so that nothing drawn during its creation shifts the
  // sequence.
  game.Call("random_set_seed", {1234.0});
  game.CallScript("scr_hitplayer", {}, id);
  const int32_t flight = int32_t(Var(id, "f"));
  // The fourth draw of the sequence, taken before reseeding. The replay below must make its draws
  // in the same order, spin, x, y and then this one; an extra draw inside the throw would make the
  // last comparison differ.
  const double next = game.Call("irandom_range", {-100.0, 100.0}).AsReal();
  game.Call("random_set_seed", {1234.0});
  // the flying body's Create draws its spin first
  EXPECT_DOUBLE_EQ(Var(flight, "spin"), game.Call("irandom_range", {6.0, 18.0}).AsReal());
  EXPECT_DOUBLE_EQ(Var(flight, "dirx") - 500, game.Call("irandom_range", {-100.0, 100.0}).AsReal());
  EXPECT_DOUBLE_EQ(Var(flight, "diry") - 300, game.Call("irandom_range", {-100.0, 100.0}).AsReal());
  EXPECT_DOUBLE_EQ(next, game.Call("irandom_range", {-100.0, 100.0}).AsReal());
}

}  // namespace
