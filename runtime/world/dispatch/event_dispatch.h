// Per-step event dispatch: the passes the frame's update runs, in its order, over the objects
// that have the event (the prepared per-event lists) and each object's own instances.
//
// The pass rule: a pass takes a stamp P from the event-phase counter (g_EventPhaseCounter, which
// it then increments) and skips every instance whose creation stamp is above P, so an instance
// made during the pass waits for the next one. Objects are visited in ascending index, each
// object's instances in creation order; the next list node is taken before the event runs, and
// destroyed instances stay linked until the room's purge, so events may create and destroy
// freely. Each event runs with self = other = the instance. Main thread only.
#pragma once
#include <cstdint>

#include "runtime/core/value.h"

class CInstance;

// Other-event subtypes performed on every instance by the lives and health variables.
enum : int32_t { EVENT_OTHER_NO_MORE_LIVES = 6, EVENT_OTHER_NO_MORE_HEALTH = 9 };

// Performs an event of self's own object (CInstance::PerformEvent); a script exception is handed
// to the unhandled-exception handling. Nothing for a null self; "Attempt to dispatch event on
// non-instance object" for anything but an instance.
void Perform_Event(CInstance* self, CInstance* other, int32_t type, int32_t subtype);
// CInstance::PerformEvent after checking that self is an instance ("Attempt to dispatch event on
// non-instance object" otherwise): the event of `objectIndex` on self, with other.
void Instance_PerformEvent(CInstance* self, CInstance* other, int32_t objectIndex, int32_t type, int32_t subtype);
// Events being performed, nested (at most 32; timeline moments do not count).
int32_t Perform_EventDepth();
// Performs the event on every active instance of the running room, in the active list's order;
// nothing while a room change waits or without a room (Room Start, Room End, Game Start, Game
// End, Draw 65, No More Lives, No More Health).
void Perform_Event_All(int32_t type, int32_t subtype);
// The event of `objectIndex` on self, without the instance check, the room check and the gate of
// CInstance::PerformEvent (so it runs while a room change waits, too).
void Perform_Event_Object(CInstance* self, CInstance* other, int32_t objectIndex, int32_t type, int32_t subtype);
// One moment of a timeline on self: event_type 100000, event_object the timeline, event_number
// the moment's time. Nothing while a room change waits, for a missing timeline or moment, or a
// moment without an action. Moments do not count towards the nesting limit.
void Perform_Event_TimeLine(CInstance* self, CInstance* other, int32_t timeline, int32_t moment);

// Begin Step (1), Step (0) and End Step (2).
void Event_DispatchStep(int32_t subtype);
// The running timelines of the room's active instances, moments by their speed.
void Event_DispatchTimeLines();
// Counts every alarm of the listed objects' instances down and fires those reaching 0.
void Event_DispatchAlarms();
// Keyboard, Key Press and Key Release for keys 8-255, then the any-key and no-key subtypes.
void Event_DispatchKeyboard();
// The touch gestures' step (gestures.h), then held buttons, presses, releases, enter and leave,
// the wheel.
void Event_DispatchMouse();
void Event_DispatchMouseButton(int32_t subtype);
void Event_DispatchMouseEvent(int32_t subtype);
void Event_DispatchMouseHover();
// Outside Room, Intersect Boundary, and per visible view Outside View and Boundary View.
void Event_DispatchOutside();
// Under "HttpMutex" and the data-structure lock "DsMutex": the debug overlay's queued calls, then
// the updated HTTP requests (progress and results as asynchronous events, each with its map as
// async_load; the map is destroyed after the event).
void Event_DispatchHTTP();
// Other event `subtype` (60-80 except 65 and 76-79) on every instance of the listed objects,
// also while a room change waits.
void Event_DispatchAsync(int32_t subtype);

// Queues a call of `method` (copied) with one argument for the next HTTP pass: undefined without
// text, else the text parsed as JSON.
void DBGButton_QueueCallback(const RValue* method, const char* argumentText);
