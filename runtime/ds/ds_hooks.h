// What the data structures need from areas beside or above them, filled by start-up.
#pragma once
#include <cstdint>

#include "runtime/core/value.h"

struct DsHooks {
  // A draw in [0, |n|) from the engine's random generator (shuffles). n is never 0. The default
  // is a small generator of this area's own, so shuffles work before start-up installs the
  // engine's (whose draws rollback and input recording reproduce).
  uint32_t (*randomIntBelow)(int32_t n);
  // Runs at the end of DS_FreeAll: the async_load map index goes back to -1. Null: nothing.
  void (*onFreeAll)();
  // ds_grid_to_mp_grid: marks the cells of motion-planning grid `mpGrid` blocked or free from
  // data-structure grid `dsGrid` (callable may be null), reporting its own errors. Null (no
  // motion-planning grids yet): the builtin refuses with the size error.
  void (*mpGridFromDSGrid)(int32_t mpGrid, int32_t dsGrid, RValue* callable, CInstance* self,
                           CInstance* other);
};
DsHooks& DS_Hooks();
