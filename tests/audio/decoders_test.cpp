// Turning bytes into buffers: WAV layouts, Ogg Vorbis decoded once and equal to a plain
// libvorbisfile decode, a real Ogg file from a Debian package, refusals, the memory source, and
// asset names.
#include <algorithm>
#include <cstdio>

#include "runtime/audio/core/ogg/ogg_memory_source.h"
#include "runtime/audio/core/sound_decoders.h"
#include "tests/audio/core_fixture.h"

namespace {

using soundfile::WavSpec;

class DecoderTest : public AudioCoreTest {
 protected:
  const ALbuffer* BufferRecord(int32_t id) { return TdAL_FindBuffer(context, ALuint(id)); }
  std::vector<uint8_t> BufferBytes(int32_t id) {
    const ALbuffer* b = BufferRecord(id);
    return b ? std::vector<uint8_t>(b->data, b->data + b->size) : std::vector<uint8_t>();
  }
};

TEST_F(DecoderTest, WavLayouts) {
  WavSpec mono;
  mono.data = {1, 2, 3, 4, 5, 6};
  struct Case {
    const char* what;
    WavSpec spec;
    ALenum format;  // AL_NONE: no buffer
  };
  auto with = [&](auto change) {
    WavSpec w = mono;
    change(w);
    return w;
  };
  const Case cases[] = {
      {"mono 16-bit", mono, AL_FORMAT_MONO16},
      {"stereo 8-bit", with([](WavSpec& w) { w.channels = 2, w.bits = 8; }), AL_FORMAT_STEREO8},
      {"fmt chunk of 18 bytes", with([](WavSpec& w) { w.extraFormatBytes = 2; }), AL_FORMAT_MONO16},
      {"odd LIST chunk before the data",
       with([](WavSpec& w) { w.extraChunks = {{"LIST", {'a', 'b', 'c'}}}; }), AL_FORMAT_MONO16},
      {"float samples", with([](WavSpec& w) { w.formatTag = 3, w.bits = 32; }), AL_NONE},
      {"data before fmt", with([](WavSpec& w) { w.dataBeforeFormat = true; }), AL_NONE},
      {"no fmt", with([](WavSpec& w) { w.omitFormat = true; }), AL_NONE},
      {"24-bit", with([](WavSpec& w) { w.bits = 24; }), AL_NONE},
      {"three channels", with([](WavSpec& w) { w.channels = 3; }), AL_NONE},
      {"rate 0", with([](WavSpec& w) { w.rate = 0; }), AL_NONE},
      {"no samples", with([](WavSpec& w) { w.data.clear(); }), AL_NONE},
      {"half a frame", with([](WavSpec& w) { w.data = {1, 2, 3}; }), AL_NONE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<uint8_t> file = soundfile::MakeWav(c.spec);
    const ALuint b = Audio_LoadWav(file.data(), uint32_t(file.size()));
    if (c.format == AL_NONE) {
      EXPECT_EQ(b, 0u);
      continue;
    }
    ASSERT_NE(b, 0u);
    const ALbuffer* rec = BufferRecord(int32_t(b));
    EXPECT_EQ(rec->format, c.format);
    EXPECT_EQ(rec->frequency, int32_t(c.spec.rate));
    // The buffer plays the data chunk's bytes where they lie.
    EXPECT_EQ(rec->data, file.data() + file.size() - c.spec.data.size() - (c.spec.data.size() & 1));
    EXPECT_EQ(rec->size, c.spec.data.size());
    alDeleteBuffers(1, &b);
  }
  // Nothing made for a refused file stays behind.
  EXPECT_EQ(context->bufferHead, nullptr);
}

TEST_F(DecoderTest, WavReadsStayInsideTheBytes) {
  WavSpec w;
  w.data.assign(100, 7);
  const std::vector<uint8_t> file = soundfile::MakeWav(w);
  // Every truncation of the file, each copied to a block of exactly its size.
  for (size_t n = 0; n < file.size(); ++n) {
    std::vector<uint8_t> part(file.begin(), file.begin() + long(n));
    EXPECT_EQ(Audio_LoadWav(part.data(), uint32_t(n)), 0u) << n;
  }
  std::vector<uint8_t> lying = file;
  lying[40] = 0xFF;  // the data chunk claims more than there is
  EXPECT_EQ(Audio_LoadWav(lying.data(), uint32_t(lying.size())), 0u);
}

TEST_F(DecoderTest, OggIsDecodedOnceAndMatchesAPlainDecode) {
  for (int channels : {1, 2}) {
    SCOPED_TRACE(channels);
    const std::vector<uint8_t> ogg =
        soundfile::EncodeOgg(soundfile::Tone(22050, channels, 22050, 440, 0.5), channels, 22050);
    const soundfile::Decoded plain = soundfile::DecodeOgg(ogg);
    ASSERT_FALSE(plain.pcm.empty());
    const std::string file = "snd_tone" + std::to_string(channels) + ".ogg";
    int32_t index = -1;
    const std::string out = Printed([&] { index = AddAsset(file, ogg, 103); });
    EXPECT_EQ(out, "Decoding ogg " + file + " ...\n");
    const AudioSound* s = Audio_GetSound(index);
    ASSERT_GT(s->alBuffer, 0);
    EXPECT_EQ(BufferBytes(s->alBuffer), plain.pcm);
    EXPECT_EQ(BufferRecord(s->alBuffer)->format, channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16);
    EXPECT_EQ(BufferRecord(s->alBuffer)->frequency, 22050);
    // Playing it decodes nothing more.
    EXPECT_EQ(Printed([&] {
                EXPECT_GT(Play(index), 0);
                EXPECT_GT(Play(index), 0);
              }),
              "");
    EXPECT_NEAR(Audio_GetLength(index), 1.0, 1e-6);
  }
}

// With decoded sounds kept (a process that boots the game again), the same bytes decoded again
// give a block of their own equal to a plain decode, with the same line; other bytes (another
// pitch, another channel count) are decoded as themselves.
TEST_F(DecoderTest, KeptDecodesGiveWhatDecodingGives) {
  Audio_KeepDecodedSounds(true);
  struct Tone {
    int channels;
    double pitch;
    std::vector<uint8_t> ogg;
    soundfile::Decoded plain;
  };
  std::vector<Tone> tones;
  for (const auto& [channels, pitch] : {std::pair{1, 440.0}, std::pair{2, 440.0}, std::pair{1, 660.0}}) {
    Tone t{channels, pitch, soundfile::EncodeOgg(soundfile::Tone(22050, channels, 22050, pitch, 0.5), channels, 22050), {}};
    t.plain = soundfile::DecodeOgg(t.ogg);
    tones.push_back(t);
  }
  std::vector<const uint8_t*> blocks;
  for (int game = 0; game < 2; ++game)
    for (const Tone& t : tones) {
      SCOPED_TRACE(std::to_string(game) + ": " + std::to_string(t.channels) + " at " + std::to_string(t.pitch));
      const std::string file = "snd_" + std::to_string(int(t.pitch)) + "_" + std::to_string(t.channels) + ".ogg";
      int32_t index = -1;
      EXPECT_EQ(Printed([&] { index = AddAsset(file, t.ogg, 103); }), "Decoding ogg " + file + " ...\n");
      const AudioSound* s = Audio_GetSound(index);
      ASSERT_GT(s->alBuffer, 0);
      EXPECT_EQ(BufferBytes(s->alBuffer), t.plain.pcm);
      EXPECT_EQ(BufferRecord(s->alBuffer)->format, t.channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16);
      EXPECT_EQ(BufferRecord(s->alBuffer)->frequency, 22050);
      blocks.push_back(BufferRecord(s->alBuffer)->data);
    }
  Audio_KeepDecodedSounds(false);
  // Each buffer owns a block of its own.
  std::sort(blocks.begin(), blocks.end());
  EXPECT_EQ(std::adjacent_find(blocks.begin(), blocks.end()), blocks.end());
}

TEST_F(DecoderTest, ARealOggFileFromADebianPackageDecodes) {
  const char* path = "/usr/share/sounds/freedesktop/stereo/bell.oga";
  const std::vector<uint8_t> ogg = soundfile::ReadFile(path);
  ASSERT_FALSE(ogg.empty()) << path << " is missing: scripts/setup installs sound-theme-freedesktop";
  const soundfile::Decoded plain = soundfile::DecodeOgg(ogg);
  const int32_t index = AddAsset("bell.oga", ogg, 103);
  const AudioSound* s = Audio_GetSound(index);
  ASSERT_GT(s->alBuffer, 0);
  EXPECT_EQ(BufferBytes(s->alBuffer), plain.pcm);
  EXPECT_EQ(BufferRecord(s->alBuffer)->frequency, plain.rate);
  EXPECT_GT(Audio_GetLength(index), 0.1f);
}

TEST_F(DecoderTest, OggWithMoreThanTwoChannelsIsRefused) {
  const std::vector<uint8_t> ogg = soundfile::EncodeOgg(soundfile::Tone(4410, 3, 44100, 440, 0.5), 3, 44100);
  ASSERT_EQ(soundfile::DecodeOgg(ogg).channels, 3);
  int32_t index = -1;
  EXPECT_EQ(Printed([&] { index = AddAsset("snd_surround.ogg", ogg, 103); }),
            "Decoding ogg snd_surround.ogg ...\n"
            "Error: ogg snd_surround.ogg has 3 channels; only mono and stereo sounds can be decoded\n");
  EXPECT_EQ(Audio_GetSound(index)->alBuffer, 0);
  EXPECT_EQ(context->bufferHead, nullptr);
}

// The CRC of an Ogg page (polynomial 0x04C11DB7, no reflection), its own CRC field taken as 0.
uint32_t OggPageCrc(const uint8_t* page, size_t size) {
  uint32_t crc = 0;
  for (size_t i = 0; i < size; ++i) {
    crc ^= uint32_t(i >= 22 && i < 26 ? 0 : page[i]) << 24;
    for (int k = 0; k < 8; ++k) crc = crc & 0x80000000u ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
  }
  return crc;
}

TEST_F(DecoderTest, AnOggClaimingMoreSoundThanItsBytesCanHoldGetsNoBlock) {
  // Long enough for several pages, so the last page's position is the stream's length.
  std::vector<uint8_t> ogg = soundfile::EncodeOgg(soundfile::Tone(441000, 1, 44100, 440, 0.5), 1, 44100);
  // The last page's granule position says how many frames the stream has: make it 2^36.
  size_t last = 0;
  for (size_t i = 0; i + 4 <= ogg.size(); ++i)
    if (memcmp(ogg.data() + i, "OggS", 4) == 0) last = i;
  const uint64_t frames = uint64_t(1) << 36;
  memcpy(ogg.data() + last + 6, &frames, 8);
  const uint32_t crc = OggPageCrc(ogg.data() + last, ogg.size() - last);
  memcpy(ogg.data() + last + 22, &crc, 4);
  int32_t index = -1;
  const std::string out = Printed([&] { index = AddAsset("snd_claim.ogg", ogg, 103); });
  EXPECT_NE(out.find("Error: ogg snd_claim.ogg claims 137438953472 bytes of sound"), std::string::npos) << out;
  EXPECT_EQ(Audio_GetSound(index)->alBuffer, 0);
}

TEST_F(DecoderTest, BrokenOggGivesNoBuffer) {
  std::vector<uint8_t> ogg = soundfile::EncodeOgg(soundfile::Tone(4410, 1, 44100, 440, 0.5), 1, 44100);
  ogg[0] = 'X';  // not an Ogg page
  int32_t index = -1;
  const std::string out = Printed([&] { index = AddAsset("snd_bad.ogg", ogg, 103); });
  EXPECT_NE(out.find("opening ogg stream for snd_bad.ogg"), std::string::npos) << out;
  EXPECT_EQ(Audio_GetSound(index)->alBuffer, 0);
  // No bytes: no decode at all.
  EXPECT_EQ(Printed([&] { AddAsset("snd_empty.ogg", {}, 103); }), "");
}

TEST_F(DecoderTest, MemorySourceSeeksOnlyWithinTheBytes) {
  const uint8_t bytes[] = {10, 11, 12, 13, 14, 15, 16, 17};
  OggMemorySource m{bytes, 8, 5};
  struct Case {
    ogg_int64_t offset;
    int whence;
    int result;
    uint32_t position;
  };
  const Case cases[] = {
      {-1, SEEK_SET, -1, 5},  {-6, SEEK_CUR, -1, 5}, {-9, SEEK_END, -1, 5},
      {INT64_MIN, SEEK_CUR, -1, 5}, {2, SEEK_SET, 0, 2}, {-3, SEEK_END, 0, 5},
      {0, SEEK_END, 0, 8},   {9, SEEK_SET, -1, 8},  {INT64_MAX, SEEK_CUR, -1, 8},
  };
  for (const Case& c : cases) {
    m.position = 5;
    EXPECT_EQ(OggMemorySource::Seek(&m, c.offset, c.whence), c.result) << c.offset << " " << c.whence;
    EXPECT_EQ(m.position, c.position) << c.offset << " " << c.whence;
  }
  // A read after a refused seek reads from where the source was.
  m.position = 6;
  OggMemorySource::Seek(&m, -7, SEEK_CUR);
  uint8_t out[4] = {};
  EXPECT_EQ(OggMemorySource::Read(out, 1, 4, &m), 2u);
  EXPECT_EQ(out[0], 16);
  EXPECT_EQ(out[1], 17);
  EXPECT_EQ(OggMemorySource::Tell(&m), 8);
}

TEST_F(DecoderTest, AssetNamesComeFromFileNames) {
  const std::vector<uint8_t> wav = soundfile::MakeWav(WavSpec{});
  const struct {
    const char* file;
    const char* name;
  } cases[] = {{"music.ogg", "music"}, {"a.b.wav", "a.b"}, {"noext", "noext"}, {"music.wav", "music"}};
  for (const auto& c : cases) {
    const int32_t index = AddAsset(c.file, wav);
    EXPECT_STREQ(Audio_GetAssetName(index), c.name);
    EXPECT_EQ(Audio_GetSound(index)->name, c.file);
  }
  EXPECT_EQ(Audio_FindAssetByName("music"), 3);  // the last of the two
  EXPECT_EQ(Audio_FindAssetByName("musi"), -1);
  EXPECT_EQ(Audio_GetSoundCount(), 4);
  std::vector<int32_t> ids;
  Audio_GetAllSoundIds(&ids);
  EXPECT_EQ(ids, (std::vector<int32_t>{0, 1, 2, 3}));
}

}  // namespace
