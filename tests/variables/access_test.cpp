// Variable access by target: every target kind for reads and writes, the messages of failed
// accesses, member search through prototypes, globals and the managed-object guard.
#include "runtime/code/routine.h"
#include "runtime/core/objects/object_classes.h"
#include "tests/variables/variables_fixture.h"

namespace {

// Gives the tests two live instances to aim at: a, of object 1, and b, of object 0, the parent of
// object 1. A test writes one member through some kind of target, then looks at a and b separately
// to see which of them the write reached.
class AccessTest : public VariablesTest {
 protected:
  void SetUp() override {
    VariablesTest::SetUp();
    hp = Variable_GetOrAddId("hp");
    a = NewInstance(100001, 1);  // obj_enemy
    b = NewInstance(100002, 0);  // obj_parent
  }
  // Reads the member straight from the instance, with no target lookup between, so it can check
  // what a target write did. A failed read gives -999, both for a member that was never added and
  // for one that is present but unset. A test must therefore not store -999 as a real value.
  double Hp(CInstance* in) {
    Value out;
    if (!Variable_GetOnObject(in, hp, kNoIndex, &out, false, false)) return -999;
    return RealOf(out);
  }
  int32_t hp = 0;
  CInstance* a = nullptr;
  CInstance* b = nullptr;
};

TEST_F(AccessTest, WriteAndReadEveryTargetKind) {
  TdObjectBase* st = testobj::NewObject(OBJECT_KIND_STRUCT, &structValue);
  struct Case {
    const char* what;
    Value target;
    double expectA, expectB;  // hp of a and b after writing 5 (-999: unset)
  };
  // Object 0 is the parent of object 1, so a write to index 0 reaches b directly and a by descent,
  // while index 1 reaches a alone. The id and the reference each name a single instance.
  Case cases[] = {
      {"instance id", Real(100001), 5, -999},
      {"object index with descendants", Real(0), 5, 5},
      {"object index", I32(1), 5, -999},
      {"instance reference", Ref(100002, REFTYPE_INSTANCE), -999, 5},
      {"all", Real(TARGET_ALL), 5, 5},
  };
  for (Case& c : cases) {
    // Both members go back to unset before each case. Otherwise the 5 left by the case before
    // would hide a write that reached too few instances.
    for (CInstance* in : {a, b}) in->FindOrAddOwnMember(hp)->ConstructUnset();
    Value five(5.0);
    EXPECT_TRUE(Variable_SetOnTarget(&c.target, hp, kNoIndex, &five)) << c.what;
    EXPECT_EQ(Hp(a), c.expectA) << c.what;
    EXPECT_EQ(Hp(b), c.expectB) << c.what;
    Value out;
    // A target may stand for several instances but a read gives one value. Those that were written
    // hold 5, so the check does not depend on which of them answers.
    EXPECT_TRUE(Variable_GetOnTarget(&c.target, hp, kNoIndex, &out, false, false)) << c.what;
    EXPECT_EQ(RealOf(out), 5.0) << c.what;
  }
  // Global (written through the global path; a write by target id -5 is not a target write),
  // struct, noone.
  Value global5(7.0), g = Real(TARGET_GLOBAL);
  EXPECT_FALSE(Variable_SetOnTarget(&g, hp, kNoIndex, &global5));
  // The refused write above stored nothing, so the 7 read back through the global target comes
  // from this call.
  GlobalVariable_Set(hp, kNoIndex, &global5);
  Value out;
  EXPECT_TRUE(Variable_GetOnTarget(&g, hp, kNoIndex, &out, false, false));
  EXPECT_EQ(RealOf(out), 7.0);
  EXPECT_TRUE(Variable_SetOnTarget(&structValue, hp, kNoIndex, &global5));
  EXPECT_TRUE(Variable_GetOnTarget(&structValue, hp, kNoIndex, &out, false, false));
  EXPECT_EQ(RealOf(out), 7.0);
  // Looks at the struct's own member directly, because out already held 7 from the global read
  // before the struct was read.
  EXPECT_EQ(st->FindOwnMember(hp)->val, 7.0);
  Value noone = Real(TARGET_NOONE);
  // Reading noone succeeds and overwrites the 7 in out with undefined, while the write to it below
  // fails. A missing instance id behaves differently: that read also succeeds but leaves out as it
  // was.
  EXPECT_TRUE(Variable_GetOnTarget(&noone, hp, kNoIndex, &out, false, false));
  EXPECT_EQ(out.Kind(), VALUE_UNDEFINED);
  EXPECT_FALSE(Variable_SetOnTarget(&noone, hp, kNoIndex, &global5));
  // Self and other.
  a->FindOrAddOwnMember(hp)->SetReal(1);
  b->FindOrAddOwnMember(hp)->SetReal(2);
  // Self and other have no meaning without a caller, so this variant takes the two instances as
  // arguments: a stands for self and b for other. The differing values 1 and 2 show which one
  // answered. A string target is refused.
  Value self = Real(TARGET_SELF), other = Real(TARGET_OTHER);
  EXPECT_TRUE(Variable_GetOnTargetSelfOther(&self, hp, kNoIndex, &out, a, b));
  EXPECT_EQ(RealOf(out), 1.0);
  EXPECT_TRUE(Variable_GetOnTargetSelfOther(&other, hp, kNoIndex, &out, a, b));
  EXPECT_EQ(RealOf(out), 2.0);
  EXPECT_FALSE(Variable_GetOnTargetSelfOther(P(Str("x")), hp, kNoIndex, &out, a, b));
}

// The wording depends on the target. A number in the object index range gets a name part, which is
// '(null)' for 7 as there is no such object, while an instance id such as 100099 gets none.
TEST_F(AccessTest, MissingInstancesAreReportedWithTheTarget) {
  Value v(1.0);
  struct Case {
    int32_t target;
    const char* message;
  } cases[] = {
      {7, "Unable to find any instance for object index '7' name '(null)'"},
      {100099, "Unable to find any instance for object index '100099'"},
  };
  for (auto& c : cases) {
    EXPECT_EQ(Reported([&] { Variable_SetById(c.target, hp, kNoIndex, &v); }), c.message);
  }
  // Object 2 exists but has no instance in this test, so the message can carry its real name.
  EXPECT_EQ(Reported([&] { Variable_SetById(2, hp, kNoIndex, &v); }),
            "Unable to find any instance for object index '2' name 'obj_lonely'");
  // Reads by object index: unknown instance ids and empty objects read nothing, quietly.
  Value out(3.0);
  // out starts at 3 so that an untouched result can be told from a written one: the call returns
  // true for the unknown id, yet the 3 is still there.
  EXPECT_TRUE(Variable_GetByIdChecked(100099, hp, kNoIndex, &out, false, false));
  EXPECT_EQ(RealOf(out), 3.0);
  // An object without instances makes this read return false and set g_NoInstanceError, with no
  // message. The same read through Variable_GetByIdOrReport below gives the message.
  EXPECT_FALSE(Variable_GetById(2, hp, kNoIndex, &out, false, false));
  EXPECT_TRUE(g_NoInstanceError);
  EXPECT_EQ(Reported([&] { Variable_GetByIdOrReport(2, hp, kNoIndex, &out); }),
            "Unable to find any instance for object index '2' name 'obj_lonely'");
  // The target -7 is not one the read can resolve. The expected text is built from hp and
  // kNoIndex, so it holds whatever id the name was given.
  EXPECT_EQ(Reported([&] { Variable_GetByIdChecked(-7, hp, kNoIndex, &out, false, false); }),
            "Variable Get -7 (" + std::to_string(hp) + ", " + std::to_string(kNoIndex) + ")");
}

// Separates two ways for "all" to match nothing: a room with no active instances, where a write is
// reported as for any missing target, and no room at all, where reads and writes return false and
// report nothing.
TEST_F(AccessTest, AllInAnEmptyRoomAndWithoutARoom) {
  Room_RemoveActiveInstance(&room, a);
  Room_RemoveActiveInstance(&room, b);
  Value v(1.0), out;
  EXPECT_EQ(Reported([&] { Variable_SetById(TARGET_ALL, hp, kNoIndex, &v); }),
            "Unable to find any instance for object index '-3'");
  g_RunRoom = nullptr;
  EXPECT_EQ(Reported([&] { EXPECT_FALSE(Variable_SetById(TARGET_ALL, hp, kNoIndex, &v)); }), "");
  EXPECT_EQ(Reported([&] { EXPECT_FALSE(Variable_GetByIdChecked(TARGET_ALL, hp, kNoIndex, &out, false, false)); }), "");
}

TEST_F(AccessTest, DeactivatedInstancesAreNotWrittenAndNotReported) {
  auto* in = NewInstance(100003, 2, false, false);
  // The instance is put in the deactivated state by hand, by flag and by list. Object 2 thus has
  // an instance, only not an active one, which is why the write below fails quietly where the same
  // write with no instance at all is reported.
  in->instanceFlags |= INSTANCE_FLAG_DEACTIVATED;
  Instance_Deactivated().Add(in);
  Value v(9.0);
  EXPECT_EQ(Reported([&] { EXPECT_FALSE(Variable_SetById(2, hp, kNoIndex, &v)); }), "");
  EXPECT_EQ(Hp(in), -999);
}

TEST_F(AccessTest, StructReadFailureNamesTheVariable) {
  TdObjectBase* st = testobj::NewObject(OBJECT_KIND_STRUCT, &structValue);
  char expected[128];
  // The message holds the struct's address, so it has to be composed at run time, and it ends with
  // a newline that the comparison includes. Reading a missing member through a target reports; the
  // same read through Variable_GetOnObject only returns false.
  snprintf(expected, sizeof expected, "Unable to get variable hp from object %p\n", static_cast<void*>(st));
  Value out;
  EXPECT_EQ(Reported([&] { Variable_GetOnTarget(&structValue, hp, kNoIndex, &out, false, false); }), expected);
}

TEST_F(AccessTest, BuiltinDispatchOnlyForInstanceBuiltins) {
  Value target = Real(100001), v(33.0);
  EXPECT_TRUE(Variable_SetOnTarget(&target, Builtin("x"), kNoIndex, &v));
  EXPECT_EQ(a->x, 33.0f);
  // A global builtin's index on an instance is an ordinary member of that id.
  int32_t score = Builtin("score");
  // Seeded with 11 so that a write of 33 that strayed to the global score would show.
  g_Score = 11;
  EXPECT_TRUE(Variable_SetOnTarget(&target, score, kNoIndex, &v));
  EXPECT_EQ(g_Score, 11);
  Value out;
  EXPECT_TRUE(Variable_GetOnObject(a, score, kNoIndex, &out, false, false));
  EXPECT_EQ(RealOf(out), 33.0);
}

// A compiled routine's builtin read and write (bdl::GetBuiltin, SetBuiltin) with a plain struct
// as the holder, as `x` reads in a struct's method: the struct's own members, never the fields of
// an instance (a struct is far smaller than one); only the id answers, with -1, and a global
// builtin is the room's whatever the holder. Through the getters and setters the cells resolve
// to, and through the registry's hooks.
TEST_F(AccessTest, RoutineBuiltinsOfAStructAreItsMembers) {
  // A width that no member here is given, so a room_width read that looked in the holder instead
  // of the room would not give 640.
  room.width = 640;
  for (bool direct : {true, false}) {
    SCOPED_TRACE(direct ? "resolved to the getters and setters" : "through the registry's hooks");
    // The cast only supplies the pointer type that the accessors take. Each round makes a new
    // struct, which the check that y is still undefined needs, since the first round gives its
    // struct a y.
    auto* s = reinterpret_cast<CInstance*>(testobj::NewObject(OBJECT_KIND_STRUCT, &structValue));
    auto access = Code_Hooks().builtinVariableAccess;
    // The hook is absent only while the cells are resolved. Cells resolved without it keep the
    // kind kNone, and that choice lasts after the hook is put back, so the accesses below take the
    // other path.
    if (!direct) Code_Hooks().builtinVariableAccess = nullptr;
    // The enumerators index the cells below, so their order must match the order of the
    // initialisers, and kCells must stay last to give the count.
    enum { kX, kY, kSpeed, kVisible, kId, kRoomWidth, kCells };
    bdl::VarCell cells[kCells] = {{"x", -1},       {"y", -1},  {"speed", -1},
                                  {"visible", -1}, {"id", -1}, {"room_width", -1}};
    ASSERT_TRUE(bdl::ResolveVarCells(cells, kCells, nullptr));
    Code_Hooks().builtinVariableAccess = access;
    EXPECT_EQ(cells[kX].field.kind, direct ? BuiltinField::kFloat : BuiltinField::kNone);

    // Written by the plain member path and read by the builtin path; further down it goes the
    // other way round. Both must therefore reach the same member of the struct.
    bdl::SetVar(s, cells[kX], 5.0);
    // An instance keeps visible as a flag bit, which could not hold text. Getting "shown" back
    // proves that the value was stored as an ordinary member.
    bdl::SetVar(s, cells[kVisible], Str("shown"));
    EXPECT_EQ(RealOf(bdl::GetBuiltin(s, cells[kX])), 5.0);
    EXPECT_EQ(TextOf(bdl::GetBuiltin(s, cells[kVisible])), "shown");
    EXPECT_EQ(bdl::GetBuiltin(s, cells[kY]).Kind(), VALUE_UNDEFINED);  // no such member
    bdl::SetBuiltin(s, cells[kX], Real(7));
    bdl::SetBuiltin(s, cells[kSpeed], Real(3));
    bdl::SetBuiltin(s, cells[kY], Str("up"));
    EXPECT_EQ(RealOf(bdl::GetVar(s, cells[kX])), 7.0);
    EXPECT_EQ(RealOf(bdl::GetBuiltin(s, cells[kSpeed])), 3.0);
    EXPECT_EQ(TextOf(bdl::GetVar(s, cells[kY])), "up");
    EXPECT_EQ(RealOf(bdl::GetBuiltin(s, cells[kId])), -1.0);
    EXPECT_EQ(RealOf(bdl::GetBuiltin(s, cells[kRoomWidth])), 640.0);

    // An instance keeps its fields.
    EXPECT_EQ(RealOf(bdl::GetBuiltin(a, cells[kX])), 10.0);
    bdl::SetBuiltin(a, cells[kSpeed], Real(2));
    EXPECT_EQ(a->speed, 2.0f);
    EXPECT_EQ(RValue_RefIndex(bdl::GetBuiltin(a, cells[kId])), 100001);
    EXPECT_EQ(RealOf(bdl::GetBuiltin(a, cells[kRoomWidth])), 640.0);
    // Puts the speed back so that the 2 seen in the second round comes from that round's own
    // write.
    a->speed = 0;
  }
  ExpectHeapOkAfter();
}

TEST_F(AccessTest, MissingMembersAndPrototypes) {
  TdObjectBase* proto = testobj::NewObject(OBJECT_KIND_STRUCT, &protoValue);
  TdObjectBase* st = testobj::NewObject(OBJECT_KIND_STRUCT, &structValue);
  st->SetPrototype(proto);
  Value out;
  EXPECT_FALSE(Variable_GetOnObject(st, hp, kNoIndex, &out, false, false));
  EXPECT_EQ(out.Kind(), VALUE_UNSET);
  {
    GCRootScope root(proto);
    proto->GetOrAddSlot(hp)->SetReal(4);
  }
  // Nothing was added to st since the failed read, so the 4 can only come from the prototype.
  EXPECT_TRUE(Variable_GetOnObject(st, hp, kNoIndex, &out, false, false));
  EXPECT_EQ(RealOf(out), 4.0);
  int32_t list = Variable_GetOrAddId("list");
  // The last two arguments are true here, and the missing member is created instead of failing the
  // read: reading element 2 leaves an array under list on st itself.
  EXPECT_TRUE(Variable_GetOnObject(st, list, 2, &out, true, true));
  // ASSERT, not EXPECT, because the next line reads through this pointer.
  ASSERT_NE(st->FindOwnMember(list), nullptr);
  EXPECT_EQ(st->FindOwnMember(list)->Kind(), VALUE_ARRAY);
  ExpectHeapOkAfter();
}

RValue& PropertyGetter(CInstance*, CInstance*, RValue& result, int, RValue**) {
  result.SetReal(123);
  return result;
}
// A property's setter is a plain function that cannot capture a test's locals, so the value it
// receives is passed out through this variable.
double g_propertySet = 0;
RValue& PropertySetter(CInstance*, CInstance*, RValue& result, int argc, RValue** args) {
  if (argc > 0) g_propertySet = RValue_ToReal(args[0]);
  return result;
}

TEST_F(AccessTest, PrototypePropertyIsWrittenThroughItsSetter) {
  TdObjectBase* proto = testobj::NewObject(OBJECT_KIND_STRUCT, &protoValue);
  TdObjectBase* st = testobj::NewObject(OBJECT_KIND_STRUCT, &structValue);
  st->SetPrototype(proto);
  {
    GCRootScope root(proto);
    TdObjectBase* prop = Property_Create(proto, PropertyGetter, PropertySetter);
    RValue pv;
    pv.ConstructFromObject(prop);
    pv.flags = 0;
    RValue::Assign(*proto->GetOrAddSlot(hp), pv);
  }
  Value v(8.0);
  // The search from st meets the property on the prototype and calls its setter with 8. No own
  // member may appear on st, as it would hide the property from later accesses.
  EXPECT_TRUE(st->SetVariable(hp, kNoIndex, &v));
  EXPECT_EQ(g_propertySet, 8.0);
  EXPECT_EQ(st->FindOwnMember(hp), nullptr);
}

TEST_F(AccessTest, GlobalsKeepTheirAttributesAndNameFunctions) {
  int32_t money = Variable_GetOrAddId("money");
  Value v(1.0);
  GlobalVariable_Set(money, kNoIndex, &v);
  EXPECT_EQ(global->FindOwnMember(money)->flags, uint32_t(MEMBER_ATTR_ALL));
  // A new global starts with every attribute. Changing them by hand before a second write shows
  // that the write replaces the value only and does not reset the flags.
  global->FindOwnMember(money)->flags = MEMBER_ATTR_HIDDEN;
  GlobalVariable_Set(money, kNoIndex, &v);
  EXPECT_EQ(global->FindOwnMember(money)->flags, uint32_t(MEMBER_ATTR_HIDDEN));
  Value out;
  EXPECT_TRUE(GlobalVariable_Get(money, kNoIndex, &out, false, false));
  EXPECT_EQ(RealOf(out), 1.0);
  // An unset global named like a builtin function reads as a method for it.
  BuiltinFunction_Register("vars_test_fn", [](RValue& r, CInstance*, CInstance*, int, RValue*) { r.SetReal(1); }, 0, 0);
  // This makes the id but stores no global under it, so the read finds no value and gives a method
  // for the function of the same name.
  int32_t fnId = Variable_GetOrAddId("vars_test_fn");
  EXPECT_TRUE(GlobalVariable_Get(fnId, kNoIndex, &out, false, false));
  EXPECT_TRUE(Object_IsMethodValue(out));
  // The flag table starts clear, so even money, which holds a value, does not count as marked.
  GlobalVariable_InitFlags();
  EXPECT_FALSE(Variable_IsGlobalVar(money));
  EXPECT_FALSE(Variable_IsGlobalVar(5));
}

TEST_F(AccessTest, ManagedInstancesAreReadOnlyInARollbackSession) {
  // Only object 1 becomes managed, so a is managed and b, of object 0, is not. The reference check
  // below needs that difference.
  Object_FindByIndex(1)->flags |= OBJECT_MANAGED;
  g_RollbackActive = true;
  // While this depth is above zero, even a plain real is refused, and the reason text is appended
  // to the message.
  g_ManagedReadOnlyDepth = 1;
  g_ManagedReadOnlyReason = "Managed object can't be changed before the game has started";
  Value v(5.0);
  EXPECT_EQ(Reported([&] { a->SetVariable(hp, kNoIndex, &v); }),
            "Writing to variable 'hp' in managed object 'obj_enemy' which is read-only. Managed object "
            "can't be changed before the game has started");
  EXPECT_EQ(Hp(a), -999);
  // The session is still active, but writes are no longer barred as such. What counts now is the
  // value: a reference to the unmanaged b is refused, and the real 5 is stored.
  g_ManagedReadOnlyDepth = 0;
  Value ref = Ref(100002, REFTYPE_INSTANCE);
  EXPECT_EQ(Reported([&] { a->SetVariable(hp, kNoIndex, &ref); }),
            "Writing reference to unmanaged object 'obj_parent' to variable 'hp' in managed object 'obj_enemy'.");
  EXPECT_TRUE(a->SetVariable(hp, kNoIndex, &v));
  EXPECT_EQ(Hp(a), 5.0);
  g_ManagedReadOnlyReason = "No error";
}

}  // namespace
