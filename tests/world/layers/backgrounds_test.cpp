// The background registry read from BGND: entries, tileset descriptions, damaged data, textures
// and drawing.
#include <vector>

#include "runtime/graphics/images/bitmap.h"
#include "tests/world/rooms_fixture.h"

namespace {

using datafile::BackgroundSpec;

// Copies four bytes out with memcpy, so the offset needs no alignment. It is not checked either:
// at + 4 must not pass the end of b.
uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
  uint32_t v;
  memcpy(&v, &b[at], 4);
  return v;
}
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) { memcpy(&b[at], &v, 4); }

// What the texture services were asked.
struct TextureLog {
  std::vector<int32_t> freed, prefetched;
  // Counts up as textures are made: the first one in a test is 40 and its replacement 41, so the
  // freed list shows which of them was released.
  int32_t nextId = 40;
  float lastAngle = 0;
  const void* lastEntry = nullptr;
  // Starts at -2 because -1 is a real argument here: a background with neither entry nor texture
  // is drawn with id -1, which has to differ from no call.
  int32_t lastTexture = -2;
};
// The services installed in SetUp are lambdas that capture nothing, so what they record has to
// live outside the fixture.
TextureLog g_log;

class BackgroundTest : public RoomsTest {
 protected:
  void SetUp() override {
    RoomsTest::SetUp();
    g_log = TextureLog{};
    BackgroundTextureServices& t = Background_TextureServices();
    t.createFromBitmap = [](const CBitmap32*) { return g_log.nextId++; };
    t.freeTexture = [](int32_t id) { g_log.freed.push_back(id); };
    t.prefetch = [](int32_t id) { g_log.prefetched.push_back(id); };
    t.drawEntryPart = [](TexturePageEntry* e, float, float, float, float, float, float, float, float, float angle,
                         uint32_t, float) {
      g_log.lastEntry = e;
      g_log.lastAngle = angle;
      return true;
    };
    t.drawTexturePart = [](int32_t id, float, float, float, float, float, float, float, float, float angle,
                           uint32_t, float) {
      g_log.lastTexture = id;
      g_log.lastAngle = angle;
      return true;
    };
  }
  void TearDown() override {
    // Shutting down releases textures through freeTexture, so it has to come before the services
    // are reset.
    Background_Shutdown();
    Background_TextureServices() = BackgroundTextureServices{};
    RoomsTest::TearDown();
  }

  // A file with the backgrounds; page entry 0 has an original size of 48 x 32.
  std::vector<uint8_t> Build(const std::vector<BackgroundSpec>& records) {
    datafile::DataFileWriter w;
    w.AddTexturePageEntry(0);
    datafile::AddBackgrounds(w, records);
    std::vector<uint8_t> b = w.Build();
    size_t tpag = ChunkAt(b, "TPAG");
    // The word after the chunk's entry count is the file offset of its first entry. The original
    // width and height are the two 16-bit values 16 bytes into that entry.
    uint32_t entry = U32(b, tpag + 4);
    uint16_t size[2] = {48, 32};
    memcpy(&b[entry + 16], size, 4);
    return b;
  }
  // Takes the file by value, so a test can go on damaging or rereading its own copy after this one
  // is moved into the load.
  bool Read(std::vector<uint8_t> b, bool newer = true) { return ReadBackgrounds(std::move(b), newer); }
};

TEST_F(BackgroundTest, EntriesFillTheRegistryAndTheirNamesAreFoundExactly) {
  BackgroundSpec a;
  a.name = "bg_sky";
  a.pageEntry = 0;
  a.transparent = true;
  a.layoutVersion = 1;
  BackgroundSpec empty;
  // Takes up index 1 without a background behind it: the count is 3 while the listed ids are 0 and
  // 2.
  empty.present = false;
  BackgroundSpec b;
  b.name = "bg_sky";
  b.smooth = b.preload = true;
  ASSERT_TRUE(Read(Build({a, empty, b})));
  EXPECT_EQ(Background_Count(), 3);
  std::vector<int32_t> ids;
  Background_ListIds(ids);
  EXPECT_EQ(ids, (std::vector<int32_t>{0, 2}));
  EXPECT_TRUE(Background_Exists(2));
  EXPECT_FALSE(Background_Exists(1));
  EXPECT_FALSE(Background_Exists(-1));
  EXPECT_STREQ(Background_GetName(0), "bg_sky");
  EXPECT_STREQ(Background_GetName(1), "<undefined>");
  EXPECT_STREQ(Background_GetName(3), "<undefined>");
  EXPECT_EQ(Background_FindByName("bg_sky"), 0);  // the lowest index
  EXPECT_EQ(Background_FindByName("BG_SKY"), -1);
  EXPECT_EQ(Background_FindByName(nullptr), -1);

  const CBackground* sky = Background_Get(0);
  EXPECT_EQ(sky->GetWidth(), 48);
  EXPECT_EQ(sky->GetHeight(), 32);
  EXPECT_TRUE(sky->transparent);
  EXPECT_FALSE(sky->smooth);
  const CBackground* plain = Background_Get(2);
  EXPECT_EQ(plain->GetWidth(), 0);  // no page entry
  EXPECT_TRUE(plain->smooth && plain->preload);

  // Graphics start: data-file backgrounds make no textures and keep (or lack) their entries.
  Background_InitTextures();
  // The entry is a pointer into the loaded file image itself, at the offset the TPAG chunk gives,
  // not a copy.
  EXPECT_EQ(sky->GetTexture().entry, reinterpret_cast<TexturePageEntry*>(&image[U32(image, ChunkAt(image, "TPAG") + 4)]));
  EXPECT_EQ(sky->GetTexture().textureId, -1);
  EXPECT_EQ(plain->GetTexture().entry, nullptr);
  EXPECT_EQ(plain->textureId, -1);
  // The background at index 2 asks for preloading, but with no texture of its own there is no id
  // to hand to prefetch.
  EXPECT_TRUE(g_log.prefetched.empty());
}

TEST_F(BackgroundTest, TilesetDescriptionsAreReadOnlyInNewerDataFromLayoutTwo) {
  BackgroundSpec t = datafile::TilesetSpec("ts_walls", 3, 16, 8, 3);
  t.tileHSeparator = 2;
  t.tileVSeparator = 1;
  t.framesPerTile = 2;
  t.collisionSprite = 7;
  // The value is 10 times 2^32, so a reader that took a single 32-bit word would get 0 or 10.
  t.frameLength = int64_t(5) << 33;  // needs all 64 bits
  t.frames = {0, 0, 1, 2, 2, 1};
  BackgroundSpec old = t;
  // Differs from t in nothing but the layout version, so the defaults found at index 1 (no tiles,
  // sprite -1, no table) come from that version alone.
  old.layoutVersion = 1;
  ASSERT_TRUE(Read(Build({t, old})));
  const CBackground* b = Background_Get(0);
  EXPECT_EQ(b->tileWidth, 16);
  EXPECT_EQ(b->tileHeight, 8);
  EXPECT_EQ(b->tileHSeparator, 2);
  EXPECT_EQ(b->tileVSeparator, 1);
  EXPECT_EQ(b->tileColumns, 3);
  EXPECT_EQ(b->framesPerTile, 2);
  EXPECT_EQ(b->tileCount, 3);
  EXPECT_EQ(b->collisionSprite, 7);
  EXPECT_EQ(b->frameLength, int64_t(5) << 33);
  // 3 tiles of 2 frames make 6 table entries; tile 2, frame 1 is the last of them, whose value is
  // 1.
  EXPECT_EQ(b->FrameTile(2, 1), 1u);
  const CBackground* o = Background_Get(1);
  EXPECT_EQ(o->tileCount, 0);
  EXPECT_EQ(o->collisionSprite, -1);
  EXPECT_EQ(o->frameTable, nullptr);

  // The record just read in full yields defaults once the data is not marked as newer: the layout
  // version does not decide by itself.
  ASSERT_TRUE(Read(Build({t}), /*newer=*/false));
  b = Background_Get(0);
  EXPECT_EQ(b->tileWidth, 0);
  EXPECT_EQ(b->tileCount, 0);
  EXPECT_EQ(b->collisionSprite, -1);
  EXPECT_EQ(b->frameTable, nullptr);
  // Without a table the lookup answers 0 rather than indexing through the null pointer.
  EXPECT_EQ(b->FrameTile(1, 0), 0u);
}

TEST_F(BackgroundTest, DamagedEntriesFailTheLoadNamingTheBackground) {
  BackgroundSpec t = datafile::TilesetSpec("ts", 2, 8, 8, 2);
  t.pageEntry = 0;
  const std::vector<uint8_t> good = Build({t});
  const size_t bgnd = ChunkAt(good, "BGND");
  const uint32_t entry = U32(good, bgnd + 4);
  struct Case {
    const char* what;
    size_t at;  // 0: the chunk's count word
    uint32_t value;
    const char* message;
  };
  // An item at past starts inside the file and runs over its end, so checking the start offset
  // alone would let it through; outside lies wholly beyond the end.
  const uint32_t past = uint32_t(good.size()) - 2, outside = uint32_t(good.size()) + 8;
  // Within the entry, offset 0 is the name, 16 the texture page entry, 44 the frames per tile and
  // 48 the tile count. The two huge counts are positive as signed values, so they have to fail on
  // the size of the table; uint32_t(-3) is 0xFFFFFFFD, reads back as -3 and fails on its sign.
  const Case cases[] = {
      {"count", 0, 1000, "background count 1000 does not fit in the chunk"},
      {"entry", bgnd + 4, outside, "the entry lies outside the file"},
      {"name", entry, outside, "its name lies outside the file"},
      {"page entry", entry + 16, past, "its texture page entry lies outside the file"},
      {"tile count", entry + 48, 0x40000000, "its tile frame table runs past the end of the file"},
      {"frames", entry + 44, 0x7FFFFFFF, "its tile frame table runs past the end of the file"},
      {"negative", entry + 48, uint32_t(-3), "its tile count or frames per tile is negative"},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> b = good;
    Put32(b, c.at ? c.at : bgnd, c.value);
    LoadGame_Free();
    EXPECT_FALSE(Read(b)) << c.what;
    EXPECT_NE(LoadGame_LastError().find("Data file chunk BGND: "), std::string::npos) << LoadGame_LastError();
    EXPECT_NE(LoadGame_LastError().find(c.message), std::string::npos) << c.what << ": " << LoadGame_LastError();
  }
  // A tileset description cut off by the end of the file.
  std::vector<uint8_t> cut(good.begin(), good.begin() + entry + 40);
  // The word before the chunk's data is its length. It is shortened with the file so that the
  // failure comes from the description, whose counts at 44 and 48 are now gone, and not from the
  // chunk's size.
  Put32(cut, bgnd - 4, uint32_t(cut.size() - bgnd));
  Put32(cut, entry, 0);  // no name: the string pool is cut off too
  EXPECT_FALSE(Read(cut));
  EXPECT_NE(LoadGame_LastError().find("its tileset description lies outside the file"), std::string::npos);
  // The undamaged file still loads, so the failures before it leave nothing behind that blocks a
  // later load.
  EXPECT_TRUE(Read(good));
}

TEST_F(BackgroundTest, BitmapBackgroundsGetTheirOwnTextureAndEntry) {
  BackgroundSpec b;
  b.name = "bg_made";
  b.preload = true;
  ASSERT_TRUE(Read(Build({b})));
  CBackground* bg = Background_Get(0);
  CBitmap32 made(24, 12, 0xFF000000u);
  // The background holds the address of a local, so made has to stay alive across both texture
  // passes below.
  bg->bitmap = &made;
  Background_InitTextures();
  EXPECT_EQ(bg->textureId, 40);
  EXPECT_EQ(g_log.prefetched, (std::vector<int32_t>{40}));
  ASSERT_NE(bg->GetTexture().entry, nullptr);
  EXPECT_TRUE(bg->ownsPageEntry);
  // Eleven 16-bit values make 22 bytes of the entry: fields 8 and 9 are the original size, the
  // pair Build patches at byte 16, and field 10 is the texture id.
  int16_t fields[11];
  memcpy(fields, bg->GetTexture().entry, sizeof fields);
  EXPECT_EQ(std::vector<int16_t>(fields, fields + 11), (std::vector<int16_t>{0, 0, 24, 12, 0, 0, 24, 12, 24, 12, 40}));

  // Again: the old texture is released and the owned entry rebuilt over the new one.
  Background_InitTextures();
  EXPECT_EQ(g_log.freed, (std::vector<int32_t>{40}));
  // The entry is fetched anew because the rebuild may have put it at another address.
  memcpy(fields, bg->GetTexture().entry, sizeof fields);
  EXPECT_EQ(fields[10], 41);
  Background_Shutdown();
  EXPECT_EQ(g_log.freed, (std::vector<int32_t>{40, 41}));
}

TEST_F(BackgroundTest, DrawingTurnsDegreesIntoRadiansThroughTheEntryOrTheTexture) {
  BackgroundSpec withEntry;
  withEntry.name = "a";
  withEntry.pageEntry = 0;
  BackgroundSpec without;
  without.name = "b";
  ASSERT_TRUE(Read(Build({withEntry, without})));
  EXPECT_TRUE(Background_Get(0)->DrawPart(0, 0, 8, 8, 10, 10, 1, 1, 90, 0xFFFFFF, 1));
  // DrawPart takes degrees and the services take radians: 90 becomes pi / 2. As this background
  // has an entry, the call goes to drawEntryPart.
  EXPECT_EQ(g_log.lastAngle, 1.5707964f);
  EXPECT_EQ(g_log.lastEntry, Background_Get(0)->GetTexture().entry);
  EXPECT_TRUE(Background_Get(1)->DrawPart(0, 0, 8, 8, 10, 10, 1, 1, -45, 0xFFFFFF, 1));
  // Without an entry the call goes to drawTexturePart even when there is no texture: it receives
  // -1, and DrawPart still reports success.
  EXPECT_EQ(g_log.lastTexture, -1);
  EXPECT_FLOAT_EQ(g_log.lastAngle, -0.78539819f);
  // A missing service makes DrawPart answer false instead of calling through null.
  Background_TextureServices().drawEntryPart = nullptr;
  EXPECT_FALSE(Background_Get(0)->DrawPart(0, 0, 8, 8, 10, 10, 1, 1, 0, 0xFFFFFF, 1));
}

}  // namespace
