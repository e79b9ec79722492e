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
  // The profiler's scopes (called only while g_ProfilerOn): internal phase 6, node 3 is
  // "PreciseCollision".
  void (*profilerPush)(int kind, int index) = nullptr;
  void (*profilerPop)() = nullptr;

  // Vector sprites: one frame with the origin, position, scales, angle (degrees), colour and
  // alpha; and the tiled form over an area.
  void (*drawVector)(const CSprite* sprite, int32_t frame, float originX, float originY, float x, float y,
                     float xscale, float yscale, float angle, uint32_t colour, float alpha) = nullptr;
  void (*drawVectorTiled)(const CSprite* sprite, int32_t frame, float x, float y, float xscale, float yscale,
                          bool tileH, bool tileV, float areaLeft, float areaTop, float areaWidth,
                          float areaHeight, uint32_t colour, float alpha) = nullptr;

  // Sequences: reads the sequence record at `offset` of the chunk's image (the bytes after the
  // block's first word) and gives its origin; null when the record cannot be read. The sprite
  // keeps what it returns.
  TdObjectBase* (*loadSequence)(const DataChunk& chunk, uint32_t offset, float* originX, float* originY) = nullptr;
};
SpritesHooks& Sprites_Hooks();
