// The game-data registries of the script, timeline and object areas, wired into the loader.
#pragma once

// Registers the SCPT, TMLN and OBJT chunk readers with the loader.
void GameData_InstallObjectReaders();
// Empties the script, timeline and object registries, in the loader's reset order (scripts,
// timelines, objects); the start-up's registry reset calls it among the other registries' resets.
void GameData_ResetObjectRegistries();
// Frees the three registries and the per-event object lists (shutdown).
void GameData_FreeObjectRegistries();
