// What the window tests share: an Xvfb server of their own (no window manager), the runner's
// window on it, and a file read whole.
#pragma once
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/test_waits.h"
#include "tests/support/x_windows.h"

// X last: its macros (None, KeyPress, ...) would clash with the names of what includes this.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

// An Xvfb server on a free display number, which it reports through a pipe once it listens. Its
// one screen is `screen` ("<width>x<height>x<depth>").
class Xvfb {
 public:
  bool Start(std::string* why, const char* screen = "1024x768x24") {
    int fds[2];
    if (pipe(fds) != 0) return Fail(why, "pipe failed");
    m_pid = fork();
    if (m_pid < 0) return Fail(why, "fork failed");
    if (m_pid == 0) {
      prctl(PR_SET_PDEATHSIG, SIGTERM);  // a test process that dies takes its server with it
      close(fds[0]);
      const std::string fd = std::to_string(fds[1]);
      // -noreset: by default the server resets when its last client leaves, and a client that
      // connects during the reset (the next step of a test, on a slow core) is refused.
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-noreset", "-screen", "0", screen,
             static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    pollfd p{fds[0], POLLIN, 0};
    std::string number;
    char c;
    // Xvfb reports at once, or ends (the pipe then closes); the bound is a hang guard only.
    while (poll(&p, 1, kTestHangSeconds * 1000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (number.empty()) return Fail(why, "Xvfb did not report a display");
    m_display = ":" + number;
    return true;
  }
  // Ends the server (its clients' connections with it) and waits for it.
  void End() {
    if (m_pid <= 0) return;
    kill(m_pid, SIGTERM);
    waitpid(m_pid, nullptr, 0);
    m_pid = -1;
  }
  ~Xvfb() { End(); }
  const std::string& display() const { return m_display; }
  pid_t pid() const { return m_pid; }

 private:
  static bool Fail(std::string* why, const char* text) {
    *why = text;
    return false;
  }
  pid_t m_pid = -1;
  std::string m_display;
};

// The top-level window of process `pid` on the display: the one whose _NET_WM_PID is its; 0 when
// it has none (yet). A window that goes meanwhile (the runner makes its window again for another
// GL visual, a message box closes) is passed over.
inline ::Window WindowOfProcess(Display* x, pid_t pid) {
  const Atom pidAtom = XInternAtom(x, "_NET_WM_PID", True);
  ::Window root = 0, parent = 0, *children = nullptr, found = 0;
  unsigned int n = 0;
  Test_XErrorTrap trap(x);
  if (pidAtom == 0 || !XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &n)) return 0;
  for (unsigned int i = 0; i < n && !found; ++i) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(x, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data) ==
            Success &&
        data && format == 32 && count == 1 && pid_t(*reinterpret_cast<unsigned long*>(data)) == pid)
      found = children[i];
    if (data) XFree(data);
  }
  if (children) XFree(children);
  return found;
}

inline std::string ReadWholeFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}
