// Starts a program (no shell) with extra environment entries, its output sent to /dev/null, and
// waits for it: for benchmarks that time the real runner from exec to exit. And the finding of
// a program on PATH, for benchmarks that run another engine's scene beside their own.
#pragma once
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/spawn_process.h"

// True when the program started and exited with code 0. `args[0]` is the program's path.
inline bool Bench_RunToExit(const std::vector<std::string>& args, const std::vector<std::string>& env) {
  const pid_t pid = Test_SpawnProcess(args, env, "/dev/null", "/dev/null");
  if (pid == 0) return false;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The program's path from PATH, or empty.
inline std::string Bench_FindOnPath(const char* name) {
  const char* path = getenv("PATH");
  for (std::string rest = path ? path : ""; !rest.empty();) {
    const size_t colon = rest.find(':');
    const std::filesystem::path candidate = std::filesystem::path(rest.substr(0, colon)) / name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
    rest = colon == std::string::npos ? "" : rest.substr(colon + 1);
  }
  return "";
}
