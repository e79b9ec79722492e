// The product wiring of the window and input: window messages pumped by the runner's message
// pump reach the step state through the frame body's input step, and from there the keyboard
// events, the mouse builtins and variables; the window's builtins are registered by name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/window/null/null_window.h"
#include "runtime/code/builtins.h"
#include "runtime/code/error.h"
#include "runtime/core/console.h"
#include "runtime/core/error_report.h"
#include "runtime/core/value.h"
#include "runtime/graphics/display.h"
#include "runtime/graphics/display_modes/display_modes.h"
#include "runtime/graphics/graphics_hooks.h"
#include "runtime/input/io_state.h"
#include "runtime/window/game_window.h"
#include "runtime/window/window_services.h"
#include "runtime/world/dispatch/event.h"
#include "runtime/world/instances/instance.h"
#include "runtime/world/rooms/room_change.h"
#include "runtime/shell/frame_loop.h"
#include "runtime/shell/game_data.h"
#include "runtime/shell/runner.h"
#include "runtime/shell/startup.h"
#include "runtime/shell/transitions.h"
#include "tests/data/game_fixture.h"
#include "tests/shell/booted_game_fixture.h"
#include "tools/datafile/writer_objects.h"
#include "tools/datafile/writer_rooms.h"

namespace {

int g_pressesOfA = 0;
void CountPress(CInstance*, CInstance*) { ++g_pressesOfA; }

class InputWiringTest : public shelltest::BootedGameTest {
 protected:
  void TearDown() override {
    Window_Destroy();
    Window_SetBackend(nullptr);
    Window_State() = WindowState{};
    BootedGameTest::TearDown();
  }
  // The start-up made its own window ("Create Window"); the test's takes its place so that the
  // test can type into it.
  void UseTestWindow() {
    Window_Destroy();
    Window_State() = WindowState{};
    Window_SetBackend(&window);
    ASSERT_TRUE(Window_Create(640, 480, 0));
    IO_Init();
  }
  void Push(plat::window::EventKind kind, int32_t key = 0, int32_t button = 0, int32_t x = 0, int32_t y = 0) {
    plat::window::Event e;
    e.kind = kind;
    e.key = key;
    e.button = button;
    e.x = x;
    e.y = y;
    window.events.push_back(e);
  }
  plat::window::NullWindowBackend window;
};

TEST_F(InputWiringTest, WindowMessagesReachEventsBuiltinsAndVariables) {
  datafile::DataFileWriter w;
  datatest::RoutineTable().push_back(
      GeneratedFunction{"bdl_Object_obj_keys_KeyPress_65", reinterpret_cast<void*>(CountPress), nullptr});
  const int code = w.AddCode("bdl_Object_obj_keys_KeyPress_65");
  datafile::ObjectSpec keys;
  keys.name = "obj_keys";
  keys.events = {{EVENT_KEYPRESS, 'A', code}};
  datafile::AddObjects(w, {keys});
  datafile::RoomSpec room;
  room.name = "rm_keys";
  room.width = 320;
  room.height = 240;
  room.instances = {{5, 5, 0, 100001}};
  datafile::AddRooms(w, {room});
  ASSERT_TRUE(Load(w)) << LoadGame_LastError();
  EXPECT_NE(Window_Backend(), nullptr);  // the start-up's window
  UseTestWindow();
  Runner_State() = RunnerState{};
  Room_PendingRequest() = kRoomRequestNone;
  Run_Start();
  Run_FrameBody();  // the first step takes the state as it stands
  g_pressesOfA = 0;

  using plat::window::EventKind;
  Push(EventKind::KeyDown, 'A');
  Push(EventKind::MouseMove, 0, 0, 320, 240);
  Push(EventKind::ButtonDown, 0, 2, 320, 240);
  Runner_ProcessMessages();
  Run_FrameBody();
  EXPECT_EQ(g_pressesOfA, 1);
  EXPECT_TRUE(Call("mouse_check_button_pressed", {Num(2)}).AsBool());
  EXPECT_TRUE(Call("mouse_check_button", {Num(-1)}).AsBool());
  // The 640 by 480 window shows the 320 by 240 room.
  EXPECT_EQ(Call("window_views_mouse_get_x", {}).AsReal(), 160);
  EXPECT_EQ(Call("window_mouse_get_x", {}).AsReal(), 320);
  Run_FrameBody();
  EXPECT_EQ(g_pressesOfA, 1);  // held, not pressed again
  EXPECT_FALSE(Call("mouse_check_button_pressed", {Num(2)}).AsBool());

  // Closing the window ends the main loop.
  Runner_State().running = true;
  Push(EventKind::Close);
  Runner_ProcessMessages();
  EXPECT_FALSE(Runner_State().running);

  Call("window_set_caption", {Text("Wired")});
  EXPECT_EQ(window.title, "Wired");
  Call("clipboard_set_text", {Text("copied")});
  EXPECT_EQ(window.clipboard, "copied");
  EXPECT_FALSE(Call("keyboard_check_direct", {Num(1)}).AsBool());
  window.physicalKeys = {'Q'};
  EXPECT_TRUE(Call("keyboard_check_direct", {Num(1)}).AsBool());
}

// The display code sizes and places the window through the window back end, and the window's
// resize countdown running out hands its full-screen state and asked-for size to the display.
TEST_F(InputWiringTest, DisplayModesReachTheWindowAndTheWindowsCountdownResetsTheDisplay) {
  UseTestWindow();
  WindowServices& services = Window_Services();
  ASSERT_NE(services.setClientRect, nullptr);
  services.setClientRect(30, 40, 320, 200);
  EXPECT_EQ(Window_GetWidth(), 320);
  EXPECT_EQ(Window_GetHeight(), 200);
  int32_t x = 0, y = 0;
  ASSERT_TRUE(services.getClientPosition(&x, &y));
  EXPECT_EQ(x, 30);
  EXPECT_EQ(y, 40);

  g_RunnerFrame.displayChangeCountdown = 0;
  g_Display.pendingWidth = g_Display.pendingHeight = -1;
  Window_SetSize(800, 600);  // starts the window's countdown
  for (int frame = 0; frame < 10; ++frame) Window_StepResizeCountdown();
  EXPECT_FALSE(g_RunnerWindow.fullscreenRequested);
  EXPECT_EQ(g_Display.pendingWidth, 800);
  EXPECT_EQ(g_Display.pendingHeight, 600);
  EXPECT_EQ(g_RunnerFrame.displayChangeCountdown, 1) << "the display resets this frame";

  g_RunnerFrame.displayChangeCountdown = 0;
  Window_SetFullscreen(true);
  for (int frame = 0; frame < 10; ++frame) Window_StepResizeCountdown();
  EXPECT_TRUE(g_RunnerWindow.fullscreenRequested);
  EXPECT_EQ(g_RunnerFrame.displayChangeCountdown, 1);
  g_RunnerFrame.displayChangeCountdown = 0;
  g_RunnerWindow.fullscreenRequested = false;
}

}  // namespace
