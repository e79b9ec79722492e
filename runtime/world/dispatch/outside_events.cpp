// Outside Room (once per exit), Intersect Boundary, and per visible view Outside View and
// Boundary View, with turned views tested against the view's quadrilateral.
#include <cmath>
#include <numbers>

#include "runtime/world/dispatch/event_dispatch.h"
#include "runtime/world/dispatch/event_pass.h"
#include "runtime/world/dispatch/event.h"
#include "runtime/world/rooms/running_room.h"
#include "runtime/sprites/sprite.h"

namespace {

enum : int32_t {
  OTHER_OUTSIDE_ROOM = 0,
  OTHER_INTERSECT_BOUNDARY = 1,
  OTHER_OUTSIDE_VIEW = 40,
  OTHER_BOUNDARY_VIEW = 50,
};

// An instance with a sprite or mask that exists is tested by its (current) box, any other by its
// position.
bool HasShape(const CInstance* in) { return Sprite_Exists(in->spriteIndex) || Sprite_Exists(in->maskIndex); }

struct Box {
  float left, top, right, bottom;
};
Box CurrentBox(CInstance* in) {
  in->RefreshBBox(true);
  return Box{in->bboxLeft, in->bboxTop, in->bboxRight, in->bboxBottom};
}

// A view's rectangle (whole numbers) and, for a turned view, its quadrilateral.
struct ViewArea {
  float left, top, right, bottom;
  bool rotated;
  float quad[8];     // corners x0, y0 .. x3, y3 in order around the quadrilateral
  float outerSign;   // the sign of the side product that lies outside
};

// The side of (px, py) relative to the edge from corner i to the next: (P - A) x (B - A).
float Side(const ViewArea& v, int i, float px, float py) {
  const float ax = v.quad[2 * i], ay = v.quad[2 * i + 1];
  const float bx = v.quad[(2 * i + 2) % 8], by = v.quad[(2 * i + 3) % 8];
  return (py - ay) * (bx - ax) - (px - ax) * (by - ay);
}

void FinishQuad(ViewArea& v) {
  // Outside is the side away from the centre, whichever way round the corners go.
  float cx = 0, cy = 0;
  for (int i = 0; i < 4; ++i) {
    cx += v.quad[2 * i] / 4;
    cy += v.quad[2 * i + 1] / 4;
  }
  v.outerSign = Side(v, 0, cx, cy) > 0 ? -1.0f : 1.0f;
  float minX = v.quad[0], maxX = v.quad[0], minY = v.quad[1], maxY = v.quad[1];
  for (int i = 1; i < 4; ++i) {
    minX = std::fmin(minX, v.quad[2 * i]);
    maxX = std::fmax(maxX, v.quad[2 * i]);
    minY = std::fmin(minY, v.quad[2 * i + 1]);
    maxY = std::fmax(maxY, v.quad[2 * i + 1]);
  }
  v.left = std::trunc(minX);
  v.top = std::trunc(minY);
  v.right = std::trunc(maxX);
  v.bottom = std::trunc(maxY);
  v.rotated = true;
}

bool MakeViewArea(const RoomViewShape& s, bool newer, ViewArea* v) {
  if (newer) {
    if (!s.hasCorners) return false;
    for (int i = 0; i < 8; ++i) v->quad[i] = s.corners[i];
    FinishQuad(*v);
    return true;
  }
  if (std::fabs(s.angle) < 1e-4f) {
    v->left = std::nearbyint(s.x);
    v->top = std::nearbyint(s.y);
    v->right = std::nearbyint(s.x + s.width);
    v->bottom = std::nearbyint(s.y + s.height);
    v->rotated = false;
    return true;
  }
  // The view rectangle turned by minus its angle about its centre: left-bottom, right-bottom,
  // right-top, left-top.
  const float cx = s.x + s.width / 2, cy = s.y + s.height / 2;
  const float a = -s.angle * std::numbers::pi_v<float> / 180.0f, c = std::cos(a), sn = std::sin(a);
  const float corners[8] = {s.x, s.y + s.height, s.x + s.width, s.y + s.height, s.x + s.width, s.y, s.x, s.y};
  for (int i = 0; i < 4; ++i) {
    const float dx = corners[2 * i] - cx, dy = corners[2 * i + 1] - cy;
    v->quad[2 * i] = cx + c * dx + sn * dy;
    v->quad[2 * i + 1] = cy + c * dy - sn * dx;
  }
  FinishQuad(*v);
  return true;
}

bool Meets(const Box& b, const ViewArea& v) {
  return !(b.right < v.left || b.left > v.right || b.bottom < v.top || b.top > v.bottom);
}

// All four box corners on the outer side of one edge, or on its line.
bool BoxOutsideQuad(const Box& b, const ViewArea& v) {
  const float xs[4] = {b.left, b.right, b.right, b.left}, ys[4] = {b.top, b.top, b.bottom, b.bottom};
  for (int e = 0; e < 4; ++e) {
    int out = 0;
    for (int k = 0; k < 4; ++k) out += Side(v, e, xs[k], ys[k]) * v.outerSign >= 0;
    if (out == 4) return true;
  }
  return false;
}

// All four box corners on the inner side of every edge, or on its line.
bool BoxInsideQuad(const Box& b, const ViewArea& v) {
  const float xs[4] = {b.left, b.right, b.right, b.left}, ys[4] = {b.top, b.top, b.bottom, b.bottom};
  for (int e = 0; e < 4; ++e)
    for (int k = 0; k < 4; ++k)
      if (Side(v, e, xs[k], ys[k]) * v.outerSign > 0) return false;
  return true;
}

bool PointOutsideQuad(float x, float y, const ViewArea& v) {
  for (int e = 0; e < 4; ++e)
    if (Side(v, e, x, y) * v.outerSign > 0) return true;
  return false;
}

bool OutsideView(CInstance* in, const ViewArea& v) {
  if (HasShape(in)) {
    const Box b = CurrentBox(in);
    if (!Meets(b, v)) return true;
    return v.rotated && BoxOutsideQuad(b, v);
  }
  if (in->x < v.left || in->x > v.right || in->y < v.top || in->y > v.bottom) return true;
  return v.rotated && PointOutsideQuad(in->x, in->y, v);
}

bool OnViewBoundary(CInstance* in, const ViewArea& v) {
  if (!HasShape(in)) return false;
  const Box b = CurrentBox(in);
  if (!Meets(b, v)) return false;
  if (!v.rotated) return !(v.left < b.left && b.right < v.right && v.top < b.top && b.bottom < v.bottom);
  return !BoxOutsideQuad(b, v) && !BoxInsideQuad(b, v);
}

void PerformOther(CInstance* in, int32_t subtype) { Perform_Event(in, in, EVENT_OTHER, subtype); }

}  // namespace

void Event_DispatchOutside() {
  int32_t width = 0, height = 0;
  if (!Room_RunningSize(&width, &height)) return;
  const float w = float(width), hgt = float(height);

  EventPass_Walk(EVENT_OTHER, OTHER_OUTSIDE_ROOM, EventPass_TakeStamp(), [=](CInstance* in) {
    bool inside;
    if (HasShape(in)) {
      const Box b = CurrentBox(in);
      inside = !(b.right < 0 || b.left > w || b.bottom < 0 || b.top > hgt);
    } else {
      inside = in->x >= 0 && in->x <= w && in->y >= 0 && in->y <= hgt;
    }
    if (inside) {
      in->instanceFlags &= ~uint32_t(INSTANCE_FLAG_OUTSIDE_ROOM);
      return;
    }
    // Once each time the instance leaves the room.
    if (in->instanceFlags & INSTANCE_FLAG_OUTSIDE_ROOM) return;
    PerformOther(in, OTHER_OUTSIDE_ROOM);
    in->instanceFlags |= INSTANCE_FLAG_OUTSIDE_ROOM;
  });

  EventPass_Walk(EVENT_OTHER, OTHER_INTERSECT_BOUNDARY, EventPass_TakeStamp(), [=](CInstance* in) {
    bool crossing;
    if (HasShape(in)) {
      const Box b = CurrentBox(in);
      crossing = b.left < 0 || b.right > w || b.top < 0 || b.bottom > hgt;
    } else {
      crossing = in->x < 0 || in->x > w || in->y < 0 || in->y > hgt;
    }
    if (crossing) PerformOther(in, OTHER_INTERSECT_BOUNDARY);
  });

  if (!Room_RunningViewsEnabled()) return;
  ViewArea views[8];
  bool shown[8] = {};
  const bool newer = EventPass_NewerBehaviour();
  for (int32_t v = 0; v < 8; ++v) {
    RoomViewShape s;
    shown[v] = Room_RunningView(v, &s) && s.visible && MakeViewArea(s, newer, &views[v]);
  }
  for (int32_t v = 0; v < 8; ++v) {
    if (!shown[v]) continue;
    const ViewArea& area = views[v];
    EventPass_Walk(EVENT_OTHER, OTHER_OUTSIDE_VIEW + v, EventPass_TakeStamp(), [&](CInstance* in) {
      if (OutsideView(in, area)) PerformOther(in, OTHER_OUTSIDE_VIEW + v);
    });
  }
  for (int32_t v = 0; v < 8; ++v) {
    if (!shown[v]) continue;
    const ViewArea& area = views[v];
    EventPass_Walk(EVENT_OTHER, OTHER_BOUNDARY_VIEW + v, EventPass_TakeStamp(), [&](CInstance* in) {
      if (OnViewBoundary(in, area)) PerformOther(in, OTHER_BOUNDARY_VIEW + v);
    });
  }
}
