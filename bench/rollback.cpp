// Rollback snapshots against the frame budget: saving and checksumming 100 and 1,000 managed
// instances of 20 variables each, restoring them, and one whole sync-test frame (save, restore,
// re-run, compare) with 100 instances. The baseline is the same save done over plain std:: types
// (a struct of the built-in fields and an unordered_map of 20 named doubles per instance,
// written into a byte vector and checksummed). After the table the program prints the ratios
// and each run's share of a 60 fps frame (16,667 us).
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "bench/bench_world.h"
#include "bench/ratio_reporter.h"
#include "runtime/core/variable_ids.h"
#include "runtime/data/general_info.h"
#include "runtime/rollback/inputs.h"
#include "runtime/rollback/rollback_runtime.h"
#include "runtime/rollback/sync.h"
#include "runtime/world/instances/cobject.h"
#include "runtime/world/instances/instance.h"
#include "runtime/world/rooms/room.h"
#include "runtime/world/rooms/room_change.h"
#include "runtime/world/rooms/running_room.h"
#include "tools/datafile/writer_objects.h"

namespace {

constexpr int kVariables = 20;
constexpr double kFrameBudgetUs = 1e6 / 60.0;

struct World {
  std::vector<uint8_t> image;
  CRoom* room = nullptr;
  std::vector<CInstance*> instances;
};

World& TheWorld(int count) {
  static World* w = nullptr;
  if (!w) {
    Bench_InitWorld();
    w = new World();
    datafile::DataFileWriter writer;
    datafile::ObjectSpec o;
    o.name = "obj_unit";
    o.managed = true;
    datafile::AddObjects(writer, {o});
    w->image = writer.Build();
    GeneralInfo_Get().newerBehaviour = true;
    Object_Load(Bench_ChunkOf(w->image, "OBJT"));
    w->room = Room_New();
    Room_SetCurrent(w->room, 0);
    Rollback_DefaultInputDefinition();
    Rollback_SetPlayerCount(2);
  }
  while (int(w->instances.size()) < count) {
    const int i = int(w->instances.size());
    auto* in = new CInstance(float(i % 97), float(i / 97), 100001 + i, 0);
    GC_KeepAlive(in);
    in->instanceFlags |= INSTANCE_FLAG_MANAGED;
    Room_AddActiveInstance(w->room, in);
    for (int v = 0; v < kVariables; ++v)
      in->SetMemberReal(("var" + std::to_string(v)).c_str(), i * 0.5 + v, MEMBER_ATTR_ALL);
    w->instances.push_back(in);
  }
  // Only the first `count` instances are managed in this run.
  for (size_t i = 0; i < w->instances.size(); ++i)
    Instance_SetFlag(w->instances[i], INSTANCE_FLAG_MANAGED, int(i) < count);
  return *w;
}

void BM_Rollback_SaveAndChecksum(benchmark::State& state) {
  TheWorld(int(state.range(0)));
  SessionListener* l = Rollback_Listener();
  for (auto _ : state) {
    uint8_t *snapshot = nullptr, *ids = nullptr;
    int32_t size = 0, idsSize = 0;
    l->SaveState(&snapshot, &size, &ids, &idsSize);
    benchmark::DoNotOptimize(Rollback_Checksum(snapshot, size));
    l->FreeBlock(snapshot);
    l->FreeBlock(ids);
  }
}
BENCHMARK(BM_Rollback_SaveAndChecksum)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_Rollback_Restore(benchmark::State& state) {
  TheWorld(int(state.range(0)));
  SessionListener* l = Rollback_Listener();
  uint8_t *snapshot = nullptr, *ids = nullptr;
  int32_t size = 0, idsSize = 0;
  l->SaveState(&snapshot, &size, &ids, &idsSize);
  for (auto _ : state) l->LoadState(snapshot, size, ids, idsSize);
  l->FreeBlock(snapshot);
  l->FreeBlock(ids);
}
BENCHMARK(BM_Rollback_Restore)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The baseline: the same fields and 20 named variables per instance in std:: containers,
// written out the same way and checksummed.
struct PlainInstance {
  float fields[30];
  int32_t ints[16];
  std::unordered_map<std::string, double> vars;
};

void BM_Plain_SaveAndChecksum(benchmark::State& state) {
  std::vector<PlainInstance> world(size_t(state.range(0)));
  for (size_t i = 0; i < world.size(); ++i) {
    for (float& f : world[i].fields) f = float(i);
    for (int32_t& n : world[i].ints) n = int32_t(i);
    for (int v = 0; v < kVariables; ++v) world[i].vars["var" + std::to_string(v)] = double(i) * 0.5 + v;
  }
  for (auto _ : state) {
    std::vector<uint8_t> out;
    out.reserve(128);
    for (const PlainInstance& p : world) {
      const auto* f = reinterpret_cast<const uint8_t*>(p.fields);
      out.insert(out.end(), f, f + sizeof p.fields);
      const auto* n = reinterpret_cast<const uint8_t*>(p.ints);
      out.insert(out.end(), n, n + sizeof p.ints);
      for (const auto& [name, value] : p.vars) {
        out.insert(out.end(), name.begin(), name.end());
        out.push_back(0);
        const auto* d = reinterpret_cast<const uint8_t*>(&value);
        out.insert(out.end(), d, d + 8);
      }
    }
    benchmark::DoNotOptimize(Rollback_Checksum(out.data(), int32_t(out.size())));
  }
}
BENCHMARK(BM_Plain_SaveAndChecksum)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

void HaltAbort(const char*) { abort(); }

// One whole sync-test frame with 100 instances: poll, fetch, the (empty) update, save, restore
// of the previous frame, the re-run with its save, the checksum comparison.
void BM_Rollback_SyncTestFrame(benchmark::State& state) {
  TheWorld(int(state.range(0)));
  Rollback_SetHalt(HaltAbort);
  Rollback_CreateGame(2, true, true, nullptr);
  for (auto _ : state) Rollback_FrameCallback();
  state.counters["frames"] = double(Rollback_Runtime().currentFrame);
  Rollback_ResetAll();
  Rollback_DefaultInputDefinition();
  Rollback_SetPlayerCount(2);
}
BENCHMARK(BM_Rollback_SyncTestFrame)->Arg(100)->Unit(benchmark::kMicrosecond);

void Report(RatioReporter& r) {
  r.PrefixRatios({{"BM_Rollback_SaveAndChecksum", "BM_Plain_SaveAndChecksum"}});
  printf("\nshare of a 60 fps frame\n");
  for (const auto& [name, us] : r.perIteration)
    if (name.rfind("BM_Rollback_", 0) == 0) printf("%s: %.2f%% of %.0f us\n", name.c_str(), 100.0 * us / kFrameBudgetUs, kFrameBudgetUs);
}

}  // namespace

int main(int argc, char** argv) { return RatioReporter_Main(argc, argv, Report); }
