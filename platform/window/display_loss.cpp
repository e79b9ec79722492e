// The end of a process whose display went away (window.h). Besides the clean-up nothing here takes
// a lock or allocates (the line is formatted on the stack and written with write(2)): the thread
// that found the loss may be deep inside the display library, and the other threads still run.
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>

#include "platform/window/window.h"

namespace plat::window {
namespace {
std::atomic<DisplayLostCleanup> g_cleanup{nullptr};
std::atomic<bool> g_ending{false};

void Say(const char* text) {
  size_t n = strlen(text);
  while (n > 0) {
    const ssize_t w = write(2, text, n);
    if (w <= 0) return;
    text += w;
    n -= size_t(w);
  }
}
}  // namespace

void Display_SetLostCleanup(DisplayLostCleanup cleanup) { g_cleanup = cleanup; }

void Display_EndForLoss(const char* displayName) {
  // One thread ends the process; one that comes second waits for that end (it may be inside the
  // display library, which nothing may use now).
  if (g_ending.exchange(true)) {
    for (;;) pause();
  }
  char line[512];
  snprintf(line, sizeof line,
           "The display %s%s%swent away (its server ended or closed the game's connection): the game ends "
           "without its shutdown (exit status %d)\n",
           displayName && *displayName ? "\"" : "", displayName && *displayName ? displayName : "",
           displayName && *displayName ? "\" " : "", kDisplayLostExitStatus);
  Say(line);
  if (DisplayLostCleanup cleanup = g_cleanup.load()) cleanup();
  _exit(kDisplayLostExitStatus);
}

}  // namespace plat::window
