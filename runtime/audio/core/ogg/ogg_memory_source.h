// The memory data source the Ogg decoder reads through: the sound's compressed bytes and a read
// position, with the read, seek, tell and close callbacks libvorbisfile calls. Internal to the
// audio area (the decoders and the stream information use it).
#pragma once
#include <cstddef>
#include <cstdint>

#include <vorbis/vorbisfile.h>

struct OggMemorySource {
  const uint8_t* data;
  uint32_t size;
  uint32_t position;

  // Copies min(remaining, size × count) bytes and moves on; answers the bytes copied.
  static size_t Read(void* out, size_t size, size_t count, void* source);
  // From the start, the position or the end (size + offset). A position past the end moves to
  // the end and answers -1; a position before the start is refused (-1, position kept).
  static int Seek(void* source, ogg_int64_t offset, int whence);
  static long Tell(void* source);
  static int Close(void* source);
  static const ov_callbacks kCallbacks;
};
