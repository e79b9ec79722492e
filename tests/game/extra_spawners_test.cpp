// The extra spawners through the driver: the traffic lanes' cars every 240 steps, the robot
// spawner's robot and its mecha bomber from round 4 - players on, and the four zone scripts'
// rolls, each forced in turn.
#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/game/game_fixture.h"

namespace {

// irandom answering n (the roll succeeds) for the forced bounds, 0 for every other bound but 360,
// whose draws (the angles of scr_spawntheorum) stay random.
class ForcedRolls {
 public:
  explicit ForcedRolls(std::set<double> succeed) {
    s_succeed = std::move(succeed);
    if (!BuiltinFunction_Find("irandom", &m_index) || m_index < 0) {
      ADD_FAILURE() << "irandom is not registered";
      m_index = -1;
      return;
    }
    s_real = g_BuiltinFunctions[m_index].routine;
    m_realForm = g_BuiltinFunctions[m_index].real;
    g_BuiltinFunctions[m_index].routine = Roll;
    g_BuiltinFunctions[m_index].real = nullptr;  // every call comes to Roll
  }
  ~ForcedRolls() {
    if (m_index < 0) return;
    g_BuiltinFunctions[m_index].routine = s_real;
    g_BuiltinFunctions[m_index].real = m_realForm;
  }
  ForcedRolls(const ForcedRolls&) = delete;
  ForcedRolls& operator=(const ForcedRolls&) = delete;

 private:
  static void Roll(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args) {
    const double n = args[0].AsReal();
    if (n == 360) return s_real(result, self, other, argc, args);
    result.SetReal(s_succeed.count(n) ? n : 0);
  }
  static inline std::set<double> s_succeed;
  static inline TRoutine s_real = nullptr;
  int m_index = -1;
  TRealForm m_realForm = nullptr;
};

class ExtraSpawnersTest : public RoundLoopTest {
 protected:
  void SetUp() override {
    RoundLoopTest::SetUp();
    EnterBlankRoom();
    for (const char* g :
         {"enemyHPMultiplier", "enemyDamageMultiplier", "enemySpeedMultiplier", "difficulty", "rnd", "players"})
      game.SetGlobal(g, 1.0);
    for (const char* g : {"debug", "sandbox"}) game.SetGlobal(g, GameValue::Bool(false));
  }
  void Step(int frames = 1) { ASSERT_TRUE(game.Step(frames)) << game.Error() << game.Console(); }
  // The caller of the scripts: an instance with no events that act before its 240th step.
  int32_t Caller(double x, double y) { return game.Create("obj_carspawn_up", x, y); }
  int32_t Player(double x, double y) {
    const int32_t id = game.Create("obj_player", x, y);
    game.SetInstanceVar(id, "hp", 1e9);
    return id;
  }
  std::set<int32_t> Ids() {
    const std::vector<int32_t> all = game.AllInstances();
    return {all.begin(), all.end()};
  }
  // The instances a call made: object name -> ids.
  std::map<std::string, std::vector<int32_t>> MadeBy(const char* script, int32_t caller) {
    const std::set<int32_t> before = Ids();
    game.CallScript(script, {}, caller);
    std::map<std::string, std::vector<int32_t>> made;
    for (int32_t id : game.AllInstances())
      if (!before.count(id)) made[game.ObjectName(id)].push_back(id);
    return made;
  }
  void Remove(const std::map<std::string, std::vector<int32_t>>& made) {
    for (const auto& [object, ids] : made)
      for (int32_t id : ids) game.Call("instance_destroy", {double(id), GameValue::Bool(false)});
  }
  double Bearing(double x1, double y1, double x2, double y2) {
    return game.Call("point_direction", {x1, y1, x2, y2}).AsReal();
  }
};

// ---- the traffic lanes -------------------------------------------------------------------------

TEST_F(ExtraSpawnersTest, ALaneSendsACarStraightDownOrUpOnItsEvery240thStep) {
  struct Case {
    const char* lane;
    double heading;
  } const kCases[] = {{"obj_carspawn_down", 270}, {"obj_carspawn_up", 90}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.lane);
    for (int32_t id : game.AllInstances()) game.Call("instance_destroy", {double(id), GameValue::Bool(false)});
    const int32_t lane = game.Create(c.lane, 400, 300);
    Step(239);
    EXPECT_EQ(Count("obj_spawned_car"), 0);
    Step();
    const std::vector<int32_t> cars = game.Instances("obj_spawned_car");
    ASSERT_EQ(cars.size(), 1u);
    const int32_t car = cars[0];
    EXPECT_EQ(Var(lane, "c"), car);
    EXPECT_EQ(Var(lane, "i"), 240);
    EXPECT_EQ(Var(car, "speed"), 14);
    EXPECT_EQ(Var(car, "direction"), c.heading);
    EXPECT_EQ(Var(car, "image_angle"), c.heading);
    // Made in the lane's Step, after the car's own: its life is still the lane's 600.
    EXPECT_EQ(Var(car, "life"), 600);
    // Made at the lane, it moves 14 px along its heading in each frame's motion, this one's too.
    const double dy = -14 * std::sin(c.heading * M_PI / 180);
    EXPECT_NEAR(Var(car, "x"), 400, 1e-3);
    EXPECT_NEAR(Var(car, "y"), 300 + dy, 1e-3);
    Step();
    EXPECT_NEAR(Var(car, "y"), 300 + 2 * dy, 1e-3);
    Step(238);
    EXPECT_EQ(Count("obj_spawned_car"), 1);
    Step();  // the 480th step: the first car still drives (600 steps)
    EXPECT_EQ(Count("obj_spawned_car"), 2);
    // A countdown at 1 or less when a Step begins gives its car in that Step.
    game.SetInstanceVar(lane, "i", 0.5);
    Step();
    EXPECT_EQ(Count("obj_spawned_car"), 3);
  }
}

// ---- the robot spawner -------------------------------------------------------------------------

TEST_F(ExtraSpawnersTest, TheRobotComesEveryCallAndTheMechaBomberFromRoundFourLessThePlayers) {
  struct Case {
    double players, rnd;
    bool bombers;  // whether the one-in-six mecha bomber roll is made
  } const kCases[] = {{1, 1, false}, {1, 2, false}, {1, 3, true}, {2, 1, false},
                      {2, 2, true},  {3, 1, true},  {4, 1, true}};
  game.Call("random_set_seed", {5.0});
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.players << " players in round " << c.rnd);
    game.SetGlobal("players", c.players);
    game.SetGlobal("rnd", c.rnd);
    const int32_t caller = Caller(600, 400);
    int robots = 0, bombers = 0;
    for (int n = 0; n < 60; ++n) {
      const auto made = MadeBy("scr_robot_spawnenemy", caller);
      const auto robot = made.find("obj_enemy_robot"), bomber = made.find("obj_cannoneer");
      ASSERT_TRUE(robot != made.end());
      ASSERT_EQ(robot->second.size(), 1u);
      ++robots;
      const int32_t id = robot->second[0];
      EXPECT_EQ(Var(caller, "i"), id);  // the robot, even after a mecha bomber
      EXPECT_TRUE(game.InstanceVar(id, "bomb").v.AsBool());
      EXPECT_EQ(game.InstanceVar(id, "bomb").Kind(), VALUE_BOOL);
      EXPECT_LE(std::fabs(Var(id, "x") - 600), 30);
      EXPECT_LE(std::fabs(Var(id, "y") - 400), 30);
      if (bomber != made.end()) {
        ++bombers;
        EXPECT_EQ(bomber->second.size(), 1u);
        EXPECT_LE(std::fabs(Var(bomber->second[0], "x") - 600), 30);
        EXPECT_LE(std::fabs(Var(bomber->second[0], "y") - 400), 30);
      }
      EXPECT_EQ(made.size(), bomber != made.end() ? 2u : 1u);
      Remove(made);
    }
    EXPECT_EQ(robots, 60);
    if (c.bombers) {
      EXPECT_GT(bombers, 0);
      EXPECT_LT(bombers, 30);
    } else {
      EXPECT_EQ(bombers, 0);
    }
  }
}

// ---- the zone scripts ----------------------------------------------------------------------------

TEST_F(ExtraSpawnersTest, EachZoneRollCreatesItsEnemyAimedAlongTheCallersBearingToThePlayer) {
  struct Row {
    const char* zone;
    double roll;
    const char* object;
    bool aimed;
    double speed;        // -1 when the row leaves the enemy's own
    double life;         // -1 when the row leaves it
    bool turnsTheImage;  // image_angle = the bearing too
  } const kRows[] = {
      {"scr_spawnememyZone1", 70, "obj_spawned_car", true, -1, 600, true},
      {"scr_spawnememyZone1", 10, "obj_bomber", false, -1, -1, false},
      {"scr_spawnememyZone2", 45, "obj_big_enemy", false, -1, -1, false},
      {"scr_spawnememyZone2", 20, "obj_ghost", true, 1, -1, false},
      {"scr_spawnememyZone2", 30, "obj_archer", false, -1, -1, false},
      {"scr_spawnememyZone3", 90, "obj_big_ghost", true, -1, -1, false},
      {"scr_spawnememyZone3", 85, "obj_alpha_bomber", false, -1, -1, false},
      {"scr_spawnememyZone3", 100, "obj_tank", true, 0.5, -1, true},
      {"scr_spawnememyZone3", 45, "obj_big_enemy", false, -1, -1, false},
      {"scr_spawnememyZone3", 25, "obj_cannoneer", false, -1, -1, false},
      {"scr_spawnememyZone3", 30, "obj_ghost", true, 1, -1, false},
      {"scr_spawnememyZone3", 40, "obj_archer", false, -1, -1, false},
      {"scr_spawnememyZone3", 50, "obj_spawned_car", true, -1, 600, true},
      {"scr_spawnememyZone3", 5, "obj_bomber", false, -1, -1, false},
      {"scr_spawnememyZone4", 100, "obj_tank", true, 0.5, -1, true},
      {"scr_spawnememyZone4", 5, "obj_bomber", false, -1, -1, false},
  };
  const int32_t player = Player(1000, 600);
  const int32_t caller = Caller(300, 200);
  const double bearing = Bearing(300, 200, 1000, 600);
  for (const Row& r : kRows) {
    SCOPED_TRACE(testing::Message() << r.zone << " roll " << r.roll);
    std::map<std::string, std::vector<int32_t>> made;
    {
      ForcedRolls rolls({r.roll});
      made = MadeBy(r.zone, caller);
    }
    const bool zombie = std::string(r.zone) != "scr_spawnememyZone2";
    const bool tank = std::string(r.object) == "obj_tank";
    EXPECT_EQ(made.size(), 1u + zombie + tank);
    ASSERT_EQ(made[r.object].size(), 1u);
    const int32_t enemy = made[r.object][0];
    if (zombie) {
      EXPECT_EQ(made["obj_enemy"].size(), 1u);
    }
    // The caller keeps the last enemy and, when the row searched, the player.
    EXPECT_EQ(Var(caller, "i"), zombie ? made["obj_enemy"][0] : enemy);
    const bool searched = r.aimed || std::string(r.object) == "obj_big_enemy";
    EXPECT_EQ(Var(caller, "target"), searched ? player : 0);
    if (r.aimed) {
      EXPECT_NEAR(Var(enemy, "direction"), bearing, 1e-3);
    }
    if (r.turnsTheImage) {
      EXPECT_NEAR(Var(enemy, "image_angle"), bearing, 1e-3);
    }
    if (r.speed >= 0) {
      EXPECT_EQ(Var(enemy, "speed"), r.speed);
    }
    if (r.life >= 0) {
      EXPECT_EQ(Var(enemy, "life"), r.life);
    }
    // Moved out to at least 300 px from the player; the gun stands where the tank then stood.
    EXPECT_GE(game.CallAs(enemy, "distance_to_object", {double(player)}).AsReal(), 300);
    if (tank) {
      ASSERT_EQ(made["obj_tankgun"].size(), 1u);
      EXPECT_EQ(Var(made["obj_tankgun"][0], "x"), Var(enemy, "x"));
      EXPECT_EQ(Var(made["obj_tankgun"][0], "y"), Var(enemy, "y"));
    }
    Remove(made);
    game.SetInstanceVar(caller, "target", 0.0);
  }
}

TEST_F(ExtraSpawnersTest, WithoutAPlayerTheAimedRollsCreateNothingAndTheGiantStillComes) {
  const int32_t caller = Caller(300, 200);
  {
    ForcedRolls rolls({70, 10});  // zone 1: car and bomber
    const auto made = MadeBy("scr_spawnememyZone1", caller);
    EXPECT_EQ(made.size(), 2u);
    EXPECT_EQ(made.count("obj_bomber"), 1u);
    EXPECT_EQ(made.count("obj_enemy"), 1u);
    EXPECT_EQ(Var(caller, "target"), -4);
    Remove(made);
  }
  {
    ForcedRolls rolls({45, 20});  // zone 2: giant and ghost
    const auto made = MadeBy("scr_spawnememyZone2", caller);
    EXPECT_EQ(made.size(), 1u);
    EXPECT_EQ(made.count("obj_big_enemy"), 1u);
    EXPECT_EQ(Var(caller, "target"), -4);
    Remove(made);
  }
  // Zone 2 with no roll succeeding makes nothing and leaves i as it was.
  game.SetInstanceVar(caller, "i", 77.0);
  ForcedRolls none({});
  EXPECT_TRUE(MadeBy("scr_spawnememyZone2", caller).empty());
  EXPECT_EQ(Var(caller, "i"), 77);
}

TEST_F(ExtraSpawnersTest, ZoneThreeMakesOneToElevenInstancesAndZoneFourTheSameOnesFromTheSameSeed) {
  Player(1000, 600);
  const int32_t caller = Caller(300, 200);
  {
    ForcedRolls all({90, 85, 100, 45, 25, 30, 40, 50, 5});
    const auto made = MadeBy("scr_spawnememyZone3", caller);
    size_t count = 0;
    for (const auto& [object, ids] : made) count += ids.size();
    EXPECT_EQ(count, 11u);  // ten rows and the tank's gun
    Remove(made);
  }
  for (double seed = 1; seed <= 20; ++seed) {
    SCOPED_TRACE(seed);
    std::vector<std::string> zones[2];
    for (int zone = 0; zone < 2; ++zone) {
      game.Call("random_set_seed", {seed});
      const auto made = MadeBy(zone == 0 ? "scr_spawnememyZone3" : "scr_spawnememyZone4", caller);
      for (const auto& [object, ids] : made)
        for (int32_t id : ids)
          zones[zone].push_back(object + "@" + std::to_string(Var(id, "x")) + "," + std::to_string(Var(id, "y")));
      std::sort(zones[zone].begin(), zones[zone].end());
      Remove(made);
    }
    EXPECT_GE(zones[0].size(), 1u);
    EXPECT_LE(zones[0].size(), 11u);
    EXPECT_EQ(zones[0], zones[1]);
  }
}

}  // namespace
