// The runner as a process: stonewake started on writer-built data files.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/world/dispatch/event.h"
#include "tests/support/fifo_releaser.h"
#include "tests/support/game_settings.h"
#include "tests/support/loopback_port.h"
#include "tests/support/spawn_process.h"
#include "tests/support/test_process.h"
#include "tests/support/test_waits.h"
#include "tests/support/x_windows.h"
#include "tools/datafile/writer.h"
#include "tools/datafile/writer_objects.h"
#include "tools/datafile/writer_rooms.h"

namespace {

struct ProcessResult {
  int exitCode = -1;
  std::string out, err;
  std::string how;        // how it ended, in words (Test_ProcessEnd::how)
  bool timedOut = false;  // WaitAtMost ended it
  long peakKiB = 0;       // its largest resident size, in KiB (WaitAtMost)
};

std::string ReadAll(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

class StonewakeProcess : public testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          ("sw_shell_" + std::to_string(getpid()) + "_" +
           testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  // A failed test says what the last program it started wrote (an assertion may return before
  // the test's own message does), before the folder goes with it.
  void TearDown() override {
    if (HasFailure() && std::filesystem::exists(OutPath()))
      std::cout << "the last program started wrote:\n" << ReadAll(OutPath()) << ReadAll(ErrPath()) << std::flush;
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }

  // Starts the real executable with the arguments and this process's environment plus `env`
  // ("NAME=value" entries, which win); standard output and error go to files. 0 when it could
  // not be started.
  pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& env = {},
              const std::string& program = SW_STONEWAKE, const std::string& workingFolder = std::string()) {
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), args.begin(), args.end());
    const pid_t pid = Test_SpawnProcess(argv, env, OutPath(), ErrPath(), workingFolder);
    EXPECT_NE(pid, 0);
    return pid;
  }

  // What the process wrote and how it ended, once a wait has found its end.
  ProcessResult Result(const Test_ProcessEnd& end) {
    ProcessResult r;
    r.exitCode = end.ExitCode();
    r.how = end.how;
    r.peakKiB = end.usage.ru_maxrss;
    r.out = ReadAll(OutPath());
    r.err = ReadAll(ErrPath());
    return r;
  }

  // Waits for the process and gathers what it wrote.
  ProcessResult Wait(pid_t pid) {
    if (pid == 0) return ProcessResult{};
    Test_ProcessEnd end;
    end.ended = wait4(pid, &end.status, 0, &end.usage) == pid;
    end.how = end.ended ? Test_HowItEnded(end.status) : std::string("not to be waited for: ") + strerror(errno);
    if (!end.ended) end.status = -1, end.ended = true;
    return Result(end);
  }

  // Waits up to `seconds` for the process (kTestHangSeconds where it is sure to end: a hang
  // guard only, tests/support/test_waits.h); past them it is killed, with what it started (a
  // message box's process), and the result says so, with the peak resident size.
  ProcessResult WaitAtMost(pid_t pid, int seconds = kTestHangSeconds) {
    if (pid == 0) return ProcessResult{};
    Test_ProcessEnd end = Test_WaitForProcess(pid, std::chrono::steady_clock::now() + std::chrono::seconds(seconds),
                                              std::chrono::milliseconds(50));
    const bool timedOut = !end.ended;
    if (timedOut) end = Test_KillProcess(pid);
    ProcessResult r = Result(end);
    r.timedOut = timedOut;
    return r;
  }
  static std::vector<pid_t> ChildrenOf(pid_t pid) { return Test_ChildrenOf(pid); }

  ProcessResult Start(const std::vector<std::string>& args, const std::vector<std::string>& env = {},
                      const std::string& program = SW_STONEWAKE, const std::string& workingFolder = std::string()) {
    return Wait(Spawn(args, env, program, workingFolder));
  }

  // Waits until the runner printed that its main loop started; false, with the runner ended and
  // what it wrote and how it ended in *ended, when it did not (no off-screen graphics device: it
  // ends, or prints nothing, by then; the bound is a hang guard only).
  bool WaitForMainLoop(pid_t pid, ProcessResult* ended) {
    const auto deadline = Test_HangDeadline();
    while (ReadAll(OutPath()).find("Entering main loop") == std::string::npos) {
      // A runner that ended before its main loop had no device to start on.
      const Test_ProcessEnd end = Test_PollProcess(pid);
      if (end.ended || std::chrono::steady_clock::now() > deadline) {
        *ended = end.ended ? Result(end) : WaitAtMost(pid, 0);
        if (ended->out.find("Entering main loop") != std::string::npos)
          ADD_FAILURE() << "the runner ended on its own (" << ended->how << "):\n" << ended->out << ended->err;
        return false;
      }
      usleep(10 * 1000);
    }
    return true;
  }

  void ExpectViewPortsRunTheirFrames(const std::vector<std::string>& env, bool inWindow);

  std::string OutPath() const { return (dir / "out.txt").string(); }
  std::string ErrPath() const { return (dir / "err.txt").string(); }

  std::string Write(const datafile::DataFileWriter& w) {
    std::string path = (dir / "game.win").string();
    EXPECT_TRUE(w.WriteFile(path));
    return path;
  }

  // The game of the error runner (tests/shell/runner/error_runner.cpp): its objects with their
  // routines by code index, and one room holding an instance of `object` only, with the creation
  // code that raises when `creationCode` is set.
  std::string WriteErrorGame(const std::string& object, bool creationCode = false) {
    return WriteErrorGame(std::vector<std::string>{object}, creationCode, false);
  }
  // The same with instances of `placed`, made in that order; with `drawn` they sit on an instance
  // layer (their Draw events run) and the room's view 0 is on (it has a camera).
  std::string WriteErrorGame(const std::vector<std::string>& placed, bool creationCode, bool drawn) {
    datafile::DataFileWriter w;
    const char* kRoutines[] = {"bdl_Object_obj_failing_Step_0", "bdl_Object_obj_maker_Step_0",
                               "bdl_Object_obj_broken_Create_0", "bdl_Object_obj_calm_Step_0",
                               "bdl_Object_obj_quiet_Create_0", "bdl_Object_obj_calm_Other_10",
                               "bdl_RoomCC_rm_errors_0_Create", "bdl_Script_scr_check",
                               "bdl_Object_obj_layer_begin_Create_0", "bdl_Object_obj_layer_end_Create_0",
                               "bdl_Object_obj_camera_begin_Create_0", "bdl_Object_obj_camera_update_Create_0",
                               "bdl_Object_obj_target_left_Draw_0", "bdl_Script_scr_native",
                               "bdl_Object_obj_layer_native_Create_0", "bdl_Object_obj_native_Step_0",
                               "bdl_Script_scr_handler", "bdl_Script_scr_handler_fails",
                               "bdl_Object_obj_handled_Create_0", "bdl_Object_obj_handler_fails_Create_0",
                               "bdl_Script_scr_handler_nests", "bdl_Object_obj_handler_nests_Create_0",
                               "bdl_Object_obj_probe_Create_0", "bdl_Object_obj_folder_Create_0",
                               "bdl_Object_obj_library_Create_0"};
    for (const char* name : kRoutines) w.AddCode(name);
    const struct {
      const char* name;
      std::vector<datafile::EventSpec> events;
    } kObjects[] = {
        {"obj_failing", {{EVENT_STEP, 0, 0}}},
        {"obj_maker", {{EVENT_STEP, 0, 1}}},
        {"obj_broken", {{EVENT_CREATE, 0, 2}}},
        {"obj_calm", {{EVENT_STEP, 0, 3}, {EVENT_OTHER, 10, 5}}},
        {"obj_quiet", {{EVENT_CREATE, 0, 4}}},
        {"obj_layer_begin", {{EVENT_CREATE, 0, 8}}},
        {"obj_layer_end", {{EVENT_CREATE, 0, 9}}},
        {"obj_camera_begin", {{EVENT_CREATE, 0, 10}}},
        {"obj_camera_update", {{EVENT_CREATE, 0, 11}}},
        {"obj_target_left", {{EVENT_DRAW, 0, 12}}},
        {"obj_layer_native", {{EVENT_CREATE, 0, 14}}},
        {"obj_native", {{EVENT_STEP, 0, 15}}},
        {"obj_handled", {{EVENT_CREATE, 0, 18}}},
        {"obj_handler_fails", {{EVENT_CREATE, 0, 19}}},
        {"obj_handler_nests", {{EVENT_CREATE, 0, 21}}},
        {"obj_probe", {{EVENT_CREATE, 0, 22}}},
        {"obj_folder", {{EVENT_CREATE, 0, 23}}},
        {"obj_library", {{EVENT_CREATE, 0, 24}}},
    };
    std::vector<datafile::ObjectSpec> objects;
    for (const auto& o : kObjects) {
      objects.emplace_back();
      objects.back().name = o.name;
      objects.back().events = o.events;
    }
    datafile::AddObjects(w, objects);
    datafile::AddScripts(w, {{true, "scr_check", 7}, {true, "scr_native", 13}, {true, "scr_handler", 16},
                             {true, "scr_handler_fails", 17}, {true, "scr_handler_nests", 20}});
    datafile::RoomSpec room;
    room.name = "rm_errors";
    room.width = room.height = 64;
    int32_t id = 100000;
    for (const std::string& name : placed) {
      int32_t index = -1;
      for (size_t i = 0; i < objects.size(); ++i)
        if (objects[i].name == name) index = int32_t(i);
      EXPECT_GE(index, 0) << name;
      room.instances.push_back({8, 8, index, ++id});
    }
    if (creationCode) room.instances[0].creationCode = 6;
    if (drawn) {
      datafile::LayerSpec layer;
      layer.name = "Instances", layer.id = 1, layer.type = 2;
      for (const auto& instance : room.instances) layer.instances.push_back(instance.id);
      room.layers = {layer};
      room.flags = 1;  // views on
      room.views = {datafile::RoomViewSpec{}};
      room.views[0].width = room.views[0].height = room.views[0].portWidth = room.views[0].portHeight = 64;
    }  // (else on no layer: nothing of them is drawn)
    datafile::AddRooms(w, {room});
    w.GeneralInfo().roomOrder = {0};
    w.GeneralInfo().lastInstanceId = id;
    std::string file;
    for (const std::string& name : placed) file += name + "-";
    const std::string path = (dir / (file + (drawn ? "drawn" : "plain") + ".win")).string();
    EXPECT_TRUE(w.WriteFile(path));
    return path;
  }

  std::filesystem::path dir;
};

TEST_F(StonewakeProcess, HeadlessRunsTheStartUpInOrderWithoutAFrame) {
  datafile::DataFileWriter w;
  w.AddCode("bdl_Object_player_Create_0");
  datafile::ObjectSpec player;
  player.name = "player";
  datafile::AddObjects(w, {player});
  const std::string debugOut = (dir / "o.txt").string();
  ProcessResult r = Start({"-headless", "-debugoutput", debugOut, "-game", Write(w)});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  // The start-up lines in their order (the progress console prints them and, like the debug
  // console, appends them to the -debugoutput file); no frame runs.
  const std::vector<std::string> lines = {
      "Create Error Form\n", "Tandem Games Runner v", "RunnerLoadGame: ", "Get Resolution\n",
      "InitBDLFunctions\n",  "HighScore..Game..Math..", "DS..Sound..Physics..Gamepad..Buffers..", "Fini\n",
      "Create Window\n",       "Init Graphics\n",   "IO Init\n",
      "Process Messages\n",  "Splash!\n",             "Start Frame\n",     "Part Create Textures\n",
      "Debug Init Remote Interface\n", "VM Init\n",   "Create Load Form\n", "Do The Work\n",
      "Process Chunk: OBJT", "Preparing 2 objects:\n", "Finished PrepareGame() \n"};
  const std::string file = ReadAll(debugOut);
  for (const std::string* text : std::vector<const std::string*>{&r.out, &file}) {
    size_t at = 0;
    for (const std::string& l : lines) {
      size_t p = text->find(l, at);
      ASSERT_NE(p, std::string::npos) << "missing \"" << l << "\" in order in:\n" << *text;
      at = p + l.size();
    }
  }
  // The output console's lines: the global variables, the preparation, the game's start.
  size_t at = 0;
  for (const char* l : {"Variable_Global_Init()\n", "PrepareGame()\n", "Run_Start\n", "Entering main loop.\n"}) {
    size_t p = r.out.find(l, at);
    ASSERT_NE(p, std::string::npos) << l << " in:\n" << r.out;
    at = p;
  }
  EXPECT_EQ(r.err, "");
  // Without -debugoutput the progress console is silent, registration labels included.
  ProcessResult quiet = Start({"-headless", "-game", Write(w)});
  EXPECT_EQ(quiet.exitCode, 0);
  EXPECT_EQ(quiet.out.find("Get Resolution"), std::string::npos);
  EXPECT_EQ(quiet.out.find("Math.."), std::string::npos);
  EXPECT_NE(quiet.out.find("Run_Start\n"), std::string::npos);
}

TEST_F(StonewakeProcess, ExitRunsTheOtherGameAfterTheFirstEnds) {
  datafile::DataFileWriter first, second;
  first.GeneralInfo().gameName = "first";
  second.GeneralInfo().gameName = "second";
  const std::string a = Write(first);
  // The other game lives in a folder of its own, which its pass names as the game's folder.
  const std::filesystem::path otherDir = dir / "other";
  std::filesystem::create_directories(otherDir);
  const std::string b = (otherDir / "other.win").string();
  ASSERT_TRUE(second.WriteFile(b));
  const std::string debugOut = (dir / "o.txt").string();
  ProcessResult r = Start({"-headless", "-debugoutput", debugOut, "-game", a, "-exit", b});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  const size_t one = r.out.find("RunnerLoadGame: " + a);
  const size_t two = r.out.find("RunnerLoadGame: " + b);
  ASSERT_NE(one, std::string::npos) << r.out;
  ASSERT_NE(two, std::string::npos) << r.out;
  EXPECT_LT(one, two);
  EXPECT_NE(r.out.find("####!!!!$$$$$$ pwd - " + dir.string() + "/\n", one), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("####!!!!$$$$$$ pwd - " + otherDir.string() + "/\n", two), std::string::npos) << r.out;
  // The second pass has no -exit of its own: two games, then the process ends.
  EXPECT_EQ(r.out.find("RunnerLoadGame: ", two + 1), std::string::npos);
}

// The second game of a process starts as a fresh process's first: the probe's game, run again by
// -exit, reads every setting of the table (tests/support/game_settings.h) as its first run read
// it, not as that run changed it; headless, and with a window and frames (where the collector
// runs its passes, and a game can turn them off).
TEST_F(StonewakeProcess, TheGameExitRunsFindsNothingTheFirstGameChanged) {
  const std::string game = WriteErrorGame("obj_probe");
  for (const bool headless : {true, false}) {
    SCOPED_TRACE(headless ? "headless" : "in a window");
    // (The system GL driver keeps a few bytes past its context that the leak checker cannot
    // attribute: leaks are checked in the headless run.)
    ProcessResult r = headless ? Start({"-headless", "-game", game, "-exit", game}, {}, SW_ERROR_RUNNER)
                               : Start({"-game", game, "-exit", game},
                                       {"STONEWAKE_MAX_FRAMES=3", "STONEWAKE_NO_PACING=1", "LSAN_OPTIONS=detect_leaks=0"},
                                       SW_ERROR_RUNNER);
    if (!headless && r.out.find("Entering main loop") == std::string::npos)
      GTEST_SKIP() << "no off-screen graphics device here: " << r.out << r.err;
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out.find("probe refused:"), std::string::npos) << r.out;
    std::vector<std::vector<SettingReading>> probes;
    for (size_t at = r.out.find("probe: "); at != std::string::npos; at = r.out.find("probe: ", at + 1))
      probes.push_back(GameSettings_FromLine(r.out.substr(at + 7, r.out.find('\n', at) - at - 7)));
    ASSERT_EQ(probes.size(), 2u) << r.out;
    const std::vector<std::string> differences = GameSettings_Differences(probes[0], probes[1]);
    EXPECT_TRUE(differences.empty()) << GameSettings_Lines(differences);
  }
}

// The second game of a process defines its functions from an empty table, as a new process's first
// game does, and calls its own; it starts with the descriptors the first game started with (the
// first game's libraries are let go with its definitions).
TEST_F(StonewakeProcess, TheGameExitRunsDefinesItsFunctionsAnew) {
  const std::string game = WriteErrorGame("obj_library");
  std::filesystem::copy_file(std::string(SW_TEST_LIBRARY_DIR) + "/libext_build1.so", dir / "libext_build1.so");
  ProcessResult r = Start({"-headless", "-game", game, "-exit", game}, {}, SW_ERROR_RUNNER);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  std::vector<std::string> lines;
  for (size_t at = r.out.find("library: "); at != std::string::npos; at = r.out.find("library: ", at + 1))
    lines.push_back(r.out.substr(at, r.out.find('\n', at) - at));
  ASSERT_EQ(lines.size(), 2u) << r.out;
  EXPECT_NE(lines[0].find("before=0 "), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find(" defined=0,1 answers=1,21"), std::string::npos) << lines[0];
  EXPECT_EQ(lines[1], lines[0]);
}

// working_directory is the folder of the game file's path as it was given, and a name made of it
// and a file's name is that file of the game's folder, for writes as for reads, whatever form the
// path took: an absolute path from a folder elsewhere, from the folder above the game's and from
// the root, a path relative to the current folder (plain, dotted, climbing, through a symbolic
// link to the game's folder), a bare name (no folder: ""), the data.win beside the program, and a
// game's folder inside its save folder or that is its save folder. The data file and a file beside
// it are found through working_directory; a text file and a buffer's file written through it land
// at the top of the save area, where their bare names find them too; a file written by its bare
// name is found, read and deleted through it, and a folder made by its bare name is seen through it.
TEST_F(StonewakeProcess, WorkingDirectoryNamesTheGameFilesFolderAsGiven) {
  const std::filesystem::path games = dir / "games", elsewhere = dir / "elsewhere", xdg = dir / "xdg";
  std::filesystem::create_directories(games);
  std::filesystem::create_directories(elsewhere);
  const std::filesystem::path game = games / "data.win";
  std::filesystem::rename(WriteErrorGame("obj_folder"), game);
  std::ofstream(games / "beside.txt") << "beside the game";
  std::filesystem::create_directory_symlink("games", dir / "link");
  // The program with the data.win beside it, which it runs when no -game is given.
  const std::filesystem::path program = games / "runner";
  std::error_code linked;
  std::filesystem::create_hard_link(SW_ERROR_RUNNER, program, linked);
  if (linked) std::filesystem::copy_file(SW_ERROR_RUNNER, program);
  const std::string found = " exists=1 text=beside the game buffer=beside the game data=1 wrote: bare=1,1 named=1,1"
                            " text=written through it|written through it buffer=saved through it"
                            " bare: named=1 text=written bare deleted=0 folder=1\n";
  // The game's save folder, where the last cases put the game (its folder made anew for each case).
  const std::filesystem::path save = xdg / "Stonewake", inSave = save / "sub";
  const struct {
    std::vector<std::string> args;
    std::string program, startIn, folder;
    std::filesystem::path placed;  // the folder the case copies the game and beside.txt into first
  } cases[] = {
      {{"-game", game.string()}, SW_ERROR_RUNNER, elsewhere.string(), games.string() + "/"},
      {{"-game", game.string()}, SW_ERROR_RUNNER, dir.string(), games.string() + "/"},
      {{"-game", game.string()}, SW_ERROR_RUNNER, "/", games.string() + "/"},
      {{"-game", "games/data.win"}, SW_ERROR_RUNNER, dir.string(), "games/"},
      {{"-game", "./games/data.win"}, SW_ERROR_RUNNER, dir.string(), "./games/"},
      {{"-game", "../games/data.win"}, SW_ERROR_RUNNER, elsewhere.string(), "../games/"},
      {{"-game", "link/data.win"}, SW_ERROR_RUNNER, dir.string(), "link/"},
      {{"-game", "data.win"}, SW_ERROR_RUNNER, games.string(), ""},
      {{}, program.string(), elsewhere.string(), games.string() + "/"},
      {{}, program.string(), dir.string(), games.string() + "/"},
      {{"-game", (inSave / "data.win").string()}, SW_ERROR_RUNNER, elsewhere.string(), inSave.string() + "/", inSave},
      {{"-game", "sub/data.win"}, SW_ERROR_RUNNER, save.string(), "sub/", inSave},
      {{"-game", (save / "data.win").string()}, SW_ERROR_RUNNER, elsewhere.string(), save.string() + "/", save},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE((c.args.empty() ? std::string("data.win beside the program") : c.args[1]) + " from " + c.startIn);
    std::filesystem::remove_all(xdg);
    if (!c.placed.empty()) {
      std::filesystem::create_directories(c.placed);
      std::filesystem::copy_file(game, c.placed / "data.win");
      std::filesystem::copy_file(games / "beside.txt", c.placed / "beside.txt");
    }
    std::vector<std::string> args{"-headless"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    ProcessResult r = Start(args, {"XDG_DATA_HOME=" + xdg.string()}, c.program, c.startIn);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("folder: [" + c.folder + "]" + found), std::string::npos) << r.out;
    // Each written file is in the save area once, at its top.
    for (const char* name : {"wd_written.txt", "wd_saved.bin"}) {
      std::vector<std::string> places;
      for (const auto& e : std::filesystem::recursive_directory_iterator(xdg))
        if (e.path().filename() == name) places.push_back(std::filesystem::relative(e.path(), xdg).string());
      EXPECT_EQ(places.size(), 1u) << name;
      for (const std::string& place : places)
        EXPECT_EQ(std::filesystem::path(place).parent_path().parent_path().string(), "") << place;
    }
  }
}

TEST_F(StonewakeProcess, FramesRunWithTheTestingAidsAndTheFrameCanBeSaved) {
  datafile::DataFileWriter w;
  const std::string shot = (dir / "frame2.png").string();
  // The system GL driver, loaded at run time, keeps a few bytes after its context is destroyed
  // that the leak checker cannot attribute to any module; leaks are checked in the headless runs.
  ProcessResult r = Start({"-game", Write(w)}, {"STONEWAKE_MAX_FRAMES=3", "STONEWAKE_NO_PACING=1",
                                                "STONEWAKE_SCREENSHOT=2:" + shot, "LSAN_OPTIONS=detect_leaks=0"});
  if (r.out.find("Entering main loop") == std::string::npos)
    GTEST_SKIP() << "no off-screen graphics device here: " << r.out << r.err;
  EXPECT_EQ(r.exitCode, 0) << r.err;
  const std::string png = ReadAll(shot);
  ASSERT_GE(png.size(), 8u);
  EXPECT_EQ(png.substr(1, 3), "PNG");
}

// The files the command line and the environment name (the consoles' logs, the input recording
// played back or written, the frame log, a screenshot) and those the start-up reads beside the
// game (its options, its debug information), each a FIFO nobody opens the other end of, a folder
// or a link to a device: none is waited on, and the game starts and runs its frames as without
// it. (A FIFO whose open is seen waiting for its other end is let go, and counted.)
TEST_F(StonewakeProcess, NoFileTheCommandLineOrTheGamesFolderNamesIsWaitedOn) {
  datafile::DataFileWriter w;
  const std::string game = Write(w);
  const std::vector<std::string> frames{"STONEWAKE_MAX_FRAMES=30", "STONEWAKE_NO_PACING=1",
                                        "LSAN_OPTIONS=detect_leaks=0"};
  ProcessResult plain = WaitAtMost(Spawn({"-game", game}, frames));
  if (plain.out.find("Entering main loop") == std::string::npos)
    GTEST_SKIP() << "no off-screen graphics device here: " << plain.out << plain.err;
  const std::string named = (dir / "named").string();
  const struct {
    const char* what;
    std::string path;
    std::vector<std::string> args, env;
  } kRows[] = {
      {"options.ini beside the game", (dir / "options.ini").string(), {}, {}},
      {"the debug information beside the game", (dir / "game.tddebug").string(), {}, {}},
      {"-output", named, {"-output", named}, {}},
      {"-debugoutput", named, {"-debugoutput", named}, {}},
      {"-playback", named, {"-playback", named}, {}},
      {"-record", named, {"-record", named}, {}},
      {"STONEWAKE_FRAME_LOG", named, {}, {"STONEWAKE_FRAME_LOG=" + named}},
      {"STONEWAKE_SCREENSHOT", named, {}, {"STONEWAKE_SCREENSHOT=2:" + named}},
  };
  for (const auto& row : kRows) {
    for (const char* kind : {"a FIFO", "a folder", "a link to /dev/zero"}) {
      SCOPED_TRACE(std::string(row.what) + " as " + kind);
      std::filesystem::remove_all(row.path);
      if (kind[2] == 'F') ASSERT_EQ(mkfifo(row.path.c_str(), 0600), 0);
      else if (kind[2] == 'f') std::filesystem::create_directory(row.path);
      else std::filesystem::create_symlink("/dev/zero", row.path);
      std::vector<std::string> args = row.args, env = frames;
      args.insert(args.end(), {"-game", game});
      env.insert(env.end(), row.env.begin(), row.env.end());
      FifoReleaser releaser({row.path});
      releaser.CallStarts();
      ProcessResult r = WaitAtMost(Spawn(args, env));
      releaser.CallEnds();
      EXPECT_EQ(releaser.LetGo(), 0) << "the runner waited on the FIFO until its other end was opened";
      EXPECT_EQ(r.exitCode, 0) << r.how << "\n" << r.err;
      EXPECT_NE(r.out.find("Entering main loop"), std::string::npos) << r.out;
      std::filesystem::remove_all(row.path);
    }
  }
}

TEST_F(StonewakeProcess, OnlyOurSealedBlockIsTakenFromTheEnvironment) {
  datafile::DataFileWriter w;
  const std::string game = Write(w);
  for (const char* bad : {"zz", "7FFFFFFF", "3", "1234567890ABCDEF1234567890ABCDEF1"}) {
    ProcessResult r = Start({"-headless", "-game", game}, {std::string("BRINDLE_RUNNER_BLOCK_HANDLE=") + bad});
    EXPECT_EQ(r.exitCode, 1) << bad;
    EXPECT_NE(r.out.find("Unable to map inherited SharedRunnerBlock (error "), std::string::npos) << bad << r.out;
  }
  // A memfd of the right name and size but unsealed is refused; sealed, it is taken.
  for (bool sealed : {false, true}) {
    int fd = memfd_create("SharedRunnerBlock", MFD_ALLOW_SEALING);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, 56), 0);
    if (sealed) { ASSERT_EQ(fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_SEAL), 0); }
    char handle[32];
    snprintf(handle, sizeof handle, "%X", fd);
    ProcessResult r = Start({"-headless", "-game", game}, {std::string("BRINDLE_RUNNER_BLOCK_HANDLE=") + handle});
    EXPECT_EQ(r.exitCode, sealed ? 0 : 1) << r.out;
    close(fd);
  }
}

TEST_F(StonewakeProcess, DamagedOrMissingFileGivesTheLoadersMessageAndFails) {
  datafile::DataFileWriter w;
  std::vector<uint8_t> scripts(12, 0);
  scripts[0] = 0xE8;  // 1000 scripts in a 12-byte chunk
  scripts[1] = 0x03;
  w.AddRawChunk("SCPT", scripts);
  ProcessResult damaged = Start({"-headless", "-game", Write(w)});
  EXPECT_EQ(damaged.exitCode, 1);
  EXPECT_NE(damaged.err.find("Data file chunk SCPT: script count 1000 does not fit in the chunk"),
            std::string::npos)
      << damaged.err;

  std::vector<uint8_t> cut = w.Build();
  cut.resize(cut.size() - 3);  // the FORM length no longer matches
  std::string path = (dir / "cut.win").string();
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(cut.data()), std::streamsize(cut.size()));
  ProcessResult truncated = Start({"-headless", "-game", path});
  EXPECT_EQ(truncated.exitCode, 1);
  EXPECT_NE(truncated.err.find("Error attempting to load wad file with unexpected size"), std::string::npos)
      << truncated.err;

  // The asset readers the start-up installs see their chunks: 16 records in an 8-byte chunk.
  const struct {
    const char* tag;
    const char* message;
  } kAssetChunks[] = {
      {"BGND", "Data file chunk BGND: background count 16 does not fit in the chunk"},
      {"SPRT", "Data file chunk SPRT: sprite count 16 does not fit in the chunk"},
  };
  for (const auto& c : kAssetChunks) {
    datafile::DataFileWriter assets;
    assets.AddRawChunk(c.tag, {0x10, 0, 0, 0, 0, 0, 0, 0});
    ProcessResult r = Start({"-headless", "-game", Write(assets)});
    EXPECT_EQ(r.exitCode, 1) << c.tag;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }

  ProcessResult missing = Start({"-headless", "-game", (dir / "absent.win").string()});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_NE(missing.err.find("Unable to find game!!: "), std::string::npos) << missing.err;
}

// Without a game the start-up says what it looked for and where before it ends.
TEST_F(StonewakeProcess, NoGameFileSaysWhatWasLookedFor) {
  const std::filesystem::path program = dir / "stonewake";
  std::error_code ec;
  std::filesystem::create_hard_link(SW_STONEWAKE, program, ec);
  if (ec) std::filesystem::copy_file(SW_STONEWAKE, program);
  const struct {
    std::vector<std::string> args;
    std::string message;
  } kCases[] = {
      {{}, "Unable to find game!!: no data.win beside the program (looked for " + (dir / "data.win").string() +
               ") and no -game <file> given"},
      {{"-headless"}, "no data.win beside the program (looked for " + (dir / "data.win").string() + ")"},
      {{"-game"}, "Unable to find game!!: -game was given without a file name"},
  };
  for (const auto& c : kCases) {
    ProcessResult r = Start(c.args, {}, program.string());
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
}

// The runner answers as other programs do: --help and -h print the options and end at once with
// status 0 (no game is looked for), and a word that looks like an option but is none is named on
// stderr, once, while the run goes on.
TEST_F(StonewakeProcess, HelpPrintsTheOptionsAndUnknownOptionsAreNamed) {
  for (const char* help : {"--help", "-h"}) {
    ProcessResult r = Start({help, "-game", (dir / "absent.win").string()});
    EXPECT_EQ(r.exitCode, 0) << help;
    EXPECT_NE(r.out.find("Usage: stonewake [-game <file>]"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("-sleepmargin <ms>"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("STONEWAKE_MAX_FRAMES"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("74 when\nits display went away"), std::string::npos) << "the exit statuses:\n" << r.out;
    EXPECT_EQ(r.err.find("Unable to find game"), std::string::npos) << r.err;
  }
  ProcessResult r = Start({"-headless", "--frobnicate", "-game", (dir / "absent.win").string(), "--frobnicate"});
  EXPECT_EQ(r.exitCode, 1);
  const std::string named =
      "stonewake: unknown option --frobnicate (the runner ignores it; stonewake --help lists the options)";
  const size_t at = r.err.find(named);
  EXPECT_NE(at, std::string::npos) << r.err;
  EXPECT_EQ(r.err.find(named, at + 1), std::string::npos) << "named once: " << r.err;
  EXPECT_NE(r.err.find("absent.win does not exist (name the data file with -game <file>)"), std::string::npos)
      << r.err;
}

// A game file is refused by its kind, its first eight bytes or its chunk headers, before the rest
// of it is read: sizes past 2 and 4 GiB (sparse files) print as they are, and a 3 GiB file whose
// header holds but whose first chunk is none (zeros) is refused at once, without being read into
// memory (its peak resident size stays far below the file's), and so is a file of chunks with no
// general information.
TEST_F(StonewakeProcess, AFileThatIsNoGameIsRefusedByItsKindOrHeader) {
  auto sparse = [&](const char* name, const std::string& head, uintmax_t size) {
    const std::string path = (dir / name).string();
    std::ofstream(path, std::ios::binary) << head;
    std::filesystem::resize_file(path, size);
    return path;
  };
  const std::string form16("FORM\x10\0\0\0", 8), formMost("FORM\xF8\xFF\xFF\xFF", 8);
  const std::string form3g("FORM\xF8\xFF\xFF\xBF", 8);  // 3 GiB less the header
  // A 1 GiB payload (skipped, never read), then zeros where the next chunk should be.
  const std::string bigChunk = form3g + std::string("SOND\0\0\0\x40", 8);
  const uint64_t afterSound = 8 + 8 + (1ull << 30);
  // Three chunks that fill the file exactly, none of them the general information.
  const std::string noGeneral = sparse("nogeneral.win", form3g, 3ull << 30);
  {
    std::fstream f(noGeneral, std::ios::binary | std::ios::in | std::ios::out);
    const uint32_t lengths[3] = {(1u << 30) - 8, (1u << 30) - 8, (1u << 30) - 16};
    const char* const tags[3] = {"SOND", "SPRT", "ROOM"};  // one of each kind
    uint64_t at = 8;
    for (int i = 0; i < 3; ++i) {
      f.seekp(std::streamoff(at));
      f.write(tags[i], 4).write(reinterpret_cast<const char*>(&lengths[i]), 4);
      at += 8 + lengths[i];
    }
    ASSERT_EQ(at, 3ull << 30);
  }
  const std::string fifo = (dir / "fifo.win").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::filesystem::create_directories(dir / "folder.win");
  const std::string loop = (dir / "loop.win").string(), dangling = (dir / "dangling.win").string();
  std::filesystem::create_symlink("loop2.win", loop);
  std::filesystem::create_symlink("loop.win", dir / "loop2.win");
  std::filesystem::create_symlink("absent.win", dangling);
  const std::string unexpected = "Error attempting to load wad file with unexpected size ";
  const std::string notFound = "Unable to find game!!: ";
  const struct {
    std::string game, message;
  } kCases[] = {
      {sparse("zeros.win", "", 3ull << 30), unexpected + "3221225472 szFORM 0\n"},
      {sparse("long.win", form16, 3ull << 30), unexpected + "3221225472 szFORM 16\n"},
      // The length word matches, but the passes take 32-bit sizes.
      {sparse("4g.win", formMost, 4ull << 30), unexpected + "4294967296 szFORM 4294967288\n"},
      {sparse("short.win", "FOR", 3), unexpected + "3 szFORM 0\n"},
      {sparse("header3g.win", form3g, 3ull << 30),
       "Data file: the bytes at offset 8 (00 00 00 00) are no chunk tag; the file is damaged or no game data, and "
       "is read no further\n"},
      {sparse("bigchunk.win", bigChunk, 3ull << 30),
       "Data file: the bytes at offset " + std::to_string(afterSound) + " (00 00 00 00) are no chunk tag"},
      {noGeneral, "Data file: no general information with a room order\n"},
      {(dir / "folder.win").string(), notFound + (dir / "folder.win").string() + " is not a regular file (name"},
      {fifo, notFound + fifo + " is not a regular file (name"},
      {"/dev/null", notFound + "/dev/null is not a regular file (name"},
      // What the system says of the path, in true words.
      {loop, notFound + loop + " cannot be reached: its symbolic links lead round in a loop (or through too many links)"},
      {dangling, notFound + dangling + " is a symbolic link to nothing (what it names does not exist)"},
      {(dir / "short.win" / "x.win").string(),
       notFound + (dir / "short.win" / "x.win").string() + " cannot be reached: a part of its path is not a folder"},
  };
  for (const auto& c : kCases) {
    // A refusal takes a fraction of a second; reading the whole 3 GiB took minutes, and the
    // peak size below is what tells (the wait is a hang guard only).
    ProcessResult r = WaitAtMost(Spawn({"-headless", "-game", c.game}));
    EXPECT_FALSE(r.timedOut) << c.game;
    EXPECT_EQ(r.exitCode, 1) << c.game;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_LT(r.peakKiB, 1L << 20) << c.game << ": refused after its whole 3 GiB were read into memory";
  }
}

// Ten million chunks after the packed game's own: unknown 4-byte ones are refused, and empty
// ones let the game start, each with a few lines of output (a line a chunk was hundreds of
// megabytes) and no more memory than the file itself beside what the game alone takes.
TEST_F(StonewakeProcess, AFloodOfChunksAfterTheGamesOwnCostsACountEach) {
  const std::string game = ReadAll(SW_GAME_DATA_FILE);
  ASSERT_GT(game.size(), 8u);
  auto flooded = [&](const char* name, uint32_t length) {
    const std::string path = (dir / name).string();
    constexpr uint32_t kChunks = 10000000;
    std::string chunk("JUNK", 4);
    chunk.append(reinterpret_cast<const char*>(&length), 4).append(length, '\0');
    const uint64_t size = game.size() + uint64_t(kChunks) * chunk.size();
    const uint32_t form = uint32_t(size - 8);
    std::ofstream f(path, std::ios::binary);
    f.write(game.data(), 4).write(reinterpret_cast<const char*>(&form), 4).write(game.data() + 8, game.size() - 8);
    std::string block;
    for (int i = 0; i < 10000; ++i) block += chunk;
    for (uint32_t i = 0; i < kChunks / 10000; ++i) f.write(block.data(), std::streamsize(block.size()));
    return path;
  };
  const std::vector<std::string> env = {"SDL_AUDIODRIVER=dummy", "LSAN_OPTIONS=detect_leaks=0"};
  ProcessResult alone = WaitAtMost(Spawn({"-headless", "-game", SW_GAME_DATA_FILE}, env));
  ASSERT_EQ(alone.exitCode, 0) << alone.err;
  const int32_t junk = int32_t('J' | 'U' << 8 | 'N' << 16 | 'K' << 24);
  const struct {
    const char* name;
    uint32_t length;
    int exitCode;
    std::string said;
  } kCases[] = {
      {"unknown.win", 4, 1, "unknown Chunk JUNK:" + std::to_string(junk) + "\nunknown Chunk: 10000000 in all"},
      {"empty.win", 0, 0, "Process Chunk: 10000000 empty chunks in all, passed over"},
  };
  for (const auto& c : kCases) {
    const std::string path = flooded(c.name, c.length);
    const long fileKiB = long(std::filesystem::file_size(path) / 1024);
    for (bool debugOutput : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (debugOutput ? " with -debugoutput" : ""));
      std::vector<std::string> args = {"-headless", "-game", path};
      if (debugOutput) args.insert(args.begin(), {"-debugoutput", (dir / "o.txt").string()});
      // A hang guard only: the walk is a count a chunk, seconds at most on a loaded core.
      ProcessResult r = WaitAtMost(Spawn(args, env));
      ASSERT_FALSE(r.timedOut);
      EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
      EXPECT_LT(r.out.size() + r.err.size(), alone.out.size() + alone.err.size() + 16384) << r.out.substr(0, 4096);
      if (debugOutput || c.length) {
        EXPECT_NE(r.out.find(c.said), std::string::npos) << r.out.substr(0, 16384);
      }
      EXPECT_LT(r.peakKiB, alone.peakKiB + fileKiB + fileKiB / 4) << "the game alone: " << alone.peakKiB << " KiB";
    }
    std::filesystem::remove(path);
  }
}

// A debugger port word outside 1..65535 is named and starts nothing; the game runs on.
TEST_F(StonewakeProcess, DebuggerPortsOutsideTheRangeAreNamedAndStartNothing) {
  datafile::DataFileWriter w;
  const std::string game = Write(w);
  const struct {
    std::vector<std::string> args;
    std::string named;
  } kCases[] = {
      {{"-debugserver", "0"},
       "stonewake: -debugserver port \"0\" is not a number from 1 to 65535; no debugger server is started"},
      {{"-debugserver", "70000"}, "-debugserver port \"70000\" is not"},
      {{"-debugserver", "-1"}, "-debugserver port \"-1\" is not"},
      {{"-debugserver", "4294967297"}, "-debugserver port \"4294967297\" is not"},
      {{"-debugserver", "80x"}, "-debugserver port \"80x\" is not"},
      {{"-debugserver"}, "stonewake: -debugserver needs a port number from 1 to 65535 and none was given"},
      {{"-debugping", "0"}, "-debugping port \"0\" is not a number from 1 to 65535; no announcements are sent"},
  };
  for (const auto& c : kCases) {
    std::vector<std::string> args{"-headless", "-game", game};
    args.insert(args.end(), c.args.begin(), c.args.end());
    ProcessResult r = Start(args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find("Debug server listening"), std::string::npos) << r.out;
  }
  const int port = Loopback_FreePort();
  ProcessResult good = Start({"-headless", "-game", game, "-debugserver", std::to_string(port)});
  EXPECT_EQ(good.err, "");
  EXPECT_NE(good.out.find("Debug server listening on 127.0.0.1:" + std::to_string(port) + ","), std::string::npos)
      << good.out;
}

// View ports from a damaged file, at the ends of what their 32-bit fields hold, run their frames
// in both view models: edges summed past 32 bits, scales and positions past what converts back.
// Nothing of the device fails on them (a port of no size, or of a size below zero, covers no
// pixel), off screen and in a window alike; `env` places the run.
void StonewakeProcess::ExpectViewPortsRunTheirFrames(const std::vector<std::string>& env, bool inWindow) {
  datafile::RoomViewSpec far;  // the far edge lies past 2^31
  far.portX = 0x7fffff00;
  far.portWidth = 0x1000;
  far.portY = 0x7ffffff0;
  far.portHeight = 0x7fffffff;
  // Ports one pixel across scale the surface's whole size onto a pixel; a negative size beside
  // them, so scaled, lies far below -2^31.
  datafile::RoomViewSpec thin, negative;
  thin.portX = thin.portY = -1000000;
  thin.portWidth = thin.portHeight = 1;
  negative.portX = negative.portY = -999999;
  negative.portWidth = negative.portHeight = INT32_MIN;
  datafile::RoomViewSpec least;  // the least corner
  least.portX = least.portY = INT32_MIN;
  least.portWidth = 1;
  least.portHeight = -1;
  datafile::RoomViewSpec spread;  // the ports together span more than 2^32
  spread.portX = INT32_MIN;
  spread.portWidth = INT32_MIN;
  spread.x = spread.y = INT32_MAX;
  spread.width = spread.height = INT32_MIN;
  const std::vector<datafile::RoomViewSpec> kPorts[] = {
      {datafile::RoomViewSpec{}}, {far}, {thin, negative}, {spread, far, least}};
  std::vector<std::string> runEnv = {"STONEWAKE_MAX_FRAMES=30", "STONEWAKE_NO_PACING=1", "LSAN_OPTIONS=detect_leaks=0"};
  runEnv.insert(runEnv.end(), env.begin(), env.end());
  for (int32_t behaviour : {1, 2})
    for (const auto& ports : kPorts) {
      SCOPED_TRACE(testing::Message() << "behaviour " << behaviour << ", ports " << &ports - kPorts);
      datafile::DataFileWriter w;
      w.GeneralInfo().behaviour = behaviour;
      datafile::RoomSpec room;
      room.name = "rm_ports";
      room.flags = 1;  // views enabled
      room.views = ports;
      datafile::AddRooms(w, {room});
      ProcessResult r = Start({"-noaudio", "-game", Write(w)}, runEnv);
      // The first case, a plain port, tells whether frames can run here at all.
      if (&ports == &kPorts[0] && r.out.find("Entering main loop") == std::string::npos)
        GTEST_SKIP() << "no graphics device here: " << r.out << r.err;
      EXPECT_EQ(r.exitCode, 0) << r.err;
      EXPECT_EQ(r.err.find("runtime error"), std::string::npos) << r.err;
      EXPECT_EQ(r.err.find("Win32 function failed"), std::string::npos) << r.err;
      EXPECT_NE(r.out.find("Entering main loop"), std::string::npos) << r.out;
      if (inWindow) {
        EXPECT_EQ((r.out + r.err).find("No display for the game window"), std::string::npos) << "drew off screen";
      }
    }
}

TEST_F(StonewakeProcess, ViewPortsAtTheEndsOfTheirRangeRunTheirFrames) { ExpectViewPortsRunTheirFrames({}, false); }

// The same in a window on an X display, where a failure would hold the run in a message box (here
// answered at once: STONEWAKE_NO_DIALOGS).
TEST_F(StonewakeProcess, ViewPortsAtTheEndsOfTheirRangeRunTheirFramesInAWindow) {
  const std::string display = Test_WindowDisplay();
  if (display.empty()) GTEST_SKIP() << "no X display for a window (SW_TEST_DISPLAY and DISPLAY were unset)";
  ExpectViewPortsRunTheirFrames({"DISPLAY=" + display, "STONEWAKE_NO_DIALOGS=1"}, true);
}

TEST_F(StonewakeProcess, ARunLeavesNothingInTheTemporaryFolder) {
  // The run's temporary folder is made there at start-up and deleted with what it holds at
  // shutdown (tests/shell/files_wiring_test.cpp shows both steps in one process), and also when
  // the start-up ends the process for want of a usable game.
  std::filesystem::create_directories(dir / "tmp");
  datafile::DataFileWriter w;
  const std::string game = Write(w);
  datafile::DataFileWriter damaged;
  damaged.AddRawChunk("SPRT", {0x10, 0, 0, 0, 0, 0, 0, 0});
  const std::string damagedGame = (dir / "damaged.win").string();
  ASSERT_TRUE(damaged.WriteFile(damagedGame));
  const struct {
    const char* what;
    std::string game;
    int exitCode;
    std::string program = SW_STONEWAKE;
  } kCases[] = {
      {"a whole run", game, 0},
      {"no game file", (dir / "absent.win").string(), 1},
      {"a damaged game file", damagedGame, 1},
      // The error ends the process in the room's first Create, past the start-up.
      {"an unhandled script error", WriteErrorGame("obj_broken"), 1, SW_ERROR_RUNNER},
  };
  for (const auto& c : kCases) {
    ProcessResult r = Start({"-headless", "-game", c.game}, {"TMPDIR=" + (dir / "tmp").string()}, c.program);
    EXPECT_EQ(r.exitCode, c.exitCode) << c.what << ": " << r.err;
    EXPECT_TRUE(std::filesystem::is_empty(dir / "tmp")) << c.what;
  }
}

// An error a script raises in an object's event names the action, the event and the object that
// ran it, above the routines' frames, innermost first; a nested event names itself while it runs,
// and the event around it again once it has returned. The process ends with the error (exit code
// 1), its temporary folder gone.
TEST_F(StonewakeProcess, AnUnhandledErrorNamesTheEventAndTheObjectItRanIn) {
  std::filesystem::create_directories(dir / "tmp");
  const std::string hashes(92, '#');
  const struct {
    const char* object;
    std::string context;                  // the error's context message
    std::string frames;                   // the stack trace under it
    std::vector<std::string> before = {};  // printed before the error, in this order
    bool creationCode = false;            // the placed instance has its own creation code
  } kCases[] = {
      {"obj_failing", "of  Step Event0\nfor object obj_failing:\n\n\nthe check failed",
       "bdl_Script_scr_check (line 3)\nbdl_Object_obj_failing_Step_0 (line 0)\n"},
      {"obj_maker", "of Create Event\nfor object obj_broken:\n\n\nthe broken one failed",
       "bdl_Object_obj_broken_Create_0 (line 0)\nbdl_Object_obj_maker_Step_0 (line 0)\n"},
      {"obj_calm", "of  Step Event0\nfor object obj_calm:\n\n\nthe calm one failed",
       "bdl_Object_obj_calm_Step_0 (line 0)\n",
       {"obj_quiet created\n", "obj_calm user event 0\n", "with obj_quiet\n"}},
      // A placed instance's own creation code runs after its object's Create, and names it.
      {"obj_quiet", "of Create Event\nfor object obj_quiet:\n\n\nthe creation code failed",
       "bdl_RoomCC_rm_errors_0_Create (line 0)\n", {"obj_quiet created\n"}, true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.object);
    ProcessResult r = Start({"-noaudio", "-noerrors", "-debugoutput", (dir / "o.txt").string(), "-game",
                             WriteErrorGame(c.object, c.creationCode)},
                            {"STONEWAKE_MAX_FRAMES=5", "STONEWAKE_NO_PACING=1", "LSAN_OPTIONS=detect_leaks=0",
                             "TMPDIR=" + (dir / "tmp").string()},
                            SW_ERROR_RUNNER);
    // The game starts once the start-up has its graphics device (a placed instance's code runs
    // at the start, before the first frame).
    if (r.out.find("Run_Start\n") == std::string::npos)
      GTEST_SKIP() << "no off-screen graphics device here: " << r.out << r.err;
    EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
    const std::string error = "ERROR!!! :: " + hashes + "\nERROR in\naction number 1\n" + c.context + hashes + "\n" +
                              c.frames + "\n";
    const size_t at = r.out.find(error);
    EXPECT_NE(at, std::string::npos) << r.out;
    size_t from = 0;
    for (const std::string& line : c.before) {
      const size_t p = r.out.find(line, from);
      EXPECT_LT(p, at) << "\"" << line << "\" before the error in:\n" << r.out;
      if (p != std::string::npos) from = p + line.size();
    }
    EXPECT_TRUE(std::filesystem::is_empty(dir / "tmp"));
  }
}

// An error that the frame loop meets outside any event (a layer's begin or end script, a view
// camera's begin or update script, the frame draw's check of the surface stack after a Draw event
// that left a target set, a C++ exception let out where a builtin's would be) ends the game as an
// event's error does: the error line with its text and the script frames, exit code 1, the
// temporary folder gone, never an abort. The game's handler takes it when one is set (its result
// is the exit code), and a handler that raises ends the game with its own error, as one raised in
// an event the handler runs does.
TEST_F(StonewakeProcess, AnErrorOutsideAnEventEndsTheGameAsAnEventsErrorDoes) {
  const std::string check = "the check failed";
  const struct {
    std::vector<std::string> placed;
    int exitCode;
    std::string printed;  // in the output, after the error line's start where there is one
    bool errorLine = true;
  } kCases[] = {
      {{"obj_layer_begin"}, 1, check + std::string(92, '#') + "\nbdl_Script_scr_check (line 3)\n"},
      {{"obj_layer_end"}, 1, check},
      {{"obj_camera_begin"}, 1, check},
      {{"obj_camera_update"}, 1, check},
      {{"obj_target_left"}, 1, "Unbalanced surface stack. You MUST use surface_reset_target() for each set."},
      {{"obj_layer_native"}, 1, "Internal error: the native one failed"},
      {{"obj_native"}, 1, "of  Step Event0\nfor object obj_native:\n\n\nOut of memory"},
      {{"obj_handled", "obj_layer_begin"}, 3, "handled: " + check, false},
      {{"obj_handled", "obj_failing"}, 3, "handled: " + check, false},
      {{"obj_handler_fails", "obj_layer_begin"}, 1, "the handler failed"},
      {{"obj_handler_fails", "obj_failing"}, 1, "the handler failed"},
      // An error of an event the handler's own code runs is the handler's error: the handler is
      // not called again for it.
      {{"obj_handler_nests", "obj_layer_begin"}, 1, "the broken one failed"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.placed.back() + (c.placed.size() > 1 ? " after " + c.placed.front() : ""));
    const std::filesystem::path tmp = dir / "tmp";
    std::filesystem::create_directories(tmp);
    ProcessResult r = Start({"-noaudio", "-noerrors", "-game", WriteErrorGame(c.placed, false, true)},
                            {"STONEWAKE_MAX_FRAMES=5", "STONEWAKE_NO_PACING=1", "LSAN_OPTIONS=detect_leaks=0",
                             "TMPDIR=" + tmp.string()},
                            SW_ERROR_RUNNER);
    if (r.out.find("Run_Start\n") == std::string::npos)
      GTEST_SKIP() << "no off-screen graphics device here: " << r.out << r.err;
    EXPECT_EQ(r.exitCode, c.exitCode) << r.out << r.err;
    EXPECT_EQ(r.err.find("terminate called"), std::string::npos) << r.err;
    const size_t line = r.out.find("ERROR!!! :: ");
    if (c.errorLine) {
      ASSERT_NE(line, std::string::npos) << r.out;
      EXPECT_NE(r.out.find(c.printed, line), std::string::npos) << r.out;
    } else {
      EXPECT_EQ(line, std::string::npos) << r.out;
      EXPECT_NE(r.out.find(c.printed), std::string::npos) << r.out;
    }
    EXPECT_TRUE(std::filesystem::is_empty(tmp));
    std::filesystem::remove_all(tmp);
  }
}

// Ctrl-C and a terminate request while a message box is up (the error dialog, in a window on an X
// display) end the box at once, as if it were closed: the game then ends as it does once that
// dialog is closed (the error's exit code, 1), no box is left on the screen and the run's
// temporary folder is gone. A runner killed outright takes its box with it.
TEST_F(StonewakeProcess, InterruptAndTerminateEndAMessageBoxThatIsUp) {
  const std::string display = Test_WindowDisplay();
  if (display.empty()) GTEST_SKIP() << "no X display for a window (SW_TEST_DISPLAY and DISPLAY were unset)";
  const std::string game = WriteErrorGame("obj_failing");
  for (const int sig : {SIGINT, SIGTERM, SIGKILL}) {
    SCOPED_TRACE(sig);
    const std::filesystem::path tmp = dir / ("tmp" + std::to_string(sig));
    std::filesystem::create_directories(tmp);
    const pid_t pid = Spawn({"-noaudio", "-game", game},
                            {"DISPLAY=" + display, "LSAN_OPTIONS=detect_leaks=0", "TMPDIR=" + tmp.string()},
                            SW_ERROR_RUNNER);
    ASSERT_NE(pid, 0);
    // The box shows in a program the runner starts, as a dialog of the game's window: wait for
    // that box's window on the display (a hang guard only; another test's, or one a runner that
    // outlived its test left, is not this one). A child of the runner alone does not say the box
    // is up: the session bus's autolaunch forks one as the video starts. A runner that ends
    // first says how, with what it wrote.
    std::vector<unsigned long> shown;
    Test_ProcessEnd end;
    for (const auto deadline = Test_HangDeadline(); shown.empty() && std::chrono::steady_clock::now() < deadline;) {
      end = Test_PollProcess(pid);
      if (end.ended) break;
      shown = Test_WindowsNamed(display, "Code Error", pid);
      if (shown.empty()) usleep(100 * 1000);
    }
    const std::vector<pid_t> box = ChildrenOf(pid);
    if (shown.empty() || box.empty()) {
      const ProcessResult r = end.ended ? Result(end) : WaitAtMost(pid, 0);
      if (r.out.find("No display for the game window") != std::string::npos)
        GTEST_SKIP() << "no window on " << display << ": " << r.out;
      FAIL() << "no message box came up (" << (shown.empty() ? "no window" : "no process of its own") << "; the runner "
             << (end.ended ? "ended first: " : "was ended here: ") << r.how << "):\n" << r.out << r.err;
    }
    kill(pid, sig);
    const ProcessResult r = WaitAtMost(pid);
    EXPECT_FALSE(r.timedOut) << "the box held the game";
    if (sig != SIGKILL) {
      EXPECT_EQ(r.exitCode, 1) << r.how << ":\n" << r.out << r.err;
      EXPECT_NE(r.out.find("The message box \"Code Error\" was ended by a stop request: it counts as closed"),
                std::string::npos)
          << r.out;
      EXPECT_NE(r.out.find("the check failed"), std::string::npos) << r.out;
      EXPECT_TRUE(std::filesystem::is_empty(tmp));
    }
    // The box's process ends with the box (once its parent is gone it may take a moment to be reaped).
    for (const pid_t child : box) {
      const std::string stat = "/proc/" + std::to_string(child) + "/stat";
      bool gone = false;
      for (int i = 0; i < kTestHangSeconds * 10 && !gone; ++i) {
        gone = !std::filesystem::exists(stat) || ReadAll(stat).find(") Z ") != std::string::npos;
        if (!gone) usleep(100 * 1000);
      }
      if (!gone) kill(child, SIGKILL);
      EXPECT_TRUE(gone) << "the box's process " << child << " outlived the game";
    }
    // And its window with it, once the display server has seen its connection close.
    const auto onScreen = [&] {
      for (unsigned long window : shown)
        if (Test_WindowStillShows(display, window, "Code Error")) return true;
      return false;
    };
    EXPECT_TRUE(Test_WaitUntil([&] { return !onScreen(); }, std::chrono::milliseconds(100)))
        << "the box stayed on the screen";
  }
}

}  // namespace

namespace {

// The game itself, as scripts/run starts it: the packed data file through the start-up rooms to
// the profile room, the two first rooms handing over within their first frame.
TEST_F(StonewakeProcess, TheGameReachesTheProfileRoomThroughTheStartUpRooms) {
  const std::string debugOut = (dir / "o.txt").string();
  ProcessResult r = Start({"-noaudio", "-debugoutput", debugOut, "-game", SW_GAME_DATA_FILE},
                          {"STONEWAKE_MAX_FRAMES=5", "STONEWAKE_NO_PACING=1", "LSAN_OPTIONS=detect_leaks=0"});
  if (r.out.find("Entering main loop") == std::string::npos)
    GTEST_SKIP() << "no off-screen graphics device here: " << r.out << r.err;
  EXPECT_EQ(r.exitCode, 0) << r.err;
  const std::string file = ReadAll(debugOut);
  const size_t first = file.find("Room switch from rm_pre_ini to rm_initialize\n");
  const size_t second = file.find("Room switch from rm_initialize to rm_profilemaker\n");
  ASSERT_NE(first, std::string::npos) << file;
  ASSERT_NE(second, std::string::npos) << file;
  EXPECT_LT(first, second);
  EXPECT_EQ(file.find("Room switch from rm_profilemaker"), std::string::npos) << "the profile room stays";
}

// The game's start-up lines go to the progress console: a plain start prints none of them (only
// the output, debug and audio lines), and -debugoutput prints them all, on standard output and
// in its file.
TEST_F(StonewakeProcess, TheGamesStartUpLinesPrintOnlyWithDebugOutput) {
  const std::vector<std::string> env = {"STONEWAKE_MAX_FRAMES=5", "STONEWAKE_NO_PACING=1", "SDL_AUDIODRIVER=dummy",
                                        "LSAN_OPTIONS=detect_leaks=0"};
  ProcessResult plain = Start({"-game", SW_GAME_DATA_FILE}, env);
  if (plain.out.find("Entering main loop") == std::string::npos)
    GTEST_SKIP() << "no off-screen graphics device here: " << plain.out << plain.err;
  EXPECT_EQ(plain.exitCode, 0) << plain.err;
  const std::string debugOut = (dir / "o.txt").string();
  ProcessResult loud = Start({"-debugoutput", debugOut, "-game", SW_GAME_DATA_FILE}, env);
  EXPECT_EQ(loud.exitCode, 0) << loud.err;
  const std::string file = ReadAll(debugOut);
  const char* const progress[] = {
      "Create Error Form\n", "Tandem Games Runner v", "RunnerLoadGame: ", "Reading File ", "Get Resolution\n",
      "HighScore..Game..", "Multiplayer..Fini\n", "Create Window\n", "Init Graphics\n", "GR_D3D_Init()\n",
      "IO Init\n", "Splash!\n", "VM Init\n", "Do The Work\n", "Process Chunk: ROOM", "CreateColPairs took ",
      "Preparing ", "Finished PrepareGame() \n"};
  for (const char* line : progress) {
    EXPECT_EQ(plain.out.find(line), std::string::npos) << "a plain start printed \"" << line << "\":\n" << plain.out;
    EXPECT_NE(loud.out.find(line), std::string::npos) << line;
    EXPECT_NE(file.find(line), std::string::npos) << line;
  }
  // The lines the output and debug consoles and the audio layer print stay, in both.
  for (const char* line : {"Collision Event time(microsecs)=", "Variable_Global_Init()\n", "PrepareGame()\n",
                           "Run_Start\n", "Done ObjectLists\n", "Entering main loop.\n", "Decoding ogg "}) {
    EXPECT_NE(plain.out.find(line), std::string::npos) << line << " in:\n" << plain.out;
    EXPECT_NE(loud.out.find(line), std::string::npos) << line;
  }
  // The first line a plain start prints is the debug console's or the output console's, not a
  // banner of its own.
  EXPECT_EQ(plain.out.find("Stonewake runner"), std::string::npos);
  EXPECT_EQ(loud.out.find("Stonewake runner"), std::string::npos);
}

// Under the address sanitizer: the game, started headless, run 300 frames off screen and, where
// there is an X display, 300 frames in a window, frees at its shutdown what its start-up and its
// frames made. Allocations the system's GL driver keeps are suppressed by module
// (lsan_gl_driver.supp beside this file), and in a window those of the session bus's library,
// which SDL's video connects through (the runner's own suppression: platform/window/sdl); nothing
// of the project's is. The driver is unloaded before the leak report, which could then name no
// module for its allocations: the runs that draw preload it, so that it stays mapped.
TEST_F(StonewakeProcess, TheGameFreesAtShutdownWhatItsStartUpAndFramesMade) {
#if !defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "leaks are checked in the address-sanitizer build";
#else
  const std::filesystem::path suppressions = std::filesystem::path(__FILE__).parent_path() / "lsan_gl_driver.supp";
  ASSERT_TRUE(std::filesystem::exists(suppressions)) << suppressions;
  const std::string lsan = "LSAN_OPTIONS=detect_leaks=1:exitcode=23:suppressions=" + suppressions.string();
  ProcessResult headless = Start({"-headless", "-noaudio", "-game", SW_GAME_DATA_FILE}, {lsan});
  EXPECT_EQ(headless.exitCode, 0) << headless.err;
  EXPECT_EQ(headless.err.find("LeakSanitizer"), std::string::npos) << headless.err;

  std::string preload;
  for (const char* driver : {"/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", "/usr/lib/x86_64-linux-gnu/dri/kms_swrast_dri.so"})
    if (std::filesystem::exists(driver)) preload += std::string(preload.empty() ? "" : ":") + driver;
  const char* asan = getenv("ASAN_OPTIONS");
  // A preloaded library comes before the sanitizer's runtime in the list of loaded libraries.
  const std::string asanOptions = std::string("ASAN_OPTIONS=") + (asan ? std::string(asan) + ":" : "") +
                                  "verify_asan_link_order=0";
  ProcessResult frames = Start({"-noaudio", "-game", SW_GAME_DATA_FILE},
                               {"STONEWAKE_MAX_FRAMES=300", "STONEWAKE_NO_PACING=1", lsan, "LD_PRELOAD=" + preload,
                                asanOptions});
  if (frames.out.find("Entering main loop") == std::string::npos)
    GTEST_SKIP() << "no off-screen graphics device here: " << frames.out << frames.err;
  EXPECT_EQ(frames.exitCode, 0) << frames.err;
  EXPECT_EQ(frames.err.find("LeakSanitizer"), std::string::npos) << frames.err;

  const std::string display = Test_WindowDisplay();
  if (display.empty()) return;  // nowhere to open a window: the off-screen runs are the test
  ProcessResult windowed = Start({"-noaudio", "-game", SW_GAME_DATA_FILE},
                                 {"DISPLAY=" + display, "STONEWAKE_NO_DIALOGS=1", "STONEWAKE_MAX_FRAMES=300",
                                  "STONEWAKE_NO_PACING=1", lsan, "LD_PRELOAD=" + preload, asanOptions});
  EXPECT_EQ(windowed.exitCode, 0) << windowed.err;
  EXPECT_EQ(windowed.err.find("LeakSanitizer"), std::string::npos) << windowed.err;
  EXPECT_EQ(windowed.out.find("No display for the game window"), std::string::npos) << "drew off screen on " << display;
#endif
}

// The signals that ask a process to end (Ctrl-C, the quit key, the hang-up a closed terminal sends,
// a terminate request, the user signals) end the game the way closing its window does: the main
// loop stops, the shutdown runs, the temporary folder goes and the exit code is 0. A signal sent
// twice at once (to the process and to its group) is one request.
TEST_F(StonewakeProcess, StopSignalsEndTheGameLikeClosingItsWindow) {
  const std::filesystem::path temp = dir / "tmp";
  std::filesystem::create_directories(temp);
  for (const int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2}) {
    SCOPED_TRACE(strsignal(sig));
    const pid_t pid = Spawn({"-noaudio", "-game", SW_GAME_DATA_FILE},
                            {"DISPLAY=", "WAYLAND_DISPLAY=", "LSAN_OPTIONS=detect_leaks=0", "TMPDIR=" + temp.string()});
    ASSERT_NE(pid, 0);
    ProcessResult ended;
    if (!WaitForMainLoop(pid, &ended)) GTEST_SKIP() << "no off-screen graphics device here: " << ended.out << ended.err;
    ASSERT_FALSE(std::filesystem::is_empty(temp)) << "the runner made no temporary folder";
    kill(pid, sig);
    kill(pid, sig);
    const ProcessResult r = WaitAtMost(pid);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("Unsetting previous scheduler resolution"), std::string::npos)
        << "the runner's own end did not run:\n" << r.out;
    EXPECT_TRUE(std::filesystem::is_empty(temp)) << "the temporary folder was left behind";
    std::filesystem::remove_all(temp);
    std::filesystem::create_directories(temp);
  }
}

// A write to a pipe nobody reads any more (the game's output piped into a program that ended)
// fails with its error instead of ending the game, and a SIGPIPE from elsewhere changes
// nothing: the game runs on to its end.
TEST_F(StonewakeProcess, AClosedPipeDoesNotEndTheGame) {
  const pid_t pid = Spawn({"-noaudio", "-game", SW_GAME_DATA_FILE},
                          {"DISPLAY=", "WAYLAND_DISPLAY=", "LSAN_OPTIONS=detect_leaks=0"});
  ASSERT_NE(pid, 0);
  ProcessResult ended;
  if (!WaitForMainLoop(pid, &ended)) GTEST_SKIP() << "no off-screen graphics device here: " << ended.out << ended.err;
  kill(pid, SIGPIPE);
  usleep(300 * 1000);
  if (const Test_ProcessEnd end = Test_PollProcess(pid); end.ended) {
    ADD_FAILURE() << "SIGPIPE ended the game (" << end.how << ")";
  } else {
    kill(pid, SIGTERM);
    EXPECT_EQ(WaitAtMost(pid).exitCode, 0);
  }

  // Standard output a pipe whose reader has gone, from the first line on; the child starts with
  // the system's default for SIGPIPE whatever this process does with it.
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  close(fds[0]);
  std::vector<std::string> args{SW_STONEWAKE, "-noaudio", "-game", SW_GAME_DATA_FILE};
  std::vector<std::string> env{"DISPLAY=", "WAYLAND_DISPLAY=", "LSAN_OPTIONS=detect_leaks=0", "STONEWAKE_MAX_FRAMES=30"};
  std::vector<char*> argv = Test_ArgvOf(args), envp = Test_EnvpOf(env);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, ErrPath().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);
  pid_t piped = 0;
  ASSERT_EQ(posix_spawn(&piped, argv[0], &actions, &attr, argv.data(), envp.data()), 0);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  close(fds[1]);
  const ProcessResult r = WaitAtMost(piped);
  EXPECT_EQ(r.exitCode, 0) << "(" << 128 + SIGPIPE << " is the end by SIGPIPE) " << r.err;
}

}  // namespace
