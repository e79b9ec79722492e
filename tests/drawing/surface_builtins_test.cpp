// The surface, screen-capture, texture and display builtins on the recording display: their
// messages and refusals, the application surface's deferred resize, the pixel decoder's formats,
// the screen rectangle's clipping and the settings kept by the display builtins.
#include <cstring>

#include "runtime/drawing/frame_draw.h"
#include "runtime/graphics/display.h"
#include "runtime/graphics/images/image_decode.h"
#include "runtime/graphics/surfaces/surface.h"
#include "tests/drawing/drawing_fixture.h"

namespace {

using drawtest::CallAs;

class SurfaceBuiltins : public drawtest::DrawingBuiltinsTest {
 protected:
  // The frame-draw state is shared by all tests through FrameDraw_State(), so each test starts by
  // resetting it. Otherwise a size, scale or pending resize set by one test would reach the next.
  void SetUp() override {
    DrawingBuiltinsTest::SetUp();
    FrameDraw_Reset();
  }
  // The target stack is emptied before the surfaces are freed, so no stack entry outlives its
  // surface. The texture scale goes back to 1 because MessagesAndRefusals leaves it at 4.
  void TearDown() override {
    Surface_ClearStack();
    Surface_FreeAll();
    Image_SetTextureGlobalScale(1);
    DrawingBuiltinsTest::TearDown();
  }
  // Calls the builtin with no instance and returns its error text, which is empty when the call
  // succeeded. The builtin's own result goes to out if one is given.
  std::string Call(const char* name, const std::vector<Arg>& args, Result* out = nullptr) {
    return CallAs(nullptr, name, args, out);
  }
};

TEST_F(SurfaceBuiltins, MessagesAndRefusals) {
  Result made;
  ASSERT_EQ(Call("surface_create", {32, 16}, &made), "");
  ASSERT_EQ(made.v.Kind(), VALUE_REF);
  const int32_t id = RValue_RefIndex(made.v);
  EXPECT_EQ(RValue_RefType(made.v), REFTYPE_SURFACE);
  // In these rows id is a live surface, so a refusal that uses it comes from another argument:
  // 8193 is refused as a size, and 999 as the destination of the copy. Rows with 999 first are
  // refused for the surface itself.
  struct Case {
    const char* name;
    std::vector<Arg> args;
    const char* error;
  } cases[] = {
      {"surface_create", {0, 10}, "Can't create a surface with either a width or height with a value less than or "
                                  "equal to zero"},
      {"surface_create", {8, 8, 7}, "Surface can't be created with format 7\n"},
      {"surface_create_ext", {"x", 8, 8}, "surface_create_ext() not supported"},
      {"surface_resize", {id, 8193, 100}, "Invalid surface dimensions"},
      {"surface_resize", {999, 10, 10}, "Surface does not exist"},
      {"surface_copy", {id, 0, 0, 999}, "Trying to use non-existing surface."},
      {"surface_getpixel_ext", {999, 0, 0}, "Trying to use non-existing surface."},
      {"surface_save", {999, "a.png"}, "Trying to use non-existing surface."},
      {"texture_global_scale", {3}, "texture global scale needs to be a positive power of 2 integer (i.e. 1, 2, 4, "
                                    "8....)"},
      {"tileset_get_uvs", {99}, "Trying to get texture from non-existing background."},
  };
  for (const Case& c : cases) EXPECT_EQ(Call(c.name, c.args), c.error) << c.name;
  EXPECT_EQ(Call("texture_global_scale", {4}), "");
  EXPECT_EQ(Image_GetTextureGlobalScale(), 4);

  // A surface on the stack cannot be freed.
  Result r;
  // The surface is passed as a typed reference here and as a plain index to surface_free below;
  // the builtins take both.
  ASSERT_EQ(Call("surface_set_target", {Arg::Ref(id, REFTYPE_SURFACE)}, &r), "");
  EXPECT_EQ(r.Real(), 1);
  EXPECT_EQ(Call("surface_free", {id}),
            "Surface in use via surface_set_target(). It can not be freed until it has been removed from the surface "
            "stack.");
  EXPECT_TRUE(Surface_Exists(id));
  Call("surface_get_target", {}, &r);
  EXPECT_EQ(r.Real(), id);
  // Slot 7 has no target, so the answer is -1 although a surface is set at this point.
  Call("surface_get_target_ext", {7}, &r);
  EXPECT_EQ(r.Real(), -1);
  // Taking the surface off the stack is what lets the second surface_free succeed, so these steps
  // must stay in this order.
  Call("surface_reset_target", {}, &r);
  EXPECT_EQ(r.Real(), 1);
  Call("surface_get_target", {}, &r);
  EXPECT_EQ(r.Real(), -1);
  EXPECT_EQ(Call("surface_free", {id}), "");
  EXPECT_FALSE(Surface_Exists(id));
  EXPECT_EQ(Call("surface_free", {-5}), "");  // negative ids are ignored

  // A format the device cannot read back is named in the getpixel message.
  Call("surface_format_is_supported", {15}, &r);
  EXPECT_EQ(r.Real(), 1);
  // Format 7 is also the one surface_create refused above, so the query and the creation agree.
  Call("surface_format_is_supported", {7}, &r);
  EXPECT_EQ(r.Real(), 0);
}

TEST_F(SurfaceBuiltins, TheApplicationSurfaceIsResizedByTheNextFrame) {
  FrameDrawState& f = FrameDraw_State();
  // The application surface is set up by hand: its id goes both to the surface module and to the
  // frame state, and the state's size must match the surface for the later change to mean
  // anything.
  f.appSurfaceId = Surface_Create(640, 480, -1, SURFACE_RGBA8UNORM);
  Surface_SetApplicationId(f.appSurfaceId);
  f.appSurfaceWidth = 640, f.appSurfaceHeight = 480;
  Result r;
  ASSERT_EQ(Call("surface_resize", {Arg::Ref(f.appSurfaceId, REFTYPE_SURFACE), 320, 200}, &r), "");
  EXPECT_EQ(r.Real(), 1);
  EXPECT_EQ(Surface_GetWidth(f.appSurfaceId), 640);  // only requested
  // Drawing a frame carries out the stored request. f is a reference to the shared state, so the
  // checks after this read the updated id and size.
  Graphics_DrawFrame();
  EXPECT_EQ(f.appSurfaceWidth, 320);
  EXPECT_EQ(Surface_GetWidth(f.appSurfaceId), 320);
  EXPECT_EQ(Surface_GetHeight(f.appSurfaceId), 200);
}

TEST_F(SurfaceBuiltins, PixelsDecodeByFormat) {
  // Splits a 16-bit value into its two bytes in the machine's own order, which is how the decoder
  // is given them.
  auto half = [](uint16_t h) {
    std::vector<uint8_t> b(2);
    memcpy(b.data(), &h, 2);
    return b;
  };
  Result r;
  const uint8_t rgba8[4] = {0x11, 0x22, 0x33, 0x44};
  ASSERT_EQ(Surface_DecodePixel(r.v, rgba8, SURFACE_RGBA8UNORM), 1);
  // The first byte lands in the lowest bits, so 11 22 33 44 reads as 0x44332211.
  EXPECT_EQ(r.Real(), double(0x44332211u));
  const uint16_t four = 0xF80F;  // alpha 15, red 8, green 0, blue 15
  ASSERT_EQ(Surface_DecodePixel(r.v, reinterpret_cast<const uint8_t*>(&four), SURFACE_RGBA4UNORM), 1);
  // Each 4-bit channel is widened by repeating its digit: red 8 becomes 0x88, blue and alpha 15
  // become 0xFF and green stays 0, with red in the lowest byte.
  EXPECT_EQ(r.Real(), double(0xFFFF0088u));
  // rgba16float: 1.0, -2.0, 0.5, 0 as an array of four; the getpixel form keeps three.
  std::vector<uint8_t> h;
  // In half precision 0x3C00 has an exponent of 0 after the bias and gives 1.0, 0xC000 has the
  // sign bit and an exponent of 1 and gives -2.0, and 0x3800 has an exponent of -1 and gives 0.5.
  for (uint16_t v : {0x3C00, 0xC000, 0x3800, 0x0000})
    for (uint8_t b : half(v)) h.push_back(b);
  ASSERT_EQ(Surface_DecodePixel(r.v, h.data(), SURFACE_RGBA16FLOAT), 1);
  ASSERT_EQ(r.v.Kind(), VALUE_ARRAY);
  ASSERT_EQ(r.v.pArray->length, 4);
  EXPECT_EQ(r.v.pArray->items[0].AsReal(), 1.0);
  EXPECT_EQ(r.v.pArray->items[1].AsReal(), -2.0);
  EXPECT_EQ(r.v.pArray->items[2].AsReal(), 0.5);
  // An unknown format is reported through the return value, -1, instead of an error.
  EXPECT_EQ(Surface_DecodePixel(r.v, rgba8, 7), -1);
}

TEST_F(SurfaceBuiltins, ScreenSavePartClipsToTheWindow) {
  const int32_t w = g_Display.backBufferWidth, h = g_Display.backBufferHeight;
  ASSERT_EQ(w, 640);
  // The first four fields are the rectangle asked for, the last four the one expected. A negative
  // start moves to 0 and shortens the size, so x -10 with width 20 leaves 10. At the far edge 635
  // + 20 is cut at 640, leaving 5. Off to the left, -30 + 20 gives a width of -10, which is passed
  // back negative rather than raised to 0.
  struct Case {
    int32_t x, y, w, h;
    int32_t ex, ey, ew, eh;
  } cases[] = {
      {-10, 0, 20, 5, 0, 0, 10, 5},                 // a 10-pixel strip from x = 0
      {0, -3, 4, 4, 0, 0, 4, 1},
      {w - 5, h - 5, 20, 20, w - 5, h - 5, 5, 5},  // cut at the far edges
      {-30, 0, 20, 5, 0, 0, -10, 5},               // nothing left: not saved
  };
  for (const Case& c : cases) {
    int32_t x, y, cw, ch;
    Screen_ClipPart(c.x, c.y, c.w, c.h, &x, &y, &cw, &ch);
    EXPECT_EQ(x, c.ex);
    EXPECT_EQ(y, c.ey);
    EXPECT_EQ(cw, c.ew);
    EXPECT_EQ(ch, c.eh);
  }
}

TEST_F(SurfaceBuiltins, DisplaySettingsAndWindowSwitches) {
  Result r;
  Call("display_set_timing_method", {2});
  // Method 5 is not accepted and leaves the earlier setting of 2 in place.
  Call("display_set_timing_method", {5});
  Call("display_get_timing_method", {}, &r);
  EXPECT_EQ(r.Real(), 2);
  // Bit 4 alone marks 4 samples as supported. Level 8 has no bit and falls to 0, while 0x104 ends
  // as 4, so the bits above the low byte do not count.
  g_Display.multisampleSupport = 1u << 4;
  for (auto [level, applied] : std::vector<std::pair<int32_t, int32_t>>{{4, 4}, {8, 0}, {0x104, 4}}) {
    Call("display_reset", {level, 0});
    EXPECT_EQ(g_Display.multisampleLevel, applied) << level;
  }
  // The request to hide is ignored: the window still reports itself visible.
  Call("window_set_visible", {0});
  Call("window_get_visible", {}, &r);
  EXPECT_EQ(r.Real(), 1);
  for (const char* zero : {"window_get_showicons", "window_get_sizeable", "window_get_stayontop",
                           "display_get_orientation"}) {
    Call(zero, {}, &r);
    EXPECT_EQ(r.Real(), 0) << zero;
  }
}

}  // namespace

namespace {

TEST_F(SurfaceBuiltins, TheApplicationSurfaceTakesASizeRequestedBeforeItsFirstFrame) {
  FrameDrawState& f = FrameDraw_State();
  ASSERT_EQ(f.appSurfaceId, int32_t(SURFACE_NONE));
  Result r;
  // No surface exists yet, but the reference matches the state's current id, SURFACE_NONE, so it
  // is taken as the application surface and the size is kept as pending. Sizes are still checked
  // on this path, as the last call shows.
  ASSERT_EQ(Call("surface_resize", {Arg::Ref(SURFACE_NONE, REFTYPE_SURFACE), 1280, 720}, &r), "");
  EXPECT_EQ(r.Real(), 1);
  EXPECT_TRUE(f.resizePending);
  EXPECT_EQ(f.pendingWidth, 1280);
  EXPECT_EQ(f.pendingHeight, 720);
  EXPECT_EQ(Call("surface_resize", {Arg::Ref(SURFACE_NONE, REFTYPE_SURFACE), 0, 720}), "Invalid surface dimensions");
}

TEST_F(SurfaceBuiltins, TheGuiLayerIsTheSizeSetOrTheWindowOverItsScale) {
  const int32_t savedW = g_Display.backBufferWidth, savedH = g_Display.backBufferHeight;
  g_Display.backBufferWidth = 1280, g_Display.backBufferHeight = 720;
  struct Case {
    const char* name;
    std::vector<Arg> args;
    double width, height;
    bool maximise;
    float scale;
  } const kCases[] = {
      {"display_set_gui_maximize", {1.575, 1.575}, 812, 457, true, 1.575f},
      {"display_set_gui_maximise", {1.85, 1.85}, 691, 389, true, 1.85f},
      {"display_set_gui_maximise", {}, 1280, 720, true, 1},
      {"display_set_gui_maximise", {-1, -1}, 1280, 720, true, 1},  // both -1: the defaults stay
      {"display_set_gui_maximise", {2, 4, 10, 20}, 640, 180, true, 2},
      {"display_set_gui_size", {400.7, 300}, 400, 300, false, 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(Call(c.name, c.args), "");
    Result w, h;
    Call("display_get_gui_width", {}, &w);
    Call("display_get_gui_height", {}, &h);
    EXPECT_EQ(w.Real(), c.width);
    EXPECT_EQ(h.Real(), c.height);
    EXPECT_EQ(FrameDraw_State().guiMaximise, c.maximise);
    EXPECT_FLOAT_EQ(FrameDraw_State().guiScaleX, c.scale);
  }
  // This relies on the order of the cases: the one before last sets offsets of 10 and 20, and the
  // last, display_set_gui_size, has to clear them.
  EXPECT_EQ(FrameDraw_State().guiOffsetX, kGuiNoOffset);  // display_set_gui_size puts the offsets back
  g_Display.backBufferWidth = savedW, g_Display.backBufferHeight = savedH;
}

// A script's GUI scale of 0 or next to it puts the GUI area's edges past what 32 bits hold: they
// are held at the int32 ends (an edge of 0 / 0 at 0), sane scales give whole-pixel edges.
TEST_F(SurfaceBuiltins, GuiScalesOfZeroHoldTheGuiAreaAtTheInt32Ends) {
  const int32_t savedW = g_Display.backBufferWidth, savedH = g_Display.backBufferHeight;
  g_Display.backBufferWidth = 1280, g_Display.backBufferHeight = 720;
  FrameDrawState& f = FrameDraw_State();
  // With the GUI pass marked as running, each call below updates the visible area at once, so it
  // can be read without drawing a frame.
  f.inGuiPass = true;
  const struct {
    double scale;
    // 1280 / 2 gives 640, while 1280 / 1e-30 is far beyond an int32 and is held at the end
    // matching its sign. Top is compared with left as both edges start from 0.
    float left, right;
  } kCases[] = {{2, 0, 640}, {0, 0, float(INT32_MAX)}, {1e-30, 0, float(INT32_MAX)}, {-1e-30, 0, float(INT32_MIN)}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.scale);
    ASSERT_EQ(Call("display_set_gui_maximise", {c.scale, c.scale}), "");
    EXPECT_EQ(f.visible.left, c.left);
    EXPECT_EQ(f.visible.top, c.left);
    EXPECT_EQ(f.visible.right, c.right);
  }
  f.inGuiPass = false;
  Call("display_set_gui_size", {-1, -1});
  g_Display.backBufferWidth = savedW, g_Display.backBufferHeight = savedH;
}

TEST_F(SurfaceBuiltins, TheApplicationSurfaceSwitchesKeepTheSizeToRestore) {
  FrameDrawState& f = FrameDraw_State();
  f.appSurfaceWidth = 640, f.appSurfaceHeight = 360;
  ASSERT_EQ(Call("application_surface_enable", {0}), "");
  EXPECT_FALSE(f.appSurfaceEnabled);
  EXPECT_EQ(f.savedWidth, 640);
  EXPECT_EQ(f.savedHeight, 360);
  // A different current width makes a second save visible: if switching off again stored the size,
  // savedWidth would become 100.
  f.appSurfaceWidth = 100;
  Call("application_surface_enable", {0});  // already off: the saved size stays
  EXPECT_EQ(f.savedWidth, 640);
  Call("application_surface_enable", {1});
  EXPECT_TRUE(f.appSurfaceEnabled);
  // The switch takes a real and splits between these two values: 0.4 counts as off and 0.6 as on,
  // so a nonzero argument is not enough.
  Call("application_surface_draw_enable", {0.4});
  EXPECT_FALSE(f.appSurfaceDrawEnabled);
  Call("application_surface_draw_enable", {0.6});
  EXPECT_TRUE(f.appSurfaceDrawEnabled);
}

}  // namespace
