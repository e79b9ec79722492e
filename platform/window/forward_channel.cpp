// The forwarding channel over a Unix-domain sequenced-packet socket pair: each record is one
// packet, so a reader never sees half of one.
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/window/window.h"

namespace plat::window {

bool ForwardChannel_MakePair(int32_t ends[2]) {
  int fds[2];
  if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, fds) != 0) return false;
  ends[0] = fds[0];
  ends[1] = fds[1];
  return true;
}

bool ForwardChannel_Send(int32_t end, const ForwardedMessage& message) {
  return end >= 0 && send(end, &message, sizeof message, MSG_NOSIGNAL) == ssize_t(sizeof message);
}

bool ForwardChannel_Receive(int32_t end, ForwardedMessage* out) {
  if (end < 0) return false;
  ForwardedMessage m;
  const ssize_t n = recv(end, &m, sizeof m, MSG_DONTWAIT);
  if (n != ssize_t(sizeof m)) return false;
  *out = m;
  return true;
}

void ForwardChannel_Close(int32_t end) {
  if (end >= 0) close(end);
}

}  // namespace plat::window
