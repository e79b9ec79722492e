// The engine's memory manager: header blocks with guard words from the C heap, small blocks
// from fixed-size pools. Every engine allocation passes a source tag and line.
#pragma once
#include <cstddef>
#include <cstdint>

void* MemoryManager_Alloc(uint64_t size, const char* tag, int line, bool clear);
void MemoryManager_Free(void* p);
void* MemoryManager_ReAlloc(void* p, uint64_t size, const char* tag, int line);
void* MemoryManager_ReAllocField(void** field, uint64_t size, const char* tag, int line);
void* MemoryManager_AllocAligned(uint64_t size, uint64_t alignment, const char* tag, int line,
                                 bool clear);
bool MemoryManager_IsOwnBlock(const void* p);
// The bytes a block can hold (at least what was asked for it; a pool element holds its size
// class); 0 for null or a block the manager did not make.
uint64_t MemoryManager_BlockSize(const void* p);
void MemoryManager_GetUsage(uint64_t* used, uint64_t* freeBytes, uint64_t* peak);
// The calling thread's allocation meter: while it is on, the bytes this thread asks of the
// manager are added up (each new block's size, and what a reallocation grows a block by in
// place; frees take nothing off), so code run under a bound (the debugger's watches) can be
// stopped once it has asked for too much. `passed` (may be null) is called from inside each
// allocation that would take the count past `limit`, before that allocation is granted; it must
// not allocate, and may move the limit and the bound. An allocation that would
// take the count past the bound is refused before anything is taken from the heap: it returns
// null (with no out-of-memory report) and is not counted, only numbered among the refusals. What
// the pools' own chunks take is not counted (their elements are).
// Starting sets the count and the refusals to 0 and the bound to none; both figures stay
// readable after the meter stops.
void MemoryManager_StartMeter(uint64_t limit, void (*passed)());
void MemoryManager_SetMeterLimit(uint64_t limit);
void MemoryManager_SetMeterBound(uint64_t bound);
uint64_t MemoryManager_MeteredBytes();
uint64_t MemoryManager_MeterRefusals();
void MemoryManager_StopMeter();
// Whether the calling thread's meter is on (code under a bound is running).
bool MemoryManager_MeterOn();
// Whether the calling thread's meter has refused a request since it started (false once it
// stops): read inline where the game's routines call builtins and store values, so that metered
// code (a game script a debugger's watch calls) stops at its next call or store after a refusal
// instead of going on with what it could not have.
namespace memory_meter {
extern thread_local bool t_refused;
}
inline bool MemoryManager_MeterHasRefused() { return memory_meter::t_refused; }
// For long work that asks for little or nothing as it goes on (a builtin's loop of steps, a
// wait): runs the meter's callback as an allocation past its limit would (the code it meters may
// be stopped there for its time) and tells whether that code is stopped: something it asked for
// was refused, or its bound refuses every new byte. False while the meter is off (one test).
bool MemoryManager_MeterStopped();
// While one is in scope on the thread, the meter counts what the thread asks for but refuses
// none of it (neither at the bound nor by an injected fault): for what the runtime itself needs
// to go on, whose size follows from what the metered code already has (a call's copy of its
// arguments, the collector's entry for an object, the world's index node for an instance, the
// prepared form of a unit of code), or that is made once (a shared prototype, the record of an
// error). So it stays whole (the collector's tables and the world's index never lose an entry to
// a bound), and the code's own requests, which are refused, bound it too: code that goes on
// past its bound is stopped at its next check. Only an exhausted heap leaves such a request
// without a block. It costs the caller a thread-local increment; only slow paths take one.
class MemoryMeterGrant {
 public:
  MemoryMeterGrant();
  ~MemoryMeterGrant();
  MemoryMeterGrant(const MemoryMeterGrant&) = delete;
  MemoryMeterGrant& operator=(const MemoryMeterGrant&) = delete;
};
// What metered code adds to the runtime's own tables for the rest of the process (a variable
// name, and the growth of the tables that hold it): while one is in scope on the thread, each
// request is counted and refused as outside a grant (whatever grant is open), and also on the
// process's account of
// what metered code has kept, which never passes its bound (kMeterKeptBound unless set): a
// request that would take the account past it is refused. So code run again and again under a
// bound (a debugger's watches) cannot grow the runtime's tables without end, however little
// each run adds. The account is shared by every thread and never goes down.
constexpr uint64_t kMeterKeptBound = uint64_t(16) << 20;
class MemoryMeterKeep {
 public:
  MemoryMeterKeep();
  ~MemoryMeterKeep();
  MemoryMeterKeep(const MemoryMeterKeep&) = delete;
  MemoryMeterKeep& operator=(const MemoryMeterKeep&) = delete;
};
uint64_t MemoryManager_MeterKeptBytes();
void MemoryManager_SetMeterKeptBound(uint64_t bound);
// Puts bytes on the kept account for what a failed bounded run made that the game still names
// (it stays for the rest of the process, as the names do); the account stops at its bound.
void MemoryManager_KeepOnAccount(uint64_t bytes);
// Whether the kept account has that many bytes left.
bool MemoryManager_KeptAccountHas(uint64_t bytes);
// Refuses the calling thread's metered code as a request past the bound is refused (counted
// among the refusals, not the requests); nothing while the meter is off.
void MemoryManager_RefuseMeterRequest();
// Memory that metered code takes outside the manager (a library's own heap, a standard
// container, a tree it builds as it goes): counted as a request of that many bytes would be
// (the limit's callback, the bound, an injected fault). False when the meter refuses it: the
// caller is then not to take the memory, and fails as it would without it. True while the
// meter is off.
bool MemoryManager_ChargeMeter(uint64_t bytes);
// The requests the meter could refuse since it started (each allocation, each growth and each
// charge outside a grant, refused or not), and fault injection for the tests of what code does
// without memory: the meter refuses its nth such request from now (1: the next; counted from the
// meter's next start while it is off), as it refuses one past the bound; with `persistent`, that
// one and every later one of the run. With `grantedToo` granted requests are numbered and
// refused as well, as an exhausted heap would refuse them (for the tests of the runtime's own
// tables without memory). 0 clears the fault; a start consumes a fault set while the meter was
// off, and a stop clears any.
uint64_t MemoryManager_MeterRequests();
void MemoryManager_SetMeterFault(uint64_t nth, bool persistent = false, bool grantedToo = false);
typedef void (*MemoryReportCallback)(void* user, const char* key, uint64_t value);
void MemoryManager_ReportUsage(MemoryReportCallback cb, void* user, bool quiet);
void MemoryManager_Init();
// True once MemoryManager_Init has run (small requests then come from the pools).
bool MemoryManager_PoolsEnabled();
// Gives the calling thread's cached pool elements back to their pools, so that the pools' counts
// of elements handed out are those in use (a measurement's; the cache fills again as it goes).
void MemoryManager_ReturnThreadCache();

// Guard words of a header block, at user pointer - 20 and - 16; cleared when the block is freed.
constexpr uint32_t MEMORY_GUARD_1 = 0xDEADC0DE;
constexpr uint32_t MEMORY_GUARD_2 = 0xBAADB00B;
constexpr size_t MEMORY_HEADER_SIZE = 32;

// Index of the free/realloc lock stripe of a pointer (0..31).
int MemoryManager_StripeIndex(const void* p);

// When the heap is exhausted, Core_Hooks().outOfMemory is called with the failure text and
// flag 1 (after the totals are printed).

// Statistics of header blocks (pool elements are not counted; pool chunks are).
struct MemoryManagerStats {
  int64_t bytesInUse;
  uint64_t peakBytes;
  int32_t liveBlocks;
};
void MemoryManager_GetStats(MemoryManagerStats* out);

// The C heap behind header blocks. Tests substitute it to simulate exhaustion and to observe
// what is handed back; null restores malloc/free.
struct MemoryManagerHeapFunctions {
  void* (*alloc)(size_t);
  void (*free)(void*);
};
void MemoryManager_SetHeapFunctions(const MemoryManagerHeapFunctions* fns);

void* MemoryManager_CMalloc(size_t size);
void* MemoryManager_CAlloc(size_t count, size_t size);
void* MemoryManager_CRealloc(void* p, size_t size);
void MemoryManager_CFree(void* p);
char* MemoryManager_StrDup(const char* text);

void VM_Free(void* p);

// Profiling and trace hooks around costly operations; no trace capture exists, so they do nothing.
void Trace_BeginScope(const char* label);
void Trace_EndScope();
void TraceLog_WriteEvent(const char* format, ...);

// A memory-manager copy of a C text (null stays null); a followed by b (null counts as absent).
// Null when the memory manager has no block for the copy.
char* String_Duplicate(const char* text);
char* String_Concat(const char* a, const char* b);

#define MM_ALLOC(size, clear) MemoryManager_Alloc((size), __FILE__, __LINE__, (clear))
#define MM_REALLOC(p, size) MemoryManager_ReAlloc((p), (size), __FILE__, __LINE__)
#define MM_FREE(p) MemoryManager_Free(p)

// Class-level allocation for engine types: zero-filled blocks from the memory manager. The
// global operator new is left alone (the standard library, SDL and GL drivers use it). The
// allocation functions do not throw, so a `new` the memory manager has no block for (the heap is
// exhausted, or the allocation meter refused it) gives null and runs no constructor: a caller
// that can be reached under a bound checks what it got.
#define SW_ENGINE_ALLOC                                                                     \
  static void* operator new(size_t n) noexcept { return MemoryManager_Alloc(n, __FILE__, __LINE__, true); } \
  static void* operator new[](size_t n) noexcept { return MemoryManager_Alloc(n, __FILE__, __LINE__, true); } \
  static void operator delete(void* p) { MemoryManager_Free(p); }                            \
  static void operator delete[](void* p) { MemoryManager_Free(p); }                          \
  static void* operator new(size_t, void* where) { return where; }                          \
  static void operator delete(void*, void*) {}
