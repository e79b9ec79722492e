// What the language builtins need of areas above them (instances and their objects, the frame
// timer), as one table of routines that start-up fills. Every entry has a default that works
// without those areas: no instances exist and the game speed is only remembered.
#pragma once
#include <cstdint>

class CInstance;
class TdObjectBase;

struct LanguageHooks {
  // The first object a target names, as the instance iterator walks it: -1 self, -2 other,
  // -3 all, -5 the global object, an object index or an instance id. Null when none.
  // Default: self, other and the global object only.
  TdObjectBase* (*targetObject)(CInstance* self, CInstance* other, int32_t target);
  // An instance's id. Default: -1.
  int32_t (*instanceId)(TdObjectBase* instance);
  // The name of an instance's object, or null. Default: null.
  const char* (*instanceObjectName)(TdObjectBase* instance);
  // The frame timer's target rate in frames per second (0 or less: none) and the routine that
  // sets it and restarts the timer. Default: a rate kept here, pacing nothing.
  double (*targetFrameRate)();
  void (*setFrameRate)(double framesPerSecond);
};

LanguageHooks& Language_Hooks();
// Puts back the defaults (tests).
void Language_ResetHooks();
