// debug_event(name [, silent]): named events that dump statistics or flip diagnostic switches,
// answering with a new struct of what the event reports. A name matches when its first
// characters equal the event's name ("DumpMemoryNow" is "DumpMemory"); the first match in the
// table wins and any other text does nothing beyond the common steps (the trace capture, and the
// name posted to the debugger link when the data file allows it).
//
//   DumpMemory      the memory manager's totals ("totalUsed", "free", "peakUsage", int64)
//   CrashNow        ends the process through the crash report (an abort)
//   VMTraceOn/Off   the interpreter's trace; VMBadRefsIgnore/Crash bad references in bytecode
//   MultithreadGCOn/Off  the collector frees on its own thread from its next pass, or not
//   OutputDebugOn/Off    console output also goes to the debugger's output, or not
//   ResourceCounts  the census of every table ("listCount" ... "instanceCount")
//   DumpInstances   every instance on the runner console
//   GetUsedMem      the process's private memory ("usedMem", int64; -1 when unknown)
//   gg_callback, glDebug, BreakOnError  nothing on this platform
// Printing is left out when silent. Main thread only.
#pragma once

// Registers debug_event in its place of the debug-output builtins.
void DebugEvent_RegisterBuiltins();
