// What a failed debugger watch costs in the running game: the packed game in process, in the
// survival arena (rm_survival) a few seconds in, a watch run as the debugger runs it (a bounded
// run of 16 MB) that asks for an array past its bound and so fails, once a frame (the frame,
// untimed, runs between runs). Measured per failed run:
// - nothing made: the run and its failure, with nothing for the take-back to do;
// - a list made and left in a local: the take-back's census of everything the game holds (its
//   objects, every engine table's indices and every number compared with the list's index),
//   then the list taken back, or kept when the game names it;
// - an instance made and left in a local: the same, with an instance (its id matched).
// The census costs a case's time less the nothing-made case's (the same process, the same room).
// `kept` is the share of runs whose creation the census found named (then destroyed between runs,
// untimed, and the kept account restored, so that every run takes the same way).
// Every watch keeps the draw state and puts it back around its run, as the runner runs it; what
// that costs is the nothing-made case against the same with the keeping hook left empty, and a
// watch that succeeds (it reads the draw colour) both ways: the baselines, in the same run.
//
//   bench_failed_watches --benchmark_counters_tabular=true
#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bench/ratio_reporter.h"
#include "runtime/core/memory/memory.h"
#include "runtime/core/metering/metered_creations.h"
#include "runtime/core/objects/gc.h"
#include "runtime/ds/ds.h"
#include "runtime/vm/vm.h"
#include "runtime/vm/vm_hooks.h"
#include "runtime/world/instances/cobject.h"
#include "runtime/world/instances/instance.h"
#include "runtime/world/instances/instance_walk.h"
#include "runtime/world/rooms/room.h"
#include "runtime/world/rooms/running_room.h"
#include "tests/support/game_driver.h"
#include "tests/support/vm_assembler.h"

namespace {

const char* const kRefused = "push.d 100000000\nconv.d.v\ncall.i array_create 1\npopz.v\npush.d 1\nconv.d.v\nret.v";

struct Arena {
  GameDriver game;
  CInstance* self = nullptr;
  bool ok = false;
};

Arena& TheArena() {
  static std::unique_ptr<Arena> a = [] {
    auto arena = std::make_unique<Arena>();
    GameDriver& game = arena->game;
    if (game.Boot("", false) && game.StepUntilRoom("rm_profilemaker", 5)) {
      game.GotoRoom("rm_survival");
      // (Three seconds of the arena: its spawners have made their first enemies.)
      arena->ok = game.StepUntilRoom("rm_survival", 2) && game.Step(180);
      arena->self = new CInstance(0, 0, 0, Object_GetInternalIndex());
      GC_KeepAlive(arena->self);
    }
    return arena;
  }();
  return *a;
}

enum class Made { kNothing, kList, kInstance, kReading };

// The draw state's keeping hook, empty while a case runs without it.
class KeepingHook {
 public:
  explicit KeepingHook(bool on) : m_hook(VM_Hooks().keepDrawState) {
    if (!on) VM_Hooks().keepDrawState = nullptr;
  }
  ~KeepingHook() { VM_Hooks().keepDrawState = m_hook; }
  KeepingHook(const KeepingHook&) = delete;
  KeepingHook& operator=(const KeepingHook&) = delete;

 private:
  std::function<void()> (*m_hook)();
};

void BM_FailedWatch(benchmark::State& state, Made made, bool keepDrawState) {
  Arena& a = TheArena();
  if (!a.ok) {
    state.SkipWithError(("the arena did not start: " + a.game.Error()).c_str());
    return;
  }
  const KeepingHook hook(keepDrawState);
  std::string text = made == Made::kReading ? "call.i draw_get_colour 0\nret.v" : kRefused;
  if (made == Made::kList) text = "call.i ds_list_create 0\npop.v.v local.made\n" + text;
  if (made == Made::kInstance)
    text = "push.i 0\nconv.i.v\npush.d 0\nconv.d.v\npush.d 0\nconv.d.v\npush.d 0\nconv.d.v\n"
           "call.i instance_create_depth 4\npop.v.v local.made\n" + text;
  const VMProgram p = VM_Assemble(text);
  if (!p.ok()) {
    state.SkipWithError(p.error.c_str());
    return;
  }
  CCode* code = VM_NewUnit(p.bytes, "failed_watch", 0, 8, 0, 3200000 + int32_t(made));
  VMDebugBounds bounds;
  bounds.bytes = uint64_t(16) << 20;
  // What was there before the runs: a run's creation that stayed is destroyed once it is seen.
  const DsTable* lists = DS_GetTable(DS_KIND_LIST);
  std::vector<bool> listsBefore(size_t(lists->count));
  for (int32_t i = 0; i < lists->count; ++i) listsBefore[size_t(i)] = lists->slots[i] != nullptr;
  const std::vector<int32_t> instancesBefore = a.game.AllInstances();
  int64_t runs = 0, kept = 0;
  for (auto _ : state) {
    RValue result;
    result.ConstructUndefined();
    VM_RunDebugBounded(code, a.self, a.self, nullptr, &result, bounds, nullptr);
    RValue::FreeIfOwningNoThrow(result);
    ++runs;
    state.PauseTiming();
    if (Metered_LastTakeBack().kept > 0) {
      ++kept;
      // What stayed goes (an instance as the take-back destroys one), and the account it was
      // charged to is as full as before.
      for (int32_t i = 0; i < lists->count; ++i)
        if (lists->slots[i] && (size_t(i) >= listsBefore.size() || !listsBefore[size_t(i)])) DS_Destroy(DS_KIND_LIST, i);
      for (const int32_t id : a.game.AllInstances())
        if (std::find(instancesBefore.begin(), instancesBefore.end(), id) == instancesBefore.end())
          if (CInstance* in = CInstance_FindById(id)) {
            in->instanceFlags |= INSTANCE_FLAG_DESTROYED;
            Room_NoteInstanceDeleted();
          }
      if (g_RunRoom) Room_PurgeDestroyedInstances(g_RunRoom, false);
      MemoryManager_SetMeterKeptBound(MemoryManager_MeterKeptBytes() + kMeterKeptBound);
    }
    // A watch is asked once a frame at most: the frame runs between runs (its collector frees
    // what the run left to it).
    a.game.Step();
    state.ResumeTiming();
  }
  delete code;
  state.counters["kept"] = runs ? double(kept) / double(runs) : 0;
}

}  // namespace

BENCHMARK_CAPTURE(BM_FailedWatch, nothing_made, Made::kNothing, true)->Unit(benchmark::kMicrosecond)->UseRealTime()->Iterations(3000);
BENCHMARK_CAPTURE(BM_FailedWatch, list_in_a_local, Made::kList, true)->Unit(benchmark::kMicrosecond)->UseRealTime()->Iterations(3000);
BENCHMARK_CAPTURE(BM_FailedWatch, instance_in_a_local, Made::kInstance, true)->Unit(benchmark::kMicrosecond)->UseRealTime()->Iterations(3000);
BENCHMARK_CAPTURE(BM_FailedWatch, nothing_made_draw_state_not_kept, Made::kNothing, false)
    ->Unit(benchmark::kMicrosecond)->UseRealTime()->Iterations(3000);
BENCHMARK_CAPTURE(BM_FailedWatch, succeeded_reading, Made::kReading, true)->Unit(benchmark::kMicrosecond)->UseRealTime()->Iterations(3000);
BENCHMARK_CAPTURE(BM_FailedWatch, succeeded_reading_draw_state_not_kept, Made::kReading, false)
    ->Unit(benchmark::kMicrosecond)->UseRealTime()->Iterations(3000);

int main(int argc, char** argv) {
  return RatioReporter_Main(argc, argv, [](RatioReporter& reporter) {
    const auto name = [](const char* c) { return std::string("BM_FailedWatch/") + c + "/iterations:3000/real_time"; };
    reporter.Ratio("a failed watch, the draw state kept / not kept", name("nothing_made"), name("nothing_made_draw_state_not_kept"));
    reporter.Ratio("a watch that reads, the draw state kept / not kept", name("succeeded_reading"),
                   name("succeeded_reading_draw_state_not_kept"));
    for (const char* c : {"nothing_made", "nothing_made_draw_state_not_kept", "succeeded_reading",
                          "succeeded_reading_draw_state_not_kept", "list_in_a_local", "instance_in_a_local"}) {
      const auto it = reporter.perIteration.find(name(c));
      if (it != reporter.perIteration.end()) printf("%s: %.2f us a watch\n", c, it->second);
    }
  });
}
