// Asset_FindByName and Asset_GetNameByKind: every registry asked in one fixed order.
#include <cstring>

#include "runtime/audio/interface/audio_interface.h"
#include "runtime/data/general_info.h"
#include "runtime/data/script_registry.h"
#include "runtime/fonts/font.h"
#include "runtime/graphics/shader.h"
#include "runtime/particles/particles.h"
#include "runtime/world/instances/cobject.h"
#include "runtime/world/paths/path.h"
#include "runtime/world/dispatch/timelines.h"
#include "runtime/resources/resource_internal.h"
#include "runtime/resources/resources.h"
#include "runtime/world/rooms/room.h"
#include "runtime/sequences/anim_curve.h"
#include "runtime/sequences/sequence.h"
#include "runtime/sprites/background.h"
#include "runtime/sprites/sprite.h"

namespace {

// Translates between asset names and the pair of kind and index, by asking the separate asset
// registries. Asset_FindByName tries the registries one after another and stops at the first hit,
// while Asset_GetNameByKind goes straight to the registry its kind selects. Both directions treat
// sounds as missing while audio is off.
int32_t FindSound(const char* name) { return AudioIF_IsOff() ? -1 : AudioIF_FindSoundByName(name); }

// A name known by the registry's lookup, or null for a missing asset.
const char* Known(bool exists, const char* name) { return exists ? name : nullptr; }

}  // namespace

// The kind is written on every path, so the pointer must not be null; it is -1 whenever the
// returned index is -1.
int32_t Asset_FindByName(const char* name, int32_t* kind) {
  *kind = -1;
  if (!name) return -1;
  // One registry serves backgrounds and tilesets, and the game's behaviour setting decides which
  // of the two kinds a hit is reported as.
  const int32_t backgroundKind = GeneralInfo_Get().newerBehaviour ? ASSET_TILESET : ASSET_BACKGROUND;
  // The order decides which asset wins when two kinds share a name: if an object and a sprite are
  // both called "door", the object is returned and the sprite registry is not asked.
  const struct {
    int32_t kind;
    int32_t (*find)(const char*);
  } kOrder[] = {
      {ASSET_OBJECT, Object_FindIndexByName}, {ASSET_SPRITE, Sprite_FindByName},
      {ASSET_SOUND, FindSound},               {backgroundKind, Background_FindByName},
      {ASSET_PATH, Path_FindByName},          {ASSET_FONT, Font_FindByName},
      {ASSET_TIMELINE, TimeLine_FindByName},  {ASSET_SCRIPT, Script_FindIdByName},
      {ASSET_ROOM, Room_FindByName},          {ASSET_SHADER, Shader_FindByName},
      {ASSET_SEQUENCE, Sequence_FindIndexByName}, {ASSET_ANIMCURVE, AnimCurve_FindByName},
      {ASSET_PARTICLE_SYSTEM, ParticleSystemAsset_FindByName},
  };
  for (const auto& k : kOrder) {
    const int32_t index = k.find(name);
    // 0 is a valid index, so just negative values count as a miss.
    if (index >= 0) {
      *kind = k.kind;
      return index;
    }
  }
  return -1;
}

// Gives null for a missing asset or an unlisted kind, so callers must test the result before using
// it as a string.
const char* Asset_GetNameByKind(int32_t index, int32_t kind) {
  switch (kind) {
    // Both arguments of Known are evaluated before the call, so the name getter runs for a missing
    // index too and its answer is dropped.
    case ASSET_OBJECT: return Known(Object_Exists(index), Object_GetName(index));
    case ASSET_SPRITE: return Known(Sprite_Exists(index), Sprite_GetName(index));
    case ASSET_SOUND:
      // Here the tests short-circuit: the name is asked for only when audio is on and the sound is
      // playable.
      return !AudioIF_IsOff() && AudioIF_IsPlayable(index) ? AudioIF_GetName(index) : nullptr;
    case ASSET_ROOM: return Known(Room_Exists(index), Room_GetName(index));
    case ASSET_BACKGROUND:
    case ASSET_TILESET: return Known(Background_Exists(index), Background_GetName(index));
    case ASSET_PATH: return Known(Path_Exists(index), Path_GetName(index));
    case ASSET_SCRIPT: return Known(Script_Exists(index), Script_GetName(index));
    case ASSET_FONT: return Known(Font_Exists(index), Font_GetName(index));
    case ASSET_TIMELINE: return Known(TimeLine_Exists(index), TimeLine_GetName(index));
    case ASSET_SHADER: return Known(Shader_Exists(index), Shader_GetName(index));
    case ASSET_SEQUENCE: return Known(Sequence_Exists(index), Sequence_GetName(index));
    case ASSET_ANIMCURVE: return Known(AnimCurve_Exists(index), AnimCurve_GetName(index));
    case ASSET_PARTICLE_SYSTEM: {
      // This kind has no separate existence test; the pointer from the lookup serves as one.
      const ParticleSystemAsset* a = ParticleSystemAsset_Get(index);
      return a ? a->name : nullptr;
    }
    default: return nullptr;
  }
}
