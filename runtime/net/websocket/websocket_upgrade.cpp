/*
 * Builds and checks both halves of the HTTP upgrade. A caller finds the end of the gathered header
 * block with WebSocket_HeaderBlockEnd, then passes the block to the check for its side. The two
 * sides are tied together by the key: the client sends it, the server answers with
 * WebSocket_AcceptValue of it, and the client computes the same value to compare. The functions
 * keep no state, so the client must hold on to its key until the answer arrives.
 */
#include "runtime/net/websocket/websocket_upgrade.h"

#include <strings.h>

#include <cstring>
#include <vector>

#include "runtime/files/digest.h"

namespace {

constexpr char kGuid[] = "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";

// The lines of a header block, split at '\n' or '\r' ("\r\n" is one break).
std::vector<std::string> Lines(const uint8_t* bytes, int64_t size) {
  // Empty lines are kept and a last line without a break counts too: "A\r\n\r\nB" gives "A", ""
  // and "B". The checks skip lines without a colon, so the blank ones do no harm.
  std::vector<std::string> lines;
  std::string line;
  for (int64_t i = 0; i < size; ++i) {
    const char c = char(bytes[i]);
    if (c == '\r' || c == '\n') {
      lines.push_back(line);
      line.clear();
      if (c == '\r' && i + 1 < size && bytes[i + 1] == '\n') ++i;
    } else {
      line += c;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

std::string Trim(const std::string& s) {
  size_t a = 0, b = s.size();
  while (a < b && (s[a] == ' ' || s[a] == '\t')) ++a;
  while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t')) --b;
  return s.substr(a, b - a);
}

bool ContainsNoCase(const std::string& haystack, const char* needle) {
  const size_t n = strlen(needle);
  // Adding n to i, rather than subtracting it from the size, keeps the unsigned comparison right
  // when the haystack is shorter than the needle.
  for (size_t i = 0; i + n <= haystack.size(); ++i)
    if (strncasecmp(haystack.c_str() + i, needle, n) == 0) return true;
  return false;
}

}  // namespace

std::string WebSocket_AcceptValue(const std::string& key) {
  SHA1Context sha;
  SHA1_Init(&sha);
  SHA1_Update(&sha, key.data(), uint32_t(key.size()));
  // The size leaves out the literal's terminating zero, which would change the digest.
  SHA1_Update(&sha, kGuid, uint32_t(sizeof kGuid - 1));
  SHA1_Final(&sha);
  // The digest is the five state words with the high byte first: 0x01020304 becomes 1, 2, 3, 4.
  // Its 20 bytes make 28 Base64 characters, which fit in text with a terminator.
  uint8_t digest[20];
  for (int i = 0; i < 5; ++i)
    for (int b = 0; b < 4; ++b) digest[i * 4 + b] = uint8_t(sha.state[i] >> (24 - 8 * b));
  char text[32];
  Base64_Encode(digest, 20, text, sizeof text);
  return text;
}

int64_t WebSocket_HeaderBlockEnd(const uint8_t* p, int64_t size) {
  // For "A\r\n\r\n" the match is at i = 1 and the result is 5, the offset of the first byte after
  // the block. A real end is at least 2, so 0 is free to mean that more bytes are needed.
  for (int64_t i = 0; i + 1 < size; ++i) {
    if (p[i] == '\n' && p[i + 1] == '\n') return i + 2;
    if (i + 3 < size && p[i] == '\r' && p[i + 1] == '\n' && p[i + 2] == '\r' && p[i + 3] == '\n') return i + 4;
  }
  return 0;
}

bool WebSocket_CheckUpgradeRequest(const uint8_t* request, int64_t size, std::string* key, std::string* reason) {
  if (size < 4 || memcmp(request, "GET", 3) != 0) {
    *reason = "first packet isn't a HTTP request";
    return false;
  }
  bool haveKey = false, haveConnection = false, haveUpgrade = false;
  // *key is filled as soon as its line is met, so it may be set even when the check fails on
  // another line.
  for (const std::string& line : Lines(request, size)) {
    const size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    const std::string name = line.substr(0, colon);
    // In "Upgrade: websocket" the colon is at 7 and the value starts at 9. A line that ends at its
    // colon gives an empty value, since substr throws for a start past the end.
    const std::string value = colon + 2 <= line.size() ? line.substr(colon + 2) : std::string();
    if (name == "Upgrade") {
      haveUpgrade = true;
      if (value.compare(0, 9, "websocket") != 0) {
        *reason = "'Upgrade' is not 'websocket'";
        return false;
      }
    } else if (name == "Connection") {
      haveConnection = true;
      if (value.find("Upgrade") == std::string::npos) {
        *reason = "'Connection' does not contain 'Upgrade'";
        return false;
      }
    } else if (name == "Sec-WebSocket-Key") {
      haveKey = true;
      *key = value;
    }
  }
  if (!haveKey) *reason = "'Sec-WebSocket-Key' was not sent";
  else if (!haveConnection) *reason = "'Connection' was not sent";
  else if (!haveUpgrade) *reason = "'Upgrade' was not sent";
  else return true;
  return false;
}

std::string WebSocket_UpgradeResponse(const std::string& key) {
  return "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Accept: " +
         WebSocket_AcceptValue(key) + "\r\n\r\n";
}

std::string WebSocket_UpgradeRequest(const std::string& host, int32_t port, bool secure, const std::string& path,
                                     const std::string& key, const std::string& protocol) {
  // A host with colons is an IPv6 address and needs brackets to set it apart from the port: "::1"
  // with port 8080 becomes "[::1]:8080".
  std::string hostField = host.find(':') != std::string::npos ? "[" + host + "]" : host;
  if (port != (secure ? 443 : 80)) hostField.append(":").append(std::to_string(port));
  std::string r = "GET " + path + " HTTP/1.1\r\nHost: " + hostField +
                  "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: " + key +
                  "\r\nSec-WebSocket-Version: 13\r\nUser-Agent: Brindle\r\n";
  if (!protocol.empty()) r += "Sec-WebSocket-Protocol: " + protocol + "\r\n";
  return r + "\r\n";
}

bool WebSocket_CheckUpgradeResponse(const uint8_t* response, int64_t size, const std::string& key, int32_t* status,
                                    int64_t* contentLength, std::string* reason) {
  const std::vector<std::string> lines = Lines(response, size);
  *status = 0;
  *contentLength = -1;
  if (lines.empty() || lines[0].compare(0, 5, "HTTP/") != 0) {
    *reason = "no HTTP status line";
    return false;
  }
  const size_t space = lines[0].find(' ');
  // In "HTTP/1.1 101 Switching Protocols" the space is at 8; atoi reads from 9 and stops after
  // 101.
  if (space != std::string::npos) *status = atoi(lines[0].c_str() + space + 1);
  bool upgrade = false, connection = false, accepted = false;
  // All headers are read before the status is judged, because a refusal needs its Content-Length
  // as well. When a header is repeated, the last one counts. The accept value is compared exactly,
  // as case matters in Base64.
  for (size_t i = 1; i < lines.size(); ++i) {
    const size_t colon = lines[i].find(':');
    if (colon == std::string::npos) continue;
    const std::string name = Trim(lines[i].substr(0, colon));
    const std::string value = Trim(lines[i].substr(colon + 1));
    if (strcasecmp(name.c_str(), "Upgrade") == 0) upgrade = strcasecmp(value.c_str(), "websocket") == 0;
    else if (strcasecmp(name.c_str(), "Connection") == 0) connection = ContainsNoCase(value, "upgrade");
    else if (strcasecmp(name.c_str(), "Sec-WebSocket-Accept") == 0) accepted = value == WebSocket_AcceptValue(key);
    else if (strcasecmp(name.c_str(), "Content-Length") == 0) *contentLength = strtoll(value.c_str(), nullptr, 10);
  }
  if (*status != 101) *reason = "status " + std::to_string(*status);
  else if (!upgrade) *reason = "'Upgrade' is not 'websocket'";
  else if (!connection) *reason = "'Connection' does not contain 'Upgrade'";
  else if (!accepted) *reason = "'Sec-WebSocket-Accept' does not match the key";
  else return true;
  return false;
}
