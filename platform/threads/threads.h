// Platform layer for locks, threads and thread-local slots. Engine code reaches the operating
// system's threading only through these calls; platform/threads/posix implements them.
#pragma once
#include <cstdint>

namespace plat {

// A recursive lock. Its memory comes from the C runtime heap, never from the engine's
// memory manager (the manager's own locks are built on it).
struct RecursiveLock;
RecursiveLock* RecursiveLock_Create();
void RecursiveLock_Enter(RecursiveLock* lock);
void RecursiveLock_Leave(RecursiveLock* lock);
void RecursiveLock_Destroy(RecursiveLock* lock);

// Starts a thread running fn(arg) with the default stack size. On failure returns false and
// stores the platform error in *error.
typedef void (*ThreadProc)(void* arg);
bool Thread_Create(void** handle, ThreadProc fn, void* arg, int* error);
// Priority 0 below normal, 1 normal, 2 time critical; other values leave the default. A
// request the system refuses (raising priority needs privileges) is ignored.
void Thread_SetPriority(void* handle, int priority);
// Waits without limit for the thread to end and releases its handle.
void Thread_Wait(void* handle);

// Thread-local slots: a small table of per-thread pointer-sized values.
int Tls_Alloc();
void Tls_Set(int slot, void* value);
void* Tls_Get(int slot);

// Number of hardware threads the system reports (at least 1).
int HardwareThreadCount();

// Bytes in use of the C runtime heap (for the memory totals).
uint64_t Heap_BytesInUse();

}  // namespace plat
