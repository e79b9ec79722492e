// Evaluation of a playing sequence's tracks at one head position, and playback of the sequence
// elements that show them.
//
// Evaluation walks the track lists depth first. Every enabled track that is not a parameter track
// gets the node at its position in the list's node chain (made on first need), filled from its
// parameter sub-tracks when the head moved (or the parent was re-evaluated), combined with its
// parent node, given a world matrix and handed to its kind's step: sprites, sounds, game
// instances, text effects, particles and nested sequences.
//
// The evaluation stack holds the sequence, the tracks, keyframes, keys and nested sequences being
// handled; a copy of it (a path) names one key of one keyframe of one track in one nesting and
// keys the instance's voices and driven game instances. Paths compare by their objects, not by
// their hash. A nested sequence already on the stack is not entered again and nesting stops at
// kMaxSequenceNesting sequences, so sequences that name themselves or each other end.
#pragma once
#include <cstdint>

#include "runtime/graphics/matrix.h"
#include "runtime/sequences/playback/eval_node.h"

class CSequence;
struct SequencePath;
class CSequenceInstance;
class CSequenceBaseTrack;
class IKeyframeStore;

constexpr int32_t kMaxSequenceNesting = 32;

// Where a sequence element sits and how it is drawn: the element's fields that playback reads.
struct SequencePlacement {
  int32_t elementId = -1;
  int32_t layerId = -1;
  float layerX = 0, layerY = 0;
  float x = 0, y = 0;
  float angle = 0;
  float xscale = 1, yscale = 1;
  uint32_t blend = 0xFFFFFFFFu;  // 0x00BBGGRR
  float alpha = 1;
  uint64_t changeMask = 0;  // cleared by an update that ran
};

// ---- the evaluation stack ----
// A push without memory for the stack's growth is counted but not held: the depth counts it,
// the path and At do not, and the sequence depth reads as INT32_MAX until it is popped.
void SequenceEval_PushTrack(TdObjectBase* object);
void SequenceEval_PopTrack();
int32_t SequenceEval_Depth();
TdObjectBase* SequenceEval_At(int32_t i);
// Is the sequence on the stack? How many sequences does the stack hold?
bool SequenceEval_Holds(const TdObjectBase* object);
int32_t SequenceEval_SequenceDepth();
// The current stack as a path (borrowing the stack: valid until the next push).
SequencePath SequenceEval_CurrentPath();

// ---- keyframe lookups ----
// The keyframe whose window holds the position ([frame, frame + span), a last stretch keyframe
// unbounded; a keyframe ending exactly at `length` also holds `length`); -1 when none.
int32_t KeyframeStore_FindKeyAt(const IKeyframeStore* store, float position, float length);
float KeyframeStore_GetKeyDuration(const IKeyframeStore* store, int32_t index, float defaultEnd);

// ---- evaluation ----
void Sequence_EvaluateTracks(SequencePlacement* placement, CSequence* sequence, CSequenceInstance* instance,
                             TrackEvalNode** nodeSlot, CSequenceBaseClass* owner, const Matrix44& world,
                             CSequenceBaseTrack* parentTrack, CSequenceBaseTrack* tracks, float head,
                             float lastHead, float direction, bool force);
void Track_EvaluateParameters(CSequenceBaseTrack* track, float head, float length, TrackEvalNode* node,
                              uint32_t inheritMask);

// ---- playback ----
// Game steps per second (the frame timer's rate) and frames drawn in the last second; 60 when
// the hooks are empty.
double Sequence_GameSpeed();
double Sequence_FramesLastSecond();
// Applies the playback mode to a head: clamps a one-shot (finishing it at the end it moves
// towards), wraps a loop, folds a ping-pong (setting the direction). finished is set false on
// entry; wrapped is only ever set true.
void Sequence_WrapHeadPosition(const CSequence* sequence, float* head, float* direction, bool* finished,
                               bool* wrapped);
// One update of a sequence element's instance: advance (unless drawing, paused or finished),
// wrap, place, evaluate, queue crossed events, release on finishing.
void Sequence_UpdatePlacement(CSequenceInstance* instance, SequencePlacement* placement, bool drawingPass);
void SequenceInstance_Pause(CSequenceInstance* instance);
void SequenceInstance_Resume(CSequenceInstance* instance);

// ---- track-kind jobs of an instance ----
void SequenceInstance_SpawnAudioEmitters(CSequenceInstance* instance, CSequenceBaseTrack* tracks);
// objectFilter -1: first update; -3 every object; else that object (replaced by `replacement`).
void SequenceInstance_SpawnTrackInstances(CSequenceInstance* instance, CSequenceBaseTrack* tracks,
                                          int32_t objectFilter, int32_t replacement, int32_t layerId);
void SequenceInstance_SetTrackInstancesAttached(CSequenceInstance* instance, bool attach);
void SequenceInstance_ReleaseTrackInstances(CSequenceInstance* instance);
void SequenceInstance_StopVoices(CSequenceInstance* instance);
// Frees the emitters the instance's sound keys were given (when the instance goes), so that
// their slots serve later emitters.
void SequenceInstance_FreeEmitters(CSequenceInstance* instance);
// Hands the instance changes gathered so far to the world's applier (instance_changes.h) and
// keeps the ids of the instances it made; the jobs above and an update call it when they end.
void SequenceInstance_ApplyInstanceChanges();

// ---- events ----
// The step's message-event and moment queues: reset, filled by updates, dispatched.
void Sequence_ResetEventQueues();
void Sequence_QueueMessageEvents(CSequenceInstance* instance, CSequence* sequence, int32_t elementId, double fps);
void Sequence_QueueMomentEvents(CSequenceInstance* instance, CSequence* sequence, int32_t elementId, double fps);
void Sequence_QueueSpriteMessages(CSequence* sequence, int32_t ownerId, double fps, float speedFactor,
                                  float direction, float previous, float head);
// The sprite's frame sequence (a sprite of two frames or more that has one), or null.
CSequence* Sequence_SpriteFrames(int32_t sprite);
// The keyframes of a sprite frame sequence's first track when it is a sprite-frames track with
// keyframes; null otherwise.
IKeyframeStore* Sequence_SpriteFramesStore(CSequence* spriteSequence);
// The head position on a sprite's frame sequence of a frame index (fraction included), through
// its sprite-frames track when it has one; framesToHead gets the head span of one frame there.
float Sequence_SpriteFrameToHead(CSequence* spriteSequence, float frame, float* framesToHead);
// The frame animation of an instance or layer sprite moved `frames` from `fromFrame`: the head on
// the sprite's frame sequence follows (wrapped by its playback mode) and the message keys crossed
// are queued as sprite messages of `ownerId`.
void Sequence_QueueSpriteFrameMessages(CSequence* spriteSequence, int32_t ownerId, double fps, float fromFrame,
                                       float frames);
void Sequence_DispatchMessageEvents();
void Sequence_DispatchMoments();
void Sequence_DispatchSpriteEvents();
void Sequence_ClearSpriteEvents();
// The map index of the broadcast being dispatched; -1 outside one.
int32_t Sequence_EventData();
// Calls the sequence's script method of that event (create, destroy, clean_up, step ...) with the
// instance as self; nothing when the sequence, member or method is missing.
void Sequence_PerformInstanceEvent(CSequenceInstance* instance, int32_t type, int32_t subtype);
void Sequence_PerformNamedMethod(CSequenceInstance* instance, const char* member);
