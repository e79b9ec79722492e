// The movement commands and instance searches of the game builtins: moving to and out of contact,
// bouncing, snapping, random placement, the nearest and furthest instance and instance counts;
// and the destroying of a layer's instances whose events destroy the layer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <random>
#include <utility>
#include <vector>

#include "runtime/world/instances/instance_walk.h"
#include "tests/world/game_builtins_fixture.h"

namespace {

using gametest::Num;

class InstanceCommandsTest : public gametest::GameBuiltinsTest {
 protected:
  // obj_mover (0), the solid obj_wall (1), obj_child (2, a child of obj_mover); 10x10 boxes.
  void SetUpWorld() {
    auto solid = [](datafile::ObjectSpec& s) { s.solid = true; };
    LoadObjects({{"obj_mover", {}, -1, 0}, {"obj_wall", {}, -1, 0, false, {}, solid}, {"obj_child", {}, 0, 0}});
  }
  static void Place(CInstance* in, float x, float y) {
    in->SetPosition(x, y);
    in->xprevious = x;
    in->yprevious = y;
  }
};

TEST_F(InstanceCommandsTest, MovingToContactStopsTouchingAndMovingOutStopsAtTheFirstFreePlace) {
  SetUpWorld();
  New(1, 30, 0);                      // solid wall, box [30, 40]
  CInstance* post = New(2, 5, 30);  // not solid, below the mover's path down
  CInstance* m = New(0, 0, 0);
  struct Case {
    const char* builtin;
    float startX, direction, maximum;
    float endX, endY;
  } cases[] = {
      {"move_contact_solid", 0, 0, 0, 20, 0},     // 0: up to 1000 steps, ends touching
      {"move_contact_solid", 0, 0, 2.5f, 2, 0},   // 2.5 rounds to 2 steps
      {"move_contact_solid", 0, 0, 3.5f, 4, 0},   // 3.5 to 4
      {"move_contact_solid", 25, 0, 0, 25, 0},    // starts overlapping: stays
      {"move_contact_solid", 0, 270, 30, 0, 30},  // the post is not solid
      {"move_contact_all", 0, 270, 30, 0, 20},    // but it is an instance
      {"move_outside_all", 25, 0, 0, 40, 0},      // out of the wall's right side
      {"move_outside_solid", 0, 0, 0, 0, 0},      // starts free: stays
  };
  for (const Case& c : cases) {
    Place(m, c.startX, 0);
    Call(c.builtin, m, {Num(c.direction), Num(c.maximum)});
    EXPECT_NEAR(m->x, c.endX, 1e-4) << c.builtin << " from " << c.startX << " max " << c.maximum;
    EXPECT_NEAR(m->y, c.endY, 1e-4) << c.builtin << " from " << c.startX << " max " << c.maximum;
  }
  (void)post;
}

TEST_F(InstanceCommandsTest, BouncingReversesWhatTheNextStepRunsInto) {
  SetUpWorld();
  New(1, 30, 0);    // a wall right of the mover
  New(1, 30, 40);   // a block diagonally below-right of a mover at (20, 30)
  CInstance* m = New(0, 0, 0);
  // Against a vertical wall only hspeed turns.
  Place(m, 20, 0);
  m->SetHSpeed(4);
  m->SetVSpeed(-2);
  Call("move_bounce_solid", m, {Num(0)});
  EXPECT_FLOAT_EQ(m->hspeed, -4);
  EXPECT_FLOAT_EQ(m->vspeed, -2);
  // At an outer corner where only the diagonal step is blocked, both turn.
  Place(m, 20, 30);
  m->SetHSpeed(4);
  m->SetVSpeed(4);
  Call("move_bounce_solid", m, {Num(0)});
  EXPECT_FLOAT_EQ(m->hspeed, -4);
  EXPECT_FLOAT_EQ(m->vspeed, -4);
  // Advanced: the free directions on both sides (-90 and 90) send it straight back.
  Place(m, 20, 0);
  m->SetDirection(0);
  m->SetSpeed(4);
  Call("move_bounce_solid", m, {Num(1)});
  EXPECT_NEAR(m->direction, 180, 1e-3);
  // Nothing in the way: nothing changes.
  Place(m, 200, 200);
  m->SetDirection(30);
  Call("move_bounce_all", m, {Num(1)});
  EXPECT_NEAR(m->direction, 30, 1e-3);
  // Not from a struct.
  auto* structSelf = reinterpret_cast<CInstance*>(Struct_Allocate(4, VALUE_UNSET, OBJECT_KIND_STRUCT));
  EXPECT_EQ(Raised([&] { Call("move_bounce_solid", structSelf, {Num(0)}); }), "current self is not an instance");
}

TEST_F(InstanceCommandsTest, SnappingRoundsHalvesToEven) {
  SetUpWorld();
  CInstance* m = New(0, 0, 0);
  struct Case {
    float x, y, h, v, endX, endY;
  } cases[] = {
      {24, 8, 16, 16, 32, 0},    // 1.5 to 2, 0.5 to 0
      {40, 40, 16, 16, 32, 32},  // 2.5 to 2
      {5, 24, 0, 16, 5, 32},     // a grid of 0 leaves that axis
      {-24, 7, 16, -1, -32, 7},
  };
  for (const Case& c : cases) {
    Place(m, c.x, c.y);
    Call("move_snap", m, {Num(c.h), Num(c.v)});
    EXPECT_EQ(m->x, c.endX) << c.x << "," << c.y;
    EXPECT_EQ(m->y, c.endY) << c.x << "," << c.y;
  }
  Place(m, 0, 0);
  Call("move_towards_point", m, {Num(30), Num(40), Num(10)});
  EXPECT_FLOAT_EQ(m->hspeed, 6);
  EXPECT_FLOAT_EQ(m->vspeed, 8);
}

TEST_F(InstanceCommandsTest, NearestAndFurthestKeepTheFirstOfEqualDistances) {
  SetUpWorld();
  CInstance* right = New(0, 10, 0);
  CInstance* left = New(0, -10, 0);
  CInstance* far = New(2, 0, 30);  // a child counts for its parent
  CInstanceIterator it;
  it.Begin(0, nullptr, nullptr, 0);
  const int32_t firstOfTie = it.Current() == left || it.Current() == right ? it.Current()->id : -1;
  ASSERT_NE(firstOfTie, -1);
  EXPECT_EQ(Found(Call("instance_nearest", right, {Num(0), Num(0), Num(0)})), firstOfTie);
  EXPECT_EQ(Found(Call("instance_furthest", right, {Num(0), Num(0), Num(0)})), far->id);
  EXPECT_EQ(Found(Call("instance_nearest", right, {Num(-9), Num(0), Num(-3)})), left->id);
  // An instance id (or self) is not a target here.
  EXPECT_EQ(Found(Call("instance_nearest", right, {Num(0), Num(0), Num(left->id)})), -4);
  EXPECT_EQ(Found(Call("instance_nearest", right, {Num(0), Num(0), Num(-1)})), -4);
  // Deactivated instances are not considered.
  left->SetDeactivated(true);
  right->SetDeactivated(true);
  EXPECT_EQ(Found(Call("instance_nearest", far, {Num(0), Num(0), Num(0)})), far->id);
}

// Many instances: instance_nearest answers from the cells near the point, and must find what the
// walk of the object's list finds (the first of equal distances included) as instances move by
// every way of moving, are made, destroyed, deactivated and change object, on grid places where
// ties abound, at far and non-finite places, and from points inside and outside the crowd.
TEST_F(InstanceCommandsTest, NearestAmongManyFindsWhatTheWalkOfTheListFinds) {
  SetUpWorld();
  std::mt19937 rng(5);
  std::uniform_int_distribution<int> grid(0, 40);
  std::uniform_real_distribution<float> anywhere(-300.0f, 700.0f);
  const auto place = [&] { return rng() % 3 ? float(grid(rng) * 10) : anywhere(rng); };
  std::vector<CInstance*> live;
  for (int i = 0; i < 120; ++i) live.push_back(New(i % 3 == 2 ? 2 : 0, place(), place()));
  const auto walk = [](float x, float y) {
    CInstance* best = nullptr;
    float bestDistance = FLT_MAX;
    for (auto* node = Object_FindByIndex(0)->instancesWithDescendants.head; node; node = node->next) {
      CInstance* in = node->item;
      if (in->instanceFlags & (INSTANCE_INACTIVE_MASK | INSTANCE_FLAG_OBJECT_CHANGE_PENDING |
                               INSTANCE_FLAG_ACTIVATION_PENDING))
        continue;
      const float dx = in->x - x, dy = in->y - y;
      if (dx * dx + dy * dy < bestDistance) best = in, bestDistance = dx * dx + dy * dy;
    }
    return best ? best->id : -4;
  };
  const float inf = std::numeric_limits<float>::infinity();
  for (int round = 0; round < 400; ++round) {
    CInstance* some = live[rng() % live.size()];
    switch (rng() % 8) {
      case 0: some->SetPosition(place(), place()); break;
      case 1: Call("instance_create_depth", some, {Num(place()), Num(place()), Num(0), Num(rng() % 2 ? 0 : 2)}); break;
      case 2:
        if (live.size() > 40) {
          Call("instance_destroy", some, {});
          live.erase(std::find(live.begin(), live.end(), some));
        }
        break;
      case 3: some->SetDeactivated(!(some->instanceFlags & INSTANCE_FLAG_DEACTIVATED)); break;
      case 4: some->SetPosition(some->x + 0.5f, some->y); break;  // a step within its cell
      case 5: some->SetPosition(rng() % 2 ? inf : 1e30f, some->y); break;
      default: break;
    }
    for (int q = 0; q < 8; ++q) {
      const float x = q == 0 ? anywhere(rng) * 10 : place(), y = q == 1 ? -inf : place();
      ASSERT_EQ(Found(Call("instance_nearest", live[0], {Num(x), Num(y), Num(0)})), walk(x, y))
          << "round " << round << " at " << x << ", " << y;
    }
    // Instances made by instance_create_depth since the last round join the ones tracked.
    live.clear();
    for (auto* node = Object_FindByIndex(0)->instancesWithDescendants.head; node; node = node->next)
      if (!(node->item->instanceFlags & INSTANCE_FLAG_DESTROYED)) live.push_back(node->item);
  }
}

TEST_F(InstanceCommandsTest, CountsTakeInInstancesThatChangedIntoTheObjectThisStep) {
  SetUpWorld();
  CInstance* m = New(0, 0, 0);
  New(2, 0, 0);
  CInstance* wall = New(1, 50, 0);
  EXPECT_EQ(Call("instance_number", m, {Num(0)}).val, 2.0);
  EXPECT_EQ(Call("instance_number", m, {Num(-3)}).val, 3.0);
  EXPECT_EQ(Call("instance_number", m, {Num(wall->id)}).val, 1.0);
  // The wall becomes a child of obj_mover; the lists move only at the flush.
  wall->ChangeObject(2);
  EXPECT_EQ(Call("instance_number", m, {Num(0)}).val, 3.0);
  EXPECT_EQ(Call("instance_number", m, {Num(1)}).val, 0.0);
  EXPECT_EQ(Call("instance_number", m, {Num(-1)}).val, 1.0);
  m->SetDeactivated(true);
  EXPECT_EQ(Call("instance_number", m, {Num(-1)}).val, 0.0);
  EXPECT_EQ(Call("instance_number", m, {Num(0)}).val, 2.0);
  EXPECT_EQ(Call("instance_number", m, {Num(12345)}).val, 0.0);  // no such object
}

// The counts an object keeps of its active instances: they follow new instances and every
// write of an instance's flags word, however it is made.
TEST_F(InstanceCommandsTest, KeptCountsFollowNewInstancesAndEveryFlagWrite) {
  SetUpWorld();
  std::vector<CInstance*> made;
  for (int i = 0; i < 6; ++i) {
    made.push_back(New(i % 2 ? 2 : 0, float(i * 20), 0));  // movers and their children in turn
    EXPECT_EQ(Call("instance_number", made[0], {Num(0)}).val, double(i + 1));
  }
  auto counts = [&] {
    return std::make_pair(Call("instance_number", made[0], {Num(0)}).val, Call("instance_number", made[0], {Num(2)}).val);
  };
  EXPECT_EQ(counts(), std::make_pair(6.0, 3.0));
  made[1]->instanceFlags |= INSTANCE_FLAG_DESTROY_PENDING;  // written straight, as a test or a restore does
  EXPECT_EQ(counts(), std::make_pair(5.0, 2.0));
  made[1]->instanceFlags &= ~uint32_t(INSTANCE_FLAG_DESTROY_PENDING);
  made[2]->instanceFlags = made[2]->instanceFlags | INSTANCE_FLAG_DEACTIVATED;
  EXPECT_EQ(counts(), std::make_pair(5.0, 3.0));
  made[3]->ChangeObject(1);  // changing object: counted for the new object until the flush
  EXPECT_EQ(counts(), std::make_pair(4.0, 2.0));
  EXPECT_EQ(Call("instance_number", made[0], {Num(1)}).val, 1.0);
  for (CInstance* child : {made[1], made[5]}) Call("instance_destroy", child, {});
  EXPECT_EQ(counts(), std::make_pair(2.0, 0.0));
  EXPECT_FALSE(Call("instance_exists", made[0], {Num(2)}).val);
  New(2, 200, 0);
  EXPECT_EQ(counts(), std::make_pair(3.0, 1.0));
  EXPECT_TRUE(Call("instance_exists", made[0], {Num(2)}).val);
}

TEST_F(InstanceCommandsTest, RandomPlacesAreOnTheGridAndAnEmptyRangeLeavesTheInstance) {
  SetUpWorld();
  New(1, 32, 32);  // a solid block on one of the grid places
  CInstance* m = New(0, 0, 0);
  for (int i = 0; i < 30; ++i) {
    Call("move_random", m, {Num(32), Num(32)});
    EXPECT_EQ(std::fmod(m->x, 32.0f), 0.0f);
    EXPECT_EQ(std::fmod(m->y, 32.0f), 0.0f);
    EXPECT_LT(m->x, 90.0f);
    EXPECT_FALSE(m->x == 32 && m->y == 32);
  }
  // A room no wider than the box: nothing to pick from, the instance stays.
  collisiontest::TheRoom()->width = 10;
  Place(m, 3, 4);
  Call("move_random", m, {Num(0), Num(0)});
  EXPECT_EQ(m->x, 3.0f);
  EXPECT_EQ(m->y, 4.0f);
}

// layer_destroy_instances on a layer that the first Destroy event destroys, making another layer
// (in the destroyed one's record) with an instance on it: the walk stops with the layer it was
// on, and the other layer's instance lives.
TEST_F(InstanceCommandsTest, DestroyingALayersInstancesStopsWithTheLayerAnEventDestroyed) {
  LoadObjects({{"obj_doomed", {{EVENT_DESTROY, 0}}, -1, 0}, {"obj_bystander", {}, -1, 0}});
  const double doomed = Call("layer_create", nullptr, {Num(10)}).val;
  CInstance* bystander = New(1);
  for (CInstance* in : {New(0), New(0)}) Call("layer_add_instance", nullptr, {Num(doomed), Num(in->id)});
  bool done = false;
  double made = -1;
  On(0, EVENT_DESTROY, 0, [&](CInstance* self) {
    if (done) return;
    done = true;
    Call("layer_destroy", self, {Num(doomed)});
    made = Call("layer_create", self, {Num(20)}).val;
    Call("layer_add_instance", self, {Num(made), Num(bystander->id)});
  });
  Call("layer_destroy_instances", nullptr, {Num(doomed)});
  ASSERT_GE(made, 0);
  EXPECT_FALSE(bystander->instanceFlags & INSTANCE_GONE_MASK);
  EXPECT_EQ(bystander->layerId, int32_t(made));
}

// layer_destroy of a layer whose instance's Destroy event makes a new instance on that layer: the
// layer is going and takes nothing new, so the new instance goes to a layer at the same depth and
// lives, and the destroy ends (it deleted the layer's head element until none was left, and each
// new instance's Destroy event made another: the event stops itself after a thousand here).
TEST_F(InstanceCommandsTest, ALayerThatIsBeingDestroyedTakesNoNewInstance) {
  LoadObjects({{"obj_phoenix", {{EVENT_DESTROY, 0}}, -1, 0}});
  const double doomed = Call("layer_create", nullptr, {Num(10)}).val;
  Call("layer_add_instance", nullptr, {Num(doomed), Num(New(0)->id)});
  int rebirths = 0;
  int32_t reborn = -1;
  On(0, EVENT_DESTROY, 0, [&](CInstance* self) {
    if (++rebirths > 1000) return;
    reborn = RValue_RefIndex(Call("instance_create_layer", self, {Num(0), Num(0), Num(doomed), Num(0)}));
  });
  Call("layer_destroy", nullptr, {Num(doomed)});
  EXPECT_EQ(rebirths, 1);
  EXPECT_EQ(Call("layer_exists", nullptr, {Num(doomed)}).val, 0.0);
  CInstance* phoenix = CInstance_FindById(reborn);
  ASSERT_NE(phoenix, nullptr);
  EXPECT_FALSE(phoenix->instanceFlags & INSTANCE_GONE_MASK);
  ASSERT_TRUE(phoenix->instanceFlags & INSTANCE_FLAG_ON_LAYER);
  EXPECT_NE(phoenix->layerId, int32_t(doomed));
  EXPECT_EQ(Call("layer_get_depth", nullptr, {Num(phoenix->layerId)}).val, 10.0);
}

}  // namespace
