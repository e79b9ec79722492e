// The socket table: 1024 slots, each holding a socket or a server; a slot's index is the handle
// the game holds. Sockets and servers outlive a game restart; only network_destroy and the
// runner's shutdown free them.
//
// Lock: "SocketMutex" (Socket_Mutex, recursive) guards the table and is held by every network
// builtin and by the whole per-step poll. When the data-structure lock is needed too it is
// taken after this one. Main thread.
#pragma once
#include <cstdint>

class tdSocket;
class tdServer;
class Mutex;

constexpr int32_t kSocketTableSize = 1024;

struct SocketSlot {
  bool used = false;
  bool serverClient = false;  // a connection accepted by a server of this table
  tdSocket* socket = nullptr;
  tdServer* server = nullptr;
};

Mutex& Socket_Mutex();
// The slot at an index, or null outside 0-1023.
SocketSlot* SocketTable_Slot(int32_t index);
// The socket of a used socket slot, or the listening socket of a used server slot; else null.
tdSocket* SocketTable_SocketOrListener(int32_t index);
// Slots in use.
int32_t SocketTable_UsedCount();
// Takes the lowest free slot (used, nothing in it yet); -1 when all are taken.
int32_t SocketTable_AllocSlot();
// Frees a slot: a server with every client slot it accepted, or a socket (closed, taken out of
// every server). An index outside the table prints "FreeSocket: Specified socket %d invalid".
void FreeSocket(int32_t index);
// Frees the slot holding the socket; its index, or -1 when no slot holds it.
int32_t FreeSocket(tdSocket* socket);
// Runner shutdown: frees every slot.
void Network_Shutdown();
// Runs every server's accept and read pass (a waiting connect keeps a server of this game
// accepting).
void Network_PollServers();
