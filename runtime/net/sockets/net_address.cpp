/*
 * Turns host names into socket addresses and socket errors into console text. Net_Resolve uses one
 * of two lookups: the plain one, or ResolveMetered while the allocation meter is on, which tries
 * numeric text first and only then starts a lookup thread. Both fill the same array and return a
 * count, from which one address is picked. The error texts need no state beyond the last socket
 * error.
 */
#include "runtime/net/sockets/net_address.h"

#include <cstring>

#include "runtime/core/console.h"
#include "runtime/core/metering/metered_work.h"

namespace {

// A lookup for metered code (a debugger's watch): numeric text at once, a name on a lookup
// thread whose answer is waited for in slices and given up, the thread left to end by itself,
// once the code's time is spent. With too many given-up lookups still out the call is refused.
int ResolveMetered(const char* name, plat::SocketAddress* found, int room) {
  const int numeric = plat::Socket_ResolveNumeric(name, found, room);
  if (numeric >= 0) return numeric;
  plat::ResolveLookup* lookup = plat::Socket_StartResolve(name);
  if (!lookup) {
    MemoryManager_RefuseMeterRequest();
    return -1;
  }
  // -2 means the answer is still out, so the wait goes on until n is something else. If the time
  // runs out first, n is still -2 and is turned into -1 below, after the lookup has been ended in
  // either case.
  int n = -1;
  MeteredWork_Wait(-1, [&](int32_t ms) { return (n = plat::Socket_ResolveAnswer(lookup, ms, found, room)) != -2; });
  plat::Socket_EndResolve(lookup);
  return n == -2 ? -1 : n;
}

}  // namespace

bool Net_Resolve(const char* name, plat::SocketAddress* out) {
  if (!name) return false;
  // The match is exact: "Localhost" goes to the resolver as it is.
  if (strcmp(name, "localhost") == 0) name = "127.0.0.1";
  plat::SocketAddress found[plat::kResolveRoom];
  const int n = MemoryManager_MeterOn() ? ResolveMetered(name, found, plat::kResolveRoom)
                                        : plat::Socket_Resolve(name, found, plat::kResolveRoom);
  // Each index is overwritten by later matches: for results v6, v4, v4, v6 this ends with v4 = 2
  // and v6 = 3, and entry 2 is picked. With a zero or negative n the loop does not run, both stay
  // -1 and the call fails with *out untouched.
  int v4 = -1, v6 = -1;
  for (int i = 0; i < n; ++i) (plat::Address_IsIPv4Mapped(found[i]) ? v4 : v6) = i;
  const int pick = v4 >= 0 ? v4 : v6;
  if (pick < 0) return false;
  *out = found[pick];
  return true;
}

bool Net_AddressToText(const plat::SocketAddress& address, char* out, size_t room) {
  return plat::Address_ToText(address, out, room);
}

const char* Net_SocketErrorText(plat::SocketError kind) {
  using E = plat::SocketError;
  switch (kind) {
    case E::Interrupted: return "Error (WSAEINTR): interrupted system call\n";
    case E::BadHandle: return "Error (WSAEBADF): bad file number\n";
    case E::Access: return "Error (WSAEACCES): permission denied\n";
    case E::Fault: return "Error (WSAEFAULT): bad address\n";
    case E::Invalid: return "Error (WSAEINVAL): invalid argument\n";
    case E::TooManyFiles: return "Error (WSAEMFILE): too many open files\n";
    case E::WouldBlock: return "Error (WSAEWOULDBLOCK): operation would block\n";
    case E::InProgress: return "Error (WSAEINPROGRESS): operation now in progress\n";
    case E::Already: return "Error (WSAEALREADY): operation already in progress\n";
    case E::NotSocket: return "Error (WSAENOTSOCK): socket operation on non-socket\n";
    case E::DestinationRequired: return "Error (WSAEDESTADDRREQ): destination address required\n";
    case E::MessageSize: return "Error (WSAEMSGSIZE): message too long\n";
    case E::ProtocolType: return "Error (WSAEPROTOTYPE): protocol wrong type for socket\n";
    case E::NoProtocolOption: return "Error (WSAENOPROTOOPT): bad protocol option / protocol not available\n";
    case E::ProtocolNotSupported: return "Error (WSAEPROTONOSUPPORT): protocol not suppported\n";
    case E::OperationNotSupported: return "Error (WSAEOPNOTSUPP): operation not supported on socket\n";
    case E::TimedOut: return "Error (WSAETIMEDOUT): Connection timed out.\n";
    case E::Refused: return "Error (WSAECONNREFUSED): Connection refused.\n";
    case E::NameNotFound: return "Error (WSASERVICE_NOT_FOUND): (Winsock2)\n";
    default: return "";
  }
}

void Net_PrintWSAError() {
  // Read the error before any other socket call on this thread, which could replace it. Unknown
  // kinds give "", and nothing is printed.
  const char* text = Net_SocketErrorText(plat::Socket_LastError().kind);
  if (*text) DebugConsole().Output("%s", text);
}
