// The grid builtins, the release-mode cell routines and the direct entries of compiled scripts.
// Grids take no lock: they belong to the main thread.
//
// Every cell access, strict or fast, keeps one unsigned bounds test on the coordinates (negative
// ones wrap to large): release mode drops the message, never the test, so script coordinates
// cannot reach memory outside the grid.
#include "runtime/code/arguments.h"
#include "runtime/code/error.h"
#include "runtime/core/console.h"
#include "runtime/core/convert.h"
#include "runtime/ds/builtins/ds_builtins.h"
#include "runtime/ds/builtins/ds_builtins_internal.h"
#include "runtime/ds/ds.h"
#include "runtime/ds/ds_grid.h"
#include "runtime/ds/ds_hooks.h"

namespace {

// Script builtins and the direct entries of compiled scripts meet here on the same grid objects. A
// typical builtin resolves its grid argument, stops if that gives null, converts the other
// arguments and hands the work to a CDS_Grid method, which writes into the call's result.
// Templates over an operation code or a member function let one body serve a whole family, and
// kGridBuiltins ties each instance to its script name. Both creation routes end in
// DS_GridCreateDirect. Strict mode, switched together with the replaceable set and get routines,
// decides whether the direct entries report a miss.
inline CDS_Grid* GridArg(RValue* args, int i = 0) { return DS_Arg<CDS_Grid>(args, i, DS_KIND_GRID); }

// Only prints, and the script carries on, so a caller must skip the access itself.
void OutOfBounds(const char* what, int32_t grid, int32_t x, int32_t y, const CDS_Grid& g) {
  OutputConsole().Output("Grid %d, index out of bounds %s [%d,%d] - size is [%d,%d]\n", grid, what, x, y,
                         g.width, g.height);
}

// The grid a direct entry names, or null; strict mode reports a bad index.
CDS_Grid* DirectGrid(int32_t grid) {
  auto* g = static_cast<CDS_Grid*>(DS_Find(DS_KIND_GRID, grid));
  // Out of strict mode the null alone tells the caller that the index was bad.
  if (!g && DS_StrictMode()) Error_Report("Data structure with index does not exist.");
  return g;
}

void F_GridCreate(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  // The -1 stays when creation fails and its error returns; success replaces it with a reference.
  result.SetReal(-1);
  const int32_t w = TdGI32(args, 0);
  const int32_t h = TdGI32(args, 1);
  const int32_t index = DS_GridCreateDirect(w, h);
  if (index >= 0) DS_SetRefResult(result, index, DS_KIND_GRID);
}

void F_GridDestroy(RValue&, CInstance*, CInstance*, int, RValue* args) {
  const int32_t index = DS_ArgDestroyIndex(args, 0, DS_KIND_GRID);
  // An empty slot within the table's range gets this far; only an index out of range is held back.
  if (index >= 0) DS_Destroy(DS_KIND_GRID, index);
}

void F_GridCopy(RValue&, CInstance*, CInstance*, int, RValue* args) {
  // The destination is the first argument and the source the second. Both are resolved before the
  // test, so a bad source is checked even when the destination was bad.
  CDS_Grid* to = GridArg(args, 0);
  CDS_Grid* from = GridArg(args, 1);
  if (to && from) to->Copy(*from);
}

void F_GridResize(RValue&, CInstance*, CInstance*, int, RValue* args) {
  CDS_Grid* g = GridArg(args);
  if (!g) return;
  // Converted into locals one at a time because C++ leaves the order of evaluation within a call's
  // argument list open; this way a bad width is met before a bad height.
  const int32_t w = TdGI32(args, 1);
  const int32_t h = TdGI32(args, 2);
  g->Resize(w, h);
}

void F_GridWidth(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  if (CDS_Grid* g = GridArg(args)) result.SetReal(g->width);
}

void F_GridHeight(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  if (CDS_Grid* g = GridArg(args)) result.SetReal(g->height);
}

void F_GridClear(RValue&, CInstance*, CInstance*, int, RValue* args) {
  if (CDS_Grid* g = GridArg(args)) g->Clear(args[1]);
}

// The strict setters: ds_grid_set (Result 0), ds_grid_set_pre (1: the value written) and
// ds_grid_set_post (2: the cell before the write). Outside the grid: the console line only.
template <int Result>
void F_GridSetStrict(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  CDS_Grid* g = GridArg(args);
  if (!g) return;
  const int32_t x = TdGI32(args, 1);
  const int32_t y = TdGI32(args, 2);
  // One lookup serves as the bounds test and as the way to the old value; null means the
  // coordinates lie outside.
  RValue* cell = g->Cell(x, y);
  if (!cell) {
    OutOfBounds("writing", TdGI32(args, 0), x, y, *g);
    return;
  }
  // Must come before SetCell, because cell points into the grid and would show the new value
  // afterwards. With 5 in the cell and 8 written, ds_grid_set_post gives 5, ds_grid_set_pre gives
  // 8 and ds_grid_set leaves the result alone.
  if (Result == 2) RValue::Assign(result, *cell);
  g->SetCell(x, y, args[3]);
  if (Result == 1) RValue::Assign(result, args[3]);
}

void F_GridGetStrict(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  CDS_Grid* g = GridArg(args);
  if (!g) return;
  const int32_t x = TdGI32(args, 1);
  const int32_t y = TdGI32(args, 2);
  // On a 4 x 3 grid (3, 2) is the last cell; (4, 0) prints the line and assigns nothing.
  if (const RValue* cell = g->Cell(x, y)) RValue::Assign(result, *cell);
  else OutOfBounds("reading", TdGI32(args, 0), x, y, *g);
}

// The release-mode routines: no message; a write outside the grid does nothing and a read there
// gives undefined.
void F_GridSetFast(RValue&, CInstance*, CInstance*, int, RValue* args) {
  CDS_Grid* g = GridArg(args);
  if (!g) return;
  // No Cell lookup is needed first, since SetCell itself drops a write outside the grid.
  g->SetCell(TdGI32(args, 1), TdGI32(args, 2), args[3]);
}

void F_GridGetFast(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  CDS_Grid* g = GridArg(args);
  if (!g) return;
  // A miss assigns nothing, so the undefined is simply what result held on entry;
  // DS_GridGetDirect, by contrast, sets it itself.
  if (const RValue* cell = g->Cell(TdGI32(args, 1), TdGI32(args, 2))) RValue::Assign(result, *cell);
}

template <int32_t Op>
void F_GridOpCell(RValue&, CInstance*, CInstance*, int, RValue* args) {
  CDS_Grid* g = GridArg(args);
  if (!g) return;
  const int32_t x = TdGI32(args, 1);
  const int32_t y = TdGI32(args, 2);
  // The coordinates go on unchecked, as bounds are left to CDS_Grid. OpCell also receives the
  // grid's number, which the object alone does not supply here.
  g->OpCell(TdGI32(args, 0), Op, x, y, args[3]);
}

template <int32_t Op>
void F_GridOpRegion(RValue&, CInstance*, CInstance*, int, RValue* args) {
  CDS_Grid* g = GridArg(args);
  if (!g) return;
  const int32_t x1 = TdGI32(args, 1), y1 = TdGI32(args, 2), x2 = TdGI32(args, 3), y2 = TdGI32(args, 4);
  // The operand is passed as the RValue it came in, not converted to a number, so DS_GRID_OP_SET
  // can store values of other kinds.
  g->OpRegion(Op, x1, y1, x2, y2, args[5]);
}

template <int32_t Op>
void F_GridOpDisk(RValue&, CInstance*, CInstance*, int, RValue* args) {
  CDS_Grid* g = GridArg(args);
  if (!g) return;
  // Centre and radius stay doubles, unlike region corners: a radius of 2.5 reaches OpDisk as 2.5.
  const double cx = TdGR(args, 1), cy = TdGR(args, 2), r = TdGR(args, 3);
  g->OpDisk(Op, cx, cy, r, args[4]);
}

template <int32_t Op>
void F_GridOpGridRegion(RValue&, CInstance*, CInstance*, int, RValue* args) {
  CDS_Grid* g = GridArg(args, 0);
  CDS_Grid* source = GridArg(args, 1);
  // Both arguments may name one grid, in which case OpGridRegion is handed its own object as the
  // source.
  if (!g || !source) return;
  const int32_t x1 = TdGI32(args, 2), y1 = TdGI32(args, 3), x2 = TdGI32(args, 4), y2 = TdGI32(args, 5);
  const int32_t xpos = TdGI32(args, 6), ypos = TdGI32(args, 7);
  g->OpGridRegion(Op, *source, x1, y1, x2, y2, xpos, ypos);
}

// Region statistics: (grid, x1, y1, x2, y2) into the result.
template <void (CDS_Grid::*Stat)(RValue&, int32_t, int32_t, int32_t, int32_t)>
void F_GridRegionStat(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  CDS_Grid* g = GridArg(args);
  if (!g) return;
  const int32_t x1 = TdGI32(args, 1), y1 = TdGI32(args, 2), x2 = TdGI32(args, 3), y2 = TdGI32(args, 4);
  (g->*Stat)(result, x1, y1, x2, y2);
}

// Disk statistics: (grid, xm, ym, r) into the result.
template <void (CDS_Grid::*Stat)(RValue&, double, double, double)>
void F_GridDiskStat(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  CDS_Grid* g = GridArg(args);
  if (!g) return;
  const double cx = TdGR(args, 1), cy = TdGR(args, 2), r = TdGR(args, 3);
  (g->*Stat)(result, cx, cy, r);
}

// The member function is a template argument, so each search gets its own plain function that fits
// the builtin table. Any method used here must have exactly this signature.
template <void (CDS_Grid::*Search)(RValue&, int32_t, int32_t, int32_t, int32_t, const RValue&)>
void F_GridRegionSearch(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  CDS_Grid* g = GridArg(args);
  if (!g) return;
  const int32_t x1 = TdGI32(args, 1), y1 = TdGI32(args, 2), x2 = TdGI32(args, 3), y2 = TdGI32(args, 4);
  (g->*Search)(result, x1, y1, x2, y2, args[5]);
}

// A disk takes three numbers where a region takes four, so the value sought is args[4] here and
// args[5] in the region form.
template <void (CDS_Grid::*Search)(RValue&, double, double, double, const RValue&)>
void F_GridDiskSearch(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  CDS_Grid* g = GridArg(args);
  if (!g) return;
  const double cx = TdGR(args, 1), cy = TdGR(args, 2), r = TdGR(args, 3);
  (g->*Search)(result, cx, cy, r, args[4]);
}

void F_GridShuffle(RValue&, CInstance*, CInstance*, int, RValue* args) {
  if (CDS_Grid* g = GridArg(args)) g->Shuffle();
}

void F_GridSort(RValue&, CInstance*, CInstance*, int, RValue* args) {
  CDS_Grid* g = GridArg(args);
  if (!g) return;
  const int32_t column = TdGI32(args, 1);
  // The script's flag becomes a sign: true gives 1 and false gives -1.
  g->Sort(column, TdGB(args, 2) ? 1 : -1);
}

void F_GridWrite(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  // The text from Write is passed on with its ownership; DS_SetTextResult frees it.
  if (CDS_Grid* g = GridArg(args)) DS_SetTextResult(result, g->Write());
}

void F_GridRead(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
  CDS_Grid* g = GridArg(args);
  if (!g) return;
  const char* text = TdGS(args, 1);
  g->Read(text, DS_ArgLegacy(argc, args));
}

// ds_grid_to_mp_grid(grid, motion-planning grid [, callable]): the motion-planning code does the
// work; until it exists the call is refused.
void F_GridToMpGrid(RValue&, CInstance* self, CInstance* other, int argc, RValue* args) {
  const int32_t grid = Real_TruncInt32(TdGR(args, 0));
  const int32_t mpGrid = Real_TruncInt32(TdGR(args, 1));
  // A missing third argument becomes a null callable, and args[2] is left unread.
  RValue* callable = argc > 2 ? Arg_GetCallable(args, 2, self, other) : nullptr;
  if (auto work = DS_Hooks().mpGridFromDSGrid) {
    // The hook takes the motion-planning grid first, the reverse of the script's order. Both are
    // bare indices, so swapping them would still compile.
    work(mpGrid, grid, callable, self, other);
    return;
  }
  Error_Report("ds_grid_to_mp_grid :: Error, grid sizes do not match");
}

// The last field is the argument count, with -1 for ds_grid_to_mp_grid, which accepts two or
// three. DS_SetGridAccessors finds ds_grid_set and ds_grid_get by these names, so a rename has to
// be made in both places.
const BuiltinFunctionEntry kGridBuiltins[] = {
    {"ds_grid_create", F_GridCreate, 2},
    {"ds_grid_destroy", F_GridDestroy, 1},
    {"ds_grid_copy", F_GridCopy, 2},
    {"ds_grid_resize", F_GridResize, 3},
    {"ds_grid_width", F_GridWidth, 1},
    {"ds_grid_height", F_GridHeight, 1},
    {"ds_grid_clear", F_GridClear, 2},
    {"ds_grid_set", F_GridSetStrict<0>, 4},
    {"ds_grid_set_pre", F_GridSetStrict<1>, 4},
    {"ds_grid_set_post", F_GridSetStrict<2>, 4},
    {"ds_grid_get", F_GridGetStrict, 3},
    {"ds_grid_add", F_GridOpCell<DS_GRID_OP_ADD>, 4},
    {"ds_grid_multiply", F_GridOpCell<DS_GRID_OP_MULTIPLY>, 4},
    {"ds_grid_set_region", F_GridOpRegion<DS_GRID_OP_SET>, 6},
    {"ds_grid_add_region", F_GridOpRegion<DS_GRID_OP_ADD>, 6},
    {"ds_grid_multiply_region", F_GridOpRegion<DS_GRID_OP_MULTIPLY>, 6},
    {"ds_grid_set_disk", F_GridOpDisk<DS_GRID_OP_SET>, 5},
    {"ds_grid_add_disk", F_GridOpDisk<DS_GRID_OP_ADD>, 5},
    {"ds_grid_multiply_disk", F_GridOpDisk<DS_GRID_OP_MULTIPLY>, 5},
    {"ds_grid_set_grid_region", F_GridOpGridRegion<DS_GRID_OP_SET>, 8},
    {"ds_grid_add_grid_region", F_GridOpGridRegion<DS_GRID_OP_ADD>, 8},
    {"ds_grid_multiply_grid_region", F_GridOpGridRegion<DS_GRID_OP_MULTIPLY>, 8},
    {"ds_grid_get_sum", F_GridRegionStat<&CDS_Grid::GetSum>, 5},
    {"ds_grid_get_max", F_GridRegionStat<&CDS_Grid::GetMax>, 5},
    {"ds_grid_get_min", F_GridRegionStat<&CDS_Grid::GetMin>, 5},
    {"ds_grid_get_mean", F_GridRegionStat<&CDS_Grid::GetMean>, 5},
    {"ds_grid_get_disk_sum", F_GridDiskStat<&CDS_Grid::GetDiskSum>, 4},
    {"ds_grid_get_disk_max", F_GridDiskStat<&CDS_Grid::GetDiskMax>, 4},
    {"ds_grid_get_disk_min", F_GridDiskStat<&CDS_Grid::GetDiskMin>, 4},
    {"ds_grid_get_disk_mean", F_GridDiskStat<&CDS_Grid::GetDiskMean>, 4},
    {"ds_grid_value_exists", F_GridRegionSearch<&CDS_Grid::ValueExists>, 6},
    {"ds_grid_value_x", F_GridRegionSearch<&CDS_Grid::ValueX>, 6},
    {"ds_grid_value_y", F_GridRegionSearch<&CDS_Grid::ValueY>, 6},
    {"ds_grid_value_disk_exists", F_GridDiskSearch<&CDS_Grid::ValueDiskExists>, 5},
    {"ds_grid_value_disk_x", F_GridDiskSearch<&CDS_Grid::ValueDiskX>, 5},
    {"ds_grid_value_disk_y", F_GridDiskSearch<&CDS_Grid::ValueDiskY>, 5},
    {"ds_grid_shuffle", F_GridShuffle, 1},
    {"ds_grid_sort", F_GridSort, 3},
    {"ds_grid_write", F_GridWrite, 1},
    {"ds_grid_read", F_GridRead, 2},
    {"ds_grid_to_mp_grid", F_GridToMpGrid, -1},
};

}  // namespace

BuiltinTable DS_GridBuiltins() { return BuiltinTable_Of(kGridBuiltins); }

void DS_SetGridAccessors(bool strict) {
  // The direct entries read this mode on each miss, so it has to change along with the two
  // routines below.
  DS_SetStrictMode(strict);
  // Only the plain setter and getter are swapped; ds_grid_set_pre and ds_grid_set_post keep their
  // message in either mode.
  BuiltinFunction_Replace("ds_grid_set", strict ? F_GridSetStrict<0> : F_GridSetFast);
  BuiltinFunction_Replace("ds_grid_get", strict ? F_GridGetStrict : F_GridGetFast);
}

int32_t DS_GridCreateDirect(int32_t width, int32_t height) {
  // Zero is allowed: 0 x 5 makes a grid without cells, while -1 x 5 is refused before anything is
  // allocated.
  if (width < 0 || height < 0) {
    Error_Report("ds_grid_create :: invalid ds_grid size (%d, %d)", width, height);
    return -1;
  }
  auto* g = new CDS_Grid(width, height);
  // Null cells count as a failure only when both sides are above 0, so an empty 0 x 5 grid is kept
  // and a 4 x 3 one without cells is not.
  if (g && width > 0 && height > 0 && !g->cells) {
    delete g;  // no cells for it: a grid of 0 x 0 would pass for the one asked for
    g = nullptr;
  }
  const int32_t index = DS_AddToTable(DS_KIND_GRID, g);
  if (index < 0) {
    // Without a slot nothing else owns the grid, so it is freed here. Deleting null does nothing,
    // which covers the grid already dropped above.
    delete g;
    Error_Report("ds_grid_create :: no memory for a ds_grid of %d x %d", width, height);
  }
  // Still negative after a failure whose error returned, which is what F_GridCreate tests for.
  return index;
}

RValue& DS_GridGetDirect(RValue& result, int32_t grid, int32_t x, int32_t y) {
  // Set first so that a bad grid and bad coordinates both come back as undefined, not as the
  // caller's old value.
  result.SetUndefined();
  CDS_Grid* g = DirectGrid(grid);
  if (!g) return result;
  if (const RValue* cell = g->Cell(x, y)) RValue::Assign(result, *cell);
  else if (DS_StrictMode()) OutOfBounds("reading", grid, x, y, *g);
  return result;
}

void DS_GridSetDirect(int32_t grid, int32_t x, int32_t y, const RValue& value) {
  CDS_Grid* g = DirectGrid(grid);
  if (!g) return;
  // The cell is looked up before writing so that a miss can be told apart and, in strict mode,
  // reported.
  if (g->Cell(x, y)) g->SetCell(x, y, value);
  else if (DS_StrictMode()) OutOfBounds("writing", grid, x, y, *g);
}
