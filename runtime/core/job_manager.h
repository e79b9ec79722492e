// The job system: one queue per worker thread plus a queue the main thread drains in the spare
// time of each frame. Jobs may carry a task token (released when the job has run) and may depend
// on tokens: a job does not start while any of its dependency tokens still exists.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "runtime/core/hash_map.h"
#include "runtime/core/memory/memory.h"
#include "runtime/core/mutex.h"

typedef void (*JobRoutine)(void* argument);

struct Job {
  SW_ENGINE_ALLOC
  int64_t id;
  JobRoutine routine;
  uint64_t tag;  // kept with the job; the job system does not read it
  void* argument;
  int32_t token;  // released after the routine ran; -1 for none
  int32_t* dependencies;
  int32_t dependencyCount;
};

class JobManager;

class JobQueue {
 public:
  SW_ENGINE_ALLOC
  JobQueue(JobManager* manager, int32_t index);
  ~JobQueue();
  JobQueue(const JobQueue&) = delete;
  JobQueue& operator=(const JobQueue&) = delete;

  // Creates the job on this queue; its id, or -1 when routine is null or there is no memory for
  // the job (nothing is queued then).
  int64_t AddJob(JobRoutine routine, uint64_t tag, void* argument, int32_t token,
                 const int32_t* dependencies, int32_t dependencyCount);
  // Runs the first job whose dependencies are all gone. True when one ran or none waits;
  // false when jobs wait but none is runnable.
  bool RunOneJob();
  // Blocks the worker while its queue is empty, until a job is added or the stop is asked for.
  void WaitForWork(ThreadRecord* record);
  // Wakes the worker waiting in WaitForWork.
  void Wake();

  JobManager* manager;
  ThreadRecord* thread;  // null for the main-thread queue
  Job** ring;            // "JobWorker" guards ring, head, tail and capacity
  int32_t head;
  int32_t tail;
  std::atomic<int32_t> count;  // changed under the queue lock, read without it
  int32_t capacity;
  int32_t peakCount;
  int32_t index;               // worker number; -1 for the main-thread queue
  std::atomic<int32_t> state;  // 1 looking for or running work, 2 found the queue empty
  std::atomic<int64_t> currentJob;  // id of the job running now, -1 when none
  std::atomic<bool> started;        // the worker thread is running
  Mutex* mutex;                     // "JobWorker"
  std::mutex wakeLock;              // pairs with wake; taken after count changes
  std::condition_variable wake;
};

class JobManager {
 public:
  SW_ENGINE_ALLOC
  JobManager();
  ~JobManager();  // stops and joins the workers first
  JobManager(const JobManager&) = delete;
  JobManager& operator=(const JobManager&) = delete;

  // max(hardware threads - 2, 1).
  static int32_t WorkerCountFor(int32_t hardwareThreads);
  // Builds the worker queues and the main-thread queue. hardwareThreads < 1 asks the system.
  void Init(int32_t hardwareThreads = 0);
  // Starts one "Job Worker Thread" per worker queue (normal priority).
  void StartWorkers();
  // Asks every worker to stop and joins it. Jobs still waiting are dropped without running.
  void Shutdown();

  int32_t CreateToken();
  // Adds one reference to an existing token (used for a job's own token).
  void AcquireTaskToken(int32_t token);
  // One reference less; the token ceases to exist at 0.
  void ReleaseTaskToken(int32_t token);
  bool TokenExists(int32_t token);

  // The job's id, or -1 when routine is null or there is no memory for it. Main-thread jobs run
  // only in RunMainThreadJobs.
  int64_t PushJob(JobRoutine routine, uint64_t tag, void* argument, int32_t token,
                  const int32_t* dependencies, int32_t dependencyCount, bool mainThread);
  // Runs main-thread jobs for up to budget microseconds (at least one when any waits);
  // returns the budget left (>= 0).
  int64_t RunMainThreadJobs(int64_t budgetUs);

  JobQueue** workers;
  int32_t workerCount;
  JobQueue* mainQueue;
  std::atomic<int32_t> nextToken;
  IntIntMap tokens;  // token -> reference count, under "JobManager"
  Mutex* mutex;      // "JobManager"
};

// The worker loop: runs the queue's jobs until the record's stop flag is set.
int JobWorker_ThreadProc(ThreadRecord* record);

// Token errors: a runtime error on the main thread; elsewhere printed to the debug console
// (errors never cross a thread boundary as exceptions).
void JobManager_ReportError(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The one job manager, made by start-up; null before.
extern JobManager* g_pJobManager;
