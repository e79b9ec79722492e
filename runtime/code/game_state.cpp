// The legacy game state and the working directory.
#include "runtime/code/game_state.h"

#include <cstring>

#include "runtime/code/code_variables.h"
#include "runtime/core/console.h"
#include "runtime/core/game_resets.h"
#include "runtime/core/memory/memory.h"

int32_t g_Score = 0;
int32_t g_Lives = -1;
double g_Health = 100;
uint8_t g_ShowScore = 1, g_ShowLives = 0, g_ShowHealth = 0, g_ShowScoreSet = 0;
SharedString* g_CaptionScore = nullptr;
SharedString* g_CaptionLives = nullptr;
SharedString* g_CaptionHealth = nullptr;
int32_t g_CursorSprite = -1;
int32_t g_TransitionKind = 0;
int32_t g_FontTexturePageSize = 1024;
char* g_WorkingDirectory = nullptr;

namespace {
void ReleaseCaptions() {
  for (SharedString** s : {&g_CaptionScore, &g_CaptionLives, &g_CaptionHealth}) {
    if (*s) SharedString::Release(*s);
    *s = nullptr;
  }
}
// The score, lives and health a game kept, what the caption shows of them and the caption's
// texts, the cursor sprite and the transition.
const GameReset kStartGameState("score, lives, health and captions", [] {
  GameState_SetDefaults();
  g_ShowScoreSet = 0;
  ReleaseCaptions();
});
// Each game's folder is its own: the next game of the process (-exit, the tests' boots) makes
// its folder from its own path.
const GameReset kNoWorkingDirectory("working directory", Variable_FreeWorkingDirectory);
}  // namespace

void GameState_SetDefaults() {
  g_Score = 0;
  g_Lives = -1;
  g_Health = 100;
  g_ShowScore = 1;
  g_ShowLives = 0;
  g_ShowHealth = 0;
  g_CursorSprite = -1;
  g_TransitionKind = 0;
}

void Variable_FreeWorkingDirectory() {
  MM_FREE(g_WorkingDirectory);
  g_WorkingDirectory = nullptr;
}

void GameState_Free() {
  ReleaseCaptions();
  Variable_FreeWorkingDirectory();
  CodeVariables_Free();
}

void Variable_InitWorkingDirectory(const char* path) {
  if (g_WorkingDirectory) return;
  if (!path) path = "";
  const char* sep = strrchr(path, '/');
  if (!sep) sep = strrchr(path, '\\');
  size_t n = sep && sep != path ? size_t(sep - path) + 1 : 0;
  g_WorkingDirectory = static_cast<char*>(MM_ALLOC(n + 1, false));
  memcpy(g_WorkingDirectory, path, n);
  g_WorkingDirectory[n] = 0;
  static const char kLine[] = "#########################################################################\n";
  static_assert(sizeof kLine == 75, "73 number signs and a line break");
  ProgressConsole().Output("%s####!!!!$$$$$$ pwd - %s\n%s", kLine, g_WorkingDirectory, kLine);
}
