/*
 * Draws a sequence element by walking its tracks in step with the evaluated nodes that carry their
 * matrices, colours and overrides. Graphics_DrawSequenceElement updates the element, places it
 * through the world matrix and starts the walk. DrawTracks multiplies in a node's matrix, calls
 * the routine for the track's type and goes on to the child tracks; nested sequences and clip
 * masks lead back into it. The world matrix, the evaluation's track stack and the render states
 * are shared, so changes are undone on the way out. A draw event may destroy the element, which
 * DrawContext records.
 */
#include "runtime/drawing/sequence_draw.h"

#include <algorithm>
#include <cmath>

#include "runtime/core/convert.h"
#include "runtime/fonts/text.h"
#include "runtime/graphics/matrix.h"
#include "runtime/graphics/primitives.h"
#include "runtime/graphics/render_state.h"
#include "runtime/graphics/vertex_builder.h"
#include "runtime/particles/particles.h"
#include "runtime/sequences/playback/evaluation.h"
#include "runtime/sequences/sequence.h"
#include "runtime/sprites/sprite.h"
#include "runtime/world/instances/instance.h"
#include "runtime/world/instances/instance_walk.h"
#include "runtime/world/layers/layer.h"
#include "runtime/world/layers/layer_elements.h"
#include "runtime/world/layers/sequence_elements.h"

namespace {

// How many mask passes are being drawn inside each other right now. The stencil reference values
// are derived from it, and 0 marks the outermost clip, which saves and restores the render states.
int32_t g_clipMaskDepth = 0;

// One context is passed by reference through the whole walk, so a flag set deep inside a nested
// sequence also stops the levels above it.
struct DrawContext {
  CLayer* layer;
  CSequenceElement* element;
  CSequenceInstance* instance;
  int32_t elementId;
  // Set once the draw event of an instance the sequence draws has destroyed the element (or its
  // layer, or the room's layers): its instance, and the nodes the drawing walks, went with it, and
  // nothing more of it is drawn or read.
  bool gone = false;
  void NoteWhetherGone() {
    // The id is compared as well as the pooled mark because a record can be taken again for
    // another element; the instance is compared because the walked nodes belong to it.
    gone = element->pooled || element->id != elementId || SequenceElement_Instance(element) != instance;
  }
};

// Relies on the parameter track types being consecutive from TRACK_REAL to TRACK_STRING.
bool IsParameterTrack(int32_t type) { return type >= TRACK_REAL && type <= TRACK_STRING; }

Matrix44 World() {
  Matrix44 m;
  Graphics_GetMatrix(MATRIX_WORLD, &m);
  return m;
}
void SetWorld(const Matrix44& m) { Graphics_SetMatrix(MATRIX_WORLD, m); }

// The node's colour under the element's blend colour and alpha.
void SequenceColour(const DrawContext& c, const TrackEvalNode* n, uint32_t* colour, float* alpha) {
  const uint32_t e = c.element->blend;
  uint32_t out = 0;
  for (int ch = 0; ch < 3; ++ch) {
    // Multiply and add are summed first and then scale the blend byte: (0.5 + 0.25) * 200 gives
    // 150. The fraction is cut off below, after limiting to 0..255.
    const float v = (n->colormultiply[ch] + n->coloradd[ch]) * float((e >> (8 * ch)) & 0xFF);
    out |= uint32_t(!(v > 0) ? 0.0f : std::min(v, 255.0f)) << (8 * ch);  // NaN too
  }
  *colour = out;
  *alpha = std::clamp((n->colormultiply[3] + n->coloradd[3]) * c.element->alpha, 0.0f, 1.0f);
}

// Declared ahead because DrawSequence and DrawClipMask call it while it calls them in turn.
void DrawTracks(DrawContext& c, TrackEvalNode* node, float head, float lastHead, float direction,
                CSequenceBaseTrack* tracks, CSequence* s);

void DrawSequence(DrawContext& c, TrackEvalNode* first, float head, float lastHead, float direction, CSequence* s,
                  bool nested) {
  if (!s) return;
  const Matrix44 saved = World();
  // Only the outermost sequence is shifted by its origin here. The shift is the left factor, so it
  // acts before the placement: with an origin of (32, 16), the sequence's point (32, 16) lands on
  // the element's position.
  if (!nested && (s->xorigin != 0 || s->yorigin != 0)) {
    Matrix44 t = Matrix44::Identity(), m;
    t.m[12] = -s->xorigin;
    t.m[13] = -s->yorigin;
    Matrix_Multiply(&m, t, saved);
    SetWorld(m);
  }
  DrawTracks(c, first, head, lastHead, direction, s->tracks, s);
  if (!nested) SetWorld(saved);
}

// ---- graphic ----

int32_t GraphicFrame(const TrackEvalNode* n, const CSprite* sprite, const IKeyframeStore* store, int32_t k, float head,
                    float lastHead, const CSequence* s) {
  // Picks the sprite frame for the head position. An explicit image index wins; otherwise the time
  // since the key, scaled by the speed ratio, is looked up in the sprite's own sequence if it has
  // one, or wrapped over the frame count.
  const int32_t frames = sprite->frameCount;
  if (frames <= 1) return 0;
  const KeyframeBase* kf = store->keyframes[k];
  // Time since the key, held inside the key's span. For a key at 10 lasting 20, a head at 50 is
  // pulled back to 30 and gives 20; a head before the key gives 0.
  const float local = std::min(std::max(head, kf->frame), kf->frame + KeyframeStore_GetKeyDuration(store, k, s->length)) - kf->frame;
  const CSequence* own = sprite->sequence && sprite->sequence->objectKind == OBJECT_KIND_SEQUENCE
                             ? static_cast<const CSequence*>(sprite->sequence)
                             : nullptr;
  float r;
  if (own) {
    // Sprite frames per step of the outer head. With speed type 0, 30 inside a sequence at 60
    // gives 0.5. Otherwise the speed counts per game frame: 1 at a game speed of 60 in a sequence
    // at 30 gives 2.
    r = own->playbackSpeedType == 0 ? own->playbackSpeed / s->playbackSpeed
                                    : float(double(own->playbackSpeed) * (Sequence_GameSpeed() / s->playbackSpeed));
  } else if (sprite->playbackSpeed == 0) {
    r = 1;
  } else {
    r = sprite->playbackSpeedType == 0 ? sprite->playbackSpeed / s->playbackSpeed : sprite->playbackSpeed;
  }
  float p = local * r;
  // Bit 4 replaces the time since the key with the node's own frame count, still scaled by r; a
  // negative count is ignored.
  if ((n->overrideFlags & 4) && n->imageSpeedFrames >= 0) p = n->imageSpeedFrames * r;
  // Bit 8 names the frame outright and is clamped, not wrapped: index 9 of 4 frames gives 3.
  if (n->overrideFlags & 8) return std::clamp(Real_ClampInt32(n->imageindex), 0, frames - 1);
  if (own) {
    float d = lastHead > head ? -1.0f : 1.0f;
    bool finished = false, wrapped = false;
    // Brings p into the range of the sprite's own sequence before the key lookup. The two flags
    // are required by the call and not used afterwards.
    Sequence_WrapHeadPosition(own, &p, &d, &finished, &wrapped);
    const CSequenceBaseTrack* first = own->tracks;
    if (!first || first->type != TRACK_SPRITE_FRAMES || !first->keyframeStore) return 0;
    const int32_t i = KeyframeStore_FindKeyAt(first->keyframeStore, p, own->length);
    const auto* key = i >= 0 ? KeyAs<CSpriteFramesTrackKey>(first->keyframeStore->keyframes[i]->GetFirstKey()) : nullptr;
    // A position that no key covers gives -1, unlike the missing frame track above, which gives 0.
    return key ? key->imageIndex : -1;
  }
  int32_t f = int32_t(p);
  if (f < 0) {
    // C++ keeps the sign in a remainder, so negative positions are wrapped by hand: with 4 frames,
    // -1 gives 3, -4 gives 0 and -5 gives 3.
    const int32_t rem = (-f) % frames;
    f = rem == 0 ? 0 : frames - rem;
  } else if (f >= frames) {
    f %= frames;
  }
  return f;
}

void DrawGraphic(DrawContext& c, TrackEvalNode* n, CSequenceBaseTrack* t, float head, float lastHead, CSequence* s) {
  IKeyframeStore* store = t->GetEffectiveKeyframeStore();
  const int32_t k = KeyframeStore_FindKeyAt(store, head, s->length);
  if (k < 0) return;
  const auto* key = KeyAs<CGraphicTrackKey>(store->keyframes[k]->GetFirstKey());
  CSprite* sprite = key && Sprite_Exists(key->spriteIndex) ? Sprite_Get(key->spriteIndex) : nullptr;
  if (!sprite) return;
  const int32_t f = GraphicFrame(n, sprite, store, k, head, lastHead, s);
  uint32_t colour;
  float alpha;
  SequenceColour(c, n, &colour, &alpha);
  float sx = 1, sy = 1;
  const Matrix44 saved = World();
  bool changed = false;
  if (sprite->HasNineSlice()) {
    const float* m = n->matrix.m;
    // The lengths of the first two matrix rows are the node's x and y scale, whatever its
    // rotation.
    const float ax = std::sqrt(m[0] * m[0] + m[1] * m[1]), ay = std::sqrt(m[4] * m[4] + m[5] * m[5]);
    if (ax < 0.999f || ax > 1.001f || ay < 0.999f || ay > 1.001f) {
      sx = ax;
      sy = ay;
      // The scale is taken out of the world matrix and passed to DrawExt instead, so the
      // nine-slice drawing knows the real size. The node's matrix is the left factor of the world
      // matrix, which is why dividing these rows cancels its scale.
      Matrix44 w = saved;
      w.m[0] /= sx;
      w.m[1] /= sx;
      w.m[4] /= sy;
      w.m[5] /= sy;
      SetWorld(w);
      changed = true;
    }
  }
  // The origin is scaled together with the sprite: an origin of 16 with sx = 2 gives 32, to which
  // the layer's offset is added.
  sprite->DrawExt(float(f), float(sprite->xorigin) * sx + c.layer->xOffset, float(sprite->yorigin) * sy + c.layer->yOffset,
                  sx, sy, 0, colour, alpha);
  if (changed) SetWorld(saved);
}

// ---- game instances ----

void DrawInstances(DrawContext& c, CSequenceBaseTrack* t, float head, CSequence* s) {
  IKeyframeStore* store = t->GetEffectiveKeyframeStore();
  const int32_t k = KeyframeStore_FindKeyAt(store, head, s->length);
  if (k < 0) return;
  KeyframeBase* kf = store->keyframes[k];
  // The key and then each channel go on the track stack, because the path built below must name
  // both to find the instance.
  SequenceEval_PushTrack(kf);
  const Matrix44 saved = World();
  // Instances draw at their own room position, so the matrices gathered by the walk must not apply
  // to them.
  SetWorld(Matrix44::Identity());
  kf->channels->ForEach([&](KeyChannelMap::Entry& e) {
    // A ForEach callback cannot end the loop, so once the element is gone the remaining entries
    // return here, before c.instance is read.
    if (!e.value || c.gone) return;
    SequenceEval_PushTrack(e.value);
    SequencePath path = SequenceEval_CurrentPath();
    TrackInstanceMap::Entry* entry = c.instance->trackInstances.Find(&path);
    CInstance* in = entry && entry->value.instanceId >= 0 ? CInstance_FindById(entry->value.instanceId) : nullptr;
    // Besides being marked as drawn by a sequence, the instance must have the visible bit set and
    // every other bit of 0x100013 clear.
    if (in && in->object && (in->instanceFlags & INSTANCE_FLAG_DRAWN_BY_SEQUENCE) &&
        (in->instanceFlags & 0x100013u) == INSTANCE_FLAG_VISIBLE) {
      LayerDraw_Instance(in);
      // Must come right after the draw, before anything reads the element or its instance again.
      c.NoteWhetherGone();
    }
    SequenceEval_PopTrack();
  });
  SetWorld(saved);
  SequenceEval_PopTrack();
}

// ---- particles ----

void DrawParticles(DrawContext& c, TrackEvalNode* n, CSequenceBaseTrack* t, float head, CSequence* s) {
  IKeyframeStore* store = t->GetEffectiveKeyframeStore();
  const int32_t k = KeyframeStore_FindKeyAt(store, head, s->length);
  // A head position without a key gives a null key here, and that counts as a change of key too.
  auto* key = k >= 0 ? KeyAs<CParticleTrackKey>(store->keyframes[k]->GetFirstKey()) : nullptr;
  CSequenceInstance* inst = c.instance;
  const int32_t id = t->trackId;
  auto* known = inst->particleKeys.Find(id);
  auto* system = inst->particleSystems.Find(id);
  // The running system belongs to the key that started it, so another key, or none, ends it. The
  // map entry stays with -1, which reads as no system further down.
  if (known && known->value != key && system && system->value != -1) {
    ParticleSystem_Destroy(system->value);
    system->value = -1;
  }
  int32_t ps = system ? system->value : -1;
  if (ps == -1) {
    if (!key || key->particleSystemIndex == -1) {
      // The key is recorded even when there is nothing to draw, so that the next call can tell
      // whether it has changed.
      inst->particleKeys.Insert(id, key);
      return;
    }
    ps = ParticleSystem_CreateFromAsset(key->particleSystemIndex, -1, true, -1);
    if (ps != -1) {
      // The sequence draws the system itself below; automatic drawing would show it a second time.
      ParticleSystem_SetAutomaticDraw(ps, false);
      ParticleSystem_SetAutomaticUpdate(ps, false);
    }
    if (!inst->particleSystems.Insert(id, ps) && ps != -1) {
      // No memory for the instance's entry: the system would be lost to it, so it goes again.
      ParticleSystem_Destroy(ps);
      ps = -1;
    }
    if (ps == -1) {
      inst->particleKeys.Insert(id, key);
      return;
    }
  }
  uint32_t colour;
  float alpha;
  SequenceColour(c, n, &colour, &alpha);
  ParticleSystem_Draw(ps, int32_t(colour), alpha);
  inst->particleKeys.Insert(id, key);
}

// ---- nested sequences ----

void DrawNested(DrawContext& c, TrackEvalNode* n, CSequenceBaseTrack* t, float head, float lastHead, CSequence* s) {
  IKeyframeStore* store = t->GetEffectiveKeyframeStore();
  const int32_t k = KeyframeStore_FindKeyAt(store, head, s->length);
  if (k < 0) return;
  KeyframeBase* kf = store->keyframes[k];
  auto* key = KeyAs<CSequenceTrackKey>(kf->GetFirstKey());
  CSequence* nested = key ? CSequenceManager::GetSequence(key->sequence) : nullptr;
  // A sequence already being drawn is not drawn inside itself; nesting stops at the limit.
  if (!nested || SequenceEval_Holds(nested) || SequenceEval_SequenceDepth() >= kMaxSequenceNesting) return;
  // These three entries extend the path for everything drawn inside, and the held sequence is what
  // stops it from being drawn within itself. The three pops at the end must match them.
  SequenceEval_PushTrack(kf);
  SequenceEval_PushTrack(key);
  SequenceEval_PushTrack(nested);
  float span = kf->length;
  // A stretched key lasts until the next key, or to the end of the sequence: a key at 10 with the
  // next at 40 spans 30.
  if (kf->stretch) span = (k + 1 < store->keyframeCount ? store->keyframes[k + 1]->frame : s->length) - kf->frame;
  const float h0 = float(int32_t(head));
  // The end is exclusive and the head is cut to a whole frame first, so for that key a head of
  // 39.7 still draws and 40 does not.
  if (kf->frame <= h0 && h0 < kf->frame + span) {
    // Both heads are held to the last whole frame of the span, 39 in that case, and so reach at
    // most 29 frames into the key.
    const float last = kf->frame + span - 1;
    float tNow = std::min(std::max(head, kf->frame), last) - kf->frame;
    float tPrev = std::min(std::max(lastHead, kf->frame), last) - kf->frame;
    float w = 1;
    if (s->playbackSpeed != 0) {
      // Turns outer frames into nested ones. With speed type 0, a nested speed of 30 in a sequence
      // at 60 gives 0.5, so 20 frames into the key is nested frame 10. An outer speed of 0 skips
      // the division and leaves 1.
      w = nested->playbackSpeed;
      if (s->playbackSpeedType == 0) w /= s->playbackSpeed;
    }
    if (n->overrideFlags & 4) w *= n->imagespeed;
    tNow *= w;
    tPrev *= w;
    float d = lastHead > head ? -1.0f : 1.0f;
    bool finished = false, wrapped = false;
    Sequence_WrapHeadPosition(nested, &tNow, &d, &finished, &wrapped);
    // The children of this node are the nodes of the nested sequence's tracks.
    DrawSequence(c, n->firstChild, tNow, tPrev, d, nested, true);
  }
  SequenceEval_PopTrack();
  SequenceEval_PopTrack();
  SequenceEval_PopTrack();
}

// ---- text ----

// Text-frame clipping: render states 30, 25, 29, 28, 24, 4, 5, 10 and 11, each a value or unset.
constexpr int32_t kUnset = int32_t(0xCAFEBABE);
// The order ties each state to its slot in TextClipState::v and is the order in which Apply sets
// them.
constexpr int kClipStates[9] = {RS_STENCILREF, RS_STENCILENABLE, RS_STENCILFUNC, RS_STENCILPASS, RS_COLORWRITEENABLE,
                                RS_ZWRITEENABLE, RS_ALPHATESTENABLE, RS_ALPHAREF, RS_ALPHAFUNC};
// A set of the nine clip states in which a slot may be left unset; Apply passes over unset slots
// and leaves those render states alone.
struct TextClipState {
  int32_t v[9];
  void Clear() { std::fill(v, v + 9, kUnset); }
  // Finds the slot by render state. Pass only states listed in kClipStates: any other number falls
  // through to slot 0, the stencil reference.
  int32_t& operator[](int state) {
    for (int i = 0; i < 9; ++i)
      if (kClipStates[i] == state) return v[i];
    return v[0];
  }
  void Apply() const {
    for (int i = 0; i < 9; ++i)
      if (v[i] != kUnset) RenderStateManager::SetRenderState(kClipStates[i], v[i]);
  }
};
// The render states as they were before the outermost clip. Filled when the first record is added
// and applied when the last one leaves.
TextClipState g_textClipBase;
// Active records; a text draw is not re-entrant, so a small fixed stack holds them.
TextClipState g_textClips[16];
int32_t g_textClipCount = 0;

// Draws the frame as a white quad from (0, 0) to (w + 1, h + 1) under the current world matrix. It
// flushes at once, so the quad is drawn with the states the caller has just set and not with those
// that follow.
void FrameRect(float w, float h) {
  auto* v = static_cast<Vertex16*>(VertexBuilder_Alloc(PR_TRIANGLESTRIP, Graphics_WhiteTexture(), 16, 4));
  if (v) {
    const float xs[4] = {0, 0, w + 1, w + 1}, ys[4] = {0, h + 1, 0, h + 1};
    for (int i = 0; i < 4; ++i) v[i] = Vertex16{xs[i], ys[i], g_GraphicsDepth, 0xFFFFFFFFu};
  }
  VertexBuilder_Flush();
}

bool TextClipBegin(float w, float h) {
  // With all 16 records in use nothing is changed, and the caller draws its text without a clip.
  if (g_textClipCount >= 16) return false;
  if (g_textClipCount == 0) {
    for (int i = 0; i < 9; ++i) g_textClipBase.v[i] = RenderStateManager::GetRenderState(kClipStates[i]);
    RenderStateManager::SetRenderState(RS_STENCILENABLE, 1);
  }
  TextClipState& r = g_textClips[g_textClipCount++];
  r.Clear();
  // The count has already gone up, so the first record uses reference 1.
  r[RS_STENCILREF] = g_textClipCount;
  r[RS_STENCILFUNC] = 5;
  r[RS_STENCILPASS] = 3;
  // With colour and depth writes off the frame quad leaves its mark in the stencil buffer alone.
  r[RS_COLORWRITEENABLE] = 0;
  r[RS_ZWRITEENABLE] = 0;
  r.Apply();
  // Alpha testing is switched on just for the quad. The record does not hold these three states,
  // so they are put back by hand from the base afterwards.
  const bool noAlphaTest = g_textClipBase[RS_ALPHATESTENABLE] == 0;
  if (noAlphaTest) {
    RenderStateManager::SetRenderState(RS_ALPHATESTENABLE, 1);
    RenderStateManager::SetRenderState(RS_ALPHAREF, 0);
    RenderStateManager::SetRenderState(RS_ALPHAFUNC, 5);
  }
  FrameRect(w, h);
  RenderStateManager::SetRenderState(RS_STENCILPASS, 7);
  const bool one = g_textClipCount == 1;
  RenderStateManager::SetRenderState(RS_STENCILFUNC, one ? 4 : 3);
  RenderStateManager::SetRenderState(RS_COLORWRITEENABLE, one ? g_textClipBase[RS_COLORWRITEENABLE] : 0);
  RenderStateManager::SetRenderState(RS_ZWRITEENABLE, one ? g_textClipBase[RS_ZWRITEENABLE] : 0);
  if (noAlphaTest) {
    RenderStateManager::SetRenderState(RS_ALPHATESTENABLE, 0);
    RenderStateManager::SetRenderState(RS_ALPHAREF, g_textClipBase[RS_ALPHAREF]);
    RenderStateManager::SetRenderState(RS_ALPHAFUNC, g_textClipBase[RS_ALPHAFUNC]);
  }
  return true;
}

// Draws the same rectangle again with a different stencil operation, so w and h must be the ones
// given to TextClipBegin.
void TextClipEnd(float w, float h) {
  if (g_textClipBase[RS_ALPHATESTENABLE] == 0) {
    RenderStateManager::SetRenderState(RS_ALPHATESTENABLE, 1);
    RenderStateManager::SetRenderState(RS_ALPHAREF, 0);
    RenderStateManager::SetRenderState(RS_ALPHAFUNC, 5);
  }
  RenderStateManager::SetRenderState(RS_STENCILPASS, 2);
  RenderStateManager::SetRenderState(RS_STENCILFUNC, 3);
  RenderStateManager::SetRenderState(RS_COLORWRITEENABLE, 0);
  RenderStateManager::SetRenderState(RS_ZWRITEENABLE, 0);
  FrameRect(w, h);
  // The first record leaves the list and is applied once more; the base brings the rest back.
  const TextClipState first = g_textClips[0];
  for (int32_t i = 1; i < g_textClipCount; ++i) g_textClips[i - 1] = g_textClips[i];
  --g_textClipCount;
  first.Apply();
  // The base holds all nine states, so this also brings back those that no record sets, such as
  // the stencil switch.
  if (g_textClipCount == 0) g_textClipBase.Apply();
}

// Copies field by field because the two structs name the same settings differently.
FontEffectParams EffectsOf(const TextEffectSettings& fx) {
  FontEffectParams p;
  p.effectsEnabled = fx.effectsEnabled;
  p.thickness = fx.thickness;
  p.coreColour = fx.coreColour;
  p.coreAlpha = fx.coreAlpha;
  p.glowEnable = fx.glowEnabled;
  p.glowStart = fx.glowStart;
  p.glowEnd = fx.glowEnd;
  p.glowColour = fx.glowColour;
  p.glowAlpha = fx.glowAlpha;
  p.outlineEnable = fx.outlineEnabled;
  p.outlineDistance = fx.outlineDist;
  p.outlineColour = fx.outlineColour;
  p.outlineAlpha = fx.outlineAlpha;
  p.dropShadowEnable = fx.dropShadowEnabled;
  p.dropShadowSoftness = fx.shadowSoftness;
  p.dropShadowOffsetX = fx.shadowOffsetX;
  p.dropShadowOffsetY = fx.shadowOffsetY;
  p.dropShadowColour = fx.shadowColour;
  p.dropShadowAlpha = fx.shadowAlpha;
  return p;
}

void DrawText(DrawContext& c, TrackEvalNode* n, CSequenceBaseTrack* t, float head, CSequence* s) {
  IKeyframeStore* store = t->GetEffectiveKeyframeStore();
  const int32_t k = KeyframeStore_FindKeyAt(store, head, s->length);
  if (k < 0) return;
  const auto* key = KeyAs<CTextTrackKey>(store->keyframes[k]->GetFirstKey());
  if (!key || !key->text) return;
  // Font, colour and alpha are global text state, saved here and put back at the end. The returns
  // above come before the first change, so they have nothing to restore.
  const int32_t font = Text_GetFont();
  const uint32_t savedColour = Graphics_GetColour();
  const float savedAlpha = Graphics_GetAlpha();
  uint32_t colour;
  float alpha;
  SequenceColour(c, n, &colour, &alpha);
  Text_SetFont(key->fontIndex);
  Graphics_SetColour(colour);
  Graphics_SetAlpha(alpha);
  const auto has = [&](int32_t id) { return (n->paramFlags & ParamBit(id)) != 0; };
  // Without a frame size on the node the layout gets -1. A given size loses its fraction: 120.7
  // becomes 120.
  const float frameW = has(PARAM_FRAME_SIZE) ? float(int32_t(n->frameSizeX)) : -1;
  const float frameH = has(PARAM_FRAME_SIZE) ? float(int32_t(n->frameSizeY)) : -1;
  const float charSpacing = has(PARAM_CHARACTER_SPACING) ? n->characterSpacing : 0;
  const float lineSpacing = has(PARAM_LINE_SPACING) ? n->lineSpacing : 0;
  const float paraSpacing = has(PARAM_PARAGRAPH_SPACING) ? n->paragraphSpacing : 0;
  // The font must be set and selected before the layout, which measures the text with it.
  Text_SelectFont();
  TextLineList lines;
  float w = 0, h = 0;
  Text_LayoutBlock(key->text, &lines, frameW, frameH, key->alignment, key->wrap, charSpacing, lineSpacing, paraSpacing,
                   &w, &h);
  // The clip is set up only for wrapped text that overflows by more than 2: a frame 100 wide clips
  // at a width of 103 but not at 102. The result also records whether TextClipEnd is owed.
  const bool clip = key->wrap && (w > frameW + 2 || h > frameH + 2) && TextClipBegin(frameW, frameH);
  const FontEffectParams effects = EffectsOf(*n->textEffects);
  // Drawn at (0, 0), since the world matrix already holds the text's position.
  Text_DrawBlock(0, 0, &lines, charSpacing, &effects);
  if (clip) TextClipEnd(frameW, frameH);
  Text_SetFont(font);
  Graphics_SetColour(savedColour);
  Graphics_SetAlpha(savedAlpha);
  lines.Clear();
}

// ---- clip masks ----

void RestoreFromPush(int state) { RenderStateManager::SetRenderState(state, RenderStateManager::PeekPrevState(state)); }

void DrawClipMask(DrawContext& c, TrackEvalNode* n, CSequenceBaseTrack* t, float head, float lastHead, float direction,
                  CSequence* s) {
  CSequenceBaseTrack *mask = nullptr, *subject = nullptr;
  TrackEvalNode *maskNode = nullptr, *subjectNode = nullptr;
  TrackEvalNode* child = n->firstChild;
  // Tracks and nodes advance together, so each track found is paired with its own node. The first
  // mask and the first subject count; later ones are ignored.
  for (CSequenceBaseTrack* sub = t->tracks; sub && child && !(mask && subject); sub = sub->next, child = child->next) {
    if (sub->type == TRACK_CLIP_MASK_MASK && !mask) {
      mask = sub;
      maskNode = child;
    } else if (sub->type == TRACK_CLIP_MASK_SUBJECT && !subject) {
      subject = sub;
      subjectNode = child;
    }
  }
  // Without both a mask and a subject nothing is clipped, so nothing is drawn.
  if (!mask || !subject) return;
  // Only the outermost clip saves the render states; clips inside its mask work on the same saved
  // set and leave restoring to it.
  if (g_clipMaskDepth == 0) RenderStateManager::PushState();
  // Draws the mask's tracks into the stencil buffer alone, with colour and depth writes off. It
  // runs before the subject and again after it, each time with its own stencil operation.
  const auto maskPass = [&](int32_t pass) {
    RenderStateManager::SetRenderState(RS_ALPHATESTENABLE, 1);
    RenderStateManager::SetRenderState(RS_ALPHAREF, 0);
    RenderStateManager::SetRenderState(RS_ALPHAFUNC, 5);
    RenderStateManager::SetRenderState(RS_COLORWRITEENABLE, 0);
    RenderStateManager::SetRenderState(RS_ZWRITEENABLE, 0);
    RenderStateManager::SetRenderState(RS_STENCILPASS, pass);
    // Raised while the mask is drawn, so a clip mask inside it works with the next reference value
    // and does not take itself for the outermost.
    ++g_clipMaskDepth;
    SequenceEval_PushTrack(mask);
    // The gone test must come first, because maskNode went with the instance. The push, the pop
    // and the depth count run either way and stay balanced.
    if (!c.gone) DrawTracks(c, maskNode->firstChild, head, lastHead, direction, mask->tracks, s);
    SequenceEval_PopTrack();
    --g_clipMaskDepth;
  };
  RenderStateManager::SetRenderState(RS_STENCILENABLE, 1);
  RenderStateManager::SetRenderState(RS_STENCILFUNC, 3);
  RenderStateManager::SetRenderState(RS_STENCILREF, g_clipMaskDepth);
  maskPass(7);
  // At depth 0 the subject is meant to be seen, so writes and alpha testing return to the saved
  // values. Deeper down this clip is itself part of a mask, and writes stay off.
  if (g_clipMaskDepth == 0)
    for (int state : {RS_COLORWRITEENABLE, RS_ZWRITEENABLE, RS_ALPHATESTENABLE, RS_ALPHAREF, RS_ALPHAFUNC}) RestoreFromPush(state);
  // The subject uses one more than the mask's reference: 0 and 1 for the outermost clip, 1 and 2
  // for one inside its mask.
  RenderStateManager::SetRenderState(RS_STENCILREF, g_clipMaskDepth + 1);
  RenderStateManager::SetRenderState(RS_STENCILPASS, 1);
  SequenceEval_PushTrack(subject);
  if (!c.gone) DrawTracks(c, subjectNode->firstChild, head, lastHead, direction, subject->tracks, s);
  SequenceEval_PopTrack();
  maskPass(8);
  // Runs even when the element is gone, since the saved states have to come off their stack in any
  // case.
  if (g_clipMaskDepth == 0) RenderStateManager::PopState(false);
}

// ---- the walk ----

void DrawTracks(DrawContext& c, TrackEvalNode* node, float head, float lastHead, float direction,
                CSequenceBaseTrack* tracks, CSequence* s) {
  if (!s) return;
  for (CSequenceBaseTrack* t = tracks; t && !c.gone; t = t->next) {
    // These tracks have no node in the list, so the node must not advance for them. A hidden track
    // does have one and is stepped over below; mixing up the two cases would pair later tracks
    // with the wrong nodes.
    if (IsParameterTrack(t->type) || !t->IsTrackEnabled()) continue;
    if (!t->IsTrackVisible()) {
      if (node) node = node->next;
      continue;
    }
    SequenceEval_PushTrack(t);
    // Mask and subject tracks are drawn by DrawClipMask in its own order, so the plain walk does
    // nothing for them beyond passing their node.
    if (node && t->type != TRACK_CLIP_MASK_MASK && t->type != TRACK_CLIP_MASK_SUBJECT) {
      const Matrix44 saved = World();
      Matrix44 w;
      // The node's matrix is the left factor, so it acts first and then whatever the parent tracks
      // set up.
      Matrix_Multiply(&w, node->matrix, saved);
      SetWorld(w);
      switch (t->type) {
        case TRACK_GRAPHIC: DrawGraphic(c, node, t, head, lastHead, s); break;
        case TRACK_SEQUENCE: DrawNested(c, node, t, head, lastHead, s); break;
        case TRACK_INSTANCE: DrawInstances(c, t, head, s); break;
        case TRACK_PARTICLE: DrawParticles(c, node, t, head, s); break;
        case TRACK_CLIP_MASK: DrawClipMask(c, node, t, head, lastHead, direction, s); break;
        case TRACK_TEXT: DrawText(c, node, t, head, s); break;
        default: break;
      }
      // Child tracks are drawn after their parent, and so over it, while the parent's matrix is
      // still in the world matrix.
      if (t->tracks && !c.gone) DrawTracks(c, node->firstChild, head, lastHead, direction, t->tracks, s);
      // The matrix is restored and the track popped even when the element is gone, because callers
      // further up rely on both; only after that does the walk stop.
      SetWorld(saved);
    }
    SequenceEval_PopTrack();
    if (c.gone) return;  // (the nodes were the instance's)
    if (node) node = node->next;
  }
}

}  // namespace

int32_t SequenceDraw_ClipMaskDepth() { return g_clipMaskDepth; }

void Graphics_DrawSequenceElement(CLayer* layer, CSequenceElement* e) {
  // The update's moments may destroy the element (its record may then be another's).
  const int32_t id = e->id;
  SequenceElement_UpdateForDrawing(e);
  // A matching id shows that the record still belongs to the same element; otherwise its fields
  // must not be read.
  if (e->pooled || e->id != id) return;
  CSequenceInstance* inst = SequenceElement_Instance(e);
  CSequence* s = inst ? CSequenceManager::GetSequence(inst->sequenceIndex) : nullptr;
  if (!s) return;
  DrawContext c{layer, e, inst, id};
  const Matrix44 saved = World();
  // The element's placement: scale, then rotation, then its position.
  Matrix44 scale = Matrix44::Identity(), rot, sr, place;
  scale.m[0] = e->xscale;
  scale.m[5] = e->yscale;
  Matrix_BuildRotationZ(&rot, e->angle);
  Matrix_Multiply(&sr, scale, rot);
  // The product of scale and rotation has no translation, so the position can be written straight
  // into its last row. With xscale 2, angle 0 and position (100, 50), the point (10, 0) goes to
  // (120, 50).
  sr.m[12] = e->x;
  sr.m[13] = e->y;
  Matrix_Multiply(&place, sr, saved);
  SetWorld(place);
  // The sequence is the root of the path that the tracks below extend and that instance lookups
  // depend on.
  SequenceEval_PushTrack(s);
  DrawSequence(c, inst->rootNode, inst->headPosition, inst->lastHeadPosition, inst->headDirection, s, false);
  SequenceEval_PopTrack();
  // Uses the saved copy and not the element, which may have been destroyed while drawing.
  SetWorld(saved);
}
