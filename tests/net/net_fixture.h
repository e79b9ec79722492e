// Loopback networking tests: the network builtins registered, steps that run the network poll
// and then the asynchronous delivery walk with a recording "fire" (each event's map, with the
// bytes of its buffer read while the event runs, as a game would), bounded waits, and raw POSIX
// peers for what the engine must interoperate with. Only 127.0.0.1 is ever used.
#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/code/builtins.h"
#include "runtime/core/console.h"
#include "runtime/core/mutex.h"
#include "runtime/ds/ds.h"
#include "runtime/ds/ds_map.h"
#include "runtime/files/buffers/buffer.h"
#include "runtime/files/buffers/buffer_table.h"
#include "runtime/net/http_requests.h"
#include "runtime/net/sockets/network_builtins.h"
#include "runtime/net/sockets/network_poll.h"
#include "runtime/net/sockets/network_settings.h"
#include "runtime/net/sockets/packet_framing.h"
#include "runtime/net/sockets/reliable_udp.h"
#include "runtime/net/sockets/socket_table.h"
#include "tests/support/builtin_call.h"
#include "tests/support/loopback_port.h"
#include "tests/support/test_waits.h"

namespace nettest {

using testcall::Call;
using testcall::Raised;
using testcall::Val;

// One networking event as the game saw it.
struct NetEvent {
  int32_t subtype = 0;
  std::map<std::string, std::string> fields;  // numbers as integers, texts as they are
  std::string bytes;                          // the buffer's bytes
  int32_t bufferIndex = -1;
  int Num(const char* key) const {
    auto it = fields.find(key);
    return it == fields.end() ? -9999 : std::stoi(it->second);
  }
  std::string Text(const char* key) const {
    auto it = fields.find(key);
    return it == fields.end() ? "(none)" : it->second;
  }
};

inline std::vector<NetEvent>& Events() {
  static std::vector<NetEvent> events;
  return events;
}

inline void RecordFire(int32_t map, int32_t subtype) {
  NetEvent e;
  e.subtype = subtype;
  {
    DsLockScope ds;
    if (CDS_Map* m = DSMap_Get(map)) {
      m->ForEach([&](const DSMapEntry* entry) {
        const std::string key = RValue::GetString(entry->key);
        const RValue& v = entry->value;
        if (v.Kind() == VALUE_STRING) {
          e.fields[key] = RValue::GetString(v);
        } else if (v.Kind() == VALUE_REF) {
          e.bufferIndex = RValue_RefIndex(v);
          e.fields[key] = std::to_string(e.bufferIndex);
          if (IBuffer* b = Buffer_Get(e.bufferIndex))
            e.bytes.assign(reinterpret_cast<const char*>(b->Data()), size_t(b->UsedSize()));
        } else {
          e.fields[key] = std::to_string(int64_t(RValue_ToReal(const_cast<RValue*>(&v))));
        }
      });
    }
  }
  Events().push_back(e);
  if (map >= 0) DSMap_DestroyByIndex(map);
}

inline std::string Packet(const std::string& payload) {
  std::string p(12, '\0');
  Packet_WriteHeader(reinterpret_cast<uint8_t*>(p.data()), uint32_t(payload.size()));
  return p + payload;
}

// A plain TCP or UDP socket on the test's side.
class RawPeer {
 public:
  explicit RawPeer(int type = SOCK_STREAM) { fd_ = socket(AF_INET, type, 0); }
  ~RawPeer() { Close(); }
  RawPeer(const RawPeer&) = delete;
  RawPeer& operator=(const RawPeer&) = delete;
  void Close() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }
  int fd() const { return fd_; }
  bool Connect(int port) {
    sockaddr_in a = Loopback(port);
    return connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  }
  // Binds to a free port on 127.0.0.1; the port.
  int Bind() {
    sockaddr_in a = Loopback(0);
    bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t n = sizeof a;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &n);
    return ntohs(a.sin_port);
  }
  int Listen() {
    const int port = Bind();
    listen(fd_, 16);
    return port;
  }
  bool Send(const std::string& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
      const ssize_t n = send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return false;
      sent += size_t(n);
    }
    return true;
  }
  bool SendTo(const std::string& bytes, int port) {
    sockaddr_in a = Loopback(port);
    return sendto(fd_, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&a), sizeof a) ==
           ssize_t(bytes.size());
  }
  // Reads exactly n bytes, waiting at most `ms` in all (by default a hang guard only,
  // tests/support/test_waits.h); fewer when the time ran out or the peer closed.
  std::string Read(size_t n, int ms = kTestHangSeconds * 1000) {
    std::string out;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (out.size() < n && std::chrono::steady_clock::now() < deadline) {
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, 20) <= 0) continue;
      char buf[65536];
      const ssize_t got = recv(fd_, buf, std::min(sizeof buf, n - out.size()), 0);
      if (got <= 0) break;
      out.append(buf, size_t(got));
    }
    return out;
  }
  // True once the peer has closed the connection (within `ms`, by default a hang guard only).
  bool SeesClose(int ms = kTestHangSeconds * 1000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < deadline) {
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, 20) <= 0) continue;
      char c;
      if (recv(fd_, &c, 1, 0) <= 0) return true;
    }
    return false;
  }
  int LocalPort() const {
    sockaddr_in a{};
    socklen_t n = sizeof a;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &n);
    return ntohs(a.sin_port);
  }
  static sockaddr_in Loopback(int port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(uint16_t(port));
    return a;
  }

 private:
  int fd_ = -1;
};

// A port on 127.0.0.1 that nothing listens on.
inline int ClosedPort() { return Loopback_FreePort(); }

class NetTest : public testing::Test {
 protected:
  void SetUp() override {
    BuiltinFunction_Clear();
    Network_RegisterBuiltins();
    Network_Settings() = NetworkSettings{};
    Events().clear();
    DebugConsole().StartCapture();
  }
  void TearDown() override {
    Network_Shutdown();
    EXPECT_EQ(SocketTable_UsedCount(), 0);
    Network_Settings() = NetworkSettings{};
    Http_FreeAll();
    Buffer_DeleteAll();
    DS_FreeAll();
    DebugConsole().TakeCapture();
  }

  // One game step: the poll, then the asynchronous pass's delivery walk.
  void Step() {
    Network_Poll();
    MutexLock http(Http_Mutex());
    DsLockScope ds;
    AsyncRequests_Deliver(RecordFire);
  }
  // Steps (2 ms apart) until `done` holds; false only when it has not held after
  // kTestHangSeconds (a hang guard, tests/support/test_waits.h).
  bool StepUntil(const std::function<bool()>& done) {
    const auto deadline = Test_HangDeadline();
    while (std::chrono::steady_clock::now() < deadline) {
      Step();
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
  }
  // Steps for about `ms` (to show that nothing more comes).
  void StepFor(int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
      Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  // The events of a type, in order.
  std::vector<NetEvent> OfType(int type) const {
    std::vector<NetEvent> out;
    for (const NetEvent& e : Events())
      if (e.subtype == kAsyncNetworkingEvent && e.Num("type") == type) out.push_back(e);
    return out;
  }
  size_t CountType(int type) const { return OfType(type).size(); }
  // The console lines since the last call.
  std::string Console() {
    console_ += DebugConsole().TakeCapture();
    DebugConsole().StartCapture();
    return console_;
  }

  // A buffer holding the bytes, as a reference value for the builtins.
  Val Buffer(const std::string& bytes) {
    const int32_t index = Buffer_Create(int32_t(bytes.size() ? bytes.size() : 1), eBuffer_Fixed, 1);
    IBuffer* b = Buffer_Get(index);
    memcpy(b->Data(), bytes.data(), bytes.size());
    b->RaiseUsedSize(int64_t(bytes.size()));
    return Val::Ref(index, kBufferRefType);
  }
  int Create(int type) { return int(Call("network_create_socket", {type}).Real()); }
  int Server(int type, int port, int max, bool raw = false) {
    return int(Call(raw ? "network_create_server_raw" : "network_create_server", {type, port, max}).Real());
  }
  // A server of the type on a free port; *port gets it.
  int ServerOnFreePort(int type, int max, int* port, bool raw = false) {
    for (int attempt = 0; attempt < 20; ++attempt) {
      *port = ClosedPort();
      const int index = Server(type, *port, max, raw);
      if (index >= 0) return index;
    }
    return -1;
  }
  // Reads n bytes from a peer while the game steps (the engine's side answers in its steps).
  std::string ReadStepping(RawPeer& peer, size_t n) {
    std::string got;
    StepUntil([&] {
      got += peer.Read(n - got.size(), 5);
      return got.size() >= n;
    });
    return got;
  }
  // A plain peer that connects to a non-raw server and answers its handshake.
  bool Handshake(RawPeer& peer, int port) {
    if (!peer.Connect(port)) return false;
    // The server greets only once it has accepted: step until the greeting is there.
    const std::string greeting = ReadStepping(peer, kHandshakeGreetingSize);
    if (greeting != std::string(kHandshakeGreeting, kHandshakeGreetingSize)) return false;
    std::string answer(kHandshakeAnswerSize, '\0');
    Handshake_WriteAnswer(reinterpret_cast<uint8_t*>(answer.data()));
    peer.Send(answer);
    const std::string confirmation = ReadStepping(peer, kHandshakeConfirmSize);
    return Handshake_IsConfirmation(reinterpret_cast<const uint8_t*>(confirmation.data()),
                                    int64_t(confirmation.size()));
  }

 private:
  std::string console_;
};

}  // namespace nettest
