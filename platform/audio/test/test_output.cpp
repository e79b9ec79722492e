#include "platform/audio/test/test_output.h"


namespace plat {

namespace {
constexpr size_t kGuardBytes = 64;
constexpr uint8_t kFill = 0xCD;
}  // namespace

TestAudioStream::~TestAudioStream() {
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
  const size_t bytes =
      size_t(frames) * size_t(format.channels) * size_t(AudioSampleBytes(format.sample));
  std::vector<uint8_t> block(bytes + kGuardBytes, kFill);
  render_(user_, block.data(), frames);
  ++blocks;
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

}  // namespace plat
