// What one debugger watch costs on the real packed game in rm_survival, run in process as the
// runner runs it (VM_RunDebugBounded with a watch's bounds): a watch that reads the draw colour,
// and one that fails (its array refused past its memory bound, so that the take-back runs its
// census of what the game names). Each with the draw state kept and put back around it, as every
// watch is, and without (the keeping hook left empty): the baseline, measured in the same run.
//
//   bench_watch_runs --benchmark_repetitions=5
#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "bench/ratio_reporter.h"
#include "runtime/core/objects/gc.h"
#include "runtime/vm/vm.h"
#include "runtime/vm/vm_hooks.h"
#include "runtime/world/instances/cobject.h"
#include "runtime/world/instances/instance.h"
#include "tests/support/game_driver.h"
#include "tests/support/vm_assembler.h"

namespace {

const char* const kReading = "call.i draw_get_colour 0\nret.v";
const char* const kRefused = "push.d 100000000\nconv.d.v\ncall.i array_create 1\nret.v";

// The game booted once, in the arena.
struct Arena {
  GameDriver game;
  CInstance* self = nullptr;
  bool ok = false;
  std::function<void()> (*keep)() = nullptr;  // the runner's own hook
  Arena() {
    ok = game.Boot() && game.Step(2);
    if (!ok) return;
    game.GotoRoom("rm_survival");
    ok = game.StepUntilRoom("rm_survival", 30) && game.Step(30);
    self = new CInstance(0, 0, 0, Object_GetInternalIndex());
    GC_KeepAlive(self);
    keep = VM_Hooks().keepDrawState;
  }
};
Arena& TheArena() {
  static Arena* arena = new Arena;  // lives for the program
  return *arena;
}

void Watch(benchmark::State& state, const char* text, bool kept) {
  Arena& arena = TheArena();
  if (!arena.ok || !arena.keep) {
    state.SkipWithError(("the arena did not start: " + arena.game.Error()).c_str());
    return;
  }
  const VMProgram p = VM_Assemble(text);
  std::unique_ptr<CCode> code(VM_NewUnit(p.bytes, "watch", 0, 8, 0, 3900000));
  VM_Hooks().keepDrawState = kept ? arena.keep : nullptr;
  VMDebugBounds bounds;
  bounds.bytes = uint64_t(64) << 20;
  bounds.microseconds = 1000000;
  int64_t answered = 0;
  for (auto _ : state) {
    RValue result;
    result.ConstructUndefined();
    answered += VM_RunDebugBounded(code.get(), arena.self, arena.self, nullptr, &result, bounds, nullptr);
    RValue::FreeIfOwningNoThrow(result);
  }
  VM_Hooks().keepDrawState = arena.keep;
  state.counters["answered"] = double(answered) / double(state.iterations());
}

void BM_Reading_Kept(benchmark::State& state) { Watch(state, kReading, true); }
void BM_Reading_Bare(benchmark::State& state) { Watch(state, kReading, false); }
void BM_Refused_Kept(benchmark::State& state) { Watch(state, kRefused, true); }
void BM_Refused_Bare(benchmark::State& state) { Watch(state, kRefused, false); }
BENCHMARK(BM_Reading_Bare)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Reading_Kept)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Refused_Bare)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Refused_Kept)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return RatioReporter_Main(argc, argv, [](RatioReporter& reporter) {
    reporter.Ratio("a watch that reads, the draw state kept / not kept", "BM_Reading_Kept", "BM_Reading_Bare");
    reporter.Ratio("a watch that fails, the draw state kept / not kept", "BM_Refused_Kept", "BM_Refused_Bare");
    for (const char* name : {"BM_Reading_Bare", "BM_Reading_Kept", "BM_Refused_Bare", "BM_Refused_Kept"}) {
      const auto it = reporter.perIteration.find(name);
      if (it != reporter.perIteration.end()) printf("%s: %.2f us a watch\n", name, it->second);
    }
  });
}
