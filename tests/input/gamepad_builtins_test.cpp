// The gamepad builtins by name through the registry: defaults outside the table, the range
// errors, mappings attached per slot and written back, the database builtins, options, and the
// one-time message when no joystick layer started.
#include "runtime/input/gamepad/gamepad_builtins.h"

#include "tests/input/gamepad_fixture.h"

namespace {

using gamepadtest::GamepadTest;
using gamepadtest::kMappedGuid;
using gamepadtest::kUnknownGuid;
using gamepadtest::Val;

class GamepadBuiltinTest : public GamepadTest {
 protected:
  void SetUp() override {
    GamepadTest::SetUp();
    BuiltinFunction_Clear();
    Gamepad_RegisterBuiltins();  // reloads the database as the start-up does
  }
  void TearDown() override {
    BuiltinFunction_Clear();
    GamepadTest::TearDown();
  }
};

TEST_F(GamepadBuiltinTest, DevicesReadThroughTheBuiltins) {
  const int32_t pad = fake.Plug(kMappedGuid, "xpad", 6, 11, 1);
  fake.Plug(kUnknownGuid, "Raw Pad", 3, 5, 2);
  fake.Button(pad, 1, 1.0f);  // b
  fake.Axis(pad, 1, 1.0f);    // left stick down
  Gamepad_Update();
  EXPECT_TRUE(Call("gamepad_is_supported").v.AsBool());
  EXPECT_EQ(Call("gamepad_get_device_count").Real(), 12);
  EXPECT_EQ(Call("gamepad_is_connected", {0.0}).Real(), 1);
  EXPECT_EQ(Call("gamepad_is_connected", {4.0}).Real(), 1);
  EXPECT_EQ(Call("gamepad_is_connected", {1.0}).Real(), 0);
  EXPECT_EQ(Call("gamepad_get_description", {4.0}).Text(), "Raw Pad");
  EXPECT_EQ(Call("gamepad_button_count", {4.0}).Real(), 5);
  EXPECT_EQ(Call("gamepad_axis_count", {4.0}).Real(), 3);
  EXPECT_EQ(Call("gamepad_hat_count", {4.0}).Real(), 2);
  EXPECT_TRUE(Call("gamepad_button_check", {0.0, double(0x8002)}).v.AsBool());
  EXPECT_TRUE(Call("gamepad_button_check_pressed", {0.0, double(0x8002)}).v.AsBool());
  EXPECT_FALSE(Call("gamepad_button_check_released", {0.0, double(0x8002)}).v.AsBool());
  EXPECT_EQ(Call("gamepad_button_value", {0.0, double(0x8002)}).Real(), 1);
  EXPECT_EQ(Call("gamepad_axis_value", {0.0, double(0x8012)}).Real(), 1);
  EXPECT_EQ(Call("gamepad_get_guid", {0.0}).Text(), kMappedGuid);
  EXPECT_EQ(Call("gamepad_get_guid", {1.0}).Text(), "none");

  // Outside the table: each builtin's default.
  for (double bad : {-1.0, 12.0}) {
    EXPECT_EQ(Call("gamepad_is_connected", {bad}).Real(), 0);
    EXPECT_EQ(Call("gamepad_get_description", {bad}).Text(), "");
    EXPECT_EQ(Call("gamepad_get_button_threshold", {bad}).Real(), 0);
    EXPECT_EQ(Call("gamepad_get_axis_deadzone", {bad}).Real(), 0);
    EXPECT_FALSE(Call("gamepad_button_check", {bad, 0.0}).v.AsBool());
    EXPECT_EQ(Call("gamepad_axis_value", {bad, 0.0}).Real(), 0);
    EXPECT_EQ(Call("gamepad_hat_value", {bad, 0.0}).Real(), 0);
    EXPECT_EQ(Call("gamepad_get_mapping", {bad}).Text(), "device index out of range");
    EXPECT_EQ(Call("gamepad_get_guid", {bad}).Text(), "device index out of range");
  }

  // Thresholds and dead zones: 0..1, else the error and no change.
  EXPECT_EQ(Call("gamepad_get_button_threshold", {0.0}).Real(), 0.5);
  Call("gamepad_set_button_threshold", {0.0, 0.75});
  EXPECT_EQ(Call("gamepad_get_button_threshold", {0.0}).Real(), 0.75);
  std::string error;
  Call("gamepad_set_button_threshold", {0.0, 1.5}, &error);
  EXPECT_NE(error.find("Button threshold is outside the accepted range"), std::string::npos) << error;
  Call("gamepad_set_axis_deadzone", {0.0, -0.1}, &error);
  EXPECT_NE(error.find("Axis dead zone is outside the accepted range"), std::string::npos) << error;
  EXPECT_EQ(Call("gamepad_get_button_threshold", {0.0}).Real(), 0.75);
  EXPECT_EQ(Call("gamepad_get_axis_deadzone", {0.0}).Real(), 0);
  Call("gamepad_set_axis_deadzone", {0.0, 0.5});
  EXPECT_EQ(Call("gamepad_axis_value", {0.0, double(0x8012)}).Real(), 1);

  Call("gamepad_set_vibration", {0.0, -1.0, 0.5});
  EXPECT_EQ(Gamepad_Get(0)->VibrationLeft(), 0.0f);
  EXPECT_EQ(Gamepad_Get(0)->VibrationRight(), 0.5f);
  Call("gamepad_set_color", {0.0, double(0xFF123456)});  // the colour's low 24 bits
  EXPECT_EQ(Gamepad_Get(0)->Colour(), 0x123456u | CGamepad::kColourSet);
  Call("gamepad_set_colour", {99.0, 0.0});  // no such slot: nothing
}

TEST_F(GamepadBuiltinTest, MappingsPerSlotAndInTheDatabase) {
  fake.Plug(kUnknownGuid, "Raw Pad", 3, 5, 1);
  Gamepad_Update();
  EXPECT_EQ(Call("gamepad_get_mapping", {4.0}).Text(), "no mapping");
  // The sign of a stick half belongs to the key and is written back; a raw half's is not.
  const std::string line = std::string(kUnknownGuid) + ",Test Pad,-rightx:b4,-lefty:-a1,dpup:h0.1,";
  Call("gamepad_test_mapping", {4.0, line.c_str()});
  EXPECT_EQ(Call("gamepad_get_mapping", {4.0}).Text(),
            std::string(kUnknownGuid) + ",Test Pad,platform:linux,dpup:h0.1,-lefty:a1,-rightx:b4,");
  Gamepad_Update();  // the slot now presents the mapped layout
  EXPECT_EQ(Call("gamepad_button_count", {4.0}).Real(), 17 + 4);
  Call("gamepad_test_mapping", {4.0, "not a mapping"});
  EXPECT_EQ(Call("gamepad_get_mapping", {4.0}).Text(), "no mapping");
  Call("gamepad_test_mapping", {4.0, line.c_str()});
  Call("gamepad_remove_mapping", {4.0});
  EXPECT_EQ(Call("gamepad_get_mapping", {4.0}).Text(), "no mapping");

  // The database: a string added goes to the front; a bad one prints and adds nothing.
  Call("gamepad_add_hardware_mapping_from_string", {line.c_str()});
  const std::string all = Call("gamepad_get_hardware_mappings").Text();
  EXPECT_EQ(all.substr(0, all.find('\n')), std::string(kUnknownGuid) + ",Test Pad,platform:linux,dpup:h0.1,-lefty:a1,-rightx:b4,");
  EXPECT_GT(std::count(all.begin(), all.end(), '\n'), 10);
  DebugConsole().StartCapture();
  Call("gamepad_add_hardware_mapping_from_string", {"junk"});
  EXPECT_EQ(DebugConsole().TakeCapture(), "Unable to parse mapping string - junk\n");
  EXPECT_EQ(Call("gamepad_get_hardware_mappings").Text(), all);
  EXPECT_EQ(Call("gamepad_add_hardware_mapping_from_file", {"no_such_file.txt"}).Real(), 0);
  // A pad plugged now finds the new database record; its mapping is the database's, so
  // removing it leaves the record in place.
  fake.Plug(kUnknownGuid, "Raw Pad", 3, 5, 1);
  Gamepad_Update();
  EXPECT_EQ(Call("gamepad_get_description", {0.0}).Text(), "Test Pad");
  Call("gamepad_remove_mapping", {0.0});
  EXPECT_EQ(Call("gamepad_get_hardware_mappings").Text(), all);
}

TEST_F(GamepadBuiltinTest, OptionsFailAndMissingSupportIsReportedOnce) {
  fake.Plug(kMappedGuid, "xpad", 6, 11, 1);
  Gamepad_Update();
  DebugConsole().StartCapture();
  EXPECT_FALSE(Call("gamepad_set_option", {0.0, "Rumble", 1.0}).v.AsBool());
  const Val got = Call("gamepad_get_option", {0.0, "rumble"});
  EXPECT_EQ(got.v.Kind(), VALUE_UNDEFINED);
  EXPECT_EQ(DebugConsole().TakeCapture(),
            "Failed to set option 'Rumble' for gamepad 0.\nCould not get option 'rumble' for gamepad 0.\n");

  Gamepad_SetBackend(nullptr);
  DebugConsole().StartCapture();
  EXPECT_FALSE(Call("gamepad_is_supported").v.AsBool());
  Call("gamepad_button_check", {0.0, 0.0});
  Call("gamepad_axis_value", {0.0, 0.0});
  Call("gamepad_set_colour", {0.0, 255.0});
  const std::string printed = DebugConsole().TakeCapture();
  EXPECT_EQ(printed, "!!!!! joystick support not found. Gamepad support disabled\n");
}

}  // namespace
