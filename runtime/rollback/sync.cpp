/*
 * Keeps a ring of saved game states so that play can step forward, go back to a recent frame and
 * be compared by checksum. Init sets the listener, StoreFrame saves the current frame through it,
 * StepFrame counts up and then stores, and RestoreFrame loads a slot and moves the count back. The
 * listener makes and frees the blocks; the ring holds them in between. Log lines share one global
 * state, set up by the first line.
 */
#include "runtime/rollback/sync.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "platform/fs/fs.h"
#include "platform/system/system.h"
#include "runtime/core/console.h"
#include "runtime/core/timing.h"
#include "runtime/files/save_area.h"
#include "runtime/rollback/session.h"

// ---- checksum ------------------------------------------------------------------------------------

uint32_t Rollback_Checksum(const void* data, int32_t size) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  // Both sums start at 0xFFFF, so empty input gives 0xFFFFFFFF. Words are added as signed values,
  // 0xFFFF counting as -1, and the unsigned casts make an overflow wrap. The bytes 01 00 give sum1
  // 0x10000 and sum2 0x1FFFF, folded to 1 and 0x10000, and the result is 0x00010001.
  int32_t sum1 = 0xFFFF, sum2 = 0xFFFF;
  int32_t words = size > 0 ? size / 2 : 0;
  const uint8_t* p = bytes;
  while (words > 0) {
    const int32_t block = words > 360 ? 360 : words;
    words -= block;
    for (int32_t i = 0; i < block; ++i, p += 2) {
      const int16_t w = int16_t(uint16_t(p[0] | (p[1] << 8)));
      sum1 = int32_t(uint32_t(sum1) + uint32_t(int32_t(w)));
      sum2 = int32_t(uint32_t(sum2) + uint32_t(sum1));
    }
    sum1 = (sum1 & 0xFFFF) + (sum1 >> 16);
    sum2 = (sum2 & 0xFFFF) + (sum2 >> 16);
  }
  if (size > 0 && (size & 1)) {
    sum1 += bytes[size - 1];
    sum2 += sum1;
  }
  const uint32_t high = uint32_t((sum2 >> 16) + (sum2 & 0xFFFF)) << 16;
  const uint32_t low = uint32_t((sum1 >> 16) + (sum1 & 0xFFFF));
  return high | low;
}

// ---- log -----------------------------------------------------------------------------------------

namespace {

struct LogState {
  bool read = false;
  bool on = false;
  bool toFile = false;
  int64_t start = 0;  // ms
  FILE* file = nullptr;
};
LogState g_log;

int64_t NowMs() { return Timing_Time() / 1000; }

bool IsTrueText(const char* s) {
  const char* t = "true";
  for (; *s && *t; ++s, ++t)
    if (tolower(static_cast<unsigned char>(*s)) != *t) return false;
  return !*s && !*t;
}

}  // namespace

bool Rollback_EnvFlag(const char* name) {
  const char* v = plat::Fs_GetEnv(name);
  if (!v) return false;
  char buffer[1024];
  snprintf(buffer, sizeof buffer, "%s", v);
  return atoi(buffer) != 0 || IsTrueText(buffer);
}

void Rollback_ResetLog() {
  if (g_log.file) fclose(g_log.file);
  g_log = LogState{};
}

void Rollback_Log(const char* format, ...) {
  if (!g_log.read) {
    g_log.read = true;
    g_log.on = Rollback_EnvFlag("ggpo_log");
    if (g_log.on) {
      g_log.toFile = Rollback_EnvFlag("ggpo_log_file");
      g_log.start = NowMs();
    }
  }
  if (!g_log.on) return;
  // A missing folder or a failed open leaves file null: this line then goes to the standard output
  // and the next one tries again.
  if (g_log.toFile && !g_log.file) {
    // The save folder as set, with the name beside it: the resolver would follow a link put in
    // the log's place, the open refuses one.
    const char* folder = LoadSave_GetSaveDirectory();
    if (folder && *folder) {
      char path[1024];
      snprintf(path, sizeof path, "%slog-%d.log", folder, plat::System_ProcessId());
      g_log.file = plat::Fs_CreateNoFollow(path);
    }
  }
  const int64_t t = NowMs() - g_log.start;
  va_list args;
  va_start(args, format);
  if (g_log.file) {
    fprintf(g_log.file, "%d.%03d : ", int32_t(t / 1000), int32_t(t % 1000));
    vfprintf(g_log.file, format, args);
    fflush(g_log.file);
  } else {
    char line[4096];
    vsnprintf(line, sizeof line, format, args);
    Console_StdoutPrintf("%d.%03d : ", int32_t(t / 1000), int32_t(t % 1000));
    Console_StdoutPrintf("%s", line);
  }
  va_end(args);
}

void Rollback_AssertFail(const char* expression, const char* file, int line) {
  char text[1024];
  snprintf(text, sizeof text, "Assertion: %s @ %s:%d (pid:%d)", expression, file, line, plat::System_ProcessId());
  Rollback_Log("%s\n\n\n\n", text);
  fprintf(stderr, "GGPO Assertion Failed: %s\n", text);
  Rollback_Halt(text);
}

// ---- GameInput -----------------------------------------------------------------------------------

void GameInput::Init(int32_t newSize, const uint8_t* data) {
  ROLLBACK_ASSERT(newSize);
  ROLLBACK_ASSERT(newSize <= GAMEINPUT_MAX_BYTES * GAMEINPUT_MAX_PLAYERS);
  frame = frame2 = -1;
  size = newSize;
  // Clears all 30 bytes, not just newSize, so nothing of an earlier, longer input stays behind the
  // new one; without data the input is all zero.
  memset(bits, 0, sizeof bits);
  if (data) memcpy(bits, data, size_t(newSize));
}

// ---- the ring ------------------------------------------------------------------------------------

Sync::~Sync() {
  // The blocks go back through the listener, which therefore has to outlive the ring.
  for (SavedFrame& s : ring_) {
    if (s.state && config_.listener) config_.listener->FreeBlock(s.state);
    if (s.extra && config_.listener) config_.listener->FreeBlock(s.extra);
    s = SavedFrame{};
  }
}

void Sync::Init(const Config& config) {
  config_ = config;
  // Nothing is saved here, and StepFrame counts before it stores, so frame 0 enters the ring only
  // through a direct StoreFrame.
  frameCount_ = 0;
}

void Sync::StepFrame() {
  ++frameCount_;
  StoreFrame();
}

void Sync::StoreFrame() {
  // Frame 22 falls on slot 0 again and pushes out frame 0, whose blocks are freed first because
  // SaveState is handed both pointers to fill anew. The checksum covers the state block only, not
  // the extra one.
  SavedFrame& s = ring_[frameCount_ % kRingSize];
  if (s.state) {
    config_.listener->FreeBlock(s.state);
    s.state = nullptr;
  }
  if (s.extra) {
    config_.listener->FreeBlock(s.extra);
    s.extra = nullptr;
  }
  s.frame = frameCount_;
  s.state_size = s.extra_size = 0;
  config_.listener->SaveState(&s.state, &s.state_size, &s.extra, &s.extra_size);
  s.checksum = Rollback_Checksum(s.state, s.state_size);
  Rollback_Log("=== Saved frame info %d (size: %d  checksum: %08x).\n", s.frame, s.state_size, s.checksum);
  lastStored_ = frameCount_;
}

void Sync::RestoreFrame(int32_t frame) {
  const SavedFrame* state = &ring_[((frame % kRingSize) + kRingSize) % kRingSize];
  // Once frame 25 is stored, slot 3 no longer holds frame 3, and a request for 3 ends here.
  ROLLBACK_ASSERT(state->frame == frame);
  Rollback_Log("=== Loading frame info %d (size: %d  checksum: %08x).\n", state->frame, state->state_size,
               state->checksum);
  ROLLBACK_ASSERT(state->state && state->state_size);
  config_.listener->LoadState(state->state, state->state_size, state->extra, state->extra_size);
  // The next StepFrame then stores frame + 1 over what the ring held in that slot; the restored
  // slot keeps its blocks and can be loaded again.
  frameCount_ = frame;
  lastStored_ = frame;
}
