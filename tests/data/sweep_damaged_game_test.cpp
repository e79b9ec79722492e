// A sweep of damaged data files: a small game with every asset chunk (built with the writer),
// cut at every chunk boundary, with hostile counts, hostile offsets (outside the file, odd,
// pointing at themselves or at their chunk), slot tables whose slots all share one record and
// slot tables that name themselves. Each file loads or fails with a load error; none crashes
// (the sanitizer build runs this too), and what a load takes from the heap and the loader's
// work counter stay within fixed multiples of the file's size. The largest ratios and the
// slowest load are printed (the figures; time is not asserted).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/data/data_image.h"
#include "tests/data/game_fixture.h"
#include "tools/alloc_meter/alloc_meter.h"
#include "tools/datafile/writer_audio.h"
#include "tools/datafile/writer_backgrounds.h"
#include "tools/datafile/writer_curves.h"
#include "tools/datafile/writer_effects.h"
#include "tools/datafile/writer_fonts.h"
#include "tools/datafile/writer_particles.h"
#include "tools/datafile/writer_rooms.h"
#include "tools/datafile/writer_shaders.h"
#include "tools/datafile/writer_sprites.h"
#include "tools/datafile/writer_texture_groups.h"

using datafile::DataFileWriter;
using namespace datatest;

namespace {

// Heap a load may take per byte of its file, over a fixed allowance: what the intact game's
// start-up takes, and what a failed one takes beyond it whatever the file's size (the error
// raised with its report, the room layers' pools made anew: about 400 KB); and the loader's work
// per byte (its read budget is twice the file and a fixed allowance).
constexpr double kHeapPerByte = 32;
constexpr double kFailureAllowance = 512 * 1024;
constexpr double kWorkPerByte = 2;
// Offset words whose damage is tried: every word that holds an offset, up to this many (spread
// evenly over the file).
constexpr size_t kOffsetWords = 300;

struct ChunkAt {
  uint32_t header, start, length;
};

std::vector<ChunkAt> Chunks(const std::vector<uint8_t>& f) {
  std::vector<ChunkAt> out;
  for (uint32_t at = 8; at + 8 <= f.size();) {
    uint32_t length;
    memcpy(&length, &f[at + 4], 4);
    out.push_back({at, at + 8, length});
    at += 8 + length;
  }
  return out;
}

uint32_t WordAt(const std::vector<uint8_t>& f, size_t at) {
  uint32_t v;
  memcpy(&v, &f[at], 4);
  return v;
}
void SetWord(std::vector<uint8_t>& f, size_t at, uint32_t v) { memcpy(&f[at], &v, 4); }

// The small game: one or two records of every asset kind, each naming what it can.
std::vector<uint8_t> SmallGame() {
  DataFileWriter w;
  const int global = w.AddCode("bdl_GlobalScript_g"), end = w.AddCode("bdl_GameEnd_0");
  const int script = w.AddCode("bdl_Script_s"), event = w.AddCode("bdl_Object_o_Create_0");
  const int room = w.AddCode("bdl_Room_rm_Create"), cc = w.AddCode("bdl_RoomCC_rm_0_Create");
  const int moment = w.AddCode("bdl_Timeline_t_0");
  w.SetGlobalInit({global});
  w.SetGameEnd({end});
  datafile::OptionsSpec o;
  o.constants = {{"@@VersionMajor", "1"}};
  w.SetOptions(o);
  datafile::LanguageSpec l;
  l.entryNames = {"hello"};
  l.languages = {{{"English", "en"}, {"Hello"}}};
  w.SetLanguages(l);
  w.AddFeature("Box2D");
  std::vector<uint8_t> rgba(16 * 16 * 4, 0xFF);
  w.AddTexture(datafile::PngPage(rgba, 16, 16));
  const int entry = w.AddTexturePageEntry(0);
  w.AddEmbeddedImage("particle", entry);
  datafile::SpriteSpec sprite;
  sprite.name = "spr";
  sprite.width = sprite.height = 8;
  sprite.frames = {entry, entry};
  sprite.masks = {std::vector<uint8_t>(8, 0xFF)};
  datafile::AddSprites(w, {sprite});
  datafile::BackgroundSpec tiles = datafile::TilesetSpec("bg", 4, 8, 8, 2);
  tiles.pageEntry = entry;
  datafile::AddBackgrounds(w, {tiles});
  datafile::PathSpec path;
  path.name = "pth";
  path.kind = 1;
  path.points = {{0, 0, 100}, {64, 0, 100}, {64, 64, 100}};
  datafile::AddPaths(w, {path});
  datafile::AddScripts(w, {{true, "s", script}});
  datafile::AddTimelines(w, {{true, "t", {{0, moment, 1}, {5, -1, 1}}}});
  datafile::ObjectSpec parent, child;
  parent.name = "o";
  parent.sprite = 0;
  parent.events = {datafile::EventSpec{0, 0, event, 1}, datafile::EventSpec{4, 1, -1, 1}};
  parent.points = {{0, 0}, {8, 0}};
  child.name = "o_child";
  child.parent = 0;
  datafile::AddObjects(w, {parent, child});
  datafile::FontSpec font;
  font.assetName = "fnt";
  font.faceName = "face";
  font.pageEntry = entry;
  font.glyphs = {{32, 0, 0, 4, 8, 4, 0, {}}, {65, 4, 0, 4, 8, 5, 0, {{32, -1}}}};
  datafile::AddFonts(w, {font});
  datafile::ShaderSpec shader;
  shader.name = "sh";
  shader.attributes = {"in_Position"};
  shader.vertex.source = shader.pixel.source = "void main() {}";
  shader.vertex.uniforms = {{"u_a", 0, 0, 16}};
  shader.pixel.samplers = {{"s_a", 0}};
  datafile::AddShaders(w, {shader});
  datafile::CurveSpec curve;
  curve.name = "crv";
  curve.channels = {{"x", 0, 16, {{0, 0, 0, 0, 0, 0}, {1, 1, 0, 0, 0, 0}}}};
  datafile::AddCurves(w, {curve});
  datafile::ParticleSystemSpec system;
  system.name = "ps";
  system.emitters = {0, 0};
  datafile::AddParticles(w, {datafile::ParticleEmitterSpec{}}, {system});
  datafile::TextureGroupSpec group;
  group.name = "grp";
  group.pages = {0};
  group.sprites = {0};
  datafile::AddTextureGroups(w, {group});
  datafile::AddSounds(w, {{true, "snd", 0, 1.0f, 0, 0}});
  datafile::AddAudioData(w, {{true, std::vector<uint8_t>(64, 0)}});
  datafile::AddAudioGroups(w, {"audiogroup_default"});
  datafile::AddEffects(w, {{"fx", "{\"type\":\"filter\",\"name\":\"fx\",\"parameters\":[{\"name\":\"p\",\"type\":0}]}"}});
  datafile::RoomSpec r;
  r.name = "rm";
  r.creationCode = room;
  r.instances = {datafile::PlacedInstanceSpec{8, 8, 0, 100001, cc}};
  r.views.resize(1);
  r.backgrounds.resize(1);
  datafile::LayerSpec layer;
  layer.name = "Tiles";
  layer.type = 4;
  layer.tileset = 0;
  layer.tilemapWidth = layer.tilemapHeight = 2;
  layer.cells = {1, 2, 3, 0};
  r.layers = {layer};
  datafile::AddRooms(w, {r});
  return w.Build();
}

class DamagedGameSweepTest : public WholeGameTest {
 protected:
  void SetUp() override {
    WholeGameTest::SetUp();
    for (const char* name : {"bdl_GlobalScript_g", "bdl_GameEnd_0", "bdl_Script_s", "bdl_Object_o_Create_0",
                             "bdl_Room_rm_Create", "bdl_RoomCC_rm_0_Create", "bdl_Timeline_t_0"})
      RoutineTable().push_back(GeneratedFunction{name, nullptr, nullptr});
  }

  struct Figures {
    double heapPerByte = -1e9, rawHeapPerByte = 0, peakPerByte = 0, workPerByte = 0, slowestMs = 0, mostOver = 0;
    size_t files = 0, loaded = 0;
    std::string worstHeap, worstWork;
  };

  // Loads one damaged file and checks its bounds.
  void Sweep(const std::vector<uint8_t>& f, const std::string& what) {
    WriteBytes(f);
    const auto t0 = std::chrono::steady_clock::now();
    allocmeter::Start();
    const bool ok = LoadPath((dir / "data.win").string());
    const allocmeter::Reading heap = allocmeter::Stop();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    const double work = double(DataImage_LoadWork());
    FreeGame();
    if (!ok) {
      EXPECT_FALSE(LoadGame_LastError().empty()) << what << ": failed without a load error\n" << debug << output;
    }
    const double bytes = double(f.size());
    const double over = double(heap.allocated) - allowance_;
    const double heapPerByte = (over - kFailureAllowance) / bytes;
    figures_.rawHeapPerByte = std::max(figures_.rawHeapPerByte, double(heap.allocated) / bytes);
    figures_.peakPerByte = std::max(figures_.peakPerByte, double(heap.peak) / bytes);
    figures_.mostOver = std::max(figures_.mostOver, over);
    EXPECT_LE(heapPerByte, kHeapPerByte) << what << ": " << heap.allocated << " heap bytes for " << f.size();
    EXPECT_LE(work / bytes, kWorkPerByte + 65536.0 / bytes) << what;
    ++figures_.files;
    figures_.loaded += ok;
    if (heapPerByte > figures_.heapPerByte) figures_.heapPerByte = heapPerByte, figures_.worstHeap = what;
    if (work / bytes > figures_.workPerByte) figures_.workPerByte = work / bytes, figures_.worstWork = what;
    figures_.slowestMs = std::max(figures_.slowestMs, ms);
  }

  double allowance_ = 0;
  Figures figures_;
};

TEST_F(DamagedGameSweepTest, EveryDamageLoadsOrFailsWithinBoundsOfItsSize) {
  const std::vector<uint8_t> game = SmallGame();
  const std::vector<ChunkAt> chunks = Chunks(game);
  // The intact game loads; what its start-up takes is the fixed allowance of every other load
  // (measured on a second load: the first also makes what a process makes once).
  WriteBytes(game);
  ASSERT_TRUE(LoadPath((dir / "data.win").string())) << LoadGame_LastError();
  FreeGame();
  allocmeter::Start();
  ASSERT_TRUE(LoadPath((dir / "data.win").string())) << LoadGame_LastError();
  allowance_ = double(allocmeter::Stop().allocated);
  FreeGame();

  for (const ChunkAt& c : chunks) {
    const std::string tag(reinterpret_cast<const char*>(&game[c.header]), 4);
    // Cut inside the header, at the payload, in its middle and one byte short of its end (the
    // container's length follows the cut, so the walk reaches it).
    for (uint32_t cut : {c.header + 4, c.start, c.start + c.length / 2, c.start + c.length - 1}) {
      if (cut <= 8 || cut >= game.size()) continue;
      std::vector<uint8_t> f(game.begin(), game.begin() + cut);
      SetWord(f, 4, uint32_t(f.size() - 8));
      Sweep(f, tag + " cut at " + std::to_string(cut));
    }
    // Hostile counts where chunks keep them (first or second word).
    for (uint32_t at : {0u, 4u}) {
      if (c.length < at + 4) continue;
      for (uint32_t count : {0xFFFFFFFFu, 0x7FFFFFFFu, 0x10000u, c.length / 4, WordAt(game, c.start + at) + 1}) {
        std::vector<uint8_t> f = game;
        SetWord(f, c.start + at, count);
        Sweep(f, tag + " count at +" + std::to_string(at) + " = " + std::to_string(count));
      }
    }
    // Slot tables: every slot names the first record; the first slot names the table itself.
    for (uint32_t at : {0u, 4u}) {
      if (c.length < at + 8) continue;
      const uint32_t count = WordAt(game, c.start + at), first = WordAt(game, c.start + at + 4);
      if (count < 1 || count > (c.length - at - 4) / 4 || first < 8 || first >= game.size()) continue;
      std::vector<uint8_t> shared = game;
      for (uint32_t i = 0; i < count; ++i) SetWord(shared, c.start + at + 4 + 4 * i, first);
      Sweep(shared, tag + " slots shared at +" + std::to_string(at));
      std::vector<uint8_t> self = game;
      SetWord(self, c.start + at + 4, c.start + at);
      Sweep(self, tag + " slot naming its table at +" + std::to_string(at));
    }
  }

  // Words that hold an offset into the file: outside it, odd, at its last byte, at the word
  // itself and at the start of its chunk.
  std::vector<size_t> offsets;
  for (size_t at = 8; at + 4 <= game.size(); at += 4) {
    const uint32_t v = WordAt(game, at);
    if (v >= 8 && v < game.size()) offsets.push_back(at);
  }
  const size_t stride = std::max<size_t>(1, offsets.size() / kOffsetWords);
  for (size_t k = 0; k < offsets.size(); k += stride) {
    const size_t at = offsets[k];
    const ChunkAt* in = nullptr;
    for (const ChunkAt& c : chunks)
      if (at >= c.start && at < c.start + c.length) in = &c;
    for (uint32_t v : {0xFFFFFFF0u, uint32_t(game.size() - 1), WordAt(game, at) + 1, uint32_t(at),
                       in ? in->start : 8u}) {
      std::vector<uint8_t> f = game;
      SetWord(f, at, v);
      Sweep(f, "word at " + std::to_string(at) + " = " + std::to_string(v));
    }
  }

  printf("[ figures  ] %zu files of up to %zu bytes, %zu loaded; the intact game's start-up allocates %.0f "
         "bytes (%.1f per byte); a damaged file's load allocates at most %.0f bytes more (%s: %.2f per byte "
         "past the failure allowance), %.1f per byte in all, peak at most %.1f per byte; loader work at most "
         "%.2f per byte (%s); slowest load %.1f ms\n",
         figures_.files, game.size(), figures_.loaded, allowance_, allowance_ / double(game.size()),
         figures_.mostOver, figures_.worstHeap.c_str(), figures_.heapPerByte, figures_.rawHeapPerByte,
         figures_.peakPerByte, figures_.workPerByte, figures_.worstWork.c_str(), figures_.slowestMs);
}

}  // namespace
