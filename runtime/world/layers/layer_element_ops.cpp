// Layer elements: taking them from their pools, adding them to layers in order, finding them by
// id, instantiating, releasing and deleting them; layer effect descriptions.
#include <cstring>

#include "runtime/core/memory/memory.h"
#include "runtime/particles/particles.h"
#include "runtime/world/instances/instance.h"
#include "runtime/world/layers/layer.h"
#include "runtime/world/layers/layer_internal.h"
#include "runtime/world/layers/sequence_elements.h"
#include "runtime/world/rooms/running_room.h"
#include "runtime/world/tilemaps/tilemap.h"

namespace {
// The leading run of elements whose instance is bound and not deactivated.
bool IsActiveBoundInstance(const CLayerElement* e) {
  if (e->kind != LAYER_ELEMENT_INSTANCE) return false;
  const CInstance* inst = static_cast<const CInstanceElement*>(e)->instance;
  return inst && !(inst->instanceFlags & INSTANCE_FLAG_DEACTIVATED);
}

void ReturnTileBlocks(CTileListElement* t) {
  while (TileBlock* b = t->blockHead) {
    t->blockHead = b->next;
    Layer_System().tileBlocks.Return(b);
  }
  t->blockTail = nullptr;
  t->blockCount = 0;
}

// Legacy tile record fields (48 bytes): x, y, background, left, top, width, height, depth, id
// (i32), x scale, y scale (f32), colour (u32: blend in the low 24 bits, alpha in the top byte).
void TileFromRecord(RoomTile* t, const uint8_t* r) {
  int32_t i[9];
  memcpy(i, r, sizeof i);
  uint32_t colour;
  memcpy(&t->xscale, r + 36, 4);
  memcpy(&t->yscale, r + 40, 4);
  memcpy(&colour, r + 44, 4);
  t->x = float(i[0]);
  t->y = float(i[1]);
  t->backgroundIndex = i[2];
  t->left = i[3];
  t->top = i[4];
  t->width = i[5];
  t->height = i[6];
  t->depth = float(i[7]);
  t->id = i[8];
  t->blend = colour & 0xFFFFFF;
  t->alpha = float(colour >> 24) / 255.0f;
  t->visible = true;
}

void BuildTileBlocks(CTileListElement* t) {
  int32_t n = 0;
  if (t->legacyTiles) memcpy(&n, t->legacyTiles, sizeof n);
  t->tileCount = n;
  auto* records = reinterpret_cast<const uint8_t* const*>(static_cast<uint8_t*>(t->legacyTiles) + sizeof(void*));
  for (int32_t i = 0; i < n; ++i) {
    if (i % kTileBlockSlots == 0) {
      TileBlock* b = Layer_System().tileBlocks.Take();
      if (!b) {
        t->tileCount = i;  // without memory for another block the list holds the tiles so far
        return;
      }
      b->previous = t->blockTail;
      (t->blockTail ? t->blockTail->next : t->blockHead) = b;
      t->blockTail = b;
      ++t->blockCount;
    }
    TileFromRecord(&t->blockTail->slots[t->blockTail->used++], records[i]);
  }
}
}  // namespace

// ---- pools ----
CLayerElement* Layer_NewElement(int32_t kind) {
  LayerSystem& s = Layer_System();
  switch (kind) {
    case LAYER_ELEMENT_BACKGROUND: return s.backgrounds.Take();
    case LAYER_ELEMENT_INSTANCE: return s.instances.Take();
    case LAYER_ELEMENT_TILELIST: return s.tileLists.Take();
    case LAYER_ELEMENT_SPRITE: return s.sprites.Take();
    case LAYER_ELEMENT_TILEMAP: return s.tilemaps.Take();
    case LAYER_ELEMENT_PARTICLESYSTEM: return s.particleSystems.Take();
    case LAYER_ELEMENT_TILE: return s.tiles.Take();
    case LAYER_ELEMENT_SEQUENCE: return s.sequences.Take();
    default: return nullptr;
  }
}
CParticleSystemElement* Layer_NewParticleSystemElement() { return Layer_System().particleSystems.Take(); }
CSequenceElement* Layer_NewSequenceElement() { return Layer_System().sequences.Take(); }

void Layer_ReturnElement(CLayerElement* e) {
  LayerSystem& s = Layer_System();
  switch (e->kind) {
    case LAYER_ELEMENT_BACKGROUND: s.backgrounds.Return(static_cast<CBackgroundElement*>(e)); break;
    case LAYER_ELEMENT_INSTANCE: s.instances.Return(static_cast<CInstanceElement*>(e)); break;
    case LAYER_ELEMENT_TILELIST: s.tileLists.Return(static_cast<CTileListElement*>(e)); break;
    case LAYER_ELEMENT_SPRITE: s.sprites.Return(static_cast<CSpriteElement*>(e)); break;
    case LAYER_ELEMENT_TILEMAP: s.tilemaps.Return(static_cast<CTilemapElement*>(e)); break;
    case LAYER_ELEMENT_PARTICLESYSTEM: s.particleSystems.Return(static_cast<CParticleSystemElement*>(e)); break;
    case LAYER_ELEMENT_TILE: s.tiles.Return(static_cast<CTileElement*>(e)); break;
    case LAYER_ELEMENT_SEQUENCE: s.sequences.Return(static_cast<CSequenceElement*>(e)); break;
    default: break;
  }
}

// ---- adding and finding ----
void CRoom::AddElementToLayer(CLayer* layer, CLayerElement* e, bool atTail) {
  if (!layer || !e) return;
  CLayerElement* before = nullptr;  // null: the tail
  if (!atTail) {
    if (e->kind == LAYER_ELEMENT_INSTANCE) {
      before = layer->elementHead;
    } else {
      before = layer->elementHead;
      while (before && IsActiveBoundInstance(before)) before = before->next;
    }
  }
  ElementList_LinkBefore(layer, e, before);
  // The maps are the room's indexes of an element it has: they grow whatever bound the
  // allocation meter holds, so that every element on a layer is found by its id.
  MemoryMeterGrant grant;
  layers.elementMap.Insert(e->id, e);
  if (e->kind == LAYER_ELEMENT_INSTANCE) {
    auto* ie = static_cast<CInstanceElement*>(e);
    layers.instanceMap.Insert(ie->instanceId, ie);
  }
}

int32_t Layer_AddElement(CRoom* room, CLayer* layer, CLayerElement* e, bool instantiate) {
  if (!room || !layer || !e) return -1;
  const int32_t id = e->id = Layer_NextElementId();
  room->AddElementToLayer(layer, e, false);
  // Noted before it is made real: a sequence's create method may end a bounded run, or delete
  // the element (its record then back in the pool or another element's).
  Layer_NoteElement(room, e);
  if (instantiate) Layer_InstantiateElement(room, layer, e);
  return id;
}

int32_t Layer_AddElementAtDepth(CRoom* room, int32_t depth, CLayerElement* e, bool instantiate, bool dynamicOnly) {
  if (!room || !e) return -1;
  CLayer* l = Layer_FindAtDepth(room, depth, dynamicOnly);
  if (!l && dynamicOnly) l = Layer_CreateDynamic(room, depth);
  if (!l) {
    Layer_ReturnElement(e);  // no layer for it: the element is not made
    return -1;
  }
  return Layer_AddElement(room, l, e, instantiate);
}

CLayerElement* Layer_FindElement(CRoom* room, int32_t id, CLayer** outLayer) {
  if (outLayer) *outLayer = nullptr;
  if (!room) return nullptr;
  RoomLayers& rl = room->layers;
  CLayerElement* e = rl.elementCache;
  if (!e || e->id != id) {
    auto* entry = rl.elementMap.Find(id);
    if (!entry) return nullptr;
    e = rl.elementCache = entry->value;
  }
  if (outLayer) *outLayer = e->layer;
  return e;
}

int32_t Layer_GetInstanceLayerId(CRoom* room, int32_t instanceId) {
  if (!room) return -1;
  auto* entry = room->layers.instanceMap.Find(instanceId);
  return entry && entry->value->layer ? entry->value->layer->id : -1;
}

// ---- instantiating and releasing ----
void Layer_InstantiateElement(CRoom* room, CLayer* layer, CLayerElement* e) {
  if (!room || !layer || !e || e->instantiated || e->kind < 1 || e->kind > 8) return;
  switch (e->kind) {
    case LAYER_ELEMENT_INSTANCE:
      if (!Layer_BindPlacedInstance(room, layer, static_cast<CInstanceElement*>(e))) return;
      break;
    case LAYER_ELEMENT_TILELIST:
      BuildTileBlocks(static_cast<CTileListElement*>(e));
      break;
    case LAYER_ELEMENT_PARTICLESYSTEM: {
      // A particle-system element placed in a room becomes a system built from its asset.
      auto* pe = static_cast<CParticleSystemElement*>(e);
      pe->systemIndex = ParticleSystem_CreateFromAsset(pe->assetIndex, -1, false, pe->id);
      if (pe->systemIndex < 0) return;
      break;
    }
    case LAYER_ELEMENT_SEQUENCE:
      // Marked made by the sequence code: its create method may have deleted the element.
      Layer_InstantiateSequenceElement(room, static_cast<CSequenceElement*>(e));
      return;
    default:
      break;
  }
  e->instantiated = true;
}

void Layer_ReleaseElementIn(RoomLayers& rl, CLayerElement* e) {
  switch (e->kind) {
    case LAYER_ELEMENT_INSTANCE: {
      auto* ie = static_cast<CInstanceElement*>(e);
      if (CInstance* inst = ie->instance) {
        inst->instanceFlags &= ~INSTANCE_FLAG_ON_LAYER;
        inst->layerId = -1;
        ie->instance = nullptr;
      }
      break;
    }
    case LAYER_ELEMENT_TILELIST:
      ReturnTileBlocks(static_cast<CTileListElement*>(e));
      break;
    case LAYER_ELEMENT_SEQUENCE: {
      auto* se = static_cast<CSequenceElement*>(e);
      rl.RemoveSequenceElement(se->id);
      // Left unmade before the clean-up method runs, which may delete the element: its record
      // may be another element's when the method returns.
      if (e->instantiated) return Layer_ReleaseSequenceElement(nullptr, se);
      se->instanceIndex = -1;
      break;
    }
    default:
      break;
  }
  e->instantiated = false;
}

void Layer_ReleaseElement(CRoom* room, CLayerElement* e) {
  if (room && e) Layer_ReleaseElementIn(room->layers, e);
}

// ---- deleting ----
void Layer_DeleteElementIn(RoomLayers& rl, CLayerElement* e, bool destroyInstance) {
  // Out of the room before its run-time part is released: a sequence's clean-up method runs
  // then, and whatever it deletes (the element's layer, the room's layers) no longer finds the
  // element, which a second delete would release and return to its pool twice.
  rl.elementMap.Remove(e->id);
  if (rl.elementCache == e) rl.elementCache = nullptr;
  bool destroy = false;
  int32_t destroyId = -1;
  if (e->kind == LAYER_ELEMENT_INSTANCE) {
    auto* ie = static_cast<CInstanceElement*>(e);
    auto* entry = rl.instanceMap.Find(ie->instanceId);
    if (entry && entry->value == ie) rl.instanceMap.Remove(ie->instanceId);
    destroy = destroyInstance && ie->instanceId != -14;
    destroyId = ie->instanceId;
  }
  if (e->layer) ElementList_Unlink(e);
  Layer_ReleaseElementIn(rl, e);
  switch (e->kind) {
    case LAYER_ELEMENT_BACKGROUND: {
      auto* be = static_cast<CBackgroundElement*>(e);
      delete be->props;
      be->props = nullptr;
      break;
    }
    case LAYER_ELEMENT_TILELIST: {
      auto* te = static_cast<CTileListElement*>(e);
      MM_FREE(te->legacyTiles);
      te->legacyTiles = nullptr;
      break;
    }
    case LAYER_ELEMENT_TILEMAP:
      Tilemap_FreeCells(static_cast<CTilemapElement*>(e));
      break;
    default:
      break;
  }
  Layer_ReturnElement(e);
  // Last: the instance's Destroy and CleanUp events may change this layer.
  if (destroy) Layer_DestroyInstanceById(destroyId);
}

void CRoom::DeleteElement(CLayer* layer, CLayerElement* e, bool destroyInstance) {
  (void)layer;  // the element knows its layer
  if (e) Layer_DeleteElementIn(layers, e, destroyInstance);
}

void Layer_DeleteElementById(CRoom* room, int32_t id, bool removeEmptyDynamic, bool destroyInstance) {
  CLayer* l = nullptr;
  CLayerElement* e = Layer_FindElement(room, id, &l);
  if (!e) return;
  const int32_t layerId = l ? l->id : -1;
  room->DeleteElement(l, e, destroyInstance);
  if (!removeEmptyDynamic) return;
  // Found again by id: destroying an instance may have changed the room's layers.
  if (CLayer* after = Layer_FindById(room, layerId))
    if (after->dynamic && after->elementCount == 0) room->DeleteLayer(layerId);
}

// ---- layer effect descriptions ----
namespace {
char* DupText(const char* s) { return s ? MemoryManager_StrDup(s) : nullptr; }

size_t ValueSize(int32_t kind) {
  switch (kind) {
    case LAYER_EFFECT_PARAM_BOOL: return 1;
    case LAYER_EFFECT_PARAM_SPRITE: return sizeof(char*);
    default: return 4;
  }
}
}  // namespace

LayerEffectInfo* LayerEffectInfo::Copy(const LayerEffectInfo* src) {
  if (!src) return nullptr;
  auto* info = new LayerEffectInfo;
  if (!info) return nullptr;
  // Without memory for any part the copy goes (Free takes a part-made one: every block is
  // zeroed or null until it is filled).
  auto fail = [info] {
    Free(info);
    return nullptr;
  };
  info->typeName = DupText(src->typeName);
  if (src->typeName && !info->typeName) return fail();
  info->singleLayer = src->singleLayer;
  if (src->paramCount > 0) {
    info->params = static_cast<LayerEffectParam*>(MM_ALLOC(sizeof(LayerEffectParam) * size_t(src->paramCount), true));
    if (!info->params) return fail();
    info->paramCount = src->paramCount;
    for (int32_t i = 0; i < src->paramCount; ++i) {
      const LayerEffectParam& from = src->params[i];
      LayerEffectParam& to = info->params[i];
      to.name = DupText(from.name);
      if (from.name && !to.name) return fail();
      to.kind = from.kind;
      if (from.count <= 0 || !from.values) {
        to.count = from.count;
        continue;
      }
      const size_t bytes = ValueSize(from.kind) * size_t(from.count);
      to.values = MM_ALLOC(bytes, true);
      if (!to.values) return fail();
      to.count = from.count;
      if (from.kind == LAYER_EFFECT_PARAM_SPRITE) {
        auto* texts = static_cast<char* const*>(from.values);
        auto* copies = static_cast<char**>(to.values);
        for (int32_t k = 0; k < from.count; ++k) {
          copies[k] = DupText(texts[k]);
          if (texts[k] && !copies[k]) return fail();
        }
      } else {
        memcpy(to.values, from.values, bytes);
      }
    }
  }
  return info;
}

void LayerEffectInfo::Free(LayerEffectInfo* info) {
  if (!info) return;
  for (int32_t i = 0; i < info->paramCount && info->params; ++i) {
    LayerEffectParam& p = info->params[i];
    if (p.kind == LAYER_EFFECT_PARAM_SPRITE && p.values)
      for (int32_t k = 0; k < p.count; ++k) MM_FREE(static_cast<char**>(p.values)[k]);
    MM_FREE(p.values);
    MM_FREE(p.name);
  }
  MM_FREE(info->params);
  MM_FREE(info->typeName);
  delete info;
}
