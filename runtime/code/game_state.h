// Process-wide state served by the global builtin variables: the legacy score/lives/health
// state, error state, the argument context of the running code and the working directory, and
// the registration of every builtin variable.
#pragma once
#include <cstdint>

#include "runtime/core/value.h"

// Legacy game state (defaults from GameState_SetDefaults at pre-initialisation; saved and
// loaded by game_save / game_load).
extern int32_t g_Score;
extern int32_t g_Lives;
extern double g_Health;
extern uint8_t g_ShowScore, g_ShowLives, g_ShowHealth, g_ShowScoreSet;
extern SharedString* g_CaptionScore;
extern SharedString* g_CaptionLives;
extern SharedString* g_CaptionHealth;
extern int32_t g_CursorSprite;
extern int32_t g_TransitionKind;
// Error state (set by the runtime error handling).
extern uint8_t g_ErrorOccurred;
extern SharedString* g_ErrorLast;
extern int32_t g_FontTexturePageSize;
// The data file's folder ("" when its path has none); null until Variable_InitWorkingDirectory.
extern char* g_WorkingDirectory;

// The argument array and count of the running script (kept by the interpreter and by calls of
// scripts through it).
struct ArgumentContext {
  RValue* args;
  int32_t count;
};
extern ArgumentContext g_ArgumentContext;

// score 0, lives -1, health 100, show score 1, show lives 0, show health 0, cursor sprite -1,
// transition kind 0.
void GameState_SetDefaults();
// Releases the caption strings and the error text (exit clean-up).
void GameState_Free();
// At game load, once: the folder of the data file, and the "pwd" lines on the debug console.
void Variable_InitWorkingDirectory(const char* dataFilePath);

// Registration in index order: instance variables, then globals, then the platform, rollback and
// live-wallpaper variables of other areas.
void BuiltinVariable_RegisterAll();
void BuiltinVariable_RegisterInstanceVars();
void BuiltinVariable_RegisterGlobals();
// Registration routines of the other areas, called by BuiltinVariable_RegisterGlobals in this
// order; each area installs its own (null: nothing registered).
struct BuiltinVariableAreaHooks {
  void (*platform)();       // os_type .. browser_height
  void (*rollback)();       // RollbackVariables_Register
  void (*liveWallpaper)();  // wallpaper_config, wallpaper_subscription_data
};
BuiltinVariableAreaHooks& BuiltinVariable_AreaHooks();
