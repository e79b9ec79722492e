// A rollback session and its back ends. The session owns one back end, which decides when the
// game runs, gathers every player's input of a frame and ends frames:
//   SinglePlayerBackend  one local player;
//   SyncTestBackend      every player local; each frame is restored from its snapshot and run a
//                        second time, and the two snapshots must have the same checksum;
//   PeerBackend          two or more players over UDP (runtime/rollback/peer_backend.h).
// Back ends reach the runner only through a SessionListener. Every operation answers one of
// the result codes below. Main thread only.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "runtime/rollback/sync.h"

enum RollbackResult : int32_t {
  kRollbackOk = 0,
  kRollbackNoBackend = 1,
  kRollbackPlayerOutOfRange = 3,
  kRollbackUnsupported = 5,
  kRollbackNotRunning = 6,
  kRollbackInvalidRequest = 11,
  kRollbackTooLarge = 14,
};

// What a back end tells the runner: codes 1000-1016; a and b are usually player ids or counts,
// data carries a chat text or preference bytes (its first four bytes are also read as d).
struct RollbackEvent {
  int32_t code = 0;
  int32_t a = 0;
  int32_t b = 0;
  std::vector<uint8_t> data;
  int32_t D() const;
};

class SessionListener {
 public:
  virtual ~SessionListener() = default;
  // A snapshot of the game and its instance id block, both from AllocBlock.
  virtual bool SaveState(uint8_t** state, int32_t* size, uint8_t** ids, int32_t* idsSize) = 0;
  // A block packed for sending, and unpacked again: *out is a new block from AllocBlock. False
  // (nothing allocated) when it cannot be done. No back end here sends snapshots; the base
  // listener cannot.
  virtual bool CompressState(const uint8_t*, int32_t, uint8_t**, int32_t*) { return false; }
  virtual bool LoadState(const uint8_t* state, int32_t size, const uint8_t* ids, int32_t idsSize) = 0;
  virtual bool DecompressState(const uint8_t*, int32_t, uint8_t**, int32_t*) { return false; }
  virtual bool DumpState(const char* label, const uint8_t* data, int32_t size) = 0;
  virtual bool CompareStates(const uint8_t* first, int32_t firstSize, const uint8_t* second, int32_t secondSize) = 0;
  virtual uint8_t* AllocBlock(int32_t size);
  virtual void FreeBlock(uint8_t* block);
  // Simulates one frame with the inputs the back end hands out.
  virtual bool RunFrame() = 0;
  virtual bool HandleEvent(const RollbackEvent& event) = 0;
  // Whether the players can be shown: a back end that waits for their pictures asks this.
  virtual bool PlayersReady() { return true; }
};

struct RollbackPlayer {
  int32_t type = 0;    // 0 local, 1 the others
  int32_t number = 1;  // 1-based
};

class Backend {
 public:
  virtual ~Backend() = default;
  virtual int32_t Poll() { return kRollbackOk; }
  virtual int32_t RegisterPlayer(const RollbackPlayer& player, int32_t* handle) = 0;
  virtual int32_t SubmitLocalInput(int32_t handle, const uint8_t* data, int32_t size) = 0;
  virtual int32_t FetchInputs(uint8_t* buffer, int32_t size, int32_t* disconnectFlags) = 0;
  virtual int32_t CompleteFrame() { return kRollbackOk; }
  virtual int32_t SetInputDelay(int32_t) { return kRollbackUnsupported; }
  virtual int32_t SetRandomInput(bool) { return kRollbackUnsupported; }
  virtual int32_t MarkSyncFrame(bool) { return kRollbackUnsupported; }
  virtual int32_t StartGame() { return kRollbackUnsupported; }
  virtual int32_t SendChat(const char* text, int32_t recipient);
  virtual int32_t SetPlayerPrefsFor(const uint8_t*, int32_t, int32_t) { return kRollbackUnsupported; }
  virtual int32_t SetPlayerPrefs(const uint8_t*, int32_t) { return kRollbackUnsupported; }
  virtual int32_t SetExtraLatency(int32_t) { return kRollbackUnsupported; }
  virtual int32_t ConfirmedFrame() { return -1; }
  virtual void AfterPoll(void*) {}

 protected:
  explicit Backend(SessionListener* listener) : listener_(listener) {}
  // The running event once the start conditions hold (no manual start and no preferences asked
  // for, or StartGame succeeded).
  void PollRunning();
  int32_t StartGameCommon();
  int32_t SetPrefsCommon(const uint8_t* data, int32_t size, int32_t player);

  SessionListener* listener_;
  bool running_ = false;
  bool manualStart_ = false;
  bool usePrefs_ = false;
  bool prefsSet_ = false;
  bool started_ = false;
};

class SinglePlayerBackend : public Backend {
 public:
  SinglePlayerBackend(SessionListener* listener, bool manualStart, bool usePrefs);
  int32_t Poll() override;
  int32_t RegisterPlayer(const RollbackPlayer& player, int32_t* handle) override;
  int32_t SubmitLocalInput(int32_t handle, const uint8_t* data, int32_t size) override;
  int32_t FetchInputs(uint8_t* buffer, int32_t size, int32_t* disconnectFlags) override;
  int32_t CompleteFrame() override;
  int32_t MarkSyncFrame(bool) override { return kRollbackOk; }
  int32_t StartGame() override { return StartGameCommon(); }
  int32_t SetPlayerPrefs(const uint8_t* data, int32_t size) override { return SetPrefsCommon(data, size, 0); }
  int32_t ConfirmedFrame() override { return frame_; }

 private:
  int32_t frame_ = -1;
  uint8_t input_[GAMEINPUT_MAX_BYTES] = {};
};

class SyncTestBackend : public Backend {
 public:
  SyncTestBackend(SessionListener* listener, int32_t players, int32_t inputSize, bool manualStart, bool usePrefs);
  int32_t Poll() override;
  int32_t RegisterPlayer(const RollbackPlayer& player, int32_t* handle) override;
  int32_t SubmitLocalInput(int32_t handle, const uint8_t* data, int32_t size) override;
  int32_t FetchInputs(uint8_t* buffer, int32_t size, int32_t* disconnectFlags) override;
  int32_t CompleteFrame() override;
  int32_t SetRandomInput(bool on) override;
  int32_t MarkSyncFrame(bool) override;
  int32_t StartGame() override { return StartGameCommon(); }
  int32_t SetPlayerPrefsFor(const uint8_t* data, int32_t size, int32_t player) override {
    return SetPrefsCommon(data, size, player);
  }
  int32_t SetPlayerPrefs(const uint8_t* data, int32_t size) override { return SetPrefsCommon(data, size, 0); }
  int32_t ConfirmedFrame() override;

  const Sync& Ring() const { return sync_; }

 private:
  Sync sync_;
  int32_t players_;
  int32_t inputSize_;
  int32_t lastVerified_ = 0;
  int32_t markedFrame_ = -1;
  bool rollingBack_ = false;
  bool randomInput_ = true;
  std::vector<GameInput> current_, synced_, saved_;
  int32_t savedFrame_ = 0;
  uint32_t savedChecksum_ = 0;
  std::vector<uint8_t> savedState_;
};

// How a sync test that found a determinism failure ends the program (after its report). The
// default writes nothing more and exits with code 1; tests put a throwing one in.
using RollbackHaltFn = void (*)(const char* reason);
void Rollback_SetHalt(RollbackHaltFn fn);
[[noreturn]] void Rollback_Halt(const char* reason);

class RollbackSession {
 public:
  int32_t StartSinglePlayer(SessionListener* listener, bool manualStart, bool usePrefs);
  int32_t StartSyncTest(SessionListener* listener, const char* gameName, int32_t players, int32_t inputSize,
                        bool manualStart, bool usePrefs);
  // Installs a back end made elsewhere (the peer back end).
  void SetBackend(std::unique_ptr<Backend> backend) { backend_ = std::move(backend); }
  Backend* GetBackend() const { return backend_.get(); }

  int32_t Poll();
  int32_t RegisterPlayer(const RollbackPlayer& p, int32_t* handle);
  int32_t SubmitLocalInput(int32_t handle, const uint8_t* data, int32_t size);
  int32_t FetchInputs(uint8_t* buffer, int32_t size, int32_t* flags);
  int32_t CompleteFrame();
  int32_t SetInputDelay(int32_t frames);
  int32_t SetRandomInput(bool on);
  int32_t MarkSyncFrame(bool flag);
  int32_t StartGame();
  int32_t SetPlayerPrefsFor(const uint8_t* data, int32_t size, int32_t player);
  int32_t SetPlayerPrefs(const uint8_t* data, int32_t size);
  int32_t SetExtraLatency(int32_t ms);
  int32_t ConfirmedFrame();

 private:
  std::unique_ptr<Backend> backend_;
  int32_t word_ = 0;  // handed to AfterPoll
};
