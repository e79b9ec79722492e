// Fuzz entry of one reader of bytes from network peers, chosen when built:
//   SW_FUZZ_WEBSOCKET  the WebSocket frame decoder over a stream cut into reads, and the
//                      upgrade request and answer checks;
//   SW_FUZZ_FRAMING    the packet cutter in each cut mode, over a stream or as datagrams;
//   SW_FUZZ_ROLLBACK   the UDP peer back end taking datagrams between lockstep frames.
// The first bytes choose the limits and how the rest is cut into reads. Nothing may crash, read
// outside the input, hand out more than the limit or keep more than one packet's worth.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#if defined(SW_FUZZ_WEBSOCKET)
#include "runtime/net/websocket/websocket_frames.h"
#include "runtime/net/websocket/websocket_upgrade.h"
#elif defined(SW_FUZZ_FRAMING)
#include "runtime/net/sockets/packet_framing.h"
#elif defined(SW_FUZZ_ROLLBACK)
#include "runtime/rollback/peer_backend.h"
#else
#error "choose a reader: SW_FUZZ_WEBSOCKET, SW_FUZZ_FRAMING or SW_FUZZ_ROLLBACK"
#endif

namespace {

// Touches every byte handed out, so a span past its buffer shows under the address sanitizer.
void Touch(const uint8_t* p, int64_t n) {
  uint32_t sum = 0;
  for (int64_t i = 0; i < n; ++i) sum += p[i];
  if (sum == 0xFFFFFFFFu) abort();
}

// Cuts the input into reads: each read's length comes from the next byte of `cuts` (1-256
// bytes, or all that is left when the cuts run out).
struct Reads {
  const uint8_t* data;
  size_t size;
  const uint8_t* cuts;
  size_t cutCount;
  size_t at = 0, cut = 0;
  bool Next(std::vector<uint8_t>* out) {
    if (at >= size) return false;
    size_t n = size - at;
    if (cut < cutCount) n = std::min(n, size_t(cuts[cut++]) * 13 + 1);
    out->assign(data + at, data + at + n);  // an exact-size copy per read
    at += n;
    return true;
  }
};

#if defined(SW_FUZZ_ROLLBACK)
// A listener that only counts: the back end's frames run without a game.
class CountingListener : public SessionListener {
 public:
  bool SaveState(uint8_t**, int32_t*, uint8_t**, int32_t*) override { return false; }
  bool LoadState(const uint8_t*, int32_t, const uint8_t*, int32_t) override { return false; }
  bool DumpState(const char*, const uint8_t*, int32_t) override { return false; }
  bool CompareStates(const uint8_t*, int32_t, const uint8_t*, int32_t) override { return true; }
  bool RunFrame() override { return false; }
  bool HandleEvent(const RollbackEvent&) override { return true; }
};
#endif

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4 || size > 1 << 20) return 0;
  const uint8_t mode = data[0];
  const int64_t maxSize = int64_t(16) << (data[1] % 12);  // 16 bytes to 32 KiB
  const size_t cutCount = data[2] % 32;
  if (size < 3 + cutCount) return 0;
  Reads reads{data + 3 + cutCount, size - 3 - cutCount, data + 3, cutCount};
  std::vector<uint8_t> read;
#if defined(SW_FUZZ_WEBSOCKET)
  if (mode & 0x80) {
    // The upgrade: the header block as the server and the client look for it, then both checks.
    const uint8_t* p = reads.data;
    const int64_t n = int64_t(reads.size);
    const int64_t end = WebSocket_HeaderBlockEnd(p, n);
    if (end < 0 || end > n) abort();
    const int64_t block = end > 0 ? end : n;
    std::string key, reason;
    WebSocket_CheckUpgradeRequest(p, block, &key, &reason);
    int32_t status = 0;
    int64_t contentLength = 0;
    WebSocket_CheckUpgradeResponse(p, block, "dGhlIHNhbXBsZSBub25jZQ==", &status, &contentLength, &reason);
    return 0;
  }
  WebSocketDecoder decoder;
  bool open = true;
  while (open && reads.Next(&read)) {
    decoder.Begin(read.data(), int64_t(read.size()));
    WebSocketEvent e;
    while (decoder.Next(maxSize, &e)) {
      switch (e.kind) {
        case WebSocketEvent::Message:
          if (e.size > maxSize) abort();
          Touch(e.data, e.size);
          break;
        case WebSocketEvent::Ping:
        case WebSocketEvent::Pong:
        case WebSocketEvent::Close:
          if (e.size > maxSize) abort();
          Touch(e.data, e.size);
          break;
        case WebSocketEvent::UnknownOpcode:
          break;
        case WebSocketEvent::Malformed:
        case WebSocketEvent::TooLarge:
          open = false;  // the connection is dropped
          break;
      }
    }
    decoder.End();
  }
  decoder.Clear();
#elif defined(SW_FUZZ_FRAMING)
  const CutMode cutMode = mode % 3 == 0 ? CutMode::Framed : (mode % 3 == 1 ? CutMode::Raw : CutMode::HandshakeAnswer);
  const bool datagram = (mode & 0x10) != 0;
  PacketCutter cutter;
  bool open = true;
  while (open && reads.Next(&read)) {
    cutter.Begin(read.data(), int64_t(read.size()));
    const uint8_t* packet = nullptr;
    int64_t length = 0;
    CutStatus status;
    int guard = 0;
    while ((status = cutter.Next(cutMode, datagram, maxSize, &packet, &length)) == CutStatus::Packet) {
      if (length < 0 || (!datagram && cutMode == CutMode::Framed && length > maxSize + kDebugPacketHeaderSize))
        abort();
      Touch(packet, length);
      if (++guard > 1 << 20) abort();  // a packet that does not move the cursor on
      if (datagram) break;             // a datagram is cut once
    }
    if (status == CutStatus::TooLarge) open = false;
    cutter.End(!datagram && status == CutStatus::More);
    // An incomplete packet kept for the next read is never more than one packet.
    if (cutter.KeptBytes() > maxSize + kDebugPacketHeaderSize) abort();
  }
  cutter.Clear();
#elif defined(SW_FUZZ_ROLLBACK)
  // Each read is one datagram from the peer's address; the mode's bits say after which reads
  // a lockstep frame is run (when both inputs of the next frame are in).
  (void)maxSize;  // the datagram's own sizes are the peer's; the back end has its limits
  static CountingListener listener;
  PeerConfig config;
  config.localPlayer = mode & 1;
  config.sessionKey = 0x5EED;
  config.inputSize = 1 + (data[1] >> 4) % 4;
  config.inputDelay = (mode >> 1) & 3;
  PeerBackend backend(&listener, config);
  RollbackPlayer player;
  player.number = config.localPlayer + 1;
  int32_t handle = -1;
  backend.RegisterPlayer(player, &handle);
  uint32_t ticks = uint32_t(mode) * 0x9E3779B1u;
  size_t limitHeld = 0;
  while (reads.Next(&read)) {
    backend.Accept(read.data(), int64_t(read.size()));
    backend.Poll();
    if (ticks & 1) {
      const uint8_t input[4] = {1, 2, 3, 4};
      backend.SubmitLocalInput(handle, input, config.inputSize);
      std::vector<uint8_t> both(size_t(config.inputSize) * 2);
      int32_t flags = 0;
      if (backend.FetchInputs(both.data(), int32_t(both.size()), &flags) == kRollbackOk) {
        Touch(both.data(), int64_t(both.size()));
        backend.MarkSyncFrame(true);
        backend.CompleteFrame();
      }
    }
    ticks = ticks >> 1 | ticks << 31;
    // Only the frames a lockstep peer can send are held.
    limitHeld = std::max(limitHeld, backend.HeldInputs());
    if (limitHeld > 256) abort();
  }
#endif
  return 0;
}
