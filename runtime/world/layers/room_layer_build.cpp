// A room's layers from the room data (every record checked against the file), the copy of an
// asset's layers into its live room, and room start's instantiation of the elements.
//
// Elements of an asset are added at the head of their layer, so its lists hold the data order
// reversed; the copy adds at the head again and so gives the live room the data order.
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "runtime/data/data_image.h"
#include "runtime/data/general_info.h"
#include "runtime/data/load_game.h"
#include "runtime/core/memory/grow.h"
#include "runtime/core/objects/object.h"
#include "runtime/world/instances/instance.h"
#include "runtime/world/instances/instance_walk.h"
#include "runtime/world/layers/layer.h"
#include "runtime/world/layers/layer_internal.h"
#include "runtime/world/rooms/room.h"
#include "runtime/world/rooms/room_internal.h"
#include "runtime/world/tilemaps/tilemap.h"

namespace {

// Reads the room data with a failure flag that sticks: once ok is false nothing here sets it back.
// A caller can therefore read several fields in a row and test ok once, before it uses them for
// anything that matters.
struct In {
  const DataChunk& c;
  bool ok = true;
  bool noMemory = false;  // what failed was the memory for what was read, not the record
  void OutOfMemory() { ok = false, noMemory = true; }
  uint32_t U32(uint32_t at) {
    uint32_t v = 0;
    if (!c.Word(at, &v)) ok = false;
    return v;
  }
  int32_t I32(uint32_t at) { return int32_t(U32(at)); }
  // The word's bits are taken over as a float, not converted: 0x3F800000 gives 1.0.
  float F32(uint32_t at) {
    const uint32_t v = U32(at);
    float f;
    memcpy(&f, &v, 4);
    return f;
  }
  const char* Text(uint32_t at) {
    bool good = true;
    const char* t = c.String(at, &good);
    if (!good) ok = false;
    return t;
  }
  // A counted list of record offsets: the count (0 for a zero offset or a count of 0 or less),
  // checked to fit in the file.
  int32_t List(uint32_t at, uint32_t* first) {
    *first = 0;
    // A zero offset stands for an empty list and leaves ok as it was.
    if (at == 0) return 0;
    const int32_t n = I32(at);
    if (!ok || n <= 0) return 0;
    // The count itself was read, so the subtraction cannot wrap, and dividing the room left avoids
    // overflow in count times 4. In a file of 100 bytes with the list at 80, 16 bytes follow the
    // count: four offsets fit, five fail.
    if (uint32_t(n) > (c.ImageSize() - at - 4) / 4) {
      ok = false;
      return 0;
    }
    *first = at + 4;
    return n;
  }
  // Answers ok as a whole, so a loop that tests it also stops after an earlier failed read.
  bool Record(uint32_t at, uint32_t size) {
    if (!c.InImage(at, size)) ok = false;
    return ok;
  }
};

// The top byte is the alpha and the lower three the blend: 0x80FF0000 gives blend 0xFF0000 and
// alpha 128 / 255, about 0.502.
void BlendAlpha(uint32_t colour, uint32_t* blend, float* alpha) {
  *blend = colour & 0xFFFFFF;
  *alpha = float(colour >> 24) / 255.0f;
}

// The extension may stand anywhere in the text and must be in lower case; a null text is no image
// name.
bool IsImageName(const char* t) { return t && (strstr(t, ".png") || strstr(t, ".jpg")); }

// The effect description of a layer record: parameters with the same name next to each other
// form one entry; parameters naming image files are left out.
LayerEffectInfo* BuildEffect(In& in, uint32_t typeAt, uint32_t params, int32_t count) {
  // On a failure the description is still returned with the entries made so far, and the caller
  // hangs it on the layer; the failure itself travels through in.
  auto* info = new LayerEffectInfo;
  info->typeName = MemoryManager_StrDup(in.Text(typeAt) ? in.Text(typeAt) : "");
  const char* previous = nullptr;
  for (int32_t i = 0; i < count && in.ok; ++i) {
    const uint32_t at = params + 12 * uint32_t(i);
    const int32_t type = in.I32(at);
    const char* name = in.Text(in.U32(at + 4));
    const char* value = in.Text(in.U32(at + 8));
    if (!in.ok) break;
    // Skipping leaves previous alone, so two parameters of the same name with an image parameter
    // between them still join into one entry.
    if (IsImageName(value)) continue;
    // A parameter without a name starts an entry of its own, and so does the one after it.
    if (!previous || !name || strcmp(previous, name) != 0) {
      if (!MM_ResizeArray(info->params, uint64_t(info->paramCount) + 1)) {
        in.OutOfMemory();
        break;
      }
      LayerEffectParam& p = info->params[info->paramCount++];
      p = LayerEffectParam{};
      p.name = MemoryManager_StrDup(name ? name : "");
      p.kind = type == 2 ? LAYER_EFFECT_PARAM_SPRITE : LAYER_EFFECT_PARAM_FLOAT;
    }
    previous = name;
    LayerEffectParam& p = info->params[info->paramCount - 1];
    // The kind was fixed by the first parameter of the entry and decides what values points to: an
    // array of owned strings for a sprite, of floats otherwise. A later parameter of the same name
    // follows that kind whatever its own type.
    if (p.kind == LAYER_EFFECT_PARAM_SPRITE) {
      auto* texts = static_cast<char**>(p.values);
      if (!MM_ResizeArray(texts, uint64_t(p.count) + 1)) {
        in.OutOfMemory();
        break;
      }
      p.values = texts;
      texts[p.count++] = MemoryManager_StrDup(value ? value : "");
      continue;
    }
    float add[4] = {0, 0, 0, 0};
    int32_t n = 1;
    // A colour adds four floats and another type one, so count is the number of floats, not of
    // parameters: a colour followed by a number under the same name gives 5.
    if (type == 1) {
      Layer_ParseEffectColour(value, add);
      n = 4;
    } else {
      // A missing value, or a text that does not start with a number, counts as 0.
      add[0] = value ? float(strtod(value, nullptr)) : 0;
    }
    auto* numbers = static_cast<float*>(p.values);
    if (!MM_ResizeArray(numbers, uint64_t(p.count) + uint64_t(n))) {
      in.OutOfMemory();
      break;
    }
    // The array may have moved while growing, so the new pointer is stored before anything else
    // can leave the loop.
    p.values = numbers;
    memcpy(numbers + p.count, add, sizeof(float) * size_t(n));
    p.count += n;
  }
  return info;
}

int32_t NextElementId() { return Layer_NextElementId(); }

// The element's id comes from the shared counter, as the record has none, and is set before the
// element joins the room, whose maps find it by id.
void AddAssetElement(CRoom* room, CLayer* l, CLayerElement* e) {
  e->id = NextElementId();
  room->AddElementToLayer(l, e, false);
}

void BuildAssets(CRoom* room, CLayer* l, In& in, uint32_t at) {
  uint32_t first = 0;
  // The record holds four list offsets, in the order tiles, sprites, sequences, particle systems.
  // After a failure in one list, ok is false and List answers 0 for those that follow.
  const uint32_t lists[4] = {in.U32(at), in.U32(at + 4), in.U32(at + 8), in.U32(at + 12)};
  int32_t n = in.List(lists[0], &first);
  // The 48 bytes are checked before the element is made, so no field read below can run past the
  // file. The words at 28 and 32 are not used.
  for (int32_t i = 0; i < n && in.Record(in.U32(first + 4 * uint32_t(i)), 48); ++i) {
    const uint32_t r = in.U32(first + 4 * uint32_t(i));
    auto* t = static_cast<CTileElement*>(Layer_NewElement(LAYER_ELEMENT_TILE));
    // Elements added before this one stay on the layer, which belongs to the room by now.
    if (!t) return in.OutOfMemory();
    t->visible = true;
    t->x = float(in.I32(r));
    t->y = float(in.I32(r + 4));
    t->spriteIndex = in.I32(r + 8);
    t->left = in.I32(r + 12);
    t->top = in.I32(r + 16);
    t->width = in.I32(r + 20);
    t->height = in.I32(r + 24);
    t->xscale = in.F32(r + 36);
    t->yscale = in.F32(r + 40);
    BlendAlpha(in.U32(r + 44), &t->blend, &t->alpha);
    t->extra = 0;
    AddAssetElement(room, l, t);
  }
  n = in.List(lists[1], &first);
  for (int32_t i = 0; i < n && in.Record(in.U32(first + 4 * uint32_t(i)), 44); ++i) {
    const uint32_t r = in.U32(first + 4 * uint32_t(i));
    auto* s = static_cast<CSpriteElement*>(Layer_NewElement(LAYER_ELEMENT_SPRITE));
    if (!s) return in.OutOfMemory();
    s->name = in.Text(in.U32(r));
    s->spriteIndex = in.I32(r + 4);
    s->x = float(in.I32(r + 8));
    s->y = float(in.I32(r + 12));
    s->xscale = in.F32(r + 16);
    s->yscale = in.F32(r + 20);
    BlendAlpha(in.U32(r + 24), &s->blend, &s->alpha);
    s->imageSpeed = in.F32(r + 28);
    s->imageSpeedType = in.I32(r + 32);
    // Playback begins at the stored frame, so both positions start equal.
    s->imageIndex = s->framePosition = in.F32(r + 36);
    s->angle = in.F32(r + 40);
    AddAssetElement(room, l, s);
  }
  n = in.List(lists[2], &first);
  for (int32_t i = 0; i < n && in.Record(in.U32(first + 4 * uint32_t(i)), 44); ++i) {
    const uint32_t r = in.U32(first + 4 * uint32_t(i));
    CSequenceElement* s = Layer_NewSequenceElement();
    if (!s) return in.OutOfMemory();
    s->name = in.Text(in.U32(r));
    s->sequenceIndex = in.I32(r + 4);
    s->x = float(in.I32(r + 8));
    s->y = float(in.I32(r + 12));
    s->xscale = in.F32(r + 16);
    s->yscale = in.F32(r + 20);
    BlendAlpha(in.U32(r + 24), &s->blend, &s->alpha);
    s->speedScale = in.F32(r + 28);
    s->speedType = in.I32(r + 32);
    s->headPosition = in.F32(r + 36);
    s->angle = in.F32(r + 40);
    s->instanceIndex = -1;
    AddAssetElement(room, l, s);
  }
  n = in.List(lists[3], &first);
  for (int32_t i = 0; i < n && in.Record(in.U32(first + 4 * uint32_t(i)), 32); ++i) {
    const uint32_t r = in.U32(first + 4 * uint32_t(i));
    CParticleSystemElement* p = Layer_NewParticleSystemElement();
    if (!p) return in.OutOfMemory();
    p->name = in.Text(in.U32(r));
    // Bound to no system yet; the asset index on the next line is what the record gives.
    p->systemIndex = -1;
    p->assetIndex = in.I32(r + 4);
    p->x = float(in.I32(r + 8));
    p->y = float(in.I32(r + 12));
    p->xscale = in.F32(r + 16);
    p->yscale = in.F32(r + 20);
    BlendAlpha(in.U32(r + 24), &p->blend, &p->alpha);
    p->angle = in.F32(r + 28);
    AddAssetElement(room, l, p);
  }
}

}  // namespace

// Turns '#' and hexadecimal digits into four values from 0 to 1, lowest byte first. "#FF8040C0"
// gives 0xC0, 0x40, 0x80 and 0xFF over 255, about 0.753, 0.251, 0.502 and 1. A null text or one
// without '#' gives four zeros.
void Layer_ParseEffectColour(const char* text, float out[4]) {
  out[0] = out[1] = out[2] = out[3] = 0;
  if (!text || text[0] != '#') return;
  // At most eight hexadecimal digits make the number; a longer text is read no further.
  uint32_t v = 0;
  int digits = 0;
  for (const char* p = text + 1; *p && digits < 8; ++p, ++digits) {
    const char ch = *p;
    uint32_t d;
    if (ch >= '0' && ch <= '9') d = uint32_t(ch - '0');
    else if (ch >= 'a' && ch <= 'f') d = uint32_t(ch - 'a' + 10);
    else if (ch >= 'A' && ch <= 'F') d = uint32_t(ch - 'A' + 10);
    else break;
    // Digits enter from the right, so a short text fills the low bytes first: "#FF" sets out[0] to
    // 1 and leaves the others 0. A character that is no digit ends the number, and what was read
    // before it counts.
    v = v << 4 | d;
  }
  for (int i = 0; i < 4; ++i) out[i] = float((v >> (8 * i)) & 0xFF) / 255.0f;
}

// Builds the layers in one pass. A layer record is 48 fixed bytes, then 12 bytes for each effect
// parameter, then data that depends on the layer type. On a failure the layers made so far stay in
// the room, and error says why.
bool Layer_BuildFromRoomData(CRoom* room, const DataChunk& c, uint32_t listOffset, const char** error) {
  Layer_InitPools();
  In in{c};
  uint32_t first = 0;
  const int32_t count = in.List(listOffset, &first);
  for (int32_t i = 0; i < count && in.ok; ++i) {
    const uint32_t at = in.U32(first + 4 * uint32_t(i));
    if (!in.Record(at, 48) || !LoadGame_ChargeRecord(c, 48, "layer", uint32_t(i))) break;
    const int32_t paramCount = in.I32(at + 44);
    // The product is taken in 64 bits: 400000000 parameters need 4800000000 bytes, which would
    // wrap to 505032704 in 32 bits and could pass. The 48 bytes checked above keep the subtraction
    // from wrapping.
    if (paramCount < 0 || uint64_t(paramCount) * 12 > c.ImageSize() - at - 48) {
      in.ok = false;
      break;
    }
    // Layers made at run time take ids past the largest one the data gives: INT32_MAX would
    // leave them none.
    if (in.I32(at + 4) == INT32_MAX) {
      *error = "a layer id of 2147483647 leaves no id for the layers made at run time";
      return false;
    }
    CLayer* l = Layer_System().layers.Take();
    if (!l) {
      in.OutOfMemory();
      break;
    }
    // The pool hands out raw memory; constructing the layer in it gives the fields not set below
    // their defaults.
    new (l) CLayer();
    l->name = in.Text(in.U32(at));
    l->id = in.I32(at + 4);
    const int32_t type = in.I32(at + 8);
    l->depth = in.I32(at + 12);
    l->xOffset = in.F32(at + 16);
    l->yOffset = in.F32(at + 20);
    l->hSpeed = in.F32(at + 24);
    l->vSpeed = in.F32(at + 28);
    l->visible = in.U32(at + 32) != 0;
    l->effectEnabled = l->effectApplied = in.U32(at + 36) != 0;
    const uint32_t effectType = in.U32(at + 40);
    if (effectType) l->effectInfo = BuildEffect(in, effectType, at + 48, paramCount);
    // The type's data follows the parameters: a record at 1000 with two of them has its data at
    // 1000 + 48 + 24 = 1072.
    const uint32_t data = at + 48 + 12 * uint32_t(paramCount);
    // The layer needs its id and depth by now. It joins the room before its contents are read, so
    // that on a later failure the room already holds it.
    Layer_InsertByDepth(room, l);
    // Keeps the largest id over the rooms built so far, not just this one, since the counter is
    // shared.
    Layer_SetMaxDataLayerId(std::max(Layer_GetMaxDataLayerId(), l->id));
    // A type without a case here gives a layer with no elements, not an error. Breaking out of a
    // case after a failure ends the outer loop through in.ok.
    switch (type) {
      case 1: {
        if (!in.Record(data, 40)) break;
        auto* b = static_cast<CBackgroundElement*>(Layer_NewElement(LAYER_ELEMENT_BACKGROUND));
        auto* p = b ? new BackgroundElementProps : nullptr;
        if (!p) {
          // The element was taken but its properties were not, and it is on no layer yet, so it
          // must go back by hand.
          if (b) Layer_ReturnElement(b);
          in.OutOfMemory();
          break;
        }
        p->visible = in.U32(data) != 0;
        p->foreground = in.U32(data + 4) != 0;
        p->spriteIndex = in.I32(data + 8);
        p->htiled = in.U32(data + 12) != 0;
        p->vtiled = in.U32(data + 16) != 0;
        p->stretch = in.U32(data + 20) != 0;
        BlendAlpha(in.U32(data + 24), &p->blend, &p->alpha);
        p->imageIndex = in.F32(data + 28);
        p->imageSpeed = in.F32(data + 32);
        p->imageSpeedType = in.I32(data + 36);
        b->props = p;
        // The element shares the layer's name pointer.
        b->name = l->name;
        AddAssetElement(room, l, b);
        break;
      }
      case 2: {
        const int32_t n = in.I32(data);
        // The count is compared with the offsets that fit in the rest of the file before it drives
        // the loop, so a wild count fails at once.
        if (!in.ok || n < 0 || uint32_t(n) > (c.ImageSize() - data - 4) / 4) {
          in.ok = false;
          break;
        }
        for (int32_t k = 0; k < n; ++k) {
          auto* e = static_cast<CInstanceElement*>(Layer_NewElement(LAYER_ELEMENT_INSTANCE));
          if (!e) {
            in.OutOfMemory();
            break;
          }
          // Just the id is known here; the instance itself is bound when the room starts.
          e->instanceId = in.I32(data + 4 + 4 * uint32_t(k));
          AddAssetElement(room, l, e);
        }
        break;
      }
      case 3:
        if (in.Record(data, 16)) BuildAssets(room, l, in, data);
        break;
      case 4: {
        const int32_t tileset = in.I32(data), w = in.I32(data + 4), h = in.I32(data + 8);
        // A tilemap layer without a tileset is valid: it stays in the room with no element.
        if (!in.ok || tileset < 0) break;
        // Multiplied in 64 bits, as 65536 by 65536 would come out as 0 in 32.
        const int64_t cells = int64_t(w) * int64_t(h);
        // The signs are tested one by one because two negative sizes give a positive product. The
        // cell limit is tested before the byte count is worked out and looked up in the file.
        const uint8_t* cellBytes =
            w < 0 || h < 0 || cells > kTilemapMaxCells ? nullptr : c.Record(uint64_t(data) + 12, uint64_t(cells) * 4);
        if (!cellBytes) {
          in.ok = false;
          break;
        }
        auto* t = static_cast<CTilemapElement*>(Layer_NewElement(LAYER_ELEMENT_TILEMAP));
        if (!t) {
          in.OutOfMemory();
          break;
        }
        t->tileset = tileset;
        // A map of zero cells gets an element without a cell array but keeps its width and height.
        if (cells > 0 && !Tilemap_CreateCells(t, w, h)) {
          Layer_ReturnElement(t);  // the size was checked: what failed is the memory for the cells
          in.OutOfMemory();
          break;
        }
        if (cells > 0) memcpy(t->cells, cellBytes, size_t(cells) * 4);
        t->width = w;
        t->height = h;
        t->name = l->name;
        AddAssetElement(room, l, t);
        break;
      }
      case 6:
        // This type has no data beyond its parameters, so nothing is read at data.
        if (l->effectInfo) l->effectInfo->singleLayer = false;
        break;
      default: break;
    }
  }
  if (!in.ok) *error = in.noMemory ? "no memory for the room's layers" : "a layer record lies outside the file";
  return in.ok;
}

namespace {

// Tells whether a layer script value names something to run: a method, or a number that is 0 or
// more once its fraction is cut. So -1 means no script, and other kinds such as undefined count as
// none.
bool WantsScriptInstance(const RValue& v) {
  if (Object_IsMethodValue(v)) return true;
  switch (v.Kind()) {
    case VALUE_REAL:
    case VALUE_INT32:
    case VALUE_INT64:
    case VALUE_BOOL: return int64_t(v.AsReal()) >= 0;
    default: return false;
  }
}

// A copy of the element for another room; null for a kind that is not copied (a background
// without its properties, a tile list), and with *short set without memory for it.
CLayerElement* CopyElement(const CLayerElement* e, bool* shortOfMemory) {
  CLayerElement* n = nullptr;
  // The kinds that are not copied leave here, before anything is allocated, so a null n after this
  // switch can only mean a lack of memory.
  switch (e->kind) {
    case LAYER_ELEMENT_BACKGROUND:
      if (!static_cast<const CBackgroundElement*>(e)->props) return nullptr;
      [[fallthrough]];
    case LAYER_ELEMENT_INSTANCE:
    case LAYER_ELEMENT_SPRITE:
    case LAYER_ELEMENT_TILEMAP:
    case LAYER_ELEMENT_PARTICLESYSTEM:
    case LAYER_ELEMENT_TILE:
    case LAYER_ELEMENT_SEQUENCE:
      n = Layer_NewElement(e->kind);
      break;
    default: return nullptr;  // a tile list is made only by the run-time tile builtins
  }
  if (!n) {
    *shortOfMemory = true;
    return nullptr;
  }
  switch (e->kind) {
    case LAYER_ELEMENT_BACKGROUND: {
      auto* d = static_cast<CBackgroundElement*>(n);
      // The copy gets properties of its own, so changing or freeing one element's does not touch
      // the other's.
      d->props = new BackgroundElementProps(*static_cast<const CBackgroundElement*>(e)->props);
      if (!d->props) {
        Layer_ReturnElement(d);
        *shortOfMemory = true;
        return nullptr;
      }
      break;
    }
    case LAYER_ELEMENT_INSTANCE:
      static_cast<CInstanceElement*>(n)->instanceId = static_cast<const CInstanceElement*>(e)->instanceId;
      break;
    case LAYER_ELEMENT_SPRITE: {
      auto* d = static_cast<CSpriteElement*>(n);
      *d = *static_cast<const CSpriteElement*>(e);
      // The copy starts at its image index, wherever the source's playback stood.
      d->framePosition = d->imageIndex;
      break;
    }
    case LAYER_ELEMENT_TILEMAP: {
      auto* s = static_cast<const CTilemapElement*>(e);
      auto* d = static_cast<CTilemapElement*>(n);
      // The fields are copied one by one because cells is an array the element owns: assigning the
      // whole struct would leave two elements with the same one.
      d->tileset = s->tileset;
      d->x = s->x;
      d->y = s->y;
      d->frame = s->frame;
      if (s->cells) {
        if (!Tilemap_CreateCells(d, s->width, s->height)) {
          Layer_ReturnElement(d);
          *shortOfMemory = true;
          return nullptr;
        }
        memcpy(d->cells, s->cells, sizeof(uint32_t) * size_t(s->width) * size_t(s->height));
      }
      d->width = s->width;
      d->height = s->height;
      break;
    }
    case LAYER_ELEMENT_PARTICLESYSTEM:
      *static_cast<CParticleSystemElement*>(n) = *static_cast<const CParticleSystemElement*>(e);
      break;
    case LAYER_ELEMENT_TILE:
      *static_cast<CTileElement*>(n) = *static_cast<const CTileElement*>(e);
      break;
    case LAYER_ELEMENT_SEQUENCE: {
      auto* d = static_cast<CSequenceElement*>(n);
      *d = *static_cast<const CSequenceElement*>(e);
      // Changes flagged on the source do not concern the copy.
      d->changeFlags = 0;
      break;
    }
    default: break;
  }
  // Links and state of the copy are its own.
  n->id = e->id;
  n->name = e->name;
  // The whole-struct assignments above also brought over the source's links, layer and state, so
  // these resets must come after the switch. With the flag cleared, room start treats the copy as
  // not yet instantiated.
  n->instantiated = false;
  n->layer = nullptr;
  n->next = n->previous = nullptr;
  return n;
}
}  // namespace

// Replaces the live room's layers with copies of the asset's. False means a missing room or no
// memory; in the second case the live room keeps the layers copied so far, the last perhaps
// incomplete.
bool Layer_CopyRoomLayers(CRoom* live, const CRoom* asset) {
  if (!live || !asset) return false;
  // The copies take over the ids of the asset's layers and elements, so what the room held under
  // such ids has to go first.
  Layer_FreeAll(live);
  Room_ClearEffectLayers(live);
  for (const CLayer* a = asset->layers.head; a; a = a->next) {
    CLayer* l = Layer_System().layers.Take();
    if (!l) return false;
    new (l) CLayer();
    l->id = a->id;
    l->depth = a->depth;
    l->xOffset = a->xOffset;
    l->yOffset = a->yOffset;
    l->hSpeed = a->hSpeed;
    l->vSpeed = a->vSpeed;
    l->visible = a->visible;
    l->dynamic = a->dynamic;
    // The layer joins the room first, so that the room frees it with what it holds so far when
    // a part finds no memory.
    Layer_InsertByDepth(live, l);
    // A name the asset's layer owns is duplicated, because that layer will free its own. Otherwise
    // the pointer is simply shared.
    if (a->ownsName && a->name) {
      l->name = MemoryManager_StrDup(a->name);
      l->ownsName = true;
      if (!l->name) return false;
    } else {
      l->name = a->name;
    }
    l->effectApplied = a->effectApplied;
    l->effectEnabled = a->effectEnabled;
    l->shader = a->shader;
    if (!l->SetBeginScript(a->beginScript) || !l->SetEndScript(a->endScript)) return false;
    // A layer with an effect is on the room's list of effect layers.
    const bool effect = a->effect.Kind() == VALUE_OBJECT && a->effect.pObj;
    if ((effect && !Room_AddEffectLayer(live, l->id)) || !l->SetEffect(a->effect)) return false;
    l->effectInfo = LayerEffectInfo::Copy(a->effectInfo);
    // A null copy is a failure only when there was something to copy.
    if (a->effectInfo && !l->effectInfo) return false;
    // One script instance serves the layers of all rooms, so it is made the first time a layer has
    // a script to run.
    if ((WantsScriptInstance(a->beginScript) || WantsScriptInstance(a->endScript)) && !Layer_GetScriptInstance())
      Layer_EnsureScriptInstance();
    bool shortOfMemory = false;
    for (const CLayerElement* e = a->elementHead; e; e = e->next) {
      // A null copy without shortOfMemory is a kind that is left out, and the walk goes on. Adding
      // at the head turns the asset's reversed order round again: data order A, B is held as B, A
      // and comes out as A, B.
      if (CLayerElement* copy = CopyElement(e, &shortOfMemory)) live->AddElementToLayer(l, copy, false);
      if (shortOfMemory) return false;
    }
  }
  return true;
}

// Brings the elements to life at room start in four steps that depend on their order: instantiate
// the elements, place the instances, drop instance elements that found no instance, then reorder
// the deactivated ones. Does nothing when newerBehaviour is off.
void Room_InstantiateLayers(CRoom* room) {
  if (!room || !GeneralInfo_Get().newerBehaviour) return;
  // (Binding an instance may drop another element, never the one after it; a sequence's create
  // method may delete any.)
  Layer_WalkRunningCode(room->layers, [room](CLayer* l, CLayerElement* e) {
    // Read before the call, since instantiating may change the flag. The answer tells the walk
    // that game code may have run and altered the lists.
    const bool runsCreate = e->kind == LAYER_ELEMENT_SEQUENCE && !e->instantiated;
    Layer_InstantiateElement(room, l, e);
    return runsCreate;
  });
  for (CInstance* in = room->activeHead; in; in = in->nextActive) Layer_PlaceInstance(room, in);
  // Deactivated instances are kept on a list of their own and need a place on a layer too.
  const InstanceList& inactive = Room_InactiveList(room);
  for (int32_t i = 0; i < inactive.count; ++i) Layer_PlaceInstance(room, inactive.items[i]);
  for (CLayer* l = room->layers.head; l;) {
    CLayer* nextLayer = l->next;
    for (CLayerElement* e = l->elementHead; e;) {
      CLayerElement* next = e->next;
      // This has to follow both placing loops: before them, an element without an instance might
      // still have been given one.
      if (e->kind == LAYER_ELEMENT_INSTANCE && !static_cast<CInstanceElement*>(e)->instance) {
        // Read before the deletion, because with a count of 1 on a dynamic layer the layer itself
        // goes too, and l must not be touched afterwards. A layer that is not dynamic stays,
        // empty.
        const bool last = l->elementCount == 1;
        Layer_DeleteElementById(room, e->id, true, false);
        if (last && l->dynamic) break;  // the emptied dynamic layer went with it
      }
      e = next;
    }
    l = nextLayer;
  }
  // Goes from tail to head, with the previous element fetched first, because reordering an
  // instance may move its element within the list.
  for (CLayer* l = room->layers.head; l; l = l->next)
    for (CLayerElement* e = l->elementTail; e;) {
      CLayerElement* previous = e->previous;
      if (e->kind == LAYER_ELEMENT_INSTANCE) {
        CInstance* in = static_cast<CInstanceElement*>(e)->instance;
        if (in && (in->instanceFlags & INSTANCE_FLAG_DEACTIVATED)) Layer_ReorderInstance(room, in);
      }
      e = previous;
    }
}
