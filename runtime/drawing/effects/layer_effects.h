// Layer effects: the registry of effect definitions, the two collected classes scripts see
// (EffectInstance, the fx value, and FilterHost, the object that runs a filter shader) and the
// manager that sets effects up on room layers, steps them and lends filters temporary surfaces.
//
// An effect is a filter (kind 1: a shader named "<name>_shader" that post-processes pixels) or
// a script effect (kind 2: a constructor script building a struct with hook methods). Its
// definition comes from the data file's FEDS chunk, from a global text variable "<name>_info",
// or is made up from the name. An instance's parameters live as members of its host (the
// FilterHost or the script's struct), so scripts read and write them like struct members.
//
// Hooks. A host is called through its method members: "step" once per frame for each visible,
// enabled effect layer (once per instance however many layers share it), "room_start" and
// "room_end" around a room, and "layer_begin" / "layer_end" around a layer's contents in the
// Draw event. A filter's "layer_end" runs its shader either over everything drawn so far into
// the current target, or, when it affects its own layer only, over the layer's contents that
// "layer_begin" redirected into a temporary surface, blended back with premultiplied alpha.
//
// Everything here runs on the main thread.
#pragma once
#include <cstdint>

#include "runtime/core/objects/object.h"
#include "runtime/graphics/matrix.h"
#include "runtime/world/layers/layer_elements.h"

class CInstance;
class CShader;
struct CRoom;
struct CLayer;
struct DataChunk;

enum : int32_t {
  OBJECT_KIND_FILTER_HOST = 21,
  OBJECT_KIND_EFFECT_INSTANCE = 22,
};
enum : int32_t { EFFECT_KIND_UNKNOWN = 0, EFFECT_KIND_FILTER = 1, EFFECT_KIND_SCRIPT = 2 };
// Parameter kinds: those of a layer's effect description (its sprite kind is the sampler).
enum : int32_t {
  EFFECT_PARAM_NONE = 0,
  EFFECT_PARAM_FLOAT = LAYER_EFFECT_PARAM_FLOAT,
  EFFECT_PARAM_INT = LAYER_EFFECT_PARAM_INT,
  EFFECT_PARAM_BOOL = LAYER_EFFECT_PARAM_BOOL,
  EFFECT_PARAM_SAMPLER = LAYER_EFFECT_PARAM_SPRITE,
};

// One declared parameter. Values are kept per kind: 32-bit floats, 32-bit integers, one byte
// per bool, or (samplers) one owned text per value naming a sprite.
struct EffectParameter {
  char* name = nullptr;
  char* displayName = nullptr;
  int32_t kind = EFFECT_PARAM_NONE;
  int32_t elements = 0;
  int32_t arraySize = 0;
  void* defaults = nullptr;  // Count() values, or null
  void* minimum = nullptr;   // floats and ints only; kept, not used
  void* maximum = nullptr;
  bool repeat = false;  // samplers: wrap instead of clamp
  bool filter = false;  // samplers: linear filtering
  int32_t Count() const { return elements * (arraySize > 0 ? arraySize : 1); }
};

struct EffectInfo {
  SW_ENGINE_ALLOC
  char* name = nullptr;
  char* displayName = nullptr;
  char* target = nullptr;  // kind 2: the constructor script's name; else the shader's name
  int32_t kind = EFFECT_KIND_UNKNOWN;
  int32_t paramCount = 0;
  EffectParameter* params = nullptr;
};

// Fills `info` from a JSON definition. Text that does not parse raises "JSON parse error"; a
// definition that is not an object, or lacks a name or a type, leaves the info empty (kind 0).
// A parameter that is not an object is skipped with "Malformed parameter in filter/effect %s\n".
void EffectInfo_Parse(EffectInfo* info, const char* text);
void EffectInfo_Free(EffectInfo* info);

class FilterHost;

// The fx value. Its host is kept alive through it.
class EffectInstance : public TdObjectBase {
 public:
  TdObjectBase* host = nullptr;
  EffectInfo* info = nullptr;  // the manager's
  int32_t serial = 0;
  int32_t lastStepFrame = -1;

  EffectInstance(TdObjectBase* host, EffectInfo* info);
  bool Mark(uint32_t* bitmap, int32_t bitCount) override;
  void VisitHeld(HeldVisitor& visitor) override;
  void Free(bool recycle) override;
  void FreeOnGCThread(bool recycle, GCDeferralList* list) override;
  void PreFree() override;

  // Every parameter with defaults becomes a host member of its kind (a single value, or an
  // array when the parameter holds two or more); false without memory for one of them.
  bool ApplyDefaults();
  // The same for one named member from raw values of a kind (floats, int32s, bytes, or texts).
  void SetParameterFromData(const char* name, int32_t kind, int32_t count, const void* values);
  // The host's member of the declared parameter (made when missing); null without host, info
  // or such a parameter.
  RValue* GetParameter(const char* name);
  // result = a new array of the parameter names; left alone without host or parameters.
  void GetParameterNames(RValue& result);
  // result = a new "EffectParameterObject" struct of copies of the host's parameter members;
  // false (result untouched) without host or parameters.
  bool GetParameters(RValue& result);
  bool SetParameter(const char* name, const RValue& value);
  bool SetParameters(TdObjectBase* values);
  // The host's member when the host has it, else null.
  RValue* GetHostMember(const char* name);
};

// Runs a filter: its shader, uniform handles, temporary surface and the matrices saved while a
// layer is redirected.
class FilterHost : public TdObjectBase {
 public:
  CShader* shader = nullptr;
  EffectInfo* info = nullptr;
  int32_t tempSurface = -1;
  int64_t startTime = -1;  // microseconds, -1 before the first step
  int64_t elapsed = 0;
  int32_t hTime = -1, hPTime = -1, hSurfaceDimensions = -1, hSurfaceTexelSize = -1, hCamOffset = -1,
          hPreMultiplyAlpha = -1;
  // Per parameter: its uniform (a sampler's slot), and a sampler's "Dimensions" and "TexelSize"
  // uniforms (-1 for other kinds).
  int32_t* paramHandles = nullptr;
  int32_t* dimensionHandles = nullptr;
  int32_t* texelSizeHandles = nullptr;
  Matrix44 savedWorld, savedView, savedProjection;
  bool methodsMade = true;  // false when there was no memory for one of its method members

  FilterHost(CShader* shader, EffectInfo* info);
  ~FilterHost() override;
  void Free(bool recycle) override;
  void FreeOnGCThread(bool recycle, GCDeferralList* list) override;
  void LookupParameterUniforms();
  void LayerBegin();
  void LayerEnd();
};

// ---- values ----
bool EffectInstance_IsValue(const RValue& value);
EffectInstance* EffectInstance_From(const RValue& value);
// The host of an fx value (a filter host or a script's struct), else null.
TdObjectBase* EffectInstance_GetFilterHost(const RValue& value);
FilterHost* FilterHost_From(TdObjectBase* obj);

// Calls the host's member `name` with the host as self when it is a method; false otherwise.
bool FilterHost_CallHook(TdObjectBase* host, const char* name, int argc, RValue* args);
// The hook on the host of every effect layer of the room (null: the current room), skipping
// missing layers and, when asked, invisible ones.
void FilterHost_CallRoomHooks(const char* name, CRoom* room, bool visibleOnly);

// ---- the manager ----
namespace EffectsManager {
// The FEDS chunk: each entry's definition is parsed and added under its name.
bool LoadChunk(const DataChunk& chunk);
// The map's info, else one parsed from the global "<name>_info" text, else a default (kind 2
// for names starting "effect_" or "_effect_", else a filter of "<name>_shader"); null, with
// nothing kept, only without memory for a new one.
EffectInfo* FindInfo(const char* name);
// Inserts, or replaces and frees the old info; false, with the map as it was and the info still
// the caller's, without memory for a new entry.
bool AddInfo(const char* name, EffectInfo* info);
// A new instance of the named effect, or null (unknown kind, missing script or shader).
EffectInstance* CreateEffect(const char* name);

// Game start: the keep-alive instance, then every room layer's effect.
void Init();
void SetupLayer(CRoom* room, CLayer* layer);
// Once per frame, for the room (null: the current one).
void Step(CRoom* room);
// Game end: every layer's effect released, the pool emptied.
void Cleanup();
bool IsInitialised();

int32_t AcquireTempSurface(int32_t width, int32_t height);
void ReleaseTempSurface(int32_t surface);
// The frame counter and pool size (tests).
int32_t FrameCounter();
int32_t PooledSurfaceCount();
// Forgets every definition (a new data file is loaded).
void ClearInfos();
}  // namespace EffectsManager

// The filter hosts' shared prototype lived in a collector world that was reset (tests).
void Effects_ForgetPrototypes();

// The fx builtin family; registered only with the newer behaviour.
void Effects_RegisterBuiltins();
