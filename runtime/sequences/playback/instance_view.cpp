// The struct view of a playing sequence ("SequenceInstance"): its play state, its sequence, the
// evaluation nodes of its top-level tracks and the element that shows it.
#include <iterator>
#include <vector>

#include "runtime/core/console.h"
#include "runtime/core/objects/gc.h"
#include "runtime/sequences/playback/evaluation.h"
#include "runtime/sequences/playback/sequence_hooks.h"
#include "runtime/sequences/sequence.h"
#include "runtime/sequences/sequence_views.h"
#include "runtime/sequences/view_support.h"

using namespace seqview;

namespace {

// Backs the script properties of a playing sequence. SequenceView_InstallInstance gives an
// instance the kInstanceView table and the shared prototype slot, and the getters and setters
// named there turn self into a CSequenceInstance and work straight on its fields. The head,
// direction and volume setters bring a value into range before storing it, and a sequence that
// cannot be resolved is reported and dropped. No setter evaluates tracks: Sequence_UpdatePlacement
// reads the changed fields when it next gets past its early return.
TdObjectBase* g_instancePrototype = nullptr;

CSequenceInstance* Inst(CInstance* self) { return Self<CSequenceInstance>(self); }

SEQ_GETTER(InstanceSequenceGet) {
  if (Indexed(GetIndex(args))) return result;
  const CSequenceInstance* i = Inst(selfInstance);
  // An index that resolves to no sequence is handed back as a plain number, so the property still
  // shows what the instance holds.
  if (CSequence* s = CSequenceManager::GetSequence(i->sequenceIndex)) return Object(result, s);
  return Real(result, i->sequenceIndex);
}
SEQ_SETTER(InstanceSequenceSet) {
  if (Indexed(SetIndex(args))) return result;
  CSequenceInstance* inst = Inst(selfInstance);
  const RValue& v = *args[0];
  // Both accepted forms, a sequence struct or a numeric index, must resolve to a live CSequence
  // before the instance is touched; each failure returns with the old sequence still in place.
  CSequence* s = nullptr;
  if (v.Kind() == VALUE_OBJECT) {
    if (!v.pObj) {
      OutputConsole().Output("sequence property - invalid sequence specified\n");
      return result;
    }
    s = SequenceObject_From<CSequence>(v, OBJECT_KIND_SEQUENCE);
    if (!s) {
      OutputConsole().Output("sequence property - specified object is not a sequence\n");
      return result;
    }
  } else {
    s = CSequenceManager::GetSequence(RValue_ToInt32(args[0]));
    if (!s) {
      OutputConsole().Output("sequence property - specified sequence does not exist\n");
      return result;
    }
  }
  inst->sequenceIndex = s->index;
  // The instance now refers to a garbage-collected sequence, so the collector is told of the new
  // link.
  GC_WriteBarrier(inst, s);
  OutputConsole().Output("setting sequence ID %d!!!\n", v.Kind() == VALUE_OBJECT ? s->index : RValue_ToInt32(args[0]));
  return result;
}

SEQ_GETTER(HeadGet) {
  if (Indexed(GetIndex(args))) return result;
  return Real(result, Inst(selfInstance)->headPosition);
}
SEQ_SETTER(HeadSet) {
  if (Indexed(SetIndex(args))) return result;
  CSequenceInstance* inst = Inst(selfInstance);
  float v = float(RValue_ToReal(args[0]));
  // Written as a negated comparison so that NaN also becomes 0. With a length of 60, -3 gives 0
  // and 75 gives 60; without a sequence there is no upper limit.
  if (!(v >= 0)) v = 0;
  if (const CSequence* s = CSequenceManager::GetSequence(inst->sequenceIndex))
    if (v >= s->length) v = s->length;
  // Both positions move together, so no span between the last and the current head covers the
  // jump.
  inst->headPosition = inst->lastHeadPosition = v;
  return result;
}

SEQ_GETTER(DirectionGet) {
  if (Indexed(GetIndex(args))) return result;
  return Real(result, Inst(selfInstance)->headDirection);
}
SEQ_SETTER(DirectionSet) {
  if (Indexed(SetIndex(args))) return result;
  const double v = RValue_ToReal(args[0]);
  // Only the sign counts: 0.25 stores 1 and -7 stores -1, while 0 and NaN keep the present
  // direction.
  if (v > 0) Inst(selfInstance)->headDirection = 1;
  else if (v < 0) Inst(selfInstance)->headDirection = -1;
  return result;
}

SEQ_GETTER(SpeedGet) {
  if (Indexed(GetIndex(args))) return result;
  return Real(result, Inst(selfInstance)->speedScale);
}
SEQ_SETTER(SpeedSet) {
  if (Indexed(SetIndex(args))) return result;
  Inst(selfInstance)->speedScale = float(RValue_ToReal(args[0]));
  return result;
}

SEQ_GETTER(VolumeGet) {
  if (Indexed(GetIndex(args))) return result;
  return Real(result, Inst(selfInstance)->volume);
}
SEQ_SETTER(VolumeSet) {
  if (Indexed(SetIndex(args))) return result;
  const double v = RValue_ToReal(args[0]);
  // Negative values and NaN become silence; there is no upper limit.
  Inst(selfInstance)->volume = v > 0 ? float(v) : 0.0f;
  return result;
}

SEQ_GETTER(PausedGet) {
  if (Indexed(GetIndex(args))) return result;
  return Real(result, Inst(selfInstance)->paused ? 1 : 0);
}
SEQ_GETTER(FinishedGet) {
  if (Indexed(GetIndex(args))) return result;
  return Real(result, Inst(selfInstance)->finished ? 1 : 0);
}

SEQ_GETTER(ActiveTracksGet) {
  std::vector<TdObjectBase*> nodes;
  // The list is gathered afresh from the linked root nodes on each read, in their linked order.
  for (TrackEvalNode* n = Inst(selfInstance)->rootNode; n; n = n->next) nodes.push_back(n);
  return ArrayProperty(result, GetIndex(args), nodes.data(), int32_t(nodes.size()));
}

SEQ_GETTER(ElementGet) {
  if (Indexed(GetIndex(args))) return result;
  CSequenceInstance* inst = Inst(selfInstance);
  const SequenceHooks& h = Sequence_Hooks();
  // This getter also writes: the id found is kept and passed back to the hook as its first guess
  // next time. An empty hook stores -1.
  inst->elementID = h.elementOfInstance ? h.elementOfInstance(inst->index, inst->elementID) : -1;
  return Real(result, inst->elementID);
}

SEQ_GETTER(AsyncLoadGet) {
  if (Indexed(GetIndex(args))) return result;
  return Real(result, Sequence_Hooks().asyncLoadMap ? Sequence_Hooks().asyncLoadMap() : -1);
}
SEQ_GETTER(EventDataGet) {
  if (Indexed(GetIndex(args))) return result;
  return Real(result, Sequence_EventData());
}

// A null third column marks a property without a setter.
const AccessorTableEntry kInstanceView[] = {
    {"sequence", InstanceSequenceGet, InstanceSequenceSet},
    {"headPosition", HeadGet, HeadSet},
    {"headDirection", DirectionGet, DirectionSet},
    {"speedScale", SpeedGet, SpeedSet},
    {"volume", VolumeGet, VolumeSet},
    {"paused", PausedGet, nullptr},
    {"finished", FinishedGet, nullptr},
    {"activeTracks", ActiveTracksGet, nullptr},
    {"elementID", ElementGet, nullptr},
    {"async_load", AsyncLoadGet, nullptr},
    {"event_data", EventDataGet, nullptr},
};

}  // namespace

void SequenceView_InstallInstance(CSequenceInstance* instance) {
  instance->InitWithAccessorPrototype(&g_instancePrototype, "SequenceInstance", "SequenceInstancePrototype",
                                      kInstanceView, int(std::size(kInstanceView)));
}

// Only clears the cached pointer and frees nothing; the next install passes an empty slot.
void InstanceView_ForgetPrototype() { g_instancePrototype = nullptr; }
