// The process's peak resident set, for the tests that bound what work takes outside the memory
// manager (a library's own heap, standard containers), which no meter of the runtime's sees.
#pragma once
#include <malloc.h>

#include <cstdlib>
#include <fstream>
#include <string>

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
