// Fixture for the layer and tilemap tests: a current room with fresh layer state on the runtime's
// object world (real instances), the layer builtins registered, tilesets read from writer-built
// BGND chunks, and builtin calls by name.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "runtime/audio/interface/audio_interface.h"
#include "runtime/code/builtins.h"
#include "runtime/core/array.h"
#include "runtime/code/code_call.h"
#include "runtime/code/error.h"
#include "runtime/data/general_info.h"
#include "runtime/data/load_game.h"
#include "runtime/core/console.h"
#include "runtime/world/instances/instance.h"
#include "runtime/world/instances/instance_walk.h"
#include "runtime/world/layers/layer.h"
#include "runtime/world/layers/layer_internal.h"
#include "runtime/world/layers/layer_builtins.h"
#include "runtime/world/rooms/room.h"
#include "runtime/world/tilemaps/tilemap.h"
#include "runtime/sprites/background.h"
#include "tests/support/object_world.h"
#include "tools/datafile/writer_backgrounds.h"
#include "tests/support/builtins_present.h"

class RoomsTest : public testing::Test {
 protected:

  void SetUp() override {
    last.v64 = 0;
    last.flags = 0;
    last.ConstructUndefined();
    ObjectWorld_SetUp();
    Test_EnsureBuiltins("layer_create", Layer_RegisterBuiltins);
    Layer_ResetState();
    Layer_InitPools();
    for (int pool = 0; pool <= kLayerPoolTileBlocks; ++pool) recordsOut[pool] = PoolRecordsOut(pool);
    GeneralInfo_Get().newerBehaviour = true;
    room = new CRoom;
    g_RunRoom = room;
    OutputConsole().StartCapture();
  }

  void TearDown() override {
    RValue::FreeIfOwning(last);
    last.ConstructUndefined();
    OutputConsole().TakeCapture();
    // The step's list upkeep, as a room's end does: the count of instances destroyed since the
    // last purge, the activation, object and depth changes a test left waiting.
    Room_PurgeDestroyedInstances(room, false);
    Room_FlushDeferredLists(room);
    if (Room_GetCount() || Room_LiveSlotCount()) Room_FreeAll();  // the rooms a test registered
    Layer_ReleaseRoom(room);  // as the room's end: the layer-script instance goes with the world
    Layer_FreeAll(room);
    // Every layer, element and tile block the test took is back in its pool, and only once.
    for (int pool = 0; pool <= kLayerPoolTileBlocks; ++pool)
      EXPECT_EQ(PoolRecordsOut(pool), recordsOut[pool]) << "layer pool " << pool;
    g_RunRoom = nullptr;
    delete room;
    Background_Shutdown();
    Instance_IdTableClear();
    Tilemap_SetGlobalMask(kTilemapDefaultMask);
    ObjectWorld_TearDown();
    // The collector's world is gone: a later game must not reuse the audio structs' prototypes
    // made in it (a game loaded by an earlier test of this program made them).
    AudioIF_Reset();
  }

  // Room assets 0 .. n-1 in the registry and, for each index in `kept`, a live room kept for it
  // (persistent as asked); all freed at the end of the test.
  static void RegisterRooms(int32_t n, std::vector<std::pair<int32_t, bool>> kept = {}) {
    while (Room_GetCount() < n) Room_Add();
    for (auto [index, persistent] : kept) {
      CRoom* live = Room_New();
      live->persistent = persistent;
      Room_SetLive(index, live);
    }
  }

  // ---- layers and elements ----
  // The records of a layer pool that are not in its free list.
  static int32_t PoolRecordsOut(int pool) {
    const LayerPoolStats s = Layer_PoolStats(pool);
    return s.made - s.freeCount;
  }
  CLayer* Dynamic(int32_t depth) { return Layer_CreateDynamic(room, depth); }
  // A sprite element added to the layer; returns its id.
  int32_t AddSprite(CLayer* l) { return Layer_AddElement(room, l, Layer_NewElement(LAYER_ELEMENT_SPRITE), false); }
  // A tilemap element of w x h empty cells on the tileset, added to the layer.
  CTilemapElement* AddTilemap(CLayer* l, int32_t tileset, int32_t w, int32_t h) {
    auto* t = static_cast<CTilemapElement*>(Layer_NewElement(LAYER_ELEMENT_TILEMAP));
    t->tileset = tileset;
    EXPECT_TRUE(Tilemap_CreateCells(t, w, h));
    Layer_AddElement(room, l, t, false);
    return t;
  }
  // A new instance (in the id table) at a depth; `flags` are added to its flags.
  CInstance* NewInstance(int32_t id, float depth = 0, uint32_t flags = 0) {
    auto* inst = new CInstance(0, 0, id, 0);
    inst->depth = depth;
    inst->instanceFlags |= flags;
    Instance_IdTableAdd(inst);
    return inst;
  }
  // The ids of a layer's elements, head first.
  static std::vector<int32_t> ElementIds(const CLayer* l) {
    std::vector<int32_t> ids;
    for (const CLayerElement* e = l->elementHead; e; e = e->next) ids.push_back(e->id);
    return ids;
  }
  // The depths of the room's layers, head first.
  std::vector<int32_t> Depths() const {
    std::vector<int32_t> d;
    for (const CLayer* l = room->layers.head; l; l = l->next) d.push_back(l->depth);
    return d;
  }
  std::vector<int32_t> LayerIds() const {
    std::vector<int32_t> d;
    for (const CLayer* l = room->layers.head; l; l = l->next) d.push_back(l->id);
    return d;
  }
  int32_t InstanceElementId(const CInstance* inst) const {
    auto* e = room->layers.instanceMap.Find(inst->id);
    return e ? e->value->id : -1;
  }

  // ---- tilesets ----
  // Reads the backgrounds as the BGND chunk of a writer-built file.
  bool LoadBackgrounds(const std::vector<datafile::BackgroundSpec>& records, bool newer = true) {
    datafile::DataFileWriter w;
    datafile::AddBackgrounds(w, records);
    return LoadBackgroundFile(w, newer);
  }
  bool LoadBackgroundFile(const datafile::DataFileWriter& w, bool newer = true) {
    return ReadBackgrounds(w.Build(), newer);
  }
  // Reads the BGND chunk of a built file, which stays alive as the loaded image.
  bool ReadBackgrounds(std::vector<uint8_t> bytes, bool newer = true) {
    image = std::move(bytes);
    GeneralInfo_Get().newerBehaviour = newer;
    const uint32_t start = uint32_t(ChunkAt(image, "BGND"));
    EXPECT_NE(start, 0u) << "no BGND chunk";
    uint32_t length = 0;
    if (start) memcpy(&length, &image[start - 4], 4);
    DataChunk c(image.data(), uint32_t(image.size()), "BGND", start, length);
    bool ok = Background_Load(c);
    GeneralInfo_Get().newerBehaviour = true;
    return ok;
  }
  // Payload offset of a chunk in a built file, 0 when none.
  static size_t ChunkAt(const std::vector<uint8_t>& b, const char* tag) {
    for (size_t at = 8; at + 8 <= b.size();) {
      uint32_t len;
      memcpy(&len, &b[at + 4], 4);
      if (memcmp(&b[at], tag, 4) == 0) return at + 8;
      at += 8 + len;
    }
    return 0;
  }

  // ---- builtins ----
  // A builtin's result: its kind and number.
  struct CallResult {
    uint32_t kind;
    double val;
    uint32_t Kind() const { return kind; }
  };
  // Calls a builtin by name with real arguments; errors propagate as TdBDLException.
  CallResult Call(const char* name, const std::vector<double>& args = {}) {
    int id = -1;
    EXPECT_TRUE(BuiltinFunction_Find(name, &id)) << name;
    RValue result;
    result.v64 = 0;
    result.flags = 0;
    result.ConstructUndefined();
    std::vector<RValue> values(args.size());
    std::vector<RValue*> argv;
    size_t i = 0;
    for (double a : args) {
      values[i].v64 = 0;
      values[i].flags = 0;
      values[i].ConstructFromDouble(a);
      argv.push_back(&values[i++]);
    }
    if (id >= 0) Code_CallBuiltin(nullptr, nullptr, &result, int(argv.size()), id, argv.data());
    CallResult r{result.Kind(), result.val};
    RValue::FreeIfOwning(result);
    return r;
  }
  double Real(const char* name, const std::vector<double>& args = {}) { return Call(name, args).val; }

  // An argument of a mixed call: a number or a text.
  struct Arg {
    double num = 0;
    const char* text = nullptr;
    Arg(double n) : num(n) {}
    Arg(int n) : num(n) {}
    Arg(const char* t) : text(t) {}
  };
  // Calls with numbers and texts; the whole result stays in `last` until the next such call.
  const RValue& Do(const char* name, const std::vector<Arg>& args = {}) {
    int id = -1;
    EXPECT_TRUE(BuiltinFunction_Find(name, &id)) << name;
    RValue::FreeIfOwning(last);
    last.ConstructUndefined();
    std::vector<RValue> values(args.size());
    std::vector<RValue*> argv;
    for (size_t i = 0; i < args.size(); ++i) {
      values[i].v64 = 0;
      values[i].flags = 0;
      values[i].ConstructUndefined();
      if (args[i].text) RValue::SetString(values[i], args[i].text);
      else values[i].ConstructFromDouble(args[i].num);
      argv.push_back(&values[i]);
    }
    try {
      if (id >= 0) Code_CallBuiltin(nullptr, nullptr, &last, int(argv.size()), id, argv.data());
    } catch (...) {
      for (RValue& v : values) RValue::FreeIfOwning(v);
      throw;
    }
    for (RValue& v : values) RValue::FreeIfOwning(v);
    return last;
  }
  double Num(const char* name, const std::vector<Arg>& args = {}) { return Do(name, args).val; }
  // The reals of an array result ({-999} when the result is no array).
  std::vector<double> Reals(const char* name, const std::vector<Arg>& args = {}) {
    const RValue& v = Do(name, args);
    if (v.Kind() != VALUE_ARRAY || !v.pArray) return {-999};
    std::vector<double> out;
    for (int32_t i = 0; i < v.pArray->length; ++i) out.push_back(v.pArray->items[i].val);
    return out;
  }
  std::string Text(const char* name, const std::vector<Arg>& args = {}) {
    const RValue& v = Do(name, args);
    return v.Kind() == VALUE_STRING ? RValue::GetString(v) : "(not a string)";
  }
  std::string ErrorOfMixed(const char* name, const std::vector<Arg>& args) {
    try {
      Do(name, args);
    } catch (TdBDLException& e) {
      RValue::FreeIfOwning(e.value);
      return Error_LastReport();
    }
    return "";
  }
  // The runtime error a call raises, or "" when none.
  std::string ErrorOf(const char* name, const std::vector<double>& args = {}) {
    try {
      Call(name, args);
    } catch (TdBDLException& e) {
      RValue::FreeIfOwning(e.value);
      return Error_LastReport();
    }
    return "";
  }
  // What the runner console printed since the last look.
  static std::string Console() {
    std::string text = OutputConsole().TakeCapture();
    OutputConsole().StartCapture();
    return text;
  }
  static void ClearConsole() { OutputConsole().StartCapture(); }

  CRoom* room = nullptr;
  int32_t recordsOut[kLayerPoolTileBlocks + 1] = {};  // at the start of the test
  RValue last;  // made undefined by SetUp
  std::vector<uint8_t> image;  // the loaded backgrounds point into it
};
