// The game-data registries of the sprite, background, script, timeline, object and audio areas,
// wired into the loader.
#pragma once

// Registers every chunk reader of the product with the loader: the readers below and the audio
// area's SOND, AUDO and AGRP.
void GameData_InstallChunkReaders();
// Registers the SPRT, BGND, SCPT, TMLN, OBJT and PATH chunk readers with the loader.
void GameData_InstallObjectReaders();
// Empties the script, timeline, object and path registries, in the loader's reset order
// (scripts, timelines, objects, paths).
void GameData_ResetObjectRegistries();
// Every registry of loaded assets, emptied before a game's chunks are read, in the loader's
// order: sprites, backgrounds, then the ones above (the asset areas add theirs as they land).
// The start-up hands it to the loader as its registry reset.
void GameData_ResetAssetRegistries();
// Frees those registries and the per-event object lists (shutdown).
void GameData_FreeObjectRegistries();
// Frees the audio groups (a running loader ends first; a group file's bytes go back to the
// memory manager) and the sound tables (shutdown).
void GameData_FreeAudioRegistries();
