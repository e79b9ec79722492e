// The builtins of the element kinds scripts make and change one by one: background elements,
// sprite elements, single tiles and tilemaps (their cells are the tilemap builtins').
//
// Getters set the result to -1, check the count, then set their own default, which stays when
// the element is missing or of another kind. Setters are silent in the same cases.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <strings.h>

#include "runtime/code/arguments.h"
#include "runtime/code/error.h"
#include "runtime/core/console.h"
#include "runtime/core/hash.h"
#include "runtime/sequences/keyframe_store.h"
#include "runtime/sequences/playback/evaluation.h"
#include "runtime/world/layers/layer_builtin_support.h"
#include "runtime/world/layers/layer_internal.h"
#include "runtime/world/layers/sequence_elements.h"
#include "runtime/world/rooms/running_room.h"
#include "runtime/world/tilemaps/tilemap.h"

namespace layer_builtins {
namespace {

// Gives scripts the builtins that find, create, change, read and destroy background, sprite, tile
// and tilemap elements. A call comes in with its argument array and a result slot; the slot gets
// its failure value first, then the argument count is checked, and only then is an element looked
// up in the target room. The small setters and getters pass a lambda to one template pair per
// kind, which does the checks and the lookup, so the lambda only touches fields. The create
// functions take a record of the right kind, fill it, and only then add it to the layer, whose id
// becomes the result. No state is kept here: the elements belong to the room that is the layer
// target at the time of the call.
bool NameIs(const CLayerElement* e, const char* name) { return e->name && strcasecmp(e->name, name) == 0; }

// `name`, destroy and exists are the same for every kind.
void Destroy(RValue& r, int argc, RValue* args, const char* name) {
  // The result stays -1 whether or not an element was deleted, so a script can't tell success from
  // an unknown id by it.
  Real(r, -1);
  if (!CountIsNamed(argc, 1, name)) return;
  // Only the id is passed on. The kind that the builtin's name speaks of is not checked here,
  // unlike in the setters and getters, which go through FindElementOf.
  Layer_DeleteElementById(Layer_GetTargetRoom(), TdGI32(args, 0), true, false);
}
// (layer, element): 1 when the first element of the layer with that id is of the kind.
void ExistsOnLayer(RValue& r, RValue* args, int32_t kind, const char* missingLayer) {
  // The layer may be given by name or by number, since FindLayer looks at the kind of the
  // argument.
  CLayer* l = FindLayer(args, 0);
  if (!l) {
    // The result is not touched on this path, so callers must have set it to 0 beforehand. A null
    // message means that a missing layer is passed over in silence.
    if (missingLayer) OutputConsole().Output("%s", missingLayer);
    return;
  }
  const CLayerElement* e = FirstWithId(l, TdGI32(args, 1));
  // An id that is on the layer but belongs to another kind gives 0: asking layer_sprite_exists
  // about a tile's id answers 0 although the element is there.
  Real(r, e && e->kind == kind ? 1 : 0);
}

// ---- background elements ----
BackgroundElementProps* BackgroundProps(RValue* args) {
  // The result is null in three cases: no such element, an element of another kind, or a
  // background without a props block. Callers need just the one test.
  auto* e = FindElementOf<CBackgroundElement>(args, 0, LAYER_ELEMENT_BACKGROUND);
  return e ? e->props : nullptr;
}
// The lambda runs before this function returns, so it may capture args by reference. It reads
// args[1] only after the count has been checked and the element found. A successful set leaves the
// result at -1 too, so the return value carries no success signal.
template <class Apply>
void BackgroundSet(RValue& r, int argc, RValue* args, const char* name, Apply apply) {
  Real(r, -1);
  if (!CountIsNamed(argc, 2, name)) return;
  if (BackgroundElementProps* p = BackgroundProps(args)) apply(*p);
}
// Two different fallbacks are in play: a wrong count leaves -1, while a missing element leaves
// `otherwise`. For example, layer_background_get_xscale gives -1 when called with two arguments
// and 1 for an unknown id.
template <class Read>
void BackgroundGet(RValue& r, int argc, RValue* args, const char* name, double otherwise, Read read) {
  Real(r, -1);
  if (!CountIsNamed(argc, 1, name)) return;
  Real(r, otherwise);
  if (const BackgroundElementProps* p = BackgroundProps(args)) Real(r, read(*p));
}

// ---- sprite elements ----
template <class Apply>
void SpriteSet(RValue& r, int argc, RValue* args, const char* name, double result, Apply apply) {
  // The caller picks the value because the sprite setters don't agree: layer_sprite_index leaves 0
  // and the others in this group leave -1. It is set before the count check, so it holds on
  // failure and success alike.
  Real(r, result);
  if (!CountIsNamed(argc, 2, name)) return;
  if (auto* e = FindElementOf<CSpriteElement>(args, 0, LAYER_ELEMENT_SPRITE)) apply(*e);
}
template <class Read>
void SpriteGet(RValue& r, int argc, RValue* args, const char* name, double otherwise, Read read) {
  Real(r, -1);
  if (!CountIsNamed(argc, 1, name)) return;
  // From here on the count is right, so the -1 gives way to the getter's own default before the
  // lookup is tried.
  Real(r, otherwise);
  if (const auto* e = FindElementOf<CSpriteElement>(args, 0, LAYER_ELEMENT_SPRITE)) Real(r, read(*e));
}

// ---- tile elements ----
// Most tile builtins name themselves in double quotes in their count message.
bool TileCountIs(int argc, int n, const char* name) {
  if (argc == n) return true;
  // With "layer_tile_x" as the name the text reads "layer_tile_x"() - wrong number of arguments,
  // quotes included. The tile functions that call CountIsNamed instead print the name without
  // quotes.
  Error_Report("\"%s\"() - wrong number of arguments", name);
  return false;
}
// Same flow as BackgroundSet, but with the quoted count message and with the element itself handed
// to the lambda, since a tile keeps its fields directly and not in a separate props block.
template <class Apply>
void TileElementSet(RValue& r, int argc, RValue* args, const char* name, Apply apply) {
  Real(r, -1);
  if (!TileCountIs(argc, 2, name)) return;
  if (auto* e = FindElementOf<CTileElement>(args, 0, LAYER_ELEMENT_TILE)) apply(*e);
}
// As in the other getters, the default is written between the count check and the lookup, so a
// missing tile and a wrong count can give different results.
template <class Read>
void TileElementGet(RValue& r, int argc, RValue* args, const char* name, double otherwise, Read read) {
  Real(r, -1);
  if (!TileCountIs(argc, 1, name)) return;
  Real(r, otherwise);
  if (const auto* e = FindElementOf<CTileElement>(args, 0, LAYER_ELEMENT_TILE)) Real(r, read(*e));
}

// Only these four kinds count as numbers; a string, for one, does not. F_TileVisible relies on
// this to decide whether the value may be compared with zero at all.
bool IsNumber(const RValue& v) {
  const uint32_t k = v.Kind();
  return k == VALUE_REAL || k == VALUE_INT32 || k == VALUE_INT64 || k == VALUE_BOOL;
}

// A tilemap element id handed to scripts: a reference of the background type (-1 for none).
void TilemapRef(RValue& r, int32_t id) {
  // The slot may already hold a value that owns memory, and constructing over it would lose that
  // memory, so it is released first. F_TilemapGetId and F_TilemapCreate call this twice on
  // success: once for -1, then again for the real id.
  RValue::FreeIfOwning(r);
  r.ConstructRefTyped(id, REFTYPE_BACKGROUND);
}
}  // namespace

// ---- background elements ----
void F_BackgroundGetId(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  Real(r, -1);
  if (!CountIsNamed(argc, 1, "layer_background_get_id")) return;
  // The element room data made for a background layer carries the layer's name.
  CLayer* l = FindLayer(args, 0);
  // A layer without a name can't be matched, and NameIs guards only the element's name, so a null
  // passed on as the second string would reach strcasecmp.
  if (!l || !l->name) return;
  for (const CLayerElement* e = l->elementHead; e; e = e->next) {
    // The first element bearing the layer's name settles the answer, ignoring case. If that
    // element is not a background the walk still ends and the result stays -1, even when a
    // background of the same name comes later in the list.
    if (!NameIs(e, l->name)) continue;
    if (e->kind == LAYER_ELEMENT_BACKGROUND) Real(r, e->id);
    return;
  }
}
void F_BackgroundExists(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  Real(r, 0);
  if (!CountIsNamed(argc, 2, "layer_background_exists")) return;
  ExistsOnLayer(r, args, LAYER_ELEMENT_BACKGROUND, nullptr);
}
void F_BackgroundCreate(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  Real(r, -1);
  if (!CountIsNamed(argc, 2, "layer_background_create")) return;
  CLayer* l = FindLayer(args, 0);
  if (!l) {
    Error_Report("layer_background_create() - could not find specified layer in current room");
    return;
  }
  // The cast is right only because the same kind is requested from Layer_NewElement; the constant
  // and the class have to be changed together.
  auto* e = static_cast<CBackgroundElement*>(Layer_NewElement(LAYER_ELEMENT_BACKGROUND));
  // The props block must exist before the element joins a layer, since the setters and getters of
  // this kind read and write through it.
  if (e) e->props = new BackgroundElementProps;
  if (!e || !e->props) {
    // The element is not on any layer yet, so it is handed back directly instead of being deleted
    // through the room.
    if (e) Layer_ReturnElement(e);
    return;
  }
  e->props->spriteIndex = TdGI32(args, 1);
  e->props->blend = 0xFFFFFFFF;  // every bit, alpha included (room data sets only the colour)
  // The fields are filled before this call because it makes the element part of the room. The id
  // it returns is the script's handle, and a -1 from it is passed on as it is.
  Real(r, AddToTargetRoom(l, e));
}
void F_BackgroundDestroy(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  Destroy(r, argc, args, "layer_background_destroy");
}

void F_BackgroundVisible(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  BackgroundSet(r, argc, args, "layer_background_visible", [&](BackgroundElementProps& p) { p.visible = TdGB(args, 1); });
}
void F_BackgroundHTiled(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  BackgroundSet(r, argc, args, "layer_background_htiled", [&](BackgroundElementProps& p) { p.htiled = TdGB(args, 1); });
}
void F_BackgroundVTiled(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  BackgroundSet(r, argc, args, "layer_background_vtiled", [&](BackgroundElementProps& p) { p.vtiled = TdGB(args, 1); });
}
void F_BackgroundStretch(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  BackgroundSet(r, argc, args, "layer_background_stretch", [&](BackgroundElementProps& p) { p.stretch = TdGB(args, 1); });
}
void F_BackgroundXScale(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  BackgroundSet(r, argc, args, "layer_background_xscale", [&](BackgroundElementProps& p) { p.xscale = TdGF(args, 1); });
}
void F_BackgroundYScale(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  BackgroundSet(r, argc, args, "layer_background_yscale", [&](BackgroundElementProps& p) { p.yscale = TdGF(args, 1); });
}
void F_BackgroundBlend(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  // The signed value is reinterpreted as 32 unsigned bits: an argument read as -1 is stored as
  // 0xFFFFFFFF, and the getter then gives back 4294967295, not -1.
  BackgroundSet(r, argc, args, "layer_background_blend",
                [&](BackgroundElementProps& p) { p.blend = uint32_t(TdGI32(args, 1)); });
}
void F_BackgroundAlpha(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  BackgroundSet(r, argc, args, "layer_background_alpha", [&](BackgroundElementProps& p) { p.alpha = TdGF(args, 1); });
}
void F_BackgroundIndex(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  BackgroundSet(r, argc, args, "layer_background_index", [&](BackgroundElementProps& p) {
    // The index is wrapped by the frame count of the sprite set at this moment, so set the sprite
    // first and the index second. SpriteFrames gives 1 for a skeleton sprite and 0 when there is
    // no such sprite, and that 0 is passed to the wrap as it is.
    p.imageIndex = Math_WrapFloat(TdGF(args, 1), float(SpriteFrames(p.spriteIndex)));
  });
}
void F_BackgroundSpeed(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  BackgroundSet(r, argc, args, "layer_background_speed", [&](BackgroundElementProps& p) { p.imageSpeed = TdGF(args, 1); });
}
// Also registered as layer_background_change.
void F_BackgroundSprite(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  // Only the sprite number changes. The image index is kept and not wrapped again, so it may lie
  // beyond the frames of a shorter new sprite until layer_background_index is called.
  BackgroundSet(r, argc, args, "layer_background_sprite",
                [&](BackgroundElementProps& p) { p.spriteIndex = TdGI32(args, 1); });
}

void F_BackgroundGetVisible(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  // The default is 1, so an unknown background reads as visible, whereas layer_tile_get_visible
  // gives 0 for an unknown tile. Use layer_background_exists to tell a missing element from a
  // visible one.
  BackgroundGet(r, argc, args, "layer_background_get_visible", 1, [](const BackgroundElementProps& p) { return p.visible ? 1.0 : 0.0; });
}
void F_BackgroundGetHTiled(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  BackgroundGet(r, argc, args, "layer_background_get_htiled", 0, [](const BackgroundElementProps& p) { return p.htiled ? 1.0 : 0.0; });
}
void F_BackgroundGetVTiled(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  BackgroundGet(r, argc, args, "layer_background_get_vtiled", 0, [](const BackgroundElementProps& p) { return p.vtiled ? 1.0 : 0.0; });
}
void F_BackgroundGetStretch(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  BackgroundGet(r, argc, args, "layer_background_get_stretch", 0, [](const BackgroundElementProps& p) { return p.stretch ? 1.0 : 0.0; });
}
void F_BackgroundGetXScale(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  // Scales are stored as float and widened here, so a value may not come back exactly: 0.1 is read
  // back as about 0.100000001, and a script comparing it with 0.1 finds them unequal. This goes
  // for the other float fields as well.
  BackgroundGet(r, argc, args, "layer_background_get_xscale", 1, [](const BackgroundElementProps& p) { return double(p.xscale); });
}
void F_BackgroundGetYScale(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  BackgroundGet(r, argc, args, "layer_background_get_yscale", 1, [](const BackgroundElementProps& p) { return double(p.yscale); });
}
void F_BackgroundGetBlend(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  // A double holds each 32-bit unsigned value exactly, so no colour or alpha bit is lost on the
  // way out.
  BackgroundGet(r, argc, args, "layer_background_get_blend", 0, [](const BackgroundElementProps& p) { return double(p.blend); });
}
void F_BackgroundGetAlpha(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  BackgroundGet(r, argc, args, "layer_background_get_alpha", 0, [](const BackgroundElementProps& p) { return double(p.alpha); });
}
void F_BackgroundGetIndex(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  // The default is -1 because 0 is a valid index, the first frame, and would hide that the element
  // is missing.
  BackgroundGet(r, argc, args, "layer_background_get_index", -1, [](const BackgroundElementProps& p) { return double(p.imageIndex); });
}
void F_BackgroundGetSpeed(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  BackgroundGet(r, argc, args, "layer_background_get_speed", 0, [](const BackgroundElementProps& p) { return double(p.imageSpeed); });
}
void F_BackgroundGetSprite(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  BackgroundGet(r, argc, args, "layer_background_get_sprite", -1, [](const BackgroundElementProps& p) { return double(p.spriteIndex); });
}

// ---- sprite elements ----
void F_SpriteGetId(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  Real(r, -1);
  if (!CountIsNamed(argc, 2, "layer_sprite_get_id")) return;
  CLayer* l = FindLayer(args, 0);
  if (!l) return;
  const char* name = TdGS(args, 1);
  for (const CLayerElement* e = l->elementHead; e; e = e->next) {
    // As in F_BackgroundGetId, the first element with a matching name ends the search whatever its
    // kind, so a tile that shares the name and stands earlier in the list makes the result -1.
    if (!NameIs(e, name)) continue;
    if (e->kind == LAYER_ELEMENT_SPRITE) Real(r, e->id);
    return;
  }
}
void F_SpriteExists(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  Real(r, 0);
  if (!CountIsNamed(argc, 2, "layer_sprite_exists")) return;
  ExistsOnLayer(r, args, LAYER_ELEMENT_SPRITE, nullptr);
}
void F_SpriteCreate(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  Real(r, -1);
  if (!CountIsNamed(argc, 4, "layer_sprite_create")) return;
  CLayer* l = FindLayer(args, 0);
  if (!l) {
    Error_Report("layer_sprite_create() - could not find specified layer in current room\n");
    return;
  }
  // The argument order is layer, x, y, sprite. Fields that are not assigned below keep what
  // Layer_NewElement gave them.
  auto* e = static_cast<CSpriteElement*>(Layer_NewElement(LAYER_ELEMENT_SPRITE));
  if (!e) return;
  e->spriteIndex = TdGI32(args, 3);
  e->x = TdGF(args, 1);
  e->y = TdGF(args, 2);
  // Added last, so the element is never on the layer with its sprite or position still unset.
  Real(r, AddToTargetRoom(l, e));
}
void F_SpriteDestroy(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  Destroy(r, argc, args, "layer_sprite_destroy");
}

void F_SpriteChange(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  // The image index and the frame position are left as they were. A script that wants the new
  // sprite to start from a given frame has to call layer_sprite_index afterwards, which then looks
  // at the new sprite's frames.
  SpriteSet(r, argc, args, "layer_sprite_change", -1, [&](CSpriteElement& e) { e.spriteIndex = TdGI32(args, 1); });
}
// A sprite with timed frames takes the index wrapped into its keyframes and puts the frame
// position that far into them; any other sprite takes the index as given, unwrapped, and keeps
// its frame position.
void F_SpriteIndex(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  SpriteSet(r, argc, args, "layer_sprite_index", 0, [&](CSpriteElement& e) {
    float v = TdGF(args, 1);
    // The store is looked up through the element's present sprite; null means that the sprite has
    // no timed frames, and the block below is skipped.
    IKeyframeStore* store = Sequence_SpriteFramesStore(Sequence_SpriteFrames(e.spriteIndex));
    if (store) {
      v = Math_WrapFloat(v, float(store->keyframeCount));
      // The whole part picks the keyframe. The clamp keeps the lookup inside the store should the
      // wrapped float come out equal to the count itself.
      const int32_t k = std::clamp(int32_t(v), 0, store->keyframeCount - 1);
      const KeyframeBase* key = store->At(k);
      // The fraction of the index is scaled by the keyframe's length. With v = 2.25 and keyframe 2
      // starting at frame 10 with length 4, the position becomes 10 + 0.25 * 4 = 11.
      e.framePosition = key->frame + (v - std::trunc(v)) * key->length;
    }
    // For a timed sprite this stores the wrapped value, so the index and the frame position set
    // above describe the same point.
    e.imageIndex = v;
  });
}
void F_SpriteSpeed(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  SpriteSet(r, argc, args, "layer_sprite_speed", -1, [&](CSpriteElement& e) { e.imageSpeed = TdGF(args, 1); });
}
void F_SpriteXScale(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  SpriteSet(r, argc, args, "layer_sprite_xscale", -1, [&](CSpriteElement& e) { e.xscale = TdGF(args, 1); });
}
void F_SpriteYScale(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  SpriteSet(r, argc, args, "layer_sprite_yscale", -1, [&](CSpriteElement& e) { e.yscale = TdGF(args, 1); });
}
void F_SpriteAngle(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  SpriteSet(r, argc, args, "layer_sprite_angle", -1, [&](CSpriteElement& e) { e.angle = TdGF(args, 1); });
}
void F_SpriteBlend(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  SpriteSet(r, argc, args, "layer_sprite_blend", -1, [&](CSpriteElement& e) { e.blend = uint32_t(TdGI32(args, 1)); });
}
void F_SpriteAlpha(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  SpriteSet(r, argc, args, "layer_sprite_alpha", -1, [&](CSpriteElement& e) { e.alpha = TdGF(args, 1); });
}
void F_SpriteX(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  SpriteSet(r, argc, args, "layer_sprite_x", -1, [&](CSpriteElement& e) { e.x = TdGF(args, 1); });
}
void F_SpriteY(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  SpriteSet(r, argc, args, "layer_sprite_y", -1, [&](CSpriteElement& e) { e.y = TdGF(args, 1); });
}

void F_SpriteGetSprite(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  SpriteGet(r, argc, args, "layer_sprite_get_sprite", -1, [](const CSpriteElement& e) { return double(e.spriteIndex); });
}
void F_SpriteGetIndex(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  // Gives the image index, not the frame position. For a sprite with timed frames the two are
  // different scales, tied together when F_SpriteIndex sets them.
  SpriteGet(r, argc, args, "layer_sprite_get_index", -1, [](const CSpriteElement& e) { return double(e.imageIndex); });
}
void F_SpriteGetSpeed(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  SpriteGet(r, argc, args, "layer_sprite_get_speed", 0, [](const CSpriteElement& e) { return double(e.imageSpeed); });
}
void F_SpriteGetXScale(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  SpriteGet(r, argc, args, "layer_sprite_get_xscale", 1, [](const CSpriteElement& e) { return double(e.xscale); });
}
void F_SpriteGetYScale(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  SpriteGet(r, argc, args, "layer_sprite_get_yscale", 1, [](const CSpriteElement& e) { return double(e.yscale); });
}
void F_SpriteGetAngle(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  SpriteGet(r, argc, args, "layer_sprite_get_angle", 0, [](const CSpriteElement& e) { return double(e.angle); });
}
void F_SpriteGetBlend(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  SpriteGet(r, argc, args, "layer_sprite_get_blend", 0, [](const CSpriteElement& e) { return double(e.blend); });
}
void F_SpriteGetAlpha(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  SpriteGet(r, argc, args, "layer_sprite_get_alpha", 0, [](const CSpriteElement& e) { return double(e.alpha); });
}
void F_SpriteGetX(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  SpriteGet(r, argc, args, "layer_sprite_get_x", 0, [](const CSpriteElement& e) { return double(e.x); });
}
void F_SpriteGetY(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  SpriteGet(r, argc, args, "layer_sprite_get_y", 0, [](const CSpriteElement& e) { return double(e.y); });
}

// ---- tilemap elements ----
void F_TilemapGetId(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  // The failure value is a reference too, so the result has the same type whether or not a tilemap
  // is found. A layer that exists but holds no tilemap gives this -1 without a console line.
  TilemapRef(r, -1);
  if (!CountIsNamed(argc, 1, "layer_tilemap_get_id")) return;
  CLayer* l = FindLayer(args, 0);
  if (!l) {
    OutputConsole().Output("layer_tilemap_get_id() - specified tilemap not found\n");
    return;
  }
  // From the tail: newer elements go nearer the head, so this is the oldest tilemap.
  for (const CLayerElement* e = l->elementTail; e; e = e->previous) {
    // Only the kind is compared, unlike the background and sprite lookups, which go by name.
    if (e->kind == LAYER_ELEMENT_TILEMAP) {
      TilemapRef(r, e->id);
      return;
    }
  }
}
void F_TilemapExists(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  Real(r, 0);
  if (!CountIsNamed(argc, 2, "layer_tilemap_exists")) return;
  ExistsOnLayer(r, args, LAYER_ELEMENT_TILEMAP, "layer_tilemap_exists() - specified tilemap not found\n");
}
void F_TilemapCreate(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  TilemapRef(r, -1);
  if (!CountIsNamed(argc, 6, "layer_tilemap_create")) return;
  CLayer* l = FindLayer(args, 0);
  if (!l) {
    Error_Report("layer_tilemap_create() - could not find specified layer in current room\n");
    return;
  }
  const int32_t width = TdGI32(args, 4), height = TdGI32(args, 5);
  int64_t cells;
  // The size is tested before an element is taken, so a refused size leaves nothing to hand back.
  if (!Tilemap_CellCount(width, height, &cells)) {
    OutputConsole().Output("layer_tilemap_create() - a tilemap of %d by %d cells cannot be made\n", width, height);
    return;
  }
  auto* t = static_cast<CTilemapElement*>(Layer_NewElement(LAYER_ELEMENT_TILEMAP));
  if (!t) return;
  // The argument order is layer, x, y, tileset, width, height, with the size in cells and not in
  // pixels.
  t->tileset = TdGI32(args, 3);
  t->x = TdGF(args, 1);
  t->y = TdGF(args, 2);
  // The cells are made while the element is still off the layer, so a failure needs only the
  // record returned and the room never sees a tilemap without cells.
  if (!Tilemap_CreateCells(t, width, height)) {
    Layer_ReturnElement(t);  // no memory for its cells
    return;
  }
  TilemapRef(r, AddToTargetRoom(l, t));
}
void F_TilemapDestroy(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  // The result is the plain number -1 here, not a reference as from the get and create functions.
  Destroy(r, argc, args, "layer_tilemap_destroy");
}

// ---- tile elements ----
void F_TileExists(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  Real(r, 0);
  // Two forms are accepted, so the shared check for one exact count doesn't fit. The first
  // argument changes its meaning with the count: an element id when alone, a layer when an element
  // id follows it.
  if (argc != 1 && argc != 2) {
    Error_Report("layer_tile_exists() - takes one or two parameters");
    return;
  }
  // One argument: an element of any kind in the target room.
  if (argc == 1) Real(r, FindElement(args, 0, 0) ? 1 : 0);
  else ExistsOnLayer(r, args, LAYER_ELEMENT_TILE, nullptr);
}
void F_TileCreate(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  Real(r, -1);
  // The arguments are layer, x, y, sprite, left, top, width, height; the last four are the source
  // region.
  if (!CountIsNamed(argc, 8, "layer_tile_create")) return;
  CLayer* l = FindLayer(args, 0);
  if (!l) {
    // A missing layer only prints a console line here, while the background, sprite and tilemap
    // create functions report an error for it.
    OutputConsole().Output("layer_tile_create() - could not find specified layer in current room\n");
    return;
  }
  auto* e = static_cast<CTileElement*>(Layer_NewElement(LAYER_ELEMENT_TILE));
  if (!e) return;
  e->visible = true;
  e->spriteIndex = TdGI32(args, 3);
  e->x = TdGF(args, 1);
  e->y = TdGF(args, 2);
  e->left = TdGI32(args, 4);
  e->top = TdGI32(args, 5);
  e->width = TdGI32(args, 6);
  e->height = TdGI32(args, 7);
  Real(r, AddToTargetRoom(l, e));
}
void F_TileDestroy(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  Destroy(r, argc, args, "layer_tile_destroy");
}

void F_TileChange(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  TileElementSet(r, argc, args, "layer_tile_change", [&](CTileElement& e) { e.spriteIndex = TdGI32(args, 1); });
}
// Any value that is not a number shows the tile.
void F_TileVisible(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  // The kind test comes first, so TdGF sees only numbers. A number hides the tile only when it is
  // exactly zero as a float: 0.25 and -1 both show it.
  TileElementSet(r, argc, args, "layer_tile_visible",
          [&](CTileElement& e) { e.visible = !IsNumber(args[1]) || TdGF(args, 1) != 0.0f; });
}
void F_TileX(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  TileElementSet(r, argc, args, "layer_tile_x", [&](CTileElement& e) { e.x = TdGF(args, 1); });
}
void F_TileY(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  TileElementSet(r, argc, args, "layer_tile_y", [&](CTileElement& e) { e.y = TdGF(args, 1); });
}
void F_TileXScale(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  TileElementSet(r, argc, args, "layer_tile_xscale", [&](CTileElement& e) { e.xscale = TdGF(args, 1); });
}
void F_TileYScale(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  TileElementSet(r, argc, args, "layer_tile_yscale", [&](CTileElement& e) { e.yscale = TdGF(args, 1); });
}
void F_TileBlend(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  TileElementSet(r, argc, args, "layer_tile_blend", [&](CTileElement& e) { e.blend = uint32_t(TdGI32(args, 1)); });
}
void F_TileAlpha(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  TileElementSet(r, argc, args, "layer_tile_alpha", [&](CTileElement& e) { e.alpha = TdGF(args, 1); });
}
void F_TileRegion(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  Real(r, -1);
  if (!CountIsNamed(argc, 5, "layer_tile_region")) return;
  // All four fields are replaced in one call and stored as given, with no comparison against the
  // size of the sprite. The order matches what F_TileGetRegion returns, so its array can be passed
  // back element by element.
  if (auto* e = FindElementOf<CTileElement>(args, 0, LAYER_ELEMENT_TILE)) {
    e->left = TdGI32(args, 1);
    e->top = TdGI32(args, 2);
    e->width = TdGI32(args, 3);
    e->height = TdGI32(args, 4);
  }
}

void F_TileGetSprite(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  TileElementGet(r, argc, args, "layer_tile_get_sprite", -1, [](const CTileElement& e) { return double(e.spriteIndex); });
}
void F_TileGetVisible(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  TileElementGet(r, argc, args, "layer_tile_get_visible", 0, [](const CTileElement& e) { return e.visible ? 1.0 : 0.0; });
}
void F_TileGetX(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  TileElementGet(r, argc, args, "layer_tile_get_x", 0, [](const CTileElement& e) { return double(e.x); });
}
void F_TileGetY(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  TileElementGet(r, argc, args, "layer_tile_get_y", 0, [](const CTileElement& e) { return double(e.y); });
}
void F_TileGetXScale(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  TileElementGet(r, argc, args, "layer_tile_get_xscale", 1, [](const CTileElement& e) { return double(e.xscale); });
}
void F_TileGetYScale(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  TileElementGet(r, argc, args, "layer_tile_get_yscale", 1, [](const CTileElement& e) { return double(e.yscale); });
}
void F_TileGetBlend(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  // The same widening as for backgrounds: a tile blended with -1 reads back as 4294967295.
  TileElementGet(r, argc, args, "layer_tile_get_blend", 0, [](const CTileElement& e) { return double(e.blend); });
}
void F_TileGetAlpha(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  TileElementGet(r, argc, args, "layer_tile_get_alpha", 0, [](const CTileElement& e) { return double(e.alpha); });
}
void F_TileGetRegion(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  Real(r, -1);
  if (!CountIsNamed(argc, 1, "layer_tile_get_region")) return;
  // For a missing tile the result stays the number -1 and is not an array, so a script must check
  // the type before indexing it.
  if (const auto* e = FindElementOf<CTileElement>(args, 0, LAYER_ELEMENT_TILE)) {
    const double region[4] = {double(e->left), double(e->top), double(e->width), double(e->height)};
    // Reals replaces the -1 with a new array of left, top, width, height. If memory for the array
    // runs out the result is undefined instead, a third outcome next to the array and the -1.
    Reals(r, 4, region);
  }
}

}  // namespace layer_builtins
