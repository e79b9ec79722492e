// What the threads of a process, and of every process it started (and what those started), are
// asleep in: the system shows a thread asleep in a system call in /proc/<pid>/task/<tid>/syscall
// (the call's number and arguments; a thread that runs shows "running"), and the place in the
// kernel where it sleeps in its wchan. A test that must know whether a call waits on something
// (a FIFO's other end, a peer that reads nothing) looks for the wait itself there, instead of
// timing the call: a call that waits is seen waiting however slowly the machine runs it, and one
// that does not is never seen so, however long it takes.
//
// This process may read these of its own threads and of the processes it started (same user,
// its descendants); a process it may not read shows nothing.
#pragma once
#include <poll.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// A thread asleep in a system call: the call's number (SYS_openat, SYS_sendto, ...) and its six
// arguments as the kernel gives them.
struct Test_AsleepCall {
  pid_t pid = 0, tid = 0;
  long call = -1;
  unsigned long args[6] = {};
};

namespace asleep_calls {

// The first line of a /proc file ("" when it cannot be read).
inline std::string ProcLine(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return line;
}

// The process and every process it started, and what those started (each thread's children).
inline void AddWithDescendants(pid_t pid, std::vector<pid_t>* out) {
  out->push_back(pid);
  std::error_code ec;
  for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
    std::ifstream children(task.path() / "children");
    for (pid_t child; children >> child;) AddWithDescendants(child, out);
  }
}

}  // namespace asleep_calls

// The threads of `root` and of the processes it started that are asleep in a system call now
// (the calling thread left out).
inline std::vector<Test_AsleepCall> Test_AsleepCalls(pid_t root = getpid()) {
  std::vector<pid_t> processes;
  asleep_calls::AddWithDescendants(root, &processes);
  std::vector<Test_AsleepCall> asleep;
  for (const pid_t pid : processes) {
    std::error_code ec;
    for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
      Test_AsleepCall c;
      c.pid = pid;
      c.tid = pid_t(std::stol(task.path().filename().string()));
      unsigned long* a = c.args;
      if (c.tid != gettid() && sscanf(asleep_calls::ProcLine((task.path() / "syscall").string()).c_str(),
                                      "%ld %lx %lx %lx %lx %lx %lx", &c.call, &a[0], &a[1], &a[2], &a[3], &a[4],
                                      &a[5]) == 7)
        asleep.push_back(c);
    }
  }
  return asleep;
}

// Where in the kernel the thread sleeps ("wait_for_partner", "sk_stream_wait_memory"); "" where
// the system does not name it.
inline std::string Test_WhereAsleep(const Test_AsleepCall& c) {
  const std::string where =
      asleep_calls::ProcLine("/proc/" + std::to_string(c.pid) + "/task/" + std::to_string(c.tid) + "/wchan");
  return where == "0" ? std::string() : where;
}

// The NUL-ended text at `address` in the process's memory ("" when it cannot be read), a page at
// a time so that a text that ends before an unmapped page is read whole.
inline std::string Test_ReadText(pid_t pid, unsigned long address) {
  std::string text;
  const unsigned long page = static_cast<unsigned long>(sysconf(_SC_PAGESIZE));
  while (text.size() < 4096) {
    char buffer[4096];
    const size_t n = std::min<size_t>(sizeof buffer, page - address % page);
    iovec local{buffer, n}, remote{reinterpret_cast<void*>(address), n};
    const ssize_t got = process_vm_readv(pid, &local, 1, &remote, 1, 0);
    if (got <= 0) return {};
    const char* end = static_cast<const char*>(memchr(buffer, '\0', size_t(got)));
    text.append(buffer, end ? size_t(end - buffer) : size_t(got));
    if (end) return text;
    address += static_cast<unsigned long>(got);
  }
  return {};
}

// What a descriptor of the process names ("socket:[1234]", a path; "" once it is closed).
inline std::string Test_DescriptorTarget(pid_t pid, long fd) {
  std::error_code ec;
  return std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/fd/" + std::to_string(fd), ec).string();
}

// Whether the thread waits to send on a socket: asleep in a send or write to one, or in a poll
// for room to write on one. What a thread that waited on a peer that reads nothing is seen doing.
inline bool Test_WaitsToSendOnASocket(const Test_AsleepCall& c) {
  const auto isSocket = [&c](long fd) { return Test_DescriptorTarget(c.pid, fd).rfind("socket:", 0) == 0; };
  switch (c.call) {
    case SYS_sendto:
    case SYS_sendmsg:
    case SYS_write:
    case SYS_writev:
      return isSocket(long(c.args[0]));
#ifdef SYS_poll
    case SYS_poll:
#endif
    case SYS_ppoll: {
      std::vector<pollfd> fds(std::min<unsigned long>(c.args[1], 64));
      iovec local{fds.data(), fds.size() * sizeof(pollfd)}, remote{reinterpret_cast<void*>(c.args[0]), local.iov_len};
      if (fds.empty() || process_vm_readv(c.pid, &local, 1, &remote, 1, 0) != ssize_t(local.iov_len)) return false;
      return std::any_of(fds.begin(), fds.end(), [&](const pollfd& f) { return (f.events & POLLOUT) && isSocket(f.fd); });
    }
    default:
      return false;
  }
}
