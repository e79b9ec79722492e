// A guard for tests of calls that must not wait on a FIFO: a call that did would hold the test
// for ever, so once a call has run for several seconds (far past what any call that does not
// wait takes on a loaded machine) the FIFOs' other end is opened for it, which lets a waiting
// open go on, and the call is counted as one that waited.
#pragma once
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

class FifoReleaser {
 public:
  static constexpr std::chrono::seconds kLetGoAfter{5};

  explicit FifoReleaser(std::vector<std::string> fifos) : m_fifos(std::move(fifos)), m_thread([this] { Watch(); }) {}
  ~FifoReleaser() {
    m_stop = true;
    m_thread.join();
  }
  FifoReleaser(const FifoReleaser&) = delete;
  FifoReleaser& operator=(const FifoReleaser&) = delete;

  void CallStarts() {
    m_started = Now();
    m_calling = true;
  }
  void CallEnds() { m_calling = false; }
  // How many times a call was let go.
  int LetGo() const { return m_letGo; }

 private:
  using Clock = std::chrono::steady_clock;
  static Clock::rep Now() { return Clock::now().time_since_epoch().count(); }
  void Watch() {
    while (!m_stop) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      if (!m_calling || Now() - m_started < Clock::duration(kLetGoAfter).count()) continue;
      // Read-write: the open never waits itself, and it is both ends a waiting open needs.
      for (const std::string& fifo : m_fifos)
        if (const int fd = open(fifo.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC); fd >= 0) close(fd);
      ++m_letGo;
      m_started = Now();
    }
  }
  std::vector<std::string> m_fifos;
  std::atomic<bool> m_stop{false}, m_calling{false};
  std::atomic<Clock::rep> m_started{0};
  std::atomic<int> m_letGo{0};
  std::thread m_thread;
};
