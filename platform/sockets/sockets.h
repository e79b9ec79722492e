// Platform layer for network sockets: IPv6 sockets in dual-stack mode (IPv4 peers appear as
// IPv4-mapped addresses), their options, connecting, listening, sending and receiving, polling
// many sockets at once, name resolution, address text and IPv6 link-local multicast.
// platform/sockets/posix implements it over POSIX sockets and poll().
//
// Every call returns at once unless it says otherwise; a failing call returns a negative value
// and leaves its cause in Socket_LastError() (per thread). Sends never raise a signal when the
// peer has gone. Sockets are not inherited by programs the process starts.
//
// Threads: any thread may use a socket; using one socket from two threads at once is the
// caller's to avoid (the engine uses them on the main thread, under its socket lock).
#pragma once
#include <cstddef>
#include <cstdint>

namespace plat {

typedef int32_t SocketHandle;
constexpr SocketHandle kNoSocket = -1;

enum class SocketKind { Stream, Datagram };

// An IPv6 socket address (with the port and, for link-local addresses, the interface).
struct SocketAddress {
  alignas(8) uint8_t bytes[128];
  uint32_t length = 0;
};

// What went wrong, for messages; the system's own number comes with it.
enum class SocketError : int32_t {
  None,
  WouldBlock,
  InProgress,
  Interrupted,
  BadHandle,
  Access,
  Fault,
  Invalid,
  TooManyFiles,
  Already,
  NotSocket,
  DestinationRequired,
  MessageSize,
  ProtocolType,
  NoProtocolOption,
  ProtocolNotSupported,
  OperationNotSupported,
  AddressInUse,
  Refused,
  Reset,
  TimedOut,
  NotConnected,
  Unreachable,
  NameNotFound,
  Other,
};
struct SocketErrorInfo {
  SocketError kind = SocketError::None;
  int32_t code = 0;  // the system's error number (0 when none)
};
SocketErrorInfo Socket_LastError();
SocketError Socket_ErrorKind(int32_t code);

// ---- sockets and options (0 on success, -1 on failure) -----------------------------------------
SocketHandle Socket_Open(SocketKind kind);
void Socket_Close(SocketHandle socket);
int Socket_SetNonBlocking(SocketHandle socket, bool on);
int Socket_SetNoDelay(SocketHandle socket, bool on);
// on with 0 seconds: the close resets the connection instead of sending what is left.
int Socket_SetLinger(SocketHandle socket, bool on, int32_t seconds);
int Socket_SetV6Only(SocketHandle socket, bool on);
int Socket_SetReuseAddress(SocketHandle socket, bool on);
int Socket_SetBroadcast(SocketHandle socket, bool on);
// Time limits of blocking receives and sends, in milliseconds (0: none).
int Socket_SetReceiveTimeout(SocketHandle socket, int32_t ms);
int Socket_SetSendTimeout(SocketHandle socket, int32_t ms);
// The error a non-blocking connect ended with (0: connected or still going); -1 when it cannot
// be read.
int Socket_PendingError(SocketHandle socket, int32_t* error);

// ---- connections ----------------------------------------------------------------------------
int Socket_Bind(SocketHandle socket, const SocketAddress& address);
int Socket_Listen(SocketHandle socket, int32_t backlog);
// A new non-blocking socket for a waiting connection, kNoSocket when none waits or on failure.
SocketHandle Socket_Accept(SocketHandle socket, SocketAddress* peer);
// 0 when connected at once; -1 otherwise, with SocketError::InProgress while a non-blocking
// connect goes on.
int Socket_Connect(SocketHandle socket, const SocketAddress& address);
int Socket_LocalAddress(SocketHandle socket, SocketAddress* out);
int Socket_PeerAddress(SocketHandle socket, SocketAddress* out);

// ---- data ----------------------------------------------------------------------------------------
// Bytes sent (maybe fewer than asked on a non-blocking socket), or -1.
int64_t Socket_Send(SocketHandle socket, const void* data, size_t length);
// Bytes received, 0 when the peer closed the connection, or -1 (WouldBlock when none wait).
int64_t Socket_Receive(SocketHandle socket, void* out, size_t room);
int64_t Socket_SendTo(SocketHandle socket, const void* data, size_t length, const SocketAddress& to);
// One datagram (cut to `room`); `from` gets its sender.
int64_t Socket_ReceiveFrom(SocketHandle socket, void* out, size_t room, SocketAddress* from);
// Bytes that a receive would return now (for a datagram socket: the next datagram's size).
int64_t Socket_BytesAvailable(SocketHandle socket);

// ---- waiting on many sockets -----------------------------------------------------------------
enum : uint8_t {
  kPollRead = 1,     // want / got: data (or a connection, or the peer's close) waits
  kPollWrite = 2,    // want / got: a send would not block; a connect ended
  kPollError = 4,    // got: an error is pending
  kPollHangup = 8,   // got: the peer closed its side
};
struct PollEntry {
  SocketHandle socket = kNoSocket;
  uint8_t want = 0;
  uint8_t got = 0;
};
// Waits at most `timeoutMs` (0: not at all, negative: without limit) until one of the entries
// is ready; fills each entry's `got`. The number of ready entries, or -1.
int Socket_Poll(PollEntry* entries, size_t count, int32_t timeoutMs);

// ---- names and addresses -----------------------------------------------------------------------
// The addresses a name resolves to (IPv4 ones as IPv4-mapped IPv6 addresses, port 0), at most
// `room` of them, in the system's order; the count, or -1 when the name does not resolve.
// Waits on the system's name service for as long as that takes (seconds, for a name server
// that does not answer).
int Socket_Resolve(const char* name, SocketAddress* out, int room);
// The same for numeric address text only ("127.0.0.1", "::1"), which needs no name service and
// so never waits; -1 for any other text.
int Socket_ResolveNumeric(const char* name, SocketAddress* out, int room);
// A lookup on a thread of its own (Socket_Resolve there), for a caller that must not wait on
// the name service without limit: it asks for the answer, waiting at most a while each time,
// and may let the lookup go unanswered. The thread ends by itself once the name service has
// answered, and frees the lookup if its caller has let it go. Null when no thread could be
// started, or when kMaxResolvesOut lookups still wait for the name service (let go or not), so
// that a caller that goes on starting lookups to a silent name server cannot pile up threads.
// Any thread; one lookup is its caller's alone.
constexpr int kResolveRoom = 32;  // the addresses a lookup keeps
constexpr int kMaxResolvesOut = 4;
struct ResolveLookup;
ResolveLookup* Socket_StartResolve(const char* name);
// Waits at most `timeoutMs` for the answer: then the count (at most `room`, and kResolveRoom) or
// -1, as Socket_Resolve; -2 while the name service has not answered.
int Socket_ResolveAnswer(ResolveLookup* lookup, int32_t timeoutMs, SocketAddress* out, int room);
// Lets go of the lookup, answered or not; it is not to be used again.
void Socket_EndResolve(ResolveLookup* lookup);
// The lookups whose threads still wait for the name service.
int Socket_ResolvesOut();
// The lookup Socket_Resolve and the lookups' threads call, for tests that need a name service
// that answers late or never; null gives back the system's. (Set it while no lookup runs.)
typedef int (*ResolveFunction)(const char* name, SocketAddress* out, int room);
void Socket_SetResolveFunction(ResolveFunction resolve);
// An IPv6 address from numeric text ("::1", "ff02::1", "127.0.0.1" as IPv4-mapped), with the
// port and interface index; false when the text is not a numeric address.
bool Address_FromText(const char* text, uint16_t port, uint32_t scope, SocketAddress* out);
// The IPv6 any-address with the port.
SocketAddress Address_Any(uint16_t port);
uint16_t Address_Port(const SocketAddress& address);
void Address_SetPort(SocketAddress* address, uint16_t port);
bool Address_IsIPv4Mapped(const SocketAddress& address);
// Numeric text: IPv4 and IPv4-mapped addresses as dotted IPv4 text, other IPv6 addresses in
// the standard form with "%" and the interface index for link-local ones. False (empty text)
// for another family.
bool Address_ToText(const SocketAddress& address, char* out, size_t room);

// ---- IPv6 link-local multicast --------------------------------------------------------------
// The indices of the interfaces that have an IPv6 link-local address, ascending; the count.
int Socket_LinkLocalInterfaces(uint32_t* out, int room);
int Socket_JoinMulticast(SocketHandle socket, const SocketAddress& group, uint32_t interfaceIndex);
int Socket_LeaveMulticast(SocketHandle socket, const SocketAddress& group, uint32_t interfaceIndex);

}  // namespace plat
