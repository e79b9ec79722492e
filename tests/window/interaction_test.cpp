// The interaction family: its registration in both behaviours, the key and mouse checks at their
// boundary values, key maps and clears, the text queries and questions through the null window's
// dialogs, show_error's text, and the high-score builtins.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/window/null/null_window.h"
#include "runtime/code/builtins.h"
#include "runtime/core/error_report.h"
#include "runtime/window/dialogs.h"
#include "runtime/input/io_state.h"
#include "runtime/input/key_mouse_builtins.h"
#include "runtime/window/interaction_builtins.h"
#include "runtime/window/game_window.h"
#include "runtime/window/window_services.h"
#include "runtime/world/instances/high_score.h"

namespace {

using plat::window::Event;
using plat::window::EventKind;

// Runs the interaction builtins the way a script would reach them: by name through the function
// table, with their results read back as RValues. The fixture puts a null back end under a real
// window and registers the newer builtin list, and Call finds an entry and runs its routine. Input
// comes in two ways: IO_On* calls, which the checks see after IO_Step, and events or message box
// answers queued on the back end, which a dialog consumes while its builtin runs. Queue or step
// first, then call.
RValue Num(double d) {
  RValue v;
  v.ConstructFromDouble(d);
  return v;
}
// A string built here and passed to Call is freed by Call, so the test doesn't free it.
RValue Text(const char* s) {
  RValue v;
  RValue::InitString(v, s);
  return v;
}

// The window state, back end pointer, function table and high scores are global, so both SetUp and
// TearDown reset them to keep one test from leaking into the next.
class InteractionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Window_State() = WindowState{};
    // Must come before Window_Create, which builds the window on the installed back end.
    Window_SetBackend(&backend);
    // A fatal failure here skips the test body, but TearDown still runs.
    ASSERT_TRUE(Window_Create(640, 480, 0));
    Dialog_Reset();
    IO_Init();
    IO_Step();
    BuiltinFunction_Clear();
    // The list holds pointers to single entries, hence a table length of 1 for each.
    for (const BuiltinFunctionEntry* e : Interaction_Builtins(true)) BuiltinFunction_RegisterTable(e, 1);
    HighScore_Clear();
  }
  void TearDown() override {
    Dialog_Reset();
    Window_Destroy();
    // Detached after the window is destroyed and before the fixture's own back end dies, so the
    // global pointer never dangles.
    Window_SetBackend(nullptr);
    Window_State() = WindowState{};
    BuiltinFunction_Clear();
    HighScore_Clear();
  }
  // Takes over the arguments and frees them on return or throw. The result belongs to the caller,
  // who must free it if it is a string.
  static RValue Call(const char* name, std::vector<RValue> args) {
    int id = -1;
    RValue result;
    // Starting from undefined lets a test tell a routine that gave no result from one that
    // returned 0.
    result.ConstructUndefined();
    EXPECT_TRUE(BuiltinFunction_Find(name, &id)) << name;
    // The arguments go however the routine ends (show_error raises).
    struct FreedArguments {
      std::vector<RValue>& args;
      ~FreedArguments() {
        for (RValue& a : args) RValue::FreeIfOwning(a);
      }
    } freed{args};
    // The guard matters because a failed lookup only records a test failure and carries on, with
    // id still -1.
    if (id >= 0) BuiltinFunction_Entry(id)->routine(result, nullptr, nullptr, int(args.size()), args.data());
    return result;
  }
  // Only exactly 1.0 counts as true; another nonzero result would read as false.
  static bool Check(const char* name, double arg) { return Call(name, {Num(arg)}).val == 1.0; }
  // Types the text and presses Enter (or Escape) for the next text query.
  void Answer(const std::u32string& text, bool accept = true) {
    // Queues one Char event per code point, so "12.5" becomes four Char events followed by one
    // KeyDown. Nothing is read until the query runs, so Answer must precede its Call.
    for (char32_t c : text) {
      Event e;
      e.kind = EventKind::Char;
      e.ch = uint32_t(c);
      backend.events.push_back(e);
    }
    Event k;
    k.kind = EventKind::KeyDown;
    k.key = accept ? 13 : 27;
    backend.events.push_back(k);
  }
  plat::window::NullWindowBackend backend;
};

TEST(InteractionRegistration, TheNewerBehaviourAddsTheVirtualKeyboardAndGestureSettings) {
  // Renders an entry as name/argc, such as "keyboard_check/1", so a changed argument count or
  // order fails as well as a missing name.
  auto names = [](bool newer) {
    std::vector<std::string> out;
    for (const BuiltinFunctionEntry* e : Interaction_Builtins(newer)) out.push_back(e->name + std::string("/") + std::to_string(e->argc));
    return out;
  };
  const std::vector<std::string> older = {
      "show_message/1", "show_question/1", "show_message_async/1", "show_question_async/1", "show_error/2",
      "show_info/0", "load_info/1", "highscore_clear/0", "highscore_add/2", "highscore_value/1", "highscore_name/1",
      "draw_highscore/4", "get_integer/2", "get_integer_async/2", "get_string/2", "get_string_async/2",
      "get_login_async/2", "get_open_filename/2", "get_save_filename/2", "get_open_filename_ext/4",
      "get_save_filename_ext/4", "keyboard_get_numlock/0", "keyboard_set_numlock/1", "keyboard_key_press/1",
      "keyboard_key_release/1", "keyboard_set_map/2", "keyboard_get_map/1", "keyboard_unset_map/0",
      "keyboard_check/1", "keyboard_check_pressed/1", "keyboard_check_released/1", "keyboard_check_direct/1",
      "mouse_check_button/1", "mouse_check_button_pressed/1", "mouse_check_button_released/1", "mouse_wheel_up/0",
      "mouse_wheel_down/0", "keyboard_clear/1", "mouse_clear/1", "io_clear/0", "device_mouse_dbclick_enable/1",
      "browser_input_capture/1"};
  EXPECT_EQ(names(false), older);
  std::vector<std::string> newer = older;
  // Index 37 is keyboard_clear, counting from 0, and the four names go in just before it. The
  // insert invalidates this iterator, so it is not used again.
  const auto at = newer.begin() + 37;  // after mouse_wheel_down
  newer.insert(at, {"keyboard_virtual_show/4", "keyboard_virtual_hide/0", "keyboard_virtual_status/0",
                    "keyboard_virtual_height/0"});
  // All eleven one-argument setters come first, then the eleven getters without arguments, after
  // the whole older list.
  for (const char* g : {"drag_time", "drag_distance", "flick_speed", "double_tap_time", "double_tap_distance",
                        "pinch_distance", "pinch_angle_towards", "pinch_angle_away", "rotate_time", "rotate_angle",
                        "tap_count"})
    newer.push_back(std::string("gesture_") + g + "/1");
  for (const char* g : {"drag_time", "drag_distance", "flick_speed", "double_tap_time", "double_tap_distance",
                        "pinch_distance", "pinch_angle_towards", "pinch_angle_away", "rotate_time", "rotate_angle",
                        "tap_count"})
    newer.push_back(std::string("gesture_get_") + g + "/0");
  EXPECT_EQ(names(true), newer);
}

TEST_F(InteractionTest, KeyChecksAtTheirBoundaries) {
  // Nothing held: 0 (no key) is true, 1 (any key) false.
  EXPECT_TRUE(Check("keyboard_check", 0));
  EXPECT_FALSE(Check("keyboard_check", 1));
  IO_OnKeyDown('A', 0, false);
  IO_Step();
  // With A held, the pseudo keys 0 and 1 swap their answers. Each is judged against the state
  // asked about: released(0) is true because no key went up in this step, although one is down.
  // Codes outside the key range, 256 and -1, are plain false.
  struct Case {
    const char* builtin;
    double key;
    bool expected;
  } cases[] = {
      {"keyboard_check", 0, false},           {"keyboard_check", 1, true},
      {"keyboard_check", 'A', true},          {"keyboard_check", 'B', false},
      {"keyboard_check", 256, false},         {"keyboard_check", -1, false},
      {"keyboard_check_pressed", 1, true},    {"keyboard_check_pressed", 'A', true},
      {"keyboard_check_released", 1, false},  {"keyboard_check_released", 0, true},
  };
  for (const Case& c : cases) EXPECT_EQ(Check(c.builtin, c.key), c.expected) << c.builtin << "(" << c.key << ")";
  EXPECT_TRUE(Interaction_KeyboardCheck('A'));
  EXPECT_FALSE(Interaction_KeyboardCheck(0xFFFFFFFFu));  // -1 as compiled code passes it
  IO_Step();  // still held, no longer pressed
  EXPECT_FALSE(Check("keyboard_check_pressed", 1));
  EXPECT_TRUE(Check("keyboard_check", 1));
  // keyboard_clear forgets the key at once.
  Call("keyboard_clear", {Num('A')});
  EXPECT_FALSE(Check("keyboard_check", 'A'));

  // Key maps: set, read, and every entry back to itself.
  Call("keyboard_set_map", {Num(65), Num(66)});
  EXPECT_EQ(Call("keyboard_get_map", {Num(65)}).val, 66);
  Call("keyboard_unset_map", {});
  // Without a mapping a key reads as itself, not as 0.
  EXPECT_EQ(Call("keyboard_get_map", {Num(65)}).val, 65);
}

TEST_F(InteractionTest, MouseChecksAtTheirBoundaries) {
  EXPECT_TRUE(Check("mouse_check_button", 0));
  EXPECT_FALSE(Check("mouse_check_button", -1));
  IO_OnMouseButtonDown(2, 10, 10);
  IO_OnMouseButtonDown(5, 10, 10);
  IO_Step();
  // For the mouse, "any" is -1, since 1 is a real button. Buttons 2 and 5 are down, so 0 (none) is
  // false, and 6 and -2 match nothing.
  struct Case {
    const char* builtin;
    double button;
    bool expected;
  } cases[] = {
      {"mouse_check_button", 0, false},          {"mouse_check_button", -1, true},
      {"mouse_check_button", 2, true},           {"mouse_check_button", 1, false},
      {"mouse_check_button", 6, false},          {"mouse_check_button", -2, false},
      {"mouse_check_button_pressed", 5, true},   {"mouse_check_button_released", -1, false},
  };
  for (const Case& c : cases) EXPECT_EQ(Check(c.builtin, c.button), c.expected) << c.builtin << "(" << c.button << ")";
  // mouse_clear(-1) clears all five buttons of device 0.
  Call("mouse_clear", {Num(-1)});
  // No IO_Step in between: the clear acts on the current state.
  EXPECT_TRUE(Check("mouse_check_button", 0));
  EXPECT_FALSE(Interaction_MouseCheckButton(-1, 0));
}

TEST_F(InteractionTest, TextQueriesQuestionsAndErrors) {
  Answer(U"12.5");
  // Despite its name, get_integer keeps the fraction.
  EXPECT_EQ(Call("get_integer", {Text("How many?"), Num(0)}).val, 12.5);
  Answer(U"abc");
  // Accepted text that is not a number gives 0, whereas cancelling gives undefined.
  EXPECT_EQ(Call("get_integer", {Text("How many?"), Num(0)}).val, 0);
  Answer(U"", false);  // cancelled: no result
  EXPECT_EQ(Call("get_integer", {Text("How many?"), Num(0)}).Kind(), uint32_t(VALUE_UNDEFINED));
  Answer(U"Ada");
  RValue name = Call("get_string", {Text("Name?"), Text("")});
  ASSERT_EQ(name.Kind(), uint32_t(VALUE_STRING));
  EXPECT_STREQ(RValue::GetString(name), "Ada");
  // Freed only after the comparison above, which reads the string's own storage.
  RValue::FreeIfOwning(name);
  // A question answered with the first button (yes).
  backend.messageBoxAnswers.push_back(0);
  EXPECT_EQ(Call("show_question", {Text("Sure?")}).val, 1);
  // The queue holds button indexes, the reverse of the result: button 0 returns 1 and button 1
  // returns 0.
  backend.messageBoxAnswers.push_back(1);
  EXPECT_EQ(Call("show_question", {Text("Sure?")}).val, 0);
  // show_error reports its text as it stands: a percent sign is not a format.
  try {
    Call("show_error", {Text("100% sure %s %d"), Num(0)});
    // Without this, a show_error that returned normally would skip the catch block and pass
    // unnoticed.
    ADD_FAILURE() << "nothing raised";
  } catch (const TdBDLException&) {
    EXPECT_STREQ(Error_LastReport(), "100% sure %s %d");
  }
}

TEST_F(InteractionTest, HighScoreBuiltinsReadAndWriteTheTable) {
  Call("highscore_add", {Text("ann"), Num(30)});
  Call("highscore_add", {Text("bob"), Num(40)});
  // Places count from 1 and the highest score leads, so bob's 40 outranks ann's 30 although it was
  // added later.
  RValue first = Call("highscore_name", {Num(1)});
  EXPECT_STREQ(RValue::GetString(first), "bob");
  RValue::FreeIfOwning(first);
  EXPECT_EQ(Call("highscore_value", {Num(2)}).val, 30);
  Call("highscore_clear", {});
  // An empty place reads as a score of 0.
  EXPECT_EQ(Call("highscore_value", {Num(1)}).val, 0);
}

}  // namespace
