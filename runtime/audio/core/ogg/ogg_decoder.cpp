// Whole-file Ogg Vorbis decoding from memory into an AL buffer (16-bit signed little-endian,
// mono or two interleaved channels).
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "runtime/audio/core/al_errors.h"
#include "runtime/audio/core/audio_sound.h"
#include "runtime/audio/core/ogg/ogg_memory_source.h"
#include "runtime/audio/core/sound_decoders.h"
#include "runtime/audio/mixer/audio_memory.h"
#include "runtime/core/console.h"

namespace {

// Each Vorbis packet costs at least one byte of the file (its lacing value) and yields at most
// 4096 frames (half the largest block); with two 16-bit channels that is 16384 bytes of PCM
// per byte of file. A stream claiming more is damaged or hostile, and is not given a block.
constexpr int64_t kMostPcmBytesPerFileByte = 4096 * 2 * 2;
// alBufferData takes a 32-bit size.
constexpr int64_t kMostPcmBytes = 0x7FFFFFFC;

// The decoded blocks kept for later games (Audio_KeepDecodedSounds), by their compressed bytes.
struct KeptSound {
  int channels = 0;
  long rate = 0;
  std::string pcm;
};
struct BytesHash {
  using is_transparent = void;
  size_t operator()(std::string_view bytes) const { return std::hash<std::string_view>{}(bytes); }
};
struct KeptSounds {
  std::mutex lock;  // decodes run on the main thread and the group loader's
  bool on = false;
  std::unordered_map<std::string, std::shared_ptr<const KeptSound>, BytesHash, std::equal_to<>> byBytes;
};
KeptSounds& Kept() {
  static KeptSounds* kept = new KeptSounds();
  return *kept;
}
std::string_view BytesOf(const AudioSound* sound) {
  return std::string_view(reinterpret_cast<const char*>(sound->compressedData), sound->compressedSize);
}
std::shared_ptr<const KeptSound> FindKept(const AudioSound* sound) {
  KeptSounds& kept = Kept();
  std::lock_guard<std::mutex> hold(kept.lock);
  if (!kept.on) return nullptr;
  const auto found = kept.byBytes.find(BytesOf(sound));
  return found == kept.byBytes.end() ? nullptr : found->second;
}
void Keep(const AudioSound* sound, int channels, long rate, const char* pcm, int64_t bytes) {
  KeptSounds& kept = Kept();
  std::lock_guard<std::mutex> hold(kept.lock);
  if (kept.on)
    kept.byBytes[std::string(BytesOf(sound))] =
        std::make_shared<const KeptSound>(KeptSound{channels, rate, std::string(pcm, size_t(bytes))});
}

// A block for `bytes` of decoded sound; null, with a line saying so, without the memory.
char* PcmBlock(int64_t bytes, const char* name) {
  auto* pcm = static_cast<char*>(AudioAlloc(uint64_t(bytes)));
  if (!pcm)
    StdoutConsole().Output("ERROR: failed to allocate buffer of %lld bytes for sound %s\n", (long long)bytes,
                           name);
  return pcm;
}

// A new buffer that owns `pcm` (freed here when the buffer does not take it); 0 then.
ALuint BufferOwning(char* pcm, int64_t bytes, int channels, long rate) {
  ALuint buffer = 0;
  alGenBuffers(1, &buffer);
  alBufferData(buffer, channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, pcm, ALsizei(bytes),
               ALsizei(rate));
  if (Audio_CheckALError("DecompressOgg: alBufferData") != 0 || buffer == 0) {
    // The buffer never took the block: free both rather than keep an empty buffer.
    if (buffer) alDeleteBuffers(1, &buffer);
    AudioFree(pcm);
    return 0;
  }
  // The buffer plays the block in place and frees it when it is deleted.
  alBufferOwnData(buffer);
  return buffer;
}

}  // namespace

void Audio_KeepDecodedSounds(bool keep) {
  KeptSounds& kept = Kept();
  std::lock_guard<std::mutex> hold(kept.lock);
  kept.on = keep;
  if (!keep) kept.byBytes.clear();
}

size_t OggMemorySource::Read(void* out, size_t size, size_t count, void* source) {
  auto* s = static_cast<OggMemorySource*>(source);
  const size_t remaining = s->position < s->size ? size_t(s->size - s->position) : 0;
  size_t wanted = 0;
  if (size != 0 && count != 0) wanted = count > SIZE_MAX / size ? SIZE_MAX : size * count;
  const size_t n = wanted < remaining ? wanted : remaining;
  if (n) memcpy(out, s->data + s->position, n);
  s->position += uint32_t(n);
  return n;
}

int OggMemorySource::Seek(void* source, ogg_int64_t offset, int whence) {
  auto* s = static_cast<OggMemorySource*>(source);
  int64_t base;
  switch (whence) {
    case SEEK_SET: base = 0; break;
    case SEEK_CUR: base = s->position; break;
    case SEEK_END: base = s->size; break;
    default: return -1;
  }
  // Offsets beyond any file size would overflow the sum: they are past the end either way.
  if (offset > int64_t(UINT32_MAX) || offset < -int64_t(UINT32_MAX)) {
    if (offset < 0) return -1;
    s->position = s->size;
    return -1;
  }
  const int64_t at = base + offset;
  if (at < 0) return -1;
  if (at > int64_t(s->size)) {
    s->position = s->size;
    return -1;
  }
  s->position = uint32_t(at);
  return 0;
}

long OggMemorySource::Tell(void* source) { return long(static_cast<OggMemorySource*>(source)->position); }

int OggMemorySource::Close(void*) { return 0; }

const ov_callbacks OggMemorySource::kCallbacks = {&OggMemorySource::Read, &OggMemorySource::Seek,
                                                  &OggMemorySource::Close, &OggMemorySource::Tell};

ALuint DecompressOgg(AudioSound* sound) {
  if (!sound->compressedData || sound->compressedSize == 0) return 0;
  const char* name = sound->name.c_str();
  StdoutConsole().Output("Decoding ogg %s ...\n", name);
  if (const std::shared_ptr<const KeptSound> kept = FindKept(sound)) {
    const int64_t bytes = int64_t(kept->pcm.size());
    char* pcm = PcmBlock(bytes, name);
    if (!pcm) return 0;
    memcpy(pcm, kept->pcm.data(), size_t(bytes));
    return BufferOwning(pcm, bytes, kept->channels, kept->rate);
  }
  OggMemorySource source{sound->compressedData, sound->compressedSize, 0};
  OggVorbis_File file;
  const int opened = ov_open_callbacks(&source, &file, nullptr, 0, OggMemorySource::kCallbacks);
  if (opened != 0) {
    StdoutConsole().Output("Error %d opening ogg stream for %s\n", opened, name);
    return 0;
  }
  const vorbis_info* info = ov_info(&file, -1);
  const int channels = info ? info->channels : 0;
  const long rate = info ? info->rate : 0;
  // The decoder interleaves every channel, but a buffer is mono or stereo: more channels would
  // be played as stereo frames of the wrong size.
  if (channels < 1 || channels > 2) {
    StdoutConsole().Output("Error: ogg %s has %d channels; only mono and stereo sounds can be decoded\n",
                         name, channels);
    ov_clear(&file);
    return 0;
  }
  const ogg_int64_t frames = ov_pcm_total(&file, -1);
  const int64_t bytes = frames < 0 ? -1 : int64_t(frames) * (channels == 1 ? 2 : 4);
  if (bytes < 0 || rate <= 0 || rate > INT32_MAX || bytes > kMostPcmBytes ||
      bytes > int64_t(sound->compressedSize) * kMostPcmBytesPerFileByte) {
    StdoutConsole().Output("Error: ogg %s claims %lld bytes of sound, more than its %u bytes can hold\n",
                         name, (long long)bytes, sound->compressedSize);
    ov_clear(&file);
    return 0;
  }
  char* pcm = PcmBlock(bytes, name);
  if (!pcm) {
    ov_clear(&file);
    return 0;
  }
  int64_t done = 0;
  int bitstream = 0;
  while (done < bytes) {
    const int64_t left = bytes - done;
    const long n = ov_read(&file, pcm + done, int(left < (1 << 30) ? left : (1 << 30)), 0, 2, 1,
                           &bitstream);
    if (n < 1) {
      if (n < 0) StdoutConsole().Output("ov_read error: %d\n", int(n));
      break;
    }
    done += n;
  }
  ov_clear(&file);
  if (done != bytes)
    StdoutConsole().Output("Ogg unexpected decompressed size: %d (expected: %lld)\n", int(done),
                         (long long)bytes);
  else
    Keep(sound, channels, rate, pcm, bytes);  // (a stream that decodes short says so each time)
  return BufferOwning(pcm, bytes, channels, long(rate));
}
