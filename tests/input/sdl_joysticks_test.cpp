// The SDL joystick back end against SDL's own virtual joysticks: a device attached is found by
// the next poll with a normalised GUID and its counts, its axes, buttons and hats are read, a
// detached one is dropped; a virtual game controller, which only SDL's database maps, plays in
// a standard slot of the gamepad table; and the GUID normaliser on its own.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/input/input.h"
#include "runtime/input/gamepad/gamepad_mapping.h"
#include "tests/input/gamepad_fixture.h"

namespace {

const plat::JoystickDevice* Named(plat::JoystickBackend& b, const char* name) {
  for (const plat::JoystickDevice& d : b.Devices())
    if (d.name == name) return &d;
  return nullptr;
}

TEST(SdlJoysticks, VirtualDeviceArrivesIsReadAndLeaves) {
  std::string why;
  std::unique_ptr<plat::JoystickBackend> backend(plat::CreateSdlJoystickBackend(&why));
  ASSERT_NE(backend, nullptr) << why;
  SDL_VirtualJoystickDesc desc{};
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.naxes = 3;
  desc.nbuttons = 5;
  desc.nhats = 1;
  desc.vendor_id = 0x1234;
  desc.product_id = 0x5678;
  desc.name = "Stonewake Test Pad";
  const int index = SDL_JoystickAttachVirtualEx(&desc);
  ASSERT_GE(index, 0) << SDL_GetError();
  backend->Poll();
  const plat::JoystickDevice* d = Named(*backend, "Stonewake Test Pad");
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->axes.size(), 3u);
  EXPECT_EQ(d->buttons.size(), 5u);
  EXPECT_EQ(d->hats.size(), 1u);
  // Bus of virtual devices, vendor, product; no checksum, version or driver bytes.
  EXPECT_EQ(Gamepad_GuidText(d->guid).substr(8), "341200007856000000000000");
  EXPECT_EQ(Gamepad_GuidText(d->guid).substr(2, 6), "000000");
  const int32_t id = d->instanceId;

  SDL_Joystick* j = SDL_JoystickFromInstanceID(SDL_JoystickID(id));
  ASSERT_NE(j, nullptr);
  SDL_JoystickSetVirtualAxis(j, 0, 32767);
  SDL_JoystickSetVirtualAxis(j, 1, -32768);
  SDL_JoystickSetVirtualButton(j, 3, SDL_PRESSED);
  SDL_JoystickSetVirtualHat(j, 0, SDL_HAT_LEFTUP);
  backend->Poll();
  d = Named(*backend, "Stonewake Test Pad");
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->instanceId, id);
  EXPECT_FLOAT_EQ(d->axes[0], 1.0f);
  EXPECT_FLOAT_EQ(d->axes[1], -1.0f);
  EXPECT_NEAR(d->axes[2], 0.0f, 1e-4);
  EXPECT_EQ(d->buttons[3], 1.0f);
  EXPECT_EQ(d->buttons[0], 0.0f);
  EXPECT_EQ(d->hats[0], plat::HAT_LEFT | plat::HAT_UP);
  EXPECT_FALSE(backend->SetRumble(-5, 1.0f, 1.0f));  // no such device

  ASSERT_EQ(SDL_JoystickDetachVirtual(index), 0) << SDL_GetError();
  backend->Poll();
  EXPECT_EQ(Named(*backend, "Stonewake Test Pad"), nullptr);
}

// The gamepad table over the SDL back end.
class SdlGamepadTable : public gamepadtest::GamepadTest {
 protected:
  void SetUp() override {
    GamepadTest::SetUp();
    std::string why;
    backend.reset(plat::CreateSdlJoystickBackend(&why));
    ASSERT_NE(backend, nullptr) << why;
    Gamepad_SetBackend(backend.get());
  }
  void TearDown() override {
    for (SDL_JoystickID id : attached)
      for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
    GamepadTest::TearDown();
    backend.reset();
  }
  // Attaches a virtual device; its device index, or -1.
  int Attach(SDL_JoystickType type, int axes, int buttons, uint16_t vendor, uint16_t product, const char* name) {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = Uint16(type);
    desc.naxes = Uint16(axes);
    desc.nbuttons = Uint16(buttons);
    desc.vendor_id = vendor;
    desc.product_id = product;
    desc.name = name;
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    EXPECT_GE(index, 0) << SDL_GetError();
    if (index >= 0) attached.push_back(SDL_JoystickGetDeviceInstanceID(index));
    return index;
  }
  std::unique_ptr<plat::JoystickBackend> backend;
  std::vector<SDL_JoystickID> attached;  // detached at teardown
};

TEST_F(SdlGamepadTable, AVirtualGameControllerPlaysInAStandardSlotAndAnUnknownDeviceIsReported) {
  // The stored mappings know neither GUID; SDL maps its virtual game controllers itself (15
  // buttons, 6 axes: a, b, x, y, back, guide, start, the stick presses, the shoulders, the pad
  // cross; the sticks and the triggers) and nothing else.
  const int pad = Attach(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 15, 0x1234, 0x5678, "Stonewake Virtual Pad");
  const int other = Attach(SDL_JOYSTICK_TYPE_UNKNOWN, 2, 4, 0x4321, 0x8765, "Stonewake Virtual Stick");
  ASSERT_GE(pad, 0);
  ASSERT_GE(other, 0);
  SDL_Joystick* j = SDL_JoystickOpen(pad);
  ASSERT_NE(j, nullptr) << SDL_GetError();
  Gamepad_Update();
  EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"discovered 0", "discovered 4"}));
  CGamepad* slot = Gamepad_Get(0);
  EXPECT_EQ(slot->Description(), "Stonewake Virtual Pad");
  EXPECT_EQ(slot->Guid(), "ff000000341200007856000000000000");
  EXPECT_EQ(slot->ButtonCount(), 16);
  EXPECT_EQ(Gamepad_Get(4)->ButtonCount(), 4);
  EXPECT_NE(DebugConsole().TakeCapture().find("No gamepad mapping found for GUID ff000000214300006587000000000000"),
            std::string::npos);

  SDL_JoystickSetVirtualButton(j, 0, SDL_PRESSED);   // a
  SDL_JoystickSetVirtualButton(j, 11, SDL_PRESSED);  // pad up
  SDL_JoystickSetVirtualAxis(j, 1, -32768);          // left stick up
  SDL_JoystickSetVirtualAxis(j, 2, 32767);           // right stick right
  Gamepad_Update();
  EXPECT_TRUE(slot->ButtonCheck(Gamepad_MapButtonCode(0, 0x8001)));
  EXPECT_FALSE(slot->ButtonCheck(Gamepad_MapButtonCode(0, 0x8002)));
  EXPECT_TRUE(slot->ButtonCheck(Gamepad_MapButtonCode(0, 0x800D)));
  EXPECT_FALSE(slot->ButtonCheck(Gamepad_MapButtonCode(0, 0x800E)));
  EXPECT_FLOAT_EQ(slot->GetAxisValue(Gamepad_MapAxisCode(0, 0x8012)), -1.0f);
  EXPECT_FLOAT_EQ(slot->GetAxisValue(Gamepad_MapAxisCode(0, 0x8013)), 1.0f);
  EXPECT_NEAR(slot->GetAxisValue(Gamepad_MapAxisCode(0, 0x8011)), 0.0f, 1e-4);
  SDL_JoystickClose(j);
}

TEST(SdlJoysticks, GuidNormalisation) {
  const struct {
    const char* raw;
    const char* normalised;
  } cases[] = {
      // USB pad: checksum, version and driver bytes go.
      {"0300a1b25e0400008e02000014016800", "030000005e0400008e02000000000000"},
      // Bluetooth: the bus stays.
      {"0500f00d4c050000cc09000000810000", "050000004c050000cc09000000000000"},
      // A GUID made from the name (no vendor and product form) is left alone.
      {"03004f4e4d7920506164206e616d6500", "03004f4e4d7920506164206e616d6500"},
      {"00000000000000000000000000000000", "00000000000000000000000000000000"},
  };
  for (const auto& c : cases) {
    uint8_t g[16];
    for (int i = 0; i < 16; ++i) g[i] = uint8_t(std::stoul(std::string(c.raw + 2 * i, 2), nullptr, 16));
    plat::NormaliseJoystickGuid(g);
    EXPECT_EQ(Gamepad_GuidText(g), c.normalised) << c.raw;
  }
}

}  // namespace
