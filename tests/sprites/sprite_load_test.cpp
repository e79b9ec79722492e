// The SPRT chunk: records in both layouts, data-file masks used in place, nine-slice blocks, empty
// slots and damaged records.
#include <cstring>
#include <string>
#include <unordered_map>

#include "runtime/core/objects/object_classes.h"
#include "runtime/core/variable_ids.h"
#include "runtime/data/load_game.h"
#include "runtime/shell/game_data.h"
#include "runtime/graphics/texture_page.h"
#include "runtime/sprites/sprite.h"
#include "runtime/sprites/sprites_hooks.h"
#include "tests/data/load_fixture.h"
#include "tests/sprites/record_fixture.h"
#include "runtime/code/object_model.h"
#include "tests/support/object_world.h"
#include "tools/datafile/writer_sprites.h"

using datafile::DataFileWriter;
using datafile::SpriteSpec;
using namespace datatest;

namespace {

class SpriteLoadTest : public spritetest::SpriteRecordTest {
 protected:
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
  // Entry -1 writes a frame without a page entry, which has to read back as a null pointer in the
  // frame list while still counting as one of the three frames.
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
  // Rows are padded to whole bytes, so column 9 lies in the second byte of its row. Pixel (8, 1)
  // is set in the second mask and clear in the first, which shows that a frame's mask is picked by
  // its index.
  EXPECT_TRUE(s->MaskPixel(9, 0, s->GetMaskBits(0)));
  EXPECT_TRUE(s->MaskPixel(8, 1, m1));
  EXPECT_FALSE(s->MaskPixel(8, 1, s->GetMaskBits(0)));
  // Frame -1 wraps to the last one. Pixel (0, 1) is set in the third mask and clear in the other
  // two, so no other choice would pass.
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
  // A version 2 record has no field for the block, and this sprite without frames has no masks:
  // both come back as null, and callers must check for it.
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
  // The word after the chunk's sprite count is the file offset of record 0. Counted from that
  // record, two frames at 88 and 92 put the mask count at 96, the offset patched below.
  const uint32_t rec = GetU32(&good[sprt + 4]);
  // Versioned record, version 3: the kind-0 payload starts at byte 84 (frame count), frames at 88.
  struct Case {
    const char* what;
    uint32_t at;  // from the record
    // Except for the mask count, the values sit near the limits of 32-bit arithmetic: 0x40000000
    // frames of 4 bytes come to 2^32, which is 0 in 32 bits, and 0xFFFFFFFF as a signed width is
    // -1. Offsets near the top wrap round when a few bytes are added, so checks made in 32 bits
    // could miss them.
    uint32_t value;
    const char* message;
  } cases[] = {
      {"frame count", 84, 0x40000000u, "frame list"},
      {"page entry", 88, 0xFFFFFFF0u, "page entry"},
      {"mask count", 96, 1000, "masks"},
      {"height", 8, 0x7FFFFFFF, "masks"},
      {"width", 4, 0xFFFFFFFFu, "negative size"},
      {"nine-slice", 80, 0xFFFFFFF8u, "nine-slice"},
      {"sequence", 76, 0xFFFFFFFEu, "sequence"},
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
  // The same path with undamaged bytes must load after all those failures, so a failed load leaves
  // no state that stops the next.
  WriteBytes(good);
  EXPECT_TRUE(LoadPath((dir / "data.win").string())) << LoadGame_LastError();
}

TEST_F(SpriteLoadTest, EveryRecordVersionReadsItsOwnFields) {
  struct Case {
    const char* what;
    int32_t behaviour;  // 2 or more: newer data
    bool legacy;
    int32_t version;
    bool frames;       // older data gives versioned records no frames
    // The spec asks for 12 in each case. In the legacy layout or in older data that does not reach
    // the sprite, which ends with 30 and speed type 0.
    float speed;       // what the sprite ends with
    bool nineSlice;
  } cases[] = {
      {"legacy, newer data", 2, true, 0, true, 30.0f, false},
      {"legacy, older data", 1, true, 0, true, 30.0f, false},
      {"version 1", 2, false, 1, true, 12.0f, false},
      {"version 2", 2, false, 2, true, 12.0f, false},
      {"version 3", 2, false, 3, true, 12.0f, true},
      {"version 3, older data", 1, false, 3, false, 30.0f, false},
  };
  for (const Case& c : cases) {
    DataFileWriter w;
    w.GeneralInfo().behaviour = c.behaviour;
    int e0 = w.AddTexturePageEntry(0), e1 = w.AddTexturePageEntry(0);
    SpriteSpec a = Spec("spr_a", 8, 2);
    a.legacyLayout = c.legacy;
    a.version = c.version;
    a.playbackSpeed = 12.0f;
    a.playbackSpeedType = 1;
    if (c.frames) {
      a.frames = {e0, e1};
      a.masks = {datafile::MaskFromRows({"#.......", "........"}), datafile::MaskFromRows({"........", ".......#"})};
    }
    // Asked for in each case, though just version 3 in newer data carries it to the sprite. A
    // reader that looked for the block in another version would take other bytes for it.
    a.hasNineSlice = true;
    a.nineSlice = {1, 2, 3, 4, true, {0, 0, 0, 0, 1}};
    SpriteSpec b = Spec("spr_b", 4, 4);  // the next record must still be found where it lies
    b.legacyLayout = c.legacy;
    b.version = c.version;
    if (c.frames) b.frames = {e1};
    datafile::AddSprites(w, {a, b});
    ASSERT_TRUE(Load(w)) << c.what << ": " << LoadGame_LastError();
    const CSprite* s = Sprite_Get(0);
    ASSERT_NE(s, nullptr) << c.what;
    EXPECT_EQ(s->frameCount, c.frames ? 2 : 0) << c.what;
    EXPECT_EQ(s->playbackSpeed, c.speed) << c.what;
    EXPECT_EQ(s->playbackSpeedType, c.speed == 12.0f ? 1 : 0) << c.what;
    EXPECT_EQ(s->nineSlice != nullptr, c.nineSlice) << c.what;
    if (c.frames) {
      EXPECT_TRUE(s->MaskPixel(7, 1, s->GetMaskBits(-1))) << c.what;
      EXPECT_EQ(Sprite_Get(1)->frames[0], s->frames[1]) << c.what;
    }
    EXPECT_EQ(Sprite_Get(1)->width, 4) << c.what;
    LoadGame_Free();
    Sprite_FreeAll();
  }
}

TEST_F(SpriteLoadTest, BoundingRadiusGrowsWithTheOriginsDistanceFromTheFarCorner) {
  struct Case {
    // The radius is the distance from the origin to the farthest corner, rounded up. For origin
    // (40, -8) in 32 x 32 the reach is 40 across and 32 + 8 = 40 down, so sqrt(3200) = 56.6 gives
    // 57. The centred origin (16, 16) gives sqrt(512) = 22.6, so 23.
    int32_t w, h, ox, oy, radius;
  } cases[] = {{32, 32, 0, 0, 46}, {32, 32, 16, 16, 23}, {32, 32, 40, -8, 57}, {1, 1, 0, 0, 2}, {10, 2, 5, 1, 6}};
  DataFileWriter w;
  std::vector<SpriteSpec> records;
  for (const Case& c : cases) {
    SpriteSpec s = Spec("spr", c.w, c.h);
    s.xorigin = c.ox, s.yorigin = c.oy;
    s.frames = {w.AddTexturePageEntry(0)};
    records.push_back(s);
  }
  datafile::AddSprites(w, records);
  ASSERT_TRUE(Load(w)) << LoadGame_LastError();
  for (size_t i = 0; i < records.size(); ++i)
    EXPECT_EQ(Sprite_Get(int32_t(i))->boundingRadius, cases[i].radius) << cases[i].ox << ", " << cases[i].oy;
}

TEST_F(SpriteLoadTest, ASequenceBlockGivesTheSpriteItsSequenceAndOrigin) {
  // The sprites area notes where the record lies; the sequences area reads it (here a stand-in:
  // the record is two floats, the origin) and hands the sprite what it read.
  LoadGame_SetChunkReader("SPRT", [](const DataChunk& c) {
    // The sprite reader runs first, since the slots and their sequenceRecordAt are not filled
    // before it; its failure is passed on as the chunk's own.
    if (!Sprite_LoadChunk(c)) return false;
    for (int32_t i = 0; i < Sprite_Count(); ++i) {
      CSprite* s = Sprite_Get(i);
      uint32_t x = 0, y = 0;
      // An offset of 0 means the sprite has no sequence. Word reports failure through its result,
      // and the addition is made in 64 bits so that an offset near the top cannot wrap to a low
      // one.
      if (!s || s->sequenceRecordAt == 0 || !c.Word(s->sequenceRecordAt, &x) ||
          !c.Word(uint64_t(s->sequenceRecordAt) + 4, &y))
        continue;
      float ox, oy;
      memcpy(&ox, &x, 4);
      memcpy(&oy, &y, 4);
      s->TakeFrameSequence(Struct_Allocate(0, VALUE_UNSET, OBJECT_KIND_STRUCT), ox, oy);
    }
    return true;
  });
  DataFileWriter w;
  SpriteSpec a = Spec("spr_seq", 16, 16);
  a.version = 2;
  a.xorigin = a.yorigin = 1;
  const float origin[2] = {7.9f, -3.5f};
  a.sequence.resize(8);
  memcpy(a.sequence.data(), origin, 8);
  SpriteSpec plain = Spec("spr_plain", 16, 16);
  plain.xorigin = 2;
  datafile::AddSprites(w, {a, plain});
  ASSERT_TRUE(Load(w)) << LoadGame_LastError();
  const CSprite* s = Sprite_Get(0);
  ASSERT_NE(s->sequence, nullptr);
  // The origin of 1 in the record is replaced by the sequence's. Truncation goes towards zero: 7.9
  // gives 7 and -3.5 gives -3, where rounding down would give -4.
  EXPECT_EQ(s->xorigin, 7) << "the sequence's origin, truncated";
  EXPECT_EQ(s->yorigin, -3);
  EXPECT_TRUE(GC_GlobalContainer()->Contains(s->sequence)) << "kept for the collector while held";
  EXPECT_EQ(Sprite_Get(1)->sequence, nullptr);
  EXPECT_EQ(Sprite_Get(1)->xorigin, 2);
  // Kept aside because Free ends the sprite's hold on the sequence. Afterwards the pointer serves
  // only as a key to look for and is not followed here.
  TdObjectBase* seq = s->sequence;
  Sprite_Get(0)->Free();
  EXPECT_FALSE(GC_GlobalContainer()->Contains(seq)) << "released to the collector";
}

TEST_F(SpriteLoadTest, NamesWithOneHashAreToldApartAndDeletedSlotsStayEmpty) {
  // Two names whose 31-bit hashes are equal.
  std::unordered_map<int32_t, std::string> seen;
  std::string first, second;
  // The search must end, as 31 bits give a finite number of hashes; with an even spread, a repeat
  // is likely after some tens of thousands of names. On a repeat emplace leaves the earlier entry
  // in place, so it->second is the first name of the pair.
  for (int i = 0; second.empty(); ++i) {
    std::string name = "spr_" + std::to_string(i);
    auto [it, added] = seen.emplace(NameMap::HashOf(name.c_str()), name);
    if (!added) first = it->second, second = name;
  }
  ASSERT_EQ(NameMap::HashOf(first.c_str()), NameMap::HashOf(second.c_str()));
  DataFileWriter w;
  datafile::AddSprites(w, {Spec(first.c_str(), 2, 2), Spec("spr_other", 2, 2), Spec(second.c_str(), 2, 2)});
  ASSERT_TRUE(Load(w)) << LoadGame_LastError();
  EXPECT_EQ(Sprite_FindByName(first.c_str()), 0);
  EXPECT_EQ(Sprite_FindByName(second.c_str()), 2);

  // Deleting the first leaves its slot empty and the colliding name still found.
  EXPECT_TRUE(Sprite_Delete(0));
  EXPECT_FALSE(Sprite_Delete(0));
  EXPECT_FALSE(Sprite_Delete(9));
  EXPECT_EQ(Sprite_Count(), 3);
  EXPECT_EQ(Sprite_Get(0), nullptr);
  EXPECT_STREQ(Sprite_GetName(0), "<undefined>");
  EXPECT_EQ(Sprite_FindByName(first.c_str()), -1);
  // Both names share a hash, so removing one must not cut off the search for the other.
  EXPECT_EQ(Sprite_FindByName(second.c_str()), 2);
  EXPECT_EQ(Sprite_FindByName("spr_other"), 1);
  std::vector<int32_t> ids;
  Sprite_CollectIndices(&ids);
  EXPECT_EQ(ids, (std::vector<int32_t>{1, 2}));
  // Indices are not reused: a new sprite goes to the end under its index's name.
  EXPECT_EQ(Sprite_AddEmpty(), 3);
  EXPECT_EQ(Sprite_FindByName("__newsprite3"), 3);
  int32_t index = -1;
  // The record starts with the new index and then holds the third, first, second and fourth size
  // argument: 10, 20, 30, 40 come back as 30, 10, 20, 40. It belongs to the caller, who gives it
  // back with MM_FREE.
  int32_t* record = Sprite_AddEmptyForExtension(&index, 10, 20, 30, 40);
  EXPECT_EQ(index, 4);
  EXPECT_EQ(std::vector<int32_t>(record, record + 5), (std::vector<int32_t>{4, 30, 10, 20, 40}));
  MM_FREE(record);
}

TEST_F(SpriteLoadTest, TheCollectorKeepsANineSliceAliveWhileItsSpriteHoldsIt) {
  ObjectWorld_SetUp();
  ObjectModel_Install();  // the error structs' prototypes belong to this world
  DataFileWriter w;
  SpriteSpec a = Spec("spr_panel", 32, 32);
  a.hasNineSlice = true;
  a.nineSlice = {4, 4, 4, 4, true, {}};
  datafile::AddSprites(w, {a});
  ASSERT_TRUE(Load(w)) << LoadGame_LastError();
  CSprite* s = Sprite_Get(0);
  ASSERT_NE(s->nineSlice, nullptr);
  // The weak reference lets the test see whether the nine-slice was collected without keeping it
  // alive itself.
  RValue arg, made;
  arg.ConstructFromObject(s->nineSlice);
  made.ConstructUndefined();
  F_WeakRefCreate(made, nullptr, nullptr, 1, &arg);
  ASSERT_EQ(made.Kind(), uint32_t(VALUE_OBJECT));
  auto* watch = static_cast<CWeakRef*>(made.pObj);
  // Registers the weak reference itself with the collector; otherwise a collection could free it,
  // and the later reads of watch->target would touch freed memory.
  GC_KeepAlive(watch);
  GC_Collect();
  GC_Collect();
  EXPECT_EQ(watch->target, s->nineSlice) << "held through the sprite's proxy";
  // Detached, it is the collector's to free.
  s->SetNineSlice(nullptr);
  EXPECT_EQ(s->gcProxy, nullptr);
  GC_Collect();
  GC_Collect();
  EXPECT_EQ(watch->target, nullptr);
  // Undoes the keep-alive above. The sprites are then freed before the object world is torn down,
  // since a sprite can hold objects that belong to that world.
  GCObjectContainer_Remove(watch);
  Sprite_FreeAll();
  ObjectWorld_TearDown();
  ObjectModel_Install();  // nothing of this world stays cached
}

}  // namespace
