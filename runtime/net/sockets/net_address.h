// Names, addresses and the console texts of socket errors.
#pragma once
#include <cstddef>

#include "platform/sockets/sockets.h"

// Resolves a host name or numeric address ("localhost" is 127.0.0.1). Of the results, the last
// IPv4 one (as an IPv4-mapped IPv6 address) wins over the last IPv6 one; port 0. False when
// nothing usable was found. Under the allocation meter (a debugger's watch) a name's lookup is
// waited for only while the metered code has time left.
bool Net_Resolve(const char* name, plat::SocketAddress* out);
// Numeric text of an address (see plat::Address_ToText); false and empty text otherwise.
bool Net_AddressToText(const plat::SocketAddress& address, char* out, size_t room);
// Prints the text of the calling thread's last socket error when it is one of the known ones.
void Net_PrintWSAError();
// The text Net_PrintWSAError prints for an error kind ("" for the others).
const char* Net_SocketErrorText(plat::SocketError kind);
