// The software rasteriser's fences outlive their signal: a batch the drawing thread finds done,
// and whose fence it takes down, is one whose rasteriser thread has let the fence's lock go.
//
// The driver's rasteriser thread signals a fence under its lock: it counts itself done, wakes
// the waiters (pthread_cond_broadcast) and unlocks; the drawing thread reads the count without the
// lock and frees the fence once it reads it done. Here every wake-up a rasteriser thread makes
// while the test holds them is held until the drawing thread has gone on (a draw after the batch
// is done) or a destroy waits for a lock: so the drawing thread always meets a fence counted done
// whose signaller is still inside it, whatever the speed of either thread, which on a machine
// only happens when the rasteriser is held off its core at that instant. Taken down then, the
// fence was freed under the signaller, which then woke and unlocked freed memory (the heap
// corrupted; a use after free for the address sanitizer, which sees the test's own read of it
// below); now its destroy waits for the signaller to let the lock go. The drawing thread takes
// each step only once the rasteriser thread is inside the signal of the batch it handed over
// (held there), so that neither thread's speed decides what the other meets.
#include <dlfcn.h>
#include <epoxy/gl.h>
#include <pthread.h>
#include <sys/prctl.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "runtime/graphics/matrix.h"
#include "runtime/graphics/vertex_builder.h"
#include "tests/graphics_gl/gl_fixture.h"
#include "tests/support/test_waits.h"

namespace {

std::atomic<bool> g_holding{false};  // wake-ups of rasteriser threads are held
std::atomic<int> g_goneOn{0};         // the drawing thread's steps since the hold began
std::atomic<int> g_signallersHeld{0}; // rasteriser threads held inside a wake-up

bool OnRasteriserThread() {
  char name[17] = {};
  return prctl(PR_GET_NAME, name) == 0 && strncmp(name, "llvmpipe-", 9) == 0;
}

}  // namespace

// This program's pthread_cond_broadcast (the test program exports it, so that the driver's calls
// come here): a wake-up a rasteriser thread makes while the hold is on waits until the drawing
// thread has taken a step since, or a destroy is waiting for a lock (the fence's, which this
// thread holds: it is then let go at once), under the hang guard; then it reads the condition,
// which is the fence's own memory, and wakes its waiters.
extern "C" int pthread_cond_broadcast(pthread_cond_t* cond) {
  using Broadcast = int (*)(pthread_cond_t*);
  static const Broadcast system = reinterpret_cast<Broadcast>(dlsym(RTLD_NEXT, "pthread_cond_broadcast"));
  if (g_holding.load() && OnRasteriserThread()) {
    const int step = g_goneOn.load();
    const auto deadline = Test_HangDeadline();
    ++g_signallersHeld;
    while (g_holding.load() && g_goneOn.load() == step && plat::gpu::GLMutexDestroysWaiting() == 0 &&
           std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    --g_signallersHeld;
    // The signaller touches the fence as it wakes its waiters: freed under it, this is the read
    // the address sanitizer reports.
    const volatile unsigned char* bytes = reinterpret_cast<const volatile unsigned char*>(cond);
    (void)bytes[0];
  }
  return system ? system(cond) : 0;
}

namespace {

// One rasteriser thread, so that each batch has one signaller and the batches go through in
// step with the drawing thread.
class DriverFences : public HeadlessGL {
 protected:
  void SetUp() override {
    const char* was = getenv("LP_NUM_THREADS");
    m_had = was != nullptr;
    if (was) m_was = was;
    setenv("LP_NUM_THREADS", "1", 1);
    HeadlessGL::SetUp();
  }
  void TearDown() override {
    g_holding = false;
    HeadlessGL::TearDown();
    if (m_had)
      setenv("LP_NUM_THREADS", m_was.c_str(), 1);
    else
      unsetenv("LP_NUM_THREADS");
  }

 private:
  bool m_had = false;
  std::string m_was;
};

TEST_F(DriverFences, AFenceTakenDownWaitsForItsSignallerToLetItGo) {
  const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  if (!renderer || !strstr(renderer, "llvmpipe")) GTEST_SKIP() << "not the software rasteriser: " << renderer;
  ASSERT_TRUE(plat::gpu::GLMutexDestroyWaitsForHolders()) << "the program does not export its pthread_mutex_destroy";
  // A frame drawn first, so that the shaders and targets the steps use are made before the hold.
  constexpr uint32_t kRed = 0x0000FF, kGreen = 0x00FF00;  // the runtime's colours are blue-green-red
  ASSERT_TRUE(Graphics_BeginFrame());
  Graphics_Set2DView(0, 0, 640, 480, 0);
  Graphics_DrawRectangleColour(0, 0, 64, 64, kRed, kRed, kRed, kRed, false);
  const std::vector<uint8_t> before = Finish();
  ASSERT_TRUE(Near(before, 10, 10, 0xFF0000)) << std::hex << At(before, 10, 10);
  ASSERT_TRUE(Graphics_BeginFrame());
  Graphics_Set2DView(0, 0, 640, 480, 0);
  const uint64_t waitedBefore = plat::gpu::GLMutexDestroysThatWaited();
  g_goneOn = 0;
  g_holding = true;
  // Each step ends a batch, waits until the rasteriser thread has finished it and is held inside
  // its signal, and starts the next batch, where the driver looks for a batch that is done (and
  // takes its fence down); a step's end lets a signaller that was not met go.
  constexpr int kSteps = 24;
  for (int step = 0; step < kSteps; ++step) {
    const uint32_t colour = step % 2 ? kGreen : kRed;
    Graphics_DrawRectangleColour(float(step), 0, float(step) + 100, 100, colour, colour, colour, colour, false);
    VertexBuilder_Flush();
    glFlush();
    ASSERT_TRUE(Test_WaitUntil([] { return g_signallersHeld.load() > 0; }, std::chrono::microseconds(100)))
        << "the rasteriser thread never signalled the batch of step " << step;
    Graphics_DrawRectangleColour(200, float(step), 300, float(step) + 100, colour, colour, colour, colour, false);
    VertexBuilder_Flush();
    ++g_goneOn;
  }
  g_holding = false;
  const uint64_t waited = plat::gpu::GLMutexDestroysThatWaited() - waitedBefore;
  RecordProperty("destroys_that_waited", int(waited));
  EXPECT_GT(waited, 0u) << "no fence was taken down while its signaller held it";
  // The frame is whole: the last step's colours where it drew them.
  const std::vector<uint8_t> after = Finish();
  EXPECT_TRUE(Near(after, kSteps + 50, 50, 0x00FF00)) << std::hex << At(after, kSteps + 50, 50);
  EXPECT_TRUE(Near(after, 250, kSteps + 50, 0x00FF00)) << std::hex << At(after, 250, kSteps + 50);
}

// The destroy itself: a mutex another thread holds is destroyed once that thread lets it go, and
// one whose holder keeps it is destroyed after the bound as it stands, so that a thread asleep
// inside a lock as the process ends never holds the end.
TEST(HeldMutexDestroy, WaitsForTheHolderToLetGoAndNoLongerThanItsBound) {
  ASSERT_TRUE(plat::gpu::GLMutexDestroyWaitsForHolders());
  for (const bool holderLetsGo : {true, false}) {
    SCOPED_TRACE(holderLetsGo ? "the holder lets it go" : "the holder keeps it");
    pthread_mutex_t mutex = PTHREAD_MUTEX_INITIALIZER;
    std::atomic<bool> held{false}, destroyed{false};
    std::thread holder([&] {
      pthread_mutex_lock(&mutex);
      held = true;
      // Let go once the destroy is waiting for it, or (kept) once the destroy has returned.
      EXPECT_TRUE(Test_WaitUntil([&] {
        return holderLetsGo ? plat::gpu::GLMutexDestroysWaiting() > 0 : destroyed.load();
      }));
      pthread_mutex_unlock(&mutex);
    });
    ASSERT_TRUE(Test_WaitUntil([&] { return held.load(); }));
    const uint64_t waitedBefore = plat::gpu::GLMutexDestroysThatWaited();
    const int result = pthread_mutex_destroy(&mutex);
    destroyed = true;
    holder.join();
    if (holderLetsGo) {
      EXPECT_EQ(result, 0);
      EXPECT_EQ(plat::gpu::GLMutexDestroysThatWaited(), waitedBefore + 1);
    } else {
      EXPECT_EQ(plat::gpu::GLMutexDestroysThatWaited(), waitedBefore);  // given up, destroyed as it stood
    }
  }
}

}  // namespace

