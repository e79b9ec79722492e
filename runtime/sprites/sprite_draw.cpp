// Sprite drawing: every way of putting a sprite frame on screen picks the frame, culls against
// the view where it applies and hands the frame to the path of the sprite's kind (textured quads
// for bitmap frames, the nine-slice drawing, vector drawing, skeletons with the pose state the
// caller gives).
#include <algorithm>
#include <cmath>

#include "runtime/core/console.h"
#include "runtime/core/error_report.h"
#include "runtime/core/hash.h"
#include "runtime/graphics/graphics_hooks.h"
#include "runtime/graphics/matrix.h"
#include "runtime/graphics/textured_quads.h"
#include "runtime/graphics/vertex_builder.h"
#include "runtime/sprites/draw_switches.h"
#include "runtime/sprites/skeleton.h"
#include "runtime/sprites/sprite.h"

namespace {

// Each draw method here runs the same course: it returns if the sprite has no frames, brings the
// requested number into range with Sprite_WrapFrame, and then branches on the sprite's kind. The
// methods that cull do so before handing anything to a drawing path, using a sphere in the current
// world matrix and at the current depth. Bitmap frames come either from the sprite's list of page
// entries or, without one, from the texture that GetFrameTPE gives. Instance draws of skeletons
// publish their pose through the mark behind Skeleton_CurrentDraw, and DrawExt reads it back from
// there. A textured draw that fails is only logged, so callers learn nothing of it.
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kAllBits = 0xFFFFFFFFu;  // the colour "-1" of the simple vector and skeleton draws
const char* const kNineSliceRefused = "This function can't be used to draw sprites that have nine-slice drawing enabled";

// A script's frame number as a whole number: floor or truncation of any value, NaN and values
// past the 64-bit range held to something the wrap can take.
int64_t WholeFrame(double v) {
  // NaN is the one value unequal to itself. It and the two range checks must come before the cast,
  // since converting a double that int64_t cannot hold is undefined.
  if (!(v == v)) return 0;
  if (v >= 9.2e18) return int64_t(9.2e18);
  if (v <= -9.2e18) return int64_t(-9.2e18);
  return int64_t(v);
}

// Needed for the textured quad calls only; the nine-slice, vector and skeleton paths are handed
// the angle in degrees.
float Radians(float degrees) { return degrees * 3.1415927f / 180.0f; }

// True means the draw can be skipped. The radius must already include the draw's own scale,
// because only the world matrix's scale is added further on. Skeletons are never culled here.
bool Culled(const CSprite* s, float x, float y, float radius) {
  if (g_SkipVisibleAreaTest || s->kind == SPRITE_KIND_SKELETON) return false;
  return !Sprite_IsSphereVisible(x, y, g_GraphicsDepth, radius);
}

// The operations that cannot draw nine slices raise an error for a nine-slice sprite.
bool RefusedAsNineSlice(const CSprite* s) {
  // Reports the error and returns true, so the caller has only to return. Callers ask after their
  // frame and kind checks, so a sprite without frames raises nothing.
  if (!s->HasNineSlice()) return false;
  Error_Report("%s", kNineSliceRefused);
  return true;
}

// The format must hold exactly one %s, which takes the sprite's name, or an empty string when it
// has none.
void Failed(const char* format, const CSprite* s) { DebugConsole().Output(format, s->name ? s->name : ""); }

// Wraps an animation position into [0, n) when n is positive.
float WrapPosition(float v, float n) { return n > 0 ? Math_WrapFloat(v, n) : v; }

// Without a state the count is 0, which makes WrapPosition pass the position through unwrapped.
float SkeletonFrameCount(const CSprite* s, CSkeletonInstance* state) {
  return state ? float(state->GetFrameCount(s, 0)) : 0.0f;
}

// The instance operations' skeleton draw: the instance is the current skeleton instance for the
// length of the draw, and none afterwards.
void DrawInstanceSkeleton(const CSprite* s, const SpriteInstanceState& st, float xs, float ys, float angle,
                          uint32_t colour, float alpha) {
  if (!s->skeleton) return;
  // Set before the draw, so that a DrawExt of a skeleton sprite reached while it runs picks up
  // this instance's pose state.
  Skeleton_CurrentDraw() = SkeletonDrawMark{st.instance, st.skeleton};
  // The fraction is kept, unlike in the whole frame number of the other kinds: with 10 frames, an
  // imageIndex of 12.5 becomes 2.5.
  const float position = WrapPosition(float(st.imageIndex), SkeletonFrameCount(s, st.skeleton));
  s->skeleton->DrawForInstance(st.skeleton, position, st.x, st.y, xs, ys, angle, colour, alpha);
  // If the mark stayed set, a later DrawExt outside any instance's draw would pose its skeleton
  // with this instance's state.
  Skeleton_CurrentDraw() = SkeletonDrawMark{};
}

}  // namespace

// One mark serves the whole program. It is returned by reference, so callers change it by
// assigning to the result.
SkeletonDrawMark& Skeleton_CurrentDraw() {
  static SkeletonDrawMark current;
  return current;
}

SpriteDrawSwitches& Sprite_DrawSwitches() {
  static SpriteDrawSwitches switches;
  return switches;
}

// Moves the centre into world space and compares it with the six frustum planes. The test is
// conservative: a sphere outside near a corner of the frustum may lie behind no single plane and
// still count as visible.
bool Sprite_IsSphereVisible(float x, float y, float z, float radius) {
  Matrix44 w;
  Graphics_GetMatrix(MATRIX_WORLD, &w);
  const float* m = w.m;
  float scale = 0;
  for (int c = 0; c < 3; ++c)
    scale = std::max(scale, std::sqrt(m[c] * m[c] + m[4 + c] * m[4 + c] + m[8 + c] * m[8 + c]));
  const float px = x * m[0] + y * m[4] + z * m[8] + m[12];
  const float py = x * m[1] + y * m[5] + z * m[9] + m[13];
  const float pz = x * m[2] + y * m[6] + z * m[10] + m[14];
  const FrustumPlane* planes = Graphics_GetFrustumPlanes();
  // A plane's value is positive on the visible side, and the sphere is out once its centre lies
  // further behind than the scaled radius. With unit-length normals, scale 2 and radius 10 give
  // -20: a centre 15 behind a plane passes, one 25 behind is rejected.
  const float reach = -(scale * radius);
  for (int i = 0; i < 6; ++i)
    if (planes[i].a * px + planes[i].b * py + planes[i].c * pz + planes[i].d < reach) return false;
  return true;
}

void CSprite::DrawExt(float subimg, float x, float y, float xs, float ys, float angle, uint32_t colour,
                      float alpha) const {
  // A negative frame number draws nothing for a sequence sprite, while for others it goes on to be
  // wrapped.
  if (frameCount <= 0 || (sequence && subimg < 0)) return;
  // Floored before the conversion, so -0.5 asks for frame -1. DrawSimple and the instance draws
  // truncate instead, and there -0.5 asks for frame 0.
  const int32_t f = Sprite_WrapFrame(WholeFrame(std::floor(subimg)), frameCount);
  // A negative scale mirrors the sprite, so the magnitudes count: radius 10 with scales -3 and 2
  // is tested as 30.
  if (Culled(this, x, y, float(boundingRadius) * std::max(std::fabs(xs), std::fabs(ys)))) return;
  switch (kind) {
    case SPRITE_KIND_VECTOR:
      DrawVector(f, float(xorigin), float(yorigin), x, y, xs, ys, angle, colour, alpha);
      return;
    case SPRITE_KIND_SKELETON: {
      if (!skeleton) return;
      // Set only while an instance's skeleton is being drawn; otherwise null, and the position has
      // to be worked out without a pose.
      CSkeletonInstance* state = Skeleton_CurrentDraw().state;
      float position;
      if (state) {
        position = WrapPosition(subimg, SkeletonFrameCount(this, state));
      } else {
        // Without an instance's state the position follows the sprite's own playback speed.
        const float fps = float(g_RunnerFrame.targetFrameRate);
        // n is the length of the first animation in frames: a playbackSpeed of 15 over 2 seconds
        // gives 30, so subimg 32 wraps to 2. Type 1 uses the target frame rate in place of
        // playbackSpeed. A duration of 0 leaves subimg unwrapped.
        const float n = (playbackSpeedType == 1 ? fps : playbackSpeed) * skeleton->FirstAnimationDuration();
        position = WrapPosition(subimg, n) * fps;
      }
      skeleton->DrawForInstance(state, position, x, y, xs, ys, angle, colour, alpha);
      return;
    }
    case SPRITE_KIND_BITMAP:
      if (HasNineSlice()) {
        // The nine-slice drawing takes the final size rather than scale factors, hence the
        // multiplication by width and height.
        nineSlice->Draw(x, y, float(width) * xs, float(height) * ys, angle, colour, alpha, f, this, false);
        return;
      }
      if (!(frames ? Graphics_TPEDraw(frames[f], float(xorigin), float(yorigin), x, y, xs, ys, Radians(angle), colour,
                                      alpha)
                   : Graphics_TextureDraw(GetFrameTPE(f).texture, float(xorigin), float(yorigin), x, y, xs, ys,
                                          Radians(angle), colour, alpha)))
        Failed("Error attempting to draw sprite %s\n", this);
      return;
  }
}

void CSprite::DrawInstance(const SpriteInstanceState& st) const {
  if (frameCount <= 0) return;
  // The frame number serves the vector and bitmap paths; a skeleton takes its position from
  // imageIndex itself, fraction included.
  const int32_t f = Sprite_WrapFrame(WholeFrame(st.imageIndex), frameCount);
  if (Culled(this, st.x, st.y, float(boundingRadius) * std::max(std::fabs(st.xscale), std::fabs(st.yscale)))) return;
  switch (kind) {
    case SPRITE_KIND_VECTOR:
      DrawVector(f, float(xorigin), float(yorigin), st.x, st.y, st.xscale, st.yscale, st.angle, st.blend,
                 st.alpha);
      return;
    case SPRITE_KIND_SKELETON:
      DrawInstanceSkeleton(this, st, st.xscale, st.yscale, st.angle, st.blend, st.alpha);
      return;
    case SPRITE_KIND_BITMAP:
      if (HasNineSlice()) {
        nineSlice->Draw(st.x, st.y, float(width) * st.xscale, float(height) * st.yscale, st.angle, st.blend, st.alpha,
                        f, this, false);
        return;
      }
      if (frames) {
        if (!Graphics_TPEDraw(frames[f], float(xorigin), float(yorigin), st.x, st.y, st.xscale, st.yscale,
                              Radians(st.angle), st.blend, st.alpha))
          Failed("Error attempting to draw sprite (3) %s\n", this);
      } else if (!Graphics_TextureDraw(GetFrameTPE(f).texture, float(xorigin), float(yorigin), st.x, st.y, st.xscale,
                                       st.yscale, Radians(st.angle), st.blend, st.alpha)) {
        Failed("Error attempting to draw sprite (4) %s\n", this);
      }
      return;
  }
}

void CSprite::DrawSimple(float subimg, float x, float y) const {
  if (frameCount <= 0 || (sequence && subimg < 0)) return;
  const int32_t f = Sprite_WrapFrame(WholeFrame(subimg), frameCount);
  // The plain radius is enough, as this draw applies no scale of its own.
  if (Culled(this, x, y, float(boundingRadius))) return;
  switch (kind) {
    case SPRITE_KIND_VECTOR:
      DrawVector(f, float(xorigin), float(yorigin), x, y, 1, 1, 0, kAllBits, 1);
      return;
    case SPRITE_KIND_SKELETON:
      // Passes no state, so this draw ignores the current skeleton mark that DrawExt would use,
      // and subimg goes on unwrapped.
      if (skeleton) skeleton->DrawForInstance(nullptr, subimg, x, y, 1, 1, 0, kAllBits, 1);
      return;
    case SPRITE_KIND_BITMAP:
      if (HasNineSlice()) {
        nineSlice->Draw(x, y, float(width), float(height), 0, kWhite, 1, f, this, false);
        return;
      }
      if (frames) {
        // The simple quad calls take no origin, so it is subtracted here: x 100 with an xorigin of
        // 16 draws at 84.
        if (!Graphics_TPEDrawSimple(frames[f], x - float(xorigin), y - float(yorigin)))
          Failed("Error attempting to draw sprite (7) %s\n", this);
      } else if (!Graphics_TextureDrawSimple(GetFrameTPE(f).texture, x - float(xorigin), y - float(yorigin))) {
        Failed("Error attempting to draw sprite (6) %s\n", this);
      }
      return;
  }
}

// Takes only the position, the frame and, for skeletons, the pose from the instance; its scale,
// angle, blend and alpha are left out.
void CSprite::DrawInstanceSimple(const SpriteInstanceState& st) const {
  if (frameCount <= 0) return;
  const int32_t f = Sprite_WrapFrame(WholeFrame(st.imageIndex), frameCount);
  if (Culled(this, st.x, st.y, float(boundingRadius))) return;
  switch (kind) {
    case SPRITE_KIND_VECTOR:
      DrawVector(f, float(xorigin), float(yorigin), st.x, st.y, 1, 1, 0, kAllBits, 1);
      return;
    case SPRITE_KIND_SKELETON:
      DrawInstanceSkeleton(this, st, 1, 1, 0, kAllBits, 1);
      return;
    case SPRITE_KIND_BITMAP:
      if (HasNineSlice()) {
        nineSlice->Draw(st.x, st.y, float(width), float(height), 0, kWhite, 1, f, this, false);
        return;
      }
      if (frames) {
        if (!Graphics_TPEDrawSimple(frames[f], st.x - float(xorigin), st.y - float(yorigin)))
          Failed("Error attempting to draw sprite (9) %s\n", this);
      } else if (!Graphics_TextureDrawSimple(GetFrameTPE(f).texture, st.x - float(xorigin), st.y - float(yorigin))) {
        Failed("Error attempting to draw sprite (8) %s\n", this);
      }
      return;
  }
}

void CSprite::DrawStretched(int32_t subimg, float x, float y, float w, float h, uint32_t colour, float alpha) const {
  if (frameCount <= 0 || (sequence && subimg < 0)) return;
  // Written as a negated test so that a NaN size is turned away along with zero and negative ones.
  // The sprite's own size is checked because the next step divides by it.
  if (!(w > 0 && h > 0) || width <= 0 || height <= 0) return;
  const int32_t f = Sprite_WrapFrame(subimg, frameCount);
  // The scale that makes the whole sprite fill the requested size: a width of 64 stretched to 96
  // gives 1.5.
  const float xs = w / float(width), ys = h / float(height);
  if (kind == SPRITE_KIND_VECTOR) {
    // The origin is passed as 0, 0, so the sprite's own origin does not shift the stretched
    // picture.
    DrawVector(f, 0, 0, x, y, xs, ys, 0, colour, alpha);
    return;
  }
  // Skeleton sprites have no stretched form here and draw nothing.
  if (kind != SPRITE_KIND_BITMAP) return;
  if (HasNineSlice()) {
    nineSlice->Draw(x, y, w, h, 0, colour, alpha, subimg, this, true);
    return;
  }
  if (frames) {
    if (!Graphics_TPEDraw(frames[f], 0, 0, x, y, xs, ys, 0, colour, alpha))
      Failed("Error attempting to draw sprite (10) %s\n", this);
  } else if (!Graphics_TextureDraw(GetFrameTPE(f).texture, 0, 0, x, y, xs, ys, 0, colour, alpha)) {
    Failed("Error attempting to draw sprite (11) %s\n", this);
  }
}

void CSprite::DrawPart(int32_t subimg, float left, float top, float w, float h, float x, float y, float xs, float ys,
                       uint32_t colour, float alpha) const {
  if (frameCount <= 0 || (sequence && subimg < 0) || kind != SPRITE_KIND_BITMAP) return;
  const int32_t f = Sprite_WrapFrame(subimg, frameCount);
  // Slices are laid out for the whole sprite, so a part of one is refused with an error instead of
  // being drawn.
  if (RefusedAsNineSlice(this)) return;
  if (frames) {
    if (!Graphics_TPEDrawPart(frames[f], left, top, w, h, x, y, xs, ys, 0, colour, alpha))
      Failed("Error attempting to draw sprite (12) %s\n", this);
  } else if (!Graphics_TextureDrawPart(GetFrameTPE(f).texture, left, top, w, h, x, y, xs, ys, 0, colour, alpha)) {
    Failed("Error attempting to draw sprite (13) %s\n", this);
  }
}

void CSprite::DrawGeneral(int32_t subimg, float left, float top, float w, float h, float x, float y, float xs,
                          float ys, float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4,
                          float alpha) const {
  if (frameCount <= 0 || (sequence && subimg < 0) || kind != SPRITE_KIND_BITMAP) return;
  const int32_t f = Sprite_WrapFrame(subimg, frameCount);
  // The rotated part's centre and half diagonal.
  const float a = Radians(angle), c = std::cos(a), s = std::sin(a);
  // W and H keep the sign of the scale, so a mirrored part's centre falls on the correct side of
  // x, y; the radius squares them and is unaffected.
  const float W = w * xs, H = h * ys;
  // For W 40, H 20 and 90 degrees the centre is x + 10, y - 20 and the radius about 22.4. Culling
  // comes before the nine-slice check, so a part out of view raises no error.
  if (Culled(this, x + (W * c + H * s) / 2, y + (H * c - W * s) / 2, std::sqrt(W * W + H * H) / 2)) return;
  if (RefusedAsNineSlice(this)) return;
  if (frames) {
    if (!Graphics_TPEDrawGeneral(frames[f], left, top, w, h, x, y, xs, ys, a, c1, c2, c3, c4, alpha))
      Failed("Error attempting to draw sprite (14) %s\n", this);
  } else if (!Graphics_TextureDrawGeneral(GetFrameTPE(f).texture, left, top, w, h, x, y, xs, ys, a, c1, c2, c3, c4,
                                          alpha)) {
    Failed("Error attempting to draw sprite (15) %s\n", this);
  }
}

void CSprite::DrawPos(int32_t subimg, float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4,
                      uint32_t colour, float alpha) const {
  if (frameCount <= 0 || (sequence && subimg < 0) || kind != SPRITE_KIND_BITMAP) return;
  const int32_t f = Sprite_WrapFrame(subimg, frameCount);
  if (RefusedAsNineSlice(this)) return;
  // Free corner positions are supported only for frames held as page entries; a sprite without
  // that list draws nothing and logs nothing.
  if (!frames) return;
  if (!Graphics_TPEDrawPos(frames[f], x1, y1, x2, y2, x3, y3, x4, y4, colour, alpha))
    Failed("Error attempting to draw sprite (5) %s\n", this);
}

void CSprite::DrawTiled(int32_t subimg, float x, float y, float xs, float ys, bool tileH, bool tileV, float areaLeft,
                        float areaTop, float areaWidth, float areaHeight, uint32_t colour, float alpha) const {
  // No culling follows, since the tiles spread over an area that the sprite's own radius says
  // nothing about.
  if (frameCount <= 0 || (sequence && subimg < 0)) return;
  const int32_t f = Sprite_WrapFrame(subimg, frameCount);
  if (kind == SPRITE_KIND_VECTOR) {
    // Vector sprites tile through their own routine, so they branch off before the nine-slice
    // check and cannot raise its error.
    DrawVectorTiled(f, x, y, xs, ys, tileH, tileV, areaLeft, areaTop, areaWidth, areaHeight, colour, alpha);
    return;
  }
  if (kind != SPRITE_KIND_BITMAP) return;
  if (RefusedAsNineSlice(this)) return;
  if (frames) {
    if (!Graphics_TPEDrawTiled(frames[f], float(xorigin), float(yorigin), x, y, xs, ys, tileH, tileV, areaLeft,
                               areaTop, areaWidth, areaHeight, colour, alpha))
      Failed("Error attempting to draw sprite (16) %s\n", this);
  } else if (!Graphics_TextureDrawTiled(GetFrameTPE(f).texture, float(xorigin), float(yorigin), x, y, xs, ys, tileH,
                                        tileV, areaLeft, areaTop, areaWidth, areaHeight, colour, alpha)) {
    Failed("Error attempting to draw sprite (17) %s\n", this);
  }
}
