// What the running game posts for the debugger, through the builtins game code calls, and the
// instance a click names while the debugger holds the game paused.
#include <string>
#include <vector>

#include "runtime/core/debug_messages.h"
#include "runtime/core/error_report.h"
#include "runtime/debug/debug_internal.h"
#include "runtime/debug/debug_link.h"
#include "runtime/input/io_state.h"
#include "runtime/world/cameras/view_mapping.h"
#include "runtime/world/rooms/game_save.h"
#include "tests/support/game_driver.h"

namespace {

TEST(DebugNotifications, BuiltinsPostTheirMessagesOnlyWhenTheDataFileAllowsIt) {
  GameDriver game;
  ASSERT_TRUE(game.Boot()) << game.Error();
  const GameValue buffer = game.Call("buffer_create", {64, 1, 1});  // for the buffer saves
  struct Row {
    const char* builtin;
    std::vector<GameValue> args;
    int32_t level;
    const char* text;
  } rows[] = {
      {"debug_event", {GameValue::Text("50% done %s")}, 1, "50% done %s"},
      {"show_message", {GameValue::Text("hello")}, 1, "Show modal dialog"},
      {"show_question", {GameValue::Text("sure?")}, 1, "Show modal dialog"},
      {"game_save", {GameValue::Text("slot.sav")}, 2, "Save game"},
      {"game_load", {GameValue::Text("slot.sav")}, 2, "Load game"},
      {"game_save_buffer", {buffer}, 2, "Save game"},
      {"game_load_buffer", {buffer}, 2, "Load game"},
      {"game_restart", {}, 2, "Game restarted"},
      {"show_error", {GameValue::Text("broken"), GameValue(0.0)}, 1, "Show error"},
  };
  for (bool allowed : {true, false}) {
    Debug_SetDataFileSwitches(true, !allowed);
    for (const Row& row : rows) {
      Debug_ClearMessages();
      try {
        game.Call(row.builtin, row.args);
      } catch (TdBDLException& e) {  // show_error raises its error after posting
        RValue::FreeIfOwning(e.value);
      }
      Game_ClearQueuedLoad();  // each load row queues its own
      const DebugMessageQueue& q = Debug_MessageQueue();
      ASSERT_EQ(q.count, allowed ? 1 : 0) << row.builtin;
      if (!allowed) continue;
      EXPECT_EQ(q.items[0].level, row.level) << row.builtin;
      EXPECT_STREQ(q.items[0].text, row.text) << row.builtin;
    }
  }
  Debug_ClearMessages();
}

TEST(DebugNotifications, APressWhilePausedNamesTheInstanceUnderTheMouse) {
  GameDriver game;
  ASSERT_TRUE(game.Boot()) << game.Error();
  // A window point far from the room's own instances, and an instance placed under it.
  const int32_t wx = 3, wy = 3;
  float rx = 0, ry = 0;
  Window_ToRoomCoords(wx, wy, &rx, &ry);
  const int32_t id = game.Create("obj_1player", rx, ry);
  auto press = [](int32_t x, int32_t y, bool down) {
    IO_OnMouseMove(x, y);
    if (down) IO_OnMouseButtonDown(1, x, y);
    else IO_OnMouseButtonUp(1, x, y);
    IO_Step();
    Debug_PickInstanceUnderMouse();
  };
  DebugLinkState& link = Debug_LinkState();
  link.instanceUnderMouse = -1;
  link.mouseWasDown = false;
  press(wx, wy, true);
  EXPECT_EQ(link.instanceUnderMouse, id);
  // Holding the button picks nothing new; releasing keeps the pick.
  link.instanceUnderMouse = 77;
  press(wx, wy, true);
  EXPECT_EQ(link.instanceUnderMouse, 77);
  press(wx, wy, false);
  EXPECT_EQ(link.instanceUnderMouse, 77);
  // A press where the instance is no longer (deactivated) names none.
  game.Call("instance_deactivate_object", {GameValue(double(id))});
  game.Step();
  press(wx, wy, true);
  EXPECT_NE(link.instanceUnderMouse, id);
  EXPECT_NE(link.instanceUnderMouse, 77);
  press(wx, wy, false);
}

}  // namespace
