// A mutex is destroyed only once no other thread holds it: this program's own
// pthread_mutex_destroy, which every library of the process calls.
//
// Why: the GL driver here (Mesa's software rasteriser, as Debian 12 ships it) frees a finished
// batch's fence while the rasteriser thread that finished the batch can still be inside the
// fence's signal. That thread takes the fence's lock, counts itself done, wakes the fence's
// waiters and lets the lock go; the thread that draws reads the count without the lock, and once
// it sees every rasteriser done it takes the fence down: destroys its lock and its condition and
// frees it, in the same instant. A rasteriser thread held off its core between its count and its
// unlock (a starved machine) then unlocks freed memory: the unlock writes a zero into the block,
// where the C heap keeps the link of a free block, and a later allocation or free finds the heap
// corrupted ("free(): corrupted unsorted chunks", or a crash inside malloc). The driver gives no
// way around it; but it destroys the fence's lock first, and a destroy that waits for the lock's
// holder to let it go outlives the signal, which wakes the waiters while it holds the lock and
// touches nothing of the fence after its unlock.
//
// So when the mutex is held by another thread, the destroy takes it and gives it back (waiting for
// that thread, five seconds at the most) before the system's destroy. A mutex held by the
// destroying thread itself, or by none, is destroyed as before (the system says EBUSY for the
// first, as it did). Destroying a mutex another thread holds is undefined, and waits now instead
// of leaving that thread to write into whatever the memory has become. The executables export the symbol (the link option of
// sw_platform), so that a library the process loads later, the driver among them, binds its calls
// here; the system's destroy is the next definition after this one (a sanitizer's own, where one
// is linked, then the C library's).
#include <dlfcn.h>
#include <pthread.h>
#include <time.h>
#include <unistd.h>

#include <atomic>

#include "platform/gpu/gl/gl_backend.h"

namespace {

using MutexDestroy = int (*)(pthread_mutex_t*);

constexpr time_t kLongestWaitSeconds = 5;

std::atomic<uint64_t> g_waited{0};
std::atomic<int32_t> g_waiting{0};

MutexDestroy SystemDestroy() {
  static const MutexDestroy next = reinterpret_cast<MutexDestroy>(dlsym(RTLD_NEXT, "pthread_mutex_destroy"));
  return next;
}

// Whether the calling thread holds the mutex (a mutex of the C library records its holder).
bool HeldByThisThread(const pthread_mutex_t* mutex) {
#ifdef __GLIBC__
  return __atomic_load_n(&mutex->__data.__owner, __ATOMIC_RELAXED) == int(gettid());
#else
  (void)mutex;
  return true;  // unknown: destroyed as it stands, as before
#endif
}

}  // namespace

extern "C" int pthread_mutex_destroy(pthread_mutex_t* mutex) {
  if (pthread_mutex_trylock(mutex) == 0) {
    pthread_mutex_unlock(mutex);
  } else if (!HeldByThisThread(mutex)) {
    // The holder's signal lasts microseconds; a holder that keeps the lock for good (a thread
    // asleep inside it as the process ends) is not waited for past the bound: the mutex is then
    // destroyed as it stands, as before.
    timespec until{};
    clock_gettime(CLOCK_REALTIME, &until);
    until.tv_sec += kLongestWaitSeconds;
    g_waiting.fetch_add(1, std::memory_order_relaxed);
    const bool taken = pthread_mutex_timedlock(mutex, &until) == 0;
    g_waiting.fetch_sub(1, std::memory_order_relaxed);
    if (taken) {
      // Another thread held it: it has let it go now, and what it did under it is done.
      pthread_mutex_unlock(mutex);
      g_waited.fetch_add(1, std::memory_order_relaxed);
    }
  }
  const MutexDestroy destroy = SystemDestroy();
  return destroy ? destroy(mutex) : 0;
}

namespace plat::gpu {

bool GLMutexDestroyWaitsForHolders() {
  return dlsym(RTLD_DEFAULT, "pthread_mutex_destroy") == reinterpret_cast<void*>(&pthread_mutex_destroy);
}

uint64_t GLMutexDestroysThatWaited() { return g_waited.load(std::memory_order_relaxed); }
int32_t GLMutexDestroysWaiting() { return g_waiting.load(std::memory_order_relaxed); }

}  // namespace plat::gpu
