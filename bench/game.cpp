// The game's packing and start-up:
// - packing the whole manifest (reading it, drawing every placeholder frame, synthesising and
//   encoding every sound, laying out the file) against the codec work alone: the same sounds
//   synthesised and encoded, and as many texture pages PNG-encoded with libpng;
// - from boot to the first frame of rm_profilemaker through the game driver (in process, no
//   pacing) against booting a game of one empty room to its first frame the same way;
// - from exec to the first frame of rm_profilemaker (the runner on the packed data.win, frames
//   unpaced, ended after that frame) against the runner on a game of one empty room.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bench/ratio_reporter.h"
#include "bench/run_program.h"
#include "game/game.h"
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
  });
}
