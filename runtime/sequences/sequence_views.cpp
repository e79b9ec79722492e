// The struct views of sequences ("Sequence") and tracks ("SequenceTrack", "SequenceRealTrack",
// "SequenceColourTrack", "SequenceClipMaskTrack"). Range problems of enumerated properties are
// console messages that keep the old value; invalid values are runtime errors. Whole-list writes
// refuse lists that would hold a track twice or hold the track written to (its lists would then
// run round for ever).
#include <iterator>
#include <vector>

#include "runtime/core/console.h"
#include "runtime/sequences/sequence.h"
#include "runtime/sequences/sequence_views.h"
#include "runtime/sequences/view_support.h"

using namespace seqview;

namespace {

// One cached prototype per view, handed by address to InitWithAccessorPrototype.
// SequenceViews_ForgetPrototypes has to null each of them, so a pointer added here needs a line
// there too.
TdObjectBase* g_sequencePrototype = nullptr;
TdObjectBase* g_trackPrototype = nullptr;
TdObjectBase* g_realTrackPrototype = nullptr;
TdObjectBase* g_colourTrackPrototype = nullptr;
TdObjectBase* g_clipMaskTrackPrototype = nullptr;

// Copies the links into a contiguous array, the form ArrayProperty takes; a null head gives an
// empty one. The walk stops only at a null next, so a list that loops back on itself would never
// finish.
std::vector<TdObjectBase*> ListOf(CSequenceBaseTrack* head) {
  std::vector<TdObjectBase*> out;
  for (CSequenceBaseTrack* t = head; t; t = t->next) out.push_back(t);
  return out;
}

RValue& TrackListProperty(RValue& r, int32_t index, CSequenceBaseTrack* head) {
  const std::vector<TdObjectBase*> list = ListOf(head);
  return ArrayProperty(r, index, list.data(), int32_t(list.size()));
}

// Is `wanted` `root` or somewhere among its sub-tracks?
bool TreeHolds(const CSequenceBaseTrack* root, const CSequenceBaseTrack* wanted) {
  // The root counts as part of its own tree, so this also catches a track being put inside itself.
  if (root == wanted) return true;
  // Starts from the sub-tracks and recurses, so root's own siblings are not searched. With P
  // holding C and C holding G, a search from P finds G, while one from C does not find P.
  for (const CSequenceBaseTrack* t = root->tracks; t; t = t->next)
    if (TreeHolds(t, wanted)) return true;
  return false;
}

// The checked elements of a tracks write to `owner` (a track, or null for a sequence); false
// when there is nothing to do or an error was reported.
bool ReadTrackList(RValue** args, const CSequenceBaseTrack* owner, std::vector<CSequenceBaseTrack*>* out) {
  // Null covers both a value there is nothing to do with and an error already reported; the caller
  // just returns in either case.
  ArrayRecord* a = ListWrite(args, "tracks");
  if (!a) return false;
  // Every entry is checked before a caller clears its old list, so a bad entry at index 2 of 3
  // leaves the existing tracks in place.
  for (int32_t i = 0; i < a->length; ++i) {
    auto* t = static_cast<CSequenceBaseTrack*>(ElementOfKind(a, i, OBJECT_KIND_SEQUENCE_TRACK));
    if (!t) {
      Error_Report("Entry %d in array passed to tracks property is not a track", i);
      return false;
    }
    // Compares with the entries accepted so far: [A, B, A] is refused at index 2. A track has a
    // single next link, so it cannot stand twice in one list.
    for (const CSequenceBaseTrack* earlier : *out)
      if (earlier == t) {
        Error_Report("Entry %d in array passed to tracks property is already in the array", i);
        return false;
      }
    // If P holds C, writing [P] to C is refused here, because C is found in P's tree. A sequence
    // passes a null owner: it is not a track, so no track's tree can contain it.
    if (owner && TreeHolds(t, owner)) {
      Error_Report("Entry %d in array passed to tracks property holds the track it is written to", i);
      return false;
    }
    out->push_back(t);
  }
  return true;
}

// A keyframe-list write to a store that may be missing.
void WriteKeyframeList(RValue** args, IKeyframeStore* store, const char* corrupted) {
  // INT_MIN is SetIndex's answer for a write without an index. This test comes first, so an
  // indexed write to a missing store reports the index and not the missing data.
  if (SetIndex(args) != INT_MIN) {
    Error_Report("Can't currently set an individual element of the keyframes property");
    return;
  }
  if (!store) {
    Error_Report("%s", corrupted);
    return;
  }
  SequenceView_WriteKeyframes(store, args);
}

RValue& KeyframeListProperty(RValue& r, int32_t index, IKeyframeStore* store) {
  // A missing store reads as the number -1, not as an empty array, while writing to it is an
  // error. A store that exists but has no keyframes still goes through ArrayProperty, with a count
  // of 0.
  if (!store) return Real(r, -1);
  // The cast relabels the pointer array without adjusting the pointers in it, so it relies on the
  // TdObjectBase part lying at the very start of every keyframe object.
  return ArrayProperty(r, index, reinterpret_cast<TdObjectBase* const*>(store->keyframes), store->keyframeCount);
}

// ---- sequences -------------------------------------------------------------------------------

SEQ_GETTER(SeqNameGet) {
  // The single-value accessors here all open this way: when Indexed answers true, they return
  // before reading or storing anything.
  if (Indexed(GetIndex(args))) return result;
  return Text(result, Self<CSequence>(selfInstance)->name);
}
SEQ_SETTER(SeqNameSet) {
  if (Indexed(SetIndex(args))) return result;
  auto* s = Self<CSequence>(selfInstance);
  // The outcome can be ignored because nothing else is derived from a sequence's name;
  // TrackNameSet has to check it.
  ReplaceText(s->name, args);
  return result;
}

// An int property with a range: out of it, the console message and the old value kept.
template <int32_t CSequence::*Field, int32_t Max>
SEQ_SETTER(SeqModeSet) {
  if (Indexed(SetIndex(args))) return result;
  const int32_t v = RValue_ToInt32(args[0]);
  // Max is inclusive: the table gives 2 for loopmode (0 to 2) and 1 for playbackSpeedType (0 or
  // 1). The converted integer is tested, but the message prints the value as a real.
  if (v < 0 || v > Max) {
    // The name is chosen between two fields only, so an instantiation for a third field would be
    // reported as playbackSpeedType.
    OutputConsole().Output("Trying to set %s property of sequence to out-of-bounds value %f\n",
                           Field == &CSequence::loopmode ? "loopmode" : "playbackSpeedType", RValue_ToReal(args[0]));
    return result;
  }
  Self<CSequence>(selfInstance)->*Field = v;
  return result;
}
// The field is a template argument because an accessor has no parameter to say which property it
// serves; each table entry names its own instantiation.
template <int32_t CSequence::*Field>
SEQ_GETTER(SeqIntGet) {
  if (Indexed(GetIndex(args))) return result;
  return Real(result, Self<CSequence>(selfInstance)->*Field);
}

// A float property; with a low bound, values below 0 (not above 0, for volume) store 0.
enum class Low { Any, NotNegative, Positive };
template <float CSequence::*Field, Low L>
SEQ_SETTER(SeqFloatSet) {
  if (Indexed(SetIndex(args))) return result;
  float v = float(RValue_ToReal(args[0]));
  // With -3, length and volume store 0 while xorigin keeps -3. Written as !(v > 0), the volume
  // test also turns NaN into 0, which a v < 0 test would let through.
  if ((L == Low::NotNegative && v < 0) || (L == Low::Positive && !(v > 0))) v = 0;
  Self<CSequence>(selfInstance)->*Field = v;
  return result;
}
template <float CSequence::*Field>
SEQ_GETTER(SeqFloatGet) {
  if (Indexed(GetIndex(args))) return result;
  return Real(result, Self<CSequence>(selfInstance)->*Field);
}

SEQ_GETTER(SeqMessagesGet) {
  // The index is passed on to ArrayProperty instead of being refused through Indexed, as the
  // single-value getters do.
  return KeyframeListProperty(result, GetIndex(args), Self<CSequence>(selfInstance)->messageEventKeyframes);
}
SEQ_SETTER(SeqMessagesSet) {
  WriteKeyframeList(args, Self<CSequence>(selfInstance)->messageEventKeyframes, "Sequence data is corrupted");
  return result;
}
SEQ_GETTER(SeqMomentsGet) {
  return KeyframeListProperty(result, GetIndex(args), Self<CSequence>(selfInstance)->momentKeyframes);
}
SEQ_SETTER(SeqMomentsSet) {
  WriteKeyframeList(args, Self<CSequence>(selfInstance)->momentKeyframes, "Sequence data is corrupted");
  return result;
}

// Follows link order, so after [A, B, C] is written to a sequence this reads [C, B, A]. A track's
// own tracks property reads back in the order written.
SEQ_GETTER(SeqTracksGet) { return TrackListProperty(result, GetIndex(args), Self<CSequence>(selfInstance)->tracks); }
SEQ_SETTER(SeqTracksSet) {
  auto* s = Self<CSequence>(selfInstance);
  std::vector<CSequenceBaseTrack*> list;
  if (!ReadTrackList(args, nullptr, &list)) return result;
  // Must come after ReadTrackList has accepted the whole array, since a refused write keeps the
  // old list.
  Track_ClearList(&s->tracks, &s->lastTrack);
  // Each goes to the head: the list holds the array reversed, as the data-file reader builds it.
  for (CSequenceBaseTrack* t : list) s->PushTrack(t);
  return result;
}

const AccessorTableEntry kSequenceView[] = {
    {"name", SeqNameGet, SeqNameSet},
    {"loopmode", SeqIntGet<&CSequence::loopmode>, SeqModeSet<&CSequence::loopmode, 2>},
    {"playbackSpeed", SeqFloatGet<&CSequence::playbackSpeed>, SeqFloatSet<&CSequence::playbackSpeed, Low::Any>},
    {"playbackSpeedType", SeqIntGet<&CSequence::playbackSpeedType>, SeqModeSet<&CSequence::playbackSpeedType, 1>},
    {"length", SeqFloatGet<&CSequence::length>, SeqFloatSet<&CSequence::length, Low::NotNegative>},
    {"xorigin", SeqFloatGet<&CSequence::xorigin>, SeqFloatSet<&CSequence::xorigin, Low::Any>},
    {"yorigin", SeqFloatGet<&CSequence::yorigin>, SeqFloatSet<&CSequence::yorigin, Low::Any>},
    {"volume", SeqFloatGet<&CSequence::volume>, SeqFloatSet<&CSequence::volume, Low::Positive>},
    {"messageEventKeyframes", SeqMessagesGet, SeqMessagesSet},
    {"momentKeyframes", SeqMomentsGet, SeqMomentsSet},
    {"tracks", SeqTracksGet, SeqTracksSet},
};

// ---- tracks ----------------------------------------------------------------------------------

SEQ_GETTER(TrackTypeGet) {
  if (Indexed(GetIndex(args))) return result;
  return Real(result, Self<CSequenceBaseTrack>(selfInstance)->type);
}
SEQ_GETTER(TrackNameGet) {
  if (Indexed(GetIndex(args))) return result;
  return Text(result, Self<CSequenceBaseTrack>(selfInstance)->name);
}
SEQ_SETTER(TrackNameSet) {
  if (Indexed(SetIndex(args))) return result;
  auto* t = Self<CSequenceBaseTrack>(selfInstance);
  // subType is worked out from the name, so it is renewed only once the new text is in place; a
  // failed replacement leaves both as they were.
  if (!ReplaceText(t->name, args)) return result;
  t->SetSubTypeFromName();
  return result;
}
SEQ_GETTER(TrackSubTypeGet) {
  if (Indexed(GetIndex(args))) return result;
  return Real(result, Self<CSequenceBaseTrack>(selfInstance)->subType);
}
SEQ_GETTER(TrackTraitsGet) {
  if (Indexed(GetIndex(args))) return result;
  // Returned as a 32-bit integer value, where the other numeric track getters return reals.
  return Int32(result, Self<CSequenceBaseTrack>(selfInstance)->traits);
}
SEQ_SETTER(TrackTraitsSet) {
  if (Indexed(SetIndex(args))) return result;
  Self<CSequenceBaseTrack>(selfInstance)->traits = RValue_ToInt32(args[0]);
  return result;
}
SEQ_GETTER(TrackTracksGet) {
  return TrackListProperty(result, GetIndex(args), Self<CSequenceBaseTrack>(selfInstance)->tracks);
}
SEQ_SETTER(TrackTracksSet) {
  auto* track = Self<CSequenceBaseTrack>(selfInstance);
  std::vector<CSequenceBaseTrack*> list;
  // The track passes itself as owner so that neither it nor a track above it can become its own
  // sub-track.
  if (!ReadTrackList(args, track, &list)) return result;
  track->ClearSubTracks();
  // Last to first, each to the head: the list keeps the array's order.
  for (auto it = list.rbegin(); it != list.rend(); ++it) track->PushSubTrack(*it);
  return result;
}

// visible and enabled: present while the track has no tag of the type.
template <int32_t Tag>
SEQ_GETTER(TrackFlagGet) {
  if (Indexed(GetIndex(args))) return result;
  // The tags are negative, so the answer is inverted: a track with TAG_INVISIBLE reads visible as
  // 0, one without it reads 1.
  return Real(result, Self<CSequenceBaseTrack>(selfInstance)->HasTag(Tag) ? 0 : 1);
}
template <int32_t Tag>
SEQ_SETTER(TrackFlagSet) {
  if (Indexed(SetIndex(args))) return result;
  auto* t = Self<CSequenceBaseTrack>(selfInstance);
  const bool on = RValue_ToBool(args[0]);
  // True when the state already matches: on without the tag, or off with it. Without this exit,
  // setting visible to false twice would add a second tag.
  if (on == !t->HasTag(Tag)) return result;
  // Turning the property on removes the tag; turning it off hands a new one to AddTag, and a false
  // answer is reported as lack of memory.
  if (on) t->RemoveTag(Tag);
  else if (!t->AddTag(new TrackTag(Tag))) Error_Report("no memory for the track's tag");
  return result;
}

SEQ_GETTER(TrackLinkedGet) {
  if (Indexed(GetIndex(args))) return result;
  // Derived from the same call as linkedTrack, so the two properties cannot disagree.
  return Real(result, Self<CSequenceBaseTrack>(selfInstance)->GetLinkedTrack() ? 1 : 0);
}
SEQ_GETTER(TrackLinkedTrackGet) {
  if (Indexed(GetIndex(args))) return result;
  return Object(result, Self<CSequenceBaseTrack>(selfInstance)->GetLinkedTrack());
}
SEQ_GETTER(TrackKeyframesGet) {
  // Getter and setter both ask for the effective store, so a write goes to the store that a read
  // shows.
  return KeyframeListProperty(result, GetIndex(args), Self<CSequenceBaseTrack>(selfInstance)->GetEffectiveKeyframeStore());
}
SEQ_SETTER(TrackKeyframesSet) {
  WriteKeyframeList(args, Self<CSequenceBaseTrack>(selfInstance)->GetEffectiveKeyframeStore(), "Track data is corrupted");
  return result;
}

SEQ_GETTER(InterpolationGet) {
  if (Indexed(GetIndex(args))) return result;
  // The cast holds because interpolation appears only in kParameterTrackView, which is installed
  // on real and colour tracks. Adding the property to another table would break that.
  return Real(result, Self<CSequenceParameterTrack>(selfInstance)->interpolation);
}
SEQ_SETTER(InterpolationSet) {
  if (Indexed(SetIndex(args))) return result;
  const int32_t v = RValue_ToInt32(args[0]);
  // Only 0 and 1 are accepted; writing 2 prints the message and keeps the old value.
  if (v < 0 || v > 1) {
    OutputConsole().Output("Trying to set interpolation property of track to out-of-bounds value %f\n",
                           RValue_ToReal(args[0]));
    return result;
  }
  Self<CSequenceParameterTrack>(selfInstance)->interpolation = v;
  return result;
}

// The clip mask's mask (type 9) and subject (type 10): its first sub-track of the type.
CSequenceBaseTrack* FirstOfType(const CSequenceBaseTrack* t, int32_t type) {
  // Looks at direct sub-tracks only, in link order. With several of one type the first wins, and
  // with none the result is null.
  for (CSequenceBaseTrack* s = t->tracks; s; s = s->next)
    if (s->type == type) return s;
  return nullptr;
}

template <int32_t Type>
SEQ_GETTER(ClipPartGet) {
  if (Indexed(GetIndex(args))) return result;
  return Object(result, FirstOfType(Self<CSequenceBaseTrack>(selfInstance), Type));
}
template <int32_t Type>
SEQ_SETTER(ClipPartSet) {
  if (Indexed(SetIndex(args))) return result;
  auto* clip = Self<CSequenceBaseTrack>(selfInstance);
  // Anything but a track gives null here and is refused below, so this property can replace a part
  // but not remove it. The type must match too, since ClipPartGet finds the part by its type.
  auto* part = SequenceObject_From<CSequenceBaseTrack>(*args[0], OBJECT_KIND_SEQUENCE_TRACK);
  // The part must not be the clip track itself or hold it: the lists would run round.
  if (!part || part->type != Type || TreeHolds(part, clip)) {
    Error_Report(Type == TRACK_CLIP_MASK_MASK ? "Attempting to set mask track to an invalid value"
                                              : "Attempting to set subject track to an invalid value");
    return result;
  }
  // The downcast relies on mask and subject being listed only in kClipMaskTrackView, which goes to
  // tracks of type TRACK_CLIP_MASK.
  static_cast<CSequenceClipMaskTrack*>(clip)->SetChild(part, Type);
  return result;
}

// Rows shared by the three track tables, so a property added here appears on every kind of track.
// A null setter marks a property with no write accessor: type, subType, linked and linkedTrack.
#define SEQ_TRACK_COMMON                                                                              \
  {"type", TrackTypeGet, nullptr}, {"name", TrackNameGet, TrackNameSet},                             \
      {"subType", TrackSubTypeGet, nullptr}, {"traits", TrackTraitsGet, TrackTraitsSet},             \
      {"tracks", TrackTracksGet, TrackTracksSet},                                                     \
      {"visible", TrackFlagGet<TAG_INVISIBLE>, TrackFlagSet<TAG_INVISIBLE>},                          \
      {"enabled", TrackFlagGet<TAG_DISABLE>, TrackFlagSet<TAG_DISABLE>},                              \
      {"linked", TrackLinkedGet, nullptr}, {"linkedTrack", TrackLinkedTrackGet, nullptr},             \
      {"keyframes", TrackKeyframesGet, TrackKeyframesSet}

const AccessorTableEntry kTrackView[] = {SEQ_TRACK_COMMON};
const AccessorTableEntry kParameterTrackView[] = {SEQ_TRACK_COMMON, {"interpolation", InterpolationGet, InterpolationSet}};
const AccessorTableEntry kClipMaskTrackView[] = {SEQ_TRACK_COMMON,
                                                 {"mask", ClipPartGet<TRACK_CLIP_MASK_MASK>, ClipPartSet<TRACK_CLIP_MASK_MASK>},
                                                 {"subject", ClipPartGet<TRACK_CLIP_MASK_SUBJECT>,
                                                  ClipPartSet<TRACK_CLIP_MASK_SUBJECT>}};
#undef SEQ_TRACK_COMMON

}  // namespace

void SequenceView_InstallSequence(CSequence* sequence) {
  sequence->InitWithAccessorPrototype(&g_sequencePrototype, "Sequence", "SequencePrototype", kSequenceView,
                                      int(std::size(kSequenceView)));
}

void SequenceView_InstallTrack(CSequenceBaseTrack* track) {
  // The type alone picks the table, so it must be set before this call.
  switch (track->type) {
    case TRACK_REAL:
      track->InitWithAccessorPrototype(&g_realTrackPrototype, "SequenceRealTrack", "SequenceRealTrackPrototype",
                                       kParameterTrackView, int(std::size(kParameterTrackView)));
      break;
    // Shares the real track's table but has its own prototype and class name, which keeps the two
    // kinds distinct.
    case TRACK_COLOUR:
      track->InitWithAccessorPrototype(&g_colourTrackPrototype, "SequenceColourTrack", "SequenceColourPrototype",
                                       kParameterTrackView, int(std::size(kParameterTrackView)));
      break;
    case TRACK_CLIP_MASK:
      track->InitWithAccessorPrototype(&g_clipMaskTrackPrototype, "SequenceClipMaskTrack",
                                       "SequenceClipMaskTrackPrototype", kClipMaskTrackView,
                                       int(std::size(kClipMaskTrackView)));
      break;
    default:
      track->InitWithAccessorPrototype(&g_trackPrototype, "SequenceTrack", "SequenceTrackPrototype", kTrackView,
                                       int(std::size(kTrackView)));
      break;
  }
}

void SequenceViews_ForgetPrototypes() {
  // Only the pointers are dropped; nothing is freed. With them null, the next install of each view
  // starts without a cached prototype.
  g_sequencePrototype = g_trackPrototype = g_realTrackPrototype = g_colourTrackPrototype = nullptr;
  g_clipMaskTrackPrototype = nullptr;
  // The other views are reset through their own functions; leaving one out would keep its pointer
  // into the collector world that is gone.
  AnimCurveViews_ForgetPrototypes();
  KeyframeViews_ForgetPrototypes();
  InstanceView_ForgetPrototype();
  NodeView_ForgetPrototype();
}
