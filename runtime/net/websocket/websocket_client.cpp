/*
 * Runs the client end of a WebSocket connection as a state machine over a non-blocking socket.
 * Pump carries it from connecting, through TLS for a secure url, to the upgrade request, its
 * answer and then open or failed; calls to State, Wait, Send and Receive drive it. Arriving bytes
 * gather in in_, are decoded into messages_ and leave through Take, while outgoing bytes go
 * through Queue into out_ and wait there for Flush. A stream that ends after opening sets closed_
 * and keeps the open phase, and messages already decoded can still be taken.
 */
#include "runtime/net/websocket/websocket_client.h"

#include <cstring>

#include "platform/system/system.h"
#include "runtime/core/console.h"
#include "runtime/core/timing.h"
#include "runtime/files/digest.h"
#include "runtime/net/sockets/net_address.h"
#include "runtime/net/sockets/network_settings.h"
#include "runtime/net/websocket/websocket_upgrade.h"

namespace {
// A refusal's body is printed up to this size.
constexpr int64_t kRefusalBodyLimit = 65536;
}  // namespace

// Only starts the connect. A failure here is not thrown but leaves the object in the failed phase,
// where State reports it.
WebSocketClient::WebSocketClient(int32_t slotIndex, const WebSocketUrl& url, const std::string& protocol)
    : slot_(slotIndex), url_(url), protocol_(protocol) {
  uint8_t nonce[16];
  plat::System_RandomBytes(nonce, sizeof nonce);
  char text[32];
  // Sixteen bytes become 24 Base64 characters and a terminator, which fit in 32. The key is kept
  // because ReadAnswer checks the server's answer against it.
  Base64_Encode(nonce, sizeof nonce, text, sizeof text);
  key_ = text;

  plat::SocketAddress address;
  if (!Net_Resolve(url_.host.c_str(), &address)) {
    Fail("Socket(%d): WebSocket connection failed\n");
    return;
  }
  plat::Address_SetPort(&address, uint16_t(url_.port));
  socket_ = plat::Socket_Open(plat::SocketKind::Stream);
  if (socket_ == plat::kNoSocket) {
    Fail("Socket(%d): WebSocket connection failed\n");
    return;
  }
  // Must come before the connect, which would otherwise hold the caller until the server answers.
  plat::Socket_SetNonBlocking(socket_, true);
  plat::Socket_SetNoDelay(socket_, true);
  plat::Socket_SetV6Only(socket_, false);
  // InProgress is the usual outcome here; Pump later learns how the connect ended.
  if (plat::Socket_Connect(socket_, address) != 0 && plat::Socket_LastError().kind != plat::SocketError::InProgress)
    Fail("Socket(%d): WebSocket connection failed\n");
}

WebSocketClient::~WebSocketClient() {
  CloseSocket();
  delete tls_;
}

// The reset to kNoSocket is how Flush, ReadIn and DecodeFrames see that the connection is gone.
void WebSocketClient::CloseSocket() {
  plat::Socket_Close(socket_);
  socket_ = plat::kNoSocket;
}

// The line must hold a single %d, for the slot; null means the caller has already printed its own
// message. The failed phase is final, since Pump returns at once in it.
void WebSocketClient::Fail(const char* line) {
  if (line) DebugConsole().Output(line, slot_);
  phase_ = Phase::Failed;
  CloseSocket();
}

int32_t WebSocketClient::State() {
  Pump();
  if (phase_ == Phase::Open) return kConnected;
  return phase_ == Phase::Failed ? kFailed : kConnecting;
}

// A negative ms waits without limit, and 0 pumps once and returns. Timing_Time counts
// microseconds, hence the division. With ms 25 and 20 elapsed, the last slice is 5 rather than 10.
int32_t WebSocketClient::Wait(int32_t ms) {
  const int64_t start = Timing_Time();
  for (;;) {
    const int32_t state = State();
    if (state != kConnecting) return state;
    const int64_t elapsed = (Timing_Time() - start) / 1000;
    if (ms >= 0 && elapsed >= ms) return kConnecting;
    int32_t slice = 10;
    if (ms >= 0 && ms - elapsed < slice) slice = int32_t(ms - elapsed);
    plat::PollEntry e;
    e.socket = socket_;
    // A finished connect shows as writable; after that, progress depends on bytes from the server.
    e.want = phase_ == Phase::Connecting ? plat::kPollWrite : plat::kPollRead;
    plat::Socket_Poll(&e, 1, slice);
  }
}

// True means the bytes were accepted, not that they were sent: what the socket does not take stays
// in out_ for a later Flush.
bool WebSocketClient::Queue(const void* bytes, int64_t size) {
  if (tls_) {
    if (!tls_->Write(bytes, size)) return false;
    tls_->TakeCiphertext(&out_);
  } else {
    const auto* p = static_cast<const uint8_t*>(bytes);
    out_.insert(out_.end(), p, p + size);
  }
  return Flush();
}

bool WebSocketClient::Flush() {
  while (outSent_ < out_.size() && socket_ != plat::kNoSocket) {
    const int64_t n = plat::Socket_Send(socket_, out_.data() + outSent_, out_.size() - outSent_);
    if (n < 0) {
      // A full socket is no failure; the rest waits for the next Pump.
      if (plat::Socket_LastError().kind == plat::SocketError::WouldBlock) break;
      return false;
    }
    // If 600 of 1000 bytes are taken, outSent_ becomes 600 and the next send starts there. The
    // buffer is cleared only once all of it has gone, so the unsent tail is never shifted.
    outSent_ += size_t(n);
  }
  if (outSent_ == out_.size()) {
    out_.clear();
    outSent_ = 0;
  }
  return true;
}

// Gives -1 when TLS fails, 1 when the stream has ended or the socket is gone, else 0.
int32_t WebSocketClient::ReadIn() {
  if (socket_ == plat::kNoSocket) return 1;
  // What waits now is read, no more, so a fast server cannot keep the step here. An open
  // connection decodes each read as it comes: a frame announced past the limit is refused at
  // its header, not after everything behind it was read.
  const int64_t waiting = plat::Socket_BytesAvailable(socket_);
  uint8_t buf[16384];
  int64_t total = 0;
  for (;;) {
    // One read even when nothing waits: that is how the end of the stream shows.
    size_t room = sizeof buf;
    // With 20000 bytes waiting, the first read takes 16384 and the second is held to 3616.
    if (waiting > total && waiting - total < int64_t(room)) room = size_t(waiting - total);
    const int64_t n = plat::Socket_Receive(socket_, buf, room);
    if (n <= 0) {
      // A reset ends the stream as a close does.
      int32_t result = n < 0 && plat::Socket_LastError().kind == plat::SocketError::WouldBlock ? 0 : 1;
      // During the handshake the session's bytes are left to Handshake; in later phases, whatever
      // it can still decrypt is collected even when the socket gave nothing.
      if (tls_ && phase_ != Phase::Tls) {
        const int32_t rc = tls_->Read(&in_);
        if (rc < 0) return -1;
        if (rc > 0) result = 1;
      }
      return result;
    }
    total += n;
    bytesRead_ += n;
    if (tls_) {
      tls_->PutCiphertext(buf, n);
      if (phase_ != Phase::Tls) {
        const int32_t rc = tls_->Read(&in_);
        if (rc < 0) return -1;
        // The peer ended the TLS session. Plain bytes that came before that are already in in_,
        // and Pump still handles them.
        if (rc > 0) return 1;
      }
    } else {
      in_.insert(in_.end(), buf, buf + n);
    }
    if (phase_ == Phase::Open) {
      DecodeFrames();
      if (socket_ == plat::kNoSocket) return 0;  // refused
    }
    if (total >= waiting) return 0;
  }
}

void WebSocketClient::StartRequest() {
  const std::string request =
      WebSocket_UpgradeRequest(url_.host, url_.port, url_.secure, url_.path, key_, protocol_);
  // Set before queueing, so that a failure's phase is not overwritten.
  phase_ = Phase::AwaitingAnswer;
  if (!Queue(request.data(), int64_t(request.size()))) Fail("Socket(%d): WebSocket connection failed\n");
}

void WebSocketClient::Pump() {
  if (phase_ == Phase::Failed) return;
  if (phase_ == Phase::Connecting) {
    plat::PollEntry e;
    e.socket = socket_;
    e.want = plat::kPollWrite;
    if (plat::Socket_Poll(&e, 1, 0) <= 0 || !e.got) return;
    int32_t error = 0;
    // A failed connect also wakes the poll, so only the pending error tells it from success.
    if (plat::Socket_PendingError(socket_, &error) != 0 || error != 0) {
      Fail("Socket(%d): WebSocket connection failed\n");
      return;
    }
    if (url_.secure) {
      tls_ = new TlsSession;
      if (!tls_->Start(url_.host)) {
        DebugConsole().Output("Socket(%d): TLS failed (%s)\n", slot_, tls_->Error().c_str());
        Fail(nullptr);
        return;
      }
      phase_ = Phase::Tls;
    } else {
      StartRequest();
    }
  }
  // Sends what earlier calls left over. A failure on an open connection is a loss, while before
  // that the connection attempt itself has failed.
  if (!Flush()) {
    if (phase_ == Phase::Open) {
      closed_ = true;
      DebugConsole().Output("Socket(%d) - Lost connection to %s\n", slot_, url_.host.c_str());
      CloseSocket();
    } else {
      Fail("Socket(%d): WebSocket connection failed\n");
    }
    return;
  }
  const int32_t read = ReadIn();
  // Remembered rather than acted on at once, because the last read may have brought an answer or
  // frames that are handled below.
  if (read > 0) ended_ = true;
  if (phase_ == Phase::Tls) {
    const int32_t rc = tls_->Handshake();
    // The handshake writes its messages to memory, so they must be moved to out_ or the server
    // would never see them. On completion, the request's own Queue sends them ahead of the
    // request.
    tls_->TakeCiphertext(&out_);
    if (rc < 0) {
      DebugConsole().Output("Socket(%d): TLS handshake with %s failed (%s)\n", slot_, url_.host.c_str(),
                            tls_->Error().c_str());
      Fail(nullptr);
      return;
    }
    if (rc == 0) {
      if (ended_) Fail("Socket(%d): WebSocket connection failed\n");
      else Flush();
      return;
    }
    StartRequest();
    if (phase_ == Phase::Failed) return;
    // ReadIn does not decrypt in the TLS phase, so plain bytes that arrived right behind the
    // handshake are collected here instead of waiting for the next Pump.
    if (tls_->Read(&in_) < 0) {
      Fail("Socket(%d): WebSocket connection failed\n");
      return;
    }
  } else if (read < 0) {
    Fail("Socket(%d): WebSocket connection failed\n");
    return;
  }
  // The two tests run in this order because one read can hold both the answer and the first
  // frames: ReadAnswer opens the connection and ReadFrames then decodes the rest.
  if (phase_ == Phase::AwaitingAnswer || phase_ == Phase::ReadingRefusal) ReadAnswer(ended_);
  if (phase_ == Phase::Open) ReadFrames();
}

void WebSocketClient::ReadAnswer(bool ended) {
  if (phase_ == Phase::AwaitingAnswer) {
    const int64_t end = WebSocket_HeaderBlockEnd(in_.data(), int64_t(in_.size()));
    // Zero means the header block is not complete yet, so more bytes are awaited unless the limit
    // is passed or the stream has ended.
    if (end == 0) {
      if (int64_t(in_.size()) > kUpgradeHeaderLimit) Fail("Socket(%d): Bad response (answer too large)\n");
      else if (ended) Fail("Socket(%d): WebSocket connection failed\n");
      return;
    }
    int32_t status = 0;
    std::string reason;
    const bool upgraded = WebSocket_CheckUpgradeResponse(in_.data(), end, key_, &status, &refusalLength_, &reason);
    // Drops just the headers: of 136 bytes with a 130-byte block, 6 remain as the first frame
    // bytes or the start of a refusal's body.
    in_.erase(in_.begin(), in_.begin() + end);
    if (upgraded) {
      DebugConsole().Output("Socket(%d): WebSocket connection established\n", slot_);
      phase_ = Phase::Open;
      return;
    }
    if (status == 101) {
      DebugConsole().Output("Socket(%d): WebSocket upgrade failed (%s)\n", slot_, reason.c_str());
      Fail(nullptr);
      return;
    }
    DebugConsole().Output("Socket(%d): Bad HTTP response code from server (%u)\n", slot_, unsigned(status));
    phase_ = Phase::ReadingRefusal;
  }
  // A negative length means the body's size is unknown; it is then read until the stream ends or
  // the print limit is reached.
  const bool whole = refusalLength_ >= 0 && int64_t(in_.size()) >= refusalLength_;
  if (!whole && !ended && int64_t(in_.size()) < kRefusalBodyLimit) return;
  // The body of the refusal, one line at a time.
  int64_t length = int64_t(in_.size());
  if (refusalLength_ >= 0 && refusalLength_ < length) length = refusalLength_;
  if (length > kRefusalBodyLimit) length = kRefusalBodyLimit;
  std::string line;
  // Runs one step past the last byte so that a final line without a newline is printed too.
  // "No\r\nBye" prints "No" at index 3 and "Bye" at 7, while a trailing newline adds no blank
  // line.
  for (int64_t i = 0; i <= length; ++i) {
    if (i == length || in_[i] == '\n') {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (!line.empty() || i < length) DebugConsole().Output("Socket(%d): %s\n", slot_, line.c_str());
      line.clear();
    } else {
      line += char(in_[i]);
    }
  }
  Fail(nullptr);
}

void WebSocketClient::ReadFrames() {
  // Decoding comes before the close, so messages that arrived together with the end are kept.
  DecodeFrames();
  if (ended_) {
    if (!closed_) DebugConsole().Output("Socket(%d) - Lost connection to %s\n", slot_, url_.host.c_str());
    closed_ = true;
    CloseSocket();
  }
}

void WebSocketClient::DecodeFrames() {
  const int64_t maxSize = Network_Settings().maxMessageSize;
  if (!in_.empty()) {
    decoder_.Begin(in_.data(), int64_t(in_.size()));
    WebSocketEvent e;
    while (decoder_.Next(maxSize, &e)) {
      switch (e.kind) {
        case WebSocketEvent::Message:
          messages_.push_back(Message{std::vector<uint8_t>(e.data, e.data + e.size), e.text});
          break;
        case WebSocketEvent::Ping: {
          uint8_t mask[4];
          plat::System_RandomBytes(mask, 4);
          std::vector<uint8_t> pong;
          // A pong returns the ping's payload. Frames from a client must be masked, here with
          // fresh random bytes for each frame.
          WebSocket_AppendFrame(&pong, kWsPong, e.data, e.size, mask);
          Queue(pong.data(), int64_t(pong.size()));
          break;
        }
        case WebSocketEvent::Pong:
          break;
        case WebSocketEvent::Close: {
          if (!closed_) {
            DebugConsole().Output("Socket(%d) - Lost connection to %s\n", slot_, url_.host.c_str());
            // The closing handshake: the status goes back to the server, which then ends the
            // connection.
            uint8_t mask[4];
            plat::System_RandomBytes(mask, 4);
            std::vector<uint8_t> reply;
            // Echoes only the two status bytes and leaves out any reason text; a close without a
            // status gets an empty reply.
            WebSocket_AppendFrame(&reply, kWsClose, e.data, e.size >= 2 ? 2 : 0, mask);
            Queue(reply.data(), int64_t(reply.size()));
          }
          // Stops further sends, but the socket stays open until the server ends the stream and
          // ReadFrames closes it.
          closed_ = true;
          break;
        }
        case WebSocketEvent::UnknownOpcode:
          DebugConsole().Output("Socket(%d): Unknown WebSocket opcode %d (header is 0x%x, length is %lld)\n", slot_,
                                e.opcode, unsigned(e.header), static_cast<long long>(e.left));
          break;
        case WebSocketEvent::Malformed:
        case WebSocketEvent::TooLarge:
          DebugConsole().Output("Socket(%d): WebSocket frame refused (%s), closing the connection\n", slot_,
                                e.kind == WebSocketEvent::Malformed ? "malformed length" : "larger than the limit");
          closed_ = true;
          CloseSocket();
          break;
      }
    }
    decoder_.End();
    in_.clear();
  }
}

bool WebSocketClient::Send(const void* data, int64_t size, bool text) {
  if (closed_) {
    DebugConsole().Output("Attempted to send packet on closed WebSocket\n");
    return false;
  }
  // Pumping first takes in a close or loss that has already arrived, which is why closed_ is
  // tested again afterwards.
  Pump();
  if (phase_ != Phase::Open || closed_) return false;
  // Bytes the socket has not taken yet stay queued; past the limit the sender is too far ahead.
  if (int64_t(out_.size() - outSent_) > Network_Settings().maxMessageSize) return false;
  uint8_t mask[4];
  plat::System_RandomBytes(mask, 4);
  std::vector<uint8_t> frame;
  WebSocket_AppendFrame(&frame, text ? kWsText : kWsBinary, data, size, mask);
  return Queue(frame.data(), int64_t(frame.size()));
}

bool WebSocketClient::Receive(std::vector<uint8_t>* out, bool* text) {
  // Messages decoded by earlier State or Send calls are handed out before the network is read
  // again.
  if (messages_.empty()) Pump();
  return Take(out, text);
}

bool WebSocketClient::Take(std::vector<uint8_t>* out, bool* text) {
  if (messages_.empty()) return false;
  // The swap hands the bytes over without copying; whatever out held before is discarded with the
  // popped message. When no message waits, out and text are left untouched.
  out->swap(messages_.front().bytes);
  *text = messages_.front().text;
  messages_.pop_front();
  return true;
}
