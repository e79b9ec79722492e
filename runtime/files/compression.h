// zlib streams (RFC 1950: header, deflate data, Adler-32) for buffers, data-structure texts and
// anything else that stores compressed bytes. Blocks come from the memory manager and belong to
// the caller (MemoryManager_Free). Any thread.
#pragma once
#include <cstdint>

// Compresses the bytes at zlib's default level. Null, with *outLength 0, for a length below 1
// or a zlib error.
uint8_t* Compression_Deflate(const void* data, int32_t length, int32_t* outLength);

// Why an inflate failed: the zlib result code and its text (or ours), and whether the stream
// could not even be set up. `text` is empty when zlib gave none.
struct InflateError {
  int32_t code;
  bool atInit;
  char text[96];
};

// The most an inflate produces unless the caller asks for another limit: a few kilobytes of
// hostile input can otherwise ask for gigabytes.
constexpr int32_t kInflateDefaultLimit = 256 << 20;

// Inflates one zlib stream from the start of the data. The output starts at
// max(8192, 2 x length) bytes and grows as needed, never past `limit` bytes: a stream that
// would inflate to more fails (code Z_BUF_ERROR, text naming the limit). Returns the block and
// its length, or null with *outLength 0 and, when given, the reason in *error: a damaged or
// truncated stream, a stream needing a preset dictionary, or no memory. *consumed, when given,
// receives how many input bytes inflate read (for callers that hold more data after the stream).
uint8_t* Compression_Inflate(const void* data, int32_t length, int32_t* outLength,
                             int32_t limit = kInflateDefaultLimit, InflateError* error = nullptr,
                             int32_t* consumed = nullptr);
