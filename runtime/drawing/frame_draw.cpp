// The frame's draw: application surface, views and cameras, the passes in order, the copy to the
// window and the GUI space.
#include "runtime/drawing/frame_draw.h"

#include <cmath>

#include "runtime/code/game_state.h"
#include "runtime/core/convert.h"
#include "runtime/core/error_report.h"
#include "runtime/core/value_ops.h"
#include "runtime/data/general_info.h"
#include "runtime/graphics/display.h"
#include "runtime/graphics/display_modes/display_modes.h"
#include "runtime/graphics/gpu_texture.h"
#include "runtime/graphics/graphics_hooks.h"
#include "runtime/graphics/primitives.h"
#include "runtime/graphics/render_state.h"
#include "runtime/graphics/shader.h"
#include "runtime/graphics/state_manager.h"
#include "runtime/graphics/surfaces/surface.h"
#include "runtime/graphics/texture_page.h"
#include "runtime/graphics/vertex_builder.h"
#include "runtime/window/window_services.h"
#include "runtime/world/instances/instance.h"
#include "runtime/world/instances/instance_walk.h"
#include "runtime/world/instances/cobject.h"
#include "runtime/world/cameras/camera.h"
#include "runtime/world/cameras/view_mapping.h"
#include "runtime/world/rooms/running_room.h"
#include "runtime/sprites/sprite.h"

namespace {

// The one state the frame's functions share, also handed out by reference through FrameDraw_State.
// FrameDraw_Reset assigns over it in place, so references taken earlier stay valid.
FrameDrawState g_frame;
FrameDrawHooks g_hooks;

// View and projection matrices built for one rectangle and angle, kept for reuse by
// Camera_SetupView2D. The stamp is the render frame of the last use; when all slots are taken, the
// entry with the lowest stamp is replaced.
struct CameraCacheEntry {
  bool used = false;
  float x = 0, y = 0, w = 0, h = 0, angle = 0;
  Matrix44 view, proj;
  int64_t stamp = 0;
};
CameraCacheEntry g_cameraCache[16];

void Flush() {
  if (g_hooks.flushDeferredLists) g_hooks.flushDeferredLists();
}

int32_t WindowW() { return g_Display.backBufferWidth; }
int32_t WindowH() { return g_Display.backBufferHeight; }

// The data file's newer behaviour draws views through cameras; older data follows with the views.
bool CameraModel() { return GeneralInfo_Get().newerBehaviour; }

// Reads the flag latched by PrepareApplicationSurface, not the requested one, so a script that
// switches the surface on or off in mid-frame changes nothing here until the next frame.
bool AppSurfaceOn() { return g_frame.appSurfaceWasEnabled; }

// The alpha byte is forced to full: 0x00203040 becomes 0xFF203040.
uint32_t WindowClearColour() { return Window_GetColour() | 0xFF000000u; }

void View2D(float x, float y, float w, float h, float angle) { Graphics_Set2DView(x, y, w, h, angle); }

// Cameras build their projections with y up; the targets of this device run y down, as the 2-D
// view's projection does.
void ApplyCamera(CCamera* c) { c->Apply(true); }

// The application surface drawn to the window by a texture copy where that gives the very
// pixels of the quad: the surface fills the window one texel to one pixel (no offset, no
// letterbox, pixel view with an identity world, viewport and scissor the whole window, every
// channel written, the states the caller reset) and has the window texture's format.
bool CopyApplicationSurface(int32_t id, int32_t x, int32_t y, int32_t w, int32_t h, const float rect[4]) {
  // The rectangle is compared exactly. Graphics_LetterboxRect passes w and h through untouched
  // when it adds no bars, so equality holds in the case wanted here.
  if (x != 0 || y != 0 || rect[0] != 0 || rect[1] != 0 || rect[2] != float(w) || rect[3] != float(h)) return false;
  if (Surface_GetWidth(id) != w || Surface_GetHeight(id) != h) return false;
  // The copy writes to the window's texture whatever is bound, so it equals the quad only when
  // that texture is target 0 and no further targets would receive output.
  if (RenderTargetStack_GetTarget(0) != ScreenTexture || RenderTargetStack_GetTarget(1) ||
      RenderTargetStack_GetTarget(2) || RenderTargetStack_GetTarget(3))
    return false;
  int32_t vp[4];
  Graphics_GetLastViewport(vp);
  if (vp[0] != 0 || vp[1] != 0 || vp[2] != w || vp[3] != h || !g_ScissorIsViewport) return false;
  if ((StateBlock_Get().colourWriteMask & 15) != 15 || !Graphics_IsPixelView(float(w), float(h))) return false;
  // A false result, here or above, makes the caller draw the quad instead.
  return GPUTexture_CopyWhole(ScreenTexture, Texture_GetGPUTexture(Surface_GetTexture(id)));
}

// Step 2: the application surface made, re-made, resized or freed.
void PrepareApplicationSurface() {
  FrameDrawState& f = g_frame;
  if (f.appSurfaceEnabled) {
    // While the surface was off, the size fields followed the window, so switching it back on
    // takes the size from the saved pair. A saved size of zero falls through to the window's size
    // below.
    if (!f.appSurfaceWasEnabled) {
      f.appSurfaceWidth = f.savedWidth;
      f.appSurfaceHeight = f.savedHeight;
    }
    if (f.appSurfaceWidth <= 0 || f.appSurfaceHeight <= 0) {
      f.appSurfaceWidth = WindowW();
      f.appSurfaceHeight = WindowH();
    }
    // The initial id is negative, so the first frame creates the surface. A surface that has since
    // disappeared is made again here, possibly under another id, which is why the id is published
    // anew.
    if (!(f.appSurfaceId >= 0 && Surface_Exists(f.appSurfaceId))) {
      f.creatingAppSurface = true;
      f.appSurfaceId = Surface_Create(f.appSurfaceWidth, f.appSurfaceHeight, -1, SURFACE_RGBA8UNORM);
      f.creatingAppSurface = false;
      Surface_SetApplicationId(f.appSurfaceId);
    }
    // The request is cleared before the attempt, so a failed resize is not retried each frame, and
    // the size fields change only on success. This comes after creation so that there is a surface
    // to resize.
    if (f.resizePending) {
      f.resizePending = false;
      if (Surface_Resize(f.appSurfaceId, f.pendingWidth, f.pendingHeight)) {
        f.appSurfaceWidth = f.pendingWidth;
        f.appSurfaceHeight = f.pendingHeight;
      }
    }
  } else {
    // With the surface off, the size fields mirror the window, so the port scales and the
    // whole-room viewport can use them without asking which target is in use.
    f.appSurfaceWidth = WindowW();
    f.appSurfaceHeight = WindowH();
    if (f.appSurfaceId >= 0 && Surface_Exists(f.appSurfaceId)) Surface_Free(f.appSurfaceId, true);
    f.appSurfaceId = SURFACE_NONE;
    Surface_SetApplicationId(SURFACE_NONE);
  }
  // Latched last, because the switch-on test above needs the previous frame's value.
  f.appSurfaceWasEnabled = f.appSurfaceEnabled;
}

// The camera for drawing outside the views. Callers test the result for null, as the fallback may
// give none either.
CCamera* FrameCamera() {
  CCamera* c = CCameraManager::FindById(g_frame.frameCamera);
  return c ? c : CCameraManager::GetDefault();
}

// The area is kept twice, in the frame state and in a global, and drawing code here reads both.
// Changing it through this function keeps the two equal.
void SetVisible(const VisibleArea& a) {
  g_frame.visible = a;
  g_VisibleArea = a;
}

// The views' surface ids and cameras, port scales, the window's view records.
void DrawViews(CRoom* room, bool cameras) {
  FrameDrawState& f = g_frame;
  if (room->clearViewBackground) Graphics_Clear(WindowClearColour());
  for (int32_t i = 0; i < kRoomViews; ++i) {
    f.viewCurrent = i;
    RoomView& v = room->views[i];
    if (!v.visible) continue;
    // Copies of the scales, put back after the view is drawn, so a change made while drawing one
    // view does not reach the next.
    const float sx = f.portScaleX, sy = f.portScaleY;
    bool surface = false;
    if (v.surfaceId != -1 && Surface_Exists(v.surfaceId)) {
      // Vertices still batched belong to the target in use so far, so they must go out before it
      // changes.
      VertexBuilder_Flush();
      if (cameras) CCameraManager::SetActive(v.camera);
      // If the target cannot be set, the view falls back to its scaled port on the current target.
      // A view with its own surface fills that surface and ignores the port scales.
      surface = Surface_SetTarget(0, v.surfaceId);
      if (surface) Graphics_SetViewport(0, 0, Surface_GetWidth(v.surfaceId), Surface_GetHeight(v.surfaceId));
    }
    // Ports from a file or a script may scale past what 32 bits hold: held at the range's ends.
    if (!surface)
      Graphics_SetViewport(Real_ClampInt32(float(v.xport) * sx), Real_ClampInt32(float(v.yport) * sy),
                           Real_ClampInt32(float(v.wport) * sx), Real_ClampInt32(float(v.hport) * sy));
    if (cameras) {
      CCameraManager::SetActive(v.camera);
      if (CCamera* c = CCameraManager::GetActive()) {
        // The script runs before the camera is applied, so matrices it changes are the ones this
        // view is drawn with.
        c->RunBeginScript();
        ApplyCamera(c);
      }
    } else {
      View2D(v.xview, v.yview, v.wview, v.hview, v.angle);
    }
    Graphics_DrawRoom(g_VisibleArea);
    if (cameras) {
      // Activated again because drawing the room may have switched cameras; the end script belongs
      // to this view's camera. Afterwards no camera is left active.
      CCameraManager::SetActive(v.camera);
      if (CCamera* c = CCameraManager::GetActive()) c->RunEndScript();
      CCameraManager::SetActive(-1);
    }
    if (surface) Surface_ResetTarget();
    f.portScaleX = sx;
    f.portScaleY = sy;
  }
  VertexBuilder_Flush();
}

// The older model's follow step for one view.
void FollowView(CRoom* room, RoomView& v) {
  // The target is the first active instance of the object or its descendants when v.object is
  // below 100000, or that very instance when it is 100000 or more. Negative values follow nothing,
  // and instances awaiting destruction are passed over.
  CInstance* target = nullptr;
  if (v.object >= 0 && v.object < 100000) {
    if (CObject* o = Object_FindByIndex(v.object))
      for (auto* n = o->instancesWithDescendants.head; n && !target; n = n->next)
        if (Instance_IsActive(n->item) && !(n->item->instanceFlags & INSTANCE_FLAG_DESTROY_PENDING)) target = n->item;
  } else if (v.object >= 100000) {
    CInstance* i = CInstance_FindById(v.object);
    if (i && Instance_IsActive(i) && !(i->instanceFlags & INSTANCE_FLAG_DESTROY_PENDING)) target = i;
  }
  if (!target) return;
  if (target->instanceFlags & INSTANCE_FLAG_BBOX_DIRTY) target->ComputeBBox(true);
  const float x = std::floor(target->x), y = std::floor(target->y);
  // Moves the view along one axis just far enough to keep the target `border` inside its edges.
  // With view 0, size 640, border 100 and target 600, 700 exceeds 640, so the view moves to 60.
  // When the borders leave no space between them, the target is centred.
  auto axis = [](float view, float size, float p, float border) {
    if (size <= 2 * border) return p - size / 2;
    if (view > p - border) return p - border;
    if (p + border > view + size) return p + border - size;
    return view;
  };
  float nx = axis(v.xview, v.wview, x, float(v.hborder));
  float ny = axis(v.yview, v.hview, y, float(v.vborder));
  // The far-edge limit runs after the near-edge one and so wins in a room smaller than the view: a
  // 640 wide view in a 500 wide room goes to -140.
  nx = std::max(0.0f, nx);
  if (nx + v.wview > float(room->width)) nx = float(room->width) - v.wview;
  ny = std::max(0.0f, ny);
  if (ny + v.hview > float(room->height)) ny = float(room->height) - v.hview;
  // A negative speed means no limit, and 0 holds the view still. The limit follows the room clamp,
  // so a view outside the room glides back: from 0 towards 60 at speed 4, this step gives 4.
  if (v.hspeed >= 0 && std::fabs(nx - v.xview) > float(v.hspeed))
    nx = v.xview + (nx > v.xview ? float(v.hspeed) : -float(v.hspeed));
  if (v.vspeed >= 0 && std::fabs(ny - v.yview) > float(v.vspeed))
    ny = v.yview + (ny > v.yview ? float(v.vspeed) : -float(v.vspeed));
  v.xview = nx;
  v.yview = ny;
}

// The GUI layer's view for the present GUI settings, and the mouse's GUI mapping
// (Display_ModeState().guiInverse), which follows them.
struct GuiView {
  Matrix44 view;
  float scaleX, scaleY, offsetX, offsetY;
};
GuiView UpdateGuiView() {
  GuiView g;
  Graphics_ComputeGUITransform(&g.view, &Display_ModeState().guiInverse, &g.scaleX, &g.scaleY, &g.offsetX,
                               &g.offsetY);
  return g;
}

}  // namespace

FrameDrawState& FrameDraw_State() { return g_frame; }
FrameDrawHooks& FrameDraw_Hooks() { return g_hooks; }

void FrameDraw_Reset() {
  // The camera id survives the reset because it is set by Graphics_CreateFrameCamera, not by a
  // default; without it the frame would draw through the default camera.
  const int32_t camera = g_frame.frameCamera;
  g_frame = FrameDrawState{};
  g_frame.frameCamera = camera;
  Display_ModeState().guiInverse = Matrix44::Identity();
  // The frame counter has gone back to 0, so entries with older, higher stamps would outlive new
  // ones in the choice of a slot.
  for (auto& e : g_cameraCache) e = CameraCacheEntry{};
}

void FrameDraw_ResetGui() {
  // A freshly built state supplies the defaults, so the initial values in the header remain their
  // one source.
  const FrameDrawState start;
  g_frame.guiWidth = start.guiWidth;
  g_frame.guiHeight = start.guiHeight;
  g_frame.guiMaximise = start.guiMaximise;
  g_frame.guiScaleX = start.guiScaleX;
  g_frame.guiScaleY = start.guiScaleY;
  g_frame.guiOffsetX = start.guiOffsetX;
  g_frame.guiOffsetY = start.guiOffsetY;
  // The returned view is dropped; the call is made for its other effect, the recomputed mouse
  // mapping.
  UpdateGuiView();
}

void Graphics_DrawRoom(const VisibleArea& area) {
  SetVisible(area);
  CRoom* room = g_RunRoom;
  if (!room) return;
  // A clear is made if either setting asks for one, and then bits 2 and 4 are both sent. A colour
  // alone gives 1, sent as 7; clearDisplayBuffer alone gives 2, sent as 6, without the colour bit.
  uint32_t flags = room->clearDisplayBuffer ? 2 : 0;
  uint32_t colour = 0;
  if (room->showColour) {
    flags |= 1;
    colour = (uint32_t(room->colour) & 0xFFFFFF) | 0xFF000000u;
  }
  if (flags) {
    // Geometry batched before this point would otherwise be drawn after the clear, over it.
    VertexBuilder_Flush();
    Graphics_ClearTargets(colour, 1.0f, 0, flags | 6);
  }
  // Draw Begin, the layers and Draw End run in this order, and the deferred lists of one pass are
  // flushed before the next starts.
  Graphics_DrawEventOnLayers(g_VisibleArea, DRAW_EVENT_TYPE, DRAW_EV_BEGIN);
  Flush();
  Graphics_DrawLayers(g_frame.visible);
  Flush();
  Graphics_DrawEventOnLayers(g_frame.visible, DRAW_EVENT_TYPE, DRAW_EV_END);
  Flush();
}

void View_UpdateCameras() {
  CRoom* room = g_RunRoom;
  if (!room) return;
  if (!room->viewsEnabled) {
    for (int32_t i = 0; i < kRoomViews; ++i) View_ClearPortRecord(i);
    return;
  }
  for (int32_t i = 0; i < kRoomViews; ++i) {
    RoomView& v = room->views[i];
    if (!v.visible) continue;
    if (CameraModel()) {
      // The camera's update sees its own view as the current one; the index returns to 0
      // afterwards.
      g_frame.viewCurrent = i;
      if (v.camera != -1)
        if (CCamera* c = CCameraManager::FindById(v.camera)) c->Update();
      g_frame.viewCurrent = 0;
    } else {
      FollowView(room, v);
    }
  }
  // Starting values turned inside out: with no visible view the maximum stays below the minimum,
  // and the port scales keep the values they had.
  float minX = 999999, minY = 999999, maxX = -999999, maxY = -999999;
  for (int32_t i = 0; i < kRoomViews; ++i) {
    View_ClearPortRecord(i);
    const RoomView& v = room->views[i];
    if (!v.visible) continue;
    ViewPortRecord r;
    r.active = true;
    r.portX = float(v.xport);
    r.portY = float(v.yport);
    r.portW = float(v.wport);
    r.portH = float(v.hport);
    r.viewX = v.xview;
    r.viewY = v.yview;
    r.viewW = v.wview;
    r.viewH = v.hview;
    r.angle = v.angle;
    r.surfaceId = v.surfaceId;
    r.cameraId = v.camera;
    View_SetPortRecord(i, r);
    minX = std::min(minX, float(v.xport));
    minY = std::min(minY, float(v.yport));
    // A port's far edge may lie past 32 bits (see View_FitWindowToRoom).
    maxX = std::max(maxX, float(int64_t(v.xport) + v.wport));
    maxY = std::max(maxY, float(int64_t(v.yport) + v.hport));
  }
  // Scales the span of all visible ports to the surface. Two 640 wide ports at 0 and 640 span
  // 1280, so on a 640 wide surface the scale is 0.5 and the second port starts at 320.
  if (maxX > minX) g_frame.portScaleX = float(g_frame.appSurfaceWidth) / (maxX - minX);
  if (maxY > minY) g_frame.portScaleY = float(g_frame.appSurfaceHeight) / (maxY - minY);
}

void Graphics_LetterboxRect(float sw, float sh, float w, float h, bool keepAspect, float out[4]) {
  out[0] = 0;
  out[1] = 0;
  out[2] = w;
  out[3] = h;
  if (!keepAspect || sw <= 0 || sh <= 0) return;
  // The height the surface would need at full window width. For 320x240 in 1920x1080 it is 1440,
  // too tall, so bars go at the sides, from 240 to 1680. For 640x360 in 800x600 it is 450, so the
  // picture runs from 75 to 525.
  const float needed = w / (sw / sh);
  if (h > needed) {
    out[1] = (h - sh / sw * w) / 2;
    out[3] = out[1] + sh / sw * w;
  } else if (needed > h) {
    out[0] = (w - sw / sh * h) / 2;
    out[2] = out[0] + sw / sh * h;
  }
}

void Graphics_DrawApplicationSurface(int32_t id, int32_t x, int32_t y, int32_t w, int32_t h, bool keepAspect,
                                     bool resetStates) {
  // Sends what was batched under the caller's states before those states change.
  VertexBuilder_Flush();
  const int32_t texture = Surface_GetTexture(id);
  if (texture < 0 || !Surface_Exists(id)) return;
  const float sw = float(Surface_GetWidth(id)), sh = float(Surface_GetHeight(id));
  GPUShader* gameShader = g_CurrentUserShader;
  // With resetStates the surface replaces the pixels beneath it, with no blending, tests or game
  // shader. States and shader are put back at the end; the early return above comes before the
  // save, so save and restore stay paired.
  if (resetStates) {
    StateBlock_Save();
    StateBlock_SetRenderState(RS_CULLMODE, 0);
    StateBlock_SetRenderState(RS_ZTESTENABLE, 0);
    StateBlock_SetRenderState(RS_LIGHTING, 0);
    StateBlock_SetRenderState(RS_FOGENABLE, 0);
    StateBlock_SetRenderState(RS_BLENDENABLE, 0);
    StateBlock_SetRenderState(RS_ALPHATESTENABLE, 0);
    StateBlock_SetRenderState(RS_STENCILENABLE, 0);
    g_CurrentUserShader = nullptr;
  }
  float r[4];
  Graphics_LetterboxRect(sw, sh, float(w), float(h), keepAspect, r);
  // The plain copy is tried only after a reset, since it cannot honour blending or a shader the
  // caller left on.
  if (!resetStates || !CopyApplicationSurface(id, x, y, w, h, r))
    Surface_DrawStretched(id, float(x) + r[0], float(y) + r[1], r[2] - r[0], r[3] - r[1], 0xFFFFFF, 1.0f);
  // The quad must be drawn before the restore below, or it would go out under the caller's states.
  VertexBuilder_Flush();
  if (resetStates) {
    AppSurfacePlacement& p = Window_AppSurfacePlacement();
    p.keepAspect = keepAspect;
    p.surfaceW = int32_t(sw);
    p.surfaceH = int32_t(sh);
    p.drawW = w;
    p.drawH = h;
    StateBlock_Restore();
    g_CurrentUserShader = gameShader;
  }
}

void Graphics_ComputeGUITransform(Matrix44* view, Matrix44* inverse, float* scaleX, float* scaleY, float* offsetX,
                                  float* offsetY) {
  const FrameDrawState& f = g_frame;
  *view = Matrix44::Identity();
  *inverse = Matrix44::Identity();
  // A negative GUI size follows the application surface, or the window when there is no surface.
  const bool surface = AppSurfaceOn() && Surface_Exists(f.appSurfaceId);
  float guiW = float(f.guiWidth), guiH = float(f.guiHeight);
  if (guiW < 0) guiW = float(surface ? f.appSurfaceWidth : WindowW());
  if (guiH < 0) guiH = float(surface ? f.appSurfaceHeight : WindowH());
  int32_t x0, y0, x1, y1;
  Window_GetAppSurfaceRect(&x0, &y0, &x1, &y1);
  const float W = float(WindowW()), H = float(WindowH());
  if (f.guiMaximise) {
    *offsetX = (f.guiOffsetX != kGuiNoOffset ? f.guiOffsetX : 0.0f) - std::floor(W / 2);
    *offsetY = (f.guiOffsetY != kGuiNoOffset ? f.guiOffsetY : 0.0f) - std::floor(H / 2);
    *scaleX = f.guiScaleX;
    *scaleY = f.guiScaleY;
  } else {
    *scaleX = guiW > 0 ? float(x1 - x0) / guiW : 1.0f;
    *scaleY = guiH > 0 ? float(y1 - y0) / guiH : 1.0f;
    *offsetX = -float(x1 - x0) / 2;
    *offsetY = -float(y1 - y0) / 2;
  }
  // Maps GUI units to pixels measured from the window's centre, where the GUI projection has its
  // origin. In a 1280 wide window filled by a 640 wide GUI, scale is 2 and offset -640, so GUI x
  // 320 lands on 0, the centre.
  view->m[0] = *scaleX;
  view->m[5] = *scaleY;
  view->m[12] = *offsetX;
  view->m[13] = *offsetY;
  view->m[14] = 16000.0f;
  // The way back starts from window pixels counted from the top left corner, hence the half window
  // added to the offset. With the same numbers, mouse x 640 gives 640 / 2 + 0 = 320.
  inverse->m[0] = 1.0f / *scaleX;
  inverse->m[5] = 1.0f / *scaleY;
  inverse->m[12] = -(W / 2 + *offsetX) / *scaleX;
  inverse->m[13] = -(H / 2 + *offsetY) / *scaleY;
  inverse->m[14] = -1.0f;
}

void Display_ApplyGUISize() {
  const GuiView g = UpdateGuiView();
  const float sx = g.scaleX, sy = g.scaleY, ox = g.offsetX, oy = g.offsetY;
  Graphics_SetMatrix(MATRIX_VIEW, g.view);
  // The window's edges carried back into GUI units and rounded outwards, so partly covered units
  // count as visible. With window 1280, scale 2 and offset -640 the range is 0 to 640.
  const float W = float(WindowW()), H = float(WindowH());
  // The scales are a script's (display_set_gui_maximise), 0 and tiny ones included.
  SetVisible({float(Real_ClampInt32(std::floor((-W / 2 - ox) / sx))),
              float(Real_ClampInt32(std::floor((-H / 2 - oy) / sy))),
              float(Real_ClampInt32(std::ceil((W / 2 - ox) / sx))),
              float(Real_ClampInt32(std::ceil((H / 2 - oy) / sy)))});
}

void Graphics_SetupGUIProjection() {
  Graphics_SetViewport(0, 0, WindowW(), WindowH());
  Matrix44 proj;
  // The negative height turns y downwards. The view's depth of 16000 lies about midway between the
  // near and far planes.
  Matrix_BuildOrtho(&proj, float(WindowW()), -float(WindowH()), 1.0f, 32000.0f);
  Graphics_SetMatrix(MATRIX_PROJECTION, proj);
  Display_ApplyGUISize();
}

void Camera_SetupView2D(float x, float y, float w, float h, float angle, CCamera* camera) {
  if (!camera) return;
  // Cameras that are not axis aligned get a perspective view and bypass the cache. The eye stands
  // w away from the plane of the room, where a frustum 1 wide at distance 1 has grown to w, so the
  // rectangle fills the target.
  if (!camera->axisAligned) {
    Matrix44 view, proj;
    const float a = -angle * 3.14159265f / 180.0f;
    Matrix_BuildLookAt(&view, {x + w / 2, y + h / 2, -w}, {x + w / 2, y + h / 2, 0}, {std::sin(a), std::cos(a), 0});
    Matrix_BuildPerspective(&proj, 1, -h / w, 1, 32000);
    camera->SetViewMat(view);
    camera->SetProjMat(proj);
    ApplyCamera(camera);
    g_ViewRect = {x, y, w, h, angle};
    return;
  }
  const float eps = float(g_CompareEpsilon);
  // A rectangle and angle equal to a cached one within the compare epsilon reuse its matrices. The
  // camera's own fields are still set, and viewDirty is cleared because the matrices now match
  // them.
  for (auto& e : g_cameraCache) {
    if (!e.used || std::fabs(e.h - h) > eps || std::fabs(e.w - w) > eps || std::fabs(e.x - x) > eps ||
        std::fabs(e.y - y) > eps || std::fabs(e.angle - angle) > eps)
      continue;
    e.stamp = g_frame.renderFrame;
    camera->viewX = x;
    camera->viewY = y;
    camera->viewWidth = w;
    camera->viewHeight = h;
    camera->angle = angle;
    camera->SetViewMat(e.view);
    camera->SetProjMat(e.proj);
    camera->viewDirty = false;
    ApplyCamera(camera);
    return;
  }
  camera->viewX = x;
  camera->viewY = y;
  camera->viewWidth = w;
  camera->viewHeight = h;
  camera->angle = angle;
  camera->BuildAround(x + w / 2, y + h / 2);
  ApplyCamera(camera);
  CameraCacheEntry* slot = nullptr;
  for (auto& e : g_cameraCache)
    if (!e.used) {
      slot = &e;
      break;
    }
  // No free slot: the least recently used entry goes, the first one on a tie.
  if (!slot) {
    slot = &g_cameraCache[0];
    for (auto& e : g_cameraCache)
      if (e.stamp < slot->stamp) slot = &e;
  }
  *slot = {true, x, y, w, h, angle, camera->view, camera->proj, g_frame.renderFrame};
}

// Returns the id of the camera that was active before, or -1 for none, so a caller can put it
// back.
int32_t Graphics_SetViewCamera(float x, float y, float w, float h, float angle) {
  CCamera* previous = CCameraManager::GetActive();
  CCamera* c = FrameCamera();
  Camera_SetupView2D(x, y, w, h, angle, c);
  if (c) CCameraManager::SetActive(c->id);
  return previous ? previous->id : -1;
}

int32_t Graphics_CreateFrameCamera() {
  CCamera* c = CCameraManager::Create();
  g_frame.frameCamera = c ? c->id : -1;
  return g_frame.frameCamera;
}

void Graphics_DrawFrame() {
  FrameDrawState& f = g_frame;
  ++f.renderFrame;
  const bool cameras = CameraModel();
  // Must come before AppSurfaceOn is read, since it latches that flag and settles the surface's id
  // and size.
  PrepareApplicationSurface();
  const bool surface = AppSurfaceOn();
  const float W = float(WindowW()), H = float(WindowH());
  CRoom* room = g_RunRoom;

  // The whole window, for Pre-Draw.
  SetVisible({0, 0, W, H});
  Graphics_SetViewport(0, 0, WindowW(), WindowH());
  if (cameras) Graphics_SetViewCamera(0, 0, W, H, 0);
  else View2D(0, 0, W, H, 0);
  f.portScaleX = f.portScaleY = 1;
  // Set a second time so that Pre-Draw gets the whole window whatever the camera step left in the
  // visible area.
  SetVisible({0, 0, W, H});

  const bool clearsDisplay = room && room->clearDisplayBuffer;
  bool deferredClear = false;
  // When Pre-Draw has not dealt with the clear, it is made here. Without the application surface
  // it must precede the room, which goes straight to the window; with it, the clear waits until
  // just before Post-Draw.
  if (!Graphics_DrawPreDrawEvent(f.visible, DRAW_EVENT_TYPE, DRAW_EV_PRE, clearsDisplay) && clearsDisplay) {
    if (surface) deferredClear = true;
    else Graphics_Clear(WindowClearColour());
  }
  bool appTarget = false;
  // Remembers whether the target was really set, so that the reset below matches a successful set
  // and the stack stays balanced.
  if (surface) appTarget = Surface_SetTarget(0, f.appSurfaceId);
  View_UpdateCameras();

  if (room && room->viewsEnabled) {
    DrawViews(room, cameras);
  } else {
    f.viewCurrent = 0;
    VertexBuilder_Flush();
    Graphics_SetViewport(0, 0, f.appSurfaceWidth, f.appSurfaceHeight);
    const float rw = room ? float(room->width) : W, rh = room ? float(room->height) : H;
    if (cameras) {
      Graphics_SetViewCamera(0, 0, rw, rh, 0);
      // The frame camera was applied already; it is applied again because its begin script may
      // have changed it.
      if (CCamera* c = CCameraManager::GetActive()) {
        c->RunBeginScript();
        ApplyCamera(c);
      }
    } else {
      View2D(0, 0, rw, rh, 0);
    }
    Graphics_DrawRoom(g_VisibleArea);
    if (cameras) {
      if (CCamera* c = FrameCamera()) c->RunEndScript();
      CCameraManager::SetActive(-1);
    }
  }
  if (appTarget) Surface_ResetTarget();

  // Back to the window.
  SetVisible({0, 0, W, H});
  Graphics_SetViewport(0, 0, WindowW(), WindowH());
  View2D(0, 0, W, H, 0);
  SetVisible({0, 0, W, H});
  // Post-Draw works in window pixels, so the port scales are 1 during it and return afterwards.
  const float savedSX = f.portScaleX, savedSY = f.portScaleY;
  f.portScaleX = f.portScaleY = 1;
  if (deferredClear) Graphics_Clear(WindowClearColour());

  Graphics_DrawEventOnLayers(f.visible, DRAW_EVENT_TYPE, DRAW_EV_POST);
  Flush();

  // A target still on the stack here means that later drawing would miss the window, so the
  // surface copy, the GUI and the cursor are skipped for this frame.
  if (Surface_StackDepth() != 0) {
    Error_Report("Unbalanced surface stack. You MUST use surface_reset_target() for each set.");
    f.viewCurrent = 0;
    return;
  }
  f.portScaleX = savedSX;
  f.portScaleY = savedSY;
  if (cameras) Graphics_SetDepth(0);
  if (f.appSurfaceDrawEnabled && surface)
    Graphics_DrawApplicationSurface(f.appSurfaceId, 0, 0, WindowW(), WindowH(), g_Display.keepAspect, true);

  // The GUI pass.
  f.inGuiPass = true;
  Graphics_SetupGUIProjection();
  static const int32_t kGuiEvents[] = {DRAW_EV_GUI_BEGIN, DRAW_EV_GUI, DRAW_EV_GUI_END};
  // The visible area is read anew for each event, so a GUI size set in one of them holds for the
  // next.
  for (int32_t ev : kGuiEvents) {
    Graphics_DrawEventOnLayers(f.visible, DRAW_EVENT_TYPE, ev);
    Flush();
  }
  f.inGuiPass = false;

  // The cursor sprite, in window pixels.
  if (CSprite* cursor = Sprite_Get(g_CursorSprite)) {
    // The GUI projection is still in force with its origin in the centre; moving by half the
    // window makes pixel (0, 0) the top left corner.
    Matrix44 view = Matrix44::Identity();
    view.m[12] = -W / 2;
    view.m[13] = -H / 2;
    view.m[14] = 16000.0f;
    Graphics_SetMatrix(MATRIX_VIEW, view);
    // The visible area is in GUI units while the cursor is placed in window pixels, so the
    // visibility test could wrongly drop it. The previous setting is put back.
    const bool cull = g_SkipVisibleAreaTest;
    g_SkipVisibleAreaTest = true;
    cursor->DrawExt(float(g_FrameCounter), float(Window_GetMouseX()), float(Window_GetMouseY()), 1, 1, 0, 0xFFFFFF, 1);
    g_SkipVisibleAreaTest = cull;
  }
  VertexBuilder_Flush();
  f.viewCurrent = 0;
}

bool FrameDraw_InGuiPass() { return FrameDraw_State().inGuiPass; }
