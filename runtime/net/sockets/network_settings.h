// The networking area's settings and its clock. The connect time-out and the non-blocking-connect
// flag are the game's (network_set_config); the debug dumps, the live-wallpaper refusal and the
// size limit are set by the start-up; the clock is replaceable so that tests can step time.
//
// Main thread (the socket lock's holder) only.
#pragma once
#include <cstdint>

// Socket types: the first argument of network_create_socket and network_create_server. Types
// 3, 4 and 5 are accepted by the table, but no operating-system socket is made for them.
enum : int32_t {
  kSocketTcp = 0,
  kSocketUdp = 1,
  kSocketBluetooth = 2,
  kSocketWebSocket = 6,
  kSocketSecureWebSocket = 7,
};
inline bool Socket_IsStreamType(int32_t type) { return type == 0 || type == 3 || type == 6 || type == 7; }
inline bool Socket_IsDatagramType(int32_t type) { return type == 1 || type == 4 || type == 5; }
inline bool Socket_IsWebSocketType(int32_t type) { return type == 6 || type == 7; }

// The Other event of networking results, and the event map's kinds.
constexpr int32_t kAsyncNetworkingEvent = 68;
enum : int32_t {
  kNetEventConnect = 1,
  kNetEventDisconnect = 2,
  kNetEventData = 3,
  kNetEventConnectResult = 4,
};
// "message_type" of WebSocket data events.
enum : int32_t { kMessageNone = -1, kMessageBinary = 1, kMessageText = 2 };

constexpr int64_t kDefaultMaxMessageSize = int64_t(64) << 20;

struct NetworkSettings {
  int32_t connectTimeoutMs = 50000;  // blocking and non-blocking connects, handshakes
  bool asyncConnect = false;         // network_connect and network_connect_raw do not wait
  bool debug = false;                // -networkdebug: hex dumps of what is written and read
  bool liveWallpaper = false;        // the builtins refuse to run
  // The largest packet, WebSocket frame or message a peer may announce; a larger announcement
  // drops the connection (it would otherwise be buffered without limit).
  int64_t maxMessageSize = kDefaultMaxMessageSize;
  // Microseconds, monotonic (Timing_Time unless a test steps its own clock).
  int64_t (*clock)() = nullptr;
};
NetworkSettings& Network_Settings();
int64_t Network_Now();
