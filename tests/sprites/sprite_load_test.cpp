// The SPRT chunk: records in both layouts, data-file masks used in place, nine-slice blocks, empty
// slots and damaged records.
#include <cstring>

#include "runtime/data/load_game.h"
#include "runtime/shell/game_data.h"
#include "runtime/sprites/sprite.h"
#include "runtime/graphics/texture_page.h"
#include "tests/data/load_fixture.h"
#include "tools/datafile/writer_sprites.h"

using datafile::DataFileWriter;
using datafile::SpriteSpec;
using namespace datatest;

namespace {

class SpriteLoadTest : public LoadTest {
 protected:
  void SetUp() override {
    LoadTest::SetUp();
    GameData_InstallObjectReaders();
    Data_Hooks().resetAssetRegistries = GameData_ResetAssetRegistries;
  }
  void TearDown() override {
    Sprite_FreeAll();
    LoadTest::TearDown();
  }
  static SpriteSpec Spec(const char* name, int32_t w, int32_t h) {
    SpriteSpec s;
    s.name = name;
    s.width = w;
    s.height = h;
    s.bboxRight = w - 1;
    s.bboxBottom = h - 1;
    return s;
  }
};

TEST_F(SpriteLoadTest, RecordsGiveTheirFieldsFramesAndMasksInPlace) {
  DataFileWriter w;
  int e0 = w.AddTexturePageEntry(0), e1 = w.AddTexturePageEntry(0);
  SpriteSpec a = Spec("spr_a", 10, 2);
  a.bboxLeft = 1;
  a.bboxTop = 0;
  a.bboxRight = 8;
  a.bboxBottom = 1;
  a.xorigin = 5;
  a.yorigin = 1;
  a.bboxMode = 2;
  a.collisionKind = 0;
  a.frames = {e0, -1, e1};
  a.masks = {datafile::MaskFromRows({"#........#", ".#........"}), datafile::MaskFromRows({"..........", "........#."}),
             datafile::MaskFromRows({"..........", "##########"})};
  SpriteSpec legacy = Spec("spr_legacy", 3, 1);
  legacy.legacyLayout = true;
  legacy.frames = {e1, e0};
  legacy.masks = {datafile::MaskFromRows({"#.#"})};  // one mask for both frames
  SpriteSpec empty;
  empty.present = false;
  datafile::AddSprites(w, {a, empty, legacy});
  ASSERT_TRUE(Load(w)) << LoadGame_LastError();

  ASSERT_EQ(Sprite_Count(), 3);
  CSprite* s = Sprite_Get(0);
  ASSERT_NE(s, nullptr);
  EXPECT_STREQ(s->name, "spr_a");
  EXPECT_STREQ(Sprite_GetName(0), "spr_a");
  EXPECT_EQ(Sprite_FindByName("spr_legacy"), 2);
  EXPECT_EQ(Sprite_FindByName("spr_nothing"), -1);
  EXPECT_EQ(s->width, 10);
  EXPECT_EQ(s->Box().left, 1);
  EXPECT_EQ(s->Box().right, 8);
  EXPECT_EQ(s->Box().bottom, 1);
  EXPECT_EQ(s->xorigin, 5);
  EXPECT_EQ(s->bboxMode, 2);
  EXPECT_EQ(s->collisionKind, 0);
  EXPECT_EQ(s->playbackSpeed, 15.0f);
  EXPECT_TRUE(s->fromDataFile);
  ASSERT_EQ(s->frameCount, 3);
  EXPECT_NE(s->frames[0], nullptr);
  EXPECT_EQ(s->frames[1], nullptr);
  EXPECT_TRUE(s->separateMasks);
  // The masks are the file's bytes, read where they lie.
  const LoadGameState& st = LoadGame_State();
  const uint8_t* m1 = s->GetMaskBits(1);
  ASSERT_NE(m1, nullptr);
  EXPECT_TRUE(m1 > st.image && m1 < st.image + st.size);
  EXPECT_TRUE(s->MaskPixel(9, 0, s->GetMaskBits(0)));
  EXPECT_TRUE(s->MaskPixel(8, 1, m1));
  EXPECT_FALSE(s->MaskPixel(8, 1, s->GetMaskBits(0)));
  EXPECT_TRUE(s->MaskPixel(0, 1, s->GetMaskBits(-1)));
  // Origin (5, 1) of a 10 x 2 image: the far corner is sqrt(29) away.
  EXPECT_EQ(s->boundingRadius, 6);

  EXPECT_EQ(Sprite_Get(1), nullptr);
  EXPECT_FALSE(Sprite_Exists(1));
  EXPECT_STREQ(Sprite_GetName(1), "<undefined>");
  EXPECT_STREQ(Sprite_GetName(7), "<undefined>");

  CSprite* l = Sprite_Get(2);
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->frameCount, 2);
  EXPECT_FALSE(l->separateMasks);
  EXPECT_EQ(l->GetMaskBits(1), l->GetMaskBits(0));
  // The frame list points at the file's page entries.
  EXPECT_EQ(reinterpret_cast<const uint8_t*>(l->frames[1]), reinterpret_cast<const uint8_t*>(s->frames[0]));
}

TEST_F(SpriteLoadTest, NineSliceBlockKeepsItsOrder) {
  DataFileWriter w;
  SpriteSpec a = Spec("spr_panel", 32, 32);
  a.hasNineSlice = true;
  a.nineSlice = {4, 5, 6, 7, true, {1, 2, 3, 4, 0}};
  SpriteSpec plain = Spec("spr_plain", 4, 4);
  plain.version = 2;  // no nine-slice field at all
  datafile::AddSprites(w, {a, plain});
  ASSERT_TRUE(Load(w)) << LoadGame_LastError();
  const CNineSliceData* n = Sprite_Get(0)->nineSlice;
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(n->left, 4);
  EXPECT_EQ(n->top, 5);
  EXPECT_EQ(n->right, 6);
  EXPECT_EQ(n->bottom, 7);
  EXPECT_TRUE(n->enabled);
  EXPECT_EQ(n->tileMode[0], 1);
  EXPECT_EQ(n->tileMode[3], 4);
  EXPECT_EQ(Sprite_Get(1)->nineSlice, nullptr);
  EXPECT_EQ(Sprite_Get(1)->frameCount, 0);
  EXPECT_EQ(Sprite_Get(1)->GetMaskBits(0), nullptr);
}

TEST_F(SpriteLoadTest, DamagedRecordsFailTheLoadNamingTheSprite) {
  DataFileWriter w;
  int e = w.AddTexturePageEntry(0);
  SpriteSpec a = Spec("spr_a", 16, 4);
  a.frames = {e, e};
  a.masks = {std::vector<uint8_t>(8, 0xFF), std::vector<uint8_t>(8, 0xFF)};
  datafile::AddSprites(w, {a});
  const std::vector<uint8_t> good = w.Build();
  const size_t sprt = FindChunk(good, "SPRT");
  ASSERT_NE(sprt, 0u);
  const uint32_t rec = GetU32(&good[sprt + 4]);
  // Versioned record, version 3: the kind-0 payload starts at byte 84 (frame count), frames at 88.
  struct Case {
    const char* what;
    uint32_t at;  // from the record
    uint32_t value;
    const char* message;
  } cases[] = {
      {"frame count", 84, 0x40000000u, "frame list"},
      {"page entry", 88, 0xFFFFFFF0u, "page entry"},
      {"mask count", 96, 1000, "masks"},
      {"height", 8, 0x7FFFFFFF, "masks"},
      {"width", 4, 0xFFFFFFFFu, "negative size"},
      {"nine-slice", 80, 0xFFFFFFF8u, "nine-slice"},
      {"name", 0, 0xFFFFFFF0u, "name"},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes = good;
    PatchU32(bytes, rec + c.at, c.value);
    WriteBytes(bytes);
    EXPECT_FALSE(LoadPath((dir / "data.win").string())) << c.what;
    EXPECT_NE(LoadGame_LastError().find("SPRT"), std::string::npos) << c.what << ": " << LoadGame_LastError();
    EXPECT_NE(LoadGame_LastError().find("sprite 0"), std::string::npos) << c.what << ": " << LoadGame_LastError();
    EXPECT_NE(LoadGame_LastError().find(c.message), std::string::npos) << c.what << ": " << LoadGame_LastError();
    LoadGame_Free();
  }
  WriteBytes(good);
  EXPECT_TRUE(LoadPath((dir / "data.win").string())) << LoadGame_LastError();
}

}  // namespace
