// Track kinds in evaluation: sprites, nested sequences, sounds, game instances, text effects and
// particles, plus the first-update jobs that give each audio key an emitter and each instance key
// a game instance. Sounds, sprites and particle systems are called directly; what instance keys
// decide for game instances is gathered as changes the world applies.
#include "runtime/sequences/playback/track_steps.h"

#include <cmath>
#include <vector>

#include "runtime/audio/interface/audio_interface.h"
#include "runtime/clock/game_clock.h"
#include "runtime/core/hash.h"
#include "runtime/core/objects/gc.h"
#include "runtime/particles/particles.h"
#include "runtime/sequences/playback/instance_changes.h"
#include "runtime/sequences/playback/sequence_hooks.h"
#include "runtime/sprites/sprite.h"

namespace {

// Turns the head position into effects for each kind of track. The SequenceEval_ functions handle
// one track per call through a StepContext, while the SequenceInstance_ jobs prepare or release
// what a whole instance owns. The two sides meet in the instance's maps, keyed by the path on the
// evaluation stack, so both must push sequence, track, keyframe and key in the same order. Work on
// game instances is not done on the spot: it collects in g_changes until
// SequenceInstance_ApplyInstanceChanges hands the batch to the hook and writes new ids back.
SequenceHooks& H() { return Sequence_Hooks(); }

// The changes of the job under way, and the storage of the last batch kept for the next.
std::vector<SequenceInstanceChange> g_changes;
std::vector<SequenceInstanceChange> g_spare;

// The reference points into a vector that may reallocate, so a caller fills the change in before
// asking for another.
SequenceInstanceChange& Change(SequenceInstanceChangeKind kind, int32_t id) {
  SequenceInstanceChange& c = g_changes.emplace_back();
  c.kind = kind;
  c.id = id;
  return c;
}

// A null owner goes with clearing flags, which is how an instance is let go.
void Link(int32_t id, CSequenceInstance* owner, uint32_t set, uint32_t clear) {
  SequenceInstanceChange& c = Change(SEQ_CHANGE_LINK, id);
  c.owner = owner;
  c.set = set;
  c.clear = clear;
}

// The rate from the head of a sequence playing at `playbackSpeed` onto the timeline of a sprite's
// frame sequence.
float SpriteFrameRate(const CSequence* q, float playbackSpeed) {
  // Divides by playbackSpeed, so callers must not pass 0. A type 0 sprite at 15 under a sequence
  // at 30 gives 0.5; another type at 0.5 with game speed 60 gives 0.5 * (60 / 30) = 1.
  return q->playbackSpeedType != 0 ? float(q->playbackSpeed * (Sequence_GameSpeed() / playbackSpeed))
                                   : q->playbackSpeed / playbackSpeed;
}

// The sprite's frame sequence (a sprite of two frames or more that has one), or null.
CSequence* FramesOf(const CSprite* s) {
  // The object kind is tested here because the static_cast below checks nothing itself.
  if (!s || s->frameCount < 2 || !s->sequence || s->sequence->objectKind != OBJECT_KIND_SEQUENCE) return nullptr;
  return static_cast<CSequence*>(s->sequence);
}

// The whole frame a head lies on (truncated), held within int32_t; 0 for NaN.
int32_t WholeFrame(float head) {
  // Converting a float outside int32_t's range is undefined, so the limits are tested first. NaN
  // fails this comparison and is not below 0 either, hence the 0.
  if (!(head > -2147483520.0f)) return head < 0 ? INT32_MIN + 128 : 0;
  return head < 2147483520.0f ? int32_t(head) : INT32_MAX - 127;
}

IKeyframeStore* StoreOf(CSequenceBaseTrack* t) { return t->GetEffectiveKeyframeStore(); }

// May the nested sequence be entered from here? Not when it is already being evaluated (a
// sequence that names itself, directly or through others) or the nesting is at its limit.
bool MayEnter(const CSequence* nested) {
  // Holds can see a repeat only because whoever enters a nested sequence pushes it first and pops
  // it afterwards.
  return nested && !SequenceEval_Holds(nested) && SequenceEval_SequenceDepth() < kMaxSequenceNesting;
}

}  // namespace

double Sequence_GameSpeed() { return Timing_GameSpeed(); }
double Sequence_FramesLastSecond() { return Clock_Fps(); }

CSequence* Sequence_SpriteFrames(int32_t sprite) { return FramesOf(Sprite_Get(sprite)); }

// Returns false when the sprite has no usable frame sequence, leaving index untouched; true with
// -1 means the frames exist but no key covers the position. playbackSpeed must not be 0, as the
// rate divides by it.
bool SequenceTrack_SpriteFrameIndex(int32_t sprite, float frames, float playbackSpeed, float* index) {
  CSequence* q = Sequence_SpriteFrames(sprite);
  if (!q) return false;
  const float p = Sequence_FoldPosition(q, frames * SpriteFrameRate(q, playbackSpeed), nullptr);
  if (!q->tracks || q->tracks->type != TRACK_SPRITE_FRAMES || !q->tracks->keyframeStore) return false;
  IKeyframeStore* qs = q->tracks->keyframeStore;
  const int32_t qi = KeyframeStore_FindKeyAt(qs, p, q->length);
  auto* fk = qi >= 0 ? KeyAs<CSpriteFramesTrackKey>(qs->keyframes[qi]->GetFirstKey()) : nullptr;
  *index = fk ? float(fk->imageIndex) : -1.0f;
  return true;
}

void SequenceInstance_ApplyInstanceChanges() {
  if (g_changes.empty()) return;
  // The applier runs Create and Destroy events, whose scripts may start jobs of their own: they
  // gather into a fresh list.
  std::vector<SequenceInstanceChange> batch;
  batch.swap(g_changes);
  // g_changes takes over the spare storage, so a nested job appends there without disturbing the
  // batch being applied.
  g_changes.swap(g_spare);
  if (H().applyInstanceChanges) H().applyInstanceChanges(batch.data(), int32_t(batch.size()));
  for (SequenceInstanceChange& c : batch) {
    if (c.kind != SEQ_CHANGE_CREATE) continue;
    // The entry is looked up again by path, because scripts run by the hook may have changed the
    // map; a negative id means creation failed and leaves the entry without an instance.
    if (c.id >= 0)
      if (TrackInstanceMap::Entry* e = c.owner->trackInstances.Find(c.path)) e->value.instanceId = c.id;
    // A create owns its copy of the path, so it is released whether or not an instance was made.
    delete c.path;
  }
  batch.clear();
  // Keeps the larger of the two buffers, since a nested job may already have left one in g_spare.
  if (g_spare.capacity() < batch.capacity()) g_spare.swap(batch);
}

// For a length of 8, position 10 becomes 8 in mode 0, 2 in mode 1, and 6 going backwards in mode
// 2. Only mode 2 changes the direction; without a direction pointer, forwards is assumed.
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
  // Reset first, so each early return below leaves the node showing no sprite.
  n->spriteIndex = -1;
  IKeyframeStore* store = StoreOf(c.track);
  const int32_t i = KeyframeStore_FindKeyAt(store, c.head, c.sequence->length);
  if (i < 0) return;
  auto* key = KeyAs<CGraphicTrackKey>(store->keyframes[i]->GetFirstKey());
  const CSprite* sprite = key ? Sprite_Get(key->spriteIndex) : nullptr;
  if (!sprite) return;
  n->spriteIndex = key->spriteIndex;
  // The origin is added to the field, so this runs only when the node was evaluated anew;
  // repeating it on an old value would pile the offsets up.
  if (c.reevaluated) {
    if (!(n->overrideFlags & 1)) n->xorigin += float(sprite->xorigin);
    if (!(n->overrideFlags & 2)) n->yorigin += float(sprite->yorigin);
  }
  if (n->overrideFlags & 8) return;
  CSequence* q = FramesOf(sprite);
  // The speed test also guards SpriteFrameRate, which divides by it.
  if (!q || !q->tracks || q->tracks->type != TRACK_SPRITE_FRAMES || c.sequence->playbackSpeed == 0) return;
  const KeyframeBase* kf = store->keyframes[i];
  const float d = KeyframeStore_GetKeyDuration(store, i, c.sequence->length);
  const float rate = SpriteFrameRate(q, c.sequence->playbackSpeed);
  // Frames into the key, held to its span. For a key at 10 lasting 20, heads 5, 15 and 40 give 0,
  // 5 and 20.
  const auto local = [&](float h) { return (h < kf->frame ? kf->frame : (h > kf->frame + d ? kf->frame + d : h)) - kf->frame; };
  // A script-written image speed replaces the head as the source of the sprite's position,
  // provided frames have been counted for it.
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
  // The function serves two passes. Without a world matrix it only adds the nested origin to the
  // node; with one it records the nested sequence and evaluates its tracks.
  const bool second = world != nullptr;
  if (second) {
    n->sequenceID = -1;
    n->sequence = nullptr;
  }
  IKeyframeStore* store = StoreOf(c.track);
  if (!store) return;
  CSequence* p = c.sequence;
  int32_t firsts[2], lasts[2];
  // A negative playback speed moves the head against its direction, so the sign is turned to give
  // the real movement.
  const float dir = p->playbackSpeed < 0 ? -c.direction : c.direction;
  if (!store->GetCrossedKeyframeRanges(p->loopmode, std::fabs(p->playbackSpeed), p->length, c.lastHead, c.head, dir,
                                       firsts, lasts, false, false))
    return;
  const int32_t headFrame = WholeFrame(c.head);
  for (int seg = 0; seg < 2; ++seg) {
    // There can be two ranges, one on each side of a wrap; a negative first index marks an unused
    // one.
    if (firsts[seg] < 0) continue;
    // Ranges may run backwards. Both ends are included, so the loop leaves only after handling the
    // last key.
    const int32_t step = lasts[seg] >= firsts[seg] ? 1 : -1;
    for (int32_t k = firsts[seg];; k += step) {
      KeyframeBase* kf = store->At(k);
      auto* key = kf ? KeyAs<CSequenceTrackKey>(kf->GetFirstKey()) : nullptr;
      CSequence* nested = key ? CSequenceManager::GetSequence(key->sequence) : nullptr;
      if (MayEnter(nested)) {
        // The same order as in WalkKeys. Paths built inside the nested sequence depend on it to
        // find their voices and instances.
        SequenceEval_PushTrack(kf);
        SequenceEval_PushTrack(key);
        SequenceEval_PushTrack(nested);
        float span = kf->length;
        // A stretched key lasts until the next key, or to the end of the sequence when it is the
        // last one.
        if (kf->stretch) span = (k + 1 < store->keyframeCount ? store->keyframes[k + 1]->frame : p->length) - kf->frame;
        // A crossed key may already lie behind the head; only one under it goes on. With a key at
        // 10 and a span of 5, head 14.9 counts as frame 14 and is inside, while 15 is outside.
        if (float(headFrame) >= kf->frame && float(headFrame) < kf->frame + span) {
          if (!second) {
            if (c.reevaluated) {
              if (!(n->overrideFlags & 1)) n->xorigin += nested->xorigin;
              if (!(n->overrideFlags & 2)) n->yorigin += nested->yorigin;
            }
          } else {
            n->sequenceID = nested->index;
            n->sequence = nested;
            // The node is a collected object that now refers to another one, so the link is
            // reported to the collector.
            GC_WriteBarrier(n, nested);
            // Parent frames to nested frames. With a type 0 parent at 60 and a nested speed of 30
            // the rate is 0.5, so 20 frames into the key is nested frame 10. A parent speed of 0
            // keeps 1 and avoids the division.
            float l = 1;
            if (p->playbackSpeed != 0) {
              l = nested->playbackSpeed;
              if (p->playbackSpeedType == 0) l /= p->playbackSpeed;
            }
            const auto clampTo = [&](float h) { return (h < kf->frame ? kf->frame : (h > kf->frame + span ? kf->frame + span : h)) - kf->frame; };
            float j = clampTo(c.head) * l;
            const float kk = clampTo(c.lastHead) * l;
            float m = c.lastHead > c.head ? -1.0f : 1.0f;
            // Folding can turn m round in mode 2, so the nested tracks get the direction of the
            // pass they are on.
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
  // With no active key, the loop below stops every voice of this track.
  if (inst->finished || inst->paused || !c.track->IsTrackVisible()) active = -1;
  const float gain = inst->volume * n->gain * c.sequence->volume;
  // All keys are visited, not just the active one, because keys the head has left may still have a
  // voice to stop.
  for (int32_t k = 0; k < store->keyframeCount; ++k) {
    KeyframeBase* kf = store->keyframes[k];
    SequenceEval_PushTrack(kf);
    kf->channels->ForEach([&](KeyChannelMap::Entry& e) {
      auto* key = KeyAs<CAudioTrackKey>(e.value);
      if (!key) return;
      SequenceEval_PushTrack(key);
      SequencePath path = SequenceEval_CurrentPath();
      AudioVoiceMap::Entry* entry = inst->audioVoices.Find(&path);
      // Popped before the null check, so leaving early keeps the stack balanced.
      SequenceEval_PopTrack();
      if (!entry) return;
      AudioVoiceEntry& v = entry->value;
      const auto stop = [&] {
        if (v.voice != -1) AudioIF_StopSound(v.voice);
        v.voice = -1;
      };
      if (k != active) {
        stop();
        return;
      }
      // A voice does not outlast a turn or a wrap. Playing forwards from 58 to 2 gives (2 - 58) *
      // 1 = -56, so it is stopped here and started again below at the new position.
      if (v.voice != -1 && (float(v.direction) * c.direction <= 0 || (c.head - c.lastHead) * float(v.direction) <= 0))
        stop();
      if (v.voice == -1) {
        v.direction = int32_t(c.direction);
        AudioPlayRequest play;
        play.kind = 2;  // on the emitter
        play.emitter = v.emitter;
        play.sound = key->soundIndex;
        play.loop = key->playbackMode == 0;
        play.priority = 1;
        v.voice = AudioIF_Play(play);
        // Failures are folded into -1, the one value the other tests treat as no voice.
        if (v.voice < 0) v.voice = -1;
        if (v.voice != -1) {
          // Forwards, a key at 10 with the head at 25 is 15 frames in, which a rate of 30 turns
          // into 0.5. Backwards it counts from the key's last frame, 10 + 20 - 1 - 25 = 4 for a
          // length of 20, never below 0.
          double offset = v.direction > 0 ? double(c.head - kf->frame) : std::fmax(0.0, double(kf->frame + kf->length - 1 - c.head));
          const double rate = double(inst->speedScale) * double(c.sequence->playbackSpeed);
          if (rate > 0) offset /= rate;
          AudioIF_SetTrackPosition(v.voice, float(offset));
        }
      }
      if (v.voice == -1) {
        n->emitterIndex = v.emitter;
        n->soundIndex = -1;
        return;
      }
      // Gain, pitch and position are refreshed at each evaluation, so a playing sound follows the
      // node; an emitter that no longer exists is skipped.
      if (AudioIF_EmitterExists(v.emitter)) {
        AudioIF_EmitterSetGain(v.emitter, gain);
        AudioIF_EmitterSetPitch(v.emitter, n->pitch);
        AudioIF_EmitterSetPosition(v.emitter, c.world->m[12], c.world->m[13], 0);
      }
      n->emitterIndex = v.emitter;
      // This field receives the id of the playing voice, not the sound the key names.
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
  // Converts radians to degrees with the sign turned: a first row of (0, -1) gives 90.
  float a = float(std::atan2(w[1], w[0]) * -57.2957763671875);
  float sx = std::sqrt(w[0] * w[0] + w[1] * w[1]);
  float sy = std::sqrt(w[4] * w[4] + w[5] * w[5]);
  // A negative determinant means one axis is mirrored, and the matrix alone cannot say which.
  // Mirroring x at rotation 0 gives -180, which differs from the node's angle, so the result is
  // -360 (the same as 0) with sx = -1. Mirroring y leaves the angle at 0, so sy is negated.
  if (w[5] * w[0] - w[4] * w[1] < 0) {
    if (std::fabs(a - n->rotation) > 0.0001f) {
      a -= 180;
      sx = -sx;
    } else {
      sy = -sy;
    }
  }
  IKeyframeStore* store = StoreOf(c.track);
  // With no hook to apply them, no changes are gathered at all.
  if (!store || !H().applyInstanceChanges) return;
  const int32_t active = KeyframeStore_FindKeyAt(store, c.head, c.sequence->length);
  const SequencePlacement& pl = *c.placement;
  // A parameter counts as given when either the track or a change to the element supplies it.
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
      // Keys whose instance was never made, or failed to be made, have nothing to drive or hide.
      if (id < 0) return;
      // The active key's instance is driven and those of all other keys are hidden, so one key's
      // instance shows at a time per channel set.
      SequenceInstanceChange& ch = Change(k == active ? SEQ_CHANGE_DRIVE : SEQ_CHANGE_HIDE, id);
      ch.owner = inst;
      if (k != active) return;
      ch.node = n;
      if ((given & ParamBit(PARAM_POSITION)) || pl.layerX != 0 || pl.layerY != 0) {
        // Each value stored in the change comes with its drive bit, which says that the value was
        // filled in; the rest stay undriven.
        ch.drive |= SEQ_DRIVE_POSITION;
        ch.x = w[12];
        ch.y = w[13];
      }
      if (given & ParamBit(PARAM_ROTATION)) {
        ch.drive |= SEQ_DRIVE_ANGLE;
        ch.angle = a;
      }
      if (given & ParamBit(PARAM_SCALE)) {
        ch.drive |= SEQ_DRIVE_SCALE;
        ch.xscale = sx;
        ch.yscale = sy;
      }
      if ((n->paramFlags & ParamBit(PARAM_BLEND_MULTIPLY)) || !white || pl.alpha != 1) {
        uint32_t packed = 0;
        for (int i = 0; i < 3; ++i) {
          // The element's blend scales each channel before it is limited to 0..1, with NaN falling
          // to 0. A node value of 1 under blend 0x0000FF packs to 0x0000FF: red 255, green and
          // blue 0.
          float v = n->colormultiply[i];
          if (!white) v *= float((pl.blend >> (8 * i)) & 0xFF) / 255.0f;
          packed |= uint32_t(int32_t((v > 1 ? 1.0f : v > 0 ? v : 0.0f) * 255.0f)) << (8 * i);
        }
        ch.drive |= SEQ_DRIVE_BLEND;
        ch.colour = packed;
        ch.alpha = pl.alpha * n->colormultiply[3];
      }
      if (n->paramFlags & ParamBit(PARAM_IMAGE_SPEED)) {
        ch.drive |= SEQ_DRIVE_IMAGE_SPEED;
        ch.imageSpeed = n->imagespeed;
        // A given image index wins over the frame that image speed would produce. The speed must
        // not be 0, since turning these frames into a sprite frame divides by it.
        if (!(n->paramFlags & ParamBit(PARAM_IMAGE_INDEX)) && n->imageSpeedFrames >= 0 && c.sequence->playbackSpeed != 0) {
          ch.drive |= SEQ_DRIVE_SPRITE_FRAME;
          ch.spriteFrames = n->imageSpeedFrames;
          ch.playbackSpeed = c.sequence->playbackSpeed;
        }
      }
      if (n->paramFlags & ParamBit(PARAM_IMAGE_INDEX)) {
        ch.drive |= SEQ_DRIVE_IMAGE_INDEX;
        ch.imageIndex = n->imageindex;
      }
    });
    SequenceEval_PopTrack();
  }
}

// ---- text and particles ----

void SequenceEval_TextTrack(StepContext& c) {
  TrackEvalNode* n = c.node;
  // With no key under the head the effect settings stay as they were.
  if (KeyframeStore_FindKeyAt(StoreOf(c.track), c.head, c.sequence->length) < 0) return;
  TextEffectSettings& fx = *n->textEffects;
  fx.effectsEnabled = false;
  const auto has = [&](int32_t id) { return (n->paramFlags & ParamBit(id)) != 0; };
  uint64_t textBits = 0;
  // Relies on the text effect ids being consecutive from thickness to shadow colour; an effect id
  // placed elsewhere would be missed.
  for (int32_t id = PARAM_TEXT_THICKNESS; id <= PARAM_TEXT_SHADOW_COLOUR; ++id) textBits |= ParamBit(id);
  if (!(n->paramFlags & textBits)) return;
  // An effect needs both its parameter bit and a value that differs from neutral: a given
  // thickness of 0, or a white core colour with alpha 1, turns nothing on.
  fx.effectsEnabled = (has(PARAM_TEXT_THICKNESS) && fx.thickness != 0) ||
                      (has(PARAM_TEXT_CORE_COLOUR) && ((fx.coreColour & 0xFFFFFF) != 0xFFFFFF || fx.coreAlpha != 1));
  fx.glowEnabled = (has(PARAM_TEXT_GLOW_START) && fx.glowStart != 0) || (has(PARAM_TEXT_GLOW_END) && fx.glowEnd != 0);
  fx.outlineEnabled = has(PARAM_TEXT_OUTLINE_DIST) && fx.outlineDist != 0;
  fx.dropShadowEnabled = (has(PARAM_TEXT_SHADOW_SOFTNESS) && fx.shadowSoftness != 0) ||
                         (has(PARAM_TEXT_SHADOW_OFFSET) && (fx.shadowOffsetX != 0 || fx.shadowOffsetY != 0));
  // Any single effect also needs the main switch. An outline distance of 2 alone sets
  // outlineEnabled and, through this line, effectsEnabled.
  if (fx.glowEnabled || fx.outlineEnabled || fx.dropShadowEnabled) fx.effectsEnabled = true;
}

void SequenceEval_ParticleTrack(StepContext& c) {
  // The particle systems of particle tracks are made by the drawing; until a system exists there
  // is nothing to move or step.
  IKeyframeStore* store = StoreOf(c.track);
  const int32_t i = KeyframeStore_FindKeyAt(store, c.head, c.sequence->length);
  if (i < 0 || !store->keyframes[i]->GetFirstKey()) return;
  // Systems are found by track id, not by path as voices and instances are.
  auto* system = c.instance->particleSystems.Find(c.track->trackId);
  if (!system || system->value == -1) return;
  // Placed by the world matrix; when the instance wrapped, every emitter rolls its delay and
  // enabled burst emitters whose delay ran out burst; then the system updates once.
  const int32_t id = system->value;
  // Placed before the bursts and the update, so both work with this evaluation's matrix.
  ParticleSystem_SetMatrix(id, c.world->m);
  CParticleSystem* ps = ParticleSystem_Get(id);
  if (ps && c.instance->wrapped)
    for (int32_t slot = 0; slot < ps->emitterCount; ++slot) {
      CParticleEmitter* e = ps->emitters[slot];
      if (!e) continue;
      // The delay is rolled before it is tested, and for disabled emitters too; the checks below
      // decide only about the burst.
      ParticleEmitter_RollDelay(e);
      if (e->inUse && e->enabled && e->mode == 1 && e->delayRemaining <= 0)
        ParticleEmitter_Burst(id, slot, e->type, e->number);
    }
  ParticleSystem_Update(id);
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
    // Sequence tracks are entered whatever type is wanted, because matching tracks may lie inside
    // the nested sequence.
    if (store && (t->type == type || t->type == TRACK_SEQUENCE)) {
      // Walks the whole track, not just the keys under the head, so resources exist before
      // playback reaches them.
      for (int32_t k = 0; k < store->keyframeCount; ++k) {
        KeyframeBase* kf = store->keyframes[k];
        SequenceEval_PushTrack(kf);
        kf->channels->ForEach([&](KeyChannelMap::Entry& e) {
          if (!e.value) return;
          if (t->type == TRACK_SEQUENCE) {
            const auto* key = KeyAs<CSequenceTrackKey>(e.value);
            CSequence* nested = key ? CSequenceManager::GetSequence(key->sequence) : nullptr;
            // Ends the recursion for sequences that contain themselves, which would otherwise
            // never return.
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
    auto* key = KeyAs<CAudioTrackKey>(base);
    if (!key || key->soundIndex == -1) return;
    SequencePath path = SequenceEval_CurrentPath();
    const bool known = inst->audioVoices.Find(&path) != nullptr;
    // Running the job again adds no second emitter for a path it already knows.
    if (known) return;
    // Without memory for the entry the key's emitter is made at a later evaluation.
    SequencePath* entryKey = SequencePath::Copy(path);
    if (!entryKey) return;
    const int32_t emitter = AudioIF_CreateEmitter();
    // On success the map keeps entryKey. The entry starts without a voice, and
    // SequenceEval_AudioTrack fills that in when the key becomes active.
    if (emitter >= 0 && AudioIF_EmitterExists(emitter) &&
        inst->audioVoices.Insert(entryKey, AudioVoiceEntry{-1, 1, emitter}))
      return;
    // Neither the emitter nor the key found a home in the map, so both are given back here.
    if (emitter >= 0) AudioIF_FreeEmitter(emitter);
    delete entryKey;
  });
}

// objectFilter chooses the keys to replace: -3 takes them all, an object index takes the keys
// naming that object. The first update passes -1, which matches nothing because keys without an
// object are skipped, so it only creates what is missing.
void SequenceInstance_SpawnTrackInstances(CSequenceInstance* inst, CSequenceBaseTrack* tracks, int32_t objectFilter,
                                          int32_t replacement, int32_t layerId) {
  // The new instance's id reaches the entry at the path when the world has made it; the change
  // holds a copy of the path of its own (`changeKey`).
  const bool creates = H().applyInstanceChanges != nullptr;
  const auto create = [&](int32_t object, SequencePath* changeKey) {
    SequenceInstanceChange& c = Change(SEQ_CHANGE_CREATE, -1);
    c.object = object;
    c.layerId = layerId;
    c.owner = inst;
    c.path = changeKey;
  };
  // Without memory for a copy of the path a key's entry and its instance are left as they were,
  // to be made at a later evaluation.
  WalkKeys(tracks, TRACK_INSTANCE, [&](CTrackKeyBase* base) {
    auto* key = KeyAs<CInstanceTrackKey>(base);
    if (!key || key->objectIndex == -1) return;
    SequencePath path = SequenceEval_CurrentPath();
    TrackInstanceMap::Entry* e = inst->trackInstances.Find(&path);
    if (objectFilter == -3 || objectFilter == key->objectIndex) {
      // Copied before the old entry is touched, so running out of memory leaves that entry whole.
      SequencePath* entryKey = SequencePath::Copy(path);
      if (!entryKey) return;
      if (e) {
        const int32_t id = e->value.instanceId;
        // Only instances the sequence made are destroyed; one supplied from outside is merely
        // forgotten.
        if (e->value.createdBySequence && id >= 0) Change(SEQ_CHANGE_DESTROY, id);
        // The map refers to this key until Remove has run, so it is deleted only afterwards.
        SequencePath* old = e->key;
        inst->trackInstances.Remove(&path);
        delete old;
      }
      // A replacement above 9999 is stored as an existing instance the sequence did not create, so
      // 100005 becomes the entry's instance id. A smaller one, such as 12, is stored as the object
      // to create.
      const TrackInstanceEntry entry = replacement > 9999 ? TrackInstanceEntry{-1, replacement, false}
                                                          : TrackInstanceEntry{replacement, -1, true};
      if (!inst->trackInstances.Insert(entryKey, entry)) delete entryKey;
    } else if (e) {
      // Picks up an entry that names a replacement object but has no instance yet, and creates
      // that object in place of the key's own.
      if (creates && e->value.objectIndex != -1 && e->value.instanceId == -1)
        if (SequencePath* changeKey = SequencePath::Copy(path)) create(e->value.objectIndex, changeKey);
    } else {
      // The entry and its instance's creation go together: an entry whose instance was never
      // asked for would never be made.
      SequencePath* entryKey = SequencePath::Copy(path);
      SequencePath* changeKey = creates && entryKey ? SequencePath::Copy(path) : nullptr;
      if (!entryKey || (creates && !changeKey) ||
          !inst->trackInstances.Insert(entryKey, TrackInstanceEntry{-1, -1, true})) {
        // Deleting null does nothing, so this covers every mix of failed copies and a refused
        // insert.
        delete entryKey;
        delete changeKey;
        return;
      }
      if (changeKey) create(key->objectIndex, changeKey);
    }
  });
  // Applied once the walk is over, when the entries are in the map and the new ids can be written
  // to them.
  SequenceInstance_ApplyInstanceChanges();
}

void SequenceInstance_SetTrackInstancesAttached(CSequenceInstance* inst, bool attach) {
  if (!H().applyInstanceChanges) return;
  inst->trackInstances.ForEach([&](TrackInstanceMap::Entry& e) {
    const int32_t id = e.value.instanceId;
    if (id < 0) return;
    if (attach) Link(id, inst, SEQ_INSTANCE_IN_SEQUENCE, 0);
    else Link(id, nullptr, 0, SEQ_INSTANCE_IN_SEQUENCE);
  });
  // Sent after the loop, so scripts run by the hook cannot change the map while it is being
  // walked.
  SequenceInstance_ApplyInstanceChanges();
}

void SequenceInstance_ReleaseTrackInstances(CSequenceInstance* inst) {
  inst->trackInstances.ForEach([&](TrackInstanceMap::Entry& e) {
    const int32_t id = e.value.instanceId;
    if (id >= 0 && H().applyInstanceChanges) {
      // The release is queued ahead of the destroy, and changes are carried out in order, so the
      // instance is free of the sequence by the time it is destroyed.
      Link(id, nullptr, 0, SEQ_INSTANCE_IN_SEQUENCE | SEQ_INSTANCE_CONTROLLED);
      if (e.value.createdBySequence) Change(SEQ_CHANGE_DESTROY, id);
    }
    // Forgotten even when there is no hook, so a second release finds nothing to do.
    e.value.instanceId = -1;
  });
  SequenceInstance_ApplyInstanceChanges();
}

void SequenceInstance_StopVoices(CSequenceInstance* inst) {
  inst->audioVoices.ForEach([&](AudioVoiceMap::Entry& e) {
    if (e.value.voice != -1) AudioIF_StopSound(e.value.voice);
    // The emitter stays in the entry, so a later evaluation can start a new voice on it.
    e.value.voice = -1;
  });
}

void SequenceInstance_FreeEmitters(CSequenceInstance* inst) {
  inst->audioVoices.ForEach([&](AudioVoiceMap::Entry& e) {
    if (e.value.emitter != -1) AudioIF_FreeEmitter(e.value.emitter);
    // Marked as gone, so calling this again does not free the same emitter twice.
    e.value.emitter = -1;
  });
}
