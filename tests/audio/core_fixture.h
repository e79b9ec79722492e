// Fixture for the audio core: the audio library on the test device (no thread, the test sets
// the clock and mixes periods itself), 128 sources, the listener, and helpers that add sound
// assets from WAV or Ogg bytes, play them and run ticks.
#pragma once
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "platform/threads/threads.h"
#include "runtime/audio/core/audio_core_state.h"
#include "runtime/audio/core/audio_emitter.h"
#include "runtime/audio/core/audio_groups.h"
#include "runtime/audio/core/audio_tick.h"
#include "runtime/audio/core/emitters.h"
#include "runtime/audio/core/listener.h"
#include "runtime/audio/core/ogg/ogg_audio.h"
#include "runtime/audio/core/ogg/ogg_channel.h"
#include "runtime/audio/core/sound_properties.h"
#include "runtime/audio/core/sound_tables.h"
#include "runtime/audio/core/voices.h"
#include "runtime/audio/mixer/al_records.h"
#include "runtime/core/memory/memory.h"
#include "tests/audio/audio_fixture.h"
#include "tools/soundfile/sound_files.h"

// A thread maker that always fails (Ogg_SetThreadCreate), as a system out of threads would.
inline bool AudioTest_RefuseThread(void**, plat::ThreadProc, void*, int* error) {
  *error = 11;
  return false;
}

// A thread maker (Ogg_SetThreadCreate) whose threads wait at their start, before their first
// pass, until the test lets them go: what a streaming thread has not done yet is then what the
// test sees, however soon the thread would have run. Let go (Release) before anything waits for
// them, and held again (Hold) for the next test.
class AudioTest_HeldThreads {
 public:
  static bool Create(void** handle, plat::ThreadProc proc, void* arg, int* error) {
    auto* start = new Start{proc, arg};
    if (plat::Thread_Create(handle, &Run, start, error)) return true;
    delete start;
    return false;
  }
  static void Release() {
    {
      std::lock_guard<std::mutex> hold(Gate().lock);
      Gate().open = true;
    }
    Gate().opened.notify_all();
  }
  static void Hold() {
    std::lock_guard<std::mutex> hold(Gate().lock);
    Gate().open = false;
  }

 private:
  struct Start {
    plat::ThreadProc proc;
    void* arg;
  };
  struct State {
    std::mutex lock;
    std::condition_variable opened;
    bool open = false;  // under lock
  };
  static State& Gate() {
    static State gate;
    return gate;
  }
  static void Run(void* p) {
    const Start start = *static_cast<Start*>(p);
    delete static_cast<Start*>(p);
    {
      std::unique_lock<std::mutex> hold(Gate().lock);
      Gate().opened.wait(hold, [] { return Gate().open; });
    }
    start.proc(start.arg);
  }
};

class AudioCoreTest : public AudioTest {
 public:
  static constexpr int64_t kMs = 1000000;  // ns

  void SetUp() override {
    AudioTest::SetUp();
    AudioCore_ResetState();
    Audio_CreateSources(128);
    Audio_CreateListener();
  }

  void TearDown() override {
    Audio_StopAll(true);
    COggAudio_Get().Shutdown();
    Audio_DeleteSources();
    Audio_FreeListener();
    Audio_FreeGroups();
    while (uint8_t* block = Audio_PopFreedGroupData()) MemoryManager_Free(block);
    Audio_FreeEmitters();
    Audio_FreeSounds();
    Audio_FreeVoices();
    AudioCore_ResetState();
    AudioTest::TearDown();
  }

  // Bytes as a data entry: a u32 length, then the bytes (kept by the fixture).
  const uint8_t* Entry(const std::vector<uint8_t>& bytes) {
    entries.emplace_back(4 + bytes.size());
    const uint32_t n = uint32_t(bytes.size());
    memcpy(entries.back().data(), &n, 4);
    if (n) memcpy(entries.back().data() + 4, bytes.data(), n);
    return entries.back().data();
  }

  // An asset named `file` of the kind, its data bound and (group 0) prepared; its index.
  int32_t AddAsset(const std::string& file, const std::vector<uint8_t>& bytes, int32_t kind = 0,
                   int32_t group = 0, float volume = 1.0f) {
    AudioSoundEntry e{file.c_str(), nullptr, kind, volume, group, 0};
    const int32_t index = Audio_AddSoundAsset(e);
    AudioSound* s = Audio_GetSound(index);
    s->data = Entry(bytes);
    s->dataSize = uint32_t(bytes.size());
    if (group == 0) Audio_LoadSoundData(s, 0);
    return index;
  }
  // A WAV asset: mono 16-bit at 10000 Hz, `frames` frames of a steady value.
  int32_t AddWav(const std::string& file, uint32_t frames = 10000, int32_t group = 0) {
    soundfile::WavSpec w;
    w.rate = 10000;
    w.data.assign(size_t(frames) * 2, 0x10);
    return AddAsset(file, soundfile::MakeWav(w), 0, group);
  }

  int32_t Play(int32_t sound, double priority = 0, bool loop = false) {
    AudioPlayRequest r;
    r.sound = sound;
    r.priority = priority;
    r.loop = loop;
    return Audio_PlaySound(r);
  }

  // One audio tick after `ns` more of the clock.
  void Tick(int64_t ns = 16 * kMs) {
    backend.now += ns;
    Audio_Tick();
  }

  ALuint SourceOf(int32_t voiceId) { return Audio_GetVoiceSource(Audio_FindVoice(voiceId)); }
  // The gain last set on the source (AL_GAIN reads the gain of the last mixed period).
  float SourceGain(ALuint source) {
    std::lock_guard<std::mutex> hold(context->mutex);
    const ALsource* s = TdAL_FindSource(context, source);
    return s ? s->targetGain : -1.0f;
  }
  ALsource* Source(ALuint source) { return TdAL_FindSource(context, source); }

  // Standard output while f runs.
  template <class F>
  std::string Printed(F&& f) {
    testing::internal::CaptureStdout();
    f();
    return testing::internal::GetCapturedStdout();
  }

  std::deque<std::vector<uint8_t>> entries;
};
