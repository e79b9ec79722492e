// tdServer: a listening TCP or WebSocket server, or a bound UDP server. It owns its listening
// socket and the set of sockets it polls (the listening socket first, then its clients). A
// stream server accepts clients into slots of the socket table, greets non-raw clients with
// the handshake (or waits for the upgrade request on a WebSocket server), reports connections
// and disconnections and hands received packets to the game. A UDP server reads the datagrams
// of every sender through its one socket.
//
// A client a server cannot take (it is full, or the table is) gets the farewell "Bd:BYE" and
// is closed; the game is not told.
//
// Main thread, with the socket lock held.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/sockets/sockets.h"
#include "runtime/core/memory/memory.h"

class tdSocket;

constexpr int32_t kServerSetCapacity = 1024;
constexpr int32_t kServerMaxClients = 1014;  // the most a game may ask for

class tdServer {
 public:
  SW_ENGINE_ALLOC
  explicit tdServer(bool rawServer);
  ~tdServer();
  tdServer(const tdServer&) = delete;
  tdServer& operator=(const tdServer&) = delete;

  // Makes, binds and (for streams) listens on the port; 0, or -1 / the bind or listen result.
  int32_t Start(int32_t serverType, int32_t port, int32_t maxClients);
  void SetSlot(int32_t index);
  // The accept and read pass. With `pollFirst` the server polls its own sockets; otherwise the
  // readiness that the step's poll left in each socket is used.
  void Process(bool pollFirst);
  // Adds the listening socket and the clients to a poll.
  void AddToPoll(std::vector<plat::PollEntry>* entries, std::vector<tdSocket*>* owners) const;
  // One packet from a client; false when the client was dropped (it no longer exists).
  bool HandleData(tdSocket* client, const uint8_t* data, int64_t size, int32_t messageType);
  // Whether it was a member (then clientCount is lowered).
  bool RemoveClient(tdSocket* client);
  // The upgrade request of a WebSocket client; false when the client was dropped.
  bool UpgradeWebSocket(tdSocket* client, const uint8_t* request, int64_t size);

  tdSocket* listening = nullptr;
  int32_t slotIndex = -1;
  bool raw = false;
  int32_t type = 0;
  int32_t maxClients = kServerMaxClients;
  int32_t clientCount = 0;

 private:
  void Accept();
  void Refuse(plat::SocketHandle handle, const plat::SocketAddress& peer);
  bool AddMember(tdSocket* socket);
  void ReadClient(tdSocket* client);
  void ReadWebSocketClient(tdSocket* client, int64_t size);
  // Cuts received bytes (or a WebSocket message) into packets for HandleData; false when the
  // client was dropped.
  bool CutPackets(tdSocket* client, const uint8_t* data, int64_t size, int32_t messageType);
  // The peer went away (or broke the protocol): the client's slot is freed and, when the game
  // knew it as connected, the disconnect event posted.
  void DropClient(tdSocket* client);
  void ReadDatagrams();

  std::vector<tdSocket*> members_;  // null where a member left
  std::vector<uint8_t> recvBuffer_; // a UDP server's datagrams
};
