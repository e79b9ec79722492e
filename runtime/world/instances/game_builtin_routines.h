// The routines of the game family that live beside the engine code they bind (instances and game
// control in instance_builtins.cpp, room changes in rooms/room_builtins.cpp, motion, paths and
// motion planning in motion/motion_builtins.cpp); the family's one table (game_builtins.cpp)
// lists them in order.
// Binding files only.
#pragma once
#include "runtime/code/builtin_result.h"
#include "runtime/code/builtins.h"
#include "runtime/core/objects/object.h"

// A boolean result: the real 0 or 1.
inline void Game_ResultFlag(RValue& result, bool b) { Builtin_ResultReal(result, b ? 1.0 : 0.0); }
#define SW_GAME_ROUTINE(name) void name(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)

// ---- instances ----
SW_GAME_ROUTINE(F_InstanceFind);
SW_GAME_ROUTINE(F_InstanceExists);
SW_GAME_ROUTINE(F_InstanceNumber);
SW_GAME_ROUTINE(F_InstanceCreateDepth);
SW_GAME_ROUTINE(F_InstanceCreateLayer);
SW_GAME_ROUTINE(F_InstanceCopy);
SW_GAME_ROUTINE(F_InstanceChange);
SW_GAME_ROUTINE(F_InstanceDestroy);
SW_GAME_ROUTINE(F_InstanceIdGet);
SW_GAME_ROUTINE(F_InstanceDeactivateAll);
SW_GAME_ROUTINE(F_InstanceDeactivateObject);
SW_GAME_ROUTINE(F_InstanceDeactivateRegion);
SW_GAME_ROUTINE(F_InstanceActivateAll);
SW_GAME_ROUTINE(F_InstanceActivateObject);
SW_GAME_ROUTINE(F_InstanceActivateRegion);

// ---- rooms and the game ----
SW_GAME_ROUTINE(F_RoomGoto);
SW_GAME_ROUTINE(F_RoomGotoPrevious);
SW_GAME_ROUTINE(F_RoomGotoNext);
SW_GAME_ROUTINE(F_RoomPrevious);
SW_GAME_ROUTINE(F_RoomNext);
SW_GAME_ROUTINE(F_RoomRestart);
SW_GAME_ROUTINE(F_GameRestart);
SW_GAME_ROUTINE(F_GameLoad);
SW_GAME_ROUTINE(F_GameSave);
SW_GAME_ROUTINE(F_GameSaveBuffer);
SW_GAME_ROUTINE(F_GameLoadBuffer);
SW_GAME_ROUTINE(F_GameChange);
SW_GAME_ROUTINE(F_Sleep);
SW_GAME_ROUTINE(F_SchedulerResolutionSet);
SW_GAME_ROUTINE(F_SchedulerResolutionGet);

// ---- motion and paths ----
SW_GAME_ROUTINE(F_MoveWrap);
SW_GAME_ROUTINE(F_MotionSet);
SW_GAME_ROUTINE(F_MotionAdd);
SW_GAME_ROUTINE(F_PathStart);
SW_GAME_ROUTINE(F_PathEnd);

// ---- motion planning ----
SW_GAME_ROUTINE(F_MpLinearStep);
SW_GAME_ROUTINE(F_MpLinearPath);
SW_GAME_ROUTINE(F_MpLinearStepObject);
SW_GAME_ROUTINE(F_MpLinearPathObject);
SW_GAME_ROUTINE(F_MpPotentialSettings);
SW_GAME_ROUTINE(F_MpPotentialStep);
SW_GAME_ROUTINE(F_MpPotentialPath);
SW_GAME_ROUTINE(F_MpPotentialStepObject);
SW_GAME_ROUTINE(F_MpPotentialPathObject);
SW_GAME_ROUTINE(F_MpGridCreate);
SW_GAME_ROUTINE(F_MpGridDestroy);
SW_GAME_ROUTINE(F_MpGridClearAll);
SW_GAME_ROUTINE(F_MpGridClearCell);
SW_GAME_ROUTINE(F_MpGridClearRectangle);
SW_GAME_ROUTINE(F_MpGridAddCell);
SW_GAME_ROUTINE(F_MpGridGetCell);
SW_GAME_ROUTINE(F_MpGridAddRectangle);
SW_GAME_ROUTINE(F_MpGridAddInstances);
SW_GAME_ROUTINE(F_MpGridPath);
SW_GAME_ROUTINE(F_MpGridDraw);
SW_GAME_ROUTINE(F_MpGridToDsGrid);

#undef SW_GAME_ROUTINE
