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
};
VariablesHooks& Variables_Hooks();
