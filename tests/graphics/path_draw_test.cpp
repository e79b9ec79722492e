// Drawing a path: one line-strip vertex per four units of length (one more when closed), at
// fractions stepping by 1 / count, offset so that a relative drawing starts at the given point.
#include <cstring>
#include <vector>

#include "graphics_fixture.h"
#include "runtime/graphics/vertex_builder.h"
#include "runtime/world/paths/path.h"

using plat::gpu::Rec;

namespace {

class PathDrawTest : public RecordingDisplay {
 protected:
  // The x, y of every vertex drawn by `draw`, and how many draws there were.
  std::vector<std::vector<float>> Drawn(const CPath& p, float x, float y, bool absolute, int* draws) {
    rec.Clear();
    p.Draw(x, y, absolute, 0xFF0000FFu);
    VertexBuilder_Flush();
    auto all = rec.All(Rec::Draw);
    *draws = int(all.size());
    std::vector<std::vector<float>> out;
    if (all.empty()) return out;
    for (int i = 0; i < all[0]->a; ++i) {
      float v[2];
      memcpy(v, &all[0]->bytes[size_t(i) * 16], 8);
      out.push_back({v[0], v[1]});
    }
    return out;
  }
};

TEST_F(PathDrawTest, VerticesByLengthAndOffset) {
  CPath p;
  p.SetClosed(false);
  p.AddPoint(0, 0, 100);
  p.AddPoint(10, 0, 100);
  int draws = 0;
  // Length 10: 2.5 rounds to 2 vertices, at fractions 0 and 0.5.
  EXPECT_EQ(Drawn(p, 0, 0, true, &draws), (std::vector<std::vector<float>>{{0, 0}, {5, 0}}));
  EXPECT_EQ(Drawn(p, 100, 50, false, &draws), (std::vector<std::vector<float>>{{100, 50}, {105, 50}}));
  // Closed (length 20 there and back): 5 vertices plus one, at sixths of the way.
  p.SetClosed(true);
  auto closed = Drawn(p, 0, 0, true, &draws);
  ASSERT_EQ(closed.size(), 6u);
  EXPECT_NEAR(closed[5][0], 20.0f / 6, 1e-4);  // the last lies one step before the end
  // Two units or less draw nothing.
  CPath shortPath;
  shortPath.SetClosed(false);
  shortPath.AddPoint(0, 0, 100);
  shortPath.AddPoint(2, 0, 100);
  EXPECT_TRUE(Drawn(shortPath, 0, 0, true, &draws).empty());
  EXPECT_EQ(draws, 0);
}

}  // namespace
