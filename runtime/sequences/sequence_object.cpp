/*
 * Stamps new and changed objects from one shared counter and lets a reader ask what changed since
 * its own stamp.
 */
#include "runtime/sequences/sequence_object.h"

#include "runtime/core/objects/gc.h"

namespace {
int32_t g_changeCounter = 1;
}  // namespace

int32_t Sequence_ChangeCounter() { return g_changeCounter; }

void SequenceObject_Discard(CSequenceBaseClass* obj) {
  if (obj && !g_GCEnabled) delete obj;
}

CSequenceBaseClass::CSequenceBaseClass() : TdObjectBase(0, VALUE_UNSET) {
  GC_RegisterNewObject(this);
  modifiedStamp = refreshStamp = g_changeCounter++;
  objectKind = 0;
}

bool CSequenceBaseClass::IsModifiedSince(int32_t stamp) {
  // A new object's refreshStamp is already one behind the counter, so its first query refreshes.
  if (refreshStamp < g_changeCounter) {
    Refresh();
    refreshStamp = g_changeCounter;
  }
  return stamp < modifiedStamp;
}

void CSequenceBaseClass::MarkModified() { modifiedStamp = g_changeCounter++; }
