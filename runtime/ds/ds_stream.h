// CStream: a growable little-endian byte stream in memory (the data-structure text format, and
// compressed blocks that sprite loading inflates).
//
// Readers stop at the capacity, not at the last byte written. A read that would need more bytes
// than remain gives 0 (or null) and leaves the position at the capacity, so nothing is ever read
// outside the block. Writers append at the position; the block grows to max(2 x capacity,
// position + n) and grown bytes are zero.
#pragma once
#include <cstdint>

#include "runtime/core/memory/memory.h"

class CStream {
 public:
  bool notOwner = false;  // the bytes belong to someone else and are never freed here
  int64_t capacity = 0;   // size of the block; also the readable size
  int64_t position = 0;   // cursor; after writing, the number of bytes written
  uint8_t* bytes = nullptr;

  SW_ENGINE_ALLOC

  // Owner of a zeroed block of `capacity` bytes (none when 0 or less).
  explicit CStream(int64_t capacity);
  ~CStream() { Free(); }
  CStream(const CStream&) = delete;
  CStream& operator=(const CStream&) = delete;

  // Frees the block when owned; capacity 0.
  void Free();
  // Makes the stream a view of bytes it does not own.
  void SetView(const uint8_t* data, int64_t n);

  void WriteInt32(int32_t v);
  void WriteInt64(int64_t v);
  void WriteDouble(double v);
  // Nothing and 0 when n <= 0 or data is null; else n (0 when the block could not grow).
  int32_t WriteBytes(const void* data, int32_t n);
  // int32 length (0 for null), then the bytes without terminator.
  void WriteString(const char* text);

  int32_t ReadInt32();
  int64_t ReadInt64();
  double ReadDouble();
  // Copies at most n bytes (cut to what remains); the count copied.
  int32_t ReadBytes(void* out, int32_t n);
  // int32 length, then that many bytes (at most what remains) into a new zeroed block; null for a
  // length of 0 or below. The caller frees the block.
  char* ReadString();
  // origin 0: from the start, 1: from the position, 2: from the capacity; other origins leave
  // the position. The position never goes below 0. Returns the position.
  int64_t Seek(int32_t offset, int32_t origin);
  int64_t Size() const { return capacity; }
  int64_t Remaining() const { return position < capacity ? capacity - position : 0; }

  // Bytes 0 .. position - 1 as uppercase hex pairs in a new memory-manager text; null when the
  // position is 0.
  char* ToHex() const;
  // Replaces the contents with the bytes of the text's leading run of hex pairs (either case);
  // position 0.
  void FromHex(const char* text);
  // Inflates the zlib stream at the position into `output` (appended at its position). 0 when
  // the stream's end was reached; -3 when the input ran out first, a dictionary is needed, the
  // data is damaged (zlib's data error is -3 too) or the output would pass the files area's
  // inflate limit; zlib's code on a memory or stream error; -1 when the output could not grow.
  int Inflate(CStream& output);

  // Room for n more bytes at the position; false when the block cannot grow.
  bool Reserve(int64_t n);
};

// Inflates a compressed block held in `source`: an int32 length n, then n bytes of zlib data
// (n = 0: the whole block, from byte 0, is the zlib data). The source's position moves past the
// data. A new stream positioned at 0 (its readable size is the grown block, zero past the
// inflated bytes), or null when inflating fails.
CStream* ZDecompressStream(CStream& source);
