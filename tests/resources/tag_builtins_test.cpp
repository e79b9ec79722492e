// Asset tags: the TAGS chunk of a writer-built game, tags added and removed at run time, the
// queries by asset and by tag, the ways an asset is named, and the family's notices and errors.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/core/console.h"
#include "runtime/resources/tag_manager.h"
#include "tests/resources/resource_fixture.h"
#include "tools/datafile/writer_particles.h"
#include "tools/datafile/writer_sprites.h"
#include "tools/datafile/writer_tags.h"

namespace {

using datafile::DataFileWriter;
using namespace restest;

// These numbers do double duty: they are the kind field of the tag records in Build and the asset
// type argument of the builtins. Ids prints the same number before the colon, so "1:1" is sprite
// 1.
constexpr int32_t kObject = 0, kSprite = 1, kRoom = 3;

// An array of the texts (and of the numbers given as null texts: 5), released by the caller.
RValue TextList(std::initializer_list<const char*> texts) {
  // Each element is released right after it is stored while the list is read later, so this relies
  // on the store keeping its own hold on the text. A null entry becomes the number 5, which lets a
  // test mix a non-string into a tag list.
  RValue list;
  RValue_InitArray(list, Array_Create());
  int32_t i = 0;
  for (const char* t : texts) {
    RValue v = t ? Str(t) : Num(5);
    RValue_ArrayStore(&list, i++, v);
    RValue::FreeIfOwning(v);
  }
  return list;
}

// Each test builds a game with Build, loads it with LoadAndRegister and then goes through the
// builtins by name. Real, Texts and Ids copy what they need out of the result before releasing it,
// so nothing they return depends on runtime memory.
class TagBuiltinsTest : public ResourceTest {
 protected:
  // Objects o_player, o_enemy and o_Enemy, sprites spr_player and spr_wall, room rm_main, particle
  // system ps_spark; the data file tags o_player "Hero" and "solid", spr_wall "solid", and room 7
  // (no such room) "solid".
  void Build(DataFileWriter& w, uint32_t tagsVersion = 1) {
    // The order in these lists fixes the indexes that tests pass as plain numbers: o_player is
    // object 0, o_enemy 1, o_Enemy 2, spr_player sprite 0 and spr_wall sprite 1. A new asset
    // belongs at the end. Two objects differ only in case, so a lookup that ignored case would
    // pick the wrong one.
    datafile::ObjectSpec player, enemy, enemyUpper;
    player.name = "o_player";
    enemy.name = "o_enemy";
    enemyUpper.name = "o_Enemy";
    datafile::AddObjects(w, {player, enemy, enemyUpper});
    datafile::SpriteSpec s1, s2;
    s1.name = "spr_player";
    s2.name = "spr_wall";
    datafile::AddSprites(w, {s1, s2});
    datafile::RoomSpec room;
    room.name = "rm_main";
    datafile::AddRooms(w, {room});
    datafile::ParticleSystemSpec spark;
    spark.name = "ps_spark";
    datafile::AddParticles(w, {}, {spark});
    // Each record is a kind, an index and the tags, not a name, which is how room 7 can be tagged
    // without existing. A version other than 1 makes the loader ignore the tags.
    w.AddChunk(datafile::BuildTagChunk(
        {{kObject, 0, {"Hero", "solid"}}, {kSprite, 1, {"solid"}}, {kRoom, 7, {"solid"}}}, tagsVersion));
  }
  void SetUp() override {
    ResourceTest::SetUp();
    OutputConsole().StartCapture();
  }
  void TearDown() override {
    OutputConsole().TakeCapture();
    ResourceTest::TearDown();
  }
  static std::string Printed() {
    // Taking the text and starting again makes each call return only what was printed since the
    // one before. Calling it for that effect alone empties the capture.
    std::string text = OutputConsole().TakeCapture();
    OutputConsole().StartCapture();
    return text;
  }

  // The call's result as a real, released.
  static double Real(const char* name, std::vector<RValue> args) {
    RValue r = Call(name, std::move(args));
    const double d = r.AsReal();
    RValue::FreeIfOwning(r);
    return d;
  }
  // An array result's strings, sorted (the registry's order is its hash order).
  static std::vector<std::string> Texts(const char* name, std::vector<RValue> args, bool sorted = true) {
    RValue r = Call(name, std::move(args));
    std::vector<std::string> out;
    EXPECT_EQ(r.Kind(), VALUE_ARRAY) << name;
    // An item that is not a string becomes a marker text, so the comparison with the expected list
    // fails instead of a string being read from another kind of value.
    for (int32_t i = 0; i < Length(r); ++i)
      out.push_back(Item(r, i).Kind() == VALUE_STRING ? RValue::GetString(Item(r, i)) : "(not a string)");
    RValue::FreeIfOwning(r);
    // The sort compares bytes, so expected lists put capitals first: "Hero" before "solid". Tests
    // about the order itself pass false.
    if (sorted) std::sort(out.begin(), out.end());
    return out;
  }
  // tag_get_asset_ids as "kind:index" texts, sorted.
  static std::vector<std::string> Ids(std::vector<RValue> args) {
    RValue r = Call("tag_get_asset_ids", std::move(args));
    std::vector<std::string> out;
    for (int32_t i = 0; i < Length(r); ++i) {
      const RValue& v = Item(r, i);
      EXPECT_EQ(v.Kind(), VALUE_REF);
      // A reference's type is the asset kind plus 0x1000000, so type 0x1000001 with index 1 gives
      // "1:1". The later sort is by text, not by number: "13:0" would come before "1:1".
      out.push_back(std::to_string(RValue_RefType(v) - 0x1000000) + ":" + std::to_string(RValue_RefIndex(v)));
    }
    RValue::FreeIfOwning(r);
    std::sort(out.begin(), out.end());
    return out;
  }
  using Texts_ = std::vector<std::string>;
};

TEST_F(TagBuiltinsTest, TagsOfTheDataFileAreFoundByAssetAndByTag) {
  DataFileWriter w;
  Build(w);
  LoadAndRegister(w);
  EXPECT_EQ(Texts("asset_get_tags", {Str("o_player")}, false), (Texts_{"Hero", "solid"})) << "the file's order";
  EXPECT_EQ(Texts("asset_get_tags", {Num(1), Num(kSprite)}), Texts_{"solid"});
  EXPECT_EQ(Texts("asset_get_tags", {Ref(1, 0x1000000 + kSprite)}), Texts_{"solid"}) << "a reference names its kind";
  // An existing asset without tags and a name that no asset has give the same empty array, so the
  // result cannot tell them apart.
  EXPECT_EQ(Texts("asset_get_tags", {Str("o_enemy")}), Texts_{});
  EXPECT_EQ(Texts("asset_get_tags", {Str("nothing")}), Texts_{});

  // A kind of -1 searches all kinds, while any other value filters: "solid" is on three assets,
  // but only 1:1 is a sprite.
  EXPECT_EQ(Ids({Str("solid"), Num(-1)}), (Texts_{"0:0", "1:1", "3:7"})) << "room 7 need not exist";
  EXPECT_EQ(Ids({Str("solid"), Num(kSprite)}), Texts_{"1:1"});
  EXPECT_EQ(Ids({Str("Hero"), Num(kSprite)}), Texts_{});
  EXPECT_EQ(Texts("tag_get_assets", {Str("solid")}), (Texts_{"o_player", "spr_wall"})) << "no name for room 7";
  RValue both = TextList({"Hero", "solid"});
  EXPECT_EQ(Texts("tag_get_assets", {both}), (Texts_{"o_player", "spr_wall"})) << "each asset once";
  RValue::FreeIfOwning(both);
}

TEST_F(TagBuiltinsTest, TagsAddedAtRunTimeCompareByTheirExactText) {
  DataFileWriter w;
  Build(w);
  LoadAndRegister(w);
  // The null text arrives as the number 5. Of the four entries two are stored, and the call still
  // answers 1 because something was added.
  RValue tags = TextList({"Enemy", "flying", "Enemy", nullptr});
  EXPECT_EQ(Real("asset_add_tags", {Str("o_enemy"), tags}), 1);
  RValue::FreeIfOwning(tags);
  EXPECT_EQ(Texts("asset_get_tags", {Str("o_enemy")}, false), (Texts_{"Enemy", "flying"}))
      << "a repeat and a number are not added";
  EXPECT_EQ(Real("asset_add_tags", {Str("o_enemy"), Str("Enemy")}), 0) << "already there";
  EXPECT_EQ(Real("asset_add_tags", {Str("o_Enemy"), Str("enemy")}), 1);
  // Index 2 with the object kind is o_Enemy. It gets "hero" while o_player has "Hero" from the
  // file, so the search for "hero" below must find o_Enemy alone.
  EXPECT_EQ(Real("asset_add_tags", {Num(2), Str("hero"), Num(kObject)}), 1);
  EXPECT_EQ(Ids({Str("Enemy"), Num(kObject)}), Texts_{"0:1"}) << "names and tags keep their case";
  EXPECT_EQ(Ids({Str("enemy"), Num(kObject)}), Texts_{"0:2"});
  EXPECT_EQ(Texts("tag_get_assets", {Str("hero")}), Texts_{"o_Enemy"});
  EXPECT_EQ(Real("asset_add_tags", {Str("no_such_asset"), Str("x")}), 0) << "an unknown name adds nothing";
  EXPECT_EQ(Real("asset_add_tags", {Num(-1), Str("x"), Num(kObject)}), 0);
  EXPECT_EQ(Real("asset_add_tags", {Str("o_enemy"), Str("")}), 0) << "an empty tag is never added";
  // A particle system is named like any other asset.
  EXPECT_EQ(Real("asset_add_tags", {Str("ps_spark"), Str("hot")}), 1);
  EXPECT_EQ(Texts("asset_get_tags", {Str("ps_spark")}), Texts_{"hot"});
  EXPECT_EQ(Ids({Str("hot"), Num(13)}), Texts_{"13:0"});
  EXPECT_EQ(Texts("tag_get_assets", {Str("hot")}), Texts_{"ps_spark"});
}

TEST_F(TagBuiltinsTest, HasTagsWantsEveryTagAndHasAnyTagOne) {
  DataFileWriter w;
  Build(w);
  LoadAndRegister(w);
  Call("asset_add_tags", {Str("o_enemy"), Str("loud")});  // "loud" becomes a known tag
  // Each row is checked against o_player, which has "Hero" and "solid". "loud" is known to the
  // registry but sits on another asset, and "never" is on none; paired with "Hero", both must give
  // 0 for all and 1 for any.
  const struct {
    std::vector<const char*> tags;
    double all, any;
  } cases[] = {
      {{"Hero"}, 1, 1},          {{"hero"}, 0, 0},          {{"Hero", "solid"}, 1, 1},
      {{"Hero", "loud"}, 0, 1},  {{"Hero", "never"}, 0, 1}, {{"never"}, 0, 0},
      {{}, 1, 0},
  };
  for (const auto& c : cases) {
    RValue list;
    RValue_InitArray(list, Array_Create());
    for (size_t i = 0; i < c.tags.size(); ++i) {
      RValue v = Str(c.tags[i]);
      RValue_ArrayStore(&list, int32_t(i), v);
      RValue::FreeIfOwning(v);
    }
    // An empty array is refused as a list: the empty case asks the registry directly.
    if (c.tags.empty()) {
      // With no tags asked for, "all" holds and "any" does not, matching the 1 and 0 of the empty
      // row, which are not read here. Object 2 has no entry in the registry, so even "all" is
      // false for it.
      EXPECT_TRUE(TagManager_HasTags(0, kObject, nullptr, 0, true));
      EXPECT_FALSE(TagManager_HasTags(0, kObject, nullptr, 0, false));
      EXPECT_FALSE(TagManager_HasTags(2, kObject, nullptr, 0, true)) << "an asset that never had tags";
    } else {
      EXPECT_EQ(Real("asset_has_tags", {Str("o_player"), list}), c.all) << c.tags[0] << " +" << c.tags.size() - 1;
      EXPECT_EQ(Real("asset_has_any_tag", {Str("o_player"), list}), c.any) << c.tags[0] << " +" << c.tags.size() - 1;
    }
    RValue::FreeIfOwning(list);
  }
  // The same index under two kinds: object 0 is o_player, which has the tag, and sprite 0 is
  // spr_player, which has none.
  EXPECT_EQ(Real("asset_has_tags", {Num(0), Str("Hero"), Num(kObject)}), 1);
  EXPECT_EQ(Real("asset_has_tags", {Num(0), Str("Hero"), Num(kSprite)}), 0);
}

TEST_F(TagBuiltinsTest, RemovingMovesTheLastTagAndClearingKeepsTheEntry) {
  DataFileWriter w;
  Build(w);
  LoadAndRegister(w);
  RValue three = TextList({"a", "b", "c"});
  Call("asset_add_tags", {Str("spr_player"), three});
  RValue::FreeIfOwning(three);
  EXPECT_EQ(Real("asset_remove_tags", {Str("spr_player"), Str("a")}), 1);
  // Removing "a" from a, b, c moves the last tag into its slot, leaving c, b. The list is compared
  // unsorted because sorting would hide the move.
  EXPECT_EQ(Texts("asset_get_tags", {Str("spr_player")}, false), (Texts_{"c", "b"}));
  EXPECT_EQ(Real("asset_remove_tags", {Str("spr_player"), Str("a")}), 0);
  EXPECT_EQ(Real("asset_remove_tags", {Str("o_enemy"), Str("b")}), 0) << "an asset without tags";

  EXPECT_EQ(Real("asset_clear_tags", {Str("spr_player")}), 1);
  EXPECT_EQ(Texts("asset_get_tags", {Str("spr_player")}), Texts_{});
  EXPECT_EQ(Real("asset_has_tags", {Str("spr_player"), Str("b")}), 0);
  EXPECT_EQ(Real("asset_clear_tags", {Str("o_enemy")}), 0);
  EXPECT_EQ(Real("asset_add_tags", {Str("spr_player"), Str("b")}), 1) << "the emptied entry takes tags again";
  EXPECT_EQ(Texts("asset_get_tags", {Num(0), Num(kSprite)}), Texts_{"b"});
  EXPECT_EQ(Ids({Str("b"), Num(-1)}), Texts_{"1:0"});
}

TEST_F(TagBuiltinsTest, BadArgumentsGiveTheFamilysNoticesAndErrors) {
  DataFileWriter w;
  Build(w);
  LoadAndRegister(w);
  // A bare number does not say its kind, so a missing type argument is an error, whereas a name is
  // enough by itself. The texts are compared whole, including the function name, which for
  // asset_has_tags is given as asset_has_tag().
  const struct {
    const char* builtin;
    std::vector<RValue> args;
    const char* error;
  } errors[] = {
      {"asset_add_tags", {Num(0), Str("x")}, "asset_add_tags() - asset type argument is required"},
      {"asset_remove_tags", {Num(0), Str("x")}, "asset_remove_tags() - asset type argument is required"},
      {"asset_has_tags", {Num(0), Str("x")}, "asset_has_tag() - asset type argument is required"},
      {"asset_has_any_tag", {Num(0), Str("x")}, "asset_has_any_tag() - asset type argument is required"},
      {"asset_clear_tags", {Num(0)}, "asset_clear_tags() - asset type argument is required"},
      {"asset_get_tags", {Num(0)}, "asset_get_tags() - asset type argument is required"},
      {"asset_add_tags", {Str("o_player")}, "asset_add_tags() - wrong number of arguments"},
      {"asset_has_tags", {Str("o_player")}, "asset_has_tag() - wrong number of arguments"},
      {"asset_has_any_tag", {Str("o_player")}, "asset_has_any_tag() - wrong number of arguments"},
      {"asset_get_tags", {}, "asset_get_tags() - wrong number of arguments"},
      {"tag_get_asset_ids", {Str("x")}, "tag_get_asset_ids() - wrong number of arguments"},
      {"tag_get_assets", {}, "tag_get_assets() - wrong number of arguments"},
  };
  for (const auto& e : errors) EXPECT_EQ(Error(e.builtin, e.args), e.error) << e.builtin;

  RValue empty;
  RValue_InitArray(empty, Array_Create());
  // Unlike the errors above, these calls return normally after printing. Two rows share the one
  // empty array, so it may be released only after the loop.
  const struct {
    const char* builtin;
    std::vector<RValue> args;
    const char* notice;
  } notices[] = {
      {"tag_get_assets", {Num(3)}, "tag_get_assets: parameter 1 should be string or array of strings\n"},
      {"asset_add_tags", {Str("o_player"), Num(3)}, "asset_add_tags: parameter 2 should be string or array of strings\n"},
      {"asset_has_any_tag", {Str("o_player"), empty}, "asset_has_tag: array parameter 2 invalid\n"},
      {"tag_get_asset_ids", {empty, Num(0)}, "tag_get_asset_ids: array parameter 1 invalid\n"},
  };
  for (const auto& n : notices) {
    // Drops whatever was printed before, so the comparison below sees this call's notice alone.
    Printed();
    RValue r = Call(n.builtin, n.args);
    EXPECT_EQ(Printed(), n.notice) << n.builtin;
    // The refused call still returns its usual kind of result: an empty array from the queries
    // that list assets, 0 from the others.
    if (r.Kind() == VALUE_ARRAY) EXPECT_EQ(Length(r), 0) << n.builtin;
    else EXPECT_EQ(r.AsReal(), 0) << n.builtin;
    RValue::FreeIfOwning(r);
  }
  RValue::FreeIfOwning(empty);
}

TEST_F(TagBuiltinsTest, AChunkOfAnotherVersionLeavesEveryAssetUntagged) {
  DataFileWriter w;
  Build(w, 2);
  LoadAndRegister(w);
  EXPECT_NE(output.find("unknown TAGS_VERSION:2 expected:1\n"), std::string::npos) << "the load's output";
  EXPECT_EQ(Texts("asset_get_tags", {Str("o_player")}), Texts_{});
  // The 1 also proves that the file's tags were dropped: had "solid" been loaded for o_player,
  // adding it again would give 0.
  EXPECT_EQ(Real("asset_add_tags", {Str("o_player"), Str("solid")}), 1) << "run-time tags still work";
}

TEST_F(TagBuiltinsTest, ADamagedChunkFailsTheLoad) {
  // A tag count far past the chunk, and an asset record outside the file.
  for (const std::vector<uint32_t>& words :
       {std::vector<uint32_t>{1, 0x40000000}, std::vector<uint32_t>{1, 0, 1, 0xFFFFFF00u}}) {
    DataFileWriter w;
    datafile::ObjectSpec o;
    o.name = "o";
    datafile::AddObjects(w, {o});
    datafile::RoomSpec room;
    room.name = "rm";
    datafile::AddRooms(w, {room});
    // The words are copied as they lie in memory, giving 8 and 16 bytes, and added raw because
    // BuildTagChunk takes tag records, not arbitrary words.
    std::vector<uint8_t> payload(words.size() * 4);
    memcpy(payload.data(), words.data(), payload.size());
    w.AddRawChunk("TAGS", payload);
    EXPECT_FALSE(LoadGame(w));
    // Unloading follows the failed load as well, so the second payload does not start on what the
    // first one left behind.
    Startup_UnloadGame();
  }
}

}  // namespace
