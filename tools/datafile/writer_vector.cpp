/*
 * Serialises vector sprite data into a byte vector: a version-dependent head, the shape and image
 * items, the frames with their placed objects, and last the mask bytes. BuildVectorData appends
 * strictly in order through Out and patches nothing, so the counts must go out before the data
 * they describe. The version decides which words exist, and a count and its data have to stay
 * under the same version test. VectorMaskRuns is a separate helper that turns text rows into
 * run-length bytes.
 */
#include "tools/datafile/writer_vector.h"

#include <cstring>

#include "tools/datafile/writer_chunk.h"

namespace datafile {

namespace {

struct Out {
  std::vector<uint8_t> b;
  void U32(uint32_t v) {
    const size_t n = b.size();
    b.resize(n + 4);
    memcpy(&b[n], &v, 4);
  }
  void F32(float f) { U32(FloatBits(f)); }
  void Bytes(const std::vector<uint8_t>& v) {
    // Padding the whole buffer pads v correctly because everything else is written as whole words,
    // so v starts on a multiple of 4.
    b.insert(b.end(), v.begin(), v.end());
    while (b.size() % 4) b.push_back(0);
  }
  void Matrix(const VectorMatrixSpec& m) {
    // Written row by row, so the members go out as a, c, tx and then b, d, ty.
    for (float f : {m.a, m.c, m.tx, m.b, m.d, m.ty}) F32(f);
  }
};

}  // namespace

std::vector<uint8_t> BuildVectorData(const VectorSpec& s) {
  Out o;
  // Version 4 has no version word. For others bit 31 of the first word announces one: version 6
  // with 16 table bytes writes 0x80000010, then 6.
  if (s.version == 4) {
    o.U32(uint32_t(s.jpegTables.size()));
  } else {
    o.U32(0x80000000u | uint32_t(s.jpegTables.size()));
    o.U32(uint32_t(s.version));
  }
  if (!s.jpegTables.empty()) o.Bytes(s.jpegTables);
  o.U32(uint32_t(s.items.size()));
  for (const VectorItemSpec& item : s.items) {
    o.U32(uint32_t(item.type));
    o.U32(uint32_t(item.id));
    if (item.type == 1) {
      for (int i = 0; i < 4; ++i) o.U32(0);
      o.U32(uint32_t(item.subshapes.size()));
      for (const VectorSubshapeSpec& sub : item.subshapes) {
        o.U32(uint32_t(sub.fills.size()));
        o.U32(uint32_t(sub.lines.size()));
        o.U32(uint32_t(sub.meshes.size()));
        for (const VectorFillSpec& f : sub.fills) {
          o.U32(uint32_t(f.type));
          if (f.type == 1) {
            o.U32(f.colour);
          } else if (f.type == 2) {
            o.U32(uint32_t(f.gradientKind));
            if (s.version >= 8) o.U32(uint32_t(f.entryIndex));
            o.Matrix(f.matrix);
            for (int i = 0; i < 3; ++i) o.U32(0);
            o.U32(uint32_t(f.stops.size()));
            for (const auto& st : f.stops) o.U32(uint32_t(st.first)), o.U32(st.second);
          } else if (f.type == 3) {
            o.U32(uint32_t(f.bitmapMode));
            o.U32(uint32_t(f.bitmapId));
            o.Matrix(f.matrix);
            for (int i = 0; i < 3; ++i) o.U32(0);
          }
        }
        for (uint32_t c : sub.lines) o.U32(c);
        for (const VectorMeshSpec& m : sub.meshes) {
          o.U32(0);
          o.U32(uint32_t(m.fill));
          o.U32(uint32_t(m.line));
          // The counts are of vertices and triangles, not of list elements: six floats give 3
          // vertices. The lists must therefore hold whole pairs and triples, since every element
          // is written below whatever the count says.
          o.U32(uint32_t(m.vertices.size() / 2));
          o.U32(0);
          o.U32(uint32_t(m.triangles.size() / 3));
          o.U32(uint32_t(m.lineVertices.size() / 2));
          o.U32(uint32_t(m.lineTriangles.size() / 3));
          if (s.version >= 5) o.U32(uint32_t(m.fringeEdges.size() / 2)), o.U32(uint32_t(m.fringeVectors.size() / 2));
          if (s.version >= 6)
            o.U32(uint32_t(m.lineFringeEdges.size() / 2)), o.U32(uint32_t(m.lineFringeVectors.size() / 2));
          for (float f : m.vertices) o.F32(f);
          for (uint32_t i : m.triangles) o.U32(i);
          for (float f : m.lineVertices) o.F32(f);
          for (uint32_t i : m.lineTriangles) o.U32(i);
          if (s.version >= 5) {
            for (uint32_t i : m.fringeEdges) o.U32(i);
            for (float f : m.fringeVectors) o.F32(f);
          }
          if (s.version >= 6) {
            for (uint32_t i : m.lineFringeEdges) o.U32(i);
            for (float f : m.lineFringeVectors) o.F32(f);
          }
        }
      }
    } else if (item.type == 2) {
      o.U32(uint32_t(item.kind));
      o.U32(uint32_t(item.width));
      o.U32(uint32_t(item.height));
      if (s.version >= 8) {
        o.U32(uint32_t(item.entryIndex));
      } else {
        o.U32(uint32_t(item.data.size()));
        o.U32(uint32_t(item.alpha.size()));
        o.U32(uint32_t(item.palette.size()));
        // The three parts are joined first so that padding comes only after the last: 5, 3 and 2
        // bytes make 10, padded to 12. The sizes above are what separates them again.
        std::vector<uint8_t> all = item.data;
        all.insert(all.end(), item.alpha.begin(), item.alpha.end());
        all.insert(all.end(), item.palette.begin(), item.palette.end());
        o.Bytes(all);
      }
    }
  }
  o.U32(0);
  o.U32(uint32_t(s.frames.size()));
  for (float f : {s.left, s.right, s.top, s.bottom}) o.F32(f);
  // Mask count and dimensions come before the frames, while the mask bytes follow them.
  o.U32(uint32_t(s.masks.size()));
  o.U32(uint32_t(s.maskWidth));
  o.U32(uint32_t(s.maskHeight));
  for (const VectorFrameSpec& f : s.frames) {
    o.U32(uint32_t(f.objects.size()));
    for (float v : {f.left, f.right, f.top, f.bottom}) o.F32(v);
    for (const VectorObjectSpec& ob : f.objects) {
      o.U32(uint32_t(ob.visible));
      o.U32(uint32_t(ob.item));
      o.U32(uint32_t(ob.depth));
      o.U32(uint32_t(ob.clipDepth));
      // Multipliers and adds are stored blue, green, red, alpha.
      for (int k : {2, 1, 0, 3}) o.U32(uint32_t(ob.mult[k]));
      for (int k : {2, 1, 0, 3}) o.U32(uint32_t(ob.add[k]));
      for (int i = 0; i < 4; ++i) o.U32(0);
      o.Matrix(ob.matrix);
      for (int i = 0; i < 3; ++i) o.U32(0);
    }
  }
  for (const auto& m : s.masks) {
    // The length is without padding, so a reader has to round it up to a multiple of 4 to find the
    // next mask.
    o.U32(uint32_t(m.size()));
    o.Bytes(m);
  }
  return o.b;
}

// Each byte holds the pixel value in bit 7 and the run length less one in the low seven bits. Rows
// are joined without a break, so a run may cross a row end: "##." and "..." give 0x81, 0x03.
std::vector<uint8_t> VectorMaskRuns(const std::vector<std::string>& rows) {
  std::vector<bool> pixels;
  for (const std::string& r : rows)
    for (char c : r) pixels.push_back(c == '#');
  std::vector<uint8_t> runs;
  for (size_t i = 0; i < pixels.size();) {
    // Runs stop at 128 so that n - 1 fits seven bits; 130 solid pixels become 0xFF, 0x81. Starting
    // at 1 makes the outer loop advance every time.
    size_t n = 1;
    while (i + n < pixels.size() && pixels[i + n] == pixels[i] && n < 128) ++n;
    runs.push_back(uint8_t((pixels[i] ? 0x80 : 0) | (n - 1)));
    i += n;
  }
  return runs;
}

}  // namespace datafile
