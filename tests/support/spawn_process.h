// Starts a program (no shell) with this process's environment plus extra "NAME=value" entries
// (which win: getenv takes the first match), its standard output and error written to files.
#pragma once
#include <fcntl.h>
#include <spawn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

extern char** environ;

// The null-terminated pointer lists posix_spawn takes: the words as they are, and the environment
// with `env`'s entries ahead of this process's. They point into the strings, which must outlive them.
inline std::vector<char*> Test_ArgvOf(std::vector<std::string>& words) {
  std::vector<char*> list;
  for (std::string& w : words) list.push_back(w.data());
  list.push_back(nullptr);
  return list;
}
inline std::vector<char*> Test_EnvpOf(std::vector<std::string>& env) {
  std::vector<char*> list = Test_ArgvOf(env);
  list.pop_back();
  for (char** e = environ; *e; ++e) list.push_back(*e);
  list.push_back(nullptr);
  return list;
}

// The child's id, or 0 when it could not be started. `args[0]` is the program's path.
inline pid_t Test_SpawnProcess(const std::vector<std::string>& args, const std::vector<std::string>& env,
                               const std::string& outPath, const std::string& errPath) {
  std::vector<std::string> argv = args, envCopy = env;
  std::vector<char*> raw = Test_ArgvOf(argv), envp = Test_EnvpOf(envCopy);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, raw[0], &actions, nullptr, raw.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : 0;
}

// A small file of /proc whole ("" when it cannot be read): with the C library's stream, since a
// process that ends while its file is read makes the read fail (ESRCH), which the C++ streams
// turn into an exception.
inline std::string Test_ReadProcFile(const std::string& path) {
  std::string text;
  if (FILE* f = fopen(path.c_str(), "rb")) {
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, f)) > 0;) text.append(buffer, n);
    fclose(f);
  }
  return text;
}

// A field of the process's /proc status in kB ("VmRSS", "VmHWM"); -1 once the process has ended
// (or has no such field).
inline long Test_ProcStatusKb(pid_t pid, const char* field) {
  const std::string status = Test_ReadProcFile("/proc/" + std::to_string(pid) + "/status");
  const size_t length = strlen(field);
  for (size_t line = 0; line < status.size();) {
    if (status.compare(line, length, field) == 0 && status[line + length] == ':')
      return atol(status.c_str() + line + length + 1);
    const size_t end = status.find('\n', line);
    if (end == std::string::npos) break;
    line = end + 1;
  }
  return -1;
}

// A file whole ("" when it cannot be read): what a started program wrote, say.
inline std::string Test_ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The processes whose parent is `pid` (a message box's process, say), from /proc.
inline std::vector<pid_t> Test_ChildrenOf(pid_t pid) {
  std::vector<pid_t> children;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator("/proc", ec)) {
    const std::string name = e.path().filename().string();
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    // The parent is the fourth field, after the name in parentheses (which may hold spaces).
    const std::string stat = Test_ReadProcFile((e.path() / "stat").string());
    const size_t close = stat.rfind(')');
    int parent = 0;
    if (close != std::string::npos && sscanf(stat.c_str() + close + 1, " %*c %d", &parent) == 1 && parent == pid)
      children.push_back(pid_t(std::stoi(name)));
  }
  return children;
}
