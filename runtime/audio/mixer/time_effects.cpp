/*
 * Provides the effects that depend on earlier frames or on a running phase: a feedback delay, a
 * reverb of combs and all-passes, and a tremolo driven by table oscillators. Constructor arrays
 * and SetParam use the same parameter indices, with 0 for bypass, and limit the other values to
 * their ranges. Process works in place on interleaved frames and steps the changing settings once
 * per frame, so the channels of a frame share them. A bypassed effect keeps its lines and phases
 * moving, so it resumes from a current state.
 */
#include "runtime/audio/mixer/time_effects.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

#include "runtime/audio/mixer/audio_memory.h"

// ---- delay line -------------------------------------------------------------------------------

DelayLine::~DelayLine() { AudioFree(positions); }

bool DelayLine::Resize(int32_t channels, int32_t frames) {
  channels = std::max(channels, 1);
  frames = std::max(frames, 1);
  // One write index per channel, reallocated only when there are none or the channels outgrow the
  // capacity. The result is true only when both the indices and the samples have memory.
  if (!positions || capacityChannels_ < channels) {
    AudioFree(positions);
    positions = static_cast<int32_t*>(AudioAlloc(sizeof(int32_t) * size_t(channels)));
  }
  return AudioBuffer::Resize(channels, frames) && positions;
}

// ---- delay ------------------------------------------------------------------------------------

DelayEffect::DelayEffect(const double* p, const AudioFormat& format) {
  time_.Init(AudioEffect_Clamp(float(p[1]), 0.0f, 5.0f));
  feedback_.Init(AudioEffect_Clamp(float(p[2]), 0.0f, 1.0f));
  mix_.Init(AudioEffect_Clamp(float(p[3]), 0.0f, 1.0f));
  SetBypass(p[0]);
  SetFormat(format);
}

void DelayEffect::SetFormat(const AudioFormat& format) {
  // Room for the longest delay, 5 seconds, plus one frame: 240001 frames at 48000 Hz. The largest
  // whole delay, 240000, therefore still lands on a frame of its own instead of wrapping onto the
  // newest one.
  line_.Resize(format.channels, int32_t(float(format.sampleRate) * 5.0f + 1.0f));
  line_.sampleRate = format.sampleRate;
}

void DelayEffect::SetParam(int32_t index, float value) {
  switch (index) {
    case 0: SetBypass(value); break;
    case 1: time_.Set(AudioEffect_Clamp(value, 0.0f, 5.0f)); break;
    case 2: feedback_.Set(AudioEffect_Clamp(value, 0.0f, 1.0f)); break;
    case 3: mix_.Set(AudioEffect_Clamp(value, 0.0f, 1.0f)); break;
    default: break;
  }
}

void DelayEffect::Process(float* samples, int32_t channels, int32_t frames) {
  if (!line_.Ready()) return;  // a line a new format found no memory for: the sound passes dry
  const bool bypass = IsBypassed();
  const int32_t length = line_.Frames();
  const int32_t lineChannels = line_.Channels();
  for (int32_t f = 0; f < frames; ++f) {
    const float time = time_.Step();
    const float feedback = feedback_.Step();
    float mix = mix_.Step();
    // Only the output turns dry; the line is still fed below, so echoes are there when bypass
    // ends.
    if (bypass) mix = 0.0f;
    // The delay in frames, split into a whole part and a fraction: 0.0001 s at 44100 Hz is about
    // 4.41, so k is 4 and frac about 0.41.
    const float d = float(line_.sampleRate) * time;
    const int32_t k = int32_t(d);
    const float frac = d - float(k);
    float* frame = samples + size_t(f) * size_t(channels);
    for (int32_t c = 0; c < channels; ++c) {
      // Channels past the line's shape read 0 and write nothing.
      int32_t w = c < lineChannels ? line_.positions[c] : 0;
      int32_t r1 = w - k;
      while (r1 < 0) r1 += length;
      // The frame before r1, one step older. With w = 2, k = 4 and a length of 220501, r1 wraps
      // from -2 to 220499 and r2 is 220498.
      int32_t r2 = r1 - 1;
      while (r2 < 0) r2 += length;
      const float a = line_.Get(c, r1);
      // Blends the two neighbours, so a gliding time moves smoothly between frames. For 4.41 the
      // older one weighs about 0.41.
      const float delayed = a + (line_.Get(c, r2) - a) * frac;
      const float x = frame[c];
      // The index moves on after the reads, so even a time of 0 returns the value stored one frame
      // earlier, never the current input.
      w = (w + 1) % length;
      // The echo is fed back independently of the mix; at a feedback of 1 it repeats without
      // fading.
      line_.Set(c, w, feedback * delayed + x);
      if (c < lineChannels) line_.positions[c] = w;
      frame[c] = (1.0f - mix) * x + mix * delayed;
    }
  }
}

// ---- reverb -----------------------------------------------------------------------------------

namespace {
// The second eight combs are each 23 frames longer than the first eight, and the second four
// all-passes below likewise. Even channels use the first half and odd ones the second, so the two
// channels of a pair do not ring alike.
constexpr int32_t kCombLengths[16] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617,
                                      1139, 1211, 1300, 1379, 1445, 1514, 1580, 1640};
constexpr int32_t kAllpassLengths[8] = {556, 441, 341, 225, 579, 464, 364, 248};
}  // namespace

Reverb1Effect::Reverb1Effect(const double* p) {
  for (int32_t group = 0; group < 4; ++group) {
    for (int32_t i = 0; i < 16; ++i) {
      // Each group serves two channels: Process reads combs from ch * 8, so channel 3 uses 24 to
      // 31, the second half of group 1. The all-passes follow the same plan with four per channel.
      Comb& c = combs_[group * 16 + i];
      c.length = kCombLengths[i];
      c.buffer = static_cast<float*>(AudioAlloc(sizeof(float) * size_t(c.length)));
    }
    for (int32_t i = 0; i < 8; ++i) {
      Allpass& a = allpasses_[group * 8 + i];
      a.length = kAllpassLengths[i];
      a.buffer = static_cast<float*>(AudioAlloc(sizeof(float) * size_t(a.length)));
    }
  }
  SetBypass(p[0]);
  SetSize(float(p[1]));
  SetDamp(float(p[2]));
  mix_.Init(AudioEffect_Clamp(float(p[3]), 0.0f, 1.0f));
}

Reverb1Effect::~Reverb1Effect() {
  for (Comb& c : combs_) AudioFree(c.buffer);
  for (Allpass& a : allpasses_) AudioFree(a.buffer);
}

// Process uses the comb and all-pass buffers without testing them, so a reverb may run only when
// this is true.
bool Reverb1Effect::Whole() const {
  for (const Comb& c : combs_)
    if (!c.buffer) return false;
  for (const Allpass& a : allpasses_)
    if (!a.buffer) return false;
  return true;
}

void Reverb1Effect::SetSize(float size) {
  // Maps 0 .. 1 to 0.7 .. 0.98, and 0.5 to 0.84. The feedback stays below 1, so the tail dies away
  // at every size.
  const float room = AudioEffect_Clamp(size, 0.0f, 1.0f) * 0.28f + 0.7f;
  feedback_.store(AudioEffect_Clamp(room, 0.0f, 1.0f), std::memory_order_relaxed);
}

void Reverb1Effect::SetDamp(float damp) {
  // Maps 0 .. 1 to 0 .. 0.4; a higher value makes the combs lose high frequencies faster.
  const float damping = AudioEffect_Clamp(damp, 0.0f, 1.0f) * 0.4f;
  damp1_.store(AudioEffect_Clamp(damping, 0.0f, 1.0f), std::memory_order_relaxed);
}

void Reverb1Effect::SetParam(int32_t index, float value) {
  switch (index) {
    case 0: SetBypass(value); break;
    case 1: SetSize(value); break;
    case 2: SetDamp(value); break;
    case 3: mix_.Set(AudioEffect_Clamp(value, 0.0f, 1.0f)); break;
    default: break;
  }
}

void Reverb1Effect::Process(float* samples, int32_t channels, int32_t frames) {
  const bool bypass = IsBypassed();
  // Channels beyond the effect's limit keep their samples unchanged.
  const int32_t n = std::min(channels, kAudioEffectChannels);
  // Feedback and damping are read once per block, so a change takes effect at the next block,
  // while the mix moves frame by frame.
  const float feedback = CombFeedback();
  const float damp1 = CombDamp1();
  const float damp2 = 1.0f - damp1;
  for (int32_t f = 0; f < frames; ++f) {
    float mix = mix_.Step();
    if (bypass) mix = 0.0f;
    float* frame = samples + size_t(f) * size_t(channels);
    for (int32_t ch = 0; ch < n; ++ch) {
      const float x = frame[ch];
      const float in = x * 0.015f;
      float sum = 0.0f;
      for (int32_t i = 0; i < 8; ++i) {
        Comb& c = combs_[ch * 8 + i];
        const float out = c.buffer[c.position];
        // A one-pole low-pass inside the loop: with damp1 at 0.2, the stored value is 0.8 of the
        // comb's output plus 0.2 of the previous stored value. Each pass round the comb is thus
        // duller than the last.
        c.store = out * damp2 + c.store * damp1;
        c.buffer[c.position] = c.store * feedback + in;
        if (++c.position >= c.length) c.position = 0;
        sum += out;
      }
      for (int32_t i = 0; i < 4; ++i) {
        Allpass& a = allpasses_[ch * 4 + i];
        const float out = a.buffer[a.position];
        // The all-passes run in series. The buffer must take the incoming sum before the line
        // below replaces it with this stage's output: an empty stage given 1 stores 1 and passes
        // on -1.
        a.buffer[a.position] = out * 0.5f + sum;
        if (++a.position >= a.length) a.position = 0;
        sum = out - sum;
      }
      frame[ch] = (1.0f - mix) * x + mix * sum;
    }
  }
}

// ---- oscillator -------------------------------------------------------------------------------

namespace {
constexpr int32_t kTableSize = 512;
constexpr int32_t kShapes = 5;
// Built by the first oscillator (main thread, during effect construction), read by the mixer;
// kept for the life of the process.
float* g_tables[kShapes] = {};
std::once_flag g_tablesBuilt;

void BuildTables() {
  for (int32_t s = 0; s < kShapes; ++s) {
    float* t = new float[kTableSize];
    for (int32_t i = 0; i < kTableSize; ++i) {
      const float x = float(i) / float(kTableSize);
      // One cycle per table, in the range 0 .. 1: falling ramp, rising ramp, sine starting at its
      // lowest point, square that is low first, and triangle peaking halfway.
      switch (s) {
        case 0: t[i] = 1.0f - x; break;
        case 1: t[i] = x; break;
        case 2: t[i] = (std::sin(x * 6.2831855f - 1.5707964f) + 1.0f) * 0.5f; break;
        case 3: t[i] = x < 0.5f ? 0.0f : 1.0f; break;
        default: t[i] = x < 0.5f ? 2.0f * x : 2.0f - 2.0f * x; break;
      }
    }
    g_tables[s] = t;
  }
}
}  // namespace

AudioLFO::AudioLFO() {
  // Every oscillator passes through here, so the tables exist before its first Tick; call_once
  // builds them a single time.
  std::call_once(g_tablesBuilt, BuildTables);
  UpdateIncrement();
}

void AudioLFO::UpdateIncrement() {
  // Cycles per frame: 5 Hz at 48000 Hz takes 9600 frames per cycle. Without a sample rate the
  // phase stands still instead of dividing by zero.
  increment_.store(sampleRate_ > 0 ? rate_ / float(sampleRate_) : 0.0f, std::memory_order_relaxed);
}

float AudioLFO::Tick() {
  const float* table = g_tables[Shape()];
  if (!table) return 1.0f;
  float phase = phase_.load(std::memory_order_relaxed);
  const float p = std::clamp(phase, 0.0f, 1.0f);
  const float v = p * float(kTableSize);
  // Phase 0.999 gives 511.488, so entry 511 is blended with entry 0. The wrap on both indices also
  // covers a clamped phase of exactly 1.
  int32_t i = int32_t(v);
  const float frac = v - float(i);
  const float a = table[i >= kTableSize ? i - kTableSize : i];
  const float b = table[i + 1 >= kTableSize ? i + 1 - kTableSize : i + 1];
  phase += increment_.load(std::memory_order_relaxed);
  while (phase >= 1.0f) phase -= 1.0f;
  phase_.store(phase, std::memory_order_relaxed);
  return a + (b - a) * frac;
}

void AudioLFO::SetRate(float hz) {
  rate_ = AudioEffect_Clamp(hz, 0.0f, 20.0f);
  UpdateIncrement();
}

void AudioLFO::SetSampleRate(int32_t rate) {
  sampleRate_ = rate;
  UpdateIncrement();
}

void AudioLFO::SetPhase(float value, bool addOffset) {
  float v = addOffset ? value + offset_ : value;
  // Keeps the fraction, wrapped into one cycle: 0.75 with an offset of 0.5 gives 0.25, and -0.25
  // gives 0.75.
  v -= std::trunc(v);
  if (v < 0.0f) v += 1.0f;
  phase_.store(v, std::memory_order_relaxed);
}

void AudioLFO::SetOffset(float offset) {
  const float next = AudioEffect_Clamp(offset, 0.0f, 1.0f);
  // Moves the running phase by the change in offset only, so setting the same offset again has no
  // effect. From 0.2 to 0.5, a phase of 0.9 becomes 1.2 and wraps to 0.2.
  float phase = phase_.load(std::memory_order_relaxed) + (next - offset_);
  offset_ = next;
  while (phase >= 1.0f) phase -= 1.0f;
  while (phase < 0.0f) phase += 1.0f;
  phase_.store(phase, std::memory_order_relaxed);
}

void AudioLFO::SetShape(float shape) {
  // Fractions are cut off, so 2.7 selects shape 2; the limits keep the index inside the five
  // tables.
  shape_.store(int32_t(AudioEffect_Clamp(shape, 0.0f, 4.0f)), std::memory_order_relaxed);
}

// ---- tremolo ----------------------------------------------------------------------------------

TremoloEffect::TremoloEffect(const double* p, const AudioFormat& format) {
  for (AudioLFO& l : lfos_) l.SetSampleRate(format.sampleRate);
  const float phase = lfos_[0].Phase();
  for (AudioLFO& l : lfos_) l.SetPhase(phase, true);
  SetBypass(p[0]);
  for (AudioLFO& l : lfos_) l.SetRate(float(p[1]));
  // Only odd channels get the offset, which sets the two sides of a pair apart; oscillator 0 never
  // does and can serve as the phase reference.
  for (int32_t c = 1; c < kAudioEffectChannels; c += 2) lfos_[c].SetOffset(float(p[3]));
  for (AudioLFO& l : lfos_) l.SetShape(float(p[4]));
  intensity_.Init(AudioEffect_Clamp(float(p[2]), 0.0f, 1.0f));
}

void TremoloEffect::SetFormat(const AudioFormat& format) {
  for (AudioLFO& l : lfos_) l.SetSampleRate(format.sampleRate);
  // Process ticks only the channels in use, so the other oscillators fall behind. Starting them
  // all from oscillator 0, each with its own offset, lines them up again when a new format brings
  // more channels.
  const float phase = lfos_[0].Phase();
  for (AudioLFO& l : lfos_) l.SetPhase(phase, true);
}

void TremoloEffect::SetParam(int32_t index, float value) {
  switch (index) {
    case 0: SetBypass(value); break;
    case 1:
      for (AudioLFO& l : lfos_) l.SetRate(value);
      break;
    case 2:
      intensity_.target.store(AudioEffect_Clamp(value, 0.0f, 1.0f), std::memory_order_relaxed);
      break;
    case 3:
      for (int32_t c = 1; c < kAudioEffectChannels; c += 2) lfos_[c].SetOffset(value);
      break;
    case 4:
      for (AudioLFO& l : lfos_) l.SetShape(value);
      break;
    default: break;
  }
}

void TremoloEffect::Process(float* samples, int32_t channels, int32_t frames) {
  const bool bypass = IsBypassed();
  const int32_t n = std::min(channels, kAudioEffectChannels);
  for (int32_t f = 0; f < frames; ++f) {
    const float I = intensity_.Step();
    float* frame = samples + size_t(f) * size_t(channels);
    for (int32_t c = 0; c < n; ++c) {
      // Ticked even when bypassed, so the phase keeps its place.
      const float v = lfos_[c].Tick();
      // The gain is (1 - I) + v * I: an intensity of 0.5 and an oscillator value of 0.5 give 0.75.
      // At intensity 0 the sound is unchanged.
      if (!bypass) frame[c] = (1.0f - I) * frame[c] + frame[c] * v * I;
    }
  }
}
