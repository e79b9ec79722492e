// Track kinds in evaluation: sprites, nested sequences, sounds, game instances, text effects and
// particles, plus the first-update jobs that give each audio key an emitter and each instance key
// a game instance.
#include "runtime/clock/game_clock.h"
#include "runtime/sequences/playback/track_steps.h"

#include <cmath>

#include "runtime/core/gc.h"
#include "runtime/core/hash.h"
#include "runtime/sequences/playback/sequence_hooks.h"

namespace {

SequenceHooks& H() { return Sequence_Hooks(); }

// The whole frame a head lies on (truncated), held within int32_t; 0 for NaN.
int32_t WholeFrame(float head) {
  if (!(head > -2147483520.0f)) return head < 0 ? INT32_MIN + 128 : 0;
  return head < 2147483520.0f ? int32_t(head) : INT32_MAX - 127;
}

IKeyframeStore* StoreOf(CSequenceBaseTrack* t) { return t->GetEffectiveKeyframeStore(); }

// May the nested sequence be entered from here? Not when it is already being evaluated (a
// sequence that names itself, directly or through others) or the nesting is at its limit.
bool MayEnter(const CSequence* nested) {
  return nested && !SequenceEval_Holds(nested) && SequenceEval_SequenceDepth() < kMaxSequenceNesting;
}

}  // namespace

double Sequence_GameSpeed() { return Timing_GameSpeed(); }
double Sequence_FramesLastSecond() { return Clock_Fps(); }

float Sequence_FoldPosition(const CSequence* q, float p, float* direction) {
  float d = direction ? *direction : 1.0f;
  switch (q->loopmode) {
    case 0: p = p < 0 ? 0 : (p > q->length ? q->length : p); break;
    case 1: p = Math_WrapFloat(p, q->length); break;
    case 2: {
      bool finished = false, wrapped = false;
      Sequence_WrapHeadPosition(q, &p, &d, &finished, &wrapped);
      break;
    }
    default: break;
  }
  if (direction) *direction = d;
  return p;
}

// ---- graphic ----

void SequenceEval_GraphicTrack(StepContext& c) {
  TrackEvalNode* n = c.node;
  n->spriteIndex = -1;
  IKeyframeStore* store = StoreOf(c.track);
  const int32_t i = KeyframeStore_FindKeyAt(store, c.head, c.sequence->length);
  if (i < 0) return;
  auto* key = static_cast<CGraphicTrackKey*>(store->keyframes[i]->GetFirstKey());
  float ox = 0, oy = 0;
  if (!key || !H().spriteOrigin || !H().spriteOrigin(key->spriteIndex, &ox, &oy)) return;
  n->spriteIndex = key->spriteIndex;
  if (c.reevaluated) {
    if (!(n->overrideFlags & 1)) n->xorigin += ox;
    if (!(n->overrideFlags & 2)) n->yorigin += oy;
  }
  if ((n->overrideFlags & 8) || !H().spriteFrames) return;
  CSequence* q = H().spriteFrames(key->spriteIndex);
  if (!q || !q->tracks || q->tracks->type != TRACK_SPRITE_FRAMES || c.sequence->playbackSpeed == 0) return;
  const KeyframeBase* kf = store->keyframes[i];
  const float d = KeyframeStore_GetKeyDuration(store, i, c.sequence->length);
  const double fps = Sequence_GameSpeed();
  const float rate = q->playbackSpeedType != 0 ? float(q->playbackSpeed * (fps / c.sequence->playbackSpeed))
                                               : q->playbackSpeed / c.sequence->playbackSpeed;
  const auto local = [&](float h) { return (h < kf->frame ? kf->frame : (h > kf->frame + d ? kf->frame + d : h)) - kf->frame; };
  const bool bySpeed = (n->overrideFlags & 4) && n->imageSpeedFrames >= 0;
  const float p = Sequence_FoldPosition(q, bySpeed ? n->imageSpeedFrames * rate : local(c.head) * rate, nullptr);
  // The previous position is carried onto the sprite's timeline the same way as the new one.
  const float previous = Sequence_FoldPosition(q, local(c.lastHead) * rate, nullptr);
  Sequence_QueueSpriteMessages(q, c.instance->index, Sequence_FramesLastSecond(), q->playbackSpeed,
                               c.direction, previous, p);
}

// ---- nested sequences ----

void SequenceEval_SequenceTrack(StepContext& c, const Matrix44* world) {
  TrackEvalNode* n = c.node;
  const bool second = world != nullptr;
  if (second) {
    n->sequenceID = -1;
    n->sequence = nullptr;
  }
  IKeyframeStore* store = StoreOf(c.track);
  if (!store) return;
  CSequence* p = c.sequence;
  int32_t firsts[2], lasts[2];
  const float dir = p->playbackSpeed < 0 ? -c.direction : c.direction;
  if (!store->GetCrossedKeyframeRanges(p->loopmode, std::fabs(p->playbackSpeed), p->length, c.lastHead, c.head, dir,
                                       firsts, lasts, false, false))
    return;
  const int32_t headFrame = WholeFrame(c.head);
  for (int seg = 0; seg < 2; ++seg) {
    if (firsts[seg] < 0) continue;
    const int32_t step = lasts[seg] >= firsts[seg] ? 1 : -1;
    for (int32_t k = firsts[seg];; k += step) {
      KeyframeBase* kf = store->At(k);
      auto* key = kf ? static_cast<CSequenceTrackKey*>(kf->GetFirstKey()) : nullptr;
      CSequence* nested = key ? CSequenceManager::GetSequence(key->sequence) : nullptr;
      if (MayEnter(nested)) {
        SequenceEval_PushTrack(kf);
        SequenceEval_PushTrack(key);
        SequenceEval_PushTrack(nested);
        float span = kf->length;
        if (kf->stretch) span = (k + 1 < store->keyframeCount ? store->keyframes[k + 1]->frame : p->length) - kf->frame;
        if (float(headFrame) >= kf->frame && float(headFrame) < kf->frame + span) {
          if (!second) {
            if (c.reevaluated) {
              if (!(n->overrideFlags & 1)) n->xorigin += nested->xorigin;
              if (!(n->overrideFlags & 2)) n->yorigin += nested->yorigin;
            }
          } else {
            n->sequenceID = nested->index;
            n->sequence = nested;
            GC_WriteBarrier(n, nested);
            float l = 1;
            if (p->playbackSpeed != 0) {
              l = nested->playbackSpeed;
              if (p->playbackSpeedType == 0) l /= p->playbackSpeed;
            }
            const auto clampTo = [&](float h) { return (h < kf->frame ? kf->frame : (h > kf->frame + span ? kf->frame + span : h)) - kf->frame; };
            float j = clampTo(c.head) * l;
            const float kk = clampTo(c.lastHead) * l;
            float m = c.lastHead > c.head ? -1.0f : 1.0f;
            j = Sequence_FoldPosition(nested, j, &m);
            Sequence_EvaluateTracks(c.placement, nested, c.instance, &n->firstChild, n, *world, c.track, nested->tracks,
                                    j, kk, m, c.force);
          }
        }
        SequenceEval_PopTrack();
        SequenceEval_PopTrack();
        SequenceEval_PopTrack();
      }
      if (k == lasts[seg]) break;
    }
  }
}

// ---- audio ----

void SequenceEval_AudioTrack(StepContext& c) {
  TrackEvalNode* n = c.node;
  CSequenceInstance* inst = c.instance;
  n->emitterIndex = n->soundIndex = -1;
  IKeyframeStore* store = StoreOf(c.track);
  if (!store) return;
  int32_t active = KeyframeStore_FindKeyAt(store, c.head, c.sequence->length);
  if (inst->finished || inst->paused || !c.track->IsTrackVisible()) active = -1;
  const float gain = inst->volume * n->gain * c.sequence->volume;
  for (int32_t k = 0; k < store->keyframeCount; ++k) {
    KeyframeBase* kf = store->keyframes[k];
    SequenceEval_PushTrack(kf);
    kf->channels->ForEach([&](KeyChannelMap::Entry& e) {
      auto* key = static_cast<CAudioTrackKey*>(e.value);
      if (!key) return;
      SequenceEval_PushTrack(key);
      SequencePath path = SequenceEval_CurrentPath();
      AudioVoiceMap::Entry* entry = inst->audioVoices.Find(&path);
      SequenceEval_PopTrack();
      if (!entry) return;
      AudioVoiceEntry& v = entry->value;
      const auto stop = [&] {
        if (v.voice != -1 && H().stopVoice) H().stopVoice(v.voice);
        v.voice = -1;
      };
      if (k != active) {
        stop();
        return;
      }
      if (v.voice != -1 && (float(v.direction) * c.direction <= 0 || (c.head - c.lastHead) * float(v.direction) <= 0))
        stop();
      if (v.voice == -1) {
        v.direction = int32_t(c.direction);
        if (H().playOnEmitter) v.voice = H().playOnEmitter(v.emitter, key->soundIndex, 1, key->playbackMode == 0);
        if (v.voice != -1) {
          double offset = v.direction > 0 ? double(c.head - kf->frame) : std::fmax(0.0, double(kf->frame + kf->length - 1 - c.head));
          const double rate = double(inst->speedScale) * double(c.sequence->playbackSpeed);
          if (rate > 0) offset /= rate;
          if (H().setVoicePosition) H().setVoicePosition(v.voice, offset);
        }
      }
      if (v.voice == -1) {
        n->emitterIndex = v.emitter;
        n->soundIndex = -1;
        return;
      }
      if (H().emitterExists && H().emitterExists(v.emitter)) {
        if (H().emitterGain) H().emitterGain(v.emitter, gain);
        if (H().emitterPitch) H().emitterPitch(v.emitter, n->pitch);
        if (H().emitterPosition) H().emitterPosition(v.emitter, c.world->m[12], c.world->m[13], 0);
      }
      n->emitterIndex = v.emitter;
      n->soundIndex = v.voice;
    });
    SequenceEval_PopTrack();
  }
}

// ---- game instances ----

void SequenceEval_InstanceTrack(StepContext& c) {
  TrackEvalNode* n = c.node;
  CSequenceInstance* inst = c.instance;
  n->instanceID = -4;
  const float* w = c.world->m;
  float a = float(std::atan2(w[1], w[0]) * -57.2957763671875);
  float sx = std::sqrt(w[0] * w[0] + w[1] * w[1]);
  float sy = std::sqrt(w[4] * w[4] + w[5] * w[5]);
  if (w[5] * w[0] - w[4] * w[1] < 0) {
    if (std::fabs(a - n->rotation) > 0.0001f) {
      a -= 180;
      sx = -sx;
    } else {
      sy = -sy;
    }
  }
  IKeyframeStore* store = StoreOf(c.track);
  if (!store || !H().instanceExists) return;
  const int32_t active = KeyframeStore_FindKeyAt(store, c.head, c.sequence->length);
  const SequencePlacement& pl = *c.placement;
  const uint64_t given = n->paramFlags | pl.changeMask;
  const bool white = (pl.blend & 0xFFFFFF) == 0xFFFFFF;
  for (int32_t k = 0; k < store->keyframeCount; ++k) {
    KeyframeBase* kf = store->keyframes[k];
    SequenceEval_PushTrack(kf);
    kf->channels->ForEach([&](KeyChannelMap::Entry& e) {
      if (!e.value) return;
      SequenceEval_PushTrack(e.value);
      SequencePath path = SequenceEval_CurrentPath();
      TrackInstanceMap::Entry* entry = inst->trackInstances.Find(&path);
      SequenceEval_PopTrack();
      const int32_t id = entry ? entry->value.instanceId : -1;
      if (id < 0 || !H().instanceExists(id)) return;
      if (H().linkInstance) H().linkInstance(id, inst, SEQ_INSTANCE_IN_SEQUENCE | SEQ_INSTANCE_CONTROLLED, 0);
      if (k != active) {
        if (H().setVisible) H().setVisible(id, false);
        return;
      }
      n->instanceID = id;
      if (H().setVisible) H().setVisible(id, true);
      if (((given & ParamBit(PARAM_POSITION)) || pl.layerX != 0 || pl.layerY != 0) && H().setPosition)
        H().setPosition(id, w[12], w[13]);
      if ((given & ParamBit(PARAM_ROTATION)) && H().setAngle) H().setAngle(id, a);
      if ((given & ParamBit(PARAM_SCALE)) && H().setScale) H().setScale(id, sx, sy);
      if (((n->paramFlags & ParamBit(PARAM_BLEND_MULTIPLY)) || !white || pl.alpha != 1) && H().setBlend) {
        uint32_t packed = 0;
        for (int ch = 0; ch < 3; ++ch) {
          float v = n->colormultiply[ch];
          if (!white) v *= float((pl.blend >> (8 * ch)) & 0xFF) / 255.0f;
          packed |= uint32_t(int32_t((v > 1 ? 1.0f : v > 0 ? v : 0.0f) * 255.0f)) << (8 * ch);
        }
        H().setBlend(id, packed, pl.alpha * n->colormultiply[3]);
      }
      if (n->paramFlags & ParamBit(PARAM_IMAGE_SPEED)) {
        if (H().setImageSpeed) H().setImageSpeed(id, n->imagespeed);
        CSequence* q = nullptr;
        if (!(n->paramFlags & ParamBit(PARAM_IMAGE_INDEX)) && H().instanceSprite && H().spriteFrames)
          q = H().spriteFrames(H().instanceSprite(id));
        if (q && n->imageSpeedFrames >= 0 && c.sequence->playbackSpeed != 0 && H().setImageIndex) {
          const double fps = Sequence_GameSpeed();
          const float rate = q->playbackSpeedType != 0 ? float(q->playbackSpeed * (fps / c.sequence->playbackSpeed))
                                                       : q->playbackSpeed / c.sequence->playbackSpeed;
          const float p = Sequence_FoldPosition(q, n->imageSpeedFrames * rate, nullptr);
          if (q->tracks && q->tracks->type == TRACK_SPRITE_FRAMES && q->tracks->keyframeStore) {
            IKeyframeStore* qs = q->tracks->keyframeStore;
            const int32_t qi = KeyframeStore_FindKeyAt(qs, p, q->length);
            auto* fk = qi >= 0 ? static_cast<CSpriteFramesTrackKey*>(qs->keyframes[qi]->GetFirstKey()) : nullptr;
            H().setImageIndex(id, fk ? float(fk->imageIndex) : -1.0f);
          }
        }
      }
      if ((n->paramFlags & ParamBit(PARAM_IMAGE_INDEX)) && H().setImageIndex) H().setImageIndex(id, n->imageindex);
    });
    SequenceEval_PopTrack();
  }
}

// ---- text and particles ----

void SequenceEval_TextTrack(StepContext& c) {
  TrackEvalNode* n = c.node;
  if (KeyframeStore_FindKeyAt(StoreOf(c.track), c.head, c.sequence->length) < 0) return;
  TextEffectSettings& fx = *n->textEffects;
  fx.effectsEnabled = false;
  const auto has = [&](int32_t id) { return (n->paramFlags & ParamBit(id)) != 0; };
  uint64_t textBits = 0;
  for (int32_t id = PARAM_TEXT_THICKNESS; id <= PARAM_TEXT_SHADOW_COLOUR; ++id) textBits |= ParamBit(id);
  if (!(n->paramFlags & textBits)) return;
  fx.effectsEnabled = (has(PARAM_TEXT_THICKNESS) && fx.thickness != 0) ||
                      (has(PARAM_TEXT_CORE_COLOUR) && ((fx.coreColour & 0xFFFFFF) != 0xFFFFFF || fx.coreAlpha != 1));
  fx.glowEnabled = (has(PARAM_TEXT_GLOW_START) && fx.glowStart != 0) || (has(PARAM_TEXT_GLOW_END) && fx.glowEnd != 0);
  fx.outlineEnabled = has(PARAM_TEXT_OUTLINE_DIST) && fx.outlineDist != 0;
  fx.dropShadowEnabled = (has(PARAM_TEXT_SHADOW_SOFTNESS) && fx.shadowSoftness != 0) ||
                         (has(PARAM_TEXT_SHADOW_OFFSET) && (fx.shadowOffsetX != 0 || fx.shadowOffsetY != 0));
  if (fx.glowEnabled || fx.outlineEnabled || fx.dropShadowEnabled) fx.effectsEnabled = true;
}

void SequenceEval_ParticleTrack(StepContext& c) {
  // The particle systems of particle tracks are made by the drawing; until a system exists there
  // is nothing to move or step.
  IKeyframeStore* store = StoreOf(c.track);
  const int32_t i = KeyframeStore_FindKeyAt(store, c.head, c.sequence->length);
  if (i < 0 || !store->keyframes[i]->GetFirstKey()) return;
  auto* system = c.instance->particleSystems.Find(c.track->trackId);
  if (!system || system->value == -1 || !H().particleStep) return;
  H().particleStep(system->value, c.world->m, c.instance->wrapped);
}

// ---- first-update jobs ----

namespace {

// Walks tracks and sub-tracks depth first (and, for audio, into clip masks' mask and subject,
// which are sub-tracks here), each track on the stack while it is handled; `visit` gets every
// key of every keyframe of the tracks of that type with the keyframe and key pushed.
template <class Visit>
void WalkKeys(CSequenceBaseTrack* tracks, int32_t type, Visit&& visit) {
  for (CSequenceBaseTrack* t = tracks; t; t = t->next) {
    SequenceEval_PushTrack(t);
    IKeyframeStore* store = t->keyframeStore;
    if (store && (t->type == type || t->type == TRACK_SEQUENCE)) {
      for (int32_t k = 0; k < store->keyframeCount; ++k) {
        KeyframeBase* kf = store->keyframes[k];
        SequenceEval_PushTrack(kf);
        kf->channels->ForEach([&](KeyChannelMap::Entry& e) {
          if (!e.value) return;
          if (t->type == TRACK_SEQUENCE) {
            CSequence* nested = CSequenceManager::GetSequence(static_cast<CSequenceTrackKey*>(e.value)->sequence);
            if (!MayEnter(nested)) return;
            SequenceEval_PushTrack(e.value);
            SequenceEval_PushTrack(nested);
            WalkKeys(nested->tracks, type, visit);
            SequenceEval_PopTrack();
            SequenceEval_PopTrack();
            return;
          }
          SequenceEval_PushTrack(e.value);
          visit(e.value);
          SequenceEval_PopTrack();
        });
        SequenceEval_PopTrack();
      }
    }
    WalkKeys(t->tracks, type, visit);
    SequenceEval_PopTrack();
  }
}

}  // namespace

void SequenceInstance_SpawnAudioEmitters(CSequenceInstance* inst, CSequenceBaseTrack* tracks) {
  WalkKeys(tracks, TRACK_AUDIO, [&](CTrackKeyBase* base) {
    auto* key = static_cast<CAudioTrackKey*>(base);
    if (key->soundIndex == -1) return;
    SequencePath path = SequenceEval_CurrentPath();
    const bool known = inst->audioVoices.Find(&path) != nullptr;
    if (known || !H().createEmitter) return;
    const int32_t emitter = H().createEmitter();
    if (emitter < 0 || (H().emitterExists && !H().emitterExists(emitter))) return;
    inst->audioVoices.Insert(SequencePath::Copy(path), AudioVoiceEntry{-1, 1, emitter});
  });
}

void SequenceInstance_SpawnTrackInstances(CSequenceInstance* inst, CSequenceBaseTrack* tracks, int32_t objectFilter,
                                          int32_t replacement, int32_t layerId) {
  const auto create = [&](int32_t object) {
    if (!H().createInstance) return -1;
    const int32_t id = H().createInstance(object, layerId, inst);
    return id;
  };
  WalkKeys(tracks, TRACK_INSTANCE, [&](CTrackKeyBase* base) {
    auto* key = static_cast<CInstanceTrackKey*>(base);
    if (key->objectIndex == -1) return;
    SequencePath path = SequenceEval_CurrentPath();
    TrackInstanceMap::Entry* e = inst->trackInstances.Find(&path);
    if (objectFilter == -3 || objectFilter == key->objectIndex) {
      if (e) {
        const int32_t id = e->value.instanceId;
        if (e->value.createdBySequence && id >= 0 && H().instanceExists && H().instanceExists(id) && H().destroyInstance)
          H().destroyInstance(id);
        SequencePath* old = e->key;
        inst->trackInstances.Remove(&path);
        delete old;
      }
      const TrackInstanceEntry entry = replacement > 9999 ? TrackInstanceEntry{-1, replacement, false}
                                                          : TrackInstanceEntry{replacement, -1, true};
      inst->trackInstances.Insert(SequencePath::Copy(path), entry);
    } else if (e) {
      if (e->value.objectIndex != -1 && e->value.instanceId == -1) e->value.instanceId = create(e->value.objectIndex);
    } else {
      const int32_t id = create(key->objectIndex);
      inst->trackInstances.Insert(SequencePath::Copy(path), TrackInstanceEntry{-1, id, true});
    }
  });
}

void SequenceInstance_SetTrackInstancesAttached(CSequenceInstance* inst, bool attach) {
  if (!H().instanceExists || !H().linkInstance) return;
  inst->trackInstances.ForEach([&](TrackInstanceMap::Entry& e) {
    const int32_t id = e.value.instanceId;
    if (id < 0 || !H().instanceExists(id)) return;
    if (attach) H().linkInstance(id, inst, SEQ_INSTANCE_IN_SEQUENCE, 0);
    else H().linkInstance(id, nullptr, 0, SEQ_INSTANCE_IN_SEQUENCE);
  });
}

void SequenceInstance_ReleaseTrackInstances(CSequenceInstance* inst) {
  inst->trackInstances.ForEach([&](TrackInstanceMap::Entry& e) {
    const int32_t id = e.value.instanceId;
    if (id >= 0 && H().instanceExists && H().instanceExists(id)) {
      if (H().linkInstance) H().linkInstance(id, nullptr, 0, SEQ_INSTANCE_IN_SEQUENCE | SEQ_INSTANCE_CONTROLLED);
      if (e.value.createdBySequence && H().destroyInstance) H().destroyInstance(id);
    }
    e.value.instanceId = -1;
  });
}

void SequenceInstance_StopVoices(CSequenceInstance* inst) {
  inst->audioVoices.ForEach([&](AudioVoiceMap::Entry& e) {
    if (e.value.voice != -1 && H().stopVoice) H().stopVoice(e.value.voice);
    e.value.voice = -1;
  });
}
