// Breakpoints and watches of the debugger link. The table itself is the interpreter's (256
// entries; a breakpoint is a break word written over an instruction); this side resolves the
// code addresses the debugger names, owns the condition code, and keeps the code as loaded
// while the debugger reads it: Debug_Tick restores every word before serving the link and arms
// them again after.
#include <cstdint>
#include <map>
#include <vector>

#include "runtime/core/console.h"
#include "runtime/core/debug_messages.h"
#include "runtime/debug/debug_internal.h"
#include "runtime/vm/vm.h"

namespace {
// Condition code by breakpoint address (the interpreter's entry points at the bytes).
std::map<uint32_t*, std::vector<uint8_t>> g_conditions;
}  // namespace

void Debug_AddBreakpoint(uint64_t address, std::vector<uint8_t> condition) {
  uint32_t* word = Debug_ResolveCodeAddress(address);
  if (!word) return;  // outside loaded bytecode
  for (int i = 0; i < kVMBreakpointCount; ++i)
    if (Breakpoint_Table()[i].address == word) return;  // the first entry stays as it is
  const void* data = nullptr;
  if (!condition.empty()) {
    std::vector<uint8_t>& kept = g_conditions[word];
    kept = std::move(condition);
    data = kept.data();
  }
  if (!Breakpoint_Add(word, data, data ? int32_t(g_conditions[word].size()) : 0) && data) g_conditions.erase(word);
}

void Debug_RemoveBreakpoint(uint64_t address) {
  uint32_t* word = Debug_ResolveCodeAddress(address);
  if (!word) return;
  Breakpoint_Remove(word);
  g_conditions.erase(word);
}

void Debug_ClearBreakpoints() {
  // Every instruction gets its loaded word back before the entries are forgotten.
  Breakpoint_RestoreAll();
  Breakpoint_ResetAll();
  g_conditions.clear();
}

void Debug_ArmBreakpoints() { Breakpoint_ArmAll(); }
void Debug_RestoreBreakpoints() { Breakpoint_RestoreAll(); }

void Debug_SetBreakpoints(DebugReader& in) {
  // The whole list is read before any of it is applied: a list cut short changes nothing.
  struct Change {
    uint64_t address;
    bool enable;
    std::vector<uint8_t> condition;
  };
  std::vector<Change> changes;
  const uint32_t count = in.U32();
  for (uint32_t i = 0; i < count && !in.Failed(); ++i) {
    Change c{in.U64(), in.U32() != 0, {}};
    if (Debug_NewerBehaviour()) {
      const uint32_t size = in.U32();
      const uint8_t* bytes = in.Take(size);
      if (bytes) c.condition.assign(bytes, bytes + size);
    }
    if (!in.Failed()) changes.push_back(std::move(c));
  }
  if (in.Failed()) {
    OutputConsole().Output("Debugger sent a breakpoint list cut short; ignored\n");
    return;
  }
  Debug_LinkState().breakpointsReceived = true;
  for (Change& c : changes) {
    if (c.enable)
      Debug_AddBreakpoint(c.address, std::move(c.condition));
    else
      Debug_RemoveBreakpoint(c.address);
  }
}
