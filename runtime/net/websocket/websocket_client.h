// The WebSocket client of socket types 6 and 7: RFC 6455 over a non-blocking socket of its own,
// with TLS for secure URLs. Nothing runs behind the game's back: every call advances the
// connection as far as it can without waiting (connect, TLS handshake, upgrade request and
// answer, frames), and Wait polls until the connection opens or fails.
//
// Lines: "Socket(%d): WebSocket connection established" once open; "Socket(%d): Bad HTTP
// response code from server (%u)" and the refusal's body line by line for another status;
// "Socket(%d) - Lost connection to %s" when the server ends an open connection.
//
// Main thread (the socket lock's holder).
#pragma once
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/sockets/sockets.h"
#include "runtime/core/memory/memory.h"
#include "runtime/net/websocket/tls_session.h"
#include "runtime/net/websocket/websocket_frames.h"
#include "runtime/net/websocket/websocket_url.h"

class WebSocketClient {
 public:
  SW_ENGINE_ALLOC
  enum : int32_t { kConnecting = 0, kConnected = 1, kFailed = 2 };

  // Starts connecting at once; a failure shows in State().
  WebSocketClient(int32_t slotIndex, const WebSocketUrl& url, const std::string& protocol);
  ~WebSocketClient();
  WebSocketClient(const WebSocketClient&) = delete;
  WebSocketClient& operator=(const WebSocketClient&) = delete;

  int32_t State();
  // Waits at most `ms` (negative: until it opens or fails); kConnecting when the time ran out.
  int32_t Wait(int32_t ms);
  // One message (masked, as clients send). False when not open, closed ("Attempted to send
  // packet on closed WebSocket") or the connection failed.
  bool Send(const void* data, int64_t size, bool text);
  // The next whole message received, oldest first; reads from the socket first when none is
  // waiting.
  bool Receive(std::vector<uint8_t>* out, bool* text);
  // One step's read: what waited on the socket when it began, decoded into messages.
  void Step() { Pump(); }
  // The next message already received (no read).
  bool Take(std::vector<uint8_t>* out, bool* text);
  // Bytes taken from the socket so far (ciphertext when secure).
  int64_t BytesRead() const { return bytesRead_; }
  bool IsClosed() const { return closed_; }

 private:
  enum class Phase { Connecting, Tls, AwaitingAnswer, ReadingRefusal, Open, Failed };
  void Pump();
  void Fail(const char* line);
  // Queues bytes for the server (through TLS when secure) and sends what the socket takes.
  bool Queue(const void* bytes, int64_t size);
  bool Flush();
  // Reads what waits into in_ (decrypted); -1 on failure, 1 once the server ended, else 0.
  int32_t ReadIn();
  void StartRequest();
  void ReadAnswer(bool ended);
  void ReadFrames();
  // Decodes what in_ holds into messages, answers pings and closes, refuses frames past the
  // limit (closing the socket).
  void DecodeFrames();
  void CloseSocket();

  int32_t slot_;
  WebSocketUrl url_;
  std::string protocol_;
  std::string key_;
  Phase phase_ = Phase::Connecting;
  bool closed_ = false;
  bool ended_ = false;  // the server's side of the stream has ended
  plat::SocketHandle socket_ = plat::kNoSocket;
  TlsSession* tls_ = nullptr;
  std::vector<uint8_t> in_;   // plain bytes received, not yet read
  std::vector<uint8_t> out_;  // bytes for the socket (ciphertext when secure)
  size_t outSent_ = 0;
  WebSocketDecoder decoder_;
  struct Message {
    std::vector<uint8_t> bytes;
    bool text;
  };
  std::deque<Message> messages_;
  int64_t refusalLength_ = -1;
  int64_t bytesRead_ = 0;
};
