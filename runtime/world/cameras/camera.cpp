// Cameras and the camera table: matrices built around the view, the follow step, scripts with
// their collector proxy, room-start copies, and the saved camera records.
#include "runtime/core/process_object.h"
#include "runtime/world/cameras/camera.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "runtime/code/error.h"
#include "runtime/core/convert.h"
#include "runtime/core/core_hooks.h"
#include "runtime/core/metering/metered_creations.h"
#include "runtime/core/objects/gc.h"
#include "runtime/core/objects/object_classes.h"
#include "runtime/data/script_registry.h"
#include "runtime/graphics/surfaces/surface.h"
#include "runtime/world/instances/cobject.h"
#include "runtime/world/dispatch/event.h"
#include "runtime/world/instances/instance.h"
#include "runtime/world/instances/instance_walk.h"
#include "runtime/world/rooms/running_room.h"
#include "runtime/files/saved_values.h"

namespace {

// Cameras by id, in id order. A camera's id is its slot: `capacity` is the size the slot table
// would have (it grows as a table would, doubling when full), while only the cameras themselves
// are held, so a saved game with ids near the limit costs its cameras and not the largest id.
struct CameraTable {
  std::map<int32_t, CCamera*> byId;
  int32_t capacity = 1;
  CCamera* fixed[9] = {};
  CCamera* active = nullptr;
  CCamera* fallback = nullptr;
  CInstance* scriptSelf = nullptr;
  int32_t searchStart = 0;
  CCamera* cache = nullptr;  // the camera found last
  int32_t lastMade = -1;
  int32_t defaultId = -1;
};
// Made once and never destroyed: cameras still in it at exit stay reachable.
CameraTable& T() {
  static ProcessObject<CameraTable> t;
  return *t;
}

// The largest id a saved camera may have: a table this size is far past any real game's.
constexpr int32_t kMaxSavedCameraId = 1 << 20;

void InitScript(RValue& v) {
  v.v64 = 0;
  v.flags = 0;
  v.ConstructFromDouble(-1);
}

bool SetScript(CCamera* c, RValue& slot, const RValue& v, const char* builtin) {
  if (!RValue_CheckScriptReference(v, builtin)) return false;
  const bool method = Object_IsMethodValue(v);
  if (method && !c->gcProxy) {
    c->gcProxy = new Camera_GCProxy(c);
    if (!c->gcProxy) return false;  // a method nothing would keep alive is not stored
    GC_KeepAlive(c->gcProxy);
  }
  if (c->gcProxy) GC_PushRoot(c->gcProxy);
  RValue::Assign(slot, v);
  if (method && c->gcProxy) GC_WriteBarrier(c->gcProxy, v.pObj);
  if (c->gcProxy) GC_PopRoots(1);
  return true;
}

void Place(CCamera* c, int32_t id) {
  CameraTable& t = T();
  const int32_t capacity = t.capacity;
  if (id >= capacity) t.capacity = id >= 2 * capacity ? id + 16 : 2 * capacity;
  if (t.byId.count(id)) CCameraManager::Release(id);
  t.byId[id] = c;
  c->id = id;
  t.cache = c;
}

// The lowest id from `start` that no camera has.
int32_t FirstFreeId(int32_t start) {
  CameraTable& t = T();
  int32_t id = start;
  for (auto it = t.byId.lower_bound(start); it != t.byId.end() && it->first == id; ++it) ++id;
  return id;
}

// What a camera names: the instance it follows (an object index names no creation) and its
// scripts (a method value, or a script index as a number).
void ReportCamera(const CCamera& c, MeteredCensus& census) {
  if (c.target > 99999) census.Ref(REFTYPE_INSTANCE, c.target);
  census.Value(c.beginScript);
  census.Value(c.updateScript);
  census.Value(c.endScript);
}

void FreeCamera(CCamera* c) {
  CameraTable& t = T();
  if (t.active == c) t.active = nullptr;
  if (t.fallback == c) t.fallback = nullptr;
  if (t.cache == c) t.cache = nullptr;
  delete c;
}

}  // namespace

// ---- CCamera -------------------------------------------------------------------------------------

CCamera::CCamera() {
  proj = view = viewProj = invProj = invView = invViewProj = Matrix44::Identity();
  InitScript(beginScript);
  InitScript(endScript);
  InitScript(updateScript);
}

CCamera::~CCamera() {
  if (gcProxy) {
    gcProxy->camera = nullptr;
    GCObjectContainer_Remove(gcProxy);
    gcProxy = nullptr;
  }
  RValue::FreeIfOwning(beginScript);
  RValue::FreeIfOwning(endScript);
  RValue::FreeIfOwning(updateScript);
}

namespace {
void Recompute(CCamera* c) {
  Matrix_Multiply(&c->viewProj, c->view, c->proj);
  c->invViewProj = c->viewProj;
  const float* p = c->proj.m;
  const float* v = c->view.m;
  c->axisAligned = p[11] == 0 && p[4] == 0 && p[8] == 0 && p[1] == 0 && p[9] == 0 && p[2] == 0 && p[6] == 0 &&
                   v[2] == 0 && v[6] == 0;
}
}  // namespace

bool CCamera::SetViewMat(const Matrix44& m) {
  view = invView = m;
  Matrix_Invert(&invView);
  Recompute(this);
  return Matrix_Invert(&invViewProj);
}

bool CCamera::SetProjMat(const Matrix44& m) {
  proj = invProj = m;
  Matrix_Invert(&invProj);
  Recompute(this);
  return Matrix_Invert(&invViewProj);
}

void CCamera::BuildAround(float cx, float cy) {
  const double r = -double(angle) * 0.017453292;
  const Vec3f up{float(std::sin(r)), float(std::cos(r)), 0};
  Matrix44 v, p;
  if (proj.m[11] != 0) {
    Matrix_BuildLookAt(&v, Vec3f{cx, cy, -viewWidth}, Vec3f{cx, cy, 0}, up);
    Matrix_BuildPerspective(&p, 1, viewWidth != 0 ? -viewHeight / viewWidth : 0, 1, 32000);
  } else {
    Matrix_BuildLookAt(&v, Vec3f{cx, cy, -16000}, Vec3f{cx, cy, 0}, up);
    Matrix_BuildOrtho(&p, viewWidth, viewHeight, 0, 32000);
  }
  SetViewMat(v);
  SetProjMat(p);
  viewDirty = false;
}

void CCamera::Rebuild() { BuildAround(viewX + viewWidth / 2, viewY + viewHeight / 2); }

void CCamera::Apply(bool flipY) {
  if (viewDirty) Rebuild();
  View_ComputeVisibleArea(view, proj, &invView, &invViewProj);
  Matrix44 p = proj;
  if (flipY)
    for (int r = 0; r < 4; ++r) p.m[4 * r + 1] = -p.m[4 * r + 1];  // P x diag(1, -1, 1, 1)
  Graphics_SetMatrices(nullptr, &view, &p);
}

void CCamera::CopyTransforms(const CCamera& o) {
  proj = o.proj;
  view = o.view;
  viewProj = o.viewProj;
  invProj = o.invProj;
  invView = o.invView;
  invViewProj = o.invViewProj;
  viewX = o.viewX;
  viewY = o.viewY;
  viewWidth = o.viewWidth;
  viewHeight = o.viewHeight;
  angle = o.angle;
}

namespace {
// The instance a target names: an instance id, or the first instance of an object's own list;
// missing, deleted, deactivated and destroy-pending ones are not followed.
CInstance* FollowedInstance(int32_t target) {
  if (target > 99999) {
    CInstance* in = CInstance_FindById(target);
    return in && !(in->instanceFlags & INSTANCE_INACTIVE_MASK) ? in : nullptr;
  }
  CObject* o = Object_FindByIndex(target);
  if (!o) return nullptr;
  for (auto* n = o->instances.head; n; n = n->next)
    if (!(n->item->instanceFlags & INSTANCE_INACTIVE_MASK)) return n->item;
  return nullptr;
}

float FollowAxis(float pos, float size, float border, float t, int32_t roomSize, bool haveRoom, float speed) {
  float n;
  if (2 * border >= size) n = t - size / 2;
  else if (pos > t - border) n = t - border;
  else if (t + border > pos + size) n = t + border - size;
  else n = pos;
  if (haveRoom) {
    n = std::max(0.0f, n);
    if (n + size > float(roomSize)) n = float(roomSize) - size;
  }
  if (speed >= 0) {
    if (pos > n && pos - n > speed) n = pos - speed;
    else if (n > pos && n - pos > speed) n = pos + speed;
  }
  return n;
}
}  // namespace

void CCamera::Update() {
  if (!RunScript(updateScript) && target >= 0) {
    if (CInstance* in = FollowedInstance(target)) {
      if (in->instanceFlags & INSTANCE_FLAG_BBOX_DIRTY) in->ComputeBBox(true);
      const bool haveRoom = g_RunRoom != nullptr;
      const int32_t rw = haveRoom ? g_RunRoom->width : 0, rh = haveRoom ? g_RunRoom->height : 0;
      const float nx = FollowAxis(viewX, viewWidth, borderX, std::floor(in->x), rw, haveRoom, speedX);
      const float ny = FollowAxis(viewY, viewHeight, borderY, std::floor(in->y), rh, haveRoom, speedY);
      viewX = nx;
      viewY = ny;
      BuildAround(nx + viewWidth / 2, ny + viewHeight / 2);
    }
  }
  if (viewDirty) Rebuild();
}

bool CCamera::SetBeginScript(const RValue& v) { return SetScript(this, beginScript, v, "camera_set_begin_script"); }
bool CCamera::SetEndScript(const RValue& v) { return SetScript(this, endScript, v, "camera_set_end_script"); }
bool CCamera::SetUpdateScript(const RValue& v) { return SetScript(this, updateScript, v, "camera_set_update_script"); }

bool CCamera::RunScript(const RValue& v) {
  CInstance* self = T().scriptSelf;
  RValue result;
  result.v64 = 0;
  result.ConstructUndefined();
  EventContext& ctx = Event_Context();
  const int32_t previous = ctx.eventObject;
  ctx.eventObject = id;
  bool ran = false;
  if (Object_IsMethodValue(v)) {
    if (auto call = Core_Hooks().callValueSelf) call(reinterpret_cast<TdObjectBase*>(self), &result, const_cast<RValue*>(&v), 0, nullptr);
    ran = true;
  } else if (saved_io::IsNumberValue(v) && Real_ClampInt32(v.AsReal()) != -1) {
    if (self) Script_Execute(Real_ClampInt32(v.AsReal()), self, self, 0, &result, nullptr);
    ran = true;
  }
  ctx.eventObject = previous;
  RValue::FreeIfOwning(result);
  return ran;
}

bool RValue_CheckScriptReference(const RValue& v, const char* name) {
  if (saved_io::IsNumberValue(v) || Object_IsMethodValue(v)) return true;
  Error_Report("%s :: invalid script reference", name);
  return false;
}

Camera_GCProxy::Camera_GCProxy(CCamera* owner) : TdObjectBase(0, VALUE_UNSET), camera(owner) {
  GC_RegisterNewObject(this);
  objectKind = OBJECT_KIND_CONTAINER;
}

void Camera_GCProxy::VisitHeld(HeldVisitor& visitor) {
  TdObjectBase::VisitHeld(visitor);
  if (camera) {
    visitor.Value(camera->beginScript);
    visitor.Value(camera->endScript);
    visitor.Value(camera->updateScript);
  }
}

bool Camera_GCProxy::Mark(uint32_t* bitmap, int32_t bitCount) {
  if (!TdObjectBase::Mark(bitmap, bitCount)) return false;
  if (camera) {
    GC_MarkValue(&camera->beginScript, this);
    GC_MarkValue(&camera->endScript, this);
    GC_MarkValue(&camera->updateScript, this);
  }
  return true;
}

// ---- the manager ---------------------------------------------------------------------------------

int32_t& Camera_DefaultId() { return T().defaultId; }

void Camera_ReportTables(MeteredTables& tables) { tables.Table("cameras", T().byId.size()); }

void Camera_ReportHeld(MeteredCensus& census) {
  CameraTable& t = T();
  for (const auto& [id, c] : t.byId)
    if (!census.MadeByRun(METERED_CAMERA, id)) ReportCamera(*c, census);
  if (t.fallback) ReportCamera(*t.fallback, census);
  // (The default camera's id is kept as a number.)
  RValue defaultId;
  defaultId.ConstructFromInt(t.defaultId);
  census.Value(defaultId);
}

CCamera* CCameraManager::Create() {
  CameraTable& t = T();
  auto* c = new CCamera;
  if (!c) return nullptr;
  const int32_t start = t.searchStart < 0 ? 0 : t.searchStart;
  const int32_t slot = FirstFreeId(start);
  if (slot >= t.capacity) t.capacity = std::max(slot + 1, t.capacity * 2);
  t.byId[slot] = c;
  c->id = slot;
  t.cache = c;
  t.lastMade = slot;
  // Metered code that fails (a debugger's watch) takes back the cameras it made, copies and a
  // room's view cameras among them, unless the game names them (a camera is given out as a
  // number): watches failing again and again cannot fill the table. One that stays names what
  // it follows and its scripts.
  Metered_NoteCreated([](int64_t id) { Release(int32_t(id)); }, slot, MeteredName::Number(METERED_CAMERA, slot),
                      [](int64_t id, MeteredCensus& census) {
                        if (const CCamera* made = FindById(int32_t(id))) ReportCamera(*made, census);
                        return true;
                      });
  return c;
}

CCamera* CCameraManager::FindById(int32_t id) {
  CameraTable& t = T();
  if (t.cache && t.cache->id == id) return t.cache;
  for (CCamera* c : t.fixed)
    if (c && c->id == id) return c;
  if (id == -1) return nullptr;
  const auto found = t.byId.find(id);
  if (found == t.byId.end()) return nullptr;
  t.cache = found->second;
  return found->second;
}

int32_t CCameraManager::IndexOf(int32_t id) { return FindById(id) ? id : -1; }

CCamera* CCameraManager::GetActive() { return T().active; }
void CCameraManager::SetActive(int32_t id) { T().active = FindById(id); }
CCamera* CCameraManager::GetDefault() {
  CameraTable& t = T();
  if (!t.fallback) {
    // One for the run, made whatever bound the allocation meter holds: drawing falls back on it.
    MemoryMeterGrant grant;
    t.fallback = new CCamera;
  }
  return t.fallback;
}

CCamera* CCameraManager::CreateFromViewRecord(const RoomView* v) {
  if (!v) return nullptr;
  CCamera* c = Create();
  if (!c) return nullptr;
  c->viewX = v->xview;
  c->viewY = v->yview;
  c->viewWidth = v->wview;
  c->viewHeight = v->hview;
  c->speedX = float(v->hspeed);
  c->speedY = float(v->vspeed);
  c->borderX = float(v->hborder);
  c->borderY = float(v->vborder);
  c->target = v->object;
  c->Rebuild();
  return c;
}

CCamera* CCameraManager::CopyCamera(int32_t id) {
  CCamera* src = FindById(id);
  if (!src) return nullptr;
  CCamera* c = Create();
  if (!c) return nullptr;
  c->viewX = src->viewX;
  c->viewY = src->viewY;
  c->viewWidth = src->viewWidth;
  c->viewHeight = src->viewHeight;
  c->speedX = src->speedX;
  c->speedY = src->speedY;
  c->borderX = src->borderX;
  c->borderY = src->borderY;
  c->angle = src->angle;
  c->target = src->target;
  if (!c->SetBeginScript(src->beginScript) || !c->SetEndScript(src->endScript) ||
      !c->SetUpdateScript(src->updateScript)) {
    Release(c->id);  // without memory to keep a method alive there is no copy
    return nullptr;
  }
  c->SetViewMat(src->view);
  c->SetProjMat(src->proj);
  c->madeAtRoomStart = true;
  c->persistent = src->persistent;
  return c;
}

void CCameraManager::BindViewCameras() {
  CameraTable& t = T();
  if (!g_RunRoom) return;
  t.fixed[0] = FindById(t.defaultId);
  for (int32_t v = 0; v < kRoomViews; ++v) {
    const int32_t id = g_RunRoom->views[v].camera;
    t.fixed[v + 1] = id < 0 ? nullptr : FindById(id);
  }
}

CCamera* CCameraManager::FixedSlot(int32_t slot) { return slot >= 0 && slot < 9 ? T().fixed[slot] : nullptr; }

void CCameraManager::PrepareRoom() {
  CameraTable& t = T();
  if (!t.scriptSelf) {
    // One a room, made whatever bound the allocation meter holds: camera scripts run as it.
    MemoryMeterGrant grant;
    t.scriptSelf = new CInstance(0, 0, 0, Object_GetInternalIndex());
    if (t.scriptSelf) GC_KeepAlive(t.scriptSelf);  // no instance list holds it: the container does, until it goes
  }
  BindViewCameras();
}

namespace {
// The script self leaves the container when the table lets it go. The collector frees it then;
// where no collection will run (without the collector, or in a headless game) it goes now.
void DropScriptSelf() {
  CameraTable& t = T();
  if (!t.scriptSelf) return;
  GCObjectContainer_Remove(t.scriptSelf);
  if (!g_GCEnabled) delete t.scriptSelf;
  else if (g_Headless) GC_FreeObject(t.scriptSelf, false);
  t.scriptSelf = nullptr;
}
}  // namespace

void CCameraManager::ReleaseRoomCameras() {
  CameraTable& t = T();
  DropScriptSelf();
  std::vector<int32_t> going;
  for (auto it = t.byId.lower_bound(t.searchStart < 0 ? 0 : t.searchStart); it != t.byId.end(); ++it)
    if (it->second->madeAtRoomStart && !it->second->persistent) going.push_back(it->first);
  for (int32_t id : going) Release(id);
  for (CCamera*& f : t.fixed) f = nullptr;
}

void CCameraManager::Release(int32_t id) {
  if (id == -1) return;
  CameraTable& t = T();
  const auto found = t.byId.find(id);
  if (found == t.byId.end()) return;
  CCamera* c = found->second;
  t.byId.erase(found);
  for (CCamera*& f : t.fixed)
    if (f == c) f = nullptr;
  FreeCamera(c);
  Surface_ForgetCamera(id);  // surface-stack entries that saved it restore through the default
  BindViewCameras();
}

void CCameraManager::FreeAll() {
  CameraTable& t = T();
  for (auto& [id, c] : t.byId) FreeCamera(c);
  t.byId.clear();
  for (CCamera*& f : t.fixed) f = nullptr;
  t.active = nullptr;
  delete t.fallback;
  t.fallback = nullptr;
  DropScriptSelf();
  t.cache = nullptr;
  t.lastMade = -1;
  t.searchStart = 0;
}

void CCameraManager::SetSearchStartToLast() { T().searchStart = T().lastMade; }
int32_t CCameraManager::Capacity() { return T().capacity; }
CInstance* CCameraManager::ScriptSelf() { return T().scriptSelf; }

void Camera_CreateDefault() {
  CCameraManager::FreeAll();
  CCamera* c = CCameraManager::Create();
  if (!c) return;  // no memory for it: views fall back on the fallback camera
  c->viewWidth = 640;
  c->viewHeight = 480;
  c->Rebuild();
  T().defaultId = c->id;
}

// ---- saved cameras -------------------------------------------------------------------------------

namespace {
void PutMatrix(IBuffer* b, const Matrix44& m) {
  for (float f : m.m) saved_io::SaveF32(b, f);
}
Matrix44 GetMatrix(saved_io::Reader& r) {
  Matrix44 m;
  for (float& f : m.m) f = r.F32();
  return m;
}
// The bytes a saved camera record takes at least (its values as 4-byte s32 and f32).
constexpr uint64_t kCameraRecordBytes = 4 * (1 + 6 * 16 + 9 + 1 + 3 + 2);
}  // namespace

void CCameraManager::Save(IBuffer* b) {
  CameraTable& t = T();
  // Only the cameras there are: a record per camera, each flagged present.
  saved_io::SaveS32(b, int32_t(t.byId.size()));
  for (const auto& [id, c] : t.byId) {
    saved_io::SaveBool(b, true);
    saved_io::SaveS32(b, c->id);
    for (const Matrix44* m : {&c->proj, &c->view, &c->viewProj, &c->invProj, &c->invView, &c->invViewProj})
      PutMatrix(b, *m);
    for (float f : {c->viewX, c->viewY, c->viewWidth, c->viewHeight, c->speedX, c->speedY, c->borderX, c->borderY,
                    c->angle})
      saved_io::SaveF32(b, f);
    saved_io::SaveS32(b, c->target);
    for (const RValue* s : {&c->beginScript, &c->endScript, &c->updateScript}) saved_io::SaveS32(b, saved_io::SavedScript(*s));
    saved_io::SaveBool(b, c->axisAligned);
    saved_io::SaveBool(b, c->viewDirty);
  }
}

bool CCameraManager::Load(IBuffer* b) {
  CameraTable& t = T();
  // Read whole before anything changes: a record that does not hold leaves the table as it was.
  std::vector<CCamera*> read;
  auto fail = [&read] {
    for (CCamera* c : read) delete c;
    return false;
  };
  saved_io::Reader r{b};
  // Each slot takes at least its present flag.
  const int32_t count = r.Count(4);
  for (int32_t i = 0; r.ok && i < count; ++i) {
    if (!r.Bool()) continue;
    if (b->BytesLeft() < kCameraRecordBytes) return fail();
    const int32_t id = r.S32();
    if (id < -1 || id >= kMaxSavedCameraId) return fail();
    auto* c = new CCamera;
    if (!c) return fail();
    read.push_back(c);
    c->id = id;
    c->proj = GetMatrix(r);
    c->view = GetMatrix(r);
    c->viewProj = GetMatrix(r);
    c->invProj = GetMatrix(r);
    c->invView = GetMatrix(r);
    c->invViewProj = GetMatrix(r);
    for (float* f : {&c->viewX, &c->viewY, &c->viewWidth, &c->viewHeight, &c->speedX, &c->speedY, &c->borderX,
                     &c->borderY, &c->angle})
      *f = r.F32();
    c->target = r.S32();
    for (RValue* s : {&c->beginScript, &c->endScript, &c->updateScript}) s->ConstructFromDouble(r.S32());
    c->axisAligned = r.Bool();
    c->viewDirty = r.Bool();
  }
  if (!r.ok) return fail();
  std::vector<int32_t> old;
  for (const auto& [id, c] : t.byId) old.push_back(id);
  for (int32_t id : old) Release(id);
  for (CCamera* c : read) {
    if (c->id >= 0) {
      Place(c, c->id);
      continue;
    }
    // The first free slot from the search start, the table growing when none is.
    Place(c, FirstFreeId(std::max(0, t.searchStart)));
  }
  BindViewCameras();
  return true;
}
