// What the audio area needs of the areas above it: the posting of asynchronous events (the
// asynchronous pass fires them with the map in async_load and frees the map). Without a poster
// the map is freed at once.
#pragma once
#include <cstdint>

struct AudioHooks {
  void (*postAsyncEvent)(int32_t map, int32_t subtype) = nullptr;
};
AudioHooks& Audio_Hooks();
