// Timelines: lists of moments (a step number with an action) kept in ascending time order, and
// the timeline registry read from TMLN.
#pragma once
#include <cstdint>
#include <vector>

#include "runtime/core/memory/memory.h"
#include "runtime/data/data_image.h"

class CEvent;
class CInstance;

class CTimeLine {
 public:
  SW_ENGINE_ALLOC
  CTimeLine() = default;
  virtual ~CTimeLine() { Clear(); }
  CTimeLine(const CTimeLine&) = delete;
  CTimeLine& operator=(const CTimeLine&) = delete;

  // A moment's action slot: a CEvent owned by the timeline, a script reference stored as
  // (routine index * 2) + 1 (lowest bit set, never deleted), or null.
  static bool IsScriptReference(const CEvent* slot) { return (uintptr_t(slot) & 1) != 0; }
  static int32_t ScriptReferenceIndex(const CEvent* slot) { return int32_t(intptr_t(slot) >> 1); }

  // Reads a TMLN entry's moments (n pairs {time, action-list offset} at `pairs`). False with a
  // load error when an offset lies outside the image.
  bool Load(const DataChunk& chunk, int32_t index, uint32_t pairs, uint32_t count);
  void Clear();
  int32_t GetCount() const { return int32_t(m_actions.size()); }
  int32_t GetTime(int32_t i) const;
  CEvent* GetEvent(int32_t i) const;
  int32_t FindMoment(int32_t time) const;
  int32_t FirstMomentAtOrAfter(double position) const;
  int32_t LastMomentAtOrBefore(double position) const;
  void AddMoment(int32_t time, int32_t scriptId);
  void SetMomentScript(int32_t time, int32_t scriptId);
  void ClearMoment(int32_t time);

 private:
  static void Release(CEvent* slot);
  std::vector<CEvent*> m_actions;
  std::vector<int32_t> m_times;
};

void TimeLine_Init();
bool TimeLine_Load(const DataChunk& chunk);
CTimeLine* TimeLine_Get(int32_t index);
bool TimeLine_Exists(int32_t index);
int32_t TimeLine_GetCount();
// How many timelines the table holds (runtime/core/metering/metered_creations.h).
class MeteredTables;
void TimeLine_ReportTables(MeteredTables& tables);
const char* TimeLine_GetName(int32_t index);
int32_t TimeLine_FindByName(const char* name);
void TimeLine_ListIds(std::vector<int32_t>& out);
// A new empty time line named "__newtimeline<index>"; -1 without memory for it.
int32_t TimeLine_Add();
bool TimeLine_Delete(int32_t index);
bool TimeLine_Prepare();
void TimeLine_Free();

// Performs moment `moment` of timeline `index` on an instance: the event code, or the script (or
// builtin) a script reference names. A moment without an action does nothing. The error context
// names the timeline and the moment's time while it runs. False when nothing ran.
bool TimeLine_PerformMoment(int32_t index, int32_t moment, CInstance* self, CInstance* other);
