// tdSocket's operating-system side: options, binding, reads, queued writes, datagrams,
// broadcast and multicast.
#include "runtime/net/sockets/socket.h"

#include <algorithm>
#include <cstring>

#include "runtime/core/console.h"
#include "runtime/net/sockets/net_address.h"
#include "runtime/net/sockets/network_settings.h"
#include "runtime/net/websocket/websocket_client.h"

namespace {
// Runs one non-blocking, dual-stack system socket for streams and datagrams. CreateOSSocket makes
// it or takes over an accepted one, then Bind and Listen or a connect follow. Write hands bytes to
// the system and keeps the rest in sendQueue_, which FlushSendQueue drains later, so the two share
// sendQueued_ as the read position in that queue. ReadAvailable fills recvBuffer from its start,
// overwriting the previous read, so callers must use or copy the bytes before they read again.
// Broadcast and the multicast methods reach the local network, with joinedInterfaces recording the
// current group memberships.
constexpr int64_t kTableReceiveBuffer = 65536;
constexpr int64_t kClientReceiveBuffer = 4096;
// Spare room added beyond the waiting bytes when the buffer grows, so that slightly larger reads
// later need no new allocation.
constexpr int64_t kReceiveGrowth = 16384;

// A link-local group means nothing without an interface, so senders pass the interface's index
// here. SyncMulticast passes 0 because it names the interface separately in each join or leave.
plat::SocketAddress AllNodes(int32_t port, uint32_t interfaceIndex) {
  plat::SocketAddress a;
  plat::Address_FromText("ff02::1", uint16_t(port), interfaceIndex, &a);
  return a;
}

uint32_t LastErrorCode() { return uint32_t(plat::Socket_LastError().code); }
}  // namespace

tdSocket::tdSocket(int32_t socketType) : type(socketType) { recvBuffer.resize(kTableReceiveBuffer); }

// Without a buffer, recvBuffer stays empty and ReadAvailable returns Nothing without touching the
// socket.
tdSocket::tdSocket(plat::SocketHandle accepted, int32_t socketType, bool withBuffer)
    : osSocket(accepted), type(socketType) {
  if (withBuffer) recvBuffer.resize(kClientReceiveBuffer);
}

tdSocket::~tdSocket() {
  DeleteWebSocketClient();
  CloseOSSocket();
}

void tdSocket::DeleteWebSocketClient() {
  delete webSocketClient;
  webSocketClient = nullptr;
}

// An existing osSocket is kept and only gets its options, so this also serves a socket made
// elsewhere. A failed option returns -1 but leaves the socket open; a caller that must know
// whether there is a socket has to look at osSocket itself.
int32_t tdSocket::CreateOSSocket() {
  plat::SocketKind kind;
  if (type == kSocketTcp || Socket_IsWebSocketType(type)) kind = plat::SocketKind::Stream;
  else if (type == kSocketUdp) kind = plat::SocketKind::Datagram;
  else return -1;
  if (osSocket == plat::kNoSocket) {
    osSocket = plat::Socket_Open(kind);
    if (osSocket == plat::kNoSocket) {
      DebugConsole().Output("Error: Can't create socket\n");
      return -1;
    }
  }
  // Turns off the delay that collects small writes, so short game packets leave at once. Datagram
  // sockets have no such option.
  if (type != kSocketUdp && plat::Socket_SetNoDelay(osSocket, true) != 0) {
    DebugConsole().Output("Error (0x%8x): Could not set socket option\n", LastErrorCode());
    return -1;
  }
  // Has to come before the bind. With it off, the one IPv6 socket also serves IPv4 peers, whose
  // addresses appear in IPv4-mapped form.
  if (plat::Socket_SetV6Only(osSocket, false) != 0) {
    DebugConsole().Output("Error attempting to set IPV6_V6ONLY\n");
    return -1;
  }
  if (plat::Socket_SetNonBlocking(osSocket, true) != 0) DebugConsole().Output("Error: Can't put socket into ASYNC mode\n");
  const int32_t receive = plat::Socket_SetReceiveTimeout(osSocket, readTimeout);
  const int32_t send = plat::Socket_SetSendTimeout(osSocket, writeTimeout);
  return receive != 0 ? receive : send;
}

// Does nothing when there is no socket, so a failed connect and the destructor may both call it.
// The flush is a single non-blocking attempt: bytes the system does not take then are dropped with
// the queue, which leaves it empty for the next socket this object opens.
void tdSocket::CloseOSSocket() {
  if (osSocket == plat::kNoSocket) return;
  // A graceful close hands what is queued to the system first.
  FlushSendQueue();
  plat::Socket_Close(osSocket);
  osSocket = plat::kNoSocket;
  sendQueue_.clear();
  sendQueued_ = 0;
}

// The first try goes without address reuse, because reuse can let two sockets share a port on some
// systems. It is switched on only after a refusal, for instance when old connections still linger
// on the port.
int32_t tdSocket::Bind(uint16_t bindPort) {
  const plat::SocketAddress any = plat::Address_Any(bindPort);
  int32_t rc = plat::Socket_Bind(osSocket, any);
  if (rc == 0) return 0;
  DebugConsole().Output("Error (0x%8x): Can't bind port\n", LastErrorCode());
  DebugConsole().Output("Setting SO_REUSEADDR and retrying...");
  plat::Socket_SetReuseAddress(osSocket, true);
  rc = plat::Socket_Bind(osSocket, any);
  if (rc != 0) DebugConsole().Output("Error (0x%8x): Can't bind port even with SO_REUSEADDR\n", LastErrorCode());
  return rc;
}

int32_t tdSocket::Listen(int32_t backlog) {
  const int32_t rc = plat::Socket_Listen(osSocket, backlog);
  if (rc != 0) DebugConsole().Output("Error: Can't listen to socket\n");
  return rc;
}

// An error counts as 0 bytes, so callers can compare the result with a size directly.
int64_t tdSocket::BytesAvailable() {
  if (osSocket == plat::kNoSocket) return 0;
  const int64_t n = plat::Socket_BytesAvailable(osSocket);
  return n < 0 ? 0 : n;
}

// Polls with a zero time-out, so it never waits. A socket can report readiness because its connect
// failed, so the pending error is read before writability is taken as success.
int32_t tdSocket::CheckConnect() {
  plat::PollEntry e;
  e.socket = osSocket;
  e.want = plat::kPollWrite;
  if (plat::Socket_Poll(&e, 1, 0) <= 0 || e.got == 0) return 0;
  int32_t error = 0;
  if (plat::Socket_PendingError(osSocket, &error) != 0) {
    DebugConsole().Output("Socket(%d): Connection failed (unknown error)\n", slotIndex);
    return -1;
  }
  if (error != 0 || (e.got & plat::kPollError)) {
    DebugConsole().Output("Socket(%d): Connection failed (%u)\n", slotIndex, unsigned(error));
    return -1;
  }
  return (e.got & plat::kPollWrite) ? 1 : 0;
}

// The return value is length even when part or all of the data was only queued. For example, of
// 10000 bytes the system takes 6000 and then would block: the last 4000 are queued and 10000 is
// returned.
int64_t tdSocket::Write(const void* data, int64_t length) {
  if (osSocket == plat::kNoSocket) return -1;
  // The limit counts the unsent bytes plus the new ones, and applies only when something already
  // waits. A single large packet on an empty queue is therefore accepted whatever its size.
  if (HasQueuedSend() && int64_t(sendQueue_.size() - sendQueued_) + length > Network_Settings().maxMessageSize)
    return -1;
  const auto* p = static_cast<const uint8_t*>(data);
  int64_t sent = 0;
  if (!HasQueuedSend()) {
    while (sent < length) {
      const int64_t n = plat::Socket_Send(osSocket, p + sent, size_t(length - sent));
      if (n < 0) {
        if (plat::Socket_LastError().kind == plat::SocketError::WouldBlock) break;
        return sent > 0 ? length : -1;  // a failure after part of it went shows on the next send
      }
      sent += n;
    }
    if (sent == length) return length;
    sendQueue_.clear();
    sendQueued_ = 0;
  }
  // When older bytes were waiting, sent is still 0 and the whole packet goes behind them; sending
  // it directly would overtake them and break the stream's order.
  sendQueue_.insert(sendQueue_.end(), p + sent, p + length);
  return length;
}

// A full system buffer is no failure: the rest stays queued and the result is true. Sent bytes are
// not removed one send at a time; sendQueued_ moves on and the vector is cleared once everything
// has gone. A real error discards the queue.
bool tdSocket::FlushSendQueue() {
  while (HasQueuedSend() && osSocket != plat::kNoSocket) {
    const int64_t n = plat::Socket_Send(osSocket, sendQueue_.data() + sendQueued_, sendQueue_.size() - sendQueued_);
    if (n < 0) {
      if (plat::Socket_LastError().kind == plat::SocketError::WouldBlock) return true;
      sendQueue_.clear();
      sendQueued_ = 0;
      return false;
    }
    sendQueued_ += size_t(n);
  }
  if (!HasQueuedSend()) {
    sendQueue_.clear();
    sendQueued_ = 0;
  }
  return true;
}

ReadResult tdSocket::ReadAvailable(int64_t* size) {
  *size = 0;
  if (osSocket == plat::kNoSocket || recvBuffer.empty()) return ReadResult::Nothing;
  // What waits now is read, no more, so a fast sender cannot keep the step here.
  const int64_t waiting = plat::Socket_BytesAvailable(osSocket);
  int64_t total = 0;
  // Receives at least once even if nothing waits, since that is how the peer's close (a result of
  // 0) is told from silence (would block). If data came before the close, Data is returned now and
  // the next call finds the end.
  for (;;) {
    const int64_t room = int64_t(recvBuffer.size()) - total;
    // The new size works out as waiting plus the growth: with a 65536-byte buffer and 100000 bytes
    // waiting it becomes 116384. Bytes already read stay in place.
    if (waiting - total > room) recvBuffer.resize(size_t(total + waiting - total + kReceiveGrowth));
    const int64_t n = plat::Socket_Receive(osSocket, recvBuffer.data() + total, recvBuffer.size() - size_t(total));
    if (n == 0) {
      *size = total;
      return total > 0 ? ReadResult::Data : ReadResult::Ended;
    }
    if (n < 0) {
      const bool quiet = plat::Socket_LastError().kind == plat::SocketError::WouldBlock;
      *size = total;
      if (total > 0) return ReadResult::Data;
      return quiet ? ReadResult::Nothing : ReadResult::Ended;
    }
    total += n;
    if (total >= waiting) break;
  }
  *size = total;
  return ReadResult::Data;
}

int32_t tdSocket::SendTo(const char* address, int32_t toPort, const void* data, int64_t length) {
  plat::SocketAddress to;
  if (!Net_Resolve(address, &to)) return -1;
  plat::Address_SetPort(&to, uint16_t(toPort));
  const int64_t n = plat::Socket_SendTo(osSocket, data, size_t(length), to);
  if (n < 0) {
    Net_PrintWSAError();
    return -2;
  }
  return n < length ? -3 : 0;
}

// The values are stored even without a socket, and CreateOSSocket applies them later. Both options
// are tried, and the read option's error wins if both fail.
int32_t tdSocket::SetTimeouts(int32_t readMs, int32_t writeMs) {
  readTimeout = readMs;
  writeTimeout = writeMs;
  if (osSocket == plat::kNoSocket) return 0;
  const int32_t receive = plat::Socket_SetReceiveTimeout(osSocket, readMs);
  const int32_t send = plat::Socket_SetSendTimeout(osSocket, writeMs);
  return receive != 0 ? receive : send;
}

// The IPv4 broadcast and the IPv6 multicast are tried independently, so a failure of the first
// does not stop the second. A failed multicast send replaces an earlier -1 or -3 with -2, and
// later successes do not clear it.
int32_t tdSocket::Broadcast(int32_t toPort, const void* data, int64_t length) {
  int32_t result = 0;
  if (!broadcastSet) {
    if (plat::Socket_SetBroadcast(osSocket, true) != 0) {
      DebugConsole().Output("Error setting SO_BROADCAST option (%u)\n", LastErrorCode());
      result = -1;
    } else {
      broadcastSet = true;
    }
  }
  if (result == 0) {
    plat::SocketAddress to;
    plat::Address_FromText("255.255.255.255", uint16_t(toPort), 0, &to);
    const int64_t n = plat::Socket_SendTo(osSocket, data, size_t(length), to);
    if (n < 0) {
      DebugConsole().Output("Error sending broadcast message to 255.255.255.255:%d (%u)\n", toPort, LastErrorCode());
      result = -2;
    } else if (n < length) {
      result = -3;
    }
  }
  // IPv6 has no broadcast, so the all-nodes group stands in for it, with one datagram for each
  // link-local interface, up to 64.
  if (multicast) {
    uint32_t interfaces[64];
    const int n = plat::Socket_LinkLocalInterfaces(interfaces, 64);
    for (int i = 0; i < n; ++i) {
      if (plat::Socket_SendTo(osSocket, data, size_t(length), AllNodes(toPort, interfaces[i])) < 0) {
        DebugConsole().Output("Failed to send multicast message to [FF02::1%%%u]:%d: (%u)\n", interfaces[i], toPort,
                              LastErrorCode());
        result = -2;
      }
    }
  }
  return result;
}

// The flag is kept for Broadcast even when there is no socket to join with. Switching off passes
// an empty target, which makes SyncMulticast leave every joined group.
void tdSocket::SetMulticast(bool on) {
  multicast = on;
  if (type != kSocketUdp || osSocket == plat::kNoSocket) return;
  std::vector<uint32_t> target;
  if (on) {
    uint32_t interfaces[64];
    const int n = plat::Socket_LinkLocalInterfaces(interfaces, 64);
    target.assign(interfaces, interfaces + (n > 0 ? n : 0));
  }
  SyncMulticast(target);
}

// Only differences cause system calls: with interfaces 2 and 5 joined and a target of 5 and 7, it
// leaves 2, keeps 5 and joins 7.
void tdSocket::SyncMulticast(const std::vector<uint32_t>& target) {
  const plat::SocketAddress group = AllNodes(0, 0);
  for (auto it = joinedInterfaces.begin(); it != joinedInterfaces.end();) {
    if (std::find(target.begin(), target.end(), *it) != target.end()) {
      ++it;
      continue;
    }
    if (plat::Socket_LeaveMulticast(osSocket, group, *it) != 0)
      DebugConsole().Output("[Socket %d] Failed to leave multicast group FF02::1%%%u (error code %u)\n", slotIndex, *it,
                            LastErrorCode());
    // Forgotten even if leaving failed, as it can when the interface is gone; otherwise each later
    // sync would try again.
    it = joinedInterfaces.erase(it);
  }
  for (uint32_t index : target) {
    if (std::find(joinedInterfaces.begin(), joinedInterfaces.end(), index) != joinedInterfaces.end()) continue;
    // Only a successful join is recorded, so a failed one is tried again at the next sync.
    if (plat::Socket_JoinMulticast(osSocket, group, index) != 0)
      DebugConsole().Output("[Socket %d] Failed to join multicast group FF02::1%%%u (error code %u)\n", slotIndex,
                            index, LastErrorCode());
    else joinedInterfaces.push_back(index);
  }
}
