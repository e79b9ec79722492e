// The sync test's frame ring: the snapshots of the last 22 frames with their checksums, saved
// and restored through the session listener; the checksum itself; the rollback log switched on
// by the environment variable ggpo_log; the assertion failure of the ring; and GameInput, the
// fixed 30-byte input record of one player.
#pragma once
#include <cstdint>
#include <cstring>

class SessionListener;

// A 16-bit Fletcher sum variant over the snapshot's little-endian words (odd byte last).
uint32_t Rollback_Checksum(const void* data, int32_t size);

// printf-style log line, prefixed with the seconds since the first line. Off unless ggpo_log is
// set to a nonzero number or "true"; with ggpo_log_file on as well it goes to "log-<pid>.log" in
// the save area (opened without following a link there), else to the standard output.
void Rollback_Log(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Reads the log switches again on the next line (tests).
void Rollback_ResetLog();
// ggpo_log's rule: set and a nonzero decimal number or "true" in any letter case.
bool Rollback_EnvFlag(const char* name);

// Logs "Assertion: <expression> @ <file>:<line> (pid:<pid>)" and ends the process with exit code
// 1: the ring is in a state the sync test cannot go on from.
[[noreturn]] void Rollback_AssertFail(const char* expression, const char* file, int line);
#define ROLLBACK_ASSERT(x) \
  do {                     \
    if (!(x)) Rollback_AssertFail(#x, __FILE__, __LINE__); \
  } while (0)

constexpr int32_t GAMEINPUT_MAX_BYTES = 30;
constexpr int32_t GAMEINPUT_MAX_PLAYERS = 1;

struct GameInput {
  int32_t frame = -1;
  int32_t frame2 = -1;
  int32_t size = 0;
  uint8_t bits[GAMEINPUT_MAX_BYTES] = {};
  // size must be 1..30 bytes (asserted).
  void Init(int32_t newSize, const uint8_t* data = nullptr);
};

struct SavedFrame {
  uint8_t* state = nullptr;
  int32_t state_size = 0;
  uint8_t* extra = nullptr;
  int32_t extra_size = 0;
  int32_t frame = -1;
  uint32_t checksum = 0;
};

class Sync {
 public:
  static constexpr int32_t kRingSize = 22;
  struct Config {
    SessionListener* listener = nullptr;
    int32_t predictionFrames = 8;
    int32_t players = 0;
    int32_t inputSize = 0;
  };
  Sync() = default;
  virtual ~Sync();
  Sync(const Sync&) = delete;
  Sync& operator=(const Sync&) = delete;

  void Init(const Config& config);
  void StepFrame();
  void StoreFrame();
  // Asserts (ends the process) when the frame is no longer in the ring.
  void RestoreFrame(int32_t frame);
  const SavedFrame& LatestFrame() const { return ring_[((lastStored_ % kRingSize) + kRingSize) % kRingSize]; }
  int32_t FrameCount() const { return frameCount_; }
  const SavedFrame& Slot(int32_t frame) const { return ring_[frame % kRingSize]; }

 private:
  Config config_;
  SavedFrame ring_[kRingSize];
  int32_t lastStored_ = -1;
  int32_t frameCount_ = 0;
};
