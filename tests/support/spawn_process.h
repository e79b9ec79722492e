// Starts a program (no shell) with this process's environment plus extra "NAME=value" entries
// (which win: getenv takes the first match), its standard output and error written to files;
// waits for one, saying how it ended.
#pragma once
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <thread>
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

// The child's id, or 0 when it could not be started. `args[0]` is the program's path; the child
// starts in `workingFolder` when one is named, else in the test process's current folder.
//
// The child ends with the test process (PR_SET_PDEATHSIG: when the thread that started it ends,
// so a test starts its programs from the thread that waits for them): a test process that dies
// (a crash, Xlib ending it on an X error, CTest's time-out) leaves no runner behind, where one
// left with its message box up on the shared display was taken by the next run of the same test
// for its own. Between the fork and the program's start the child makes only system calls (the
// lists are made before), as a child of a process with threads must.
inline pid_t Test_SpawnProcess(const std::vector<std::string>& args, const std::vector<std::string>& env,
                               const std::string& outPath, const std::string& errPath,
                               const std::string& workingFolder = std::string()) {
  std::vector<std::string> argv = args, envCopy = env;
  std::vector<char*> raw = Test_ArgvOf(argv), envp = Test_EnvpOf(envCopy);
  const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  int failed[2] = {-1, -1};  // the child writes why it could not start the program here
  if (out < 0 || err < 0 || pipe2(failed, O_CLOEXEC) != 0) {
    for (int fd : {out, err, failed[0], failed[1]})
      if (fd >= 0) close(fd);
    return 0;
  }
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    int why = 0;
    if (getppid() != parent) _exit(127);  // the test process ended before the line above
    if (dup2(out, 1) < 0 || dup2(err, 2) < 0) why = errno;
    if (why == 0 && !workingFolder.empty() && chdir(workingFolder.c_str()) != 0) why = errno;
    if (why == 0) {
      execve(raw[0], raw.data(), envp.data());
      why = errno;
    }
    if (write(failed[1], &why, sizeof why) < 0) _exit(126);
    _exit(127);
  }
  for (int fd : {out, err, failed[1]}) close(fd);
  int why = 0;
  ssize_t n;
  while ((n = read(failed[0], &why, sizeof why)) < 0 && errno == EINTR) {
  }
  close(failed[0]);
  if (pid > 0 && n > 0) {  // the program did not start: the child has ended
    waitpid(pid, nullptr, 0);
    return 0;
  }
  return pid > 0 ? pid : 0;
}

// How a process ended, from its wait status, in words: "exit status 1", "killed by signal 9
// (Killed)".
inline std::string Test_HowItEnded(int status) {
  if (WIFEXITED(status)) return "exit status " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status))
    return "killed by signal " + std::to_string(WTERMSIG(status)) + " (" + strsignal(WTERMSIG(status)) + ")";
  return "wait status " + std::to_string(status);
}

// The end of a started process as a wait for it found it.
struct Test_ProcessEnd {
  bool ended = false;  // it ended and was reaped here: status holds its wait status
  int status = 0;
  std::string how;     // how it ended in words, why it could not be waited for, or that it runs
  rusage usage{};      // what it used, once it has ended (its largest resident size in ru_maxrss)
  // Its exit code, or 128 + the signal that ended it; -1 while it runs or when no wait found it.
  int ExitCode() const {
    if (!ended || status == -1) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
};

// Whether the process has ended, without waiting: one that has is reaped, so its end is known
// only from what this returns, which a caller keeps. A process no wait can find (no child of this
// one, or reaped already) counts as ended, saying so, rather than as one that runs for ever.
inline Test_ProcessEnd Test_PollProcess(pid_t pid) {
  Test_ProcessEnd end;
  int status = 0;
  const pid_t got = pid > 0 ? wait4(pid, &status, WNOHANG, &end.usage) : -1;
  if (got == pid && pid > 0) {
    end.ended = true;
    end.status = status;
    end.how = Test_HowItEnded(status);
  } else if (got == 0) {
    end.how = "still running";
  } else {
    end.ended = true;
    end.status = -1;
    end.how = std::string("not to be waited for (") + (pid > 0 ? strerror(errno) : "no process") + ")";
  }
  return end;
}

// Waits for the process to end until `deadline` (a hang guard: tests/support/test_waits.h),
// looking every `pause`; past it the process still runs (ended false).
inline Test_ProcessEnd Test_WaitForProcess(pid_t pid, std::chrono::steady_clock::time_point deadline,
                                           std::chrono::milliseconds pause = std::chrono::milliseconds(20)) {
  for (;;) {
    Test_ProcessEnd end = Test_PollProcess(pid);
    if (end.ended || std::chrono::steady_clock::now() > deadline) return end;
    std::this_thread::sleep_for(pause);
  }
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

// Ends a process that still runs, and what it started (a message box's process) before it, by
// SIGKILL, and waits for it; `how` says it was killed here. A process that has ended is only
// reaped.
inline std::vector<pid_t> Test_ChildrenOf(pid_t pid);
inline Test_ProcessEnd Test_KillProcess(pid_t pid) {
  Test_ProcessEnd end = Test_PollProcess(pid);
  if (end.ended) return end;
  for (pid_t child : Test_ChildrenOf(pid)) kill(child, SIGKILL);
  kill(pid, SIGKILL);
  int status = 0;
  if (wait4(pid, &status, 0, &end.usage) == pid) {
    end.ended = true;
    end.status = status;
    end.how = Test_HowItEnded(status) + ", killed here";
  }
  return end;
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
