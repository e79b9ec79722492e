// TLS for secure WebSocket clients, over OpenSSL with memory buffers: the session never touches
// a socket. Ciphertext read from the network is put in, ciphertext to send is taken out, and
// the plain bytes pass through Write and Read. The peer's certificate must chain to a trusted
// authority (the system's, plus the file set with Tls_SetExtraTrust) and name the host.
//
// Main thread (the socket lock's holder); one session per connection.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// A PEM file of further certificate authorities to trust (empty: the system's alone). Sessions
// started afterwards use it.
void Tls_SetExtraTrust(const char* pemPath);

class TlsSession {
 public:
  TlsSession() = default;
  ~TlsSession();
  TlsSession(const TlsSession&) = delete;
  TlsSession& operator=(const TlsSession&) = delete;

  // Starts a client session for a host name or numeric address; false (Error()) when it
  // cannot be made.
  bool Start(const std::string& host);
  // Ciphertext that arrived.
  void PutCiphertext(const uint8_t* bytes, int64_t size);
  // Moves the ciphertext waiting to be sent to the end of `out`.
  void TakeCiphertext(std::vector<uint8_t>* out);
  // 1 when the handshake has completed, 0 while it needs more bytes, -1 when it failed.
  int32_t Handshake();
  // Encrypts plain bytes (the ciphertext is then taken with TakeCiphertext); false on failure.
  bool Write(const void* bytes, int64_t size);
  // Appends the plain bytes decrypted so far; -1 on a failure, 1 once the peer ended the
  // session, else 0.
  int32_t Read(std::vector<uint8_t>* out);
  const std::string& Error() const { return error_; }

 private:
  struct ssl_st* ssl_ = nullptr;
  struct bio_st* in_ = nullptr;   // network -> session
  struct bio_st* out_ = nullptr;  // session -> network
  std::string error_;
};
