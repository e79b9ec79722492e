// Builds vector sprite data (the format runtime/sprites/vector/vector_sprite.h describes): items
// with their subshapes, fills, line colours and meshes, bitmap items, the timeline's frames of
// placed objects and run-length masks. Positions and translations are given in twips (1/20 px).
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace datafile {

struct VectorMatrixSpec {
  float a = 1, c = 0, tx = 0, b = 0, d = 1, ty = 0;
};

struct VectorFillSpec {
  int32_t type = 1;              // 1 solid, 2 gradient, 3 bitmap; others write only the type
  uint32_t colour = 0xFFFFFFFF;  // bytes red, green, blue, alpha
  int32_t gradientKind = 0;
  int32_t entryIndex = -1;  // written from format version 8
  VectorMatrixSpec matrix;
  std::vector<std::pair<int32_t, uint32_t>> stops;  // ratio, colour
  int32_t bitmapMode = 0, bitmapId = 0;
};

struct VectorMeshSpec {
  int32_t fill = 0, line = -1;
  std::vector<float> vertices;  // x, y pairs
  std::vector<uint32_t> triangles;
  std::vector<float> lineVertices;
  std::vector<uint32_t> lineTriangles;
  std::vector<uint32_t> fringeEdges;
  std::vector<float> fringeVectors;
  std::vector<uint32_t> lineFringeEdges;
  std::vector<float> lineFringeVectors;
};

struct VectorSubshapeSpec {
  std::vector<VectorFillSpec> fills;
  std::vector<uint32_t> lines;
  std::vector<VectorMeshSpec> meshes;
};

struct VectorItemSpec {
  int32_t type = 1;  // 1 shape, 2 bitmap
  int32_t id = 0;
  std::vector<VectorSubshapeSpec> subshapes;
  int32_t kind = 0, width = 0, height = 0, entryIndex = -1;
  std::vector<uint8_t> data, alpha, palette;
};

struct VectorObjectSpec {
  int32_t visible = 1, item = 0, depth = 1, clipDepth = 0;
  int32_t mult[4] = {256, 256, 256, 256};  // red, green, blue, alpha
  int32_t add[4] = {0, 0, 0, 0};
  VectorMatrixSpec matrix;
};

struct VectorFrameSpec {
  float left = 0, right = 0, top = 0, bottom = 0;  // twips
  std::vector<VectorObjectSpec> objects;
};

struct VectorSpec {
  int32_t version = 6;
  std::vector<uint8_t> jpegTables;
  std::vector<VectorItemSpec> items;
  float left = 0, right = 0, top = 0, bottom = 0;  // twips
  std::vector<VectorFrameSpec> frames;
  int32_t maskWidth = 0, maskHeight = 0;
  std::vector<std::vector<uint8_t>> masks;  // run bytes: bit 7 solid, bits 0-6 length - 1
};

std::vector<uint8_t> BuildVectorData(const VectorSpec& vector);
// The runs of a mask given as rows of text ('#' solid), row after row.
std::vector<uint8_t> VectorMaskRuns(const std::vector<std::string>& rows);

}  // namespace datafile
