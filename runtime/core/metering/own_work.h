// Work the runtime does for itself the first time something is used (loading the libraries a
// feature needs), which is not the work of the code that happened to use it first. Code run
// under a time bound (a debugger's watch, VM_RunDebugBounded) is not charged for it: while a
// RuntimeOwnWork is in scope on a thread, the time it lasts is the runtime's, and the bound puts
// its deadline off by it as it does by the thread's wait for a core (VM_CoreWaitMicroseconds).
// So a watch whose video_open is the game's first opens the video as a later one does, while a
// watch that spends its own time still fails whole.
//
// Threads: each thread keeps its own count; a scope is the calling thread's.
#pragma once
#include <cstdint>

class RuntimeOwnWork {
 public:
  RuntimeOwnWork();
  ~RuntimeOwnWork();
  RuntimeOwnWork(const RuntimeOwnWork&) = delete;
  RuntimeOwnWork& operator=(const RuntimeOwnWork&) = delete;

 private:
  int64_t m_start;      // Timing_Time at the scope's start
  int64_t m_coreWait;   // the thread's wait for a core then
};

// What the calling thread's scopes have lasted, on Timing_Time's scale, less what of that time the
// thread waited for a core (which is counted as such already): a count that only grows.
int64_t RuntimeOwnWork_Microseconds();
