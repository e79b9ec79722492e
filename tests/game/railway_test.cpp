// The railway through the driver: the train spawner's timing, lengths and hand-over, the track
// markers and train markers, the engine and the cars (life, smoke, facing, pay, what they run
// over), the conductor's own events, a conductor completing a track that then sends its train,
// and the railways the arenas place.
#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/game/enemy_room_fixture.h"

namespace {

// The tests set up a destination and a spawner or a single car, often shorten the wait by writing
// the spawner's variables, and then step the game. NewCars tells which cars left in between.
class RailwayTest : public EnemyRoomTest {
 protected:
  void SetUp() override {
    EnemyRoomTest::SetUp();
    game.SetGlobal("gold", 0.0);
    game.SetGlobal("traincomp", GameValue::Bool(false));
  }
  // A train marker at (x, y): the trains' destination.
  int32_t Destination(double x, double y) { return game.Create("obj_train_marker", x, y); }
  // The cars made since the last call, in creation order, by object name.
  std::vector<std::string> NewCars() {
    std::vector<std::string> made;
    for (int32_t id : game.AllInstances()) {
      const std::string name = game.ObjectName(id);
      // A search from position 0 matches only at the start of the name, so the spawner and
      // obj_trackmarker don't count. The train marker shares the prefix and has to be left out by
      // name.
      if (name.rfind("obj_train", 0) != 0 || name == "obj_train_marker" || seen_.count(id)) continue;
      seen_.insert(id);
      made.push_back(name);
    }
    return made;
  }
  // Ids stay here after their cars are gone. This relies on an id not being given to a later car
  // within the same test, as NewCars would then pass over it.
  std::set<int32_t> seen_;
};

// ---- the spawner ---------------------------------------------------------------------------------

TEST_F(RailwayTest, ASpawnerThatFindsTheTrackCompleteLongAfterItAppearedSendsTheEngineAtOnce) {
  Destination(1000, 300);
  const int32_t spawner = game.Create("obj_spawn_train", 100, 300);
  EXPECT_EQ(Var(spawner, "cooldown"), 120);
  // The cooldown of 120 is over long before this, so only traincomp still holds the train back.
  // One step after it turns true is enough.
  Step(4999);
  EXPECT_TRUE(NewCars().empty());
  game.SetGlobal("traincomp", GameValue::Bool(true));
  Step();
  // The engine and the first car leave together.
  EXPECT_EQ(NewCars(), (std::vector<std::string>{"obj_train1", "obj_train2"}));
}

TEST_F(RailwayTest, ATrainOf70IsTheEngine68CarsAndTheLastCarAndTheNextLeaves1200StepsLater) {
  Destination(1000, 300);
  const int32_t spawner = game.Create("obj_spawn_train", 100, 300);
  // The spawner keeps its drawn length in both variables, so both are overwritten to get a train
  // of exactly 70. A cooldown of 1 lets the engine leave in the first step.
  game.SetInstanceVar(spawner, "maxtrainlength", 70.0);
  game.SetInstanceVar(spawner, "trainlength", 70.0);
  game.SetInstanceVar(spawner, "cooldown", 1.0);
  game.SetGlobal("traincomp", GameValue::Bool(true));
  std::map<std::string, std::vector<int>> leftAt;  // the steps each kind left in
  int lastCar = 0;
  // The run has to reach step 1813 for the second engine: the last car leaves in step 613 and the
  // gap is 1200. A third engine can't fit into 2000 steps, as even the shortest train needs 612
  // steps and another gap.
  for (int step = 1; step <= 2000; ++step) {
    Step();
    for (const std::string& car : NewCars()) leftAt[car].push_back(step);
    if (lastCar == 0 && !leftAt["obj_train3"].empty()) lastCar = step;
    // Once the last car has left, the spawner holds a length for the next train, so the fixed
    // length is expected only until then.
    if (lastCar == 0) { ASSERT_EQ(Var(spawner, "maxtrainlength"), 70) << step; }  // fixed while it leaves
  }
  ASSERT_EQ(leftAt["obj_train1"].size(), 2u);  // this train's engine and the next one's
  EXPECT_EQ(leftAt["obj_train1"][0], 1);
  // The next train adds cars of the same kind before the run ends, so this is a lower bound, and
  // only the first 68 are compared.
  ASSERT_GE(leftAt["obj_train2"].size(), 68u);
  for (int n = 0; n < 68; ++n) EXPECT_EQ(leftAt["obj_train2"][n], 1 + 9 * n) << n;
  ASSERT_GE(leftAt["obj_train3"].size(), 1u);
  // The engine and the first car share step 1, and one car follows every 9 steps. The 68 middle
  // cars take steps 1 to 604, and the last car comes at 1 + 9 * 68 = 613.
  EXPECT_EQ(leftAt["obj_train3"][0], 1 + 9 * 68);
  EXPECT_EQ(lastCar, 613);
  EXPECT_EQ(leftAt["obj_train1"][1], 613 + 1200);
  const double next = Var(spawner, "maxtrainlength");
  EXPECT_GE(next, 70);
  EXPECT_LE(next, 130);
}

TEST_F(RailwayTest, TrainLengthsAreDrawnFrom70To130) {
  std::set<double> lengths;
  for (int n = 0; n < 300; ++n) {
    const int32_t spawner = game.Create("obj_spawn_train", 100, 300);
    const double length = Var(spawner, "maxtrainlength");
    ASSERT_GE(length, 70);
    ASSERT_LE(length, 130);
    ASSERT_EQ(Var(spawner, "trainlength"), length);
    lengths.insert(length);
    // Each spawner is removed before the next is made, so its length is read from a fresh draw.
    Clear({"obj_spawn_train"});
  }
  EXPECT_GT(lengths.size(), 30u);  // two draws spread it over the range
}

TEST_F(RailwayTest, EachCarHeadsForTheDestinationOfItsOwnStepWithTheFacingTheMarkerDrew) {
  Destination(1100, 300);  // due east of the spawner
  const int32_t spawner = game.Create("obj_spawn_train", 100, 300);
  game.SetInstanceVar(spawner, "cooldown", 0.0);
  game.SetGlobal("traincomp", GameValue::Bool(true));
  // This must come after the marker is made, because a new marker draws a facing of its own and
  // would overwrite the 3. The same goes for the 1 further down.
  game.SetGlobal("trainside", 3.0);
  Step();
  // Two obj_train2 exist by the time this is asked for one, since the first left together with the
  // engine. The last in the list is the one just sent.
  auto sent = [&](const char* object) {
    std::vector<int32_t> ids = game.Instances(object);
    return ids.back();
  };
  const int32_t engine = sent("obj_train1");
  EXPECT_EQ(Var(engine, "direction"), 0);
  EXPECT_EQ(Var(engine, "speed"), 10);
  EXPECT_EQ(Var(engine, "trainside"), 3);
  Destination(100, 1300);  // a new marker straight below the spawner while the train leaves
  game.SetGlobal("trainside", 1.0);
  // Nine steps is the gap between two cars, so exactly one more leaves, and it takes the new
  // direction and facing while the engine keeps its own.
  Step(9);
  EXPECT_EQ(Var(engine, "image_xscale"), -1);
  const int32_t car = sent("obj_train2");
  EXPECT_EQ(Var(car, "direction"), 270);
  EXPECT_EQ(Var(car, "trainside"), 1);
  Step();  // its own first step
  EXPECT_EQ(Var(car, "image_xscale"), 1);
  EXPECT_EQ(Var(engine, "direction"), 0);  // nothing turns a car once it left
}

TEST_F(RailwayTest, WithoutAnyDestinationTheSpawnerAndTheMarkersWaitWithoutStoppingTheGame) {
  // A run may reach a room with no train marker before any other has set a destination.
  game.Call("variable_global_set", {GameValue::Text("trainx"), GameValue()});
  game.Call("variable_global_set", {GameValue::Text("trainy"), GameValue()});
  const int32_t spawner = game.Create("obj_spawn_train", 100, 300);
  const int32_t marker = game.Create("obj_trackmarker", 400, 300);
  // An angle of 45 points at nothing here, so it shows whether the marker turned while it had
  // nowhere to turn to.
  game.SetInstanceVar(marker, "image_angle", 45.0);
  game.SetGlobal("traincomp", GameValue::Bool(true));
  // This is longer than the spawner's first cooldown of 120, so the train is due and lacks only a
  // destination.
  Step(130);
  EXPECT_TRUE(NewCars().empty());
  EXPECT_EQ(Var(marker, "image_angle"), 45);
  Destination(400, 100);  // the first destination: the train that was due leaves at once
  Step();
  EXPECT_EQ(NewCars(), (std::vector<std::string>{"obj_train1", "obj_train2"}));
  // The destination is straight above the marker at (400, 300), which is 90 degrees.
  EXPECT_EQ(Var(marker, "image_angle"), 90);
  // The cooldown now holds the 9 steps to the next car, so the wait left no backlog of cars behind
  // it.
  EXPECT_EQ(Var(spawner, "cooldown"), 9);
}

// ---- the markers ---------------------------------------------------------------------------------

TEST_F(RailwayTest, ATrainMarkerMovesTheDestinationToItselfAndDrawsAFacingFrom0To4) {
  std::set<double> sides;
  for (int n = 0; n < 100; ++n) {
    // The x changes with each marker, so an equal trainx shows that the newest one has taken over
    // from those before it.
    const int32_t marker = Destination(10.0 * n, 700);
    EXPECT_EQ(Global("trainx"), Var(marker, "x"));
    EXPECT_EQ(Global("trainy"), 700);
    sides.insert(Global("trainside"));
  }
  EXPECT_EQ(sides, (std::set<double>{0, 1, 2, 3, 4}));
}

TEST_F(RailwayTest, AConductorOnATrackMarkerFinishesItIn298StepsAndTheTrainLeavesForIt) {
  Destination(100, 100);
  const int32_t spawner = game.Create("obj_spawn_train", 100, 400);
  // The spawner is ready from the start and waits only for the track to be completed.
  game.SetInstanceVar(spawner, "cooldown", 0.0);
  const int32_t marker = game.Create("obj_trackmarker", 600, 400);
  const int32_t other = game.Create("obj_trackmarker", 900, 700);  // far off: never built
  game.Create("obj_conductor", 600, 400);
  Step();
  EXPECT_EQ(Var(other, "image_angle"), game.Call("point_direction", {900.0, 700.0, 100.0, 100.0}).AsReal());
  // With the step above this makes 297, which leaves progress at 99. The next step is the 298th
  // and finishes the marker.
  Step(296);
  ASSERT_TRUE(Exists(marker));
  EXPECT_EQ(Var(marker, "progress"), 99);
  Step();
  EXPECT_FALSE(Exists(marker));
  // One is the destination made at the start; the other has taken the place of the finished track
  // marker and is now where the trains go.
  ASSERT_EQ(game.Instances("obj_train_marker").size(), 2u);
  EXPECT_EQ(Global("trainx"), 600);
  EXPECT_EQ(Global("trainy"), 400);
  Step();  // the remaining marker turns to the new destination
  EXPECT_EQ(Var(other, "image_angle"), game.Call("point_direction", {900.0, 700.0, 600.0, 400.0}).AsReal());
  // False skips the Destroy event, so the marker disappears without acting as a finished one
  // would.
  game.Call("instance_destroy", {double(other), GameValue::Bool(false)});
  // The conductor finds no marker left and completes the track; the train leaves in that step or
  // the next (as the spawner's Step comes before or after the conductor's).
  Step();
  EXPECT_NE(Global("traincomp"), 0);
  Step();
  const auto engines = game.Instances("obj_train1");
  ASSERT_EQ(engines.size(), 1u);
  // The spawner at (100, 400) and the new destination at (600, 400) lie on one level, so the
  // engine goes right. The old destination at (100, 100) would have given 90.
  EXPECT_EQ(Var(engines[0], "direction"), 0);  // from the spawner toward the finished marker
}

// ---- the engine and the cars ---------------------------------------------------------------------

TEST_F(RailwayTest, EveryCarLives400StepsAndATrainOfLPaysFiveTimesLMinusOneAnd100Experience) {
  Destination(5000, 300);
  const int32_t spawner = game.Create("obj_spawn_train", 100, 300);
  game.SetInstanceVar(spawner, "maxtrainlength", 70.0);
  game.SetInstanceVar(spawner, "trainlength", 70.0);
  game.SetInstanceVar(spawner, "cooldown", 1.0);
  game.SetGlobal("traincomp", GameValue::Bool(true));
  // The value is the step a car was first seen in. It becomes 0 once the car's life is noted,
  // which can't be mistaken for a birth, as steps start at 1.
  std::map<int32_t, int> born;
  std::vector<int> lives;
  // The last car leaves in step 613 and ends in step 1013, so 1100 steps see the whole train out.
  // The next engine isn't due before step 1813 and can't add to the counts.
  for (int step = 1; step <= 1100; ++step) {
    Step();
    std::set<int32_t> alive;
    for (int32_t id : game.AllInstances()) {
      const std::string name = game.ObjectName(id);
      if (name.rfind("obj_train", 0) != 0 || name == "obj_train_marker") continue;
      alive.insert(id);
      if (!born.count(id)) born[id] = step;
    }
    for (auto& [id, at] : born)
      if (at > 0 && !alive.count(id)) {
        lives.push_back(step - at);
        at = 0;
      }
  }
  ASSERT_EQ(lives.size(), 70u);
  for (int life : lives) EXPECT_EQ(life, 400);
  // One car of the 70 brings no money, which makes 345. The whole train counts as a single kill.
  EXPECT_EQ(Global("money"), 5 * 69);
  EXPECT_EQ(Global("xp"), 100);
  EXPECT_EQ(Global("kills"), 1);
}

TEST_F(RailwayTest, TheEngineAndTheLastCarSmokeEverySixStepsFromTheirFirstAndTheCarsDoNot) {
  BuiltinSpy smoke("effect_create_above");
  for (const char* object : {"obj_train1", "obj_train2", "obj_train3"}) {
    SCOPED_TRACE(object);
    // One spy serves all three objects, so its calls are emptied before each.
    smoke.calls.clear();
    game.Create(object, 300, 300);
    // Thirteen steps is the shortest run with a third puff; twelve would give two.
    Step(13);
    EXPECT_EQ(smoke.calls.size(), std::string(object) == "obj_train2" ? 0u : 3u);  // steps 1, 7 and 13
    for (const auto& call : smoke.calls) EXPECT_EQ(call.args[0], 5);
    Clear({object});
  }
}

TEST_F(RailwayTest, ACarIsDrawnMirroredUnlessItsFacingIs1) {
  struct Case {
    double side, xscale;
  } const kCases[] = {{0, -1}, {1, 1}, {2, -1}, {3, -1}, {4, -1}};
  for (const char* object : {"obj_train1", "obj_train2", "obj_train3"})
    for (const Case& c : kCases) {
      SCOPED_TRACE(testing::Message() << object << " facing " << c.side);
      const int32_t car = game.Create(object, 300, 300);
      EXPECT_EQ(Var(car, "image_yscale"), 1.5);
      EXPECT_EQ(Var(car, "image_speed"), 0);
      // The facing is written before the car's first step, because that step is what turns it into
      // the sign of image_xscale.
      game.SetInstanceVar(car, "trainside", c.side);
      Step();
      EXPECT_EQ(Var(car, "image_xscale"), c.xscale);
      Clear({object});
    }
}

TEST_F(RailwayTest, AnEngineMadeByTheScriptStandsStillAndStillPaysItsKill) {
  // The script needs an instance to run as, and this one gives it its place.
  const int32_t maker = game.Create("walltest", 300, 300);
  game.CallScript("scr_train", {}, maker);
  const auto engines = game.Instances("obj_train1");
  ASSERT_EQ(engines.size(), 1u);
  // This is one step short of the engine's life of 400. The kill and the money must come with its
  // end, not with its making.
  Step(399);
  EXPECT_EQ(Var(engines[0], "x"), 300);
  EXPECT_EQ(Var(engines[0], "image_xscale"), 1);
  EXPECT_EQ(Global("kills"), 0);
  Step();
  EXPECT_FALSE(Exists(engines[0]));
  EXPECT_EQ(Global("kills"), 1);
  EXPECT_EQ(Global("money"), 5);
}

TEST_F(RailwayTest, EveryCarCrushesEnemiesAndWallsButNoCarHurtsAPlayer) {
  game.SetGlobal("difficulty", 2.0);
  for (const char* object : {"obj_train1", "obj_train2", "obj_train3"}) {
    SCOPED_TRACE(object);
    const int32_t player = Player(400, 300, 1000);
    const int32_t zombie = game.Create("obj_enemy", 400, 300);
    // The health is below the 400 a car takes in one step, so a single step must kill.
    game.SetInstanceVar(zombie, "hp", 300.0);
    const int32_t wall = game.Create("obj_wallwood", 400, 300);
    // The wall has more health than the 4000 it loses, so it stands after one step and the loss
    // can be read.
    game.SetInstanceVar(wall, "hp", 5000.0);
    game.Create(object, 400, 300);
    Step();
    EXPECT_EQ(Var(player, "hp"), 1000);
    EXPECT_EQ(Var(wall, "hp"), 5000 - 4000);
    EXPECT_FALSE(Exists(zombie));                                  // 400 a step, flung away
    EXPECT_EQ(game.Instances("obj_death_animation2").size(), 1u);  // its body
    Clear({object, "obj_player", "obj_wallwood", "obj_death_animation2"});
  }
}

// ---- the conductor -------------------------------------------------------------------------------

TEST_F(RailwayTest, AConductorHas100HealthPerDifficultyAndShowsItUnroundedUnderItsSprite) {
  // The difficulty has to be set first, because the conductor takes its health from it when it is
  // made: 100 * 3 = 300.
  game.SetGlobal("difficulty", 3.0);
  const int32_t conductor = game.Create("obj_conductor", 300, 300);
  EXPECT_EQ(Var(conductor, "hp"), 300);
  EXPECT_EQ(Var(conductor, "maxhp"), 300);
  game.SetInstanceVar(conductor, "hp", 299.5);
  BuiltinSpy text("draw_text");
  BuiltinSpy bar("draw_healthbar");
  BuiltinSpy self("draw_self");
  game.DrawEvents();
  ASSERT_EQ(bar.calls.size(), 1u);
  // The bar takes a percentage: 299.5 of 300 is 299.5 / 300 * 100, the same as 299.5 / 3, or about
  // 99.83.
  EXPECT_NEAR(bar.calls[0].args[4], 299.5 / 3, 1e-9);
  ASSERT_FALSE(text.calls.empty());
  EXPECT_EQ(text.calls.back().texts[2], "299.50");
  ASSERT_EQ(self.calls.size(), 1u);
  // What is drawn later lies on top, so the sprite must have the higher order.
  EXPECT_GT(self.calls[0].order, text.calls.back().order);  // the sprite over its bar
}

TEST_F(RailwayTest, AConductorsDamageFollowsTheGunmanTowerLevel) {
  struct Case {
    // From level 1 to 7 the damage is (level + 1) / 2, so 2 gives 1.5 and 7 gives 4. Level 0 and
    // the levels from 8 on give a flat 5, where the formula would give 0.5 and 4.5.
    double level, damage;
  } const kCases[] = {{0, 5}, {1, 1}, {2, 1.5}, {4, 2.5}, {7, 4}, {8, 5}, {9, 5}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "level " << c.level);
    game.SetGlobal("gunmanlvl", c.level);
    const int32_t conductor = game.Create("obj_conductor", 300, 300);
    Step();
    EXPECT_EQ(Var(conductor, "damage"), c.damage);
    Clear({"obj_conductor"});
  }
}

TEST_F(RailwayTest, AStunnedConductorStandsAndKeepsItsKnockbackUntilTheStunIsOver) {
  game.Create("obj_trackmarker", 600, 300);
  const int32_t conductor = game.Create("obj_conductor", 300, 300);
  game.SetInstanceVar(conductor, "delay", 5.0);
  game.SetInstanceVar(conductor, "xnb", 3.0);
  // Four steps bring the delay from 5 to 1, so the conductor is still stunned and its knockback is
  // neither used nor worn down.
  Step(4);
  EXPECT_EQ(Var(conductor, "x"), 300);
  EXPECT_EQ(Var(conductor, "xnb"), 3);
  Step();  // delay 0: it walks, its speed cut to 1
  // It moved by 1 only, its own pace toward the marker; the knockback of 3 was dropped and didn't
  // push it.
  EXPECT_EQ(Var(conductor, "x"), 301);
  EXPECT_EQ(Var(conductor, "xnb"), 0);
  EXPECT_EQ(Var(conductor, "spd"), 1);
}

TEST_F(RailwayTest, AConductorWithItsHealthSpentPays60Money100ExperienceAndAGoldWithItsCoin) {
  const int32_t conductor = game.Create("obj_conductor", 300, 300);
  // Half a point still counts as alive, so the conductor goes only when its health reaches 0.
  game.SetInstanceVar(conductor, "hp", 0.5);
  Step();
  EXPECT_TRUE(Exists(conductor));
  game.SetInstanceVar(conductor, "hp", 0.0);
  Step();
  EXPECT_FALSE(Exists(conductor));
  EXPECT_EQ(Global("money"), 60);
  EXPECT_EQ(Global("xp"), 100);
  EXPECT_EQ(Global("gold"), 1);
  // Its end pays but isn't counted as a kill, unlike an engine's.
  EXPECT_EQ(Global("kills"), 0);
  EXPECT_EQ(game.Instances("obj_goldget").size(), 1u);
}

// ---- the arenas ------------------------------------------------------------------------------------

TEST_F(RailwayTest, EveryArenaLaysAStraightRailwayWithItsSpawnerAndItsBuilders) {
  for (const char* arena : {"rm_survival", "rm_survival2", "rm_survival3", "rm_survival4", "rm_survival5",
                            "rm_survival6"}) {
    SCOPED_TRACE(arena);
    Enter(arena);
    EXPECT_EQ(Global("traincomp"), 0);
    const auto spawners = game.Instances("obj_spawn_train");
    ASSERT_EQ(spawners.size(), 1u);
    const double y = Var(spawners[0], "y");
    EXPECT_LT(Var(spawners[0], "x"), 0);  // the trains come in from the left edge
    // The destination and the spawner share one height, and so do the five track markers below,
    // which makes the railway a level line.
    EXPECT_EQ(Global("trainy"), y);
    const auto markers = game.Instances("obj_trackmarker");
    EXPECT_EQ(markers.size(), 5u);
    for (int32_t m : markers) EXPECT_EQ(Var(m, "y"), y);
    EXPECT_EQ(game.Instances("obj_builder_spawner").size(), 1u);
    // The spawner's direction is read after a step. It must be 0, straight to the right, as the
    // trains start beyond the left edge.
    Step();
    EXPECT_EQ(Var(spawners[0], "dir"), 0);
  }
}

}  // namespace
