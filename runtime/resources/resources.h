// The resource builtin family: scripts' access to the game's assets (sprites, fonts, texture
// pages and groups, scripts, paths, timelines, objects, rooms) and the two asset-wide lookups the
// rest of the runtime uses, by name and name by kind.
//
// Asset kinds: 0 object, 1 sprite, 2 sound, 3 room, 4 background, 5 path, 6 script, 7 font,
// 8 timeline, 9 tileset (the background registry), 10 shader, 11 sequence, 12 animation curve,
// 13 particle system. A script's index in a lookup result is its id, 100000 + its slot.
//
// Main thread only.
#pragma once
#include <cstdint>

// Registers the family's names in their fixed order; the names that belong to the newer
// behaviour are registered only when the loaded game data has it on.
void Resource_RegisterBuiltins();
// The asset tag builtins, the family's last run: registered after the sequence, animation-curve
// and effect names that the newer behaviour adds to the family.
void Resource_RegisterTagBuiltins();

// The first asset with exactly that name (byte for byte), looked up kind by kind: object, sprite,
// sound (never while audio is off), background (kind 9 in the newer behaviour, else 4), path,
// font, timeline, script, room, shader. Returns the index (-1 when none) and sets *kind.
int32_t Asset_FindByName(const char* name, int32_t* kind);
// The name of an existing asset of the kind, or null (a missing asset, an unknown kind, a sound
// while audio is off).
const char* Asset_GetNameByKind(int32_t index, int32_t kind);
