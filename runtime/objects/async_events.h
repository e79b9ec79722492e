// Asynchronous events: results that arrive outside the event they were asked for in (audio
// group loads, ended sounds, system status) are queued here as a ds_map and a subtype, and the
// frame's async pass fires each as the Other event of that subtype on every active instance
// whose object has it, with the map in async_load; the map (and the buffer posted with it) are
// freed afterwards.
//
// Main thread only.
#pragma once
#include <cstdint>

void AsyncEvent_Post(int32_t map, int32_t subtype);
// As AsyncEvent_Post; the buffer is deleted after the event has fired.
void AsyncEvent_PostWithBuffer(int32_t map, int32_t buffer, int32_t subtype);
// Fires every queued event in posting order (events posted meanwhile wait for the next pass).
void AsyncEvent_Dispatch();
// Queued events (tests), and the subtype and map of the i-th.
int32_t AsyncEvent_PendingCount();
bool AsyncEvent_Pending(int32_t i, int32_t* subtype, int32_t* map);
// Frees every queued map and buffer without firing (game end).
void AsyncEvent_Clear();
