// The path builtins: a path is read as a path reference or index against the path table (both
// errors); a missing path makes the getters return their default and the setters do nothing.
#include "runtime/code/arguments.h"
#include "runtime/core/error_report.h"
#include "runtime/core/metering/metered_creations.h"
#include "runtime/world/paths/path.h"
#include "runtime/resources/resource_internal.h"

using namespace res;

namespace {

// Lets scripts create, read, edit, copy and delete paths. PathIndex turns the first argument into
// a table index, reporting one outside the table, and PathArg turns that into a CPath pointer,
// which is null for a missing path. PathGetter and PathSetter wrap these steps and call a lambda
// that reads the remaining arguments, so those are read only if the path exists. Routines that
// create a path pass the new index through Noted.
int32_t PathIndex(RValue* args, int i) { return AssetArg(args, i, REFTYPE_PATH, Read::Full, Path_GetCount()); }
// The result must be tested for null at each use, since an index inside the table can still have
// no path behind it.
CPath* PathArg(RValue* args, int i) { return Path_Get(PathIndex(args, i)); }

// A getter of n arguments (the path first) with its default.
template <typename Get>
void PathGetter(RValue& result, int argc, RValue* args, int n, double fallback, Get get) {
  // The fallback is written first and survives a wrong count or a missing path. The count n
  // includes the path itself, so a getter with one extra argument passes 2.
  Real(result, fallback);
  if (!Count(argc, n)) return;
  if (const CPath* p = PathArg(args, 0)) Real(result, get(p, args));
}
// A setter of n arguments (the path first).
template <typename Set>
void PathSetter(int argc, RValue* args, int n, Set set) {
  if (!Count(argc, n)) return;
  if (CPath* p = PathArg(args, 0)) set(p, args);
}

// A path the code made, which a failed bounded run (a debugger's watch) takes back.
int32_t Noted(int32_t index) {
  // (A path is given out as a number.)
  if (index >= 0)
    Metered_NoteCreated([](int64_t made) { Path_Delete(int32_t(made)); }, index, MeteredName::Number(REFTYPE_PATH, index));
  // A negative index is returned without being noted, because there is no path to take back.
  return index;
}

}  // namespace

RES_FN(F_PathExists) {
  RES_UNUSED;
  Real(result, 0);
  if (!Count(argc, 1)) return;
  // The quiet read leaves out the range test, so an index that is out of range simply answers 0
  // without that error.
  Real(result, Path_Exists(AssetArg(args, 0, REFTYPE_PATH, Read::Quiet, 0)) ? 1 : 0);
}
RES_FN(F_PathGetName) {
  RES_UNUSED;
  if (!Count(argc, 1)) return;
  Text(result, Path_GetName(AssetArg(args, 0, REFTYPE_PATH, Read::TypeOnly, 0)));
}
RES_FN(F_PathGetLength) {
  RES_UNUSED;
  PathGetter(result, argc, args, 1, -1, [](const CPath* p, RValue*) { return p->GetLength(); });
}
RES_FN(F_PathGetKind) {
  RES_UNUSED;
  PathGetter(result, argc, args, 1, -1, [](const CPath* p, RValue*) { return p->GetKind(); });
}
RES_FN(F_PathGetClosed) {
  RES_UNUSED;
  // The default is 0 here and not -1, so a missing path reads as one that is not closed.
  PathGetter(result, argc, args, 1, 0, [](const CPath* p, RValue*) { return p->GetClosed() ? 1 : 0; });
}
RES_FN(F_PathGetPrecision) {
  RES_UNUSED;
  PathGetter(result, argc, args, 1, -1, [](const CPath* p, RValue*) { return p->GetPrecision(); });
}
RES_FN(F_PathGetNumber) {
  RES_UNUSED;
  PathGetter(result, argc, args, 1, -1, [](const CPath* p, RValue*) { return p->GetNumberOfPoints(); });
}
RES_FN(F_PathGetPointX) {
  RES_UNUSED;
  // The second argument is a whole-number point index, given to GetPoint as it stands; this
  // routine does no range test of its own.
  PathGetter(result, argc, args, 2, -1, [](const CPath* p, RValue* a) { return p->GetPoint(TdGI32(a, 1)).x; });
}
RES_FN(F_PathGetPointY) {
  RES_UNUSED;
  PathGetter(result, argc, args, 2, -1, [](const CPath* p, RValue* a) { return p->GetPoint(TdGI32(a, 1)).y; });
}
RES_FN(F_PathGetPointSpeed) {
  RES_UNUSED;
  PathGetter(result, argc, args, 2, -1, [](const CPath* p, RValue* a) { return p->GetPoint(TdGI32(a, 1)).speed; });
}
RES_FN(F_PathGetX) {
  RES_UNUSED;
  // Unlike the point getters, this one reads its argument as a float, so fractions reach GetX; the
  // y and speed forms below do the same.
  PathGetter(result, argc, args, 2, -1, [](const CPath* p, RValue* a) { return p->GetX(TdGF(a, 1)); });
}
RES_FN(F_PathGetY) {
  RES_UNUSED;
  PathGetter(result, argc, args, 2, -1, [](const CPath* p, RValue* a) { return p->GetY(TdGF(a, 1)); });
}
RES_FN(F_PathGetSpeed) {
  RES_UNUSED;
  PathGetter(result, argc, args, 2, -1, [](const CPath* p, RValue* a) { return p->GetSpeed(TdGF(a, 1)); });
}
RES_FN(F_PathSetKind) {
  RES_UNUSED;
  PathSetter(argc, args, 2, [](CPath* p, RValue* a) { p->SetKind(TdGI32(a, 1)); });
}
RES_FN(F_PathSetClosed) {
  RES_UNUSED;
  PathSetter(argc, args, 2, [](CPath* p, RValue* a) { p->SetClosed(TdGB(a, 1)); });
}
RES_FN(F_PathSetPrecision) {
  RES_UNUSED;
  PathSetter(argc, args, 2, [](CPath* p, RValue* a) { p->SetPrecision(TdGI32(a, 1)); });
}
RES_FN(F_PathAdd) {
  RES_UNUSED;
  Real(result, -1);
  if (!Count(argc, 0)) return;
  // If no path could be added, the negative index becomes the result unchanged.
  Real(result, Noted(Path_Add()));
}
RES_FN(F_PathDuplicate) {
  RES_UNUSED;
  // Failed checks leave 0 as the result, where path_add starts from -1.
  Real(result, 0);
  if (!Count(argc, 1)) return;
  const int32_t index = PathIndex(args, 0);
  if (!Path_Exists(index)) {
    Error_Report("Trying to duplicate non-existing path.");
    return;
  }
  Real(result, Noted(Path_Duplicate(index)));
}
RES_FN(F_PathAssign) {
  RES_UNUSED;
  if (!Count(argc, 2)) return;
  // The target is read before the source, so if both are out of range the target's error comes
  // first.
  const int32_t target = PathIndex(args, 0), source = PathIndex(args, 1);
  if (!Path_Assign(target, source)) Error_Report("Error assigning a path.");
}
RES_FN(F_PathAppend) {
  RES_UNUSED;
  if (!Count(argc, 2)) return;
  // Both paths are looked up before either is tested. Nothing stops the same path being given
  // twice, so Append can receive its own target as the source.
  CPath* target = PathArg(args, 0);
  const CPath* source = PathArg(args, 1);
  if (!target) Error_Report("Appending to non-existing path.");
  else if (!source) Error_Report("Appending a non-existing path.");
  else if (!target->Append(source)) Error_Report("Out of memory: unable to append to a path.");
}
RES_FN(F_PathDelete) {
  RES_UNUSED;
  Real(result, 0);
  if (!Count(argc, 1)) return;
  const int32_t index = PathIndex(args, 0);
  // PathIndex has already reported an index outside the table and returned -1; this test also
  // covers a slot inside the table with no path.
  if (!Path_Exists(index)) {
    Error_Report("Trying to delete non-existing path.");
    return;
  }
  Real(result, Path_Delete(index) ? 1 : 0);
}
RES_FN(F_PathAddPoint) {
  RES_UNUSED;
  // a[0] is the path, so the point's own values start at a[1]. The count of 4 is therefore the
  // path plus three floats.
  PathSetter(argc, args, 4, [](CPath* p, RValue* a) { p->AddPoint(TdGF(a, 1), TdGF(a, 2), TdGF(a, 3)); });
}
RES_FN(F_PathInsertPoint) {
  RES_UNUSED;
  // The point index comes first as a whole number and the three floats follow, one place later
  // than in path_add_point. path_change_point takes the same layout.
  PathSetter(argc, args, 5,
         [](CPath* p, RValue* a) { p->InsertPoint(TdGI32(a, 1), TdGF(a, 2), TdGF(a, 3), TdGF(a, 4)); });
}
RES_FN(F_PathChangePoint) {
  RES_UNUSED;
  PathSetter(argc, args, 5,
         [](CPath* p, RValue* a) { p->ChangePoint(TdGI32(a, 1), TdGF(a, 2), TdGF(a, 3), TdGF(a, 4)); });
}
RES_FN(F_PathDeletePoint) {
  RES_UNUSED;
  PathSetter(argc, args, 2, [](CPath* p, RValue* a) { p->DeletePoint(TdGI32(a, 1)); });
}
RES_FN(F_PathClearPoints) {
  RES_UNUSED;
  PathSetter(argc, args, 1, [](CPath* p, RValue*) { p->Clear(); });
}
RES_FN(F_PathReverse) {
  RES_UNUSED;
  PathSetter(argc, args, 1, [](CPath* p, RValue*) { p->Reverse(); });
}
RES_FN(F_PathMirror) {
  RES_UNUSED;
  PathSetter(argc, args, 1, [](CPath* p, RValue*) { p->Mirror(); });
}
RES_FN(F_PathFlip) {
  RES_UNUSED;
  PathSetter(argc, args, 1, [](CPath* p, RValue*) { p->Flip(); });
}
RES_FN(F_PathRotate) {
  RES_UNUSED;
  // The setters for rotating, scaling and shifting read floats and change the path in place;
  // path_duplicate beforehand keeps the original.
  PathSetter(argc, args, 2, [](CPath* p, RValue* a) { p->Rotate(TdGF(a, 1)); });
}
RES_FN(F_PathRescale) {
  RES_UNUSED;
  PathSetter(argc, args, 3, [](CPath* p, RValue* a) { p->Scale(TdGF(a, 1), TdGF(a, 2)); });
}
RES_FN(F_PathShift) {
  RES_UNUSED;
  PathSetter(argc, args, 3, [](CPath* p, RValue* a) { p->Shift(TdGF(a, 1), TdGF(a, 2)); });
}
