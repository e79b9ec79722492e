// Rez's kit through the driver: the special paid with a stored special and its
// shower on the next step, the throw's bombs by pierce level, the mine's
// 8-pixel rule, and the step's special state.
#include <cmath>
#include <string>

#include "tests/game/player_fixture.h"

namespace {

constexpr int32_t kRezThrowKey = 32, kRezSpecialKey = 17;

// Drives Rez by calling the step, throw and mine scripts directly on an instance, after the engine
// has taken in the input where keys or buttons matter.
class RezKitTest : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    KitStart(3.0);
    game.SetGlobal("regenlvl", 0.0);
    game.SetGlobal("playerspeed", 1.0);
  }
  // Cooldown and grenades start at zero, so a throw is possible at once and a special only after a
  // test grants a grenade. Player id 2 lets the tests see that bombs and mines take their owner's
  // id.
  int32_t MakeRez(double x, double y) {
    const int32_t id = MakePlayer(3, x, y);
    for (const char* name : {"cooldown", "grenades", "regen_cooldown"}) game.SetInstanceVar(id, name, 0.0);
    game.SetInstanceVar(id, "playerid", 2.0);
    return id;
  }
  // Input must be set before the engine's step for the script to see these keys. The script runs
  // after that step, so bombs it makes have not aged when the test looks at them: life still
  // equals maxlife.
  void RezStep(int32_t id, std::vector<int32_t> keys, const char* script = "scr_demo_1") {
    FrameInput input;
    input.keysDown = std::move(keys);
    ASSERT_TRUE(game.SetInput(input));
    ASSERT_TRUE(game.Step(1)) << game.Error();
    game.CallScript(script, {}, id);
  }
  // The signed difference of two directions, in -180..180.
  static double Off(double direction, double facing) { return std::fmod(direction - facing + 540.0, 360.0) - 180.0; }
};

TEST_F(RezKitTest, TheSpecialSpendsAGrenadeAndShowersOnTheNextStep) {
  struct Case {
    double penlvl, grenades;
    // The shower makes 15 bombs per pierce level, so level 3 gives 45. With no grenade there is
    // neither a special nor a bomb.
    size_t bombs;
  } const kCases[] = {{1, 1, 15}, {3, 2, 45}, {1, 0, 0}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "penlvl " << c.penlvl << " grenades " << c.grenades);
    game.SetGlobal("penlvl", c.penlvl);
    const int32_t id = MakeRez(400, 300);
    game.SetInstanceVar(id, "grenades", c.grenades);
    game.SetInstanceVar(id, "direction", 90.0);
    RezStep(id, {kRezSpecialKey});
    EXPECT_EQ(Var(id, "grenades"), c.grenades > 0 ? c.grenades - 1 : 0);
    // The key's step only arms the special by setting loops to 60. The bombs come from the
    // following call, which needs no key and takes the 60 off again.
    EXPECT_EQ(Var(id, "loops"), c.grenades > 0 ? 60 : 0);
    EXPECT_EQ(Count("obj_demobomb"), 0);
    RezStep(id, {});
    const std::vector<int32_t> bombs = game.Instances("obj_demobomb");
    ASSERT_EQ(bombs.size(), c.bombs);
    EXPECT_EQ(Var(id, "loops"), 0);
    for (int32_t b : bombs) {
      const double speed = Var(b, "speed"), life = Var(b, "life");
      EXPECT_TRUE(speed >= 7 && speed <= 10) << speed;
      EXPECT_TRUE(life >= 225 && life <= 255) << life;
      EXPECT_EQ(Var(b, "maxlife"), life);
      EXPECT_EQ(Var(b, "pierce"),
                c.penlvl);  // the Create's, not set by the shower
      EXPECT_EQ(Var(b, "playerid"), 2);
      EXPECT_LE(std::fabs(Off(Var(b, "direction"), 90)), 40);
      // The sprite angle is Rez's facing for every bomb, although their flight directions differ
      // by up to 40 degrees either way.
      EXPECT_EQ(Var(b, "image_angle"), 90);
    }
    if (c.bombs) {
      EXPECT_EQ(Var(id, "delay"), 60);
      EXPECT_EQ(Var(id, "cause"), 2);
    }
    // Bombs left behind would be counted in the next case.
    Remove({"walltest", "obj_demobomb"});
  }
}

TEST_F(RezKitTest, AThrowMakesABombPerPierceLevelWithinTheWidenedSpread) {
  // Below level 1 the throw makes nothing and costs nothing: at 0.5 both the cooldown and the
  // delay stay 0.
  struct Case {
    double penlvl, bonus;
    size_t bombs;
    double spread, cooldown;
  } const kCases[] = {{1, 0, 1, 6, 40}, {3, 4, 3, 8, 30}, {0.5, 0, 0, 0, 0}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "penlvl " << c.penlvl);
    game.SetGlobal("penlvl", c.penlvl);
    game.SetGlobal("cooldown_bonus", c.bonus);
    // Direction and speed vary within a range, so the throw is repeated to sample it. Each round
    // makes a new Rez, whose cooldown is zero again.
    for (int throwN = 0; throwN < 20; ++throwN) {
      const int32_t id = MakeRez(400, 300);
      game.CallScript("scr_demothrow", {}, id);
      const std::vector<int32_t> bombs = game.Instances("obj_demobomb");
      ASSERT_EQ(bombs.size(), c.bombs);
      for (int32_t b : bombs) {
        EXPECT_LE(std::fabs(Off(Var(b, "direction"), 0)), c.spread);
        // A thrown bomb has pierce 1 even at level 3, where a shower bomb has 3: the level goes
        // into the number of bombs instead.
        EXPECT_EQ(Var(b, "pierce"), 1);
        EXPECT_EQ(Var(b, "life"), 90);
        const double speed = Var(b, "speed");
        EXPECT_TRUE(speed >= 5 && speed <= 7) << speed;
      }
      EXPECT_EQ(Var(id, "cooldown"), c.cooldown);
      EXPECT_EQ(Var(id, "delay"), c.bombs ? 3 : 0);
      Remove({"walltest", "obj_demobomb"});
    }
  }
}

TEST_F(RezKitTest, NoMineWithinEightPixelsOfRezsBoxOneAtEight) {
  struct Case {
    double gap;
    // The count includes the mine already lying there, so 1 means that Rez's was refused and 2
    // that it was laid.
    int mines;
  } const kCases[] = {{7, 1}, {8, 2}, {20, 2}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "gap " << c.gap);
    const int32_t id = MakeRez(400, 300);
    const int32_t mine = game.Create("obj_landmine", 500, 300);
    const double objectIndex = ObjectIndex("obj_landmine");
    // put the lying mine `gap` pixels from Rez's box, whatever its own box is
    const double far = game.CallAs(id, "distance_to_object", {objectIndex}).AsReal();
    // The mine is to the right of Rez, so it moves left by the surplus distance. If the boxes were
    // 80 apart, a gap of 7 would move it 73 pixels, to x = 427.
    game.SetInstanceVar(mine, "x", 500 - (far - c.gap));
    ASSERT_NEAR(game.CallAs(id, "distance_to_object", {objectIndex}).AsReal(), c.gap, 1e-9);
    game.CallScript("scr_place_mine", {}, id);
    EXPECT_EQ(Count("obj_landmine"), c.mines);
    if (c.mines == 2) {
      // The list is taken to be in order of creation, which puts Rez's mine after the one placed
      // by the test.
      const int32_t laid = game.Instances("obj_landmine").back();
      EXPECT_EQ(Var(laid, "image_xscale"), 0.75);
      EXPECT_EQ(Var(laid, "pierce"), 1);
      EXPECT_EQ(Var(laid, "playerid"), 2);
      EXPECT_EQ(Var(id, "delay"), 60);
      EXPECT_EQ(Var(id, "cause"), 40);
    }
    Remove({"walltest", "obj_landmine"});
  }
}

TEST_F(RezKitTest, TheSpecialStepRunsNothingElseAndAThrowBlocksTheSpecial) {
  const int32_t id = MakeRez(400, 300);
  game.SetInstanceVar(id, "grenades", 1.0);
  RezStep(id, {kRezThrowKey, kRezSpecialKey});  // the throw wins; no grenade spent
  EXPECT_EQ(Count("obj_demobomb"), 1);
  EXPECT_EQ(Var(id, "grenades"), 1);
  game.SetInstanceVar(id, "loops", 0.5);  // below 1: not the special state
  // The throw left a delay behind, which has to be cleared for the next step to count as a free
  // one.
  game.SetInstanceVar(id, "delay", 0.0);
  // Health far above the maximum shows whether the ordinary part of the step ran, because that
  // part cuts it down to player_maxhp.
  game.SetInstanceVar(id, "hp", 1000.0);
  RezStep(id, {});
  EXPECT_EQ(Var(id, "hp"), Var(id, "player_maxhp"));  // a free step caps the health
  EXPECT_EQ(Var(id, "dfspd"), 1.75);
  game.SetInstanceVar(id, "loops", 1.0);
  game.SetInstanceVar(id, "hp", 1000.0);
  RezStep(id, {});
  EXPECT_EQ(Var(id, "hp"), 1000);  // the special's step: no cap
  // The shower takes a fixed 60 from loops, so starting at 1 ends at 1 - 60 = -59.
  EXPECT_EQ(Var(id, "loops"), -59);
  // The one thrown bomb is still there, and the shower adds 15.
  EXPECT_EQ(Count("obj_demobomb"), 16);
}

// Slots two to four through their own step scripts, on their gamepads: face
// button 3 lays a mine.
TEST_F(RezKitTest, SlotsTwoToFourLayMinesFromTheirGamepads) {
  for (int slot = 2; slot <= 4; ++slot) {
    SCOPED_TRACE(testing::Message() << "slot " << slot);
    const std::string controller = "p" + std::to_string(slot) + "controller";
    // Controller numbers start at 0, so slot 2 reads pad 1, the same index used for input.pads
    // below.
    game.SetGlobal(controller.c_str(), double(slot - 1));
    const int32_t id = MakeRez(400, 300);
    FrameInput input;
    input.keysDown = {90};  // the keyboard's mine key does nothing for these slots
    for (FrameInput::Pad& pad : input.pads) pad.connected = true;
    ASSERT_TRUE(game.SetInput(input));
    // A step with the pad connected and idle comes first, so that the button goes from up to down
    // in the next step.
    ASSERT_TRUE(game.Step(1)) << game.Error();  // the pad is there, nothing held
    // Buttons are a bit mask in which face button 3 is the third bit: 1 << 2 = 4.
    input.pads[slot - 1].buttons = 4;  // face button 3
    ASSERT_TRUE(game.SetInput(input));
    ASSERT_TRUE(game.Step(1)) << game.Error();
    game.CallScript(("scr_demo_" + std::to_string(slot)).c_str(), {}, id);
    EXPECT_EQ(Count("obj_landmine"), 1);
    EXPECT_EQ(Var(id, "cause"), 40);
    // After the release the script runs once more, with the keyboard key still held, and must not
    // lay a second mine.
    input.pads[slot - 1].buttons = 0;
    ASSERT_TRUE(game.SetInput(input));
    ASSERT_TRUE(game.Step(1)) << game.Error();
    game.CallScript(("scr_demo_" + std::to_string(slot)).c_str(), {}, id);
    EXPECT_EQ(Count("obj_landmine"), 1);
    Remove({"walltest", "obj_landmine"});
  }
}

}  // namespace
