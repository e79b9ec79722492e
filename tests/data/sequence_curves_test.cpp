// The animation curves of the ACRV chunk: written by the data-file writer, read at load in chunk
// order, evaluated by linear interpolation with the position clamped to 0..1; a record outside
// the file fails the load naming the chunk.
#include <gtest/gtest.h>

#include <cstring>

#include "runtime/data/general_info.h"
#include "runtime/sequences/anim_curve.h"
#include "tests/data/game_fixture.h"
#include "tools/datafile/writer_curves.h"

using datafile::CurveChannelSpec;
using datafile::CurveSpec;

namespace {

// Most data here is built by the writer in memory and loaded back, so these tests check the reader
// against the writer rather than a stored file.
class AnimCurveChunkTest : public datatest::GameDataTest {
 protected:
  // Each pair is a position and its value; the four remaining fields of a point stay zero, as
  // linear evaluation is all these tests check.
  static CurveChannelSpec Linear(const char* name, std::vector<std::pair<float, float>> points) {
    CurveChannelSpec ch;
    ch.name = name;
    for (auto [x, v] : points) ch.points.push_back({x, v, 0, 0, 0, 0});
    return ch;
  }
};

TEST_F(AnimCurveChunkTest, CurvesAreReadInChunkOrderAndEvaluateBetweenTheirPoints) {
  datafile::DataFileWriter w;
  datafile::AddCurves(w, {CurveSpec{"first", {Linear("curve", {{0, 0}, {1, 1}})}},
                          CurveSpec{"float",
                                    {Linear("x", {{0, 0}, {1, 10}}), Linear("Size", {{0, 0.5f}, {0.2f, 0.8f}, {1, 0}}),
                                     Linear("flat", {{0.5f, 3}, {0.5f, 7}})}}});
  ASSERT_TRUE(Load(w)) << LoadGame_LastError();
  ASSERT_EQ(AnimCurve_Count(), 2);
  // Index 1 is the second curve written, so finding "float" here shows that chunk order became
  // index order.
  const AnimCurve* curve = AnimCurve_Get(1);
  ASSERT_NE(curve, nullptr);
  EXPECT_EQ(curve->name, "float");
  EXPECT_EQ(curve->FindChannel("Size"), 1);
  EXPECT_EQ(curve->FindChannel("size"), -1) << "names compare exactly";
  const AnimCurveChannel& x = curve->channels[0];
  struct Case {
    float at, value;
  };
  // Between (0, 0) and (1, 10), position 0.25 gives 2.5; -1 is clamped to 0 and 2 to 1, so they
  // give the end values 0 and 10.
  for (const Case& c : {Case{0.25f, 2.5f}, Case{-1, 0}, Case{2, 10}, Case{1, 10}})
    EXPECT_FLOAT_EQ(x.Evaluate(c.at), c.value) << c.at;
  // 0.1 is halfway from (0, 0.5) to (0.2, 0.8), hence 0.65; 0.6 is halfway from (0.2, 0.8) to (1,
  // 0), hence 0.4. The two samples fall in different segments, so the choice of segment is tested
  // too.
  EXPECT_FLOAT_EQ(curve->channels[1].Evaluate(0.1f), 0.65f);
  EXPECT_FLOAT_EQ(curve->channels[1].Evaluate(0.6f), 0.4f);
  EXPECT_FLOAT_EQ(curve->channels[2].Evaluate(0.5f), 3) << "equal positions give the first value";
}

TEST_F(AnimCurveChunkTest, ARecordOutsideTheFileFailsTheLoad) {
  datafile::DataFileWriter w;
  datafile::AddCurves(w, {CurveSpec{"c", {Linear("x", {{0, 0}, {1, 1}})}}});
  std::vector<uint8_t> bytes = w.Build();
  const uint8_t* at = static_cast<const uint8_t*>(memmem(bytes.data(), bytes.size(), "ACRV", 4));
  ASSERT_NE(at, nullptr);
  // This is the first entry of the table of curve offsets, which follows the count.
  const size_t curveOffset = size_t(at - bytes.data()) + 8 + 8;  // past the tag, length, version, count
  // Two bytes before the end, the offset itself is still inside the file but a four-byte read
  // there is not, so comparing only the start with the file size would miss it.
  const uint32_t outside = uint32_t(bytes.size()) - 2;
  memcpy(bytes.data() + curveOffset, &outside, 4);
  WriteBytes(bytes);
  EXPECT_FALSE(LoadPath((dir / "data.win").string()));
  EXPECT_NE(LoadGame_LastError().find("ACRV"), std::string::npos) << LoadGame_LastError();
}

}  // namespace
