/*
 * Gives datagrams acknowledgement, repetition and removal of duplicates. Sending leaves a copy in
 * g_resends, which normally stays until the peer's acknowledgement reaches Rely_Unpack or a repeat
 * cannot be sent. Receiving records the id in the peer's ring, and Rely_Poll later turns the
 * waiting ids into one acknowledgement datagram, which joins g_resends like any other. Both lists
 * name sockets by slot index, so a slot's entries must go before the index is used again, or old
 * datagrams would leave from the new socket.
 */
#include "runtime/net/sockets/reliable_udp.h"

#include <cstring>
#include <list>
#include <string>

#include "runtime/core/console.h"
#include "runtime/core/metering/metered_creations.h"
#include "runtime/core/mutex.h"
#include "runtime/files/digest.h"
#include "runtime/net/sockets/network_settings.h"
#include "runtime/net/sockets/packet_framing.h"
#include "runtime/net/sockets/socket.h"
#include "runtime/net/sockets/socket_table.h"

namespace {

enum : uint32_t { kKindPlain = 0, kKindData = 1, kKindAcks = 2 };
constexpr int32_t kHeader = 12;

struct Peer {
  std::string address;
  int32_t port = 0;
  int32_t socket = -1;
  // The last 255 ids received. Those from tail up to head still await acknowledgement; the others
  // stay only so that duplicates are recognised, until newer ids overwrite them.
  uint32_t ring[kRelyRingSize] = {};
  int32_t tail = 0;  // first id not yet acknowledged
  int32_t head = 0;  // where the next id goes
  int64_t lastAck = 0;
  int64_t lastHeard = 0;
  // With tail 250 and head 3 the ring has wrapped: 3 - 250 + 255 = 8 ids wait. Equal indices mean
  // none, so a completely full ring would look empty.
  int32_t Pending() const { return head >= tail ? head - tail : head - tail + kRelyRingSize; }
};

struct Resend {
  uint32_t id = 0;
  int32_t socket = -1;
  std::string address;
  int32_t port = 0;
  std::vector<uint8_t> datagram;
  int64_t lastSent = 0;
};

std::list<Peer> g_peers;      // in order of creation
std::list<Resend> g_resends;  // oldest send first
uint32_t g_nextRelyId = 1;

uint32_t Checksum(const uint8_t* datagram, int64_t size) { return CRC32_Update(datagram + 4, int32_t(size - 4)); }

std::vector<uint8_t> Build(uint32_t kind, uint32_t id, const void* body, int64_t size) {
  std::vector<uint8_t> d(size_t(kHeader + size));
  Net_WriteU32(d.data() + 4, kind);
  Net_WriteU32(d.data() + 8, id);
  if (size > 0) memcpy(d.data() + kHeader, body, size_t(size));
  // Written last, because it covers the kind, the id and the body.
  Net_WriteU32(d.data(), Checksum(d.data(), int64_t(d.size())));
  return d;
}

// Sends from a socket slot, unframed; what the send returned (-1 when the slot holds no socket).
int64_t SendFrom(int32_t socketIndex, const std::string& address, int32_t port, const std::vector<uint8_t>& d) {
  SocketSlot* slot = SocketTable_Slot(socketIndex);
  if (!slot || !slot->used || !slot->socket) return -1;
  return slot->socket->SendDatagram(address.c_str(), port, d.data(), int64_t(d.size()), false);
}

void Queue(int32_t socketIndex, const std::string& address, int32_t port, uint32_t id, std::vector<uint8_t> d) {
  Resend r;
  r.id = id;
  r.socket = socketIndex;
  r.address = address;
  r.port = port;
  r.datagram = std::move(d);
  r.lastSent = Network_Now();
  // Appending keeps the oldest send in front, where Rely_Poll looks for the next one due.
  g_resends.push_back(std::move(r));
}

void SendAcks(Peer& peer) {
  const int32_t pending = peer.Pending();
  if (pending == 0) return;
  std::vector<uint8_t> ids(size_t(pending) * 4);
  for (int32_t i = 0, at = peer.tail; i < pending; ++i, at = (at + 1) % kRelyRingSize)
    Net_WriteU32(ids.data() + i * 4, peer.ring[at]);
  const uint32_t id = g_nextRelyId++;
  std::vector<uint8_t> d = Build(kKindAcks, id, ids.data(), int64_t(ids.size()));
  SendFrom(peer.socket, peer.address, peer.port, d);
  // Queued even if the send failed. Only then may tail move up, since from here on the queued copy
  // carries the ids.
  Queue(peer.socket, peer.address, peer.port, id, std::move(d));
  peer.tail = peer.head;
  peer.lastAck = Network_Now();
}

Peer* FindPeer(int32_t socketIndex, const char* address, int32_t port) {
  for (Peer& p : g_peers)
    if (p.socket == socketIndex && p.port == port && p.address == address) return &p;
  return nullptr;
}

void Malformed(const char* address, int32_t port, const char* why) {
  DebugConsole().Output("RELY: malformed packet from %s:%d (%s).  discarding!\n", address, port, why);
}

}  // namespace

int64_t Rely_Send(int32_t socketIndex, const char* address, int32_t port, const void* data, int64_t size) {
  const uint32_t id = g_nextRelyId++;
  std::vector<uint8_t> d = Build(kKindData, id, data, size);
  const int64_t sent = SendFrom(socketIndex, address, port, d);
  Queue(socketIndex, address, port, id, std::move(d));
  // A failed bounded run (a debugger's watch) takes back the sends it queued to be made again:
  // the datagram went once, and is not sent again. (The id is not given again: the peer may
  // have it.)
  // (Undone newest first, each is found at once from the back of the list.)
  Metered_NoteCreated(
      [](int64_t what) {
        MutexLock lock(Socket_Mutex());
        // Looked up by id, since the peer may have acknowledged the datagram already; then nothing
        // is found and nothing erased.
        for (auto it = g_resends.end(); it != g_resends.begin();)
          if ((--it)->id == uint32_t(what)) return void(g_resends.erase(it));
      },
      int64_t(id));
  return sent;
}

bool Rely_NoteReceived(int32_t socketIndex, const char* address, int32_t port, uint32_t id) {
  const int64_t now = Network_Now();
  Peer* peer = FindPeer(socketIndex, address, port);
  if (!peer) {
    g_peers.emplace_back();
    peer = &g_peers.back();
    peer->address = address;
    peer->port = port;
    peer->socket = socketIndex;
    // A new peer's first ids are thus gathered for a second before they are acknowledged.
    peer->lastAck = now;
  }
  peer->lastHeard = now;
  for (uint32_t seen : peer->ring) {
    if (seen == id) {
      DebugConsole().Output("Already received packet %u from %s:%d\n", id, address, port);
      // A duplicate is not put in the ring again: the acknowledgement that carries its id is
      // itself repeated if the peer missed it.
      return false;
    }
  }
  peer->ring[peer->head] = id;
  peer->head = (peer->head + 1) % kRelyRingSize;
  // Sends at 254 waiting ids, one short of the ring's size: one more would bring head round to
  // tail and make Pending answer 0.
  if (peer->Pending() >= kRelyRingSize - 1) SendAcks(*peer);
  return true;
}

bool Rely_Unpack(int32_t socketIndex, const uint8_t* data, int64_t size, const char* address, int32_t port,
                 const uint8_t** payload, int64_t* payloadSize) {
  if (size < 8) {
    Malformed(address, port, "too short");
    return false;
  }
  if (Checksum(data, size) != Net_ReadU32(data)) {
    DebugConsole().Output("RELY: crc on incoming packet from %s:%d does not match, discarding!\n", address, port);
    return false;
  }
  const uint32_t kind = data[4];
  if (kind == kKindPlain) {
    *payload = data + 8;
    *payloadSize = size - 8;
    return true;
  }
  if (kind != kKindData && kind != kKindAcks) {
    Malformed(address, port, "unknown type");
    return false;
  }
  if (size < kHeader) {
    Malformed(address, port, "too short");
    return false;
  }
  const uint32_t id = Net_ReadU32(data + 8);
  // Acknowledgements pass through here too, so they are acknowledged in turn and a repeated one is
  // not processed twice.
  if (!Rely_NoteReceived(socketIndex, address, port, id)) return false;
  if (kind == kKindData) {
    *payload = data + kHeader;
    *payloadSize = size - kHeader;
    return true;
  }
  // Acknowledgements: each id ends the resends of what this socket sent to this peer.
  for (int64_t at = kHeader; at + 4 <= size; at += 4) {
    // A 20-byte datagram names two ids, at offsets 12 and 16; a remainder shorter than 4 bytes is
    // not read.
    const uint32_t acked = Net_ReadU32(data + at);
    for (auto it = g_resends.begin(); it != g_resends.end(); ++it) {
      if (it->id == acked && it->socket == socketIndex && it->port == port && it->address == address) {
        g_resends.erase(it);
        break;
      }
    }
  }
  return false;
}

void Rely_Poll() {
  const int64_t now = Network_Now();
  for (auto it = g_peers.begin(); it != g_peers.end();) {
    // lastAck moves only when SendAcks had ids to send, so after a quiet second the first new id
    // is acknowledged at the next poll.
    if (now - it->lastAck > kRelyAckMicros) SendAcks(*it);
    if (it->Pending() == 0 && now - it->lastHeard > kRelyPeerIdleMicros) it = g_peers.erase(it);
    else ++it;
  }
  // At most one datagram is sent again per step; one that cannot be sent is given up.
  while (!g_resends.empty() && now - g_resends.front().lastSent > kRelyResendMicros) {
    Resend r = std::move(g_resends.front());
    g_resends.pop_front();
    // A failed send drops the entry and tries the next one due; a successful one goes to the back
    // with a new time and ends the loop.
    if (SendFrom(r.socket, r.address, r.port, r.datagram) < 0) continue;
    r.lastSent = now;
    g_resends.push_back(std::move(r));
    break;
  }
}

void Rely_ForgetSocket(int32_t socketIndex) {
  g_peers.remove_if([&](const Peer& p) { return p.socket == socketIndex; });
  g_resends.remove_if([&](const Resend& r) { return r.socket == socketIndex; });
}

void Rely_Reset() {
  g_peers.clear();
  g_resends.clear();
  g_nextRelyId = 1;
}

int32_t Rely_PendingResends() { return int32_t(g_resends.size()); }
int32_t Rely_PeerCount() { return int32_t(g_peers.size()); }
