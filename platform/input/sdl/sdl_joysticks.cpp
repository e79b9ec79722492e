// SDL2 joysticks, polled: each Poll runs SDL's device detection and state update
// (SDL_JoystickUpdate), opens the devices that appeared, closes the ones that left (by instance
// id) and copies every open device's axes, buttons and hats. Joystick events are switched off,
// so nothing piles up in SDL's event queue when no window pumps it; only the joystick
// subsystem is initialised. The engine maps controls with its own database: of SDL's
// game-controller layer only the mapping database is read (the mapping text for a device's raw
// GUID, or the one SDL makes for a device it knows by other means, such as its virtual
// game controllers), once when the device arrives; no game controller is ever opened.
#include <SDL.h>

#include <algorithm>
#include <string>

#include "platform/input/input.h"

namespace plat {
namespace {

struct Open {
  SDL_Joystick* joystick;
  int32_t instanceId;
  std::string mapping;  // SDL's mapping line for the device, empty when it has none
};

// SDL's mapping line for the device at `index` (raw GUID `guid`), or empty.
std::string SdlMapping(int index, SDL_JoystickGUID guid) {
  char* text = SDL_GameControllerMappingForGUID(guid);
  if (!text) text = SDL_GameControllerMappingForDeviceIndex(index);
  if (!text) return {};
  std::string line(text);
  SDL_free(text);
  return line;
}

class SdlJoysticks final : public JoystickBackend {
 public:
  ~SdlJoysticks() override {
    for (Open& o : open_) SDL_JoystickClose(o.joystick);
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
  }

  const char* Name() const override { return "SDL joystick"; }

  void Poll() override {
    SDL_JoystickUpdate();
    // Devices that left: closed, their records dropped (keeping the others' order).
    for (size_t i = 0; i < open_.size();) {
      if (SDL_JoystickGetAttached(open_[i].joystick)) {
        ++i;
        continue;
      }
      SDL_JoystickClose(open_[i].joystick);
      const int32_t id = open_[i].instanceId;
      open_.erase(open_.begin() + ptrdiff_t(i));
      devices_.erase(std::remove_if(devices_.begin(), devices_.end(),
                                    [id](const JoystickDevice& d) { return d.instanceId == id; }),
                     devices_.end());
    }
    // Devices that arrived.
    const int count = SDL_NumJoysticks();
    for (int index = 0; index < count; ++index) {
      const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(index);
      if (id < 0 || Known(id)) continue;
      SDL_Joystick* j = SDL_JoystickOpen(index);
      if (!j) continue;
      const SDL_JoystickGUID g = SDL_JoystickGetGUID(j);
      open_.push_back(Open{j, int32_t(id), SdlMapping(index, g)});
      JoystickDevice d;
      d.instanceId = int32_t(id);
      static_assert(sizeof(g.data) == 16);
      std::copy(g.data, g.data + 16, d.guid);
      NormaliseJoystickGuid(d.guid);
      const char* name = SDL_JoystickName(j);
      d.name = name ? name : "";
      d.axes.resize(size_t(std::max(0, SDL_JoystickNumAxes(j))));
      d.buttons.resize(size_t(std::max(0, SDL_JoystickNumButtons(j))));
      d.hats.resize(size_t(std::max(0, SDL_JoystickNumHats(j))));
      devices_.push_back(std::move(d));
    }
    // Values.
    for (size_t i = 0; i < open_.size(); ++i) {
      SDL_Joystick* j = open_[i].joystick;
      JoystickDevice& d = devices_[i];
      for (size_t a = 0; a < d.axes.size(); ++a) {
        // -32768..32767 onto -1..1 with the middle of the range at 0.
        const double v = SDL_JoystickGetAxis(j, int(a));
        d.axes[a] = float((v + 32768.0) / 65535.0 * 2.0 - 1.0);
      }
      for (size_t b = 0; b < d.buttons.size(); ++b)
        d.buttons[b] = SDL_JoystickGetButton(j, int(b)) ? 1.0f : 0.0f;
      for (size_t h = 0; h < d.hats.size(); ++h) d.hats[h] = SDL_JoystickGetHat(j, int(h)) & 15;
    }
  }

  const std::vector<JoystickDevice>& Devices() const override { return devices_; }

  bool SetRumble(int32_t instanceId, float left, float right) override {
    for (Open& o : open_) {
      if (o.instanceId != instanceId) continue;
      const auto speed = [](float v) { return Uint16(std::clamp(v, 0.0f, 1.0f) * 65535.0f); };
      // Lasts until the next call changes it (SDL stops a rumble after its duration).
      return SDL_JoystickRumble(o.joystick, speed(left), speed(right), 0xFFFFFFFFu) == 0;
    }
    return false;
  }

  bool SetLed(int32_t instanceId, uint8_t red, uint8_t green, uint8_t blue) override {
    for (Open& o : open_)
      if (o.instanceId == instanceId) return SDL_JoystickSetLED(o.joystick, red, green, blue) == 0;
    return false;
  }

  std::string ControllerMapping(int32_t instanceId) const override {
    for (const Open& o : open_)
      if (o.instanceId == instanceId) return o.mapping;
    return {};
  }

 private:
  bool Known(SDL_JoystickID id) const {
    for (const Open& o : open_)
      if (o.instanceId == id) return true;
    return false;
  }

  std::vector<Open> open_;              // parallel to devices_
  std::vector<JoystickDevice> devices_;
};

}  // namespace

JoystickBackend* CreateSdlJoystickBackend(std::string* why) {
  if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) {
    if (why) *why = SDL_GetError();
    return nullptr;
  }
  SDL_JoystickEventState(SDL_IGNORE);
  return new SdlJoysticks();
}

}  // namespace plat
