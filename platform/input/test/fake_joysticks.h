// A scripted joystick back end for tests: devices are plugged and unplugged by the test, and
// their controls (and the mapping the back end offers for them) set directly. What the test sets is seen by the engine at its next Poll, as a
// real device's changes would be.
#pragma once
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/input/input.h"

namespace plat {

class FakeJoysticks final : public JoystickBackend {
 public:
  const char* Name() const override { return "fake joystick"; }
  void Poll() override {
    ++polls;
    seen_ = live_;
  }
  const std::vector<JoystickDevice>& Devices() const override { return seen_; }
  bool SetRumble(int32_t instanceId, float left, float right) override {
    JoystickDevice* d = Find(instanceId);
    if (!d) return false;
    rumbles.push_back({instanceId, left, right});
    return true;
  }

  bool SetLed(int32_t instanceId, uint8_t red, uint8_t green, uint8_t blue) override {
    if (!Find(instanceId)) return false;
    leds.push_back({instanceId, red, green, blue});
    return true;
  }

  // What SetMapping gave the device (none: empty, as a back end without a database answers).
  std::string ControllerMapping(int32_t instanceId) const override {
    for (const auto& m : mappings_)
      if (m.first == instanceId) return m.second;
    return {};
  }
  void SetMapping(int32_t id, std::string line) { mappings_.emplace_back(id, std::move(line)); }

  // Plugs a device (GUID as 32 hex digits, taken as given); returns its instance id.
  int32_t Plug(const char* guidHex, const char* name, int axes, int buttons, int hats) {
    JoystickDevice d;
    d.instanceId = nextId_++;
    for (int i = 0; i < 16 && guidHex[2 * i] && guidHex[2 * i + 1]; ++i) {
      char byte[3] = {guidHex[2 * i], guidHex[2 * i + 1], 0};
      d.guid[i] = uint8_t(strtoul(byte, nullptr, 16));
    }
    d.name = name;
    d.axes.assign(size_t(axes), 0.0f);
    d.buttons.assign(size_t(buttons), 0.0f);
    d.hats.assign(size_t(hats), 0);
    live_.push_back(d);
    return d.instanceId;
  }
  void Unplug(int32_t id) {
    live_.erase(std::remove_if(live_.begin(), live_.end(),
                               [id](const JoystickDevice& d) { return d.instanceId == id; }),
                live_.end());
  }
  void Axis(int32_t id, int a, float v) { Find(id)->axes.at(size_t(a)) = v; }
  void Button(int32_t id, int b, float v) { Find(id)->buttons.at(size_t(b)) = v; }
  void Hat(int32_t id, int h, int32_t mask) { Find(id)->hats.at(size_t(h)) = mask; }

  struct Rumble {
    int32_t id;
    float left, right;
  };
  std::vector<Rumble> rumbles;
  struct Led {
    int32_t id;
    uint8_t red, green, blue;
  };
  std::vector<Led> leds;
  int polls = 0;

 private:
  JoystickDevice* Find(int32_t id) {
    for (JoystickDevice& d : live_)
      if (d.instanceId == id) return &d;
    return nullptr;
  }
  std::vector<JoystickDevice> live_;  // as the test left them
  std::vector<JoystickDevice> seen_;  // as of the last Poll
  std::vector<std::pair<int32_t, std::string>> mappings_;
  int32_t nextId_ = 100;
};

}  // namespace plat
