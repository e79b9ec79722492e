// Stepping through a with statement's snapshot.
#include "runtime/code/with.h"

#include "runtime/code/code_hooks.h"
#include "runtime/core/memory/memory.h"

// Steps back before reading, so with a snapshot of null, a, b and the cursor on b, the next call
// gives a and the one after meets the null and ends, leaving self on a until With_End.
bool With_Next(WithIterator* it, CInstance** selfSlot) {
  if (!it->instances) return false;
  if (it->cursor == it->instances) return false;
  --it->cursor;
  CInstance* inst = *it->cursor;
  if (!inst) return false;
  *selfSlot = inst;
  return true;
}

void With_End(WithIterator* it, CInstance** selfSlot, CInstance** otherSlot) {
  if (it->instances) {
    MM_FREE(it->instances);
    it->instances = nullptr;
  }
  it->cursor = nullptr;
  *selfSlot = it->savedSelf;
  *otherSlot = it->savedOther;
}

// Returns 0 so the body is skipped, yet saves self and other because With_End runs in every case
// and writes them back.
int code_default::WithBegin(WithIterator* it, CInstance** selfSlot, CInstance** otherSlot,
                            const RValue*) {
  it->savedSelf = *selfSlot;
  it->savedOther = *otherSlot;
  it->instances = nullptr;
  it->cursor = nullptr;
  return 0;
}
