// POSIX implementation of platform/sockets: AF_INET6 sockets with IPV6_V6ONLY off, poll(),
// MSG_NOSIGNAL sends, accept4 and getaddrinfo (on a detached thread for a lookup the caller may
// leave unanswered).
#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "platform/sockets/sockets.h"

namespace plat {
namespace {

// Errno of the last failed call on this thread. A success does not clear it, so Socket_LastError
// means something only right after a call returned a negative value. Lookups hand their cause over
// by hand, because their code may run on another thread.
thread_local int32_t t_lastError = 0;

// Takes errno at once, before another library call can overwrite it, and gives the -1 that the
// wrappers return.
int Fail() {
  t_lastError = errno;
  return -1;
}

// Views the raw bytes as a sockaddr_in6. The conversions below store that form for IPv4 peers too,
// so ports and addresses are read in one way.
sockaddr_in6* V6(SocketAddress* a) { return reinterpret_cast<sockaddr_in6*>(a->bytes); }
const sockaddr_in6* V6(const SocketAddress& a) { return reinterpret_cast<const sockaddr_in6*>(a.bytes); }

int SetInt(SocketHandle s, int level, int name, int value) {
  return setsockopt(s, level, name, &value, sizeof value) == 0 ? 0 : Fail();
}

// A zero timeval means no limit to the system, so 0 and negative values both switch the limit off.
// 1500 ms becomes 1 s and 500000 µs; the split is needed because tv_usec must stay below one
// million.
int SetTime(SocketHandle s, int name, int32_t ms) {
  timeval tv{};
  if (ms > 0) {
    tv.tv_sec = ms / 1000;
    tv.tv_usec = (ms % 1000) * 1000;
  }
  return setsockopt(s, SOL_SOCKET, name, &tv, sizeof tv) == 0 ? 0 : Fail();
}

// Any IPv4 or IPv6 socket address as an IPv6 one (IPv4 becomes ::ffff:a.b.c.d).
bool FromSockaddr(const sockaddr* sa, socklen_t length, SocketAddress* out) {
  // Clearing first gives the IPv4 branch its ten leading zero bytes, and leaves flow info and
  // scope at 0.
  memset(out->bytes, 0, sizeof out->bytes);
  sockaddr_in6* v6 = V6(out);
  if (sa->sa_family == AF_INET6 && length >= socklen_t(sizeof(sockaddr_in6))) {
    memcpy(v6, sa, sizeof(sockaddr_in6));
  } else if (sa->sa_family == AF_INET && length >= socklen_t(sizeof(sockaddr_in))) {
    const auto* v4 = reinterpret_cast<const sockaddr_in*>(sa);
    v6->sin6_family = AF_INET6;
    v6->sin6_port = v4->sin_port;
    v6->sin6_addr.s6_addr[10] = 0xFF;
    v6->sin6_addr.s6_addr[11] = 0xFF;
    memcpy(&v6->sin6_addr.s6_addr[12], &v4->sin_addr, 4);
  } else {
    // Length 0 marks an address that holds nothing; Address_Port, Address_IsIPv4Mapped and
    // Address_ToText test for it.
    out->length = 0;
    return false;
  }
  out->length = sizeof(sockaddr_in6);
  return true;
}

// Only the IPv6 address of the group is used, not its port or scope; the interface comes from the
// index alone.
int Membership(SocketHandle s, int option, const SocketAddress& group, uint32_t interfaceIndex) {
  ipv6_mreq m{};
  m.ipv6mr_multiaddr = V6(group)->sin6_addr;
  m.ipv6mr_interface = interfaceIndex;
  return setsockopt(s, IPPROTO_IPV6, option, &m, sizeof m) == 0 ? 0 : Fail();
}

}  // namespace

// Several system numbers share a kind: EPIPE and ECONNRESET both read as Reset, so a caller
// handles a vanished peer once. Numbers without a case become Other, and the raw code stays
// available in SocketErrorInfo.
SocketError Socket_ErrorKind(int32_t code) {
  switch (code) {
    case 0: return SocketError::None;
    case EAGAIN: return SocketError::WouldBlock;
#if EWOULDBLOCK != EAGAIN
    // Where the two constants are equal, a second case label with the same value would not
    // compile, hence the condition around it.
    case EWOULDBLOCK: return SocketError::WouldBlock;
#endif
    case EINPROGRESS: return SocketError::InProgress;
    case EINTR: return SocketError::Interrupted;
    case EBADF: return SocketError::BadHandle;
    case EACCES: return SocketError::Access;
    case EFAULT: return SocketError::Fault;
    case EINVAL: return SocketError::Invalid;
    case EMFILE: case ENFILE: return SocketError::TooManyFiles;
    case EALREADY: return SocketError::Already;
    case ENOTSOCK: return SocketError::NotSocket;
    case EDESTADDRREQ: return SocketError::DestinationRequired;
    case EMSGSIZE: return SocketError::MessageSize;
    case EPROTOTYPE: return SocketError::ProtocolType;
    case ENOPROTOOPT: return SocketError::NoProtocolOption;
    case EPROTONOSUPPORT: return SocketError::ProtocolNotSupported;
    case EOPNOTSUPP: return SocketError::OperationNotSupported;
    case EADDRINUSE: return SocketError::AddressInUse;
    case ECONNREFUSED: return SocketError::Refused;
    case ECONNRESET: case EPIPE: return SocketError::Reset;
    case ETIMEDOUT: return SocketError::TimedOut;
    case ENOTCONN: return SocketError::NotConnected;
    case ENETUNREACH: case EHOSTUNREACH: return SocketError::Unreachable;
    default: return SocketError::Other;
  }
}

SocketErrorInfo Socket_LastError() { return SocketErrorInfo{Socket_ErrorKind(t_lastError), t_lastError}; }

SocketHandle Socket_Open(SocketKind kind) {
  // The close-on-exec flag is set in the same call as the creation, so no other thread can start a
  // program in between and pass the socket on.
  const int type = (kind == SocketKind::Stream ? SOCK_STREAM : SOCK_DGRAM) | SOCK_CLOEXEC;
  const int s = socket(AF_INET6, type, 0);
  if (s < 0) return Fail();
  return s;
}

void Socket_Close(SocketHandle socket) {
  // Negative handles are ignored, so kNoSocket may be passed.
  if (socket >= 0) close(socket);
}

int Socket_SetNonBlocking(SocketHandle s, bool on) {
  // Reads the flags first and changes just the one bit, so the other status flags of the
  // descriptor survive.
  const int flags = fcntl(s, F_GETFL, 0);
  if (flags < 0) return Fail();
  const int wanted = on ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK);
  return fcntl(s, F_SETFL, wanted) == 0 ? 0 : Fail();
}

int Socket_SetNoDelay(SocketHandle s, bool on) { return SetInt(s, IPPROTO_TCP, TCP_NODELAY, on ? 1 : 0); }

int Socket_SetLinger(SocketHandle s, bool on, int32_t seconds) {
  linger l{};
  l.l_onoff = on ? 1 : 0;
  l.l_linger = seconds;
  return setsockopt(s, SOL_SOCKET, SO_LINGER, &l, sizeof l) == 0 ? 0 : Fail();
}

int Socket_SetV6Only(SocketHandle s, bool on) { return SetInt(s, IPPROTO_IPV6, IPV6_V6ONLY, on ? 1 : 0); }
int Socket_SetReuseAddress(SocketHandle s, bool on) { return SetInt(s, SOL_SOCKET, SO_REUSEADDR, on ? 1 : 0); }
int Socket_SetBroadcast(SocketHandle s, bool on) { return SetInt(s, SOL_SOCKET, SO_BROADCAST, on ? 1 : 0); }
int Socket_SetReceiveTimeout(SocketHandle s, int32_t ms) { return SetTime(s, SO_RCVTIMEO, ms); }
int Socket_SetSendTimeout(SocketHandle s, int32_t ms) { return SetTime(s, SO_SNDTIMEO, ms); }

// Reading SO_ERROR also clears it, so a second call reports 0 unless a new error has come up. The
// return value tells whether the read worked; the socket's own error goes to *error and not to
// Socket_LastError.
int Socket_PendingError(SocketHandle s, int32_t* error) {
  int value = 0;
  socklen_t length = sizeof value;
  if (getsockopt(s, SOL_SOCKET, SO_ERROR, &value, &length) != 0) return Fail();
  *error = value;
  return 0;
}

int Socket_Bind(SocketHandle s, const SocketAddress& address) {
  return bind(s, reinterpret_cast<const sockaddr*>(address.bytes), socklen_t(address.length)) == 0 ? 0 : Fail();
}

int Socket_Listen(SocketHandle s, int32_t backlog) { return listen(s, backlog) == 0 ? 0 : Fail(); }

SocketHandle Socket_Accept(SocketHandle s, SocketAddress* peer) {
  sockaddr_storage from{};
  socklen_t length = sizeof from;
  // Linux does not pass the listener's non-blocking mode on to accepted sockets, so it is asked
  // for here. A null peer is allowed when the caller does not need the address.
  const int client = accept4(s, reinterpret_cast<sockaddr*>(&from), &length, SOCK_NONBLOCK | SOCK_CLOEXEC);
  if (client < 0) return Fail();
  if (peer) FromSockaddr(reinterpret_cast<sockaddr*>(&from), length, peer);
  return client;
}

int Socket_Connect(SocketHandle s, const SocketAddress& address) {
  return connect(s, reinterpret_cast<const sockaddr*>(address.bytes), socklen_t(address.length)) == 0 ? 0 : Fail();
}

int Socket_LocalAddress(SocketHandle s, SocketAddress* out) {
  sockaddr_storage a{};
  socklen_t length = sizeof a;
  if (getsockname(s, reinterpret_cast<sockaddr*>(&a), &length) != 0) return Fail();
  return FromSockaddr(reinterpret_cast<sockaddr*>(&a), length, out) ? 0 : -1;
}

int Socket_PeerAddress(SocketHandle s, SocketAddress* out) {
  sockaddr_storage a{};
  socklen_t length = sizeof a;
  if (getpeername(s, reinterpret_cast<sockaddr*>(&a), &length) != 0) return Fail();
  return FromSockaddr(reinterpret_cast<sockaddr*>(&a), length, out) ? 0 : -1;
}

int64_t Socket_Send(SocketHandle s, const void* data, size_t length) {
  // MSG_NOSIGNAL turns the SIGPIPE of a closed connection into a plain EPIPE failure, which would
  // otherwise end the process by default.
  const ssize_t n = send(s, data, length, MSG_NOSIGNAL);
  return n >= 0 ? int64_t(n) : Fail();
}

int64_t Socket_Receive(SocketHandle s, void* out, size_t room) {
  const ssize_t n = recv(s, out, room, 0);
  return n >= 0 ? int64_t(n) : Fail();
}

int64_t Socket_SendTo(SocketHandle s, const void* data, size_t length, const SocketAddress& to) {
  const ssize_t n =
      sendto(s, data, length, MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(to.bytes), socklen_t(to.length));
  return n >= 0 ? int64_t(n) : Fail();
}

int64_t Socket_ReceiveFrom(SocketHandle s, void* out, size_t room, SocketAddress* from) {
  sockaddr_storage a{};
  socklen_t length = sizeof a;
  const ssize_t n = recvfrom(s, out, room, 0, reinterpret_cast<sockaddr*>(&a), &length);
  if (n < 0) return Fail();
  // A sender that cannot be expressed as an IPv6 address leaves length 0; the data still counts as
  // received.
  if (from && !FromSockaddr(reinterpret_cast<sockaddr*>(&a), length, from)) from->length = 0;
  return n;
}

int64_t Socket_BytesAvailable(SocketHandle s) {
  int n = 0;
  if (ioctl(s, FIONREAD, &n) != 0) return Fail();
  return n;
}

// Translates the entries to pollfd and the results back by index. On failure the `got` fields keep
// their old values, so they are to be read only when the result is not negative.
int Socket_Poll(PollEntry* entries, size_t count, int32_t timeoutMs) {
  // Most polls are small; a large one (a busy server) reuses the thread's array.
  thread_local std::vector<pollfd> fds;
  fds.resize(count);
  for (size_t i = 0; i < count; ++i) {
    fds[i].fd = entries[i].socket;
    // POLLRDHUP has to be requested to learn that the peer closed its sending side. Errors and
    // full hangups are reported by poll() without being asked for. A negative handle is skipped by
    // poll() and gets 0.
    fds[i].events = short(((entries[i].want & kPollRead) ? POLLIN | POLLRDHUP : 0) |
                          ((entries[i].want & kPollWrite) ? POLLOUT : 0));
    fds[i].revents = 0;
  }
  int n;
  // A signal restarts only a poll that does not wait. Restarting a timed one would begin its full
  // timeout again, so that case returns -1 with Interrupted and the caller decides.
  do {
    n = poll(fds.data(), nfds_t(count), timeoutMs);
  } while (n < 0 && errno == EINTR && timeoutMs == 0);
  if (n < 0) return Fail();
  for (size_t i = 0; i < count; ++i) {
    const short r = fds[i].revents;
    // Several bits can be set together: a peer that closes while reading is wanted gives POLLIN
    // and POLLRDHUP, so got is 1 + 8 = 9.
    entries[i].got = uint8_t(((r & POLLIN) ? kPollRead : 0) | ((r & POLLOUT) ? kPollWrite : 0) |
                             ((r & (POLLERR | POLLNVAL)) ? kPollError : 0) |
                             ((r & (POLLHUP | POLLRDHUP)) ? kPollHangup : 0));
  }
  return n;
}

namespace {

// getaddrinfo's answer as IPv6 socket addresses with port 0: the count, or -1 with the cause in
// *error.
int Lookup(const char* name, int flags, SocketAddress* out, int room, int32_t* error) {
  // Refused before asking the system; the cause reads as Invalid.
  if (!name || !*name) {
    *error = EINVAL;
    return -1;
  }
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_flags = AI_ALL | AI_ADDRCONFIG | flags;
  addrinfo* list = nullptr;
  int rc = getaddrinfo(name, nullptr, &hints, &list);
  if (rc != 0) {
    // A machine with loopback only has no configured address family: ask again without
    // that filter, so loopback names still resolve.
    hints.ai_flags = AI_ALL | flags;
    rc = getaddrinfo(name, nullptr, &hints, &list);
  }
  if (rc != 0) {
    *error = rc == EAI_SYSTEM ? errno : EHOSTUNREACH;
    return -1;
  }
  int n = 0;
  // Entries that do not convert are skipped without using up a slot, so out[0] to out[n - 1] are
  // filled without gaps.
  for (addrinfo* a = list; a && n < room; a = a->ai_next) {
    if (!a->ai_addr) continue;
    if (FromSockaddr(a->ai_addr, a->ai_addrlen, &out[n])) {
      V6(&out[n])->sin6_port = 0;
      ++n;
    }
  }
  freeaddrinfo(list);
  return n;
}

int SystemResolve(const char* name, SocketAddress* out, int room) {
  int32_t error = 0;
  const int n = Lookup(name, 0, out, room, &error);
  if (n < 0) t_lastError = error;
  return n;
}

// Null stands for SystemResolve. The release store and acquire load let a lookup thread see
// whatever the setting thread wrote before it installed the function.
std::atomic<ResolveFunction> g_resolve{nullptr};
ResolveFunction Resolver() {
  const ResolveFunction f = g_resolve.load(std::memory_order_acquire);
  return f ? f : SystemResolve;
}

}  // namespace

int Socket_Resolve(const char* name, SocketAddress* out, int room) { return Resolver()(name, out, room); }

// AI_NUMERICHOST makes getaddrinfo reject names instead of querying for them. This goes straight
// to Lookup, so a function set with Socket_SetResolveFunction has no effect here.
int Socket_ResolveNumeric(const char* name, SocketAddress* out, int room) {
  int32_t error = 0;
  const int n = Lookup(name, AI_NUMERICHOST, out, room, &error);
  if (n < 0) t_lastError = error;
  return n;
}

void Socket_SetResolveFunction(ResolveFunction resolve) { g_resolve.store(resolve, std::memory_order_release); }

// ---- lookups on threads of their own ----------------------------------------------------------

// A lookup is shared by its thread and its caller; the last of the two to let go frees it.
struct ResolveLookup {
  std::string name;
  std::mutex lock;
  std::condition_variable answered;
  bool done = false;             // under lock
  int count = -1;                // under lock, once done
  int32_t error = 0;             // under lock, once done
  SocketAddress found[kResolveRoom];  // under lock, once done
  // Starts at 2, one for the thread and one for the caller, before the thread exists; so neither
  // can free the lookup under the other, whichever finishes first.
  std::atomic<int> holders{2};
};

namespace {
// Counts lookup threads, not ResolveLookup objects: a lookup its caller has dropped still counts
// until its thread is done.
std::atomic<int> g_lookupsOut{0};

void LetGo(ResolveLookup* lookup) {
  // fetch_sub returns the value before the subtraction, so 1 means this was the last holder. The
  // acquire-release order makes the other holder's writes visible before the delete.
  if (lookup->holders.fetch_sub(1, std::memory_order_acq_rel) == 1) delete lookup;
}

void RunLookup(ResolveLookup* lookup) {
  // Resolves into a local array without the lock, so Socket_ResolveAnswer can time out and return
  // while the name service is silent.
  SocketAddress found[kResolveRoom];
  const int n = Resolver()(lookup->name.c_str(), found, kResolveRoom);
  // The cause lies in this thread's t_lastError, which the caller cannot see; it travels in the
  // lookup and Socket_ResolveAnswer stores it on the asking thread.
  const int32_t error = n < 0 ? t_lastError : 0;
  {
    std::lock_guard<std::mutex> hold(lookup->lock);
    // A failed lookup has n = -1; the max makes that an empty copy.
    std::copy(found, found + std::max(n, 0), lookup->found);
    lookup->count = n;
    lookup->error = error;
    lookup->done = true;
  }
  lookup->answered.notify_all();
  // Has to come after the notify: until then this thread's hold keeps the condition variable
  // alive, even if the caller has already let go.
  LetGo(lookup);
  g_lookupsOut.fetch_sub(1, std::memory_order_acq_rel);
}
}  // namespace

ResolveLookup* Socket_StartResolve(const char* name) {
  if (!name || !*name) return nullptr;
  // Takes a slot first and checks afterwards, so two threads cannot both get the last one. With
  // three lookups out the add returns 3 and goes on; with four it returns 4, and the slot is given
  // back.
  if (g_lookupsOut.fetch_add(1, std::memory_order_acq_rel) >= kMaxResolvesOut) {
    g_lookupsOut.fetch_sub(1, std::memory_order_acq_rel);
    return nullptr;
  }
  ResolveLookup* lookup = new (std::nothrow) ResolveLookup;
  if (lookup) {
    try {
      lookup->name = name;
      // From here the thread owns one hold and the slot in g_lookupsOut, and RunLookup gives both
      // back.
      std::thread(RunLookup, lookup).detach();
      return lookup;
    } catch (const std::exception&) {
      // No memory for the name, or no thread: no lookup.
    }
    // A plain delete rather than LetGo: no thread took its hold, so the count would stop at 1 and
    // never free the lookup.
    delete lookup;
  }
  g_lookupsOut.fetch_sub(1, std::memory_order_acq_rel);
  return nullptr;
}

int Socket_ResolveAnswer(ResolveLookup* lookup, int32_t timeoutMs, SocketAddress* out, int room) {
  std::unique_lock<std::mutex> hold(lookup->lock);
  // The predicate covers an answer that came before the wait began and wakeups without cause. A
  // negative timeout counts as 0, which only looks whether the answer is there.
  if (!lookup->answered.wait_for(hold, std::chrono::milliseconds(std::max(timeoutMs, 0)), [&] { return lookup->done; }))
    return -2;
  if (lookup->count < 0) {
    t_lastError = lookup->error;
    return -1;
  }
  // The answer stays in the lookup, so it can be asked for again until Socket_EndResolve.
  const int n = std::min(lookup->count, room);
  std::copy(lookup->found, lookup->found + n, out);
  return n;
}

void Socket_EndResolve(ResolveLookup* lookup) {
  if (lookup) LetGo(lookup);
}

int Socket_ResolvesOut() { return g_lookupsOut.load(std::memory_order_acquire); }

bool Address_FromText(const char* text, uint16_t port, uint32_t scope, SocketAddress* out) {
  memset(out->bytes, 0, sizeof out->bytes);
  sockaddr_in6* v6 = V6(out);
  v6->sin6_family = AF_INET6;
  in_addr v4{};
  // Nothing is left to do on success, as inet_pton has written the address in place. IPv4 text
  // fails this test and goes to the next, which builds the mapped form.
  if (inet_pton(AF_INET6, text, &v6->sin6_addr) == 1) {
  } else if (inet_pton(AF_INET, text, &v4) == 1) {
    v6->sin6_addr.s6_addr[10] = 0xFF;
    v6->sin6_addr.s6_addr[11] = 0xFF;
    memcpy(&v6->sin6_addr.s6_addr[12], &v4, 4);
  } else {
    out->length = 0;
    return false;
  }
  v6->sin6_port = htons(port);
  v6->sin6_scope_id = scope;
  out->length = sizeof(sockaddr_in6);
  return true;
}

SocketAddress Address_Any(uint16_t port) {
  SocketAddress a;
  memset(a.bytes, 0, sizeof a.bytes);
  sockaddr_in6* v6 = V6(&a);
  v6->sin6_family = AF_INET6;
  v6->sin6_addr = in6addr_any;
  v6->sin6_port = htons(port);
  a.length = sizeof(sockaddr_in6);
  return a;
}

// An address of length 0 gives port 0 without its bytes being read.
uint16_t Address_Port(const SocketAddress& a) { return a.length ? ntohs(V6(a)->sin6_port) : 0; }
void Address_SetPort(SocketAddress* a, uint16_t port) { V6(a)->sin6_port = htons(port); }

bool Address_IsIPv4Mapped(const SocketAddress& a) {
  return a.length && IN6_IS_ADDR_V4MAPPED(&V6(a)->sin6_addr);
}

bool Address_ToText(const SocketAddress& a, char* out, size_t room) {
  if (room == 0) return false;
  // Empties the text first, so each later failure leaves a valid empty string. With no room at
  // all, not even that can be written.
  out[0] = 0;
  if (!a.length || V6(a)->sin6_family != AF_INET6) return false;
  const sockaddr_in6* v6 = V6(a);
  // Large enough for the longest case: 45 characters of address, "%", ten digits of interface
  // index and the final zero make 57, and INET6_ADDRSTRLEN + 16 is 62.
  char text[INET6_ADDRSTRLEN + 16];
  if (IN6_IS_ADDR_V4MAPPED(&v6->sin6_addr)) {
    if (!inet_ntop(AF_INET, &v6->sin6_addr.s6_addr[12], text, sizeof text)) return false;
  } else {
    if (!inet_ntop(AF_INET6, &v6->sin6_addr, text, INET6_ADDRSTRLEN)) return false;
    if (IN6_IS_ADDR_LINKLOCAL(&v6->sin6_addr))
      snprintf(text + strlen(text), sizeof text - strlen(text), "%%%u", unsigned(v6->sin6_scope_id));
  }
  // Text that does not fit is refused whole rather than cut, since a shortened address could read
  // as a different one.
  if (strlen(text) + 1 > room) return false;
  strcpy(out, text);
  return true;
}

int Socket_LinkLocalInterfaces(uint32_t* out, int room) {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return Fail();
  std::vector<uint32_t> found;
  for (ifaddrs* a = list; a; a = a->ifa_next) {
    if (!a->ifa_addr || a->ifa_addr->sa_family != AF_INET6) continue;
    const auto* v6 = reinterpret_cast<const sockaddr_in6*>(a->ifa_addr);
    if (!IN6_IS_ADDR_LINKLOCAL(&v6->sin6_addr)) continue;
    // Gives 0 when the interface has gone since the list was taken; such an entry is left out.
    const uint32_t index = if_nametoindex(a->ifa_name);
    if (index) found.push_back(index);
  }
  freeifaddrs(list);
  // An interface with several link-local addresses appears once for each. Sorting puts equal
  // indices side by side, as unique needs: 3, 2, 3 becomes 2, 3.
  std::sort(found.begin(), found.end());
  found.erase(std::unique(found.begin(), found.end()), found.end());
  // With more interfaces than room, the lowest indices are kept and the count is that of the
  // indices written.
  const int n = std::min(int(found.size()), room);
  std::copy_n(found.begin(), n, out);
  return n;
}

int Socket_JoinMulticast(SocketHandle s, const SocketAddress& group, uint32_t interfaceIndex) {
  return Membership(s, IPV6_JOIN_GROUP, group, interfaceIndex);
}
int Socket_LeaveMulticast(SocketHandle s, const SocketAddress& group, uint32_t interfaceIndex) {
  return Membership(s, IPV6_LEAVE_GROUP, group, interfaceIndex);
}

}  // namespace plat
