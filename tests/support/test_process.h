// What every test process does before its first test (tests/support/gtest_main.cpp, and the fuzz
// drivers through tests/fuzz/fuzz_process.cpp): it leaves the caller's display. Header only, so
// that the fuzz targets built by another compiler take it without a library.
//
// A test gives the same result from a desktop terminal (DISPLAY set) as in CI (no display), and
// one that needs no window never opens a window or a message box on the user's screen, where it
// would wait for an answer nobody gives. So DISPLAY, WAYLAND_DISPLAY and SDL_VIDEODRIVER leave the
// environment of the process, and with it of every program it starts: the runner's start-up in a
// test then takes the null window back end and draws off screen. The display the caller gave for
// the tests that do need a window stays in SW_TEST_DISPLAY (DISPLAY's value where SW_TEST_DISPLAY
// was unset); Test_WindowDisplay reads it.
#pragma once
#include <cstdlib>
#include <string>

inline void Test_LeaveTheCallersDisplay() {
  const char* given = getenv("SW_TEST_DISPLAY");
  const char* display = getenv("DISPLAY");
  if ((!given || !*given) && display && *display) setenv("SW_TEST_DISPLAY", display, 1);
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) unsetenv(name);
}

// The X display for the tests that need a window ("" when the caller gave none): start a window
// there by setting DISPLAY for that test (or in the environment of the program it starts) only.
inline std::string Test_WindowDisplay() {
  const char* d = getenv("SW_TEST_DISPLAY");
  return d ? d : "";
}
