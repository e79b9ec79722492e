// The builtins of the sounds a game makes at run time, over the product's start-up
// (builtin_fixture.h): buffer sounds and play queues with their checks, their buffers' use counts
// and their events, streams, sync groups with the overlay's view of them, and recording from
// SDL's disk driver fed a known file.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "runtime/audio/core/sound_tables.h"
#include "runtime/core/overlay_switches.h"
#include "runtime/files/buffers/buffer_table.h"
#include "tests/audio/builtin_fixture.h"
#include "tests/support/test_waits.h"

namespace {

using testcall::Val;

class ScriptSoundTest : public AudioBuiltinTest {
 protected:
  void TearDown() override {
    AudioBuiltinTest::TearDown();
    Buffer_DeleteAll();
    Runner_StartupFlags().liveWallpaper = false;
  }

  // A fixed buffer of `used` bytes of 16-bit samples (0, 1, 2 ...), or of the type given.
  static int32_t MakeBuffer(int32_t used, int32_t type = eBuffer_Fixed) {
    const int32_t index = Buffer_Create(used > 0 ? used : 16, type, 1);
    IBuffer* b = Buffer_Get(index);
    for (int32_t i = 0; i + 1 < used; i += 2) {
      const int16_t v = int16_t(i / 2 + 1);
      memcpy(b->Data() + i, &v, 2);
    }
    b->RaiseUsedSize(used);
    return index;
  }
  static int32_t Uses(int32_t buffer) { return Buffer_Get(buffer)->refCount; }

  // The queue events posted so far: {queue, buffer, shutdown} each.
  std::vector<std::vector<double>> QueueEvents() {
    std::vector<std::vector<double>> out;
    for (int32_t map : Events(AUDIO_EVENT_PLAYBACK))
      out.push_back({MapReal(map, "queue_id"), MapReal(map, "buffer_id"), MapReal(map, "queue_shutdown")});
    return out;
  }
};

TEST_F(ScriptSoundTest, BufferChecksRaiseTheirMessages) {
  ASSERT_TRUE(LoadGame());
  const int32_t full = MakeBuffer(100), grow = MakeBuffer(100, eBuffer_Grow), empty = MakeBuffer(0);
  const struct {
    std::vector<Val> args;  // buffer, format, rate, offset, length, channels
    std::string message;
  } sounds[] = {
      {{99, 4, 8000, 0, 2, 0}, "audio_create_buffer_sound: invalid buffer id: 99\n"},
      {{grow, 4, 8000, 0, 2, 0}, "audio_create_buffer_sound: unsupported buffer type (buffer_grow)\n"},
      {{empty, 4, 8000, 0, 2, 0}, "audio_create_buffer_sound: buffer with index " + std::to_string(empty) + " is empty\n"},
      {{full, 2, 8000, 0, 2, 0}, "audio_create_buffer_sound: unsupported format (use buffer_u8 or buffer_s16)\n"},
      {{full, 4, 7999, 0, 2, 0}, "audio_create_buffer_sound: unsupported sample rate (use a value between 8kHz and 48kHz)\n"},
      {{full, 4, 48001, 0, 2, 0}, "audio_create_buffer_sound: unsupported sample rate (use a value between 8kHz and 48kHz)\n"},
      {{full, 4, 8000, -2, 2, 0}, "audio_create_buffer_sound: offset cannot be a negative value\n"},
      {{full, 4, 8000, 60, 50, 0}, "audio_create_buffer_sound: not enough data in buffer to create sound with offset 60 length 50"},
      {{full, 4, 8000, 0, 0, 3}, "audio_create_buffer_sound: channels should be audio_mono, audio_stereo, or audio_3d"},
      {{full, 4, 8000, 0, 0, 1}, "audio_create_buffer_sound: length must be greater than zero"},
  };
  for (const auto& c : sounds) EXPECT_EQ(ErrorOf("audio_create_buffer_sound", c.args), c.message);
  const struct {
    std::vector<Val> args;  // queue, buffer, offset, length
    std::string message;
  } queued[] = {
      {{200000, 99, 0, 2}, "audio_queue_sound: invalid buffer id: 99\n"},
      {{200000, grow, 0, 2}, "audio_queue_sound: unsupported buffer type (buffer_grow)\n"},
      {{200000, empty, 0, 2}, "audio_queue_sound: buffer with index " + std::to_string(empty) + " is empty\n"},
      {{200000, full, -1, 2}, "audio_queue_sound: offset cannot be a negative value\n"},
      {{200000, full, 60, 50}, "audio_queue_sound: not enough data in buffer to queue sound with offset 60 and length 50"},
      {{200000, full, 0, 0}, "audio_queue_sound: length must be greater than zero"},
  };
  for (const auto& c : queued) EXPECT_EQ(ErrorOf("audio_queue_sound", c.args), c.message);
  const struct {
    std::vector<Val> args;  // format, rate, channels
    std::string message;
  } queues[] = {
      {{4, 8000, 3}, "audio_create_play_queue: channels should be audio_mono, audio_stereo, or audio_3d"},
      {{4, 50000, 0}, "audio_create_play_queue: unsupported sample rate (use a value between 8kHz and 48kHz)\n"},
      {{3, 8000, 0}, "audio_create_play_queue: unsupported format (use buffer_u8 or buffer_s16)"},
  };
  for (const auto& c : queues) EXPECT_EQ(ErrorOf("audio_create_play_queue", c.args), c.message);
  EXPECT_EQ(Uses(full), 0);
  // A queue id that names no queue is refused by the core.
  testing::internal::CaptureStdout();
  EXPECT_EQ(Call("audio_queue_sound", {200005, full, 0, 2}).Real(), -1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "audio_queue_buffer_sound: Invalid queue id: 200005\n");
  EXPECT_EQ(Uses(full), 0);
}

// A buffer sound is a sound reference; its buffer cannot be deleted while the sound lives, and the
// sound keeps playing what the buffer held when it was made.
TEST_F(ScriptSoundTest, BufferSoundsHoldTheirBuffer) {
  ASSERT_TRUE(LoadGame());
  const int32_t buffer = MakeBuffer(100);
  const Val sound = Call("audio_create_buffer_sound", {buffer, 4, 8000, 20, 80, 1});
  ASSERT_EQ(sound.v.Kind(), VALUE_REF);
  EXPECT_EQ(sound.Real(), 100000);
  EXPECT_EQ(Uses(buffer), 1);
  EXPECT_NEAR(Call("audio_sound_length", {100000}).Real(), 20.0 / 8000, 1e-9);  // 80 bytes of stereo 16-bit
  EXPECT_EQ(ErrorOf("buffer_delete", {Val::Ref(buffer, REFTYPE_BUFFER)}), "Cannot delete buffer, it's in use by 1 others");
  Buffer_Get(buffer)->Resize(4);  // the sound has its own copy
  EXPECT_GT(Call("audio_play_sound", {100000, 0, Val::Bool(false)}).Real(), 400000);
  EXPECT_EQ(Call("audio_free_buffer_sound", {100000}).Real(), 1);
  EXPECT_EQ(Uses(buffer), 0);
  EXPECT_EQ(Call("audio_free_buffer_sound", {100000}).Real(), 0);
  EXPECT_EQ(Call("audio_exists", {100000}).Real(), 0);
}

// Three buffers queued and played come back as three events in order, as the queue finishes
// each; a queue freed with buffers left posts theirs, flagged as flushed, before the call
// returns.
TEST_F(ScriptSoundTest, QueuesReportEveryBuffer) {
  ASSERT_TRUE(LoadGame());
  testing::internal::CaptureStdout();
  const int32_t queue = int32_t(Call("audio_create_play_queue", {4, 8000, 0}).Real());
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "create queue 200000\n");
  ASSERT_EQ(queue, 200000);
  const int32_t buffers[3] = {MakeBuffer(1600), MakeBuffer(1600), MakeBuffer(1600)};  // 0.1 s each
  int32_t voice = -1;
  for (int32_t b : buffers) {
    const int32_t v = int32_t(Call("audio_queue_sound", {queue, b, 0, 1600}).Real());
    if (voice == -1) voice = v;
    EXPECT_EQ(v, voice);  // one voice plays the whole queue
    EXPECT_EQ(Uses(b), 1);
  }
  EXPECT_GT(Call("audio_play_sound", {queue, 0, Val::Bool(false)}).Real(), voice);
  std::vector<std::vector<double>> expected;
  for (int32_t b : buffers) {
    backend.stream->Render(4900);  // a little over 0.1 s of the 48000 Hz output
    Startup_FrameAudioStep();
    expected.push_back({double(queue), double(b), 0});
    EXPECT_EQ(QueueEvents(), expected);
    EXPECT_EQ(Uses(b), 0);
  }
  // The second queue keeps two buffers when it is freed.
  testing::internal::CaptureStdout();
  const int32_t second = int32_t(Call("audio_create_play_queue", {4, 8000, 1}).Real());
  testing::internal::GetCapturedStdout();
  const int32_t left[2] = {MakeBuffer(400), MakeBuffer(400)};
  for (int32_t b : left) Call("audio_queue_sound", {second, b, 0, 400});
  EXPECT_EQ(Call("audio_free_play_queue", {second}).Real(), 1);
  expected.push_back({double(second), double(left[0]), 1});
  expected.push_back({double(second), double(left[1]), 1});
  EXPECT_EQ(QueueEvents(), expected);
  EXPECT_EQ(Uses(left[0]) + Uses(left[1]), 0);
  EXPECT_EQ(Call("audio_free_play_queue", {second}).Real(), 0);
}

TEST_F(ScriptSoundTest, StreamsAreFoundInTheSaveAreaOrTheBundle) {
  ASSERT_TRUE(LoadGame());
  const std::vector<uint8_t> ogg =
      soundfile::EncodeOgg(soundfile::Tone(11025, 1, 22050, 440, 0.5), 1, 22050);
  std::ofstream((dir / "mus_theme.ogg").string(), std::ios::binary)
      .write(reinterpret_cast<const char*>(ogg.data()), long(ogg.size()));
  const Val stream = Call("audio_create_stream", {"mus_theme.ogg"});
  ASSERT_EQ(stream.v.Kind(), VALUE_REF);
  EXPECT_EQ(stream.Real(), 300000);
  EXPECT_EQ(Audio_GetSound(300000)->filePath, (dir / "mus_theme.ogg").string());
  EXPECT_EQ(Call("audio_get_type", {300000}).Real(), 1);
  EXPECT_NEAR(Call("audio_sound_length", {300000}).Real(), 0.5, 1e-6);
  EXPECT_EQ(ErrorOf("audio_create_stream", {"mus_gone.ogg"}), "audio_create_stream: could not find file 'mus_gone.ogg'\n");
  EXPECT_EQ(ErrorOf("audio_create_stream", {"../outside.ogg"}), "audio_create_stream: could not find file '../outside.ogg'\n");
  EXPECT_EQ(Call("audio_destroy_stream", {300000}).Real(), 1);
  EXPECT_EQ(Call("audio_destroy_stream", {300000}).Real(), -1);
  testing::internal::CaptureStdout();
  EXPECT_EQ(Call("audio_destroy_stream", {5}).Real(), -1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "audio_destroy_stream : Invalid stream id: 5\n");
  // The tick deletes it, nothing playing it.
  Startup_FrameAudioStep();
  EXPECT_EQ(AudioCore().streams[0], nullptr);
}

// The overlay's sync-group text reads the real groups: their count, and the watched one's tracks.
TEST_F(ScriptSoundTest, SyncGroupsThroughTheBuiltinsAndTheOverlay) {
  ASSERT_TRUE(LoadGame());
  const std::vector<uint8_t> ogg = soundfile::EncodeOgg(soundfile::Tone(22050, 1, 22050, 440, 0.5), 1, 22050);
  std::ofstream((dir / "mus_stem.ogg").string(), std::ios::binary)
      .write(reinterpret_cast<const char*>(ogg.data()), long(ogg.size()));
  const int32_t stem = int32_t(Call("audio_create_stream", {"mus_stem.ogg"}).Real());
  EXPECT_EQ(Call("audio_create_sync_group", {1}).Real(), 0);
  EXPECT_EQ(Call("audio_create_sync_group", {Val::Bool(false)}).Real(), 1);
  EXPECT_EQ(Call("audio_play_in_sync_group", {0, Val::Ref(stem, REFTYPE_SOUND)}).Real(), 0);
  EXPECT_EQ(Call("audio_play_in_sync_group", {0, stem}).Real(), 1);
  testing::internal::CaptureStdout();  // sound 7 is past the asset table: said on the way
  EXPECT_EQ(ErrorOf("audio_play_in_sync_group", {0, 7}), "audio_play_in_sync_group argument 2 invalid reference to (sound) - requested 7");
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(Call("audio_sync_group_is_playing", {0}).v.Kind(), VALUE_BOOL);
  AudioSyncGroupDebugInfo info;
  EXPECT_FALSE(AudioIF_SyncGroupDebugInfo(&info));
  EXPECT_EQ(info.groupCount, 2);
  EXPECT_EQ(Call("audio_sync_group_debug", {0}).Real(), 0);
  EXPECT_EQ(DebugOverlayFlags, OVERLAY_SHOWN | OVERLAY_VOICE_TEXT);
  ASSERT_TRUE(AudioIF_SyncGroupDebugInfo(&info));
  EXPECT_EQ(info.group, 0);
  ASSERT_EQ(info.tracks.size(), 2u);
  EXPECT_EQ(std::string(info.tracks[1].name), (dir / "mus_stem.ogg").string());
  EXPECT_EQ(info.tracks[1].sampleRate, 22050);
  Call("audio_start_sync_group", {0});
  EXPECT_TRUE(Test_WaitUntil([&] { return Call("audio_sync_group_is_playing", {0}).Real() == 1; },
                             std::chrono::milliseconds(2)));
  Call("audio_stop_sync_group", {0});
  Call("audio_destroy_sync_group", {1});
  Call("audio_sync_group_debug", {-1});
  EXPECT_EQ(DebugOverlayFlags, 0u);
  ASSERT_FALSE(AudioIF_SyncGroupDebugInfo(&info));
  EXPECT_EQ(info.groupCount, 2);
}

TEST_F(ScriptSoundTest, ALiveWallpaperRecordsNothing) {
  ASSERT_TRUE(LoadGame());
  Runner_StartupFlags().liveWallpaper = true;
  EXPECT_EQ(Call("audio_get_recorder_count").Real(), 0);
  for (const char* name : {"audio_start_recording", "audio_stop_recording", "audio_get_recorder_info"})
    EXPECT_EQ(ErrorOf(name, {0}), std::string("Error :: ") + name + " invalid in a Live Wallpaper\n");
}

// Output on the test device; capture through SDL, whose disk driver reads a file. The packets of
// the capture wait for the test to let them through (Release): however soon SDL's thread reads the
// file once the device is open, nothing of it reaches the recorder before the test says.
class SdlCaptureBackend final : public plat::AudioOutputBackend {
 public:
  explicit SdlCaptureBackend(plat::TestAudioBackend* output) : output_(output), sdl_(plat::CreateSdlAudioBackend()) {}
  ~SdlCaptureBackend() override { delete sdl_; }
  const char* Name() const override { return "test output, sdl capture"; }
  bool DefaultFormat(plat::AudioOutputFormat* out, std::string* why) override { return output_->DefaultFormat(out, why); }
  plat::AudioOutputStream* OpenOutput(const plat::AudioOutputFormat& f, int32_t period, plat::AudioRenderProc render,
                                      void* user, std::string* why) override {
    return output_->OpenOutput(f, period, render, user, why);
  }
  int64_t Nanoseconds() override { return output_->Nanoseconds(); }
  bool CaptureDeviceNames(std::vector<std::string>* out, std::string* why) override {
    return sdl_->CaptureDeviceNames(out, why);
  }
  plat::AudioCaptureStream* OpenCapture(const char* name, const plat::AudioOutputFormat& wanted,
                                        plat::AudioCaptureProc capture, void* user, std::string* why) override {
    capture_ = capture;
    user_ = user;
    return sdl_->OpenCapture(name, wanted, &SdlCaptureBackend::Held, this, why);
  }
  // Lets the packets through, the one SDL's thread holds and every one after it.
  void Release() {
    {
      std::lock_guard<std::mutex> hold(lock_);
      released_ = true;
    }
    opened_.notify_all();
  }

 private:
  static void Held(void* self, const void* data, int32_t frames, bool silent) {
    auto* b = static_cast<SdlCaptureBackend*>(self);
    {
      std::unique_lock<std::mutex> hold(b->lock_);
      b->opened_.wait(hold, [b] { return b->released_; });
    }
    b->capture_(b->user_, data, frames, silent);
  }

  plat::TestAudioBackend* output_;
  plat::AudioOutputBackend* sdl_;
  plat::AudioCaptureProc capture_ = nullptr;  // set before SDL's thread starts
  void* user_ = nullptr;
  std::mutex lock_;
  std::condition_variable opened_;
  bool released_ = false;  // under lock_
};

class SdlRecordingTest : public ScriptSoundTest {
 protected:
  plat::AudioOutputBackend* Backend() override {
    if (!capture) {
      // Half a second of known float samples at 16000 Hz, none of them silent.
      input = (std::filesystem::temp_directory_path() / ("sw_capture_" + std::to_string(::getpid()) + ".raw")).string();
      samples.resize(8000);
      for (size_t i = 0; i < samples.size(); ++i) samples[i] = 0.1f + 0.8f * float(i % 1000) / 1000.0f * (i % 2 ? 1 : -1);
      std::ofstream(input, std::ios::binary)
          .write(reinterpret_cast<const char*>(samples.data()), long(samples.size() * sizeof(float)));
      setenv("SDL_AUDIODRIVER", "disk", 1);
      setenv("SDL_DISKAUDIOFILEIN", input.c_str(), 1);
      capture = std::make_unique<SdlCaptureBackend>(&backend);
    }
    return capture.get();
  }
  void TearDown() override {
    if (capture) capture->Release();  // a packet still held goes on, so that the device can close
    ScriptSoundTest::TearDown();
    capture.reset();
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILEIN");
    std::remove(input.c_str());
  }

  std::unique_ptr<SdlCaptureBackend> capture;
  std::string input;
  std::vector<float> samples;
};

// The disk driver delivers the file as mono float at 16000 Hz: each sample arrives as the whole
// part of itself × 32767, in order, in the buffers of the Audio Recording events. (The packets are
// held until the recording has started: the file comes from its first sample.)
TEST_F(SdlRecordingTest, RecordingEventsDeliverTheCapturedFile) {
  ASSERT_TRUE(LoadGame());
  ASSERT_EQ(Call("audio_get_recorder_count").Real(), 1);
  const Val info = Call("audio_get_recorder_info", {0});
  ASSERT_EQ(info.v.Kind(), VALUE_REF);
  const int32_t map = int32_t(info.Real());
  EXPECT_EQ(MapText(map, "name"), "System audio capture device");
  EXPECT_EQ(MapReal(map, "data_format"), 4);
  EXPECT_EQ(MapReal(map, "sample_rate"), 16000);
  EXPECT_EQ(MapReal(map, "channels"), 0);
  testing::internal::CaptureStdout();
  EXPECT_EQ(Call("audio_start_recording", {0}).Real(), 0);
  EXPECT_EQ(Call("audio_start_recording", {0}).Real(), -1);
  EXPECT_EQ(Call("audio_stop_recording", {3}).Real(), -1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "audio_start_recording: device 0 already recording\n"
            "audio_stop_recording : recorder 3 is not currently recording\n");
  capture->Release();
  // The device records in real time, the file's length and a little more (a hang guard only).
  std::vector<int16_t> got;
  size_t seen = 0;
  const auto deadline = Test_HangDeadline();
  while (got.size() < samples.size() + 1000 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    Startup_FrameAudioStep();
    const std::vector<int32_t> events = Events(AUDIO_EVENT_RECORDING);
    for (; seen < events.size(); ++seen) {
      EXPECT_EQ(MapReal(events[seen], "channel_index"), 0);
      IBuffer* b = Buffer_Get(int32_t(MapReal(events[seen], "buffer_id")));
      ASSERT_NE(b, nullptr);
      ASSERT_EQ(b->UsedSize(), int32_t(MapReal(events[seen], "data_len")));
      const auto* p = reinterpret_cast<const int16_t*>(b->Data());
      got.insert(got.end(), p, p + b->UsedSize() / 2);
    }
  }
  EXPECT_EQ(Call("audio_stop_recording", {0}).Real(), 0);
  // The file, then silence once it ends.
  ASSERT_GE(got.size(), samples.size());
  size_t mismatches = 0, first = samples.size();
  for (size_t i = 0; i < samples.size(); ++i) {
    if (got[i] == int16_t(samples[i] * 32767.0f)) continue;
    ++mismatches;
    first = std::min(first, i);
  }
  EXPECT_EQ(mismatches, 0u) << "the first at sample " << first;
  for (size_t i = samples.size(); i < got.size(); ++i) ASSERT_EQ(got[i], 0) << i;
}

}  // namespace
