// Process-wide state that builtin variables of several areas share, kept here below them all:
// the legacy score/lives/health state (the shell's variables, saved games), the cursor sprite
// (input's cursor_sprite, drawn by the frame), the transition kind (the rooms' transition_kind,
// run by the shell's transitions), the font texture page size (drawing's variable) and the
// working directory (the shell's).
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
