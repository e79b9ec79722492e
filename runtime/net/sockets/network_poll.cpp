/*
 * Moves every socket forward once per step. Network_Poll first gathers the readable sockets and
 * asks the system about all of them in one call, then walks the table again to advance connects,
 * flush queued sends and read. Bytes read are cut into packets, and Deliver copies each into a new
 * buffer and posts its event. The socket mutex is held throughout, which also guards the static
 * lists, and reliable UDP gets its turn at the end of every step.
 */
#include "runtime/net/sockets/network_poll.h"

#include <cstring>
#include <vector>

#include "runtime/core/console.h"
#include "runtime/core/mutex.h"
#include "runtime/files/buffers/buffer.h"
#include "runtime/files/buffers/buffer_table.h"
#include "runtime/net/sockets/net_address.h"
#include "runtime/net/sockets/network_events.h"
#include "runtime/net/sockets/network_settings.h"
#include "runtime/net/sockets/reliable_udp.h"
#include "runtime/net/sockets/server.h"
#include "runtime/net/sockets/socket.h"
#include "runtime/net/sockets/socket_table.h"
#include "runtime/net/websocket/websocket_client.h"

namespace {

// Bounds one step, so that a steady flood of datagrams cannot hold the loop.
constexpr int32_t kDatagramsPerStep = 4096;
constexpr int64_t kDatagramGrowth = 32768;
// How often the set of link-local interfaces is read again while a socket uses multicast.
constexpr int64_t kInterfaceRefreshMicros = 5000000;

bool ConnectTimedOut(const tdSocket* s) {
  // The clock counts microseconds and the setting milliseconds: 4000 becomes 4000000. Widening
  // comes before the multiplication, since a 32-bit product would overflow from 2147484 ms on.
  return Network_Now() - s->connectStart > int64_t(Network_Settings().connectTimeoutMs) * 1000;
}

void PostResult(tdSocket* s, bool succeeded) {
  Network_PostConnectResult(s->slotIndex, succeeded, s->addressText, s->port);
}

// True for a socket that has a receive buffer and no connect stage open. Slots marked serverClient
// are left out of this reading.
bool ReadsThisStep(const SocketSlot& slot) {
  const tdSocket* s = slot.socket;
  return s && !slot.serverClient && !s->recvBuffer.empty() && !s->connectPending && !s->webSocketPending &&
         !s->handshakePending;
}

// The multicast groups follow the interfaces: the set is read again now and then, and every
// socket using multicast joins and leaves accordingly.
void RefreshMulticast() {
  // Starts just over one interval in the past, so the very first call reads the interfaces.
  static int64_t s_lastRefresh = -kInterfaceRefreshMicros - 1;
  static std::vector<uint32_t> s_interfaces;
  const int64_t now = Network_Now();
  if (now - s_lastRefresh <= kInterfaceRefreshMicros) return;
  s_lastRefresh = now;
  uint32_t found[64];
  const int n = plat::Socket_LinkLocalInterfaces(found, 64);
  // A negative count gives an empty set.
  std::vector<uint32_t> interfaces(found, found + (n > 0 ? n : 0));
  if (interfaces == s_interfaces) return;
  s_interfaces = interfaces;
  for (int32_t i = 0; i < kSocketTableSize; ++i) {
    tdSocket* s = SocketTable_SocketOrListener(i);
    if (s && s->multicast && s->type == kSocketUdp && s->osSocket != plat::kNoSocket) s->SyncMulticast(interfaces);
  }
}

}  // namespace

// Takes a connect through its stages: the TCP connect or the WebSocket upgrade, then the handshake
// if one is wanted. One call handles one stage, and the outcome event is posted only when the last
// stage ends or one fails.
void tdSocket::ProcessConnect() {
  if (connectPending) {
    const int32_t connected = CheckConnect();
    // CheckConnect gives 0 while waiting, a negative value on failure and a positive one once
    // connected.
    if (connected == 0) {
      if (!ConnectTimedOut(this)) return;
      DebugConsole().Output("Socket(%d): Socket connection timed out (start=%lld, now=%lld)\n", slotIndex,
                            static_cast<long long>(connectStart), static_cast<long long>(Network_Now()));
      connectPending = false;
      CloseOSSocket();
      PostResult(this, false);
      return;
    }
    connectPending = false;
    if (connected < 0) {
      CloseOSSocket();
      PostResult(this, false);
      return;
    }
    // With a handshake still to come the game is told nothing yet; the next poll starts it from
    // state 0.
    if (handshakeWanted) {
      handshakeState = 0;
      handshakePending = true;
    } else {
      PostResult(this, true);
    }
    return;
  }
  if (webSocketPending) {
    // A client that has gone missing counts as failed, so the stage cannot wait forever.
    const int32_t progress = webSocketClient ? webSocketClient->State() : WebSocketClient::kFailed;
    if (progress == WebSocketClient::kConnecting) {
      if (!ConnectTimedOut(this)) return;
      DebugConsole().Output("Socket(%d): WebSocket connection timed out (start=%lld, now=%lld)\n", slotIndex,
                            static_cast<long long>(connectStart), static_cast<long long>(Network_Now()));
      DeleteWebSocketClient();
      webSocketPending = false;
      PostResult(this, false);
      return;
    }
    webSocketPending = false;
    if (progress == WebSocketClient::kFailed) {
      DeleteWebSocketClient();
      PostResult(this, false);
    } else if (handshakeWanted) {
      handshakeState = 0;
      handshakePending = true;
    } else {
      PostResult(this, true);
    }
    return;
  }
  if (handshakePending) {
    const int32_t step = HandshakeStep();
    // 1 means the handshake needs more steps, 2 that it succeeded. On 0 both the WebSocket client
    // and the OS socket are dropped before the failure is posted.
    if (step == 1) return;
    handshakePending = false;
    if (step == 0) {
      DeleteWebSocketClient();
      CloseOSSocket();
    }
    PostResult(this, step == 2);
  }
}

// Reads a stream socket once and delivers the packets found; true when something was received.
// WebSocket data arrives as whole messages, while TCP data may stop in the middle of a packet, so
// only there is a rest carried over.
bool tdSocket::ReadStream() {
  const int64_t maxSize = Network_Settings().maxMessageSize;
  if (webSocketClient) {
    std::vector<uint8_t> message;
    bool text = false;
    bool any = false;
    // One read a step: taking messages does not read again, so a fast server cannot keep the
    // step here.
    webSocketClient->Step();
    while (webSocketClient->Take(&message, &text)) {
      any = true;
      const int32_t kind = text ? kMessageText : kMessageBinary;
      const uint8_t* packet = nullptr;
      int64_t size = 0;
      packets.Begin(message.data(), int64_t(message.size()));
      const CutStatus cut = packets.Next(CurrentCutMode(), false, maxSize, &packet, &size);
      if (cut == CutStatus::Packet) Deliver(packet, size, kind);
      else DebugConsole().Output("Got a WebSocket message, but UnpackBDS() didn't like it, dropping!\n");
      // A message holds whole packets: nothing of it waits for the next one.
      packets.End(false);
    }
    return any;
  }
  if (peerEnded) return false;
  int64_t size = 0;
  const ReadResult read = ReadAvailable(&size);
  if (read == ReadResult::Ended) {
    // The peer closed the connection: the socket stays in its slot, with nothing to read.
    peerEnded = true;
    return false;
  }
  if (read == ReadResult::Nothing) return false;
  packets.Begin(recvBuffer.data(), size);
  const uint8_t* packet = nullptr;
  int64_t length = 0;
  // If a read holds two whole packets and half of a third, this delivers two, then gets More and
  // keeps the half for the next read. The packet pointer refers to bytes that are reused, so
  // Deliver has to copy them before End.
  for (;;) {
    switch (packets.Next(CurrentCutMode(), false, maxSize, &packet, &length)) {
      case CutStatus::Packet:
        Deliver(packet, length, kMessageNone);
        continue;
      case CutStatus::More:
        packets.End(true);
        return true;
      case CutStatus::Malformed:
        DebugConsole().Output("WARNING: Discarding malformed data on socket %d - are you mixing raw/non-raw network APIs?\n",
                              slotIndex);
        // Everything left is thrown away, as there is no known start of a next packet, but the
        // connection stays open.
        packets.End(false);
        return true;
      case CutStatus::TooLarge:
        packets.End(false);
        DebugConsole().Output("Socket(%d): incoming data announces more than %lld bytes, dropping the connection\n",
                              slotIndex, static_cast<long long>(maxSize));
        CloseOSSocket();
        return true;
    }
  }
}

void tdSocket::ReadDatagrams() {
  for (int32_t n = 0; n < kDatagramsPerStep; ++n) {
    const int64_t waiting = BytesAvailable();
    // Grown before receiving, because the part of a datagram that does not fit the buffer is lost.
    if (waiting > int64_t(recvBuffer.size())) recvBuffer.resize(recvBuffer.size() + kDatagramGrowth);
    plat::SocketAddress from;
    const int64_t got = plat::Socket_ReceiveFrom(osSocket, recvBuffer.data(), recvBuffer.size(), &from);
    if (got <= 0) return;
    // The sender replaces the socket's stored address and port, which Deliver then puts into the
    // event.
    Net_AddressToText(from, addressText, sizeof addressText);
    port = plat::Address_Port(from);
    const uint8_t* data = recvBuffer.data();
    int64_t size = got;
    // On true, data and size are set to what is left to deliver. On false there is nothing for the
    // game, and the datagram still counts towards the step's limit.
    if (reliable && !Rely_Unpack(slotIndex, data, size, addressText, port, &data, &size)) continue;
    const uint8_t* packet = nullptr;
    int64_t length = 0;
    packets.Begin(data, size);
    if (packets.Next(CutMode::Framed, true, Network_Settings().maxMessageSize, &packet, &length) == CutStatus::Packet)
      Deliver(packet, length, kMessageNone);
    else DebugConsole().Output("Got a UDP packet, but UnpackBDS() didn't like it, dropping!\n");
    // Datagrams are independent of each other, so no rest is joined to the next one.
    packets.End(false);
  }
}

void Network_Poll() {
  MutexLock lock(Socket_Mutex());
  if (SocketTable_UsedCount() == 0) {
    Rely_Poll();
    return;
  }
  SocketSlot* slots = SocketTable_Slot(0);

  // One poll over every socket the step may read.
  static std::vector<plat::PollEntry> entries;
  // owners[i] is the socket behind entries[i], so both lists must always grow together. Being
  // static, they keep their memory between steps.
  static std::vector<tdSocket*> owners;
  entries.clear();
  owners.clear();
  bool multicast = false;
  for (int32_t i = 0; i < kSocketTableSize; ++i) {
    const SocketSlot& slot = slots[i];
    if (!slot.used) continue;
    const tdSocket* own = slot.socket ? slot.socket : (slot.server ? slot.server->listening : nullptr);
    multicast = multicast || (own && own->multicast);
    if (slot.server) {
      slot.server->AddToPoll(&entries, &owners);
    } else if (ReadsThisStep(slot) && slot.socket->osSocket != plat::kNoSocket && !slot.socket->webSocketClient &&
               !slot.socket->peerEnded) {
      slot.socket->ready = 0;
      plat::PollEntry e;
      e.socket = slot.socket->osSocket;
      e.want = plat::kPollRead;
      entries.push_back(e);
      owners.push_back(slot.socket);
    }
  }
  if (multicast) RefreshMulticast();
  // The timeout of 0 makes the call return at once. Each socket then gets its own events in ready,
  // which the second walk uses.
  if (!entries.empty() && plat::Socket_Poll(entries.data(), entries.size(), 0) > 0)
    for (size_t i = 0; i < entries.size(); ++i) owners[i]->ready = entries[i].got;

  for (int32_t i = 0; i < kSocketTableSize; ++i) {
    SocketSlot& slot = slots[i];
    if (!slot.used) continue;
    if (slot.server) {
      slot.server->Process(false);
      continue;
    }
    tdSocket* s = slot.socket;
    if (!s) continue;
    s->ProcessConnect();
    if (s->HasQueuedSend()) s->FlushSendQueue();
    // Asked again because ProcessConnect may just have opened or ended a stage.
    if (!ReadsThisStep(slot)) continue;
    if (Socket_IsStreamType(s->type)) {
      // WebSocket clients were not put into the poll, so they are stepped every time without
      // looking at ready.
      if (s->webSocketClient || s->ready) s->ReadStream();
    } else if (Socket_IsDatagramType(s->type) && s->osSocket != plat::kNoSocket && s->ready) {
      s->ReadDatagrams();
    }
    s->ready = 0;
  }
  Rely_Poll();
}

void tdSocket::Deliver(const uint8_t* data, int64_t size, int32_t messageType) {
  Net_DebugDump("RCV : ", data, size);
  const int32_t buffer = Buffer_Create(int32_t(size), eBuffer_Fixed, 1);
  if (IBuffer* b = Buffer_Get(buffer)) {
    // An empty packet still gets a buffer and an event, just without a copy.
    if (size > 0 && b->Size() >= size) memcpy(b->Data(), data, size_t(size));
    b->RaiseUsedSize(size);
  }
  Network_PostDataEvent(slotIndex, buffer, size, messageType, addressText, port);
}
