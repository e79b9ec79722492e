/*
 * Checks the mutex and thread wrappers with real threads: recursive locking, creation on first
 * lock, a start, stop and join cycle, and per-thread slots. Worker routines are lambdas without
 * captures, so they share state with the test through the record's userData or through statics,
 * and results are read after the join.
 */
#include <gtest/gtest.h>

#include <atomic>

#include "runtime/core/mutex.h"

namespace {

TEST(Mutex, IsRecursiveAndExcludesOtherThreads) {
  Mutex m("TestMutex");
  m.Lock();
  m.Lock();  // a second lock on the same thread does not block
  std::atomic<int> stage{0};
  ThreadRecord rec{};
  struct Ctx {
    Mutex* m;
    std::atomic<int>* stage;
  } ctx{&m, &stage};
  ASSERT_TRUE(Thread_Start(
      &rec,
      [](ThreadRecord* r) {
        auto* c = static_cast<Ctx*>(r->userData);
        c->stage->store(1);
        c->m->Lock();  // blocks until the main thread has unlocked twice
        c->stage->store(2);
        c->m->Unlock();
        return 0;
      },
      &ctx, "test", 1));
  while (stage.load() != 1) Thread_SleepMs(1);
  // Stage 1 is stored before the worker's Lock, so it proves nothing about blocking; the sleep
  // gives a wrongly granted lock time to show as stage 2.
  Thread_SleepMs(20);
  EXPECT_EQ(stage.load(), 1);
  m.Unlock();
  Thread_SleepMs(20);
  EXPECT_EQ(stage.load(), 1);  // still held once
  m.Unlock();
  Thread_Join(&rec);
  EXPECT_EQ(stage.load(), 2);
  EXPECT_EQ(rec.running, 0);
}

TEST(Mutex, LockCreatesAnUninitialisedMutex) {
  Mutex lazy;  // never initialised
  EXPECT_FALSE(lazy.IsCreated());
  lazy.Lock();
  EXPECT_TRUE(lazy.IsCreated());
  lazy.Unlock();
}

TEST(Threads, StartRunsRoutineOffTheMainThreadAndStopsOnRequest) {
  ASSERT_TRUE(Thread_IsMainThread());
  ThreadRecord rec{};
  rec.lock = Mutex::Create("TermMutex");
  static std::atomic<int> loops{0};
  // Starts true, so a false read later must have been written by a worker.
  static std::atomic<bool> sawMain{true};
  for (int priority : {0, 1, 2, 7}) {
    loops = 0;
    ASSERT_TRUE(Thread_Start(
        &rec,
        [](ThreadRecord* r) {
          sawMain = Thread_IsMainThread();
          while (!Thread_StopRequested(r)) {
            ++loops;
            Thread_SleepUs(100);
          }
          return 5;
        },
        nullptr, "worker", priority));
    EXPECT_EQ(rec.running, 1);
    while (loops.load() < 3) Thread_SleepMs(1);
    Thread_RequestStop(&rec);
    Thread_Join(&rec);
    EXPECT_EQ(rec.running, 0);
    EXPECT_FALSE(sawMain.load());
    // The record is reused for the next priority: a worker starting with a stop request pending
    // would skip its loop, and the wait for three loops would not end.
    rec.stop = 0;
  }
  delete rec.lock;
  Thread_Join(&rec);  // nothing to wait for
}

TEST(Threads, TlsSlotsArePerThread) {
  int slot = Thread_TlsAlloc();
  ASSERT_GE(slot, 0);
  int mine = 1;
  Thread_TlsSet(slot, &mine);
  static void* seen;
  static int s;
  s = slot;
  ThreadRecord rec{};
  ASSERT_TRUE(Thread_Start(&rec, [](ThreadRecord*) { seen = Thread_TlsGet(s); return 0; }, nullptr, "t", 1));
  Thread_Join(&rec);
  EXPECT_EQ(seen, nullptr);
  EXPECT_EQ(Thread_TlsGet(slot), &mine);
  EXPECT_GE(Thread_HardwareThreads(), 1);
}

}  // namespace
