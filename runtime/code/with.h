// The with statement: a snapshot of the instances (or the struct) a target designates, visited
// in reverse collection order with self set to each and other set to the enclosing self. The
// world takes the snapshot (With_Begin, runtime/world/instances/with_targets.h, reached from here through
// Code_Hooks().withBegin); stepping through it and putting self and other back are here.
//
// Generated code: when Code_Hooks().withBegin(...) > 0, run the body, then repeat it while
// With_Next(...) is true; in every case call With_End(...) afterwards (bdl::WithScope in
// routine.h does this).
#pragma once
#include <cstdint>

#include "runtime/core/value.h"

// What withBegin answers when it had no memory for the snapshot: nothing is visited, and code
// under a bound fails there.
constexpr int kWithNoMemory = -2;

struct WithIterator {
  CInstance* savedSelf;
  CInstance* savedOther;
  CInstance** instances;  // memory-manager snapshot, entry 0 is always null; or null
  CInstance** cursor;     // moves towards the start
};

bool With_Next(WithIterator* it, CInstance** selfSlot);
void With_End(WithIterator* it, CInstance** selfSlot, CInstance** otherSlot);
