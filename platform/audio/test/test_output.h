// Test output back end: no thread and a clock the test sets. A test opens the audio library's
// output through it, then asks for each block itself with TestAudioStream::Render, so mixing
// is deterministic and sample-exact. The endpoint's format and open failures are settable.
// Capture endpoints are a list the test fills; a test hands each captured packet in itself with
// TestCaptureStream::Deliver.
#pragma once
#include <cstdint>
#include <string>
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

class TestCaptureStream final : public AudioCaptureStream {
 public:
  ~TestCaptureStream() override;
  bool Start() override;
  void Stop() override;
  const AudioOutputFormat& Format() const override { return format; }

  // Hands one packet of `frames` frames in the stream's format to the capture procedure, as
  // the system would, on the caller's thread. Nothing while the stream is stopped.
  void Deliver(const void* data, int32_t frames, bool silent = false);

  AudioOutputFormat format{};  // what the packets are in
  std::string name;
  bool running = false;

 private:
  friend class TestAudioBackend;
  TestCaptureStream() = default;
  AudioCaptureProc capture_ = nullptr;
  void* user_ = nullptr;
  TestAudioBackend* owner_ = nullptr;
};

// A capture endpoint of the test back end: it takes only its own format (a wanted format that
// differs gets this one, as the closest).
struct TestCaptureEndpoint {
  std::string name;
  AudioOutputFormat format;
};

class TestAudioBackend final : public AudioOutputBackend {
 public:
  const char* Name() const override { return "test"; }
  bool DefaultFormat(AudioOutputFormat* out, std::string* why) override;
  AudioOutputStream* OpenOutput(const AudioOutputFormat& format, int32_t periodFrames,
                                AudioRenderProc render, void* user, std::string* why) override;
  int64_t Nanoseconds() override { return now; }
  bool CaptureDeviceNames(std::vector<std::string>* out, std::string* why) override;
  AudioCaptureStream* OpenCapture(const char* name, const AudioOutputFormat& wanted,
                                  AudioCaptureProc capture, void* user, std::string* why) override;
  // The open capture stream of the endpoint with that name, or null.
  TestCaptureStream* Capture(const std::string& name) const;

  AudioOutputFormat endpoint{48000, 2, AudioSampleType::F32};  // what DefaultFormat reports
  bool noEndpoint = false;                                     // DefaultFormat fails
  bool failOpen = false;                                       // OpenOutput fails
  int64_t now = 1;                                             // the clock, nanoseconds
  TestAudioStream* stream = nullptr;                           // the stream open now, or null
  int32_t opens = 0;                                           // streams opened so far
  std::vector<TestCaptureEndpoint> captureEndpoints;           // in the system's order
  bool failCaptureList = false;                                // CaptureDeviceNames fails
  bool failCaptureOpen = false;                                // OpenCapture fails
  std::vector<TestCaptureStream*> captures;                    // the capture streams open now
};

}  // namespace plat
