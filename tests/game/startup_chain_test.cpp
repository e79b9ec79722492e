// The game's start-up through the driver: the start-up list, rm_pre_ini and rm_initialize giving
// every global its start-up value, the difficulty table applied by the camera each step, and
// whole runs that repeat exactly.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/game.h"
#include "game/names.h"
#include "runtime/code/code_hooks.h"
#include "runtime/code/routine.h"
#include "runtime/core/array.h"
#include "runtime/data/data_hooks.h"
#include "runtime/shell/frame_loop.h"
#include "runtime/shell/startup.h"
#include "tests/support/game_driver.h"

namespace {

class StartupChainTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(game.Boot()) << game.Error(); }
  GameDriver game;
};

TEST_F(StartupChainTest, TheFirstRoomsSetEveryGlobalAndHandOverToTheProfileRoomUndrawn) {
  ASSERT_TRUE(game.StepUntilRoom("rm_profilemaker", 5)) << game.Error() << game.Console();
  // rm_pre_ini is left before the loop and rm_initialize after its Begin Step: no frame drawn.
  EXPECT_EQ(Run_LoopState().stepCounter, 0);

  EXPECT_EQ(game.Global("versionNumber").AsText(), "1.4.56");
  EXPECT_EQ(game.Global("version").AsText(), "1.4.56 BETA 2023 Early Access");
  struct Expected {
    const char* name;
    double value;
    int32_t kind;
  };
  const Expected kReals[] = {
      {"p1controller", 4, VALUE_REAL}, {"p2controller", 0, VALUE_REAL}, {"p3controller", 1, VALUE_REAL},
      {"p4controller", 2, VALUE_REAL}, {"incontrol", 0, VALUE_REAL},    {"maxrnd", 1, VALUE_REAL},
      {"maxtelecooldown", 360, VALUE_REAL}, {"telecooldown", 360, VALUE_REAL}, {"checkpoint", 1, VALUE_REAL},
      {"difficulty", 3, VALUE_REAL}, {"taxRate", 0.15, VALUE_REAL}, {"maxxp", 4, VALUE_REAL},
      {"enemyDamageMultiplier", 1, VALUE_REAL}, {"enemyHPMultiplier", 1, VALUE_REAL},
      {"maxEnemiesOnScreenMultiplier", 1, VALUE_REAL}, {"enemySpeedMultiplier", 1, VALUE_REAL},
      {"defenseDamageeMultiplier", 3, VALUE_REAL}, {"lastRoundPayedTaxes", 1, VALUE_REAL},
      {"globalprofile", 1, VALUE_REAL}, {"p4y", 240, VALUE_REAL}, {"enemyAmount", 30, VALUE_REAL},
      // Flags are booleans, not the reals 1 and 0.
      {"p1keyboard", 1, VALUE_BOOL}, {"isTaxOn", 0, VALUE_BOOL}, {"walls", 1, VALUE_BOOL},
      {"autosave", 1, VALUE_BOOL}, {"teleporter", 1, VALUE_BOOL}, {"A_entrepeneur", 0, VALUE_BOOL},
      {"Option_showdamage", 0, VALUE_BOOL}, {"p3revive", 0, VALUE_BOOL}, {"nunlocked", 0, VALUE_BOOL},
  };
  for (const Expected& e : kReals) {
    GameValue v = game.Global(e.name);
    EXPECT_EQ(v.Kind(), e.kind) << e.name;
    EXPECT_DOUBLE_EQ(v.AsReal(), e.value) << e.name;
  }
  GameValue name = game.Global("globalusername");
  EXPECT_EQ(name.Kind(), VALUE_STRING);
  EXPECT_EQ(name.AsText(), "");
  EXPECT_EQ(game.Global("prevRoom").Kind(), VALUE_REF);

  // The statistics array: exactly 30 zeros. The loop counter stayed in the room code's scope.
  GameValue kills = game.Global("enenmyKilledAmount");
  ASSERT_EQ(kills.Kind(), VALUE_ARRAY);
  ASSERT_EQ(kills.v.pArray->length, 30);
  for (int i = 0; i < 30; ++i) EXPECT_EQ(kills.v.pArray->items[i].AsReal(), 0) << i;
  EXPECT_EQ(game.Global("i").Kind(), VALUE_UNDEFINED);

  // The start-up list ran before the rooms: the binders, the depth table, the compatibility state.
  EXPECT_EQ(game.Global("__argument_relative").Kind(), VALUE_BOOL);
  EXPECT_FALSE(game.Global("__argument_relative").v.AsBool());
  EXPECT_EQ(game.Global("scr_difficultyStatsApply").Kind(), VALUE_OBJECT);  // a method value
  GameValue depths = game.Global("__objectID2Depth");
  ASSERT_EQ(depths.Kind(), VALUE_ARRAY);
  EXPECT_GT(depths.v.pArray->length, 0);
  for (int32_t i = 0; i < depths.v.pArray->length; ++i) EXPECT_EQ(depths.v.pArray->items[i].AsReal(), 0);
  // The compatibility start-up forces every layer to draw at depth 0.
  EXPECT_TRUE(GameDriver::StandIns().empty());
  // Every builtin the game calls by index resolves once its scripts are loaded (a script of the
  // game's that takes a builtin's name hides that builtin).
  const char* missing = nullptr;
  EXPECT_TRUE(game::ResolveNames(&missing)) << "not registered: " << missing;
  EXPECT_EQ(game.Call("layer_is_draw_depth_forced").AsReal(), 1);
  EXPECT_EQ(game.Call("layer_get_forced_depth").AsReal(), 0);
  for (int pad = 0; pad < 4; ++pad)
    EXPECT_NEAR(game.Call("gamepad_get_axis_deadzone", {double(pad)}).AsReal(), 0.45, 1e-6) << pad;
}

TEST_F(StartupChainTest, TheCameraAppliesTheDifficultyTableOnTheNextStep) {
  ASSERT_TRUE(game.StepUntilRoom("rm_profilemaker", 5)) << game.Error();
  game.GotoRoom("rm_options");  // a room with the camera object
  ASSERT_TRUE(game.StepUntilRoom("rm_options", 2)) << game.Error();
  ASSERT_EQ(game.Instances("Camera").size(), 1u);
  // Applied in this order within one run: what a row leaves out keeps the earlier value, so the
  // speed and the tax of difficulty 8 stay when the difficulty goes down.
  struct Case {
    double difficulty;
    double damage, health, onScreen, speed;
    bool taxOn;
  };
  const Case kCases[] = {
      {8, 30, 4, 5, 1.5, true},          {1, 0.25, 0.5, 1, 1.5, true},    {2.000001, 0.75, 0.75, 1, 1.5, true},
      {2.5, 0.75, 0.75, 1, 1.5, true},   {9, 0.75, 0.75, 1, 1.5, true},   {-1, 0.75, 0.75, 1, 1.5, true},
      {0, 0.01, 0.01, 1, 1.5, true},     {4, 1.5, 1.25, 1.25, 1.05, true}, {7, 10, 2, 4, 1.25, true},
  };
  for (const Case& c : kCases) {
    game.SetGlobal("difficulty", c.difficulty);
    ASSERT_TRUE(game.Step()) << game.Error();
    EXPECT_DOUBLE_EQ(game.Global("enemyDamageMultiplier").AsReal(), c.damage) << c.difficulty;
    EXPECT_DOUBLE_EQ(game.Global("enemyHPMultiplier").AsReal(), c.health) << c.difficulty;
    EXPECT_DOUBLE_EQ(game.Global("maxEnemiesOnScreenMultiplier").AsReal(), c.onScreen) << c.difficulty;
    EXPECT_DOUBLE_EQ(game.Global("enemySpeedMultiplier").AsReal(), c.speed) << c.difficulty;
    EXPECT_EQ(game.Global("isTaxOn").Kind(), VALUE_BOOL) << c.difficulty;
    EXPECT_EQ(game.Global("isTaxOn").v.AsBool(), c.taxOn) << c.difficulty;
  }
}

// Every game global as text, for comparing whole runs.
std::vector<std::string> Snapshot(GameDriver& game) {
  std::vector<std::string> out;
  for (int v = 0; v < int(game::V::kCount); ++v) {
    const char* name = game::g_Variables[v].name;
    // The clock's builtin variables (current_hour, ...) read the wall clock, not the game, and so
    // does fps: the frames counted in each whole second of real time.
    if (std::string_view(name).starts_with("current_") || std::string_view(name) == "fps") continue;
    GameValue value = game.Global(name);
    std::string text = std::to_string(value.Kind()) + ":" + value.AsText() + ":";
    if (value.Kind() == VALUE_ARRAY) text += "array" + std::to_string(value.v.pArray->length);
    else if (value.Kind() == VALUE_REAL || value.Kind() == VALUE_BOOL) text += std::to_string(value.AsReal());
    else if (value.Kind() == VALUE_REF) text += std::to_string(value.v.v64);
    out.push_back(std::string(name) + "=" + text);
  }
  return out;
}

TEST(GameDriverTest, TwoRunsWithTheSameInputEndInTheSameGlobalState) {
  std::vector<std::string> runs[2];
  for (std::vector<std::string>& run : runs) {
    GameDriver game;
    ASSERT_TRUE(game.Boot()) << game.Error();
    ASSERT_TRUE(game.StepUntilRoom("rm_profilemaker", 5)) << game.Error();
    game.GotoRoom("rm_shop");
    game.SetGlobal("difficulty", 6.0);
    game.Step(20);
    run = Snapshot(game);
  }
  ASSERT_EQ(runs[0].size(), runs[1].size());
  for (size_t i = 0; i < runs[0].size(); ++i) EXPECT_EQ(runs[0][i], runs[1][i]);
  EXPECT_FALSE(runs[0].empty());
}

// Input goes in through the runner's own paths: the keys and mouse of a frame's input are seen
// by that frame's step (held, then pressed only once, then released), the pad's button by
// gamepad_button_check; a pad left out of the input is unplugged.
TEST(GameDriverTest, KeysMouseAndPadsReachTheNextStep) {
  GameDriver game;
  ASSERT_TRUE(game.Boot()) << game.Error();
  ASSERT_TRUE(game.StepUntilRoom("rm_profilemaker", 10));
  constexpr double kA = 65, kFace1 = 0x8001, kFace2 = 0x8002;
  FrameInput in;
  in.keysDown = {65};
  in.mouseX = 30, in.mouseY = 40;
  in.mouseButtons = 1;
  in.pads[0].connected = true;
  in.pads[0].buttons = 1;  // face button 1
  ASSERT_TRUE(game.SetInput(in));
  EXPECT_EQ(game.Call("keyboard_check", {kA}).AsReal(), 0) << "not before the step";
  ASSERT_TRUE(game.Step());
  EXPECT_EQ(game.Call("keyboard_check", {kA}).AsReal(), 1);
  EXPECT_EQ(game.Call("keyboard_check_pressed", {kA}).AsReal(), 1);
  EXPECT_EQ(game.Call("mouse_check_button", {1}).AsReal(), 1);
  EXPECT_EQ(game.Call("window_mouse_get_x").AsReal(), 30);
  EXPECT_EQ(game.Call("window_mouse_get_y").AsReal(), 40);
  EXPECT_EQ(game.Call("gamepad_is_connected", {0}).AsReal(), 1);
  EXPECT_EQ(game.Call("gamepad_button_check", {0, kFace1}).AsReal(), 1);
  EXPECT_EQ(game.Call("gamepad_button_check", {0, kFace2}).AsReal(), 0);

  ASSERT_TRUE(game.Step());  // the same input: held, not pressed again
  EXPECT_EQ(game.Call("keyboard_check", {kA}).AsReal(), 1);
  EXPECT_EQ(game.Call("keyboard_check_pressed", {kA}).AsReal(), 0);
  EXPECT_EQ(game.Call("gamepad_button_check_pressed", {0, kFace1}).AsReal(), 0);

  ASSERT_TRUE(game.SetInput(FrameInput{}));
  ASSERT_TRUE(game.Step());
  EXPECT_EQ(game.Call("keyboard_check", {kA}).AsReal(), 0);
  EXPECT_EQ(game.Call("keyboard_check_released", {kA}).AsReal(), 1);
  EXPECT_EQ(game.Call("mouse_check_button_released", {1}).AsReal(), 1);
  EXPECT_EQ(game.Call("gamepad_is_connected", {0}).AsReal(), 0);

  // A device whose seam a test emptied cannot be driven, and SetInput says so.
  const InputInjection saved = GameDriver_InputInjection();
  GameDriver_InputInjection() = InputInjection{};
  EXPECT_FALSE(game.SetInput(in));
  EXPECT_TRUE(game.SetInput(FrameInput{}));
  GameDriver_InputInjection() = saved;
}

// The product's wiring hands the game's table to the loader and makes the global object.
TEST(GameWiringTest, TheStartUpHooksCarryTheGame) {
  Startup_InstallHooks();
  Startup_ResetSteps();  // the product's preparation steps
  EXPECT_EQ(Startup_LoadWiring().fillGameInfo, &Startup_FillGameInfo);
  EXPECT_EQ(Data_Hooks().setupVariables, &Startup_SetupVariables);
  EXPECT_EQ(Startup_Steps().scriptPrepare, &Startup_PrepareScripts);
}

// The game's routines read and write builtin variables (x, room_width) through the code hooks
// the start-up fills.
TEST(GameWiringTest, GameRoutinesReachBuiltinVariablesThroughTheProductHooks) {
  GameDriver game;
  ASSERT_TRUE(game.Boot()) << game.Error();
  ASSERT_TRUE(game.StepUntilRoom("rm_profilemaker", 5));
  ASSERT_NE(Code_Hooks().builtinVariableGet, nullptr);
  const int32_t id = game.Create("obj_round", 12, 34);
  CInstance* inst = Code_Hooks().instanceForTarget(nullptr, nullptr, id);
  ASSERT_NE(inst, nullptr);
  const bdl::VarCell x{"x", Objects().findVariableId("x")}, width{"room_width", Objects().findVariableId("room_width")};
  EXPECT_EQ(bdl::GetBuiltin(inst, x).AsReal(), 12);
  EXPECT_EQ(bdl::GetBuiltin(inst, width).AsReal(), 1280);
  bdl::SetBuiltin(inst, x, bdl::Value(56.0));
  EXPECT_EQ(game.InstanceVar(id, "x").AsReal(), 56);
}

}  // namespace
