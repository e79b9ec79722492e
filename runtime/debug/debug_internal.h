// What the debugger link's files share: the link state, the query bodies, the game-data packet
// and the breakpoint table's operations. Internal to the debug area.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "runtime/core/value.h"
#include "runtime/debug/debug_packet.h"
#include "runtime/debug/profiler_output.h"

constexpr size_t kDebugFpsHistory = 128;
struct DebugLinkState {
  bool connected = false;
  bool paused = false;
  int32_t instanceUnderMouse = -1;
  bool mouseWasDown = false;  // the first mouse button when the pick last looked
  bool breakpointsReceived = false;
  bool quitRequested = false;
  int64_t lastTick = 0;
  // fps_real of unpaused services: the history (newer data files; at most kDebugFpsHistory
  // samples between two status replies) or a sum and count.
  std::vector<float> fpsHistory;
  double fpsSum = 0;
  int32_t fpsCount = 0;
  // 100000 + the names sent in the last game-data packet (0 before any).
  int32_t variableLimit = 0;
  bool frameRateLimitOff = false;
};
DebugLinkState& Debug_LinkState();

// ---- the client's byte stream ----
// What one service of the link gives a client: packets run while its share lasts (the first
// packet of a service always runs), checked between packets: kDebugServiceUs of running,
// kDebugServiceReplyBytes of replies built, and the memory its watches share (a watch stopped by
// it ends the service). What the share did not reach waits for the next
// service, and so does reading: a client whose queue holds more than kDebugQueuedBeforeReading
// unsent is not read (nor are its waiting packets run) until its socket has taken the rest. So
// a debugger that floods requests costs a frame at most a few milliseconds and a megabyte or so
// of replies, and its queue never passes kDebugQueuedBeforeReading plus one service's replies.
constexpr int64_t kDebugServiceUs = 4000;
constexpr size_t kDebugServiceReplyBytes = size_t(1) << 20;
constexpr size_t kDebugQueuedBeforeReading = size_t(1) << 20;

// One connected client: whether its handshake carried this run's token, and the bytes of a
// packet that is not yet whole (or of whole packets the last service had no share left for).
struct DebugSession {
  bool authenticated = false;
  std::vector<uint8_t> pending;
  // While a packet runs: bytes read meanwhile wait in `later` until it has run.
  bool reading = false;
  std::vector<uint8_t> later;
  // This service's share (see kDebugServiceUs): unbounded until Debug_BeginService gives one.
  bool bounded = false;
  int64_t serviceStart = 0;
  size_t serviceReplyBytes = 0;
  uint32_t servicePackets = 0;
  // Whole packets wait in `pending` for a service with share left.
  bool held = false;
};
// Starts a service's share for the session (now: the service's Timing_Time).
void Debug_BeginService(DebugSession& session, int64_t now);
// Hands one whole reply to the client's connection (which may send it later); false when the
// client is to be dropped (its socket failed, or it has left too much unread).
using DebugSend = std::function<bool(const uint8_t* data, size_t size)>;
// Takes bytes the client sent (size may be 0) and runs each packet they complete, as far as the
// service's share goes: the handshake first (command 0 with the token), then commands. False,
// with a console line saying why, when the client is to be dropped: a first packet that is not
// a handshake with the token, a packet without the link's header, one larger than the link
// takes (a few kilobytes before the handshake), or a reply the send refused. A refused packet
// is not run.
bool Debug_ReadClientBytes(DebugSession& session, const std::string& token, const uint8_t* bytes, size_t size,
                           const DebugSend& send);
// Ends a session: a connected client's breakpoints go, the game is no longer paused and the
// link is disconnected. The session is left as new.
void Debug_EndSession(DebugSession& session);

// ---- reply bounds ----
// Every reply is bounded, in size and in the time it takes to build, whatever the request asks:
// at most kDebugMaxReply bytes (so its 32-bit size word cannot wrap either); its lists stop
// kDebugReplyReserve short of that, so that what follows a list still fits; and past its first
// kDebugEntriesAlwaysAnswered list entries a reply adds no entry once kDebugReplyBuildUs have
// passed since it was begun. A list that stops early is written with the count of the entries
// it holds (the counts the debugger reads are always those of what follows), and the reply is
// marked cut: the link then says so on the console and in the debugger's message queue.
constexpr size_t kDebugMaxReply = size_t(4) << 20;
constexpr size_t kDebugReplyReserve = size_t(256) << 10;
constexpr uint32_t kDebugEntriesAlwaysAnswered = 256;
constexpr int64_t kDebugReplyBuildUs = 4000;
// Code the debugger sends runs under a budget of interpreter transfers (branches, calls and
// resumptions at handlers), so that one that loops cannot hold the game: a watch or a breakpoint
// condition makes at most kDebugWatchTransfers (some milliseconds of the interpreter) and then
// answers "Unable to evaluate"; the watches of one reply make at most kDebugReplyWatchTransfers
// between them, and a watch list stops once they are spent (the reply is cut).
constexpr int64_t kDebugWatchTransfers = 1000000;
constexpr int64_t kDebugReplyWatchTransfers = 2 * kDebugWatchTransfers;
// It runs under bounds of time and memory as well, so that neither a loop of costly builtins
// nor one that allocates can hold the game or take its memory: the watches run in one service
// of the link share that service's kDebugServiceUs, and the breakpoint conditions run in one
// frame share another kDebugServiceUs. Each evaluation is given what is left of its share (the
// first of a share at least kDebugLeastEvaluationUs), both counted in time the thread could run
// for the code (what it waited for a core on a loaded machine is not spent, nor what the runtime
// did for itself meanwhile, such as loading the video libraries at the first video_open:
// VM_RunDebugBounded, runtime/core/metering/own_work.h), and may ask
// the memory manager for at most kDebugEvaluationBytes. Past its bound a watch answers "Unable
// to evaluate" (one that was not the first of its share and was stopped by the share waits for
// the next request instead, as the rest of its list does) and a condition counts as failed;
// what an evaluation stopped by its memory bound made is left to a complete collection at the
// next frame. The time is looked at before every call the code makes (VM_RunDebugBounded), so
// only the call in progress runs past it, and a builtin that waits (a connect, a handshake, a
// name lookup, the runtime's sleep) waits only while the code has time (MeteredWork_Wait), called
// by the code or by a game script it called; a modal dialog or a clipboard read, which nothing
// can bound, is refused (MeteredWork_RefuseUnboundedWait). A game script the code calls is the
// game's own native code and runs to its end, as a debugger's call into its program does:
// `sleep(5000)` in a watch is the game's busy-waiting script (found before the runtime's builtin
// of that name) and holds the frame 5 s; but once an allocation of the evaluation was refused,
// the script stops at its next builtin call or store.
// An evaluation that fails leaves none of the data structures, buffers and instances it made
// (runtime/core/metering/metered_creations.h); the variable names evaluations make stay, and take from one
// account of kMeterKeptBound for the whole run (runtime/core/memory/memory.h), so that watches
// asked again and again cannot grow the name tables without end.
constexpr int64_t kDebugLeastEvaluationUs = kDebugServiceUs / 4;
constexpr uint64_t kDebugEvaluationBytes = uint64_t(64) << 20;
enum class DebugShare { Service, Frame };
// Starts a share, on the interpreter's clock (VMHooks::timeMicroseconds, which the evaluations'
// deadlines are on): the link's service for watches, each frame for conditions.
void Debug_BeginEvaluationShare(DebugShare share);
// Whether an evaluation of the share was stopped by its memory (the share's memory is spent):
// the service then runs no more packets, which wait for the next one as they do once its time
// is spent.
bool Debug_EvaluationShareSpent(DebugShare share);
// Empties the reply, sets its bound and starts its clock, entry count and watch budget.
void Debug_BeginReply(DebugWriter& reply);
// What the watches of the reply being built may still spend; Debug_SpendReplyTransfers charges it.
int64_t Debug_ReplyTransfersLeft();
void Debug_SpendReplyTransfers(int64_t transfers);
// Around one list entry: Debug_EntryStarts gives the mark to come back to, or false (the reply
// marked cut) when no entry may start; Debug_EntryEnds takes back an entry that passed the
// reply's bound (false: the reply is marked cut and the list stops there).
bool Debug_EntryStarts(DebugWriter& out, size_t* mark);
bool Debug_EntryEnds(DebugWriter& out, size_t mark);

// ---- what a reply carries once ----
// The status and the paused debug state carry what is sent only once: the debugger's message
// queue, the frame-rate samples, the console capture, the profile and the pending error, and
// the status's switches (profiler on, frame-rate limit off) take effect with its answer. Writing
// such a body only notes what it carried; the link gives it up once the body is kept in the
// reply (Debug_KeepTaken), and keeps it for the next reply when the body is cut from this one
// (Debug_ForgetTaken). So a status cut from a batch loses nothing.
struct DebugTaken {
  uint16_t messages = 0;
  size_t fpsSamples = 0;  // of the history (newer data files)
  double fpsSum = 0;      // and of the sum and count (older ones)
  int32_t fpsCount = 0;
  int32_t captured = 0;  // bytes of the console capture
  bool pendingError = false;
  ProfilerBlockTaken profile;
  bool switches = false;  // the status's flags apply
  int32_t flags = 0;
};
DebugTaken& Debug_Taken();
void Debug_KeepTaken();
void Debug_ForgetTaken();

// ---- values and queries ----
void Debug_WriteValue(DebugWriter& out, const RValue& v);
// Handles for what a reply names: the collector's slot and creation epoch of a live object
// (bit 63 marks an array's owner). Resolving checks the table; null when no longer live.
uint64_t Debug_ObjectHandle(const TdObjectBase* object);
uint64_t Debug_ArrayHandle(const ArrayRecord* array);
TdObjectBase* Debug_ResolveObject(uint64_t handle);
ArrayRecord* Debug_ResolveArray(uint64_t handle);
// A query body by command (7, 8, 11, 12, 13, 15, 16, 17, 18 and 10); false for an unknown one.
bool Debug_WriteQuery(uint32_t command, DebugWriter& out, DebugReader& in);
void Debug_WriteStatus(DebugWriter& out, DebugReader& in);
// The console capture as a counted text (noted as taken).
void Debug_WriteConsoleCapture(DebugWriter& out);
// u32 memory in use (the memory manager's figure, less what the link holds: its receive
// buffer, reply and the console capture) and u64 the free bytes of the pools and value slots.
void Debug_WriteMemoryFigures(DebugWriter& out);

// ---- game data ----
void Debug_WriteGameData(DebugWriter& out);
// A bytecode position as the link names it: the code index + 1 in the high word and the byte
// offset in the low word. Resolving checks the unit, its bytecode and the offset (4-aligned,
// inside); null otherwise.
uint64_t Debug_CodeAddress(int32_t codeIndex, uint32_t offset);
uint32_t* Debug_ResolveCodeAddress(uint64_t address);

// ---- breakpoints and watches ----
void Debug_SetBreakpoints(DebugReader& in);
void Debug_ClearBreakpoints();
void Debug_AddBreakpoint(uint64_t address, std::vector<uint8_t> condition);
void Debug_RemoveBreakpoint(uint64_t address);
void Debug_ArmBreakpoints();
void Debug_RestoreBreakpoints();
void Debug_WriteWatches(DebugWriter& out, DebugReader& in);
bool Debug_EvaluateCondition(const void* data, int32_t length, double* result);
