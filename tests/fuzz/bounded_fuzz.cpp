// Fuzz entry of bounded evaluation (a debugger's watch): the input's code unit runs under the
// bounds a watch has, with the meter made to refuse the request the input picks (once, or from
// there on). The unit can call every builtin and a native script that reads its arguments
// (script id 100000). Whatever was refused, nothing may crash or leak, a run in which a request
// was refused fails (as a watch answers "Unable to evaluate") with no value, and the bounded
// state is gone when the run ends: the meter off, nothing of the run's own left to take back.
//
// Its memory: what the runtime keeps from run to run is the variable names the runs made (at most
// the 16 MiB account of what metered code may keep) and the high-water marks of its tables and
// pools; nothing else is to grow, since between runs the entry does what the frame loop does
// between frames and every run's creations are taken back. The rest of a libFuzzer run's resident
// memory is the address sanitizer's: its quarantine of freed blocks (256 MB by default, mostly
// the 64 MB arrays of the seeds near a watch's bound), its free lists and shadow, beside the one
// run in progress (up to the bound the input picks). The "rss:" libFuzzer prints is the peak
// (getrusage), not the current figure, so one run that holds much at once sets it for the rest.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "runtime/code/code_unit.h"
#include "runtime/core/core_hooks.h"
#include "runtime/core/error_report.h"
#include "runtime/core/memory/memory.h"
#include "runtime/core/memory/nursery.h"
#include "runtime/core/metering/metered_creations.h"
#include "runtime/core/objects/object_services.h"
#include "runtime/core/timing.h"
#include "runtime/vm/vm.h"
#include "runtime/vm/vm_context.h"
#include "runtime/vm/vm_hooks.h"
#include "tests/fuzz/bounded_fuzz.h"
#include "tests/support/vm_assembler.h"
#include "tests/support/vm_world.h"

namespace {

constexpr size_t kMaxBlock = 256u << 20;  // larger engine allocations fail (as memory running out)

void* CappedAlloc(size_t n) { return n > kMaxBlock ? nullptr : malloc(n); }

void Fail(const char* what) {
  fprintf(stderr, "bounded evaluation fuzz: %s\n", what);
  abort();
}

// A native script as the game's are: it reads each argument, and answers their count.
RValue& CountArguments(CInstance*, CInstance*, RValue& result, int argc, RValue** argv) {
  double sum = 0;
  for (int i = 0; i < argc; ++i) sum += argv[i]->Kind() == VALUE_REAL ? 1 : 0;
  RValue::FreeIfOwningNoThrow(result);
  result.ConstructFromDouble(double(argc) + sum * 0);
  return result;
}

bool ScriptByIndex(int32_t index, ScriptRecordView* out) {
  if (index != 0) return false;
  *out = ScriptRecordView{"fuzz_native_script", 0, CountArguments, nullptr, nullptr};
  return true;
}

int64_t g_fakeClock = 0;
// Where the run began, on the fake clock and on the runtime's own.
int64_t g_runFake = 0, g_runReal = 0;

bool Init() {
  static const MemoryManagerHeapFunctions heap = {CappedAlloc, free};
  MemoryManager_SetHeapFunctions(&heap);
  VMWorld_Start(ScriptByIndex);
  Core_Hooks().outOfMemory = [](const char* message, int) { Error_Report("%s", message); };
  // The run's time bound on a clock that moves a little at each read, so that an input stops
  // at the same point on every machine, and never falls behind the time the run has really
  // taken: code that waits (a sleep, in slices that each read the clock once) spends its bound
  // as a watch's wait does, where on reads alone a long sleep slept some twenty thousand slices.
  VM_Hooks().timeMicroseconds = [] {
    g_fakeClock = std::max(g_fakeClock + 5, g_runFake + (Timing_Time() - g_runReal));
    return g_fakeClock;
  };
  atexit([] {
    GC_Shutdown();
    GC_Collect();
  });
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool once = Init();
  (void)once;
  if (size < kBoundedFuzzHeader + 4 || size > 65536) return 0;
  const uint8_t flags = data[0];
  const uint16_t refuse = uint16_t(data[1] | data[2] << 8);
  const uint8_t boundLog = data[3] & 31;
  CCode* unit = VM_NewUnit(data + kBoundedFuzzHeader, size - kBoundedFuzzHeader, "fuzz_watch", 0, 4, 0, 1000000);
  VM_Hooks().debuggerServerExists = (flags & 4) ? [] { return true; } : static_cast<bool (*)()>(nullptr);

  RValue self;
  self.ConstructUndefined();
  TdObjectBase* selfObject = (flags & 2) ? Struct_CreateNew(&self) : nullptr;
  VMDebugBounds bounds;
  bounds.transfers = 20000;
  bounds.microseconds = 100000;
  bounds.bytes = boundLog ? uint64_t(1) << (boundLog + 10) : uint64_t(64) << 20;
  // A watch that succeeds keeps what it made (a list, a camera, an instance), as the code asked;
  // here every run takes it back, answered or not, or the millions of runs would fill the tables
  // with what each asked for, and the entry would weigh its own inputs' leavings.
  bounds.takeBackCreations = true;
  VMDebugSpent spent;
  RValue result;
  result.ConstructUndefined();
  const size_t mark = Metered_Mark();
  g_runFake = g_fakeClock;
  g_runReal = Timing_Time();
  MemoryManager_SetMeterFault(refuse, (flags & 1) != 0);
  const bool answered = VM_RunDebugBounded(unit, reinterpret_cast<CInstance*>(selfObject),
                                           reinterpret_cast<CInstance*>(selfObject), nullptr, &result, bounds, &spent);
  const bool refused = MemoryManager_MeterRefusals() != 0;
  if (MemoryManager_MeterOn()) Fail("the meter is still on after the run");
  if (g_VMBoundedRun) Fail("the run's bounds outlived it");
  if (Metered_Mark() != mark) Fail("what the run made is still noted");
  if (refused && answered) Fail("a run whose request was refused was answered");
  if (refused && result.Kind() != VALUE_UNDEFINED) Fail("a refused run gave a value");
  RValue::FreeIfOwningNoThrow(result);
  RValue::FreeIfOwningNoThrow(self);
  delete unit;
  Error_ResetState();
  // Between runs, what the frame loop does between frames: the frame's temporary memory is
  // rewound, and the collector takes what the run left (a complete pass, here, so that what is
  // held after a run is the same whatever ran before it).
  Nursery_Reset();
  GC_Collect();
  return 0;
}
