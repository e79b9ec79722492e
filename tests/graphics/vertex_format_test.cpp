// Vertex formats built through their builtins: strides, offsets, ids, messages, the info struct
// and deletion.
#include "builtin_calls.h"
#include "drawing_fixture.h"
#include "platform/gpu/gpu_api.h"
#include "runtime/graphics/vertex_format.h"
#include "runtime/graphics/vertex_format_builtins.h"
#include "tests/support/object_world.h"
#include "tests/support/builtins_present.h"

namespace {

// Calls the builtins as scripts do and then looks at the registered formats directly. The registry
// and the format being built outlive a single call, so the fixture empties the registry before and
// after each test.
class VertexFormatTest : public DrawingTest {
 protected:
  // The object world is needed for the structs that vertex_format_get_info returns. Formats are
  // freed last, so that a test starts with none: StridesOffsetsAndIds expects its first id to be
  // 0x1000000.
  void SetUp() override {
    DrawingTest::SetUp();
    ObjectWorld_SetUp();
    Test_EnsureBuiltins("vertex_format_begin", VertexFormat_RegisterBuiltins);
    VertexFormat_FreeAll();
  }
  // Takes things down in the reverse order of SetUp, with the formats going while the drawing
  // fixture is still up.
  void TearDown() override {
    VertexFormat_FreeAll();
    ObjectWorld_TearDown();
    DrawingTest::TearDown();
  }
  // Builds a format from adder names; returns its id.
  int32_t Build(const std::vector<const char*>& adders) {
    CallReal("vertex_format_begin");
    for (const char* a : adders) CallReal(a);
    Result r;
    CallInto(r, "vertex_format_end");
    EXPECT_EQ(r.v.Kind(), VALUE_REF);
    EXPECT_EQ(RValue_RefType(r.v), REFTYPE_VERTEX_FORMAT);
    return RValue_RefIndex(r.v);
  }
  // A missing member gives -12345, a number no check here expects, so the comparison fails with a
  // visible value and no null pointer is followed.
  static double Member(TdObjectBase* o, const char* name) {
    RValue* v = o->FindMemberByName(name);
    return v ? v->AsReal() : -12345;
  }
};

TEST_F(VertexFormatTest, StridesOffsetsAndIds) {
  struct Case {
    std::vector<const char*> adders;
    int32_t stride;
    std::vector<int32_t> offsets;
    uint32_t usages;
  };
  // An element's offset is the sum of the sizes before it: 8 + 4 + 8 = 20 for the first case and
  // 12 + 12 + 4 + 8 = 36 for the second. The usage set has bit 1 << usage for each element, so
  // position 1, colour 2 and texture coordinate 4 give 2 + 4 + 16 = 0x16, and the normal, 3, adds
  // 8.
  const Case cases[] = {
      {{"vertex_format_add_position", "vertex_format_add_colour", "vertex_format_add_texcoord"},
       20, {0, 8, 12}, 0x16},
      {{"vertex_format_add_position_3d", "vertex_format_add_normal", "vertex_format_add_color",
        "vertex_format_add_textcoord"},
       36, {0, 12, 24, 28}, 0x1E},
      {{}, 0, {}, 0},
  };
  int32_t expectId = 0x1000000;
  for (const Case& c : cases) {
    int32_t id = Build(c.adders);
    EXPECT_EQ(id, expectId++) << "ids count up from 0x1000000";
    VertexFormat* f = VertexFormat_Find(id);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->stride, c.stride);
    EXPECT_EQ(f->usageSet, c.usages);
    ASSERT_EQ(f->numElements, int32_t(c.offsets.size()));
    for (size_t i = 0; i < c.offsets.size(); ++i) {
      EXPECT_EQ(f->elements[i].offset, c.offsets[i]);
      // This bit comes from the element's place in the format, not from its usage, so two elements
      // of the same usage still have different bits.
      EXPECT_EQ(f->elements[i].bit, 1u << i);
    }
  }
}

// The steps build on each other: first the calls made with no format open, then a format is begun
// and stays open for the rest. CallError gives an empty string when the call succeeds.
TEST_F(VertexFormatTest, MisuseMessages) {
  EXPECT_EQ(CallError("vertex_format_add_position"),
            "vertex_format_add_position(): haven't started a new format.");
  // A custom element without a format being built is refused like the fixed ones (it used to
  // write through a null format).
  EXPECT_EQ(CallError("vertex_format_add_custom", {1, 1}),
            "vertex_format_add_custom(): haven't started a new format.");
  EXPECT_EQ(CallError("vertex_format_end"),
            "vertex_format_end(): Can't end format, you haven't started one yet.");
  EXPECT_EQ(CallError("vertex_format_begin"), "");
  EXPECT_EQ(CallError("vertex_format_begin"),
            "vertex_format_begin(): Can't start a new format, still creating another one.");
  // The type is checked before the usage, so the last row, wrong in both, reports the type. Type 7
  // and usage 15 lie just past the values 6 and 14 that InfoStructAndInputElements uses.
  const struct {
    double type, usage;
    const char* message;
  } custom[] = {{7, 1, "vertex_format_add_custom(): illegal types"},
                {1, 15, "vertex_format_add_custom(): illegal usage"},
                {0, 15, "vertex_format_add_custom(): illegal types"}};
  for (const auto& c : custom) EXPECT_EQ(CallError("vertex_format_add_custom", {c.type, c.usage}), c.message);
  EXPECT_EQ(VertexFormat_Building()->numElements, 0) << "failed adders leave the format alone";
  // A format holds at most 32 elements. Colours take 4 bytes each, so the stride reaches 128 and
  // must still be 128 after the refused adders below.
  for (int i = 0; i < 32; ++i) ASSERT_EQ(CallError("vertex_format_add_color"), "");
  EXPECT_EQ(CallError("vertex_format_add_position"), "vertex_format_add_position(): Too many elements");
  EXPECT_EQ(CallError("vertex_format_add_texcoord"), "vertex_format_add_textcoord(): Too many elements")
      << "aliases report under the routine's name";
  EXPECT_EQ(CallError("vertex_format_add_custom", {1, 1}), "vertex_format_add_custom(): Too many elements");
  EXPECT_EQ(VertexFormat_Building()->stride, 128);
}

TEST_F(VertexFormatTest, InfoStructAndInputElements) {
  CallReal("vertex_format_begin");
  CallReal("vertex_format_add_position");
  CallReal("vertex_format_add_texcoord");
  CallReal("vertex_format_add_custom", {VF_TYPE_FLOAT4, VF_USAGE_BLENDWEIGHT});
  CallReal("vertex_format_add_custom", {VF_TYPE_UBYTE4, VF_USAGE_SAMPLE});
  Result end;
  CallInto(end, "vertex_format_end");
  VertexFormat* f = VertexFormat_Find(RValue_RefIndex(end.v));
  ASSERT_NE(f, nullptr);
  // Blend weights travel as a second texture coordinate.
  ASSERT_NE(f->inputElements, nullptr);
  EXPECT_STREQ(f->inputElements[1].semanticName, "TEXCOORD");
  // The semantic index counts elements that share a semantic name, so the first texture coordinate
  // gets 0 and the blend weights get 1.
  EXPECT_EQ(f->inputElements[1].semanticIndex, 0u);
  EXPECT_STREQ(f->inputElements[2].semanticName, "TEXCOORD");
  EXPECT_EQ(f->inputElements[2].semanticIndex, 1u);
  EXPECT_EQ(f->inputElements[2].format, plat::gpu::kFormatR32G32B32A32Float);
  EXPECT_STREQ(f->inputElements[3].semanticName, "SAMPLE");
  EXPECT_EQ(f->inputElements[3].format, plat::gpu::kFormatR8G8B8A8Uint);

  Result info;
  CallInto(info, "vertex_format_get_info", {Arg::Ref(f->id, REFTYPE_VERTEX_FORMAT)});
  ASSERT_EQ(info.v.Kind(), VALUE_OBJECT);
  TdObjectBase* s = info.v.pObj;
  EXPECT_EQ(Member(s, "stride"), 36);
  EXPECT_EQ(Member(s, "num_elements"), 4);
  RValue* elements = s->FindMemberByName("elements");
  ASSERT_NE(elements, nullptr);
  ASSERT_EQ(elements->Kind(), VALUE_ARRAY);
  ASSERT_EQ(elements->pArray->length, 4);
  // Columns are usage, type, size and offset. The blend weights report usage 4, the same as the
  // texture coordinate, because they are stored as one. The offsets add up the sizes, 8 + 8 + 16,
  // and the last 4 bytes bring the stride to 36.
  const double expect[4][4] = {{1, 2, 8, 0}, {4, 2, 8, 8}, {4, 4, 16, 16}, {14, 6, 4, 32}};
  for (int i = 0; i < 4; ++i) {
    TdObjectBase* e = elements->pArray->items[i].pObj;
    EXPECT_EQ(Member(e, "usage"), expect[i][0]) << i;
    EXPECT_EQ(Member(e, "type"), expect[i][1]) << i;
    EXPECT_EQ(Member(e, "size"), expect[i][2]) << i;
    EXPECT_EQ(Member(e, "offset"), expect[i][3]) << i;
  }

  // A format without elements still gives a struct, with zero counts and an empty array, unlike an
  // unknown id.
  int32_t empty = Build({});
  Result none;
  CallInto(none, "vertex_format_get_info", {Arg::Ref(empty, REFTYPE_VERTEX_FORMAT)});
  ASSERT_EQ(none.v.Kind(), VALUE_OBJECT);
  EXPECT_EQ(Member(none.v.pObj, "stride"), 0);
  EXPECT_EQ(Member(none.v.pObj, "num_elements"), 0);
  EXPECT_EQ(none.v.pObj->FindMemberByName("elements")->pArray->length, 0);
}

TEST_F(VertexFormatTest, DeleteFlushesForgetsAndNeverReusesIds) {
  int32_t a = Build({"vertex_format_add_position", "vertex_format_add_colour"});
  // A batch made with the format is drawn before the format goes.
  ASSERT_NE(VertexBuilder_Alloc(PR_TRIANGLELIST, nullptr, a, 3), nullptr);
  EXPECT_EQ(VertexFormat_Find(a)->stride, 12);  // into the lookup cache
  CallReal("vertex_format_delete", {Arg::Ref(a, REFTYPE_VERTEX_FORMAT)});
  EXPECT_EQ(rec.Count(plat::gpu::Rec::Draw), 1u);
  EXPECT_EQ(VertexFormat_Find(a), nullptr) << "the cache forgets the deleted format";
  EXPECT_EQ(CallError("vertex_format_delete", {double(a)}), "") << "a second delete does nothing";
  int32_t b = Build({"vertex_format_add_position", "vertex_format_add_colour"});
  // The adders are the same as before, yet the id is new, so an old id kept by a script cannot
  // reach a later format.
  EXPECT_NE(b, a);
  VertexFormat* fb = VertexFormat_Find(b);
  Result unknown;
  CallInto(unknown, "vertex_format_get_info", {double(a)});
  EXPECT_NE(unknown.v.Kind(), VALUE_OBJECT) << "an unknown id makes no struct";
  VertexFormat copy = *fb;
  // The plain copy holds the same inputElements pointer as fb. Clearing it leaves the array to fb
  // alone and shows that Equals does not compare it, while a change of one element's usage does
  // make the formats differ.
  copy.inputElements = nullptr;
  EXPECT_TRUE(fb->Equals(copy));
  copy.elements[1].usage = VF_USAGE_NORMAL;
  EXPECT_FALSE(fb->Equals(copy));
}

}  // namespace
