// Sequence events: message keys broadcast to the room, moment keys calling their methods, and
// the script methods a sequence runs around its instances' lives.
#include <cmath>
#include <cstring>
#include <vector>

#include "runtime/code/methods.h"
#include "runtime/core/objects/object_classes.h"
#include "runtime/core/value.h"
#include "runtime/ds/ds_map.h"
#include "runtime/sequences/playback/evaluation.h"
#include "runtime/sequences/playback/sequence_hooks.h"
#include "runtime/sequences/sequence.h"

namespace {

struct MessageEntry {
  KeyframeBase* keyframe;
  int32_t id;
};
struct MomentEntry {
  KeyframeBase* keyframe;
  CSequenceInstance* instance;
};

// The queues keep their capacity from step to step.
std::vector<MessageEntry> g_messages;
// Moments keep the instance rather than an element id, because the method is called with that
// instance as self.
std::vector<MomentEntry> g_moments;
std::vector<MessageEntry> g_spriteMessages;
int32_t g_eventData = -1;

// Appends the keyframes of `store` crossed by a head moving from `from` to `to`.
template <class F>
void Crossed(IKeyframeStore* store, int32_t loopmode, float step, float length, float from, float to, float direction,
             bool wrapped, F&& add) {
  if (!store || store->keyframeCount == 0) return;
  // A negative step turns the direction round and then counts by its size: -2 going forwards is 2
  // going backwards.
  if (step < 0) direction = -direction;
  step = std::fabs(step);
  int32_t firsts[2], lasts[2];
  // The reciprocal is replaced by 0 for a zero step to avoid dividing by zero; a step of 0.5 gives
  // 2.
  store->GetCrossedKeyframeRanges(loopmode, step != 0 ? 1.0f / step : 0.0f, length, from, to, direction, firsts, lasts,
                                  true, wrapped);
  // The move may yield up to two index ranges, and a first index of -1 marks one that is not used.
  for (int seg = 0; seg < 2; ++seg) {
    if (firsts[seg] == -1) continue;
    // Keys are added in the order the head met them, so a range from 5 to 3 adds 5, 4, 3. The end
    // is tested after adding, so a range of one key adds it once.
    const int32_t d = lasts[seg] >= firsts[seg] ? 1 : -1;
    for (int32_t k = firsts[seg];; k += d) {
      add(store->At(k));
      if (k == lasts[seg]) break;
    }
  }
}

// Speed type 0 is divided by the frame rate, so 30 at 60 fps is a step of 0.5; other types are
// taken as they are. A speedScale of 0 is ignored and does not stop the sequence.
float StepOf(const CSequence* s, double fps, float speedScale) {
  float step = s->playbackSpeed;
  if (s->playbackSpeedType == 0) step = float(double(step) / fps);
  if (speedScale != 0) step *= speedScale;
  return step;
}

// Both ends of the move come from the instance, so the head must have been advanced, and its last
// position kept, before events are queued.
template <class F>
void QueueFrom(IKeyframeStore* store, CSequenceInstance* inst, CSequence* s, double fps, F&& add) {
  Crossed(store, s->loopmode, StepOf(s, fps, inst->speedScale), s->length, inst->lastHeadPosition, inst->headPosition,
          inst->headDirection, inst->wrapped, add);
}

// Calls a method value with the sequence instance as self and other, its bound self cleared.
void CallMethod(RValue* method, CSequenceInstance* inst) {
  if (!method || !Object_IsMethodValue(*method)) return;
  auto* ref = static_cast<CScriptRef*>(method->pObj);
  // The old bound self is released before it is overwritten. The change is made in the method
  // value itself and is not undone after the call.
  RValue::FreeIfOwning(ref->boundSelf);
  ref->boundSelf.ConstructUndefined();
  RValue result;
  result.ConstructUndefined();
  // The cast goes through TdObjectBase first, so that the pointer is adjusted to that base before
  // it is reinterpreted.
  CInstance* self = reinterpret_cast<CInstance*>(static_cast<TdObjectBase*>(inst));
  Code_CallValue(self, self, &result, method, 0, nullptr);
  RValue::FreeIfOwning(result);
}

void Dispatch(std::vector<MessageEntry>& queue, const char* type) {
  // The broadcast below runs outside code that may add to this queue. Indexing, reading the size
  // again and copying the entry stay valid if the vector reallocates, and entries added meanwhile
  // are handled in the same pass.
  for (size_t q = 0; q < queue.size(); ++q) {
    const MessageEntry entry = queue[q];
    if (!entry.keyframe) continue;
    auto* key = KeyAs<CMessageEventKey>(entry.keyframe->GetFirstKey());
    if (!key) continue;
    for (int32_t t = 0; t < key->eventCount; ++t) {
      const char* text = key->events[t] ? key->events[t] : "";
      // Each text gets its own map, which exists only during its broadcast. Handlers reach it
      // through Sequence_EventData and must not keep the index.
      g_eventData = DSMap_CreateWithEntries(3, "event_type", 0.0, type, "element_id", double(entry.id), nullptr,
                                            "message", 0.0, text);
      if (Sequence_Hooks().broadcastMessage) Sequence_Hooks().broadcastMessage();
      if (g_eventData != -1) DSMap_DestroyByIndex(g_eventData);
      g_eventData = -1;
    }
  }
}

}  // namespace

// The sprite queue is not touched here; it has its own clear function.
void Sequence_ResetEventQueues() {
  g_messages.clear();
  g_moments.clear();
}

void Sequence_QueueMessageEvents(CSequenceInstance* inst, CSequence* s, int32_t elementId, double fps) {
  QueueFrom(s->messageEventKeyframes, inst, s, fps, [&](KeyframeBase* k) { g_messages.push_back({k, elementId}); });
}

void Sequence_QueueMomentEvents(CSequenceInstance* inst, CSequence* s, int32_t, double fps) {
  QueueFrom(s->momentKeyframes, inst, s, fps, [&](KeyframeBase* k) { g_moments.push_back({k, inst}); });
}

void Sequence_QueueSpriteMessages(CSequence* q, int32_t ownerId, double fps, float speedFactor, float direction,
                                  float previous, float head) {
  float step = q->playbackSpeed;
  if (q->playbackSpeedType == 0) step = float(double(step) / fps);
  if (speedFactor != 0) step *= speedFactor;
  Crossed(q->messageEventKeyframes, q->loopmode, step, q->length, previous, head, direction, false,
          [&](KeyframeBase* k) { g_spriteMessages.push_back({k, ownerId}); });
}

// Only the first track is looked at. A store that is returned has at least one keyframe, which
// Sequence_SpriteFrameToHead relies on.
IKeyframeStore* Sequence_SpriteFramesStore(CSequence* q) {
  IKeyframeStore* store = q && q->tracks && q->tracks->type == TRACK_SPRITE_FRAMES
                              ? q->tracks->GetEffectiveKeyframeStore()
                              : nullptr;
  return store && store->keyframeCount > 0 ? store : nullptr;
}

float Sequence_SpriteFrameToHead(CSequence* q, float frame, float* framesToHead) {
  if (framesToHead) *framesToHead = 1;
  IKeyframeStore* store = Sequence_SpriteFramesStore(q);
  if (!store) return frame;
  const int32_t last = store->keyframeCount - 1;
  const float whole = std::floor(frame);
  // The key index is clamped but the fraction is not, so a frame outside the range extrapolates
  // from the first or last key. With key 1 at 10 and a span of 4, frame 1.5 gives 10 + 0.5 * 4 =
  // 12.
  const int32_t k = whole < 0 ? 0 : (whole > float(last) ? last : int32_t(whole));
  const float span = KeyframeStore_GetKeyDuration(store, k, q->length);
  if (framesToHead) *framesToHead = span;
  return store->At(k)->frame + (frame - float(k)) * span;
}

void Sequence_QueueSpriteFrameMessages(CSequence* q, int32_t ownerId, double fps, float fromFrame, float frames) {
  if (!q || frames == 0 || !q->messageEventKeyframes || q->messageEventKeyframes->keyframeCount == 0) return;
  float span = 1;
  const float previous = Sequence_SpriteFrameToHead(q, fromFrame, &span);
  // The whole move uses the span of the starting key, even if it runs into keys of another length.
  float head = previous + frames * span;
  // The head moves the way the frames do.
  float direction = frames < 0 ? -1.0f : 1.0f;
  bool finished = false, wrapped = false;
  // May change both head and direction, so it has to run before the crossed keys are looked up.
  Sequence_WrapHeadPosition(q, &head, &direction, &finished, &wrapped);
  // The sprite's own playback speed is the speed factor.
  Sequence_QueueSpriteMessages(q, ownerId, fps, q->playbackSpeed, direction, previous, head);
}

// Dispatching does not empty a queue. Without a reset or clear before the next dispatch, the same
// events would be sent again.
void Sequence_DispatchMessageEvents() { Dispatch(g_messages, "sequence event"); }
void Sequence_DispatchSpriteEvents() { Dispatch(g_spriteMessages, "sprite event"); }
void Sequence_ClearSpriteEvents() { g_spriteMessages.clear(); }

void Sequence_DispatchMoments() {
  for (size_t q = 0; q < g_moments.size(); ++q) {
    // Copied for the same reason as in Dispatch: the called method may cause the queue to grow.
    const MomentEntry entry = g_moments[q];
    if (!entry.keyframe || !entry.instance) continue;
    CTrackKeyBase* key = entry.keyframe->GetFirstKey();
    if (key) CallMethod(key->FindOwnMemberByName("event"), entry.instance);
  }
}

int32_t Sequence_EventData() { return g_eventData; }

// A null instance or an index without a sequence ends here, and CallMethod ignores a member that
// is not a method.
void Sequence_PerformNamedMethod(CSequenceInstance* inst, const char* member) {
  CSequence* s = inst ? CSequenceManager::GetSequence(inst->sequenceIndex) : nullptr;
  if (!s) return;
  CallMethod(s->FindOwnMemberByName(member), inst);
}

void Sequence_PerformInstanceEvent(CSequenceInstance* inst, int32_t type, int32_t subtype) {
  // Stays null for an unlisted type or step subtype, and then nothing is called.
  const char* name = nullptr;
  switch (type) {
    case 0: name = "event_create"; break;
    case 1: name = "event_destroy"; break;
    case 12: name = "event_clean_up"; break;
    case 3: name = subtype == 0 ? "event_step" : subtype == 1 ? "event_step_begin" : subtype == 2 ? "event_step_end" : nullptr; break;
    default: break;
  }
  if (name) Sequence_PerformNamedMethod(inst, name);
}
