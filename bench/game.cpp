// The game's packing and start-up:
// - packing the whole manifest (reading it, drawing every placeholder frame, synthesising and
//   encoding every sound, laying out the file) against the codec work alone: the same sounds
//   synthesised and encoded, and as many texture pages PNG-encoded with libpng;
// - from boot to the first frame of rm_profilemaker through the game driver (in process, no
//   pacing) against booting a game of one empty room to its first frame the same way;
// - from exec to the first frame of rm_profilemaker (the runner on the packed data.win, frames
//   unpaced, ended after that frame) against the runner on a game of one empty room;
// - the wave spawner in the fullest arena (difficulty 8, four players, base 6, round 10: quota
//   2400, 960 on screen): the step whose burst fills the empty arena to 960 enemies, and the
//   spawner's own Step with 960 live enemies (the cap check that finds the screen full), both
//   against the 16.7 ms frame and against a whole frame of that arena holding 960 enemies;
// - the enemies' own share of a frame in that arena: a frame (steps and drawing) with 960
//   zombies (the burst's, topped up to the cap by one more Step of the spawner) chasing the
//   arena's four players (Begin Step, Step with the behaviour, collisions, End Step,
//   Draw and Draw End of every enemy) against the same frame with the enemies set aside, the
//   difference against the 16.7 ms frame;
// - four Dodize players firing their specials at once among 200 enemies (60 bursts of three
//   bullets each, 720 bullets, and 30 more frames while the last ones fly): the mean frame
//   against the 16.7 ms frame and against the same frames with the players not firing.
// The chasing and the barrage frames twice: logic only (steps and the Draw events, no graphics
// device, as the game driver runs) and drawn (the whole frame drawn and presented through a
// headless OpenGL device, the GPU's work waited for).
#include "game/game.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/driver_drawing.h"
#include "bench/ratio_reporter.h"
#include "bench/run_program.h"
#include "runtime/world/instances/cobject.h"
#include "runtime/world/dispatch/event_dispatch.h"
#include "runtime/world/instances/instance_walk.h"
#include "tests/support/game_driver.h"
#include "tools/datafile/writer.h"
#include "tools/datafile/writer_rooms.h"
#include "tools/pack/art.h"
#include "tools/pack/manifest.h"
#include "tools/pack/pack.h"

namespace {

std::vector<std::string> RoutineNames() {
  int32_t count = 0;
  const game::Routine* table = game::Routines(&count);
  std::vector<std::string> names;
  for (int32_t i = 0; i < count; ++i) names.push_back(table[i].name);
  return names;
}

size_t g_pages = 0;

void BM_Pack_WholeManifest(benchmark::State& state) {
  const std::vector<std::string> routines = RoutineNames();
  for (auto _ : state) {
    pack::Manifest m;
    std::string error;
    std::vector<uint8_t> bytes;
    if (!pack::ReadManifest(SW_CONTENT_DIR, &m, &error) || !pack::PackGame(m, routines, {}, &bytes, &error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    benchmark::DoNotOptimize(bytes.data());
    state.counters["bytes"] = double(bytes.size());
  }
}
BENCHMARK(BM_Pack_WholeManifest)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_Pack_CodecsAlone(benchmark::State& state) {
  pack::Manifest m;
  std::string error;
  if (!pack::ReadManifest(SW_CONTENT_DIR, &m, &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  // The packer's page count: fonts on pages of their own, the frames on 2048x2048 pages (one
  // page holds them all today; count it from the frames' area to follow the manifest).
  double area = 0;
  for (const pack::SpriteEntry& s : m.sprites) area += double(s.width + 1) * (s.height + 1) * s.frames;
  g_pages = size_t(area / (2048.0 * 2048.0)) + 1;
  std::vector<uint8_t> page(size_t(2048) * 2048 * 4, 0);
  for (size_t i = 0; i < page.size(); i += 4) page[i] = uint8_t(i / 4 % 251), page[i + 3] = (i / 4 % 7) ? 255 : 0;
  for (auto _ : state) {
    for (const pack::SoundEntry& s : m.sounds) benchmark::DoNotOptimize(pack::SynthesiseSound(s).data());
    for (size_t p = 0; p < g_pages; ++p) benchmark::DoNotOptimize(datafile::PngPage(page, 2048, 2048).data.data());
  }
}
BENCHMARK(BM_Pack_CodecsAlone)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

std::string EmptyGame() {
  static std::string path;
  if (path.empty()) {
    datafile::DataFileWriter w;
    datafile::RoomSpec room;
    room.name = "rm_empty";
    room.speed = 60;
    datafile::AddRooms(w, {room});
    path = (std::filesystem::temp_directory_path() / ("sw_bench_empty_" + std::to_string(getpid()) + ".win")).string();
    w.WriteFile(path);
  }
  return path;
}

void BM_Boot_ToProfileRoom(benchmark::State& state) {
  for (auto _ : state) {
    GameDriver game;
    if (!game.Boot() || !game.StepUntilRoom("rm_profilemaker", 5) || !game.Step()) {
      state.SkipWithError(game.Error().c_str());
      return;
    }
  }
}
BENCHMARK(BM_Boot_ToProfileRoom)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

void BM_Boot_EmptyGame(benchmark::State& state) {
  const std::string path = EmptyGame();
  for (auto _ : state) {
    GameDriver game;
    if (!game.Boot(path) || !game.Step()) {
      state.SkipWithError(game.Error().c_str());
      return;
    }
  }
}
BENCHMARK(BM_Boot_EmptyGame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

// The runner to its exit after the second frame, unpaced.
bool RunToExit(const std::vector<std::string>& args) {
  return Bench_RunToExit(args, {"STONEWAKE_NO_PACING=1", "STONEWAKE_MAX_FRAMES=2"});
}

// Frame 1 is rm_initialize's (ended after its Begin Step), frame 2 the profile room's first.
void BM_Exec_ToProfileRoom(benchmark::State& state) {
  for (auto _ : state)
    if (!RunToExit({SW_STONEWAKE, "-noaudio", "-game", SW_GAME_DATA_FILE})) {
      state.SkipWithError("the runner did not get through the start-up rooms (see its -debugoutput)");
      return;
    }
}
BENCHMARK(BM_Exec_ToProfileRoom)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

void BM_Exec_EmptyGame(benchmark::State& state) {
  const std::string path = EmptyGame();
  for (auto _ : state)
    if (!RunToExit({SW_STONEWAKE, "-noaudio", "-game", path})) {
      state.SkipWithError("the runner failed");
      return;
    }
}
BENCHMARK(BM_Exec_EmptyGame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

}  // namespace

// The fullest arena, entered: its spawner has fixed quota 2400 and cap 960.
bool EnterFullArena(GameDriver& game) {
  if (!game.Boot("", true) || !game.StepUntilRoom("rm_profilemaker", 5)) return false;
  game.SetGlobal("difficulty", 8.0);
  game.CallScript("scr_difficultyStatsApply");
  game.SetGlobal("players", 4.0);
  game.SetGlobal("base", 6.0);
  game.SetGlobal("rnd", 10.0);
  game.GotoRoom("rm_survival6");
  return game.StepUntilRoom("rm_survival6", 2) && !game.Instances("obj_enemy_spawner_better").empty();
}
int32_t Enemies(GameDriver& game) {
  return game.Call("instance_number", {double(Object_FindIndexByName("obj_enemy"))}).v.AsInt32();
}
// True once the round has spawned at least the screen's cap of 960: a burst spawns until 960
// are on screen, and some of them do not outlive the step, so fewer can be left after it.
bool BurstEnded(GameDriver& game) { return game.Global("spawned").AsReal() >= 960; }
// What the last timed burst step spawned, and how many of those were alive at its end.
int32_t g_burstSpawned = 0, g_burstAlive = 0;
// Fills the arena with its first burst (the spawner's cooldown run out).
bool Burst(GameDriver& game) {
  game.SetInstanceVar(game.Instances("obj_enemy_spawner_better")[0], "cooldown", 1.0);
  return game.Step(1);
}

// Some of the burst's enemies do not outlive its step: the spawner's own Step, run once more
// outside a frame, tops the screen up to the cap of 960 again, so that a frame holds 960.
void TopUpTo960(GameDriver& game) {
  const int32_t spawner = game.Instances("obj_enemy_spawner_better")[0];
  game.SetInstanceVar(spawner, "cooldown", 1.0);
  CInstance* inst = CInstance_FindById(spawner);
  Perform_Event(inst, inst, 3, 0);
}

void BM_Spawner_BurstTo960(benchmark::State& state) {
  std::unique_ptr<GameDriver> game;
  for (auto _ : state) {
    state.PauseTiming();
    game = std::make_unique<GameDriver>();
    if (!EnterFullArena(*game)) {
      state.SkipWithError(game->Error().c_str());
      return;
    }
    game->SetInstanceVar(game->Instances("obj_enemy_spawner_better")[0], "cooldown", 1.0);
    state.ResumeTiming();
    game->Step(1);
  }
  if (!BurstEnded(*game)) state.SkipWithError("the burst did not spawn up to the cap");
  // The step spawns up to the cap, but some of its enemies do not outlive it: both are reported.
  g_burstSpawned = int32_t(game->Global("spawned").AsReal());
  g_burstAlive = Enemies(*game);
  state.counters["spawned"] = g_burstSpawned;
  state.counters["alive_after"] = g_burstAlive;
}
BENCHMARK(BM_Spawner_BurstTo960)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_Spawner_StepWith960(benchmark::State& state) {
  GameDriver game;
  if (!EnterFullArena(game) || !Burst(game) || !BurstEnded(game)) {
    state.SkipWithError("the arena did not fill");
    return;
  }
  const int32_t spawner = game.Instances("obj_enemy_spawner_better")[0];
  CInstance* inst = CInstance_FindById(spawner);
  // The spawner's own Step tops the screen up to the cap again (no enemy dies outside a frame).
  game.SetInstanceVar(spawner, "cooldown", 1.0);
  Perform_Event(inst, inst, 3, 0);
  const int32_t held = Enemies(game);
  for (auto _ : state) {
    game.SetInstanceVar(spawner, "cooldown", 1.0);  // the cap check runs every time
    Perform_Event(inst, inst, 3, 0);
  }
  if (Enemies(game) != held) state.SkipWithError("the spawner spawned past the cap or the quota");
}
BENCHMARK(BM_Spawner_StepWith960)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2000);

void BM_Frame_ArenaWith960(benchmark::State& state) {
  GameDriver game;
  if (!EnterFullArena(game) || !Burst(game) || !BurstEnded(game)) {
    state.SkipWithError("the arena did not fill");
    return;
  }
  TopUpTo960(game);
  state.counters["enemies"] = Enemies(game);  // at the first frame
  if (Enemies(game) != 960) state.SkipWithError("the arena does not hold 960 enemies");
  for (auto _ : state) game.Step(1);
}
BENCHMARK(BM_Frame_ArenaWith960)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(200);

// The arena of 960 enemies chasing its four players; with `enemies` false they are set aside
// (deactivated) and the frame runs without them. The spawner and the road's cars are set aside in
// both, so that the frame holds no burst and no car runs an enemy over, and the players cannot
// die while the enemies bite.
void ArenaFrames(benchmark::State& state, bool enemies, bool drawn) {
  DriverDrawing drawing(drawn);
  if (!drawing.Ok()) {
    state.SkipWithError("no OpenGL device");
    return;
  }
  GameDriver game;
  if (!EnterFullArena(game) || !Burst(game) || !BurstEnded(game)) {
    state.SkipWithError("the arena did not fill");
    return;
  }
  // The room's own four players (the game of four made them), moved to the quarter points of the
  // 2048 x 2048 arena.
  const double w = 2048, h = 2048;
  std::vector<int32_t> players;
  const char* kSlots[4] = {"obj_player", "obj_player2", "obj_player3", "obj_player4"};
  for (int n = 0; n < 4; ++n) {
    const std::vector<int32_t> found = game.Instances(kSlots[n]);
    if (found.size() != 1) {
      state.SkipWithError("the arena has not one player of each slot");
      return;
    }
    players.push_back(found[0]);
    game.SetInstanceVar(found[0], "x", w * (1 + 2 * (n % 2)) / 4);
    game.SetInstanceVar(found[0], "y", h * (1 + 2 * (n / 2)) / 4);
  }
  if (game.Call("instance_number", {double(Object_FindIndexByName("obj_parent"))}).v.AsInt32() != 4) {
    state.SkipWithError("the arena holds more players than its four");
    return;
  }
  TopUpTo960(game);
  game.Call("instance_deactivate_object", {double(Object_FindIndexByName("obj_enemy_spawner_better"))});
  game.Call("instance_deactivate_object", {double(Object_FindIndexByName("obj_spawned_car"))});
  const int32_t held = Enemies(game);
  if (held != 960) {
    state.SkipWithError(("the arena holds " + std::to_string(held) + " enemies, not 960").c_str());
    return;
  }
  if (!enemies) game.Call("instance_deactivate_object", {double(Object_FindIndexByName("obj_enemy"))});
  for (auto _ : state) {
    for (int32_t p : players) game.SetInstanceVar(p, "hp", 1e9);
    if (!game.Step(1)) {
      state.SkipWithError(game.Error().c_str());
      return;
    }
    drawing.FinishFrame(game);
  }
  if (Enemies(game) != (enemies ? held : 0)) state.SkipWithError("enemies died or spawned while chasing");
  state.counters["enemies"] = enemies ? held : 0;
  state.counters["players"] = double(players.size());
}
void BM_Enemies_FrameWith960Chasing(benchmark::State& state) { ArenaFrames(state, true, false); }
BENCHMARK(BM_Enemies_FrameWith960Chasing)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(200);
void BM_Enemies_FrameWithoutThem(benchmark::State& state) { ArenaFrames(state, false, false); }
BENCHMARK(BM_Enemies_FrameWithoutThem)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(200);
void BM_Enemies_FrameWith960Chasing_Drawn(benchmark::State& state) { ArenaFrames(state, true, true); }
BENCHMARK(BM_Enemies_FrameWith960Chasing_Drawn)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(200);
void BM_Enemies_FrameWithoutThem_Drawn(benchmark::State& state) { ArenaFrames(state, false, true); }
BENCHMARK(BM_Enemies_FrameWithoutThem_Drawn)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(200);

// Four Dodize players (slots 1 to 4) at the quarter points of the arena, each ringed by 50
// enemies that cannot die, the spawner set aside. One iteration is one barrage: every player's
// special started at once (`firing`), 60 bursts of three bullets each, then 30 frames while the
// last bullets fly; without `firing` the same 90 frames run with no bullets. The players and
// enemies are put back in place before each iteration, untimed.
constexpr int kBarrageFrames = 90, kBarrageEnemies = 200;
// The bursts' fragments have no events of their own yet, so nothing ends them: each is taken out
// (untimed) after the 10 frames it lives in play, so that they do not pile up over the run.
void ExpireFragments(GameDriver& game, std::map<int32_t, int>* ages) {
  for (int32_t id : game.Instances("obj_proj_disperse")) ++(*ages)[id];
  for (auto it = ages->begin(); it != ages->end();) {
    if (it->second >= 10) {
      game.Call("instance_destroy", {double(it->first), GameValue::Bool(false)});
      it = ages->erase(it);
    } else {
      ++it;
    }
  }
}
void BarrageFrames(benchmark::State& state, bool firing, bool drawn) {
  DriverDrawing drawing(drawn);
  if (!drawing.Ok()) {
    state.SkipWithError("no OpenGL device");
    return;
  }
  GameDriver game;
  if (!game.Boot("", true) || !game.StepUntilRoom("rm_profilemaker", 5)) {
    state.SkipWithError(game.Error().c_str());
    return;
  }
  game.SetGlobal("players", 4.0);
  for (const char* slot : {"p1char", "p2char", "p3char", "p4char"}) game.SetGlobal(slot, 1.0);
  game.SetGlobal("gunlvl", 1.0);
  game.GotoRoom("rm_survival6");
  if (!game.StepUntilRoom("rm_survival6", 2)) {
    state.SkipWithError(game.Error().c_str());
    return;
  }
  game.Call("instance_deactivate_object", {double(Object_FindIndexByName("obj_enemy_spawner_better"))});
  const char* kSlots[4] = {"obj_player", "obj_player2", "obj_player3", "obj_player4"};
  std::vector<int32_t> players;
  for (const char* slot : kSlots) {
    const std::vector<int32_t> found = game.Instances(slot);
    if (found.size() != 1) {
      state.SkipWithError("the arena has not one player of each slot");
      return;
    }
    players.push_back(found[0]);
  }
  std::vector<int32_t> enemies;
  for (int n = 0; n < kBarrageEnemies; ++n) enemies.push_back(game.Create("obj_enemy", 0, 0));
  auto place = [&] {
    for (int p = 0; p < 4; ++p) {
      const double px = 2048.0 * (1 + 2 * (p % 2)) / 4, py = 2048.0 * (1 + 2 * (p / 2)) / 4;
      game.SetInstanceVar(players[p], "x", px);
      game.SetInstanceVar(players[p], "y", py);
      game.SetInstanceVar(players[p], "direction", double(90 * p));
      game.SetInstanceVar(players[p], "loops", firing ? 60.0 : 0.0);
      for (int e = 0; e < kBarrageEnemies / 4; ++e) {  // a ring 80 to 200 pixels out
        const double angle = e * 7.2 * M_PI / 180, r = 80 + 120.0 * (e % 5) / 4;
        const int32_t id = enemies[p * (kBarrageEnemies / 4) + e];
        game.SetInstanceVar(id, "x", px + r * std::cos(angle));
        game.SetInstanceVar(id, "y", py - r * std::sin(angle));
      }
    }
    for (int32_t id : enemies) game.SetInstanceVar(id, "hp", 1e9);
  };
  int64_t bullets = 0;
  std::map<int32_t, int> fragments;
  for (auto _ : state) {
    state.PauseTiming();
    place();
    state.ResumeTiming();
    for (int frame = 0; frame < kBarrageFrames; ++frame) {
      for (int32_t p : players) game.SetInstanceVar(p, "hp", 1e9);
      if (!game.Step(1)) {
        state.SkipWithError(game.Error().c_str());
        return;
      }
      drawing.FinishFrame(game);
      state.PauseTiming();
      if (frame == 0) bullets += game.Instances("obj_bullet").size();
      ExpireFragments(game, &fragments);
      state.ResumeTiming();
    }
  }
  if (firing && bullets != 12 * int64_t(state.iterations()))
    state.SkipWithError("the four specials did not fire their first bursts together");
  if (Enemies(game) != kBarrageEnemies) state.SkipWithError("enemies died or spawned");
  state.counters["frames"] = kBarrageFrames;
}
void BM_Barrage_FourSpecialsAmong200(benchmark::State& state) { BarrageFrames(state, true, false); }
BENCHMARK(BM_Barrage_FourSpecialsAmong200)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
void BM_Barrage_SameFramesNotFiring(benchmark::State& state) { BarrageFrames(state, false, false); }
BENCHMARK(BM_Barrage_SameFramesNotFiring)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
void BM_Barrage_FourSpecialsAmong200_Drawn(benchmark::State& state) { BarrageFrames(state, true, true); }
BENCHMARK(BM_Barrage_FourSpecialsAmong200_Drawn)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
void BM_Barrage_SameFramesNotFiring_Drawn(benchmark::State& state) { BarrageFrames(state, false, true); }
BENCHMARK(BM_Barrage_SameFramesNotFiring_Drawn)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

int main(int argc, char** argv) {
  return RatioReporter_Main(argc, argv, [](RatioReporter& reporter) {
    // A benchmark that could not run (an error) has no time; its ratio is left out.
    struct Ran {
      RatioReporter& r;
      void Ratio(const char* what, const std::string& a, const std::string& b) {
        auto ia = r.perIteration.find(a), ib = r.perIteration.find(b);
        if (ia != r.perIteration.end() && ib != r.perIteration.end() && ia->second > 0 && ib->second > 0)
          r.Ratio(what, a, b);
        else
          printf("%s: not measured\n", what);
      }
    } r{reporter};
    r.Ratio("packing the whole manifest / the same sounds and pages through the codecs alone",
            "BM_Pack_WholeManifest/iterations:3/real_time", "BM_Pack_CodecsAlone/iterations:3/real_time");
    r.Ratio("boot to the first profile-room frame (driver) / an empty game's first frame",
            "BM_Boot_ToProfileRoom/iterations:20/real_time", "BM_Boot_EmptyGame/iterations:20/real_time");
    r.Ratio("exec to the first profile-room frame / exec of an empty game to its first frame",
            "BM_Exec_ToProfileRoom/iterations:10/real_time", "BM_Exec_EmptyGame/iterations:10/real_time");
    printf("the burst step: %d enemies spawned into the empty arena, %d of them alive at the step's end\n",
           g_burstSpawned, g_burstAlive);
    r.Ratio("the burst step spawning to the cap of 960 / a frame of the arena holding 960",
            "BM_Spawner_BurstTo960/iterations:5/real_time", "BM_Frame_ArenaWith960/iterations:200/real_time");
    r.Ratio("the spawner's Step with 960 live enemies / a frame of the arena holding 960",
            "BM_Spawner_StepWith960/iterations:2000/real_time", "BM_Frame_ArenaWith960/iterations:200/real_time");
    for (const char* drawn : {"", "_Drawn"}) {
      const char* how = *drawn ? "drawn through GL" : "logic only";
      const std::string with = std::string("BM_Enemies_FrameWith960Chasing") + drawn + "/iterations:200/real_time";
      const std::string without = std::string("BM_Enemies_FrameWithoutThem") + drawn + "/iterations:200/real_time";
      r.Ratio((std::string("a frame with 960 zombies chasing the four players / the same frame without them, ") + how)
                  .c_str(),
              with, without);
      auto iw = reporter.perIteration.find(with), io = reporter.perIteration.find(without);
      if (iw != reporter.perIteration.end() && io != reporter.perIteration.end() && iw->second > 0)
        printf("the 960 enemies' share of one frame, %s: %.3f ms = %.4fx the 16.7 ms frame\n", how,
               iw->second - io->second, (iw->second - io->second) / (1000.0 / 60));
      r.Ratio((std::string("90 frames of four specials (720 bullets) among 200 enemies / the same frames not firing, ") +
               how)
                  .c_str(),
              std::string("BM_Barrage_FourSpecialsAmong200") + drawn + "/iterations:10/real_time",
              std::string("BM_Barrage_SameFramesNotFiring") + drawn + "/iterations:10/real_time");
    }
    r.Ratio("a frame with 960 zombies chasing: drawn through GL / logic only",
            "BM_Enemies_FrameWith960Chasing_Drawn/iterations:200/real_time",
            "BM_Enemies_FrameWith960Chasing/iterations:200/real_time");
    reporter.AgainstFrame({"BM_Enemies_FrameWith960Chasing/iterations:200/real_time",
                           "BM_Enemies_FrameWith960Chasing_Drawn/iterations:200/real_time"});
    for (const char* name : {"BM_Barrage_FourSpecialsAmong200/iterations:10/real_time",
                             "BM_Barrage_SameFramesNotFiring/iterations:10/real_time",
                             "BM_Barrage_FourSpecialsAmong200_Drawn/iterations:10/real_time",
                             "BM_Barrage_SameFramesNotFiring_Drawn/iterations:10/real_time"}) {
      auto it = reporter.perIteration.find(name);
      if (it != reporter.perIteration.end() && it->second > 0)
        printf("%s: mean frame %.3f ms = %.4fx the 16.7 ms frame\n", name, it->second / kBarrageFrames,
               it->second / kBarrageFrames / (1000.0 / 60));
    }
    // Against the frame's budget at 60 frames per second (times in milliseconds).
    reporter.AgainstFrame({"BM_Spawner_BurstTo960/iterations:5/real_time", "BM_Spawner_StepWith960/iterations:2000/real_time",
                           "BM_Frame_ArenaWith960/iterations:200/real_time"});
  });
}
