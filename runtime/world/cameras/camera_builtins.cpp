// The camera and view builtins. Every camera builtin but camera_set_default first sets its
// result to -1, then checks its argument count; a camera id that names no camera does nothing
// more (getters then give -1).
#include "runtime/world/cameras/camera_builtins.h"

#include <cstring>
#include <iterator>

#include "runtime/code/arguments.h"
#include "runtime/code/builtins.h"
#include "runtime/code/error.h"
#include "runtime/core/array.h"
#include "runtime/core/objects/object_services.h"
#include "runtime/world/cameras/camera.h"
#include "runtime/world/rooms/room_variables.h"

// Named apart from every other file's helpers: the sanitizer builds compile the area as one unit.
namespace camera_builtins {
namespace {

// The handlers write their result through this, and nearly all start with Real(r, -1), so an early
// return leaves a defined number for the script.
void Real(RValue& r, double v) { r.SetReal(v); }

// Wants exactly n arguments, so extra ones are refused like missing ones. Callers test it before
// they read args, since args[i] may be read only when argc is above i.
bool CountIs(int argc, int n, const char* name) {
  if (argc == n) return true;
  Error_Report("%s() - wrong number of arguments", name);
  return false;
}

// The camera argument 0 names, after the default result and the count check.
CCamera* CameraArg(RValue& r, int argc, RValue* args, int n, const char* name) {
  // Set before both tests, so a wrong count and an id without a camera both leave -1. Only the
  // wrong count raises an error; a null return simply tells the caller to stop.
  Real(r, -1);
  if (!CountIs(argc, n, name)) return nullptr;
  return CCameraManager::FindById(TdGI32(args, 0));
}

// Undefined without memory for the array.
void MatrixArray(RValue& r, const Matrix44& m) {
  // Here r still holds the -1 that CameraArg wrote. It is dropped and made undefined first, which
  // is also what the script gets if no array can be made.
  RValue::FreeIfOwning(r);
  r.ConstructUndefined();
  ArrayRecord* a = Array_CreateValue(r);
  if (!a) return;
  // All 16 items must exist before the loop writes them by index. If growing fails, the array just
  // made is released again, so a script sees either a full matrix or undefined, not a short array.
  if (!Array_Grow(a, 16)) {
    RValue::FreeIfOwning(r);
    r.ConstructUndefined();
    return;
  }
  // Items keep the row-major order: item i is row i / 4, column i % 4. Item 11 is thus row 2,
  // column 3, the element BuildAround tests to choose a perspective projection.
  for (int i = 0; i < 16; ++i) a->items[i].SetReal(m.m[i]);
}

// Reads argument 1 as 16 numbers; false after a runtime error when it is no array of 16.
bool MatrixArg(RValue* args, const char* name, Matrix44* out) {
  // Reading args[1] relies on the caller having checked for two arguments, as SetMatrix does
  // through CameraArg.
  const RValue& v = args[1];
  if (v.Kind() != VALUE_ARRAY || !v.pArray) {
    Error_Report("%s() - array invalid (has it been created properly?)", name);
    return false;
  }
  // The length must match exactly, so a longer array is refused too. Both tests come before the
  // first write to out, which a refused argument therefore leaves unchanged.
  if (v.pArray->length != 16) {
    Error_Report("%s() - must be 16 entries in array", name);
    return false;
  }
  for (int i = 0; i < 16; ++i) out->m[i] = TdGF(v.pArray->items, i);
  return true;
}

// ---- creation and destruction ----
void F_CameraCreate(RValue& r, CInstance*, CInstance*, int argc, RValue*) {
  Real(r, -1);
  if (argc != 0) {
    Error_Report("camera_create() - doesn't take any arguments");
    return;
  }
  // Without memory Create returns null and -1 stays. The id is the lowest free one from the search
  // start: with 0, 1 and 3 taken and a start of 0 it is 2, so the id of a destroyed camera can be
  // given out again.
  if (CCamera* c = CCameraManager::Create()) Real(r, c->id);
}

void F_CameraCreateView(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  Real(r, -1);
  // Only the rectangle is required. The six settings after it are optional, and arguments past the
  // tenth are not read.
  if (argc < 4) {
    Error_Report("camera_create_view() - must have at least 4 arguments");
    return;
  }
  CCamera* c = CCameraManager::Create();
  if (!c) return;
  c->viewX = TdGF(args, 0);
  c->viewY = TdGF(args, 1);
  c->viewWidth = TdGF(args, 2);
  c->viewHeight = TdGF(args, 3);
  // Each optional argument counts as present when argc is above its index. With six arguments, the
  // angle and target come from the script, the speeds become -1 and the borders 0.
  c->angle = argc > 4 ? TdGF(args, 4) : 0.0f;
  c->target = argc > 5 ? TdGI32(args, 5) : -1;
  c->speedX = argc > 6 ? TdGF(args, 6) : -1.0f;  // negative: unlimited
  c->speedY = argc > 7 ? TdGF(args, 7) : -1.0f;
  // With a border of 0 the view moves only once the followed point passes its edge: a view at x 0,
  // 640 wide, follows a point at 700 by moving to 700 - 640 = 60, if the room and speed limits
  // allow it.
  c->borderX = argc > 8 ? TdGF(args, 8) : 0.0f;
  c->borderY = argc > 9 ? TdGF(args, 9) : 0.0f;
  // The fields were written directly, without marking the view dirty, so the matrices would stay
  // identity without this call. A new camera's projection has 0 in element 11, so the result is
  // orthographic.
  c->Rebuild();
  Real(r, c->id);
}

void F_CameraDestroy(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  CCamera* c = CameraArg(r, argc, args, 1, "camera_destroy");
  if (!c) return;
  // No camera has the id -1, so this clears the active pointer before the camera is deleted.
  if (CCameraManager::GetActive() == c) CCameraManager::SetActive(-1);
  // Release deletes the camera, so c must not be used afterwards. It also empties the fixed slots
  // that held the camera and binds the views again; a room view still holding this id then gets a
  // null slot.
  CCameraManager::Release(c->id);
}

void F_CameraApply(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  // Apply rebuilds a dirty view and sets the drawing matrices, but does not itself change which
  // camera the manager calls active.
  if (CCamera* c = CameraArg(r, argc, args, 1, "camera_apply")) c->Apply();
}

// Argument 0 is the destination and argument 1 the source. Unlike the builtins that use CameraArg,
// this one raises an error for an id without a camera, and names which of the two it was.
void F_CameraCopyTransforms(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  Real(r, -1);
  if (!CountIs(argc, 2, "camera_copy_transforms")) return;
  CCamera* to = CCameraManager::FindById(TdGI32(args, 0));
  if (!to) {
    Error_Report("camera_copy_transforms() - camera to copy to doesn't exist");
    return;
  }
  CCamera* from = CCameraManager::FindById(TdGI32(args, 1));
  if (!from) {
    Error_Report("camera_copy_transforms() - camera to copy from doesn't exist");
    return;
  }
  if (to == from) {
    Error_Report("camera_copy_transforms() - source and destination cameras are the same");
    return;
  }
  // The view and the follow limits; the target and the scripts stay.
  to->viewX = from->viewX;
  to->viewY = from->viewY;
  to->viewWidth = from->viewWidth;
  to->viewHeight = from->viewHeight;
  // CCamera::CopyTransforms leaves the speeds and borders out, while this builtin copies them as
  // well.
  to->speedX = from->speedX;
  to->speedY = from->speedY;
  to->borderX = from->borderX;
  to->borderY = from->borderY;
  to->angle = from->angle;
  // The source's matrices are taken over instead of being rebuilt from the rectangle, so ones a
  // script set by hand carry over. Going through the setters also renews the inverses, the
  // view-projection product and the axis-aligned flag.
  to->SetViewMat(from->view);
  to->SetProjMat(from->proj);
}

// ---- the active and default cameras ----
void F_CameraGetActive(RValue& r, CInstance*, CInstance*, int argc, RValue*) {
  Real(r, -1);
  if (!CountIs(argc, 0, "camera_get_active")) return;
  if (CCamera* c = CCameraManager::GetActive()) Real(r, c->id);
}

void F_CameraGetDefault(RValue& r, CInstance*, CInstance*, int argc, RValue*) {
  Real(r, -1);
  if (!CountIs(argc, 0, "camera_get_default")) return;
  // The default is kept as a number that can outlive its camera, so it is looked up before it is
  // given out. Once that camera is destroyed the result is -1.
  if (CCamera* c = CCameraManager::FindById(Camera_DefaultId())) Real(r, c->id);
}

// The result parameter is unnamed because this builtin does not write it; the slot stays as the
// caller passed it.
void F_CameraSetDefault(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
  if (!CountIs(argc, 1, "camera_set_default")) return;
  const int32_t id = TdGI32(args, 0);
  // An id without a camera is ignored and the old default stays. Only the number changes here:
  // fixed slot 0 takes the new default when BindViewCameras next runs, for example at room start
  // or after a Release.
  if (CCameraManager::FindById(id)) Camera_DefaultId() = id;
}

// ---- matrices ----
void SetMatrix(RValue& r, int argc, RValue* args, bool projection, const char* name) {
  CCamera* c = CameraArg(r, argc, args, 2, name);
  if (!c) return;
  // A pending rebuild must happen before the new matrix is stored. The setters leave viewDirty as
  // it is, so the next Update or Apply would otherwise rebuild both matrices from the rectangle
  // and overwrite the script's one.
  if (c->viewDirty) c->Rebuild();
  Matrix44 m;
  if (!MatrixArg(args, name, &m)) return;
  // The stored matrix lasts until the next rebuild, which a later change of position, size or
  // angle, or a follow step, brings about. A projection with a nonzero element 11 makes those
  // rebuilds perspective ones.
  if (projection) c->SetProjMat(m);
  else c->SetViewMat(m);
}
void F_CameraSetViewMat(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  SetMatrix(r, argc, args, false, "camera_set_view_mat");
}
void F_CameraSetProjMat(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  SetMatrix(r, argc, args, true, "camera_set_proj_mat");
}

// The projection is handed out as Apply sets it: this graphics core never flips y.
void GetMatrix(RValue& r, int argc, RValue* args, bool projection, const char* name) {
  CCamera* c = CameraArg(r, argc, args, 1, name);
  if (!c) return;
  // The setters for position, size and angle only mark the view. Rebuilding here lets a script
  // that moves a camera and then asks for its matrix get the one for the new position.
  if (c->viewDirty) c->Rebuild();
  MatrixArray(r, projection ? c->proj : c->view);
}
void F_CameraGetViewMat(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  GetMatrix(r, argc, args, false, "camera_get_view_mat");
}
void F_CameraGetProjMat(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  GetMatrix(r, argc, args, true, "camera_get_proj_mat");
}

// ---- scripts ----
enum Script { kUpdate, kBegin, kEnd };
void SetScript(RValue& r, int argc, RValue* args, Script which, const char* name) {
  CCamera* c = CameraArg(r, argc, args, 2, name);
  if (!c) return;
  // A number or a method is accepted; for anything else the camera's setter raises the error and
  // keeps the old script. The returned bool is not passed on, so the script gets -1 either way.
  if (which == kUpdate) c->SetUpdateScript(args[1]);
  else if (which == kBegin) c->SetBeginScript(args[1]);
  else c->SetEndScript(args[1]);
}
void GetScript(RValue& r, int argc, RValue* args, Script which, const char* name) {
  CCamera* c = CameraArg(r, argc, args, 1, name);
  if (!c) return;
  // A camera without a script holds the real -1, so this result is the same for no script and for
  // no such camera.
  RValue::Assign(r, which == kUpdate ? c->updateScript : which == kBegin ? c->beginScript : c->endScript);
}
void F_CameraSetUpdateScript(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  SetScript(r, argc, args, kUpdate, "camera_set_update_script");
}
void F_CameraSetBeginScript(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  SetScript(r, argc, args, kBegin, "camera_set_begin_script");
}
void F_CameraSetEndScript(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  SetScript(r, argc, args, kEnd, "camera_set_end_script");
}
void F_CameraGetUpdateScript(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  GetScript(r, argc, args, kUpdate, "camera_get_update_script");
}
void F_CameraGetBeginScript(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  GetScript(r, argc, args, kBegin, "camera_get_begin_script");
}
void F_CameraGetEndScript(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  GetScript(r, argc, args, kEnd, "camera_get_end_script");
}

// ---- the view rectangle and follow settings ----
// Pairs are set together; the rectangle and the angle mark the view for a rebuild.
void SetPair(RValue& r, int argc, RValue* args, float CCamera::*a, float CCamera::*b, bool dirty, const char* name) {
  // The two member pointers choose the fields, so one body serves all four pair setters. Both
  // values are needed, hence three arguments with the id.
  CCamera* c = CameraArg(r, argc, args, 3, name);
  if (!c) return;
  c->*a = TdGF(args, 1);
  c->*b = TdGF(args, 2);
  // Marking instead of rebuilding lets several changes in one step share a single rebuild, done by
  // the next Update, Apply or matrix builtin. Speeds and borders pass false because no matrix
  // depends on them.
  if (dirty) c->viewDirty = true;
}
void F_CameraSetViewPos(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  SetPair(r, argc, args, &CCamera::viewX, &CCamera::viewY, true, "camera_set_view_pos");
}
void F_CameraSetViewSize(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  SetPair(r, argc, args, &CCamera::viewWidth, &CCamera::viewHeight, true, "camera_set_view_size");
}
void F_CameraSetViewSpeed(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  // The speed caps one follow step: a view at 0 that should be at 20 moves to 5 with a speed of 5.
  // A speed of 0 holds that axis still, and a negative one removes the cap.
  SetPair(r, argc, args, &CCamera::speedX, &CCamera::speedY, false, "camera_set_view_speed");
}
void F_CameraSetViewBorder(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  // When twice the border reaches the view size, the follow step centres the target instead: a 640
  // wide view does so from a border of 320.
  SetPair(r, argc, args, &CCamera::borderX, &CCamera::borderY, false, "camera_set_view_border");
}
void F_CameraSetViewAngle(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  CCamera* c = CameraArg(r, argc, args, 2, "camera_set_view_angle");
  if (!c) return;
  // In degrees. BuildAround turns the up vector by the negated angle, so 0 gives (0, 1) and 90
  // gives about (-1, 0), while the centre of the rectangle stays in place.
  c->angle = TdGF(args, 1);
  c->viewDirty = true;
}
void F_CameraSetViewTarget(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  // Values above 99999 are taken as instance ids, 0 to 99999 as object indexes whose first active
  // instance is followed, and negative ones as no target. Nothing needs a rebuild yet, since the
  // view moves in the next Update.
  if (CCamera* c = CameraArg(r, argc, args, 2, "camera_set_view_target")) c->target = TdGI32(args, 1);
}

// The field is a template argument, so each getter is a direct read with no rebuild. Fields are
// floats widened to double: a stored 0.1 reads back as about 0.10000000149.
template <float CCamera::*field>
void GetField(RValue& r, int argc, RValue* args, const char* name) {
  if (CCamera* c = CameraArg(r, argc, args, 1, name)) Real(r, c->*field);
}
// The follow step writes viewX and viewY too, so after an Update this gives the followed position,
// with room clamp and speed limit applied, and not the last one a script set.
void F_CameraGetViewX(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  GetField<&CCamera::viewX>(r, argc, args, "camera_get_view_x");
}
void F_CameraGetViewY(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  GetField<&CCamera::viewY>(r, argc, args, "camera_get_view_y");
}
void F_CameraGetViewWidth(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  GetField<&CCamera::viewWidth>(r, argc, args, "camera_get_view_width");
}
void F_CameraGetViewHeight(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  GetField<&CCamera::viewHeight>(r, argc, args, "camera_get_view_height");
}
void F_CameraGetViewSpeedX(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  GetField<&CCamera::speedX>(r, argc, args, "camera_get_view_speed_x");
}
void F_CameraGetViewSpeedY(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  GetField<&CCamera::speedY>(r, argc, args, "camera_get_view_speed_y");
}
void F_CameraGetViewBorderX(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  GetField<&CCamera::borderX>(r, argc, args, "camera_get_view_border_x");
}
void F_CameraGetViewBorderY(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  GetField<&CCamera::borderY>(r, argc, args, "camera_get_view_border_y");
}
void F_CameraGetViewAngle(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  GetField<&CCamera::angle>(r, argc, args, "camera_get_view_angle");
}
// An instance reference for a target of 0 or more, the negative number itself otherwise.
void F_CameraGetViewTarget(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  CCamera* c = CameraArg(r, argc, args, 1, "camera_get_view_target");
  if (!c) return;
  if (c->target < 0) {
    Real(r, c->target);
    return;
  }
  // CameraArg has already put -1 in r, so that value is dropped before the reference is
  // constructed in its place.
  RValue::FreeIfOwning(r);
  r.ConstructRefTyped(c->target, REFTYPE_INSTANCE);
}

// ---- views ----
enum ViewVariable { kCamera, kVisible, kXPort, kYPort, kWPort, kHPort, kSurfaceId, kViewVariables };
// Indexed by ViewVariable, so the names must stay in the order of that enum. A name without a
// match in the room variables leaves its accessors null.
const char* const kViewVariableNames[kViewVariables] = {"view_camera", "view_visible", "view_xport", "view_yport",
                                                        "view_wport",  "view_hport",   "view_surface_id"};
// The view builtins read and write through the room variables of the same names, which hold the
// slot-index rule and what a write without a room does.
struct ViewAccess {
  TBuiltinGetter get[kViewVariables];
  TBuiltinSetter set[kViewVariables];
};
const ViewAccess& Views() {
  // Filled once, at the first view builtin called, and kept from then on; the name search is not
  // repeated for each call.
  static const ViewAccess access = [] {
    // The empty braces null every accessor, which ViewGet and the setters test before calling.
    ViewAccess a{};
    const BuiltinVariableTable table = Room_BuiltinVariables();
    for (int v = 0; v < kViewVariables; ++v)
      for (int32_t i = 0; i < table.count; ++i)
        if (strcmp(table.entries[i].name, kViewVariableNames[v]) == 0) {
          // The search does not stop at a match, so if the table held a name twice, the later
          // entry would be used.
          a.get[v] = table.entries[i].getter;
          a.set[v] = table.entries[i].setter;
        }
    return a;
  }();
  return access;
}

void ViewGet(RValue& r, int argc, RValue* args, ViewVariable v, const char* name) {
  Real(r, -1);
  // The count is checked first. A variable without a getter leaves the -1 and raises no error.
  if (!CountIs(argc, 1, name) || !Views().get[v]) return;
  RValue out;
  // The getter writes to a scratch value that starts undefined, and r takes it over only
  // afterwards. The scratch value is then released, as it may own something.
  out.ConstructUndefined();
  Views().get[v](nullptr, TdGI32(args, 0), &out);
  RValue::Assign(r, out);
  RValue::FreeIfOwning(out);
}
void ViewSet(RValue& r, int argc, RValue* args, ViewVariable v, const char* name) {
  Real(r, -1);
  if (!CountIs(argc, 2, name) || !Views().set[v]) return;
  // The value goes to the setter unconverted, and the index is not checked here. The result stays
  // -1 even when the write succeeds.
  Views().set[v](nullptr, TdGI32(args, 0), &args[1]);
}

void F_ViewGetCamera(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  ViewGet(r, argc, args, kCamera, "view_get_camera");
}
void F_ViewGetVisible(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  ViewGet(r, argc, args, kVisible, "view_get_visible");
}
void F_ViewGetXPort(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  ViewGet(r, argc, args, kXPort, "view_get_xport");
}
void F_ViewGetYPort(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  ViewGet(r, argc, args, kYPort, "view_get_yport");
}
void F_ViewGetWPort(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  ViewGet(r, argc, args, kWPort, "view_get_wport");
}
void F_ViewGetHPort(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  ViewGet(r, argc, args, kHPort, "view_get_hport");
}
void F_ViewGetSurfaceId(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  ViewGet(r, argc, args, kSurfaceId, "view_get_surface_id");
}
// The camera id is read as a real (the setter takes the nearest id).
void F_ViewSetCamera(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  Real(r, -1);
  if (!CountIs(argc, 2, "view_set_camera") || !Views().set[kCamera]) return;
  RValue id;
  id.ConstructUndefined();
  // Converted into a value of its own, so the setter gets a real whatever type the script passed.
  // A real owns nothing, so it needs no release.
  id.SetReal(TdGR(args, 1));
  Views().set[kCamera](nullptr, TdGI32(args, 0), &id);
}
void F_ViewSetVisible(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  ViewSet(r, argc, args, kVisible, "view_set_visible");
}
void F_ViewSetXPort(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  ViewSet(r, argc, args, kXPort, "view_set_xport");
}
void F_ViewSetYPort(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  ViewSet(r, argc, args, kYPort, "view_set_yport");
}
void F_ViewSetWPort(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  ViewSet(r, argc, args, kWPort, "view_set_wport");
}
void F_ViewSetHPort(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  ViewSet(r, argc, args, kHPort, "view_set_hport");
}
void F_ViewSetSurfaceId(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  ViewSet(r, argc, args, kSurfaceId, "view_set_surface_id");
}

// The family in registration order.
const BuiltinFunctionEntry kCameraBuiltins[] = {
    {"camera_create", F_CameraCreate, 0},
    {"camera_create_view", F_CameraCreateView, 4},
    {"camera_destroy", F_CameraDestroy, 1},
    {"camera_apply", F_CameraApply, 1},
    {"camera_copy_transforms", F_CameraCopyTransforms, 2},
    {"camera_get_active", F_CameraGetActive, 0},
    {"camera_get_default", F_CameraGetDefault, 0},
    {"camera_set_default", F_CameraSetDefault, 1},
    {"camera_set_view_mat", F_CameraSetViewMat, 2},
    {"camera_set_proj_mat", F_CameraSetProjMat, 2},
    {"camera_set_update_script", F_CameraSetUpdateScript, 2},
    {"camera_set_begin_script", F_CameraSetBeginScript, 2},
    {"camera_set_end_script", F_CameraSetEndScript, 2},
    {"camera_set_view_pos", F_CameraSetViewPos, 3},
    {"camera_set_view_size", F_CameraSetViewSize, 3},
    {"camera_set_view_speed", F_CameraSetViewSpeed, 3},
    {"camera_set_view_border", F_CameraSetViewBorder, 3},
    {"camera_set_view_angle", F_CameraSetViewAngle, 2},
    {"camera_set_view_target", F_CameraSetViewTarget, 2},
    {"camera_get_view_mat", F_CameraGetViewMat, 1},
    {"camera_get_proj_mat", F_CameraGetProjMat, 1},
    {"camera_get_update_script", F_CameraGetUpdateScript, 1},
    {"camera_get_begin_script", F_CameraGetBeginScript, 1},
    {"camera_get_end_script", F_CameraGetEndScript, 1},
    {"camera_get_view_x", F_CameraGetViewX, 1},
    {"camera_get_view_y", F_CameraGetViewY, 1},
    {"camera_get_view_width", F_CameraGetViewWidth, 1},
    {"camera_get_view_height", F_CameraGetViewHeight, 1},
    {"camera_get_view_speed_x", F_CameraGetViewSpeedX, 1},
    {"camera_get_view_speed_y", F_CameraGetViewSpeedY, 1},
    {"camera_get_view_border_x", F_CameraGetViewBorderX, 1},
    {"camera_get_view_border_y", F_CameraGetViewBorderY, 1},
    {"camera_get_view_angle", F_CameraGetViewAngle, 1},
    {"camera_get_view_target", F_CameraGetViewTarget, 1},
    {"view_get_camera", F_ViewGetCamera, 1},
    {"view_get_visible", F_ViewGetVisible, 1},
    {"view_get_xport", F_ViewGetXPort, 1},
    {"view_get_yport", F_ViewGetYPort, 1},
    {"view_get_wport", F_ViewGetWPort, 1},
    {"view_get_hport", F_ViewGetHPort, 1},
    {"view_get_surface_id", F_ViewGetSurfaceId, 1},
    {"view_set_camera", F_ViewSetCamera, 2},
    {"view_set_visible", F_ViewSetVisible, 2},
    {"view_set_xport", F_ViewSetXPort, 2},
    {"view_set_yport", F_ViewSetYPort, 2},
    {"view_set_wport", F_ViewSetWPort, 2},
    {"view_set_hport", F_ViewSetHPort, 2},
    {"view_set_surface_id", F_ViewSetSurfaceId, 2},
};
}  // namespace
}  // namespace camera_builtins

// Scripts reach these functions by the names in the table. The names used in error messages are
// separate strings in the handlers, so renaming a builtin means changing both.
void Camera_RegisterBuiltins() { BuiltinFunction_RegisterTable(camera_builtins::kCameraBuiltins); }
