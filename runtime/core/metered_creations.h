// What metered code (a debugger's watch or breakpoint condition: code run under the allocation
// meter) creates in the runtime's tables beyond its own values: data structures, buffers,
// instances and rooms. Each area notes what it adds while the meter is on; the bounded run takes back what
// was noted since it began, newest first, when it fails (memory refused, its time spent, an
// error), so that a watch stopped half way leaves nothing of its own in the tables (not a list it
// made before a later allocation of the same call was refused, nor an instance whose Create event
// was cut short), and watches that fail again and again cannot fill them. What a run that
// succeeds made stays, as the code asked. Main thread only (the meter is the thread's own).
#pragma once
#include <cstddef>
#include <cstdint>

// Takes back one noted creation (given what was noted with it); it must find that the thing is
// gone already (the code destroyed it itself) and do nothing then.
using MeteredUndo = void (*)(int64_t what);
// Notes a creation while the allocation meter is on; nothing otherwise.
void Metered_NoteCreated(MeteredUndo undo, int64_t what);
// Where the log stands: what a run notes from here on is its own.
size_t Metered_Mark();
// Takes back what was noted since the mark, newest first, and forgets it.
void Metered_Undo(size_t mark);
// Forgets what was noted since the mark (it stays made).
void Metered_Keep(size_t mark);
