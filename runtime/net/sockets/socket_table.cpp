#include "runtime/net/sockets/socket_table.h"

#include "runtime/core/console.h"
#include "runtime/core/game_resets.h"
#include "runtime/core/memory/memory.h"
#include "runtime/core/metering/metered_creations.h"
#include "runtime/core/mutex.h"
#include "runtime/core/timing.h"
#include "runtime/net/sockets/network_settings.h"
#include "runtime/net/sockets/reliable_udp.h"
#include "runtime/net/sockets/server.h"
#include "runtime/net/sockets/socket.h"

namespace {
SocketSlot g_slots[kSocketTableSize];
// How many times each slot was taken: a failed run's take-back frees the slot only while it
// holds what the run put there.
uint32_t g_takings[kSocketTableSize];
int32_t g_usedSlots = 0;
NetworkSettings g_settings;
// What network_set_config sets for every connection: the connect timeout and whether connects
// wait (the command line's switches and the tests' own settings are set afresh with each game).
const GameReset kDefaultConnects("network connect settings", [] {
  g_settings.connectTimeoutMs = NetworkSettings{}.connectTimeoutMs;
  g_settings.asyncConnect = NetworkSettings{}.asyncConnect;
});

int64_t Taking(int32_t index) { return int64_t((uint64_t(g_takings[index]) << 32) | uint32_t(index)); }

// The take-back of a slot a failed bounded run took: freed as network_destroy frees it (a
// server with its clients and its port), unless it was freed and taken again since.
void TakeBack(int64_t what) {
  const int32_t index = int32_t(uint32_t(uint64_t(what)));
  MutexLock lock(Socket_Mutex());
  if (g_slots[index].used && Taking(index) == what) FreeSocket(index);
}
}  // namespace

NetworkSettings& Network_Settings() { return g_settings; }
int64_t Network_Now() { return g_settings.clock ? g_settings.clock() : Timing_Time(); }

Mutex& Socket_Mutex() {
  static Mutex mutex;  // made on first lock, race-free
  return mutex;
}

SocketSlot* SocketTable_Slot(int32_t index) {
  return index >= 0 && index < kSocketTableSize ? &g_slots[index] : nullptr;
}

tdSocket* SocketTable_SocketOrListener(int32_t index) {
  SocketSlot* slot = SocketTable_Slot(index);
  if (!slot || !slot->used) return nullptr;
  if (slot->socket) return slot->socket;
  return slot->server ? slot->server->listening : nullptr;
}

int32_t SocketTable_UsedCount() { return g_usedSlots; }

int32_t SocketTable_AllocSlot() {
  MutexLock lock(Socket_Mutex());
  // Metered code (a debugger's watch) takes the highest free slot, the game the lowest: small
  // numbers are everywhere in what a game holds, and a slot a failed watch took under one would
  // be kept for it. What failed watches keep stays in the table, so the last slots are the game's
  // own.
  const bool metered = MemoryManager_MeterOn();
  if (metered && g_usedSlots >= kSocketTableSize - kSocketSlotsKeptForTheGame) return -1;
  for (int32_t k = 0; k < kSocketTableSize; ++k) {
    const int32_t i = metered ? kSocketTableSize - 1 - k : k;
    if (g_slots[i].used) continue;
    g_slots[i] = SocketSlot{};
    g_slots[i].used = true;
    ++g_usedSlots;
    ++g_takings[i];
    // A failed bounded run (a debugger's watch) takes back the slots it took (sockets, servers,
    // the clients its servers accepted) unless the game holds a number equal to the index, so
    // that the slot is free again under the same number.
    Metered_NoteCreated(TakeBack, Taking(i), MeteredName::Number(METERED_SOCKET, i));
    return i;
  }
  return -1;
}

void FreeSocket(int32_t index) {
  if (index < 0 || index >= kSocketTableSize) {
    DebugConsole().Output("FreeSocket: Specified socket %d invalid\n", index);
    return;
  }
  MutexLock lock(Socket_Mutex());
  SocketSlot& slot = g_slots[index];
  if (!slot.used) return;
  slot.used = false;
  slot.serverClient = false;
  --g_usedSlots;
  if (tdServer* server = slot.server) {
    slot.server = nullptr;
    for (int32_t i = 0; i < kSocketTableSize; ++i) {
      SocketSlot& c = g_slots[i];
      if (!c.used || !c.serverClient || !c.socket || c.socket->server != server) continue;
      server->RemoveClient(c.socket);
      delete c.socket;
      c = SocketSlot{};
      --g_usedSlots;
    }
    delete server;
  }
  if (tdSocket* socket = slot.socket) {
    slot.socket = nullptr;
    for (int32_t i = 0; i < kSocketTableSize; ++i)
      if (g_slots[i].used && g_slots[i].server) g_slots[i].server->RemoveClient(socket);
    Rely_ForgetSocket(index);
    socket->CloseOSSocket();
    socket->state = kClientClosed;
    delete socket;
  }
  slot = SocketSlot{};
}

int32_t FreeSocket(tdSocket* socket) {
  MutexLock lock(Socket_Mutex());
  for (int32_t i = 0; i < kSocketTableSize; ++i) {
    if (g_slots[i].used && g_slots[i].socket == socket) {
      FreeSocket(i);
      return i;
    }
  }
  return -1;
}

void Network_ReportTables(MeteredTables& tables) {
  MutexLock lock(Socket_Mutex());
  size_t sockets = 0, servers = 0;
  for (const SocketSlot& slot : g_slots) {
    sockets += slot.used && slot.socket;
    servers += slot.used && slot.server;
  }
  tables.Table("network_slots", size_t(g_usedSlots));
  tables.Table("network_sockets", sockets);
  tables.Table("network_servers", servers);
  tables.Table("network_reliable_resends", size_t(Rely_PendingResends()));
}

void Network_Shutdown() {
  for (int32_t i = 0; i < kSocketTableSize; ++i) FreeSocket(i);
  Rely_Reset();
}

void Network_PollServers() {
  MutexLock lock(Socket_Mutex());
  for (int32_t i = 0; i < kSocketTableSize; ++i) {
    // A server can be freed by what it handles, so the slot is read again each time.
    if (g_slots[i].used && g_slots[i].server) g_slots[i].server->Process(true);
  }
}
