/*
 * Splits a WebSocket URL from left to right into scheme, host, port and path, with `at` marking
 * the next unread character.
 */
#include "runtime/net/websocket/websocket_url.h"

#include <cstring>

bool WebSocket_ParseUrl(const char* text, bool secureByDefault, WebSocketUrl* out, std::string* error) {
  const std::string s = text ? text : "";
  auto invalid = [&] {
    *error = "Invalid WebSocket URL '" + s + "'";
    return false;
  };
  // The host and path go into the upgrade request as they are.
  for (unsigned char c : s)
    if (c <= 32 || c == 127) return invalid();
  // Filled locally, so *out stays untouched when the text is refused.
  WebSocketUrl url;
  size_t at = 0;
  const size_t scheme = s.find("://");
  if (s.size() >= 3 && scheme != std::string::npos) {
    const std::string name = s.substr(0, scheme);
    if (name == "ws") url.secure = false;
    else if (name == "wss") url.secure = true;
    else return invalid();
    // A two-letter scheme has its "://" at 2, so the scan starts on the first slash at 3 and ends
    // at 5.
    at = scheme + 1;
    while (at < s.size() && s[at] == '/') ++at;
  } else {
    url.secure = secureByDefault;
  }
  const size_t hostEnd = s.find_first_of(":/", at);
  url.host = s.substr(at, hostEnd == std::string::npos ? std::string::npos : hostEnd - at);
  if (url.host.empty()) return invalid();
  at = hostEnd == std::string::npos ? s.size() : hostEnd;
  url.port = url.secure ? 443 : 80;
  if (at < s.size() && s[at] == ':') {
    ++at;
    int64_t port = 0;
    size_t digits = 0;
    while (at < s.size() && s[at] >= '0' && s[at] <= '9') {
      port = port * 10 + (s[at] - '0');
      // Checked after each digit, so a long run of digits cannot overflow the number; 65536 fails
      // on its fifth digit.
      if (port > 65535) return invalid();
      ++at;
      ++digits;
    }
    // A colon must be followed by a port: "h:" and "h:/x" are refused.
    if (digits == 0) return invalid();
    url.port = int32_t(port);
  }
  if (at == s.size()) url.path.assign(1, '/');
  else if (s[at] == '/') url.path = s.substr(at);
  else return invalid();
  *out = url;
  return true;
}
