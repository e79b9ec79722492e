// The with statement: a snapshot of the instances (or the struct) a target designates, visited
// in reverse collection order with self set to each and other set to the enclosing self.
//
// Generated code: when With_Begin(...) > 0, run the body, then repeat it while With_Next(...)
// is true; in every case call With_End(...) afterwards (bdl::WithScope in routine.h does this).
#pragma once
#include <cstdint>

#include "runtime/core/value.h"

struct WithIterator {
  CInstance* savedSelf;
  CInstance* savedOther;
  CInstance** instances;  // memory-manager snapshot, entry 0 is always null; or null
  CInstance** cursor;     // moves towards the start
};

// > 0 when the body must run at least once (then *selfSlot is the first instance and
// *otherSlot the old self); -1 or 0 when nothing is visited (self and other unchanged).
int With_Begin(WithIterator* it, CInstance** selfSlot, CInstance** otherSlot, const RValue* target);
bool With_Next(WithIterator* it, CInstance** selfSlot);
void With_End(WithIterator* it, CInstance** selfSlot, CInstance** otherSlot);
int With_CollectObjectInstances(WithIterator* it, CInstance** selfSlot, CInstance** otherSlot,
                                int objectIndex);
