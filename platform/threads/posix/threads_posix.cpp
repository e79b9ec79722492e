// POSIX implementation of the platform threading layer (pthreads).
#include "platform/threads/threads.h"

#include <malloc.h>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <new>

namespace plat {

struct RecursiveLock {
  pthread_mutex_t m;
};

// A thread that already holds the lock may enter again, and must leave once for each enter before
// another thread can get in. Running out of memory aborts, so callers never see null.
RecursiveLock* RecursiveLock_Create() {
  auto* lock = static_cast<RecursiveLock*>(malloc(sizeof(RecursiveLock)));
  if (!lock) abort();
  pthread_mutexattr_t attr;
  pthread_mutexattr_init(&attr);
  pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
  pthread_mutex_init(&lock->m, &attr);
  pthread_mutexattr_destroy(&attr);
  return lock;
}
void RecursiveLock_Enter(RecursiveLock* lock) { pthread_mutex_lock(&lock->m); }
void RecursiveLock_Leave(RecursiveLock* lock) { pthread_mutex_unlock(&lock->m); }
void RecursiveLock_Destroy(RecursiveLock* lock) {
  if (!lock) return;
  pthread_mutex_destroy(&lock->m);
  free(lock);
}

namespace {
struct StartBlock {
  ThreadProc fn;
  void* arg;
  // Zero means the thread has not yet stored its id; no running thread has that id.
  std::atomic<pid_t> tid{0};
};
// Owns the start block, which must outlive the thread's start because Thread_SetPriority reads the
// id through it.
struct ThreadHandle {
  pthread_t thread;
  StartBlock* start;
};
void* ThreadTrampoline(void* p) {
  auto* sb = static_cast<StartBlock*>(p);
  sb->tid.store(pid_t(syscall(SYS_gettid)), std::memory_order_release);
  sb->fn(sb->arg);
  return nullptr;
}
}  // namespace

bool Thread_Create(void** handle, ThreadProc fn, void* arg, int* error) {
  auto* h = static_cast<ThreadHandle*>(malloc(sizeof(ThreadHandle)));
  auto* sb = static_cast<StartBlock*>(malloc(sizeof(StartBlock)));
  if (!h || !sb) {
    free(h);
    free(sb);
    if (error) *error = ENOMEM;
    return false;
  }
  // The memory from malloc is raw, so placement new is needed to start the atomic's life at 0.
  new (sb) StartBlock{fn, arg};
  h->start = sb;
  // The error comes back as the return value, not in errno.
  int rc = pthread_create(&h->thread, nullptr, ThreadTrampoline, sb);
  if (rc != 0) {
    sb->~StartBlock();
    free(sb);
    free(h);
    if (error) *error = rc;
    return false;
  }
  *handle = h;
  return true;
}

void Thread_SetPriority(void* handle, int priority) {
  auto* h = static_cast<ThreadHandle*>(handle);
  if (!h) return;
  int nice;
  switch (priority) {
    case 0: nice = 1; break;
    case 1: nice = 0; break;
    case 2: nice = -10; break;
    default: return;
  }
  // The thread publishes its id as its first act; wait briefly for it.
  pid_t tid = 0;
  // Bounded to 1000 yields: if the id is still 0 after that, the request is dropped without a sign
  // to the caller.
  for (int i = 0; i < 1000 && (tid = h->start->tid.load(std::memory_order_acquire)) == 0; ++i)
    sched_yield();
  // Linux keeps the nice value per thread and takes a kernel thread id here, which a pthread_t is
  // not.
  if (tid != 0) setpriority(PRIO_PROCESS, id_t(tid), nice);  // refused requests are ignored
}

void Thread_Wait(void* handle) {
  auto* h = static_cast<ThreadHandle*>(handle);
  if (!h) return;
  // The join comes first because the new thread reads the start block. Afterwards the handle is
  // dangling, so wait only once.
  pthread_join(h->thread, nullptr);
  h->start->~StartBlock();
  free(h->start);
  free(h);
}

namespace {
constexpr int kMaxTlsSlots = 64;
std::atomic<int> g_nextSlot{0};
thread_local void* t_slots[kMaxTlsSlots];
}  // namespace

// Slots are never given back: the 64th call returns 63 and the 65th gets -1, which Tls_Set ignores
// and Tls_Get answers with null.
int Tls_Alloc() {
  int s = g_nextSlot.fetch_add(1);
  return s < kMaxTlsSlots ? s : -1;
}
void Tls_Set(int slot, void* value) {
  if (slot >= 0 && slot < kMaxTlsSlots) t_slots[slot] = value;
}
void* Tls_Get(int slot) { return (slot >= 0 && slot < kMaxTlsSlots) ? t_slots[slot] : nullptr; }

int HardwareThreadCount() {
  long n = sysconf(_SC_NPROCESSORS_ONLN);
  return n > 0 ? int(n) : 1;
}

uint64_t Heap_BytesInUse() {
  struct mallinfo2 mi = mallinfo2();
  // Large blocks that malloc maps directly are counted apart from the arena's, hence the sum.
  return uint64_t(mi.uordblks) + uint64_t(mi.hblkhd);
}

}  // namespace plat
