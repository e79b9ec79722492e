// Virtual keys pressed by touches: the frame's touches hold the keys under them, in GUI
// coordinates, on top of the keyboard; and the table's saved block.
#include <gtest/gtest.h>

#include "runtime/files/buffers/buffer.h"
#include "runtime/graphics/display_modes/display_modes.h"
#include "runtime/input/io_state.h"
#include "runtime/input/virtual_keys.h"

namespace {

class VirtualKeysTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Display_ModeState().guiInverse = Matrix44::Identity();
    IO_SetWindowBackend(nullptr);
    IO_SetInputLog(nullptr, false, false);
    IO_Init();
    Step();
  }
  void TearDown() override {
    Display_ModeState().guiInverse = Matrix44::Identity();
    IO_Shutdown();
  }
  // One frame: the main loop copies the touch table, then the input step runs.
  static void Step() {
    IO_CopyTouchTable();
    IO_Step();
  }
};

TEST_F(VirtualKeysTest, AFingerHoldsItsKeyFromPressToRelease) {
  const int32_t handle = VirtualKey_Add(100, 100, 50, 40, 'K');
  ASSERT_EQ(handle, 1);
  IO_OnPointerDown(11, 120, 110);
  for (int frame = 0; frame < 5; ++frame) {
    Step();
    EXPECT_TRUE(IO_KeyDown('K')) << frame;
    EXPECT_EQ(IO_KeyPressed('K'), frame == 0) << frame;
    IO_OnPointerUpdate(11, 121 + frame, 111);
  }
  // A second finger in the same key holds it once; lifting one of the two changes nothing.
  IO_OnPointerDown(12, 140, 130);
  Step();
  IO_OnPointerUp(11, 125, 111);
  Step();
  EXPECT_TRUE(IO_KeyDown('K'));
  EXPECT_FALSE(IO_KeyPressed('K') || IO_KeyReleased('K'));
  IO_OnPointerUp(12, 140, 130);
  Step();
  EXPECT_FALSE(IO_KeyDown('K'));
  EXPECT_TRUE(IO_KeyReleased('K'));
  Step();
  EXPECT_FALSE(IO_KeyReleased('K'));
}

TEST_F(VirtualKeysTest, EdgesKindsOfKeyAndTheMouse) {
  VirtualKey_Add(0, 0, 10, 10, 'A');     // handle 1
  VirtualKey_Add(20, 0, 10, 10, 0);      // a mouse-button key: drives nothing here
  VirtualKey_Add(40, 0, 10, 10, 300);    // past the key range: ignored
  // The right and bottom edges are outside; the left and top inside.
  IO_OnPointerDown(1, 10, 5);
  IO_OnPointerDown(2, 20, 0);
  IO_OnPointerDown(3, 45, 5);
  Step();
  EXPECT_FALSE(IO_KeyDown('A'));
  for (int32_t k = 0; k < kIOKeyCount; ++k) EXPECT_FALSE(IO_KeyDown(k)) << k;
  IO_OnPointerUp(1, 10, 5);
  IO_OnPointerUp(2, 20, 0);
  IO_OnPointerUp(3, 45, 5);
  // The mouse's button 1 takes a touch record, so it presses a key too.
  IO_OnMouseButtonDown(1, 5, 5);
  Step();
  EXPECT_TRUE(IO_KeyPressed('A'));
  IO_OnMouseButtonUp(1, 5, 5);
  Step();
  EXPECT_TRUE(IO_KeyReleased('A'));

  // Only the first 32 records can be hit.
  VirtualKey_DeleteAll();
  for (int32_t i = 0; i < 33; ++i) VirtualKey_Add(500, 500, 10, 10, i < 32 ? 'B' : 'C');
  IO_OnPointerDown(4, 505, 505);
  Step();
  EXPECT_TRUE(IO_KeyDown('B'));
  EXPECT_FALSE(IO_KeyDown('C'));
  // Deleting the first of two keys and adding again reuses its slot.
  VirtualKey_DeleteAll();
  EXPECT_EQ(VirtualKey_Add(0, 0, 1, 1, 'D'), 1);
  EXPECT_EQ(VirtualKey_Add(0, 0, 1, 1, 'E'), 2);
  VirtualKey_Delete(0);
  EXPECT_EQ(VirtualKey_Add(0, 0, 1, 1, 'F'), 1);
}

TEST_F(VirtualKeysTest, KeysLieInTheGuiLayer) {
  // A GUI layer at half the window's scale: the window point (200, 200) is GUI (100, 100).
  Matrix44 half = Matrix44::Identity();
  half.m[0] = half.m[5] = 0.5f;
  Display_ModeState().guiInverse = half;
  VirtualKey_Add(90, 90, 20, 20, 'G');
  IO_OnPointerDown(5, 200, 200);
  Step();
  EXPECT_TRUE(IO_KeyDown('G'));
  IO_OnPointerUpdate(5, 100, 100);  // GUI (50, 50): outside
  Step();
  EXPECT_TRUE(IO_KeyReleased('G'));
}

TEST_F(VirtualKeysTest, TheSavedBlockComesBackOrIsRefused) {
  VirtualKey_Add(1, 2, 3, 4, 'H');
  VirtualKey_FromHandle(VirtualKey_Add(5, 6, 7, 8, 'I'))->flags |= VKEY_VISIBLE;
  Buffer_Standard b(16, eBuffer_Grow, 1);
  VirtualKey_WriteAll(&b);
  EXPECT_EQ(b.Position(), 8 + kVirtualKeyCount * (2 * 2 + 10 * 4));
  const int32_t size = b.Position();
  VirtualKey_DeleteAll();
  b.Seek(0, 0);
  ASSERT_TRUE(VirtualKey_ReadAll(&b));
  EXPECT_EQ(b.Position(), size);
  const VirtualKey* k = VirtualKey_FromHandle(2);
  EXPECT_EQ(k->flags, VKEY_IN_USE | VKEY_VISIBLE);
  EXPECT_EQ(k->right, 12);
  EXPECT_EQ(k->key, 'I');
  EXPECT_EQ(VirtualKey_FromHandle(1)->bottom, 6);

  struct Case {
    const char* what;
    int32_t offset, value;  // the s32 written over the block at the offset
    int32_t cut;            // bytes cut from the end
  } const cases[] = {{"another version", 0, 851, 0}, {"more than 128 records", 4, 129, 0},
                     {"a negative count", 4, -1, 0}, {"cut short", 0, 852, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Buffer_Standard bad(size - c.cut, eBuffer_Fixed, 1);
    bad.WriteBytes(b.Data(), size - c.cut, 1);
    bad.Poke(c.offset, eBuffer_S32, BufferValue::FromInteger(eBuffer_S32, c.value));
    bad.Seek(0, 0);
    VirtualKey_DeleteAll();
    VirtualKey_Add(9, 9, 9, 9, 'J');
    EXPECT_FALSE(VirtualKey_ReadAll(&bad));
    EXPECT_EQ(bad.Position(), 0);
    EXPECT_EQ(VirtualKey_FromHandle(1)->key, 'J');  // unchanged
    EXPECT_EQ(VirtualKey_FromHandle(2)->flags, 0);
  }
}

}  // namespace
