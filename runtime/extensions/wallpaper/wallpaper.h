// Live-wallpaper mode (-wallpaper): the game runs as the desktop's animated wallpaper, and a
// companion program on the same machine edits its settings and sends it data it subscribed to.
// The game describes its settings with wallpaper_set_config and names its subscriptions with
// wallpaper_set_subscriptions; it reads the current values through wallpaper_config and
// wallpaper_subscription_data and hears of changes through the Other events 79 (configuration)
// and 81 (subscription data). The builtins work in any mode; only the messages to the companion
// need live-wallpaper mode.
//
// The companion link: a TCP connection to port 38183 of the local machine. Each message, both
// ways, is a 4-byte little-endian length n and n bytes of UTF-8 JSON. The runner sends a ping
// ({"type": "ping"}) every ten seconds (each one also a reconnect attempt), the configuration
// definition, the configuration and the subscriptions; it takes "config_update", "config_reset",
// "connected" and "subscription_data" messages. A message that is not what these say is logged
// and dropped; the bytes of a message not yet complete wait for the rest.
//
// Mouse input: a subscription to "desktop_mouse" paces frames by the frame timer from then on,
// and the frame loop then has the window take the desktop's pointer as its mouse
// (Window_SetDesktopMouse), while the wallpaper can be seen.
//
// Main thread only.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/code/builtin_variable_table.h"
#include "runtime/core/memory/memory.h"

class tdSocket;

constexpr int32_t kWallpaperPort = 38183;
constexpr int32_t kWallpaperConfigEvent = 79;
constexpr int32_t kWallpaperSubscriptionEvent = 81;
// The longest message the link takes; a longer announcement ends the connection.
constexpr uint32_t kWallpaperMaxMessage = 16u << 20;

class NetworkManager {
 public:
  SW_ENGINE_ALLOC
  ~NetworkManager();

  tdSocket* socket = nullptr;
  int32_t bufferSize = 65536;
  int64_t lastAttempt = 0;  // microseconds
  std::string host = "localhost";
  int32_t port = kWallpaperPort;
  int64_t interval = 10'000'000;  // microseconds between pings and reconnect attempts
  std::vector<uint8_t> received;  // what has arrived of messages not yet complete

  // Starts a connection when there is none (it completes in the background).
  void Connect();
  // Once per frame: the ping every interval, then every complete message that has arrived.
  void Process();
  // One message (the length, then the bytes): the send's result, -1 without a connection.
  int32_t SendMessage(const void* bytes, int32_t length);
  // A message's JSON text.
  void HandleMessage(const char* text);
  void DropSocket();
};

// The manager (null until NetworkManager_Start made it).
NetworkManager* NetworkManager_Get();
// The start-up's "Wallpaper Network" step, in live-wallpaper mode: makes the manager and
// connects it.
void NetworkManager_Start();
// The end of the update, in live-wallpaper mode.
void Wallpaper_Process();
// Forgets the manager and every holder (tests, runner shutdown).
void Wallpaper_Reset();

// Whether frames are paced by the wallpaper's frame timer (once "desktop_mouse" was subscribed).
bool Wallpaper_TimerDriven();

// The configuration's and subscriptions' texts as they are sent (empty when not set).
const std::string& Wallpaper_DefinitionText();
const std::string& Wallpaper_SubscriptionsText();

void Wallpaper_RegisterBuiltins();
// wallpaper_config and wallpaper_subscription_data (read-only).
BuiltinVariableTable Wallpaper_BuiltinVariables();
