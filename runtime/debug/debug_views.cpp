#include "runtime/debug/debug_views.h"

#include <algorithm>

#include "runtime/core/memory/memory.h"
#include "runtime/core/metering/metered_creations.h"
#include "runtime/core/objects/object_classes.h"
#include "runtime/core/overlay_switches.h"
#include "runtime/core/variable_ids.h"

namespace {
struct DebugViewState {
  std::vector<DbgRef> refs;
  std::vector<DBGView*> views;
  DBGView* current = nullptr;
  std::vector<DbgFontRequest> fonts;
};
DebugViewState& Views() {
  static DebugViewState state;
  return state;
}

// A weak reference to the owner, or null without memory for the whole of one. It is on the
// owner's list of weak references, so that the owner's end clears it: one that only pointed at
// its owner kept the address of a freed object (the views read through it, and the reference's
// own end read the freed object's list).
CWeakRef* WeakTo(TdObjectBase* owner) {
  auto* w = new CWeakRef();
  if (!w || !w->Whole()) return nullptr;  // (a part-made one is garbage the collector frees)
  w->SetTarget(owner);
  if (!owner->AddWeakRef(w)) {
    w->SetTarget(nullptr);
    return nullptr;
  }
  return w;
}

// What a failed bounded run (a debugger's watch) made in the views is taken back, newest first:
// the references it registered (the last ones), the views and sections it made and the controls
// it added (the last of their section). One already gone is left alone.
void NoteViewPart(MeteredUndo undo, const void* what) { Metered_NoteCreated(undo, int64_t(reinterpret_cast<intptr_t>(what))); }
void DropViewRef(int64_t slot) {
  std::vector<DbgRef>& refs = Views().refs;
  if (int64_t(refs.size()) != slot + 1) return;
  if (CWeakRef* owner = refs.back().owner) {
    owner->SetTarget(nullptr);  // off its owner's list too, which would keep it
    GCObjectContainer_Remove(owner);
  }
  refs.pop_back();
}
void DropUserView(int64_t view) { DbgView_Delete(reinterpret_cast<const void*>(intptr_t(view))); }
void DropViewSection(int64_t section) { DbgSection_Delete(reinterpret_cast<const void*>(intptr_t(section))); }
void DropViewControl(int64_t section) {
  for (DBGView* v : Views().views)
    for (DBGSection* s : v->sections)
      if (s == reinterpret_cast<const DBGSection*>(intptr_t(section)) && !s->controls.empty()) return s->controls.pop_back();
}
void ShowViews() { DebugOverlayFlags |= OVERLAY_SHOWN | OVERLAY_VIEWS; }
std::string VariableName(int32_t id) {
  const char* n = Variable_GetName(id);
  return n ? n : "";
}
}  // namespace

DBGView::~DBGView() {
  for (DBGSection* s : sections) delete s;
}

int32_t DbgRef_Register(const DbgRef& ref) {
  Views().refs.push_back(ref);
  const int32_t slot = int32_t(Views().refs.size()) - 1;
  if (ref.owner) GC_KeepAlive(ref.owner);  // for the run, once the reference is in
  Metered_NoteCreated(DropViewRef, slot, MeteredName::Ref(REFTYPE_DBGREF, slot));
  return slot;
}
int32_t DbgRef_Count() { return int32_t(Views().refs.size()); }
const DbgRef* DbgRef_Get(int32_t slot) {
  return slot >= 0 && slot < DbgRef_Count() ? &Views().refs[size_t(slot)] : nullptr;
}

int32_t DbgRef_Create(const char* name, TdObjectBase* owner, int32_t variableId, int32_t arrayIndex) {
  DbgRef r;
  r.name = name ? name : "";
  if (owner && !(r.owner = WeakTo(owner))) return -1;
  r.variableId = variableId;
  r.arrayIndex = arrayIndex;
  return DbgRef_Register(r);
}
int32_t DbgRef_CreateWithIndexRef(const char* name, TdObjectBase* owner, int32_t variableId, int32_t indexRef) {
  const int32_t slot = DbgRef_Create(name, owner, variableId, kDbgNoIndex);
  if (slot >= 0) Views().refs[size_t(slot)].indexRef = indexRef;
  return slot;
}
int32_t DbgRef_CreateIndexedByRef(int32_t ref, int32_t indexRef) {
  const DbgRef* base = DbgRef_Get(ref);
  DbgRef r;
  r.name = (base ? base->name : std::string()) + "[]";
  r.parent = ref;
  r.indexRef = indexRef;
  return DbgRef_Register(r);
}
int32_t DbgRef_CreateElement(int32_t ref, int32_t arrayIndex) {
  const DbgRef* base = DbgRef_Get(ref);
  DbgRef r;
  r.name = base ? base->name : std::string();
  if (arrayIndex != kDbgNoIndex) r.name.append("[").append(std::to_string(arrayIndex)).append("]");
  r.parent = ref;
  r.arrayIndex = arrayIndex;
  return DbgRef_Register(r);
}
int32_t DbgRef_CreateMember(int32_t ref, int32_t variableId, int32_t arrayIndex) {
  const DbgRef* base = DbgRef_Get(ref);
  DbgRef r;
  r.name = (base ? base->name + "." : std::string()) + VariableName(variableId);
  r.parent = ref;
  r.variableId = variableId;
  r.arrayIndex = arrayIndex;
  return DbgRef_Register(r);
}

DBGView* DbgView_Create(const char* name, bool visible, int32_t x, int32_t y, int32_t width, int32_t height) {
  auto* v = new DBGView();
  if (!v) return nullptr;
  v->name = name ? name : "";
  v->visible = visible;
  v->x = x, v->y = y, v->width = width, v->height = height;
  Views().views.push_back(v);
  Views().current = v;
  NoteViewPart(DropUserView, v);
  ShowViews();
  return v;
}
bool DbgView_Delete(const void* view) {
  DebugViewState& st = Views();
  auto it = std::find(st.views.begin(), st.views.end(), view);
  if (it == st.views.end()) return false;
  DBGView* v = *it;
  st.views.erase(it);
  if (st.current == v) st.current = st.views.empty() ? nullptr : st.views.back();
  delete v;
  return true;
}
DBGView* DbgView_Current() { return Views().current; }
const std::vector<DBGView*>& DbgView_All() { return Views().views; }

namespace {
DBGView* CurrentOrDefault() {
  if (!Views().current) DbgView_Create("Default", true, -1, -1, 500, 400);
  return Views().current;
}
}  // namespace

DBGSection* DbgView_AddSection(const char* name) {
  DBGView* v = CurrentOrDefault();
  auto* s = v ? new DBGSection() : nullptr;
  if (!s) return nullptr;
  s->name = name ? name : "";
  v->sections.push_back(s);
  NoteViewPart(DropViewSection, s);
  ShowViews();
  return s;
}
bool DbgSection_Delete(const void* section) {
  DebugViewState& st = Views();
  for (DBGView* v : st.views) {
    auto it = std::find(v->sections.begin(), v->sections.end(), section);
    if (it == v->sections.end()) continue;
    delete *it;
    v->sections.erase(it);
    return true;
  }
  return false;
}

bool DbgView_AddControl(const DbgControl& control) {
  if (control.kind != DBG_SAME_LINE && control.kind != DBG_TEXT && !DbgRef_Get(control.ref)) return false;
  if (control.kind == DBG_TEXT && control.ref != -1 && !DbgRef_Get(control.ref)) return false;
  if (control.kind == DBG_SPRITE && !DbgRef_Get(control.frameRef)) return false;
  DBGView* v = CurrentOrDefault();
  if (!v || (v->sections.empty() && !DbgView_AddSection("Default"))) return false;
  v->sections.back()->controls.push_back(control);
  NoteViewPart(DropViewControl, v->sections.back());
  ShowViews();
  return true;
}
bool DbgView_UserViewsShown() { return (DebugOverlayFlags & OVERLAY_VIEWS) != 0; }

void DbgFont_QueueGlyphs(const uint8_t* bytes, int32_t length, int32_t size, int32_t range) {
  if (!bytes || length < 0) return;
  // The request keeps a copy of the font file in a standard container: charged first. A failed
  // bounded run takes back the request it queued (the last one, when it is still queued).
  if (!MemoryManager_ChargeMeter(uint64_t(length) + sizeof(DbgFontRequest))) return;
  std::vector<DbgFontRequest>& fonts = Views().fonts;
  fonts.push_back(DbgFontRequest{std::vector<uint8_t>(bytes, bytes + length), size, range});
  Metered_NoteCreated(
      [](int64_t slot) {
        std::vector<DbgFontRequest>& queued = Views().fonts;
        if (int64_t(queued.size()) == slot + 1) queued.pop_back();
      },
      int64_t(fonts.size()) - 1);
}
const std::vector<DbgFontRequest>& DbgFont_Queued() { return Views().fonts; }
void DbgFont_ClearQueue() { Views().fonts.clear(); }

void DebugViews_ReportTables(MeteredTables& tables) {
  const DebugViewState& st = Views();
  size_t sections = 0, controls = 0;
  for (const DBGView* v : st.views) {
    sections += v->sections.size();
    for (const DBGSection* s : v->sections) controls += s->controls.size();
  }
  tables.Table("debug references", st.refs.size());
  tables.Table("debug views", st.views.size());
  tables.Table("debug view sections", sections);
  tables.Table("debug view controls", controls);
  tables.Table("debug font requests", st.fonts.size());
}

void DebugViews_Reset() {
  DebugViewState& st = Views();
  for (DBGView* v : st.views) delete v;
  st = DebugViewState{};
  DebugOverlayFlags &= ~OVERLAY_VIEWS;
}
