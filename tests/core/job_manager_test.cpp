#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "runtime/code/error.h"
#include "runtime/core/console.h"
#include "runtime/core/job_manager.h"
#include "tests/support/meter_refusal.h"
#include "tests/support/test_waits.h"

namespace {

TEST(JobManager, WorkerCountFormula) {
  struct Case {
    int hw, workers;
  } cases[] = {{1, 1}, {2, 1}, {3, 1}, {4, 2}, {8, 6}, {64, 62}};
  for (const Case& c : cases) EXPECT_EQ(JobManager::WorkerCountFor(c.hw), c.workers) << c.hw;
  JobManager m;
  m.Init(8);
  EXPECT_EQ(m.workerCount, 6);
  EXPECT_EQ(m.mainQueue->index, -1);
  EXPECT_EQ(m.mainQueue->thread, nullptr);
  EXPECT_EQ(m.workers[5]->index, 5);
}

std::vector<intptr_t> g_order;
void Record(void* arg) { g_order.push_back(reinterpret_cast<intptr_t>(arg)); }

TEST(JobQueue, RingGrowsAtCapacityMinusOneAndKeepsOrderAlsoWhenWrapped) {
  for (int warm : {0, 5}) {
    SCOPED_TRACE(warm);
    JobManager m;
    m.Init(1);
    JobQueue q(&m, 7);
    g_order.clear();
    // Move head and tail to slot `warm` so the later pushes wrap around the ring.
    for (int i = 0; i < warm; ++i) q.AddJob(Record, 0, nullptr, -1, nullptr, 0);
    for (int i = 0; i < warm; ++i) ASSERT_TRUE(q.RunOneJob());
    g_order.clear();
    for (intptr_t i = 1; i <= 7; ++i) q.AddJob(Record, 0, reinterpret_cast<void*>(i), -1, nullptr, 0);
    EXPECT_EQ(q.capacity, 8);
    q.AddJob(Record, 0, reinterpret_cast<void*>(8), -1, nullptr, 0);  // count 7 >= 8 - 1
    EXPECT_EQ(q.capacity, 16);
    EXPECT_EQ(q.count.load(), 8);
    EXPECT_EQ(q.peakCount, warm > 8 ? warm : 8);
    while (q.count.load() > 0) ASSERT_TRUE(q.RunOneJob());
    EXPECT_EQ(g_order, (std::vector<intptr_t>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_TRUE(q.RunOneJob());  // empty queue
  }
}

TEST(JobQueue, IdsComeFromOneCounterAndNullRoutineIsRefused) {
  JobManager m;
  m.Init(1);
  int64_t a = m.PushJob(Record, 0, nullptr, -1, nullptr, 0, true);
  int64_t b = m.PushJob(Record, 0, nullptr, -1, nullptr, 0, true);
  EXPECT_GT(b, a);
  EXPECT_EQ(m.PushJob(nullptr, 0, nullptr, -1, nullptr, 0, true), -1);
  EXPECT_EQ(m.mainQueue->count.load(), 2);
}

class JobTokens : public ::testing::Test {
 protected:
  void SetUp() override {
    m.Init(1);
    g_order.clear();
  }
  JobManager m;
};

TEST_F(JobTokens, JobWaitsForTheLastReleaseOfItsDependency) {
  int32_t t = m.CreateToken();
  int32_t deps[] = {t};
  m.PushJob(Record, 0, reinterpret_cast<void*>(1), -1, deps, 1, true);  // depends on t
  m.PushJob(Record, 0, reinterpret_cast<void*>(2), t, nullptr, 0, true);  // holds a reference to t
  m.ReleaseTaskToken(t);  // the creator's reference; job 2 still holds one
  EXPECT_TRUE(m.TokenExists(t));
  EXPECT_TRUE(m.mainQueue->RunOneJob());
  // Job 1 was skipped; job 2 ran and its token release removed t; now job 1 runs.
  ASSERT_EQ(g_order, (std::vector<intptr_t>{2}));
  EXPECT_FALSE(m.TokenExists(t));
  EXPECT_TRUE(m.mainQueue->RunOneJob());
  EXPECT_EQ(g_order, (std::vector<intptr_t>{2, 1}));
}

// A job the ring has no memory to hold is refused (-1) with its token given back; the jobs
// queued before it run as they would have, and the next job, with memory, is queued.
TEST_F(JobTokens, AJobTheRingCannotHoldIsRefusedAndGivesBackItsToken) {
  const int32_t t = m.CreateToken();
  JobQueue& q = *m.mainQueue;
  intptr_t n = 0;
  while (q.count.load() < q.capacity - 1) ASSERT_GE(q.AddJob(Record, 0, reinterpret_cast<void*>(++n), -1, nullptr, 0), 0);
  {
    MeterRefusal refusing(2, false);  // the job is made (the first request); the ring's growth is not
    EXPECT_EQ(q.AddJob(Record, 0, reinterpret_cast<void*>(-1), t, nullptr, 0), -1);
    EXPECT_EQ(MeterRefusal::Refusals(), 1u);
  }
  EXPECT_EQ(q.count.load(), n);
  m.ReleaseTaskToken(t);  // the creator's reference was the last: the refused job took none
  EXPECT_FALSE(m.TokenExists(t));
  EXPECT_GE(q.AddJob(Record, 0, reinterpret_cast<void*>(++n), -1, nullptr, 0), 0);
  while (q.count.load() > 0) ASSERT_TRUE(q.RunOneJob());
  std::vector<intptr_t> expected;
  for (intptr_t i = 1; i <= n; ++i) expected.push_back(i);
  EXPECT_EQ(g_order, expected);
}

TEST_F(JobTokens, BlockedQueueReportsNothingRunnable) {
  int32_t t = m.CreateToken();
  int32_t deps[] = {t};
  m.PushJob(Record, 0, reinterpret_cast<void*>(1), -1, deps, 1, true);
  EXPECT_FALSE(m.mainQueue->RunOneJob());
  EXPECT_EQ(m.RunMainThreadJobs(2000), 0);  // retried until the budget is spent
  EXPECT_TRUE(g_order.empty());
  m.ReleaseTaskToken(t);
  m.RunMainThreadJobs(0);
  EXPECT_EQ(g_order, (std::vector<intptr_t>{1}));
}

TEST_F(JobTokens, DependencyOnATokenThatNeverExistedRunsAtOnce) {
  int32_t deps[] = {987654};
  m.PushJob(Record, 0, reinterpret_cast<void*>(3), -1, deps, 1, true);
  EXPECT_EQ(m.RunMainThreadJobs(0), 0);  // a zero budget still runs one job
  EXPECT_EQ(g_order, (std::vector<intptr_t>{3}));
}

TEST_F(JobTokens, ReleaseErrorsRaiseOnTheMainThread) {
  int32_t t = m.CreateToken();
  m.ReleaseTaskToken(t);
  EXPECT_THROW(m.ReleaseTaskToken(t), TdBDLException);
  EXPECT_EQ(std::string(Error_LastReport()),
            "JobManager::ReleaseTaskToken() - token " + std::to_string(t) + " doesn't exist\n");
  int32_t u = m.CreateToken();
  {
    MutexLock lock(*m.mutex);
    m.tokens.Find(u)->value = 0;
  }
  EXPECT_THROW(m.ReleaseTaskToken(u), TdBDLException);
  EXPECT_EQ(std::string(Error_LastReport()), "JobManager::ReleaseTaskToken() - token " + std::to_string(u) +
                                                 " has invalid refcount -1 - have you missed an acquire?\n");
  // A job given a token that does not exist still runs after the report.
  EXPECT_THROW(m.PushJob(Record, 0, reinterpret_cast<void*>(5), 4242, nullptr, 0, true), TdBDLException);
  EXPECT_EQ(std::string(Error_LastReport()), "JobManager::AcquireTaskToken() - token 4242 doesn't exist\n");
  EXPECT_EQ(m.mainQueue->count.load(), 1);
}

TEST_F(JobTokens, ReleaseErrorsOffTheMainThreadArePrintedNotThrown) {
  int32_t t = m.CreateToken();
  m.ReleaseTaskToken(t);
  DebugConsole().StartCapture();
  struct Ctx {
    JobManager* m;
    int32_t t;
    bool threw;
  } ctx{&m, t, false};
  ThreadRecord rec{};
  ASSERT_TRUE(Thread_Start(
      &rec,
      [](ThreadRecord* r) {
        auto* c = static_cast<Ctx*>(r->userData);
        try {
          c->m->ReleaseTaskToken(c->t);
        } catch (...) {
          c->threw = true;
        }
        return 0;
      },
      &ctx, "t", 1));
  Thread_Join(&rec);
  EXPECT_FALSE(ctx.threw);
  EXPECT_EQ(DebugConsole().TakeCapture(),
            "JobManager::ReleaseTaskToken() - token " + std::to_string(t) + " doesn't exist\n");
}

TEST_F(JobTokens, NumberingRestartsAtZeroAfterTheLargestToken) {
  m.nextToken.store(INT32_MAX);
  EXPECT_EQ(m.CreateToken(), INT32_MAX);
  EXPECT_EQ(m.CreateToken(), 0);
  EXPECT_EQ(m.CreateToken(), 1);
}

std::atomic<int> g_ran{0};
std::atomic<int> g_ranOnMain{0};
void Count(void*) {
  ++g_ran;
  if (Thread_IsMainThread()) ++g_ranOnMain;
}

TEST(JobWorkers, WorkerJobsRunOnWorkersAndMainJobsOnlyInRunMainThreadJobs) {
  JobManager m;
  m.Init(4);  // two workers, whatever this machine has
  m.StartWorkers();
  g_ran = 0;
  g_ranOnMain = 0;
  int32_t done = m.CreateToken();
  for (int i = 0; i < 200; ++i) m.PushJob(Count, 0, nullptr, done, nullptr, 0, false);
  m.ReleaseTaskToken(done);
  int32_t deps[] = {done};
  m.PushJob(Count, 0, nullptr, -1, deps, 1, true);  // after every worker job
  Test_WaitUntil([] { return g_ran.load() >= 200; });  // the workers' own time: a hang guard only
  EXPECT_EQ(g_ran.load(), 200);
  EXPECT_EQ(g_ranOnMain.load(), 0);
  Thread_SleepMs(5);
  EXPECT_EQ(g_ran.load(), 200);  // the main-thread job has not run by itself
  // It runs once the last worker job has given its token back, in that worker's own time: the
  // frames that run the main thread's jobs go on until it has (a hang guard only).
  EXPECT_TRUE(Test_StepUntil([] { return g_ranOnMain.load() > 0; }, [&] { m.RunMainThreadJobs(1000); }));
  EXPECT_EQ(g_ranOnMain.load(), 1);
  EXPECT_FALSE(m.TokenExists(done));
  m.Shutdown();
  for (int i = 0; i < m.workerCount; ++i) EXPECT_EQ(m.workers[i]->thread->running, 0);
}

}  // namespace
