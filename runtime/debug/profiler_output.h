// Where the profiler's results go: its start-up (with the -profiledump file placed in the save
// area), the text dump, and the packed block of the debugger's status reply. The profiler
// itself (runtime/code/profiler.h) sits below every area that brackets work.
#pragma once
#include <cstddef>
#include <cstdint>

class DebugWriter;

// Starts the profiler for a run unless the data file disables debug support. dumpName: the
// -profiledump name, or null/empty; it is always resolved inside the save area (a name that
// leaves it is refused: profiling runs, the dumps fail with a console line). gamePath heads the
// dump.
void Profiler_Start(const char* dumpName, int32_t intervalSeconds, const char* gamePath);
void Profiler_Stop();
// The frame loop's calls; FrameEnd dumps when the interval has passed.
void Profiler_FrameBegin();
void Profiler_FrameEnd();
// Writes the dump file now (the totals since the start).
void Profiler_Dump();
void Profiler_DumpAtExit();
// What a debugger reply carried of the profile: whether it held counted frames, and the stream
// words it held.
struct ProfilerBlockTaken {
  bool frames = false;
  size_t streamWords = 0;
};
// Appends the profile block to a debugger reply. The counts start over only once the reply is
// sure to carry it (Profiler_DebuggerBlockKept): a block cut from its reply is sent again.
ProfilerBlockTaken Profiler_WriteDebuggerData(DebugWriter& out);
void Profiler_DebuggerBlockKept(const ProfilerBlockTaken& taken);
