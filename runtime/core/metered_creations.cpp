#include "runtime/core/metered_creations.h"

#include <new>
#include <vector>

#include "runtime/core/memory/memory.h"

namespace {
struct Noted {
  MeteredUndo undo;
  int64_t what;
};
// The log itself is the runtime's: kept in the system heap, outside the meter it serves.
std::vector<Noted>& Log() {
  static std::vector<Noted>* log = new std::vector<Noted>;  // lives for the process
  return *log;
}
}  // namespace

void Metered_NoteCreated(MeteredUndo undo, int64_t what) {
  if (!MemoryManager_MeterOn()) [[likely]] return;
  try {
    Log().push_back(Noted{undo, what});
  } catch (const std::bad_alloc&) {
    // Without memory for the note the creation stays, as a successful run's would.
  }
}

size_t Metered_Mark() { return Log().size(); }

void Metered_Undo(size_t mark) {
  std::vector<Noted>& log = Log();
  // An undo may note nothing (the meter is off by then), but it may destroy what runs code that
  // creates: whatever it notes past the mark goes too.
  while (log.size() > mark) {
    const Noted n = log.back();
    log.pop_back();
    n.undo(n.what);
  }
}

void Metered_Keep(size_t mark) {
  std::vector<Noted>& log = Log();
  if (log.size() > mark) log.resize(mark);
}
