// The Camera object and the camera interface scripts, driven through the game: the Create
// defaults and the view handed to view 0, the following list and its cleaning, zoom, tilt and the
// easing helpers, the coded error reports, and the GUI layer the Begin Step maps onto the window.
#include <cmath>
#include <string>

#include "runtime/drawing/frame_draw.h"
#include "runtime/world/rooms/running_room.h"
#include "tests/game/camera_fixture.h"

namespace {

// Empty, so that these tests form a suite of their own while the set-up and helpers come from the
// fixture. Unlike CameraLegacyTest it does not move to a blank room first; the tests start in the
// room the fixture boots to.
class CameraTest : public CameraFixture {};

TEST_F(CameraTest, CreateSizesTheWindowAndSurfaceFromThePortHeight) {
  // Both spies must stand before MakeCamera, because the calls they look for are made while the
  // instance is being created.
  BuiltinSpy window("window_set_size");
  BuiltinSpy surface("surface_resize");
  const int32_t camera = MakeCamera();
  // ASSERT, not EXPECT: the next line indexes calls[0], which must not be read from an empty list.
  ASSERT_EQ(window.calls.size(), 1u);
  EXPECT_EQ(window.calls[0].args, (std::vector<double>{1280, 720}));
  ASSERT_EQ(surface.calls.size(), 1u);
  EXPECT_EQ(surface.calls[0].args[1], 1280);
  EXPECT_EQ(surface.calls[0].args[2], 720);
  struct Expect {
    const char* name;
    double value;
  } const kState[] = {{"view_width", 640},
                      {"view_height", 360},
                      {"x", 320},
                      {"y", 180},
                      {"target_x", 320},
                      {"target_y", 180},
                      {"primitive_view_x", 0},
                      {"primitive_view_y", 0},
                      {"view_x", 0},
                      {"view_y", 0},
                      {"view_total_scale", 1},
                      {"cam_mouse_drag_button", 3},
                      {"port_width", 1280},
                      {"cam_mode", 0},
                      {"time_factor", 1}};
  // The position is the centre of the view: x 320 is half of view_width 640 and y 180 half of
  // view_height 360, which puts the top left corner, view_x and view_y, at 0.
  for (const Expect& e : kState) EXPECT_DOUBLE_EQ(game.InstanceVar(camera, e.name).AsReal(), e.value) << e.name;
  EXPECT_EQ(Script("uc_get_mode_name").AsText(), "STATIC");
  EXPECT_EQ(Script("uc_get_bars_color").Kind(), VALUE_INT64);
  // Read from the 64-bit field, as 4294967295 does not fit a signed 32-bit integer and would come
  // out negative there.
  EXPECT_EQ(int64_t(Script("uc_get_flash_color").v.v64), 4294967295);
  EXPECT_TRUE(ErrorList(camera).empty());

  // A taller port gives a window 16/9 as wide.
  game.SetInstanceVar(camera, "port_height", 1080.0);
  // Event type 0, number 0 is Create, run again on the same instance so that it works from the
  // port_height just set: 1080 x 16 / 9 = 1920. The spies are still in place, so this second run
  // is found at calls[1].
  game.CallAs(camera, "event_perform", {0.0, 0.0});
  ASSERT_EQ(window.calls.size(), 2u);
  EXPECT_EQ(window.calls[1].args, (std::vector<double>{1920, 1080}));
  EXPECT_EQ(surface.calls[1].args[1], 1920);
}

// The calls go to view 0's camera with the camera as args[0], so the values checked start at
// args[1]. Three steps must give three calls of each kind, even though nothing moves between them.
TEST_F(CameraTest, EveryEndStepHandsViewZeroTheRectangleAroundTheCentre) {
  MakeCamera();
  struct Case {
    double x, y;  // the centre and the target, both placed there
  } const kCases[] = {{320, 180}, {1000, 600}, {-50, 75.5}};
  for (const Case& c : kCases) {
    // Position and target are set to the same point to leave no distance to ease over; with only
    // one of them set, the view would still be travelling during the three steps.
    Script("uc_set_position", {c.x, c.y});
    Script("uc_set_target_position", {c.x, c.y});
    // Made inside the loop so that each case counts its calls from zero.
    BuiltinSpy pos("camera_set_view_pos");
    BuiltinSpy size("camera_set_view_size");
    BuiltinSpy angle("camera_set_view_angle");
    ASSERT_TRUE(game.Step(3));
    ASSERT_EQ(pos.calls.size(), 3u);
    for (int i = 0; i < 3; ++i) {
      // The corner is the centre less half the view: (1000, 600) gives (680, 420), and (-50, 75.5)
      // gives (-370, -104.5), so a new Camera does not hold its view inside the room.
      EXPECT_NEAR(pos.calls[i].args[1], c.x - 320, 1e-9) << c.x;
      EXPECT_NEAR(pos.calls[i].args[2], c.y - 180, 1e-9) << c.y;
      EXPECT_EQ(size.calls[i].args[1], 640);
      EXPECT_EQ(size.calls[i].args[2], 360);
      EXPECT_EQ(angle.calls[i].args[1], 0);
    }
  }
}

// The two props lie at the same height, so the mean point and the distances can be checked along x
// alone.
TEST_F(CameraTest, TheCameraFollowsTheMeanOfItsListAndZoomsOutAsItSpreads) {
  const int32_t camera = MakeCamera();
  const int32_t a = Prop(900, 500), b = Prop(1100, 500);
  // scr_objectCam takes no argument: it lists the instance it is called on, which is why the prop
  // is passed as self. It also switches the mode to 1 and the view width to 1280, as checked
  // below.
  Script("scr_objectCam", {}, a);
  Script("scr_objectCam", {}, b);
  Script("scr_objectCam", {}, a);  // listed already: no change, no report
  EXPECT_EQ(FollowList(), (std::vector<double>{double(a), double(b)}));
  EXPECT_TRUE(ErrorList(camera).empty());
  EXPECT_EQ(game.InstanceVar(camera, "cam_mode").AsReal(), 1);
  EXPECT_EQ(game.InstanceVar(camera, "view_width").AsReal(), 1280);

  // Position and scale ease towards their goals, so many steps are run before reading them, and
  // the checks allow for the small remainder.
  ASSERT_TRUE(game.Step(400));
  EXPECT_NEAR(game.InstanceVar(camera, "x").AsReal(), 1000, 0.5);
  EXPECT_NEAR(game.InstanceVar(camera, "y").AsReal(), 500, 0.5);
  // The mean of 900 and 1100 is 1000, and each prop lies 100 from it.
  EXPECT_DOUBLE_EQ(game.InstanceVar(camera, "avg_dis_to_center").AsReal(), 100);
  const double near = game.InstanceVar(camera, "view_auto_scale").AsReal();
  EXPECT_NEAR(near, 1.2, 1e-3);  // 1 + 100 x 0.002

  // Both props move out by the same amount, so the centre stays at 1000 and only the spread
  // changes: 250 each, giving 1 + 250 x 0.002 = 1.5.
  game.SetInstanceVar(a, "x", 750.0);
  game.SetInstanceVar(b, "x", 1250.0);
  ASSERT_TRUE(game.Step(400));
  EXPECT_NEAR(game.InstanceVar(camera, "view_auto_scale").AsReal(), 1.5, 1e-3);
  // The total scale has to take in the automatic one: it must now exceed the 1.2 that the narrower
  // spread gave.
  EXPECT_GT(game.InstanceVar(camera, "view_total_scale").AsReal(), near);
}

// The first and last entries die and the middle one lives. Removing the first shifts the others
// down, so the clean-up must still reach the last entry and must keep the survivor. The second
// step shows that a list with nothing to drop is left alone.
TEST_F(CameraTest, BeginStepDropsTheIdsOfDestroyedInstancesInOrder) {
  MakeCamera();
  const int32_t a = Prop(10, 10), b = Prop(20, 20), c = Prop(30, 30);
  for (int32_t id : {a, b, c}) Script("uc_add_instance_following_list", {double(id)});
  game.CallAs(a, "instance_destroy");
  game.CallAs(c, "instance_destroy");
  ASSERT_TRUE(game.Step());
  EXPECT_EQ(FollowList(), (std::vector<double>{double(b)}));
  ASSERT_TRUE(game.Step());
  EXPECT_EQ(FollowList(), (std::vector<double>{double(b)}));
}

TEST_F(CameraTest, AFollowedInstanceDestroyedDuringTheStepDoesNotStopTheSingleTargetModes) {
  // Modes 2 and 4 each get a Camera and a pickup of their own, with SCOPED_TRACE naming the mode
  // in a failure message.
  for (double mode : {2.0, 4.0}) {
    SCOPED_TRACE(mode);
    MakeCamera();
    // The gold pickup puts itself on the camera and destroys itself in its Step once its life
    // is out: after the Begin Step has kept it on the list, before the End Step reads it.
    const int32_t gold = game.Create("obj_goldget", 400, 300);
    Script("uc_set_mode", {mode});
    // No script call here adds the pickup, so this proves that it listed itself; otherwise the
    // rest of the test would follow nothing.
    ASSERT_EQ(FollowList(), (std::vector<double>{double(gold)}));
    // With no life left the pickup destroys itself in the coming step, which leaves a dead id on
    // the list when the End Step runs.
    game.SetInstanceVar(gold, "life", 0.0);
    ASSERT_TRUE(game.Step()) << game.Error();
    EXPECT_TRUE(game.Instances("obj_goldget").empty());
    // The next Begin Step is the one that takes the dead id off, so the list is read only after
    // further steps.
    ASSERT_TRUE(game.Step(2)) << game.Error();
    EXPECT_TRUE(FollowList().empty());
    // Removes this mode's Camera, so that the next pass again works with a single one.
    for (int32_t id : game.Instances("Camera")) game.CallAs(id, "instance_destroy");
  }
}

// Each step covers a tenth of what remains. From 1 towards 2 the scale goes 1 + 0.1 = 1.1, then
// 1.1 + 0.09 = 1.19, then 1.19 + 0.081 = 1.271. From 350 to 10 the short way is 20 degrees up
// through 360.
TEST_F(CameraTest, ZoomAndTiltEaseATenthOfTheWayPerSixtiethOfASecond) {
  const int32_t camera = MakeCamera();
  game.SetInstanceVar(camera, "view_scale_target", 2.0);
  game.SetInstanceVar(camera, "view_inclination", 350.0);
  game.SetInstanceVar(camera, "view_inclination_target", 10.0);
  const double kScales[] = {1.1, 1.19, 1.271};
  for (double scale : kScales) {
    ASSERT_TRUE(game.Step());
    EXPECT_NEAR(game.InstanceVar(camera, "view_scale").AsReal(), scale, 1e-9);
  }
  // The first step turned 2 degrees to 352; the tilt never goes the long way through 180.
  BuiltinSpy angle("camera_set_view_angle");
  for (int i = 0; i < 60; ++i) {
    ASSERT_TRUE(game.Step());
    const double a = angle.calls.back().args[1];
    // Two ranges, because the angle passes from just under 360 to 0 on its way; a turn the long
    // way would show values between 10 and 350.
    EXPECT_TRUE((a > 350 && a < 360) || (a >= 0 && a <= 10)) << a;
  }
  // After 63 steps in all, 20 x 0.9^63, or about 0.03 degrees, is left to turn.
  EXPECT_NEAR(game.InstanceVar(camera, "view_inclination").AsReal(), 10, 0.1);
}

// Checks the first step by value; the test above starts its spy only after three steps, so it does
// not look at this one.
TEST_F(CameraTest, TheFirstTiltStepTurnsTwoDegrees) {
  const int32_t camera = MakeCamera();
  game.SetInstanceVar(camera, "view_inclination", 350.0);
  game.SetInstanceVar(camera, "view_inclination_target", 10.0);
  ASSERT_TRUE(game.Step());
  EXPECT_NEAR(game.InstanceVar(camera, "view_inclination").AsReal(), 352, 1e-9);
}

// uc_fixed_lerp moves by the share that time_factor steps would cover: at factor 2 and amount 0.1,
// 100 x (1 - 0.9 x 0.9) = 19. A factor or amount of 0 returns the start value, and an amount of 1
// the end value.
TEST_F(CameraTest, EasingHelpers) {
  const int32_t camera = MakeCamera();
  struct Lerp {
    double timeFactor, from, to, amount, expect;
  } const kLerps[] = {
      {1, 0, 100, 0.1, 10}, {2, 0, 100, 0.1, 19}, {1, 5, 50, 1, 50}, {3, 5, 50, 0, 5}, {0, 5, 50, 0.5, 5}};
  for (const Lerp& l : kLerps) {
    // The script reads the time factor from the Camera and does not take it as an argument, so it
    // has to be set before each call.
    game.SetInstanceVar(camera, "time_factor", l.timeFactor);
    EXPECT_NEAR(Script("uc_fixed_lerp", {l.from, l.to, l.amount}).AsReal(), l.expect, 1e-9) << l.timeFactor;
  }
  struct Wrap {
    double value, low, high, expect;
  } const kWraps[] = {{370, 0, 360, 10},
                      {-30, 0, 360, 330},
                      {360, 0, 360, 0},
                      {720, 0, 360, 0},
                      {1e12 + 10, 0, 360, std::fmod(1e12 + 10, 360)},
                      {5, 360, 0, 5},
                      {400, 360, 360, 400}};
  // The upper bound is exclusive (360 becomes 0), the bounds may come in either order, and equal
  // bounds return the value unchanged. The case of 1e12 + 10 gives 290; taking off one span at a
  // time would need billions of turns to get there.
  for (const Wrap& w : kWraps)
    EXPECT_NEAR(Script("uc_wrap", {w.value, w.low, w.high}).AsReal(), w.expect, 1e-6) << w.value;
}

// No MakeCamera here: the missing instance is the point. With no Camera there is no error_list to
// read either, so the reports are looked for in the console.
TEST_F(CameraTest, WithoutACameraTheInterfaceReportsCodeOneAndTheGameGoesOn) {
  struct Case {
    const char* script;
    std::vector<GameValue> args;
    size_t reports;
  } const kCases[] = {
      {"uc_get_mode", {}, 1},
      {"uc_get_view_scale", {}, 1},
      {"uc_set_mode", {1.0}, 1},
      {"uc_set_position", {1.0, 2.0}, 1},
      {"uc_set_target_position", {1.0, 2.0}, 1},
      {"scr_objectCam", {}, 5},
  };
  for (const Case& c : kCases) {
    game.Console();  // what was printed so far
    const GameValue result = Script(c.script, c.args);
    // A getter and a setter alike hand back undefined, so a caller cannot take the result for a
    // real value.
    EXPECT_EQ(result.Kind(), VALUE_UNDEFINED) << c.script;
    const std::string printed = game.Console();
    EXPECT_EQ(Occurrences(printed, "Davuriro Zuduzo Error CODE 01 at "), c.reports) << c.script << printed;
    // scr_objectCam reports five times from one call, so for it only the count is checked; the
    // full text is compared for scripts that report once under their own name.
    if (c.reports == 1) {
      EXPECT_NE(printed.find(std::string("Davuriro Zuduzo Error CODE 01 at ") + c.script +
                             "  - The Camera instance does not exist in the room.\n"),
                std::string::npos)
          << printed;
    }
  }
  EXPECT_TRUE(game.Step());
}

TEST_F(CameraTest, ArgumentReportsAreKeptInOrderAndTheRepairedValueIsUsed) {
  const int32_t camera = MakeCamera();
  game.Console();  // what was printed so far
  // An unknown mode is refused and the old one, 0, stays. Numbers out of range are handled
  // otherwise: they are clamped and then used, so 20 becomes 10.
  Script("uc_set_mode", {6.0});
  Script("uc_set_view_scale", {20.0});
  // One call with two bad arguments makes two reports, in argument order: 1.5 becomes 1 and -0.2
  // becomes 0.
  Script("uc_init_mouse_shooter", {1.5, -0.2});
  EXPECT_EQ(game.InstanceVar(camera, "cam_mode").AsReal(), 0);
  EXPECT_EQ(game.InstanceVar(camera, "view_scale_target").AsReal(), 10);
  EXPECT_EQ(game.InstanceVar(camera, "cam_mouse_shooter_percentage").AsReal(), 1);
  EXPECT_EQ(game.InstanceVar(camera, "cam_mouse_shooter_acceleration").AsReal(), 0);
  const char* const kExpected[] = {
      " Davuriro Zuduzo Error CODE 03 at uc_set_mode - The Camera has no CMODE with code: 6.",
      " Davuriro Zuduzo Error CODE 02 at uc_set_view_scale - The given parameter (scale) is outside the "
      "boundaries. Value got clamped.",
      " Davuriro Zuduzo Error CODE 02 at uc_init_mouse_shooter - The given parameter (percentage) is outside the "
      "boundaries. Value got clamped.",
      " Davuriro Zuduzo Error CODE 02 at uc_init_mouse_shooter - The given parameter (acceleration) is outside the "
      "boundaries. Value got clamped.",
  };
  const std::vector<std::string> lines = ErrorList(camera);
  // The loop below reads four entries, so a shorter list has to end the test here.
  ASSERT_EQ(lines.size(), 4u);
  const std::string printed = game.Console();
  for (size_t i = 0; i < 4; ++i) {
    // substr(8) throws on a line shorter than the stamp, so the length is checked first.
    ASSERT_GE(lines[i].size(), 8u);
    EXPECT_EQ(lines[i].substr(8), kExpected[i]);  // after the "hh:mm:ss" stamp
    EXPECT_EQ(lines[i][2], ':');
    EXPECT_NE(printed.find(lines[i] + "\n"), std::string::npos);  // printed as kept
  }
  // Values at the bounds pass without a report.
  Script("uc_set_mode", {5.0});
  // GameMaker compares numbers with a small tolerance, so 1.000005 still counts as equal to 1 and
  // is not reported. The call also leaves the mode at 5.
  Script("uc_init_static", {1.000005});
  EXPECT_EQ(game.InstanceVar(camera, "cam_mode").AsReal(), 5);
  EXPECT_EQ(ErrorList(camera).size(), 4u);
}

TEST_F(CameraTest, SettersRepairWhatTheyReportAndKeepWhatIsNotPassed) {
  const int32_t camera = MakeCamera();
  struct Expect {
    const char* name;
    double value;
  };
  struct Case {
    const char* script;
    std::vector<GameValue> args;
    size_t reports;
    std::vector<Expect> after;
  } const kCases[] = {
      {"uc_set_view_size", {0.0, 0.0}, 2, {{"view_width", 1}, {"view_height", 1}, {"aspect_ratio", 1}}},
      {"uc_set_view_size", {1280.0, 720.0}, 0, {{"aspect_ratio", 1280.0 / 720}}},
      {"uc_set_view_scale", {0.05}, 1, {{"view_scale_target", 0.1}, {"view_scale_acceleration", 0.1}}},
      {"uc_set_view_scale", {0.5, 3.0}, 1, {{"view_scale_target", 0.5}, {"view_scale_acceleration", 1}}},
      {"uc_set_view_inclination",
       {400.0},
       0,
       {{"view_inclination_target", 400}, {"view_inclination_acceleration", 0.1}}},
      {"uc_set_auto_scale_enabled", {0.5, 2.0}, 1, {{"view_auto_scale_enabled", 0.5}, {"view_auto_scale_factor", 1}}},
      {"uc_init_object_borders",
       {-1.0, 25.0, 2.0},
       2,
       {{"cam_object_borders_horizontal_size", 0},
        {"cam_object_borders_vertical_size", 25},
        {"cam_object_borders_acceleration", 1}}},
      {"uc_init_mouse_borders",
       {400.0, 50.0, 0.2},
       0,
       {{"cam_mouse_borders_size", 400}, {"cam_mouse_borders_maxspeed", 50}, {"cam_mouse_borders_acceleration", 0.2}}},
      {"uc_set_mouse_drag_button", {5.0}, 1, {{"cam_mouse_drag_button", 3}}},
      {"uc_set_mouse_drag_button", {-1.0}, 1, {{"cam_mouse_drag_button", 3}}},
      {"uc_set_mouse_drag_button", {0.0}, 0, {{"cam_mouse_drag_button", 0}}},
      {"uc_enable_room_bounds_enabled", {2.0}, 1, {{"room_bounds_enabled", 1}}},
      {"uc_enable_room_bounds_enabled", {-1.0}, 1, {{"room_bounds_enabled", 0}}},
      {"uc_enable_room_bounds_enabled", {}, 0, {{"room_bounds_enabled", 1}}},  // toggled, as a bool
      {"uc_enable_room_bounds_enabled", {}, 0, {{"room_bounds_enabled", 0}}},
      {"uc_set_debug_mode", {0.5}, 0, {{"camera_debug_mode", 0.5}}},
  };
  // The rows share one Camera and run in order, and some depend on the row before: the bounds flag
  // is set to 0 by the -1 case, so the two calls without arguments toggle it to 1 and back to 0.
  // Keep that order when adding rows.
  for (const Case& c : kCases) {
    const size_t before = ErrorList(camera).size();
    Script(c.script, c.args);
    EXPECT_EQ(ErrorList(camera).size(), before + c.reports) << c.script;
    for (const Expect& e : c.after)
      EXPECT_NEAR(game.InstanceVar(camera, e.name).AsReal(), e.value, 1e-12) << c.script << " " << e.name;
  }
  // AsReal reads false as 0, so the loop cannot tell a bool from a number; the kind needs its own
  // check.
  EXPECT_EQ(game.InstanceVar(camera, "room_bounds_enabled").Kind(), VALUE_BOOL);
}

TEST_F(CameraTest, TheWindowTakesTheViewSizeOrTheGivenOneAndIsCentredAStepLater) {
  const int32_t camera = MakeCamera();
  // Without these steps the centring left over from Create would be counted by the first case's
  // spy.
  ASSERT_TRUE(game.Step(2));  // the Create's own centring is done
  struct Case {
    std::vector<GameValue> args;
    std::vector<double> size;
    size_t reports;
  } const kCases[] = {{{}, {640, 360}, 0}, {{800.0}, {640, 360}, 0}, {{0.0, 600.0}, {1, 600}, 1}};
  // A width without a height is ignored and the view's 640 x 360 is used. With both given they are
  // taken, and a width of 0 is raised to 1 with one report.
  for (const Case& c : kCases) {
    BuiltinSpy window("window_set_size");
    BuiltinSpy gui("display_set_gui_size");
    BuiltinSpy centre("window_center");
    const size_t before = ErrorList(camera).size();
    Script("uc_set_window_size", c.args);
    EXPECT_EQ(ErrorList(camera).size(), before + c.reports);
    ASSERT_EQ(window.calls.size(), 1u);
    EXPECT_EQ(window.calls[0].args, c.size);
    EXPECT_EQ(game.InstanceVar(camera, "port_width").AsReal(), c.size[0]);
    ASSERT_EQ(gui.calls.size(), 1u);  // the GUI keeps its height at the view's aspect
    // Holds even for the 1 x 600 window: the GUI's shape follows the view, 640 / 360 = 16 / 9, and
    // not the window.
    EXPECT_NEAR(gui.calls[0].args[0], gui.calls[0].args[1] * 16 / 9, 1e-9);
    // No centring may happen during the script call itself; the single call has to come from the
    // step that follows.
    EXPECT_TRUE(centre.calls.empty());
    ASSERT_TRUE(game.Step());
    EXPECT_EQ(centre.calls.size(), 1u);
  }
}

TEST_F(CameraTest, MouseBordersPushTheViewWhileTheMouseIsAtTheWindowEdge) {
  const int32_t camera = MakeCamera();
  Script("uc_set_mode", {3.0});
  FrameInput input;
  // The window is 1280 x 720 here, so y 360 is its middle and only the horizontal push can act.
  input.mouseX = 5, input.mouseY = 360;  // 5 pixels from the left edge, at mid height
  ASSERT_TRUE(game.SetInput(input));
  ASSERT_TRUE(game.Step());
  // The speed eases from 0 towards -10 by a tenth, giving -1, and the target moves by that speed
  // in the same step: 320 - 1 = 319.
  EXPECT_NEAR(game.InstanceVar(camera, "cam_mouse_borders_hspd").AsReal(), -1, 1e-9);  // a tenth of -10
  EXPECT_NEAR(game.InstanceVar(camera, "cam_mouse_borders_vspd").AsReal(), 0, 1e-9);
  EXPECT_NEAR(game.InstanceVar(camera, "target_x").AsReal(), 319, 1e-9);
  input.mouseX = 640;  // off the border: the push dies away
  game.SetInput(input);
  ASSERT_TRUE(game.Step());
  // The goal is now 0, so a tenth of the speed is lost: -1 + 0.1 = -0.9.
  EXPECT_NEAR(game.InstanceVar(camera, "cam_mouse_borders_hspd").AsReal(), -0.9, 1e-9);
}

// The height is 160 times the stored option and the width 4/3 of that: 3 gives 480 and 640. The
// option is held to 1 to 10, so 0 is stored as 1 and 12 as 10, while a fraction such as 2.5 is
// kept.
TEST_F(CameraTest, TheResolutionOptionGivesTheGuiSizeAndANewCameraForViewZero) {
  struct Case {
    double option, stored, width, height;
  } const kCases[] = {
      {0, 1, 640.0 / 3, 160}, {3, 3, 640, 480}, {12, 10, 6400.0 / 3, 1600}, {2.5, 2.5, 1600.0 / 3, 400}};
  const int32_t holder = Prop(0, 0);
  // Matches no real camera, so the first case passes the comparison with the one before.
  double previous = -1;
  for (const Case& c : kCases) {
    game.SetGlobal("Option_resolution", c.option);
    Script("scr_set_resolution", {}, holder);
    EXPECT_EQ(game.Global("Option_resolution").AsReal(), c.stored);
    EXPECT_NEAR(game.Global("RES_W").AsReal(), c.width, 1e-9);
    EXPECT_NEAR(game.Global("RES_H").AsReal(), c.height, 1e-9);
    // RES_W keeps its fraction but the GUI size is whole: 640 / 3 = 213.33 reads back as 213.
    EXPECT_EQ(game.Call("display_get_gui_width").AsReal(), std::trunc(c.width));
    // The script leaves the camera in the caller's own variable, here the prop's; no Camera object
    // is made in this test.
    const double cam = game.InstanceVar(holder, "cam").AsReal();
    EXPECT_NE(cam, previous);  // a new camera each time, shown by view 0
    EXPECT_EQ(game.Call("view_get_camera", {0.0}).AsReal(), cam);
    previous = cam;
  }
}

TEST_F(CameraTest, FollowingListScriptsReportWhatTheyCannotDo) {
  const int32_t camera = MakeCamera();
  const int32_t a = Prop(0, 0), b = Prop(0, 0), gone = Prop(0, 0);
  // Leaves a number that once named an instance and no longer does, which the list scripts have to
  // tell from a live one.
  game.CallAs(gone, "instance_destroy");
  struct Case {
    const char* script;
    double arg;
    const char* code;  // nullptr: no report
    std::vector<double> list;
  } const kCases[] = {
      {"uc_add_instance_following_list", double(a), nullptr, {double(a)}},
      {"uc_add_instance_following_list", double(gone), "CODE 04", {double(a)}},
      {"uc_add_instance_following_list", double(b), nullptr, {double(a), double(b)}},
      {"uc_delete_instance_following_list", double(a), nullptr, {double(b)}},
      {"uc_delete_instance_following_list", double(gone), "CODE 04", {double(b)}},
      {"uc_set_instance_following_list", double(gone), "CODE 04", {}},
      {"uc_set_instance_following_list", double(a), nullptr, {double(a)}},
  };
  // Each row starts from the list the row before left behind. Adding or deleting the dead id
  // leaves the list as it was, but setting it empties the list as well as reporting.
  for (const Case& c : kCases) {
    const size_t before = ErrorList(camera).size();
    Script(c.script, {c.arg});
    const std::vector<std::string> lines = ErrorList(camera);
    EXPECT_EQ(lines.size(), before + (c.code ? 1 : 0)) << c.script;
    // The EXPECT above does not stop the test, so back() is reached only if a line was really
    // added.
    if (c.code && lines.size() > before) {
      EXPECT_NE(lines.back().find(c.code), std::string::npos);
    }
    EXPECT_EQ(FollowList(), c.list) << c.script;
  }
  // The list holds one entry by now, so index 3 is past its end: the script returns -1 and its
  // report names the index.
  EXPECT_EQ(Script("uc_get_instance_following_list", {3.0}).AsReal(), -1);
  EXPECT_NE(ErrorList(camera).back().find("within the index: 3."), std::string::npos);
}

TEST_F(CameraTest, ArraysOfInstancesReplaceExtendAndShortenTheList) {
  const int32_t camera = MakeCamera();
  const double a = Prop(0, 0), b = Prop(0, 0), gone = Prop(0, 0);
  game.CallAs(int32_t(gone), "instance_destroy");
  // Builds an array in the game's own runtime, since the scripts are to be given a game array and
  // not a C++ vector. An empty list of ids gives an array of size 0, which the set script reports.
  auto array = [&](std::vector<double> ids) {
    GameValue out = game.Call("array_create", {double(ids.size())});
    for (size_t i = 0; i < ids.size(); ++i) game.Call("array_set", {out, double(i), ids[i]});
    return out;
  };
  struct Case {
    const char* script;
    std::vector<double> given;
    const char* code;  // nullptr: no report
    std::vector<double> list;
  } const kCases[] = {
      {"uc_set_instance_following_list", {a, a, b}, nullptr, {a, a, b}},  // not compared with each other
      {"uc_set_instance_following_list", {gone}, "CODE 03", {}},
      {"uc_set_instance_following_list", {}, "CODE 03", {}},
      {"uc_add_instance_following_list", {a, gone, a}, nullptr, {a}},  // appended once
      {"uc_add_instance_following_list", {a}, "CODE 04", {a}},         // nothing new
      {"uc_add_instance_following_list", {b}, nullptr, {a, b}},
      {"uc_delete_instance_following_list", {gone, b}, nullptr, {a}},
      {"uc_delete_instance_following_list", {b, gone}, "CODE 04", {a}},
  };
  // The rows build on each other. One usable entry is enough to avoid a report: deleting {gone, b}
  // removes b silently, and the same pair in the next row is reported because b has already left
  // the list.
  for (const Case& c : kCases) {
    const size_t before = ErrorList(camera).size();
    Script(c.script, {array(c.given)});
    const std::vector<std::string> lines = ErrorList(camera);
    ASSERT_EQ(lines.size(), before + (c.code ? 1 : 0)) << c.script << " " << c.given.size();
    if (c.code) { EXPECT_NE(lines.back().find(c.code), std::string::npos) << lines.back(); }
    EXPECT_EQ(FollowList(), c.list) << c.script << " " << c.given.size();
  }
}

TEST_F(CameraTest, BeginStepMapsTheGuiOntoTheWindowAtTheWindowedOrFullScreenScale) {
  MakeCamera();
  ASSERT_TRUE(game.Step());
  // Sizes are cut to whole pixels: 1280 / 1.575 = 812.7 gives 812, and 720 / 1.575 = 457.1 gives
  // 457.
  EXPECT_EQ(game.Call("display_get_gui_width").AsReal(), 812);  // 1280 / 1.575
  EXPECT_EQ(game.Call("display_get_gui_height").AsReal(), 457);
  EXPECT_FLOAT_EQ(FrameDraw_State().guiScaleX, 1.575f);
  game.Call("window_set_fullscreen", {GameValue::Bool(true)});
  // The scale is chosen in the Begin Step, so a switch to full screen shows in the drawing state
  // only after another step.
  ASSERT_TRUE(game.Step());
  EXPECT_FLOAT_EQ(FrameDraw_State().guiScaleX, 1.85f);
  EXPECT_FLOAT_EQ(FrameDraw_State().guiScaleY, 1.85f);
  EXPECT_TRUE(FrameDraw_State().guiMaximise);
}

TEST_F(CameraTest, RoomsWithACameraMakeItBeforeTheirOtherInstances) {
  // Must stand before Enter, since the views are switched on while the room starts.
  BuiltinSpy visible("view_set_visible");
  Enter("rm_shop");
  const std::vector<int32_t> cameras = game.Instances("Camera");
  ASSERT_EQ(cameras.size(), 1u);
  // Room Start switched the views on and shows view 0.
  EXPECT_EQ(visible.Lines(), (std::vector<std::string>{"0:1"}));
  ASSERT_NE(g_RunRoom, nullptr);
  EXPECT_TRUE(g_RunRoom->viewsEnabled);
  // Instance ids grow in order of creation, so a lower id means made earlier. The Camera has to
  // come first for the others to find it when their own Create events run.
  for (const char* object : {"obj_exitshop", "obj_next"})
    for (int32_t id : game.Instances(object)) EXPECT_LT(cameras[0], id) << object;
}

}  // namespace
