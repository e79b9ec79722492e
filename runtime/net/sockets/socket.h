// tdSocket: one engine socket. An IPv6 socket in dual-stack mode with its type, its receive
// buffer, what is kept of incomplete packets and frames, its connection, handshake and
// WebSocket state, and its options. The table that owns sockets is socket_table.h; what a
// socket does every step is network_poll.h; servers and their accepted clients are server.h.
//
// Writes never cut a packet short: what the system does not take at once waits in the
// socket's send queue and goes out with the next poll, in order.
//
// Closing is graceful (what was sent still reaches the peer) unless the game asked for the
// abortive close (network_set_config option 4).
//
// Main thread, with the socket lock held.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/sockets/sockets.h"
#include "runtime/core/memory/memory.h"
#include "runtime/net/sockets/packet_framing.h"
#include "runtime/net/websocket/websocket_frames.h"
#include "runtime/net/websocket/websocket_url.h"

class tdServer;
class WebSocketClient;

// Connection state of a server's client.
enum : uint32_t {
  kClientNew = 0,
  kClientGreeted = 1,    // greeting sent, waiting for the handshake answer
  kClientConnected = 2,
  kClientClosed = 3,
  kClientUpgrade = 4,    // waiting for the WebSocket upgrade request
};

// What a read of a stream socket found.
enum class ReadResult { Nothing, Data, Ended };

class tdSocket {
 public:
  SW_ENGINE_ALLOC
  explicit tdSocket(int32_t type);
  // A connection a server accepted (non-blocking already); a 4 KiB receive buffer when asked.
  tdSocket(plat::SocketHandle accepted, int32_t type, bool withBuffer);
  ~tdSocket();
  tdSocket(const tdSocket&) = delete;
  tdSocket& operator=(const tdSocket&) = delete;

  // ---- the operating-system socket (socket.cpp) -------------------------------------------
  // Makes the socket when there is none (stream for types 0, 6, 7, datagram for 1; -1 for the
  // others) and sets no-delay (streams), dual stack, non-blocking mode and the time-outs.
  int32_t CreateOSSocket();
  void CloseOSSocket();
  // Binds to the IPv6 any-address on the port, retrying once with address reuse.
  int32_t Bind(uint16_t port);
  int32_t Listen(int32_t backlog);
  int64_t BytesAvailable();
  // 1 connected, 0 not yet, -1 failed (with its console line).
  int32_t CheckConnect();
  // Sends all the bytes (queueing what the system does not take now); the length, or -1 when
  // there is no socket, the connection failed, or the queue is past the limit.
  int64_t Write(const void* data, int64_t length);
  // Sends what waits in the send queue; false when the connection failed.
  bool FlushSendQueue();
  bool HasQueuedSend() const { return sendQueued_ < sendQueue_.size(); }
  // Reads everything waiting into recvBuffer (from its start, growing it); *size gets the count.
  ReadResult ReadAvailable(int64_t* size);
  // 0 sent, -1 the address does not resolve, -2 a send error, -3 a short send.
  int32_t SendTo(const char* address, int32_t port, const void* data, int64_t length);
  int32_t SetTimeouts(int32_t readMs, int32_t writeMs);
  // 0, -1 the broadcast option could not be set, -2 a send failed, -3 a short send.
  int32_t Broadcast(int32_t port, const void* data, int64_t length);
  void SetMulticast(bool on);
  // Leaves the groups of interfaces not in `target`, joins those of `target` not yet joined.
  void SyncMulticast(const std::vector<uint32_t>& target);

  // ---- connecting and the handshake (socket_connect.cpp) ------------------------------------
  int32_t ConnectTcp(const char* address, int32_t port);
  // The builtins' connect: a WebSocket URL or a host, with or without the handshake; waits
  // unless the non-blocking-connect flag is on. 0 on success (or started).
  int32_t Connect(const char* addressOrUrl, int32_t port, bool handshake);
  // 0 failed, 1 not yet, 2 done.
  int32_t ReadExact(void* buffer, int32_t size);
  // 0 failed, 1 in progress, 2 completed.
  int32_t HandshakeStep();
  void DeleteWebSocketClient();

  // ---- packets (socket_packets.cpp) -------------------------------------------------------------
  // Header and payload in one write; the bytes written with the header, or -1.
  int64_t WritePacket(const void* payload, int64_t size);
  // A datagram to an address, framed or as it is: its total length, or SendTo's code.
  int64_t SendDatagram(const char* address, int32_t port, const void* payload, int64_t size, bool framed);
  // One WebSocket message (framed: the packet header first): to the server's peer as an
  // unmasked frame, or through the client. The size, or -1.
  int64_t SendWebSocket(const void* data, int64_t size, bool framed, bool text);
  // How this socket's bytes are cut now.
  CutMode CurrentCutMode() const;

  // ---- the per-step poll's work on a table socket (network_poll.cpp) ------------------------------
  // Advances a pending connect, WebSocket connect or handshake; its outcome is posted.
  void ProcessConnect();
  // Reads a stream socket: a WebSocket client's messages, or bytes cut into packets; whether
  // anything was read.
  bool ReadStream();
  // Reads the datagrams waiting on a datagram socket.
  void ReadDatagrams();
  // A packet for the game: a new fixed buffer holding the bytes, posted as a data event of this
  // socket's slot (with its address and port).
  void Deliver(const uint8_t* data, int64_t size, int32_t messageType);

  // ---- fields ----------------------------------------------------------------------------------
  plat::SocketHandle osSocket = plat::kNoSocket;
  int32_t type = 0;
  uint32_t state = kClientNew;
  bool connectPending = false;
  bool webSocketPending = false;
  bool handshakeWanted = false;
  bool handshakeArmed = false;
  bool handshakePending = false;
  bool reliable = false;
  bool raw = false;
  bool multicast = false;
  bool broadcastSet = false;
  bool peerEnded = false;  // a table stream socket's peer closed: nothing more to read
  int32_t handshakeState = 0;  // 0 not started, 1 waiting for the greeting, 3 for the confirmation
  int64_t handshakeStart = 0;  // microseconds
  int64_t connectStart = 0;

  std::vector<uint8_t> recvBuffer;  // 64 KiB for table sockets, 4 KiB for accepted clients
  PacketCutter packets;             // incomplete packets between reads
  WebSocketDecoder frames;          // a server's WebSocket connection: incomplete frames, messages
  std::vector<uint8_t> upgradeRequest;  // the upgrade request while it arrives

  int32_t slotIndex = -1;
  char addressText[64] = {};
  int32_t port = 0;       // remote port, sender of the last datagram, or the server's port
  int32_t otherPort = 0;  // an accepted client's own port
  int32_t readTimeout = 120;
  int32_t writeTimeout = 120;
  std::string webSocketProtocol;
  WebSocketUrl webSocketUrl;
  WebSocketClient* webSocketClient = nullptr;
  tdServer* server = nullptr;
  std::vector<uint32_t> joinedInterfaces;
  uint8_t ready = 0;  // plat::kPoll* flags of this step's poll

 private:
  std::vector<uint8_t> sendQueue_;
  size_t sendQueued_ = 0;  // bytes of sendQueue_ already sent
};
