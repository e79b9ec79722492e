// Instance motion and animation: direction and speed against hspeed and vspeed, animation with
// Animation End in both behaviours, friction and gravity, following paths with their end actions.
#include <gtest/gtest.h>

#include "runtime/clock/game_clock.h"
#include "runtime/data/general_info.h"
#include "runtime/ds/ds_map.h"
#include "runtime/sequences/playback/evaluation.h"
#include "runtime/sequences/playback/sequence_hooks.h"
#include "runtime/sequences/sequence.h"
#include "runtime/world/layers/layer.h"
#include "runtime/world/layers/layer_elements.h"
#include "runtime/world/rooms/room.h"
#include "runtime/world/motion/instance_motion.h"
#include "runtime/world/paths/path.h"
#include "tests/world/dispatch_fixture.h"

using namespace dispatchtest;

namespace {

enum { kAnimationEnd = 7, kEndOfPath = 8 };

class MotionTest : public DispatchTest {
 protected:
  void SetUp() override {
    DispatchTest::SetUp();
    LoadObjects({{"obj_mover", {{EVENT_OTHER, kAnimationEnd}, {EVENT_OTHER, kEndOfPath}}, -1, 0}});
    GeneralInfo_Get().newerBehaviour = false;
    Clock_SetTargetFps(60);  // the game speed of a room-speed game
    in = New(0, 10, 10);  // the room's one instance
  }
  void TearDown() override {
    Clock_SetTargetFps(60);
    Path_FreeAll();
    DispatchTest::TearDown();
  }
  // A straight open path from (0, 0) to (100, 0).
  static int32_t Line() {
    const int32_t p = Path_Add();
    Path_Get(p)->SetClosed(false);
    Path_Get(p)->AddPoint(0, 0, 100);
    Path_Get(p)->AddPoint(100, 0, 100);
    return p;
  }
  // Steps the motion n times; the number of End Of Path events.
  int Steps(int n) {
    for (int i = 0; i < n; ++i) Instance_StepMotion();
    int ends = 0;
    for (const std::string& e : TakeLog()) ends += e == "100001:7/8";
    return ends;
  }
  CInstance* in = nullptr;
};

TEST_F(MotionTest, DirectionAndSpeedFollowTheMotionVector) {
  struct Case {
    float hspeed, vspeed, direction, speed;
  } toDirection[] = {{3, -4, 53.130104f, 5}, {0, 0, 0, 0}, {0, 3, 270, 3}, {-2, 0, 180, 2}, {1, 1, 315, 1.4142135f}};
  for (const Case& c : toDirection) {
    in->hspeed = c.hspeed;
    in->vspeed = c.vspeed;
    in->UpdateDirectionSpeed();
    EXPECT_FLOAT_EQ(in->direction, c.direction) << c.hspeed << "," << c.vspeed;
    EXPECT_FLOAT_EQ(in->speed, c.speed) << c.hspeed << "," << c.vspeed;
  }
  in->direction = 90;
  in->speed = 2;
  in->UpdateHVSpeed();
  EXPECT_EQ(in->hspeed, 0);  // a tiny cosine snaps to 0
  EXPECT_EQ(in->vspeed, -2);
  // motion_add adds vectors.
  in->hspeed = in->vspeed = 0;
  in->AddMotion(90, 2);
  in->AddMotion(0, 2);
  EXPECT_FLOAT_EQ(in->direction, 45);
  EXPECT_FLOAT_EQ(in->speed, 2.828427f);
}

TEST_F(MotionTest, AnimationWrapsWithAnimationEnd) {
  in->image_speed = 1;
  std::vector<float> frames;
  for (int i = 0; i < 4; ++i) {
    Instance_StepAnimation();
    frames.push_back(in->image_index);
  }
  EXPECT_EQ(frames, (std::vector<float>{1, 2, 3, 0}));
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"100001:7/7"}));
  EXPECT_EQ(in->xprevious, 10);
  // Backwards it wraps to the last frame.
  in->image_speed = -1;
  Instance_StepAnimation();
  EXPECT_EQ(in->image_index, 3);
  EXPECT_EQ(TakeLog().size(), 1u);
  // A sprite that does not exist has no frames: the index stays and the event runs every step.
  in->spriteIndex = 42;
  in->image_index = 2;
  in->image_speed = 0;
  Instance_StepAnimation();
  Instance_StepAnimation();
  EXPECT_EQ(in->image_index, 2);
  EXPECT_EQ(TakeLog().size(), 2u);
}

// "element|message" of each sprite-message broadcast.
std::vector<std::string>& SpriteBroadcasts() {
  static std::vector<std::string> seen;
  return seen;
}

TEST_F(MotionTest, FrameAnimationQueuesTheSpriteMessagesItCrosses) {
  GeneralInfo_Get().newerBehaviour = true;
  CSprite* sprite = Sprite_Get(0);
  sprite->playbackSpeed = 1;
  sprite->playbackSpeedType = 1;  // a frame per step
  CSequence* frames = CSequenceManager::CreateSequence();
  frames->length = 4;
  frames->loopmode = 1;
  frames->playbackSpeed = 1;
  frames->playbackSpeedType = 1;
  auto* key = new CMessageEventKey();
  key->eventCount = 1;
  key->events = static_cast<char**>(MM_ALLOC(sizeof(char*), true));
  key->events[0] = static_cast<char*>(MM_ALLOC(4, false));
  memcpy(key->events[0], "two", 4);
  key->channel = 0;
  auto* map = new KeyChannelMap(1);
  map->Insert(0, key);
  ASSERT_TRUE(frames->messageEventKeyframes->AddKeyframe(2, 0.1f, false, false, map));
  sprite->sequence = frames;
  SpriteBroadcasts().clear();
  Sequence_Hooks().broadcastMessage = [] {
    CDS_Map* m = DSMap_Get(Sequence_EventData());
    std::string line;
    for (const char* name : {"element_id", "message"}) {
      RValue k;
      RValue::InitString(k, name);
      const DSMapEntry* e = m ? m->Find(k) : nullptr;
      RValue::FreeIfOwning(k);
      if (!e) line += "?";
      else if (e->value.Kind() == VALUE_STRING) line += RValue::GetString(e->value);
      else line += std::to_string(int(e->value.val)) + "|";
    }
    SpriteBroadcasts().push_back(line);
  };
  const auto dispatched = [] {
    Sequence_DispatchSpriteEvents();
    Sequence_ClearSpriteEvents();
    std::vector<std::string> seen = SpriteBroadcasts();
    SpriteBroadcasts().clear();
    return seen;
  };

  // An instance shown by layer element 77: frame 1.5 -> 2.5 crosses the key, 2.5 -> 3.5 does not.
  CInstanceElement shown;
  shown.id = 77;
  shown.instance = in;
  g_RunRoom->layers.instanceMap.Insert(in->id, &shown);
  in->image_speed = 1;
  in->image_index = 1.5f;
  Instance_StepAnimation();
  EXPECT_EQ(dispatched(), (std::vector<std::string>{"77|two"}));
  Instance_StepAnimation();
  EXPECT_EQ(dispatched(), (std::vector<std::string>{}));
  g_RunRoom->layers.instanceMap.Remove(in->id);

  // A sprite element on a layer, with its own id.
  CRoom room;
  CLayer layer;
  CSpriteElement element;
  element.id = 88;
  element.spriteIndex = 0;
  element.framePosition = 1.5f;  // a sprite with timed frames moves its frame position
  element.layer = &layer;
  layer.elementHead = &element;
  room.layers.head = &layer;
  Room_UpdateLayers(&room, 60);
  EXPECT_EQ(element.framePosition, 2.5f);
  EXPECT_EQ(dispatched(), (std::vector<std::string>{"88|two"}));
  layer.elementHead = nullptr;
  room.layers.head = nullptr;

  sprite->sequence = nullptr;
  Sequence_Hooks() = SequenceHooks{};
  Sequences_Shutdown();
}

TEST_F(MotionTest, NewerBehaviourAnimatesBySpriteSpeed) {
  GeneralInfo_Get().newerBehaviour = true;
  CSprite* s = Sprite_Get(0);
  s->playbackSpeed = 15;
  s->playbackSpeedType = 0;  // frames per second, at 60 steps per second
  in->image_speed = 1;
  Instance_StepAnimation();
  EXPECT_FLOAT_EQ(in->image_index, 0.25f);
  s->playbackSpeedType = 1;  // frames per step
  s->playbackSpeed = 0.5f;
  in->image_speed = 2;
  Instance_StepAnimation();
  EXPECT_FLOAT_EQ(in->image_index, 1.25f);
  Clock_SetTargetFps(0);
  s->playbackSpeedType = 0;
  Instance_StepAnimation();
  EXPECT_FLOAT_EQ(in->image_index, 1.25f);
}

TEST_F(MotionTest, FrictionStopsAtZeroAndGravityPulls) {
  in->direction = 0;
  in->speed = 1.2f;
  in->friction = 0.5f;
  in->UpdateHVSpeed();
  std::vector<float> speeds;
  for (int i = 0; i < 4; ++i) {
    in->ApplyFrictionAndGravity();
    speeds.push_back(in->speed);
  }
  ASSERT_EQ(speeds.size(), 4u);
  EXPECT_NEAR(speeds[0], 0.7f, 1e-6);
  EXPECT_NEAR(speeds[1], 0.2f, 1e-6);
  EXPECT_EQ(speeds[2], 0);
  EXPECT_EQ(speeds[3], 0);
  // A negative friction accelerates.
  in->speed = 1;
  in->friction = -0.5f;
  in->ApplyFrictionAndGravity();
  EXPECT_FLOAT_EQ(in->speed, 1.5f);
  in->friction = 0;
  in->speed = 0;
  in->UpdateHVSpeed();
  in->gravity = 1;
  in->gravity_direction = 270;
  for (int i = 0; i < 3; ++i) Instance_StepMotion();
  EXPECT_EQ(in->vspeed, 3);
  EXPECT_NEAR(in->hspeed, 0, 1e-6);  // cos(270) is not quite 0 in single precision
  EXPECT_EQ(in->y, 10 + 1 + 2 + 3);
  EXPECT_EQ(in->direction, 270);
}

TEST_F(MotionTest, PathsEndByTheirEndAction) {
  const int32_t line = Line();
  // Stop: position 1, no path, End Of Path once; the instance ends at the path's end.
  in->StartPath(line, 4, 1, 0, true, 0);
  EXPECT_EQ(Steps(40), 1);
  EXPECT_EQ(in->pathBlock->pathPosition, 1);
  EXPECT_EQ(in->pathBlock->pathIndex, -1);
  EXPECT_FLOAT_EQ(in->x, 110);
  EXPECT_EQ(in->speed, 0);
  // Restart: End Of Path at every end, back to the start.
  in->SetPosition(10, 10);
  in->StartPath(line, 4, 1, 0, true, 1);
  EXPECT_EQ(Steps(60), 2);
  EXPECT_EQ(in->pathBlock->pathIndex, line);
  EXPECT_LT(in->x, 60);
  // Continue: the start moves on by the path's end-to-start offset each time.
  in->SetPosition(10, 10);
  in->StartPath(line, 4, 1, 0, true, 2);
  EXPECT_EQ(Steps(60), 2);
  EXPECT_EQ(in->pathBlock->pathStartX, 210);
  EXPECT_GT(in->x, 210);
  // Reverse: back and forth, the speed's sign turning at each end.
  in->SetPosition(10, 10);
  in->StartPath(line, 4, 1, 0, true, 3);
  EXPECT_EQ(Steps(30), 1);
  EXPECT_LT(in->pathBlock->pathSpeed, 0);
  EXPECT_EQ(Steps(30), 1);
  EXPECT_GT(in->pathBlock->pathSpeed, 0);
  // Scaled by 2 and turned by 90 degrees: the line goes up twice as far.
  in->SetPosition(0, 0);
  in->StartPath(line, 8, 2, 90, true, 0);
  EXPECT_EQ(Steps(60), 1);
  EXPECT_NEAR(in->x, 0, 1e-3);
  EXPECT_NEAR(in->y, -200, 1e-3);
}

TEST_F(MotionTest, StartPathPlacesTheInstanceOrStartsNothing) {
  const int32_t line = Line();
  // Absolute with a negative speed: at the path's last point, moving back.
  in->StartPath(line, -2, 1, 0, false, 0);
  EXPECT_EQ(in->x, 100);
  EXPECT_EQ(in->y, 0);
  EXPECT_EQ(in->pathBlock->pathPosition, 1);
  Steps(1);
  EXPECT_FLOAT_EQ(in->x, 98);
  EXPECT_EQ(in->direction, 180);  // the path step points the motion along the path
  EXPECT_EQ(in->hspeed, 0);
  // A negative scale or a path of length 0 starts nothing.
  in->StartPath(line, 2, -1, 0, true, 0);
  EXPECT_EQ(in->pathBlock->pathIndex, -1);
  const int32_t dot = Path_Add();
  Path_Get(dot)->AddPoint(5, 5, 100);
  in->StartPath(dot, 2, 1, 0, true, 0);
  EXPECT_EQ(in->pathBlock->pathIndex, -1);
  in->StartPath(77, 2, 1, 0, true, 0);
  EXPECT_EQ(in->pathBlock->pathIndex, -1);
  EXPECT_FALSE(in->AdvancePath());
}

}  // namespace
