// The collision phase of a step with 2,000 moving instances whose object has a collision event
// with the 200 solid walls (a crowded round; the movers overlap each other too), against brute-force pair testing of every mover
// with every wall doing the same work per colliding pair, in the same run. Every step first
// moves the movers (not timed); the phase's time per step and the ratio are printed after the
// runs. Before timing, one step from the same positions is run both ways and the numbers of
// events compared, so both sides do the same work.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "bench/bench_world.h"
#include "bench/ratio_reporter.h"
#include "runtime/code/code_unit.h"
#include "runtime/data/general_info.h"
#include "runtime/world/instances/cobject.h"
#include "runtime/world/collision/collision_events.h"
#include "runtime/world/collision/collision_tree.h"
#include "runtime/world/dispatch/event.h"
#include "runtime/world/instances/instance_life.h"
#include "runtime/world/rooms/room.h"
#include "runtime/world/rooms/room_change.h"
#include "runtime/sprites/sprite.h"
#include "tools/datafile/writer_objects.h"
#include "tools/datafile/writer_sprites.h"

namespace {

constexpr int kMovers = 2000;
constexpr int kWalls = 200;
constexpr float kRoom = 2048;
enum { kMover, kWall };

int64_t g_events = 0;
// The movers' collision event: turn round.
__attribute__((noinline)) void TurnRound(CInstance* self, CInstance*) {
  ++g_events;
  self->SetHSpeed(-self->hspeed);
  self->SetVSpeed(-self->vspeed);
}

struct Motion {
  float x, y, hspeed, vspeed;
};

struct World {
  std::vector<uint8_t> image;
  std::vector<CInstance*> movers, walls;
  GeneratedFunction functions[1] = {{"bdl_Object_obj_mover_Collision_0", reinterpret_cast<void*>(TurnRound), nullptr}};
  bool sameEvents = false;
};
World* g_world = nullptr;

std::vector<Motion> Save(const World& w) {
  std::vector<Motion> m;
  for (CInstance* in : w.movers) m.push_back({in->x, in->y, in->hspeed, in->vspeed});
  return m;
}
void Restore(World& w, const std::vector<Motion>& m) {
  for (size_t i = 0; i < m.size(); ++i) {
    CInstance* in = w.movers[i];
    in->SetPosition(m[i].x, m[i].y);
    in->hspeed = m[i].hspeed;
    in->vspeed = m[i].vspeed;
  }
  CollisionTree_FlushRefreshList();
}

// The motion step: previous position kept, moved by the speed, wrapped round the room.
void MoveAll(World& w) {
  for (CInstance* in : w.movers) {
    in->xprevious = in->x;
    in->yprevious = in->y;
    float nx = in->x + in->hspeed, ny = in->y + in->vspeed;
    if (nx < 0 || nx > kRoom || ny < 0 || ny > kRoom) {
      nx = in->x - in->hspeed;
      ny = in->y - in->vspeed;
      in->hspeed = -in->hspeed;
      in->vspeed = -in->vspeed;
    }
    in->SetPosition(nx, ny);
  }
}

// What the collision phase does for a colliding pair whose one side is solid, with the event
// routine called directly.
void HandlePairDirectly(CInstance* m, CInstance* wall) {
  for (CInstance* in : {m, wall}) in->SetPosition(in->xprevious, in->yprevious);
  TurnRound(m, wall);
  for (CInstance* in : {m, wall}) in->SetPosition(in->x + in->hspeed, in->y + in->vspeed);
  if (m->CollideInstance(wall, true))
    for (CInstance* in : {m, wall}) in->SetPosition(in->xprevious, in->yprevious);
}

// The baseline phase: every mover against every wall.
void BruteForcePhase(World& w) {
  for (CInstance* m : w.movers) {
    m->RefreshBBox(false);
    for (CInstance* wall : w.walls)
      if (m->CollideInstance(wall, true)) HandlePairDirectly(m, wall);
  }
}

World& TheWorld() {
  if (g_world) return *g_world;
  Bench_InitWorld();
  g_world = new World();
  World& w = *g_world;
  Code_SetGeneratedFunctions(w.functions, 1);
  datafile::DataFileWriter writer;
  const int code = writer.AddCode("bdl_Object_obj_mover_Collision_0");
  datafile::ObjectSpec mover, wall;
  mover.name = "obj_mover";
  mover.sprite = 0;
  mover.events = {{EVENT_COLLISION, kWall, code}};
  wall.name = "obj_wall";
  wall.sprite = 0;
  wall.solid = true;
  datafile::AddObjects(writer, {mover, wall});
  datafile::SpriteSpec box;
  box.name = "spr_box";
  box.width = box.height = 16;
  box.bboxRight = box.bboxBottom = 15;
  box.collisionKind = 0;
  box.frames = {writer.AddTexturePageEntry(0)};
  datafile::AddSprites(writer, {box});
  w.image = writer.Build();
  GeneralInfo_Get().formatVersion = writer.GeneralInfo().formatVersion;
  GeneralInfo_Get().newerBehaviour = true;
  Object_CreateRegistry();
  if (!Object_Load(Bench_ChunkOf(w.image, "OBJT"))) abort();
  if (!Sprite_LoadChunk(Bench_ChunkOf(w.image, "SPRT"))) abort();
  Object_BuildEventLists();
  Room_SetCurrent(Room_New(), 0);  // a running room: its instances' events run

  std::mt19937 rng(7);
  std::uniform_real_distribution<float> pos(0, kRoom - 16), dir(-3, 3);
  // Walls on a grid 136 pixels apart: a mover never touches two at once, so the order in which
  // pairs are handled cannot change what happens.
  for (int i = 0; i < kWalls; ++i) {
    CInstance* in = Instance_Construct(float(i % 15) * 136 + 60, float(i / 15) * 136 + 60, 100001 + i, kWall);
    GC_KeepAlive(in);
    w.walls.push_back(in);
  }
  for (int i = 0; i < kMovers; ++i) {
    CInstance* in = Instance_Construct(pos(rng), pos(rng), 100001 + kWalls + i, kMover);
    GC_KeepAlive(in);
    in->hspeed = dir(rng);
    in->vspeed = dir(rng);
    w.movers.push_back(in);
  }
  CollisionTree_FlushRefreshList();
  Collision_HandleEvents();  // settles the first candidates

  // One step from the same positions both ways: the same number of events.
  for (int step = 0; step < 20; ++step) {
    MoveAll(w);
    Collision_HandleEvents();
  }
  const std::vector<Motion> start = Save(w);
  MoveAll(w);
  int64_t before = g_events;
  Collision_HandleEvents();
  const int64_t engineEvents = g_events - before;
  Restore(w, start);
  Collision_HandleEvents();  // the restore moved everything: let the phase see it once
  Restore(w, start);
  for (CInstance* in : w.walls) in->RefreshBBox(false);
  MoveAll(w);
  before = g_events;
  BruteForcePhase(w);
  w.sameEvents = engineEvents == g_events - before && engineEvents > 0;
  if (!w.sameEvents)
    fprintf(stderr, "events per step differ: phase %lld, brute force %lld\n", static_cast<long long>(engineEvents),
            static_cast<long long>(g_events - before));
  return w;
}

// Runs steps of motion (not timed) and a collision phase (timed), counting the events.
void RunSteps(benchmark::State& state, void (*phase)(World&)) {
  World& w = TheWorld();
  if (!w.sameEvents) state.SkipWithError("the phase and the brute force disagree");
  int64_t events = 0;
  for (auto _ : state) {
    state.PauseTiming();
    MoveAll(w);
    const int64_t before = g_events;
    state.ResumeTiming();
    phase(w);
    events += g_events - before;
  }
  state.counters["events/step"] = double(events) / double(state.iterations());
}

void BM_CollisionPhase_Tree(benchmark::State& state) {
  RunSteps(state, [](World&) { Collision_HandleEvents(); });
}
BENCHMARK(BM_CollisionPhase_Tree)->Unit(benchmark::kMicrosecond);

void BM_CollisionPhase_BruteForce(benchmark::State& state) { RunSteps(state, BruteForcePhase); }
BENCHMARK(BM_CollisionPhase_BruteForce)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return RatioReporter_Main(argc, argv, [](RatioReporter& reporter) {
    reporter.Ratio("collision phase, 2,000 movers and 200 solids: brute-force time / phase time",
                   "BM_CollisionPhase_BruteForce", "BM_CollisionPhase_Tree");
    auto it = reporter.perIteration.find("BM_CollisionPhase_Tree");
    if (it != reporter.perIteration.end()) printf("collision phase per step: %.1f us\n", it->second);
  });
}
