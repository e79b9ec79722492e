// sprite_get_info on sprites the data-file writer built and the loader read (the struct's members,
// frames in frame order, the kinds without frames), and sprite_get_uvs / sprite_get_texture on
// sprites in the table, with their errors.
#include <cmath>
#include <string>

#include "drawing_fixture.h"
#include "runtime/core/objects/object_services.h"
#include "runtime/graphics/texture_page.h"
#include "runtime/shell/game_data.h"
#include "runtime/sprites/sprites_hooks.h"
#include "tests/data/load_fixture.h"
#include "tests/sprites/record_fixture.h"
#include "tools/datafile/writer_sprites.h"
#include "tools/datafile/writer_vector.h"

namespace {

using datafile::DataFileWriter;
using datafile::SpriteSpec;
using drawtest::CallAs;
using drawtest::DrawingBuiltinsTest;

// A member of a struct result: its value, or unset when the struct has no such member.
struct Member {
  RValue v;
  // The value starts unset, so a result that is not an object, or holds a null object, skips the
  // lookup and present() answers false rather than reading a stray pointer.
  Member(const RValue& obj, const char* name) {
    v.ConstructUnset();
    if (obj.Kind() == VALUE_OBJECT && obj.pObj) Objects().getMember(obj.pObj, name, &v);
  }
  // Each Member frees what the lookup put in v. A temporary Member lives to the end of its full
  // expression, so a value read from one must be used within that same expression.
  ~Member() { RValue::FreeIfOwning(v); }
  bool present() const { return v.Kind() != VALUE_UNSET; }
};
// A missing member gives NaN, which equals nothing, so an EXPECT_EQ on it fails. Returning 0
// instead would let an absent member pass wherever 0 is expected.
double Num(const RValue& obj, const char* name) {
  Member m(obj, name);
  return m.present() ? m.v.AsReal() : std::nan("");
}

class SpriteInfoLoadTest : public spritetest::SpriteRecordTest {
 protected:
  // The test registers the drawing builtins itself, so they are cleared here before the base
  // fixture takes down the loaded data.
  void TearDown() override {
    BuiltinFunction_Clear();
    SpriteRecordTest::TearDown();
  }
};

TEST_F(SpriteInfoLoadTest, InfoOfWriterBuiltSprites) {
  DataFileWriter w;
  datafile::TexturePageEntrySpec e{};
  std::vector<int> entries;
  // The entries differ in sourceX (0, 10, 20) and targetY (0, 1, 2), so a swapped or repeated
  // frame shows up in the per-frame checks below.
  for (int16_t i = 0; i < 3; ++i) {
    e.sourceX = int16_t(10 * i), e.sourceY = 2, e.sourceWidth = 6, e.sourceHeight = 7;
    e.targetX = 1, e.targetY = int16_t(i), e.targetWidth = 6, e.targetHeight = 7;
    e.frameWidth = 8, e.frameHeight = 9, e.page = 0;
    entries.push_back(w.AddTexturePageEntry(e));
  }
  SpriteSpec a;
  a.name = "spr_three";
  a.width = 8, a.height = 9;
  a.xorigin = 4, a.yorigin = 5;
  a.bboxLeft = 1, a.bboxTop = 2, a.bboxRight = 6, a.bboxBottom = 7, a.bboxMode = 2;
  a.smooth = true, a.preload = false;
  a.collisionKind = 2;
  a.frames = entries;
  a.hasNineSlice = true;
  a.nineSlice.left = 2;
  // Copying keeps the size, origin and box of the first sprite. The vector spec is copied from
  // this one in turn, so it also starts without frames or nine-slice.
  SpriteSpec none = a;
  none.name = "spr_none";
  none.frames = {};
  none.hasNineSlice = false;
  none.collisionKind = 1;
  SpriteSpec vec = none;
  vec.name = "spr_vector";
  vec.kind = 1;
  datafile::VectorSpec shapes;
  shapes.frames.resize(2);
  vec.vectorData = datafile::BuildVectorData(shapes);
  // The order in this list fixes the indices used by the calls below: spr_three is 0, spr_none is
  // 1 and spr_vector is 2.
  datafile::AddSprites(w, {a, none, vec});
  ASSERT_TRUE(Load(w)) << LoadGame_LastError();
  BuiltinFunction_Clear();
  Drawing_RegisterBuiltins();

  Result info;
  CallInto(info, "sprite_get_info", {Arg::Ref(0, REFTYPE_SPRITE)});
  ASSERT_EQ(info.v.Kind(), VALUE_OBJECT);
  // The spec above does not set frame_speed, frame_type or transparent, so their expected numbers
  // are defaults. With collisionKind 2 use_mask is expected to be 0; spr_none has collisionKind 1
  // and expects 1.
  const struct {
    const char* name;
    double value;
  } numbers[] = {
      {"width", 8},       {"height", 9},         {"xoffset", 4},     {"yoffset", 5},     {"type", 0},
      {"bbox_left", 1},   {"bbox_top", 2},       {"bbox_right", 6},  {"bbox_bottom", 7}, {"num_subimages", 3},
      {"frame_speed", 1}, {"frame_type", -1},    {"transparent", 1}, {"smooth", 1},      {"preload", 0},
      {"use_mask", 0},    {"rotated_bounds", 1},
  };
  for (const auto& n : numbers) EXPECT_EQ(Num(info.v, n.name), n.value) << n.name;
  // Num converts to a real and so hides the kind. This pins smooth as a bool, not a number that
  // happens to be 1.
  EXPECT_EQ(Member(info.v, "smooth").v.Kind(), VALUE_BOOL);
  EXPECT_EQ(Member(info.v, "name").v.Kind(), VALUE_STRING);
  EXPECT_STREQ(RValue::GetString(Member(info.v, "name").v), "spr_three");
  // These two members exist and hold undefined. Were they absent, the kind would be VALUE_UNSET
  // and the check would fail.
  EXPECT_EQ(Member(info.v, "messages").v.Kind(), VALUE_UNDEFINED);
  EXPECT_EQ(Member(info.v, "frame_info").v.Kind(), VALUE_UNDEFINED);
  {
    Member nine(info.v, "nineslice");
    ASSERT_EQ(nine.v.Kind(), VALUE_OBJECT);
    // The struct hands out the very object the sprite holds, not a copy, so the pointers must
    // match.
    EXPECT_EQ(nine.v.pObj, Sprite_Get(0)->nineSlice);
  }
  Member frames(info.v, "frames");
  ASSERT_EQ(frames.v.Kind(), VALUE_ARRAY);
  ASSERT_EQ(frames.v.pArray->length, 3);
  for (int i = 0; i < 3; ++i) {
    const RValue& f = frames.v.pArray->items[i];
    EXPECT_EQ(Num(f, "x"), 10 * i) << i;
    EXPECT_EQ(Num(f, "y"), 2);
    EXPECT_EQ(Num(f, "w"), 6);
    EXPECT_EQ(Num(f, "h"), 7);
    EXPECT_EQ(Num(f, "x_offset"), 1);
    EXPECT_EQ(Num(f, "y_offset"), i) << "frame order";
    EXPECT_EQ(Num(f, "crop_width"), 6);
    EXPECT_EQ(Num(f, "crop_height"), 7);
    EXPECT_EQ(Num(f, "original_width"), 8);
    EXPECT_EQ(Num(f, "original_height"), 9);
    // The page is compared with what the loaded frame holds, not with the 0 written in the spec.
    EXPECT_EQ(Num(f, "texture"), Sprite_Get(0)->frames[i]->page);
  }

  // No frames: the real 0 and no nine-slice; a vector sprite has no frames member at all.
  Result bare;
  CallInto(bare, "sprite_get_info", {Arg::Ref(1, REFTYPE_SPRITE)});
  EXPECT_EQ(Num(bare.v, "num_subimages"), 0);
  // Because Num gives NaN for an absent member, this also proves that frames is present and holds
  // 0.
  EXPECT_EQ(Num(bare.v, "frames"), 0);
  EXPECT_EQ(Num(bare.v, "use_mask"), 1);
  EXPECT_EQ(Member(bare.v, "nineslice").v.Kind(), VALUE_UNDEFINED);
  Result vector;
  CallInto(vector, "sprite_get_info", {Arg::Ref(2, REFTYPE_SPRITE)});
  EXPECT_EQ(Num(vector.v, "type"), 1);
  EXPECT_FALSE(Member(vector.v, "frames").present());
}

using SpriteUVs = DrawingBuiltinsTest;

TEST_F(SpriteUVs, FramesOnThePageAndErrors) {
  const int32_t spr = TableSprite();
  const TexturePage* p = Texture_Acquire(page);
  ASSERT_NE(p, nullptr);
  // The page size is kept in doubles so that the divisions below are not integer ones.
  const double w = p->width, h = p->height;
  Result uv;
  CallInto(uv, "sprite_get_uvs", {spr, kFrames + 2});  // wraps to frame 2
  ASSERT_EQ(uv.v.Kind(), VALUE_ARRAY);
  // Frames sit side by side in one row from the page's left edge, so frame 2 runs from 2 * kFrameW
  // to 3 * kFrameW across and from 0 to kFrameH down, each divided by the page size.
  const double want[8] = {2 * kFrameW / w, 0, 3 * kFrameW / w, kFrameH / h, 0, 0, 1, 1};
  for (int i = 0; i < 8; ++i) EXPECT_DOUBLE_EQ(uv.v.pArray->items[i].AsReal(), want[i]) << i;

  // -1 inside an instance is its current frame.
  CInstance* inst = Instance(spr, 1.7f);
  Result mine;
  EXPECT_EQ(CallAs(inst, "sprite_get_uvs", {spr, -1}, &mine), "");
  ASSERT_EQ(mine.v.Kind(), VALUE_ARRAY);
  // Image index 1.7 selects frame 1, whose left edge is at 1 * kFrameW.
  EXPECT_DOUBLE_EQ(mine.v.pArray->items[0].AsReal(), kFrameW / w);

  const int32_t vec = TableSprite(SPRITE_KIND_VECTOR);
  const int32_t skel = TableSprite(SPRITE_KIND_SKELETON);
  // sprite_get_uvs answers both kinds with one message, while sprite_get_texture below has a
  // message for each.
  EXPECT_EQ(CallError("sprite_get_uvs", {vec, 0}), "sprite_get_uvs: not supported for vector sprites");
  EXPECT_EQ(CallError("sprite_get_uvs", {skel, 0}), "sprite_get_uvs: not supported for vector sprites");
  Result t;
  EXPECT_EQ(CallAs(nullptr, "sprite_get_texture", {vec, 0}, &t),
            "sprite_get_texture: not supported for vector sprites");
  // The result reads -1 even though the call ended in an error.
  EXPECT_EQ(t.Real(), -1);
  EXPECT_EQ(CallAs(nullptr, "sprite_get_texture", {skel, 0}, &t),
            "sprite_get_texture: not supported for skeleton based sprites");
  Result tex;
  EXPECT_EQ(CallAs(nullptr, "sprite_get_texture", {spr, 1}, &tex), "");
  EXPECT_EQ(tex.v.Kind(), VALUE_PTR);
  Sprite_Delete(vec);
  // The same index gave the vector message a moment ago. Once the sprite is deleted, the
  // missing-sprite error is expected in its place.
  EXPECT_EQ(CallError("sprite_get_uvs", {vec, 0}), "Trying to get texture from non-existing sprite.");
}

}  // namespace
