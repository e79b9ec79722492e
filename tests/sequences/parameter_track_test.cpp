// The value cache of real and colour tracks: the points a row is built from, evaluation between
// and beyond them, colour packing, curve keys, integration, and rebuilding after a change.
#include "tests/sequences/sequence_fixture.h"

namespace {

using seqtest::SequenceTest;

class ParameterTrackTest : public SequenceTest {
 protected:
  template <class Track>
  Track* NewTrack(int32_t type, int32_t interpolation = 1) {
    auto* t = static_cast<Track*>(Track_Create(type));
    GC_KeepAlive(t);
    t->interpolation = interpolation;
    return t;
  }
  // Adds a keyframe holding one key on channel 0.
  static void Add(CSequenceBaseTrack* t, float frame, float length, bool stretch, CTrackKeyBase* key) {
    auto* map = new KeyChannelMap(1);
    key->channel = 0;
    map->Insert(0, key);
    ASSERT_TRUE(t->keyframeStore->AddKeyframe(frame, length, stretch, false, map));
  }
  static CRealTrackKey* Real(float v) {
    auto* k = new CRealTrackKey();
    k->value = v;
    return k;
  }
  static CColorTrackKey* Colour(uint32_t c) {
    auto* k = new CColorTrackKey();
    k->colour = c;
    return k;
  }
  // A table curve of one linear channel from (0, from) to (1, to); its two points.
  static CAnimCurve* TableCurve(float from, float to, CCurvePoint** a = nullptr, CCurvePoint** b = nullptr) {
    CAnimCurve* curve = CAnimCurveManager::AddCurve();
    auto* ch = new CAnimCurveChannel();
    CCurvePoint* pts[] = {new CCurvePoint(), new CCurvePoint()};
    pts[0]->value = from;
    pts[1]->posx = 1;
    pts[1]->value = to;
    ch->SetPoints(pts, 2);
    curve->SetChannels(&ch, 1);
    if (a) *a = pts[0];
    if (b) *b = pts[1];
    return curve;
  }
  static std::vector<std::pair<float, float>> Points(CSequenceParameterTrack* t, int32_t row) {
    std::vector<std::pair<float, float>> out;
    for (int32_t i = 0; i < t->RowPointCount(row); ++i) out.emplace_back(t->RowPoints(row)[i].time, t->RowPoints(row)[i].value);
    return out;
  }
  static float At(CSequenceParameterTrack* t, int32_t row, float time, float length = 30) {
    float v = -999;
    EXPECT_TRUE(t->EvaluateRow(row, time, length, &v)) << time;
    return v;
  }
  using Pts = std::vector<std::pair<float, float>>;
};

TEST_F(ParameterTrackTest, RowsAreBuiltFromTheKeyframesAsTheirTimingSays) {
  auto* real = NewTrack<CSequenceRealTrack>(TRACK_REAL);
  Add(real, 10, 3, false, Real(2));
  At(real, 0, 0);
  EXPECT_EQ(Points(real, 0), (Pts{{10, 2}, {13, 2}}));
  auto* colour = NewTrack<CSequenceColorTrack>(TRACK_COLOUR);
  Add(colour, 10, 3, false, Colour(0xFF000000u));
  At(colour, 0, 0);
  EXPECT_EQ(Points(colour, 0), (Pts{{10, 1}, {12, 1}})) << "colour keys hold one frame less";

  // A stretched key runs to the next keyframe; the colour track starts blending a frame early.
  auto* stretched = NewTrack<CSequenceRealTrack>(TRACK_REAL);
  Add(stretched, 0, 1, true, Real(1));
  Add(stretched, 10, 0, false, Real(5));
  EXPECT_EQ(At(stretched, 0, 9.5f), 1);
  EXPECT_EQ(Points(stretched, 0), (Pts{{0, 1}, {10, 1}, {10, 5}}));
  auto* blend = NewTrack<CSequenceColorTrack>(TRACK_COLOUR);
  Add(blend, 0, 1, true, Colour(0x00000000u));
  Add(blend, 10, 0, false, Colour(0xFF000000u));
  EXPECT_FLOAT_EQ(At(blend, 0, 9.5f), 0.5f);
  EXPECT_EQ(Points(blend, 0), (Pts{{0, 0}, {9, 0}, {10, 1}}));
  // A stretched last key holds to one frame past the end.
  auto* last = NewTrack<CSequenceRealTrack>(TRACK_REAL);
  Add(last, 4, 1, true, Real(3));
  At(last, 0, 0, 20);
  EXPECT_EQ(Points(last, 0), (Pts{{4, 3}, {21, 3}}));

  // Before the first point the first value, after the last the last; step interpolation holds.
  EXPECT_EQ(At(stretched, 0, -4), 1);
  EXPECT_EQ(At(stretched, 0, 40), 5);
  auto* steps = NewTrack<CSequenceRealTrack>(TRACK_REAL, 0);
  Add(steps, 0, 0, false, Real(1));
  Add(steps, 4, 0, false, Real(3));
  EXPECT_EQ(At(steps, 0, 3.9f), 1);
}

TEST_F(ParameterTrackTest, ColoursPackClampedComponents) {
  CCurvePoint *a, *b;
  CAnimCurve* curve = TableCurve(0, 0, &a, &b);
  auto* colour = NewTrack<CSequenceColorTrack>(TRACK_COLOUR);
  CColorTrackKey* key = Colour(0);
  key->curveIndex = curve->index;
  Add(colour, 0, 10, false, key);
  const struct {
    float curveValue;  // the channel's value, scaled by 1/255 into the component
    uint32_t packed;
  } cases[] = {{-51, 0u}, {306, 0xFFFFFFFFu}, {127.5f, 0x7F7F7F7Fu}};
  for (const auto& c : cases) {
    a->value = b->value = c.curveValue;
    a->MarkModified();
    curve->MarkModified();  // the curve's change reaches the keyframe through the table
    key->MarkModified();
    TrackValue out{};
    ASSERT_TRUE(colour->Evaluate(0, 5, 30, &out));
    EXPECT_EQ(out.colour, c.packed) << c.curveValue;
  }
  // Channel order: alpha, red, green, blue rows from 0xAABBGGRR.
  auto* plain = NewTrack<CSequenceColorTrack>(TRACK_COLOUR);
  Add(plain, 0, 1, false, Colour(0xFF0000FFu));
  TrackValue out{};
  ASSERT_TRUE(plain->Evaluate(0, 0, 30, &out));
  EXPECT_EQ(out.colour, 0xFF0000FFu);
  EXPECT_EQ(At(plain, 1, 0), 1) << "row 1 is red, the low byte";
  EXPECT_EQ(At(plain, 3, 0), 0) << "row 3 is blue";
}

TEST_F(ParameterTrackTest, CurveKeysSampleTheirCurveAcrossTheKeyframe) {
  CAnimCurve* curve = TableCurve(0, 8);
  auto* real = NewTrack<CSequenceRealTrack>(TRACK_REAL);
  CRealTrackKey* key = Real(0);
  key->curveIndex = curve->index;
  Add(real, 10, 4, false, key);
  EXPECT_EQ(Points(real, 0), Pts{}) << "not built before the first evaluation";
  EXPECT_FLOAT_EQ(At(real, 0, 11), 2);
  EXPECT_EQ(Points(real, 0), (Pts{{10, 0}, {14, 8}}));
  EXPECT_FLOAT_EQ(At(real, 1, 13), 6) << "rows past the curve's channels use its last channel";

  // A key naming a curve the table does not have: a console line and no points.
  while (CAnimCurveManager::Capacity() < 5) CAnimCurveManager::AddCurve();
  auto* lost = NewTrack<CSequenceRealTrack>(TRACK_REAL);
  CRealTrackKey* missing = Real(0);
  missing->curveIndex = 7;
  Add(lost, 0, 4, false, missing);
  Add(lost, 6, 1, false, Real(3));
  Printed();
  EXPECT_EQ(At(lost, 0, 0), 3);
  EXPECT_EQ(Printed(), "Could not find anim curve.\n");
  EXPECT_EQ(Points(lost, 0), (Pts{{6, 3}}));
}

TEST_F(ParameterTrackTest, IntegralsCoverTheRowsArea) {
  auto* one = NewTrack<CSequenceRealTrack>(TRACK_REAL);
  Add(one, 3, 0, false, Real(2));
  At(one, 0, 0);
  float area = 0;
  ASSERT_TRUE(one->IntegrateRow(0, 1, 6, &area));
  EXPECT_FLOAT_EQ(area, 10) << "one point: (b - a) times its value";
  ASSERT_TRUE(one->IntegrateRow(0, 6, 1, &area));
  EXPECT_EQ(area, 0);
  auto* ramp = NewTrack<CSequenceRealTrack>(TRACK_REAL);
  Add(ramp, 0, 0, false, Real(0));
  Add(ramp, 4, 0, false, Real(4));
  At(ramp, 0, 0);
  ASSERT_TRUE(ramp->IntegrateRow(0, 0, 6, &area));
  EXPECT_FLOAT_EQ(area, 8 + 8) << "the triangle to 4, then 4 high for 2 frames";
  ASSERT_TRUE(ramp->IntegrateRow(0, 2, 4, &area));
  EXPECT_FLOAT_EQ(area, 6);
  EXPECT_FALSE(ramp->IntegrateRow(3, 0, 6, &area)) << "a row never built";
}

TEST_F(ParameterTrackTest, ARowIsRebuiltOnlyWhenItsStoreChanged) {
  auto* real = NewTrack<CSequenceRealTrack>(TRACK_REAL);
  Add(real, 0, 0, false, Real(1));
  EXPECT_EQ(At(real, 0, 5), 1);
  const CachePoint* built = real->RowPoints(0);
  EXPECT_EQ(At(real, 0, 6), 1);
  EXPECT_EQ(real->RowPoints(0), built);
  Add(real, 4, 0, false, Real(9));
  EXPECT_EQ(At(real, 0, 5), 9);
  EXPECT_EQ(real->RowPointCount(0), 2);
  TrackValue out{};
  real->AddTag(new TrackTag(TAG_DISABLE));
  EXPECT_FALSE(real->Evaluate(0, 5, 30, &out)) << "a disabled track gives nothing";
}

}  // namespace
