// The evaluation stack, the keyframe lookups and the walk over a sequence's tracks.
#include "runtime/sequences/playback/evaluation.h"

#include <climits>
#include <cmath>
#include <cstring>

#include "runtime/core/memory/grow.h"
#include "runtime/core/memory/memory.h"
#include "runtime/core/objects/gc.h"
#include "runtime/sequences/playback/track_steps.h"
#include "runtime/sequences/sequence.h"

namespace {

// One process-wide stack; it grows by doubling and is empty between updates. Pushes it had no
// memory for are counted above what it holds, so that pops still pair with them; while there
// are any the path is incomplete, and no nested sequence is entered (the nesting depth reads as
// past its bound).
TdObjectBase** g_stack = nullptr;
// Only g_stack[0] up to g_stack[g_depth - 1] are held entries, and the slots above that are stale.
// The number of pushes still waiting for their pop is g_depth plus g_lost.
int32_t g_depth = 0;
int32_t g_capacity = 0;
int32_t g_lost = 0;

// The largest finite float, used as the span of a last stretch keyframe so that its window has no
// practical end.
constexpr float kUnbounded = 3.4028235e38f;

// This is a range test, so it relies on the parameter track types lying together between
// TRACK_REAL and TRACK_STRING in the enumeration.
bool IsParameterTrack(int32_t type) { return type >= TRACK_REAL && type <= TRACK_STRING; }

// Node colours from a 0xAABBGGRR colour.
void ColourToNode(uint32_t c, float out[4]) {
  // Each channel becomes 0 to 1, so a byte of 0x80 gives 128 / 255, about 0.502.
  out[0] = float(double(c & 0xFF) / 255.0);
  out[1] = float(double((c >> 8) & 0xFF) / 255.0);
  out[2] = float(double((c >> 16) & 0xFF) / 255.0);
  out[3] = float(double(c >> 24) / 255.0);
}

// A text colour: the colour in the 0x00BBGGRR field, the top byte as alpha.
void TextColour(uint32_t c, uint32_t* colour, float* alpha) {
  *colour = c;
  *alpha = float(double(c >> 24) / 255.0);
}

// Reads a real (or, where allowed, colour) row of the parameter track into a float.
bool ReadRealRow(CSequenceBaseTrack* s, int32_t row, float head, float length, float* out) {
  TrackValue v;
  // A failed read leaves *out alone, so the node keeps the value it had from before.
  if (!s->EvaluateLinked(row, head, length, &v)) return false;
  *out = v.real;
  return true;
}

// The type is taken from the final track, not from s itself, because s may only link to the track
// that has the keys.
bool FinalIsColour(CSequenceBaseTrack* s) { return s->GetFinalTrack()->type == TRACK_COLOUR; }

// Writes the value of parameter id k from track s into the node; false for an id that sets no bit.
bool EvaluateParameter(CSequenceBaseTrack* s, int32_t k, float head, float length, TrackEvalNode* n,
                       CSequenceBaseTrack* owner) {
  const bool colourTrack = FinalIsColour(s);
  const bool realTrack = !colourTrack && s->GetFinalTrack()->type == TRACK_REAL;
  TextEffectSettings& fx = *n->textEffects;
  // Real or colour tracks give a float of row r (a colour track's value read as its bits' float).
  const auto either = [&](int32_t row, float* out) {
    if (!realTrack && !colourTrack) return;
    ReadRealRow(s, row, head, length, out);
  };
  const auto real = [&](int32_t row, float* out) {
    if (realTrack) ReadRealRow(s, row, head, length, out);
  };
  // The start value is the result when the track is neither real nor colour: 0 adds nothing and
  // 0xFFFFFFFF multiplies by 1.
  const auto colour = [&](uint32_t start) {
    TrackValue v;
    v.colour = start;
    if (realTrack || colourTrack) s->EvaluateLinked(0, head, length, &v);
    return v.colour;
  };
  // Stricter than the lambda above: without a colour track or a successful read, both colour and
  // alpha stay as they were.
  const auto textColour = [&](uint32_t* c, float* a) {
    TrackValue v;
    if (colourTrack && s->EvaluateLinked(0, head, length, &v)) TextColour(v.colour, c, a);
  };
  switch (k) {
    case PARAM_GAIN: real(0, &n->gain); break;
    case PARAM_PITCH: real(0, &n->pitch); break;
    case PARAM_FALLOFF: real(0, &n->falloff); break;
    case PARAM_ROTATION: either(0, &n->rotation); break;
    case PARAM_BLEND_ADD: ColourToNode(colour(0), n->coloradd); break;
    case PARAM_BLEND_MULTIPLY: ColourToNode(colour(0xFFFFFFFFu), n->colormultiply); break;
    // Nothing is written to the node for these two, but the function still returns true, so their
    // bits are set in paramFlags.
    case PARAM_MASK:
    case PARAM_SUBJECT: break;
    case PARAM_POSITION: either(0, &n->posx); either(1, &n->posy); break;
    case PARAM_SCALE: either(0, &n->scalex); either(1, &n->scaley); break;
    case PARAM_ORIGIN: either(0, &n->xorigin); either(1, &n->yorigin); break;
    case PARAM_IMAGE_SPEED: {
      // Leaving before anything is written keeps the bit clear, so a parent's image speed can
      // still be copied in by CombineWithParent.
      if (!realTrack || !s->IsTrackEnabled()) return false;
      real(0, &n->imagespeed);
      n->overrideFlags |= 4;
      // -1 stays in place unless the integration below succeeds, so it means that no frame count
      // is known.
      n->imageSpeedFrames = -1;
      if (owner && (owner->type == TRACK_GRAPHIC || owner->type == TRACK_INSTANCE)) {
        const IKeyframeStore* store = owner->GetEffectiveKeyframeStore();
        // Finds the owner's keyframe under the head. The speed is then integrated from the start
        // of that keyframe to the head, for example from 10 to 25 for a keyframe at 10 and a head
        // at 25. A null store gives -1 and is never dereferenced.
        const int32_t i = KeyframeStore_FindKeyAt(store, head, length);
        auto* final = static_cast<CSequenceParameterTrack*>(s->GetFinalTrack());
        float integral;
        if (i >= 0 && final->IntegrateRow(0, store->keyframes[i]->frame, head, &integral))
          n->imageSpeedFrames = integral;
      }
      break;
    }
    case PARAM_IMAGE_INDEX:
      if (!realTrack || !s->IsTrackEnabled()) return false;
      real(0, &n->imageindex);
      n->overrideFlags |= 8;
      break;
    case PARAM_FRAME_SIZE: real(0, &n->frameSizeX); real(1, &n->frameSizeY); break;
    case PARAM_CHARACTER_SPACING: real(0, &n->characterSpacing); break;
    case PARAM_LINE_SPACING: real(0, &n->lineSpacing); break;
    case PARAM_PARAGRAPH_SPACING: real(0, &n->paragraphSpacing); break;
    case PARAM_TEXT_THICKNESS: real(0, &fx.thickness); break;
    case PARAM_TEXT_CORE_COLOUR: textColour(&fx.coreColour, &fx.coreAlpha); break;
    case PARAM_TEXT_GLOW_START: real(0, &fx.glowStart); break;
    case PARAM_TEXT_GLOW_END: real(0, &fx.glowEnd); break;
    case PARAM_TEXT_GLOW_COLOUR: textColour(&fx.glowColour, &fx.glowAlpha); break;
    case PARAM_TEXT_OUTLINE_DIST: real(0, &fx.outlineDist); break;
    case PARAM_TEXT_OUTLINE_COLOUR: textColour(&fx.outlineColour, &fx.outlineAlpha); break;
    case PARAM_TEXT_SHADOW_SOFTNESS: real(0, &fx.shadowSoftness); break;
    case PARAM_TEXT_SHADOW_OFFSET: real(0, &fx.shadowOffsetX); real(1, &fx.shadowOffsetY); break;
    case PARAM_TEXT_SHADOW_COLOUR: textColour(&fx.shadowColour, &fx.shadowAlpha); break;
    default: return false;
  }
  return true;
}

// Values given only by the parent are copied; values both give are combined.
void CombineWithParent(TrackEvalNode* n, const TrackEvalNode* p) {
  // Has to be taken before the flags are merged on the next line; afterwards no bit would be the
  // parent's alone.
  const uint64_t onlyParent = p->paramFlags & ~n->paramFlags;
  n->paramFlags |= p->paramFlags;
  // Tests the merged flags, so it is true when either side gives the value. A value that only the
  // node gives also takes the combining path and meets whatever the parent's field holds.
  const auto has = [&](int32_t id) { return (n->paramFlags & ParamBit(id)) != 0; };
  const auto given = [&](int32_t id) { return (onlyParent & ParamBit(id)) != 0; };
  if (has(PARAM_BLEND_MULTIPLY))
    for (int i = 0; i < 4; ++i)
      n->colormultiply[i] = given(PARAM_BLEND_MULTIPLY) ? p->colormultiply[i] : n->colormultiply[i] * p->colormultiply[i];
  // Added colours are summed without a clamp: 0.7 under 0.6 gives 1.3.
  if (has(PARAM_BLEND_ADD))
    for (int i = 0; i < 4; ++i) n->coloradd[i] = given(PARAM_BLEND_ADD) ? p->coloradd[i] : n->coloradd[i] + p->coloradd[i];
  // The flag chooses between sum and product. A gain of 0.5 under a parent's 0.5 becomes 0.25,
  // while an image index of 2 under a parent's 3 becomes 5.
  const struct {
    int32_t id;
    float TrackEvalNode::*field;
    bool add;
  } scalars[] = {{PARAM_GAIN, &TrackEvalNode::gain, false},
                 {PARAM_PITCH, &TrackEvalNode::pitch, false},
                 {PARAM_FALLOFF, &TrackEvalNode::falloff, false},
                 {PARAM_IMAGE_SPEED, &TrackEvalNode::imagespeed, false},
                 {PARAM_IMAGE_INDEX, &TrackEvalNode::imageindex, true}};
  for (const auto& s : scalars) {
    if (!has(s.id)) continue;
    if (given(s.id)) n->*s.field = p->*s.field;
    else if (s.add) n->*s.field += p->*s.field;
    else n->*s.field *= p->*s.field;
  }
}

}  // namespace

// ---- the stack ---------------------------------------------------------------------------------

void SequenceEval_PushTrack(TdObjectBase* object) {
  // Once one push is lost, later ones are counted as lost too, even if memory is available again.
  // Storing one would put a held entry above a lost one, and the pops could no longer be paired.
  // Capacity goes 0, 1, 2, 4 and so on.
  if (g_lost > 0 || (g_depth == g_capacity && !MM_GrowArray(g_stack, g_capacity, g_capacity ? g_capacity * 2 : 1))) {
    ++g_lost;
    return;
  }
  g_stack[g_depth++] = object;
}

void SequenceEval_PopTrack() {
  // Lost pushes are the newest, so they are popped first. A pop on an empty stack does nothing.
  if (g_lost > 0) --g_lost;
  else if (g_depth > 0) --g_depth;
}

int32_t SequenceEval_Depth() { return g_depth + g_lost; }
TdObjectBase* SequenceEval_At(int32_t i) { return i >= 0 && i < g_depth ? g_stack[i] : nullptr; }

// Compares by identity and sees held entries only, so a push that was lost is not found here.
bool SequenceEval_Holds(const TdObjectBase* object) {
  for (int32_t i = 0; i < g_depth; ++i)
    if (g_stack[i] == object) return true;
  return false;
}

int32_t SequenceEval_SequenceDepth() {
  if (g_lost > 0) return INT32_MAX;
  int32_t n = 0;
  // Reads every held entry, so a pushed object must be non-null and stay alive until its pop.
  for (int32_t i = 0; i < g_depth; ++i)
    if (g_stack[i]->objectKind == OBJECT_KIND_SEQUENCE) ++n;
  return n;
}

SequencePath SequenceEval_CurrentPath() {
  SequencePath p;
  p.count = g_depth;
  p.objects = g_stack;
  return p;
}

// ---- keyframe lookups --------------------------------------------------------------------------

namespace {
// The end is exclusive. A keyframe at 10 with length 5 covers 10 up to but not including 15; a
// stretch keyframe ignores its length and runs to the start of the next one.
float WindowEnd(const IKeyframeStore* store, int32_t i) {
  const KeyframeBase* k = store->keyframes[i];
  if (!k->stretch) return k->frame + k->length;
  return i + 1 < store->keyframeCount ? store->keyframes[i + 1]->frame : k->frame + kUnbounded;
}
bool InWindow(const IKeyframeStore* store, int32_t i, float position) {
  return position >= store->keyframes[i]->frame && position < WindowEnd(store, i);
}
}  // namespace

// A binary search that needs the keyframes sorted by frame with windows that don't overlap. With
// length 5 keyframes at 0, 10, 20 and 30, position 12 tries index 2, then finds index 1. Position
// 7 narrows down to index 0, whose window ends at 5, and gives -1.
int32_t KeyframeStore_FindKeyAt(const IKeyframeStore* store, float position, float length) {
  if (!store || store->keyframeCount == 0) return -1;
  const int32_t count = store->keyframeCount;
  int32_t lo = 0, hi = count, mid = count / 2;
  while (lo != mid) {
    if (InWindow(store, mid, position)) return mid;
    if (position < store->keyframes[mid]->frame) hi = mid;
    else lo = mid;
    mid = (lo + hi) / 2;
  }
  // The loop stops as soon as mid equals lo, before that index is tested, so it is tested here.
  // With a single keyframe this is the only test.
  if (InWindow(store, mid, position)) return mid;
  // Closes the half-open window at the very end: with length 60, a last keyframe covering 50 to 60
  // also holds position 60.
  if (mid == count - 1 && position == length && WindowEnd(store, mid) == length) return mid;
  return -1;
}

float KeyframeStore_GetKeyDuration(const IKeyframeStore* store, int32_t index, float defaultEnd) {
  if (!store || index < 0 || index >= store->keyframeCount) return 0;
  const KeyframeBase* k = store->keyframes[index];
  if (!k->stretch) return k->length;
  const float end = index + 1 < store->keyframeCount ? store->keyframes[index + 1]->frame : defaultEnd;
  // A stretch keyframe at 0 followed by one at 10 gives 9, whereas a keyframe that doesn't stretch
  // gives its full length.
  return end - k->frame - 1;
}

// ---- parameters --------------------------------------------------------------------------------

void Track_EvaluateParameters(CSequenceBaseTrack* track, float head, float length, TrackEvalNode* node,
                              uint32_t inheritMask) {
  // The origin is cleared on every evaluation, while other fields keep their last value when no
  // track writes them. That is how a creation-only value survives the passes that skip it.
  node->xorigin = node->yorigin = 0;
  node->paramFlags = 0;
  node->overrideFlags = 0;
  const uint32_t originBit = uint32_t(1) << PARAM_ORIGIN;
  // The mask holds the ids whose creation-only value was already applied. A bit missing from
  // inheritMask is dropped, which makes that value apply again. The origin bit is never kept,
  // because the field was just cleared.
  uint32_t mask = inheritMask & uint32_t(node->paramMask) & ~originBit;
  for (CSequenceBaseTrack* s = track->tracks; s; s = s->next) {
    if (!IsParameterTrack(s->type) || !s->IsTrackEnabled()) continue;
    const int32_t k = s->subType;
    // Ids past 31 never stay in the 32-bit mask: their creation-only tracks apply every time.
    const uint32_t bit = k >= 0 && k < 32 ? uint32_t(1) << k : 0;
    if (s->creationOnly) {
      if (mask & bit) continue;
      // An earlier track of the same id in this pass wins over a creation-only one.
      if (k >= 0 && k < 64 && (node->paramFlags & ParamBit(k))) continue;
      mask |= bit;
    } else {
      mask &= ~bit;
    }
    // An id outside 0 to 63 has no bit in paramFlags and must not reach ParamBit.
    if (k < 0 || k >= 64) continue;
    if (EvaluateParameter(s, k, head, length, node, track)) node->paramFlags |= ParamBit(k);
  }
  node->paramMask = inheritMask & mask & ~originBit;
}

// ---- the walk ----------------------------------------------------------------------------------

void Sequence_EvaluateTracks(SequencePlacement* placement, CSequence* sequence, CSequenceInstance* instance,
                             TrackEvalNode** nodeSlot, CSequenceBaseClass* owner, const Matrix44& world,
                             CSequenceBaseTrack* parentTrack, CSequenceBaseTrack* tracks, float head,
                             float lastHead, float direction, bool force) {
  // An owner of another kind marks the top level, where there is no parent node to combine with.
  TrackEvalNode* ownerNode = owner && owner->objectKind == OBJECT_KIND_EVAL_NODE ? static_cast<TrackEvalNode*>(owner) : nullptr;
  for (CSequenceBaseTrack* track = tracks; track; track = track->next) {
    // Skipped tracks are neither pushed nor given a node. A node therefore belongs to a position
    // among the evaluated tracks, and its track is set again on every pass.
    if (IsParameterTrack(track->type) || !track->IsTrackEnabled()) continue;
    SequenceEval_PushTrack(track);
    TrackEvalNode* node = *nodeSlot;
    if (!node) {
      node = new TrackEvalNode();
      if (!node || !node->textEffects) {
        // Without memory for its node the track (and what it holds) waits for a later evaluation.
        SequenceObject_Discard(node);
        SequenceEval_PopTrack();
        // The nodes form a chain through next, so the tracks after this one have no slot to hang a
        // node on either.
        return;
      }
      node->parent = ownerNode;
      GC_WriteBarrier(owner, node);
      *nodeSlot = node;
    }
    node->track = track;
    bool reevaluated = false;
    if (force || !(node->lastEvaluatedHead == head)) {
      // A bit is clear when the parent gave the id and not as a creation-only value.
      // CombineWithParent changes the child's field in place, so the child must read its own value
      // again there: 0.5 under 0.5 is stored as 0.25, and combining that again would give 0.125.
      const uint32_t inherit =
          ownerNode ? uint32_t(~ownerNode->paramFlags | ownerNode->paramMask) : 0xFFFFFFFFu;
      Track_EvaluateParameters(track, head, sequence->length, node, inherit);
      node->lastEvaluatedHead = head;
      reevaluated = true;
    }
    StepContext ctx{placement, sequence, instance, node, track, head, lastHead, direction, force, reevaluated};
    // These steps run before the matrix is rebuilt, so what they change in the node's transform
    // still counts. A sequence track is called a second time below, with its world matrix.
    if (track->type == TRACK_GRAPHIC) SequenceEval_GraphicTrack(ctx);
    else if (track->type == TRACK_SEQUENCE) SequenceEval_SequenceTrack(ctx, nullptr);
    // Combining must follow a fresh read of the parameters; on an unchanged node it would apply
    // the parent twice.
    if (reevaluated) {
      node->RebuildMatrix();
      if (ownerNode) {
        // Children are shifted by the parent's origin after their own transform, so an origin of
        // (16, 16) moves them by 16 on both axes. Bit 0 of the parent track's traits turns the
        // shift off.
        if (!(parentTrack && (parentTrack->traits & 1))) {
          Matrix44 t = Matrix44::Identity();
          t.m[12] = ownerNode->xorigin;
          t.m[13] = ownerNode->yorigin;
          Matrix44 out;
          Matrix_Multiply(&out, node->matrix, t);
          node->matrix = out;
        }
        CombineWithParent(node, ownerNode);
      }
    }
    // Computed even when the node was not re-evaluated, so a changed world matrix still reaches
    // the steps. The context only points at this local, so the pointer is good for this iteration
    // alone.
    Matrix44 w;
    Matrix_Multiply(&w, node->matrix, world);
    ctx.world = &w;
    switch (track->type) {
      case TRACK_AUDIO: SequenceEval_AudioTrack(ctx); break;
      case TRACK_SEQUENCE: SequenceEval_SequenceTrack(ctx, &w); break;
      case TRACK_INSTANCE: SequenceEval_InstanceTrack(ctx); break;
      case TRACK_TEXT: SequenceEval_TextTrack(ctx); break;
      case TRACK_PARTICLE: SequenceEval_ParticleTrack(ctx); break;
      default: break;
    }
    // Passing reevaluated as force makes the children follow, since their values contain this
    // node's. The track is still on the stack, so paths taken below include it.
    if (track->tracks)
      Sequence_EvaluateTracks(placement, sequence, instance, &node->firstChild, node, w, track, track->tracks, head,
                              lastHead, direction, reevaluated);
    SequenceEval_PopTrack();
    nodeSlot = &node->next;
  }
}
