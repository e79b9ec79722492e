// WebSocket over loopback: our server with a hand-written peer (an upgrade in pieces, fragments,
// ping), our client with our server (raw and with the handshake inside messages), and both
// sides against an independent peer, Debian's python3-websockets, over ws and over wss with a
// certificate authority made for the test.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "runtime/net/websocket/tls_session.h"
#include "runtime/net/websocket/websocket_frames.h"
#include "tests/net/net_fixture.h"
#include "tests/world/each_refusal.h"
#include "tests/support/test_process.h"

extern char** environ;

namespace {

using namespace nettest;
namespace fs = std::filesystem;

// ---- a child process (the python peer, the openssl command) ------------------------------------

class Child {
 public:
  ~Child() { Stop(); }
  // Starts the program with the arguments; its standard output comes back through a pipe, its
  // errors go nowhere.
  bool Start(const std::vector<std::string>& args) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const int rc = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    out_ = pipeFds[0];
    if (rc != 0) pid_ = -1;
    return rc == 0;
  }
  // The next line of its output (waiting at most `ms`, by default a hang guard only); "" when
  // none came.
  std::string ReadLine(int ms = kTestHangSeconds * 1000) {
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < deadline) {
      pollfd p{out_, POLLIN, 0};
      if (poll(&p, 1, 20) <= 0) continue;
      char c;
      if (read(out_, &c, 1) != 1) break;
      if (c == '\n') return line;
      line += c;
    }
    return line;
  }
  // Its exit code once it has ended, -1 while it runs.
  int Exited() {
    if (pid_ <= 0) return status_;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) != pid_) return -1;
    pid_ = -1;
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
    return status_;
  }
  // Waits for it to end by itself (at most `ms`, by default a hang guard only).
  int Wait(int ms = kTestHangSeconds * 1000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < deadline) {
      const int code = Exited();
      if (code >= 0) return code;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return -1;
  }
  void Stop() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
      pid_ = -1;
    }
    if (out_ >= 0) close(out_);
    out_ = -1;
  }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  int status_ = -1;
};

// The independent peer: an echo server (plain or TLS) that prints its port, or a client that
// sends a text and a binary message and checks the echoes ("echo:" in front). Its first argument
// is the tests' hang guard in seconds: either waits no longer for anything, and ends by itself
// (the server once that much has passed, the test ending it before).
constexpr char kPeerScript[] = R"PY(
import asyncio, ssl, sys
import websockets

hang = float(sys.argv[1])

async def serve(certs):
    context = None
    if certs:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(certs[0], certs[1])
    async def echo(ws, path=None):
        try:
            async for message in ws:
                await ws.send(message)
        except websockets.ConnectionClosed:
            pass
    async with websockets.serve(echo, "127.0.0.1", 0, ssl=context) as server:
        print(server.sockets[0].getsockname()[1], flush=True)
        await asyncio.sleep(hang)

async def client(url):
    async with websockets.connect(url, open_timeout=hang, close_timeout=5) as ws:
        await ws.send("hello text")
        text = await asyncio.wait_for(ws.recv(), hang)
        await ws.send(b"\x00\x01binary\xff")
        data = await asyncio.wait_for(ws.recv(), hang)
        ok = text == "echo:hello text" and data == b"echo:\x00\x01binary\xff"
        print("ok" if ok else "bad %r %r" % (text, data), flush=True)
        return 0 if ok else 1

async def main():
    if sys.argv[2] == "server":
        await serve(sys.argv[3:])
        return 0
    return await client(sys.argv[3])

sys.exit(asyncio.run(asyncio.wait_for(main(), 2 * hang)))
)PY";

class WebSocketTest : public NetTest {
 protected:
  void SetUp() override {
    NetTest::SetUp();
    temp_ = Test_MakeTemporaryFolder("sw_ws_");
    ASSERT_FALSE(temp_.empty());
  }
  void TearDown() override {
    Tls_SetExtraTrust(nullptr);
    NetTest::TearDown();
    std::error_code ec;
    fs::remove_all(temp_, ec);
  }

  std::string Script() {
    const std::string path = temp_ + "/peer.py";
    if (!fs::exists(path)) std::ofstream(path) << kPeerScript;
    return path;
  }
  // The python peer; Debian's interpreter, where python3-websockets installs.
  bool StartPeer(Child& child, std::vector<std::string> args) {
    args.insert(args.begin(), {"/usr/bin/python3", Script(), std::to_string(kTestHangSeconds)});
    return child.Start(args);
  }
  // A test certificate authority and a certificate for "localhost" signed by it.
  bool MakeCertificates() {
    const std::string ext = temp_ + "/ext.cnf";
    std::ofstream(ext) << "subjectAltName=DNS:localhost\nbasicConstraints=CA:FALSE\n";
    auto run = [](std::vector<std::string> args) {
      Child c;
      args.insert(args.begin(), "/usr/bin/openssl");
      return c.Start(args) && c.Wait() == 0;
    };
    const std::string d = temp_ + "/";
    return run({"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
                d + "ca.key", "-out", d + "ca.pem", "-days", "2", "-subj", "/CN=Stonewake Test CA"}) &&
           run({"req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
                d + "server.key", "-out", d + "server.csr", "-subj", "/CN=localhost"}) &&
           run({"x509", "-req", "-in", d + "server.csr", "-CA", d + "ca.pem", "-CAkey", d + "ca.key",
                "-CAcreateserial", "-out", d + "server.pem", "-days", "2", "-extfile", ext});
  }

  // Connects a raw WebSocket client socket (non-blocking); its slot.
  int ConnectRaw(int type, const std::string& url) {
    const int s = Create(type);
    EXPECT_EQ(Call("network_connect_raw_async", {s, url.c_str(), 0}).Real(), s);
    return s;
  }
  // The outcome of a socket's connect (-1 while none came).
  int Outcome(int socket) const {
    for (const NetEvent& e : OfType(kNetEventConnectResult))
      if (e.Num("socket") == socket) return e.Num("succeeded");
    return -1;
  }
  // Sends a text and a binary message and waits for both echoes; their (bytes, message_type).
  std::vector<std::pair<std::string, int>> EchoRound(int socket) {
    EXPECT_EQ(Call("network_send_raw", {socket, Buffer("text message"), 12, 2}).Real(), 12);
    const std::string binary("\x00\xff\x10 bin", 7);
    EXPECT_EQ(Call("network_send_raw", {socket, Buffer(binary), 7, 1}).Real(), 7);
    StepUntil([&] { return CountType(kNetEventData) >= 2; });
    std::vector<std::pair<std::string, int>> got;
    for (const NetEvent& e : OfType(kNetEventData)) got.emplace_back(e.bytes, e.Num("message_type"));
    return got;
  }
  // A hand-written client: the upgrade request for a key.
  static std::string Upgrade(const std::string& key = "dGhlIHNhbXBsZSBub25jZQ==") {
    return "GET /chat HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
           "Sec-WebSocket-Key: " + key + "\r\nSec-WebSocket-Version: 13\r\n\r\n";
  }
  static std::string ClientFrame(int32_t opcode, const std::string& payload, bool final = true) {
    const uint8_t mask[4] = {1, 2, 3, 4};
    std::vector<uint8_t> f;
    WebSocket_AppendFrame(&f, opcode, payload.data(), int64_t(payload.size()), mask);
    if (!final) f[0] &= 0x7F;
    return std::string(f.begin(), f.end());
  }

  std::string temp_;
};

std::vector<std::pair<std::string, int>> Expected() {
  return {{"text message", kMessageText}, {std::string("\x00\xff\x10 bin", 7), kMessageBinary}};
}

TEST_F(WebSocketTest, OurServerWithAHandWrittenPeer) {
  int port = 0;
  const int server = ServerOnFreePort(kSocketWebSocket, 4, &port, /*raw=*/true);
  ASSERT_GE(server, 0);
  RawPeer peer;
  ASSERT_TRUE(peer.Connect(port));
  // The request in two pieces: nothing is answered before the blank line.
  const std::string request = Upgrade();
  ASSERT_TRUE(peer.Send(request.substr(0, 40)));
  StepFor(40);
  EXPECT_EQ(CountType(kNetEventConnect), 0u);
  ASSERT_TRUE(peer.Send(request.substr(40)));
  ASSERT_TRUE(StepUntil([&] { return CountType(kNetEventConnect) == 1; }));
  const std::string answer = peer.Read(129);
  EXPECT_EQ(answer.substr(0, 34), "HTTP/1.1 101 Switching Protocols\r\n");
  EXPECT_NE(answer.find("Sec-WebSocket-Accept: s3pPLMBiTxaQ9kYGzzhZRbK+xOo=\r\n\r\n"), std::string::npos);

  // Three fragments are one message; a ping between them is answered by a pong.
  ASSERT_TRUE(peer.Send(ClientFrame(kWsBinary, "frag-1 ", false) + ClientFrame(kWsPing, "are you there") +
                        ClientFrame(kWsContinuation, "frag-2 ", false)));
  const std::string pong = ReadStepping(peer, 15);
  EXPECT_EQ(pong, std::string("\x8a\x0d", 2) + "are you there");
  ASSERT_TRUE(peer.Send(ClientFrame(kWsContinuation, "frag-3")));
  ASSERT_TRUE(StepUntil([&] { return CountType(kNetEventData) == 1; }));
  EXPECT_EQ(OfType(kNetEventData)[0].bytes, "frag-1 frag-2 frag-3");
  EXPECT_EQ(OfType(kNetEventData)[0].Num("message_type"), kMessageBinary);

  // The server's frames are unmasked, text or binary as asked.
  const int client = OfType(kNetEventConnect)[0].Num("socket");
  EXPECT_EQ(Call("network_send_raw", {client, Buffer("hi"), 2, 2}).Real(), 2);
  EXPECT_EQ(ReadStepping(peer, 4), std::string("\x81\x02hi", 4));
  // A close is answered with a close, and the server ends the connection.
  ASSERT_TRUE(peer.Send(ClientFrame(kWsClose, std::string("\x03\xe9", 2))));
  EXPECT_EQ(ReadStepping(peer, 4), std::string("\x88\x02\x03\xe9", 4));
  ASSERT_TRUE(StepUntil([&] { return CountType(kNetEventDisconnect) == 1; }));
  EXPECT_TRUE(peer.SeesClose());
  EXPECT_NE(Console().find("Connection closed, error code 1001."), std::string::npos);
}

TEST_F(WebSocketTest, BadUpgradeRequestsAreDroppedUnanswered) {
  int port = 0;
  ASSERT_GE(ServerOnFreePort(kSocketWebSocket, 4, &port, true), 0);
  RawPeer noKey, endless;
  ASSERT_TRUE(noKey.Connect(port));
  ASSERT_TRUE(noKey.Send("GET / HTTP/1.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n\r\n"));
  EXPECT_TRUE(StepUntil([&] { return Console().find("WS handshake failed ('Sec-WebSocket-Key' was not sent)") != std::string::npos; }));
  EXPECT_TRUE(noKey.SeesClose());
  // A request that never ends is refused once it passes 8 KiB.
  ASSERT_TRUE(endless.Connect(port));
  ASSERT_TRUE(endless.Send("GET / HTTP/1.1\r\n" + std::string(9000, 'x')));
  EXPECT_TRUE(StepUntil([&] { return Console().find("WS handshake failed (request too large)") != std::string::npos; }));
  EXPECT_TRUE(endless.SeesClose());
  EXPECT_TRUE(Events().empty());
}

TEST_F(WebSocketTest, OurClientWithOurServerRawAndWithTheHandshake) {
  int rawPort = 0, framedPort = 0;
  ASSERT_GE(ServerOnFreePort(kSocketWebSocket, 4, &rawPort, true), 0);
  ASSERT_GE(ServerOnFreePort(kSocketWebSocket, 4, &framedPort, false), 0);

  const int raw = ConnectRaw(kSocketWebSocket, "ws://127.0.0.1:" + std::to_string(rawPort) + "/");
  ASSERT_TRUE(StepUntil([&] { return Outcome(raw) == 1; }));
  ASSERT_TRUE(StepUntil([&] { return CountType(kNetEventConnect) == 1; }));
  const int accepted = OfType(kNetEventConnect)[0].Num("socket");
  EXPECT_EQ(Call("network_send_raw", {raw, Buffer("to server"), 9, 2}).Real(), 9);
  EXPECT_EQ(Call("network_send_raw", {accepted, Buffer("to client"), 9, 1}).Real(), 9);
  ASSERT_TRUE(StepUntil([&] { return CountType(kNetEventData) == 2; }));
  for (const NetEvent& e : OfType(kNetEventData)) {
    if (e.Num("id") == raw) {
      EXPECT_EQ(e.bytes, "to client");
      EXPECT_EQ(e.Num("message_type"), kMessageBinary);
    } else {
      EXPECT_EQ(e.bytes, "to server");
      EXPECT_EQ(e.Num("message_type"), kMessageText);
    }
  }

  // The handshake and the packets inside WebSocket messages; the waiting connect keeps the
  // server going.
  Events().clear();
  const int framed = Create(kSocketWebSocket);
  EXPECT_EQ(Call("network_connect", {framed, ("127.0.0.1:" + std::to_string(framedPort)).c_str(), 0}).Real(), 0);
  ASSERT_TRUE(StepUntil([&] { return CountType(kNetEventConnect) == 1; }));
  const int framedAccepted = OfType(kNetEventConnect)[0].Num("socket");
  EXPECT_EQ(Call("network_send_packet", {framed, Buffer("packet up"), 9}).Real(), 9);
  EXPECT_EQ(Call("network_send_packet", {framedAccepted, Buffer("packet down"), 11}).Real(), 11);
  ASSERT_TRUE(StepUntil([&] { return CountType(kNetEventData) == 2; }));
  std::map<int, std::string> got;
  for (const NetEvent& e : OfType(kNetEventData)) got[e.Num("id")] = e.bytes;
  EXPECT_EQ(got[framedAccepted], "packet up");
  EXPECT_EQ(got[framed], "packet down");
}

TEST_F(WebSocketTest, ConnectFailuresAndUrls) {
  const int closed = ConnectRaw(kSocketWebSocket, "ws://127.0.0.1:" + std::to_string(ClosedPort()));
  const int invalid = Create(kSocketWebSocket);
  EXPECT_EQ(Call("network_connect_raw_async", {invalid, "http://127.0.0.1/", 0}).Real(), -1);
  EXPECT_NE(Console().find("Invalid WebSocket URL 'http://127.0.0.1/'"), std::string::npos);
  ASSERT_TRUE(StepUntil([&] { return Outcome(closed) == 0; }));

  // A server that answers the upgrade with another status: the body is printed line by line.
  RawPeer http;
  const int port = http.Listen();
  const int refused = ConnectRaw(kSocketWebSocket, "ws://127.0.0.1:" + std::to_string(port) + "/x");
  sockaddr_in from{};
  socklen_t n = sizeof from;
  int conn = -1;
  StepUntil([&] { return (conn = accept(http.fd(), reinterpret_cast<sockaddr*>(&from), &n)) >= 0; });
  ASSERT_GE(conn, 0);
  const std::string body = "no sockets here\r\nsecond line";
  const std::string reply = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
  ASSERT_EQ(send(conn, reply.data(), reply.size(), MSG_NOSIGNAL), ssize_t(reply.size()));
  ASSERT_TRUE(StepUntil([&] { return Outcome(refused) == 0; }));
  close(conn);
  const std::string log = Console();
  EXPECT_NE(log.find("Bad HTTP response code from server (200)"), std::string::npos);
  EXPECT_NE(log.find("): no sockets here\n"), std::string::npos);
  EXPECT_NE(log.find("): second line\n"), std::string::npos);

  // A sub-protocol may not break the request's lines.
  const int s = Create(kSocketWebSocket);
  EXPECT_EQ(Call("network_set_config", {5, s, "chat\r\nX-Injected: 1"}).Real(), -1);
  EXPECT_EQ(Call("network_set_config", {5, s, "chat.v2"}).Real(), 0);
}

// A connect that waits, with the allocation meter refusing each of its requests in turn, connects
// (0) or fails (-1): without memory for the client it does not wait on one it did not get.
TEST_F(WebSocketTest, AConnectWithoutMemoryConnectsOrFails) {
  int port = 0;
  ASSERT_GE(ServerOnFreePort(kSocketWebSocket, 64, &port, true), 0);
  const std::string url = "ws://127.0.0.1:" + std::to_string(port) + "/";
  Call("network_set_config", {0, 300});  // a connect whose server side was refused waits no longer
  int socket = -1;
  double connected = -2;
  const int refused = EachRefusal(
      [&] {
        socket = Create(kSocketWebSocket);
        connected = -2;
        connected = Call("network_connect_raw", {socket, url.c_str(), 0}).Real();
      },
      [&] {
        EXPECT_TRUE(connected == 0 || connected == -1) << connected;
        Call("network_destroy", {socket});
      });
  EXPECT_GT(refused, 0);
  socket = Create(kSocketWebSocket);
  EXPECT_EQ(Call("network_connect_raw", {socket, url.c_str(), 0}).Real(), 0);
}

TEST_F(WebSocketTest, InteropWithAnIndependentServer) {
  Child peer;
  ASSERT_TRUE(StartPeer(peer, {"server"}));
  const std::string port = peer.ReadLine();
  ASSERT_FALSE(port.empty()) << "the python3-websockets peer did not start";
  const int s = ConnectRaw(kSocketWebSocket, "ws://localhost:" + port + "/");
  ASSERT_TRUE(StepUntil([&] { return Outcome(s) >= 0; }));
  ASSERT_EQ(Outcome(s), 1) << Console();
  EXPECT_EQ(EchoRound(s), Expected());
}

TEST_F(WebSocketTest, InteropWithAnIndependentClient) {
  int port = 0;
  ASSERT_GE(ServerOnFreePort(kSocketWebSocket, 4, &port, true), 0);
  Child peer;
  ASSERT_TRUE(StartPeer(peer, {"client", "ws://127.0.0.1:" + std::to_string(port) + "/"}));
  // Every message comes back with "echo:" in front, text as text and binary as binary.
  size_t answered = 0;
  ASSERT_TRUE(StepUntil([&] {
    const std::vector<NetEvent> data = OfType(kNetEventData);
    for (; answered < data.size(); ++answered) {
      const NetEvent& e = data[answered];
      const std::string echo = "echo:" + e.bytes;
      Call("network_send_raw", {e.Num("id"), Buffer(echo), int(echo.size()), e.Num("message_type") == kMessageText ? 2 : 1});
    }
    return peer.Exited() >= 0;
  }));
  EXPECT_EQ(peer.Exited(), 0) << peer.ReadLine(100);
  EXPECT_EQ(answered, 2u);
  ASSERT_TRUE(StepUntil([&] { return CountType(kNetEventDisconnect) == 1; }));
}

TEST_F(WebSocketTest, SecureInteropChecksTheCertificateAndTheHost) {
  ASSERT_TRUE(MakeCertificates());
  Child peer;
  ASSERT_TRUE(StartPeer(peer, {"server", temp_ + "/server.pem", temp_ + "/server.key"}));
  const std::string port = peer.ReadLine();
  ASSERT_FALSE(port.empty());

  // Not trusted: the system's authorities do not know the test one.
  const int untrusted = ConnectRaw(kSocketSecureWebSocket, "wss://localhost:" + port + "/");
  ASSERT_TRUE(StepUntil([&] { return Outcome(untrusted) >= 0; }));
  EXPECT_EQ(Outcome(untrusted), 0);
  EXPECT_NE(Console().find("TLS handshake with localhost failed"), std::string::npos);

  Tls_SetExtraTrust((temp_ + "/ca.pem").c_str());
  // Trusted, but the certificate names "localhost", not the address.
  const int wrongHost = ConnectRaw(kSocketSecureWebSocket, "wss://127.0.0.1:" + port + "/");
  ASSERT_TRUE(StepUntil([&] { return Outcome(wrongHost) >= 0; }));
  EXPECT_EQ(Outcome(wrongHost), 0);

  // A ws URL on a secure socket is upgraded to wss.
  const int s = ConnectRaw(kSocketSecureWebSocket, "ws://localhost:" + port + "/");
  EXPECT_NE(Console().find("is insecure - upgrading to wss://"), std::string::npos);
  ASSERT_TRUE(StepUntil([&] { return Outcome(s) >= 0; }));
  ASSERT_EQ(Outcome(s), 1) << Console();
  EXPECT_EQ(EchoRound(s), Expected());
}

}  // namespace
