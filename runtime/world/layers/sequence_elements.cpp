/*
 * Pairs sequence elements on a room's layers with the sequence instances that play for them.
 * Layer_InstantiateSequenceElement makes the pair and Layer_ReleaseSequenceElement undoes it; the
 * element holds its instance by index, which is looked up again on each use. In a step,
 * SequenceRoom_Update updates the listed elements first and only then dispatches message events
 * and moments. Playback's decisions about game instances arrive as SequenceInstanceChange records,
 * which are applied only to instances that still live.
 */
#include "runtime/world/layers/sequence_elements.h"

#include "runtime/core/console.h"
#include "runtime/particles/particles.h"
#include "runtime/sequences/playback/evaluation.h"
#include "runtime/sequences/playback/instance_changes.h"
#include "runtime/sequences/playback/sequence_hooks.h"
#include "runtime/sequences/sequence.h"
#include "runtime/world/dispatch/event.h"
#include "runtime/world/dispatch/event_dispatch.h"
#include "runtime/world/dispatch/event_pass.h"
#include "runtime/world/instances/instance.h"
#include "runtime/world/instances/instance_life.h"
#include "runtime/world/instances/instance_walk.h"
#include "runtime/world/layers/layer.h"
#include "runtime/world/layers/layer_elements.h"
#include "runtime/world/layers/layer_internal.h"
#include "runtime/world/rooms/running_room.h"

namespace {

// An element on no layer gets layer id -1 and offsets of 0. The layer's offset is passed beside x
// and y, not added to them: x 10 on a layer offset by 100 gives x 10 and layerX 100.
SequencePlacement PlacementOf(const CSequenceElement* e) {
  const CLayer* l = e->layer;
  return SequencePlacement{.elementId = e->id, .layerId = l ? l->id : -1, .layerX = l ? l->xOffset : 0,
                           .layerY = l ? l->yOffset : 0, .x = e->x, .y = e->y, .angle = e->angle,
                           .xscale = e->xscale, .yscale = e->yscale, .blend = e->blend, .alpha = e->alpha,
                           .changeMask = e->changeFlags};
}

void Update(CSequenceElement* e, bool drawingPass) {
  CSequenceInstance* inst = SequenceElement_Instance(e);
  if (!inst) return;
  SequencePlacement p = PlacementOf(e);
  Sequence_UpdatePlacement(inst, &p, drawingPass);
  // The change mask travels both ways: what Sequence_UpdatePlacement leaves in p becomes the
  // element's flags, so a bit cleared there is not reported again by the next update.
  e->changeFlags = p.changeMask;
}

// The room's sequence elements, in the order of its list of them (Layer_WalkIdList).
template <class Visit>
void WalkSequenceElements(CRoom* room, Visit visit) {
  RoomLayers& rl = room->layers;
  // Count and entries are passed as functions that read the list when called, so a visit whose
  // scripts add or remove elements does not leave the walk with an outdated count or array
  // pointer.
  Layer_WalkIdList([&rl] { return rl.sequenceCount; }, [&rl](int32_t i) { return rl.sequenceElements[i]; },
                   [room](int32_t id) -> CSequenceElement* {
                     CLayerElement* e = Layer_FindElement(room, id);
                     // The kind is checked before the cast; an id whose element is gone or of
                     // another kind gives null.
                     return e && e->kind == LAYER_ELEMENT_SEQUENCE ? static_cast<CSequenceElement*>(e) : nullptr;
                   },
                   visit);
}

// An instance marked for destruction can still be found by its id, so the flag is tested too and
// such an instance counts as gone.
CInstance* Live(int32_t id) {
  CInstance* in = CInstance_FindById(id);
  return in && !(in->instanceFlags & INSTANCE_FLAG_DESTROY_PENDING) ? in : nullptr;
}

}  // namespace

// Callers look the instance up anew instead of keeping the pointer, because a script run in
// between may have released it.
CSequenceInstance* SequenceElement_Instance(const CSequenceElement* e) {
  return e ? CSequenceManager::GetInstance(e->instanceIndex) : nullptr;
}

bool Layer_InstantiateSequenceElement(CRoom* room, CSequenceElement* e) {
  // Listed first: an element the list has no memory for gets no instance.
  if (!room->layers.AddSequenceElement(e->id)) {
    OutputConsole().Output("Couldn't create new sequence instance for layer element\n");
    return false;
  }
  CSequenceInstance* inst = CSequenceManager::CreateInstance();
  if (!inst) {
    // Takes back the listing made above, so that a failed element does not stay in the room's list
    // without an instance.
    room->layers.RemoveSequenceElement(e->id);
    OutputConsole().Output("Couldn't create new sequence instance for layer element\n");
    return false;
  }
  inst->sequenceIndex = e->sequenceIndex;
  inst->headPosition = e->headPosition;
  // With an index that names no sequence, the instance keeps the speed scale it was created with.
  if (CSequenceManager::GetSequence(e->sequenceIndex)) inst->speedScale = e->speedScale;
  e->instanceIndex = inst->index;
  // Made before the create method runs: a delete of the element from there releases the
  // instance with it.
  e->instantiated = true;
  // The instance names its element too (layer_sequence_get_instance gives it to scripts).
  Layer_NoteElement(room, e, inst);
  // Comes last because the method may delete the element: neither e nor inst is used afterwards,
  // and the result is true even then.
  Sequence_PerformInstanceEvent(inst, 0, 0);
  return true;
}

void Layer_AddRoomSequences(CRoom* room, const int32_t* indices, uint32_t count) {
  if (!room || !indices || count == 0) return;
  CLayer* layer = Layer_Create(room, 0, "Sequence");
  if (!layer) return;
  Layer_SetMaxDataLayerId(layer->id);
  const SequenceSlotTable<CSequence>& table = CSequenceManager::Sequences();
  for (uint32_t i = 0; i < count; ++i) {
    const int32_t index = indices[i];
    // A bad index is skipped but a repeated one is not: {2, -1, 2}, with sequence 2 in the table,
    // makes two elements.
    if (index < 0 || index >= table.count || !table.Get(index)) continue;
    CSequenceElement* e = Layer_NewSequenceElement();
    if (!e) return;  // no memory for the rest
    e->sequenceIndex = index;
    e->instanceIndex = -1;
    e->x = e->y = 0;
    Layer_AddElement(room, layer, e, false);
  }
}

void Layer_ReleaseSequenceElement(CRoom*, CSequenceElement* e) {
  // The local pointer carries the instance through the teardown once the element has let go of it.
  // An element without an instance only has its two fields reset.
  CSequenceInstance* inst = SequenceElement_Instance(e);
  // The element lets go of its instance first: the clean-up method may release or delete the
  // element again (layer_sequence_destroy, its layer's destroy), which then finds nothing left.
  e->instanceIndex = -1;
  e->instantiated = false;
  if (!inst) return;
  // Runs before the voices, emitters and track instances go, so the clean-up method still finds
  // them.
  Sequence_PerformInstanceEvent(inst, 12, 0);
  SequenceInstance_StopVoices(inst);
  SequenceInstance_FreeEmitters(inst);
  SequenceInstance_ReleaseTrackInstances(inst);
  inst->particleSystems.ForEach([](CHashMap<int32_t, int32_t>::Entry& entry) {
    if (entry.value != -1) ParticleSystem_Destroy(entry.value);
    // Marks the system as destroyed, so another pass over the map would not destroy it twice.
    entry.value = -1;
  });
  CSequenceManager::DestroyInstance(inst);
}

void SequenceRoom_Update(CRoom* room) {
  // Done even without a room, so events queued earlier do not carry over into a later step.
  Sequence_ResetEventQueues();
  if (!room) return;
  // An update may run scripts that add or remove elements.
  WalkSequenceElements(room, [](CSequenceElement* e) { Update(e, false); });
  Sequence_DispatchMessageEvents();
  Sequence_DispatchMoments();
}

void SequenceRoom_PerformEvent(CRoom* room, int32_t type, int32_t subtype) {
  // Any other pair of type and subtype leaves the name null, and the call does nothing.
  const char* name = nullptr;
  if (type == 3) name = subtype == 0 ? "event_step" : subtype == 1 ? "event_step_begin" : subtype == 2 ? "event_step_end" : nullptr;
  else if (type == 7) name = subtype == 75 ? "event_async_system" : subtype == 76 ? "event_broadcast_message" : nullptr;
  if (!name || !room) return;
  WalkSequenceElements(room, [name](CSequenceElement* e) {
    // Looked up within the visit, since a method run for an earlier element may have released this
    // one's instance.
    CSequenceInstance* inst = SequenceElement_Instance(e);
    if (inst && !inst->paused && !inst->finished) Sequence_PerformNamedMethod(inst, name);
  });
}

void SequenceElement_UpdateForDrawing(CSequenceElement* e) { Update(e, true); }

// ---- what playback decides for the game instances ----

namespace {

// Each bit of c.drive guards one group of values, so what the sequence does not drive keeps the
// value the game gave it. Visibility has no bit: a driven instance is shown.
void ApplyDrive(CInstance* in, const SequenceInstanceChange& c) {
  if (c.node) c.node->instanceID = c.id;
  in->instanceFlags |= INSTANCE_FLAG_VISIBLE;
  if (c.drive & SEQ_DRIVE_POSITION) in->SetPosition(c.x, c.y);
  if (c.drive & SEQ_DRIVE_ANGLE) in->SetImageAngle(c.angle);
  if (c.drive & SEQ_DRIVE_SCALE) {
    in->SetImageXScale(c.xscale);
    in->SetImageYScale(c.yscale);
  }
  if (c.drive & SEQ_DRIVE_BLEND) {
    // Blend and alpha are written straight to the fields, so the draw flag has to be refreshed by
    // hand. Alpha has no bit of its own and follows the blend bit.
    in->image_blend = int32_t(c.colour);
    in->UpdateSimpleDrawFlag();
    in->image_alpha = c.alpha;
    in->UpdateSimpleDrawFlag();
  }
  if (c.drive & SEQ_DRIVE_IMAGE_SPEED) in->image_speed = c.imageSpeed;
  float index = 0;
  if ((c.drive & SEQ_DRIVE_SPRITE_FRAME) && SequenceTrack_SpriteFrameIndex(in->spriteIndex, c.spriteFrames, c.playbackSpeed, &index))
    in->image_index = index;
  // Applied after the sprite frame, so this value stays when both bits are set.
  if (c.drive & SEQ_DRIVE_IMAGE_INDEX) in->image_index = c.imageIndex;
}

void Link(CInstance* in, CSequenceInstance* owner, uint32_t set, uint32_t clear) {
  // Clearing comes after setting, so a bit present in both masks ends up cleared.
  in->instanceFlags = (in->instanceFlags | set) & ~clear;
  in->sequenceInstance = owner;
  // Tells the garbage collector about the reference just stored; a null owner leaves none to
  // report.
  if (owner) GC_WriteBarrier(owner, in);
}

}  // namespace

void SequenceWorld_ApplyInstanceChange(SequenceInstanceChange& c) {
  // Handled before the lookup by id, as no instance exists yet. The change is taken by reference
  // so that the new id, or -1 on failure, gets back to playback.
  if (c.kind == SEQ_CHANGE_CREATE) {
    CInstance* in = c.layerId == -1 ? Instance_CreateAtDepth(c.object, 0, 0, 0, c.owner, nullptr)
                                    : Instance_CreateOnLayerId(c.object, 0, 0, c.layerId, c.owner, nullptr);
    c.id = in ? in->id : -1;
    return;
  }
  CInstance* in = Live(c.id);
  if (!in) return;
  switch (c.kind) {
    case SEQ_CHANGE_DESTROY: in->Destroy(); break;
    case SEQ_CHANGE_LINK: Link(in, c.owner, c.set, c.clear); break;
    // A hidden instance stays linked and controlled; a later drive change makes it visible again.
    case SEQ_CHANGE_HIDE:
      Link(in, c.owner, SEQ_INSTANCE_IN_SEQUENCE | SEQ_INSTANCE_CONTROLLED, 0);
      in->instanceFlags &= ~INSTANCE_FLAG_VISIBLE;
      break;
    case SEQ_CHANGE_DRIVE:
      Link(in, c.owner, SEQ_INSTANCE_IN_SEQUENCE | SEQ_INSTANCE_CONTROLLED, 0);
      ApplyDrive(in, c);
      break;
    default: break;
  }
}

void SequenceWorld_ApplyInstanceChanges(SequenceInstanceChange* changes, int32_t count) {
  for (int32_t i = 0; i < count; ++i) SequenceWorld_ApplyInstanceChange(changes[i]);
}

void SequenceWorld_BroadcastMessage() {
  // The instances' event_data reads the broadcast's map while it is dispatched.
  EventContext& context = Event_Context();
  // Put back at the end, so a broadcast sent from within another event's handler leaves that event
  // its own map.
  const int32_t previous = context.eventDataMap;
  context.eventDataMap = Sequence_EventData();
  // The sequences' methods hear the message before the instances' events do.
  SequenceRoom_PerformEvent(g_RunRoom, 7, 76);
  // Instances made by a handler of this broadcast wait for the next one.
  EventPass_Walk(EVENT_OTHER, 76, EventPass_TakeStamp(), [](CInstance* in) {
    Perform_Event_Object(in, in, in->objectIndex, EVENT_OTHER, 76);
  });
  context.eventDataMap = previous;
}

int32_t SequenceWorld_AsyncLoadMap() { return Event_Context().asyncLoadMap; }

int32_t SequenceWorld_ElementOfInstance(int32_t instanceIndex, int32_t cachedId) {
  CRoom* room = g_RunRoom;
  if (!room) return -1;
  const auto shows = [&](const CLayerElement* e) {
    return e && e->kind == LAYER_ELEMENT_SEQUENCE && static_cast<const CSequenceElement*>(e)->instanceIndex == instanceIndex;
  };
  // The cached id counts only while its element still shows this instance; otherwise the layers
  // are searched one by one.
  if (cachedId != -1 && shows(Layer_FindElement(room, cachedId))) return cachedId;
  for (CLayer* layer = room->layers.head; layer; layer = layer->next)
    for (CLayerElement* e = layer->elementHead; e; e = e->next)
      if (shows(e)) return e->id;
  return -1;
}
