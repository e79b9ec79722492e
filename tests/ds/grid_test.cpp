// Grids: sizes, cell operations, rectangles and disks, copies between regions, statistics,
// searches, shuffling and sorting.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "runtime/core/console.h"
#include "runtime/ds/ds_grid.h"
#include "tests/ds/ds_fixture.h"

namespace {
// Works on CDS_Grid objects directly, without the builtins or grid indexes. Number gives cells
// values that tell their origin, so 21 is column 2, row 1, and Rows prints the whole grid for
// comparison.
class GridTest : public DsTest {
 protected:
  void TearDown() override {
    // One test turns strict mode off, and the setting would otherwise carry over into the next
    // test.
    DS_SetStrictMode(true);
    DsTest::TearDown();
  }
  // Cells numbered 10 x + y (+ base).
  static void Number(CDS_Grid& g, int base = 0) {
    for (int x = 0; x < g.width; ++x)
      for (int y = 0; y < g.height; ++y) g.SetCell(x, y, V(base + 10 * x + y));
  }
  // The grid row by row, cells separated by spaces.
  static std::string Rows(CDS_Grid& g) {
    std::string s;
    for (int y = 0; y < g.height; ++y) {
      if (y) s += " | ";
      for (int x = 0; x < g.width; ++x) s += (x ? " " : "") + Show(g.Cell(x, y));
    }
    return s;
  }
};

TEST_F(GridTest, SizesAndResizing) {
  CDS_Grid g(0, 5);
  EXPECT_EQ(g.width, 0);
  EXPECT_EQ(g.height, 5);
  EXPECT_FALSE(g.HasCells());
  EXPECT_EQ(g.Cell(0, 0), nullptr);
  g.Resize(3, 3);
  EXPECT_EQ(Rows(g), "0 0 0 | 0 0 0 | 0 0 0");
  Number(g);
  g.SetCell(2, 2, V("dropped"));
  // Cells keep their coordinates when the size changes: column 2 goes, with the string in it, and
  // the new row 3 is filled with 0.
  g.Resize(2, 4);
  EXPECT_EQ(Rows(g), "0 10 | 1 11 | 2 12 | 0 0");
  // The width is stored as given, even when negative, so code must ask HasCells before reaching
  // for a cell.
  g.SetSize(-1, 2);
  EXPECT_EQ(g.width, -1);
  EXPECT_FALSE(g.HasCells());
  // Sizes no memory can hold leave a grid without cells.
  CDS_Grid huge(0x7FFFFFFF, 0x7FFFFFFF);
  EXPECT_FALSE(huge.HasCells());
}

TEST_F(GridTest, CellOperations) {
  TdObjectBase* s = NewStruct();
  // Each case stores a cell, applies one operation and compares the text. Adding joins two strings
  // and sums two numbers as reals, so 2 plus an int32 3 shows "5" and not "i5"; with any other mix
  // the operand replaces the cell. Multiplying leaves the cell alone unless both are numbers.
  // "kind6" is how Show prints a struct.
  struct Case {
    const char* name;
    V cell;
    int32_t op;
    V operand;
    std::string expected;
  } cases[] = {
      {"strings join", V("a"), DS_GRID_OP_ADD, V("b"), "\"ab\""},
      {"number onto a string sets", V("a"), DS_GRID_OP_ADD, V(2), "2"},
      {"string onto a number sets", V(2), DS_GRID_OP_ADD, V("a"), "\"a\""},
      {"numbers add as reals", V(2), DS_GRID_OP_ADD, V::Int32(3), "5"},
      {"bools add as reals", V::Bool(true), DS_GRID_OP_ADD, V(1.5), "2.5"},
      {"a struct sets", V(2), DS_GRID_OP_ADD, V::Object(s), "kind6"},
      {"strings do not multiply", V("a"), DS_GRID_OP_MULTIPLY, V(2), "\"a\""},
      {"nor multiply numbers", V(2), DS_GRID_OP_MULTIPLY, V("3"), "2"},
      {"numbers multiply", V::Int64(4), DS_GRID_OP_MULTIPLY, V(2.5), "10"},
      {"set", V(1), DS_GRID_OP_SET, V("x"), "\"x\""},
      {"unknown code", V(1), 9, V(5), "1"},
  };
  CDS_Grid g(1, 1);
  for (const Case& c : cases) {
    g.SetCell(0, 0, c.cell);
    g.OpCell(0, c.op, 0, 0, c.operand);
    EXPECT_EQ(Show(g.Cell(0, 0)), c.expected) << c.name;
  }
}

TEST_F(GridTest, JoinedStringsAreBuiltWhole) {
  std::string a(3000, 'a'), b(2000, 'b');
  CDS_Grid g(1, 1);
  g.SetCell(0, 0, V(a));
  g.OpCell(0, DS_GRID_OP_ADD, 0, 0, V(b));
  EXPECT_EQ(RValue::GetString(*g.Cell(0, 0)), a + b);
  // A cell joined with itself.
  g.OpRegion(DS_GRID_OP_ADD, 0, 0, 0, 0, *g.Cell(0, 0));
  EXPECT_EQ(RValue::GetString(*g.Cell(0, 0)), a + b + a + b);
}

TEST_F(GridTest, OutOfBoundsCellOperationPrintsAndChangesNothing) {
  CDS_Grid g(3, 3);
  OutputConsole().StartCapture();
  // The first argument, 4, is just the grid index to print in the message. Rows run from 0 to 2,
  // so y = 3 is the first one outside.
  g.OpCell(4, DS_GRID_OP_SET, 0, 3, V(1));
  g.OpCell(4, DS_GRID_OP_SET, -1, 0, V(1));
  EXPECT_EQ(OutputConsole().TakeCapture(),
            "Grid 4, index out of bounds writing [0,3] - size is [3,3]\n"
            "Grid 4, index out of bounds writing [-1,0] - size is [3,3]\n");
  EXPECT_EQ(Rows(g), "0 0 0 | 0 0 0 | 0 0 0");
}

TEST_F(GridTest, RectanglesAndDisksCoverTheirCells) {
  CDS_Grid g(7, 2);
  g.OpRegion(DS_GRID_OP_SET, 5, 0, 2, 0, V(1));       // corners in either order
  // The corners span x 6 to 100 and y -100 to 1; clipping leaves column 6, rows 0 and 1, and 2 is
  // added to both cells.
  g.OpRegion(DS_GRID_OP_ADD, 6, 1, 100, -100, V(2));  // clipped
  EXPECT_EQ(Rows(g), "0 0 1 1 1 1 2 | 0 0 0 0 0 0 2");
  // A region wholly outside must be dropped. Clamping its corners to the edge would write to
  // column 6 instead.
  g.OpRegion(DS_GRID_OP_SET, 8, 0, 9, 1, V(5));       // entirely outside
  EXPECT_EQ(Rows(g), "0 0 1 1 1 1 2 | 0 0 0 0 0 0 2");

  CDS_Grid d(5, 5);
  // Distance is measured to the cell's integer coordinates: (2,2) and (3,3) lie about 0.71 from
  // the centre and are covered, (1,2) lies about 1.58 away and is not.
  d.OpDisk(DS_GRID_OP_SET, 2.5, 2.5, 1, V(1));
  EXPECT_EQ(Rows(d), "0 0 0 0 0 | 0 0 0 0 0 | 0 0 1 1 0 | 0 0 1 1 0 | 0 0 0 0 0");
  // A cell at exactly the radius is covered, such as (1,0); (1,1), about 1.41 away, is not.
  d.OpDisk(DS_GRID_OP_ADD, 0, 0, 1, V(1));
  EXPECT_EQ(Rows(d), "1 1 0 0 0 | 1 0 0 0 0 | 0 0 1 1 0 | 0 0 1 1 0 | 0 0 0 0 0");
  // Converting NaN or 1e300 straight to an int32 is undefined in C++, so the disk's bounds have to
  // be limited before they become cell indexes.
  d.OpDisk(DS_GRID_OP_SET, std::nan(""), 1, 3, V(9));  // covers nothing
  d.OpDisk(DS_GRID_OP_SET, 1e300, 1, 1, V(9));
  d.OpDisk(DS_GRID_OP_SET, -1e300, 1, 1, V(9));
  EXPECT_EQ(Rows(d), "1 1 0 0 0 | 1 0 0 0 0 | 0 0 1 1 0 | 0 0 1 1 0 | 0 0 0 0 0");
}

TEST_F(GridTest, CopiesWithinOneGridDoNotSmear) {
  // Each case gives the source corners, the destination and the grid expected. In the first,
  // columns 0 to 2 move to 1 to 3; copying from column 0 upwards would overwrite column 1 before
  // it is read and repeat 0 across the row. With x position -2 the source starts at column 2, so
  // 20 and 30 land on columns 0 and 1. The last two overflow if position and corner are combined
  // in 32 bits.
  struct Case {
    int32_t x1, y1, x2, y2, xpos, ypos;
    const char* expected;
  } cases[] = {
      // 3 x 3 region one column to the right, one to the left, one row down, one row up.
      {0, 0, 2, 2, 1, 0, "0 0 10 20 | 1 1 11 21 | 2 2 12 22 | 3 13 23 33"},
      {1, 0, 3, 2, 0, 0, "10 20 30 30 | 11 21 31 31 | 12 22 32 32 | 3 13 23 33"},
      {0, 0, 2, 2, 0, 1, "0 10 20 30 | 0 10 20 31 | 1 11 21 32 | 2 12 22 33"},
      {0, 1, 3, 3, 0, 0, "1 11 21 31 | 2 12 22 32 | 3 13 23 33 | 3 13 23 33"},
      // A negative position moves the source start: the clipped corner lands on 0.
      {0, 0, 3, 3, -2, 0, "20 30 20 30 | 21 31 21 31 | 22 32 22 32 | 23 33 23 33"},
      // Partly outside the destination: those pairs are skipped.
      {0, 0, 3, 3, 3, 3, "0 10 20 30 | 1 11 21 31 | 2 12 22 32 | 3 13 23 0"},
      // Positions and corners at the ends of the integer range.
      {0, 0, 3, 3, INT32_MIN, INT32_MIN, "0 10 20 30 | 1 11 21 31 | 2 12 22 32 | 3 13 23 33"},
      {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, INT32_MAX, 0, "0 10 20 30 | 1 11 21 31 | 2 12 22 32 | 3 13 23 33"},
  };
  for (const Case& c : cases) {
    CDS_Grid g(4, 4);
    Number(g);
    g.OpGridRegion(DS_GRID_OP_SET, g, c.x1, c.y1, c.x2, c.y2, c.xpos, c.ypos);
    EXPECT_EQ(Rows(g), c.expected) << c.x1 << "," << c.y1 << " to " << c.xpos << "," << c.ypos;
  }
  // Between grids, with an operation.
  CDS_Grid a(2, 2), b(3, 3);
  Number(a, 1);
  Number(b);
  // The 2 x 2 source lands on (1,1), so that cell becomes 11 + 1 = 12 and (2,2) becomes 22 + 12 =
  // 34.
  b.OpGridRegion(DS_GRID_OP_ADD, a, 0, 0, 1, 1, 1, 1);
  EXPECT_EQ(Rows(b), "0 10 20 | 1 12 32 | 2 14 34");
}

TEST_F(GridTest, MaximumAndMinimumTakeTheFirstInScanOrder) {
  CDS_Grid g(3, 3);
  Number(g, 100);
  // This differs from 7 by 1e-9, less than the epsilon of 1e-8, so the two count as equal and the
  // first one scanned is kept. The scan goes down column 0 before column 1, which puts (0,1) ahead
  // of (1,0).
  g.SetCell(0, 1, V(7.000000001));
  g.SetCell(1, 0, V(7));
  g.SetCell(2, 2, V(7));
  V out(-1);
  g.GetMin(out.v, 0, 0, 2, 2);
  EXPECT_EQ(out.v.val, 7.000000001);
  g.GetMax(out.v, 2, 2, 0, 0);
  // The corners are given in reverse. (2,2) was overwritten with 7, which leaves 121 at (2,1) as
  // the largest.
  EXPECT_EQ(Show(out), "121");
  g.GetDiskMin(out.v, 1, 1, 1);
  EXPECT_EQ(out.v.val, 7.000000001);
  V untouched("kept");
  // The region holds no cells, so the output value keeps what it had.
  g.GetMax(untouched.v, 5, 5, 9, 9);
  EXPECT_EQ(Show(untouched), "\"kept\"");

  // A grid mixing strings and numbers warns while strict mode is on.
  g.SetCell(1, 1, V("s"));
  OutputConsole().StartCapture();
  g.GetMax(out.v, 0, 0, 2, 2);
  g.GetMin(out.v, 0, 0, 2, 2);
  g.GetDiskMax(out.v, 1, 1, 2);
  g.GetDiskMin(out.v, 1, 1, 2);
  // The fifth call runs with strict mode off and prints nothing: five calls, four warnings.
  DS_SetStrictMode(false);
  g.GetMax(out.v, 0, 0, 2, 2);
  EXPECT_EQ(OutputConsole().TakeCapture(),
            "Warning:: ds_grid_get_max called on grid with mix of strings and numerical values\n"
            "Warning:: ds_grid_get_min called on grid with mix of strings and numerical values\n"
            "Warning:: ds_grid_get_max called on grid with mix of strings and numerical values\n"
            "Warning:: ds_grid_get_disk_min called on grid with mix of strings and numerical values\n");
}

TEST_F(GridTest, MeansSumsAndSearches) {
  CDS_Grid g(3, 1);
  g.SetCell(0, 0, V(1));
  g.SetCell(1, 0, V("a"));
  g.SetCell(2, 0, V(3));
  V out;
  // The string is left out of the count as well as the sum: (1 + 3) / 2 = 2.
  g.GetMean(out.v, 0, 0, 2, 0);
  EXPECT_EQ(Show(out), "2");
  g.GetDiskSum(out.v, 1, 0, 1);
  EXPECT_EQ(Show(out), "4");
  CDS_Grid words(2, 1);
  words.SetCell(0, 0, V("x"));
  words.SetCell(1, 0, V("y"));
  // With no number in the disk the mean is 0, not a division by zero.
  words.GetDiskMean(out.v, 0, 0, 5);
  EXPECT_EQ(Show(out), "0");
  // The sum reads cells as a builtin reads a real: numeric strings count, others are errors.
  g.SetCell(1, 0, V("2.5"));
  g.GetSum(out.v, 0, 0, 2, 0);
  EXPECT_EQ(Show(out), "6.5");
  g.SetCell(1, 0, V());
  EXPECT_NE(ErrorOf([&] { g.GetSum(out.v, 0, 0, 2, 0); }).find("expecting a Number (TdGR)"), std::string::npos);

  CDS_Grid s(5, 5);
  // Both cells match. The scan goes column by column, so (1,3) is found before (4,0); going row by
  // row would give x = 4.
  s.SetCell(4, 0, V("v"));
  s.SetCell(1, 3, V("v"));
  s.ValueX(out.v, 0, 0, 4, 4, V("v"));
  EXPECT_EQ(Show(out), "1");
  s.ValueY(out.v, 0, 0, 4, 4, V("v"));
  EXPECT_EQ(Show(out), "3");
  s.ValueExists(out.v, 0, 0, 4, 4, V("w"));
  EXPECT_EQ(Show(out), "0");
  // A value that is not found gives -1, which cannot be mistaken for a coordinate.
  s.ValueX(out.v, 0, 0, 4, 4, V("w"));
  EXPECT_EQ(Show(out), "-1");
  s.ValueDiskExists(out.v, 4, 0, 0.5, V("v"));
  EXPECT_EQ(Show(out), "1");
  // Both matches lie within radius 3, (4,0) at about 2.83 and (1,3) at about 1.41. Scan order
  // decides here, not distance.
  s.ValueDiskX(out.v, 2, 2, 3, V("v"));
  EXPECT_EQ(Show(out), "1");
  s.ValueDiskY(out.v, 4, 0, 1, V("v"));
  EXPECT_EQ(Show(out), "0");
}

TEST_F(GridTest, SortMovesWholeRows) {
  CDS_Grid g(2, 3);
  const int keys[] = {2, 1, 3};
  for (int y = 0; y < 3; ++y) {
    g.SetCell(0, y, V("row" + std::to_string(y)));
    g.SetCell(1, y, V(keys[y]));
  }
  // The first argument is the key column, the second the direction: 1 ascending, -1 descending.
  // The strings in column 0 show that the other cells of a row move with its key.
  g.Sort(1, 1);
  EXPECT_EQ(Rows(g), "\"row1\" 1 | \"row0\" 2 | \"row2\" 3");
  g.Sort(1, -1);
  EXPECT_EQ(Rows(g), "\"row2\" 3 | \"row0\" 2 | \"row1\" 1");
  // Columns 2 and -1 do not exist, so neither call changes the order.
  g.Sort(2, 1);
  g.Sort(-1, 1);
  EXPECT_EQ(Rows(g), "\"row2\" 3 | \"row0\" 2 | \"row1\" 1");
}

TEST_F(GridTest, ShuffleDrawsTwoCellsPerStep) {
  CDS_Grid g(2, 3);
  Number(g);
  // First step: (x 1, y 2) with (x 0, y 0); the rest draw the same cell twice.
  Script() = {1, 0, 2, 0};
  g.Shuffle();
  // Six cells at 8 steps each make 48 steps, and with 4 draws per step 192 draws.
  ASSERT_EQ(DrawBounds().size(), 2u * 3 * 8 * 4);
  EXPECT_EQ(std::vector<int32_t>(DrawBounds().begin(), DrawBounds().begin() + 4),
            (std::vector<int32_t>{2, 2, 3, 3}));
  EXPECT_EQ(Rows(g), "12 10 | 1 11 | 2 0");
}

TEST_F(GridTest, CopyAndClear) {
  CDS_Grid a(2, 2), b(5, 1);
  Number(a);
  // The copy takes over the source's size too, so the 5 x 1 grid becomes 2 x 2.
  b.Copy(a);
  EXPECT_EQ(Rows(b), "0 10 | 1 11");
  b.Clear(V("c"));
  EXPECT_EQ(Rows(b), "\"c\" \"c\" | \"c\" \"c\"");
  // The fill value is a reference to a cell that the call itself overwrites, so it has to survive
  // the first write.
  b.Clear(*b.Cell(0, 0));
  EXPECT_EQ(Rows(b), "\"c\" \"c\" | \"c\" \"c\"");
}
}  // namespace
