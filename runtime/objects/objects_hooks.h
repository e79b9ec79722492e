// What the objects area needs of the areas above it, as one table. Only the shell's start-up
// fills it (tests may replace entries). Every entry starts at null: without the area above, the
// caller does without.
#pragma once
#include <cstdint>

class CInstance;

struct ObjectsHooks {
  // Releases an instance's native attachments before it is freed (null: it has none).
  void (*releaseInstance)(CInstance* inst) = nullptr;
  // The first instance of the running room's active list, linked through CInstance::nextActive
  // (rooms); null, or null returned, when no room runs.
  CInstance* (*roomFirstActive)() = nullptr;
};
ObjectsHooks& Objects_Hooks();
