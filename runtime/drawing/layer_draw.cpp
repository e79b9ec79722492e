// The layer walk: every visible layer from the deepest with its shader and scripts, its
// elements in list order; draw events run layer by layer; tilemaps as batched quads. The walks
// run the game's code part way (layer_walk.h has how they keep their place).
#include <algorithm>
#include <cmath>

#include "runtime/code/game_state.h"
#include "runtime/core/convert.h"
#include "runtime/core/core_hooks.h"
#include "runtime/core/error_report.h"
#include "runtime/core/objects/object_classes.h"
#include "runtime/data/script_registry.h"
#include "runtime/drawing/effects/layer_effects.h"
#include "runtime/drawing/frame_draw.h"
#include "runtime/drawing/sequence_draw.h"
#include "runtime/files/saved_values.h"
#include "runtime/graphics/gpu_texture.h"
#include "runtime/graphics/primitives.h"
#include "runtime/graphics/shader.h"
#include "runtime/graphics/texture_page.h"
#include "runtime/graphics/textured_quads.h"
#include "runtime/graphics/vertex_builder.h"
#include "runtime/window/window_services.h"
#include "runtime/particles/particles.h"
#include "runtime/world/instances/cobject.h"
#include "runtime/world/dispatch/event_dispatch.h"
#include "runtime/world/dispatch/event.h"
#include "runtime/world/instances/instance.h"
#include "runtime/world/cameras/camera.h"
#include "runtime/world/layers/layer.h"
#include "runtime/world/layers/layer_walk.h"
#include "runtime/world/rooms/running_room.h"
#include "runtime/world/tilemaps/tilemap.h"
#include "runtime/sprites/background.h"
#include "runtime/sprites/skeleton.h"
#include "runtime/sprites/sprite.h"

namespace {

// Visible and drawable: not deleted, deactivated or pending destruction.
bool Drawable(const CInstance* i) {
  return (i->instanceFlags & 0x100013u) == INSTANCE_FLAG_VISIBLE &&
         (i->instanceFlags & (INSTANCE_FLAG_SEQUENCE_OWNED | INSTANCE_FLAG_DRAWN_BY_SEQUENCE)) !=
             (INSTANCE_FLAG_SEQUENCE_OWNED | INSTANCE_FLAG_DRAWN_BY_SEQUENCE) &&
         i->object;
}

bool Deactivated(const CInstance* i) { return (i->instanceFlags & INSTANCE_FLAG_DEACTIVATED) != 0; }

// The drawing depth of a layer's performers: the forced depth while layer_force_draw_depth has
// forcing on, else the layer's own depth, clamped to [-16000, 16000]. The view's eye sits at
// z -16000 with its near plane 1 in front of it, so a layer at -16000 (where every depth below it
// is clamped) draws nothing: a game that forces depth 0 from its start relies on the forcing for
// instances that put themselves at depth -1000000000 to be seen at all.
void SetLayerDrawDepth(const CLayer* layer) {
  Graphics_SetDepth(Layer_IsDrawDepthForced() ? Layer_GetForcedDepth() : float(layer->depth));
}

}  // namespace

void LayerDraw_Instance(CInstance* inst) {
  if (inst->object->HasEvent(DRAW_EVENT_TYPE, DRAW_EV_DRAW)) {
    SkeletonDrawMark& drawing = Skeleton_CurrentDraw();
    const SkeletonDrawMark previous = drawing;
    drawing = SkeletonDrawMark{inst, inst->GetSkeletonInstance()};
    Perform_Event(inst, inst, DRAW_EVENT_TYPE, DRAW_EV_DRAW);
    drawing = previous;
    return;
  }
  if (CSprite* s = Sprite_Get(inst->spriteIndex)) {
    const SpriteInstanceState st = inst->SpriteDrawState(s);
    if (inst->instanceFlags & INSTANCE_FLAG_SIMPLE_DRAW) s->DrawInstanceSimple(st);
    else s->DrawInstance(st);
  }
}

namespace {

// A legacy tile or a tile element: culled against the visible area, drawn from its sprite.
void DrawTilePart(const VisibleArea& vis, int32_t sprite, float x, float y, int32_t left, int32_t top, int32_t w,
                  int32_t h, float xscale, float yscale, uint32_t blend, float alpha, float dx, float dy) {
  CSprite* s = Sprite_Get(sprite);
  if (!s) return;
  const float right = x + float(w) * xscale, bottom = y + float(h) * yscale;
  if (!(vis.right >= std::min(x, right) && vis.bottom >= std::min(y, bottom) && std::max(x, right) >= vis.left &&
        std::max(y, bottom) >= vis.top))
    return;
  s->DrawPart(0, float(left), float(top), float(w), float(h), x + dx, y + dy, xscale, yscale, blend, alpha);
}

void DrawElement(CRoom* room, CLayer* layer, CLayerElement* e, const VisibleArea& vis) {
  switch (e->kind) {
    case LAYER_ELEMENT_BACKGROUND:
      Graphics_DrawBackgroundElement(layer, static_cast<CBackgroundElement*>(e));
      break;
    case LAYER_ELEMENT_TILELIST: {
      auto* list = static_cast<CTileListElement*>(e);
      for (TileBlock* b = list->blockHead; b; b = b->next)
        for (int32_t i = 0; i < b->used; ++i) {
          const RoomTile& t = b->slots[i];
          if (!t.visible) continue;
          DrawTilePart(vis, t.backgroundIndex, t.x, t.y, t.left, t.top, t.width, t.height, t.xscale, t.yscale,
                       t.blend, t.alpha, layer->xOffset, layer->yOffset);
        }
      break;
    }
    case LAYER_ELEMENT_SPRITE: {
      auto* s = static_cast<CSpriteElement*>(e);
      if (CSprite* sp = Sprite_Get(s->spriteIndex))
        sp->DrawExt(s->imageIndex, s->x + layer->xOffset, s->y + layer->yOffset, s->xscale, s->yscale, s->angle,
                    s->blend, s->alpha);
      break;
    }
    case LAYER_ELEMENT_TILEMAP:
      Graphics_DrawTilemap(layer, static_cast<CTilemapElement*>(e), 0, 0, 0);
      break;
    case LAYER_ELEMENT_PARTICLESYSTEM: {
      // The live system, when it draws itself automatically, with the element's placement, blend
      // and alpha.
      auto* p = static_cast<CParticleSystemElement*>(e);
      ParticleSystem_DrawElement(p->systemIndex, p->x, p->y, p->xscale, p->yscale, p->angle, int32_t(p->blend),
                                 p->alpha);
      break;
    }
    case LAYER_ELEMENT_TILE: {
      auto* t = static_cast<CTileElement*>(e);
      if (t->visible)
        DrawTilePart(vis, t->spriteIndex, t->x + layer->xOffset, t->y + layer->yOffset, t->left, t->top, t->width,
                     t->height, t->xscale, t->yscale, t->blend, t->alpha, 0, 0);
      break;
    }
    case LAYER_ELEMENT_SEQUENCE:
      Graphics_DrawSequenceElement(layer, static_cast<CSequenceElement*>(e));
      break;
    default: break;
  }
  (void)room;
}

// The host of the layer's effect while it is applied, else null.
TdObjectBase* EffectHost(const CLayer* layer) {
  return layer->effectApplied ? EffectInstance_GetFilterHost(layer->effect) : nullptr;
}

// "layer_begin" or "layer_end" on the host of a layer's enabled effect, with the event globals
// naming the layer and the draw event being drawn.
void CallEffectHook(TdObjectBase* host, int32_t layerId, const char* name, int32_t type, int32_t subtype) {
  if (!host) return;
  EventContext& ctx = Event_Context();
  const EventContext saved = ctx;
  ctx.eventObject = layerId;
  ctx.eventType = type;
  ctx.eventNumber = subtype;
  RValue arg;
  arg.v64 = 0;
  arg.v32 = layerId;
  arg.flags = 0;
  arg.kind = VALUE_INT32;
  FilterHost_CallHook(host, name, 1, &arg);
  ctx.eventObject = saved.eventObject;
  ctx.eventType = saved.eventType;
  ctx.eventNumber = saved.eventNumber;
}

// What a layer's pass began, to end it: a script or a draw event may destroy the layer part way
// (its record is then another layer's, or none), and the effect and shader it began still end.
// The host stays alive meanwhile: collections run between frames only.
struct LayerPassStart {
  int32_t layerId = -1;
  int32_t shader = -1;
  TdObjectBase* effectHost = nullptr;
  int32_t type = 0, subtype = 0;
};

// The effect's "layer_begin" (which may run the game's code), then the layer's shader.
LayerPassStart BeginLayerPass(CLayer* layer, int32_t type, int32_t subtype) {
  const LayerPassStart start{layer->id, layer->shader, EffectHost(layer), type, subtype};
  CallEffectHook(start.effectHost, start.layerId, "layer_begin", type, subtype);
  Layer_SetShader(start.shader);
  return start;
}

void EndLayerPass(const LayerPassStart& start) {
  if (start.shader != -1) {
    Shader_SetPending(nullptr);
    if (Shader_SwitchNeeded()) Shader_Commit();
  }
  CallEffectHook(start.effectHost, start.layerId, "layer_end", start.type, start.subtype);
}

// The single performer of a draw event when no layer scripts exist: set when exactly one
// instance of one object has the event. *walk is set when the layers must be walked.
CInstance* SinglePerformer(int32_t type, int32_t subtype, bool* walk) {
  *walk = false;
  int32_t count = 0;
  const int32_t* objects = Object_GetEventList(type, subtype, &count);
  if (count == 0) return nullptr;
  for (int32_t i = 0; i < count; ++i) {
    CObject* o = Object_FindByIndex(objects[i]);
    if (!o || !o->instances.head) continue;
    CInstance* first = o->instances.head->item;
    if (!first || (first->instanceFlags & 0x100001u)) continue;
    if (count == 1 && o->instances.count == 1) return first;
    *walk = true;
    return nullptr;
  }
  return nullptr;
}

// Whether the instance, visible and active, has the event.
bool PerformsEvent(const CInstance* inst, int32_t type, int32_t subtype) {
  return (inst->instanceFlags & INSTANCE_FLAG_VISIBLE) && Instance_IsActive(inst) && inst->object &&
         inst->object->HasEvent(type, subtype);
}

// Clears the window, when asked, just before the first performer of a Pre-Draw event.
struct FirstClear {
  bool clear;
  bool cleared = false;
  void operator()() {
    if (clear && !cleared) {
      Graphics_Clear(Window_GetColour() | 0xFF000000u);
      cleared = true;
    }
  }
};

// A draw event over the layers (Layer_WalkDeepestFirst): each visible layer's effect and shader,
// its begin script when asked, the event on the instance elements at the head of its list, its
// end script.
struct DrawEventPass {
  int32_t type, subtype;
  bool pre, scripts;
  FirstClear& beforeFirst;
  LayerPassStart start;

  bool Begin(CLayer* layer) {
    if (!layer->visible) return false;
    start = BeginLayerPass(layer, type, subtype);
    if (scripts && Layer_MetByWalk(layer)) Layer_RunScript(layer->id, layer->beginScript, type, subtype);
    if (!pre && Layer_MetByWalk(layer)) SetLayerDrawDepth(layer);
    return true;
  }
  bool Visit(CLayer*, CLayerElement* e) {
    if (e->kind != LAYER_ELEMENT_INSTANCE) return false;
    CInstance* inst = static_cast<CInstanceElement*>(e)->instance;
    if (!inst) return true;
    if (Deactivated(inst)) return false;
    if (!PerformsEvent(inst, type, subtype)) return true;
    beforeFirst();
    Perform_Event(inst, inst, type, subtype);
    return true;
  }
  void End(CLayer* layer) {
    if (layer && scripts) Layer_RunScript(layer->id, layer->endScript, type, subtype);
    EndLayerPass(start);
  }
};

// Both forms of a draw event: Draw Begin, Draw End, Post-Draw and GUI set depths and run scripts
// only when any exist; Pre-Draw sets no depth, always runs the scripts and may clear first.
bool DrawEventCommon(const VisibleArea& area, int32_t type, int32_t subtype, bool pre, bool clear) {
  g_VisibleArea = area;
  FrameDraw_State().visible = area;
  CRoom* room = g_RunRoom;
  if (!room) return false;
  FirstClear beforeFirst{clear};
  bool scriptsOn = true;
  if (!Layer_GetScriptInstance()) {
    bool walk = false;
    CInstance* single = SinglePerformer(type, subtype, &walk);
    if (!single && !walk) return false;
    if (single) {
      CLayer* layer = Layer_FindById(room, single->layerId);
      if (!layer || !layer->visible) return false;
      // Found again by its id after code that may have destroyed it (a record made again for
      // another layer has another id).
      const int32_t id = layer->id;
      const LayerPassStart start = BeginLayerPass(layer, type, subtype);
      if (pre && (layer = Layer_FindById(room, id))) Layer_RunScript(id, layer->beginScript, type, subtype);
      if (!Deactivated(single) && PerformsEvent(single, type, subtype)) {
        if (!pre && (layer = Layer_FindById(room, id))) SetLayerDrawDepth(layer);
        beforeFirst();
        Perform_Event(single, single, type, subtype);
      }
      if (pre && (layer = Layer_FindById(room, id))) Layer_RunScript(id, layer->endScript, type, subtype);
      EndLayerPass(start);
      return beforeFirst.cleared;
    }
    scriptsOn = false;
  }
  DrawEventPass pass{type, subtype, pre, scriptsOn || pre, beforeFirst, {}};
  Layer_WalkDeepestFirst(room->layers, pass);
  return beforeFirst.cleared;
}

struct TileMapping {
  GPUTexture* texture = nullptr;
  float uOffset = 0, uPitch = 0, uSize = 0, vOffset = 0, vPitch = 0, vSize = 0;
  bool perCell = false;  // a trimmed page entry
  float sx = 1, sy = 1;
};

// Cells lie edge to edge as a tiled background's copies do, and sample their tile drawn in by as
// much (Graphics_TileTexelInset), `du` and `dv` being one texel of the tileset on the page.
void InsetCells(TileMapping* m, float du, float dv) {
  const float k = Graphics_TileTexelInset();
  m->uOffset += k * du;
  m->uSize -= 2 * k * du;
  m->vOffset += k * dv;
  m->vSize -= 2 * k * dv;
}

bool MapTileset(const CBackground* ts, TileMapping* m) {
  const float bx = float(ts->tileHSeparator), by = float(ts->tileVSeparator);
  const float tw = float(ts->tileWidth), th = float(ts->tileHeight);
  CBackground::BackgroundTexture t = ts->GetTexture();
  if (!t.entry) {
    if (t.textureId < 0 || !Texture_EnsureLoaded(t.textureId)) return false;
    const float W = float(ts->width), H = float(ts->height);
    if (W <= 0 || H <= 0) return false;
    m->texture = Texture_GetGPUTexture(t.textureId);
    m->uOffset = bx / W;
    m->uPitch = (2 * bx + tw) / W;
    m->uSize = tw / W;
    m->vOffset = by / H;
    m->vPitch = (2 * by + th) / H;
    m->vSize = th / H;
    InsetCells(m, 1 / W, 1 / H);
    return m->texture != nullptr;
  }
  const TexturePageEntry* e = t.entry;
  if (e->frameWidth <= 0 || e->frameHeight <= 0) return false;
  m->sx = float(e->sourceWidth) / float(e->frameWidth);
  m->sy = float(e->sourceHeight) / float(e->frameHeight);
  if (e->targetX != 0 || e->targetY != 0 || e->targetWidth != e->frameWidth || e->targetHeight != e->frameHeight) {
    m->perCell = true;
    return true;
  }
  TexturePage* page = Texture_Acquire(e->page);
  if (!page || !page->texture) return false;
  const float tu = page->texelWidth, tv = page->texelHeight;
  m->texture = page->texture;
  m->uOffset = float(e->sourceX) * tu + bx * tu * m->sx;
  m->uPitch = (2 * bx + tw) * tu * m->sx;
  m->uSize = tw * tu * m->sx;
  m->vOffset = float(e->sourceY) * tv + by * tv * m->sy;
  m->vPitch = (2 * by + th) * tv * m->sy;
  m->vSize = th * tv * m->sy;
  InsetCells(m, tu * m->sx, tv * m->sy);
  return true;
}

// Six vertices of one cell (triangles TL-TR-BL and BL-TR-BR) with the cell's mirror, flip and
// rotate bits applied to the texture corners.
void PutCell(Vertex24* v, const TileMapping& m, const CBackground* ts, uint32_t value, uint32_t tile, float x0,
             float y0, float x1, float y1, float z, uint32_t colour) {
  const int32_t cols = ts->tileColumns > 0 ? ts->tileColumns : 1;
  float lu = float(int32_t(tile) % cols) * m.uPitch + m.uOffset, ru = lu + m.uSize;
  float tv = float(int32_t(tile) / cols) * m.vPitch + m.vOffset, bv = tv + m.vSize;
  if (value & kTileMirror) std::swap(lu, ru);
  if (value & kTileFlip) std::swap(tv, bv);
  float tl[2] = {lu, tv}, tr[2] = {ru, tv}, bl[2] = {lu, bv}, br[2] = {ru, bv};
  if (value & kTileRotate) {
    float otl[2] = {tl[0], tl[1]}, otr[2] = {tr[0], tr[1]}, obl[2] = {bl[0], bl[1]}, obr[2] = {br[0], br[1]};
    tl[0] = obl[0], tl[1] = obl[1];
    tr[0] = otl[0], tr[1] = otl[1];
    br[0] = otr[0], br[1] = otr[1];
    bl[0] = obr[0], bl[1] = obr[1];
  }
  v[0] = {tl[0], tl[1], colour, x0, y0, z};
  v[1] = {tr[0], tr[1], colour, x1, y0, z};
  v[2] = {bl[0], bl[1], colour, x0, y1, z};
  v[3] = {bl[0], bl[1], colour, x0, y1, z};
  v[4] = {tr[0], tr[1], colour, x1, y0, z};
  v[5] = {br[0], br[1], colour, x1, y1, z};
}

// A cell of a trimmed tileset through the background's part drawing. The part is the tile's
// rectangle in the tileset image, in the image's own pixels, which the page entry's drawing cuts
// to the trimmed image and maps to the page (at whatever scale the page holds it): scaled again
// by the page's share of the untrimmed width, it would name another part of the image, or one
// the trimming cut away.
void DrawCellPart(const CBackground* ts, uint32_t value, uint32_t tile, float x, float y, uint32_t colour,
                  float alpha) {
  const int32_t cols = ts->tileColumns > 0 ? ts->tileColumns : 1;
  const float tw = float(ts->tileWidth), th = float(ts->tileHeight);
  const float bx = float(ts->tileHSeparator), by = float(ts->tileVSeparator);
  const float left = (2 * bx + tw) * float(int32_t(tile) % cols) + bx;
  const float top = (2 * by + th) * float(int32_t(tile) / cols) + by;
  const bool mirror = value & kTileMirror, flip = value & kTileFlip, rotate = value & kTileRotate;
  float px, py;
  if (!rotate) {
    px = x + (mirror ? tw : 0);
    py = y + (flip ? th : 0);
  } else {
    px = x + (flip ? 0 : th);
    py = y + (mirror ? tw : 0);
  }
  ts->DrawPart(left, top, tw, th, px, py, mirror ? -1.0f : 1.0f, flip ? -1.0f : 1.0f, rotate ? -90.0f : 0.0f, colour,
               alpha);
}

}  // namespace

void Layer_SetShader(int32_t shader) {
  if (shader == -1) return;
  Shader_SetPending(Shader_Get(shader));
  if (Shader_SwitchNeeded()) Shader_Commit();
}

void Layer_RunScript(int32_t layerId, const RValue& script, int32_t type, int32_t subtype) {
  if (script.Kind() == VALUE_UNDEFINED || script.Kind() == VALUE_UNSET) return;
  const bool method = Object_IsMethodValue(script);
  if (!method && (!saved_io::IsNumberValue(script) || int32_t(script.AsReal()) == -1)) return;
  EventContext& ctx = Event_Context();
  const EventContext saved = ctx;
  ctx.eventObject = layerId;
  ctx.eventType = type;
  ctx.eventNumber = subtype;
  RValue result;
  result.v64 = 0;
  result.ConstructUndefined();
  if (method) {
    CInstance* self = CCameraManager::ScriptSelf();
    if (auto call = Core_Hooks().callValueSelf)
      call(reinterpret_cast<TdObjectBase*>(self), &result, const_cast<RValue*>(&script), 0, nullptr);
  } else if (CInstance* runner = Layer_EnsureScriptInstance()) {
    runner->instanceFlags |= INSTANCE_FLAG_ON_LAYER;
    runner->layerId = layerId;
    Script_Execute(int32_t(script.AsReal()), runner, runner, 0, &result, nullptr);
    runner->instanceFlags &= ~uint32_t(INSTANCE_FLAG_ON_LAYER);
    runner->layerId = -1;
  }
  RValue::FreeIfOwning(result);
  ctx.eventObject = saved.eventObject;
  ctx.eventType = saved.eventType;
  ctx.eventNumber = saved.eventNumber;
}

namespace {

// The room's Draw over the layers (Layer_WalkDeepestFirst): each visible layer at its depth with
// its effect, shader and scripts around its elements in list order.
struct DrawLayersPass {
  CRoom* room;
  const VisibleArea& area;
  LayerPassStart start;

  bool Begin(CLayer* layer) {
    if (!layer->visible) return false;
    SetLayerDrawDepth(layer);
    start = BeginLayerPass(layer, DRAW_EVENT_TYPE, DRAW_EV_DRAW);
    if (Layer_MetByWalk(layer)) Layer_RunScript(layer->id, layer->beginScript, DRAW_EVENT_TYPE, DRAW_EV_DRAW);
    return true;
  }
  bool Visit(CLayer* layer, CLayerElement* e) {
    if (e->kind != LAYER_ELEMENT_INSTANCE) {
      DrawElement(room, layer, e, area);
      return true;
    }
    CInstance* inst = static_cast<CInstanceElement*>(e)->instance;
    if (!inst) return true;
    if (Deactivated(inst)) return false;
    if (Drawable(inst)) LayerDraw_Instance(inst);
    return true;
  }
  void End(CLayer* layer) {
    if (layer) Layer_RunScript(layer->id, layer->endScript, DRAW_EVENT_TYPE, DRAW_EV_DRAW);
    EndLayerPass(start);
  }
};

}  // namespace

void Graphics_DrawLayers(const VisibleArea& area) {
  CRoom* room = g_RunRoom;
  if (!room) return;
  DrawLayersPass pass{room, area, {}};
  Layer_WalkDeepestFirst(room->layers, pass);
  VertexBuilder_Flush();
}

void Graphics_DrawEventOnLayers(const VisibleArea& area, int32_t type, int32_t subtype) {
  DrawEventCommon(area, type, subtype, false, false);
}

bool Graphics_DrawPreDrawEvent(const VisibleArea& area, int32_t type, int32_t subtype, bool clear) {
  return DrawEventCommon(area, type, subtype, true, clear);
}

void Graphics_DrawBackgroundElement(CLayer* layer, CBackgroundElement* element) {
  const BackgroundElementProps* p = element->props;
  if (!p || !p->visible) return;
  const VisibleArea vis = g_VisibleArea;
  if (CSprite* s = Sprite_Get(p->spriteIndex)) {
    float xs = p->xscale, ys = p->yscale;
    if (p->stretch && g_RunRoom && s->width > 0 && s->height > 0) {
      xs = float(g_RunRoom->width) / float(s->width);
      ys = float(g_RunRoom->height) / float(s->height);
    }
    if (s->HasNineSlice()) Error_Report("Background can't draw sprites that have nine-slice drawing enabled\n");
    const int32_t ox = s->xorigin, oy = s->yorigin;
    s->xorigin = s->yorigin = 0;
    s->DrawTiled(int32_t(p->imageIndex), layer->xOffset, layer->yOffset, xs, ys, p->htiled, p->vtiled, vis.left,
                 vis.top, vis.right - vis.left, vis.bottom - vis.top, p->blend, p->alpha);
    s->xorigin = ox;
    s->yorigin = oy;
    return;
  }
  // No sprite: the whole target in the element's colour; opaque, that is a clear of the target,
  // which a software rasteriser folds into the pass that draws over it.
  const int32_t a = Real_ClampInt32(p->alpha * 255.0f);
  const uint32_t colour =
      (p->blend & 0xFFFFFF) | (a >= 256 ? 0xFF000000u : a < 0 ? 0u : uint32_t(a) << 24);
  VertexBuilder_Flush();
  if ((colour >> 24) == 0xFF && Graphics_OpaqueFillIsClear()) {
    Graphics_ClearTargets(colour, 1.0f, 0, 1);
    return;
  }
  Matrix44 saved[3];
  for (int i = 0; i < 3; ++i) Graphics_GetMatrix(i, &saved[i]);
  const Matrix44 id = Matrix44::Identity();
  Graphics_SetMatrices(&id, &id, &id);
  if (auto* v = static_cast<Vertex16*>(VertexBuilder_Alloc(PR_TRIANGLESTRIP, nullptr, 16, 4))) {
    v[0] = {-1, -1, 1, colour};
    v[1] = {-1, 1, 1, colour};
    v[2] = {1, -1, 1, colour};
    v[3] = {1, 1, 1, colour};
  }
  VertexBuilder_Flush();
  Graphics_SetMatrices(&saved[2], &saved[0], &saved[1]);
}

void Graphics_DrawTilemap(CLayer* layer, CTilemapElement* el, float x, float y, float depth) {
  const CBackground* ts = Background_Get(el->tileset);
  if (!ts || !el->cells || ts->tileWidth <= 0 || ts->tileHeight <= 0) return;
  if (layer) {
    x = el->x + layer->xOffset;
    y = el->y + layer->yOffset;
    depth = g_GraphicsDepth;
  }
  const uint32_t mask = el->mask & Tilemap_GetGlobalMask();
  TileMapping m;
  if (!MapTileset(ts, &m)) return;
  const float tw = float(ts->tileWidth), th = float(ts->tileHeight);
  const int32_t frame = int32_t(el->frame);
  if (m.perCell) {
    for (int32_t row = 0; row < el->height; ++row)
      for (int32_t col = 0; col < el->width; ++col) {
        const uint32_t value = el->cells[size_t(row) * size_t(el->width) + size_t(col)] & mask;
        const uint32_t index = value & kTileIndexMask;
        if (!index) continue;
        const uint32_t tile = ts->FrameTile(index, float(frame));
        if (!tile) continue;
        DrawCellPart(ts, value, tile, x + float(col) * tw, y + float(row) * th, 0xFFFFFF, 1.0f);
      }
    return;
  }
  const VisibleArea& vis = g_VisibleArea;
  // The visible area follows views (any real a file or a script sets) and the map's position:
  // cells are counted in reals and held to the int32 range before the map's bounds cut them.
  const int32_t x0 = Real_ClampInt32(x), y0 = Real_ClampInt32(y);
  const int32_t c0 = std::max(0, Real_ClampInt32((vis.left - float(x0)) / tw));
  const int32_t c1 = std::min(el->width, Real_ClampInt32((vis.right - float(x0) + tw) / tw));
  const int32_t r0 = std::max(0, Real_ClampInt32((vis.top - float(y0)) / th));
  const int32_t r1 = std::min(el->height, Real_ClampInt32((vis.bottom - float(y0) + th) / th));
  if (c1 <= c0 || r1 <= r0) return;
  int64_t cellsLeft = int64_t(c1 - c0) * int64_t(r1 - r0);
  const int32_t chunkMax = VertexBuilder_MaxBatchVertices() / 6;
  Vertex24* v = nullptr;
  int32_t reserved = 0;
  for (int32_t row = r0; row < r1; ++row)
    for (int32_t col = c0; col < c1; ++col) {
      const int64_t left = cellsLeft--;
      const uint32_t value = el->cells[size_t(row) * size_t(el->width) + size_t(col)] & mask;
      const uint32_t index = value & kTileIndexMask;
      if (!index) continue;
      const uint32_t tile = ts->FrameTile(index, float(frame));
      if (!tile) continue;
      if (reserved == 0) {
        const int32_t n = int32_t(std::min<int64_t>(left, chunkMax));
        v = static_cast<Vertex24*>(VertexBuilder_Alloc(PR_TRIANGLELIST, m.texture, 24, n * 6));
        if (!v) return;
        reserved = n;
      }
      const float cx = x + float(col) * tw, cy = y + float(row) * th;
      PutCell(v, m, ts, value, tile, cx, cy, cx + tw, cy + th, depth, 0xFFFFFFFFu);
      v += 6;
      --reserved;
    }
  if (reserved > 0) VertexBuilder_Unreserve(reserved * 6);
}

void Graphics_DrawTile(const VisibleArea* area, int32_t tileset, uint32_t cell, int32_t frame, float x, float y,
                       float depth) {
  const CBackground* ts = Background_Get(tileset);
  if (!area || !ts || ts->framesPerTile <= 0) return;
  TileMapping m;
  if (!MapTileset(ts, &m)) return;
  const uint32_t colour = Graphics_GetColour();
  const float alpha = Graphics_GetAlpha();
  if (m.perCell) cell &= Tilemap_GetGlobalMask();
  const uint32_t index = cell & kTileIndexMask;
  if (!index) return;
  const int32_t fpt = ts->framesPerTile;
  const uint32_t tile = ts->FrameTile(index, float(((frame % fpt) + fpt) % fpt));
  if (!tile) return;
  if (m.perCell) {
    DrawCellPart(ts, cell, tile, x, y, colour & 0xFFFFFF, alpha);
    return;
  }
  auto* v = static_cast<Vertex24*>(VertexBuilder_Alloc(PR_TRIANGLELIST, m.texture, 24, 6));
  if (!v) return;
  const uint32_t a = !(alpha > 0) ? 0 : uint32_t(std::min(alpha, 1.0f) * 255.0f + 0.5f);  // NaN too
  PutCell(v, m, ts, cell, tile, x, y, x + float(ts->tileWidth), y + float(ts->tileHeight), depth,
          (colour & 0xFFFFFF) | (a << 24));
}

void Graphics_DrawScriptTile(int32_t tileset, uint32_t cell, int32_t frame, float x, float y, float depth) {
  Graphics_DrawTile(&FrameDraw_State().visible, tileset, cell, frame, x, y, depth);
}

void Graphics_DrawScriptTilemap(CTilemapElement* element, float x, float y, float depth) {
  Graphics_DrawTilemap(nullptr, element, x, y, depth);
}
