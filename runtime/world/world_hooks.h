// What the objects area needs of the areas above it, as one table. Only the shell's start-up
// fills it (tests may replace entries). Every entry starts at null: without the area above, the
// caller does without.
#pragma once
#include <cstdint>

class CInstance;
struct RValue;

// A view of the running room as the outside-view events need it. In the newer behaviour the
// view's camera gives the four corners of what it shows, in room coordinates, in the order of
// clip space (-1, 1), (1, 1), (1, -1), (-1, -1); without a camera `hasCorners` is false.
struct RoomViewShape {
  bool visible = false;
  float x = 0, y = 0, width = 0, height = 0, angle = 0;
  bool hasCorners = false;
  float corners[8] = {};
};

// What an instance's physics body is made from (the object's physics settings applied to the
// instance): a circle of `radius` or a polygon of `points` (x, y pairs, metres), at `offset`.
struct PhysicsFixtureSpec {
  bool circle = false;
  float radius = 0;
  const float* points = nullptr;
  int32_t pointCount = 0;
  float offsetX = 0, offsetY = 0;
  float linearDamping = 0, angularDamping = 0, density = 0, restitution = 0, friction = 0;
  int32_t group = 0;
  bool sensor = false, awake = true, kinematic = false;
};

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
  // The running room's size; views enabled; view v (0-7). False without a room (or view).
  bool (*roomSize)(int32_t* width, int32_t* height) = nullptr;
  bool (*roomViewsEnabled)() = nullptr;
  bool (*roomView)(int32_t v, RoomViewShape* out) = nullptr;
  // The instance leaves the room's queue of depth changes.
  void (*unqueueDepthChange)(CInstance* inst) = nullptr;
  // Asks for a room change between steps: a room index, or -100 for the end of the game.
  void (*requestRoom)(int32_t room) = nullptr;

  // ---- room and game control (rooms, shell) ----
  // The room changes of the room builtins (requests acted on between frames) and the room order:
  // the room after / before a room, -1 when there is none; the running room's index (-1 none);
  // the number of room slots.
  void (*roomGoto)(int32_t room) = nullptr;
  void (*roomGotoNext)() = nullptr;
  void (*roomGotoPrevious)() = nullptr;
  int32_t (*roomNext)(int32_t room) = nullptr;
  int32_t (*roomPrevious)(int32_t room) = nullptr;
  int32_t (*roomCurrent)() = nullptr;
  int32_t (*roomCount)() = nullptr;
  void (*gameRestart)() = nullptr;
  // The plain sleep of the frame timing; the scheduler resolution set (-1 when none) and set.
  void (*sleepMicroseconds)(int64_t microseconds) = nullptr;
  int32_t (*schedulerResolution)() = nullptr;
  void (*setSchedulerResolution)(int32_t milliseconds) = nullptr;
  // Game saves and loads by file or buffer, and starting another game. Null where the runtime
  // has none: the builtins then do nothing.
  void (*gameSave)(const char* file) = nullptr;
  void (*gameLoad)(const char* file) = nullptr;
  void (*gameSaveBuffer)(int32_t buffer) = nullptr;
  void (*gameLoadBuffer)(int32_t buffer) = nullptr;
  void (*changeGame)(const char* workingDirectory, const char* parameters) = nullptr;

  // ---- tilemaps (rooms) ----
  // The tilemap tests of the collision builtins: a tilemap element of the target room against a
  // rectangle, the ellipse inscribed in one, a segment, a point, or an instance placed at (x, y)
  // (left where it was). Null: tilemaps never collide.
  bool (*tilemapCollideRect)(float x1, float y1, float x2, float y2, int32_t element, bool prec) = nullptr;
  bool (*tilemapCollideEllipse)(float x1, float y1, float x2, float y2, int32_t element, bool prec) = nullptr;
  bool (*tilemapCollideLine)(float x1, float y1, float x2, float y2, int32_t element, bool prec) = nullptr;
  bool (*tilemapPointPlace)(float px, float py, int32_t element) = nullptr;
  bool (*tilemapInstancePlace)(CInstance* inst, float x, float y, int32_t element, bool prec) = nullptr;
  // The tilemap element's position; false when there is no such tilemap.
  bool (*tilemapPosition)(int32_t element, float* x, float* y) = nullptr;

  // ---- physics ----
  // The running room's physics world's pixel-to-metre scale; false when the room has none.
  bool (*roomPhysicsScale)(float* scale) = nullptr;
  // Makes (or adds to) the instance's body in the room's world from the fixture.
  void (*bindPhysicsFixture)(CInstance* inst, const PhysicsFixtureSpec& fixture) = nullptr;

  // ---- the frame timer (shell) ----
  // Steps per second of the game speed; 0 when none is set.
  double (*gameSpeed)() = nullptr;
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
