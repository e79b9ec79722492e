// Vector sprites (kind 1): shapes already cut into triangle meshes, with optional anti-aliasing
// fringes, filled with solid colours, gradients or bitmaps, placed frame by frame as a display
// list of objects (depth, clip depth, colour transform, matrix).
//
// The vector data format (little-endian words; an index keeps the low 16 bits of its word; byte
// blocks padded to 4):
//   header   U; when bit 31 of U is set, the format version e follows and the JPEG table size
//            is U & 0x7FFFFFFF (else e = 4 and the size is U); the tables; the item count N
//   item     type, id; type 1 a shape {4 unused words, subshape count S, S subshapes}; type 2 a
//            bitmap {kind, width, height, then from e = 8 a frame-list index, before that the
//            sizes D, A, P and D + A + P bytes of image, alpha and palette}; any other type none
//   subshape fill count F, line count L, mesh count K; F fills (1 solid {colour}; 2 gradient
//            {kind, from e = 8 a frame-list index, a, c, tx, b, d, ty, 3 unused, stop count n, n
//            {ratio, colour}}; 3 bitmap {mode, bitmap id, a, c, tx, b, d, ty, 3 unused}; others
//            nothing), L line colours, K meshes
//   mesh     unused, fill index, line index, fill vertices nv, pairs np, fill triangles nt, line
//            vertices lv, line triangles lt, from e = 5 fill fringe edges fe and vectors fv, from
//            e = 6 line fringe edges le and vectors lf; then the arrays in that order (positions
//            x, y as f32, triangles three indices, edges two)
//   timeline unused, frame count, box left, right, top, bottom (f32, twips), mask count M, mask
//            width, mask height; the frames {object count, box, objects of 25 words: visible,
//            item, depth, clip depth, multipliers of bytes 2, 1, 0, 3, adds of bytes 2, 1, 0, 3,
//            4 unused box words, a, c, tx, b, d, ty, 3 unused}
//   masks    M times {size s, s bytes of runs: bit 7 the value, bits 0-6 the length - 1}
// Positions and translations are in twentieths of a pixel; boxes become pixels when read.
//
// The reader checks every count against the bytes left and every index that drawing follows
// (triangle and fringe corners against their vertex and vector counts); damaged data is refused
// whole. Fill, line and item indices that name nothing are allowed and draw nothing.
//
// Main thread only; drawing is not reentrant (it transforms each mesh into shared scratch tables).
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "runtime/core/memory/memory.h"

class CSprite;
struct GPUTexture;
struct TexturePageEntry;

struct VectorMatrix {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;  // x' = a x + c y + tx, y' = b x + d y + ty
};

struct VectorFill {
  SW_ENGINE_ALLOC
  int32_t type = 0;  // 1 solid, 2 gradient, 3 bitmap
  uint32_t colour = 0;
  int32_t gradientKind = 0;  // 0 linear, 1 radial
  int32_t entryIndex = -1;   // frame-list index of the gradient's image, -1: the baked texture
  VectorMatrix matrix;
  struct Stop {
    int32_t ratio;
    uint32_t colour;
  };
  std::vector<Stop> stops;
  int32_t texture = -1;  // the baked gradient (owned)
  GPUTexture* gpu = nullptr;
  int32_t bitmapMode = 0, bitmapId = 0, itemIndex = -1;
};

struct VectorMesh {
  int32_t fillIndex = -1, lineIndex = -1;
  std::vector<float> fillVertices, lineVertices, fillFringeVectors, lineFringeVectors;
  std::vector<uint16_t> fillTriangles, lineTriangles, fillFringeEdges, lineFringeEdges;
};

struct VectorSubshape {
  std::vector<std::unique_ptr<VectorFill>> fills;  // null for an unknown fill type
  std::vector<uint32_t> lines;
  std::vector<VectorMesh> meshes;
};

struct VectorItem {
  int32_t type = 0, id = 0;
  std::vector<VectorSubshape> subshapes;
  int32_t kind = 0, width = 0, height = 0, entryIndex = -1;
  int32_t texture = -1;  // the decoded bitmap (owned)
  GPUTexture* gpu = nullptr;
  int32_t decodedWidth = 0, decodedHeight = 0;
};

struct VectorObject {
  int32_t visible = 0, item = 0, depth = 0, clipDepth = 0;
  int32_t mult[4] = {256, 256, 256, 256}, add[4] = {}, outerAdd[4] = {};  // colour bytes 0..3
  VectorMatrix matrix;
};

struct VectorFrame {
  float left = 0, right = 0, top = 0, bottom = 0;
  std::vector<VectorObject> objects;
};

struct VectorData {
  SW_ENGINE_ALLOC
  std::vector<VectorItem> items;
  float left = 0, right = 0, top = 0, bottom = 0;  // the timeline's box, pixels
  std::vector<VectorFrame> frames;
  // The images its gradient and bitmap fills use, by frame-list index (data-file sprites).
  std::vector<const TexturePageEntry*> entries;
  ~VectorData();  // frees the textures it made
};

// The entries of a data-file vector sprite's payload (kept for its fills).
void Vector_SetImageEntries(CSprite* sprite, const std::vector<const TexturePageEntry*>& entries);
// The colour at a position (0..255) of a gradient's stops.
uint32_t Vector_GradientColour(const VectorFill* fill, int32_t position);
