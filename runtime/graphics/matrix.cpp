/*
 * Keeps five process-wide matrix slots and derives from them what drawing and culling need. View,
 * projection and world come in through the two setters, which flush pending vertices, store the
 * inputs, rebuild the products and announce the change. Two results are worked out on demand from
 * the slots: the frustum planes, stale while g_viewChanged is up, and the plain view area, stale
 * while g_plainKnown is down. The 2-D view functions build a look-at and an orthographic matrix
 * and pass them through the same setters.
 */
#include "runtime/graphics/matrix.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "runtime/graphics/display.h"
#include "runtime/graphics/state_manager.h"
#include "runtime/graphics/vertex_builder.h"

ViewRect g_ViewRect;
VisibleArea g_VisibleArea;
ProjectionRecord g_ProjectionRecord{true, 1.0f, 32000.0f};
bool g_SkipVisibleAreaTest = false;
int32_t g_ViewRoomWidth = 0, g_ViewRoomHeight = 0;

namespace {
Matrix44 g_slots[5] = {Matrix44::Identity(), Matrix44::Identity(), Matrix44::Identity(),
                       Matrix44::Identity(), Matrix44::Identity()};
bool g_viewChanged = true;
FrustumPlane g_planes[6];

constexpr float kDegToRad = 0.017453292f;

Vec3f Sub(const Vec3f& a, const Vec3f& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3f Cross(const Vec3f& a, const Vec3f& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float Dot(const Vec3f& a, const Vec3f& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// A zero vector comes back unchanged instead of as NaNs, so a degenerate camera yields zero axes.
Vec3f Normalise(const Vec3f& v) {
  float len = std::sqrt(Dot(v, v));
  if (len == 0.0f) return v;
  return {v.x / len, v.y / len, v.z / len};
}

// What Graphics_PlainViewArea reports, worked out again after the matrices change.
bool g_plainKnown = false, g_plain = false;
VisibleArea g_plainArea{};

// Hands the slots to the current user shader and marks the built-in transform buffer stale.
void SlotsChanged(bool view) {
  if (g_CurrentUserShader && g_CurrentUserShader->SetMatrices)
    g_CurrentUserShader->SetMatrices(g_CurrentUserShader, g_slots);
  StateManager_SetDirty(SM_DIRTY_TRANSFORMS);
  if (view) g_viewChanged = true;
}
}  // namespace

// Writes out while a and b are still being read, so out must not be either of them: m[0] would be
// replaced before the rest of row 0 has used it.
void Matrix_Multiply(Matrix44* out, const Matrix44& a, const Matrix44& b) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      out->m[r * 4 + c] = a.m[r * 4 + 0] * b.m[0 * 4 + c] + a.m[r * 4 + 1] * b.m[1 * 4 + c] +
                          a.m[r * 4 + 2] * b.m[2 * 4 + c] + a.m[r * 4 + 3] * b.m[3 * 4 + c];
}

Matrix44* Matrix_MultiplyAliasSafe(Matrix44* out, const Matrix44& a, const Matrix44& b) {
  Matrix44 ca = a, cb = b;
  Matrix_Multiply(out, ca, cb);
  return out;
}

// Inverts in place by cofactors, gathered in inv because each term reads the original elements. A
// determinant of exactly zero returns false and leaves the matrix untouched; a nearly singular one
// still goes through.
bool Matrix_Invert(Matrix44* mat) {
  const float* m = mat->m;
  float inv[16];
  inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] +
           m[9] * m[7] * m[14] + m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
  inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] -
           m[8] * m[7] * m[14] - m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
  inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] +
           m[8] * m[7] * m[13] + m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
  inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] -
            m[8] * m[6] * m[13] - m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
  inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] -
           m[9] * m[3] * m[14] - m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
  inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] +
           m[8] * m[3] * m[14] + m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
  inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] -
           m[8] * m[3] * m[13] - m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
  inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] +
            m[8] * m[2] * m[13] + m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
  inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] +
           m[5] * m[3] * m[14] + m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
  inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] -
           m[4] * m[3] * m[14] - m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
  inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] +
            m[4] * m[3] * m[13] + m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
  inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] -
            m[4] * m[2] * m[13] - m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
  inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] -
           m[5] * m[3] * m[10] - m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
  inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] +
           m[4] * m[3] * m[10] + m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
  inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] -
            m[4] * m[3] * m[9] - m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
  inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] +
            m[4] * m[2] * m[9] + m[8] * m[1] * m[6] - m[8] * m[2] * m[5];
  // Determinant from the first row and its cofactors.
  float det = m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
  if (det == 0.0f) return false;
  float r = 1.0f / det;
  for (int i = 0; i < 16; ++i) mat->m[i] = inv[i] * r;
  return true;
}

// Left-handed: z runs from eye to target and the axes are stored as columns, so a row vector's
// products with them are its view coordinates. The last row moves the eye to the origin. Up must
// not run along the line of sight, or x and y become zero and the matrix singular.
void Matrix_BuildLookAt(Matrix44* out, const Vec3f& eye, const Vec3f& target, const Vec3f& up) {
  Vec3f z = Normalise(Sub(target, eye));
  Vec3f x = Normalise(Cross(Normalise(up), z));
  Vec3f y = Normalise(Cross(z, x));
  float* m = out->m;
  m[0] = x.x, m[1] = y.x, m[2] = z.x, m[3] = 0;
  m[4] = x.y, m[5] = y.y, m[6] = z.y, m[7] = 0;
  m[8] = x.z, m[9] = y.z, m[10] = z.z, m[11] = 0;
  m[12] = -Dot(x, eye), m[13] = -Dot(y, eye), m[14] = -Dot(z, eye), m[15] = 1;
}

// Maps view depth n to 0 and f to 1, and x by 2 / w about the origin: with w = 640, x = 320 lands
// on 1. A negative h is allowed and flips y, which Build2DView relies on. Sizes that would divide
// by zero give the identity.
void Matrix_BuildOrtho(Matrix44* out, float w, float h, float n, float f) {
  if (w == 0 || h == 0 || n == f) {
    *out = Matrix44::Identity();
    return;
  }
  *out = Matrix44{};
  out->m[0] = 2.0f / w;
  out->m[5] = 2.0f / h;
  out->m[10] = 1.0f / (f - n);
  out->m[14] = n / (n - f);
  out->m[15] = 1.0f;
}

void Matrix_BuildPerspective(Matrix44* out, float w, float h, float n, float f) {
  if (w == 0 || h == 0 || n == f) {
    *out = Matrix44::Identity();
    return;
  }
  *out = Matrix44{};
  out->m[0] = 2.0f * n / w;
  out->m[5] = 2.0f * n / h;
  out->m[10] = f / (f - n);
  // Copies view z into w for the perspective divide; a non-zero m[11] is also how
  // View_ComputeVisibleArea recognises a perspective projection.
  out->m[11] = 1.0f;
  out->m[14] = -n * f / (f - n);
}

void Matrix_BuildPerspectiveFov(Matrix44* out, float fov, float aspect, float n, float f) {
  if (fov == 0 || aspect == 0 || n == f) {
    *out = Matrix44::Identity();
    return;
  }
  // The angle is the full vertical one in radians: at pi / 2 the half-angle tangent is 1, so s is
  // 1.
  float s = 1.0f / std::tan(fov / 2.0f);
  *out = Matrix44{};
  out->m[0] = s / aspect;
  out->m[5] = s;
  out->m[10] = f / (f - n);
  out->m[11] = 1.0f;
  out->m[14] = -n * f / (f - n);
}

// With row vectors, 90 degrees takes (1, 0) to (0, -1), which is anticlockwise on a screen whose y
// runs down.
void Matrix_BuildRotationZ(Matrix44* out, float degrees) {
  float a = degrees * kDegToRad;
  float c = std::cos(a), s = std::sin(a);
  *out = Matrix44{};
  out->m[0] = c;
  out->m[1] = -s;
  out->m[4] = s;
  out->m[5] = c;
  out->m[10] = 1.0f;
  out->m[15] = 1.0f;
}

void Graphics_GetMatrix(int slot, Matrix44* out) {
  if (slot < 0 || slot > 4) return;
  *out = g_slots[slot];
}

void Graphics_SetMatrix(int slot, const Matrix44& m) {
  if (!g_Display.device || slot < 0 || slot > 2) return;
  // Vertices already batched belong to the old transforms, so they go out before any slot changes.
  VertexBuilder_Flush();
  g_plainKnown = false;
  g_slots[slot] = m;
  Matrix_Multiply(&g_slots[3], g_slots[2], g_slots[0]);
  Matrix_Multiply(&g_slots[4], g_slots[3], g_slots[1]);
  SlotsChanged(slot == 0 || slot == 1);
}

void Graphics_SetMatrices(const Matrix44* world, const Matrix44* view, const Matrix44* proj) {
  if (!g_Display.device) return;
  VertexBuilder_Flush();
  g_plainKnown = false;
  if (world) g_slots[2] = *world;
  if (view) g_slots[0] = *view;
  if (proj) g_slots[1] = *proj;
  if (world || view) Matrix_Multiply(&g_slots[3], g_slots[2], g_slots[0]);
  Matrix_Multiply(&g_slots[4], g_slots[3], g_slots[1]);
  // The frustum planes leave the world matrix out, so a change of world alone does not mark them
  // stale.
  SlotsChanged(view || proj);
}

bool Graphics_ViewChanged() { return g_viewChanged; }

namespace {
void Build2DView(Matrix44* view, Matrix44* proj, float x, float y, float w, float h,
                 float angleRadians) {
  // The eye sits 16000 in front of the z = 0 plane and the depth range is 1 to 32000, so z = 0
  // lands near the middle: 15999 / 31999.
  Vec3f eye{x + w / 2, y + h / 2, -16000.0f};
  Vec3f at{x + w / 2, y + h / 2, 0.0f};
  Vec3f up{std::sin(angleRadians), std::cos(angleRadians), 0.0f};
  Matrix_BuildLookAt(view, eye, at, up);
  // The negative height turns y over, so the smaller world y ends at clip y +1, the top.
  Matrix_BuildOrtho(proj, w, -h, 1.0f, 32000.0f);
}
}  // namespace

void Graphics_Set2DView(float x, float y, float w, float h, float angle) {
  g_ViewRect = {x, y, w, h, angle};
  VisibleArea_FromRect(x, y, w, h, angle);
  Matrix44 view, proj;
  Build2DView(&view, &proj, x, y, w, h, -angle * kDegToRad);
  g_ProjectionRecord = {true, 1.0f, 32000.0f};
  Graphics_SetMatrices(nullptr, &view, &proj);
}

bool Graphics_PlainViewArea(VisibleArea* out) {
  if (!g_plainKnown) {
    // Placed by the product of the matrices alone, as the built-in vertex shaders do (a row
    // vector times it): x and y each scaled and moved on their own, nothing from depth, and no
    // perspective. The area is what maps onto the clip volume's -1 to 1 in x and y.
    g_plainKnown = true;
    const float* m = g_slots[4].m;
    g_plain = m[1] == 0 && m[4] == 0 && m[8] == 0 && m[9] == 0 && m[3] == 0 && m[7] == 0 && m[11] == 0 &&
              m[15] == 1 && m[0] != 0 && m[5] != 0 && std::isfinite(m[0]) && std::isfinite(m[5]) &&
              std::isfinite(m[12]) && std::isfinite(m[13]);
    if (g_plain) {
      // For a 320 x 240 view at the origin, m[0] = 0.00625 and m[12] = -1 give x0 = 0 and x1 =
      // 320. m[5] is negative there, so y0 = 240 and y1 = 0, and min and max put the edges in
      // order.
      const double x0 = (-1.0 - m[12]) / m[0], x1 = (1.0 - m[12]) / m[0];
      const double y0 = (-1.0 - m[13]) / m[5], y1 = (1.0 - m[13]) / m[5];
      g_plainArea = {float(std::min(x0, x1)), float(std::min(y0, y1)), float(std::max(x0, x1)),
                     float(std::max(y0, y1))};
    }
  }
  if (!g_plain) return false;
  *out = g_plainArea;
  return true;
}

// The comparison is exact, which works because Build2DView repeats the arithmetic of the real
// view; the -0 that Graphics_Set2DView passes for angle 0 compares equal to 0.
bool Graphics_IsPixelView(float w, float h) {
  Matrix44 view, proj;
  Build2DView(&view, &proj, 0, 0, w, h, 0);
  const Matrix44 id = Matrix44::Identity();
  for (int i = 0; i < 16; ++i)
    if (g_slots[2].m[i] != id.m[i] || g_slots[0].m[i] != view.m[i] || g_slots[1].m[i] != proj.m[i]) return false;
  return true;
}

// Sets the transforms but leaves g_ViewRect and g_VisibleArea describing the earlier view. Hence
// the raised flag: a test against that area would judge sprites by the wrong rectangle.
void Graphics_Set2DViewForCopy(float x, float y, float w, float h, float angle) {
  Matrix44 view, proj;
  Build2DView(&view, &proj, x, y, w, h, -angle * 3.1415927f / 180.0f);
  Graphics_SetMatrix(0, view);
  Graphics_SetMatrix(1, proj);
  g_ProjectionRecord = {true, 1.0f, 32000.0f};
  g_SkipVisibleAreaTest = true;
}

void VisibleArea_FromRect(float x, float y, float w, float h, float angle) {
  if (std::fabs(angle) < 0.001f) {
    g_VisibleArea = {x - 0.999f, y - 0.999f, x + w + 0.999f, y + h + 0.999f};
    return;
  }
  float c = std::fabs(std::cos(angle * kDegToRad)), s = std::fabs(std::sin(angle * kDegToRad));
  // The box round a turned rectangle, about the same centre: 640 x 480 at (0, 0) turned 90 degrees
  // gives x 80 to 560 and y -80 to 560.
  float W = c * w + s * h, H = s * w + c * h;
  g_VisibleArea = {x + (w - W) / 2, y + (h - H) / 2, x + (w + W) / 2, y + (h + H) / 2};
}

void View_ComputeVisibleArea(const Matrix44& view, const Matrix44& proj, const Matrix44* invView,
                             const Matrix44* invViewProj) {
  // A perspective view has no single world rectangle, so the whole room stands in for it, or a 1 x
  // 1 area without a room.
  if (proj.m[11] != 0.0f) {
    bool room = g_ViewRoomWidth > 0 && g_ViewRoomHeight > 0;
    float rw = room ? float(g_ViewRoomWidth) : 1.0f;
    float rh = room ? float(g_ViewRoomHeight) : 1.0f;
    g_ViewRect = {0, 0, rw, rh, 0};
    VisibleArea_FromRect(0, 0, rw, rh, 0);
    return;
  }
  Matrix44 iv, ivp;
  if (invView) {
    iv = *invView;
  } else {
    iv = view;
    Matrix_Invert(&iv);
  }
  if (invViewProj) {
    ivp = *invViewProj;
  } else {
    Matrix_Multiply(&ivp, view, proj);
    Matrix_Invert(&ivp);
  }
  auto unproject = [&](float sx, float sy, float out[3]) {
    const float* m = ivp.m;
    float x = sx * m[0] + sy * m[4] + m[12];
    float y = sx * m[1] + sy * m[5] + m[13];
    float z = sx * m[2] + sy * m[6] + m[14];
    float w = sx * m[3] + sy * m[7] + m[15];
    (void)w;  // affine for the orthographic views this is used with
    out[0] = x, out[1] = y, out[2] = z;
  };
  float l[3], r[3], t[3], b[3];
  unproject(-1, 0, l);
  unproject(1, 0, r);
  unproject(0, -1, t);
  unproject(0, 1, b);
  auto dist = [](const float* a, const float* c) {
    float dx = c[0] - a[0], dy = c[1] - a[1], dz = c[2] - a[2];
    float sq = dx * dx + dy * dy + dz * dz;
    return sq > 0 ? std::sqrt(sq) : 0.0f;
  };
  float width = dist(l, r), height = dist(t, b);
  float x = iv.m[12] - width / 2, y = iv.m[13] - height / 2;
  float d[3] = {b[0] - t[0], b[1] - t[1], b[2] - t[2]};
  float len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  float cosA = len > 0 ? d[1] / len : 1.0f;
  // Rounding can push the ratio just past 1, and acos would then return NaN.
  if (cosA < -1) cosA = -1;
  if (cosA > 1) cosA = 1;
  float a = std::acos(cosA);
  // acos returns 0 to 180 degrees, so the sign of x picks the other half: d = (-1, 0, 0) gives 90
  // and then 270.
  if (d[0] < 0) a = 6.2831855f - a;
  float angle = a / 6.2831855f * 360.0f;
  g_ViewRect = {x, y, width, height, angle};
  VisibleArea_FromRect(x, y, width, height, angle);
}

// With row vectors a clip coordinate is the point times a column, so each plane combines columns,
// and a point is inside when a x + b y + c z + d >= 0. Left is x' >= -w', hence column 3 plus
// column 0. Near is column 2 alone because clip depth starts at 0.
void Frustum_ExtractPlanes(FrustumPlane out[6], const Matrix44& vp) {
  auto col = [&](int k, int r) { return vp.m[r * 4 + k]; };
  for (int p = 0; p < 6; ++p) {
    float v[4];
    for (int r = 0; r < 4; ++r) {
      switch (p) {
        case 0: v[r] = col(3, r) + col(0, r); break;  // left
        case 1: v[r] = col(3, r) - col(0, r); break;  // right
        case 2: v[r] = col(3, r) - col(1, r); break;  // top
        case 3: v[r] = col(3, r) + col(1, r); break;  // bottom
        case 4: v[r] = col(2, r); break;              // near
        default: v[r] = col(3, r) - col(2, r); break; // far
      }
    }
    float len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (len == 0.0f) {
      // A degenerate plane stays as it is rather than dividing by zero.
      out[p] = {v[0], v[1], v[2], v[3]};
      continue;
    }
    out[p] = {v[0] / len, v[1] / len, v[2] / len, v[3] / len};
  }
}

// Uses view x projection without the world matrix, so the planes are in world space. The returned
// storage is shared and rewritten after a view or projection change.
const FrustumPlane* Graphics_GetFrustumPlanes() {
  if (g_viewChanged) {
    Matrix44 vp;
    Matrix_Multiply(&vp, g_slots[0], g_slots[1]);
    Frustum_ExtractPlanes(g_planes, vp);
    g_viewChanged = false;
  }
  return g_planes;
}
