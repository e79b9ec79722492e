#include "runtime/net/sockets/socket_table.h"

#include "runtime/core/console.h"
#include "runtime/core/mutex.h"
#include "runtime/core/timing.h"
#include "runtime/net/sockets/network_settings.h"
#include "runtime/net/sockets/reliable_udp.h"
#include "runtime/net/sockets/server.h"
#include "runtime/net/sockets/socket.h"

namespace {
SocketSlot g_slots[kSocketTableSize];
int32_t g_usedSlots = 0;
NetworkSettings g_settings;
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
  for (int32_t i = 0; i < kSocketTableSize; ++i) {
    if (g_slots[i].used) continue;
    g_slots[i] = SocketSlot{};
    g_slots[i].used = true;
    ++g_usedSlots;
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
