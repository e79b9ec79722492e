// The mapping database: parsing mapping lines (hats, half axes, inverted axes, bad values,
// platforms), writing them back, database texts and files, lookups by GUID, and the values of
// standard controls read through a mapping.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "platform/input/input.h"
#include "runtime/core/console.h"
#include "runtime/files/save_area.h"
#include "runtime/input/gamepad/gamepad_mapping.h"

namespace {

constexpr const char* kGuid = "03000000aabb0000ccdd000000000000";

std::unique_ptr<GamepadMapping> Parse(const std::string& items, const char* guid = kGuid) {
  return std::unique_ptr<GamepadMapping>(GamepadMapping_Parse((std::string(guid) + ",Pad," + items).c_str()));
}

int32_t SlotOf(const char* key) {
  for (int32_t s = 0; s < GP_SLOT_COUNT; ++s)
    if (strcmp(kGamepadSlotKeys[s], key) == 0) return s;
  return -1;
}

void GuidBytes(const char* hex, uint8_t out[16]) {
  for (int i = 0; i < 16; ++i) {
    char b[3] = {hex[2 * i], hex[2 * i + 1], 0};
    out[i] = uint8_t(strtoul(b, nullptr, 16));
  }
}

class GamepadDBTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GamepadDB_Clear();
    DebugConsole().StartCapture();
  }
  void TearDown() override {
    DebugConsole().TakeCapture();
    GamepadDB_Clear();
  }
};

// ---- one line --------------------------------------------------------------------------------

struct ValueCase {
  const char* item;
  const char* key;  // the control it binds
  GamepadBinding expected;
  bool message;  // "Unable to parse gamepad mapping value"
};

TEST_F(GamepadDBTest, ValuesParseIntoBindings) {
  const ValueCase cases[] = {
      {"dpup:h0.1", "dpup", {GP_BIND_HAT, 0, 1, 0}, false},
      {"dpleft:h10.8", "dpleft", {GP_BIND_HAT, 10, 8, 0}, false},  // two-digit hat
      {"+rightx:b9", "+rightx", {GP_BIND_BUTTON, 9, -1, 0}, false},
      {"-lefty:-a1", "-lefty", {GP_BIND_AXIS, 1, -1, GP_BIND_NEGATIVE}, false},
      {"dpdown:+a1", "dpdown", {GP_BIND_AXIS, 1, -1, GP_BIND_POSITIVE}, false},
      {"righty:a2~", "righty", {GP_BIND_AXIS, 2, -1, GP_BIND_INVERTED}, false},
      {"righty:a12~", "righty", {GP_BIND_AXIS, 12, -1, GP_BIND_INVERTED}, false},
      {"LeftTrigger:a5", "lefttrigger", {GP_BIND_AXIS, 5, -1, 0}, false},  // keys without case
      // A negative raw index would read before the raw arrays: unbound.
      {"a:b-1", "a", {}, true},
      {"leftx:a-3", "leftx", {}, true},
      {"dpup:h-1.4", "dpup", {}, true},
      {"dpup:h0", "dpup", {}, true},  // no mask
      {"x:q3", "x", {}, true},
      {"y:b", "y", {}, true},
      {"b:", "b", {}, false},  // an empty value binds nothing, quietly
  };
  for (const ValueCase& c : cases) {
    SCOPED_TRACE(c.item);
    DebugConsole().StartCapture();
    auto m = Parse(std::string(c.item) + ",");
    const std::string printed = DebugConsole().TakeCapture();
    ASSERT_NE(m, nullptr);
    const GamepadBinding& b = m->bindings[SlotOf(c.key)];
    EXPECT_EQ(b.kind, c.expected.kind);
    EXPECT_EQ(b.index, c.expected.index);
    EXPECT_EQ(b.hatMask, c.expected.hatMask);
    EXPECT_EQ(b.flags, c.expected.flags);
    EXPECT_EQ(printed.find("Unable to parse gamepad mapping value") != std::string::npos, c.message) << printed;
  }
}

TEST_F(GamepadDBTest, LinesRecordsAndPlatforms) {
  // GUID, name and a trailing comma: a record with nothing bound.
  auto bare = std::unique_ptr<GamepadMapping>(GamepadMapping_Parse("0300aa,Bare Pad,"));
  ASSERT_NE(bare, nullptr);
  EXPECT_EQ(bare->guid, "0300aa");
  EXPECT_EQ(bare->name, "Bare Pad");
  for (const GamepadBinding& b : bare->bindings) EXPECT_EQ(b.kind, GP_BIND_NONE);
  EXPECT_EQ(bare->platform, kGamepadRunningPlatform);
  // Fewer than two commas: not a mapping.
  EXPECT_EQ(GamepadMapping_Parse("0300aa,Bare Pad"), nullptr);
  EXPECT_EQ(GamepadMapping_Parse(""), nullptr);
  // Items stop at one without a colon; unknown keys are passed over.
  auto m = Parse("touchpad:b13,a:b0,junk,b:b1,");
  EXPECT_EQ(m->bindings[GP_SLOT_A].index, 0);
  EXPECT_EQ(m->bindings[GP_SLOT_B].kind, GP_BIND_NONE);

  const struct {
    const char* value;
    int32_t platform;
  } platforms[] = {{"Windows", GP_PLATFORM_WINDOWS}, {"Mac OS X", GP_PLATFORM_MACOS},
                   {"LINUX", GP_PLATFORM_LINUX},     {"android", GP_PLATFORM_ANDROID},
                   {"Amiga", GP_PLATFORM_WINDOWS},   {"", GP_PLATFORM_WINDOWS}};
  for (const auto& p : platforms) EXPECT_EQ(Parse(std::string("platform:") + p.value + ",")->platform, p.platform) << p.value;
}

TEST_F(GamepadDBTest, TextRoundTrip) {
  auto m = Parse("-rightx:b4,-lefty:-a1,dpup:h10.4,a:b0,righty:a3~,platform:Linux,");
  EXPECT_EQ(GamepadMapping_ToText(m.get()),
            std::string(kGuid) + ",Pad,platform:linux,a:b0,dpup:h10.4,-lefty:a1,-rightx:b4,righty:a3,");
  // What is written reads back to the same bindings (the raw half mark is not written).
  auto again = std::unique_ptr<GamepadMapping>(GamepadMapping_Parse(GamepadMapping_ToText(m.get()).c_str()));
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(GamepadMapping_ToText(again.get()), GamepadMapping_ToText(m.get()));
  EXPECT_EQ(again->platform, GP_PLATFORM_LINUX);
  EXPECT_EQ(again->bindings[SlotOf("dpup")].hatMask, 4);
  for (const char* n : {"Windows", "Mac OS X", "android"}) {
    const std::string text = GamepadMapping_ToText(Parse(std::string("platform:") + n + ",").get());
    EXPECT_NE(text.find(std::string("platform:") + n + ","), std::string::npos) << text;
  }
}

// ---- the database ----------------------------------------------------------------------------

TEST_F(GamepadDBTest, DatabaseTextNewestFirstAndLookupByNormalisedGuid) {
  const std::string text =
      "# comment line\r\n\r\n"
      "030000005e0400008e02000014010000,Old Pad,a:b0,platform:Linux,\r\n"
      "not a mapping\n"
      "030000005e0400008e02000000000000,New Pad,a:b1,platform:Linux,\n\n"
      "030000005e0400008e02000000000000,Windows Pad,a:b2,platform:Windows,\n";
  EXPECT_EQ(GamepadDB_ParseText(text.data(), int32_t(text.size())), 3);
  EXPECT_NE(DebugConsole().TakeCapture().find("Unable to parse mapping string - not a mapping\n"),
            std::string::npos);
  EXPECT_EQ(GamepadDB_First()->name, "Windows Pad");
  EXPECT_TRUE(GamepadDB_First()->ownedByDatabase);

  // A device with a name checksum and version in its GUID finds the newest record for the
  // running platform; the record with version bytes matches too once it is the only one.
  uint8_t device[16];
  GuidBytes("03001f2a5e0400008e02000010010000", device);
  const GamepadMapping* found = GamepadDB_Find(device);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->name, "New Pad");
  GamepadDB_Clear();
  const std::string old = "030000005e0400008e02000014010000,Old Pad,a:b0,platform:Linux,";
  GamepadDB_ParseText(old.data(), int32_t(old.size()));
  ASSERT_NE(GamepadDB_Find(device), nullptr);
  GuidBytes("03000000ffff00008e02000000000000", device);
  EXPECT_EQ(GamepadDB_Find(device), nullptr);
}

TEST_F(GamepadDBTest, ARealDatabaseFileLoadsWithoutErrors) {
  const std::filesystem::path file = std::filesystem::path(__FILE__).parent_path() / "data" / "gamecontrollerdb.txt";
  std::ifstream in(file, std::ios::binary);
  ASSERT_TRUE(in) << file;
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  int32_t lines = 0;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    if (end > pos && text[pos] != '#') ++lines;
    pos = end + 1;
  }
  ASSERT_GT(lines, 10);
  EXPECT_EQ(GamepadDB_ParseText(text.data(), int32_t(text.size())), lines);
  EXPECT_EQ(DebugConsole().TakeCapture(), "");  // no line or value refused
  // The stored mappings load without a message too.
  DebugConsole().StartCapture();
  const char* stored = GamepadDB_StoredText();
  EXPECT_GT(GamepadDB_ParseText(stored, int32_t(strlen(stored))), 10);
  EXPECT_EQ(DebugConsole().TakeCapture(), "");
}

TEST_F(GamepadDBTest, FileFromTheSaveAreaWinsAndHidesStoredMappings) {
  const std::filesystem::path root =
      std::filesystem::temp_directory_path() / ("sw_gamepad_db_" + std::to_string(std::random_device{}()));
  std::filesystem::create_directories(root / "save");
  std::filesystem::create_directories(root / "bundle");
  LoadSave_SetSaveDirectory((root / "save").string().c_str());
  LoadSave_SetBundleDirectory((root / "bundle").string().c_str());
  const char* line = "030000005e0400008e02000000000000,%s,a:b7,platform:Linux,\n";
  char buf[200];
  snprintf(buf, sizeof buf, line, "From Bundle");
  std::ofstream(root / "bundle" / "gamecontrollerdb.txt") << buf;
  EXPECT_EQ(GamepadDB_AddFromFile("missing.txt"), 0);
  EXPECT_EQ(GamepadDB_AddFromFile("gamecontrollerdb.txt"), 1);
  EXPECT_EQ(GamepadDB_First()->name, "From Bundle");
  snprintf(buf, sizeof buf, line, "From Save");
  std::ofstream(root / "save" / "gamecontrollerdb.txt") << buf;

  GamepadDB_Clear();
  setenv("SDL_GAMECONTROLLERCONFIG", "030000004c050000c405000000000000,From Env,a:b5,", 1);
  GamepadDB_LoadAtStartup();
  unsetenv("SDL_GAMECONTROLLERCONFIG");
  uint8_t xbox[16], ps4[16];
  GuidBytes("030000005e0400008e02000000000000", xbox);
  GuidBytes("030000004c050000c405000000000000", ps4);
  ASSERT_NE(GamepadDB_Find(xbox), nullptr);
  EXPECT_EQ(GamepadDB_Find(xbox)->name, "From Save");
  EXPECT_EQ(GamepadDB_Find(xbox)->bindings[GP_SLOT_A].index, 7);
  ASSERT_NE(GamepadDB_Find(ps4), nullptr);
  EXPECT_EQ(GamepadDB_Find(ps4)->name, "From Env");
  EXPECT_EQ(GamepadDB_First()->name, "From Env");
  LoadSave_Reset();
  LoadSave_SetSaveDirectory("");
  LoadSave_SetBundleDirectory("");
  std::error_code ec;
  std::filesystem::remove_all(root, ec);
}

// ---- values through a mapping ----------------------------------------------------------------

struct Raw {
  float axes[4] = {};
  float buttons[8] = {};
  int32_t hats[1] = {};
};

float Value(const GamepadMapping* m, int32_t slot, const Raw& r) {
  return GamepadMapping_Value(m, slot, r.axes, 4, r.buttons, 8, r.hats, 1);
}

TEST_F(GamepadDBTest, ControlValuesThroughAMapping) {
  auto m = Parse("leftx:a0,+lefty:b2,-lefty:b3,lefty:a1,righty:a6,rightx:a2,-rightx:b4,"
                 "lefttrigger:a3,dpup:h0.1,dpleft:-a1,dpright:+a1,a:b0,b:b9,");
  Raw r;
  r.axes[0] = 0.5f;
  r.axes[1] = -0.5f;
  r.axes[2] = 0.25f;
  r.axes[3] = -1.0f;  // a trigger at rest
  r.hats[0] = plat::HAT_UP | plat::HAT_RIGHT;
  EXPECT_FLOAT_EQ(Value(m.get(), GP_SLOT_LEFTX, r), 0.5f);
  // A half bound to a button wins over the full axis even while the button reads 0.
  EXPECT_FLOAT_EQ(Value(m.get(), GP_SLOT_LEFTY, r), 0.0f);
  r.buttons[3] = 1.0f;  // the negative half's button: the positive half (button 2, 0) still wins
  EXPECT_FLOAT_EQ(Value(m.get(), GP_SLOT_LEFTY, r), 0.0f);
  // A positive half bound to a raw axis is passed over while that axis is negative; the
  // negative half (a button) then decides.
  auto halves = Parse("+leftx:+a0,-leftx:-a0,");
  r.axes[0] = -0.75f;
  EXPECT_FLOAT_EQ(Value(halves.get(), GP_SLOT_LEFTX, r), -0.75f);
  r.axes[0] = 0.75f;
  EXPECT_FLOAT_EQ(Value(halves.get(), GP_SLOT_LEFTX, r), 0.75f);
  // A negative stick half bound to a button: 0 released, -1 held (ahead of the full axis).
  EXPECT_FLOAT_EQ(Value(m.get(), GP_SLOT_RIGHTX, r), 0.0f);
  r.buttons[4] = 1.0f;
  EXPECT_FLOAT_EQ(Value(m.get(), GP_SLOT_RIGHTX, r), -1.0f);
  // A trigger on a full raw axis spans 0..1.
  EXPECT_FLOAT_EQ(Value(m.get(), GP_SLOT_LEFTTRIGGER, r), 0.0f);
  r.axes[3] = 1.0f;
  EXPECT_FLOAT_EQ(Value(m.get(), GP_SLOT_LEFTTRIGGER, r), 1.0f);
  // Hats by mask; a pad cross on the two sides of a raw axis.
  EXPECT_FLOAT_EQ(Value(m.get(), GP_SLOT_DPUP, r), 1.0f);
  EXPECT_FLOAT_EQ(Value(m.get(), GP_SLOT_DPDOWN, r), 0.0f);  // unbound
  r.axes[1] = -1.0f;
  EXPECT_FLOAT_EQ(Value(m.get(), GP_SLOT_DPLEFT, r), 1.0f);  // pushed fully to the left
  r.axes[1] = 0.0f;
  EXPECT_FLOAT_EQ(Value(m.get(), GP_SLOT_DPLEFT, r), 0.0f);  // at rest
  r.axes[1] = 1.0f;
  EXPECT_FLOAT_EQ(Value(m.get(), GP_SLOT_DPLEFT, r), 0.0f);  // the other side: passed over
  EXPECT_FLOAT_EQ(Value(m.get(), GP_SLOT_DPRIGHT, r), 1.0f);
  // Controls the device does not have read as at rest, on every range.
  EXPECT_FLOAT_EQ(Value(m.get(), GP_SLOT_RIGHTY, r), 0.0f);
  EXPECT_FLOAT_EQ(Value(m.get(), GP_SLOT_B, r), 0.0f);
  EXPECT_FLOAT_EQ(Value(nullptr, GP_SLOT_A, r), 0.0f);

  bool usedAxes[8] = {}, usedButtons[8] = {};
  GamepadMapping_UsedAxes(m.get(), usedAxes, 4);  // a6 lies past the count given
  GamepadMapping_UsedButtons(m.get(), usedButtons, 8);
  EXPECT_TRUE(usedAxes[0] && usedAxes[1] && usedAxes[2] && usedAxes[3]);
  EXPECT_FALSE(usedAxes[4] || usedAxes[5] || usedAxes[6] || usedAxes[7]);
  EXPECT_TRUE(usedButtons[0] && usedButtons[2] && usedButtons[3] && usedButtons[4]);
  EXPECT_FALSE(usedButtons[1] || usedButtons[5]);
}

}  // namespace
