// Sequence playback: the head's advance and wrap, the element's transform, and the order of one
// update of a sequence element's instance.
#include "runtime/sequences/playback/evaluation.h"

#include <cmath>

#include "runtime/audio/interface/audio_interface.h"
#include "runtime/core/hash.h"
#include "runtime/sequences/playback/sequence_hooks.h"
#include "runtime/sequences/playback/track_steps.h"

// Drives one playing sequence per call of Sequence_UpdatePlacement: jobs of the first update, head
// advance, wrap, track evaluation, instance changes, events, and finally the work of finishing.
// The sequence is on the evaluation stack throughout, because the paths that identify voices and
// game instances are taken from that stack. Pause and resume act on the voices and flags between
// updates. The hook table lives in a function-local static, so it exists from its first use and
// all callers share it.
SequenceHooks& Sequence_Hooks() {
  static SequenceHooks hooks;
  return hooks;
}

void Sequence_WrapHeadPosition(const CSequence* sequence, float* head, float* direction, bool* finished,
                               bool* wrapped) {
  *finished = false;
  // finished has been reset by now but wrapped is only ever set to true, so callers must
  // initialise it themselves.
  if (!sequence) return;
  const float length = sequence->length;
  float& h = *head;
  switch (sequence->loopmode) {
    // Stops at an end, and counts as finished only when the head is moving towards that end: a
    // head at 0 playing forwards goes on.
    case 0:
      if (h <= 0) {
        h = 0;
        if (*direction < 0) *finished = *wrapped = true;
      } else if (h >= length) {
        h = length;
        if (*direction > 0) *finished = *wrapped = true;
      }
      break;
    case 1:
      if (h < 0 || h >= length) {
        *wrapped = true;
        h = Math_WrapFloat(h, length);
      }
      break;
    case 2:
      if (h < 0 || h >= length) {
        if (h < 0) h = -h;
        // For length 10 and head 13 the remainder is 3 and the pass is floor(1.3) = 1, odd, so the
        // head becomes 7 going backwards. A head of -3 mirrors to 3 on pass 0 and goes forwards.
        const float r = Math_WrapFloat(h, length);
        // Which pass the head is on, odd or even; in double, where any float over a denormal
        // length stays finite.
        const bool odd = length != 0 && std::fmod(std::floor(double(h) / double(length)), 2.0) >= 1.0;
        if (odd) {
          h = length - r;
          *direction = -1;
        } else {
          h = r;
          *direction = 1;
        }
        *wrapped = true;
      }
      break;
    default: break;
  }
}

namespace {

// T(-origin) x S(scale) x R(angle) x T(layer + element position); identity when all are neutral.
Matrix44 ElementTransform(const CSequence* s, const SequencePlacement& p) {
  Matrix44 m = Matrix44::Identity();
  if (s->xorigin == 0 && s->yorigin == 0 && p.x == 0 && p.y == 0 && p.angle == 0 && p.xscale == 1 &&
      p.yscale == 1 && p.layerX == 0 && p.layerY == 0)
    return m;
  m.m[12] = -s->xorigin;
  m.m[13] = -s->yorigin;
  Matrix44 scale = Matrix44::Identity();
  scale.m[0] = p.xscale;
  scale.m[5] = p.yscale;
  Matrix44 rot, t;
  Matrix_BuildRotationZ(&rot, p.angle);
  Matrix_Multiply(&t, m, scale);
  Matrix_Multiply(&m, t, rot);
  // Added after scale and rotation so that neither affects the position. Origin 8, scale 2, angle
  // 0 and position 100 give -16 + 100 = 84, which puts the origin point exactly at 100.
  m.m[12] += p.layerX + p.x;
  m.m[13] += p.layerY + p.y;
  return m;
}

}  // namespace

void Sequence_UpdatePlacement(CSequenceInstance* inst, SequencePlacement* placement, bool drawingPass) {
  if (!inst || !placement) return;
  // A pending change forces an update even while drawing, paused or finished. A paused instance
  // that has not started still passes, so its emitters and instances get made.
  if (placement->changeMask == 0 && (drawingPass || inst->finished || (inst->paused && inst->started))) return;
  const double fps = Sequence_GameSpeed();
  inst->wrapped = false;
  CSequence* s = CSequenceManager::GetSequence(inst->sequenceIndex);
  if (!inst->started && s) {
    // Pushed for the spawning too, so the paths stored there match those looked up during
    // evaluation.
    SequenceEval_PushTrack(s);
    SequenceInstance_SpawnTrackInstances(inst, s->tracks, -1, -1, placement->layerId);
    SequenceInstance_SpawnAudioEmitters(inst, s->tracks);
    SequenceEval_PopTrack();
  }
  inst->started = true;
  if (!s) return;
  SequenceEval_PushTrack(s);
  inst->lastHeadPosition = inst->headPosition;
  // Taken before the wrap, so the update that finishes the sequence still queues its events.
  const bool running = !inst->paused && !inst->finished;
  if (!drawingPass && running) {
    float step = s->playbackSpeed;
    // Type 0 is divided by the game speed: 30 at a game speed of 60 moves the head by 0.5; other
    // types add the speed as it is.
    if (s->playbackSpeedType == 0) step = float(double(step) / fps);
    inst->headPosition += inst->speedScale * inst->headDirection * step;
  }
  bool finishedNow = false, wrappedNow = false;
  Sequence_WrapHeadPosition(s, &inst->headPosition, &inst->headDirection, &finishedNow, &wrappedNow);
  inst->wrapped = wrappedNow;
  const Matrix44 m = ElementTransform(s, *placement);
  Sequence_EvaluateTracks(placement, s, inst, &inst->rootNode, inst, m, nullptr, s->tracks, inst->headPosition,
                          inst->lastHeadPosition, inst->headDirection, false);
  // Evaluation only gathers changes; they are carried out here, before the events are queued.
  SequenceInstance_ApplyInstanceChanges();
  if (!drawingPass && running) {
    Sequence_QueueMessageEvents(inst, s, placement->elementId, fps);
    Sequence_QueueMomentEvents(inst, s, placement->elementId, fps);
  }
  if (finishedNow) {
    SequenceInstance_SetTrackInstancesAttached(inst, false);
    SequenceInstance_StopVoices(inst);
  }
  inst->finished = finishedNow;
  // Cleared last, since evaluation reads the mask; left set, it would force every later update.
  placement->changeMask = 0;
  SequenceEval_PopTrack();
}

void SequenceInstance_Pause(CSequenceInstance* inst) {
  if (!inst || inst->paused) return;
  inst->paused = true;
  inst->audioVoices.ForEach([&](AudioVoiceMap::Entry& e) {
    // Leaves out keys without a voice and voices that are already paused.
    if (e.value.voice == -1 || AudioIF_IsPaused(e.value.voice)) return;
    AudioIF_PauseSound(e.value.voice);
  });
  SequenceInstance_SetTrackInstancesAttached(inst, false);
}

void SequenceInstance_Resume(CSequenceInstance* inst) {
  if (!inst || !inst->paused) return;
  inst->paused = false;
  inst->audioVoices.ForEach([&](AudioVoiceMap::Entry& e) {
    // The voice ids were kept through the pause, so the same sounds continue.
    if (e.value.voice != -1 && AudioIF_IsPaused(e.value.voice)) AudioIF_ResumeSound(e.value.voice);
  });
}
