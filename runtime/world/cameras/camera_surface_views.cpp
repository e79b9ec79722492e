// The active camera saved and restored around the surface stack.
#include <cstring>

#include "runtime/graphics/graphics_hooks.h"
#include "runtime/graphics/matrix.h"
#include "runtime/world/cameras/camera.h"

namespace {
// Copies the active camera's box, angle, id and both matrices into a plain struct, and later puts
// them back. Restoring prefers the camera that was saved, then whichever camera is active, and
// with none sets a plain 2D view. A save that returns false leaves its output untouched, so there
// is nothing to restore from it.
void GiveMatrices(CCamera* c, const SurfaceSavedView& s) {
  Matrix44 view, projection;
  memcpy(view.m, s.view, sizeof view.m);
  memcpy(projection.m, s.projection, sizeof projection.m);
  c->SetViewMat(view);
  c->SetProjMat(projection);
}
}  // namespace

bool Camera_SaveActiveView(SurfaceSavedView* out) {
  const CCamera* c = CCameraManager::GetActive();
  if (!c) return false;
  *out = SurfaceSavedView{c->viewX, c->viewY, c->viewWidth, c->viewHeight, c->angle, {}, {}, c->id};
  memcpy(out->view, c->view.m, sizeof out->view);
  memcpy(out->projection, c->proj.m, sizeof out->projection);
  return true;
}

void Camera_RestoreView(const SurfaceSavedView& s) {
  CCamera* saved = s.camera >= 0 ? CCameraManager::FindById(s.camera) : nullptr;
  if (saved && s.camera != Camera_DefaultId()) {
    CCameraManager::SetActive(s.camera);
    GiveMatrices(saved, s);
    saved->Apply(true);  // as frame drawing applies cameras: the device's targets run y down
    return;
  }
  CCamera* active = CCameraManager::GetActive();
  if (!active) {
    Graphics_Set2DView(s.x, s.y, s.w, s.h, s.angle);
    return;
  }
  active->viewX = s.x, active->viewY = s.y, active->viewWidth = s.w, active->viewHeight = s.h;
  active->angle = s.angle;
  active->Rebuild();
  // The saved matrices go in after Rebuild and before Apply, so they are the ones applied; a
  // snapshot with camera -1 brings only its box and angle.
  if (s.camera != -1) GiveMatrices(active, s);
  active->Apply(true);
}
