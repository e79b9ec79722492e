// The game's general helper scripts through the driver: legacy view reads from the views and
// their cameras, the action, sound, fog and texture wrappers, the chance, approach, angle and range
// helpers, the list and nearest-instance helpers, the outlined and shadowed sprites and the partial
// circle, and the blocking wait that keeps taking the window's messages.
#include <chrono>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "platform/window/null/null_window.h"
#include "runtime/graphics/primitives.h"
#include "runtime/variables/builtin_variables.h"
#include "runtime/window/game_window.h"
#include "tests/game/game_fixture.h"

namespace {

// GameMaker's noone keyword. scr_nearest answers with it when there is no instance to pick, and
// instance_list_random is given it to check that it lists nothing.
constexpr double kNoone = -4;

class UtilityHelpersTest : public RoundLoopTest {
 protected:
  // The base fixture is set up before the room is entered. The list and nearest tests below rely
  // on starting without a single down lane, as their first checks expect an empty answer.
  void SetUp() override {
    RoundLoopTest::SetUp();
    EnterBlankRoom();
  }
  // An instance of an object with no events beyond a countdown that no test lets run out (the
  // down lane: no sprite, no drawing, no Step effect before its 240th step).
  int32_t Plain(double x, double y) { return game.Create("obj_carspawn_down", x, y); }
  // For scripts whose answer is read as a number. Tests that must see the kind of the answer
  // (text, boolean, undefined) go through game.CallScript instead. self is the calling instance
  // whose variables the script uses; 0 stands for a call that needs none.
  double Script(const char* script, std::vector<GameValue> args, int32_t self = 0) {
    return game.CallScript(script, std::move(args), self).AsReal();
  }
  // A list's entries as text (numbers printed as %g).
  std::vector<std::string> Entries(const GameValue& list) {
    std::vector<std::string> out;
    const int32_t n = game.Call("ds_list_size", {list}).v.AsInt32();
    for (int32_t k = 0; k < n; ++k) {
      const GameValue v = game.Call("ds_list_find_value", {list, double(k)});
      if (v.Kind() == VALUE_STRING) {
        out.push_back(v.AsText());
        continue;
      }
      char number[32];
      // %g drops trailing zeros, so 7.0 reads "7", and it keeps six significant digits. A
      // six-digit instance id therefore prints in full and matches std::to_string, while 1000000
      // would come out as 1e+06 and match nothing.
      snprintf(number, sizeof number, "%g", v.AsReal());
      out.push_back(number);
    }
    return out;
  }
  // The list itself lives in the runtime. What comes back is its handle, with the values appended
  // in the order written, so a script given the handle changes the same list that Entries reads
  // later.
  GameValue List(std::initializer_list<double> values) {
    GameValue list = game.Call("ds_list_create");
    for (double v : values) game.Call("ds_list_add", {list, v});
    return list;
  }
  // instance_exists is false for a deactivated instance as well as for a destroyed one, so this
  // serves both to see that a car is gone and that a sleeping instance was not woken.
  bool Active(int32_t id) { return game.Call("instance_exists", {double(id)}).AsReal() > 0.5; }
};

// Checks the kind of the value under each listed name and calls nothing, so a script that is bound
// but behaves wrongly is left to the tests that follow. A failure prints the name of the script
// concerned.
TEST_F(UtilityHelpersTest, EveryHelperAndSpawnerScriptIsBoundToItsGlobalAtStartUp) {
  for (const char* script :
       {"__view_get", "action_kill_object", "action_sound", "action_draw_text", "texture_set_repeat", "percent_chance",
        "probability", "probability_scripts_Great_Asset_Pack", "set_chance", "round_chance", "multi_chance", "approach",
        "angle_approach", "smooth_approach", "stick_to", "stick_to_angle", "within", "scr_deg_to_rad", "mouse_over",
        "sleep", "sleep_scripts_Great_Asset_Pack", "string_split", "instance_nearest_list", "ds_list_random",
        "ds_list_reverse", "instance_list_random", "scr_nearest", "ds_list_delete_all", "draw_sprite_outlined",
        "draw_sprite_shadow", "scr_spawnememyZone1", "scr_spawnememyZone2", "scr_spawnememyZone3",
        "scr_spawnememyZone4", "scr_robot_spawnenemy"})
    EXPECT_EQ(game.Global(script).Kind(), VALUE_OBJECT) << script;  // a method value
}

// ---- view emulation ----------------------------------------------------------------------------

TEST_F(UtilityHelpersTest, ViewReadsComeFromTheViewsCameraOrTheViewAndUnknownCodesReadMinusOne) {
  // The four numbers all differ, so that codes 0 to 3 (left, top, width and height) cannot be
  // swapped without a failed check.
  const GameValue camera = game.Call("camera_create_view", {320.0, 240.0, 640.0, 480.0});
  // View 0 alone is given a camera, which leaves view 1 to show the answer for a view without one.
  game.Call("view_set_camera", {0.0, camera});
  // A code is compared within the runtime's small tolerance for reals: 2.000004 still reads the
  // width, 640. Code 15 gives back the camera's own id rather than one of its measures.
  struct Case {
    double property, view, value;
  } const kCases[] = {
      {0, 0, 320}, {1, 0, 240}, {2, 0, 640}, {2.000004, 0, 640}, {3, 0, 480}, {4, 0, 0}, {15, 0, camera.AsReal()},
      {0, 1, -1},  // view 1 has no camera
  };
  for (const Case& c : kCases)
    EXPECT_EQ(Script("__view_get", {c.property, c.view}), c.value) << c.property << " of view " << c.view;
  // A code outside the table reads -1 without asking the views or the cameras.
  BuiltinSpy cameraOf("view_get_camera"), left("camera_get_view_x"), surface("view_get_surface_id");
  // The spies start after the table above, so its reads are not on their record. 17 and -1 lie
  // outside the table; 0.5 and 16.5 show that a code between two whole numbers is not rounded to a
  // neighbour.
  for (double property : {17.0, -1.0, 0.5, 16.5}) EXPECT_EQ(Script("__view_get", {property, 0.0}), -1) << property;
  // With no arguments the property is undefined, which matches no code and must end at the same -1
  // instead of an error.
  EXPECT_EQ(game.CallScript("__view_get", {}).AsReal(), -1);
  EXPECT_TRUE(cameraOf.calls.empty() && left.calls.empty() && surface.calls.empty());
}

// ---- legacy wrappers ---------------------------------------------------------------------------

TEST_F(UtilityHelpersTest, ActionTextIsDrawnWhereGivenOrRelativeToTheCallerInRelativeMode) {
  const int32_t caller = Plain(100, 50);
  struct Case {
    bool relative;
    double x, y;
  } const kCases[] = {{false, 10, 20}, {true, 110, 70}};
  for (const Case& c : kCases) {
    // The mode is a global that the script reads at the time of the call. With the caller at (100,
    // 50) and the arguments 10 and 20, relative mode draws at (110, 70) and absolute mode at (10,
    // 20).
    game.SetGlobal("__argument_relative", GameValue::Bool(c.relative));
    // Made anew in each pass, so its record holds the one call of this case.
    BuiltinSpy text("draw_text");
    game.CallScript("action_draw_text", {GameValue::Text("one#two"), 10.0, 20.0}, caller);
    ASSERT_EQ(text.calls.size(), 1u);
    // Lines() joins a call's arguments with colons. The # in the text has become a carriage return
    // and line feed, the old line break mark turned into what draw_text understands.
    EXPECT_EQ(text.Lines()[0], std::to_string(int(c.x)) + ":" + std::to_string(int(c.y)) + ":one\r\ntwo");
  }
}

TEST_F(UtilityHelpersTest, TheSoundFogTextureAndKillWrappersMakeTheCurrentCalls) {
  {
    // The recorded arguments are sound, priority and loop flag. The script takes just the sound
    // and the flag, so the priority 1 in both lines is its own.
    BuiltinSpy plays("audio_play_sound");
    game.CallScript("action_sound", {3.0, 1.0});
    game.CallScript("action_sound", {3.0, 0.0});
    EXPECT_EQ(plays.Lines(), (std::vector<std::string>{"3:1:1", "3:1:0"}));
    // The spy lets the real call through and keeps its result, here the handle of the looping
    // voice, which must still be playing.
    EXPECT_TRUE(game.Call("audio_is_playing", {plays.calls[0].result}).v.AsBool());
  }
  {
    // The missing range reaches gpu_set_fog as undefined, which it refuses as a number.
    BuiltinSpy fog("gpu_set_fog");
    EXPECT_ANY_THROW(game.CallScript("d3d_set_fog", {GameValue::Bool(true), 255.0}));
    // The call is on record although the built-in threw, which lets the kinds of the arguments be
    // checked afterwards.
    ASSERT_EQ(fog.calls.size(), 1u);
    EXPECT_EQ(fog.calls[0].kinds, (std::vector<int32_t>{VALUE_BOOL, VALUE_REAL, VALUE_UNDEFINED, VALUE_UNDEFINED}));
    EXPECT_EQ(fog.calls[0].args[1], 255);
  }
  {
    BuiltinSpy repeat("gpu_set_texrepeat");
    game.CallScript("texture_set_repeat", {1.0});
    EXPECT_EQ(repeat.Lines(), (std::vector<std::string>{"1"}));
  }
  // The calling instance goes, its Destroy event run (a car's raises the kill count).
  game.SetGlobal("kills", 0.0);
  const int32_t car = game.Create("obj_spawned_car", 300, 300);
  // The script has no arguments: what it removes is the instance it is called on, so the car is
  // passed as self.
  game.CallScript("action_kill_object", {}, car);
  EXPECT_FALSE(Active(car));
  EXPECT_EQ(Global("kills"), 1);
}

// ---- chance ------------------------------------------------------------------------------------

TEST_F(UtilityHelpersTest, PercentChanceHoldsForAHundredNeverBelowZeroAndTheTwoWayPicksFollowIt) {
  // A fixed seed makes the draws the same on each run, so the frequency check further down cannot
  // pass one day and fail the next.
  game.Call("random_set_seed", {11.0});
  int always = 0, never = 0, firsts = 0, ups = 0;
  for (int n = 0; n < 400; ++n) {
    always += game.CallScript("percent_chance", {100.0}).v.AsBool();
    // The chance is put just below zero, not at zero, so the check makes no claim about a draw of
    // exactly 0.
    never += game.CallScript("percent_chance", {-0.0001}).v.AsBool();
    // firsts adds up both picks: the test at 100 gives "a" in each of the 400 rounds and the one
    // at -1 gives "b", so the total must be exactly 400.
    firsts += game.CallScript("set_chance", {100.0, GameValue::Text("a"), GameValue::Text("b")}).AsText() == "a";
    firsts += game.CallScript("set_chance", {-1.0, GameValue::Text("a"), GameValue::Text("b")}).AsText() == "a";
    // 2.3 becomes 3 with a chance equal to its fraction, 0.3, and 2 otherwise.
    ups += Script("round_chance", {2.3}) == 3;
  }
  EXPECT_EQ(game.CallScript("percent_chance", {50.0}).Kind(), VALUE_BOOL);
  EXPECT_EQ(always, 400);
  EXPECT_EQ(never, 0);
  EXPECT_EQ(firsts, 400);
  // Over 400 draws the standard deviation of this share is about 0.023, so 0.07 allows roughly
  // three of them.
  EXPECT_NEAR(ups / 400.0, 0.3, 0.07);
  // An integer stays; a negative one rounds by its fractional part above the floor.
  std::set<double> negatives;
  for (int n = 0; n < 50; ++n) {
    EXPECT_EQ(Script("round_chance", {5.0}), 5);
    // The floor of -2.3 is -3 and the fraction above it 0.7, so the answer is -2 about seven times
    // in ten and -3 otherwise. Fifty draws are ample to meet both.
    negatives.insert(Script("round_chance", {-2.3}));
  }
  EXPECT_EQ(negatives, (std::set<double>{-3, -2}));
  // A pick with no second value gives undefined when the test fails.
  std::set<int32_t> kinds;
  // The set collects the kinds seen. At a chance of 50 it would take fifty equal outcomes in a row
  // for one of the two to be missing.
  for (int n = 0; n < 50; ++n) kinds.insert(game.CallScript("set_chance", {50.0, GameValue::Text("a")}).Kind());
  EXPECT_EQ(kinds, (std::set<int32_t>{VALUE_STRING, VALUE_UNDEFINED}));
}

// Since each call runs randomize, a seed set earlier with random_set_seed is lost at the first use
// of either script. Code that needs repeatable draws has to use percent_chance, which the test
// above runs under a fixed seed.
TEST_F(UtilityHelpersTest, ProbabilityReseedsTheGeneratorOnEveryCall) {
  for (const char* script : {"probability", "probability_scripts_Great_Asset_Pack"}) {
    BuiltinSpy reseeds("randomize");
    EXPECT_TRUE(game.CallScript(script, {100.0}).v.AsBool()) << script;
    EXPECT_FALSE(game.CallScript(script, {-1.0}).v.AsBool()) << script;
    EXPECT_EQ(reseeds.calls.size(), 2u) << script;
  }
}

TEST_F(UtilityHelpersTest, MultiChancePicksTheFirstValueWhoseRunningWeightExceedsTheCallersRand) {
  // The script adds up the weights from left to right and stops at the first sum above rand. With
  // weights 50, 30 and 20 and rand 60, the first sum, 50, is too small and the second, 80, is
  // enough, so y is picked.
  const int32_t caller = Plain(0, 0);
  const GameValue x = GameValue::Text("x"), y = GameValue::Text("y"), z = GameValue::Text("z");
  struct Case {
    double rand;
    // Values and weights alternate. A last value without a weight is the fallback when no sum
    // exceeds rand, as in the case of rand 100 that gives z; without such a value the answer is
    // the number 0.
    std::vector<GameValue> args;
    const char* picked;  // "0" for the number 0
  } const kCases[] = {
      {30, {x, 30.0, y, 70.0}, "y"},  // 30 is not below the first sum
      {29.99, {x, 30.0, y, 70.0}, "x"},
      {100, {x, 30.0, y, 70.0}, "0"},
      {100, {x, 30.0, y, 70.0, z}, "z"},
      {10, {x, 50.0, y, 30.0, z, 20.0}, "x"},
      {60, {x, 50.0, y, 30.0, z, 20.0}, "y"},
      {90, {x, 50.0, y, 30.0, z, 20.0}, "z"},
      {0, {z}, "z"},
      {0, {}, "0"},
  };
  for (const Case& c : kCases) {
    // The script draws nothing itself but reads rand from its caller, so the pick can be fixed
    // here without a seed. A caller in the game has to set it first.
    game.SetInstanceVar(caller, "rand", c.rand);
    const GameValue picked = game.CallScript("multi_chance", c.args, caller);
    EXPECT_EQ(picked.Kind() == VALUE_STRING ? picked.AsText() : std::to_string(int(picked.AsReal())), c.picked)
        << "rand " << c.rand << " with " << c.args.size() << " arguments";
  }
  // The candidates stay in the caller's arrays.
  game.SetInstanceVar(caller, "rand", 0.0);
  EXPECT_EQ(game.CallScript("multi_chance", {x, 1.0}, caller).AsText(), "x");
  // value and chance are written as instance variables of the caller, so an object with variables
  // of its own under these names would lose them to the call.
  EXPECT_EQ(game.Call("array_get", {game.InstanceVar(caller, "value"), 0.0}).AsText(), "x");
  EXPECT_EQ(game.Call("array_get", {game.InstanceVar(caller, "chance"), 0.0}).AsReal(), 1);
}

// ---- approach, angle, range --------------------------------------------------------------------

TEST_F(UtilityHelpersTest, TheApproachAngleAndRangeHelpersAnswerAsTheirTables) {
  // None of the steps of approach passes the target: from 4 towards 5 by 2 stops at 5.
  // angle_approach takes the shorter way round, so 350 towards 10 is a turn of +20.
  // smooth_approach covers a share of the gap, 0.5 of 10 giving 5, closes a gap of 0.0004
  // outright, and overshoots to 15 when the share is 1.5.
  struct Case {
    const char* script;
    std::vector<double> args;
    double value;
  } const kCases[] = {
      {"approach", {5, 5, 2}, 5},
      {"approach", {4, 5, 2}, 5},
      {"approach", {6, 5, 2}, 5},
      {"approach", {0, 10, 3}, 3},
      {"approach", {0, 10, -3}, -3},  // a negative amount moves away
      {"angle_approach", {350, 10, 5}, 355},
      {"angle_approach", {10, 350, 5}, 5},
      {"angle_approach", {358, 1, 5}, 1},
      {"angle_approach", {90, 100, 20}, 100},
      {"angle_approach", {90, 100, 4}, 94},
      {"angle_approach", {350, 10, 15}, 365},  // not wrapped
      {"angle_approach", {350, 10, 20}, 10},   // snaps to the target itself
      {"smooth_approach", {0, 10, 0.5}, 5},
      {"smooth_approach", {0, 0.0004, 0.5}, 0.0004},
      {"smooth_approach", {10, 0, 0.1}, 9},
      {"smooth_approach", {0, 10, 1.5}, 15},
      {"scr_deg_to_rad", {180}, 3.141592653589793},
  };
  for (const Case& c : kCases) {
    // The plain numbers become script values here. No caller is passed, as these scripts work on
    // their arguments alone.
    std::vector<GameValue> args(c.args.begin(), c.args.end());
    EXPECT_DOUBLE_EQ(Script(c.script, args), c.value) << c.script << "(" << c.args[0] << ", ...)";
  }
  // The range is the full width, not the reach to one side: centre 5 and range 10 cover 0 to 10,
  // with both ends outside. 9.99999 is so near the end that the tolerance for reals counts it as
  // equal, while 9.9999 is inside.
  struct Range {
    double value, centre, range;
    bool inside;
  } const kRanges[] = {
      {5, 5, 10, true}, {10, 5, 10, false}, {0, 5, 10, false}, {9.99999, 5, 10, false}, {9.9999, 5, 10, true}};
  for (const Range& r : kRanges) {
    const GameValue inside = game.CallScript("within", {r.value, r.centre, r.range});
    EXPECT_EQ(inside.Kind(), VALUE_BOOL);
    EXPECT_EQ(inside.v.AsBool(), r.inside) << r.value;
  }
}

TEST_F(UtilityHelpersTest, StickingPlacesTheCallerAtAnOffsetThatTurnsWithTheTarget) {
  const int32_t target = Plain(100, 100), follower = Plain(0, 0);
  // The target is turned before both calls, which shows that stick_to ignores the angle (the
  // offset is added as given) and stick_to_angle follows it.
  game.SetInstanceVar(target, "image_angle", 90.0);
  game.CallScript("stick_to", {double(target), 3.0, -4.0}, follower);
  EXPECT_EQ(Var(follower, "x"), 103);
  EXPECT_EQ(Var(follower, "y"), 96);
  // 10 px to the right, turned by the target's 90 degrees: 10 px up; the caller turns by 90 + 5.
  game.CallScript("stick_to_angle", {double(target), 10.0, 0.0, 5.0}, follower);
  // Turning the offset goes through sine and cosine and leaves a small remainder, so the position
  // gets a tolerance. The angle is a plain sum and is compared exactly.
  EXPECT_NEAR(Var(follower, "x"), 100, 1e-4);
  EXPECT_NEAR(Var(follower, "y"), 90, 1e-4);
  EXPECT_EQ(Var(follower, "image_angle"), 95);
}

TEST_F(UtilityHelpersTest, MouseOverCountsTheBoxEdgesAsOn) {
  const int32_t card = game.Create("obj_checkpoint", 400, 300);
  const double left = Var(card, "bbox_left"), right = Var(card, "bbox_right"), top = Var(card, "bbox_top"),
               bottom = Var(card, "bbox_bottom");
  // If the box had no width, the edge cases below would fall together and prove nothing.
  ASSERT_LT(left, right);
  struct Case {
    double x, y;
    bool over;
  } const kCases[] = {{left, top, true},      {right, bottom, true},      {(left + right) / 2, top, true},
                      {left - 1, top, false}, {right + 1, bottom, false}, {left, bottom + 1, false}};
  // The mouse position is part of a frame's input, so a step has to run before the script can see
  // it. The check on mouse_x makes sure that the point asked about is really the one in the table.
  for (const Case& c : kCases) {
    FrameInput input;
    input.mouseX = c.x;
    input.mouseY = c.y;
    ASSERT_TRUE(game.SetInput(input));
    ASSERT_TRUE(game.Step()) << game.Error();
    ASSERT_EQ(game.Global("mouse_x").AsReal(), c.x);
    EXPECT_EQ(game.CallScript("mouse_over", {}, card).v.AsBool(), c.over) << c.x << ", " << c.y;
  }
}

// ---- lists and instances -----------------------------------------------------------------------

TEST_F(UtilityHelpersTest, StringSplitCutsAtEveryDelimiterKeepingEmptyPieces) {
  using Pieces = std::vector<std::string>;
  // The results fit a scan that looks at one character after another: where the delimiter begins,
  // a new piece starts and just that character is dropped. So "a, b" cut at ", " keeps the space
  // in its second piece, and "aaa" cut at "aa" matches at the first and again at the second
  // character, giving three pieces that end with "a".
  struct Case {
    const char* text;
    const char* delimiter;
    Pieces pieces;
  } const kCases[] = {
      {"a,b,c", ",", {"a", "b", "c"}}, {"abc", ",", {"abc"}},         {"", ",", {""}},
      {",a,", ",", {"", "a", ""}},     {"a,,b", ",", {"a", "", "b"}}, {"a, b", ", ", {"a", " b"}},
      {"aaa", "aa", {"", "", "a"}},    {"abc", "", {"", "", "", ""}},
  };
  for (const Case& c : kCases) {
    const GameValue list = game.CallScript("string_split", {GameValue::Text(c.text), GameValue::Text(c.delimiter)});
    EXPECT_EQ(Entries(list), c.pieces) << "'" << c.text << "' at '" << c.delimiter << "'";
    // The script makes a new list on each call and leaves it to the caller to destroy.
    game.Call("ds_list_destroy", {list});
  }
}

TEST_F(UtilityHelpersTest, NearestListOrdersAnObjectsInstancesByDistanceAndLeavesThemActive) {
  EXPECT_TRUE(
      Entries(game.CallScript("instance_nearest_list", {0.0, 0.0, double(ObjectIndex("obj_carspawn_down"))})).empty());
  // From (300, 300) these are 30, 10 and 20 pixels away. They are made in an order that differs
  // from the order by distance, so a list in creation order would fail.
  const int32_t far = Plain(330, 300), near = Plain(310, 300), middle = Plain(300, 280);
  // At 1 pixel it would head the list if deactivated instances were looked at.
  const int32_t asleep = Plain(301, 300);
  game.Call("instance_deactivate_object", {double(asleep)});
  const GameValue list =
      game.CallScript("instance_nearest_list", {300.0, 300.0, double(ObjectIndex("obj_carspawn_down"))});
  EXPECT_EQ(Entries(list),
            (std::vector<std::string>{std::to_string(near), std::to_string(middle), std::to_string(far)}));
  for (int32_t id : {far, near, middle}) EXPECT_TRUE(Active(id)) << id;
  EXPECT_FALSE(Active(asleep));  // already deactivated: neither listed nor woken
  // After a whole step the count must still be three, so no listed instance has dropped out with a
  // delay and the sleeping one has not come back.
  ASSERT_TRUE(game.Step()) << game.Error();
  EXPECT_EQ(Count("obj_carspawn_down"), 3);
}

TEST_F(UtilityHelpersTest, RandomPicksReversalAndDeletionWorkOnTheCallersLists) {
  const GameValue one = List({7});
  // With one entry the pick must be 7 in all ten tries; a random index that could run past the end
  // would show up as another answer.
  for (int n = 0; n < 10; ++n) EXPECT_EQ(Script("ds_list_random", {one}), 7);
  EXPECT_EQ(game.CallScript("ds_list_random", {List({})}).Kind(), VALUE_UNDEFINED);
  // A reversed copy; the list itself stays.
  const GameValue counted = List({1, 2, 3});
  const GameValue reversed = game.CallScript("ds_list_reverse", {counted});
  // Different handles mean a separate list, which the caller may destroy without touching the one
  // it passed in. The empty list below gets a new one as well.
  EXPECT_NE(reversed.AsReal(), counted.AsReal());
  EXPECT_EQ(Entries(reversed), (std::vector<std::string>{"3", "2", "1"}));
  EXPECT_EQ(Entries(counted), (std::vector<std::string>{"1", "2", "3"}));
  const GameValue empty = List({});
  const GameValue emptyReversed = game.CallScript("ds_list_reverse", {empty});
  EXPECT_NE(emptyReversed.AsReal(), empty.AsReal());
  EXPECT_TRUE(Entries(emptyReversed).empty());
  // Every copy of a value goes, the rest keep their order.
  const GameValue repeated = List({1, 2, 1, 3, 1});
  // The value stands first, in the middle and last. Each removal shifts the later entries down by
  // one, so a loop that counts on the old positions would leave one behind.
  game.CallScript("ds_list_delete_all", {repeated, 1.0});
  EXPECT_EQ(Entries(repeated), (std::vector<std::string>{"2", "3"}));
  // A value that is not in the list must end the search and change nothing.
  game.CallScript("ds_list_delete_all", {repeated, 9.0});
  EXPECT_EQ(Entries(repeated), (std::vector<std::string>{"2", "3"}));
  // A shuffled list of what with visits: each of four instances once; nothing for noone.
  std::multiset<std::string> ids;
  // A multiset keeps duplicates, so an id listed twice would fail the comparison below, while the
  // order stays free.
  for (int n = 0; n < 4; ++n) ids.insert(std::to_string(Plain(100.0 * n, 0)));
  const std::vector<std::string> listed =
      Entries(game.CallScript("instance_list_random", {double(ObjectIndex("obj_carspawn_down"))}));
  EXPECT_EQ(std::multiset<std::string>(listed.begin(), listed.end()), ids);
  EXPECT_TRUE(Entries(game.CallScript("instance_list_random", {kNoone})).empty());
}

TEST_F(UtilityHelpersTest, TheNthNearestIsCountedToTheBoxesWithTheQueuesOrderOnTies) {
  const double object = ObjectIndex("obj_carspawn_down");
  EXPECT_EQ(Script("scr_nearest", {0.0, 0.0, object, 1.0}), kNoone);
  // From (0, 0) they are 50, 100 and 300 pixels away; an object without a sprite is measured to
  // its position.
  const int32_t near = Plain(50, 0), middle = Plain(0, 100), far = Plain(300, 0);
  // n counts from 1. 0 is taken as 1, 2.5 gives the second, and 9 with three instances gives the
  // farthest instead of noone.
  struct Case {
    double n;
    int32_t nth;
  } const kCases[] = {{0, near}, {1, near}, {2, middle}, {2.5, middle}, {3, far}, {9, far}};
  for (const Case& k : kCases) EXPECT_EQ(Script("scr_nearest", {0.0, 0.0, object, k.n}), k.nth) << k.n;
  // Three at one distance: the first entered in the queue, then the last (moved into its place),
  // then the middle one.
  game.Call("instance_destroy", {double(far), GameValue::Bool(false)});
  // Moves this one out to 100 pixels, the distance of the second; the one made next, at (0, -100),
  // is the third of the tie.
  game.SetInstanceVar(near, "x", 100.0);
  Plain(0, -100);
  // The order in which the instances enter the queue is learnt from the first pass instead of
  // being assumed.
  std::vector<double> entered;
  for (int n = 1; n <= 3; ++n) {
    BuiltinSpy added("ds_priority_add");
    const double nth = Script("scr_nearest", {0.0, 0.0, object, double(n)});
    ASSERT_EQ(added.calls.size(), 3u);
    // The third argument of ds_priority_add is the priority, here the distance. Equal values
    // confirm that it is a true tie, decided by the queue alone.
    for (const BuiltinSpy::Call& a : added.calls) EXPECT_EQ(a.args[2], 100);
    if (entered.empty())
      for (const BuiltinSpy::Call& a : added.calls) entered.push_back(a.args[1]);
    // Entries A, B, C: A is taken and C moves into its slot, so the queue reads C, B and gives C
    // second and B last. That is index 0, then 2, then 1 of the order of entry.
    EXPECT_EQ(nth, entered[n == 1 ? 0 : n == 2 ? 2 : 1]) << n;
  }
  // A point inside a box is at 0 from it, whatever the distance to the instance's origin.
  for (int32_t id : game.AllInstances()) game.Call("instance_destroy", {double(id), GameValue::Bool(false)});
  const int32_t card = game.Create("obj_checkpoint", 400, 300);  // its box: 352..447 x 284..315
  // 5 pixels from the point (440, 300), while the card's origin is 40 away. Measured by origins
  // this one would win; measured to the boxes the card does.
  const int32_t beside = Plain(445, 300);
  // -3 is GameMaker's all keyword. Two instances in total confirm that the earlier ones are gone,
  // as they would otherwise compete in the search.
  ASSERT_EQ(game.Call("instance_number", {-3.0}).AsReal(), 2);
  EXPECT_EQ(Script("scr_nearest", {440.0, 300.0, -3.0, 1.0}), card);
  EXPECT_EQ(Script("scr_nearest", {440.0, 300.0, -3.0, 2.0}), beside);
}

// ---- drawing -----------------------------------------------------------------------------------

TEST_F(UtilityHelpersTest, OutlinedSpritesDrawFourSilhouettesOneSourcePixelOutThenTheSprite) {
  // The shift equals the scale: at 2 by 3 the copies lie 2 pixels to the left and right and 3
  // above and below. A negative scale swaps the order of the pair, 100 + 2 coming before 100 - 2.
  struct Case {
    double xscale, yscale;
    std::vector<std::string> draws;  // x:y of each pass
  } const kCases[] = {
      {2, 3, {"98:50", "102:50", "100:47", "100:53", "100:50"}},
      {-2, 1, {"102:50", "98:50", "100:49", "100:51", "100:50"}},  // mirrored: still one on each side
  };
  const double sprite = Sprite("spr_tank_hull");
  for (const Case& c : kCases) {
    BuiltinSpy fog("gpu_set_fog"), draws("draw_sprite_ext");
    game.CallScript("draw_sprite_outlined", {sprite, 0.0, 100.0, 50.0, c.xscale, c.yscale, 30.0, 255.0, 65280.0});
    // Fog that starts at 0 and ends at 1 covers the sprite fully, so the passes come out as flat
    // shapes in the outline colour 65280. The second call turns it off again.
    EXPECT_EQ(fog.Lines(), (std::vector<std::string>{"1:65280:0:1", "0:0:0:0"}));
    ASSERT_EQ(draws.calls.size(), 5u);
    // order runs across both spies. The fog has to be on before the first silhouette and off
    // between the fourth and the sprite itself, or the sprite would be painted over in one colour
    // too.
    EXPECT_LT(fog.calls[0].order, draws.calls[0].order);
    EXPECT_GT(fog.calls[1].order, draws.calls[3].order);
    EXPECT_LT(fog.calls[1].order, draws.calls[4].order);
    for (int k = 0; k < 5; ++k) {
      const BuiltinSpy::Call& d = draws.calls[k];
      EXPECT_EQ(std::to_string(int(d.args[2])) + ":" + std::to_string(int(d.args[3])), c.draws[k]) << k;
      EXPECT_EQ(d.args[4], c.xscale);
      EXPECT_EQ(d.args[5], c.yscale);
      // The copies take the sprite's rotation, but their offsets stay on the screen's axes.
      EXPECT_EQ(d.args[6], 30);
      // The silhouettes are blended white since the fog supplies their colour; the caller's own
      // blend, 255, goes to the last pass.
      EXPECT_EQ(d.args[7], k < 4 ? 16777215 : 255);
      EXPECT_EQ(d.args[8], 1);
    }
  }
}

TEST_F(UtilityHelpersTest, ASpriteShadowIsTheCallersFrameOffsetAlongADirectionAtOneScale) {
  const int32_t tank = game.Create("obj_tankgun", 100, 50);
  // The instance's angle and scale are set to values that tell them apart: the shadow takes over
  // the 45 degrees but not the scale of 3.
  game.SetInstanceVar(tank, "image_angle", 45.0);
  game.SetInstanceVar(tank, "image_xscale", 3.0);
  // Directions run anticlockwise with y pointing down, so 270 at a distance of 4 moves the shadow
  // from y 50 to 54, and a distance of 0 puts it right under the instance.
  struct Case {
    double direction, distance, x, y;
  } const kCases[] = {{270, 4, 100, 54}, {0, 0, 100, 50}, {180, 10, 90, 50}};
  for (const Case& c : kCases) {
    BuiltinSpy fog("gpu_set_fog"), draws("draw_sprite_ext");
    game.CallScript("draw_sprite_shadow", {c.direction, c.distance, 2.0, 255.0, 0.5}, tank);
    // The fog is switched off after the one draw; left on, it would tint whatever is drawn next.
    EXPECT_EQ(fog.Lines(), (std::vector<std::string>{"1:255:0:1", "0:0:0:0"}));
    ASSERT_EQ(draws.calls.size(), 1u);
    const BuiltinSpy::Call& d = draws.calls[0];
    EXPECT_EQ(d.args[0], Var(tank, "sprite_index"));
    EXPECT_NEAR(d.args[2], c.x, 1e-4);
    EXPECT_NEAR(d.args[3], c.y, 1e-4);
    EXPECT_EQ(d.args[4], 2);  // one scale for both axes, not the instance's own
    EXPECT_EQ(d.args[5], 2);
    EXPECT_EQ(d.args[6], 45);
    EXPECT_EQ(d.args[7], 16777215);
    EXPECT_EQ(d.args[8], 0.5);
  }
}

TEST_F(UtilityHelpersTest, APartialCircleDrawsOneSegmentPerWholeDegreeAndLeavesTheColourWhite) {
  // The number of segments is the span in degrees rounded up: 90.5 gives 91 and 0.25 gives 1. An
  // end at or before the start draws nothing.
  struct Case {
    double start, end;
    size_t segments;
  } const kCases[] = {{0, 90, 90}, {0, 90.5, 91}, {45, 45, 0}, {90, 0, 0}, {10, 10.25, 1}};
  for (const Case& c : kCases) {
    // Another colour is set first, so white afterwards is the script's doing. That holds for the
    // cases without a segment too, so a caller with a colour of its own must set it again.
    game.Call("draw_set_colour", {255.0});
    BuiltinSpy lines("draw_line_width");
    game.CallScript("draw_partial_circle_outline", {200.0, 100.0, 50.0, c.start, c.end, 65280.0, 3.0});
    ASSERT_EQ(lines.calls.size(), c.segments) << c.start << " to " << c.end;
    EXPECT_EQ(Graphics_GetColour() & 0xFFFFFF, 16777215u);
    // With no segment there is no last call, and back() on an empty record would be undefined.
    if (c.segments == 0) continue;
    // The last segment ends a whole number of degrees after the start, past the end when it is not.
    const double last = (c.start + double(c.segments)) * 3.141592653589793 / 180;
    // Arguments 2 and 3 are the end point of the line and 4 its width. The sine is subtracted
    // because y grows downwards. For 0 to 90.5 the end lies at 91 degrees.
    EXPECT_NEAR(lines.calls.back().args[2], 200 + 50 * std::cos(last), 1e-3);
    EXPECT_NEAR(lines.calls.back().args[3], 100 - 50 * std::sin(last), 1e-3);
    EXPECT_EQ(lines.calls.back().args[4], 3);
  }
}

// ---- the blocking wait -------------------------------------------------------------------------

// current_time replaced by a clock that moves on by `step` ms at every read; a key goes down in
// the window at the fifth read.
class SteppedClock {
 public:
  // The state is static and is reset here, as the getter is a plain function without an object
  // behind it. Two clocks alive at once would share and spoil each other's time.
  explicit SteppedClock(double step) {
    s_step = step;
    s_now = 1000;
    s_reads = 0;
    for (int32_t k = 0; k < g_BuiltinVariableCount; ++k)
      if (std::string(g_BuiltinVariables[k].name) == "current_time") m_index = k;
    if (m_index < 0) {
      // The failure is recorded without ending the test. m_index stays at -1, so the destructor
      // has nothing to put back.
      ADD_FAILURE() << "current_time is not registered";
      return;
    }
    // The real getter is kept before it is replaced. The destructor restores it, so that the wait
    // on the live clock below reads the true time.
    m_real = g_BuiltinVariables[m_index].getter;
    g_BuiltinVariables[m_index].getter = Read;
  }
  ~SteppedClock() {
    if (m_index >= 0) g_BuiltinVariables[m_index].getter = m_real;
  }
  // A copy would put the real getter back as soon as it went, while the first clock was still in
  // use.
  SteppedClock(const SteppedClock&) = delete;
  SteppedClock& operator=(const SteppedClock&) = delete;
  static int Reads() { return s_reads; }
  static constexpr int32_t kKey = 65;

 private:
  static bool Read(CInstance*, int32_t, RValue* out) {
    // The event goes straight into the window's queue in the middle of the wait, so it can leave
    // the queue in time only if the script itself takes messages.
    if (++s_reads == 5) {
      if (auto* window = dynamic_cast<plat::window::NullWindowBackend*>(Window_Backend())) {
        plat::window::Event e;
        e.kind = plat::window::EventKind::KeyDown;
        e.key = kKey;
        window->events.push_back(e);
      }
    }
    // The time is handed out before it moves on: with steps of 250 the first read gives 1000, the
    // second 1250 and the 41st 11000.
    out->SetReal(s_now);
    s_now += s_step;
    return true;
  }
  static inline double s_step = 0, s_now = 0;
  static inline int s_reads = 0;
  int32_t m_index = -1;
  TBuiltinGetter m_real = nullptr;
};

TEST_F(UtilityHelpersTest, SleepWaitsForTheTimeToPassWhileTheWindowsMessagesAreTaken) {
  auto* window = dynamic_cast<plat::window::NullWindowBackend*>(Window_Backend());
  ASSERT_NE(window, nullptr);
  for (const char* script : {"sleep", "sleep_scripts_Great_Asset_Pack"}) {
    // A new clock in each pass starts again from 1000 with no reads, and the real one is back when
    // the pass ends.
    SteppedClock clock(250);
    game.CallScript(script, {10000.0});
    // The end is taken at the first read (1000); the read at 11000 ends the wait.
    EXPECT_EQ(SteppedClock::Reads(), 1 + 40) << script;
    EXPECT_TRUE(window->events.empty()) << script;  // the key that went down meanwhile was taken
  }
  ASSERT_TRUE(game.Step()) << game.Error();
  // Messages taken during the wait are not thrown away: after the next step the key counts as
  // down.
  EXPECT_TRUE(game.Call("keyboard_check", {double(SteppedClock::kKey)}).v.AsBool());
  // No time at all, or less: one read for the end, one that is already past it.
  for (double ms : {0.0, -50.0}) {
    // With a step of 1 the end for 0 ms is 1000 and the next read, 1001, is past it; for -50 the
    // end is 950.
    SteppedClock clock(1);
    game.CallScript("sleep", {ms});
    EXPECT_EQ(SteppedClock::Reads(), 2) << ms;
  }
}

TEST_F(UtilityHelpersTest, SleepFollowsTheLiveClock) {
  const auto before = std::chrono::steady_clock::now();
  game.CallScript("sleep", {30.0});
  // current_time counts whole milliseconds, so a wait of 30 can be up to one millisecond shorter
  // on a finer clock.
  EXPECT_GE(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(29));
}

}  // namespace
