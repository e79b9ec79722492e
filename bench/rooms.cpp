// Layer elements: lookups by id and the add/delete churn of a frame, each against a plain std::
// baseline doing the same work in the same run (an unordered_map from id to a heap record).
//
// The room cycle's memory (`--cycle [runner [data file]]`, the stonewake program and the data.win
// beside this one unless named): the real runner off screen with its frames back to back
// (STONEWAKE_NO_PACING) and the players' hp held, sent through fourteen rooms of the game every
// 300 frames (STONEWAKE_ROOM) for 400 room changes (CHANGES=N for another count), once with
// -noaudio and once with its sounds on the silent output. Reports its resident memory in the
// middle of the room after the 28th change and after the last, and the growth between them
// (the target: under 10 MB); baseline in the same run, the runner kept as many frames in one room
// (the title) after its first change, measured at the same frames.
//
//   taskset -c 4,5 build/test/bench_rooms --cycle
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "bench/ratio_reporter.h"
#include "runtime/world/layers/layer.h"
#include "runtime/world/rooms/running_room.h"
#include "runtime/world/tilemaps/tilemap.h"
#include "tests/support/spawn_process.h"

namespace {

// The ids of n sprite elements spread over 16 layers of a room, in a shuffled order.
std::vector<int32_t> FillRoom(CRoom* room, int n) {
  Layer_InitPools();
  CLayer* layers[16];
  for (int i = 0; i < 16; ++i) layers[i] = Layer_Create(room, i * 10, nullptr);
  std::vector<int32_t> ids;
  for (int i = 0; i < n; ++i)
    ids.push_back(Layer_AddElement(room, layers[i % 16], Layer_NewElement(LAYER_ELEMENT_SPRITE), false));
  std::shuffle(ids.begin(), ids.end(), std::mt19937(7));
  return ids;
}

void BM_ElementLookup(benchmark::State& state) {
  CRoom room;
  std::vector<int32_t> ids = FillRoom(&room, int(state.range(0)));
  int64_t sum = 0;
  for (auto _ : state)
    for (int32_t id : ids) sum += Layer_FindElement(&room, id)->kind;
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations() * int64_t(ids.size()));
}
BENCHMARK(BM_ElementLookup)->Arg(64)->Arg(4096);

void BM_ElementLookup_UnorderedMap(benchmark::State& state) {
  std::unordered_map<int32_t, CSpriteElement*> map;
  std::vector<int32_t> ids;
  std::vector<CSpriteElement> records(size_t(state.range(0)));
  for (size_t i = 0; i < records.size(); ++i) {
    records[i].kind = LAYER_ELEMENT_SPRITE;
    map[int32_t(i)] = &records[i];
    ids.push_back(int32_t(i));
  }
  std::shuffle(ids.begin(), ids.end(), std::mt19937(7));
  int64_t sum = 0;
  for (auto _ : state)
    for (int32_t id : ids) sum += map.find(id)->second->kind;
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations() * int64_t(ids.size()));
}
BENCHMARK(BM_ElementLookup_UnorderedMap)->Arg(64)->Arg(4096);

// One frame's churn: 64 tile elements added to a layer with 256 elements, then deleted by id.
void BM_ElementAddDelete(benchmark::State& state) {
  CRoom room;
  FillRoom(&room, 256);
  CLayer* l = room.layers.head;
  int32_t ids[64];
  for (auto _ : state) {
    for (int32_t& id : ids) id = Layer_AddElement(&room, l, Layer_NewElement(LAYER_ELEMENT_TILE), true);
    for (int32_t id : ids) Layer_DeleteElementById(&room, id, false, false);
  }
  state.SetItemsProcessed(state.iterations() * 64);
}
BENCHMARK(BM_ElementAddDelete);

void BM_ElementAddDelete_UnorderedMap(benchmark::State& state) {
  std::unordered_map<int32_t, CTileElement*> map;
  std::vector<CTileElement> resident(256);
  for (size_t i = 0; i < resident.size(); ++i) map[int32_t(i)] = &resident[i];
  int32_t next = 1000;
  int32_t ids[64];
  for (auto _ : state) {
    for (int32_t& id : ids) {
      id = next++;
      map[id] = new CTileElement();
    }
    for (int32_t id : ids) {
      auto it = map.find(id);
      delete it->second;
      map.erase(it);
    }
  }
  state.SetItemsProcessed(state.iterations() * 64);
}
BENCHMARK(BM_ElementAddDelete_UnorderedMap);

// ---- the room cycle's memory ----

constexpr int kFramesPerRoom = 300;
const char* const kCycle[] = {"rm_shop",      "rm_gunshop", "rm_survival",  "rm_turretshop", "rm_bossshop",
                              "rm_survival2", "rm_zomboss", "rm_lvlup",     "rm_survival3",  "rm_gameover",
                              "rm_title",     "rm_survival", "rm_achievements", "rm_enemyStats"};

// The last frame the runner's frame log holds (it flushes every 60 frames); 0 before any.
long long LastLoggedFrame(const std::string& log) {
  FILE* f = fopen(log.c_str(), "rb");
  if (!f) return 0;
  char tail[512];
  fseek(f, 0, SEEK_END);
  const long size = ftell(f);
  const long from = size > long(sizeof tail) - 1 ? size - long(sizeof tail) + 1 : 0;
  fseek(f, from, SEEK_SET);
  const size_t n = fread(tail, 1, sizeof tail - 1, f);
  fclose(f);
  tail[n] = 0;
  // The last whole line: the one before the final newline.
  std::string text(tail, n);
  const size_t end = text.rfind('\n');
  if (end == std::string::npos) return 0;
  const size_t start = end ? text.rfind('\n', end - 1) : std::string::npos;
  return atoll(text.c_str() + (start == std::string::npos ? 0 : start + 1));
}

struct Sample {
  long long frame;
  long kb;
};

// Runs the runner to its end, reading its resident memory and the frame it has logged every 100 ms,
// with a save area of its own (each run starts as the first). False, with what it printed on
// standard error, when it did not exit with 0; the lines of what it printed that name an error
// are counted.
bool RunSampled(const std::vector<std::string>& args, std::vector<std::string> env, const std::filesystem::path& dir,
                std::vector<Sample>* samples, int* errorLines) {
  const std::string log = (dir / "frames.log").string();
  std::filesystem::remove(log);
  std::filesystem::remove_all(dir / "saves");
  env.push_back("STONEWAKE_FRAME_LOG=" + log);
  env.push_back("XDG_DATA_HOME=" + (dir / "saves").string());
  const std::string out = (dir / "out.txt").string(), err = (dir / "err.txt").string();
  const pid_t pid = Test_SpawnProcess(args, env, out, err);
  if (pid == 0) return false;
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    const long kb = Test_ProcStatusKb(pid, "VmRSS");
    const long long frame = LastLoggedFrame(log);
    if (kb > 0 && frame > 0) samples->push_back(Sample{frame, kb});
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  *errorLines = 0;
  for (const std::string& path : {out, err}) {
    const std::string text = Test_ReadFile(path);
    for (size_t at = 0; at < text.size();) {
      const size_t end = std::min(text.find('\n', at), text.size());
      std::string line = text.substr(at, end - at);
      std::transform(line.begin(), line.end(), line.begin(), [](unsigned char c) { return char(std::tolower(c)); });
      *errorLines += line.find("error") != std::string::npos;
      at = end + 1;
    }
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
  fprintf(stderr, "bench_rooms: the runner %s %d after frame %lld:\n%s\n", WIFEXITED(status) ? "exited with" : "ended by signal",
          WIFEXITED(status) ? WEXITSTATUS(status) : WTERMSIG(status), LastLoggedFrame(log), Test_ReadFile(err).c_str());
  return false;
}

// The resident MB in the room that the change at frame `at` led to: at its middle, or the last
// sample in it when none came later; < 0 when no sample fell in it.
double MbInRoomFrom(const std::vector<Sample>& samples, long long at) {
  double mb = -1;
  for (const Sample& s : samples) {
    if (s.frame < at || s.frame >= at + kFramesPerRoom) continue;
    mb = double(s.kb) / 1024.0;
    if (s.frame >= at + kFramesPerRoom / 2) break;
  }
  return mb;
}

int RunRoomCycle(const std::filesystem::path& runner, const std::filesystem::path& data) {
  const char* asked = getenv("CHANGES");
  const int changes = asked && atoi(asked) > 28 ? atoi(asked) : 400;
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("room_cycle_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::string cycle;
  for (int k = 1; k <= changes; ++k) {
    if (k > 1) cycle += ',';
    cycle += std::to_string(k * kFramesPerRoom);
    cycle += ':';
    cycle += kCycle[(k - 1) % 14];
  }
  const std::string frames = "STONEWAKE_MAX_FRAMES=" + std::to_string((changes + 1) * kFramesPerRoom);
  int status = 0;
  for (bool audio : {false, true}) {
    double growth[2] = {};
    for (bool cycling : {true, false}) {
      std::vector<std::string> args = {runner.string(), "-game", data.string()};
      if (!audio) args.push_back("-noaudio");
      const std::string rooms = "STONEWAKE_ROOM=" + (cycling ? cycle : std::to_string(kFramesPerRoom) + ":rm_title");
      std::vector<Sample> samples;
      int errors = 0;
      const bool ran = RunSampled(args,
                                  {rooms, frames, "STONEWAKE_NO_PACING=1", "STONEWAKE_HOLD=obj_player:hp:100",
                                   "SDL_AUDIODRIVER=dummy", "DISPLAY=", "WAYLAND_DISPLAY="},
                                  dir, &samples, &errors);
      const double early = MbInRoomFrom(samples, 28LL * kFramesPerRoom);
      const double late = MbInRoomFrom(samples, (long long)changes * kFramesPerRoom);
      if (!ran || early < 0 || late < 0) {
        fprintf(stderr, "bench_rooms: no measure of the runner's %d frames (%zu samples, the last at frame %lld)\n",
                (changes + 1) * kFramesPerRoom, samples.size(), samples.empty() ? 0LL : samples.back().frame);
        status = 1;
        continue;
      }
      growth[cycling ? 0 : 1] = late - early;
      printf("%s, %s: %.1f MB resident at change 28, %.1f MB at change %d: %+.1f MB (%+.3f MB a change); "
             "error lines printed: %d\n",
             cycling ? "room cycle" : "one room held", audio ? "with sound" : "-noaudio", early, late, changes,
             late - early, (late - early) / (changes - 28), errors);
    }
    printf("room cycle growth %s: %+.1f MB against %+.1f MB held in one room (target: under 10 MB)\n",
           audio ? "with sound" : "-noaudio", growth[0], growth[1]);
  }
  std::filesystem::remove_all(dir);
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "--cycle") {
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
    const std::filesystem::path runner = argc > 2 ? std::filesystem::path(argv[2]) : self.parent_path() / "stonewake";
    const std::filesystem::path data = argc > 3 ? std::filesystem::path(argv[3]) : runner.parent_path() / "data.win";
    return RunRoomCycle(runner, data);
  }
  return RatioReporter_Main(argc, argv, [](RatioReporter& reporter) {
    reporter.Ratio("element lookup by id, 64 elements: unordered_map time / layer map time",
                   "BM_ElementLookup_UnorderedMap/64", "BM_ElementLookup/64", "above 1 = faster");
    reporter.Ratio("element lookup by id, 4096 elements: unordered_map time / layer map time",
                   "BM_ElementLookup_UnorderedMap/4096", "BM_ElementLookup/4096", "above 1 = faster");
    reporter.Ratio("add and delete 64 elements: new+unordered_map time / pooled layer time",
                   "BM_ElementAddDelete_UnorderedMap", "BM_ElementAddDelete", "above 1 = faster");
  });
}
