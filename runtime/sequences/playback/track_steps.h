// The work of each track kind during the evaluation walk, and the per-instance jobs that prepare
// and release what the audio and instance tracks drive. Internal to playback.
#pragma once
#include "runtime/sequences/playback/evaluation.h"
#include "runtime/sequences/sequence.h"

struct StepContext {
  SequencePlacement* placement;
  CSequence* sequence;  // the sequence whose timeline head and lastHead lie on
  CSequenceInstance* instance;
  TrackEvalNode* node;
  CSequenceBaseTrack* track;
  float head, lastHead, direction;
  bool force;
  bool reevaluated;
  const Matrix44* world = nullptr;  // set for the steps after the transform
};

void SequenceEval_GraphicTrack(StepContext& c);
// world null: the step before the transform; else the nested sequence's evaluation under it.
void SequenceEval_SequenceTrack(StepContext& c, const Matrix44* world);
void SequenceEval_AudioTrack(StepContext& c);
void SequenceEval_InstanceTrack(StepContext& c);
void SequenceEval_TextTrack(StepContext& c);
void SequenceEval_ParticleTrack(StepContext& c);

// The ping-pong / loop / clamp fold of a position on a sequence's timeline.
float Sequence_FoldPosition(const CSequence* sequence, float position, float* direction);
