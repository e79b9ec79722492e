// The value cache of real and colour tracks: building a row from the keyframes, evaluating it
// at a time and integrating it over a span.
#include <algorithm>

#include "runtime/core/console.h"
#include "runtime/core/memory/grow.h"
#include "runtime/sequences/anim_curve.h"
#include "runtime/sequences/tracks.h"

namespace {

// Appends one cache point per sample of a curve channel (resampled first when its points
// changed): time = start + span x sample x, value = scale x sample y.
void AppendChannelPoints(CAnimCurve* curve, CSequenceParameterTrack* track, int32_t channelIndex, int32_t row,
                         float start, float span, float valueScale) {
  CAnimCurveChannel* channel = curve->channels[channelIndex];
  if (!channel) return;
  // The refresh has to come before the loop, which reads the sample count and the samples it
  // rebuilds.
  if (channel->NeedsRefresh()) {
    channel->RebuildSamples();
    channel->modifiedStamp = Sequence_NewestStamp();
  }
  for (int32_t i = 0; i < channel->sampleCount; ++i) {
    CachePoint* p = track->AppendPoint(row);
    // Without memory the rest of the channel is dropped and the points already added stay usable.
    if (!p) return;
    // With start 10 and span 20, a sample at x 0.5 lands at time 20.
    p->time = start + span * channel->samples[i].x;
    p->value = valueScale * channel->samples[i].y;
  }
}

// One byte of a packed 0xAABBGGRR colour as 0..1: row 0 alpha, 1 red, 2 green, 3 blue.
float ColourComponent(uint32_t colour, int32_t row) {
  static const int kShift[4] = {24, 0, 8, 16};
  if (row < 0 || row > 3) return 0;
  return float((colour >> kShift[row]) & 0xFFu) / 255.0f;
}

// The key as a key of the track's own class (colour keys in a colour track, real keys in a real
// one); a key of any other type counts as no key.
CCurveTrackKey* OwnKey(CTrackKeyBase* key, bool colour) {
  CCurveTrackKey* k = KeyAs<CCurveTrackKey>(key);
  return k && (k->keyType == KEY_COLOUR) == colour ? k : nullptr;
}

}  // namespace

CSequenceRealTrack::CSequenceRealTrack() {
  type = TRACK_REAL;
  keyType = KEY_REAL;
}

CSequenceColorTrack::CSequenceColorTrack() {
  type = TRACK_COLOUR;
  keyType = KEY_COLOUR;
}

CSequenceParameterTrack::~CSequenceParameterTrack() {
  // BeginRow sets new rows to null before it raises cacheRowCount, so each pointer below the count
  // is either null or an allocation of this track.
  for (int32_t i = 0; i < cacheRowCount; ++i) MM_FREE(cacheRows[i]);
  MM_FREE(cacheRows);
  MM_FREE(cachePointCounts);
  MM_FREE(cacheCapacities);
}

bool CSequenceParameterTrack::IsKeyframeStoreModifiedSince(int32_t stamp) {
  return keyframeStore && keyframeStore->IsModifiedSince(stamp);
}

// Without a store the result is -1, which cannot raise the stamp kept by EvaluateRow.
int32_t CSequenceParameterTrack::GetKeyframeStoreStamp() { return keyframeStore ? keyframeStore->modifiedStamp : -1; }

bool CSequenceParameterTrack::HasKeys() {
  return IsTrackEnabled() && keyframeStore && keyframeStore->keyframeCount > 0;
}

bool CSequenceRealTrack::Evaluate(int32_t row, float time, float sequenceLength, TrackValue* out) {
  if (!HasKeys()) return false;
  return EvaluateRow(row, time, sequenceLength, &out->real);
}

bool CSequenceColorTrack::Evaluate(int32_t, float time, float sequenceLength, TrackValue* out) {
  if (!HasKeys()) return false;
  // The row argument is ignored, because a colour needs its four rows together: alpha, red, green,
  // blue. If one fails, out is not written.
  uint32_t bytes[4];
  for (int32_t r = 0; r < 4; ++r) {
    float c = 0;
    if (!EvaluateRow(r, time, sequenceLength, &c)) return false;
    const float scaled = c * 255.0f;
    // Values are clamped before the conversion, since a negative or too large float has no defined
    // result as an unsigned integer. In between they are truncated, so 0.5 gives 127.
    bytes[r] = scaled <= 0 ? 0u : scaled >= 255 ? 255u : uint32_t(scaled);
  }
  out->colour = bytes[0] << 24 | bytes[3] << 16 | bytes[2] << 8 | bytes[1];
  return true;
}

// Adds a zeroed point at the end of a row that BeginRow has created. Growth doubles the capacity
// (1, 2, 4, 8) and may move the row, so the returned pointer holds only until the next append. On
// failure the count is unchanged.
CachePoint* CSequenceParameterTrack::AppendPoint(int32_t row) {
  int32_t& count = cachePointCounts[row];
  if (count < 0) count = 0;
  int32_t& capacity = cacheCapacities[row];
  if (count == capacity && !MM_GrowArray(cacheRows[row], capacity, capacity ? capacity * 2 : 1)) return nullptr;
  CachePoint* p = &cacheRows[row][count++];
  *p = {0, 0};
  return p;
}

bool CSequenceParameterTrack::BeginRow(int32_t row) {
  if (row >= cacheRowCount) {
    const int32_t rows = row + 1;
    // The three arrays grow, or the row count stays (an array grown alone holds more than the
    // count says).
    if (!MM_ResizeArray(cachePointCounts, uint64_t(rows)) || !MM_ResizeArray(cacheCapacities, uint64_t(rows)) ||
        !MM_ResizeArray(cacheRows, uint64_t(rows)))
      return false;
    // A count of -1 marks a row nobody has asked for, while 0 is a row begun but empty. Going from
    // 1 row to row 3 leaves rows 1 and 2 at -1, and just row 3 is set to 0 below.
    for (int32_t i = cacheRowCount; i < rows; ++i) {
      cachePointCounts[i] = -1;
      cacheCapacities[i] = 0;
      cacheRows[i] = nullptr;
    }
    cacheRowCount = rows;
  }
  // Restarting a row keeps its memory, so a rebuild of similar size needs no new allocation.
  cachePointCounts[row] = 0;
  return true;
}

void CSequenceParameterTrack::BuildRow(int32_t row, float sequenceLength, bool colour) {
  if (!BeginRow(row)) return;
  IKeyframeStore* store = keyframeStore;
  // A point the row has no memory for is left out (the row's values come from those it has).
  auto point = [&](float time, float value) {
    if (CachePoint* p = AppendPoint(row)) *p = {time, value};
  };
  if (!store) return;
  // Points are appended in store order and EvaluateRow searches them by halving, so the keyframes
  // must be in ascending frame order.
  const int32_t n = std::min(GetKeyframeCount(), store->keyframeCount);
  const float x = sequenceLength + 1;
  // Colour keys hold their value one frame less than real keys.
  const float holdBack = colour ? 1.0f : 0.0f;
  for (int32_t i = 0; i < n; ++i) {
    const KeyframeBase* kf = store->keyframes[i];
    const KeyframeBase* next = i + 1 < n ? store->keyframes[i + 1] : nullptr;
    CCurveTrackKey* key = OwnKey(kf->KeyOf(row), colour);
    if (!key) {
      // A keyframe without a key for this row falls back to its first key. For colours that always
      // counts; a real key has to have a curve, whose channels can supply several rows.
      CCurveTrackKey* first = OwnKey(kf->GetFirstKey(), colour);
      if (first && (colour || first->HasCurve())) key = first;
    }
    if (!key) continue;
    if (!key->HasCurve()) {
      const float v = colour ? ColourComponent(KeyAs<CColorTrackKey>(key)->colour, row)
                             : KeyAs<CRealTrackKey>(key)->value;
      point(kf->frame, v);
      if (!kf->stretch) {
        // A real key at frame 10 with length 5 gets points at 10 and 15, a colour key at 10 and
        // 14. A length of 1 or less needs no second point.
        if (kf->length > 1) point(kf->frame + kf->length - holdBack, v);
      } else if (!next) {
        if (x - kf->frame > 1) point(x, v);
      } else if (next->frame > kf->frame + 1) {
        // A stretched key lasts until the next keyframe: from 10 with the next at 20, the second
        // point is at 20 for real keys and 19 for colour keys.
        point(next->frame - holdBack, v);
      }
      continue;
    }
    float span = float(int32_t(kf->length));
    if (kf->stretch) {
      if (!next) {
        if (x <= 0) continue;
        span = float(int32_t(x - kf->frame));
      } else if (next->frame > kf->frame) {
        // If the next keyframe does not start later, the span stays at the key's own length.
        span = float(int32_t(next->frame - kf->frame));
      }
    }
    CAnimCurve* curve = key->curveEmbedded ? key->curve : CAnimCurveManager::GetCurve(key->curveIndex);
    if (!curve) {
      OutputConsole().Output("Could not find anim curve.\n");
      continue;
    }
    if (curve->channelCount == 0) continue;
    // A curve with fewer channels than rows repeats its last channel, so a single channel drives
    // all four colour rows.
    const int32_t channel = row < curve->channelCount ? row : curve->channelCount - 1;
    // The colour scale turns curve values in 0..255 into the 0..1 range that ColourComponent gives
    // for plain keys.
    AppendChannelPoints(curve, this, channel, row, kf->frame, span, colour ? 1.0f / 255.0f : 1.0f);
  }
}

bool CSequenceParameterTrack::EvaluateRow(int32_t row, float t, float sequenceLength, float* out) {
  if (!out || row < 0) return false;
  bool build = row >= cacheRowCount || cachePointCounts[row] <= 0;
  // The store is asked about changes at most once per value of the global change counter, which
  // keeps repeated evaluations cheap.
  if (!build && refreshStamp < Sequence_ChangeCounter()) {
    build = IsKeyframeStoreModifiedSince(modifiedStamp);
    refreshStamp = Sequence_ChangeCounter();
  }
  if (build) {
    const int32_t rows = std::max(cacheRowCount, row + 1);
    // The stamps belong to the whole track, so rows already in use are rebuilt together with the
    // requested one; otherwise they would stay old under a new stamp. The range test comes first
    // because it guards the read of cachePointCounts.
    for (int32_t i = 0; i < rows; ++i)
      if (i >= cacheRowCount || cachePointCounts[i] != -1 || i == row) BuildCache(i, sequenceLength);
    modifiedStamp = std::max(modifiedStamp, GetKeyframeStoreStamp());
  }
  if (row >= cacheRowCount) return false;  // no memory for the row
  const int32_t n = cachePointCounts[row];
  if (n <= 0) return false;
  const CachePoint* p = cacheRows[row];
  if (t < p[0].time) {
    *out = p[0].value;
  } else if (t > p[n - 1].time) {
    *out = p[n - 1].value;
  } else {
    // Finds the last point at or before t. With times 0, 10, 20, 30 and t = 25, mid goes 2, 3, 2
    // and stops, and h is then 0.5. Of points with equal times the later one wins, which gives a
    // clean step.
    int32_t lo = 0, hi = n, mid = n / 2;
    while (mid != lo) {
      if (p[mid].time <= t) lo = mid;
      else hi = mid;
      mid = (lo + hi) / 2;
    }
    if (interpolation != 0 && mid != n - 1) {
      const float d = p[mid + 1].time - p[mid].time;
      const float h = d > 0 ? (t - p[mid].time) / d : 0.0f;
      *out = (1 - h) * p[mid].value + h * p[mid + 1].value;
    } else {
      *out = p[mid].value;
    }
  }
  return true;
}

bool CSequenceParameterTrack::IntegrateRow(int32_t row, float a, float b, float* out) const {
  if (!out || !IsTrackEnabled() || !keyframeStore || keyframeStore->keyframeCount == 0) return false;
  // This method is const and never builds the cache, so the row must have been evaluated before.
  if (row < 0 || row >= cacheRowCount || cachePointCounts[row] <= 0) return false;
  const float d = b - a;
  if (d <= 0) {
    *out = 0;
    return true;
  }
  const int32_t n = cachePointCounts[row];
  const CachePoint* p = cacheRows[row];
  if (n == 1) {
    *out = d * p[0].value;
    return true;
  }
  float e = 0;
  // The part of the span before the first point counts with the first point's value.
  const float head = std::min(p[0].time, b) - a;
  if (head > 0) e = head * p[0].value;
  int32_t k = 0;
  for (; p[k].time < b && k < n - 1; ++k) {
    if (!(p[k + 1].time > a)) continue;
    float w = std::min(p[k + 1].time, b) - p[k].time;
    if (!(w > 0)) continue;
    const float s = a - p[k].time;
    if (interpolation == 1) {
      const float m = (p[k + 1].value - p[k].value) / (p[k + 1].time - p[k].time);
      float v = p[k].value;
      if (s > 0) {
        w -= s;
        v = p[k].value + m * s;
      }
      // The area under a straight line: start value times width plus half the slope times the
      // width squared. For points (0, 0) and (10, 10) from 2 to 6, v is 2, w is 4 and m is 1, so 8
      // + 8 = 16.
      e += v * w + 0.5f * m * w * w;
    } else {
      if (s > 0) w -= s;
      e += w * p[k].value;
    }
  }
  const float tail = b - p[k].time;
  if (tail > 0) e += tail * p[k].value;
  *out = std::max(e, 0.0f);
  return true;
}
