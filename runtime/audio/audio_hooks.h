// What the audio area needs of the areas above it: the posting of asynchronous events (the
// objects area's dispatch fires them with the map in async_load and frees the map, and the
// buffer when one is given). Without a poster the map (and buffer) are freed at once.
#pragma once
#include <cstdint>

struct AudioHooks {
  void (*postAsyncEvent)(int32_t map, int32_t subtype) = nullptr;
  void (*postAsyncEventWithBuffer)(int32_t map, int32_t buffer, int32_t subtype) = nullptr;
};
AudioHooks& Audio_Hooks();
