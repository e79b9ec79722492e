// Process-wide state served by the stand-in builtin variables of the areas still to come: the
// legacy score/lives/health state, the cursor sprite, the transition kind, the font texture page
// size and the working directory.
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
extern int32_t g_FontTexturePageSize;
// The data file's folder ("" when its path has none); null until Variable_InitWorkingDirectory.
extern char* g_WorkingDirectory;

// score 0, lives -1, health 100, show score 1, show lives 0, show health 0, cursor sprite -1,
// transition kind 0.
void GameState_SetDefaults();
// Releases the caption strings, the error text and the working directory (exit clean-up).
void GameState_Free();
// At game load, once: the folder of the data file, and the "pwd" lines on the debug console.
void Variable_InitWorkingDirectory(const char* dataFilePath);
