// The HTTP upgrade that opens a WebSocket connection: the accept value of a key, the server's
// check of the request (and its answer), and the client's request and check of the answer.
//
// Both sides gather the header block up to its blank line before reading it, at most
// kUpgradeHeaderLimit bytes; a peer that sends more is refused.
#pragma once
#include <cstdint>
#include <string>

constexpr int64_t kUpgradeHeaderLimit = 8192;

// Base64 of the SHA-1 of the key followed by the RFC 6455 GUID.
std::string WebSocket_AcceptValue(const std::string& key);
// The bytes up to and including the blank line that ends a header block ("\r\n\r\n", or "\n\n"
// from a lenient peer); 0 while it has not arrived.
int64_t WebSocket_HeaderBlockEnd(const uint8_t* bytes, int64_t size);

// The server's check of a request: false with the reason for the console ("first packet isn't a
// HTTP request", "'Upgrade' is not 'websocket'", ...). Names are compared case-sensitively and a
// value begins two characters after its ':'.
bool WebSocket_CheckUpgradeRequest(const uint8_t* request, int64_t size, std::string* key, std::string* reason);
// "HTTP/1.1 101 Switching Protocols" with the accept value of the key.
std::string WebSocket_UpgradeResponse(const std::string& key);

// The client's request for a path on a host (with ":port" when not the scheme's default), with
// the key and, when not empty, the sub-protocol.
std::string WebSocket_UpgradeRequest(const std::string& host, int32_t port, bool secure, const std::string& path,
                                     const std::string& key, const std::string& protocol);
// The client's check of the answer's header block: *status gets the status code (0 when the
// status line is unreadable); true when it is 101 with "Upgrade: websocket", a Connection that
// names "upgrade" and the accept value of the key (names and those values compared without case).
// *contentLength gets the Content-Length (-1 when none), for reading the body of a refusal.
bool WebSocket_CheckUpgradeResponse(const uint8_t* response, int64_t size, const std::string& key, int32_t* status,
                                    int64_t* contentLength, std::string* reason);
