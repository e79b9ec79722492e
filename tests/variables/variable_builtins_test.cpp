// Variable and struct builtins (names, hashes, members of structs and instances, globals, static
// structs, variable_clone), methods bound to instances, the alarm builtins, and what the shell's
// wiring connects of these families.
#include <pthread.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "runtime/code/builtins.h"
#include "runtime/core/objects/object_classes.h"
#include "runtime/language/date_builtins.h"
#include "runtime/shell/startup.h"
#include "runtime/variables/variable_builtins.h"
#include "tests/variables/variables_fixture.h"

namespace {

// Name and value pairs in the order RecordPair received them. It is global because a builtin
// routine has no parameter for user data; SetUp empties it for each test.
std::vector<std::pair<std::string, double>> g_seen;

// Callback for struct_foreach: argument 0 is the member name, argument 1 its value. A name that
// isn't a string is recorded as "?", since building a std::string from a null pointer is
// undefined.
RValue& RecordPair(CInstance*, CInstance*, RValue& result, int, RValue** argv) {
  g_seen.emplace_back(RValue::GetString(*argv[0]) ? RValue::GetString(*argv[0]) : "?", RValue_ToReal(argv[1]));
  return result;
}
// Only the address of this routine matters: the clone test compares it to see that a copied method
// still runs the same code.
RValue& Noop(CInstance*, CInstance*, RValue& result, int, RValue**) { return result; }

}  // namespace

// Runs the builtins by name through the product's registration and dispatch, on two live instances
// and one empty struct. Call does the work; Num, ErrorOf and Names reduce its outcome to a number,
// an error text or a list of names.
class VariableBuiltinsTest : public VariablesTest {
 protected:
  void SetUp() override {
    // The product's registration of every builtin family (the fixture then registers the
    // builtin variables again with its stand-in areas); the hooks are the product's too.
    Startup_RegisterBuiltins();
    VariablesTest::SetUp();
    g_seen.clear();
    // The instances need the object table, the room and the global object, so they can only be
    // made after the base SetUp.
    a = NewInstance(100001, 1);  // obj_enemy, child of obj_parent
    b = NewInstance(100002, 2);  // obj_lonely
    s = testobj::NewObject(OBJECT_KIND_STRUCT, &structValue);
  }
  void TearDown() override {
    // The UTC setting is kept outside the fixture, so it is reset here to stop one test from
    // changing the clock variables of the next.
    Date_SetUtc(false);
    VariablesTest::TearDown();
  }

 public:
  // Finds the builtin's index by name and calls it with self as both self and other. It is public
  // because the clone test's thread calls it through a VariableBuiltinsTest pointer, which
  // protected access from the derived test class would not permit.
  Value Call(const char* name, std::vector<Value> args, CInstance* self = nullptr) {
    int id = -1;
    EXPECT_TRUE(BuiltinFunction_Find(name, &id)) << name;
    std::vector<RValue*> argv;
    // The pointers go into the by-value argument vector, which is no longer resized, so they stay
    // valid for the whole call.
    for (Value& v : args) argv.push_back(&v);
    Value result;
    Code_CallBuiltin(self, self, &result, int(argv.size()), id, argv.data());
    return result;
  }
 protected:
  std::string ErrorOf(const char* name, std::vector<Value> args, CInstance* self = nullptr) {
    return Reported([&] { Call(name, args, self); });
  }
  // Wraps an object pointer in a value, so a test can pass the instance itself where Real(100001)
  // would pass its id.
  static Value Obj(TdObjectBase* o) {
    Value v;
    v.ConstructFromObject(o);
    v.flags = 0;
    return v;
  }
  // Converts the result to a double, so a bool true compares equal to 1; tests that care about the
  // type check the kind separately.
  double Num(const char* name, std::vector<Value> args, CInstance* self = nullptr) {
    return RealOf(Call(name, std::move(args), self));
  }
  // Keeps the order struct_get_names gives. A test that expects several names in a fixed order has
  // to sort them first.
  std::vector<std::string> Names(const Value& target) {
    std::vector<std::string> out;
    Value names = Call("struct_get_names", {target});
    for (int32_t i = 0; i < names.pArray->length; ++i) out.push_back(RValue::GetString(names.pArray->items[i]));
    return out;
  }

  // These pointers own nothing: NewInstance keeps both instances alive through members of the
  // global object, and structValue holds the struct.
  CInstance* a = nullptr;
  CInstance* b = nullptr;
  TdObjectBase* s = nullptr;
};

TEST_F(VariableBuiltinsTest, NameHashes) {
  double h = Num("variable_get_hash", {Str("speed_bonus")});
  EXPECT_GE(h, 100000);
  EXPECT_EQ(Num("variable_get_hash", {Str("speed_bonus")}), h);
  // For a builtin variable the hash is its registry index, 0 for x, while other names get ids from
  // 100000 up.
  EXPECT_EQ(Num("variable_get_hash", {Str("x")}), Builtin("x"));
  EXPECT_EQ(Num("variable_get_hash", {Str("@@Dispose@@")}), -1);

  Call("struct_set_from_hash", {structValue, h, 5});
  EXPECT_EQ(Num("struct_get", {structValue, Str("speed_bonus")}), 5);
  EXPECT_EQ(Num("struct_get_from_hash", {structValue, h}), 5);
  // The same hash works as a key on an instance, here addressed by its id.
  Call("struct_set_from_hash", {Real(100001), h, 8});
  EXPECT_EQ(Num("variable_instance_get", {Real(100001), Str("speed_bonus")}), 8);

  // Hashes that cannot key a member store nothing and leave the members intact.
  Call("struct_set_from_hash", {structValue, -1, 1});
  Call("struct_set_from_hash", {structValue, INT_MAX, 1});
  // Still 1: speed_bonus is the only member, so neither refused hash added an entry.
  EXPECT_EQ(Num("struct_names_count", {structValue}), 1);
  EXPECT_EQ(Num("struct_get_from_hash", {structValue, h}), 5);
  EXPECT_EQ(Call("struct_get_from_hash", {structValue, -1}).Kind(), VALUE_UNDEFINED);
}

TEST_F(VariableBuiltinsTest, InternalAndEmptyNamesAreRefused) {
  struct Case {
    const char* name;
    std::vector<Value> args;
    const char* message;
  };
  // The wording depends on the builtin: struct_set and the post form put "variable_struct_set:"
  // before the empty-name message, and the pre form doesn't.
  const Case cases[] = {
      {"struct_set", {structValue, Str("@@x"), 1}, "illegal to use internal names (names that start with @@)"},
      {"variable_instance_set", {Real(100001), Str("@@Dispose@@"), 1}, "illegal to use internal names (names that start with @@)"},
      {"variable_struct_set_pre", {structValue, Str("@@y"), 1}, "illegal to use internal names (names that start with @@)"},
      {"struct_set", {structValue, Str(""), 1}, "variable_struct_set: illegal to use empty names"},
      {"variable_struct_set_pre", {structValue, Str(""), 1}, "illegal to use empty names"},
      {"variable_struct_set_post", {structValue, Str(""), 1}, "variable_struct_set: illegal to use empty names"},
  };
  for (const Case& c : cases) EXPECT_EQ(ErrorOf(c.name, c.args), c.message) << c.name;
  // The error alone would not show that nothing was stored, so both targets are checked for having
  // no members.
  EXPECT_EQ(Num("struct_names_count", {structValue}), 0);
  EXPECT_EQ(Num("variable_instance_names_count", {Real(100001)}), 0);
}

TEST_F(VariableBuiltinsTest, MembersOfStructsAndInstances) {
  // Reading an unknown name creates no id; writing it does.
  EXPECT_EQ(Call("struct_get", {structValue, Str("never_used_q7")}).Kind(), VALUE_UNDEFINED);
  EXPECT_EQ(Variable_FindId("never_used_q7"), -1);
  // Even for a name without an id, the answer is a real bool and not a number.
  EXPECT_EQ(Call("struct_exists", {structValue, Str("never_used_q7")}).kind, VALUE_BOOL);
  Call("struct_set", {structValue, Str("never_used_q7"), 4});
  EXPECT_GE(Variable_FindId("never_used_q7"), 100000);
  EXPECT_EQ(Num("variable_struct_get", {structValue, Str("never_used_q7")}), 4);

  // Instances by id and by object index; builtin variables go through their setters.
  Call("variable_instance_set", {Real(100001), Str("hp"), 3});
  // Here 1 is an object index, obj_enemy, whose only instance is 100001, so this reads the value
  // written by id just above.
  EXPECT_EQ(Num("variable_instance_get", {Real(1), Str("hp")}), 3);
  Call("variable_instance_set", {Obj(a), Str("x"), 50});
  EXPECT_EQ(a->x, 50);
  EXPECT_EQ(Num("variable_instance_get", {Obj(a), Str("x")}), 50);
  // Self, and an object whose active instances are searched (obj_parent through its child).
  EXPECT_EQ(Num("struct_get", {Real(TARGET_SELF), Str("hp")}, a), 3);
  EXPECT_EQ(Num("variable_instance_exists", {Real(0), Str("hp")}), 1);
  EXPECT_EQ(Num("variable_instance_exists", {Real(2), Str("hp")}), 0);
  // The flag is set directly, so the instance stays in its object's lists; the search has to skip
  // it by the flag.
  a->instanceFlags |= INSTANCE_FLAG_DEACTIVATED;
  EXPECT_EQ(Num("variable_instance_exists", {Real(0), Str("hp")}), 0);
  a->instanceFlags &= ~INSTANCE_FLAG_DEACTIVATED;
  // No instance matches 99999, which gives -1; a count of 0 is what an existing target without
  // members gives.
  EXPECT_EQ(Num("struct_names_count", {Real(99999)}), -1);
  // Only hp is listed: the write to x went to the instance's own field and created no member.
  EXPECT_EQ(Names(Obj(a)), std::vector<std::string>{"hp"});

  // A struct has a member its prototype has, even while it is unset.
  Value protoValue;
  TdObjectBase* proto = testobj::NewObject(OBJECT_KIND_STRUCT, &protoValue);
  // The member is present but holds no value, so the exists check must say 1 while a read gives
  // undefined.
  proto->FindOrAddOwnMember(Variable_GetOrAddId("inherited"))->ConstructUnset();
  s->SetPrototype(proto);
  EXPECT_EQ(Num("struct_exists", {structValue, Str("inherited")}), 1);
  EXPECT_EQ(Call("struct_get", {structValue, Str("inherited")}).Kind(), VALUE_UNDEFINED);
}

TEST_F(VariableBuiltinsTest, RemoveKeepsEveryOtherMemberFindable) {
  std::vector<std::string> names;
  for (int i = 0; i < 40; ++i) {
    names.push_back("member_" + std::to_string(i));
    Call("struct_set", {structValue, Str(names.back().c_str()), double(i)});
  }
  // i takes 0, 3, 6 up to 39, which is 14 removals and leaves 26. All 40 names are then looked up
  // again, because removing one member must not hide another.
  for (int i = 0; i < 40; i += 3) Call("struct_remove", {structValue, Str(names[size_t(i)].c_str())});
  EXPECT_EQ(Num("struct_names_count", {structValue}), 40 - 14);
  for (int i = 0; i < 40; ++i) {
    Value v = Call("struct_get", {structValue, Str(names[size_t(i)].c_str())});
    if (i % 3 == 0) {
      EXPECT_EQ(v.Kind(), VALUE_UNDEFINED) << names[size_t(i)];
      EXPECT_EQ(Num("struct_exists", {structValue, Str(names[size_t(i)].c_str())}), 0);
    } else {
      EXPECT_EQ(RealOf(v), i) << names[size_t(i)];
    }
  }
  EXPECT_EQ(Names(structValue).size(), 26u);
  // Removing an absent member or an unknown name changes nothing.
  Call("variable_struct_remove", {structValue, Str("member_0")});
  Call("struct_remove", {structValue, Str("no_such_name_z9")});
  EXPECT_EQ(Num("struct_names_count", {structValue}), 26);
  // A removed name can be added again and takes the new value.
  Call("struct_set", {structValue, Str("member_0"), 99});
  EXPECT_EQ(Num("struct_get", {structValue, Str("member_0")}), 99);
}

TEST_F(VariableBuiltinsTest, SetWithResult) {
  Call("struct_set", {structValue, Str("level"), 5});
  // The post form returns the value from before the write and the pre form the new one: with level
  // at 5, storing 6 returns 5, and storing 7 then returns 7.
  EXPECT_EQ(Num("variable_struct_set_post", {structValue, Str("level"), 6}), 5);
  EXPECT_EQ(Num("variable_struct_set_pre", {structValue, Str("level"), 7}), 7);
  EXPECT_EQ(Num("struct_get", {structValue, Str("level")}), 7);
  // There is no earlier value to return for a new member, so the post form gives undefined.
  EXPECT_EQ(Call("variable_struct_set_post", {structValue, Str("fresh_one"), 1}).Kind(), VALUE_UNDEFINED);
  a->x = 12;
  EXPECT_EQ(Num("variable_struct_set_post", {Obj(a), Str("x"), 30}), 12);
  EXPECT_EQ(a->x, 30);
}

TEST_F(VariableBuiltinsTest, Globals) {
  Call("variable_global_set", {Str("total_score"), 10});
  EXPECT_EQ(Num("variable_global_get", {Str("total_score")}), 10);
  EXPECT_EQ(Num("variable_global_exists", {Str("total_score")}), 1);
  EXPECT_EQ(Num("variable_global_exists", {Str("nothing_here_k2")}), 0);
  EXPECT_EQ(Call("variable_global_get", {Str("nothing_here_k2")}).Kind(), VALUE_UNDEFINED);
  // An instance builtin's name is no global: read gives undefined, write does nothing.
  EXPECT_EQ(Call("variable_global_get", {Str("x")}).Kind(), VALUE_UNDEFINED);
  Call("variable_global_set", {Str("x"), 1});
  // Looks at the global object itself, because a stray member could go unnoticed if the read above
  // hid it.
  EXPECT_EQ(global->FindOwnMember(Builtin("x")), nullptr);
  // A global builtin is read through its getter.
  EXPECT_EQ(Num("variable_global_get", {Str("room")}), 3);
}

TEST_F(VariableBuiltinsTest, ForEachAndStatics) {
  Call("struct_set", {structValue, Str("alpha"), 1});
  Call("struct_set", {structValue, Str("beta"), 2});
  Value fn;
  testobj::NewScriptMethod(&fn, RecordPair, nullptr);
  Call("struct_foreach", {structValue, fn});
  std::vector<std::string> visited;
  for (auto& p : g_seen) visited.push_back(p.first);
  // The callback must visit the members in the same order as the names listing.
  EXPECT_EQ(visited, Names(structValue));
  EXPECT_EQ(g_seen.size(), 2u);
  EXPECT_EQ(ErrorOf("struct_foreach", {Real(5), fn}), "struct_foreach :: argument 0 should be of type struct");

  Value otherValue;
  TdObjectBase* other = testobj::NewObject(OBJECT_KIND_STRUCT, &otherValue);
  Call("static_set", {structValue, otherValue});
  EXPECT_EQ(s->prototype, other);
  EXPECT_EQ(Call("static_get", {structValue}).pObj, other);
  // The struct already has the other one as its prototype, so the reverse link would close a loop
  // and make a walk up the chain endless.
  EXPECT_EQ(ErrorOf("static_set", {otherValue, structValue}), "static_set :: infinite loop detected, unable to set");
  EXPECT_EQ(ErrorOf("static_set", {structValue, structValue}), "static_set :: infinite loop detected, unable to set");
  // The refused call must leave the old prototype in place.
  EXPECT_EQ(other->prototype, Struct_SharedPrototype());
  // This message counts arguments from 1, whereas the struct_foreach message above counts from 0.
  EXPECT_EQ(ErrorOf("static_set", {Real(5), structValue}), "static_set argument 1 incorrect type (number) needs to be a struct");
  EXPECT_EQ(Call("static_get", {Real(5)}).Kind(), VALUE_UNDEFINED);
}

TEST_F(VariableBuiltinsTest, CloneCopiesGraphs) {
  // s = { me: s, list: [1, [2]], own: method bound to s, shared: method bound elsewhere }
  Call("struct_set", {structValue, Str("me"), structValue});
  Value inner = ArrayOf({P(Real(2))});
  Value list = ArrayOf({P(Real(1)), &inner});
  Call("struct_set", {structValue, Str("list"), list});
  Value own, shared;
  // The two methods differ only in their bound self. One is bound to the struct being cloned, so
  // its copy must be bound to the clone; the other is bound to an instance outside the graph and
  // stays shared.
  testobj::NewScriptMethod(&own, Noop, s);
  testobj::NewScriptMethod(&shared, Noop, a);
  Call("struct_set", {structValue, Str("own"), own});
  Call("struct_set", {structValue, Str("shared"), shared});

  Value c = Call("variable_clone", {structValue});
  ASSERT_EQ(c.Kind(), VALUE_OBJECT);
  EXPECT_NE(c.pObj, s);
  EXPECT_EQ(Call("struct_get", {c, Str("me")}).pObj, c.pObj);  // a clone that contains itself
  Value cl = Call("struct_get", {c, Str("list")});
  EXPECT_NE(cl.pArray, list.pArray);
  // The nested array must be a new one too, with the 2 inside it copied.
  EXPECT_NE(cl.pArray->items[1].pArray, inner.pArray);
  EXPECT_EQ(cl.pArray->items[1].pArray->items[0].val, 2);
  Value cOwn = Call("struct_get", {c, Str("own")});
  EXPECT_NE(cOwn.pObj, own.pObj);
  EXPECT_EQ(testobj::MethodBoundSelf(cOwn), c.pObj);
  EXPECT_EQ(testobj::MethodRoutine(cOwn), Noop);
  EXPECT_EQ(Call("struct_get", {c, Str("shared")}).pObj, shared.pObj);
  // The prototype is shared with the source and not cloned along with the members.
  EXPECT_EQ(c.pObj->prototype, s->prototype);

  // Depth 1 shares what lies below the first level; depth 0 is the value itself.
  Value shallow = Call("variable_clone", {structValue, 1});
  EXPECT_NE(shallow.pObj, s);
  EXPECT_EQ(Call("struct_get", {shallow, Str("list")}).pArray, list.pArray);
  // The depth limit doesn't break the self-reference: the member still leads to the clone and not
  // to the source.
  EXPECT_EQ(Call("struct_get", {shallow, Str("me")}).pObj, shallow.pObj);
  EXPECT_EQ(Call("variable_clone", {structValue, 0}).pObj, s);

  // An array that holds itself, and scalars.
  Value self = ArrayOf({P(Real(1))});
  // Element 1 becomes the array itself, so a copy that didn't remember what it had already cloned
  // would never end.
  Objects().setElement(&self, 1, &self);
  Value cs = Call("variable_clone", {self});
  EXPECT_NE(cs.pArray, self.pArray);
  EXPECT_EQ(cs.pArray->items[1].pArray, cs.pArray);
  EXPECT_EQ(TextOf(Call("variable_clone", {Str("abc")})), "abc");

  Value statics;
  // Changing the kind by hand turns a plain struct into a static one, which variable_clone
  // refuses.
  testobj::NewObject(OBJECT_KIND_STRUCT, &statics)->objectKind = OBJECT_KIND_PROTOTYPE;
  EXPECT_EQ(ErrorOf("variable_clone", {statics}), "Unable to clone a static structure");
  EXPECT_EQ(ErrorOf("variable_clone", {Unset()}), "STRING argument is unset");
}

TEST_F(VariableBuiltinsTest, CloneNeedsNoNativeStack) {
  // 3,000 nested structs cloned on a thread with 64 KiB of stack, where a recursive copy would
  // overflow.
  Value chain = structValue;
  // Each new struct points to the previous one, so chain ends as the outermost of 3,001 structs:
  // the 3,000 made here and structValue at the bottom.
  for (int i = 0; i < 3000; ++i) {
    Value next;
    testobj::NewObject(OBJECT_KIND_STRUCT, &next);
    Call("struct_set", {next, Str("next"), chain});
    chain = next;
  }
  // Carries the input to the thread and the clone back. It lives on this function's stack, so the
  // join below must come before the function goes on.
  struct Job {
    VariableBuiltinsTest* test;
    Value* source;
    Value copy;
  } job{this, &chain, Value()};
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, 64 * 1024);
  pthread_t t;
  ASSERT_EQ(pthread_create(&t, &attr, [](void* p) -> void* {
    auto* j = static_cast<Job*>(p);
    // The depth of 100000 is far above the 3,001 levels, so the limit can't cut the copy short.
    j->copy = j->test->Call("variable_clone", {*j->source, 100000});
    return nullptr;
  }, &job), 0);
  pthread_join(t, nullptr);
  pthread_attr_destroy(&attr);
  int depth = 0;
  // The walk ends at the innermost struct, which has no next member and so reads as undefined.
  for (Value v = job.copy; v.Kind() == VALUE_OBJECT; v = Call("struct_get", {v, Str("next")})) {
    EXPECT_NE(v.pObj, chain.pObj);
    ++depth;
    // Stops the walk if a wrong copy contains a loop, so that the test fails instead of hanging.
    if (depth > 4000) break;
  }
  EXPECT_EQ(depth, 3001);
}

TEST_F(VariableBuiltinsTest, MethodsBindToInstances) {
  int absIndex = -1;
  ASSERT_TRUE(BuiltinFunction_Find("abs", &absIndex));
  // A builtin is passed to method as its plain index number.
  double abs = absIndex;
  Value m = Call("method", {Real(100001), abs});
  EXPECT_EQ(testobj::MethodBoundSelf(m), a);
  // For a method bound to an instance the script sees the instance's id, not an object value.
  EXPECT_EQ(Num("method_get_self", {m}), 100001);
  EXPECT_EQ(testobj::MethodBoundSelf(Call("method", {Real(1), abs})), a);  // the first of obj_enemy
  EXPECT_EQ(testobj::MethodBoundSelf(Call("method", {Real(TARGET_GLOBAL), abs})), global);
  EXPECT_EQ(ErrorOf("method", {Real(555555), abs}), "Unable to find instance for id 555555");
  EXPECT_EQ(TextOf(Call("instanceof", {Obj(b)})), "instance");
}

TEST_F(VariableBuiltinsTest, Alarms) {
  Call("alarm_set", {3, 40}, a);
  EXPECT_EQ(a->alarm[3], 40);
  EXPECT_EQ(Num("alarm_get", {3}, a), 40);
  // Alarm indices run from 0 to 11, so 12 and -1 read as -1.
  EXPECT_EQ(Num("alarm_get", {12}, a), -1);
  EXPECT_EQ(Num("alarm_get", {-1}, a), -1);
  Call("alarm_set", {12, 5}, a);  // outside 0-11: nothing
  // Passes a struct as self to show that alarm_get checks the kind of its self before it reads an
  // alarm.
  EXPECT_EQ(ErrorOf("alarm_get", {0}, reinterpret_cast<CInstance*>(s)), "alarm_get() must be called in an instance context");
}

// What only the shell's wiring connects: a builtin index taken as a callback (the argument
// reader makes it a method) and the date variables following date_set_timezone.
TEST_F(VariableBuiltinsTest, ProductWiringReachesTheFamilies) {
  int maxIndex = -1;
  ASSERT_TRUE(BuiltinFunction_Find("max", &maxIndex));
  Value list = ArrayOf({P(Real(-1)), P(Real(2))});
  // The callback gets the element and its index, so the results are max(-1, 0) = 0 and max(2, 1) =
  // 2.
  Value mapped = Call("array_map", {list, Real(maxIndex)});  // max(element, index)
  ASSERT_EQ(mapped.Kind(), VALUE_ARRAY);
  ASSERT_EQ(mapped.pArray->length, 2);
  EXPECT_EQ(mapped.pArray->items[0].val, 0);
  EXPECT_EQ(mapped.pArray->items[1].val, 2);

  // A zone five hours behind UTC, so that the two settings give different hours.
  std::string oldZone;
  const char* had = getenv("TZ");
  // Copied at once, because the setenv below may invalidate the pointer that getenv returned.
  if (had) oldZone = had;
  setenv("TZ", "EST5", 1);
  // localtime_r isn't required to read TZ again by itself, so the change is applied explicitly.
  tzset();
  struct Hours {
    double variable;
    int expected;
  };
  // Takes the expected hour from the C library and the actual one from current_hour straight
  // after, so the two only differ if the hour turns in between.
  auto read = [&](bool utc) {
    time_t now = time(nullptr);
    struct tm t {};
    if (utc) gmtime_r(&now, &t);
    else localtime_r(&now, &t);
    return Hours{RealOf(GetBuiltin("current_hour")), t.tm_hour};
  };
  // 1 selects UTC and 0 selects local time.
  Call("date_set_timezone", {Real(1)});
  Hours utc = read(true);
  Call("date_set_timezone", {Real(0)});
  Hours local = read(false);
  // The zone is restored before the checks, so a failing one can't leave EST5 set for later tests.
  if (had) setenv("TZ", oldZone.c_str(), 1);
  else unsetenv("TZ");
  tzset();
  EXPECT_EQ(utc.variable, utc.expected);
  EXPECT_EQ(local.variable, local.expected);
  // With five hours between the zones, equal values would mean that the setting never reached the
  // variable.
  EXPECT_NE(utc.variable, local.variable);
}

// Members whose names are also builtin variables (x, id, speed) are members like any other: the
// variable builtins, a struct literal, the runtime's own lookups by name and the names listing
// all find them, while the same names on an instance still reach its builtins.
TEST_F(VariableBuiltinsTest, MembersNamedLikeBuiltinVariablesAreFoundByName) {
  // The arguments are name and value pairs, giving a struct with x at 3 and id at 4.
  Value literal = Call("@@NewObject@@", {Str("x"), 3, Str("id"), 4});
  ASSERT_EQ(literal.Kind(), VALUE_OBJECT);
  TdObjectBase* st = literal.pObj;
  EXPECT_EQ(Num("variable_struct_get", {literal, Str("x")}), 3);
  EXPECT_EQ(Num("variable_struct_get", {literal, Str("id")}), 4);
  EXPECT_EQ(Num("variable_struct_exists", {literal, Str("x")}), 1);
  std::vector<std::string> names = Names(literal);
  // Sorted because this test makes no claim about the order of the listing.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"id", "x"}));

  Call("variable_struct_set", {structValue, Str("speed"), 9});
  EXPECT_EQ(Num("variable_struct_get", {structValue, Str("speed")}), 9);
  // Looks up each member by name in three ways, as present, as an own member and through the
  // object hooks, since all must agree on the key for a name that is also a builtin.
  for (auto [obj, name, value] : {std::tuple{st, "x", 3.0}, std::tuple{st, "id", 4.0}, std::tuple{s, "speed", 9.0}}) {
    EXPECT_TRUE(obj->HasMember(name)) << name;
    RValue* own = obj->FindOwnMemberByName(name);
    ASSERT_NE(own, nullptr) << name;
    EXPECT_EQ(RealOf(*own), value) << name;
    Value read;
    EXPECT_TRUE(Objects().getMember(obj, name, &read)) << name;
    EXPECT_EQ(RealOf(read), value) << name;
  }
  EXPECT_FALSE(st->HasMember("y"));

  // On an instance the names are its builtins, not members.
  Call("variable_instance_set", {Obj(a), Str("x"), 50});
  // The struct form of the setter, given an instance, must also reach the builtin speed.
  Call("variable_struct_set", {Obj(a), Str("speed"), 2});
  EXPECT_EQ(a->x, 50);
  EXPECT_EQ(Num("variable_instance_get", {Obj(a), Str("speed")}), 2);
  EXPECT_EQ(Num("variable_instance_get", {Obj(a), Str("id")}), a->id);
  // Zero members proves that the writes to x and speed left nothing behind under those names.
  EXPECT_EQ(Num("variable_instance_names_count", {Obj(a)}), 0);
}
