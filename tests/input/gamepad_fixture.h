// Fixture for the gamepad table: the scripted joystick back end, a fresh table of 12 slots over
// the stored mappings, the Async System events the table posted, and builtin calls by name.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/input/test/fake_joysticks.h"
#include "runtime/code/builtins.h"
#include "runtime/core/console.h"
#include "runtime/core/error_report.h"
#include "runtime/core/mutex.h"
#include "runtime/data/general_info.h"
#include "runtime/ds/ds.h"
#include "runtime/ds/ds_map.h"
#include "runtime/input/gamepad/gamepad.h"
#include "runtime/input/gamepad/gamepad_mapping.h"
#include "runtime/net/http_requests.h"
#include "tests/support/object_world.h"

namespace gamepadtest {

// GUIDs: one the stored mappings know (an xpad-driven pad), one they do not.
constexpr const char* kMappedGuid = "030000005e0400008e02000000000000";
constexpr const char* kUnknownGuid = "03000000341200007856000000000000";

// An owning value.
struct Val {
  RValue v;
  Val() { v.ConstructUndefined(); }
  Val(double d) { v.ConstructFromDouble(d); }
  Val(const char* t) {
    v.ConstructUndefined();
    RValue::SetString(v, t);
  }
  Val(const Val& o) { v.ConstructUndefined(); v = o.v; }
  ~Val() { RValue::FreeIfOwning(v); }
  double Real() const { return RValue_ToReal(&v); }
  std::string Text() const { return v.Kind() == VALUE_STRING ? RValue::GetString(v) : "(not a string)"; }
};

class GamepadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ObjectWorld_SetUp();
    GeneralInfo_Get() = GeneralInfo{};
    GamepadDB_Clear();
    const char* stored = GamepadDB_StoredText();
    GamepadDB_ParseText(stored, int32_t(strlen(stored)));
    Gamepad_SetBackend(&fake);
    Gamepad_Init(true);
    DebugConsole().StartCapture();
  }
  void TearDown() override {
    DebugConsole().TakeCapture();
    Gamepad_Shutdown();
    Gamepad_SetBackend(nullptr);
    Gamepad_SetWindowActiveQuery(nullptr);
    Http_FreeAll();
    DS_FreeAll();
    GamepadDB_Clear();
    ObjectWorld_TearDown();
  }

  // The events posted since the last call, as "discovered 4" / "lost 0".
  static std::vector<std::string> TakeEvents() {
    std::vector<std::string> out;
    MutexLock lock(Http_Mutex());  // recursive: Http_FreeAll takes it again
    for (HttpRequest* r = Http_FirstRequest(); r; r = r->next) {
      int32_t map = -1, subtype = 0;
      if (!AsyncEvent_Peek(r, &map, &subtype) || subtype != kAsyncSystemEvent) continue;
      RValue k;
      RValue::InitString(k, "event_type");
      const DSMapEntry* type = DSMap_Get(map)->Find(k);
      RValue::FreeIfOwning(k);
      RValue::InitString(k, "pad_index");
      const DSMapEntry* pad = DSMap_Get(map)->Find(k);
      RValue::FreeIfOwning(k);
      std::string t = type && type->value.Kind() == VALUE_STRING ? RValue::GetString(type->value) : "?";
      if (t.rfind("gamepad ", 0) == 0) t = t.substr(8);
      out.push_back(t + " " + (pad ? std::to_string(int(RValue_ToReal(&pad->value))) : "?"));
    }
    Http_FreeAll();
    return out;
  }

  // Calls a builtin by name; a raised error comes back as its report in *error.
  static Val Call(const char* name, std::vector<Val> args = {}, std::string* error = nullptr) {
    int id = -1;
    Val result;
    EXPECT_TRUE(BuiltinFunction_Find(name, &id)) << name;
    if (id < 0) return result;
    std::vector<RValue> argv;
    for (Val& a : args) argv.push_back(a.v);
    try {
      BuiltinFunction_Entry(id)->routine(result.v, nullptr, nullptr, int(argv.size()), argv.data());
      if (error) error->clear();
    } catch (TdBDLException& e) {
      RValue::FreeIfOwning(e.value);
      if (error) *error = Error_LastReport();
      else ADD_FAILURE() << name << " raised: " << Error_LastReport();
    }
    return result;
  }

  plat::FakeJoysticks fake;
};

}  // namespace gamepadtest
