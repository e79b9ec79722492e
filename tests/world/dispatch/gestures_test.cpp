// Touch gestures from scripted touch input: taps with their count, double taps, drags and
// flicks, pinches and rotations raise their instance and global events with the fields of
// event_data, and the settings builtins move the thresholds. Window positions are room
// positions here (a 100 x 100 room without views, the window its size); the display has 96 dots
// per inch, so 9.6 pixels are a tenth of an inch.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "runtime/code/builtins.h"
#include "runtime/data/general_info.h"
#include "runtime/ds/ds_map.h"
#include "runtime/input/gesture_settings.h"
#include "runtime/world/dispatch/gestures.h"
#include "tests/world/dispatch_fixture.h"

namespace {

using dispatchtest::DispatchTest;
using Log = std::vector<std::string>;
using Fields = std::map<std::string, double>;

constexpr int32_t kGesture = 13;

int64_t g_now = 0;

// event_data of each gesture event as it ran, in order.
std::vector<Fields>& Seen() {
  static std::vector<Fields> seen;
  return seen;
}
void Snapshot(CInstance*) {
  Fields f;
  if (CDS_Map* m = DSMap_Get(Event_Context().eventDataMap))
    m->ForEach([&](const DSMapEntry* e) {
      if (e->key.Kind() == VALUE_STRING) f[RValue::GetString(e->key)] = RValue_ToReal(&e->value);
    });
  f["event"] = Event_Context().eventNumber;
  Seen().push_back(f);
}

class GesturesTest : public DispatchTest {
 protected:
  void SetUp() override {
    DispatchTest::SetUp();
    Gesture_Shutdown();  // the count of gesture events is taken afresh for this world
    Gesture_Settings() = GestureSettings{};
    g_now = 1000000;
    Gesture_SetClock([] { return g_now; });
    Seen().clear();
    std::vector<std::pair<int32_t, int32_t>> all;
    for (int32_t k = 0; k <= GESTURE_ROTATE_END; ++k) all.push_back({kGesture, k});
    std::vector<std::pair<int32_t, int32_t>> global;
    for (int32_t k = 0; k <= GESTURE_ROTATE_END; ++k) global.push_back({kGesture, GESTURE_GLOBAL + k});
    LoadObjects({{"obj_touched", all, -1, 0}, {"obj_listener", global}});
    GeneralInfo_Get().newerBehaviour = true;
    for (int32_t k = 0; k <= GESTURE_ROTATE_END; ++k) On(1, kGesture, GESTURE_GLOBAL + k, Snapshot);
    target = New(0, 40, 40);  // 100001: its 10 x 10 box covers (40, 40)-(49, 49)
    New(1, 0, 0);             // 100002: hears the global events
  }
  void TearDown() override {
    Gesture_Shutdown();
    Gesture_SetClock(nullptr);
    Gesture_Settings() = GestureSettings{};
    DispatchTest::TearDown();
  }
  // One step `ms` after the last: the input step, then the mouse pass with the gestures.
  static Log Step(int ms = 20) {
    g_now += ms * 1000;
    IO_Step();
    Event_DispatchMouse();
    Log gestures;
    for (const std::string& e : TakeLog())
      if (e.find(":13/") != std::string::npos) gestures.push_back(e);
    return gestures;
  }
  // The global events' fields, and forgetting them.
  static std::vector<Fields> Fields_() {
    std::vector<Fields> out;
    out.swap(Seen());
    return out;
  }
  static void Set(const char* builtin, double value) {
    const BuiltinTable t = Gesture_SettingBuiltins();
    for (int32_t i = 0; i < t.count; ++i) {
      if (std::string(t.entries[i].name) != builtin) continue;
      RValue arg, result;
      arg.ConstructFromDouble(value);
      result.ConstructUndefined();
      t.entries[i].routine(result, nullptr, nullptr, 1, &arg);
      return;
    }
    ADD_FAILURE() << builtin;
  }
  CInstance* target = nullptr;
};

TEST_F(GesturesTest, ATapIsDeliveredWhenTheFingerLifts) {
  IO_OnPointerDown(1, 44, 45);
  EXPECT_TRUE(Step().empty());
  IO_OnPointerUp(1, 44, 45);
  // The instance under the finger, then every listener of the global event.
  EXPECT_EQ(Step(), (Log{"100001:13/0", "100002:13/64"}));
  const std::vector<Fields> f = Fields_();
  ASSERT_EQ(f.size(), 1u);
  EXPECT_EQ(f[0].size(), 22u);  // 20 fields, "tapcount", and the snapshot's own "event"
  EXPECT_EQ(f[0].at("tapcount"), 1);
  EXPECT_EQ(f[0].at("touch"), 0);
  EXPECT_EQ(f[0].at("posX"), 44);
  EXPECT_EQ(f[0].at("rawposY"), 45);
  EXPECT_EQ(f[0].at("rawstartposX"), 44);
  // Never tracked moving: the reference is (0, 0).
  EXPECT_EQ(f[0].at("rawdiffX"), 44);
  // Away from the instance only the global event comes.
  IO_OnPointerDown(2, 5, 5);
  Step(500);
  IO_OnPointerUp(2, 5, 5);
  EXPECT_EQ(Step(), (Log{"100002:13/64"}));
}

TEST_F(GesturesTest, QuickTapsCountUpAndMakeOneDoubleTap) {
  Log all;
  for (int tap = 0; tap < 3; ++tap) {
    IO_OnPointerDown(1, 44, 44);
    for (const std::string& e : Step(30)) all.push_back(e);
    IO_OnPointerUp(1, 44, 44);
    for (const std::string& e : Step(30)) all.push_back(e);
  }
  for (int i = 0; i < 8; ++i)
    for (const std::string& e : Step(30)) all.push_back(e);
  std::vector<double> counts;
  int doubles = 0;
  for (const Fields& f : Fields_()) {
    if (f.at("event") == GESTURE_GLOBAL + GESTURE_TAP) counts.push_back(f.at("tapcount"));
    doubles += f.at("event") == GESTURE_GLOBAL + GESTURE_DOUBLE_TAP;
  }
  EXPECT_EQ(counts, (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(doubles, 1);
  EXPECT_EQ(Gesture_ActiveCount(), 0);  // the tap's wait ran out
}

TEST_F(GesturesTest, WithoutTapCountingATapWaitsForTheDoubleTapTime) {
  Set("gesture_tap_count", 0);
  IO_OnPointerDown(1, 44, 44);
  Step();
  IO_OnPointerUp(1, 44, 44);
  EXPECT_TRUE(Step().empty());
  EXPECT_TRUE(Step(50).empty());
  EXPECT_EQ(Step(60), (Log{"100001:13/0", "100002:13/64"}));  // 110 ms after the release
}

TEST_F(GesturesTest, ADragMovesAndEndsInAFlick) {
  IO_OnPointerDown(1, 41, 41);
  Step();
  IO_OnPointerUpdate(1, 61, 41);  // 20 px, over a tenth of an inch in one step
  EXPECT_EQ(Step(), (Log{"100001:13/2", "100002:13/66"}));
  std::vector<Fields> f = Fields_();
  EXPECT_EQ(f[0].at("rawposX"), 41);  // drag start: at the start, no difference
  EXPECT_EQ(f[0].at("diffX"), 0);
  IO_OnPointerUpdate(1, 81, 46);
  // The drag keeps the instance it started on.
  EXPECT_EQ(Step(), (Log{"100001:13/3", "100002:13/67"}));
  f = Fields_();
  EXPECT_EQ(f[0].at("rawdiffX"), 20);
  EXPECT_EQ(f[0].at("rawdiffY"), 5);
  EXPECT_EQ(f[0].at("rawstartposX"), 41);
  IO_OnPointerUp(1, 81, 46);
  // 20 px in 20 ms: over 2 inches a second.
  EXPECT_EQ(Step(), (Log{"100001:13/4", "100002:13/68", "100001:13/5", "100002:13/69"}));
  f = Fields_();
  EXPECT_EQ(f[0].at("isflick"), 1);

  // Held still past the drag time it is a drag too, ending slowly: no flick.
  IO_OnPointerDown(1, 44, 44);
  Step();
  EXPECT_TRUE(Step(100).empty());
  EXPECT_EQ(Step(100), (Log{"100001:13/2", "100002:13/66"}));
  IO_OnPointerUp(1, 44, 44);
  EXPECT_EQ(Step(), (Log{"100001:13/4", "100002:13/68"}));
  f = Fields_();
  EXPECT_EQ(f.back().at("isflick"), 0);
}

TEST_F(GesturesTest, TheSettingsMoveTheThresholds) {
  Set("gesture_drag_distance", 1.0);  // an inch
  Set("gesture_drag_time", 10);
  IO_OnPointerDown(1, 41, 41);
  Step();
  IO_OnPointerUpdate(1, 61, 41);
  Step();
  IO_OnPointerUp(1, 61, 41);
  EXPECT_EQ(Step(), (Log{"100002:13/64"}));  // a tap where it was let go: not over the instance
  Set("gesture_flick_speed", 100);
  Set("gesture_drag_distance", 0.1);
  IO_OnPointerDown(1, 41, 41);
  Step(500);
  IO_OnPointerUpdate(1, 61, 41);
  Step();
  IO_OnPointerUp(1, 61, 41);
  EXPECT_EQ(Step(), (Log{"100001:13/4", "100002:13/68"}));  // no flick at 100 inches a second
  RValue result;
  result.ConstructUndefined();
  for (int32_t i = 0; i < Gesture_SettingBuiltins().count; ++i)
    if (std::string(Gesture_SettingBuiltins().entries[i].name) == "gesture_get_flick_speed")
      Gesture_SettingBuiltins().entries[i].routine(result, nullptr, nullptr, 0, nullptr);
  EXPECT_EQ(result.AsReal(), 100);
}

TEST_F(GesturesTest, TwoFingersApartPinchOut) {
  IO_OnPointerDown(1, 40, 50);
  IO_OnPointerDown(2, 50, 50);
  Step(10);
  Log seen;
  for (int s = 1; s <= 6; ++s) {
    IO_OnPointerUpdate(1, 40 - 6 * s, 50);
    IO_OnPointerUpdate(2, 50 + 6 * s, 50);
    for (const std::string& e : Step(10)) seen.push_back(e);
  }
  IO_OnPointerUp(1, 4, 50);
  IO_OnPointerUp(2, 86, 50);
  for (const std::string& e : Step(10)) seen.push_back(e);
  // Each finger is a touch of its own as well: let go quickly, each is also a tap.
  std::vector<double> pinch, scales;
  int taps = 0;
  for (const Fields& f : Fields_()) {
    const int e = int(f.at("event")) - GESTURE_GLOBAL;
    taps += e == GESTURE_TAP;
    if (e < GESTURE_PINCH_START || e > GESTURE_PINCH_END) continue;
    pinch.push_back(e);
    EXPECT_EQ(f.size(), 24u);  // 23 fields and the snapshot's "event"
    EXPECT_EQ(f.at("touch1"), 0);  // the first finger down takes record 0 (no mouse): device 0
    EXPECT_EQ(f.at("touch2"), 1);
    if (e == GESTURE_PINCH_OUT) scales.push_back(f.at("absolutescale"));
  }
  EXPECT_EQ(taps, 2);
  ASSERT_GE(pinch.size(), 4u);
  EXPECT_EQ(pinch.front(), GESTURE_PINCH_START);
  EXPECT_EQ(pinch.back(), GESTURE_PINCH_END);
  ASSERT_GE(scales.size(), 2u);
  for (size_t i = 1; i < scales.size(); ++i) EXPECT_GT(scales[i], scales[i - 1]);
  EXPECT_GT(scales.front(), 1);
  // Their midpoint (45, 50) is outside the instance's box: only the listener heard the pinch.
  for (const std::string& e : seen)
    if (e.find(":13/6") != std::string::npos || e.find(":13/7") != std::string::npos ||
        e.find(":13/8") != std::string::npos || e.find(":13/9") != std::string::npos) {
      EXPECT_EQ(e.rfind("100002:", 0), 0u) << e;
    }
}

TEST_F(GesturesTest, TwoFingersTurningRotate) {
  // The fingers circle their midpoint, across the angle where the vector's direction wraps.
  const double cx = 50, cy = 50, r = 20;
  auto place = [&](double a) {
    IO_OnPointerUpdate(1, int32_t(std::lround(cx - r * std::sin(a))), int32_t(std::lround(cy - r * std::cos(a))));
    IO_OnPointerUpdate(2, int32_t(std::lround(cx + r * std::sin(a))), int32_t(std::lround(cy + r * std::cos(a))));
  };
  IO_OnPointerDown(1, 50, 30);
  IO_OnPointerDown(2, 50, 70);
  Step();
  double a = -0.3;
  for (int s = 0; s < 12; ++s, a += 0.05) {
    place(a);
    Step(20);
  }
  IO_OnPointerUp(1, 50, 30);
  IO_OnPointerUp(2, 50, 70);
  Step();
  bool started = false, ended = false;
  double last = 0;
  for (const Fields& f : Fields_()) {
    const int e = int(f.at("event")) - GESTURE_GLOBAL;
    started |= e == GESTURE_ROTATE_START;
    if (e == GESTURE_ROTATING) {
      EXPECT_LT(std::fabs(f.at("relativeangle")), 10) << "a step, not nearly a turn";
      last = f.at("absoluteangle");
    }
    if (e == GESTURE_ROTATE_END) {
      ended = true;
      EXPECT_EQ(f.at("absoluteangle"), last);
    }
  }
  EXPECT_TRUE(started);
  EXPECT_TRUE(ended);
  EXPECT_NE(last, 0);
}

TEST_F(GesturesTest, NothingRunsWithoutGestureEventsOrInTheOlderBehaviour) {
  GeneralInfo_Get().newerBehaviour = false;
  IO_OnPointerDown(1, 44, 44);
  Step();
  IO_OnPointerUp(1, 44, 44);
  EXPECT_TRUE(Step().empty());
  EXPECT_EQ(Gesture_ActiveCount(), 0);
}

}  // namespace
