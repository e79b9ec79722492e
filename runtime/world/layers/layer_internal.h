// The layer system's internals (the layer code only; tests read the pool statistics): the pools
// layers, elements and tile blocks come from, the global state, and the element-list links.
//
// A pool is a free list with a count and a growth number. Taking from an empty pool first makes
// as many records as the growth number (one memory-manager block), each at its kind's defaults,
// then doubles the growth number (without a block, the take gives null); records are taken from
// and returned to the same end (last in, first out). Records go back to the memory manager only when the program frees the pools.
//
// A record knows it is in the free list (`pooled`): returning it again does nothing, where it
// would link the record to itself and every later take would hand the same record out as two.
#pragma once
#include <cstdint>
#include <new>

#include "runtime/core/memory/memory.h"
#include "runtime/core/metering/metered_creations.h"
#include "runtime/world/layers/layer.h"
#include "runtime/world/layers/layer_walk.h"
#include "runtime/world/layers/room_layers.h"

struct LayerPoolStats {
  int32_t freeCount;  // records waiting in the free list
  int32_t growth;     // records the next growth makes
  int32_t made;       // records made so far
  int32_t blocks;     // memory-manager blocks behind them
};

template <class T>
class LayerPool {
 public:
  // Makes `initial` records once; the growth number starts there. A second call does nothing.
  void Fill(int32_t initial) {
    if (m_growth) return;
    m_growth = initial;
    Grow(initial);
  }

  // Null when the pool is empty and no block could be had for it.
  T* Take() {
    if (!m_free) {
      if (!Grow(m_growth)) return nullptr;
      m_growth *= 2;
    }
    T* r = m_free;
    m_free = static_cast<T*>(r->next);
    --m_count;
    r->next = nullptr;
    r->pooled = false;
    return r;
  }

  // The record goes back at its kind's defaults; what it owned must already be released. One
  // already in the free list stays there once.
  void Return(T* r) {
    if (!r->pooled) Push(r);
  }

  LayerPoolStats Stats() const { return {m_count, m_growth, m_made, m_blockCount}; }

  // Program end: every record, free or in use, goes back to the memory manager.
  void FreeStorage() {
    while (m_blocks) {
      Block* b = m_blocks;
      m_blocks = b->next;
      MemoryManager_Free(b);
    }
    m_free = nullptr;
    m_count = m_growth = m_made = m_blockCount = 0;
  }

 private:
  struct Block {
    Block* next;
  };

  bool Grow(int32_t n) {
    // One block: a link to the previous block, then n records.
    const size_t head = (sizeof(Block) + alignof(T) - 1) / alignof(T) * alignof(T);
    auto* raw = static_cast<uint8_t*>(
        MemoryManager_Alloc(uint64_t(head) + uint64_t(n) * sizeof(T), __FILE__, __LINE__, false));
    if (!raw) return false;
    auto* b = reinterpret_cast<Block*>(raw);
    b->next = m_blocks;
    m_blocks = b;
    ++m_blockCount;
    T* records = reinterpret_cast<T*>(raw + head);
    for (int32_t i = n - 1; i >= 0; --i) Push(&records[i]);  // (raw memory: no flag to read yet)
    m_made += n;
    return true;
  }

  void Push(T* r) {
    new (r) T();
    r->pooled = true;
    r->next = m_free;
    m_free = r;
    ++m_count;
  }

  T* m_free = nullptr;
  int32_t m_count = 0;
  int32_t m_growth = 0;
  int32_t m_made = 0;
  int32_t m_blockCount = 0;
  Block* m_blocks = nullptr;
};

// The layer system's global state: id counters, the builder's target room, the layer-script
// instance and the pools (filled on first use).
struct LayerSystem {
  int32_t layerIdCounter = 0;
  int32_t maxDataLayerId = 0;
  int32_t elementIdCounter = 0;
  // The next ids metered code (a debugger's watch) is given, counting down from the tops of
  // their ranges (runtime/core/metering/metered_creations.h); a take-back gives the newest back.
  int32_t meteredLayerId = Metered_IdTop(METERED_IDS_LAYER);
  int32_t meteredElementId = Metered_IdTop(METERED_IDS_LAYER_ELEMENT);
  int32_t targetRoom = -1;
  bool drawDepthForced = false;
  float forcedDepth = 0;
  uint64_t walkMarks = 0;  // the last walk mark given (layer_walk.h); never reset in a run
  CInstance* scriptInstance = nullptr;
  LayerPool<CLayer> layers;
  LayerPool<CBackgroundElement> backgrounds;
  LayerPool<CInstanceElement> instances;
  LayerPool<CTileListElement> tileLists;
  LayerPool<CSpriteElement> sprites;
  LayerPool<CTilemapElement> tilemaps;
  LayerPool<CParticleSystemElement> particleSystems;
  LayerPool<CTileElement> tiles;
  LayerPool<CSequenceElement> sequences;
  LayerPool<TileBlock> tileBlocks;
};
// The id of a new element: the next of the counter the game's elements share, or for metered
// code the next of its own range (LayerSystem).
int32_t Layer_NextElementId();
LayerSystem& Layer_System();
// Takes a layer out of the room (when given) and returns it to its pool with what it owns.
void Layer_GiveBack(CRoom* room, CLayer* layer);
// CRoom::DeleteLayer on a layer of the room: its legacy effects' particle system, every element
// (destroying the instances when asked), its place on the room's effect layers, the layer.
void Layer_DeleteIn(CRoom* room, CLayer* layer, bool destroyInstances);
// While the allocation meter is on, notes a layer made at run time or an element just added to
// a layer of the room (layer_takeback.cpp), for a failed bounded run to take back; `plays` is a
// sequence element's instance, which names the element too. Nothing otherwise.
void Layer_NoteMade(CRoom* room, CLayer* layer);
void Layer_NoteElement(CRoom* room, CLayerElement* element, TdObjectBase* plays = nullptr);
// Returns an element to its kind's pool (its owned parts already released).
void Layer_ReturnElement(CLayerElement* element);
// CRoom::DeleteElement on a room's layer state (the element's own layer is used).
void Layer_DeleteElementIn(RoomLayers& rl, CLayerElement* element, bool destroyInstance);
void Layer_ReleaseElementIn(RoomLayers& rl, CLayerElement* element);
// Deletes every element (instances kept) and layer of a room; the maps keep their slots.
void Layer_FreeLayerList(RoomLayers& rl);

// ---- a layer's element list (doubly linked through the elements) ----
// Links e into l before `before` (at the tail when null).
inline void ElementList_LinkBefore(CLayer* l, CLayerElement* e, CLayerElement* before) {
  e->next = before;
  e->previous = before ? before->previous : l->elementTail;
  (e->previous ? e->previous->next : l->elementHead) = e;
  (before ? before->previous : l->elementTail) = e;
  e->layer = l;
  ++l->elementCount;
}
// Takes e out of its layer's list (its layer pointer stays).
inline void ElementList_Unlink(CLayerElement* e) {
  CLayer* l = e->layer;
  (e->previous ? e->previous->next : l->elementHead) = e->next;
  (e->next ? e->next->previous : l->elementTail) = e->previous;
  e->next = e->previous = nullptr;
  --l->elementCount;
}

// Pool statistics by kind: 0 layers, 1-8 the element kinds (3 = tile lists), 9 tile blocks.
constexpr int kLayerPoolTileBlocks = 9;
LayerPoolStats Layer_PoolStats(int pool);
// Program end (and tests that need a fresh start): frees every pool's storage. Every layer and
// element pointer is invalid afterwards; Layer_InitPools fills the pools again.
void Layer_FreePools();
