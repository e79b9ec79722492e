// Shared set-up for the data-file tests: a clean loader, a temporary folder, and the runner's
// start-up sequence that loads a file.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "runtime/code/error.h"
#include "runtime/core/console.h"
#include "runtime/core/objects/gc.h"
#include "runtime/data/general_info.h"
#include "runtime/data/load_game.h"
#include "runtime/shell/startup.h"
#include "tools/datafile/writer.h"

namespace datatest {

inline std::vector<int>& ExitCodes() {
  static std::vector<int> codes;
  return codes;
}
inline std::vector<std::string>& MessageBoxes() {
  static std::vector<std::string> texts;
  return texts;
}

class LoadTest : public testing::Test {
 protected:
  void SetUp() override {
    Reset();
    std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
    for (char& ch : name)
      if (ch == '/') ch = '_';
    dir = std::filesystem::temp_directory_path() / ("sw_data_" + std::to_string(std::random_device{}()) + "_" + name);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  void TearDown() override {
    // The game a test started goes as the runner's shutdown takes it, with what start-up kept
    // of it (its folder among them), so the next test's game is found and named afresh.
    Startup_UnloadGame();
    Reset();
    // Errors raised by a failed load leave exception structs for the collector.
    GC_Collect();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  static void Reset() {
    LoadGame_Free();
    LoadGame_ResetHooks();
    Startup_ResetSteps();
    // No registration and no game record unless a test sets them: the tests register the
    // builtins their files name.
    Startup_LoadWiring() = StartupLoadWiring{};
    Startup_LoadWiring().exitProcess = [](int code) { ExitCodes().push_back(code); };
    Startup_LoadWiring().showMessage = [](const char* t) { MessageBoxes().push_back(t); };
    Runner_StartupFlags() = RunnerStartupFlags{};
    GeneralInfo_Get() = GeneralInfo{};
    Options_SetDefaults();
    Language_Get() = LanguageTable{};
    ExitCodes().clear();
    MessageBoxes().clear();
  }

  std::string Write(const datafile::DataFileWriter& w, const char* name = "data.win") {
    std::string path = (dir / name).string();
    EXPECT_TRUE(w.WriteFile(path));
    return path;
  }
  void WriteBytes(const std::vector<uint8_t>& bytes, const char* name = "data.win") {
    FILE* f = fopen((dir / name).string().c_str(), "wb");
    ASSERT_TRUE(f);
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
  }
  void WriteText(const char* name, const std::string& text) {
    FILE* f = fopen((dir / name).string().c_str(), "wb");
    ASSERT_TRUE(f);
    fwrite(text.data(), 1, text.size(), f);
    fclose(f);
  }

  // The runner's start-up (the shell's) as far as the loader takes part: find and read, "Get
  // Resolution", graphics, load the data, prepare. Returns whether the game would start.
  bool StartUp(const std::string& gamePath) {
    Runner_StartupFlags().gamePath = gamePath;
    return Startup_LoadGame(&prepassThrew);
  }
  // Loads a writer-built file with every console captured.
  bool Load(const datafile::DataFileWriter& w) { return LoadPath(Write(w)); }
  bool LoadPath(const std::string& path) {
    ProgressConsole().StartCapture();
    DebugConsole().StartCapture();
    OutputConsole().StartCapture();
    bool ok = StartUp(path);
    progress = ProgressConsole().TakeCapture();
    debug = DebugConsole().TakeCapture();
    output = OutputConsole().TakeCapture();
    return ok;
  }

  std::filesystem::path dir;
  std::string progress, debug, output;
  bool prepassThrew = false;
};

// True when every line appears in the text, in this order.
inline testing::AssertionResult InOrder(const std::string& text, const std::vector<std::string>& lines) {
  size_t at = 0;
  for (const std::string& l : lines) {
    size_t p = text.find(l, at);
    if (p == std::string::npos)
      return testing::AssertionFailure() << "missing (in order) \"" << l << "\" in:\n" << text;
    at = p + l.size();
  }
  return testing::AssertionSuccess();
}

// Payload offset of the first chunk with the tag in a built file, 0 when none.
inline size_t FindChunk(const std::vector<uint8_t>& b, const char* tag) {
  for (size_t at = 8; at + 8 <= b.size();) {
    uint32_t len;
    memcpy(&len, b.data() + at + 4, 4);
    if (memcmp(b.data() + at, tag, 4) == 0) return at + 8;
    at += 8 + size_t(len);
  }
  return 0;
}
inline void PatchU32(std::vector<uint8_t>& b, size_t at, uint32_t v) { memcpy(b.data() + at, &v, 4); }
inline uint32_t GetU32(const uint8_t* p) {
  uint32_t v;
  memcpy(&v, p, 4);
  return v;
}

inline size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
}

}  // namespace datatest
