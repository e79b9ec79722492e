// Keys of another type than their track's (a script may install any key in any keyframe): the
// track plays and reads as if the key were not there. Each foreign key's first field holds a
// value the track would act on if it were read as its own kind: a sprite, an object, a nested
// sequence, a sound.
#include <type_traits>

#include "runtime/core/memory/memory.h"
#include "runtime/ds/ds_map.h"
#include "runtime/sequences/tracks.h"
#include "tests/sequences/playback_fixture.h"

namespace {

using seqtest::PlaybackTest;
using seqtest::Val;
using testcall::Call;

template <class K>
CTrackKeyBase* KeyHolding(int32_t v) {
  auto* k = new K();
  if constexpr (std::is_same_v<K, CGraphicTrackKey>) k->spriteIndex = v;
  if constexpr (std::is_same_v<K, CInstanceTrackKey>) k->objectIndex = v;
  if constexpr (std::is_same_v<K, CSequenceTrackKey>) k->sequence = v;
  if constexpr (std::is_same_v<K, CAudioTrackKey>) k->soundIndex = v;
  if constexpr (std::is_same_v<K, CSpriteFramesTrackKey>) k->imageIndex = v;
  if constexpr (std::is_same_v<K, CRealTrackKey>) k->value = float(v);
  if constexpr (std::is_same_v<K, CColorTrackKey>) k->colour = uint32_t(v);
  return k;
}

CTrackKeyBase* TextKey(int32_t) {
  auto* k = new CTextTrackKey();
  k->text = String_Duplicate("shown");
  return k;
}

TEST_F(PlaybackTest, AKeyOfAnotherTypeIsPlayedAndReadAsNoKey) {
  const struct {
    const char* name;
    int32_t trackType;
    CTrackKeyBase* (*make)(int32_t);
  } cases[] = {
      {"graphic track, instance key", TRACK_GRAPHIC, KeyHolding<CInstanceTrackKey>},
      {"instance track, graphic key", TRACK_INSTANCE, KeyHolding<CGraphicTrackKey>},
      {"sequence track, graphic key", TRACK_SEQUENCE, KeyHolding<CGraphicTrackKey>},
      {"audio track, sequence key", TRACK_AUDIO, KeyHolding<CSequenceTrackKey>},
      {"particle track, instance key", TRACK_PARTICLE, KeyHolding<CInstanceTrackKey>},
      {"real track, colour key", TRACK_REAL, KeyHolding<CColorTrackKey>},
      {"colour track, real key", TRACK_COLOUR, KeyHolding<CRealTrackKey>},
      {"string track, text key", TRACK_STRING, TextKey},
      {"text track, sprite frames key", TRACK_TEXT, KeyHolding<CSpriteFramesTrackKey>},
      {"sprite frames track, graphic key", TRACK_SPRITE_FRAMES, KeyHolding<CGraphicTrackKey>},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The sequence a sequence key of this value would enter: it places object 7.
    CSequence* nested = NewSequence(20);
    auto* object = New<CInstanceTrackKey>();
    object->objectIndex = 7;
    Key(AddTrack(nested, TRACK_INSTANCE), 0, 20, {object});
    const int32_t v = nested->index;
    ASSERT_TRUE(v >= 0 && v < 10) << "also a sprite of the fixture";

    CSequence* s = NewSequence(20);
    CSequenceBaseTrack* t = AddTrack(s, c.trackType);
    Key(t, 0, 20, {c.make(v)});
    Key(s->messageEventKeyframes, 1, 1, KeyHolding<CInstanceTrackKey>(3));
    CSequenceInstance* inst = Play(s, 0);
    SequencePlacement place;
    for (int step = 0; step < 3; ++step) {
      Sequence_ResetEventQueues();
      Sequence_UpdatePlacement(inst, &place, false);
      Sequence_DispatchMessageEvents();
    }
    EXPECT_EQ(SequenceEval_Depth(), 0);
    EXPECT_TRUE(rec.instances.empty()) << "no instance made, nothing nested entered";
    EXPECT_TRUE(rec.broadcasts.empty());
    EXPECT_EQ(inst->audioVoices.count, 0) << "no emitter for a sound";
    const TrackEvalNode* node = inst->rootNode;
    if (c.trackType == TRACK_GRAPHIC) {
      ASSERT_NE(node, nullptr);
      EXPECT_EQ(node->spriteIndex, -1);
    }
    if (c.trackType == TRACK_SEQUENCE) {
      ASSERT_NE(node, nullptr);
      EXPECT_EQ(node->sequence, nullptr);
      EXPECT_EQ(node->firstChild, nullptr);
    }
    EXPECT_EQ(Length(Call("sequence_get_objects", {Val::Obj(s)})), 0);

    if (c.trackType == TRACK_REAL || c.trackType == TRACK_COLOUR) {
      float out = 0;
      EXPECT_FALSE(static_cast<CSequenceParameterTrack*>(t)->EvaluateRow(0, 5, s->length, &out)) << "no points";
    }
    if (c.trackType == TRACK_SPRITE_FRAMES) {
      EXPECT_EQ(static_cast<CSequenceSpriteFramesTrack*>(t)->EvaluateFrame(5), -1);
    } else {
      // The keyframe's map keeps only its timing, as for a keyframe without keys.
      const int32_t m = int32_t(Call("sequence_track_get_keyframe", {Val::Obj(t), Val(0)}).Real());
      ASSERT_GE(m, 0);
      EXPECT_EQ(DSMap_Get(m)->Size(), 4);
      DSMap_DestroyByIndex(m);
    }
    SequenceInstance_ReleaseTrackInstances(inst);
    rec.instances.clear();
    CSequenceManager::DestroyInstance(inst);
    CSequenceManager::DestroySequence(s);
    CSequenceManager::DestroySequence(nested);
  }
}

}  // namespace
