// Sockets, servers and the network poll over loopback, through the builtins: connects and the
// handshake, refusals, disconnects, packets cut from streams, UDP senders, the table's limits.
#include <sys/resource.h>

#include <memory>
#include <vector>

#include "runtime/net/sockets/net_address.h"
#include "tests/net/net_fixture.h"
#include "tests/world/each_refusal.h"

namespace {

using namespace nettest;

class SocketsTest : public NetTest {};

TEST_F(SocketsTest, ConnectAndHandshakeToOurOwnServerThenPacketsBothWays) {
  int port = 0;
  const int server = ServerOnFreePort(kSocketTcp, 4, &port);
  ASSERT_GE(server, 0);
  const int client = Create(kSocketTcp);
  ASSERT_GE(client, 0);
  // The waiting connect keeps the server accepting and greeting while it waits.
  EXPECT_EQ(Call("network_connect", {client, "127.0.0.1", port}).Real(), 0);
  EXPECT_NE(Console().find("Socket(" + std::to_string(client) + "): Handshake completed."), std::string::npos);
  ASSERT_TRUE(StepUntil([&] { return CountType(kNetEventConnect) == 1; }));
  const NetEvent connected = OfType(kNetEventConnect)[0];
  EXPECT_EQ(connected.Num("id"), server);
  EXPECT_EQ(connected.Num("port"), port);
  EXPECT_EQ(connected.Text("ip"), "127.0.0.1");
  const int accepted = connected.Num("socket");
  EXPECT_NE(accepted, client);

  EXPECT_EQ(Call("network_send_packet", {client, Buffer("ping"), 4}).Real(), 16);
  EXPECT_EQ(Call("network_send_packet", {accepted, Buffer("pong!"), 5}).Real(), 17);
  ASSERT_TRUE(StepUntil([&] { return CountType(kNetEventData) == 2; }));
  std::map<int, std::string> got;
  for (const NetEvent& e : OfType(kNetEventData)) got[e.Num("id")] = e.bytes;
  EXPECT_EQ(got[accepted], "ping");
  EXPECT_EQ(got[client], "pong!");
  // The client's events name the server's address and port.
  for (const NetEvent& e : OfType(kNetEventData))
    if (e.Num("id") == client) { EXPECT_EQ(e.Num("port"), port); }
}

TEST_F(SocketsTest, NonBlockingConnectsPostTheirOutcome) {
  int port = 0;
  ASSERT_GE(ServerOnFreePort(kSocketTcp, 4, &port), 0);
  const int good = Create(kSocketTcp);
  const int bad = Create(kSocketTcp);
  EXPECT_EQ(Call("network_connect_async", {good, "127.0.0.1", port}).Real(), good);
  EXPECT_EQ(Call("network_connect_async", {bad, "127.0.0.1", ClosedPort()}).Real(), bad);
  ASSERT_TRUE(StepUntil([&] { return CountType(kNetEventConnectResult) == 2; }));
  std::map<int, int> succeeded;
  for (const NetEvent& e : OfType(kNetEventConnectResult)) {
    EXPECT_EQ(e.Num("socket"), e.Num("id"));
    succeeded[e.Num("id")] = e.Num("succeeded");
  }
  EXPECT_EQ(succeeded[good], 1);  // after the handshake
  EXPECT_EQ(succeeded[bad], 0);
  // The non-blocking flag was only lent to the call.
  EXPECT_FALSE(Network_Settings().asyncConnect);
}

TEST_F(SocketsTest, AServerRefusesPastItsMaximumAndCountsDisconnectsOnce) {
  int port = 0;
  const int server = ServerOnFreePort(kSocketTcp, 2, &port, /*raw=*/true);
  ASSERT_GE(server, 0);
  RawPeer a, b, c;
  ASSERT_TRUE(a.Connect(port));
  ASSERT_TRUE(StepUntil([&] { return CountType(kNetEventConnect) == 1; }));
  ASSERT_TRUE(b.Connect(port));
  ASSERT_TRUE(StepUntil([&] { return CountType(kNetEventConnect) == 2; }));
  ASSERT_TRUE(c.Connect(port));
  // The third gets the farewell and is closed; the game hears nothing of it.
  const std::string farewell = ReadStepping(c, 6);
  EXPECT_EQ(farewell, "Bd:BYE");
  EXPECT_TRUE(c.SeesClose());
  EXPECT_NE(Console().find("Client Refused: 127.0.0.1\n"), std::string::npos);
  EXPECT_EQ(CountType(kNetEventConnect), 2u);

  // One leaves: the disconnect names the slot it had, and the place is free for one newcomer.
  const int slotOfA = OfType(kNetEventConnect)[0].Num("socket");
  a.Close();
  ASSERT_TRUE(StepUntil([&] { return CountType(kNetEventDisconnect) == 1; }));
  const NetEvent left = OfType(kNetEventDisconnect)[0];
  EXPECT_EQ(left.Num("socket"), slotOfA);
  EXPECT_EQ(left.Num("id"), server);
  EXPECT_EQ(left.Text("ip"), "127.0.0.1");
  RawPeer d, e;
  ASSERT_TRUE(d.Connect(port));
  ASSERT_TRUE(StepUntil([&] { return CountType(kNetEventConnect) == 3; }));
  ASSERT_TRUE(e.Connect(port));
  const std::string second = ReadStepping(e, 6);
  EXPECT_EQ(second, "Bd:BYE");
  EXPECT_EQ(CountType(kNetEventConnect), 3u);
}

// Connections a server accepts with the allocation meter refusing each request of the accept in
// turn: the accept takes the connection (one more slot) or refuses it with the farewell, as a full
// server does; without memory for the accepted socket it writes through nothing it did not get.
TEST_F(SocketsTest, AnAcceptWithoutMemoryTakesTheConnectionOrRefusesIt) {
  int port = 0;
  ASSERT_GE(ServerOnFreePort(kSocketTcp, 64, &port, /*raw=*/true), 0);
  std::vector<std::unique_ptr<RawPeer>> peers;
  int32_t used = 0;
  const int acceptsRefused = EachRefusal(
      [&] {
        peers.push_back(std::make_unique<RawPeer>());
        ASSERT_TRUE(peers.back()->Connect(port));
        used = SocketTable_UsedCount();
        Network_PollServers();
      },
      [&] {
        const int32_t now = SocketTable_UsedCount();
        EXPECT_TRUE(now == used + 1 || (now == used && ReadStepping(*peers.back(), 6) == "Bd:BYE")) << now - used;
      });
  EXPECT_GT(acceptsRefused, 0);

}

TEST_F(SocketsTest, ANonRawServerCutsWhatItsClientSends) {
  int port = 0;
  const int server = ServerOnFreePort(kSocketTcp, 4, &port);
  ASSERT_GE(server, 0);
  RawPeer peer;
  // Connected but silent: neither connected nor disconnected for the game yet.
  ASSERT_TRUE(peer.Connect(port));
  StepFor(50);
  EXPECT_EQ(CountType(kNetEventConnect), 0u);
  peer.Close();
  StepFor(50);
  EXPECT_EQ(CountType(kNetEventDisconnect), 0u);

  RawPeer client;
  ASSERT_TRUE(Handshake(client, port));
  ASSERT_TRUE(StepUntil([&] { return CountType(kNetEventConnect) == 1; }));
  // Three packets in one write are three events in one step, in order.
  ASSERT_TRUE(client.Send(Packet("one") + Packet("two") + Packet("three")));
  ASSERT_TRUE(StepUntil([&] { return CountType(kNetEventData) == 3; }));
  std::vector<std::string> payloads;
  for (const NetEvent& e : OfType(kNetEventData)) payloads.push_back(e.bytes);
  EXPECT_EQ(payloads, (std::vector<std::string>{"one", "two", "three"}));
  // The buffer of an event is gone once the event has run.
  EXPECT_EQ(Buffer_Get(OfType(kNetEventData)[0].bufferIndex), nullptr);

  // Unframed bytes, and a debugger header whose total is below its own size, are dropped
  // with the warning; the connection stays and the next packet arrives.
  ASSERT_TRUE(client.Send("twelve bytes"));
  ASSERT_TRUE(StepUntil([&] { return Console().find("WARNING: Discarding malformed data on socket") != std::string::npos; }));
  std::string debugHeader(12, '\0');
  Net_WriteU32(reinterpret_cast<uint8_t*>(debugHeader.data()), kDebugPacketMagic);
  Net_WriteU32(reinterpret_cast<uint8_t*>(debugHeader.data()) + 4, 44);
  ASSERT_TRUE(client.Send(debugHeader + std::string(40, '\0')));
  // (Dropped before the next packet is sent: what a read finds malformed goes whole.)
  const auto warnings = [&] {
    const std::string said = Console();
    size_t n = 0;
    for (size_t at = 0; (at = said.find("WARNING: Discarding malformed data on socket", at)) != std::string::npos; ++at) ++n;
    return n;
  };
  ASSERT_TRUE(StepUntil([&] { return warnings() == 2; }));
  ASSERT_TRUE(client.Send(Packet("still here")));
  ASSERT_TRUE(StepUntil([&] { return CountType(kNetEventData) == 4; }));
  EXPECT_EQ(OfType(kNetEventData)[3].bytes, "still here");
  EXPECT_EQ(CountType(kNetEventDisconnect), 0u);
}

TEST_F(SocketsTest, AnAnnouncedSizePastTheLimitDropsTheConnection) {
  Network_Settings().maxMessageSize = 1000;
  int port = 0;
  ASSERT_GE(ServerOnFreePort(kSocketTcp, 4, &port), 0);
  RawPeer client;
  ASSERT_TRUE(Handshake(client, port));
  ASSERT_TRUE(StepUntil([&] { return CountType(kNetEventConnect) == 1; }));
  std::string header = Packet(std::string(1001, 'x')).substr(0, 12);
  ASSERT_TRUE(client.Send(header + "only the start"));
  ASSERT_TRUE(StepUntil([&] { return CountType(kNetEventDisconnect) == 1; }));
  EXPECT_NE(Console().find("incoming data announces more than 1000 bytes, dropping the connection"), std::string::npos);
  EXPECT_TRUE(client.SeesClose());
  EXPECT_EQ(CountType(kNetEventData), 0u);
}

TEST_F(SocketsTest, AWrongHandshakeAnswerIsDroppedWithoutAnEvent) {
  int port = 0;
  ASSERT_GE(ServerOnFreePort(kSocketTcp, 4, &port), 0);
  RawPeer peer;
  ASSERT_TRUE(peer.Connect(port));
  const std::string greeting = ReadStepping(peer, 18);
  ASSERT_TRUE(peer.Send(std::string(16, 'q')));
  ASSERT_TRUE(StepUntil([&] { return Console().find("ERROR: login failed\n") != std::string::npos; }));
  EXPECT_TRUE(peer.SeesClose());
  StepFor(30);
  EXPECT_TRUE(Events().empty());
}

TEST_F(SocketsTest, AConnectToAFullServerFailsOnTheFarewell) {
  int port = 0;
  ASSERT_GE(ServerOnFreePort(kSocketTcp, 1, &port), 0);
  RawPeer first;
  ASSERT_TRUE(Handshake(first, port));
  const int client = Create(kSocketTcp);
  EXPECT_EQ(Call("network_connect", {client, "127.0.0.1", port}).Real(), -1);
  EXPECT_NE(Console().find("Handshake step 1 failed (format mismatch)"), std::string::npos);
}

TEST_F(SocketsTest, AServerThatNeverGreetsFailsTheWaitingConnectAfterTheTimeOut) {
  RawPeer mute;
  const int port = mute.Listen();
  Call("network_set_config", {0, 300});
  const int client = Create(kSocketTcp);
  EXPECT_EQ(Call("network_connect", {client, "127.0.0.1", port}).Real(), -1);
  EXPECT_NE(Console().find("Socket(" + std::to_string(client) + "): Handshake step 1 timed out"), std::string::npos);
  EXPECT_EQ(Raised("network_connect", {-1, "127.0.0.1", port}), "Illegal socket index");
  EXPECT_EQ(Raised("network_connect", {client, "127.0.0.1"}), "Illegal argument count");
}

TEST_F(SocketsTest, AClosedClientStillDeliversWhatItSentLast) {
  int port = 0;
  ASSERT_GE(ServerOnFreePort(kSocketTcp, 4, &port), 0);
  const int client = Create(kSocketTcp);
  ASSERT_EQ(Call("network_connect", {client, "127.0.0.1", port}).Real(), 0);
  ASSERT_TRUE(StepUntil([&] { return CountType(kNetEventConnect) == 1; }));
  // (The abortive close is there for a game that asks for it.)
  const int other = Create(kSocketTcp);
  ASSERT_EQ(Call("network_connect", {other, "127.0.0.1", port}).Real(), 0);
  EXPECT_EQ(Call("network_set_config", {4, other}).Real(), 0);
  const std::string big(100000, 'b');
  EXPECT_EQ(Call("network_send_packet", {client, Buffer(big), int(big.size())}).Real(), double(big.size() + 12));
  Call("network_destroy", {client});
  ASSERT_TRUE(StepUntil([&] { return CountType(kNetEventDisconnect) == 1; }));
  ASSERT_EQ(CountType(kNetEventData), 1u);
  EXPECT_EQ(OfType(kNetEventData)[0].bytes, big);
  EXPECT_EQ(OfType(kNetEventDisconnect)[0].Num("socket"), OfType(kNetEventData)[0].Num("id"));
}

TEST_F(SocketsTest, AUdpServerTellsEachSenderApart) {
  int port = 0;
  const int server = ServerOnFreePort(kSocketUdp, 4, &port);
  ASSERT_GE(server, 0);
  RawPeer one(SOCK_DGRAM), two(SOCK_DGRAM);
  const int portOne = one.Bind(), portTwo = two.Bind();
  ASSERT_TRUE(one.SendTo(Packet("from one"), port));
  ASSERT_TRUE(two.SendTo("hello", port));  // unframed: delivered as it came
  ASSERT_TRUE(StepUntil([&] { return CountType(kNetEventData) == 2; }));
  std::map<int, std::string> bySender;
  for (const NetEvent& e : OfType(kNetEventData)) {
    EXPECT_EQ(e.Num("id"), server);
    EXPECT_EQ(e.Text("ip"), "127.0.0.1");
    bySender[e.Num("port")] = e.bytes;
  }
  EXPECT_EQ(bySender[portOne], "from one");
  EXPECT_EQ(bySender[portTwo], "hello");
}

TEST_F(SocketsTest, UdpSocketsSendFramedAndRawDatagrams) {
  RawPeer peer(SOCK_DGRAM);
  const int peerPort = peer.Bind();
  const int udp = Create(kSocketUdp);
  ASSERT_GE(udp, 0);
  EXPECT_EQ(Call("network_send_udp", {udp, "localhost", peerPort, Buffer("abc"), 3}).Real(), 15);
  EXPECT_EQ(Call("network_send_udp_raw", {udp, "127.0.0.1", peerPort, Buffer("xyz"), 3}).Real(), 3);
  EXPECT_EQ(peer.Read(15), Packet("abc"));
  EXPECT_EQ(peer.Read(3), "xyz");
  // A size past the buffer is cut to the buffer.
  EXPECT_EQ(Call("network_send_udp_raw", {udp, "127.0.0.1", peerPort, Buffer("four"), 4000}).Real(), 4);
  EXPECT_EQ(peer.Read(4), "four");
  // A name that does not resolve.
  EXPECT_EQ(Call("network_send_udp", {udp, "", peerPort, Buffer("abc"), 3}).Real(), -1);
  EXPECT_EQ(Call("network_resolve", {"localhost"}).Text(), "127.0.0.1");
  EXPECT_EQ(Call("network_resolve", {""}).Text(), "");
}

TEST_F(SocketsTest, TableAndServerLimits) {
  // The clients' maximum.
  EXPECT_EQ(Raised("network_create_server", {kSocketTcp, ClosedPort(), 1015}),
            "Maximum number of clients for server must be less than 1014 on this platform");
  EXPECT_EQ(Raised("network_create_server", {kSocketTcp, ClosedPort(), 0}),
            "Maximum number of clients for server cannot be less than 1");
  EXPECT_EQ(Raised("network_create_server", {kSocketSecureWebSocket, ClosedPort(), 4}), "Error: WSS not yet implemented");
  EXPECT_EQ(Raised("network_create_socket", {kSocketBluetooth}), "Error: Bluetooth not yet implemented");
  EXPECT_EQ(Raised("network_set_config", {9, 0}), "network_set_config : unknown parameter");
  int port = 0;
  const int big = ServerOnFreePort(kSocketTcp, 1014, &port);
  EXPECT_GE(big, 0);
  Call("network_destroy", {big});

  // A full table. TCP sockets take no system socket until they connect.
  for (int i = 0; i < kSocketTableSize; ++i) ASSERT_EQ(Create(kSocketTcp), i);
  EXPECT_EQ(Raised("network_create_socket", {kSocketTcp}), "Cannot allocate any more sockets");
  EXPECT_EQ(Raised("network_create_server", {kSocketTcp, ClosedPort(), 4}), "Cannot allocate anymore sockets");

  // Freeing checks its index both ways; a freed slot is reused lowest first.
  Call("network_destroy", {-1});
  Call("network_destroy", {1024});
  EXPECT_NE(Console().find("FreeSocket: Specified socket -1 invalid\n"), std::string::npos);
  EXPECT_NE(Console().find("FreeSocket: Specified socket 1024 invalid\n"), std::string::npos);
  Call("network_destroy", {7});
  EXPECT_EQ(Create(kSocketTcp), 7);
}

TEST_F(SocketsTest, DestroyingAServerFreesItsClientsWithoutEvents) {
  int port = 0;
  const int server = ServerOnFreePort(kSocketTcp, 4, &port, true);
  RawPeer a;
  ASSERT_TRUE(a.Connect(port));
  ASSERT_TRUE(StepUntil([&] { return CountType(kNetEventConnect) == 1; }));
  const int clientSlot = OfType(kNetEventConnect)[0].Num("socket");
  ASSERT_TRUE(SocketTable_Slot(clientSlot)->used);
  Call("network_destroy", {server});
  EXPECT_FALSE(SocketTable_Slot(clientSlot)->used);
  EXPECT_TRUE(a.SeesClose());
  StepFor(30);
  EXPECT_EQ(CountType(kNetEventDisconnect), 0u);
}

// The most clients a server may take, with the file limit raised to hold both ends of every
// connection: the 1,014th is accepted, the next one refused.
TEST_F(SocketsTest, AServerAtItsLargestMaximum) {
  rlimit limit{};
  getrlimit(RLIMIT_NOFILE, &limit);
  const rlim_t needed = 2200;
  if (limit.rlim_cur < needed) {
    if (limit.rlim_max < needed) GTEST_SKIP() << "the file limit cannot be raised to " << needed;
    limit.rlim_cur = needed;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &limit), 0);
  }
  int port = 0;
  ASSERT_GE(ServerOnFreePort(kSocketTcp, 1014, &port, true), 0);
  std::vector<std::unique_ptr<RawPeer>> peers;
  for (int i = 0; i < 1014; ++i) {
    peers.push_back(std::make_unique<RawPeer>());
    ASSERT_TRUE(peers.back()->Connect(port)) << i;
    // The listen queue is short: accept as they come.
    if (i % 4 == 3) Step();
  }
  ASSERT_TRUE(StepUntil([&] { return CountType(kNetEventConnect) == 1014; }));
  RawPeer refused;
  ASSERT_TRUE(refused.Connect(port));
  const std::string farewell = ReadStepping(refused, 6);
  EXPECT_EQ(farewell, "Bd:BYE");
  EXPECT_EQ(CountType(kNetEventConnect), 1014u);
}

TEST(SocketAddresses, NumericText) {
  struct Case {
    const char* text;
    uint32_t scope;
    const char* shown;
  };
  const Case cases[] = {
      {"127.0.0.1", 0, "127.0.0.1"},            // IPv4, held as an IPv4-mapped address
      {"::ffff:10.1.2.3", 0, "10.1.2.3"},
      {"::1", 0, "::1"},
      {"fe80::1:2", 3, "fe80::1:2%3"},           // link-local: the interface too
      {"2001:db8::5", 3, "2001:db8::5"},
  };
  for (const Case& c : cases) {
    plat::SocketAddress a;
    ASSERT_TRUE(plat::Address_FromText(c.text, 80, c.scope, &a)) << c.text;
    char text[64];
    ASSERT_TRUE(Net_AddressToText(a, text, sizeof text));
    EXPECT_STREQ(text, c.shown);
    EXPECT_EQ(plat::Address_Port(a), 80);
  }
  plat::SocketAddress a;
  EXPECT_FALSE(plat::Address_FromText("localhost", 0, 0, &a));
  ASSERT_TRUE(Net_Resolve("localhost", &a));
  EXPECT_TRUE(plat::Address_IsIPv4Mapped(a));
}

}  // namespace
