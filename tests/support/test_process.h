// What every test process does before its first test (tests/support/gtest_main.cpp, and the fuzz
// drivers through tests/fuzz/fuzz_process.cpp): it leaves the caller's display, and it takes a
// temporary folder of its own. Header only, so that the fuzz targets built by another compiler
// take it without a library.
//
// The display. A test gives the same result from a desktop terminal (DISPLAY set) as in CI (no
// display), and one that needs no window never opens a window or a message box on the user's
// screen, where it would wait for an answer nobody gives. So DISPLAY, WAYLAND_DISPLAY and
// SDL_VIDEODRIVER leave the environment of the process, and with it of every program it starts:
// the runner's start-up in a test then takes the null window back end and draws off screen. The
// display the caller gave for the tests that do need a window stays in SW_TEST_DISPLAY (DISPLAY's
// value where SW_TEST_DISPLAY was unset); Test_WindowDisplay reads it.
//
// The temporary folder. TMPDIR points, for the process and the programs it starts, at a folder of
// its own, <TMPDIR or /tmp>/sw_test_<pid>_XXXXXX, which the process removes with all it holds when
// it exits, however its tests ended: a failed assertion skips the rest of a test's own clean-up, a
// program it started may have been killed before its own. A process that is killed or crashes
// cannot remove its folder; so each one, as it starts, removes the folders whose process is gone.
// Each process holds a lock on a file in its folder (flock, released by the system when the
// process ends, in whatever way), made under another name and renamed only once locked, so a
// folder is never taken for abandoned while its process lives.
#pragma once
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

inline void Test_LeaveTheCallersDisplay() {
  const char* given = getenv("SW_TEST_DISPLAY");
  const char* display = getenv("DISPLAY");
  if ((!given || !*given) && display && *display) setenv("SW_TEST_DISPLAY", display, 1);
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) unsetenv(name);
}

// The X display for the tests that need a window ("" when the caller gave none): start a window
// there by setting DISPLAY for that test (or in the environment of the program it starts) only.
inline std::string Test_WindowDisplay() {
  const char* d = getenv("SW_TEST_DISPLAY");
  return d ? d : "";
}

namespace test_process {

constexpr const char* kPrefix = "sw_test_";
constexpr const char* kLock = ".lock";

// The process's folder ("" until made) and the process that made it.
struct Taken {
  std::string folder;
  pid_t owner = 0;
};
inline Taken& Made() {
  static Taken made;
  return made;
}

// Removes the folders under `base` that earlier test processes left: those whose lock nobody
// holds. A folder without its lock file yet is one being made, and stays.
inline void RemoveAbandoned(const std::filesystem::path& base) {
  std::error_code ec;
  std::filesystem::directory_iterator it(base, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.rfind(kPrefix, 0) != 0 || !it->is_directory(ec) || it->is_symlink(ec)) continue;
    const int fd = open((it->path() / kLock).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) continue;
    const bool abandoned = flock(fd, LOCK_EX | LOCK_NB) == 0;
    close(fd);
    std::error_code removed;
    if (abandoned) std::filesystem::remove_all(it->path(), removed);
  }
}

inline void RemoveAtExit() {
  // A child made by fork that exits runs this too; the folder is its parent's.
  if (Made().folder.empty() || getpid() != Made().owner) return;
  std::error_code ec;
  std::filesystem::remove_all(Made().folder, ec);
  Made().folder.clear();
}

}  // namespace test_process

// Makes the process's temporary folder and points TMPDIR at it; its path ("" when it could not be
// made: TMPDIR is then left as it was, and the tests use the system's folder).
inline std::string Test_TakeTemporaryFolder() {
  namespace tp = test_process;
  if (!tp::Made().folder.empty()) return tp::Made().folder;
  std::error_code ec;
  const std::filesystem::path base = std::filesystem::temp_directory_path(ec);
  if (ec) return {};
  tp::RemoveAbandoned(base);
  std::string pattern = (base / (std::string(tp::kPrefix) + std::to_string(getpid()) + "_XXXXXX")).string();
  if (!mkdtemp(pattern.data())) return {};
  const std::filesystem::path folder = pattern;
  const std::string making = (folder / ".lock-making").string();
  // The lock stays held for the process's life: its descriptor is never closed, and programs the
  // process starts do not inherit it (O_CLOEXEC).
  const int fd = open(making.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0 || flock(fd, LOCK_EX) != 0 || rename(making.c_str(), (folder / tp::kLock).c_str()) != 0) {
    if (fd >= 0) close(fd);
    std::filesystem::remove_all(folder, ec);
    return {};
  }
  tp::Made() = {folder.string(), getpid()};
  setenv("TMPDIR", tp::Made().folder.c_str(), 1);
  atexit(tp::RemoveAtExit);
  return tp::Made().folder;
}

// A folder of a test's own in the temporary folder, prefix followed by six random characters,
// made empty; its path ("" when it could not be made).
inline std::string Test_MakeTemporaryFolder(const char* prefix) {
  std::error_code ec;
  std::string pattern = (std::filesystem::temp_directory_path(ec) / (std::string(prefix) + "XXXXXX")).string();
  if (ec || !mkdtemp(pattern.data())) return {};
  return pattern;
}
