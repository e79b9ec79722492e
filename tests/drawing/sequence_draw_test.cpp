// Drawing of sequence elements on the recording display: the sprite frame a graphic key shows,
// the tracks that draw nothing (invisible, outside their key), and clip masks that leave the
// render states as they found them.
#include "runtime/core/memory/memory.h"
#include "runtime/drawing/sequence_draw.h"
#include "runtime/graphics/render_state.h"
#include "runtime/sequences/playback/evaluation.h"
#include "runtime/sequences/playback/instance_changes.h"
#include "runtime/sequences/sequence.h"
#include "runtime/sequences/playback/sequence_hooks.h"
#include "runtime/world/instances/cobject.h"
#include "runtime/world/instances/instance.h"
#include "runtime/world/instances/instance_walk.h"
#include "runtime/world/layers/layer.h"
#include "runtime/world/layers/layer_elements.h"
#include "runtime/world/layers/sequence_elements.h"
#include "tests/drawing/drawing_fixture.h"

namespace {

// Builds small sequences in memory, evaluates them through Sequence_UpdatePlacement, draws them
// with Graphics_DrawSequenceElement and checks what the recording display received. Track and
// SpriteKey assemble tracks and keys, then Play makes a paused instance and points the fixture's
// element at it. Tracks must be complete before Play, and node overrides come after it, because
// its evaluation is the one the draw uses. Drawn() hands over the recorded batches and empties the
// record, so the tests call it once just before drawing to discard leftovers.
class SequenceDrawTest : public drawtest::DrawingBuiltinsTest {
 protected:
  // Sequences go first, while everything the base fixture set up still exists.
  void TearDown() override {
    Sequences_Shutdown();
    DrawingBuiltinsTest::TearDown();
  }
  // With a parent the track is nested under it and s plays no part; with a null parent it becomes
  // a top-level track of s.
  static CSequenceBaseTrack* Track(CSequence* s, CSequenceBaseTrack* parent, int32_t type) {
    CSequenceBaseTrack* t = Track_Create(type);
    if (parent) parent->PushSubTrack(t);
    else s->PushTrack(t);
    return t;
  }
  // The key covers length frames from frame on. ASSERT_TRUE needs a void function and on failure
  // leaves just this helper, so the calling test would carry on without the key.
  static void SpriteKey(CSequenceBaseTrack* t, float frame, float length, int32_t sprite) {
    auto* key = new CGraphicTrackKey();
    key->spriteIndex = sprite;
    key->channel = 0;
    auto* map = new KeyChannelMap(1);
    map->Insert(0, key);
    ASSERT_TRUE(t->keyframeStore->AddKeyframe(frame, length, false, false, map));
  }
  // Plays the sequence at the head (evaluated once), ready to draw.
  void Play(CSequence* s, float head) {
    inst = CSequenceManager::CreateInstance();
    inst->sequenceIndex = s->index;
    inst->headPosition = head;
    inst->paused = true;  // the update evaluates without moving the head
    element.instanceIndex = inst->index;
    element.layer = &layer;
    // A default placement is enough for this first evaluation. Evaluating the paused instance
    // again takes a change bit, as the instance track test sets.
    SequencePlacement place;
    Sequence_UpdatePlacement(inst, &place, false);
  }
  CLayer layer;
  CSequenceElement element;
  // Null until Play, which replaces it on each call and points the element at the new instance.
  CSequenceInstance* inst = nullptr;
};

TEST_F(SequenceDrawTest, AGraphicKeyShowsTheFrameOfItsLocalTime) {
  const int32_t sprite = TableSprite();
  // 15 sprite frames a second against the sequence's 30 advances half a sprite frame for each
  // sequence frame.
  Sprite_Get(sprite)->playbackSpeed = 15;
  Sprite_Get(sprite)->playbackSpeedType = 0;
  const struct {
    float head;
    bool overrideIndex;
    float imageindex;
    int32_t want;
  } cases[] = {
      {16, false, 0, 3},  // local 6 x rate 0.5
      {20, false, 0, 1},  // position 5 wraps to 1
      {16, true, 7.9f, 3},
      {16, true, -2, 0},
      {5, false, 0, -1},  // before the key: nothing drawn
  };
  // The table sprite has four frames. Head 20 is local 10, position 5, and 5 mod 4 is 1. An
  // override of 7.9 is cut to 7 and wraps to 3, while -2 is held at 0 instead of wrapping to 2.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.head);
    // A new sequence and instance for each case keep one case's override from reaching the next.
    CSequence* s = CSequenceManager::CreateSequence();
    s->length = 60;
    s->playbackSpeed = 30;
    SpriteKey(Track(s, nullptr, TRACK_GRAPHIC), 10, 20, sprite);
    Play(s, c.head);
    if (c.overrideIndex) {
      inst->rootNode->imageindex = c.imageindex;
      // Bit 8 marks imageindex as overridden. It is set after Play, so the evaluation there cannot
      // undo it.
      inst->rootNode->overrideFlags |= 8;
    }
    Drawn();
    Graphics_DrawSequenceElement(&layer, &element);
    EXPECT_EQ(DrawnFrame(), c.want);
    // The evaluation nesting must unwind fully even in the case where the head is outside the key
    // and nothing is drawn.
    EXPECT_EQ(SequenceEval_Depth(), 0);
  }
}

TEST_F(SequenceDrawTest, AnInvisibleTrackDrawsNothingButTheNextTrackKeepsItsNode) {
  const int32_t sprite = TableSprite();
  CSequence* s = CSequenceManager::CreateSequence();
  s->length = 60;
  CSequenceBaseTrack* shown = Track(s, nullptr, TRACK_GRAPHIC);  // drawn second: the list's tail
  SpriteKey(shown, 0, 60, sprite);
  // Pushed later but placed earlier in the list, so the root node belongs to this hidden track and
  // the next node to the shown one.
  CSequenceBaseTrack* hidden = Track(s, nullptr, TRACK_GRAPHIC);
  SpriteKey(hidden, 0, 60, sprite);
  hidden->AddTag(new TrackTag(TAG_INVISIBLE));
  Play(s, 1);
  // Each node picks its own frame: the node walk shows which node the drawn track used.
  inst->rootNode->imageindex = 1;
  // Frame 2 proves that the walk stepped past the hidden track's node. A skip that forgot to
  // advance would draw the shown track with the root node's frame 1.
  inst->rootNode->next->imageindex = 2;
  inst->rootNode->overrideFlags |= 8;
  inst->rootNode->next->overrideFlags |= 8;
  Drawn();
  Graphics_DrawSequenceElement(&layer, &element);
  EXPECT_EQ(DrawnFrame(), 2);
}

TEST_F(SequenceDrawTest, KeysOfAnotherTypeThanTheirTracksDrawNothing) {
  const int32_t sprite = TableSprite();
  // This sequence has a drawable sprite of its own, so a sequence track that took the sprite key's
  // index for a sequence would leave a batch behind.
  CSequence* nested = CSequenceManager::CreateSequence();
  nested->length = 60;
  SpriteKey(Track(nested, nullptr, TRACK_GRAPHIC), 0, 60, sprite);
  CSequence* s = CSequenceManager::CreateSequence();
  s->length = 60;
  // Each key's first field names something its track would draw if it read the key as its own.
  const auto put = [](CSequenceBaseTrack* t, CTrackKeyBase* key) {
    key->channel = 0;
    auto* map = new KeyChannelMap(1);
    map->Insert(0, key);
    ASSERT_TRUE(t->keyframeStore->AddKeyframe(0, 60, false, false, map));
  };
  auto* seqKey = new CSequenceTrackKey();
  seqKey->sequence = sprite;
  put(Track(s, nullptr, TRACK_GRAPHIC), seqKey);
  auto* spriteKey = new CGraphicTrackKey();
  spriteKey->spriteIndex = nested->index;
  put(Track(s, nullptr, TRACK_SEQUENCE), spriteKey);
  auto* stringKey = new CStringTrackKey();
  stringKey->value = String_Duplicate("text");
  put(Track(s, nullptr, TRACK_TEXT), stringKey);
  auto* objectKey = new CInstanceTrackKey();
  objectKey->objectIndex = 0;
  put(Track(s, nullptr, TRACK_PARTICLE), objectKey);
  // All four keys run from 0 to 60, so head 1 lies inside each of them and an empty record can
  // only come from the type mismatch, not from timing.
  Play(s, 1);
  Drawn();
  Graphics_DrawSequenceElement(&layer, &element);
  EXPECT_TRUE(Drawn().empty());
  EXPECT_EQ(SequenceEval_Depth(), 0);
}

// Game instances made for an instance track: real instances of a plain object (no Draw event),
// driven by the world's own sequence services.
struct TrackInstances {
  // The hook lambda captures nothing and Make is static, so both reach the current object through
  // this pointer. One TrackInstances may live at a time, because the constructor overwrites it and
  // the destructor clears it.
  static TrackInstances*& Active() {
    static TrackInstances* active = nullptr;
    return active;
  }
  TrackInstances() {
    Active() = this;
    SequenceHooks& h = Sequence_Hooks();
    // The instances are made here; the world's applier carries out every other change.
    h.applyInstanceChanges = [](SequenceInstanceChange* changes, int32_t count) {
      for (int32_t k = 0; k < count; ++k) {
        // The new id is written back into the change, which is how the sequence side learns which
        // instance its key received.
        if (changes[k].kind == SEQ_CHANGE_CREATE) changes[k].id = Make();
        else SequenceWorld_ApplyInstanceChange(changes[k]);
      }
    };
  }
  static int32_t Make() {
    TrackInstances& t = *Active();
    auto* in = new CInstance(0, 0, 200001 + int32_t(t.made.size()), 0);
    // The made vector is plain C++ memory, so the instance is registered with the collector to
    // survive while the test uses it.
    GC_KeepAlive(in);
    // Later changes name the instance by id, so it has to be in the table before the id is
    // returned.
    Instance_IdTableAdd(in);
    in->object = &t.object;
    in->instanceFlags |= uint32_t(INSTANCE_FLAG_DRAWN_BY_SEQUENCE) | uint32_t(SEQ_INSTANCE_CREATED);  // as instance creation leaves it
    in->spriteIndex = t.sprite;
    in->image_index = float(t.made.size() + 1);  // frame 1, 2 ... tells them apart
    in->image_speed = 0;
    t.made.push_back(in);
    return in->id;
  }
  // Runs at the end of the test body, before the fixture shuts the sequences down. Links to the
  // sequence instance are cut first, and the hooks return to their defaults because Make would
  // dereference a null Active() afterwards.
  ~TrackInstances() {
    for (CInstance* in : made) {
      in->sequenceInstance = nullptr;
      Instance_IdTableRemove(in);
    }
    Sequence_Hooks() = SequenceHooks{};
    Active() = nullptr;
  }
  CObject object{0};
  int32_t sprite = -1;
  std::vector<CInstance*> made;
};

TEST_F(SequenceDrawTest, AnInstanceTrackDrawsOnlyTheInstanceOfTheKeyUnderTheHead) {
  TrackInstances world;
  world.sprite = TableSprite();
  CSequence* s = CSequenceManager::CreateSequence();
  s->length = 60;
  CSequenceBaseTrack* t = Track(s, nullptr, TRACK_INSTANCE);
  // The keys cover frames 0 to 10 and 20 to 30, which leaves head 15 in a gap where neither
  // instance may show.
  for (float at : {0.0f, 20.0f}) {
    auto* key = new CInstanceTrackKey();
    key->objectIndex = 0;
    key->channel = 0;
    auto* map = new KeyChannelMap(1);
    map->Insert(0, key);
    ASSERT_TRUE(t->keyframeStore->AddKeyframe(at, 10, false, false, map));
  }
  const struct {
    float head;
    int32_t wantFrame;  // -1: nothing drawn
    bool firstVisible, secondVisible;
  } cases[] = {{5, 1, true, false}, {25, 2, false, true}, {15, -1, false, false}};
  // Head 0 is under the first key alone, yet both instances must exist afterwards. The cases below
  // then change visibility and create nothing.
  Play(s, 0);
  ASSERT_EQ(world.made.size(), 2u) << "every key has its instance from the first update";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.head);
    inst->headPosition = c.head;
    SequencePlacement place;
    place.changeMask = 1ull << 36;  // the head was set: the paused instance is evaluated again
    Sequence_UpdatePlacement(inst, &place, false);
    EXPECT_EQ((world.made[0]->instanceFlags & INSTANCE_FLAG_VISIBLE) != 0, c.firstVisible);
    EXPECT_EQ((world.made[1]->instanceFlags & INSTANCE_FLAG_VISIBLE) != 0, c.secondVisible);
    Drawn();
    Graphics_DrawSequenceElement(&layer, &element);
    EXPECT_EQ(DrawnFrame(), c.wantFrame);
  }
}

TEST_F(SequenceDrawTest, TwoClipMasksInARowLeaveEveryStencilStateAsBefore) {
  const int32_t sprite = TableSprite();
  CSequence* s = CSequenceManager::CreateSequence();
  s->length = 60;
  // Each clip mask track holds a subject and a mask, and each of those holds one graphic track
  // that draws a single batch.
  for (int i = 0; i < 2; ++i) {
    CSequenceBaseTrack* clip = Track(s, nullptr, TRACK_CLIP_MASK);
    CSequenceBaseTrack* subject = Track(s, clip, TRACK_CLIP_MASK_SUBJECT);
    SpriteKey(Track(s, subject, TRACK_GRAPHIC), 0, 60, sprite);
    CSequenceBaseTrack* mask = Track(s, clip, TRACK_CLIP_MASK_MASK);
    SpriteKey(Track(s, mask, TRACK_GRAPHIC), 0, 60, sprite);
  }
  Play(s, 1);
  const int states[] = {RS_COLORWRITEENABLE, RS_ZWRITEENABLE, RS_ALPHATESTENABLE, RS_ALPHAREF, RS_ALPHAFUNC,
                        RS_STENCILENABLE,    RS_STENCILPASS,  RS_STENCILFUNC,     RS_STENCILREF};
  // An unusual value set before the snapshot exposes a draw that resets the reference to a fixed
  // default instead of restoring it.
  RenderStateManager::SetRenderState(RS_STENCILREF, 9);  // something to come back to
  std::vector<int32_t> before;
  for (int st : states) before.push_back(RenderStateManager::GetRenderState(st));
  Drawn();
  Graphics_DrawSequenceElement(&layer, &element);
  // Two clip masks at three batches each make six. The second starts from whatever states the
  // first left, which is why one alone would not be enough.
  EXPECT_EQ(Drawn().size(), 6u) << "each clip mask: the mask, the subject, the mask again";
  for (size_t i = 0; i < before.size(); ++i)
    EXPECT_EQ(RenderStateManager::GetRenderState(states[i]), before[i]) << "state " << states[i];
  EXPECT_EQ(SequenceDraw_ClipMaskDepth(), 0);
  EXPECT_EQ(SequenceEval_Depth(), 0);
}

}  // namespace
