// The struct views of sequences, tracks, keyframes and keys as scripts read and write them:
// ranges kept with a console line, colour words, alignment bytes, list order, index errors, and
// track lists that would run round refused.
#include "tests/sequences/sequence_fixture.h"

#include <string>

#include "runtime/core/objects/object_classes.h"

namespace {

using seqtest::SequenceTest;
using seqtest::Val;

class ViewsTest : public SequenceTest {
 protected:
  static CSequenceBaseTrack* NewTrack(int32_t type, const char* name = nullptr) {
    CSequenceBaseTrack* t = Track_Create(type);
    GC_KeepAlive(t);
    if (name) t->name = String_Duplicate(name);
    return t;
  }
  static std::vector<TdObjectBase*> Objects(const Val& array) {
    std::vector<TdObjectBase*> out;
    for (int32_t i = 0; i < Length(array); ++i) out.push_back(Element(array, i).pObj);
    return out;
  }
};

// One write then one read of a property: the error the write raised (or ""), the console line
// it printed (or ""), and the value read back.
struct WriteCase {
  const char* property;
  Val written;
  const char* error;
  const char* printed;
  double readBack;
};

TEST_F(ViewsTest, SequencePropertiesKeepTheirRanges) {
  CSequence* s = CSequenceManager::CreateSequence();
  EXPECT_STREQ(s->className, "Sequence");
  EXPECT_STREQ(s->prototype->className, "SequencePrototype");
  const WriteCase cases[] = {
      {"loopmode", Val(3), "", "Trying to set loopmode property of sequence to out-of-bounds value 3.000000\n", 0},
      {"loopmode", Val(-1), "", "Trying to set loopmode property of sequence to out-of-bounds value -1.000000\n", 0},
      {"loopmode", Val(2.9), "", "", 2},
      {"playbackSpeedType", Val(2), "",
       "Trying to set playbackSpeedType property of sequence to out-of-bounds value 2.000000\n", 0},
      {"playbackSpeedType", Val(1), "", "", 1},
      {"length", Val(-5), "", "", 0},
      {"length", Val(12.5), "", "", 12.5},
      {"volume", Val(-0.5), "", "", 0},
      {"volume", Val(0.25), "", "", 0.25},
      {"playbackSpeed", Val(12), "", "", 12},
      {"xorigin", Val(-3), "", "", -3},
  };
  for (const WriteCase& c : cases) {
    EXPECT_EQ(Set(s, c.property, c.written), c.error) << c.property;
    EXPECT_EQ(Printed(), c.printed) << c.property;
    EXPECT_EQ(Get(s, c.property).Real(), c.readBack) << c.property;
  }
  EXPECT_EQ(Set(s, "loopmode", Val(1), 0), "trying to index a property which is not an array");
  EXPECT_EQ(Get(s, "name").Text(), "") << "no name reads as empty";
  Set(s, "name", Val(42));
  EXPECT_EQ(Get(s, "name").Text(), "42");
  EXPECT_EQ(s->FindMemberByName("event_step")->AsReal(), -1);
}

// A class's view reads the object it runs on as the class's own record. A plain struct given the
// class's prototype (static_set gives any struct any prototype) or an object of another class of
// the same kind given it reads and writes none of the view's properties (a runtime error), and
// stays as it was; the class's own objects go on reading theirs.
TEST_F(ViewsTest, AViewRunsOnlyOnObjectsOfItsClass) {
  CSequence* sequence = CSequenceManager::CreateSequence();
  auto* colour = static_cast<CColorTrackKey*>(TrackKey_Create(KEY_COLOUR));
  auto* real = static_cast<CRealTrackKey*>(TrackKey_Create(KEY_REAL));
  GC_KeepAlive(colour);
  GC_KeepAlive(real);
  TdObjectBase* plain = Struct_Allocate(0, VALUE_UNSET, OBJECT_KIND_STRUCT);
  GC_KeepAlive(plain);
  // (A game's constructor may name its structs as a class is named.)
  TdObjectBase* named = Struct_Allocate(0, VALUE_UNSET, OBJECT_KIND_STRUCT);
  named->className = "Sequence";
  GC_KeepAlive(named);
  const struct {
    TdObjectBase* object;
    TdObjectBase* ofClass;  // whose prototype it is given
    const char* property;
  } rows[] = {
      {plain, sequence, "playbackSpeed"},
      {named, sequence, "playbackSpeed"},
      {plain, colour, "colour"},
      {real, colour, "colour"},  // a key of another type: the same object kind
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.ofClass->className) + "." + row.property);
    TdObjectBase* own = row.object->prototype;
    row.object->SetPrototype(row.ofClass->prototype);
    const std::string refused =
        "Property of " + std::string(row.ofClass->className) + " used on an object that is not a " + row.ofClass->className;
    EXPECT_EQ(GetError(row.object, row.property), refused);
    EXPECT_EQ(Set(row.object, row.property, Val(2)), refused);
    row.object->SetPrototype(own);
  }
  EXPECT_EQ(Set(sequence, "playbackSpeed", Val(2)), "");
  EXPECT_EQ(Get(sequence, "playbackSpeed").Real(), 2);
  EXPECT_EQ(Set(colour, "colour", Val(255)), "");
  EXPECT_EQ(colour->colour, 255u);
}

TEST_F(ViewsTest, TrackListsKeepTheirOrderAndRefuseListsThatRunRound) {
  CSequence* s = CSequenceManager::CreateSequence();
  CSequenceBaseTrack* a = NewTrack(TRACK_GROUP, "a");
  CSequenceBaseTrack* b = NewTrack(TRACK_GROUP, "b");
  CSequenceBaseTrack* c = NewTrack(TRACK_GROUP, "c");
  // A sequence puts each track at its head (the list reads back reversed); a track keeps order.
  EXPECT_EQ(Set(s, "tracks", Array({Val::Obj(a), Val::Obj(b)})), "");
  EXPECT_EQ(Objects(Get(s, "tracks")), (std::vector<TdObjectBase*>{b, a}));
  EXPECT_EQ(Set(c, "tracks", Array({Val::Obj(a), Val::Obj(b)})), "");
  EXPECT_EQ(Objects(Get(c, "tracks")), (std::vector<TdObjectBase*>{a, b}));
  EXPECT_EQ(a->parent, c);
  EXPECT_EQ(s->tracks, nullptr) << "a track is in one list at a time";
  EXPECT_EQ(Obj(Get(c, "tracks", 1)), b);

  const struct {
    TdObjectBase* target;
    Val written;
    int32_t index;
    const char* error;
  } cases[] = {
      {s, Array({Val(3), Val::Obj(a)}), INT_MIN, "Entry 0 in array passed to tracks property is not a track"},
      {s, Array({Val::Obj(a)}), 0, "Can't currently set an individual element of the tracks property"},
      {s, Array({Val::Obj(a), Val::Obj(a)}), INT_MIN, "Entry 1 in array passed to tracks property is already in the array"},
      {c, Array({Val::Obj(c)}), INT_MIN, "Entry 0 in array passed to tracks property holds the track it is written to"},
      {a, Array({Val::Obj(c)}), INT_MIN, "Entry 0 in array passed to tracks property holds the track it is written to"},
  };
  for (const auto& k : cases) EXPECT_EQ(Set(k.target, "tracks", k.written, k.index), k.error);
  EXPECT_EQ(Objects(Get(c, "tracks")), (std::vector<TdObjectBase*>{a, b})) << "refused writes change nothing";
  EXPECT_EQ(GetError(c, "tracks", 5), "trying to access index 5 from an array with 2 elements");
  Set(s, "tracks", Val(7));  // not an array: ignored
  EXPECT_EQ(s->tracks, nullptr);
}

TEST_F(ViewsTest, TrackPropertiesReadTagsLinksAndTypes) {
  CSequenceBaseTrack* real = NewTrack(TRACK_REAL, "x");
  EXPECT_STREQ(real->className, "SequenceRealTrack");
  EXPECT_EQ(Get(real, "type").Real(), TRACK_REAL);
  EXPECT_EQ(Set(real, "type", Val(4)), "Unable to set property");
  EXPECT_EQ(Get(real, "visible").Real(), 1);
  Set(real, "visible", Val::Bool(false));
  Set(real, "visible", Val::Bool(false));
  EXPECT_EQ(real->tags->count, 1) << "one invisible tag however often";
  EXPECT_EQ(Get(real, "visible").Real(), 0);
  Set(real, "visible", Val::Bool(true));
  EXPECT_TRUE(real->IsTrackVisible());
  Set(real, "enabled", Val(0));
  EXPECT_FALSE(real->IsTrackEnabled());
  Set(real, "name", Val("IMAGE_ANGLE"));
  EXPECT_EQ(Get(real, "subType").Real(), 8) << "the parameter id follows the name";
  Set(real, "interpolation", Val(4));
  EXPECT_EQ(Printed(), "Trying to set interpolation property of track to out-of-bounds value 4.000000\n");
  Set(real, "traits", Val(6));
  EXPECT_EQ(Get(real, "traits").v.Kind(), VALUE_INT32);
  EXPECT_EQ(Get(real, "linked").Real(), 0);
  EXPECT_EQ(Get(real, "linkedTrack").Real(), -1);

  // A linked track reads and writes its target's keyframes.
  CSequenceBaseTrack* target = NewTrack(TRACK_REAL);
  target->keyframeStore->AddKeyframe(3, 1, false, false, nullptr);
  real->AddTag(new TagLink(target->trackId));
  EXPECT_EQ(Get(real, "linked").Real(), 1);
  EXPECT_EQ(Obj(Get(real, "linkedTrack")), target);
  EXPECT_EQ(Obj(Get(real, "keyframes", 0)), target->keyframeStore->keyframes[0]);
  EXPECT_EQ(GetError(real, "keyframes", 5), "trying to access index 5 from an array with 1 elements");
  CSequenceBaseTrack* group = NewTrack(TRACK_GROUP);
  EXPECT_EQ(Get(group, "keyframes").Real(), -1);
  EXPECT_EQ(Set(group, "keyframes", Array({})), "Track data is corrupted");

  // A clip mask's mask is its first mask sub-track.
  CSequenceBaseTrack* clip = NewTrack(TRACK_CLIP_MASK);
  EXPECT_EQ(Get(clip, "mask").Real(), -1);
  CSequenceBaseTrack* mask = NewTrack(TRACK_CLIP_MASK_MASK);
  EXPECT_EQ(Set(clip, "mask", Val::Obj(group)), "Attempting to set mask track to an invalid value");
  EXPECT_EQ(Set(clip, "subject", Val::Obj(mask)), "Attempting to set subject track to an invalid value");
  EXPECT_EQ(Set(clip, "mask", Val::Obj(mask)), "");
  CSequenceBaseTrack* other = NewTrack(TRACK_CLIP_MASK_MASK);
  Set(clip, "mask", Val::Obj(other));
  EXPECT_EQ(Objects(Get(clip, "tracks")), (std::vector<TdObjectBase*>{other}));
}

// The sub-tracks of a clip mask from head to tail, checked against the links back from the tail.
std::vector<CSequenceBaseTrack*> SubTracks(const CSequenceBaseTrack* clip) {
  std::vector<CSequenceBaseTrack*> forward, backward;
  for (CSequenceBaseTrack* t = clip->tracks; t; t = t->next) forward.push_back(t);
  for (CSequenceBaseTrack* t = clip->lastTrack; t; t = t->prev) backward.insert(backward.begin(), t);
  EXPECT_EQ(forward, backward);
  return forward;
}

TEST_F(ViewsTest, ClipMaskSetChildReplacesInPlaceAndUnlinks) {
  auto* clip = static_cast<CSequenceClipMaskTrack*>(NewTrack(TRACK_CLIP_MASK));
  CSequenceBaseTrack* group = NewTrack(TRACK_GROUP);
  CSequenceBaseTrack* mask = NewTrack(TRACK_CLIP_MASK_MASK);
  CSequenceBaseTrack* subject = NewTrack(TRACK_CLIP_MASK_SUBJECT);
  // With none of the type the track goes to the head, the clip its parent.
  clip->PushSubTrack(group);
  clip->SetChild(mask, TRACK_CLIP_MASK_MASK);
  clip->SetChild(subject, TRACK_CLIP_MASK_SUBJECT);
  EXPECT_EQ(SubTracks(clip), (std::vector<CSequenceBaseTrack*>{subject, mask, group}));
  EXPECT_EQ(mask->parent, clip);

  // A replacement keeps the old one's neighbours (in the middle and at the head); the old one
  // leaves with its links cleared.
  CSequenceBaseTrack* mask2 = NewTrack(TRACK_CLIP_MASK_MASK);
  clip->SetChild(mask2, TRACK_CLIP_MASK_MASK);
  EXPECT_EQ(SubTracks(clip), (std::vector<CSequenceBaseTrack*>{subject, mask2, group}));
  EXPECT_EQ(mask2->parent, clip);
  EXPECT_EQ(mask->parent, nullptr);
  EXPECT_EQ(mask->next, nullptr);
  EXPECT_EQ(mask->prev, nullptr);
  CSequenceBaseTrack* subject2 = NewTrack(TRACK_CLIP_MASK_SUBJECT);
  clip->SetChild(subject2, TRACK_CLIP_MASK_SUBJECT);
  EXPECT_EQ(SubTracks(clip), (std::vector<CSequenceBaseTrack*>{subject2, mask2, group}));

  // A track of the same list moves into the old one's place, also from right beside it.
  CSequenceBaseTrack* mask3 = NewTrack(TRACK_CLIP_MASK_MASK);
  clip->PushSubTrack(mask3);
  clip->SetChild(mask2, TRACK_CLIP_MASK_MASK);
  EXPECT_EQ(SubTracks(clip), (std::vector<CSequenceBaseTrack*>{mask2, subject2, group}));
  clip->PushSubTrack(mask3);
  clip->SetChild(mask2, TRACK_CLIP_MASK_MASK);
  EXPECT_EQ(SubTracks(clip), (std::vector<CSequenceBaseTrack*>{mask2, subject2, group}));
  EXPECT_EQ(mask3->parent, nullptr);
  clip->SetChild(subject, TRACK_CLIP_MASK_SUBJECT);
  clip->SetChild(mask3, TRACK_CLIP_MASK_MASK);
  EXPECT_EQ(SubTracks(clip), (std::vector<CSequenceBaseTrack*>{mask3, subject, group}));

  // Null takes the old one out, at the head and at the tail.
  clip->SetChild(nullptr, TRACK_CLIP_MASK_MASK);
  EXPECT_EQ(SubTracks(clip), (std::vector<CSequenceBaseTrack*>{subject, group}));
  EXPECT_EQ(mask3->parent, nullptr);
  auto* tail = static_cast<CSequenceClipMaskTrack*>(NewTrack(TRACK_CLIP_MASK));
  CSequenceBaseTrack* last = NewTrack(TRACK_CLIP_MASK_SUBJECT);
  tail->PushSubTrack(last);
  tail->PushSubTrack(NewTrack(TRACK_GROUP));
  tail->SetChild(nullptr, TRACK_CLIP_MASK_SUBJECT);
  EXPECT_EQ(SubTracks(tail).size(), 1u);
}

TEST_F(ViewsTest, KeyframesAndKeysReadAndWriteTheirFields) {
  KeyframeBase* kf = Keyframe_Create(KEY_COLOUR);
  GC_KeepAlive(kf);
  auto* k3 = static_cast<CColorTrackKey*>(TrackKey_Create(KEY_COLOUR));
  auto* k1 = static_cast<CColorTrackKey*>(TrackKey_Create(KEY_COLOUR));
  k3->channel = 3;
  k1->channel = 1;
  EXPECT_EQ(Set(kf, "channels", Array({Val::Obj(k3), Val::Obj(k1)})), "");
  const Val channels = Get(kf, "channels");
  ASSERT_EQ(Length(channels), 2);
  EXPECT_EQ(Element(channels, 0).pObj, k1) << "read sorted by channel";
  EXPECT_EQ(Set(kf, "channels", Array({Val::Obj(k1), Val(2)})),
            "Entry 1 in array passed to channels property is not an keyframe channel");
  Set(kf, "stretch", Val(1));
  EXPECT_TRUE(kf->stretch);
  Set(kf, "frame", Val(7.5));
  EXPECT_EQ(Get(kf, "frame").Real(), 7.5);

  // Colour words: [alpha, red, green, blue] in 0..1 packed 0xAABBGGRR; a number is the word.
  k1->curveIndex = 4;
  EXPECT_EQ(Set(k1, "colour", Array({Val(0.5), Val(1), Val(0), Val(0)})), "");
  EXPECT_EQ(k1->colour, 0x7F0000FFu);
  EXPECT_EQ(k1->curveIndex, -1) << "a colour write drops the curve";
  const Val read = Get(k1, "color");
  ASSERT_EQ(Length(read), 4);
  EXPECT_DOUBLE_EQ(Element(read, 0).val, 127.0 / 255.0);
  EXPECT_DOUBLE_EQ(Element(read, 1).val, 1);
  EXPECT_EQ(Get(k1, "colour", 2).Real(), 0);
  EXPECT_EQ(GetError(k1, "colour", 4), "trying to access index 4 from an array with 4 elements");
  EXPECT_EQ(Set(k1, "color", Array({Val(1), Val(1)})), "Invalid array passed to color property");
  Set(k1, "colour", Val(4294967295.0));
  EXPECT_EQ(k1->colour, 0xFFFFFFFFu);

  // Alignment bytes of a text key: H the low byte, V the one above.
  auto* text = static_cast<CTextTrackKey*>(TrackKey_Create(KEY_TEXT));
  GC_KeepAlive(text);
  Set(text, "alignmentH", Val(1));
  Set(text, "alignmentV", Val(2));
  EXPECT_EQ(text->alignment, 0x201);
  EXPECT_EQ(Get(text, "alignmentH").Real(), 1);
  EXPECT_EQ(Get(text, "alignmentV").v.Kind(), VALUE_INT32);
  Set(text, "wrap", Val::Bool(true));
  EXPECT_TRUE(text->wrap);

  auto* message = static_cast<CMessageEventKey*>(TrackKey_Create(KEY_MESSAGE_EVENT));
  GC_KeepAlive(message);
  EXPECT_EQ(Set(message, "events", Array({Val("a"), Val("b")})), "");
  EXPECT_EQ(Set(message, "events", Array({Val("a"), Val(5)})), "Entry 1 in array passed to events property is not a string");
  EXPECT_EQ(Get(message, "events", 1).Text(), "b") << "the old names are kept";
  EXPECT_EQ(GetError(message, "events", 2), "Trying to access entry 2 in an array with 2 elements");

  auto* nested = static_cast<CSequenceTrackKey*>(TrackKey_Create(KEY_SEQUENCE));
  GC_KeepAlive(nested);
  CSequence* s = CSequenceManager::CreateSequence();
  EXPECT_EQ(Set(nested, "sequence", Val(-1)), "Invalid sequence passed to sequence property of keyframe channel");
  EXPECT_EQ(Set(nested, "sequence", Val::Obj(s)), "");
  EXPECT_EQ(Obj(Get(nested, "sequence")), s);

  // A real key's curve: a free curve is kept by the key, a table curve by its index.
  auto* real = static_cast<CRealTrackKey*>(TrackKey_Create(KEY_REAL));
  GC_KeepAlive(real);
  auto* own = new CAnimCurve();
  Set(real, "curve", Val::Obj(own));
  EXPECT_EQ(real->curve, own);
  EXPECT_EQ(real->curveEmbedded, 1);
  CAnimCurve* table = CAnimCurveManager::AddCurve();
  Set(real, "curve", Val(table->index));
  EXPECT_EQ(Obj(Get(real, "curve")), table);
  EXPECT_EQ(Set(real, "curve", Val(99)), "Invalid curve passed to curve property of keyframe channel");
  Set(real, "value", Val(3));
  EXPECT_EQ(Get(real, "curve").Real(), -1) << "a value write drops the curve";
}

TEST_F(ViewsTest, StoresTakeWholeKeyframeLists) {
  CSequence* s = CSequenceManager::CreateSequence();
  EXPECT_STREQ(s->momentKeyframes->className, "SequenceKeyframeStore");
  KeyframeBase* a = Keyframe_Create(KEY_MOMENT_EVENT);
  KeyframeBase* b = Keyframe_Create(KEY_MOMENT_EVENT);
  a->frame = 9;
  b->frame = 2;
  EXPECT_EQ(Set(s, "momentKeyframes", Array({Val::Obj(a), Val::Obj(b)})), "");
  EXPECT_EQ(s->momentKeyframes->keyframes[0], a) << "installed in the array's order";
  EXPECT_EQ(Obj(Get(s->momentKeyframes, "keyframes", 1)), b);
  EXPECT_EQ(Set(s->momentKeyframes, "keyframes", Array({Val::Obj(a), Val(1)})),
            "Invalid value found in keyframe array passed to keyframes property");
  EXPECT_EQ(Set(s, "messageEventKeyframes", Array({Val::Obj(a)}), 0),
            "Can't currently set an individual element of the keyframes property");
  EXPECT_EQ(Set(s, "momentKeyframes", Array({})), "");
  EXPECT_EQ(s->momentKeyframes->keyframeCount, 0);
}

}  // namespace
