// Fixture for the audio builtins over the product's start-up: a writer-built game with sounds,
// groups and a group file is loaded and prepared through Startup_LoadGame (which starts audio on
// the test output), and the builtins are called by name through the registry as compiled scripts
// call them; the async events the audio step posts are read back as their maps.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/audio/test/test_output.h"
#include "runtime/audio/core/audio_core_state.h"
#include "runtime/audio/interface/audio_interface.h"
#include "runtime/audio/mixer/output_devices.h"
#include "runtime/core/console.h"
#include "runtime/core/mutex.h"
#include "runtime/data/load_game.h"
#include "runtime/ds/ds.h"
#include "runtime/ds/ds_map.h"
#include "runtime/files/save_area.h"
#include "runtime/net/http_requests.h"
#include "runtime/shell/startup.h"
#include "tests/audio/product_wiring.h"
#include "tests/support/builtin_call.h"
#include "tests/support/object_world.h"
#include "tools/datafile/writer_audio.h"
#include "tools/soundfile/sound_files.h"
#include "tests/support/builtins_present.h"

class AudioBuiltinTest : public ::testing::Test {
 protected:
  using Val = testcall::Val;

  // The back end audio opens its output (and capture) through.
  virtual plat::AudioOutputBackend* Backend() { return &backend; }

  void SetUp() override {
    TdAL_Reset();
    plat::SetAudioOutputBackend(Backend());
    ObjectWorld_SetUp();
    // The product's wiring throughout: hooks, registrations, chunk readers, preparation steps
    // (audio starts in PrepareGame).
    dir = AudioTest_InstallProductWiring("sw_audio_if_");
    AudioIF_Reset();
  }

  void TearDown() override {
    Startup_UnloadGame();
    AudioIF_Reset();
    DS_FreeAll();
    LoadGame_ResetHooks();
    Startup_InstallHooks();
    LoadSave_Reset();
    ObjectWorld_TearDown();
    plat::SetAudioOutputBackend(nullptr);
    TdAL_Reset();
    AudioCore_ResetState();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }

  // Groups "audiogroup_default" and "music"; snd_click (group 0, 0.1 s), snd_music (group 1,
  // data in audiogroup1.dat).
  bool LoadGame(bool noAudio = false) {
    Runner_StartupFlags().noAudio = noAudio;
    soundfile::WavSpec wav;
    wav.rate = 8000;
    wav.data.assign(1600, 3);  // 800 frames of 16-bit mono: 0.1 s
    const std::vector<uint8_t> bytes = soundfile::MakeWav(wav);
    datafile::DataFileWriter w;
    datafile::AddSounds(w, {{true, "snd_click.wav", 0, 1.0f, 0, 0}, {true, "snd_music.wav", 0, 1.0f, 1, 0}});
    datafile::AddAudioGroups(w, {"audiogroup_default", "music"});
    datafile::AddAudioData(w, {{true, bytes}});
    const std::string path = (dir / "data.win").string();
    const std::vector<uint8_t> file = w.Build();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), long(file.size()));
    EXPECT_TRUE(datafile::WriteAudioGroupFile(path, 1, {{true, bytes}}));
    Runner_StartupFlags().gamePath = path;
    Test_EnsureBuiltins("audio_play_sound", Startup_RegisterBuiltins);
    ProgressConsole().StartCapture();
    DebugConsole().StartCapture();
    testing::internal::CaptureStdout();
    const bool ok = Startup_LoadGame();
    testing::internal::GetCapturedStdout();
    ProgressConsole().TakeCapture();
    DebugConsole().TakeCapture();
    return ok;
  }

  static Val Call(const char* name, std::vector<Val> args = {}) { return testcall::Call(name, std::move(args)); }
  // The message a call raises, or "".
  static std::string ErrorOf(const char* name, std::vector<Val> args = {}) {
    return testcall::Raised(name, std::move(args));
  }

  // The async events of a subtype queued for the asynchronous pass, as their maps.
  static std::vector<int32_t> Events(int32_t subtype) {
    std::vector<int32_t> maps;
    MutexLock lock(Http_Mutex());
    for (HttpRequest* r = Http_FirstRequest(); r; r = r->next) {
      int32_t map = -1, posted = 0;
      if (AsyncEvent_Peek(r, &map, &posted) && posted == subtype) maps.push_back(map);
    }
    return maps;
  }
  static double MapReal(int32_t map, const char* key) {
    RValue k;
    RValue::InitString(k, key);
    const DSMapEntry* e = DSMap_Get(map)->Find(k);
    RValue::FreeIfOwning(k);
    return e ? RValue_ToReal(&e->value) : NAN;
  }
  static std::string MapText(int32_t map, const char* key) {
    RValue k;
    RValue::InitString(k, key);
    const DSMapEntry* e = DSMap_Get(map)->Find(k);
    RValue::FreeIfOwning(k);
    return e && e->value.Kind() == VALUE_STRING ? RValue::GetString(e->value) : "";
  }

  plat::TestAudioBackend backend;
  std::filesystem::path dir;
};
