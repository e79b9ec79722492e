// Cameras: a view rectangle with an angle, follow settings, three optional scripts, and the view
// and projection matrices built from them. Cameras live in one table owned by the camera manager
// and are named by their slot (their id). In the newer behaviour every view of a room shows the
// world through one: the default camera (made at load), one per view record of every room asset,
// a copy of the asset's camera for each view at every room start (released at room end unless the
// room is persistent), and the ones scripts make.
//
// Matrices are row-major 16-float arrays (runtime/graphics/matrix.h). Main thread only.
#pragma once
#include <cstdint>

#include "runtime/core/memory/memory.h"
#include "runtime/core/objects/object.h"
#include "runtime/core/value.h"
#include "runtime/graphics/matrix.h"

class CInstance;
class IBuffer;
class MeteredCensus;
class Camera_GCProxy;
struct RoomView;

class CCamera {
 public:
  SW_ENGINE_ALLOC
  CCamera();
  ~CCamera();
  CCamera(const CCamera&) = delete;
  CCamera& operator=(const CCamera&) = delete;

  Camera_GCProxy* gcProxy = nullptr;  // made with the first method value stored
  Matrix44 proj, view, viewProj, invProj, invView, invViewProj;
  float viewX = 0, viewY = 0, viewWidth = 0, viewHeight = 0;
  float speedX = 0, speedY = 0;    // most the follow step moves per update; negative: unlimited
  float borderX = 0, borderY = 0;  // margin the followed instance keeps from the edges
  float angle = 0;                 // degrees
  int32_t target = -1;             // object index or instance id; negative: none
  int32_t id = -1;
  RValue beginScript, endScript, updateScript;  // script index, method, or the real -1
  bool axisAligned = true;
  bool viewDirty = false;
  bool madeAtRoomStart = false;
  bool persistent = false;

  // Stores the matrix and its inverse, recomputes view x projection and the axis-aligned test.
  bool SetViewMat(const Matrix44& m);
  bool SetProjMat(const Matrix44& m);
  // Rebuilds both matrices around the view rectangle's centre, in perspective when the
  // projection is a perspective one (element 11 not 0), else orthographic.
  void Rebuild();
  void BuildAround(float cx, float cy);
  // Runs the update script, or follows the target (border, room clamp, speed limit); then
  // rebuilds a dirty view.
  void Update();
  // A script value: a number is a script index, a method is kept as it is; anything else raises
  // "<builtin> :: invalid script reference" and changes nothing. False, the slot as it was, for
  // a refused value or without memory for the proxy that keeps a method alive.
  bool SetBeginScript(const RValue& v);
  bool SetEndScript(const RValue& v);
  bool SetUpdateScript(const RValue& v);
  // Runs a script value with the manager's script instance as self and other; false for -1.
  bool RunScript(const RValue& v);
  bool RunBeginScript() { return RunScript(beginScript); }
  bool RunEndScript() { return RunScript(endScript); }
  // Makes the camera the one drawing uses: rebuilt when dirty, the visible area for culling, its
  // view and projection as the current matrices (world unchanged). `flipY` multiplies the
  // projection by diag(1, -1, 1, 1) for a target whose y runs the other way.
  void Apply(bool flipY = false);
  // Copies the other camera's matrices, view rectangle and angle.
  void CopyTransforms(const CCamera& other);
};

// Keeps a camera's method values alive for the collector (in the global container while the
// camera exists).
class Camera_GCProxy : public TdObjectBase {
 public:
  CCamera* camera = nullptr;
  explicit Camera_GCProxy(CCamera* owner);
  bool Mark(uint32_t* bitmap, int32_t bitCount) override;
  void VisitHeld(HeldVisitor& visitor) override;
};

// The same acceptance test the camera script setters use (a number or a method value), raising
// "<name> :: invalid script reference" otherwise.
bool RValue_CheckScriptReference(const RValue& v, const char* name);

namespace CCameraManager {
// A new camera in the first free id; null without memory for it. A copy, a camera from a view
// record and the default camera are null, or not made, without memory too.
CCamera* Create();
CCamera* FindById(int32_t id);
int32_t IndexOf(int32_t id);
CCamera* GetActive();
void SetActive(int32_t id);
CCamera* GetDefault();  // the fallback camera, made on first call
// A camera from a room view record's rectangle, speeds, borders and object (matrices built).
CCamera* CreateFromViewRecord(const RoomView* view);
// A copy of the camera with that id (made at room start), or null (none, or no memory for it).
CCamera* CopyCamera(int32_t id);
// Fixed slots: 0 the default camera, 1-8 the current room's views.
void BindViewCameras();
CCamera* FixedSlot(int32_t slot);
// Room start: the script instance, then the fixed slots.
void PrepareRoom();
// Room end: the script instance goes, room-start copies that are not persistent are released.
void ReleaseRoomCameras();
void Release(int32_t id);
// Every camera goes (before the data file's chunks are read).
void FreeAll();
// Where the search for a free slot begins (after the ROOM chunk: the last camera made).
void SetSearchStartToLast();
// One past the highest slot the table has grown to (ids are slots; only cameras are held).
int32_t Capacity();
CInstance* ScriptSelf();
// The saved cameras: a count, then per slot a present flag and the record (a save writes the
// cameras there are, each flagged present; a save with absent slots loads the same). Load reads
// every record before it changes anything, then replaces every camera; false, with the table as
// it was, for a record that does not hold (a count past the bytes left, an id outside -1..2^20).
void Save(IBuffer* buffer);
bool Load(IBuffer* buffer);
}  // namespace CCameraManager

// The default camera's id (-1 before one is made); camera_set_default changes it.
int32_t& Camera_DefaultId();
// Tells the census of a failed debugger run what the cameras the run did not make name: the
// instance each follows and its scripts, and the default camera's id.
void Camera_ReportHeld(MeteredCensus& census);
// How many cameras the table holds (runtime/core/metering/metered_creations.h).
class MeteredTables;
void Camera_ReportTables(MeteredTables& tables);
// The newer behaviour's load step: every camera freed, the default camera made.
void Camera_CreateDefault();

// The surface stack's side of cameras (the shell hands these to the graphics hooks): the active
// camera's view and matrices (false when none is active), and the restore of a saved view at
// surface_reset_target: the saved camera when it still exists and is not the default camera;
// otherwise the saved rectangle through the active camera, with the saved matrices when a camera
// was saved, or as the 2-D view when no camera is active. (camera_surface_views.cpp)
struct SurfaceSavedView;
bool Camera_SaveActiveView(SurfaceSavedView* out);
void Camera_RestoreView(const SurfaceSavedView& saved);
