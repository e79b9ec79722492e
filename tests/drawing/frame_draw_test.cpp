// Frame drawing on writer-built rooms over the recording device: the order of the draw events,
// the unbalanced surface stack, the one clear of a frame, the GUI space and letterbox, the older
// views' follow step, tilemap quads, and the layer walks while the game's code changes the layers.
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

#include "platform/gpu/null/null_gpu.h"
#include "runtime/core/console.h"
#include "runtime/core/objects/object_classes.h"
#include "runtime/core/variable_ids.h"
#include "runtime/drawing/frame_draw.h"
#include "runtime/graphics/display.h"
#include "runtime/graphics/display_modes/display_modes.h"
#include "runtime/graphics/gpu_texture.h"
#include "runtime/graphics/graphics_hooks.h"
#include "runtime/graphics/matrix.h"
#include "runtime/graphics/surfaces/surface.h"
#include "runtime/graphics/primitives.h"
#include "runtime/graphics/texture_page.h"
#include "runtime/graphics/vertex_builder.h"
#include "runtime/window/window_services.h"
#include "runtime/world/layers/layer.h"
#include "runtime/world/layers/sequence_elements.h"
#include "runtime/world/tilemaps/tilemap.h"
#include "runtime/sequences/sequence.h"
#include "runtime/sequences/track_keys.h"
#include "runtime/sequences/tracks.h"
#include "runtime/sprites/background.h"
#include "runtime/variables/builtin_variables.h"
#include "tests/world/room_game_fixture.h"
#include "tests/support/builtin_call.h"
#include "tools/datafile/writer_backgrounds.h"
#include "tools/datafile/writer_sprites.h"

namespace {

using roomtest::Trace;

int32_t g_targetSurface = -1;
void SetTargetAndLeave(CInstance* self, CInstance* other) {
  roomtest::RecordEvent(self, other);
  Surface_SetTarget(0, g_targetSurface);
}

class FrameDrawTest : public roomtest::RoomGameTest {
 protected:
  void SetUp() override {
    plat::gpu::SetBackend(&rec);
    g_RunnerWindow = {};
    g_RunnerFrame = {};
    ASSERT_TRUE(Graphics_Init(nullptr, 640, 480, 0));
    RoomGameTest::SetUp();
    Runner_StartupFlags().noAudio = true;  // nothing here plays; the audio structs stay out
    FrameDraw_Reset();
    Window_SetColour(0x203040);
    rec.Clear();
  }
  void TearDown() override {
    Surface_ClearStack();
    Surface_FreeAll();
    RoomGameTest::TearDown();
    Graphics_Shutdown();
    plat::gpu::SetBackend(nullptr);
    // The builtin tests of this program run without a game's builtin variables (a struct member
    // "x" is then an ordinary member).
    BuiltinVariable_Clear();
  }

  // One room of `rw` x `rh` with a 16 x 16 white page holding a sprite and a 4-tile tileset (2
  // columns of 8 x 8), the objects given, and the layers given.
  using Objects = std::function<std::vector<datafile::ObjectSpec>(datafile::DataFileWriter&)>;
  void LoadRoom(const Objects& objects, datafile::RoomSpec room, int32_t behaviour = 2) {
    datatest::RoutineTable().clear();
    datafile::DataFileWriter w;
    w.GeneralInfo().behaviour = behaviour;
    std::vector<uint8_t> px(16 * 16 * 4, 0xFF);
    w.AddTexture(datafile::PngPage(px, 16, 16));
    datafile::TexturePageEntrySpec e{0, 0, 16, 16, 0, 0, 16, 16, 16, 16, 0};
    const int entry = w.AddTexturePageEntry(e);
    datafile::SpriteSpec s;
    s.name = "spr_white";
    s.width = s.height = 16;
    s.bboxRight = s.bboxBottom = 15;
    s.frames = {entry};
    s.legacyLayout = behaviour < 2;
    datafile::AddSprites(w, {s});
    datafile::BackgroundSpec ts = datafile::TilesetSpec("ts_four", 5, 8, 8, 2);
    ts.pageEntry = entry;
    datafile::AddBackgrounds(w, {ts});
    if (objects) datafile::AddObjects(w, objects(w));
    datafile::AddRooms(w, {room});
    w.GeneralInfo().lastInstanceId = 100010;
    ASSERT_TRUE(LoadGame(w)) << LoadGame_LastError();
    if (behaviour >= 2) Graphics_CreateFrameCamera();
    ASSERT_TRUE(Room_StartRoom(0, true));
    Trace().clear();
    rec.Clear();
  }
  static datafile::RoomSpec Room(std::vector<int32_t> instanceIds, uint16_t flags = 4) {
    datafile::RoomSpec r;
    r.name = "rm";
    r.flags = flags;
    r.showColour = 0;
    datafile::LayerSpec l;
    l.name = "Instances";
    l.id = 1;
    l.type = 2;
    l.instances = instanceIds;
    r.layers.push_back(l);
    for (size_t i = 0; i < instanceIds.size(); ++i) {
      datafile::PlacedInstanceSpec p;
      p.id = instanceIds[i];
      p.x = 10 * int32_t(i);
      r.instances.push_back(p);
    }
    return r;
  }
  // Colour clears of the window's colour (ClearTarget events with its channels).
  size_t WindowClears() {
    size_t n = 0;
    for (const plat::gpu::RecEvent* e : rec.All(plat::gpu::Rec::ClearTarget))
      if (std::lround(e->rgba[0] * 255) == 0x40 && std::lround(e->rgba[1] * 255) == 0x30 &&
          std::lround(e->rgba[2] * 255) == 0x20)
        ++n;
    return n;
  }
  // One object whose listed events record.
  Objects One(const char* name, std::vector<std::pair<int32_t, int32_t>> events) {
    return [this, name, events](datafile::DataFileWriter& w) {
      return std::vector<datafile::ObjectSpec>{Recorder(w, name, events)};
    };
  }
  std::vector<const plat::gpu::RecEvent*> Draws() {
    VertexBuilder_Flush();
    return rec.All(plat::gpu::Rec::Draw);
  }

  plat::gpu::RecordingBackend rec;
};

const std::vector<std::pair<int32_t, int32_t>> kAllDrawEvents = {{8, 76}, {8, 72}, {8, 0},  {8, 73},
                                                                  {8, 77}, {8, 74}, {8, 64}, {8, 75}};

// The eight draw events in their order, by the single performer or by the layer walk.
class FrameDrawOrderTest : public FrameDrawTest, public testing::WithParamInterface<int> {};

TEST_P(FrameDrawOrderTest, DrawEventsRunInTheirOrder) {
  const int count = GetParam();
  std::vector<int32_t> ids;
  for (int i = 0; i < count; ++i) ids.push_back(100001 + i);
  LoadRoom(One("obj_all", kAllDrawEvents), Room(ids));
  Graphics_DrawFrame();
  std::vector<std::string> expected;
  for (const char* ev : {"8/76", "8/72", "8/0", "8/73", "8/77", "8/74", "8/64", "8/75"})
    for (int i = 0; i < count; ++i) expected.push_back(std::to_string(100001 + i) + ":" + ev);
  EXPECT_EQ(Trace(), expected);
}
INSTANTIATE_TEST_SUITE_P(OneAndTwoPerformers, FrameDrawOrderTest, testing::Values(1, 2));

// The drawing depth each recorded event ran at.
std::vector<float>& DepthsDrawnAt() {
  static std::vector<float> depths;
  return depths;
}
void RecordDepth(CInstance* self, CInstance* other) {
  roomtest::RecordEvent(self, other);
  DepthsDrawnAt().push_back(g_GraphicsDepth);
}

// Performers draw at their layer's depth, clamped, unless layer drawing depth is forced: then at
// the forced depth, on the single performer's path and the layer walk's, in the room's Draw and
// in the GUI pass alike (a layer at -16000 lies on the view's eye and would show nothing).
TEST_F(FrameDrawTest, PerformersDrawAtTheForcedDepthWhileForcingIsOn) {
  for (int performers : {1, 2}) {
    datafile::RoomSpec room = Room(performers == 1 ? std::vector<int32_t>{100001} : std::vector<int32_t>{100001, 100002});
    room.layers[0].depth = -1000000000;
    LoadRoom(
        [this](datafile::DataFileWriter& w) {
          datafile::ObjectSpec o;
          o.name = "obj_front";
          const int record = Routine(w, "bdl_Object_obj_front_Record_0", reinterpret_cast<void*>(RecordDepth));
          o.events = {{8, 0, record}, {8, 64, record}};
          return std::vector<datafile::ObjectSpec>{o};
        },
        room);
    for (bool forced : {false, true}) {
      Layer_ForceDrawDepth(forced, 0);
      DepthsDrawnAt().clear();
      Graphics_DrawFrame();
      ASSERT_EQ(DepthsDrawnAt().size(), size_t(2 * performers)) << performers;
      for (float depth : DepthsDrawnAt()) EXPECT_EQ(depth, forced ? 0.0f : -16000.0f) << performers << " " << forced;
    }
    Layer_ForceDrawDepth(false, 0);
  }
}

TEST_F(FrameDrawTest, AnUnbalancedSurfaceStackReportsAndSkipsTheGuiPasses) {
  LoadRoom(
      [this](datafile::DataFileWriter& w) {
        datafile::ObjectSpec o;
        o.name = "obj_leaky";
        const int leave = Routine(w, "bdl_Object_obj_leaky_Draw_0", reinterpret_cast<void*>(SetTargetAndLeave));
        const int record = Routine(w, "bdl_Object_obj_leaky_Gui_0", reinterpret_cast<void*>(roomtest::RecordEvent));
        o.events = {{8, 0, leave}, {8, 64, record}, {8, 77, record}};
        return std::vector<datafile::ObjectSpec>{o};
      },
      Room({100001}));
  g_targetSurface = Surface_Create(32, 32, -1, SURFACE_RGBA8UNORM);
  EXPECT_EQ(Raised([] { Graphics_DrawFrame(); }),
            "Unbalanced surface stack. You MUST use surface_reset_target() for each set.");
  EXPECT_EQ(Trace(), (std::vector<std::string>{"100001:8/0", "100001:8/77"}));
  Surface_ClearStack();
}

TEST_F(FrameDrawTest, TheWindowIsClearedOnceAFrameWhateverTheApplicationSurface) {
  LoadRoom(One("obj_plain", {{8, 0}}), Room({100001}));
  for (bool appSurface : {true, false, true}) {
    FrameDraw_State().appSurfaceEnabled = appSurface;
    for (int frame = 0; frame < 2; ++frame) {
      rec.Clear();
      Graphics_DrawFrame();
      EXPECT_EQ(WindowClears(), 1u) << appSurface << " " << frame;
    }
  }
  // A room that does not clear the display buffer leaves it.
  g_RunRoom->clearDisplayBuffer = false;
  rec.Clear();
  Graphics_DrawFrame();
  EXPECT_EQ(WindowClears(), 0u);
}

// The application surface reaches the window by a texture copy only where the quad would map
// it one texel to one pixel; otherwise it is drawn.
TEST_F(FrameDrawTest, TheApplicationSurfaceIsCopiedToTheWindowOnlyWhereItFillsItOneToOne) {
  LoadRoom(One("obj_plain", {{8, 0}}), Room({100001}));
  auto copiesToWindow = [this] {
    size_t n = 0;
    const GPUTexture* surface = Texture_GetGPUTexture(Surface_GetTexture(FrameDraw_State().appSurfaceId));
    for (const plat::gpu::RecEvent* e : rec.All(plat::gpu::Rec::Copy))
      if (e->object == ScreenTexture->gpu->texture && surface && e->source == surface->gpu->texture) ++n;
    return n;
  };
  struct Case {
    const char* name;
    std::function<void()> set, undo;
    size_t copies;
  };
  Matrix44 moved = Matrix44::Identity();
  moved.m[12] = 3;
  const Case cases[] = {
      {"fills the window", [] {}, [] {}, 1},
      {"world matrix moved", [&] { Graphics_SetMatrix(MATRIX_WORLD, moved); },
       [] { Graphics_SetMatrix(MATRIX_WORLD, Matrix44::Identity()); }, 0},
      {"smaller surface",
       [] {
         FrameDrawState& f = FrameDraw_State();
         f.resizePending = true, f.pendingWidth = 320, f.pendingHeight = 240;
       },
       [] {
         FrameDrawState& f = FrameDraw_State();
         f.resizePending = true, f.pendingWidth = 640, f.pendingHeight = 480;
       },
       0},
  };
  for (const Case& c : cases) {
    c.set();
    rec.Clear();
    Graphics_DeviceBeginFrame();  // the window texture is the target, as in the frame loop
    Graphics_DrawFrame();
    Graphics_DeviceEndFrame();
    EXPECT_EQ(copiesToWindow(), c.copies) << c.name;
    // A surface that is not copied is drawn: one draw more than the copied frame has.
    EXPECT_EQ(Draws().size(), c.copies ? 0u : 1u) << c.name;
    c.undo();
    rec.Clear();
    Graphics_DrawFrame();
  }
}

TEST_F(FrameDrawTest, PreDrawClearsJustBeforeItsFirstPerformer) {
  LoadRoom(One("obj_pre", {{8, 76}}), Room({100001, 100002}));
  rec.Clear();
  Graphics_DrawFrame();
  EXPECT_EQ(WindowClears(), 1u);
  EXPECT_EQ(Trace().size(), 2u);
  // Without performers it clears nothing and says so.
  g_VisibleArea = {0, 0, 640, 480};
  rec.Clear();
  EXPECT_FALSE(Graphics_DrawPreDrawEvent(g_VisibleArea, 8, 72, true));
  EXPECT_EQ(WindowClears(), 0u);
}

TEST_F(FrameDrawTest, GuiSpaceAndLetterbox) {
  LoadRoom(nullptr, Room({}));
  Graphics_DrawFrame();  // the application surface exists at the window's size
  FrameDrawState& f = FrameDraw_State();
  struct Case {
    const char* what;
    int32_t guiW, guiH;
    bool maximise;
    float scaleX, scaleY, offsetX, offsetY;
  } cases[] = {
      {"follow the surface", -1, -1, false, 1, 1, -320, -240},
      {"half size", 320, 240, false, 2, 2, -320, -240},
      {"maximise, no offset", -1, -1, true, 1, 1, -320, -240},
  };
  for (const Case& c : cases) {
    f.guiWidth = c.guiW;
    f.guiHeight = c.guiH;
    f.guiMaximise = c.maximise;
    Matrix44 view, inverse;
    float sx, sy, ox, oy;
    Graphics_ComputeGUITransform(&view, &inverse, &sx, &sy, &ox, &oy);
    EXPECT_FLOAT_EQ(sx, c.scaleX) << c.what;
    EXPECT_FLOAT_EQ(sy, c.scaleY) << c.what;
    EXPECT_FLOAT_EQ(ox, c.offsetX) << c.what;
    EXPECT_FLOAT_EQ(oy, c.offsetY) << c.what;
    // The inverse takes the window's top-left corner to GUI (0, 0) and its far corner to the GUI
    // size.
    Display_ModeState().guiInverse = inverse;
    float gx, gy;
    Display_WindowToGui(640, 480, &gx, &gy);
    EXPECT_FLOAT_EQ(gx, 640 / c.scaleX) << c.what;
    EXPECT_FLOAT_EQ(gy, 480 / c.scaleY) << c.what;
    Display_WindowToGui(0, 0, &gx, &gy);
    EXPECT_FLOAT_EQ(gx, 0) << c.what;
  }
  struct Box {
    const char* what;
    float sw, sh, w, h;
    bool keep;
    float l, t, r, b;
  } boxes[] = {
      {"16:9 in 4:3: bars above and below", 1600, 900, 800, 600, true, 0, 75, 800, 525},
      {"16:9 in 21:9: bars left and right", 1600, 900, 2100, 900, true, 250, 0, 1850, 900},
      {"aspect not kept: the whole window", 1600, 900, 800, 600, false, 0, 0, 800, 600},
      {"same aspect", 640, 480, 1280, 960, true, 0, 0, 1280, 960},
  };
  for (const Box& c : boxes) {
    float r[4];
    Graphics_LetterboxRect(c.sw, c.sh, c.w, c.h, c.keep, r);
    EXPECT_FLOAT_EQ(r[0], c.l) << c.what;
    EXPECT_FLOAT_EQ(r[1], c.t) << c.what;
    EXPECT_FLOAT_EQ(r[2], c.r) << c.what;
    EXPECT_FLOAT_EQ(r[3], c.b) << c.what;
  }
}

TEST_F(FrameDrawTest, OlderViewsFollowTheirTargetWithBordersClampAndSpeeds) {
  datafile::RoomSpec r = Room({100001}, 1 | 4);
  r.layers.clear();
  datafile::RoomViewSpec v;
  v.object = 0;
  r.views = {v};
  LoadRoom(One("obj_target", {}), r, 1);
  CInstance* target = CInstance_FindById(100001);
  ASSERT_NE(target, nullptr);
  struct Case {
    const char* what;
    float viewW;
    int32_t hborder, hspeed;
    float targetX, startX, endX;
  } cases[] = {
      {"a view wider than the room ends at room width - view width", 800, 32, -1, 300, 0, 640 - 800},
      {"speed 0 never moves", 200, 32, 0, 500, 0, 0},
      {"unlimited speed jumps to the border", 200, 32, -1, 500, 0, 500 + 32 - 200},
      {"speed 5 moves by 5", 200, 32, 5, 500, 0, 5},
      {"inside the borders: unchanged", 200, 32, -1, 100, 0, 0},
      {"left of the border", 200, 32, -1, 250, 300, 250 - 32},
      {"a view no wider than both borders centres", 60, 32, -1, 250.7f, 0, 250 - 30},
  };
  RoomView& view = g_RunRoom->views[0];
  for (const Case& c : cases) {
    view.wview = c.viewW;
    view.hview = 100;
    view.hborder = c.hborder;
    view.hspeed = c.hspeed;
    view.xview = c.startX;
    target->x = c.targetX;
    View_UpdateCameras();
    EXPECT_FLOAT_EQ(view.xview, c.endX) << c.what;
  }
}

TEST_F(FrameDrawTest, TilemapCellsBecomeQuadsWithTheirBits) {
  LoadRoom(nullptr, Room({}));
  CLayer* layer = Layer_Create(g_RunRoom, 0, "tiles");
  auto* tm = static_cast<CTilemapElement*>(Layer_NewElement(LAYER_ELEMENT_TILEMAP));
  tm->tileset = 0;
  ASSERT_TRUE(Tilemap_CreateCells(tm, 3, 1));
  tm->cells[0] = 1;                             // tile 1: column 1, row 0
  tm->cells[1] = 0;                             // empty
  tm->cells[2] = 2 | kTileMirror | kTileRotate;  // tile 2: column 0, row 1, mirrored then turned
  Layer_AddElement(g_RunRoom, layer, tm, true);
  g_VisibleArea = {0, 0, 640, 480};
  rec.Clear();
  Graphics_DrawTilemap(layer, tm, 0, 0, 0);
  auto draws = Draws();
  ASSERT_EQ(draws.size(), 1u);
  ASSERT_EQ(draws[0]->bytes.size(), 12u * 24u);  // two quads, the empty cell skipped
  const Vertex24* v = reinterpret_cast<const Vertex24*>(draws[0]->bytes.data());
  // Under point sampling each cell samples its tile drawn in by 1/64 of a texel on each side (of
  // the 16-texel page), so that a seam on a pixel centre cannot read the neighbouring tile.
  const float in = 1.0f / 64 / 16;
  // Tile 1 covers u 0.5-1, v 0-0.5 of the 16 x 16 page; the cell covers x 0-8.
  EXPECT_FLOAT_EQ(v[0].u, 0.5f + in);
  EXPECT_FLOAT_EQ(v[0].v, 0.0f + in);
  EXPECT_FLOAT_EQ(v[5].u, 1.0f - in);
  EXPECT_FLOAT_EQ(v[5].v, 0.5f - in);
  EXPECT_FLOAT_EQ(v[0].x, 0.0f);
  EXPECT_FLOAT_EQ(v[5].x, 8.0f);
  // Tile 2 (u 0-0.5, v 0.5-1) in cell 2 (x 16-24): mirrored, TL is (0.5, 0.5); turned, TL takes
  // BL's (0.5, 1), TR takes TL's (0.5, 0.5), BR takes TR's (0, 0.5).
  const Vertex24* q = v + 6;
  EXPECT_FLOAT_EQ(q[0].x, 16.0f);
  EXPECT_FLOAT_EQ(q[0].u, 0.5f - in);
  EXPECT_FLOAT_EQ(q[0].v, 1.0f - in);
  EXPECT_FLOAT_EQ(q[1].u, 0.5f - in);
  EXPECT_FLOAT_EQ(q[1].v, 0.5f + in);
  EXPECT_FLOAT_EQ(q[5].u, 0.0f + in);
  EXPECT_FLOAT_EQ(q[5].v, 0.5f + in);

  // One cell through the tile drawing of draw_tile: the draw colour and alpha, the flip bit.
  Graphics_SetColour(0x0000FF);
  Graphics_SetAlpha(0.5);
  rec.Clear();
  Graphics_DrawTile(&g_VisibleArea, 0, 3 | kTileFlip, 0, 50, 60, 0);
  draws = Draws();
  ASSERT_EQ(draws.size(), 1u);
  ASSERT_EQ(draws[0]->bytes.size(), 6u * 24u);
  v = reinterpret_cast<const Vertex24*>(draws[0]->bytes.data());
  EXPECT_EQ(v[0].colour, 0x7F0000FFu);  // alpha 0.5 is kept as 127
  EXPECT_FLOAT_EQ(v[0].x, 50.0f);
  EXPECT_FLOAT_EQ(v[5].y, 68.0f);
  EXPECT_FLOAT_EQ(v[0].v, 1.0f - in);  // tile 3 (row 1) flipped: the top takes the bottom's v
  EXPECT_FLOAT_EQ(v[0].u, 0.5f + in);

  // Scrolled entirely off the view: no vertices.
  layer->xOffset = 1000;
  rec.Clear();
  Graphics_DrawTilemap(layer, tm, 0, 0, 0);
  EXPECT_TRUE(Draws().empty());

  // A large map is reserved in chunks the batch can hold and draws every cell once.
  layer->xOffset = 0;
  ASSERT_TRUE(tm->Resize(80, 60));
  for (int32_t i = 0; i < 80 * 60; ++i) tm->cells[i] = 1 + uint32_t(i % 4);
  rec.Clear();
  Graphics_DrawTilemap(layer, tm, 0, 0, 0);
  size_t vertices = 0;
  for (const auto* d : Draws()) vertices += d->bytes.size() / 24;
  EXPECT_EQ(vertices, size_t(80 * 60 * 6));
}

// draw_tile and draw_tilemap through the product's hooks: the view being drawn, the script's
// place, the forced depth, and the console lines of what cannot be drawn.
TEST_F(FrameDrawTest, ScriptTileDrawingPlacesTilesAndTilemapsWhereTheScriptSays) {
  using testcall::Call;
  LoadRoom(nullptr, Room({}));
  CLayer* layer = Layer_Create(g_RunRoom, 0, "tiles");
  auto* tm = static_cast<CTilemapElement*>(Layer_NewElement(LAYER_ELEMENT_TILEMAP));
  tm->tileset = 0;
  ASSERT_TRUE(Tilemap_CreateCells(tm, 2, 1));
  tm->cells[0] = 1;
  tm->cells[1] = 2;
  const int32_t id = Layer_AddElement(g_RunRoom, layer, tm, true);
  FrameDraw_State().visible = {0, 0, 640, 480};
  auto quads = [&] {
    std::vector<const Vertex24*> firsts;
    VertexBuilder_Flush();
    for (const auto* d : Draws())
      for (size_t i = 0; i + 6 <= d->bytes.size() / 24; i += 6)
        firsts.push_back(reinterpret_cast<const Vertex24*>(d->bytes.data()) + i);
    return firsts;
  };
  rec.Clear();
  Call("draw_tile", {0.0, double(3 | kTileFlip), 0.0, 50.0, 60.0});
  auto q = quads();
  ASSERT_EQ(q.size(), 1u);
  EXPECT_FLOAT_EQ(q[0][0].x, 50.0f);
  EXPECT_FLOAT_EQ(q[0][0].y, 60.0f);
  // A struct running as self (in `with` over one, in a method bound to one) has no depth: the
  // tile goes where it goes without a calling instance, and nothing past the struct is read.
  {
    const float depthWithoutSelf = q[0][0].z;
    auto* structSelf = reinterpret_cast<CInstance*>(Struct_Allocate(4, VALUE_UNSET, OBJECT_KIND_STRUCT));
    int tile = -1;
    ASSERT_TRUE(BuiltinFunction_Find("draw_tile", &tile));
    std::vector<testcall::Val> args = {0.0, 3.0, 0.0, 50.0, 60.0};
    std::vector<RValue*> argv;
    for (testcall::Val& a : args) argv.push_back(&a.v);
    testcall::Val result;
    rec.Clear();
    Code_CallBuiltin(structSelf, structSelf, &result.v, int(argv.size()), tile, argv.data());
    const auto fromStruct = quads();
    ASSERT_EQ(fromStruct.size(), 1u);
    EXPECT_FLOAT_EQ(fromStruct[0][0].z, depthWithoutSelf);
  }

  rec.Clear();
  Call("layer_force_draw_depth", {true, 42.0});
  Call("draw_tilemap", {double(id), 100.0, 20.0});
  q = quads();
  ASSERT_EQ(q.size(), 2u);
  EXPECT_FLOAT_EQ(q[0][0].x, 100.0f);
  EXPECT_FLOAT_EQ(q[1][0].x, 108.0f);
  EXPECT_FLOAT_EQ(q[0][0].y, 20.0f);
  EXPECT_FLOAT_EQ(q[0][0].z, 42.0f);
  Call("layer_force_draw_depth", {false, 0.0});

  struct Case {
    const char* name;
    std::vector<testcall::Val> args;
    const char* line;
  } cases[] = {
      {"draw_tile", {7.0, 1.0, 0.0, 0.0, 0.0}, "draw_tile() - couldn't find specified tilemap\n"},
      {"draw_tile", {0.0, 5.0, 0.0, 0.0, 0.0}, "draw_tile() - tile index outside tile set count\n"},
      {"draw_tilemap", {double(id + 1000), 0.0, 0.0}, "draw_tilemap() - couldn't find specified tilemap\n"},
  };
  for (const Case& c : cases) {
    rec.Clear();
    OutputConsole().StartCapture();
    Call(c.name, c.args);
    EXPECT_EQ(OutputConsole().TakeCapture(), c.line) << c.name;
    EXPECT_TRUE(quads().empty()) << c.name;
  }
  EXPECT_EQ(testcall::Raised("draw_tile", {0.0}), "draw_tile() - wrong number of arguments");
}

// ---- the layer walks while the game's code changes the layers ----

// What the game's code does at a named point of the frame, once: "begin:<layer>" and
// "end:<layer>" in the room's Draw, "<instance id>:8/<draw event>" in an instance's event.
std::map<std::string, std::function<void(CInstance*)>>& WalkActions() {
  static std::map<std::string, std::function<void(CInstance*)>> actions;
  return actions;
}
void WalkAct(const std::string& when, CInstance* self) {
  auto it = WalkActions().find(when);
  if (it == WalkActions().end()) return;
  const std::function<void(CInstance*)> action = std::move(it->second);
  WalkActions().erase(it);
  action(self);
}

testcall::Val CallWithSelf(CInstance* self, const char* name, std::vector<testcall::Val> args) {
  int id = -1;
  EXPECT_TRUE(BuiltinFunction_Find(name, &id)) << name;
  testcall::Val result;
  if (id < 0) return result;
  std::vector<RValue*> argv;
  for (testcall::Val& a : args) argv.push_back(&a.v);
  Code_CallBuiltin(self, self, &result.v, int(argv.size()), id, argv.data());
  return result;
}

// A layer script, in the room's Draw only: notes "begin:<layer>" or "end:<layer>" and acts.
template <bool Begin>
RValue& WalkLayerScript(CInstance* self, CInstance*, RValue& result, int, RValue**) {
  if (Event_Context().eventNumber != DRAW_EV_DRAW) return result;
  const CLayer* layer = Layer_FindById(g_RunRoom, Event_Context().eventObject);
  const std::string when = std::string(Begin ? "begin:" : "end:") + (layer && layer->name ? layer->name : "?");
  Trace().push_back(when);
  WalkAct(when, self);
  return result;
}
// An instance's draw event: notes itself, draws itself in the Draw event, then acts.
void WalkActorEvent(CInstance* self, CInstance* other) {
  roomtest::RecordEvent(self, other);
  if (Event_Context().eventNumber == DRAW_EV_DRAW) CallWithSelf(self, "draw_self", {});
  WalkAct(Trace().back(), self);
}

// Four layers, deepest first: back (300), mid (200) with the instances a and b, front (100) and
// top (0) with the instance c; each layer holds a sprite element of its own name (after its
// instances). Every layer has
// the begin and end scripts. What was drawn is read from the quads, by their x.
class LayerWalkTest : public FrameDrawTest {
 protected:
  void SetUp() override {
    FrameDrawTest::SetUp();
    WalkActions().clear();
  }
  void TearDown() override {
    WalkActions().clear();
    FrameDrawTest::TearDown();
  }

  void LoadWalkRoom(std::vector<int32_t> actorEvents) {
    datafile::RoomSpec r;
    r.name = "rm";
    r.flags = 4;
    r.showColour = 0;
    const std::pair<const char*, int32_t> layers[] = {{"back", 300}, {"mid", 200}, {"front", 100}, {"top", 0}};
    for (size_t i = 0; i < std::size(layers); ++i) {
      datafile::LayerSpec l;
      l.name = layers[i].first;
      l.id = int32_t(i) + 1;
      l.depth = layers[i].second;
      r.layers.push_back(l);
    }
    const std::tuple<int32_t, int32_t, size_t> placed[] = {{100001, 110, 1}, {100002, 130, 1}, {100003, 310, 3}};
    for (auto [id, x, layer] : placed) {
      datafile::PlacedInstanceSpec p;
      p.id = id;
      p.x = x;
      r.instances.push_back(p);
      r.layers[layer].instances.push_back(id);
    }
    LoadRoom(
        [this, actorEvents](datafile::DataFileWriter& w) {
          const int begin = Routine(w, "bdl_Script_scr_begin", reinterpret_cast<void*>(WalkLayerScript<true>));
          const int end = Routine(w, "bdl_Script_scr_end", reinterpret_cast<void*>(WalkLayerScript<false>));
          datafile::AddScripts(w, {{true, "scr_begin", begin}, {true, "scr_end", end}});
          datafile::ObjectSpec o;
          o.name = "obj_actor";
          o.sprite = 0;
          const int event = Routine(w, "bdl_Object_obj_actor_Event_0", reinterpret_cast<void*>(WalkActorEvent));
          for (int32_t sub : actorEvents) o.events.push_back({DRAW_EVENT_TYPE, sub, event});
          return std::vector<datafile::ObjectSpec>{o};
        },
        r);
    labels = {{110, "a"}, {130, "b"}, {310, "c"}};
    for (size_t i = 0; i < std::size(layers); ++i) {
      const double layer = Layer("" + std::string(layers[i].first));
      const float x = 20 + 100 * float(i);
      sprites[layers[i].first] = testcall::Call("layer_sprite_create", {layer, double(x), 0.0, 0.0}).Real();
      labels[x] = layers[i].first;
      testcall::Call("layer_script_begin", {layer, 0.0});
      testcall::Call("layer_script_end", {layer, 1.0});
    }
    rec.Clear();
  }
  static double Layer(const std::string& name) { return testcall::Call("layer_get_id", {name}).Real(); }

  // One frame: the labels of the quads drawn, in order.
  std::vector<std::string> DrawnFrame() {
    Trace().clear();
    rec.Clear();
    Graphics_DrawFrame();
    std::vector<std::string> drawn;
    for (const plat::gpu::RecEvent* d : Draws()) {
      if (d->bytes.size() % (6 * sizeof(Vertex24))) continue;
      const auto* v = reinterpret_cast<const Vertex24*>(d->bytes.data());
      for (size_t q = 0; q < d->bytes.size() / sizeof(Vertex24); q += 6) {
        float left = v[q].x, right = v[q].x;
        for (size_t k = q; k < q + 6; ++k) left = std::fmin(left, v[k].x), right = std::fmax(right, v[k].x);
        auto it = labels.find(left);
        // (the application surface's quad, as wide as the window, is none of them)
        if (it != labels.end() && right - left <= 16) drawn.push_back(it->second);
      }
    }
    return drawn;
  }

 public:
  std::map<float, std::string> labels;  // what a quad drawn at x shows
  std::map<std::string, double> sprites;  // each layer's sprite element
};

// The room's Draw draws every layer and element that is still there when the walk gets to it,
// each once, and nothing destroyed before it got there, whatever a layer script or a draw event
// does to the layers: destroys its own layer, makes another in its record, moves a layer, moves
// an instance or an element to another layer.
TEST_F(LayerWalkTest, TheDrawGoesOnFromWhereItWasWhateverTheGameDoesToTheLayers) {
  using testcall::Call;
  struct Case {
    const char* what;
    const char* when;
    std::function<void(LayerWalkTest&, CInstance*)> action;
    std::vector<std::string> drawn;
    // The end scripts that ran: a layer's, once its elements are drawn, when it is still there
    // (a layer made part way has none).
    std::vector<std::string> ends = {"back", "mid", "front", "top"};
  } cases[] = {
      {"nothing", "", nullptr, {"back", "a", "b", "mid", "front", "c", "top"}},
      {"a begin script destroys its layer", "begin:mid", [](LayerWalkTest&, CInstance*) {
         Call("layer_destroy", {Layer("mid")});
       }, {"back", "front", "c", "top"}, {"back", "front", "top"}},
      {"a begin script destroys its layer and makes one in its record", "begin:mid", [](LayerWalkTest& t, CInstance*) {
         Call("layer_destroy", {Layer("mid")});
         const double made = Call("layer_create", {50.0, "made"}).Real();
         Call("layer_sprite_create", {made, 250.0, 0.0, 0.0});
         t.labels[250] = "made";
       }, {"back", "front", "made", "c", "top"}, {"back", "front", "top"}},
      // Made at the depth the walk had come to, it goes behind the layers already there: drawn
      // from the next frame on, as when it is made before the destroy.
      {"a begin script makes its layer again", "begin:mid", [](LayerWalkTest& t, CInstance*) {
         Call("layer_destroy", {Layer("mid")});
         const double again = Call("layer_create", {200.0, "again"}).Real();
         Call("layer_sprite_create", {again, 260.0, 0.0, 0.0});
         Call("layer_script_begin", {again, 0.0});
         Call("layer_script_end", {again, 1.0});
         t.labels[260] = "again";
       }, {"back", "front", "c", "top"}, {"back", "front", "top"}},
      {"a begin script destroys the layer drawn before it and its own", "begin:front", [](LayerWalkTest&, CInstance*) {
         Call("layer_destroy", {Layer("back")});
         Call("layer_destroy", {Layer("front")});
       }, {"back", "a", "b", "mid", "c", "top"}, {"back", "mid", "top"}},
      {"an end script moves its layer in front of the next", "end:mid", [](LayerWalkTest&, CInstance*) {
         Call("layer_depth", {Layer("mid"), 50.0});
       }, {"back", "a", "b", "mid", "front", "c", "top"}},
      {"an end script moves a drawn layer ahead of the walk", "end:mid", [](LayerWalkTest&, CInstance*) {
         Call("layer_depth", {Layer("back"), 150.0});
       }, {"back", "a", "b", "mid", "front", "c", "top"}},
      {"an end script moves a drawn element to a layer ahead", "end:back", [](LayerWalkTest& t, CInstance*) {
         Call("layer_element_move", {t.sprites["back"], Layer("top")});
       }, {"back", "a", "b", "mid", "front", "c", "top"}},
      {"a draw event destroys its layer", "100001:8/0", [](LayerWalkTest&, CInstance*) {
         Call("layer_destroy", {Layer("mid")});
       }, {"back", "a", "front", "c", "top"}, {"back", "front", "top"}},
      {"a draw event moves its instance to a drawn layer", "100001:8/0", [](LayerWalkTest&, CInstance* self) {
         Call("layer_add_instance", {Layer("back"), double(self->id)});
       }, {"back", "a", "b", "mid", "front", "c", "top"}},
      // A new element in the record, at the head: met again, it would set its layer again.
      {"a draw event sets its instance's layer to the one it is on", "100001:8/0", [](LayerWalkTest&, CInstance* self) {
         testcall::Val mid(Layer("mid"));
         ASSERT_TRUE(BuiltinVariable_Set(self, BuiltinVariable_Find("layer"), -1, &mid.v));
         WalkActions()["100001:8/0"] = [](CInstance*) { ADD_FAILURE() << "a was drawn twice"; };
       }, {"back", "a", "b", "mid", "front", "c", "top"}},
      {"a draw event destroys the element after it", "100002:8/0", [](LayerWalkTest& t, CInstance*) {
         Call("layer_sprite_destroy", {t.sprites["mid"]});
       }, {"back", "a", "b", "front", "c", "top"}},
  };
  for (const Case& c : cases) {
    LoadWalkRoom({DRAW_EV_DRAW});
    bool ran = !c.action;
    if (c.action) WalkActions()[c.when] = [this, &c, &ran](CInstance* self) {
      ran = true;
      c.action(*this, self);
    };
    EXPECT_EQ(DrawnFrame(), c.drawn) << c.what;
    EXPECT_TRUE(ran) << c.what << ": the code never ran";
    WalkActions().clear();
    std::vector<std::string> ends;
    for (const std::string& when : Trace())
      if (when.rfind("end:", 0) == 0) ends.push_back(when.substr(4));
    EXPECT_EQ(ends, c.ends) << c.what;
  }
}

// Each draw event that runs layer by layer goes on from where it was when a performer destroys
// the layer it is on: the performers on the layers still to come perform.
TEST_F(LayerWalkTest, ADrawEventGoesOnAfterAPerformerDestroysItsLayer) {
  for (int32_t event : {DRAW_EV_GUI, DRAW_EV_PRE, DRAW_EV_BEGIN, DRAW_EV_END}) {
    LoadWalkRoom({event});
    const std::string ev = "8/" + std::to_string(event);
    WalkActions()["100001:" + ev] = [](CInstance*) { testcall::Call("layer_destroy", {Layer("mid")}); };
    DrawnFrame();
    std::vector<std::string> events;
    for (const std::string& t : Trace())
      if (t.find(':') != std::string::npos && t.rfind("begin:", 0) != 0 && t.rfind("end:", 0) != 0) events.push_back(t);
    EXPECT_EQ(events, (std::vector<std::string>{"100001:" + ev, "100003:" + ev})) << ev;
  }
}

// A sequence element whose instance's draw event destroys the element draws nothing more of it:
// its instance track is drawn first, its graphic track after it.
TEST_F(LayerWalkTest, ASequenceThatGoesWhileItDrawsDrawsNothingMore) {
  using testcall::Call;
  LoadWalkRoom({DRAW_EV_DRAW});
  CSequence* s = CSequenceManager::CreateSequence();
  s->length = 60;
  const auto keyed = [s](int32_t type, CTrackKeyBase* key) {
    CSequenceBaseTrack* t = Track_Create(type);
    s->PushTrack(t);
    key->channel = 0;
    auto* map = new KeyChannelMap(1);
    map->Insert(0, key);
    ASSERT_TRUE(t->keyframeStore->AddKeyframe(0, 60, false, false, map));
  };
  auto* graphic = new CGraphicTrackKey();
  graphic->spriteIndex = 0;
  keyed(TRACK_GRAPHIC, graphic);
  auto* actor = new CInstanceTrackKey();
  actor->objectIndex = 0;
  keyed(TRACK_INSTANCE, actor);
  const double element = Call("layer_sequence_create", {Layer("top"), 0.0, 0.0, double(s->index)}).Real();
  SequenceRoom_Update(g_RunRoom);  // the track's instance is made
  CInstance* played = nullptr;
  for (CInstance* in = g_RunRoom->activeHead; in; in = in->nextActive)
    if (in->instanceFlags & INSTANCE_FLAG_DRAWN_BY_SEQUENCE) played = in;
  ASSERT_NE(played, nullptr);
  played->x = 450;
  labels[450] = "played";
  labels[0] = "graphic";
  for (bool destroys : {false, true}) {
    if (destroys)
      WalkActions()[std::to_string(played->id) + ":8/0"] = [element](CInstance*) {
        Call("layer_sequence_destroy", {element});
      };
    std::vector<std::string> drawn = DrawnFrame();
    drawn.erase(std::remove_if(drawn.begin(), drawn.end(),
                               [](const std::string& d) { return d != "played" && d != "graphic"; }),
                drawn.end());
    const std::vector<std::string> expected = destroys ? std::vector<std::string>{"played"}
                                                        : std::vector<std::string>{"played", "graphic"};
    EXPECT_EQ(drawn, expected) << destroys;
  }
}

}  // namespace
