/*
 * Builds sound files as byte vectors in memory, makes samples to fill them, and decodes Ogg Vorbis
 * back to samples. Generated samples go to the encoder as they are, or through AsBytes into the
 * data of a WAV spec. The WAV side nests chunks from the inside out, so that each size is known
 * before it is written. The Ogg side drives libvorbis step by step, and decoding reads the vector
 * through stdio-like callbacks. The functions share no state, and a failed encode, open or file
 * read shows only as an empty result.
 */
#include "tools/soundfile/sound_files.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>

namespace soundfile {
namespace {

void PutU32(std::vector<uint8_t>& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}
void PutU16(std::vector<uint8_t>& b, uint16_t v) {
  b.push_back(uint8_t(v));
  b.push_back(uint8_t(v >> 8));
}
// Exactly four characters are read from the id, so it needs no terminator but must not be shorter.
// The size leaves out the padding byte: a 3-byte body is written with size 3 and takes 12 bytes in
// all.
void PutChunk(std::vector<uint8_t>& b, const char id[4], const std::vector<uint8_t>& body) {
  b.insert(b.end(), id, id + 4);
  PutU32(b, uint32_t(body.size()));
  b.insert(b.end(), body.begin(), body.end());
  if (body.size() & 1) b.push_back(0);
}

// Read position over a vector that is borrowed, so the vector must outlive the decoder using it.
// MemSeek keeps `at` within 0 and the size, which keeps the subtraction in MemRead from wrapping.
struct Memory {
  const std::vector<uint8_t>* bytes;
  size_t at;
};
size_t MemRead(void* out, size_t size, size_t count, void* m) {
  auto* s = static_cast<Memory*>(m);
  size_t n = size * count;
  size_t left = s->bytes->size() - s->at;
  if (n > left) n = left;
  memcpy(out, s->bytes->data() + s->at, n);
  s->at += n;
  return n;
}
int MemSeek(void* m, ogg_int64_t offset, int whence) {
  auto* s = static_cast<Memory*>(m);
  int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? int64_t(s->at) : int64_t(s->bytes->size());
  int64_t at = base + offset;
  // The end itself is a valid position, where reads then give 0 bytes; a refused seek leaves the
  // position alone.
  if (at < 0 || at > int64_t(s->bytes->size())) return -1;
  s->at = size_t(at);
  return 0;
}
long MemTell(void* m) { return long(static_cast<Memory*>(m)->at); }

}  // namespace

std::vector<uint8_t> MakeWav(const WavSpec& s) {
  std::vector<uint8_t> fmt;
  PutU16(fmt, s.formatTag);
  PutU16(fmt, s.channels);
  PutU32(fmt, s.rate);
  // Bytes of one frame over all channels: 16-bit stereo gives 4, and at 22050 Hz 88200 bytes a
  // second.
  const uint32_t block = uint32_t(s.channels) * (s.bits / 8);
  PutU32(fmt, s.rate * block);
  PutU16(fmt, uint16_t(block));
  PutU16(fmt, s.bits);
  fmt.resize(fmt.size() + s.extraFormatBytes, 0);
  std::vector<uint8_t> body;
  body.insert(body.end(), {'W', 'A', 'V', 'E'});
  if (s.dataBeforeFormat) PutChunk(body, "data", s.data);
  if (!s.omitFormat) PutChunk(body, "fmt ", fmt);
  for (const auto& c : s.extraChunks) PutChunk(body, c.first.c_str(), c.second);
  if (!s.dataBeforeFormat) PutChunk(body, "data", s.data);
  std::vector<uint8_t> file{'R', 'I', 'F', 'F'};
  // Counts "WAVE" and the chunks with their padding, but not the 8 bytes of "RIFF" and this size.
  // A default spec with 4 data bytes gives 4 + 24 + 12 = 40 in a file of 48.
  PutU32(file, uint32_t(body.size()));
  file.insert(file.end(), body.begin(), body.end());
  return file;
}

// The amplitude is a fraction of full scale and must stay within -1 to 1 for the result to fit 16
// bits. Each channel is 0.7 radians ahead of the one before.
std::vector<int16_t> Tone(uint32_t frames, int channels, uint32_t rate, double hertz, double amplitude) {
  std::vector<int16_t> out(size_t(frames) * size_t(channels));
  for (uint32_t i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c)
      out[size_t(i) * channels + c] =
          int16_t(std::lround(amplitude * 32767.0 * std::sin(2 * M_PI * hertz * i / rate + c * 0.7)));
  return out;
}

// The rate must be at least 2, or the note length is zero and the division by it fails. The same
// arguments give the same samples, noise included.
std::vector<int16_t> MusicLike(uint32_t frames, uint32_t rate, uint32_t seed) {
  static const double kChords[4][3] = {
      {261.63, 329.63, 392.00}, {220.00, 261.63, 329.63}, {174.61, 220.00, 261.63}, {196.00, 246.94, 293.66}};
  std::vector<int16_t> out(size_t(frames) * 2);
  const uint32_t noteFrames = rate / 2;
  for (uint32_t i = 0; i < frames; ++i) {
    const uint32_t note = i / noteFrames;
    const double t = double(i % noteFrames) / rate;
    // Rises to full over the first 0.02 s, then decays to about 0.22 by the note's end. Starting
    // each note from zero hides the jump in the waves where the chord changes.
    const double envelope = std::min(1.0, t * 50.0) * std::exp(-t * 3.0);
    const double* chord = kChords[note % 4];
    double left = 0, right = 0;
    for (int k = 0; k < 3; ++k) {
      const double v = std::sin(2 * M_PI * chord[k] * i / rate) + 0.3 * std::sin(4 * M_PI * chord[k] * i / rate);
      left += v * (k == 0 ? 0.6 : 0.4);
      right += v * (k == 2 ? 0.6 : 0.4);
    }
    // Unsigned wrap-around is part of this generator. The noise takes the upper 16 bits, as the
    // low bits of such a sequence repeat soon.
    seed = seed * 1664525u + 1013904223u;
    const double noise = (double(seed >> 16) / 32768.0 - 1.0) * 0.02;
    // Cannot overflow: the weights sum to 1.4 and each voice stays within 1.3, so the peak is
    // under 14560 plus 656 of noise.
    out[2 * size_t(i)] = int16_t(std::lround(8000.0 * envelope * left + 32767.0 * noise));
    out[2 * size_t(i) + 1] = int16_t(std::lround(8000.0 * envelope * right + 32767.0 * noise));
  }
  return out;
}

std::vector<uint8_t> AsBytes(const std::vector<int16_t>& samples) {
  std::vector<uint8_t> b(samples.size() * 2);
  memcpy(b.data(), samples.data(), b.size());
  return b;
}

std::vector<uint8_t> EncodeOgg(const std::vector<int16_t>& pcm, int channels, uint32_t rate, float quality,
                               int serial) {
  std::vector<uint8_t> out;
  vorbis_info vi;
  vorbis_info_init(&vi);
  if (vorbis_encode_init_vbr(&vi, channels, long(rate), quality) != 0) {
    vorbis_info_clear(&vi);
    return out;
  }
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_dsp_state vd;
  vorbis_block vb;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, serial);
  ogg_packet header, comments, codes;
  vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codes);
  ogg_stream_packetin(&os, &header);
  ogg_stream_packetin(&os, &comments);
  ogg_stream_packetin(&os, &codes);
  ogg_page page;
  // Copies at once, because the page points into the stream's own buffers, which later calls
  // reuse.
  auto emit = [&](const ogg_page& p) {
    out.insert(out.end(), p.header, p.header + p.header_len);
    out.insert(out.end(), p.body, p.body + p.body_len);
  };
  while (ogg_stream_flush(&os, &page)) emit(page);
  const size_t frames = pcm.size() / size_t(channels);
  size_t done = 0;
  bool eos = false;
  while (!eos) {
    const size_t n = std::min<size_t>(4096, frames - done);
    if (n == 0) {
      // Writing zero samples tells the encoder that the input has ended. It then releases the
      // blocks it held back and marks the last packet, whose page ends the loop. 10000 frames go
      // in as 4096, 4096, 1808, then 0.
      vorbis_analysis_wrote(&vd, 0);
    } else {
      float** buf = vorbis_analysis_buffer(&vd, int(n));
      for (size_t i = 0; i < n; ++i)
        for (int c = 0; c < channels; ++c) buf[c][i] = pcm[(done + i) * channels + c] / 32768.0f;
      vorbis_analysis_wrote(&vd, int(n));
      done += n;
    }
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&vd, &packet)) {
        ogg_stream_packetin(&os, &packet);
        while (ogg_stream_pageout(&os, &page)) {
          emit(page);
          if (ogg_page_eos(&page)) eos = true;
        }
      }
    }
  }
  // Torn down in reverse order of set-up, since the block refers to the dsp state and that to the
  // info.
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  return out;
}

Decoded DecodeOgg(const std::vector<uint8_t>& file) {
  Decoded d;
  Memory m{&file, 0};
  OggVorbis_File vf;
  // No close callback: the bytes stay the caller's, and ov_clear has nothing to close.
  ov_callbacks cb{MemRead, MemSeek, nullptr, MemTell};
  if (ov_open_callbacks(&m, &vf, nullptr, 0, cb) != 0) return d;
  const vorbis_info* vi = ov_info(&vf, -1);
  d.channels = vi->channels;
  d.rate = vi->rate;
  const ogg_int64_t frames = ov_pcm_total(&vf, -1);
  if (frames > 0) d.pcm.resize(size_t(frames) * size_t(d.channels) * 2);
  size_t done = 0;
  int bitstream = 0;
  while (done < d.pcm.size()) {
    // One call may return far less than asked for, hence the loop. The arguments after the length
    // mean little-endian, 2 bytes a sample, signed.
    const long n = ov_read(&vf, reinterpret_cast<char*>(d.pcm.data()) + done,
                           int(std::min<size_t>(d.pcm.size() - done, 1 << 20)), 0, 2, 1, &bitstream);
    if (n <= 0) break;
    done += size_t(n);
  }
  // Drops the unfilled tail when decoding stopped early at an error or the end.
  d.pcm.resize(done);
  ov_clear(&vf);
  return d;
}

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::vector<uint8_t> b;
  FILE* f = fopen(path.c_str(), "rb");
  if (!f) return b;
  uint8_t chunk[65536];
  size_t n;
  while ((n = fread(chunk, 1, sizeof chunk, f)) > 0) b.insert(b.end(), chunk, chunk + n);
  fclose(f);
  return b;
}

}  // namespace soundfile
