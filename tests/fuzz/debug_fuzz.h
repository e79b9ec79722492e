// What the debugger link's fuzz entry and its corpus maker share: the token of the fuzz runs,
// and client packets as the link reads them.
#pragma once
#include <cstdint>
#include <vector>

#include "runtime/debug/debug_link.h"
#include "runtime/debug/debug_packet.h"
#include "runtime/net/sockets/packet_framing.h"

// The code unit the link's code addresses name (code index 0): a loop over a local and a member
// of self, so that breakpoints land on several kinds of instruction and a condition or a frame
// query finds something to read.
inline const char* const kDebugFuzzUnit = R"(
  push.d 3
  pop.v.d self.hp
  push.d 0
  pop.v.d local.i
loop:
  push.v local.i
  push.d 4
  set.d.v lt
  bf done
  push.v local.i
  push.d 1
  add.d.v
  pop.v.v local.i
  b loop
done:
  push.v self.hp
  ret.v
)";

constexpr char kDebugFuzzToken[] = "00112233445566778899aabbccddeeff";

// A client packet: [magic][header word][total size][command][payload].
inline std::vector<uint8_t> DebugFuzz_Packet(uint32_t command, const DebugWriter& payload) {
  DebugWriter p;
  p.U32(kDebugPacketMagic);
  p.U32(uint32_t(kDebugPacketHeaderSize));
  p.U32(uint32_t(16 + payload.Size()));
  p.U32(command);
  p.Raw(payload.Data(), payload.Size());
  return p.Bytes();
}

inline std::vector<uint8_t> DebugFuzz_Handshake(const char* token) {
  DebugWriter w;
  w.String(token);
  return DebugFuzz_Packet(kDebugHandshakeCommand, w);
}
