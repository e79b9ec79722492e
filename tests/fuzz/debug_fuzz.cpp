// Fuzz entry of the debugger link: the bytes a client sends are fed to the link's packet reader
// in chunks, as they arrive from the socket: the handshake first and then the commands (watches
// and breakpoint conditions whose bytecode the interpreter runs, breakpoints in a loaded code
// unit, variable writes, stack, frame and game-data queries). Then the unit may run: at its
// first break the rest of the stream is served while the interpreter is stopped there, as the
// pause loop serves a debugger. Nothing may crash, hang or read outside the runtime's memory;
// every reply is whole; a client without this run's token is answered by nothing and changes
// nothing, and a session's end leaves no breakpoint and no connection.
//
// Input: byte 0 flags (bit 0 a valid handshake goes first, bit 1 the newer behaviour (conditions
// on breakpoints), bit 2 the unit runs), byte 1 the chunk size (0: all at once), bytes 2-3 (little
// endian) how many of the client's bytes come before the run, then the client's bytes.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/code/code_unit.h"
#include "runtime/code/object_model.h"
#include "runtime/core/core_hooks.h"
#include "runtime/core/debug_messages.h"
#include "runtime/core/error_report.h"
#include "runtime/core/memory/memory.h"
#include "runtime/core/memory/nursery.h"
#include "runtime/debug/debug_internal.h"
#include "runtime/debug/debug_link.h"
#include "runtime/vm/vm.h"
#include "runtime/vm/vm_hooks.h"
#include "runtime/world/rooms/room_change.h"
#include "tests/fuzz/debug_fuzz.h"
#include "tests/support/vm_assembler.h"
#include "tests/support/vm_world.h"

namespace {

constexpr size_t kMaxBlock = 64u << 20;
std::vector<uint8_t> g_unitBytes;
CCode* g_unit = nullptr;

void* CappedAlloc(size_t n) { return n > kMaxBlock ? nullptr : malloc(n); }

void Fail(const char* what) {
  fprintf(stderr, "debug link fuzz: %s\n", what);
  abort();
}

bool Lookup(int32_t index, CodeEntryInfo* out) {
  if (index != 0) return false;
  *out = CodeEntryInfo{"fuzz_unit", g_unitBytes.data(), int32_t(g_unitBytes.size()), 0, 0, 0};
  return true;
}

void PauseHere();

bool Init() {
  static const MemoryManagerHeapFunctions heap = {CappedAlloc, free};
  MemoryManager_SetHeapFunctions(&heap);
  VMWorld_Start(nullptr);
  Core_Hooks().outOfMemory = [](const char* message, int) { Error_Report("%s", message); };
  VMProgram p = VM_Assemble(kDebugFuzzUnit, nullptr);
  if (!p.ok()) Fail(p.error.c_str());
  g_unitBytes = p.bytes;
  g_CompiledCode = false;
  Code_SetDataFileEntries(Lookup, 1);
  g_unit = Code_GetCode(Code_AddCode(0, 0));
  if (!g_unit) Fail("the unit did not load");
  VMHooks& h = VM_Hooks();
  h.debuggerServerExists = [] { return true; };
  h.debugTick = [] {};
  h.debugPauseLoop = PauseHere;
  h.evaluateCondition = Debug_EvaluateCondition;
  h.breakpointConditionsEnabled = Debug_NewerBehaviour;
  atexit([] {
    GC_Shutdown();
    GC_Collect();
  });
  return true;
}

// The session of the running input and what is left of its stream.
struct Feed {
  DebugSession session;
  const uint8_t* bytes = nullptr;
  size_t size = 0;
  size_t chunk = 1;
  bool open = true;
  std::vector<uint8_t> sent;
};
Feed* g_feed = nullptr;

bool AnyBreakpoint() {
  for (int i = 0; i < kVMBreakpointCount; ++i)
    if (Breakpoint_Table()[i].address) return true;
  return false;
}

// Feeds up to `count` more bytes of the stream, chunk by chunk, checking after each chunk.
void FeedBytes(Feed& f, size_t count) {
  const std::string token = kDebugFuzzToken;
  const DebugSend send = [&f](const uint8_t* bytes, size_t n) {
    if (n < 8) Fail("a reply shorter than its header");
    uint32_t magic = 0, total = 0;
    memcpy(&magic, bytes, 4);
    memcpy(&total, bytes + 4, 4);
    if (magic != kDebugPacketMagic || total != n) Fail("a reply whose header does not match its size");
    f.sent.insert(f.sent.end(), bytes, bytes + n);
    return true;
  };
  count = std::min(count, f.size);
  while (f.open && count > 0) {
    const size_t n = std::min(f.chunk, count);
    f.open = Debug_ReadClientBytes(f.session, token, f.bytes, n, send);
    f.bytes += n;
    f.size -= n;
    count -= n;
    // Until the token arrives, nothing is answered and nothing of the game changes.
    if (!f.session.authenticated &&
        (!f.sent.empty() || Debug_IsConnected() || Debug_IsPaused() || AnyBreakpoint()))
      Fail("a client without the token changed something");
  }
}

// The interpreter's break: the rest of the stream is served while it is stopped here.
void PauseHere() {
  if (!g_feed || g_feed->session.reading) return;  // as the link's pause loop: not inside a packet
  Debug_LinkState().paused = true;
  FeedBytes(*g_feed, g_feed->size);
  Debug_LinkState().paused = false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool once = Init();
  (void)once;
  if (size < 4 || size > 65536) return 0;
  const uint8_t flags = data[0];
  std::vector<uint8_t> stream;
  if (flags & 1) stream = DebugFuzz_Handshake(kDebugFuzzToken);
  stream.insert(stream.end(), data + 4, data + size);
  Debug_SetDataFileSwitches((flags & 2) != 0, false);

  Feed f;
  f.bytes = stream.data();
  f.size = stream.size();
  f.chunk = data[1] ? data[1] : stream.size() + 1;
  const bool run = (flags & 4) != 0;
  const size_t handshake = stream.size() - (size - 4);
  const size_t before = run ? handshake + size_t(data[2] | data[3] << 8) : stream.size();
  FeedBytes(f, before);

  if (run && f.open && f.session.authenticated) {
    g_feed = &f;
    Debug_ArmBreakpoints();
    VM_SetInstructionBudget(2000);
    RValue self, result;
    self.ConstructUndefined();
    result.ConstructUndefined();
    TdObjectBase* selfObject = Struct_CreateNew(&self);
    try {
      VM_Execute(g_unit, reinterpret_cast<CInstance*>(selfObject), nullptr, &result, nullptr, 0, nullptr);
    } catch (TdBDLException& e) {
      RValue::FreeIfOwningNoThrow(e.value);
    }
    RValue::FreeIfOwningNoThrow(result);
    RValue::FreeIfOwningNoThrow(self);
    Debug_RestoreBreakpoints();
    g_feed = nullptr;
  }
  FeedBytes(f, f.size);  // what no break took

  Debug_EndSession(f.session);
  if (Debug_IsConnected() || Debug_IsPaused() || AnyBreakpoint())
    Fail("the end of a session left it connected, paused or armed");
  Debug_LinkState() = DebugLinkState{};
  Breakpoint_SetSuspended(false);
  Room_PendingRequest() = kRoomRequestNone;
  VM_StepState() = VMStepState{-1, 0, 0, nullptr, nullptr, false};
  Error_ResetState();
  // Between sessions, as between frames: the frame's temporary memory is rewound, and what the
  // session made is collected now and then.
  Nursery_Reset();
  static int runs = 0;
  if (++runs % 64 == 0) GC_Collect();
  return 0;
}
