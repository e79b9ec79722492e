// Decoders that turn a sound's bytes into an AL buffer: a whole Ogg Vorbis file held in memory
// (decoded with libvorbisfile to 16-bit PCM), and a RIFF/WAVE file held in memory (its PCM used
// in place). Nothing read is trusted: every read stays inside the given bytes.
//
// Threads: the group loader's thread or the main thread; the audio library's calls take its
// context lock.
#pragma once
#include <cstdint>

#include "runtime/audio/mixer/al.h"

struct AudioSound;

// Decodes the sound's compressed Ogg Vorbis bytes into a new buffer that owns the decoded
// block; prints "Decoding ogg <name> ..." first. 0 (with a line saying why) when there are no
// bytes, the stream does not open, it has more than two channels, or its size is not
// believable for the bytes.
ALuint DecompressOgg(AudioSound* sound);

// Whether decoded Ogg sounds are kept for the process's later games (off unless turned on). A
// program that boots the same game many times in one process (the test driver) keeps each
// sound's decoded block, found again by its compressed bytes, and a later decode of the same
// bytes copies it instead of decoding again: the same block, lines and buffer as a decode,
// without the decoder's time. Off, what is kept goes.
void Audio_KeepDecodedSounds(bool keep);

// A buffer over the PCM of a WAV file (mono or stereo, 8 or 16 bits, format tag 1), pointing
// into `bytes`, which must outlive it. 0, silently, for anything else.
ALuint Audio_LoadWav(const uint8_t* bytes, uint32_t size);
