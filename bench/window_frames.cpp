// The empty frame in a window: the real runner (the stonewake program beside this one) on a game
// of one empty 1280 x 720 room, which each frame only clears and presents, with its frames run
// back to back (STONEWAKE_NO_PACING) on the display in DISPLAY (Xvfb and the machine's Mesa driver
// here). Reports the mean frame over frames 31 to 330 from the runner's frame log, as the
// reference sprite scene in LÖVE reports its own. Baseline in the same run, when the scene's
// folder is given (LOVE_ANCHOR=folder, or the first argument) and `love` is installed: that scene
// with no sprites, the same clear and present, on the same display.
//
//   xvfb-run -a -s "-screen 0 1280x720x24" taskset -c 9 build/bench/bench_window_frames <scene folder>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/spawn_process.h"
#include "tools/datafile/writer.h"
#include "tools/datafile/writer_rooms.h"

namespace {

constexpr int kFirstFrame = 31, kFrames = 300;

// Runs the program with the extra environment entries and waits; its standard output is returned.
bool Run(const std::vector<std::string>& args, const std::vector<std::string>& env, const std::filesystem::path& dir,
         std::string* out) {
  const std::string outPath = (dir / "out.txt").string();
  const pid_t pid = Test_SpawnProcess(args, env, outPath, "/dev/null");
  if (pid == 0) return false;
  int status = 0;
  waitpid(pid, &status, 0);
  std::ifstream f(outPath);
  out->assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The program's path from PATH, or empty.
std::string FindOnPath(const char* name) {
  const char* path = getenv("PATH");
  for (std::string rest = path ? path : ""; !rest.empty();) {
    const size_t colon = rest.find(':');
    const std::filesystem::path candidate = std::filesystem::path(rest.substr(0, colon)) / name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
    rest = colon == std::string::npos ? "" : rest.substr(colon + 1);
  }
  return "";
}

// The runner's mean frame in ms over the frames measured, from its frame log; < 0 when the log
// does not hold them.
double MeanFrameFromLog(const std::string& path) {
  std::ifstream f(path);
  long long frame = 0, sincePrevious = 0, work = 0;
  double sum = 0;
  int n = 0;
  while (f >> frame >> sincePrevious >> work)
    if (frame > kFirstFrame && frame <= kFirstFrame + kFrames) sum += double(sincePrevious), ++n;
  return n == kFrames ? sum / n / 1000.0 : -1.0;
}

}  // namespace

int main(int argc, char** argv) {
  if (!getenv("DISPLAY")) {
    fprintf(stderr, "bench_window_frames: no DISPLAY (run it under xvfb-run)\n");
    return 1;
  }
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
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
    const std::string program = FindOnPath("love");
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
