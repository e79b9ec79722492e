// Window positions to room positions and back: the letterbox of the application surface, the
// view-port records the frame drawer fills, views with and without cameras, rotated views.
#include "runtime/world/cameras/view_mapping.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "runtime/core/convert.h"
#include "runtime/graphics/display_modes/display_modes.h"
#include "runtime/input/io_state.h"
#include "runtime/world/cameras/camera.h"
#include "runtime/world/rooms/running_room.h"

namespace {

// Mapping runs on shared state: one record per view, the surface placement and the creation size,
// so a result reflects whatever was stored last. A window position loses the letterbox bars, is
// scaled to surface pixels and made relative to the port, then becomes a room position through the
// camera's inverse matrix or, without a camera, the record's rectangle and angle. Callers that
// name no view try the records from the highest index down and take the first that contains the
// point.
ViewPortRecord g_records[kViewPortRecords];
int32_t g_activeCount = 0;
AppSurfacePlacement g_placement;
int32_t g_createdWidth = 0, g_createdHeight = 0;

// The client size the mapping divides by: the window's size at creation when the back end
// cannot tell.
void MapClientSize(float* w, float* h) {
  int32_t cw = 0, ch = 0;
  IO_ClientSize(&cw, &ch);
  // One unknown side replaces both, so width and height come from the same source.
  if (cw <= 0 || ch <= 0) {
    cw = g_createdWidth;
    ch = g_createdHeight;
  }
  *w = float(cw);
  *h = float(ch);
}

// The bars around an aspect-kept surface.
void Letterbox(float* x0, float* y0) {
  *x0 = *y0 = 0;
  const AppSurfacePlacement& p = g_placement;
  if (!p.keepAspect || p.surfaceW <= 0 || p.surfaceH <= 0) return;
  const float W = float(p.drawW), H = float(p.drawH);
  const float sw = float(p.surfaceW), sh = float(p.surfaceH);
  // The surface touches two edges and the spare space is halved. A 400x300 surface in a 1600x600
  // drawing area fills the height at 800 wide, so x0 is (1600 - 800) / 2 = 400; in 800x1000 it
  // fills the width at 600 high, so y0 is 200.
  if (H > W / (sw / sh)) *y0 = std::trunc((H - W * sh / sw) / 2);
  else *x0 = std::trunc((W - H * sw / sh) / 2);
}

// A null result sends the mapping to the record's own rectangle.
CCamera* RecordCamera(const ViewPortRecord& r) { return r.cameraId >= 0 ? CCameraManager::FindById(r.cameraId) : nullptr; }

// Step 1 of the mapping: the window position in the port's own pixels.
void PortPosition(const ViewPortRecord& r, int32_t wx, int32_t wy, float* px, float* py) {
  float x0, y0, cw, ch;
  Letterbox(&x0, &y0);
  MapClientSize(&cw, &ch);
  // With no surface size the client size stands in, so this ratio is 1. With a 400-wide surface, a
  // 1600-wide client, bars of 400 and scale 1, the factor is 400 / 800 = 0.5: window x 600 becomes
  // (600 - 400) * 0.5 = 100, less the port's left edge.
  const float sw = g_placement.surfaceW > 0 ? float(g_placement.surfaceW) : cw;
  const float sh = g_placement.surfaceH > 0 ? float(g_placement.surfaceH) : ch;
  *px = std::trunc((float(wx) - x0) * (sw / (cw - 2 * x0) / g_placement.scaleX)) - r.portX;
  *py = std::trunc((float(wy) - y0) * (sh / (ch - 2 * y0) / g_placement.scaleY)) - r.portY;
}

// The index is tested before the room's views are read, because callers walk all kViewPortRecords.
// A view with its own surface is passed over.
bool Candidate(const CRoom* room, int32_t i) {
  if (i >= kRoomViews) return false;
  const RoomView& v = room->views[i];
  return v.visible && v.surfaceId == -1 && g_records[i].active;
}

// Whether the point mapped through record i lies in its rectangle.
bool Inside(int32_t i, int32_t wx, int32_t wy, float rx, float ry) {
  const ViewPortRecord& r = g_records[i];
  // A camera's matrices decide what it shows, so the point is tested in port pixels and not
  // against the record's room rectangle.
  if (RecordCamera(r)) {
    float px, py;
    PortPosition(r, wx, wy, &px, &py);
    return px >= 0 && py >= 0 && px < r.portW && py < r.portH;
  }
  return rx >= r.viewX && ry >= r.viewY && rx < r.viewX + r.viewW && ry < r.viewY + r.viewH;
}

}  // namespace

void Window_MapInit() {
  // The creation size is kept; only the placement and the records are reset.
  g_placement = AppSurfacePlacement{};
  for (ViewPortRecord& r : g_records) r = ViewPortRecord{};
  g_activeCount = 0;
}

void View_SetPortRecord(int32_t index, const ViewPortRecord& record) {
  if (index < 0 || index >= kViewPortRecords) return;
  // The count moves by the difference between new and old flags, so this must come before the
  // record is overwritten: active over active adds 0, inactive over active adds -1.
  g_activeCount += int32_t(record.active) - int32_t(g_records[index].active);
  g_records[index] = record;
}

void View_ClearPortRecord(int32_t index) {
  if (index < 0 || index >= kViewPortRecords) return;
  if (g_records[index].active) --g_activeCount;
  g_records[index] = ViewPortRecord{};
}

const ViewPortRecord* View_PortRecord(int32_t index) {
  // The pointer is into the live table, so later changes to the record show through it.
  return index >= 0 && index < kViewPortRecords ? &g_records[index] : nullptr;
}
int32_t View_ActivePortCount() { return g_activeCount; }

AppSurfacePlacement& Window_AppSurfacePlacement() { return g_placement; }

void Window_SetMapCreatedSize(int32_t width, int32_t height) {
  g_createdWidth = width;
  g_createdHeight = height;
}

void Window_GetAppSurfaceRect(int32_t* left, int32_t* top, int32_t* right, int32_t* bottom) {
  const AppSurfacePlacement& p = g_placement;
  *left = *top = 0;
  *right = p.drawW;
  *bottom = p.drawH;
  if (!p.keepAspect || p.surfaceW <= 0 || p.surfaceH <= 0) return;
  float x0, y0;
  Letterbox(&x0, &y0);
  const float sw = float(p.surfaceW), sh = float(p.surfaceH);
  // The second test catches a bar truncated to nothing: a 400x300 surface in 800x601 has y0 = 0,
  // yet its bottom must be 600, not 601.
  if (y0 > 0 || float(p.drawH) > float(p.drawW) / (sw / sh)) {
    *top = int32_t(y0);
    *bottom = int32_t(y0 + float(p.drawW) * sh / sw);
  } else {
    *left = int32_t(x0);
    *right = int32_t(x0 + float(p.drawH) * sw / sh);
  }
}

bool View_WindowToRoom(int32_t view, int32_t wx, int32_t wy, float* rx, float* ry) {
  if (view < 0 || view >= kViewPortRecords) return false;
  const ViewPortRecord& r = g_records[view];
  // A port without extent cannot be divided by. On false the outputs are left as they were, which
  // callers rely on by presetting them.
  if (!r.active || r.portW == 0 || r.portH == 0) return false;
  float px, py;
  PortPosition(r, wx, wy, &px, &py);
  if (CCamera* cam = RecordCamera(r)) {
    // The inverse matrix is stale while the camera is dirty, so it is rebuilt before being read.
    if (cam->viewDirty) cam->Rebuild();
    const float* M = cam->invViewProj.m;
    // Port pixels become -1 to 1 across the port: pixel 160 of 640 gives 0.25 * 2 - 1 = -0.5.
    const float u = px / r.portW * 2 - 1;
    const float v = py / r.portH * 2 - 1;
    *rx = std::trunc(M[0] * u + M[4] * v + M[12] + 0.5f);
    *ry = std::trunc(M[1] * u + M[5] * v + M[13] + 0.5f);
    return true;
  }
  // An unrotated view needs only scaling: with viewX 100, viewW 320 and portW 640, pixel 50 gives
  // 100 + 25 = 125.
  if (std::fabs(r.angle) < 0.0001f) {
    *rx = std::round(r.viewX + px * r.viewW / r.portW);
    *ry = std::round(py * r.viewH / r.portH + r.viewY);
    return true;
  }
  const float F = px * r.viewW / r.portW - r.viewW / 2;
  const float G = py * r.viewH / r.portH - r.viewH / 2;
  const float t = -r.angle * 3.1415927f / 180.0f;
  *rx = std::round(std::cos(t) * F + (r.viewX + r.viewW / 2) + std::sin(t) * G);
  *ry = std::round((r.viewH / 2 + r.viewY) - std::sin(t) * F + std::cos(t) * G);
  return true;
}

bool View_RoomToWindow(int32_t view, float rx, float ry, int32_t* wx, int32_t* wy) {
  // Room positions and ports are any real and any int32: window positions past the int32 range
  // are held at its ends.
  *wx = Real_ClampInt32(std::round(rx));
  *wy = Real_ClampInt32(std::round(ry));
  // The outputs already hold the rounded room position, which is what a caller gets when this
  // returns false.
  if (view < 0 || view >= kViewPortRecords) return false;
  const ViewPortRecord& r = g_records[view];
  if (!r.active || r.viewW == 0 || r.viewH == 0) return false;
  float x, y;
  if (CCamera* cam = RecordCamera(r)) {
    if (cam->viewDirty) cam->Rebuild();
    const float* M = cam->viewProj.m;
    const float cx = M[0] * rx + M[4] * ry + M[12];
    const float cy = M[1] * rx + M[5] * ry + M[13];
    float cwp = M[3] * rx + M[7] * ry + M[15];
    // A zero divisor is replaced by 1 to keep the divisions below finite.
    if (cwp == 0) cwp = 1;
    // From -1 to 1 back to port pixels: -0.5 gives 0.25 of the width, 160 of 640.
    x = (cx / cwp * 0.5f + 0.5f) * r.portW;
    y = (cy / cwp * 0.5f + 0.5f) * r.portH;
  } else {
    x = (rx - r.viewX) * r.portW / r.viewW;
    y = (ry - r.viewY) * r.portH / r.viewH;
    if (std::fabs(r.angle) >= 0.01f) {
      const float cx = r.portW / 2, cy = r.portH / 2;
      const float t = r.angle * 3.1415927f / 180.0f;
      const float dx = x - cx, dy = y - cy;
      x = cx + std::cos(t) * dx - std::sin(t) * dy;
      y = cy + std::sin(t) * dx + std::cos(t) * dy;
    }
  }
  *wx = Real_ClampInt32(std::round(x + r.portX));
  *wy = Real_ClampInt32(std::round(y + r.portY));
  return true;
}

void Window_ToRoomCoords(int32_t wx, int32_t wy, float* rx, float* ry) {
  const CRoom* room = g_RunRoom;
  bool any = false;
  if (room)
    for (int32_t i = 0; i < kRoomViews && !any; ++i) any = Candidate(room, i);
  if (any) {
    for (int32_t i = kViewPortRecords - 1; i >= 0; --i) {
      if (!Candidate(room, i)) continue;
      // Inside reads the outputs even when this mapping fails, so the caller must have initialised
      // them.
      View_WindowToRoom(i, wx, wy, rx, ry);
      if (Inside(i, wx, wy, *rx, *ry)) return;
    }
    // No view contains the point, so the last successful mapping stands, that of the lowest such
    // index.
    return;
  }
  float x0, y0, cw, ch;
  Letterbox(&x0, &y0);
  MapClientSize(&cw, &ch);
  // Without a usable view the whole room is stretched over the area between the bars: a 2400-wide
  // room over 800 pixels gives 3 units per pixel. Without a room the position only loses the bars.
  const float fx = room ? float(room->width) / (cw - 2 * x0) : 1;
  const float fy = room ? float(room->height) / (ch - 2 * y0) : 1;
  *rx = std::trunc((float(wx) - x0) * fx);
  *ry = std::trunc((float(wy) - y0) * fy);
}

int32_t Window_ViewAtPoint(int32_t wx, int32_t wy) {
  const CRoom* room = g_RunRoom;
  if (!room) return -1;
  for (int32_t i = kViewPortRecords - 1; i >= 0; --i) {
    if (!Candidate(room, i)) continue;
    float rx = 0, ry = 0;
    View_WindowToRoom(i, wx, wy, &rx, &ry);
    if (Inside(i, wx, wy, rx, ry)) return i;
  }
  // Unlike Window_ToRoomCoords, a point outside the candidates gets no nearest answer.
  return -1;
}

namespace {
struct RoomPoint {
  float x = 0, y = 0;
};

// Device d's window position in the room through the views, or through the one view given.
// Where no view maps it, the window position stands.
RoomPoint DeviceRoom(int32_t d, bool oneView = false, int32_t view = 0) {
  RoomPoint p;
  if (d < 0 || d >= kIODeviceCount) return p;
  const int32_t wx = IO_DeviceWindowX(d), wy = IO_DeviceWindowY(d);
  p.x = float(wx);
  p.y = float(wy);
  if (oneView) View_WindowToRoom(view, wx, wy, &p.x, &p.y);
  else Window_ToRoomCoords(wx, wy, &p.x, &p.y);
  return p;
}
}  // namespace

// Each coordinate runs the whole mapping again and keeps one half of it, so two reads can differ
// if a camera moves in between.
float View_DeviceMouseX(int32_t d) { return DeviceRoom(d).x; }
float View_DeviceMouseY(int32_t d) { return DeviceRoom(d).y; }
float Window_ViewMouseX(int32_t view) { return DeviceRoom(0, true, view).x; }
float Window_ViewMouseY(int32_t view) { return DeviceRoom(0, true, view).y; }

void View_FitWindowToRoom() {
  const CRoom* room = g_RunRoom;
  if (!room) return;
  if (!room->viewsEnabled) {
    Window_SetGameSize(room->width, room->height);
    return;
  }
  // A port's far edge from a damaged file may lie past what 32 bits hold: it is summed in 64
  // and the extent kept to the largest size the drawing area takes.
  int64_t w = 8, h = 8;
  for (const RoomView& v : room->views) {
    if (!v.visible) continue;
    // Extents are measured from 0, not from the leftmost port: a port at 640 that is 320 wide
    // needs 960.
    w = std::max(w, int64_t(v.xport) + v.wport);
    h = std::max(h, int64_t(v.yport) + v.hport);
  }
  constexpr int64_t kMostSide = std::numeric_limits<int32_t>::max();
  // The limit is applied before narrowing, so the cast cannot wrap.
  Window_SetGameSize(int32_t(std::min(w, kMostSide)), int32_t(std::min(h, kMostSide)));
}
