// Loopback peers that never answer, for the tests of connects that wait: one whose backlog is
// full, so that the system answers no further connection at all, and one that takes connections
// and never sends a byte (a connection's handshake, a WebSocket upgrade's answer). Neither
// accepts anything by itself; each says whether it is what it claims before a test relies on it.
#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <vector>

#include "tests/support/test_waits.h"

class SilentListener {
 public:
  // A listener on 127.0.0.1 with the system's choice of port and room for `backlog` connections
  // nobody accepts (0: one).
  explicit SilentListener(int backlog = 16) {
    m_fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof at;
    m_ok = m_fd >= 0 && bind(m_fd, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0 && listen(m_fd, backlog) == 0 &&
           getsockname(m_fd, reinterpret_cast<sockaddr*>(&at), &size) == 0;
    m_port = ntohs(at.sin_port);
  }
  ~SilentListener() {
    for (int fd : m_fillers) close(fd);
    if (m_fd >= 0) close(m_fd);
  }
  SilentListener(const SilentListener&) = delete;
  SilentListener& operator=(const SilentListener&) = delete;

  bool Ok() const { return m_ok; }
  uint16_t Port() const { return m_port; }

  // Whether a connection came within `seconds`: it is accepted, and -1 when none did.
  int Accept(double seconds = kTestHangSeconds) {
    pollfd p{m_fd, POLLIN, 0};
    if (poll(&p, 1, int(seconds * 1000)) != 1) return -1;
    return accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC);
  }
  // Whether the peer of an accepted connection ends it within the hang guard (what it sends is
  // read and dropped).
  static bool ReadsToItsEnd(int accepted) {
    const auto hang = Test_HangDeadline();
    while (std::chrono::steady_clock::now() < hang) {
      pollfd p{accepted, POLLIN, 0};
      if (poll(&p, 1, 50) != 1) continue;
      char bytes[4096];
      const ssize_t n = recv(accepted, bytes, sizeof bytes, MSG_DONTWAIT);
      if (n == 0 || (n < 0 && errno != EAGAIN)) return true;
    }
    return false;
  }

 protected:
  // A non-blocking connect to the listener, kept until the listener goes; whether it completed
  // within `ms`.
  bool ConnectOne(int ms) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    m_fillers.push_back(fd);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(m_port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0) return true;
    pollfd p{fd, POLLOUT, 0};
    return poll(&p, 1, ms) == 1;
  }

  int m_fd = -1;
  bool m_ok = false;
  uint16_t m_port = 0;
  std::vector<int> m_fillers;
};

// A listener with a backlog of none, filled with connections nobody accepts: the system drops
// the next connection's first packet (and each one it sends again), so a connect to it waits
// until its caller gives up, as a connect to an address that never answers does.
class FullBacklogListener : public SilentListener {
 public:
  FullBacklogListener() : SilentListener(0) {
    // Connections complete until the backlog is full; the first that does not within 200 ms
    // shows it is.
    for (int i = 0; i < 8 && m_ok && !m_full; ++i) m_full = !ConnectOne(200);
  }
  bool Full() const { return m_ok && m_full; }

 private:
  bool m_full = false;
};
