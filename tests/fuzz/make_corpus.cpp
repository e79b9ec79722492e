// Writes the seed corpus of the data-file fuzz target: small games built with the writer,
// covering every chunk the loader reads and both layouts where there are two.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "tools/datafile/writer.h"
#include "tools/datafile/writer_objects.h"
#include "tools/datafile/writer_sprites.h"
#include "tests/fuzz/corpus_folders.h"

using datafile::DataFileWriter;

// Each block fills its own DataFileWriter and hands it to save, which writes one numbered file;
// seven are written in all, seed0.win to seed6.win. The exit status is 2 when the folders cannot
// be set up, 1 when a seed cannot be written.
int main(int argc, char** argv) {
  std::filesystem::path out;
  if (!CorpusFolders(argc, argv, &out)) return 2;
  int n = 0;
  auto save = [&](const DataFileWriter& w) {
    // The number is taken as the path is built, so n is also the count of seeds printed at the
    // end.
    std::string path = (out / ("seed" + std::to_string(n++) + ".win")).string();
    if (!w.WriteFile(path)) {
      fprintf(stderr, "cannot write %s\n", path.c_str());
      // save returns nothing to its callers, so a failed write ends the program here; the seeds
      // already written stay on disk.
      exit(1);
    }
  };

  {  // Newer layouts, every chunk.
    DataFileWriter w;
    w.GeneralInfo().roomOrder = {0, 1};
    datafile::OptionsSpec o;
    o.constants = {{"@@SleepMargin", "2"}, {"@@DrawColour", "0xFF00FF"}, {"@@VersionMajor", "1"}, {"k", "v"}};
    w.SetOptions(o);
    datafile::LanguageSpec l;
    l.entryNames = {"a", "b"};
    l.languages = {{{"English", "en"}, {"A", "B"}}};
    w.SetLanguages(l);
    w.AddCode("bdl_Script_a");
    w.AddCode("bdl_Script_b");
    w.AddVariable({"hp", 0, 0});
    w.AddVariable({"speed_x", -6, -6});
    w.AddFunction("show_debug_message");
    // Both lists hold code indices: 0 and 1 are the two AddCode entries above, in the order they
    // were added.
    w.SetGlobalInit({0, 1});
    w.SetGameEnd({1});
    w.AddFeature("Box2D");
    w.AddTexturePageEntry(0);
    w.AddTexturePageEntry(3);
    w.AddEmbeddedImage("__fallbacktexture", 0);
    datafile::TextureSpec t;
    t.width = 2;
    t.height = 2;
    t.data = {1, 2, 3, 4, 5, 6, 7, 8};
    w.AddTexture(t);
    // The same spec is used again, so the second texture keeps the 2 by 2 size but carries no
    // data.
    t.hasData = false;
    t.data.clear();
    w.AddTexture(t);
    w.AddRawChunk("NINE", {0, 0, 0, 0});
    datafile::SpriteSpec sp;
    sp.name = "spr_a";
    sp.width = 10;
    sp.height = 2;
    // The box edges are inclusive: 9 and 1 are the last column and row of a 10 by 2 sprite.
    sp.bboxRight = 9;
    sp.bboxBottom = 1;
    sp.frames = {0, 1};
    sp.masks = {datafile::MaskFromRows({"#........#", ".#........"}), datafile::MaskFromRows({"..........", "##"})};
    sp.hasNineSlice = true;
    // Copied once sp is complete, so spr_b shares its size, frames and nine-slice flag and differs
    // in name, layout and mask count, one instead of two.
    datafile::SpriteSpec legacy = sp;
    legacy.name = "spr_b";
    legacy.legacyLayout = true;
    legacy.masks.resize(1);
    datafile::AddSprites(w, {sp, legacy});
    save(w);
  }
  {  // Older layouts: format 14, older options and bytecode to renumber.
    DataFileWriter w;
    w.GeneralInfo().formatVersion = 14;
    datafile::OptionsSpec o;
    o.newerLayout = false;
    o.olderWords[0] = 1;
    o.constants = {{"@@VersionMinor", "3"}};
    w.SetOptions(o);
    uint32_t code[] = {0x12000000u, 0x41000000u, 1, 2, 0x40020000u, 7, 0x1F000000u};
    // AddCode is given bytes, so the seven words are copied as they lie in memory, 28 bytes in the
    // host's byte order.
    std::vector<uint8_t> bytes(sizeof code);
    memcpy(bytes.data(), code, sizeof code);
    w.AddCode("bdl_Script_a", bytes);
    w.SetGlobalInit({0});
    save(w);
  }
  {  // Minimal, an older general information tag and an unknown chunk.
    DataFileWriter w;
    w.GeneralInfo().formatVersion = 10;
    w.AddRawChunk("ZZZZ", {1, 2, 3, 4});
    // A chunk with a name and no payload.
    w.AddRawChunk("ROOM", {});
    save(w);
    DataFileWriter g7;
    g7.GeneralInfo().tag = "GEN7";
    g7.GeneralInfo().formatVersion = 7;
    save(g7);
  }
  for (int version : {5, 8, 17}) {  // Objects with parents and collisions, scripts, timelines.
    DataFileWriter w;
    w.GeneralInfo().formatVersion = uint8_t(version);
    // This index ties the tables together: the events, scripts, timelines and global init below
    // all refer to it.
    int code = w.AddCode("bdl_Object_a_Step_0");
    datafile::ObjectSpec base, child, other;
    base.name = "base";
    base.events = {{3, 0, code}, {4, 2, code}, {2, 1, -1, 0}};
    child.name = "child";
    // Parents are positions in the list given to AddObjects: other (2) descends from child (1),
    // which descends from base (0). Reordering that list changes the chain.
    child.parent = 0;
    child.points = {{1, 2}, {3, 4}};
    child.events = {{4, 0, code}, {3, 0, code}};
    other.name = "other";
    other.parent = 1;
    datafile::AddObjects(w, {base, child, other, datafile::ObjectSpec{false}});
    // The third script names code 7, although this writer was given a single code entry.
    datafile::AddScripts(w, {{true, "bdl_Script_a", code}, {false, "", 0}, {true, "a", 7}});
    datafile::AddTimelines(w, {{true, "t", {{5, code}, {9, -1, 2}}}, {false, "", {}}});
    w.SetGlobalInit({code});
    save(w);
  }
  printf("wrote %d seeds to %s\n", n, out.string().c_str());
  return 0;
}
