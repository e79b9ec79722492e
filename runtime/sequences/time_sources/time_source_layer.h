// The layer between the time-source builtins and the tree (time_source.h): the id registry, what
// each kind of source allows, and the layer's messages on the runner console. The frame loop's
// two calls live here too: the wall-clock advance at the start of a frame and the tick in the
// update phase.
//
// The registry maps an id to its source: roots 0 and 1 and every configurable source; call_later
// timers and root 2 are never in it. Every function that takes an id (except TimeSource_Exists
// and TimeSource_CancelCallLater) looks it up first and, when it is missing, prints
// "Error: Index %d does not correspond to an existing time source\n" and returns its not-found
// value. Refusals (a built-in source asked to change state, a source with children asked to go)
// are console messages too; configuration faults are runtime errors raised by the tree.
//
// Main thread only.
#pragma once
#include <cstdint>
#include <vector>

#include "runtime/core/value.h"

class MeteredCensus;

// -1 when the source could not be made (after "Error: Failed to create the time source\n").
int32_t TimeSource_Create(int32_t parentId, double period, int32_t units, const RValue* callback,
                          const RValue* args, int64_t reps, int32_t expiryType);
void TimeSource_Destroy(int32_t id);
void TimeSource_DestroyTree(int32_t id);
void TimeSource_Start(int32_t id);
void TimeSource_Pause(int32_t id);
void TimeSource_Resume(int32_t id);
void TimeSource_Stop(int32_t id);
void TimeSource_Reset(int32_t id);
void TimeSource_Reconfigure(int32_t id, double period, int32_t units, const RValue* callback, const RValue* args,
                            int64_t reps, int32_t expiryType);
// The queries answer -1 for a missing id or a kind of source that has no such value.
double TimeSource_GetPeriod(int32_t id);
double TimeSource_GetTimeRemaining(int32_t id);
int64_t TimeSource_GetRepsCompleted(int32_t id);
int64_t TimeSource_GetRepsRemaining(int32_t id);
int32_t TimeSource_GetUnits(int32_t id);
int32_t TimeSource_GetState(int32_t id);
int32_t TimeSource_GetParent(int32_t id);
// The children's ids in child order; false when the id is missing.
bool TimeSource_GetChildren(int32_t id, std::vector<int32_t>* ids);
bool TimeSource_Exists(int32_t id);
// A call_later timer under root 2, active at once; its id, or -1.
int32_t TimeSource_CallLater(double period, int32_t units, const RValue* callback, bool repeat);
void TimeSource_CancelCallLater(int32_t id);
// Tells the census of a failed debugger run the callback and arguments of every source the run
// did not make.
void TimeSource_ReportHeld(MeteredCensus& census);
// The time sources scripts made: the registry's entries without roots 0 and 1, and the
// call_later timers (for the resource counts of debug_event).
int32_t TimeSource_Count();
// How many time sources scripts made are live (runtime/core/metering/metered_creations.h).
class MeteredTables;
void TimeSource_ReportTables(MeteredTables& tables);

double Time_BpmToSeconds(double bpm);
double Time_SecondsToBpm(double seconds);

// The start of a frame: the wall-clock microseconds since the previous frame start reach roots 0
// and 2 (they wait there until the next tick).
void TimeSource_AdvanceWallClock(int64_t microseconds);
// The update phase: the pending time goes down the tree (root 1 with the frame's delta_time)
// and the sources that are due fire, roots 0, 2 and 1 in that order.
void TimeSource_TickRoots(int64_t deltaTime);
// Every source made at run time goes, the registry holds only roots 0 and 1 again (game end,
// restart and tests).
void TimeSource_Clear();
