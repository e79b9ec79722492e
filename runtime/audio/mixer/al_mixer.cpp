// The mixer: fetch (resampling), gain ramps and panning, bus mixing, sample conversion, and the
// advance of the sources after each period. Built with -ffp-contract=off (see CMakeLists.txt):
// the float operations below run exactly as written.
#include "runtime/audio/mixer/al_mixer.h"

#include <cmath>
#include <cstring>
#include <mutex>

#include "platform/audio/audio.h"
#include "runtime/audio/mixer/al_device.h"
#include "runtime/audio/mixer/al_gains.h"
#include "runtime/audio/mixer/al_records.h"
#include "runtime/audio/mixer/audio_memory.h"
#include "runtime/audio/mixer/mix_bus.h"
#include "runtime/audio/mixer/playback_end_tracker.h"
#include "runtime/core/console.h"

namespace {

constexpr uint32_t kFractionBits = 14;
constexpr uint32_t kFractionOne = 1u << kFractionBits;  // one frame
constexpr uint32_t kFractionMask = kFractionOne - 1;
// Largest step per output frame: 65536 frames (a pitch of 65536 at equal rates). Keeps the
// float-to-integer conversion defined for any pitch and Doppler ratio.
constexpr uint32_t kMaxStep = 1u << 30;
constexpr float kRampEpsilon = 1.1920929e-7f;  // 2^-23

// Mix clock. Last mix and mix end are written by the mixing thread and read by the main
// thread (the tick starts the clock); the tick time is written by the main thread's tick and
// read by alSourcePlay. The frame carry belongs to the mixing thread.
std::atomic<int64_t> g_lastMixTime{0};
std::atomic<int64_t> g_mixEndTime{0};
std::atomic<int64_t> g_tickTime{0};
double g_frameCarry = 0.0;

// Mix log: appended by MixPeriod, emptied by AdvanceSources, copied by the overlay. Its own
// lock, taken last (after the bus and context locks).
std::mutex g_logLock;
TdAL_MixLogEntry* g_log = nullptr;
int32_t g_logCount = 0;
int32_t g_logCapacity = 0;
int32_t g_logLargest = 0;

// Scratch lists, grown once and reused: the sources of a period (bus lock held) and the
// sources that ended in an advance (per mixing thread).
std::vector<ALsource*> g_collected;
thread_local std::vector<ALuint> t_ended;

// ---- Positions --------------------------------------------------------------------------------

// Step per output frame in 14-bit fixed point: Doppler ratio x pitch x buffer rate ÷ device
// rate, truncated; 0 .. kMaxStep.
uint32_t SourceStep(const ALsource* s, const ALbuffer* b, uint32_t deviceFrequency) {
  const float step = s->dopplerRatio * s->pitch * float(b->frequency) / float(deviceFrequency) *
                     float(kFractionOne);
  if (!(step > 0.0f)) return 0;
  if (step >= float(kMaxStep)) return kMaxStep;
  return uint32_t(step);
}

// A place in a source's data: the buffer and the frame in it. The fetch works on a copy; the
// advance writes it back. Both move it with Settle, so they agree on every frame.
struct Cursor {
  const ALbuffer* buffer;
  uint64_t position;    // frames into the buffer
  int32_t buffersLeft;  // queue buffers finished while settling
  bool ended;           // the data ran out
};

// After the position moved on from `before` (both in the current buffer's frames): while
// looping and the move crossed the loop end, wrap back into the loop (modulo its length);
// otherwise stop once inside the buffer; otherwise carry on in the queue's next buffer at
// position − length; with no next buffer the data has ended.
void Settle(Cursor& cur, int64_t before, bool looping, bool hasQueue) {
  for (;;) {
    const ALbuffer* b = cur.buffer;
    const uint32_t loopLength = b->loopEnd > b->loopStart ? b->loopEnd - b->loopStart : 0;
    if (looping && loopLength > 0 && cur.position >= b->loopEnd && before < int64_t(b->loopEnd)) {
      cur.position = (cur.position - b->loopEnd) % loopLength + b->loopStart;
      before = int64_t(cur.position);
      continue;
    }
    if (cur.position < b->length) return;
    if (hasQueue) ++cur.buffersLeft;
    const ALbuffer* next = hasQueue ? b->queueNext : nullptr;
    if (!next) {
      cur.ended = true;
      return;
    }
    cur.position -= b->length;
    before -= int64_t(b->length);
    cur.buffer = next;
  }
}

// The first frame at which the position needs Settle (the loop end while inside the loop,
// else the buffer's end).
uint64_t Boundary(const ALbuffer* b, uint64_t position, bool looping) {
  if (looping && b->loopEnd > b->loopStart && position < b->loopEnd) return b->loopEnd;
  return b->length;
}

// ---- Fetch ------------------------------------------------------------------------------------

template <int B>
inline float ToFloat(const uint8_t* p) {
  if constexpr (B == 1) {
    return float(int32_t(*p) - 128) * (1.0f / 128.0f);
  } else if constexpr (B == 2) {
    int16_t v;
    memcpy(&v, p, 2);
    return float(v) * (1.0f / 32768.0f);
  } else {
    float v;
    memcpy(&v, p, 4);
    return v;
  }
}

inline bool SameLayout(const ALbuffer* a, const ALbuffer* b) { return a->format == b->format; }

// Resamples up to `wanted` frames of source s into `out` (C floats per frame) by linear
// interpolation between the current frame and the next one. Answers the frames produced:
// `wanted`, or fewer when the data ends (the frame after which it ends is not counted).
template <int C, int B>
int32_t FetchSamples(const ALsource* s, float* out, int32_t wanted, uint32_t step) {
  const bool looping = s->looping != 0;
  const bool hasQueue = s->queueHead != nullptr;
  Cursor cur{s->buffer, s->playPosition, 0, false};
  // A position already at the end (an offset set to the length) moves on before reading.
  Settle(cur, int64_t(cur.position), looping, hasQueue);
  if (cur.ended || !SameLayout(cur.buffer, s->buffer)) return 0;
  uint32_t fraction = s->positionFraction;
  uint64_t boundary = Boundary(cur.buffer, cur.position, looping);
  constexpr size_t kFrameBytes = size_t(C) * size_t(B);
  for (int32_t i = 0; i < wanted; ++i) {
    const uint8_t* data = cur.buffer->data;
    const uint8_t* here = data + cur.position * kFrameBytes;
    const uint8_t* partner;
    if (cur.position + 1 < boundary) {
      partner = here + kFrameBytes;
    } else if (looping && cur.position + 1 == cur.buffer->loopEnd) {
      partner = data + uint64_t(cur.buffer->loopStart) * kFrameBytes;
    } else {
      const ALbuffer* next = hasQueue ? cur.buffer->queueNext : nullptr;
      partner = next && next->length > 0 && SameLayout(next, cur.buffer) ? next->data : here;
    }
    const float w = float(fraction) * (1.0f / float(kFractionOne));
    for (int ch = 0; ch < C; ++ch) {
      const float a = ToFloat<B>(here + size_t(ch) * B);
      const float b = ToFloat<B>(partner + size_t(ch) * B);
      out[size_t(i) * C + size_t(ch)] = (1.0f - w) * a + w * b;
    }
    const uint32_t t = fraction + step;
    fraction = t & kFractionMask;
    const uint64_t before = cur.position;
    cur.position += t >> kFractionBits;
    if (cur.position >= boundary) {
      const ALbuffer* was = cur.buffer;
      Settle(cur, int64_t(before), looping, hasQueue);
      if (cur.ended) return i;
      // A queued buffer of another layout needs another fetch: end this one here.
      if (!SameLayout(cur.buffer, was)) return i + 1;
      boundary = Boundary(cur.buffer, cur.position, looping);
    }
  }
  return wanted;
}

typedef int32_t (*FetchFn)(const ALsource*, float*, int32_t, uint32_t);

// By channels (0 .. 2) and bytes per sample (0 .. 4).
FetchFn FetchFor(int32_t channels, int32_t bytes) {
  static const FetchFn kTable[3][5] = {
      {nullptr, nullptr, nullptr, nullptr, nullptr},
      {nullptr, FetchSamples<1, 1>, FetchSamples<1, 2>, nullptr, FetchSamples<1, 4>},
      {nullptr, FetchSamples<2, 1>, FetchSamples<2, 2>, nullptr, FetchSamples<2, 4>},
  };
  if (channels < 0 || channels > 2 || bytes < 0 || bytes > 4) return nullptr;
  return kTable[channels][bytes];
}

// ---- Output -----------------------------------------------------------------------------------

void WriteSilence(void* block, size_t samples, int32_t bytes) {
  if (bytes <= 0) return;
  memset(block, bytes == 1 ? 0x80 : 0, samples * size_t(bytes));
}

void Convert(const float* in, void* block, size_t samples, int32_t bytes) {
  if (bytes == 4) {
    memcpy(block, in, samples * sizeof(float));
  } else if (bytes == 2) {
    auto* out = static_cast<int16_t*>(block);
    for (size_t i = 0; i < samples; ++i) {
      const float v = in[i] * 32768.0f;
      out[i] = v >= 32767.0f    ? int16_t(32767)
               : v <= -32768.0f ? int16_t(-32768)
               : v == v         ? int16_t(v)
                                : int16_t(0);
    }
  } else {
    // No conversion for other sizes (the devices never open one): silence, never stale bytes.
    WriteSilence(block, samples, bytes);
  }
}

// Guarded by g_logLock; one per log slot. Never destroyed: a device's mixing thread may still
// log a period while the process's static objects are being torn down.
std::vector<TdAL_MixCapture>& g_captures = *new std::vector<TdAL_MixCapture>;

void LogPeriod(const void* block, int32_t frames, int32_t channels, int32_t bytes) {
  std::lock_guard<std::mutex> hold(g_logLock);
  if (g_logCount == g_logCapacity) {
    int32_t capacity = g_logCapacity + g_logCapacity / 2;
    if (capacity < 2) capacity = 2;
    auto* grown =
        static_cast<TdAL_MixLogEntry*>(AudioAlloc(uint64_t(capacity) * sizeof(TdAL_MixLogEntry)));
    if (!grown) return;
    if (g_log) memcpy(grown, g_log, size_t(g_logCount) * sizeof *grown);
    AudioFree(g_log);
    g_log = grown;
    g_logCapacity = capacity;
  }
  g_log[g_logCount++] = {block, frames, channels, bytes};
  if (g_logCount > g_logLargest) g_logLargest = g_logCount;
  // A slot's copy keeps its storage from period to period (same size every period).
  if (g_captures.size() < size_t(g_logCount)) g_captures.resize(size_t(g_logCount));
  TdAL_MixCapture& capture = g_captures[size_t(g_logCount - 1)];
  const size_t size = size_t(frames) * size_t(channels) * size_t(bytes);
  const auto* p = static_cast<const uint8_t*>(block);
  capture.bytes.assign(p, p + size);
  capture.samples = frames * channels;
  capture.channels = channels;
  capture.bytesPerSample = bytes;
}

}  // namespace

// ---- Clock ------------------------------------------------------------------------------------

int64_t TdAL_Now() {
  if (plat::AudioOutputBackend* b = plat::GetAudioOutputBackend()) return b->Nanoseconds();
  return plat::AudioClockNanoseconds();
}

void TdAL_SetTickTime(int64_t ns) { g_tickTime.store(ns, std::memory_order_relaxed); }
int64_t TdAL_TickTime() { return g_tickTime.load(std::memory_order_relaxed); }
int64_t TdAL_LastMixTime() { return g_lastMixTime.load(std::memory_order_relaxed); }

void TdAL_StartMixClock(int64_t now) {
  int64_t unset = 0;
  g_lastMixTime.compare_exchange_strong(unset, now, std::memory_order_relaxed);
}

void TdAL_SetMixEndTime(int32_t frames, int32_t frequency) {
  const int64_t length = frequency > 0 ? int64_t(frames) * 1000000000 / frequency : 0;
  g_mixEndTime.store(g_lastMixTime.load(std::memory_order_relaxed) + length,
                     std::memory_order_relaxed);
}

int32_t TdAL_FramesSinceMix(int32_t frames, int32_t frequency) {
  const int64_t since = TdAL_Now() - g_mixEndTime.load(std::memory_order_relaxed);
  const double x = double(since) / 1e9 * double(frequency) + g_frameCarry;
  const double whole = std::trunc(x);
  g_frameCarry = x - whole;
  const double behind = whole - double(frames);
  if (behind > 2147483647.0) return INT32_MAX;
  if (behind < -2147483648.0) return INT32_MIN;
  return int32_t(behind);
}

void TdAL_CopyCaptures(std::vector<TdAL_MixCapture>* out) {
  std::lock_guard<std::mutex> hold(g_logLock);
  *out = g_captures;
}

void TdAL_GetMixLog(std::vector<TdAL_MixLogEntry>* out, int32_t* largestCount) {
  std::lock_guard<std::mutex> hold(g_logLock);
  if (out) out->assign(g_log, g_log + g_logCount);
  if (largestCount) *largestCount = g_logLargest;
}

void TdAL_ResetMixer() {
  g_lastMixTime.store(0);
  g_mixEndTime.store(0);
  g_tickTime.store(0);
  g_frameCarry = 0.0;
  std::lock_guard<std::mutex> hold(g_logLock);
  g_logCount = 0;
  g_logLargest = 0;
  g_captures.clear();
}

// ---- Channel mapping and ramps ----------------------------------------------------------------

float TdAL_ChannelMapGain(const ALCdevice* device, int32_t C, int32_t D, int32_t j, int32_t c) {
  if (C == 1) return 1.0f;
  if (C != 2) return 0.0f;
  const int32_t s = device->channelList[c];
  const bool left = s == SPEAKER_FRONT_LEFT || s == SPEAKER_BACK_LEFT;
  const bool right = s == SPEAKER_FRONT_RIGHT || s == SPEAKER_BACK_RIGHT;
  const bool ownSide = (j == 0 && left) || (j == 1 && right);
  switch (D) {
    case 1: return 0.70710677f;
    case 2:
      return (j == 0 && s == SPEAKER_FRONT_LEFT) || (j == 1 && s == SPEAKER_FRONT_RIGHT) ? 1.0f
                                                                                         : 0.0f;
    case 4: return ownSide ? 1.0f : 0.0f;
    case 6:
      if (ownSide) return 1.0f;
      return s == SPEAKER_FRONT_CENTER ? 0.70710677f : 0.0f;
    case 7:
      if (ownSide) return 1.0f;
      return s == SPEAKER_FRONT_CENTER || s == SPEAKER_BACK_CENTER ? 0.70710677f : 0.0f;
    case 8:
      if (ownSide) return 1.0f;
      if (s == SPEAKER_FRONT_CENTER) return 0.70710677f;
      return (j == 0 && s == SPEAKER_SIDE_LEFT) || (j == 1 && s == SPEAKER_SIDE_RIGHT) ? 0.5f
                                                                                       : 0.0f;
    default: return 0.0f;
  }
}

void TdAL_MixSourceChannels(const ALCdevice* device, int32_t C, const float* input, int32_t D,
                            float* output, float* A, const float* E, int32_t R, int32_t F,
                            int32_t M) {
  const float k = R > 0 ? 1.0f / float(R) : 0.0f;
  for (int32_t j = 0; j < C; ++j) {
    for (int32_t c = 0; c < D; ++c) {
      const float m = TdAL_ChannelMapGain(device, C, D, j, c);
      float g = m * A[c];
      const float delta = (m * E[c] - g) * k;
      float* out = output + size_t(F) * size_t(D) + size_t(c);
      const float* in = input + size_t(j);
      int32_t done = 0;
      if (std::fabs(delta) > kRampEpsilon) {
        const int32_t n = R < M ? R : M;
        for (int32_t t = 0; t < n; ++t) {
          out[size_t(t) * size_t(D)] += g * in[size_t(t) * size_t(C)];
          g += delta;
        }
        if (n == R) g = E[c];
        A[c] = g;  // a later channel of the same source starts from the gain reached
        done = n;
      }
      if (std::fabs(g) > 0.001f) {
        for (int32_t t = done; t < M; ++t)
          out[size_t(t) * size_t(D)] += g * in[size_t(t) * size_t(C)];
      }
    }
  }
}

// ---- Periods ----------------------------------------------------------------------------------

void TdAL_MixPeriod(ALCdevice* device, void* block, int32_t N, bool spatial) {
  if (!device || N <= 0) return;
  const int32_t D = TdAL_FormatChannels(device->format);
  const int32_t outBytes = TdAL_FormatSampleBytes(device->format);
  const size_t samples = size_t(D) * size_t(N);
  ALCcontext* ctx = TdAL_CurrentContext();
  AudioBusManager* manager = AudioBusManager_Get();
  if (!ctx || !manager) {
    WriteSilence(block, samples, outBytes);
    return;
  }
  std::lock_guard<std::mutex> busLock(AudioBus_Mutex());
  std::lock_guard<std::mutex> ctxLock(ctx->mutex);
  AudioMixBus* mainBus = manager->GetMainBus();

  g_collected.clear();
  int32_t maxChannels = 0;
  for (ALsource* s = ctx->sourceHead; s; s = s->next) {
    if (s->state != AL_PLAYING || !s->buffer || (s->listenerMask & device->listenerMask) == 0)
      continue;
    g_collected.push_back(s);
    const int32_t c = TdAL_FormatChannels(s->buffer->format);
    if (c > maxChannels) maxChannels = c;
  }

  manager->PrepareBuffers(maxChannels, D, N);
  float* scratch = manager->GetOutputBuffer().Data();
  const int64_t lastMix = g_lastMixTime.load(std::memory_order_relaxed);

  for (ALsource* s : g_collected) {
    if (!s->bus) s->bus = mainBus;
    float* target = s->bus->Input().Data();
    const ALbuffer* buffer = s->buffer;
    const int32_t C = TdAL_FormatChannels(buffer->format);
    const int32_t B = TdAL_FormatSampleBytes(buffer->format);

    // A source played after the last period ends starts that far into this one.
    int32_t wanted = N;
    s->lateStartFrames = 0;
    if (s->playPosition == 0 && lastMix > 0) {
      const __int128 delay = __int128(s->playTime - lastMix) * device->frequency / 1000000000;
      if (delay > 0 && delay < N) {
        target += size_t(delay) * size_t(D);
        wanted = N - int32_t(delay);
        s->lateStartFrames = wanted;
      }
    }

    const bool firstMix = s->firstMix != 0;
    float gains[10];
    if (firstMix) {
      s->currentGain = s->targetGain;
      TdAL_CalcSourceGains(s, ctx, device, s->targetGain, gains, spatial);
      memcpy(s->prevGains, gains, sizeof s->prevGains);
      s->prevDopplerRatio = gains[9];
      s->firstMix = 0;
    }
    TdAL_CalcSourceGains(s, ctx, device, s->targetGain, gains, spatial);

    const FetchFn fetch = FetchFor(C, B);
    if (!fetch) {
      StdoutConsole().Output("no mixing function for %d source channels %d source bytes\n", C, B);
      continue;
    }
    s->dopplerRatio = gains[9];
    const int32_t produced = fetch(s, scratch, wanted, SourceStep(s, buffer, device->frequency));
    const int32_t ramp = firstMix || !spatial ? 0 : wanted;
    TdAL_MixSourceChannels(device, C, scratch, D, target, s->prevGains, gains, ramp, 0,
                           produced < wanted ? produced : wanted);
    memcpy(s->prevGains, gains, sizeof s->prevGains);
    s->prevDopplerRatio = gains[9];
    s->currentGain = s->targetGain;
  }

  AudioBuffer& output = manager->GetOutputBuffer();
  output.Resize(D, N);
  manager->MixBuses(output, D, N);
  Convert(output.Data(), block, samples, outBytes);
  LogPeriod(block, N, D, outBytes);

  g_lastMixTime.store(TdAL_Now(), std::memory_order_relaxed);
  TdAL_SetMixEndTime(N, int32_t(device->frequency));
}

void TdAL_AdvanceSources(ALCdevice* device, int32_t N) {
  ALCcontext* ctx = TdAL_CurrentContext();
  if (!ctx || !device || N <= 0) return;
  t_ended.clear();
  {
    std::lock_guard<std::mutex> hold(ctx->mutex);
    for (ALsource* s = ctx->sourceHead; s; s = s->next) {
      if (s->state != AL_PLAYING || !s->buffer) continue;
      const int32_t frames = s->lateStartFrames > 0 ? s->lateStartFrames : N;
      s->lateStartFrames = 0;
      const uint64_t t =
          uint64_t(frames) * SourceStep(s, s->buffer, device->frequency) + s->positionFraction;
      Cursor cur{s->buffer, uint64_t(s->playPosition) + (t >> kFractionBits), 0, false};
      s->positionFraction = uint32_t(t & kFractionMask);
      const bool hasQueue = s->queueHead != nullptr;
      Settle(cur, int64_t(s->playPosition), s->looping != 0, hasQueue);
      s->buffersProcessed += cur.buffersLeft;
      if (cur.ended) {
        // Out of data: stopped at the start (the fraction is kept). A queue's source has
        // moved past its last buffer.
        if (hasQueue) s->buffer = nullptr;
        s->state = AL_STOPPED;
        s->playPosition = 0;
        t_ended.push_back(s->id);
        continue;
      }
      s->buffer = const_cast<ALbuffer*>(cur.buffer);
      s->playPosition = uint32_t(cur.position);
    }
  }
  {
    std::lock_guard<std::mutex> hold(g_logLock);
    g_logCount = 0;
  }
  if (!t_ended.empty())
    PlaybackEndTracker_Get().SourcesEnded(t_ended.data(), int32_t(t_ended.size()));
}
