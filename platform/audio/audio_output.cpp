// The back-end slot and the helpers shared by every back end.
#include <atomic>

#include "platform/audio/audio.h"
#include "platform/clock/clock.h"

namespace plat {

namespace {
// Set on the main thread; read by the audio library on the main thread and, for the clock, on
// the mixing thread.
std::atomic<AudioOutputBackend*> g_backend{nullptr};
}  // namespace

int32_t AudioSampleBytes(AudioSampleType type) {
  switch (type) {
    case AudioSampleType::U8: return 1;
    case AudioSampleType::S16: return 2;
    case AudioSampleType::S24: return 3;
    case AudioSampleType::S32:
    case AudioSampleType::F32: return 4;
  }
  return 0;
}

int64_t AudioClockNanoseconds() { return ClockMicroseconds() * 1000; }

int64_t AudioOutputBackend::Nanoseconds() { return AudioClockNanoseconds(); }

bool AudioOutputBackend::CaptureDeviceNames(std::vector<std::string>* out, std::string*) {
  out->clear();
  return true;
}

AudioCaptureStream* AudioOutputBackend::OpenCapture(const char*, const AudioOutputFormat&,
                                                    AudioCaptureProc, void*, std::string* why) {
  if (why) *why = "no capture endpoints";
  return nullptr;
}

AudioOutputBackend* GetAudioOutputBackend() { return g_backend.load(std::memory_order_acquire); }
void SetAudioOutputBackend(AudioOutputBackend* backend) {
  g_backend.store(backend, std::memory_order_release);
}

}  // namespace plat
