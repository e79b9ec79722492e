// The live wallpaper's link to its companion (NetworkManager) and the state the messages change.
#include <cerrno>
#include <cstring>

#include "runtime/core/console.h"
#include "runtime/core/memory/memory.h"
#include "runtime/core/objects/gc.h"
#include "runtime/core/objects/object.h"
#include "runtime/core/objects/object_classes.h"
#include "runtime/core/objects/object_services.h"
#include "runtime/core/timing.h"
#include "runtime/data/load_game.h"
#include "runtime/ds/json/json.h"
#include "runtime/extensions/wallpaper/wallpaper.h"
#include "runtime/extensions/wallpaper/wallpaper_state.h"
#include "runtime/net/sockets/net_address.h"
#include "runtime/net/sockets/network_settings.h"
#include "runtime/net/sockets/socket.h"
#include "runtime/world/dispatch/event.h"
#include "runtime/world/dispatch/event_dispatch.h"

namespace {

WallpaperState g_state;
NetworkManager* g_manager = nullptr;

constexpr char kPing[] = "{\"type\": \"ping\"}";

// The holders are bare pointers into the object world whose epoch Wallpaper_SetHolder recorded.
// Once GC_WorldEpoch gives another number they are stale, so this test comes before a holder is
// followed.
bool HoldersLive() { return g_state.holdersWorld == GC_WorldEpoch(); }

// Applies a struct to a holder's value and performs the event; false with *why when the value is
// not a struct.
bool ApplyTo(TdObjectBase* WallpaperState::*holder, int32_t event, const RValue* value, std::string* why) {
  RValue* current = Wallpaper_HolderValue(holder);
  // Without a holder there is nothing to update, which is no error: the caller gets true, no event
  // runs, and even a malformed value goes unreported.
  if (!current) return true;
  if (!value || value->Kind() != VALUE_OBJECT) {
    *why = "Error in LiveWallpaper config update. Expected object as argument.";
    return false;
  }
  if (current->Kind() != VALUE_OBJECT) return true;
  // The new struct replaces the old one whole.
  (g_state.*holder)->SetMemberValue("value", *value, 0);
  // The event runs after the new struct is in the holder, so a handler that reads the builtin
  // variable already sees the new values.
  Perform_Event_All(EVENT_OTHER, event);
  return true;
}

// The texts are built and stored in any mode, and this gate alone decides whether they leave. The
// send's result is dropped here, so a failure shows in SendMessage's log.
void Send(const std::string& text) {
  if (!Runner_StartupFlags().liveWallpaper || !g_manager) return;
  g_manager->SendMessage(text.data(), int32_t(text.size()));
}

}  // namespace

// The result points into the struct itself, so it is good only while the struct lives and keeps
// that member. HandleMessage roots the message for this reason.
const RValue* Wallpaper_Member(const RValue& s, const char* name) {
  return s.Kind() == VALUE_OBJECT && s.pObj ? s.pObj->FindOwnMemberByName(name) : nullptr;
}

void Wallpaper_ObjectValue(TdObjectBase* object, RValue* out) {
  out->ConstructFromObject(object);
  out->flags = 0;
}

// ---- the state ---------------------------------------------------------------------------------

WallpaperState& Wallpaper_State() { return g_state; }

RValue* Wallpaper_HolderValue(TdObjectBase* WallpaperState::*holder) {
  TdObjectBase* h = g_state.*holder;
  if (!h || !HoldersLive()) return nullptr;
  return h->FindOwnMemberByName("value");
}

// Suppose holdersWorld is 3 and the epoch is now 4: nothing is removed from the collector, both
// pointers are cleared, the state is stamped 4, and then the slot takes the replacement. In an
// unchanged world just the one slot is released and refilled.
void Wallpaper_SetHolder(TdObjectBase* WallpaperState::*holder, TdObjectBase* replacement) {
  TdObjectBase*& slot = g_state.*holder;
  // This has to come before the stamp below is renewed; afterwards a pointer from the ended world
  // would pass as live and be handed to the collector.
  if (slot && HoldersLive()) GCObjectContainer_Remove(slot);
  if (!HoldersLive()) {
    // The other holder belonged to the world that ended too.
    g_state.configHolder = g_state.subscriptionHolder = nullptr;
    g_state.holdersWorld = GC_WorldEpoch();
  }
  slot = replacement;
  if (replacement) GC_KeepAlive(replacement);
}

// The new object is not rooted here. A caller that goes on allocating before it stores the object
// holds it in a GCRootScope, as Wallpaper_NewTypedStruct does.
TdObjectBase* Wallpaper_NewStruct() {
  TdObjectBase* o = Struct_Allocate(0, VALUE_UNSET, OBJECT_KIND_STRUCT);
  if (!o) return nullptr;
  RValue v;
  v.ConstructFromObject(o);
  v.flags = 0;
  Struct_InitPlain(&v);
  return o;
}

TdObjectBase* Wallpaper_NewTypedStruct(const char* type, const RValue& value) {
  TdObjectBase* o = Wallpaper_NewStruct();
  if (!o) return nullptr;
  GCRootScope root(o);
  o->SetMemberString("type", type, 0);
  o->SetMemberValue("value", value, 0);
  return o;
}

bool Wallpaper_Stringify(const RValue& value, std::string* out) {
  RValue text;
  text.ConstructUndefined();
  if (Json_ValueText(value, JSON_STYLE_PLAIN, text) != JsonTextStatus::Written) return false;
  const size_t n = size_t(text.pString->Length());
  // The text the state keeps is a standard container's: charged first.
  const bool kept = MemoryManager_ChargeMeter(uint64_t(n) + 1);
  // The copy is made only after the meter agreed, so a refusal leaves *out as it was, while the
  // temporary text is released either way.
  if (kept) out->assign(text.pString->text, n);
  RValue::FreeIfOwning(text);
  return kept;
}

bool Wallpaper_ApplyConfig(const RValue* value, std::string* why) {
  return ApplyTo(&WallpaperState::configHolder, kWallpaperConfigEvent, value, why);
}

bool Wallpaper_ApplySubscriptionData(const RValue* value, std::string* why) {
  return ApplyTo(&WallpaperState::subscriptionHolder, kWallpaperSubscriptionEvent, value, why);
}

// Parsing the text again yields a fresh struct, so a reset to initialConfigText is not affected by
// what was changed in the struct the holder had until now.
bool Wallpaper_ApplyConfigText(const std::string& text, std::string* why) {
  RValue parsed;
  parsed.ConstructUndefined();
  if (!Json_ParseText(parsed, text.c_str())) {
    *why = "JSON parse error of LiveWallpaper config update.";
    return false;
  }
  const bool ok = Wallpaper_ApplyConfig(&parsed, why);
  RValue::FreeIfOwning(parsed);
  return ok;
}

// The holder already has the form of the message, so it is written out whole. Its text is made
// anew for each send and shows the configuration as it is now, unlike the definition and
// subscriptions, whose stored texts are repeated.
void Wallpaper_SendConfig() {
  if (TdObjectBase* h = g_state.configHolder; h && HoldersLive()) {
    RValue v;
    Wallpaper_ObjectValue(h, &v);
    std::string text;
    if (Wallpaper_Stringify(v, &text)) Send(text);
  }
}
void Wallpaper_SendDefinition() {
  if (!g_state.definitionText.empty()) Send(g_state.definitionText);
}
void Wallpaper_SendSubscriptions() {
  if (!g_state.subscriptionsText.empty()) Send(g_state.subscriptionsText);
}

const std::string& Wallpaper_DefinitionText() { return g_state.definitionText; }
const std::string& Wallpaper_SubscriptionsText() { return g_state.subscriptionsText; }
bool Wallpaper_TimerDriven() { return g_state.timerDriven; }

// ---- the link ----------------------------------------------------------------------------------

NetworkManager::~NetworkManager() { DropSocket(); }

// The received bytes go with the socket: half a message from the old connection would otherwise be
// taken as the start of the next one's stream and shift every length after it. lastAttempt stays,
// so a link lost 3 seconds after a ping is tried again about 7 seconds later.
void NetworkManager::DropSocket() {
  delete socket;
  socket = nullptr;
  received.clear();
}

namespace {

// The companion runs on this machine: the link goes to a loopback address only.
bool IsLoopbackHost(const char* host) {
  // The test looks at the resolved address, not the name, so a "localhost" that resolves to
  // another machine is refused. The last prefix is the IPv6-mapped form of the first, 11
  // characters long.
  plat::SocketAddress to;
  char text[64] = "";
  if (!Net_Resolve(host, &to) || !Net_AddressToText(to, text, sizeof text)) return false;
  return strncmp(text, "127.", 4) == 0 || strcmp(text, "::1") == 0 || strncmp(text, "::ffff:127.", 11) == 0;
}

}  // namespace

void NetworkManager::Connect() {
  if (socket) return;
  if (!IsLoopbackHost(host.c_str())) {
    DebugConsole().Output("LiveWallpaper: %s is not a loopback address; the companion link stays closed\n",
                          host.c_str());
    return;
  }
  socket = new tdSocket(kSocketTcp);
  // Process reads through this buffer, so it gets its full size before the first read; bufferSize
  // bounds one read, not one message.
  socket->recvBuffer.assign(size_t(bufferSize), 0);
  socket->CreateOSSocket();
  DebugConsole().Output("Connecting to %s:%i...\n", host.c_str(), port);
  // The connect completes in the background; a connection that fails shows as a failed ping.
  NetworkSettings& settings = Network_Settings();
  // asyncConnect belongs to the settings shared by the runner's sockets. It is switched on for
  // this one call and put back at once, so other connections keep the mode they had.
  const bool wasAsync = settings.asyncConnect;
  settings.asyncConnect = true;
  const int32_t result = socket->ConnectTcp(host.c_str(), port);
  settings.asyncConnect = wasAsync;
  if (result < 0) {
    DebugConsole().Output("Error connecting socket to %s:%i. Error code: %i, errno: %i!\n", host.c_str(), port, result,
                          errno);
    DropSocket();
  }
}

// Length and payload go out in a single write. The ping is 16 bytes of JSON, so its frame is 20
// bytes and starts with 16, 0, 0, 0. An error is logged and returned, and the socket is left for
// the caller to drop.
int32_t NetworkManager::SendMessage(const void* bytes, int32_t length) {
  if (!socket || length < 0) return -1;
  std::vector<uint8_t> frame(4 + size_t(length));
  const uint32_t n = uint32_t(length);
  memcpy(frame.data(), &n, 4);  // little-endian
  if (length) memcpy(frame.data() + 4, bytes, size_t(length));
  const int64_t sent = socket->Write(frame.data(), int64_t(frame.size()));
  if (sent < 0) DebugConsole().Output("Error sending packet. Error code: %i!\n", int32_t(sent));
  return int32_t(sent);
}

void NetworkManager::Process() {
  const int64_t now = Timing_Time();
  if (now - lastAttempt >= interval) {
    // Stamped before the attempt, so a companion that is not running costs one attempt per
    // interval and not one per frame.
    lastAttempt = now;
    if (!socket) Connect();
    if (!socket) return;
    if (SendMessage(kPing, int32_t(sizeof kPing - 1)) < 0) {
      DropSocket();
      return;
    }
  }
  if (!socket) return;
  socket->FlushSendQueue();
  // Reads until the socket has no more data for now; messages are taken apart only after that.
  // recvBuffer is reused by the next read, so its bytes are appended to received first.
  for (;;) {
    int64_t count = 0;
    const ReadResult r = socket->ReadAvailable(&count);
    if (count > 0) {
      DebugConsole().Output("NetworkManager::Process, read %i bytes.\n", int32_t(count));
      received.insert(received.end(), socket->recvBuffer.begin(), socket->recvBuffer.begin() + count);
    }
    if (r == ReadResult::Ended) {
      // The companion went away; the next ping connects again.
      DropSocket();
      return;
    }
    if (r != ReadResult::Data) break;
  }
  // Every complete message; the start of one still arriving waits for the rest.
  size_t at = 0;
  // With 30 bytes received and a first length of 16, one message is handled and at becomes 20. If
  // the next length is also 16, the 6 bytes behind it are too few, the loop stops, and the last 10
  // bytes stay for a later frame.
  while (received.size() - at >= 4) {
    uint32_t n;
    memcpy(&n, received.data() + at, 4);
    // Checked before waiting for the payload, as received would otherwise keep growing toward
    // whatever length was announced.
    if (n > kWallpaperMaxMessage) {
      DebugConsole().Output("LiveWallpaper: a message of %u bytes is longer than the link takes; connection dropped\n", n);
      DropSocket();
      return;
    }
    if (received.size() - at - 4 < n) break;
    // A copy, because handling a message can run game events and sends while received may change.
    // It also supplies the terminating zero the parser needs.
    const std::string text(reinterpret_cast<const char*>(received.data() + at + 4), n);
    at += 4 + size_t(n);
    DebugConsole().Output("NetworkManager::Process, processing message of %i bytes: %s.\n", int32_t(n), text.c_str());
    HandleMessage(text.c_str());
    if (!socket) return;  // a handler's send failed and dropped it
  }
  // The handled messages are cut off in one go, so the remaining bytes move once and not once per
  // message.
  received.erase(received.begin(), received.begin() + ptrdiff_t(at));
}

// Text that does not parse or is not an object is logged; an object without a text "type", or with
// a type not listed here, is passed over silently.
void NetworkManager::HandleMessage(const char* text) {
  // A message the companion got wrong is dropped with its reason; the game runs on.
  auto drop = [](const std::string& why) { DebugConsole().Output("LiveWallpaper: message dropped: %s\n", why.c_str()); };
  RValue message;
  message.ConstructUndefined();
  struct Release {
    RValue* v;
    ~Release() { RValue::FreeIfOwningNoThrow(*v); }
  } release{&message};
  if (!Json_ParseText(message, text)) return drop("JSON parse error of packet.");
  if (message.Kind() != VALUE_OBJECT) return drop("Unsupported structure of packet.");
  // type and value point into the message, and applying it allocates and runs events, so the
  // message must stay reachable until the end.
  GCRootScope root(message.pObj);
  const RValue* type = Wallpaper_Member(message, "type");
  const RValue* value = Wallpaper_Member(message, "value");
  if (!type || type->Kind() != VALUE_STRING) return;
  const std::string kind = RValue::GetString(*type);
  std::string why;
  if (kind == "config_update") {
    if (!Wallpaper_ApplyConfig(value, &why)) drop(why);
  } else if (kind == "config_reset") {
    if (!Wallpaper_ApplyConfigText(g_state.initialConfigText, &why)) drop(why);
    // Sent even when the reset was dropped, so the companion learns the configuration in force.
    Wallpaper_SendConfig();
  } else if (kind == "connected") {
    // The value is optional here and is applied before the sends, so the configuration that goes
    // back already contains it.
    if (value && !Wallpaper_ApplyConfig(value, &why)) drop(why);
    Wallpaper_SendDefinition();
    Wallpaper_SendConfig();
    Wallpaper_SendSubscriptions();
  } else if (kind == "subscription_data") {
    if (!Wallpaper_ApplySubscriptionData(value, &why)) drop(why);
  }
}

NetworkManager* NetworkManager_Get() { return g_manager; }

void NetworkManager_Start() {
  if (!g_manager) g_manager = new NetworkManager;
  g_manager->Connect();
  // Counts the connect as the first attempt: the first ping comes a full interval later, which
  // leaves the background connect that long before a failed ping can drop it.
  g_manager->lastAttempt = Timing_Time();
}

void Wallpaper_Process() {
  if (Runner_StartupFlags().liveWallpaper && g_manager) g_manager->Process();
}

// The holders are released through Wallpaper_SetHolder before the state is overwritten; assigning
// the fresh state first would lose the pointers while the collector still kept the objects alive.
void Wallpaper_Reset() {
  delete g_manager;
  g_manager = nullptr;
  Wallpaper_SetHolder(&WallpaperState::configHolder, nullptr);
  Wallpaper_SetHolder(&WallpaperState::subscriptionHolder, nullptr);
  g_state = WallpaperState{};
  g_state.holdersWorld = GC_WorldEpoch();
}
