// Effect definitions: the JSON form, the FEDS chunk and the registry of infos by name.
#include <algorithm>
#include <cstring>

#include "runtime/core/array.h"
#include "runtime/core/console.h"
#include "runtime/core/convert.h"
#include "runtime/core/error_report.h"
#include "runtime/core/hash_map.h"
#include "runtime/core/objects/gc.h"
#include "runtime/core/objects/object_services.h"
#include "runtime/core/process_object.h"
#include "runtime/core/variable_ids.h"
#include "runtime/data/data_image.h"
#include "runtime/data/general_info.h"
#include "runtime/drawing/effects/layer_effects.h"
#include "runtime/ds/json/json.h"

namespace {

using InfoMap = CHashMap<const char*, EffectInfo*, CHashMapStringTraits>;

// Set when a part of the definition being read found no memory (main thread only); an info so
// read is not whole.
bool g_lacked = false;

// Made on first use and kept to the end of the program, like the definitions in it.
InfoMap& Infos() {
  static ProcessObject<InfoMap> map(8);
  return *map;
}

// An own member of a struct by name, or null (nothing is added).
const RValue* StructMember(TdObjectBase* obj, const char* name) {
  // A member that exists but is unset counts as missing, so callers have one case to test.
  const RValue* v = obj ? obj->FindOwnMemberByName(name) : nullptr;
  return v && v->Kind() != VALUE_UNSET ? v : nullptr;
}

// Rejects objects of other kinds as well as values that are not objects, so callers need only a
// null test.
TdObjectBase* AsStruct(const RValue* v) {
  return v && v->Kind() == VALUE_OBJECT && v->pObj && v->pObj->objectKind == OBJECT_KIND_STRUCT ? v->pObj : nullptr;
}

// The text of a string value, else null.
const char* StringOf(const RValue* v) { return v && v->Kind() == VALUE_STRING ? RValue_StringText(v) : nullptr; }

// The copy outlives the JSON tree, which EffectInfo_Parse releases at its end. A null result alone
// is not a failure, since a missing or non-string value gives null too; only g_lacked tells that
// memory ran out.
char* TextOf(const RValue* v) {
  const char* text = StringOf(v);
  char* copy = text ? String_Duplicate(text) : nullptr;
  if (text && !copy) g_lacked = true;
  return copy;
}

// A missing member reads as 0, as "elements" and "arraysize" do when a definition leaves them out.
int32_t IntOf(const RValue* v) { return v ? v->AsInt32() : 0; }

// A missing or unknown type becomes EFFECT_PARAM_NONE. ReadParameter then uses a count of 0, so
// such a parameter keeps its name but gets no value blocks.
int32_t ParamKind(const char* type) {
  if (!type) return EFFECT_PARAM_NONE;
  if (!strcmp(type, "float")) return EFFECT_PARAM_FLOAT;
  if (!strcmp(type, "int")) return EFFECT_PARAM_INT;
  if (!strcmp(type, "bool")) return EFFECT_PARAM_BOOL;
  if (!strcmp(type, "sampler")) return EFFECT_PARAM_SAMPLER;
  return EFFECT_PARAM_NONE;
}

// These sizes must match the element types StoreValue writes and ValueOfKind reads. The 0 for
// other kinds makes ReadValues return null.
size_t ValueBytes(int32_t kind) {
  switch (kind) {
    case EFFECT_PARAM_FLOAT:
    case EFFECT_PARAM_INT: return 4;
    case EFFECT_PARAM_BOOL: return 1;
    case EFFECT_PARAM_SAMPLER: return sizeof(char*);
    default: return 0;
  }
}

// A sampler's element is the name of a sprite, held as an owned copy that FreeValues releases. The
// name is turned into a sprite id only when the value is stored in a host.
void StoreValue(void* block, int32_t kind, int32_t i, const RValue& v) {
  switch (kind) {
    case EFFECT_PARAM_FLOAT: static_cast<float*>(block)[i] = float(v.AsReal()); break;
    case EFFECT_PARAM_INT: static_cast<int32_t*>(block)[i] = v.AsInt32(); break;
    case EFFECT_PARAM_BOOL: static_cast<uint8_t*>(block)[i] = v.AsBool() ? 1 : 0; break;
    case EFFECT_PARAM_SAMPLER: static_cast<char**>(block)[i] = TextOf(&v); break;
    default: break;
  }
}

// A block of `count` values of the kind from a JSON value: the leading elements of an array
// (the rest 0), or one value; null when there is nothing to hold.
void* ReadValues(const RValue* source, int32_t kind, int32_t count) {
  const size_t bytes = ValueBytes(kind);
  if (!source || count <= 0 || bytes == 0) return nullptr;
  // The block starts zeroed, so elements the source does not reach stay 0, false or a null name.
  void* block = MM_ALLOC(bytes * size_t(count), true);
  if (!block) {
    g_lacked = true;
    return nullptr;
  }
  if (source->Kind() == VALUE_ARRAY && source->pArray) {
    // With a count of 4, an array of 2 fills elements 0 and 1 and leaves 2 and 3 zero, while an
    // array of 6 gives only its first 4.
    const int32_t n = std::min(count, source->pArray->length);
    for (int32_t i = 0; i < n; ++i) StoreValue(block, kind, i, source->pArray->items[i]);
  } else {
    StoreValue(block, kind, 0, *source);
  }
  return block;
}

// Kind and count must be those the block was read with, because a sampler block owns one string
// per element.
void FreeValues(void* block, int32_t kind, int32_t count) {
  if (!block) return;
  if (kind == EFFECT_PARAM_SAMPLER)
    for (int32_t i = 0; i < count; ++i) MM_FREE(static_cast<char**>(block)[i]);
  MM_FREE(block);
}

// Kind, elements and array size are read first because Count() and the choice of the default's
// source depend on them.
void ReadParameter(TdObjectBase* p, EffectParameter* out) {
  out->name = TextOf(StructMember(p, "name"));
  out->displayName = TextOf(StructMember(p, "displayname"));
  out->kind = ParamKind(StringOf(StructMember(p, "type")));
  out->elements = IntOf(StructMember(p, "elements"));
  out->arraySize = IntOf(StructMember(p, "arraysize"));
  const int32_t count = out->kind == EFFECT_PARAM_NONE ? 0 : out->Count();
  const RValue* many = StructMember(p, "defaults");
  const RValue* one = StructMember(p, "default");
  const RValue* source;
  // An array wins, "defaults" before "default". If neither is an array, elements 1 with arraysize
  // 0 takes "default", and other shapes take "defaults". So a lone float with "default" 0.5 reads
  // 0.5 even if "defaults" holds a plain number.
  if (many && many->Kind() == VALUE_ARRAY)
    source = many;
  else if (one && one->Kind() == VALUE_ARRAY)
    source = one;
  else
    source = out->elements == 1 && out->arraySize == 0 ? one : many;
  out->defaults = ReadValues(source, out->kind, count);
  // Only numbers have bounds; for bool and sampler kinds "min" and "max" are ignored.
  if (out->kind == EFFECT_PARAM_FLOAT || out->kind == EFFECT_PARAM_INT) {
    out->minimum = ReadValues(StructMember(p, "min"), out->kind, count);
    out->maximum = ReadValues(StructMember(p, "max"), out->kind, count);
  }
  if (out->kind == EFFECT_PARAM_SAMPLER) {
    if (const char* options = StringOf(StructMember(p, "options"))) {
      // Splits the options at each bar. For "repeat|filter" the first word has length 6 and the
      // step is 7, past the bar; the second has length 6 and the step of 6 lands on the
      // terminator, which ends the loop.
      for (const char* at = options; *at;) {
        const char* bar = strchr(at, '|');
        const size_t n = bar ? size_t(bar - at) : strlen(at);
        // The length test makes the match exact: "repeating" has length 9 and is ignored, as is
        // any other unknown word.
        if (n == 6 && !strncmp(at, "repeat", 6)) out->repeat = true;
        if (n == 6 && !strncmp(at, "filter", 6)) out->filter = true;
        at += n + (bar ? 1 : 0);
      }
    }
  }
}

// Frees what the parameter holds but not the parameter itself, which lives inside the info's
// params block. The count is worked out again here, so kind, elements and array size must not
// change after reading.
void FreeParameter(EffectParameter* p) {
  const int32_t count = p->kind == EFFECT_PARAM_NONE ? 0 : p->Count();
  MM_FREE(p->name);
  MM_FREE(p->displayName);
  FreeValues(p->defaults, p->kind, count);
  FreeValues(p->minimum, p->kind, count);
  FreeValues(p->maximum, p->kind, count);
}

bool StartsWith(const char* text, const char* prefix) { return !strncmp(text, prefix, strlen(prefix)); }

// The result belongs to the caller. A failure is noted in g_lacked, so callers need not report it
// themselves.
char* Concat(const char* a, const char* b) {
  const size_t na = strlen(a), nb = strlen(b);
  auto* out = static_cast<char*>(MM_ALLOC(na + nb + 1, false));
  if (!out) {
    g_lacked = true;
    return nullptr;
  }
  memcpy(out, a, na);
  // The extra byte copies the terminator of b.
  memcpy(out + na, b, nb + 1);
  return out;
}

// The global variable "<name>_info" when it holds text.
const char* GlobalInfoText(const char* name) {
  TdObjectBase* global = GC_GlobalObject();
  if (!global) return nullptr;
  char* key = Concat(name, "_info");
  if (!key) return nullptr;
  const int32_t id = Variable_FindIdForObject(global, key);
  MM_FREE(key);
  if (id < 0) return nullptr;
  // An id inside the slot array indexes it directly; any other id goes through the member lookup.
  const RValue* v = global->slots && uint32_t(id) < global->slotCount ? &global->slots[id] : global->FindOwnMember(id);
  return StringOf(v);
}

}  // namespace

// Fills an empty info from a JSON definition. Running out of memory does not raise here but sets
// g_lacked, so a caller clears that flag before the call and tests it after. The caller owns the
// info throughout and frees it if this throws.
void EffectInfo_Parse(EffectInfo* info, const char* text) {
  RValue root;
  root.ConstructUndefined();
  if (!Json_ParseText(root, text)) {
    Error_Report("JSON parse error");
    return;
  }
  // Keeps the parsed tree from the collector while its members are being read.
  GCRootScope hold(root.Kind() == VALUE_OBJECT ? root.pObj : nullptr);
  TdObjectBase* def = AsStruct(&root);
  const char* type = def ? StringOf(StructMember(def, "type")) : nullptr;
  const RValue* name = def ? StructMember(def, "name") : nullptr;
  // Both are needed: without them nothing could be made or found, so the info stays empty.
  if (!type || !name || !StringOf(name)) {
    RValue::FreeIfOwning(root);
    return;
  }
  info->name = TextOf(name);
  info->displayName = TextOf(StructMember(def, "displayname"));
  // Another type still yields an info, but of the unknown kind, which CreateEffect refuses.
  info->kind = !strcmp(type, "filter")   ? EFFECT_KIND_FILTER
               : !strcmp(type, "effect") ? EFFECT_KIND_SCRIPT
                                         : EFFECT_KIND_UNKNOWN;
  // A script effect is made by the script of its own name, a filter by a shader: the filter "blur"
  // has the target "blur_shader".
  info->target = info->kind == EFFECT_KIND_SCRIPT ? String_Duplicate(info->name) : Concat(info->name, "_shader");
  const RValue* params = StructMember(def, "parameters");
  if (params && params->Kind() == VALUE_ARRAY && params->pArray && params->pArray->length > 0) {
    const int32_t n = params->pArray->length;
    // Room for every element of the array, though only well-formed ones are counted. Of three
    // elements with the second malformed, paramCount ends at 2 and the last place stays unused.
    info->params = static_cast<EffectParameter*>(MM_ALLOC(sizeof(EffectParameter) * size_t(n), true));
    if (!info->params) g_lacked = true;
    for (int32_t i = 0; info->params && i < n; ++i) {
      TdObjectBase* p = AsStruct(&params->pArray->items[i]);
      if (!p) {
        OutputConsole().Output("Malformed parameter in filter/effect %s\n", info->name);
        continue;
      }
      // Counted before it is read, so that EffectInfo_Free also releases a parameter that was only
      // partly read.
      EffectParameter* out = &info->params[info->paramCount++];
      // The block is raw memory, so each parameter is constructed in place to get its initial
      // values.
      new (out) EffectParameter();
      ReadParameter(p, out);
    }
  }
  RValue::FreeIfOwning(root);
}

// Takes null. The parameters are emptied first, since they lie within the params block freed after
// them.
void EffectInfo_Free(EffectInfo* info) {
  if (!info) return;
  for (int32_t i = 0; i < info->paramCount; ++i) FreeParameter(&info->params[i]);
  MM_FREE(info->params);
  MM_FREE(info->name);
  MM_FREE(info->displayName);
  MM_FREE(info->target);
  delete info;
}

namespace EffectsManager {

// On true the registry owns the info; on false the caller still does and must free it. A name
// already present keeps its key and has its old info freed, so pointers to that info end here.
bool AddInfo(const char* name, EffectInfo* info) {
  InfoMap& map = Infos();
  if (InfoMap::Entry* e = map.Find(name)) {
    EffectInfo_Free(e->value);
    e->value = info;
    return true;
  }
  // The map keeps the pointer it is given as key, so it gets a copy of its own, which ClearInfos
  // frees.
  char* key = String_Duplicate(name);
  if (key && map.Insert(key, info)) return true;
  MM_FREE(key);
  return false;
}

// Looks in the registry first, then for a JSON text in the global "<name>_info", and last makes a
// plain info from the name. An unknown name therefore still gets an info; whether its script or
// shader exists shows only in CreateEffect.
EffectInfo* FindInfo(const char* name) {
  if (InfoMap::Entry* e = Infos().Find(name)) return e->value;
  // A definition made for a name stays for the rest of the process: what metered code adds so
  // goes on the account of what it keeps. Without memory for any of it nothing is kept.
  MemoryMeterKeep keep;
  auto* info = new EffectInfo;
  if (!info) return nullptr;
  // Cleared so that a shortage met by an earlier definition does not condemn this one.
  g_lacked = false;
  if (const char* text = GlobalInfoText(name)) {
    OutputConsole().Output("Info string found for filter/effect \"%s\":\n%s\n", name, text);
    try {
      EffectInfo_Parse(info, text);
    } catch (...) {
      // The info is not in the registry yet, so nothing else would free it when the error passes
      // on.
      EffectInfo_Free(info);
      throw;
    }
  } else {
    info->name = String_Duplicate(name);
    info->displayName = String_Duplicate(name);
    // "effect_ripple" becomes a script effect with the target "effect_ripple", and "ripple" a
    // filter with the target "ripple_shader". Neither has parameters, as there is no definition to
    // read them from.
    if (StartsWith(name, "effect_") || StartsWith(name, "_effect_")) {
      info->kind = EFFECT_KIND_SCRIPT;
      info->target = String_Duplicate(name);
    } else {
      info->kind = EFFECT_KIND_FILTER;
      info->target = Concat(name, "_shader");
    }
    if (!info->name || !info->displayName || !info->target) g_lacked = true;
  }
  // Registered under the name asked for, which need not be the name inside the definition.
  if (g_lacked || !AddInfo(name, info)) {
    EffectInfo_Free(info);
    return nullptr;
  }
  return info;
}

// The chunk holds a count at offset 4 and then, from offset 8, that many offsets. Each points to a
// pair of words: where the name is and where the JSON text is. Definitions read before a failure
// stay registered.
bool LoadChunk(const DataChunk& chunk) {
  uint32_t count = 0;
  // A chunk too short for a count is accepted only when it is wholly empty.
  if (!chunk.ReadU32(4, &count)) return chunk.length == 0;
  // Dividing the space left, rather than multiplying the count, cannot overflow. A length of 28
  // leaves 20 bytes, so a count above 5 is refused.
  if (count > (chunk.length - 8) / 4) return false;
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t at = 0, nameAt = 0, textAt = 0;
    chunk.ReadU32(8 + 4 * i, &at);
    // The sum is made in 64 bits because an offset near the top of the 32-bit range, such as
    // 0xFFFFFFFC, would otherwise wrap to 0 and pass as valid.
    if (!chunk.Word(at, &nameAt) || !chunk.Word(uint64_t(at) + 4, &textAt)) return false;
    bool nameOk = false, textOk = false;
    const char* name = chunk.String(nameAt, &nameOk);
    const char* text = nameOk ? chunk.String(textAt, &textOk) : nullptr;
    if (!nameOk || !textOk || !name || !text) return false;
    auto* info = new EffectInfo;
    if (!info) {
      LoadGame_ChunkError(chunk, "effect %u (%s): no memory for it", i, name);
      return false;
    }
    g_lacked = false;
    try {
      EffectInfo_Parse(info, text);
    } catch (TdBDLException& e) {
      // A definition that is not JSON makes the file unreadable rather than raising while it loads.
      RValue::FreeIfOwning(e.value);
      EffectInfo_Free(info);
      LoadGame_ChunkError(chunk, "effect %u (%s): the definition is not JSON", i, name);
      return false;
    }
    if (g_lacked || !AddInfo(name, info)) {
      EffectInfo_Free(info);
      LoadGame_ChunkError(chunk, "effect %u (%s): no memory for it", i, name);
      return false;
    }
  }
  return true;
}

// Frees the infos and the key copies in the walk, then empties the map. Nothing may look a name up
// between the two, as the entries still point to freed keys.
void ClearInfos() {
  InfoMap& map = Infos();
  map.ForEach([](InfoMap::Entry& e) {
    EffectInfo_Free(e.value);
    MM_FREE(const_cast<char*>(e.key));
  });
  map.Clear();
}

}  // namespace EffectsManager
