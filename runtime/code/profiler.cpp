/*
 * Times nested brackets into a call tree kept in one flat vector, where nodes link to each other
 * by index so that growth cannot break the links. FrameBegin empties the bracket stack and returns
 * to the root, Push descends to a child, and Pop charges the elapsed time and climbs back.
 * FrameEnd totals the frame, may append a packed record to the stream, and tells the caller when a
 * dump is due. Init must run before any bracket, since Push reads the current node without a
 * check.
 */
#include "runtime/code/profiler.h"

#include <algorithm>

#include "runtime/core/timing.h"

bool ProfilerActive = false;
CProfiler g_Profiler;

namespace {

// Indexed by ProfilePhase, so the order must match the enum. Too many names fail to compile, but
// too few leave null entries at the end.
const char* const kPhaseNames[kProfilePhaseCount] = {
    "HandleCollision", "Collision_Instance", "Compute_BoundingBox", "PreciseCollision",
    "HandleStep", "HandleInstanceMovement", "PhysicsWorldUpdate", "UpdateActiveLists",
    "HandleAlarm", "HandleMouse", "HandleOther", "ParticleSystem_UpdateAll", "DrawRoom",
    "DrawTheRoom", "GraphicsFlush", "SpriteDraw", "SpriteDrawSimple", "SoundTick",
    "ProcessMessages", "Mainloop_Process", "RoomSpeedSync", "DoAStep", "RoundTrip",
    "ProfileCode", "TickDebugger", "Start_Frame", "End_Frame"};

constexpr size_t kStackStep = 10;
constexpr size_t kInitialNodes = 128;
constexpr size_t kInitialStream = 32768;

// Phase 21 of kind 6 gives 0x60000015, which Profiler_NodeId turns into 600021.
inline uint32_t MakeKey(uint32_t kind, uint32_t index) { return (kind << 28) | (index & 0x0FFFFFFFu); }
inline uint64_t Now() { return uint64_t(Timing_Time()); }

}  // namespace

const char* Profiler_PhaseName(uint32_t phase) {
  return phase < kProfilePhaseCount ? kPhaseNames[phase] : nullptr;
}

// wanted is the count after the addition: at capacity 128, adding node 127 makes 128 >= 128 and
// doubles to 256.
void CProfiler::Reserve(size_t wanted) {
  // The node table doubles when its count reaches capacity - 1.
  if (nodes.capacity() < kInitialNodes) nodes.reserve(kInitialNodes);
  while (wanted + 1 >= nodes.capacity()) nodes.reserve(nodes.capacity() * 2);
}

// Both callers empty the nodes first, which puts the root at index 0, where FrameBegin and Pop
// expect it.
void CProfiler::AppendRoot() {
  Reserve(nodes.size() + 1);
  nodes.push_back(ProfilerNode{0, 0, 0, -1, -1, 0});
  currentNode = int32_t(nodes.size()) - 1;
}

void CProfiler::Init(const char* path, int32_t intervalSeconds, bool newerBehaviour) {
  Free();
  initialised = true;
  enabled = suspended = frameInProgress = false;
  dumpToFile = path != nullptr;
  recordStream = path == nullptr && !newerBehaviour;
  dumpInterval = intervalSeconds;
  stack.reserve(kStackStep);
  nodes.reserve(kInitialNodes);
  ProfilerActive = false;
  AppendRoot();
  currentNode = 0;
  if (recordStream) stream.reserve(kInitialStream);
  if (path) {
    enabled = true;
    for (const char* p = path; *p; ++p) dumpPath.push_back(*p);
    dumpPath.push_back('\0');
  }
}

void CProfiler::Free() {
  initialised = enabled = suspended = frameInProgress = recordStream = dumpToFile = false;
  ProfilerActive = false;
  // Swapping with a temporary gives the memory back, while clear() would keep the capacity.
  std::vector<ProfilerStackEntry>().swap(stack);
  std::vector<ProfilerNode>().swap(nodes);
  std::vector<uint32_t>().swap(stream);
  std::vector<char>().swap(dumpPath);
  overheadTime = lastDumpTime = frameStart = totalFrameTime = totalFrameGap = 0;
  stepStart = totalStepTime = lastStepTime = 0;
  dumpInterval = frameCount = currentNode = 0;
}

void CProfiler::FrameBegin() {
  if (!enabled || suspended) {
    ProfilerActive = false;
    // Zero marks a break, so the time spent switched off is not added to totalFrameGap when frames
    // resume.
    frameStart = 0;
    return;
  }
  ProfilerActive = true;
  frameInProgress = true;
  overheadTime = 0;
  stack.clear();
  currentNode = 0;
  const uint64_t now = Now();
  if (frameStart != 0) totalFrameGap += now - frameStart;
  frameStart = now;
}

int32_t CProfiler::FindOrAddChild(uint32_t kind, uint32_t index) {
  const uint32_t key = MakeKey(kind, index);
  int32_t last = -1;
  // If no key matches, last ends on the tail of the sibling list, so a new child is linked at the
  // end.
  for (int32_t c = nodes[size_t(currentNode)].firstChild; c >= 0; c = nodes[size_t(c)].nextSibling) {
    if (nodes[size_t(c)].key == key) return c;
    last = c;
  }
  if (nodes.size() >= kProfilerMaxNodes) return -1;
  Reserve(nodes.size() + 1);
  nodes.push_back(ProfilerNode{key, 0, 0, -1, -1, 0});
  const int32_t added = int32_t(nodes.size()) - 1;
  if (last < 0)
    nodes[size_t(currentNode)].firstChild = added;
  else
    nodes[size_t(last)].nextSibling = added;
  return added;
}

void CProfiler::Push(uint32_t kind, uint32_t index) {
  const uint64_t t0 = Now();
  const int32_t child = FindOrAddChild(kind, index);
  if (child >= 0) currentNode = child;
  if (stack.size() == stack.capacity()) stack.reserve(stack.capacity() + kStackStep);
  stack.push_back(ProfilerStackEntry{kind, index, currentNode, child >= 0, 0});
  const uint64_t t1 = Now();
  overheadTime += t1 - t0;
  // Set after this push's cost is booked. With overhead 10, t0 1000 and t1 1004, the overhead
  // becomes 14 and start 990; a pop at 1100 gives 1086 - 990 = 96, the time since t1. Nested
  // pushes raise the overhead further and so drop out too.
  stack.back().start = t1 - overheadTime;
}

void CProfiler::Pop() {
  // A frame that began while this bracket was open emptied the stack: nothing to close.
  if (stack.empty()) return;
  const ProfilerStackEntry top = stack.back();
  stack.pop_back();
  const uint64_t elapsed = (Now() - overheadTime) - top.start;
  if (top.counted) {
    ProfilerNode& n = nodes[size_t(top.node)];
    n.calls += 1;
    n.time += uint32_t(elapsed);
    n.frameTime += uint32_t(elapsed);
  }
  currentNode = stack.empty() ? 0 : stack.back().node;
}

void CProfiler::StepBegin() {
  stepStart = Now() - overheadTime;
  lastStepTime = 0;
  Push(kProfilePhase, kPhaseDoAStep);
}

void CProfiler::StepEnd() {
  Pop();
  const uint64_t stepTime = Now() - overheadTime - stepStart;
  totalStepTime += stepTime;
  lastStepTime = stepTime;
}

bool CProfiler::FrameEnd() {
  frameInProgress = false;
  if (!ProfilerActive) return false;
  frameCount += 1;
  const uint64_t now = Now();
  const uint64_t frameTime = now - overheadTime - frameStart;
  totalFrameTime += frameTime;
  const size_t n = nodes.size();
  // Three header words, then three per node: 5 nodes need 18 words, while a lone root writes the
  // header only.
  const size_t need = 3 + (n >= 2 ? 3 * n : 0);
  if (recordStream && stream.size() + need > kProfilerMaxStreamWords) {
    // No room until the debugger takes the stream: this frame's record is dropped whole, and
    // the frame times restart for the next.
    for (ProfilerNode& node : nodes) node.frameTime = 0;
  } else if (recordStream) {
    size_t cap = stream.capacity() ? stream.capacity() : kInitialStream;
    while (cap < stream.size() + need) cap = std::min(cap * 2, kProfilerMaxStreamWords);
    stream.reserve(cap);
    stream.push_back(uint32_t(frameTime));
    stream.push_back(uint32_t(lastStepTime));
    stream.push_back(uint32_t(n));
    if (n >= 2)
      for (ProfilerNode& node : nodes) {
        stream.push_back(Profiler_NodeId(node.key));
        stream.push_back(node.frameTime);
        node.frameTime = 0;
        // A link of -1 masks to 0xFFFF: next sibling 5 with no child packs as 0x0005FFFF.
        stream.push_back((uint32_t(node.nextSibling) & 0xFFFFu) << 16 | (uint32_t(node.firstChild) & 0xFFFFu));
      }
  }
  if (dumpToFile && dumpInterval > 0) {
    // The first frame only starts the timer, so the first dump falls due after a full interval.
    if (lastDumpTime == 0) lastDumpTime = now;
    if (now - lastDumpTime > uint64_t(dumpInterval) * 1000000u) {
      lastDumpTime = now;
      return true;
    }
  }
  return false;
}

// Switching on waits for the next FrameBegin to raise ProfilerActive, so no frame is profiled from
// its middle. Switching off acts at once, and an open ProfilerScope still pops.
void CProfiler::SetEnabled(bool on) {
  enabled = on;
  if (!on) ProfilerActive = false;
}

void CProfiler::SetSuspended(bool on) {
  suspended = on;
  if (on) ProfilerActive = false;
}

void CProfiler::ResetAfterReport() {
  frameCount = 0;
  totalFrameTime = totalStepTime = totalFrameGap = 0;
  // Open entries hold indices into the old tree, so they must go with it.
  stack.clear();
  nodes.clear();
  AppendRoot();
}
