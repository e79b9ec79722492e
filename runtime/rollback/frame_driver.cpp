// The rollback game's frame, its advance by one frame (also the sync test's re-run), the reset
// that ends a game, game creation and the player objects.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "runtime/code/methods.h"
#include "runtime/core/console.h"
#include "runtime/core/error_report.h"
#include "runtime/core/game_resets.h"
#include "runtime/rollback/rollback_report.h"
#include "runtime/core/objects/gc.h"
#include "runtime/core/objects/object_classes.h"
#include "runtime/core/memory/memory.h"
#include "runtime/core/timing.h"
#include "runtime/files/file_system/file_ops.h"
#include "runtime/graphics/images/bitmap.h"
#include "runtime/graphics/primitives.h"
#include "runtime/net/rollback_services.h"
#include "runtime/rollback/inputs.h"
#include "runtime/rollback/peer_backend.h"
#include "runtime/rollback/rollback_runtime.h"
#include "runtime/rollback/snapshot.h"
#include "runtime/sprites/sprite.h"
#include "runtime/variables/variable_access.h"
#include "runtime/world/collision/collision_tree.h"
#include "runtime/world/dispatch/event.h"
#include "runtime/world/dispatch/event_dispatch.h"
#include "runtime/world/instances/cobject.h"
#include "runtime/world/instances/instance.h"
#include "runtime/world/layers/layer.h"
#include "runtime/world/rooms/room.h"
#include "runtime/world/rooms/room_change.h"
#include "runtime/world/rooms/running_room.h"

namespace {

// Sub-number of EVENT_OTHER that StartEvent performs on all instances.
constexpr int32_t kStartEventSubtype = 77;
// Set once a session has been made, cleared by Reset. This file only stores the flag; outside code
// reads it through Rollback_FrameCallbackInstalled.
bool g_callbackInstalled = false;

// The struct value that carries the event parameter in its member "param", with the GC world epoch
// it was made in.
struct ParamHolder {
  TdObjectBase* holder = nullptr;
  uint32_t world = 0;
};
ParamHolder g_param;

TdObjectBase* ParamHolderObject() {
  // A holder from an earlier epoch is replaced without being read, since its pointer may no longer
  // be valid. The parameter set in that earlier world is lost with it.
  if (!g_param.holder || g_param.world != GC_WorldEpoch()) {
    RValue v;
    v.ConstructUndefined();
    g_param.holder = Struct_CreateValue(&v);
    // g_param is a plain global pointer, so the collector has to be told to keep the struct.
    GC_KeepAlive(g_param.holder);
    g_param.world = GC_WorldEpoch();
  }
  return g_param.holder;
}

// Runs f with the managed instances read-only for the given reason.
template <class F>
void ReadOnly(const char* reason, F&& f) {
  // The previous reason is put back afterwards, so a nested call leaves the outer one's message in
  // place, while the depth counts how many are open.
  const char* before = g_ManagedReadOnlyReason;
  ++g_ManagedReadOnlyDepth;
  g_ManagedReadOnlyReason = reason;
  f();
  --g_ManagedReadOnlyDepth;
  g_ManagedReadOnlyReason = before;
}

void Phase(void (*p)()) {
  if (p) p();
}

// Swaps between the ordinary random generator and the rollback one.
void EnterRollbackRandom(RandomState& ordinary) {
  RollbackRuntime& rt = Rollback_Runtime();
  Random_SaveState(ordinary);
  Random_RestoreState(rt.rollbackRandom);
  Random_SeedReadOnly = true;
  rt.savedOrdinary = &ordinary;
}
void LeaveRollbackRandom() {
  RollbackRuntime& rt = Rollback_Runtime();
  Random_SeedReadOnly = false;
  // The rollback generator's position is saved before the ordinary one overwrites it, so the next
  // enter continues the same sequence.
  Random_SaveState(rt.rollbackRandom);
  if (rt.savedOrdinary) Random_RestoreState(*rt.savedOrdinary);
  rt.savedOrdinary = nullptr;
}

// Builds the parameter struct and stores it on the holder before performing the event, so that
// handlers can read it through Rollback_GetEventParam. firstStart is true for the start of the
// game and false after a room change.
void StartEvent(bool firstStart, bool lateJoin) {
  RollbackRuntime& rt = Rollback_Runtime();
  RValue param;
  param.ConstructUndefined();
  TdObjectBase* s = Struct_CreateValue(&param);
  s->SetMemberReal("num_players", rt.playerCount, MEMBER_ATTR_ALL);
  s->SetMemberReal("player_id", rt.localPlayerId, MEMBER_ATTR_ALL);
  s->SetMemberBool("first_start", firstStart, MEMBER_ATTR_ALL);
  s->SetMemberBool("late_join", lateJoin, MEMBER_ATTR_ALL);
  rt.eventId = 0;
  Rollback_SetEventParam(param);
  RValue::FreeIfOwning(param);
  Perform_Event_All(EVENT_OTHER, kStartEventSubtype);
}

// Ends the game but keeps what the game configured: the input definition, and options not listed
// here such as the player object and its layer. Rollback_ResetAll clears those as well.
void Reset() {
  RollbackRuntime& rt = Rollback_Runtime();
  DebugConsole().Output("Resetting the game state\n");
  rt.session.reset();
  rt.playersToCreate = true;
  rt.startEventSent = rt.gameCreated = rt.gameEnded = rt.connected = rt.running = rt.lateJoin = false;
  rt.playerCount = 0;
  rt.players.clear();
  rt.info.clear();
  rt.localPlayerId = -1;
  rt.randomSeed = 0;
  rt.sessionType = kSessionNone;
  // Goes through the setter so that the frame number in the rollback state returns to zero too.
  Rollback_SetCurrentFrame(0);
  rt.eventId = 0;
  RValue none;
  none.ConstructUndefined();
  Rollback_SetEventParam(none);
  rt.usePrefs = false;
  rt.defaultPrefs = RollbackPlayerPrefs{};
  rt.prefs.clear();
  g_callbackInstalled = false;
  g_RollbackActive = false;
  Random_SeedReadOnly = false;
  Rollback_ClearInputs();
}

}  // namespace

RollbackHooks& Rollback_Hooks() {
  static RollbackHooks hooks;
  return hooks;
}

// Built on first use, so static initialisers in other files can call it whatever order they run
// in.
RollbackRuntime& Rollback_Runtime() {
  static RollbackRuntime rt;
  return rt;
}

namespace {
// The options a game set for a rollback game it never started go with it (one that started a
// rollback game is ended by the shutdown, options and all).
const GameReset kNoRollbackOptions("rollback options", [] {
  RollbackRuntime& rt = Rollback_Runtime();
  if (rt.session || rt.gameCreated) return;
  rt = RollbackRuntime{};
  Rollback_ResetInputDefinition();
});
}  // namespace

void Rollback_SetEventParam(const RValue& value) { ParamHolderObject()->SetMemberValue("param", value, 0); }
// Frees what out held before writing, so out must be a constructed value. It ends up undefined
// when no parameter has been set in this GC world.
void Rollback_GetEventParam(RValue* out) {
  RValue* v = ParamHolderObject()->FindOwnMemberByName("param");
  RValue::FreeIfOwning(*out);
  out->ConstructUndefined();
  if (v) out->CopyConstruct(*v);
}

void Rollback_ResetAll() {
  // Reset runs first because it stores an undefined parameter through the holder, creating one if
  // needed. The holder is therefore dropped last; the other way round, a holder would survive the
  // reset.
  Reset();
  Rollback_Runtime() = RollbackRuntime{};
  Rollback_ResetInputDefinition();
  Rollback_State() = RollbackState{};
  g_param = ParamHolder{};
}

void Rollback_EndSession() {
  RollbackRuntime& rt = Rollback_Runtime();
  // gameCreated counts on its own because Rollback_CreateGame sets it, along with the global
  // flags, before it knows whether a session can be made. A failed multiplayer start still needs
  // the reset.
  if (!rt.session && !rt.gameCreated) return;
  // The peer is told before the reset destroys the session and its back end. Other session kinds
  // have no PeerBackend and skip this step. The budget of 1000000 microseconds is one second.
  if (auto* peer = rt.session ? dynamic_cast<PeerBackend*>(rt.session->GetBackend()) : nullptr) {
    constexpr int64_t kLeaveBudget = 1000000;  // microseconds
    if (!peer->Leave(kLeaveBudget))
      DebugConsole().Output("The peer did not acknowledge the last inputs before the game ended.\n");
  }
  // A game the runner starts again begins without a rollback game.
  Rollback_ResetAll();
}

bool Rollback_FrameCallbackInstalled() { return g_callbackInstalled; }
void Rollback_InstallFrameCallback(bool on) { g_callbackInstalled = on; }

// The frame number is kept in both the runtime and the rollback state, so change it only here. The
// state's copy is narrowed to 32 bits.
void Rollback_SetCurrentFrame(int64_t frame) {
  Rollback_Runtime().currentFrame = frame;
  Rollback_State().currentFrame = int32_t(frame);
}

// Runs one frame of the game. Everything between entering and leaving the rollback random state
// draws from the rollback generator, and each path past the first enter has to reach a matching
// leave.
void Rollback_FrameCallback() {
  RollbackRuntime& rt = Rollback_Runtime();
  // The end of a game is acted on here, at the start of the next callback, and not where gameEnded
  // is noticed. Reset destroys the session, which may still be in use further up the stack during
  // an advance.
  if (rt.gameEnded) {
    Reset();
    return;
  }
  if (!rt.session) return;
  const RollbackHooks& h = Rollback_Hooks();
  RandomState ordinary;
  EnterRollbackRandom(ordinary);
  Phase(h.frameStartPhase);
  rt.session->Poll();
  bool waiting = false;
  // A waitUntil of zero means no wait. While the time has not come, input, update and draw are
  // skipped, but polling and the GC phase still run. Once it has passed, the field is cleared and
  // the frame goes on at once.
  if (rt.waitUntil) {
    if (Timing_Time() < rt.waitUntil) waiting = true;
    else rt.waitUntil = 0;
  }
  if (!waiting) {
    Phase(h.inputPhase);
    if (!rt.running) {
      // Before the session runs, the update phase still happens so the game stays alive, but
      // without advancing the frame or touching managed instances.
      ReadOnly("Managed object can't be changed before the game has started", [&] { Phase(h.update); });
    } else {
      bool skip = false;
      if (!rt.startEventSent) {
        // Set before the event is performed, so the start event is sent once per game even if a
        // handler causes this code to be reached again.
        rt.startEventSent = true;
        StartEvent(true, rt.lateJoin);
        // If a start handler asked for another room, no players are created and no frame is
        // advanced in this callback. playersToCreate stays true, so creation is taken up by a
        // later one.
        skip = Room_ChangePending();
      }
      if (!skip) {
        if (rt.playersToCreate) {
          rt.playersToCreate = false;
          Rollback_CheckManagedReferences();
          if (!rt.lateJoin) Rollback_CreatePlayerObjects();
        }
        // Without a local player there is no input to submit, so the frame advances on the fetched
        // inputs alone.
        if (rt.localPlayerId == -1) {
          Rollback_AdvanceFrame();
        } else {
          const uint8_t* input = Rollback_SampleInput();
          // The frame advances only if the session took the input. Otherwise it stays where it is,
          // and the next callback samples the devices again.
          if (rt.session->SubmitLocalInput(rt.localPlayerId, input, Rollback_InputSize()) == kRollbackOk)
            Rollback_AdvanceFrame();
        }
      }
    }
    // Drawing uses the ordinary generator. Random calls in draw code would otherwise move the
    // rollback sequence, and a re-run of the frame, which does not draw, would get different
    // numbers.
    LeaveRollbackRandom();
    ReadOnly("Managed object can't be changed during the draw event", [&] { Phase(h.drawPhase); });
    EnterRollbackRandom(ordinary);
  }
  Phase(h.gcPhase);
  LeaveRollbackRandom();
}

// Advances by one frame: fetch inputs, roll them, update, then settle sync requests and room
// changes before the frame is completed. Returns true only when CompleteFrame was reached; on
// false the caller must not count the frame as done.
bool Rollback_AdvanceFrame() {
  RollbackRuntime& rt = Rollback_Runtime();
  if (!rt.session) return false;
  std::vector<uint8_t>& fetch = Rollback_FetchBuffer();
  int32_t flags = 0;
  // A failed fetch returns before the inputs are rolled, so current and previous inputs remain
  // those of the last advanced frame.
  if (rt.session->FetchInputs(fetch.data(), int32_t(fetch.size()), &flags) != kRollbackOk) return false;
  // Must come before the update, whose events read the current and previous inputs.
  Rollback_RollInputs();
  Phase(Rollback_Hooks().update);
  if (rt.gameEnded) return false;
  // A reference to the request itself, so assigning kRoomRequestNone below cancels the room
  // change.
  int32_t& pending = Room_PendingRequest();
  if (rt.syncRequested) {
    DebugConsole().Output("sync_on_frame called from user, so rerun frame: %d.\n", int32_t(rt.currentFrame));
    // A requested sync leaves the frame number alone and drops any room change. The re-run of the
    // frame makes that request again if it still applies.
    rt.syncRequested = false;
    pending = kRoomRequestNone;
    return false;
  }
  // Zero and above are room indices; negative values, kRoomRequestNone among them, are not changes
  // to a room.
  const bool roomChange = pending >= 0;
  if (roomChange) {
    // The frame must be marked as a sync frame before the room is left. If that fails, the request
    // is cancelled and the frame is run again, instead of changing rooms on a frame that may still
    // be rolled back.
    if (rt.session->MarkSyncFrame(true) != kRollbackOk) {
      DebugConsole().Output("Failed sync_on_frame: %ld, skip changing rooms to %d and rerun the frame.\n",
                            long(rt.currentFrame), pending);
      pending = kRoomRequestNone;
      return false;
    }
    DebugConsole().Output("Success sync_on_frame: %ld, change room to %d.\n", long(rt.currentFrame), pending);
  }
  // Counted before the room change, so the create and start events of the new room already see the
  // new frame number.
  Rollback_SetCurrentFrame(rt.currentFrame + 1);
  if (roomChange) {
    // When the hook returns true the advance ends here: no player objects, no start event and no
    // CompleteFrame.
    if (Rollback_Hooks().handleRoomChange && Rollback_Hooks().handleRoomChange()) return false;
    Rollback_CheckManagedReferences();
    Rollback_CreatePlayerObjects();
    StartEvent(false, false);
  }
  rt.session->CompleteFrame();
  return true;
}

// ---- players -------------------------------------------------------------------------------------

namespace {

// A player's stand-in picture: one 64 x 64 frame, a filled circle of radius 32 in the current
// drawing colour on a clear ground. -1, with no sprite made, without memory for it.
int32_t DefaultAvatar() {
  const int32_t index = Sprite_AddEmpty();
  CSprite* sprite = Sprite_Get(index);
  if (!sprite) return -1;
  constexpr int32_t kSide = 64;
  CBitmap32 image(kSide, kSide, Graphics_GetColour());
  if (image.IsValid())
    for (int32_t y = 0; y < kSide; ++y)
      for (int32_t x = 0; x < kSide; ++x) {
        // Measures from the pixel's centre to the middle of the image; the limit 64 * 64 / 4 is
        // 1024, or 32 squared. Pixel (0, 0) gives 31.5 twice, 1984.5 in all, and is cleared; pixel
        // (0, 31) gives 992.5 and stays.
        const float dx = float(x) + 0.5f - kSide / 2, dy = float(y) + 0.5f - kSide / 2;
        if (dx * dx + dy * dy > float(kSide * kSide / 4)) image.SetPixel(x, y, 0);
      }
  if (!image.IsValid() || !Sprite_AddFrameFromBitmap(sprite, &image)) {
    // The empty sprite was already added, so it is handed back when the picture can't be made.
    Sprite_GiveBack(index);
    return -1;
  }
  return index;
}

}  // namespace

// Replaces any record the player already had. The name is a placeholder built from the id, such as
// "player 0".
void Rollback_AddPlayerInfo(int32_t player, bool guest) {
  RollbackPlayerInfo info;
  info.name = "player " + std::to_string(player);
  info.status = "JOINED";
  info.guest = guest;
  info.avatarSprite = DefaultAvatar();
  Rollback_Runtime().info[player] = info;
}

namespace {

void CreatePlayerObject(CLayer* layer, int32_t player) {
  RollbackRuntime& rt = Rollback_Runtime();
  TConsole& c = DebugConsole();
  c.Output("Creating player object for player %d.\n", player);
  // With no player object defined, the game is expected to create its own, so this is a message
  // and not an error.
  if (rt.playerObject == -1) {
    c.Output("If player objects are created manually, make sure they are managed or multiplayer may not work "
             "correctly.\n");
    return;
  }
  if (!Object_Exists(rt.playerObject)) {
    c.Output("Could not find the provided player object: %d.\n", rt.playerObject);
    return;
  }
  CInstance* in = Room_CreateInstanceOnLayer(g_RunRoom, 0, 0, layer, rt.playerObject);
  if (!in) return;
  if (!(in->instanceFlags & INSTANCE_FLAG_MANAGED))
    Rollback_Report("Player objects must be managed when running multiplayer games.");
  // Recorded before the create events run, so code in them can already find the player's instance.
  rt.players[player] = in->id;
  auto info = rt.info.find(player);
  std::string name;
  if (info != rt.info.end()) name = info->second.name;
  else if (rt.playerCount == 1 || rt.sessionType == kSessionSyncTest) name = "local player " + std::to_string(player);
  else Rollback_Report("Failed to get user info for player_id %d.", player);
  const bool has = info != rt.info.end();
  // All player_ members are set before the pre-create and create events, so both can read them.
  // Without a record, the picture is -1 and the type is "User".
  in->SetMemberString("player_name", name.c_str(), 0);
  in->SetMemberReal("player_id", player, 0);
  in->SetMemberBool("player_local", player == rt.localPlayerId, 0);
  in->SetMemberString("player_avatar_url", has ? info->second.avatarUrl.c_str() : "", 0);
  in->SetMemberReal("player_avatar_sprite", has ? info->second.avatarSprite : -1, 0);
  in->SetMemberString("player_type", has && info->second.guest ? "Guest" : "User", 0);
  in->SetMemberString("player_user_id", has ? info->second.userId.c_str() : "", 0);
  RValue prefs;
  // player_prefs stays undefined for a player who has no stored preferences.
  prefs.ConstructUndefined();
  auto p = rt.prefs.find(player);
  if (p != rt.prefs.end()) RollbackPlayerPrefs_ToValue(p->second, &prefs);
  in->SetMemberValue("player_prefs", prefs, 0);
  RValue::FreeIfOwning(prefs);
  Perform_Event(in, in, EVENT_PRECREATE, 0);
  Perform_Event(in, in, EVENT_CREATE, 0);
  in->instanceFlags |= INSTANCE_FLAG_CREATED;
}

}  // namespace

void Rollback_CreatePlayerObjects() {
  RollbackRuntime& rt = Rollback_Runtime();
  DebugConsole().Output("Creating %d player objects in room.\n", int32_t(rt.players.size()));
  // The layer falls back to "Instances" when none was named. Without a running room the result is
  // null and ends in the same report as a missing layer.
  CLayer* layer = g_RunRoom ? Layer_FindByName(g_RunRoom, rt.playerLayer.empty() ? "Instances" : rt.playerLayer.c_str())
                            : nullptr;
  if (!layer) {
    Rollback_Report("Could not get the layer to create players. You should pass layer name to the "
                 "rollback_define_player function or create Instances layer.");
    return;
  }
  // The ids are copied first, because creating a player writes to rt.players and runs game events
  // that could change it during the loop.
  std::vector<int32_t> ids;
  for (const auto& [id, instance] : rt.players) ids.push_back(id);
  for (int32_t id : ids) CreatePlayerObject(layer, id);
}

// Takes the first argument that begins with key and returns the text after its first '='. With the
// key rollback_port, "rollback_port=7000" gives "7000". A matching word without '=' ends the
// search with an empty string, the same result as no match.
std::string Rollback_CommandLineValue(const char* key) {
  const size_t n = strlen(key);
  // Starts at 1 to pass over the program's own name.
  for (int32_t i = 1; i < Params_Count(); ++i) {
    char* word = nullptr;
    Params_Get(&word, i);
    std::string text = word ? word : "";
    // Each word belongs to the caller, so it is freed on every pass, after its text has been
    // copied.
    if (word) MM_FREE(word);
    if (text.compare(0, n, key) != 0) continue;
    const size_t eq = text.find('=');
    return eq == std::string::npos ? std::string() : text.substr(eq + 1);
  }
  return {};
}

// ---- creation ------------------------------------------------------------------------------------

void Rollback_CreateGame(int32_t players, bool syncTest, bool oneArgument, TdObjectBase* caller) {
  RollbackRuntime& rt = Rollback_Runtime();
  rt.gameCreated = true;
  g_RollbackActive = true;
  CollisionTree_ExcludeManaged();
  Random_SeedReadOnly = true;
  const std::string api = Rollback_CommandLineValue("api_env");
  if (!api.empty()) rt.apiServer = api;
  if (caller && caller->objectKind == OBJECT_KIND_INSTANCE &&
      !(static_cast<CInstance*>(caller)->instanceFlags & INSTANCE_FLAG_MANAGED))
    DebugConsole().Output("Warning: Function rollback_create_game is called from an unmanaged instance.\n");
  if (players < 1 || players > 4)
    Rollback_Report("rollback_create_game, number of players set to %d but must be in the range 1 to 4.", players);
  // A count past the range goes on as four players: every player gets its records, a picture
  // and a place in the session, so a count of millions would take as many (and hold the game).
  players = std::min(players, kMostRollbackPlayers);
  rt.playerCount = players;
  // The sync test takes precedence over the count: one argument gives a sync test even for three
  // players. Otherwise one player means single player and any other count means multiplayer.
  if (oneArgument || syncTest) rt.sessionType = kSessionSyncTest;
  else rt.sessionType = players == 1 ? kSessionSinglePlayer : kSessionMultiplayer;
  // Must precede the session, which is given Rollback_InputSize() when it starts.
  Rollback_DefaultInputDefinition();
  SessionListener* listener = Rollback_Listener();
  if (rt.sessionType == kSessionSyncTest) {
    DebugConsole().Output("Starting in local synctest mode, all events will fire twice.\n");
    rt.session = std::make_unique<RollbackSession>();
    rt.session->StartSyncTest(listener, "stonewake", players, Rollback_InputSize(), rt.manualStart, rt.usePrefs);
    rt.session->SetRandomInput(rt.randomInput);
    g_callbackInstalled = true;
    rt.localPlayerId = 0;
    for (int32_t i = 0; i < players; ++i) {
      // Player 0 is the local one and the rest count as guests. The session numbers players from
      // 1, so player 0 is registered as {0, 1} and player 1 as {1, 2}.
      Rollback_AddPlayerInfo(i, i != 0);
      int32_t handle = 0;
      rt.session->RegisterPlayer({i == 0 ? 0 : 1, i + 1}, &handle);
      if (rt.usePrefs && rt.defaultPrefs.valid &&
          rt.session->SetPlayerPrefsFor(rt.defaultPrefs.data.data(), int32_t(rt.defaultPrefs.size), i) != 0)
        Rollback_Report("rollback_create_game failed to set the default player preferences.");
    }
  } else if (rt.sessionType == kSessionSinglePlayer) {
    DebugConsole().Output("Starting in single player mode.\n");
    rt.session = std::make_unique<RollbackSession>();
    rt.session->StartSinglePlayer(listener, rt.manualStart, rt.usePrefs);
    g_callbackInstalled = true;
    rt.localPlayerId = 0;
    Rollback_AddPlayerInfo(0, false);
    int32_t handle = 0;
    rt.session->RegisterPlayer({0, 1}, &handle);
    if (rt.usePrefs && rt.defaultPrefs.valid &&
        rt.session->SetPlayerPrefs(rt.defaultPrefs.data.data(), int32_t(rt.defaultPrefs.size)) != 0)
      Rollback_Report("rollback_create_game failed to set the default player preferences.");
  } else {
    PeerConfig peer;
    // Tried only for exactly two players. In all other cases the error is reported and rt.session
    // stays empty.
    if (players == 2 && Rollback_PeerFromCommandLine(&peer)) {
      Rollback_CreatePeerGame(peer);
      return;
    }
    Error_Report("rollback_create_game: a multiplayer game needs two players and its peer on the command line "
                 "(rollback_peer=<address>:<port>, rollback_port=<port>, rollback_player=<0 or 1>).");
  }
}

// Writes to out only after all checks pass, so a false return leaves it untouched. A missing
// rollback_port, rollback_player or rollback_key reads as 0, which is accepted.
bool Rollback_PeerFromCommandLine(PeerConfig* out) {
  const std::string peer = Rollback_CommandLineValue("rollback_peer");
  // Splits at the last colon, so an address may itself contain colons: "host:7000" gives "host"
  // and 7000. A colon in first place means there is no address.
  const size_t colon = peer.rfind(':');
  if (colon == std::string::npos || colon == 0) return false;
  const int port = atoi(peer.c_str() + colon + 1);
  const int local = atoi(Rollback_CommandLineValue("rollback_port").c_str());
  const int player = atoi(Rollback_CommandLineValue("rollback_player").c_str());
  if (port <= 0 || port > 65535 || local < 0 || local > 65535 || (player != 0 && player != 1)) return false;
  out->peerAddress = peer.substr(0, colon);
  out->peerPort = uint16_t(port);
  out->localPort = uint16_t(local);
  out->localPlayer = player;
  out->sessionKey = uint32_t(strtoul(Rollback_CommandLineValue("rollback_key").c_str(), nullptr, 10));
  return true;
}

// Repeats the setup of Rollback_CreateGame so that it can also be called directly with a
// configuration; after that function, the repeated assignments change nothing that matters here.
void Rollback_CreatePeerGame(const PeerConfig& config) {
  RollbackRuntime& rt = Rollback_Runtime();
  rt.gameCreated = true;
  g_RollbackActive = true;
  CollisionTree_ExcludeManaged();
  Random_SeedReadOnly = true;
  rt.sessionType = kSessionMultiplayer;
  rt.playerCount = 2;
  Rollback_DefaultInputDefinition();
  PeerConfig c = config;
  // The input size comes from the local definition and overrides the one in config. The delay is
  // overridden only when the game set one, a negative inputDelay meaning it did not.
  c.inputSize = Rollback_InputSize();
  if (rt.inputDelay >= 0) c.inputDelay = rt.inputDelay;
  DebugConsole().Output("Starting a two-player game as player %d, peer %s:%d.\n", c.localPlayer, c.peerAddress.c_str(),
                        int32_t(c.peerPort));
  rt.session = std::make_unique<RollbackSession>();
  auto backend = std::make_unique<PeerBackend>(Rollback_Listener(), c);
  // Set while the pointer still has its PeerBackend type; the next line hands ownership to the
  // session.
  backend->SetExtraLatency(rt.extraLatency);
  rt.session->SetBackend(std::move(backend));
  g_callbackInstalled = true;
  for (int32_t i = 0; i < 2; ++i) Rollback_AddPlayerInfo(i, i != c.localPlayer);
  int32_t handle = 0;
  rt.session->RegisterPlayer({0, c.localPlayer + 1}, &handle);
}
