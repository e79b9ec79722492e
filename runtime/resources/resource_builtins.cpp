// The resource family's one table, its registration, and the helpers its binding files share.
#include <cstdio>

#include "runtime/code/arguments.h"
#include "runtime/code/builtin_result.h"
#include "runtime/core/array.h"
#include "runtime/core/error_report.h"
#include "runtime/core/objects/object_services.h"
#include "runtime/data/general_info.h"
#include "runtime/resources/resource_internal.h"
#include "runtime/resources/resources.h"

namespace res {

// Holds the helpers that the resource routines use to check arguments and write results, and the
// table that makes those routines callable by name. A typical routine writes a default result,
// leaves if Count fails, reads its asset with AssetArg and then overwrites the default. Error
// messages take the routine's name from g_CurrentBuiltin, so that global must describe the running
// builtin. Registration walks the table in order and leaves out the entries marked for newer
// behaviour when that setting is off; the tag routines are registered by a separate call.
void Real(RValue& r, double v) { Builtin_ResultReal(r, v); }
void Bool(RValue& r, bool v) { Builtin_ResultBool(r, v); }
// Can be called again on a result that already holds a value, as in font_get_fontname, which
// writes an empty string first and the real name later.
void Text(RValue& r, const char* text) {
  // The old value is released before the text is read, so the text must not point into the string
  // that r holds at that moment.
  RValue::FreeIfOwning(r);
  // Null becomes an empty string, so callers may pass on the answer of a name lookup without
  // testing it.
  RValue::InitString(r, text ? text : "");
}
// Writes an index together with its type, so that a later read can tell a font 3 from a sprite 3.
// The index is not tested here; callers that want another answer for a miss must check first, as
// F_AssetGetIndex does.
void Ref(RValue& r, int32_t index, int32_t refType) {
  RValue::FreeIfOwning(r);
  r.ConstructRefTyped(index, refType);
  // The slot may be in use already, so its flags are cleared and nothing carries over from the
  // value it held before.
  r.flags = 0;
}
// Builds an array in r from count indices. The values pointer is not read when count is 0, so it
// may come from an empty vector. If the array cannot be created, the function returns without
// filling anything.
void IndexArray(RValue& r, const int32_t* values, int32_t count, int32_t refType) {
  ArrayRecord* rec = Array_CreateValue(r);
  if (!rec) return;
  // The extra count holds the array while its elements are being written. It must be paired with
  // the decrement below, so a return added inside the loop would leave the count one too high.
  ++rec->refCount;
  // Going from the last index down, the first write is the one that needs the full length and the
  // rest fall inside it: a count of 3 writes 2, then 1, then 0.
  for (int32_t i = count - 1; i >= 0; --i) {
    RValue v;
    // A refType of 0 asks for plain numbers; any other value makes typed references, as
    // asset_get_ids does with kAssetRefBase plus the kind.
    if (refType) v.ConstructRefTyped(values[i], refType);
    else v.ConstructFromDouble(values[i]);
    v.flags = 0;
    Array_SetElement(&r, &v, nullptr, i);
  }
  --rec->refCount;
}

// Demands an exact count, so routines with optional arguments, such as script_execute, test argc
// themselves. It reports the error but does not touch the result, so a routine that needs a
// particular default must write it before this call.
bool Count(int argc, int n) {
  if (argc == n) return true;
  // During a builtin run through script_execute this is the inner builtin's name, because
  // ExecuteTarget replaces the global for that call.
  Error_Report("%s() - wrong number of arguments", Function_GetName(g_CurrentBuiltin));
  return false;
}

// Reads argument i as an index of the given reference type, in one of three modes. Quiet passes
// true to Arg_GetRef as its last argument and TypeOnly passes false, and both return the index
// without a range test. Full adds the range test and, if given, the exists test.
int32_t AssetArg(RValue* args, int i, int32_t refType, Read read, int32_t count, bool (*exists)(int32_t)) {
  const int32_t index = Arg_GetRef(args, i, refType, read == Read::Quiet);
  // count and exists matter only past this line, which is why the other modes can be called with a
  // count of 0.
  if (read != Read::Full) return index;
  // The range is tested first, so exists is called only with an index from 0 to count - 1. Without
  // an exists function an empty slot passes, and the caller has to catch it.
  if (index < 0 || index >= count || (exists && !exists(index))) {
    // Arguments are numbered from 1 in the message, and the maximum is the last valid index: for i
    // = 0, index 7 and count 5 it reports argument 1, requested 7, max 4. An empty table shows a
    // max of -1.
    Error_Report("%s argument %d invalid reference to (%s) - requested %d max is %d",
                 Function_GetName(g_CurrentBuiltin), i + 1, RefType_Name(refType), index, count - 1);
    return -1;  // errors are suppressed: nothing is found
  }
  return index;
}

}  // namespace res

namespace {

// One registration: the entry and whether it exists only in the newer behaviour.
struct ResourceEntry {
  // Name, routine and argument count, in the order the table's inner braces fill them. The count
  // is passed on at registration, and -1 is used for routines such as script_execute that take a
  // varying number of arguments.
  BuiltinFunctionEntry entry;
  // When true, the name is not registered at all under the older behaviour, so it is left out of
  // the builtin table there.
  bool newerOnly;
};
// A one-letter stand for true keeps the table's last column short; it marks the entries that need
// the newer behaviour.
constexpr bool N = true;

// The family in registration order (the order of the builtin ids). The counts are the ones the
// table keeps; routines that take optional arguments check the count themselves.
const ResourceEntry kResource[] = {
    // sprites
    {{"sprite_exists", F_SpriteExists, 1}, false},
    {{"sprite_get_name", F_SpriteGetName, 1}, false},
    {{"sprite_get_number", F_SpriteGetNumber, 1}, false},
    {{"sprite_get_width", F_SpriteGetWidth, 1}, false},
    {{"sprite_get_height", F_SpriteGetHeight, 1}, false},
    {{"sprite_get_xoffset", F_SpriteGetXOffset, 1}, false},
    {{"sprite_get_yoffset", F_SpriteGetYOffset, 1}, false},
    {{"sprite_get_bbox_mode", F_SpriteGetBBoxMode, 1}, false},
    {{"sprite_get_bbox_left", F_SpriteGetBBoxLeft, 1}, false},
    {{"sprite_get_bbox_right", F_SpriteGetBBoxRight, 1}, false},
    {{"sprite_get_bbox_top", F_SpriteGetBBoxTop, 1}, false},
    {{"sprite_get_bbox_bottom", F_SpriteGetBBoxBottom, 1}, false},
    {{"sprite_collision_mask", F_SpriteCollisionMask, 9}, false},
    {{"sprite_set_cache_size", F_SpriteStub, 2}, false},
    {{"sprite_set_cache_size_ext", F_SpriteStub, 3}, false},
    {{"font_set_cache_size", F_FontSetCacheSize, 2}, false},
    {{"sprite_get_tpe", F_SpriteStub, 2}, false},
    {{"sprite_set_offset", F_SpriteSetOffset, 3}, false},
    {{"sprite_set_bbox_mode", F_SpriteSetBBoxMode, 2}, false},
    {{"sprite_set_bbox", F_SpriteSetBBox, 5}, false},
    {{"sprite_set_alpha_from_sprite", F_SpriteSetAlphaFromSprite, 2}, false},
    {{"sprite_add", F_SpriteAdd, 6}, false},
    {{"sprite_add_ext", F_SpriteAddExt, 5}, false},
    {{"sprite_create_from_surface", F_SpriteCreateFromSurface, 9}, false},
    {{"sprite_add_from_surface", F_SpriteAddFromSurface, 8}, false},
    {{"sprite_replace", F_SpriteReplace, 7}, false},
    {{"sprite_save_strip", F_SpriteSaveStrip, 2}, false},
    {{"sprite_delete", F_SpriteDelete, 1}, false},
    {{"sprite_duplicate", F_SpriteDuplicate, 1}, false},
    {{"sprite_assign", F_SpriteAssign, 2}, false},
    {{"sprite_merge", F_SpriteMerge, 2}, false},
    {{"sprite_save", F_SpriteSave, 3}, false},
    {{"sprite_prefetch", F_SpritePrefetch, 1}, false},
    {{"sprite_prefetch_multi", F_SpritePrefetchMulti, 1}, false},
    {{"sprite_flush", F_SpriteFlush, 1}, false},
    {{"sprite_flush_multi", F_SpriteFlushMulti, 1}, false},
    {{"sprite_set_speed", F_SpriteSetSpeed, 3}, N},
    {{"sprite_get_speed_type", F_SpriteGetSpeedType, 1}, N},
    {{"sprite_get_speed", F_SpriteGetSpeed, 1}, N},
    {{"sprite_get_nineslice", F_SpriteGetNineSlice, 1}, false},
    {{"sprite_set_nineslice", F_SpriteSetNineSlice, 2}, false},
    {{"sprite_nineslice_create", F_SpriteNineSliceCreate, 0}, false},
    // texture pages and groups
    {{"texture_is_ready", F_TextureIsReady, 1}, N},
    {{"texture_prefetch", F_TexturePrefetch, 1}, N},
    {{"texture_flush", F_TextureFlush, 1}, N},
    {{"texturegroup_get_textures", F_TextureGroupGetTextures, 1}, N},
    {{"texturegroup_get_sprites", F_TextureGroupGetSprites, 1}, N},
    {{"texturegroup_get_fonts", F_TextureGroupGetFonts, 1}, N},
    {{"texturegroup_get_tilesets", F_TextureGroupGetTilesets, 1}, N},
    {{"texturegroup_get_names", F_TextureGroupGetNames, 0}, N},
    {{"texturegroup_load", F_TextureGroupLoad, -1}, N},
    {{"texturegroup_unload", F_TextureGroupUnload, 1}, N},
    {{"texturegroup_get_status", F_TextureGroupGetStatus, 1}, N},
    {{"texturegroup_set_mode", F_TextureGroupSetMode, -1}, N},
    {{"texture_debug_messages", F_TextureDebugMessages, 1}, N},
    // fonts
    {{"font_exists", F_FontExists, 1}, false},
    {{"font_get_name", F_FontGetName, 1}, false},
    {{"font_get_fontname", F_FontGetFontName, 1}, false},
    {{"font_get_size", F_FontGetSize, 1}, false},
    {{"font_get_bold", F_FontGetBold, 1}, false},
    {{"font_get_italic", F_FontGetItalic, 1}, false},
    {{"font_get_first", F_FontGetFirst, 1}, false},
    {{"font_get_last", F_FontGetLast, 1}, false},
    {{"font_add_enable_aa", F_FontAddEnableAA, 1}, false},
    {{"font_add_get_enable_aa", F_FontAddGetEnableAA, 0}, false},
    {{"font_add", F_FontAdd, 6}, false},
    {{"font_add_sprite", F_FontAddSprite, 4}, false},
    {{"font_add_sprite_ext", F_FontAddSpriteExt, 4}, false},
    {{"font_replace_sprite", F_FontReplaceSprite, 5}, false},
    {{"font_replace_sprite_ext", F_FontReplaceSpriteExt, 5}, false},
    {{"font_delete", F_FontDelete, 1}, false},
    // scripts
    {{"script_exists", F_ScriptExists, 1}, false},
    {{"script_get_name", F_ScriptGetName, 1}, false},
    {{"script_execute", F_ScriptExecute, -1}, false},
    {{"script_execute_ext", F_ScriptExecuteExt, -1}, false},
    // paths
    {{"path_exists", F_PathExists, 1}, false},
    {{"path_get_name", F_PathGetName, 1}, false},
    {{"path_get_length", F_PathGetLength, 1}, false},
    {{"path_get_kind", F_PathGetKind, 1}, false},
    {{"path_get_closed", F_PathGetClosed, 1}, false},
    {{"path_get_precision", F_PathGetPrecision, 1}, false},
    {{"path_get_number", F_PathGetNumber, 1}, false},
    {{"path_get_point_x", F_PathGetPointX, 2}, false},
    {{"path_get_point_y", F_PathGetPointY, 2}, false},
    {{"path_get_point_speed", F_PathGetPointSpeed, 2}, false},
    {{"path_get_x", F_PathGetX, 2}, false},
    {{"path_get_y", F_PathGetY, 2}, false},
    {{"path_get_speed", F_PathGetSpeed, 2}, false},
    {{"path_set_kind", F_PathSetKind, 2}, false},
    {{"path_set_closed", F_PathSetClosed, 2}, false},
    {{"path_set_precision", F_PathSetPrecision, 2}, false},
    {{"path_add", F_PathAdd, 0}, false},
    {{"path_duplicate", F_PathDuplicate, 1}, false},
    {{"path_assign", F_PathAssign, 2}, false},
    {{"path_append", F_PathAppend, 2}, false},
    {{"path_delete", F_PathDelete, 1}, false},
    {{"path_add_point", F_PathAddPoint, 4}, false},
    {{"path_insert_point", F_PathInsertPoint, 5}, false},
    {{"path_change_point", F_PathChangePoint, 5}, false},
    {{"path_delete_point", F_PathDeletePoint, 2}, false},
    {{"path_clear_points", F_PathClearPoints, 1}, false},
    {{"path_reverse", F_PathReverse, 1}, false},
    {{"path_mirror", F_PathMirror, 1}, false},
    {{"path_flip", F_PathFlip, 1}, false},
    {{"path_rotate", F_PathRotate, 2}, false},
    {{"path_rescale", F_PathRescale, 3}, false},
    {{"path_shift", F_PathShift, 3}, false},
    // timelines
    {{"timeline_exists", F_TimelineExists, 1}, false},
    {{"timeline_get_name", F_TimelineGetName, 1}, false},
    {{"timeline_add", F_TimelineAdd, 0}, false},
    {{"timeline_delete", F_TimelineDelete, 1}, false},
    {{"timeline_moment_clear", F_TimelineMomentClear, 2}, false},
    {{"timeline_clear", F_TimelineClear, 1}, false},
    {{"timeline_moment_add_script", F_TimelineMomentAddScript, 3}, false},
    {{"timeline_size", F_TimelineSize, 1}, false},
    {{"timeline_max_moment", F_TimelineMaxMoment, 1}, false},
    // objects
    {{"object_exists", F_ObjectExists, 1}, false},
    {{"object_get_name", F_ObjectGetName, 1}, false},
    {{"object_get_sprite", F_ObjectGetSprite, 1}, false},
    {{"object_get_solid", F_ObjectGetSolid, 1}, false},
    {{"object_get_visible", F_ObjectGetVisible, 1}, false},
    {{"object_get_persistent", F_ObjectGetPersistent, 1}, false},
    {{"object_get_mask", F_ObjectGetMask, 1}, false},
    {{"object_get_parent", F_ObjectGetParent, 1}, false},
    {{"object_get_physics", F_ObjectGetPhysics, 1}, false},
    {{"object_is_ancestor", F_ObjectIsAncestor, 2}, false},
    {{"object_set_sprite", F_ObjectSetSprite, 2}, false},
    {{"object_set_solid", F_ObjectSetSolid, 2}, false},
    {{"object_set_visible", F_ObjectSetVisible, 2}, false},
    {{"object_set_persistent", F_ObjectSetPersistent, 2}, false},
    {{"object_set_mask", F_ObjectSetMask, 2}, false},
    // rooms
    {{"room_exists", F_RoomExists, 1}, false},
    {{"room_get_name", F_RoomGetName, 1}, false},
    {{"room_get_info", F_RoomGetInfo, 1}, false},
    {{"room_set_width", F_RoomSetWidth, 2}, false},
    {{"room_set_height", F_RoomSetHeight, 2}, false},
    {{"room_set_persistent", F_RoomSetPersistent, 2}, false},
    {{"room_set_background_color", F_RoomSetBackgroundColour, 3}, false},
    {{"room_set_background_colour", F_RoomSetBackgroundColour, 3}, false},
    {{"room_set_viewport", F_RoomSetViewport, 7}, N},
    {{"room_get_viewport", F_RoomGetViewport, 2}, N},
    {{"room_set_view_enabled", F_RoomSetViewEnabled, 2}, false},
    {{"room_add", F_RoomAdd, 0}, false},
    {{"room_duplicate", F_RoomDuplicate, 1}, false},
    {{"room_assign", F_RoomAssign, 2}, false},
    {{"room_instance_add", F_RoomInstanceAdd, 4}, false},
    {{"room_instance_clear", F_RoomInstanceClear, 1}, false},
    {{"room_get_camera", F_RoomGetCamera, 2}, N},
    {{"room_set_camera", F_RoomSetCamera, 3}, N},
    // assets
    {{"asset_get_index", F_AssetGetIndex, 1}, false},
    {{"asset_get_type", F_AssetGetType, 1}, false},
    {{"asset_get_ids", F_AssetGetIds, 1}, false},
};

// The family's last run, registered after the sequence, curve and effect names.
const BuiltinFunctionEntry kTags[] = {
    {"tag_get_asset_ids", F_TagGetAssetIds, 2}, {"tag_get_assets", F_TagGetAssets, 1},
    {"asset_get_tags", F_AssetGetTags, 1},      {"asset_add_tags", F_AssetAddTags, 2},
    {"asset_remove_tags", F_AssetRemoveTags, 2}, {"asset_has_tags", F_AssetHasTags, 2},
    {"asset_has_any_tag", F_AssetHasAnyTag, 2}, {"asset_clear_tags", F_AssetClearTags, 1},
};

}  // namespace

// Adds the family to the builtin table in the order written above. Ids follow registration order,
// so inserting or moving an entry shifts the ids of those after it.
void Resource_RegisterBuiltins() {
  // The setting is read once, so general info must be loaded before this runs. Skipped entries
  // leave no gap: with the three sprite speed entries left out, sprite_get_nineslice takes the id
  // that sprite_set_speed would have had.
  const bool newer = GeneralInfo_Get().newerBehaviour;
  for (const ResourceEntry& e : kResource)
    if (newer || !e.newerOnly) BuiltinFunction_Register(e.entry.name, e.entry.routine, e.entry.argc, 0);
}

// The tag table has no newer-behaviour column, so it is handed over whole whatever the setting.
// Because ids depend on order, moving this call among the other registrations would change the ids
// of the tag builtins and of whatever is registered around them.
void Resource_RegisterTagBuiltins() { BuiltinFunction_RegisterTable(kTags); }
