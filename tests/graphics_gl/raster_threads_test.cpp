// The software rasteriser's threads each keep to a processor of their own once a context is made.
#include <dirent.h>
#include <epoxy/gl.h>
#include <sched.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "tests/graphics_gl/gl_fixture.h"

namespace {

// When the status file can't be opened or has no affinity line, cpus stays empty, and the test's
// number parse then fails for that thread.
struct RasterThread {
  std::string name;
  std::string cpus;  // the thread's Cpus_allowed_list
};

// Finds the threads by the name the kernel reports under /proc/self/task. A thread may exit during
// the walk, so one whose comm can't be read is passed over.
std::vector<RasterThread> ListRasterThreads() {
  std::vector<RasterThread> found;
  DIR* tasks = opendir("/proc/self/task");
  if (!tasks) return found;
  while (const dirent* e = readdir(tasks)) {
    if (e->d_name[0] == '.') continue;
    const std::string dir = std::string("/proc/self/task/") + e->d_name;
    char line[256] = {};
    FILE* comm = fopen((dir + "/comm").c_str(), "r");
    if (!comm) continue;
    const bool named = fgets(line, sizeof line, comm) != nullptr;
    fclose(comm);
    if (!named || strncmp(line, "llvmpipe-", 9) != 0) continue;
    RasterThread t{std::string(line, strcspn(line, "\n")), ""};
    if (FILE* status = fopen((dir + "/status").c_str(), "r")) {
      while (fgets(line, sizeof line, status))
        if (strncmp(line, "Cpus_allowed_list:", 18) == 0) {
          // 18 is the length of the label, so "Cpus_allowed_list:\t3\n" yields "3".
          const char* list = line + 18 + strspn(line + 18, " \t");
          t.cpus.assign(list, strcspn(list, "\n"));
        }
      fclose(status);
    }
    found.push_back(t);
  }
  closedir(tasks);
  return found;
}

class SoftwareRasteriser : public HeadlessGL {};

TEST_F(SoftwareRasteriser, EachThreadKeepsToAProcessorOfItsOwn) {
  const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  if (!renderer || !strstr(renderer, "llvmpipe")) GTEST_SKIP() << "not the software rasteriser: " << renderer;
  cpu_set_t allowed;
  // Pid 0 means the calling thread, so its mask is the one the raster threads are checked against.
  ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
  if (CPU_COUNT(&allowed) < 2) GTEST_SKIP() << "one processor: nothing to spread";
  const std::vector<RasterThread> threads = ListRasterThreads();
  ASSERT_GE(threads.size(), 2u);
  std::set<std::string> firstTwo;
  for (const RasterThread& t : threads) {
    SCOPED_TRACE(t.name + " may run on " + t.cpus);
    char* end = nullptr;
    const long cpu = strtol(t.cpus.c_str(), &end, 10);
    // "3" parses to its end, while "0-3" or "0,2" stops at the separator and an empty list
    // consumes nothing.
    EXPECT_TRUE(end != t.cpus.c_str() && *end == '\0') << "more than one processor";
    // The range test comes first because CPU_ISSET needs an index inside the set.
    EXPECT_TRUE(cpu >= 0 && cpu < CPU_SETSIZE && CPU_ISSET(cpu, &allowed)) << "a processor the process may not use";
    if (t.name == "llvmpipe-0" || t.name == "llvmpipe-1") firstTwo.insert(t.cpus);
  }
  // The set merges equal lists, so a size of 2 needs both threads found with different lists.
  EXPECT_EQ(firstTwo.size(), 2u) << "llvmpipe-0 and llvmpipe-1 share a processor";
}

}  // namespace
