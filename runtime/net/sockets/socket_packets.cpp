// tdSocket's outgoing packets: framed writes, datagrams and WebSocket messages.
#include <cstring>
#include <vector>

#include "runtime/net/sockets/network_settings.h"
#include "runtime/net/sockets/socket.h"
#include "runtime/net/websocket/websocket_client.h"

namespace {
// One packet's bytes, header first (scratch reused by every send of the main thread).
std::vector<uint8_t>& Framed(const void* payload, int64_t size) {
  // The returned reference holds good only until the next call, which resizes and overwrites this
  // same vector, so a caller must finish with one packet before framing another.
  static std::vector<uint8_t> scratch;
  scratch.resize(size_t(size) + kPacketHeaderSize);
  Packet_WriteHeader(scratch.data(), uint32_t(size));
  // An empty packet is just the header, and its payload pointer may then be null, which memcpy
  // must not be given.
  if (size > 0) memcpy(scratch.data() + kPacketHeaderSize, payload, size_t(size));
  return scratch;
}
}  // namespace

// The result is Write's own, so a full write counts the header as well as the payload.
int64_t tdSocket::WritePacket(const void* payload, int64_t size) {
  Net_DebugDump("WRI : ", payload, size);
  const std::vector<uint8_t>& bytes = Framed(payload, size);
  return Write(bytes.data(), int64_t(bytes.size()));
}

int64_t tdSocket::SendDatagram(const char* address, int32_t toPort, const void* payload, int64_t size, bool framed) {
  const void* bytes = payload;
  int64_t length = size;
  if (framed) {
    const std::vector<uint8_t>& f = Framed(payload, size);
    bytes = f.data();
    length = int64_t(f.size());
  }
  const int32_t rc = SendTo(address, toPort, bytes, length);
  // Success reports the bytes handed over, header included when framed, not SendTo's count.
  return rc < 0 ? rc : length;
}

int64_t tdSocket::SendWebSocket(const void* data, int64_t size, bool framed, bool text) {
  const void* bytes = data;
  int64_t length = size;
  if (framed) {
    const std::vector<uint8_t>& f = Framed(data, size);
    bytes = f.data();
    length = int64_t(f.size());
  }
  if (server) {
    std::vector<uint8_t> frame;
    // The null mask follows the WebSocket standard: frames from a server go unmasked.
    WebSocket_AppendFrame(&frame, text ? kWsText : kWsBinary, bytes, length, nullptr);
    // A short write counts as failure, and success reports the caller's payload size without
    // header or frame.
    return Write(frame.data(), int64_t(frame.size())) == int64_t(frame.size()) ? size : -1;
  }
  if (webSocketClient) return webSocketClient->Send(bytes, length, text) ? size : -1;
  return -1;
}

CutMode tdSocket::CurrentCutMode() const {
  if (server && state == kClientGreeted) return CutMode::HandshakeAnswer;
  return raw && Socket_IsStreamType(type) ? CutMode::Raw : CutMode::Framed;
}
