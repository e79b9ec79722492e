// The skeleton the skeleton tests share, and ways to make sprites of it.
//
// "hero": three bones (root; hip 10 up from it; arm 20 along the hip), two slots (body on the
// hip showing "torso", hand on the arm showing "fist"), two skins ("default" with regions
// torso, fist and open; "armoured" whose torso is a mesh of the "plate" region), an event "hit"
// (int 3, string "whack") and two animations:
//   walk   1 s: hip moves 10 to the right, arm turns 0 -> 90 degrees (both linear)
//   attack 1 s: arm turns 0 -> -90 by 0.5 s then holds (stepped) and is 0 at 1 s; the hand shows
//          "fist" from 0 and "open" from 0.5 s; "hit" fires at 0.5 s
// Its atlas is one 64 x 64 page "hero.png": torso 16 x 20 at (0, 0), fist 8 x 8 at (16, 0), open
// 10 x 8 at (24, 0), plate 16 x 16 at (0, 32).
//
// "boxes": one bone and one slot showing a bounding box, the square (-10, -10)-(10, 10) about
// the bone, for the hit tests.
#pragma once
#include <string>
#include <vector>

#include "runtime/ds/ds_map.h"
#include "runtime/graphics/texture_page.h"
#include "runtime/sprites/skeleton.h"
#include "tools/datafile/writer_sprites.h"

namespace skeletontest {

// The entry of a ds_map under a string key (null when there is none).
inline const DSMapEntry* MapEntry(int32_t map, const char* key) {
  RValue k;
  k.v64 = 0, k.flags = 0, k.kind = VALUE_UNDEFINED;
  RValue::InitString(k, key);
  const DSMapEntry* e = DSMap_Get(map)->Find(k);
  RValue::FreeIfOwning(k);
  return e;
}
inline double MapNumber(int32_t map, const char* key) {
  const DSMapEntry* e = MapEntry(map, key);
  return e ? e->value.AsReal() : -999;
}
inline std::string MapText(int32_t map, const char* key) {
  const DSMapEntry* e = MapEntry(map, key);
  return e && e->value.Kind() == VALUE_STRING ? RValue::GetString(e->value) : "";
}

inline const char* const kHeroJson = R"({
  "bones": [
    {"name": "root"},
    {"name": "hip", "parent": "root", "y": 10},
    {"name": "arm", "parent": "hip", "x": 20, "length": 20}
  ],
  "slots": [
    {"name": "body", "bone": "hip", "attachment": "torso"},
    {"name": "hand", "bone": "arm", "attachment": "fist", "color": "ff8080ff"}
  ],
  "skins": [
    {"name": "default", "attachments": {
      "body": {"torso": {"width": 16, "height": 20}},
      "hand": {"fist": {"x": 10, "width": 8, "height": 8}, "open": {"x": 10, "width": 10, "height": 8}}
    }},
    {"name": "armoured", "attachments": {
      "body": {"torso": {"type": "mesh", "path": "plate",
                         "uvs": [0, 1, 1, 1, 1, 0, 0, 0],
                         "vertices": [-8, -8, 8, -8, 8, 8, -8, 8],
                         "triangles": [0, 1, 2, 2, 3, 0]}}
    }}
  ],
  "events": {"hit": {"int": 3, "string": "whack"}},
  "animations": {
    "walk": {"bones": {
      "hip": {"translate": [{"time": 0, "x": 0, "y": 0}, {"time": 1, "x": 10, "y": 0}]},
      "arm": {"rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": 90}]}
    }},
    "attack": {
      "bones": {"arm": {"rotate": [{"time": 0, "angle": 0}, {"time": 0.5, "angle": -90, "curve": "stepped"},
                                   {"time": 1, "angle": 0}]}},
      "slots": {"hand": {"attachment": [{"time": 0, "name": "fist"}, {"time": 0.5, "name": "open"}]}},
      "events": [{"time": 0.5, "name": "hit"}]
    }
  }
})";

inline const char* const kHeroAtlas =
    "hero.png\n"
    "size: 64, 64\n"
    "filter: Linear, Linear\n"
    "torso\n  rotate: false\n  xy: 0, 0\n  size: 16, 20\n"
    "fist\n  xy: 16, 0\n  size: 8, 8\n"
    "open\n  xy: 24, 0\n  size: 10, 8\n"
    "plate\n  xy: 0, 32\n  size: 16, 16\n";

inline const char* const kBoxesJson = R"({
  "bones": [{"name": "root"}],
  "slots": [{"name": "hit", "bone": "root", "attachment": "square"}],
  "skins": [{"name": "default", "attachments": {"hit": {"square": {"type": "boundingbox", "vertexCount": 4,
              "vertices": [-10, -10, 10, -10, 10, 10, -10, 10]}}}}],
  "animations": {"idle": {"bones": {"root": {"translate": [{"time": 0, "x": 0}, {"time": 1, "x": 0}]}}}}
})";
inline const char* const kBoxesAtlas = "boxes.png\nsize: 4, 4\n";

// Skeleton data from the two texts as the data file holds them (scrambled), its pages taking
// their textures from `page` (null: none).
inline CSkeletonSprite* LoadSkeleton(const char* json, const char* atlas, const TexturePageEntry* page = nullptr,
                                     int32_t pageSize = 64) {
  std::vector<uint8_t> j(json, json + strlen(json)), a(atlas, atlas + strlen(atlas));
  Skeleton_Scramble(j.data(), j.size());
  Skeleton_Scramble(a.data(), a.size());
  auto* s = new CSkeletonSprite();
  s->LoadFromDataV2(j.data(), int32_t(j.size()), a.data(), int32_t(a.size()),
                    {CSkeletonSprite::PagePreset{pageSize, pageSize, page}});
  return s;
}

// The hero as a kind-2 record of the writer, its page the writer's entry `entry`.
inline datafile::SpriteSpec HeroSpec(int32_t entry) {
  datafile::SpriteSpec s;
  s.name = "spr_hero";
  s.kind = 2;
  s.width = s.height = 64;
  s.playbackSpeed = 30;
  s.collisionKind = 0;
  s.frames = {entry};
  s.skeleton.json = kHeroJson;
  s.skeleton.atlas = kHeroAtlas;
  s.skeleton.pages = {{64, 64}};
  return s;
}

}  // namespace skeletontest
