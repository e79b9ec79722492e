// The keyboard and mouse state: what one step reports of the messages that arrived before it.
#include <gtest/gtest.h>

#include <string>

#include "platform/window/null/null_window.h"
#include "runtime/input/io_state.h"

namespace {

class IOStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    IO_SetWindowBackend(nullptr);
    IO_Init();
    IO_Step();  // the first poll copies the (empty) step state into the live one
  }
  void TearDown() override { IO_SetWindowBackend(nullptr); }
  // A window of w by h whose devices the state reads.
  void UseWindow(int32_t w, int32_t h) {
    window.created = true;
    window.clientW = w;
    window.clientH = h;
    IO_SetWindowBackend(&window);
  }
  plat::window::NullWindowBackend window;
  static void Type(const std::u32string& text) {
    for (char32_t c : text) IO_OnChar(uint32_t(c));
  }
};

TEST_F(IOStateTest, KeysAcrossSteps) {
  IO_OnKeyDown('A', 0, false);
  IO_Step();
  EXPECT_TRUE(IO_KeyDown('A'));
  EXPECT_TRUE(IO_KeyPressed('A'));
  EXPECT_EQ(IO_GetKey(), 'A');
  IO_Step();  // held: no new press
  EXPECT_TRUE(IO_KeyDown('A'));
  EXPECT_FALSE(IO_KeyPressed('A'));
  IO_OnKeyUp('A', 0);
  IO_Step();
  EXPECT_FALSE(IO_KeyDown('A'));
  EXPECT_TRUE(IO_KeyReleased('A'));
  EXPECT_EQ(IO_GetKey(), 0);
  EXPECT_EQ(IO_GetLastKey(), 'A');
  IO_Step();
  EXPECT_FALSE(IO_KeyReleased('A'));

  // Down and up between two steps: pressed and released together, not held.
  IO_OnKeyDown('B', 0, false);
  IO_OnKeyUp('B', 0);
  IO_Step();
  EXPECT_TRUE(IO_KeyPressed('B'));
  EXPECT_TRUE(IO_KeyReleased('B'));
  EXPECT_FALSE(IO_KeyDown('B'));
}

TEST_F(IOStateTest, RepeatAndKeyAlreadyDownDoNotPress) {
  IO_OnKeyDown('C', 0, true);
  IO_Step();
  EXPECT_TRUE(IO_KeyDown('C'));
  EXPECT_FALSE(IO_KeyPressed('C'));
  EXPECT_EQ(IO_GetKey(), 'C');
  IO_OnKeyDown('D', 0, false);
  IO_OnKeyDown('D', 0, false);
  IO_Step();
  EXPECT_TRUE(IO_KeyPressed('D'));
  IO_OnKeyDown('D', 0, false);
  IO_Step();
  EXPECT_FALSE(IO_KeyPressed('D'));
  EXPECT_EQ(IO_GetLastKey(), 'D');
}

TEST_F(IOStateTest, ReleasingCurrentKeyFallsBackToEarlierHeldKey) {
  IO_OnKeyDown('W', 0, false);
  IO_OnKeyDown('D', 0, false);
  IO_OnKeyUp('D', 0);
  IO_Step();
  EXPECT_EQ(IO_GetKey(), 'W');
  IO_OnKeyUp('W', 0);
  IO_Step();
  EXPECT_EQ(IO_GetKey(), 0);
  // The earlier key no longer held: nothing to fall back to.
  IO_OnKeyDown('W', 0, false);
  IO_OnKeyDown('D', 0, false);
  IO_OnKeyUp('W', 0);
  IO_OnKeyUp('D', 0);
  IO_Step();
  EXPECT_EQ(IO_GetKey(), 0);
}

TEST_F(IOStateTest, KeyMapAndRanges) {
  IO_SetKeyMap('Q', 'Z');
  IO_OnKeyDown('Q', 0, false);
  IO_OnKeyDown(300, 0, false);  // dropped
  IO_Step();
  EXPECT_TRUE(IO_KeyDown('Z'));
  EXPECT_FALSE(IO_KeyDown('Q'));
  EXPECT_EQ(IO_GetKeyMap(300), 300);
  EXPECT_FALSE(IO_KeyDown(256));
  EXPECT_FALSE(IO_KeyDown(-1));
  IO_SetKey(256);
  EXPECT_EQ(IO_GetKey(), 'Z');
  EXPECT_FALSE(IO_MouseButtonDown(6, 0));
  EXPECT_FALSE(IO_MouseButtonDown(1, 10));
  IO_SetMouseButton(0, 0);  // not a button: no effect
  IO_SetMouseButton(0, 3);
  EXPECT_EQ(IO_GetMouseButton(0), 3);
  IO_SetMouseButton(0, 0);
  EXPECT_EQ(IO_GetMouseButton(0), 3);
}

TEST_F(IOStateTest, MouseButtons) {
  // Down and up between two steps reports the release only.
  IO_OnMouseButtonDown(2, 5, 5);
  IO_OnMouseButtonUp(2, 5, 5);
  IO_Step();
  EXPECT_FALSE(IO_MouseButtonPressed(2, 0));
  EXPECT_TRUE(IO_MouseButtonReleased(2, 0));
  EXPECT_FALSE(IO_MouseButtonDown(2, 0));
  EXPECT_EQ(IO_GetMouseLastButton(0), 2);

  IO_OnMouseButtonDown(1, 10, 20);
  IO_Step();
  EXPECT_TRUE(IO_MouseButtonPressed(1, 0));
  EXPECT_TRUE(IO_MouseButtonDown(1, 0));
  EXPECT_EQ(IO_GetMouseButton(0), 1);
  IO_Step();
  EXPECT_FALSE(IO_MouseButtonPressed(1, 0));
  EXPECT_TRUE(IO_MouseButtonDown(1, 0));
  IO_OnMouseButtonUp(1, 10, 20);
  IO_Step();
  EXPECT_TRUE(IO_MouseButtonReleased(1, 0));
  EXPECT_FALSE(IO_MouseButtonDown(1, 0));
  EXPECT_EQ(IO_GetMouseButton(0), 0);

  IO_OnWheelDown();
  IO_Step();
  EXPECT_TRUE(IO_MouseWheelDown(0));
  EXPECT_FALSE(IO_MouseWheelUp(0));
  IO_Step();
  EXPECT_FALSE(IO_MouseWheelDown(0));
}

TEST_F(IOStateTest, KeyboardStringLimits) {
  IO_OnChar(VK_BACK);  // empty: only the last character changes
  IO_Step();
  EXPECT_EQ(IO_GetKeyboardString(), "");
  EXPECT_EQ(IO_GetLastChar(), VK_BACK);

  Type(U"h\u00e9\U0001F600");
  IO_OnChar(13);  // control characters are not text
  IO_Step();
  EXPECT_EQ(IO_GetKeyboardString(), "h\xC3\xA9\xF0\x9F\x98\x80");
  EXPECT_EQ(IO_GetLastChar(), 13);

  // Typing into a full text keeps the whole text (it is never set back), and backspace still
  // works on it.
  IO_SetKeyboardString(std::string(1023, 'a').c_str());
  Type(U"bcd");
  IO_Step();
  const std::string full = std::string(1023, 'a') + "b";
  EXPECT_EQ(IO_KeyboardStringLength(), 1024);
  EXPECT_EQ(IO_GetKeyboardString(), full);
  IO_OnChar(VK_BACK);
  IO_OnChar('x');
  IO_Step();
  EXPECT_EQ(IO_GetKeyboardString(), std::string(1023, 'a') + "x");

  IO_SetKeyboardString(std::string(2000, 'q').c_str());
  EXPECT_EQ(IO_GetKeyboardString(), std::string(1024, 'q'));
  IO_SetKeyboardString(nullptr);
  EXPECT_EQ(IO_GetKeyboardString(), "");
}

TEST_F(IOStateTest, ClearsAndActivation) {
  IO_OnKeyDown('A', 0, false);
  Type(U"ab");
  IO_OnMouseButtonDown(3, 0, 0);
  IO_Step();
  IO_ClearKeyboard();  // the window lost the activation: keys go, the text stays
  IO_Step();
  EXPECT_FALSE(IO_KeyDown('A'));
  EXPECT_EQ(IO_GetKeyboardString(), "ab");
  EXPECT_TRUE(IO_MouseButtonDown(3, 0));
  IO_Clear();
  IO_Step();
  EXPECT_EQ(IO_GetKeyboardString(), "");
  EXPECT_FALSE(IO_MouseButtonDown(3, 0));
  EXPECT_EQ(IO_GetMouseLastButton(0), 0);
}

TEST_F(IOStateTest, SideShiftKeysFollowTheKeyboard) {
  UseWindow(640, 480);
  window.physicalKeys = {VK_LSHIFT};
  IO_OnKeyDown(VK_SHIFT, 0, false);
  IO_Step();
  EXPECT_TRUE(IO_KeyDown(VK_LSHIFT));
  EXPECT_TRUE(IO_KeyPressed(VK_LSHIFT));
  EXPECT_FALSE(IO_KeyDown(VK_RSHIFT));
  IO_Step();
  EXPECT_FALSE(IO_KeyPressed(VK_LSHIFT));
  window.physicalKeys.clear();
  IO_OnKeyUp(VK_SHIFT, 0);
  IO_Step();
  EXPECT_FALSE(IO_KeyDown(VK_LSHIFT));
  EXPECT_TRUE(IO_KeyReleased(VK_LSHIFT));
}

TEST_F(IOStateTest, MouseIsDeviceZeroUntilAFingerTakesRecordZero) {
  IO_OnMouseMove(30, 40);
  IO_OnMouseButtonDown(1, 30, 40);
  IO_Step();
  EXPECT_TRUE(IO_MouseButtonPressed(1, 0));
  EXPECT_EQ(IO_DeviceWindowX(0), 30);
  IO_OnMouseButtonUp(1, 30, 40);
  IO_Step();

  // A finger first: it is device 0, and the mouse's button 1 becomes device 1.
  ASSERT_TRUE(IO_OnPointerDown(77, 5, 6));
  IO_OnMouseMove(50, 60);
  IO_OnMouseButtonDown(1, 50, 60);
  IO_Step();
  EXPECT_TRUE(IO_MouseButtonPressed(1, 0));  // the finger's contact
  EXPECT_EQ(IO_DeviceWindowX(0), 5);
  EXPECT_TRUE(IO_MouseButtonPressed(1, 1));
  EXPECT_TRUE(IO_MouseButtonDown(1, 1));
  EXPECT_EQ(IO_DeviceWindowX(1), 50);
  EXPECT_EQ(IO_TouchTable()[1].pointerId, 0);
  ASSERT_TRUE(IO_OnPointerUp(77, 5, 6));
  IO_Step();
  EXPECT_TRUE(IO_MouseButtonReleased(1, 0));
  EXPECT_FALSE(IO_OnPointerUpdate(77, 1, 1));  // gone

  // The table holds 128 pointers; the next one is refused.
  IO_OnMouseButtonUp(1, 50, 60);
  for (int i = 0; i < kTouchRecordCount; ++i) ASSERT_TRUE(IO_OnPointerDown(100 + i, i, i));
  EXPECT_FALSE(IO_OnPointerDown(999, 0, 0));
}

TEST_F(IOStateTest, MouseDeltaAndLock) {
  UseWindow(200, 100);
  int warps = 0;
  // A step that put the cursor back at the centre: the window reports the move it made.
  auto step = [&] {
    window.warpX = window.warpY = -1;
    IO_Step();
    if (window.warpX < 0) return;
    ++warps;
    IO_OnMouseMove(window.warpX, window.warpY);
  };
  IO_OnMouseMove(10, 10);
  step();
  IO_OnMouseMove(15, 7);
  step();
  EXPECT_EQ(IO_MouseDeltaX(), 5);
  EXPECT_EQ(IO_MouseDeltaY(), -3);
  EXPECT_EQ(warps, 0);

  IO_SetMouseLocked(true);
  for (int i = 0; i < 10; ++i) {
    IO_OnMouseMove(130, 50);
    step();
    EXPECT_EQ(IO_MouseDeltaX(), 0) << i;
  }
  IO_OnMouseMove(130, 45);
  step();
  EXPECT_EQ(IO_MouseDeltaX(), 30);
  EXPECT_EQ(IO_MouseDeltaY(), -5);
  EXPECT_EQ(warps, 11);
  EXPECT_EQ(window.warpX, 100);
  EXPECT_EQ(window.warpY, 50);
  IO_SetMouseLocked(true);  // unchanged: the skip does not start again
  IO_OnMouseMove(101, 50);
  step();
  EXPECT_EQ(IO_MouseDeltaX(), 1);
}

}  // namespace
