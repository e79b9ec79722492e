// Engine locks and threads.
#pragma once
#include <cstdint>

// A recursive lock created with a name (the name is not kept). The platform lock's memory comes
// from the C runtime heap, so the memory manager can use Mutexes for its own locks. Lock() on a
// Mutex that was never initialised creates the platform lock first (race-free).
class Mutex {
 public:
  Mutex() = default;
  explicit Mutex(const char* name) { Init(name); }
  ~Mutex();
  Mutex(const Mutex&) = delete;
  Mutex& operator=(const Mutex&) = delete;

  void Init(const char* name);
  static Mutex* Create(const char* name);
  void Lock();
  void Unlock();
  void Destroy();
  bool IsCreated() const { return m_impl != nullptr; }

 private:
  void* m_impl = nullptr;  // platform lock, created by Init
};

class MutexLock {
 public:
  explicit MutexLock(Mutex& m) : m_(m) { m_.Lock(); }
  ~MutexLock() { m_.Unlock(); }
  MutexLock(const MutexLock&) = delete;
  MutexLock& operator=(const MutexLock&) = delete;

 private:
  Mutex& m_;
};

struct ThreadRecord;
typedef int (*ThreadRoutine)(ThreadRecord* record);

// Control block of an engine thread (zero-filled before use). `stop` is the owner's request to
// end, read by the routine under `lock` (the record's "TermMutex", made by the owner); `running`
// is 1 from Thread_Start until the routine has returned.
struct ThreadRecord {
  void* handle;
  volatile int running;
  volatile int stop;
  ThreadRoutine routine;
  void* userData;
  Mutex* lock;
  int lastError;
};

// Starts an engine thread running routine(rec). Priority 0 below normal, 1 normal, 2 time
// critical. False (lastError set, running 0) when the thread could not be created.
bool Thread_Start(ThreadRecord* rec, ThreadRoutine routine, void* data, const char* name,
                  int priority);
// Waits without limit for the thread to end; a record that never started returns at once.
void Thread_Join(ThreadRecord* rec);
// Sets `stop` under the record's lock (when it has one).
void Thread_RequestStop(ThreadRecord* rec);
// Reads `stop` under the record's lock (when it has one).
bool Thread_StopRequested(ThreadRecord* rec);
void Thread_SleepMs(int ms);
void Thread_SleepUs(int64_t us);
int Thread_HardwareThreads();
// Thread-local slots.
int Thread_TlsAlloc();
void Thread_TlsSet(int slot, void* value);
void* Thread_TlsGet(int slot);
// True on the engine's main thread (the thread that ran Thread_MarkMainThread).
bool Thread_IsMainThread();
void Thread_MarkMainThread();
