// Fixture of the asynchronous file tests (buffer saves and loads, zip builtins): file areas of
// their own, the buffer family with its asynchronous builtins registered alone, and asynchronous
// passes whose Save-Load events are fired into a record of their maps.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "runtime/core/mutex.h"
#include "runtime/ds/ds.h"
#include "runtime/ds/ds_map.h"
#include "runtime/files/buffers/buffer_builtins.h"
#include "runtime/files/buffers/buffer_table.h"
#include "runtime/net/http_requests.h"
#include "runtime/net/save_load/async_save_load.h"
#include "runtime/net/save_load/save_load_builtins.h"
#include "tests/files/files_fixture.h"
#include "tests/support/builtin_call.h"

namespace savetest {

struct FiredEvent {
  int32_t subtype;
  std::map<std::string, double> fields;
};
inline std::vector<FiredEvent>& Fired() {
  static std::vector<FiredEvent> events;
  return events;
}
// As the world's pass does, only subtypes from 60 on are events; the map goes either way.
inline void RecordFire(int32_t map, int32_t subtype) {
  if (subtype >= 60) {
    FiredEvent e{subtype, {}};
    if (CDS_Map* m = DSMap_Get(map))
      m->ForEach([&](const DSMapEntry* entry) { e.fields[RValue::GetString(entry->key)] = entry->value.AsReal(); });
    Fired().push_back(e);
  }
  if (map >= 0) DSMap_DestroyByIndex(map);
}

class AsyncFileTest : public FileAreas {
 protected:
  void SetUp() override {
    FileAreas::SetUp();
    BuiltinFunction_Clear();
    Buffer_RegisterBuiltins();
    BuiltinFunction_RegisterTable(AsyncSaveLoad_BufferBuiltins());
    Fired().clear();
  }
  void TearDown() override {
    AsyncSaveLoad_ResetGroup();
    Http_FreeAll();
    Buffer_DeleteAll();
    DS_FreeAll();
    FileAreas::TearDown();
  }
  // One asynchronous pass under both locks.
  void Pass() {
    MutexLock http(Http_Mutex());
    DsLockScope ds;
    AsyncRequests_Deliver(RecordFire);
  }
  // Passes until an event came (at most 50).
  bool PassUntilEvent() {
    for (int i = 0; i < 50 && Fired().empty(); ++i) Pass();
    return !Fired().empty();
  }
  // What the output console received since the last call.
  std::string Printed() {
    std::string text = OutputConsole().TakeCapture();
    OutputConsole().StartCapture();
    return text;
  }
};

}  // namespace savetest
