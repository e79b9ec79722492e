// Collision queries through the collision tree against a brute-force walk over every instance,
// in the same run: place_meeting-style tests (is any instance of the object at this place?) with
// 10,000 instances spread over a 4096 x 4096 room, and the cost of keeping the tree current when
// one instance moves (against recomputing its box alone). The ratios are printed after the runs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "bench/bench_world.h"
#include "bench/ratio_reporter.h"
#include "runtime/core/objects/gc.h"
#include "runtime/core/memory/memory.h"
#include "runtime/core/objects/object_classes.h"
#include "runtime/data/data_image.h"
#include "runtime/data/general_info.h"
#include "runtime/world/instances/cobject.h"
#include "runtime/world/collision/collision_tree.h"
#include "runtime/sprites/sprite.h"
#include "tools/datafile/writer_objects.h"
#include "tools/datafile/writer_sprites.h"

namespace {

constexpr int kInstances = 10000;
constexpr float kRoom = 4096;
constexpr int kProbes = 1024;
enum { kWall, kProbe };

struct World {
  std::vector<uint8_t> image;
  std::vector<CInstance*> walls;
  CInstance* probe = nullptr;
  std::vector<std::pair<float, float>> probes;
};
World* g_world = nullptr;

World& TheWorld() {
  if (g_world) return *g_world;
  Bench_InitWorld();

  g_world = new World();
  World& w = *g_world;
  datafile::DataFileWriter writer;
  datafile::ObjectSpec wall, probe;
  wall.name = "obj_wall";
  wall.solid = true;
  wall.sprite = 0;
  probe.name = "obj_probe";
  probe.sprite = 0;
  datafile::AddObjects(writer, {wall, probe});
  int entry = writer.AddTexturePageEntry(0);
  datafile::SpriteSpec box;
  box.name = "spr_box";
  box.width = box.height = 16;
  box.bboxRight = box.bboxBottom = 15;
  box.collisionKind = 0;
  box.frames = {entry};
  datafile::AddSprites(writer, {box});
  w.image = writer.Build();
  GeneralInfo_Get().newerBehaviour = true;
  Object_Load(Bench_ChunkOf(w.image, "OBJT"));
  Sprite_LoadChunk(Bench_ChunkOf(w.image, "SPRT"));

  std::mt19937 rng(42);
  std::uniform_real_distribution<float> pos(0, kRoom - 16);
  for (int i = 0; i < kInstances; ++i) {
    auto* in = new CInstance(pos(rng), pos(rng), 100001 + i, kWall);
    GC_KeepAlive(in);
    in->spriteIndex = 0;
    in->instanceFlags |= INSTANCE_FLAG_SOLID | INSTANCE_FLAG_BBOX_DIRTY;
    CObject::AddInstance(Object_FindByIndex(kWall), in);
    CollisionTree_InsertInstance(in);
    w.walls.push_back(in);
  }
  w.probe = new CInstance(0, 0, 100001 + kInstances, kProbe);
  GC_KeepAlive(w.probe);
  w.probe->spriteIndex = 0;
  for (int i = 0; i < kProbes; ++i) w.probes.emplace_back(pos(rng), pos(rng));
  return w;
}

struct Query {
  CInstance* self;
  bool hit;
};
bool VisitForHit(CInstance* other, void* ctx) {
  auto* q = static_cast<Query*>(ctx);
  if ((other->instanceFlags & INSTANCE_INACTIVE_MASK) || !q->self->CollideInstance(other, false)) return true;
  q->hit = true;
  return false;
}

// The probe placed at (x, y) with its box current.
CInstance* PlaceProbe(World& w, float x, float y) {
  w.probe->x = x;
  w.probe->y = y;
  w.probe->ComputeBBox(false);
  return w.probe;
}

// Whether any wall meets the probe: through the tree, as the collision queries ask it...
bool AnyHitThroughTree(World&, CInstance* p) {
  CollisionTree_FlushRefreshList();
  CObject* o;
  Query q{p, false};
  if (CollisionTree_PrepareQuery(kWall, &o) == COLLISION_QUERY_TREE) {
    float lo[2] = {p->bboxLeft, p->bboxTop}, hi[2] = {p->bboxRight, p->bboxBottom};
    CollisionTree_Get()->Search(lo, hi, VisitForHit, &q);
  }
  return q.hit;
}
// ...and by testing every wall in turn.
bool AnyHitBruteForce(World& w, CInstance* p) {
  Query q{p, false};
  for (CInstance* other : w.walls)
    if (!VisitForHit(other, &q)) break;
  return q.hit;
}

void PlaceMeeting(benchmark::State& state, bool (*anyHit)(World&, CInstance*)) {
  World& w = TheWorld();
  size_t k = 0;
  int64_t hits = 0;
  for (auto _ : state) {
    auto [x, y] = w.probes[k++ % w.probes.size()];
    bool hit = anyHit(w, PlaceProbe(w, x, y));
    hits += hit;
    benchmark::DoNotOptimize(hit);
  }
  state.counters["hit rate"] = double(hits) / double(state.iterations());
}
void BM_PlaceMeeting_Tree(benchmark::State& state) { PlaceMeeting(state, AnyHitThroughTree); }
void BM_PlaceMeeting_BruteForce(benchmark::State& state) { PlaceMeeting(state, AnyHitBruteForce); }
BENCHMARK(BM_PlaceMeeting_Tree);
BENCHMARK(BM_PlaceMeeting_BruteForce);

// One instance moves a little each iteration: either the next tree read re-files it (box,
// removal, insertion), or its box is recomputed and nothing else.
void MoveOne(benchmark::State& state, bool throughTree) {
  World& w = TheWorld();
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> step(-8, 8);
  size_t k = 0;
  for (auto _ : state) {
    CInstance* in = throughTree ? w.walls[k++ % w.walls.size()] : w.probe;
    const float x = std::clamp(in->x + step(rng), 0.0f, kRoom - 16), y = std::clamp(in->y + step(rng), 0.0f, kRoom - 16);
    if (throughTree) {
      in->SetPosition(x, y);
      CollisionTree_FlushRefreshList();
    } else {
      in->x = x;
      in->y = y;
      in->ComputeBBox(false);
    }
    benchmark::DoNotOptimize(in->bboxLeft);
  }
}
void BM_MoveOne_TreeUpdate(benchmark::State& state) { MoveOne(state, true); }
void BM_MoveOne_BoxOnly(benchmark::State& state) { MoveOne(state, false); }
BENCHMARK(BM_MoveOne_TreeUpdate);
BENCHMARK(BM_MoveOne_BoxOnly);

}  // namespace

int main(int argc, char** argv) {
  return RatioReporter_Main(argc, argv, [](RatioReporter& reporter) {
    reporter.Ratio("place_meeting, 10,000 instances: brute-force time / tree time", "BM_PlaceMeeting_BruteForce",
                   "BM_PlaceMeeting_Tree", "target >= 20");
    reporter.Ratio("moving one instance: tree update time / box-only time", "BM_MoveOne_TreeUpdate",
                   "BM_MoveOne_BoxOnly", "the tree's share of a move");
  });
}
