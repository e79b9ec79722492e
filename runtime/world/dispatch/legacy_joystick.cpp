/*
 * Turns the current state of up to two joysticks into mouse-category events, so a direction or
 * button that is held fires again at each enabled update. Joystick_Update first settles whether
 * some object defines such an event and keeps that answer until Joystick_Reset. It then binds the
 * first two devices by instance id and reads those ids until a probe is pending again.
 */
#include "runtime/world/dispatch/legacy_joystick.h"

#include <cstdint>
#include <vector>

#include "platform/input/input.h"
#include "runtime/input/gamepad/gamepad.h"
#include "runtime/world/dispatch/event.h"
#include "runtime/world/dispatch/event_dispatch.h"
#include "runtime/world/instances/cobject.h"

namespace {

enum class Defined { Unknown, None, Some };
Defined g_defined = Defined::Unknown;
bool g_probePending = true;
int32_t g_present[2] = {-1, -1};  // the joysticks' device instance ids, -1 absent
size_t g_deviceCount = 0;

// Subtypes of joystick 1; joystick 2's are 15 higher.
enum : int32_t { kLeft = 16, kRight = 17, kUp = 18, kDown = 19, kButton1 = 21, kSecond = 15 };

bool AnyDefined() {
  for (int32_t base : {0, int32_t(kSecond)}) {
    for (int32_t s = kLeft; s <= kButton1 + 7; ++s) {
      if (s == kDown + 1) continue;  // 20 and 35 are not joystick events
      int32_t count = 0;
      Object_GetEventList(EVENT_MOUSE, base + s, &count);
      if (count > 0) return true;
    }
  }
  return false;
}

// A stick position on the 0..65535 scale the thresholds are given in.
double Position(const std::vector<float>& axes, size_t i) {
  // A missing axis reads as 0, the middle: (0 + 1) / 2 * 65535 = 32767.5, which crosses neither
  // threshold. The limits 20000 and 44000 in Joystick_Update match raw values of about -0.39 and
  // 0.34.
  const double v = i < axes.size() ? axes[i] : 0.0;
  return (v + 1.0) / 2.0 * 65535.0;
}

}  // namespace

void Joystick_Reset() {
  g_defined = Defined::Unknown;
  g_probePending = true;
  g_present[0] = g_present[1] = -1;
}

void Joystick_Probe() { g_probePending = true; }

void Joystick_Update(bool enabled) {
  if (!enabled) return;
  if (g_defined == Defined::Unknown) g_defined = AnyDefined() ? Defined::Some : Defined::None;
  plat::JoystickBackend* backend = Gamepad_Backend();
  if (g_defined == Defined::None || !backend) return;
  const std::vector<plat::JoystickDevice>& devices = backend->Devices();
  // A changed count forces a probe within this same update. One device swapped for another leaves
  // the count equal, so that case depends on Joystick_Probe.
  if (devices.size() != g_deviceCount) g_probePending = true;
  g_deviceCount = devices.size();
  if (g_probePending) {
    g_probePending = false;
    for (size_t j = 0; j < 2; ++j) g_present[j] = j < devices.size() ? devices[j].instanceId : -1;
  }
  for (int32_t j = 0; j < 2; ++j) {
    if (g_present[j] < 0) continue;
    const plat::JoystickDevice* d = nullptr;
    for (const plat::JoystickDevice& each : devices)
      if (each.instanceId == g_present[j]) d = &each;
    if (!d) continue;  // gone: the read fails until the next probe
    const int32_t base = j * kSecond;
    const double x = Position(d->axes, 0), y = Position(d->axes, 1);
    // The axes are tested separately, so a diagonal fires two events.
    if (x < 20000) Event_DispatchMouseEvent(base + kLeft);
    if (x > 44000) Event_DispatchMouseEvent(base + kRight);
    if (y < 20000) Event_DispatchMouseEvent(base + kUp);
    if (y > 44000) Event_DispatchMouseEvent(base + kDown);
    for (int32_t k = 0; k < 8; ++k)
      if (size_t(k) < d->buttons.size() && d->buttons[size_t(k)] != 0.0f) Event_DispatchMouseEvent(base + kButton1 + k);
  }
}
