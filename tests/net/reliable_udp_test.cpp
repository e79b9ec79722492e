// Reliable UDP between loopback sockets on a clock the test steps: delivered once however often
// a datagram arrives, damaged and short datagrams dropped, resends, acknowledgements that only
// count from the peer they were sent to, and peers forgotten when they fall silent.
#include "runtime/files/digest.h"
#include "tests/net/net_fixture.h"

namespace {

using namespace nettest;

int64_t g_now = 0;
int64_t FakeNow() { return g_now; }

// A reliable datagram as a peer would build it.
std::string Datagram(uint32_t kind, uint32_t id, const std::string& body) {
  std::string d(12, '\0');
  auto* p = reinterpret_cast<uint8_t*>(d.data());
  Net_WriteU32(p + 4, kind);
  Net_WriteU32(p + 8, id);
  d += body;
  p = reinterpret_cast<uint8_t*>(d.data());
  Net_WriteU32(p, CRC32_Update(p + 4, int32_t(d.size() - 4)));
  return d;
}

// A plain datagram (kind 0): the rest follows the kind word.
std::string Plain(const std::string& body) {
  std::string d(8, '\0');
  d += body;
  auto* p = reinterpret_cast<uint8_t*>(d.data());
  Net_WriteU32(p, CRC32_Update(p + 4, int32_t(d.size() - 4)));
  return d;
}

std::string Ids(std::initializer_list<uint32_t> ids) {
  std::string out;
  for (uint32_t id : ids) {
    char w[4];
    Net_WriteU32(reinterpret_cast<uint8_t*>(w), id);
    out.append(w, 4);
  }
  return out;
}

class ReliableUdpTest : public NetTest {
 protected:
  void SetUp() override {
    NetTest::SetUp();
    Rely_Reset();
    g_now = 1000000;
    Network_Settings().clock = FakeNow;
  }
  void TearDown() override {
    NetTest::TearDown();
    Rely_Reset();
  }
  // A bound UDP socket with reliable UDP on; *port gets its port.
  int ReliableSocket(int* port) {
    for (int attempt = 0; attempt < 20; ++attempt) {
      *port = ClosedPort();
      const int s = int(Call("network_create_socket_ext", {kSocketUdp, *port}).Real());
      if (s < 0) continue;
      Call("network_set_config", {2, s});
      return s;
    }
    return -1;
  }
  void Advance(double seconds) { g_now += int64_t(seconds * 1e6); }
};

TEST_F(ReliableUdpTest, ADuplicateIsDeliveredOnceAndDamageIsDropped) {
  int port = 0;
  const int sender = ReliableSocket(&port);
  int receiverPort = 0;
  const int receiver = ReliableSocket(&receiverPort);
  ASSERT_GE(sender, 0);
  ASSERT_GE(receiver, 0);
  // What the sender puts on the wire, caught by a plain peer.
  RawPeer tap(SOCK_DGRAM);
  const int tapPort = tap.Bind();
  EXPECT_EQ(Call("network_send_udp", {sender, "127.0.0.1", tapPort, Buffer("payload"), 7}).Real(), 7);
  const std::string wire = tap.Read(19);
  ASSERT_EQ(wire.size(), 19u);

  ASSERT_TRUE(tap.SendTo(wire, receiverPort));
  ASSERT_TRUE(tap.SendTo(wire, receiverPort));
  ASSERT_TRUE(StepUntil([&] { return Console().find("Already received packet 1 from 127.0.0.1:") != std::string::npos; }));
  ASSERT_EQ(CountType(kNetEventData), 1u);
  EXPECT_EQ(OfType(kNetEventData)[0].bytes, "payload");
  EXPECT_EQ(OfType(kNetEventData)[0].Num("port"), tapPort);

  // A changed byte fails the checksum; datagrams too short for their kind are malformed.
  std::string damaged = wire;
  damaged[0] = char(damaged[0] ^ 0x40);
  ASSERT_TRUE(tap.SendTo(damaged, receiverPort));
  ASSERT_TRUE(StepUntil([&] { return Console().find("RELY: crc on incoming packet from 127.0.0.1:") != std::string::npos; }));
  ASSERT_TRUE(tap.SendTo("abc", receiverPort));
  std::string shortData = Datagram(1, 99, "").substr(0, 10);
  Net_WriteU32(reinterpret_cast<uint8_t*>(shortData.data()),
               CRC32_Update(reinterpret_cast<const uint8_t*>(shortData.data()) + 4, 6));
  ASSERT_TRUE(tap.SendTo(shortData, receiverPort));
  ASSERT_TRUE(tap.SendTo(Datagram(7, 100, "x"), receiverPort));
  ASSERT_TRUE(StepUntil([&] { return Console().find("(unknown type)") != std::string::npos; }));
  EXPECT_NE(Console().find("(too short)"), std::string::npos);
  // A plain datagram passes the rest on: here a framed packet, delivered without its header.
  ASSERT_TRUE(tap.SendTo(Plain(Packet("plain")), receiverPort));
  ASSERT_TRUE(StepUntil([&] { return CountType(kNetEventData) == 2; }));
  EXPECT_EQ(OfType(kNetEventData)[1].bytes, "plain");
}

TEST_F(ReliableUdpTest, UnacknowledgedDatagramsAreSentAgainEveryThreeSeconds) {
  int port = 0;
  const int sender = ReliableSocket(&port);
  RawPeer silent(SOCK_DGRAM);
  const int silentPort = silent.Bind();
  ASSERT_EQ(Call("network_send_udp", {sender, "127.0.0.1", silentPort, Buffer("again"), 5}).Real(), 5);
  const std::string first = silent.Read(17);
  ASSERT_EQ(first.size(), 17u);

  Advance(2.9);
  Step();
  EXPECT_EQ(silent.Read(17, 100), "");
  Advance(0.2);
  Step();
  EXPECT_EQ(silent.Read(17), first);  // the same bytes, the same id
  Advance(3.1);
  Step();
  EXPECT_EQ(silent.Read(17), first);
  EXPECT_EQ(Rely_PendingResends(), 1);
  // An empty payload: the send reports only the header.
  EXPECT_EQ(Call("network_send_udp", {sender, "127.0.0.1", silentPort, Buffer(""), 0}).Real(), -4);
}

TEST_F(ReliableUdpTest, AcknowledgementsCountOnlyFromThePeerTheyWereSentTo) {
  int port = 0;
  const int sender = ReliableSocket(&port);
  RawPeer peer(SOCK_DGRAM), stranger(SOCK_DGRAM);
  const int peerPort = peer.Bind();
  stranger.Bind();
  ASSERT_EQ(Call("network_send_udp", {sender, "127.0.0.1", peerPort, Buffer("data"), 4}).Real(), 4);
  ASSERT_EQ(peer.Read(16).size(), 16u);
  ASSERT_EQ(Rely_PendingResends(), 1);

  ASSERT_TRUE(stranger.SendTo(Datagram(2, 500, Ids({1})), port));
  ASSERT_TRUE(StepUntil([&] { return Rely_PeerCount() == 1; }));
  EXPECT_EQ(Rely_PendingResends(), 1);
  ASSERT_TRUE(peer.SendTo(Datagram(2, 501, Ids({1})), port));
  ASSERT_TRUE(StepUntil([&] { return Rely_PeerCount() == 2; }));
  EXPECT_EQ(Rely_PendingResends(), 0);
  // The acknowledgements are acknowledged in turn, a second later, in one datagram each.
  Advance(1.1);
  Step();
  const std::string ack = peer.Read(16);
  ASSERT_EQ(ack.size(), 16u);
  EXPECT_EQ(Net_ReadU32(reinterpret_cast<const uint8_t*>(ack.data()) + 4), 2u);
  EXPECT_EQ(Net_ReadU32(reinterpret_cast<const uint8_t*>(ack.data()) + 12), 501u);
}

TEST_F(ReliableUdpTest, TwoEngineSocketsAndSilentPeersForgotten) {
  int portA = 0, portB = 0;
  const int a = ReliableSocket(&portA);
  const int b = ReliableSocket(&portB);
  ASSERT_EQ(Call("network_send_udp", {a, "127.0.0.1", portB, Buffer("hello b"), 7}).Real(), 7);
  ASSERT_TRUE(StepUntil([&] { return CountType(kNetEventData) == 1; }));
  EXPECT_EQ(OfType(kNetEventData)[0].Num("id"), b);
  EXPECT_EQ(OfType(kNetEventData)[0].Num("port"), portA);
  // b acknowledges a second later; a stops resending once the acknowledgement is in.
  Advance(1.1);
  ASSERT_TRUE(StepUntil([&] { return Rely_PeerCount() == 2; }));
  // What is left to resend is b's acknowledgement alone.
  EXPECT_EQ(Rely_PendingResends(), 1);
  // A freed socket takes its peers along; a minute of silence forgets the others.
  Call("network_destroy", {a});
  EXPECT_EQ(Rely_PeerCount(), 1);
  Advance(61);
  Step();
  Advance(61);
  Step();
  EXPECT_EQ(Rely_PeerCount(), 0);
}

}  // namespace
