// The gamepad table over the scripted joystick back end: slots given on arrival and freed on
// departure with their events, the standard and mapped layouts with the code tables, dead
// zones, thresholds and axis halves, the window focus, vibration and -nodirectinput.
#include "tests/input/gamepad_fixture.h"

namespace {

using gamepadtest::GamepadTest;
using gamepadtest::kMappedGuid;
using gamepadtest::kUnknownGuid;
using Events = std::vector<std::string>;

TEST_F(GamepadTest, ArrivalsAndDeparturesTakeTheLowestFreeSlotWithEvents) {
  const int32_t a = fake.Plug(kUnknownGuid, "Pad A", 2, 4, 1);
  const int32_t b = fake.Plug(kUnknownGuid, "Pad B", 2, 4, 1);
  Gamepad_Update();
  EXPECT_EQ(TakeEvents(), (Events{"discovered 4", "discovered 5"}));
  EXPECT_NE(DebugConsole().TakeCapture().find(std::string("No gamepad mapping found for GUID ") + kUnknownGuid),
            std::string::npos);
  EXPECT_EQ(Gamepad_Get(4)->Description(), "Pad A");
  EXPECT_EQ(Gamepad_Get(4)->Guid(), kUnknownGuid);
  EXPECT_EQ(Gamepad_Get(4)->ButtonCount(), 4);  // raw layout
  EXPECT_EQ(Gamepad_Get(4)->HatCount(), 1);

  fake.Unplug(a);
  fake.Button(b, 0, 1.0f);
  Gamepad_Update();
  EXPECT_EQ(TakeEvents(), Events{"lost 4"});
  EXPECT_FALSE(Gamepad_Get(4)->Connected());
  EXPECT_EQ(Gamepad_Get(4)->ButtonCount(), 0);
  EXPECT_EQ(Gamepad_Get(4)->Description(), "");
  EXPECT_TRUE(Gamepad_Get(5)->ButtonCheck(0));

  // Plugged back (a new instance): the lowest free slot again, ahead of 6.
  const int32_t c = fake.Plug(kUnknownGuid, "Pad A", 2, 4, 1);
  Gamepad_Update();
  EXPECT_EQ(TakeEvents(), Events{"discovered 4"});
  fake.Unplug(b);
  fake.Unplug(c);
  Gamepad_Update();
  EXPECT_EQ(TakeEvents(), (Events{"lost 4", "lost 5"}));
  fake.Plug(kUnknownGuid, "Pad D", 2, 4, 1);
  Gamepad_Update();
  EXPECT_EQ(TakeEvents(), Events{"discovered 4"});

  // Pads with a mapping go to slots 0-3 first, then to the others.
  std::vector<int32_t> mapped;
  for (int i = 0; i < 5; ++i) mapped.push_back(fake.Plug(kMappedGuid, "xpad", 6, 11, 1));
  Gamepad_Update();
  EXPECT_EQ(TakeEvents(), (Events{"discovered 0", "discovered 1", "discovered 2", "discovered 3", "discovered 5"}));
  EXPECT_EQ(Gamepad_Get(0)->Description(), "Xbox 360 Controller");
  fake.Unplug(mapped[0]);
  Gamepad_Update();
  EXPECT_EQ(TakeEvents(), Events{"lost 0"});
  fake.Plug(kMappedGuid, "xpad", 6, 11, 1);
  Gamepad_Update();
  EXPECT_EQ(TakeEvents(), Events{"discovered 0"});

  // Nothing changes: no event. A game restart announces every connected slot in order.
  Gamepad_Update();
  EXPECT_EQ(TakeEvents(), Events{});
  Gamepad_AnnounceAll();
  EXPECT_EQ(TakeEvents(), (Events{"discovered 0", "discovered 1", "discovered 2", "discovered 3",
                                  "discovered 4", "discovered 5"}));
}

TEST_F(GamepadTest, APadOnlyTheJoystickLayerMapsTakesItsMappingAndTheStoredOnesComeFirst) {
  // The joystick layer's lines carry its raw GUID forms (checksum, version and driver bytes).
  const int32_t other = fake.Plug(kUnknownGuid, "raw name", 6, 15, 0);
  fake.SetMapping(other, "0300abcd341200007856000001006800,Other Pad,a:b0,b:b1,back:b4,start:b6,dpup:b11,"
                         "leftx:a0,lefty:a1,rightx:a2,righty:a3,lefttrigger:a4,crc:abcd,platform:Linux,");
  const int32_t stored = fake.Plug(kMappedGuid, "xpad", 6, 11, 1);
  fake.SetMapping(stored, "030000005e0400008e02000014016800,Not The Stored One,a:b9,platform:Linux,");
  constexpr const char* kNobodysGuid = "03000000aaaa0000bbbb000000000000";
  fake.Plug(kNobodysGuid, "Nobody's Pad", 2, 4, 0);
  Gamepad_Update();
  EXPECT_EQ(TakeEvents(), (Events{"discovered 0", "discovered 1", "discovered 4"}));
  const std::string console = DebugConsole().TakeCapture();
  EXPECT_NE(console.find(std::string("No gamepad mapping found for GUID ") + kNobodysGuid), std::string::npos);
  EXPECT_EQ(console.find(std::string("No gamepad mapping found for GUID ") + kUnknownGuid), std::string::npos);

  CGamepad* pad = Gamepad_Get(0);
  EXPECT_EQ(pad->Description(), "Other Pad");
  EXPECT_EQ(pad->Guid(), kUnknownGuid);
  EXPECT_EQ(pad->ButtonCount(), 16);  // the standard layout
  EXPECT_EQ(Gamepad_Get(1)->Description(), "Xbox 360 Controller");
  EXPECT_EQ(Gamepad_Get(4)->ButtonCount(), 4);  // raw

  // Its controls play through the mapping: face button 1, pad up, the left stick pushed up.
  fake.Button(other, 0, 1.0f);
  fake.Button(other, 11, 1.0f);
  fake.Axis(other, 1, -1.0f);
  fake.Axis(other, 0, 0.5f);
  Gamepad_Update();
  EXPECT_TRUE(pad->ButtonCheck(Gamepad_MapButtonCode(0, 0x8001)));
  EXPECT_FALSE(pad->ButtonCheck(Gamepad_MapButtonCode(0, 0x8002)));
  EXPECT_TRUE(pad->ButtonCheck(Gamepad_MapButtonCode(0, 0x800D)));
  EXPECT_FLOAT_EQ(pad->GetAxisValue(Gamepad_MapAxisCode(0, 0x8012)), -1.0f);
  EXPECT_FLOAT_EQ(pad->GetAxisValue(Gamepad_MapAxisCode(0, 0x8011)), 0.5f);

  // The mapping joined the database under the normalised GUID: another pad of the model finds
  // it there, whatever its own back end offers.
  fake.Plug(kUnknownGuid, "raw name", 6, 15, 0);
  Gamepad_Update();
  EXPECT_EQ(TakeEvents(), Events{"discovered 2"});
  EXPECT_EQ(Gamepad_Get(2)->Description(), "Other Pad");
  EXPECT_NE(GamepadMapping_ToText(Gamepad_Get(2)->Mapping()).find(std::string(kUnknownGuid) + ",Other Pad,platform:linux,"),
            std::string::npos);
}

TEST_F(GamepadTest, TheFirstFourSlotsNegateVerticalSticks) {
  const int32_t pad = fake.Plug(kMappedGuid, "xpad", 6, 11, 1);
  fake.Axis(pad, 1, -1.0f);   // left stick pushed up (raw axes read negative upwards)
  fake.Axis(pad, 4, 0.5f);    // right stick half down
  fake.Axis(pad, 2, 0.0f);    // left trigger halfway (its axis rests at -1)
  fake.Axis(pad, 5, -1.0f);   // right trigger released
  fake.Button(pad, 0, 1.0f);  // a
  fake.Hat(pad, 0, plat::HAT_UP);
  Gamepad_Update();
  CGamepad* p = Gamepad_Get(0);
  ASSERT_TRUE(p->Connected());
  EXPECT_EQ(p->ButtonCount(), 16);
  EXPECT_EQ(p->AxisCount(), 4);
  const auto axis = [&](int32_t slot, int32_t code) { return Gamepad_Get(slot)->GetAxisValue(Gamepad_MapAxisCode(slot, code)); };
  const auto held = [&](int32_t slot, int32_t code) { return Gamepad_Get(slot)->ButtonCheck(Gamepad_MapButtonCode(slot, code)); };
  EXPECT_FLOAT_EQ(axis(0, 0x8012), -1.0f);  // up reads negative through the code
  EXPECT_FLOAT_EQ(axis(0, 1), 1.0f);        // the slot's own axis is positive upwards
  EXPECT_FLOAT_EQ(axis(0, 0x8014), 0.5f);
  EXPECT_TRUE(held(0, 0x8001));                 // face button 1
  EXPECT_TRUE(held(0, 0x8007));                 // a trigger at 0.5 meets the threshold 0.5
  EXPECT_FALSE(held(0, 0x8008));
  EXPECT_TRUE(held(0, 0x800D));                 // pad up
  EXPECT_FALSE(held(0, 0x800E));
  EXPECT_EQ(Gamepad_MapButtonCode(0, 0x8020), 0);  // past the table: index 0 here
  EXPECT_EQ(Gamepad_MapAxisCode(0, 0x8020), 0);

  // Without bit 2 of the feature mask the same pad takes a mapped slot from 4 on: 17 buttons
  // (controls 0-15 and back), 4 axes, then the raw controls no binding uses.
  GeneralInfo_Get().featureMask &= ~uint64_t(4);
  const int32_t other = fake.Plug(kMappedGuid, "xpad", 7, 12, 1);
  fake.Axis(other, 1, -1.0f);
  fake.Axis(other, 6, 0.25f);   // unbound raw axis
  fake.Button(other, 11, 1.0f);  // unbound raw button
  fake.Button(other, 6, 1.0f);   // back
  Gamepad_Update();
  CGamepad* m = Gamepad_Get(4);
  ASSERT_TRUE(m->Connected());
  EXPECT_EQ(m->ButtonCount(), 17 + 1);
  EXPECT_EQ(m->AxisCount(), 4 + 1);
  EXPECT_FLOAT_EQ(axis(4, 0x8012), -1.0f);  // the same sign on a mapped slot
  EXPECT_FLOAT_EQ(m->GetAxisValue(4), 0.25f);
  EXPECT_TRUE(m->ButtonCheck(17));
  EXPECT_TRUE(m->ButtonCheck(16));              // back
  EXPECT_FALSE(held(4, 0x8009));                // select reads the mapping's guide here
  EXPECT_EQ(Gamepad_MapButtonCode(4, 0x8020), -1);  // past the table: absent
  EXPECT_FALSE(held(4, 0x8020));
  EXPECT_FLOAT_EQ(axis(4, 0x8020), 0.0f);
}

struct AxisCase {
  float deadZone, raw;
  int32_t code;
  float expected;
};

TEST_F(GamepadTest, DeadZonesThresholdsAndAxisHalves) {
  CGamepad pad(4, 2);
  pad.SetConnected(true);
  const AxisCase cases[] = {
      {0.2f, 0.6f, 0, 0.5f},    {0.2f, -0.1f, 0, 0.0f},      {0.2f, -0.6f, 0, -0.5f},
      {0.2f, 0.6f, 0x8000, -0.5f}, {0.0f, 0.3f, 0, 0.3f},    {1.0f, 0.5f, 0, 0.0f},
      {1.0f, -1.0f, 0, -1.0f},  {0.0f, 0.3f, 7, 0.0f},       {0.0f, 0.3f, -1, 0.0f},
  };
  for (const AxisCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "dz " << c.deadZone << " raw " << c.raw << " code " << c.code);
    pad.axisDeadZone = c.deadZone;
    const float buttons[4] = {}, axes[2] = {c.raw, 0.0f};
    pad.SetValues(buttons, 4, axes, 2);
    EXPECT_FLOAT_EQ(pad.GetAxisValue(c.code), c.expected);
  }

  // Presses and releases against the threshold, frame by frame.
  pad.axisDeadZone = 0.2f;
  pad.buttonThreshold = 0.5f;
  const auto frame = [&](float button0, float axis0) {
    const float buttons[4] = {button0, 0, 0, 1.0f}, axes[2] = {axis0, 0};
    pad.SetValues(buttons, 4, axes, 2);
  };
  frame(0.0f, 0.0f);
  frame(0.5f, -0.7f);
  EXPECT_TRUE(pad.ButtonPressed(0));
  EXPECT_TRUE(pad.ButtonCheck(0));
  EXPECT_TRUE(pad.ButtonPressed(0x3000));   // the axis's negative half, as a button
  EXPECT_FALSE(pad.ButtonCheck(0x1000));    // its positive half
  EXPECT_FLOAT_EQ(pad.GetButtonValue(0x3000), 0.7f);
  EXPECT_FLOAT_EQ(pad.GetAxisValue(0x1003), 1.0f);  // button 3 as an axis
  frame(0.5f, -0.1f);
  EXPECT_FALSE(pad.ButtonPressed(0));
  EXPECT_TRUE(pad.ButtonReleased(0x3000));
  // A value inside the dead zone is neither half: the positive half never reads negative.
  EXPECT_FLOAT_EQ(pad.GetButtonValue(0x1000), 0.0f);
  EXPECT_FLOAT_EQ(pad.GetButtonValue(0x3000), 0.0f);
  frame(0.49f, 0.9f);
  EXPECT_TRUE(pad.ButtonReleased(0));
  EXPECT_TRUE(pad.ButtonPressed(0x1000));
  // Absent controls and a disconnected slot read nothing.
  EXPECT_FALSE(pad.ButtonCheck(4));
  EXPECT_FALSE(pad.ButtonCheck(-3));
  EXPECT_FALSE(pad.ButtonReleased(9));
  EXPECT_EQ(pad.GetHatValue(0), 0);
  pad.SetConnected(false);
  EXPECT_FALSE(pad.ButtonCheck(3));
  EXPECT_EQ(pad.AxisCount(), 0);
  EXPECT_EQ(TakeEvents(), (Events{"discovered -1", "lost -1"}));  // a slot outside the table
}

bool g_windowActive = true;

TEST_F(GamepadTest, UnfocusedStandardSlotsKeepTheirValuesAndRumbleFollowsVibration) {
  Gamepad_SetWindowActiveQuery([] { return g_windowActive; });
  g_windowActive = true;
  const int32_t pad = fake.Plug(kMappedGuid, "xpad", 6, 11, 1);
  const int32_t raw = fake.Plug(kUnknownGuid, "raw", 2, 2, 0);
  fake.Button(pad, 0, 1.0f);
  Gamepad_Update();
  ASSERT_TRUE(Gamepad_Get(0)->ButtonCheck(12));
  g_windowActive = false;
  fake.Button(pad, 0, 0.0f);
  fake.Button(raw, 1, 1.0f);
  Gamepad_Update();
  EXPECT_TRUE(Gamepad_Get(0)->ButtonCheck(12));  // kept
  EXPECT_TRUE(Gamepad_Get(4)->ButtonCheck(1));   // other slots are still read
  g_windowActive = true;
  Gamepad_Update();
  EXPECT_FALSE(Gamepad_Get(0)->ButtonCheck(12));

  fake.rumbles.clear();
  Gamepad_Get(0)->SetVibration(2.0f, 0.25f);
  Gamepad_Update();
  Gamepad_Update();
  ASSERT_EQ(fake.rumbles.size(), 1u);  // sent when it changes
  EXPECT_EQ(fake.rumbles[0].id, pad);
  EXPECT_FLOAT_EQ(fake.rumbles[0].left, 1.0f);
  EXPECT_FLOAT_EQ(fake.rumbles[0].right, 0.25f);

  // The pad's light (gamepad_set_colour) goes to the device the same way: once per change.
  EXPECT_TRUE(fake.leds.empty());  // never set: never sent
  Gamepad_Get(0)->SetColour(0x3366FF);
  Gamepad_Update();
  Gamepad_Update();
  ASSERT_EQ(fake.leds.size(), 1u);
  EXPECT_EQ(fake.leds[0].id, pad);
  EXPECT_EQ(fake.leds[0].red, 0xFF);
  EXPECT_EQ(fake.leds[0].green, 0x66);
  EXPECT_EQ(fake.leds[0].blue, 0x33);
}

TEST_F(GamepadTest, WithoutDirectInputSlotsOnlyMappedPadsAreSeen) {
  Gamepad_Init(false);
  EXPECT_NE(DebugConsole().TakeCapture().find("Attempting to set gamepadcount to 4\n"), std::string::npos);
  EXPECT_EQ(Gamepad_Count(), 4);
  fake.Plug(kUnknownGuid, "raw", 2, 2, 0);
  fake.Plug(kMappedGuid, "xpad", 6, 11, 1);
  Gamepad_Update();
  EXPECT_EQ(TakeEvents(), Events{"discovered 0"});
  EXPECT_EQ(Gamepad_Get(4), nullptr);
}

TEST_F(GamepadTest, NoBackEndNoDevice) {
  Gamepad_SetBackend(nullptr);
  fake.Plug(kMappedGuid, "xpad", 6, 11, 1);
  Gamepad_Update();
  EXPECT_EQ(fake.polls, 0);
  EXPECT_FALSE(Gamepad_Get(0)->Connected());
}

}  // namespace
