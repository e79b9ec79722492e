// Keyframe stores: frame order and refused duplicates on insertion, the keyframes a moving play
// head meets (end rules, wraps and bounces), and the change stamps that tell caches to rebuild.
#include <climits>
#include <functional>
#include <vector>

#include "runtime/sequences/keyframe_store.h"
#include "runtime/sequences/playback/evaluation.h"
#include "runtime/sequences/slot_table.h"
#include "tests/sequences/sequence_fixture.h"
#include "tests/support/meter_refusal.h"

namespace {

using seqtest::SequenceTest;

// A keyframe in short form. A length of 0 makes a point key, and stretch stays false unless a case
// sets it.
struct Kf {
  float frame, length;
  bool stretch = false;
};

// Builds a store whose keyframes have no channels, as the range tests need only frames and
// lengths. The frames must differ, since a repeated one is refused and fails the expectation.
// Nothing else refers to the store, so it has to be kept alive explicitly.
CKeyFrameStore<CRealTrackKey>* StoreOf(const std::vector<Kf>& frames) {
  auto* store = new CKeyFrameStore<CRealTrackKey>();
  GC_KeepAlive(store);
  for (const Kf& k : frames) EXPECT_TRUE(store->AddKeyframe(k.frame, k.length, k.stretch, false, nullptr));
  return store;
}

// Reads the slots directly up to the count; those between the count and the capacity hold no
// keyframe.
std::vector<float> Frames(const IKeyframeStore* s) {
  std::vector<float> out;
  for (int32_t i = 0; i < s->keyframeCount; ++i) out.push_back(s->keyframes[i]->frame);
  return out;
}

using KeyframeStoreTest = SequenceTest;

TEST_F(KeyframeStoreTest, InsertionKeepsFrameOrderAndRefusesAFrameTwice) {
  auto* store = new CKeyFrameStore<CBoolTrackKey>();
  GC_KeepAlive(store);
  std::vector<int32_t> capacities;
  // Added out of order on purpose: 5 goes before 10, and 7 between the two.
  for (float f : {10.0f, 5.0f, 7.0f}) {
    ASSERT_TRUE(store->AddKeyframe(f, 1, false, false, nullptr));
    capacities.push_back(store->keyframeCapacity);
  }
  EXPECT_EQ(Frames(store), (std::vector<float>{5, 7, 10}));
  auto* map = new KeyChannelMap(1);
  // The frame alone decides: the new length and stretch differ from those of the keyframe at 7,
  // and it is refused all the same.
  EXPECT_FALSE(store->AddKeyframe(7, 3, true, false, map)) << "a frame the store has already";
  delete map;  // refused: the map stayed the caller's
  EXPECT_EQ(store->GetKeyframeCount(), 3);
  EXPECT_EQ(store->keyframes[1]->length, 1) << "the old keyframe is untouched";
  store->AddKeyframe(1, 1, false, false, nullptr);
  store->AddKeyframe(20, 1, false, false, nullptr);
  capacities.push_back(store->keyframeCapacity);
  // Capacity doubles when the store is full: 1, 2 and 4 after the first three keyframes. The
  // fourth still fits, and the fifth takes it to 8.
  EXPECT_EQ(capacities, (std::vector<int32_t>{1, 2, 4, 8}));
  EXPECT_EQ(Frames(store), (std::vector<float>{1, 5, 7, 10, 20}));
  EXPECT_EQ(store->keyframes[0]->objectKind, OBJECT_KIND_KEYFRAME);
  EXPECT_STREQ(store->keyframes[0]->className, "SequenceKeyframe");
}

// One movement of the head: the keyframes it met, in the order met (-1 -1: none).
struct RangeCase {
  const char* what;
  std::vector<Kf> keys;
  float from, to, direction;
  // Whether a head arriving at frame 0 or at the sequence's length also meets a key exactly there.
  bool includeEnds;
  float length;
  // Indices in the order met, so a backward movement can have first greater than last, as in 1, 0.
  int32_t first, last;
};

// The sequence runtime's tables grow whole or not at all: without memory a keyframe is not added
// and a slot table takes no new object, what they held staying as it was; with memory the next
// addition is made. The evaluation stack counts a push it cannot hold, so that the pops pair,
// and its sequence depth reads as past any bound meanwhile (no nested sequence is entered).
TEST_F(KeyframeStoreTest, WithoutMemoryTheTablesKeepWhatTheyHeld) {
  // Starting with a keyframe at 0 and adding each new one at the current count keeps frame and
  // index equal, which is what the intact check below compares.
  auto* store = StoreOf({{0, 1}});
  SequenceSlotTable<CAnimCurve> table;
  std::vector<CAnimCurve*> curves;
  // Made before memory is refused, so that a failed addition comes from the slot table and not
  // from creating the curve.
  for (int i = 0; i < 4096; ++i) curves.push_back(new CAnimCurve());
  // Moves on only when Add returns a slot, so a refused curve is offered again at the next attempt
  // and curve i still ends up in slot i.
  size_t next = 0;
  struct Case {
    const char* what;
    std::function<bool()> add;
    std::function<int32_t()> held;
    std::function<bool(int32_t)> intact;
  } cases[] = {
      {"keyframes", [&] { return store->AddKeyframe(float(store->keyframeCount), 1, false, false, nullptr); },
       [&] { return store->keyframeCount; }, [&](int32_t i) { return store->keyframes[i]->frame == float(i); }},
      {"a slot table", [&] { return next < curves.size() && table.Add(curves[next]) >= 0 && ++next; },
       [&] { return table.count; },
       [&](int32_t i) { return table.slots[i] == curves[size_t(i)] && curves[size_t(i)]->index == i; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectATableWithoutMemoryKeepsWhatItHeld(c.add, c.held, c.intact);
  }
  table.Clear();

  const int32_t depth = SequenceEval_Depth();
  int32_t pushed = 0;
  {
    // Refusal lasts for this block only. The loop ends after the first push that the stack cannot
    // hold, seen by the sequence depth jumping to INT32_MAX; the bound of 4,194,304 pushes keeps
    // it finite if no push is refused.
    MeterRefusal refusing;
    for (; SequenceEval_SequenceDepth() != INT32_MAX && pushed < (1 << 22); ++pushed) SequenceEval_PushTrack(store);
  }
  EXPECT_EQ(SequenceEval_Depth(), depth + pushed);
  EXPECT_EQ(SequenceEval_At(depth + pushed - 1), nullptr) << "counted, not held";
  // One pop for each push, the unheld one included. If that push had not been counted, the last
  // pop would remove an entry belonging to someone else.
  for (int32_t i = 0; i < pushed; ++i) SequenceEval_PopTrack();
  EXPECT_EQ(SequenceEval_Depth(), depth);
  // The past-any-bound reading must go away with the unheld push, or no nested sequence could be
  // entered afterwards.
  EXPECT_EQ(SequenceEval_SequenceDepth(), 0);
}

TEST_F(KeyframeStoreTest, TheHeadMeetsTheKeyframesTheEndRulesSay) {
  const std::vector<Kf> k0510 = {{0, 0}, {5, 0}, {10, 0}};
  // The starting frame counts and the arriving one does not: 0 to 5 meets the key at 0, and 10 to
  // 5 meets the key at 10. Spans also count when they cover the head: frame 3 with length 4
  // reaches 7, so a head standing at 5 meets it. Of the keys before the low end only the last is
  // looked at: from 4 to 6 the point key at 2 hides the span from 1 to 9.
  const RangeCase cases[] = {
      {"forward counts the start, not the end", k0510, 0, 5, 1, false, 10, 0, 0},
      {"forward from a key", k0510, 5, 10, 1, false, 10, 1, 1},
      {"forward onto the last key waits", k0510, 9, 10, 1, false, 10, -1, -1},
      {"forward reaching the end with the ends", k0510, 9, 10, 1, true, 10, 2, 2},
      {"backward counts its start", k0510, 10, 5, -1, false, 10, 2, 2},
      {"backward to 0 without the ends", k0510, 5, 0, -1, false, 10, 1, 1},
      {"backward to 0 with the ends, in the order met", k0510, 5, 0, -1, true, 10, 1, 0},
      {"a span covering a standing head, forward", {{3, 4}}, 5, 5, 1, false, 10, 0, 0},
      {"a span covering a standing head, direction 0", {{3, 4}}, 5, 5, 0, false, 10, 0, 0},
      {"a point key under a standing head, forward", {{5, 0}}, 5, 5, 1, false, 10, -1, -1},
      {"a point key under a standing head, direction 0", {{5, 0}}, 5, 5, 0, false, 10, -1, -1},
      {"a span ending at the low end, forward", {{2, 3}}, 5, 7, 1, false, 10, 0, 0},
      {"a span ending at the low end, backward", {{2, 3}}, 7, 5, -1, false, 10, -1, -1},
      {"only the last key before the low end opens", {{1, 8}, {2, 0}}, 4, 6, 1, false, 10, -1, -1},
      {"a stretched key reaches only its length", {{2, 1, true}}, 5, 6, 1, false, 10, -1, -1},
  };
  for (const RangeCase& c : cases) {
    IKeyframeStore* store = StoreOf(c.keys);
    // Preset to the "none" value because a call that meets nothing leaves both outputs alone.
    int32_t first = -1, last = -1;
    const bool found = store->GetKeyframeIndexRange(c.from, c.to, &first, &last, c.direction, c.includeEnds, c.length);
    EXPECT_EQ(found, c.first != -1) << c.what;
    EXPECT_EQ(first, c.first) << c.what;
    EXPECT_EQ(last, c.last) << c.what;
  }
  // -7 is not a value the call would write, so it tells untouched outputs from ones set to -1.
  int32_t first = -7, last = -7;
  EXPECT_FALSE(StoreOf({})->GetKeyframeIndexRange(0, 5, &first, &last, 1, true, 10));
  EXPECT_EQ(first, -7) << "outputs untouched when nothing is met";
}

// One step under a playback mode: segment 0 before a wrap or bounce, segment 1 after it.
struct CrossedCase {
  const char* what;
  std::vector<Kf> keys;
  int32_t mode;
  // The cases use an inverse step of 1, for which the expected movement is one frame.
  float inverseStep, length, from, to, direction;
  bool includeEnds, wrapped;
  int32_t firsts[2], lasts[2];
};

TEST_F(KeyframeStoreTest, StepsAcrossWrapsAndBouncesGiveTwoSegments) {
  // A loop from 8 to 1 at length 10 splits into 8 to 10, meeting the key at 9, and 0 to 1, meeting
  // the key at 0. In ping-pong a short step also reveals a bounce without the wrapped flag: 3 to
  // 3.5 moves 0.5 where 1 was expected, so it is read as 3 down to 0, meeting 2, then 0 up to 3.5,
  // meeting 0, 2 and 3.2.
  const CrossedCase cases[] = {
      {"one-shot", {{0, 0}, {5, 0}}, 0, 1, 10, 4, 6, 1, false, false, {1, -1}, {1, -1}},
      {"loop wraps forward", {{0, 0}, {9, 0}}, 1, 1, 10, 8, 1, 1, false, true, {1, 0}, {1, 0}},
      {"loop wrap reports the end key with the ends", {{0, 0}, {9, 0}, {10, 0}}, 1, 1, 10, 8, 1, 1, true, true,
       {1, 0}, {2, 0}},
      {"loop wrap backward never reports 0 without the ends", {{0, 0}, {9, 0}}, 1, 1, 10, 1, 8, -1, false, true,
       {-1, 1}, {-1, 1}},
      {"ping-pong bounce at 0 excludes it before and includes it after", {{0, 0}, {0.3f, 0}}, 2, 1, 10, 0.5f, 0.2f,
       1, false, true, {1, 0}, {1, 0}},
      {"ping-pong step shorter than 99% of the expected one is a bounce", {{0, 0}, {2, 0}, {3.2f, 0}}, 2, 1, 10, 3,
       3.5f, 1, false, false, {1, 0}, {1, 2}},
      {"ping-pong full step goes straight", {{0, 0}, {2, 0}, {3.2f, 0}}, 2, 1, 10, 3, 4, 1, false, false, {2, -1},
       {2, -1}},
      {"an unknown mode", {{0, 0}}, 3, 1, 10, 0, 5, 1, true, false, {-1, -1}, {-1, -1}},
  };
  for (const CrossedCase& c : cases) {
    IKeyframeStore* store = StoreOf(c.keys);
    // No case expects 9, so both segments must be written, with -1 where nothing is met. The
    // single-range call differs: it leaves its outputs untouched.
    int32_t firsts[2] = {9, 9}, lasts[2] = {9, 9};
    const bool found = store->GetCrossedKeyframeRanges(c.mode, c.inverseStep, c.length, c.from, c.to, c.direction,
                                                       firsts, lasts, c.includeEnds, c.wrapped);
    EXPECT_EQ(found, c.firsts[0] != -1 || c.firsts[1] != -1) << c.what;
    for (int s = 0; s < 2; ++s) {
      EXPECT_EQ(firsts[s], c.firsts[s]) << c.what << " segment " << s;
      EXPECT_EQ(lasts[s], c.lasts[s]) << c.what << " segment " << s;
    }
  }
}

// A store that counts its refreshes.
class CountingStore final : public IKeyframeStore {
 public:
  CountingStore() : IKeyframeStore(KEY_COLOUR) {}
  // The base refresh still has to run, as it does the real work; counting alone would hide changes
  // from the queries.
  void Refresh() override {
    ++refreshes;
    IKeyframeStore::Refresh();
  }
  int refreshes = 0;

 protected:
  // Supplies the keyframe type that AddKeyframe creates, which has to suit the colour keys put
  // into it.
  KeyframeBase* NewKeyframe() const override { return new Keyframe<CColorTrackKey>(); }
};

TEST_F(KeyframeStoreTest, AStoreReportsAChangeOnceAndRefreshesOncePerCounterValue) {
  auto* store = new CountingStore();
  GC_KeepAlive(store);
  const int32_t seen = store->modifiedStamp;
  EXPECT_FALSE(store->IsModifiedSince(seen)) << "its own stamp is not a change";
  auto* key = new CColorTrackKey();
  auto* map = new KeyChannelMap(1);
  map->Insert(0, key);
  ASSERT_TRUE(store->AddKeyframe(0, 1, false, false, map));
  // Taken after the insertion, so that any refresh made while adding is left out of the count.
  const int before = store->refreshes;
  EXPECT_TRUE(store->IsModifiedSince(seen));
  EXPECT_TRUE(store->IsModifiedSince(seen));
  EXPECT_EQ(store->refreshes - before, 1) << "two queries, one refresh";
  // The change stays visible to anyone asking with the old stamp. A cache stops seeing it by
  // saving this newer stamp after it rebuilds.
  const int32_t after = store->modifiedStamp;
  EXPECT_FALSE(store->IsModifiedSince(after));
  // A colour keyframe follows its keys: a changed key shows through the keyframe to the store.
  key->MarkModified();
  EXPECT_TRUE(store->IsModifiedSince(after));
}

TEST_F(KeyframeStoreTest, ARealKeyframeFollowsTheTableCurvesItsKeysName) {
  CAnimCurve* curve = CAnimCurveManager::AddCurve();
  auto* store = new CKeyFrameStore<CRealTrackKey>();
  GC_KeepAlive(store);
  auto* key = new CRealTrackKey();
  // The key names its curve by table index and does not own it, so edits to the curve reach the
  // store without passing through the key.
  key->curveIndex = curve->index;
  auto* map = new KeyChannelMap(1);
  map->Insert(0, key);
  store->AddKeyframe(0, 10, false, false, map);
  int32_t stamp = store->modifiedStamp;
  // This query lets the store take in the new keyframe and its curve. The stamp is then read
  // again, so that the checks below see only the edits made after it.
  store->IsModifiedSince(stamp);
  stamp = store->modifiedStamp;
  key->MarkModified();
  // Unlike the colour keyframe in the test above, a real keyframe does not pass on a mark made on
  // its key; here only the edit to the curve counts as a change.
  EXPECT_FALSE(store->IsModifiedSince(stamp)) << "the key itself is not followed";
  curve->MarkModified();
  EXPECT_TRUE(store->IsModifiedSince(stamp)) << "its table curve is";
}

}  // namespace
