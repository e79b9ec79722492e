// Loading the data files whose slots share one record, list or text many times over
// (tools/datafile/amplification.h): the time of each load, which the loader refuses once
// the file's read budget is spent, and the peak of what it takes from the heap, against the
// file's size. Baseline in the same run: copying the file's bytes into a new block ("x_copy" is
// the load's time over the copy's). Then object look-ups by index at two object counts against
// a plain vector of the same objects ("x_vector").
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/samples.h"
#include "runtime/data/load_game.h"
#include "runtime/world/instances/cobject.h"
#include "runtime/shell/game_data.h"
#include "runtime/shell/startup.h"
#include "tools/alloc_meter/alloc_meter.h"
#include "tools/datafile/amplification.h"
#include "tools/datafile/writer_objects.h"

namespace {

std::string TempPath(const std::string& name) {
  return (std::filesystem::temp_directory_path() /
          ("sw_bench_" + name + "_" + std::to_string(getpid()) + ".win")).string();
}

void InstallReaders() {
  static bool done = false;
  if (done) return;
  done = true;
  Startup_InstallHooks();
  GameData_InstallObjectReaders();
  Data_Hooks().resetAssetRegistries = GameData_ResetObjectRegistries;
  Startup_LoadWiring().exitProcess = [](int) {};
}

// The loader's part of the start-up on a file; false when it refuses the file.
bool LoadFile(const std::string& path) {
  Runner_StartupFlags().gamePath = path;
  bool ok = RunnerLoadGame() && Startup_Prepass() && LoadGameData();
  GameData_FreeObjectRegistries();
  LoadGame_Free();
  return ok;
}

void BM_LoadAmplificationFile(benchmark::State& state) {
  InstallReaders();
  const datafile::AmplificationFile& f = datafile::AmplificationFiles()[size_t(state.range(0))];
  state.SetLabel(f.name);
  const std::vector<uint8_t> bytes = f.build();
  const std::string path = TempPath(f.name);
  FILE* out = fopen(path.c_str(), "wb");
  if (!out || fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size() || fclose(out) != 0) abort();

  std::vector<double> copies;
  for (int i = 0; i < 9; ++i) {
    auto a = std::chrono::steady_clock::now();
    std::vector<uint8_t> copy(bytes);
    benchmark::DoNotOptimize(copy.data());
    copies.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - a).count());
  }
  allocmeter::Start();
  bool refused = !LoadFile(path);
  allocmeter::Reading heap = allocmeter::Stop();

  double total = 0;
  for (auto _ : state) {
    auto a = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(LoadFile(path));
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - a).count();
  }
  std::filesystem::remove(path);
  state.counters["file_bytes"] = double(bytes.size());
  state.counters["heap_peak"] = double(heap.peak);
  state.counters["heap_peak_x_file"] = double(heap.peak) / double(bytes.size());
  state.counters["heap_total_x_file"] = double(heap.allocated) / double(bytes.size());
  state.counters["x_copy"] = total / double(state.iterations()) / Bench_Median(copies);
  state.counters["refused"] = refused ? 1 : 0;
}
BENCHMARK(BM_LoadAmplificationFile)
    ->DenseRange(0, int(datafile::AmplificationFiles().size()) - 1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Every object of a well-formed file of n empty objects looked up by index, once the file is
// loaded; against the same look-ups in a std::vector of the objects.
void BM_ObjectLookup(benchmark::State& state) {
  InstallReaders();
  const int n = int(state.range(0));
  datafile::DataFileWriter w;
  datafile::AddObjects(w, std::vector<datafile::ObjectSpec>(size_t(n)));
  const std::string path = TempPath("objects_" + std::to_string(n));
  if (!w.WriteFile(path)) abort();
  Runner_StartupFlags().gamePath = path;
  if (!RunnerLoadGame() || !Startup_Prepass() || !LoadGameData()) {
    state.SkipWithError(LoadGame_LastError().c_str());
    return;
  }
  std::filesystem::remove(path);
  std::vector<CObject*> plain;
  for (int i = 0; i < n; ++i) plain.push_back(Object_FindByIndex(i));

  std::vector<double> baseline;
  for (int r = 0; r < 9; ++r) {
    auto a = std::chrono::steady_clock::now();
    for (int i = 0; i < n; ++i) benchmark::DoNotOptimize(plain[size_t(i)]);
    baseline.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - a).count());
  }
  double total = 0;
  for (auto _ : state) {
    auto a = std::chrono::steady_clock::now();
    for (int i = 0; i < n; ++i) benchmark::DoNotOptimize(Object_FindByIndex(i));
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - a).count();
  }
  GameData_FreeObjectRegistries();
  LoadGame_Free();
  state.SetItemsProcessed(int64_t(state.iterations()) * n);
  state.counters["ns_per_lookup"] = total / double(state.iterations()) / n * 1e9;
  state.counters["x_vector"] = total / double(state.iterations()) / Bench_Median(baseline);
}
BENCHMARK(BM_ObjectLookup)->Arg(512)->Arg(65536)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
