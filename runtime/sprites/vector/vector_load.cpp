// Reading vector data into a sprite (the format is in vector_sprite.h): items with their meshes
// and fills, baked gradients and decoded bitmaps, the timeline of placed objects and the
// run-length collision masks; and freeing it all.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "runtime/files/compression.h"
#include "runtime/graphics/images/image_decode.h"
#include "runtime/graphics/texture_page.h"
#include "runtime/sprites/sprite.h"
#include "runtime/sprites/vector/vector_sprite.h"

namespace {

// Applied to the timeline and frame boxes alone. Vertices and matrix translations are kept as
// read, so a box edge of 2000 becomes 100 while a vertex at 2000 stays 2000.
constexpr float kTwip = 0.05f;
// Checked on declared bitmap sides and on mask sides. 16384 x 16384 x 4 bytes is 2^30, so size
// products of accepted sides fit in 32 bits.
constexpr int32_t kMaxSide = 16384;
// The largest bound a vector sprite may give, in pixels either side of its origin.
constexpr int32_t kMaxBound = 1 << 20;

// Reads words of the data, never past its end; the first overrun stops everything.
class Words {
 public:
  // Keeps the caller's pointer without copying, so the bytes must outlive the reader and every
  // block pointer it hands out.
  Words(const uint8_t* b, uint32_t n) : bytes_(b), size_(n) {}
  bool ok = true;
  // pos_ never exceeds size_, so the subtraction cannot wrap, where a test of pos_ + 4 could.
  // After a failure each read gives 0, which lets callers read several fields and test ok once.
  uint32_t U32() {
    if (!ok || size_ - pos_ < 4) return Fail();
    uint32_t v;
    memcpy(&v, bytes_ + pos_, 4);
    pos_ += 4;
    return v;
  }
  int32_t I32() { return int32_t(U32()); }
  // NaN and infinity become 0 without failing the read, so box and gradient arithmetic starts from
  // finite numbers.
  float F32() {
    const uint32_t u = U32();
    float f;
    memcpy(&f, &u, 4);
    return std::isfinite(f) ? f : 0.0f;
  }
  uint16_t Index() { return uint16_t(U32() & 0xFFFF); }
  // A block of n bytes, the position then moved past it and its padding to 4.
  const uint8_t* Bytes(uint64_t n) {
    // Compared in 64 bits, so a sum of several 32-bit sizes is tested before it is narrowed. The
    // result points into the data itself.
    if (!ok || uint64_t(size_ - pos_) < n) return Fail(), nullptr;
    const uint8_t* p = bytes_ + pos_;
    pos_ += uint32_t(n);
    // Padding is counted from the start of the data: a block ending at 5 moves on 3 to 8, one
    // ending at 8 moves none. The last block may lack its padding, hence the min.
    const uint32_t pad = (4 - pos_ % 4) % 4;
    pos_ = std::min(size_, pos_ + pad);
    return p;
  }
  void Skip(uint64_t words) { Bytes(words * 4); }
  // Whether `count` items of at least `wordsEach` words could still follow.
  bool Room(uint64_t count, uint64_t wordsEach) {
    // Called before a container is sized from a count in the data, so a damaged count fails here
    // and never becomes a huge allocation. 1000 items of 2 words need 8000 bytes left.
    if (ok && count * wordsEach * 4 <= uint64_t(size_ - pos_)) return true;
    Fail();
    return false;
  }
  uint32_t Fail() {
    ok = false;
    return 0;
  }

 private:
  const uint8_t* bytes_;
  uint32_t size_, pos_ = 0;
};

// The count is in pairs, so 3 vertices give 6 floats. When the data is too short the output is
// left untouched and the reader has failed.
void Floats(Words& w, uint32_t pairs, std::vector<float>* out) {
  if (!w.Room(pairs, 2)) return;
  out->resize(size_t(pairs) * 2);
  for (float& f : *out) f = w.F32();
}
void Indices(Words& w, uint32_t groups, uint32_t each, std::vector<uint16_t>* out) {
  if (!w.Room(groups, each)) return;
  out->resize(size_t(groups) * each);
  for (uint16_t& i : *out) i = w.Index();
}
// An empty list passes even against a limit of 0, as a mesh without triangles or fringe needs.
bool Below(const std::vector<uint16_t>& indices, size_t limit) {
  return std::all_of(indices.begin(), indices.end(), [limit](uint16_t i) { return i < limit; });
}

VectorMatrix Matrix(Words& w) {
  VectorMatrix m;
  // The data runs row by row, which is not the member order of VectorMatrix. Reordering these
  // reads would swap b and c with other terms.
  m.a = w.F32(), m.c = w.F32(), m.tx = w.F32(), m.b = w.F32(), m.d = w.F32(), m.ty = w.F32();
  return m;
}

// Kind 0 bakes a 256 x 1 strip, kind 1 a 64 x 64 disc. Other kinds leave the texture at -1.
void BakeGradient(VectorFill* f) {
  std::vector<uint32_t> px;
  int32_t w = 0, h = 0;
  if (f->gradientKind == 0) {
    w = 256, h = 1;
    for (int32_t i = 0; i < 256; ++i) px.push_back(Vector_GradientColour(f, i));
  } else if (f->gradientKind == 1) {
    w = h = 64;
    for (int32_t r = 0; r < 64; ++r)
      for (int32_t c = 0; c < 64; ++c) {
        // The centre is pixel 31 and the radius 31: column 62 of the middle row gives position
        // 255. Corners go beyond it (63, 63 gives about 372) and are clamped to the last stop by
        // Vector_GradientColour.
        const float dx = float(c - 31), dy = float(r - 31);
        px.push_back(Vector_GradientColour(f, int32_t(std::sqrt(dx * dx + dy * dy) / 31.0f * 255.0f)));
      }
  } else {
    return;
  }
  f->texture = Texture_CreateFromPixels(w, h, reinterpret_cast<const uint8_t*>(px.data()), uint32_t(px.size() * 4), 6);
  if (TexturePage* p = f->texture >= 0 ? Texture_Acquire(f->texture, false, false, false, true) : nullptr)
    f->gpu = p->texture;
}

// The pixels of a bitmap item (R, G, B, A), or empty when its kind gives none.
std::vector<uint8_t> DecodeBitmap(VectorItem* item, const uint8_t* data, uint32_t dataSize, const uint8_t* alpha,
                                  uint32_t alphaSize, const uint8_t* palette, uint32_t paletteSize,
                                  const uint8_t* tables, uint32_t tableSize, int32_t* w, int32_t* h) {
  std::vector<uint8_t> out;
  *w = item->width, *h = item->height;
  // Takes ownership of a decoder's buffer and frees it whether or not it is used. The declared
  // size is replaced by the decoded one only when there are pixels.
  const auto decoded = [&](uint8_t* px, int dw, int dh) {
    if (px && dw > 0 && dh > 0) {
      out.assign(px, px + size_t(dw) * size_t(dh) * 4);
      *w = dw, *h = dh;
    }
    MM_FREE(px);
  };
  int dw = -1, dh = -1;
  switch (item->kind) {
    case 0: {
      // The JPEG tables shared by the whole sprite go in front of this item's own data to make one
      // stream. Either part may be empty.
      std::vector<uint8_t> joined(tables, tables + tableSize);
      joined.insert(joined.end(), data, data + dataSize);
      decoded(joined.empty() ? nullptr : ReadJPEG(joined.data(), uint32_t(joined.size()), &dw, &dh), dw, dh);
      break;
    }
    case 1:
    case 2:
      decoded(data ? ReadJPEG(data, dataSize, &dw, &dh) : nullptr, dw, dh);
      if (item->kind == 2 && !out.empty() && alpha) {
        // One alpha byte a pixel, matched to the decoded size and not the declared one. Pixels
        // beyond the end of a short plane keep the alpha they were decoded with.
        int32_t n = 0;
        uint8_t* plane = Compression_Inflate(alpha, int32_t(alphaSize), &n,
                                             int32_t(std::min<int64_t>(int64_t(*w) * *h, kInflateDefaultLimit)));
        for (int32_t i = 0; plane && i < n && i < *w * *h; ++i) out[size_t(i) * 4 + 3] = plane[i];
        MM_FREE(plane);
      }
      break;
    case 3: decoded(data ? ReadPNG(data, dataSize, &dw, &dh, false) : nullptr, dw, dh); break;
    case 4: decoded(data ? ReadGIF(data, dataSize, &dw, &dh, false) : nullptr, dw, dh); break;
    case 5:
    case 8: {
      // One index byte a pixel, rows padded to 4; a missing pixel or palette entry is clear.
      // The data must reach the last row: the image costs what it declares, so a declared size
      // is taken only from data that holds it.
      if (*w <= 0 || *h <= 0 || dataSize <= (size_t(*w) + 3) / 4 * 4 * size_t(*h - 1)) break;
      out.assign(size_t(*w) * size_t(*h) * 4, 0);
      // A width of 5 gives rows of 8 bytes. With 3 rows the last starts at 16, so at least 17
      // bytes are needed to get here, and only the last row can run short.
      const size_t row = (size_t(*w) + 3) / 4 * 4;
      for (int32_t y = 0; y < *h; ++y)
        for (int32_t x = 0; x < *w; ++x) {
          const size_t at = size_t(y) * row + size_t(x);
          if (at >= dataSize) continue;
          const size_t entry = size_t(data[at]) * 4;
          // With no palette the size is 0, so this skips every pixel before the null pointer is
          // read.
          if (entry + 4 > paletteSize) continue;
          uint8_t* p = &out[(size_t(y) * size_t(*w) + size_t(x)) * 4];
          // Palette entries are stored blue, green, red, alpha, so the first and third bytes
          // change places.
          p[0] = palette[entry + 2], p[1] = palette[entry + 1], p[2] = palette[entry], p[3] = palette[entry + 3];
        }
      break;
    }
    case 6:
    case 7:
    case 9: {
      // Four bytes a pixel; missing pixels of the last row are clear (the data must reach it).
      if (*w <= 0 || *h <= 0 || dataSize / 4 <= size_t(*w) * size_t(*h - 1)) break;
      out.assign(size_t(*w) * size_t(*h) * 4, 0);
      // Data past the last pixel is ignored. A 4 x 2 image with 28 bytes fills 7 pixels and leaves
      // the eighth clear.
      const size_t n = std::min<size_t>(dataSize / 4, size_t(*w) * size_t(*h));
      for (size_t i = 0; i < n; ++i) {
        const uint8_t* s = data + 4 * i;
        uint8_t* p = &out[4 * i];
        p[0] = s[2], p[1] = s[1], p[2] = s[0], p[3] = s[3];
      }
      break;
    }
    default: break;
  }
  return out;
}

// A picture that cannot be decoded does not fail the load: the item just keeps texture -1. Only
// running out of data stops the reader.
void ReadBitmapItem(Words& w, VectorItem* item, uint32_t version, const uint8_t* tables, uint32_t tableSize) {
  item->kind = w.I32();
  item->width = w.I32();
  item->height = w.I32();
  // From version 8 the item names an image entry, and no pixel blocks follow in the data.
  if (version >= 8) {
    item->entryIndex = w.I32();
    return;
  }
  const uint32_t d = w.U32(), a = w.U32(), p = w.U32();
  // The three parts lie back to back, padded only after the last. They are consumed before the
  // size test below, so an oversized picture is passed over with the reader already at the next
  // item.
  const uint8_t* block = w.Bytes(uint64_t(d) + a + p);
  if (!block || item->width > kMaxSide || item->height > kMaxSide) return;
  int32_t iw, ih;
  const std::vector<uint8_t> px = DecodeBitmap(item, d ? block : nullptr, d, a ? block + d : nullptr, a,
                                               p ? block + d + a : nullptr, p, tables, tableSize, &iw, &ih);
  if (px.empty()) return;
  item->texture = Texture_CreateFromPixels(iw, ih, px.data(), uint32_t(px.size()), 6);
  if (TexturePage* pg = item->texture >= 0 ? Texture_Acquire(item->texture, false, false, false, true) : nullptr)
    item->gpu = pg->texture;
  // For JPEG, PNG and GIF data this may differ from the declared width and height, which stay in
  // the item.
  item->decodedWidth = iw, item->decodedHeight = ih;
}

// Failure is reported through w.ok alone; what was filled in so far is dropped with the whole
// VectorData by LoadVector. The item reference holds because the items were all sized beforehand.
void ReadShapeItem(Words& w, VectorData* v, size_t self, uint32_t version) {
  VectorItem& item = v->items[self];
  w.Skip(4);
  const uint32_t subshapes = w.U32();
  if (!w.Room(subshapes, 3)) return;
  item.subshapes.resize(subshapes);
  for (VectorSubshape& s : item.subshapes) {
    const uint32_t fills = w.U32(), lines = w.U32(), meshes = w.U32();
    // Each fill, line and mesh takes at least one word, so this bounds all three counts together;
    // tighter tests follow at the lines and meshes.
    if (!w.Room(uint64_t(fills) + lines + meshes, 1)) return;
    for (uint32_t i = 0; i < fills && w.ok; ++i) {
      const uint32_t type = w.U32();
      auto f = std::make_unique<VectorFill>();
      if (!f) {  // no memory for the fill: the data is not taken
        w.ok = false;
        return;
      }
      f->type = int32_t(type);
      if (type == 1) {
        f->colour = w.U32();
      } else if (type == 2) {
        f->gradientKind = w.I32();
        f->entryIndex = version >= 8 ? w.I32() : -1;
        f->matrix = Matrix(w);
        w.Skip(3);
        const uint32_t n = w.U32();
        if (!w.Room(n, 2)) return;
        for (uint32_t k = 0; k < n; ++k) {
          // A stop's ratio is a position along the gradient's 256 steps.
          const int32_t ratio = std::clamp(w.I32(), 0, 255);
          f->stops.push_back({ratio, w.U32()});
        }
        BakeGradient(f.get());
      } else if (type == 3) {
        f->bitmapMode = w.I32();
        f->bitmapId = w.I32();
        f->matrix = Matrix(w);
        w.Skip(3);
        // Only items before this shape are searched, and the first with a matching id wins. A
        // bitmap that comes later or not at all leaves itemIndex at -1.
        for (size_t k = 0; k < self; ++k)
          if (v->items[k].type == 2 && v->items[k].id == f->bitmapId) {
            f->itemIndex = int32_t(k);
            break;
          }
      } else {
        // The empty slot is still pushed, because meshes name fills by position and dropping it
        // would shift the later ones.
        f.reset();
      }
      s.fills.push_back(std::move(f));
    }
    if (!w.Room(lines, 1)) return;
    for (uint32_t i = 0; i < lines; ++i) s.lines.push_back(w.U32());
    // Eight words is the mesh header of the oldest layout; versions 5 and 6 add two each.
    if (!w.Room(meshes, 8)) return;
    s.meshes.resize(meshes);
    for (VectorMesh& m : s.meshes) {
      w.U32();
      m.fillIndex = w.I32();
      m.lineIndex = w.I32();
      const uint32_t nv = w.U32(), np = w.U32(), nt = w.U32(), lv = w.U32(), lt = w.U32();
      // Older versions give counts of 0 here, so the fringe reads below run unchanged and leave
      // empty arrays.
      const uint32_t fe = version >= 5 ? w.U32() : 0, fv = version >= 5 ? w.U32() : 0;
      const uint32_t le = version >= 6 ? w.U32() : 0, lf = version >= 6 ? w.U32() : 0;
      Floats(w, nv, &m.fillVertices);
      if (w.Room(np, 2)) w.Skip(uint64_t(np) * 2);
      Indices(w, nt, 3, &m.fillTriangles);
      Floats(w, lv, &m.lineVertices);
      Indices(w, lt, 3, &m.lineTriangles);
      Indices(w, fe, 2, &m.fillFringeEdges);
      Floats(w, fv, &m.fillFringeVectors);
      Indices(w, le, 2, &m.lineFringeEdges);
      Floats(w, lf, &m.lineFringeVectors);
      if (!w.ok) return;
      // What drawing follows must stay inside the arrays it indexes.
      if (!Below(m.fillTriangles, nv) || !Below(m.lineTriangles, lv) || fv > nv || lf > lv ||
          !Below(m.fillFringeEdges, std::min(nv, fv)) || !Below(m.lineFringeEdges, std::min(lv, lf)))
        w.Fail();
    }
  }
}

}  // namespace

// Frees the baked gradients and decoded bitmaps. The images in entries are only pointed to and are
// left alone.
VectorData::~VectorData() {
  for (VectorItem& item : items) {
    for (VectorSubshape& s : item.subshapes)
      for (auto& f : s.fills)
        if (f && f->texture >= 0) Texture_Free(f->texture);
    if (item.texture >= 0) Texture_Free(item.texture);
  }
}

uint32_t Vector_GradientColour(const VectorFill* f, int32_t position) {
  if (!f || f->stops.empty()) return 0;
  const int32_t p = std::clamp(position, 0, 255);
  if (p < f->stops[0].ratio) return f->stops[0].colour;
  // Finds the first stop, from the second on, at or past p. So p lies between the two stops used
  // below, and t stays within 0 to 256 whatever order the stops are in.
  size_t i = 1;
  while (i < f->stops.size() && f->stops[i].ratio < p) ++i;
  if (i >= f->stops.size()) return f->stops.back().colour;
  const int32_t r0 = f->stops[i - 1].ratio, r1 = f->stops[i].ratio;
  // Stops at 0 and 200 with p = 50 give t = 64, so a byte going from 0 to 255 becomes 63. Equal
  // ratios would divide by zero and take the earlier stop's colour instead.
  const int32_t t = r1 == r0 ? 0 : ((p - r0) * 256) / (r1 - r0);
  uint32_t out = 0;
  for (int k = 0; k < 4; ++k) {
    const int32_t a = int32_t(f->stops[i - 1].colour >> (8 * k) & 0xFF),
                  b = int32_t(f->stops[i].colour >> (8 * k) & 0xFF);
    out |= uint32_t((a * (256 - t)) / 256 + (b * t) / 256) << (8 * k);
  }
  return out;
}

// Must follow LoadVector: without vector data it does nothing, and a new load replaces the
// VectorData together with its entries.
void Vector_SetImageEntries(CSprite* s, const std::vector<const TexturePageEntry*>& entries) {
  if (s->vector) s->vector->entries = entries;
}

void CSprite::FreeVectorData() {
  delete vector;
  vector = nullptr;
}

// Everything is read into a separate VectorData first, so a refusal up to the swap leaves the
// sprite's old data and size as they were.
bool CSprite::LoadVector(const uint8_t* bytes, uint32_t length, int32_t xorig, int32_t yorig) {
  if (!bytes) return false;
  Words w(bytes, length);
  auto v = std::make_unique<VectorData>();
  if (!v) return false;
  const uint32_t u = w.U32();
  uint32_t version = 4, tableSize = u;
  if (u & 0x80000000u) {
    version = w.U32();
    tableSize = u & 0x7FFFFFFFu;
  }
  const uint8_t* tables = tableSize ? w.Bytes(tableSize) : nullptr;
  const uint32_t count = w.U32();
  if (!w.Room(count, 2)) return false;
  v->items.resize(count);
  for (size_t j = 0; j < count && w.ok; ++j) {
    VectorItem& item = v->items[j];
    item.type = w.I32();
    item.id = w.I32();
    if (item.type == 1) ReadShapeItem(w, v.get(), j, version);
    else if (item.type == 2) ReadBitmapItem(w, &item, version, tables, tableSize);
    else item.type = item.id = 0;
  }
  w.U32();
  const uint32_t frames = w.U32();
  // The limit tested below keeps the later conversions of right and bottom to int32 in range.
  v->left = w.F32() * kTwip, v->right = w.F32() * kTwip, v->top = w.F32() * kTwip, v->bottom = w.F32() * kTwip;
  // The bounds become the sprite's whole-number size and radius.
  for (float bound : {v->left, v->right, v->top, v->bottom})
    if (!(std::fabs(bound) <= float(kMaxBound))) return false;
  const uint32_t masks = w.U32(), maskWidth = w.U32(), maskHeight = w.U32();
  // A frame holds at least its object count and four box words.
  if (!w.Room(frames, 5)) return false;
  v->frames.resize(frames);
  for (VectorFrame& f : v->frames) {
    const uint32_t objects = w.U32();
    f.left = w.F32() * kTwip, f.right = w.F32() * kTwip, f.top = w.F32() * kTwip, f.bottom = w.F32() * kTwip;
    if (!w.Room(objects, 25)) return false;
    f.objects.resize(objects);
    for (VectorObject& o : f.objects) {
      o.visible = w.I32();
      // Between 0 and 65535, and not checked against the item count, so users of it must do that.
      o.item = int32_t(w.Index());
      o.depth = w.I32();
      o.clipDepth = w.I32();
      int32_t m[4], a[4];
      for (int32_t& x : m) x = w.I32();
      for (int32_t& x : a) x = w.I32();
      // Words 4-7 and 8-11 run blue, green, red, alpha.
      o.mult[0] = m[2], o.mult[1] = m[1], o.mult[2] = m[0], o.mult[3] = m[3];
      o.add[0] = a[2], o.add[1] = a[1], o.add[2] = a[0], o.add[3] = a[3];
      // The same adds with byte 0 left at zero: words 10, 20, 30, 40 give add {30, 20, 10, 40} and
      // outerAdd {0, 20, 10, 40}.
      o.outerAdd[0] = 0, o.outerAdd[1] = a[1], o.outerAdd[2] = a[0], o.outerAdd[3] = a[3];
      w.Skip(4);
      o.matrix = Matrix(w);
      w.Skip(3);
    }
  }
  if (!w.Room(masks, 1) || maskWidth > uint32_t(kMaxSide) || maskHeight > uint32_t(kMaxSide)) return false;
  // These point into the caller's bytes, so the masks are decoded before this method returns.
  std::vector<const uint8_t*> maskBytes;
  std::vector<uint32_t> maskSizes;
  for (uint32_t i = 0; i < masks && w.ok; ++i) {
    const uint32_t size = w.U32();
    maskBytes.push_back(w.Bytes(size));
    maskSizes.push_back(size);
  }
  // Catches any overrun or bad mesh index met above, including those that merely ended a loop
  // early. It has to come before the old data is freed.
  if (!w.ok) return false;

  FreeVectorData();
  vector = v.release();
  if (masks > 0) {
    width = int32_t(maskWidth);
    height = int32_t(maskHeight);
    // Set before the decoding call, which makes no masks for any other collision kind.
    if (!fromDataFile) collisionKind = COLLISION_KIND_PRECISE;
    if (!DecodeVectorMasks(maskBytes.data(), maskSizes.data(), int32_t(masks))) return false;
  } else {
    // Without masks the size is the box's right and bottom edges, truncated (100.7 gives 100), and
    // not the distance between opposite edges.
    width = int32_t(vector->right);
    height = int32_t(vector->bottom);
    if (!fromDataFile) collisionKind = COLLISION_KIND_RECTANGLE;
  }
  if (!fromDataFile) {
    preload = true;
    bboxMode = BBOX_MODE_AUTOMATIC;
  }
  // A data-file sprite with another collision kind keeps the box and origin it already has.
  if (!fromDataFile || collisionKind == COLLISION_KIND_PRECISE) {
    bboxLeft = vector->left, bboxRight = vector->right, bboxTop = vector->top, bboxBottom = vector->bottom;
    xorigin = xorig;
    yorigin = yorig;
  }
  frameCount = int32_t(frames);
  transparent = true;
  // The bounding radius is truncated here (bitmap sprites round it up).
  float radius = 0;
  // The radius reaches the box corner farthest from the origin: a box from 0, 0 to 30, 40 with its
  // origin at 0, 0 gives 50.
  for (float cx : {bboxLeft, bboxRight})
    for (float cy : {bboxTop, bboxBottom}) {
      const float dx = cx - float(xorigin), dy = cy - float(yorigin);
      radius = std::max(radius, std::sqrt(dx * dx + dy * dy));
    }
  // 2147483520 is the largest float below 2^31; converting anything larger to int32 could be
  // undefined.
  boundingRadius = radius < 2147483520.0f ? int32_t(radius) : INT32_MAX;  // a data-file box may be any size
  return true;
}

// Old masks go first, even when no new ones are made. Having nothing to decode counts as success.
bool CSprite::DecodeVectorMasks(const uint8_t* const* masks, const uint32_t* sizes, int32_t count) {
  FreeGeneratedMasks();
  if (collisionKind != COLLISION_KIND_PRECISE || count <= 0 || width <= 0 || height <= 0) return true;
  // One bit a pixel, each row starting on a new byte: a width of 10 takes 2 bytes a row.
  const size_t stride = (size_t(width) + 7) / 8, bytes = stride * size_t(height);
  generatedMasks = static_cast<SpriteMask*>(MM_ALLOC(sizeof(SpriteMask) * size_t(count), true));
  if (!generatedMasks) return false;
  // Count and ownership are recorded before the loop, since its failure path hands the half-built
  // array to FreeGeneratedMasks.
  generatedMaskCount = count;
  ownsGeneratedMasks = true;
  for (int32_t i = 0; i < count; ++i) {
    SpriteMask& m = generatedMasks[i];
    m.size = int32_t(bytes);
    m.bytes = static_cast<uint8_t*>(MM_ALLOC(bytes ? bytes : 1, true));
    if (!m.bytes) {
      FreeGeneratedMasks();  // the ones made so far (the rest are null)
      return false;
    }
    // Runs continue from one row into the next; what the runs do not reach stays clear.
    size_t pixel = 0;
    const size_t total = size_t(width) * size_t(height);
    // 0x82 is 3 solid pixels and 0x05 is 6 clear ones. A run past the last pixel is cut off, and a
    // null mask stays clear.
    for (uint32_t k = 0; masks[i] && k < sizes[i] && pixel < total; ++k) {
      const bool solid = masks[i][k] & 0x80;
      const size_t run = size_t(masks[i][k] & 0x7F) + 1;
      for (size_t r = 0; r < run && pixel < total; ++r, ++pixel)
        if (solid) {
          // The leftmost pixel is the high bit. At width 10, pixel 13 is x 3, y 1, which sets 0x10
          // in byte 2.
          const size_t x = pixel % size_t(width), y = pixel / size_t(width);
          m.bytes[y * stride + x / 8] |= uint8_t(0x80 >> (x % 8));
        }
    }
  }
  return true;
}
