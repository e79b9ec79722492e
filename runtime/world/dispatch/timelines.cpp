/*
 * Keeps a table of timelines addressed by index and runs their moments on instances. The table
 * comes from the data file or grows at run time, and is created on first need by whichever of the
 * two comes first. Each timeline holds its times and actions in two parallel arrays, so every edit
 * must touch both at the same position. The searches by position rely on ascending times.
 * TimeLine_PerformMoment decodes an action slot and either executes its event or calls the script
 * or builtin it refers to.
 */
#include "runtime/world/dispatch/timelines.h"

#include <cstdio>
#include <cstring>

#include "runtime/code/builtins.h"
#include "runtime/code/code_call.h"
#include "runtime/code/error.h"
#include "runtime/core/metering/metered_creations.h"
#include "runtime/data/counted_list.h"
#include "runtime/data/general_info.h"
#include "runtime/data/script_registry.h"
#include "runtime/world/dispatch/event.h"

namespace {

// The slot owns `timeline` and `owned`, but copying it copies only the pointers. After a move
// inside the table the old place must be overwritten, or both would be freed.
struct TimeLineSlot {
  CTimeLine* timeline;
  const char* name;  // into the image, or `owned`
  char* owned;       // runtime-allocated name (added timelines)
};
std::vector<TimeLineSlot>* g_timelines = nullptr;

void FreeSlot(TimeLineSlot& s) {
  delete s.timeline;
  MM_FREE(s.owned);
  s = TimeLineSlot{nullptr, nullptr, nullptr};
}

}  // namespace

// ---- CTimeLine ------------------------------------------------------------------------------------

void CTimeLine::Release(CEvent* slot) {
  if (slot && !IsScriptReference(slot)) delete slot;
}

void CTimeLine::Clear() {
  for (CEvent* a : m_actions) Release(a);
  m_actions.clear();
  m_times.clear();
}

bool CTimeLine::Load(const DataChunk& c, int32_t index, uint32_t pairs, uint32_t count) {
  Clear();
  // The first test keeps the subtraction from wrapping below zero. The 64-bit product matters too:
  // a count of 0x20000000 times 8 would be 0 in 32 bits and pass.
  if (pairs > c.ImageSize() || uint64_t(count) * 8 > c.ImageSize() - pairs) {
    LoadGame_ChunkError(c, "timeline %d: %u moments at offset %u run past the end of the file", index, count, pairs);
    return false;
  }
  // The entry ({name, count} and the pairs) is charged before anything is made from it.
  if (!LoadGame_ChargeRecord(c, 8 + uint64_t(count) * 8, "timeline", uint32_t(index))) return false;
  // Both arrays get their full length with null actions first, so a failure part way leaves a
  // timeline that Clear can still release.
  m_actions.assign(count, nullptr);
  m_times.assign(count, 0);
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t time = 0, list = 0;
    c.Word(pairs + 8 * i, &time);
    c.Word(pairs + 8 * i + 4, &list);
    // A moment whose list offset is 0 keeps code -1 and still gets an event object.
    int32_t code = -1;
    if (list != 0 && !Event_ReadActionList(c, list, &code)) {
      LoadGame_ChunkError(c, "timeline %d: the actions of moment %u lie outside the file", index, i);
      return false;
    }
    if (!LoadGame_CheckCodeIndex(c, code, RoutineKind::TimelineMoment, "timeline %d: moment %u", index, i))
      return false;
    // Times stay in file order; nothing here sorts them.
    m_times[i] = int32_t(time);
    CEvent* e = new CEvent;
    if (!e) {
      LoadGame_ChunkError(c, "timeline %d: no memory for moment %u", index, i);
      return false;
    }
    e->Load(code);
    m_actions[i] = e;
  }
  return true;
}

int32_t CTimeLine::GetTime(int32_t i) const {
  // An index out of range gives 0, which is also a valid time, so callers check the index against
  // GetCount.
  return (i >= 0 && i < int32_t(m_times.size())) ? m_times[size_t(i)] : 0;
}
CEvent* CTimeLine::GetEvent(int32_t i) const {
  return (i >= 0 && i < int32_t(m_actions.size())) ? m_actions[size_t(i)] : nullptr;
}

int32_t CTimeLine::FindMoment(int32_t time) const {
  for (size_t i = 0; i < m_times.size(); ++i)
    if (m_times[i] == time) return int32_t(i);
  return -1;
}

// Returns the moment count when no time is late enough. With times 0, 4, 5 a position of 4.5 gives
// index 2, while LastMomentAtOrBefore gives index 1.
int32_t CTimeLine::FirstMomentAtOrAfter(double position) const {
  for (size_t i = 0; i < m_times.size(); ++i)
    if (double(m_times[i]) >= position) return int32_t(i);
  return int32_t(m_times.size());
}

int32_t CTimeLine::LastMomentAtOrBefore(double position) const {
  for (size_t i = m_times.size(); i-- > 0;)
    if (double(m_times[i]) <= position) return int32_t(i);
  return -1;
}

void CTimeLine::AddMoment(int32_t time, int32_t scriptId) {
  // Scans from the end for the last time not above the new one. Adding 15 to 0, 10, 20 stops at
  // index 1 and inserts at 2; a time already present keeps its action and nothing is added.
  int32_t at = int32_t(m_times.size()) - 1;
  while (at >= 0 && double(m_times[size_t(at)]) > double(time)) --at;
  if (at >= 0 && m_times[size_t(at)] == time) return;
  size_t pos = size_t(at + 1);
  m_times.insert(m_times.begin() + ptrdiff_t(pos), time);
  // The id is widened before doubling so that the product is formed at pointer width. Id 100003
  // becomes 200007, and ScriptReferenceIndex shifts it back to 100003.
  CEvent* ref = reinterpret_cast<CEvent*>(intptr_t(scriptId) * 2 + 1);
  m_actions.insert(m_actions.begin() + ptrdiff_t(pos), ref);
}

void CTimeLine::SetMomentScript(int32_t time, int32_t scriptId) {
  int32_t i = FindMoment(time);
  if (i < 0) return;
  Release(m_actions[size_t(i)]);
  m_actions[size_t(i)] = reinterpret_cast<CEvent*>(intptr_t(scriptId) * 2 + 1);
}

void CTimeLine::ClearMoment(int32_t time) {
  // With no moments the clamp below would give index -1.
  if (m_times.empty()) return;
  int32_t i = FirstMomentAtOrAfter(double(time));
  if (i >= int32_t(m_times.size())) i = int32_t(m_times.size()) - 1;
  if (m_times[size_t(i)] != time) return;
  Release(m_actions[size_t(i)]);
  // Both arrays keep their length: the later moments move down and the last slot is emptied.
  for (size_t k = size_t(i); k + 1 < m_actions.size(); ++k) {
    m_actions[k] = m_actions[k + 1];
    m_times[k] = m_times[k + 1];
  }
  // Without this the last two slots could hold the same event and Clear would delete it twice.
  // Clearing 10 from times 10, 20, 30 leaves 20, 30, 30 with a null last action, and GetCount
  // still returns 3.
  m_actions.back() = nullptr;
}

// ---- registry -------------------------------------------------------------------------------------

void TimeLine_Init() {
  TimeLine_Free();
  g_timelines = new std::vector<TimeLineSlot>();
}

bool TimeLine_Load(const DataChunk& c) {
  if (!g_timelines) g_timelines = new std::vector<TimeLineSlot>();
  CountedList list;
  // The list is read before the old timelines are freed, so a failure here leaves the existing
  // ones in place.
  if (!list.Read(c, "timeline")) return false;
  const uint32_t count = list.Count();
  for (TimeLineSlot& s : *g_timelines) FreeSlot(s);
  g_timelines->assign(count, TimeLineSlot{nullptr, nullptr, nullptr});
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t entry = list.Item(i);
    // A zero entry stays an empty slot, which keeps later indices equal to those in the file.
    if (entry == 0) continue;
    const char* name = nullptr;
    uint32_t moments = 0;
    if (!list.Name(i, &name) || !list.Word(i, 4, &moments)) return false;
    TimeLineSlot& s = (*g_timelines)[i];
    s.timeline = new CTimeLine;
    s.name = name;
    if (!s.timeline) {
      LoadGame_ChunkError(c, "timeline %u: no memory for it", i);
      return false;
    }
    // The timeline is already in the table, so TimeLine_Free releases it if this fails. The pairs
    // start after the entry's two 4-byte words, name and count.
    if (!s.timeline->Load(c, int32_t(i), entry + 8, moments)) return false;
  }
  return true;
}

CTimeLine* TimeLine_Get(int32_t index) {
  if (!g_timelines || index < 0 || index >= int32_t(g_timelines->size())) return nullptr;
  return (*g_timelines)[size_t(index)].timeline;
}
bool TimeLine_Exists(int32_t index) { return TimeLine_Get(index) != nullptr; }
int32_t TimeLine_GetCount() { return g_timelines ? int32_t(g_timelines->size()) : 0; }
void TimeLine_ReportTables(MeteredTables& tables) {
  size_t live = 0;
  for (int32_t i = 0; i < TimeLine_GetCount(); ++i) live += TimeLine_Exists(i);
  tables.Table("timelines", live);
}

const char* TimeLine_GetName(int32_t index) {
  // An added timeline's name is freed with it, so the returned pointer must not be kept past
  // TimeLine_Delete.
  if (!TimeLine_Get(index)) return "<undefined>";
  const char* n = (*g_timelines)[size_t(index)].name;
  return n ? n : "<undefined>";
}

int32_t TimeLine_FindByName(const char* name) {
  if (!g_timelines || !name) return -1;
  for (size_t i = 0; i < g_timelines->size(); ++i) {
    const TimeLineSlot& s = (*g_timelines)[i];
    if (s.timeline && s.name && strcmp(s.name, name) == 0) return int32_t(i);
  }
  return -1;
}

void TimeLine_ListIds(std::vector<int32_t>& out) {
  if (!g_timelines) return;
  for (size_t i = 0; i < g_timelines->size(); ++i)
    if ((*g_timelines)[i].timeline) out.push_back(int32_t(i));
}

int32_t TimeLine_Add() {
  if (!g_timelines) g_timelines = new std::vector<TimeLineSlot>();
  // Emptied slots are not reused: the new index is the table's length, which TimeLine_Delete does
  // not shrink.
  int32_t index = int32_t(g_timelines->size());
  char name[64];
  snprintf(name, sizeof name, "__newtimeline%d", index);
  TimeLineSlot s{new CTimeLine, nullptr, String_Duplicate(name)};
  if (!s.timeline || !s.owned) {
    FreeSlot(s);  // without memory for both, no slot
    return -1;
  }
  s.name = s.owned;
  g_timelines->push_back(s);
  return index;
}

bool TimeLine_Delete(int32_t index) {
  if (!TimeLine_Get(index)) return false;
  std::vector<TimeLineSlot>& r = *g_timelines;
  // Deleting index 0 of A, B, C leaves B, C and an empty slot, so an index held elsewhere for a
  // later timeline now names its successor or nothing.
  FreeSlot(r[size_t(index)]);
  // Later timelines move down one index with their names; the last slot is left empty.
  for (size_t k = size_t(index); k + 1 < r.size(); ++k) r[k] = r[k + 1];
  r.back() = TimeLineSlot{nullptr, nullptr, nullptr};
  return true;
}

bool TimeLine_Prepare() {
  if (!g_timelines) return true;
  for (size_t i = 0; i < g_timelines->size(); ++i) {
    CTimeLine* t = (*g_timelines)[i].timeline;
    if (!t) continue;
    for (int32_t m = 0; m < t->GetCount(); ++m) {
      ErrorEventScope context(EVENT_TIMELINE_MOMENT, t->GetTime(m), int32_t(i));
      CEvent* e = t->GetEvent(m);
      // Script references must be skipped, since their odd value is not an address.
      if (e && !CTimeLine::IsScriptReference(e)) e->Prepare();
    }
  }
  return true;
}

void TimeLine_Free() {
  if (!g_timelines) return;
  for (TimeLineSlot& s : *g_timelines) FreeSlot(s);
  delete g_timelines;
  g_timelines = nullptr;
}

bool TimeLine_PerformMoment(int32_t index, int32_t moment, CInstance* self, CInstance* other) {
  CTimeLine* t = TimeLine_Get(index);
  if (!t) return false;
  CEvent* action = t->GetEvent(moment);
  if (!action) return false;  // a cleared moment has no action
  // An error in the moment names the time line and the moment's time.
  ErrorEventScope context(EVENT_TIMELINE_MOMENT, t->GetTime(moment), index);
  if (!CTimeLine::IsScriptReference(action)) return action->Execute(self, other);
  int32_t routine = CTimeLine::ScriptReferenceIndex(action);
  RValue result;
  // The result must be a valid value even when no routine runs, because it is released below on
  // every normal path.
  result.ConstructUndefined();
  bool ran = false;
  // Ids from 100000 up go to Script_Execute; lower ones index the builtin table. Both are called
  // without arguments and their result is discarded.
  if (routine >= 100000) {
    ran = Script_Execute(routine, self, other, 0, &result, nullptr);
  } else if (routine >= 0 && routine < BuiltinFunction_Count()) {
    const BuiltinFunctionEntry* b = BuiltinFunction_Entry(routine);
    if (b && b->routine) {
      b->routine(result, self, other, 0, nullptr);
      ran = true;
    }
  }
  RValue::FreeIfOwning(result);
  return ran;
}
