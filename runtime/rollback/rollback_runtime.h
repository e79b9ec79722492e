// The runner's rollback game: its session, flags, players and options, the listener that saves
// and loads snapshots for the back ends and turns their events into rollback events, and the
// frame driver that runs in place of the ordinary frame body while a rollback game exists.
//
// Frame (Rollback_FrameCallback): reset when the game ended | swap in the rollback random state
// | frame start | session poll | (time-sync wait) | input | update with managed instances
// read-only until running, else start event, player objects, local input, Rollback_AdvanceFrame
// | swap the ordinary random state back | draw (managed read-only) | collector step.
// Main thread only, inside the frame lock.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "runtime/core/value.h"
#include "runtime/language/random.h"
#include "runtime/rollback/rollback_encoding.h"
#include "runtime/rollback/session.h"

// The frame phases of the shell that the driver runs, filled by the shell's start-up; a null
// phase is skipped.
struct RollbackHooks {
  void (*frameStartPhase)() = nullptr;
  void (*inputPhase)() = nullptr;
  void (*update)() = nullptr;  // one whole game update (events, motion, collisions)
  void (*drawPhase)() = nullptr;
  void (*gcPhase)() = nullptr;
  // Acts on the pending room change; true when the game ended.
  bool (*handleRoomChange)() = nullptr;
  void (*switchRoom)(int32_t room) = nullptr;
};
RollbackHooks& Rollback_Hooks();

struct RollbackPlayerInfo {
  std::string name;
  std::string avatarUrl;
  int32_t avatarSprite = -1;
  std::string status;
  bool guest = false;
  std::string userId;
};

enum RollbackSessionType : int32_t {
  kSessionSinglePlayer = 0,
  kSessionSyncTest = 1,
  kSessionMultiplayer = 2,
  kSessionNone = 3,
};

struct RollbackRuntime {
  std::unique_ptr<RollbackSession> session;
  int32_t sessionType = kSessionNone;
  bool gameCreated = false, startEventSent = false, playersToCreate = true, gameEnded = false;
  bool connected = false, running = false, lateJoin = false, syncRequested = false;
  int32_t playerCount = 0;
  int32_t localPlayerId = -1;
  int64_t currentFrame = 0;
  int64_t eventId = 0;
  RandomState rollbackRandom{};
  RandomState* savedOrdinary = nullptr;
  int64_t waitUntil = 0;
  std::map<int32_t, int32_t> players;  // player id -> instance id (-1 none yet)
  std::map<int32_t, RollbackPlayerInfo> info;
  std::map<int32_t, RollbackPlayerPrefs> prefs;
  // Options.
  int32_t inputDelay = -1, extraLatency = 0, randomSeed = 0;
  int32_t playerObject = -1;
  std::string playerLayer;
  bool displayEvents = true, randomInput = true, manualStart = false, lateJoinOption = false, usePrefs = false;
  RollbackPlayerPrefs defaultPrefs;
  std::string apiServer = "rollback.stonewake.invalid";
};
RollbackRuntime& Rollback_Runtime();
// Back to the state before any rollback game, options included (tests).
void Rollback_ResetAll();
// The runner is shutting down the game: a peer game's back end hands the peer the inputs it
// still needs (waiting up to a second for its acknowledgement), then everything is reset as by
// Rollback_ResetAll. Nothing when no rollback game was created.
void Rollback_EndSession();

// rollback_event_param: held by a struct the collector keeps alive (undefined before the first
// event).
void Rollback_SetEventParam(const RValue& value);
void Rollback_GetEventParam(RValue* out);

// The one listener of the runner.
SessionListener* Rollback_Listener();

// True while a rollback game has installed its frame callback (the shell's frame body then
// calls Rollback_FrameCallback instead of its own phases).
bool Rollback_FrameCallbackInstalled();
void Rollback_InstallFrameCallback(bool on);
void Rollback_FrameCallback();
bool Rollback_AdvanceFrame();
// The frame number the world reads (destroy frames of managed instances).
void Rollback_SetCurrentFrame(int64_t frame);

void Rollback_AddPlayerInfo(int32_t player, bool guest);
void Rollback_CreatePlayerObjects();

// The text after the first '=' of the first command-line argument (from the second on) that
// begins with key; empty when none.
std::string Rollback_CommandLineValue(const char* key);

struct PeerConfig;
// A two-player game with the peer back end: from the command line's rollback_peer, rollback_port,
// rollback_player and rollback_key (false when they do not name a usable peer), or as given.
bool Rollback_PeerFromCommandLine(PeerConfig* out);
void Rollback_CreatePeerGame(const PeerConfig& config);

// The most players a game has: a larger count is reported and taken as this one.
constexpr int32_t kMostRollbackPlayers = 4;
// Creation of a game (rollback_create_game's work): count players, a sync test or not.
void Rollback_CreateGame(int32_t players, bool syncTest, bool oneArgument, TdObjectBase* caller);
