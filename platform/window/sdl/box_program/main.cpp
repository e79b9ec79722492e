// The program that shows one message box for a runner (box_process.h says why the box has a
// process of its own). It reads the request from its socket (descriptor kProgramSocket, box_wire.h),
// shows the box on the runner's X display with Xlib (x11_box.h), or where there is none (Wayland)
// through SDL's own message box, and answers on the same socket: up, then the button chosen, or
// why the box could not be shown. It is single-threaded and fresh, so nothing it calls can meet a
// lock held by a thread that is not there.
//
// It ends with the runner: its death signal is set first thing, and a runner that ended before
// that (the program's parent is then another process) is seen in the request, which names it.
#include <SDL.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "platform/window/sdl/box_program/x11_box.h"
#include "platform/window/sdl/box_wire.h"

namespace {

using plat::window::box::kProgramSocket;
using plat::window::box::Record;
using plat::window::box::Request;
using plat::window::box::Say;

bool SendAll(const void* data, size_t n) {
  const char* p = static_cast<const char*>(data);
  while (n > 0) {
    const ssize_t w = send(kProgramSocket, p, n, MSG_NOSIGNAL);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    p += w;
    n -= size_t(w);
  }
  return true;
}

void Tell(Say say, int32_t value) {
  const Record r{say, value};
  SendAll(&r, sizeof r);
}

// Says why the box could not be shown and ends the program. _exit: what the runner waits for
// has been said, and nothing of this process's own is left to tidy.
[[noreturn]] void Fail(const std::string& reason) {
  const std::string text = reason.substr(0, plat::window::box::kMaxReasonBytes);
  Tell(Say::Failed, int32_t(text.size()));
  SendAll(text.data(), text.size());
  _exit(0);
}

bool ReadAll(void* data, size_t n) {
  char* p = static_cast<char*>(data);
  while (n > 0) {
    const ssize_t r = recv(kProgramSocket, p, n, 0);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    p += r;
    n -= size_t(r);
  }
  return true;
}

// SDL's message box, for a desktop without an X display; it is up as soon as it is asked for
// (SDL does not say when its window shows).
int32_t ShowWithSdl(const Request& request) {
  std::vector<SDL_MessageBoxButtonData> buttons;
  // SDL lays the buttons out right to left; they are given in reverse to read in order.
  for (size_t i = request.buttons.size(); i-- > 0;) {
    SDL_MessageBoxButtonData b{};
    b.buttonid = int(i);
    b.text = request.buttons[i].c_str();
    if (i == 0) b.flags = SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
    buttons.push_back(b);
  }
  SDL_MessageBoxData data{};
  data.flags = request.error ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_INFORMATION;
  data.title = request.title.c_str();
  data.message = request.text.c_str();
  data.numbuttons = int(buttons.size());
  data.buttons = buttons.data();
  Tell(Say::Up, 0);
  int chosen = -1;
  if (SDL_ShowMessageBox(&data, &chosen) != 0) Fail(std::string("SDL: ") + SDL_GetError());
  return chosen;
}

}  // namespace

int main() {
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  // Every signal at the system's default and none blocked (the runner started it so; a program
  // started by another must not keep what that one ignored).
  for (int sig = 1; sig < NSIG; ++sig)
    if (sig != SIGKILL && sig != SIGSTOP) signal(sig, SIG_DFL);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);

  uint32_t length = 0;
  if (!ReadAll(&length, sizeof length)) _exit(1);  // the runner went before it asked
  if (length > plat::window::box::kMaxRequestBytes) Fail("the request is larger than a message box takes");
  std::string body(length, '\0');
  Request request;
  if (!ReadAll(body.data(), length)) _exit(1);
  if (!plat::window::box::DecodeRequest(body, &request)) Fail("the request is not one the box's program reads");
  // The runner ended before the death signal was set: this process was taken over by another.
  if (getppid() != pid_t(request.parent)) _exit(1);

  if (request.display.empty()) {
    const int32_t chosen = ShowWithSdl(request);
    Tell(Say::Chosen, chosen < 0 || chosen >= int32_t(request.buttons.size()) ? -1 : chosen);
    _exit(0);
  }
  const box_program::Outcome outcome = box_program::ShowOnX11(
      request, [] { Tell(Say::Up, 0); }, [](const std::string& reason) { Fail(reason); });
  if (!outcome.shown) Fail(outcome.failure);
  Tell(Say::Chosen, outcome.chosen);
  _exit(0);
}
