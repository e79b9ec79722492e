// The runtime's saved game: game_save of a room holding 5,000 instances of 10 variables each
// (through the game driver on the real game), against writing the same number of bytes to a file
// with one fwrite in the same run. Both end with the bytes in a file of the save area; the saved
// game also builds its record, and replaces the old file through a scratch file and a rename.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "bench/ratio_reporter.h"
#include "tests/support/game_driver.h"

namespace {

constexpr int kInstances = 5000;
constexpr int kVariables = 10;

// The game in its first room with the instances added; false when it did not boot.
bool Fill(GameDriver& game) {
  if (!game.Boot(SW_GAME_DATA_FILE) || !game.Step(2)) return false;
  static const char* const kNames[kVariables] = {"hp", "mp", "gold", "speed_bonus", "armour",
                                                 "level", "xp", "label", "kills", "rank"};
  for (int n = 0; n < kInstances; ++n) {
    const int32_t id = game.Create("obj_solid", 16 * (n % 100), 16 * (n / 100));
    for (int v = 0; v < kVariables; ++v)
      game.SetInstanceVar(id, kNames[v], v == 7 ? GameValue::Text("stone") : GameValue(n * 10.0 + v));
  }
  return true;
}

long FileSize(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? long(st.st_size) : -1;
}

GameDriver* g_game = nullptr;
long g_saveBytes = 0;

void BM_GameSave(benchmark::State& state) {
  for (auto _ : state) g_game->Call("game_save", {GameValue::Text("bench.sav")});
  g_saveBytes = FileSize(g_game->SaveArea() + "/bench.sav");
  state.counters["bytes"] = double(g_saveBytes);
}
BENCHMARK(BM_GameSave)->Unit(benchmark::kMillisecond);

void BM_Fwrite(benchmark::State& state) {
  std::vector<char> bytes(size_t(g_saveBytes > 0 ? g_saveBytes : 1), 'x');
  const std::string path = g_game->SaveArea() + "/plain.bin";
  for (auto _ : state) {
    FILE* f = fopen(path.c_str(), "wb");
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
  }
  state.counters["bytes"] = double(bytes.size());
}
BENCHMARK(BM_Fwrite)->Unit(benchmark::kMillisecond);

void Report(RatioReporter& r) {
  printf("\n");
  r.Ratio("game_save of 5,000 instances of 10 variables vs one fwrite of its bytes", "BM_GameSave", "BM_Fwrite");
}

}  // namespace

int main(int argc, char** argv) {
  GameDriver game;
  if (!Fill(game)) {
    fprintf(stderr, "the game did not boot: %s\n", game.Error().c_str());
    return 1;
  }
  g_game = &game;
  return RatioReporter_Main(argc, argv, Report);
}
