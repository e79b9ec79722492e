#include "runtime/sequences/time_sources/time_source_layer.h"

#include <limits>

#include "runtime/core/console.h"
#include "runtime/core/hash_map.h"
#include "runtime/core/metering/metered_creations.h"
#include "runtime/sequences/time_sources/time_source.h"

namespace {

// id -> source; made on first use with roots 0 and 1 in it.
CHashMap<int32_t, CTimeSource*>& SourceRegistry() {
  static CHashMap<int32_t, CTimeSource*>* map = [] {
    MemoryMeterGrant grant;  // the registry of the run, made once
    auto* m = new CHashMap<int32_t, CTimeSource*>();
    m->Insert(TIMESOURCE_GLOBAL, TimeSource_Root(TIMESOURCE_GLOBAL));
    m->Insert(TIMESOURCE_GAME, TimeSource_Root(TIMESOURCE_GAME));
    return m;
  }();
  return *map;
}

void SourceNotFound(int32_t id) { OutputConsole().Output("Error: Index %d does not correspond to an existing time source\n", id); }

// The registered source, or null after the not-found message.
CTimeSource* FindSource(int32_t id) {
  auto* e = SourceRegistry().Find(id);
  if (e) return e->value;
  SourceNotFound(id);
  return nullptr;
}

bool IsConfigurableSource(const CTimeSource* s) {
  return s->sourceType == TIMESOURCE_CONFIGURABLE || s->sourceType == TIMESOURCE_SELF_DESTRUCTING;
}
bool IsStatefulSource(const CTimeSource* s) {
  return s->sourceType == TIMESOURCE_STATEFUL_ROOT || s->sourceType == TIMESOURCE_CONFIGURABLE;
}

// A configurable source by id; null after the not-found text or `refusal` (null: silently).
CConfigurableTimeSource* FindConfigurableSource(int32_t id, const char* refusal) {
  CTimeSource* s = FindSource(id);
  if (!s) return nullptr;
  if (IsConfigurableSource(s)) return static_cast<CConfigurableTimeSource*>(s);
  if (refusal) OutputConsole().Output("%s", refusal);
  return nullptr;
}

// A stateful source (root 1 or a configurable one) by id; null after the not-found text or the
// stateless refusal.
CStatefulTimeSource* FindStatefulSource(int32_t id) {
  CTimeSource* s = FindSource(id);
  if (!s) return nullptr;
  if (IsStatefulSource(s)) return static_cast<CStatefulTimeSource*>(s);
  OutputConsole().Output("Error: Cannot change the state of a stateless built-in time source\n");
  return nullptr;
}

// Children first, depth first, then the source itself.
void UnregisterSubtree(CTimeSource* s) {
  for (int32_t i = 0; i < s->ChildCount(); ++i) UnregisterSubtree(s->Child(i));
  if (s->sourceType == TIMESOURCE_CONFIGURABLE) SourceRegistry().Remove(s->id);
}

// Removes a source whose callback is not running now, or marks it for its parent to remove
// after the call.
void RemoveOrMarkSource(CConfigurableTimeSource* s, bool running) {
  if (running) s->MarkDestroyed(false);
  else s->parent->DestroyChild(s);
}

// The source and everything under it leave the registry and go (once a running callback returns).
void DestroyTree(CConfigurableTimeSource* s) {
  UnregisterSubtree(s);
  if (s->FindRunning()) s->MarkDestroyed(true);
  else s->parent->DestroyChild(s);
}

// A source a bounded run made, by its id: a registered one, or a call-later source; null once gone.
CConfigurableTimeSource* FindMade(int32_t id, bool* registered) {
  *registered = false;
  if (const auto* e = SourceRegistry().Find(id)) {
    *registered = true;
    return static_cast<CConfigurableTimeSource*>(e->value);
  }
  CTimeSource* root = TimeSource_Root(TIMESOURCE_CALL_LATER);
  for (int32_t i = 0; i < root->ChildCount(); ++i)
    if (CConfigurableTimeSource* s = root->Child(i)->FindById(id)) return s;
  return nullptr;
}

// Notes a source a bounded run made. If the run fails, it is taken back, with what it made
// under it, when it is still there (quietly: the code may have destroyed it itself) and the
// game does not name it; its callback and arguments are what it holds, and its parent, whose
// take-back would destroy it with the tree.
void NoteMade(CConfigurableTimeSource* made) {
  const auto takeBack = [](int64_t id) {
    bool registered = false;
    CConfigurableTimeSource* s = FindMade(int32_t(id), &registered);
    if (!s) return;
    if (registered) DestroyTree(s);
    else RemoveOrMarkSource(s, s->inCallback);
  };
  const auto contents = [](int64_t id, MeteredCensus& census) {
    bool registered = false;
    if (CConfigurableTimeSource* s = FindMade(int32_t(id), &registered)) {
      if (s->callbackHolder) census.Object(s->callbackHolder);
      census.Ref(REFTYPE_TIME_SOURCE, s->parent->id);
    }
    return true;
  };
  Metered_NoteCreated(takeBack, made->id, MeteredName::Ref(REFTYPE_TIME_SOURCE, made->id), contents);
}

// The callbacks and arguments of the sources under `s` that the run did not make (a run may
// have given an older source a new callback, whose holder is then the run's own object).
void ReportSources(const CTimeSource* s, MeteredCensus& census) {
  for (int32_t i = 0; i < s->ChildCount(); ++i) {
    const CConfigurableTimeSource* child = s->Child(i);
    if (child->callbackHolder && !census.MadeByRun(REFTYPE_TIME_SOURCE, child->id)) census.Object(child->callbackHolder);
    ReportSources(child, census);
  }
}

constexpr const char* kCannotDestroySource = "Error: Cannot destroy a built-in time source\n";
constexpr const char* kCannotResetSource = "Error: Cannot reset a built-in time source\n";

}  // namespace

int32_t TimeSource_Create(int32_t parentId, double period, int32_t units, const RValue* callback,
                          const RValue* args, int64_t reps, int32_t expiryType) {
  CTimeSource* parent = FindSource(parentId);
  if (!parent) return -1;
  CConfigurableTimeSource* s = parent->AddConfigurableChild(period, units, callback, args, reps, expiryType);
  if (!s) {
    OutputConsole().Output("Error: Failed to create the time source\n");
    return -1;
  }
  if (!SourceRegistry().Insert(s->id, s)) {
    RemoveOrMarkSource(s, false);
    OutputConsole().Output("Error: Failed to create the time source\n");
    return -1;
  }
  NoteMade(s);
  return s->id;
}

void TimeSource_Destroy(int32_t id) {
  CConfigurableTimeSource* s = FindConfigurableSource(id, kCannotDestroySource);
  if (!s) return;
  if (s->ChildCount() > 0) {
    OutputConsole().Output("Error: Cannot destroy the time source (index %d) until its children have been destroyed\n",
                           id);
    return;
  }
  UnregisterSubtree(s);
  RemoveOrMarkSource(s, s->inCallback);
}

void TimeSource_DestroyTree(int32_t id) {
  if (CConfigurableTimeSource* s = FindConfigurableSource(id, kCannotDestroySource)) DestroyTree(s);
}

void TimeSource_Start(int32_t id) {
  if (CStatefulTimeSource* s = FindStatefulSource(id)) s->Start();
}
void TimeSource_Pause(int32_t id) {
  if (CStatefulTimeSource* s = FindStatefulSource(id)) s->PauseTree();
}
void TimeSource_Resume(int32_t id) {
  if (CStatefulTimeSource* s = FindStatefulSource(id)) s->ResumeTree();
}
void TimeSource_Stop(int32_t id) {
  if (CConfigurableTimeSource* s = FindConfigurableSource(id, "Error: Cannot stop a built-in time source\n")) s->StopTree();
}
void TimeSource_Reset(int32_t id) {
  if (CConfigurableTimeSource* s = FindConfigurableSource(id, kCannotResetSource)) s->Reset();
}

void TimeSource_Reconfigure(int32_t id, double period, int32_t units, const RValue* callback, const RValue* args,
                            int64_t reps, int32_t expiryType) {
  if (CConfigurableTimeSource* s = FindConfigurableSource(id, kCannotResetSource))
    s->Configure(period, units, callback, args, reps, expiryType);
}

double TimeSource_GetPeriod(int32_t id) {
  const CConfigurableTimeSource* s = FindConfigurableSource(id, nullptr);
  return s ? s->PeriodInUnits() : -1;
}
double TimeSource_GetTimeRemaining(int32_t id) {
  const CConfigurableTimeSource* s = FindConfigurableSource(id, nullptr);
  return s ? s->TimeRemainingInUnits() : -1;
}
int64_t TimeSource_GetRepsCompleted(int32_t id) {
  const CConfigurableTimeSource* s = FindConfigurableSource(id, nullptr);
  return s ? s->repsCompleted : -1;
}
int64_t TimeSource_GetRepsRemaining(int32_t id) {
  const CConfigurableTimeSource* s = FindConfigurableSource(id, nullptr);
  return s ? s->repsRemaining : -1;
}
int32_t TimeSource_GetUnits(int32_t id) {
  const CConfigurableTimeSource* s = FindConfigurableSource(id, nullptr);
  return s ? s->units : -1;
}
int32_t TimeSource_GetState(int32_t id) {
  CTimeSource* s = FindSource(id);
  return s && IsStatefulSource(s) ? static_cast<CStatefulTimeSource*>(s)->state : -1;
}
int32_t TimeSource_GetParent(int32_t id) {
  CConfigurableTimeSource* s = FindConfigurableSource(id, nullptr);
  return s ? s->parent->id : -1;
}

bool TimeSource_GetChildren(int32_t id, std::vector<int32_t>* ids) {
  CTimeSource* s = FindSource(id);
  if (!s) return false;
  ids->clear();
  for (int32_t i = 0; i < s->ChildCount(); ++i) ids->push_back(s->Child(i)->id);
  return true;
}

bool TimeSource_Exists(int32_t id) { return SourceRegistry().Contains(id); }

int32_t TimeSource_CallLater(double period, int32_t units, const RValue* callback, bool repeat) {
  CConfigurableTimeSource* s =
      TimeSource_Root(TIMESOURCE_CALL_LATER)->AddSelfDestructingChild(period, units, callback, repeat);
  if (!s) {
    OutputConsole().Output("Error: Failed to create the time source\n");
    return -1;
  }
  NoteMade(s);
  return s->id;
}

void TimeSource_CancelCallLater(int32_t id) {
  if (id >= TIMESOURCE_GLOBAL && id <= TIMESOURCE_CALL_LATER) {
    OutputConsole().Output("%s", kCannotDestroySource);
    return;
  }
  CTimeSource* root = TimeSource_Root(TIMESOURCE_CALL_LATER);
  CConfigurableTimeSource* s = nullptr;
  for (int32_t i = 0; i < root->ChildCount() && !s; ++i) s = root->Child(i)->FindById(id);
  if (!s) {
    SourceNotFound(id);
    return;
  }
  RemoveOrMarkSource(s, s->inCallback);
}

int32_t TimeSource_Count() {
  // Roots 0 and 1 are in the registry but were not made by scripts.
  return SourceRegistry().count - 2 + TimeSource_Root(TIMESOURCE_CALL_LATER)->ChildCount();
}

void TimeSource_ReportTables(MeteredTables& tables) { tables.Table("time sources", size_t(TimeSource_Count())); }

double Time_BpmToSeconds(double bpm) { return bpm > 0 ? 60.0 / bpm : std::numeric_limits<double>::infinity(); }
double Time_SecondsToBpm(double seconds) {
  return seconds > 0 ? 60.0 / seconds : std::numeric_limits<double>::infinity();
}

void TimeSource_AdvanceWallClock(int64_t microseconds) {
  TimeSource_Root(TIMESOURCE_GLOBAL)->Advance(microseconds);
  TimeSource_Root(TIMESOURCE_CALL_LATER)->Advance(microseconds);
}

void TimeSource_TickRoots(int64_t deltaTime) {
  CTimeSource* global = TimeSource_Root(TIMESOURCE_GLOBAL);
  CTimeSource* callLater = TimeSource_Root(TIMESOURCE_CALL_LATER);
  CTimeSource* game = TimeSource_Root(TIMESOURCE_GAME);
  global->PropagateDelta();
  callLater->PropagateDelta();
  game->Advance(deltaTime);
  game->PropagateDelta();
  global->UpdateChildren();
  callLater->UpdateChildren();
  game->UpdateChildren();
}

void TimeSource_Clear() {
  TimeSource_ResetTree();
  CHashMap<int32_t, CTimeSource*>& r = SourceRegistry();
  r.Clear();
  r.Insert(TIMESOURCE_GLOBAL, TimeSource_Root(TIMESOURCE_GLOBAL));
  r.Insert(TIMESOURCE_GAME, TimeSource_Root(TIMESOURCE_GAME));
}

void TimeSource_ReportHeld(MeteredCensus& census) {
  for (const int32_t root : {0, 1, int32_t(TIMESOURCE_CALL_LATER)})
    if (const CTimeSource* r = TimeSource_Root(root)) ReportSources(r, census);
}
