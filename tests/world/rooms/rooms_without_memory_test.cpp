// What the world makes when memory runs out part way, each request refused in turn: a room
// duplicated or assigned, a layer or an element, a tilemap's new size, a method stored as a
// camera's or a layer's script, an array answered, a time line, a grid or a path is made whole or
// not at all, and the tables are then as they were.
#include <functional>
#include <memory>

#include "runtime/code/methods.h"
#include "runtime/world/dispatch/timelines.h"
#include "runtime/world/layers/layer_internal.h"
#include "runtime/world/motion/mp_grid.h"
#include "runtime/world/paths/path.h"
#include "runtime/world/rooms/room_internal.h"
#include "tests/world/cameras_fixture.h"
#include "tests/world/each_refusal.h"

namespace {

class WithoutMemoryTest : public CamerasTest {
 protected:
  void SetUp() override {
    CamerasTest::SetUp();
    Method_CreateEmptyValue(&method);
  }
  void TearDown() override {
    TearDownHeld();
    RValue::FreeIfOwning(method);
    TimeLine_Free();
    MPGrid_FreeAll();
    Path_FreeAll();
    CamerasTest::TearDown();
  }

  // What a call that failed must leave as it was: the rooms, the cameras, and the records of
  // every layer pool in use.
  struct Tables {
    int32_t rooms = 0;
    std::vector<int32_t> cameras;
    std::vector<int32_t> pooled;
    bool operator==(const Tables&) const = default;
  };
  static Tables Now() {
    Tables t;
    t.rooms = Room_GetCount();
    for (int32_t id = 0; id < CCameraManager::Capacity(); ++id)
      if (CCameraManager::FindById(id)) t.cameras.push_back(id);
    for (int pool = 0; pool <= kLayerPoolTileBlocks; ++pool) {
      const LayerPoolStats s = Layer_PoolStats(pool);
      t.pooled.push_back(s.made - s.freeCount);
    }
    return t;
  }

  // Room 0 of two: a caption, tiles, placed records, two views with cameras (one with a method
  // as its update script), and a named layer with an effect description, a method as its end
  // script and a background, a sprite and a tilemap.
  void MakeRoomAssets() {
    RegisterRooms(2);
    CRoom* a = Room_GetByIndex(0);
    a->runtimeCreated = false;
    a->caption = MemoryManager_StrDup("the first room");
    RoomTile tile{};
    ASSERT_TRUE(Room_AppendTile(a, tile) && Room_AppendTile(a, tile));
    a->data->instances.resize(2);
    for (int v = 0; v < 2; ++v) a->views[v].camera = CCameraManager::Create()->id;
    ASSERT_TRUE(CCameraManager::FindById(a->views[1].camera)->SetUpdateScript(method));
    CLayer* l = Layer_Create(a, 10, "Assets");
    ASSERT_TRUE(l->SetEndScript(method));
    auto* info = new LayerEffectInfo;
    info->typeName = MemoryManager_StrDup("_filter_tintfilter");
    info->params = static_cast<LayerEffectParam*>(MM_ALLOC(sizeof(LayerEffectParam), true));
    info->paramCount = 1;
    info->params[0].name = MemoryManager_StrDup("g_TintCol");
    info->params[0].count = 4;
    info->params[0].values = MM_ALLOC(4 * sizeof(float), true);
    l->effectInfo = info;
    auto* b = static_cast<CBackgroundElement*>(Layer_NewElement(LAYER_ELEMENT_BACKGROUND));
    b->props = new BackgroundElementProps;
    Layer_AddElement(a, l, b, false);
    Layer_AddElement(a, l, Layer_NewElement(LAYER_ELEMENT_SPRITE), false);
    auto* t = static_cast<CTilemapElement*>(Layer_NewElement(LAYER_ELEMENT_TILEMAP));
    ASSERT_TRUE(Tilemap_CreateCells(t, 4, 3));
    t->cells[5] = 7;
    Layer_AddElement(a, l, t, false);
  }
  // What a call answered: the index of a reference, else the number.
  double Answer() const { return last.Kind() == VALUE_REF ? RValue_RefIndex(last) : last.val; }
  // A builtin call whose arguments are made beforehand, so that only the call meets the meter;
  // its result goes to `last`.
  std::function<void()> Prepared(const char* name, const std::vector<Arg>& args) {
    int id = -1;
    EXPECT_TRUE(BuiltinFunction_Find(name, &id)) << name;
    auto values = std::make_shared<std::vector<RValue>>(args.size());
    for (size_t i = 0; i < args.size(); ++i) {
      RValue& v = (*values)[i];
      v.v64 = 0;
      v.flags = 0;
      v.ConstructUndefined();
      if (args[i].text) RValue::SetString(v, args[i].text);
      else v.ConstructFromDouble(args[i].num);
    }
    held.push_back(values);
    return [this, id, values] {
      std::vector<RValue*> argv;
      for (RValue& v : *values) argv.push_back(&v);
      RValue::FreeIfOwning(last);
      last.ConstructUndefined();
      Code_CallBuiltin(nullptr, nullptr, &last, int(argv.size()), id, argv.data());
    };
  }
  // Whether a room is the whole copy of the assets' first room.
  static void ExpectWholeCopy(const CRoom* made) {
    EXPECT_STREQ(made->caption, "the first room");
    const CLayer* l = Layer_FindByName(const_cast<CRoom*>(made), "Assets");
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->elementCount, 3);
    EXPECT_TRUE(Object_IsMethodValue(l->endScript));
    ASSERT_NE(l->effectInfo, nullptr);
    EXPECT_STREQ(l->effectInfo->params[0].name, "g_TintCol");
    const CLayerElement* e = l->elementHead;
    while (e && e->kind != LAYER_ELEMENT_TILEMAP) e = e->next;
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(static_cast<const CTilemapElement*>(e)->cells[5], 7u);
    EXPECT_EQ(made->data->instances.size(), 2u);
    for (int v = 0; v < 2; ++v) EXPECT_NE(CCameraManager::FindById(made->views[v].camera), nullptr);
    EXPECT_TRUE(Object_IsMethodValue(CCameraManager::FindById(made->views[1].camera)->updateScript));
  }

  RValue method;
  std::vector<std::shared_ptr<std::vector<RValue>>> held;  // the prepared calls' arguments
  void TearDownHeld() {
    for (auto& values : held)
      for (RValue& v : *values) RValue::FreeIfOwning(v);
    held.clear();
  }
};

// A refusal the copy can do without (a room's maps start empty and grow later) leaves a whole
// copy; any other leaves none.
TEST_F(WithoutMemoryTest, ARoomIsDuplicatedOrAssignedWholeOrNotAtAll) {
  MakeRoomAssets();
  Tables before = Now();
  int32_t copy = 0, failed = 0;
  EachRefusal([&] { copy = Room_Duplicate(0); }, [&] {
    if (copy >= 0) {
      ExpectWholeCopy(Room_GetByIndex(copy));
      before = Now();
      return;
    }
    ++failed;
    EXPECT_EQ(Now(), before);
  });
  EXPECT_GE(failed, 8);  // the caption, two cameras, the layer's parts, the records, the names
  ASSERT_GE(copy, 2);
  ExpectWholeCopy(Room_GetByIndex(copy));

  // Assigned over room 1, which stays the room it was until the copy is whole.
  failed = 0;
  bool assigned = true;
  EachRefusal([&] { assigned = Room_Assign(1, 0); }, [&] {
    if (assigned) {
      ExpectWholeCopy(Room_GetByIndex(1));
      EXPECT_EQ(Room_GetByIndex(1)->tileCount, 2);
      before = Now();
      return;
    }
    ++failed;
    EXPECT_EQ(Now(), before);
  });
  EXPECT_GE(failed, 8);
  EXPECT_TRUE(assigned);
  ExpectWholeCopy(Room_GetByIndex(1));
}

TEST_F(WithoutMemoryTest, LayersAndElementsAreMadeWholeOrNotAtAll) {
  const int32_t main = Layer_Create(room, 0, "Main")->id;
  const struct {
    const char* name;
    std::vector<Arg> args;
  } cases[] = {
      {"layer_create", {5, "Named"}},
      {"layer_create", {6}},
      {"layer_tilemap_create", {main, 0, 0, 0, 8, 8}},
      {"layer_background_create", {main, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<int32_t> layers = LayerIds();
    const std::vector<int32_t> elements = ElementIds(Layer_FindById(room, main));
    const Tables before = Now();
    EXPECT_EQ(EachRefusal(Prepared(c.name, c.args), [&] {
                EXPECT_EQ(Answer(), -1);
                EXPECT_EQ(LayerIds(), layers);
                EXPECT_EQ(ElementIds(Layer_FindById(room, main)), elements);
                EXPECT_EQ(Now(), before);
              }),
              1);
    EXPECT_GE(Answer(), 0);
  }
  // A tilemap keeps its size and cells when the new grid finds no memory.
  CTilemapElement* t = AddTilemap(Layer_FindById(room, main), 0, 4, 4);
  t->cells[15] = 3;
  EXPECT_EQ(EachRefusal(Prepared("tilemap_set_width", {t->id, 64}), [&] {
              EXPECT_EQ(t->width, 4);
              EXPECT_EQ(t->cells[15], 3u);
            }),
            1);
  EXPECT_EQ(t->width, 64);
  EXPECT_EQ(t->cells[3 * 64 + 3], 3u);
}

TEST_F(WithoutMemoryTest, AnArrayIsAnsweredWholeOrNotAtAll) {
  for (int32_t depth = 0; depth < 5; ++depth) Layer_Create(room, depth, nullptr);
  const int32_t camera = CCameraManager::Create()->id;
  const struct {
    const char* name;
    std::vector<Arg> args;
    int32_t length;
  } cases[] = {{"layer_get_all", {}, 5}, {"camera_get_view_mat", {camera}, 16}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_GE(EachRefusal(Prepared(c.name, c.args), [&] {
                if (last.Kind() == VALUE_ARRAY) {
                  EXPECT_EQ(last.pArray->length, c.length);
                }
              }),
              1);
    ASSERT_EQ(last.Kind(), uint32_t(VALUE_ARRAY));
    EXPECT_EQ(last.pArray->length, c.length);
  }
}

TEST_F(WithoutMemoryTest, AMethodScriptIsStoredOnlyWithTheProxyThatKeepsItAlive) {
  CCamera* camera = CCameraManager::Create();
  CLayer* layer = Layer_Create(room, 0, nullptr);
  const struct {
    const char* what;
    std::function<bool()> store;
    const RValue* slot;
    std::function<bool()> proxied;
  } cases[] = {
      {"a camera's update script", [&] { return camera->SetUpdateScript(method); }, &camera->updateScript,
       [&] { return camera->gcProxy != nullptr; }},
      {"a layer's end script", [&] { return layer->SetEndScript(method); }, &layer->endScript,
       [&] { return layer->gcProxy != nullptr; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    bool stored = true;
    EXPECT_EQ(EachRefusal([&] { stored = c.store(); }, [&] {
                EXPECT_FALSE(stored);
                EXPECT_EQ(c.slot->Kind(), uint32_t(VALUE_REAL));
                EXPECT_FALSE(c.proxied());
              }),
              1);
    EXPECT_TRUE(stored && c.proxied());
    EXPECT_TRUE(Object_IsMethodValue(*c.slot));
  }
}

TEST_F(WithoutMemoryTest, TimeLinesGridsAndPathsAreAddedWholeOrNotAtAll) {
  ASSERT_EQ(Path_Add(), 0);
  Path_Get(0)->AddPoint(1, 2, 100);
  ASSERT_EQ(Path_Add(), 1);
  ASSERT_TRUE(Path_Delete(1));  // an empty slot
  const struct {
    const char* what;
    std::function<int32_t()> add;
    std::function<int32_t()> count;
  } cases[] = {
      {"a time line", [] { return TimeLine_Add(); }, [] { return TimeLine_GetCount(); }},
      {"a grid", [] { return MPGrid_Create(0, 0, 10, 10, 16, 16); },
       [] { return MPGrid_CountExisting(nullptr, nullptr); }},
      {"a path", [] { return Path_Add(); }, [] { return Path_CountExisting(); }},
      {"a copy of a path", [] { return Path_Duplicate(0); }, [] { return Path_CountExisting(); }},
      {"a path into an empty slot", [] { return Path_Assign(1, 0) ? 1 : -1; }, [] { return Path_CountExisting(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const int32_t before = c.count();
    int32_t made = 0;
    EXPECT_GE(EachRefusal(
                  [&] {
                    made = -1;
                    made = c.add();
                  },
                  [&] {
                    EXPECT_EQ(made, -1);
                    EXPECT_EQ(c.count(), before);
                  }),
              1);
    EXPECT_GE(made, 0);
    EXPECT_EQ(c.count(), before + 1);
  }
  EXPECT_STREQ(Path_GetName(2), "__newpath2");
  EXPECT_EQ(Path_Get(1)->GetNumberOfPoints(), 1);
}

}  // namespace
