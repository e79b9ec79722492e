#include "runtime/sequences/anim_curve.h"

#include <cmath>
#include <cstring>

#include "runtime/data/data_image.h"
#include "runtime/data/general_info.h"

namespace {

std::vector<AnimCurve> g_curves;

// A name at an image offset (0: none); false when the offset names no text of the image.
bool ReadName(const DataChunk& c, uint32_t offset, std::string* out) {
  out->clear();
  if (offset == 0) return true;
  DataText why;
  const char* text = c.Text(offset, &why);
  if (!text) return false;
  *out = text;
  return true;
}

bool ReadWord(const DataChunk& c, uint32_t* at, uint32_t* out) {
  if (!c.Word(*at, out)) return false;
  *at += 4;
  return true;
}

// One channel record at *at; *at ends just past its last point.
bool ReadChannel(const DataChunk& c, uint32_t* at, AnimCurveChannel* ch) {
  uint32_t name, type, iterations, count;
  if (!ReadWord(c, at, &name) || !ReadWord(c, at, &type) || !ReadWord(c, at, &iterations) || !ReadWord(c, at, &count) ||
      !ReadName(c, name, &ch->name))
    return false;
  ch->type = int32_t(type);
  ch->iterations = int32_t(iterations);
  if (int32_t(count) <= 0) return true;
  const uint8_t* points = c.Record(*at, uint64_t(count) * 24);
  if (!points) return false;
  ch->points.resize(count);
  memcpy(ch->points.data(), points, size_t(count) * 24);
  *at += count * 24;
  return true;
}

}  // namespace

float AnimCurveChannel::Evaluate(float position) const {
  const size_t n = points.size();
  if (n == 0) return 0;
  if (n == 1) return points[0][1];
  float t = position;
  if (t < 0) t = 0;
  if (t > 1) t = 1;
  // Bisection over the samples for the segment that holds t.
  size_t lo = 0, hi = n - 1, mid = hi / 2;
  while (mid != lo) {
    if (points[mid][0] <= t)
      lo = mid;
    else
      hi = mid;
    mid = (lo + hi) / 2;
  }
  const auto& a = points[mid];
  const auto& b = points[mid + 1];
  if (a[0] == b[0]) return a[1];
  return (t - a[0]) / (b[0] - a[0]) * (b[1] - a[1]) + a[1];
}

int32_t AnimCurve::FindChannel(const char* wanted) const {
  for (size_t i = 0; i < channels.size(); ++i)
    if (channels[i].name == wanted) return int32_t(i);
  return -1;
}

bool AnimCurve_Load(const DataChunk& c) {
  g_curves.clear();
  int32_t count = 0;
  if (!c.ReadI32(4, &count)) {
    LoadGame_ChunkError(c, "the curve count lies outside the chunk");
    return false;
  }
  if (count <= 0) return true;
  if (uint64_t(count) * 4 > c.length) {
    LoadGame_ChunkError(c, "%d curves do not fit in the chunk", count);
    return false;
  }
  g_curves.resize(size_t(count));
  for (int32_t i = 0; i < count; ++i) {
    uint32_t record = 0;
    c.ReadU32(8 + uint32_t(i) * 4, &record);
    if (record == 0) continue;  // no record: an empty curve keeps the slot
    AnimCurve& curve = g_curves[size_t(i)];
    uint32_t at = record, name, graph, channels;
    // Each channel record takes at least 16 bytes of the file: they are there before any is made.
    if (!ReadWord(c, &at, &name) || !ReadWord(c, &at, &graph) || !ReadWord(c, &at, &channels) ||
        !ReadName(c, name, &curve.name) || int32_t(channels) < 0 || !c.InImage(at, uint64_t(channels) * 16)) {
      LoadGame_ChunkError(c, "curve %d: its record at offset %u is not readable", i, record);
      return false;
    }
    for (uint32_t k = 0; k < channels; ++k) {
      AnimCurveChannel ch;
      if (!ReadChannel(c, &at, &ch)) {
        LoadGame_ChunkError(c, "curve %d: a channel record lies outside the file", i);
        return false;
      }
      curve.channels.push_back(std::move(ch));
    }
  }
  return true;
}

void AnimCurve_FreeAll() { g_curves.clear(); }
int32_t AnimCurve_Count() { return int32_t(g_curves.size()); }
bool AnimCurve_Exists(int32_t index) { return index >= 0 && index < AnimCurve_Count(); }
const AnimCurve* AnimCurve_Get(int32_t index) { return AnimCurve_Exists(index) ? &g_curves[size_t(index)] : nullptr; }
