// The two byte codecs the data structures use: the engine's CRC-32 (map key hashes) and zlib
// inflate (compressed blocks in memory streams). Kept behind this one seam so that they can move
// onto the files area's digest and compression routines without touching their callers.
#pragma once
#include <cstddef>
#include <cstdint>

// CRC-32 with the reflected polynomial 0xEDB88320, started from all ones and without the final
// inversion (the complement of the standard CRC-32). Each call starts afresh; a length of 0 or
// less gives 0xFFFFFFFF.
uint32_t DS_Crc32(const void* bytes, int64_t length);

// Receives inflated bytes; false stops the inflation.
typedef bool (*DsInflateSink)(void* user, const uint8_t* bytes, size_t n);

// Inflates one zlib stream from `input`, handing the output to `sink` in pieces of at most
// 16,384 bytes. *consumed receives how many input bytes inflate read. Returns 0 when the end of
// the compressed stream was reached; -3 when the input ran out first or a dictionary is needed;
// zlib's code on a data or memory error; -1 when the sink refused output.
int DS_Inflate(const uint8_t* input, size_t inputLength, size_t* consumed, DsInflateSink sink, void* user);
