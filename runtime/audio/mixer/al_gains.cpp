// Source gains, the panning table and the speaker layouts.
#include "runtime/audio/mixer/al_gains.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "runtime/audio/mixer/al_device.h"
#include "runtime/audio/mixer/al_records.h"
#include "runtime/core/console.h"

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kHalfPi = 1.5707964f;
constexpr float kFullTurn = 6.2831855f;

// Returns the fallback unchanged, so without an installed lookup TdAL_SetSpeakerLayout sees an
// empty text and keeps the default angles.
const char* DefaultLookup(const char*, const char* fallback) { return fallback; }
TdAL_ConfigLookup g_lookup = &DefaultLookup;  // main thread only

float Radians(float degrees) { return degrees * kPi / 180.0f; }

float Dot(const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// The operand order sets the sign: at x up points to the listener's right, while up x at would
// point left.
void Cross(const float* a, const float* b, float* out) {
  out[0] = a[1] * b[2] - a[2] * b[1];
  out[1] = a[2] * b[0] - a[0] * b[2];
  out[2] = a[0] * b[1] - a[1] * b[0];
}

// In the surround sets the low-frequency speaker stands last and panning is one less than count,
// which keeps it out of the directional gains.
struct SpeakerSet {
  int32_t count;    // entries of the angle-ordered list
  int32_t panning;  // the first this many take part in panning
  int32_t speakers[8];
  float degrees[8];
};

// Angles are in degrees with 0 straight ahead, negative to the left and positive to the right. The
// panned speakers are listed in rising angle, which the interval search in TdAL_InitPanning
// depends on. False means the family has no layout.
bool DefaultSpeakers(TdAL_FormatFamily family, SpeakerSet* out) {
  switch (family) {
    case TdAL_FormatFamily::Mono: *out = {1, 1, {SPEAKER_FRONT_CENTER}, {0}}; return true;
    case TdAL_FormatFamily::Stereo:
      *out = {2, 2, {SPEAKER_FRONT_LEFT, SPEAKER_FRONT_RIGHT}, {-90, 90}};
      return true;
    case TdAL_FormatFamily::Quad:
      *out = {4,
              4,
              {SPEAKER_BACK_LEFT, SPEAKER_FRONT_LEFT, SPEAKER_FRONT_RIGHT, SPEAKER_BACK_RIGHT},
              {-135, -45, 45, 135}};
      return true;
    case TdAL_FormatFamily::Surround51:
      *out = {6,
              5,
              {SPEAKER_BACK_LEFT, SPEAKER_FRONT_LEFT, SPEAKER_FRONT_CENTER, SPEAKER_FRONT_RIGHT,
               SPEAKER_BACK_RIGHT, SPEAKER_LOW_FREQUENCY},
              {-110, -30, 0, 30, 110, 0}};
      return true;
    case TdAL_FormatFamily::Surround61:
      *out = {7,
              6,
              {SPEAKER_SIDE_LEFT, SPEAKER_FRONT_LEFT, SPEAKER_FRONT_CENTER, SPEAKER_FRONT_RIGHT,
               SPEAKER_SIDE_RIGHT, SPEAKER_BACK_CENTER, SPEAKER_LOW_FREQUENCY},
              {-90, -30, 0, 30, 90, 180, 0}};
      return true;
    case TdAL_FormatFamily::Surround71:
      *out = {8,
              7,
              {SPEAKER_BACK_LEFT, SPEAKER_SIDE_LEFT, SPEAKER_FRONT_LEFT, SPEAKER_FRONT_CENTER,
               SPEAKER_FRONT_RIGHT, SPEAKER_SIDE_RIGHT, SPEAKER_BACK_RIGHT, SPEAKER_LOW_FREQUENCY},
              {-150, -90, -30, 0, 30, 90, 150, 0}};
      return true;
    default: return false;
  }
}

// Direction of panning entry p, radians.
float EntryAngle(int32_t p) {
  // This is the inverse of TdAL_PanPosition. Each quarter turn has 128 entries, and p / (128 - p)
  // is the ratio of right to forward. Entry 64 gives atan(64 / 64), or 45 degrees; entry 192 gives
  // 135, entry 320 gives -135 and entry 448 gives -45. The strict bounds keep the divisors above
  // zero.
  const float fp = float(p);
  if (p < 128) return std::atan(fp / float(128 - p));
  if (p < 256) return kHalfPi + std::atan((fp - 128.0f) / float(256 - p));
  if (p < 384) return std::atan((fp - 256.0f) / float(384 - p)) - kPi;
  return std::atan((fp - 384.0f) / float(512 - p)) - kHalfPi;
}

// Matching is case-sensitive and -1 means unknown. The low-frequency speaker has no name here, so
// a layout text cannot give it an angle.
int32_t SpeakerByName(const char* name) {
  static const struct {
    const char* brief;
    const char* full;
    int32_t speaker;
  } kNames[] = {
      {"fl", "front-left", SPEAKER_FRONT_LEFT},     {"fr", "front-right", SPEAKER_FRONT_RIGHT},
      {"fc", "front-center", SPEAKER_FRONT_CENTER}, {"bl", "back-left", SPEAKER_BACK_LEFT},
      {"br", "back-right", SPEAKER_BACK_RIGHT},     {"bc", "back-center", SPEAKER_BACK_CENTER},
      {"sl", "side-left", SPEAKER_SIDE_LEFT},       {"sr", "side-right", SPEAKER_SIDE_RIGHT},
  };
  for (const auto& n : kNames)
    if (strcmp(name, n.brief) == 0 || strcmp(name, n.full) == 0) return n.speaker;
  return -1;
}

float Attenuation(const ALsource* s, float d) {
  const float minD = s->referenceDistance;
  const float maxD = s->maxDistance;
  const float r = s->rolloffFactor;
  float dc = d < minD ? minD : d;  // limited to minD .. maxD, the lower bound first
  if (dc > maxD) dc = maxD;
  switch (s->distanceModel) {
    case AL_INVERSE_DISTANCE_CLAMPED:
      if (maxD < minD) return 1.0f;
      d = dc;
      [[fallthrough]];
    case AL_INVERSE_DISTANCE: {
      // With minD 1, rolloff 1 and d 4 the gain is 1 / (1 + 3) = 0.25. Without clamping, a near
      // source can push the divisor below zero: minD 2, rolloff 3 and d 0 give -4, which the next
      // line turns into gain 1.
      const float divisor = minD + r * (d - minD);
      return minD > 0.0f && divisor > 0.0f ? minD / divisor : 1.0f;
    }
    case AL_LINEAR_DISTANCE_CLAMPED:
      if (maxD < minD) return 1.0f;
      d = dc;
      [[fallthrough]];
    case AL_LINEAR_DISTANCE: {
      if (maxD == minD) return 1.0f;
      // Only the far end is limited, so a source nearer than minD gets a gain above 1. With minD
      // 1, maxD 11, rolloff 1 and d 6 the result is 1 - 5 / 10 = 0.5.
      const float dd = d < maxD ? d : maxD;
      return 1.0f - r * (dd - minD) / (maxD - minD);
    }
    case AL_EXPONENT_DISTANCE_CLAMPED:
      if (maxD < minD) return 1.0f;
      d = dc;
      [[fallthrough]];
    case AL_EXPONENT_DISTANCE: return d > 0.0f && minD > 0.0f ? std::pow(d / minD, -r) : 1.0f;
    case AL_INVERSE_DISTANCE_SCALED: {
      // The scaled models multiply the usual curve by a fade that is 1 at minD and 0 at maxD. With
      // minD 1, maxD 9, rolloff 1 and distance 5, the fade is 0.5 to the power 5/9, about 0.68,
      // and the gain about 0.68 / 5 = 0.136.
      const float divisor = minD + r * (dc - minD);
      if (!(minD < maxD && minD > 0.0f && divisor > 0.0f)) return 1.0f;
      return std::pow((maxD - dc) / (maxD - minD), dc / maxD) * (minD / divisor);
    }
    case AL_EXPONENT_DISTANCE_SCALED:
      if (!(minD < maxD && minD > 0.0f)) return 1.0f;
      return std::pow((maxD - dc) / (maxD - minD), dc / maxD) * std::pow(dc / minD, -r);
    default: return 1.0f;
  }
}

// Angle 0 means the source points straight at the listener, 180 straight away. A source with a
// zero direction has a dot product of 0 and so counts as 90 degrees.
float ConeGain(const ALsource* s, const float* toward, const float* direction) {
  float cosine = Dot(toward, direction);
  if (cosine > 1.0f) cosine = 1.0f;  // rounding can leave a unit dot product just outside
  if (cosine < -1.0f) cosine = -1.0f;
  const float angle = std::acos(cosine) * 180.0f / kPi;
  const float inner = s->coneInnerAngle, outer = s->coneOuterAngle;
  if (angle < inner) return 1.0f;
  if (angle > outer) return s->coneOuterGain;
  if (!(outer > inner)) return 1.0f;  // on the edge of a cone with no transition band
  // Linear blend from 1 at the inner angle to coneOuterGain at the outer one. Inner 30, outer 90,
  // outer gain 0.4 and angle 60 give 0.5 * (0.4 - 1) + 1 = 0.7.
  return (angle - inner) / (outer - inner) * (s->coneOuterGain - 1.0f) + 1.0f;
}

// Keeps the Doppler quotient away from a zero divisor, which a speed equal to the limit would
// cause. With limit 343.3, a speed of 400 becomes 342.3 and -400 becomes -342.3.
float LimitVelocity(float v, float limit) {
  if (v >= limit) return limit - 1.0f;
  if (v <= -limit) return 1.0f - limit;
  return v;
}

}  // namespace

// Null restores the default, so g_lookup can be called without a check.
void TdAL_SetConfigLookup(TdAL_ConfigLookup lookup) { g_lookup = lookup ? lookup : &DefaultLookup; }

// A zero vector is left as it is instead of being divided by zero; callers then get dot products
// of 0 from it.
void TdAL_Normalize(float* v) {
  const float length = std::sqrt(Dot(v, v));
  if (length > 0.0f) {
    v[0] /= length;
    v[1] /= length;
    v[2] /= length;
  }
}

// Maps a direction to a row of the panning table without trigonometry, from the share of right in
// |forward| + |right|. Forward 1 and right 1 give 64; the folds below turn that into 192 behind
// right, 320 behind left and 448 ahead left. Lengths do not matter, and a zero direction gives row
// 0.
int32_t TdAL_PanPosition(float forward, float right) {
  const float d = std::fabs(forward) + std::fabs(right);
  int32_t p = 0;
  if (d > 0.0f) {
    const float q = std::fabs(right) * 128.0f / d + 0.5f;
    p = q >= 0.0f && q <= 128.5f ? int32_t(q) : 0;  // an infinite direction pans ahead
  }
  if (forward < 0.0f) p = 256 - p;
  if (right < 0.0f) p = 512 - p;
  // A direction just left of ahead can round to p = 0 and then become 512 - 0, one past the table;
  // the wrap brings it back to row 0.
  return ((p % kPanningEntries) + kPanningEntries) % kPanningEntries;
}

// Reads entries such as "fl=-45, fr=45" and overwrites the angles of the speakers named. Speakers
// and angles are parallel arrays and stay paired through the sort. A known speaker that this
// layout lacks is passed over silently; an empty text returns early with both arrays untouched.
void TdAL_SetSpeakerLayout(const char* key, float* angles, int32_t* speakers, int32_t count) {
  const char* value = g_lookup(key, "");
  if (!value || !*value) return;
  char text[256];
  // At most 255 characters are kept. strncpy adds no terminator when the text is longer, so the
  // next line sets it.
  strncpy(text, value, sizeof text - 1);
  text[sizeof text - 1] = 0;
  char* p = text;
  while (*p) {
    while (*p == ',' || isspace(static_cast<unsigned char>(*p))) ++p;
    if (!*p) break;
    char* entry = p;
    while (*p && *p != ',') ++p;
    // Ends the entry at its comma and steps past it, so the string functions below see this entry
    // alone.
    if (*p) *p++ = 0;
    char* eq = strchr(entry, '=');
    // An entry without "=" or without a name before it is dropped with no message.
    if (!eq || eq == entry) continue;
    *eq = 0;
    // Blanks before the "=" are cut off so that "fl = -45" still matches the name "fl".
    for (char* e = eq - 1; e >= entry && isspace(static_cast<unsigned char>(*e)); --e) *e = 0;
    const char* valueText = eq + 1;
    while (isspace(static_cast<unsigned char>(*valueText))) ++valueText;
    const int32_t speaker = SpeakerByName(entry);
    if (speaker < 0) {
      StdoutConsole().Output("Unknown speaker for %s: \"%s\"\n", key, entry);
      continue;
    }
    for (int32_t i = 0; i < count; ++i) {
      if (speakers[i] != speaker) continue;
      // Whole degrees only: text after the digits is ignored, and a value with no digits reads as
      // 0.
      const long degrees = strtol(valueText, nullptr, 10);
      if (degrees >= -180 && degrees <= 180)
        angles[i] = Radians(float(degrees));
      else
        StdoutConsole().Output("Invalid angle for speaker \"%s\": %ld\n", entry, degrees);
      break;
    }
  }
  // Selection sort by angle: the smallest remaining (the first of equal ones) into place.
  for (int32_t i = 0; i < count; ++i) {
    int32_t smallest = i;
    for (int32_t j = i + 1; j < count; ++j)
      if (angles[j] < angles[smallest]) smallest = j;
    if (smallest == i) continue;
    std::swap(angles[i], angles[smallest]);
    std::swap(speakers[i], speakers[smallest]);
  }
}

// Only the channel order changes. The panning rows are indexed by speaker number, so they stay
// valid whatever order is chosen here.
void ALCdevice_struct::SetChannelOrder() {
  static const int32_t kQuad[] = {SPEAKER_FRONT_LEFT, SPEAKER_FRONT_RIGHT, SPEAKER_BACK_LEFT,
                                  SPEAKER_BACK_RIGHT};
  static const int32_t k51[] = {SPEAKER_FRONT_LEFT,    SPEAKER_FRONT_RIGHT, SPEAKER_FRONT_CENTER,
                                SPEAKER_LOW_FREQUENCY, SPEAKER_BACK_LEFT,   SPEAKER_BACK_RIGHT};
  static const int32_t k61[] = {SPEAKER_FRONT_LEFT,    SPEAKER_FRONT_RIGHT, SPEAKER_FRONT_CENTER,
                                SPEAKER_LOW_FREQUENCY, SPEAKER_BACK_CENTER, SPEAKER_SIDE_LEFT,
                                SPEAKER_SIDE_RIGHT};
  static const int32_t k71[] = {SPEAKER_FRONT_LEFT,    SPEAKER_FRONT_RIGHT, SPEAKER_FRONT_CENTER,
                                SPEAKER_LOW_FREQUENCY, SPEAKER_BACK_LEFT,   SPEAKER_BACK_RIGHT,
                                SPEAKER_SIDE_LEFT,     SPEAKER_SIDE_RIGHT};
  const int32_t* order = nullptr;
  int32_t n = 0;
  switch (TdAL_GetFormatFamily(format)) {
    case TdAL_FormatFamily::Quad: order = kQuad, n = 4; break;
    case TdAL_FormatFamily::Surround51: order = k51, n = 6; break;
    case TdAL_FormatFamily::Surround61: order = k61, n = 7; break;
    case TdAL_FormatFamily::Surround71: order = k71, n = 8; break;
    default: return;
  }
  for (int32_t i = 0; i < n; ++i) channelList[i] = order[i];
}

void TdAL_InitPanning(ALCdevice* device) {
  // The loop below writes at most two speakers in each row and depends on the others being zero,
  // also when a device is set up a second time.
  memset(device->panning, 0, sizeof device->panning);
  memset(device->channelList, 0, sizeof device->channelList);
  const TdAL_FormatFamily family = TdAL_GetFormatFamily(device->format);
  SpeakerSet set{};
  if (!DefaultSpeakers(family, &set)) {
    // With no channels, TdAL_CalcSourceGains writes no channel gains for this device.
    device->outputChannelCount = 0;
    device->SetChannelOrder();
    return;
  }
  float angles[8];
  for (int32_t i = 0; i < set.count; ++i) angles[i] = Radians(set.degrees[i]);
  if (family != TdAL_FormatFamily::Mono)
    TdAL_SetSpeakerLayout("layout", angles, set.speakers, set.count);
  device->outputChannelCount = set.count;
  for (int32_t i = 0; i < set.count; ++i) device->channelList[i] = set.speakers[i];

  const int32_t n = set.panning;
  for (int32_t p = 0; p < kPanningEntries; ++p) {
    float* gains = device->panning[p];
    if (n == 1) {
      gains[set.speakers[0]] = 1.0f;
      continue;
    }
    float theta = EntryAngle(p);
    bool placed = false;
    for (int32_t s = 0; s + 1 < n; ++s) {
      // The interval includes its left end only, so a direction exactly on a speaker belongs to
      // one pair.
      if (angles[s] <= theta && theta < angles[s + 1]) {
        // Alpha runs from 0 to a quarter turn across the gap, and cos² + sin² = 1 keeps the total
        // power constant. In stereo, straight ahead is halfway from -90 to 90, so both speakers
        // get about 0.707.
        const float alpha = kHalfPi * (theta - angles[s]) / (angles[s + 1] - angles[s]);
        gains[set.speakers[s]] = std::cos(alpha);
        gains[set.speakers[s + 1]] = std::sin(alpha);
        placed = true;
        break;
      }
    }
    if (placed) continue;
    // Between the last speaker and the first, round the back.
    if (theta < angles[0]) theta += kFullTurn;
    // The divisor is the width of the gap behind the listener: 360 - 90 - 90 = 180 degrees in
    // stereo. Straight behind, -180 has become 180 above, so alpha is 45 degrees and both speakers
    // share equally.
    const float alpha = kHalfPi * (theta - angles[n - 1]) / (kFullTurn + angles[0] - angles[n - 1]);
    gains[set.speakers[n - 1]] = std::cos(alpha);
    gains[set.speakers[0]] = std::sin(alpha);
  }
  device->SetChannelOrder();
}

// Fills ten floats: out[0] to out[8] are gains by output channel, with unused ones at 0, and
// out[9] is the pitch ratio from the Doppler effect. The panning table must have been built by
// TdAL_InitPanning first.
void TdAL_CalcSourceGains(const ALsource* s, const ALCcontext* x, const ALCdevice* device,
                          float gain, float* out, bool spatial) {
  const float dopplerFactor = s->dopplerFactor * x->dopplerFactor;

  // Position P, direction V and velocity W of the source and velocity L of the listener, in
  // the listener's space.
  float P[3], V[3], W[3], L[3] = {0.0f, 0.0f, 0.0f};
  // A head-relative source is already in the listener's space, so its vectors are copied
  // unrotated. L stays zero, which leaves the listener's own movement out of the Doppler ratio.
  if (s->headRelative) {
    memcpy(P, s->position, sizeof P);
    memcpy(V, s->direction, sizeof V);
    memcpy(W, s->velocity, sizeof W);
  } else {
    float at[3], up[3], right[3];
    memcpy(at, x->listenerAt, sizeof at);
    memcpy(up, x->listenerUp, sizeof up);
    TdAL_Normalize(at);
    TdAL_Normalize(up);
    Cross(at, up, right);
    TdAL_Normalize(right);
    auto toListener = [&](const float* v, float* o) {
      o[0] = Dot(v, right);
      o[1] = Dot(v, up);
      // The listener faces negative z in this space, hence the minus sign; the pan lookup below
      // negates z again to get forward.
      o[2] = -Dot(v, at);
    };
    // Only the position is taken relative to the listener. Direction and velocities are rotated
    // but not shifted.
    const float relative[3] = {s->position[0] - x->listenerPosition[0],
                               s->position[1] - x->listenerPosition[1],
                               s->position[2] - x->listenerPosition[2]};
    toListener(relative, P);
    toListener(s->direction, V);
    toListener(s->velocity, W);
    toListener(x->listenerVelocity, L);
  }
  const float distance = std::sqrt(Dot(P, P));
  float toward[3] = {-P[0], -P[1], -P[2]};  // from the source to the listener
  TdAL_Normalize(toward);
  TdAL_Normalize(V);

  float G = Attenuation(s, distance) * gain * ConeGain(s, toward, V);
  // The minimum is applied last, so it wins if it is larger than the maximum.
  if (G > s->maxGain) G = s->maxGain;
  if (G < s->minGain) G = s->minGain;
  G = G * x->listenerGain;

  for (int32_t i = 0; i < 10; ++i) out[i] = 0.0f;
  // Nine at most, because out[9] belongs to the pitch ratio.
  const int32_t channels = device->outputChannelCount < 9 ? device->outputChannelCount : 9;
  if (s->noPanning || !spatial) {
    out[9] = 1.0f;
    for (int32_t i = 0; i < channels; ++i) out[i] = G;
    return;
  }

  float ratio = 1.0f;
  // A zero factor switches Doppler off; the test also protects the division that follows.
  if (dopplerFactor != 0.0f) {
    const float speed = x->speedOfSound * x->dopplerVelocity;
    const float limit = speed / dopplerFactor;
    const float vs = LimitVelocity(Dot(toward, W), limit);
    const float vl = LimitVelocity(Dot(toward, L), limit);
    // A positive vs means the source approaches, which shrinks the divisor and raises the pitch.
    // At speed 343.3, factor 1 and a still listener, an approach at 34.33 gives 343.3 / 308.97,
    // about 1.11.
    ratio = (speed - vl * dopplerFactor) / (speed - vs * dopplerFactor);
  }
  out[9] = ratio;

  // Dividing by the larger of the two keeps the horizontal length at 1 or below and shrinks it
  // steadily inside the reference distance.
  const float r = s->referenceDistance > distance ? s->referenceDistance : distance;
  float px = P[0], pz = P[2];
  if (r > 0.0f) {
    px = P[0] / r;
    pz = P[2] / r;
  }
  const float* table = device->panning[TdAL_PanPosition(-pz, px)];
  // Inside the reference distance, or above and below the listener, part of the sound
  // spreads evenly over the channels.
  const float spread = std::sqrt(px * px + pz * pz);
  // Example in stereo: a source 1 ahead with reference distance 2 has spread 0.5 and even 0.5 /
  // 1.414 = 0.354. Each channel gets 0.5 * 0.707 + 0.354, about 0.707 times G, the same as for a
  // source beyond that distance.
  const float even = (1.0f - spread) / std::sqrt(float(device->outputChannelCount));
  for (int32_t i = 0; i < channels; ++i) {
    const int32_t speaker = device->channelList[i];
    // The low-frequency channel has no direction and its table column stays zero, so it takes the
    // full gain directly.
    if (speaker == SPEAKER_LOW_FREQUENCY)
      out[i] = G;
    else if (speaker >= 0 && speaker < 9)
      out[i] = (spread * table[speaker] + even) * G;
  }
}
