// The game side of the remote debugger: a TCP server on the loopback interface that a debugger
// program connects to, a packet protocol by which it pauses, resumes and steps the game, sets
// breakpoints, reads the game's state and switches the profiler, and an optional "BDS:Ping"
// announcement datagram.
//
// Safety: the server exists only when the command line asks for it (-debugserver <port>); it
// binds 127.0.0.1 only; a client must first send a handshake packet carrying the per-run random
// token printed when the server starts, and is dropped otherwise; one debugger at a time.
// Connections still in their handshake hold none of the debugger's place: each must complete it
// within 1.5 s, and when all of the server's slots hold such connections the oldest gives way to
// a newcomer, so a debugger with the token is answered at once whatever other connections do.
// Nothing waits on a socket: replies queue per client and go as its socket takes them, on later
// services too. Each service gives the client a share (a few milliseconds, about a megabyte of
// replies; debug_internal.h) and leaves the packets past it for the next; a client whose queue
// holds more than a megabyte is not read until its socket takes it, and is dropped when the
// socket takes none of it for 1.5 s. Every reply is bounded (4 MiB, and a few milliseconds of
// building): a query that asks for more is answered in part, with the counts of what it holds,
// and the link says it was cut. Code the debugger sends (watches, breakpoint conditions) runs
// under a budget of interpreter transfers, within the service's (or the frame's) share of time
// and a bound of memory, and answers "Unable to evaluate" past them. While it runs the link is
// not served: what the debugger sends meanwhile is read after it has answered, so a resume sent
// while a condition runs is for the break the condition decides on, whatever the core's speed.
// A resume that finds the game running (read by the link's service inside a long script) has
// no pause to end, and counts for nothing later: the debugger resumes a break it has seen.
// Addresses a client names (structs, arrays, code positions) are handles resolved through the
// collector's table of live objects or the loaded code units, never used as pointers. The
// announcement goes to 127.0.0.1 only, and only with -debugping <port>.
//
// Packets in: [magic][44][total size][command][payload]; replies out: [magic][total size]
// [command][body] (all little-endian). The handshake is command 0 with a counted token string;
// its reply is command 0 with u32 1.
//
// Threads: main thread (the frame loop's tick, the interpreter's pause loop), except while a
// modal dialog blocks it: then the "Debugger Thread" serves the link alone, between
// Debug_StartModalThread and Debug_StopModalThread.
#pragma once
#include <cstddef>
#include <cstdint>

class DebugWriter;

struct DebugLinkOptions {
  bool serve = false;     // -debugserver given
  uint16_t port = 0;      // 0: any free port (tests)
  uint16_t pingPort = 0;  // -debugping: announce to 127.0.0.1:pingPort (0: no announcement)
};

// The start-up step "Debug Init Remote Interface": creates the server only when asked. False
// when not asked or the socket could not be set up (a console line says why).
bool Debug_InitRemoteInterface(const DebugLinkOptions& options);
void Debug_ShutdownRemoteInterface();
bool Debug_ServerExists();
bool Debug_IsConnected();
// Around a modal dialog while a debugger is connected (main thread): the profiler is suspended
// and the "Debugger Thread" serves the link every 16 ms until the stop, which waits for it to
// end. A second start while the thread runs only suspends the profiler.
void Debug_StartModalThread();
void Debug_StopModalThread();
bool Debug_ModalThreadRunning();
// The port the server listens on and the handshake token of this run (empty without a server).
uint16_t Debug_ServerPort();
const char* Debug_LinkToken();

constexpr uint32_t kDebugHandshakeCommand = 0;

// Called by the frame loop at each frame's end (and by the interpreter's debug loop): services
// the server. Does nothing without a server.
void Debug_Tick();
// While paused (called by the tick and the pause loop): a new press of the first mouse button
// names the first active instance of the room under the mouse, or none (-1).
void Debug_PickInstanceUnderMouse();
// The interpreter's break: serves the debugger until it resumes (0) or steps (1).
int Debug_PauseLoop();
bool Debug_IsPaused();
void Debug_SetPaused(bool on);

// The restart command suspends breakpoints; the room change after it arms them again.
void Debug_RearmAfterRestart();
// The debugger asked the frame loop not to wait for the frame rate (status flag bit 1).
bool Debug_FrameRateLimitOff();

// Runs one whole debugger packet; reply receives what is to be sent (empty: nothing).
void ProcessDebugPacket(const uint8_t* packet, size_t size, DebugWriter& reply);

// Wires the interpreter's debugger hooks to this link (the shell's start-up).
void Debug_InstallInterpreterHooks();
