// The camera's effects and what the Camera paints, driven through the game: shake and flash under
// the player's options, their checks and repairs, the hit push and its recovery, the cinema bars
// and the wave; the bars and the flash eased in the Draw GUI, the debug panel's rows, and the
// explosions and wrecks that shake and flash the screen.
#include <cmath>
#include <string>
#include <vector>

#include "tests/game/camera_fixture.h"

namespace {

class CameraEffectsTest : public CameraFixture {
 protected:
  static constexpr double kGuiWidth = 812, kGuiHeight = 457;  // a 1280 x 720 window, windowed
  GameValue Array(std::vector<double> values) {
    GameValue out = game.Call("array_create", {double(values.size())});
    for (size_t i = 0; i < values.size(); ++i) game.Call("array_set", {out, double(i), values[i]});
    return out;
  }
  // A Camera whose Begin Step has mapped the GUI onto the window.
  int32_t DrawingCamera() {
    const int32_t camera = MakeCamera();
    EXPECT_TRUE(game.Step());
    EXPECT_EQ(game.Call("display_get_gui_height").AsReal(), kGuiHeight);
    return camera;
  }
  // Panel rows stand at y = 20 + 30 i from the top, error reports at y = 437 - 30 i from the
  // bottom, both 20 in from the left.
  static bool IsPanelRow(const BuiltinSpy::Call& c) {
    return c.args[0] == 20 && std::fmod(c.args[1] - 20, 30) == 0;
  }
  static bool IsErrorRow(const BuiltinSpy::Call& c) {
    return c.args[0] == 20 && std::fmod(kGuiHeight - 20 - c.args[1], 30) == 0;
  }
  // The panel's rows in one drawn frame.
  std::vector<std::string> PanelRows() {
    BuiltinSpy texts("draw_text");
    game.DrawEvents();
    std::vector<std::string> rows;
    for (const BuiltinSpy::Call& c : texts.calls)
      if (IsPanelRow(c)) rows.push_back(c.texts.at(2));
    return rows;
  }
};

TEST_F(CameraEffectsTest, ShakeSetsWhatItIsGivenAndChecksIt) {
  const int32_t camera = MakeCamera();
  struct Case {
    std::vector<GameValue> args;
    size_t reports;
    double intensity, acceleration;
  } const kCases[] = {
      {{}, 0, 10, 0.1},          // restarts with the current settings
      {{25.0}, 0, 25, 0.1},      //
      {{25.0, 3.0}, 1, 25, 1},   // acceleration clamped
      {{-4.0}, 1, 0, 0.1},       // no negative strength
      {{GameValue::Text("hard"), 0.5}, 1, 10, 0.5},  // a strength that is no number keeps the old one
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.args.size());
    game.SetInstanceVar(camera, "shake_enable", GameValue::Bool(false));
    game.SetInstanceVar(camera, "shake_intensity", 10.0);
    game.SetInstanceVar(camera, "shake_acceleration", 0.1);
    const size_t before = ErrorList(camera).size();
    Script("uc_shake", c.args);
    EXPECT_EQ(ErrorList(camera).size(), before + c.reports);
    EXPECT_TRUE(game.InstanceVar(camera, "shake_enable").AsReal());
    EXPECT_DOUBLE_EQ(game.InstanceVar(camera, "shake_intensity").AsReal(), c.intensity);
    EXPECT_DOUBLE_EQ(game.InstanceVar(camera, "shake_acceleration").AsReal(), c.acceleration);
  }
  // The End Step starts the shake at its strength and lets it die away.
  game.SetInstanceVar(camera, "shake_intensity", 20.0);
  game.SetInstanceVar(camera, "shake_acceleration", 0.5);
  Script("uc_shake");
  ASSERT_TRUE(game.Step());
  EXPECT_FALSE(game.InstanceVar(camera, "shake_enable").AsReal());
  EXPECT_NEAR(game.InstanceVar(camera, "shake_current").AsReal(), 10, 1e-9);
}

TEST_F(CameraEffectsTest, WithTheirOptionOffShakeAndFlashDoNothingAndReportNothing) {
  game.SetGlobal("Option_showshake", GameValue::Bool(false));
  game.SetGlobal("Option_showflash", GameValue::Bool(false));
  for (bool withCamera : {true, false}) {
    SCOPED_TRACE(withCamera);
    const int32_t camera = withCamera ? MakeCamera() : 0;
    game.Console();  // what was printed so far
    Script("uc_shake", {25.0, 0.5});
    Script("uc_flash", {255.0, 0.5, 2.0});
    EXPECT_EQ(game.Console().find("Davuriro Zuduzo Error"), std::string::npos);
    if (!withCamera) continue;
    EXPECT_TRUE(ErrorList(camera).empty());
    EXPECT_FALSE(game.InstanceVar(camera, "shake_enable").AsReal());
    EXPECT_EQ(game.InstanceVar(camera, "shake_intensity").AsReal(), 10);
    EXPECT_FALSE(game.InstanceVar(camera, "flash_enable").AsReal());
    game.CallAs(camera, "instance_destroy");
  }
  // With the options on and no Camera, each reports that the Camera is missing.
  game.SetGlobal("Option_showshake", GameValue::Bool(true));
  game.SetGlobal("Option_showflash", GameValue::Bool(true));
  Script("uc_shake");
  Script("uc_flash");
  const std::string printed = game.Console();
  EXPECT_NE(printed.find("CODE 01 at uc_shake  - The Camera instance does not exist in the room."), std::string::npos)
      << printed;
  EXPECT_NE(printed.find("CODE 01 at uc_flash  - The Camera instance does not exist in the room."), std::string::npos);
}

TEST_F(CameraEffectsTest, FlashChecksItsColourSpeedsAndPeak) {
  const int32_t camera = MakeCamera();
  struct Case {
    const char* what;
    std::vector<GameValue> args;
    std::vector<const char*> reports;  // the parameter each report names, in order
    bool flashes;
    double colour, in, out, peak;
  };
  const Case kCases[] = {
      {"no argument", {}, {}, true, 4294967295, 0.8, 0.1, 1},
      {"a number for the speeds", {255.0, 0.5}, {"CODE 07"}, false, 4294967295, 0.8, 0.1, 1},
      {"a short speed list", {255.0, Array({0.5})}, {"CODE 07"}, false, 4294967295, 0.8, 0.1, 1},
      {"speeds out of range", {255.0, Array({1.5, -1})}, {"(in speed)", "(out speed)"}, true, 255, 1, 0, 1},
      {"a negative colour", {-1.0}, {"(color)"}, true, 16777215, 0.8, 0.1, 1},
      {"a peak above 1", {65280.0, Array({0.4, 0.2}), 2.0}, {"(maX_alpha)"}, true, 65280, 0.4, 0.2, 1},
      {"a colour that is no number", {GameValue::Text("red"), Array({0.3, 0.3})}, {"(color)"}, true, 4294967295, 0.3,
       0.3, 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    game.SetInstanceVar(camera, "flash_enable", GameValue::Bool(false));
    game.SetInstanceVar(camera, "flash_color", 4294967295.0);
    game.SetInstanceVar(camera, "flash_in_speed", 0.8);
    game.SetInstanceVar(camera, "flash_out_speed", 0.1);
    game.SetInstanceVar(camera, "flash_max_alpha", 1.0);
    const size_t before = ErrorList(camera).size();
    Script("uc_flash", c.args);
    const std::vector<std::string> lines = ErrorList(camera);
    ASSERT_EQ(lines.size(), before + c.reports.size());
    for (size_t i = 0; i < c.reports.size(); ++i)
      EXPECT_NE(lines[before + i].find(c.reports[i]), std::string::npos) << lines[before + i];
    EXPECT_EQ(bool(game.InstanceVar(camera, "flash_enable").AsReal()), c.flashes);
    EXPECT_DOUBLE_EQ(game.InstanceVar(camera, "flash_color").AsReal(), c.colour);
    EXPECT_DOUBLE_EQ(game.InstanceVar(camera, "flash_in_speed").AsReal(), c.in);
    EXPECT_DOUBLE_EQ(game.InstanceVar(camera, "flash_out_speed").AsReal(), c.out);
    EXPECT_DOUBLE_EQ(game.InstanceVar(camera, "flash_max_alpha").AsReal(), c.peak);
  }
}

TEST_F(CameraEffectsTest, AHitPushesTheViewOutAndBackAndIsNotTakenWhileOneRuns) {
  const int32_t camera = MakeCamera();
  Script("uc_hit", {90.0, -10.0});  // a negative push goes the other way
  EXPECT_EQ(game.InstanceVar(camera, "hit_direction").AsReal(), 270);
  EXPECT_EQ(game.InstanceVar(camera, "hit_intensity").AsReal(), 10);
  EXPECT_EQ(game.InstanceVar(camera, "hit_recovery").AsReal(), 0.2);  // two arguments keep it
  game.SetInstanceVar(camera, "hit_length", 1.0);
  Script("uc_hit", {0.0, 5.0, 1.0});
  EXPECT_EQ(game.InstanceVar(camera, "hit_direction").AsReal(), 270);
  EXPECT_EQ(game.InstanceVar(camera, "hit_recovery").AsReal(), 0.2);
  game.SetInstanceVar(camera, "hit_length", 0.0);

  struct Case {
    const char* script;
    std::vector<GameValue> args;
    const char* report;  // nullptr: none
    double recovery;
  } const kCases[] = {
      {"uc_set_hit_recovery", {-1.0}, "(recovery)", 0},
      {"uc_set_hit_recovery", {2.0}, nullptr, 2},
      {"uc_set_hit_recovery", {}, "(recovery)", 2},  // nothing given: kept
      {"uc_hit", {0.0, 4.0, -3.0}, "(recovery)", 0},
      {"uc_hit", {}, "(direction)", 0},  // no hit without a direction and an intensity
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.script);
    const size_t before = ErrorList(camera).size();
    Script(c.script, c.args);
    const std::vector<std::string> lines = ErrorList(camera);
    ASSERT_EQ(lines.size(), before + (c.report ? 1 : 0));
    if (c.report) {
      EXPECT_NE(lines.back().find(c.report), std::string::npos) << lines.back();
    }
    EXPECT_EQ(game.InstanceVar(camera, "hit_recovery").AsReal(), c.recovery);
  }

  // A push of 10 to the right recovering by 2 a step: the view goes out 10, 18, 24, 28, 30, 30,
  // 28, ... and back to where it was, then the next hit is taken.
  game.SetInstanceVar(camera, "hit_intensity", 0.0);
  Script("uc_hit", {0.0, 10.0, 2.0});
  BuiltinSpy pos("camera_set_view_pos");
  std::vector<double> pushes;
  for (int i = 0; i < 14; ++i) {
    ASSERT_TRUE(game.Step());
    pushes.push_back(pos.calls.back().args[1] - (game.InstanceVar(camera, "x").AsReal() - 320));
  }
  const double kPushes[] = {10, 18, 24, 28, 30, 30, 28, 24, 18, 10, 0, 0, 0, 0};
  for (size_t i = 0; i < pushes.size(); ++i) EXPECT_NEAR(pushes[i], kPushes[i], 1e-6) << i;
  EXPECT_EQ(game.InstanceVar(camera, "hit_length").AsReal(), 0);
  Script("uc_hit", {180.0, 3.0});
  EXPECT_EQ(game.InstanceVar(camera, "hit_direction").AsReal(), 180);
}

TEST_F(CameraEffectsTest, BarsAreToggledOrSetAndCheckedBeforeTheyAreWritten) {
  const int32_t camera = MakeCamera();
  struct Case {
    std::vector<GameValue> args;
    std::vector<const char*> reports;
    double enabled, percentage, acceleration, colour;
  };
  const Case kCases[] = {
      {{}, {}, 1, 0.5, 0.3, 4278190080},  // toggled on
      {{}, {}, 0, 0.5, 0.3, 4278190080},  // and off
      {{2.0}, {"(enable)"}, 1, 0.5, 0.3, 4278190080},
      {{GameValue::Bool(true), 0.3}, {}, 1, 0.3, 0.3, 4278190080},
      {{0.0, -1.0, 4.0, -5.0}, {"(percentage)", "(acceleration)", "(color)"}, 0, 0, 1, 16777215},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.args.size());
    const size_t before = ErrorList(camera).size();
    Script("uc_bars", c.args);
    const std::vector<std::string> lines = ErrorList(camera);
    ASSERT_EQ(lines.size(), before + c.reports.size());
    for (size_t i = 0; i < c.reports.size(); ++i)
      EXPECT_NE(lines[before + i].find(c.reports[i]), std::string::npos) << lines[before + i];
    EXPECT_EQ(game.InstanceVar(camera, "bars_enabled").AsReal(), c.enabled);
    EXPECT_DOUBLE_EQ(game.InstanceVar(camera, "bars_percentage").AsReal(), c.percentage);
    EXPECT_DOUBLE_EQ(game.InstanceVar(camera, "bars_acceleration").AsReal(), c.acceleration);
    EXPECT_DOUBLE_EQ(game.InstanceVar(camera, "bars_color").AsReal(), c.colour);
  }
  EXPECT_EQ(game.InstanceVar(camera, "bars_enabled").Kind(), VALUE_REAL);
  Script("uc_bars");
  EXPECT_EQ(game.InstanceVar(camera, "bars_enabled").Kind(), VALUE_BOOL);
}

TEST_F(CameraEffectsTest, TheWaveSwingsBetweenItsBoundsWithTheTime) {
  // Read at one moment with phase offsets a quarter turn apart, the wave's distances from the
  // middle are h sin and h cos of one angle (the clock moves well under a millisecond between the
  // calls); offsets half a turn apart lie either side of the middle.
  struct Case {
    double from, to, period, offset;
  } const kCases[] = {{0, 10, 2, 0}, {0, 10, 2, 1.5}, {-4, 4, 0.5, 3}, {10, 0, 7, -1}};
  // The three reads share one moment only if the process is not put aside between them: on a
  // loaded machine a read may land a time slice later, so a case is read again (a few times at
  // most) until its three reads come within the clock's tolerance of each other.
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.period);
    const double half = (c.to - c.from) / 2, middle = c.from + half;
    const double tolerance = std::fabs(half) * 2 * M_PI / c.period * 0.002;
    auto wave = [&](double offset) {
      const double v = Script("uc_wave", {c.from, c.to, c.period, offset}).AsReal();
      EXPECT_LE(std::fmin(c.from, c.to) - 1e-9, v);
      EXPECT_LE(v, std::fmax(c.from, c.to) + 1e-9);
      return v - middle;
    };
    double a = 0, b = 0, opposite = 0;
    for (int attempt = 0; attempt < 5; ++attempt) {
      a = wave(c.offset), b = wave(c.offset + M_PI / 2), opposite = wave(c.offset + M_PI);
      if (std::fabs(a * a + b * b - half * half) <= 2 * std::fabs(half) * tolerance + 1e-9 &&
          std::fabs(a + opposite) <= 2 * tolerance + 1e-9)
        break;
    }
    EXPECT_NEAR(a * a + b * b, half * half, 2 * std::fabs(half) * tolerance + 1e-9);
    EXPECT_NEAR(a + opposite, 0, 2 * tolerance + 1e-9);
  }
  // A period that never ends stands still: at the middle, or at a bound a quarter turn either way.
  EXPECT_NEAR(Script("uc_wave", {0.0, 10.0, 1e12, 0.0}).AsReal(), 5, 1e-6);
  EXPECT_NEAR(Script("uc_wave", {0.0, 10.0, 1e12, M_PI / 2}).AsReal(), 10, 1e-6);
  EXPECT_NEAR(Script("uc_wave", {0.0, 10.0, 1e12, -M_PI / 2}).AsReal(), 0, 1e-6);
  // So does a period of 0, which no clock could swing through.
  EXPECT_NEAR(Script("uc_wave", {0.0, 10.0, 0.0, M_PI / 2}).AsReal(), 10, 1e-9);
}

TEST_F(CameraEffectsTest, TheBarsEaseTowardTheirShareOfTheGuiAndBackInDrawnFrames) {
  const int32_t camera = DrawingCamera();
  Script("uc_bars", {GameValue::Bool(true)});
  BuiltinSpy boxes("draw_rectangle_color");
  double expected = 0;
  for (int frame = 0; frame < 3; ++frame) {
    game.DrawEvents();
    expected += (228.5 - expected) * 0.3;
    EXPECT_NEAR(game.InstanceVar(camera, "bars_position").AsReal(), expected, 1e-9) << frame;
  }
  ASSERT_GE(boxes.calls.size(), 2u);
  const std::vector<double>& top = boxes.calls[boxes.calls.size() - 3].args;
  const std::vector<double>& bottom = boxes.calls[boxes.calls.size() - 2].args;
  EXPECT_EQ(std::vector<double>(top.begin(), top.begin() + 4), (std::vector<double>{0, 0, kGuiWidth, expected / 2}));
  EXPECT_NEAR(bottom[1], kGuiHeight - expected / 2, 1e-9);
  EXPECT_EQ(bottom[3], kGuiHeight);
  EXPECT_EQ(top[4], 4278190080.0);  // the bars' colour
  for (int frame = 0; frame < 60; ++frame) game.DrawEvents();
  EXPECT_NEAR(game.InstanceVar(camera, "bars_position").AsReal(), 228.5, 1e-6);  // each bar 114.25
  Script("uc_bars", {GameValue::Bool(false)});
  for (int frame = 0; frame < 60; ++frame) game.DrawEvents();
  EXPECT_NEAR(game.InstanceVar(camera, "bars_position").AsReal(), 0, 1e-6);
  ASSERT_TRUE(game.Step(5));  // the bars move only when frames are drawn
  EXPECT_NEAR(game.InstanceVar(camera, "bars_position").AsReal(), 0, 1e-6);
}

// Bars of no height draw nothing: a rectangle covers its far edge's row, so a drawn bar of
// height 0 would lay a line across the top of the screen in every room with a camera.
TEST_F(CameraEffectsTest, BarsWithNoHeightLeaveTheScreenClear) {
  const int32_t camera = DrawingCamera();
  BuiltinSpy boxes("draw_rectangle_color");
  game.DrawEvents();
  EXPECT_EQ(game.InstanceVar(camera, "bars_position").AsReal(), 0);
  for (const auto& call : boxes.calls)
    EXPECT_FALSE(call.args[0] == 0 && call.args[1] == 0 && call.args[3] == 0) << "a bar of height 0 was drawn";
  Script("uc_bars", {GameValue::Bool(true)});
  game.DrawEvents();
  ASSERT_GE(boxes.calls.size(), 2u);
}

TEST_F(CameraEffectsTest, AFlashRisesUntilItNearsItsPeakThenFades) {
  const int32_t camera = DrawingCamera();
  Script("uc_flash");
  const double kRise[] = {0.8, 0.96, 0.992};
  for (double alpha : kRise) {
    EXPECT_TRUE(game.InstanceVar(camera, "flash_enable").AsReal());
    game.DrawEvents();
    EXPECT_NEAR(game.InstanceVar(camera, "flash_alpha").AsReal(), alpha, 1e-9);
  }
  EXPECT_FALSE(game.InstanceVar(camera, "flash_enable").AsReal());  // turned back at 0.992
  BuiltinSpy alphas("draw_set_alpha");
  game.DrawEvents();
  EXPECT_NEAR(game.InstanceVar(camera, "flash_alpha").AsReal(), 0.992 * 0.9, 1e-9);  // the out speed
  bool drawnAtAlpha = false;
  for (const BuiltinSpy::Call& c : alphas.calls) drawnAtAlpha = drawnAtAlpha || std::fabs(c.args[0] - 0.8928) < 1e-9;
  EXPECT_TRUE(drawnAtAlpha);

  // A flash whose peak is 0 turns back in its first drawn frame.
  game.SetInstanceVar(camera, "flash_alpha", 0.0);
  Script("uc_flash", {255.0, Array({0.8, 0.1}), 0.0});
  game.DrawEvents();
  EXPECT_FALSE(game.InstanceVar(camera, "flash_enable").AsReal());
  EXPECT_EQ(game.InstanceVar(camera, "flash_alpha").AsReal(), 0);
}

TEST_F(CameraEffectsTest, TheDebugPanelShowsTheRowsOfTheModeAndOfTheEffectsUnderWay) {
  const int32_t camera = DrawingCamera();
  EXPECT_TRUE(PanelRows().empty());  // the debug display is off
  Script("uc_set_debug_mode", {GameValue::Bool(true)});
  std::vector<std::string> rows = PanelRows();
  ASSERT_EQ(rows.size(), 9u);  // STATIC
  EXPECT_EQ(rows[0].rfind("FPS: ", 0), 0u) << rows[0];
  EXPECT_EQ(rows[6], "Camera STATIC mode variables");
  EXPECT_EQ(rows[7].rfind("Target - X: 320", 0), 0u) << rows[7];
  EXPECT_EQ(rows[8].rfind("Acceleration: 0.1", 0), 0u) << rows[8];

  Script("uc_set_mode", {3.0});
  rows = PanelRows();
  ASSERT_EQ(rows.size(), 13u);  // MOUSE_BORDERS
  EXPECT_EQ(rows[12].rfind("Hspd: ", 0), 0u) << rows[12];
  Script("uc_bars", {GameValue::Bool(true)});
  rows = PanelRows();
  ASSERT_EQ(rows.size(), 19u);
  EXPECT_EQ(rows[13], "");
  EXPECT_EQ(rows[14], "Bars information");
  EXPECT_EQ(rows[18], "Color: 4278190080");

  // The newest six reports, the newest lowest and brightest.
  for (int i = 0; i < 10; ++i) Script("uc_set_mode", {double(10 + i)});
  BuiltinSpy texts("draw_text");
  game.DrawEvents();
  std::vector<double> errorRows;
  std::string newest;
  for (const BuiltinSpy::Call& c : texts.calls) {
    if (!IsErrorRow(c)) continue;
    errorRows.push_back(c.args[1]);
    if (newest.empty()) newest = c.texts.at(2);
  }
  EXPECT_EQ(errorRows, (std::vector<double>{437, 407, 377, 347, 317, 287}));
  EXPECT_NE(newest.find("CMODE with code: 19."), std::string::npos) << newest;
  EXPECT_EQ(ErrorList(camera).size(), 10u);
}

TEST_F(CameraEffectsTest, TheDebugPanelNamesTheFollowedObjectsAndTheMode) {
  DrawingCamera();
  Script("uc_set_debug_mode", {GameValue::Bool(true)});
  for (int i = 0; i < 12; ++i) Script("uc_add_instance_following_list", {double(Prop(10.0 * i, 0))});
  Script("uc_set_mode", {1.0});
  BuiltinSpy texts("draw_text");
  game.DrawEvents();
  std::vector<std::string> names;
  std::string mode;
  for (const BuiltinSpy::Call& c : texts.calls) {
    if (c.args[0] == kGuiWidth - 20) names.push_back(c.texts.at(2));
    if (c.args[0] == kGuiWidth / 2) mode = c.texts.at(2);
  }
  ASSERT_EQ(names.size(), 10u);  // the first ten
  EXPECT_EQ(names[0], "Following:  obj_solid");
  EXPECT_EQ(names[9], "obj_solid");
  EXPECT_EQ(mode, "CMOD: OBJECT_FOLLOWING");

  // An instance gone since the Begin Step cleaned the list is skipped, not read.
  const std::vector<double> listed = FollowList();
  game.Call("instance_destroy", {listed[0], GameValue::Bool(false)});
  texts.calls.clear();
  game.DrawEvents();
  ASSERT_TRUE(game.Running()) << game.Error();
  names.clear();
  for (const BuiltinSpy::Call& c : texts.calls)
    if (c.args[0] == kGuiWidth - 20) names.push_back(c.texts.at(2));
  EXPECT_EQ(names.size(), 9u);
}

TEST_F(CameraEffectsTest, ExplosionsAndWrecksShakeAndFlashTheScreen) {
  EnterBlankRoom();
  const int32_t camera = MakeCamera();
  struct Case {
    const char* object;
    bool flashes;
    double intensity;  // 10: the Camera's own setting
  } const kCases[] = {{"obj_landmine", true, 10}, {"obj_deadtank", true, 10}, {"obj_deadbosstank", true, 10},
                      {"obj_enemyMissle", false, 10}, {"obj_spawned_car", false, 10}, {"obj_demobomb", false, 0.1}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.object);
    game.SetInstanceVar(camera, "shake_enable", GameValue::Bool(false));
    game.SetInstanceVar(camera, "flash_enable", GameValue::Bool(false));
    const int32_t thing = game.Create(c.object, 400, 300);
    game.CallAs(thing, "instance_destroy");
    EXPECT_TRUE(game.InstanceVar(camera, "shake_enable").AsReal());
    EXPECT_EQ(bool(game.InstanceVar(camera, "flash_enable").AsReal()), c.flashes);
    EXPECT_EQ(game.InstanceVar(camera, "shake_intensity").AsReal(), c.intensity);
  }
  EXPECT_TRUE(ErrorList(camera).empty());
  ASSERT_TRUE(game.Step(3)) << game.Error();
}

}  // namespace
