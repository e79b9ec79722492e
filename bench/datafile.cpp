// Loading a 50 MB data file built by the writer: reading it and walking its chunks through both
// passes (textures are not decoded), against reading the same file with read() alone. The
// loader's counter "x_read" is its time over the read() time measured in the same run.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "runtime/code/error.h"
#include "runtime/data/general_info.h"
#include "runtime/data/load_game.h"
#include "runtime/shell/startup.h"
#include "tools/datafile/writer.h"

namespace {

const std::string& DataFilePath() {
  static std::string path = [] {
    std::string p = (std::filesystem::temp_directory_path() / ("sw_bench_datafile_" + std::to_string(getpid()) + ".win")).string();
    datafile::DataFileWriter w;
    w.GeneralInfo().roomOrder = {0};
    for (int i = 0; i < 200; ++i) {
      w.AddCode("bdl_Script_" + std::to_string(i));
      w.AddTexturePageEntry(uint16_t(i));
    }
    datafile::TextureSpec t;
    t.width = 256;
    t.height = 256;
    t.data.assign(256 * 1024, 0x5A);  // 200 pages of 256 KB: 50 MB of image data
    for (int i = 0; i < 200; ++i) w.AddTexture(t);
    for (const char* tag : {"SPRT", "ROOM", "OBJT", "SOND"}) w.AddRawChunk(tag, std::vector<uint8_t>(4096, 0));
    if (!w.WriteFile(p)) abort();
    std::atexit([] { std::filesystem::remove(DataFilePath()); });
    return p;
  }();
  return path;
}

// read() of the whole file into one block of its size: the baseline.
size_t ReadWhole(const std::string& path) {
  int fd = open(path.c_str(), O_RDONLY);
  if (fd < 0) abort();
  off_t size = lseek(fd, 0, SEEK_END);
  lseek(fd, 0, SEEK_SET);
  uint8_t* buf = static_cast<uint8_t*>(malloc(size_t(size)));
  size_t got = 0;
  while (got < size_t(size)) {
    ssize_t n = read(fd, buf + got, size_t(size) - got);
    if (n <= 0) break;
    got += size_t(n);
  }
  close(fd);
  benchmark::DoNotOptimize(buf[got / 2]);
  free(buf);
  return got;
}

double ReadSeconds() {
  static double seconds = [] {
    std::vector<double> t;
    for (int i = 0; i < 9; ++i) {
      auto a = std::chrono::steady_clock::now();
      ReadWhole(DataFilePath());
      t.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - a).count());
    }
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
  }();
  return seconds;
}

void BM_ReadWithRead(benchmark::State& state) {
  const std::string& path = DataFilePath();
  size_t bytes = 0;
  for (auto _ : state) bytes += ReadWhole(path);
  state.SetBytesProcessed(int64_t(bytes));
}
BENCHMARK(BM_ReadWithRead)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoadAndWalkChunks(benchmark::State& state) {
  const std::string& path = DataFilePath();
  Startup_LoadWiring().exitProcess = [](int) {};
  size_t bytes = 0;
  double total = 0;
  for (auto _ : state) {
    auto a = std::chrono::steady_clock::now();
    Runner_StartupFlags().gamePath = path;
    bool ok = RunnerLoadGame();
    LoadGameState& st = LoadGame_State();
    bytes += st.size;
    ok = ok && Startup_Prepass() && LoadGameData();
    if (!ok) state.SkipWithError(LoadGame_LastError().c_str());
    LoadGame_Free();
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - a).count();
  }
  state.SetBytesProcessed(int64_t(bytes));
  state.counters["x_read"] = total / double(state.iterations()) / ReadSeconds();
}
BENCHMARK(BM_LoadAndWalkChunks)->Unit(benchmark::kMillisecond)->UseRealTime();

// The two chunk passes alone, over the image already in memory (version 17 patches nothing, so
// the same image serves every iteration).
void BM_WalkChunksInMemory(benchmark::State& state) {
  static std::vector<uint8_t> image;
  if (image.empty()) {
    FILE* f = fopen(DataFilePath().c_str(), "rb");
    fseek(f, 0, SEEK_END);
    image.resize(size_t(ftell(f)));
    rewind(f);
    if (fread(image.data(), 1, image.size(), f) != image.size()) abort();
    fclose(f);
  }
  Startup_LoadWiring().exitProcess = [](int) {};
  for (auto _ : state) {
    bool ok = LoadGame_PrepassChunks(image.data(), image.size()) && LoadGame_ProcessChunks(image.data(), image.size());
    if (!ok) state.SkipWithError(LoadGame_LastError().c_str());
  }
  state.SetBytesProcessed(int64_t(image.size()) * state.iterations());
}
BENCHMARK(BM_WalkChunksInMemory)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
