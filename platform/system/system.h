// Platform layer for what the runtime asks of the operating system beyond files, clocks and
// threads: the machine and the user (identifier, locale, system version, network), the process
// (its own file, its environment, children, the heap), memory shared with a child runner, and
// the report of a fatal fault, the shared libraries loaded into the process.
// platform/system/posix implements them.
//
// Threads: the machine questions, Process_SpawnDetached, System_ExecutablePath,
// System_RandomBytes and the shared-library calls may be called from any thread. The environment, the heap setting, shared
// memory and the fault handler's installation belong to the main thread. The System_Fault*
// calls are made from inside the fault handler, on the faulting thread.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace plat {

// ---- the machine and the user -----------------------------------------------------------------
// The machine's stable identifier (a hexadecimal text); false when the system has none.
bool System_MachineId(char* out, size_t room);
// The user's language (ISO 639 letters) and country (ISO 3166 letters) from the locale the user
// chose (the environment); empty texts when none is set or it is the plain C locale.
void System_UserLocale(char language[16], char region[16]);
// The kernel's version as major * 65536 + minor; -1 when unknown.
int64_t System_Version();
// True when an interface other than loopback is up and has an address.
bool System_IsNetworkConnected();

// ---- the process ------------------------------------------------------------------------------
// Starts the program named argv[0] (looked up on PATH) with the argument vector, never through
// a shell, and does not wait for it (it is reaped when it ends). False with the system error in
// *error when it could not be started.
bool Process_SpawnDetached(const char* const* argv, int* error);
// Starts the program at the path `argv[0]` (no PATH search) with the argument vector in the
// working folder (null: this process's own), never through a shell; the child inherits this
// process's environment and inherited handles. False with the system error in *error.
bool Process_Spawn(const char* const* argv, const char* workingFolder, int32_t* pid, int* error);
// Whether a process has ended: 1 ended (a child of this process is reaped, its exit code in
// *exitCode when asked), 0 still running, -1 when it cannot be looked at (another user's).
int Process_HasEnded(int32_t pid, int* exitCode);
// Stops this process as a stop signal does, until something lets it go on (a continue signal):
// the runner's test aid that holds it at a frame for the program that started it.
void Process_StopSelf();
// The running program's own file, absolute; empty when the system does not say.
std::string System_ExecutablePath();
// The running process's id.
int32_t System_ProcessId();
// The bytes of memory the process holds for itself alone (its resident anonymous memory); -1
// when the system does not say.
int64_t System_PrivateMemoryBytes();
// Sets a variable of the process's environment (value null: removes it); programs started
// afterwards inherit it. The environment has no lock: main thread, with no other thread
// reading it.
void System_SetEnvironment(const char* name, const char* value);
// Keeps the memory freed at the end of a frame in the process instead of returning the top of
// the heap to the system and faulting it in again the next frame. Call once, at start-up.
void System_KeepFreedHeap();
// n random bytes from the system; where it has none at hand, bytes made from the time and the
// process id (distinct between processes, not secret).
void System_RandomBytes(void* out, size_t n);

// ---- shared libraries loaded into the process ------------------------------------------------
// Why Library_Open gave no handle, beyond the text of *error.
struct LibraryRefusal {
  // The library the path names is still loaded from the file the path held before (under another
  // name it was loaded by, needed by another loaded library, or kept by the system), and the file
  // now at the path is another: the path loads that file only once nothing holds the old build.
  bool stillLoadedReplaced = false;
  // Then the handle the old build is held under, the one Library_Open gave for it under its other
  // names: only to compare with the handles the caller holds (no reference is held for it).
  const void* library = nullptr;
};
// Loads the shared library at `path` (taken as a file path: the system's library search is never
// used, so a path without a '/' is refused) with its symbols resolved at once. Only a regular
// file is loaded, and the open never waits: a FIFO, a device or a folder at the path is refused at
// once. A path whose library is already loaded gives that library only while it is the file now
// at the path (one file under two names is one library); never a build the file has replaced.
// The handle, or null with the system's reason in *error (naming the path) and, when asked,
// what kind of refusal it was in *refusal.
void* Library_Open(const char* path, std::string* error, LibraryRefusal* refusal = nullptr);
// Loads a library of the system's own by its file name ("libz.so.1": no '/'), found by the
// system's library search (never the game's folder), its symbols resolved at once; the name is
// the program's, never a game's. The handle, or null with the system's reason in *error.
void* Library_OpenSystem(const char* name, std::string* error);
// The address the library exports under that exact symbol name; null when it has none.
void* Library_Symbol(void* library, const char* name);
// Unloads the library (its handle is not used again); false when the system refused.
bool Library_Close(void* library);

// ---- stop requests ----------------------------------------------------------------------------
// Catches the signals that ask the process to end (the terminal's interrupt and quit keys and
// its hang-up when it closes, the system's terminate request, the two user signals: SIGINT,
// SIGQUIT, SIGHUP, SIGTERM, SIGUSR1, SIGUSR2) so the main loop can end the way closing the
// window does. The first of them only marks the request; one that comes a quarter second or
// more later ends the process at once, the system's way (one sooner is the same request
// arriving twice, directly and through the process group). SIGPIPE and SIGXFSZ are ignored: the
// write that met a closed pipe or the file-size limit fails with its error instead, and the
// programs this process starts get them back at their default. Main thread, before the window
// back end starts (it leaves caught signals alone).
void System_CatchStopSignals();
// True once a stop signal came since the catch was installed; stays true.
bool System_StopRequested();

// ---- memory shared with a child runner --------------------------------------------------------
// A block of fixed size, sealed at that size so that neither side can grow or shrink it. A child
// finds it through its handle, a number the parent passes down (the environment), and the block
// reaches the child only while it is marked inherited.
struct SharedMemory {
  int handle = -1;
  void* data = nullptr;  // size bytes, read-write, once mapped
  size_t size = 0;
};
// Makes a block of `size` bytes named `name`, not inherited and not yet mapped. 0 on success,
// else the system error (nothing is left open).
int SharedMemory_Create(const char* name, size_t size, SharedMemory* out);
// Takes the block a parent handed down as `handle` when it is one that SharedMemory_Create made
// with the same name and size and it is sealed; not mapped yet. 0 on success, else the system
// error (EBADF for another kind of handle or a block of another name, EINVAL for another size,
// EPERM for a block not sealed).
int SharedMemory_Adopt(int handle, const char* name, size_t size, SharedMemory* out);
// Maps the block; 0 on success, else the system error.
int SharedMemory_Map(SharedMemory* block);
// Whether programs started from now on inherit the block.
void SharedMemory_SetInherited(const SharedMemory& block, bool inherited);
// Unmaps the block when mapped and closes it.
void SharedMemory_Close(SharedMemory* block);

// ---- fatal faults -----------------------------------------------------------------------------
// Called on the faulting thread, on a stack of its own, for a segmentation or bus fault, an
// illegal instruction, an arithmetic fault or an abort: `code` is the signal's number and
// `address` the faulting address (null when there is none). It runs inside a signal handler, so
// it may only format text itself and call the System_Fault* functions: no allocation, no lock,
// no stdio. It should end with System_FaultExit.
typedef void (*FatalFaultHandler)(int code, const void* address);
// Routes those faults to the handler, once each (a second fault of a kind ends the process the
// system's way), and loads now what System_FaultWriteBacktrace needs, so that the handler's call
// allocates nothing.
void System_InstallFatalFaultHandler(FatalFaultHandler handler);
// Where the fault calls write: standard output, standard error, or a file they created.
enum : int { kFaultOutput = 1, kFaultError = 2 };
void System_FaultWrite(int file, const char* text);
// Makes the folder (its last level) when missing and creates or empties the file at path; the
// file to write, or -1 when it cannot be created.
int System_FaultCreateFile(const char* folder, const char* path);
// The calling thread's stack, one frame a line.
void System_FaultWriteBacktrace(int file);
void System_FaultCloseFile(int file);
// Ends the process at once with the exit code (no exit handlers, no flushing).
[[noreturn]] void System_FaultExit(int code);

}  // namespace plat
