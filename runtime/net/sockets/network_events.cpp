/*
 * Turns what happens on sockets into ds_maps and hands each one to the request list. Every
 * function here follows the same two steps: fill the map inside a DsLockScope, then post it once
 * that scope has closed. Nothing is kept between calls.
 */
#include "runtime/net/sockets/network_events.h"

#include <cstring>

#include "runtime/ds/ds.h"
#include "runtime/ds/ds_map.h"
#include "runtime/files/buffers/buffer_table.h"
#include "runtime/net/http_requests.h"
#include "runtime/net/sockets/network_settings.h"

void Network_PostConnectEvent(int32_t serverIndex, int32_t clientIndex, int32_t port, int32_t otherPort,
                              const char* address, bool connected) {
  int32_t map;
  {
    DsLockScope ds;
    // The entries are triples of key, number and text, and the first argument must equal their
    // count. A null text means the number is stored; "ip" passes 0.0 and a text instead. The casts
    // to double matter, because a variadic call would not convert an int.
    map = DSMap_CreateWithEntries(6, "type", double(connected ? kNetEventConnect : kNetEventDisconnect), nullptr,
                                  "id", double(serverIndex), nullptr, "socket", double(clientIndex), nullptr, "port",
                                  double(port), nullptr, "other_port", double(otherPort), nullptr, "ip", 0.0,
                                  address ? address : "");
  }
  AsyncEvent_Post(map, kAsyncNetworkingEvent);
}

void Network_PostDataEvent(int32_t slotIndex, int32_t buffer, int64_t size, int32_t messageType, const char* address,
                           int32_t port) {
  int32_t map;
  {
    DsLockScope ds;
    map = DSMap_CreateWithEntries(5, "type", double(kNetEventData), nullptr, "id", double(slotIndex), nullptr, "size",
                                  double(size), nullptr, "ip", 0.0, address ? address : "", "port", double(port),
                                  nullptr);
    RValue ref;
    ref.ConstructRefTyped(buffer, kBufferRefType);
    ref.flags = 0;
    // Added separately because the triples carry only numbers and texts, and this value is a typed
    // buffer reference.
    DSMap_AddKeyed(map, "buffer", ref);
    // Data that is no WebSocket message gets no such key at all.
    if (messageType != kMessageNone) DSMap_AddRealByIndex(map, "message_type", double(messageType));
  }
  AsyncEvent_PostWithBuffer(map, buffer, kAsyncNetworkingEvent);
}

void Network_PostConnectResult(int32_t slotIndex, bool succeeded, const char* address, int32_t port) {
  int32_t map;
  {
    DsLockScope ds;
    map = DSMap_CreateWithEntries(5, "type", double(kNetEventConnectResult), nullptr, "socket", double(slotIndex),
                                  nullptr, "id", double(slotIndex), nullptr, "succeeded", succeeded ? 1.0 : 0.0,
                                  nullptr, "ip", 0.0, address ? address : "");
    DSMap_AddRealByIndex(map, "port", double(port));
  }
  AsyncEvent_Post(map, kAsyncNetworkingEvent);
}
