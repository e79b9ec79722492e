// The 4x4 matrix type, its builders, the current matrix slots and the 2-D view / visible area.
// Matrices are row-major (element (r, c) is value r * 4 + c) and points are row vectors
// multiplied on the left (p' = p x M): translation lives in elements 12..14 and A x B applies A
// first. The built-in shaders read the slots in the same layout.
#pragma once
#include <cstdint>

struct Matrix44 {
  float m[16];
  static Matrix44 Identity() {
    Matrix44 r{};
    r.m[0] = r.m[5] = r.m[10] = r.m[15] = 1.0f;
    return r;
  }
};

struct Vec3f {
  float x, y, z;
};

struct FrustumPlane {
  float a, b, c, d;
};

// Slots: 0 view, 1 projection, 2 world, 3 world x view, 4 world x view x projection.
enum { MATRIX_VIEW = 0, MATRIX_PROJECTION = 1, MATRIX_WORLD = 2, MATRIX_WORLD_VIEW = 3,
       MATRIX_WORLD_VIEW_PROJECTION = 4 };

void Matrix_Multiply(Matrix44* out, const Matrix44& a, const Matrix44& b);
Matrix44* Matrix_MultiplyAliasSafe(Matrix44* out, const Matrix44& a, const Matrix44& b);
bool Matrix_Invert(Matrix44* m);
void Matrix_BuildLookAt(Matrix44* out, const Vec3f& eye, const Vec3f& target, const Vec3f& up);
void Matrix_BuildOrtho(Matrix44* out, float width, float height, float nearZ, float farZ);
void Matrix_BuildPerspective(Matrix44* out, float width, float height, float nearZ, float farZ);
void Matrix_BuildPerspectiveFov(Matrix44* out, float fovY, float aspect, float nearZ, float farZ);
void Matrix_BuildRotationZ(Matrix44* out, float degrees);

void Graphics_GetMatrix(int slot, Matrix44* out);
void Graphics_SetMatrix(int slot, const Matrix44& m);
void Graphics_SetMatrices(const Matrix44* world, const Matrix44* view, const Matrix44* projection);
void Graphics_Set2DView(float x, float y, float w, float h, float angle);
void Graphics_Set2DViewForCopy(float x, float y, float w, float h, float angle);
// True when the matrices map (0, 0)-(w, h) onto the viewport unchanged: the world matrix is the
// identity and the view and projection are those of Graphics_Set2DView(0, 0, w, h, 0).
bool Graphics_IsPixelView(float w, float h);
void VisibleArea_FromRect(float x, float y, float w, float h, float angle);
void View_ComputeVisibleArea(const Matrix44& view, const Matrix44& projection,
                             const Matrix44* inverseView, const Matrix44* inverseViewProjection);
void Frustum_ExtractPlanes(FrustumPlane out[6], const Matrix44& viewProjection);
const FrustumPlane* Graphics_GetFrustumPlanes();

// The rectangle the current 2-D view shows, and the world rectangle containing it.
struct ViewRect {
  float x, y, w, h, angle;
};
struct VisibleArea {
  float left, top, right, bottom;
};
struct ProjectionRecord {
  bool orthographic;
  float nearZ, farZ;
};
extern ViewRect g_ViewRect;
extern VisibleArea g_VisibleArea;
extern ProjectionRecord g_ProjectionRecord;
// The world rectangle (left, top, right, bottom) that the clip volume covers when the matrices
// place what is drawn by a plain 2-D mapping (x and y each scaled and moved, unrotated, with no
// perspective and nothing from depth), as an unrotated 2-D view with no world transform does.
// False otherwise.
bool Graphics_PlainViewArea(VisibleArea* out);
// Raised by Graphics_Set2DViewForCopy: sprite drawing skips its visible-area test.
extern bool g_SkipVisibleAreaTest;
bool Graphics_ViewChanged();

// Room size for a perspective camera's visible area; the world sets it (0 = no room).
extern int32_t g_ViewRoomWidth, g_ViewRoomHeight;
