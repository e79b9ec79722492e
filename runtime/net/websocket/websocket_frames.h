// RFC 6455 frames: the encoder (one final frame; masked with a key when given, as a client must)
// and the decoder, which joins frames split across reads, unmasks payloads, assembles fragmented
// messages and reports control frames to its owner.
//
// Lengths come from the peer: a 64-bit length with its top bit set is malformed, and a frame or
// an assembled message above the maximum is refused before it is buffered.
#pragma once
#include <cstdint>
#include <vector>

#include "runtime/net/sockets/joined_read.h"

enum : int32_t {
  kWsContinuation = 0,
  kWsText = 1,
  kWsBinary = 2,
  kWsClose = 8,
  kWsPing = 9,
  kWsPong = 10,
};

// Bytes of a frame with `size` payload bytes (with or without a mask key).
int64_t WebSocket_FrameSize(int64_t size, bool masked);
// Writes one final frame of the opcode into out; returns the bytes written, or the bytes needed
// (nothing written) when `capacity` is too small. `mask` is null or a 4-byte key.
int64_t WebSocket_EncodeFrame(uint8_t* out, int64_t capacity, int32_t opcode, const void* payload, int64_t size,
                              const uint8_t* mask);
// Appends one final frame to a byte queue.
void WebSocket_AppendFrame(std::vector<uint8_t>* out, int32_t opcode, const void* payload, int64_t size,
                           const uint8_t* mask);

struct WebSocketEvent {
  enum Kind {
    Message,        // data, size, text: a whole message
    Ping,           // data, size: the payload the pong must carry
    Pong,
    Close,          // closeCode: the status code, or -1 when the frame carries none
    UnknownOpcode,  // opcode, header (first byte), left (bytes left in the read)
    Malformed,      // a length no frame can have: the connection must be dropped
    TooLarge,       // a frame or message above the maximum: the connection must be dropped
  };
  Kind kind = Message;
  const uint8_t* data = nullptr;
  int64_t size = 0;
  bool text = false;
  int32_t closeCode = -1;
  int32_t opcode = 0;
  int32_t header = 0;
  int64_t left = 0;
};

class WebSocketDecoder {
 public:
  // Starts decoding a read (unmasked in place); the bytes are joined after an incomplete frame
  // kept from the last read and must stay valid until End.
  void Begin(uint8_t* bytes, int64_t size);
  // The next event; false when the read holds no more whole frames, or decoding of this read
  // stopped (after a close, an unknown opcode or a refusal). Event data is valid until the
  // next call.
  bool Next(int64_t maxSize, WebSocketEvent* event);
  // Keeps an incomplete frame for the next read (unless decoding stopped).
  void End();
  void Clear();

 private:
  JoinedRead<uint8_t> read_;      // keeps an incomplete frame
  std::vector<uint8_t> message_;  // fragments of a message being assembled
  bool messageText_ = false;
  bool dropMessage_ = false;      // the assembled message was returned: empty it on the next call
  bool stopped_ = false;
};
