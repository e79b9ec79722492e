/*
 * Builds small data files in memory, loads them through the game's own loader and checks the
 * object table that comes out: inherited and expanded events, record fields, per-event lists,
 * instance lists and event names. An event names its code by the index that Code returned for the
 * same writer, so routines are registered before the objects that use them. Event lookups are
 * compared through Answer, which folds the owner and the routine name into one string. The loaded
 * objects are global state, so a test that loads several files tears the fixture down and sets it
 * up again between them.
 */
#include <cstring>
#include <deque>
#include <set>

#include "runtime/code/code_unit.h"
#include "runtime/world/instances/cobject.h"
#include "tests/data/game_fixture.h"

using datafile::DataFileWriter;
using datafile::EventSpec;
using datafile::ObjectSpec;
using namespace datatest;

namespace {

// Empty because the tests that use it compare routine names and never run the code; one address
// can therefore serve every name.
void Routine(CInstance*, CInstance*) {}

// Global, since the routine below is reached through a plain function pointer and can capture
// nothing. A test clears it before it runs events.
std::vector<std::string> g_ran;
// Reads g_InEvent while the event is running, so the text holds the flag as the routine saw it and
// not its value after the call.
void RecordingRoutine(CInstance* self, CInstance* other) {
  g_ran.push_back(std::string(g_InEvent ? "in event" : "not in event") + (self == other ? " self=other" : ""));
}

class ObjectsTest : public GameDataTest {
 protected:
  // One routine per name; returns its code index.
  int Code(DataFileWriter& w, const std::string& name) {
    // Stored first, so that the pointer handed on belongs to the fixture's copy and stays valid
    // after the caller's string is gone.
    names.push_back(name);
    return AddRoutine(w, names.back().c_str(), reinterpret_cast<void*>(&Routine));
  }
  // A parent of -1 means none. Each event is {type, subtype, code index}, with a code index of -1
  // for an event without code.
  static ObjectSpec Obj(const char* name, int parent = -1, std::vector<EventSpec> events = {}) {
    ObjectSpec o;
    o.name = name;
    o.parent = parent;
    o.events = std::move(events);
    return o;
  }
  // Owner and code name of the event an object answers with; "-" when it has none.
  static std::string Answer(int object, int type, int subtype) {
    CObject* o = Object_FindByIndex(object);
    // An object that does not exist and an event that is not found both end as "-". An event that
    // is found but has no routine gives "nocode" after its owner.
    CEvent* e = o ? o->GetEvent(type, subtype) : nullptr;
    if (!e) return "-";
    std::string s = std::to_string(e->owner) + ":";
    s += e->code && e->code->nativeEntry ? e->code->nativeEntry->name : "nocode";
    return s;
  }
  // A deque because push_back leaves its elements where they are. A vector would move the strings
  // as it grows, and the c_str pointers already handed to AddRoutine would dangle.
  std::deque<std::string> names;
};

TEST_F(ObjectsTest, EventsAreInheritedFromTheNearestAncestorWithTheirOwner) {
  DataFileWriter w;
  int gStep = Code(w, "bdl_Object_grand_Step_0");
  int gDraw = Code(w, "bdl_Object_grand_Draw_0");
  int pStep = Code(w, "bdl_Object_parent_Step_0");
  int cCreate = Code(w, "bdl_Object_child_Create_0");
  int gCreate = Code(w, "bdl_Object_grand_Create_0");
  // The child lies before its ancestors in index order: inheritance may not depend on it.
  datafile::AddObjects(w, {Obj("child", 2, {{0, 0, cCreate}}),
                           Obj("grand", -1, {{3, 0, gStep}, {8, 0, gDraw}, {0, 0, gCreate}}),
                           Obj("parent", 1, {{3, 0, pStep}})});
  ASSERT_TRUE(Load(w)) << LoadGame_LastError();

  // The chain from object 0 runs 0, 2, 1. Both ancestors have a Step event, and the one at 2 is
  // met first.
  EXPECT_EQ(Answer(0, 3, 0), "2:bdl_Object_parent_Step_0");
  // Only the object at 1 has a Draw event, so it comes down two levels and still carries 1 as its
  // owner.
  EXPECT_EQ(Answer(0, 8, 0), "1:bdl_Object_grand_Draw_0");
  EXPECT_EQ(Answer(0, 0, 0), "0:bdl_Object_child_Create_0");  // its own event is never replaced
  EXPECT_EQ(Answer(2, 3, 0), "2:bdl_Object_parent_Step_0");
  EXPECT_EQ(Answer(2, 8, 0), "1:bdl_Object_grand_Draw_0");
  // Inheritance runs downwards only: the override at 2 leaves the ancestor's own Step event alone.
  EXPECT_EQ(Answer(1, 3, 0), "1:bdl_Object_grand_Step_0");
  // An inherited event is the ancestor's record itself.
  EXPECT_EQ(Object_FindByIndex(0)->GetEvent(8, 0), Object_FindByIndex(1)->GetEvent(8, 0));
  EXPECT_EQ(Object_FindByIndex(0)->parent, Object_FindByIndex(2));
  // The whole chain counts, not just the direct parent; an object is not its own ancestor, as the
  // next check shows.
  EXPECT_TRUE(CObject::HasAncestor(Object_FindByIndex(0), 1));
  EXPECT_FALSE(CObject::HasAncestor(Object_FindByIndex(0), 0));
  EXPECT_FALSE(CObject::HasAncestor(Object_FindByIndex(1), 0));
  // Only direct children are listed: object 0 hangs from 2, so 1 has one child although two
  // objects descend from it.
  EXPECT_EQ(Object_FindByIndex(1)->children->count, 1);
  (void)gCreate;
}

// For type 4 the subtype is the index of the other object. Loading copies such an event to the
// descendants of that object, so a lookup by exact index finds it.
TEST_F(ObjectsTest, CollisionEventsAnswerForTheOtherObjectsDescendants) {
  DataFileWriter w;
  int hitT = Code(w, "bdl_Object_a_Collision_T");
  int hitT2 = Code(w, "bdl_Object_b_Collision_T");
  int hitC1 = Code(w, "bdl_Object_b_Collision_C1");
  // 0 T, 1 C1 (child of T), 2 C2 (child of C1), 3 A (collides with T), 4 B (with T and its own
  // event against C1), 5 A's child, 6 D (collides with object 40, which does not exist).
  datafile::AddObjects(w, {Obj("T"), Obj("C1", 0), Obj("C2", 1), Obj("A", -1, {{4, 0, hitT}}),
                           Obj("B", -1, {{4, 0, hitT2}, {4, 1, hitC1}}), Obj("Achild", 3),
                           Obj("D", -1, {{4, 40, hitT}})});
  ASSERT_TRUE(Load(w)) << LoadGame_LastError();

  for (int other : {0, 1, 2}) EXPECT_EQ(Answer(3, 4, other), "3:bdl_Object_a_Collision_T") << other;
  EXPECT_EQ(Answer(4, 4, 0), "4:bdl_Object_b_Collision_T");
  EXPECT_EQ(Answer(4, 4, 1), "4:bdl_Object_b_Collision_C1");
  // C2 descends from both C1 and T. B has an event for each, and the one for the nearer ancestor
  // C1 wins.
  EXPECT_EQ(Answer(4, 4, 2), "4:bdl_Object_b_Collision_C1");
  // The child of A inherits the expanded events.
  for (int other : {0, 1, 2}) EXPECT_EQ(Answer(5, 4, other), "3:bdl_Object_a_Collision_T") << other;
  EXPECT_EQ(Answer(6, 4, 40), "6:bdl_Object_a_Collision_T");  // kept, not expanded
  // Expansion widens what A and B answer to; T is only the object being hit and gains no event of
  // its own.
  EXPECT_EQ(Answer(0, 4, 1), "-");
  // The flag marks the step as done for an object, so it is set even where there was nothing to
  // expand.
  for (int i = 0; i < 7; ++i) EXPECT_TRUE(Object_FindByIndex(i)->flags & OBJECT_COLLISIONS_EXPANDED);
}

TEST_F(ObjectsTest, InternalObjectFollowsTheDataFilesSlots) {
  DataFileWriter w;
  std::vector<ObjectSpec> objects(40);
  for (int i = 0; i < 40; ++i) {
    objects[size_t(i)].name = "o" + std::to_string(i);
    objects[size_t(i)].present = i % 3 != 1;  // empty slots still use up their index
  }
  datafile::AddObjects(w, objects);
  ASSERT_TRUE(Load(w)) << LoadGame_LastError();

  // 40 slots in the file plus the internal object, which takes the first index after them. The 13
  // empty slots count too.
  EXPECT_EQ(Object_GetCount(), 41);
  EXPECT_EQ(Object_GetInternalIndex(), 40);
  EXPECT_STREQ(Object_GetName(40), "__TdInternalObject__40");
  // An empty slot still yields a printable text, not a null pointer.
  EXPECT_STREQ(Object_GetName(1), "<undefined>");
  EXPECT_FALSE(Object_Exists(1));
  EXPECT_STREQ(Object_GetName(39), "o39");
  EXPECT_EQ(Object_FindIndexByName("o39"), 39);
  EXPECT_EQ(Object_FindIndexByName("__TdInternalObject__40"), 40);
  std::vector<int32_t> ids;
  // Leaves out the empty slots and the internal object at 40, so 27 indices are expected.
  Object_CollectIndices(ids);
  std::set<int32_t> got(ids.begin(), ids.end());
  std::set<int32_t> want;
  for (int i = 0; i < 40; ++i)
    if (i % 3 != 1) want.insert(i);
  EXPECT_EQ(got, want);
  // The set would hide an index reported twice; comparing the sizes shows it.
  EXPECT_EQ(ids.size(), want.size());
}

TEST_F(ObjectsTest, PhysicsBlockFollowsTheFormatVersion) {
  // What a version should load: whether the record holds a physics block at all, and the last
  // three values, which are defaults where the block does not store them.
  struct Case {
    int version;
    bool block;
    float friction;
    bool awake, kinematic;
  };
  // Version 5 has no block, and version 8 has one without friction, awake and kinematic, so 0.2,
  // true and false stand in. From 9 on the values set below come through.
  for (Case c : {Case{5, false, 0.0f, true, false}, Case{8, true, 0.2f, true, false},
                 Case{9, true, 0.75f, false, true}, Case{17, true, 0.75f, false, true}}) {
    SCOPED_TRACE(c.version);
    // The framework has already run SetUp once, so each pass starts by undoing it. The last SetUp
    // is matched by the framework's own TearDown.
    TearDown();
    SetUp();
    DataFileWriter w;
    w.GeneralInfo().formatVersion = uint8_t(c.version);
    int step = Code(w, "bdl_Object_body_Step_0");
    ObjectSpec o = Obj("body", -1, {{3, 0, step}});
    o.usesPhysics = true;
    o.sensor = true;
    o.density = 2.5f;
    o.group = -3;
    // These three differ from the defaults, so a value that was not read from the file shows up.
    o.friction = 0.75f;
    o.awake = false;
    o.kinematic = true;
    o.points = {{1, 2}, {3, 4}, {5, 6}};
    o.depth = -7;
    o.sprite = int32_t(0x80000005u);  // bit 31 alone is cleared
    o.mask = 9;
    datafile::AddObjects(w, {o});
    ASSERT_TRUE(Load(w)) << LoadGame_LastError();
    CObject* b = Object_FindByIndex(0);
    ASSERT_TRUE(b);
    // The events are found where the version puts them.
    EXPECT_EQ(Answer(0, 3, 0), "0:bdl_Object_body_Step_0");
    EXPECT_EQ(b->depth, -7);
    EXPECT_EQ(b->sprite, 5);
    EXPECT_EQ(b->mask, 9);
    // The spec asks for physics in every case; without a block in the file the object loads
    // without it.
    EXPECT_EQ(b->usesPhysics, c.block);
    EXPECT_EQ(b->sensor, c.block);
    EXPECT_EQ(b->physicsPointCount, c.block ? 3 : 0);
    if (c.block) {
      EXPECT_FLOAT_EQ(b->density, 2.5f);
      EXPECT_EQ(b->group, -3);
      EXPECT_FLOAT_EQ(b->friction, c.friction);
      EXPECT_EQ(b->awake, c.awake);
      EXPECT_EQ(b->kinematic, c.kinematic);
      // The last of the three points is checked, as a wrong count or step between points would
      // show there first.
      EXPECT_FLOAT_EQ(b->physicsPoints[2].x, 5);
      EXPECT_FLOAT_EQ(b->physicsPoints[2].y, 6);
    }
  }
}

TEST_F(ObjectsTest, RecordFieldsAndFlags) {
  DataFileWriter w;
  ObjectSpec a = Obj("a");
  a.visible = false;
  a.solid = true;
  a.persistent = true;
  a.managed = true;
  // This is 0xFFFFFFFF, with bit 31 set but the bits below it as well, so it is kept and not
  // turned into 0x7FFFFFFF.
  a.sprite = -1;
  ObjectSpec b = Obj("");
  b.sprite = int32_t(0x90000002u);  // bit 28 set: kept as it is
  datafile::AddObjects(w, {a, b});
  ASSERT_TRUE(Load(w)) << LoadGame_LastError();
  CObject* oa = Object_FindByIndex(0);
  // The whole word is compared, which also proves that the visible flag is absent. The last two
  // flags match no field set above.
  EXPECT_EQ(oa->flags, uint32_t(OBJECT_SOLID | OBJECT_PERSISTENT | OBJECT_MANAGED | OBJECT_TREE_ALLOWED |
                                OBJECT_COLLISIONS_EXPANDED));
  EXPECT_EQ(oa->sprite, -1);
  EXPECT_TRUE(g_ManagedObjectsPresent);
  CObject* ob = Object_FindByIndex(1);
  EXPECT_EQ(ob->name, nullptr);  // an empty name is none
  EXPECT_EQ(ob->sprite, int32_t(0x90000002u));
  EXPECT_TRUE(ob->flags & OBJECT_VISIBLE);
}

TEST_F(ObjectsTest, RepeatedEventEntryReplacesAndFreesTheFirst) {
  DataFileWriter w;
  int first = Code(w, "bdl_Object_a_Step_first");
  int second = Code(w, "bdl_Object_a_Step_second");
  int draw = Code(w, "bdl_Object_a_Draw_0");
  datafile::AddObjects(w, {Obj("a", -1, {{3, 0, first}, {8, 0, draw}, {3, 0, second}})});
  // Taken after the routines are registered and before the load, so the difference counts only
  // units made while loading.
  int32_t unitsBefore = Code_ListCount();
  ASSERT_TRUE(Load(w)) << LoadGame_LastError();
  EXPECT_EQ(Answer(0, 3, 0), "0:bdl_Object_a_Step_second");
  // Only the two live events keep a code unit: the replaced record was freed with its unit.
  EXPECT_EQ(Code_ListCount() - unitsBefore, 2);
  // Three entries with two distinct type and subtype pairs leave two events.
  EXPECT_EQ(Object_FindByIndex(0)->ownEvents.size(), 2u);
}

TEST_F(ObjectsTest, ParentChainThatLoopsFailsTheLoad) {
  // Three shapes of loop: a ring through all objects, an object that is its own parent, and a pair
  // that loops beside a healthy root.
  for (auto parents : {std::vector<int>{1, 2, 0}, std::vector<int>{0}, std::vector<int>{-1, 2, 1}}) {
    TearDown();
    SetUp();
    DataFileWriter w;
    std::vector<ObjectSpec> objects;
    for (size_t i = 0; i < parents.size(); ++i) objects.push_back(Obj(("o" + std::to_string(i)).c_str(), parents[i]));
    datafile::AddObjects(w, objects);
    EXPECT_FALSE(Load(w));
    // The object's number is left out of the comparison, so the test does not depend on where in
    // the loop the check starts.
    EXPECT_NE(LoadGame_LastError().find("Data file chunk OBJT: object "), std::string::npos) << LoadGame_LastError();
    EXPECT_NE(LoadGame_LastError().find("parent chain loops back to object"), std::string::npos);
  }
}

TEST_F(ObjectsTest, PerEventListsHoldObjectsWithCodeInIndexOrder) {
  DataFileWriter w;
  int step = Code(w, "bdl_Object_x_Step_0");
  int key = Code(w, "bdl_Object_x_Keyboard_200");
  datafile::AddObjects(w, {Obj("p", -1, {{3, 0, step}, {2, 3, -1}, {8, 0, -1}}), Obj("q"),
                           Obj("r", 0, {{5, 200, key}, {5, 65, key}}), Obj("s", -1, {{3, 0, step}})});
  ASSERT_TRUE(Load(w)) << LoadGame_LastError();
  // The lists are built in a separate step after the load, from events that are already inherited.
  Object_BuildEventLists();
  auto list = [](int type, int subtype) {
    // Starts at zero, so a lookup without a list gives an empty vector.
    int32_t n = 0;
    const int32_t* l = Object_GetEventList(type, subtype, &n);
    return std::vector<int32_t>(l, l + n);
  };
  EXPECT_EQ(list(3, 0), (std::vector<int32_t>{0, 2, 3}));  // r inherits p's step
  EXPECT_EQ(list(2, 3), (std::vector<int32_t>{0, 2}));     // alarm without code still listed
  EXPECT_EQ(list(8, 0), std::vector<int32_t>{});           // draw without code is not
  EXPECT_EQ(list(5, 65), std::vector<int32_t>{2});
  EXPECT_EQ(list(5, 200), std::vector<int32_t>{});         // key codes past 128 have no list
  EXPECT_EQ(list(15, 0), std::vector<int32_t>{});
  Object_FreeEventLists();
  EXPECT_EQ(list(3, 0), std::vector<int32_t>{});
}

TEST_F(ObjectsTest, InstanceListsFollowTheParentChain) {
  DataFileWriter w;
  datafile::AddObjects(w, {Obj("base"), Obj("mid", 0), Obj("leaf", 1)});
  ASSERT_TRUE(Load(w)) << LoadGame_LastError();
  CObject* base = Object_FindByIndex(0);
  CObject* mid = Object_FindByIndex(1);
  CObject* leaf = Object_FindByIndex(2);
  // Made-up addresses: the lists may store and compare these pointers, but reading through one
  // would crash.
  auto* i1 = reinterpret_cast<CInstance*>(uintptr_t(0x1000));
  auto* i2 = reinterpret_cast<CInstance*>(uintptr_t(0x2000));
  CObject::AddInstance(leaf, i1);
  CObject::AddInstance(mid, i2);
  EXPECT_EQ(leaf->instances.count, 1);
  EXPECT_EQ(mid->instances.count, 1);
  // An instance enters the own list of its object only, while the list with descendants is filled
  // for that object and each ancestor.
  EXPECT_EQ(base->instances.count, 0);
  ASSERT_EQ(base->instancesWithDescendants.count, 2);
  EXPECT_EQ(base->instancesWithDescendants.head->item, i1);  // insertion order
  EXPECT_EQ(base->instancesWithDescendants.tail->item, i2);
  CObject::RemoveInstance(leaf, i1);
  // Removal walks the same chain as adding, so i1 disappears from all three objects and i2 stays.
  EXPECT_EQ(base->instancesWithDescendants.count, 1);
  EXPECT_EQ(mid->instancesWithDescendants.head->item, i2);
  EXPECT_EQ(leaf->instancesWithDescendants.count, 0);
  // i2 is still listed here; clearing drops it without a removal and leaves no made-up pointer
  // behind.
  Object_ClearAllInstanceLists();
  EXPECT_EQ(base->instancesWithDescendants.count, 0);
  EXPECT_EQ(mid->instances.count, 0);
}

TEST_F(ObjectsTest, EventRunsItsRoutineWithTheInEventFlagCleared) {
  DataFileWriter w;
  int step = AddRoutine(w, "bdl_Object_a_Step_0", reinterpret_cast<void*>(&RecordingRoutine));
  datafile::AddObjects(w, {Obj("a", -1, {{3, 0, step}, {7, 10, -1}}), Obj("b", 0)});
  ASSERT_TRUE(Load(w)) << LoadGame_LastError();
  g_ran.clear();
  // Set on purpose, so that both the clearing during the call and the restoring after it can be
  // seen.
  g_InEvent = true;
  auto* inst = reinterpret_cast<CInstance*>(uintptr_t(0x40));
  EXPECT_TRUE(Object_FindByIndex(1)->GetEvent(3, 0)->Execute(inst, inst));  // inherited by b
  EXPECT_TRUE(g_InEvent);
  EXPECT_EQ(g_ran, std::vector<std::string>{"not in event self=other"});
  // An event without code still counts as executed: it returns true and records nothing.
  EXPECT_TRUE(Object_FindByIndex(0)->GetEvent(7, 10)->Execute(inst, inst));  // no code: nothing runs
  EXPECT_EQ(g_ran.size(), 1u);
  // The flag is global and would otherwise leak into later tests.
  g_InEvent = false;
}

TEST(EventNames, TextsByKind) {
  struct Case {
    int type, subtype;
    const char* text;
  };
  // Numbers in the texts count from the start of their group: other event 25 is user event 15, and
  // 47 is outside view 7. An unknown subtype keeps the text of its kind, while an unknown type
  // replaces the whole name.
  const Case cases[] = {
      {0, 0, "Create Event"},
      {1, 0, "Destroy Event"},
      {2, 11, "Alarm Event for alarm 11"},
      {3, 2, " Step Event2"},
      {4, 7, " Step Event<undefined>"},  // no object 7 loaded
      {5, 0, "Keyboard Event for <no key> Key"},
      {5, 37, "Keyboard Event for <Left> Key"},
      {5, 65, "Keyboard Event for A-key Key"},
      {5, 53, "Keyboard Event for 5-key Key"},
      {9, 100, "Key Press Event for Keypad-4 Key"},
      {10, 123, "Key Release Event for F12 Key"},
      {10, 106, "Key Release Event for Keypad * Key"},
      {9, 200, "Key Press Event for <unknown> Key"},
      {6, 0, "Mouse Event for Left Button"},
      {6, 12, "Mouse Event for <unknown>"},
      {6, 28, "Mouse Event for Joystick 1 Button 8"},
      {6, 36, "Mouse Event for Joystick 2 Button 1"},
      {6, 58, "Mouse Event for Glob Middle Released"},
      {6, 61, "Mouse Event for Mouse Wheel Down"},
      {7, 2, "Other Event: Game Start"},
      {7, 25, "Other Event: User Defined 15"},
      {7, 47, "Other Event: Outside View 7"},
      {7, 50, "Other Event: Boundary View 0"},
      {7, 58, "Other Event: Animation Update"},
      {7, 59, "Other Event: <unknown>"},
      {7, 62, "Async Event: HTTP"},
      {7, 72, "Async Event: Save-Load"},
      {7, 80, "Async Event: Audio Playback Ended"},
      {7, 76, "Async Event: <unknown>"},
      {8, 64, "Draw Event"},
      {14, 0, "PreCreate Event"},
      {12, 0, "<Unknown Event>"},
      {13, 0, "<Unknown Event>"},
      {11, 0, "<Unknown Event>"},
      {-1, 0, "<Unknown Event>"},
  };
  for (const Case& c : cases) EXPECT_STREQ(Event_GetName(c.type, c.subtype), c.text) << c.type << "," << c.subtype;
}

TEST_F(ObjectsTest, CollisionEventNameUsesTheOtherObjectsName) {
  DataFileWriter w;
  datafile::AddObjects(w, {Obj("wall")});
  ASSERT_TRUE(Load(w)) << LoadGame_LastError();
  EXPECT_STREQ(Event_GetName(4, 0), " Step Eventwall");
}

// Object records whose offsets, counts or texts leave the file fail the load with a message
// naming the object; nothing is read out of bounds (the sanitizer build checks that too).
TEST_F(ObjectsTest, DamagedRecordsFailWithAMessage) {
  ObjectSpec o = Obj("a", -1, {{3, 0, 0}});
  o.points = {{1, 1}};
  // Payload-relative positions in that chunk: [count][record offset][record: name, sprite ...]
  const uint32_t rec = 8;
  struct Damage {
    const char* what;
    uint32_t at;
    uint32_t value;
    const char* message;
  };
  // Counts are chosen to overflow: 0x40000000 offsets of 4 bytes make 0x100000000, which is 0 in
  // 32 bits. The event type count lies after 84 bytes of fixed fields and 8 bytes for the one
  // shape point, so it moves if points are added.
  const Damage damages[] = {
      {"object count", 0, 0x40000000, "object count"},
      {"record offset", 4, 0xFFFFFFF0, "lies outside the file"},
      {"name offset", rec, 0xFFFFFF00, "the name at offset"},
      {"point count", rec + 68, 0x7FFFFFFF, "shape points"},
      {"negative point count", rec + 68, 0xFFFFFFFF, "negative shape point count"},
      {"event type count", rec + 84 + 8, 0x20000000, "event type table"},
  };
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.what);
    TearDown();
    SetUp();
    DataFileWriter w;
    Code(w, "bdl_Object_a_Step_0");
    // Version 17 has the full physics block, which the positions in the table rely on.
    w.AddChunk(datafile::BuildObjectChunk({o}, 17));
    // Offsets are resolved at layout: the damage is patched into the built file's OBJT payload.
    std::vector<uint8_t> file = w.Build();
    // Skips the tag and length that wrap the whole file. Each chunk then has a 4-byte tag, a
    // 4-byte length and its payload.
    size_t at = 8;
    while (at + 8 <= file.size() && memcmp(&file[at], "OBJT", 4) != 0) {
      uint32_t len;
      memcpy(&len, &file[at + 4], 4);
      at += 8 + len;
    }
    // Stops here if the chunk was not found, before the patch would write past the buffer.
    ASSERT_LT(at + 8, file.size());
    memcpy(&file[at + 8 + d.at], &d.value, 4);
    WriteBytes(file);
    // Loaded by path, because the damage exists only in the written bytes and not in the writer.
    EXPECT_FALSE(LoadPath((dir / "data.win").string()));
    EXPECT_NE(LoadGame_LastError().find(d.message), std::string::npos) << LoadGame_LastError();
  }
}

}  // namespace
