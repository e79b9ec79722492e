// Touch gestures: the movement of the ten pointing devices (fingers, and the mouse as device 0;
// runtime/input/io_state.h) turned into gesture events once per step, at the start of the mouse
// pass. The step keeps a short history per touching device (a track), runs one recogniser per
// gesture in progress (a touch not yet classified, tap, double tap, drag, pinch, rotate) and then
// delivers what they queued: each event goes to the instances under its point whose object has
// the instance form (event type 13, subtypes 0-12), then to every instance whose object has the
// global form (subtype 64 + the kind), with a ds_map of positions and measurements in
// event_data. Its settings are the gesture_ builtins' (runtime/input/gesture_settings.h).
//
// Kinds: 0 tap, 1 double tap, 2 drag start, 3 dragging, 4 drag end, 5 flick, 6 pinch start,
// 7 pinch in, 8 pinch out, 9 pinch end, 10 rotate start, 11 rotating, 12 rotate end.
//
// A single-finger event's map: "gesture", "touch", "posX", "posY" (room), "rawposX", "rawposY"
// (window), "guiposX", "guiposY", the differences from the reference position in the three
// spaces ("diffX", "diffY", "rawdiffX", "rawdiffY", "guidiffX", "guidiffY"), and the start
// position ("rawstartposX", "rawstartposY", "guistartposX", "guistartposY", "viewstartposX",
// "viewstartposY"); taps add "tapcount", drag end "isflick". A two-finger event's map: "gesture",
// "touch1", "touch2", each finger's room, window and GUI position ("posX1" ... "guiposY2"), then
// for a pinch its midpoint in the three spaces and "relativescale", "absolutescale", for a rotate
// its pivot and "relativeangle", "absoluteangle" (degrees). Distances are measured in inches at
// the display's DPI.
//
// The step runs only with the newer data-file behaviour and only in a game where some object
// defines one of the 26 gesture events (counted at the first step and kept). Main thread only.
#pragma once
#include <cstdint>

enum : int32_t {
  GESTURE_TAP = 0,
  GESTURE_DOUBLE_TAP = 1,
  GESTURE_DRAG_START = 2,
  GESTURE_DRAGGING = 3,
  GESTURE_DRAG_END = 4,
  GESTURE_FLICK = 5,
  GESTURE_PINCH_START = 6,
  GESTURE_PINCH_IN = 7,
  GESTURE_PINCH_OUT = 8,
  GESTURE_PINCH_END = 9,
  GESTURE_ROTATE_START = 10,
  GESTURE_ROTATING = 11,
  GESTURE_ROTATE_END = 12,
  GESTURE_GLOBAL = 64,  // + kind: the global form of an event
};

// One step; called by the mouse pass (Event_DispatchMouse) first.
void Gesture_Step();
// Deletes every track, recogniser and queued event and forgets the event count (game end,
// shutdown).
void Gesture_Shutdown();
// The clock the step reads in microseconds (tests replace it; null: the runtime's clock).
void Gesture_SetClock(int64_t (*now)());
// Recognisers in progress (tests).
int32_t Gesture_ActiveCount();
