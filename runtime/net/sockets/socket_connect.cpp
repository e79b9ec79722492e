// tdSocket's connects (plain TCP and WebSocket, waiting or left to the per-step poll) and the
// client side of the connection handshake.
#include <algorithm>
#include <cstring>

#include "runtime/core/console.h"
#include "runtime/core/metering/metered_work.h"
#include "runtime/net/sockets/net_address.h"
#include "runtime/net/sockets/network_settings.h"
#include "runtime/net/sockets/socket.h"
#include "runtime/net/sockets/socket_table.h"
#include "runtime/net/websocket/websocket_client.h"

namespace {

// Opens client connections and carries them through the handshake. Connect prepares either a
// WebSocketClient or, through ConnectTcp, a system socket; with asyncConnect on it returns with
// pending flags set, otherwise it waits in short slices and polls the servers between them.
// HandshakeStep is then called until it returns something other than 1, and reads through
// ReadExact, which hides whether bytes come from the socket or from a WebSocket message. Start
// times are in microseconds while the configured time-out is in milliseconds, hence the factor of
// 1000: 4000 ms allows 4000000 microseconds.
bool StepTimedOut(int64_t since) { return Network_Now() - since > int64_t(Network_Settings().connectTimeoutMs) * 1000; }

// Waits up to `ms` for the socket to become readable (a step of a waiting connect).
void WaitReadable(plat::SocketHandle socket, int32_t ms) {
  if (socket == plat::kNoSocket) return;
  plat::PollEntry e;
  e.socket = socket;
  e.want = plat::kPollRead;
  plat::Socket_Poll(&e, 1, ms);
}

}  // namespace

// Returns 0 when connected or, with asyncConnect on, when merely started. The address text and
// port are filled in before the attempt, so they describe the target even if it fails.
int32_t tdSocket::ConnectTcp(const char* address, int32_t toPort) {
  plat::SocketAddress to;
  if (!Net_Resolve(address, &to)) return -1;
  plat::Address_SetPort(&to, uint16_t(toPort));
  if (!Net_AddressToText(to, addressText, sizeof addressText)) {
    DebugConsole().Output("Socket WSAAddressToStringA failed\n");
    return -1;
  }
  port = toPort;
  // Only the lack of a socket is fatal here. A negative result with a socket present means an
  // option failed, and the important ones are set again below.
  if (osSocket == plat::kNoSocket && CreateOSSocket() < 0 && osSocket == plat::kNoSocket) return -1;
  // No abortive close here: a client's last packets reach the peer.
  if (plat::Socket_SetNoDelay(osSocket, true) != 0)
    DebugConsole().Output("Error (0x%08x): Could not set socket option\n", unsigned(plat::Socket_LastError().code));
  plat::Socket_SetV6Only(osSocket, false);
  if (plat::Socket_SetNonBlocking(osSocket, true) != 0)
    DebugConsole().Output("ioctlsocket failed with error: %ld\n", long(plat::Socket_LastError().code));
  if (plat::Socket_Connect(osSocket, to) != 0) {
    const plat::SocketErrorInfo e = plat::Socket_LastError();
    // A non-blocking connect normally reports one of these two kinds, meaning that it is under
    // way. Other errors are final.
    if (e.kind != plat::SocketError::InProgress && e.kind != plat::SocketError::WouldBlock) {
      DebugConsole().Output("Socket(%d): Connection to %s failed (%u)\n", slotIndex, address, unsigned(e.code));
      CloseOSSocket();
      return -1;
    }
  }
  // connectStart begins the time-out that the per-step work measures, and connectPending marks the
  // socket as still unconnected.
  if (Network_Settings().asyncConnect) {
    connectPending = true;
    connectStart = Network_Now();
    return 0;
  }
  plat::PollEntry e;
  e.socket = osSocket;
  e.want = plat::kPollWrite;
  int polled = 0;
  // Any non-zero poll result ends the wait. The last one stays in polled, where the branches below
  // tell an answer from a time-out.
  const MeteredWaitEnd end = MeteredWork_Wait(Network_Settings().connectTimeoutMs, [&](int32_t ms) {
    polled = plat::Socket_Poll(&e, 1, ms);
    return polled != 0;
  });
  if (end == MeteredWaitEnd::Stopped) {
    // The metered code's time is spent: the connect is given up, and its socket with it.
    DebugConsole().Output("Socket(%d): Connection to %s stopped (the code's time is spent)\n", slotIndex, address);
  } else if (polled > 0) {
    int32_t error = 0;
    const bool known = plat::Socket_PendingError(osSocket, &error) == 0;
    // Writability alone does not prove a connection, since a refused one also wakes the poll; the
    // pending error must be zero as well.
    if (known && error == 0 && (e.got & plat::kPollWrite)) return 0;
    if (known) DebugConsole().Output("Socket(%d): Connection to %s failed (%u)\n", slotIndex, address, unsigned(error));
    else DebugConsole().Output("Socket(%d): Connection to %s failed (unknown error)\n", slotIndex, address);
  } else {
    DebugConsole().Output("Socket(%d): Connection to %s failed (timeout)\n", slotIndex, address);
  }
  // Every failed wait ends here. Closing resets osSocket, so another attempt starts with a fresh
  // socket.
  CloseOSSocket();
  return -1;
}

// A result of 0 means fully connected, handshake included, only in waiting mode; with asyncConnect
// on it means that the work has started. Failures are negative.
int32_t tdSocket::Connect(const char* addressOrUrl, int32_t toPort, bool handshake) {
  const NetworkSettings& settings = Network_Settings();
  if (Socket_IsWebSocketType(type)) {
    std::string error;
    if (!WebSocket_ParseUrl(addressOrUrl, type == kSocketSecureWebSocket, &webSocketUrl, &error)) {
      DebugConsole().Output("%s\n", error.c_str());
      return -1;
    }
    if (type == kSocketSecureWebSocket && !webSocketUrl.secure) {
      DebugConsole().Output("Socket type is eSocketType_wss, but URL (%s) is insecure - upgrading to wss://\n",
                            addressOrUrl);
      webSocketUrl.secure = true;
      // Only port 80 is swapped for 443; a URL with port 8080 keeps it.
      if (webSocketUrl.port == 80) webSocketUrl.port = 443;
    }
    // A non-zero port argument overrides the URL's port. This comes after the swap to 443, so an
    // explicit 80 stays 80.
    if (toPort != 0) webSocketUrl.port = toPort;
    snprintf(addressText, sizeof addressText, "%s", webSocketUrl.host.c_str());
    port = webSocketUrl.port;
  }
  // Set before the connect starts, because HandshakeStep treats an unarmed socket as already done.
  handshakeWanted = handshakeArmed = handshake;
  connectStart = Network_Now();
  if (Socket_IsWebSocketType(type)) {
    // A client left from an earlier connect is deleted first, as the pointer is about to be
    // replaced.
    DeleteWebSocketClient();
    webSocketClient = new WebSocketClient(slotIndex, webSocketUrl, webSocketProtocol);
    if (!webSocketClient) {
      DebugConsole().Output("Socket(%d): no memory for the connection to %s\n", slotIndex, webSocketUrl.host.c_str());
      return -1;
    }
    webSocketPending = true;
  } else {
    int32_t rc = ConnectTcp(addressOrUrl, toPort);
    if (rc != 0) {
      DebugConsole().Output("Socket ConnectWrap failed error:%d\n", rc);
      // Callers get a negative code for any failure, so a positive one is turned into -1.
      return rc > 0 ? -1 : rc;
    }
  }
  if (settings.asyncConnect) {
    DebugConsole().Output("ConnectWrap with g_network_async_connect setting handshake state to %d %d\n",
                          handshake ? 1 : 0, slotIndex);
    return 0;
  }
  if (Socket_IsWebSocketType(type)) {
    DebugConsole().Output("Socket(%d): Waiting for synchronous connection to %s to complete...\n", slotIndex,
                          webSocketUrl.host.c_str());
    // (The connect's own time-out is on the network clock, which tests may step.)
    int32_t progress = WebSocketClient::kConnecting;
    // Slices of at most 50 ms let the servers run in between. Without that, a game connecting to
    // its own server would wait for an accept that this same thread has to make. If the wait is
    // cut short, progress is still kConnecting and counts as a failure below.
    MeteredWork_Wait(-1, [&](int32_t ms) {
      progress = webSocketClient->Wait(std::min(ms, 50));
      Network_PollServers();
      return progress != WebSocketClient::kConnecting || StepTimedOut(connectStart);
    });
    webSocketPending = false;
    if (progress != WebSocketClient::kConnected) {
      DeleteWebSocketClient();
      return -1;
    }
  }
  if (handshake) {
    // The handshake's steps time themselves out on the network clock.
    handshakeState = 0;
    int32_t step = 1;
    // The servers are polled here for the same reason: one in this game must send its greeting and
    // confirmation while this loop runs. The 5 ms limit keeps the exchange quick. If the wait
    // stops early, step is still 1 and the connection is dropped.
    MeteredWork_Wait(-1, [&](int32_t ms) {
      if ((step = HandshakeStep()) != 1) return true;
      Network_PollServers();
      WaitReadable(osSocket, std::min(ms, 5));
      return false;
    });
    if (step != 2) {
      DeleteWebSocketClient();
      webSocketPending = false;
      CloseOSSocket();
      return -1;
    }
  }
  DebugConsole().Output("Socket(%d): Synchronous connection completed\n", slotIndex);
  return 0;
}

// Takes all of the bytes or none from a stream, so a caller that gets 1 can simply call again.
// With 5 of 12 bytes waiting, it returns 1 and leaves the 5 in the system's buffer.
int32_t tdSocket::ReadExact(void* buffer, int32_t size) {
  if (Socket_IsWebSocketType(type) && webSocketClient) {
    std::vector<uint8_t> message;
    bool text = false;
    if (!webSocketClient->Receive(&message, &text)) return webSocketClient->State() == WebSocketClient::kFailed ? 0 : 1;
    // Receive has already taken the message, so one of the wrong size cannot be completed later
    // and is a failure, not a reason to wait.
    if (int64_t(message.size()) != size) return 0;
    memcpy(buffer, message.data(), size_t(size));
    return 2;
  }
  if (osSocket == plat::kNoSocket) return 0;
  if (BytesAvailable() < size) {
    // A peer that has closed its side will send no more: what came is all there is.
    plat::PollEntry e;
    e.socket = osSocket;
    e.want = plat::kPollRead;
    // The count is taken again after the poll, because the missing bytes may have arrived together
    // with the peer's close; in that case 1 is returned and the next call reads them.
    if (plat::Socket_Poll(&e, 1, 0) > 0 && (e.got & (plat::kPollHangup | plat::kPollError)) && BytesAvailable() < size)
      return 0;
    return 1;
  }
  // The bytes are known to be waiting, so a shorter receive counts as a failure.
  return plat::Socket_Receive(osSocket, buffer, size_t(size)) == size ? 2 : 0;
}

// Makes at most one transition per call, with handshakeState going from 0 to 1 to 3. The first
// call only starts the clock and reads nothing. Reading comes before the time-out check, so an
// answer that is already there counts even if the time has just run out.
int32_t tdSocket::HandshakeStep() {
  const int64_t now = Network_Now();
  if (handshakeState == 0) {
    handshakeStart = now;
    // With no handshake armed there is nothing to exchange, so it reports completion and leaves
    // the state at 0.
    if (!handshakeArmed) {
      DebugConsole().Output("ProcessBDSHandshake shouldn't happen %d\n", slotIndex);
      return 2;
    }
    DebugConsole().Output("Starting BDS handshake for socket(%d) at t=%lld\n", slotIndex, static_cast<long long>(now));
    handshakeState = 1;
    return 1;
  }
  if (handshakeState == 1) {
    uint8_t greeting[kHandshakeGreetingSize];
    const int32_t read = ReadExact(greeting, kHandshakeGreetingSize);
    if (read == 2 && memcmp(greeting, kHandshakeGreeting, kHandshakeGreetingSize) == 0) {
      uint8_t answer[kHandshakeAnswerSize];
      Handshake_WriteAnswer(answer);
      if (webSocketClient) webSocketClient->Send(answer, kHandshakeAnswerSize, false);
      else Write(answer, kHandshakeAnswerSize);
      DebugConsole().Output("Socket(%d): Handshake step 1 completed.\n", slotIndex);
      // The clock restarts, so the confirmation gets a full time-out of its own, and the two waits
      // together can last about twice the configured time.
      handshakeStart = Network_Now();
      handshakeState = 3;
      return 1;
    }
    // Reached with 0 (the connection failed or a message had the wrong size) or with 2 when the
    // greeting's bytes differ. Only 1 goes on to the time-out check.
    if (read != 1) {
      DebugConsole().Output("Socket(%d): Handshake step 1 failed (format mismatch).\n", slotIndex);
      return 0;
    }
    if (StepTimedOut(handshakeStart)) {
      DebugConsole().Output("Socket(%d): Handshake step 1 timed out (start=%lld, now=%lld).\n", slotIndex,
                            static_cast<long long>(handshakeStart), static_cast<long long>(now));
      return 0;
    }
    return 1;
  }
  // State 3: the answer is sent and the server's confirmation decides the outcome. Until it has
  // arrived in full, ReadExact gives 1 and the state stays as it is.
  uint8_t confirmation[kHandshakeConfirmSize];
  const int32_t read = ReadExact(confirmation, kHandshakeConfirmSize);
  if (read == 2) {
    if (Handshake_IsConfirmation(confirmation, kHandshakeConfirmSize)) {
      DebugConsole().Output("ProcessBDSHandshakeData2 returning true %d\n", slotIndex);
      DebugConsole().Output("Socket(%d): Handshake completed.\n", slotIndex);
      return 2;
    }
    DebugConsole().Output("ProcessBDSHandshakeData2 failed SIG1 %d SIG2 %d Size %d\n", int32_t(Net_ReadU32(confirmation)),
                          int32_t(Net_ReadU32(confirmation + 4)), int32_t(Net_ReadU32(confirmation + 8)));
    DebugConsole().Output("Socket(%d): Handshake step 2 failed (format mismatch).\n", slotIndex);
    return 0;
  }
  if (read == 0) {
    DebugConsole().Output("Socket(%d): Handshake step 2 failed (format mismatch).\n", slotIndex);
    return 0;
  }
  if (StepTimedOut(handshakeStart)) {
    DebugConsole().Output("Socket(%d): Handshake step 2 timed out (start=%lld, now=%lld).\n", slotIndex,
                          static_cast<long long>(handshakeStart), static_cast<long long>(now));
    return 0;
  }
  return 1;
}
