// Wiring of the script, timeline and object registries into the loader and the error reporter.
#pragma once

// Registers the SCPT, TMLN and OBJT chunk readers and the Script_Prepare, TimeLine_Prepare and
// Object_Prepare steps with the loader, and the object, event and timeline names with the
// error reporter.
void GameData_InstallObjectReaders();
// Empties the script, timeline and object registries, in the loader's reset order (scripts,
// timelines, objects); the shell calls it among the other registries' resets.
void GameData_ResetObjectRegistries();
// Frees the three registries and the per-event object lists (shutdown).
void GameData_FreeObjectRegistries();
