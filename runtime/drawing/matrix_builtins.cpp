// The matrix_* and matrix_stack_* builtins. A matrix reaches scripts as an array of 16 reals in
// the graphics core's layout (row-major, row vectors on the left: A x B applies A first); every
// value goes through a 32-bit float on the way in and out, so results carry float precision.
#include <cmath>

#include "runtime/code/arguments.h"
#include "runtime/core/error_report.h"
#include "runtime/drawing/array_routines.h"
#include "runtime/drawing/graphics3d_builtins.h"
#include "runtime/drawing/matrix_stack.h"
#include "runtime/graphics/matrix.h"

namespace {

#define MATRIX_FN(name) void name(RValue& r, CInstance*, CInstance*, int argc, RValue* a)

// Pi / 180, so 180 degrees becomes about 3.14159 radians.
constexpr float kMatrixDegToRad = 0.017453292f;

// Widening a float to a double is exact, so the script sees precisely the value the float matrix
// holds.
void SetMatrixResult(RValue& r, const Matrix44& m) {
  double v[16];
  for (int i = 0; i < 16; ++i) v[i] = double(m.m[i]);
  Array_CreateReals(r, 16, v);
}

// The array record of a value, or null when it is not an array.
const ArrayRecord* ArrayOf(const RValue& v) { return v.Kind() == VALUE_ARRAY ? v.pArray : nullptr; }

// The first 16 items of an array (the caller has checked there are 16) as floats.
Matrix44 MatrixFromArray(const ArrayRecord* array) {
  Matrix44 m;
  for (int i = 0; i < 16; ++i) m.m[i] = float(array->items[i].AsReal());
  return m;
}
// A matrix argument: an array of exactly 16 values.
bool MatrixArg(const RValue& v, Matrix44* out) {
  // Writes *out only on success; on false the caller's matrix is as it was.
  const ArrayRecord* array = ArrayOf(v);
  if (!array || array->length != 16) return false;
  *out = MatrixFromArray(array);
  return true;
}

MATRIX_FN(F_MatrixGet) {
  const int32_t type = TdGI32(a, 0);
  // The two-sided test covers the whole range from MATRIX_VIEW to MATRIX_WORLD, so it depends on
  // the matrix type constants being consecutive. On an error r is not written.
  if (type < MATRIX_VIEW || type > MATRIX_WORLD) return Error_Report("Illegal matrix type");
  Matrix44 m;
  Graphics_GetMatrix(type, &m);
  SetMatrixResult(r, m);
}

MATRIX_FN(F_MatrixSet) {
  const int32_t type = TdGI32(a, 0);
  if (type < MATRIX_VIEW || type > MATRIX_WORLD) return Error_Report("Illegal matrix type");
  // The type and the length are tested apart, because each has its own message, and both before
  // MatrixFromArray, which reads 16 items without checking.
  const ArrayRecord* array = ArrayOf(a[1]);
  if (!array) return Error_Report("Illegal argument type, expecting matrix");
  if (array->length != 16) return Error_Report("Illegal matrix");
  const Matrix44 m = MatrixFromArray(array);
  // The visible area is computed from the view and the projection, so a new world matrix needs no
  // recomputation.
  if (type == MATRIX_WORLD) return Graphics_SetMatrix(MATRIX_WORLD, m);
  if (type == MATRIX_PROJECTION) {
    // A new projection is paired with the view already in force to work out the visible area
    // again.
    Matrix44 view;
    Graphics_GetMatrix(MATRIX_VIEW, &view);
    Graphics_SetMatrix(MATRIX_PROJECTION, m);
    return View_ComputeVisibleArea(view, m, nullptr, nullptr);
  }
  // A new view culls against the projection flipped vertically (P x diag(1, -1, 1, 1)).
  Matrix44 projection;
  Graphics_GetMatrix(MATRIX_PROJECTION, &projection);
  // Negates column 1, that is items 1, 5, 9 and 13. This changes the local copy used for culling;
  // the projection held by the graphics core stays as it is.
  for (int row = 0; row < 4; ++row) projection.m[row * 4 + 1] = -projection.m[row * 4 + 1];
  Graphics_SetMatrix(MATRIX_VIEW, m);
  View_ComputeVisibleArea(m, projection, nullptr, nullptr);
}

MATRIX_FN(F_MatrixBuildIdentity) { SetMatrixResult(r, Matrix44::Identity()); }

MATRIX_FN(F_MatrixBuild) {
  // Checked first because the loop below reads a[0] to a[8] unconditionally.
  if (argc != 9) return Error_Report("Illegal argument count or type");
  float v[9];
  for (int i = 0; i < 9; ++i) v[i] = TdGF(a, i);
  // The angles are negated before their sine and cosine.
  const float sx = std::sin(-v[3] * kMatrixDegToRad), cx = std::cos(-v[3] * kMatrixDegToRad);
  const float sy = std::sin(-v[4] * kMatrixDegToRad), cy = std::cos(-v[4] * kMatrixDegToRad);
  const float sz = std::sin(-v[5] * kMatrixDegToRad), cz = std::cos(-v[5] * kMatrixDegToRad);
  const float xs = v[6], ys = v[7], zs = v[8];
  Matrix44 m;
  // Written out as one product: rotation about y, then x, then z, then the scale, then the
  // translation. Each scale multiplies a whole column, so it acts along the axes after rotation.
  // With a z angle of 90 and xs = 2, sz is -1 and cz is 0, so m[4] is 2 and the point (0, 1, 0)
  // goes to (2, 0, 0).
  m.m[0] = (cz * cy - sx * sz * sy) * xs, m.m[1] = (sz * cy + sx * cz * sy) * ys, m.m[2] = -sy * cx * zs, m.m[3] = 0;
  m.m[4] = -sz * cx * xs, m.m[5] = cz * cx * ys, m.m[6] = sx * zs, m.m[7] = 0;
  m.m[8] = (sx * sz * cy + cz * sy) * xs, m.m[9] = (sz * sy - sx * cz * cy) * ys, m.m[10] = cy * cx * zs;
  m.m[11] = 0;
  // With row vectors the translation sits in the last row, untouched by the rotation and the
  // scale.
  m.m[12] = v[0], m.m[13] = v[1], m.m[14] = v[2], m.m[15] = 1;
  SetMatrixResult(r, m);
}

MATRIX_FN(F_MatrixBuildLookAt) {
  Matrix44 m;
  Matrix_BuildLookAt(&m, {TdGF(a, 0), TdGF(a, 1), TdGF(a, 2)}, {TdGF(a, 3), TdGF(a, 4), TdGF(a, 5)},
                     {TdGF(a, 6), TdGF(a, 7), TdGF(a, 8)});
  SetMatrixResult(r, m);
}
MATRIX_FN(F_MatrixBuildOrtho) {
  Matrix44 m;
  Matrix_BuildOrtho(&m, TdGF(a, 0), TdGF(a, 1), TdGF(a, 2), TdGF(a, 3));
  SetMatrixResult(r, m);
}
MATRIX_FN(F_MatrixBuildPerspective) {
  const float w = TdGF(a, 0), h = TdGF(a, 1), n = TdGF(a, 2), f = TdGF(a, 3);
  // Exactly zero is refused, before the matrix is built; a negative width or height passes.
  if (w == 0 || h == 0)
    return Error_Report("matrix_build_projection_perspective() - can't have width or height of zero");
  Matrix44 m;
  Matrix_BuildPerspective(&m, w, h, n, f);
  SetMatrixResult(r, m);
}
MATRIX_FN(F_MatrixBuildPerspectiveFov) {
  const float fov = TdGF(a, 0), aspect = TdGF(a, 1), n = TdGF(a, 2), f = TdGF(a, 3);
  if (fov == 0 || aspect == 0)
    return Error_Report("matrix_build_projection_perspective_fov() - can't have fov or aspect of zero");
  Matrix44 m;
  // Scripts give the field of view in degrees and the builder gets radians: 60 becomes about
  // 1.047. The aspect is passed on as it is.
  Matrix_BuildPerspectiveFov(&m, fov * kMatrixDegToRad, aspect, n, f);
  SetMatrixResult(r, m);
}

MATRIX_FN(F_MatrixMultiply) {
  if (argc != 2) return Error_Report("Illegal argument count expected 2 got %d", argc);
  const ArrayRecord* left = ArrayOf(a[0]);
  const ArrayRecord* right = ArrayOf(a[1]);
  if (!left || !right) return Error_Report("Illegal argument type expected array");
  if (left->length != 16 || right->length != 16) return Error_Report("Illegal matrix expected array with 16 elements");
  Matrix44 product;
  // The first argument is the left factor, so its transform is the one applied first.
  Matrix_Multiply(&product, MatrixFromArray(left), MatrixFromArray(right));
  SetMatrixResult(r, product);
}

MATRIX_FN(F_MatrixTransformVertex) {
  // An array shorter than a matrix is refused like a non-array: the 16 values are never read
  // past its end.
  const ArrayRecord* array = ArrayOf(a[0]);
  if (!array || array->length < 16) return Error_Report("Illegal argument type");
  const Matrix44 m = MatrixFromArray(array);
  const float x = TdGF(a, 1), y = TdGF(a, 2), z = TdGF(a, 3);
  // With four arguments there is no a[4] to read, and w = 1 makes the vertex a point that the
  // translation row moves.
  const float w = argc == 4 ? 1.0f : TdGF(a, 4);
  double v[4];
  // Item c is the row vector (x, y, z, w) times column c. For a matrix that only translates by
  // (10, 20, 0), the vertex (1, 2, 3) with w = 1 gives (11, 22, 3); with w = 0 it stays (1, 2, 3).
  // No division by the resulting w takes place.
  for (int c = 0; c < 4; ++c) v[c] = double(m.m[c] * x + m.m[4 + c] * y + m.m[8 + c] * z + m.m[12 + c] * w);
  // The result has as many items as the vertex that was passed: three without a w, four with one.
  Array_CreateReals(r, argc == 4 ? 3 : 4, v);
}

// ---- the matrix stack -------------------------------------------------------------------------

MATRIX_FN(F_MatrixStackPush) {
  // The top must be raised before either fill below, since both read the slot under the new top.
  if (!MatrixStack_Raise()) return Error_Report("matrix_stack_push() - stack is full");
  if (argc == 0) return MatrixStack_CopyPrevious();
  // On a bad argument the top stays raised and its slot keeps what it held.
  const ArrayRecord* array = ArrayOf(a[0]);
  if (!array) return Error_Report("matrix_stack_push() - argument must be matrix");
  if (array->length != 16) return Error_Report("matrix_stack_push() - matrix not valid");
  // The argument is the left factor, so it acts before the transforms already gathered on the
  // stack.
  MatrixStack_MultiplyPrevious(MatrixFromArray(array));
}
MATRIX_FN(F_MatrixStackPop) { MatrixStack_Pop(); }
MATRIX_FN(F_MatrixStackSet) {
  // argc is tested first, so a[0] is not looked at when no argument was passed.
  if (argc != 1 || !ArrayOf(a[0])) return Error_Report("matrix_stack_set() - expects matrix");
  Matrix44 m;
  // The value is known to be an array by now, so this can fail only on a length other than 16.
  if (!MatrixArg(a[0], &m)) return Error_Report("matrix_stack_set() - Illegal matrix");
  MatrixStack_SetTop(m);
}
MATRIX_FN(F_MatrixStackClear) { MatrixStack_Clear(); }
MATRIX_FN(F_MatrixStackTop) { SetMatrixResult(r, MatrixStack_Top()); }
// Empty means that the top is back at the base slot, whatever matrix that slot holds: a
// matrix_stack_set at the base does not make this 0.
MATRIX_FN(F_MatrixStackIsEmpty) { r = MatrixStack_TopIndex() == 0 ? 1.0 : 0.0; }

const BuiltinFunctionEntry kMatrix[] = {
    {"matrix_get", F_MatrixGet, 1},
    {"matrix_set", F_MatrixSet, 2},
    {"matrix_build_identity", F_MatrixBuildIdentity, 0},
    {"matrix_build", F_MatrixBuild, 9},
    {"matrix_build_lookat", F_MatrixBuildLookAt, 9},
    {"matrix_build_projection_ortho", F_MatrixBuildOrtho, 4},
    {"matrix_build_projection_perspective", F_MatrixBuildPerspective, 4},
    {"matrix_build_projection_perspective_fov", F_MatrixBuildPerspectiveFov, 4},
    {"matrix_multiply", F_MatrixMultiply, 2},
    {"matrix_transform_vertex", F_MatrixTransformVertex, 4},
};
const BuiltinFunctionEntry kMatrixStack[] = {
    {"matrix_stack_push", F_MatrixStackPush, 0}, {"matrix_stack_pop", F_MatrixStackPop, 0},
    {"matrix_stack_set", F_MatrixStackSet, 1},   {"matrix_stack_clear", F_MatrixStackClear, 0},
    {"matrix_stack_top", F_MatrixStackTop, 0},   {"matrix_stack_is_empty", F_MatrixStackIsEmpty, 0},
};

}  // namespace

BuiltinTable Graphics3D_MatrixBuiltins() { return BuiltinTable_Of(kMatrix); }
BuiltinTable Graphics3D_MatrixStackBuiltins() { return BuiltinTable_Of(kMatrixStack); }
