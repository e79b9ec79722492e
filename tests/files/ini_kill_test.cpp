// A process killed at any moment while saving an INI file leaves the previous file or the new
// one, whole, never a truncated or mixed one.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <thread>

#include "runtime/files/ini/ini_file.h"
#include "tests/files/files_fixture.h"

namespace {
constexpr size_t kBlob = 1 << 20;  // large enough that a save takes a while

// Generation g's value: its number, then a filler whose byte depends on g.
std::string ValueOf(long g) {
  std::string v = std::to_string(g) + ":";
  v.append(kBlob, char('a' + g % 26));
  return v;
}
std::string TextOf(long g) { return "[data]\r\nv=\"" + ValueOf(g) + "\"\r\n"; }

// One save of the profile through IniFile: read the current file, change it, write it back.
long SaveNextGeneration() {
  IniFile ini("big.ini", true);
  IniEntry* e = ini.FindKey("data", "v");
  long g = e ? strtol(e->value, nullptr, 10) + 1 : 0;
  ini.SetValue("data", "v", ValueOf(g).c_str());
  bool ok = false;
  MemoryManager_Free(ini.Write(&ok));
  return ok ? g : -1;
}
}  // namespace

TEST_F(FileAreas, KilledWhileSavingLeavesOldOrNewFile) {
  // One save timed here sets the range of kill moments: up to three saves into the child's run,
  // whatever the build's speed.
  auto t0 = std::chrono::steady_clock::now();
  ASSERT_EQ(SaveNextGeneration(), 0);
  auto saveUs = std::chrono::duration_cast<std::chrono::microseconds>(
                    std::chrono::steady_clock::now() - t0).count();
  unsigned range = unsigned(std::max<long long>(3 * saveUs, 3000));
  unsigned seed = unsigned(std::chrono::steady_clock::now().time_since_epoch().count());
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 rng(seed);
  long last = 0;
  int advanced = 0;
  for (int round = 0; round < 20; ++round) {
    fflush(nullptr);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (;;)
        if (SaveNextGeneration() < 0) _exit(3);
    }
    std::this_thread::sleep_for(std::chrono::microseconds(rng() % range));
    ASSERT_EQ(kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child stopped on its own: " << status;

    std::string bytes = ReadFile(S + "big.ini");
    long g = strtol(bytes.c_str() + 11, nullptr, 10);  // after "[data]\r\nv=\""
    ASSERT_GE(g, last) << "round " << round;
    ASSERT_EQ(bytes.size(), TextOf(g).size()) << "round " << round << ", generation " << g;
    std::string want = TextOf(g);
    size_t diff = std::mismatch(bytes.begin(), bytes.end(), want.begin()).first - bytes.begin();
    ASSERT_EQ(diff, bytes.size()) << "round " << round << ", generation " << g << ": byte "
                                  << diff << " is " << int(bytes[diff]) << ", not " << int(want[diff]);
    if (g > last) ++advanced;
    // A child that had not finished one save when killed (a slow fork under load or a
    // sanitizer) gets longer next time, so the later kills land in the middle of the saves.
    else range *= 2;
    last = g;
  }
  // The kills must have landed while saves were going on, not only between runs.
  EXPECT_GT(advanced, 0);
}
