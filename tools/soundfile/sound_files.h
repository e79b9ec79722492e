// Sound files for tests, fuzzing and benchmarks: WAV files laid out chunk by chunk (so odd and
// broken layouts can be made on purpose), Ogg Vorbis files encoded with libvorbisenc, and a
// plain libvorbisfile decode to compare the runtime's decoder with.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace soundfile {

struct WavSpec {
  uint16_t formatTag = 1;  // 1 PCM, 3 float
  uint16_t channels = 1;
  uint32_t rate = 22050;
  uint16_t bits = 16;
  uint32_t extraFormatBytes = 0;  // the "fmt " chunk is 16 bytes plus these (zeros)
  bool dataBeforeFormat = false;
  bool omitFormat = false;
  // Chunks written between "fmt " and "data" (id, bytes), each padded to an even size.
  std::vector<std::pair<std::string, std::vector<uint8_t>>> extraChunks;
  std::vector<uint8_t> data;
};
std::vector<uint8_t> MakeWav(const WavSpec& spec);

// A sine tone, interleaved 16-bit; every channel carries the same tone at its own phase.
std::vector<int16_t> Tone(uint32_t frames, int channels, uint32_t rate, double hertz, double amplitude);
// Something like music: chords changing every half second, notes with an attack and decay,
// and a little noise; interleaved stereo 16-bit.
std::vector<int16_t> MusicLike(uint32_t frames, uint32_t rate, uint32_t seed);
std::vector<uint8_t> AsBytes(const std::vector<int16_t>& samples);

// Ogg Vorbis (variable bit rate at the quality, -0.1 .. 1) of interleaved 16-bit samples, in a
// logical stream of that serial number (files of different serials put end to end make a
// chained file).
std::vector<uint8_t> EncodeOgg(const std::vector<int16_t>& interleaved, int channels, uint32_t rate,
                               float quality = 0.3f, int serial = 12345);

// The file decoded with libvorbisfile alone, 16-bit little-endian interleaved; empty when it
// does not open.
struct Decoded {
  int channels = 0;
  long rate = 0;
  std::vector<uint8_t> pcm;
};
Decoded DecodeOgg(const std::vector<uint8_t>& file);

std::vector<uint8_t> ReadFile(const std::string& path);

}  // namespace soundfile
