// What the graphics area needs of the areas above or beside it (runner shell, debugger,
// profiler, files, sprites, rooms, the texture load manager), as one hook table the shell's
// start-up fills, and the runner state the display code reads and writes. The defaults stand in
// for those areas where nothing is hooked in, so the graphics area works (and is tested) without
// them.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/gpu/gpu_api.h"

// ---- runner state (the shell writes it; the display code reads and updates it) ----
struct RunnerWindowState {
  int32_t clientWidth = 0, clientHeight = 0;
  bool active = true;
  bool fullscreenRequested = false;
  bool fullscreenActive = false;
};
struct RunnerFrameValues {
  int32_t targetFrameRate = 60;       // frames per second
  int32_t vblanksPerFrame = 1;        // 0: frames do not follow the vertical blank
  bool unpaced = false;               // frames run back to back: no present waits for a blank
  int32_t displayChangeCountdown = 0; // 0 idle, 1 reset due, 2..10 counting down
  bool firstFrame = true;             // cleared by the first present
  bool flagsChooseFullscreen = true;  // the display flags may choose fullscreen
  bool resizing = false;              // raised while the swap chain resizes
  bool fullscreenMarker = false;      // written by the graphics core
};
extern RunnerWindowState g_RunnerWindow;
extern RunnerFrameValues g_RunnerFrame;
// The newer-behaviour switch (word 11 of the general-information chunk > 1).
extern bool g_NewerBehaviour;
extern int32_t g_FrameCounter;

// The view a surface target saves: the active camera's rectangle, angle and matrices, or the
// 2-D view when no camera was saved.
struct SurfaceSavedView {
  float x, y, w, h, angle;
  float view[16], projection[16];
  int32_t camera;  // the camera's id; -1 none saved, -2 destroyed since
};

// ---- the hook table ----
namespace graphics_default {
bool NoActiveCamera(SurfaceSavedView* out);
void RestoreView2D(const SurfaceSavedView& saved);
void SleepThunk(int64_t microseconds, bool precise);
void Nothing();
bool No();
bool Yes();
bool NoGroup(int32_t group);
bool GroupLoaded(int32_t group);
int32_t NoPage();
void NoRequest(int32_t textureId, bool byGroup, bool synchronous);
const char* NoGroupName(int32_t group);
void GroupUnchanged(int32_t group);
}  // namespace graphics_default

struct GraphicsHooks {
  // The shell's sleeps (precise: sleep all but the spin before the due time, pumping the window's
  // messages) and the window messages. Idle work before a wait is the game clock's
  // (Timing_SpendIdleTime).
  void (*sleepThunk)(int64_t microseconds, bool precise) = graphics_default::SleepThunk;
  void (*processMessages)() = graphics_default::Nothing;
  // Makes the device back end for a window when none is set (the shell names the back end);
  // null here: Graphics_InitDisplay fails without a back end.
  plat::gpu::Backend* (*createBackend)(void* window, const char** why) = nullptr;

  // Sprites: the texture id of the load manager's fallback sprite's first frame, -1 for none.
  int32_t (*fallbackSpritePage)() = graphics_default::NoPage;

  // The texture load manager (texture groups). Defaults: implicit mode, no dynamic groups.
  bool (*implicitLoading)() = graphics_default::Yes;  // loads on demand while true
  bool (*groupIsDynamic)(int32_t group) = graphics_default::NoGroup;  // images live in files
  bool (*groupLoaded)(int32_t group) = graphics_default::GroupLoaded;
  // Queues (or with `synchronous` runs) the load of a page, or of its whole dynamic group with
  // `byGroup`; a request already queued for it is not queued twice.
  void (*requestLoad)(int32_t textureId, bool byGroup, bool synchronous) =
      graphics_default::NoRequest;
  // For texture debug messages; null: none.
  const char* (*groupName)(int32_t group) = graphics_default::NoGroupName;
  // A page of the group was loaded or dropped.
  void (*groupStatusChanged)(int32_t group) = graphics_default::GroupUnchanged;

  // Rooms, for the surface stack while cameras are in use: the active camera's view (false
  // when none is active), and the restore of a saved view at surface_reset_target (the saved
  // camera when it still exists, else the saved rectangle through the active camera).
  // Defaults: no camera; the restore sets the saved rectangle as the 2-D view.
  bool (*saveActiveCamera)(SurfaceSavedView* out) = graphics_default::NoActiveCamera;
  void (*restoreCameraView)(const SurfaceSavedView& saved) = graphics_default::RestoreView2D;
  // Frame drawing: whether the Draw GUI phase is running, and its projection.
  bool (*drawingGui)() = graphics_default::No;
  void (*setupGuiProjection)() = graphics_default::Nothing;
};
GraphicsHooks& Graphics_Hooks();
