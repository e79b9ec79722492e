// Paths: sample lists of straight and smooth, open and closed paths, position at a fraction,
// point edits and geometric edits, the registry's slot rules, and the PATH chunk.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "runtime/code/error.h"
#include "runtime/world/paths/path.h"
#include "tests/data/game_fixture.h"
#include "tests/support/meter_refusal.h"
#include "tools/alloc_meter/alloc_meter.h"
#include "tools/datafile/writer_objects.h"

namespace {

struct Pt {
  float x, y, speed;
};

CPath* Make(std::vector<Pt> points, int32_t kind, bool closed, int32_t precision = 4) {
  auto* p = new CPath;
  p->SetKind(kind);
  p->SetClosed(closed);
  p->SetPrecision(precision);
  for (const Pt& q : points) p->AddPoint(q.x, q.y, q.speed);
  return p;
}

std::vector<std::vector<float>> Samples(const CPath& p) {
  std::vector<std::vector<float>> out;
  for (int32_t i = 0; i < p.GetSampleCount(); ++i) {
    const PathSample& s = p.GetSample(i);
    out.push_back({s.x, s.y, s.speed});
  }
  return out;
}

TEST(PathTest, SampleListsByKindAndClosedFlag) {
  struct Case {
    const char* what;
    std::vector<Pt> points;
    int32_t kind;
    bool closed;
    int32_t precision;
    std::vector<std::vector<float>> samples;
    float length;
  } cases[] = {
      {"straight closed", {{0, 0, 100}, {100, 0, 100}}, 0, true, 4, {{0, 0, 100}, {100, 0, 100}, {0, 0, 100}}, 200},
      {"straight open", {{0, 0, 100}, {100, 0, 100}}, 0, false, 4, {{0, 0, 100}, {100, 0, 100}}, 100},
      {"smooth open, two points", {{0, 0, 100}, {100, 0, 50}}, 1, false, 4, {{0, 0, 100}, {100, 0, 50}}, 100},
      {"smooth open, precision 0", {{0, 0, 100}, {100, 0, 100}, {100, 100, 100}}, 1, false, 0,
       {{0, 0, 100}, {100, 100, 100}}, 141.42136f},
      {"smooth open, precision 1", {{0, 0, 100}, {100, 0, 100}, {100, 100, 100}}, 1, false, 1,
       {{0, 0, 100}, {87.5f, 12.5f, 100}, {100, 100, 100}}, 88.388351f + 88.388351f},
      {"smooth closed, precision 0", {{0, 0, 100}, {100, 0, 100}, {100, 100, 100}}, 1, true, 0, {}, 0},
      {"kind 2 is straight", {{0, 0, 100}, {10, 0, 100}}, 2, false, 4, {{0, 0, 100}, {10, 0, 100}}, 10},
  };
  for (const Case& c : cases) {
    CPath* p = Make(c.points, c.kind, c.closed, c.precision);
    EXPECT_EQ(Samples(*p), c.samples) << c.what;
    EXPECT_NEAR(p->GetLength(), c.length, 1e-3) << c.what;
    delete p;
  }
  // A smooth piece is subdivided to at most 2^precision - 1 samples, legs of 4 units or less not
  // at all; closed, the last sample repeats the first.
  CPath* smooth = Make({{0, 0, 100}, {400, 0, 100}, {400, 400, 100}, {0, 400, 100}}, 1, true, 3);
  EXPECT_EQ(smooth->GetSampleCount(), 4 * 7 + 1);
  const PathSample& first = smooth->GetSample(0);
  const PathSample& last = smooth->GetSample(smooth->GetSampleCount() - 1);
  EXPECT_EQ(std::vector<float>({first.x, first.y}), std::vector<float>({last.x, last.y}));
  delete smooth;
  CPath* tiny = Make({{0, 0, 100}, {2, 0, 100}, {2, 2, 100}}, 1, false, 8);
  EXPECT_EQ(tiny->GetSampleCount(), 3);  // first, one middle, last
  delete tiny;
}

TEST(PathTest, PositionAtAFraction) {
  CPath* closed = Make({{0, 0, 100}, {100, 0, 50}}, 0, true);
  CPath* open = Make({{0, 0, 100}, {100, 0, 50}}, 0, false);
  CPath empty;
  struct Case {
    const CPath* path;
    float t;
    Pt want;
  } cases[] = {
      {closed, 0.25f, {50, 0, 75}}, {closed, 0.75f, {50, 0, 75}},  // on the way back
      {open, 0.5f, {50, 0, 75}},    {open, -1, {0, 0, 100}},        {open, 2, {100, 0, 50}},
      {open, 1, {100, 0, 50}},      {&empty, 0.5f, {0, 0, 100}},
  };
  for (const Case& c : cases) {
    const PathPoint p = c.path->GetPosition(c.t);
    EXPECT_FLOAT_EQ(p.x, c.want.x) << c.t;
    EXPECT_FLOAT_EQ(p.y, c.want.y) << c.t;
    EXPECT_FLOAT_EQ(p.speed, c.want.speed) << c.t;
  }
  // A new path: straight, closed, precision 4, nothing in it.
  EXPECT_EQ(empty.GetKind(), PATH_STRAIGHT);
  EXPECT_TRUE(empty.GetClosed());
  EXPECT_EQ(empty.GetPrecision(), 4);
  EXPECT_EQ(empty.GetLength(), 0);
  delete closed;
  delete open;
}

TEST(PathTest, PointEditsKeepTheSamplesCurrent) {
  CPath p;
  p.SetClosed(false);
  EXPECT_EQ(p.AddPoint(0, 0, 100), 0);
  EXPECT_EQ(p.AddPoint(10, 0, 100), 1);
  p.InsertPoint(2, 10, 10, 100);   // at the count: appends
  p.InsertPoint(4, 99, 99, 100);   // past it: nothing
  p.InsertPoint(-1, 99, 99, 100);  // nothing
  EXPECT_EQ(p.GetNumberOfPoints(), 3);
  EXPECT_EQ(p.GetLength(), 20);
  p.ChangePoint(2, 10, 20, 100);
  EXPECT_EQ(p.GetLength(), 30);
  p.DeletePoint(0);
  EXPECT_EQ(p.GetLength(), 20);
  p.DeletePoint(5);
  EXPECT_EQ(p.GetNumberOfPoints(), 2);
  const PathPoint outside = p.GetPoint(-1);
  EXPECT_EQ(std::vector<float>({outside.x, outside.y, outside.speed}), std::vector<float>({0, 0, 1}));
  p.SetPrecision(9);
  EXPECT_EQ(p.GetPrecision(), 8);
  p.SetPrecision(-3);
  EXPECT_EQ(p.GetPrecision(), 0);
  p.SetKind(-1);
  EXPECT_EQ(p.GetKind(), PATH_STRAIGHT);
  // Appending a path to itself doubles its points; Clear keeps kind, closed flag and precision.
  p.Append(&p);
  EXPECT_EQ(p.GetNumberOfPoints(), 4);
  EXPECT_EQ(p.GetPoint(3).y, 20);
  p.Clear();
  EXPECT_EQ(p.GetNumberOfPoints(), 0);
  EXPECT_EQ(p.GetLength(), 0);
  EXPECT_FALSE(p.GetClosed());
}

// An edit that needs more room for the points, without memory for it, gives false (-1 for a new
// point's index) and leaves the points as they were; once there is memory the same edit is made,
// and the samples follow the points again.
TEST(PathTest, AnEditWithoutMemoryForItsPointsLeavesThemAsTheyWere) {
  auto points = [](const CPath& p) {
    std::vector<std::vector<float>> out;
    for (int32_t i = 0; i < p.GetNumberOfPoints(); ++i)
      out.push_back({p.GetPoint(i).x, p.GetPoint(i).y, p.GetPoint(i).speed});
    return out;
  };
  CPath* longer = Make({{1, 1, 50}, {2, 2, 50}, {3, 3, 50}, {4, 4, 50}, {5, 5, 50}}, 0, false);
  const std::vector<PathPoint> planned(4096, PathPoint{6, 6, 100});
  struct Case {
    const char* what;
    std::function<bool(CPath&)> edit;
  } cases[] = {
      {"a point added", [](CPath& p) { return p.AddPoint(7, 8, 100) >= 0; }},
      {"a point inserted first", [](CPath& p) { return p.InsertPoint(0, 7, 8, 100); }},
      {"the path appended to itself", [](CPath& p) { return p.Append(&p); }},
      {"another path assigned", [&](CPath& p) { return p.Assign(*longer); }},
      {"a planner's path written, one point longer each time",
       [&](CPath& p) { return p.SetStraightOpenPoints(planned.data(), p.GetNumberOfPoints() + 1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CPath* p = Make({{0, 0, 100}, {10, 0, 100}, {10, 10, 100}}, 0, false);
    std::vector<std::vector<float>> before;
    AddUntilRefused([&] {
      before = points(*p);
      return c.edit(*p);
    });
    EXPECT_GT(MeterRefusal::Refusals(), 0u);
    EXPECT_EQ(points(*p), before);
    ASSERT_TRUE(c.edit(*p));
    EXPECT_EQ(p->GetSampleCount(), p->GetNumberOfPoints());
    delete p;
  }
  delete longer;
}

TEST(PathTest, GeometricEditsWorkAboutTheCentre) {
  auto points = [](const CPath& p) {
    std::vector<std::vector<float>> out;
    for (int32_t i = 0; i < p.GetNumberOfPoints(); ++i) out.push_back({p.GetPoint(i).x, p.GetPoint(i).y});
    return out;
  };
  CPath* p = Make({{0, 0, 100}, {10, 0, 100}, {10, 20, 100}, {0, 20, 100}}, 0, false);
  p->Reverse();
  EXPECT_EQ(points(*p), (std::vector<std::vector<float>>{{0, 20}, {10, 20}, {10, 0}, {0, 0}}));
  p->Mirror();  // centre (5, 10)
  EXPECT_EQ(points(*p), (std::vector<std::vector<float>>{{10, 20}, {0, 20}, {0, 0}, {10, 0}}));
  p->Flip();
  EXPECT_EQ(points(*p), (std::vector<std::vector<float>>{{10, 0}, {0, 0}, {0, 20}, {10, 20}}));
  p->Scale(2, 0.5f);
  EXPECT_EQ(points(*p), (std::vector<std::vector<float>>{{15, 5}, {-5, 5}, {-5, 15}, {15, 15}}));
  p->Shift(5, -5);
  EXPECT_EQ(points(*p), (std::vector<std::vector<float>>{{20, 0}, {0, 0}, {0, 10}, {20, 10}}));
  // A quarter turn counter-clockwise on screen (y down): right becomes up.
  CPath* r = Make({{0, 0, 100}, {10, 0, 100}}, 0, false);
  r->Rotate(90);
  EXPECT_NEAR(r->GetPoint(0).x, 5, 1e-4);
  EXPECT_NEAR(r->GetPoint(0).y, 5, 1e-4);
  EXPECT_NEAR(r->GetPoint(1).x, 5, 1e-4);
  EXPECT_NEAR(r->GetPoint(1).y, -5, 1e-4);
  CPath* one = Make({{3, 4, 100}}, 0, false);
  one->Reverse();
  EXPECT_EQ(points(*one), (std::vector<std::vector<float>>{{3, 4}}));
  delete p;
  delete r;
  delete one;
}

class PathRegistryTest : public datatest::GameDataTest {
 protected:
  void TearDown() override {
    Path_FreeAll();
    datatest::GameDataTest::TearDown();
  }
};

TEST_F(PathRegistryTest, SlotsAreNotReusedAndAssignmentFillsEmptySlots) {
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Path_Add(), i);
  EXPECT_EQ(std::string(Path_GetName(4)), "__newpath4");
  Path_Get(0)->AddPoint(1, 2, 100);
  EXPECT_TRUE(Path_Delete(3));
  EXPECT_FALSE(Path_Delete(3));
  EXPECT_EQ(Path_Add(), 5);
  EXPECT_FALSE(Path_Exists(3));
  EXPECT_EQ(std::string(Path_GetName(3)), "<undefined>");
  EXPECT_EQ(Path_CountExisting(), 5);
  EXPECT_EQ(Path_GetCount(), 6);
  EXPECT_TRUE(Path_Assign(3, 0));
  EXPECT_EQ(Path_Get(3)->GetNumberOfPoints(), 1);
  EXPECT_EQ(std::string(Path_GetName(3)), "<undefined>");
  EXPECT_FALSE(Path_Assign(6, 0));
  EXPECT_FALSE(Path_Assign(1, 40));
  try {
    EXPECT_FALSE(Path_Assign(2, 2));
  } catch (const TdBDLException&) {
  }
  EXPECT_STREQ(Error_LastReport(), "ERROR: Can not assign a path to itself!");
  const int32_t copy = Path_Duplicate(0);
  EXPECT_EQ(copy, 6);
  EXPECT_EQ(Path_Get(copy)->GetPoint(0).y, 2);
  EXPECT_EQ(Path_Duplicate(3) >= 0, true);
  EXPECT_EQ(Path_Duplicate(99), -1);
  std::vector<int32_t> ids;
  Path_GetIds(ids);
  EXPECT_EQ(ids, (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(Path_FindByName("__newpath5"), 5);
  EXPECT_EQ(Path_FindByName("__NEWPATH5"), -1);
}

// Without memory no path is added, duplicated or assigned, and the registry is as it was; with
// memory the same calls go on from there.
TEST_F(PathRegistryTest, WithoutMemoryNoPathIsAddedDuplicatedOrAssigned) {
  for (int i = 0; i < 3; ++i) ASSERT_EQ(Path_Add(), i);
  Path_Get(0)->AddPoint(1, 2, 100);
  {
    MeterRefusal refusing;
    EXPECT_EQ(Path_Add(), -1);
    EXPECT_EQ(Path_Duplicate(0), -1);
    EXPECT_FALSE(Path_Assign(2, 0));
  }
  EXPECT_EQ(Path_GetCount(), 3);
  EXPECT_EQ(Path_Get(2)->GetNumberOfPoints(), 0);
  EXPECT_EQ(std::string(Path_GetName(2)), "__newpath2");
  EXPECT_EQ(Path_Duplicate(0), 3);
  EXPECT_EQ(Path_Get(3)->GetPoint(0).y, 2);
  EXPECT_EQ(Path_Add(), 4);
  EXPECT_TRUE(Path_Assign(2, 0));
  EXPECT_EQ(Path_Get(2)->GetNumberOfPoints(), 1);
}

TEST_F(PathRegistryTest, ThePathChunkFillsTheRegistry) {
  datafile::DataFileWriter w;
  datafile::PathSpec a, gap, b;
  a.name = "pth_patrol";
  a.kind = 1;
  a.closed = true;
  a.precision = 11;  // stored as read
  a.points = {{0, 0, 100}, {64, 0, 100}, {64, 64, 50}};
  gap.present = false;
  b.name = "pth_line";
  b.points = {{0, 0, 100}, {30, 40, 100}};
  datafile::AddPaths(w, {a, gap, b});
  ASSERT_TRUE(Load(w)) << LoadGame_LastError();
  EXPECT_EQ(Path_GetCount(), 3);
  EXPECT_FALSE(Path_Exists(1));
  EXPECT_EQ(Path_FindByName("pth_line"), 2);
  EXPECT_EQ(Path_Get(0)->GetPrecision(), 11);
  EXPECT_EQ(Path_Get(0)->GetKind(), PATH_SMOOTH);
  EXPECT_EQ(Path_Get(2)->GetLength(), 50);
  EXPECT_EQ(Path_Get(2)->GetPoint(1).speed, 100);

  // A point count that runs past the file fails the load with the path named.
  datafile::DataFileWriter bad;
  datafile::PathSpec broken;
  broken.name = "pth_broken";
  broken.points = {{0, 0, 100}};
  broken.pointCountOverride = 0x7FFFFFF0;
  datafile::AddPaths(bad, {broken});
  EXPECT_FALSE(Load(bad));
  EXPECT_NE(LoadGame_LastError().find("path 0"), std::string::npos) << LoadGame_LastError();
}

// A smooth path's precision is kept as the file gives it, but the samples it makes are paid for
// before they are made: three points far apart at precision 40 would make some 50,000 samples
// from 36 bytes of points.
TEST_F(PathRegistryTest, TheSamplesOfAPathArePaidForBeforeTheyAreMade) {
  datafile::DataFileWriter w;
  datafile::PathSpec deep;
  deep.name = "pth_deep";
  deep.kind = 1;
  deep.closed = true;
  deep.precision = 40;
  deep.points = {{0, 0, 100}, {100000, 0, 100}, {100000, 100000, 100}};
  datafile::AddPaths(w, {deep});
  allocmeter::Start();
  const bool loaded = Load(w);
  const allocmeter::Reading heap = allocmeter::Stop();
  EXPECT_FALSE(loaded);
  EXPECT_NE(LoadGame_LastError().find("PATH: reading path 0 takes the load past"), std::string::npos)
      << LoadGame_LastError();
  EXPECT_LT(heap.allocated, 4u << 20) << heap.allocations << " allocations";
}

}  // namespace
