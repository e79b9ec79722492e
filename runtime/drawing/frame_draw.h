// Frame drawing: the once-a-frame draw of the room (application surface, views or the whole room,
// the Pre-Draw, Draw Begin, layers, Draw End and Post-Draw passes), the surface-stack check, the
// copy of the application surface into the window (letterboxed when the aspect is kept), the
// three Draw GUI passes in the GUI space and the cursor sprite; and the layer walk that draws a
// room's layers and their elements and runs a draw event layer by layer.
//
// The frame loop calls Graphics_DrawFrame after the update unless the Draw events are switched
// off. Main thread only.
#pragma once
#include <cstdint>

#include "runtime/graphics/matrix.h"

class CCamera;
class CBackground;
struct CLayer;
struct CTilemapElement;
struct CBackgroundElement;

// Draw event subtypes (event type 8).
enum : int32_t {
  DRAW_EVENT_TYPE = 8,
  DRAW_EV_DRAW = 0,
  DRAW_EV_GUI = 64,
  DRAW_EV_BEGIN = 72,
  DRAW_EV_END = 73,
  DRAW_EV_GUI_BEGIN = 74,
  DRAW_EV_GUI_END = 75,
  DRAW_EV_PRE = 76,
  DRAW_EV_POST = 77,
};

constexpr float kGuiNoOffset = 2147483648.0f;

struct FrameDrawState {
  bool appSurfaceEnabled = true;
  bool appSurfaceWasEnabled = true;
  bool appSurfaceDrawEnabled = true;
  int32_t appSurfaceId = int32_t(0xFEEEDEAD);
  int32_t appSurfaceWidth = 0, appSurfaceHeight = 0;
  int32_t savedWidth = 0, savedHeight = 0;
  bool resizePending = false;
  int32_t pendingWidth = 0, pendingHeight = 0;
  bool creatingAppSurface = false;
  int32_t guiWidth = -1, guiHeight = -1;
  bool guiMaximise = false;
  float guiScaleX = 1, guiScaleY = 1;
  float guiOffsetX = kGuiNoOffset, guiOffsetY = kGuiNoOffset;
  bool inGuiPass = false;
  float portScaleX = 1, portScaleY = 1;
  VisibleArea visible{0, 0, 0, 0};
  int32_t frameCamera = -1;
  int32_t viewCurrent = 0;
  int64_t renderFrame = 0;  // camera-cache stamps
};
FrameDrawState& FrameDraw_State();
// Whether the Draw GUI phase is running.
bool FrameDraw_InGuiPass();
// Game start: the application surface, GUI settings and camera cache back at their defaults.
void FrameDraw_Reset();
// Game end (a restart runs the game again on this state): the GUI layer as a loaded game has it,
// following the application surface at scale 1 with no size of the game's, and the mouse's GUI
// mapping recomputed for it, so a room of the restarted game that sets no GUI size of its own
// draws as it does in a fresh process.
void FrameDraw_ResetGui();

// What frame drawing needs of the shell: the deferred-list step after each pass (unset: nothing
// is flushed).
struct FrameDrawHooks {
  void (*flushDeferredLists)() = nullptr;
};
FrameDrawHooks& FrameDraw_Hooks();

// ---- the frame ----
void Graphics_DrawFrame();
void Graphics_DrawRoom(const VisibleArea& area);
void View_UpdateCameras();
void Graphics_DrawApplicationSurface(int32_t id, int32_t x, int32_t y, int32_t w, int32_t h, bool keepAspect,
                                     bool resetStates);
// The letterbox rectangle of an sw x sh surface in a w x h window (left, top, right, bottom).
void Graphics_LetterboxRect(float sw, float sh, float w, float h, bool keepAspect, float out[4]);
void Graphics_ComputeGUITransform(Matrix44* view, Matrix44* inverse, float* scaleX, float* scaleY,
                                  float* offsetX, float* offsetY);
void Display_ApplyGUISize();
void Graphics_SetupGUIProjection();
// The GUI layer's size as display_get_gui_width and display_get_gui_height give it: the size
// the game set, else the window's or the application surface's, over the GUI scale.
double Display_GuiWidth();
double Display_GuiHeight();
int32_t Graphics_SetViewCamera(float x, float y, float w, float h, float angle);
void Camera_SetupView2D(float x, float y, float w, float h, float angle, CCamera* camera);
int32_t Graphics_CreateFrameCamera();

// ---- layers ----
void Graphics_DrawLayers(const VisibleArea& area);
void Graphics_DrawEventOnLayers(const VisibleArea& area, int32_t type, int32_t subtype);
bool Graphics_DrawPreDrawEvent(const VisibleArea& area, int32_t type, int32_t subtype, bool clear);
void Layer_RunScript(int32_t layerId, const struct RValue& script, int32_t type, int32_t subtype);
void Layer_SetShader(int32_t shader);
void Graphics_DrawBackgroundElement(CLayer* layer, CBackgroundElement* element);
void Graphics_DrawTilemap(CLayer* layer, CTilemapElement* element, float x, float y, float depth);
void Graphics_DrawTile(const VisibleArea* area, int32_t tileset, uint32_t cell, int32_t frame, float x, float y,
                       float depth);
// draw_tile and draw_tilemap of scripts (the world's drawTile and drawTilemap hooks): one tile
// into the view being drawn, or a whole tilemap, at a place and depth of the script's choosing.
void Graphics_DrawScriptTile(int32_t tileset, uint32_t cell, int32_t frame, float x, float y, float depth);
void Graphics_DrawScriptTilemap(CTilemapElement* element, float x, float y, float depth);

