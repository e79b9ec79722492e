/*
 * Builds and checks the fixed messages of the packet protocol, cuts received bytes into packets
 * and prints byte dumps for debugging. The cutter's cursor, held in read_, moves only when a
 * packet is yielded, so a caller repeats Next until it answers something other than Packet. End
 * then decides whether the bytes behind the cursor wait for the next read or go.
 */
#include "runtime/net/sockets/packet_framing.h"

#include <cctype>
#include <cstring>
#include <string>

#include "runtime/core/console.h"
#include "runtime/net/sockets/network_settings.h"

void Packet_WriteHeader(uint8_t out[kPacketHeaderSize], uint32_t payloadSize) {
  Net_WriteU32(out, kPacketMagic);
  Net_WriteU32(out + 4, uint32_t(kPacketHeaderSize));
  Net_WriteU32(out + 8, payloadSize);
}

// Unlike in a packet header, the third word counts the whole message: 16 bytes, the closing zero
// word included.
void Handshake_WriteAnswer(uint8_t out[kHandshakeAnswerSize]) {
  Net_WriteU32(out, kHandshakeAnswer1);
  Net_WriteU32(out + 4, kHandshakeAnswer2);
  Net_WriteU32(out + 8, uint32_t(kHandshakeAnswerSize));
  Net_WriteU32(out + 12, 0);
}

void Handshake_WriteConfirmation(uint8_t out[kHandshakeConfirmSize]) {
  Net_WriteU32(out, kHandshakeConfirm1);
  Net_WriteU32(out + 4, kHandshakeConfirm2);
  Net_WriteU32(out + 8, uint32_t(kHandshakeConfirmSize));
}

// The closing word is not compared, so 12 bytes are enough; the size test comes first because it
// guards the three reads.
bool Handshake_IsAnswer(const uint8_t* p, int64_t size) {
  return size >= 12 && Net_ReadU32(p) == kHandshakeAnswer1 && Net_ReadU32(p + 4) == kHandshakeAnswer2 &&
         Net_ReadU32(p + 8) == uint32_t(kHandshakeAnswerSize);
}

bool Handshake_IsConfirmation(const uint8_t* p, int64_t size) {
  return size == kHandshakeConfirmSize && Net_ReadU32(p) == kHandshakeConfirm1 &&
         Net_ReadU32(p + 4) == kHandshakeConfirm2 && Net_ReadU32(p + 8) == uint32_t(kHandshakeConfirmSize);
}

void PacketCutter::Begin(const uint8_t* bytes, int64_t size) { read_.Begin(bytes, size); }

CutStatus PacketCutter::Next(CutMode mode, bool datagram, int64_t maxSize, const uint8_t** packet, int64_t* size) {
  const uint8_t*& cursor = read_.cursor;
  const int64_t left = read_.Left();
  // Takes n bytes off the read and hands out length of them, from skip on. With 20 bytes left and
  // a payload of 5, n is 17, the packet is the 5 bytes at offset 12, and 3 bytes stay for the next
  // call.
  auto yield = [&](int64_t n, int64_t skip, int64_t length) {
    *packet = cursor + skip;
    *size = length;
    cursor += n;
    return CutStatus::Packet;
  };
  if (left <= 0) return CutStatus::More;
  if (mode == CutMode::HandshakeAnswer) {
    if (left < kHandshakeAnswerSize) return CutStatus::More;
    return yield(kHandshakeAnswerSize, 0, kHandshakeAnswerSize);
  }
  // Datagrams go on to the header tests even in raw mode, so a framed one still loses its header.
  if (mode == CutMode::Raw && !datagram) return yield(left, 0, left);
  // Framed. A datagram that is not one whole packet is delivered as it came.
  auto incomplete = [&] { return datagram ? yield(left, 0, left) : CutStatus::More; };
  if (left < kPacketHeaderSize) return incomplete();
  const uint32_t magic = Net_ReadU32(cursor);
  const uint32_t headerSize = Net_ReadU32(cursor + 4);
  const uint32_t sizeWord = Net_ReadU32(cursor + 8);
  if (magic == kPacketMagic && headerSize == uint32_t(kPacketHeaderSize) && sizeWord < 0x80000000u) {
    const int64_t payload = sizeWord;
    // Tested before completeness, so an oversized announcement is refused on its header alone
    // instead of being kept as an incomplete packet.
    if (!datagram && payload > maxSize) return CutStatus::TooLarge;
    if (kPacketHeaderSize + payload > left) return incomplete();
    return yield(kPacketHeaderSize + payload, kPacketHeaderSize, payload);
  }
  // A debugger packet counts its own header: anything shorter than that header is no packet
  // (it would never move the cursor on).
  if (magic == kDebugPacketMagic && headerSize == uint32_t(kDebugPacketHeaderSize) && sizeWord < 0x80000000u &&
      sizeWord >= uint32_t(kDebugPacketHeaderSize)) {
    const int64_t total = sizeWord;
    if (!datagram && total > maxSize) return CutStatus::TooLarge;
    if (total > left) return incomplete();
    return yield(total, 0, total);
  }
  if (datagram) return yield(left, 0, left);
  return CutStatus::Malformed;
}

void PacketCutter::End(bool keep) {
  if (keep) read_.Keep();
  else read_.Drop();
}

void Net_DebugDump(const char* label, const void* data, int64_t size) {
  if (!Network_Settings().debug) return;
  const auto* p = static_cast<const uint8_t*>(data);
  std::string text = label;
  char cell[16];
  for (int64_t row = 0; row < size; row += 16) {
    const int64_t n = size - row < 16 ? size - row : 16;
    snprintf(cell, sizeof cell, "%08x :: ", unsigned(row));
    text += cell;
    for (int64_t i = 0; i < n; ++i) {
      snprintf(cell, sizeof cell, " %02x", p[row + i]);
      text += cell;
    }
    text += '\t';
    for (int64_t i = 0; i < n; ++i) {
      // isalnum needs the unsigned value: a negative char would be undefined behaviour.
      const unsigned char c = p[row + i];
      text += ' ';
      text += isalnum(c) ? char(c) : '.';
    }
    text += '\n';
  }
  DebugConsole().Output("%s", text.c_str());
}
