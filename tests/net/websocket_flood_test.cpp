// Our WebSocket client against a hand-written server thread that floods it: a frame announced
// past the message limit must be refused at its header, and one step may read only what waited
// when it began, however fast the server keeps sending.
#include <sys/socket.h>

#include <atomic>
#include <thread>

#include "runtime/net/websocket/websocket_client.h"
#include "runtime/net/websocket/websocket_frames.h"
#include "runtime/net/websocket/websocket_upgrade.h"
#include "tests/net/net_fixture.h"

namespace {

using namespace nettest;

// A server on 127.0.0.1 that answers one client's upgrade and then runs `flood` on the
// connection (in its own thread) once the test says go.
class FloodServer {
 public:
  explicit FloodServer(std::function<void(int fd, const std::atomic<bool>& stop)> flood) : flood_(std::move(flood)) {
    port_ = listener_.Listen();
    thread_ = std::thread([this] { Run(); });
  }
  ~FloodServer() {
    go_ = true;
    stop_ = true;
    thread_.join();
  }
  int Port() const { return port_; }
  void Go() { go_ = true; }

 private:
  void Run() {
    // The client comes at once; the wait is a hang guard only, and ends with the server.
    pollfd p{listener_.fd(), POLLIN, 0};
    const auto deadline = Test_HangDeadline();
    while (!stop_ && poll(&p, 1, 20) <= 0)
      if (std::chrono::steady_clock::now() > deadline) return;
    if (stop_) return;
    const int fd = accept(listener_.fd(), nullptr, nullptr);
    if (fd < 0) return;
    std::string request;
    char c;
    while (request.find("\r\n\r\n") == std::string::npos && recv(fd, &c, 1, 0) == 1) request += c;
    const size_t at = request.find("Sec-WebSocket-Key: ");
    if (at != std::string::npos) {
      const std::string key = request.substr(at + 19, request.find("\r\n", at) - at - 19);
      const std::string answer = WebSocket_UpgradeResponse(key);
      send(fd, answer.data(), answer.size(), MSG_NOSIGNAL);
      while (!go_) std::this_thread::yield();
      if (!stop_) flood_(fd, stop_);
    }
    close(fd);
  }

  RawPeer listener_;
  int port_ = 0;
  std::function<void(int, const std::atomic<bool>&)> flood_;
  std::atomic<bool> go_{false}, stop_{false};
  std::thread thread_;
};

// Sends the bytes whole, as fast as the socket takes them; false once the client has gone or
// the server stops. *full is set once the socket took no more: its buffers and the client's
// hold all they can.
bool SendAll(int fd, const std::vector<uint8_t>& bytes, const std::atomic<bool>& stop, std::atomic<bool>* full) {
  size_t sent = 0;
  while (sent < bytes.size() && !stop) {
    const ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) {
      sent += size_t(n);
    } else if (n < 0 && errno == EAGAIN) {
      *full = true;
      pollfd p{fd, POLLOUT, 0};
      poll(&p, 1, 10);
    } else {
      return false;
    }
  }
  return sent == bytes.size();
}

class WebSocketFloodTest : public NetTest {
 protected:
  std::unique_ptr<WebSocketClient> Open(int port) {
    WebSocketUrl url;
    url.host = "127.0.0.1";
    url.port = port;
    url.path = "/";
    auto client = std::make_unique<WebSocketClient>(0, url, "");
    EXPECT_EQ(client->Wait(kTestHangSeconds * 1000), WebSocketClient::kConnected);
    return client;
  }
};

TEST_F(WebSocketFloodTest, AFramePastTheLimitIsRefusedAtItsHeaderNotAfterItsBytes) {
  Network_Settings().maxMessageSize = 4096;
  std::atomic<bool> sent{false}, full{false};
  // A binary frame announced at 1 MiB, with 1 MiB of its bytes sent at once behind its header.
  FloodServer server([&](int fd, const std::atomic<bool>& stop) {
    const int big = 4 << 20;
    setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &big, sizeof big);
    std::vector<uint8_t> frame = {0x82, 127, 0, 0, 0, 0, 0, 0x10, 0, 0};
    frame.resize(frame.size() + (1 << 20), 0x5A);
    SendAll(fd, frame, stop, &full);
    sent = true;
  });
  auto client = Open(server.Port());
  ASSERT_TRUE(client);
  const int64_t afterUpgrade = client->BytesRead();
  server.Go();
  // The client reads once the frame's bytes wait behind its header: all sent, or as many as the
  // sockets hold (the server's thread sends in its own time: a hang guard only).
  ASSERT_TRUE(Test_WaitUntil([&] { return sent || full; }));
  std::vector<uint8_t> message;
  bool text = false;
  ASSERT_TRUE(Test_StepUntil([&] { return client->IsClosed(); }, [&] {
    client->Step();
    EXPECT_FALSE(client->Take(&message, &text));
  }));
  EXPECT_NE(Console().find("WebSocket frame refused (larger than the limit)"), std::string::npos);
  // The header came with the first read; nothing behind it was taken.
  EXPECT_LE(client->BytesRead() - afterUpgrade, 16384);
}

TEST_F(WebSocketFloodTest, OneStepReadsOnlyWhatWaitedWhenItBegan) {
  // 4000-byte messages, sent as fast as the socket takes them until the client goes (at most
  // 64 MiB).
  std::atomic<size_t> sent{0};
  std::atomic<bool> full{false};
  FloodServer server([&](int fd, const std::atomic<bool>& stop) {
    std::vector<uint8_t> burst;
    const std::vector<uint8_t> payload(4000, 0x33);
    while (burst.size() < (1 << 20)) WebSocket_AppendFrame(&burst, kWsBinary, payload.data(), 4000, nullptr);
    while (sent < (size_t(64) << 20) && SendAll(fd, burst, stop, &full)) sent += burst.size();
  });
  // The game's own socket: a raw WebSocket connection through the network builtins.
  const int s = Create(kSocketWebSocket);
  const std::string url = "ws://127.0.0.1:" + std::to_string(server.Port()) + "/";
  ASSERT_EQ(Call("network_connect_raw_async", {s, url.c_str(), 0}).Real(), s);
  ASSERT_TRUE(StepUntil([&] { return CountType(kNetEventConnectResult) == 1; }));
  ASSERT_EQ(OfType(kNetEventConnectResult)[0].Num("succeeded"), 1);
  server.Go();
  // Once the sockets hold a few bursts (or all they can), one step; again until a step finds
  // what waited (the server's thread sends in its own time: a hang guard only).
  ASSERT_TRUE(Test_WaitUntil([&] { return sent >= (size_t(2) << 20) || full; }));
  ASSERT_TRUE(Test_StepUntil([&] { return CountType(kNetEventData) > 0; }, [&] {
    Events().clear();
    Step();
  }));
  const size_t messages = CountType(kNetEventData);
  for (const NetEvent& e : OfType(kNetEventData)) ASSERT_EQ(e.bytes.size(), 4000u);
  // What waited is bounded by the socket's receive buffer (tcp_rmem's largest, a few MiB).
  int64_t receiveBuffer = 6 << 20;
  if (FILE* f = fopen("/proc/sys/net/ipv4/tcp_rmem", "r")) {
    long long lo = 0, mid = 0, hi = 0;
    if (fscanf(f, "%lld %lld %lld", &lo, &mid, &hi) == 3 && hi > 0) receiveBuffer = hi;
    fclose(f);
  }
  EXPECT_LE(int64_t(messages) * 4004, receiveBuffer + 16384) << "one step took " << messages << " messages";
  Call("network_destroy", {s});
}

}  // namespace
