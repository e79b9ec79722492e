// What the interpreter needs of areas on its own floor or above (the debugger link, the profiler,
// extensions, the runner's message pump), as one table. Only the shell's start-up fills it
// (tests may replace entries); every entry starts at null (the interpreter then does without),
// the clock at the runtime's one clock.
#pragma once
#include <cstdint>
#include <functional>

#include "runtime/core/timing.h"
#include "runtime/core/value.h"

class CInstance;
struct VMExecContext;
struct VMBreakpoint;

struct VMHooks {
  // The debugger link: whether its server object exists (the run then uses the debug loop),
  // the service tick, the pause loop, and the evaluation of a breakpoint condition (false when
  // it failed; the result is written to *result).
  bool (*debuggerServerExists)() = nullptr;
  void (*debugTick)() = nullptr;
  void (*debugPauseLoop)() = nullptr;
  bool (*evaluateCondition)(const void* message, int32_t length, double* result) = nullptr;
  // Whether the data file enables breakpoint conditions.
  bool (*breakpointConditionsEnabled)() = nullptr;
  // Calls extension function `id` (code index - 500000); false when no function is bound to it.
  bool (*callExtension)(CInstance* self, CInstance* other, int32_t id, int32_t argc, RValue* args,
                        RValue* result) = nullptr;
  // The microsecond clock the debug loop services the debugger by.
  int64_t (*timeMicroseconds)() = Timing_Time;
  // The time the calling thread has waited for a core, on that clock's scale
  // (plat::ThreadCoreWaitMicroseconds): debugger code is given its time bound in time it could
  // run, so what a loaded machine adds to the clock meanwhile moves its deadline on
  // (VM_RunDebugBounded). Null: none is known, and every microsecond of the clock counts.
  int64_t (*coreWaitMicroseconds)() = nullptr;
  // What puts the draw state back as it is now (targets, GPU states, shader, colour, font,
  // matrices, ...): a debugger's code run (the outermost, VM_RunDebugBounded) takes it before it
  // starts and calls it once it has ended, however it ended, before what it made is taken back.
  std::function<void()> (*keepDrawState)() = nullptr;
};
VMHooks& VM_Hooks();
// The time debugger code is not charged for: the thread's wait for a core
// (VMHooks::coreWaitMicroseconds; none without one) and the runtime's own work on the thread
// (runtime/core/metering/own_work.h: a library loaded at a feature's first use). Both are the
// thread's own counts on the runtime's clock only: with another clock (a test's, moved by its
// reads) they count nothing, so that what the machine's load puts in them cannot reach a count
// of reads; a test that gives both a clock and a wait gives their scale.
int64_t VM_CoreWaitMicroseconds();

// Step control of the debug loop (set by the debugger link): mode -1 none, 0 into, 1 over,
// 2 out; a pause request stops at the next instruction.
struct VMStepState {
  int32_t mode;
  int32_t startDepth;
  int32_t startLine;
  const char* startSource;
  const void* startCode;
  bool pauseRequested;
};
VMStepState& VM_StepState();
// A step command: the step starts at the running code's line and depth (line -1 and depth 0
// without a run) in the given mode.
void VM_BeginStep(int32_t mode);
