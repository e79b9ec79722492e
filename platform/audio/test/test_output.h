// Test output back end: no thread and a clock the test sets. A test opens the audio library's
// output through it, then asks for each block itself with TestAudioStream::Render, so mixing
// is deterministic and sample-exact. The endpoint's format and open failures are settable.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/audio/audio.h"

namespace plat {

class TestAudioBackend;

class TestAudioStream final : public AudioOutputStream {
 public:
  ~TestAudioStream() override;
  bool Start() override;
  void Stop() override;
  const AudioOutputFormat& Format() const override { return format; }

  // Asks for one block of `frames` frames (the open's period when 0), as the system would,
  // and returns its bytes. The block is pre-filled with 0xCD and followed by a guard area;
  // `overrun` is set when the render procedure wrote past the block. An empty result when the
  // stream is not started.
  std::vector<uint8_t> Render(int32_t frames = 0);

  AudioOutputFormat format{};
  int32_t periodFrames = 0;
  bool running = false;
  bool overrun = false;
  int32_t blocks = 0;  // blocks rendered

 private:
  friend class TestAudioBackend;
  TestAudioStream() = default;
  AudioRenderProc render_ = nullptr;
  void* user_ = nullptr;
  TestAudioBackend* owner_ = nullptr;
};

class TestAudioBackend final : public AudioOutputBackend {
 public:
  const char* Name() const override { return "test"; }
  bool DefaultFormat(AudioOutputFormat* out, std::string* why) override;
  AudioOutputStream* OpenOutput(const AudioOutputFormat& format, int32_t periodFrames,
                                AudioRenderProc render, void* user, std::string* why) override;
  int64_t Nanoseconds() override { return now; }

  AudioOutputFormat endpoint{48000, 2, AudioSampleType::F32};  // what DefaultFormat reports
  bool noEndpoint = false;                                     // DefaultFormat fails
  bool failOpen = false;                                       // OpenOutput fails
  int64_t now = 1;                                             // the clock, nanoseconds
  TestAudioStream* stream = nullptr;                           // the stream open now, or null
  int32_t opens = 0;                                           // streams opened so far
};

}  // namespace plat
