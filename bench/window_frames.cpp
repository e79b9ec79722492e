// The empty frame in a window: the real runner (the stonewake program beside this one) on a game
// of one empty 1280 x 720 room, which each frame only clears and presents, with its frames run
// back to back (STONEWAKE_NO_PACING) on the display in DISPLAY (Xvfb and the machine's Mesa driver
// here). Reports the mean frame over frames 31 to 330 from the runner's frame log, as the
// reference sprite scene in LÖVE reports its own. Baseline in the same run, when the scene's
// folder is given (LOVE_ANCHOR=folder, or the first argument) and `love` is installed: that scene
// with no sprites, the same clear and present, on the same display.
//
//   xvfb-run -a -s "-screen 0 1280x720x24" taskset -c 9 build/bench/bench_window_frames <scene folder>
//
// The arena as a player sees it (`--arena [runner [data file]]`, the stonewake program and the
// data.win beside this one unless named): the game's rm_survival6 with 300 obj_enemy made across
// it, all chasing the player, whom STONEWAKE_HOLD keeps alive, paced as a player runs it (the
// frame wait, not back to back), for 3,600 frames after the first two seconds. Reports the frames
// per second, the frames over 20 ms, the share of the frame time the main thread spent on its CPU
// while waiting (the wait before each frame and the present's wait for the blank, where a window
// paces the frames: a spinning wait shows there), and the phases of the slowest frames (from the frame log, where the runner writes
// them). Naming another build's runner measures that build with the same scene.
//
//   taskset -c 4,5 env DISPLAY=:77 build/rel/bench_window_frames --arena
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/run_program.h"
#include "tests/support/spawn_process.h"
#include "tools/datafile/writer.h"
#include "tools/datafile/writer_rooms.h"

namespace {

constexpr int kFirstFrame = 31, kFrames = 300;

// Runs the program with the extra environment entries and waits; its standard output is returned,
// and the CPU seconds all its threads used, where asked.
bool Run(const std::vector<std::string>& args, const std::vector<std::string>& env, const std::filesystem::path& dir,
         std::string* out, double* cpuSeconds = nullptr) {
  const std::string outPath = (dir / "out.txt").string();
  const pid_t pid = Test_SpawnProcess(args, env, outPath, "/dev/null");
  if (pid == 0) return false;
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  if (cpuSeconds)
    *cpuSeconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                  double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  std::ifstream f(outPath);
  out->assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// One line of the runner's frame log: the frame, the time since the previous frame started, the
// frame's work and, where the runner writes them, its phases (step, collision, draw, present,
// the wait before the frame and the main thread's CPU time in it, the present's wait for the
// blank and the CPU time in that).
struct LoggedFrame {
  long long frame = 0, sincePrevious = 0, work = 0, phase[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
};
std::vector<LoggedFrame> ReadFrameLog(const std::string& path) {
  std::ifstream f(path);
  std::vector<LoggedFrame> frames;
  for (std::string line; std::getline(f, line);) {
    LoggedFrame l;
    if (sscanf(line.c_str(), "%lld %lld %lld %lld %lld %lld %lld %lld %lld %lld %lld", &l.frame, &l.sincePrevious,
               &l.work, &l.phase[0], &l.phase[1], &l.phase[2], &l.phase[3], &l.phase[4], &l.phase[5], &l.phase[6],
               &l.phase[7]) >= 3)
      frames.push_back(l);
  }
  return frames;
}

// The runner's mean frame in ms over the frames measured, from its frame log; < 0 when the log
// does not hold them.
double MeanFrameFromLog(const std::string& path) {
  double sum = 0;
  int n = 0;
  for (const LoggedFrame& l : ReadFrameLog(path))
    if (l.frame > kFirstFrame && l.frame <= kFirstFrame + kFrames) sum += double(l.sincePrevious), ++n;
  return n == kFrames ? sum / n / 1000.0 : -1.0;
}

constexpr int kArenaEnemies = 300, kArenaFirstFrame = 120, kArenaFrames = 3600;

int RunArena(const std::filesystem::path& runner, const std::filesystem::path& data) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("arena_frames_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::string log = (dir / "frames.log").string();
  // A grid of 20 x 15 across the 2048 x 2048 arena, made once the arena has started.
  std::string create;
  for (int i = 0; i < kArenaEnemies; ++i) {
    char item[48];
    snprintf(item, sizeof item, "%s6:obj_enemy:%d:%d", i ? "," : "", 100 + (i % 20) * 97, 100 + (i / 20) * 130);
    create += item;
  }
  std::string out;
  double cpu = 0;
  const bool ran =
      Run({runner.string(), "-game", data.string()},
          {"STONEWAKE_ROOM=3:rm_survival6", "STONEWAKE_CREATE=" + create, "STONEWAKE_HOLD=obj_player:hp:100",
           "STONEWAKE_MAX_FRAMES=" + std::to_string(kArenaFirstFrame + kArenaFrames), "STONEWAKE_FRAME_LOG=" + log,
           "SDL_AUDIODRIVER=dummy", "HOME=" + dir.string()},
          dir, &out, &cpu);
  const std::vector<LoggedFrame> logged = ReadFrameLog(log);
  std::vector<LoggedFrame> frames;
  for (const LoggedFrame& l : logged)
    if (l.frame > kArenaFirstFrame && l.frame <= kArenaFirstFrame + kArenaFrames) frames.push_back(l);
  std::filesystem::remove_all(dir);
  if (!ran || frames.size() != size_t(kArenaFrames)) {
    fprintf(stderr, "bench_window_frames: the runner did not run the arena's %d frames\n", kArenaFirstFrame + kArenaFrames);
    return 1;
  }
  long long total = 0, waitCpu = 0, over20 = 0;
  bool phases = true;
  for (const LoggedFrame& l : frames) {
    total += l.sincePrevious;
    waitCpu += std::max(l.phase[5], 0LL) + std::max(l.phase[7], 0LL);
    over20 += l.sincePrevious > 20000;
    phases = phases && l.phase[7] >= 0;
  }
  printf("arena, %d chasing enemies, paced, in a window: %.3f fps over %d frames, %lld frames over 20 ms\n",
         kArenaEnemies, 1e6 * double(frames.size()) / double(total), kArenaFrames, over20);
  // The whole run's, start-up and the first frames included: for comparing builds.
  printf("the runner's CPU time, all its threads: %.2f s for %d frames\n", cpu, kArenaFirstFrame + kArenaFrames);
  if (!phases) return 0;  // a runner whose log has no phases
  printf("main thread's CPU while waiting (before the frame and for the blank): %.2f%% of the frame time\n",
         100.0 * double(waitCpu) / double(total));
  // A line's time since the previous start is the previous frame's: its work, then the wait
  // before this one. The slowest are shown with that frame's phases.
  std::vector<LoggedFrame> slowest = frames;
  std::sort(slowest.begin(), slowest.end(),
            [](const LoggedFrame& a, const LoggedFrame& b) { return a.sincePrevious > b.sincePrevious; });
  printf("slowest frames (us): frame length work | step collision draw present | its blank wait, its CPU | "
         "wait after it, its CPU\n");
  for (size_t i = 0; i < std::min<size_t>(8, slowest.size()); ++i) {
    const LoggedFrame& next = slowest[i];
    const auto frame = std::find_if(logged.begin(), logged.end(),
                                    [&](const LoggedFrame& l) { return l.frame == next.frame - 1; });
    if (frame == logged.end()) continue;
    printf("  %lld %lld %lld | %lld %lld %lld %lld | %lld %lld | %lld %lld\n", frame->frame, next.sincePrevious,
           frame->work, frame->phase[0], frame->phase[1], frame->phase[2], frame->phase[3], frame->phase[6],
           frame->phase[7], next.phase[4], next.phase[5]);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (!getenv("DISPLAY")) {
    fprintf(stderr, "bench_window_frames: no DISPLAY (run it under xvfb-run)\n");
    return 1;
  }
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
  if (argc > 1 && std::string(argv[1]) == "--arena") {
    const std::filesystem::path runner = argc > 2 ? std::filesystem::path(argv[2]) : self.parent_path() / "stonewake";
    const std::filesystem::path data = argc > 3 ? std::filesystem::path(argv[3]) : runner.parent_path() / "data.win";
    return RunArena(runner, data);
  }
  const std::filesystem::path runner = self.parent_path() / "stonewake";
  if (!std::filesystem::exists(runner)) {
    fprintf(stderr, "bench_window_frames: no runner at %s\n", runner.c_str());
    return 1;
  }
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("window_frames_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  datafile::DataFileWriter w;
  datafile::RoomSpec room;
  room.name = "rm_empty";
  room.width = 1280;
  room.height = 720;
  room.speed = 60;
  room.colour = 0x402010;
  datafile::AddRooms(w, {room});
  const std::string game = (dir / "empty.win").string(), log = (dir / "frames.log").string();
  if (!w.WriteFile(game)) {
    fprintf(stderr, "bench_window_frames: could not write %s\n", game.c_str());
    return 1;
  }
  std::string out;
  const bool ran = Run({runner.string(), "-game", game},
                       {"STONEWAKE_NO_PACING=1", "STONEWAKE_MAX_FRAMES=" + std::to_string(kFirstFrame + kFrames + 5),
                        "STONEWAKE_FRAME_LOG=" + log, "SDL_AUDIODRIVER=dummy", "HOME=" + dir.string()},
                       dir, &out);
  const double engine = MeanFrameFromLog(log);
  if (!ran || engine < 0) {
    fprintf(stderr, "bench_window_frames: the runner did not run its %d frames\n", kFirstFrame + kFrames);
    std::filesystem::remove_all(dir);
    return 1;
  }
  printf("engine empty frame in a window: %.3f ms mean over frames %d-%d\n", engine, kFirstFrame, kFirstFrame + kFrames - 1);
  const char* anchor = argc > 1 ? argv[1] : getenv("LOVE_ANCHOR");
  if (anchor && *anchor) {
    std::string love;
    double baseline = -1;
    const std::string program = Bench_FindOnPath("love");
    if (!program.empty() && Run({program, anchor}, {"BUNNIES=0", "FRAMES=" + std::to_string(kFrames)}, dir, &love)) {
      const size_t at = love.find("mean_frame_ms=");
      if (at != std::string::npos) baseline = atof(love.c_str() + at + 14);
    }
    if (baseline > 0) {
      printf("LÖVE empty frame in a window:   %.3f ms\n", baseline);
      printf("engine / LÖVE: %.2fx (target <= 1.0)\n", engine / baseline);
    } else {
      printf("LÖVE's scene did not run (is `love` installed?)\n");
    }
  }
  std::filesystem::remove_all(dir);
  return 0;
}
