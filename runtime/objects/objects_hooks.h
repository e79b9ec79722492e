// What the objects area needs of the areas above it, as one table. Only the shell's start-up
// fills it (tests may replace entries). Every entry starts at null: without the area above, the
// caller does without.
#pragma once
#include <cstdint>

class CInstance;
struct RValue;

struct ObjectsHooks {
  // Releases an instance's native attachments before it is freed (null: it has none).
  void (*releaseInstance)(CInstance* inst) = nullptr;
  // Writes an instance's variable by id as an assignment in a script does (builtin variables
  // through their setters; variables). Null: a creation struct's values are not applied.
  bool (*setVariable)(CInstance* inst, int32_t varId, RValue* value) = nullptr;

  // The profiler's scopes (called only while g_ProfilerOn): internal phase 6, nodes
  // 1 "Collision_Instance" and 2 "Compute_BoundingBox".
  void (*profilerPush)(int kind, int index) = nullptr;
  void (*profilerPop)() = nullptr;

  // ---- the running room (rooms) ----
  // Whether a room runs; whether a room change waits; whether the running room is persistent.
  bool (*roomRunning)() = nullptr;
  bool (*roomChangePending)() = nullptr;
  bool (*roomPersistent)() = nullptr;
  // Makes an instance in the running room: the next instance id, constructed with
  // Instance_Construct, linked at the tail of the active list, entered in the id table, placed on
  // a layer by its depth (or on the layer given) and filed for the collision tree. Null without a
  // room.
  CInstance* (*roomCreateInstanceAtDepth)(float x, float y, int32_t depth, int32_t object) = nullptr;
  CInstance* (*roomCreateInstanceOnLayer)(float x, float y, int32_t layerId, int32_t object) = nullptr;
  // The id of the running room's layer with that id or name, -1 when none.
  int32_t (*roomFindLayerId)(int32_t layerId) = nullptr;
  int32_t (*roomFindLayerByName)(const char* name) = nullptr;
  // An instance was marked deleted: the room counts it and purges its lists later.
  void (*roomInstanceDeleted)(CInstance* inst) = nullptr;
  // An instance's deactivated flag changed: the room moves it between its lists later.
  void (*roomListsChanged)() = nullptr;
  // Queues an instance whose depth changed for re-sorting on its layer (once).
  void (*queueDepthChange)(CInstance* inst) = nullptr;
  // Destroys the instance's physics body in the room's world and makes a new one when its
  // object uses physics.
  void (*resetPhysicsBody)(CInstance* inst) = nullptr;
  // The first instance of the running room's active list, linked through CInstance::nextActive;
  // null, or null returned, when no room runs. (The deactivated ones are Instance_Deactivated().)
  CInstance* (*roomFirstActive)() = nullptr;
};
ObjectsHooks& Objects_Hooks();

// A profiler scope of the objects area (phase 6, the given node).
struct ObjectsProfilerScope {
  bool on;
  explicit ObjectsProfilerScope(int node);
  ~ObjectsProfilerScope();
  ObjectsProfilerScope(const ObjectsProfilerScope&) = delete;
  ObjectsProfilerScope& operator=(const ObjectsProfilerScope&) = delete;
};
