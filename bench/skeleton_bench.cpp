// The skeleton benchmark: 200 instances of a skeleton sprite of 30 bones (a chain, one region
// attachment on each, an animation keying every bone's rotation with curves) animated by their
// image speed and drawn by the default draw, on headless OpenGL at 1280 x 720. One iteration is
// one whole frame of the frame loop (update, each instance's state played to its frame and
// posed, its 30 quads drawn, present), waited for until the GPU has finished it.
//
// Baseline in the same run: the same 6000 textured quads of the same page written straight into
// the vertex builder each frame, with the same present and wait: what the frame costs without any
// skeletal work. Prints both mean frames and their ratio, and the skeleton frame against the
// 16.7 ms frame budget of a 60 fps game.
#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "bench/gl_frames.h"
#include "bench/ratio_reporter.h"
#include "platform/gpu/gl/gl_backend.h"
#include "runtime/data/load_game.h"
#include "runtime/graphics/display.h"
#include "runtime/graphics/gpu_texture.h"
#include "runtime/graphics/matrix.h"
#include "runtime/graphics/texture_page.h"
#include "runtime/graphics/vertex_builder.h"
#include "runtime/shell/frame_loop.h"
#include "runtime/shell/runner.h"
#include "runtime/shell/startup.h"
#include "runtime/shell/transitions.h"
#include "runtime/sprites/skeleton.h"
#include "runtime/sprites/sprite.h"
#include "runtime/world/instances/instance.h"
#include "runtime/world/rooms/room.h"
#include "runtime/world/rooms/running_room.h"
#include "tools/datafile/writer_objects.h"
#include "tools/datafile/writer_rooms.h"
#include "tools/datafile/writer_sprites.h"

namespace {

constexpr int kW = 1280, kH = 720, kInstances = 200, kBones = 30;
constexpr double kBudgetMs = 1000.0 / 60.0;

// A chain of bones 6 apart, each slot showing an 8 x 4 segment; "wave" turns every bone back and
// forth over two seconds, half of them along a curve.
std::string ChainJson() {
  std::string bones = "[{\"name\": \"b0\"}", slots = "[", skins = "{", timelines = "{";
  for (int i = 0; i < kBones; ++i) {
    const std::string b = "b" + std::to_string(i), s = "s" + std::to_string(i);
    if (i > 0) bones += ", {\"name\": \"" + b + "\", \"parent\": \"b" + std::to_string(i - 1) + "\", \"x\": 6}";
    slots += std::string(i ? ", " : "") + "{\"name\": \"" + s + "\", \"bone\": \"" + b + "\", \"attachment\": \"seg\"}";
    skins += std::string(i ? ", " : "") + "\"" + s + "\": {\"seg\": {\"x\": 3, \"width\": 8, \"height\": 4}}";
    const char* curve = i % 2 ? ", \"curve\": [0.25, 0, 0.75, 1]" : "";
    timelines += std::string(i ? ", " : "") + "\"" + b + "\": {\"rotate\": [{\"time\": 0, \"angle\": -8" + curve +
                 "}, {\"time\": 1, \"angle\": 8" + curve + "}, {\"time\": 2, \"angle\": -8}]}";
  }
  return "{\"bones\": " + bones + "], \"slots\": " + slots +
         "], \"skins\": [{\"name\": \"default\", \"attachments\": " + skins +
         "}}], \"animations\": {\"wave\": {\"bones\": " + timelines + "}}}}";
}

std::vector<uint8_t> PagePixels() {
  std::vector<uint8_t> px(16 * 16 * 4);
  for (size_t i = 0; i < 16 * 16; ++i) px[i * 4] = 255, px[i * 4 + 1] = uint8_t(i * 7), px[i * 4 + 3] = 255;
  return px;
}

bool g_started = false;
bool StartGame() {
  if (g_started) return g_RunRoom != nullptr;
  g_started = true;
  if (!GlFrames_StartDevice(kW, kH)) return false;
  datafile::DataFileWriter w;
  w.AddTexture(datafile::PngPage(PagePixels(), 16, 16));
  const int entry = w.AddTexturePageEntry({0, 0, 16, 16, 0, 0, 16, 16, 16, 16, 0});
  datafile::SpriteSpec s;
  s.name = "spr_chain";
  s.kind = 2;
  s.width = s.height = 64;
  s.playbackSpeed = 60;
  s.collisionKind = 0;
  s.frames = {entry};
  s.skeleton.json = ChainJson();
  s.skeleton.atlas = "seg.png\nsize: 16, 16\nseg\n  xy: 0, 0\n  size: 8, 4\n";
  s.skeleton.pages = {{16, 16}};
  datafile::AddSprites(w, {s});
  datafile::ObjectSpec chain;
  chain.name = "obj_chain";
  chain.sprite = 0;
  datafile::AddObjects(w, {chain});
  datafile::RoomSpec room;
  room.name = "rm_chains";
  room.width = kW, room.height = kH, room.speed = 60, room.flags = 4;
  datafile::AddRooms(w, {room});
  w.GeneralInfo().windowWidth = kW;
  w.GeneralInfo().windowHeight = kH;
  // The game file is only read while the game loads.
  const std::string path =
      (std::filesystem::temp_directory_path() / ("sw_bench_skeleton_" + std::to_string(getpid()) + ".win")).string();
  if (!w.WriteFile(path)) return false;
  Runner_StartupFlags().gamePath = path;
  const bool loaded = Startup_LoadGame();
  std::error_code ignored;
  std::filesystem::remove(path, ignored);
  if (!loaded) return false;
  Run_TestAids() = FrameTestAids{};
  Run_TestAids().noPacing = true;
  Run_Start();
  if (!g_RunRoom || !Runner_State().running) return false;
  for (int i = 0; i < kInstances; ++i) {
    CInstance* inst = Room_CreateInstance(g_RunRoom, float(40 + (i % 20) * 60), float(60 + (i / 20) * 66), 0);
    inst->image_index = float(i % 37);  // not all in step
  }
  return true;
}

template <class Frame>
void TimeFrames(benchmark::State& state, Frame&& frame) {
  for (int i = 0; i < 10; ++i) frame();
  GlFrames_Time(state, frame);
}

void BM_Skeletons(benchmark::State& state) {
  if (!StartGame()) {
    state.SkipWithError("the game could not start");
    return;
  }
  VertexBuilder_ResetStats();
  TimeFrames(state, [] {
    Run_Frame();
    GlFrames_WaitForGpu();
  });
  // 200 x 30 quads: 36000 vertices a frame when every skeleton drew.
  state.counters["vertices"] = benchmark::Counter(double(VertexBuilder_Stats().largestFrame));
}

void BM_Quads(benchmark::State& state) {
  if (!StartGame()) {
    state.SkipWithError("no device");
    return;
  }
  const CSkeletonSprite* k = Sprite_Get(0)->skeleton;
  TexturePage* page = Texture_Acquire(k->GetAtlasTexture(0));
  GPUTexture* texture = page->texture;
  float turn = 0;
  auto one = [&] {
    Graphics_BeginFrame();
    Graphics_Set2DView(0, 0, float(kW), float(kH), 0);
    turn += 0.01f;
    for (int i = 0; i < kInstances; ++i) {
      const float ox = float(40 + (i % 20) * 60), oy = float(60 + (i / 20) * 66);
      for (int b = 0; b < kBones; ++b) {
        // The same quads a posed chain draws: turned segments along a curve.
        const float a = std::sin(turn + float(b) * 0.1f) * 0.14f * float(b), c = std::cos(a), s = std::sin(a);
        const float x = ox + float(b) * 6 * c, y = oy - float(b) * 6 * s;
        auto* v = static_cast<Vertex24*>(VertexBuilder_Alloc(PR_TRIANGLELIST, texture, 24, 6));
        const float px[4] = {x - 4 * c + 2 * s, x - 4 * c - 2 * s, x + 4 * c - 2 * s, x + 4 * c + 2 * s};
        const float py[4] = {y + 4 * s + 2 * c, y + 4 * s - 2 * c, y - 4 * s - 2 * c, y - 4 * s + 2 * c};
        const float u[4] = {0, 0, 0.5f, 0.5f}, w[4] = {0.25f, 0, 0, 0.25f};
        const int order[6] = {0, 1, 2, 2, 3, 0};
        for (int k2 = 0; k2 < 6; ++k2)
          v[k2] = {u[order[k2]], w[order[k2]], 0xFFFFFFFF, px[order[k2]], py[order[k2]], 0};
      }
    }
    Graphics_EndFrame(true);
    GlFrames_WaitForGpu();
  };
  TimeFrames(state, one);
}

}  // namespace

BENCHMARK(BM_Skeletons)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_Quads)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

// The full name of the run whose name begins with `prefix` (its options follow the name).
std::string RunName(const RatioReporter& r, const char* prefix) {
  const auto it = r.perIteration.lower_bound(prefix);
  return it != r.perIteration.end() && it->first.rfind(prefix, 0) == 0 ? it->first : std::string();
}

int main(int argc, char** argv) {
  return RatioReporter_Main(argc, argv, [](RatioReporter& r) {
    const std::string skeletons = RunName(r, "BM_Skeletons"), quads = RunName(r, "BM_Quads");
    r.Ratio("skeleton frame / the same quads without skeletons", skeletons, quads);
    if (!skeletons.empty())
      printf("skeleton frame / 16.7 ms budget: %.2fx (%.2f ms for %d instances of %d bones)\n",
             r.perIteration[skeletons] / kBudgetMs, r.perIteration[skeletons], kInstances, kBones);
  });
}
