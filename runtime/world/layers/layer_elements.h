// Layer elements: the head every element kind begins with and the eight kind records.
//
// An element sits either in its kind's pool (id -1, no layer) or in exactly one layer's list
// and in its room's element-id map (instance elements also in the instance-id map). Elements
// are never freed during a run: deleting one resets it to the defaults written here and returns
// it to its pool (layer_pools.h), so an element pointer stays a valid record for the whole run.
//
// Every element kind is trivially destructible; the owned parts (background properties, the
// legacy tile copy, a tilemap's cells) are released explicitly by the layer code.
#pragma once
#include <cstdint>

#include "runtime/core/memory/memory.h"

class CInstance;
struct CLayer;

enum : int32_t {
  LAYER_ELEMENT_BACKGROUND = 1,
  LAYER_ELEMENT_INSTANCE = 2,
  LAYER_ELEMENT_TILELIST = 3,
  LAYER_ELEMENT_SPRITE = 4,
  LAYER_ELEMENT_TILEMAP = 5,
  LAYER_ELEMENT_PARTICLESYSTEM = 6,
  LAYER_ELEMENT_TILE = 7,
  LAYER_ELEMENT_SEQUENCE = 8,
};

struct CLayerElement {
  int32_t kind = 0;
  int32_t id = -1;
  bool instantiated = false;  // the run-time part exists (bound instance, tile blocks, ...)
  bool pooled = false;        // in its kind's free list (layer_internal.h)
  const char* name = nullptr;  // borrowed, never freed by the element
  CLayer* layer = nullptr;
  CLayerElement* next = nullptr;
  CLayerElement* previous = nullptr;
  uint64_t walkMark = 0;  // the mark of the last marking walk that met it (layer_walk.h)
};

// ---- kind 1 ----
struct BackgroundElementProps {
  SW_ENGINE_ALLOC
  bool visible = true;
  bool foreground = false;
  int32_t spriteIndex = -1;
  bool htiled = false;
  bool vtiled = false;
  float xscale = 1, yscale = 1;
  bool stretch = false;
  uint32_t blend = 0xFFFFFF;  // 0xBBGGRR
  float alpha = 1;
  float imageIndex = 0;
  float imageSpeed = 1;
  int32_t imageSpeedType = 0;
};
struct CBackgroundElement : CLayerElement {
  CBackgroundElement() { kind = LAYER_ELEMENT_BACKGROUND; }
  BackgroundElementProps* props = nullptr;  // owned; an element without one is skipped by copies
};

// ---- kind 2 ----
struct CInstanceElement : CLayerElement {
  CInstanceElement() { kind = LAYER_ELEMENT_INSTANCE; }
  int32_t instanceId = -1;
  CInstance* instance = nullptr;  // null until the instance exists or after it is unbound
};

// ---- kind 3: legacy tiles ----
// A legacy tile as the room keeps it.
struct RoomTile {
  float x = 0, y = 0;
  int32_t backgroundIndex = -1;
  int32_t left = 0, top = 0, width = 0, height = 0;  // source rectangle in the background
  float depth = 0;
  int32_t id = 0;
  float xscale = 1, yscale = 1;
  uint32_t blend = 0xFFFFFF;
  float alpha = 1;
  bool visible = true;
};
constexpr int kTileBlockSlots = 32;
struct TileBlock {
  RoomTile slots[kTileBlockSlots];
  int32_t used = 0;
  bool pooled = false;  // in the free list
  TileBlock* next = nullptr;
  TileBlock* previous = nullptr;
};
struct CTileListElement : CLayerElement {
  CTileListElement() { kind = LAYER_ELEMENT_TILELIST; }
  // Owned copy of the room data's tile list (one memory-manager block): an int32 count padded to
  // pointer size, then that many pointers, each to a 48-byte tile record stored after them.
  void* legacyTiles = nullptr;
  int32_t tileCount = 0;
  TileBlock* blockHead = nullptr;
  TileBlock* blockTail = nullptr;
  int32_t blockCount = 0;
};

// ---- kind 4 ----
struct CSpriteElement : CLayerElement {
  CSpriteElement() { kind = LAYER_ELEMENT_SPRITE; }
  int32_t spriteIndex = -1;
  float framePosition = 0;  // within the sprite's own frame sequence (timed frames)
  float frameDirection = 1; // the way the frame position moves (a ping-pong sequence turns it)
  float imageIndex = 0;
  float imageSpeed = 1;
  int32_t imageSpeedType = 0;
  float xscale = 1, yscale = 1;
  float angle = 0;  // degrees
  uint32_t blend = 0xFFFFFFFF;
  float alpha = 1;
  float x = 0, y = 0;
};

// ---- kind 5 (tilemap.h has the operations) ----
struct CTilemapElement : CLayerElement {
  CTilemapElement() { kind = LAYER_ELEMENT_TILEMAP; }
  int32_t tileset = -1;  // background index
  float x = 0, y = 0;
  int32_t width = 0, height = 0;  // in cells
  float frame = 0;                // animation frame
  // width x height tile data words, row-major; null when 0 by 0. Cells inside the loaded data
  // image are borrowed (ownsCells false) and never freed.
  uint32_t* cells = nullptr;
  bool ownsCells = false;
  uint32_t mask = 0x7FFFFFFF;

  // Changes the size (tilemap.cpp): the overlapping part of the grid is kept, new cells are
  // empty; a width or height below 2 becomes 1. False, with nothing changed, when the new grid
  // would pass the largest tilemap or there is no memory for it.
  bool Resize(int32_t newWidth, int32_t newHeight);
};

// ---- kind 6 ----
struct CParticleSystemElement : CLayerElement {
  CParticleSystemElement() { kind = LAYER_ELEMENT_PARTICLESYSTEM; }
  int32_t systemIndex = -1;  // live particle system, -1 = not made
  int32_t assetIndex = -1;
  float xscale = 1, yscale = 1;
  float angle = 0;
  uint32_t blend = 0xFFFFFF;
  float alpha = 1;
  float x = 0, y = 0;
};

// ---- kind 7 ----
struct CTileElement : CLayerElement {
  CTileElement() { kind = LAYER_ELEMENT_TILE; }
  bool visible = false;  // 1 when made from room data
  int32_t spriteIndex = -1;
  float x = 0, y = 0;
  int32_t width = 0, height = 0;  // source size
  float xscale = 1, yscale = 1;
  float extra = 0;  // 0 from room data; copied and saved as it is
  uint32_t blend = 0xFFFFFFFF;
  float alpha = 1;
  int32_t left = 0, top = 0;  // source position
};

// ---- kind 8 ----
struct CSequenceElement : CLayerElement {
  CSequenceElement() { kind = LAYER_ELEMENT_SEQUENCE; }
  int32_t sequenceIndex = -1;
  int32_t instanceIndex = -1;  // sequence instance, -1 = not made
  float speedScale = 1;
  int32_t speedType = 0;
  float xscale = 1, yscale = 1;
  float angle = 0;
  uint32_t blend = 0xFFFFFFFF;
  float alpha = 1;
  float x = 0, y = 0;
  float headPosition = 0;
  uint64_t changeFlags = 0;  // set by the sequence builtins
};

// ---- layer effects ----
enum : int32_t {
  LAYER_EFFECT_PARAM_FLOAT = 1,
  LAYER_EFFECT_PARAM_INT = 2,
  LAYER_EFFECT_PARAM_BOOL = 3,
  LAYER_EFFECT_PARAM_SPRITE = 4,
};
// One named parameter: `count` values of its kind (4 bytes each for floats and integers, one
// byte for bools, an owned text pointer for sprite names). Every pointer is a memory-manager
// block owned by the parameter.
struct LayerEffectParam {
  char* name = nullptr;
  int32_t kind = LAYER_EFFECT_PARAM_FLOAT;
  int32_t count = 0;
  void* values = nullptr;
};
struct LayerEffectInfo {
  SW_ENGINE_ALLOC
  char* typeName = nullptr;
  int32_t paramCount = 0;
  LayerEffectParam* params = nullptr;
  bool singleLayer = true;  // 1 for a layer of any type with an effect, 0 for an effect layer

  // A deep copy (every text and value array duplicated); null for null, and without memory for
  // any part of it.
  static LayerEffectInfo* Copy(const LayerEffectInfo* src);
  static void Free(LayerEffectInfo* info);
};
