// Window positions to room positions and back, through the running room's views: the
// view-port records and the application surface's placement that frame drawing sets each frame,
// the letterbox around an aspect-kept surface, views with and without cameras, rotated views.
// The mouse's room position (mouse_x, device_mouse_x, the mouse events) is a device's window
// position (runtime/input/io_state.h) mapped here when it is read, so that it follows the views
// and cameras as they stand.
//
// The window's client size is read through the input area's window back end; while the back end
// cannot tell, the mapping divides by the size the window was created at (the window sets it).
// Main thread only.
#pragma once
#include <cstdint>

#include "runtime/code/builtin_variable_table.h"

constexpr int kViewPortRecords = 32;
struct ViewPortRecord {
  bool active = false;
  float viewX = 0, viewY = 0, viewW = 0, viewH = 0;
  float portX = 0, portY = 0, portW = 0, portH = 0;
  float angle = 0;
  int32_t surfaceId = -1;
  int32_t cameraId = -1;
};
// Pre-initialisation: aspect kept, all records inactive.
void Window_MapInit();
void View_SetPortRecord(int32_t index, const ViewPortRecord& record);
void View_ClearPortRecord(int32_t index);
const ViewPortRecord* View_PortRecord(int32_t index);
int32_t View_ActivePortCount();
// How the application surface is placed in the window (the frame drawer sets it): aspect kept,
// the surface's size, the drawing (back-buffer) size and the drawer's two scale factors.
struct AppSurfacePlacement {
  bool keepAspect = true;
  int32_t surfaceW = 0, surfaceH = 0;
  int32_t drawW = 0, drawH = 0;
  float scaleX = 1, scaleY = 1;
};
AppSurfacePlacement& Window_AppSurfacePlacement();
// The window's size at creation, which the mapping divides by while the window's back end cannot
// tell its client size.
void Window_SetMapCreatedSize(int32_t width, int32_t height);
void Window_GetAppSurfaceRect(int32_t* left, int32_t* top, int32_t* right, int32_t* bottom);
bool View_WindowToRoom(int32_t view, int32_t wx, int32_t wy, float* rx, float* ry);
bool View_RoomToWindow(int32_t view, float rx, float ry, int32_t* wx, int32_t* wy);
void Window_ToRoomCoords(int32_t wx, int32_t wy, float* rx, float* ry);
int32_t Window_ViewAtPoint(int32_t wx, int32_t wy);

// A device's window position mapped to the room (mouse_x, device_mouse_x, ...): 0 for a device
// outside 0-9.
float View_DeviceMouseX(int32_t device);
float View_DeviceMouseY(int32_t device);
// Device 0's window position through one view (window_view_mouse_get_x): the window position
// itself when the view has no port.
float Window_ViewMouseX(int32_t view);
float Window_ViewMouseY(int32_t view);

// Room start and a loaded game: the game's drawing area fitted to the running room: with its
// views on, the extent of the visible views' ports (at least 8 by 8, and 8 by 8 when none is
// visible); with them off, the room's size; clamped to the display (Window_SetGameSize).
// Nothing without a running room.
void View_FitWindowToRoom();

// mouse_x and mouse_y: device 0 in the room, whole numbers.
BuiltinVariableTable View_MouseBuiltinVariables();
