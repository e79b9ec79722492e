// The audio core's sources and its per-frame tick.
//
// Audio_Tick runs once per frame, before the frame body, in this order: follow a change of the
// default output device; collect ended plays; stamp the tick time; groups (loads and unloads
// finishing, group gain ramps); the listener; the streaming maintenance; the gain ramps of
// assets, buffer sounds and queues; voices (stop countdowns, voice ramps, gains to their
// sources); emitters (positions to their voices' sources, finished voices dropped). AL errors
// are printed with "Audio_Tick Start" / "Audio_Tick End" and never stop it.
//
// Main thread only.
#pragma once
#include <cstdint>

// Makes `count` sources (the voices' sources: voice i uses source i) and prepares the streaming
// channels for them; the voice limit becomes `count`. Their name table is `names` when given
// (an AudioAlloc block of count entries the sources take over), else made here; without memory
// for it there are no sources.
void Audio_CreateSources(int32_t count, uint32_t* names = nullptr);
// Deletes the sources and their name table.
void Audio_DeleteSources();
void Audio_Tick();
