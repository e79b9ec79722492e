// The physics layer's cost over the solver: 1,000 and 5,000 dynamic boxes dropped in columns onto
// a static floor, 60 frames at 60 steps a second, headless. The engine runs them as instances of
// an object that collides with itself (categories, contact records, Collision events, the
// instances following their bodies); the baseline steps the same bodies in a bare solver world.
// Each iteration builds the scene afresh (not timed) so that both run the same 60 frames.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/bench_world.h"
#include "bench/ratio_reporter.h"
#include "runtime/core/objects/gc.h"
#include "runtime/data/general_info.h"
#include "runtime/physics/physics_fixture.h"
#include "runtime/physics/physics_world.h"
#include "runtime/world/collision/collision_events.h"
#include "runtime/world/dispatch/event.h"
#include "runtime/world/instances/cobject.h"
#include "runtime/world/instances/instance.h"
#include "tools/datafile/writer_objects.h"

namespace {

constexpr int kFrames = 60;
constexpr float kScale = 0.1f;  // metres per pixel
constexpr int kColumns = 50;

std::vector<uint8_t> g_image;

void LoadObject() {
  static bool done = false;
  if (done) return;
  done = true;
  Bench_InitWorld();
  datafile::DataFileWriter writer;
  datafile::ObjectSpec box;
  box.name = "obj_box";
  box.usesPhysics = true;
  box.events.push_back({EVENT_COLLISION, 0, -1, 0});
  datafile::AddObjects(writer, {box});
  g_image = writer.Build();
  GeneralInfo_Get().newerBehaviour = true;
  GeneralInfo_Get().formatVersion = writer.GeneralInfo().formatVersion;  // objects carry physics settings from 6
  Object_Load(Bench_ChunkOf(g_image, "OBJT"));
  Object_BuildEventLists();
}

// Box i's centre in pixels: columns 20 pixels apart, boxes 12 pixels apart in a column.
float BoxX(int i) { return 100 + 20 * float(i % kColumns); }
float BoxY(int i) { return 900 - 12 * float(i / kColumns); }

// The floor's instance and the boxes', made once and put back in place for every run.
std::vector<CInstance*>& Instances(int n) {
  static std::vector<CInstance*> all;
  while (int(all.size()) < n + 1) {
    auto* in = new CInstance(0, 0, 100000 + int32_t(all.size()), 0);
    GC_KeepAlive(in);
    all.push_back(in);
  }
  return all;
}

void BM_LayerStep(benchmark::State& state) {
  LoadObject();
  const int n = int(state.range(0));
  std::vector<CInstance*>& instances = Instances(n);
  for (auto _ : state) {
    state.PauseTiming();
    auto* world = new CPhysicsWorld(kScale, 60);
    CPhysicsFixture* floor = PhysicsFixture_Create();
    floor->SetBoxShape(600 * kScale, 10 * kScale);
    CPhysicsFixture* crate = PhysicsFixture_Create();
    crate->SetBoxShape(4 * kScale, 4 * kScale);
    crate->def.density = 1;
    for (int i = -1; i < n; ++i) {
      CInstance* in = instances[size_t(i + 1)];
      in->x = i < 0 ? 600 : BoxX(i);
      in->y = i < 0 ? 920 : BoxY(i);
      in->image_angle = 0;
      world->BindFixture(i < 0 ? floor : crate, in, 0, 0, false);
    }
    PhysicsFixture_Delete(floor->id);
    PhysicsFixture_Delete(crate->id);
    state.ResumeTiming();
    for (int f = 0; f < kFrames; ++f) world->Update(60, false);
    state.PauseTiming();
    state.counters["contacts"] = world->world.GetContactCount();
    delete world;  // the instances lose their bodies with it
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * n * kFrames);
}
BENCHMARK(BM_LayerStep)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

// The same bodies and steps in the solver's own world (its default filter, no listener).
void BM_SolverStep(benchmark::State& state) {
  const int n = int(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    auto* world = new b2World(b2Vec2(0, 10));
    b2PolygonShape floor, crate;
    floor.SetAsBox(600 * kScale, 10 * kScale);
    crate.SetAsBox(4 * kScale, 4 * kScale);
    for (int i = -1; i < n; ++i) {
      b2BodyDef bd;
      bd.type = i < 0 ? b2_staticBody : b2_dynamicBody;
      bd.position = i < 0 ? b2Vec2(600 * kScale, 920 * kScale) : b2Vec2(BoxX(i) * kScale, BoxY(i) * kScale);
      b2FixtureDef fd;
      fd.shape = i < 0 ? &floor : &crate;
      fd.density = i < 0 ? 0 : 1;
      world->CreateBody(&bd)->CreateFixture(&fd);
    }
    state.ResumeTiming();
    for (int f = 0; f < kFrames; ++f) {
      world->Step(1.0f / 60, 10, 10);
      world->ClearForces();
    }
    state.PauseTiming();
    state.counters["contacts"] = world->GetContactCount();
    delete world;
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * n * kFrames);
}
BENCHMARK(BM_SolverStep)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

void Report(RatioReporter& r) { r.PrefixRatios({{"BM_LayerStep", "BM_SolverStep"}}); }

}  // namespace

int main(int argc, char** argv) { return RatioReporter_Main(argc, argv, Report); }
