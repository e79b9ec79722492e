// The text builtins: alignment and font setters with their typed entries, measures with their
// argument rules, the font information struct, and the distance-field settings with their
// refusals and range message.
#include "drawing_fixture.h"
#include "runtime/data/general_info.h"
#include "tests/support/data_chunks.h"
#include "tools/datafile/writer_fonts.h"

namespace {

using drawtest::CallAs;
using drawtest::DrawingBuiltinsTest;

// The tests build a font in memory, load it and query it through the named builtins. Direct calls
// such as Text_StringWidth supply expected values where the number depends on the layout code.
class TextBuiltins : public DrawingBuiltinsTest {
 protected:
  void SetUp() override {
    DrawingBuiltinsTest::SetUp();
    GeneralInfo_Get().formatVersion = 17;
  }
  // Loads one FONT record named "fnt_test" (size 14, bold) whose glyphs are the space (advance
  // 5), 'A' (advance 9, three kerning pairs), 'B' (advance 9) and U+00E9; returns its index.
  int32_t LoadFont() {
    datafile::FontSpec f;
    f.assetName = "fnt_test";
    f.faceName = "Test Face";
    f.size = 14;
    f.bold = true;
    f.ascender = 11;
    // In each entry the second value comes back as the glyph's x (1 for 'A') and the sixth as its
    // shift (9). String widths add up the sixth values.
    f.glyphs = {{' ', 30, 2, 1, 12, 5, 0, {}},
                {'A', 1, 2, 8, 12, 9, 1, {{'B', -1}, {'V', -2}, {'W', -3}}},
                {'B', 10, 2, 8, 12, 9, 0, {}},
                {0xE9, 20, 2, 7, 12, 8, 0, {}}};
    datafile::DataFileWriter w;
    datafile::AddFonts(w, {f});
    image = w.Build();
    DataChunk c = DataFile_Chunk(image, "FONT");
    EXPECT_TRUE(Font_LoadChunk(c));
    // The index is a constant, not a value read back, so it names this font only while the font
    // table has no earlier entry. Tests therefore call LoadFont before they add another font.
    return 0;
  }
  // A missing member fails the test but does not stop it, and the caller then gets undefined. The
  // tests release results that hold a string, struct or array with FreeIfOwning.
  static RValue Member(const RValue& s, const char* name) {
    RValue out;
    out.ConstructUndefined();
    EXPECT_EQ(s.Kind(), uint32_t(VALUE_OBJECT));
    if (s.Kind() == VALUE_OBJECT) { EXPECT_TRUE(Objects().getMember(s.pObj, name, &out)) << name; }
    return out;
  }
  std::vector<uint8_t> image;
};

TEST_F(TextBuiltins, AlignmentAndFontSetters) {
  // Pairs of the value given and the value read back. Anything outside 0 to 2 becomes 0 and is not
  // clamped to the nearest end: 3 and 5 give 0, not 2.
  const std::pair<double, double> aligns[] = {{0, 0}, {1, 1}, {2, 2}, {5, 0}, {-1, 0}, {3, 0}};
  for (auto [given, kept] : aligns) {
    CallReal("draw_set_halign", {given});
    EXPECT_EQ(CallReal("draw_get_halign"), kept) << given;
    CallReal("draw_set_valign", {given});
    EXPECT_EQ(CallReal("draw_get_valign"), kept) << given;
  }
  // The direct entries keep the same rule as the builtins: 2 stays, 7 becomes 0.
  Graphics_SetHAlign(2);
  Graphics_SetVAlign(7);
  EXPECT_EQ(CallReal("draw_get_halign"), 2);
  EXPECT_EQ(CallReal("draw_get_valign"), 0);

  const int32_t font = LoadFont();
  Result r;
  CallAs(nullptr, "draw_set_font", {Arg::Ref(font, REFTYPE_FONT)});
  CallInto(r, "draw_get_font");
  ASSERT_EQ(r.v.Kind(), uint32_t(VALUE_REF));
  // A reference packs its type into the upper 32 bits and its index into the lower 32, so the two
  // halves are checked apart.
  EXPECT_EQ(int32_t(r.v.v64 >> 32), REFTYPE_FONT);
  EXPECT_EQ(int32_t(r.v.v64 & 0xFFFFFFFF), font);
  // An index that names no font selects the built-in font, -1.
  EXPECT_EQ(CallAs(nullptr, "draw_set_font", {7}), "");
  Result none;
  CallInto(none, "draw_get_font");
  EXPECT_EQ(int32_t(none.v.v64 & 0xFFFFFFFF), -1);
  // The direct setter falls back in the same way: index 0 is kept, while 9 names no font and
  // selects -1.
  Graphics_SetFont(font);
  EXPECT_EQ(Text_GetFont(), font);
  Graphics_SetFont(9);
  EXPECT_EQ(Text_GetFont(), -1);
}

TEST_F(TextBuiltins, MeasuresReadTheirArgumentsByTheirRules) {
  LoadFont();
  CallAs(nullptr, "draw_set_font", {0});
  // 18 is the two advances, 9 + 9. The -1 listed for 'B' under 'A' does not change the measured
  // width.
  EXPECT_EQ(CallReal("string_width", {"AB"}), 18);
  EXPECT_EQ(CallReal("string_width", {12}), Text_StringWidth("12", -1)) << "any value measures as its text";
  EXPECT_EQ(CallReal("string_height", {"A\nB"}), Text_StringHeight("A\nB", -1, -1));
  // Separation and width of the ext forms: reals clamped to int32 and rounded half away from 0.
  EXPECT_EQ(CallReal("string_height_ext", {"A\nB", 1e12, -1}), Text_StringHeight("A\nB", 2147483647.0f, -1));
  EXPECT_EQ(CallReal("string_height_ext", {"A\nB", 30.5, -1}), Text_StringHeight("A\nB", 31, -1));
  // The line needs 9 + 9 + 5 + 9 + 9 = 41. A limit of 40.5 rounds up to 41, and a line exactly as
  // wide as the limit is not wrapped; 40.4 rounds down to 40, one too few.
  EXPECT_EQ(CallReal("string_width_ext", {"AB AB", -1, 40.5}), 41) << "41 holds the whole line";
  EXPECT_LT(CallReal("string_width_ext", {"AB AB", -1, 40.4}), 41) << "40 wraps it";
  EXPECT_EQ(CallReal("string_width_ext", {"AB AB", -1, 40.4}), Text_StringWidth("AB AB", 40));
}

TEST_F(TextBuiltins, FontInfoStructAndTextureQueries) {
  const int32_t font = LoadFont();
  Result info;
  ASSERT_EQ(CallAs(nullptr, "font_get_info", {font}, &info), "");
  RValue name = Member(info.v, "name");
  EXPECT_STREQ(RValue::GetString(name), "Test Face") << "the face name";
  RValue::FreeIfOwning(name);
  EXPECT_EQ(Member(info.v, "size").AsReal(), 14);
  EXPECT_EQ(Member(info.v, "ascender").AsReal(), 11);
  EXPECT_TRUE(Member(info.v, "bold").AsBool());
  EXPECT_FALSE(Member(info.v, "freetype").AsBool());
  EXPECT_EQ(Member(info.v, "spriteIndex").AsReal(), -1);
  RValue params = Member(info.v, "effectParams");
  // The spec sets no effect parameters, so 32 is the value a font has by default.
  EXPECT_EQ(Member(params, "glowEnd").AsReal(), 32);
  RValue glyphs = Member(info.v, "glyphs");
  RValue a = Member(glyphs, "A");
  EXPECT_EQ(Member(a, "char").AsReal(), 'A');
  EXPECT_EQ(Member(a, "x").AsReal(), 1);
  EXPECT_EQ(Member(a, "shift").AsReal(), 9);
  RValue kerning = Member(a, "kerning");
  ASSERT_EQ(kerning.Kind(), uint32_t(VALUE_ARRAY));
  // The three pairs are flattened into one array of six numbers, each character code followed by
  // its amount.
  ASSERT_EQ(Objects().arrayLength(kerning.pArray), 6);
  const double expected[6] = {'B', -1, 'V', -2, 'W', -3};
  for (int i = 0; i < 6; ++i) {
    RValue e;
    e.ConstructUndefined();
    Objects().readElement(kerning.pArray, i, &e);
    EXPECT_EQ(e.AsReal(), expected[i]) << i;
  }
  RValue b = Member(glyphs, "B");
  RValue none;
  none.ConstructUndefined();
  EXPECT_FALSE(Objects().getMember(b.pObj, "kerning", &none)) << "no pairs: no kerning member";
  RValue accented = Member(glyphs, "\xC3\xA9");  // named by the character in UTF-8
  EXPECT_EQ(Member(accented, "char").AsReal(), 0xE9);
  // These values hold structs or an array and are released here; the members read with AsReal or
  // AsBool above are plain numbers and need no release.
  for (RValue* v : {&params, &glyphs, &a, &kerning, &b, &accented}) RValue::FreeIfOwning(*v);

  Result uvs;
  ASSERT_EQ(CallAs(nullptr, "font_get_uvs", {font, 0}, &uvs), "");
  ASSERT_EQ(uvs.v.Kind(), uint32_t(VALUE_ARRAY));
  RValue last;
  Objects().readElement(uvs.v.pArray, 3, &last);
  EXPECT_EQ(last.AsReal(), 1.0) << "no page entry: the whole texture";

  // From here the index is stale. font_get_info answers it with undefined and no error, while the
  // three texture builtins raise a message.
  ASSERT_TRUE(Font_Delete(font));
  Result gone;
  EXPECT_EQ(CallAs(nullptr, "font_get_info", {font}, &gone), "");
  EXPECT_EQ(gone.v.Kind(), uint32_t(VALUE_UNDEFINED)) << "a missing font gives nothing and says nothing";
  for (const char* name : {"font_get_uvs", "font_get_texture", "font_cache_glyph"})
    EXPECT_EQ(CallAs(nullptr, name, {font, 65}), "trying to get texture from non-existing font") << name;
}

TEST_F(TextBuiltins, DistanceFieldSettingsOnlyForFontFiles) {
  // Two kinds of font are needed: one from the data file, which refuses the distance-field
  // setters, and one made from a font file, which accepts them.
  const int32_t loaded = LoadFont();
  const int32_t file = Font_AddFile("DejaVuSans", 16, false, false, 32, 127);
  ASSERT_GE(file, 0) << "the DejaVu fonts are installed with the build's packages";
  // Empties the output gathered so far, so that the next check sees nothing but the spread
  // message.
  Printed();
  // A spread out of range is printed to the console and raises no error, hence the empty result.
  // Setting it on the wrong kind of font, further down, does raise one.
  EXPECT_EQ(CallAs(nullptr, "font_sdf_spread", {file, 33}), "");
  EXPECT_EQ(Printed(), "font_sdf_spread() - specified spread value 33 out of range (must be between 2 and 32)\n");
  const double before = CallReal("font_get_sdf_spread", {file});
  EXPECT_EQ(CallAs(nullptr, "font_sdf_spread", {file, 1}), "");
  EXPECT_EQ(CallReal("font_get_sdf_spread", {file}), before) << "out of range: unchanged";
  // Both ends of the range are accepted.
  for (double spread : {2, 32}) {
    EXPECT_EQ(CallAs(nullptr, "font_sdf_spread", {file, spread}), "");
    EXPECT_EQ(CallReal("font_get_sdf_spread", {file}), spread);
  }
  EXPECT_EQ(CallAs(nullptr, "font_enable_sdf", {file, true}), "");
  EXPECT_EQ(CallReal("font_get_sdf_enabled", {file}), 1);

  EXPECT_EQ(CallAs(nullptr, "font_sdf_spread", {loaded, 8}),
            "font_sdf_spread() - SDF spread value can only be changed for freetype fonts added using font_add()");
  EXPECT_EQ(CallAs(nullptr, "font_enable_sdf", {loaded, true}),
            "font_enable_sdf() - SDF rendering mode can only be dynamically enabled\\disabled for freetype fonts "
            "added using font_add()");
  // Once deleted, the same index gets a different refusal: "font not found" in place of the
  // message about the kind of font. The font made from a file stays valid and is used again below.
  ASSERT_TRUE(Font_Delete(loaded));
  const std::pair<const char*, std::vector<Arg>> missing[] = {
      {"font_sdf_spread", {loaded, 8}},    {"font_enable_sdf", {loaded, 1}},
      {"font_get_sdf_enabled", {loaded}},  {"font_get_sdf_spread", {loaded}},
      {"font_enable_effects", {loaded, 1}},
  };
  for (const auto& [name, args] : missing)
    EXPECT_EQ(CallAs(nullptr, name, args), std::string(name) + "() - font not found");

  // Effects: the flag, and a struct's parameters when one is given.
  Result params;
  TdObjectBase* s = Objects().createStruct(&params.v);
  RValue thick;
  // 40 lies above the limit, so the value kept is 32.
  thick.ConstructFromDouble(40);
  Objects().setMember(s, "thickness", &thick, 0);
  Arg paramsArg(0.0);
  RValue::Assign(paramsArg.v, params.v);
  EXPECT_EQ(CallAs(nullptr, "font_enable_effects", {file, 1, paramsArg}), "");
  EXPECT_TRUE(Font_Get(file)->effects.effectsEnabled);
  EXPECT_EQ(Font_Get(file)->effects.thickness, 32) << "clamped as the font's setter does";
}

}  // namespace
