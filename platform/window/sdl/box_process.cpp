// The message box's process: started, given its request, waited for (box_process.h).
#include "platform/window/sdl/box_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "platform/system/system.h"

extern char** environ;

namespace plat::window::box {
namespace {

// How often the wait looks for a stop request, in milliseconds: a signal handler only marks it.
constexpr int kLookMs = 20;

// A descriptor closed when it goes out of scope.
struct Descriptor {
  int fd = -1;
  ~Descriptor() {
    if (fd >= 0) close(fd);
  }
};

// The box's process once started: ended and reaped however the wait ends, so that no box stays
// on the screen and no zombie is left.
struct Child {
  pid_t pid = 0;
  bool reaped = false;
  int status = 0;
  // Reaps it when it has ended; true then.
  bool Ended() {
    if (reaped) return true;
    pid_t r;
    do r = waitpid(pid, &status, WNOHANG);
    while (r < 0 && errno == EINTR);
    reaped = r == pid || (r < 0 && errno == ECHILD);
    return reaped;
  }
  void End() {
    if (reaped) return;
    // Its process group: the program and what it started for the box (SDL's own box runs in a
    // process SDL forks, or in a program it starts). Still this process's child, not yet
    // reaped: the id, and the group's, are its own.
    kill(-pid, SIGKILL);
    kill(pid, SIGKILL);
    pid_t r;
    do r = waitpid(pid, &status, 0);
    while (r < 0 && errno == EINTR);
    reaped = true;
  }
  ~Child() {
    if (pid > 0) End();
  }
};

// How the process ended, for a box that never gave its answer.
std::string HowItEnded(int status) {
  if (WIFSIGNALED(status)) return std::string("its process was ended by ") + strsignal(WTERMSIG(status));
  return "its process ended with exit status " + std::to_string(WEXITSTATUS(status)) + " before it answered";
}

std::string NotShown(const std::string& reason) { return "could not be shown on this desktop (" + reason + ")"; }

// Starts the program with its end of the socket as kProgramSocket, standard input from /dev/null,
// standard output and error this process's own, nothing else inherited, every signal at the
// system's default and none blocked, in a process group of its own. 0 with the system's error in
// *error when it cannot start.
pid_t Start(const std::string& path, int socket, int* error) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, socket, kProgramSocket);
  posix_spawn_file_actions_addclosefrom_np(&actions, kProgramSocket + 1);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t all, none;
  sigfillset(&all);
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attr, &all);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setpgroup(&attr, 0);  // a group of its own, which its end takes whole
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETPGROUP);
  const char* argv[] = {path.c_str(), nullptr};
  pid_t pid = 0;
  *error = posix_spawn(&pid, path.c_str(), &actions, &attr, const_cast<char* const*>(argv), environ);
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  return *error == 0 ? pid : 0;
}

}  // namespace

std::string ProgramPath() {
  const std::string self = System_ExecutablePath();
  const size_t slash = self.rfind('/');
  if (slash == std::string::npos) return {};
  return self.substr(0, slash + 1) + kProgramName;
}

int32_t Show(const Request& request, std::string* why) {
  std::string reason;
  if (!why) why = &reason;
  if (System_StopRequested()) {  // the game is ending: nobody will answer
    *why = "was not shown: a stop request came first";
    return -1;
  }
  const std::string path = ProgramPath();
  if (path.empty()) {
    *why = NotShown("this program's own file is not known, and the box's program lies beside it");
    return -1;
  }
  int ends[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
    *why = NotShown(std::string("no socket for its program: ") + strerror(errno));
    return -1;
  }
  Descriptor mine{ends[0]};
  // The program's end goes above the standard descriptors and the one it takes in the program, so
  // that the spawn's dup2 always makes a copy (which does not close on exec) of a descriptor that
  // does: the other programs this process starts meanwhile do not inherit it.
  Descriptor theirs{fcntl(ends[1], F_DUPFD_CLOEXEC, kProgramSocket + 1)};
  close(ends[1]);
  if (theirs.fd < 0 || fcntl(mine.fd, F_SETFL, O_NONBLOCK) != 0) {
    *why = NotShown(std::string("no socket for its program: ") + strerror(errno));
    return -1;
  }
  int error = 0;
  Child child;
  child.pid = Start(path, theirs.fd, &error);
  if (!child.pid) {
    *why = NotShown("its program " + path + " could not be started: " + strerror(error));
    return -1;
  }
  close(theirs.fd);
  theirs.fd = -1;

  // The request goes out as the program reads it (a long text fills the socket's buffer), and
  // its records come back, while the wait looks for a stop request and the bound on coming up.
  Request sent = request;
  sent.parent = uint32_t(getpid());
  const std::string out = EncodeRequest(sent);
  size_t written = 0;
  std::string in;
  bool up = false;
  const auto upBy = std::chrono::steady_clock::now() + std::chrono::seconds(kBoxUpSeconds);
  for (;;) {
    if (System_StopRequested()) {
      child.End();
      *why = "was ended by a stop request";
      return -1;
    }
    pollfd p{mine.fd, short(POLLIN | (written < out.size() ? POLLOUT : 0)), 0};
    const int n = poll(&p, 1, kLookMs);
    if (n < 0 && errno != EINTR) {
      child.End();
      *why = NotShown(std::string("its answer could not be waited for: ") + strerror(errno));
      return -1;
    }
    if (n > 0 && (p.revents & POLLOUT) && written < out.size()) {
      const ssize_t w = send(mine.fd, out.data() + written, out.size() - written, MSG_NOSIGNAL);
      if (w > 0) written += size_t(w);
      if (written == out.size()) shutdown(mine.fd, SHUT_WR);
    }
    bool closed = false;
    if (n > 0 && (p.revents & (POLLIN | POLLHUP | POLLERR))) {
      char buffer[4096];
      ssize_t r;
      while ((r = recv(mine.fd, buffer, sizeof buffer, 0)) > 0) in.append(buffer, size_t(r));
      closed = r == 0 || (r < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR);
    }
    // Whole records, as they came. The program takes its window down before it says which
    // button was chosen, so that the game's window finds the keyboard free once this returns;
    // it has nothing left to do then, and it is ended.
    size_t at = 0;
    for (Record rec; in.size() - at >= sizeof rec;) {
      memcpy(&rec, in.data() + at, sizeof rec);
      if (rec.say == Say::Failed) {
        const size_t length = rec.value < 0 ? 0 : std::min(size_t(rec.value), size_t(kMaxReasonBytes));
        if (in.size() - at - sizeof rec < length) break;
        child.End();
        *why = NotShown(in.substr(at + sizeof rec, length));
        return -1;
      }
      at += sizeof rec;
      if (rec.say == Say::Up) up = true;
      if (rec.say == Say::Chosen) {
        child.End();
        if (rec.value >= int32_t(request.buttons.size())) {
          *why = NotShown("its program answered with button " + std::to_string(rec.value) + " of " +
                          std::to_string(request.buttons.size()));
          return -1;
        }
        if (rec.value < 0) *why = "was closed without a choice";
        return rec.value < 0 ? -1 : rec.value;
      }
    }
    in.erase(0, at);
    if (closed || child.Ended()) {
      child.End();
      *why = NotShown(HowItEnded(child.status));
      return -1;
    }
    if (!up && std::chrono::steady_clock::now() > upBy) {
      child.End();
      *why = NotShown("it did not come up within " + std::to_string(kBoxUpSeconds) + " s");
      return -1;
    }
  }
}

}  // namespace plat::window::box
