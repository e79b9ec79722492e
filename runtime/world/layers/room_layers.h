// The layer state every room carries: its depth-ordered layer list and the three id maps that
// find layers, elements and instance elements without walking the lists (layer.h has the
// operations). The maps key by id with the hash (id x 0x1E3779B1 + 1) & 0x7FFFFFFF.
#pragma once
#include <cstdint>

#include "runtime/core/hash_map.h"

struct CLayer;
struct CLayerElement;
struct CInstanceElement;

struct RoomLayers {
  CLayer* head = nullptr;  // smallest depth
  CLayer* tail = nullptr;
  int32_t count = 0;
  CHashMap<int32_t, CLayer*> layerMap;
  CHashMap<int32_t, CLayerElement*> elementMap;
  CLayerElement* elementCache = nullptr;  // the element found last by id
  CHashMap<int32_t, CInstanceElement*> instanceMap;  // instance id -> its element
  // Ids of the room's sequence elements (removal moves the last id into the hole).
  int32_t* sequenceElements = nullptr;
  int32_t sequenceCount = 0;
  int32_t sequenceCapacity = 0;

  RoomLayers() = default;
  RoomLayers(const RoomLayers&) = delete;
  RoomLayers& operator=(const RoomLayers&) = delete;
  // Deletes every layer and element still held (as Layer_FreeAll) and frees the id list.
  ~RoomLayers();

  // False, with the list as it was, without memory for its growth.
  [[nodiscard]] bool AddSequenceElement(int32_t id);
  void RemoveSequenceElement(int32_t id);
};
