// What the language builtins need of the areas above them (instances and their objects), as one
// table. Only the shell's start-up fills it (tests may replace entries). Every entry starts at a
// default that works without those areas: no instances exist. Entries are never null. The game
// speed builtins read and set the game clock (runtime/clock/game_clock.h) directly.
#pragma once
#include <cstdint>

class CInstance;
class TdObjectBase;

namespace language_default {
// Self, other and the global object only.
TdObjectBase* TargetObject(CInstance* self, CInstance* other, int32_t target);
// -1.
int32_t InstanceId(TdObjectBase* instance);
// Null.
const char* InstanceObjectName(TdObjectBase* instance);
}  // namespace language_default

struct LanguageHooks {
  // ---- instances (variables) ----
  // The first object a target names, as the instance walk gives it: -1 self, -2 other, -3 all,
  // -5 the global object, an object index or an instance id. Null when none.
  TdObjectBase* (*targetObject)(CInstance* self, CInstance* other, int32_t target) =
      language_default::TargetObject;
  // An instance's id.
  int32_t (*instanceId)(TdObjectBase* instance) = language_default::InstanceId;
  // The name of an instance's object, or null.
  const char* (*instanceObjectName)(TdObjectBase* instance) = language_default::InstanceObjectName;
};

LanguageHooks& Language_Hooks();
// Puts back the defaults (tests).
void Language_ResetHooks();
