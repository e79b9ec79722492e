// Per-step room animation: background, sprite and tilemap elements at their rates with one wrap
// per step, a deactivated instance ending its layer's animation, layers and legacy backgrounds
// scrolling.
#include <tuple>

#include "runtime/code/builtins.h"
#include "runtime/sequences/keyframe_store.h"
#include "runtime/sequences/sequence.h"
#include "runtime/sequences/track_keys.h"
#include "runtime/sequences/tracks.h"
#include "runtime/sprites/sprite.h"
#include "runtime/world/layers/layer.h"
#include "runtime/world/tilemaps/tilemap.h"
#include "tests/world/room_game_fixture.h"
#include "tools/datafile/writer_backgrounds.h"
#include "tools/datafile/writer_sprites.h"

namespace {

class RoomAnimationTest : public roomtest::RoomGameTest {
 protected:
  // Sprite 0 with 4 frames at 15 frames per second; tileset 0 with 4 animation frames of 100,000
  // microseconds; one empty room.
  void SetUp() override {
    RoomGameTest::SetUp();
    datafile::DataFileWriter w;
    datafile::SpriteSpec s;
    s.name = "spr_four";
    s.frames = {-1, -1, -1, -1};
    s.playbackSpeed = 15;
    datafile::AddSprites(w, {s});
    datafile::BackgroundSpec t = datafile::TilesetSpec("ts_water", 1, 16, 16, 1);
    t.framesPerTile = 4;
    t.frameLength = 100000;
    datafile::AddBackgrounds(w, {t});
    datafile::AddObjects(w, {Recorder(w, "obj_box", {})});
    datafile::RoomSpec room;
    room.name = "rm";
    datafile::PlacedInstanceSpec p;
    p.id = 100001;
    room.instances = {p};
    datafile::AddRooms(w, {room});
    w.GeneralInfo().lastInstanceId = 100001;
    ASSERT_TRUE(LoadGame(w)) << LoadGame_LastError();
    ASSERT_TRUE(Room_StartRoom(0, true));
    layer = Layer_Create(g_RunRoom, 0, "anim");
  }
  CBackgroundElement* Background(float speed, int32_t type) {
    auto* b = static_cast<CBackgroundElement*>(Layer_NewElement(LAYER_ELEMENT_BACKGROUND));
    b->props = new BackgroundElementProps;
    b->props->spriteIndex = 0;
    b->props->imageSpeed = speed;
    b->props->imageSpeedType = type;
    Layer_AddElement(g_RunRoom, layer, b, false);
    return b;
  }
  CLayer* layer = nullptr;
};

TEST_F(RoomAnimationTest, ElementsAdvanceAtTheirRatesAndWrapOncePerStep) {
  struct Case {
    const char* what;
    float speed;
    int32_t type;
    std::vector<float> indices;  // after each step
  };
  const Case cases[] = {
      {"0.5 per game frame", 0.5f, 1, {0.5f, 1, 1.5f, 2, 2.5f, 3, 3.5f, 0}},
      {"-1 per game frame", -1, 1, {3, 2, 1, 0, 3}},
      {"15 per second at 60", 15, 0, {0.25f, 0.5f, 0.75f, 1}},
      {"9 per game frame wraps once", 9, 1, {5, 10}},
  };
  for (const Case& c : cases) {
    CBackgroundElement* b = Background(c.speed, c.type);
    for (size_t i = 0; i < c.indices.size(); ++i) {
      Room_UpdateLayers(g_RunRoom, 60);
      EXPECT_FLOAT_EQ(b->props->imageIndex, c.indices[i]) << c.what << " step " << i + 1;
    }
    Layer_DeleteElementById(g_RunRoom, b->id, false, false);
  }
  // A sprite element: the sprite's 15 per second, times its own image speed.
  auto* s = static_cast<CSpriteElement*>(Layer_NewElement(LAYER_ELEMENT_SPRITE));
  s->spriteIndex = 0;
  s->imageSpeed = 2;
  Layer_AddElement(g_RunRoom, layer, s, false);
  Room_UpdateLayers(g_RunRoom, 60);
  EXPECT_FLOAT_EQ(s->imageIndex, 0.5f);
  // A tilemap: 10 frames a second at 60 steps, wrapping at 4.
  auto* t = static_cast<CTilemapElement*>(Layer_NewElement(LAYER_ELEMENT_TILEMAP));
  t->tileset = 0;
  Layer_AddElement(g_RunRoom, layer, t, false);
  for (int i = 0; i < 6; ++i) Room_UpdateLayers(g_RunRoom, 60);
  EXPECT_NEAR(t->frame, 1.0f, 1e-5f);
  for (int i = 0; i < 18; ++i) Room_UpdateLayers(g_RunRoom, 60);
  EXPECT_NEAR(std::fmod(t->frame + 0.5f, 4.0f), 0.5f, 1e-4f);
  EXPECT_LT(t->frame, 4.0f);
}

TEST_F(RoomAnimationTest, ADeactivatedInstanceEndsItsLayersAnimationAndEverythingScrolls) {
  // Elements in list order: a background, the deactivated instance, a sprite.
  auto* s = static_cast<CSpriteElement*>(Layer_NewElement(LAYER_ELEMENT_SPRITE));
  s->spriteIndex = 0;
  Layer_AddElement(g_RunRoom, layer, s, false);
  CInstance* box = CInstance_FindById(100001);
  ASSERT_NE(box, nullptr);
  g_RunRoom->RemoveInstanceFromLayer(box);
  box->instanceFlags |= INSTANCE_FLAG_DEACTIVATED;
  Layer_AddInstance(g_RunRoom, layer, box);
  CBackgroundElement* b = Background(1, 1);
  ASSERT_EQ(layer->elementHead, b);
  layer->hSpeed = 2;
  layer->vSpeed = -1;
  g_RunRoom->backgrounds[3].hspeed = 4;
  Room_UpdateLayers(g_RunRoom, 60);
  EXPECT_FLOAT_EQ(b->props->imageIndex, 1);
  EXPECT_FLOAT_EQ(s->imageIndex, 0);
  EXPECT_FLOAT_EQ(layer->xOffset, 2);
  EXPECT_FLOAT_EQ(layer->yOffset, -1);
  // Legacy slots scroll whether visible or not, views or not.
  Room_ScrollBackgrounds(g_RunRoom);
  EXPECT_FLOAT_EQ(g_RunRoom->backgrounds[3].x, 4);
  box->instanceFlags &= ~uint32_t(INSTANCE_FLAG_DEACTIVATED);
}

TEST_F(RoomAnimationTest, TimedSpriteFramesMoveAFramePositionThroughTheirKeyframes) {
  // Sprite 0 gets a ping-pong frame sequence of 8 head units: four keyframes of 2.
  CSprite* sprite = Sprite_Get(0);
  CSequence* q = CSequenceManager::CreateSequence();
  q->length = 8;
  q->loopmode = 2;
  CSequenceBaseTrack* track = Track_Create(TRACK_SPRITE_FRAMES);
  q->PushTrack(track);
  for (int i = 0; i < 4; ++i) {
    auto* key = new CSpriteFramesTrackKey();
    key->imageIndex = i;
    auto* map = new KeyChannelMap(1);
    map->Insert(0, key);
    ASSERT_TRUE(track->keyframeStore->AddKeyframe(float(2 * i), 2, false, false, map));
  }
  sprite->sequence = q;
  auto* s = static_cast<CSpriteElement*>(Layer_NewElement(LAYER_ELEMENT_SPRITE));
  s->spriteIndex = 0;
  s->imageSpeed = 4;  // 15 a second at 60 steps, four times: one head unit a step
  Layer_AddElement(g_RunRoom, layer, s, false);
  struct Step {
    float position, image, direction;
  };
  const Step steps[] = {{1, 0, 1}, {2, 1, 1}, {3, 1, 1}, {4, 2, 1}, {5, 2, 1}, {6, 3, 1}, {7, 3, 1},
                        {8, 3, -1}, {7, 3, -1}, {6, 3, -1}, {5, 2, -1}};
  for (const Step& e : steps) {
    Room_UpdateLayers(g_RunRoom, 60);
    EXPECT_FLOAT_EQ(s->framePosition, e.position);
    EXPECT_FLOAT_EQ(s->imageIndex, e.image) << "at " << e.position;
    EXPECT_FLOAT_EQ(s->frameDirection, e.direction) << "at " << e.position;
  }
  // layer_sprite_index puts the frame position as far into the keyframes, wrapping the index.
  int id = -1;
  ASSERT_TRUE(BuiltinFunction_Find("layer_sprite_index", &id));
  for (auto [index, image, position] : {std::tuple{1.5, 1.5f, 3.0f}, std::tuple{5.5, 1.5f, 3.0f}, std::tuple{-1.0, 3.0f, 6.0f}}) {
    RValue args[2], result;
    args[0].ConstructFromDouble(s->id);
    args[1].ConstructFromDouble(index);
    result.ConstructUndefined();
    BuiltinFunction_Entry(id)->routine(result, nullptr, nullptr, 2, args);
    EXPECT_FLOAT_EQ(s->imageIndex, image) << index;
    EXPECT_FLOAT_EQ(s->framePosition, position) << index;
  }
  sprite->sequence = nullptr;
  Sequences_Shutdown();
}

}  // namespace
