// The socket table: 1024 slots, each holding a socket or a server; a slot's index is the handle
// the game holds. Sockets and servers outlive a game restart; only network_destroy, the runner's
// shutdown and the take-back of a failed debugger run (which frees the slots the run took and
// the game does not name) free them. Metered code (a debugger's watch) takes slots from the top
// and leaves the last kSocketSlotsKeptForTheGame free, so that what failed watches leave named
// cannot take the game's last sockets.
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
constexpr int32_t kSocketSlotsKeptForTheGame = 256;

class MeteredTables;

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
// Takes the lowest free slot (used, nothing in it yet); -1 when all are taken. Metered code takes
// the highest, and none once only kSocketSlotsKeptForTheGame are free.
int32_t SocketTable_AllocSlot();
// Frees a slot: a server with every client slot it accepted, or a socket (closed, taken out of
// every server). An index outside the table prints "FreeSocket: Specified socket %d invalid".
void FreeSocket(int32_t index);
// Frees the slot holding the socket; its index, or -1 when no slot holds it.
int32_t FreeSocket(tdSocket* socket);
// The slots in use, the sockets (an accepted client among them), the servers and the reliable
// datagrams waiting for their acknowledgement.
void Network_ReportTables(MeteredTables& tables);
// Runner shutdown: frees every slot.
void Network_Shutdown();
// Runs every server's accept and read pass (a waiting connect keeps a server of this game
// accepting).
void Network_PollServers();
