/*
 * Prepares the state shared by the data-structure tests and turns values into text they can
 * compare. Set-up clears the scripted draws and their recorded bounds, then points the random hook
 * at them and fixes the comparison epsilon. Teardown destroys the structures first, then collects
 * garbage, and checks the heap last, so whatever is still allocated by then counts against the
 * test.
 */
#include "tests/ds/ds_fixture.h"

#include <cstdio>

#include "runtime/core/array.h"

#include "runtime/core/memory/memory.h"

namespace {
std::vector<uint32_t> g_script;
size_t g_next = 0;
std::vector<int32_t> g_bounds;

uint32_t ScriptedDraw(int32_t n) {
  g_bounds.push_back(n);
  // Draws past the end of the script give 0, so a test scripts just the first few.
  return g_next < g_script.size() ? g_script[g_next++] : 0;
}
}  // namespace

std::string Show(const RValue& v) {
  char buf[64];
  // The kind shows in the text: a real 3 is "3", an int32 "i3" and an int64 "l3", so a result of
  // the wrong numeric kind fails the comparison.
  switch (v.Kind()) {
    case VALUE_UNDEFINED: return "undefined";
    case VALUE_REAL: snprintf(buf, sizeof buf, "%.17g", v.val); return buf;
    case VALUE_INT32: snprintf(buf, sizeof buf, "i%d", v.v32); return buf;
    case VALUE_INT64: snprintf(buf, sizeof buf, "l%lld", (long long)v.v64); return buf;
    case VALUE_BOOL: return v.val != 0 ? "true" : "false";
    case VALUE_STRING: return std::string("\"") + RValue::GetString(v) + "\"";
    case VALUE_ARRAY: {
      std::string s = "[";
      if (v.pArray)
        for (int32_t i = 0; i < v.pArray->length; ++i) s += (i ? "," : "") + Show(v.pArray->items[i]);
      return s + "]";
    }
    default: snprintf(buf, sizeof buf, "kind%u", v.Kind()); return buf;
  }
}
std::string Show(const RValue* v) { return v ? Show(*v) : "null"; }

std::vector<std::string> Items(CDS_List& l) {
  std::vector<std::string> out;
  for (int32_t i = 0; i < l.Size(); ++i) out.push_back(Show(l.GetItem(i)));
  return out;
}

std::string TakeText(char* text) {
  std::string s = text ? text : "";
  // The text is copied before it is freed; the caller must not use the pointer again.
  MemoryManager_Free(text);
  return s;
}

std::vector<uint32_t>& DsTest::Script() { return g_script; }
std::vector<int32_t>& DsTest::DrawBounds() { return g_bounds; }

void DsTest::SetUp() {
  ObjectWorld::SetUp();
  g_script.clear();
  g_next = 0;
  g_bounds.clear();
  DS_Hooks().randomIntBelow = ScriptedDraw;
  // Numbers that differ by less than this compare as equal, which the grid tests for minimum and
  // maximum rely on.
  DS_SetEpsilon(1e-8);
}

void DsTest::TearDown() {
  DS_FreeAll();
  // Every slot of every kind must be empty after DS_FreeAll; a pointer left behind would be a
  // structure that was not destroyed.
  for (int32_t k = DS_KIND_MAP; k <= DS_KIND_PRIORITY; ++k) {
    DsTable* t = DS_GetTable(k);
    for (int32_t i = 0; i < t->count; ++i) EXPECT_EQ(t->slots[i], nullptr);
  }
  GC_Collect();
  ExpectHeapOk();
  ObjectWorld::TearDown();
}
