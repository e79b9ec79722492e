// Text layout and drawing with fixed-advance fonts: line breaks, wrapping, measures, alignment,
// glyph quads, corner ids, block layout and the shadow-pass rule.
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>

#include "font_fixture.h"
#include "runtime/graphics/matrix.h"
#include "runtime/graphics/render_state.h"
#include "tests/graphics/shader_specs.h"
#include "runtime/graphics/shader.h"
#include "runtime/graphics/textured_quads.h"

namespace {

class TextTest : public FontTest {
 protected:
  void SetUp() override {
    FontTest::SetUp();
    datafile::FontSpec f = Fixed("fnt_fixed", 32, 126, 10, 20);
    f.pageEntry = -1;
    ASSERT_TRUE(LoadFonts({f, Fixed("fnt_seven", 32, 126, 7, 20)}));
    // Both fonts draw from one page (their records name no entry: give them the page here).
    page = MakePage(256, 256);
    for (int32_t i = 0; i < 2; ++i) Font_Get(i)->ownTexture = page;
    Text_SetFont(0);
  }
  void TearDown() override {
    for (int32_t i = 0; i < 2; ++i)
      if (Font_Get(i)) Font_Get(i)->ownTexture = -1;
    g_ShaderCornerId = false;
    // The shaders a test loaded go with it, as at the end of a game.
    Shader_ResetState();
    Shader_FreeAll();
    GPUShader_FreeAll();
    Text_FindSDFShaders();
    FontTest::TearDown();
  }
  static std::vector<std::string> Lines(const char* text, float wrap) {
    TextLineList list;
    Text_SplitLines(text, wrap, &list);
    std::vector<std::string> out;
    for (TextLine* l = list.head; l; l = l->next) {
      std::string s;
      for (const uint32_t* p = l->text; *p; ++p) s += char(*p);
      out.push_back(s);
    }
    return out;
  }
  // The textured vertices draw() makes.
  std::vector<Vertex24> Quads(const std::function<void()>& draw) {
    draw();
    std::vector<Vertex24> all;
    for (const DrawnBatch& b : Drawn()) all.insert(all.end(), b.v24.begin(), b.v24.end());
    return all;
  }
  static bool SameQuads(const std::vector<Vertex24>& a, const std::vector<Vertex24>& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](const Vertex24& p, const Vertex24& q) {
             return p.x == q.x && p.y == q.y && p.u == q.u && p.v == q.v && p.colour == q.colour;
           });
  }
  // The smallest x and y of every textured vertex drawn since the last look.
  std::pair<float, float> TopLeft() {
    float x = 1e9f, y = 1e9f;
    for (const DrawnBatch& b : Drawn())
      for (const Vertex24& v : b.v24) x = std::min(x, v.x), y = std::min(y, v.y);
    return {x, y};
  }
  int32_t page = -1;
};

TEST_F(TextTest, LineBreaksAndWrapping) {
  using L = std::vector<std::string>;
  const struct {
    const char* text;
    float wrap;
    L lines;
  } cases[] = {
      {"AB\r\nCD", -1, {"AB", "CD"}},
      {"A\n\nB", -1, {"A", "", "B"}},
      {"A\n", -1, {"A"}},
      {"A\n\n", -1, {"A", ""}},
      {"AB\r\n\r\nCD", -1, {"AB", "", "CD"}},
      {"A\n\rB", -1, {"A", "B"}},
      {"", -1, {}},
      {"aaaa bbbb", 50, {"aaaa", "bbbb"}},
      {"abcdefgh", 20, {"abcdefgh"}},
      // The break's space is consumed; a second one starts the next line.
      {"one two  three", 75, {"one two", " three"}},
      {"ab\ncd ef", 55, {"ab", "cd ef"}},
      {"ab\ncd ef", 45, {"ab", "cd", "ef"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Lines(c.text, c.wrap), c.lines) << c.text << " / " << c.wrap;
  EXPECT_EQ(OutputText(), "");
  EXPECT_EQ(Lines("abc", 0), L{});
  EXPECT_EQ(OutputText(), "string \"abc\" with width 0 - unable to fit\ncallstack - \n");
  EXPECT_EQ(Lines("ab\ncdef", 5), L{}) << "nothing fits: the layout stops";
  OutputText();
}

TEST_F(TextTest, Measures) {
  EXPECT_EQ(Text_StringWidth("", -1), 0);
  EXPECT_EQ(Text_StringHeight("", -1, -1), 0);
  EXPECT_EQ(Text_StringWidth("ab\nabcd\nc", -1), 40);
  EXPECT_EQ(Text_StringHeight("a\nb\nc", -1, -1), 60);
  EXPECT_EQ(Text_StringHeight("a\nb\nc", 30, -1), 80);
  EXPECT_EQ(Text_StringWidth("aaaa bbbb", 50), 40);
}

// A script's separation and letter spacing may lie anywhere a real reaches: the measures are
// held to the int32 range, and not a number measures as nothing.
TEST_F(TextTest, MeasuresHoldPastTheIntRange) {
  const struct {
    float given;
    int32_t height, width;  // of "a\nb" with that separation, of "ab" with that spacing
  } cases[] = {{30, 50, 45},
               {1e12f, INT32_MAX, INT32_MAX},
               {INFINITY, INT32_MAX, INT32_MAX},
               {-1e12f, 40, INT32_MIN},  // a negative separation takes the line height
               {NAN, 0, 10}};            // (the last glyph's advance adds to a spacing of nothing)
  const uint32_t ab[] = {'a', 'b', 0};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.given);
    EXPECT_EQ(Text_StringHeight("a\nb", c.given, -1), c.height);
    EXPECT_EQ(Text_SelectFont()->StringWidth(ab, c.given - 5), c.width);
  }
  EXPECT_EQ(Text_StringHeight("a\nb\nc", 3e9f, -1), INT32_MAX) << "past the range before the first line's height";
}

// A gradient's text is as wide as its glyphs' advances scaled: a scale no integer holds (NaN,
// past the range) draws without a fault, as a scale of 1 does.
TEST_F(TextTest, AGradientAtScalesPastTheIntRangeDraws) {
  for (const float scale : {1.0f, NAN, 1e30f, -1e30f, INFINITY}) {
    SCOPED_TRACE(scale);
    Text_ResetDrawStats();
    Text_DrawTransformedColour(10, 20, "ab", -1, -1, scale, 1, 0, 0xFF, 0xFF00, 0xFF0000, 0xFF, 1);
    EXPECT_EQ(Text_DrawStats().glyphsWalked, 2);
  }
}

TEST_F(TextTest, VerticalAndHorizontalAlignment) {
  const char* three = "a\nb\nc";
  Text_Draw(100, 100, three, 30, -1);
  auto top = TopLeft();
  Text_SetVAlign(TEXT_ALIGN_MIDDLE);
  Text_Draw(100, 100, three, 30, -1);
  EXPECT_FLOAT_EQ(top.second - TopLeft().second, 40) << "h / 2 + (n - 1) x separation / 2";
  Text_SetVAlign(TEXT_ALIGN_TOP);
  Text_DrawColour(100, 100, three, 30, -1, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 1);
  auto colourTop = TopLeft();
  Text_SetVAlign(TEXT_ALIGN_MIDDLE);
  Text_DrawColour(100, 100, three, 30, -1, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 1);
  EXPECT_FLOAT_EQ(colourTop.second - TopLeft().second, 45) << "n x separation / 2";
  Text_SetVAlign(TEXT_ALIGN_BOTTOM);
  Text_Draw(100, 100, three, 30, -1);
  EXPECT_FLOAT_EQ(top.second - TopLeft().second, 80);
  Text_SetVAlign(TEXT_ALIGN_TOP);

  Text_SetFont(1);  // advance 7: "abc" is 21 wide
  Text_Draw(100, 100, "abc", -1, -1);
  auto left = TopLeft();
  Text_SetHAlign(TEXT_ALIGN_CENTRE);
  Text_Draw(100, 100, "abc", -1, -1);
  EXPECT_FLOAT_EQ(left.first - TopLeft().first, 10) << "an odd width starts at x - 10";
  Text_SetHAlign(TEXT_ALIGN_RIGHT);
  Text_Draw(100, 100, "abc", -1, -1);
  EXPECT_FLOAT_EQ(left.first - TopLeft().first, 21);
  Text_SetHAlign(7);
  EXPECT_EQ(Text_GetHAlign(), TEXT_ALIGN_LEFT);
}

TEST_F(TextTest, GlyphQuadsAndCornerIds) {
  Graphics_SetColour(0xFFFFFF);
  g_ShaderCornerId = true;
  Text_Draw(10, 20, "ab", -1, -1);
  auto draws = Drawn();
  ASSERT_EQ(draws.size(), 1u);
  ASSERT_EQ(draws[0].v24.size(), 12u) << "six vertices a glyph";
  const Vertex24* v = draws[0].v24.data();
  // Glyph 'a' (w 8, h 20, offset 1) at pen 10, with the edge bias 0.5: left = 10 + 1 - 1 - 0.5.
  EXPECT_FLOAT_EQ(v[0].x, 9.5f);
  EXPECT_FLOAT_EQ(v[0].y, 18.5f);
  EXPECT_FLOAT_EQ(v[2].x, 10 + 1 - 1 + 10 + 0.5f);
  EXPECT_FLOAT_EQ(v[2].y, 20 - 1 + 22 + 0.5f);
  EXPECT_FLOAT_EQ(v[6].x, v[0].x + 10) << "the second glyph one advance on";
  // Corners TL, TR, BR, BR, BL, TL carry red bit / blue bit 00, 10, 01, 01, 11, 00.
  const uint32_t bits[6] = {0x000000, 0x000001, 0x010000, 0x010000, 0x010001, 0x000000};
  for (int k = 0; k < 12; ++k) {
    EXPECT_EQ(v[k].colour & 0x010001u, bits[k % 6]) << k;
    EXPECT_EQ(v[k].colour & 0xFFFEFFFEu, 0xFFFEFFFEu) << k;
  }
  // Texture coordinates: the glyph's cell widened by one pixel, in page texels.
  const FontGlyph* a = Font_Get(0)->FindGlyph('a');
  EXPECT_FLOAT_EQ(v[0].u, float(a->x - 1) / 256);
  EXPECT_FLOAT_EQ(v[2].v, float(a->y + a->h + 1) / 256);
}

TEST_F(TextTest, BlocksJustifyAndIgnoreParagraphSpacingWithoutWrapping) {
  TextLineList list;
  float w = 0, h = 0;
  // Words of 20 with spaces of 10: three words make 80; the fourth does not fit in 100.
  Text_LayoutBlock("aa aa   aa zzzz", &list, 100, 200, TEXT_ALIGN_JUSTIFY, true, 0, 0, 0, &w, &h);
  ASSERT_EQ(list.count, 2);
  EXPECT_FLOAT_EQ(list.head->width, 80);
  EXPECT_EQ(list.head->words, 3);
  EXPECT_FLOAT_EQ(list.head->gapSpace, 10);
  EXPECT_FLOAT_EQ(list.tail->gapSpace, 0) << "the paragraph's last line keeps its spacing";
  EXPECT_EQ(UTF32_Length(list.head->text), 8) << "runs of spaces collapse to one";
  EXPECT_FLOAT_EQ(h, 40);
  Text_LayoutBlock("aa aa", &list, 100, 200, TEXT_ALIGN_CENTRE | TEXT_ALIGN_BOTTOM << 8, true, 0, 0, 0, &w, &h);
  EXPECT_FLOAT_EQ(list.head->xOffset, 25);
  EXPECT_FLOAT_EQ(list.head->yOffset, 180);

  Text_LayoutBlock("a\nb\n", &list, 0, 0, TEXT_ALIGN_LEFT, false, 0, 5, 50, &w, &h);
  ASSERT_EQ(list.count, 2);
  EXPECT_FLOAT_EQ(list.tail->yOffset, 25) << "line height and line spacing only";
  EXPECT_FLOAT_EQ(h, 45);
  Text_DrawBlock(0, 0, &list, 0, nullptr);
  EXPECT_EQ(Drawn()[0].v24.size(), 12u);
}

// A line's drawing costs what can show. The view shows 0..640 x 0..480; fnt_fixed advances 10, so
// at most 65 glyphs of a line fit across it. A line of a million characters emits the very quads
// of its first 70 (those of the glyphs that show), and walks no more than them; placed where
// nothing of it shows it emits nothing.
TEST_F(TextTest, ALongLineDrawsOnlyWhatCanShow) {
  Graphics_Set2DView(0, 0, 640, 480, 0);
  Graphics_SetColour(0xFFFFFF);
  const std::string shown(70, 'a'), huge(1000000, 'a');
  auto quads = [&](const std::function<void(const char*)>& draw, const std::string& text) {
    Text_ResetDrawStats();
    return Quads([&] { draw(text.c_str()); });
  };
  const struct {
    const char* what;
    std::function<void(const char*)> draw;
    int64_t emitted, walked;  // at most, for the million characters
    bool sameAsShown;         // the quads are those of the 70 characters
  } cases[] = {
      {"plain", [](const char* t) { Text_Draw(10, 20, t, -1, -1); }, 65, 70, true},
      {"scaled", [](const char* t) { Text_DrawTransformed(10, 20, t, -1, -1, 2.5f, 2.5f, 0); }, 27, 30, true},
      // The gradient spans the whole line, so its colours are those of the million.
      {"gradient", [](const char* t) { Text_DrawColour(10, 20, t, -1, -1, 0xFF, 0xFF00, 0xFF0000, 0xFF, 1); }, 65, 70,
       false},
      {"below the view", [](const char* t) { Text_Draw(10, 900, t, -1, -1); }, 0, 0, false},
      {"past the right edge", [](const char* t) { Text_Draw(700, 20, t, -1, -1); }, 0, 1, false},
      // Started far to the left, the line is walked up to the view, and only what shows is emitted.
      {"from the left", [](const char* t) { Text_Draw(-10001000, 20, t, -1, -1); }, 0, 1000000, false},
      {"turned", [](const char* t) { Text_DrawTransformed(10, 20, t, -1, -1, 1, 1, 30); }, 80, 1000000, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<Vertex24> few = quads(c.draw, shown);
    const std::vector<Vertex24> many = quads(c.draw, huge);
    EXPECT_LE(Text_DrawStats().glyphsEmitted, c.emitted);
    EXPECT_LE(Text_DrawStats().glyphsWalked, c.walked);
    EXPECT_EQ(int64_t(many.size()), Text_DrawStats().glyphsEmitted * 6);
    if (c.sameAsShown) {
      EXPECT_TRUE(SameQuads(few, many)) << few.size() << " against " << many.size();
    }
  }
  // A game's shader may place the vertices anywhere: then every glyph is emitted.
  std::vector<uint8_t> shaders;
  ASSERT_TRUE(LoadShaderFile({PassThroughShader("sh_game")}, shaders));
  Shader_SetPending(Shader_Get(Shader_FindByName("sh_game")));
  Shader_Commit();
  ASSERT_NE(Shader_Current(), nullptr);
  quads([](const char* t) { Text_Draw(10, 20, t, -1, -1); }, std::string(3000, 'a'));
  EXPECT_EQ(Text_DrawStats().glyphsEmitted, 3000);
  Shader_SetPending(nullptr);
  Shader_Commit();
}

// The memory for a laid-out text may not be there: the text is then not drawn, measured as
// nothing and said once on the console, never written through. An unwrapped text is read as it
// is drawn and needs none.
TEST_F(TextTest, ATextWithNoMemoryForItIsSaidAndNotDrawn) {
  Graphics_Set2DView(0, 0, 640, 480, 0);
  static const MemoryManagerHeapFunctions kRefusesLarge = {
      [](size_t n) -> void* { return n > (1u << 20) ? nullptr : malloc(n); }, free};
  const std::string huge(1000000, 'a');
  MemoryManager_SetHeapFunctions(&kRefusesLarge);
  Text_ResetDrawStats();
  Text_Draw(10, 20, huge.c_str(), -1, 100000000);
  const int32_t width = Text_StringWidth(huge.c_str(), 100000000);
  TextLineList list;
  float w = -1, h = -1;
  Text_LayoutBlock(huge.c_str(), &list, 100, 100, TEXT_ALIGN_LEFT, true, 0, 0, 0, &w, &h);
  EXPECT_EQ(Text_DrawStats().glyphsEmitted, 0);
  EXPECT_TRUE(Drawn().empty());
  EXPECT_EQ(width, 0);
  EXPECT_EQ(list.count, 0);
  EXPECT_EQ(w, 0);
  const std::string said = OutputText();
  EXPECT_NE(said.find("a text of 1000000 characters cannot be laid out: no memory for it"), std::string::npos) << said;
  Text_Draw(10, 20, huge.c_str(), -1, -1);
  EXPECT_EQ(Text_DrawStats().glyphsEmitted, 64) << "unwrapped, the glyphs at 10 to 640";
  EXPECT_EQ(Text_StringWidth(huge.c_str(), -1), 10000000);
  EXPECT_EQ(Text_StringHeight((huge + "\n" + huge).c_str(), -1, -1), 40);
  MemoryManager_SetHeapFunctions(nullptr);
  EXPECT_EQ(OutputText(), "");
  // With the memory back, the wrapped text draws.
  Text_ResetDrawStats();
  Text_Draw(10, 20, huge.c_str(), -1, 100000000);
  EXPECT_EQ(Text_DrawStats().glyphsEmitted, 64) << "the glyphs at 10 to 640";
}

// An unwrapped text read as it is drawn gives the very quads and measures of its laid-out lines,
// for every kind of line break, malformed sequences (a stray continuation byte cuts the text at
// its count of sequence starts, a lead swallows the break after it, an overlong form reads as a
// break or a zero) and each alignment.
TEST_F(TextTest, AnUnwrappedTextDrawsAsItsLaidOutLines) {
  Graphics_Set2DView(0, 0, 640, 480, 0);
  Graphics_SetColour(0xFFFFFF);
  const std::string texts[] = {
      "AB\r\nCD", "A\n\nB", "A\n", "A\n\n\r", "\r\nA\r\r\nB", "\n\rA\n\rB\r", "x\n\n\ry",
      "AB\xc3\xa9" "CD\nE",                 // a whole two-byte sequence
      "\x80\x80\x80" "abc\ndef",              // stray continuations: the count cuts it
      "ab\xe0\ncd\nef",                     // the lead takes the break
      "ab\xe0" "ab\n",                       // zeros past the terminator make a line
      "ab\xc0\x8a" "cd\xc0\x8d\ne",        // overlong breaks
      "ab\xc0\x80" "cd\nef",                 // an overlong zero ends what its line draws
      "ab\xf8\x80\x80" "cd\xff",           // leads of three, one cut by the terminator
      std::string(300, 'q') + "\n" + std::string(40, ' ') + "r\r\n",
  };
  CFontBd* f = Font_Get(0);
  for (const std::string& text : texts) {
    for (int32_t align : {TEXT_ALIGN_LEFT, TEXT_ALIGN_CENTRE, TEXT_ALIGN_RIGHT}) {
      SCOPED_TRACE(testing::PrintToString(text) + " align " + std::to_string(align));
      Text_SetHAlign(align);
      TextLineList list;
      Text_SplitLines(text.c_str(), -1, &list);
      // The laid-out lines drawn one by one, as the drawing variants drew them, from the top y.
      auto laidOut = [&](float top, bool colour) {
        return Quads([&] {
          int32_t k = 0;
          for (TextLine* l = list.head; l; l = l->next, ++k) {
            if (!l->text[0]) continue;
            const int32_t w = f->StringWidth(l->text, 0);
            const float x = 300 + (align == TEXT_ALIGN_CENTRE ? float(-(w / 2)) : align == TEXT_ALIGN_RIGHT ? float(-w) : 0);
            if (colour) Font_DrawLineColour(f, x, top + float(k) * 20, l->text, 0xFF, 0xFF00, 0xFF0000, 0xFF, 1);
            else Font_DrawLine(f, x, top + float(k) * 20, l->text, 0xFFFFFF, 1);
          }
        });
      };
      const std::vector<Vertex24> laid = laidOut(30, false);
      EXPECT_TRUE(SameQuads(Quads([&] { Text_Draw(300, 30, text.c_str(), -1, -1); }), laid));
      EXPECT_TRUE(SameQuads(Quads([&] { Text_DrawTransformed(300, 30, text.c_str(), -1, -1, 1, 1, 0); }), laid));
      EXPECT_TRUE(SameQuads(Quads([&] { Text_DrawColour(300, 30, text.c_str(), -1, -1, 0xFF, 0xFF00, 0xFF0000, 0xFF, 1); }),
                            laidOut(30, true)));
      Text_SetVAlign(TEXT_ALIGN_BOTTOM);
      EXPECT_TRUE(SameQuads(Quads([&] { Text_Draw(300, 400, text.c_str(), -1, -1); }),
                            laidOut(400 - float(20 + (list.count - 1) * 20), false)));
      Text_SetVAlign(TEXT_ALIGN_TOP);
      int32_t widest = 0;
      for (TextLine* l = list.head; l; l = l->next) widest = std::max(widest, f->StringWidth(l->text, 0));
      EXPECT_EQ(Text_StringWidth(text.c_str(), -1), widest);
      EXPECT_EQ(Text_StringHeight(text.c_str(), -1, -1), list.count ? 20 + 20 * (list.count - 1) : 0);
    }
  }
  Text_SetHAlign(TEXT_ALIGN_LEFT);
}

// What an unwrapped text costs is what shows: a line of a million characters reads the code points
// up to the right edge and scans the rest for a line break a word at a time; a text of a million
// characters in lines stops at the first line below the view. Aligned to the bottom, the lines are
// counted by the scan alone, and only those that show are read beyond a first code point each.
TEST_F(TextTest, ALongTextReadsOnlyTheCodePointsThatCanShow) {
  Graphics_Set2DView(0, 0, 640, 480, 0);
  const std::string line(1000000, 'a');
  std::string lines;
  while (lines.size() < 1000000) lines += std::string(99, 'b') + "\n";
  const struct {
    const char* what;
    const std::string& text;
    int32_t valign;
    int64_t codes, scanned;  // at most
  } cases[] = {
      {"one line", line, TEXT_ALIGN_TOP, 100, 1000000},
      {"lines", lines, TEXT_ALIGN_TOP, 26 * 100, 26 * 100},  // 24 show, from 20 to 480
      {"lines from the bottom", lines, TEXT_ALIGN_BOTTOM, 26 * 100 + 10000, 2 * 1000000},  // counted, then drawn
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Text_SetVAlign(c.valign);
    Text_ResetDrawStats();
    Text_Draw(10, c.valign == TEXT_ALIGN_TOP ? 20 : 460, c.text.c_str(), -1, -1);
    EXPECT_GT(Text_DrawStats().glyphsEmitted, 60);
    EXPECT_LE(Text_DrawStats().codesRead, c.codes);
    EXPECT_LE(Text_DrawStats().bytesScanned, c.scanned);
    Text_ResetDrawStats();
    Text_DrawTransformed(10, c.valign == TEXT_ALIGN_TOP ? 20 : 460, c.text.c_str(), -1, -1, 1, 1, 0);
    EXPECT_LE(Text_DrawStats().codesRead, c.codes);
  }
  Text_SetVAlign(TEXT_ALIGN_TOP);
}

// A long text that cannot fit is quoted by its start, so its console line stays short.
TEST_F(TextTest, TheUnableToFitLineQuotesALongTextByItsStart) {
  const std::string huge(100000, 'b');
  EXPECT_TRUE(Lines(huge.c_str(), 0).empty());
  const std::string said = OutputText();
  EXPECT_EQ(said.rfind("string \"" + std::string(64, 'b') + "... (99936 more bytes)\" with width 0 - unable to fit\n", 0),
            0u)
      << said.substr(0, 200);
  EXPECT_LT(said.size(), 200u);
}

TEST_F(TextTest, ShadowPassRule) {
  CFontBd* f = Font_Get(0);
  FontEffectParams p;
  p.effectsEnabled = p.dropShadowEnable = true;
  f->sdfEnabled = false;
  EXPECT_FALSE(Text_NeedsShadowPass(f, &p)) << "not a distance-field font";
  f->sdfEnabled = true;
  EXPECT_TRUE(Text_NeedsShadowPass(f, &p));
  p.dropShadowEnable = false;
  EXPECT_FALSE(Text_NeedsShadowPass(f, &p));
  EXPECT_FALSE(Text_NeedsShadowPass(f, nullptr)) << "the font's own parameters: effects off";
  f->sdfEnabled = false;
  // Without the distance-field shaders in the data file the text draws with the built-in ones.
  Text_FindSDFShaders();
  Text_BeginSDFPass(f, false, nullptr);
  EXPECT_EQ(Text_ActiveSDFPass(), -1);
}

TEST_F(TextTest, DistanceFieldPassesSetTheEffectShaders) {
  datafile::ShaderSpec plain = PassThroughShader("__td_sdf_shader");
  datafile::ShaderSpec effect = PassThroughShader("__td_sdf_effect_shader");
  effect.pixel.buffers = {{"SDF", 0, 128}};
  const char* names[] = {"bd_SDF_DrawGlow", "bd_SDF_Glow_MinMax", "bd_SDF_Glow_Col", "bd_SDF_DrawOutline",
                         "bd_SDF_Outline_Thresh", "bd_SDF_Outline_Col", "bd_SDF_Core_Thresh", "bd_SDF_Core_Col"};
  effect.pixel.uniforms.clear();
  for (uint32_t i = 0; i < 8; ++i) effect.pixel.uniforms.push_back({names[i], 0, 16 * i, 16, 3, 4, 1, 0});
  datafile::ShaderSpec blur = PassThroughShader("__td_sdf_blur_shader");
  std::vector<uint8_t> shaders;
  ASSERT_TRUE(LoadShaderFile({plain, effect, blur}, shaders));
  Text_FindSDFShaders();
  CFontBd* f = Font_Get(0);
  f->sdfEnabled = true;
  f->sdfSpread = 8;
  f->effects.effectsEnabled = true;
  f->effects.glowEnable = true;
  f->effects.coreColour = 0x0000FF;
  RenderStateManager::SetSamplerState(0, SS_MAGFILTER, 0);

  Text_Draw(0, 0, "ab", -1, -1);
  EXPECT_EQ(Drawn().size(), 1u) << "no drop shadow: the main pass only";
  EXPECT_EQ(Shader_Current(), nullptr) << "the pass ends with no shader";
  EXPECT_EQ(Text_ActiveSDFPass(), -1);
  EXPECT_EQ(RenderStateManager::GetSamplerState(0, SS_MAGFILTER), 0) << "filters put back";
  GPUShaderRecord* r = GPUShader_Get(Shader_Get(1)->gpuShader);
  auto floats = [&](const char* name) {
    std::vector<float> v(4);
    memcpy(v.data(), r->uniforms[size_t(Shader_GetUniformHandle(Shader_Get(1), name))].data, 16);
    return v;
  };
  // T(d) = clamp(1 - (d / 16 + 0.5), 0.001, 0.9999).
  EXPECT_FLOAT_EQ(floats("bd_SDF_Core_Thresh")[0], 0.5f);
  EXPECT_FLOAT_EQ(floats("bd_SDF_Glow_MinMax")[0], 0.001f);
  EXPECT_FLOAT_EQ(floats("bd_SDF_Glow_MinMax")[1], 0.5f);
  EXPECT_EQ(floats("bd_SDF_Core_Col"), (std::vector<float>{1, 0, 0, 1}));
  int32_t glow;
  memcpy(&glow, r->uniforms[size_t(Shader_GetUniformHandle(Shader_Get(1), "bd_SDF_DrawGlow"))].data, 4);
  EXPECT_EQ(glow, 1);

  f->effects.dropShadowEnable = true;
  Text_Draw(0, 0, "ab", -1, -1);
  EXPECT_EQ(Drawn().size(), 2u) << "the shadow pass, then the main pass";
  // A shader set by the game draws the glyphs itself: no shadow pass, no effect shader.
  Shader_SetPending(Shader_Get(0));
  Shader_Commit();
  Text_Draw(0, 0, "ab", -1, -1);
  EXPECT_EQ(Drawn().size(), 1u);
  EXPECT_EQ(Shader_Current(), Shader_Get(0));
  Shader_SetPending(nullptr);
  Shader_Commit();
}

}  // namespace
