// Writes the room chunk (ROOM) of a game data file.
//
// Layout (every offset absolute from the file's first byte, 0 = none): u32 count, count u32 entry
// offsets (0 = empty slot). An entry (96 bytes): name, caption (string references), width,
// height, speed, persistent, colour, show colour, creation code index (-1 none), u16 flags (bit 0
// views enabled, 1 clear view background, 2 keep the display buffer) with the i16 room format
// version above them, then the offsets of the background, view, placed-instance and legacy-tile
// lists, physics enabled, four unused words, gravity x and y and pixels per metre (f32), the
// layer list offset (format 2 on) and the sequence list offset (format 3 on). A list is u32 count
// and count u32 record offsets (the sequence list: u32 count and count i32 sequence indices).
// Records: background 10 x u32; view 14 x u32; placed instance 48 bytes {x, y, object, id,
// creation code, x scale, y scale, image speed, image index, colour, angle, pre-create code};
// legacy tile 48 bytes {x, y, background, left, top, width, height, depth, id, x scale, y scale,
// colour}.
//
// A layer record: name, id, type (1 background, 2 instances, 3 assets, 4 tilemap, 6 effect),
// depth, x and y offset, horizontal and vertical speed (f32), visible, effect enabled, effect type
// name (0 none), parameter count and 12-byte parameters {type, name, value text}, then the type
// data: background 40 bytes {visible, foreground, sprite, htiled, vtiled, stretch, colour, image
// index f32, image speed f32, speed type}; instances a count and the instance ids; assets four
// list offsets (legacy tiles, sprites, sequences, particle systems); tilemap {tileset, width,
// height, width x height cells}.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/datafile/writer.h"

namespace datafile {

struct RoomBackgroundSpec {
  uint32_t visible = 0, foreground = 0;
  int32_t index = -1;
  int32_t x = 0, y = 0;
  uint32_t htiled = 1, vtiled = 1;
  int32_t hspeed = 0, vspeed = 0;
  uint32_t stretch = 0;
};

struct RoomViewSpec {
  uint32_t visible = 1;
  int32_t x = 0, y = 0, width = 640, height = 480;
  int32_t portX = 0, portY = 0, portWidth = 640, portHeight = 480;
  int32_t hborder = 32, vborder = 32, hspeed = -1, vspeed = -1;
  int32_t object = -1;
};

struct PlacedInstanceSpec {
  int32_t x = 0, y = 0, object = 0, id = 0;
  int32_t creationCode = -1;
  float xscale = 1, yscale = 1, imageSpeed = 1;
  int32_t imageIndex = 0;
  uint32_t colour = 0xFFFFFFFF;
  float angle = 0;
  int32_t preCreateCode = -1;
};

struct LegacyTileSpec {
  int32_t x = 0, y = 0, background = 0, left = 0, top = 0, width = 16, height = 16;
  int32_t depth = 0, id = 0;
  float xscale = 1, yscale = 1;
  uint32_t colour = 0xFFFFFFFF;
};

struct AssetSpriteSpec {
  std::string name;
  int32_t sprite = 0, x = 0, y = 0;
  float xscale = 1, yscale = 1;
  uint32_t colour = 0xFFFFFFFF;
  float imageSpeed = 1;
  int32_t speedType = 0;
  float imageIndex = 0, angle = 0;
};

struct EffectParamSpec {
  int32_t type = 0;  // 0 number, 1 colour, 2 sprite name
  std::string name, value;
};

struct LayerSpec {
  std::string name;
  int32_t id = 0;
  int32_t type = 2;
  int32_t depth = 0;
  float xOffset = 0, yOffset = 0, hSpeed = 0, vSpeed = 0;
  uint32_t visible = 1, effectEnabled = 1;
  std::string effectType;  // empty: no effect description
  std::vector<EffectParamSpec> params;
  // Background layers.
  uint32_t bgVisible = 1, bgForeground = 0, bgHTiled = 0, bgVTiled = 0, bgStretch = 0;
  int32_t bgSprite = -1;
  uint32_t bgColour = 0xFFFFFFFF;
  float bgImageIndex = 0, bgImageSpeed = 1;
  int32_t bgSpeedType = 0;
  // Instance layers: the placed instances' ids.
  std::vector<int32_t> instances;
  // Asset layers.
  std::vector<LegacyTileSpec> tiles;
  std::vector<AssetSpriteSpec> sprites;
  // Tilemap layers.
  int32_t tileset = -1, tilemapWidth = 0, tilemapHeight = 0;
  std::vector<uint32_t> cells;
};

struct RoomSpec {
  bool present = true;  // false: an empty slot (offset 0)
  std::string name;
  std::string caption;
  int32_t width = 640, height = 480, speed = 30;
  uint32_t persistent = 0;
  uint32_t colour = 0xC0C0C0;
  uint32_t showColour = 1;
  int32_t creationCode = -1;
  uint16_t flags = 0;
  int16_t roomVersion = 2;
  uint32_t physics = 0;
  float gravityX = 0, gravityY = 10, pixelsToMetres = 0.1f;
  std::vector<RoomBackgroundSpec> backgrounds;
  std::vector<RoomViewSpec> views;
  std::vector<PlacedInstanceSpec> instances;
  std::vector<LegacyTileSpec> tiles;
  std::vector<LayerSpec> layers;
  // Format 3 on: the room's own sequence list (sequence indices, written as they are).
  std::vector<int32_t> sequences;
};

Chunk BuildRoomChunk(const std::vector<RoomSpec>& rooms);
void AddRooms(DataFileWriter& w, const std::vector<RoomSpec>& rooms);

}  // namespace datafile
