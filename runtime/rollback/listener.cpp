// The runner's session listener: snapshots for the back ends, their dumps and diff, the re-run
// of a frame, and the back ends' events as rollback events for the game (Other event 78 with
// rollback_event_id and rollback_event_param set).
#include <cstring>

#include "runtime/clock/game_clock.h"
#include "runtime/code/methods.h"
#include "runtime/core/console.h"
#include "runtime/core/core_hooks.h"
#include "runtime/core/error_report.h"
#include "runtime/core/memory/memory.h"
#include "runtime/core/objects/gc.h"
#include "runtime/core/timing.h"
#include "runtime/files/buffers/buffer.h"
#include "runtime/files/compression.h"
#include "runtime/net/rollback_services.h"
#include "runtime/rollback/diff_report.h"
#include "runtime/rollback/inputs.h"
#include "runtime/rollback/rollback_runtime.h"
#include "runtime/rollback/snapshot.h"
#include "runtime/sprites/sprite.h"
#include "runtime/world/collision/collision_tree.h"
#include "runtime/world/dispatch/event.h"
#include "runtime/world/dispatch/event_dispatch.h"
#include "runtime/world/instances/instance_life.h"
#include "runtime/world/instances/instance_walk.h"
#include "runtime/world/rooms/running_room.h"

namespace {

constexpr int32_t kRollbackEventSubtype = 78;

// SaveState and LoadState mirror each other field by field: frame number, room index, the world
// state, all input bytes, then the random state. A field added to one needs the same place in the
// other. Output blocks come from AllocBlock and pass to the caller.
class BdSessionListener final : public SessionListener {
 public:
  bool SaveState(uint8_t** state, int32_t* size, uint8_t** ids, int32_t* idsSize) override {
    RollbackRuntime& rt = Rollback_Runtime();
    // One buffer for every save: after the first frame it has the room, so a save writes
    // without growing (the bytes are copied out into the snapshot's own block below).
    static RollbackBytes b;
    // The static buffer still holds the previous save, so it has to be emptied before the first
    // write. It is shared by every call, so one save must finish before another begins.
    b.data.clear();
    b.U64(uint64_t(rt.currentFrame));
    b.I32(Room_CurrentIndex());
    std::vector<uint8_t> idBlock;
    Rollback_SaveState(b, &idBlock, nullptr);
    // The input bytes go in without a length. LoadState reads as many as the live vector holds at
    // that moment, so saving and loading must happen with the same input layout, or the random
    // state behind them would be read from the wrong place.
    const std::vector<uint8_t>& inputs = Rollback_AllInputs();
    b.Put(inputs.data(), inputs.size());
    RandomState rs;
    Random_SaveState(rs);
    b.Put(&rs, sizeof rs);
    *state = AllocBlock(int32_t(b.Size()));
    memcpy(*state, b.data.data(), b.Size());
    *size = int32_t(b.Size());
    *ids = AllocBlock(int32_t(idBlock.size()));
    memcpy(*ids, idBlock.data(), idBlock.size());
    *idsSize = int32_t(idBlock.size());
    return true;
  }

  bool LoadState(const uint8_t* state, int32_t size, const uint8_t* ids, int32_t idsSize) override {
    RollbackByteReader r(state, size_t(size));
    Rollback_SetCurrentFrame(int64_t(r.U64()));
    const int32_t room = r.I32();
    // Only a load without an id block changes rooms here, and only when the saved room differs and
    // a hook is set. It comes before Rollback_LoadState so that the world is read into the room it
    // was saved in.
    if (!ids && room != Room_CurrentIndex() && Rollback_Hooks().switchRoom) Rollback_Hooks().switchRoom(room);
    if (!Rollback_LoadState(r, ids, idsSize)) return false;
    // The reader continues where Rollback_LoadState stopped, so that call has to consume exactly
    // what Rollback_SaveState wrote.
    std::vector<uint8_t>& inputs = Rollback_AllInputs();
    r.Get(inputs.data(), inputs.size());
    RandomState rs;
    if (r.Get(&rs, sizeof rs)) Random_RestoreState(rs);
    return true;
  }

  bool DumpState(const char*, const uint8_t* data, int32_t size) override {
    TConsole& c = DebugConsole();
    c.Output("--------------------------\n");
    Rollback_PrintStateSummary(data, size, int32_t(Rollback_AllInputs().size()));
    c.Output("\n");
    for (int32_t i = 0; i < size; ++i) {
      c.Output("%02x ", data[i]);
      // Breaks the line after bytes 31, 63, 95 and so on, which gives rows of 32 bytes.
      if ((i + 1) % 32 == 0) c.Output("\n");
    }
    c.Output("\n--------------------------\n");
    return false;
  }

  bool CompareStates(const uint8_t* a, int32_t aSize, const uint8_t* b, int32_t bSize) override {
    Rollback_DiffStates(a, aSize, b, bSize);
    return true;
  }

  bool CompressState(const uint8_t* data, int32_t size, uint8_t** out, int32_t* outSize) override {
    int32_t length = 0;
    // Null or empty input skips the compressor and leaves a null result, which Hand turns into
    // false without touching the outputs.
    uint8_t* packed = size > 0 && data ? Compression_Deflate(data, size, &length) : nullptr;
    return Hand(packed, length, out, outSize);
  }

  bool DecompressState(const uint8_t* data, int32_t size, uint8_t** out, int32_t* outSize) override {
    int32_t length = 0;
    // The buffers' own limit: a block from a peer may announce anything.
    uint8_t* unpacked =
        size > 0 && data ? Compression_Inflate(data, size, &length, Buffer_DecompressLimit()) : nullptr;
    return Hand(unpacked, length, out, outSize);
  }

  bool RunFrame() override { return Rollback_AdvanceFrame(); }

  bool HandleEvent(const RollbackEvent& e) override;

  // True while the game runs; before, only when every player has an info record whose picture
  // exists and is more than the 1 x 1 placeholder.
  bool PlayersReady() override {
    const RollbackRuntime& rt = Rollback_Runtime();
    if (rt.running) return true;
    // With no players in the table the loop has nothing to refuse and the answer is true.
    for (const auto& [player, instance] : rt.players) {
      (void)instance;
      auto it = rt.info.find(player);
      if (it == rt.info.end()) return false;
      // The sprite is looked up again on each call, so a picture that arrives later makes the
      // player ready then. Both sides must be 1 to count as the placeholder: 1 x 64 passes.
      const CSprite* sprite = Sprite_Get(it->second.avatarSprite);
      if (!sprite || (sprite->width == 1 && sprite->height == 1)) return false;
    }
    return true;
  }

 private:
  // Moves a memory-manager result into a block of AllocBlock; false for none or an empty one.
  bool Hand(uint8_t* result, int32_t length, uint8_t** out, int32_t* outSize) {
    // Hand owns `result` from here on and frees it on both paths, including a non-null result of
    // length 0. The copy is needed because the caller expects a block of AllocBlock, not one of
    // the memory manager.
    if (!result || length <= 0) {
      if (result) MemoryManager_Free(result);
      return false;
    }
    *out = AllocBlock(length);
    memcpy(*out, result, size_t(length));
    *outSize = length;
    MemoryManager_Free(result);
    return true;
  }
};

// A player without an info record is passed over; no record is created just to hold a status.
void SetStatus(int32_t player, const char* status) {
  auto& info = Rollback_Runtime().info;
  auto it = info.find(player);
  if (it != info.end()) it->second.status = status;
}

void RunningEvent() {
  RollbackRuntime& rt = Rollback_Runtime();
  // -1 marks a player who has no instance yet; event 1004 checks for it before destroying one. A
  // late joiner keeps the table as it stands.
  if (!rt.lateJoin) rt.players[rt.localPlayerId] = -1;
  if (rt.sessionType == kSessionSyncTest)
    for (int32_t i = 0; i < rt.playerCount; ++i) rt.players[i] = -1;
  // In multiplayer the count is set by event 1009; these two session types set it here from the
  // stored playerCount.
  if (rt.sessionType == kSessionSinglePlayer || rt.sessionType == kSessionSyncTest)
    Rollback_SetPlayerCount(rt.playerCount);
  rt.running = true;
  Rollback_SetCurrentFrame(rt.currentFrame);
  if (rt.lateJoin) return;
  // Seeding again discards whatever was drawn since event 1009, so play starts from the stored
  // seed. A late joiner has already returned: it enters a game under way and must not restart its
  // random sequence or animations.
  Random_SetSeed(uint32_t(rt.randomSeed));
  // Animations may have advanced for a different time on each side while waiting, so all managed
  // instances start from image 0.
  for (CInstance* in : Rollback_ManagedInstances()) in->image_index = 0;
}

void EndGame() {
  RollbackRuntime& rt = Rollback_Runtime();
  rt.gameEnded = true;
  rt.running = false;
}

// The text ends at the first zero byte or at the end of the data, whichever comes first, so a
// message without a terminator is read no further than its own bytes.
std::string ErrorText(const RollbackEvent& e) {
  return std::string(reinterpret_cast<const char*>(e.data.data()), strnlen(reinterpret_cast<const char*>(e.data.data()), e.data.size()));
}

// Each case updates the runtime and fills the struct in `param`, then the shared tail publishes it
// and performs the game's event. Codes 1003 and 1005 return early: the game hears nothing of them,
// and they free `param` themselves. An unknown code still reaches the game, with an empty struct.
bool BdSessionListener::HandleEvent(const RollbackEvent& e) {
  RollbackRuntime& rt = Rollback_Runtime();
  TConsole& c = DebugConsole();
  RValue param;
  param.ConstructUndefined();
  TdObjectBase* s = Struct_CreateValue(&param);
  switch (e.code) {
    case 1000:
      c.Output("Connected to player %d.\n", e.a);
      rt.players[e.a] = -1;
      s->SetMemberReal("player_id", e.a, MEMBER_ATTR_ALL);
      break;
    case 1001: {
      // The console line appears only for the first step, so 100 / d is the share of one step: a
      // total of 5 prints 20%. The game gets count and total for each step.
      const int32_t d = e.D();
      // A total of 0 has no progress to show.
      if (e.b == 1) c.Output("Synchronizing with player %d, progress: %d%%\n", e.a, d != 0 ? 100 / d : 0);
      s->SetMemberReal("player_id", e.a, MEMBER_ATTR_ALL);
      s->SetMemberReal("count", e.b, MEMBER_ATTR_ALL);
      s->SetMemberReal("total", d, MEMBER_ATTR_ALL);
      break;
    }
    case 1002:
      c.Output("Synchronized with player %d.\n", e.a);
      s->SetMemberReal("player_id", e.a, MEMBER_ATTR_ALL);
      break;
    case 1003:
      c.Output("Game is running! You are player %u.\n", uint32_t(rt.localPlayerId));
      RunningEvent();
      RValue::FreeIfOwning(param);
      return true;
    case 1004: {
      c.Output("Disconnected from player %u.\n", uint32_t(e.a));
      auto it = rt.players.find(e.a);
      if (it != rt.players.end()) {
        // An entry of -1 has no instance to destroy. The players entry goes afterwards, while the
        // info record stays and takes the new status.
        if (it->second != -1) Instance_DestroyTarget(nullptr, nullptr, it->second, true, false);
        rt.players.erase(it);
      }
      SetStatus(e.a, "DISCONNECTED");
      s->SetMemberReal("player_id", e.a, MEMBER_ATTR_ALL);
      break;
    }
    case 1005: {
      // The game's frame rate as the frame loop targets it.
      const double fps = Clock_TargetFps() > 0 ? Clock_TargetFps() : 60.0;
      // Turns a number of frames into a point in time in microseconds: 3 frames at 60 per second
      // give 3 * 1000000 / 60 = 50000 from now.
      rt.waitUntil = Timing_Time() + int64_t(double(e.a) * 1000000.0 / fps);
      RValue::FreeIfOwning(param);
      return true;
    }
    case 1006:
      c.Output("Connection to player %u interrupted, timeout: %d\n", uint32_t(e.a), e.b);
      SetStatus(e.a, "INTERRUPTED");
      s->SetMemberReal("player_id", e.a, MEMBER_ATTR_ALL);
      s->SetMemberReal("timeout", e.b, MEMBER_ATTR_ALL);
      break;
    case 1007:
      c.Output("Connection to player %u resumed.\n", uint32_t(e.a));
      SetStatus(e.a, "RESUMED");
      s->SetMemberReal("player_id", e.a, MEMBER_ATTR_ALL);
      break;
    case 1008:
      c.Output("Game is full!\n");
      EndGame();
      break;
    case 1009: {
      c.Output("Server says you are player %d of total %d players.\n", e.a, e.b);
      Random_SetSeed(uint32_t(rt.randomSeed));
      rt.currentFrame = 0;
      const int32_t d = e.D();
      // Four bytes of data with a non-negative value make this a late join that starts at that
      // frame, for example 120. PeerBackend sends 1009 without data, so its games begin at frame
      // 0.
      if (e.data.size() >= 4 && d >= 0) {
        rt.lateJoin = true;
        rt.currentFrame = d;
      }
      rt.localPlayerId = e.a;
      rt.playerCount = e.b;
      rt.connected = true;
      // Options set before the session could use them are handed over now. The peer back end takes
      // an input delay only before its first frame, so this cannot wait until the game runs.
      if (rt.session) {
        rt.session->SetInputDelay(rt.inputDelay);
        rt.session->SetExtraLatency(rt.extraLatency);
        if (rt.usePrefs && rt.defaultPrefs.valid)
          rt.session->SetPlayerPrefs(rt.defaultPrefs.data.data(), int32_t(rt.defaultPrefs.size));
      }
      Rollback_SetPlayerCount(e.b);
      s->SetMemberReal("player_id", e.a, MEMBER_ATTR_ALL);
      s->SetMemberReal("num_players", e.b, MEMBER_ATTR_ALL);
      break;
    }
    case 1010:
      c.Output("Client version unsupported\n");
      EndGame();
      break;
    case 1011:
      c.Output("Unsupported protocol version. Error: %s\n", ErrorText(e).c_str());
      EndGame();
      break;
    case 1012:
      c.Output("The game has ended. Error: %s\n", ErrorText(e).c_str());
      // Of the events that end the game, only this one also switches rollback off and puts the
      // managed instances back into the collision tree, as rollback_leave_game does.
      g_RollbackActive = false;
      CollisionTree_IncludeManaged();
      EndGame();
      break;
    case 1013: {
      const std::string text = ErrorText(e);
      if (e.b == -1) c.Output("Received chat message from player %d to everyone: \"%s\".\n", e.a, text.c_str());
      else c.Output("Received chat message from player %d to %d: \"%s\".\n", e.a, e.b, text.c_str());
      s->SetMemberString("message", text.c_str(), MEMBER_ATTR_ALL);
      s->SetMemberReal("from", e.a, MEMBER_ATTR_ALL);
      s->SetMemberReal("to", e.b, MEMBER_ATTR_ALL);
      break;
    }
    case 1014: {
      c.Output("Preferences set for player %d.\n", e.a);
      RollbackPlayerPrefs record;
      record.size = uint32_t(e.b);
      record.valid = 1;
      record.data = e.data;
      // Brings the data to the announced size: missing bytes become zeros and surplus ones are cut
      // off.
      record.data.resize(record.size);
      rt.prefs[e.a] = record;
      RValue decoded;
      decoded.ConstructUndefined();
      RollbackPlayerPrefs_ToValue(record, &decoded);
      s->SetMemberValue("preferences", decoded, MEMBER_ATTR_ALL);
      RValue::FreeIfOwning(decoded);
      s->SetMemberReal("player_id", e.a, MEMBER_ATTR_ALL);
      break;
    }
    case 1015:
      c.Output("Latency too high, not allowed to join game.\n");
      EndGame();
      break;
    case 1016:
      c.Output("Player %d joined the game.\n", e.a);
      // The entry has to exist before the player objects are created. No member is set, so the
      // game receives an empty struct with this event.
      rt.players[e.a] = -1;
      Rollback_CreatePlayerObjects();
      break;
    default:
      break;
  }
  // The id and the parameter must be in place before the event is performed, because the game's
  // handlers read them while it runs.
  rt.eventId = e.code;
  Rollback_SetEventParam(param);
  RValue::FreeIfOwning(param);
  Perform_Event_All(EVENT_OTHER, kRollbackEventSubtype);
  return true;
}

}  // namespace

SessionListener* Rollback_Listener() {
  // It lives for the process: a session left at exit (the rollback runtime's, a static made
  // before it) gives its saved frames back through it as it goes.
  static BdSessionListener* listener = new BdSessionListener;
  return listener;
}
