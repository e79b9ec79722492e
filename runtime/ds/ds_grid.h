// CDS_Grid: a two-dimensional array of values (the grid builtins, CSV loading, motion-planning
// grids). Cell (x, y) is at x + y * width; new cells are the number 0.
//
// Regions: a rectangle (x1, y1, x2, y2) may give its corners in any order and is clipped to the
// grid; a disk (cx, cy, r) covers the cells with (x - cx)^2 + (y - cy)^2 <= r^2. Every walk over a
// region runs x in the outer loop and y in the inner one, which decides ties and which cell a
// search finds first.
#pragma once
#include <cstdint>

#include "runtime/core/memory/memory.h"
#include "runtime/core/value.h"

class DS_GCProxy;

// Cell operation codes.
enum : int32_t { DS_GRID_OP_SET = 1, DS_GRID_OP_ADD = 2, DS_GRID_OP_MULTIPLY = 3 };

class CDS_Grid {
 public:
  RValue* cells = nullptr;
  int32_t width = 0;   // kept as given, also when 0 or negative (then there are no cells)
  int32_t height = 0;
  DS_GCProxy* proxy = nullptr;

  SW_ENGINE_ALLOC

  CDS_Grid(int32_t w, int32_t h);
  ~CDS_Grid();
  CDS_Grid(const CDS_Grid&) = delete;
  CDS_Grid& operator=(const CDS_Grid&) = delete;

  // Releases every cell; then w x h cells of 0, or no storage when either is 0 or below (or the
  // storage cannot be had: then the sizes are 0).
  void SetSize(int32_t w, int32_t h);
  // New w x h storage; the cells both sizes share keep their values, the others are released.
  void Resize(int32_t w, int32_t h);
  void Copy(const CDS_Grid& source);
  void Clear(const RValue& v);
  bool HasCells() const { return cells != nullptr; }
  // The cell at (x, y), or null outside the grid. One unsigned test per coordinate (negatives
  // wrap to large); a grid given a negative size keeps that size but has no cells.
  RValue* Cell(int32_t x, int32_t y) {
    return (cells && uint32_t(x) < uint32_t(width) && uint32_t(y) < uint32_t(height))
               ? &cells[x + int64_t(y) * width]
               : nullptr;
  }
  // Stores v in a cell inside the grid (the storage rule).
  void SetCell(int32_t x, int32_t y, const RValue& v);

  // Outside the grid: "Grid %d, index out of bounds writing [%d,%d] - size is [%d,%d]\n" to the
  // output console.
  void OpCell(int32_t gridIndex, int32_t op, int32_t x, int32_t y, const RValue& v);
  void OpRegion(int32_t op, int32_t x1, int32_t y1, int32_t x2, int32_t y2, const RValue& v);
  void OpDisk(int32_t op, double cx, double cy, double r, const RValue& v);
  // Applies op from a source rectangle (clipped to the source) onto this grid with its clipped
  // corner at (xpos, ypos). The source may be this grid: the walk runs against the direction of
  // the shift, so every source cell is read before it is overwritten.
  void OpGridRegion(int32_t op, const CDS_Grid& source, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                    int32_t xpos, int32_t ypos);

  // Statistics and searches; out is left untouched where a region holds no cell (max, min).
  void GetMax(RValue& out, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
  void GetMin(RValue& out, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
  void GetDiskMax(RValue& out, double cx, double cy, double r);
  void GetDiskMin(RValue& out, double cx, double cy, double r);
  void GetMean(RValue& out, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
  void GetDiskMean(RValue& out, double cx, double cy, double r);
  // Every cell read as a builtin reads a real argument (numeric strings count; other kinds
  // raise the reader's error).
  void GetSum(RValue& out, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
  void GetDiskSum(RValue& out, double cx, double cy, double r);
  void ValueExists(RValue& out, int32_t x1, int32_t y1, int32_t x2, int32_t y2, const RValue& v);
  void ValueX(RValue& out, int32_t x1, int32_t y1, int32_t x2, int32_t y2, const RValue& v);
  void ValueY(RValue& out, int32_t x1, int32_t y1, int32_t x2, int32_t y2, const RValue& v);
  void ValueDiskExists(RValue& out, double cx, double cy, double r, const RValue& v);
  void ValueDiskX(RValue& out, double cx, double cy, double r, const RValue& v);
  void ValueDiskY(RValue& out, double cx, double cy, double r, const RValue& v);

  // width x height x 8 swaps of two drawn cells (four draws a step: x1, x2, y1, y2).
  void Shuffle();
  // Reorders whole rows by the values in one column (sign +1 ascending, -1 descending); a
  // column outside the grid does nothing.
  void Sort(int32_t column, int32_t sign);

  // Text form (ds_text.cpp). Write returns a memory-manager text the caller frees.
  char* Write() const;
  bool Read(const char* text, bool legacy);
};

// One cell operation: 1 set; 2 add (two strings join, two non-strings without objects add as
// reals, anything else sets); 3 multiply (strings stay, otherwise the real product); other
// codes nothing. v may be the cell itself.
void DSGrid_CellOp(int32_t op, RValue& cell, const RValue& v, DS_GCProxy*& proxy, void* grid);

// The runner's strict mode (true at start): the minimum and maximum warn about grids that mix
// strings and numbers only while it is on. Release mode turns it off.
void DS_SetStrictMode(bool strict);
bool DS_StrictMode();
