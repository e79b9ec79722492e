/*
 * Converts between script values and what each overlay control displays or edits. Reads and writes
 * of game state go through DbgRef_Read and DbgRef_Write, which resolve a slot from its owning
 * object or, recursively, from the value its parent slot yields; the getters and setters add only
 * the conversion for their kind of control. Clicked buttons do not call at once: DbgButton_Click
 * queues the function and DbgButton_RunQueued calls it later. Section copy and paste use the same
 * two reference functions, pairing JSON members with controls by reference name.
 */
#include "runtime/debug/overlay/debug_controls.h"

#include <json-c/json.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "runtime/code/callable.h"
#include "runtime/code/error.h"
#include "runtime/code/methods.h"
#include "runtime/core/array.h"
#include "runtime/core/convert.h"
#include "runtime/core/error_report.h"
#include "runtime/core/objects/gc.h"
#include "runtime/core/objects/object.h"
#include "runtime/core/objects/object_classes.h"
#include "runtime/core/value_ops.h"
#include "runtime/ds/json/json.h"
#include "runtime/variables/variable_access.h"

namespace {

// A value that frees what it owns when it goes.
struct HeldValue {
  RValue v;
  // Starts unset with zero flags, because DbgRef_Read frees its output before filling it and the
  // destructor frees it again, even when nothing was read.
  HeldValue() {
    v.ConstructUnset();
    v.flags = 0;
  }
  ~HeldValue() { RValue::FreeIfOwningNoThrow(v); }
  // A copy would leave two destructors freeing the same value.
  HeldValue(const HeldValue&) = delete;
  HeldValue& operator=(const HeldValue&) = delete;
};

// Queued button calls, run by the next DbgButton_RunQueued.
std::vector<RValue> g_queuedCalls;

TdObjectBase* OwnerOf(const DbgRef& r) { return r.owner ? r.owner->LiveTarget() : nullptr; }

bool IsObjectValue(const RValue& v) { return v.Kind() == VALUE_OBJECT && v.pObj; }
bool IsArrayValue(const RValue& v) { return v.Kind() == VALUE_ARRAY && v.pArray; }

bool ReadElement(RValue& array, int32_t index, RValue* out) {
  if (index < 0 || index >= array.pArray->length) return false;
  RValue::Assign(*out, array.pArray->items[index]);
  return true;
}

// Leaves *out untouched on failure; the callers that fall back to a stored index depend on that.
// It calls DbgRef_Read, which calls it in turn for index references.
bool ReadInt(int32_t slot, int32_t* out) {
  HeldValue v;
  if (!DbgRef_Read(slot, &v.v)) return false;
  *out = RValue_ToInt32(&v.v);
  return true;
}

// Writes a number value of the kind `construct` makes.
template <class F>
void WriteNumber(const DbgControl& c, F construct) {
  // Never freed, so `construct` may only make kinds that own nothing, such as bools, integers and
  // reals.
  RValue v;
  v.flags = 0;
  construct(v);
  DbgRef_Write(c.ref, v);
}

bool Reals(double a, double b) { return std::fabs(a - b) <= g_CompareEpsilon; }

}  // namespace

// ---- references ----

bool DbgRef_Read(int32_t slot, RValue* out) {
  const DbgRef* r = DbgRef_Get(slot);
  // The output must already be a constructed value on entry, since its old content is released
  // here. From this point every failure leaves it released or unset, never holding the previous
  // value.
  RValue::FreeIfOwning(*out);
  out->ConstructUnset();
  out->flags = 0;
  if (!r) return false;
  try {
    if (r->parent < 0) {
      int32_t index = r->arrayIndex, fromRef = 0;
      // For a variable on an owner, an unreadable index reference falls back to the stored
      // arrayIndex. An element reached through a parent is stricter: there an unreadable index
      // fails the read.
      if (r->indexRef >= 0 && ReadInt(r->indexRef, &fromRef)) index = fromRef;
      TdObjectBase* owner = OwnerOf(*r);
      if (!owner) return false;
      return Variable_GetOnObject(owner, r->variableId, index, out, false, false);
    }
    // Resolves the chain from the root down: for an element of an array inside a struct, the
    // struct is read first, then the array, then the element. The held base is freed on every way
    // out, including an exception.
    HeldValue base;
    if (!DbgRef_Read(r->parent, &base.v)) return false;
    if (r->indexRef >= 0) {
      int32_t index = 0;
      return IsArrayValue(base.v) && ReadInt(r->indexRef, &index) && ReadElement(base.v, index, out);
    }
    if (IsArrayValue(base.v)) return ReadElement(base.v, r->arrayIndex, out);
    if (IsObjectValue(base.v)) return Variable_GetOnObject(base.v.pObj, r->variableId, r->arrayIndex, out, false, false);
  } catch (TdBDLException&) {
  }
  return false;
}

bool DbgRef_Write(int32_t slot, const RValue& value) {
  const DbgRef* r = DbgRef_Get(slot);
  if (!r) return false;
  // SetVariable and Array_SetElement take a non-const pointer, so they get a private copy and the
  // caller's value stays its own to free. The copy is released at the end whether or not the write
  // threw.
  RValue copy;
  copy.ConstructUnset();
  copy.flags = 0;
  RValue::Assign(copy, value);
  bool ok = false;
  try {
    if (r->parent < 0) {
      int32_t index = r->arrayIndex, fromRef = 0;
      if (r->indexRef >= 0 && ReadInt(r->indexRef, &fromRef)) index = fromRef;
      if (TdObjectBase* owner = OwnerOf(*r)) ok = owner->SetVariable(r->variableId, index, &copy);
    } else {
      const DbgRef* base = DbgRef_Get(r->parent);
      int32_t index = r->arrayIndex;
      bool byRef = r->indexRef >= 0;
      if (byRef && !ReadInt(r->indexRef, &index)) byRef = false, index = -1;
      HeldValue held;
      if (index >= 0 || !byRef) {
        if (DbgRef_Read(r->parent, &held.v)) {
          if (IsArrayValue(held.v) && index >= 0) {
            // An array held by a plain variable is written through the variable, so the write
            // copies a shared array and grows it as a script's write would.
            TdObjectBase* owner = base && base->parent < 0 && base->arrayIndex == kDbgNoIndex && base->indexRef < 0
                                      ? OwnerOf(*base)
                                      : nullptr;
            // Only a parent that is an unindexed variable directly on an owner takes this path.
            // For a nested element such as a[1][2] the parent is itself an element, so the value
            // is set in the array just read, and success means that the call did not throw.
            if (owner) {
              ok = owner->SetVariable(base->variableId, index, &copy);
            } else {
              Array_SetElement(&held.v, &copy, nullptr, index);
              ok = true;
            }
          } else if (IsObjectValue(held.v) && !byRef) {
            ok = held.v.pObj->SetVariable(r->variableId, r->arrayIndex, &copy);
          }
        }
      }
    }
  } catch (TdBDLException&) {
    ok = false;
  }
  RValue::FreeIfOwningNoThrow(copy);
  return ok;
}

// ---- control values ----

std::string DbgValue_Text(const RValue& v) {
  // The returned string is built before the local ValueText goes out of scope.
  const ValueText text(&v, 0);
  return std::string(text.Text());
}

bool DbgCheckBox_Get(const DbgControl& c, bool* ticked) {
  HeldValue v;
  const bool ok = DbgRef_Read(c.ref, &v.v);
  *ticked = ok && RValue_ToBool(&v.v);
  return ok;
}
void DbgCheckBox_Set(const DbgControl& c, bool ticked) {
  WriteNumber(c, [&](RValue& v) { v.ConstructFromBool(ticked); });
}

bool DbgColour_Get(const DbgControl& c, float rgba[4]) {
  HeldValue v;
  const bool ok = DbgRef_Read(c.ref, &v.v);
  // The fallback -1 has all 32 bits set, so each channel comes out as 255 / 255 = 1. A readable
  // 0xFF0000FF gives r = 1, g = 0, b = 0, a = 1, the lowest byte being red.
  const uint32_t packed = uint32_t(ok ? RValue_ToInt32(&v.v) : -1);
  for (int i = 0; i < 4; ++i) rgba[i] = float((packed >> (8 * i)) & 0xff) / 255.0f;
  return ok;
}
void DbgColour_Set(const DbgControl& c, const float rgba[4]) {
  int64_t packed = 0;
  // The product is truncated, so 0.5 becomes 127. Shifting in 64 bits keeps an alpha of 255
  // positive: 255 << 24 is 4278190080, which a signed 32-bit integer cannot hold.
  for (int i = 0; i < 4; ++i) packed |= int64_t(int(rgba[i] * 255.0f) & 0xff) << (8 * i);
  WriteNumber(c, [&](RValue& v) { v.ConstructFromInt64(packed); });
}

DbgDropDownItems DbgDropDown_ParseItems(const char* itemText) {
  DbgDropDownItems items;
  const std::string text = itemText ? itemText : "";
  // Starting at -1 gives a first item without a colon the value 0.
  int64_t previous = -1;
  size_t at = 0;
  // Leaves from the middle so that the text after the last comma is also an item: "a," gives "a" =
  // 0 and an empty name = 1, and empty or null text gives one unnamed item with value 0.
  while (true) {
    const size_t comma = text.find(',', at);
    const std::string item = text.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
    const size_t colon = item.find(':');
    int64_t value = previous + 1;
    // Negative values work and numbering continues from them: "n:-3,m" gives -3 and -2. A colon
    // with no digits after it gives 0.
    if (colon != std::string::npos) value = strtoll(item.c_str() + colon + 1, nullptr, 10);
    items.names.push_back(item.substr(0, colon));
    items.itemValues.push_back(value);
    previous = value;
    if (comma == std::string::npos) break;
    at = comma + 1;
  }
  return items;
}

bool DbgDropDown_Get(const DbgControl& c, int* selected) {
  *selected = 0;
  HeldValue v;
  if (!DbgRef_Read(c.ref, &v.v)) return false;
  if (c.kind == DBG_DROP_DOWN_SPEC) {
    const DbgDropDownItems items = DbgDropDown_ParseItems(c.text.c_str());
    // Item-text values are integers and are compared exactly, while the value list below allows
    // the compare epsilon. In both, the first match wins among duplicates.
    const double real = v.v.AsReal();
    for (size_t i = 0; i < items.itemValues.size(); ++i)
      if (double(items.itemValues[i]) == real) {
        *selected = int(i);
        break;
      }
    return true;
  }
  const bool isText = v.v.Kind() == VALUE_STRING;
  for (size_t i = 0; i < c.values.size(); ++i) {
    // NaN in `values` marks a text entry whose string is at the same index in `valueTexts`, so the
    // two must stay in step. A string value is compared with text entries only, and any other
    // value with numeric entries only.
    const bool itemText = std::isnan(c.values[i]);
    if (itemText != isText) continue;
    if (itemText ? c.valueTexts[i] == RValue::GetString(v.v) : Reals(c.values[i], v.v.AsReal())) {
      *selected = int(i);
      break;
    }
  }
  return true;
}

void DbgDropDown_Choose(const DbgControl& c, int index) {
  RValue v;
  v.flags = 0;
  if (c.kind == DBG_DROP_DOWN_SPEC) {
    const DbgDropDownItems items = DbgDropDown_ParseItems(c.text.c_str());
    // An index outside the list writes nothing.
    if (index < 0 || size_t(index) >= items.itemValues.size()) return;
    v.ConstructFromDouble(double(items.itemValues[size_t(index)]));
    DbgRef_Write(c.ref, v);
    return;
  }
  if (index < 0 || size_t(index) >= c.values.size()) return;
  if (std::isnan(c.values[size_t(index)])) {
    v.ConstructUnset();
    RValue::InitString(v, c.valueTexts[size_t(index)].c_str());
    DbgRef_Write(c.ref, v);
    // Unlike the numeric branches, this value owns a string. DbgRef_Write worked on its own copy,
    // so it is released here.
    RValue::FreeIfOwning(v);
    return;
  }
  v.ConstructFromDouble(c.values[size_t(index)]);
  DbgRef_Write(c.ref, v);
}

bool DbgSlider_Get(const DbgControl& c, float* value) {
  HeldValue v;
  const bool ok = DbgRef_Read(c.ref, &v.v);
  *value = ok ? float(v.v.AsReal()) : 0.0f;
  return ok;
}
bool DbgSliderInt_Get(const DbgControl& c, int* value) {
  HeldValue v;
  const bool ok = DbgRef_Read(c.ref, &v.v);
  *value = ok ? RValue_ToInt32(&v.v) : 0;
  return ok;
}
void DbgSlider_Set(const DbgControl& c, double value) {
  WriteNumber(c, [&](RValue& v) { v.ConstructFromDouble(value); });
}

bool DbgTextInput_Get(const DbgControl& c, std::string* text) {
  HeldValue v;
  const bool ok = DbgRef_Read(c.ref, &v.v);
  // Replacing the unset value with 0 sends the fallback through the same text conversion as a real
  // value.
  if (!ok) v.v.ConstructFromDouble(0);
  *text = DbgValue_Text(v.v);
  // size() counts bytes, so this limit is in bytes.
  if (text->size() > 1022) text->resize(1022);
  return ok;
}
void DbgTextInput_Set(const DbgControl& c, const char* text) {
  HeldValue v;
  RValue::InitString(v.v, text ? text : "");
  DbgRef_Write(c.ref, v.v);
}

std::string DbgControl_ValueText(int32_t slot) {
  HeldValue v;
  if (!DbgRef_Read(slot, &v.v)) return "Unable to evaluate";
  return DbgValue_Text(v.v);
}

bool DbgButton_Enabled(const DbgControl& c) {
  HeldValue v;
  return DbgRef_Read(c.ref, &v.v) && Code_IsCallable(&v.v);
}

void DbgButton_Click(const DbgControl& c) {
  RValue v;
  v.ConstructUnset();
  v.flags = 0;
  // The check is made again at the click, so a reference that has stopped being callable queues
  // nothing.
  if (!DbgRef_Read(c.ref, &v) || !Code_IsCallable(&v)) {
    RValue::FreeIfOwning(v);
    return;
  }
  // The function stays held by the variable the reference names until the call runs.
  g_queuedCalls.push_back(v);
}

void DbgButton_RunQueued() {
  std::vector<RValue> calls;
  // Taking the whole queue first means that a call which queues another does not change the vector
  // being walked; the new entry waits for the next run.
  calls.swap(g_queuedCalls);
  auto* self = reinterpret_cast<CInstance*>(GC_GlobalObject());
  for (RValue& fn : calls) {
    RValue result, arg;
    result.ConstructUndefined();
    arg.flags = 0;
    arg.ConstructFromDouble(0);
    // The guard wraps one call at a time, and the result starts undefined so that it can be freed
    // even if the call never filled it.
    Exception_RunGuarded([&] { Code_CallValue(self, self, &result, &fn, 1, &arg); });
    RValue::FreeIfOwningNoThrow(result);
    RValue::FreeIfOwningNoThrow(fn);
  }
}

bool DbgControl_FullRow(const DbgControl& c) {
  return c.kind == DBG_BUTTON || c.kind == DBG_TEXT || c.kind == DBG_SAME_LINE;
}

// ---- copy and paste ----

namespace {
// The references a control copies and pastes.
void RefsOf(const DbgControl& c, int32_t out[2], int* n) {
  *n = 0;
  // At most two references come out, which is the size of the callers' arrays: a sprite gives its
  // own and its frame's. Kinds that fall to the default give none, so copy and paste pass over
  // them.
  switch (c.kind) {
    case DBG_CHECKBOX: case DBG_COLOUR: case DBG_DROP_DOWN: case DBG_DROP_DOWN_SPEC:
    case DBG_SLIDER: case DBG_SLIDER_INT: case DBG_TEXT_INPUT:
      out[(*n)++] = c.ref;
      break;
    case DBG_SPRITE:
      out[(*n)++] = c.ref;
      out[(*n)++] = c.frameRef;
      break;
    default:
      break;
  }
}
}  // namespace

std::string DbgSection_CopyJson(const DBGSection& section) {
  json_object* object = json_object_new_object();
  for (const DbgControl& c : section.controls) {
    int32_t refs[2];
    int n = 0;
    RefsOf(c, refs, &n);
    for (int i = 0; i < n; ++i) {
      HeldValue v;
      if (!DbgRef_Read(refs[i], &v.v)) continue;
      // The object takes ownership of the new JSON value. Adding a key that exists replaces its
      // value, so when two controls share a reference name the later one is kept.
      json_object_object_add(object, DbgRef_Get(refs[i])->name.c_str(), Json_FromValue(v.v));
    }
  }
  std::string text = Json_Text(object, JSON_STYLE_PRETTY);
  // Releases the object with all its members; the text is already a separate string.
  json_object_put(object);
  return text;
}

bool DbgSection_PasteJson(const DBGSection& section, const char* text) {
  json_object* parsed = Json_Parse(text);
  if (!parsed) return false;
  // Valid JSON of another type, such as [1, 2], is refused here and must still be released.
  if (!json_object_is_type(parsed, json_type_object)) {
    json_object_put(parsed);
    return false;
  }
  json_object_object_foreach(parsed, key, member) {
    // There is no stop at the first match, so one member can set several controls. Keys that match
    // no control are ignored.
    for (const DbgControl& c : section.controls) {
      int32_t refs[2];
      int n = 0;
      RefsOf(c, refs, &n);
      for (int i = 0; i < n; ++i) {
        if (DbgRef_Get(refs[i])->name != key) continue;
        HeldValue v;
        Json_ToValue(v.v, member);
        // The result is not checked: a reference that cannot be written does not stop the others,
        // and the paste still returns true.
        DbgRef_Write(refs[i], v.v);
      }
    }
  }
  // `member` is borrowed from the parsed object, so this release has to come after the loop.
  json_object_put(parsed);
  return true;
}
