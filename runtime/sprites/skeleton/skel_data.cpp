// The kit's data records: colours, attachments with their geometry, skins, curves and timeline
// lookups, and the skeleton data's name lookups.
#include "runtime/sprites/skeleton/skel_data.h"

#include <algorithm>
#include <cmath>

#include "runtime/sprites/skeleton/skel_atlas.h"
#include "runtime/sprites/skeleton/skel_pose.h"
#include "runtime/sprites/skeleton/skeleton_math.h"

namespace skel {

namespace {
float Clamp01(float v) { return v > 0 ? (v < 1 ? v : 1) : 0; }  // NaN fails v > 0: 0

// A point of bone space posed by the bone.
inline void Pose(const Bone& b, float x, float y, float* out) {
  // a and c are where the bone's x axis points, b and d its y axis: the point (1, 0) lands at (a +
  // worldX, c + worldY).
  out[0] = x * b.a + y * b.b + b.worldX;
  out[1] = x * b.c + y * b.d + b.worldY;
}
}  // namespace

void Color::Clamp() {
  r = Clamp01(r);
  g = Clamp01(g);
  b = Clamp01(b);
  a = Clamp01(a);
}

// ---- region attachments ----
void RegionAttachment::SetRegion(const AtlasRegion* r) {
  // The region is borrowed, not owned. Corners and texture coordinates both depend on it, so they
  // are made anew here.
  region = r;
  UpdateOffset();
}

void RegionAttachment::UpdateOffset() {
  // Without trim the region fills the attachment's size; a trimmed region covers only its part.
  float regionScaleX = scaleX, regionScaleY = scaleY, offX = 0, offY = 0, w = width, h = height;
  if (region && region->originalWidth > 0 && region->originalHeight > 0) {
    // Units per region pixel: a width of 100 over an original width of 50 at scale 1 gives 2.
    regionScaleX = width / float(region->originalWidth) * scaleX;
    regionScaleY = height / float(region->originalHeight) * scaleY;
    offX = float(region->offsetX);
    offY = float(region->offsetY);
    w = float(region->width);
    h = float(region->height);
  }
  // The lower left corner measured from the attachment's centre, moved in by the trim: with width
  // 100, 2 units per pixel and offsetX 5 it is -50 + 10 = -40.
  const float lx = -width / 2 * scaleX + offX * regionScaleX, ly = -height / 2 * scaleY + offY * regionScaleY;
  const float lx2 = lx + w * regionScaleX, ly2 = ly + h * regionScaleY;
  const float c = std::cos(rotation * kDegRad), s = std::sin(rotation * kDegRad);
  const float corners[8] = {lx, ly, lx, ly2, lx2, ly2, lx2, ly};
  for (int k = 0; k < 4; ++k) {
    const float px = corners[2 * k], py = corners[2 * k + 1];
    // Turned about the centre first and moved by x, y afterwards; the other order would swing the
    // quad around the bone.
    offset[2 * k] = px * c - py * s + x;
    offset[2 * k + 1] = px * s + py * c + y;
  }
  const float u = region ? region->u : 0, v = region ? region->v : 0;
  const float u2 = region ? region->u2 : 1, v2 = region ? region->v2 : 1;
  // A turned region gives the same corners the texture coordinates one step round, matching
  // MeshAttachment::UpdateUVs: bottom-left takes (u, v) instead of (u, v2).
  if (region && region->rotate) {
    const float turned[8] = {u, v, u2, v, u2, v2, u, v2};
    std::copy(turned, turned + 8, uvs);
  } else {
    const float plain[8] = {u, v2, u, v, u2, v, u2, v2};
    std::copy(plain, plain + 8, uvs);
  }
}

void RegionAttachment::ComputeWorldVertices(const Slot& slot, float* out) const {
  for (int k = 0; k < 4; ++k) Pose(*slot.bone, offset[2 * k], offset[2 * k + 1], out + 2 * k);
}

// ---- vertex attachments ----
void VertexAttachment::ComputeWorldVertices(const Slot& slot, float* out) const {
  if (bones.empty()) {
    for (int32_t i = 0; i + 1 < int32_t(vertices.size()) && i + 1 < worldVerticesLength; i += 2)
      Pose(*slot.bone, vertices[size_t(i)], vertices[size_t(i) + 1], out + i);
    return;
  }
  const std::vector<Bone>& all = slot.skeleton->bones;
  // Two cursors run side by side: `b` over counts and bone indices, `v` over the triples. Bones
  // {2, 0, 3, 1, 0} describe one vertex on bones 0 and 3 and a second on bone 0, using nine
  // floats.
  size_t b = 0, v = 0;
  for (int32_t w = 0; w + 1 < worldVerticesLength; w += 2) {
    float x = 0, y = 0;
    const int32_t n = bones[b++];
    for (int32_t k = 0; k < n; ++k, v += 3) {
      const Bone& bone = all[size_t(bones[b++])];
      float p[2];
      Pose(bone, vertices[v], vertices[v + 1], p);
      // Weights are used as they stand, without normalising: x 10 and 20 at weight 0.5 each give
      // 15.
      x += p[0] * vertices[v + 2];
      y += p[1] * vertices[v + 2];
    }
    out[w] = x;
    out[w + 1] = y;
  }
}

void MeshAttachment::SetRegion(const AtlasRegion* r) {
  region = r;
  UpdateUVs();
}

void MeshAttachment::UpdateUVs() {
  // `regionUVs` is left untouched, so this can run again for another region. Without a region the
  // coordinates pass through unchanged.
  uvs.resize(regionUVs.size());
  const float u = region ? region->u : 0, v = region ? region->v : 0;
  const float du = (region ? region->u2 : 1) - u, dv = (region ? region->v2 : 1) - v;
  const bool turned = region && region->rotate;
  for (size_t i = 0; i + 1 < regionUVs.size(); i += 2) {
    const float x = regionUVs[i], y = regionUVs[i + 1];
    // A region turned clockwise on the page has its left edge along the page's top.
    uvs[i] = u + (turned ? 1 - y : x) * du;
    uvs[i + 1] = v + (turned ? x : y) * dv;
  }
}

// ---- skins ----
Skin::~Skin() {
  for (Entry& e : entries_) e.attachment->Release();
}

void Skin::SetAttachment(int32_t slot, const std::string& n, Attachment* attachment) {
  // Retained before the old one is released: setting an entry to the attachment it already holds
  // could otherwise delete it.
  attachment->Retain();
  for (Entry& e : entries_)
    if (e.slot == slot && e.name == n) {
      e.attachment->Release();
      e.attachment = attachment;
      return;
    }
  entries_.push_back(Entry{slot, n, attachment});
}

// The pointer is borrowed; a caller that keeps it must Retain it.
Attachment* Skin::GetAttachment(int32_t slot, const std::string& n) const {
  for (const Entry& e : entries_)
    if (e.slot == slot && e.name == n) return e.attachment;
  return nullptr;
}

void Skin::AddSkin(const Skin& other) {
  for (const Entry& e : other.entries_) SetAttachment(e.slot, e.name, e.attachment);
}

// ---- curves and timelines ----
float Curve::Apply(float t) const {
  // Holds the first key's value until the next key is reached.
  if (kind == Stepped) return 0;
  if (kind == Linear) return t;
  // The curve's x grows with its parameter (control x within 0..1): find the parameter by halving.
  float lo = 0, hi = 1, s = t;
  // Each pass halves the range, so 24 of them leave about 2^-24, close to a float's own precision.
  for (int i = 0; i < 24; ++i) {
    s = (lo + hi) / 2;
    const float u = 1 - s;
    const float x = 3 * u * u * s * cx1 + 3 * u * s * s * cx2 + s * s * s;
    (x < t ? lo : hi) = s;
  }
  const float u = 1 - s;
  // May leave 0..1 when cy1 or cy2 does, which lets a value overshoot its key.
  return 3 * u * u * s * cy1 + 3 * u * s * s * cy2 + s * s * s;
}

int32_t Timeline::Stride() const {
  switch (type) {
    case TimelineType::Rotate: return 1;
    case TimelineType::Translate:
    case TimelineType::Scale:
    case TimelineType::Shear: return 2;
    case TimelineType::Color: return 4;
    default: return 0;
  }
}

int32_t Timeline::KeyAt(float time) const {
  // upper_bound finds the first key later than `time`, so among equal times the last wins: times
  // 0, 1, 1, 2 at 1 give index 2. The times must ascend.
  return int32_t(std::upper_bound(times.begin(), times.end(), time) - times.begin()) - 1;
}

float Timeline::ValueAt(float time, int32_t c) const {
  const int32_t stride = Stride(), last = int32_t(times.size()) - 1;
  int32_t k = KeyAt(time);
  if (k < 0) k = 0;
  // Needs at least one key. With two values per key, component 1 of key 3 is values[7].
  const float v0 = values[size_t(k * stride + c)];
  // Holds the last value, and keeps the reads of key k + 1 in range.
  if (k >= last) return v0;
  const float t0 = times[size_t(k)], t1 = times[size_t(k) + 1];
  const float f = t1 > t0 ? (time - t0) / (t1 - t0) : 1.0f;
  const float v1 = values[size_t((k + 1) * stride + c)];
  return v0 + (v1 - v0) * curves[size_t(k)].Apply(f < 0 ? 0 : (f > 1 ? 1 : f));
}

// ---- skeleton data ----
SkeletonData::~SkeletonData() {
  // Each skin's destructor then releases its attachments.
  for (Skin* s : skins) delete s;
}

int32_t SkeletonData::FindBone(const std::string& n) const {
  for (const BoneData& b : bones)
    if (b.name == n) return b.index;
  return -1;
}
int32_t SkeletonData::FindSlot(const std::string& n) const {
  for (const SlotData& s : slots)
    if (s.name == n) return s.index;
  return -1;
}
int32_t SkeletonData::FindEvent(const std::string& n) const {
  for (size_t i = 0; i < events.size(); ++i)
    if (events[i].name == n) return int32_t(i);
  return -1;
}
Skin* SkeletonData::FindSkin(const std::string& n) const {
  for (Skin* s : skins)
    if (s->name == n) return s;
  return nullptr;
}
// Points into `animations`, so it holds while that vector is unchanged.
const Animation* SkeletonData::FindAnimation(const std::string& n) const {
  for (const Animation& a : animations)
    if (a.name == n) return &a;
  return nullptr;
}

}  // namespace skel
