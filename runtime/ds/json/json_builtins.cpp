// json_encode, json_decode, json_stringify and json_parse.
#include "runtime/ds/json/json_builtins.h"

#include <json-c/json.h>

#include <cstring>

#include "runtime/code/arguments.h"
#include "runtime/code/builtins.h"
#include "runtime/code/error.h"
#include "runtime/core/convert.h"
#include "runtime/core/memory/memory.h"
#include "runtime/core/metering/metered_work.h"
#include "runtime/ds/ds.h"
#include "runtime/ds/ds_map.h"
#include "runtime/ds/json/json.h"

namespace {

inline bool HasText(const RValue& v) { return v.Kind() == VALUE_STRING && v.pString && v.pString->text; }

// The text written, or the report of why there is none (the result then stays as it was).
void ReportUnwritten(JsonTextStatus status, const char* builtin) {
  if (status == JsonTextStatus::NoMemory) Error_Report("%s :: no memory for the text", builtin);
  else if (status == JsonTextStatus::TooLong) Error_Report("%s :: the text is too long", builtin);
}

// json_encode(map [, pretty]): the map's JSON text; any index that names no map gives "".
void F_JsonEncode(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  RValue::SetString(result, "");
  const int32_t index = TdGI32(args, 0);
  const bool pretty = argc > 1 && TdGB(args, 1);
  DsLockScope lock;
  if (auto* m = static_cast<CDS_Map*>(DS_Find(DS_KIND_MAP, index)))
    ReportUnwritten(DSMap_JsonText(m, pretty ? JSON_STYLE_PRETTY : JSON_STYLE_PLAIN, result), "json_encode");
}

// json_decode(text): a new map. A JSON object gives its members; any other JSON value, and text
// that does not parse, is stored under "default". An argument that is not a string with text
// gives the map reference -1.
void F_JsonDecode(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  int32_t index = -1;
  if (HasText(args[0])) {
    const char* text = args[0].pString->text;
    json_object* parsed = Json_Parse(text);
    json_object* wrap = parsed;
    // Text that did not parse is kept whole in a json-c string: its copy is charged first.
    if (!parsed && !MemoryManager_ChargeMeter(strlen(text) + 1)) return Error_Report("json_decode :: no memory for the map");
    if (json_object_get_type(parsed) != json_type_object) {
      wrap = json_object_new_object();
      json_object_object_add(wrap, "default", parsed ? parsed : json_object_new_string(text));
    }
    struct Release {
      json_object* json;
      ~Release() { json_object_put(json); }
    } release{wrap};
    // A map made while the allocation meter refused some of it is not the text's: it goes.
    const uint64_t refusals = MemoryManager_MeterRefusals();
    index = DSMap_FromJsonObject(wrap);
    if (MemoryManager_MeterRefusals() != refusals) {
      if (index >= 0) DS_Destroy(DS_KIND_MAP, index);
      return Error_Report("json_decode :: no memory for the map");
    }
  }
  RValue::FreeIfOwning(result);
  result.ConstructRefTyped(index, REFTYPE_DS_MAP);
  result.flags = 0;
}

void F_JsonStringify(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  if (argc < 1) {
    Error_Report("json_stringify expects a parameter");
    return;
  }
  const bool pretty = argc > 1 && TdGB(args, 1);
  ReportUnwritten(Json_ValueText(args[0], pretty ? JSON_STYLE_PRETTY : JSON_STYLE_PLAIN, result), "json_stringify");
}

void F_JsonParse(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  if (args[0].Kind() != VALUE_STRING) {
    Error_Report("json_parse : expects a string argument");
    return;
  }
  if (!HasText(args[0])) return;
  RValue direct;
  direct.ConstructUndefined();
  if (Json_ReadDirect(direct, args[0].pString->text)) {
    result.SetUndefined();
    result.v64 = direct.v64;  // takes over the reference
    result.flags = direct.flags;
    result.kind = direct.kind;
    return;
  }
  // A reader stopped by the allocation meter leaves nothing to read again.
  if (MeteredWork_Stopped()) return;
  json_object* json = Json_Parse(args[0].pString->text);
  if (!json) {
    Error_Report("JSON parse error");
    return;
  }
  struct Release {
    json_object* json;
    ~Release() { json_object_put(json); }
  } release{json};
  Json_ToValueConsuming(result, json);
}

const BuiltinFunctionEntry kJsonBuiltins[] = {
    {"json_encode", F_JsonEncode, -1},
    {"json_decode", F_JsonDecode, 1},
    {"json_stringify", F_JsonStringify, -1},
    {"json_parse", F_JsonParse, 1},
};

}  // namespace

void Json_RegisterBuiltins() {
  BuiltinFunction_RegisterTable(kJsonBuiltins);
}
