// The per-step network poll, run by the frame loop right after the Begin Step event. Sockets
// never call the game back: the poll finishes connects and handshakes, accepts, reads what has
// arrived, cuts it into packets and posts every packet, connection, disconnection and connect
// outcome as a networking event (network_events.h), delivered later in the same step by the
// asynchronous pass. It never waits: one poll of every socket with a zero time-out, then only
// the sockets that are ready are read.
//
// Order: slots in index order; within a slot, connect progress before data; the reliable-UDP
// step last. Main thread; holds the socket lock throughout.
#pragma once

void Network_Poll();

