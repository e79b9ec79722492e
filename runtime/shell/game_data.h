// The game-data registries of the script, timeline, object and audio areas, wired into the
// loader.
#pragma once

// Registers every chunk reader of the product with the loader: the object readers below and
// the audio area's SOND, AUDO and AGRP.
void GameData_InstallChunkReaders();
// Registers the SCPT, TMLN and OBJT chunk readers with the loader.
void GameData_InstallObjectReaders();
// Empties the script, timeline and object registries, in the loader's reset order (scripts,
// timelines, objects); the start-up's registry reset calls it among the other registries' resets.
void GameData_ResetObjectRegistries();
// Frees the three registries and the per-event object lists (shutdown).
void GameData_FreeObjectRegistries();
// Frees the audio groups (a running loader ends first; a group file's bytes go back to the
// memory manager) and the sound tables (shutdown).
void GameData_FreeAudioRegistries();
