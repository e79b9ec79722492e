// Placeholder locks and threads over the standard library; replaced by the platform layer.
#include "runtime/core/mutex.h"

#include <mutex>
#include <thread>

Mutex::~Mutex() { Destroy(); }
void Mutex::Init(const char*) {
  if (!m_impl) m_impl = new std::recursive_mutex;
}
Mutex* Mutex::Create(const char* name) { return new Mutex(name); }
void Mutex::Lock() { static_cast<std::recursive_mutex*>(m_impl)->lock(); }
void Mutex::Unlock() { static_cast<std::recursive_mutex*>(m_impl)->unlock(); }
void Mutex::Destroy() {
  delete static_cast<std::recursive_mutex*>(m_impl);
  m_impl = nullptr;
}

namespace {
thread_local bool t_isMain = false;
}
bool Thread_Start(ThreadRecord* rec, ThreadRoutine routine, void* data, const char*, int) {
  rec->routine = routine;
  rec->userData = data;
  rec->running = 1;
  auto* t = new std::thread([rec] {
    rec->routine(rec);
    rec->running = 0;
  });
  rec->handle = t;
  return true;
}
void Thread_Join(ThreadRecord* rec) {
  auto* t = static_cast<std::thread*>(rec->handle);
  if (t) {
    t->join();
    delete t;
    rec->handle = nullptr;
  }
}
void Thread_SleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
bool Thread_IsMainThread() { return t_isMain; }
void Thread_MarkMainThread() { t_isMain = true; }
