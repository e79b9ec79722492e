/*
 * Runs local games behind a common back-end interface that answers with result codes and passes
 * news to the listener as events. Within a frame, inputs are submitted, fetched by the simulation
 * and cleared on completion; a poll must have announced the running game first, or submissions are
 * refused. The sync test does its checking inside the completion of a frame: it goes back to the
 * last verified snapshot, has the listener simulate again with the same inputs, and halts if the
 * results differ.
 */
#include "runtime/rollback/session.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void DefaultHalt(const char*) { exit(1); }
RollbackHaltFn g_halt = DefaultHalt;

constexpr size_t kChatMax = 128;

}  // namespace

void Rollback_SetHalt(RollbackHaltFn fn) { g_halt = fn ? fn : DefaultHalt; }
void Rollback_Halt(const char* reason) {
  g_halt(reason);
  exit(1);  // a halt function that returns still ends the program
}

int32_t RollbackEvent::D() const {
  int32_t d = 0;
  // Copied rather than cast, because the bytes have no alignment guarantee; fewer than four give
  // 0.
  if (data.size() >= 4) memcpy(&d, data.data(), 4);
  return d;
}

uint8_t* SessionListener::AllocBlock(int32_t size) {
  // At least one byte is requested, so a null result means failure and not an empty block. A
  // listener that replaces this has to replace FreeBlock to match.
  return static_cast<uint8_t*>(malloc(size_t(size > 0 ? size : 1)));
}
void SessionListener::FreeBlock(uint8_t* block) { free(block); }

// ---- shared back-end behaviour -------------------------------------------------------------------

int32_t Backend::SendChat(const char* text, int32_t recipient) {
  RollbackEvent e;
  e.code = 1013;
  e.a = 0;
  e.b = recipient;
  // A null text becomes an empty one and a long text is cut: 200 characters leave 128, and with
  // the closing zero the event carries 129 bytes.
  const size_t n = text ? strnlen(text, kChatMax) : 0;
  e.data.assign(text, text + n);
  e.data.push_back(0);
  listener_->HandleEvent(e);
  return kRollbackOk;
}

// Sends the running event once. With preferences in use the order is preferences, StartGame, then
// a poll; with manual start alone it is StartGame, then a poll.
void Backend::PollRunning() {
  if (running_) return;
  if ((!manualStart_ && !usePrefs_) || started_) {
    RollbackEvent e;
    e.code = 1003;
    listener_->HandleEvent(e);
    // Set after the handler returns, so input submitted from inside the event is still refused
    // with kRollbackNotRunning.
    running_ = true;
  }
}

int32_t Backend::StartGameCommon() {
  if (usePrefs_ && !prefsSet_) return kRollbackInvalidRequest;
  started_ = true;
  return kRollbackOk;
}

// Preferences are accepted only before the game runs. One accepted block, from any player and even
// of size 0, is enough to let StartGameCommon succeed.
int32_t Backend::SetPrefsCommon(const uint8_t* data, int32_t size, int32_t player) {
  if (!usePrefs_ || running_) return kRollbackInvalidRequest;
  if (size < 0 || size > 800) return kRollbackTooLarge;
  RollbackEvent e;
  e.code = 1014;
  e.a = player;
  e.b = size;
  e.data.assign(data, data + size);
  listener_->HandleEvent(e);
  prefsSet_ = true;
  return kRollbackOk;
}

// ---- single player -------------------------------------------------------------------------------

SinglePlayerBackend::SinglePlayerBackend(SessionListener* listener, bool manualStart, bool usePrefs)
    : Backend(listener) {
  manualStart_ = manualStart;
  usePrefs_ = usePrefs;
}

int32_t SinglePlayerBackend::Poll() {
  PollRunning();
  return kRollbackOk;
}

int32_t SinglePlayerBackend::RegisterPlayer(const RollbackPlayer& player, int32_t* handle) {
  if (player.number != 1) return kRollbackPlayerOutOfRange;
  *handle = 0;
  return kRollbackOk;
}

int32_t SinglePlayerBackend::SubmitLocalInput(int32_t, const uint8_t* data, int32_t size) {
  if (!running_) return kRollbackNotRunning;
  // Bits are merged, so several submissions in one frame add up: 0x01 and then 0x04 give 0x05.
  // Bytes past GAMEINPUT_MAX_BYTES are dropped.
  for (int32_t i = 0; i < size && i < GAMEINPUT_MAX_BYTES; ++i) input_[i] |= data[i];
  return kRollbackOk;
}

int32_t SinglePlayerBackend::FetchInputs(uint8_t* buffer, int32_t size, int32_t* flags) {
  const int32_t n = size < GAMEINPUT_MAX_BYTES ? size : GAMEINPUT_MAX_BYTES;
  memset(buffer, 0, size_t(size > 0 ? size : 0));
  if (n > 0) memcpy(buffer, input_, size_t(n));
  if (flags) *flags = 0;
  return kRollbackOk;
}

int32_t SinglePlayerBackend::CompleteFrame() {
  // The count starts at -1, so the first completed frame is confirmed as frame 0.
  ++frame_;
  memset(input_, 0, sizeof input_);
  return kRollbackOk;
}

// ---- sync test -----------------------------------------------------------------------------------

SyncTestBackend::SyncTestBackend(SessionListener* listener, int32_t players, int32_t inputSize, bool manualStart,
                                 bool usePrefs)
    : Backend(listener), players_(players), inputSize_(inputSize) {
  manualStart_ = manualStart;
  usePrefs_ = usePrefs;
  Sync::Config config;
  config.listener = listener;
  sync_.Init(config);
  current_.resize(size_t(players > 0 ? players : 0));
  for (GameInput& g : current_) g.Init(inputSize);
  synced_ = saved_ = current_;
}

int32_t SyncTestBackend::Poll() {
  PollRunning();
  return kRollbackOk;
}

int32_t SyncTestBackend::RegisterPlayer(const RollbackPlayer& player, int32_t* handle) {
  if (player.number < 1 || player.number > players_) return kRollbackPlayerOutOfRange;
  *handle = player.number - 1;
  return kRollbackOk;
}

int32_t SyncTestBackend::SubmitLocalInput(int32_t handle, const uint8_t* data, int32_t size) {
  if (!running_) return kRollbackNotRunning;
  if (handle < 0 || handle >= players_) return kRollbackPlayerOutOfRange;
  for (int32_t i = 0; i < size && i < GAMEINPUT_MAX_BYTES; ++i) current_[size_t(handle)].bits[i] |= data[i];
  return kRollbackOk;
}

int32_t SyncTestBackend::FetchInputs(uint8_t* buffer, int32_t size, int32_t* flags) {
  // The rerun gets the inputs of the first pass again; newly drawn random bytes would make the two
  // snapshots differ even in a deterministic game.
  const std::vector<GameInput>* source = &saved_;
  if (!rollingBack_) {
    // The first rerun needs a snapshot to go back to, so the starting state is stored before the
    // first frame is simulated.
    if (sync_.FrameCount() == 0) sync_.StoreFrame();
    if (randomInput_ && players_ > 1)
      for (int32_t p = 1; p < players_; ++p)
        for (int32_t i = 0; i < inputSize_; ++i) current_[size_t(p)].bits[i] = uint8_t(rand() & 0xFF);
    source = &current_;
  }
  synced_ = *source;
  for (int32_t p = 0; p < players_; ++p) {
    const int64_t at = int64_t(p) * inputSize_;
    // Only whole player blocks are copied: with 2 bytes per player and a 7-byte buffer, the player
    // at offset 6 would end at 8, so the loop stops there.
    if (at + inputSize_ > size) break;
    memcpy(buffer + at, (*source)[size_t(p)].bits, size_t(inputSize_));
  }
  if (flags) *flags = 0;
  return kRollbackOk;
}

int32_t SyncTestBackend::CompleteFrame() {
  const int32_t old = sync_.FrameCount();
  sync_.StepFrame();
  for (GameInput& g : current_) memset(g.bits, 0, sizeof g.bits);
  // The rerun completes its frame through this same method and must stop here, or it would start a
  // rerun of its own.
  if (rollingBack_) return kRollbackOk;

  const int32_t now = sync_.FrameCount();
  savedFrame_ = now;
  // current_ is already cleared, so the inputs come from synced_, the copy taken when they were
  // fetched.
  saved_ = synced_;
  const SavedFrame& latest = sync_.LatestFrame();
  // The state is copied out because the rerun stores a snapshot for this frame again.
  savedState_.assign(latest.state, latest.state + latest.state_size);
  savedChecksum_ = latest.checksum;

  // The two frames around a synchronisation point (a room change) are not verified.
  if (markedFrame_ >= 0 && (old == markedFrame_ || old == markedFrame_ + 1)) {
    // With a mark at frame 10, the frames that begin at 10 and 11 are skipped. Moving
    // lastVerified_ along means the next check starts from 12 and does not rerun across the room
    // change.
    lastVerified_ = now;
    return kRollbackOk;
  }
  if (now <= lastVerified_) return kRollbackOk;

  sync_.RestoreFrame(lastVerified_);
  rollingBack_ = true;
  listener_->RunFrame();

  // The rerun has to bring the count back to where the first pass ended; otherwise the checksums
  // would belong to different frames.
  if (savedFrame_ != sync_.FrameCount()) {
    const std::string text = "Frame number " + std::to_string(sync_.FrameCount()) +
                             " does not match saved frame number " + std::to_string(savedFrame_);
    fprintf(stderr, "%s\n", text.c_str());
    Rollback_Halt(text.c_str());
  }
  const SavedFrame& rerun = sync_.LatestFrame();
  if (rerun.checksum != savedChecksum_) {
    // Both states are written out and compared before the halt, since nothing after it runs.
    listener_->DumpState("state-original.log", savedState_.data(), int32_t(savedState_.size()));
    listener_->DumpState("state-rollback.log", rerun.state, rerun.state_size);
    listener_->CompareStates(savedState_.data(), int32_t(savedState_.size()), rerun.state, rerun.state_size);
    const std::string text = "Checksum for frame " + std::to_string(now) + " does not match saved (" +
                             std::to_string(rerun.checksum) + " != " + std::to_string(savedChecksum_) + ")";
    fprintf(stderr, "%s\n", text.c_str());
    Rollback_Halt(text.c_str());
  }
  lastVerified_ = now;
  rollingBack_ = false;
  return kRollbackOk;
}

int32_t SyncTestBackend::SetRandomInput(bool on) {
  randomInput_ = on;
  return kRollbackOk;
}

int32_t SyncTestBackend::MarkSyncFrame(bool) {
  markedFrame_ = sync_.FrameCount();
  return kRollbackOk;
}

int32_t SyncTestBackend::ConfirmedFrame() {
  // The first pass of frame 6 answers 5, as frame 6 may still be rerun; during its rerun the
  // answer is 6. Before any frame is complete it is 0.
  const int32_t f = sync_.FrameCount() - (rollingBack_ ? 0 : 1);
  return f < 0 ? 0 : f;
}

// ---- session -------------------------------------------------------------------------------------

int32_t RollbackSession::StartSinglePlayer(SessionListener* listener, bool manualStart, bool usePrefs) {
  backend_ = std::make_unique<SinglePlayerBackend>(listener, manualStart, usePrefs);
  return kRollbackOk;
}

int32_t RollbackSession::StartSyncTest(SessionListener* listener, const char*, int32_t players, int32_t inputSize,
                                       bool manualStart, bool usePrefs) {
  backend_ = std::make_unique<SyncTestBackend>(listener, players, inputSize, manualStart, usePrefs);
  return kRollbackOk;
}

int32_t RollbackSession::Poll() {
  if (!backend_) return kRollbackNoBackend;
  const int32_t r = backend_->Poll();
  // Called even when the poll failed. The word belongs to the session, so its value lasts from one
  // poll to the next.
  backend_->AfterPoll(&word_);
  return r;
}

// Without a back end, each forwarded call answers kRollbackNoBackend instead of dereferencing
// null.
#define ROLLBACK_FORWARD(call) return backend_ ? backend_->call : kRollbackNoBackend
int32_t RollbackSession::RegisterPlayer(const RollbackPlayer& p, int32_t* h) { ROLLBACK_FORWARD(RegisterPlayer(p, h)); }
int32_t RollbackSession::SubmitLocalInput(int32_t handle, const uint8_t* data, int32_t size) {
  ROLLBACK_FORWARD(SubmitLocalInput(handle, data, size));
}
int32_t RollbackSession::FetchInputs(uint8_t* buffer, int32_t size, int32_t* flags) {
  ROLLBACK_FORWARD(FetchInputs(buffer, size, flags));
}
int32_t RollbackSession::CompleteFrame() { ROLLBACK_FORWARD(CompleteFrame()); }
int32_t RollbackSession::SetInputDelay(int32_t frames) { ROLLBACK_FORWARD(SetInputDelay(frames)); }
int32_t RollbackSession::SetRandomInput(bool on) { ROLLBACK_FORWARD(SetRandomInput(on)); }
int32_t RollbackSession::MarkSyncFrame(bool flag) { ROLLBACK_FORWARD(MarkSyncFrame(flag)); }
int32_t RollbackSession::StartGame() { ROLLBACK_FORWARD(StartGame()); }
int32_t RollbackSession::SetPlayerPrefsFor(const uint8_t* data, int32_t size, int32_t player) {
  ROLLBACK_FORWARD(SetPlayerPrefsFor(data, size, player));
}
int32_t RollbackSession::SetPlayerPrefs(const uint8_t* data, int32_t size) {
  ROLLBACK_FORWARD(SetPlayerPrefs(data, size));
}
int32_t RollbackSession::SetExtraLatency(int32_t ms) { ROLLBACK_FORWARD(SetExtraLatency(ms)); }
// Not forwarded by the macro, because kRollbackNoBackend is 1 and would read as a frame number.
int32_t RollbackSession::ConfirmedFrame() { return backend_ ? backend_->ConfirmedFrame() : -1; }
#undef ROLLBACK_FORWARD
