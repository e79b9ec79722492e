// Placeholder write-barrier hooks; replaced by the garbage collector.
#include "runtime/core/value.h"

void GC_BarrierObject(TdObjectBase*) {}
void GC_BarrierArray(ArrayRecord*) {}
