// The network builtins: sockets and servers in the socket table, connects, sends, name
// resolution and the settings. Errors the game must fix are runtime errors; what a game can meet
// in play (a refused connect, a failed send, a free slot) answers -1 or a negative code.
//
// Sizes the game passes with a buffer are clamped to the buffer, so no send reads past it.
#include "runtime/net/sockets/network_builtins.h"

#include <cstring>

#include "runtime/code/arguments.h"
#include "runtime/code/builtin_result.h"
#include "runtime/code/builtins.h"
#include "runtime/core/console.h"
#include "runtime/core/error_report.h"
#include "runtime/core/mutex.h"
#include "runtime/files/buffers/buffer.h"
#include "runtime/files/buffers/buffer_table.h"
#include "runtime/net/sockets/net_address.h"
#include "runtime/net/sockets/network_settings.h"
#include "runtime/net/sockets/reliable_udp.h"
#include "runtime/net/sockets/server.h"
#include "runtime/net/sockets/socket.h"
#include "runtime/net/sockets/socket_table.h"

namespace {

using Args = RValue*;

// Every builtin refuses to run in a live wallpaper.
void Guard(const char* name) {
  // The builtins call this first, before they take the socket mutex or read an argument.
  if (Network_Settings().liveWallpaper) Error_Report("Error :: %s invalid in a Live Wallpaper\n", name);
}

bool IsNetworkBuffer(int32_t index) { return Buffer_Get(index) != nullptr; }

// The buffer argument and how many of its bytes to send (the size argument, within the buffer).
IBuffer* BufferBytes(Args args, int bufferArg, int sizeArg, int64_t* size) {
  // IsNetworkBuffer is the validity test for the index: it passes only while a buffer exists under
  // it. On null *size is left alone, so callers start it at 0.
  IBuffer* b = Buffer_Get(Arg_GetAssetIndexChecked(args, bufferArg, kBufferRefType, IsNetworkBuffer, true));
  if (!b) return nullptr;
  // For a buffer of 64 bytes, a size argument of 100 sends 64 bytes and one of -5 sends none.
  int64_t n = TdGI32(args, sizeArg);
  if (n < 0) n = 0;
  if (n > b->Size()) n = b->Size();
  *size = n;
  return b;
}

// The socket of a used socket slot (not a server's).
tdSocket* SocketAt(int32_t index) {
  // A server's slot has its server set and not its socket, so it gives null here just as an unused
  // slot does. Builtins that also accept servers use SocketTable_SocketOrListener instead.
  SocketSlot* slot = SocketTable_Slot(index);
  return slot && slot->used ? slot->socket : nullptr;
}

// Makes the socket object and ties it to a free slot; the OS socket is left to the caller. Returns
// the slot index or -1, and the caller must hold the socket mutex because the table changes here.
int32_t NewSocket(int32_t type) {
  if (type == kSocketBluetooth) {
    Error_Report("Error: Bluetooth not yet implemented");
    return -1;
  }
  auto* s = new tdSocket(type);
  if (!s) return -1;
  const int32_t index = SocketTable_AllocSlot();
  if (index < 0) {
    // The object is in no slot yet, so it is deleted directly and not through FreeSocket.
    delete s;
    Error_Report("Cannot allocate any more sockets");
    return -1;
  }
  // The link goes both ways: builtins find the socket by its slot, and the socket puts slotIndex
  // into the events it posts.
  s->slotIndex = index;
  SocketTable_Slot(index)->socket = s;
  return index;
}

void Builtin_network_create_socket(RValue& result, CInstance*, CInstance*, int, Args args) {
  Guard("network_create_socket");
  MutexLock lock(Socket_Mutex());
  // The failure answer is set first, so every early return below answers -1; only success
  // overwrites it. The other builtins that return a number follow the same pattern.
  Builtin_ResultReal(result, -1);
  const int32_t index = NewSocket(TdGI32(args, 0));
  if (index < 0) return;
  tdSocket* s = SocketAt(index);
  // Only datagram types get their OS socket here, since they can send without a connect. The index
  // is returned whether or not that worked; a UDP send on a socket without one answers -1.
  if (Socket_IsDatagramType(s->type)) s->CreateOSSocket();
  Builtin_ResultReal(result, index);
}

void Builtin_network_create_socket_ext(RValue& result, CInstance*, CInstance*, int, Args args) {
  Guard("network_create_socket_ext");
  MutexLock lock(Socket_Mutex());
  Builtin_ResultReal(result, -1);
  const int32_t type = TdGI32(args, 0);
  const int32_t port = TdGI32(args, 1);
  const int32_t index = NewSocket(type);
  if (index < 0) return;
  tdSocket* s = SocketAt(index);
  s->CreateOSSocket();
  // Type 3 is neither bound nor checked and keeps its slot in any case. For the others a missing
  // OS socket or a failed bind gives the slot back, so that repeated tries on a busy port do not
  // use up the table.
  if (type != 3 && (s->osSocket == plat::kNoSocket || s->Bind(uint16_t(port)) != 0)) {
    FreeSocket(index);
    return;
  }
  Builtin_ResultReal(result, index);
}

// Shared by the framed and the raw server builtin, which differ only in the flag handed to
// tdServer. The argument checks form one chain, so at most one error is reported and no slot is
// taken before all of them pass.
void CreateServer(RValue& result, Args args, bool raw) {
  MutexLock lock(Socket_Mutex());
  Builtin_ResultReal(result, -1);
  const int32_t type = TdGI32(args, 0);
  const int32_t port = TdGI32(args, 1);
  const int32_t maxClients = TdGI32(args, 2);
  // Client limits from 1 up to and including kServerMaxClients are accepted.
  if (maxClients > kServerMaxClients)
    Error_Report("Maximum number of clients for server must be less than %d on this platform", kServerMaxClients);
  else if (maxClients <= 0) Error_Report("Maximum number of clients for server cannot be less than 1");
  else if (type == kSocketBluetooth) Error_Report("Error: Bluetooth not yet implemented");
  else if (type == kSocketSecureWebSocket) Error_Report("Error: WSS not yet implemented");
  else {
    // The slot is reserved before the server starts, so a full table never leads to an opened
    // port.
    const int32_t index = SocketTable_AllocSlot();
    if (index < 0) {
      Error_Report("Cannot allocate anymore sockets");
      return;
    }
    auto* server = new tdServer(raw);
    // The server enters the slot only once Start has returned 0. On failure the slot does not know
    // it, so the object is deleted here and the slot is freed separately.
    if (!server || server->Start(type, port, maxClients) != 0) {
      delete server;
      FreeSocket(index);
      return;
    }
    SocketTable_Slot(index)->server = server;
    server->SetSlot(index);
    Builtin_ResultReal(result, index);
  }
}

void Builtin_network_create_server(RValue& result, CInstance*, CInstance*, int, Args args) {
  Guard("network_create_server");
  CreateServer(result, args, false);
}

void Builtin_network_create_server_raw(RValue& result, CInstance*, CInstance*, int, Args args) {
  Guard("network_create_server_raw");
  CreateServer(result, args, true);
}

// The checks of network_connect and network_connect_async; the socket, or null.
tdSocket* ConnectTarget(int argc, Args args) {
  if (argc != 3) {
    Error_Report("Illegal argument count");
    return nullptr;
  }
  const int32_t index = TdGI32(args, 0);
  if (index < 0) {
    Error_Report("Illegal socket index");
    return nullptr;
  }
  // An index that is not negative but has no socket is no runtime error: the connect just answers
  // -1.
  return SocketAt(index);
}

// The four connects: with or without the handshake (raw), waiting or not (async). The waiting
// ones return the connect's result, the others the socket's index once the connect started.
struct ConnectKind {
  const char* name;
  bool raw;
  bool async;
  bool checked;  // the argument count and a negative index are runtime errors
};

// Carries out all four connects under the socket mutex. The socket is looked up and marked raw or
// not, then the call goes to ConnectTcp for raw waiting connects on plain sockets, and to
// tdSocket::Connect for everything else.
void Connect(RValue& result, int argc, Args args, const ConnectKind& kind) {
  Guard(kind.name);
  MutexLock lock(Socket_Mutex());
  Builtin_ResultReal(result, -1);
  // The raw builtins skip ConnectTarget, so for them a bad index answers -1 without a runtime
  // error.
  tdSocket* s = kind.checked ? ConnectTarget(argc, args) : SocketAt(TdGI32(args, 0));
  if (!s) return;
  // Kept on the socket because network_send_packet and network_send_raw compare it with their own
  // kind and warn when the two are mixed.
  s->raw = kind.raw;
  const char* address = TdGS(args, 1);
  const int32_t port = TdGI32(args, 2);
  if (!kind.async) {
    // A raw WebSocket connect still goes through Connect, because the WebSocket upgrade is needed
    // even without the handshake that the last argument turns off.
    if (kind.raw && !Socket_IsWebSocketType(s->type)) {
      // The plain TCP connection.
      s->handshakeWanted = s->handshakeArmed = false;
      // ConnectTimedOut measures from connectStart, so it must be set on this path, which does not
      // go through Connect.
      s->connectStart = Network_Now();
      Builtin_ResultReal(result, s->ConnectTcp(address, port));
    } else {
      Builtin_ResultReal(result, s->Connect(address, port, !kind.raw));
    }
    return;
  }
  // The non-blocking-connect flag is lent to the call.
  bool& flag = Network_Settings().asyncConnect;
  // The old value is put back after the call, so the choice made with network_set_config option 1
  // survives: if it was false, it is true only during Connect and false again afterwards. The
  // mutex keeps other builtins and the poll from running meanwhile.
  const bool before = flag;
  flag = true;
  const int32_t rc = s->Connect(address, port, !kind.raw);
  flag = before;
  // A result of 0 or more only means that the connect is under way; how it ends is told later by
  // the connect outcome event. A negative one leaves the answer at -1.
  if (rc >= 0) Builtin_ResultReal(result, s->slotIndex);
}

void Builtin_network_connect(RValue& result, CInstance*, CInstance*, int argc, Args args) {
  Connect(result, argc, args, {"network_connect", false, false, true});
}
void Builtin_network_connect_async(RValue& result, CInstance*, CInstance*, int argc, Args args) {
  Connect(result, argc, args, {"network_connect_async", false, true, true});
}
void Builtin_network_connect_raw(RValue& result, CInstance*, CInstance*, int argc, Args args) {
  Connect(result, argc, args, {"network_connect_raw", true, false, false});
}
void Builtin_network_connect_raw_async(RValue& result, CInstance*, CInstance*, int argc, Args args) {
  Connect(result, argc, args, {"network_connect_raw_async", true, true, false});
}

void Builtin_network_send_packet(RValue& result, CInstance*, CInstance*, int, Args args) {
  Guard("network_send_packet");
  MutexLock lock(Socket_Mutex());
  Builtin_ResultReal(result, -1);
  tdSocket* s = SocketAt(TdGI32(args, 0));
  if (!s) return;
  // Mixing the two kinds only prints a warning; the packet is sent all the same.
  if (Socket_IsStreamType(s->type) && s->raw)
    DebugConsole().Output("WARNING: network_send_packet() called on RAW socket - you appear to be mixing raw/non-raw APIs.\n");
  int64_t size = 0;
  IBuffer* b = BufferBytes(args, 1, 2, &size);
  if (!b) return;
  // The third argument is true for packets and false for network_send_raw; the last one asks for a
  // text message, so packets travel as binary.
  if (Socket_IsWebSocketType(s->type)) Builtin_ResultReal(result, double(s->SendWebSocket(b->Data(), size, true, false)));
  else Builtin_ResultReal(result, double(s->WritePacket(b->Data(), size)));
}

void Builtin_network_send_raw(RValue& result, CInstance*, CInstance*, int argc, Args args) {
  Guard("network_send_raw");
  MutexLock lock(Socket_Mutex());
  Builtin_ResultReal(result, -1);
  // The options are two flags, 1 for binary and 2 for text, and count as 0 when left out. Both set
  // (3) has its own message; anything above 3 or below 0 is refused as well. This happens before
  // the socket is looked up, so wrong options are reported even for a dead index.
  const int32_t options = argc > 3 ? TdGI32(args, 3) : 0;
  if (options == 3) {
    Error_Report("network_send_raw() - Invalid combined use of network_send_binary and network_send_text");
    return;
  }
  if (options > 3 || options < 0) {
    Error_Report("network_send_raw() - Invalid 'options' parameter");
    return;
  }
  tdSocket* s = SocketAt(TdGI32(args, 0));
  if (!s) return;
  if (Socket_IsStreamType(s->type) && !s->raw)
    DebugConsole().Output("WARNING: network_send_raw() called on NON-RAW socket - you appear to be mixing raw/non-raw APIs.\n");
  int64_t size = 0;
  IBuffer* b = BufferBytes(args, 1, 2, &size);
  if (!b) return;
  if (Socket_IsWebSocketType(s->type)) {
    // Only flag 2 matters here: options 0 and 1 both send a binary message.
    Builtin_ResultReal(result, double(s->SendWebSocket(b->Data(), size, false, (options & 2) != 0)));
    return;
  }
  // On other sockets either flag is an error and nothing is sent, so the answer stays -1.
  if (options & 1) Error_Report("network_send_raw() - Invalid use of network_send_binary option with non-WebSocket socket");
  else if (options & 2) Error_Report("network_send_raw() - Invalid use of network_send_text option with non-WebSocket socket");
  else Builtin_ResultReal(result, double(s->Write(b->Data(), size)));
}

void Builtin_network_send_broadcast(RValue& result, CInstance*, CInstance*, int, Args args) {
  Guard("network_send_broadcast");
  MutexLock lock(Socket_Mutex());
  Builtin_ResultReal(result, -1);
  int64_t size = 0;
  IBuffer* b = BufferBytes(args, 2, 3, &size);
  // Unlike the other sends, a missing buffer is reported here, and that comes before the socket is
  // looked at.
  if (!b) {
    Error_Report("Illegal Buffer ID");
    return;
  }
  const int32_t index = TdGI32(args, 0);
  // A server index works too: its listening socket then does the sending.
  tdSocket* s = SocketTable_SocketOrListener(index);
  if (!s) {
    DebugConsole().Output("network_send_broadcast - invalid socket ID specified (%d)\n", index);
    return;
  }
  if (Socket_IsStreamType(s->type) || s->osSocket == plat::kNoSocket) {
    DebugConsole().Output("network_send_broadcast - can only send broadcast on UDP sockets\n");
    return;
  }
  const int32_t rc = s->Broadcast(TdGI32(args, 1), b->Data(), size);
  // Success answers the size of the game's data, whatever count Broadcast gave; a negative code is
  // passed on unchanged.
  Builtin_ResultReal(result, rc < 0 ? rc : double(size));
}

// Sends one datagram for both UDP builtins. Only the framed one can take the reliable path; the
// raw one sends the bytes directly even when the socket has reliable set.
void SendUdp(RValue& result, Args args, bool framed) {
  MutexLock lock(Socket_Mutex());
  Builtin_ResultReal(result, -1);
  const int32_t index = TdGI32(args, 0);
  tdSocket* s = SocketTable_SocketOrListener(index);
  int64_t size = 0;
  IBuffer* b = BufferBytes(args, 3, 4, &size);
  if (!s || !b || s->osSocket == plat::kNoSocket) return;
  const char* address = TdGS(args, 1);
  const int32_t port = TdGI32(args, 2);
  SocketSlot* slot = SocketTable_Slot(index);
  // The slot's own socket must be set, which leaves out a server's listening socket. The slot
  // pointer needs no check, since s was found under the same index.
  if (framed && slot->socket && s->reliable) {
    const int64_t sent = Rely_Send(index, address, port, b->Data(), size);
    // Rely_Send's count is not handed to the game. For 100 bytes of data, a count of 112 answers
    // 100, a count from 0 to 12 answers -4, and a negative code is passed on.
    if (sent > 12) Builtin_ResultReal(result, double(size));
    else Builtin_ResultReal(result, sent >= 0 ? -4 : double(sent));
    return;
  }
  Builtin_ResultReal(result, double(s->SendDatagram(address, port, b->Data(), size, framed)));
}

void Builtin_network_send_udp(RValue& result, CInstance*, CInstance*, int, Args args) {
  Guard("network_send_udp");
  SendUdp(result, args, true);
}

void Builtin_network_send_udp_raw(RValue& result, CInstance*, CInstance*, int, Args args) {
  Guard("network_send_udp_raw");
  SendUdp(result, args, false);
}

void Builtin_network_resolve(RValue& result, CInstance*, CInstance*, int, Args args) {
  Guard("network_resolve");
  plat::SocketAddress address;
  // Stays empty when the lookup fails, so the game gets "" and no error. The socket mutex is not
  // taken: no slot is touched, and a slow lookup would keep other threads out of the table.
  char text[64] = "";
  if (Net_Resolve(TdGS(args, 0), &address)) Net_AddressToText(address, text, sizeof text);
  Builtin_ResultText(result, text);
}

void Builtin_network_destroy(RValue&, CInstance*, CInstance*, int, Args args) {
  Guard("network_destroy");
  FreeSocket(TdGI32(args, 0));
}

void Builtin_network_set_timeout(RValue& result, CInstance*, CInstance*, int, Args args) {
  Guard("network_set_timeout");
  MutexLock lock(Socket_Mutex());
  Builtin_ResultReal(result, -1);
  tdSocket* s = SocketTable_SocketOrListener(TdGI32(args, 0));
  if (s) Builtin_ResultReal(result, s->SetTimeouts(TdGI32(args, 1), TdGI32(args, 2)));
}

// A sub-protocol goes into the upgrade request as a header value: it may not break the line.
bool UsableProtocol(const char* text) {
  // Read as unsigned so that bytes from 128 up, as in UTF-8 text, pass; as negative chars they
  // would fall below 32. A protocol such as "chat" followed by a line break is refused at the
  // break, and an empty one passes.
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p)
    if (*p < 32 || *p == 127) return false;
  return true;
}

void Builtin_network_set_config(RValue& result, CInstance*, CInstance*, int argc, Args args) {
  Guard("network_set_config");
  MutexLock lock(Socket_Mutex());
  // Here 0 is the starting answer, not -1: a setting that is stored, or that finds no used slot,
  // answers 0.
  Builtin_ResultReal(result, 0);
  if (argc < 2) {
    Error_Report("Illegal argument count");
    return;
  }
  const int32_t option = TdGI32(args, 0);
  NetworkSettings& settings = Network_Settings();
  // Options 0 and 1 are global and take their value from the second argument. For options 2 to 7
  // the second argument is a socket index.
  if (option == 0) {
    // In milliseconds. The poll reads it afresh at each check, so it also applies to connects that
    // are already waiting.
    settings.connectTimeoutMs = TdGI32(args, 1);
    return;
  }
  if (option == 1) {
    settings.asyncConnect = TdGI32(args, 1) != 0;
    return;
  }
  if (option < 0 || option > 7) {
    Error_Report("network_set_config : unknown parameter");
    Builtin_ResultReal(result, -1);
    return;
  }
  SocketSlot* slot = SocketTable_Slot(TdGI32(args, 1));
  if (!slot || !slot->used) return;
  // For a server this is its listening socket, so linger and multicast can be set on servers,
  // while the cases that look at slot->server refuse them.
  tdSocket* s = slot->socket ? slot->socket : (slot->server ? slot->server->listening : nullptr);
  switch (option) {
    case 2:
      if (slot->server) Error_Report("unable to enable reliable UDP on a server it must be a socket");
      else if (s) s->reliable = true;
      break;
    case 3:
      if (slot->server) Error_Report("unable to disable reliable UDP on a server it must be a socket");
      else if (s) s->reliable = false;
      break;
    case 4:
      // Linger switched on with a time of 0 makes closing a TCP connection drop unsent data and
      // reset the connection instead of ending it in the normal way.
      if (s && s->osSocket != plat::kNoSocket) Builtin_ResultReal(result, plat::Socket_SetLinger(s->osSocket, true, 0));
      break;
    case 5: {
      if (slot->server) {
        Error_Report("unable to set WS Protocol on a server it must be a socket");
        break;
      }
      const char* protocol = argc > 2 ? TdGS(args, 2) : "";
      // A refused protocol leaves the earlier one in place. Leaving out the third argument stores
      // an empty one.
      if (!UsableProtocol(protocol)) {
        DebugConsole().Output("Socket(%d): WebSocket protocol refused (control characters)\n", s->slotIndex);
        Builtin_ResultReal(result, -1);
      } else {
        s->webSocketProtocol = protocol;
      }
      break;
    }
    case 6:
    case 7:
      // Option 6 turns multicast on and 7 turns it off.
      if (s) s->SetMulticast(option == 6);
      break;
  }
}

// Each entry gives the name, the function and its argument count. network_set_config has -1
// because its count varies: it checks for at least two itself and reads a third only for option 5.
const BuiltinFunctionEntry kNetwork[] = {
    {"network_create_socket", Builtin_network_create_socket, 1},
    {"network_create_socket_ext", Builtin_network_create_socket_ext, 2},
    {"network_create_server", Builtin_network_create_server, 3},
    {"network_create_server_raw", Builtin_network_create_server_raw, 3},
    {"network_connect", Builtin_network_connect, 3},
    {"network_connect_raw", Builtin_network_connect_raw, 3},
    {"network_connect_async", Builtin_network_connect_async, 3},
    {"network_connect_raw_async", Builtin_network_connect_raw_async, 3},
    {"network_send_packet", Builtin_network_send_packet, 3},
    {"network_send_raw", Builtin_network_send_raw, 3},
    {"network_send_broadcast", Builtin_network_send_broadcast, 3},
    {"network_send_udp", Builtin_network_send_udp, 5},
    {"network_send_udp_raw", Builtin_network_send_udp_raw, 5},
    {"network_resolve", Builtin_network_resolve, 1},
    {"network_destroy", Builtin_network_destroy, 1},
    {"network_set_timeout", Builtin_network_set_timeout, 3},
    {"network_set_config", Builtin_network_set_config, -1},
};

}  // namespace

void Network_RegisterBuiltins() { BuiltinFunction_RegisterTable(kNetwork); }
