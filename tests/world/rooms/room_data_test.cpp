// Rooms read from the data file: layers built from the room data and copied into the live room in
// data order, the effect parameters, the layer id counter, placed instances missing at room start,
// a room's own sequence list, and damaged ROOM records failing the load by name.
#include <algorithm>
#include <climits>

#include "runtime/sequences/sequence.h"
#include "runtime/world/layers/layer.h"
#include "runtime/world/layers/layer_elements.h"
#include "runtime/world/layers/sequence_elements.h"
#include "runtime/world/tilemaps/tilemap.h"
#include "tests/world/room_game_fixture.h"
#include "tools/datafile/writer_sequences.h"

namespace {

class RoomDataTest : public roomtest::RoomGameTest {
 protected:
  static datafile::RoomSpec LayeredRoom() {
    datafile::RoomSpec room;
    room.name = "rm_layers";
    datafile::PlacedInstanceSpec p;
    p.id = 100001;
    room.instances = {p};
    datafile::LayerSpec back;
    back.name = "Background";
    back.id = 2;
    back.type = 1;
    back.depth = 100;
    back.bgColour = 0x80FF0000;
    back.bgSprite = 3;
    datafile::LayerSpec assets;
    assets.name = "Assets";
    assets.id = 5;
    assets.type = 3;
    assets.depth = 50;
    for (int i = 0; i < 2; ++i) {
      datafile::LegacyTileSpec t;
      t.x = 10 * i;
      assets.tiles.push_back(t);
      datafile::AssetSpriteSpec s;
      s.name = "spr" + std::to_string(i);
      s.x = 100 + i;
      assets.sprites.push_back(s);
    }
    datafile::LayerSpec instances;
    instances.name = "Instances";
    instances.id = 40;
    instances.depth = 0;
    instances.instances = {100099, 100001};  // 100099 is placed nowhere
    datafile::LayerSpec tiles;
    tiles.name = "Tiles";
    tiles.id = 7;
    tiles.type = 4;
    tiles.depth = 10;
    tiles.tileset = 0;
    tiles.tilemapWidth = 2;
    tiles.tilemapHeight = 1;
    tiles.cells = {5, 0x10000006};
    datafile::LayerSpec effect;
    effect.name = "Glow";
    effect.id = 9;
    effect.type = 6;
    effect.depth = -10;
    effect.effectType = "_filter_glow";
    effect.params = {{1, "g_Colour", "#FF8000FF"}, {0, "g_Strength", "0.5"}, {2, "g_Image", "glow.png"},
                     {0, "g_Strength", "2"}};
    room.layers = {back, assets, instances, tiles, effect};
    return room;
  }
};

TEST_F(RoomDataTest, LayersAreBuiltFromTheDataAndTheLiveRoomHoldsThemInDataOrder) {
  datafile::DataFileWriter w;
  datafile::AddObjects(w, {Recorder(w, "obj_box", {})});
  datafile::AddRooms(w, {LayeredRoom()});
  ASSERT_TRUE(LoadGame(w)) << LoadGame_LastError();
  CRoom* asset = Room_GetByIndex(0);
  ASSERT_NE(asset, nullptr);
  // Depth order, smallest first.
  std::vector<int32_t> ids;
  for (CLayer* l = asset->layers.head; l; l = l->next) ids.push_back(l->id);
  EXPECT_EQ(ids, (std::vector<int32_t>{9, 40, 7, 5, 2}));

  CLayer* back = Layer_FindById(asset, 2);
  auto* bg = static_cast<CBackgroundElement*>(back->elementHead);
  ASSERT_EQ(bg->kind, LAYER_ELEMENT_BACKGROUND);
  EXPECT_EQ(bg->props->blend, 0xFF0000u);
  EXPECT_FLOAT_EQ(bg->props->alpha, 128.0f / 255.0f);
  EXPECT_EQ(bg->props->spriteIndex, 3);

  // The effect: same-named parameters next to each other make one entry, image names are left
  // out, a colour is four floats lowest byte first.
  LayerEffectInfo* fx = Layer_FindById(asset, 9)->effectInfo;
  ASSERT_NE(fx, nullptr);
  EXPECT_STREQ(fx->typeName, "_filter_glow");
  EXPECT_FALSE(fx->singleLayer);
  ASSERT_EQ(fx->paramCount, 2);
  const float* colour = static_cast<const float*>(fx->params[0].values);
  ASSERT_EQ(fx->params[0].count, 4);
  EXPECT_FLOAT_EQ(colour[0], 1);
  EXPECT_FLOAT_EQ(colour[1], 0);
  EXPECT_FLOAT_EQ(colour[2], 128.0f / 255.0f);
  EXPECT_FLOAT_EQ(colour[3], 1);
  ASSERT_EQ(fx->params[1].count, 2);
  EXPECT_FLOAT_EQ(static_cast<const float*>(fx->params[1].values)[1], 2);

  ASSERT_TRUE(Room_StartRoom(0, true));
  CRoom* live = g_RunRoom;
  // Tiles, then sprites, each in data order.
  std::vector<std::string> order;
  for (CLayerElement* e = Layer_FindById(live, 5)->elementHead; e; e = e->next)
    order.push_back(e->kind == LAYER_ELEMENT_TILE
                        ? "tile" + std::to_string(int(static_cast<CTileElement*>(e)->x))
                        : std::string(e->name));
  EXPECT_EQ(order, (std::vector<std::string>{"tile0", "tile10", "spr0", "spr1"}));
  // The tilemap's cells were copied, not shared with the asset.
  auto* tm = static_cast<CTilemapElement*>(Layer_FindById(live, 7)->elementHead);
  ASSERT_EQ(tm->kind, LAYER_ELEMENT_TILEMAP);
  EXPECT_EQ(tm->cells[1], 0x10000006u);
  EXPECT_NE(tm->cells, static_cast<CTilemapElement*>(Layer_FindById(asset, 7)->elementHead)->cells);
  // The missing placed instance lost its element; its layer, not dynamic, stays.
  CLayer* inst = Layer_FindById(live, 40);
  ASSERT_NE(inst, nullptr);
  ASSERT_EQ(inst->elementCount, 1);
  EXPECT_EQ(static_cast<CInstanceElement*>(inst->elementHead)->instanceId, 100001);
  // Layers made at run time never reuse a data layer's id.
  EXPECT_GE(Layer_Create(live, 0, "late")->id, 41);
}

// The id counters the data file seeds, at the end of the int32 range: the largest data layer id
// the reader takes leaves one id for a layer made at run time, after which none is made; a last
// instance id that leaves no id for new instances fails the load.
TEST_F(RoomDataTest, IdCountersSeededAtTheEndOfTheRangeStopThere) {
  {
    datafile::DataFileWriter w;
    datafile::AddObjects(w, {Recorder(w, "obj_box", {})});
    datafile::RoomSpec room = LayeredRoom();
    room.layers[0].id = INT32_MAX - 1;
    datafile::AddRooms(w, {room});
    ASSERT_TRUE(LoadGame(w)) << LoadGame_LastError();
    ASSERT_TRUE(Room_StartRoom(0, true));
    CLayer* last = Layer_Create(g_RunRoom, 0, "last");
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->id, INT32_MAX);
    const int32_t layers = g_RunRoom->layers.count;
    EXPECT_EQ(Layer_Create(g_RunRoom, 0, "one too many"), nullptr);
    EXPECT_EQ(Layer_CreateDynamic(g_RunRoom, 7), nullptr);
    EXPECT_EQ(g_RunRoom->layers.count, layers);
    EXPECT_EQ(Layer_FindById(g_RunRoom, INT32_MAX), last);
    LoadGame_Free();
  }
  for (uint32_t lastId : {0x7FFFFFFFu, 0xFFFFFFFFu}) {
    datafile::DataFileWriter w;
    w.GeneralInfo().lastInstanceId = lastId;
    datafile::AddObjects(w, {Recorder(w, "obj_box", {})});
    datafile::AddRooms(w, {LayeredRoom()});
    EXPECT_FALSE(LoadGame(w)) << lastId;
    EXPECT_NE(LoadGame_LastError().find("leaves no id for the instances made at run time"), std::string::npos)
        << lastId << ": " << LoadGame_LastError();
    LoadGame_Free();
  }
  // A saved game may still put the counter there: the next instance is refused with an error.
  Room_SetLastInstanceId(INT32_MAX - 1);
  EXPECT_EQ(Room_NextInstanceId(), INT32_MAX);
  EXPECT_EQ(Raised([] { Room_NextInstanceId(); }), "No instance id is left for a new instance");
  EXPECT_EQ(Room_LastInstanceId(), INT32_MAX);
}

TEST_F(RoomDataTest, ARoomsOwnSequenceListPutsItsSequencesOnASequenceLayer) {
  datafile::DataFileWriter w;
  datafile::AddObjects(w, {Recorder(w, "obj_box", {})});
  datafile::SequenceSpec a, b;
  a.name = "seq_a";
  b.name = "seq_b";
  datafile::AddSequences(w, {a, b});
  datafile::RoomSpec listed = LayeredRoom();
  listed.roomVersion = 3;
  listed.sequences = {1, 5, -1, 0};  // 5 and -1 name no sequence
  datafile::RoomSpec none = LayeredRoom();
  none.name = "rm_none";
  none.roomVersion = 3;
  datafile::AddRooms(w, {listed, none});
  ASSERT_TRUE(LoadGame(w)) << LoadGame_LastError();

  CRoom* asset = Room_GetByIndex(0);
  ASSERT_NE(asset, nullptr);
  CLayer* layer = Layer_FindByName(asset, "Sequence");
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(layer->depth, 0);
  EXPECT_GT(layer->id, 40);  // past the data layers' ids
  std::vector<int32_t> listedIndices;
  for (CLayerElement* e = layer->elementHead; e; e = e->next) {
    ASSERT_EQ(e->kind, LAYER_ELEMENT_SEQUENCE);
    auto* s = static_cast<CSequenceElement*>(e);
    listedIndices.push_back(s->sequenceIndex);
    EXPECT_EQ(s->instanceIndex, -1);  // not made until the room starts
    EXPECT_EQ(s->x, 0);
    EXPECT_EQ(s->y, 0);
  }
  std::sort(listedIndices.begin(), listedIndices.end());
  EXPECT_EQ(listedIndices, (std::vector<int32_t>{0, 1}));
  // An empty list makes no layer.
  EXPECT_EQ(Layer_FindByName(Room_GetByIndex(1), "Sequence"), nullptr);
  // Layers made later never take the sequence layer's id.
  const int32_t sequenceLayerId = layer->id;

  // Room start instantiates the elements.
  ASSERT_TRUE(Room_StartRoom(0, true));
  CLayer* live = Layer_FindByName(g_RunRoom, "Sequence");
  ASSERT_NE(live, nullptr);
  ASSERT_EQ(live->elementCount, 2);
  for (CLayerElement* e = live->elementHead; e; e = e->next) {
    const CSequenceInstance* inst = SequenceElement_Instance(static_cast<CSequenceElement*>(e));
    ASSERT_NE(inst, nullptr);
    EXPECT_EQ(inst->sequenceIndex, static_cast<CSequenceElement*>(e)->sequenceIndex);
  }
  EXPECT_GT(Layer_Create(g_RunRoom, 0, "late")->id, sequenceLayerId);
}

TEST_F(RoomDataTest, EffectColoursReadAtMostEightHexDigits) {
  struct Case {
    const char* text;
    float expected[4];
  };
  const Case cases[] = {
      {"#FF8000FF", {1, 0, 128.0f / 255, 1}},
      {"FF8000FF", {0, 0, 0, 0}},
      {"", {0, 0, 0, 0}},
      {"#0000FF", {1, 0, 0, 0}},
      // A text longer than a 32-bit number: only its first eight digits count.
      {"#FF8000FF0123456789ABCDEF0123456789", {1, 0, 128.0f / 255, 1}},
  };
  for (const Case& c : cases) {
    float out[4] = {9, 9, 9, 9};
    Layer_ParseEffectColour(c.text, out);
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(out[i], c.expected[i]) << c.text << " float " << i;
  }
}

TEST_F(RoomDataTest, DamagedRoomRecordsFailTheLoadNamingTheRoom) {
  datafile::DataFileWriter w;
  datafile::AddObjects(w, {Recorder(w, "obj_box", {})});
  datafile::AddRooms(w, {LayeredRoom()});
  const std::string path = Write(w);
  std::vector<uint8_t> bytes;
  {
    FILE* f = fopen(path.c_str(), "rb");
    ASSERT_TRUE(f);
    fseek(f, 0, SEEK_END);
    bytes.resize(size_t(ftell(f)));
    fseek(f, 0, SEEK_SET);
    ASSERT_EQ(fread(bytes.data(), 1, bytes.size(), f), bytes.size());
    fclose(f);
  }
  const size_t room = datatest::FindChunk(bytes, "ROOM");
  ASSERT_NE(room, 0u);
  const uint32_t entry = datatest::GetU32(bytes.data() + room + 4);
  struct Case {
    const char* what;
    uint32_t at;  // absolute offset patched
    uint32_t value;
    const char* message;
  };
  const uint32_t layers = datatest::GetU32(bytes.data() + entry + 88);
  const Case cases[] = {
      {"room count", uint32_t(room), 0x40000000, "room count"},
      {"entry outside", uint32_t(room + 4), 0xFFFFFFF0, "room 0"},
      {"instance list count", datatest::GetU32(bytes.data() + entry + 48), 0x7FFFFFFF, "instance list"},
      {"layer count", layers, 0x7FFFFFFF, "layer record"},
      {"first layer's parameter count", datatest::GetU32(bytes.data() + layers + 4) + 44, 0x7FFFFFF, "layer record"},
      // The layers made at run time take ids past the largest the data gives.
      {"first layer's id at the end of the range", datatest::GetU32(bytes.data() + layers + 4) + 4, 0x7FFFFFFF,
       "a layer id of 2147483647 leaves no id"},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> damaged = bytes;
    datatest::PatchU32(damaged, c.at, c.value);
    WriteBytes(damaged);
    EXPECT_FALSE(LoadPath((dir / "data.win").string())) << c.what;
    EXPECT_NE(LoadGame_LastError().find(c.message), std::string::npos) << c.what << ": " << LoadGame_LastError();
    EXPECT_NE(LoadGame_LastError().find("ROOM"), std::string::npos) << c.what;
    LoadGame_Free();
  }
}

}  // namespace
