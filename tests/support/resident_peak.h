// The process's peak resident set, for the tests that bound what work takes outside the memory
// manager (a library's own heap, standard containers), which no meter of the runtime's sees.
#pragma once
#include <malloc.h>

#include <cstdlib>
#include <fstream>
#include <string>

// How much more the resident set may grow than the work's own memory in this build. Under the
// address sanitizer every block carries red zones and a header, what is freed waits in a
// quarantine before its memory is used again, and every byte touched has its shadow: half a
// million small blocks, in a process that has freed nothing yet, take some three fifths more
// than in a normal build, and less after other work has filled the quarantine.
#if defined(__SANITIZE_ADDRESS__)
constexpr double kResidentGrowthScale = 2.0;
#else
constexpr double kResidentGrowthScale = 1.0;
#endif

// The peak resident set (VmHWM), in kB.
inline long ResidentPeak_Kb() {
  std::ifstream in("/proc/self/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind("VmHWM:", 0) == 0) return atol(line.c_str() + 6);
  return 0;
}
// Gives the C heap's free memory back to the system and resets the peak to the present resident
// set, so that what the next work takes shows as growth even where it reuses freed memory.
inline void ResidentPeak_Reset() {
  malloc_trim(0);
  std::ofstream("/proc/self/clear_refs") << "5";
}
