// The secure map builtins: a map saved to and loaded from a machine-bound record in a save-area
// file or a buffer (runtime/ds/secure_map.h). They take no lock of their own; the JSON
// conversions they make hold DsMutex.
#include <string>
#include <vector>

#include "runtime/code/arguments.h"
#include "runtime/core/memory/memory.h"
#include "runtime/ds/builtins/ds_builtins_internal.h"
#include "runtime/ds/secure_map.h"
#include "runtime/files/buffers/buffer.h"
#include "runtime/files/buffers/buffer_table.h"
#include "runtime/files/save_area.h"

namespace {

// The map of argument 0 (the invalid-reference error otherwise); -1 after an error returned.
int32_t MapIndex(RValue* args) {
  if (!DS_Arg<void>(args, 0, DS_KIND_MAP)) return -1;
  DsTable* t = DS_GetTable(DS_KIND_MAP);
  return Arg_GetAssetIndex(args, 0, DS_RefType(DS_KIND_MAP), t->count, nullptr, true);
}

void SetLoadResult(RValue& result, const uint8_t* record, int32_t length) {
  bool tagMatches = false;
  const int32_t index = SecureMap_FromRecord(record, length, &tagMatches);
  // A foreign or short record gives the number -1; a damaged payload a map reference to -1.
  if (tagMatches) DS_SetRefResult(result, index, DS_KIND_MAP);
}

void F_MapSecureSave(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  result.SetReal(0);
  const int32_t map = MapIndex(args);
  if (map < 0) return;
  const char* name = TdGS(args, 1);
  const std::string record = SecureMap_Record(map);
  if (!record.empty()) LoadSave_WriteSaveFile(name, record.data(), int32_t(record.size()));
}

void F_MapSecureSaveBuffer(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  result.SetReal(-1);
  const int32_t map = MapIndex(args);
  if (map < 0) return;
  const int32_t buffer = TdGI32(args, 1);
  const std::string record = SecureMap_Record(map);
  if (!record.empty()) result.SetReal(Buffer_WriteByIndex(buffer, eBuffer_Text, BufferValue::FromText(record.c_str())));
}

void F_MapSecureLoad(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  result.SetReal(-1);
  const char* name = TdGS(args, 0);
  char path[1024];
  if (LoadSave_ResolveSavePath(path, sizeof path, name) != 0 || !*path) return;
  int32_t length = 0;
  uint8_t* record = LoadSave_ReadResolvedFile(path, &length);
  if (!record) return;
  SetLoadResult(result, record, length);
  MM_FREE(record);
}

bool IsBuffer(int32_t index) { return Buffer_Get(index) != nullptr; }

void F_MapSecureLoadBuffer(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  result.SetReal(-1);
  IBuffer* b = Buffer_Get(Arg_GetAssetIndexChecked(args, 0, kBufferRefType, IsBuffer, true));
  if (!b) return;
  // From the buffer's position (which moves on) to its end.
  const int32_t left = b->Size() > b->Position() ? b->Size() - b->Position() : 0;
  if (!MemoryManager_ChargeMeter(uint64_t(left) + 1)) return;  // a standard container's copy
  std::vector<uint8_t> record(size_t(left) + 1, 0);
  const int32_t read = b->ReadBytes(record.data(), left, 1);
  SetLoadResult(result, record.data(), read > 0 ? read : 0);
}

const BuiltinFunctionEntry kSecureMapBuiltins[] = {
    {"ds_map_secure_save", F_MapSecureSave, 2},
    {"ds_map_secure_load", F_MapSecureLoad, 1},
    {"ds_map_secure_save_buffer", F_MapSecureSaveBuffer, 2},
    {"ds_map_secure_load_buffer", F_MapSecureLoadBuffer, 1},
};

}  // namespace

BuiltinTable DS_SecureMapBuiltins() { return BuiltinTable_Of(kSecureMapBuiltins); }
