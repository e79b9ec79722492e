// What the sprites area needs of the areas above it and beside it, as one hook table the shell's
// start-up fills. Every entry starts at null: without the area behind it, the caller does
// without (skeleton events are dropped, the older frame operations use 30 frames a second without a
// room). A skeleton's frames are timed by the game clock's frame timer and the running room's
// speed (runtime/clock/game_clock.h). An instance's drawing state comes from the caller (SpriteInstanceState).
#pragma once
#include <cstdint>

class CInstance;
class CSprite;

struct SpritesHooks {
  // Skeleton states: performs the instance's Other event `subtype` (58 animation update, 59
  // animation event). For 59, `eventData` is a new ds_map the event reads as event_data; it is
  // destroyed afterwards unless the event took it (event_data no longer names it).
  void (*skeletonEvent)(CInstance* instance, int32_t subtype, int32_t eventData) = nullptr;
  // Instances using the sprite mark their boxes for recomputing (its frames changed).
  void (*refreshInstanceBBoxes)(int32_t sprite) = nullptr;
  // The instance's sprite_index and image_speed.
  int32_t (*instanceSprite)(CInstance* instance) = nullptr;
  float (*instanceImageSpeed)(CInstance* instance) = nullptr;
};
SpritesHooks& Sprites_Hooks();
