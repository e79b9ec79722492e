// room_get_info: a struct describing a room asset, with its views, layers (and their elements
// and tilemap cells) and placed instances when asked for.
#include <cstring>

#include "runtime/code/arguments.h"
#include "runtime/code/code_unit.h"
#include "runtime/code/object_model.h"
#include "runtime/core/objects/object_services.h"
#include "runtime/language/type_builtins.h"
#include "runtime/world/instances/cobject.h"
#include "runtime/resources/resource_internal.h"
#include "runtime/world/layers/layer.h"
#include "runtime/world/layers/layer_elements.h"
#include "runtime/world/rooms/room.h"

using namespace res;

namespace {

// A value built for a member or an element; released once stored.
struct Built {
  RValue v;
  // Undefined from the start, so the destructor has a valid value to look at even when nothing was
  // ever stored in it.
  Built() { v.ConstructUndefined(); }
  // Runs at the end of the scope, so the setMember or setElement call that stores the value must
  // come earlier in that same scope.
  ~Built() { RValue::FreeIfOwningNoThrow(v); }
  // A copy would release the same value a second time.
  Built(const Built&) = delete;
  Built& operator=(const Built&) = delete;
};

// A struct being filled. Without memory for the struct (reported; out stays undefined) the
// members go nowhere.
class Info {
 public:
  // createStruct puts the struct in `out` and returns the object. Info only borrows that pointer
  // and releases nothing, so `out` has to outlive it; declaring the Built before its Info ensures
  // this.
  explicit Info(RValue& out) : m_obj(Objects().createStruct(&out)) {}
  void Int(const char* name, int32_t value) {
    RValue v;
    // Cleared in full before the 32-bit half is written, so no stale bits stay beside the value.
    v.v64 = 0;
    v.v32 = value;
    v.flags = 0;
    v.kind = VALUE_INT32;
    Value(name, v);
  }
  void Real(const char* name, double value) {
    RValue v;
    // A number owns no memory, so a bare RValue is enough here; Text needs a Built because its
    // string must be released.
    v.ConstructFromDouble(value);
    v.flags = 0;
    Value(name, v);
  }
  void Bool(const char* name, bool value) {
    RValue v;
    v.ConstructFromBool(value);
    v.flags = 0;
    Value(name, v);
  }
  void Text(const char* name, const char* value) {
    Built b;
    // A null text becomes an empty string, so the member is still present.
    RValue::InitString(b.v, value ? value : "");
    Value(name, b.v);
  }
  void Value(const char* name, const RValue& value) {
    // The one place where members are stored, so this single test covers a failed createStruct for
    // all the typed setters.
    if (m_obj) Objects().setMember(m_obj, name, &value, 0);
  }

 private:
  TdObjectBase* m_obj;
};

// Turns a code index into the id scripts use, or -1 for no code. With the base of 100000 that
// resources.h gives, index 12 becomes 100012.
int32_t CodeId(const CCode* code) { return code ? code->index + kScriptIdBase : -1; }
// Gives -1 for a value that cannot be called. The non-const reference is why Layers walks its list
// through a non-const CLayer pointer.
int32_t ScriptIndexOf(RValue& v) { return JS_IsCallable(&v) ? Method_GetIndex(v) : -1; }
// Keeps the low 24 bits: 0xFF336699 becomes 0x336699. With the top byte gone the int32 can't be
// negative.
int32_t Blend(uint32_t colour) { return int32_t(colour & 0xFFFFFF); }

void Views(RValue& out, const CRoom* room) {
  Objects().createArray(&out, kRoomViews);
  // Filled from the last index down. Each view goes to its own index, so the array still matches
  // the order of room->views.
  for (int32_t i = kRoomViews - 1; i >= 0; --i) {
    const RoomView& v = room->views[i];
    // A fresh Built each time round gives every view its own struct and releases the local hold on
    // it once it is stored.
    Built b;
    Info s(b.v);
    s.Bool("visible", v.visible != 0);
    s.Real("xview", v.xview);
    s.Real("yview", v.yview);
    s.Real("wview", v.wview);
    s.Real("hview", v.hview);
    s.Int("xport", v.xport);
    s.Int("yport", v.yport);
    s.Int("wport", v.wport);
    s.Int("hport", v.hport);
    s.Int("hborder", v.hborder);
    s.Int("vborder", v.vborder);
    s.Int("hspeed", v.hspeed);
    s.Int("vspeed", v.vspeed);
    s.Int("object", v.object);
    s.Int("cameraID", v.camera);
    Objects().setElement(&out, i, &b.v);
  }
}

// Needs a non-null `e`, which Layers checks. The result nests three deep: the effect, its
// parameters, and the array of values in each parameter.
void EffectInfo(RValue& out, const LayerEffectInfo* e) {
  Info s(out);
  s.Text("name", e->typeName);
  s.Bool("singleLayerOnly", e->singleLayer);
  Built params;
  Objects().createArray(&params.v, e->paramCount);
  for (int32_t i = e->paramCount - 1; i >= 0; --i) {
    const LayerEffectParam& p = e->params[i];
    Built param;
    Info ps(param.v);
    ps.Text("name", p.name);
    Built values;
    Objects().createArray(&values.v, p.count);
    for (int32_t k = p.count - 1; k >= 0; --k) {
      Built value;
      // p.values is an untyped block and p.kind alone says how wide its entries are, so each cast
      // must match its kind: floats, 32-bit integers, one byte per boolean. All other kinds are
      // read as a table of string pointers.
      switch (p.kind) {
        case LAYER_EFFECT_PARAM_FLOAT: value.v.ConstructFromDouble(static_cast<const float*>(p.values)[k]); break;
        case LAYER_EFFECT_PARAM_INT:
          value.v.v64 = 0;
          value.v.v32 = static_cast<const int32_t*>(p.values)[k];
          value.v.kind = VALUE_INT32;
          break;
        case LAYER_EFFECT_PARAM_BOOL: value.v.ConstructFromBool(static_cast<const uint8_t*>(p.values)[k] != 0); break;
        default: RValue::InitString(value.v, static_cast<char* const*>(p.values)[k]); break;
      }
      // Done once after the switch, as the branches set only the value and its kind.
      value.v.flags = 0;
      Objects().setElement(&values.v, k, &value.v);
    }
    // Stored from the inside out: the values go into the parameter and the parameter into the list
    // before either Built leaves its scope.
    ps.Value("values", values.v);
    Objects().setElement(&params.v, i, &param.v);
  }
  s.Value("effectParams", params.v);
}

// Writes the id and type for every element, then the members of its kind. A script has to look at
// `type` before it reads the rest, since the set differs from kind to kind.
void Element(RValue& out, const CLayerElement* e, bool tilemapData) {
  Info s(out);
  // Unlike the text members elsewhere, a missing name leaves the member out instead of giving an
  // empty string.
  if (e->name) s.Text("name", e->name);
  s.Int("id", e->id);
  s.Int("type", e->kind);
  // The static_casts below are unchecked, so `kind` must agree with the element's real class. A
  // new kind needs a case of its own here.
  switch (e->kind) {
    case LAYER_ELEMENT_BACKGROUND: {
      const BackgroundElementProps* p = static_cast<const CBackgroundElement*>(e)->props;
      // Without props a background is described by its name, id and type alone.
      if (!p) break;
      s.Bool("visible", p->visible);
      s.Int("sprite_index", p->spriteIndex);
      s.Bool("htiled", p->htiled);
      s.Bool("vtiled", p->vtiled);
      s.Real("xscale", p->xscale);
      s.Real("yscale", p->yscale);
      s.Bool("stretch", p->stretch);
      s.Int("blendColour", Blend(p->blend));
      s.Real("blendAlpha", p->alpha);
      s.Real("image_index", p->imageIndex);
      s.Real("image_speed", p->imageSpeed);
      s.Int("speed_type", p->imageSpeedType);
      break;
    }
    case LAYER_ELEMENT_INSTANCE: s.Int("inst_id", static_cast<const CInstanceElement*>(e)->instanceId); break;
    case LAYER_ELEMENT_SPRITE: {
      const auto* p = static_cast<const CSpriteElement*>(e);
      s.Int("sprite_index", p->spriteIndex);
      s.Real("image_index", p->imageIndex);
      s.Real("image_speed", p->imageSpeed);
      s.Int("speed_type", p->imageSpeedType);
      s.Real("image_xscale", p->xscale);
      s.Real("image_yscale", p->yscale);
      s.Real("image_angle", p->angle);
      s.Int("image_blend", Blend(p->blend));
      s.Real("image_alpha", p->alpha);
      s.Real("x", p->x);
      s.Real("y", p->y);
      break;
    }
    case LAYER_ELEMENT_TILEMAP: {
      const auto* p = static_cast<const CTilemapElement*>(e);
      s.Real("x", p->x);
      s.Real("y", p->y);
      s.Int("width", p->width);
      s.Int("height", p->height);
      s.Int("data_mask", int32_t(p->mask));
      s.Int("background_index", p->tileset);
      // Only the cell list depends on the flag; the size, mask and tileset are given either way.
      if (tilemapData) {
        // No cells, or a width or height that is not positive, gives an empty array. A 3 by 2 map
        // gives one flat list of 6, filled from index 5 down to 0.
        const int64_t n = p->cells && p->width > 0 && p->height > 0 ? int64_t(p->width) * p->height : 0;
        Built tiles;
        Objects().createArray(&tiles.v, int32_t(n));
        for (int64_t i = n - 1; i >= 0; --i) {
          RValue cell;
          cell.ConstructFromInt64(int64_t(p->cells[i]));
          cell.flags = 0;
          Objects().setElement(&tiles.v, int32_t(i), &cell);
        }
        s.Value("tiles", tiles.v);
      }
      break;
    }
    case LAYER_ELEMENT_PARTICLESYSTEM: {
      const auto* p = static_cast<const CParticleSystemElement*>(e);
      s.Real("x", p->x);
      s.Real("y", p->y);
      s.Int("ps", p->assetIndex);
      s.Real("xscale", p->xscale);
      s.Real("yscale", p->yscale);
      s.Real("angle", p->angle);
      s.Int("blend", Blend(p->blend));
      s.Real("alpha", p->alpha);
      break;
    }
    case LAYER_ELEMENT_TILE: {
      const auto* p = static_cast<const CTileElement*>(e);
      s.Bool("visible", p->visible);
      s.Int("sprite_index", p->spriteIndex);
      s.Real("x", p->x);
      s.Real("y", p->y);
      s.Int("width", p->width);
      s.Int("height", p->height);
      s.Real("image_xscale", p->xscale);
      s.Real("image_yscale", p->yscale);
      // A constant, so a tile's struct has an image_angle member as a sprite's does.
      s.Real("image_angle", 0);
      s.Int("image_blend", Blend(p->blend));
      s.Real("image_alpha", p->alpha);
      s.Int("xo", p->left);
      s.Int("yo", p->top);
      break;
    }
    case LAYER_ELEMENT_SEQUENCE: {
      const auto* p = static_cast<const CSequenceElement*>(e);
      s.Int("seq_id", p->sequenceIndex);
      s.Real("image_speed", p->speedScale);
      s.Int("speedType", p->speedType);
      s.Real("image_xscale", p->xscale);
      s.Real("image_yscale", p->yscale);
      s.Real("image_angle", p->angle);
      s.Int("image_blend", Blend(p->blend));
      s.Real("image_alpha", p->alpha);
      // Sequence positions go out as int32 and lose any fraction towards zero, so 10.75 becomes
      // 10; the other elements with a position give it as a real.
      s.Int("x", int32_t(p->x));
      s.Int("y", int32_t(p->y));
      s.Int("head_position", int32_t(p->headPosition));
      break;
    }
    default: break;
  }
}

void Layers(RValue& out, const CRoom* room, bool elements, bool tilemapData) {
  int32_t count = 0;
  // The array is created at its full size, so one pass counts the layers and a second fills it in
  // list order. The elements of each layer are handled the same way.
  for (const CLayer* l = room->layers.head; l; l = l->next) ++count;
  Objects().createArray(&out, count);
  int32_t i = 0;
  for (CLayer* l = room->layers.head; l; l = l->next, ++i) {
    Built b;
    Info s(b.v);
    s.Int("id", l->id);
    s.Text("name", l->name);
    s.Int("depth", l->depth);
    s.Real("xoffset", l->xOffset);
    s.Real("yoffset", l->yOffset);
    s.Real("hspeed", l->hSpeed);
    s.Real("vspeed", l->vSpeed);
    s.Bool("visible", l->visible);
    s.Int("beginScript", ScriptIndexOf(l->beginScript));
    s.Int("endScript", ScriptIndexOf(l->endScript));
    s.Int("effect", ScriptIndexOf(l->effect));
    // Members and fields do not pair up by name in these two lines: effectEnabled carries
    // effectApplied, while effectToBeEnabled carries effectEnabled.
    s.Bool("effectEnabled", l->effectApplied);
    s.Bool("effectToBeEnabled", l->effectEnabled);
    s.Int("shaderID", l->shader);
    // A layer without effect data has no effectInfo member at all, so a script must test for it.
    if (l->effectInfo) {
      Built effect;
      EffectInfo(effect.v, l->effectInfo);
      s.Value("effectInfo", effect.v);
    }
    // tilemapData is passed on only from here, so it has no effect when `elements` is false.
    if (elements) {
      int32_t n = 0;
      for (const CLayerElement* e = l->elementHead; e; e = e->next) ++n;
      Built list;
      Objects().createArray(&list.v, n);
      int32_t k = 0;
      for (const CLayerElement* e = l->elementHead; e; e = e->next, ++k) {
        Built element;
        Element(element.v, e, tilemapData);
        Objects().setElement(&list.v, k, &element.v);
      }
      s.Value("elements", list.v);
    }
    // The layer is stored once its members, effect and elements are complete.
    Objects().setElement(&out, i, &b.v);
  }
}

void Instances(RValue& out, const CRoom* room) {
  // A room without data gives an empty array, so the member is still an array.
  const int32_t n = room->data ? int32_t(room->data->instances.size()) : 0;
  Objects().createArray(&out, n);
  for (int32_t i = n - 1; i >= 0; --i) {
    const RoomInstanceRecord& r = room->data->instances[size_t(i)];
    Built b;
    Info s(b.v);
    s.Int("x", r.x);
    s.Int("y", r.y);
    // Holds the object's name as text, not its number, despite the member's name; a null name
    // comes out as an empty string.
    s.Text("object_index", Object_GetName(r.object));
    s.Int("id", r.id);
    // Both code members are script ids, or -1 when the record has no such code.
    s.Int("creation_code", CodeId(r.creationCode));
    s.Int("pre_creation_code", CodeId(r.preCreateCode));
    s.Real("xscale", r.xscale);
    s.Real("yscale", r.yscale);
    s.Real("image_speed", r.imageSpeed);
    s.Int("image_index", r.imageIndex);
    // Passed on with all its bits, where the blend colours of layer elements are cut to 24.
    s.Int("colour", int32_t(r.colour));
    s.Real("angle", r.angle);
    Objects().setElement(&out, i, &b.v);
  }
}

}  // namespace

// room_get_info (room, [views, [instances, [layers, [layer elements, [tilemap data]]]]]): each
// optional flag is true when absent. A room that does not exist leaves the result unset.
RES_FN(F_RoomGetInfo) {
  RES_UNUSED;
  if (argc < 1 || argc > 6) {
    // argc is never 1 here, so this call is certain to fail and serves only to report the error.
    Count(argc, 1);
    return;
  }
  const CRoom* room = Room_GetByIndex(AssetArg(args, 0, REFTYPE_ROOM, Read::Full, Room_GetCount()));
  if (!room) return;
  // The count is tested first, so an absent argument is never read. With argc 3, flags 1 and 2
  // come from the arguments and 3 to 5 are true.
  auto flag = [&](int i) { return argc <= i || TdGB(args, i); };
  const bool views = flag(1), instances = flag(2), layers = flag(3), elements = flag(4), tilemapData = flag(5);
  // The old value is released before createStruct writes over it. Setting undefined next means
  // that is what the caller sees if no struct can be made.
  RValue::FreeIfOwning(result);
  result.ConstructUndefined();
  Info s(result);
  s.Int("width", room->width);
  s.Int("height", room->height);
  s.Bool("persistent", room->persistent);
  s.Int("colour", room->colour);
  s.Int("creationCode", CodeId(room->creationCode));
  s.Bool("physicsWorld", room->physicsEnabled);
  s.Int("physicsGravityX", room->gravityX);
  s.Int("physicsGravityY", room->gravityY);
  s.Real("physicsPixToMeters", room->pixelsToMetres);
  s.Bool("enableViews", room->viewsEnabled);
  s.Bool("clearDisplayBuffer", room->clearDisplayBuffer);
  s.Bool("clearViewportBackground", room->clearViewBackground);
  // Each optional part is built in a block of its own, which releases the local hold as soon as
  // the member is set. A part that was turned off has no member.
  if (views) {
    Built b;
    Views(b.v, room);
    s.Value("views", b.v);
  }
  if (layers) {
    Built b;
    // The last two flags matter only inside this block: with `layers` false neither is used.
    Layers(b.v, room, elements, tilemapData);
    s.Value("layers", b.v);
  }
  if (instances) {
    Built b;
    Instances(b.v, room);
    s.Value("instances", b.v);
  }
}
