// The frame loop: one call of Run_Frame is one frame. It waits until the frame is due (spare time
// to the job manager, then to deleting recycled objects, then a precise sleep), measures time,
// and under the frame lock runs the frame body (input, the step, drawing, scrolling, one
// collector step), presents, and acts on a pending room change.
//
// Run_Update is the step, in its fixed order: previous positions and animation, Begin Step,
// timelines, time sources, alarms, keyboard, mouse, Step, motion, outside-room and outside-view events,
// asynchronous results, End Step. After each phase the deferred lists are applied
// (Run_FlushDeferredLists) and, once a room change is pending, the rest of the step and of the
// frame body is skipped; the frame is still presented and the change happens after that.
// Main thread only.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class CInstance;

// Runs one frame; returns the frame rate to use next (the frame timer's or the room speed; 60
// without a room, when the game is not running or the game ended).
int32_t Run_Frame();
void Run_FrameBody();
// The pieces of the frame body, which a rollback game runs in its own order: the frame's
// measured time, the input step, one update with the purge of destroyed instances, the draw
// (with the scroll step) and one collector step.
void Run_FrameStartPhase();
void Run_InputPhase();
void Run_UpdatePhase();
void Run_DrawPhase();
void Run_GCPhase();
void Run_Update();
void Run_FlushDeferredLists();
// Acts on the pending room request; true when the main loop must stop (the game ended).
bool Run_HandleRoomChange();

// What the loop keeps between frames. The figures the rest of the runtime reads (the target
// rate, the frames of the last second, the measured frame time) it writes into the game clock
// (runtime/clock/game_clock.h).
struct FrameLoopState {
  int64_t frameStartTime = 0;   // microseconds, taken after the wait
  int64_t lastFrameTime = 0;
  int64_t secondStart = 0;
  int32_t framesThisSecond = 0;
  int64_t previousBodyStart = 0;
  int32_t stepCounter = 0;      // frames drawn since Game_Prepare
  int64_t framesRun = 0;        // frames whose body ran in this pass
  uint64_t wallpaperFrames = 0; // live-wallpaper mode: frames counted for the occlusion test
};
FrameLoopState& Run_LoopState();
// delta_time: the measured time between the last two frame bodies in microseconds, or the fixed
// frame time of the test aids when one is set.
double Run_DeltaTime();

// Testing aids read from the environment at the start of each pass: STONEWAKE_MAX_FRAMES=N ends
// the game as game_end would once N frames have run; STONEWAKE_NO_PACING=1 runs frames back to
// back; STONEWAKE_SCREENSHOT=F:path[,F:path...] saves presented frame F (counted from 1) as a PNG;
// STONEWAKE_ROOM=F:name[,F:name...] goes to the named room at the end of frame F (so that a room
// the game reaches only through another, which sets up what it needs, can be reached the same way);
// STONEWAKE_CREATE=F:object:x:y[,...] creates an instance of the named object at (x, y), at its
// object's depth and with its Create event, at the end of frame F (an unknown name makes nothing);
// STONEWAKE_HOLD=object:variable:value[,...] sets the instance variable to the number in every
// active instance of the object (its descendants included) at the end of every frame, so that a
// measurement can keep a state for as long as it runs (a player's health while a crowd chases it);
// STONEWAKE_STOP=F[,F...] stops the process (Process_StopSelf) at the end of frame F, once its
// screenshot is saved, until the program that started it lets it go on (a continue signal): that
// program acts on the runner at that frame exactly (moves the pointer), however far behind it is;
// STONEWAKE_NO_DIALOGS=1 answers every dialog at once, as with no display (Dialog_SetUnattended),
// so that a run in a window nobody watches never waits on a message box;
// STONEWAKE_FRAME_LOG=path writes one line a frame that runs its body to the file (made anew):
// the frame's number, the microseconds since the previous frame started (what a player sees), the
// microseconds the frame's own work took, from its start to the end of its presentation, and
// where the time went: the update's step without its collision phase, the collision phase, the
// draw, the presentation, the wait before the frame and the main thread's CPU time in that wait,
// the present's wait for the blank and the CPU time in it, then the bytes the engine's memory
// manager holds (MemoryManager_GetStats: its blocks and pool chunks, not what libraries such as
// the GL driver take from the C heap for themselves).
// fixedFrameTime is set by in-process drivers only (no variable): above 0, every frame measures
// that many microseconds, so that delta_time and what eases by it are the same on every run.
struct FrameTestAids {
  int64_t maxFrames = -1;
  bool noPacing = false;
  double fixedFrameTime = 0;
  std::vector<std::pair<int64_t, std::string>> screenshots;
  std::vector<std::pair<int64_t, std::string>> rooms;
  struct Creation {
    int64_t frame;
    std::string object;
    float x, y;
  };
  std::vector<Creation> creations;
  struct Hold {
    std::string object, variable;
    double value;
  };
  std::vector<Hold> holds;
  std::vector<int64_t> stops;  // frames
  std::string frameLog;  // empty: none
  bool noDialogs = false;
};
FrameTestAids& Run_TestAids();
// Reads the nine variables (anything malformed in one of them, or in one item of a list, leaves
// that aid or item off), and tells the dialogs whether they are attended.
void Run_ReadTestAids();
