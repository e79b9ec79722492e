// Platform layer for game controllers: raw joystick devices (axes, buttons, hats), found and read
// by polling once per frame. The engine's gamepad table maps the raw controls itself; nothing
// here knows about standard layouts, but a back end may offer the mapping its own controller
// database has for a device, as text, for the engine's database to take where it knows none.
// Back ends: platform/input/sdl (SDL2's joystick API, and its controller database for that
// text; its game-controller objects are never opened), platform/input/test (a scripted fake for
// tests: plug, unplug, set axes, buttons, hats and the offered mapping). Without a back end the
// engine sees no device.
//
// Threads: every call runs on the engine's main thread.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace plat {

// Hat bits as the engine keeps them (and SDL reports them).
enum : int32_t { HAT_UP = 1, HAT_RIGHT = 2, HAT_DOWN = 4, HAT_LEFT = 8 };

// One attached device as the last Poll saw it.
struct JoystickDevice {
  int32_t instanceId = -1;  // unique for the life of the process; a re-plugged pad gets a new one
  uint8_t guid[16] = {};    // normalised (NormaliseJoystickGuid)
  std::string name;         // UTF-8
  std::vector<float> axes;     // -1 .. 1
  std::vector<float> buttons;  // 0 or 1
  std::vector<int32_t> hats;   // HAT_* bits
};

class JoystickBackend {
 public:
  virtual ~JoystickBackend() = default;
  virtual const char* Name() const = 0;
  // Finds devices that arrived or left and latches every attached device's controls. Once per
  // frame.
  virtual void Poll() = 0;
  // The attached devices in the order they arrived, as of the last Poll.
  virtual const std::vector<JoystickDevice>& Devices() const = 0;
  // Motor speeds 0..1 for the device; false when it has no rumble or is gone.
  virtual bool SetRumble(int32_t instanceId, float left, float right) = 0;
  // The colour of the device's light; false when it has none (the default) or is gone.
  virtual bool SetLed(int32_t instanceId, uint8_t red, uint8_t green, uint8_t blue) {
    (void)instanceId, (void)red, (void)green, (void)blue;
    return false;
  }
  // The back end's own mapping for an attached device as one line of the mapping database's
  // text format ("<guid>,<name>,a:b0,leftx:a0,...", its GUID in the back end's own form, not
  // necessarily the normalised one), or empty when it has none (the default: no database).
  virtual std::string ControllerMapping(int32_t instanceId) const {
    (void)instanceId;
    return {};
  }
};

// A raw device GUID in the mapping database's bus/vendor/product form: when the device reports
// a vendor and a product, bytes 0-1 keep the bus, bytes 4-5 the vendor and 8-9 the product (all
// little-endian) and every other byte is zero (no name checksum, version or driver bytes).
// Otherwise (a GUID made from the device's name) it is left as it is.
void NormaliseJoystickGuid(uint8_t guid[16]);

// The SDL2 back end, or null with a reason when SDL's joystick subsystem does not start. It
// initialises SDL_INIT_JOYSTICK alone while it lives.
JoystickBackend* CreateSdlJoystickBackend(std::string* why);

}  // namespace plat
