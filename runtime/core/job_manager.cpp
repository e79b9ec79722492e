/*
 * Runs queued routines on worker threads and on the main thread, with counted tokens that let jobs
 * wait for one another. PushJob picks a queue; AddJob takes a reference on the job's token, stores
 * the job in the ring and wakes the worker. RunOneJob takes a job whose dependencies are gone,
 * runs it and releases its token, which may unblock jobs in other queues. Each ring has its own
 * mutex and the token table has the manager's; where both are held, the queue's is taken first.
 * Init comes before StartWorkers, and Shutdown joins the threads before the queues are deleted.
 */
#include "runtime/core/job_manager.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "runtime/core/console.h"
#include "runtime/core/error_report.h"
#include "runtime/core/timing.h"

JobManager* g_pJobManager = nullptr;

namespace {
// One counter serves all queues, so a job id is unique across them. Ids start at 0, which leaves
// -1 free to mean a refused job or no current job.
std::atomic<int64_t> g_nextJobId{0};

// Frees the record and its own copy of the dependency list. The argument is not touched: RunOneJob
// still passes it to the routine after this call.
void FreeJob(Job* job) {
  MemoryManager_Free(job->dependencies);
  delete job;
}
}  // namespace

// Only the main thread goes through Error_Report, which may throw; a worker prints to the console
// instead, under a lock common to all workers. The text is passed on through "%s" so that a
// percent sign in it is not formatted a second time.
void JobManager_ReportError(const char* format, ...) {
  char text[1024];
  va_list ap;
  va_start(ap, format);
  vsnprintf(text, sizeof text, format, ap);
  va_end(ap);
  if (Thread_IsMainThread()) {
    Error_Report("%s", text);
  } else {
    static Mutex consoleLock("JobManagerConsole");
    MutexLock lock(consoleLock);
    DebugConsole().Output("%s", text);
  }
}

// ---- JobQueue -----------------------------------------------------------------------------

JobQueue::JobQueue(JobManager* owner, int32_t queueIndex)
    : manager(owner),
      thread(nullptr),
      ring(nullptr),
      head(0),
      tail(0),
      count(0),
      capacity(8),
      peakCount(0),
      index(queueIndex),
      state(1),
      currentJob(-1),
      started(false),
      mutex(Mutex::Create("JobWorker")) {
  ring = static_cast<Job**>(MemoryManager_Alloc(sizeof(Job*) * size_t(capacity), "Platform/JobManager", 0, true));
  // The main thread's queue has index -1 and no thread record; StartWorkers and Shutdown touch
  // `thread` only on the queues in `workers`.
  if (queueIndex >= 0) {
    thread = static_cast<ThreadRecord*>(MemoryManager_Alloc(sizeof(ThreadRecord), "Platform/JobManager", 0, true));
    thread->lock = Mutex::Create("TermMutex");
  }
}

JobQueue::~JobQueue() {
  // Jobs still waiting are dropped (the workers have been joined by now).
  while (count.load() > 0) {
    FreeJob(ring[head]);
    head = (head + 1) % capacity;
    --count;
  }
  MemoryManager_Free(ring);
  if (thread) {
    delete thread->lock;
    MemoryManager_Free(thread);
  }
  delete mutex;
}

int64_t JobQueue::AddJob(JobRoutine routine, uint64_t tag, void* argument, int32_t token,
                         const int32_t* dependencies, int32_t dependencyCount) {
  if (!routine) return -1;
  Job* job = new Job;
  if (!job) return -1;
  job->id = -1;
  job->token = -1;
  job->id = g_nextJobId.fetch_add(1);
  job->routine = routine;
  job->tag = tag;
  job->argument = argument;
  bool tokenMissing = false;
  // The reference is taken before the job enters the ring, so the token outlives the creator's own
  // release. A new token counts 1, this makes it 2, the creator's release leaves 1, and the end of
  // the job removes it.
  if (token >= 0) {
    MutexLock lock(*manager->mutex);
    job->token = token;
    if (auto* e = manager->tokens.Find(token)) ++e->value;
    else tokenMissing = true;
  }
  if (dependencies && dependencyCount > 0) {
    job->dependencies = static_cast<int32_t*>(
        MemoryManager_Alloc(sizeof(int32_t) * size_t(dependencyCount), "Platform/JobManager", 255, false));
    if (job->dependencies) {
      memcpy(job->dependencies, dependencies, sizeof(int32_t) * size_t(dependencyCount));
      job->dependencyCount = dependencyCount;
    }
  }
  // Copied now because a worker may run and free the job as soon as the queue's lock is let go.
  int64_t id = job->id;
  bool refused = false;
  {
    MutexLock lock(*mutex);
    // One slot stays free: a ring of 8 grows when it already holds 7. So head equals tail only in
    // an empty ring, and tail below head can only mean that the jobs wrap round the end.
    if (count.load() >= capacity - 1) {
      int32_t oldCapacity = capacity;
      int32_t newCapacity = oldCapacity ? oldCapacity * 2 : 2;
      auto* grown = static_cast<Job**>(
          MemoryManager_ReAlloc(ring, sizeof(Job*) * size_t(newCapacity), "Platform/JobManager", 0));
      if (!grown) {
        refused = true;
      } else {
        ring = grown;
        capacity = newCapacity;
        // With capacity 8, head 5 and tail 4, the jobs lie in slots 5 to 7 and 0 to 3. The last
        // four are copied to slots 8 to 11 and tail becomes 12, which makes them continuous from
        // head.
        if (tail < head) {
          // The ring had wrapped: slots 0..tail-1 move to just behind the old end.
          memcpy(ring + oldCapacity, ring, sizeof(Job*) * size_t(tail));
          tail += oldCapacity;
        }
      }
    }
    if (!refused) {
      ring[tail] = job;
      tail = (tail + 1) % capacity;
      int32_t now = count.fetch_add(1) + 1;
      if (now > peakCount) peakCount = now;
    }
  }
  if (refused) {
    // The ring has no memory to hold the job: it is refused (-1, as a job without a routine is)
    // and its token given back; the ring keeps the jobs it has.
    if (job->token >= 0 && !tokenMissing) manager->ReleaseTaskToken(job->token);
    FreeJob(job);
    return -1;
  }
  Wake();
  // Reported after the job is queued: on the main thread the report may raise a runtime error,
  // and the job still runs.
  if (tokenMissing) JobManager_ReportError("JobManager::AcquireTaskToken() - token %d doesn't exist\n", token);
  return id;
}

// Returns false only when jobs are waiting and each is blocked by a living token; an empty queue
// gives true, like a job that ran. A dependency on a token that is not in the table does not
// block, since a finished token is removed from it.
bool JobQueue::RunOneJob() {
  if (count.load() == 0) return true;
  Job* job = nullptr;
  {
    MutexLock lock(*mutex);
    int32_t n = count.load();
    for (int32_t k = 0; k < n; ++k) {
      int32_t slot = (head + k) % capacity;
      Job* candidate = ring[slot];
      bool blocked = false;
      for (int32_t d = 0; d < candidate->dependencyCount && !blocked; ++d)
        blocked = manager->TokenExists(candidate->dependencies[d]);
      if (blocked) continue;
      job = candidate;
      // The job taken from the middle leaves a hole, which the blocked job at the head fills, so
      // the ring stays continuous without shifting. With head 2 and the job in slot 4, the job of
      // slot 2 moves to slot 4 and head becomes 3. Jobs therefore do not keep strict arrival
      // order.
      if (slot != head) ring[slot] = ring[head];
      ring[head] = nullptr;
      head = (head + 1) % capacity;
      count.fetch_sub(1);
      break;
    }
  }
  if (!job) return false;
  currentJob.store(job->id);
  int32_t token = job->token;
  JobRoutine routine = job->routine;
  void* argument = job->argument;
  // The job record is freed before anything can raise an error on the main thread.
  FreeJob(job);
  routine(argument);
  // Released only after the routine has returned: jobs that depend on the token may start from
  // here on.
  if (token >= 0) manager->ReleaseTaskToken(token);
  currentJob.store(-1);
  return true;
}

// The condition is tested before the first sleep, so a job queued or a stop requested before this
// call is not missed.
void JobQueue::WaitForWork(ThreadRecord* record) {
  std::unique_lock<std::mutex> lock(wakeLock);
  wake.wait(lock, [&] { return count.load() > 0 || Thread_StopRequested(record); });
}

// The count and the stop request change outside wakeLock. Taking the lock for a moment waits out a
// worker that has tested its condition but is not yet asleep; without it the notification could
// fall in that gap and be lost.
void JobQueue::Wake() {
  { std::lock_guard<std::mutex> lock(wakeLock); }
  wake.notify_one();
}

// An idle worker sleeps until a job arrives; jobs that wait on tokens are looked at again every
// 250 microseconds.
int JobWorker_ThreadProc(ThreadRecord* record) {
  auto* queue = static_cast<JobQueue*>(record->userData);
  while (!Thread_StopRequested(record)) {
    if (queue->count.load() > 0) {
      queue->state.store(1);
      if (queue->RunOneJob() && queue->count.load() > 0) continue;
      if (queue->count.load() > 0) {
        // The jobs left are blocked or have just arrived. WaitForWork would return at once while
        // the count is above 0, so the pause is what keeps this loop from spinning.
        Thread_SleepUs(250);
        continue;
      }
    }
    queue->state.store(2);
    queue->WaitForWork(record);
  }
  return 0;
}

// ---- JobManager ---------------------------------------------------------------------------

JobManager::JobManager()
    : workers(nullptr), workerCount(0), mainQueue(nullptr), nextToken(0), tokens(8), mutex(nullptr) {}

JobManager::~JobManager() {
  Shutdown();
  for (int32_t i = 0; i < workerCount; ++i) delete workers[i];
  MemoryManager_Free(workers);
  delete mainQueue;
  delete mutex;
}

// Leaves two hardware threads to others but gives at least one worker: 8 gives 6, 3 gives 1, and 1
// gives 1.
int32_t JobManager::WorkerCountFor(int32_t hardwareThreads) {
  return hardwareThreads - 2 > 1 ? hardwareThreads - 2 : 1;
}

void JobManager::Init(int32_t hardwareThreads) {
  if (mainQueue) return;  // once
  if (hardwareThreads < 1) hardwareThreads = Thread_HardwareThreads();
  mutex = Mutex::Create("JobManager");
  workerCount = WorkerCountFor(hardwareThreads);
  workers = static_cast<JobQueue**>(
      MemoryManager_Alloc(sizeof(JobQueue*) * size_t(workerCount), "Platform/JobManager", 0, true));
  for (int32_t i = 0; i < workerCount; ++i) workers[i] = new JobQueue(this, i);
  mainQueue = new JobQueue(this, -1);
  nextToken.store(0);
}

void JobManager::StartWorkers() {
  for (int32_t i = 0; i < workerCount; ++i) {
    JobQueue* q = workers[i];
    // Running workers are passed over, so the call can be repeated, also after Shutdown, which
    // clears `started`. A worker that fails to start keeps it false, and PushJob then gives it no
    // jobs.
    if (q->started) continue;
    q->thread->stop = 0;
    q->started = Thread_Start(q->thread, JobWorker_ThreadProc, q, "Job Worker Thread", 1);
    if (!q->started.load())
      DebugConsole().Output("Job worker %d could not be started (error %d)\n", i, q->thread->lastError);
  }
}

// All workers are asked to stop before the first join, so they finish side by side. The stop
// request comes before Wake because the sleeper tests it on waking. Jobs still in the rings are
// not run.
void JobManager::Shutdown() {
  for (int32_t i = 0; i < workerCount; ++i)
    if (workers[i]->started) {
      Thread_RequestStop(workers[i]->thread);
      workers[i]->Wake();
    }
  for (int32_t i = 0; i < workerCount; ++i) {
    if (!workers[i]->started) continue;
    Thread_Join(workers[i]->thread);
    workers[i]->started = false;
  }
}

// The caller owns the first reference and gives it back with ReleaseTaskToken. Numbers stay
// non-negative, as AddJob reads a negative token as none: after 2147483647 comes 0.
int32_t JobManager::CreateToken() {
  MutexLock lock(*mutex);
  int32_t token = nextToken.load();
  int32_t next = int32_t(uint32_t(token) + 1u);
  nextToken.store(next < 0 ? 0 : next);
  tokens.Insert(token, 1);
  return token;
}

void JobManager::AcquireTaskToken(int32_t token) {
  bool missing;
  {
    MutexLock lock(*mutex);
    auto* e = tokens.Find(token);
    missing = !e;
    if (e) ++e->value;
  }
  if (missing) JobManager_ReportError("JobManager::AcquireTaskToken() - token %d doesn't exist\n", token);
}

// The last release removes the entry instead of storing 0, because TokenExists, and so each
// waiting job, looks only at presence in the table. A count already at 0 or below is left as it is
// and reported as it would have become: 0 is reported as -1.
void JobManager::ReleaseTaskToken(int32_t token) {
  enum { kOk, kMissing, kBadCount } outcome = kOk;
  int32_t badCount = 0;
  {
    MutexLock lock(*mutex);
    auto* e = tokens.Find(token);
    if (!e) outcome = kMissing;
    else if (e->value == 1) tokens.Remove(token);
    else if (e->value <= 0) {
      outcome = kBadCount;
      badCount = e->value - 1;
    } else --e->value;
  }
  // Reported with the lock let go: on the main thread the report raises a runtime error.
  if (outcome == kMissing)
    JobManager_ReportError("JobManager::ReleaseTaskToken() - token %d doesn't exist\n", token);
  else if (outcome == kBadCount)
    JobManager_ReportError(
        "JobManager::ReleaseTaskToken() - token %d has invalid refcount %d - have you missed an acquire?\n", token,
        badCount);
}

bool JobManager::TokenExists(int32_t token) {
  MutexLock lock(*mutex);
  return tokens.Find(token) != nullptr;
}

// Looks for the shortest queue among started workers and stops at the first empty one. Up to 8
// workers are tried in order; above that, 8 random picks are made, which may repeat. Counts are
// read without the queue's lock, so the choice is only an estimate. With no started worker the job
// goes to the main queue, where it waits for RunMainThreadJobs.
int64_t JobManager::PushJob(JobRoutine routine, uint64_t tag, void* argument, int32_t token,
                            const int32_t* dependencies, int32_t dependencyCount, bool mainThread) {
  JobQueue* target = nullptr;
  if (!mainThread && workerCount > 0) {
    int32_t probes = workerCount < 8 ? workerCount : 8;
    for (int32_t i = 0; i < probes; ++i) {
      JobQueue* q = workers[workerCount > 8 ? rand() % workerCount : i];
      if (!q->started) continue;  // its thread never ran: jobs there would wait forever
      if (q->count.load() == 0) {
        target = q;
        break;
      }
      if (!target || q->count.load() < target->count.load()) target = q;
    }
  }
  if (!target) target = mainQueue;
  return target->AddJob(routine, tag, argument, token, dependencies, dependencyCount);
}

// Returns the microseconds left of the budget, never below 0. The clock is read after each job, so
// one is tried even with a budget of 0, and a long job can overrun: 2000 with 1500 used returns
// 500, with 2600 used returns 0. While the waiting jobs are all blocked, the loop retries them
// until the time is up.
int64_t JobManager::RunMainThreadJobs(int64_t budgetUs) {
  if (mainQueue->count.load() == 0) return budgetUs > 0 ? budgetUs : 0;
  int64_t t0 = Timing_Time();
  int64_t now;
  do {
    if (mainQueue->count.load() == 0) break;
    mainQueue->state.store(1);
    mainQueue->RunOneJob();
  } while ((now = Timing_Time()) < t0 + budgetUs);
  now = Timing_Time();
  int64_t left = budgetUs - (now - t0);
  return left > 0 ? left : 0;
}
