// The collision query builtins: targets, notme, the placement queries leaving the caller as it
// was, the handle rule with its messages, and the _list forms.
#include <gtest/gtest.h>

#include "runtime/ds/builtins/ds_builtins.h"
#include "runtime/ds/ds_list.h"
#include "runtime/world/collision/collision_queries.h"
#include "runtime/world/instances/instance_life.h"
#include "tests/world/game_builtins_fixture.h"

namespace {

using gametest::ArrayOf;
using gametest::InstanceRef;
using gametest::Num;
using gametest::Ref;

class CollisionQueriesTest : public gametest::GameBuiltinsTest {
 protected:
  // obj_a (0), its child obj_child (1) and obj_b (2); a at (0, 0), c at (20, 0), b at (40, 0),
  // each a 10x10 box.
  void SetUpWorld() {
    LoadObjects({{"obj_a", {}, -1, 0}, {"obj_child", {}, 0, 0}, {"obj_b", {}, -1, 0}});
    a = New(0, 0, 0);
    c = New(1, 20, 0);
    b = New(2, 40, 0);
  }
  static std::vector<int32_t> ListIds(int32_t list) {
    std::vector<int32_t> out;
    CDS_List* l = DSList_Get(list);
    for (int32_t i = 0; l && i < l->count; ++i) out.push_back(Found(l->items[i]));
    return out;
  }
  CInstance *a = nullptr, *b = nullptr, *c = nullptr;
};

TEST_F(CollisionQueriesTest, TargetsDescendantsIdsAndNotme) {
  SetUpWorld();
  const int32_t ac[] = {a->id, c->id};
  // An object finds its descendants' instances too; the first hit is the earliest in the room.
  const int32_t first = Found(Call("collision_rectangle", a, {Num(0), Num(0), Num(30), Num(5), Num(0), Num(0), Num(0)}));
  EXPECT_EQ(first, ac[0]);
  EXPECT_EQ(Found(Call("collision_rectangle", a, {Num(0), Num(0), Num(30), Num(5), Num(2), Num(0), Num(0)})), -4);
  // notme never returns the caller, even when the shape covers it.
  const std::vector<RValue> around = {Num(-5), Num(-5), Num(15), Num(15), Num(-3), Num(0)};
  auto withNotme = [&](bool notme) {
    std::vector<RValue> args = around;
    args.push_back(Num(notme));
    return Found(Call("collision_rectangle", a, args));
  };
  EXPECT_EQ(withNotme(true), -4);
  EXPECT_EQ(withNotme(false), a->id);
  // By id: that instance only.
  EXPECT_EQ(Found(Call("collision_point", a, {Num(45), Num(5), Num(b->id), Num(0), Num(0)})), b->id);
  EXPECT_EQ(Found(Call("collision_point", a, {Num(45), Num(5), Num(a->id), Num(0), Num(0)})), -4);
  EXPECT_EQ(Found(Call("collision_line", a, {Num(0), Num(5), Num(55), Num(5), Num(2), Num(0), Num(0)})), b->id);
  EXPECT_EQ(Found(Call("instance_position", a, {Num(45), Num(5), Num(-3)})), b->id);
  // Deactivated instances are never found; neither is anything without a room.
  b->SetDeactivated(true);
  EXPECT_EQ(Found(Call("instance_position", a, {Num(45), Num(5), Num(-3)})), -4);
  EXPECT_EQ(Found(Call("collision_line", a, {Num(0), Num(5), Num(55), Num(5), Num(2), Num(0), Num(0)})), -4);
  b->SetDeactivated(false);
  g_RunRoom = nullptr;
  EXPECT_EQ(Found(Call("collision_point", a, {Num(45), Num(5), Num(-3), Num(0), Num(0)})), -4);
  g_RunRoom = collisiontest::TheRoom();
}

TEST_F(CollisionQueriesTest, ACircleIsTheEllipseOfItsBoundingSquare) {
  SetUpWorld();
  struct Probe {
    float x, y, r;
  } probes[] = {{5, 5, 1}, {15, 5, 4.9f}, {15, 5, 5.1f}, {-3, -3, 4.3f}, {-3, -3, 4.2f}, {35, 12, 7}, {60, 5, 3}};
  for (const Probe& p : probes)
    for (bool notme : {false, true}) {
      const int32_t circle =
          Found(Call("collision_circle", a, {Num(p.x), Num(p.y), Num(p.r), Num(-3), Num(1), Num(notme)}));
      const int32_t ellipse = Found(Call("collision_ellipse", a, {Num(p.x - p.r), Num(p.y - p.r), Num(p.x + p.r),
                                                                  Num(p.y + p.r), Num(-3), Num(1), Num(notme)}));
      EXPECT_EQ(circle, ellipse) << p.x << "," << p.y << " r " << p.r << " notme " << notme;
    }
  EXPECT_EQ(Found(Call("collision_circle", a, {Num(5), Num(5), Num(1), Num(-3), Num(1), Num(0)})), a->id);
  EXPECT_EQ(Found(Call("collision_circle", a, {Num(60), Num(5), Num(3), Num(-3), Num(1), Num(0)})), -4);
}

// A probe by id where the caller stands, between two plain boxes, is answered by the boxes alone;
// it must give what the general test gives (the same probe against the object, which searches
// the instances), at the edges of the pixel-centre rule, with whole-number bounds, and for a
// turned caller (which takes the general way).
TEST_F(CollisionQueriesTest, AProbeWhereTheCallerStandsAgreesWithTheGeneralTest) {
  SetUpWorld();  // c's box: 20 .. 30 on both axes' first 10 pixels
  const float offsets[] = {9.9f, 10.0f, 10.49f, 10.5f, 10.51f, 11.0f, 29.4f, 29.49f, 29.5f, 29.51f, 30.0f};
  for (bool whole : {false, true}) {
    WholeNumberBounds(whole);
    Sprite_RefreshInstanceBBoxes(c->spriteIndex);  // every box again, under these bounds
    for (float angle : {0.0f, 30.0f})
      for (float x : offsets)
        for (float y : {-9.6f, -9.4f, 0.0f, 9.5f}) {
          a->SetImageAngle(angle);
          a->SetPosition(x, y);
          const bool byId = Flag(Call("place_meeting", a, {Num(x), Num(y), Num(c->id)}));
          a->SetPosition(x, y);
          const bool byObject = Flag(Call("place_meeting", a, {Num(x), Num(y), Num(1)}));
          EXPECT_EQ(byId, byObject) << "x " << x << " y " << y << " angle " << angle << " whole " << whole;
          EXPECT_FALSE(a->instanceFlags & INSTANCE_FLAG_BBOX_DIRTY);
        }
  }
  // Both answers are not always the same value: the table meets both.
  WholeNumberBounds(false);
  Sprite_RefreshInstanceBBoxes(c->spriteIndex);
  a->SetImageAngle(0);
  a->SetPosition(10.49f, 0);
  EXPECT_FALSE(Flag(Call("place_meeting", a, {Num(10.49f), Num(0), Num(c->id)})));
  a->SetPosition(10.5f, 0);
  EXPECT_TRUE(Flag(Call("place_meeting", a, {Num(10.5f), Num(0), Num(c->id)})));
}

TEST_F(CollisionQueriesTest, PlacementQueriesLeaveTheCallerAsItWas) {
  SetUpWorld();
  auto state = [](CInstance* in) {
    return std::vector<float>{in->x, in->y, in->bboxLeft, in->bboxTop, in->bboxRight, in->bboxBottom,
                              float(CollisionTree_RefreshList().Contains(in)),
                              float(CollisionTree_CandidateList().Contains(in))};
  };
  a->RefreshBBox(true);
  CollisionTree_FlushRefreshList();
  const std::vector<float> before = state(a);
  EXPECT_EQ(Found(Call("instance_place", a, {Num(15), Num(0), Num(1)})), c->id);
  EXPECT_EQ(state(a), before);
  EXPECT_EQ(Found(Call("instance_place", a, {Num(100), Num(100), Num(1)})), -4);
  EXPECT_EQ(state(a), before);
  EXPECT_TRUE(Flag(Call("place_meeting", a, {Num(15), Num(0), Num(c->id)})));
  EXPECT_EQ(state(a), before);
  // -1 is the caller's own id, written back into the argument: never a hit.
  EXPECT_FALSE(Flag(Call("place_meeting", a, {Num(0), Num(0), Num(-1)})));
  EXPECT_EQ(lastArgs[2].val, double(a->id));

  // place_free looks at solid instances only; place_empty at every one (or the object given).
  EXPECT_TRUE(Flag(Call("place_free", a, {Num(15), Num(0)})));
  c->SetSolid(true);
  EXPECT_FALSE(Flag(Call("place_free", a, {Num(15), Num(0)})));
  c->SetSolid(false);
  EXPECT_FALSE(Flag(Call("place_empty", a, {Num(15), Num(0)})));
  EXPECT_TRUE(Flag(Call("place_empty", a, {Num(100), Num(100)})));
  EXPECT_TRUE(Flag(Call("place_empty", a, {Num(15), Num(0), Num(2)})));
  EXPECT_EQ(state(a), before);
  // Where it stands after a move its box has not followed yet: the test is at the new box, which
  // stays (with the tree's work lists as the move left them); a test elsewhere puts it back so.
  a->SetPosition(15, 0);
  EXPECT_TRUE(Flag(Call("place_meeting", a, {Num(15), Num(0), Num(c->id)})));
  EXPECT_FALSE(a->instanceFlags & INSTANCE_FLAG_BBOX_DIRTY);
  const std::vector<float> moved = state(a);
  EXPECT_EQ(moved[2], before[2] + 15);
  EXPECT_TRUE(CollisionTree_RefreshList().Contains(a));
  EXPECT_FALSE(Flag(Call("place_meeting", a, {Num(100), Num(100), Num(c->id)})));
  EXPECT_EQ(state(a), moved);
  EXPECT_TRUE(Flag(Call("place_meeting", a, {Num(15), Num(0), Num(c->id)})));
  EXPECT_EQ(state(a), moved);
  // Not from a struct.
  auto* structSelf = reinterpret_cast<CInstance*>(Struct_Allocate(4, VALUE_UNSET, OBJECT_KIND_STRUCT));
  EXPECT_EQ(Raised([&] { Call("instance_place", structSelf, {Num(15), Num(0), Num(1)}); }),
            "current self is not an instance");
}

TEST_F(CollisionQueriesTest, HandlesAreArraysTilemapsOrTargetsAndAnythingElseIsReported) {
  SetUpWorld();
  // Element by element, the first hit in array order.
  RValue bThenC = ArrayOf({Num(2), InstanceRef(c)});
  RValue cThenB = ArrayOf({InstanceRef(c), Num(2)});
  RValue empty = ArrayOf({});
  const std::vector<RValue> box = {Num(15), Num(0), Num(45), Num(5)};
  auto rect = [&](const RValue& handle) {
    std::vector<RValue> args = box;
    args.insert(args.end(), {handle, Num(0), Num(0)});
    return Found(Call("collision_rectangle", a, args));
  };
  EXPECT_EQ(rect(bThenC), b->id);
  EXPECT_EQ(rect(cThenB), c->id);
  EXPECT_EQ(rect(empty), -4);
  EXPECT_EQ(rect(Ref(2, REFTYPE_OBJECT)), b->id);
  for (RValue* v : {&bThenC, &cThenB, &empty}) RValue::FreeIfOwning(*v);
  // A reference of another kind names the builtin (or the shared text) and its type.
  const RValue list = Ref(0, REFTYPE_DS_LIST);
  EXPECT_EQ(Raised([&] { Call("collision_point", a, {Num(5), Num(5), list, Num(0), Num(0)}); }),
            "collision_point being called with handle that isn't a tilemap, instance or object 33554433\n");
  EXPECT_EQ(Raised([&] { Call("collision_circle", a, {Num(5), Num(5), Num(2), list, Num(0), Num(0)}); }),
            "Collision test being called with handle that isn't a tilemap, instance or object 33554433\n");
  EXPECT_EQ(Raised([&] { Call("instance_place", a, {Num(5), Num(5), list}); }),
            "Collision test being called with handle that isn't a tilemap, instance or object 33554433\n");
}

// The tree's entries reach past the boxes and its shape follows the order of the moves; neither
// shows in what a query finds: the first hit is the one earliest in the room, a list comes in the
// room's order, and a box a pixel or two clear of the shape is not met.
TEST_F(CollisionQueriesTest, FirstHitsAreTheRoomsEarliestWhateverTheTreesShape) {
  SetUpWorld();
  // 40 instances of obj_b in a row, 4 pixels apart, then moved back and forth in a scrambled
  // order so that they are filed again in an order of their own.
  std::vector<CInstance*> row;
  for (int n = 0; n < 40; ++n) row.push_back(New(2, 100 + 4.0f * float(n), 100));
  for (int round = 0; round < 3; ++round)
    for (int n = 0; n < 40; ++n) {
      CInstance* in = row[size_t((n * 17 + round * 7) % 40)];
      in->SetPosition(in->x + 60, in->y + 60);
      Call("collision_rectangle", a, {Num(0), Num(0), Num(1), Num(1), Num(2), Num(0), Num(0)});  // re-files
      in->SetPosition(in->x - 60, in->y - 60);
    }
  // Boxes at 100 + 4n .. 110 + 4n: x 149 to 151 meets n = 10 to 12, x 151 n = 11 and 12.
  EXPECT_EQ(Found(Call("collision_rectangle", a, {Num(149), Num(101), Num(151), Num(105), Num(2), Num(0), Num(0)})),
            row[10]->id);
  EXPECT_EQ(Found(Call("collision_line", a, {Num(151), Num(90), Num(151), Num(120), Num(-3), Num(0), Num(0)})),
            row[11]->id);
  // a placed at 151 meets n = 11 to 15 (its box 151 .. 161); obj_b and all answer the same.
  EXPECT_EQ(Found(Call("instance_place", a, {Num(151), Num(100), Num(2)})), row[11]->id);
  EXPECT_EQ(Found(Call("instance_place", a, {Num(151), Num(100), Num(-3)})), row[11]->id);
  // Destroying the earliest moves the answer to the next one in the room.
  Call("instance_destroy", row[11], {});
  EXPECT_EQ(Found(Call("instance_place", a, {Num(151), Num(100), Num(2)})), row[12]->id);
  const int32_t list = DSList_CreateIndex();
  Call("collision_rectangle_list", a, {Num(151), Num(101), Num(158), Num(105), Num(2), Num(0), Num(0), Num(list), Num(0)});
  EXPECT_EQ(ListIds(list), (std::vector<int32_t>{row[12]->id, row[13]->id, row[14]->id}));
  // A one-pixel move stays inside the entry's margin, and the box itself is what a query meets.
  const auto meets = [&](float x) {  // b alone: 40 .. 50
    return Found(Call("collision_rectangle", a, {Num(x), Num(1), Num(x + 1), Num(5), Num(2), Num(0), Num(0)}));
  };
  EXPECT_EQ(meets(51), -4);
  b->SetPosition(b->x + 3, b->y);  // 43 .. 53
  EXPECT_EQ(meets(51), b->id);
  b->SetPosition(b->x - 6, b->y);  // 37 .. 47
  EXPECT_EQ(meets(48), -4);
  EXPECT_EQ(meets(37), b->id);
}

TEST_F(CollisionQueriesTest, ListFormsAppendInDistanceOrderWhenAsked) {
  SetUpWorld();
  const int32_t list = DSList_CreateIndex();
  DSList_Get(list)->Add(Num(7));  // appended to, never cleared
  // Around the centre (15, 2.5): c is nearer than a.
  const RValue n = Call("collision_rectangle_list",
                        a, {Num(0), Num(0), Num(30), Num(5), Num(0), Num(0), Num(0), Num(list), Num(1)});
  EXPECT_EQ(n.val, 2.0);
  EXPECT_EQ(ListIds(list), (std::vector<int32_t>{7, c->id, a->id}));
  // From a line's first end, a comes first.
  Call("collision_line_list", a, {Num(0), Num(5), Num(55), Num(5), Num(-3), Num(0), Num(0), Num(list), Num(1)});
  EXPECT_EQ(ListIds(list), (std::vector<int32_t>{7, c->id, a->id, a->id, c->id, b->id}));
  // Instances end up in the list as references.
  EXPECT_EQ(DSList_Get(list)->items[1].Kind(), uint32_t(VALUE_REF));
  EXPECT_EQ(Call("instance_place_list", a, {Num(15), Num(0), Num(-3), Num(list), Num(0)}).val, 1.0);
  EXPECT_EQ(Raised([&] { Call("collision_point_list", a, {Num(5), Num(5), Num(-3), Num(0), Num(0), Num(99), Num(0)}); }),
            "Data structure with index does not exist.");
}

}  // namespace
