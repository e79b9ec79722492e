// The path-finding kit under load, through the game driver on the headless back end: a room of
// 60 x 34 cells of 32 pixels (1920 x 1088) with 15% of its cells taken by obstacle instances (a
// fixed seed), and 200 instances each set up with the kit (AI_init: its own motion-planning grid
// over the room, its path, obstacle list and priorities). Measured, per frame:
// - the kit as it is used: every instance adds a target in a free cell of the seed's choosing and
//   calls AI_move (the highest target's route computed, the path started), then the frame runs;
// - the same 200 searches made on the engine's grids directly (no kit, no path started), then
//   the frame;
// - the baseline: the frame alone, the 200 instances each running a route back and forth;
// each against the baseline and against the 16.7 ms frame.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bench/ratio_reporter.h"
#include "game/scripts/freeroam/freeroam.h"
#include "runtime/world/instances/cobject.h"
#include "runtime/world/instances/instance.h"
#include "runtime/world/instances/instance_walk.h"
#include "runtime/world/motion/mp_grid.h"
#include "runtime/world/paths/path.h"
#include "runtime/world/rooms/room.h"
#include "tests/support/game_driver.h"

namespace {

constexpr int kColumns = 60, kRows = 34, kCell = 32;
constexpr int kWalkers = 200;
constexpr int kFrames = 240;

// A small fixed-seed generator, so every run places and targets the same cells.
struct Seed {
  uint32_t state = 12345;
  uint32_t Next() { return state = state * 1664525u + 1013904223u; }
  int Below(int n) { return int((Next() >> 8) % uint32_t(n)); }
};

struct Walker {
  CInstance* inst;
  int32_t grid, path;
};

struct KitRoom {
  GameDriver game;
  std::vector<Walker> walkers;
  std::vector<int> freeCells;  // row-major cell indices
  Seed seed;
  std::string error;
};

double CellCentre(int index, bool y) { return (y ? index / kColumns : index % kColumns) * kCell + kCell / 2.0; }

bdl::Value Number(double d) { return bdl::Value(d); }

bool Enter(KitRoom& k) {
  GameDriver& game = k.game;
  if (!game.Boot("", false) || !game.StepUntilRoom("rm_profilemaker", 5)) return false;
  const GameValue room = game.Call("room_duplicate", {double(Room_FindByName("rm_pshop"))});
  game.Call("room_instance_clear", {room});
  game.Call("room_set_width", {room, double(kColumns * kCell)});
  game.Call("room_set_height", {room, double(kRows * kCell)});
  const std::string name = game.Call("room_get_name", {room}).AsText();
  game.GotoRoom(name.c_str());
  if (!game.StepUntilRoom(name.c_str(), 2)) return false;
  std::vector<bool> blocked(size_t(kColumns * kRows), false);
  for (int n = 0; n < kColumns * kRows * 15 / 100;) {
    const int cell = k.seed.Below(kColumns * kRows);
    if (blocked[size_t(cell)]) continue;
    blocked[size_t(cell)] = true;
    game.Create("obj_slot_111", CellCentre(cell, false), CellCentre(cell, true));
    ++n;
  }
  for (int cell = 0; cell < kColumns * kRows; ++cell)
    if (!blocked[size_t(cell)]) k.freeCells.push_back(cell);
  for (int n = 0; n < kWalkers; ++n) {
    const int cell = k.freeCells[size_t(k.seed.Below(int(k.freeCells.size())))];
    const int32_t id = game.Create("AI_avoid", CellCentre(cell, false), CellCentre(cell, true));
    CInstance* inst = CInstance_FindById(id);
    bdl::Value ignored;
    bdl::CallScript(bdl_Script_AI_init, inst, inst, ignored, Number(kCell), Number(kCell), game::Bool(false));
    k.walkers.push_back({inst, game.InstanceVar(id, "_grid").v.AsInt32(), game.InstanceVar(id, "_path").v.AsInt32()});
  }
  game.Console();  // the set-up's messages
  return game.Running();
}

// A free cell's point, somewhere inside the cell.
std::pair<double, double> Target(KitRoom& k) {
  const int cell = k.freeCells[size_t(k.seed.Below(int(k.freeCells.size())))];
  return {CellCentre(cell, false) + k.seed.Below(9) - 4, CellCentre(cell, true) + k.seed.Below(9) - 4};
}

enum class Work { kKit, kSearchesOnly, kFrameOnly };

void Frames(benchmark::State& state, Work work) {
  KitRoom k;
  if (!Enter(k)) {
    state.SkipWithError(("the room did not fill: " + k.game.Error()).c_str());
    return;
  }
  if (work == Work::kFrameOnly) {  // every walker on a route it runs back and forth
    for (const Walker& w : k.walkers) {
      const auto [tx, ty] = Target(k);
      bdl::Value ignored;
      bdl::CallScript(bdl_Script_AI_patrol, w.inst, w.inst, ignored, Number(tx), Number(ty), game::Bool(true),
                      Number(4.0));
    }
    k.game.Console();
  }
  int64_t found = 0, searches = 0, frame = 0;
  for (auto _ : state) {
    for (const Walker& w : k.walkers) {
      const auto [tx, ty] = Target(k);
      if (work == Work::kKit) {
        bdl::Value result;
        bdl::CallScript(bdl_Script_AI_add_target, w.inst, w.inst, result, Number(tx), Number(ty), Number(1.0));
        bdl::CallScript(bdl_Script_AI_move, w.inst, w.inst, result, Number(4.0), game::Bool(true));
        found += bdl::Truth(result);
        ++searches;
      } else if (work == Work::kSearchesOnly) {
        const double x = w.inst->x, y = w.inst->y;
        found += MPGrid_Get(w.grid)->FindPath(Path_Get(w.path), int32_t(x), int32_t(y), int32_t(tx), int32_t(ty), true);
        ++searches;
      }
    }
    if (!k.game.Step(1)) {
      state.SkipWithError(k.game.Error().c_str());
      return;
    }
    if (++frame % 30 == 0) {  // the kit's debug lines, drained outside the timing
      state.PauseTiming();
      k.game.Console();
      state.ResumeTiming();
    }
  }
  if (searches) state.counters["found"] = double(found) / double(searches);
}

void BM_Pathfinding_200AIMovesAFrame(benchmark::State& state) { Frames(state, Work::kKit); }
BENCHMARK(BM_Pathfinding_200AIMovesAFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(kFrames);
void BM_Pathfinding_200GridSearchesAFrame(benchmark::State& state) { Frames(state, Work::kSearchesOnly); }
BENCHMARK(BM_Pathfinding_200GridSearchesAFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(kFrames);
void BM_Pathfinding_FrameOf200Walkers(benchmark::State& state) { Frames(state, Work::kFrameOnly); }
BENCHMARK(BM_Pathfinding_FrameOf200Walkers)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(kFrames);

}  // namespace

int main(int argc, char** argv) {
  return RatioReporter_Main(argc, argv, [](RatioReporter& reporter) {
    const std::string kit = "BM_Pathfinding_200AIMovesAFrame/iterations:240/real_time";
    const std::string searches = "BM_Pathfinding_200GridSearchesAFrame/iterations:240/real_time";
    const std::string frame = "BM_Pathfinding_FrameOf200Walkers/iterations:240/real_time";
    reporter.Ratio("a frame with 200 AI_move calls / the frame alone", kit, frame);
    reporter.Ratio("a frame with the 200 searches alone / the frame alone", searches, frame);
    reporter.Ratio("a frame with 200 AI_move calls / one with the 200 searches alone", kit, searches);
    reporter.AgainstFrame({kit, searches, frame});
  });
}
