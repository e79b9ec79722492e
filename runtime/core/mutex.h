// Engine locks and threads.
#pragma once
#include <cstdint>

// A recursive lock created with a name (the name is not kept).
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

// Control block of an engine thread.
struct ThreadRecord {
  void* handle;
  volatile int running;
  volatile int stop;
  ThreadRoutine routine;
  void* userData;
  Mutex* lock;
  int lastError;
};

bool Thread_Start(ThreadRecord* rec, ThreadRoutine routine, void* data, const char* name,
                  int priority);
void Thread_Join(ThreadRecord* rec);
void Thread_SleepMs(int ms);
// True on the engine's main thread (the thread that ran Thread_MarkMainThread).
bool Thread_IsMainThread();
void Thread_MarkMainThread();
