// Starts a program (no shell) with extra environment entries, its output sent to /dev/null, and
// waits for it: for benchmarks that time the real runner from exec to exit.
#pragma once
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <string>
#include <vector>

extern char** environ;

// True when the program started and exited with code 0. `args[0]` is the program's path.
inline bool Bench_RunToExit(const std::vector<std::string>& args, const std::vector<std::string>& env) {
  std::vector<std::string> argv = args, envCopy = env;
  std::vector<char*> raw, envp;
  for (std::string& a : argv) raw.push_back(a.data());
  raw.push_back(nullptr);
  for (std::string& e : envCopy) envp.push_back(e.data());
  for (char** e = environ; *e; ++e) envp.push_back(*e);
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const bool started = posix_spawn(&pid, raw[0], &actions, nullptr, raw.data(), envp.data()) == 0;
  posix_spawn_file_actions_destroy(&actions);
  if (!started) return false;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
