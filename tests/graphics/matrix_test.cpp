/*
 * Checks the matrix builders, multiplication, inversion and rectangle bounds as plain calls, then
 * the matrix slots, camera area and frustum planes on a recording display. Slots are compared byte
 * for byte where the same arithmetic must have produced them, and within a tolerance where
 * rounding may differ. The results land in globals such as g_VisibleArea and g_ViewRect, so each
 * check has to follow directly on the call that fills them.
 */
#include <cmath>
#include <cstring>

#include "graphics_fixture.h"
#include "runtime/graphics/matrix.h"
#include "runtime/graphics/state_manager.h"
#include "runtime/graphics/vertex_builder.h"

namespace {

// Compares bits, not values: a negative zero in any element would fail, so a builder has to write
// the identity exactly.
bool IsIdentity(const Matrix44& m) {
  Matrix44 id = Matrix44::Identity();
  return memcmp(&m, &id, sizeof m) == 0;
}

TEST(MatrixBuilders, DegenerateArgumentsGiveTheIdentity) {
  Matrix44 m;
  // A zero width, a zero height and equal near and far distances: each would put a zero under one
  // of the divisions.
  const float cases[][4] = {{0, 10, 1, 2}, {10, 0, 1, 2}, {10, 10, 3, 3}};
  for (auto& c : cases) {
    Matrix_BuildOrtho(&m, c[0], c[1], c[2], c[3]);
    EXPECT_TRUE(IsIdentity(m));
    Matrix_BuildPerspective(&m, c[0], c[1], c[2], c[3]);
    EXPECT_TRUE(IsIdentity(m));
    Matrix_BuildPerspectiveFov(&m, c[0], c[1], c[2], c[3]);
    EXPECT_TRUE(IsIdentity(m));
  }
  // A negative height is not degenerate; it only flips the sign of the y scale.
  Matrix_BuildOrtho(&m, 640, -480, 1, 32000);
  EXPECT_FLOAT_EQ(m.m[0], 2.0f / 640);
  EXPECT_FLOAT_EQ(m.m[5], -2.0f / 480);
  EXPECT_FLOAT_EQ(m.m[14], 1.0f / (1 - 32000));
}

TEST(MatrixBuilders, RowVectorConventionAndInverse) {
  Matrix44 t = Matrix44::Identity();
  t.m[12] = 5, t.m[13] = -3, t.m[14] = 2;
  Matrix44 r;
  Matrix_BuildRotationZ(&r, 90);
  Matrix44 tr;
  Matrix_Multiply(&tr, t, r);  // translate first, then rotate
  // (1, 0, 0) -> (6, -3, 0) -> rows (c, -s), (s, c): (6c - 3s, -6s - 3c) = (-3, -6)
  float x = 1 * tr.m[0] + tr.m[12], y = 1 * tr.m[1] + tr.m[13];
  EXPECT_NEAR(x, -3.0f, 1e-5);
  EXPECT_NEAR(y, -6.0f, 1e-5);

  Matrix44 inv = tr;
  ASSERT_TRUE(Matrix_Invert(&inv));
  Matrix44 prod;
  Matrix_Multiply(&prod, tr, inv);
  // Elements 0, 5, 10 and 15 are the diagonal, hence the multiples of 5.
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(prod.m[i], (i % 5 == 0) ? 1.0f : 0.0f, 1e-5) << i;

  Matrix44 singular{};
  singular.m[0] = 1;  // determinant exactly 0
  Matrix44 copy = singular;
  EXPECT_FALSE(Matrix_Invert(&singular));
  EXPECT_EQ(memcmp(&singular, &copy, sizeof copy), 0);

  // The destination is also both operands, so a product written in place would read elements it
  // had already overwritten.
  Matrix44 a = tr;
  Matrix_MultiplyAliasSafe(&a, a, a);
  Matrix44 want;
  Matrix_Multiply(&want, tr, tr);
  EXPECT_EQ(memcmp(&a, &want, sizeof a), 0);
}

TEST(VisibleArea, RectangleCases) {
  // An angle this small counts as unrotated, and each side gets a margin of 0.999: left 9.001,
  // bottom 70.999.
  VisibleArea_FromRect(10, 20, 100, 50, 0.0005f);
  EXPECT_FLOAT_EQ(g_VisibleArea.left, 10 - 0.999f);
  EXPECT_FLOAT_EQ(g_VisibleArea.bottom, 70 + 0.999f);
  // A quarter turn about the centre (320, 240) swaps the half sizes: x runs 320 -/+ 240 and y runs
  // 240 -/+ 320.
  VisibleArea_FromRect(0, 0, 640, 480, 90);
  EXPECT_NEAR(g_VisibleArea.left, 80, 1e-3);
  EXPECT_NEAR(g_VisibleArea.top, -80, 1e-3);
  EXPECT_NEAR(g_VisibleArea.right, 560, 1e-3);
  EXPECT_NEAR(g_VisibleArea.bottom, 560, 1e-3);
}

class TransformTest : public RecordingDisplay {};

TEST_F(TransformTest, SetMatrixFlagsAndProducts) {
  // Asking for the planes leaves the view-changed flag clear, so a later true can only come from
  // the set in between.
  Graphics_GetFrustumPlanes();
  EXPECT_FALSE(Graphics_ViewChanged());
  Matrix44 w = Matrix44::Identity();
  w.m[12] = 7;
  Graphics_SetMatrix(MATRIX_WORLD, w);
  EXPECT_FALSE(Graphics_ViewChanged());
  EXPECT_NE(StateManager_GetDirty() & SM_DIRTY_TRANSFORMS, 0u);
  Matrix44 view, proj, wv, wvp, want;
  Graphics_GetMatrix(MATRIX_VIEW, &view);
  Graphics_GetMatrix(MATRIX_PROJECTION, &proj);
  Graphics_GetMatrix(MATRIX_WORLD_VIEW, &wv);
  Graphics_GetMatrix(MATRIX_WORLD_VIEW_PROJECTION, &wvp);
  Matrix_Multiply(&want, w, view);
  EXPECT_EQ(memcmp(&wv, &want, sizeof want), 0);
  // Floating-point products depend on grouping, so the bytes match only for (world x view) x
  // projection.
  Matrix_Multiply(&want, wv, proj);
  EXPECT_EQ(memcmp(&wvp, &want, sizeof want), 0);
  // Setting either matrix raises the flag even when the value is the one already there.
  for (int slot : {MATRIX_VIEW, MATRIX_PROJECTION}) {
    Graphics_GetFrustumPlanes();
    Matrix44 m;
    Graphics_GetMatrix(slot, &m);
    Graphics_SetMatrix(slot, m);
    EXPECT_TRUE(Graphics_ViewChanged()) << slot;
  }
  // The current user shader receives all five slots.
  static Matrix44 seen[5];
  // The shader is a local, so the global pointer to it must be cleared before the test ends; the
  // matrices go to a static because the lambda captures nothing.
  GPUShader shader;
  shader.SetMatrices = [](GPUShader*, const Matrix44* slots) { memcpy(seen, slots, sizeof seen); };
  g_CurrentUserShader = &shader;
  Graphics_SetMatrix(MATRIX_WORLD, Matrix44::Identity());
  g_CurrentUserShader = nullptr;
  Matrix44 now;
  Graphics_GetMatrix(MATRIX_WORLD_VIEW_PROJECTION, &now);
  EXPECT_EQ(memcmp(&seen[4], &now, sizeof now), 0);
  EXPECT_TRUE(IsIdentity(seen[2]));
}

TEST_F(TransformTest, TwoDimensionalViewRoundTripsThroughTheCameraArea) {
  Graphics_Set2DView(100, 50, 320, 240, 0);
  Matrix44 view, proj;
  Graphics_GetMatrix(MATRIX_VIEW, &view);
  Graphics_GetMatrix(MATRIX_PROJECTION, &proj);
  // The top-left corner of the view maps to clip (-1, 1): y grows downwards on screen.
  Matrix44 vp;
  Matrix_Multiply(&vp, view, proj);
  float cx = 100 * vp.m[0] + 50 * vp.m[4] + vp.m[12], cy = 100 * vp.m[1] + 50 * vp.m[5] + vp.m[13];
  EXPECT_NEAR(cx, -1.0f, 1e-5);
  EXPECT_NEAR(cy, 1.0f, 1e-5);
  View_ComputeVisibleArea(view, proj, nullptr, nullptr);
  EXPECT_NEAR(g_ViewRect.x, 100, 1e-2);
  EXPECT_NEAR(g_ViewRect.y, 50, 1e-2);
  EXPECT_NEAR(g_ViewRect.w, 320, 1e-2);
  EXPECT_NEAR(g_ViewRect.h, 240, 1e-2);
  // An unrotated view reads back as 180 degrees, which is why the area takes the rotated form.
  EXPECT_NEAR(g_ViewRect.angle, 180, 1e-3);
  EXPECT_NEAR(g_VisibleArea.left, 100, 1e-2);  // rotated form: no 0.999 margin
  EXPECT_NEAR(g_VisibleArea.bottom, 290, 1e-2);

  Matrix44 persp;
  // A perspective projection takes its area's size from the room, or 1 when the room has none.
  Matrix_BuildPerspective(&persp, 640, 480, 1, 1000);
  g_ViewRoomWidth = 1024, g_ViewRoomHeight = 768;
  View_ComputeVisibleArea(view, persp, nullptr, nullptr);
  EXPECT_EQ(g_ViewRect.w, 1024);
  EXPECT_EQ(g_ViewRect.h, 768);
  g_ViewRoomWidth = g_ViewRoomHeight = 0;
  View_ComputeVisibleArea(view, persp, nullptr, nullptr);
  EXPECT_EQ(g_ViewRect.w, 1);
  Graphics_Set2DView(0, 0, 640, 480, 0);
}

TEST_F(TransformTest, FrustumPlanesOfTheTwoDimensionalView) {
  Graphics_Set2DView(0, 0, 640, 480, 0);
  const FrustumPlane* p = Graphics_GetFrustumPlanes();
  // The plane normals point inwards: a point is outside once it lies more than 0.001 behind any of
  // the six. The points refused below lie 10 units beyond one side each.
  auto inside = [&](float x, float y, float z) {
    for (int i = 0; i < 6; ++i)
      if (p[i].a * x + p[i].b * y + p[i].c * z + p[i].d < -1e-3f) return false;
    return true;
  };
  EXPECT_TRUE(inside(320, 240, 0));
  EXPECT_FALSE(inside(-10, 240, 0));
  EXPECT_FALSE(inside(650, 240, 0));
  EXPECT_FALSE(inside(320, 490, 0));
  EXPECT_FALSE(inside(320, -10, 0));
}

// Uses no fixture, so no display exists; the slot can still be read, but a set must not change it.
TEST(TransformNoDevice, SetMatrixWithoutDeviceLeavesTheSlot) {
  ASSERT_EQ(g_Display.device, nullptr);
  Matrix44 before, after, m = Matrix44::Identity();
  m.m[12] = 99;
  Graphics_GetMatrix(MATRIX_WORLD, &before);
  Graphics_SetMatrix(MATRIX_WORLD, m);
  Graphics_GetMatrix(MATRIX_WORLD, &after);
  EXPECT_EQ(memcmp(&before, &after, sizeof after), 0);
}

}  // namespace
