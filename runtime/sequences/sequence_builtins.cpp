// The sequence and animation-curve builtins, in their registration order.
#include "runtime/sequences/sequence_builtins.h"

#include <iterator>
#include <vector>

#include "runtime/code/arguments.h"
#include "runtime/code/builtins.h"
#include "runtime/core/array.h"
#include "runtime/core/error_report.h"
#include "runtime/data/general_info.h"
#include "runtime/ds/ds_map.h"
#include "runtime/sequences/anim_curve.h"
#include "runtime/sequences/playback/evaluation.h"
#include "runtime/sequences/sequence.h"
#include "runtime/sequences/view_support.h"

using namespace seqview;

// Gives scripts their sequence and animation curve functions: reading and editing assets, listing
// tracks and keyframes, making and destroying objects. A handler turns its first argument into an
// engine object through one of the argument readers, acts on it, and answers with a number, text,
// array, ds_map or struct. Nothing is kept here between calls; the state lives in the sequence and
// curve tables and the track registry. Sequence_FromArgument decides by the kind of value: a
// struct is cast, a string is looked up by name, and anything else is taken as an index.
// SequenceBuiltins_Register puts the handlers within reach of scripts.
CSequence* Sequence_FromArgument(RValue* args, int i) {
  const RValue& v = args[i];
  if (v.Kind() == VALUE_OBJECT) return SequenceObject_From<CSequence>(v, OBJECT_KIND_SEQUENCE);
  if (v.Kind() == VALUE_STRING) return CSequenceManager::FindSequenceByName(RValue::GetString(v));
  const int32_t index =
      Arg_GetAssetIndex(args, i, REFTYPE_SEQUENCE, CSequenceManager::SequenceCapacity(), nullptr, false);
  return CSequenceManager::GetSequence(index);
}

namespace {

// The common handler signature. The two instance parameters have no name because no handler here
// depends on the instance that calls it. Handlers that can fail write their failure value to the
// result first, so that an early return still leaves the script a defined value.
#define SEQ_FN(name) void name(RValue& result, CInstance*, CInstance*, int argc, RValue* args)


// A count other than `n`: "<builtin>() - <message>", false.
bool Count(int argc, int n, const char* message = "wrong number of arguments") {
  // The name in the message comes from g_CurrentBuiltin, so one helper serves handlers that are
  // registered under different names. It only reports; the caller has to return on false before it
  // touches args.
  if (argc == n) return true;
  Error_Report("%s() - %s", Function_GetName(g_CurrentBuiltin), message);
  return false;
}

// An array of numbers (reals, or references of `refType`).
void NumberArray(RValue& r, const std::vector<int32_t>& values, int32_t refType) {
  // An empty list still gives an array, of size 0, which a script can tell from the failure number
  // the handler wrote beforehand. A refType of 0 asks for plain reals, as the track id lists do.
  BuildArray(r, int32_t(values.size()), [&](int32_t i, RValue* v) {
    if (refType) v->ConstructRefTyped(values[size_t(i)], refType);
    else v->ConstructFromDouble(values[size_t(i)]);
    v->flags = 0;
  });
}

CSequence* SequenceArg(RValue* args) { return Sequence_FromArgument(args, 0); }

// A track given as its struct or its track id.
CSequenceBaseTrack* TrackArg(RValue* args) {
  // A number is a track id for the registry, not a position in a sequence. These are the ids that
  // sequence_get_tracks and sequence_track_get_tracks hand out, so their elements can be passed
  // straight back in.
  const RValue& v = args[0];
  if (v.Kind() == VALUE_OBJECT) return SequenceObject_From<CSequenceBaseTrack>(v, OBJECT_KIND_SEQUENCE_TRACK);
  return TrackRegistry_Find(TdGI32(args, 0));
}

// A curve given as its struct or its index (reference or number).
CAnimCurve* CurveArg(RValue* args) {
  // Works like Sequence_FromArgument but without the lookup by name: a value that is not a struct
  // goes to the index reader.
  const RValue& v = args[0];
  if (v.Kind() == VALUE_OBJECT) return SequenceObject_From<CAnimCurve>(v, OBJECT_KIND_ANIMCURVE);
  const int32_t index = Arg_GetAssetIndex(args, 0, REFTYPE_ANIMCURVE, CAnimCurveManager::Capacity(), nullptr, false);
  return CAnimCurveManager::GetCurve(index);
}

// Follows only the sibling links, so sub-tracks are left out and a null head gives an empty list.
// The order is that of the linked list; as PushTrack adds at the head, the top-level track pushed
// last comes first.
std::vector<int32_t> TrackIds(const CSequenceBaseTrack* head) {
  std::vector<int32_t> ids;
  for (const CSequenceBaseTrack* t = head; t; t = t->next) ids.push_back(t->trackId);
  return ids;
}

// ---- sequence assets ---------------------------------------------------------------------------

SEQ_FN(F_SequenceLength) {
  Real(result, -1);
  if (!Count(argc, 2)) return;
  // The length passes through a 32-bit integer, so this setter stores whole frames, although a
  // record in the data file can hold a fraction. A negative length becomes 0: -5 is stored as 0.
  // The result stays -1 even when the length was set.
  if (CSequence* s = SequenceArg(args)) s->length = float(std::max(TdGI32(args, 1), 0));
}

SEQ_FN(F_SequenceFps) {
  Real(result, -1);
  if (!Count(argc, 2)) return;
  if (CSequence* s = SequenceArg(args)) {
    const float fps = TdGF(args, 1);
    // The comparison is written so that NaN fails it too and is stored as 0, like a negative
    // speed. Only the speed changes: playbackSpeedType still decides whether it counts per second
    // or per game step.
    s->playbackSpeed = fps > 0 ? fps : 0;
  }
}

SEQ_FN(F_SequenceLoopmode) {
  Real(result, -1);
  if (!Count(argc, 2)) return;
  if (CSequence* s = SequenceArg(args)) s->loopmode = TdGI32(args, 1);
}

SEQ_FN(F_SequenceName) {
  Real(result, -1);
  if (!Count(argc, 2)) return;
  if (CSequence* s = SequenceArg(args)) {
    // Without memory for the copy the sequence keeps its name.
    if (char* text = String_Duplicate(TdGS(args, 1))) {
      // The sequence owns its name buffer, so the old one is freed once the copy exists. From here
      // on lookups by name find the sequence under the new text only.
      MM_FREE(s->name);
      s->name = text;
    }
  }
}

SEQ_FN(F_SequenceGetLength) {
  Real(result, -1);
  if (!Count(argc, 1)) return;
  if (const CSequence* s = SequenceArg(args)) Real(result, s->length);
}

SEQ_FN(F_SequenceGetFps) {
  Real(result, -1);
  if (!Count(argc, 1)) return;
  if (const CSequence* s = SequenceArg(args)) Real(result, s->playbackSpeed);
}

SEQ_FN(F_SequenceGetLoopmode) {
  Real(result, -1);
  if (!Count(argc, 1)) return;
  if (const CSequence* s = SequenceArg(args)) Real(result, s->loopmode);
}

SEQ_FN(F_SequenceGetName) {
  Real(result, -1);
  if (!Count(argc, 1)) return;
  if (const CSequence* s = SequenceArg(args)) Text(result, s->name);
}

SEQ_FN(F_SequenceGetTracks) {
  Real(result, -1);
  if (!Count(argc, 1)) return;
  // Lists the top-level tracks only; a script reaches deeper levels by calling
  // sequence_track_get_tracks on each id.
  if (const CSequence* s = SequenceArg(args)) NumberArray(result, TrackIds(s->tracks), 0);
}

// ---- tracks ------------------------------------------------------------------------------------

SEQ_FN(F_TrackGetName) {
  Real(result, -1);
  if (!Count(argc, 1)) return;
  if (const CSequenceBaseTrack* t = TrackArg(args)) Text(result, t->name);
}

SEQ_FN(F_TrackGetType) {
  Real(result, -1);
  if (!Count(argc, 1)) return;
  if (const CSequenceBaseTrack* t = TrackArg(args)) Real(result, t->type);
}

SEQ_FN(F_TrackGetAnimcurves) {
  Real(result, -1);
  if (!Count(argc, 1)) return;
  const CSequenceBaseTrack* t = TrackArg(args);
  if (!t) return;
  std::vector<int32_t> indices;
  // An empty slot is reported as -1 instead of being skipped, so that positions in the array match
  // those in ownedCurves: slots holding curve 4, nothing and curve 9 give 4, -1, 9.
  for (int32_t i = 0; i < t->ownedCurveCount; ++i) indices.push_back(t->ownedCurves[i] ? t->ownedCurves[i]->index : -1);
  NumberArray(result, indices, REFTYPE_ANIMCURVE);
}

SEQ_FN(F_TrackGetNumkeyframes) {
  // The failure value is 0 here, not -1, so a loop over the count simply does not run for a track
  // that was not found.
  Real(result, 0);
  if (!Count(argc, 1)) return;
  if (CSequenceBaseTrack* t = TrackArg(args)) Real(result, t->GetKeyframeCount());
}

// The keyframe at a position of a track's (final track's) store as a new ds_map: "key",
// "length", "stretch", "disabled", then the first key's fields by track type.
SEQ_FN(F_TrackGetKeyframe) {
  Real(result, -1);
  if (!Count(argc, 2)) return;
  const int32_t index = TdGI32(args, 1);
  if (index < 0) return;
  CSequenceBaseTrack* t = TrackArg(args);
  if (!t) return;
  switch (t->type) {
    // The track types whose keys can be described below. Any other type returns -1 before a map is
    // made. A type added to the second switch has to be added here as well, or it is never
    // reached.
    case 1: case 2: case 3: case 4: case 5: case 6: case 7: case 14: case 17: case 18: break;
    default: return;
  }
  if (index >= t->GetKeyframeCount()) return;
  // The keyframes are read from the final track's store, while the type that picks the fields is
  // still that of the track the script named.
  CSequenceBaseTrack* final = t->GetFinalTrack();
  const IKeyframeStore* store = final->GetKeyframeStore();
  const KeyframeBase* kf = store ? store->At(index) : nullptr;
  if (!kf) return;
  // The map is made only after every check has passed, and no path below returns early, so its id
  // always reaches the script. The script then owns the map and has to destroy it.
  const int32_t map = DSMap_CreateWithEntries(4, "key", double(kf->frame), nullptr, "length", double(kf->length),
                                              nullptr, "stretch", kf->stretch ? 1.0 : 0.0, nullptr, "disabled",
                                              kf->disabled ? 1.0 : 0.0, nullptr);
  const auto real = [map](const char* key, double v) { DSMap_AddRealByIndex(map, key, v); };
  // A null text is entered as an empty string, so the entry exists for the script either way. The
  // temporary value is released once the map has been given it.
  const auto text = [map](const char* key, const char* s) {
    RValue v;
    v.ConstructUndefined();
    RValue::InitString(v, s ? s : "");
    DSMap_AddKeyed(map, key, v);
    RValue::FreeIfOwning(v);
  };
  // A keyframe without keys keeps only its timing; so does one whose key is of another type than
  // the track's.
  const CTrackKeyBase* key = kf->GetFirstKey();
  switch (t->type) {
    case TRACK_GRAPHIC:
      if (const auto* k = KeyAs<CGraphicTrackKey>(key)) real("sprite_index", k->spriteIndex);
      break;
    case TRACK_AUDIO:
      if (const auto* k = KeyAs<CAudioTrackKey>(key)) {
        real("sound_index", k->soundIndex);
        real("emitter_index", k->emitterIndex);
        real("mode", k->playbackMode);
      }
      break;
    case TRACK_REAL:
      if (const auto* k = KeyAs<CRealTrackKey>(key)) {
        real("value", k->value);
        const CAnimCurve* curve = nullptr;
        // A curve index of -1 means the key has no curve. Otherwise an embedded curve is looked up
        // among the final track's own curves and any other in the curve table. The map receives
        // the index of the curve found, so a key naming curve 12 when the table has no such curve
        // reports -1, not 12.
        if (k->curveIndex != -1)
          curve = k->curveEmbedded ? final->FindOwnCurve(k->curveIndex) : CAnimCurveManager::GetCurve(k->curveIndex);
        real("curve_index", curve ? curve->index : -1);
      }
      break;
    case TRACK_COLOUR:
      if (const auto* k = KeyAs<CColorTrackKey>(key)) real("value", k->colour);
      break;
    case TRACK_BOOL:
      if (const auto* k = KeyAs<CBoolTrackKey>(key)) real("value", k->value ? 1 : 0);
      break;
    case TRACK_STRING:
      if (const auto* k = KeyAs<CStringTrackKey>(key)) text("value", k->value);
      break;
    case TRACK_SEQUENCE:
      if (const auto* k = KeyAs<CSequenceTrackKey>(key)) real("sequence_index", k->sequence);
      break;
    case TRACK_INSTANCE:
      if (const auto* k = KeyAs<CInstanceTrackKey>(key)) real("object_index", k->objectIndex);
      break;
    case TRACK_TEXT:
      if (const auto* k = KeyAs<CTextTrackKey>(key)) {
        text("text", k->text);
        real("wrap", k->wrap ? 1 : 0);
        // One integer packs both alignments: bits 8 to 15 hold the vertical one and bits 0 to 7
        // the horizontal one. For example 0x0201 gives alignmentV 2 and alignmentH 1.
        real("alignmentV", (k->alignment >> 8) & 0xFF);
        real("alignmentH", k->alignment & 0xFF);
        real("font_index", k->fontIndex);
      }
      break;
    case TRACK_PARTICLE:
      if (const auto* k = KeyAs<CParticleTrackKey>(key)) real("particle_index", k->particleSystemIndex);
      break;
    default: break;
  }
  Real(result, map);
}

SEQ_FN(F_TrackGetTracks) {
  // A track that is not found gives the number 0, while a track without sub-tracks gives an empty
  // array. Only direct children are listed.
  Real(result, 0);
  if (!Count(argc, 1)) return;
  if (const CSequenceBaseTrack* t = TrackArg(args)) NumberArray(result, TrackIds(t->tracks), 0);
}

// ---- animation curves --------------------------------------------------------------------------

SEQ_FN(F_AnimCurveGet) {
  Real(result, -1);
  if (!Count(argc, 1, "requires a curve ID")) return;
  CAnimCurve* curve = CurveArg(args);
  if (!curve) {
    Error_Report("animcurve_get() - specified curve not valid");
    return;
  }
  Object(result, curve);
}

SEQ_FN(F_AnimCurveGetChannel) {
  Real(result, -1);
  if (!Count(argc, 2)) return;
  CAnimCurve* curve = nullptr;
  // A struct that is not a curve is reported as an error, whereas an index without a curve,
  // further down, quietly returns -1.
  if (args[0].Kind() == VALUE_OBJECT) {
    curve = SequenceObject_From<CAnimCurve>(args[0], OBJECT_KIND_ANIMCURVE);
    if (!curve) {
      Error_Report("animcurve_get_channel() - invalid object specified as curve object (either null or wrong type)");
      return;
    }
  } else {
    curve = CAnimCurveManager::GetCurve(TdGI32(args, 0));
    if (!curve) return;
  }
  if (args[1].Kind() == VALUE_STRING) {
    const int32_t at = curve->FindChannel(RValue::GetString(args[1]));
    // A name that matches no channel is no error: the script gets -1 and can use the call as a
    // test. An index out of range is reported.
    if (at >= 0) Object(result, curve->channels[at]);
    return;
  }
  const int32_t at = TdGI32(args, 1);
  if (at < 0 || at >= curve->channelCount) {
    Error_Report("animcurve_get_channel() - specified channel index out of range");
    return;
  }
  // A slot within channelCount can still be empty, so the range check alone is not enough before
  // the channel is handed out.
  if (!curve->channels[at]) {
    Error_Report("animcurve_get_channel() - specified channel is invalid");
    return;
  }
  Object(result, curve->channels[at]);
}

SEQ_FN(F_AnimCurveGetChannelIndex) {
  Real(result, -1);
  if (!Count(argc, 2)) return;
  const CAnimCurve* curve = CurveArg(args);
  if (!curve) {
    Error_Report("animcurve_get_channel_index() - specified curve not valid");
    return;
  }
  if (args[1].Kind() != VALUE_STRING) {
    Error_Report("animcurve_get_channel_index() - channel name must be a string");
    return;
  }
  // A name that is not found is not reported; FindChannel's negative answer goes to the script as
  // it is.
  Real(result, curve->FindChannel(RValue::GetString(args[1])));
}

SEQ_FN(F_AnimCurveChannelEvaluate) {
  Real(result, 0);
  if (argc != 2) {
    Error_Report("animcurvechannel_evaluate() - wrong number of arguments");
    return;
  }
  // Only a channel struct is accepted, because channels have no index of their own in any table.
  // On failure the result is 0, so arithmetic in the script carries on with a number.
  auto* channel = SequenceObject_From<CAnimCurveChannel>(args[0], OBJECT_KIND_ANIMCURVE_CHANNEL);
  if (!channel) {
    Error_Report("animcurvechannel_evaluate() - first parameter is not valid animation curve channel");
    return;
  }
  Real(result, double(channel->Evaluate(TdGF(args, 1))));
}

// ---- creating and destroying -------------------------------------------------------------------

SEQ_FN(F_SequenceCreate) {
  Real(result, -1);
  // The new sequence takes the lowest free slot of the table and keeps fromDataFile false, which
  // is what later lets sequence_destroy accept it.
  CSequence* s = CSequenceManager::CreateSequence();
  if (!s) {
    Error_Report("sequence_create() - could not create new sequence");
    return;
  }
  Object(result, s);
}

SEQ_FN(F_SequenceDestroy) {
  Real(result, -1);
  if (!Count(argc, 1, "requires a sequence ID or object")) return;
  CSequence* s = SequenceArg(args);
  if (!s) {
    Error_Report("sequence_destroy() - specified sequence not valid");
    return;
  }
  // Sequences from the data file sit at fixed indices that sequence keys in other sequences refer
  // to, so scripts may destroy only those made at run time.
  if (s->fromDataFile) {
    Error_Report("sequence_destroy() - can't delete a sequence created in the IDE");
    return;
  }
  // The emptied slot can be used again. With sequences 0 to 4 loaded and 5 and 6 made by a script,
  // destroying 5 means the next sequence created gets index 5, so an old index kept by the script
  // would then name the new sequence.
  CSequenceManager::DestroySequence(s);
}

SEQ_FN(F_SequenceGet) {
  Real(result, -1);
  if (!Count(argc, 1, "requires a sequence ID")) return;
  // Accepts a struct, a name or an index, so passing a sequence struct returns that same sequence.
  CSequence* s = SequenceArg(args);
  if (!s) {
    Error_Report("sequence_get() - specified sequence not valid");
    return;
  }
  Object(result, s);
}

SEQ_FN(F_SequenceExists) {
  Real(result, -1);
  if (!Count(argc, 1, "requires a sequence ID or struct")) return;
  if (args[0].Kind() == VALUE_OBJECT) {
    const auto* s = SequenceObject_From<CSequence>(args[0], OBJECT_KIND_SEQUENCE);
    // A valid struct is not enough: the sequence must also be in the table. One that was destroyed
    // while a script still held its struct, or a sprite's frame sequence, which is made outside
    // the table, gives 0.
    Real(result, s && CSequenceManager::ContainsSequence(s) ? 1 : 0);
    return;
  }
  Real(result, Sequence_Exists(Arg_GetRef(args, 0, REFTYPE_SEQUENCE, true)) ? 1 : 0);
}

SEQ_FN(F_AnimCurveCreate) {
  Real(result, -1);
  CAnimCurve* curve = CAnimCurveManager::AddCurve();
  if (!curve) {
    Error_Report("animcurve_create() - could not create new curve");
    return;
  }
  Object(result, curve);
}

SEQ_FN(F_AnimCurveDestroy) {
  Real(result, -1);
  if (!Count(argc, 1, "requires a curve ID or object")) return;
  CAnimCurve* curve = CurveArg(args);
  if (!curve) {
    Error_Report("animcurve_destroy() - specified curve not valid");
    return;
  }
  // As with sequences, only curves made at run time may be destroyed, since keys in the loaded
  // data refer to the others by index.
  if (curve->fromDataFile) {
    Error_Report("animcurve_destroy() - can't delete a curve created in the IDE");
    return;
  }
  CAnimCurveManager::DestroyCurve(curve);
}

SEQ_FN(F_AnimCurveExists) {
  Real(result, -1);
  if (!Count(argc, 1, "requires an animcurve ID or struct")) return;
  if (args[0].Kind() == VALUE_OBJECT) {
    const auto* curve = SequenceObject_From<CAnimCurve>(args[0], OBJECT_KIND_ANIMCURVE);
    // Curves embedded in a key are made outside the table, so their structs give 0 here although
    // they can be evaluated.
    Real(result, curve && CAnimCurveManager::Contains(curve) ? 1 : 0);
    return;
  }
  Real(result, AnimCurve_Exists(Arg_GetRef(args, 0, REFTYPE_ANIMCURVE, true)) ? 1 : 0);
}

// Channels and points enter no table. Until the script attaches one to a curve or channel, the
// returned struct is what refers to it.
SEQ_FN(F_AnimCurveChannelNew) { Object(result, new CAnimCurveChannel()); }
SEQ_FN(F_AnimCurvePointNew) { Object(result, new CCurvePoint()); }

SEQ_FN(F_SequenceKeyframeNew) {
  Real(result, -1);
  if (argc != 1) {
    Error_Report("sequencekeyframe_new() - requires a type parameter");
    return;
  }
  // This is a key type, the same numbering sequence_keyframedata_new takes, and not the track type
  // that sequence_track_new expects.
  const int32_t type = TdGI32(args, 0);
  KeyframeBase* kf = Keyframe_Create(type);
  if (!kf) {
    // Creation returns null both for an unknown type and when memory runs out; asking whether the
    // type exists tells the two apart for the message.
    Error_Report(TrackKey_TypeExists(type) ? "sequencekeyframe_new() - no memory for the keyframe"
                                           : "Unsupported keyframe type");
    return;
  }
  Object(result, kf);
}

SEQ_FN(F_SequenceKeyframedataNew) {
  Real(result, -1);
  if (argc != 1) {
    Error_Report("sequencekeyframedata_new() - requires a type parameter");
    return;
  }
  const int32_t type = TdGI32(args, 0);
  // Makes a single key, the data for one channel. It belongs to no keyframe until the script
  // places it in one.
  CTrackKeyBase* key = TrackKey_Create(type);
  if (!key) {
    Error_Report(TrackKey_TypeExists(type) ? "sequencekeyframedata_new() - no memory for the keyframe data"
                                           : "Unsupported keyframe type");
    return;
  }
  Object(result, key);
}

SEQ_FN(F_SequenceTrackNew) {
  Real(result, -1);
  if (argc != 1) {
    Error_Report("sequencetrack_new() - requires a type parameter");
    return;
  }
  CSequenceBaseTrack* t = Track_Create(TdGI32(args, 0));
  if (!t) {
    Error_Report("Unsupported track type");
    return;
  }
  Object(result, t);
}

SEQ_FN(F_SequenceGetObjects) {
  Real(result, -1);
  if (!Count(argc, 1)) return;
  // Includes objects used by nested sequences, each object once, and gives them as object
  // references, not plain numbers.
  if (const CSequence* s = SequenceArg(args)) NumberArray(result, s->CollectObjects(), REFTYPE_OBJECT);
}

// The instance keys of that object (object -3: of every object) drive the replacement instead: an
// existing instance (an id above 9999) or a new instance of another object.
SEQ_FN(F_SequenceInstanceOverrideObject) {
  Real(result, -1);
  if (!Count(argc, 3)) return;
  auto* inst = SequenceObject_From<CSequenceInstance>(args[0], OBJECT_KIND_SEQUENCE_INSTANCE);
  if (!inst) {
    Error_Report("sequence_instance_override_object() - specified sequence instance is not valid");
    return;
  }
  // The playing instance stores only the index of its sequence, so the sequence may be gone by
  // now. In that case nothing is overridden and no error is raised.
  CSequence* s = CSequenceManager::GetSequence(inst->sequenceIndex);
  if (!s) return;
  // Instances are kept per key path, and a path is a copy of the evaluation stack. The sequence
  // has to be pushed before its tracks are walked so that the paths start with it. The push and
  // the pop must stay paired: a return between them would leave the stack one entry too deep for
  // whatever is evaluated next.
  SequenceEval_PushTrack(s);
  SequenceInstance_SpawnTrackInstances(inst, s->tracks, TdGI32(args, 1), TdGI32(args, 2), -1);
  SequenceEval_PopTrack();
}

// The number in each row is the argument count, and it has to agree with the count its handler
// checks: sequence_track_get_keyframe has 2 here and tests for 2. The two create functions and the
// channel and point makers have 0 and check nothing.
const BuiltinFunctionEntry kSequences[] = {
    {"sequence_length", F_SequenceLength, 2},
    {"sequence_fps", F_SequenceFps, 2},
    {"sequence_loopmode", F_SequenceLoopmode, 2},
    {"sequence_name", F_SequenceName, 2},
    {"sequence_get_length", F_SequenceGetLength, 1},
    {"sequence_get_fps", F_SequenceGetFps, 1},
    {"sequence_get_loopmode", F_SequenceGetLoopmode, 1},
    {"sequence_get_name", F_SequenceGetName, 1},
    {"sequence_get_tracks", F_SequenceGetTracks, 1},
    {"sequence_track_get_name", F_TrackGetName, 1},
    {"sequence_track_get_type", F_TrackGetType, 1},
    {"sequence_track_get_animcurves", F_TrackGetAnimcurves, 1},
    {"sequence_track_get_numkeyframes", F_TrackGetNumkeyframes, 1},
    {"sequence_track_get_keyframe", F_TrackGetKeyframe, 2},
    {"sequence_track_get_tracks", F_TrackGetTracks, 1},
    {"animcurve_get", F_AnimCurveGet, 1},
    {"animcurve_get_channel", F_AnimCurveGetChannel, 2},
    {"animcurve_get_channel_index", F_AnimCurveGetChannelIndex, 2},
    {"animcurve_channel_evaluate", F_AnimCurveChannelEvaluate, 2},
    {"sequence_create", F_SequenceCreate, 0},
    {"sequence_destroy", F_SequenceDestroy, 1},
    {"sequence_get", F_SequenceGet, 1},
    {"sequence_exists", F_SequenceExists, 1},
    {"animcurve_create", F_AnimCurveCreate, 0},
    {"animcurve_destroy", F_AnimCurveDestroy, 1},
    {"animcurve_exists", F_AnimCurveExists, 1},
    {"animcurve_channel_new", F_AnimCurveChannelNew, 0},
    {"animcurve_point_new", F_AnimCurvePointNew, 0},
    {"sequence_keyframe_new", F_SequenceKeyframeNew, 1},
    {"sequence_keyframedata_new", F_SequenceKeyframedataNew, 1},
    {"sequence_track_new", F_SequenceTrackNew, 1},
    {"sequence_get_objects", F_SequenceGetObjects, 1},
    {"sequence_instance_override_object", F_SequenceInstanceOverrideObject, 3},
};

}  // namespace

void SequenceBuiltins_Register() {
  // In games without the newer behaviour none of these names is registered, so the whole table is
  // either present or absent.
  if (GeneralInfo_Get().newerBehaviour) BuiltinFunction_RegisterTable(kSequences);
}
