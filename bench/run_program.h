// Starts a program (no shell) with extra environment entries, its output sent to /dev/null, and
// waits for it: for benchmarks that time the real runner from exec to exit.
#pragma once
#include <sys/wait.h>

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
