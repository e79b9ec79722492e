// A debugger client of the runner's debugger server over loopback, for the real-process tests
// and the benchmarks that measure the runner with its debugger connected: the connection, and
// watch requests written from assembler text with their builtins bound by name (the runner
// binds them to its own indices, as it does a debugger's).
#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/core/value.h"
#include "runtime/debug/debug_packet.h"
#include "tests/support/test_waits.h"
#include "tests/support/vm_assembler.h"

inline double DebugClient_SecondsSince(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

// A loopback connection to the server: blocking, every wait bounded (by default a hang guard
// only, tests/support/test_waits.h).
class DebugConnection {
 public:
  explicit DebugConnection(uint16_t port, int receiveBuffer = 0) {
    m_fd = socket(AF_INET, SOCK_STREAM, 0);
    if (receiveBuffer) setsockopt(m_fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    m_connected = connect(m_fd, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0;
    const int on = 1;
    setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  }
  ~DebugConnection() { close(m_fd); }
  DebugConnection(const DebugConnection&) = delete;
  DebugConnection& operator=(const DebugConnection&) = delete;
  bool Connected() const { return m_connected; }

  // Sends without waiting past `seconds`; false when not all of it went.
  bool Send(const std::vector<uint8_t>& bytes, double seconds = kTestHangSeconds) {
    const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    size_t at = 0;
    while (at < bytes.size() && DebugClient_SecondsSince(start) < seconds) {
      pollfd p{m_fd, POLLOUT, 0};
      if (poll(&p, 1, 50) <= 0) continue;
      const ssize_t n = send(m_fd, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n < 0 && errno != EAGAIN) return false;
      if (n > 0) at += size_t(n);
    }
    return at == bytes.size();
  }
  // One whole reply (empty when none came within `seconds` or the server closed); `closed` tells
  // which. Bytes past the reply are the next replies': they are kept for the next call.
  std::vector<uint8_t> Reply(double seconds = kTestHangSeconds, bool* closed = nullptr) {
    const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    std::vector<uint8_t>& got = m_received;
    for (;;) {
      uint32_t size = 0;
      if (got.size() >= 8) memcpy(&size, got.data() + 4, 4);
      if (size && got.size() >= size) {
        std::vector<uint8_t> reply(got.begin(), got.begin() + size);
        got.erase(got.begin(), got.begin() + size);
        return reply;
      }
      if (DebugClient_SecondsSince(start) >= seconds) return {};
      pollfd p{m_fd, POLLIN, 0};
      if (poll(&p, 1, 50) <= 0) continue;
      uint8_t chunk[65536];
      const ssize_t n = recv(m_fd, chunk, sizeof chunk, MSG_DONTWAIT);
      if (n == 0 || (n < 0 && errno != EAGAIN)) {
        if (closed) *closed = true;
        return {};
      }
      if (n > 0) got.insert(got.end(), chunk, chunk + n);
    }
  }
  // Whether the server closed the connection within `seconds` (what it sent meanwhile is read
  // and dropped).
  bool ClosedWithin(double seconds) {
    bool closed = false;
    const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    while (!closed && DebugClient_SecondsSince(start) < seconds) Reply(seconds - DebugClient_SecondsSince(start), &closed);
    return closed;
  }

 private:
  int m_fd = -1;
  bool m_connected = false;
  std::vector<uint8_t> m_received;  // what came after the last whole reply
};

// The payload of a watch request (command 10): one watch a program (ids from 1), each written as
// assembler text. A `call.i NAME N` line calls the builtin NAME, bound by name in the request.
inline DebugWriter DebugClient_Watches(const std::vector<std::string>& programs) {
  DebugWriter w;
  w.U32(uint32_t(programs.size()));
  for (size_t k = 0; k < programs.size(); ++k) {
    // Each call's name, and the offset of its index word (the word after the call's).
    std::string text;
    std::vector<std::pair<std::string, uint32_t>> calls;
    size_t at = 0;
    const std::string& source = programs[k];
    while (at <= source.size()) {
      size_t end = source.find('\n', at);
      if (end == std::string::npos) end = source.size();
      std::string line = source.substr(at, end - at);
      at = end + 1;
      const size_t call = line.find("call.i ");
      if (call != std::string::npos) {
        const size_t name = call + 7, space = line.find(' ', name);
        calls.emplace_back(line.substr(name, space - name), uint32_t(VM_Assemble(text).bytes.size() + 4));
        line = line.substr(0, name) + "0" + line.substr(space);
      }
      text += line + "\n";
    }
    const VMProgram p = VM_Assemble(text);
    w.U32(uint32_t(k + 1));
    w.String("watch");
    w.U32(uint32_t(p.bytes.size()));
    w.Raw(p.bytes.data(), p.bytes.size());
    w.U32(0);  // no variable names
    w.U32(uint32_t(calls.size()));
    for (const auto& [name, offset] : calls) {
      w.String(name.c_str());
      w.U32(1);
      w.U32(offset);
    }
    w.U32(uint32_t(p.debugStrings.size()));
    for (const std::string& t : p.debugStrings) w.String(t.c_str());
    w.U32(0);  // no end marks
  }
  return w;
}

// The answers of a watch reply in order: a real as its whole number, a text as it is, anything
// else as "kind N". Empty for a reply that is not one.
inline std::vector<std::string> DebugClient_Answers(const std::vector<uint8_t>& reply) {
  std::vector<std::string> answers;
  if (reply.size() < 16) return answers;
  DebugReader r(reply.data(), reply.size());
  r.Take(8);
  if (r.U32() != 10) return answers;
  const uint32_t n = r.U32();
  for (uint32_t i = 0; i < n && !r.Failed(); ++i) {
    r.U32();  // the id
    const uint32_t kind = r.U32();
    if (kind == uint32_t(VALUE_REAL)) {
      answers.push_back(std::to_string(int64_t(r.F64())));
    } else if (kind == uint32_t(VALUE_STRING)) {
      uint32_t size = 0;
      const uint8_t* text = r.Blob(&size);
      answers.push_back(text ? reinterpret_cast<const char*>(text) : "");
    } else {
      answers.push_back("kind " + std::to_string(kind));
      break;  // its payload's size is the kind's own
    }
  }
  return answers;
}
