// The game family: its registration (names, order and argument counts), instance searches and
// creation with their failure results, activation, move_wrap, move_and_collide and game_end.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "runtime/code/builtins.h"
#include "runtime/core/console.h"
#include "runtime/core/variable_ids.h"
#include "runtime/world/instances/game_builtins.h"
#include "runtime/world/instances/game_end.h"
#include "runtime/world/instances/instance_walk.h"
#include "runtime/world/rooms/room.h"
#include "tests/support/meter_refusal.h"
#include "tests/world/each_refusal.h"
#include "tests/world/game_builtins_fixture.h"

namespace {

using gametest::Num;
using gametest::Ref;

class GameFamilyTest : public gametest::GameBuiltinsTest {
 protected:
  // obj_a (0), the solid obj_wall (1), obj_child (2, a child of obj_a); 10x10 boxes.
  void SetUpWorld() {
    auto solid = [](datafile::ObjectSpec& s) { s.solid = true; };
    LoadObjects({{"obj_a", {{EVENT_CREATE, 0}}, -1, 0}, {"obj_wall", {}, -1, 0, false, {}, solid}, {"obj_child", {}, 0, 0}});
  }
};

TEST(GameFamilyRegistration, NamesComeInTheFamilysOrderWithTheirArgumentCounts) {
  const std::vector<std::pair<const char*, int>> expected = {
      {"move_random", 2}, {"place_free", 2}, {"place_empty", 2}, {"place_meeting", 3}, {"place_snapped", 2},
      {"move_snap", 2}, {"move_towards_point", 3}, {"move_contact_solid", 2}, {"move_contact_all", 2},
      {"move_outside_solid", 2}, {"move_outside_all", 2}, {"move_and_collide", 5}, {"move_bounce_solid", 1},
      {"move_bounce_all", 1}, {"move_wrap", 3}, {"motion_set", 2}, {"motion_add", 2}, {"distance_to_point", 2},
      {"distance_to_object", 1}, {"path_start", 4}, {"path_end", 0},
      {"mp_linear_step", 4}, {"mp_linear_path", 5}, {"mp_linear_step_object", 4}, {"mp_linear_path_object", 5},
      {"mp_potential_settings", 4}, {"mp_potential_step", 4}, {"mp_potential_path", 6},
      {"mp_potential_step_object", 4}, {"mp_potential_path_object", 6}, {"mp_grid_create", 6},
      {"mp_grid_destroy", 1}, {"mp_grid_clear_all", 1}, {"mp_grid_clear_cell", 3}, {"mp_grid_clear_rectangle", 5},
      {"mp_grid_add_cell", 3}, {"mp_grid_get_cell", 3}, {"mp_grid_add_rectangle", 5}, {"mp_grid_add_instances", 3},
      {"mp_grid_path", 7}, {"mp_grid_draw", 1}, {"mp_grid_to_ds_grid", 2},
      {"collision_point", 5}, {"collision_point_list", 7}, {"collision_rectangle", 7},
      {"collision_rectangle_list", 9}, {"collision_circle", 6}, {"collision_circle_list", 8},
      {"collision_ellipse", 7}, {"collision_ellipse_list", 9}, {"collision_line", 7}, {"collision_line_list", 9},
      {"instance_find", 2}, {"instance_exists", 1}, {"instance_number", 1}, {"instance_position", 3},
      {"instance_position_list", 5}, {"instance_nearest", 3}, {"instance_furthest", 3}, {"instance_place", 3},
      {"instance_place_list", 5}, {"instance_create_depth", 4}, {"instance_create_layer", 4}, {"instance_copy", 1},
      {"instance_change", 2}, {"instance_destroy", -1}, {"position_empty", 2}, {"position_meeting", 3},
      {"position_destroy", 2}, {"position_change", 4}, {"instance_id_get", 1}, {"instance_deactivate_all", 1},
      {"instance_deactivate_object", 1}, {"instance_deactivate_region", 6}, {"instance_activate_all", 0},
      {"instance_activate_object", 1}, {"instance_activate_region", 5},
      {"room_goto", 1}, {"room_goto_previous", 0}, {"room_goto_next", 0}, {"room_previous", 1}, {"room_next", 1},
      {"room_restart", 0}, {"game_end", -1}, {"game_restart", 0}, {"game_load", 1}, {"game_save", 1},
      {"game_save_buffer", 1}, {"game_load_buffer", 1}, {"game_change", 2}, {"sleep", 1},
      {"scheduler_resolution_set", 1}, {"scheduler_resolution_get", 0},
      {"point_in_rectangle", 6}, {"point_in_triangle", 8}, {"point_in_circle", 5}, {"rectangle_in_rectangle", 8},
      {"rectangle_in_triangle", 10}, {"rectangle_in_circle", 7},
  };
  const BuiltinTable table = Game_Builtins();
  std::vector<std::pair<std::string, int>> registered;
  for (int i = 0; i < table.count; ++i) registered.push_back({table.entries[i].name, table.entries[i].argc});
  std::vector<std::pair<std::string, int>> wanted(expected.begin(), expected.end());
  EXPECT_EQ(registered, wanted);
}

TEST_F(GameFamilyTest, InstanceSearchesAndTheirEdgeValues) {
  SetUpWorld();
  CInstance* a1 = New(0, 0, 0);
  CInstance* a2 = New(2, 20, 0);  // a child counts as obj_a
  CInstance* a3 = New(0, 40, 0);
  a3->Deactivate();
  CInstance* wall = New(1, 60, 0);
  struct Case {
    const char* builtin;
    std::vector<RValue> args;
    CInstance* self;
    CInstance* other;
    int32_t found;  // an instance id, or the number answered
  } cases[] = {
      {"instance_find", {Num(0), Num(0)}, a1, nullptr, a1->id},
      {"instance_find", {Num(0), Num(1)}, a1, nullptr, a2->id},
      {"instance_find", {Num(0), Num(2)}, a1, nullptr, TARGET_NOONE},  // the deactivated one does not count
      {"instance_find", {Num(0), Num(-1)}, a1, nullptr, TARGET_NOONE},
      {"instance_number", {Num(0)}, a1, nullptr, 2},
      {"instance_number", {Num(TARGET_ALL)}, a1, nullptr, 3},
      {"instance_number", {Num(TARGET_SELF)}, a1, nullptr, 1},
      {"instance_number", {Num(TARGET_OTHER)}, a1, a3, 0},
      {"instance_exists", {Num(a2->id)}, a1, nullptr, 1},
      {"instance_exists", {Num(a3->id)}, a1, nullptr, 0},
      {"instance_exists", {gametest::InstanceRef(wall)}, a1, nullptr, 1},
      {"instance_exists", {Ref(1, REFTYPE_OBJECT)}, a1, nullptr, 1},
      {"instance_exists", {Ref(0, REFTYPE_SPRITE)}, a1, nullptr, 0},  // sprite 0 is not an object
      {"instance_id_get", {Num(1)}, a1, nullptr, a2->id},
      {"instance_id_get", {Num(9)}, a1, nullptr, TARGET_NOONE},
  };
  for (Case& c : cases) {
    const RValue r = Call(c.builtin, c.self, c.args, c.other);
    EXPECT_EQ(Found(r), c.found) << c.builtin << " " << (c.args.empty() ? 0 : c.args[0].val);
  }
  // Without an other instance, -2 counts nothing.
  int id = -1;
  ASSERT_TRUE(BuiltinFunction_Find("instance_number", &id));
  RValue r, arg = Num(TARGET_OTHER);
  r.ConstructUndefined();
  BuiltinFunction_Entry(id)->routine(r, a1, nullptr, 1, &arg);
  EXPECT_EQ(r.val, 0);
  EXPECT_EQ(Game_InstanceExists(a1, nullptr, 0), 2);
}

TEST_F(GameFamilyTest, CreationTakesAStructAndFailsWithItsOwnNoOneValue) {
  SetUpWorld();
  // A struct's variables are on the instance before its Create event.
  RValue values;
  values.ConstructFromObject(ObjectWorld_NewStruct());
  values.pObj->SetMemberReal("hp", 3, MEMBER_ATTR_ALL);
  int32_t hpSeen = -1;
  On(0, EVENT_CREATE, 0, [&](CInstance* self) {
    const RValue* hp = reinterpret_cast<TdObjectBase*>(self)->FindMemberByName("hp");
    hpSeen = hp ? int32_t(hp->val) : -2;
  });
  const RValue made = Call("instance_create_depth", nullptr, {Num(5), Num(6), Num(0), Num(0), values});
  ASSERT_EQ(made.Kind(), uint32_t(VALUE_REF));
  CInstance* in = CInstance_FindById(RValue_RefIndex(made));
  ASSERT_NE(in, nullptr);
  EXPECT_EQ(hpSeen, 3);
  EXPECT_EQ(in->x, 5);
  // A fifth argument that is not a struct is an error.
  EXPECT_EQ(Raised([&] { Call("instance_create_depth", nullptr, {Num(0), Num(0), Num(0), Num(0), Num(1)}); }),
            "argument 5 needs to be a struct");
  // Failures (no room runs): depth answers a reference to -1, layer one to -4 (noone).
  g_RunRoom = nullptr;
  const RValue depthFailed = Call("instance_create_depth", nullptr, {Num(0), Num(0), Num(0), Num(0)});
  EXPECT_EQ(depthFailed.Kind(), uint32_t(VALUE_REF));
  EXPECT_EQ(RValue_RefIndex(depthFailed), -1);
  const RValue layerFailed = Call("instance_create_layer", nullptr, {Num(0), Num(0), Num(7), Num(0)});
  EXPECT_EQ(layerFailed.Kind(), uint32_t(VALUE_REF));
  EXPECT_EQ(RValue_RefIndex(layerFailed), TARGET_NOONE);
  g_RunRoom = collisiontest::TheRoom();
}

TEST_F(GameFamilyTest, CopiesDestructionAndActivation) {
  SetUpWorld();
  CInstance* a = New(0, 30, 40);
  a->SetHSpeed(2);
  const RValue copied = Call("instance_copy", a, {Num(1)});
  CInstance* copy = CInstance_FindById(RValue_RefIndex(copied));
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy->id, a->id);
  EXPECT_EQ((std::vector<float>{copy->x, copy->y, copy->hspeed}), (std::vector<float>{30, 40, 2}));
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{std::to_string(copy->id) + ":0/0"}));  // its Create ran

  CInstance* b = New(2, 0, 0);
  CInstance* w = New(1, 0, 0);
  Call("instance_deactivate_all", a, {Num(1)});  // not me
  EXPECT_TRUE(Instance_IsActive(a));
  EXPECT_FALSE(Instance_IsActive(b) || Instance_IsActive(w) || Instance_IsActive(copy));
  Call("instance_activate_object", a, {Num(0)});  // obj_a and its child
  EXPECT_TRUE(Instance_IsActive(b) && Instance_IsActive(copy));
  EXPECT_FALSE(Instance_IsActive(w));
  EXPECT_EQ(Found(Call("instance_number", a, {Num(0)})), 3);
  Call("instance_activate_all", a, {});
  EXPECT_TRUE(Instance_IsActive(w));
  // Region: inside = true deactivates what lies within.
  Call("instance_deactivate_region", a, {Num(-5), Num(-5), Num(20), Num(20), Num(1), Num(1)});
  EXPECT_FALSE(Instance_IsActive(b) || Instance_IsActive(w));
  EXPECT_TRUE(Instance_IsActive(a));
  Call("instance_activate_region", a, {Num(-5), Num(-5), Num(20), Num(20), Num(1)});
  EXPECT_TRUE(Instance_IsActive(b) && Instance_IsActive(w));

  Call("instance_destroy", a, {Num(2)});
  EXPECT_TRUE(b->instanceFlags & INSTANCE_FLAG_DESTROYED);
  Call("instance_destroy", a, {});
  EXPECT_TRUE(a->instanceFlags & INSTANCE_FLAG_DESTROYED);
}

// The activations and the object changes wait in lists for the room's flush. Without memory for
// a list's growth the instance stays as it is: deactivated, or of its object with no event run
// (instance_change says why); with memory the same calls go through.
TEST_F(GameFamilyTest, WithoutMemoryForTheirListsInstancesStayAsTheyAre) {
  SetUpWorld();
  CInstance* a = New(0, 0, 0);
  std::vector<CInstance*> others;
  for (int i = 0; i < 20; ++i) others.push_back(New(2, 0, 0));
  Call("instance_deactivate_all", a, {Num(1)});
  Room_FlushDeferredLists(collisiontest::TheRoom());  // the queue is given back: the next one grows
  {
    MeterRefusal refusing;
    Call("instance_activate_all", a, {});
    EXPECT_GT(MeterRefusal::Refusals(), 0u);
  }
  for (CInstance* in : others) EXPECT_FALSE(Instance_IsActive(in));
  Call("instance_activate_all", a, {});
  for (CInstance* in : others) EXPECT_TRUE(Instance_IsActive(in));

  InstanceList& changes = Instance_ObjectChanges();
  for (size_t i = 0; changes.count < changes.capacity; ++i)  // full: the next change grows it
    ASSERT_TRUE((i < others.size() ? others[i] : New(2, 0, 0))->ChangeObject(0));
  TakeLog();
  {
    MeterRefusal refusing(1, false);  // the list's growth, the first request; the report has memory
    EXPECT_EQ(Raised([&] { Call("instance_change", a, {Num(1), Num(1)}); }),
              "Out of memory: unable to change instance " + std::to_string(a->id) + " into object 1");
  }
  EXPECT_EQ(a->objectIndex, 0);
  EXPECT_TRUE(TakeLog().empty()) << "no Destroy, no Create";
  Call("instance_change", a, {Num(1), Num(1)});
  EXPECT_EQ(a->objectIndex, 1);
}

// instance_copy copies whole or not at all: without memory for the copy no copy is left and no
// event runs; a refusal it can do without (the copy's member map, past the places its object's
// instances share, made at its next need) leaves a whole copy, in its object's lists.
TEST_F(GameFamilyTest, WithoutMemoryInstanceCopyLeavesNoCopy) {
  SetUpWorld();
  CInstance* a = New(0, 30, 40);
  constexpr int kVariables = 160;
  for (int i = 0; i < kVariables; ++i) a->SetMemberReal(("copied_" + std::to_string(i)).c_str(), i, 0);
  auto expectWholeCopy = [](CInstance* copy) {
    ASSERT_NE(copy, nullptr);
    for (int i = 0; i < kVariables; ++i) {
      const RValue* v = copy->FindOwnMember(Variable_GetOrAddId(("copied_" + std::to_string(i)).c_str()));
      ASSERT_NE(v, nullptr) << i;
      EXPECT_EQ(v->val, i);
    }
  };
  TakeLog();
  int32_t count = Found(Call("instance_number", a, {Num(0)}));
  int failed = 0;
  RValue copied;
  copied.ConstructUndefined();
  EachRefusal([&] { copied = Call("instance_copy", a, {Num(1)}); }, [&] {
    if (Found(copied) >= 0) {
      expectWholeCopy(CInstance_FindById(Found(copied)));
      TakeLog();
      ++count;
      return;
    }
    ++failed;
    EXPECT_EQ(Found(Call("instance_number", a, {Num(0)})), count);
    EXPECT_TRUE(TakeLog().empty()) << "no Create ran";
  });
  EXPECT_GE(failed, 1);
  expectWholeCopy(CInstance_FindById(Found(copied)));
  EXPECT_EQ(Found(Call("instance_number", a, {Num(0)})), count + 1);
}

TEST_F(GameFamilyTest, MoveWrapAndMoveAndCollide) {
  SetUpWorld();
  collisiontest::TheRoom()->width = 640;
  collisiontest::TheRoom()->height = 480;
  CInstance* m = New(0, -5, 10);
  struct Wrap {
    float x, y;
    bool hor, vert;
    float margin, endX, endY;
  } wraps[] = {
      {-5, 10, true, false, 0, 635, 10}, {650, 10, true, false, 0, 10, 10}, {-5, 10, false, false, 0, -5, 10},
      {-5, 10, true, false, 10, -5, 10}, {10, 500, false, true, 0, 10, 20},
  };
  for (const Wrap& c : wraps) {
    m->SetPosition(c.x, c.y);
    Call("move_wrap", m, {Num(c.hor), Num(c.vert), Num(c.margin)});
    EXPECT_EQ((std::vector<float>{m->x, m->y}), (std::vector<float>{c.endX, c.endY})) << c.x << "," << c.y;
  }

  // Tiny moves do nothing and answer an empty array.
  m->SetPosition(0, 0);
  RValue r = Call("move_and_collide", m, {Num(0.000001), Num(0.000001), Num(1)});
  ASSERT_EQ(r.Kind(), uint32_t(VALUE_ARRAY));
  EXPECT_EQ(r.pArray->length, 0);
  EXPECT_EQ((std::vector<float>{m->x, m->y}), (std::vector<float>{0, 0}));
  RValue::FreeIfOwning(r);
  // Into a wall: the move stops short, slides round where it can and lists the wall once.
  CInstance* wall = New(1, 30, -50);  // a tall column: only 10 wide, but the mover slides along
  wall->image_yscale = 10;
  wall->SetPosition(30, -50);
  r = Call("move_and_collide", m, {Num(40), Num(0), Num(1)});
  ASSERT_EQ(r.Kind(), uint32_t(VALUE_ARRAY));
  ASSERT_EQ(r.pArray->length, 1);
  EXPECT_EQ(RValue_RefIndex(r.pArray->items[0]), wall->id);
  EXPECT_LE(m->x, 20);
  RValue::FreeIfOwning(r);
  // Noone as the target: no move at all.
  m->SetPosition(0, 0);
  r = Call("move_and_collide", m, {Num(10), Num(0), Num(TARGET_NOONE)});
  EXPECT_EQ(r.pArray->length, 0);
  EXPECT_EQ(m->x, 0);
  RValue::FreeIfOwning(r);
  // Outside an instance it is an error.
  EXPECT_EQ(Raised([&] { Call("move_and_collide", nullptr, {Num(1), Num(1), Num(1)}); }),
            "Error:: move_and_collide::current self is not an instance");
}

TEST_F(GameFamilyTest, GameEndKeepsTheExitCodeAndSaysSo) {
  SetUpWorld();
  Run_ResetGameEnd();
  DebugConsole().StartCapture();
  Call("game_end", nullptr, {Num(3)});
  const std::string lines = DebugConsole().TakeCapture();
  EXPECT_EQ(Run_ExitCode(), 3);
  EXPECT_EQ(Room_PendingRequest(), kRoomRequestEnd);
  EXPECT_NE(lines.find("###game_end###3\n"), std::string::npos) << lines;
  // The direct entry converts its argument the same way.
  Run_ResetGameEnd();
  RValue code = Num(7.9);
  Game_End(1, &code);
  EXPECT_EQ(Run_ExitCode(), 7);
  Run_ResetGameEnd();
}

}  // namespace
