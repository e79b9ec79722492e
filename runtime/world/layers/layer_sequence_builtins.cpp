// The layer_sequence_* builtins: sequence elements made, destroyed, placed and played by scripts.
// Transforms live on the element and set its change word (so a paused or finished instance is
// brought up to date at the next update); playback state lives on the element's instance.
#include <cmath>

#include "runtime/code/arguments.h"
#include "runtime/code/builtins.h"
#include "runtime/code/error.h"
#include "runtime/core/console.h"
#include "runtime/sequences/playback/evaluation.h"
#include "runtime/sequences/sequence.h"
#include "runtime/sequences/sequence_builtins.h"
#include "runtime/world/layers/layer_builtin_support.h"
#include "runtime/world/layers/layer_builtins.h"
#include "runtime/world/layers/sequence_elements.h"

namespace layer_builtins {
namespace {

// Bits for the element's change word. x and y share one bit and so do the two scales, so the word
// tells which group changed, not which field. kChangeHead is bit 36, so the word and every mask
// built from these must stay 64 bits wide.
constexpr uint64_t kChangeAngle = 0x100, kChangePosition = 0x4000, kChangeScale = 0x8000,
                   kChangeHead = 0x1000000000ull;

CSequenceElement* Element(RValue* args) { return FindElementOf<CSequenceElement>(args, 0, LAYER_ELEMENT_SEQUENCE); }
// The lookup's result is handed on unchecked, so SequenceElement_Instance has to accept a null
// element. Callers see one null for both cases: no such element, or an element with no instance.
CSequenceInstance* Instance(RValue* args) { return SequenceElement_Instance(Element(args)); }

// One body for the five transform setters: the member pointer picks the float to write and `bit`
// must be the change bit of that same field. The result is -1 on success as well, so a script
// can't read failure from it.
void SetTransform(RValue& r, int argc, RValue* args, const char* name, float CSequenceElement::*field, uint64_t bit) {
  Real(r, -1);
  if (!CountIsNamed(argc, 2, name)) return;
  CSequenceElement* e = Element(args);
  if (!e) {
    OutputConsole().Output("%s() - invalid sequence element specified", name);
    return;
  }
  // Stored without comparing to the old value, so writing the same x again still raises the bit.
  // The bit is ORed in, which keeps changes of other groups that are still waiting.
  e->*field = TdGF(args, 1);
  e->changeFlags |= bit;
}

// Reads the element's own field, so a value just set comes back at once, before any update has
// run. A missing element gives -1 silently, which looks the same as a stored -1, such as an xscale
// of -1.
void GetTransform(RValue& r, int argc, RValue* args, const char* name, float CSequenceElement::*field) {
  Real(r, -1);
  if (!CountIsNamed(argc, 1, name)) return;
  if (CSequenceElement* e = Element(args)) Real(r, e->*field);
}

// The instance of an element argument after the count check; null (result left at its default)
// when there is none.
CSequenceInstance* PlaybackTarget(RValue& r, int argc, RValue* args, int n, const char* name, double fallback = -1) {
  // Written before the count check, so a caller that gets null can simply return and the script
  // still receives a defined result.
  Real(r, fallback);
  if (!CountIsNamed(argc, n, name)) return nullptr;
  return Instance(args);
}

// Makes a setter and getter pair for one field. Adjacent literals join into the name used in
// messages: "x" gives "layer_sequence_x" and "layer_sequence_get_x". The names scripts call come
// from the table at the end, so the two spellings must be kept alike.
#define SW_SEQ_TRANSFORM(F, G, text, field, bit)                                        \
  void F(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {                \
    SetTransform(r, argc, args, "layer_sequence_" text, &CSequenceElement::field, bit); \
  }                                                                                   \
  void G(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {                \
    GetTransform(r, argc, args, "layer_sequence_get_" text, &CSequenceElement::field);  \
  }
SW_SEQ_TRANSFORM(F_SeqX, F_SeqGetX, "x", x, kChangePosition)
SW_SEQ_TRANSFORM(F_SeqY, F_SeqGetY, "y", y, kChangePosition)
SW_SEQ_TRANSFORM(F_SeqAngle, F_SeqGetAngle, "angle", angle, kChangeAngle)
SW_SEQ_TRANSFORM(F_SeqXScale, F_SeqGetXScale, "xscale", xscale, kChangeScale)
SW_SEQ_TRANSFORM(F_SeqYScale, F_SeqGetYScale, "yscale", yscale, kChangeScale)
#undef SW_SEQ_TRANSFORM

void F_SeqCreate(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  Real(r, -1);
  if (!CountIsNamed(argc, 4, "layer_sequence_create")) return;
  CLayer* layer = FindLayer(args, 0);
  if (!layer) {
    Error_Report("layer_sequence_create() - could not find specified layer in current room");
    return;
  }
  CSequence* s = Sequence_FromArgument(args, 3);
  if (!s) {
    Error_Report("layer_sequence_create() - couldn't find specified sequence\n");
    return;
  }
  // Taken only after the layer and the sequence are both known, so the error exits above have no
  // element to give back. With no element to be had the result stays -1.
  CSequenceElement* e = Layer_NewSequenceElement();
  if (!e) return;
  // Position and sequence are filled in before the element joins the layer. The element keeps the
  // sequence's index, not a pointer to it.
  e->x = float(TdGR(args, 1));
  e->y = float(TdGR(args, 2));
  e->sequenceIndex = s->index;
  Real(r, AddToTargetRoom(layer, e));
}

void F_SeqDestroy(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  Real(r, -1);
  if (!CountIsNamed(argc, 1, "layer_sequence_destroy")) return;
  const int32_t id = TdGI32(args, 0);
  CRoom* room = Layer_GetTargetRoom();
  if (!room) return;
  CLayerElement* e = Layer_FindElement(room, id);
  // The event goes out while the element is still on its layer and its instance still reachable;
  // after the deletion there would be nothing to send it to.
  if (e && e->kind == LAYER_ELEMENT_SEQUENCE)
    if (CSequenceInstance* inst = SequenceElement_Instance(static_cast<CSequenceElement*>(e)))
      Sequence_PerformInstanceEvent(inst, 1, 0);
  // Deletes by id instead of through `e`, so nothing here relies on that pointer once the event
  // has run.
  Layer_DeleteElementById(room, id, true, false);
}

// The id is searched for on the given layer alone: an element sitting on another layer gives 0, as
// do an unknown layer and an element of another kind.
void F_SeqExists(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  Real(r, 0);
  if (!CountIsNamed(argc, 2, "layer_sequence_exists")) return;
  CLayer* layer = FindLayer(args, 0);
  const CLayerElement* e = layer ? FirstWithId(layer, TdGI32(args, 1)) : nullptr;
  Real(r, e && e->kind == LAYER_ELEMENT_SEQUENCE ? 1 : 0);
}

void F_SeqHeadPos(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  CSequenceInstance* inst = PlaybackTarget(r, argc, args, 2, "layer_sequence_headpos");
  if (!inst) return;
  float v = TdGF(args, 1);
  // Written as a negated test so that NaN becomes 0 along with negative values; `v < 0` would let
  // NaN through.
  if (!(v > 0)) v = 0;
  // With a length of 60, 75 becomes 60 and 60 itself is accepted. If the index finds no sequence,
  // there is no upper limit.
  if (const CSequence* s = CSequenceManager::GetSequence(inst->sequenceIndex))
    if (v >= s->length) v = s->length;
  // Both positions must match before the call is skipped. With the head at 10 and the last head at
  // 9, setting 10 still goes on and brings the last head to 10.
  if (v == inst->headPosition && v == inst->lastHeadPosition) return;
  inst->headPosition = inst->lastHeadPosition = v;
  // The head lives on the instance but the change word is on the element, hence the second lookup
  // with the same argument.
  Element(args)->changeFlags |= kChangeHead;
}

// Only the sign counts: 2.5 gives 1 and -0.1 gives -1. Zero and NaN leave the direction as it was,
// so this can't stop playback.
void F_SeqHeadDir(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  CSequenceInstance* inst = PlaybackTarget(r, argc, args, 2, "layer_sequence_headdir");
  if (!inst) return;
  const float d = TdGF(args, 1);
  if (d > 0) inst->headDirection = 1;
  else if (d < 0) inst->headDirection = -1;
}

void F_SeqSpeedScale(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  if (CSequenceInstance* inst = PlaybackTarget(r, argc, args, 2, "layer_sequence_speedscale"))
    inst->speedScale = TdGF(args, 1);
}

void F_SeqPause(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  if (CSequenceInstance* inst = PlaybackTarget(r, argc, args, 1, "layer_sequence_pause")) SequenceInstance_Pause(inst);
}

// A paused sequence goes on from where it was. A finished one starts over from the end its
// direction plays from: with a length of 60, at 59 backwards and at 0 forwards.
void F_SeqPlay(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  CSequenceInstance* inst = PlaybackTarget(r, argc, args, 1, "layer_sequence_play");
  if (!inst) return;
  SequenceInstance_Resume(inst);
  if (!inst->finished) return;
  const CSequence* s = CSequenceManager::GetSequence(inst->sequenceIndex);
  if (inst->headDirection < 0) {
    if (s) inst->headPosition = inst->lastHeadPosition = s->length - 1;
  } else {
    inst->headPosition = inst->lastHeadPosition = 0;
  }
  inst->finished = false;
}

void F_SeqGetHeadPos(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  if (CSequenceInstance* inst = PlaybackTarget(r, argc, args, 1, "layer_sequence_get_headpos")) Real(r, inst->headPosition);
}
// Falls back to 1 rather than -1, since -1 is a real answer here: playing backwards.
void F_SeqGetHeadDir(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  if (CSequenceInstance* inst = PlaybackTarget(r, argc, args, 1, "layer_sequence_get_headdir", 1))
    Real(r, inst->headDirection);
}
void F_SeqGetSpeedScale(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  if (CSequenceInstance* inst = PlaybackTarget(r, argc, args, 1, "layer_sequence_get_speedscale")) Real(r, inst->speedScale);
}
// -1 stands both for no instance and for an instance whose index finds no sequence.
void F_SeqGetLength(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  if (CSequenceInstance* inst = PlaybackTarget(r, argc, args, 1, "layer_sequence_get_length"))
    if (const CSequence* s = CSequenceManager::GetSequence(inst->sequenceIndex)) Real(r, s->length);
}
// Three answers: 1 paused, 0 not paused, -1 no instance to ask.
void F_SeqIsPaused(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  if (CSequenceInstance* inst = PlaybackTarget(r, argc, args, 1, "layer_sequence_is_paused")) Real(r, inst->paused ? 1 : 0);
}
void F_SeqIsFinished(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  if (CSequenceInstance* inst = PlaybackTarget(r, argc, args, 1, "layer_sequence_is_finished"))
    Real(r, inst->finished ? 1 : 0);
}
void F_SeqGetInstance(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  if (CSequenceInstance* inst = PlaybackTarget(r, argc, args, 1, "layer_sequence_get_instance")) {
    // The result already holds the default number from PlaybackTarget, so it is released before
    // the object is constructed in its place.
    RValue::FreeIfOwning(r);
    r.ConstructFromObject(inst);
  }
}
void F_SeqGetSequence(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  if (CSequenceInstance* inst = PlaybackTarget(r, argc, args, 1, "layer_sequence_get_sequence"))
    if (CSequence* s = CSequenceManager::GetSequence(inst->sequenceIndex)) {
      RValue::FreeIfOwning(r);
      r.ConstructFromObject(s);
    }
}

// Each count must agree with the one its function passes to CountIsNamed, and each name with the
// one in its messages; nothing here ties them together.
const BuiltinFunctionEntry kSequenceElementBuiltins[] = {
    {"layer_sequence_create", F_SeqCreate, 4},
    {"layer_sequence_destroy", F_SeqDestroy, 1},
    {"layer_sequence_exists", F_SeqExists, 2},
    {"layer_sequence_x", F_SeqX, 2},
    {"layer_sequence_y", F_SeqY, 2},
    {"layer_sequence_angle", F_SeqAngle, 2},
    {"layer_sequence_xscale", F_SeqXScale, 2},
    {"layer_sequence_yscale", F_SeqYScale, 2},
    {"layer_sequence_headpos", F_SeqHeadPos, 2},
    {"layer_sequence_headdir", F_SeqHeadDir, 2},
    {"layer_sequence_pause", F_SeqPause, 1},
    {"layer_sequence_play", F_SeqPlay, 1},
    {"layer_sequence_speedscale", F_SeqSpeedScale, 2},
    {"layer_sequence_get_x", F_SeqGetX, 1},
    {"layer_sequence_get_y", F_SeqGetY, 1},
    {"layer_sequence_get_angle", F_SeqGetAngle, 1},
    {"layer_sequence_get_xscale", F_SeqGetXScale, 1},
    {"layer_sequence_get_yscale", F_SeqGetYScale, 1},
    {"layer_sequence_get_headpos", F_SeqGetHeadPos, 1},
    {"layer_sequence_get_headdir", F_SeqGetHeadDir, 1},
    {"layer_sequence_get_sequence", F_SeqGetSequence, 1},
    {"layer_sequence_get_instance", F_SeqGetInstance, 1},
    {"layer_sequence_is_paused", F_SeqIsPaused, 1},
    {"layer_sequence_is_finished", F_SeqIsFinished, 1},
    {"layer_sequence_get_speedscale", F_SeqGetSpeedScale, 1},
    {"layer_sequence_get_length", F_SeqGetLength, 1},
};

}  // namespace
}  // namespace layer_builtins

// The table sits in an unnamed namespace, so other source files can reach these builtins only
// through this call.
void LayerSequence_RegisterBuiltins() { BuiltinFunction_RegisterTable(layer_builtins::kSequenceElementBuiltins); }
