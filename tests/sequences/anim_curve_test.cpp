// Animation curves: the channel types sampled and evaluated against values worked out beside
// the code, the clamp of the position, channels with too few samples, the ACRV chunk, and the
// curve, channel and point struct views.
#include <cmath>
#include <cstring>

#include "runtime/data/general_info.h"
#include "tests/data/game_fixture.h"
#include "tests/sequences/sequence_fixture.h"
#include "tools/datafile/writer_curves.h"

namespace {

using seqtest::SequenceTest;
using seqtest::Val;

// Builds animation curve channels from short point lists and checks what they evaluate to, how
// many samples they keep and how they behave behind their struct views and when loaded from a data
// file. P is the compact form of a point, with handles that default to zero, and Channel turns a
// list of them into a live channel. Samples are made when a channel is evaluated or rebuilt, and a
// change of type or point makes them stale, so several tests evaluate once first to have old
// samples in place. The chunk tests write a data file and load it, once whole and then with single
// words damaged.
struct P {
  float x, y, inX = 0, inY = 0, outX = 0, outY = 0;
};

CAnimCurveChannel* Channel(int32_t type, int32_t iterations, std::initializer_list<P> points) {
  auto* ch = new CAnimCurveChannel();
  // Nothing else refers to the new channel, so it is kept alive by hand for as long as the test
  // uses the raw pointer.
  GC_KeepAlive(ch);
  std::vector<CCurvePoint*> list;
  for (const P& p : points) {
    auto* point = new CCurvePoint();
    point->posx = p.x;
    point->value = p.y;
    point->handleInX = p.inX;
    point->handleInY = p.inY;
    point->handleOutX = p.outX;
    point->handleOutY = p.outY;
    list.push_back(point);
  }
  // The channel has to take over the pointers themselves, because the vector is gone when this
  // function returns. Type and iterations are written straight to the fields afterwards, which is
  // fine here as no samples have been made yet.
  ch->SetPoints(list.data(), int32_t(list.size()));
  ch->type = type;
  ch->iterations = iterations;
  return ch;
}

using AnimCurveTest = SequenceTest;

TEST_F(AnimCurveTest, ChannelsEvaluateAsTheirTypeSamplesThem) {
  // Linear: the points themselves.
  CAnimCurveChannel* linear = Channel(0, 16, {{0, 0}, {1, 10}});
  // Bezier with one step pair (iterations 1, so t = 0 and 0.5): from (0, 0) to (1, 0) with the
  // out-handle (0, 1) and the in-handle (0, 1), x(t) = 3t^2 - 2t^3 and y(t) = 3t(1 - t): the
  // samples (0, 0), (0.5, 0.75), (1, 0).
  CAnimCurveChannel* bezier = Channel(2, 1, {{0, 0, 0, 0, 0, 1}, {1, 0, 0, 1, 0, 0}});
  // Catmull-rom over a bump whose values span 10 (scaled to 1 for the knots), 4 samples per
  // segment: the sample after (0, 0) lies at (0.0607627, 1.684004) and the curve passes
  // 6.305523 at 0.25 and 0.75, where straight lines would give 5.
  CAnimCurveChannel* catmull = Channel(1, 4, {{0, 0}, {0.5f, 10}, {1, 0}});
  // Positions outside the curve give the nearest end: linear gives 0 at -1 and 10 at 2. Between
  // samples the value is interpolated, so the bezier at 0.25 lies halfway between the samples (0,
  // 0) and (0.5, 0.75), at 0.375.
  const struct {
    CAnimCurveChannel* channel;
    float at, value;
  } cases[] = {
      {linear, 0.25f, 2.5f},   {linear, -1, 0},          {linear, 2, 10},          {linear, 1, 10},
      {bezier, 0.25f, 0.375f}, {bezier, 0.5f, 0.75f},    {bezier, 0.75f, 0.375f},  {bezier, 1.5f, 0},
      {catmull, 0.5f, 10},     {catmull, 0.25f, 6.305523f}, {catmull, 0.75f, 6.305523f}, {catmull, -3, 0},
  };
  for (const auto& c : cases) EXPECT_NEAR(c.channel->Evaluate(c.at), c.value, 2e-5) << c.channel->type << " at " << c.at;
  // Two segments of 4 samples plus the closing point make 9.
  ASSERT_EQ(catmull->sampleCount, 9);
  EXPECT_NEAR(catmull->samples[1].x, 0.0607627f, 1e-6);
  EXPECT_NEAR(catmull->samples[1].y, 1.684004f, 1e-5);
  // Positions must not run backwards, as a value is found between two neighbouring samples.
  for (int32_t i = 1; i < catmull->sampleCount; ++i) EXPECT_GE(catmull->samples[i].x, catmull->samples[i - 1].x);
  // Equal positions give the first value; a type the runtime does not know samples as linear.
  EXPECT_EQ(Channel(0, 16, {{0.5f, 3}, {0.5f, 7}})->Evaluate(0.5f), 3);
  EXPECT_NEAR(Channel(7, 16, {{0, 0}, {1, 10}})->Evaluate(0.25f), 2.5f, 1e-6);
}

TEST_F(AnimCurveTest, SampleCountsFollowTheIterations) {
  CAnimCurveChannel* bezier = Channel(2, 16, {{0, 0}, {0.5f, 1}, {1, 0}});
  CAnimCurveChannel* catmull = Channel(1, 16, {{0, 0}, {0.5f, 1}, {1, 0}});
  // No Evaluate has run on these channels, so the samples are built explicitly before they are
  // counted.
  bezier->RebuildSamples();
  catmull->RebuildSamples();
  // A bezier segment takes two samples per iteration and a catmull-rom segment one; both add the
  // last point once. Two segments at 16 iterations therefore give 65 and 33.
  EXPECT_EQ(bezier->sampleCount, 2 * 32 + 1);
  EXPECT_EQ(catmull->sampleCount, 2 * 16 + 1);
}

TEST_F(AnimCurveTest, ChannelsWithFewerThanTwoSamplesDoNotReadPastThem) {
  EXPECT_EQ(Channel(0, 16, {})->Evaluate(0.5f), 0);
  EXPECT_EQ(Channel(0, 16, {{0.3f, 4}})->Evaluate(0.9f), 4) << "one sample: its value";
  // The same single point that a linear channel answers with 4 gives 0 here, together with a
  // printed message, since a curve segment needs two ends.
  EXPECT_EQ(Channel(2, 16, {{0.3f, 4}})->Evaluate(0.9f), 0) << "bezier needs two points";
  EXPECT_EQ(Printed(), "Cannot evaluate bezier animation curve, a minimum of 2 points is required");
  EXPECT_EQ(Channel(1, 16, {{0.3f, 4}})->Evaluate(0.9f), 0);
  EXPECT_EQ(Printed(), "Cannot evaluate catmull-rom animation curve, a minimum of 2 points is required");
  // One segment of 0 samples plus the closing point leaves a single sample, so its value 5 is
  // returned for any position.
  EXPECT_EQ(Channel(1, 0, {{0, 1}, {1, 5}})->Evaluate(0.5f), 5) << "no iterations: only the last point";
}

TEST_F(AnimCurveTest, AChangedPointResamplesTheChannel) {
  CAnimCurveChannel* ch = Channel(0, 16, {{0, 0}, {1, 10}});
  // This first evaluation makes the samples from the old value. Without it the second one would
  // sample afresh anyway and prove nothing about the change.
  EXPECT_NEAR(ch->Evaluate(0.5f), 5, 1e-6);
  // The write goes to the point's own view and not to the channel, yet the channel has to notice:
  // halfway between 0 and 20 is 10, where stale samples would still give 5.
  EXPECT_EQ(Set(ch->points[1], "value", Val(20)), "");
  EXPECT_NEAR(ch->Evaluate(0.5f), 10, 1e-6);
}

// ---- struct views ------------------------------------------------------------------------------

TEST_F(AnimCurveTest, CurveViewsReadAndWriteTheirFields) {
  CAnimCurve* curve = CAnimCurveManager::AddCurve();
  EXPECT_STREQ(curve->className, "AnimationCurve");
  EXPECT_EQ(Get(curve, "name").Text(), "");
  // Set returns the error text, so an empty string means that the write went through.
  EXPECT_EQ(Set(curve, "name", Val("bump")), "");
  EXPECT_STREQ(curve->name, "bump");
  CAnimCurveChannel* a = Channel(0, 16, {{0, 0}, {1, 1}});
  CAnimCurveChannel* b = Channel(0, 16, {});
  EXPECT_EQ(Set(curve, "channels", Array({Val::Obj(a), Val::Obj(b)})), "");
  ASSERT_EQ(curve->channelCount, 2);
  EXPECT_EQ(Obj(Get(curve, "channels", 1)), b);
  EXPECT_EQ(Length(Get(curve, "channels")), 2);
  EXPECT_EQ(GetError(curve, "channels", 2), "Trying to access entry 2 in an array with 2 elements");
  // An index is refused even when it is 0 if the property holds a single value.
  EXPECT_EQ(GetError(curve, "name", 0), "trying to index a property which is not an array");

  EXPECT_EQ(Get(a, "iterations").Real(), 16);
  // Makes samples, so that the count of 0 after the type change shows they were dropped and not
  // that they never existed.
  a->Evaluate(0);
  EXPECT_EQ(Set(a, "type", Val(2)), "");
  EXPECT_EQ(a->sampleCount, 0) << "a new type empties the samples";
  EXPECT_EQ(Get(a, "type").Real(), 2);
  EXPECT_EQ(Get(a->points[1], "posx").Real(), 1);
  EXPECT_STREQ(a->points[1]->className, "CurvePoint");
}

// The first case puts a valid point ahead of a bad entry: a write that replaced entries as it went
// would already have changed the list when it failed. So the whole array is checked first, and the
// count and first point are compared after each case.
TEST_F(AnimCurveTest, ListWritesCheckEveryEntryAndKeepTheOldListOnError) {
  CAnimCurveChannel* ch = Channel(0, 16, {{0, 0}, {1, 1}});
  CCurvePoint* first = ch->points[0];
  auto* p = new CCurvePoint();
  const struct {
    Val value;
    int32_t index;
    const char* error;
  } cases[] = {
      {Array({Val::Obj(p), Val(3)}), INT_MIN, "Entry 1 in array passed to points property is not a point"},
      {Array({Val::Obj(ch)}), INT_MIN, "Entry 0 in array passed to points property is not a point"},
      {Array({Val::Obj(p)}), 0, "Can't currently set an individual element of the points property"},
      {Val(5), INT_MIN, ""},  // not an array: ignored
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Set(ch, "points", c.value, c.index), c.error);
    EXPECT_EQ(ch->pointCount, 2);
    EXPECT_EQ(ch->points[0], first);
  }
  CAnimCurve* curve = CAnimCurveManager::AddCurve();
  // A point is an object too, so the check has to look at the kind of object and not just at
  // whether there is one.
  EXPECT_EQ(Set(curve, "channels", Array({Val::Obj(p)})),
            "Entry 0 in array passed to channels property is not an animation curve channel");
  // The point refused along with a bad entry above is accepted on its own, and the new list
  // replaces both old points.
  EXPECT_EQ(Set(ch, "points", Array({Val::Obj(p)})), "");
  EXPECT_EQ(ch->pointCount, 1);
}

// ---- the ACRV chunk ----------------------------------------------------------------------------

class AnimCurveChunkTest : public datatest::GameDataTest {
 protected:
  static datafile::CurveChannelSpec Linear(const char* name, std::vector<std::pair<float, float>> points) {
    datafile::CurveChannelSpec ch;
    ch.name = name;
    // The handles are written as zeros, and the type and iterations stay at the spec's defaults.
    for (auto [x, v] : points) ch.points.push_back({x, v, 0, 0, 0, 0});
    return ch;
  }
};

TEST_F(AnimCurveChunkTest, CurvesTakeTheirChunkPositionsAndComeFromTheDataFile) {
  datafile::DataFileWriter w;
  datafile::AddCurves(w, {{"first", {Linear("curve", {{0, 0}, {1, 1}})}},
                          {"float", {Linear("x", {{0, 0}, {1, 10}}), Linear("Size", {{0, 0.5f}, {0.2f, 0.8f}, {1, 0}})}}});
  ASSERT_TRUE(Load(w)) << LoadGame_LastError();
  // The index is the position in the chunk, so 1 is the second curve written, "float".
  CAnimCurve* curve = CAnimCurveManager::GetCurve(1);
  ASSERT_NE(curve, nullptr);
  EXPECT_EQ(curve->index, 1);
  EXPECT_TRUE(curve->fromDataFile);
  EXPECT_STREQ(curve->name, "float");
  EXPECT_EQ(curve->FindChannel("Size"), 1);
  EXPECT_EQ(curve->FindChannel("size"), -1) << "names compare exactly";
  // 0.1 lies halfway between the points at 0 and 0.2, so the value is halfway from 0.5 to 0.8, at
  // 0.65.
  EXPECT_FLOAT_EQ(curve->channels[1]->Evaluate(0.1f), 0.65f);
  EXPECT_EQ(AnimCurve_FindByName("float"), 1);
  std::vector<int32_t> ids;
  AnimCurve_ListIds(ids);
  EXPECT_EQ(ids, (std::vector<int32_t>{0, 1}));
}

TEST_F(AnimCurveChunkTest, ARecordThatDoesNotHoldFailsTheLoadNamingTheChunk) {
  datafile::DataFileWriter w;
  datafile::AddCurves(w, {{"c", {Linear("x", {{0, 0}, {1, 1}})}}});
  const std::vector<uint8_t> good = w.Build();
  // Finds the chunk by its tag and steps over 8 bytes, the tag and the length word, to the start
  // of its contents.
  const size_t payload = size_t(static_cast<const uint8_t*>(memmem(good.data(), good.size(), "ACRV", 4)) - good.data()) + 8;
  // The word read here is an offset from the start of the file, so it can index the byte vector
  // directly. memcpy avoids any demand on its alignment.
  const uint32_t record = [&] {
    uint32_t v;
    memcpy(&v, &good[payload + 8], 4);
    return v;
  }();
  // Each case overwrites one 32-bit word. Offsets are relative to the curve record: its name at 0,
  // its channel count at 8, and the first channel from 12 on, with that channel's point count 12
  // bytes further. The first case leaves only two bytes of the file for a record.
  const struct {
    const char* what;
    size_t at;
    uint32_t word;
  } damages[] = {
      {"a record outside the file", payload + 8, uint32_t(good.size()) - 2},
      {"a channel count past the chunk", record + 8, 0x10000000},
      {"a point count past the chunk", record + 12 + 12, 5000},
      {"a name outside the file", record, uint32_t(good.size()) + 100},
  };
  for (const auto& d : damages) {
    // Each case starts from a fresh copy of the good file, so a failed load can come only from the
    // one damaged word.
    std::vector<uint8_t> bytes = good;
    memcpy(&bytes[d.at], &d.word, 4);
    WriteBytes(bytes);
    EXPECT_FALSE(LoadPath((dir / "data.win").string())) << d.what;
    EXPECT_NE(LoadGame_LastError().find("ACRV"), std::string::npos) << d.what << ": " << LoadGame_LastError();
  }
}

}  // namespace
