// CPath: points, the sample list (straight: the points; smooth: quadratic pieces between the
// points' midpoints, subdivided to the precision), position at a fraction, edits and drawing.
#include <cmath>
#include <numbers>
#include <cstring>
#include <utility>

#include "runtime/core/convert.h"
#include "runtime/core/memory/grow.h"
#include "runtime/graphics/vertex_builder.h"
#include "runtime/world/paths/path.h"

namespace {

// Speed is averaged together with the position, so it changes gradually along a smooth path as
// well.
PathPoint Mid(const PathPoint& a, const PathPoint& b) {
  return {(a.x + b.x) / 2, (a.y + b.y) / 2, (a.speed + b.speed) / 2};
}
PathPoint Half(const PathPoint& a, const PathPoint& b) {
  return {(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, (a.speed + b.speed) * 0.5f};
}
// Left squared to save a root in the subdivision, so a limit of 16 means a length of 4.
float DistanceSquared(const PathPoint& a, const PathPoint& b) {
  const float dx = b.x - a.x, dy = b.y - a.y;
  return dx * dx + dy * dy;
}
}  // namespace

bool CPath::LoadFromChunk(const DataChunk& c, uint32_t record, uint32_t index) {
  // The fields read are kind, closed flag, precision and point count, from offset 4, with the
  // points following at offset 20. Both reads are checked before Clear, so a record that fails
  // them leaves the path as it was.
  const uint8_t* head = c.Record(uint64_t(record) + 4, 16);
  if (!head) return false;
  uint32_t words[4];
  memcpy(words, head, sizeof words);
  const int32_t count = int32_t(words[3]);
  const uint8_t* points = count >= 0 ? c.Record(uint64_t(record) + 20, uint64_t(count) * sizeof(PathPoint)) : nullptr;
  if (!points) return false;
  Clear();
  m_kind = int32_t(words[0]);
  m_closed = words[1] != 0;
  m_precision = int32_t(words[2]);
  if (count > 0) {
    m_points = static_cast<PathPoint*>(MM_ALLOC(sizeof(PathPoint) * size_t(count), false));
    if (!m_points) return false;
    memcpy(m_points, points, sizeof(PathPoint) * size_t(count));
  }
  m_pointCount = m_pointCapacity = count;
  // A smooth path makes up to 2^precision - 1 samples of each point: they are counted (no further
  // than the budget could pay for) and charged before they are made.
  const int64_t samples = CountSamples(int64_t(c.BudgetLeft() / sizeof(PathSample)));
  if (!c.Charge(uint64_t(samples) * sizeof(PathSample), "path", index)) return false;
  // Room for every counted sample is made up front, so Rebuild does not have to grow the list and
  // drops no sample for lack of memory.
  if (!MM_GrowArray(m_samples, m_sampleCapacity, int32_t(samples ? samples : 1))) return false;
  Rebuild();
  return true;
}

bool CPath::Assign(const CPath& other) {
  if (&other == this) return true;
  // The points and the samples (the other path's, rebuilt from the same points) are both made
  // before anything changes.
  PathPoint* points = nullptr;
  const int32_t count = other.m_pointCount;
  if (count > 0) {
    points = static_cast<PathPoint*>(MM_ALLOC(sizeof(PathPoint) * size_t(count), false));
    if (!points) return false;
    memcpy(points, other.m_points, sizeof(PathPoint) * size_t(count));
  }
  PathSample* samples = nullptr;
  const int32_t sampled = other.m_sampleCount;
  if (sampled > 0) {
    samples = static_cast<PathSample*>(MM_ALLOC(sizeof(PathSample) * size_t(sampled), false));
    if (!samples) {
      MM_FREE(points);
      return false;
    }
    memcpy(samples, other.m_samples, sizeof(PathSample) * size_t(sampled));
  }
  // Nothing can fail from here on, so the old arrays may be released. The samples are copied along
  // with their distances, which is why no Rebuild follows.
  m_kind = other.m_kind;
  m_closed = other.m_closed;
  m_precision = other.m_precision;
  MM_FREE(m_points);
  m_points = points;
  m_pointCount = m_pointCapacity = count;
  MM_FREE(m_samples);
  m_samples = samples;
  m_sampleCount = m_sampleCapacity = sampled;
  m_length = other.m_length;
  return true;
}

// Adds only the other path's points. Kind, closed flag and precision stay this path's own, and a
// null or empty path counts as success.
bool CPath::Append(const CPath* other) {
  if (!other || other->m_pointCount == 0) return true;
  const int32_t added = other->m_pointCount;  // read first: `other` may be this path
  if (added > INT32_MAX - m_pointCount) return false;
  const int32_t total = m_pointCount + added;
  if (!MM_GrowArray(m_points, m_pointCapacity, total)) return false;
  // When a path is appended to itself, other->m_points is read after the growth and so is the
  // current array. Three points are copied from 0..2 to 3..5, giving six.
  memmove(m_points + m_pointCount, other->m_points, sizeof(PathPoint) * size_t(added));
  m_pointCount = total;
  Rebuild();
  return true;
}

// Gives the new point's index, or -1 when there was no memory for it.
int32_t CPath::AddPoint(float x, float y, float speed) {
  return InsertPoint(m_pointCount, x, y, speed) ? m_pointCount - 1 : -1;
}

bool CPath::InsertPoint(int32_t index, float x, float y, float speed) {
  // An index equal to the count is allowed and appends.
  if (index < 0 || index > m_pointCount) return false;
  // Asks for five spare places beyond the new point, so a run of added points does not reallocate
  // each time.
  if (m_pointCount >= m_pointCapacity && !MM_GrowArray(m_points, m_pointCapacity, m_pointCount + 1 + 5)) return false;
  memmove(m_points + index + 1, m_points + index, sizeof(PathPoint) * size_t(m_pointCount - index));
  m_points[index] = PathPoint{x, y, speed};
  ++m_pointCount;
  // Every change to points, kind, closed flag or precision has to end in Rebuild, because
  // GetPosition, Draw and the length use the samples, not the points.
  Rebuild();
  return true;
}

void CPath::ChangePoint(int32_t index, float x, float y, float speed) {
  if (index < 0 || index >= m_pointCount) return;
  m_points[index] = PathPoint{x, y, speed};
  Rebuild();
}

void CPath::DeletePoint(int32_t index) {
  if (index < 0 || index >= m_pointCount) return;
  memmove(m_points + index, m_points + index + 1, sizeof(PathPoint) * size_t(m_pointCount - index - 1));
  --m_pointCount;
  Rebuild();
}

// Kind, closed flag and precision survive. Pointers and capacities are reset together, so the path
// can be filled again afterwards.
void CPath::Clear() {
  MM_FREE(m_points);
  MM_FREE(m_samples);
  m_points = nullptr;
  m_samples = nullptr;
  m_pointCount = m_pointCapacity = 0;
  m_sampleCount = m_sampleCapacity = 0;
  m_length = 0;
}

bool CPath::SetStraightOpenPoints(const PathPoint* points, int32_t count) {
  if (count < 0) count = 0;
  // Growing comes before any other change, so failure leaves the path intact. The given points
  // must not lie in this path's own array, as memcpy does not allow overlap.
  if (!MM_GrowArray(m_points, m_pointCapacity, count)) return false;
  if (count > 0) memcpy(m_points, points, sizeof(PathPoint) * size_t(count));
  m_pointCount = count;
  m_kind = PATH_STRAIGHT;
  m_closed = false;
  Rebuild();
  return true;
}

PathPoint CPath::GetPoint(int32_t index) const {
  // An index out of range gives a point at the origin with speed 1.
  if (index < 0 || index >= m_pointCount) return PathPoint{0, 0, 1};
  return m_points[index];
}

void CPath::SetKind(int32_t kind) {
  // The unsigned comparison also catches negative kinds: -1 becomes a huge number and falls back
  // to straight.
  m_kind = uint32_t(kind) <= 1u ? kind : PATH_STRAIGHT;
  Rebuild();
}

void CPath::SetClosed(bool closed) {
  m_closed = closed;
  Rebuild();
}

void CPath::SetPrecision(int32_t precision) {
  // At precision 0 a smooth piece yields no samples, so an open smooth path runs directly from its
  // first point to its last.
  m_precision = precision < 0 ? 0 : (precision > 8 ? 8 : precision);
  Rebuild();
}

// ---- samples ----

void CPath::AppendSample(float x, float y, float speed) {
  // m_counted at 0 or above means CountSamples is running: the sample is only tallied and the list
  // stays untouched.
  if (m_counted >= 0) {
    ++m_counted;
    return;
  }
  // Without memory for the list's growth the sample is left out: the path is then followed
  // along the samples before it (the points stay as they were set).
  if (m_sampleCount >= m_sampleCapacity && !MM_GrowArray(m_samples, m_sampleCapacity, m_sampleCount + 1 + 10))
    return;
  m_samples[m_sampleCount++] = PathSample{x, y, speed, 0};
}

void CPath::Rebuild() {
  m_sampleCount = 0;
  if (m_kind != PATH_SMOOTH) {
    for (int32_t i = 0; i < m_pointCount; ++i) AppendSample(m_points[i].x, m_points[i].y, m_points[i].speed);
    // A closed path repeats its first point, so the closing side is part of the samples and of the
    // length.
    if (m_closed && m_pointCount > 0) AppendSample(m_points[0].x, m_points[0].y, m_points[0].speed);
  } else {
    RebuildSmooth();
  }
  // Distances are summed along the samples. Closed straight points (0,0), (30,0) and (30,40) give
  // 0, 30, 70 and 120, so the length is 120.
  for (int32_t i = 0; i < m_sampleCount; ++i) {
    if (i == 0) {
      m_samples[0].distance = 0;
      continue;
    }
    const float dx = m_samples[i].x - m_samples[i - 1].x, dy = m_samples[i].y - m_samples[i - 1].y;
    m_samples[i].distance = m_samples[i - 1].distance + std::sqrt(dx * dx + dy * dy);
  }
  m_length = m_sampleCount > 0 ? m_samples[m_sampleCount - 1].distance : 0.0f;
}

// Runs the same smooth code as Rebuild in counting mode, so the two cannot drift apart. The limit
// cuts the smooth count short soon after it is passed, and -1 at the end switches AppendSample
// back to storing.
int64_t CPath::CountSamples(int64_t limit) {
  m_counted = 0;
  m_countLimit = limit;
  if (m_kind != PATH_SMOOTH)
    m_counted = m_pointCount + (m_closed && m_pointCount > 0 ? 1 : 0);
  else
    RebuildSmooth();
  const int64_t n = m_counted;
  m_counted = -1;
  return n;
}

void CPath::RebuildSmooth() {
  const int32_t n = m_pointCount;
  if (n == 0) return;
  if (!m_closed) AppendSample(m_points[0].x, m_points[0].y, m_points[0].speed);
  // Each piece bends around one point, from the midpoint before it to the midpoint after it, so
  // neighbouring pieces meet on a shared side without a corner. An open path has no piece around
  // its two end points, and with two points it is a plain line.
  const int32_t pieces = m_closed ? n : n - 2;
  for (int32_t i = 0; i < pieces; ++i) {
    const PathPoint& p0 = m_points[i % n];
    const PathPoint& p1 = m_points[(i + 1) % n];
    const PathPoint& p2 = m_points[(i + 2) % n];
    SubdividePiece(m_precision, Mid(p0, p1), p1, Mid(p1, p2));
  }
  if (m_closed) {
    if (m_counted >= 0) {
      // The sample list holds nothing from this run while counting, so the repeated first sample
      // is added to the tally by hand.
      if (m_counted > 0) ++m_counted;  // counting: the first sample again
    } else if (m_sampleCount > 0) {
      const PathSample first = m_samples[0];
      AppendSample(first.x, first.y, first.speed);
    }
  } else {
    const PathPoint& last = m_points[n - 1];
    AppendSample(last.x, last.y, last.speed);
  }
}

void CPath::SubdividePiece(int32_t depth, PathPoint a, PathPoint b, PathPoint c) {
  if (depth <= 0 || (m_counted >= 0 && m_counted > m_countLimit)) return;
  // The point halfway along the quadratic curve with control point b. For a (0,0), b (10,0) and c
  // (10,10) it is (7.5, 2.5).
  const PathPoint m{(a.x + b.x + b.x + c.x) * 0.25f, (a.y + b.y + b.y + c.y) * 0.25f,
                    (a.speed + b.speed + b.speed + c.speed) * 0.25f};
  // First half, middle, second half: this order puts the samples in the order of travel, which the
  // distances rely on. A half is split further only while its control leg is longer than 4, so
  // short curves use fewer samples than the precision allows.
  if (DistanceSquared(a, b) > 16) SubdividePiece(depth - 1, a, Half(a, b), m);
  AppendSample(m.x, m.y, m.speed);
  if (DistanceSquared(b, c) > 16) SubdividePiece(depth - 1, m, Half(b, c), c);
}

// ---- queries ----

PathPoint CPath::GetPosition(float t) const {
  const int32_t s = m_sampleCount;
  if (s < 1) return PathPoint{0, 0, 100};
  const PathSample& first = m_samples[0];
  // A length of 0 means that all samples coincide, and returning here avoids a search and a
  // division by zero.
  if (s == 1 || m_length == 0) return PathPoint{first.x, first.y, first.speed};
  t = t < 0 ? 0.0f : (t > 1 ? 1.0f : t);
  if (t == 0) return PathPoint{first.x, first.y, first.speed};
  if (t == 1) {
    const PathSample& last = m_samples[s - 1];
    return PathPoint{last.x, last.y, last.speed};
  }
  const float d = m_length * t;
  // Finds the sample pair around distance d, with j held to s - 2 so that j + 1 exists. With
  // distances 0, 30, 70 and 120, t 0.5 gives d 60, j 1 and a point three quarters along the second
  // side.
  int32_t j = 0;
  while (j < s - 2 && d >= m_samples[j + 1].distance) ++j;
  const PathSample& a = m_samples[j];
  const PathSample& b = m_samples[j + 1];
  const float span = b.distance - a.distance;
  if (span == 0) return PathPoint{a.x, a.y, a.speed};
  const float f = d - a.distance;
  return PathPoint{(b.x - a.x) * f / span + a.x, (b.y - a.y) * f / span + a.y, (b.speed - a.speed) * f / span + a.speed};
}

void CPath::GetCentre(float* cx, float* cy) const {
  // The centre of the box around the points, not around the curve. Without points the two start
  // values cancel out to (0, 0).
  float minX = 100000000.0f, minY = 100000000.0f, maxX = -100000000.0f, maxY = -100000000.0f;
  for (int32_t i = 0; i < m_pointCount; ++i) {
    minX = std::fmin(minX, m_points[i].x);
    maxX = std::fmax(maxX, m_points[i].x);
    minY = std::fmin(minY, m_points[i].y);
    maxY = std::fmax(maxY, m_points[i].y);
  }
  *cx = (minX + maxX) / 2;
  *cy = (minY + maxY) / 2;
}

// ---- edits ----

template <class Edit>
void CPath::EditAboutCentre(Edit edit) {
  float cx, cy;
  // The centre is taken once, before any point moves, since it would shift during the loop
  // otherwise. Speeds are not touched.
  GetCentre(&cx, &cy);
  for (int32_t i = 0; i < m_pointCount; ++i) {
    float x = m_points[i].x - cx, y = m_points[i].y - cy;
    edit(x, y);
    m_points[i].x = x + cx;
    m_points[i].y = y + cy;
  }
  Rebuild();
}

void CPath::Shift(float dx, float dy) {
  for (int32_t i = 0; i < m_pointCount; ++i) {
    m_points[i].x += dx;
    m_points[i].y += dy;
  }
  Rebuild();
}

void CPath::Scale(float sx, float sy) {
  EditAboutCentre([=](float& x, float& y) {
    x *= sx;
    y *= sy;
  });
}

void CPath::Rotate(float degrees) {
  const float a = degrees * std::numbers::pi_v<float> / 180.0f;
  const float c = std::cos(a), s = std::sin(a);
  EditAboutCentre([=](float& x, float& y) {
    // The old x is still needed for y, hence the temporary. With y growing downwards, a point 10
    // to the right of the centre turned by 90 ends up 10 above it.
    const float nx = c * x + s * y;
    y = c * y - s * x;
    x = nx;
  });
}

void CPath::Mirror() {
  EditAboutCentre([](float& x, float&) { x = -x; });
}

void CPath::Flip() {
  EditAboutCentre([](float&, float& y) { y = -y; });
}

void CPath::Reverse() {
  if (m_pointCount < 2) return;
  // With an odd count the last pass swaps the middle point with itself. Each speed travels with
  // its point.
  for (int32_t i = 0; i <= (m_pointCount - 1) / 2; ++i) std::swap(m_points[i], m_points[m_pointCount - 1 - i]);
  Rebuild();
}

// ---- drawing ----

void CPath::Draw(float x, float y, bool absolute, uint32_t colour) const {
  const PathPoint start = GetPosition(0);
  // When absolute, x and y are added to the path's own coordinates. Otherwise the path is moved so
  // that its start lies at (x, y).
  const float ox = absolute ? x : x - start.x;
  const float oy = absolute ? y : y - start.y;
  // One vertex for about every 4 units of length, so a length of 100 asks for 25. A path too short
  // to round up to one vertex draws nothing.
  int count = Real_ClampInt32(std::nearbyint(m_length * 0.25f));
  if (count <= 0) return;
  if (m_closed) ++count;
  auto* v = static_cast<Vertex16*>(VertexBuilder_Alloc(PR_LINESTRIP, nullptr, 16, count));
  if (!v) return;
  const float step = 1.0f / float(count);
  float f = 0;
  for (int i = 0; i < count; ++i) {
    const PathPoint p = GetPosition(f);
    v[i] = Vertex16{p.x + ox, p.y + oy, g_GraphicsDepth, colour};
    f += step;
  }
}
