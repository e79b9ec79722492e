// The sprite query, speed, nine-slice and geometry builtins.
#include "runtime/code/arguments.h"
#include "runtime/core/console.h"
#include "runtime/core/error_report.h"
#include "runtime/world/instances/instance_life.h"
#include "runtime/resources/resource_internal.h"
#include "runtime/resources/sprite_args.h"
#include "runtime/sprites/nine_slice.h"
#include "runtime/sprites/skeleton.h"
#include "runtime/sprites/sprite.h"

using namespace res;

// Resolves the sprite named by a script argument, then reads or changes its size, origin, bounding
// box, speed, nine-slice or collision mask. The size, origin and box getters go through Query,
// which leaves -1 for a missing sprite; the speed and nine-slice builtins go through Found, which
// also prints a notice. Builtins with a result store its default before the checks, so an early
// return still leaves a defined value. Setters write to the sprite itself, and those that move the
// origin or the box then refresh the instances' boxes by sprite index.
int32_t res::SpriteIndex(RValue* args, int i, Read read) {
  return AssetArg(args, i, REFTYPE_SPRITE, read, Sprite_Count(), Sprite_Exists);
}

namespace {

// The getter runs only for a sprite that was found, so the lambdas passed in need no null test. A
// wrong argument count or a missing sprite both end as -1.
template <typename Get>
void Query(RValue& result, int argc, RValue* args, Read read, Get get) {
  Real(result, -1);
  if (!Count(argc, 1)) return;
  if (const CSprite* s = Sprite_Get(SpriteIndex(args, 0, read))) Real(result, get(s));
}

// The sprite for the speed and nine-slice builtins: a missing one prints the not-found notice.
CSprite* Found(RValue* args) {
  // The index is kept apart from the sprite because the notice must print it when there is no
  // sprite.
  const int32_t index = SpriteIndex(args, 0, Read::Full);
  CSprite* s = Sprite_Get(index);
  if (!s) OutputConsole().Output("Sprite id %d not found\n", index);
  return s;
}

}  // namespace

RES_FN(F_SpriteExists) {
  RES_UNUSED;
  // The default of 0 makes a wrong argument count read as "does not exist" rather than -1.
  Real(result, 0);
  if (!Count(argc, 1)) return;
  Real(result, Sprite_Exists(SpriteIndex(args, 0, Read::Quiet)) ? 1 : 0);
}
RES_FN(F_SpriteGetName) {
  RES_UNUSED;
  Text(result, "<undefined>");
  if (!Count(argc, 1)) return;
  Text(result, Sprite_GetName(SpriteIndex(args, 0, Read::TypeOnly)));
}
RES_FN(F_SpriteGetNumber) {
  RES_UNUSED;
  // A skeleton sprite counts the frames of its first animation (1 without skeleton data).
  Query(result, argc, args, Read::TypeOnly, [](const CSprite* s) {
    if (s->kind != SPRITE_KIND_SKELETON) return s->frameCount;
    if (!s->skeleton) return 1;
    // The probe is a local instance made just to count frames, so setting its animation changes no
    // instance in the room, and it goes away on return.
    CSkeletonInstance probe(s->skeleton);
    probe.SetAnimation(nullptr, true, nullptr);
    // The lambda has no written return type, so its returns must all have the same type; the cast
    // keeps this one equal to the two above.
    return int32_t(probe.FrameCount(s, 0));
  });
}
RES_FN(F_SpriteGetWidth) {
  RES_UNUSED;
  Query(result, argc, args, Read::TypeOnly, [](const CSprite* s) { return s->width; });
}
RES_FN(F_SpriteGetHeight) {
  RES_UNUSED;
  Query(result, argc, args, Read::Full, [](const CSprite* s) { return s->height; });
}
RES_FN(F_SpriteGetXOffset) {
  RES_UNUSED;
  Query(result, argc, args, Read::Full, [](const CSprite* s) { return s->xorigin; });
}
RES_FN(F_SpriteGetYOffset) {
  RES_UNUSED;
  Query(result, argc, args, Read::Full, [](const CSprite* s) { return s->yorigin; });
}
RES_FN(F_SpriteGetBBoxMode) {
  RES_UNUSED;
  Query(result, argc, args, Read::Full, [](const CSprite* s) { return s->bboxMode; });
}
RES_FN(F_SpriteGetBBoxLeft) {
  RES_UNUSED;
  Query(result, argc, args, Read::Full, [](const CSprite* s) { return double(s->bboxLeft); });
}
RES_FN(F_SpriteGetBBoxRight) {
  RES_UNUSED;
  Query(result, argc, args, Read::Full, [](const CSprite* s) { return double(s->bboxRight); });
}
RES_FN(F_SpriteGetBBoxTop) {
  RES_UNUSED;
  Query(result, argc, args, Read::Full, [](const CSprite* s) { return double(s->bboxTop); });
}
RES_FN(F_SpriteGetBBoxBottom) {
  RES_UNUSED;
  Query(result, argc, args, Read::Full, [](const CSprite* s) { return double(s->bboxBottom); });
}

// The playback speed lives in the sprite (a sprite's frame sequence would hold its own; sprites
// carry none in this runtime).
RES_FN(F_SpriteGetSpeed) {
  RES_UNUSED;
  Real(result, -1);
  if (!Count(argc, 1)) return;
  if (const CSprite* s = Found(args)) Real(result, s->playbackSpeed);
}
RES_FN(F_SpriteGetSpeedType) {
  RES_UNUSED;
  Real(result, -1);
  if (!Count(argc, 1)) return;
  if (const CSprite* s = Found(args)) Real(result, s->playbackSpeedType);
}
RES_FN(F_SpriteSetSpeed) {
  RES_UNUSED;
  if (!Count(argc, 3)) return;
  if (CSprite* s = Found(args)) {
    s->playbackSpeed = TdGF(args, 1);
    s->playbackSpeedType = TdGI32(args, 2);
  }
}

RES_FN(F_SpriteNineSliceCreate) {
  RES_UNUSED;
  Real(result, -1);
  if (!Count(argc, 0)) return;
  auto* made = new CNineSliceData();
  if (!made) return;  // no memory for it
  // The -1 stored at the start is released before the object takes its place, so the earlier
  // returns hand back -1 and only this path hands back an object.
  RValue::FreeIfOwning(result);
  result.ConstructFromObject(made);
  result.flags = 0;
}
RES_FN(F_SpriteGetNineSlice) {
  RES_UNUSED;
  Real(result, -1);
  // The count is tested here instead of through Count so that the error can name the builtin.
  if (argc != 1) {
    Error_Report("Invalid number of arguments to sprite_get_nineslice() - should be 1 argument");
    return;
  }
  CSprite* s = Found(args);
  if (!s) return;
  // The nine-slice is made on the first request and attached to the sprite, so a getter can change
  // the sprite here. Later calls find it set and return the one the sprite holds.
  if (!s->nineSlice) {
    auto* made = new CNineSliceData();
    if (!made) return;  // no memory for it: the sprite stays without one
    s->SetNineSlice(made);
  }
  RValue::FreeIfOwning(result);
  result.ConstructFromObject(s->nineSlice);
  result.flags = 0;
}
RES_FN(F_SpriteSetNineSlice) {
  RES_UNUSED;
  Real(result, -1);
  if (argc != 2) {
    Error_Report("Invalid number of arguments passed to sprite_set_nineslice() - should be 2 arguments");
    return;
  }
  CSprite* s = Found(args);
  if (!s) return;
  const RValue& v = args[1];
  // A nine-slice object is attached, a non-object that reads as -1 detaches the current one, and
  // the rest prints the notice. An object of another kind goes straight to the notice and is never
  // converted to a number. The result stays -1 in each case.
  if (v.Kind() == VALUE_OBJECT && v.pObj && v.pObj->objectKind == OBJECT_KIND_NINESLICE)
    s->SetNineSlice(static_cast<CNineSliceData*>(v.pObj));
  else if (v.Kind() != VALUE_OBJECT && TdGI32(args, 1) == -1)
    s->SetNineSlice(nullptr);
  else
    OutputConsole().Output("Invalid second argument passed to sprite_set_nineslice() - should be a nineslice object\n");
}

RES_FN(F_SpriteSetOffset) {
  RES_UNUSED;
  if (!Count(argc, 3)) return;
  const int32_t index = SpriteIndex(args, 0, Read::Full);
  CSprite* s = Sprite_Get(index);
  if (!s) return;
  // The cull radius is recomputed only after both origin values are in place, and the instance
  // boxes are refreshed last, so neither works from a half-changed origin.
  s->xorigin = TdGI32(args, 1);
  s->yorigin = TdGI32(args, 2);
  s->ComputeCullRadius();
  Sprite_RefreshInstanceBBoxes(index);
}
RES_FN(F_SpriteSetBBoxMode) {
  RES_UNUSED;
  if (!Count(argc, 2)) return;
  const int32_t index = SpriteIndex(args, 0, Read::Full);
  CSprite* s = Sprite_Get(index);
  if (!s) return;
  s->SetBBoxMode(TdGI32(args, 1));
  Sprite_RefreshInstanceBBoxes(index);
}
RES_FN(F_SpriteSetBBox) {
  RES_UNUSED;
  if (!Count(argc, 5)) return;
  const int32_t index = SpriteIndex(args, 0, Read::Full);
  CSprite* s = Sprite_Get(index);
  if (!s) return;
  s->SetBBox(TdGF(args, 1), TdGF(args, 2), TdGF(args, 3), TdGF(args, 4));
  Sprite_RefreshInstanceBBoxes(index);
}
RES_FN(F_SpriteCollisionMask) {
  RES_UNUSED;
  if (!Count(argc, 9)) return;
  CSprite* s = Sprite_Get(SpriteIndex(args, 0, Read::Full));
  // A sprite without frames has nothing to build masks from and is left alone without a notice.
  if (!s || s->frameCount <= 0) return;
  if (s->kind == SPRITE_KIND_VECTOR) {
    Error_Report("sprite_collision_mask: not supported for vector sprites");
    return;
  }
  // Read once because it is used twice: to build the masks and, if that succeeds, to pick the
  // collision kind, where anything but MASK_KIND_RECTANGLE becomes precise. Argument 8 is shifted
  // into the top byte of a 32-bit value, so 63 becomes 0x3F000000 and 256 would shift out to 0.
  const int32_t kind = TdGI32(args, 7);
  // Without memory for the masks the sprite keeps its collision settings.
  if (s->SetCollisionMask(TdGR(args, 1) > 0, TdGI32(args, 2), TdGF(args, 3), TdGF(args, 4), TdGF(args, 5),
                          TdGF(args, 6), kind, uint32_t(TdGI32(args, 8)) << 24))
    s->collisionKind = kind == MASK_KIND_RECTANGLE ? COLLISION_KIND_RECTANGLE : COLLISION_KIND_PRECISE;
}
// Ignores its arguments and answers 0, whatever their count.
RES_FN(F_SpriteStub) {
  RES_UNUSED;
  Real(result, 0);
}
