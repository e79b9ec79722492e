// Playback of sequence elements: the head's advance and wrap under each playback mode, the
// evaluation of parameter tracks into nodes and matrices, message events, sound keys and the
// instances instance tracks drive, and sequences that name themselves.
#include <cmath>

#include "tests/sequences/playback_fixture.h"

namespace {

using seqtest::PlaybackTest;

// ---- playback ----

struct WrapCase {
  const char* name;
  int32_t loopmode;
  // Read together with speedType: 60 with type 0 and 1 with type 1 both move one frame per update.
  float speed;
  int32_t speedType;
  float head, direction;
  float wantHead, wantDirection;
  bool wantFinished, wantWrapped;
};

TEST_F(PlaybackTest, OneUpdateAdvancesAndWrapsTheHeadByPlaybackMode) {
  // Each moving case adds direction times speed and then wraps in a length of 10. From 9.5 the
  // head reaches 10.5: a one-shot stops at 10, a loop takes off 10 to give 0.5, and a ping-pong
  // reflects to 20 - 10.5 = 9.5 and turns round. From 0.5 backwards it reaches -0.5, which becomes
  // 9.5 in a loop and 0.5 in a ping-pong.
  const WrapCase cases[] = {
      {"one-shot inside", 0, 60, 0, 5, 1, 6, 1, false, false},
      {"one-shot reaches the end", 0, 60, 0, 9.5f, 1, 10, 1, true, true},
      {"one-shot backwards from 0", 0, 60, 0, 0, -1, 0, -1, true, true},
      {"loop across the end", 1, 60, 0, 9.5f, 1, 0.5f, 1, false, true},
      {"loop backwards across 0", 1, 60, 0, 0.5f, -1, 9.5f, -1, false, true},
      {"ping-pong bounces at the end", 2, 60, 0, 9.5f, 1, 9.5f, -1, false, true},
      {"ping-pong bounces at 0", 2, 60, 0, 0.5f, -1, 0.5f, 1, false, true},
      {"frames per step", 0, 0.5f, 1, 2, 1, 2.5f, 1, false, false},
  };
  for (const WrapCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new sequence and instance for each case keep the finished and wrapped flags of one case
    // out of the next.
    CSequence* s = NewSequence(10, c.loopmode, c.speed, c.speedType);
    CSequenceInstance* inst = Play(s, c.head);
    inst->headDirection = c.direction;
    SequencePlacement place;
    Sequence_UpdatePlacement(inst, &place, false);
    EXPECT_FLOAT_EQ(inst->headPosition, c.wantHead);
    EXPECT_EQ(inst->headDirection, c.wantDirection);
    EXPECT_EQ(inst->finished, c.wantFinished);
    EXPECT_EQ(inst->wrapped, c.wantWrapped);
    EXPECT_EQ(SequenceEval_Depth(), 0) << "pushes and pops balance";
  }
}

TEST_F(PlaybackTest, AOneShotQueuesTheKeyAtItsEndOnceAndNothingAfterFinishing) {
  CSequence* s = NewSequence(60);
  // The key sits exactly on the sequence's length, the last place the head can reach, so the end
  // point itself must count as crossed.
  Key(s->messageEventKeyframes, 60, 1, Message({"end"}));
  CSequenceInstance* inst = Play(s, 58);
  SequencePlacement place;
  place.elementId = 7;
  // The head goes 58 to 59, then to 60 where it finishes, and the third update finds a finished
  // instance. The recorder is not cleared between steps, so a repeated message would show up as a
  // second entry.
  for (int step = 0; step < 3; ++step) {
    // Emptying the queues first means a broadcast in this step can come only from a key queued in
    // this step.
    Sequence_ResetEventQueues();
    Sequence_UpdatePlacement(inst, &place, false);
    Sequence_DispatchMessageEvents();
  }
  EXPECT_TRUE(inst->finished);
  EXPECT_EQ(rec.broadcasts, (std::vector<std::string>{"sequence event|7|end"}));
}

TEST_F(PlaybackTest, PausedFinishedAndDrawingUpdatesDoNotAdvanceUnlessTheElementChanged) {
  CSequence* s = NewSequence(60);
  CSequenceInstance* inst = Play(s, 5);
  SequencePlacement place;
  // Pausing before the first update separates two things: the instance is started, yet its head
  // stays at 5.
  inst->paused = true;
  Sequence_UpdatePlacement(inst, &place, false);
  EXPECT_TRUE(inst->started) << "a paused instance still gets its first update";
  EXPECT_EQ(inst->headPosition, 5);
  inst->headPosition = 80;  // out of range, as a script may leave it
  Sequence_UpdatePlacement(inst, &place, false);
  EXPECT_EQ(inst->headPosition, 80) << "skipped: paused and started";
  // A non-zero mask gets the update past the pause check. The sequence is a one-shot of length 60,
  // so wrapping brings 80 back to 60.
  place.changeMask = ParamBit(PARAM_POSITION);
  Sequence_UpdatePlacement(inst, &place, false);
  EXPECT_EQ(inst->headPosition, 60) << "a change forces a wrap but no advance";
  // The update uses up the mask, so a caller that wants another forced update has to set it again.
  EXPECT_EQ(place.changeMask, 0u);
  inst->paused = false;
  inst->headPosition = 5;
  // The instance is no longer paused here, so only the drawing flag can be what holds the head at
  // 5.
  Sequence_UpdatePlacement(inst, &place, true);
  EXPECT_EQ(inst->headPosition, 5) << "the drawing pass never advances";
}

// ---- evaluation ----

TEST_F(PlaybackTest, AGroupTracksParametersGiveTheNodeAndItsWorldMatrix) {
  CSequence* s = NewSequence(30);
  CSequenceBaseTrack* group = AddTrack(s, TRACK_GROUP, "group");
  Param(group, "position", {10, 20});
  Param(group, "rotation", {90});
  Param(group, "scale", {2, 3});
  CSequenceBaseTrack* child = AddSubTrack(group, TRACK_INSTANCE, "child");
  Key(child, 0, 30, {seqtest::PlaybackTest::New<CInstanceTrackKey>()});
  // The key was made inside the call above, so it is fetched back through the store to be given
  // its object.
  static_cast<CInstanceTrackKey*>(child->keyframeStore->keyframes[0]->GetFirstKey())->objectIndex = 3;
  CSequenceInstance* inst = Play(s);
  SequencePlacement place;
  place.x = 100;
  place.y = 50;
  Sequence_UpdatePlacement(inst, &place, false);
  TrackEvalNode* n = inst->rootNode;
  ASSERT_NE(n, nullptr);
  // The node keeps the track's own values; the element's (100, 50) is not added here and shows
  // only in the driven instance.
  EXPECT_EQ(n->posx, 10);
  EXPECT_EQ(n->posy, 20);
  EXPECT_EQ(n->rotation, 90);
  EXPECT_EQ(n->scalex, 2);
  EXPECT_EQ(n->scaley, 3);
  // Only these three bits are compared, so the node may carry other flags without failing the
  // test.
  EXPECT_EQ(n->paramFlags & (ParamBit(PARAM_POSITION) | ParamBit(PARAM_ROTATION) | ParamBit(PARAM_SCALE)),
            ParamBit(PARAM_POSITION) | ParamBit(PARAM_ROTATION) | ParamBit(PARAM_SCALE));
  // Rows are the axes and the translation is in elements 12 and 13. Turning by 90 degrees takes
  // the x axis, scaled by 2, to (0, -2) and the y axis, scaled by 3, to (3, 0). The cosine of 90
  // degrees is not exactly 0 in floats, hence the tolerance.
  const float want[16] = {0, -2, 0, 0, 3, 0, 0, 0, 0, 0, 1, 0, 10, 20, 0, 1};
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(n->matrix.m[i], want[i], 1e-5f) << i;
  // The child instance sits at the group's origin moved by the element: (10, 20) + (100, 50).
  ASSERT_EQ(rec.instances.size(), 1u);
  const auto& driven = rec.instances.begin()->second;
  EXPECT_NEAR(driven.x, 110, 1e-4f);
  EXPECT_NEAR(driven.y, 70, 1e-4f);
  EXPECT_NEAR(driven.angle, 90, 1e-3f) << "the angle comes out of the world matrix";
  // The scales 2 and 3 are the lengths of the matrix's first two rows, so the rotation does not
  // disturb them.
  EXPECT_NEAR(driven.xscale, 2, 1e-5f);
  EXPECT_NEAR(driven.yscale, 3, 1e-5f);
  EXPECT_EQ(driven.owner, inst);
}

TEST_F(PlaybackTest, ColourMultiplyIsCopiedFromAParentOrMultipliedWithTheChildsOwn) {
  for (bool childHasColour : {false, true}) {
    SCOPED_TRACE(childHasColour ? "child colour" : "parent only");
    CSequence* s = NewSequence(30);
    CSequenceBaseTrack* group = AddTrack(s, TRACK_GROUP, "group");
    ColourParam(group, "blend_multiply", 0xFFFF80FFu);  // green 128/255
    CSequenceBaseTrack* child = AddSubTrack(group, TRACK_GROUP, "child");
    // This track and the parent's have different names, yet both feed colormultiply, so the two
    // spellings mean the same parameter.
    if (childHasColour) ColourParam(child, "image_blend", 0xFFFFFF80u);  // red 128/255
    CSequenceInstance* inst = Play(s);
    SequencePlacement place;
    Sequence_UpdatePlacement(inst, &place, false);
    const TrackEvalNode* c = inst->rootNode->firstChild;
    ASSERT_NE(c, nullptr);
    const float half = 128.0f / 255.0f;
    // The array starts with red. The parent's red is 1, so the child's 128/255 comes through
    // unchanged; green is the reverse, the parent's 128/255 times the child's 1.
    EXPECT_NEAR(c->colormultiply[0], childHasColour ? half : 1, 1e-6f);
    EXPECT_NEAR(c->colormultiply[1], half, 1e-6f);
    EXPECT_NEAR(c->colormultiply[2], 1, 1e-6f);
    // The flag is set on the child even when only its parent has a colour track, so an inherited
    // colour counts as given.
    EXPECT_TRUE(c->paramFlags & ParamBit(PARAM_BLEND_MULTIPLY));
  }
}

TEST_F(PlaybackTest, AValueAScriptWroteOutlivesACreationOnlyKeyButNotAParentsOwnValue) {
  CSequence* s = NewSequence(30);
  CSequenceBaseTrack* group = AddTrack(s, TRACK_GROUP, "group");
  // The last argument makes the key creation-only: it supplies 0.2 on the first update and then
  // leaves the field alone.
  Param(group, "gain", {0.2f}, true);
  CSequenceInstance* inst = Play(s);
  SequencePlacement place;
  Sequence_UpdatePlacement(inst, &place, false);
  TrackEvalNode* n = inst->rootNode;
  EXPECT_FLOAT_EQ(n->gain, 0.2f);
  EXPECT_TRUE(n->paramMask & ParamBit(PARAM_GAIN));
  // Writes the field itself, without the struct view, so no flag is raised to protect the value.
  n->gain = 0.7f;  // a script's write
  Sequence_UpdatePlacement(inst, &place, false);
  Sequence_UpdatePlacement(inst, &place, false);
  EXPECT_FLOAT_EQ(n->gain, 0.7f);
  // After the later updates the flag is clear while the value stays, so a clear flag does not mean
  // that the field holds its default.
  EXPECT_FALSE(n->paramFlags & ParamBit(PARAM_GAIN));

  // Under a parent that gives gain itself, the creation-only value applies at every evaluation.
  CSequence* s2 = NewSequence(30);
  CSequenceBaseTrack* parent = AddTrack(s2, TRACK_GROUP, "parent");
  Param(parent, "gain", {0.5f});
  CSequenceBaseTrack* child = AddSubTrack(parent, TRACK_GROUP, "child");
  Param(child, "gain", {0.2f}, true);
  CSequenceInstance* inst2 = Play(s2);
  // Two updates are needed: by the rule tested above, the child's 0.2 would no longer be applied
  // on the second one.
  for (int i = 0; i < 2; ++i) Sequence_UpdatePlacement(inst2, &place, false);
  // The product of the parent's 0.5 and the child's 0.2.
  EXPECT_NEAR(inst2->rootNode->firstChild->gain, 0.1f, 1e-6f);
}

TEST_F(PlaybackTest, FindKeyAtUsesEachKeyframesWindow) {
  CSequence* s = NewSequence(25);
  CSequenceBaseTrack* t = AddTrack(s, TRACK_GRAPHIC);
  // Stretched, so despite its length of 1 it covers everything up to the next keyframe at 10.
  Key(t, 0, 1, {New<CGraphicTrackKey>()}, true);
  Key(t, 10, 5, {New<CGraphicTrackKey>()});
  Key(t, 20, 5, {New<CGraphicTrackKey>()});
  // 12 lies in the second window, 10 to 15, and 17 falls in the gap before 20, which gives -1. 25
  // is the end of both the last window and the sequence, and there the last key is still found.
  const struct {
    float at;
    int32_t want;
  } cases[] = {{5, 0}, {12, 1}, {17, -1}, {22, 2}, {25, 2}};
  for (const auto& c : cases) EXPECT_EQ(KeyframeStore_FindKeyAt(t->keyframeStore, c.at, 25), c.want) << c.at;
}

// ---- events ----

TEST_F(PlaybackTest, AMessageKeyCrossedSendsOneBroadcastPerTextWithItsMap) {
  // Loop mode with speed type 1 moves the head two frames per update, enough to pass both keys and
  // the wrap in one go.
  CSequence* s = NewSequence(20, 1, 2, 1);
  Key(s->messageEventKeyframes, 19, 1, Message({"a", "b"}));
  Key(s->messageEventKeyframes, 0, 1, Message({"c"}));
  CSequenceInstance* inst = Play(s, 18.5f);
  SequencePlacement place;
  place.elementId = 5;
  Sequence_ResetEventQueues();
  Sequence_UpdatePlacement(inst, &place, false);  // 18.5 -> 0.5 across the loop
  Sequence_DispatchMessageEvents();
  // The order is the one in which the head meets the keys: both texts at 19 on the way to the end,
  // then the one at 0 after the wrap.
  EXPECT_EQ(rec.broadcasts, (std::vector<std::string>{"sequence event|5|a", "sequence event|5|b", "sequence event|5|c"}));
  EXPECT_EQ(Sequence_EventData(), -1) << "outside a broadcast";
}

// A sprite's frame animation carries the head of its frame sequence along; message keys it
// crosses go to the sprite queue with the owner's id.
TEST_F(PlaybackTest, SpriteFrameAnimationQueuesTheMessagesItCrosses) {
  // With a span of 1 the head equals the frame number: 1.5 to 2.5 passes the key at 2, and 3.5
  // plus 1 passes 4, which wraps to the key at 0. With a span of 2 the "two" key is at head 4, so
  // 1 to 3 misses it and 3 to 5 crosses it.
  struct Case {
    float span;        // head units per frame on the sprite-frames track
    int32_t loopmode;  // of the frame sequence
    float from, frames;
    std::vector<std::string> want;
  } cases[] = {
      {1, 1, 1.5f, 1, {"sprite event|7|two"}},
      {1, 1, 2.5f, 0.25f, {}},
      {1, 1, 3.5f, 1, {"sprite event|7|zero"}},  // wraps round the end
      {1, 1, 2.5f, -1, {"sprite event|7|two"}},  // backwards
      {2, 1, 1.5f, 1, {"sprite event|7|two"}},   // frame 1.5 is head 3, frame 2.5 head 5
      {2, 1, 0.5f, 1, {}},                       // head 1 to 3 crosses nothing
      {1, 0, 3.5f, 1, {}},                       // a one-shot stops at its end
  };
  for (const Case& c : cases) {
    CSequence* q = NewSequence(4 * c.span, c.loopmode, 30, 0);
    CSequenceBaseTrack* frames = AddTrack(q, TRACK_SPRITE_FRAMES);
    // Four frames of equal length fill the sequence, so a frame number times the span gives the
    // head.
    for (int i = 0; i < 4; ++i) Key(frames, float(i) * c.span, c.span, {New<CSpriteFramesTrackKey>()});
    Key(q->messageEventKeyframes, 2 * c.span, 0.1f, Message({"two"}));
    Key(q->messageEventKeyframes, 0, 0.1f, Message({"zero"}));
    // The recorder gathers over the whole test, so each case starts with an empty list.
    rec.broadcasts.clear();
    Sequence_QueueSpriteFrameMessages(q, 7, 60, c.from, c.frames);
    Sequence_DispatchSpriteEvents();
    // Clearing after the dispatch keeps this case's messages from being sent again in the next
    // one.
    Sequence_ClearSpriteEvents();
    EXPECT_EQ(rec.broadcasts, c.want) << c.span << " " << c.from << " by " << c.frames;
  }
}

// ---- track kinds ----

TEST_F(PlaybackTest, VoicesAreFoundByTheirPathNotByAHashTheyShare) {
  // Paths of one object each at these two addresses hash alike.
  TdObjectBase* a[] = {reinterpret_cast<TdObjectBase*>(uintptr_t(0x1))};
  // These addresses are made up and point at no object, so the paths may be hashed and compared
  // but their objects must not be read.
  TdObjectBase* b[] = {reinterpret_cast<TdObjectBase*>(uintptr_t(0x80000000u))};
  SequencePath pa, pb;
  pa.count = pb.count = 1;
  pa.objects = a;
  pb.objects = b;
  // The test depends on this collision. If the hash changes and the two differ, it stops here
  // instead of passing without having tested anything.
  ASSERT_EQ(SequencePath_Hash(&pa), SequencePath_Hash(&pb));
  AudioVoiceMap voices;
  // The map is given heap copies as keys, while pa and pb stay on the stack and serve only for
  // lookups.
  voices.Insert(SequencePath::Copy(pa), AudioVoiceEntry{-1, 1, 1});
  // The bucket already holds an entry with the same hash, so a lookup that compared only hashes
  // would wrongly return the first voice.
  EXPECT_EQ(voices.Find(&pb), nullptr);
  voices.Insert(SequencePath::Copy(pb), AudioVoiceEntry{-1, 1, 2});
  EXPECT_EQ(voices.Find(&pa)->value.emitter, 1);
  EXPECT_EQ(voices.Find(&pb)->value.emitter, 2);
  // The test frees the copied keys itself, and does so last because the lookups above still
  // compare against them.
  voices.ForEach([](AudioVoiceMap::Entry& e) { delete e.key; });
}

TEST_F(PlaybackTest, InstanceKeysShowTheInstanceUnderTheHeadOnlyAndFinishingReleasesThem) {
  CSequence* s = NewSequence(20);
  CSequenceBaseTrack* t = AddTrack(s, TRACK_INSTANCE, "inst");
  auto* k1 = New<CInstanceTrackKey>();
  k1->objectIndex = 1;
  auto* k2 = New<CInstanceTrackKey>();
  k2->objectIndex = 2;
  Key(t, 0, 10, {k1});
  Key(t, 10, 10, {k2});
  CSequenceInstance* inst = Play(s, 8);
  SequencePlacement place;
  Sequence_UpdatePlacement(inst, &place, false);  // 9
  // Both instances are made on the first update, although the head at 9 is only over the first
  // key; the second waits hidden.
  ASSERT_EQ(rec.instances.size(), 2u);
  // These references last until the release at the end erases the entries, and they must not be
  // used after that.
  auto& first = rec.instances[100001];
  auto& second = rec.instances[100002];
  EXPECT_TRUE(first.visible);
  EXPECT_FALSE(second.visible);
  EXPECT_EQ(inst->rootNode->instanceID, 100001);
  Sequence_UpdatePlacement(inst, &place, false);  // 10
  // At exactly 10 the second key takes over: a window includes its start and leaves out its end
  // where another key begins.
  EXPECT_FALSE(first.visible);
  EXPECT_TRUE(second.visible);
  // Being hidden does not take the instance out of the sequence; only finishing or releasing does
  // that.
  EXPECT_TRUE(first.flags & SEQ_INSTANCE_IN_SEQUENCE);
  // From 19.5 one more frame would be 20.5, past the length of 20, so this update ends the
  // one-shot.
  inst->headPosition = 19.5f;
  Sequence_UpdatePlacement(inst, &place, false);  // the end: finished
  EXPECT_TRUE(inst->finished);
  // Finishing only unlinks the instances. They still exist at this point and are destroyed by the
  // release below.
  EXPECT_FALSE(second.flags & SEQ_INSTANCE_IN_SEQUENCE);
  EXPECT_EQ(second.owner, nullptr);
  SequenceInstance_ReleaseTrackInstances(inst);
  EXPECT_TRUE(rec.instances.empty()) << "instances the sequence made go with it";
}

TEST_F(PlaybackTest, AGraphicKeyGivesTheNodeItsSpriteAndTheSpritesOrigin) {
  CSequence* s = NewSequence(30);
  CSequenceBaseTrack* t = AddTrack(s, TRACK_GRAPHIC, "sprite");
  auto* key = New<CGraphicTrackKey>();
  key->spriteIndex = 3;
  Key(t, 0, 30, {key});
  CSequenceInstance* inst = Play(s, 5);
  SequencePlacement place;
  inst->paused = true;
  for (int i = 0; i < 3; ++i) {
    // Each update clears the mask, so it is set again every time; otherwise the paused instance
    // would be skipped from the second pass on.
    place.changeMask = 1;
    Sequence_UpdatePlacement(inst, &place, false);
  }
  EXPECT_EQ(inst->rootNode->spriteIndex, 3);
  // An origin added up on each evaluation would read 48 after the three passes instead of the
  // sprite's 16.
  EXPECT_EQ(inst->rootNode->xorigin, 16) << "however many updates run while the head stands still";
  EXPECT_EQ(inst->rootNode->yorigin, 16);
}

TEST_F(PlaybackTest, TextEffectsSwitchOnOnlyForValuesThatShowSomething) {
  CSequence* s = NewSequence(30);
  CSequenceBaseTrack* t = AddTrack(s, TRACK_TEXT, "text");
  Key(t, 0, 30, {New<CTextTrackKey>()});
  // A thickness of zero is a value that is present but shows nothing, so it must not switch the
  // effects on.
  Param(t, "texteffect_thickness", {0});
  // The shadow colour is stored even though it enables nothing by itself. The capital E here and
  // the small one in texteffect_outlineDist below are both accepted.
  ColourParam(t, "textEffect_shadowColour", 0xFF0000FFu);
  CSequenceInstance* inst = Play(s);
  SequencePlacement place;
  Sequence_UpdatePlacement(inst, &place, false);
  EXPECT_FALSE(inst->rootNode->textEffects->effectsEnabled);
  EXPECT_EQ(inst->rootNode->textEffects->shadowColour, 0xFF0000FFu);
  // The track is added while the instance is already playing and takes effect on the next update.
  // A distance of 2 is enough to enable the outline and, with it, the effects as a whole.
  Param(t, "texteffect_outlineDist", {2});
  Sequence_UpdatePlacement(inst, &place, false);
  EXPECT_TRUE(inst->rootNode->textEffects->outlineEnabled);
  EXPECT_TRUE(inst->rootNode->textEffects->effectsEnabled);
}

// ---- nesting ----

TEST_F(PlaybackTest, ASequenceThatNamesItselfIsNotEnteredAgain) {
  CSequence* s = NewSequence(30, 1);
  CSequenceBaseTrack* t = AddTrack(s, TRACK_SEQUENCE, "self");
  auto* key = New<CSequenceTrackKey>();
  // The key names the sequence it belongs to, so following it without a check would never end.
  key->sequence = s->index;
  Key(t, 0, 30, {key});
  CSequenceBaseTrack* audio = AddTrack(s, TRACK_AUDIO, "sound");
  // The audio track serves as a counter: a second walk through the sequence would reach it by
  // another path and make another voice.
  Key(audio, 0, 30, {Sound(1)});
  CSequenceInstance* inst = Play(s);
  SequencePlacement place;
  for (int i = 0; i < 3; ++i) Sequence_UpdatePlacement(inst, &place, false);
  EXPECT_EQ(inst->audioVoices.count, 1) << "one emitter: the nested walk did not re-enter";
  // The sequence track's node may come first or second in the list, so it is looked up by its
  // track instead of by position.
  const TrackEvalNode* seqNode = inst->rootNode->track == t ? inst->rootNode : inst->rootNode->next;
  ASSERT_NE(seqNode, nullptr);
  // The track still gets its own node; only the contents below it are left out.
  EXPECT_EQ(seqNode->firstChild, nullptr);
  EXPECT_EQ(SequenceEval_Depth(), 0);
}

TEST_F(PlaybackTest, NestingStopsAtItsLimit) {
  // A chain of 40 sequences, each playing the next.
  std::vector<CSequence*> chain;
  for (int i = 0; i < 40; ++i) chain.push_back(NewSequence(30));
  // The last sequence gets no track, so without a limit the walk would give 39 nodes.
  // kMaxSequenceNesting has to stay below that for this test to prove anything.
  for (int i = 0; i + 1 < 40; ++i) {
    CSequenceBaseTrack* t = AddTrack(chain[size_t(i)], TRACK_SEQUENCE, "next");
    auto* key = New<CSequenceTrackKey>();
    key->sequence = chain[size_t(i) + 1]->index;
    Key(t, 0, 30, {key});
  }
  CSequenceInstance* inst = Play(chain[0]);
  SequencePlacement place;
  Sequence_UpdatePlacement(inst, &place, false);
  int depth = 0;
  // Each sequence has a single track, so its node is the only child at its level and the chain of
  // first children counts the levels entered.
  for (const TrackEvalNode* n = inst->rootNode; n; n = n->firstChild) ++depth;
  EXPECT_EQ(depth, kMaxSequenceNesting);
}

}  // namespace

namespace {

using seqtest::PlaybackTest;
using seqtest::Val;

// ---- the instance's struct view ----

TEST_F(PlaybackTest, TheInstanceViewReadsAndLimitsThePlayState) {
  CSequence* s = NewSequence(60);
  CSequenceInstance* inst = Play(s);
  // Nothing has been updated yet, so these are the values a new instance starts with, and its list
  // of active tracks is empty.
  EXPECT_EQ(Get(inst, "headDirection").v.val, 1);
  EXPECT_EQ(Get(inst, "volume").v.val, 1);
  EXPECT_EQ(Get(inst, "paused").v.val, 0);
  EXPECT_EQ(Length(Get(inst, "activeTracks")), 0);
  EXPECT_EQ(Get(inst, "event_data").v.val, -1);
  EXPECT_EQ(Obj(Get(inst, "sequence")), s);

  // The head is held between 0 and the length of 60. The direction is reduced to a sign, with 0
  // counted as backwards, so both -0.2 and 0 read back as -1. Volume stops at 0, while speedScale
  // may be negative.
  const struct {
    const char* property;
    double write, want;
  } writes[] = {{"headPosition", -5, 0},  {"headPosition", 1000, 60}, {"headDirection", -0.2, -1},
                {"headDirection", 0, -1}, {"volume", -1, 0},          {"speedScale", -2, -2}};
  for (const auto& w : writes) {
    EXPECT_EQ(Set(inst, w.property, Val(w.write)), "");
    EXPECT_EQ(Get(inst, w.property).v.val, w.want) << w.property << " = " << w.write;
  }
  // The last head write was 1000, held to 60, and the previous position followed it, so the jump
  // does not leave a stretch of frames to be crossed.
  EXPECT_EQ(inst->lastHeadPosition, 60) << "a head write moves both heads";
  EXPECT_EQ(Set(inst, "paused", Val(1)), "Unable to set property");
  EXPECT_EQ(GetError(inst, "volume", 0), "trying to index a property which is not an array");

  // Empties the captured console text so that the next check sees only the line from the write
  // below.
  Printed();
  CSequenceBaseTrack* track = AddTrack(s, TRACK_GROUP);
  Val trackValue;
  // Wraps a track, which is an object but of the wrong kind. The write prints a line and leaves
  // the instance on its old sequence.
  trackValue.v.ConstructFromObject(track);
  Set(inst, "sequence", trackValue);
  EXPECT_EQ(Printed(), "sequence property - specified object is not a sequence\n");
  EXPECT_EQ(inst->sequenceIndex, s->index);
  CSequence* other = NewSequence(10);
  // The property also takes a plain sequence index, although reading it gives the object.
  Set(inst, "sequence", Val(other->index));
  EXPECT_EQ(Printed(), "setting sequence ID " + std::to_string(other->index) + "!!!\n");
  EXPECT_EQ(inst->sequenceIndex, other->index);
}

TEST_F(PlaybackTest, ActiveTracksListsTheTopLevelNodes) {
  CSequence* s = NewSequence(60);
  AddTrack(s, TRACK_GROUP);
  AddTrack(s, TRACK_GROUP);
  AddTrack(s, TRACK_REAL, "position");  // a parameter track gets no node
  CSequenceInstance* inst = Play(s);
  SequencePlacement place;
  Sequence_UpdatePlacement(inst, &place, false);
  const Val nodes = Get(inst, "activeTracks");
  ASSERT_EQ(Length(nodes), 2);
  EXPECT_EQ(Element(nodes, 0).pObj, inst->rootNode);
  // Reading with an index returns the node itself, in the same order as the linked list of
  // top-level nodes.
  EXPECT_EQ(Obj(Get(inst, "activeTracks", 1)), inst->rootNode->next);
  // The index 2 would be the parameter track, which is why it lies just past the end.
  EXPECT_EQ(GetError(inst, "activeTracks", 2), "trying to access index 2 from an array with 2 elements");
}

}  // namespace

namespace {

using seqtest::PlaybackTest;
using seqtest::Val;

// ---- the node's struct view ----

TEST_F(PlaybackTest, ANodeViewRebuildsTheMatrixOnTransformWrites) {
  auto* n = new TrackEvalNode();
  // No instance owns this node, so it has to be kept from the collector while the test uses it.
  GC_KeepAlive(n);
  EXPECT_EQ(Get(n, "matrix", 0).v.val, 0) << "a new node's matrix is all zeros";
  EXPECT_EQ(Get(n, "instanceID").v.val, -4);
  EXPECT_EQ(Get(n, "frameSizeX").v.val, -1);
  // The four writes come one at a time, and each rebuilds the matrix from all the current values,
  // so their order does not affect the result.
  Set(n, "rotation", Val(90));
  Set(n, "scalex", Val(2));
  Set(n, "posy", Val(20));
  Set(n, "posx", Val(10));
  // The x axis scaled by 2 turns to (0, -2). scaley was never written and stays 1, so the y axis
  // becomes (1, 0).
  const float want[16] = {0, -2, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 10, 20, 0, 1};
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(Get(n, "matrix", i).v.val, want[i], 1e-5) << i;
  // Writing one part is enough to mark the whole parameter: scalex alone sets the scale bit.
  EXPECT_EQ(n->paramFlags & (ParamBit(PARAM_POSITION) | ParamBit(PARAM_ROTATION) | ParamBit(PARAM_SCALE)),
            ParamBit(PARAM_POSITION) | ParamBit(PARAM_ROTATION) | ParamBit(PARAM_SCALE));
  // The whole matrix must be written at once, and three numbers are refused with an error.
  EXPECT_EQ(Set(n, "matrix", Array({1, 2, 3})), "Invalid array passed to matrix property");
  EXPECT_EQ(Set(n, "instanceID", Val(3)), "Unable to set property");
  EXPECT_EQ(Set(n, "frameSizeX", Val(50)), "") << "ignored on a node that is not a text node";
  EXPECT_EQ(Get(n, "frameSizeX").v.val, -1);
}

TEST_F(PlaybackTest, NodeColoursReadAndWriteAsAlphaRedGreenBlue) {
  CSequence* s = NewSequence(10);
  CSequenceBaseTrack* text = AddTrack(s, TRACK_TEXT);
  auto* n = new TrackEvalNode();
  GC_KeepAlive(n);
  // Attaching the text track by hand makes this a text node, as the text settings below belong to
  // that kind.
  n->track = text;
  const double packed = double(0x40FF0000u);  // read as 0xAARRGGBB: alpha 64, red 255
  // A single number sets all four components and raises the flag. Script numbers are doubles,
  // which hold 32 bits exactly.
  Set(n, "colormultiply", Val(packed));
  const Val c = Get(n, "colormultiply");
  ASSERT_EQ(Length(c), 4);
  EXPECT_NEAR(Element(c, 0).val, 64.0 / 255.0, 1e-6);
  EXPECT_NEAR(Element(c, 1).val, 1, 1e-6);
  EXPECT_NEAR(Element(c, 2).val, 0, 1e-6);
  EXPECT_TRUE(n->paramFlags & ParamBit(PARAM_BLEND_MULTIPLY));
  n->paramFlags = 0;
  // Scripts count alpha as element 0, while the field starts with red, so element 2 in the script
  // is index 1 in the field.
  Set(n, "colormultiply", Val(0.5), 2);
  EXPECT_FLOAT_EQ(n->colormultiply[1], 0.5f) << "element 2 is green";
  EXPECT_EQ(n->paramFlags, 0u) << "an element write marks nothing";
  EXPECT_EQ(Set(n, "coloradd", Array({1, 2})), "Invalid array passed to colorAdd property");

  Set(n, "coreColor", Val(packed));
  // Red 255 moves from the high end of the written colour to the low byte. The alpha of 64 is not
  // part of this field but can still be read back below.
  EXPECT_EQ(n->textEffects->coreColour, 0x0000FFu) << "stored in the engine's 0x00BBGGRR order";
  // Written as coreColor and read as coreColour: both spellings reach the same value.
  EXPECT_NEAR(Get(n, "coreColour", 0).v.val, 64.0 / 255.0, 1e-6);
  EXPECT_NEAR(Get(n, "coreColour", 1).v.val, 1, 1e-6);
  EXPECT_EQ(GetError(n, "coreColour", 4), "trying to access index 4 from an array with 4 elements");
}

}  // namespace

namespace {

using seqtest::PlaybackTest;
using seqtest::Val;

TEST_F(PlaybackTest, AnOverriddenObjectDrivesTheGivenInstanceAndLeavesItAlive) {
  CSequence* s = NewSequence(20);
  CSequenceBaseTrack* t = AddTrack(s, TRACK_INSTANCE, "inst");
  auto* key = New<CInstanceTrackKey>();
  key->objectIndex = 4;
  Key(t, 0, 20, {key});
  CSequenceInstance* inst = Play(s);
  // Its object, 9, differs from the key's 4, so the override goes by the given instance id and
  // does not need the objects to match.
  rec.instances[200000] = seqtest::Recorder::Inst{9};  // an instance of the room
  Val self;
  self.v.ConstructFromObject(inst);
  // Has to come before the first update, which would otherwise create an instance of object 4 for
  // the key.
  EXPECT_EQ(testcall::Raised("sequence_instance_override_object", {self, Val(4), Val(200000)}), "");
  SequencePlacement place;
  Sequence_UpdatePlacement(inst, &place, false);
  EXPECT_EQ(rec.instances.size(), 1u) << "nothing created for the overridden key";
  EXPECT_EQ(inst->rootNode->instanceID, 200000);
  EXPECT_EQ(rec.instances[200000].owner, inst);
  // For an instance that the sequence only borrowed, the release removes the link and does not
  // destroy it.
  SequenceInstance_ReleaseTrackInstances(inst);
  EXPECT_EQ(rec.instances.count(200000), 1u) << "an instance the sequence did not make stays";
  EXPECT_EQ(rec.instances[200000].owner, nullptr);
  // A plain number in place of the instance object raises an error and does not count as an id.
  EXPECT_EQ(testcall::Raised("sequence_instance_override_object", {Val(1), Val(4), Val(200000)}),
            "sequence_instance_override_object() - specified sequence instance is not valid");
}

}  // namespace
