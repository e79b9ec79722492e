// Every builtin that takes a file name, given a name that is no regular file: a FIFO nobody
// opens the other end of, a folder, and a link to a device (/dev/zero), each in the save area
// and in the game's folder. Run as a debugger's watch runs it (with its time bound) and as the
// game's own code, each call returns without waiting on the FIFO, a reader gives what it gives
// for a missing name, and the game plays on.
//
// An open that waited on a FIFO would hold the test for ever, so a helper opens the FIFOs' other
// end when it sees a call waiting in an open of one: it lets the open go on, and a call it had to
// let go counts as one that waited.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "runtime/code/error.h"
#include "runtime/core/error_report.h"
#include "runtime/core/value.h"
#include "runtime/files/save_area.h"
#include "tests/support/fifo_releaser.h"
#include "tests/support/game_driver.h"
#include "tests/support/named_file_calls.h"
#include "tests/support/step_clock.h"
#include "tests/support/watch_runs.h"

namespace named_files {
namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

// A watch's time bound, as the debugger link gives the first watch of a service, on a clock
// that moves a millisecond at each read inside a builtin's call and stands still outside one:
// every watch reaches its call, however long a loaded machine keeps the thread from its core.
constexpr int64_t kBoundUs = 4000;

// The names that are no regular file, and the one that names nothing.
const char* const kFifo = "wt_fifo";
const char* const kFolder = "wt_folder";
const char* const kDeviceLink = "wt_zero";
const char* const kMissing = "wt_missing";

// What a run returned, in words that compare: its kind and its value.
std::string Words(const RValue& v) {
  if (v.Kind() == VALUE_STRING) return "text " + std::string(RValue::GetString(v));
  if (v.Kind() == VALUE_UNDEFINED) return "undefined";
  return "kind " + std::to_string(int(v.Kind())) + " " + std::to_string(RValue_ToReal(&v));
}

class NamedFilesThatAreNoFiles : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_game.Boot()) << m_game.Error();
    StepClock::Set(1000, true);
    ASSERT_TRUE(m_game.Step(2));
    m_self = m_runs.MakeSelf();
    // A writer whose reader went away gets EPIPE, not the signal that would end the tests.
    m_pipeSignal = signal(SIGPIPE, SIG_IGN);
    m_bundle = (fs::temp_directory_path() / ("sw_named_files_" + std::to_string(getpid()))).string();
    fs::remove_all(m_bundle);
    fs::create_directories(m_bundle);
    m_previousBundle = LoadSave_GetBundleDirectory();
    LoadSave_SetBundleDirectory(m_bundle.c_str());
    char saved[4096];
    ASSERT_EQ(LoadSave_ResolveSavePath(saved, sizeof saved, kFifo), 0);
    m_save = fs::path(saved).parent_path().string();
    MakeEntries();
  }
  void TearDown() override {
    StepClock::GiveBack();
    LoadSave_SetBundleDirectory(m_previousBundle.c_str());
    signal(SIGPIPE, m_pipeSignal);
    std::error_code ec;
    fs::remove_all(m_bundle, ec);
    for (const char* name : {kFifo, kFolder, kDeviceLink, "wt_source", "wt_copied", "wt_unzipped"})
      fs::remove_all(fs::path(m_save) / name, ec);
  }
  // The entries in both places, made anew (a writer of the save area may have replaced one with a
  // file of its own, as it replaces any file it writes).
  void MakeEntries() {
    for (const std::string& folder : {m_bundle, m_save}) {
      const fs::path at(folder);
      std::error_code ec;
      for (const char* name : {kFifo, kFolder, kDeviceLink, "wt_copied", "wt_unzipped"}) fs::remove_all(at / name, ec);
      ASSERT_EQ(mkfifo((at / kFifo).c_str(), 0600), 0);
      fs::create_directory(at / kFolder);
      fs::create_symlink("/dev/zero", at / kDeviceLink);
      if (!fs::exists(at / "wt_source")) {
        FILE* f = fopen((at / "wt_source").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        fputs("text", f);
        fclose(f);
      }
    }
  }
  std::string NameFor(const NamedFileCall& call, const char* entry) const {
    return call.fullPath ? m_bundle + "/" + entry : std::string(entry);
  }
  std::vector<std::string> Fifos() const { return {m_bundle + "/" + kFifo, m_save + "/" + kFifo}; }
  // The game's own run of the call on the name: what it returned.
  std::string AsGame(const NamedFileCall& call, const std::string& name) {
    RValue result;
    result.ConstructUndefined();
    try {
      m_runs.RunAsGame(call.code(name), m_self, &result);
    } catch (TdBDLException& e) {
      RValue::FreeIfOwning(e.value);
      return std::string("raised ") + Error_LastReport();
    }
    std::string words = Words(result);
    RValue::FreeIfOwningNoThrow(result);
    return words;
  }

  GameDriver m_game;
  CInstance* m_self = nullptr;
  WatchRuns m_runs{"named_files", 3400000};
  std::string m_bundle, m_previousBundle, m_save;
  void (*m_pipeSignal)(int) = SIG_DFL;
};

// No call waits on what is no regular file, in a watch or in the game's own code; a reader gives
// for it what it gives for a missing name; the game plays on.
TEST_F(NamedFilesThatAreNoFiles, NoCallWaitsAndAReaderFailsAsForAMissingFile) {
  FifoReleaser releaser(Fifos());
  double slowestMs = 0;
  for (const NamedFileCall& call : NamedFileCalls()) {
    const std::string missing = call.comparable && !call.writes ? AsGame(call, NameFor(call, kMissing)) : "";
    for (const char* entry : {kFifo, kFolder, kDeviceLink}) {
      SCOPED_TRACE(std::string(call.what) + " of " + entry);
      const std::string name = NameFor(call, entry);
      for (const bool watch : {true, false}) {
        SCOPED_TRACE(watch ? "in a watch" : "in the game's own code");
        MakeEntries();
        const int letGo = releaser.LetGo();
        const Clock::time_point start = Clock::now();
        releaser.CallStarts();
        std::string got;
        if (watch) m_runs.Run(call.code(name), m_self, kBoundUs);
        else got = AsGame(call, name);
        releaser.CallEnds();
        slowestMs = std::max(slowestMs, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        EXPECT_EQ(releaser.LetGo(), letGo) << "the call waited on the FIFO until its other end was opened";
        if (!watch && !missing.empty()) {
          EXPECT_EQ(got, missing);
        }
      }
      ASSERT_TRUE(m_game.Step(1));
    }
  }
  RecordProperty("slowest_call_ms", int(slowestMs));
  EXPECT_TRUE(m_game.Step(5));
}

}  // namespace
}  // namespace named_files
