// What is on an X display, for the tests that start the runner in a window and must wait for
// something it shows (not for a time that a slow core may miss). Xlib stays in the source: its
// macros (None, Status, True, ...) would clash with the names of the tests that include this.
#pragma once
#include <string>

// True when a viewable top-level window titled `name` (its _NET_WM_NAME, else its WM_NAME) is on
// the display; false when there is none, or the display cannot be opened.
bool Test_DisplayShowsWindowNamed(const std::string& display, const std::string& name);
