// The rules every layer builtin follows (the layer code only): the result is set to its default
// first, then the argument count is checked (a wrong count is a runtime error that changes
// nothing); layers and elements are looked up afresh in the target room on every call; a lookup
// that fails leaves the default. Element ids go through the room's id map, so any number a
// script passes is safe to look up, and an element of another kind counts as missing.
#pragma once
#include <cstdint>

#include "runtime/core/value.h"
#include "runtime/world/layers/layer.h"

class CInstance;
struct CRoom;

namespace layer_builtins {

inline void Real(RValue& r, double v) { r.SetReal(v); }
// False, after reporting `message` as a runtime error, when argc is not n.
bool CountIs(int argc, int n, const char* message);
// The same with "<name>() - wrong number of arguments".
bool CountIsNamed(int argc, int n, const char* name);
// A layer argument of the target room: a string names the layer (first from the head, letter
// case ignored), anything else is read as an integer layer id. Null when not found or when the
// target room does not exist.
CLayer* FindLayer(RValue* args, int i);
// The element an integer argument names in the target room, when it is of the kind (0: any).
CLayerElement* FindElement(RValue* args, int i, int32_t kind);
template <class T>
T* FindElementOf(RValue* args, int i, int32_t kind) {
  return static_cast<T*>(FindElement(args, i, kind));
}
// The first element from the layer's head whose id is `id`, or null.
CLayerElement* FirstWithId(const CLayer* layer, int32_t id);
// Adds a new element to a layer of the target room, made real when that room is running.
int32_t AddToTargetRoom(CLayer* layer, CLayerElement* element);
// result = a new array of the n reals (undefined without memory for it).
void Reals(RValue& result, int32_t n, const double* values);
// A sprite's frame count for wrapping: 0 for a missing sprite, 1 for a skeleton sprite.
int32_t SpriteFrames(int32_t sprite);

}  // namespace layer_builtins

// The routines of the family (one per name; the table in layer_builtins.cpp lists them in
// registration order).
#define SW_LAYER_ROUTINE(name) void name(RValue& r, CInstance* self, CInstance* other, int argc, RValue* args);
#define SW_LAYER_ROUTINES(X)                                                                        \
  X(F_LayerGetId) X(F_LayerGetIdAtDepth) X(F_LayerGetDepth) X(F_LayerCreate) X(F_LayerDestroy)     \
  X(F_LayerDestroyInstances) X(F_LayerAddInstance) X(F_LayerHasInstance) X(F_LayerSetVisible)      \
  X(F_LayerGetVisible) X(F_LayerExists) X(F_LayerX) X(F_LayerY) X(F_LayerGetX) X(F_LayerGetY)      \
  X(F_LayerHSpeed) X(F_LayerVSpeed) X(F_LayerGetHSpeed) X(F_LayerGetVSpeed) X(F_LayerScriptBegin)  \
  X(F_LayerScriptEnd) X(F_LayerShader) X(F_LayerGetScriptBegin) X(F_LayerGetScriptEnd)             \
  X(F_LayerGetShader) X(F_LayerSetTargetRoom) X(F_LayerGetTargetRoom) X(F_LayerResetTargetRoom)    \
  X(F_LayerGetAll) X(F_LayerGetAllElements) X(F_LayerGetName) X(F_LayerDepth)                      \
  X(F_LayerGetElementLayer) X(F_LayerGetElementType) X(F_LayerElementMove)                         \
  X(F_LayerForceDrawDepth) X(F_LayerIsDrawDepthForced) X(F_LayerGetForcedDepth)                    \
  X(F_LayerInstanceGetInstance) X(F_InstanceActivateLayer) X(F_InstanceDeactivateLayer)            \
  X(F_BackgroundGetId) X(F_BackgroundExists) X(F_BackgroundCreate) X(F_BackgroundDestroy)          \
  X(F_BackgroundVisible) X(F_BackgroundHTiled) X(F_BackgroundVTiled) X(F_BackgroundXScale)         \
  X(F_BackgroundYScale) X(F_BackgroundStretch) X(F_BackgroundBlend) X(F_BackgroundAlpha)           \
  X(F_BackgroundIndex) X(F_BackgroundSpeed) X(F_BackgroundSprite) X(F_BackgroundGetVisible)        \
  X(F_BackgroundGetSprite) X(F_BackgroundGetHTiled) X(F_BackgroundGetVTiled)                       \
  X(F_BackgroundGetXScale) X(F_BackgroundGetYScale) X(F_BackgroundGetStretch)                      \
  X(F_BackgroundGetBlend) X(F_BackgroundGetAlpha) X(F_BackgroundGetIndex) X(F_BackgroundGetSpeed)  \
  X(F_SpriteGetId) X(F_SpriteExists) X(F_SpriteCreate) X(F_SpriteDestroy) X(F_SpriteChange)        \
  X(F_SpriteIndex) X(F_SpriteSpeed) X(F_SpriteXScale) X(F_SpriteYScale) X(F_SpriteAngle)           \
  X(F_SpriteBlend) X(F_SpriteAlpha) X(F_SpriteX) X(F_SpriteY) X(F_SpriteGetSprite)                 \
  X(F_SpriteGetIndex) X(F_SpriteGetSpeed) X(F_SpriteGetXScale) X(F_SpriteGetYScale)                \
  X(F_SpriteGetAngle) X(F_SpriteGetBlend) X(F_SpriteGetAlpha) X(F_SpriteGetX) X(F_SpriteGetY)      \
  X(F_TilemapGetId) X(F_TilemapExists) X(F_TilemapCreate) X(F_TilemapDestroy)                      \
  X(F_TileExists) X(F_TileCreate) X(F_TileDestroy) X(F_TileChange) X(F_TileXScale)                 \
  X(F_TileYScale) X(F_TileBlend) X(F_TileAlpha) X(F_TileX) X(F_TileY) X(F_TileRegion)              \
  X(F_TileVisible) X(F_TileGetSprite) X(F_TileGetXScale) X(F_TileGetYScale) X(F_TileGetBlend)      \
  X(F_TileGetAlpha) X(F_TileGetX) X(F_TileGetY) X(F_TileGetRegion) X(F_TileGetVisible)
namespace layer_builtins {
SW_LAYER_ROUTINES(SW_LAYER_ROUTINE)
}
