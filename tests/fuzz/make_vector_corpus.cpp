// Writes the seed corpus of the vector sprite fuzz target: vector data built by the writer (both
// header forms, solid and gradient fills, meshes with fringes, masks), each after the four origin
// bytes the entry reads first.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tools/datafile/writer_vector.h"

using namespace datafile;

namespace {
VectorItemSpec Shape(int32_t fillType) {
  VectorItemSpec item;
  VectorSubshapeSpec sub;
  VectorFillSpec fill;
  fill.type = fillType;
  fill.stops = {{0, 0xFF0000FFu}, {128, 0x00FF00FFu}, {255, 0x0000FFFFu}};
  sub.fills.push_back(fill);
  VectorMeshSpec mesh;
  mesh.vertices = {0, 0, 200, 0, 200, 200, 0, 200};
  mesh.triangles = {0, 1, 2, 0, 2, 3};
  sub.meshes.push_back(mesh);
  item.subshapes.push_back(sub);
  return item;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: %s out-folder\n", argv[0]);
    return 2;
  }
  const std::filesystem::path out = argv[1];
  std::filesystem::create_directories(out);
  int n = 0;
  auto save = [&](const VectorSpec& v) {
    const std::vector<uint8_t> bytes = BuildVectorData(v);
    std::ofstream f(out / ("seed" + std::to_string(n++) + ".vec"), std::ios::binary);
    const char origin[4] = {4, 0, 8, 0};
    f.write(origin, 4);
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  };
  for (int32_t version : {4, 6, 8}) {
    VectorSpec v;
    v.version = version;
    v.items = {Shape(1), Shape(2)};
    v.right = v.bottom = 200;
    VectorObjectSpec a, b;
    b.item = 1, b.depth = 2, b.clipDepth = 3;
    v.frames = {VectorFrameSpec{0, 200, 0, 200, {a, b}}, VectorFrameSpec{0, 100, 0, 100, {a}}};
    save(v);
    v.maskWidth = v.maskHeight = 4;
    v.masks = {{0x83, 0x03, 0x87}};
    save(v);
  }
  return 0;
}
