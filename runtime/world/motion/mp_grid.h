// Motion-planning grids: a room rectangle cut into cells that are free (0) or blocked (-1),
// searched breadth-first for the shortest chain of cells between two points. Every move between
// neighbouring cells, straight or diagonal, counts as one step; the push order of the search and
// the choice order of the walk back decide which of several equally short paths is written.
//
// Grids live in a table of slots (a destroyed slot is reused by the next create) until
// MPGrid_FreeAll. One search queue serves every grid and stays allocated between searches, and
// the search keeps its distances in the grid's own cells (reset before it returns), so a search
// allocates nothing after the first. Main thread only.
#pragma once
#include <cstdint>

class CInstance;
class CPath;
struct RValue;

class CGrid {
 public:
  int32_t left, top;                 // room position of the top-left corner
  int32_t cellWidth, cellHeight;     // both at least 1
  int32_t columns, rows;             // both at least 1
  int32_t* cells;                    // column-major: cell (c, r) is cells[c * rows + r]

  CGrid(int32_t left, int32_t top, int32_t columns, int32_t rows, int32_t cellWidth, int32_t cellHeight,
        int32_t* storage);
  virtual ~CGrid();
  CGrid(const CGrid&) = delete;
  CGrid& operator=(const CGrid&) = delete;

  int32_t* Cell(int32_t column, int32_t row) {
    return uint32_t(column) < uint32_t(columns) && uint32_t(row) < uint32_t(rows) ? &cells[int64_t(column) * rows + row]
                                                                                  : nullptr;
  }
  // Blocks the cells under the instance's box: every cell of the box's range, or, when precise
  // (or the sprite's collision kind is the turned box), those whose rectangle the instance
  // touches by its precise test.
  void AddInstance(CInstance* inst, bool precise);
  // Every cell whose range the rectangle covers (corners in any order) gets the value.
  void SetRectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t value);
  // The shortest path from (xstart, ystart) to (xgoal, ygoal) through free cells, written into
  // path as the exact start, the centres of the cells between and the exact goal (straight,
  // open, speed 100). False, the path untouched, when either point lies outside the grid or in a
  // blocked cell, or when no path exists.
  bool FindPath(CPath* path, int32_t xstart, int32_t ystart, int32_t xgoal, int32_t ygoal, bool allowDiagonal);
};

// The largest grid mp_grid_create makes, in cells.
constexpr int64_t kMPGridMaxCells = int64_t(1) << 24;

// A new grid in the first empty slot; its id. Sizes that are not positive, or more cells than
// kMPGridMaxCells, are refused with "mp_grid_create :: ..." through the error report (-1 when
// the report returns), as is a grid there is no memory for.
int32_t MPGrid_Create(int32_t left, int32_t top, int32_t columns, int32_t rows, int32_t cellWidth, int32_t cellHeight);
CGrid* MPGrid_Get(int32_t id);
void MPGrid_Destroy(int32_t id);
void MPGrid_FreeAll();
// The number of grids and the highest id in use (-1 when none); slots receives the table's length.
int32_t MPGrid_CountExisting(int32_t* maxIndex, int32_t* slots);
// How many grids the table holds (runtime/core/metering/metered_creations.h).
class MeteredTables;
void MPGrid_ReportTables(MeteredTables& tables);

// Cell operations: a bad id or cell does nothing (get gives -1).
void MPGrid_AddCell(int32_t id, int32_t column, int32_t row);
void MPGrid_ClearCell(int32_t id, int32_t column, int32_t row);
int32_t MPGrid_GetCell(int32_t id, int32_t column, int32_t row);
void MPGrid_ClearAll(int32_t id);
void MPGrid_AddRectangle(int32_t id, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void MPGrid_ClearRectangle(int32_t id, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// Blocks the cells of every active instance of the target (-3 all, an object with its
// descendants, an instance id).
void MPGrid_AddInstances(int32_t id, int32_t target, bool precise, CInstance* self, CInstance* other);
// Every cell as a filled rectangle: red blocked, green free.
void MPGrid_Draw(int32_t id);
// The cells into a data-structure grid of the same size, as reals.
void MPGrid_ToDSGrid(int32_t id, int32_t dsGrid);
// A data-structure grid of the same size into the cells: non-zero blocks; with a callable, its
// result on (value, x, y) decides, row by row.
void MPGrid_FromDSGrid(int32_t id, int32_t dsGrid, RValue* callable, CInstance* self, CInstance* other);

// The search queue's capacity (0 before the first search; tests).
int32_t MPGrid_QueueCapacity();
