/*
 * Turns the points of animation curves into lists of samples, reads values off them by linear
 * interpolation and keeps the curves in a table by index. AnimCurve_Load adds a curve for each
 * table entry, and AnimCurve_ReadChannels gives it channels and points. Sampling is put off until
 * Evaluate or Refresh finds it due, because a point carries a newer stamp than its channel or, in
 * Evaluate, because there are no samples yet. The collector reaches points through channels and
 * channels through curves, so storing such a reference goes with a write barrier.
 */
#include "runtime/sequences/anim_curve.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "runtime/core/console.h"
#include "runtime/core/metering/metered_creations.h"
#include "runtime/core/memory/grow.h"
#include "runtime/data/general_info.h"
#include "runtime/sequences/record_reader.h"
#include "runtime/sequences/sequence_records.h"
#include "runtime/sequences/sequence_views.h"

namespace {

SequenceSlotTable<CAnimCurve> g_curves;

// Catmull-rom's padded point list; one buffer for every channel, grown and never shrunk.
std::vector<CurveSample> g_scratch;

}  // namespace

// ---- points ------------------------------------------------------------------------------------

CCurvePoint::CCurvePoint() {
  objectKind = OBJECT_KIND_CURVE_POINT;
  SequenceView_InstallPoint(this);
}

// ---- channels ----------------------------------------------------------------------------------

CAnimCurveChannel::CAnimCurveChannel() {
  objectKind = OBJECT_KIND_ANIMCURVE_CHANNEL;
  SequenceView_InstallChannel(this);
}

CAnimCurveChannel::~CAnimCurveChannel() {
  // Only the array is freed, not the points in it: they are separate objects that the collector
  // reaches through Mark.
  MM_FREE(name);
  MM_FREE(samples);
  MM_FREE(points);
}

void CAnimCurveChannel::VisitHeld(HeldVisitor& visitor) {
  TdObjectBase::VisitHeld(visitor);
  for (int32_t i = 0; i < pointCount; ++i)
    if (points[i]) visitor.Object(points[i]);
}

bool CAnimCurveChannel::Mark(uint32_t* bitmap, int32_t bitCount) {
  if (!TdObjectBase::Mark(bitmap, bitCount)) return false;
  for (int32_t i = 0; i < pointCount; ++i)
    if (points[i]) GC_PushMark(points[i], false);
  return true;
}

void CAnimCurveChannel::Refresh() {
  const int32_t since = modifiedStamp;
  for (int32_t i = 0; i < pointCount; ++i) {
    if (!points[i] || !points[i]->IsModifiedSince(since)) continue;
    RebuildSamples();
    for (int32_t k = 0; k < pointCount; ++k)
      if (points[k]) modifiedStamp = std::max(modifiedStamp, points[k]->modifiedStamp);
    return;
  }
}

// The change counter spares the scan over the points: with samples present it runs once for each
// new counter value. The value is noted before the scan, so a second call with the same counter
// answers false even if the first said true, and the caller has to rebuild at once on a true.
bool CAnimCurveChannel::NeedsRefresh() {
  if (sampleCount == 0) return true;
  const int32_t counter = Sequence_ChangeCounter();
  if (refreshStamp == counter) return false;
  refreshStamp = counter;
  for (int32_t i = 0; i < pointCount; ++i)
    if (points[i] && points[i]->IsModifiedSince(modifiedStamp)) return true;
  return false;
}

// The new array is made before the old one goes, so a failed allocation leaves the channel as it
// was. The list must not be the channel's own points array, which is freed before the copy. The
// samples are not touched here.
bool CAnimCurveChannel::SetPoints(CCurvePoint* const* list, int32_t n) {
  CCurvePoint** made = n > 0 ? static_cast<CCurvePoint**>(MM_ALLOC(sizeof(CCurvePoint*) * size_t(n), false)) : nullptr;
  if (n > 0 && !made) return false;
  MM_FREE(points);
  points = made;
  pointCount = n;
  for (int32_t i = 0; i < n; ++i) {
    points[i] = list[i];
    if (list[i]) GC_WriteBarrier(this, list[i]);
  }
  return true;
}

void CAnimCurveChannel::AppendSample(float x, float y) {
  // Without memory for the growth the sample is left out: the channel is then read along the
  // samples before it (its points stay as they are).
  if (sampleCount == sampleCapacity && !MM_GrowArray(samples, sampleCapacity, sampleCapacity ? sampleCapacity * 2 : 1))
    return;
  samples[sampleCount++] = {x, y};
}

void CAnimCurveChannel::RebuildSamples() {
  sampleCount = 0;
  switch (type) {
    case kBezier: SampleBezier(); break;
    case kCatmullRom: SampleCatmullRom(); break;
    // The points themselves are the samples, and Evaluate draws the straight lines between them.
    default:
      for (int32_t i = 0; i < pointCount; ++i)
        if (points[i]) AppendSample(points[i]->posx, points[i]->value);
      break;
  }
  for (int32_t i = 0; i < pointCount; ++i)
    if (points[i]) modifiedStamp = std::max(modifiedStamp, points[i]->modifiedStamp);
}

// Cubic Bezier segments: the control points are the segment's ends and their handles; t runs
// over N = 2 x iterations steps, t = 1 being reached only by the final point.
void CAnimCurveChannel::SampleBezier() {
  // No samples are left in this case, so the channel evaluates to 0 and, as NeedsRefresh is true
  // without samples, each evaluation comes back here and prints the message again.
  if (pointCount < 2) {
    OutputConsole().Output("Cannot evaluate bezier animation curve, a minimum of 2 points is required");
    return;
  }
  // With 4 iterations a segment gets 8 steps of 0.125, so three points give 2 x 8 + 1 = 17
  // samples. With 0 iterations only the last point is sampled and the channel is constant.
  const int32_t steps = 2 * std::clamp(iterations, 0, kMaxCurveIterations);
  const float dt = steps > 0 ? 1.0f / float(steps) : 0.0f;
  for (int32_t s = 0; s + 1 < pointCount; ++s) {
    const CCurvePoint* a = points[s];
    const CCurvePoint* b = points[s + 1];
    if (!a || !b) continue;
    const float p0x = a->posx, p0y = a->value;
    // Handles are offsets from their own point: a point at (0.5, 2) with the out handle (0.1, 1)
    // has its control point at (0.6, 3).
    const float p1x = p0x + a->handleOutX, p1y = p0y + a->handleOutY;
    const float p2x = b->posx + b->handleInX, p2y = b->value + b->handleInY;
    const float p3x = b->posx, p3y = b->value;
    for (int32_t j = 0; j < steps; ++j) {
      const float t = float(j) * dt;
      const float u = 1.0f - t;
      const float w1 = 3.0f * u * u * t, w0 = u * u * u, w2 = 3.0f * u * t * t, w3 = t * t * t;
      AppendSample(w1 * p1x + w0 * p0x + w2 * p2x + w3 * p3x, w1 * p1y + w0 * p0y + w2 * p2y + w3 * p3y);
    }
  }
  const CCurvePoint* last = points[pointCount - 1];
  if (last) AppendSample(last->posx, last->value);
}

namespace {

// The knot interval between two points: the square root of their distance (centripetal), with
// coincident points 0.01 apart.
double KnotInterval(const CurveSample& a, const CurveSample& b) {
  const float dx = b.x - a.x, dy = b.y - a.y;
  float d2 = dx * dx + dy * dy;
  // A zero interval would become a divisor in SampleCatmullRom, where the doubled end points meet
  // this case. The 0.0001 is a squared distance, so the interval comes out as 0.1.
  if (d2 == 0.0f) d2 = 0.0001f;
  return std::pow(std::sqrt(double(d2)), 0.5);
}

float Lerp2(double wa, float a, double wb, float b) { return float(wa * double(a) + wb * double(b)); }

}  // namespace

// Centripetal Catmull-Rom through the points, evaluated with the Barry-Goldman pyramid on values
// moved to start at 0 and scaled down to a range of 1 when they span more.
void CAnimCurveChannel::SampleCatmullRom() {
  const int32_t n = pointCount;
  if (n < 2) {
    OutputConsole().Output("Cannot evaluate catmull-rom animation curve, a minimum of 2 points is required");
    return;
  }
  for (int32_t i = 0; i < n; ++i)
    if (!points[i]) return;
  float lo = points[0]->value, hi = points[0]->value;
  for (int32_t i = 1; i < n; ++i) {
    lo = std::min(lo, points[i]->value);
    hi = std::max(hi, points[i]->value);
  }
  // KnotInterval mixes x and value distances, so a wide value range would drown the x steps.
  // Values from 10 to 30 give lo 10 and scale 20, and 25 becomes 0.75; a range of 0.4 keeps scale
  // 1 and is only moved.
  const float range = hi - lo;
  const float scale = range > 1.0f ? range : 1.0f;
  const float inverse = 1.0f / scale;
  // The list has two extra places because the first and last points are doubled, which gives the
  // end segments a neighbour on both sides. The pointer is taken after the resize, which may move
  // the buffer.
  if (g_scratch.size() < size_t(n) + 2) g_scratch.resize(size_t(n) + 2);
  CurveSample* q = g_scratch.data();
  for (int32_t i = 0; i < n; ++i) q[i + 1] = {points[i]->posx, (points[i]->value - lo) * inverse};
  q[0] = q[1];
  q[n + 1] = q[n];
  for (int32_t s = 0; s + 1 < n; ++s) {
    // The piece drawn runs from p1 to p2, with p0 and p3 only shaping it. The knot of p0 is taken
    // as 0, which leaves t1 and t2 as plain divisors below.
    const CurveSample p0 = q[s], p1 = q[s + 1], p2 = q[s + 2], p3 = q[s + 3];
    const double t1 = KnotInterval(p0, p1);
    const double t2 = t1 + KnotInterval(p1, p2);
    const double t3 = t2 + KnotInterval(p2, p3);
    float previousX = p1.x;
    const int32_t steps = std::clamp(iterations, 0, kMaxCurveIterations);
    for (int32_t j = 0; j < steps; ++j) {
      // t stops one step short of t2, since p2 is the first sample of the next segment or the
      // final one added after the loop.
      const double t = t1 + double(j) * (t2 - t1) / double(steps);
      float c[2];
      const float v0[2] = {p0.x, p0.y}, v1[2] = {p1.x, p1.y}, v2[2] = {p2.x, p2.y}, v3[2] = {p3.x, p3.y};
      for (int k = 0; k < 2; ++k) {
        const float a1 = Lerp2((t1 - t) / t1, v0[k], t / t1, v1[k]);
        const float a2 = Lerp2((t2 - t) / (t2 - t1), v1[k], (t - t1) / (t2 - t1), v2[k]);
        const float a3 = Lerp2((t3 - t) / (t3 - t2), v2[k], (t - t2) / (t3 - t2), v3[k]);
        const float b1 = Lerp2((t2 - t) / t2, a1, t / t2, a2);
        const float b2 = Lerp2((t3 - t) / (t3 - t1), a2, (t - t1) / (t3 - t1), a3);
        c[k] = Lerp2((t2 - t) / (t2 - t1), b1, (t - t1) / (t2 - t1), b2);
      }
      // The bisection in Evaluate needs x that never falls, and the spline can swing back. So x is
      // held between the previous sample and p2; the value is not limited and may overshoot the
      // points.
      const float x = std::min(std::max(c[0], previousX), p2.x);
      previousX = x;
      AppendSample(x, c[1] * scale + lo);
    }
  }
  AppendSample(points[n - 1]->posx, points[n - 1]->value);
}

float CAnimCurveChannel::Evaluate(float position) {
  if (NeedsRefresh()) {
    RebuildSamples();
    // The newest stamp is taken so that only later changes to a point call for another rebuild.
    modifiedStamp = Sequence_NewestStamp();
  }
  const int32_t n = sampleCount;
  if (n == 0) return 0;
  if (n == 1) return samples[0].y;
  float t = position;
  if (t < 0) t = 0;
  if (t > 1) t = 1;
  // Bisection for the segment; the halves are chosen without a branch (the comparison is a
  // coin toss for the predictor, and a channel has hundreds of samples).
  int32_t lo = 0, hi = n - 1, mid = hi / 2;
  // mid + 1 stays within the list because the loop keeps lo < hi <= n - 1. For samples at x 0, 0.5
  // and 1 with values 0, 10 and 20, t = 0.7 ends with mid 1, and the result is 0.2 / 0.5 x 10 + 10
  // = 14. A t outside the x range of the samples ends in the first or last segment, whose line is
  // carried on.
  while (mid != lo) {
    const bool right = samples[mid].x <= t;
    lo = right ? mid : lo;
    hi = right ? hi : mid;
    mid = (lo + hi) / 2;
  }
  const CurveSample& a = samples[mid];
  const CurveSample& b = samples[mid + 1];
  if (a.x == b.x) return a.y;
  return (t - a.x) / (b.x - a.x) * (b.y - a.y) + a.y;
}

// ---- curves ------------------------------------------------------------------------------------

CAnimCurve::CAnimCurve() {
  objectKind = OBJECT_KIND_ANIMCURVE;
  SequenceView_InstallCurve(this);
}

CAnimCurve::~CAnimCurve() {
  // With the collector on, PreFree empties the slot instead.
  if (!g_GCEnabled) g_curves.Forget(this);
  MM_FREE(name);
  MM_FREE(channels);
}

void CAnimCurve::VisitHeld(HeldVisitor& visitor) {
  TdObjectBase::VisitHeld(visitor);
  for (int32_t i = 0; i < channelCount; ++i)
    if (channels[i]) visitor.Object(channels[i]);
}

bool CAnimCurve::Mark(uint32_t* bitmap, int32_t bitCount) {
  if (!TdObjectBase::Mark(bitmap, bitCount)) return false;
  for (int32_t i = 0; i < channelCount; ++i)
    if (channels[i]) GC_PushMark(channels[i], false);
  return true;
}

void CAnimCurve::PreFree() {
  g_curves.Forget(this);
  TdObjectBase::PreFree();
}

void CAnimCurve::Refresh() {
  const int32_t since = modifiedStamp;
  for (int32_t i = 0; i < channelCount; ++i)
    if (channels[i] && channels[i]->IsModifiedSince(since))
      modifiedStamp = std::max(modifiedStamp, channels[i]->modifiedStamp);
}

bool CAnimCurve::SetChannels(CAnimCurveChannel* const* list, int32_t n) {
  auto* made =
      n > 0 ? static_cast<CAnimCurveChannel**>(MM_ALLOC(sizeof(CAnimCurveChannel*) * size_t(n), false)) : nullptr;
  if (n > 0 && !made) return false;
  MM_FREE(channels);
  channels = made;
  channelCount = n;
  for (int32_t i = 0; i < n; ++i) {
    channels[i] = list[i];
    if (list[i]) GC_WriteBarrier(this, list[i]);
  }
  return true;
}

int32_t CAnimCurve::FindChannel(const char* wanted) const {
  // Names match by exact case, and of two equal ones the first channel is found.
  if (!wanted) return -1;
  for (int32_t i = 0; i < channelCount; ++i)
    if (channels[i] && channels[i]->name && strcmp(channels[i]->name, wanted) == 0) return i;
  return -1;
}

// ---- the curve table ---------------------------------------------------------------------------

SequenceSlotTable<CAnimCurve>& CAnimCurveManager::Table() { return g_curves; }

CAnimCurve* CAnimCurveManager::AddCurve() {
  CAnimCurve* curve = g_curves.Adopt(new CAnimCurve());
  // A failed bounded run (a debugger's watch) takes back what it made.
  if (curve)
    Metered_NoteCreated([](int64_t index) { DestroyCurve(g_curves.Get(int32_t(index))); }, curve->index,
                        MeteredName{REFTYPE_ANIMCURVE, curve->index, false, curve});
  return curve;
}

CAnimCurve* CAnimCurveManager::GetCurve(int32_t index) { return g_curves.Get(index); }
bool CAnimCurveManager::Contains(const CAnimCurve* curve) { return g_curves.Contains(curve); }
void CAnimCurveManager::DestroyCurve(CAnimCurve* curve) { g_curves.Release(curve); }
bool CAnimCurveManager::Forget(CAnimCurve* curve) { return g_curves.Forget(curve); }
int32_t CAnimCurveManager::Capacity() { return g_curves.capacity; }

bool AnimCurve_Exists(int32_t index) { return g_curves.Get(index) != nullptr; }

const char* AnimCurve_GetName(int32_t index) {
  const CAnimCurve* curve = g_curves.Get(index);
  // The text belongs to the curve and is freed with it; null means no such curve or one without a
  // name.
  return curve ? curve->name : nullptr;
}

int32_t AnimCurve_FindByName(const char* name) {
  if (!name) return -1;
  for (int32_t i = 0; i < g_curves.capacity; ++i) {
    const CAnimCurve* curve = g_curves.slots[i];
    if (curve && curve->name && strcmp(curve->name, name) == 0) return curve->index;
  }
  return -1;
}

void AnimCurve_ListIds(std::vector<int32_t>& out) {
  for (int32_t i = 0; i < g_curves.capacity; ++i)
    if (g_curves.slots[i]) out.push_back(i);
}

void AnimCurve_ReportTables(MeteredTables& tables) {
  size_t live = 0;
  for (int32_t i = 0; i < g_curves.capacity; ++i) live += g_curves.slots[i] != nullptr;
  tables.Table("animation curves", live);
}

// ---- reading -----------------------------------------------------------------------------------

bool AnimCurve_ReadChannels(RecordReader& r, CAnimCurve* curve) {
  const int32_t count = r.Count(16);
  if (!r.Ok()) return false;
  auto** channels = count > 0
                        ? static_cast<CAnimCurveChannel**>(MM_ALLOC(sizeof(CAnimCurveChannel*) * size_t(count), true))
                        : nullptr;
  if (count > 0 && !channels) {
    r.Fail("finds no memory for the curve's channels");
    return false;
  }
  // The array is attached before it is filled, so a collection or a failed read finds a list whose
  // open slots are null. An array held before would be lost, so the curve has to come in without
  // channels.
  curve->channelCount = count;
  curve->channels = channels;
  curve->MarkModified();
  // A channel or point without memory fails the read; the slots not reached stay null.
  for (int32_t i = 0; i < count && r.Ok(); ++i) {
    auto* ch = new CAnimCurveChannel();
    if (!ch) {
      r.Fail("finds no memory for a channel");
      break;
    }
    curve->channels[i] = ch;
    GC_WriteBarrier(curve, ch);
    ch->name = String_Duplicate(r.Text());
    ch->type = r.I32();
    ch->iterations = r.I32();
    if (r.Ok() && (ch->iterations < 0 || ch->iterations > kMaxCurveIterations))
      r.Fail("gives a channel more iterations than a curve may have");
    const int32_t points = r.Count(24);
    if (!r.Ok()) break;
    ch->points = points > 0 ? static_cast<CCurvePoint**>(MM_ALLOC(sizeof(CCurvePoint*) * size_t(points), true)) : nullptr;
    if (points > 0 && !ch->points) {
      r.Fail("finds no memory for a channel's points");
      break;
    }
    ch->pointCount = points;
    ch->MarkModified();
    for (int32_t k = 0; k < points; ++k) {
      auto* p = new CCurvePoint();
      if (!p) {
        r.Fail("finds no memory for a point");
        break;
      }
      p->posx = r.F32();
      p->value = r.F32();
      p->handleInX = r.F32();
      p->handleInY = r.F32();
      p->handleOutX = r.F32();
      p->handleOutY = r.F32();
      p->MarkModified();
      ch->points[k] = p;
      GC_WriteBarrier(ch, p);
    }
  }
  return r.Ok();
}

bool AnimCurve_Load(const DataChunk& c) {
  int32_t count = 0;
  if (!RecordTable_Count(c, "curve", &count)) return false;
  if (count <= 0) return true;
  for (int32_t i = 0; i < count; ++i) {
    uint32_t record = 0;
    // Entry i of the offset table lies at 8 + 4 x i, so curve 3 has its offset at 20.
    c.ReadU32(8 + uint32_t(i) * 4, &record);
    CAnimCurve* curve = CAnimCurveManager::AddCurve();
    if (!curve) {
      LoadGame_ChunkError(c, "curve %d: no memory for it", i);
      return false;
    }
    // AnimCurve_FindByName answers with this field and AnimCurve_ListIds with the slot number, so
    // the index of a curve has to equal its slot.
    curve->index = i;
    curve->fromDataFile = true;
    if (record == 0) continue;  // no record: an empty curve keeps the slot
    RecordReader r(c, record);
    curve->name = String_Duplicate(r.Text());
    r.U32();  // graph type
    // The curves made so far, this one included, stay in the table after a failure.
    if (!AnimCurve_ReadChannels(r, curve)) {
      LoadGame_ChunkError(c, "curve %d: its record at offset %u %s", i, record, r.Why());
      return false;
    }
    if (!LoadGame_ChargeRecord(c, r.Position() - record, "curve", uint32_t(i))) return false;
  }
  return true;
}
