// WebSocket URLs: [ws:// | wss://]host[:port][/path]. Without a scheme the caller's default
// decides whether the connection is secure; without a port, 80 (ws) or 443 (wss) is used.
#pragma once
#include <cstdint>
#include <string>

struct WebSocketUrl {
  bool secure = false;
  std::string host;
  int32_t port = 0;
  std::string path;  // "/" when the URL has none
};

// False with *error = "Invalid WebSocket URL '<text>'" when the text is no such URL. Scheme and
// path are compared case-sensitively. Text that could break the request line (spaces, control
// characters) is refused too.
bool WebSocket_ParseUrl(const char* text, bool secureByDefault, WebSocketUrl* out, std::string* error);
