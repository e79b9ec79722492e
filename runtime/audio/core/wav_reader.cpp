// RIFF/WAVE reading: the PCM of the first "data" chunk after a "fmt " chunk becomes a buffer
// that plays the bytes in place.
#include <cstring>

#include "runtime/audio/core/sound_decoders.h"

namespace {

// A cursor over the file that never reads past it.
struct Reader {
  const uint8_t* bytes;
  uint32_t size;
  uint32_t at;

  uint32_t Left() const { return size - at; }
  bool Skip(uint32_t n) {
    if (n > Left()) return false;
    at += n;
    return true;
  }
  bool U16(uint16_t* out) {
    if (Left() < 2) return false;
    *out = uint16_t(bytes[at] | bytes[at + 1] << 8);
    at += 2;
    return true;
  }
  bool U32(uint32_t* out) {
    if (Left() < 4) return false;
    *out = uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 |
           uint32_t(bytes[at + 3]) << 24;
    at += 4;
    return true;
  }
  bool Tag(const char tag[4]) {
    if (Left() < 4 || memcmp(bytes + at, tag, 4) != 0) return false;
    at += 4;
    return true;
  }
};

ALenum PcmFormat(uint16_t channels, uint16_t bits) {
  if (channels == 1) return bits == 8 ? AL_FORMAT_MONO8 : bits == 16 ? AL_FORMAT_MONO16 : AL_NONE;
  if (channels == 2) return bits == 8 ? AL_FORMAT_STEREO8 : bits == 16 ? AL_FORMAT_STEREO16 : AL_NONE;
  return AL_NONE;
}

}  // namespace

ALuint Audio_LoadWav(const uint8_t* bytes, uint32_t size) {
  if (!bytes) return 0;
  Reader r{bytes, size, 0};
  if (!r.Tag("RIFF") || !r.Skip(4) || !r.Tag("WAVE")) return 0;
  bool haveFormat = false;
  uint16_t channels = 0, bits = 0;
  uint32_t rate = 0;
  for (;;) {
    char id[4];
    uint32_t chunkSize = 0;
    if (r.Left() < 8) return 0;
    memcpy(id, bytes + r.at, 4);
    r.at += 4;
    r.U32(&chunkSize);
    if (chunkSize > r.Left()) return 0;
    if (memcmp(id, "fmt ", 4) == 0) {
      uint16_t tag = 0;
      if (chunkSize < 16) return 0;
      r.U16(&tag);
      r.U16(&channels);
      r.U32(&rate);
      r.Skip(6);  // byte rate and block alignment
      r.U16(&bits);
      r.Skip(chunkSize - 16);
      if (tag != 1) return 0;  // PCM only
      haveFormat = true;
    } else if (memcmp(id, "data", 4) == 0) {
      if (!haveFormat) return 0;
      const ALenum format = PcmFormat(channels, bits);
      // A rate of 0 has no length and no step; rates past 31 bits do not fit the buffer.
      if (format == AL_NONE || rate == 0 || rate > uint32_t(INT32_MAX)) return 0;
      if (chunkSize > uint32_t(INT32_MAX)) return 0;
      ALuint buffer = 0;
      alGenBuffers(1, &buffer);
      alBufferData(buffer, format, bytes + r.at, ALsizei(chunkSize), ALsizei(rate));
      if (alGetError() != AL_NO_ERROR || buffer == 0) {
        if (buffer) alDeleteBuffers(1, &buffer);  // no empty buffer left behind
        return 0;
      }
      return buffer;
    } else {
      r.Skip(chunkSize);
    }
    if (chunkSize & 1) r.Skip(1);  // pad byte; when it is missing the next header fails
  }
}
