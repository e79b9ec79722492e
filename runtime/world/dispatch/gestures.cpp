// The gesture step: tracks, the recognisers and the delivery of their events.
#include "runtime/world/dispatch/gestures.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "runtime/core/convert.h"
#include "runtime/core/timing.h"
#include "runtime/data/general_info.h"
#include "runtime/ds/ds_map.h"
#include "runtime/graphics/display_modes/display_modes.h"
#include "runtime/input/gesture_settings.h"
#include "runtime/input/io_state.h"
#include "runtime/world/cameras/view_mapping.h"
#include "runtime/world/dispatch/event.h"
#include "runtime/world/dispatch/event_pass.h"
#include "runtime/world/instances/instance_walk.h"

namespace gesture_step {

constexpr double kPi = 3.14159265358979323846;
constexpr int32_t kTrackSamples = 64;
constexpr int32_t kKinds = 13;

// When set, replaces Timing_Time() for the whole gesture step. Times are in microseconds:
// differences are divided by 1e6 wherever seconds are needed.
int64_t (*g_clock)() = nullptr;
int64_t Now() { return g_clock ? g_clock() : Timing_Time(); }

// Cached answer to whether any object has a gesture event. Unknown makes GestureEventsDefined()
// scan the event lists once.
enum class GestureEvents { Unknown, None, Some };
GestureEvents g_gestureEvents = GestureEvents::Unknown;
int32_t g_nextGestureId = 0;
int32_t g_nextTrackId = 0;

// ---- measuring ----

double InchesX(double px) { return px / (Display_GetDpiX() > 0 ? Display_GetDpiX() : 96.0); }
// The axes convert separately because their DPI may differ. Without a positive DPI, 96 is assumed,
// so 48 pixels count as 0.5 inch.
double InchesY(double px) { return px / (Display_GetDpiY() > 0 ? Display_GetDpiY() : 96.0); }
double LengthInches(double dx, double dy) { return std::hypot(InchesX(dx), InchesY(dy)); }

bool Touching(int32_t device) { return IO_MouseButtonDown(1, device); }
float DeviceX(int32_t device) { return float(IO_DeviceWindowX(device)); }
float DeviceY(int32_t device) { return float(IO_DeviceWindowY(device)); }

// ---- tracks ----

struct TouchSample {
  int64_t time = 0;
  float x = 0, y = 0;           // window pixels
  double xIn = 0, yIn = 0;      // inches
  double vx = 0, vy = 0;        // inches per second against the previous sample
};

// One press of one device, from finger down to finger up. The first sample is stored apart from
// the ring because the ring overwrites it once more than 64 samples have come in, and pinch
// detection measures from it.
struct TouchTrack {
  int32_t device = 0;
  int32_t id = 0;
  TouchSample first;
  TouchSample ring[kTrackSamples];
  int32_t head = 0;  // index of the oldest sample
  int32_t count = 0;
  bool ended = false;
  int64_t endTime = 0;

  // Sample i back from the latest (0 the latest); null past the oldest.
  const TouchSample* Back(int32_t i) const {
    if (i < 0 || i >= count) return nullptr;
    // The latest sample sits just before the write position, modulo the ring size. With head 3 and
    // count 64, Back(0) is slot (3 + 64 - 1) % 64 = 2 and Back(63) is slot 3, the oldest.
    return &ring[(head + count - 1 - i) % kTrackSamples];
  }
  void Add(int64_t time, float x, float y) {
    TouchSample s;
    s.time = time;
    s.x = x, s.y = y;
    s.xIn = InchesX(x), s.yIn = InchesY(y);
    // Speed needs an earlier sample and a positive time difference; otherwise it stays 0, as it
    // does for the first sample of a track.
    if (const TouchSample* last = Back(0)) {
      const double dt = double(time - last->time) / 1e6;
      if (dt > 0) s.vx = (s.xIn - last->xIn) / dt, s.vy = (s.yIn - last->yIn) / dt;
    }
    // A full ring gives up its oldest sample first. From head 0 and count 64 this makes head 1 and
    // count 63, so the write below lands in slot (1 + 63) % 64 = 0, the one just freed.
    if (count == kTrackSamples) {
      head = (head + 1) % kTrackSamples;
      --count;
    }
    ring[(head + count) % kTrackSamples] = s;
    ++count;
  }
};
std::vector<TouchTrack> g_tracks;

// The pointer goes into g_tracks, which UpdateTracks() swaps and extends, so it must not be kept
// from one step to the next. Recognisers hold track ids and look them up again.
TouchTrack* TrackById(int32_t id) {
  for (TouchTrack& t : g_tracks)
    if (t.id == id) return &t;
  return nullptr;
}

// ---- coordinates and the instances under a point ----

struct Spaces {
  float roomX = 0, roomY = 0, rawX = 0, rawY = 0, guiX = 0, guiY = 0;
};

// One window point in room, raw window and GUI coordinates. The room mapping takes whole pixels,
// while the raw and GUI values keep the fraction.
Spaces At(float wx, float wy, int32_t view) {
  Spaces s;
  s.rawX = wx, s.rawY = wy;
  s.roomX = wx, s.roomY = wy;
  // A known view maps the point itself; with no view (-1), or when that mapping fails, the general
  // window mapping is used instead.
  if (view < 0 || !View_WindowToRoom(view, Real_ClampInt32(wx), Real_ClampInt32(wy), &s.roomX, &s.roomY))
    Window_ToRoomCoords(Real_ClampInt32(wx), Real_ClampInt32(wy), &s.roomX, &s.roomY);
  s.guiX = wx, s.guiY = wy;
  Display_WindowToGui(wx, wy, &s.guiX, &s.guiY);
  return s;
}

using IdList = std::shared_ptr<std::vector<int32_t>>;

// The instances of objects with the instance form of `kind` whose shape holds the window point,
// appended (without ones already there).
void CollectUnder(const IdList& list, float wx, float wy, int32_t kind) {
  float rx = 0, ry = 0;
  Window_ToRoomCoords(Real_ClampInt32(wx), Real_ClampInt32(wy), &rx, &ry);
  EventPass_Walk(EVENT_GESTURE, kind, g_EventPhaseCounter, [&](CInstance* in) {
    if (in->instanceFlags & INSTANCE_FLAG_BEING_DESTROYED) return;
    if (!in->CollisionPoint(rx, ry, true)) return;
    // Callers collect several kinds into one list, and an object may handle more than one of them.
    // Without this check such an instance would get the same event twice.
    if (std::find(list->begin(), list->end(), in->id) == list->end()) list->push_back(in->id);
  });
}

// ---- queued events ----

struct GestureEvent {
  // The event owns its map until FreeEvents() destroys it; -1 means no map. The instance list is
  // shared with the gesture, so it outlives an erased gesture, and instances added before delivery
  // also count for events already queued.
  int32_t kind = 0;
  int32_t map = -1;
  IdList instances;
};
std::vector<GestureEvent> g_events;

void Queue(int32_t kind, int32_t map, const IdList& instances) { g_events.push_back({kind, map, instances}); }

void Put(int32_t map, const char* key, double value) { DSMap_AddRealByIndex(map, key, value); }

// ---- recognisers ----

class CGesture {
 public:
  // Gestures are deleted through unique_ptr<CGesture>, which needs a virtual destructor.
  virtual ~CGesture() = default;
  virtual void Update(int64_t now) = 0;
  // While some gesture claims a touched device, Gesture_Step() starts no new CGestureUnknown for
  // it.
  virtual bool ClaimsDevice(int32_t device) const = 0;
  virtual bool UsesTrack(int32_t) const { return false; }
  virtual int32_t FingerCount() const { return 1; }

  int32_t id = g_nextGestureId++;
  int32_t type = 0;  // 0 unknown, 1 tap, 2 double tap, 3 drag, 4 pinch, 5 rotate
  IdList instances = std::make_shared<std::vector<int32_t>>();
  // -2 until Spawn() sets 0, the state in which the first Update() runs. -1 means finished, and
  // Gesture_Step() then erases the gesture; positive values belong to the subclasses.
  int32_t state = -2;
  // Gesture_Step() writes lastUpdate after Update() returns, so inside Update() it still holds the
  // previous step's time, or the spawn time on the first run.
  int64_t startTime = 0, lastUpdate = 0;
};
std::vector<std::unique_ptr<CGesture>> g_gestures;

template <class T, class... A>
T* Spawn(int64_t now, A&&... args) {
  // The new gesture goes to the end of g_gestures. Spawned from another gesture's Update(), it is
  // reached by the same walk and gets its first Update() in that step, so a hand-over costs no
  // extra step.
  auto g = std::make_unique<T>(std::forward<A>(args)...);
  g->state = 0;
  g->startTime = g->lastUpdate = now;
  T* raw = g.get();
  g_gestures.push_back(std::move(g));
  return raw;
}

class CSingleFingerGesture : public CGesture {
 public:
  CSingleFingerGesture(int32_t device, float x, float y, float sx, float sy)
      : device_(device), x_(x), y_(y), startX_(sx), startY_(sy) {}
  bool ClaimsDevice(int32_t d) const override { return d == device_; }

 protected:
  // The finger while it is down: the last step's movement and its speed.
  void TrackPointer(int64_t now) {
    // With the finger up everything stays as last tracked, so a release still knows the final
    // position and the last step's movement.
    if (!Touching(device_)) return;
    prevX_ = x_, prevY_ = y_;
    x_ = DeviceX(device_), y_ = DeviceY(device_);
    moveX_ = x_ - prevX_, moveY_ = y_ - prevY_;
    if (now > lastUpdate) speed_ = LengthInches(moveX_, moveY_) / (double(now - lastUpdate) / 1e6);
    // The first view found under the finger is kept for the rest of the gesture, so positions and
    // differences stay in one view's room space even if the finger leaves it.
    if (view_ < 0) view_ = Window_ViewAtPoint(Real_ClampInt32(x_), Real_ClampInt32(y_));
  }
  double MovedInches() const { return LengthInches(moveX_, moveY_); }
  // A press becomes a drag when held longer than dragTime or when a single step moves further than
  // dragDistance. MovedInches() covers one step only, so a slowly creeping finger gets here
  // through the time limit.
  bool DragBegins(int64_t now, int64_t since) const {
    const GestureSettings& g = Gesture_Settings();
    return now - since > g.dragTime || MovedInches() > g.dragDistance;
  }
  // The single-finger map at (x, y) with the reference (rx, ry).
  int32_t MakeEventMap(float x, float y, float rx, float ry) const {
    const int32_t map = DSMap_CreateWithEntries(0);
    // All three points go through the same view, so their differences are consistent. With a raw x
    // of 120 and a reference of 100, rawdiffX is 20. The caller hands the finished map to Queue().
    const Spaces p = At(x, y, view_), r = At(rx, ry, view_), s = At(startX_, startY_, view_);
    Put(map, "gesture", id);
    Put(map, "touch", device_);
    Put(map, "posX", p.roomX);
    Put(map, "posY", p.roomY);
    Put(map, "rawposX", p.rawX);
    Put(map, "rawposY", p.rawY);
    Put(map, "guiposX", p.guiX);
    Put(map, "guiposY", p.guiY);
    Put(map, "diffX", p.roomX - r.roomX);
    Put(map, "diffY", p.roomY - r.roomY);
    Put(map, "rawdiffX", p.rawX - r.rawX);
    Put(map, "rawdiffY", p.rawY - r.rawY);
    Put(map, "guidiffX", p.guiX - r.guiX);
    Put(map, "guidiffY", p.guiY - r.guiY);
    Put(map, "rawstartposX", s.rawX);
    Put(map, "rawstartposY", s.rawY);
    Put(map, "guistartposX", s.guiX);
    Put(map, "guistartposY", s.guiY);
    Put(map, "viewstartposX", s.roomX);
    Put(map, "viewstartposY", s.roomY);
    return map;
  }
  void QueueTap(int32_t kind, float x, float y, float rx, float ry, int32_t tapCount) {
    // A tap gets its own list, tested at the tap position for this one kind, instead of the
    // gesture's shared list.
    const IdList list = std::make_shared<std::vector<int32_t>>();
    CollectUnder(list, x, y, kind);
    const int32_t map = MakeEventMap(x, y, rx, ry);
    // Only plain taps carry the count; the double tap passes 0 and that value is dropped here.
    if (kind == GESTURE_TAP) Put(map, "tapcount", tapCount);
    Queue(kind, map, list);
  }

  int32_t device_;
  int32_t view_ = -1;
  float x_, y_;
  float prevX_ = 0, prevY_ = 0;  // (0, 0) until a move was tracked
  float startX_, startY_;
  float moveX_ = 0, moveY_ = 0;
  double speed_ = 0;
};

class CGestureDrag final : public CSingleFingerGesture {
 public:
  using CSingleFingerGesture::CSingleFingerGesture;
  void Update(int64_t now) override {
    TrackPointer(now);
    type = 3;
    // The first update only announces the drag, at the original press position, even if the finger
    // has moved on or is already up. Dragging or end events follow from the next step.
    if (state == 0) {
      // Recipients for all four kinds are fixed here, under the start point, so an instance goes
      // on hearing of the drag after the finger has left it. Deliver() later picks those whose
      // object handles the kind at hand.
      for (int32_t kind : {GESTURE_DRAG_START, GESTURE_DRAGGING, GESTURE_DRAG_END, GESTURE_FLICK})
        CollectUnder(instances, startX_, startY_, kind);
      Queue(GESTURE_DRAG_START, MakeEventMap(startX_, startY_, startX_, startY_), instances);
      state = 1;
      return;
    }
    if (Touching(device_)) {
      if (x_ != prevX_ || y_ != prevY_) Queue(GESTURE_DRAGGING, MakeEventMap(x_, y_, prevX_, prevY_), instances);
      return;
    }
    // The finger is up, so MovedInches() is the last tracked movement, set against the time since
    // the previous step. 0.1 inch over 20000 microseconds gives 5 inches per second. No elapsed
    // time counts as speed 0.
    const double elapsed = double(now - lastUpdate) / 1e6;
    const double release = elapsed > 0 ? MovedInches() / elapsed : 0;
    const bool flick = release > Gesture_Settings().flickSpeed;
    const int32_t map = MakeEventMap(x_, y_, prevX_, prevY_);
    Put(map, "isflick", flick ? 1 : 0);
    Queue(GESTURE_DRAG_END, map, instances);
    if (flick) {
      // Instances under the release point join those from the start point. The drag end event
      // queued above shares this list, so they get that one too if their object handles it.
      CollectUnder(instances, x_, y_, GESTURE_FLICK);
      Queue(GESTURE_FLICK, MakeEventMap(x_, y_, prevX_, prevY_), instances);
    }
    state = -1;
  }
};

class CGestureDoubleTap final : public CSingleFingerGesture {
 public:
  using CSingleFingerGesture::CSingleFingerGesture;
  // Follows the second press: letting go in time makes the double tap, holding or moving it turns
  // the press into a drag.
  void Update(int64_t now) override {
    TrackPointer(now);
    type = 2;
    if (Touching(device_)) {
      if (!DragBegins(now, startTime)) return;
      // Without tap counting the CGestureTap that spawned this one ended without reporting its
      // tap, so the tap and the drag are issued here. With counting that CGestureTap is still
      // alive and does both itself.
      if (!Gesture_Settings().tapCount) {
        Spawn<CGestureDrag>(now, device_, x_, y_, startX_, startY_);
        QueueTap(GESTURE_TAP, startX_, startY_, prevX_, prevY_, 1);
      }
      state = -1;
      return;
    }
    QueueTap(GESTURE_DOUBLE_TAP, x_, y_, prevX_, prevY_, 0);
    state = -1;
  }
};

class CGestureTap final : public CSingleFingerGesture {
 public:
  using CSingleFingerGesture::CSingleFingerGesture;
  // Starts when the first press has been released. It keeps claiming the device while the finger
  // is up, so a second press comes here and not to a new CGestureUnknown.
  void Update(int64_t now) override {
    TrackPointer(now);
    type = 1;
    const GestureSettings& g = Gesture_Settings();
    const bool down = Touching(device_);
    // The distance runs from the pointer's present position to the start of the first press, in
    // inches.
    const bool near = LengthInches(x_ - startX_, y_ - startY_) < g.doubleTapDistance;
    // Without tap counting the single tap is held back until it cannot become a double tap: the
    // time has run out, or the next press is too far away. A near press in time hands over to
    // CGestureDoubleTap with no tap sent.
    if (!g.tapCount) {
      if (now - startTime > g.doubleTapTime) {
        QueueTap(GESTURE_TAP, x_, y_, prevX_, prevY_, 1);
        state = -1;
      } else if (down && near) {
        Spawn<CGestureDoubleTap>(now, device_, x_, y_, x_, y_);
        state = -1;
      } else if (down) {
        QueueTap(GESTURE_TAP, x_, y_, prevX_, prevY_, 1);
        state = -1;
      }
      return;
    }
    // With counting, taps are reported at once. State 0 reports the first, state 1 waits with the
    // finger up for another press, state 2 waits for that press to end. Two quick taps give
    // tapcount 1 and then 2.
    switch (state) {
      case 0:
        tapCount_ = 1;
        QueueTap(GESTURE_TAP, x_, y_, prevX_, prevY_, tapCount_);
        state = 1;
        reference_ = now;
        return;
      case 1:
        if (now - reference_ > g.doubleTapTime) {
          state = -1;
        } else if (down && near) {
          state = 2;
          reference_ = now;
          // Only the second press can make a double tap. A third quick tap raises tapcount to 3
          // and spawns nothing.
          if (tapCount_ == 1) Spawn<CGestureDoubleTap>(now, device_, x_, y_, x_, y_);
        } else if (down) {
          // A press too far away ends the series. Once this gesture is erased the device is
          // unclaimed, and Gesture_Step() starts a CGestureUnknown for the press in the same step.
          state = -1;
        }
        return;
      default:
        if (down) {
          // Here reference_ is the time of the current press, while in state 1 it is the time of
          // the last counted tap; both transitions reset it.
          if (DragBegins(now, reference_)) {
            Spawn<CGestureDrag>(now, device_, x_, y_, startX_, startY_);
            state = -1;
          }
          return;
        }
        ++tapCount_;
        QueueTap(GESTURE_TAP, x_, y_, prevX_, prevY_, tapCount_);
        state = 1;
        reference_ = now;
        return;
    }
  }

 private:
  int32_t tapCount_ = 0;
  int64_t reference_ = 0;
};

class CGestureUnknown final : public CSingleFingerGesture {
 public:
  using CSingleFingerGesture::CSingleFingerGesture;
  // The entry point for a new press: it stays undecided until the finger is held or moved enough
  // for a drag, or released for a tap, then hands the device to that recogniser and finishes.
  void Update(int64_t now) override {
    TrackPointer(now);
    if (Touching(device_)) {
      if (!DragBegins(now, startTime)) return;
      Spawn<CGestureDrag>(now, device_, x_, y_, startX_, startY_);
    } else {
      Spawn<CGestureTap>(now, device_, x_, y_, startX_, startY_);
    }
    state = -1;
  }
};

// ---- two fingers ----

// The angle of the vector from finger 1 to finger 2 in inches, 0 to 2 pi; false when they
// coincide.
bool PairAngle(const TouchSample& a, const TouchSample& b, double* angle) {
  // The angle is measured from the positive y axis. acos covers only 0 to pi, so a negative dx is
  // mirrored into the other half: (1, 0) gives pi / 2 and (-1, 0) gives 3 pi / 2.
  const double dx = b.xIn - a.xIn, dy = b.yIn - a.yIn, len = std::hypot(dx, dy);
  if (len <= 0) return false;
  // Rounding could push the ratio slightly past 1, for which acos returns NaN.
  double t = std::acos(std::clamp(dy / len, -1.0, 1.0));
  if (dx < 0) t = 2 * kPi - t;
  *angle = t;
  return true;
}

// An angle step wrapped into -pi .. pi.
double AngleStep(double from, double to) {
  // Takes the short way round: from 350 to 10 degrees the difference of -340 becomes +20. Exactly
  // half a turn comes out as +pi.
  double d = to - from;
  while (d > kPi) d -= 2 * kPi;
  while (d <= -kPi) d += 2 * kPi;
  return d;
}

class CTwoFingerGesture : public CGesture {
 public:
  // Ids are stored instead of pointers because g_tracks is rebuilt in each active step.
  CTwoFingerGesture(int32_t track1, int32_t track2) : track1_(track1), track2_(track2) {}
  bool ClaimsDevice(int32_t d) const override {
    const TouchTrack* a = TrackById(track1_);
    const TouchTrack* b = TrackById(track2_);
    return (a && a->device == d) || (b && b->device == d);
  }
  bool UsesTrack(int32_t t) const override { return t == track1_ || t == track2_; }
  int32_t FingerCount() const override { return 2; }
  // The first update finds the centre (midpoint or pivot), the instances under it for the
  // gesture's kinds and the view there, and starts; a finger gone or up ends it; otherwise the
  // fingers' movement is the gesture's.
  void Update(int64_t) final {
    const TouchTrack *a = nullptr, *b = nullptr;
    const bool live = Fingers(&a, &b);
    if (state == 0) {
      // A finger lost before the first update ends the gesture silently. State 1 is reached only
      // through Start(), so End() has a start event before it.
      if (!live) {
        state = -1;
        return;
      }
      // The centre comes first because collecting instances and finding the view depend on it, and
      // Start() puts both centre and view into its event map.
      Centre(&cx_, &cy_);
      for (int32_t kind : Kinds()) CollectUnder(instances, cx_, cy_, kind);
      view_ = Window_ViewAtPoint(Real_ClampInt32(cx_), Real_ClampInt32(cy_));
      Start(a, b);
      state = 1;
      return;
    }
    if (!live) {
      End();
      state = -1;
      return;
    }
    Move(a, b);
  }
  int32_t Track1() const { return track1_; }
  int32_t Track2() const { return track2_; }

 protected:
  // Both fingers' tracks, or false when either is gone or ended.
  bool Fingers(const TouchTrack** a, const TouchTrack** b) const {
    *a = TrackById(track1_);
    *b = TrackById(track2_);
    // An ended track stays in g_tracks for the step in which the finger went up, so finding it is
    // not enough.
    return *a && *b && !(*a)->ended && !(*b)->ended && (*a)->count > 0 && (*b)->count > 0;
  }
  // The map's common part: the gesture, the devices and each finger's three positions; the
  // centre (midpoint or pivot) under its prefix.
  int32_t MakeEventMap(const char* centre, float cx, float cy) const {
    const int32_t map = DSMap_CreateWithEntries(0);
    const TouchTrack* a = TrackById(track1_);
    const TouchTrack* b = TrackById(track2_);
    Put(map, "gesture", id);
    Put(map, "touch1", a ? a->device : -1);
    Put(map, "touch2", b ? b->device : -1);
    const TouchTrack* fingers[2] = {a, b};
    for (int f = 0; f < 2; ++f) {
      // When a finger lifts, its ended track is still listed, so the end event reports its last
      // position. A track that is gone gives device -1 and zero positions.
      const TouchSample* s = fingers[f] ? fingers[f]->Back(0) : nullptr;
      const Spaces p = s ? At(s->x, s->y, view_) : Spaces{};
      const char* n = f == 0 ? "1" : "2";
      const auto key = [n](const char* base) { return std::string(base) + n; };
      Put(map, key("posX").c_str(), p.roomX);
      Put(map, key("posY").c_str(), p.roomY);
      Put(map, key("rawposX").c_str(), p.rawX);
      Put(map, key("rawposY").c_str(), p.rawY);
      Put(map, key("guiposX").c_str(), p.guiX);
      Put(map, key("guiposY").c_str(), p.guiY);
    }
    const Spaces c = At(cx, cy, view_);
    // The prefix builds the key names: "midpoint" gives midpointX, rawmidpointX and guimidpointX,
    // and the same for Y.
    const std::string name = centre;
    Put(map, (name + "X").c_str(), c.roomX);
    Put(map, (name + "Y").c_str(), c.roomY);
    Put(map, ("raw" + name + "X").c_str(), c.rawX);
    Put(map, ("raw" + name + "Y").c_str(), c.rawY);
    Put(map, ("gui" + name + "X").c_str(), c.guiX);
    Put(map, ("gui" + name + "Y").c_str(), c.guiY);
    return map;
  }
  // The mean of the fingers' latest window positions.
  void Centre(float* x, float* y) const {
    const TouchTrack* a = TrackById(track1_);
    const TouchTrack* b = TrackById(track2_);
    // With a track missing the outputs are left alone, so the gesture keeps its last centre.
    if (!a || !b || !a->count || !b->count) return;
    *x = (a->Back(0)->x + b->Back(0)->x) / 2;
    *y = (a->Back(0)->y + b->Back(0)->y) / 2;
  }
  static bool Moved(const TouchTrack* t) {
    const TouchSample* now = t->Back(0);
    const TouchSample* before = t->Back(1);
    // A track with a single sample has nothing to compare with and counts as unmoved.
    return before && (now->x != before->x || now->y != before->y);
  }

  virtual const std::vector<int32_t>& Kinds() const = 0;  // collected in this order
  virtual void Start(const TouchTrack* a, const TouchTrack* b) = 0;
  virtual void End() = 0;
  virtual void Move(const TouchTrack* a, const TouchTrack* b) = 0;

  int32_t track1_, track2_;
  int32_t view_ = -1;
  float cx_ = 0, cy_ = 0;
};

class CGesturePinch final : public CTwoFingerGesture {
 public:
  using CTwoFingerGesture::CTwoFingerGesture;

 private:
  const std::vector<int32_t>& Kinds() const override {
    static const std::vector<int32_t> kinds = {GESTURE_PINCH_IN, GESTURE_PINCH_OUT, GESTURE_PINCH_START,
                                               GESTURE_PINCH_END};
    return kinds;
  }
  void Start(const TouchTrack* a, const TouchTrack* b) override {
    type = 4;
    // The start distance stays fixed as the base of the absolute scale; the last distance moves on
    // with the fingers and is the base of the relative one.
    startDistance_ = lastDistance_ = Distance(a, b);
    QueueScales(GESTURE_PINCH_START, 1, 1);
  }
  void End() override { QueueScales(GESTURE_PINCH_END, 1, 1); }
  void Move(const TouchTrack* a, const TouchTrack* b) override {
    if (!Moved(a) && !Moved(b)) return;
    const double d = Distance(a, b);
    if (lastDistance_ <= 0) return;
    // With a start distance of 2 inches, a last one of 3 and now 3.6, the relative scale is 1.2
    // and the absolute one 1.8, sent as GESTURE_PINCH_OUT.
    const double relative = d / lastDistance_;
    const double absolute = startDistance_ != 0 ? d / startDistance_ : 1;
    lastDistance_ = d;
    Centre(&cx_, &cy_);
    // A relative scale of exactly 1, as when both fingers shift in parallel, sends nothing, though
    // the centre has been updated.
    if (relative > 1) QueueScales(GESTURE_PINCH_OUT, relative, absolute);
    else if (relative < 1) QueueScales(GESTURE_PINCH_IN, relative, absolute);
  }
  static double Distance(const TouchTrack* a, const TouchTrack* b) {
    return std::hypot(b->Back(0)->xIn - a->Back(0)->xIn, b->Back(0)->yIn - a->Back(0)->yIn);
  }
  void QueueScales(int32_t kind, double relative, double absolute) {
    const int32_t map = MakeEventMap("midpoint", cx_, cy_);
    Put(map, "relativescale", relative);
    Put(map, "absolutescale", absolute);
    Queue(kind, map, instances);
  }
  double startDistance_ = 0, lastDistance_ = 0;
};

class CGestureRotate final : public CTwoFingerGesture {
 public:
  using CTwoFingerGesture::CTwoFingerGesture;

 private:
  const std::vector<int32_t>& Kinds() const override {
    static const std::vector<int32_t> kinds = {GESTURE_ROTATING, GESTURE_ROTATE_START, GESTURE_ROTATE_END};
    return kinds;
  }
  void Start(const TouchTrack* a, const TouchTrack* b) override {
    type = 5;
    PairAngle(*a->Back(0), *b->Back(0), &lastAngle_);
    QueueAngles(GESTURE_ROTATE_START, 0, 0);
  }
  void End() override { QueueAngles(GESTURE_ROTATE_END, 0, total_); }
  void Move(const TouchTrack* a, const TouchTrack* b) override {
    double angle = 0;
    // Coinciding fingers have no angle, and an unchanged angle is no rotation; neither sends an
    // event or touches the total.
    if (!PairAngle(*a->Back(0), *b->Back(0), &angle) || angle == lastAngle_) return;
    const double step = AngleStep(lastAngle_, angle);
    // Adding wrapped steps lets the total pass a full turn: one and a half turns report an
    // absolute angle of 540 degrees or -540, not 180.
    total_ += step;
    lastAngle_ = angle;
    Centre(&cx_, &cy_);
    QueueAngles(GESTURE_ROTATING, step, total_);
  }
  void QueueAngles(int32_t kind, double relative, double absolute) {
    const int32_t map = MakeEventMap("pivot", cx_, cy_);
    Put(map, "relativeangle", relative * 180 / kPi);
    Put(map, "absoluteangle", absolute * 180 / kPi);
    Queue(kind, map, instances);
  }
  double lastAngle_ = 0, total_ = 0;
};

// ---- detection of two-finger gestures ----

// Whether the pair is taken: a recogniser of the kind uses both, or any two-finger recogniser
// uses exactly one of them.
template <class Kind>
bool PairTaken(int32_t t1, int32_t t2) {
  // A finger serves one pair at a time, but that pair may pinch and rotate at once. With a pinch
  // on tracks 1 and 2, the pair 2 and 3 is taken for both kinds, while 1 and 2 can still start a
  // rotation.
  for (const auto& g : g_gestures) {
    if (g->FingerCount() != 2) continue;
    const bool one = g->UsesTrack(t1), two = g->UsesTrack(t2);
    if (one != two) return true;
    if (one && two && dynamic_cast<const Kind*>(g.get())) return true;
  }
  return false;
}

void DetectPinches(int64_t now) {
  const GestureSettings& g = Gesture_Settings();
  // The limits become cosines once, so the dot products of unit vectors below can be compared with
  // them directly.
  const double towards = std::cos(g.pinchAngleTowards * kPi / 180), away = std::cos(g.pinchAngleAway * kPi / 180);
  // Two directions count as opposite when more than 135 degrees apart, that is when their dot
  // product is below about -0.707.
  const double opposite = std::cos(kPi / 4);
  for (size_t i = 0; i < g_tracks.size(); ++i) {
    for (size_t j = i + 1; j < g_tracks.size(); ++j) {
      const TouchTrack& a = g_tracks[i];
      const TouchTrack& b = g_tracks[j];
      // The references into g_tracks stay valid through Spawn(), which only extends g_gestures.
      // PairTaken() sees a pinch spawned earlier in this loop, so a third finger cannot start a
      // second one.
      if (a.ended || b.ended || !a.count || !b.count || PairTaken<CGesturePinch>(a.id, b.id)) continue;
      const TouchSample &la = *a.Back(0), &lb = *b.Back(0);
      const double d1x = la.xIn - a.first.xIn, d1y = la.yIn - a.first.yIn;
      const double d2x = lb.xIn - b.first.xIn, d2y = lb.yIn - b.first.yIn;
      const double l1 = std::hypot(d1x, d1y), l2 = std::hypot(d2x, d2y);
      // Movement is measured from where each finger went down; at least one of them must have gone
      // beyond pinchDistance.
      if (l1 <= g.pinchDistance && l2 <= g.pinchDistance) continue;
      double nx = lb.xIn - la.xIn, ny = lb.yIn - la.yIn;
      const double nl = std::hypot(nx, ny);
      nx = nl > 0 ? nx / nl : 0, ny = nl > 0 ? ny / nl : 0;
      const double u1x = l1 > 0 ? d1x / l1 : 0, u1y = l1 > 0 ? d1y / l1 : 0;
      const double u2x = l2 > 0 ? d2x / l2 : 0, u2y = l2 > 0 ? d2y / l2 : 0;
      // Each value is the cosine between a finger's movement and the direction to the other
      // finger. p2 is negated because the line runs from finger 1 to 2, so +1 means straight
      // towards the other finger for both and -1 straight away.
      const double p1 = u1x * nx + u1y * ny, p2 = -(u2x * nx + u2y * ny);
      const bool moves1 = p1 > towards || p1 < -away, moves2 = p2 > towards || p2 < -away;
      const bool moved1 = l1 >= 0.001, moved2 = l2 >= 0.001;
      bool pinch;
      // If only one finger moved, its direction alone decides. If both moved, they must go
      // opposite ways and at least one must run along the line between them.
      if (moved1 || !moved2) {
        pinch = !moved2 ? moves1 : (u1x * u2x + u1y * u2y < -opposite && (moves1 || moves2));
      } else {
        pinch = moves2;
      }
      if (pinch) Spawn<CGesturePinch>(now, a.id, b.id);
    }
  }
}

void DetectRotations(int64_t now) {
  const GestureSettings& g = Gesture_Settings();
  const double threshold = g.rotateAngle * kPi / 180;
  for (size_t i = 0; i < g_tracks.size(); ++i) {
    for (size_t j = i + 1; j < g_tracks.size(); ++j) {
      const TouchTrack& a = g_tracks[i];
      const TouchTrack& b = g_tracks[j];
      if (a.ended || b.ended || !a.count || !b.count || PairTaken<CGestureRotate>(a.id, b.id)) continue;
      // Back through both histories, the later of the two samples stepping back each time.
      int32_t ia = 0, ib = 0;
      // The signed rotation summed from the newest samples backwards, each step taken from older
      // to newer. Angles of 30, 20 and 5 degrees, newest first, give 10 + 15 = 25.
      double sum = 0, previous = 0;
      bool havePrevious = false, oldEnough = false;
      const int64_t horizon = now - g.rotateTime;
      for (;;) {
        const TouchSample* sa = a.Back(ia);
        const TouchSample* sb = b.Back(ib);
        // When a history runs out before the horizon, oldEnough stays false and no rotation
        // starts: both fingers need samples reaching back rotateTime.
        if (!sa || !sb) break;
        double angle = 0;
        if (PairAngle(*sa, *sb, &angle)) {
          if (havePrevious) {
            const double next = sum + AngleStep(angle, previous);
            // A sum that changes sign means the fingers turned back within the window, which rules
            // out a rotation in this step.
            if ((sum > 0 && next < 0) || (sum < 0 && next > 0)) break;
            sum = next;
          }
          previous = angle;
          havePrevious = true;
        }
        if (sa->time <= horizon && sb->time <= horizon) {
          oldEnough = true;
          break;
        }
        // Moving the later sample back keeps the two histories close in time. At least one index
        // advances on each pass, so the loop ends at the horizon or at the end of a history.
        if (sa->time > sb->time) ++ia;
        else if (sb->time > sa->time) ++ib;
        else ++ia, ++ib;
      }
      if (oldEnough && std::fabs(sum) > threshold) Spawn<CGestureRotate>(now, a.id, b.id);
    }
  }
}

// ---- the step ----

bool GestureEventsDefined() {
  // The scan covers the instance form and the global form of the kinds 0 to 12. The answer is kept
  // until Gesture_Shutdown() resets it.
  if (g_gestureEvents == GestureEvents::Unknown) {
    g_gestureEvents = GestureEvents::None;
    for (int32_t base : {0, int32_t(GESTURE_GLOBAL)})
      for (int32_t kind = 0; kind < kKinds; ++kind) {
        int32_t count = 0;
        Object_GetEventList(EVENT_GESTURE, base + kind, &count);
        if (count > 0) g_gestureEvents = GestureEvents::Some;
      }
  }
  return g_gestureEvents == GestureEvents::Some;
}

void FreeEvents() {
  for (GestureEvent& e : g_events)
    if (e.map >= 0) DSMap_DestroyByIndex(e.map);
  g_events.clear();
}

void UpdateTracks(int64_t now) {
  std::vector<TouchTrack> kept;
  kept.reserve(g_tracks.size());
  for (TouchTrack& t : g_tracks) {
    // A track marked ended in the previous step is dropped now. It was kept for that one step so
    // two-finger gestures could still read the last positions.
    if (t.ended) continue;
    if (Touching(t.device)) {
      t.Add(now, DeviceX(t.device), DeviceY(t.device));
    } else {
      t.ended = true;
      t.endTime = now;
    }
    kept.push_back(t);
  }
  g_tracks.swap(kept);
  for (int32_t d = 0; d < kIODeviceCount; ++d) {
    if (!Touching(d)) continue;
    bool tracked = false;
    for (const TouchTrack& t : g_tracks) tracked |= t.device == d && !t.ended;
    if (tracked) continue;
    TouchTrack t;
    t.device = d;
    t.id = g_nextTrackId++;
    t.Add(now, DeviceX(d), DeviceY(d));
    // Copied after Add(), so the stored first sample has its inches filled in.
    t.first = *t.Back(0);
    g_tracks.push_back(t);
  }
}

void Deliver() {
  for (GestureEvent& e : g_events) {
    // Handlers find the event's data through this context field, which goes back to -1 once the
    // instance and global handlers have run.
    Event_Context().eventDataMap = e.map;
    // Instances made by an earlier event of this delivery hear nothing of this one.
    const int64_t stamp = EventPass_TakeStamp();
    int32_t count = 0;
    const int32_t* objects = Object_GetEventList(EVENT_GESTURE, e.kind, &count);
    const std::vector<int32_t> ids = e.instances ? *e.instances : std::vector<int32_t>{};
    for (int32_t id : ids) {
      // Ids are looked up again for each event, because a handler that ran earlier may have
      // removed or deactivated the instance.
      CInstance* in = CInstance_FindById(id);
      if (!in || !Instance_IsActive(in) || in->eventStamp > stamp) continue;
      // The shared list was gathered for several kinds, so an instance whose object lacks this one
      // is passed over.
      if (std::find(objects, objects + count, in->objectIndex) == objects + count) continue;
      Perform_Event(in, in, EVENT_GESTURE, e.kind);
    }
    // The global form follows the instance handlers and does not depend on the list of instances
    // under the finger.
    EventPass_Perform(EVENT_GESTURE, GESTURE_GLOBAL + e.kind);
    Event_Context().eventDataMap = -1;
  }
}

}  // namespace gesture_step

using namespace gesture_step;

void Gesture_Step() {
  if (!GeneralInfo_Get().newerBehaviour || !GestureEventsDefined()) return;
  const int64_t now = Now();
  // The previous step's maps live until here, so this has to come before new events are queued.
  FreeEvents();
  UpdateTracks(now);
  // The size is read again on each pass so that gestures spawned during the walk are updated too.
  // The plain pointer survives a growing list because only the unique_ptr is moved.
  for (size_t i = 0; i < g_gestures.size(); ++i) {
    CGesture* g = g_gestures[i].get();  // the list may grow while it is walked
    g->Update(now);
    g->lastUpdate = now;
  }
  Deliver();
  // Finished gestures go before the claim check below; otherwise one would still claim its device
  // and a finger that is down would wait a step for its new recogniser.
  g_gestures.erase(std::remove_if(g_gestures.begin(), g_gestures.end(), [](const auto& g) { return g->state == -1; }),
                   g_gestures.end());
  for (int32_t d = 0; d < kIODeviceCount; ++d) {
    if (!Touching(d)) continue;
    bool claimed = false;
    for (const auto& g : g_gestures) claimed |= g->ClaimsDevice(d);
    if (!claimed) Spawn<CGestureUnknown>(now, d, DeviceX(d), DeviceY(d), DeviceX(d), DeviceY(d));
  }
  // Detection comes after the walk, so a new pinch or rotation gets its first Update() in the next
  // step, with fresh tracks, and ends silently if a finger has gone by then.
  DetectPinches(now);
  DetectRotations(now);
}

// Destroys the queued maps as well as the gestures and tracks. The id counters and the clock are
// left as they are, so later gestures continue the numbering.
void Gesture_Shutdown() {
  FreeEvents();
  g_gestures.clear();
  g_tracks.clear();
  g_gestureEvents = GestureEvents::Unknown;
}

// Passing null returns to Timing_Time().
void Gesture_SetClock(int64_t (*now)()) { g_clock = now; }
// Counts all live recognisers, including undecided ones that have sent no event.
int32_t Gesture_ActiveCount() { return int32_t(g_gestures.size()); }
