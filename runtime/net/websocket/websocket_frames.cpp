/*
 * Encodes single WebSocket frames and decodes a byte stream into messages and control events. The
 * encoder computes the frame's size before writing, so a caller can ask for the size or append to
 * a queue. The decoder handles one read as Begin, then Next until it returns false, then End. A
 * partial frame waits in read_, while the fragments of an unfinished message gather in message_
 * across reads.
 */
#include "runtime/net/websocket/websocket_frames.h"

#include <cstring>

int64_t WebSocket_FrameSize(int64_t size, bool masked) {
  // The payload size picks the shortest length form: 125 gives a 2-byte header, 126 gives 4 and
  // 65536 gives 10. A masked payload of 200 bytes takes 4 + 4 + 200 = 208.
  const int64_t header = size <= 125 ? 2 : (size <= 65535 ? 4 : 10);
  return header + (masked ? 4 : 0) + size;
}

int64_t WebSocket_EncodeFrame(uint8_t* out, int64_t capacity, int32_t opcode, const void* payload, int64_t size,
                              const uint8_t* mask) {
  const int64_t total = WebSocket_FrameSize(size, mask != nullptr);
  if (capacity < total) return total;
  uint8_t* p = out;
  *p++ = uint8_t(0x80 | (opcode & 0x0F));
  const uint8_t maskBit = mask ? 0x80 : 0;
  if (size <= 125) {
    *p++ = uint8_t(maskBit | size);
  } else if (size <= 65535) {
    *p++ = uint8_t(maskBit | 126);
    *p++ = uint8_t(size >> 8);
    *p++ = uint8_t(size);
  } else {
    *p++ = uint8_t(maskBit | 127);
    for (int shift = 56; shift >= 0; shift -= 8) *p++ = uint8_t(uint64_t(size) >> shift);
  }
  if (mask) {
    memcpy(p, mask, 4);
    p += 4;
  }
  if (size > 0) memcpy(p, payload, size_t(size));
  if (mask)
    for (int64_t i = 0; i < size; ++i) p[i] ^= mask[i & 3];
  return total;
}

void WebSocket_AppendFrame(std::vector<uint8_t>* out, int32_t opcode, const void* payload, int64_t size,
                           const uint8_t* mask) {
  // An offset stays valid when resize moves the storage; a pointer would not, so payload must not
  // point into *out either.
  const size_t at = out->size();
  out->resize(at + size_t(WebSocket_FrameSize(size, mask != nullptr)));
  WebSocket_EncodeFrame(out->data() + at, int64_t(out->size() - at), opcode, payload, size, mask);
}

void WebSocketDecoder::Begin(uint8_t* bytes, int64_t size) {
  stopped_ = false;
  read_.Begin(bytes, size);
}

bool WebSocketDecoder::Next(int64_t maxSize, WebSocketEvent* e) {
  uint8_t*& cursor = read_.cursor;
  uint8_t* const end = read_.end;
  // The last assembled message was handed out as a pointer into message_, so emptying it had to
  // wait for this call.
  if (dropMessage_) {
    message_.clear();
    dropMessage_ = false;
  }
  // Returns true so that the caller sees the event; the next call then finds stopped_ set and
  // returns false.
  auto stop = [&](WebSocketEvent::Kind kind) {
    e->kind = kind;
    stopped_ = true;
    cursor = end;
    return true;
  };
  while (!stopped_ && end - cursor >= 2) {
    const int64_t left = end - cursor;
    const uint8_t first = cursor[0];
    const int32_t opcode = first & 0x0F;
    const bool final = (first & 0x80) != 0;
    const bool masked = (cursor[1] & 0x80) != 0;
    uint64_t length = cursor[1] & 0x7F;
    int64_t header = 2;
    if (length == 126) {
      if (left < 4) return false;
      length = uint64_t(cursor[2]) << 8 | cursor[3];
      header = 4;
    } else if (length == 127) {
      if (left < 10) return false;
      length = 0;
      for (int i = 0; i < 8; ++i) length = length << 8 | cursor[2 + i];
      header = 10;
      // Tested before the casts to int64_t, where such a length would turn negative and pass the
      // maxSize comparison.
      if (length >> 63) return stop(WebSocketEvent::Malformed);
    }
    switch (opcode) {
      case kWsContinuation: case kWsText: case kWsBinary: case kWsClose: case kWsPing: case kWsPong: break;
      default:
        e->opcode = opcode;
        e->header = first;
        e->left = left;
        return stop(WebSocketEvent::UnknownOpcode);
    }
    const int64_t assembled = opcode == kWsContinuation ? int64_t(message_.size()) : 0;
    // Comes before the wait for the whole frame, so the header alone is enough to refuse. With
    // maxSize 1000 and 600 bytes assembled, a continuation of 500 makes 1100 and is refused.
    if (int64_t(length) > maxSize || assembled + int64_t(length) > maxSize) return stop(WebSocketEvent::TooLarge);
    const int64_t frame = header + (masked ? 4 : 0) + int64_t(length);
    if (frame > left) return false;  // the rest of the frame comes with a later read
    uint8_t* payload = cursor + header + (masked ? 4 : 0);
    // Unmasking changes the bytes in place, so it waits until the frame is whole: a partial frame
    // is parsed again from its start.
    if (masked) {
      const uint8_t* key = cursor + header;
      for (uint64_t i = 0; i < length; ++i) payload[i] ^= key[i & 3];
    }
    cursor += frame;
    e->data = payload;
    e->size = int64_t(length);
    switch (opcode) {
      case kWsClose:
        e->closeCode = length >= 2 ? int32_t(payload[0]) << 8 | payload[1] : -1;
        e->kind = WebSocketEvent::Close;
        stopped_ = true;
        cursor = end;
        return true;
      case kWsPing:
        e->kind = WebSocketEvent::Ping;
        return true;
      case kWsPong:
        e->kind = WebSocketEvent::Pong;
        return true;
      default:
        break;
    }
    if (opcode == kWsText) messageText_ = true;
    else if (opcode == kWsBinary) messageText_ = false;
    // An unfragmented message is returned straight from the read, without a copy into message_.
    if (final && opcode != kWsContinuation) {
      e->kind = WebSocketEvent::Message;
      e->text = messageText_;
      return true;
    }
    if (opcode != kWsContinuation) message_.clear();
    message_.insert(message_.end(), payload, payload + length);
    if (final) {
      e->kind = WebSocketEvent::Message;
      e->data = message_.data();
      e->size = int64_t(message_.size());
      e->text = messageText_;
      dropMessage_ = true;
      return true;
    }
  }
  return false;
}

void WebSocketDecoder::End() {
  if (stopped_) read_.Drop();
  else read_.Keep();
}

void WebSocketDecoder::Clear() {
  read_.Clear();
  message_.clear();
  dropMessage_ = false;
  stopped_ = false;
}
