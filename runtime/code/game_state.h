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
// The data file's folder as its path was given ("" when the path has none); null until
// Variable_InitWorkingDirectory, and again once the game is unloaded.
extern char* g_WorkingDirectory;

// score 0, lives -1, health 100, show score 1, show lives 0, show health 0, cursor sprite -1,
// transition kind 0.
void GameState_SetDefaults();
// Releases the caption strings, the error text and the working directory (exit clean-up).
void GameState_Free();
// At game load, once (nothing when the folder is already made): the folder of the data file's
// path as it was given, up to and including its last '/' (else its last '\'); empty when the
// path has neither or the separator is its first character. Writes the "pwd" lines (73 number
// signs, "####!!!!$$$$$$ pwd - <folder>", the number signs again) with the start-up's lines on
// the progress console.
void Variable_InitWorkingDirectory(const char* dataFilePath);
// Forgets the folder (a game's unload does): the next Variable_InitWorkingDirectory makes it anew.
void Variable_FreeWorkingDirectory();
