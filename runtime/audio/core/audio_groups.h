// Audio groups. Group 0 is the default group: its sounds' data sit in the data file and are
// prepared with the game; it is always loaded. Every other group's data sit in its own group
// file, loaded and unloaded on request:
//
//   Unloaded --Audio_LoadGroup--> Loading... --(tick after the loader finished)--> Loaded
//   Loaded --Audio_UnloadGroup--> Unloading... --(tick when nothing uses its data)--> Unloaded
//
// Loading prepares each sound of the group on a loader thread (a PCM buffer over a WAV file,
// decoded PCM for sounds decompressed on load, the Ogg bytes for sounds decoded while
// playing); each state change prints "Audio group %d -> %s". Unloading stops the group's
// voices softly and frees its buffers and data once no voice plays a sound of the group and no
// other reader (sync-group tracks, counted in AudioSound::dataUsers) holds one; the data block
// then goes back to its owner through Audio_PopFreedGroupData. Each group has a gain that
// multiplies the gain of all its voices.
//
// Threads: everything runs on the main thread except the loader body, which prepares the
// group's sounds while the group is "Loading..." (its sounds cannot be played or measured
// then) and publishes its progress and its end through atomics. The loader is joined before
// the group loads again, when it becomes "Loaded", and when the groups are freed.
//
// The group records and the queries on them are group_table.h's; this file is their lifecycle.
#pragma once
#include <cstdint>

#include "runtime/audio/core/group_table.h"

// Appends a group (unloaded, gain 1); its index is the previous count.
void Audio_AddGroup(const char* name);
// After the sound assets were read: counts each group's sounds, lists them, and prepares the
// data of every group-0 sound (every sound with data when there are no groups).
void Audio_PrepareGroups();
// Prepares one sound's bound data for group g (nothing for a sound of another group).
void Audio_LoadSoundData(AudioSound* sound, int32_t group);

// Whether Audio_LoadGroup would accept the group: an existing group above 0 with sounds, unloaded.
bool Audio_CanLoadGroup(int32_t group);
// Starts loading the group from its data block (whose sounds were bound to it); true when
// accepted, and the block is then the core's until handed back.
bool Audio_LoadGroup(int32_t group, uint8_t* block, uint32_t size);
// Index above 0 and loaded: "Unloading...", and every active voice of the group stops softly.
bool Audio_UnloadGroup(int32_t group);
void Audio_StopGroup(int32_t group);
// The voices and other readers still using the data of a group's sounds.
int32_t Audio_CountGroupDataUsers(int32_t group);

// The oldest group that became loaded, -1 when none.
int32_t Audio_PopLoadedGroup();
// The oldest data block no longer used, null when none.
uint8_t* Audio_PopFreedGroupData();

// The tick's step: finishes unloads and loads, then moves every group's gain ramp.
void Audio_UpdateGroups(int64_t now);
// Shutdown: joins every loader, deletes the groups' buffers, hands their blocks back and frees
// the table.
void Audio_FreeGroups();
