// Writes the seed corpus of the skeleton sprite fuzz target: data files whose sprites are
// skeletons (both payload layouts, the test hero's bones, slots, skins and animations) beside a
// vector sprite, read through the data-file entry.
#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/fuzz/corpus_folders.h"
#include "tests/sprites/skeleton_fixture.h"
#include "tools/datafile/writer.h"
#include "tools/datafile/writer_sprites.h"
#include "tools/datafile/writer_vector.h"

int main(int argc, char** argv) {
  std::filesystem::path out;
  if (!CorpusFolders(argc, argv, &out)) return 2;
  int n = 0;
  // Takes a writer whose chunks are complete and numbers the file by call order. The lambda
  // returns nothing, so a failed write leaves through exit with code 1.
  auto save = [&](const datafile::DataFileWriter& w) {
    const std::string path = (out / ("seed" + std::to_string(n++) + ".win")).string();
    if (!w.WriteFile(path)) {
      fprintf(stderr, "cannot write %s\n", path.c_str());
      exit(1);
    }
  };
  {
    datafile::DataFileWriter w;
    // The entry comes first because its index is built into the hero's spec. It belongs to this
    // writer, so the second block has to ask its own writer for another.
    const int32_t entry = w.AddTexturePageEntry(0);
    // Starts as the same hero and changes the name, the version and the page size, so the two
    // sprites in this file share their bones, slots and animations and differ in the payload
    // layout.
    datafile::SpriteSpec old = skeletontest::HeroSpec(entry);
    old.name = "spr_old";
    old.skeleton.version = 1;
    old.skeleton.pageWidth = old.skeleton.pageHeight = 64;
    datafile::AddSprites(w, {skeletontest::HeroSpec(entry), old});
    save(w);
  }
  {
    datafile::DataFileWriter w;
    const int32_t entry = w.AddTexturePageEntry(0);
    datafile::SpriteSpec hero = skeletontest::HeroSpec(entry);
    // Only the version is raised here; the page size stays as the fixture gives it.
    hero.skeleton.version = 3;
    datafile::VectorSpec v;
    datafile::VectorItemSpec item;
    datafile::VectorSubshapeSpec sub;
    datafile::VectorFillSpec fill;
    fill.type = 2;
    // The two stops sit at 0 and 255, the ends of the byte range.
    fill.stops = {{0, 0xFF0000FFu}, {255, 0x0000FFFFu}};
    sub.fills.push_back(fill);
    datafile::VectorMeshSpec mesh;
    // Six numbers make three x, y corners, and the triangle below indexes those corners, not the
    // numbers. The extent of 200 is repeated in the right and bottom bounds and in the frame, so
    // resizing the shape means changing all of them.
    mesh.vertices = {0, 0, 200, 0, 200, 200};
    mesh.triangles = {0, 1, 2};
    sub.meshes.push_back(mesh);
    item.subshapes.push_back(sub);
    v.items = {item};
    v.right = v.bottom = 200;
    v.frames = {datafile::VectorFrameSpec{0, 200, 0, 200, {datafile::VectorObjectSpec{}}}};
    datafile::SpriteSpec vector;
    vector.name = "spr_vector";
    // The vector sprite takes its picture from the built data, so it needs no texture page entry,
    // unlike the hero beside it.
    vector.kind = 1;
    vector.vectorData = datafile::BuildVectorData(v);
    datafile::AddSprites(w, {hero, vector});
    save(w);
  }
  return 0;
}
