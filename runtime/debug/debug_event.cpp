// debug_event: the table of named events and the two reports (memory and resource counts).
#include "runtime/debug/debug_event.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/system/system.h"
#include "runtime/audio/interface/audio_interface.h"
#include "runtime/code/arguments.h"
#include "runtime/code/builtins.h"
#include "runtime/core/console.h"
#include "runtime/core/debug_messages.h"
#include "runtime/core/error_report.h"
#include "runtime/core/memory/memory.h"
#include "runtime/core/objects/gc.h"
#include "runtime/core/objects/object.h"
#include "runtime/core/objects/object_services.h"
#include "runtime/ds/builtins/ds_builtins.h"
#include "runtime/files/buffers/buffer_table.h"
#include "runtime/fonts/font.h"
#include "runtime/graphics/surfaces/surface.h"
#include "runtime/particles/particles.h"
#include "runtime/sequences/time_sources/time_source_layer.h"
#include "runtime/sprites/sprite.h"
#include "runtime/vm/vm_context.h"
#include "runtime/world/dispatch/timelines.h"
#include "runtime/world/instances/cobject.h"
#include "runtime/world/instances/instance_walk.h"
#include "runtime/world/motion/mp_grid.h"
#include "runtime/world/paths/path.h"
#include "runtime/world/rooms/room.h"
#include "runtime/world/rooms/running_room.h"

namespace {

void SetReal(TdObjectBase* s, const char* name, double v) { s->SetMemberReal(name, v, MEMBER_ATTR_ALL); }

// The callback captures nothing, so the struct reaches it as the user pointer; each reported key
// becomes a 64-bit integer member of that struct.
void DumpMemory(TdObjectBase* s, bool silent) {
  MemoryManager_ReportUsage(
      [](void* user, const char* key, uint64_t value) {
        static_cast<TdObjectBase*>(user)->SetMemberInt64(key, int64_t(value), MEMBER_ATTR_ALL);
      },
      s, silent);
}

// One table's census: the live count, the highest live index (-1 when none) and its length.
struct Census {
  // A maxIndex of -1 stands for an empty table, since 0 is a valid index.
  int32_t count = 0, maxIndex = -1, allocated = 0;
};
// Adapts the counting functions that return the live count and write the other two figures through
// pointers, in the order highest index, length.
Census Of(int32_t (*count)(int32_t*, int32_t*)) {
  Census c;
  c.count = count(&c.maxIndex, &c.allocated);
  return c;
}
// For tables that offer a slot count and an existence test: walks indices 0 to slots - 1 and
// counts those that exist, so 5 slots with 2 empty ones give 3.
template <class Exists>
int32_t LiveSlots(int32_t slots, Exists exists) {
  int32_t n = 0;
  for (int32_t i = 0; i < slots; ++i) n += exists(i) ? 1 : 0;
  return n;
}

// Gathers the figures first, stores them as struct members, and prints them last, so that silent
// drops the printing alone and the struct is filled either way.
void ResourceCounts(TdObjectBase* s, bool silent) {
  Census audio;
  // This call hands back all three figures through pointers, so it does not fit Of and fills its
  // census directly.
  AudioIF_GetEmitterCounts(&audio.count, &audio.maxIndex, &audio.allocated);
  const struct {
    const char* prefix;
    Census c;
  } tables[] = {
      {"list", Of(DS_CountLists)},         {"map", Of(DS_CountMaps)},
      {"queue", Of(DS_CountQueues)},       {"grid", Of(DS_CountGrids)},
      {"priority", Of(DS_CountPriorities)}, {"stack", Of(DS_CountStacks)},
      {"mpGrid", Of(MPGrid_CountExisting)}, {"buffer", Of(Buffer_GetStats)},
      {"audioEmitter", audio},             {"partSystem", Of(ParticleSystem_CountLive)},
      {"partType", Of(ParticleType_CountLive)},
  };
  // Each prefix yields three members: "list" gives listCount, listMaxIndex and
  // listArrayAllocatedSize.
  for (const auto& t : tables) {
    const std::string p = t.prefix;
    SetReal(s, (p + "Count").c_str(), t.c.count);
    SetReal(s, (p + "MaxIndex").c_str(), t.c.maxIndex);
    SetReal(s, (p + "ArrayAllocatedSize").c_str(), t.c.allocated);
  }
  // The rows of the printed report, in print order. A null member marks a count the loop above has
  // already stored; the others are stored from here. The rows pick their census by position in
  // tables (9 is partSystem, 10 is partType), so inserting or moving an entry there means
  // renumbering these.
  const struct {
    const char* member;
    const char* label;
    int32_t count;
  } counts[] = {
      {nullptr, "DS Lists", tables[0].c.count},
      {nullptr, "DS Maps", tables[1].c.count},
      {nullptr, "DS Queues", tables[2].c.count},
      {nullptr, "DS Grids", tables[3].c.count},
      {nullptr, "DS Priority", tables[4].c.count},
      {nullptr, "DS Stacks", tables[5].c.count},
      {nullptr, "MP Grids", tables[6].c.count},
      {nullptr, "Buffers", tables[7].c.count},
      {"surfaceCount", "Surfaces", Surface_Count()},
      {nullptr, "Audio Emitters", audio.count},
      {nullptr, "Particle Systems", tables[9].c.count},
      {"partEmitterCount", "Particle Emitters", ParticleEmitter_LiveCount()},
      {nullptr, "Particle Types", tables[10].c.count},
      {"timeSourceCount", "Time Sources", TimeSource_Count()},
      {"spriteCount", "Sprites", LiveSlots(Sprite_Count(), Sprite_Exists)},
      {"pathCount", "Paths", Path_CountExisting()},
      {"fontCount", "Fonts", Font_CountLoaded()},
      {"roomCount", "Rooms", Room_CountExisting()},
      {"timelineCount", "Timelines", LiveSlots(TimeLine_GetCount(), TimeLine_Exists)},
  };
  for (const auto& c : counts)
    if (c.member) SetReal(s, c.member, c.count);
  // The instances of the running room, active and deactivated, while a room runs.
  int32_t instances = 0;
  // Without a running room instanceCount is not set at all, rather than set to 0, and the printed
  // line is left out as well.
  const bool haveInstances = Room_Running();
  if (haveInstances) {
    for (CInstance* in = Room_FirstActive(); in; in = in->nextActive) ++instances;
    // Deactivated instances are not on the nextActive chain walked above, so their list's count is
    // added: 12 active and 3 deactivated give 15.
    instances += Instance_Deactivated().count;
    SetReal(s, "instanceCount", instances);
  }
  if (silent) return;
  TConsole& out = OutputConsole();
  out.Output("Resource Counts\n");
  for (const auto& c : counts) out.Output("%s: %d\n", c.label, c.count);
  if (haveInstances) out.Output("Instances: %d\n", instances);
}

// Prints one line for each instance, active ones first. It adds nothing to the result struct and
// takes no silent flag, so the lines appear whichever way that was given.
void DumpInstances() {
  int32_t n = 0;
  // The counter is captured by reference, so numbering runs on from the active to the deactivated
  // instances. It is a running number from 0, not an instance id.
  auto print = [&n](CInstance* in) {
    // A negative object index is not looked up; it and a null name both end in the "unknown type"
    // line.
    const char* name = in->objectIndex >= 0 ? Object_GetName(in->objectIndex) : nullptr;
    if (name) OutputConsole().Output("Instance %d of type %s\n", n++, name);
    else OutputConsole().Output("Instance %d of unknown type \n", n++);
  };
  for (CInstance* in = Room_FirstActive(); in; in = in->nextActive) print(in);
  const InstanceList& inactive = Instance_Deactivated();
  for (int32_t i = 0; i < inactive.count; ++i) print(inactive.items[i]);
}

// A negative byte count means no figure could be had; the member then becomes the real -1, while a
// known size is stored as a 64-bit integer.
void GetUsedMem(TdObjectBase* s) {
  const int64_t bytes = plat::System_PrivateMemoryBytes();
  if (bytes >= 0) s->SetMemberInt64("usedMem", bytes, MEMBER_ATTR_ALL);
  else SetReal(s, "usedMem", -1);
}

enum class Event {
  DumpMemory, CrashNow, Nothing, VMTraceOn, VMTraceOff, VMBadRefsIgnore, VMBadRefsCrash, MultithreadGCOn,
  MultithreadGCOff, OutputDebugOn, OutputDebugOff, ResourceCounts, DumpInstances, GetUsedMem,
};
struct NamedEvent {
  const char* name;
  // This makes the match a prefix test: with 6 for DumpMemory, "DumpMe" and anything longer that
  // starts so is accepted, while "DumpM" is not. Names sharing a start need a length that reaches
  // their first difference, as VMTraceOn and VMTraceOff do at the ninth character.
  size_t compared;  // the characters of the argument compared with the name
  Event event;
};
// In the order the names are tried; the first match wins.
const NamedEvent kEvents[] = {
    {"DumpMemory", 6, Event::DumpMemory},
    {"CrashNow", 8, Event::CrashNow},
    {"gg_callback", 11, Event::Nothing},
    {"glDebug", 7, Event::Nothing},
    {"VMTraceOn", 9, Event::VMTraceOn},
    {"VMTraceOff", 10, Event::VMTraceOff},
    {"VMBadRefsIgnore", 15, Event::VMBadRefsIgnore},
    {"VMBadRefsCrash", 14, Event::VMBadRefsCrash},
    {"MultithreadGCOn", 15, Event::MultithreadGCOn},
    {"MultithreadGCOff", 15, Event::MultithreadGCOff},
    {"OutputDebugOn", 13, Event::OutputDebugOn},
    {"OutputDebugOff", 14, Event::OutputDebugOff},
    {"BreakOnError", 12, Event::Nothing},  // this platform's crash path has no debugger break
    {"ResourceCounts", 14, Event::ResourceCounts},
    {"DumpInstances", 10, Event::DumpInstances},
    {"GetUsedMem", 10, Event::GetUsedMem},
};

// The On and Off events just set a process-wide flag, which keeps its value after the call until
// something sets it again; they leave the struct empty.
void Run(Event e, TdObjectBase* s, bool silent) {
  switch (e) {
    case Event::DumpMemory: DumpMemory(s, silent); break;
    case Event::CrashNow:
      OutputConsole().Output("debug_event CrashNow: ending the process through its crash report\n");
      // Does not return, so the case needs no break, and the caller gets no struct and queues no
      // message.
      abort();
    case Event::Nothing: break;
    case Event::VMTraceOn: g_VMTrace = true; break;
    case Event::VMTraceOff: g_VMTrace = false; break;
    case Event::VMBadRefsIgnore: g_VMBadRefsIgnore = true; break;
    case Event::VMBadRefsCrash: g_VMBadRefsIgnore = false; break;
    case Event::MultithreadGCOn: g_GCMultithreadRequested = true; break;
    case Event::MultithreadGCOff: g_GCMultithreadRequested = false; break;
    case Event::OutputDebugOn: Console_SetDebuggerCopy(true); break;
    case Event::OutputDebugOff: Console_SetDebuggerCopy(false); break;
    case Event::ResourceCounts: ResourceCounts(s, silent); break;
    case Event::DumpInstances: DumpInstances(); break;
    case Event::GetUsedMem: GetUsedMem(s); break;
  }
}

// (name [, silent])
void F_DebugEvent(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  if (argc < 1) {
    Error_Report("debug_event :: a command text is needed");
    return;
  }
  const char* name = TdGS(args, 0);
  // The text goes in as an argument, not as the format, so a percent sign in it is written as it
  // is.
  TraceLog_WriteEvent("%s", name);
  // Made before the name is looked up, so an unknown name still makes a struct, which stays empty.
  TdObjectBase* s = Objects().createStruct(&result);
  GCRootScope root(s);
  // The count is tested first, so args[1] is not read when just the name was passed.
  const bool silent = argc == 2 && TdGB(args, 1);
  for (const NamedEvent& e : kEvents)
    if (strncmp(name, e.name, e.compared) == 0) {
      Run(e.event, s, silent);
      break;
    }
  // Comes after the event has run and does not depend on a match: a name outside the table is
  // queued too.
  if (Debug_NotificationsEnabled()) Debug_QueueMessage(1, "%s", name);
}

const BuiltinFunctionEntry kDebugEventBuiltins[] = {
    {"debug_event", F_DebugEvent, -1},
};

}  // namespace

// The table has static storage, so it stays valid after this returns.
void DebugEvent_RegisterBuiltins() { BuiltinFunction_RegisterTable(BuiltinTable_Of(kDebugEventBuiltins)); }
