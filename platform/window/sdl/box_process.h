// A message box shown by a program of its own (box_program/, started from beside this process's
// own program file), for the SDL window.
//
// Why a process of its own: this process has many threads (the rasteriser's, the sound's, the
// loaders', the collector's, the display connection's watch), and a process forked from it that
// does not start a program of its own inherits every lock one of them held at that moment, held
// for ever, since the thread that would release it is not there. SDL shows its message box on
// X11 in just such a child: it forks, then runs setlocale, Xlib (its display connection, its font
// loading) and the allocator there. A child forked while another thread was inside newlocale (the
// JSON parser calls it at every parse) or XOpenDisplay waited for ever for the C library's locale
// lock or the display library's global lock, and one forked while another thread allocated, in an
// address-sanitizer build (whose allocator takes no care of a fork), for the allocator's; the game
// waited for the child. A program started afresh (posix_spawn, no shell) has one thread and
// shares nothing with this process but its environment, so what it runs is its own business.
// Nothing in this process forks without starting a program any more.
//
// The program sets its death signal as it starts (it ends with this process, however this one
// ends) and says when its window is on the screen. The wait here looks every few milliseconds for
// a stop request (System_StopRequested), which ends the box's process, and gives the box
// kBoxUpSeconds to come up: a program that has not by then is ended, and the console is told.
#pragma once
#include <cstdint>
#include <string>

#include "platform/window/sdl/box_wire.h"

namespace plat::window::box {

// How long a box may take to come up before it counts as one that could not be shown. A hang
// guard, not a speed check: a box comes up within a second even on a loaded machine.
inline constexpr int kBoxUpSeconds = 60;

// Shows the box and waits for its answer: the index of the button chosen, or -1 when none was,
// with *why saying what happened instead (the words of the console's line, after the box's
// name: "was closed without a choice", "could not be shown on this desktop (...)"). The calling
// thread must stay until this returns: the box's process ends with it.
int32_t Show(const Request& request, std::string* why);

// The path of the program, beside this process's own program file; empty when the system does
// not say where that is.
std::string ProgramPath();

}  // namespace plat::window::box
