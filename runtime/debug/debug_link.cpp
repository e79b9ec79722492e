#include "runtime/clock/game_clock.h"
#include "runtime/debug/debug_link.h"

#include <algorithm>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/sockets/sockets.h"
#include "runtime/code/profiler.h"
#include "runtime/core/console.h"
#include "runtime/core/debug_messages.h"
#include "runtime/core/memory/memory.h"
#include "runtime/core/mutex.h"
#include "runtime/core/timing.h"
#include "runtime/debug/debug_internal.h"
#include "runtime/debug/profiler_output.h"
#include "runtime/input/io_state.h"
#include "runtime/net/sockets/packet_framing.h"
#include "runtime/variables/variables_hooks.h"
#include "runtime/vm/vm.h"
#include "runtime/vm/vm_hooks.h"
#include "runtime/world/cameras/view_mapping.h"
#include "runtime/world/instances/instance.h"
#include "runtime/world/rooms/room_change.h"
#include "runtime/world/rooms/running_room.h"

namespace {

constexpr size_t kHeaderSize = 16;
constexpr size_t kMaxPacketSize = size_t(1) << 20;
// Before the handshake a client is not buffered past what a handshake needs.
constexpr size_t kMaxHandshakeSize = 4096;
constexpr int64_t kPingInterval = 500000;
// Connections in their handshake share the slots with the one debugger: a connection that has
// not sent this run's token within kHandshakeUs is closed, and when every slot holds one that
// has not, the oldest gives its slot to a newcomer. So no connection can keep the debugger out
// for longer than the deadline, whatever it sends or does not send.
constexpr int kClientSlots = 8;
constexpr int64_t kHandshakeUs = 1500000;
// Replies wait in a client's queue for its socket to take them, and go on later services
// without waiting. A client whose queue holds more than kDebugQueuedBeforeReading is not read
// (debug_internal.h), and is dropped when its socket has taken nothing of it for kStalledUs; a
// queue can then never pass kMaxUnsent, which stays as the last bound.
constexpr size_t kMaxUnsent = size_t(8) << 20;
constexpr int64_t kStalledUs = 1500000;
// What one service reads from a client before the rest waits for the next service (the time
// and the replies it may spend are the session's share, debug_internal.h).
constexpr size_t kMaxReadPerService = kMaxPacketSize + 4096;

struct DebugClient {
  plat::SocketHandle socket = plat::kNoSocket;
  DebugSession session;
  int64_t connectedAt = 0;
  std::vector<uint8_t> unsent;
  size_t unsentAt = 0;  // what of `unsent` the socket has taken
  int64_t sentAt = 0;   // when the socket last took some of the queue, or a reply came to it empty
};

struct DebugServer {
  plat::SocketHandle listener = plat::kNoSocket;
  uint16_t port = 0;
  std::string token;
  // Slots are fixed: a packet's code may serve the link again while one of them is being read.
  DebugClient clients[kClientSlots];
  plat::SocketHandle pingSocket = plat::kNoSocket;
  uint16_t pingPort = 0;
  int64_t lastPing = 0;
};

DebugServer* g_server = nullptr;
DebugLinkState g_link;
DebugWriter g_reply;
DebugTaken g_taken;  // what the reply being built carries once (debug_internal.h)
// The "Debugger Thread" while a modal dialog blocks the main thread; null otherwise. Made and
// ended by the main thread only.
ThreadRecord* g_modalThread = nullptr;
constexpr int kModalPollMs = 16;

std::string NewToken() {
  std::random_device device;
  std::string token;
  static const char kHex[] = "0123456789abcdef";
  for (int i = 0; i < 8; ++i) {
    const uint32_t word = device();
    for (int b = 0; b < 8; ++b) token += kHex[(word >> (b * 4)) & 0xF];
  }
  return token;
}

// Compares without stopping at the first difference.
bool TokenMatches(const std::string& token, const uint8_t* text, uint32_t size) {
  // The counted string carries its zero.
  if (size != token.size() + 1 || text[token.size()] != 0) return false;
  uint8_t diff = 0;
  for (size_t i = 0; i < token.size(); ++i) diff |= uint8_t(token[i] ^ char(text[i]));
  return diff == 0;
}

// Gives the socket what it takes of the client's queue without waiting; false when the socket
// failed.
bool Flush(DebugClient& c) {
  while (c.unsentAt < c.unsent.size()) {
    const int64_t n = plat::Socket_Send(c.socket, c.unsent.data() + c.unsentAt, c.unsent.size() - c.unsentAt);
    if (n > 0) {
      c.unsentAt += size_t(n);
      c.sentAt = Timing_Time();
      continue;
    }
    if (n < 0 && plat::Socket_LastError().kind == plat::SocketError::WouldBlock) break;
    return false;
  }
  if (c.unsentAt == c.unsent.size()) {
    c.unsent.clear();
    c.unsentAt = 0;
    if (c.unsent.capacity() > kDebugMaxReply) std::vector<uint8_t>().swap(c.unsent);
  } else if (c.unsentAt > c.unsent.size() / 2) {
    c.unsent.erase(c.unsent.begin(), c.unsent.begin() + ptrdiff_t(c.unsentAt));
    c.unsentAt = 0;
  }
  return true;
}

// Queues one reply and sends what the socket takes now; false (the client is to be dropped)
// when the socket failed or the client has left more than kMaxUnsent unread.
bool Queue(DebugClient& c, const uint8_t* data, size_t size) {
  if (c.unsent.size() - c.unsentAt + size > kMaxUnsent) {
    OutputConsole().Output("Debugger dropped: it left more than %u bytes of replies unread\n", unsigned(kMaxUnsent));
    return false;
  }
  if (c.unsent.size() == c.unsentAt) c.sentAt = Timing_Time();  // the wait starts now
  c.unsent.insert(c.unsent.end(), data, data + size);
  return Flush(c);
}

size_t Unsent(const DebugClient& c) { return c.unsent.size() - c.unsentAt; }

// A client's queue is too full to take more replies: it is neither read nor run until its
// socket has taken some.
bool Backlogged(const DebugClient& c) { return Unsent(c) > kDebugQueuedBeforeReading; }

void SetConnected(bool on) {
  g_link.connected = on;
  OutputConsole().Output(on ? "Debugger connected\n" : "Debugger disconnected\n");
  if (!on) {
    g_link.frameRateLimitOff = false;
    g_Profiler.SetEnabled(false);
  }
}

// One whole packet of the client's: the handshake first, then commands. False when the client
// is to be dropped.
bool RunPacket(DebugSession& session, const std::string& token, const uint8_t* packet, size_t size,
               const DebugSend& send) {
  DebugReader in(packet + 12, size - 12);
  const uint32_t command = in.U32();
  if (!session.authenticated) {
    uint32_t tokenSize = 0;
    const uint8_t* text = in.Blob(&tokenSize);
    if (command != kDebugHandshakeCommand) {
      OutputConsole().Output("Debugger refused: command %u came before the handshake\n", command);
      return false;
    }
    if (!text || !TokenMatches(token, text, tokenSize)) {
      OutputConsole().Output("Debugger refused: the handshake did not carry this run's token\n");
      return false;
    }
    DebugWriter reply;
    reply.U32(kDebugPacketMagic);
    reply.U32(16);
    reply.U32(kDebugHandshakeCommand);
    reply.U32(1);
    session.serviceReplyBytes += reply.Size();
    if (!send(reply.Data(), reply.Size())) return false;
    session.authenticated = true;
    SetConnected(true);
    return true;
  }
  if (command == kDebugHandshakeCommand) {
    OutputConsole().Output("Debugger sent a second handshake; ignored\n");
    return true;
  }
  ProcessDebugPacket(packet, size, g_reply);
  session.serviceReplyBytes += g_reply.Size();
  return g_reply.Size() == 0 || send(g_reply.Data(), g_reply.Size());
}

void StopPing(DebugServer& s) {
  if (s.pingSocket == plat::kNoSocket) return;
  OutputConsole().Output("DebuggerDestroyIPSocket %d\n", int(s.pingSocket));
  plat::Socket_Close(s.pingSocket);
  s.pingSocket = plat::kNoSocket;
}

void DropClient(DebugClient& c) {
  if (c.socket == plat::kNoSocket) return;
  plat::Socket_Close(c.socket);
  Debug_EndSession(c.session);
  c = DebugClient{};
}

// The client that completed its handshake, or null.
DebugClient* Debugger(DebugServer& s) {
  for (DebugClient& c : s.clients)
    if (c.socket != plat::kNoSocket && c.session.authenticated) return &c;
  return nullptr;
}

// Takes the connections waiting to be accepted, a bounded number per service (the rest wait in
// the listener's backlog for the next).
void Accept(DebugServer& s, int64_t now) {
  plat::SocketAddress peer;
  for (int taken = 0; taken < 2 * kClientSlots; ++taken) {
    const plat::SocketHandle incoming = plat::Socket_Accept(s.listener, &peer);
    if (incoming == plat::kNoSocket) break;
    if (Debugger(s)) {
      plat::Socket_Close(incoming);  // one debugger at a time
      continue;
    }
    DebugClient* slot = nullptr;
    for (DebugClient& c : s.clients)
      if (c.socket == plat::kNoSocket) {
        slot = &c;
        break;
      }
    if (!slot) {
      // Every slot holds a connection still in its handshake: the oldest gives way.
      slot = &s.clients[0];
      for (DebugClient& c : s.clients)
        if (c.connectedAt < slot->connectedAt) slot = &c;
      OutputConsole().Output("Debugger refused: a connection still without the token gave its place to a newer one\n");
      DropClient(*slot);
    }
    slot->socket = incoming;
    slot->connectedAt = now;
    plat::Socket_SetNoDelay(incoming, true);  // replies are whole packets: send them at once
  }
}

// Reads and runs what the client sent, within this service's share (debug_internal.h): the
// packets the last service left first, then what the socket holds, read only while no whole
// packet waits. False when it is to be dropped (it broke the protocol, closed, or its socket
// failed).
bool ServeClient(DebugServer& s, DebugClient& c, int64_t now) {
  if (!Flush(c)) return false;
  if (Backlogged(c) && now - c.sentAt > kStalledUs) {
    OutputConsole().Output("Debugger dropped: it left more than %u bytes of replies unread for %d ms\n",
                           unsigned(kDebugQueuedBeforeReading), int(kStalledUs / 1000));
    return false;
  }
  Debug_BeginService(c.session, now);
  const auto send = [&c](const uint8_t* data, size_t size) { return Queue(c, data, size); };
  const auto take = [&](const uint8_t* bytes, size_t size) {
    const bool wasConnected = c.session.authenticated;
    if (!Debug_ReadClientBytes(c.session, s.token, bytes, size, send)) return false;
    if (!wasConnected && c.session.authenticated) {
      StopPing(s);
      for (DebugClient& other : s.clients)
        if (&other != &c) DropClient(other);  // the slot is the debugger's now
    }
    return true;
  };
  if (c.session.held && !Backlogged(c) && !take(nullptr, 0)) return false;
  uint8_t chunk[4096];
  size_t read = 0;
  while (!c.session.held && !Backlogged(c) && read < kMaxReadPerService &&
         (read == 0 || Timing_Time() - now < kDebugServiceUs)) {
    const int64_t n = plat::Socket_Receive(c.socket, chunk, sizeof chunk);
    if (n > 0) {
      read += size_t(n);
      if (!take(chunk, size_t(n))) return false;
      continue;
    }
    if (n < 0 && plat::Socket_LastError().kind == plat::SocketError::WouldBlock) break;
    return false;  // closed or failed
  }
  // What it sent in time has been read first: a late service does not make a client late.
  if (!c.session.authenticated && now - c.connectedAt > kHandshakeUs) {
    OutputConsole().Output("Debugger refused: no handshake with the token within %d ms\n", int(kHandshakeUs / 1000));
    return false;
  }
  return true;
}

// Accepts, sends what waits, reads and runs whatever is pending, without waiting on any
// socket; drops a client that breaks the protocol, is late with its handshake or reads nothing.
void ServeOnce(DebugServer& s) {
  const int64_t now = Timing_Time();
  Accept(s, now);
  for (DebugClient& c : s.clients) {
    // Code a packet runs (a watch, a condition) may tick the link or break: that client is
    // served again once its packet has run.
    if (c.socket == plat::kNoSocket || c.session.reading) continue;
    if (!ServeClient(s, c, now)) DropClient(c);
  }
}

void SendPing(DebugServer& s, int64_t now) {
  if (s.pingSocket == plat::kNoSocket || now - s.lastPing <= kPingInterval) return;
  s.lastPing = now;
  OutputConsole().Output("PingIP %s Port:%d\n", "127.0.0.1", int(s.pingPort));
  plat::SocketAddress to;
  if (!plat::Address_FromText("127.0.0.1", s.pingPort, 0, &to)) return;
  // One framed datagram: the engine's packet header, then the text without its zero.
  uint8_t datagram[kPacketHeaderSize + 8];
  Packet_WriteHeader(datagram, 8);
  memcpy(datagram + kPacketHeaderSize, "BDS:Ping", 8);
  const int64_t sent = plat::Socket_SendTo(s.pingSocket, datagram, sizeof datagram, to);
  DebugConsole().Output("---sent= %d\n", int(sent));
}

double FpsReal() { return FrameTimer_FPS(); }

// Writes the reply's size. A reply whose lists were cut to its bounds goes out as it is and
// says so on the console and in the debugger's message queue; one that passed its bound outside
// any list (a fixed part too large) is refused: nothing is sent for it.
void FinishReply(uint32_t command, DebugWriter& reply) {
  // What the reply's body carried once is given up, even by a refused reply: a body too large
  // for any reply would be refused again, every time.
  Debug_KeepTaken();
  if (reply.Full()) {
    OutputConsole().Output("Debugger command %u refused: its reply would pass %u bytes\n", command,
                           unsigned(kDebugMaxReply));
    if (Debug_NotificationsEnabled())
      Debug_QueueMessage(1, "Debugger command %u refused: its reply would pass %u bytes", command,
                         unsigned(kDebugMaxReply));
    reply.Clear();
    return;
  }
  reply.PatchU32(4, uint32_t(reply.Size()));
  if (reply.Cut()) {
    OutputConsole().Output("Debugger command %u answered in part: the reply was cut at %u bytes\n", command,
                           unsigned(reply.Size()));
    if (Debug_NotificationsEnabled())
      Debug_QueueMessage(1, "Debugger command %u answered in part: the reply was cut at %u bytes", command,
                         unsigned(reply.Size()));
  }
}

// Serves the debugger every 16 ms until asked to stop. The main thread is blocked in its dialog
// meanwhile, so the link's state is this thread's alone.
int Debug_ModalThreadMain(ThreadRecord* record) {
  auto* server = static_cast<DebugServer*>(record->userData);
  for (;;) {
    ServeOnce(*server);
    if (Thread_StopRequested(record)) return 0;
    Thread_SleepMs(kModalPollMs);
  }
}

}  // namespace

DebugLinkState& Debug_LinkState() { return g_link; }

void Debug_BeginService(DebugSession& session, int64_t now) {
  session.bounded = true;
  session.serviceStart = now;
  Debug_BeginEvaluationShare(DebugShare::Service);
  session.serviceReplyBytes = 0;
  session.servicePackets = 0;
}

bool Debug_ReadClientBytes(DebugSession& session, const std::string& token, const uint8_t* bytes, size_t size,
                           const DebugSend& send) {
  if (session.reading) {
    // Bytes read while a packet runs wait until it has run.
    if (size) session.later.insert(session.later.end(), bytes, bytes + size);
    return true;
  }
  session.reading = true;
  std::vector<uint8_t>& pending = session.pending;
  if (size) pending.insert(pending.end(), bytes, bytes + size);
  // The share is checked between packets: one that has begun runs whole. A service whose
  // evaluations spent their memory runs no more, as one whose time is spent: the watches asked
  // next would find none left and each answer nothing.
  const auto shareLeft = [&session] {
    return !session.bounded || session.servicePackets == 0 ||
           (session.serviceReplyBytes < kDebugServiceReplyBytes &&
            Timing_Time() - session.serviceStart < kDebugServiceUs &&
            !Debug_EvaluationShareSpent(DebugShare::Service));
  };
  size_t at = 0;
  bool keep = true;
  session.held = false;
  while (keep && pending.size() - at >= kHeaderSize) {
    DebugReader header(pending.data() + at, kHeaderSize);
    const uint32_t magic = header.U32(), headerWord = header.U32(), total = header.U32();
    const size_t limit = session.authenticated ? kMaxPacketSize : kMaxHandshakeSize;
    if (magic != kDebugPacketMagic || headerWord != uint32_t(kDebugPacketHeaderSize) || total < kHeaderSize) {
      OutputConsole().Output("Debugger refused: a packet without the link's header\n");
      keep = false;
    } else if (total > limit) {
      OutputConsole().Output("Debugger refused: a packet of %u bytes, more than the %u the link takes%s\n", total,
                             unsigned(limit), session.authenticated ? "" : " before the handshake");
      keep = false;
    } else if (pending.size() - at < total) {
      break;  // the rest of the packet is still to come
    } else if (!shareLeft()) {
      session.held = true;  // whole packets wait for the next service
      break;
    } else {
      const size_t from = at;
      at += total;
      ++session.servicePackets;
      if (!session.bounded) Debug_BeginEvaluationShare(DebugShare::Service);
      keep = RunPacket(session, token, pending.data() + from, total, send);
      pending.insert(pending.end(), session.later.begin(), session.later.end());
      session.later.clear();
    }
  }
  session.reading = false;
  if (!keep) {
    std::vector<uint8_t>().swap(pending);
    return false;
  }
  pending.erase(pending.begin(), pending.begin() + ptrdiff_t(at));
  return true;
}

void Debug_EndSession(DebugSession& session) {
  const bool wasConnected = session.authenticated;
  session = DebugSession{};
  if (wasConnected) {
    Debug_ClearBreakpoints();
    Debug_SetPaused(false);
    SetConnected(false);
  }
}

bool Debug_InitRemoteInterface(const DebugLinkOptions& options) {
  if (!options.serve || g_server) return false;
  auto* s = new DebugServer;
  plat::SocketAddress loopback;
  s->listener = plat::Socket_Open(plat::SocketKind::Stream);
  bool ok = s->listener != plat::kNoSocket && plat::Address_FromText("127.0.0.1", options.port, 0, &loopback) &&
            plat::Socket_SetReuseAddress(s->listener, true) == 0 && plat::Socket_Bind(s->listener, loopback) == 0 &&
            plat::Socket_Listen(s->listener, kClientSlots) == 0 && plat::Socket_SetNonBlocking(s->listener, true) == 0;
  plat::SocketAddress bound;
  if (ok && plat::Socket_LocalAddress(s->listener, &bound) == 0) s->port = plat::Address_Port(bound);
  if (!ok) {
    OutputConsole().Output("Debug server could not listen on 127.0.0.1:%d\n", int(options.port));
    if (s->listener != plat::kNoSocket) plat::Socket_Close(s->listener);
    delete s;
    return false;
  }
  s->token = NewToken();
  if (options.pingPort) {
    s->pingPort = options.pingPort;
    s->pingSocket = plat::Socket_Open(plat::SocketKind::Datagram);
  }
  g_link = DebugLinkState{};
  g_server = s;
  OutputConsole().Output("Debug server listening on 127.0.0.1:%d, token %s\n", int(s->port), s->token.c_str());
  return true;
}

void Debug_ShutdownRemoteInterface() {
  Debug_StopModalThread();
  if (!g_server) return;
  OutputConsole().Output("Killing debug server\n");
  for (DebugClient& c : g_server->clients) DropClient(c);
  StopPing(*g_server);
  plat::Socket_Close(g_server->listener);
  delete g_server;
  g_server = nullptr;
  g_link = DebugLinkState{};
}

bool Debug_ServerExists() { return g_server != nullptr; }

void Debug_StartModalThread() {
  g_Profiler.SetSuspended(true);
  if (g_modalThread || !g_server) return;
  VM_StepState().pauseRequested = false;
  auto* record = new ThreadRecord{};
  record->lock = Mutex::Create("TermMutex");
  if (!Thread_Start(record, Debug_ModalThreadMain, g_server, "Debugger Thread", 1)) {
    OutputConsole().Output("Debugger Thread could not be started (error %d)\n", record->lastError);
    delete record->lock;
    delete record;
    return;
  }
  g_modalThread = record;
}

void Debug_StopModalThread() {
  g_Profiler.SetSuspended(false);
  if (!g_modalThread) return;
  Thread_RequestStop(g_modalThread);
  Thread_Join(g_modalThread);
  delete g_modalThread->lock;
  delete g_modalThread;
  g_modalThread = nullptr;
}

bool Debug_ModalThreadRunning() { return g_modalThread != nullptr; }
bool Debug_IsConnected() { return g_link.connected; }
uint16_t Debug_ServerPort() { return g_server ? g_server->port : 0; }
const char* Debug_LinkToken() { return g_server ? g_server->token.c_str() : ""; }
bool Debug_IsPaused() { return g_link.paused; }
bool Debug_FrameRateLimitOff() { return g_link.frameRateLimitOff; }

void Debug_SetPaused(bool on) {
  g_Profiler.SetSuspended(on);
  g_link.paused = on;
  VMStepState& step = VM_StepState();
  step.startLine = -1;
  step.startCode = nullptr;
  step.startSource = nullptr;
}

void Debug_PickInstanceUnderMouse() {
  const bool down = IO_MouseButtonDown(1, 0);
  if (down == g_link.mouseWasDown) return;
  g_link.mouseWasDown = down;
  if (!down) return;
  g_link.instanceUnderMouse = -1;
  float x = 0, y = 0;
  Window_ToRoomCoords(IO_WindowMouseX(), IO_WindowMouseY(), &x, &y);
  for (CInstance* i = Room_FirstActive(); i; i = i->nextActive) {
    if (i->instanceFlags & INSTANCE_INACTIVE_MASK) continue;
    if (i->CollisionPoint(x, y, true)) {
      g_link.instanceUnderMouse = i->id;
      return;
    }
  }
}

void Debug_Tick() {
  if (!g_server) return;
  DebugServer& s = *g_server;
  const int64_t now = Timing_Time();
  g_link.lastTick = now;
  Debug_BeginEvaluationShare(DebugShare::Frame);
  Debug_RestoreBreakpoints();
  ServeOnce(s);
  Debug_ArmBreakpoints();
  SendPing(s, now);
  if (!g_server) return;
  if (g_link.paused) Debug_PickInstanceUnderMouse();
  if (!g_link.paused) {
    if (Debug_NewerBehaviour()) {
      if (g_link.fpsHistory.size() < kDebugFpsHistory) g_link.fpsHistory.push_back(float(FpsReal()));
    } else {
      g_link.fpsSum += FpsReal();
      g_link.fpsCount += 1;
    }
  }
  if (!g_link.connected && g_link.quitRequested) Debug_ShutdownRemoteInterface();
}

int Debug_PauseLoop() {
  // A break inside code that a debugger packet runs goes on: the debugger waits for that
  // packet's reply, not for a pause.
  if (!g_server) return 0;
  if (const DebugClient* c = Debugger(*g_server); c && c->session.reading) return 0;
  // A break ends any step in progress: the loop waits for the debugger's next step or resume.
  VM_StepState().pauseRequested = false;
  VM_StepState().mode = -1;
  g_link.paused = true;
  for (;;) {
    Debug_PickInstanceUnderMouse();
    g_link.lastTick = Timing_Time();
    ServeOnce(*g_server);
    if (!g_server) return 0;
    if (VM_StepState().mode >= 0) return 1;
    const DebugClient* c = Debugger(*g_server);
    if (!g_link.paused || !c) return 0;
    // Packets the last service had no share left for run at once.
    if (c->session.held && !Backlogged(*c)) continue;
    // Waits for the debugger's next packet (or for its socket to take more of its replies)
    // instead of spinning, but never past a short poll: connections in their handshake and
    // their deadlines are served too.
    plat::PollEntry e{c->socket, uint8_t(plat::kPollRead | (Unsent(*c) ? plat::kPollWrite : 0)), 0};
    plat::Socket_Poll(&e, 1, 10);
  }
}

void ProcessDebugPacket(const uint8_t* packet, size_t size, DebugWriter& reply) {
  Debug_BeginReply(reply);
  Debug_ForgetTaken();
  DebugReader in(packet, size);
  in.U32();
  in.U32();
  in.U32();
  const uint32_t command = in.U32();
  switch (command) {
    case 2: {
      // A game too large for one reply is refused, never sent cut; the debugger then has none
      // of its names, so the instance records go on naming variables as before.
      const int32_t variableLimit = g_link.variableLimit;
      Debug_WriteGameData(reply);
      FinishReply(command, reply);
      if (reply.Size() == 0) g_link.variableLimit = variableLimit;
      return;
    }
    case 3:
      Debug_SetPaused(true);
      VM_StepState().pauseRequested = true;  // running bytecode stops at its next instruction
      return;
    case 4:
      Debug_SetPaused(false);
      VM_StepState().pauseRequested = false;
      return;
    case 6: {
      const int32_t mode = in.S32();
      if (in.Failed()) {
        OutputConsole().Output("Debugger sent a step without its mode; ignored\n");
        return;
      }
      VM_BeginStep(mode);
      g_link.paused = false;
      return;
    }
    case 9:
      Debug_SetBreakpoints(in);
      return;
    case 14:
      // Restart: the code goes back to its loaded words until the next room change re-arms.
      Breakpoint_SetSuspended(true);
      Debug_RestoreBreakpoints();
      Room_PendingRequest() = kRoomRequestRestart;
      if (g_link.paused) Debug_SetPaused(false);
      return;
    case 20:
      OutputConsole().Output("Got Debugger quit command\n");
      g_link.quitRequested = true;
      return;
    case 21:
      // No debug information file is loaded with the game: the reply carries an empty one.
      reply.U32(kDebugPacketMagic);
      reply.U32(0);
      reply.U32(0);
      reply.PatchU32(4, uint32_t(reply.Size()));
      DebugConsole().Output("Debug_SendTdDebug: packet size %d\n", int(reply.Size()));
      return;
    case 1: case 7: case 8: case 10: case 11: case 12: case 13: case 15: case 16: case 17: case 18: case 19:
      break;
    default:
      OutputConsole().Output("ProcessDebugPacket called with unknown command %d\n", int(command));
      return;
  }
  reply.U32(kDebugPacketMagic);
  reply.U32(0);
  reply.U32(command);
  if (command == 19) {
    // Sub-commands are answered whole, in order, while the reply's bounds allow; the count sent
    // is of those answered.
    const int32_t count = in.S32();
    const size_t countAt = reply.Placeholder();
    uint32_t answered = 0;
    for (size_t mark; int64_t(answered) < count && Debug_EntryStarts(reply, &mark); ++answered) {
      const int32_t sub = in.S32();
      if (in.Failed()) {
        reply.Truncate(mark);
        break;
      }
      reply.U32(uint32_t(sub));
      if (!Debug_WriteQuery(uint32_t(sub), reply, in))
        DebugConsole().Output("Debug_ReadCommand: unknown command %d\n", int(sub));
      if (!Debug_EntryEnds(reply, mark)) {
        // Cut to leave the reply within its bound: what the body carried once waits for the
        // next reply, unless it was the first, which no batch could hold.
        if (answered == 0) Debug_KeepTaken();
        else Debug_ForgetTaken();
        break;
      }
      Debug_KeepTaken();
    }
    reply.PatchU32(countAt, answered);
  } else if (!Debug_WriteQuery(command, reply, in)) {
    DebugConsole().Output("Debug_ReadCommand: unknown command %d\n", int(command));
  }
  FinishReply(command, reply);
}

void Debug_RearmAfterRestart() {
  if (g_server && Breakpoint_Suspended()) {
    Breakpoint_SetSuspended(false);
    Debug_ArmBreakpoints();
  }
}

void Debug_WriteMemoryFigures(DebugWriter& out) {
  uint64_t used = 0, pooledFree = 0;
  MemoryManager_GetUsage(&used, &pooledFree, nullptr);
  // What the link itself holds is not the game's.
  uint64_t linkBytes = g_reply.Bytes().capacity() + uint64_t(Debug_ConsoleCapture().capacity);
  if (g_server)
    for (const DebugClient& c : g_server->clients) linkBytes += c.session.pending.capacity() + c.unsent.capacity();
  used = used > linkBytes ? used - linkBytes : 0;
  out.U32(uint32_t(std::min<uint64_t>(used, UINT32_MAX)));
  out.U64(pooledFree);
}

void Debug_WriteStatus(DebugWriter& out, DebugReader& in) {
  DebugTaken& taken = g_taken;
  const uint32_t echo = in.U32();
  const int32_t flags = in.S32();
  out.U32(g_link.paused ? 1 : 0);
  out.U32(echo);
  if (Debug_NewerBehaviour()) {
    out.U32(uint32_t(g_link.fpsHistory.size()));
    for (float f : g_link.fpsHistory) out.F32(f);
    out.S32(int32_t(FpsReal()));
    taken.fpsSamples = g_link.fpsHistory.size();
  } else {
    out.S32(g_link.fpsCount ? int32_t(g_link.fpsSum / g_link.fpsCount) : 0);
    taken.fpsSum = g_link.fpsSum;
    taken.fpsCount = g_link.fpsCount;
  }
  Debug_WriteMemoryFigures(out);
  if (Debug_NewerBehaviour()) {
    const DebugMessageQueue& q = Debug_MessageQueue();
    out.U16(q.count);
    for (uint16_t i = 0; i < q.count; ++i) {
      out.U16(uint16_t(q.items[i].level));
      out.String(q.items[i].text);
    }
    taken.messages = q.count;
  }
  Debug_WriteConsoleCapture(out);
  // A request cut short before its flags leaves the profiler and the frame rate as they are.
  taken.switches = !in.Failed();
  taken.flags = flags;
  taken.profile = Profiler_WriteDebuggerData(out);
}

void Debug_WriteConsoleCapture(DebugWriter& out) {
  const DebugConsoleCapture& capture = Debug_ConsoleCapture();
  if (capture.text) {
    out.U32(uint32_t(capture.length + 1));
    out.Raw(capture.text, size_t(capture.length) + 1);
    g_taken.captured = capture.length;
  } else {
    out.String("");
  }
}

DebugTaken& Debug_Taken() { return g_taken; }

void Debug_KeepTaken() {
  const DebugTaken taken = g_taken;
  g_taken = DebugTaken{};
  // Only what the reply carried goes: anything added since (a sample taken by a tick inside a
  // watch, a line the reply's own building printed) waits for the next.
  std::vector<float>& history = g_link.fpsHistory;
  history.erase(history.begin(), history.begin() + ptrdiff_t(std::min(taken.fpsSamples, history.size())));
  g_link.fpsCount -= std::min(taken.fpsCount, g_link.fpsCount);
  g_link.fpsSum = g_link.fpsCount ? g_link.fpsSum - taken.fpsSum : 0;
  Debug_DropMessages(taken.messages);
  Debug_DropCapturedText(taken.captured);
  if (taken.pendingError) Debug_ClearPendingError();
  Profiler_DebuggerBlockKept(taken.profile);
  if (taken.switches) {
    g_Profiler.SetEnabled((taken.flags & 1) != 0);
    g_link.frameRateLimitOff = (taken.flags & 2) != 0;
  }
}

void Debug_ForgetTaken() { g_taken = DebugTaken{}; }

void Debug_InstallInterpreterHooks() {
  VMHooks& h = VM_Hooks();
  h.debuggerServerExists = Debug_ServerExists;
  h.debugTick = Debug_Tick;
  h.debugPauseLoop = [] { Debug_PauseLoop(); };
  h.evaluateCondition = Debug_EvaluateCondition;
  h.breakpointConditionsEnabled = Debug_NewerBehaviour;
}
