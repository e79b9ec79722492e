// The four sound tables and the asset store. A sound id's quotient by 100000 names its table:
// 0 assets (read from the data file), 1 buffer sounds, 2 play queues, 3 streams; voice ids
// (400000 on) resolve like asset ids, at id mod 100000. A freed sound leaves an empty slot;
// new sounds take the first empty slot of their table.
//
// Main thread only.
#pragma once
#include <cstdint>
#include <vector>

#include "runtime/audio/core/audio_sound.h"

// The sound an id names, or null: a negative id, an empty slot, a stream being destroyed, or a
// slot past the end of its table (which also prints "invalid vector subscript").
AudioSound* Audio_GetSound(int32_t id);

// A new asset from a data-file entry, in the first empty asset slot, else appended; its name
// is the file name up to its last '.' (the whole name when it has none). Answers the index.
int32_t Audio_AddSoundAsset(const AudioSoundEntry& entry);
// The asset name of an index, or null outside the table or for an empty slot.
const char* Audio_GetAssetName(int32_t index);
// The asset name of a sound id, or of the sound of the voice a voice id names (null without
// one).
const char* Audio_GetName(int32_t id);
// The index of the last asset whose name equals the text exactly, else -1.
int32_t Audio_FindAssetByName(const char* name);
int32_t Audio_GetAssetCount();  // table size, empty slots included
// Live sounds in all four tables.
int32_t Audio_GetSoundCount();
// Every live sound's id: assets in slot order, then buffer sounds, queues and streams.
void Audio_GetAllSoundIds(std::vector<int32_t>* out);

// Frees every sound of the four tables (each deletes its AL buffer) and the asset names.
void Audio_FreeSounds();
