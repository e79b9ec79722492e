// The builtin variable registry: order, counts, lookups, dispatch limits and overflow.
#include <string>
#include <vector>

#include "tests/variables/variables_fixture.h"

namespace {

using RegistryTest = VariablesTest;

TEST_F(RegistryTest, InstanceVariablesFirstThenGlobalsThenOtherAreas) {
  EXPECT_EQ(g_InstanceBuiltinCount, 90);
  EXPECT_EQ(g_BuiltinVariableCount, 224);
  // The cases sit on the edges of the groups: the instance builtins take 0 to 89, so
  // drawn_by_sequence is the last of them and argument_relative at 90 is the first global.
  struct {
    const char* name;
    int32_t index;
  } cases[] = {{"x", 0},         {"alarm", 16},          {"drawn_by_sequence", 89}, {"argument_relative", 90},
               {"argument", 91}, {"argument15", 107},    {"audio_bus_main", 209},   {"os_type", 210},
               {"browser_height", 215}, {"rollback_current_frame", 216}, {"rollback_api_server", 221},
               {"wallpaper_config", 222}, {"wallpaper_subscription_data", 223}};
  for (auto& c : cases) {
    EXPECT_EQ(Builtin(c.name), c.index) << c.name;
    EXPECT_STREQ(BuiltinVariable_GetName(c.index), c.name);
  }
  EXPECT_EQ(Builtin("no_such_variable"), -1);
  // The valid indices end at 223, so 224 is the first one past the end; it yields a placeholder
  // text instead of a null pointer.
  EXPECT_STREQ(BuiltinVariable_GetName(224), "<unknown built-in variable>");
  EXPECT_FALSE(g_BuiltinVariables[Builtin("fps")].writable);
  EXPECT_TRUE(g_BuiltinVariables[Builtin("x")].writable);
}

TEST_F(RegistryTest, ColourSpellingsHaveTheirOwnIndicesAndOneValue) {
  int32_t a = Builtin("background_color"), b = Builtin("background_colour");
  EXPECT_NE(a, b);
  room.colour = 0x123456;
  EXPECT_EQ(RealOf(GetBuiltin("background_color")), double(0x123456));
  EXPECT_EQ(RealOf(GetBuiltin("background_colour")), double(0x123456));
  // Written through one spelling and read through the other, which shows that the two entries
  // share one stored value.
  SetBuiltin("background_showcolour", Real(1));
  EXPECT_EQ(RealOf(GetBuiltin("background_showcolor")), 1.0);
}

TEST_F(RegistryTest, GetAndSetOutsideTheRegistry) {
  for (int32_t index : {10000, -1, 224}) {
    // Starting from 5.0 shows that a failed read overwrites the output with unset and doesn't just
    // leave it alone.
    Value out(5.0);
    EXPECT_FALSE(BuiltinVariable_Get(nullptr, index, kNoIndex, &out));
    EXPECT_EQ(out.Kind(), VALUE_UNSET);
    Value v(1.0);
    EXPECT_FALSE(BuiltinVariable_Set(nullptr, index, kNoIndex, &v));
  }
  // Unlike an index outside the registry, which just returns false, a valid index without write
  // access reports an error that names the variable.
  Value v(3.0);
  EXPECT_EQ(Reported([&] { BuiltinVariable_Set(nullptr, Builtin("fps"), kNoIndex, &v); }),
            "unable to set built in variable fps\n");
}

TEST_F(RegistryTest, InstanceReadOnlyVariableRefusesWrites) {
  CInstance* in = NewInstance(100001, 1);
  Value v(7.0);
  EXPECT_EQ(Reported([&] { in->SetVariable(Builtin("id"), kNoIndex, &v); }),
            "unable to set built in variable id\n");
  EXPECT_EQ(in->id, 100001);
}

TEST_F(RegistryTest, OverflowShowsTheMessageAndAddsNothing) {
  static std::vector<std::string> names;  // the name map keeps the pointers
  BuiltinVariable_Clear();
  EXPECT_EQ(g_BuiltinVariableCount, 0);
  EXPECT_EQ(Builtin("x"), -1);
  auto getter = [](CInstance*, int32_t, RValue* out) { out->ConstructUndefined(); return true; };
  // v26295 and v101645 share their 31-bit hash: only the registered one is a builtin.
  BuiltinVariable_Register("v26295", getter, nullptr);
  EXPECT_EQ(Builtin("v26295"), 0);
  EXPECT_EQ(Builtin("v101645"), -1);
  // The colliding name gets an ordinary variable id, at or above kVariableIdBase, and not the
  // builtin's index 0.
  EXPECT_GE(Variable_GetOrAddId("v101645"), kVariableIdBase);
  // Reserving first keeps the 499 strings in place: short strings may hold their characters inside
  // the object, so a reallocation would move the text that the name map points to.
  names.reserve(500);
  // Index 0 already belongs to v26295, so counting from 1 to 499 brings the registry to exactly
  // 500 entries.
  for (int i = 1; i < 500; ++i) {
    names.push_back("overflow_" + std::to_string(i));
    BuiltinVariable_Register(names.back().c_str(), getter, nullptr);
  }
  EXPECT_EQ(g_BuiltinVariableCount, 500);
  // Static, so that the lambda below can reach it without a capture and still convert to a plain
  // function pointer.
  static std::vector<std::string> shown;
  shown.clear();
  Code_Hooks().messageBox = [](const char* text) {
    shown.push_back(text);
    return 0;
  };
  BuiltinVariable_Register("one_too_many", getter, nullptr);
  EXPECT_EQ(g_BuiltinVariableCount, 500);
  EXPECT_EQ(shown, std::vector<std::string>{"INTERNAL ERROR: Adding too many variables"});
  EXPECT_EQ(Builtin("one_too_many"), -1);
  // The registry outlives the test, so the full set of 224 is put back for whatever runs next.
  BuiltinVariable_Clear();
  RegisterStandInAreaVariables();
  EXPECT_EQ(g_BuiltinVariableCount, 224);
}

}  // namespace
