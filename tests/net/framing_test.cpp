// Cutting received bytes into packets, as pure functions: pieces, several packets in one read,
// malformed data and the limits on sizes that peers announce.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/core/console.h"
#include "runtime/net/sockets/network_settings.h"
#include "runtime/net/sockets/packet_framing.h"

namespace {

std::string Framed(const std::string& payload) {
  std::string p(12, '\0');
  Packet_WriteHeader(reinterpret_cast<uint8_t*>(p.data()), uint32_t(payload.size()));
  return p + payload;
}

std::string Header(uint32_t magic, uint32_t headerSize, uint32_t size) {
  std::string h(12, '\0');
  auto* p = reinterpret_cast<uint8_t*>(h.data());
  Net_WriteU32(p, magic);
  Net_WriteU32(p + 4, headerSize);
  Net_WriteU32(p + 8, size);
  return h;
}

struct Read {
  std::vector<std::string> packets;
  CutStatus last = CutStatus::More;
};

// Feeds one read to the cutter the way a stream socket does and collects what it yields.
Read Feed(PacketCutter& cutter, const std::string& bytes, CutMode mode = CutMode::Framed, bool datagram = false,
          int64_t maxSize = kDefaultMaxMessageSize) {
  Read r;
  cutter.Begin(reinterpret_cast<const uint8_t*>(bytes.data()), int64_t(bytes.size()));
  const uint8_t* packet = nullptr;
  int64_t size = 0;
  while ((r.last = cutter.Next(mode, datagram, maxSize, &packet, &size)) == CutStatus::Packet) {
    r.packets.emplace_back(reinterpret_cast<const char*>(packet), size_t(size));
    if (datagram) break;
  }
  cutter.End(r.last == CutStatus::More && !datagram);
  return r;
}

TEST(PacketFraming, APacketFedInPiecesIsYieldedOnceWhole) {
  const std::string payload = "a payload of twenty-some bytes";
  const std::string bytes = Framed(payload);
  PacketCutter cutter;
  EXPECT_TRUE(Feed(cutter, bytes.substr(0, 4)).packets.empty());
  EXPECT_TRUE(Feed(cutter, bytes.substr(4, 10)).packets.empty());
  EXPECT_EQ(cutter.KeptBytes(), 14);
  const Read last = Feed(cutter, bytes.substr(14));
  EXPECT_EQ(last.packets, std::vector<std::string>{payload});
  EXPECT_EQ(cutter.KeptBytes(), 0);
}

TEST(PacketFraming, PacketsInOneReadComeOutInOrderAndATailWaits) {
  PacketCutter cutter;
  const std::string third = Framed("third");
  const Read r = Feed(cutter, Framed("one") + Framed("") + Framed("two") + third.substr(0, 7));
  EXPECT_EQ(r.packets, (std::vector<std::string>{"one", "", "two"}));
  EXPECT_EQ(Feed(cutter, third.substr(7)).packets, std::vector<std::string>{"third"});
}

TEST(PacketFraming, TheDebuggerFormIsYieldedWholeHeaderIncluded) {
  std::string packet = Header(kDebugPacketMagic, 44, 50) + std::string(38, 'd');
  PacketCutter cutter;
  EXPECT_EQ(Feed(cutter, packet + Framed("x")).packets, (std::vector<std::string>{packet, "x"}));
}

// What a stream socket does with data that is no packet: the read's rest is dropped, and the
// connection goes on (the next read is cut afresh). Sizes past the limit end the connection.
TEST(PacketFraming, MalformedAndOversizedStreamData) {
  struct Case {
    const char* what;
    std::string bytes;
    CutStatus status;
  };
  const Case cases[] = {
      {"unframed data", std::string("twelve bytes"), CutStatus::Malformed},
      {"a wrong header size", Header(kPacketMagic, 16, 0), CutStatus::Malformed},
      // The size word read signed: a negative size is no size.
      {"a negative size", Header(kPacketMagic, 12, 0x80000004u) + "abcd", CutStatus::Malformed},
      // A debugger packet shorter than its own header would never move the cursor on.
      {"a debugger total of 0", Header(kDebugPacketMagic, 44, 0) + std::string(40, 'z'), CutStatus::Malformed},
      {"a debugger total below 44", Header(kDebugPacketMagic, 44, 12) + std::string(40, 'z'), CutStatus::Malformed},
      {"a size past the limit", Header(kPacketMagic, 12, 1001), CutStatus::TooLarge},
      {"a debugger total past the limit", Header(kDebugPacketMagic, 44, 1001) + std::string(32, 'z'),
       CutStatus::TooLarge},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PacketCutter cutter;
    const Read r = Feed(cutter, c.bytes, CutMode::Framed, false, 1000);
    EXPECT_TRUE(r.packets.empty());
    EXPECT_EQ(r.last, c.status);
    EXPECT_EQ(cutter.KeptBytes(), 0);
    // The next read starts clean.
    EXPECT_EQ(Feed(cutter, Framed("next"), CutMode::Framed, false, 1000).packets, std::vector<std::string>{"next"});
  }
  // A packet that is complete before the bad bytes still comes out.
  PacketCutter cutter;
  const Read r = Feed(cutter, Framed("good") + "garbage data here");
  EXPECT_EQ(r.packets, std::vector<std::string>{"good"});
  EXPECT_EQ(r.last, CutStatus::Malformed);
}

TEST(PacketFraming, ADatagramIsItsPayloadOrWhatCame) {
  struct Case {
    const char* what;
    std::string datagram;
    std::string delivered;
  };
  const Case cases[] = {
      {"framed", Framed("payload"), "payload"},
      {"unframed five bytes", "hello", "hello"},
      {"a header announcing more than came", Header(kPacketMagic, 12, 100) + "short", Header(kPacketMagic, 12, 100) + "short"},
      {"a negative size", Header(kPacketMagic, 12, 0xFFFFFFFFu), Header(kPacketMagic, 12, 0xFFFFFFFFu)},
      {"a debugger total of 0", Header(kDebugPacketMagic, 44, 0), Header(kDebugPacketMagic, 44, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PacketCutter cutter;
    EXPECT_EQ(Feed(cutter, c.datagram, CutMode::Framed, true).packets, std::vector<std::string>{c.delivered});
    EXPECT_EQ(cutter.KeptBytes(), 0);
  }
}

TEST(PacketFraming, RawAndHandshakeModes) {
  PacketCutter cutter;
  EXPECT_EQ(Feed(cutter, "any bytes at all", CutMode::Raw).packets, std::vector<std::string>{"any bytes at all"});
  EXPECT_TRUE(Feed(cutter, "", CutMode::Raw).packets.empty());
  // The answer is the next 16 bytes, whatever follows them.
  std::string answer(16, '\0');
  Handshake_WriteAnswer(reinterpret_cast<uint8_t*>(answer.data()));
  EXPECT_TRUE(Feed(cutter, answer.substr(0, 10), CutMode::HandshakeAnswer).packets.empty());
  cutter.Begin(reinterpret_cast<const uint8_t*>(answer.data() + 10), 6);
  const uint8_t* packet;
  int64_t size;
  ASSERT_EQ(cutter.Next(CutMode::HandshakeAnswer, false, 1000, &packet, &size), CutStatus::Packet);
  EXPECT_TRUE(Handshake_IsAnswer(packet, size));
}

TEST(PacketFraming, NetworkDebugDumpRows) {
  Network_Settings().debug = true;
  DebugConsole().StartCapture();
  Net_DebugDump("RCV : ", "Hello, world! 0123456789", 24);
  Network_Settings().debug = false;
  Net_DebugDump("RCV : ", "quiet", 5);
  EXPECT_EQ(DebugConsole().TakeCapture(),
            "RCV : 00000000 ::  48 65 6c 6c 6f 2c 20 77 6f 72 6c 64 21 20 30 31\t H e l l o . . w o r l d . . 0 1\n"
            "00000010 ::  32 33 34 35 36 37 38 39\t 2 3 4 5 6 7 8 9\n");
}

}  // namespace
