// One frame's Begin Step, Step and End Step dispatch over 10,000 instances of 10 objects whose
// three events are an empty native routine, against a loop making the same 30,000 calls of that
// routine directly, in the same run. The ratio and the frame's time are printed after the runs.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/bench_world.h"
#include "bench/ratio_reporter.h"
#include "runtime/code/code_unit.h"
#include "runtime/core/objects/gc.h"
#include "runtime/core/memory/memory.h"
#include "runtime/core/objects/object_classes.h"
#include "runtime/data/data_image.h"
#include "runtime/data/general_info.h"
#include "runtime/data/load_game.h"
#include "runtime/world/instances/cobject.h"
#include "runtime/world/dispatch/event_dispatch.h"
#include "runtime/world/dispatch/event.h"
#include "runtime/world/instances/instance_life.h"
#include "runtime/world/rooms/room.h"
#include "runtime/world/rooms/room_change.h"
#include "tools/datafile/writer_objects.h"

namespace {

constexpr int kInstances = 10000;
constexpr int kObjects = 10;

// Counted, so that each run can check that every event really ran.
int64_t g_calls = 0;
__attribute__((noinline)) void EmptyEvent(CInstance*, CInstance*) { ++g_calls; }

// Fails the run unless every iteration made the frame's 30,000 calls.
void CheckCalls(benchmark::State& state, int64_t before) {
  if (g_calls - before != int64_t(state.iterations()) * 3 * kInstances)
    state.SkipWithError("the events did not all run");
}

struct World {
  std::vector<uint8_t> image;
  std::vector<CInstance*> instances;
  GeneratedFunction functions[1] = {{"bdl_Object_obj_any_Step_0", reinterpret_cast<void*>(EmptyEvent), nullptr}};
};

World& TheWorld() {
  static World* world = nullptr;
  if (world) return *world;
  Bench_InitWorld();

  world = new World();
  World& w = *world;
  Code_SetGeneratedFunctions(w.functions, 1);
  datafile::DataFileWriter writer;
  const int code = writer.AddCode("bdl_Object_obj_any_Step_0");
  std::vector<datafile::ObjectSpec> objects(kObjects);
  for (int i = 0; i < kObjects; ++i) {
    objects[size_t(i)].name = "obj_" + std::to_string(i);
    objects[size_t(i)].events = {{EVENT_STEP, 0, code}, {EVENT_STEP, 1, code}, {EVENT_STEP, 2, code}};
  }
  datafile::AddObjects(writer, objects);
  w.image = writer.Build();
  GeneralInfo_Get().formatVersion = writer.GeneralInfo().formatVersion;  // the OBJT layout
  Object_CreateRegistry();
  if (!Object_Load(Bench_ChunkOf(w.image, "OBJT"))) abort();
  Object_BuildEventLists();
  Room_SetCurrent(Room_New(), 0);  // a running room: its instances' events run
  for (int i = 0; i < kInstances; ++i) {
    CInstance* in = Instance_Construct(float(i % 100), float(i / 100), 100001 + i, i % kObjects);
    GC_KeepAlive(in);
    w.instances.push_back(in);
  }
  return w;
}

void BM_StepDispatch_OneFrame(benchmark::State& state) {
  TheWorld();
  const int64_t before = g_calls;
  for (auto _ : state) {
    Event_DispatchStep(1);
    Event_DispatchStep(0);
    Event_DispatchStep(2);
  }
  CheckCalls(state, before);
}
BENCHMARK(BM_StepDispatch_OneFrame)->Unit(benchmark::kMicrosecond);

// The baseline: the same routine called directly for every instance, three times.
void BM_StepDispatch_DirectCalls(benchmark::State& state) {
  World& w = TheWorld();
  void (*volatile routine)(CInstance*, CInstance*) = EmptyEvent;
  const int64_t before = g_calls;
  for (auto _ : state)
    for (int phase = 0; phase < 3; ++phase)
      for (CInstance* in : w.instances) routine(in, in);
  CheckCalls(state, before);
}
BENCHMARK(BM_StepDispatch_DirectCalls)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return RatioReporter_Main(argc, argv, [](RatioReporter& reporter) {
    reporter.Ratio("Begin Step/Step/End Step over 10,000 instances: dispatch time / direct-call time",
                   "BM_StepDispatch_OneFrame", "BM_StepDispatch_DirectCalls", "the frame's dispatch target is under 1 ms");
    auto it = reporter.perIteration.find("BM_StepDispatch_OneFrame");
    if (it != reporter.perIteration.end()) printf("one frame's dispatch: %.1f us\n", it->second);
  });
}
