// The call-tree profiler: one global CProfiler that builtin calls, code calls and the frame's
// phases bracket with Push(kind, index) and Pop(). It keeps a tree of nodes keyed by
// (kind, index) under their parent, with completed calls and microsecond totals, and measures
// whole frames and the step of each frame. Results leave through the debug area: a text dump
// (-profiledump) and the packed block of the debugger's status reply.
//
// Cost when off: every call site tests ProfilerActive first and skips both brackets; nothing
// else runs (ProfilerScope is that test). FrameBegin sets the flag for a frame only when
// profiling is enabled and not suspended.
//
// Push charges its own cost to overheadTime, which every measurement leaves out; the tables
// only grow, so a steady frame allocates nothing. Times are Timing_Time microseconds.
//
// Bounds: the tree holds at most kProfilerMaxNodes nodes (a bracket that would need another is
// timed as part of its parent), and the debugger's record stream at most kProfilerMaxStreamWords
// words: the records of frames that would take it past that are dropped until the debugger
// takes the stream. So a debugger that switches profiling on and never asks for the results
// costs a bounded amount, and the status reply that carries them always fits its bound.
//
// Threads: main thread only, no lock.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// Node kinds (the top 4 bits of a node key; the index is the low 28 bits).
enum : uint32_t {
  kProfileBuiltin = 0,  // index: builtin registry index
  kProfileCode = 1,     // index: code index
  kProfilePhase = 6,    // index: ProfilePhase
};

// The frame's named phases (kind 6); pushed by the area that does the work.
enum ProfilePhase : uint32_t {
  kPhaseHandleCollision = 0,
  kPhaseCollisionInstance,
  kPhaseComputeBoundingBox,
  kPhasePreciseCollision,
  kPhaseHandleStep,
  kPhaseHandleInstanceMovement,
  kPhasePhysicsWorldUpdate,
  kPhaseUpdateActiveLists,
  kPhaseHandleAlarm,
  kPhaseHandleMouse,
  kPhaseHandleOther,
  kPhaseParticleSystemUpdateAll,
  kPhaseDrawRoom,
  kPhaseDrawTheRoom,
  kPhaseGraphicsFlush,
  kPhaseSpriteDraw,
  kPhaseSpriteDrawSimple,
  kPhaseSoundTick,
  kPhaseProcessMessages,
  kPhaseMainloopProcess,
  kPhaseRoomSpeedSync,
  kPhaseDoAStep,
  kPhaseRoundTrip,
  kPhaseProfileCode,
  kPhaseTickDebugger,
  kPhaseStartFrame,
  kPhaseEndFrame,
  kProfilePhaseCount
};
// "HandleCollision", ... by phase number; null past the table.
const char* Profiler_PhaseName(uint32_t phase);

// Profile the current frame: every caller of Push and Pop tests this first.
extern bool ProfilerActive;

struct ProfilerNode {
  uint32_t key;
  uint64_t calls;
  uint64_t time;  // children included, profiler overhead excluded
  int32_t firstChild;
  int32_t nextSibling;
  uint32_t frameTime;  // during the current frame; cleared each time it is recorded
};

struct ProfilerStackEntry {
  uint32_t kind;
  uint32_t index;
  int32_t node;    // the bracket's node, or its parent's when the tree was full
  bool counted;    // false when the tree was full: the node is the parent's and is not charged
  uint64_t start;  // on the overhead-free clock
};

// The node indices of the stream's records are 16-bit fields (0xFFFF: none).
constexpr size_t kProfilerMaxNodes = 32768;
constexpr size_t kProfilerMaxStreamWords = size_t(128) << 10;

// Node identity outside the profiler: kind * 100000 + index.
inline uint32_t Profiler_KeyKind(uint32_t key) { return key >> 28; }
inline uint32_t Profiler_KeyIndex(uint32_t key) { return key & 0x0FFFFFFFu; }
inline uint32_t Profiler_NodeId(uint32_t key) { return Profiler_KeyKind(key) * 100000u + Profiler_KeyIndex(key); }

class CProfiler {
 public:
  // dumpPath: the dump file's full path, or null when no dump was asked for.
  void Init(const char* dumpPath, int32_t intervalSeconds, bool newerBehaviour);
  void Free();

  void FrameBegin();
  // True when a dump is due now (the caller writes it through Profiler_Dump).
  bool FrameEnd();
  void StepBegin();
  void StepEnd();
  void Push(uint32_t kind, uint32_t index);
  void Pop();

  void SetEnabled(bool on);
  void SetSuspended(bool on);
  // Empties the counters and the tree after the debugger took them (a fresh root).
  void ResetAfterReport();

  uint64_t overheadTime = 0;
  std::vector<ProfilerStackEntry> stack;
  std::vector<ProfilerNode> nodes;
  bool initialised = false;
  bool enabled = false;
  bool suspended = false;
  bool frameInProgress = false;
  bool recordStream = false;
  bool dumpToFile = false;
  std::vector<char> dumpPath;  // zero-terminated when set
  uint64_t lastDumpTime = 0;
  int32_t dumpInterval = 0;
  int32_t frameCount = 0;
  uint64_t frameStart = 0;
  uint64_t totalFrameTime = 0;
  uint64_t totalFrameGap = 0;
  uint64_t stepStart = 0;
  uint64_t totalStepTime = 0;
  uint64_t lastStepTime = 0;
  int32_t currentNode = 0;
  std::vector<uint32_t> stream;  // per-frame records for the debugger

 private:
  int32_t FindOrAddChild(uint32_t kind, uint32_t index);
  void AppendRoot();
  void Reserve(size_t wanted);
};

extern CProfiler g_Profiler;

// One bracket, skipped entirely while ProfilerActive is false. The pop matches the push even
// when the bracketed work unwinds with an exception.
struct ProfilerScope {
  bool on;
  ProfilerScope(uint32_t kind, uint32_t index) : on(ProfilerActive) {
    if (on) [[unlikely]]
      g_Profiler.Push(kind, index);
  }
  ~ProfilerScope() {
    if (on) [[unlikely]]
      g_Profiler.Pop();
  }
  ProfilerScope(const ProfilerScope&) = delete;
  ProfilerScope& operator=(const ProfilerScope&) = delete;
};
