// Dodize's kit through the driver: slot one's class step firing on its cooldown from the held fire
// key, the shot pose, and the special barrage started from a stored special.
#include <set>
#include <string>

#include "tests/game/player_fixture.h"

namespace {

constexpr int32_t kFireKey = 32, kSpecialKey = 17;

class DodizeKitTest : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    game.SetGlobal("penlvl", 1.0);
    game.SetGlobal("cooldown_bonus", 0.0);
    game.SetGlobal("homing", GameValue::Bool(false));
  }
  // One frame with the keys held, then one class step of the player; the bullets seen so far.
  void GunmanStep(int32_t id, std::vector<int32_t> keys) {
    FrameInput input;
    input.keysDown = std::move(keys);
    ASSERT_TRUE(game.SetInput(input));
    ASSERT_TRUE(game.Step(1)) << game.Error();
    game.CallScript("scr_sharp_1", {}, id);
    for (const char* object : {"obj_bullet", "obj_bullet4"})
      for (int32_t b : game.Instances(object)) seen.insert(b);
  }
  // A slot-one Dodize as its player object's Create leaves the gun variables.
  int32_t MakeGunman(double x, double y) {
    const int32_t id = MakePlayer(1, x, y);
    for (const char* name : {"cooldown", "grenades", "charge", "regen_cooldown"}) game.SetInstanceVar(id, name, 0.0);
    game.SetInstanceVar(id, "chargelvl", 1.0);
    game.SetInstanceVar(id, "playerid", 1.0);
    return id;
  }
  std::set<int32_t> seen;
};

TEST_F(DodizeKitTest, HoldingFireShootsOnTheCooldownOfTheUpgradeLevel) {
  struct Case {
    double bonus;
    int period;
  } const kCases[] = {{0, 11}, {2, 9}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "cooldown_bonus " << c.bonus);
    game.SetGlobal("cooldown_bonus", c.bonus);
    seen.clear();
    const int32_t id = MakeGunman(400, 300);
    std::vector<int> shotFrames;
    size_t before = 0;
    for (int frame = 0; frame < 5 * c.period; ++frame) {
      GunmanStep(id, {kFireKey});
      if (seen.size() != before) shotFrames.push_back(frame);
      EXPECT_LE(seen.size(), before + 1);
      before = seen.size();
    }
    ASSERT_GE(shotFrames.size(), 4u);
    for (size_t n = 1; n < shotFrames.size(); ++n) EXPECT_EQ(shotFrames[n] - shotFrames[n - 1], c.period);
    const int32_t last = *seen.rbegin();
    EXPECT_EQ(Var(last, "speed"), 14);
    EXPECT_EQ(Var(last, "damage"), 1.75);
    Remove({"walltest", "obj_bullet", "obj_proj_disperse"});
  }
}

TEST_F(DodizeKitTest, AShotHoldsTheShotPoseForFourStepsThenControlReturns) {
  const int32_t id = MakeGunman(400, 300);
  game.SetInstanceVar(id, "direction", 270.0);
  GunmanStep(id, {kFireKey});
  EXPECT_EQ(seen.size(), 1u);
  EXPECT_EQ(Var(id, "delay"), 5);
  EXPECT_EQ(Var(id, "cause"), 1);
  EXPECT_EQ(Var(id, "image_alpha"), 1);
  const double x = Var(id, "x");
  for (int pose = 0; pose < 4; ++pose) {  // held in the pose: the walk key moves nothing
    game.SetInstanceVar(id, "sprite_index", 0.0);
    GunmanStep(id, {kRightKey});
    EXPECT_EQ(Var(id, "sprite_index"), 369);  // the down shot pose
    EXPECT_EQ(Var(id, "x"), x);
  }
  GunmanStep(id, {kRightKey});  // control again
  EXPECT_GT(Var(id, "x"), x);
  EXPECT_EQ(Var(id, "image_xscale"), -1);  // facing right
}

TEST_F(DodizeKitTest, TheSpecialSpendsAChargeAndFiresSixtyBurstsOfThree) {
  struct Case {
    double grenades;
    size_t bullets;
  } const kCases[] = {{1, 180}, {0, 0}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "grenades " << c.grenades);
    seen.clear();
    const int32_t id = MakeGunman(400, 300);
    game.SetInstanceVar(id, "grenades", c.grenades);
    game.SetInstanceVar(id, "loops", 0.0);
    game.SetInstanceVar(id, "playerid", 1.0);
    GunmanStep(id, {kSpecialKey});
    EXPECT_EQ(Var(id, "grenades"), 0);
    EXPECT_EQ(Var(id, "loops"), c.grenades > 0 ? 59 : 0);  // 60, less the first burst
    for (int frame = 0; frame < 70; ++frame) {
      const size_t before = seen.size();
      GunmanStep(id, {});
      for (auto it = seen.upper_bound(before ? *std::next(seen.begin(), before - 1) : 0); it != seen.end(); ++it) {
        EXPECT_EQ(Var(*it, "life"), 30);
        EXPECT_EQ(Var(*it, "damage"), 1);
        EXPECT_EQ(Var(*it, "pierce"), 10);
        EXPECT_EQ(Var(*it, "playerid"), 1);
      }
    }
    EXPECT_EQ(seen.size(), c.bullets);
    EXPECT_EQ(Var(id, "loops"), 0);
    Remove({"walltest", "obj_bullet", "obj_proj_disperse"});
  }
}

// One keyboard Dodize in round 1 of the first arena with the fire key held and homing owned, from
// a new boot, stepped until the shop (at most four minutes); the room and globals at the end.
std::string PlayRoundOne() {
  GameDriver run;
  if (!run.Boot("", true)) return "no boot: " + run.Error();
  // One fixed seed: whether the standing Dodize clears the round rests on the draws, and on some
  // seeds a bomber stops by the walls out of his line of fire and the round never ends.
  run.Call("random_set_seed", {1.0});
  if (!run.StepUntilRoom("rm_profilemaker", 5)) return "no boot: " + run.Error();
  run.SetGlobal("p1char", 1.0);
  run.SetGlobal("players", 1.0);
  run.SetGlobal("p1keyboard", GameValue::Bool(true));
  run.GotoRoom("rm_survival");
  if (!run.StepUntilRoom("rm_survival", 2)) return "no arena: " + run.Error();
  run.SetGlobal("homing", GameValue::Bool(true));
  FrameInput input;
  input.keysDown = {kFireKey};
  run.SetInput(input);
  for (int frame = 0; frame < 60 * 240 && run.RoomName() != "rm_shop"; ++frame)
    if (!run.Step(1)) return "failed: " + run.Error();
  std::string globals = run.RoomName();
  for (const char* name : {"rnd", "kills", "gold", "xp", "playerlvl", "money"}) globals += ":" + std::to_string(run.Global(name).AsReal());
  return globals;
}

TEST(DodizeRoundTest, AFiringDodizeClearsRoundOneAndReachesTheShop) {
#ifdef SW_SANITIZE
  // Two whole rounds take minutes there; the whole-run tests play rounds under the sanitizers.
  GTEST_SKIP() << "two whole rounds; the normal build plays them";
#endif
  const std::string first = PlayRoundOne();
  EXPECT_EQ(first.substr(0, first.find(':')), "rm_shop") << first;
  EXPECT_EQ(PlayRoundOne(), first);  // the same input ends the same way
}

}  // namespace
