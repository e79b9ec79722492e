// The legacy joystick events: the first two joysticks' stick directions and first eight buttons
// fire Mouse-category events on every instance that has them, a device change probes again, and
// a game without such events never looks.
#include <gtest/gtest.h>

#include "platform/input/test/fake_joysticks.h"
#include "runtime/input/gamepad/gamepad.h"
#include "runtime/window/game_window.h"
#include "runtime/world/dispatch/legacy_joystick.h"
#include "tests/world/dispatch_fixture.h"

namespace {

using dispatchtest::DispatchTest;
using Log = std::vector<std::string>;
constexpr int32_t kMouseEvent = 6;

class LegacyJoystickTest : public DispatchTest {
 protected:
  void SetUp() override {
    DispatchTest::SetUp();
    Gamepad_SetBackend(&fake);
    Joystick_Reset();
  }
  void TearDown() override {
    Gamepad_SetBackend(nullptr);
    Joystick_Reset();
    DispatchTest::TearDown();
  }
  // A device with two axes and eight buttons.
  int32_t Plug() { return fake.Plug("03000000341200007856000000000000", "stick", 2, 8, 0); }
  Log Update(bool enabled = true) {
    fake.Poll();
    Joystick_Update(enabled);
    return TakeLog();
  }
  plat::FakeJoysticks fake;
};

TEST_F(LegacyJoystickTest, DirectionsAndButtonsOfTwoJoysticks) {
  std::vector<std::pair<int32_t, int32_t>> events;
  for (int32_t s : {16, 17, 18, 19, 21, 28, 31, 32, 33, 34, 36, 43}) events.push_back({kMouseEvent, s});
  LoadObjects({{"obj_stick", events}});
  New(0);
  const int32_t one = Plug(), two = Plug();
  EXPECT_TRUE(Update().empty());  // both sticks in the middle, nothing held
  // About 40% of the travel from the middle counts: -0.35 is not left yet, -0.5 is.
  fake.Axis(one, 0, -0.35f);
  EXPECT_TRUE(Update().empty());
  fake.Axis(one, 0, -0.5f);
  fake.Axis(one, 1, 0.5f);
  fake.Button(one, 0, 1);
  fake.Button(one, 7, 1);
  fake.Axis(two, 0, 0.9f);
  fake.Axis(two, 1, -0.9f);
  fake.Button(two, 7, 1);
  EXPECT_EQ(Update(), (Log{"100001:6/16", "100001:6/19", "100001:6/21", "100001:6/28", "100001:6/32",
                           "100001:6/33", "100001:6/43"}));
  // Held, they fire every step.
  EXPECT_EQ(Update().size(), 7u);
  // -nodirectinput: none of it.
  EXPECT_TRUE(Update(false).empty());
}

TEST_F(LegacyJoystickTest, ADeviceChangeProbesTheJoysticksAgain) {
  LoadObjects({{"obj_stick", {{kMouseEvent, 21}}}});
  New(0);
  const int32_t first = Plug();
  EXPECT_TRUE(Update().empty());
  // The joystick is swapped for another within one frame: the count is the same, so only the
  // window's device-change message makes the update look again.
  fake.Unplug(first);
  const int32_t second = Plug();
  fake.Button(second, 0, 1);
  EXPECT_TRUE(Update().empty());
  Window_HandleInput(WM_DEVICECHANGE, 0, 0);
  EXPECT_EQ(Update(), (Log{"100001:6/21"}));
}

TEST_F(LegacyJoystickTest, AGameWithoutJoystickEventsNeverReadsThem) {
  LoadObjects({{"obj_plain", {{kMouseEvent, 4}}}});
  New(0);
  const int32_t stick = Plug();
  fake.Button(stick, 0, 1);
  EXPECT_TRUE(Update().empty());
  // Counted once: an object changing its events later changes nothing.
  EXPECT_TRUE(Update().empty());
}

}  // namespace
