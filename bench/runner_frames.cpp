// The real runner's frames on the packed game, screen by screen, against the least each screen
// must draw, on headless OpenGL (the software rasteriser these machines have) at the game's
// 1280 x 720. The game runs in process with the frame loop of the runner (Run_Frame: update,
// drawing, present), each frame waited for until the GPU has finished it.
// Screens, in this order in one process: the profile maker (the first room), the title, the shop,
// the first arena as it starts, and the same arena with 300 enemies made around its player, who
// chase it (the player kept alive; timed once they have closed round it). For each: the mean and
// slowest frame, all threads' CPU beside wall, and the device's fill counters a frame (clears
// asked and done, clear texels, copies made and their texels, whole copies left for the target to
// stand for, draws, and the fragments the draws wrote, counted in a separate pass of frames with
// occlusion queries).
// Baselines in the same run, per screen: a frame that only clears and presents, and the least a
// frame of that screen must draw: the clear, the room's floor over the view (where the view's
// camera shows the room) only where the room's background shows a sprite (a background of one
// colour is the clear itself, as the runner draws it), and the sprites of the instances in view
// on visible layers (each its sprite once, no draw events, no HUD), straight to the window's
// target (no application surface). Every screen draws at least that, so this floor is never
// slower than the screen's own frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <iterator>
#include <utility>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/gl_frames.h"
#include "bench/ratio_reporter.h"
#include "game/game.h"
#include "platform/gpu/gl/gl_backend.h"
#include "runtime/graphics/display.h"
#include "runtime/graphics/matrix.h"
#include "runtime/graphics/primitives.h"
#include "runtime/graphics/render_state.h"
#include "runtime/graphics/vertex_builder.h"
#include "runtime/shell/frame_loop.h"
#include "runtime/shell/runner.h"
#include "runtime/shell/startup.h"
#include "runtime/shell/transitions.h"
#include "runtime/sprites/sprite.h"
#include "runtime/world/cameras/camera.h"
#include "runtime/world/instances/cobject.h"
#include "runtime/world/instances/instance.h"
#include "runtime/world/instances/instance_life.h"
#include "runtime/world/layers/layer.h"
#include "runtime/world/layers/layer_elements.h"
#include "runtime/world/rooms/room.h"
#include "runtime/world/rooms/room_change.h"
#include "runtime/world/rooms/running_room.h"

namespace {

constexpr int kW = 1280, kH = 720, kChasers = 300;

bool g_started = false, g_ok = false;
bool StartGame() {
  if (g_started) return g_ok;
  g_started = true;
  if (!GlFrames_StartDevice(kW, kH)) return false;
  GameCode code;
  int32_t count = 0;
  const game::Routine* routines = game::Routines(&count);
  for (int32_t i = 0; i < count; ++i)
    code.routines.push_back(GeneratedFunction{routines[i].name, routines[i].routine, nullptr});
  code.resolveNames = game::ResolveNames;
  Startup_SetGameCode(std::move(code));
  Runner_StartupFlags().gamePath = SW_GAME_DATA_FILE;
  if (!Startup_LoadGame()) return false;
  Run_TestAids() = FrameTestAids{};
  Run_TestAids().noPacing = true;
  Run_Start();
  g_ok = g_RunRoom && Runner_State().running;
  return g_ok;
}

bool InRoom(const char* name) { return Room_CurrentIndex() >= 0 && Room_CurrentIndex() == Room_FindByName(name); }

// Goes to the room and runs its first frames; true once it runs.
bool Enter(const char* room) {
  if (!InRoom(room)) {
    const int32_t index = Room_FindByName(room);
    if (index < 0) return false;
    Room_Goto(index);
    for (int i = 0; i < 10 && !InRoom(room); ++i) Run_Frame();
  }
  for (int i = 0; i < 30; ++i) Run_Frame();
  GlFrames_WaitForGpu();
  return InRoom(room);
}

// The arena with kChasers enemies on a ring around its player (made once).
bool EnterArenaWithChasers() {
  static bool made = false;
  if (!Enter("rm_survival")) return false;
  if (made) return true;
  made = true;
  // The player is kept alive (its health held at the end of every frame), so that the enemies
  // chase it for as long as the frames are timed.
  Run_TestAids().holds = {{"obj_playerParent", "player_maxhp", 1000}, {"obj_playerParent", "hp", 1000}};
  const int32_t enemy = Object_FindIndexByName("obj_enemy"), player = Object_FindIndexByName("obj_player");
  CObject* po = Object_FindByIndex(player);
  CInstance* p = po && po->instancesWithDescendants.head ? po->instancesWithDescendants.head->item : nullptr;
  const float cx = p ? p->x : kW / 2.0f, cy = p ? p->y : kH / 2.0f;
  for (int n = 0; n < kChasers; ++n) {
    const float a = float(n) * 6.2831853f / float(kChasers), r = 300.0f + float(n % 5) * 60.0f;
    Instance_CreateAtDepth(enemy, cx + r * std::cos(a), cy + r * std::sin(a), Object_FindByIndex(enemy)->depth,
                           nullptr, nullptr);
  }
  // Ten seconds of the chase, so that the crowd has closed round the player and the timed frames
  // and the least frame all meet the same scene.
  for (int i = 0; i < 600; ++i) Run_Frame();
  GlFrames_WaitForGpu();
  return true;
}

struct Screen {
  const char* name;
  bool (*enter)();
};
bool EnterProfile() { return Enter("rm_profilemaker"); }
bool EnterTitle() { return Enter("rm_title"); }
bool EnterShop() { return Enter("rm_shop"); }
bool EnterArena() { return Enter("rm_survival"); }
const Screen kScreens[] = {{"profile", EnterProfile},
                           {"title", EnterTitle},
                           {"shop", EnterShop},
                           {"arena", EnterArena},
                           {"arena_300", EnterArenaWithChasers}};

// The view the room draws through: its first visible view (the world rectangle its camera's
// matrices show, where it has a camera: the game moves and sizes views through them), else the
// whole room.
void ViewRect(float* x, float* y, float* w, float* h) {
  *x = 0, *y = 0, *w = float(kW), *h = float(kH);
  if (!g_RunRoom || !g_RunRoom->viewsEnabled) return;
  for (const RoomView& v : g_RunRoom->views)
    if (v.visible) {
      if (const CCamera* c = v.camera != -1 ? CCameraManager::FindById(v.camera) : nullptr) {
        View_ComputeVisibleArea(c->view, c->proj, &c->invView, &c->invViewProj);
        *x = g_ViewRect.x, *y = g_ViewRect.y, *w = g_ViewRect.w, *h = g_ViewRect.h;
      } else {
        *x = v.xview, *y = v.yview, *w = v.wview, *h = v.hview;
      }
      return;
    }
}

// The least frames, drawn straight to the window's target.
void ClearFrame() {
  Graphics_BeginFrame();
  Graphics_Clear(0xFF000000u);
  Graphics_EndFrame(true);
  GlFrames_WaitForGpu();
}
// Whether the room's visible background layers show a sprite (a floor drawn over the view);
// without one the background is its colour, which the frame's clear lays down.
bool RoomHasFloor() {
  if (!g_RunRoom) return false;
  for (CLayer* l = g_RunRoom->layers.head; l; l = l->next) {
    if (!l->visible) continue;
    for (CLayerElement* e = l->elementHead; e; e = e->next) {
      if (e->kind != LAYER_ELEMENT_BACKGROUND) continue;
      const BackgroundElementProps* p = static_cast<CBackgroundElement*>(e)->props;
      if (p && p->visible && p->spriteIndex >= 0 && Sprite_Get(p->spriteIndex)) return true;
    }
  }
  return false;
}

// The instances on invisible layers, which the room does not draw.
bool OnHiddenLayer(const CInstance* inst) {
  if (!g_RunRoom) return false;
  for (CLayer* l = g_RunRoom->layers.head; l; l = l->next) {
    if (l->visible) continue;
    for (CLayerElement* e = l->elementHead; e; e = e->next)
      if (e->kind == LAYER_ELEMENT_INSTANCE && static_cast<CInstanceElement*>(e)->instance == inst) return true;
  }
  return false;
}

void FloorAndSpritesFrame() {
  Graphics_BeginFrame();
  float x, y, w, h;
  ViewRect(&x, &y, &w, &h);
  Graphics_SetViewport(0, 0, kW, kH);
  Graphics_Set2DView(x, y, w, h, 0);
  Graphics_Clear(0xFF000000u);
  // The floor, where the room has one: the view covered once by an opaque rectangle, drawn.
  if (RoomHasFloor()) {
    const double alpha = Graphics_GetAlpha();
    Graphics_SetAlpha(1);
    Graphics_DrawRectangleColour(x, y, x + w, y + h, 0x404040, 0x404040, 0x404040, 0x404040, false);
    Graphics_SetAlpha(alpha);
  }
  for (CInstance* i = Room_FirstActive(); i; i = i->nextActive) {
    CSprite* s = Sprite_Get(i->spriteIndex);
    if (!s || !(i->instanceFlags & INSTANCE_FLAG_VISIBLE) || OnHiddenLayer(i)) continue;
    if (i->x + 64 < x || i->y + 64 < y || i->x - 64 > x + w || i->y - 64 > y + h) continue;
    s->DrawInstance(i->SpriteDrawState(s));
  }
  VertexBuilder_Flush();
  Graphics_EndFrame(true);
  GlFrames_WaitForGpu();
}

template <class Frame>
void TimeFrames(benchmark::State& state, Frame&& frame) {
  plat::gpu::GLFillCounters& c = plat::gpu::GLCounters();
  const plat::gpu::GLFillCounters before = c;
  double slowest = 0;
  const double cpuStart = GlFrames_ProcessCpuMs();
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    frame();
    slowest = std::max(slowest, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  const double n = state.iterations() ? double(state.iterations()) : 1.0;
  state.counters["cpu_all_ms"] = (GlFrames_ProcessCpuMs() - cpuStart) / n;
  state.counters["slowest_ms"] = slowest;
  const double screen = double(kW) * kH;
  state.counters["clears_asked"] = double(c.clearsAsked - before.clearsAsked) / n;
  state.counters["clears_done"] = double(c.clearsDone - before.clearsDone) / n;
  state.counters["clear_screens"] = double(c.clearTexels - before.clearTexels) / n / screen;
  state.counters["copies"] = double(c.copies - before.copies) / n;
  state.counters["copy_screens"] = double(c.copyTexels - before.copyTexels) / n / screen;
  state.counters["copies_left"] = double(c.copiesDeferred - before.copiesDeferred) / n;
  state.counters["draws"] = double(c.draws - before.draws) / n;
  // The fragments written, in whole screens, from a few frames more with occlusion queries.
  plat::gpu::GLSetCountFragments(true);
  const uint64_t fragments = c.drawnFragments;
  for (int i = 0; i < 5; ++i) frame();
  plat::gpu::GLSetCountFragments(false);
  state.counters["drawn_screens"] = double(c.drawnFragments - fragments) / 5 / screen;
}

void RunnerFrame() {
  Run_Frame();
  GlFrames_WaitForGpu();
}

// The frames of one kind in the screen's room.
void ScreenFrames(benchmark::State& state, void (*frame)()) {
  state.SetLabel(kScreens[state.range(0)].name);
  if (!StartGame() || !kScreens[state.range(0)].enter()) {
    state.SkipWithError("the screen could not be reached");
    return;
  }
  TimeFrames(state, frame);
}
void BM_Runner(benchmark::State& state) { ScreenFrames(state, RunnerFrame); }
void BM_ClearOnly(benchmark::State& state) { ScreenFrames(state, ClearFrame); }
void BM_FloorAndSprites(benchmark::State& state) { ScreenFrames(state, FloorAndSpritesFrame); }

// Per screen, the runner's frame and then its two baselines, so that all three see the same room.
void Register() {
  for (int64_t k = 0; k < int64_t(std::size(kScreens)); ++k) {
    using Fn = void (*)(benchmark::State&);
    const std::pair<const char*, Fn> kinds[] = {
        {"BM_Runner", BM_Runner}, {"BM_ClearOnly", BM_ClearOnly}, {"BM_FloorAndSprites", BM_FloorAndSprites}};
    for (auto [name, fn] : kinds)
      benchmark::RegisterBenchmark((std::string(name) + "/" + kScreens[k].name).c_str(), fn)
          ->Arg(k)
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime()
          ->MinTime(1.0);
  }
}

}  // namespace

int main(int argc, char** argv) {
  Register();
  return RatioReporter_Main(argc, argv, [](RatioReporter& r) {
    printf("\n");
    for (const Screen& s : kScreens) {
      auto find = [&](const char* prefix) {
        const std::string p = std::string(prefix) + "/" + s.name + "/";
        for (const auto& [name, t] : r.perIteration)
          if (name.rfind(p, 0) == 0) return name;
        return std::string();
      };
      const std::string a = find("BM_Runner"), c = find("BM_ClearOnly"), f = find("BM_FloorAndSprites");
      r.Ratio((std::string(s.name) + ": runner / clear-only frame").c_str(), a, c);
      r.Ratio((std::string(s.name) + ": runner / floor-and-sprites frame").c_str(), a, f);
      r.AgainstFrame({a});
    }
  });
}
