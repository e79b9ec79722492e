// What the sprites area needs of the areas above it and beside it, as one hook table the shell's
// start-up fills. Every entry starts at null: without the area behind it, the caller does
// without (a vector sprite draws nothing, a sequence block is skipped and the record's origin
// kept). An instance's drawing state comes from the caller (SpriteInstanceState).
#pragma once
#include <cstdint>

class CSprite;
class TdObjectBase;
struct DataChunk;

struct SpritesHooks {
  // Vector sprites: one frame with the origin, position, scales, angle (degrees), colour and
  // alpha (their tiled form draws nothing).
  void (*drawVector)(const CSprite* sprite, int32_t frame, float originX, float originY, float x, float y,
                     float xscale, float yscale, float angle, uint32_t colour, float alpha) = nullptr;

  // Sequences: reads the sequence record at `offset` of the chunk's image (the bytes after the
  // block's first word) and gives its origin; null when the record cannot be read. The sprite
  // keeps what it returns.
  TdObjectBase* (*loadSequence)(const DataChunk& chunk, uint32_t offset, float* originX, float* originY) = nullptr;
};
SpritesHooks& Sprites_Hooks();
