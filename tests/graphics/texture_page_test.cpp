// Texture pages: the table and its slots, handles in scripts, on-demand loading with fallbacks,
// and the data file's TXTR, TPAG and EMBI chunks read through the loader as start-up wires them.
#include "drawing_fixture.h"
#include "runtime/core/console.h"
#include "runtime/data/load_game.h"
#include "runtime/graphics/images/bitmap.h"
#include "runtime/graphics/texture_chunk.h"
#include "runtime/graphics/textured_quads.h"
#include "runtime/shell/game_data.h"
#include "runtime/shell/startup.h"
#include "tests/data/load_fixture.h"
#include "tools/datafile/writer.h"

namespace {

class TexturePageTest : public DrawingTest {};

TEST_F(TexturePageTest, UvSizeOfHandles) {
  int32_t id = Texture_CreateBlank(128, 64, false, 0, 6);
  TexturePage* p = Texture_Find(id);
  p->width = 100;
  p->height = 50;
  EXPECT_FLOAT_EQ(Texture_GetUVWidth(id), 0.78125f);
  EXPECT_FLOAT_EQ(Texture_GetUVHeight(id), 50 / 64.0f);
  EXPECT_FLOAT_EQ(Texture_GetUVWidth(-1), 1.0f);

  // An entry's number works once the entry lives; any other large number names nothing (it
  // used to be read as an address).
  TexturePageEntry e{0, 0, 10, 10, 0, 0, 10, 10, 10, 10, int16_t(id)};
  const double handle = double(TPE_Handle(&e));
  EXPECT_FLOAT_EQ(Texture_GetUVWidth(handle), 1.0f);
  TPE_Register(&e);
  EXPECT_FLOAT_EQ(Texture_GetUVWidth(handle), 0.78125f);
  TPE_Unregister(&e);
  EXPECT_FLOAT_EQ(Texture_GetUVWidth(123456789.0), 1.0f);
  Texture_Free(id);
  EXPECT_FLOAT_EQ(Texture_GetUVWidth(id), 1.0f) << "a freed run-time page is not in use";
}

TEST_F(TexturePageTest, FreedRunTimeSlotsAreReusedLowestFirst) {
  int32_t a = MakePage(2, 2), b = MakePage(2, 2), c = MakePage(2, 2);
  const int32_t capacity = Texture_TableCapacity();
  Texture_Free(c);
  Texture_Free(a);
  EXPECT_EQ(MakePage(2, 2), a);
  EXPECT_EQ(MakePage(2, 2), c);
  EXPECT_EQ(Texture_TableCapacity(), capacity);
  for (int32_t id : {a, b, c}) Texture_Free(id);
}

TEST_F(TexturePageTest, PixelsOfAnotherLengthAreAnEncodedImage) {
  std::vector<uint8_t> rgba(4 * 4 * 4, 0x40), png;
  ASSERT_TRUE(Image_EncodePNG(rgba.data(), 4, 4, &png));
  auto* owned = static_cast<uint8_t*>(MM_ALLOC(png.size(), false));
  memcpy(owned, png.data(), png.size());
  int32_t id = Texture_CreateFromPixels(4, 4, owned, uint32_t(png.size()), 6);
  TexturePage* p = Texture_Find(id);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->texture->image, owned);
  Texture_Free(id);  // frees the image with the texture

  const uint8_t alpha[4] = {0, 85, 170, 255};
  int32_t glyphs = Texture_CreateFromAlpha(2, 2, alpha);
  ASSERT_GE(glyphs, 0);
  auto* px = reinterpret_cast<const uint32_t*>(Texture_Find(glyphs)->texture->cpuPixels);
  EXPECT_EQ(px[1], 0x55FFFFFFu);
  Texture_Free(glyphs);
}

// Loading on demand through the load manager's hooks, and the two fallbacks.
struct LoaderCalls {
  static inline std::vector<std::tuple<int32_t, bool, bool>> requests;
  static inline bool implicit = true;
  static inline int32_t fallback = -1;
};

TEST_F(TexturePageTest, UnloadedPagesQueueALoadAndBorrowAFallback) {
  LoaderCalls::requests.clear();
  LoaderCalls::implicit = true;
  GraphicsHooks& h = Graphics_Hooks();
  h.implicitLoading = [] { return LoaderCalls::implicit; };
  h.groupIsDynamic = [](int32_t g) { return g == 3; };
  h.groupLoaded = [](int32_t) { return false; };
  h.requestLoad = [](int32_t id, bool byGroup, bool sync) { LoaderCalls::requests.emplace_back(id, byGroup, sync); };
  h.fallbackSpritePage = [] { return LoaderCalls::fallback; };

  int32_t external = Texture_LoadFileRecord(0, 0, 0, nullptr, 0, 256, 128, 5);
  Texture_Find(external)->group = 3;
  EXPECT_EQ(Texture_Find(external)->width, 256);
  int32_t spare = MakePage(8, 8);
  LoaderCalls::fallback = spare;

  TexturePage* p = Texture_Acquire(external);
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(p->substituted);
  EXPECT_EQ(p->texture, Texture_Find(spare)->texture);
  ASSERT_EQ(LoaderCalls::requests.size(), 1u);
  EXPECT_EQ(LoaderCalls::requests[0], std::make_tuple(external, true, false));
  EXPECT_EQ(Texture_GetGPUTexture(external), nullptr) << "a borrowed texture is not the page's";

  // Explicit mode queues nothing, unless the page belongs to an internal group.
  LoaderCalls::implicit = false;
  LoaderCalls::requests.clear();
  Texture_Acquire(external);
  EXPECT_TRUE(LoaderCalls::requests.empty());
  p->internal = 1;
  Texture_Acquire(external);
  EXPECT_EQ(LoaderCalls::requests.size(), 1u);

  // Without any fallback the page gives nothing.
  LoaderCalls::fallback = -1;
  p->substituted = 0;
  p->texture = nullptr;
  EXPECT_EQ(Texture_Acquire(external), nullptr);
  Texture_Free(spare);
}

TEST_F(TexturePageTest, DataFilePagesEntriesAndEmbeddedFallback) {
  datafile::DataFileWriter w;
  std::vector<uint8_t> red(4 * 2 * 4), blue(2 * 2 * 4);
  for (size_t i = 0; i < red.size(); i += 4) red[i] = 255, red[i + 3] = 255;
  for (size_t i = 0; i < blue.size(); i += 4) blue[i + 2] = 255, blue[i + 3] = 255;
  w.AddTexture(datafile::PngPage(red, 4, 2));
  datafile::TextureSpec external;
  external.width = 64, external.height = 32, external.hasData = false;
  w.AddTexture(external);
  datafile::TextureSpec mipped = datafile::PngPage(blue, 2, 2);
  mipped.mipCount = 2;
  w.AddTexture(mipped);
  datafile::TexturePageEntrySpec e;
  e.sourceX = 1, e.sourceWidth = 3, e.sourceHeight = 2, e.targetX = 5, e.targetWidth = 3,
  e.targetHeight = 2, e.frameWidth = 10, e.frameHeight = 4, e.page = 0;
  int first = w.AddTexturePageEntry(e);
  e.page = 2;
  int fallback = w.AddTexturePageEntry(e);
  w.AddEmbeddedImage("__fallbacktexture", fallback);
  w.AddEmbeddedImage("pt_shape_disk", first);
  std::vector<uint8_t> file = w.Build();

  // The product's wiring: the loader's after-walk step, and the TPAG, TXTR and EMBI readers the
  // start-up registers.
  Startup_InstallHooks();
  GameData_InstallTextureReaders();
  ASSERT_TRUE(LoadGame_PrepassChunks(file.data(), file.size())) << LoadGame_LastError();
  ASSERT_TRUE(LoadGame_ProcessChunks(file.data(), file.size())) << LoadGame_LastError();

  const std::vector<int32_t> ids = Texture_FilePageIds();
  ASSERT_EQ(ids.size(), 3u);
  TexturePage* page0 = Texture_Find(ids[0]);
  ASSERT_NE(page0, nullptr);
  EXPECT_EQ(page0->fileIndex, 0);
  EXPECT_EQ(page0->width * 100 + page0->height, 402);
  EXPECT_FALSE(page0->texture->ownsImage) << "the image stays in the data file";
  EXPECT_EQ(Texture_Find(ids[1])->texture, nullptr);
  EXPECT_EQ(Texture_Find(ids[1])->width, 64);
  EXPECT_TRUE(Texture_Find(ids[2])->texture->flags & TEXTURE_WANTS_MIPS);

  const EmbeddedImage* disk = EmbeddedImages_Find("shape_disk", true);
  ASSERT_NE(disk, nullptr);
  EXPECT_EQ(disk->entry->page, ids[0]) << "the entry's page was remapped to the texture id";
  EXPECT_EQ(disk->entry->targetX, 5);
  ASSERT_NE(EmbeddedImages_Fallback(), nullptr);
  EXPECT_EQ(EmbeddedImages_Find("pt_shape", false), nullptr);

  // The external page borrows the embedded fallback image's texture.
  Texture_Find(ids[1])->internal = 1;
  TexturePage* p = Texture_Acquire(ids[1]);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->texture, Texture_Find(ids[2])->texture);

  // Drawing the first entry samples the decoded page.
  auto* entry = const_cast<TexturePageEntry*>(disk->entry);
  TPE_Register(entry);
  ASSERT_TRUE(Graphics_TPEDrawSimple(entry, 0, 0));
  VertexBuilder_Flush();
  const plat::gpu::RecEvent* upload = nullptr;
  for (const plat::gpu::RecEvent* u : rec.All(plat::gpu::Rec::Update))
    if (u->rgba[0] == 4) upload = u;  // the 4 x 2 texture, not a constant buffer
  ASSERT_NE(upload, nullptr);
  EXPECT_EQ(upload->bytes, red);

  // Unloading frees the pages and forgets every entry of the file: its numbers name nothing.
  const int64_t diskHandle = TPE_Handle(disk->entry);
  ASSERT_NE(TPE_FromHandle(diskHandle), nullptr);
  Startup_UnloadGame();
  EXPECT_EQ(Texture_Find(ids[0]), nullptr);
  EXPECT_EQ(TPE_FromHandle(diskHandle), nullptr);
  EXPECT_EQ(EmbeddedImages_Fallback(), nullptr);
  EXPECT_EQ(EmbeddedImages_Find("shape_disk", true), nullptr);
}

// The TXTR reader on its own: a page per record, the file's texture page entries pointed at the
// pages' ids, and every record, its image data and every entry checked against the file.
using datatest::FindChunk;
using datatest::GetU32;
using datatest::PatchU32;

class TextureChunkTest : public TexturePageTest {
 protected:
  void SetUp() override {
    TexturePageTest::SetUp();
    LoadGame_ResetHooks();
    LoadGame_SetChunkReader("TXTR", Texture_LoadChunk);
  }
  void TearDown() override {
    LoadGame_Free();
    Texture_ForgetFilePages();
    LoadGame_ResetHooks();
    Startup_InstallHooks();
    TexturePageTest::TearDown();
  }
  // Two pages (one with its image in the file, one external), an entry on each of pages 1 and
  // 7 (there is no page 7), and a feature name.
  static std::vector<uint8_t> File() {
    datafile::DataFileWriter w;
    w.AddTexture(datafile::PngPage(std::vector<uint8_t>(2 * 2 * 4, 255), 2, 2));
    datafile::TextureSpec external;
    external.width = 64, external.height = 32, external.hasData = false;
    w.AddTexture(external);
    w.AddTexturePageEntry(1);
    w.AddTexturePageEntry(7);
    w.AddFeature("Box2D");
    return w.Build();
  }
  static bool Load(std::vector<uint8_t>& file) {
    return LoadGame_PrepassChunks(file.data(), file.size()) && LoadGame_ProcessChunks(file.data(), file.size());
  }
};

TEST_F(TextureChunkTest, PagesAreMadeAndTheEntriesPointAtThem) {
  std::vector<uint8_t> file = File();
  DebugConsole().StartCapture();
  ASSERT_TRUE(Load(file)) << LoadGame_LastError();
  EXPECT_EQ(DebugConsole().TakeCapture(), "what!!!!\n");  // the entry on page 7 is left alone
  const std::vector<int32_t> ids = Texture_FilePageIds();
  ASSERT_EQ(ids.size(), 2u);
  ASSERT_NE(Texture_Find(ids[0]), nullptr);
  EXPECT_EQ(Texture_Find(ids[0])->fileIndex, 0);
  EXPECT_EQ(Texture_Find(ids[1])->width, 64);
  const size_t tpag = FindChunk(file, "TPAG");
  uint16_t page0, page1;
  const uint8_t* image = file.data();
  memcpy(&page0, image + GetU32(image + tpag + 4) + 20, 2);
  memcpy(&page1, image + GetU32(image + tpag + 8) + 20, 2);
  EXPECT_EQ(page0, uint16_t(ids[1]));
  EXPECT_EQ(page1, 7);
}

// A million entries naming no page are said once with their count, not once each.
TEST_F(TextureChunkTest, EntriesNamingNoPageAreSaidOnceWithTheirCount) {
  datafile::DataFileWriter w;
  w.AddTexture(datafile::PngPage(std::vector<uint8_t>(2 * 2 * 4, 255), 2, 2));
  for (int i = 0; i < 1000000; ++i) w.AddTexturePageEntry(7);
  std::vector<uint8_t> file = w.Build();
  DebugConsole().StartCapture();
  ASSERT_TRUE(Load(file)) << LoadGame_LastError();
  EXPECT_EQ(DebugConsole().TakeCapture(),
            "what!!!!\nwhat!!!!: 1000000 texture page entries in all name a page past the 1 textures (each keeps its "
            "index)\n");
}

TEST_F(TextureChunkTest, RecordsDataAndEntriesOutsideTheirPlaceFailTheLoad) {
  struct Case {
    const char* what;
    void (*patch)(std::vector<uint8_t>& b);
    const char* error;
  };
  const Case cases[] = {
      {"a record past the end of the file",
       [](std::vector<uint8_t>& b) { PatchU32(b, FindChunk(b, "TXTR") + 4, uint32_t(b.size()) - 8); },
       "chunk TXTR: texture 0 at"},
      {"image data past the end of the file",
       [](std::vector<uint8_t>& b) {
         PatchU32(b, GetU32(b.data() + FindChunk(b, "TXTR") + 4) + 8, 0x7FFFFFFF);  // its data length
       },
       "chunk TXTR: texture 0 data"},
      // The rewrite would overwrite the NUL of text a reader already holds.
      {"an entry over the end of a feature name",
       [](std::vector<uint8_t>& b) {
         const uint32_t text = GetU32(b.data() + FindChunk(b, "FEAT") + 4);
         PatchU32(b, FindChunk(b, "TPAG") + 4, text + 5 - 20);  // the page index over the NUL
       },
       "chunk TPAG: texture page entry 0 at"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> file = File();
    c.patch(file);
    EXPECT_FALSE(Load(file));
    EXPECT_NE(LoadGame_LastError().find(c.error), std::string::npos) << LoadGame_LastError();
    LoadGame_Free();
  }
}

TEST_F(TexturePageTest, EmbeddedListsThatDoNotHoldAreIgnored) {
  uint8_t image[64] = {};
  const uint32_t version2[2] = {2, 0};
  memcpy(image, version2, 8);
  EXPECT_FALSE(EmbeddedImages_Load(DataChunk(image, sizeof image, "EMBI", 0, 8)));
  const uint32_t tooMany[2] = {1, 1000};
  memcpy(image, tooMany, 8);
  EXPECT_FALSE(EmbeddedImages_Load(DataChunk(image, sizeof image, "EMBI", 0, 16)));
  const uint32_t unterminated[4] = {1, 1, 60, 0};  // the name runs to the end of the image
  memcpy(image, unterminated, 16);
  memset(image + 60, 'x', 4);
  EXPECT_FALSE(EmbeddedImages_Load(DataChunk(image, sizeof image, "EMBI", 0, 16)));
  EXPECT_EQ(EmbeddedImages_Find("x", true), nullptr);
}

TEST_F(TexturePageTest, BuiltinImageTable) {
  EmbeddedImage_SetTable(BuiltinImages_Table());
  int32_t count;
  memcpy(&count, BuiltinImages_Table(), 4);
  EXPECT_EQ(count, 17);
  const std::pair<int, int> sizes[] = {{0, 64}, {2, 64}, {15, 256}, {16, 64}};
  for (auto [n, width] : sizes) {
    GPUTexture* t = EmbeddedImage_CreateTexture(n);
    ASSERT_NE(t, nullptr) << n;
    EXPECT_EQ(t->width, width) << n;
    EXPECT_TRUE(EmbeddedImage_Contains(t->image)) << n;
    GPUTexture_Free(t);  // the table's images are not freed with the textures
  }
  EXPECT_EQ(EmbeddedImage_CreateTexture(17), nullptr);
}

}  // namespace
