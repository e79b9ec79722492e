// What the resource family's binding files share: the asset kinds, the result setters, the
// argument count check and the asset argument readers with their three strengths, and the
// routines the family's one table lists.
#pragma once
#include <cstdint>

#include "runtime/code/builtins.h"
#include "runtime/core/value.h"

enum : int32_t {
  ASSET_OBJECT = 0,
  ASSET_SPRITE = 1,
  ASSET_SOUND = 2,
  ASSET_ROOM = 3,
  ASSET_BACKGROUND = 4,
  ASSET_PATH = 5,
  ASSET_SCRIPT = 6,
  ASSET_FONT = 7,
  ASSET_TIMELINE = 8,
  ASSET_TILESET = 9,
  ASSET_SHADER = 10,
  ASSET_SEQUENCE = 11,
  ASSET_ANIMCURVE = 12,
  ASSET_PARTICLE_SYSTEM = 13,
};
constexpr int32_t kAssetRefBase = 0x1000000;

namespace res {

// ---- results ----
void Real(RValue& r, double v);
void Bool(RValue& r, bool v);  // a boolean value (the few builtins that give one)
void Text(RValue& r, const char* text);
void Ref(RValue& r, int32_t index, int32_t refType);
// r = a new array of the values as reals (or as references of refType when it is not 0).
void IndexArray(RValue& r, const int32_t* values, int32_t count, int32_t refType);

// False, after "<builtin>() - wrong number of arguments", when argc is not n.
bool Count(int argc, int n);

// ---- asset arguments ----
enum class Read {
  Quiet,     // no error; a reference of another type reads as -1
  TypeOnly,  // the incorrect-type error only
  Full,      // the incorrect-type error, then the invalid-reference error past the table
};
// The index an argument names for the reference type, checked against 0..count-1 (and, with
// `exists`, an existing asset: the sprite table's empty slots fail the range test too).
int32_t AssetArg(RValue* args, int i, int32_t refType, Read read, int32_t count,
                 bool (*exists)(int32_t) = nullptr);

}  // namespace res

#define RES_FN(name) void name(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
#define RES_UNUSED \
  (void)self;      \
  (void)other;     \
  (void)argc;      \
  (void)args

// ---- the family's routines, by binding file ----
// assets and scripts (asset_builtins.cpp)
RES_FN(F_AssetGetIndex);
RES_FN(F_AssetGetType);
RES_FN(F_AssetGetIds);
RES_FN(F_ScriptExists);
RES_FN(F_ScriptGetName);
RES_FN(F_ScriptExecute);
RES_FN(F_ScriptExecuteExt);
// asset tags (tag_builtins.cpp)
RES_FN(F_TagGetAssetIds);
RES_FN(F_TagGetAssets);
RES_FN(F_AssetGetTags);
RES_FN(F_AssetAddTags);
RES_FN(F_AssetRemoveTags);
RES_FN(F_AssetHasTags);
RES_FN(F_AssetHasAnyTag);
RES_FN(F_AssetClearTags);
// objects (object_builtins.cpp)
RES_FN(F_ObjectExists);
RES_FN(F_ObjectGetName);
RES_FN(F_ObjectGetSprite);
RES_FN(F_ObjectGetSolid);
RES_FN(F_ObjectGetVisible);
RES_FN(F_ObjectGetPersistent);
RES_FN(F_ObjectGetMask);
RES_FN(F_ObjectGetParent);
RES_FN(F_ObjectGetPhysics);
RES_FN(F_ObjectIsAncestor);
RES_FN(F_ObjectSetSprite);
RES_FN(F_ObjectSetSolid);
RES_FN(F_ObjectSetVisible);
RES_FN(F_ObjectSetPersistent);
RES_FN(F_ObjectSetMask);
// paths (path_builtins.cpp)
RES_FN(F_PathExists);
RES_FN(F_PathGetName);
RES_FN(F_PathGetLength);
RES_FN(F_PathGetKind);
RES_FN(F_PathGetClosed);
RES_FN(F_PathGetPrecision);
RES_FN(F_PathGetNumber);
RES_FN(F_PathGetPointX);
RES_FN(F_PathGetPointY);
RES_FN(F_PathGetPointSpeed);
RES_FN(F_PathGetX);
RES_FN(F_PathGetY);
RES_FN(F_PathGetSpeed);
RES_FN(F_PathSetKind);
RES_FN(F_PathSetClosed);
RES_FN(F_PathSetPrecision);
RES_FN(F_PathAdd);
RES_FN(F_PathDuplicate);
RES_FN(F_PathAssign);
RES_FN(F_PathAppend);
RES_FN(F_PathDelete);
RES_FN(F_PathAddPoint);
RES_FN(F_PathInsertPoint);
RES_FN(F_PathChangePoint);
RES_FN(F_PathDeletePoint);
RES_FN(F_PathClearPoints);
RES_FN(F_PathReverse);
RES_FN(F_PathMirror);
RES_FN(F_PathFlip);
RES_FN(F_PathRotate);
RES_FN(F_PathRescale);
RES_FN(F_PathShift);
// timelines (timeline_builtins.cpp)
RES_FN(F_TimelineExists);
RES_FN(F_TimelineGetName);
RES_FN(F_TimelineAdd);
RES_FN(F_TimelineDelete);
RES_FN(F_TimelineMomentClear);
RES_FN(F_TimelineClear);
RES_FN(F_TimelineMomentAddScript);
RES_FN(F_TimelineSize);
RES_FN(F_TimelineMaxMoment);
// rooms (room_builtins.cpp, room_info.cpp)
RES_FN(F_RoomExists);
RES_FN(F_RoomGetName);
RES_FN(F_RoomGetInfo);
RES_FN(F_RoomSetWidth);
RES_FN(F_RoomSetHeight);
RES_FN(F_RoomSetPersistent);
RES_FN(F_RoomSetBackgroundColour);
RES_FN(F_RoomSetViewport);
RES_FN(F_RoomGetViewport);
RES_FN(F_RoomSetViewEnabled);
RES_FN(F_RoomAdd);
RES_FN(F_RoomDuplicate);
RES_FN(F_RoomAssign);
RES_FN(F_RoomInstanceAdd);
RES_FN(F_RoomInstanceClear);
RES_FN(F_RoomGetCamera);
RES_FN(F_RoomSetCamera);
// fonts (font_builtins.cpp)
RES_FN(F_FontExists);
RES_FN(F_FontGetName);
RES_FN(F_FontGetFontName);
RES_FN(F_FontGetSize);
RES_FN(F_FontGetBold);
RES_FN(F_FontGetItalic);
RES_FN(F_FontGetFirst);
RES_FN(F_FontGetLast);
RES_FN(F_FontAddEnableAA);
RES_FN(F_FontAddGetEnableAA);
RES_FN(F_FontAdd);
RES_FN(F_FontAddSprite);
RES_FN(F_FontAddSpriteExt);
RES_FN(F_FontReplaceSprite);
RES_FN(F_FontReplaceSpriteExt);
RES_FN(F_FontDelete);
RES_FN(F_FontSetCacheSize);
// sprites (sprite_builtins.cpp, sprite_edit_builtins.cpp)
RES_FN(F_SpriteExists);
RES_FN(F_SpriteGetName);
RES_FN(F_SpriteGetNumber);
RES_FN(F_SpriteGetWidth);
RES_FN(F_SpriteGetHeight);
RES_FN(F_SpriteGetXOffset);
RES_FN(F_SpriteGetYOffset);
RES_FN(F_SpriteGetBBoxMode);
RES_FN(F_SpriteGetBBoxLeft);
RES_FN(F_SpriteGetBBoxRight);
RES_FN(F_SpriteGetBBoxTop);
RES_FN(F_SpriteGetBBoxBottom);
RES_FN(F_SpriteCollisionMask);
RES_FN(F_SpriteStub);
RES_FN(F_SpriteSetOffset);
RES_FN(F_SpriteSetBBoxMode);
RES_FN(F_SpriteSetBBox);
RES_FN(F_SpriteSetAlphaFromSprite);
RES_FN(F_SpriteAdd);
RES_FN(F_SpriteAddExt);
RES_FN(F_SpriteCreateFromSurface);
RES_FN(F_SpriteAddFromSurface);
RES_FN(F_SpriteReplace);
RES_FN(F_SpriteSaveStrip);
RES_FN(F_SpriteDelete);
RES_FN(F_SpriteDuplicate);
RES_FN(F_SpriteAssign);
RES_FN(F_SpriteMerge);
RES_FN(F_SpriteSave);
RES_FN(F_SpritePrefetch);
RES_FN(F_SpritePrefetchMulti);
RES_FN(F_SpriteFlush);
RES_FN(F_SpriteFlushMulti);
RES_FN(F_SpriteSetSpeed);
RES_FN(F_SpriteGetSpeedType);
RES_FN(F_SpriteGetSpeed);
RES_FN(F_SpriteGetNineSlice);
RES_FN(F_SpriteSetNineSlice);
RES_FN(F_SpriteNineSliceCreate);
// texture pages and groups (texture_builtins.cpp)
RES_FN(F_TextureIsReady);
RES_FN(F_TexturePrefetch);
RES_FN(F_TextureFlush);
RES_FN(F_TextureGroupGetTextures);
RES_FN(F_TextureGroupGetSprites);
RES_FN(F_TextureGroupGetFonts);
RES_FN(F_TextureGroupGetTilesets);
RES_FN(F_TextureGroupGetNames);
RES_FN(F_TextureGroupLoad);
RES_FN(F_TextureGroupUnload);
RES_FN(F_TextureGroupGetStatus);
RES_FN(F_TextureGroupSetMode);
RES_FN(F_TextureDebugMessages);
