// The real runner on the packed game with its debugger connected, asked for watches that would
// pass a watch's memory bound in one call (texts of 2 x 10^9 and 10^9 bytes, a buffer of 2^31 - 1
// bytes, an array of 10^8 values, JSON texts of arrays of 1, 2 and 4 x 10^6 values, a game script
// called with 20,000 arguments at the bound), for a hundred watches that each make arrays of 10^7
// values in a loop, asked again as each reply comes for three seconds, for one that writes the
// global struct as JSON in a loop for five, and for one that makes a new variable name at every
// step for sixty. For each case: the longest frame
// while it runs and the second after (from the runner's frame log), how much the process grew
// (its peak resident set, reset before the case, less its resident set before), and how long the
// debugger waited for the reply. The same for watches that write JSON: arrays of 10^6, 2 x 10^6
// and 4 x 10^6 values made and written in one call each, and one watch writing the game's global
// struct in a loop, asked again as each reply comes for five seconds. Baseline in the same run
// and process: the same window of frames with the debugger connected and asking nothing.
//
//   bench_debug_watches --benchmark_counters_tabular=true
//
// Then, on a second runner that plays the arena (rm_survival), watches that make entries in one of
// the runtime's tables and then fail (an array past the watch's memory bound), asked again as
// each reply comes for SW_BENCH_FAIL_SECONDS (30 by default): 20,000 physics fixtures, a layer, a
// sprite element on a new layer, a 256 x 256 tile map on a new layer, 200 sockets, a server on
// one port. For each: what the process grew by once the watches are over (its resident set after
// less before: the take-back leaves only what the kept account allows), the table's count before
// and after as a watch reads it (the layers the room holds, the next fixture or socket number, and
// the number a server of the game's gets on the port, -1 when it is taken), and the frame rate against the same runner's rate
// with the debugger asking nothing, just before. Then, on a third runner in the arena playing on
// SDL's dummy audio driver, the same for watches that make an audio emitter, a sync group, a bus,
// a looping sound, a play queue, a virtual key, a gamepad mapping, a vertex format left unended, a
// GIF recording, an input recording, or open the test clip, each kind on a runner of its own: the
// counts read are the next slot or id the table gives, whether the sound still plays, the length
// of the gamepad mappings' text, whether a vertex format can be begun (1) or the watch fails
// (-1), and the video's status; and the threads the process grew by (a sync group has one).
//
// Pin the runner to an idle core for figures a frame's cost can be read from: the program starts
// it on the core given by SW_BENCH_RUNNER_CORE (none: wherever the system puts it). It draws off
// screen, or in a window on the X display named by SW_BENCH_DISPLAY.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/fuzz/debug_fuzz.h"
#include "tests/support/debug_client.h"
#include "tests/support/loopback_port.h"
#include "tests/support/spawn_process.h"

namespace {

using Clock = std::chrono::steady_clock;

// The runner, started once for every case (and once more in the arena, for the failing watches).
struct Runner {
  pid_t pid = 0;
  std::filesystem::path dir;
  std::unique_ptr<DebugConnection> debugger;
  bool ok = false;

  bool Start(const std::vector<std::string>& environment = {}) {
    // (With an audio driver named, the runner plays on it.)
    const bool audio = std::any_of(environment.begin(), environment.end(),
                                   [](const std::string& e) { return e.rfind("SDL_AUDIODRIVER=", 0) == 0; });
    dir = std::filesystem::temp_directory_path() / ("sw_bench_debug_watches_" + std::to_string(getpid()) +
                                                    (environment.empty() ? "" : audio ? "_audio" : "_arena"));
    std::filesystem::create_directories(dir);
    const int port = Loopback_FreePort();
    // SW_BENCH_STONEWAKE names another runner to measure (an older build's, say).
    const char* runner = getenv("SW_BENCH_STONEWAKE");
    std::vector<std::string> args = {runner ? runner : SW_STONEWAKE, "-debugserver", std::to_string(port), "-game",
                                     SW_GAME_DATA_FILE};
    if (!audio) args.insert(args.begin() + 1, "-noaudio");
    if (const char* core = getenv("SW_BENCH_RUNNER_CORE")) args.insert(args.begin(), {"taskset", "-c", core});
    if (args[0] == "taskset") args[0] = "/usr/bin/taskset";
    const char* display = getenv("SW_BENCH_DISPLAY");
    std::vector<std::string> env = {std::string("DISPLAY=") + (display ? display : ""), "WAYLAND_DISPLAY=",
                                    "STONEWAKE_FRAME_LOG=" + (dir / "frames.txt").string(), "STONEWAKE_MAX_FRAMES=1000000"};
    env.insert(env.end(), environment.begin(), environment.end());
    pid = Test_SpawnProcess(args, env, (dir / "out.txt").string(), (dir / "err.txt").string());
    std::string token;
    for (int i = 0; i < 600 && pid; ++i) {
      const std::string out = Test_ReadFile(dir / "out.txt");
      const size_t at = out.find(", token ");
      if (out.find("Entering main loop") != std::string::npos && at != std::string::npos) {
        token = out.substr(at + 8, 64);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (token.size() != 64) return false;
    debugger = std::make_unique<DebugConnection>(uint16_t(port));
    if (!debugger->Connected() || !debugger->Send(DebugFuzz_Handshake(token.c_str()))) return false;
    ok = debugger->Reply(10).size() == 16;
    // A few seconds of frames first: the game's first frames load what it draws.
    std::this_thread::sleep_for(std::chrono::seconds(3));
    return ok;
  }
  ~Runner() {
    debugger.reset();
    if (pid) {
      kill(pid, SIGTERM);
      int status = 0;
      waitpid(pid, &status, 0);
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }

  // Frame intervals (ms) logged so far (the log is written every 60 frames).
  std::vector<double> Frames() const {
    std::vector<double> since;
    std::istringstream in(Test_ReadFile(dir / "frames.txt"));
    for (std::string line; std::getline(in, line);) {
      std::istringstream row(line);
      long long frame = 0, us = 0;
      if (row >> frame >> us) since.push_back(double(us) / 1000.0);
    }
    return since;
  }
  // A field of /proc/<pid>/status in kB ("VmRSS", "VmHWM").
  double StatusKb(const char* field) const { return double(std::max(Test_ProcStatusKb(pid, field), 0L)); }
  void ResetPeak() const { std::ofstream("/proc/" + std::to_string(pid) + "/clear_refs") << "5"; }
};

Runner& TheRunner() {
  static Runner r;
  static bool started = r.Start();
  (void)started;
  return r;
}
Runner& TheArenaRunner() {
  static Runner r;
  static bool started = r.Start({"STONEWAKE_ROOM=15:rm_survival"});
  (void)started;
  return r;
}


// One case: `ask` sends its requests and reads the replies (returning how long the debugger
// waited for them, ms); then the frames of the case and of the 1.5 s after it are read.
template <class Ask>
void MeasureCase(benchmark::State& state, Ask ask) {
  Runner& r = TheRunner();
  if (!r.ok) {
    state.SkipWithError("the runner did not start with its debugger server");
    return;
  }
  for (auto _ : state) {
    const size_t framesBefore = r.Frames().size();
    const double rssBefore = r.StatusKb("VmRSS");
    r.ResetPeak();
    const Clock::time_point start = Clock::now();
    const double waited = ask(*r.debugger);
    double peak = r.StatusKb("VmHWM");
    // The window's frames reach the log 60 at a time: wait until 1.5 s past the case are in it.
    const double windowS = DebugClient_SecondsSince(start) + 1.5;
    while (DebugClient_SecondsSince(start) < windowS + 1.5) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    peak = std::max(peak, r.StatusKb("VmHWM"));
    std::vector<double> frames = r.Frames();
    frames.erase(frames.begin(), frames.begin() + std::min(framesBefore, frames.size()));
    double longest = 0, total = 0;
    for (double f : frames) longest = std::max(longest, f), total += f;
    state.SetIterationTime(waited / 1000.0);
    state.counters["longest_frame_ms"] = longest;
    state.counters["fps"] = total > 0 ? double(frames.size()) * 1000.0 / total : 0;
    state.counters["grew_MB"] = (peak - rssBefore) / 1024.0;
    state.counters["reply_ms"] = waited;
  }
}

// Sends one request and waits for its reply; the wait in ms, or 60 s when none came.
double AskOnce(DebugConnection& c, const std::vector<uint8_t>& request, std::vector<std::string>* answers) {
  const Clock::time_point start = Clock::now();
  if (!c.Send(request, 10)) return 60000;
  const std::vector<uint8_t> reply = c.Reply(60);
  if (answers) *answers = DebugClient_Answers(reply);
  return reply.empty() ? 60000 : DebugClient_SecondsSince(start) * 1000.0;
}

void BM_NoWatch(benchmark::State& state) {
  MeasureCase(state, [](DebugConnection&) { return 0.0; });
}

const std::string kPushX = "push.ds \"x\"\nconv.ds.v\n";
struct OneCall {
  const char* name;
  std::string code;
} const kOneCalls[] = {
    {"string_repeat_2e9", "push.d 2000000000\nconv.d.v\n" + kPushX + "call.i string_repeat 2\nret.v"},
    {"string_repeat_1e9", "push.d 1000000000\nconv.d.v\n" + kPushX + "call.i string_repeat 2\nret.v"},
    {"buffer_create_2p31", "push.d 1\nconv.d.v\npush.d 1\nconv.d.v\npush.d 2147483647\nconv.d.v\n"
                           "call.i buffer_create 3\nret.v"},
    {"array_create_1e8", "push.d 100000000\nconv.d.v\ncall.i array_create 1\nret.v"},
    {"json_stringify_array_1e6", "push.d 1000000\nconv.d.v\ncall.i array_create 1\ncall.i json_stringify 1\nret.v"},
    {"json_stringify_array_2e6", "push.d 2000000\nconv.d.v\ncall.i array_create 1\ncall.i json_stringify 1\nret.v"},
    {"json_stringify_array_4e6", "push.d 4000000\nconv.d.v\ncall.i array_create 1\ncall.i json_stringify 1\nret.v"},
    // 19,999 values and an array of 4 x 10^6 (close to the watch's 64 MiB), then a game script
    // called with all 20,000 of them.
    {"script_with_20000_arguments", [] {
       std::string code;
       for (int i = 0; i < 19999; ++i) code += "push.d 1\nconv.d.v\n";
       return code + "push.d 4000000\nconv.d.v\ncall.i array_create 1\ncall.i scr_addcommas 20000\nret.v";
     }()},
};

void BM_OneCall(benchmark::State& state, const OneCall* c) {
  const std::vector<uint8_t> request = DebugFuzz_Packet(10, DebugClient_Watches({c->code}));
  std::vector<std::string> answers;
  MeasureCase(state, [&](DebugConnection& d) { return AskOnce(d, request, &answers); });
  state.counters["refused"] = answers == std::vector<std::string>{"Unable to evaluate"};
}

// Sends the request again as each reply comes for `seconds`: the longest wait for a reply (ms).
void AskRepeatedly(benchmark::State& state, const std::vector<uint8_t>& request, double seconds) {
  int replies = 0;
  MeasureCase(state, [&](DebugConnection& d) {
    double longest = 0;
    const Clock::time_point start = Clock::now();
    while (DebugClient_SecondsSince(start) < seconds) {
      longest = std::max(longest, AskOnce(d, request, nullptr));
      ++replies;
    }
    return longest;
  });
  state.counters["replies"] = replies;
}

// A hundred looping watches, the request sent again as each reply comes, for three seconds.
void BM_HundredLoopingWatches(benchmark::State& state) {
  const std::string grow = "loop:\npush.d 10000000\nconv.d.v\ncall.i array_create 1\npopz.v\nb loop";
  AskRepeatedly(state, DebugFuzz_Packet(10, DebugClient_Watches(std::vector<std::string>(100, grow))), 3);
}

// One watch writing the game's global struct as JSON in a loop, the request sent again as each
// reply comes, for five seconds.
void BM_LoopingGlobalJson(benchmark::State& state) {
  const std::string write = "loop:\ncall.i @@Global@@ 0\ncall.i json_stringify 1\npopz.v\nb loop";
  AskRepeatedly(state, DebugFuzz_Packet(10, DebugClient_Watches({write})), 5);
}

// A watch that makes a new variable name at every step (a text of the timer and a count), the
// request sent again as each reply comes, for sixty seconds.
void BM_NewNamesFor60s(benchmark::State& state) {
  const std::string names =
      "push.d 0\nconv.d.v\nloop:\ndup.v 0\ncall.i get_timer 0\npush.d 100000\nconv.d.v\nmul.v.v\nadd.v.v\n"
      "call.i string 1\ncall.i variable_get_hash 1\npopz.v\npush.d 1\nconv.d.v\nadd.v.v\nb loop";
  AskRepeatedly(state, DebugFuzz_Packet(10, DebugClient_Watches({names})), 60);
}

// Watches that make entries in a table and then fail, asked again as each reply comes.
const std::string kRefused = "push.d 100000000\nconv.d.v\ncall.i array_create 1\nret.v";
std::string Number(double v) { return "push.d " + std::to_string(v) + "\nconv.d.v\n"; }
// `body` run `times` times (the count kept on the stack).
std::string Repeat(int times, const std::string& body) {
  return Number(0) + "again:\n" + body + Number(1) + "add.v.v\ndup.v 0\n" + Number(times) +
         "set.v.v lt\nbt again\npopz.v\n";
}
const std::string kNewLayer = Number(0) + "call.i layer_create 1\n";
// A text the watch pushes (the debugger sends its texts with the watch).
std::string Text(const std::string& t) { return "push.ds \"" + t + "\"\nconv.ds.v\n"; }
// What a watch can read of no table: answered -1.
const std::string kNoCount = Number(-1) + "ret.v";
const std::string kSound = Text("snd_menu_click1") + "call.i asset_get_index 1\n";
// `make` made and given to `free` (whose answer is dropped), its number answered as a real.
std::string NextOf(const std::string& make, const std::string& free) {
  return make + "dup.v 0\n" + free + "popz.v\ncall.i real 1\nret.v";
}
struct FailingKind {
  const char* name;
  std::string make;    // what the failing watch makes, before it fails
  std::string count;   // a watch that reads the table's count (or the next number it gives)
  bool audio = false;  // on the runner that plays on the dummy audio driver
} const kFailingKinds[] = {
    {"fixtures_20000", Repeat(20000, "call.i physics_fixture_create 0\npopz.v\n"),
     "call.i physics_fixture_create 0\ndup.v 0\ncall.i physics_fixture_delete 1\npopz.v\nret.v"},
    {"layer", kNewLayer + "popz.v\n", "call.i layer_get_all 0\ncall.i array_length 1\nret.v"},
    {"sprite_element_on_a_new_layer", Number(0) + Number(0) + Number(0) + kNewLayer + "call.i layer_sprite_create 4\npopz.v\n",
     "call.i layer_get_all 0\ncall.i array_length 1\nret.v"},
    {"tilemap_256x256_on_a_new_layer",
     Number(256) + Number(256) + Number(0) + Number(0) + Number(0) + kNewLayer + "call.i layer_tilemap_create 6\npopz.v\n",
     "call.i layer_get_all 0\ncall.i array_length 1\nret.v"},
    {"sockets_200", Repeat(200, Number(0) + "call.i network_create_socket 1\npopz.v\n"),
     Number(0) + "call.i network_create_socket 1\ndup.v 0\ncall.i network_destroy 1\npopz.v\nret.v"},
    {"server", "", ""},  // on a port of its own (below)
    {"ds_list", "call.i ds_list_create 0\npopz.v\n", NextOf("call.i ds_list_create 0\n", "call.i ds_list_destroy 1\n")},
    {"camera", "call.i camera_create 0\npopz.v\n", NextOf("call.i camera_create 0\n", "call.i camera_destroy 1\n")},
    {"audio_emitter", "call.i audio_emitter_create 0\npopz.v\n",
     NextOf("call.i audio_emitter_create 0\n", "call.i audio_emitter_free 1\n"), true},
    {"audio_sync_group", Number(0) + "call.i audio_create_sync_group 1\npopz.v\n",
     NextOf(Number(0) + "call.i audio_create_sync_group 1\n", "call.i audio_destroy_sync_group 1\n"), true},
    {"audio_bus", "call.i audio_bus_create 0\npopz.v\n", kNoCount, true},
    {"looping_sound", Number(1) + Number(10) + kSound + "call.i audio_play_sound 3\npopz.v\n",
     kSound + "call.i audio_is_playing 1\ncall.i real 1\nret.v", true},
    {"audio_play_queue", Number(0) + Number(44100) + Number(4) + "call.i audio_create_play_queue 3\npopz.v\n",
     NextOf(Number(0) + Number(44100) + Number(4) + "call.i audio_create_play_queue 3\n", "call.i audio_free_play_queue 1\n"),
     true},
    {"virtual_key", Number(65) + Number(10) + Number(10) + Number(0) + Number(0) + "call.i virtual_key_add 5\npopz.v\n",
     NextOf(Number(65) + Number(10) + Number(10) + Number(0) + Number(0) + "call.i virtual_key_add 5\n",
            "call.i virtual_key_delete 1\n"),
     true},
    {"gamepad_mapping",
     Text("03000000aa0000000b0c000000000000,Watch pad,a:b0,b:b1,platform:Linux,") +
         "call.i gamepad_add_hardware_mapping_from_string 1\npopz.v\n",
     "call.i gamepad_get_hardware_mappings 0\ncall.i string_length 1\ncall.i real 1\nret.v", true},
    {"vertex_format_left_unended", "call.i vertex_format_begin 0\npopz.v\n",
     "call.i vertex_format_begin 0\npopz.v\ncall.i vertex_format_add_position 0\npopz.v\ncall.i vertex_format_end 0\n"
     "call.i vertex_format_delete 1\npopz.v\n" + Number(1) + "ret.v",
     true},
    {"gif_recording", Number(8) + Number(8) + "call.i gif_open 2\npopz.v\n",
     Number(8) + Number(8) + "call.i gif_open 2\ndup.v 0\ncall.i gif_save_buffer 1\ncall.i buffer_delete 1\npopz.v\n"
     "call.i real 1\nret.v",
     true},
    {"input_recording", Number(4) + "call.i bgs_input_record_start 1\npopz.v\n", kNoCount, true},
#ifdef SW_TEST_CLIP
    {"video", Text(SW_TEST_CLIP) + "call.i video_open 1\npopz.v\n", "call.i video_get_status 0\nret.v", true},
#endif
};
// A server on the port, made and destroyed by a watch that succeeds: its number, -1 when the port
// was taken.
std::string ServerOn(int port) {
  return Number(4) + Number(port) + Number(0) + "call.i network_create_server 3\ndup.v 0\ncall.i network_destroy 1\npopz.v\nret.v";
}

void BM_FailingWatches(benchmark::State& state, const FailingKind* kind) {
  // (Each kind on the audio runner has a runner of its own: what one kind's watches left on the
  // kept account would refuse the next kind's creations.)
  std::unique_ptr<Runner> own;
  if (kind->audio) {
    own = std::make_unique<Runner>();
    own->Start({"STONEWAKE_ROOM=15:rm_survival", "SDL_AUDIODRIVER=dummy"});
  }
  Runner& r = own ? *own : TheArenaRunner();
  if (!r.ok) {
    state.SkipWithError("the runner did not start with its debugger server");
    return;
  }
  const char* configured = getenv("SW_BENCH_FAIL_SECONDS");
  const double seconds = configured ? atof(configured) : 30.0;
  const int port = Loopback_FreePort();
  const std::string make = kind->make.empty()
                               ? Number(4) + Number(port) + Number(0) + "call.i network_create_server 3\npopz.v\n"
                               : kind->make;
  const std::vector<uint8_t> failing = DebugFuzz_Packet(10, DebugClient_Watches({make + kRefused}));
  auto count = [&]() -> double {
    std::vector<std::string> answers;
    AskOnce(*r.debugger, DebugFuzz_Packet(10, DebugClient_Watches({kind->count.empty() ? ServerOn(port) : kind->count})),
            &answers);
    // (-1: the watch that reads was not answered with a number, "Unable to evaluate" or none.)
    char* end = nullptr;
    const double n = answers.size() == 1 ? strtod(answers[0].c_str(), &end) : 0;
    return answers.size() == 1 && end != answers[0].c_str() && *end == 0 ? n : -1;
  };
  // The frame rate with nothing asked, for two seconds, then the watches.
  auto fpsSince = [&](size_t from) {
    std::vector<double> frames = r.Frames();
    double total = 0;
    for (size_t i = from; i < frames.size(); ++i) total += frames[i];
    return total > 0 ? double(frames.size() - std::min(from, frames.size())) * 1000.0 / total : 0;
  };
  for (auto _ : state) {
    const size_t idleFrom = r.Frames().size();
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    const double idleFps = fpsSince(idleFrom);
    const double countBefore = count();
    const double rssBefore = r.StatusKb("VmRSS");
    const double threadsBefore = double(Test_ProcStatusKb(r.pid, "Threads"));
    const size_t framesFrom = r.Frames().size();
    int replies = 0, refused = 0;
    const Clock::time_point start = Clock::now();
    while (DebugClient_SecondsSince(start) < seconds) {
      std::vector<std::string> answers;
      AskOnce(*r.debugger, failing, &answers);
      ++replies;
      refused += answers == std::vector<std::string>{"Unable to evaluate"};
    }
    state.SetIterationTime(DebugClient_SecondsSince(start));
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));  // the log's last frames
    const double fps = fpsSince(framesFrom);
    state.counters["watches"] = replies;
    state.counters["refused"] = refused;
    state.counters["grew_MB"] = (r.StatusKb("VmRSS") - rssBefore) / 1024.0;
    state.counters["threads_grew"] = double(Test_ProcStatusKb(r.pid, "Threads")) - threadsBefore;
    state.counters["count_before"] = countBefore;
    state.counters["count_after"] = count();
    state.counters["idle_fps"] = idleFps;
    state.counters["fps"] = fps;
    state.counters["fps_ratio"] = idleFps > 0 ? fps / idleFps : 0;
  }
}

int Register() {
  benchmark::RegisterBenchmark("BM_NoWatch", BM_NoWatch)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
  for (const OneCall& c : kOneCalls)
    benchmark::RegisterBenchmark((std::string("BM_OneCall/") + c.name).c_str(), BM_OneCall, &c)
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_HundredLoopingWatches", BM_HundredLoopingWatches)
      ->Iterations(1)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_LoopingGlobalJson", BM_LoopingGlobalJson)
      ->Iterations(1)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_NewNamesFor60s", BM_NewNamesFor60s)
      ->Iterations(1)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_NoWatchAfter", BM_NoWatch)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
  for (const FailingKind& k : kFailingKinds)
    benchmark::RegisterBenchmark((std::string("BM_FailingWatches/") + k.name).c_str(), BM_FailingWatches, &k)
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kSecond);
  return 0;
}
const int g_registered = Register();

}  // namespace

BENCHMARK_MAIN();
