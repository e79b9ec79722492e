// Fixture of the tests of debugger code run under bounds (VM_RunDebugBounded): the interpreter's
// fixture with an instance to run as, globals set and read by name, and the count of the data
// structures and buffers in their tables (what a failed run must not leave behind).
#pragma once
#include <string>

#include "runtime/core/convert.h"
#include "runtime/core/objects/gc.h"
#include "runtime/ds/ds.h"
#include "runtime/files/buffers/buffer_table.h"
#include "runtime/variables/variable_access.h"
#include "runtime/world/instances/cobject.h"
#include "runtime/world/instances/instance.h"
#include "tests/vm/vm_fixture.h"

class BoundedRunTest : public VMTest {
 protected:
  void SetUp() override {
    VMTest::SetUp();
    m_self = new CInstance(0, 0, 0, Object_GetInternalIndex());
    GC_KeepAlive(m_self);
  }
  void TearDown() override {
    DS_FreeAll();
    VMTest::TearDown();
  }
  static void Global(const char* name, Value v) { GlobalVariable_Set(Variable_GetOrAddId(name), INT32_MIN, &v); }
  static Value GlobalValue(const char* name) {
    Value v;
    GlobalVariable_Get(Variable_GetOrAddId(name), INT32_MIN, &v, false, false);
    return v;
  }
  static std::string GlobalText(const char* name) {
    Value v = GlobalValue(name);
    TextBuilder t{};
    t.AppendValue(&v);
    std::string s = t.Text();
    t.Free();
    return s;
  }
  // The structures and buffers in their tables.
  static int Structures() {
    int n = 0;
    for (int32_t kind = DS_KIND_MAP; kind <= DS_KIND_PRIORITY; ++kind)
      if (DsTable* t = DS_GetTable(kind))
        for (int32_t i = 0; i < t->count; ++i) n += t->slots[i] != nullptr;
    for (int32_t i = 0; i < Buffer_TableLength(); ++i) n += Buffer_Get(i) != nullptr;
    return n;
  }

  CInstance* m_self = nullptr;
};
