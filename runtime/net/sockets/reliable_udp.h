// Reliable UDP for sockets on which the game enabled it: every datagram sent with
// network_send_udp carries a checksum and an id, is sent again every three seconds until the
// peer acknowledges its id, and is delivered once however often it arrives. Acknowledgements go
// to each peer once a second (at once when 254 are waiting) and are themselves reliable.
//
//   [CRC-32 of bytes 4..end][kind][id][payload or acknowledged ids]   little-endian words
//   kind 0 plain (the payload starts at byte 8), 1 reliable data, 2 acknowledgements
//
// The checksum is the runtime's CRC-32 (without the final inversion). Ids come from one
// counter, starting at 1, shared by every peer.
//
// Datagrams are checked before they are read: too short for their kind, or a bad checksum, and
// they are dropped with a console line. An acknowledgement removes only what was sent to the
// peer that sent it (same socket, address and port). A peer heard from for a minute is
// forgotten, and so is everything of a socket when its slot is freed.
//
// Main thread, with the socket lock held.
#pragma once
#include <cstdint>
#include <vector>

constexpr int64_t kRelyResendMicros = 3000000;
constexpr int64_t kRelyAckMicros = 1000000;
constexpr int64_t kRelyPeerIdleMicros = 60000000;
constexpr int32_t kRelyRingSize = 255;

// Sends a reliable datagram from a socket slot; what the datagram send returned.
int64_t Rely_Send(int32_t socketIndex, const char* address, int32_t port, const void* data, int64_t size);
// A datagram received on a reliable socket: true with the payload to pass on (into the
// datagram), false when nothing is to be delivered.
bool Rely_Unpack(int32_t socketIndex, const uint8_t* data, int64_t size, const char* address, int32_t port,
                 const uint8_t** payload, int64_t* payloadSize);
// Records an id from a peer; false for a duplicate.
bool Rely_NoteReceived(int32_t socketIndex, const char* address, int32_t port, uint32_t id);
// Acknowledgements due, one resend due, idle peers forgotten.
void Rely_Poll();
// Forgets the peers and resends of a socket slot (it is being freed).
void Rely_ForgetSocket(int32_t socketIndex);
// Forgets everything and starts the ids at 1 again (shutdown, tests).
void Rely_Reset();

// For tests: resends waiting, peers known.
int32_t Rely_PendingResends();
int32_t Rely_PeerCount();
