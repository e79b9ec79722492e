// The dbg_* builtins and ref_create: scripts build panels of the debug overlay from views,
// sections and controls bound to debug references. The builtins parse their arguments and hand
// them to the overlay's model (debug_views.h). They close the "Graphic.." family.
#include "runtime/debug/debug_view_builtins.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "runtime/code/arguments.h"
#include "runtime/code/builtins.h"
#include "runtime/code/callable.h"
#include "runtime/core/array.h"
#include "runtime/core/error_report.h"
#include "runtime/core/memory/memory.h"
#include "runtime/core/metering/metered_creations.h"
#include "runtime/core/objects/gc.h"
#include "runtime/core/objects/object.h"
#include "runtime/core/objects/object_services.h"
#include "runtime/core/variable_ids.h"
#include "runtime/debug/debug_views.h"
#include "runtime/files/save_area.h"
#include "runtime/world/instances/instance.h"
#include "runtime/world/instances/instance_walk.h"

namespace {

#define DBG_FN(name) void name(RValue& r, CInstance* self, CInstance* other, int argc, RValue* a)

int32_t g_dbgFunctionCounter = 0;  // names the globals that hold button functions

// The global a button's function is held in, taken back with the failed bounded run (a
// debugger's watch) that made it; its number goes back for the next button, so that watches
// that fail again and again make no new names.
void DropFunctionGlobal(int64_t what) {
  GC_GlobalObject()->RemoveOwnMember(int32_t(what & 0xFFFFFFFF));
  if (g_dbgFunctionCounter == int32_t(what >> 32) + 1) g_dbgFunctionCounter = int32_t(what >> 32);
}

bool IsDbgRef(const RValue& v) { return v.Kind() == VALUE_REF && int32_t(uint64_t(v.v64) >> 32) == REFTYPE_DBGREF; }
int32_t RefTypeOf(const RValue& v) { return int32_t(uint64_t(v.v64) >> 32); }
// A dbgref argument's slot (the reader reports a bad one), -1 when invalid.
int32_t DbgRefArg(RValue* a, int i) { return Arg_GetAssetIndex(a, i, REFTYPE_DBGREF, DbgRef_Count(), nullptr, false); }
void SetDbgRefResult(RValue& r, int32_t slot) {
  if (slot < 0) return;
  RValue::FreeIfOwning(r);
  r.flags = 0;
  r.ConstructRefTyped(slot, REFTYPE_DBGREF);
}
void SetPointerResult(RValue& r, void* p) {
  RValue::FreeIfOwning(r);
  r.flags = 0;
  r.ptr = p;
  r.kind = VALUE_PTR;
}
// The optional label at argument i (empty: the reference's name is shown).
std::string LabelArg(int argc, RValue* a, int i) { return argc > i ? TdGS(a, i) : ""; }

DBG_FN(F_DbgView) {
  (void)self, (void)other;
  const char* name = TdGS(a, 0);
  const bool visible = TdGB(a, 1);
  const int32_t x = argc > 2 ? TdGI32(a, 2) : -1, y = argc > 3 ? TdGI32(a, 3) : -1;
  const int32_t w = argc > 4 ? TdGI32(a, 4) : 500, h = argc > 5 ? TdGI32(a, 5) : 400;
  SetPointerResult(r, DbgView_Create(name, visible, x, y, w, h));
}
DBG_FN(F_DbgViewDelete) {
  (void)r, (void)self, (void)other, (void)argc;
  if (a[0].Kind() == VALUE_PTR) DbgView_Delete(a[0].ptr);
}
DBG_FN(F_DbgSection) {
  (void)self, (void)other, (void)argc;
  SetPointerResult(r, DbgView_AddSection(TdGS(a, 0)));
}
DBG_FN(F_DbgSectionDelete) {
  (void)r, (void)self, (void)other, (void)argc;
  if (a[0].Kind() == VALUE_PTR) DbgSection_Delete(a[0].ptr);
}
DBG_FN(F_DbgSameLine) {
  (void)r, (void)self, (void)other, (void)argc, (void)a;
  DbgView_AddControl(DbgControl{DBG_SAME_LINE});
}

DBG_FN(F_DbgButton) {
  (void)r;
  DbgControl c{DBG_BUTTON};
  c.label = TdGS(a, 0);
  c.width = argc > 2 ? TdGI32(a, 2) : 150;
  c.height = argc > 3 ? TdGI32(a, 3) : 25;
  if (argc > 4) (void)TdGI32(a, 4);  // read and ignored
  const RValue& action = a[1];
  if (IsDbgRef(action)) {
    c.ref = DbgRefArg(a, 1);
  } else if (Code_IsCallable(&action)) {
    // The function lives in a global of its own, which the button's reference names.
    RValue* fn = Arg_GetCallable(a, 1, self, other);
    if (!fn) return;
    char name[32];
    const int32_t n = g_dbgFunctionCounter++;
    snprintf(name, sizeof name, "@@DbgRef%d@@", n);
    TdObjectBase* global = GC_GlobalObject();
    const int32_t id = Variable_GetOrAddId(name);
    Objects().setMemberWithId(global, id, fn, 0);
    Metered_NoteCreated(DropFunctionGlobal, (int64_t(n) << 32) | int64_t(uint32_t(id)));
    c.ref = DbgRef_Create(name, global, id, kDbgNoIndex);
  } else if (action.Kind() == VALUE_OBJECT) {
    return Error_Report("argument 1 needs to be function");
  } else {
    return;
  }
  DbgView_AddControl(c);
}

// The controls of one reference and an optional label.
template <DbgControlKind K>
DBG_FN(F_DbgRefControl) {
  (void)r, (void)self, (void)other;
  DbgControl c{K};
  c.ref = DbgRefArg(a, 0);
  c.label = LabelArg(argc, a, 1);
  if (K == DBG_TEXT_INPUT) c.capacity = 1024;
  DbgView_AddControl(c);
}

template <DbgControlKind K>
DBG_FN(F_DbgSlider) {
  (void)r, (void)self, (void)other;
  DbgControl c{K};
  c.ref = DbgRefArg(a, 0);
  // The default minimum is the smallest positive normal real, so a slider without bounds
  // allows no negative values.
  c.minimum = argc > 1 ? TdGR(a, 1) : 2.2250738585072014e-308;
  c.maximum = argc > 2 ? TdGR(a, 2) : 1.7976931348623157e308;
  c.label = LabelArg(argc, a, 3);
  if (K == DBG_SLIDER_INT) {
    // The bounds are truncated to 32 bits; the default maximum, far beyond them, is INT32_MAX.
    auto clampInt = [](double v) {
      return v >= 2147483647.0 ? 2147483647.0 : v <= -2147483648.0 ? -2147483648.0 : std::trunc(v);
    };
    c.minimum = clampInt(c.minimum), c.maximum = clampInt(c.maximum);
  }
  DbgView_AddControl(c);
}

DBG_FN(F_DbgSprite) {
  (void)r, (void)self, (void)other;
  DbgControl c{DBG_SPRITE};
  c.ref = DbgRefArg(a, 0);
  c.frameRef = DbgRefArg(a, 1);
  c.label = LabelArg(argc, a, 2);
  DbgView_AddControl(c);
}

DBG_FN(F_DbgText) {
  (void)r, (void)self, (void)other, (void)argc;
  DbgControl c{DBG_TEXT};
  if (IsDbgRef(a[0]))
    c.ref = DbgRefArg(a, 0);
  else
    c.text = TdGS(a, 0);
  if (IsDbgRef(a[0]) && c.ref < 0) return;
  DbgView_AddControl(c);
}

// A drop-down value: numbers kept as numbers, anything else by its text form.
void AddDropDownValue(DbgControl& c, RValue* item) {
  const uint32_t k = item->Kind();
  if (k == VALUE_REAL || k == VALUE_INT32 || k == VALUE_INT64 || k == VALUE_BOOL) {
    c.values.push_back(item->AsReal());
    c.valueTexts.emplace_back();
  } else {
    c.values.push_back(std::nan(""));
    c.valueTexts.emplace_back(TdGS(item, 0));
  }
}

DBG_FN(F_DbgDropDown) {
  (void)r, (void)self, (void)other;
  DbgControl c{DBG_DROP_DOWN};
  c.ref = DbgRefArg(a, 0);
  const bool namesGiven = argc > 2 && a[2].Kind() == VALUE_ARRAY && a[2].pArray;
  c.label = argc > 3 ? TdGS(a, 3) : (argc > 2 && !namesGiven ? TdGS(a, 2) : "");
  if (a[1].Kind() != VALUE_ARRAY || !a[1].pArray) {
    c.kind = DBG_DROP_DOWN_SPEC;
    c.text = TdGS(a, 1);
    DbgView_AddControl(c);
    return;
  }
  const ArrayRecord* values = a[1].pArray;
  int32_t count = values->length;
  if (namesGiven && a[2].pArray->length < count) count = a[2].pArray->length;
  for (int32_t i = 0; i < count; ++i) {
    AddDropDownValue(c, values->items + i);
    c.names.emplace_back(TdGS(namesGiven ? a[2].pArray->items + i : values->items + i, 0));
  }
  DbgView_AddControl(c);
}

DBG_FN(F_DbgAddFontGlyphs) {
  (void)r, (void)self, (void)other;
  const std::string file = TdGS(a, 0);
  const int32_t size = argc > 1 ? TdGI32(a, 1) : 8, range = argc > 2 ? TdGI32(a, 2) : -1;
  int32_t length = 0;
  uint8_t* bytes = nullptr;
  if (LoadSave_SaveFileExists(file.c_str()))
    bytes = LoadSave_ReadSaveFile(file.c_str(), &length, 0);
  else if (LoadSave_FileExists(file.c_str()))
    bytes = LoadSave_ReadBundleFile(file.c_str(), &length);
  if (!bytes) return;
  DbgFont_QueueGlyphs(bytes, length, size, range);
  MM_FREE(bytes);
}

// ref_create (target, variable [, index]).
DBG_FN(F_RefCreate) {
  if (IsDbgRef(a[0])) {
    const int32_t base = DbgRefArg(a, 0);
    if (base < 0) return;
    if (argc > 1 && IsDbgRef(a[1])) {
      const int32_t index = DbgRefArg(a, 1);
      if (index >= 0) SetDbgRefResult(r, DbgRef_CreateIndexedByRef(base, index));
      return;
    }
    if (argc > 1 && a[1].Kind() == VALUE_STRING) {
      const int32_t id = Variable_GetOrAddId(TdGS(a, 1));
      SetDbgRefResult(r, DbgRef_CreateMember(base, id, argc > 2 ? TdGI32(a, 2) : kDbgNoIndex));
      return;
    }
    int32_t index = kDbgNoIndex;
    if (argc > 2) {
      index = TdGI32(a, 2);
      if (index < 0) index = kDbgNoIndex;
    } else if (argc > 1) {
      index = TdGI32(a, 1);
    }
    SetDbgRefResult(r, DbgRef_CreateElement(base, index));
    return;
  }
  if (a[0].Kind() == VALUE_REF && !(RefTypeOf(a[0]) == REFTYPE_INSTANCE || (RefTypeOf(a[0]) & 0x1000000)))
    Error_Report("argument 0 invalid handle, expecting dbgref got %s", RefType_Name(RefTypeOf(a[0])));
  // The owner: a struct or instance, else the first instance an id or object index names.
  TdObjectBase* owner = nullptr;
  if (a[0].Kind() == VALUE_OBJECT)
    owner = a[0].pObj;
  else
    owner = reinterpret_cast<TdObjectBase*>(Instance_FindForTarget(self, other, TdGI32(a, 0)));
  int32_t id = -1;
  std::string name;
  if (a[1].Kind() == VALUE_STRING) {
    name = TdGS(a, 1);
    id = Variable_GetOrAddId(name.c_str());
  } else {
    id = TdGI32(a, 1);
    const char* n = Variable_GetName(id);
    name = n ? n : "";
  }
  int32_t index = kDbgNoIndex, indexRef = -1;
  if (argc > 2) {
    if (a[2].Kind() == VALUE_REF) {
      if (!IsDbgRef(a[2]))
        return Error_Report("argument 1 invalid handle, expecting dbgref got %s", RefType_Name(RefTypeOf(a[2])));
      indexRef = DbgRefArg(a, 2);
      if (indexRef < 0) return;
    } else {
      index = TdGI32(a, 2);
    }
  }
  if (!owner) return Error_Report("Unable to create a ref");
  const int32_t slot = indexRef >= 0 ? DbgRef_CreateWithIndexRef(name.c_str(), owner, id, indexRef)
                                     : DbgRef_Create(name.c_str(), owner, id, index);
  if (slot < 0) return Error_Report("Unable to create a ref");  // no memory for its weak reference
  SetDbgRefResult(r, slot);
}

const BuiltinFunctionEntry kDebugViews[] = {
    {"dbg_view", F_DbgView, -1},
    {"dbg_view_delete", F_DbgViewDelete, 1},
    {"dbg_section", F_DbgSection, 1},
    {"dbg_section_delete", F_DbgSectionDelete, 1},
    {"dbg_same_line", F_DbgSameLine, 0},
    {"dbg_button", F_DbgButton, -1},
    {"dbg_checkbox", F_DbgRefControl<DBG_CHECKBOX>, -1},
    {"dbg_colour", F_DbgRefControl<DBG_COLOUR>, -1},
    {"dbg_color", F_DbgRefControl<DBG_COLOUR>, -1},
    {"dbg_drop_down", F_DbgDropDown, -1},
    {"dbg_slider", F_DbgSlider<DBG_SLIDER>, -1},
    {"dbg_slider_int", F_DbgSlider<DBG_SLIDER_INT>, -1},
    {"dbg_sprite", F_DbgSprite, -1},
    {"dbg_text", F_DbgText, 1},
    {"dbg_text_input", F_DbgRefControl<DBG_TEXT_INPUT>, -1},
    {"dbg_watch", F_DbgRefControl<DBG_WATCH>, -1},
    {"ref_create", F_RefCreate, -1},
    {"dbg_add_font_glyphs", F_DbgAddFontGlyphs, -1},
};

}  // namespace

void DebugView_RegisterBuiltins() { BuiltinFunction_RegisterTable(kDebugViews); }
