// What the variables area needs of the areas above it, as one table. Only the shell's start-up
// fills it (tests may replace entries). Every entry starts at null: without the area above, the
// caller does without.
#pragma once
#include <cstdint>

struct RValue;
class CInstance;
class TdObjectBase;

struct VariablesHooks {
  // ---- the running code (bytecode interpreter) ----
  CInstance* (*currentSelf)() = nullptr;
  // The static struct of the running code unit (the last stop of a member search).
  TdObjectBase* (*currentStaticStruct)() = nullptr;
  // out = a method value for a script id (100000 + index) named by an unset global.
  void (*makeScriptMethod)(RValue* out, int32_t scriptId) = nullptr;

  // ---- the frame timer (shell) ----
  // The game speed of a game on the frame timer (CFrameTimer::GetFPS).
  double (*getFPS)() = nullptr;
};
VariablesHooks& Variables_Hooks();
