// The snapshot a with statement visits: what its target designates (the world's part of
// `with`; stepping through it is the code area's, runtime/code/with.h). The shell installs
// With_Begin as Code_Hooks().withBegin.
#pragma once
#include <cstdint>

#include "runtime/code/with.h"

// > 0 when the body must run at least once (then *selfSlot is the first instance and
// *otherSlot the old self); -1 or 0 when nothing is visited (self and other unchanged), and
// kWithNoMemory when there was no memory for the snapshot.
int With_Begin(WithIterator* it, CInstance** selfSlot, CInstance** otherSlot, const RValue* target);
int With_CollectObjectInstances(WithIterator* it, CInstance** selfSlot, CInstance** otherSlot,
                                int objectIndex);
