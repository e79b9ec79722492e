// Surfaces: render targets that game code creates, draws into, then draws or reads back like a
// texture. A surface is a small record keyed by id whose pixels are a texture page made as a
// render target; the application surface (the room is drawn into it) is an ordinary surface
// whose id is kept apart.
//
// Ids: the next id only grows; a new surface takes the first id from it that no live record
// holds. Freed ids are not handed out again until the counter wraps past them.
//
// The surface stack: Surface_SetTarget (slot 0) saves what the switch changes (viewport, the 2-D
// view or the active camera with its matrices, the four current targets) in one of 17 entries,
// and Surface_ResetTarget restores it. The device's own render-target stack (gpu_texture.h) is
// pushed and popped only when the bound targets really change.
//
// Failures of set, reset and resize are runtime errors (Error_Report) with the texts below; a
// missing device or texture only answers false. Main thread only.
#pragma once
#include <cstdint>
#include <vector>

#include "runtime/core/memory/memory.h"
#include "runtime/graphics/graphics_hooks.h"

enum : int32_t {
  SURFACE_NONE = int32_t(0xFEEEDEAD),  // the application surface's id while there is none
  SURFACE_STACK_SIZE = 17,
};
// Surface formats: the texture format numbers (gpu_texture.h).
enum : int32_t {
  SURFACE_RGBA8UNORM = 6, SURFACE_R16FLOAT = 9, SURFACE_R32FLOAT = 10, SURFACE_RGBA4UNORM = 11,
  SURFACE_R8UNORM = 12, SURFACE_RG8UNORM = 13, SURFACE_RGBA16FLOAT = 14, SURFACE_RGBA32FLOAT = 15,
};

struct CSurface {
  SW_ENGINE_ALLOC
  int32_t id = -1;
  int32_t textureId = -1;  // -1 until its first texture is made
  int32_t width = 0, height = 0;
};

// ---- the registry ----
// id -1: a new surface; id >= 0: that (existing) surface made again with a new texture. Returns
// the id; -1 when the id names no surface, or (with nothing changed) without memory for the
// surface or its texture.
int32_t Surface_Create(int32_t width, int32_t height, int32_t id, int32_t format);
// Without `force` the application surface stays. Unknown ids are ignored.
void Surface_Free(int32_t id, bool force);
// Resets the target once when the surface is a current target, then frees its texture page.
CSurface* Surface_ReleaseTexture(int32_t id);
// Every surface's texture and record (the surface stack and the device's target stack are
// emptied first); the application surface id becomes SURFACE_NONE.
void Surface_FreeAll();
// Surface_FreeAll, and ids start again at 0 (game end).
void Surface_Reset();
// Re-made at the new size, always in format 6. False (with the runtime error) while the
// surface is a target or saved in the stack, false for an unknown id, false (the surface as it
// was) without memory for the new texture.
bool Surface_Resize(int32_t id, int32_t width, int32_t height);
bool Surface_Exists(int32_t id);
CSurface* Surface_Find(int32_t id);
// The application surface's id answers the stored application size. -1 when unknown.
int32_t Surface_GetWidth(int32_t id);
int32_t Surface_GetHeight(int32_t id);
int32_t Surface_GetTexture(int32_t id);
// The format of the surface's texture; 0 when unknown.
int32_t Surface_GetFormat(int32_t id);
bool Surface_IsValidFormat(int32_t format);
const char* Surface_FormatName(int32_t format);
bool Surface_IsFormatSupported(int32_t format);
int32_t Surface_Count();
// How many surfaces the table holds (runtime/core/metering/metered_creations.h).
class MeteredTables;
void Surface_ReportTables(MeteredTables& tables);
// The ids of every surface, ascending.
std::vector<int32_t> Surface_Ids();

// The application surface.
int32_t Surface_GetApplicationId();
// An existing surface made the application surface brings its size.
void Surface_SetApplicationId(int32_t id);
void Surface_GetApplicationSize(int32_t* width, int32_t* height);

// ---- targets and the stack ----
// Slot 0 pushes an entry of the surface stack; slots 1-3 bind beside slot 0 and save nothing.
bool Surface_SetTarget(int32_t slot, int32_t id);
bool Surface_ResetTarget();
int32_t Surface_GetTarget();
int32_t Surface_GetTargetExt(int32_t slot);
// The id is a current target or saved as a target in any stack entry, or in a stack kept to be
// put back (runtime/graphics/graphics_state_keep.h).
bool Surface_IsTarget(int32_t id);
int32_t Surface_StackDepth();
// A camera was destroyed: entries that saved it restore through the default camera.
void Surface_ForgetCamera(int32_t cameraId);
// Tests and game end: the stack is emptied without restoring anything.
void Surface_ClearStack();
// The stack as one value (its entries, their depth and the four current targets), for a caller
// that must leave it as it found it (runtime/graphics/graphics_state_keep.h). Restoring sets the
// record only: the device's targets, the viewport and the view are put back by their own.
struct SurfaceStackEntry {
  int32_t viewport[4];
  SurfaceSavedView view;
  int32_t targets[4];
};
struct SurfaceStackState {
  SurfaceStackEntry entries[SURFACE_STACK_SIZE];
  int32_t depth;
  int32_t targets[4];
  // Whether the id is a target or saved as one here.
  bool Names(int32_t id) const;
};
void Surface_SaveStack(SurfaceStackState* out);
void Surface_RestoreStack(const SurfaceStackState& saved);

// ---- drawing a surface's texture (nothing for an unknown surface) ----
void Surface_Draw(int32_t id, float x, float y);
void Surface_DrawExt(int32_t id, float x, float y, float xscale, float yscale, float angle,
                     uint32_t colour, float alpha);
void Surface_DrawStretched(int32_t id, float x, float y, float width, float height,
                           uint32_t colour, float alpha);
// Raises "Trying to use non-existing surface." for an unknown surface.
bool Surface_DrawPart(int32_t id, float left, float top, float width, float height, float x,
                      float y, float xscale, float yscale, uint32_t colour, float alpha);
void Surface_DrawGeneral(int32_t id, float left, float top, float width, float height, float x,
                         float y, float xscale, float yscale, float angle, uint32_t c1,
                         uint32_t c2, uint32_t c3, uint32_t c4, float alpha);
void Surface_DrawTiled(int32_t id, float x, float y, float xscale, float yscale, bool tileH,
                       bool tileV, float areaLeft, float areaTop, float areaWidth,
                       float areaHeight, uint32_t colour, float alpha);
