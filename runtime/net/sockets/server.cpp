/*
 * Runs one listening socket and, for stream types, the clients accepted from it. Process drives
 * each pass: it accepts, then takes what each ready client sent through the WebSocket decoder if
 * the type needs it, the packet cutter and HandleData, which finishes the handshake or delivers.
 * Datagram servers have no clients and read straight into HandleData. A client is held both in
 * members_ and in its own table slot, so removal calls RemoveClient before FreeSocket. When
 * CutPackets, UpgradeWebSocket or HandleData returns false, the client is gone and the caller must
 * leave without touching it.
 */
#include "runtime/net/sockets/server.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "runtime/core/console.h"
#include "runtime/net/sockets/net_address.h"
#include "runtime/net/sockets/network_events.h"
#include "runtime/net/sockets/network_settings.h"
#include "runtime/net/sockets/packet_framing.h"
#include "runtime/net/sockets/socket.h"
#include "runtime/net/sockets/socket_table.h"
#include "runtime/net/websocket/websocket_frames.h"
#include "runtime/net/websocket/websocket_upgrade.h"

namespace {
constexpr int32_t kListenBacklog = 5;
// Room for the largest UDP datagram, whose length field is 16 bits wide.
constexpr int64_t kUdpServerBuffer = 65536;
constexpr int64_t kUdpBufferGrowth = 32768;
// Connections accepted, and datagrams read, in one pass at most: a flood cannot hold the step.
constexpr int32_t kAcceptsPerPass = 64;
constexpr int32_t kDatagramsPerPass = 4096;

void TooLargeLine(const tdSocket* s) {
  DebugConsole().Output("Socket(%d): incoming data announces more than %lld bytes, dropping the connection\n",
                        s->slotIndex, static_cast<long long>(Network_Settings().maxMessageSize));
}
}  // namespace

tdServer::tdServer(bool rawServer) : raw(rawServer) {}

tdServer::~tdServer() { delete listening; }

// Returns 0, -1 for a type that cannot serve or a socket that cannot be opened, or the code Bind
// or Listen gave. After a failure to open, bind or listen, listening is null and Process does
// nothing.
int32_t tdServer::Start(int32_t serverType, int32_t port, int32_t maxCount) {
  maxClients = maxCount;
  type = serverType;
  if (serverType == kSocketBluetooth || serverType >= 8 || serverType < 0) return -1;
  delete listening;
  listening = new tdSocket(serverType);
  if (!listening) return -1;
  auto fail = [&](const char* line, int32_t rc) {
    DebugConsole().Output("%s", line);
    delete listening;
    listening = nullptr;
    return rc;
  };
  listening->CreateOSSocket();
  if (listening->osSocket == plat::kNoSocket) return fail("Error: Can't open main server socket\n", -1);
  if (int32_t rc = listening->Bind(uint16_t(port)); rc != 0) return fail("cannot bind port ", rc);
  if (Socket_IsStreamType(serverType)) {
    if (int32_t rc = listening->Listen(kListenBacklog); rc != 0) return fail("cannot listen on selected port", rc);
  } else {
    recvBuffer_.resize(kUdpServerBuffer);
  }
  listening->port = port;
  // The listening socket keeps index 0, as RemoveClient refuses it, so Process accepts before it
  // reads any client.
  members_.assign(1, listening);
  return 0;
}

void tdServer::SetSlot(int32_t index) {
  slotIndex = index;
  if (listening) listening->slotIndex = index;
}

// Fills a hole left by RemoveClient before growing the list; adding a member twice changes nothing
// and still answers true. The capacity counts the listening socket too. clientCount is left to the
// caller.
bool tdServer::AddMember(tdSocket* socket) {
  if (std::find(members_.begin(), members_.end(), socket) != members_.end()) return true;
  auto hole = std::find(members_.begin(), members_.end(), nullptr);
  if (hole != members_.end()) {
    *hole = socket;
    return true;
  }
  if (int32_t(members_.size()) >= kServerSetCapacity) return false;
  members_.push_back(socket);
  return true;
}

// Empties the entry instead of erasing it, because Process may be walking members_ by index and an
// erase would shift the next client past the walk. clientCount falls only when the client was
// found, so a second call does not count it twice. The socket itself is not freed.
bool tdServer::RemoveClient(tdSocket* client) {
  if (!client || client == listening) return false;
  auto it = std::find(members_.begin(), members_.end(), client);
  if (it == members_.end()) return false;
  *it = nullptr;
  --clientCount;
  return true;
}

// Appends each entry together with its owner, so that an index means the same socket in both
// lists, and clears ready so that no earlier poll's result is acted on.
void tdServer::AddToPoll(std::vector<plat::PollEntry>* entries, std::vector<tdSocket*>* owners) const {
  for (tdSocket* s : members_) {
    if (!s || s->osSocket == plat::kNoSocket) continue;
    s->ready = 0;
    plat::PollEntry e;
    e.socket = s->osSocket;
    e.want = plat::kPollRead;
    entries->push_back(e);
    owners->push_back(s);
  }
}

// Without pollFirst, the caller must have polled already and set ready on the members.
void tdServer::Process(bool pollFirst) {
  if (!listening) return;
  if (pollFirst) {
    std::vector<plat::PollEntry> entries;
    std::vector<tdSocket*> owners;
    AddToPoll(&entries, &owners);
    if (plat::Socket_Poll(entries.data(), entries.size(), 0) < 0) {
      Net_PrintWSAError();
      return;
    }
    for (size_t i = 0; i < entries.size(); ++i) owners[i]->ready = entries[i].got;
  }
  if (!Socket_IsStreamType(type)) {
    if (listening->ready) ReadDatagrams();
    return;
  }
  // Members that join during the pass have not been polled (ready 0) and wait for the next.
  const size_t count = members_.size();
  // With the listening socket, a client and a hole as members, a connection accepted at index 0
  // fills index 2. The walk still meets it there, but skips it as not ready.
  for (size_t i = 0; i < count && i < members_.size(); ++i) {
    tdSocket* s = members_[i];
    if (!s || !s->ready) continue;
    // Cleared before the read, which may free the socket.
    s->ready = 0;
    if (s == listening) Accept();
    else ReadClient(s);
  }
  // A failed send shows as the peer's hang-up in a later poll.
  for (tdSocket* s : members_)
    if (s && s != listening && s->HasQueuedSend()) s->FlushSendQueue();
}

// Takes a handle that no tdSocket owns yet, so it must close it itself. The farewell goes out as
// bare bytes whatever the server's type.
void tdServer::Refuse(plat::SocketHandle handle, const plat::SocketAddress& peer) {
  char address[64];
  Net_AddressToText(peer, address, sizeof address);
  DebugConsole().Output("Client Refused: %s\n", address);
  if (plat::Socket_Send(handle, kHandshakeFarewell, kHandshakeFarewellSize) != kHandshakeFarewellSize)
    DebugConsole().Output("send error");
  plat::Socket_Close(handle);
}

void tdServer::Accept() {
  for (int32_t n = 0; n < kAcceptsPerPass; ++n) {
    plat::SocketAddress peer;
    const plat::SocketHandle handle = plat::Socket_Accept(listening->osSocket, &peer);
    if (handle == plat::kNoSocket) return;
    int32_t slot = -1;
    // A full server asks for no slot: with maxClients 2 and two clients, slot stays -1. A table
    // without a free slot ends in the same refusal.
    if (clientCount < maxClients) slot = SocketTable_AllocSlot();
    if (slot < 0) {
      Refuse(handle, peer);
      continue;
    }
    auto* client = new tdSocket(handle, type, true);
    if (!client) {  // no memory for the connection: refused as a full server refuses one
      FreeSocket(slot);
      Refuse(handle, peer);
      continue;
    }
    client->server = this;
    client->raw = raw;
    ++clientCount;
    SocketSlot* s = SocketTable_Slot(slot);
    s->socket = client;
    s->serverClient = true;
    client->slotIndex = slot;
    AddMember(client);
    Net_AddressToText(peer, client->addressText, sizeof client->addressText);
    client->otherPort = plat::Address_Port(peer);
    DebugConsole().Output("Client(%d) Connected: %s\n", slot, client->addressText);
    client->port = listening->port;
    if (Socket_IsWebSocketType(type)) {
      client->state = kClientUpgrade;
    } else if (raw) {
      client->state = kClientConnected;
      Network_PostConnectEvent(slotIndex, slot, client->port, client->otherPort, client->addressText, true);
    } else {
      // No connect event yet: HandleData posts it once the answer to the greeting is accepted. A
      // greeting that does not go out whole therefore ends the client without any event.
      client->state = kClientGreeted;
      if (client->Write(kHandshakeGreeting, kHandshakeGreetingSize) != kHandshakeGreetingSize) {
        DebugConsole().Output("send error");
        RemoveClient(client);
        FreeSocket(slot);
      }
    }
  }
}

void tdServer::ReadClient(tdSocket* client) {
  int64_t size = 0;
  const ReadResult read = client->ReadAvailable(&size);
  if (read == ReadResult::Nothing) return;
  if (read == ReadResult::Ended) {
    DropClient(client);
    return;
  }
  if (Socket_IsWebSocketType(type)) ReadWebSocketClient(client, size);
  else CutPackets(client, client->recvBuffer.data(), size, kMessageNone);
}

bool tdServer::CutPackets(tdSocket* client, const uint8_t* data, int64_t size, int32_t messageType) {
  const int64_t maxSize = Network_Settings().maxMessageSize;
  PacketCutter& cutter = client->packets;
  cutter.Begin(data, size);
  const uint8_t* packet = nullptr;
  int64_t length = 0;
  for (;;) {
    // The mode is asked for before each packet, since HandleData can change the client's state. If
    // one read holds the 16-byte answer and a framed packet with 5 bytes of payload, the first
    // call takes 16 bytes and the second must cut the other 17 as a frame.
    switch (cutter.Next(client->CurrentCutMode(), false, maxSize, &packet, &length)) {
      case CutStatus::Packet:
        // Handling a packet can drop the client, and the cutter with it.
        if (!HandleData(client, packet, length, messageType)) return false;
        continue;
      case CutStatus::More:
        cutter.End(true);
        return true;
      case CutStatus::Malformed:
        DebugConsole().Output("WARNING: Discarding malformed data on socket %d - are you mixing raw/non-raw network APIs?\n",
                              client->slotIndex);
        // The client stays connected, and the next read is cut from its own first byte.
        cutter.End(false);
        return true;
      case CutStatus::TooLarge:
        cutter.End(false);
        TooLargeLine(client);
        DropClient(client);
        return false;
    }
  }
}

void tdServer::ReadWebSocketClient(tdSocket* client, int64_t size) {
  uint8_t* bytes = client->recvBuffer.data();
  std::vector<uint8_t> taken;  // the gathered request and what came behind it
  if (client->state == kClientUpgrade) {
    // The request may come in pieces: it is gathered up to its blank line.
    std::vector<uint8_t>& request = client->upgradeRequest;
    request.insert(request.end(), bytes, bytes + size);
    const int64_t end = WebSocket_HeaderBlockEnd(request.data(), int64_t(request.size()));
    if (end == 0) {
      if (int64_t(request.size()) <= kUpgradeHeaderLimit) return;
      DebugConsole().Output("Socket(%d): WS handshake failed (%s).\n", client->slotIndex, "request too large");
      const int32_t slot = client->slotIndex;
      RemoveClient(client);
      FreeSocket(slot);
      return;
    }
    // The bytes leave the client because UpgradeWebSocket may free it, and taken must outlive the
    // decoding of the frames behind the request. With 300 bytes gathered and the header block
    // ending at 280, 20 are left for the decoder.
    taken.swap(request);
    if (!UpgradeWebSocket(client, taken.data(), end)) return;
    // Frames sent right behind the request are read now.
    bytes = taken.data() + end;
    size = int64_t(taken.size()) - end;
    if (size <= 0) return;
  }
  const int64_t maxSize = Network_Settings().maxMessageSize;
  // Belongs to the client, so End must come before DropClient; once CutPackets reports the client
  // gone, the decoder is not touched again.
  WebSocketDecoder& decoder = client->frames;
  decoder.Begin(bytes, size);
  WebSocketEvent e;
  while (decoder.Next(maxSize, &e)) {
    switch (e.kind) {
      case WebSocketEvent::Message: {
        // A message is cut into packets like stream bytes (it may end the client).
        if (!CutPackets(client, e.data, e.size, e.text ? kMessageText : kMessageBinary)) return;
        break;
      }
      case WebSocketEvent::Ping: {
        std::vector<uint8_t> pong;
        WebSocket_AppendFrame(&pong, kWsPong, e.data, e.size, nullptr);
        client->Write(pong.data(), int64_t(pong.size()));
        break;
      }
      case WebSocketEvent::Pong:
        break;
      case WebSocketEvent::Close: {
        if (e.closeCode >= 0)
          DebugConsole().Output("Socket(%d): Connection closed, error code %d.\n", client->slotIndex, e.closeCode);
        else DebugConsole().Output("Socket(%d): Connection closed, no error.\n", client->slotIndex);
        // The closing handshake: the status goes back, and the server ends the connection.
        std::vector<uint8_t> reply;
        // Only the two status bytes are echoed: a close with status 1000 and a three-letter reason
        // has 5 bytes and gets 2 back; one without a status gets an empty frame.
        WebSocket_AppendFrame(&reply, kWsClose, e.data, e.size >= 2 ? 2 : 0, nullptr);
        client->Write(reply.data(), int64_t(reply.size()));
        decoder.End();
        DropClient(client);
        return;
      }
      case WebSocketEvent::UnknownOpcode:
        DebugConsole().Output("Socket(%d): Unknown WebSocket opcode %d (header is 0x%x, length is %lld)\n",
                              client->slotIndex, e.opcode, unsigned(e.header), static_cast<long long>(e.left));
        break;
      case WebSocketEvent::Malformed:
      case WebSocketEvent::TooLarge:
        decoder.End();
        if (e.kind == WebSocketEvent::TooLarge) TooLargeLine(client);
        else DebugConsole().Output("Socket(%d): malformed WebSocket frame, dropping the connection\n", client->slotIndex);
        DropClient(client);
        return;
    }
  }
  decoder.End();
}

bool tdServer::UpgradeWebSocket(tdSocket* client, const uint8_t* request, int64_t size) {
  std::string key, reason;
  if (!WebSocket_CheckUpgradeRequest(request, size, &key, &reason)) {
    DebugConsole().Output("Socket(%d): WS handshake failed (%s).\n", client->slotIndex, reason.c_str());
    // The request is printed only when it does not start as a GET; the size test keeps memcmp
    // inside the data. Bytes above 31 show as characters, the others as two hex digits.
    if (size < 4 || memcmp(request, "GET", 3) != 0) {
      std::string dump = "Request data:";
      char cell[8];
      for (int64_t i = 0; i < size; ++i) {
        snprintf(cell, sizeof cell, request[i] > 31 ? " %c" : " %02x", request[i]);
        dump += cell;
      }
      DebugConsole().Output("%s\n", dump.c_str());
    }
    const int32_t slot = client->slotIndex;
    RemoveClient(client);
    FreeSocket(slot);
    return false;
  }
  const std::string answer = WebSocket_UpgradeResponse(key);
  // Must go out before the greeting: the peer reads WebSocket frames only after this plain HTTP
  // answer.
  client->Write(answer.data(), int64_t(answer.size()));
  DebugConsole().Output("Socket(%d): WebSocket handshake completed, switching to WS protocol.\n", client->slotIndex);
  if (raw) {
    client->state = kClientConnected;
    Network_PostConnectEvent(slotIndex, client->slotIndex, client->port, client->otherPort, client->addressText, true);
  } else {
    client->state = kClientGreeted;
    client->SendWebSocket(kHandshakeGreeting, kHandshakeGreetingSize, false, false);
  }
  return true;
}

bool tdServer::HandleData(tdSocket* client, const uint8_t* data, int64_t size, int32_t messageType) {
  const bool datagrams = !Socket_IsStreamType(type);
  if (!datagrams && client->state == kClientUpgrade) return UpgradeWebSocket(client, data, size);
  if (!datagrams && client->state == kClientGreeted) {
    if (!Handshake_IsAnswer(data, size)) {
      DebugConsole().Output("ERROR: login failed\n");
      const int32_t slot = client->slotIndex;
      RemoveClient(client);
      FreeSocket(slot);
      return false;
    }
    uint8_t confirmation[kHandshakeConfirmSize];
    Handshake_WriteConfirmation(confirmation);
    if (Socket_IsWebSocketType(type)) client->SendWebSocket(confirmation, kHandshakeConfirmSize, false, false);
    else client->Write(confirmation, kHandshakeConfirmSize);
    Network_PostConnectEvent(slotIndex, client->slotIndex, client->port, client->otherPort, client->addressText, true);
    client->state = kClientConnected;
    return true;
  }
  if (datagrams || client->state == kClientConnected) {
    // A server's datagrams arrive without passing a cutter, so the header is taken off here. Of 20
    // bytes announcing a payload of 5, the 5 at offset 12 are delivered; announcing 9, which needs
    // 21, the datagram is delivered whole, header included.
    if (Socket_IsDatagramType(client->type) && size >= kPacketHeaderSize && Net_ReadU32(data) == kPacketMagic &&
        Net_ReadU32(data + 4) == uint32_t(kPacketHeaderSize)) {
      const uint32_t payload = Net_ReadU32(data + 8);
      if (payload < 0x80000000u && int64_t(payload) <= size - kPacketHeaderSize) {
        data += kPacketHeaderSize;
        size = payload;
      }
    }
    client->Deliver(data, size, messageType);
  }
  return true;
}

void tdServer::DropClient(tdSocket* client) {
  const int32_t slot = client->slotIndex;
  DebugConsole().Output("Client(%d) Disconnected: %s\n", slot, client->addressText);
  // Copied out because the event is posted after FreeSocket, when the client may no longer be
  // read.
  const uint32_t before = client->state;
  const int32_t port = client->port, otherPort = client->otherPort;
  const std::string address = client->addressText;
  RemoveClient(client);
  client->CloseOSSocket();
  client->state = kClientClosed;
  FreeSocket(slot);
  // Relies on the order of the state values: a client still waiting to answer the greeting had no
  // connect event, so it gets no disconnect event either.
  if (before > kClientGreeted)
    Network_PostConnectEvent(slotIndex, slot, port, otherPort, address.c_str(), false);
}

void tdServer::ReadDatagrams() {
  for (int32_t n = 0; n < kDatagramsPerPass; ++n) {
    const int64_t waiting = listening->BytesAvailable();
    // Grows by one step per datagram, not to the size waiting: 80000 bytes waiting take the buffer
    // from 65536 to 98304.
    if (waiting > int64_t(recvBuffer_.size())) recvBuffer_.resize(recvBuffer_.size() + kUdpBufferGrowth);
    plat::SocketAddress from;
    const int64_t got = plat::Socket_ReceiveFrom(listening->osSocket, recvBuffer_.data(), recvBuffer_.size(), &from);
    if (got <= 0) return;
    Net_AddressToText(from, listening->addressText, sizeof listening->addressText);
    // The listening socket stands for each sender in turn, so its address and ports are rewritten
    // before every HandleData. The port set by Start is lost here, but Accept, which reads it,
    // runs only for stream types.
    listening->port = plat::Address_Port(from);
    listening->otherPort = listening->port;
    HandleData(listening, recvBuffer_.data(), got, kMessageNone);
  }
}
