/*
 * Runs the render and capture procedures synchronously inside Render and Deliver, on the caller's
 * thread. Opening a stream gives it the caller's procedure and user pointer plus a pointer back to
 * the backend, which records it in `stream` or `captures`. Both kinds begin stopped, so Start must
 * come before any block or packet passes. Destructors write to the backend through that pointer,
 * so it must outlive its streams.
 */
#include "platform/audio/test/test_output.h"

#include <algorithm>

namespace plat {

namespace {
constexpr size_t kGuardBytes = 64;
constexpr uint8_t kFill = 0xCD;
}  // namespace

TestAudioStream::~TestAudioStream() {
  // A later open may have replaced this stream in the backend, and destroying the older one must
  // not clear the newer one's entry.
  if (owner_ && owner_->stream == this) owner_->stream = nullptr;
}

bool TestAudioStream::Start() {
  running = true;
  return true;
}

void TestAudioStream::Stop() { running = false; }

std::vector<uint8_t> TestAudioStream::Render(int32_t frames) {
  if (!running) return {};
  if (frames <= 0) frames = periodFrames;
  // With 480 frames of 2 channels and 4-byte samples this is 3840 bytes, so the block below is
  // allocated with 3904.
  const size_t bytes =
      size_t(frames) * size_t(format.channels) * size_t(AudioSampleBytes(format.sample));
  std::vector<uint8_t> block(bytes + kGuardBytes, kFill);
  render_(user_, block.data(), frames);
  ++blocks;
  // Any changed guard byte marks an overrun; the flag is not cleared here, so it stays set across
  // later blocks.
  for (size_t i = bytes; i < block.size(); ++i)
    if (block[i] != kFill) overrun = true;
  block.resize(bytes);
  return block;
}

bool TestAudioBackend::DefaultFormat(AudioOutputFormat* out, std::string* why) {
  if (noEndpoint) {
    if (why) *why = "no endpoint";
    return false;
  }
  *out = endpoint;
  return true;
}

AudioOutputStream* TestAudioBackend::OpenOutput(const AudioOutputFormat& format,
                                                int32_t periodFrames, AudioRenderProc render,
                                                void* user, std::string* why) {
  if (failOpen) {
    if (why) *why = "open refused";
    return nullptr;
  }
  auto* s = new TestAudioStream();
  s->format = format;
  s->periodFrames = periodFrames;
  s->render_ = render;
  s->user_ = user;
  s->owner_ = this;
  stream = s;
  ++opens;
  return s;
}

// ---- capture ----------------------------------------------------------------------------------

TestCaptureStream::~TestCaptureStream() {
  if (!owner_) return;
  auto& open = owner_->captures;
  // Closes the gap while keeping the remaining streams in the order they were opened, which
  // Capture's search relies on.
  open.erase(std::remove(open.begin(), open.end(), this), open.end());
}

bool TestCaptureStream::Start() {
  running = true;
  return true;
}

void TestCaptureStream::Stop() { running = false; }

void TestCaptureStream::Deliver(const void* data, int32_t frames, bool silent) {
  if (running) capture_(user_, data, frames, silent);
}

bool TestAudioBackend::CaptureDeviceNames(std::vector<std::string>* out, std::string* why) {
  // Cleared before the failure check, so a refused listing leaves no stale names.
  out->clear();
  if (failCaptureList) {
    if (why) *why = "listing refused";
    return false;
  }
  for (const TestCaptureEndpoint& e : captureEndpoints) out->push_back(e.name);
  return true;
}

AudioCaptureStream* TestAudioBackend::OpenCapture(const char* name, const AudioOutputFormat&,
                                                  AudioCaptureProc capture, void* user,
                                                  std::string* why) {
  const auto endpoint = std::find_if(captureEndpoints.begin(), captureEndpoints.end(),
                                     [&](const TestCaptureEndpoint& e) { return e.name == name; });
  if (failCaptureOpen || endpoint == captureEndpoints.end()) {
    if (why) *why = failCaptureOpen ? "open refused" : "no such endpoint";
    return nullptr;
  }
  auto* s = new TestCaptureStream();
  s->format = endpoint->format;
  s->name = endpoint->name;
  s->capture_ = capture;
  s->user_ = user;
  s->owner_ = this;
  captures.push_back(s);
  return s;
}

TestCaptureStream* TestAudioBackend::Capture(const std::string& name) const {
  // If one endpoint is open twice, the stream opened first is returned.
  for (TestCaptureStream* s : captures)
    if (s->name == name) return s;
  return nullptr;
}

}  // namespace plat
