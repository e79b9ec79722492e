// A guard for tests of calls that must not wait on a FIFO: a call that did would hold the test
// for ever. A thread of its own watches this process and every process it started (the runner a
// test starts, and what that starts) for a thread asleep in a blocking open of one of the FIFOs,
// for reading or for writing (tests/support/asleep_calls.h: the system shows such a wait, and only
// while it lasts, down to the FIFO's own wait for its other end). The open's path, read from the
// thread's memory, names the FIFO by its device and inode, however the call named it (a path
// relative to a folder it holds, or one of its descriptors through /proc/self/fd).
//
// A wait seen is counted and let go: the FIFO is opened at both ends without waiting and closed,
// which lets the open go on (a reader then reads the end of the file, a writer is told the pipe
// is broken). Nothing else opens the FIFOs, so a call that holds one of them without waiting
// (opened without blocking, to look at what it is) is never mistaken for one that waits.
//
// Nothing here is timed: a call that waits is seen waiting however slowly the machine runs it,
// and one that does not is never counted however long it takes. Only a call that still runs
// kTestHangSeconds after it started (a hang guard, for a system that shows no thread's wait) has
// its FIFOs let go and is counted as one that waited.
#pragma once
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/support/asleep_calls.h"
#include "tests/support/test_waits.h"

namespace fifo_waits {

// A blocking open a thread is asleep in: the path as it named it, the folder it is relative to
// (a descriptor, or AT_FDCWD) and its flags.
struct BlockedOpen {
  std::string path;
  int folder = AT_FDCWD;
  long flags = 0;
};

// The open the thread is asleep in, when it is one that can wait on a FIFO (false for a call of
// another kind, or an open without blocking or at both ends, which never waits).
inline bool AsleepInOpen(const Test_AsleepCall& c, BlockedOpen* open) {
  const unsigned long* a = c.args;
  unsigned long path = 0;
  if (c.call == SYS_openat) {
    open->folder = int(a[0]), path = a[1], open->flags = long(a[2]);
#ifdef SYS_open
  } else if (c.call == SYS_open) {
    path = a[0], open->flags = long(a[1]);
#endif
#ifdef SYS_creat
  } else if (c.call == SYS_creat) {
    path = a[0], open->flags = O_WRONLY | O_CREAT | O_TRUNC;
#endif
#ifdef SYS_openat2
  } else if (c.call == SYS_openat2) {
    // struct open_how begins with its 64-bit flags.
    uint64_t how = 0;
    iovec local{&how, sizeof how}, remote{reinterpret_cast<void*>(a[2]), sizeof how};
    if (process_vm_readv(c.pid, &local, 1, &remote, 1, 0) != ssize_t(sizeof how)) return false;
    open->folder = int(a[0]), path = a[1], open->flags = long(how);
#endif
  } else {
    return false;
  }
  if ((open->flags & (O_NONBLOCK | O_PATH)) != 0 || (open->flags & O_ACCMODE) == O_RDWR) return false;
  // Where the kernel names the place it sleeps, it is the FIFO's wait for its other end (a thread
  // asleep on the way there, reading a folder say, is looked at again).
  const std::string where = Test_WhereAsleep(c);
  if (!where.empty() && where != "wait_for_partner" && where != "fifo_open") return false;
  open->path = Test_ReadText(c.pid, path);
  return !open->path.empty();
}

// The file the open names, as a path this process can follow: what a relative path or the
// thread's own /proc/self names is reached through the thread's entries in /proc.
inline std::string Target(const Test_AsleepCall& c, const BlockedOpen& open) {
  const std::string process = "/proc/" + std::to_string(c.pid), thread = process + "/task/" + std::to_string(c.tid);
  const std::string& p = open.path;
  for (const auto& [own, theirs] : {std::pair<std::string, std::string>{"/proc/self", process}, {"/proc/thread-self", thread}})
    if (p.compare(0, own.size(), own) == 0 && (p.size() == own.size() || p[own.size()] == '/'))
      return theirs + p.substr(own.size());
  if (p[0] == '/') return p;
  return (open.folder == AT_FDCWD ? thread + "/cwd" : process + "/fd/" + std::to_string(open.folder)) + "/" + p;
}

}  // namespace fifo_waits

class FifoReleaser {
 public:
  explicit FifoReleaser(std::vector<std::string> fifos) : m_fifos(std::move(fifos)), m_thread([this] { Watch(); }) {}
  ~FifoReleaser() {
    m_stop = true;
    m_thread.join();
  }
  FifoReleaser(const FifoReleaser&) = delete;
  FifoReleaser& operator=(const FifoReleaser&) = delete;

  // The call under test starts and ends: the hang guard's span.
  void CallStarts() {
    m_started = Now();
    m_calling = true;
  }
  void CallEnds() { m_calling = false; }
  // How many times a call was let go: seen waiting on one of the FIFOs, or still running at the
  // hang guard.
  int LetGo() const { return m_seen + m_hung; }
  // How many times a call was seen waiting on one of the FIFOs.
  int SeenWaiting() const { return m_seen; }

 private:
  using Clock = std::chrono::steady_clock;
  static Clock::rep Now() { return Clock::now().time_since_epoch().count(); }

  void Watch() {
    while (!m_stop) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      for (const Test_AsleepCall& c : Test_AsleepCalls()) {
        fifo_waits::BlockedOpen open;
        if (!fifo_waits::AsleepInOpen(c, &open)) continue;
        const std::string target = fifo_waits::Target(c, open);
        struct stat opened {};
        if (((open.flags & O_NOFOLLOW) ? lstat(target.c_str(), &opened) : stat(target.c_str(), &opened)) != 0) continue;
        for (const std::string& fifo : m_fifos) {
          struct stat st {};
          if (stat(fifo.c_str(), &st) != 0 || !S_ISFIFO(st.st_mode) || st.st_dev != opened.st_dev ||
              st.st_ino != opened.st_ino)
            continue;
          // Counted before the open is let go: once the call has returned, its wait is in the count.
          ++m_seen;
          LetGoOf(fifo);
        }
      }
      if (m_calling && Now() - m_started > Clock::duration(std::chrono::seconds(kTestHangSeconds)).count()) {
        ++m_hung;
        for (const std::string& fifo : m_fifos) LetGoOf(fifo);
        m_started = Now();
      }
    }
  }
  // Opens both ends and closes them: the open never waits itself, and it is the other end that a
  // waiting open, for reading or for writing, waits for.
  static void LetGoOf(const std::string& fifo) {
    if (const int fd = open(fifo.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC); fd >= 0) close(fd);
  }

  std::vector<std::string> m_fifos;
  std::atomic<bool> m_stop{false}, m_calling{false};
  std::atomic<Clock::rep> m_started{0};
  std::atomic<int> m_seen{0}, m_hung{0};
  std::thread m_thread;
};
