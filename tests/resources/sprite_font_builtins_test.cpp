// The sprite and font builtins on the recording display: image and font files read through the
// path sandbox only, sprite fonts' character ranges, copies and merges, nine-slice settings.
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "runtime/code/builtins.h"
#include "runtime/code/object_model.h"
#include "runtime/core/console.h"
#include "runtime/data/general_info.h"
#include "runtime/files/save_area.h"
#include "runtime/fonts/font.h"
#include "runtime/graphics/images/bitmap.h"
#include "runtime/graphics/gpu_texture.h"
#include "runtime/graphics/surfaces/surface.h"
#include "runtime/graphics/surfaces/texture_readback.h"
#include "runtime/graphics/texture_page.h"
#include "runtime/resources/resources.h"
#include "runtime/shell/startup.h"
#include "runtime/sprites/sprite.h"
#include "tests/graphics/drawing_fixture.h"
#include "tests/resources/resource_fixture.h"
#include "tests/support/object_world.h"

namespace {

using namespace restest;
namespace fs = std::filesystem;

// Needs no built game, unlike ResourceTest: each test starts with the object world, the recording
// display and the resource builtins alone, and makes its own sprites and fonts. File tests get a
// fresh temporary root with the directories bundle and save; a file placed directly in root lies
// outside both game areas, one "../" away from either.
class SpriteFontBuiltinsTest : public DrawingTest {
 protected:
  // The order matters. The object world must exist before the object model is installed into it,
  // and the newer behaviour switch is set before registration because names such as
  // sprite_set_speed are registered only with it on. Console capture starts last, so Console()
  // returns only what the test itself printed.
  void SetUp() override {
    ObjectWorld_SetUp();
    ObjectModel_Install();  // the error structs' prototypes belong to this world
    DrawingTest::SetUp();
    Startup_InstallHooks();
    Font_Init();
    GeneralInfo_Get().newerBehaviour = true;
    BuiltinFunction_Clear();
    Resource_RegisterBuiltins();
    Error_ResetState();
    // The random suffix keeps test processes running at the same time out of each other's
    // directories.
    root = fs::temp_directory_path() / ("sw_res_" + std::to_string(std::random_device{}()));
    fs::create_directories(root / "bundle");
    fs::create_directories(root / "save");
    LoadSave_SetBundleDirectory((root / "bundle").c_str());
    LoadSave_SetSaveDirectory((root / "save").c_str());
    OutputConsole().StartCapture();
  }
  void TearDown() override {
    OutputConsole().TakeCapture();
    BuiltinFunction_Clear();
    Font_Shutdown();
    Sprite_Shutdown();
    LoadSave_Reset();
    // Puts the switch set in SetUp back to its default, so later tests in the same process do not
    // inherit it.
    GeneralInfo_Get() = GeneralInfo{};
    Startup_InstallHooks();
    DrawingTest::TearDown();
    ObjectWorld_TearDown();
    ObjectModel_Install();  // nothing of this world stays cached
    std::error_code ec;
    // With the error code overload a failed removal is ignored instead of throwing out of
    // TearDown.
    fs::remove_all(root, ec);
  }
  // A PNG of w x h pixels whose column x has red = x * 10 (opaque).
  void WritePng(const fs::path& path, int32_t w, int32_t h) {
    // The buffer starts at zero, so green and blue stay 0 and only red tells the columns apart.
    // Red is stored in a byte: widths up to 26 keep it exact (column 25 gives 250), and column 26
    // would wrap to 4.
    std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4);
    for (int32_t i = 0; i < w * h; ++i) {
      rgba[size_t(i) * 4] = uint8_t((i % w) * 10);
      rgba[size_t(i) * 4 + 3] = 255;
    }
    std::vector<uint8_t> png;
    // In a helper a failed ASSERT returns from the helper only; the test goes on without the file.
    ASSERT_TRUE(Image_EncodePNG(rgba.data(), w, h, &png));
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
  }
  // Gives the error text of a call, or "" when it raised nothing. The arguments come before the
  // name here, the other way round from CallError.
  static std::string Raised(std::vector<RValue> args, const char* name) { return CallError(name, args); }
  // Returns the text printed since the last call and starts a new capture. Called without using
  // the result, it discards earlier output.
  static std::string Console() {
    std::string s = OutputConsole().TakeCapture();
    OutputConsole().StartCapture();
    return s;
  }
  fs::path root;
};

TEST_F(SpriteFontBuiltinsTest, ImageAndFontFilesComeOnlyFromTheGameAreas) {
  WritePng(root / "bundle" / "strip.png", 8, 4);
  WritePng(root / "outside.png", 8, 4);
  fs::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", root / "outside.ttf");

  // Two frames from a strip 8 pixels wide make each frame 8 / 2 = 4 wide; the last two arguments
  // are the origin, 1 and 2.
  RValue strip = Call("sprite_add", {Str("strip.png"), Num(2), Num(0), Num(0), Num(1), Num(2)});
  ASSERT_EQ(RValue_RefType(strip), REFTYPE_SPRITE);
  ASSERT_GE(RValue_RefIndex(strip), 0);
  EXPECT_EQ(Call("sprite_get_number", {strip}).AsReal(), 2);
  EXPECT_EQ(Call("sprite_get_width", {strip}).AsReal(), 4);
  EXPECT_EQ(Call("sprite_get_yoffset", {strip}).AsReal(), 2);
  // The second frame starts at column 4 of the file.
  const CSprite* s = Sprite_Get(RValue_RefIndex(strip));
  // Bitmap pixels hold red in bits 16 to 23. Column 4 of the file was written with red 4 * 10 =
  // 40, so a frame cut at the wrong column would show another value.
  EXPECT_EQ((Sprite_GetFrameBitmap(s, 1)->Pixel(0, 0) >> 16) & 0xFF, 40u);

  // Names that leave the areas load nothing, whatever is there.
  for (std::string name : {std::string("../outside.png"), (root / "outside.png").string(), std::string("")}) {
    // A refused file still gives a sprite reference, only with index -1, so callers must test the
    // index and not the kind.
    RValue r = Call("sprite_add", {Str(name.c_str()), Num(1), Num(0), Num(0), Num(0), Num(0)});
    EXPECT_EQ(RValue_RefIndex(r), -1) << name;
    EXPECT_EQ(RValue_RefType(r), REFTYPE_SPRITE);
    EXPECT_EQ(Call("sprite_replace", {strip, Str(name.c_str()), Num(1), Num(0), Num(0), Num(0), Num(0)}).AsReal(), 0);
  }
  EXPECT_EQ(Call("sprite_get_number", {strip}).AsReal(), 2);  // a failed replace changes nothing
  for (std::string name : {std::string("../outside.ttf"), (root / "outside.ttf").string()}) {
    RValue f = Call("font_add", {Str(name.c_str()), Num(12), Num(0), Num(0), Num(32), Num(127)});
    EXPECT_EQ(RValue_RefIndex(f), -1) << name;
  }

  // Saving writes into the save area only.
  Call("sprite_save", {strip, Num(1), Str("frame.png")});
  EXPECT_TRUE(fs::exists(root / "save" / "frame.png"));
  Call("sprite_save", {strip, Num(1), Str("../escaped.png")});
  // Taken relative to the save directory, "../escaped.png" would land directly in root, which is
  // where this looks.
  EXPECT_FALSE(fs::exists(root / "escaped.png"));
  Call("sprite_save_strip", {strip, Str("strip_out.png")});
  RValue back = Call("sprite_add", {Str("strip_out.png"), Num(2), Num(0), Num(0), Num(0), Num(0)});
  ASSERT_GE(RValue_RefIndex(back), 0);  // the save area is read too
  EXPECT_EQ(Call("sprite_get_width", {back}).AsReal(), 4);
  // A data-file frame holds no bitmap to save.
  const int32_t empty = Sprite_AddEmpty();
  // Claims one frame without giving it a bitmap, which is the state the save below has to report.
  Sprite_Get(empty)->frameCount = 1;
  // Drops whatever the earlier loads and saves printed, since the next check compares the whole
  // captured text.
  Console();
  Call("sprite_save", {Num(empty), Num(0), Str("none.png")});
  EXPECT_EQ(Console(), "sprite_save() failed - no bitmap data available\n");
}

TEST_F(SpriteFontBuiltinsTest, SpriteFontsTakeOneCharacterPerFrame) {
  WritePng(root / "bundle" / "glyphs.png", 16, 4);
  RValue sprite = Call("sprite_add", {Str("glyphs.png"), Num(4), Num(0), Num(0), Num(0), Num(0)});
  ASSERT_EQ(Call("sprite_get_number", {sprite}).AsReal(), 4);
  RValue font = Call("font_add_sprite", {Num(RValue_RefIndex(sprite)), Num(65), Num(0), Num(1)});
  ASSERT_EQ(RValue_RefType(font), REFTYPE_FONT);
  ASSERT_GE(RValue_RefIndex(font), 0);
  // Characters 65 to 68 draw frames 0 to 3; 69 is not in the font.
  auto frameOf = [](const RValue& f, uint32_t c) {
    // A glyph counts only when its own character is the one asked for, so a substitute returned
    // for a missing character reads as -1. For a sprite font, w is read as the frame number:
    // character 67 in a font starting at 65 gives 2.
    FontGlyph* g = Font_Get(RValue_RefIndex(f))->FindGlyph(c);
    return g && g->ch == c ? g->w : -1;
  };
  for (uint32_t c = 65; c <= 68; ++c) EXPECT_EQ(frameOf(font, c), int32_t(c - 65)) << c;
  EXPECT_EQ(frameOf(font, 69), -1);
  EXPECT_EQ(frameOf(font, 64), -1);
  // The reference's kind decides, not its number: a sprite reference is no font even if a font has
  // the same index.
  EXPECT_EQ(Call("font_exists", {sprite}).AsReal(), 0);
  EXPECT_EQ(Call("font_exists", {font}).AsReal(), 1);

  EXPECT_EQ(Raised({Num(99), Num(65), Num(0), Num(1)}, "font_add_sprite"),
            "Trying to create font from non-existing sprite.");
  EXPECT_EQ(Raised({font, Num(99), Num(97), Num(0), Num(1)}, "font_replace_sprite"),
            "Trying to replace font from non-existing sprite.");
  // The refused replacement asked for characters from 97 on; 65 still drawing frame 0 shows the
  // old range was kept.
  EXPECT_EQ(frameOf(font, 65), 0);  // unchanged
  EXPECT_EQ(Call("font_replace_sprite", {font, sprite, Num(97), Num(0), Num(1)}).AsReal(), 1);
  // The range now starts at 97, so its four frames serve 97 to 100, and the old characters are
  // gone.
  EXPECT_EQ(frameOf(font, 100), 3);
  EXPECT_EQ(frameOf(font, 65), -1);
  RValue mapped = Call("font_add_sprite_ext", {sprite, Str("wxyz"), Num(0), Num(0)});
  // Here the string gives the order of the frames: 'y' is the third character of "wxyz", so it
  // draws frame 2.
  EXPECT_EQ(frameOf(mapped, 'y'), 2);

  Call("font_add_enable_aa", {Num(0)});
  EXPECT_EQ(Call("font_add_get_enable_aa", {}).AsReal(), 0);
  Call("font_add_enable_aa", {Num(1)});
  EXPECT_EQ(Call("font_add_get_enable_aa", {}).AsReal(), 1);
  EXPECT_EQ(Call("font_delete", {font}).AsReal(), 1);
  EXPECT_EQ(Raised({font}, "font_delete"), "Trying to delete non-existing font.");
  EXPECT_EQ(Call("font_get_first", {font}).AsReal(), -1);  // an empty slot inside the table
  RValue name = Call("font_get_fontname", {font});
  EXPECT_EQ(name.Kind(), VALUE_STRING);
  EXPECT_STREQ(RValue::GetString(name), "");
  RValue::FreeIfOwning(name);
}

TEST_F(SpriteFontBuiltinsTest, CopiesMergesAndRefusedKinds) {
  WritePng(root / "bundle" / "two.png", 8, 4);
  RValue a = Call("sprite_add", {Str("two.png"), Num(2), Num(0), Num(0), Num(0), Num(0)});
  const int32_t ia = RValue_RefIndex(a);
  // The result is read as a plain number and passed on as one, so these calls also show that
  // sprite arguments need not be typed references.
  const double copy = Call("sprite_duplicate", {a}).AsReal();
  EXPECT_EQ(Call("sprite_get_number", {Num(copy)}).AsReal(), 2);
  Call("sprite_merge", {Num(copy), a});
  // Merging appends the source's frames, 2 + 2 = 4, and leaves the source at 2.
  EXPECT_EQ(Call("sprite_get_number", {Num(copy)}).AsReal(), 4);
  EXPECT_EQ(Call("sprite_get_number", {a}).AsReal(), 2);
  Call("sprite_assign", {a, Num(copy)});
  EXPECT_EQ(Call("sprite_get_number", {a}).AsReal(), 4);
  RValue name = Call("sprite_get_name", {a});
  EXPECT_STREQ(RValue::GetString(name), Sprite_GetName(ia));  // the destination keeps its name
  RValue::FreeIfOwning(name);

  // These take indices 2 and 3 after the loaded sprite and its copy, hence the "max is 3" in the
  // range error below.
  const int32_t vector = Sprite_AddEmpty(), skeleton = Sprite_AddEmpty();
  // Setting the kind alone is enough: the refusals come from the kind, so no vector or skeleton
  // data is needed.
  Sprite_Get(vector)->kind = SPRITE_KIND_VECTOR;
  Sprite_Get(skeleton)->kind = SPRITE_KIND_SKELETON;
  struct Case {
    const char* name;
    std::vector<RValue> args;
    const char* error;
  } cases[] = {
      // The source's vector test comes before the destination's skeleton test.
      {"sprite_merge", {Num(skeleton), Num(vector)},
       "sprite_merge: not supported for vector sprites - source sprite is a vector sprite"},
      {"sprite_assign", {Num(skeleton), a}, "sprite_assign: not supported for skeleton based sprites - destination sprite is a skeleton sprite"},
      {"sprite_assign", {a, Num(100)}, "sprite_assign argument 2 invalid reference to (sprite) - requested 100 max is 3"},
      {"sprite_duplicate", {Num(vector)}, "sprite_duplicate: not supported for vector sprites"},
      {"sprite_collision_mask", {Num(vector), Num(0), Num(0), Num(0), Num(0), Num(0), Num(0), Num(0), Num(0)}, ""},
      {"sprite_get_nineslice", {}, "Invalid number of arguments to sprite_get_nineslice() - should be 1 argument"},
  };
  for (Case& c : cases) EXPECT_EQ(Raised(c.args, c.name), c.error) << c.name;

  // Nine-slice settings: made on first request, the same struct after; -1 detaches, 0 is refused.
  RValue n1 = Call("sprite_get_nineslice", {a});
  RValue n2 = Call("sprite_get_nineslice", {a});
  ASSERT_EQ(n1.Kind(), VALUE_OBJECT);
  // Compares the object itself: a second request that built a new struct with equal values would
  // fail.
  EXPECT_EQ(n1.pObj, n2.pObj);
  Call("sprite_set_nineslice", {a, Num(0)});
  // Console() has not been called before in this test, so the text covers everything since SetUp,
  // and any output from the refused calls above would fail the comparison too.
  EXPECT_EQ(Console(), "Invalid second argument passed to sprite_set_nineslice() - should be a nineslice object\n");
  EXPECT_EQ(Sprite_Get(ia)->nineSlice, static_cast<CNineSliceData*>(n1.pObj));
  Call("sprite_set_nineslice", {a, Num(-1)});
  EXPECT_EQ(Sprite_Get(ia)->nineSlice, nullptr);

  // Speed, origin and boxes.
  Call("sprite_set_speed", {a, Num(12), Num(1)});
  EXPECT_EQ(Call("sprite_get_speed", {a}).AsReal(), 12);
  EXPECT_EQ(Call("sprite_get_speed_type", {a}).AsReal(), 1);
  Call("sprite_set_bbox", {a, Num(1), Num(1), Num(2), Num(2)});
  // The same box is set twice, and only the call made after mode 2 is chosen takes effect. This
  // check works because the frame is 4 wide and opaque, so its automatic right edge is not 2
  // already.
  EXPECT_NE(Call("sprite_get_bbox_right", {a}).AsReal(), 2);  // not manual: unchanged
  Call("sprite_set_bbox_mode", {a, Num(2)});
  Call("sprite_set_bbox", {a, Num(1), Num(1), Num(2), Num(2)});
  EXPECT_EQ(Call("sprite_get_bbox_right", {a}).AsReal(), 2);
  EXPECT_EQ(Call("sprite_delete", {a}).AsReal(), 1);
  EXPECT_EQ(Call("sprite_get_width", {a}).AsReal(), -1);  // deleted: silent
  EXPECT_EQ(Call("sprite_exists", {a}).AsReal(), 0);
}

// A sprite as the data file holds it: frames that are entries on a page, each 4 x 2 with frame i's
// pixels red = 10 * (i + 1), its copies reading them back from the page.
TEST_F(SpriteFontBuiltinsTest, CopiesOfDataFileSpritesAndMergeSizes) {
  std::vector<uint32_t> px(16 * 2);
  // Four columns share a value: column 9 gives 10 * (1 + 9 / 4) = 30, the third frame. The page
  // holds red in the lowest byte, unlike the bitmaps, which hold it in bits 16 to 23.
  for (size_t i = 0; i < px.size(); ++i) px[i] = 0xFF000000u | uint32_t(10 * (1 + (i % 16) / 4));
  const int32_t page = Texture_CreateFromPixels(16, 2, reinterpret_cast<const uint8_t*>(px.data()), 16 * 2 * 4, 6);
  const int32_t data = Sprite_AddEmpty();
  CSprite* s = Sprite_Get(data);
  s->fromDataFile = true;
  s->width = 4, s->height = 2, s->frameCount = 3;
  s->frames = static_cast<TexturePageEntry**>(MM_ALLOC(sizeof(TexturePageEntry*) * 3, true));
  // The frame list and its three entries go over to the sprite here; the test frees none of them
  // itself.
  s->ownsFrameList = true;
  s->ownedEntryCount = 3;
  for (int16_t i = 0; i < 3; ++i) {
    s->frames[i] = static_cast<TexturePageEntry*>(MM_ALLOC(sizeof(TexturePageEntry), true));
    *s->frames[i] = TexturePageEntry{int16_t(4 * i), 0, 4, 2, 0, 0, 4, 2, 4, 2, int16_t(page)};
  }
  auto* nine = new CNineSliceData();
  // Values that differ from one another, so that the checks on the copy can tell copied settings
  // from fresh ones.
  nine->left = 1, nine->right = 2, nine->enabled = true, nine->tileMode[4] = NINESLICE_REPEAT;
  s->SetNineSlice(nine);

  // A copy holds bitmaps of its own, read back from the page.
  const int32_t copy = int32_t(Call("sprite_duplicate", {Num(data)}).AsReal());
  // Both s and c are used after further sprites have been added, so the test relies on existing
  // CSprite objects staying where they are.
  const CSprite* c = Sprite_Get(copy);
  ASSERT_EQ(c->bitmapCount, 3);
  // Pixel (1, 1) of frame 2 comes from page column 4 * 2 + 1 = 9, so red 30 has also moved from
  // the low byte to the bitmap's bits 16 to 23.
  EXPECT_EQ((Sprite_GetFrameBitmap(c, 2)->Pixel(1, 1) >> 16) & 0xFF, 30u);
  ASSERT_NE(c->nineSlice, nullptr);
  EXPECT_NE(c->nineSlice, s->nineSlice) << "its own nine-slice object";
  EXPECT_EQ(c->nineSlice->right, 2);
  EXPECT_EQ(c->nineSlice->tileMode[4], NINESLICE_REPEAT);
  // Merging into the data file's sprite is refused; into the copy the frames come at its size.
  EXPECT_EQ(Raised({Num(data), Num(copy)}, "sprite_merge"),
            "sprite_merge() requires the destination sprite to have been either duplicated or loaded dynamically");
  WritePng(root / "bundle" / "wide.png", 16, 4);
  RValue wide = Call("sprite_add", {Str("wide.png"), Num(2), Num(0), Num(0), Num(0), Num(0)});
  Call("sprite_merge", {Num(copy), wide});
  // The two merged frames, each 8 x 4 in the file, follow the copy's three and take indices 3 and
  // 4.
  EXPECT_EQ(c->frameCount, 5);
  EXPECT_EQ(Sprite_GetFrameBitmap(c, 4)->GetWidth(), 4) << "resized to the copy's 4 x 2";
  EXPECT_EQ(Sprite_GetFrameBitmap(c, 4)->GetHeight(), 2);
  // A frame added to a sprite with frames takes its size.
  CBitmap32 big(8, 8, 0x00FF00);
  ASSERT_TRUE(Sprite_AddFrameFromBitmap(Sprite_Get(copy), &big));
  EXPECT_EQ(Sprite_GetFrameBitmap(c, 5)->GetWidth(), 4);
  // Deleting the source leaves the copy drawable.
  ASSERT_TRUE(Sprite_Delete(data));
  // Empties the record first, so that the batches found below can only come from DrawSimple.
  Drawn();
  c->DrawSimple(0, 0, 0);
  EXPECT_FALSE(Drawn().empty());
}

}  // namespace

namespace {

// Sprites made from surfaces: the rectangle's pixels become a frame (created, then appended to a
// sprite that holds bitmaps); an empty rectangle or a missing surface leaves the new sprite
// empty and still gives its index.
TEST_F(SpriteFontBuiltinsTest, SpritesFromSurfaceRectangles) {
  const int32_t surface = Surface_Create(4, 4, -1, 6);
  std::vector<uint32_t> px(16);
  // Each pixel gets its own red, at most 15 * 16 = 240, so one value names one position on the
  // surface.
  for (int32_t i = 0; i < 16; ++i) px[size_t(i)] = 0xFF000000u | uint32_t(i * 16);  // red rises
  GPUTexture_WritePixels(reinterpret_cast<const uint8_t*>(px.data()),
                         Texture_GetGPUTexture(Surface_GetTexture(surface)), 0, 0, 4, 4);
  const double made = Call("sprite_create_from_surface",
                           {Num(surface), Num(1), Num(1), Num(2), Num(2), Num(0), Num(0), Num(1), Num(1)})
                          .AsReal();
  ASSERT_TRUE(Sprite_Exists(int32_t(made)));
  EXPECT_EQ(Call("sprite_get_number", {Num(made)}).AsReal(), 1);
  EXPECT_EQ(Call("sprite_get_width", {Num(made)}).AsReal(), 2);
  EXPECT_EQ(Call("sprite_get_xoffset", {Num(made)}).AsReal(), 1);
  const CBitmap32* frame = Sprite_GetFrameBitmap(Sprite_Get(int32_t(made)), 0);
  ASSERT_NE(frame, nullptr);
  // The rectangle starts at (1, 1), so frame pixel (1, 1) is surface pixel (2, 2), number 2 * 4 +
  // 2 = 10, with red 160.
  EXPECT_EQ(frame->Pixel(1, 1), 0xFF000000u | uint32_t(10 * 16) << 16);  // the surface's pixel (2, 2), red
  EXPECT_EQ(frame->Pixel(0, 0) >> 24, 0xFFu);

  Call("sprite_add_from_surface", {Num(made), Num(surface), Num(0), Num(0), Num(2), Num(2), Num(0), Num(0)});
  EXPECT_EQ(Call("sprite_get_number", {Num(made)}).AsReal(), 2);

  const double empty = Call("sprite_create_from_surface",
                              {Num(surface), Num(1), Num(1), Num(0), Num(2), Num(0), Num(0), Num(0), Num(0)})
                             .AsReal();
  EXPECT_EQ(Call("sprite_get_number", {Num(empty)}).AsReal(), 0);
  // From here the index names no surface, which is the missing surface case below.
  Surface_Free(surface, true);
  const double gone = Call("sprite_create_from_surface",
                           {Num(surface), Num(0), Num(0), Num(2), Num(2), Num(0), Num(0), Num(0), Num(0)})
                          .AsReal();
  // A greater index shows that a new sprite was added even so, rather than -1 returned or the
  // previous empty one reused.
  EXPECT_GT(gone, empty);
  EXPECT_EQ(Call("sprite_get_number", {Num(gone)}).AsReal(), 0);
  // The fixture's own TearDown calls no surface function, so the test clears the surface state
  // itself.
  Surface_ClearStack();
  Surface_FreeAll();
}

}  // namespace
