#include "runtime/clock/game_clock.h"
#include "runtime/shell/frame_loop.h"

#include "platform/clock/clock.h"
#include "platform/fs/fs.h"
#include "platform/system/system.h"
#include "runtime/input/io_state.h"
#include "runtime/window/dialogs.h"
#include "runtime/window/game_window.h"
#include "runtime/window/window_services.h"
#include "runtime/data/general_info.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "runtime/code/error.h"
#include "runtime/code/game_state.h"
#include "runtime/core/objects/gc.h"
#include "runtime/core/mutex.h"
#include "runtime/core/memory/memory.h"
#include "runtime/core/memory/nursery.h"
#include "runtime/core/timing.h"
#include "runtime/core/variable_ids.h"
#include "runtime/code/profiler.h"
#include "runtime/debug/debug_link.h"
#include "runtime/debug/overlay/overlay_frame.h"
#include "runtime/debug/profiler_output.h"
#include "runtime/data/load_game.h"
#include "runtime/drawing/frame_draw.h"
#include "runtime/drawing/virtual_key_draw.h"
#include "runtime/extensions/platform_services.h"
#include "runtime/extensions/video/video_player.h"
#include "runtime/extensions/wallpaper/wallpaper.h"
#include "runtime/files/buffers/buffer_table.h"
#include "runtime/graphics/display.h"
#include "runtime/graphics/display_modes/display_modes.h"
#include "runtime/graphics/gpu_texture.h"
#include "runtime/graphics/graphics_hooks.h"
#include "runtime/graphics/images/bitmap.h"
#include "runtime/input/gamepad/gamepad.h"
#include "runtime/net/sockets/network_poll.h"
#include "runtime/rollback/rollback_runtime.h"
#include "runtime/variables/variable_access.h"
#include "runtime/world/dispatch/legacy_joystick.h"
#include "runtime/shell/command_line.h"
#include "runtime/world/collision/collision_events.h"
#include "runtime/world/dispatch/draw_switch.h"
#include "runtime/world/dispatch/event_dispatch.h"
#include "runtime/world/instances/instance.h"
#include "runtime/world/instances/cobject.h"
#include "runtime/world/instances/instance_life.h"
#include "runtime/world/instances/instance_walk.h"
#include "runtime/world/motion/instance_motion.h"
#include "runtime/particles/particles.h"
#include "runtime/sequences/playback/evaluation.h"
#include "runtime/world/physics/physics.h"
#include "runtime/drawing/effects/layer_effects.h"
#include "runtime/world/layers/layer.h"
#include "runtime/world/layers/sequence_elements.h"
#include "runtime/world/rooms/game_save.h"
#include "runtime/world/rooms/room.h"
#include "runtime/world/rooms/room_change.h"
#include "runtime/world/rooms/running_room.h"
#include "runtime/shell/frame_timing.h"
#include "runtime/shell/runner.h"
#include "runtime/shell/startup.h"
#include "runtime/shell/transitions.h"
#include "runtime/sequences/time_sources/time_source_layer.h"
#include "runtime/sprites/texture_groups.h"

namespace {

FrameLoopState g_loop;
FrameTestAids g_aids;

// Where the frame's time went, for the frame log: microseconds of each phase (the update's
// collision phase apart from the rest of its step), the wait before the frame and the main
// thread's CPU time during that wait.
struct LoggedPhases {
  int64_t step = 0, collision = 0, draw = 0, present = 0, wait = 0, waitCpu = 0, blankWait = 0, blankWaitCpu = 0;
};
LoggedPhases g_phases;

// Adds the microseconds from its making to its end to a phase.
class PhaseTimer {
 public:
  explicit PhaseTimer(int64_t* phase) : m_phase(phase), m_start(Timing_Time()) {}
  ~PhaseTimer() { *m_phase += Timing_Time() - m_start; }
  PhaseTimer(const PhaseTimer&) = delete;
  PhaseTimer& operator=(const PhaseTimer&) = delete;

 private:
  int64_t* m_phase;
  int64_t m_start;
};

// The frame-time log of the test aids: opened (anew) for the path the aids name, closed when the
// program ends or the path changes.
struct FrameLog {
  std::string path;
  FILE* file = nullptr;
  ~FrameLog() { Close(); }
  void Close() {
    if (file) fclose(file);
    file = nullptr;
    path.clear();
  }
  void Write(int64_t frame, int64_t sincePrevious, int64_t work, const LoggedPhases& p) {
    if (g_aids.frameLog.empty()) return;
    if (!file || path != g_aids.frameLog) {
      Close();
      file = plat::Fs_OpenRegularFile(g_aids.frameLog.c_str(), "w");  // never a FIFO or a device
      if (!file) {
        fprintf(stderr, "STONEWAKE_FRAME_LOG: cannot write %s\n", g_aids.frameLog.c_str());
        g_aids.frameLog.clear();
        return;
      }
      path = g_aids.frameLog;
    }
    // What the engine holds of the C heap, without what libraries take from it for themselves
    // (the GL driver's queued work grows and stays when its threads fall behind on a busy
    // machine): the game's own memory, for a measure of what it keeps.
    MemoryManagerStats memory{};
    MemoryManager_GetStats(&memory);
    fprintf(file, "%lld %lld %lld %lld %lld %lld %lld %lld %lld %lld %lld %lld\n", (long long)frame,
            (long long)sincePrevious, (long long)work, (long long)(p.step - p.collision), (long long)p.collision,
            (long long)p.draw, (long long)p.present, (long long)p.wait, (long long)p.waitCpu, (long long)p.blankWait,
            (long long)p.blankWaitCpu, (long long)memory.bytesInUse);
    if (frame % 60 == 0) fflush(file);
  }
} g_frameLog;

bool FrameTimerInUse() { return Clock_FrameTimerMode(); }

// The room speed as the loop uses it: a speed below 1 becomes 1 first (and the clock is told).
int32_t RoomSpeed() {
  if (!g_RunRoom) return 60;
  if (g_RunRoom->speed < 1) {
    g_RunRoom->speed = 1;
    Clock_SetRoomSpeed(true, 1);
  }
  return g_RunRoom->speed;
}

// Loading a saved game, asked for by game_load through the pending request.
constexpr int32_t kRoomRequestLoad = -300;

// Applies the deferred lists; true when the step must stop (a room change is pending).
bool FlushStops() {
  Run_FlushDeferredLists();
  return Room_ChangePending();
}

void SaveScreenshot(const std::string& path) {
  const int32_t w = g_Display.backBufferWidth, h = g_Display.backBufferHeight;
  if (w <= 0 || h <= 0) return;
  std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4);
  std::vector<uint8_t> png;
  if (!Graphics_ReadBackBufferPixels(0, 0, w, h, rgba.data()) || !Image_EncodePNG(rgba.data(), w, h, &png)) {
    fprintf(stderr, "stonewake: frame %lld could not be saved to %s\n", static_cast<long long>(g_loop.framesRun),
            path.c_str());
    return;
  }
  // Written to a regular file only: a FIFO or a device there is not waited on.
  FILE* f = plat::Fs_OpenRegularFile(path.c_str(), "wb");
  if (!f) {
    fprintf(stderr, "stonewake: frame %lld could not be saved to %s (%s)\n", static_cast<long long>(g_loop.framesRun),
            path.c_str(), strerror(errno));
    return;
  }
  fwrite(png.data(), 1, png.size(), f);
  fclose(f);
}

// The frame's end for the profiler (a dump when one is due), then the debugger link's service.
void EndProfiledFrame() {
  Profiler_FrameEnd();
  Debug_Tick();
}

// Spare time before a frame: queued main-thread jobs, then deleting recycled objects, then a
// precise sleep for what is left.
void WaitForFrame(int64_t wait) { Timing_Sleep(Timing_SpendIdleTime(wait), true); }

// The items of a comma-separated list, empty ones included.
std::vector<std::string> ListItems(const std::string& list) {
  std::vector<std::string> items;
  size_t at = 0;
  for (;;) {
    const size_t comma = list.find(',', at);
    items.push_back(list.substr(at, comma == std::string::npos ? std::string::npos : comma - at));
    if (comma == std::string::npos) return items;
    at = comma + 1;
  }
}

// The F:text items of a comma-separated list (F a frame from 1, the text not empty); malformed
// items are left out.
std::vector<std::pair<int64_t, std::string>> FramedItems(const char* list) {
  std::vector<std::pair<int64_t, std::string>> items;
  for (const std::string& item : ListItems(list)) {
    const size_t colon = item.find(':');
    char* end = nullptr;
    const long long frame = colon == std::string::npos ? 0 : strtoll(item.c_str(), &end, 10);
    if (colon != std::string::npos && end == item.c_str() + colon && frame > 0 && colon + 1 < item.size())
      items.emplace_back(frame, item.substr(colon + 1));
  }
  return items;
}

}  // namespace

FrameLoopState& Run_LoopState() { return g_loop; }
FrameTestAids& Run_TestAids() { return g_aids; }
double Run_DeltaTime() {
  return g_aids.fixedFrameTime > 0 ? g_aids.fixedFrameTime : double(Clock_MeasuredDeltaTime());
}

void Run_ReadTestAids() {
  g_aids = FrameTestAids{};
  if (const char* v = getenv("STONEWAKE_MAX_FRAMES")) {
    char* end = nullptr;
    long long n = strtoll(v, &end, 10);
    if (end != v && *end == '\0' && n >= 0) g_aids.maxFrames = n;
  }
  if (const char* v = getenv("STONEWAKE_NO_PACING")) g_aids.noPacing = strcmp(v, "1") == 0;
  if (const char* v = getenv("STONEWAKE_ROOM")) g_aids.rooms = FramedItems(v);
  if (const char* v = getenv("STONEWAKE_SCREENSHOT")) g_aids.screenshots = FramedItems(v);
  if (const char* v = getenv("STONEWAKE_CREATE")) {
    for (const std::string& item : ListItems(v)) {
      // F:object:x:y, the object's name holding no colon.
      const char* text = item.c_str();
      char* end = nullptr;
      const long long frame = strtoll(text, &end, 10);
      if (end == text || *end != ':' || frame <= 0) continue;
      const char* name = end + 1;
      const char* nameEnd = strchr(name, ':');
      if (!nameEnd || nameEnd == name) continue;
      const double x = strtod(nameEnd + 1, &end);
      if (end == nameEnd + 1 || *end != ':') continue;
      const char* yText = end + 1;
      const double y = strtod(yText, &end);
      if (end == yText || *end != '\0' || !std::isfinite(x) || !std::isfinite(y)) continue;
      g_aids.creations.push_back({frame, std::string(name, nameEnd), float(x), float(y)});
    }
  }
  if (const char* v = getenv("STONEWAKE_HOLD")) {
    for (const std::string& item : ListItems(v)) {
      // object:variable:value, neither name empty nor holding a colon.
      const size_t first = item.find(':'), second = first == std::string::npos ? first : item.find(':', first + 1);
      if (first == 0 || second == std::string::npos || second == first + 1 || second + 1 >= item.size()) continue;
      const char* text = item.c_str() + second + 1;
      char* end = nullptr;
      const double value = strtod(text, &end);
      if (end == text || *end != '\0' || !std::isfinite(value)) continue;
      g_aids.holds.push_back({item.substr(0, first), item.substr(first + 1, second - first - 1), value});
    }
  }
  if (const char* v = getenv("STONEWAKE_STOP")) {
    for (const std::string& item : ListItems(v)) {
      char* end = nullptr;
      const long long frame = strtoll(item.c_str(), &end, 10);
      if (end != item.c_str() && *end == '\0' && frame > 0) g_aids.stops.push_back(frame);
    }
  }
  if (const char* v = getenv("STONEWAKE_FRAME_LOG"); v && *v) g_aids.frameLog = v;
  if (const char* v = getenv("STONEWAKE_NO_DIALOGS")) g_aids.noDialogs = strcmp(v, "1") == 0;
  Dialog_SetUnattended(g_aids.noDialogs);
}

namespace {

// The frame rate this frame runs at, told to the game clock and the presentation: the frame
// timer's (ticked here) on a frame-timer game, else the room speed. `fixed` is false when the
// frame timer has no target: such frames run at 60 without a wait.
int32_t FrameRate(bool* fixed) {
  *fixed = true;
  int32_t d;
  if (FrameTimerInUse()) {
    FrameTimer().Tick();
    if (FrameTimer().TargetFPS() > 0) {
      d = int32_t(FrameTimer().GetFPS());
      if (d < 1) d = 1;
    } else {
      d = 60;
      *fixed = false;
    }
  } else {
    d = RoomSpeed();
  }
  Clock_SetTargetFps(d);
  g_RunnerFrame.targetFrameRate = d;
  return d;
}

// The pacing: the wait until the frame is due at rate d (none when the rate is not fixed), which
// presentation takes over when it counts vertical blanks at a whole multiple of the rate. A live
// wallpaper's frames wait only once its frame timer paces them (a desktop-mouse subscription made
// it); nothing waits without pacing, while the game waits for the debugger or while the debugger
// lifts the frame-rate limit.
void PaceFrame(int32_t d, bool fixed, bool wallpaperFree) {
  const int64_t elapsed = g_loop.lastFrameTime - g_loop.frameStartTime;
  int64_t wait = 0;
  if (fixed) {
    float w = 1000000.0f / float(d) - float(elapsed);
    wait = int64_t(w < 0 ? 0.0f : (w > 1000000.0f ? 1000000.0f : w));
  }
  const bool framesWait =
      !g_aids.noPacing && !wallpaperFree && !Runner_State().waitingForDebugger && !Debug_FrameRateLimitOff();
  // Without pacing, presentation does not wait for the vertical blank either (a window's swap
  // would otherwise hold every frame to the display's rate).
  g_RunnerFrame.unpaced = g_aids.noPacing;
  if (!framesWait || g_Display.timingMethod == 2) return;
  // Counting vertical blanks: when the display's rate is (within a tenth) a whole multiple of
  // at most 4 of the frame rate, presentation paces the game and the loop does not sleep.
  if (g_Display.timingMethod == 1 && !g_Display.sleepFallback) {
    int32_t interval = g_Display.vsync ? 1 : 0;
    if (fixed && g_Display.refreshRate > 0) {
      const double o = g_Display.refreshRate / double(d);
      double u = std::floor(o), v = o - u;
      if (v > 1 - v) u = std::ceil(o), v = 1 - v;
      if (v < 0.1 && u < 5) {
        interval = std::max(interval, int32_t(u));
        wait = 0;
      }
    }
    g_RunnerFrame.vblanksPerFrame = interval;
  }
  ProfilerScope phase(kProfilePhase, kPhaseRoomSpeedSync);
  const bool logged = !g_aids.frameLog.empty();
  const int64_t cpu = logged ? plat::ThreadCpuMicroseconds() : 0;
  PhaseTimer timer(&g_phases.wait);
  WaitForFrame(wait);
  if (logged) g_phases.waitCpu = plat::ThreadCpuMicroseconds() - cpu;
}

// The frame's start after the wait: the wall-clock time sources advance by the time since the
// previous frame start (the fixed frame time of the test aids when one is set, so that driven
// runs fire them on the same frames), and the frames of each whole second are counted into the
// game clock. Returns the previous frame's start.
int64_t StartFrameTime() {
  const int64_t previousFrameStart = g_loop.frameStartTime;
  g_loop.frameStartTime = Timing_Time();
  TimeSource_AdvanceWallClock(g_aids.fixedFrameTime > 0 ? int64_t(std::llround(g_aids.fixedFrameTime))
                                                        : g_loop.frameStartTime - previousFrameStart);
  if (g_loop.secondStart > g_loop.frameStartTime) g_loop.secondStart = g_loop.frameStartTime;
  if (g_loop.frameStartTime / 1000000 > g_loop.secondStart / 1000000) {
    Clock_SetFps(g_loop.framesThisSecond);
    g_loop.framesThisSecond = 0;
    g_loop.secondStart = g_loop.frameStartTime;
  }
  ++g_loop.framesThisSecond;
  return previousFrameStart;
}

// The wallpaper step: true when a live wallpaper cannot be seen, and so runs no frame. Whether it
// can is asked every 60th frame while it shows and every 10th while it is hidden, so that it stops
// within a second of being covered and comes back within a sixth of one.
bool WallpaperHidden(int32_t d, bool wallpaperFree) {
  if (!Runner_StartupFlags().liveWallpaper) return false;
  Window_SetDesktopMouse(Wallpaper_TimerDriven());
  bool& occluded = Window_State().occluded;
  if (++g_loop.wallpaperFrames % (occluded ? 10 : 60) == 0) occluded = Window_TestOcclusion();
  if (!occluded) return false;
  // A wallpaper no frame timer paces would otherwise come straight back: it sleeps a frame.
  if (wallpaperFree && !g_aids.noPacing) Timing_Sleep(1000000 / d, true);
  return true;
}

// The testing aids at the end of a frame body: the room changes and creations due at this frame,
// the held variables, and the end of the game once the frame limit is reached.
void ApplyTestAids() {
  for (const auto& [frame, name] : g_aids.rooms) {
    if (frame != g_loop.framesRun || Room_ChangePending()) continue;
    const int32_t room = Room_FindByName(name.c_str());
    if (room >= 0) Room_Goto(room);
  }
  for (const FrameTestAids::Creation& made : g_aids.creations) {
    if (made.frame != g_loop.framesRun || Room_ChangePending()) continue;
    const int32_t object = Object_FindIndexByName(made.object.c_str());
    if (object >= 0) Instance_CreateAtDepth(object, made.x, made.y, Object_FindByIndex(object)->depth, nullptr, nullptr);
  }
  for (const FrameTestAids::Hold& hold : g_aids.holds) {
    const int32_t object = Object_FindIndexByName(hold.object.c_str());
    if (object < 0) continue;
    const int32_t id = Variable_GetOrAddId(hold.variable.c_str());
    CInstanceIterator it;
    it.Begin(object, nullptr, nullptr, WALK_ACTIVE_ONLY);
    for (CInstance* inst; (inst = it.Current()) != nullptr; it.Next()) {
      RValue value;
      value.ConstructFromDouble(hold.value);
      Variable_SetOnInstance(inst, id, &value);
    }
  }
  if (g_aids.maxFrames >= 0 && g_loop.framesRun >= g_aids.maxFrames && !Room_ChangePending())
    Room_PendingRequest() = kRoomRequestEnd;
}

// The frame body with what surrounds it under the frame lock: the display's pending change and
// the frame's start, the body, the virtual keys, the testing aids, the presentation (with the
// screenshots of the test aids), the frame log and the room change. True when the room change
// ended the frame's work early (the frame rate is then 60).
bool RunLockedFrame(int64_t previousFrameStart) {
  RunnerState& run = Runner_State();
  const bool device = g_Display.deviceReady;
  if (device) {
    Display_FrameStep();  // a pending display change applies at the start of the frame
    ProfilerScope phase(kProfilePhase, kPhaseStartFrame);
    Graphics_BeginFrame();
  }
  DebugOverlay_BeginFrame();
  if (ProfilerActive) g_Profiler.StepBegin();
  Run_FrameBody();
  if (ProfilerActive) g_Profiler.StepEnd();
  if (device) VirtualKey_DrawAll();
  ++g_loop.framesRun;
  ApplyTestAids();
  DebugOverlay_EndFrame();
  if (device) {
    // draw_enable_drawevent(false) stops drawing and presenting until it is switched back on.
    ProfilerScope phase(kProfilePhase, kPhaseEndFrame);
    g_Display.blankWaitCpuWanted = !g_aids.frameLog.empty();
    {
      PhaseTimer timer(&g_phases.present);
      Graphics_EndFrame(Room_PendingRequest() < 0 && run.drawEnabled && World_DrawEventsEnabled());
    }
    // In a window the frame is paced inside the present, by its wait for the blank: the log
    // keeps that wait apart from presenting.
    g_phases.present -= g_Display.blankWait;
    g_phases.blankWait = g_Display.blankWait;
    g_phases.blankWaitCpu = g_Display.blankWaitCpu;
    for (const auto& shot : g_aids.screenshots)
      if (shot.first == g_loop.framesRun) SaveScreenshot(shot.second);
  }
  g_frameLog.Write(g_loop.framesRun, g_loop.frameStartTime - previousFrameStart, Timing_Time() - g_loop.frameStartTime,
                   g_phases);
  for (const int64_t stop : g_aids.stops)
    if (stop == g_loop.framesRun) plat::Process_StopSelf();
  return Run_HandleRoomChange();
}

}  // namespace

int32_t Run_Frame() {
  RunnerState& run = Runner_State();
  Nursery_Reset();
  const int64_t now = Timing_Time();
  g_loop.lastFrameTime = now;
  if (now < g_loop.frameStartTime) g_loop.frameStartTime = now;

  g_phases = LoggedPhases{};
  bool fixed;
  const int32_t d = FrameRate(&fixed);
  const bool wallpaperFree = Runner_StartupFlags().liveWallpaper && !Wallpaper_TimerDriven();
  PaceFrame(d, fixed, wallpaperFree);

  if (!run.running) return 60;
  Profiler_FrameBegin();
  const int64_t previousFrameStart = StartFrameTime();
  if (WallpaperHidden(d, wallpaperFree)) {
    EndProfiledFrame();
    return 60;
  }

  IO_CopyTouchTable();
  Window_StepResizeCountdown();
  MutexLock frameLock(Buffer_FrameMutex());
  Startup_FrameAudioStep();  // the audio tick, ended sounds and group loads (nothing with -noaudio)
  if (!run.waitingForDebugger && RunLockedFrame(previousFrameStart)) {
    EndProfiledFrame();
    return 60;
  }
  EndProfiledFrame();
  if (FrameTimerInUse()) return int32_t(FrameTimer().GetFPS());
  return RoomSpeed();
}

void Run_FrameStartPhase() {
  const int64_t now = Timing_Time();
  Clock_SetMeasuredDeltaTime(g_aids.fixedFrameTime > 0 ? int64_t(std::llround(g_aids.fixedFrameTime))
                                                        : now - g_loop.previousBodyStart);
  g_loop.previousBodyStart = now;
}

void Run_InputPhase() {
  OverlayPhase io(PHASE_COLOUR_IO, "IO&Tandem");
  IO_Step();  // the gamepads, the virtual keys and the input recorder with it
  // A pause the window requested holds for this one frame.
  OS_UpdatePauseEvent();
}

void Run_UpdatePhase() {
  {
    OverlayPhase update(PHASE_COLOUR_UPDATE, "Update");
    PhaseTimer timer(&g_phases.step);
    Run_Update();
  }
  Wallpaper_Process();  // live-wallpaper mode: the companion link's ping and messages
  if (Room_ChangePending()) return;
  if (g_RunRoom) Room_PurgeDestroyedInstances(g_RunRoom, false);
}

void Run_DrawPhase() {
  // The Draw phase: the texture load manager's step, then the frame's draw (skipped while
  // draw_enable_drawevent is off or no device draws).
  PhaseTimer timer(&g_phases.draw);
  TextureLoadManager::Update();
  if (g_Display.deviceReady && Runner_State().drawEnabled && World_DrawEventsEnabled()) {
    ProfilerScope phase(kProfilePhase, kPhaseDrawRoom);
    OverlayPhase draw(PHASE_COLOUR_DRAW, "Draw");
    Graphics_DrawFrame();
  }
  Run_FlushDeferredLists();
  {
    OverlayPhase scroll(PHASE_COLOUR_SCROLL, "Scroll");
    if (g_RunRoom) Room_ScrollBackgrounds(g_RunRoom);
  }
  Video_Update();  // volume, the soundtrack to the mixer, closing
  Run_FlushDeferredLists();
  ++g_loop.stepCounter;
  g_FrameCounter = g_loop.stepCounter;
}

void Run_GCPhase() {
  if (Room_ChangePending()) return;
  OverlayPhase gc(PHASE_COLOUR_GC, "Garbage Collector");
  GC_Step(-1);
}

void Run_FrameBody() {
  // A rollback game runs its own sequence of these phases.
  if (Rollback_FrameCallbackInstalled()) {
    Rollback_FrameCallback();
    return;
  }
  Run_FrameStartPhase();
  // A saved game asked for during the previous frame is loaded before this frame's input; the
  // frame counter goes on from the saved one.
  if (Game_RunQueuedLoad()) g_loop.stepCounter = g_FrameCounter;
  Run_InputPhase();
  // A game that freezes while its window is not the active one reads its input and stops there.
  if (Options_Get().freezeOnLostFocus && !Window_HasFocus()) return;
  Run_UpdatePhase();
  if (Room_ChangePending()) return;
  Run_DrawPhase();
  Run_GCPhase();
}

void Run_Update() {
  if (!g_RunRoom) return;
  // Previous positions and path positions, animation; whether any timeline runs.
  bool timelines = false, onPath = false;
  for (CInstance* i = g_RunRoom->activeHead; i; i = i->nextActive) {
    if (Instance_IsActive(i) && (i->instanceFlags & INSTANCE_FLAG_TIMELINE_RUNNING)) timelines = true;
    if (i->pathBlock && i->pathBlock->pathIndex >= 0) onPath = true;
  }
  Instance_StepAnimation();
  if (FrameTimerInUse()) Room_UpdateLayers(g_RunRoom, Clock_TargetFps());

  SequenceRoom_PerformEvent(g_RunRoom, 3, 1);  // the sequences' Begin Step methods
  Event_DispatchStep(1);  // Begin Step
  Network_Poll();  // sockets and servers: their events come with this step's asynchronous pass
  if (FlushStops()) return;
  if (timelines) {
    Event_DispatchTimeLines();
    if (FlushStops()) return;
  }
  // A callback's error is the game's runtime error; the sources not reached wait for the next tick.
  Exception_RunGuarded([] { TimeSource_TickRoots(int64_t(Run_DeltaTime())); });
  if (FlushStops()) return;
  {
    ProfilerScope phase(kProfilePhase, kPhaseHandleAlarm);
    Event_DispatchAlarms();
  }
  if (FlushStops()) return;
  Event_DispatchKeyboard();
  if (FlushStops()) return;
  Joystick_Update(!Runner_Options().noDirectInput);
  if (FlushStops()) return;
  {
    ProfilerScope phase(kProfilePhase, kPhaseHandleMouse);
    Event_DispatchMouse();
  }
  if (FlushStops()) return;
  EffectsManager::Step(nullptr);  // the effect layers' step, once per frame
  SequenceRoom_Update(g_RunRoom);  // the sequence elements play; their message events go out
  if (FlushStops()) return;
  SequenceRoom_PerformEvent(g_RunRoom, 3, 0);
  {
    ProfilerScope phase(kProfilePhase, kPhaseHandleStep);
    Event_DispatchStep(0);  // Step
  }
  Sequence_DispatchSpriteEvents();
  Sequence_ClearSpriteEvents();
  if (FlushStops()) return;
  // Motion; a room with a physics world steps its bodies instead (paths included).
  if (g_RunRoom->physicsWorld) {
    ProfilerScope phase(kProfilePhase, kPhasePhysicsWorldUpdate);
    Physics_Update(g_RunRoom, FrameTimerInUse() ? int32_t(FrameTimer().GetFPS()) : g_RunRoom->speed, onPath);
  } else {
    ProfilerScope phase(kProfilePhase, kPhaseHandleInstanceMovement);
    Instance_StepMotion();
  }
  if (FlushStops()) return;
  {
    ProfilerScope phase(kProfilePhase, kPhaseHandleOther);
    Event_DispatchOutside();
  }
  if (FlushStops()) return;
  Event_DispatchHTTP();
  if (FlushStops()) return;
  // Collision events (a room with a physics world reports its contacts through the physics area).
  if (!g_RunRoom->physicsWorld) {
    {
      ProfilerScope phase(kProfilePhase, kPhaseHandleCollision);
      PhaseTimer timer(&g_phases.collision);
      Collision_HandleEvents();
    }
    if (FlushStops()) return;
  }
  SequenceRoom_PerformEvent(g_RunRoom, 3, 2);
  Event_DispatchStep(2);  // End Step
  if (FlushStops()) return;
  // The particle systems are updated last. A particle error is the game's runtime error.
  Exception_RunGuarded([] {
    ProfilerScope phase(kProfilePhase, kPhaseParticleSystemUpdateAll);
    ParticleSystem_UpdateAll();
  });
}

void Run_FlushDeferredLists() {
  if (g_RunRoom) Room_FlushDeferredLists(g_RunRoom);
  ParticleSystem_FlushDepthQueue();
  Startup_DeferredAudioStep();
}

bool Run_HandleRoomChange() {
  int32_t& request = Room_PendingRequest();
  if (request == kRoomRequestNone) return false;
  if (request == kRoomRequestEnd || request == kRoomRequestAbort) {
    Runner_State().running = false;
    return true;
  }
  if (request == kRoomRequestRestart) {
    Run_EndGame();
    Run_StartGame();
    Debug_RearmAfterRestart();
    Gamepad_AnnounceAll();
    return false;
  }
  if (request == kRoomRequestLoad) {
    // A load asked for through the room change: no file is named for it in this runtime, so the
    // queued load reports the missing name.
    request = kRoomRequestNone;
    IO_Clear();
    Game_QueueLoad(nullptr);
    return false;
  }
  if (request >= 0) {
    Run_SwitchRoom(request);
    return false;
  }
  request = kRoomRequestNone;  // no such request
  return false;
}

