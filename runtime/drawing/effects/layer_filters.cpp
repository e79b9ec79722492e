// Effect layers: setting effects up on room layers at game start, the per-frame step, the room
// hooks, the temporary-surface pool and the drawing of a filter over a layer.
#include <cstring>
#include <vector>

#include "runtime/core/array.h"
#include "runtime/core/objects/gc.h"
#include "runtime/core/objects/object_classes.h"
#include "runtime/core/objects/object_services.h"
#include "runtime/drawing/effects/layer_effects.h"
#include "runtime/drawing/effects/effects_internal.h"
#include "runtime/graphics/display.h"
#include "runtime/graphics/gpu_texture.h"
#include "runtime/graphics/primitives.h"
#include "runtime/graphics/render_state.h"
#include "runtime/graphics/shader.h"
#include "runtime/graphics/surfaces/surface.h"
#include "runtime/graphics/texture_page.h"
#include "runtime/graphics/vertex_builder.h"
#include "runtime/world/instances/cobject.h"
#include "runtime/world/dispatch/event.h"
#include "runtime/world/instances/instance.h"
#include "runtime/world/cameras/camera.h"
#include "runtime/world/layers/layer.h"
#include "runtime/world/layers/layer_walk.h"
#include "runtime/world/rooms/room.h"
#include "runtime/world/rooms/running_room.h"
#include "runtime/sprites/sprite.h"

namespace {

// Attaches effects to room layers, calls their hooks and runs filter shaders over a layer or the
// whole target. Init gives the layers of every room their effects through SetupLayer, Step runs
// once a frame, and Cleanup releases what was set up. LayerBegin and LayerEnd are a pair around a
// layer's drawing: the first may redirect it into a temporary surface, the second draws through
// the shader and puts the state back. They borrow surfaces from a pool in g_fx, whose frame
// counter dates both effect steps and released surfaces, so that Step can free those left idle.
struct TempSurface {
  int32_t width, height, surface;
  int32_t releasedAt;  // frame counter when last released, -1 before
  // While set, AcquireTempSurface passes the surface over and Step keeps it whatever its age, as
  // long as it still exists.
  bool inUse;
};

// Neither Init nor Cleanup resets frame, so an effect that outlives a restart is not mistaken for
// one already stepped this frame.
struct ManagerState {
  CInstance* keepAlive = nullptr;
  int32_t frame = 0;
  std::vector<TempSurface> pool;
  bool initialised = false;
};
ManagerState g_fx;

// Cameras are applied flipped (P x diag(1, -1, 1, 1)), as frame drawing does; the saved
// projection is kept unflipped so that applying the default camera gives it back.
const Matrix44& FlipY() {
  static const Matrix44 flip = [] {
    Matrix44 m = Matrix44::Identity();
    // Element 5 is the second on the diagonal, so multiplying by this negates y. Doing it twice
    // gives the first matrix back, which is how LayerBegin unflips the projection it saves.
    m.m[5] = -1;
    return m;
  }();
  return flip;
}

// LayerBegin and LayerEnd share this test, so both halves of the pair sit out the same events.
bool InPlainDrawEvent() {
  const EventContext& ctx = Event_Context();
  return ctx.eventType == 8 && ctx.eventNumber == 0;
}

CCamera* DefaultCamera() {
  CCamera* c = CCameraManager::FindById(Camera_DefaultId());
  return c ? c : CCameraManager::GetDefault();
}

// The default camera takes the saved view and projection (kept y-up) and is applied.
void RestoreCamera(const FilterHost* h) {
  Graphics_SetMatrix(MATRIX_WORLD, h->savedWorld);
  if (CCamera* c = DefaultCamera()) {
    c->SetViewMat(h->savedView);
    c->SetProjMat(h->savedProjection);
    c->Apply(true);
  }
}

void SetMatricesToTarget() {
  // With all three matrices at identity, positions are clip coordinates from -1 to 1, which
  // DrawWholeTarget counts on.
  const Matrix44 id = Matrix44::Identity();
  Graphics_SetMatrices(&id, &id, &id);
}

// The whole of surface `id` over the whole target.
void DrawWholeTarget(int32_t id, int32_t w, int32_t h) {
  // Starts at (-1, 1) and scales the surface to two units each way. For 640 x 480 the scales are
  // 0.003125 and about -0.004167, so the far corner lands at -1 + 640 * 0.003125 = 1 and 1 - 2 =
  // -1.
  Surface_DrawExt(id, -1, 1, 2.0f / float(w), -2.0f / float(h), 0, 0xFFFFFF, 1);
  // Flushed here so that the quad is drawn with the shader, blending and target now set, before
  // the caller changes them.
  VertexBuilder_Flush();
}

void SetSize2(int32_t handle, float w, float h) { Shader_SetUniformF(handle, 2, w >= 1 ? w : 0, h >= 1 ? h : 0, 0, 0); }
void SetTexel2(int32_t handle, float w, float h) {
  // The size of one texel in texture coordinates: 256 x 128 gives 0.00390625 and 0.0078125. Sizes
  // below 1 give 0, which also avoids dividing by zero.
  Shader_SetUniformF(handle, 2, w >= 1 ? 1.0f / w : 0, h >= 1 ? 1.0f / h : 0, 0, 0);
}

void BindSampler(const FilterHost* host, int32_t i, const RValue& member) {
  const EffectParameter& p = host->info->params[i];
  const int32_t slot = host->paramHandles[i];
  CSprite* s = Sprite_Get(member.AsInt32());
  // A negative slot means the shader has no such sampler. In each of these cases the slot keeps
  // whatever was bound before.
  if (!s || s->kind != SPRITE_KIND_BITMAP || slot < 0) return;
  const SpriteFrame f = s->GetFrameTPE(0);
  GPUTexture* texture = nullptr;
  // Frame 0 lies either on a texture page, reached through its entry, or in a texture of its own.
  if (f.entry) {
    if (TexturePage* page = Texture_Acquire(f.entry->page)) texture = page->texture;
  } else if (f.texture >= 0) {
    texture = Texture_GetGPUTexture(f.texture);
  }
  // Vertices already batched must be drawn before the texture under them changes.
  VertexBuilder_Flush();
  Graphics_SetTexture(slot, texture);
  // These are the sprite's dimensions, not those of the page its frame may lie on.
  SetSize2(host->dimensionHandles[i], float(s->width), float(s->height));
  SetTexel2(host->texelSizeHandles[i], float(s->width), float(s->height));
  RenderStateManager::SetSamplerState(slot, SS_ADDRESSU, p.repeat ? 0 : 1);
  RenderStateManager::SetSamplerState(slot, SS_ADDRESSV, p.repeat ? 0 : 1);
  RenderStateManager::SetSamplerState(slot, SS_MAGFILTER, p.filter ? 1 : 0);
  RenderStateManager::SetSamplerState(slot, SS_MINFILTER, p.filter ? 1 : 0);
}

// The parameters' current member values into the current (the host's) shader.
void UploadParameters(const FilterHost* host) {
  // Uniforms go to the committed shader, so LayerEnd commits the host's shader before calling
  // this.
  const EffectInfo* info = host->info;
  if (!info || !host->paramHandles) return;
  for (int32_t i = 0; i < info->paramCount; ++i) {
    const EffectParameter& p = info->params[i];
    const RValue* v = p.name ? host->FindOwnMemberByName(p.name) : nullptr;
    // A missing or unset member sends nothing, leaving the uniform as it was.
    if (!v || v->Kind() == VALUE_UNSET) continue;
    const int32_t handle = host->paramHandles[i];
    if (v->Kind() == VALUE_ARRAY) {
      if (!v->pArray || p.kind == EFFECT_PARAM_SAMPLER) continue;
      // The length is that of the member's array, not the declared Count(): a script that stores
      // three floats has three sent. Ints and bools both travel as 32-bit integers.
      const int32_t n = v->pArray->length;
      if (p.kind == EFFECT_PARAM_FLOAT) {
        std::vector<float> values(static_cast<size_t>(n));
        for (int32_t k = 0; k < n; ++k) values[size_t(k)] = float(v->pArray->items[k].AsReal());
        Shader_SetUniformFArray(handle, n, values.data());
      } else {
        std::vector<int32_t> values(static_cast<size_t>(n));
        for (int32_t k = 0; k < n; ++k) values[size_t(k)] = v->pArray->items[k].AsInt32();
        Shader_SetUniformIArray(handle, n, values.data());
      }
      continue;
    }
    switch (p.kind) {
      case EFFECT_PARAM_FLOAT: Shader_SetUniformF(handle, 1, float(v->AsReal()), 0, 0, 0); break;
      case EFFECT_PARAM_INT:
      case EFFECT_PARAM_BOOL: Shader_SetUniformI(handle, 1, float(v->AsInt32()), 0, 0, 0); break;
      case EFFECT_PARAM_SAMPLER: BindSampler(host, i, *v); break;
      default: break;
    }
  }
}

bool NameStartsEffectOrFilter(const char* name) {
  return name && (!strncmp(name, "effect_", 7) || !strncmp(name, "filter_", 7));
}

void SetSingleLayer(EffectInstance* fx, bool single) {
  const int32_t value = single ? 1 : 0;
  fx->SetParameterFromData("bdAffectsSingleLayerOnly", EFFECT_PARAM_INT, 1, &value);
}

// Lists the layer as an effect layer and stores the new effect on it; false, with the layer's
// effect as it was, without memory for the list.
bool AttachEffect(CRoom* room, CLayer* layer, EffectInstance* fx) {
  // Listing comes first because it is the step that can fail; the layer is changed only once it
  // has succeeded.
  if (!Room_AddEffectLayer(room, layer->id)) return false;
  RValue v;
  v.ConstructFromObject(fx);
  v.flags = 0;
  layer->SetEffect(v);
  return true;
}

}  // namespace

CInstance* EffectsInternal_KeepAliveInstance() {
  if (!g_fx.keepAlive) {
    g_fx.keepAlive = new CInstance(0, 0, 0, Object_GetInternalIndex());
    GC_KeepAlive(g_fx.keepAlive);
  }
  return g_fx.keepAlive;
}

void EffectsInternal_FreeSurface(int32_t surface) {
  if (surface < 0) return;
  for (size_t i = 0; i < g_fx.pool.size(); ++i)
    if (g_fx.pool[i].surface == surface) {
      // The last record fills the gap, so the pool keeps no order. The surface itself is freed
      // below even when the pool has no record of it.
      g_fx.pool[i] = g_fx.pool.back();
      g_fx.pool.pop_back();
      break;
    }
  Surface_Free(surface, false);
}

void FilterHost_CallRoomHooks(const char* name, CRoom* room, bool visibleOnly) {
  if (!room) room = g_RunRoom;
  if (!room) return;
  // Runs per layer, so an instance shared by two layers gets the hook twice, unlike in Step.
  Room_WalkEffectLayers(room, [&](CLayer* layer) {
    if (visibleOnly && !layer->visible) return;
    if (EffectInstance* fx = EffectInstance_From(layer->effect)) FilterHost_CallHook(fx->host, name, 0, nullptr);
  });
}

// ---- drawing a filter ----

void FilterHost::LayerBegin() {
  if (!InPlainDrawEvent()) return;
  const RValue* single = FindOwnMemberByName("bdAffectsSingleLayerOnly");
  if (!single || single->Kind() == VALUE_UNSET || !single->AsBool()) return;
  // The temporary surface matches the current target, or the back buffer when no target is set, so
  // the layer's pixels map one to one.
  int32_t w = g_Display.backBufferWidth, h = g_Display.backBufferHeight;
  if (const int32_t target = Surface_GetTarget(); target != -1) {
    w = Surface_GetWidth(target);
    h = Surface_GetHeight(target);
  }
  tempSurface = EffectsManager::AcquireTempSurface(w, h);
  // Saved before the target changes, since RestoreCamera needs them twice: now, to draw into the
  // surface with the same view, and in LayerEnd.
  Graphics_GetMatrix(MATRIX_WORLD, &savedWorld);
  Graphics_GetMatrix(MATRIX_VIEW, &savedView);
  Matrix44 projection;
  Graphics_GetMatrix(MATRIX_PROJECTION, &projection);
  Matrix_Multiply(&savedProjection, projection, FlipY());
  Surface_SetTarget(0, tempSurface);
  // Cleared to zero alpha, so that pixels the layer does not draw add nothing when it is blended
  // back.
  Graphics_ClearAlpha(0, 0);
  RestoreCamera(this);
  // LayerEnd pops this state when it finds tempSurface set.
  RenderStateManager::PushState();
  // The usual alpha blend would multiply the layer's alpha into itself; accumulate it instead.
  if (RenderStateManager::GetRenderState(RS_SEPALPHAENABLE) == 0 &&
      RenderStateManager::GetRenderState(RS_SRCBLEND) == 5 && RenderStateManager::GetRenderState(RS_DESTBLEND) == 6) {
    RenderStateManager::SetRenderState(RS_SEPALPHAENABLE, 1);
    RenderStateManager::SetRenderState(RS_SRCBLENDALPHA, 8);
    RenderStateManager::SetRenderState(RS_DESTBLENDALPHA, 2);
  }
}

void FilterHost::LayerEnd() {
  if (!InPlainDrawEvent()) return;
  // While the layer is redirected this is the temporary surface, so target is the picture to be
  // filtered in both cases.
  const int32_t target = Surface_GetTarget();
  if (target == -1) return;
  const int32_t w = Surface_GetWidth(target), h = Surface_GetHeight(target);
  if (w <= 0 || h <= 0) return;
  // Decided by the surface LayerBegin took, not by the member, so a script that changes the
  // setting in between cannot split the pair.
  const bool single = tempSurface != -1;
  int32_t scratch = -1;
  if (single) {
    // The layer's last batched vertices belong in the temporary surface, so they are flushed
    // before its state and target are undone.
    VertexBuilder_Flush();
    RenderStateManager::PopState(true);
    Surface_ResetTarget();
    RestoreCamera(this);
  } else {
    // A surface cannot be read while it is drawn to, so the filtered picture goes to a scratch
    // surface first and is copied back below.
    scratch = EffectsManager::AcquireTempSurface(w, h);
  }
  CShader* previousShader = Shader_Current();
  VertexBuilder_Flush();
  RenderStateManager::PushState();
  Matrix44 world, view, projection;
  // Read before SetMatricesToTarget overwrites them; they are put back at the very end.
  Graphics_GetMatrix(MATRIX_WORLD, &world);
  Graphics_GetMatrix(MATRIX_VIEW, &view);
  Graphics_GetMatrix(MATRIX_PROJECTION, &projection);
  const float depth = g_GraphicsDepth;
  float camX = 0, camY = 0;
  if (CCamera* active = CCameraManager::GetActive()) camX = active->viewX, camY = active->viewY;
  if (!single) Surface_SetTarget(0, scratch);

  Shader_SetPending(shader);
  Shader_Commit();
  RenderStateManager::SetRenderState(RS_ZTESTENABLE, 0);
  RenderStateManager::SetRenderState(RS_ZWRITEENABLE, 0);
  RenderStateManager::SetRenderState(RS_BLENDENABLE, 0);
  RenderStateManager::SetRenderState(RS_COLORWRITEENABLE, -1);
  RenderStateManager::SetRenderState(RS_CULLMODE, 0);
  SetMatricesToTarget();

  // Microseconds to seconds: 2500000 becomes 2.5.
  const float seconds = float(double(elapsed) / 1000000.0);
  Shader_SetUniformF(hTime, 1, seconds, 0, 0, 0);
  Shader_SetUniformF(hPTime, 1, seconds, 0, 0, 0);
  Shader_SetUniformF(hSurfaceDimensions, 2, float(w), float(h), 0, 0);
  SetTexel2(hSurfaceTexelSize, float(w), float(h));
  Shader_SetUniformF(hCamOffset, 2, camX, camY, 0, 0);
  Shader_SetUniformF(hPreMultiplyAlpha, 1, single ? 1.0f : 0.0f, 0, 0, 0);
  UploadParameters(this);
  if (single) {
    // Premultiplied: the layer's pixels already carry their alpha.
    RenderStateManager::SetRenderState(RS_BLENDENABLE, 1);
    RenderStateManager::SetRenderState(RS_SEPALPHAENABLE, 0);
    RenderStateManager::SetRenderState(RS_SRCBLEND, 2);
    RenderStateManager::SetRenderState(RS_DESTBLEND, 6);
  }
  Graphics_SetDepth(0);
  DrawWholeTarget(target, w, h);

  if (single) {
    EffectsManager::ReleaseTempSurface(tempSurface);
    tempSurface = -1;
  } else {
    // The filtered copy replaces the target's pixels (blending is still off).
    Surface_ResetTarget();
    SetMatricesToTarget();
    // The copy back goes without the filter's shader, or the effect would be applied twice.
    Shader_SetPending(nullptr);
    Shader_Commit();
    DrawWholeTarget(scratch, w, h);
    EffectsManager::ReleaseTempSurface(scratch);
  }
  RenderStateManager::PopState(true);
  Shader_SetPending(previousShader);
  Shader_Commit();
  Graphics_SetDepth(depth);
  Graphics_SetMatrices(&world, &view, &projection);
}

// ---- the manager ----

namespace EffectsManager {

int32_t AcquireTempSurface(int32_t width, int32_t height) {
  // Only an exact size match is reused. A surface freed elsewhere is passed over, and Step later
  // drops its record.
  for (TempSurface& t : g_fx.pool)
    if (!t.inUse && t.width == width && t.height == height && Surface_Exists(t.surface)) {
      t.inUse = true;
      return t.surface;
    }
  const int32_t id = Surface_Create(width, height, -1, SURFACE_RGBA8UNORM);
  if (id < 0) return -1;
  g_fx.pool.push_back({width, height, id, -1, true});
  return id;
}

void ReleaseTempSurface(int32_t surface) {
  for (TempSurface& t : g_fx.pool)
    if (t.inUse && t.surface == surface) {
      // The surface stays in the pool for reuse. An id that is not lent out changes nothing.
      t.inUse = false;
      t.releasedAt = g_fx.frame;
    }
}

int32_t FrameCounter() { return g_fx.frame; }
int32_t PooledSurfaceCount() { return int32_t(g_fx.pool.size()); }
bool IsInitialised() { return g_fx.initialised; }

void SetupLayer(CRoom* room, CLayer* layer) {
  if (!room || !layer) return;
  if (const LayerEffectInfo* def = layer->effectInfo) {
    // A layer with an effect description takes this path whatever its name, and replaces any
    // effect it already holds.
    EffectInstance* fx = CreateEffect(def->typeName);
    if (!fx) return;
    // Rooted because attaching the effect and setting its parameters can allocate before this
    // function is done with it.
    GCRootScope hold(fx);
    if (!AttachEffect(room, layer, fx)) return;
    for (int32_t i = 0; i < def->paramCount; ++i) {
      const LayerEffectParam& p = def->params[i];
      fx->SetParameterFromData(p.name, p.kind, p.count, p.values);
    }
    // Set after the described parameters, so the description's own flag has the last word.
    SetSingleLayer(fx, def->singleLayer);
    return;
  }
  // Without a description the name decides: "filter_blur" asks for the effect "_filter_blur", by
  // default a filter with the shader "_filter_blur_shader". An effect already on the layer is
  // kept.
  if (!NameStartsEffectOrFilter(layer->name) || layer->effect.Kind() != VALUE_UNDEFINED) return;
  const std::string name = std::string("_") + layer->name;
  EffectInstance* fx = CreateEffect(name.c_str());
  if (!fx) return;
  GCRootScope hold(fx);
  if (AttachEffect(room, layer, fx)) SetSingleLayer(fx, false);
}

void Init() {
  if (g_fx.initialised) return;
  // An instance made on demand before Init is let go and replaced by a new one.
  if (g_fx.keepAlive) GCObjectContainer_Remove(g_fx.keepAlive);
  g_fx.keepAlive = nullptr;
  EffectsInternal_KeepAliveInstance();
  for (int32_t r = 0; r < Room_GetCount(); ++r) {
    CRoom* room = Room_GetByIndex(r);
    if (!room) continue;
    for (CLayer* layer = room->layers.head; layer; layer = layer->next) {
      // Makes the definition known even when SetupLayer returns early because the layer already
      // holds an effect.
      if (!layer->effectInfo && NameStartsEffectOrFilter(layer->name))
        FindInfo((std::string("_") + layer->name).c_str());
      SetupLayer(room, layer);
    }
  }
  g_fx.initialised = true;
}

void Step(CRoom* room) {
  if (!room) room = g_RunRoom;
  if (room) {
    Room_WalkEffectLayers(room, [](CLayer* layer) {
      // Latched once per frame for every listed layer, even an invisible one, so a later
      // layer_enable_fx call waits for the next Step.
      layer->effectApplied = layer->effectEnabled;
      EffectInstance* fx = EffectInstance_From(layer->effect);
      if (!layer->visible || !layer->effectApplied || !fx || fx->lastStepFrame == g_fx.frame) return;
      // The hook can run script that takes this effect off its layer; the root keeps fx valid for
      // the write after the call.
      GCRootScope hold(fx);
      FilterHost_CallHook(fx->host, "step", 0, nullptr);
      fx->lastStepFrame = g_fx.frame;
    });
  }
  for (size_t i = 0; i < g_fx.pool.size();) {
    const TempSurface& t = g_fx.pool[i];
    // A surface released in frame 10 survives the Steps of frames 10 and 11 and is freed in that
    // of 12, so one used every frame is not made anew each time.
    if ((t.inUse || g_fx.frame - t.releasedAt <= 1) && Surface_Exists(t.surface)) {
      ++i;
      continue;
    }
    Surface_Free(t.surface, false);
    // The last record moves into this place, so i stays put and that record is examined next.
    g_fx.pool[i] = g_fx.pool.back();
    g_fx.pool.pop_back();
  }
  // Advances even without a room, so that idle surfaces still age.
  ++g_fx.frame;
}

void Cleanup() {
  for (int32_t r = 0; r < Room_GetCount(); ++r) {
    CRoom* room = Room_GetByIndex(r);
    if (!room) continue;
    for (int32_t i = 0; i < room->effectLayerCount; ++i) {
      CLayer* layer = Layer_FindById(room, room->effectLayers[i]);
      if (!layer) continue;
      GCRootScope hold(reinterpret_cast<TdObjectBase*>(layer->gcProxy));
      layer->effect.SetUndefined();
    }
    // Emptied only after the loop, which reads the layer ids from this list.
    Room_ClearEffectLayers(room);
  }
  if (g_fx.keepAlive) GCObjectContainer_Remove(g_fx.keepAlive);
  g_fx.keepAlive = nullptr;
  for (const TempSurface& t : g_fx.pool) Surface_Free(t.surface, false);
  g_fx.pool.clear();
  g_fx.initialised = false;
}

}  // namespace EffectsManager
