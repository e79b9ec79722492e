// asset_get_index, asset_get_type, asset_get_ids and the script builtins.
#include <cstring>
#include <vector>

#include "runtime/audio/core/sound_tables.h"
#include "runtime/audio/interface/audio_interface.h"
#include "runtime/code/arguments.h"
#include "runtime/core/array.h"
#include "runtime/core/error_report.h"
#include "runtime/core/metering/metered_work.h"
#include "runtime/core/objects/object_classes.h"
#include "runtime/data/script_registry.h"
#include "runtime/fonts/font.h"
#include "runtime/graphics/shader.h"
#include "runtime/language/type_builtins.h"
#include "runtime/world/instances/cobject.h"
#include "runtime/world/paths/path.h"
#include "runtime/world/dispatch/timelines.h"
#include "runtime/resources/resource_internal.h"
#include "runtime/resources/resources.h"
#include "runtime/world/rooms/room.h"
#include "runtime/sequences/anim_curve.h"
#include "runtime/sequences/sequence.h"
#include "runtime/sprites/background.h"
#include "runtime/sprites/sprite.h"

using namespace res;

namespace {

// Answers script questions about assets by name or kind, and runs builtins and scripts by id. The
// asset routines put -1 in the result first and overwrite it once they have an answer; names are
// resolved by Asset_FindByName and id lists become arrays through IndexArray. script_execute and
// script_execute_ext both turn their first argument into an id with TargetIndex and hand it to
// ExecuteTarget. For a builtin target, ExecuteTarget swaps the globals that describe the current
// builtin and puts the caller's values back afterwards.
const char* StripScriptPrefix(const char* name) {
  // 11 is the length of the prefix, so "bdl_Script_jump" becomes "jump"; the result points into
  // the same string, and null stays null.
  return name && strncmp(name, "bdl_Script_", 11) == 0 ? name + 11 : name;
}

// The routine a script_execute target names: a method value's index, else the argument read as
// a script index without the range error.
int32_t TargetIndex(RValue* args) {
  if (args[0].Kind() == VALUE_OBJECT && args[0].pObj && args[0].pObj->objectKind == OBJECT_KIND_METHOD)
    return Method_GetIndex(args[0]);
  return Arg_GetRef(args, 0, REFTYPE_SCRIPT, false);
}

// Calls builtin `index` or the script of id `index` with the arguments; false when neither exists.
bool ExecuteTarget(int32_t index, RValue& result, CInstance* self, CInstance* other, int argc, RValue* args) {
  // Ids below kScriptIdBase are positions in the builtin table and ids from it upwards are
  // scripts, so one number cannot mean both. An id between the builtin count and the base matches
  // neither and ends in false.
  if (index >= 0 && index < kScriptIdBase && index < BuiltinFunction_Count()) {
    const BuiltinFunctionEntry* entry = BuiltinFunction_Entry(index);
    // The called builtin names itself in its messages and reads its own arguments.
    const BuiltinFunctionEntry* savedEntry = g_CurrentBuiltin;
    RValue* savedArgs = g_CurrentBuiltinArgs;
    const int32_t savedArgc = g_CurrentBuiltinArgc;
    // Restoring from a destructor puts the caller's values back even if the routine leaves by an
    // exception.
    struct Restore {
      const BuiltinFunctionEntry* e;
      RValue* a;
      int32_t n;
      ~Restore() {
        g_CurrentBuiltin = e;
        g_CurrentBuiltinArgs = a;
        g_CurrentBuiltinArgc = n;
      }
    } restore{savedEntry, savedArgs, savedArgc};
    // Count and AssetArg take the name in their messages from this global, so it must be set
    // before the routine runs.
    g_CurrentBuiltin = entry;
    g_CurrentBuiltinArgs = args;
    g_CurrentBuiltinArgc = argc;
    entry->routine(result, self, other, argc, args);
    // True means that the target was found, not that the routine succeeded.
    return true;
  }
  if (index >= kScriptIdBase && Script_Exists(index))
    return Script_Execute(index, self, other, argc, &result, args);
  return false;
}

}  // namespace

RES_FN(F_AssetGetIndex) {
  RES_UNUSED;
  Real(result, -1);
  if (!Count(argc, 1)) return;
  int32_t kind = -1;
  const int32_t index = Asset_FindByName(TdGS(args, 0), &kind);
  if (index >= 0) Ref(result, index, kAssetRefBase + kind);
}

RES_FN(F_AssetGetType) {
  RES_UNUSED;
  Real(result, -1);
  if (!Count(argc, 1)) return;
  if (args[0].Kind() == VALUE_REF) {
    const int32_t type = RValue_RefType(args[0]);
    // A reference made by F_AssetGetIndex holds kAssetRefBase + kind, and the low byte gives the
    // kind back. A reference without the base bit keeps the -1.
    if (type & kAssetRefBase) Real(result, type & 0xFF);
    return;
  }
  int32_t kind = -1;
  // Just the kind is wanted here; with no match the lookup has set it to -1, which then becomes
  // the answer.
  Asset_FindByName(TdGS(args, 0), &kind);
  Real(result, kind);
}

RES_FN(F_AssetGetIds) {
  RES_UNUSED;
  Real(result, -1);
  if (!Count(argc, 1)) return;
  const int32_t kind = TdGI32(args, 0);
  std::vector<int32_t> ids;
  switch (kind) {
    case ASSET_OBJECT: Object_CollectIndices(ids); break;
    case ASSET_SPRITE: Sprite_CollectIndices(&ids); break;
    // Each sound slot is tested, so the list can have gaps: with three slots and the middle one
    // not playable it holds 0 and 2.
    case ASSET_SOUND:
      for (int32_t i = 0, n = Audio_GetSoundCount(); i < n; ++i)
        if (AudioIF_IsPlayable(i)) ids.push_back(i);
      break;
    case ASSET_ROOM: Room_ListIndices(ids); break;
    case ASSET_PATH: Path_GetIds(ids); break;
    case ASSET_SCRIPT: Script_ListIds(ids); break;
    case ASSET_FONT: Font_CollectIds(ids); break;
    case ASSET_TIMELINE: TimeLine_ListIds(ids); break;
    case ASSET_SHADER: Shader_CollectIds(ids); break;
    // Both kinds list the same registry; the references carry whichever kind the caller asked for.
    case ASSET_BACKGROUND:
    case ASSET_TILESET: Background_ListIds(ids); break;
    case ASSET_SEQUENCE: Sequence_ListIndices(ids); break;
    case ASSET_ANIMCURVE: AnimCurve_ListIds(ids); break;
    default: break;  // particle systems have no assets; other kinds none
  }
  // An unlisted kind arrives here with no ids and gives an empty array, not -1.
  IndexArray(result, ids.data(), int32_t(ids.size()), kAssetRefBase + (kind & 0xFF));
}

RES_FN(F_ScriptExists) {
  RES_UNUSED;
  Real(result, 0);
  if (!Count(argc, 1)) return;
  Real(result, Script_Exists(Arg_GetRef(args, 0, REFTYPE_SCRIPT, true)) ? 1 : 0);
}

RES_FN(F_ScriptGetName) {
  RES_UNUSED;
  if (!Count(argc, 1)) return;
  if (Object_IsMethodValue(args[0])) {
    auto* m = static_cast<CScriptRef*>(args[0].pObj);
    // The search by function runs while the method has no name yet; a name found is stored on the
    // method for later calls.
    if (!m->methodName && m->scriptRoutine)
      if (CScript* s = Script_FindByFunction(reinterpret_cast<const void*>(m->scriptRoutine)))
        m->methodName = StripScriptPrefix(s->name);
    if (m->methodName) Text(result, m->methodName);
    return;
  }
  const int32_t index = Arg_GetRef(args, 0, REFTYPE_SCRIPT, false);
  // The tests go from low to high: negative, then script ids, then the builtin table. What remains
  // is the gap between the last builtin and kScriptIdBase.
  if (index < 0) Text(result, "<undefined>");
  else if (index >= kScriptIdBase) Text(result, Script_GetName(index));
  else if (index < BuiltinFunction_Count()) Text(result, BuiltinFunction_Entry(index)->name);
  else Text(result, "<unknown>");
}

RES_FN(F_ScriptExecute) {
  if (argc < 1) {
    Error_Report("script_execute() - wrong number of arguments");
    return;
  }
  // The target itself is dropped from the list: script_execute(f, 5, 6) calls f with two
  // arguments, 5 and 6.
  if (!ExecuteTarget(TargetIndex(args), result, self, other, argc - 1, args + 1))
    Error_Report("Trying to execute non-existing script.");
}

// The argument list is a window of the array (offset and count from the script, both checked
// against its length), passed as counted copies so that the call cannot pull the values from
// under itself by changing the array.
RES_FN(F_ScriptExecuteExt) {
  if (argc < 1) {
    Error_Report("script_execute_ext() - wrong number of arguments");
    return;
  }
  ArrayRecord* rec = nullptr;
  if (argc >= 2) {
    if (args[1].Kind() != VALUE_ARRAY) {
      Error_Report("script_execute_ext : argument 2 is not an array");
      return;
    }
    rec = args[1].pArray;
  }
  // Without an array argument, or with an array that has no items, the target is called with no
  // arguments.
  const int32_t length = rec && rec->items ? rec->length : 0;
  int32_t start = 0, count = length;
  if (argc >= 3) {
    start = TdGI32(args, 2);
    // An offset equal to the length is allowed and gives an empty window.
    if (start < 0 || start > length) {
      Error_Report("array base offset %d is out of range 0..%d", start, length);
      return;
    }
    count = length - start;
  }
  if (argc >= 4) {
    // The count is clamped without an error: for length 5 and offset 2, a wanted count of 10
    // becomes 3 and -1 becomes 0.
    const int32_t wanted = TdGI32(args, 3);
    count = wanted < 0 ? 0 : (wanted < count ? wanted : count);
  }
  const int32_t index = TargetIndex(args);
  // The arguments are copied into a standard container: charged first.
  if (!MeteredWork_ChargeElements<RValue>(size_t(count > 0 ? count : 1))) return;
  std::vector<RValue> block(size_t(count > 0 ? count : 1));
  for (int32_t i = 0; i < count; ++i) {
    block[size_t(i)].ConstructUndefined();
    RValue::Assign(block[size_t(i)], rec->items[start + i]);
  }
  struct Release {
    std::vector<RValue>& values;
    int32_t n;
    ~Release() {
      // The loop goes to the argument count, not the vector's size, because with no arguments the
      // vector still has one slot that was never filled.
      for (int32_t i = 0; i < n; ++i) RValue::FreeIfOwningNoThrow(values[size_t(i)]);
    }
  } release{block, count};
  if (!ExecuteTarget(index, result, self, other, count, block.data()))
    Error_Report("Trying to execute non-existing script.");
}
