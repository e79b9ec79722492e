// The networking events: every connection, disconnection, packet and connect outcome reaches
// the game as the asynchronous Other event 68 with a ds_map in async_load, posted to the
// request list (AsyncEvent_Post) and performed by the next asynchronous pass:
//
//   "type" 1 connected / 2 disconnected: "id" server slot, "socket" client slot, "port" the
//            server's port, "other_port" the client's, "ip" the client's address
//   "type" 3 data: "id" receiving slot, "size", "buffer" (a new buffer, deleted after the
//            event), "ip", "port", and "message_type" (1 binary, 2 text) for WebSocket messages
//   "type" 4 connect outcome: "socket" and "id" the slot, "succeeded" 1 or 0, "ip", "port"
//
// The maps are built under the data-structure lock, which is released again before posting
// (the request list's lock comes first in the lock order).
#pragma once
#include <cstdint>

void Network_PostConnectEvent(int32_t serverIndex, int32_t clientIndex, int32_t port, int32_t otherPort,
                              const char* address, bool connected);
void Network_PostDataEvent(int32_t slotIndex, int32_t buffer, int64_t size, int32_t messageType, const char* address,
                           int32_t port);
void Network_PostConnectResult(int32_t slotIndex, bool succeeded, const char* address, int32_t port);
