// CDS_Grid.
#include "runtime/ds/ds_grid.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

// The grid sum converts its cells as the builtins read numbers (same message).
#include "runtime/code/arguments.h"
#include "runtime/core/console.h"
#include "runtime/core/convert.h"
#include "runtime/core/game_resets.h"
#include "runtime/core/metering/metered_work.h"
#include "runtime/ds/ds.h"
#include "runtime/ds/ds_hooks.h"
#include "runtime/ds/ds_proxy.h"
#include "runtime/ds/ds_sort.h"

namespace {
// Within this file BestOf alone acts on this flag, for its warning about strings mixed with
// numbers; OpCell reports a write outside the grid whatever the flag says. Other code reads it
// through DS_StrictMode.
bool g_strictMode = true;
// Release mode (bdl_release_mode) is the game's: the next one checks its grids' bounds.
const GameReset kStrictGrids("grids' bounds checks", [] { g_strictMode = true; });

// Zeroed storage for w x h cells, or null when it cannot be had.
RValue* NewCells(int32_t w, int32_t h) {
  // The product is taken in 64 bits: two positive int32_t sizes stay below 2^62, so it cannot wrap
  // before the limit of 2^40 bytes is tested. Callers pass sizes above 0, since a negative one
  // would turn into a huge unsigned number here.
  uint64_t n = uint64_t(w) * uint64_t(h);
  if (n > (uint64_t(1) << 40) / sizeof(RValue)) return nullptr;
  return static_cast<RValue*>(MM_ALLOC(n * sizeof(RValue), true));
}

// Drops what the cells own but keeps the storage, which the caller frees next. n must come from
// the sizes the storage was made with, so it runs before width and height change.
void ReleaseCells(RValue* cells, int64_t n) {
  for (int64_t i = 0; i < n; ++i) RValue::FreeIfOwning(cells[i]);
}

// A clipped rectangle or the column/row range of a disk; empty when x0 > x1 or y0 > y1.
struct Range {
  // Both ends are inclusive, and 64-bit so that index sums made from them do not overflow.
  int64_t x0, x1, y0, y1;
};

Range RectRange(const CDS_Grid& g, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  Range r;
  // Sorts the corners, then clips: in a grid 10 wide, x1 = 12 and x2 = 7 give columns 7 to 9. A
  // rectangle wholly outside ends up with its low end above its high end, which the walks treat as
  // empty.
  r.x0 = std::max<int64_t>(0, std::min(x1, x2));
  r.x1 = std::min<int64_t>(int64_t(g.width) - 1, std::max(x1, x2));
  r.y0 = std::max<int64_t>(0, std::min(y1, y2));
  r.y1 = std::min<int64_t>(int64_t(g.height) - 1, std::max(y1, y2));
  // A grid without cells may still have a positive width or height, so the range is forced empty
  // here; WalkRect does not test the storage itself.
  if (!g.cells) r.x1 = -1;
  return r;
}

// floor(c - r) .. ceil(c + r) clipped to [0, size - 1]; empty for NaN.
void DiskSpan(double c, double r, int32_t size, int64_t* lo, int64_t* hi) {
  // With c = 2.5, r = 1 and size 3 this gives 1 and 4, clipped to 1..2. The clipping compares
  // doubles before any cast, because converting a double beyond the int64_t range is undefined.
  double a = std::floor(c - r), b = std::ceil(c + r);
  if (std::isnan(a) || std::isnan(b)) {
    *lo = 0;
    *hi = -1;
    return;
  }
  *lo = a <= 0 ? 0 : (a >= double(size) ? int64_t(size) : int64_t(a));
  *hi = b >= double(size) - 1 ? int64_t(size) - 1 : (b < 0 ? -1 : int64_t(b));
}

// Visits the cells of a rectangle in scan order (x outer, y inner); f returns false to stop.
template <typename F>
void WalkRect(CDS_Grid& g, const Range& r, F&& f) {
  // A false from f ends the whole walk, not just the current column. The order decides results: of
  // two matches at (0, 3) and (1, 0), a search finds (0, 3).
  for (int64_t x = r.x0; x <= r.x1; ++x)
    for (int64_t y = r.y0; y <= r.y1; ++y)
      if (!f(int32_t(x), int32_t(y), g.cells[x + y * g.width])) return;
}

template <typename F>
void WalkDisk(CDS_Grid& g, double cx, double cy, double rad, F&& f) {
  // DiskSpan knows the sizes but not whether storage exists, so the test is made here.
  if (!g.cells) return;
  Range r;
  DiskSpan(cx, rad, g.width, &r.x0, &r.x1);
  DiskSpan(cy, rad, g.height, &r.y0, &r.y1);
  const double r2 = rad * rad;
  for (int64_t x = r.x0; x <= r.x1; ++x)
    for (int64_t y = r.y0; y <= r.y1; ++y) {
      double dx = double(x) - cx, dy = double(y) - cy;
      // The spans give the square around the disk and this test cuts its corners. Centre (2, 2)
      // with radius 1 spans 3 x 3 cells, of which 5 pass: at a corner the sum is 2, above 1.
      if (dx * dx + dy * dy <= r2 && !f(int32_t(x), int32_t(y), g.cells[x + y * g.width])) return;
    }
}

// Minimum or maximum over a walk: the first cell wins ties.
template <typename Walk>
void BestOf(RValue& out, bool wantMax, const char* warning, Walk&& walk) {
  // Points into the grid rather than copying, so the walk must not change or move cells before the
  // final Assign.
  RValue* best = nullptr;
  bool mixed = false;
  const bool warn = g_strictMode;
  walk([&](int32_t, int32_t, RValue& cell) {
    if (!best) {
      best = &cell;
      return true;
    }
    // Comparing with the best cell so far is enough to notice a mix: the first cell of the other
    // sort meets a best of the earlier one. The flag is kept so that the warning comes once, after
    // the walk.
    if (warn && ((best->kind == VALUE_STRING) != (cell.kind == VALUE_STRING))) mixed = true;
    int c = DS_Compare(*best, cell);
    // The strict tests keep the earlier cell on a tie. The -2 that DS_Compare gives for undefined
    // against another kind counts as less, so the later cell wins for a maximum and the earlier
    // one stays for a minimum.
    if (wantMax ? c < 0 : c > 0) best = &cell;
    return true;
  });
  if (!best) return;
  if (mixed) OutputConsole().Output("%s", warning);
  RValue::Assign(out, *best);
}

template <typename Walk>
void MeanOf(RValue& out, Walk&& walk) {
  double sum = 0;
  int64_t n = 0;
  walk([&](int32_t, int32_t, RValue& cell) {
    // Cells of other kinds count neither in the sum nor in the divisor: 2, "x" and 4 have the mean
    // 3. A region without numbers gives 0, avoiding a division by zero.
    if (cell.kind == VALUE_REAL) {
      sum += cell.val;
      ++n;
    }
    return true;
  });
  out.SetReal(n ? sum / double(n) : 0.0);
}

// The first cell comparing equal to v: what = 0 exists, 1 its x, 2 its y.
template <typename Walk>
void SearchOf(RValue& out, int what, const RValue& v, Walk&& walk) {
  bool found = false;
  int32_t fx = -1, fy = -1;
  walk([&](int32_t x, int32_t y, RValue& cell) {
    // Returning true here means "keep walking"; the match below returns false to stop at the first
    // hit. Without a hit the coordinates stay -1.
    if (DS_Compare(cell, v) != 0) return true;
    found = true;
    fx = x;
    fy = y;
    return false;
  });
  out.SetReal(what == 0 ? (found ? 1.0 : 0.0) : what == 1 ? double(fx) : double(fy));
}

inline double AsNumber(const RValue& v) { return v.Kind() == VALUE_REAL ? v.val : RValue_ToReal(&v); }
}  // namespace

void DS_SetStrictMode(bool strict) { g_strictMode = strict; }
bool DS_StrictMode() { return g_strictMode; }

// The region, disk and grid-to-grid operations and OpCell all end here, one cell at a time. The
// proxy is passed by reference so that storing a value can update the grid's own pointer.
void DSGrid_CellOp(int32_t op, RValue& cell, const RValue& v, DS_GCProxy*& proxy, void* grid) {
  switch (op) {
    case DS_GRID_OP_SET: DS_StoreValue(cell, v, proxy, DS_KIND_GRID, grid); return;
    case DS_GRID_OP_ADD:
      if (cell.kind == VALUE_STRING && v.kind == VALUE_STRING) {
        // The joined text is built whole, however long.
        const char* a = RValue::GetString(cell);
        const char* b = RValue::GetString(v);
        size_t la = strlen(a), lb = strlen(b);
        auto* text = static_cast<char*>(MM_ALLOC(la + lb + 1, false));
        // Without memory for the joined text the cell keeps its old string.
        if (!text) return;
        memcpy(text, a, la);
        memcpy(text + la, b, lb);
        text[la + lb] = '\0';
        // The cell is changed after both texts have been copied out, so adding a cell to itself
        // works: "ab" becomes "abab".
        RValue::SetString(cell, text);
        MM_FREE(text);
        return;
      }
      if (cell.Kind() != VALUE_OBJECT && v.Kind() != VALUE_OBJECT && cell.kind != VALUE_STRING &&
          v.kind != VALUE_STRING) {
        double sum = AsNumber(cell) + AsNumber(v);
        cell.SetReal(sum);
        return;
      }
      // Reached for a string with a non-string, or when either side is an object: adding "a" to a
      // cell holding 5 leaves "a".
      DS_StoreValue(cell, v, proxy, DS_KIND_GRID, grid);
      return;
    case DS_GRID_OP_MULTIPLY: {
      if (cell.kind == VALUE_STRING || v.kind == VALUE_STRING) return;
      double product = AsNumber(cell) * AsNumber(v);
      cell.SetReal(product);
      return;
    }
    default: return;
  }
}

CDS_Grid::CDS_Grid(int32_t w, int32_t h) { SetSize(w, h); }

CDS_Grid::~CDS_Grid() {
  // Releasing needs the old sizes, so they are zeroed afterwards; the proxy is detached last, when
  // the grid is already empty.
  if (cells) ReleaseCells(cells, int64_t(width) * height);
  MM_FREE(cells);
  cells = nullptr;
  width = height = 0;
  DS_DetachProxy(proxy);
}

void CDS_Grid::SetSize(int32_t w, int32_t h) {
  // No old value survives, even at an unchanged size; Resize is the one that keeps cells. The
  // count uses the old width and height, so this must come before they are overwritten.
  if (cells) ReleaseCells(cells, int64_t(width) * height);
  MM_FREE(cells);
  cells = nullptr;
  width = w;
  height = h;
  if (w <= 0 || h <= 0) return;
  cells = NewCells(w, h);
  if (!cells) width = height = 0;
}

void CDS_Grid::Resize(int32_t w, int32_t h) {
  RValue* fresh = nullptr;
  if (w > 0 && h > 0) {
    fresh = NewCells(w, h);
    // The new storage is obtained before the old is touched, so a failed allocation leaves the
    // grid unchanged.
    if (!fresh) return;
  }
  if (cells) {
    for (int64_t y = 0; y < height; ++y)
      for (int64_t x = 0; x < width; ++x) {
        RValue& c = cells[x + y * width];
        // Shared cells move as raw bytes, taking ownership with them, so the old copy is not
        // released. Going from 3 x 2 to 2 x 2, cell (1, 1) moves from index 4 to 3, while (2, 0)
        // and (2, 1) are released. With no new storage every cell is released.
        if (fresh && x < w && y < h) memcpy(static_cast<void*>(&fresh[x + y * w]), &c, sizeof(RValue));
        else RValue::FreeIfOwning(c);
      }
    MM_FREE(cells);
  }
  cells = fresh;
  width = w;
  height = h;
}

void CDS_Grid::Copy(const CDS_Grid& source) {
  // SetSize would otherwise destroy the very cells about to be copied.
  if (&source == this) return;
  SetSize(source.width, source.height);
  // The source's proxy means its cells may hold values that need one, so this grid gets its own
  // before the first cell is copied. The barrier below then covers the direct copies, which bypass
  // DS_StoreValue.
  if (!proxy && source.proxy) DS_EnsureProxy(proxy, DS_KIND_GRID, this);
  if (!cells || !source.cells) return;
  DsBarrierScope barrier(proxy);
  for (int64_t i = 0, n = int64_t(width) * height; i < n; ++i) cells[i].CopyConstruct(source.cells[i]);
}

void CDS_Grid::Clear(const RValue& v) {
  if (!cells) return;
  RValue held;
  held.ConstructUndefined();
  held.CopyConstruct(v);  // v may be one of the cells
  for (int64_t i = 0, n = int64_t(width) * height; i < n; ++i) DS_StoreValue(cells[i], held, proxy, DS_KIND_GRID, this);
  RValue::FreeIfOwning(held);
}

void CDS_Grid::SetCell(int32_t x, int32_t y, const RValue& v) {
  if (RValue* c = Cell(x, y)) DS_StoreValue(*c, v, proxy, DS_KIND_GRID, this);
}

void CDS_Grid::OpCell(int32_t gridIndex, int32_t op, int32_t x, int32_t y, const RValue& v) {
  RValue* c = Cell(x, y);
  if (!c) {
    OutputConsole().Output("Grid %d, index out of bounds writing [%d,%d] - size is [%d,%d]\n", gridIndex, x, y,
                           width, height);
    return;
  }
  DSGrid_CellOp(op, *c, v, proxy, this);
}

void CDS_Grid::OpRegion(int32_t op, int32_t x1, int32_t y1, int32_t x2, int32_t y2, const RValue& v) {
  // v may be a cell of the region, so a private copy is applied. Multiplying the cells 2 and 3 by
  // the first of them gives 4 and 6; reading v afresh would give 4 and 12.
  RValue held;
  held.ConstructUndefined();
  held.CopyConstruct(v);
  WalkRect(*this, RectRange(*this, x1, y1, x2, y2), [&](int32_t, int32_t, RValue& cell) {
    DSGrid_CellOp(op, cell, held, proxy, this);
    return true;
  });
  RValue::FreeIfOwning(held);
}

void CDS_Grid::OpDisk(int32_t op, double cx, double cy, double r, const RValue& v) {
  // Copied for the same reason as in OpRegion: the disk may cover the cell v refers to.
  RValue held;
  held.ConstructUndefined();
  held.CopyConstruct(v);
  WalkDisk(*this, cx, cy, r, [&](int32_t, int32_t, RValue& cell) {
    DSGrid_CellOp(op, cell, held, proxy, this);
    return true;
  });
  RValue::FreeIfOwning(held);
}

void CDS_Grid::OpGridRegion(int32_t op, const CDS_Grid& source, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                            int32_t xpos, int32_t ypos) {
  if (!proxy && source.proxy) DS_EnsureProxy(proxy, DS_KIND_GRID, this);
  if (!cells || !source.cells) return;
  int64_t sx0 = std::max<int64_t>(0, std::min(x1, x2));
  int64_t sx1 = std::min<int64_t>(int64_t(source.width) - 1, std::max(x1, x2));
  int64_t sy0 = std::max<int64_t>(0, std::min(y1, y2));
  int64_t sy1 = std::min<int64_t>(int64_t(source.height) - 1, std::max(y1, y2));
  const int64_t dx0 = std::max<int64_t>(0, xpos), dy0 = std::max<int64_t>(0, ypos);
  // A negative target position cuts off the part that would land left of or above the grid. Source
  // columns 0 to 4 with xpos = -2 become 2 to 4, dx0 is 0 and the shift is -2, so column 2 lands
  // in column 0.
  if (xpos < 0) sx0 -= int64_t(xpos);
  if (ypos < 0) sy0 -= int64_t(ypos);
  if (sx0 > sx1 || sy0 > sy1) return;
  const int64_t shiftX = dx0 - sx0, shiftY = dy0 - sy0;
  // Against the direction of the shift, so a copy within one grid reads each cell before it is
  // overwritten.
  const bool downX = sx0 < dx0, downY = sy0 < dy0;
  // Copying columns 0 to 2 onto 1 to 3 of the same grid visits 2, 1, 0; going upwards would spread
  // column 0 over all of them. The end values lie one step past the last column, since the loops
  // stop on inequality.
  const int64_t xs = downX ? sx1 : sx0, xe = downX ? sx0 - 1 : sx1 + 1, xstep = downX ? -1 : 1;
  const int64_t ys = downY ? sy1 : sy0, ye = downY ? sy0 - 1 : sy1 + 1, ystep = downY ? -1 : 1;
  RValue* src = source.cells;
  for (int64_t x = xs; x != xe; x += xstep) {
    const int64_t dx = x + shiftX;
    if (dx < 0 || dx >= width) continue;
    for (int64_t y = ys; y != ye; y += ystep) {
      const int64_t dy = y + shiftY;
      if (dy < 0 || dy >= height) continue;
      // The source cell may be overwritten by the operation when both grids are this one.
      RValue held;
      held.ConstructUndefined();
      held.CopyConstruct(src[x + y * source.width]);
      DSGrid_CellOp(op, cells[dx + dy * width], held, proxy, this);
      RValue::FreeIfOwning(held);
    }
  }
}

void CDS_Grid::GetMax(RValue& out, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  Range r = RectRange(*this, x1, y1, x2, y2);
  BestOf(out, true, "Warning:: ds_grid_get_max called on grid with mix of strings and numerical values\n",
         [&](auto&& f) { WalkRect(*this, r, f); });
}
void CDS_Grid::GetMin(RValue& out, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  Range r = RectRange(*this, x1, y1, x2, y2);
  BestOf(out, false, "Warning:: ds_grid_get_min called on grid with mix of strings and numerical values\n",
         [&](auto&& f) { WalkRect(*this, r, f); });
}
void CDS_Grid::GetDiskMax(RValue& out, double cx, double cy, double rad) {
  BestOf(out, true, "Warning:: ds_grid_get_max called on grid with mix of strings and numerical values\n",
         [&](auto&& f) { WalkDisk(*this, cx, cy, rad, f); });
}
void CDS_Grid::GetDiskMin(RValue& out, double cx, double cy, double rad) {
  BestOf(out, false, "Warning:: ds_grid_get_disk_min called on grid with mix of strings and numerical values\n",
         [&](auto&& f) { WalkDisk(*this, cx, cy, rad, f); });
}

void CDS_Grid::GetMean(RValue& out, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  Range r = RectRange(*this, x1, y1, x2, y2);
  MeanOf(out, [&](auto&& f) { WalkRect(*this, r, f); });
}
void CDS_Grid::GetDiskMean(RValue& out, double cx, double cy, double rad) {
  MeanOf(out, [&](auto&& f) { WalkDisk(*this, cx, cy, rad, f); });
}

void CDS_Grid::GetSum(RValue& out, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  double sum = 0;
  WalkRect(*this, RectRange(*this, x1, y1, x2, y2), [&](int32_t, int32_t, RValue& cell) {
    // Reads through the argument reader, unlike GetDiskSum: over 1, "2" and 3 this gives 6, while
    // the disk sum skips the string and gives 4.
    sum += TdGR(&cell, 0);
    return true;
  });
  out.SetReal(sum);
}
void CDS_Grid::GetDiskSum(RValue& out, double cx, double cy, double rad) {
  double sum = 0;
  WalkDisk(*this, cx, cy, rad, [&](int32_t, int32_t, RValue& cell) {
    if (cell.kind == VALUE_REAL) sum += cell.val;
    return true;
  });
  out.SetReal(sum);
}

void CDS_Grid::ValueExists(RValue& out, int32_t x1, int32_t y1, int32_t x2, int32_t y2, const RValue& v) {
  Range r = RectRange(*this, x1, y1, x2, y2);
  SearchOf(out, 0, v, [&](auto&& f) { WalkRect(*this, r, f); });
}
// ValueX and ValueY each run their own search in the same order, so on an unchanged grid they
// describe the same cell.
void CDS_Grid::ValueX(RValue& out, int32_t x1, int32_t y1, int32_t x2, int32_t y2, const RValue& v) {
  Range r = RectRange(*this, x1, y1, x2, y2);
  SearchOf(out, 1, v, [&](auto&& f) { WalkRect(*this, r, f); });
}
void CDS_Grid::ValueY(RValue& out, int32_t x1, int32_t y1, int32_t x2, int32_t y2, const RValue& v) {
  Range r = RectRange(*this, x1, y1, x2, y2);
  SearchOf(out, 2, v, [&](auto&& f) { WalkRect(*this, r, f); });
}
void CDS_Grid::ValueDiskExists(RValue& out, double cx, double cy, double rad, const RValue& v) {
  SearchOf(out, 0, v, [&](auto&& f) { WalkDisk(*this, cx, cy, rad, f); });
}
void CDS_Grid::ValueDiskX(RValue& out, double cx, double cy, double rad, const RValue& v) {
  SearchOf(out, 1, v, [&](auto&& f) { WalkDisk(*this, cx, cy, rad, f); });
}
void CDS_Grid::ValueDiskY(RValue& out, double cx, double cy, double rad, const RValue& v) {
  SearchOf(out, 2, v, [&](auto&& f) { WalkDisk(*this, cx, cy, rad, f); });
}

void CDS_Grid::Shuffle() {
  if (!cells) return;
  uint32_t (*draw)(int32_t) = DS_Hooks().randomIntBelow;
  MeteredWorkPoll poll;  // code under a time bound is stopped part way
  // A 4 x 3 grid makes 96 steps. Stopping early leaves a less mixed grid but still the same set of
  // values, as each step is a complete swap.
  for (int64_t step = 0, steps = int64_t(width) * height * 8; step < steps && !poll.Stopped(); ++step) {
    // The declarators are evaluated left to right; reordering them would change which cells a
    // given random sequence picks.
    uint32_t xa = draw(width), xb = draw(width), ya = draw(height), yb = draw(height);
    // Draws outside the grid skip the step instead of indexing past the storage; the step still
    // counts.
    if (xa >= uint32_t(width) || xb >= uint32_t(width) || ya >= uint32_t(height) || yb >= uint32_t(height)) continue;
    if (xa == xb && ya == yb) continue;
    DS_RawSwap(cells[xa + int64_t(ya) * width], cells[xb + int64_t(yb) * width]);
  }
}

void CDS_Grid::Sort(int32_t column, int32_t sign) {
  if (!cells || column < 0 || column >= width || height < 2) return;
  // Sort row numbers first: an error raised by a comparison, or a sort stopped part way, leaves
  // the grid as it was. The numbers are a standard container's: charged first.
  if (!MeteredWork_ChargeElements<int32_t>(size_t(height))) return;
  std::vector<int32_t> order(static_cast<size_t>(height));
  for (int32_t y = 0; y < height; ++y) order[size_t(y)] = y;
  RValue* col = cells + column;
  const int64_t w = width;
  // order[y] becomes the old row that goes to row y: column values 30, 10, 20 sort ascending to 1,
  // 2, 0. A sign of -1 flips each comparison.
  if (!DS_QuickSort(order.data(), height,
                    [&](int32_t a, int32_t b) { return DS_Compare(col[a * w], col[b * w]) * sign; }))
    return;
  RValue* sorted = NewCells(width, height);
  if (!sorted) return;
  for (int64_t y = 0; y < height; ++y)
    memcpy(static_cast<void*>(sorted + y * w), cells + int64_t(order[size_t(y)]) * w, sizeof(RValue) * size_t(w));
  // The rows were moved bytewise and the new storage now owns their values, so the old storage is
  // freed without releasing its cells.
  MM_FREE(cells);
  cells = sorted;
}
