// The data file's audio chunks and the audio group files, handed to the audio core. Nothing
// read is trusted: every offset, length and name is checked against the data file (or the
// group file) before anything is kept, and a bad data file fails its load with a message
// naming the chunk and the entry.
//
// Layouts (little-endian; offsets count from the first byte of the file, 0 = none):
// - SOND: u32 count, count entry offsets; an entry has 36 bytes: word 1 the kind (100: the
//   sound is streamed from a file of its own beside the data file), word 3 the offset of the
//   file name, word 5 the volume (f32), word 7 the audio group, word 8 the index of its data
//   within its group's data.
// - AUDO: u32 count, count entry offsets; an entry is a u32 byte length and the bytes.
// - AGRP: u32 count, count entry offsets; an entry begins with the offset of the group's name.
// - Group file "audiogroup<N>.dat": bytes 8-11 the tag "AUDO", 12-15 its (non-zero) length,
//   then an AUDO payload whose offsets count from the group file's first byte.
//
// Main thread only.
#pragma once
#include <cstdint>

#include "runtime/data/data_image.h"

bool Audio_LoadSOND(const DataChunk& chunk);
bool Audio_LoadAUDO(const DataChunk& chunk);
bool Audio_LoadAGRP(const DataChunk& chunk);
// Registers the three readers with the data-file loader.
void Audio_InstallChunkReaders();

// Gives the first sound (table order) of the group whose data index is `index` its data entry
// (a u32 byte count and the bytes, checked by the caller to fit its block); null unbinds.
void Audio_AttachAudioData(int32_t group, int32_t index, const uint8_t* entry);

// A group file read whole: when its layout holds and the group can load, its sounds are bound
// to their entries and the group starts loading, and the core owns `bytes` (handed back by
// Audio_PopFreedGroupData). Otherwise it prints "Format error loading <name>, id=<tag>,
// size=<length>" for a bad file, and `bytes` stay the caller's.
bool Audio_ReadGroupFile(const char* fileName, int32_t group, uint8_t* bytes, uint32_t size);
