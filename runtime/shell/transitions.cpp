#include "runtime/clock/game_clock.h"
#include "runtime/shell/transitions.h"

#include "runtime/code/game_state.h"
#include "runtime/core/console.h"
#include "runtime/core/debug_messages.h"
#include "runtime/core/error_report.h"
#include "runtime/core/timing.h"
#include "runtime/code/error.h"
#include "runtime/data/game_data_services.h"
#include "runtime/data/general_info.h"
#include "runtime/data/load_game.h"
#include "runtime/debug/debug_link.h"
#include "runtime/debug/profiler_output.h"
#include "runtime/drawing/draw_state.h"
#include "runtime/drawing/effects/layer_effects.h"
#include "runtime/drawing/frame_draw.h"
#include "runtime/extensions/extension_binding.h"
#include "runtime/graphics/display.h"
#include "runtime/graphics/gif/gif_recording.h"
#include "runtime/graphics/render_state.h"
#include "runtime/input/io_state.h"
#include "runtime/input/virtual_keys.h"
#include "runtime/net/save_load/async_save_load.h"
#include "runtime/shell/command_line.h"
#include "runtime/world/instances/cobject.h"
#include "runtime/world/collision/collision_tree.h"
#include "runtime/world/rooms/game_save.h"
#include "runtime/world/rooms/room.h"
#include "runtime/world/rooms/room_change.h"
#include "runtime/world/rooms/running_room.h"
#include "runtime/shell/frame_loop.h"
#include "runtime/shell/frame_timing.h"
#include "runtime/shell/runner.h"
#include "runtime/window/game_window.h"
#include "runtime/window/window_services.h"

void Run_Start() {
  RunnerState& run = Runner_State();
  if (!run.running) {
    run.running = true;
    Run_StartGame();
  }
  // A close taken while the game loaded (its window closed, or destroyed from outside, before
  // the first frame) ends it as a close in the main loop does, before any frame runs.
  if (run.quitRequested) run.running = false;
  run.waitingForDebugger = false;
  Profiler_Start(Runner_Options().profileDumpFile.c_str(), Runner_Options().profileDumpCount,
                 Runner_StartupFlags().gamePath.c_str());
  FrameLoopState& loop = Run_LoopState();
  loop.frameStartTime = loop.secondStart = Timing_Time();
  loop.framesThisSecond = 0;
  Clock_SetFps(0);
  Runner_ProcessMessages();
  OutputConsole().Output("**********************************.\n");
  OutputConsole().Output("Entering main loop.\n");
  OutputConsole().Output("**********************************.\n");
  loop.previousBodyStart = Timing_Time();
}

void Run_StartGame() {
  EffectsManager::Init();
  OutputConsole().Output("Done g_EffectsManager.Init()\n");
  OutputConsole().Output("Done RenderStateManager\n");
  if (!Object_BuildEventLists()) {
    OutputConsole().Output("Out of memory building the object event lists: the game does not start.\n");
    Runner_State().running = false;
    return;
  }
  OutputConsole().Output("Done ObjectLists\n");
  // A missing or failing initialisation function is the game's runtime error, and the game does
  // not start.
  bool initialised = false;
  Exception_RunGuarded([&] { initialised = Extension_Initialize(); });
  if (!initialised) {
    Runner_State().running = false;
    return;
  }
  OutputConsole().Output("Done Extension_Initialize\n");
  int32_t& request = Room_PendingRequest();
  if (request == kRoomRequestEnd || request == kRoomRequestAbort) {
    DebugConsole().Output("Game ended before loading first room\n");
    Runner_State().running = false;
    return;
  }
  if (request == kRoomRequestRestart || request == kRoomRequestNone) request = Room_First();
  OutputConsole().Output("About to startroom\n");
  // A game without rooms runs without one.
  IO_Clear();
  Room_StartRoom(request, true);
  // A room change asked for while the room started is made at once.
  if (Room_PendingRequest() >= 0) Run_SwitchRoom(Room_PendingRequest());
}

void Run_SwitchRoom(int32_t index) {
  if (GeneralInfo_Get().newerBehaviour)
    DebugConsole().Output("Room switch from %s to %s\n", Room_GetName(g_CurrentRoomIndex), Room_GetName(index));
  if (Debug_NotificationsEnabled())
    Debug_QueueMessage(2, "Room switch from %s to %s", Room_GetName(g_CurrentRoomIndex), Room_GetName(index));
  Room_EndRoom(false);
  Debug_RearmAfterRestart();
  VirtualKey_DeleteAll();  // virtual keys belong to the room they were made in
  IO_Clear();
  if (!Room_StartRoom(index, false)) Room_PendingRequest() = kRoomRequestNone;
}

void Run_EndGame() {
  Game_ClearQueuedLoad();
  AsyncSaveLoad_ResetGroup();
  Gif_FreeAll();
  Room_EndGame();
  VirtualKey_DeleteAll();  // the last room's, as at every room end
  // The extensions' finalisation functions, once the rooms are gone; a missing one is the game's
  // runtime error.
  bool finalised = false;
  Exception_RunGuarded([&] { finalised = Extension_RunFinalFunctions(); });
  if (!finalised) return;
  // The draw state goes back to the game's start: a restarted game draws with no font, colour,
  // alpha, render state, texture filtering or GUI layer size the ended one left.
  Drawing_ResetTextAndColour();
  FrameDraw_ResetGui();
  // The defaults filter textures linearly; as at the display's start, the game's interpolation
  // option decides: a game that keeps its pixels sharp is not drawn blurred after a restart, nor
  // do its tilings blend in the clear texels beside each frame (a dark line at every seam).
  RenderStateManager::SetDefaults();
  Graphics_ResetRenderStates();
  EffectsManager::Cleanup();
  g_RunRoom = nullptr;
  CollisionTree_Reset();
}

void Game_Prepare() {
  if (Clock_FrameTimerMode()) FrameTimer().SetFPS(GeneralInfo_Get().gameSpeed);
  g_Lives = -1;
  g_Score = 0;
  Run_LoopState().stepCounter = 0;
  g_TransitionKind = 0;
  g_CursorSprite = -1;
  // The arrow when the game shows the cursor, else none.
  Window_SetCursor(Window_State().showCursorOption ? 0 : -1);
  // Texture filtering by the game's interpolation option.
  RenderStateManager::SetTexFilterAll(g_Display.interpolate);
}
