// Engine locks and threads over the platform layer.
#include "runtime/core/mutex.h"

#include <cstdlib>
#include <new>

#include "platform/clock/clock.h"
#include "platform/threads/threads.h"

Mutex::~Mutex() { Destroy(); }

void Mutex::Init(const char*) {
  if (__atomic_load_n(&m_impl, __ATOMIC_ACQUIRE)) return;
  plat::RecursiveLock* lock = plat::RecursiveLock_Create();
  void* expected = nullptr;
  if (!__atomic_compare_exchange_n(&m_impl, &expected, static_cast<void*>(lock), false,
                                   __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE))
    plat::RecursiveLock_Destroy(lock);  // another thread made it first
}

Mutex* Mutex::Create(const char* name) {
  // The global operator new is the system allocator, so the memory manager may create its
  // own locks this way at any time. Free with delete.
  return new Mutex(name);
}

void Mutex::Lock() {
  void* impl = __atomic_load_n(&m_impl, __ATOMIC_ACQUIRE);
  if (!impl) {
    Init(nullptr);
    impl = __atomic_load_n(&m_impl, __ATOMIC_ACQUIRE);
  }
  plat::RecursiveLock_Enter(static_cast<plat::RecursiveLock*>(impl));
}

void Mutex::Unlock() { plat::RecursiveLock_Leave(static_cast<plat::RecursiveLock*>(m_impl)); }

void Mutex::Destroy() {
  plat::RecursiveLock_Destroy(static_cast<plat::RecursiveLock*>(m_impl));
  m_impl = nullptr;
}

namespace {
// The main-thread marker: set by start-up on the main thread, cleared by Thread_Entry on every
// engine thread.
thread_local bool t_isMain = false;

void Thread_Entry(void* arg) {
  auto* rec = static_cast<ThreadRecord*>(arg);
  t_isMain = false;
  rec->routine(rec);
  __atomic_store_n(&rec->running, 0, __ATOMIC_RELEASE);
}
}  // namespace

bool Thread_Start(ThreadRecord* rec, ThreadRoutine routine, void* data, const char*, int priority) {
  rec->userData = data;
  rec->routine = routine;
  __atomic_store_n(&rec->running, 1, __ATOMIC_RELEASE);
  int err = 0;
  if (!plat::Thread_Create(&rec->handle, Thread_Entry, rec, &err)) {
    rec->handle = nullptr;
    rec->lastError = err;
    __atomic_store_n(&rec->running, 0, __ATOMIC_RELEASE);
    return false;
  }
  plat::Thread_SetPriority(rec->handle, priority);
  return true;
}

void Thread_Join(ThreadRecord* rec) {
  if (!rec->handle) return;
  plat::Thread_Wait(rec->handle);
  rec->handle = nullptr;
}

void Thread_RequestStop(ThreadRecord* rec) {
  if (rec->lock) rec->lock->Lock();
  __atomic_store_n(&rec->stop, 1, __ATOMIC_RELEASE);
  if (rec->lock) rec->lock->Unlock();
}

bool Thread_StopRequested(ThreadRecord* rec) {
  if (rec->lock) rec->lock->Lock();
  bool stop = __atomic_load_n(&rec->stop, __ATOMIC_ACQUIRE) != 0;
  if (rec->lock) rec->lock->Unlock();
  return stop;
}

void Thread_SleepMs(int ms) { plat::SleepMicroseconds(int64_t(ms) * 1000); }
void Thread_SleepUs(int64_t us) { plat::SleepMicroseconds(us); }
int Thread_HardwareThreads() { return plat::HardwareThreadCount(); }
int Thread_TlsAlloc() { return plat::Tls_Alloc(); }
void Thread_TlsSet(int slot, void* value) { plat::Tls_Set(slot, value); }
void* Thread_TlsGet(int slot) { return plat::Tls_Get(slot); }
bool Thread_IsMainThread() { return t_isMain; }
void Thread_MarkMainThread() { t_isMain = true; }
