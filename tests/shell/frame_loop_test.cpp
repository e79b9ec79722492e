// The frame loop and the room transitions in process, on a writer-built game whose native events
// record their names: the update order of each frame, a room change requested in Step, a
// persistent instance carried between rooms, and a game ended before its first room.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/gpu/null/null_gpu.h"
#include "platform/window/null/null_window.h"
#include "runtime/code/error.h"
#include "runtime/core/console.h"
#include "runtime/core/memory/memory.h"
#include "runtime/core/timing.h"
#include "runtime/window/game_window.h"
#include "runtime/graphics/display.h"
#include "runtime/graphics/graphics_hooks.h"
#include "runtime/core/objects/gc.h"
#include "runtime/world/instances/cobject.h"
#include "runtime/world/dispatch/event.h"
#include "runtime/world/instances/instance.h"
#include "runtime/world/instances/instance_life.h"
#include "runtime/world/instances/instance_walk.h"
#include "runtime/world/layers/layer.h"
#include "runtime/world/rooms/room.h"
#include "runtime/world/rooms/room_change.h"
#include "runtime/world/rooms/running_room.h"
#include "runtime/graphics/display_modes/display_modes.h"
#include "runtime/particles/particles.h"
#include "runtime/world/cameras/view_mapping.h"
#include "runtime/shell/frame_loop.h"
#include "runtime/shell/game_data.h"
#include "runtime/shell/runner.h"
#include "runtime/shell/startup.h"
#include "runtime/shell/transitions.h"
#include "runtime/code/builtins.h"
#include "runtime/core/array.h"
#include "runtime/sequences/time_sources/time_source.h"
#include "runtime/sequences/time_sources/time_source_layer.h"
#include "tests/data/game_fixture.h"
#include "tools/datafile/writer_objects.h"
#include "tools/datafile/writer_rooms.h"

namespace {

std::vector<std::string> g_log;
int32_t g_gotoInStep = -1;  // the room a Step event asks for (once), as room_goto does
int32_t g_gotoInEndStep = -1;  // the same in End Step

std::string NameOf(int32_t type, int32_t subtype) {
  switch (type) {
    case EVENT_CREATE: return "Create";
    case EVENT_ALARM: return "Alarm" + std::to_string(subtype);
    case EVENT_STEP: return subtype == 1 ? "BeginStep" : subtype == 2 ? "EndStep" : "Step";
    case EVENT_OTHER:
      switch (subtype) {
        case 0: return "OutsideRoom";
        case 2: return "GameStart";
        case 3: return "GameEnd";
        case 4: return "RoomStart";
        case 5: return "RoomEnd";
      }
      break;
    case EVENT_PRECREATE: return "PreCreate";
    case 8: return "Draw" + std::to_string(subtype) + (Graphics_Hooks().drawingGui() ? "(gui)" : "");
  }
  return "event" + std::to_string(type) + "/" + std::to_string(subtype);
}

// Every event of both objects: its object's name, the event, and for the walker one step right.
void LoopRecord(CInstance* self, CInstance*) {
  const EventContext& c = Event_Context();
  g_log.push_back(std::string(Object_GetName(self->objectIndex)) + ":" + NameOf(c.eventType, c.eventNumber));
  if (c.eventType == EVENT_CREATE) self->alarm[0] = 1;
  if (c.eventType == EVENT_STEP && c.eventNumber == 2 && g_gotoInEndStep >= 0) {
    Room_Goto(g_gotoInEndStep);
    g_gotoInEndStep = -1;
  }
  if (c.eventType == EVENT_STEP && c.eventNumber == 0) {
    self->x += 1;
    if (g_gotoInStep >= 0) {
      Room_Goto(g_gotoInStep);
      g_gotoInStep = -1;
    }
  }
}

class FrameLoopTest : public datatest::LoadTest {
 protected:
  void SetUp() override {
    LoadTest::SetUp();
    Startup_LoadWiring().fillGameInfo = [](GameInfo* info) {
      info->generatedFunctionCount = int32_t(datatest::RoutineTable().size());
      info->generatedFunctions = datatest::RoutineTable().data();
    };
    GameData_InstallObjectReaders();
    g_log.clear();
    g_gotoInStep = g_gotoInEndStep = -1;
    Run_TestAids() = FrameTestAids{};
    Run_TestAids().noPacing = true;

    datafile::DataFileWriter w;
    datatest::RoutineTable().push_back(
        GeneratedFunction{"bdl_Object_record", reinterpret_cast<void*>(LoopRecord), nullptr});
    const int code = w.AddCode("bdl_Object_record");
    std::vector<datafile::EventSpec> events;
    for (auto [type, subtype] : std::vector<std::pair<int, int>>{{EVENT_CREATE, 0}, {EVENT_PRECREATE, 0}, {EVENT_ALARM, 0},
                                                                 {EVENT_STEP, 0}, {EVENT_STEP, 1},
                                                                 {EVENT_STEP, 2}, {EVENT_OTHER, 0},
                                                                 {EVENT_OTHER, 2}, {EVENT_OTHER, 3},
                                                                 {EVENT_OTHER, 4}, {EVENT_OTHER, 5},
                                                                 {8, 0}, {8, 64}})
      events.push_back({type, subtype, code});
    datafile::ObjectSpec walker, plain;
    walker.name = "walker";
    walker.persistent = true;
    walker.events = events;
    plain.name = "plain";
    plain.events = events;
    datafile::AddObjects(w, {walker, plain});
    // Room 0 holds a walker (persistent) and a plain instance outside the room; room 1 holds one
    // plain instance. Both rooms are 64 by 64 at 60 frames per second.
    datafile::RoomSpec first, second;
    first.name = "rm_first";
    second.name = "rm_second";
    for (datafile::RoomSpec* r : {&first, &second}) r->width = r->height = 64, r->speed = 60;
    first.instances = {{10, 10, 0, 100001}, {80, 10, 1, 100002}};
    second.instances = {{20, 10, 1, 100003}};
    datafile::AddRooms(w, {first, second});
    w.GeneralInfo().roomOrder = {0, 1};
    ASSERT_TRUE(Load(w)) << LoadGame_LastError();
    Runner_State() = RunnerState{};
    Run_LoopState() = FrameLoopState{};
    Room_PendingRequest() = kRoomRequestNone;
    OutputConsole().StartCapture();
    DebugConsole().StartCapture();
  }
  void TearDown() override {
    OutputConsole().TakeCapture();
    DebugConsole().TakeCapture();
    Run_EndGame();
    Instance_IdTableClear();
    Room_PendingRequest() = kRoomRequestNone;
    Startup_UnloadGame();
    g_RunnerFrame.unpaced = false;
    // A test's window and the live-wallpaper mode it may have set.
    Runner_StartupFlags().liveWallpaper = false;
    Window_SetBackend(nullptr);
    Window_State() = WindowState{};
    LoadTest::TearDown();
    datatest::RoutineTable().clear();
  }

  // A window for the tests that need one (it outlives the game's end in TearDown).
  plat::window::NullWindowBackend window;

  // The events logged since the last call.
  std::vector<std::string> Take() {
    std::vector<std::string> out;
    out.swap(g_log);
    return out;
  }
};

using Log = std::vector<std::string>;

TEST_F(FrameLoopTest, EachFrameRunsTheStepInItsOrder) {
  Run_Start();
  ASSERT_TRUE(Runner_State().running);
  EXPECT_EQ(Take(), (Log{"walker:PreCreate", "walker:Create", "plain:PreCreate", "plain:Create",
                         "walker:GameStart", "plain:GameStart", "walker:RoomStart", "plain:RoomStart"}));
  // Frame 1: the alarms the Create events set fire between Begin Step and Step; the plain
  // instance, outside the 64-pixel room, gets Outside Room once, after Step and before End Step.
  EXPECT_EQ(Run_Frame(), 60);
  EXPECT_EQ(Take(), (Log{"walker:BeginStep", "plain:BeginStep", "walker:Alarm0", "plain:Alarm0", "walker:Step",
                         "plain:Step", "plain:OutsideRoom", "walker:EndStep", "plain:EndStep"}));
  for (int frame = 2; frame <= 3; ++frame) {
    Run_Frame();
    EXPECT_EQ(Take(), (Log{"walker:BeginStep", "plain:BeginStep", "walker:Step", "plain:Step", "walker:EndStep",
                           "plain:EndStep"}))
        << "frame " << frame;
  }
  EXPECT_EQ(Run_LoopState().stepCounter, 3);
  EXPECT_EQ(CInstance_FindById(100001)->x, 13);
}

// A time source's callback: logs its first argument.
void LogTimeSource(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
  g_log.push_back(argc > 0 && args[0].Kind() == VALUE_STRING ? RValue::GetString(args[0]) : "(no argument)");
}

TEST_F(FrameLoopTest, TimeSourcesFireAfterTheBeginStepAndBeforeTheAlarms) {
  BuiltinFunction_Register("test_log_time_source", LogTimeSource, -1, 0);
  int index = -1;
  ASSERT_TRUE(BuiltinFunction_Find("test_log_time_source", &index));
  RValue callback, args;
  callback.ConstructFromDouble(index);
  RValue_InitArray(args, Array_Create());
  RValue text;
  text.ConstructUndefined();
  RValue::InitString(text, "game clock");
  RValue_ArrayStore(&args, 0, text);
  RValue::FreeIfOwning(text);
  // Every second frame of the game clock, twice; and a call_later timer of 2.5 frame times on
  // the wall clock, which the fixed frame time makes exact.
  Run_TestAids().fixedFrameTime = 10000;
  const int32_t id = TimeSource_Create(TIMESOURCE_GAME, 2, TIMESOURCE_FRAMES, &callback, &args, 2, 1);
  RValue::FreeIfOwning(args);
  TimeSource_Start(id);
  Run_Start();
  TimeSource_CallLater(0.025, TIMESOURCE_SECONDS, &callback, false);
  Take();
  std::vector<int> gameFrames, laterFrames;
  for (int frame = 1; frame <= 6; ++frame) {
    Run_Frame();
    const Log log = Take();
    if (std::count(log.begin(), log.end(), "game clock")) gameFrames.push_back(frame);
    if (std::count(log.begin(), log.end(), "(no argument)")) laterFrames.push_back(frame);
    if (frame == 2) {
      EXPECT_EQ(Log(log.begin(), log.begin() + 4),
                (Log{"walker:BeginStep", "plain:BeginStep", "game clock", "walker:Step"}));
    }
  }
  EXPECT_EQ(gameFrames, (std::vector<int>{2, 4}));
  EXPECT_EQ(laterFrames, std::vector<int>{3});
  EXPECT_EQ(TimeSource_GetState(id), TIMESOURCE_STOPPED);
  // Unloading the game takes the sources with it.
  Run_EndGame();
  Startup_UnloadGame();
  EXPECT_FALSE(TimeSource_Exists(id));
}

TEST_F(FrameLoopTest, ARoomChangeInStepSkipsTheRestOfTheFrameAndCarriesThePersistentInstance) {
  Run_Start();
  Run_Frame();
  Take();
  const int32_t steps = Run_LoopState().stepCounter;
  g_gotoInStep = 1;
  Run_Frame();
  // Once the change waits, only persistent instances run events; no End Step in that frame,
  // nothing drawn or scrolled. The change comes after the frame: room 0 ends, room 1 starts with
  // its own instance created and the walker carried in.
  Log got = Take();
  ASSERT_EQ(got.size(), 9u) << testing::PrintToString(got);
  EXPECT_EQ(Log(got.begin(), got.begin() + 7), (Log{"walker:BeginStep", "plain:BeginStep", "walker:Step",
                                                    "walker:RoomEnd", "plain:RoomEnd", "plain:PreCreate",
                                                    "plain:Create"}));
  // Room Start for the arrived walker and the new plain instance (the room's list order).
  const Log starts = {"walker:RoomStart", "plain:RoomStart"};
  EXPECT_TRUE(std::is_permutation(got.begin() + 7, got.end(), starts.begin())) << testing::PrintToString(got);
  EXPECT_EQ(Run_LoopState().stepCounter, steps);
  EXPECT_EQ(g_CurrentRoomIndex, 1);
  EXPECT_FALSE(Room_ChangePending());
  // The walker kept its state (two steps moved it) and its id; the plain instance of room 0 is
  // gone with its room.
  CInstance* walker = CInstance_FindById(100001);
  ASSERT_NE(walker, nullptr);
  EXPECT_EQ(walker->x, 12);
  EXPECT_EQ(CInstance_FindById(100002), nullptr);
  EXPECT_EQ(Room_GetLive(0), nullptr);
  Run_Frame();
  EXPECT_EQ(Take(), (Log{"walker:BeginStep", "plain:BeginStep", "plain:Alarm0", "walker:Step", "plain:Step",
                         "walker:EndStep", "plain:EndStep"}));
  EXPECT_EQ(walker->x, 13);
}

// A room change asked for in End Step stops the step there: the particle systems are not
// updated in that frame (a particle of one step's life is still there), and are in the next.
TEST_F(FrameLoopTest, ARoomChangeInEndStepSkipsTheParticleUpdate) {
  Run_Start();
  Run_Frame();
  const int32_t type = ParticleType_Create();
  ParticleType_SetLife(type, 1, 1);
  const int32_t system = ParticleSystem_Create(-1, true);
  ParticleSystem_CreateParticlesDefault(system, 5, 5, type, 1);
  ASSERT_EQ(ParticleSystem_CountParticles(system), 1);
  g_gotoInEndStep = 1;
  Run_Frame();
  EXPECT_EQ(g_CurrentRoomIndex, 1);
  EXPECT_EQ(ParticleSystem_CountParticles(system), 1);
  Run_Frame();
  EXPECT_EQ(ParticleSystem_CountParticles(system), 0);
}

// The no-pacing aid: a frame presents with interval 0 whatever the timing method and vertical
// sync say, so a windowed run is not held to the display's rate by the swap.
TEST_F(FrameLoopTest, WithoutPacingTheFramePresentsWithoutWaitingForTheBlank) {
  plat::gpu::RecordingBackend rec;
  plat::gpu::SetBackend(&rec);
  ASSERT_TRUE(Graphics_Init(nullptr, 64, 64, 0));
  Run_Start();
  const DisplayState saved = g_Display;
  g_Display.vsync = true;
  g_Display.sleepFallback = false;
  g_Display.refreshRate = 60;
  struct Case {
    int32_t timingMethod;
    bool noPacing;
    int32_t interval;
  } const cases[] = {{2, false, 1}, {2, true, 0}, {1, true, 0}, {0, true, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "timing method " << c.timingMethod << ", no pacing " << c.noPacing);
    g_Display.timingMethod = c.timingMethod;
    Run_TestAids().noPacing = c.noPacing;
    rec.Clear();
    Run_Frame();
    const std::vector<const plat::gpu::RecEvent*> presents = rec.All(plat::gpu::Rec::Present);
    ASSERT_EQ(presents.size(), 1u);
    EXPECT_EQ(presents[0]->a, c.interval);
  }
  g_Display = saved;
  Run_EndGame();
  Graphics_Shutdown();
  plat::gpu::SetBackend(nullptr);
}

// A room start fits the drawing area to the room: its size with the views off, the visible
// views' ports with them on (8 by 8 at least), clamped to the display.
TEST_F(FrameLoopTest, ARoomStartFitsTheDrawingAreaToTheRoom) {
  const DisplayState saved = g_Display;
  g_Display.displayWidth = 1000;
  g_Display.displayHeight = 200;
  g_Display.screenWidth = g_Display.screenHeight = 1;
  auto ScreenSize = [] {
    int32_t w = 0, h = 0;
    Graphics_GetScreenSize(&w, &h);
    return std::to_string(w) + "x" + std::to_string(h);
  };
  Run_Start();
  EXPECT_EQ(ScreenSize(), "64x64");
  CRoom* second = Room_GetByIndex(1);
  ASSERT_NE(second, nullptr);
  second->viewsEnabled = true;
  second->views[0] = RoomView{};
  second->views[0].visible = 1;
  second->views[0].xport = 10, second->views[0].yport = 20, second->views[0].wport = 100, second->views[0].hport = 50;
  second->views[1] = second->views[0];
  second->views[1].xport = 0, second->views[1].yport = 0, second->views[1].wport = 30, second->views[1].hport = 300;
  second->views[2] = second->views[1];
  second->views[2].visible = 0, second->views[2].wport = 5000;  // hidden: not counted
  Room_Goto(1);
  Run_Frame();
  ASSERT_EQ(g_CurrentRoomIndex, 1);
  EXPECT_EQ(ScreenSize(), "110x200");  // 300 high, clamped to the display
  for (RoomView& v : g_RunRoom->views) v.visible = 0;
  View_FitWindowToRoom();
  EXPECT_EQ(ScreenSize(), "8x8");
  g_Display = saved;
}

// A live wallpaper that cannot be seen runs no frame: covered, it stops by its 60th frame and
// stays stopped; uncovered, it runs again within 10 frames.
TEST_F(FrameLoopTest, AHiddenLiveWallpaperSkipsItsFrames) {
  plat::window::NullWindowBackend& backend = window;
  backend.monitors = {{{0, 0, 640, 480}, true, 60}};
  Window_State() = WindowState{};
  Window_State().wallpaper = true;
  Window_SetBackend(&backend);
  ASSERT_TRUE(Window_Create(64, 64, 0));
  Runner_StartupFlags().liveWallpaper = true;
  Run_Start();
  Take();
  auto FrameRan = [this] {
    Run_Frame();
    const Log log = Take();
    return std::find(log.begin(), log.end(), "walker:BeginStep") != log.end();
  };
  backend.occluded = true;
  int frame = 0, lastRun = 0;
  for (; frame < 70; ++frame)
    if (FrameRan()) lastRun = frame + 1;
  EXPECT_LE(lastRun, 59) << "still running at frame " << lastRun;
  EXPECT_GE(lastRun, 1) << "the first frames run until the test comes";
  EXPECT_TRUE(Window_State().occluded);
  // Paced (and no frame timer to pace it), a skipped frame still takes a frame's time rather
  // than coming straight back to spin. (Only the lower bound is checked: a loaded machine may
  // stretch any frame.)
  Run_TestAids().noPacing = false;
  const int64_t start = Timing_Time();
  EXPECT_FALSE(FrameRan());
  EXPECT_GT(Timing_Time() - start, 1000000 / 60 / 2);
  Run_TestAids().noPacing = true;
  backend.occluded = false;
  int resumedAfter = 0;
  while (resumedAfter < 20 && !FrameRan()) ++resumedAfter;
  EXPECT_LT(resumedAfter, 10);
  EXPECT_TRUE(FrameRan());
  // Asked only on its frames: every 60th while it shows (and every 10th while hidden).
  EXPECT_LE(backend.occlusionTests, 9);
}

TEST_F(FrameLoopTest, GameEndStopsTheLoopAfterThePresentAndEndsTheRooms) {
  Run_Start();
  Take();
  Game_RequestEnd();
  EXPECT_EQ(Run_Frame(), 60);
  EXPECT_FALSE(Runner_State().running);
  EXPECT_EQ(Take(), (Log{}));  // the step stops at its first phase
  Run_EndGame();
  EXPECT_EQ(Take(), (Log{"walker:RoomEnd", "plain:RoomEnd", "walker:GameEnd", "plain:GameEnd"}));
  EXPECT_EQ(g_RunRoom, nullptr);
}

// Counting vertical blanks: a 60 Hz display paces a game of 30 frames a second two blanks a
// frame and the loop does not sleep; at 50 the blanks do not fit and the loop sleeps.
TEST_F(FrameLoopTest, ADisplayRateThatIsAMultipleOfTheFrameRatePacesTheGame) {
  Run_Start();
  Run_TestAids().noPacing = false;
  const DisplayState saved = g_Display;
  g_Display.timingMethod = 1;
  g_Display.sleepFallback = false;
  g_Display.refreshRate = 60;
  g_Display.vsync = false;
  struct Case {
    int32_t speed;
    int32_t blanks;
    bool sleeps;
  } const cases[] = {{30, 2, false}, {60, 1, false}, {50, 0, true}};
  // (Whether 30 and 60 skip the sleep shows in the blanks: presentation then paces the frame.)
  for (const Case& c : cases) {
    g_RunRoom->speed = c.speed;
    Run_Frame();  // settles the frame start after the change of speed
    const int64_t start = Timing_Time();
    Run_Frame();
    const int64_t took = Timing_Time() - start;
    EXPECT_EQ(g_RunnerFrame.vblanksPerFrame, c.blanks) << c.speed;
    // (A loaded machine may stretch any frame: only the sleep's lower bound is checked.)
    if (c.sleeps) { EXPECT_GT(took, 1000000 / c.speed / 2) << c.speed; }
  }
  g_Display = saved;
  g_RunnerFrame.vblanksPerFrame = 1;
}

TEST_F(FrameLoopTest, AnErrorThatAbortsEndsTheGame) {
  Startup_InstallHooks();
  Run_Start();
  Error_Settings().noErrors = true;  // no dialog
  Error_SetAndQuit("fatal", true);
  EXPECT_EQ(Room_PendingRequest(), kRoomRequestAbort);
  EXPECT_TRUE(Window_TakeQuit());
  EXPECT_EQ(Run_Frame(), 60);
  EXPECT_FALSE(Runner_State().running);
  Error_ResetState();
  Error_Settings().noErrors = false;
}

TEST_F(FrameLoopTest, TheGameEndedBeforeItsFirstRoomStartsNoRoom) {
  Game_RequestEnd();
  Run_Start();
  EXPECT_FALSE(Runner_State().running);
  EXPECT_EQ(g_RunRoom, nullptr);
  EXPECT_EQ(Take(), (Log{}));
  EXPECT_NE(DebugConsole().TakeCapture().find("Game ended before loading first room\n"), std::string::npos);
}

TEST_F(FrameLoopTest, MaxFramesEndsTheGameAsGameEndWould) {
  Run_TestAids().maxFrames = 2;
  Run_Start();
  int frames = 0;
  while (Runner_State().running && frames < 10) {
    Run_Frame();
    ++frames;
  }
  EXPECT_EQ(frames, 2);
  EXPECT_EQ(Run_LoopState().framesRun, 2);
}

// A list of rooms, each entered at the end of its frame; an unknown name or a malformed item
// changes nothing.
TEST_F(FrameLoopTest, TheRoomAidGoesToEachNamedRoomAtTheEndOfItsFrame) {
  setenv("STONEWAKE_ROOM", "2:rm_nowhere,x:rm_second,3:,5:rm_second,7:rm_first", 1);
  Run_ReadTestAids();
  unsetenv("STONEWAKE_ROOM");
  ASSERT_EQ(Run_TestAids().rooms.size(), 3u);
  Run_TestAids().noPacing = true;
  Run_Start();
  for (int frame = 1; frame <= 4; ++frame) Run_Frame();
  EXPECT_EQ(g_CurrentRoomIndex, 0);
  Run_Frame();
  EXPECT_EQ(g_CurrentRoomIndex, 1);  // changed after frame 5
  Run_Frame();
  EXPECT_EQ(g_CurrentRoomIndex, 1);
  Run_Frame();
  EXPECT_EQ(g_CurrentRoomIndex, 0);  // and back after frame 7
}

// One line a frame: its number, the time since the previous frame started, its own work, its
// phases and what the engine's memory manager holds.
TEST_F(FrameLoopTest, TheFrameLogAidWritesALineAFrame) {
  const std::string path = ::testing::TempDir() + "frame_loop_test_frames.log";
  setenv("STONEWAKE_FRAME_LOG", path.c_str(), 1);
  Run_ReadTestAids();
  unsetenv("STONEWAKE_FRAME_LOG");
  EXPECT_EQ(Run_TestAids().frameLog, path);
  Run_TestAids().noPacing = true;
  Run_Start();
  for (int i = 0; i < 3; ++i) Run_Frame();
  Run_TestAids().frameLog = path + ".other";  // a new path closes the first file
  Run_Frame();
  Run_TestAids().frameLog.clear();
  FILE* f = fopen(path.c_str(), "r");
  ASSERT_NE(f, nullptr);
  long long frame = 0, since = -1, work = -1, phase[8], held = 0;
  std::vector<long long> frames;
  char line[256];
  while (fgets(line, sizeof line, f)) {
    ASSERT_EQ(sscanf(line, "%lld %lld %lld %lld %lld %lld %lld %lld %lld %lld %lld %lld", &frame, &since, &work,
                     &phase[0], &phase[1], &phase[2], &phase[3], &phase[4], &phase[5], &phase[6], &phase[7], &held),
              12)
        << line;
    MemoryManagerStats memory{};
    MemoryManager_GetStats(&memory);
    EXPECT_GT(held, 0) << line;
    EXPECT_LE(held, int64_t(memory.peakBytes)) << line;
    frames.push_back(frame);
    EXPECT_GE(since, 0);
    // The step, collision, draw and present phases lie within the frame's work.
    EXPECT_LE(phase[0] + phase[1] + phase[2] + phase[3], work) << line;
    for (long long p : phase) EXPECT_GE(p, 0) << line;
  }
  fclose(f);
  EXPECT_EQ(frames, (std::vector<long long>{1, 2, 3}));
  remove(path.c_str());
  remove((path + ".other").c_str());
}

// Malformed items of the list are left out; the others make their instance, Create included,
// at the end of their frame.
TEST_F(FrameLoopTest, TheCreateAidMakesItsInstancesAtTheEndOfTheirFrames) {
  setenv("STONEWAKE_CREATE", "2:plain:30:40,x:plain:1:1,3:plain:5,3:walker:7.5:-2,,0:plain:1:1,2:rm_nothing:1:1", 1);
  Run_ReadTestAids();
  unsetenv("STONEWAKE_CREATE");
  ASSERT_EQ(Run_TestAids().creations.size(), 3u);
  Run_TestAids().noPacing = true;
  auto RoomCount = [] {
    size_t n = 0;
    for (CInstance* inst = Room_FirstActive(); inst; inst = inst->nextActive) ++n;
    return n;
  };
  Run_Start();
  Run_Frame();
  Take();
  const size_t before = RoomCount();
  Run_Frame();  // frame 2: the plain instance, then frame 2's draw
  const std::vector<std::string> second = Take();
  ASSERT_FALSE(second.empty());
  EXPECT_NE(std::find(second.begin(), second.end(), "plain:Create"), second.end());
  // Where the room's instances stand (a walker steps one right in every Step).
  auto standing = [] {
    std::vector<std::string> at;
    for (CInstance* inst = Room_FirstActive(); inst; inst = inst->nextActive)
      at.push_back(std::string(Object_GetName(inst->objectIndex)) + "@" + std::to_string(int(inst->x)) + "," +
                   std::to_string(int(inst->y)));
    return at;
  };
  const std::vector<std::string> afterTwo = standing();
  EXPECT_NE(std::find(afterTwo.begin(), afterTwo.end(), "plain@30,40"), afterTwo.end());
  EXPECT_EQ(afterTwo.size(), before + 1);
  Run_Frame();
  const std::vector<std::string> afterThree = standing();
  EXPECT_EQ(afterThree.size(), before + 2);
  EXPECT_NE(std::find(afterThree.begin(), afterThree.end(), "walker@7,-2"), afterThree.end());
}

}  // namespace

namespace {

// With a device, each frame draws after its update: the Draw events through the layers, then the
// GUI pass (the graphics area sees it through the installed hook).
TEST_F(FrameLoopTest, TheFrameDrawsTheRoomAfterTheUpdate) {
  plat::gpu::RecordingBackend rec;
  plat::gpu::SetBackend(&rec);
  ASSERT_TRUE(Graphics_Init(nullptr, 64, 64, 0));
  Run_Start();
  Take();
  Run_Frame();
  EXPECT_EQ(Take(), (Log{"walker:BeginStep", "plain:BeginStep", "walker:Alarm0", "plain:Alarm0", "walker:Step",
                         "plain:Step", "plain:OutsideRoom", "walker:EndStep", "plain:EndStep", "plain:Draw0",
                         "walker:Draw0", "plain:Draw64(gui)", "walker:Draw64(gui)"}));
  EXPECT_FALSE(Graphics_Hooks().drawingGui());
  Run_EndGame();
  Graphics_Shutdown();
  plat::gpu::SetBackend(nullptr);
}

// The stop aid keeps the frames it names, from 1, and leaves the rest out. (Its stop itself would
// stop this process: the window test that moves the pointer at the runner's frames uses it.)
TEST_F(FrameLoopTest, TheStopAidKeepsTheFramesItNames) {
  setenv("STONEWAKE_STOP", "20,0,-5,x,7y,,35", 1);
  Run_ReadTestAids();
  unsetenv("STONEWAKE_STOP");
  EXPECT_EQ(Run_TestAids().stops, (std::vector<int64_t>{20, 35}));
}

// Malformed items are left out; each kept one sets its variable in every instance of its object
// at the end of every frame, whatever the frame did to it, and in no other object's instances.
TEST_F(FrameLoopTest, TheHoldAidKeepsItsVariableInEveryInstanceOfItsObject) {
  setenv("STONEWAKE_HOLD", "walker:held:7.5,walker:held,:held:1,walker::1,walker:held:x,walker:held:2e999,nothing:held:1", 1);
  Run_ReadTestAids();
  unsetenv("STONEWAKE_HOLD");
  ASSERT_EQ(Run_TestAids().holds.size(), 2u);  // the first and the unknown object's, which holds nothing
  Run_TestAids().noPacing = true;
  auto held = [](const char* object) {
    std::vector<double> values;
    for (CInstance* inst = Room_FirstActive(); inst; inst = inst->nextActive) {
      if (std::string(Object_GetName(inst->objectIndex)) != object) continue;
      const RValue* v = reinterpret_cast<TdObjectBase*>(inst)->FindOwnMemberByName("held");
      values.push_back(v ? v->val : -1.0);
    }
    return values;
  };
  Run_Start();
  Run_Frame();
  EXPECT_EQ(held("walker"), std::vector<double>{7.5});
  EXPECT_EQ(held("plain"), std::vector<double>{-1.0});
  for (CInstance* inst = Room_FirstActive(); inst; inst = inst->nextActive)
    if (RValue* v = reinterpret_cast<TdObjectBase*>(inst)->FindOwnMemberByName("held")) v->val = 0;
  Run_Frame();
  EXPECT_EQ(held("walker"), std::vector<double>{7.5});
}

}  // namespace
