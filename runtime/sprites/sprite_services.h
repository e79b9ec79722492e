// The least of the sprites area that the instance builtin variables read.
#pragma once
#include <cstdint>

struct SpriteInfo {
  int32_t width, height, xorigin, yorigin;
};
struct SpriteServices {
  // Sprite_Exists / Sprite_Get: false when there is no such sprite.
  bool (*get)(int32_t index, SpriteInfo* out) = nullptr;
};
SpriteServices& Sprite_Services();
