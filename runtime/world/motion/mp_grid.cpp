/*
 * Keeps a table of cell grids addressed by number, fills their cells from rectangles, instances or
 * data-structure grids, and searches them for a route that is handed to a CPath. The free
 * functions look up the id and pass the work to the CGrid, so a stale id ends at a null check.
 * Blocking code writes -1 and clearing code writes 0. FindPath borrows the positive numbers above
 * those two for its distances and must turn them back to 0 before it returns. The search queue and
 * the route buffer are statics shared by every grid, so one search has to finish before another
 * starts.
 */
#include "runtime/world/motion/mp_grid.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "runtime/code/methods.h"
#include "runtime/core/convert.h"
#include "runtime/core/error_report.h"
#include "runtime/core/memory/memory.h"
#include "runtime/core/metering/metered_creations.h"
#include "runtime/core/value.h"
#include "runtime/data/general_info.h"
#include "runtime/ds/ds_grid.h"
#include "runtime/ds/ds.h"
#include "runtime/graphics/primitives.h"
#include "runtime/world/instances/instance.h"
#include "runtime/world/instances/instance_walk.h"
#include "runtime/world/paths/path.h"
#include "runtime/sprites/sprite.h"

namespace {

// The index in this vector is the id handed to callers, and a null entry is a destroyed grid whose
// number may be given out again.
std::vector<CGrid*>& GridTable() {
  static std::vector<CGrid*> grids;
  return grids;
}

// The breadth-first queue of cell indices shared by every grid: a ring with a power-of-two
// capacity, 4096 entries on the first push, doubled (entries kept in order) when full.
struct GridSearchQueue {
  // The ring's memory outlives each search: Clear only resets the positions, so later searches
  // reuse what an earlier one grew.
  int32_t* items = nullptr;
  // head is the next entry to pop and tail the next slot to write. Wrapping is done with &
  // (capacity - 1), which is why the capacity has to stay a power of two.
  int32_t capacity = 0, head = 0, tail = 0, count = 0;

  void Clear() { head = tail = count = 0; }
  // False, with the ring as it was, without memory for the bigger one.
  bool Grow() {
    const int32_t bigger = capacity ? capacity * 2 : 4096;
    auto* fresh = static_cast<int32_t*>(MM_ALLOC(sizeof(int32_t) * size_t(bigger), false));
    if (!fresh) return false;
    // Unrolls the ring so that the oldest entry lands at 0. With capacity 4096, head 4000 and tail
    // 3999, slots 4000 to 4095 are copied first and 0 to 3998 after them, 4095 entries in all.
    for (int32_t i = 0; i < count; ++i) fresh[i] = items[(head + i) & (capacity - 1)];
    MM_FREE(items);
    items = fresh;
    capacity = bigger;
    head = 0;
    tail = count;
    return true;
  }
  [[nodiscard]] bool Push(int32_t cell) {
    // One slot stays empty, as a full ring would otherwise have head equal to tail just like an
    // empty one. A ring of 4096 therefore grows when the 4096th waiting entry arrives.
    if ((!capacity || ((tail + 1) & (capacity - 1)) == head) && !Grow()) return false;
    items[tail] = cell;
    tail = (tail + 1) & (capacity - 1);
    ++count;
    return true;
  }
  // The caller must check count first, since an empty ring is not detected here.
  int32_t Pop() {
    const int32_t cell = items[head];
    head = (head + 1) & (capacity - 1);
    --count;
    return cell;
  }
};
GridSearchQueue& SearchQueue() {
  static GridSearchQueue queue;
  return queue;
}

// Division truncating towards zero, as the cell arithmetic of the builtins does.
inline int32_t CellOf(int32_t coordinate, int32_t origin, int32_t size) {
  // The subtraction is done in 64 bits so that far apart int32 values cannot overflow it. With
  // origin 0 and size 32, coordinate 70 gives 2 and coordinate -5 gives 0, not -1.
  return int32_t((int64_t(coordinate) - origin) / size);
}

}  // namespace

// The grid takes over storage, which must come from MM_ALLOC and hold columns * rows entries,
// because the destructor gives it to MM_FREE.
CGrid::CGrid(int32_t l, int32_t t, int32_t c, int32_t r, int32_t cw, int32_t ch, int32_t* storage)
    : left(l), top(t), cellWidth(cw), cellHeight(ch), columns(c), rows(r), cells(storage) {}

CGrid::~CGrid() { MM_FREE(cells); }

void CGrid::AddInstance(CInstance* inst, bool precise) {
  // The box is drawn in by this much on each side, so an edge lying exactly on a cell border does
  // not claim the next cell. With left 0 and cells 32 wide, a right edge of 64 gives a quotient
  // just under 2. With integer bounding boxes the edges are taken as they are.
  const float e = Options_Get().integerBoundingBoxes ? 0.0f : 0.0001f;
  inst->ComputeBBox(true);
  // Cells of a box far off the grid, or of a huge or NaN one, are held to the int32 range first.
  auto cell = [](float edge, float origin, int32_t size) { return Real_ClampInt32((edge - origin) / float(size)); };
  // Clamping the low end to 0 and the high end to the last cell leaves c0 above c1 or r0 above r1
  // for a box wholly off the grid, and the loops then do nothing.
  const int32_t c0 = std::max(0, cell(inst->bboxLeft + e, float(left), cellWidth));
  const int32_t r0 = std::max(0, cell(inst->bboxTop + e, float(top), cellHeight));
  const int32_t c1 = std::min(columns - 1, cell(inst->bboxRight - e, float(left), cellWidth));
  const int32_t r1 = std::min(rows - 1, cell(inst->bboxBottom - e, float(top), cellHeight));
  CSprite* sprite = inst->spriteIndex >= 0 ? Sprite_Get(inst->spriteIndex) : nullptr;
  const bool turnedBox = sprite && sprite->collisionKind == COLLISION_KIND_ROTATED;
  // A turned-box sprite would block far more than it covers if its upright box were filled, so it
  // goes through the per-cell test even without precise, unless the instance has a mask of its own
  // set.
  const bool byBox = !precise && (inst->maskIndex >= 0 || !turnedBox);
  for (int32_t c = c0; c <= c1; ++c) {
    for (int32_t r = r0; r <= r1; ++r) {
      int32_t& cell = cells[int64_t(c) * rows + r];
      if (byBox) {
        cell = -1;
        continue;
      }
      // A cell that is already blocked cannot change here, so the costlier collision test is
      // skipped.
      if (cell < 0) continue;
      const float x1 = float(left + c * cellWidth), y1 = float(top + r * cellHeight);
      // The tested rectangle stops one unit short of the next cell: a cell 32 wide at x 0 is
      // tested from 0 to 31.
      if (inst->CollideRectangle(x1, y1, x1 + float(cellWidth) - 1, y1 + float(cellHeight) - 1, true)) cell = -1;
    }
  }
}

void CGrid::SetRectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t value) {
  // Both corners are turned into cells and both of those cells are included. With left 0 and width
  // 32, x from 10 to 70 covers columns 0 to 2.
  int32_t c0 = CellOf(std::min(x1, x2), left, cellWidth), c1 = CellOf(std::max(x1, x2), left, cellWidth);
  int32_t r0 = CellOf(std::min(y1, y2), top, cellHeight), r1 = CellOf(std::max(y1, y2), top, cellHeight);
  c0 = std::max(c0, 0);
  r0 = std::max(r0, 0);
  c1 = std::min(c1, columns - 1);
  r1 = std::min(r1, rows - 1);
  for (int32_t c = c0; c <= c1; ++c)
    for (int32_t r = r0; r <= r1; ++r) cells[int64_t(c) * rows + r] = value;
}

// Works in three stages: a breadth-first flood from the start that numbers cells by distance, a
// walk back from the goal along falling numbers, and a reset of those numbers. The early returns
// come before the first mark, so they need no reset.
bool CGrid::FindPath(CPath* path, int32_t xstart, int32_t ystart, int32_t xgoal, int32_t ygoal, bool diagonal) {
  if (!path) return false;
  const int32_t cs = CellOf(xstart, left, cellWidth), rs = CellOf(ystart, top, cellHeight);
  const int32_t cg = CellOf(xgoal, left, cellWidth), rg = CellOf(ygoal, top, cellHeight);
  const int32_t* startCell = Cell(cs, rs);
  const int32_t* goalCell = Cell(cg, rg);
  if (!startCell || !goalCell || *startCell == -1 || *goalCell == -1) return false;

  // The cell limit in MPGrid_Create keeps this product and the cell indices below within int32.
  const int32_t n = columns * rows;
  const int32_t start = cs * rows + rs, goal = cg * rows + rg;
  int32_t* v = cells;
  GridSearchQueue& q = SearchQueue();
  // Distances begin at 1 because 0 means free and not yet reached. A cell three straight moves
  // away gets 4.
  v[start] = 1;
  q.Clear();
  // A search whose queue has no memory to grow ends there, finding no path (the path is left
  // as it was).
  bool queued = q.Push(start);
  bool found = false;
  while (queued && q.count > 0) {
    const int32_t c = q.Pop();
    // Start and goal in the same cell end the search on the first pop, and the path is then just
    // the two exact points.
    if (c == goal) {
      found = true;
      break;
    }
    const int32_t col = c / rows, row = c % rows;
    const int32_t next = v[c] + 1;
    // Rows are neighbours in memory, so the row checks also stop a step into the wrong column:
    // with 10 rows, cell 20 is column 2 row 0, and cell 19 is column 1 row 9. The four flags are
    // read before any visit because visiting changes the cells they look at.
    const bool up = row > 0 && v[c - 1] == 0;
    const bool down = row < rows - 1 && v[c + 1] == 0;
    const bool leftOpen = col > 0 && v[c - rows] == 0;
    const bool rightOpen = col < columns - 1 && v[c + rows] == 0;
    auto visit = [&](int32_t cell) {
      // The number is written when the cell is queued, not when it is popped, so no cell enters
      // the queue twice.
      v[cell] = next;
      queued = queued && q.Push(cell);
    };
    // Straight neighbours are queued before diagonal ones. Changing this order changes which of
    // several equal routes is found.
    if (leftOpen) visit(c - rows);
    if (rightOpen) visit(c + rows);
    if (up) visit(c - 1);
    if (down) visit(c + 1);
    if (diagonal) {
      // A diagonal move is tried only if both straight cells beside it were 0 when this cell was
      // popped, so a route does not cut the corner of a blocked cell.
      if (down && leftOpen && v[c - rows + 1] == 0) visit(c - rows + 1);
      if (up && leftOpen && v[c - rows - 1] == 0) visit(c - rows - 1);
      if (down && rightOpen && v[c + rows + 1] == 0) visit(c + rows + 1);
      if (up && rightOpen && v[c + rows - 1] == 0) visit(c + rows - 1);
    }
  }

  if (found) {
    // The walk back from the goal, written goal first and reversed into the path.
    static std::vector<PathPoint> points;
    // The buffer is static and keeps its memory, so it has to be emptied of the last route first.
    points.clear();
    points.push_back({float(xgoal), float(ygoal), 100});
    const float halfW = float(cellWidth) * 0.5f, halfH = float(cellHeight) * 0.5f;
    int32_t c = goal;
    while (c != start) {
      // want is at least 1 here, since only the start holds 1, so neither blocked cells (-1) nor
      // unreached ones (0) can match it. A goal numbered 4 is followed through 3 and 2 to 1.
      const int32_t col = c / rows, row = c % rows, want = v[c] - 1;
      const bool hasUp = row > 0, hasDown = row < rows - 1, hasLeft = col > 0, hasRight = col < columns - 1;
      int32_t step = -1;
      if (hasLeft && v[c - rows] == want) step = c - rows;
      else if (hasRight && v[c + rows] == want) step = c + rows;
      else if (hasUp && v[c - 1] == want) step = c - 1;
      else if (hasDown && v[c + 1] == want) step = c + 1;
      else if (diagonal) {
        // The side cells need only be unblocked here, not 0, because the flood has numbered them
        // by now.
        if (hasDown && hasLeft && v[c + 1] >= 0 && v[c - rows] >= 0 && v[c - rows + 1] == want) step = c - rows + 1;
        else if (hasDown && hasRight && v[c + 1] >= 0 && v[c + rows] >= 0 && v[c + rows + 1] == want)
          step = c + rows + 1;
        else if (hasUp && hasLeft && v[c - 1] >= 0 && v[c - rows] >= 0 && v[c - rows - 1] == want)
          step = c - rows - 1;
        else if (hasUp && hasRight && v[c - 1] >= 0 && v[c + rows] >= 0 && v[c + rows - 1] == want)
          step = c + rows - 1;
      }
      if (step < 0) {  // cannot happen after a completed search; never loop on it
        found = false;
        break;
      }
      c = step;
      // The start cell's centre is left out, as the exact start point is added after the loop.
      if (c != start)
        points.push_back({float(c / rows * cellWidth + left) + halfW, float(c % rows * cellHeight + top) + halfH, 100});
    }
    if (found) {
      points.push_back({float(xstart), float(ystart), 100});
      for (size_t i = 0, j = points.size() - 1; i < j; ++i, --j) std::swap(points[i], points[j]);
      // The path can still refuse the points for lack of memory, and the search then reports
      // failure.
      found = path->SetStraightOpenPoints(points.data(), int32_t(points.size()));
    }
  }
  // Runs after failed searches too. A positive number left behind would look like an obstacle to
  // the next search, which enters only cells holding 0.
  for (int32_t i = 0; i < n; ++i)
    if (v[i] > 0) v[i] = 0;
  return found;
}

// ---- the table ----

int32_t MPGrid_Create(int32_t left, int32_t top, int32_t columns, int32_t rows, int32_t cellWidth, int32_t cellHeight) {
  if (columns <= 0 || rows <= 0 || cellWidth <= 0 || cellHeight <= 0) {
    Error_Report("mp_grid_create :: the numbers of cells and the cell sizes must be above 0 (%d x %d cells of %d x %d)",
                 columns, rows, cellWidth, cellHeight);
    return -1;
  }
  // Multiplied in 64 bits: 65536 x 65536 would wrap to 0 in 32 bits and pass the check.
  if (int64_t(columns) * rows > kMPGridMaxCells) {
    Error_Report("mp_grid_create :: a grid of %d x %d cells is too large (at most %lld cells)", columns, rows,
                 static_cast<long long>(kMPGridMaxCells));
    return -1;
  }
  auto* storage = static_cast<int32_t*>(MM_ALLOC(sizeof(int32_t) * size_t(columns) * size_t(rows), true));
  if (!storage) {
    Error_Report("mp_grid_create :: no memory for a grid of %d x %d cells", columns, rows);
    return -1;
  }
  auto* grid = new CGrid(left, top, columns, rows, cellWidth, cellHeight, storage);
  std::vector<CGrid*>& grids = GridTable();
  size_t index = 0;
  while (index < grids.size() && grids[index]) ++index;
  if (index == grids.size())
    grids.push_back(grid);
  else
    grids[index] = grid;
  // A failed bounded run (a debugger's watch) takes back the grids it made.
  // (A grid is given out as a number.)
  Metered_NoteCreated([](int64_t made) { MPGrid_Destroy(int32_t(made)); }, int64_t(index),
                      MeteredName::Number(0, int32_t(index)));
  return int32_t(index);
}

CGrid* MPGrid_Get(int32_t id) {
  std::vector<CGrid*>& grids = GridTable();
  return id >= 0 && size_t(id) < grids.size() ? grids[size_t(id)] : nullptr;
}

void MPGrid_Destroy(int32_t id) {
  if (CGrid* g = MPGrid_Get(id)) {
    delete g;
    // The slot is emptied, not erased, so the ids of the grids after it stay valid.
    GridTable()[size_t(id)] = nullptr;
  }
}

// All ids become invalid and numbering starts again at 0. The search queue is not released here.
void MPGrid_FreeAll() {
  for (CGrid* g : GridTable()) delete g;
  GridTable().clear();
  GridTable().shrink_to_fit();
}

// With slots holding a grid, null and a grid, the count is 2, the highest id 2 and the table
// length 3.
int32_t MPGrid_CountExisting(int32_t* maxIndex, int32_t* slots) {
  int32_t count = 0, last = -1;
  const std::vector<CGrid*>& grids = GridTable();
  for (size_t i = 0; i < grids.size(); ++i) {
    if (!grids[i]) continue;
    ++count;
    last = int32_t(i);
  }
  if (maxIndex) *maxIndex = last;
  if (slots) *slots = int32_t(grids.size());
  return count;
}

void MPGrid_ReportTables(MeteredTables& tables) {
  tables.Table("mp grids", size_t(MPGrid_CountExisting(nullptr, nullptr)));
}

void MPGrid_AddCell(int32_t id, int32_t column, int32_t row) {
  if (CGrid* g = MPGrid_Get(id))
    if (int32_t* cell = g->Cell(column, row)) *cell = -1;
}
void MPGrid_ClearCell(int32_t id, int32_t column, int32_t row) {
  if (CGrid* g = MPGrid_Get(id))
    if (int32_t* cell = g->Cell(column, row)) *cell = 0;
}
int32_t MPGrid_GetCell(int32_t id, int32_t column, int32_t row) {
  CGrid* g = MPGrid_Get(id);
  const int32_t* cell = g ? g->Cell(column, row) : nullptr;
  // A missing grid or cell reads the same as a blocked one, so callers cannot tell them apart by
  // this value.
  return cell ? *cell : -1;
}
void MPGrid_ClearAll(int32_t id) {
  if (CGrid* g = MPGrid_Get(id)) memset(g->cells, 0, sizeof(int32_t) * size_t(g->columns) * size_t(g->rows));
}
void MPGrid_AddRectangle(int32_t id, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  if (CGrid* g = MPGrid_Get(id)) g->SetRectangle(x1, y1, x2, y2, -1);
}
void MPGrid_ClearRectangle(int32_t id, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  if (CGrid* g = MPGrid_Get(id)) g->SetRectangle(x1, y1, x2, y2, 0);
}

void MPGrid_AddInstances(int32_t id, int32_t target, bool precise, CInstance* self, CInstance* other) {
  CGrid* g = MPGrid_Get(id);
  if (!g) return;
  CInstanceIterator it;
  for (it.Begin(target, self, other, WALK_ACTIVE_ONLY); CInstance* in = it.Current(); it.Next()) {
    auto* base = reinterpret_cast<TdObjectBase*>(in);
    // Entries that are not instances are skipped before AddInstance reads any instance fields from
    // them.
    if (base->objectKind != OBJECT_KIND_INSTANCE || !Instance_IsActive(in)) continue;
    g->AddInstance(in, precise);
  }
}

void MPGrid_Draw(int32_t id) {
  CGrid* g = MPGrid_Get(id);
  if (!g) return;
  for (int32_t c = 0; c < g->columns; ++c) {
    for (int32_t r = 0; r < g->rows; ++r) {
      const uint32_t colour = g->cells[int64_t(c) * g->rows + r] < 0 ? 0x0000FFu : 0x008000u;
      const float x1 = float(g->left + c * g->cellWidth), y1 = float(g->top + r * g->cellHeight);
      Graphics_DrawRectangleColour(x1, y1, x1 + float(g->cellWidth), y1 + float(g->cellHeight), colour, colour, colour,
                                   colour, false);
    }
  }
}

namespace {
CDS_Grid* DSGridAt(int32_t index) { return static_cast<CDS_Grid*>(DS_Find(DS_KIND_GRID, index)); }
}  // namespace

void MPGrid_ToDSGrid(int32_t id, int32_t dsGrid) {
  DsLockScope lock;
  CGrid* g = MPGrid_Get(id);
  CDS_Grid* d = DSGridAt(dsGrid);
  if (!g || !d) {
    Error_Report("Invalid source or destination grid");
    return;
  }
  // The sizes must match exactly, as the loops below index both grids with the same x and y.
  if (d->width != g->columns || d->height != g->rows || !d->HasCells()) {
    Error_Report("Error, grid sizes do not match (mp_grid_to_ds_grid) ");
    return;
  }
  for (int32_t y = 0; y < g->rows; ++y) {
    for (int32_t x = 0; x < g->columns; ++x) {
      RValue v;
      v.ConstructFromDouble(double(g->cells[int64_t(x) * g->rows + y]));
      d->SetCell(x, y, v);
    }
  }
}

void MPGrid_FromDSGrid(int32_t id, int32_t dsGrid, RValue* callable, CInstance* self, CInstance* other) {
  DsLockScope lock;
  CGrid* g = MPGrid_Get(id);
  CDS_Grid* d = DSGridAt(dsGrid);
  if (!g || !d) {
    Error_Report("ds_grid_to_mp_grid :: Invalid source or destination grid");
    return;
  }
  if (d->width != g->columns || d->height != g->rows || !d->HasCells()) {
    Error_Report("ds_grid_to_mp_grid :: Error, grid sizes do not match");
    return;
  }
  for (int32_t y = 0; y < g->rows; ++y) {
    for (int32_t x = 0; x < g->columns; ++x) {
      const RValue* cell = d->Cell(x, y);
      bool blocked;
      if (callable) {
        RValue args[3];
        // The callable receives its own copy of the cell value, and that copy is freed with the
        // other arguments after the call.
        args[0].CopyConstruct(*cell);
        args[1].ConstructFromDouble(x);
        args[2].ConstructFromDouble(y);
        RValue result;
        // The result starts as undefined so that there is a valid value to convert and free even
        // if the call stores nothing.
        result.ConstructUndefined();
        Code_CallValue(self, other, &result, callable, 3, args);
        blocked = RValue_ToBool(&result);
        RValue::FreeIfOwning(result);
        for (RValue& a : args) RValue::FreeIfOwning(a);
      } else {
        // Without a callable any non-zero number blocks, 0.25 as much as -1, so cells written out
        // by MPGrid_ToDSGrid come back unchanged.
        blocked = cell->Kind() == VALUE_REAL ? cell->val != 0 : RValue_ToReal(cell) != 0;
      }
      g->cells[int64_t(x) * g->rows + y] = blocked ? -1 : 0;
    }
  }
}

int32_t MPGrid_QueueCapacity() { return SearchQueue().capacity; }
