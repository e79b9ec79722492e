// Fuzz entry of the bytecode interpreter: one input is a small header and the bytes of up to two
// code units (a unit run with VM_Execute and a script it may call), prepared, disassembled and
// run with an instruction budget. Nothing may crash, hang or read outside the runtime's memory;
// errors are runtime errors (script exceptions) and are caught here.
//
// Header: byte 0 flags (bit 0 debug loop, bits 1-2 argument count, bit 3 a struct as self, bit 4
// a second unit), byte 1 the units' declared argument count, byte 2 their locals count, byte 3
// their code flags (low 3 bits), bytes 4-5 the second unit's start (in words, little endian).
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "runtime/code/code_unit.h"
#include "runtime/core/core_hooks.h"
#include "runtime/core/error_report.h"
#include "runtime/core/memory/memory.h"
#include "runtime/core/memory/nursery.h"
#include "runtime/core/objects/object_services.h"
#include "runtime/vm/vm_hooks.h"
#include "runtime/vm/vm_strings.h"
#include "tests/support/vm_assembler.h"
#include "tests/support/vm_world.h"

namespace {

constexpr size_t kMaxBlock = 64u << 20;  // larger engine allocations fail (as memory running out)
CCode* g_script = nullptr;
bool g_debugLoop = false;

void* CappedAlloc(size_t n) { return n > kMaxBlock ? nullptr : malloc(n); }

bool ScriptByIndex(int32_t index, ScriptRecordView* out) {
  if (index != 0 || !g_script) return false;
  *out = ScriptRecordView{"fuzz_script", 0, nullptr, g_script, nullptr};
  return true;
}

bool Init() {
  static const MemoryManagerHeapFunctions heap = {CappedAlloc, free};
  MemoryManager_SetHeapFunctions(&heap);
  VMWorld_Start(ScriptByIndex);
  Core_Hooks().outOfMemory = [](const char* message, int) { Error_Report("%s", message); };
  static const char* const kStrings[] = {"ab", "x", "boom", "hp", "1", "message", "code", ""};
  VM_SetDebugStrings(kStrings, 8);
  VM_Hooks().debuggerServerExists = [] { return g_debugLoop; };
  // What is still collectable is collected at exit, as the runner's shutdown does.
  atexit([] {
    GC_Shutdown();
    GC_Collect();
  });
  return true;
}

CCode* MakeUnit(const uint8_t* bytes, size_t n, const uint8_t* header) {
  return VM_NewUnit(bytes, n, "fuzz_unit", header[1] & 7, header[2] & 7, header[3] & 7, 1000000);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool once = Init();
  (void)once;
  if (size < 6 || size > 4096) return 0;
  const uint8_t* header = data;
  const uint8_t* code = data + 6;
  size_t n = size - 6;
  size_t split = n;
  if (header[0] & 16) {
    size_t at = 4 * size_t(header[4] | header[5] << 8);
    if (at < n) split = at;
  }
  CCode* main = MakeUnit(code, split, header);
  g_script = split < n ? MakeUnit(code + split, n - split, header) : nullptr;
  g_debugLoop = (header[0] & 1) != 0;

  RValue args[3];
  int argc = (header[0] >> 1) & 3;
  if (argc > 3) argc = 3;
  for (int i = 0; i < argc; ++i) {
    args[i].ConstructFromDouble(double(i + 1));
    args[i].flags = 0;
  }
  RValue self;
  self.ConstructUndefined();
  TdObjectBase* selfObject = nullptr;
  if (header[0] & 8) selfObject = Struct_CreateNew(&self);

  VM_DisassembleCode("fuzz", main->vmBuffer, nullptr);
  // A transfer may be a caught runtime error (an error report and an exception struct each), so
  // the budget stays small enough for such an input to run in well under a second here.
  VM_SetInstructionBudget(500);
  RValue result;
  result.ConstructUndefined();
  try {
    VM_Execute(main, reinterpret_cast<CInstance*>(selfObject), nullptr, &result, nullptr, argc, args);
  } catch (TdBDLException& e) {
    RValue::FreeIfOwningNoThrow(e.value);
  }
  RValue::FreeIfOwningNoThrow(result);
  for (int i = 0; i < argc; ++i) RValue::FreeIfOwningNoThrow(args[i]);
  RValue::FreeIfOwningNoThrow(self);
  delete main;
  delete g_script;
  g_script = nullptr;
  Error_ResetState();

  // Between runs, as between frames: the frame's temporary memory is rewound (left, its chain of
  // blocks would grow for the whole process), and what the runs made is collected now and then.
  Nursery_Reset();
  static int runs = 0;
  if (++runs % 64 == 0) GC_Collect();
  return 0;
}
