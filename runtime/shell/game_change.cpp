// game_change: the launch of a new runner and the wait for it.
#include "runtime/shell/game_change.h"

#include <cstring>

#include "platform/system/system.h"
#include "runtime/core/console.h"
#include "runtime/core/memory/memory.h"
#include "runtime/shell/frame_timing.h"
#include "runtime/files/file_system/support_folders.h"
#include "runtime/shell/runner.h"
#include "runtime/window/game_window.h"
#include "runtime/world/rooms/room_change.h"

namespace {

// Counted in bytes. A given program, folder or argument text that is longer is cut, while this
// runner's own path at this length or above is refused.
constexpr size_t kMaxText = 1024;  // characters of each of the three texts
// Process id of the runner started last, -1 when none is awaited. Only a successful launch sets
// it.
int32_t g_child = -1;

std::string Cut(const char* text) {
  std::string s = text ? text : "";
  if (s.size() > kMaxText) s.resize(kMaxText);
  return s;
}

}  // namespace

// A quote toggles quoting without ending the word, and an unclosed one runs to the end of the
// text. For example, a "b c"d "" gives three words: a, b cd and an empty one.
std::vector<std::string> GameChange_SplitArguments(const char* text) {
  std::vector<std::string> words;
  std::string word;
  bool quoted = false, inWord = false;
  for (const char* c = text ? text : ""; *c; ++c) {
    if (*c == '"') {
      quoted = !quoted;
      // Marks a word as begun even if nothing follows, so that "" yields an empty argument.
      inWord = true;
    } else if (!quoted && (*c == ' ' || *c == '\t' || *c == '\r' || *c == '\n')) {
      if (inWord) words.push_back(word);
      word.clear();
      inWord = false;
    } else {
      word.push_back(*c);
      inWord = true;
    }
  }
  if (inWord) words.push_back(word);
  return words;
}

bool GameChange_Launch(const char* program, const char* arguments, const char* workingFolder) {
  if (!program) return false;
  std::string path = Cut(program), folder = Cut(workingFolder);
  if (path.empty()) {
    path = Runner_GetExePath();
    if (path.empty() || path.size() >= kMaxText) return false;
    char* current = Support_GetCurrentDirectory();
    folder = std::string(current ? current : "") + folder;
    MM_FREE(current);
    OutputConsole().Output("Setting workingdir to %s\n", folder.c_str());
  }
  std::vector<std::string> words = GameChange_SplitArguments(Cut(arguments).c_str());
  // These pointers borrow from path and words, so neither may change until the spawn returns.
  std::vector<const char*> argv{path.c_str()};
  for (const std::string& w : words) argv.push_back(w.c_str());
  argv.push_back(nullptr);

  // Published before the spawn so that the child can inherit the block, and cleared afterwards
  // whether or not the spawn succeeded.
  SharedRunnerBlock_PublishHandle();
  int32_t pid = -1;
  int error = 0;
  const bool started = plat::Process_Spawn(argv.data(), folder.empty() ? nullptr : folder.c_str(), &pid, &error);
  SharedRunnerBlock_ClearHandle();
  if (!started) {
    OutputConsole().Output("CreateProcess() failed with error code: 0x%x\n", unsigned(error));
    return false;
  }
  SharedRunnerBlock* block = SharedRunnerBlock_Get();
  block->gameThreadId = uint32_t(pid);
  g_child = pid;
  // Reached only once the child runs; after a failed start this runner keeps its input.
  Window_State().handlesInput = false;
  if (block->fullscreen)
    OutputConsole().Output(
        "WARNING: game_change() called while in full-screen mode! This will not transition cleanly due to mode "
        "switching. Use of windowed/borderless full-screen is suggested instead.\n");
  return true;
}

void GameChange_Request(const char* workingFolder, const char* parameters) {
  // This runner's game ends at the end of the frame; its shutdown frees what the new one needs.
  if (GameChange_Launch("", parameters, workingFolder)) Room_PendingRequest() = kRoomRequestEnd;
}

bool GameChange_Started() { return g_child >= 0; }

// Follows a chain of runners. If this one started 200 and 200 started 300, the block names 300
// once 200 has ended, so the loop goes on with 300 and returns 0 when that ends with the block
// unchanged.
int GameChange_WaitForRunners() {
  if (g_child < 0) return 0;
  int32_t awaited = g_child;
  // Cleared first, so GameChange_Started is false from here and a second call returns 0 at once.
  g_child = -1;
  for (;;) {
    const int ended = plat::Process_HasEnded(awaited, nullptr);
    if (ended < 0) return 1;
    if (ended == 0) {
      Timing_SleepPlain(50000);
      continue;
    }
    // The runner named in the block now: the same one, or a newer one it started.
    const int32_t newest = int32_t(SharedRunnerBlock_Get()->gameThreadId);
    if (newest == awaited || newest <= 0) return 0;
    awaited = newest;
  }
}

void GameChange_Reset() { g_child = -1; }
