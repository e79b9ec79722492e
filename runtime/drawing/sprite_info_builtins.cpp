// sprite_get_info, sprite_get_uvs and sprite_get_texture: what a sprite asset holds (size, origin,
// box, flags, frames on their texture pages, skeleton data, nine-slice settings, frame-sequence
// messages and timing) and where one frame lies on its page. They read the sprite records and
// change nothing.
#include <cmath>
#include <string>
#include <vector>

#include "runtime/code/arguments.h"
#include "runtime/core/convert.h"
#include "runtime/core/error_report.h"
#include "runtime/core/objects/object_services.h"
#include "runtime/drawing/array_routines.h"
#include "runtime/drawing/drawing_builtins.h"
#include "runtime/drawing/struct_results.h"
#include "runtime/graphics/texture_page.h"
#include "runtime/sequences/keyframe_store.h"
#include "runtime/sequences/sequence.h"
#include "runtime/sequences/tracks.h"
#include "runtime/sprites/skeleton.h"
#include "runtime/sprites/skeleton/skel_data.h"
#include "runtime/sprites/sprite.h"
#include "runtime/world/instances/game_builtin_routines.h"
#include "runtime/world/instances/instance.h"

namespace {

// The three builtins share this signature so they fit the table at the end: the result goes into r
// and the script's arguments come in a. Each one resolves its first argument through InfoSpriteArg
// and Sprite_Get. sprite_get_info builds a struct member by member with the Set helpers,
// sprite_get_uvs computes eight reals, and sprite_get_texture hands bitmap and missing sprites on
// to Graphics_SpriteGetTexture.
#define SPRITE_INFO_FN(name) void name(RValue& r, CInstance* self, CInstance*, int argc, RValue* a)

int32_t InfoSpriteArg(RValue* a) { return Arg_GetAssetIndex(a, 0, REFTYPE_SPRITE, Sprite_Count(), nullptr, false); }

// The frame count the info reports: a bitmap sprite without a first page entry has none.
int32_t InfoFrameCount(const CSprite* s) {
  // The order of the tests matters: frames[0] may be read only once the array and a positive count
  // are known. A sprite with frameCount 4 but a null first entry reports 0. Only the first entry
  // decides; a later null one is left to SetFrames.
  if (s->kind == SPRITE_KIND_BITMAP && (!s->frames || s->frameCount <= 0 || !s->frames[0])) return 0;
  return s->frameCount;
}

// x, y, w and h are the rectangle on the texture page; the offsets and crop size place it inside
// the untrimmed frame of original_width by original_height. "texture" is the page number, the same
// one sprite_get_uvs passes to Texture_Acquire.
void FillFrame(TdObjectBase* f, const TexturePageEntry& e) {
  StructResult_SetNumber(f, "x", e.sourceX);
  StructResult_SetNumber(f, "y", e.sourceY);
  StructResult_SetNumber(f, "w", e.sourceWidth);
  StructResult_SetNumber(f, "h", e.sourceHeight);
  StructResult_SetNumber(f, "x_offset", e.targetX);
  StructResult_SetNumber(f, "y_offset", e.targetY);
  StructResult_SetNumber(f, "crop_width", e.targetWidth);
  StructResult_SetNumber(f, "crop_height", e.targetHeight);
  StructResult_SetNumber(f, "original_width", e.frameWidth);
  StructResult_SetNumber(f, "original_height", e.frameHeight);
  StructResult_SetNumber(f, "texture", e.page);
}

// info.frames: one struct per frame in frame order (filled from the last), or the real 0.
void SetFrames(TdObjectBase* info, const CSprite* s, int32_t count) {
  RValue frames;
  frames.ConstructFromDouble(0);
  if (count > 0) {
    frames.ConstructUndefined();
    Objects().createArray(&frames, count);
  }
  // Until the array is stored in info, this local is its only holder, and the structs made in the
  // loop could start a collection, so its owner is rooted. The real 0 has no owner, hence the
  // null.
  GCRootScope root(frames.Kind() == VALUE_ARRAY ? static_cast<TdObjectBase*>(frames.pArray->owner) : nullptr);
  for (int32_t i = count - 1; i >= 0; --i) {
    RValue item;
    item.ConstructUndefined();
    TdObjectBase* f = Objects().createStruct(&item);
    GCRootScope itemRoot(f);
    // A frame without a page entry still gets a struct, an empty one, so element i is frame i
    // throughout.
    if (const TexturePageEntry* e = s->frames ? s->frames[i] : nullptr) FillFrame(f, *e);
    Objects().setElement(&frames, i, &item);
    RValue::FreeIfOwning(item);
  }
  StructResult_SetValue(info, "frames", frames);
  RValue::FreeIfOwning(frames);
}

// An array of `n` items, item i made by `fill` into an undefined value.
template <class Fill>
void SetArray(TdObjectBase* info, const char* key, int32_t n, Fill fill) {
  RValue array;
  array.ConstructUndefined();
  // Unlike SetFrames there is no fallback to the real 0: n of 0 still goes through createArray.
  Objects().createArray(&array, n);
  GCRootScope root(array.Kind() == VALUE_ARRAY ? static_cast<TdObjectBase*>(array.pArray->owner) : nullptr);
  for (int32_t i = 0; i < n; ++i) {
    RValue item;
    item.ConstructUndefined();
    // The item is not rooted here. A fill that makes an object must root it while filling it, as
    // MakeStruct does; that root ends when MakeStruct returns, so the item should go to setElement
    // with nothing allocated in between.
    fill(i, item);
    Objects().setElement(&array, i, &item);
    RValue::FreeIfOwning(item);
  }
  StructResult_SetValue(info, key, array);
  RValue::FreeIfOwning(array);
}
void SetTexts(TdObjectBase* info, const char* key, const std::vector<std::string>& texts) {
  // Capturing texts by reference works because SetArray runs the fill to the end before it
  // returns.
  SetArray(info, key, int32_t(texts.size()),
           [&](int32_t i, RValue& v) { RValue::InitString(v, texts[size_t(i)].c_str()); });
}
// A struct made into `v` and filled by `fill` while it is rooted.
template <class Fill>
void MakeStruct(RValue& v, Fill fill) {
  TdObjectBase* s = Objects().createStruct(&v);
  GCRootScope root(s);
  fill(s);
}

// The skeleton members: atlas pages, then (with skeleton data) names, bones and slots.
void SetSkeleton(TdObjectBase* info, const CSkeletonSprite* k) {
  const int32_t pages = k->GetAtlasPageCount();
  StructResult_SetNumber(info, "num_atlas", pages);
  SetArray(info, "atlas_textures", pages, [&](int32_t i, RValue& v) { v.SetReal(k->GetAtlasTexture(i)); });
  StructResult_SetBool(info, "premultiplied", k->IsPremultiplied());
  const skel::SkeletonData* d = k->data;
  // The atlas members are already set at this point, so a skeleton sprite without data reports its
  // pages and lacks the name, bone and slot members altogether.
  if (!d) return;
  std::vector<std::string> names;
  for (const skel::Animation& a : d->animations) names.push_back(a.name);
  SetTexts(info, "animation_names", names);
  names.clear();
  for (const skel::Skin* s : d->skins) names.push_back(s->name);
  SetTexts(info, "skin_names", names);
  SetArray(info, "bones", int32_t(d->bones.size()), [&](int32_t i, RValue& v) {
    const skel::BoneData& b = d->bones[size_t(i)];
    MakeStruct(v, [&](TdObjectBase* s) {
      RValue parent;
      parent.ConstructUndefined();
      // The parent is given by name, not by index: a bone whose parent is 0 gets the name of
      // bones[0]. A negative parent means there is none and the member stays undefined.
      if (b.parent >= 0) RValue::InitString(parent, d->bones[size_t(b.parent)].name.c_str());
      StructResult_SetValue(s, "parent", parent);
      RValue::FreeIfOwning(parent);
      StructResult_SetText(s, "name", b.name.c_str());
      StructResult_SetNumber(s, "index", b.index);
      StructResult_SetNumber(s, "length", b.length);
      StructResult_SetNumber(s, "x", b.x);
      StructResult_SetNumber(s, "y", b.y);
      StructResult_SetNumber(s, "rotation", b.rotation);
      StructResult_SetNumber(s, "scale_x", b.scaleX);
      StructResult_SetNumber(s, "scale_y", b.scaleY);
      StructResult_SetNumber(s, "shear_x", b.shearX);
      StructResult_SetNumber(s, "shear_y", b.shearY);
      StructResult_SetNumber(s, "transform_mode", double(int32_t(b.inherit)));
    });
  });
  SetArray(info, "slots", int32_t(d->slots.size()), [&](int32_t i, RValue& v) {
    const skel::SlotData& sl = d->slots[size_t(i)];
    MakeStruct(v, [&](TdObjectBase* s) {
      StructResult_SetText(s, "name", sl.name.c_str());
      StructResult_SetNumber(s, "index", sl.index);
      // A slot without a bone gets the text "(none)", where a bone without a parent gets
      // undefined.
      StructResult_SetText(s, "bone", sl.bone >= 0 ? d->bones[size_t(sl.bone)].name.c_str() : "(none)");
      StructResult_SetText(s, "attachment", sl.attachment.c_str());
      StructResult_SetNumber(s, "red", sl.color.r);
      StructResult_SetNumber(s, "green", sl.color.g);
      StructResult_SetNumber(s, "blue", sl.color.b);
      StructResult_SetNumber(s, "alpha", sl.color.a);
      StructResult_SetNumber(s, "blend_mode", double(int32_t(sl.blend)));
      // The dark members exist only for slots that have a dark colour, so a script has to test for
      // them before reading.
      if (sl.hasDark) {
        StructResult_SetNumber(s, "dark_red", sl.dark.r);
        StructResult_SetNumber(s, "dark_green", sl.dark.g);
        StructResult_SetNumber(s, "dark_blue", sl.dark.b);
        StructResult_SetNumber(s, "dark_alpha", sl.dark.a);
      }
      SetTexts(s, "attachments", k->GetSlotAttachmentNames(sl.name.c_str()));
    });
  });
}

// The frame sequence's messages and frames: undefined without the track, the real 0 when it has
// no keyframe.
void SetSequence(TdObjectBase* info, const CSprite* sprite) {
  RValue none;
  none.ConstructUndefined();
  // The kind is checked before the cast, since the sprite holds its sequence as a more general
  // object. An object of another kind counts as no sequence, and both members become undefined.
  const CSequence* seq = sprite->sequence && sprite->sequence->objectKind == OBJECT_KIND_SEQUENCE
                             ? static_cast<const CSequence*>(sprite->sequence)
                             : nullptr;
  const IKeyframeStore* messages = seq ? seq->messageEventKeyframes : nullptr;
  if (!messages) {
    StructResult_SetValue(info, "messages", none);
  } else if (messages->keyframeCount == 0) {
    StructResult_SetNumber(info, "messages", 0);
  } else {
    struct Message {
      float frame;
      const char* text;
    };
    // The events are gathered first because the array needs its size up front. Each event becomes
    // an entry of its own: a keyframe at frame 3 with two events and one at frame 5 with one give
    // entries at 3, 3 and 5. Null keyframes and keys add nothing, so the list can end up empty
    // although there are keyframes. The text pointers still belong to the keys.
    std::vector<Message> all;
    for (int32_t k = 0; k < messages->keyframeCount; ++k) {
      const KeyframeBase* kf = messages->keyframes[k];
      const auto* key = kf ? KeyAs<CMessageEventKey>(kf->GetFirstKey()) : nullptr;
      for (int32_t m = 0; key && m < key->eventCount; ++m) all.push_back({kf->frame, key->events[m]});
    }
    SetArray(info, "messages", int32_t(all.size()), [&](int32_t i, RValue& v) {
      MakeStruct(v, [&](TdObjectBase* s) {
        StructResult_SetNumber(s, "frame", all[size_t(i)].frame);
        StructResult_SetText(s, "message", all[size_t(i)].text);
      });
    });
  }
  const CSequenceBaseTrack* frames = seq ? seq->tracks : nullptr;
  // Only the track that seq->tracks points at is looked at; if it is of another type, frame_info
  // is undefined.
  const IKeyframeStore* store = frames && frames->type == TRACK_SPRITE_FRAMES ? frames->keyframeStore : nullptr;
  if (!store) {
    StructResult_SetValue(info, "frame_info", none);
  } else if (store->keyframeCount == 0) {
    StructResult_SetNumber(info, "frame_info", 0);
  } else {
    SetArray(info, "frame_info", store->keyframeCount, [&](int32_t i, RValue& v) {
      const KeyframeBase* kf = store->keyframes[i];
      // There is one entry per keyframe, so a keyframe without a key keeps its place and reports
      // image_index 0.
      const auto* key = KeyAs<CSpriteFramesTrackKey>(kf->GetFirstKey());
      MakeStruct(v, [&](TdObjectBase* s) {
        StructResult_SetNumber(s, "frame", kf->frame);
        StructResult_SetNumber(s, "duration", kf->length);
        StructResult_SetNumber(s, "image_index", key ? key->imageIndex : 0);
      });
    });
  }
}

SPRITE_INFO_FN(F_SpriteGetInfo) {
  (void)self, (void)argc;
  const CSprite* s = Sprite_Get(InfoSpriteArg(a));
  // A missing sprite is not reported here: r stays as the caller passed it.
  if (!s) return;
  const int32_t count = InfoFrameCount(s);
  // The struct is made straight in r and rooted for the whole function, because the helpers below
  // allocate arrays, structs and strings while filling it.
  TdObjectBase* info = Objects().createStruct(&r);
  GCRootScope root(info);
  StructResult_SetNumber(info, "width", s->width);
  StructResult_SetNumber(info, "height", s->height);
  StructResult_SetNumber(info, "xoffset", s->xorigin);
  StructResult_SetNumber(info, "yoffset", s->yorigin);
  StructResult_SetBool(info, "transparent", s->transparent);
  StructResult_SetBool(info, "smooth", s->smooth);
  StructResult_SetBool(info, "preload", s->preload);
  StructResult_SetNumber(info, "type", s->kind);
  StructResult_SetNumber(info, "bbox_left", s->bboxLeft);
  StructResult_SetNumber(info, "bbox_top", s->bboxTop);
  StructResult_SetNumber(info, "bbox_right", s->bboxRight);
  StructResult_SetNumber(info, "bbox_bottom", s->bboxBottom);
  StructResult_SetText(info, "name", s->name);
  StructResult_SetNumber(info, "num_subimages", count);
  // The sprite keeps its sequence's playback speed and type.
  StructResult_SetNumber(info, "frame_speed", s->sequence ? double(s->playbackSpeed) : 1.0);
  // Without a sequence the pair reads as speed 1 and type -1.
  StructResult_SetNumber(info, "frame_type", s->sequence ? double(s->playbackSpeedType) : -1.0);
  // Both flags come from the one collisionKind, so at most one is true; for other kinds both are
  // false.
  StructResult_SetBool(info, "use_mask", s->collisionKind == COLLISION_KIND_PRECISE);
  StructResult_SetBool(info, "rotated_bounds", s->collisionKind == COLLISION_KIND_ROTATED);
  // Generated masks take precedence over the sprite's own count.
  StructResult_SetNumber(info, "num_masks", s->generatedMasks ? s->generatedMaskCount : s->maskCount);
  // frames exists only for bitmap sprites, and the count is the one given as num_subimages, so the
  // two agree: a count of 0 gives the real 0.
  if (s->kind == SPRITE_KIND_BITMAP) SetFrames(info, s, count);
  if (s->kind == SPRITE_KIND_SKELETON && s->skeleton) SetSkeleton(info, s->skeleton);
  RValue nineSlice;
  nineSlice.ConstructUndefined();
  // The member is set either way, as undefined when the sprite has no nine-slice object.
  if (s->nineSlice) nineSlice.ConstructFromObject(s->nineSlice);
  StructResult_SetValue(info, "nineslice", nineSlice);
  SetSequence(info, s);
}

// The frame of sprite_get_uvs: below 0 the caller's current frame.
int32_t UvFrame(CInstance* self, int32_t subimg) {
  CInstance* inst = Instance_Of(self);
  // Every negative frame counts as the current one, not just -1: with an image index of 2.7 the
  // result is 2. Without an instance the negative number goes on to Sprite_WrapFrame.
  if (subimg < 0 && inst) return Real_ClampInt32(std::floor(inst->GetImageIndex()));
  return subimg;
}

SPRITE_INFO_FN(F_SpriteGetUVs) {
  (void)argc;
  const CSprite* s = Sprite_Get(InfoSpriteArg(a));
  const int32_t subimg = UvFrame(self, TdGI32(a, 1));
  if (!s) return Error_Report("Trying to get texture from non-existing sprite.");
  if (s->kind != SPRITE_KIND_BITMAP) return Error_Report("sprite_get_uvs: not supported for vector sprites");
  // These defaults describe an untrimmed frame filling its whole page. They are returned unchanged
  // when there is no frame, no page entry or no page with a positive size.
  double v[8] = {0, 0, 1, 1, 0, 0, 1, 1};
  const TexturePageEntry* e =
      s->frames && s->frameCount > 0 ? s->frames[Sprite_WrapFrame(subimg, s->frameCount)] : nullptr;
  const TexturePage* page = e ? Texture_Acquire(e->page) : nullptr;
  if (page && page->width > 0 && page->height > 0) {
    const float w = float(page->width), h = float(page->height);
    // Left, top, right and bottom as fractions of the page: on a page 1024 wide, sourceX 256 and
    // sourceWidth 128 give 0.25 and 0.375. The division is done in float and then widened, so the
    // results carry float precision.
    v[0] = double(float(e->sourceX) / w);
    v[1] = double(float(e->sourceY) / h);
    v[2] = double(float(e->sourceX + e->sourceWidth) / w);
    v[3] = double(float(e->sourceY + e->sourceHeight) / h);
    // The trim offsets stay in pixels, unlike the four values before them.
    v[4] = e->targetX;
    v[5] = e->targetY;
    // The share of the full frame that the trimmed part covers: 48 of 64 gives 0.75. A frame size
    // of 0 gives 1 in place of a division by zero.
    v[6] = e->frameWidth ? double(e->targetWidth) / double(e->frameWidth) : 1.0;
    v[7] = e->frameHeight ? double(e->targetHeight) / double(e->frameHeight) : 1.0;
  }
  Array_CreateReals(r, 8, v);
}

SPRITE_INFO_FN(F_SpriteGetTexture) {
  (void)self, (void)argc;
  const int32_t sprite = InfoSpriteArg(a);
  const int32_t subimg = TdGI32(a, 1);
  const CSprite* s = Sprite_Get(sprite);
  // Other kinds stop here because Graphics_SpriteGetTexture would store a pointer for them before
  // reporting. The -1 is stored before the report, so it is in place if the script goes on. A
  // missing sprite passes this test and is reported by that function.
  if (s && s->kind != SPRITE_KIND_BITMAP) {
    r = -1.0;
    return Error_Report(s->kind == SPRITE_KIND_VECTOR ? "sprite_get_texture: not supported for vector sprites"
                                                      : "sprite_get_texture: not supported for skeleton based sprites");
  }
  Graphics_SpriteGetTexture(r, sprite, subimg);
}

// The last column is the number of script arguments, which has to cover the highest index a
// function reads from a.
const BuiltinFunctionEntry kSpriteInfo[] = {
    {"sprite_get_info", F_SpriteGetInfo, 1},
    {"sprite_get_uvs", F_SpriteGetUVs, 2},
    {"sprite_get_texture", F_SpriteGetTexture, 2},
};

}  // namespace

BuiltinTable Drawing_SpriteInfoBuiltins() { return BuiltinTable_Of(kSpriteInfo); }
