// Saving and loading the global variables of a game save.
#include "tests/support/value_buffers.h"
#include "tests/variables/variables_fixture.h"

namespace {

// Sets up exactly two global slots, money and name, with a flag table beside them. Tests save
// these into a buffer, change the live values and load again, comparing both globals as one
// string.
class GlobalsSaveTest : public VariablesTest {
 protected:
  void SetUp() override {
    VariablesTest::SetUp();
    Variable_InitTables(2, 2);
    VariableRecord r[] = {{"money", -1}, {"name", -1}};
    VariableRecord* table[] = {&r[0], &r[1], nullptr};
    ASSERT_TRUE(Variable_ResolveGlobalSlots(table, 2));
    GlobalVariable_InitFlags();
  }
  void TearDown() override {
    GlobalVariable_FreeFlags();
    VariablesTest::TearDown();
  }
  // Writes by id and not by name, so it relies on the order of the records in SetUp: money holds
  // the first slot and name the second.
  void SetGlobals(double money, const char* name) {
    Value m(money), n = Str(name);
    GlobalVariable_Set(kVariableIdBase, kNoIndex, &m);
    GlobalVariable_Set(kVariableIdBase + 1, kNoIndex, &n);
  }
  // Joins the two values as text, so one comparison covers both. A whole number has no decimals in
  // this form: 250 and "hero" give "250/hero".
  std::string Globals() {
    Value m, n;
    GlobalVariable_Get(kVariableIdBase, kNoIndex, &m, false, false);
    GlobalVariable_Get(kVariableIdBase + 1, kNoIndex, &n, false, false);
    return TextOf(m) + "/" + TextOf(n);
  }
};

TEST_F(GlobalsSaveTest, RoundTripWithFlags) {
  SetGlobals(250, "hero");
  g_GlobalVarFlags[1] = 1;
  auto buf = NewValueBuffer();
  Variable_SaveGlobals(buf.get());
  EndAndRewind(*buf);
  // The values and the flag are all changed after the save, so the checks below can pass only if
  // the load restored them.
  SetGlobals(0, "nobody");
  g_GlobalVarFlags[1] = 0;
  ASSERT_TRUE(Variable_LoadGlobals(buf.get()));
  EXPECT_EQ(Globals(), "250/hero");
  EXPECT_TRUE(Variable_IsGlobalVar(kVariableIdBase + 1));
  EXPECT_EQ(g_GlobalVarFlagsLength, 10000);
  // The load has to consume exactly what the save wrote, or whatever followed in the same buffer
  // would be read from the wrong place.
  EXPECT_EQ(buf->BytesLeft(), 0u);
}

TEST_F(GlobalsSaveTest, GlobalsMadeByNameTravelBesideTheSlots) {
  // A global with no slot, as a game makes it by name while it runs.
  const int32_t made = Variable_GetOrAddInstanceId("made_at_run_time");
  auto setMade = [&](double v) {
    Value value(v);
    RValue::Assign(*GC_GlobalObject()->GetOrAddSlot(made), value);
  };
  SetGlobals(250, "hero");
  setMade(9);
  auto buf = NewValueBuffer();
  Variable_SaveGlobals(buf.get());
  EndAndRewind(*buf);
  setMade(1);
  SetGlobals(0, "nobody");
  ASSERT_TRUE(Variable_LoadGlobals(buf.get()));
  EXPECT_EQ(Globals(), "250/hero");
  EXPECT_EQ(GC_GlobalObject()->FindOwnMember(made)->AsReal(), 9);
  // A member count past the bytes left is refused with the globals kept.
  std::vector<uint8_t> bytes = UsedBytes(*buf);
  // Found by counting back from the end: 10000 flags of 4 bytes, their 4-byte count, the one
  // member's 16 bytes, then the 4-byte member count, 40024 bytes in all. A second global without a
  // slot would shift this.
  size_t countAt = bytes.size() - 4 * 10000 - 4 - (4 + 4 + 8) - 4;
  // Times the 16 bytes of a member this is 2^32, which wraps to 0 in 32 bits, so a size check done
  // in 32 bits would let it through.
  int32_t huge = 0x10000000;
  memcpy(bytes.data() + countAt, &huge, 4);
  auto damaged = BufferOfBytes(bytes);
  setMade(1);
  EXPECT_EQ(Reported([&] { EXPECT_FALSE(Variable_LoadGlobals(damaged.get())); }), "Save game format has changed");
  EXPECT_EQ(GC_GlobalObject()->FindOwnMember(made)->AsReal(), 1);
}

TEST_F(GlobalsSaveTest, RefusesOtherCountsAndChangesNothing) {
  SetGlobals(250, "hero");
  auto good = NewValueBuffer();
  Variable_SaveGlobals(good.get());
  // The live values now differ from those in the buffer, so a load that fails halfway would show
  // as a mix of the two.
  SetGlobals(1, "kept");
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  std::vector<Case> cases;
  {
    auto b = NewValueBuffer();
    // The fixture has two global slots, so a save that begins with 3 does not fit.
    Put<int32_t>(*b, 3);  // another global count
    cases.push_back({"global count", UsedBytes(*b)});
  }
  {
    // The flag count claims more flags than the bytes left hold.
    std::vector<uint8_t> bytes = UsedBytes(*good);
    size_t flagCountAt = bytes.size() - 4 * 10000 - 4;
    // At 4 bytes a flag this count needs 2^32 bytes, which is 0 in 32-bit arithmetic. Each
    // push_back stores a copy, so the same bytes can be damaged further for the next case.
    int32_t huge = 0x40000000;
    memcpy(bytes.data() + flagCountAt, &huge, 4);
    cases.push_back({"flag count", bytes});
    // Keeps the count and only 8 bytes after it, two flags out of 10000. The count is then put
    // back to its correct value, so the shortage is the only thing wrong.
    bytes.resize(flagCountAt + 4 + 8);
    int32_t ten = 10000;
    memcpy(bytes.data() + flagCountAt, &ten, 4);
    cases.push_back({"truncated flags", bytes});
    int32_t negative = -1;
    memcpy(bytes.data() + flagCountAt, &negative, 4);
    cases.push_back({"negative flag count", bytes});
  }
  cases.push_back({"empty", {}});
  for (Case& c : cases) {
    auto b = BufferOfBytes(c.bytes);
    EXPECT_EQ(Reported([&] { EXPECT_FALSE(Variable_LoadGlobals(b.get())); }), "Save game format has changed") << c.what;
    EXPECT_EQ(Globals(), "1/kept") << c.what;
    EXPECT_EQ(g_GlobalVarFlagsLength, 10000) << c.what;
  }
}

}  // namespace
