// The sequence and animation-curve builtins: the tables' slots, argument forms and their errors,
// the constructors, the keyframe maps and the objects a sequence places.
#include "runtime/ds/ds_map.h"
#include "tests/sequences/sequence_fixture.h"

namespace {

using seqtest::SequenceTest;
using seqtest::Val;
using testcall::Call;
using testcall::Raised;

using SequenceBuiltinsTest = SequenceTest;

// Follows the sequence table through growth, release and reuse. Slots are expected by number, so
// the test relies on starting with an empty table.
TEST_F(SequenceBuiltinsTest, CreatedSequencesTakeTheLowestFreeSlot) {
  std::vector<TdObjectBase*> made;
  for (int i = 0; i < 3; ++i) made.push_back(Obj(Call("sequence_create")));
  // Three sequences sit in four slots: capacity is not the number held, and an index below it may
  // still name an empty slot.
  EXPECT_EQ(CSequenceManager::SequenceCapacity(), 4);
  EXPECT_EQ(Call("sequence_destroy", {Val::Obj(made[1])}).Real(), -1);
  EXPECT_EQ(CSequenceManager::GetSequence(1), nullptr);
  // Both forms must report the loss: the index because slot 1 is empty, the struct because the
  // table no longer holds it, although the caller still has the pointer.
  EXPECT_EQ(Call("sequence_exists", {Val(1)}).Real(), 0);
  EXPECT_EQ(Call("sequence_exists", {Val::Obj(made[1])}).Real(), 0);
  auto* again = static_cast<CSequence*>(Obj(Call("sequence_create")));
  EXPECT_EQ(again->index, 1);
  EXPECT_EQ(CSequenceManager::GetSequence(-1), nullptr);
  // 4 equals the capacity and so is the first index past the table. Together with -1 it covers
  // both bounds, which answer null.
  EXPECT_EQ(CSequenceManager::GetSequence(4), nullptr);
  std::vector<int32_t> ids;
  // Sequences remain in slots 1 and 2, so the count is 2. A listing that stopped at the count
  // would look at slots 0 and 1 and lose the one in slot 2.
  Call("sequence_destroy", {Val(0)});
  Sequence_ListIndices(ids);
  EXPECT_EQ(ids, (std::vector<int32_t>{1, 2})) << "every used slot, past the count";
}

TEST_F(SequenceBuiltinsTest, SequenceSettersAndGettersTakeAnyArgumentForm) {
  CSequence* s = static_cast<CSequence*>(Obj(Call("sequence_create")));
  EXPECT_EQ(Call("sequence_get_name", {Val::Obj(s)}).Text(), "");
  Call("sequence_name", {Val::Obj(s), Val("walk")});
  // Three more ways to name the sequence passed as a struct above. The name form finds it only
  // because the setter has already run.
  const Val byName("walk"), byRef = Val::Ref(s->index, REFTYPE_SEQUENCE), byIndex(s->index);
  for (const Val& arg : {byName, byRef, byIndex}) EXPECT_EQ(Call("sequence_get_name", {arg}).Text(), "walk");
  EXPECT_EQ(Call("sequence_get_name", {Val("WALK")}).Real(), -1) << "names compare exactly";
  // Out-of-range values are adjusted without an error: a length of -5 reads 0 and 2.7 loses its
  // fraction to read 2, while a rate of -1 reads 0 but 12.5 keeps its fraction. Loop mode 7 comes
  // back as given, so code that acts on the mode has to cope with values it does not know.
  const struct {
    const char* setter;
    Val value;
    const char* getter;
    double read;
  } cases[] = {
      {"sequence_length", Val(-5), "sequence_get_length", 0},  {"sequence_length", Val(2.7), "sequence_get_length", 2},
      {"sequence_fps", Val(-1), "sequence_get_fps", 0},         {"sequence_fps", Val(12.5), "sequence_get_fps", 12.5},
      {"sequence_loopmode", Val(7), "sequence_get_loopmode", 7},
  };
  for (const auto& c : cases) {
    Call(c.setter, {Val::Obj(s), c.value});
    EXPECT_EQ(Call(c.getter, {Val::Obj(s)}).Real(), c.read) << c.setter;
  }
  EXPECT_EQ(Raised("sequence_length", {Val::Obj(s)}), "sequence_length() - wrong number of arguments");
  EXPECT_EQ(Raised("sequence_get", {}), "sequence_get() - requires a sequence ID");
  // The only sequence is in slot 0, hence the highest index of 0 in the message.
  EXPECT_EQ(Raised("sequence_get", {Val(50)}), "sequence_get argument 1 invalid reference to (sequence) - requested 50 max is 0");
  // Index 0 is a used sequence slot, so it is the type carried by the reference that gets this
  // argument refused.
  EXPECT_EQ(Raised("sequence_get", {Val::Ref(0, REFTYPE_SPRITE)}),
            "sequence_get argument 1 incorrect type (sprite) expecting a sequence");
}

TEST_F(SequenceBuiltinsTest, DataFileAssetsCannotBeDestroyed) {
  CSequence* s = CSequenceManager::CreateSequence();
  // The flag alone decides: this sequence was made at run time like any other and becomes
  // indestructible for scripts once it is set.
  s->fromDataFile = true;
  EXPECT_EQ(Raised("sequence_destroy", {Val::Obj(s)}), "sequence_destroy() - can't delete a sequence created in the IDE");
  // A refused destroy has to leave the table as it was, so the check must come before the slot is
  // emptied.
  EXPECT_TRUE(CSequenceManager::ContainsSequence(s));
  CAnimCurve* curve = CAnimCurveManager::AddCurve();
  curve->fromDataFile = true;
  EXPECT_EQ(Raised("animcurve_destroy", {Val(curve->index)}), "animcurve_destroy() - can't delete a curve created in the IDE");
  EXPECT_EQ(Raised("animcurve_destroy", {Val(9)}), "animcurve_destroy argument 1 invalid reference to (animcurve) - requested 9 max is 0");
}

// Builds a curve from its parts as a script would, then looks it up and evaluates it in each
// accepted form before turning to the refusals.
TEST_F(SequenceBuiltinsTest, CurvesChannelsAndEvaluationAreStructs) {
  auto* curve = static_cast<CAnimCurve*>(Obj(Call("animcurve_create")));
  ASSERT_NE(curve, nullptr);
  auto* ch = static_cast<CAnimCurveChannel*>(Obj(Call("animcurve_channel_new")));
  EXPECT_EQ(ch->type, 0);
  EXPECT_EQ(ch->iterations, 16);
  auto* p0 = static_cast<CCurvePoint*>(Obj(Call("animcurve_point_new")));
  auto* p1 = static_cast<CCurvePoint*>(Obj(Call("animcurve_point_new")));
  p1->posx = 1;
  p1->value = 4;
  // The parts are joined by assigning arrays to struct members, the route a script takes, whereas
  // the collector test below calls SetPoints and SetChannels directly.
  Set(ch, "points", Array({Val::Obj(p0), Val::Obj(p1)}));
  Set(ch, "name", Val("x"));
  Set(curve, "channels", Array({Val::Obj(ch)}));

  EXPECT_EQ(Obj(Call("animcurve_get", {Val::Ref(curve->index, REFTYPE_ANIMCURVE)})), curve);
  EXPECT_EQ(Obj(Call("animcurve_get_channel", {Val::Obj(curve), Val("x")})), ch);
  // An unknown channel name answers -1, but an index past the channels raises an error, as the
  // first row of the table below shows.
  EXPECT_EQ(Call("animcurve_get_channel", {Val::Obj(curve), Val("y")}).Real(), -1);
  EXPECT_EQ(Obj(Call("animcurve_get_channel", {Val(curve->index), Val(0)})), ch);
  EXPECT_EQ(Call("animcurve_get_channel_index", {Val::Obj(curve), Val("x")}).Real(), 0);
  // The points are (0, 0), left at its defaults, and (1, 4). A quarter of the way along, the
  // straight line between them gives 4 * 0.25 = 1.
  EXPECT_EQ(Call("animcurve_channel_evaluate", {Val::Obj(ch), Val(0.25)}).Real(), 1);
  EXPECT_EQ(Call("animcurve_exists", {Val::Obj(curve)}).Real(), 1);
  EXPECT_EQ(Call("animcurve_exists", {Val::Obj(ch)}).Real(), 0);

  // Messages are compared whole. The evaluate errors say animcurvechannel_evaluate, which differs
  // from the name used in the call, so the expected text cannot be built from the builtin's name.
  const struct {
    const char* name;
    std::vector<Val> args;
    const char* error;
  } errors[] = {
      {"animcurve_get_channel", {Val::Obj(curve), Val(1)}, "animcurve_get_channel() - specified channel index out of range"},
      {"animcurve_get_channel", {Val::Obj(ch), Val(0)},
       "animcurve_get_channel() - invalid object specified as curve object (either null or wrong type)"},
      {"animcurve_channel_evaluate", {Val::Obj(curve), Val(0.5)},
       "animcurvechannel_evaluate() - first parameter is not valid animation curve channel"},
      {"animcurve_channel_evaluate", {Val::Obj(ch)}, "animcurvechannel_evaluate() - wrong number of arguments"},
      {"animcurve_get", {}, "animcurve_get() - requires a curve ID"},
      {"animcurve_get", {Val::Obj(ch)}, "animcurve_get() - specified curve not valid"},
  };
  for (const auto& e : errors) EXPECT_EQ(Raised(e.name, e.args), e.error) << e.name;

  Call("animcurve_destroy", {Val::Obj(curve)});
  // The curve was the first one made, so its index was 0; the number now reaches a slot that
  // exists but is empty.
  EXPECT_EQ(Call("animcurve_exists", {Val(0)}).Real(), 0);
  EXPECT_EQ(Call("animcurve_get_channel", {Val(0), Val(0)}).Real(), -1) << "an empty slot: -1, no error";
}

TEST_F(SequenceBuiltinsTest, ConstructorsMakeTheirTypesAndRefuseOthers) {
  auto* text = static_cast<CSequenceBaseTrack*>(Obj(Call("sequence_track_new", {Val(17)})));
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->type, TRACK_TEXT);
  EXPECT_NE(text->keyframeStore, nullptr);
  // Construction also enters the track in the registry, which is what lets the other track
  // builtins take a plain track id in place of the struct.
  EXPECT_EQ(TrackRegistry_Find(text->trackId), text);
  EXPECT_STREQ(Obj(Call("sequence_keyframedata_new", {Val(16)}))->className, "SequenceKeyframeData");
  EXPECT_STREQ(Obj(Call("sequence_keyframedata_new", {Val(4)}))->className, "SequenceColourKeyframeData");
  EXPECT_STREQ(Obj(Call("sequence_keyframe_new", {Val(3)}))->className, "SequenceKeyframe");
  // Each constructor has its own set of accepted numbers: 16 makes keyframe data above, while 15
  // is refused for a track, 8 for a keyframe and 12 for keyframe data.
  EXPECT_EQ(Raised("sequence_track_new", {Val(15)}), "Unsupported track type");
  EXPECT_EQ(Raised("sequence_keyframe_new", {Val(8)}), "Unsupported keyframe type");
  EXPECT_EQ(Raised("sequence_keyframedata_new", {Val(12)}), "Unsupported keyframe type");
  EXPECT_EQ(Raised("sequence_track_new", {}), "sequencetrack_new() - requires a type parameter");
}

TEST_F(SequenceBuiltinsTest, TrackKeyframesComeAsMaps) {
  auto* t = static_cast<CSequenceBaseTrack*>(Obj(Call("sequence_track_new", {Val(17)})));
  GC_KeepAlive(t);
  auto* key = static_cast<CTextTrackKey*>(TrackKey_Create(KEY_TEXT));
  // The key gets its own copy of the text, not the literal itself.
  key->text = String_Duplicate("hi");
  key->alignment = 0x0201;
  key->wrap = true;
  auto* map = new KeyChannelMap(1);
  map->Insert(0, key);
  // On success the keyframe takes over the channel map and the key in it, so the test does not
  // delete either.
  t->keyframeStore->AddKeyframe(4, 2, true, false, map);
  EXPECT_EQ(Call("sequence_track_get_numkeyframes", {Val(t->trackId)}).Real(), 1);
  const int32_t m = int32_t(Call("sequence_track_get_keyframe", {Val::Obj(t), Val(0)}).Real());
  // -1 means that no map was made, so the test must stop here before using the index to look up
  // and destroy one.
  ASSERT_GE(m, 0);
  CDS_Map* ds = DSMap_Get(m);
  ASSERT_NE(ds, nullptr);
  // Four entries hold the keyframe's timing, the number a keyframe without usable keys gives; the
  // text key adds the other five.
  EXPECT_EQ(ds->Size(), 9);
  // Each successful call makes a new map that belongs to the caller, who has to destroy it.
  DSMap_DestroyByIndex(m);
  // The track has one keyframe, so index 1 is the first past the end. That is answered with -1 and
  // no error, as are the track without keyframes and the unknown id below.
  EXPECT_EQ(Call("sequence_track_get_keyframe", {Val::Obj(t), Val(1)}).Real(), -1);
  auto* group = static_cast<CSequenceBaseTrack*>(Obj(Call("sequence_track_new", {Val(11)})));
  EXPECT_EQ(Call("sequence_track_get_keyframe", {Val::Obj(group), Val(0)}).Real(), -1);
  EXPECT_EQ(Call("sequence_track_get_name", {Val(-5)}).Real(), -1);
}

TEST_F(SequenceBuiltinsTest, TrackListsAndCurvesComeAsIdsAndReferences) {
  auto* s = static_cast<CSequence*>(Obj(Call("sequence_create")));
  CSequenceBaseTrack* a = Track_Create(TRACK_GROUP);
  CSequenceBaseTrack* b = Track_Create(TRACK_REAL);
  Set(s, "tracks", Array({Val::Obj(a), Val::Obj(b)}));
  const Val ids = Call("sequence_get_tracks", {Val::Obj(s)});
  ASSERT_EQ(Length(ids), 2);
  // The array was written as a, b, yet b's id comes first: the track list runs from the last track
  // to the first.
  EXPECT_EQ(Element(ids, 0).val, b->trackId) << "in list order";
  CSequenceBaseTrack* sub = Track_Create(TRACK_TEXT);
  a->PushSubTrack(sub);
  const Val subs = Call("sequence_track_get_tracks", {Val(a->trackId)});
  ASSERT_EQ(Length(subs), 1);
  EXPECT_EQ(Element(subs, 0).val, sub->trackId);
  b->AddOwnedCurve(CAnimCurveManager::AddCurve());
  const Val curves = Call("sequence_track_get_animcurves", {Val::Obj(b)});
  ASSERT_EQ(Length(curves), 1);
  // Curves come back as typed references, unlike the tracks above, whose ids are plain numbers.
  EXPECT_EQ(RValue_RefType(Element(curves, 0)), REFTYPE_ANIMCURVE);
  EXPECT_EQ(RValue_RefIndex(Element(curves, 0)), b->ownedCurves[0]->index);
  EXPECT_EQ(Call("sequence_track_get_type", {Val::Obj(sub)}).Real(), TRACK_TEXT);
}

TEST_F(SequenceBuiltinsTest, ASequencesObjectsAreListedOnceInFirstSeenOrder) {
  // Adds a one-frame keyframe that places an object or a nested sequence. The key is made from the
  // track's own key type, so the casts hold only for instance and sequence tracks; any track that
  // is not an instance track is treated as a sequence track.
  const auto place = [](CSequenceBaseTrack* t, float frame, int32_t value) {
    CTrackKeyBase* key = TrackKey_Create(t->keyType);
    if (t->type == TRACK_INSTANCE) static_cast<CInstanceTrackKey*>(key)->objectIndex = value;
    else static_cast<CSequenceTrackKey*>(key)->sequence = value;
    auto* map = new KeyChannelMap(1);
    map->Insert(0, key);
    t->keyframeStore->AddKeyframe(frame, 1, false, false, map);
  };
  CSequence* inner = CSequenceManager::CreateSequence();
  CSequenceBaseTrack* innerTrack = Track_Create(TRACK_INSTANCE);
  place(innerTrack, 0, 3);
  inner->PushTrack(innerTrack);
  CSequence* outer = CSequenceManager::CreateSequence();
  CSequenceBaseTrack* nest = Track_Create(TRACK_SEQUENCE);
  place(nest, 0, inner->index);
  place(nest, 1, outer->index);  // names itself: the walk still ends
  CSequenceBaseTrack* second = Track_Create(TRACK_INSTANCE);
  place(second, 0, 7);
  CSequenceBaseTrack* first = Track_Create(TRACK_INSTANCE);
  place(first, 0, 7);
  // -1 names no object and must not appear in the result.
  place(first, 2, -1);
  outer->PushTrack(nest);
  outer->PushTrack(second);
  outer->PushTrack(first);
  // The track pushed last is met first. Both instance tracks give 7, which is listed once; the
  // nested sequence then adds 3. The expected result is therefore 7, 3, although the nest was
  // pushed before the others.
  const Val objects = Call("sequence_get_objects", {Val::Obj(outer)});
  ASSERT_EQ(Length(objects), 2);
  EXPECT_EQ(RValue_RefIndex(Element(objects, 0)), 7);
  EXPECT_EQ(RValue_RefIndex(Element(objects, 1)), 3);
  EXPECT_EQ(RValue_RefType(Element(objects, 0)), REFTYPE_OBJECT);
}

}  // namespace

namespace {

using seqtest::SequenceTest;
using CollectorTest = SequenceTest;

// What the tables hold is marked down to the points of a key's own curve; what they let go is
// freed, and its tracks leave the registry.
TEST_F(CollectorTest, TheTablesKeepTheirObjectsAndLetGoOfDestroyedOnes) {
  // Builds one long chain from the table: sequence, track, link, linked track, store, keyframe,
  // key, curve, channel, point. A step that the marking skipped would free everything after it.
  CSequence* kept = CSequenceManager::CreateSequence();
  CSequenceBaseTrack* track = Track_Create(TRACK_REAL);
  CSequenceBaseTrack* linked = Track_Create(TRACK_REAL);  // held only through the link
  track->AddTag(new TagLink(linked->trackId));
  kept->PushTrack(track);
  ASSERT_EQ(track->GetLinkedTrack(), linked);
  auto* key = new CRealTrackKey();
  // The curve belongs to this key and is not in the curve table, so marking the table does not
  // keep it; it has to be marked through the key.
  key->curveEmbedded = 1;
  key->curve = new CAnimCurve();
  auto* ch = new CAnimCurveChannel();
  auto* point = new CCurvePoint();
  point->value = 6;
  ch->SetPoints(&point, 1);
  key->curve->SetChannels(&ch, 1);
  auto* map = new KeyChannelMap(1);
  map->Insert(0, key);
  linked->keyframeStore->AddKeyframe(0, 1, false, false, map);

  CSequence* dropped = CSequenceManager::CreateSequence();
  CSequenceBaseTrack* droppedTrack = Track_Create(TRACK_GROUP);
  dropped->PushTrack(droppedTrack);
  // The id is copied now because the track itself may not be read once the collection has freed
  // it.
  const int32_t droppedId = droppedTrack->trackId;
  CSequenceManager::DestroySequence(dropped);

  GC_Collect();
  ExpectHeapOk();
  EXPECT_EQ(TrackRegistry_Find(droppedId), nullptr);
  EXPECT_EQ(TrackRegistry_Find(linked->trackId), linked);
  // Read from the first track, whose effective store is the linked track's, so this follows the
  // same chain that the collector had to mark.
  const auto* survivor = static_cast<CRealTrackKey*>(track->GetEffectiveKeyframeStore()->keyframes[0]->GetFirstKey());
  // With a single point of value 6 the curve is 6 at any position, so another result would mean
  // that part of it was lost.
  EXPECT_EQ(survivor->curve->channels[0]->Evaluate(0.5f), 6);
  EXPECT_EQ(CSequenceManager::GetSequence(kept->index), kept);
}

}  // namespace
