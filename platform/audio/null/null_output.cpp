// The null output: mixes on a timer and throws the result away, so a game without a sound
// device keeps its sound timing (sources still end, playback-ended events still arrive).
#include <atomic>
#include <cstdlib>

#include "platform/audio/audio.h"
#include "platform/clock/clock.h"
#include "platform/threads/threads.h"

namespace plat {
namespace {

class NullOutputStream final : public AudioOutputStream {
 public:
  NullOutputStream(const AudioOutputFormat& format, int32_t periodFrames, AudioRenderProc render,
                   void* user)
      : format_(format),
        period_(periodFrames > 0 ? periodFrames : 1),
        render_(render),
        user_(user) {}
  ~NullOutputStream() override { Stop(); }

  bool Start() override {
    if (thread_) return true;
    stop_.store(false, std::memory_order_relaxed);
    int error = 0;
    return Thread_Create(&thread_, &NullOutputStream::Loop, this, &error);
  }

  // Safe to call twice: the second call finds no thread.
  void Stop() override {
    if (!thread_) return;
    stop_.store(true, std::memory_order_release);
    Thread_Wait(thread_);
    thread_ = nullptr;
    stop_.store(false, std::memory_order_relaxed);
  }

  const AudioOutputFormat& Format() const override { return format_; }

 private:
  static void Loop(void* self) { static_cast<NullOutputStream*>(self)->Run(); }

  // One block each time `period_` frames of real time have passed since `start`. The start
  // moves on by the period rounded down to whole microseconds, as a timer would.
  void Run() {
    const size_t bytes =
        size_t(AudioSampleBytes(format_.sample)) * size_t(format_.channels) * size_t(period_);
    void* block = calloc(bytes ? bytes : 1, 1);
    if (!block) return;
    const double frequency = format_.frequency > 0 ? double(format_.frequency) : 48000.0;
    const double periodSeconds = double(period_) / frequency;
    const int64_t step = int64_t(periodSeconds * 1000000.0) * 1000;
    int64_t start = AudioClockNanoseconds();
    while (!stop_.load(std::memory_order_acquire)) {
      int64_t elapsed = int64_t(double(AudioClockNanoseconds() - start) / 1e9 * frequency);
      if (elapsed < period_) {
        SleepMicroseconds(1000);
        continue;
      }
      while (elapsed >= period_ && !stop_.load(std::memory_order_acquire)) {
        render_(user_, block, period_);
        elapsed -= period_;
        start += step;
      }
    }
    free(block);
  }

  const AudioOutputFormat format_;
  const int32_t period_;
  const AudioRenderProc render_;
  void* const user_;
  void* thread_ = nullptr;         // owner's thread only
  std::atomic<bool> stop_{false};  // owner writes, stream thread reads
};

}  // namespace

AudioOutputStream* OpenNullAudioOutput(const AudioOutputFormat& format, int32_t periodFrames,
                                       AudioRenderProc render, void* user) {
  return new NullOutputStream(format, periodFrames, render, user);
}

}  // namespace plat
