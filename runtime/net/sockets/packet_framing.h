// The engine's packet protocol: a 12-byte header in front of each payload so that a stream can
// be cut back into the packets the game sent, the debugger's 44-byte-header form (accepted on
// input, delivered whole), and the handshake messages of non-raw connections:
//
//   packet    [magic][12][payload size] payload          (little-endian words)
//   debugger  [debug magic][44][total size] rest
//   greeting  "Bd:Remote-Connect\0"                      server -> client, 18 bytes
//   answer    [answer 1][answer 2][16][0]                client -> server, 16 bytes
//   confirm   [confirm 1][confirm 2][12]                 server -> client, 12 bytes
//   farewell  "Bd:BYE"                                   server -> refused client, 6 bytes
//
// Every program that talks to this one uses the same words. Sizes in headers come from the
// peer: a size with its top bit set, or a debugger packet shorter than its own header, is
// malformed; a size above the configured maximum is refused before anything is buffered.
#pragma once
#include <cstdint>

#include "runtime/net/sockets/joined_read.h"

constexpr uint32_t kPacketMagic = 0xDEADC0DEu;
constexpr uint32_t kDebugPacketMagic = 0xBE11C0DEu;
constexpr int32_t kPacketHeaderSize = 12;
constexpr int32_t kDebugPacketHeaderSize = 44;

constexpr char kHandshakeGreeting[] = "Bd:Remote-Connect";  // sent with its terminating zero
constexpr int32_t kHandshakeGreetingSize = 18;
constexpr uint32_t kHandshakeAnswer1 = 0xCAFEBABEu;
constexpr uint32_t kHandshakeAnswer2 = 0xDEADB00Bu;
constexpr int32_t kHandshakeAnswerSize = 16;
constexpr uint32_t kHandshakeConfirm1 = 0xDEAFBEADu;
constexpr uint32_t kHandshakeConfirm2 = 0xF00DBEEBu;
constexpr int32_t kHandshakeConfirmSize = 12;
constexpr char kHandshakeFarewell[] = "Bd:BYE";  // sent without a terminating zero
constexpr int32_t kHandshakeFarewellSize = 6;

inline uint32_t Net_ReadU32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline void Net_WriteU32(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
  p[2] = uint8_t(v >> 16);
  p[3] = uint8_t(v >> 24);
}

// The header of a packet with `payloadSize` bytes.
void Packet_WriteHeader(uint8_t out[kPacketHeaderSize], uint32_t payloadSize);
// The three handshake messages.
void Handshake_WriteAnswer(uint8_t out[kHandshakeAnswerSize]);
void Handshake_WriteConfirmation(uint8_t out[kHandshakeConfirmSize]);
bool Handshake_IsAnswer(const uint8_t* bytes, int64_t size);        // the first three words
bool Handshake_IsConfirmation(const uint8_t* bytes, int64_t size);

// How the bytes of one socket are cut.
enum class CutMode {
  Framed,           // packets with either header
  Raw,              // everything that came is one packet
  HandshakeAnswer,  // the next 16 bytes are one packet (a server's client waiting for it)
};
enum class CutStatus {
  Packet,     // *packet and *size name the next packet
  More,       // nothing more in this read (what is left is kept for the next one)
  Malformed,  // stream data that is no packet: the rest of this read is dropped
  TooLarge,   // a packet announced above the maximum: the connection must be dropped
};

// Cuts received bytes into packets (one per socket). A read goes Begin, Next until it stops
// yielding packets, End. Stream sockets keep the bytes of an incomplete packet for the next
// read; a datagram is cut once: its framed payload, or the whole datagram as it came.
class PacketCutter {
 public:
  // The bytes must stay valid until End; they are joined after the bytes kept from the last read.
  void Begin(const uint8_t* bytes, int64_t size);
  // The packet points into the read or the kept bytes, valid until the next call.
  CutStatus Next(CutMode mode, bool datagram, int64_t maxSize, const uint8_t** packet, int64_t* size);
  // Ends the read: with `keep`, the bytes not yet cut wait for the next read, else they are
  // dropped.
  void End(bool keep);
  void Clear() { read_.Clear(); }
  int64_t KeptBytes() const { return read_.KeptBytes(); }

 private:
  JoinedRead<const uint8_t> read_;
};

// With network debugging on, prints the label ("WRI : ", "RCV : ") and the bytes as rows of 16:
// offset, hex bytes, a tab, then the bytes as characters ('.' for any but letters and digits).
void Net_DebugDump(const char* label, const void* data, int64_t size);
