// What the data structures need of the areas beside and above them, as one table. Only the
// shell's start-up fills it (tests may replace entries); every entry starts at the default
// written here.
#pragma once
#include <cstdint>

#include "runtime/core/value.h"

namespace ds_default {
// A small generator of the area's own, so shuffles work without the engine's.
uint32_t RandomIntBelow(int32_t n);
}  // namespace ds_default

struct DsHooks {
  // A draw in [0, |n|) from the engine's random generator (shuffles; n is never 0), whose
  // draws rollback and input recording reproduce (Random_IntBelow of the language area).
  uint32_t (*randomIntBelow)(int32_t n) = ds_default::RandomIntBelow;
  // Runs at the end of DS_FreeAll: the async_load map index goes back to -1 (objects). Null:
  // nothing.
  void (*onFreeAll)() = nullptr;
  // ds_grid_to_mp_grid: marks the cells of motion-planning grid `mpGrid` blocked or free from
  // data-structure grid `dsGrid` (callable may be null), reporting its own errors. Null (no
  // motion-planning grids yet): the builtin refuses with the size error.
  void (*mpGridFromDSGrid)(int32_t mpGrid, int32_t dsGrid, RValue* callable, CInstance* self,
                           CInstance* other) = nullptr;
};
DsHooks& DS_Hooks();
