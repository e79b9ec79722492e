// The skeleton builtins: the calling instance's skeleton state (animations, frames, skins,
// attachments, bones, slots, bounds), a skeleton sprite's names and slot data into ds_lists, and
// the draw_skeleton family.
//
// Instance-bound builtins require an instance context and do nothing (returning their initial
// result) when the instance's sprite gives it no skeleton state. Names are read as text, tracks,
// colours and structure indices as whole numbers, frames, positions and coordinates as reals.
#include <cmath>
#include <string>
#include <vector>

#include "runtime/code/arguments.h"
#include "runtime/core/console.h"
#include "runtime/core/convert.h"
#include "runtime/core/error_report.h"
#include "runtime/core/objects/object_services.h"
#include "runtime/drawing/array_routines.h"
#include "runtime/drawing/drawing_builtins.h"
#include "runtime/ds/ds.h"
#include "runtime/sprites/skeleton.h"
#include "runtime/sprites/sprite.h"
#include "runtime/world/instances/game_builtin_routines.h"
#include "runtime/world/instances/instance.h"
#include "runtime/world/instances/instance_walk.h"

namespace {

// The bodies rely on the parameter names given here: r for the result, self for the calling
// instance, argc and a for the arguments. The second instance parameter has no name because none
// of these builtins uses it.
#define SKELETON_FN(name) void name(RValue& r, CInstance* self, CInstance*, int argc, RValue* a)

constexpr uint32_t kAttachmentWhite = 0xFFFFFF;  // the colour of attachments made without one

// The calling instance (the context error when there is none) and its skeleton state.
struct Caller {
  // May be null, but then state is null too. A non-null state therefore proves the instance is
  // there, which is why the builtins test state alone before touching c.instance.
  CInstance* instance;
  CSkeletonInstance* state;
};
// The context check runs before the instance is looked up. The builtins set their initial result
// before calling this, so returning on a null state leaves the script with a defined answer.
Caller Self(CInstance* self) {
  Arg_RequireInstanceContext(self);
  CInstance* inst = Instance_Of(self);
  return {inst, inst ? inst->GetSkeletonInstance() : nullptr};
}

// Accepts null, so names that a skeleton state returns can be passed straight in and reach the
// script as empty text.
void Text(RValue& r, const char* text) { RValue::SetString(r, text ? text : ""); }
void Bool(RValue& r, bool b) { r = b; }

// The sprite of the sprite-bound builtins, when it is a skeleton sprite with data.
const CSprite* SkeletonSprite(RValue* a) {
  // The order of the tests matters: the sprite may be null, and its skeleton data is looked at
  // only once the kind says skeleton. Callers can use s->skeleton without testing it again.
  const CSprite* s = Sprite_Get(Arg_GetAssetIndex(a, 0, REFTYPE_SPRITE, Sprite_Count(), nullptr, false));
  return s && s->kind == SPRITE_KIND_SKELETON && s->skeleton ? s : nullptr;
}
// A name argument: empty text is no name.
const char* OptionalName(RValue* a, int i) {
  // Returns the argument's own text without copying it. DrawArgs copies it into a string before
  // reading the next argument.
  const char* s = TdGS(a, i);
  return s && *s ? s : nullptr;
}
// Reports the error itself, so a caller just returns on false, before the index reaches a skeleton
// routine.
bool ListExists(int32_t list) {
  if (DS_Find(DS_KIND_LIST, list)) return true;
  Error_Report("Data structure with index does not exist.");
  return false;
}

// ---- animations ----
SKELETON_FN(F_AnimationSet) {
  r = 0.0;
  const char* name = TdGS(a, 0);
  // Looping is the default when the script leaves the argument out. The argc test has to come
  // first, since a[1] is not there in that case.
  const bool loop = argc > 1 ? TdGB(a, 1) : true;
  Caller c = Self(self);
  if (!c.state) return;
  // When the call returns false, the instance's image_index and the frame of track 0 go back to 0
  // together, so the two agree. The result is 1 in that case as well; 0 means there was no
  // skeleton state.
  if (!c.state->SetAnimation(name, loop, c.instance)) {
    c.instance->image_index = 0;
    c.state->SetFrame(0, 0);
  }
  r = 1.0;
}
SKELETON_FN(F_AnimationSetExt) {
  r = -1.0;
  const char* name = TdGS(a, 0);
  const int32_t track = TdGI32(a, 1);
  const bool loop = argc > 2 ? TdGB(a, 2) : true;
  Caller c = Self(self);
  if (!c.state) return;
  // The reset is limited to track 0, the track that is kept in step with image_index. A false
  // return for track 2, say, leaves both the image index and the frames as they were.
  if (!c.state->SetAnimationOnTrack(name, track, loop, c.instance) && track == 0) {
    c.instance->image_index = 0;
    c.state->SetFrame(0, 0);
  }
  r = 1.0;
}
SKELETON_FN(F_AnimationGet) {
  Text(r, "");
  // Serves two builtins: skeleton_animation_get passes no argument and gets track 0,
  // skeleton_animation_get_ext passes the track.
  const int32_t track = argc == 1 ? TdGI32(a, 0) : 0;
  if (Caller c = Self(self); c.state) Text(r, c.state->GetAnimationName(track));
}
SKELETON_FN(F_AnimationClear) {
  r = 0.0;
  const int32_t track = TdGI32(a, 0);
  if (Caller c = Self(self); c.state) c.state->ClearTrack(track);
}
SKELETON_FN(F_AnimationMix) {
  r = -1.0;
  // Both names are copied, so the first does not depend on the argument text staying in place
  // while the others are read.
  const std::string from = TdGS(a, 0), to = TdGS(a, 1);
  const float seconds = TdGF(a, 2);
  if (Caller c = Self(self); c.state) {
    c.state->SetMix(from.c_str(), to.c_str(), seconds);
    r = 1.0;
  }
}
SKELETON_FN(F_AnimationGetFrame) {
  r = -1.0;
  const int32_t track = TdGI32(a, 0);
  if (Caller c = Self(self); c.state) r = double(c.state->GetFrame(track));
}
SKELETON_FN(F_AnimationSetFrame) {
  r = 0.0;
  const int32_t track = TdGI32(a, 0);
  const float frame = TdGF(a, 1);
  if (Caller c = Self(self); c.state) c.state->SetFrame(track, frame);
}
SKELETON_FN(F_AnimationGetPosition) {
  r = -1.0;
  const int32_t track = TdGI32(a, 0);
  Caller c = Self(self);
  if (!c.state) return;
  // With no frames there is nothing to divide by, and the result stays -1, the same as without a
  // skeleton state.
  const int32_t n = int32_t(c.state->FrameCount(nullptr, track));
  if (n == 0) return;
  // The frame is cut to a whole number before the division: frame 7.9 of 20 gives 7 / 20 = 0.35,
  // and the last frame, 19, gives 0.95. The clamp below covers a frame outside the animation, so a
  // found position stays within 0 to 1.
  const double p = double(int32_t(c.state->GetFrame(track))) / double(n);
  r = p < 0 ? 0.0 : (p > 1 ? 1.0 : p);
}
SKELETON_FN(F_AnimationSetPosition) {
  r = 0.0;
  const int32_t track = TdGI32(a, 0);
  const double position = TdGR(a, 1);
  Caller c = Self(self);
  // A position that is not a number is dropped here and the current frame stays. The comparisons
  // further down would all be false for it and would not catch it.
  if (!c.state || std::isnan(position)) return;
  // Positions wrap round: 1.25 becomes 0.25, and -0.25 becomes 0.75 after the correction. A whole
  // number such as 1.0 becomes 0, the start of the animation and not its end. With 20 frames, 0.25
  // selects frame 5 and 0.75 frame 15.
  double p = position - std::trunc(position);
  if (p < 0) p += 1;
  const int32_t n = int32_t(c.state->FrameCount(nullptr, track));
  if (n == 0) return;
  int32_t f = Real_ClampInt32(double(n) * p);  // an infinite position leaves p not a number
  // The upper bound is needed even though p was wrapped: a tiny negative position such as -1e-20
  // plus 1 rounds to exactly 1, which would give frame 20 of 20. It is held at 19.
  f = f < 0 ? 0 : (f > n - 1 ? n - 1 : f);
  c.state->SetFrame(track, float(f));
}
SKELETON_FN(F_AnimationIsFinished) {
  Bool(r, false);
  const int32_t track = TdGI32(a, 0);
  if (Caller c = Self(self); c.state) Bool(r, c.state->IsFinished(track));
}
SKELETON_FN(F_AnimationIsLooping) {
  Bool(r, false);
  const int32_t track = TdGI32(a, 0);
  if (Caller c = Self(self); c.state) Bool(r, c.state->IsLooping(track));
}
SKELETON_FN(F_AnimationGetDuration) {
  r = 0.0;
  const std::string name = TdGS(a, 0);
  if (Caller c = Self(self); c.state) r = double(c.state->GetAnimationDuration(name.c_str()));
}
SKELETON_FN(F_AnimationGetFrames) {
  r = 0.0;
  const std::string name = TdGS(a, 0);
  if (Caller c = Self(self); c.state) r = double(c.state->GetAnimationFrames(name.c_str()));
}
SKELETON_FN(F_AnimationGetEventFrames) {
  const double none = -1;
  // The script gets an array in every case. This one, holding a single -1, stays when there is no
  // skeleton state or no frame was found for the event, and is replaced otherwise.
  Array_CreateReals(r, 1, &none);
  const std::string animation = TdGS(a, 0), event = TdGS(a, 1);
  Caller c = Self(self);
  if (!c.state) return;
  const std::vector<double> frames = c.state->GetEventFrames(animation.c_str(), event.c_str());
  if (!frames.empty()) Array_CreateReals(r, int32_t(frames.size()), frames.data());
}

// ---- names of a sprite's skeleton ----
void ListOf(RValue& r, RValue* a, const char* refusal, void (CSkeletonSprite::*list)(int32_t) const, bool one) {
  // Shared body of the list builtins. The member pointer picks which names are written to the
  // ds_list, and the refusal text is the caller's own message. The sprite is checked before the
  // list, so when both are wrong only the sprite is reported.
  r = -1.0;
  const CSprite* s = SkeletonSprite(a);
  const int32_t index = TdGI32(a, 1);
  if (!s) {
    // Passed through %s so that the text is not itself taken as a format.
    Error_Report("%s", refusal);
    return;
  }
  if (!ListExists(index)) return;
  (s->skeleton->*list)(index);
  // Only the slot data builtin asks for 1 on success. The four name lists leave the result at -1
  // even when the list was filled, so a script cannot tell success from the result.
  if (one) r = 1.0;
}
SKELETON_FN(F_AnimationList) {
  (void)self, (void)argc;
  ListOf(r, a, "skeleton_animation_list: Sprite is not a Skeleton", &CSkeletonSprite::ListAnimations, false);
}
SKELETON_FN(F_SkinList) {
  (void)self, (void)argc;
  ListOf(r, a, "skeleton_skin_list: Sprite is not a Skeleton", &CSkeletonSprite::ListSkins, false);
}
SKELETON_FN(F_BoneList) {
  (void)self, (void)argc;
  ListOf(r, a, "skeleton_bone_list: Sprite is not a Skeleton", &CSkeletonSprite::ListBones, false);
}
SKELETON_FN(F_SlotList) {
  (void)self, (void)argc;
  ListOf(r, a, "skeleton_slot_list: Sprite is not a Skeleton", &CSkeletonSprite::ListSlots, false);
}
SKELETON_FN(F_SlotData) {
  (void)self, (void)argc;
  ListOf(r, a, "skeleton_slot_map: Sprite is not a Skeleton", &CSkeletonSprite::ListSlotData, true);
}
SKELETON_FN(F_SlotDataInstance) {
  (void)argc;
  r = -1.0;
  const int32_t list = TdGI32(a, 0);
  Caller c = Self(self);
  // The state is tested first, so an instance without a skeleton returns quietly and a missing
  // list is not reported. F_FindSlot tests in the opposite order.
  if (!c.state || !ListExists(list)) return;
  c.state->ListSlotAttachments(list);
  r = 1.0;
}

// ---- skins ----
SKELETON_FN(F_SkinGet) {
  (void)a, (void)argc;
  Text(r, "");
  if (Caller c = Self(self); c.state) Text(r, c.state->GetSkinName());
}
SKELETON_FN(F_SkinSet) {
  (void)argc;
  r = -1.0;
  Caller c = Self(self);
  if (!c.state) return;
  // The kind check is what makes the cast below valid: other objects also arrive as VALUE_OBJECT.
  // Anything that is not a skin object goes on to be read as a skin name. The object path returns
  // with the result still -1, while the name path gives 1.
  if (a[0].Kind() == VALUE_OBJECT && a[0].pObj && Objects().objectKind(a[0].pObj) == OBJECT_KIND_SKELETON_SKIN) {
    c.state->SetSkinObject(static_cast<CSkeletonSkin*>(a[0].pObj));
    return;
  }
  c.state->SetSkinByName(TdGS(a, 0));
  r = 1.0;
}
SKELETON_FN(F_SkinCreate) {
  (void)argc;
  r.SetUndefined();
  const std::string name = TdGS(a, 0);
  // The array is checked here because its record is read directly below, without a conversion
  // routine in between.
  if (a[1].Kind() != VALUE_ARRAY) {
    Error_Report("skeleton_skin_create argument 2 incorrect type (%s) expecting an Array", RValue_KindName(&a[1]));
    return;
  }
  std::vector<std::string> skins;
  const ArrayRecord* rec = a[1].pArray;
  // A null record counts as an empty array, so the skin is then created from an empty list of
  // names. One element that is not a string stops the whole call before any skin is made.
  for (int32_t i = 0; rec && i < rec->length; ++i) {
    if (rec->items[i].Kind() != VALUE_STRING) {
      Error_Report("skeleton_skin_create argument 2 [array element %d] incorrect type (%s) expecting a String", i,
                   RValue_KindName(&rec->items[i]));
      return;
    }
    // The names are copied, so the list no longer depends on the script's array when CreateSkin
    // runs.
    skins.push_back(RValue::GetString(rec->items[i]));
  }
  Caller c = Self(self);
  if (!c.state) return;
  // Without memory for the skin the result stays undefined.
  if (CSkeletonSkin* skin = c.state->CreateSkin(name.c_str(), skins)) r.ConstructFromObject(skin);
}

// ---- attachments ----
SKELETON_FN(F_AttachmentGet) {
  (void)argc;
  Text(r, "");
  const std::string slot = TdGS(a, 0);
  if (Caller c = Self(self); c.state) Text(r, c.state->GetAttachmentName(slot.c_str()));
}
SKELETON_FN(F_AttachmentSet) {
  (void)argc;
  r = -1.0;
  const std::string slot = TdGS(a, 0);
  Caller c = Self(self);
  if (!c.state) return;
  // The second argument has three forms: a string names an attachment, a number equal to -1 passes
  // a null name, and anything else is taken as a sprite. The numeric kinds are tested before
  // AsReal so that a value of another kind, such as a sprite reference, goes to the sprite branch.
  if (a[1].Kind() == VALUE_STRING) {
    c.state->SetAttachment(slot.c_str(), RValue::GetString(a[1]), false);
  } else if ((a[1].Kind() == VALUE_REAL || a[1].Kind() == VALUE_INT32 || a[1].Kind() == VALUE_INT64) &&
             a[1].AsReal() == -1) {
    c.state->SetAttachment(slot.c_str(), nullptr, false);
  } else {
    const CSprite* s = Sprite_Get(Arg_GetAssetIndex(a, 1, REFTYPE_SPRITE, Sprite_Count(), nullptr, false));
    if (!s || !s->name) return;
    // The sprite's name doubles as the attachment's name, which is how a later call with the same
    // sprite finds the attachment again.
    const std::string name = s->name;
    // The attachment is made on first use only. It takes subimage 0 about the sprite's own origin,
    // at scale 1, unrotated, white and opaque. Later calls find it by name and go straight to
    // setting it on the slot.
    if (!c.state->FindAttachment(slot.c_str(), name.c_str(), false))
      c.state->CreateSpriteAttachment(name.c_str(), s, 0, float(s->xorigin), float(s->yorigin), 1, 1, 0,
                                      kAttachmentWhite, 1, false);
    c.state->SetAttachment(slot.c_str(), name.c_str(), false);
  }
  r = 1.0;
}
SKELETON_FN(F_AttachmentExists) {
  (void)argc;
  // Undefined means the instance has no skeleton state; with one, the result is true or false. The
  // null slot means that no slot is named for the search.
  r.SetUndefined();
  const std::string name = TdGS(a, 0);
  if (Caller c = Self(self); c.state) Bool(r, c.state->FindAttachment(nullptr, name.c_str(), true));
}
// Shared body of the four create and replace builtins. The coloured flag decides whether arguments
// 8 and 9 are read: the plain forms are registered with 8 arguments, 0 to 7, so reading further
// would run past their end.
void CreateAttachment(RValue& r, CInstance* self, RValue* a, bool coloured, bool replace) {
  r = -1.0;
  const std::string name = TdGS(a, 0);
  const int32_t sprite = Arg_GetAssetIndex(a, 1, REFTYPE_SPRITE, Sprite_Count(), nullptr, false);
  const int32_t subimg = TdGI32(a, 2);
  const float x = TdGF(a, 3), y = TdGF(a, 4), xs = TdGF(a, 5), ys = TdGF(a, 6), rot = TdGF(a, 7);
  const uint32_t colour = coloured ? uint32_t(TdGI32(a, 8)) : kAttachmentWhite;
  const float alpha = coloured ? TdGF(a, 9) : 1.0f;
  Caller c = Self(self);
  const CSprite* s = Sprite_Get(sprite);
  // These cases return -1 without a message. A sprite of the wrong kind, tested next, is also
  // named on the console.
  if (!c.state || !s || subimg < 0) return;
  if (s->kind != SPRITE_KIND_BITMAP) {
    OutputConsole().Output("ERROR: Sprite '%s' is not valid for use as an attachment (must be a bitmap)\n",
                           s->name ? s->name : "");
    return;
  }
  c.state->CreateSpriteAttachment(name.c_str(), s, subimg, x, y, xs, ys, rot, colour, alpha, replace);
  r = 1.0;
}
SKELETON_FN(F_AttachmentCreate) {
  (void)argc;
  CreateAttachment(r, self, a, false, false);
}
SKELETON_FN(F_AttachmentCreateColour) {
  (void)argc;
  CreateAttachment(r, self, a, true, false);
}
SKELETON_FN(F_AttachmentReplace) {
  (void)argc;
  CreateAttachment(r, self, a, false, true);
}
SKELETON_FN(F_AttachmentReplaceColour) {
  (void)argc;
  CreateAttachment(r, self, a, true, true);
}
SKELETON_FN(F_AttachmentDestroy) {
  (void)argc;
  r.SetUndefined();
  const std::string name = TdGS(a, 0);
  Caller c = Self(self);
  // The message appears only when there was a skeleton state to search. The result is undefined
  // whether or not something was destroyed.
  if (c.state && !c.state->DestroyCustomAttachment(name.c_str()))
    OutputConsole().Output("skeleton_attachment_destroy: Attempted to destroy non-existant attachment '%s'\n",
                           name.c_str());
}

// ---- bones and slots ----
template <bool Set>
void BoneData(RValue& r, CInstance* self, RValue* a) {
  r = -1.0;
  const std::string bone = TdGS(a, 0);
  const int32_t map = TdGI32(a, 1);
  Caller c = Self(self);
  if (!c.state) return;
  // Set is a template constant, so each instantiation makes just one of the two calls. The script
  // can tell three outcomes apart: -1 for no skeleton state, 0 when the call returned false, 1
  // when it returned true.
  const bool ok = Set ? c.state->SetBoneData(bone.c_str(), map) : c.state->GetBoneData(bone.c_str(), map);
  r = ok ? 1.0 : 0.0;
}
// Works as BoneData does, with the same three results, but also hands over the instance's
// image_angle, which the bone state calls take as their first argument.
template <bool Set>
void BoneState(RValue& r, CInstance* self, RValue* a) {
  r = -1.0;
  const std::string bone = TdGS(a, 0);
  const int32_t map = TdGI32(a, 1);
  Caller c = Self(self);
  if (!c.state) return;
  const float angle = c.instance->image_angle;
  const bool ok =
      Set ? c.state->SetBoneState(angle, bone.c_str(), map) : c.state->GetBoneState(angle, bone.c_str(), map);
  r = ok ? 1.0 : 0.0;
}
SKELETON_FN(F_BoneDataGet) {
  (void)argc;
  BoneData<false>(r, self, a);
}
SKELETON_FN(F_BoneDataSet) {
  (void)argc;
  BoneData<true>(r, self, a);
}
SKELETON_FN(F_BoneStateGet) {
  (void)argc;
  BoneState<false>(r, self, a);
}
SKELETON_FN(F_BoneStateSet) {
  (void)argc;
  BoneState<true>(r, self, a);
}
SKELETON_FN(F_SlotColourGet) {
  (void)argc;
  r = -1.0;
  const std::string slot = TdGS(a, 0);
  if (Caller c = Self(self); c.state) r = double(c.state->GetSlotColour(slot.c_str()));
}
SKELETON_FN(F_SlotColourSet) {
  (void)argc;
  r = -1.0;
  const std::string slot = TdGS(a, 0);
  // Going through a signed whole number keeps the bit pattern of a negative value: -1 becomes
  // 0xFFFFFFFF.
  const uint32_t colour = uint32_t(TdGI32(a, 1));
  const float alpha = TdGF(a, 2);
  Caller c = Self(self);
  if (!c.state) return;
  // Colour and alpha are two separate settings of the slot, as the two getters show, so both calls
  // are needed to apply one script call.
  c.state->SetSlotColour(slot.c_str(), colour);
  c.state->SetSlotAlpha(slot.c_str(), alpha);
  r = 1.0;
}
SKELETON_FN(F_SlotAlphaGet) {
  (void)argc;
  r = -1.0;
  const std::string slot = TdGS(a, 0);
  if (Caller c = Self(self); c.state) r = double(c.state->GetSlotAlpha(slot.c_str()));
}

// ---- bounds ----
SKELETON_FN(F_CollisionDrawSet) {
  (void)argc;
  r = -1.0;
  const bool on = TdGB(a, 0);
  if (Caller c = Self(self); c.state) {
    // Only records the wish in the skeleton state; nothing is drawn here.
    c.state->drawBounds = on;
    r = 1.0;
  }
}
SKELETON_FN(F_GetMinMax) {
  (void)a, (void)argc;
  double v[4] = {0, 0, 0, 0};
  Caller c = Self(self);
  float x0, y0, x1, y1;
  // The four corners are uninitialised until GetMinMax returns true, so they are copied only then.
  // Otherwise the script gets four zeros. The order is x0, y0, x1, y1.
  if (c.state && c.state->GetMinMax(&x0, &y0, &x1, &y1)) v[0] = x0, v[1] = y0, v[2] = x1, v[3] = y1;
  Array_CreateReals(r, 4, v);
}
SKELETON_FN(F_GetNumBounds) {
  (void)a, (void)argc;
  r = 0.0;
  if (Caller c = Self(self); c.state) r = double(c.state->GetNumBounds());
}
SKELETON_FN(F_GetBounds) {
  (void)argc;
  // Default answer of zero points and an empty name, in the same layout as a real one. In the text
  // array a null marks an element that takes its number from the real array, and a non-null
  // pointer, even to empty text, marks a string.
  const double empty[2] = {0, 0};
  const char* const emptyTexts[2] = {nullptr, ""};
  Array_CreateMixed(r, 2, empty, emptyTexts);
  const int32_t index = TdGI32(a, 0);
  Caller c = Self(self);
  std::string name;
  std::vector<float> points;
  if (!c.state || !c.state->GetBounds(index, &name, &points)) return;
  // Points come as x, y pairs, so the count is half the floats. Six floats give 3 points and an
  // array of 8 elements: 3, the name, then x and y of each point in turn.
  const size_t n = points.size() / 2;
  std::vector<double> reals(2 + points.size(), 0);
  std::vector<const char*> texts(2 + points.size(), nullptr);
  reals[0] = double(n);
  // Points into name, which therefore has to stay alive and unchanged until the array has been
  // created.
  texts[1] = name.c_str();
  for (size_t i = 0; i < points.size(); ++i) reals[2 + i] = points[i];
  Array_CreateMixed(r, int32_t(reals.size()), reals.data(), texts.data());
}
SKELETON_FN(F_FindSlot) {
  (void)argc;
  r.SetUndefined();
  const float px = TdGF(a, 0), py = TdGF(a, 1);
  const int32_t list = TdGI32(a, 2);
  Caller c = Self(self);
  // The list is tested first, so a missing list is reported even when the instance has no skeleton
  // state.
  if (!ListExists(list) || !c.state) return;
  const CSprite* s = Sprite_Get(c.instance->spriteIndex);
  if (!s) return;
  CInstance* i = c.instance;
  // The test uses the instance as it stands now: its frame, place, scales and angle. The slots
  // found go into the list, and the result stays undefined.
  s->FindSkeletonSlotsAt(i, c.state, i->image_index, i->x, i->y, i->image_xscale, i->image_yscale, i->image_angle, px,
                         py, list);
}

// ---- drawing ----
// The arguments the draw_skeleton family shares, from argument 1: the animation, the skin
// (draw_skeleton_collision has none), the frame or time, the place, scales and angle, the colour
// and (all but draw_skeleton_collision) the alpha. Empty names are no name.
struct DrawArgs {
  std::string animation, skin;
  bool hasAnimation = false, hasSkin = false;
  // Also holds the time for draw_skeleton_time, which passes it on as such. The default alpha
  // stays for draw_skeleton_collision, which has no such argument.
  float frame, x, y, xscale, yscale, angle, alpha = 1;
  uint32_t colour;
  // The reads must stay in argument order, as i moves on with each one. With a skin, the frame is
  // argument 3, the colour 9 and the alpha 10, making 11 arguments with argument 0. Without it,
  // the frame is 2 and the colour 8, making 9.
  DrawArgs(RValue* a, bool withSkin) {
    int i = 1;
    if (const char* n = OptionalName(a, i++)) animation = n, hasAnimation = true;
    if (withSkin)
      if (const char* n = OptionalName(a, i++)) skin = n, hasSkin = true;
    // The comma operator runs these reads from left to right. Moved into the arguments of a single
    // function call, their order would be unspecified and the values could change places.
    frame = TdGF(a, i++), x = TdGF(a, i++), y = TdGF(a, i++);
    xscale = TdGF(a, i++), yscale = TdGF(a, i++), angle = TdGF(a, i++);
    colour = uint32_t(TdGI32(a, i++));
    if (withSkin) alpha = TdGF(a, i);
  }
  // Turns a missing name back into null for the drawing routines. The pointer is into this object,
  // so it is valid only while the DrawArgs lives.
  const char* Animation() const { return hasAnimation ? animation.c_str() : nullptr; }
  const char* Skin() const { return hasSkin ? skin.c_str() : nullptr; }
};

SKELETON_FN(F_DrawSkeleton) {
  (void)argc;
  r = -1.0;
  const CSprite* s = SkeletonSprite(a);
  const DrawArgs d(a, true);
  if (!s) return;
  // The caller's own sprite draws with its own state (attachments, colours).
  CInstance* inst = Instance_Of(self);
  // The state is passed on only when the instance's sprite is the very one being drawn; otherwise
  // it is null. Instance_Of is used here instead of Self, so the builtin does not demand an
  // instance context.
  CSkeletonInstance* state = inst && Sprite_Get(inst->spriteIndex) == s ? inst->GetSkeletonInstance() : nullptr;
  s->skeleton->DrawSkeleton(d.Animation(), d.Skin(), d.frame, d.x, d.y, d.xscale, d.yscale, d.angle, d.colour, d.alpha,
                            state);
}
SKELETON_FN(F_DrawSkeletonTime) {
  (void)self, (void)argc;
  r = -1.0;
  const CSprite* s = SkeletonSprite(a);
  const DrawArgs d(a, true);
  // No instance state is involved: the sprite is drawn from the arguments alone, whoever calls.
  if (s)
    s->skeleton->DrawSkeletonTime(d.Animation(), d.Skin(), d.frame, d.x, d.y, d.xscale, d.yscale, d.angle, d.colour,
                                  d.alpha);
}
SKELETON_FN(F_DrawSkeletonCollision) {
  (void)self, (void)argc;
  r = -1.0;
  const CSprite* s = SkeletonSprite(a);
  // Read without a skin, which shifts each later argument down by one compared with draw_skeleton.
  const DrawArgs d(a, false);
  if (s) s->skeleton->DrawCollision(d.Animation(), d.frame, d.x, d.y, d.xscale, d.yscale, d.angle, d.colour, s);
}
SKELETON_FN(F_DrawSkeletonInstance) {
  (void)self, (void)argc;
  r = -1.0;
  const int32_t id = TdGI32(a, 0);
  const DrawArgs d(a, true);
  // Argument 0 is an instance id here, not a sprite. A negative id is not looked up and ends in
  // the same message as an id that was not found.
  CInstance* inst = id >= 0 ? CInstance_FindById(id) : nullptr;
  if (!inst) {
    OutputConsole().Output("skeleton_draw_instance: could not find specified instance %d\n", id);
    return;
  }
  CSkeletonInstance* state = inst->GetSkeletonInstance();
  if (!state) {
    OutputConsole().Output("skeleton_draw_instance: specified instance %d does not have skeleton data\n", id);
    return;
  }
  const CSprite* s = Sprite_Get(inst->spriteIndex);
  // The instance's current sprite supplies the drawing routine, so it gets the same checks as in
  // SkeletonSprite. If it fails them, nothing is drawn and no message is given.
  if (s && s->kind == SPRITE_KIND_SKELETON && s->skeleton)
    s->skeleton->DrawSkeletonInstance(*state, d.Animation(), d.Skin(), d.frame, d.x, d.y, d.xscale, d.yscale, d.angle,
                                      d.colour, d.alpha);
}

// The last number is the argument count, and most builtins read that many elements of a without
// looking at argc, so the two must change together. The animation setters have -1 and test argc
// for their optional argument. Both spellings of colour lead to the same function.
const BuiltinFunctionEntry kSkeleton[] = {
    {"skeleton_animation_set", F_AnimationSet, -1},
    {"skeleton_animation_set_ext", F_AnimationSetExt, -1},
    {"skeleton_animation_get", F_AnimationGet, 0},
    {"skeleton_animation_get_ext", F_AnimationGet, 1},
    {"skeleton_animation_clear", F_AnimationClear, 1},
    {"skeleton_animation_mix", F_AnimationMix, 3},
    {"skeleton_animation_get_frame", F_AnimationGetFrame, 1},
    {"skeleton_animation_set_frame", F_AnimationSetFrame, 2},
    {"skeleton_animation_get_position", F_AnimationGetPosition, 1},
    {"skeleton_animation_set_position", F_AnimationSetPosition, 2},
    {"skeleton_animation_is_finished", F_AnimationIsFinished, 1},
    {"skeleton_animation_is_looping", F_AnimationIsLooping, 1},
    {"skeleton_animation_get_duration", F_AnimationGetDuration, 1},
    {"skeleton_animation_get_frames", F_AnimationGetFrames, 1},
    {"skeleton_animation_get_event_frames", F_AnimationGetEventFrames, 2},
    {"skeleton_animation_list", F_AnimationList, 2},
    {"skeleton_skin_list", F_SkinList, 2},
    {"skeleton_bone_list", F_BoneList, 2},
    {"skeleton_slot_list", F_SlotList, 2},
    {"skeleton_slot_data", F_SlotData, 2},
    {"skeleton_slot_data_instance", F_SlotDataInstance, 1},
    {"skeleton_skin_get", F_SkinGet, -1},
    {"skeleton_skin_set", F_SkinSet, -1},
    {"skeleton_skin_create", F_SkinCreate, 2},
    {"skeleton_attachment_get", F_AttachmentGet, -1},
    {"skeleton_attachment_set", F_AttachmentSet, 2},
    {"skeleton_attachment_exists", F_AttachmentExists, 1},
    {"skeleton_attachment_create", F_AttachmentCreate, 8},
    {"skeleton_attachment_create_colour", F_AttachmentCreateColour, 10},
    {"skeleton_attachment_create_color", F_AttachmentCreateColour, 10},
    {"skeleton_attachment_replace", F_AttachmentReplace, 8},
    {"skeleton_attachment_replace_colour", F_AttachmentReplaceColour, 10},
    {"skeleton_attachment_replace_color", F_AttachmentReplaceColour, 10},
    {"skeleton_attachment_destroy", F_AttachmentDestroy, 1},
    {"skeleton_bone_data_get", F_BoneDataGet, 2},
    {"skeleton_bone_data_set", F_BoneDataSet, 2},
    {"skeleton_bone_state_get", F_BoneStateGet, 2},
    {"skeleton_bone_state_set", F_BoneStateSet, 2},
    {"skeleton_slot_colour_get", F_SlotColourGet, 1},
    {"skeleton_slot_color_get", F_SlotColourGet, 1},
    {"skeleton_slot_colour_set", F_SlotColourSet, 3},
    {"skeleton_slot_color_set", F_SlotColourSet, 3},
    {"skeleton_slot_alpha_get", F_SlotAlphaGet, 1},
    {"skeleton_collision_draw_set", F_CollisionDrawSet, 1},
    {"skeleton_get_minmax", F_GetMinMax, 0},
    {"skeleton_get_num_bounds", F_GetNumBounds, 0},
    {"skeleton_get_bounds", F_GetBounds, 1},
    {"skeleton_find_slot", F_FindSlot, 3},
    {"draw_skeleton", F_DrawSkeleton, 11},
    {"draw_skeleton_time", F_DrawSkeletonTime, 11},
    {"draw_skeleton_collision", F_DrawSkeletonCollision, 9},
    {"draw_skeleton_instance", F_DrawSkeletonInstance, 11},
};

}  // namespace

// The table has static storage, so it remains valid after this returns.
BuiltinTable Drawing_SkeletonBuiltins() { return BuiltinTable_Of(kSkeleton); }
