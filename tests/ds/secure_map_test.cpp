// Secure map records through their builtins: the record's form (tag, base64 of the JSON text
// and its zero byte), file and buffer round trips, and records that are damaged, short or
// written on another machine.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "runtime/ds/ds_map.h"
#include "runtime/ds/json/json.h"
#include "runtime/ds/secure_map.h"
#include "runtime/files/digest.h"
#include "runtime/files/save_area.h"
#include "tests/ds/builtin_fixture.h"
#include "tests/support/test_process.h"

namespace fs = std::filesystem;

namespace {

// Saves maps through the script builtins, reads or alters the stored bytes directly on disk, and
// loads them again to see what the builtins accept. Each test gets a temporary folder whose save
// subfolder is the save directory, so Read and Write touch the same files as the builtins. NewMap
// supplies the content to store, and Base64 builds expected or deliberately wrong payloads
// independently of the save call. The save area's settings are global and are reset on both sides
// of a test.
class SecureMapTest : public DsBuiltinTest {
 protected:
  void SetUp() override {
    DsBuiltinTest::SetUp();
    root_ = Test_MakeTemporaryFolder("sw_secure_");
    // Stops before an empty root would turn the next path into a folder at the top of the file
    // system.
    ASSERT_FALSE(root_.empty());
    fs::create_directories(root_ + "/save");
    LoadSave_Reset();
    LoadSave_SetSaveDirectory((root_ + "/save").c_str());
    LoadSave_SetBundleDirectory(root_.c_str());
  }
  void TearDown() override {
    LoadSave_Reset();
    // With an error code, a failed removal does not throw out of the teardown.
    std::error_code ec;
    fs::remove_all(root_, ec);
    DsBuiltinTest::TearDown();
  }
  // A file that cannot be opened reads as an empty string, so callers must check the size before
  // they cut at 80.
  std::string Read(const char* name) {
    std::ifstream in(root_ + "/save/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // The temporary stream is closed at the end of the statement, so the bytes are on file before
  // the next load, and an existing file is replaced.
  void Write(const char* name, const std::string& bytes) {
    std::ofstream(root_ + "/save/" + name, std::ios::binary) << bytes;
  }
  V NewMap() {
    V m = Call("ds_map_create");
    Call("ds_map_add", {m, "name", "hero"});
    Call("ds_map_add", {m, "gold", 1250});
    V inner = Call("ds_list_create");
    Call("ds_list_add", {inner, 3});
    // Adding the list this way records that the number is a list, which the round trip checks with
    // ds_map_is_list.
    Call("ds_map_add_list", {m, "items", inner});
    return m;
  }
  static std::string Base64(const std::string& bytes) {
    // The buffer is one byte longer than the encoded length, and that last byte is cut off again
    // before returning.
    std::string out(size_t(Base64_EncodedLength(int64_t(bytes.size()))) + 1, '\0');
    Base64_Encode(bytes.data(), int32_t(bytes.size()), out.data(), int32_t(out.size()));
    out.resize(out.size() - 1);
    return out;
  }
  std::string root_;
};

TEST_F(SecureMapTest, AFileRoundTripKeepsTheMapAndTheRecordHasItsForm) {
  V m = NewMap();
  EXPECT_EQ(Call("ds_map_secure_save", {m, "settings.dat"}).v.val, 0);
  const std::string record = Read("settings.dat");
  // Guards the indexing and the cuts at 80 that follow.
  ASSERT_GT(record.size(), 80u);
  for (size_t i = 0; i < 80; ++i) EXPECT_TRUE(isxdigit(record[i]) && !isupper(record[i])) << i;
  EXPECT_EQ(record.substr(0, 80), SecureMap_MachineTag());
  // The rest is the base64 of the map's JSON text with its zero byte, and nothing after it.
  char* json = nullptr;
  {
    // The lock covers only this direct call and is released at the brace, before further builtins
    // run.
    DsLockScope ds;
    DSMap_ToJsonText(Index(m), &json);
  }
  ASSERT_NE(json, nullptr);
  // The added 1 takes in the zero byte. The text belongs to the caller, hence the MM_FREE.
  EXPECT_EQ(record.substr(80), Base64(std::string(json, strlen(json) + 1)));
  MM_FREE(json);

  V back = Call("ds_map_secure_load", {"settings.dat"});
  ASSERT_EQ(back.v.Kind(), VALUE_REF);
  EXPECT_NE(Index(back), Index(m));
  EXPECT_EQ(Call("ds_map_find_value", {back, "name"}).v.Kind(), VALUE_STRING);
  EXPECT_EQ(Call("ds_map_find_value", {back, "gold"}).v.AsReal(), 1250);
  EXPECT_TRUE(Call("ds_map_is_list", {back, "items"}).v.AsReal());

  // An empty map stores "{ }" with its zero byte.
  V empty = Call("ds_map_create");
  Call("ds_map_secure_save", {empty, "empty.dat"});
  // The length 4 counts the three characters and the literal's own zero.
  EXPECT_EQ(Read("empty.dat").substr(80), Base64(std::string("{ }", 4)));
}

TEST_F(SecureMapTest, ForeignDamagedAndMissingRecordsAreRefused) {
  V m = NewMap();
  Call("ds_map_secure_save", {m, "good.dat"});
  const std::string good = Read("good.dat");
  std::string otherTag = good;
  // The replacement is still a lower-case hex digit, so the tag keeps its form and differs in
  // value alone.
  otherTag[5] = otherTag[5] == 'a' ? 'b' : 'a';
  // What another machine writes: a valid record under that machine's tag.
  const std::string elsewhere = SecureMap_TagFor("another-machine-id") + good.substr(80);
  ASSERT_NE(elsewhere.substr(0, 80), good.substr(0, 80));
  // The right tag and well-formed base64 get this record past the tag check, so it fails only when
  // its text is parsed; 9 is the eight characters and the zero.
  std::string payload = good.substr(0, 80) + Base64(std::string("not json", 9));
  struct Case {
    const char* what;
    std::string bytes;
    // A record refused for its tag gives the plain number. Once the tag matches, the result is a
    // reference even if parsing fails: the cut payload keeps 10 base64 characters after the 80 of
    // the tag.
    bool mapRef;  // a map reference to -1 rather than the number -1
  } cases[] = {
      {"another machine", elsewhere, false},
      {"a changed tag", otherTag, false},
      {"shorter than the tag", good.substr(0, 40), false},
      {"empty", "", false},
      {"a payload that is not an object", payload, true},
      {"a cut payload", good.substr(0, 90), true},
  };
  auto liveMaps = [] {
    int32_t n = 0;
    // Occupied slots are counted because the table's count also includes emptied ones.
    for (int32_t i = 0; i < DS_GetTable(DS_KIND_MAP)->count; ++i) n += DS_Find(DS_KIND_MAP, i) != nullptr;
    return n;
  };
  const int32_t before = liveMaps();
  for (const Case& c : cases) {
    Write("bad.dat", c.bytes);
    V r = Call("ds_map_secure_load", {"bad.dat"});
    if (c.mapRef) {
      ASSERT_EQ(r.v.Kind(), VALUE_REF) << c.what;
      EXPECT_EQ(RValue_RefIndex(r.v), -1) << c.what;
    } else {
      EXPECT_EQ(r.v.Kind(), VALUE_REAL) << c.what;
      EXPECT_EQ(r.v.val, -1) << c.what;
    }
  }
  EXPECT_EQ(Call("ds_map_secure_load", {"missing.dat"}).v.val, -1);
  EXPECT_EQ(liveMaps(), before) << "no map was made";
}

TEST_F(SecureMapTest, BuffersHoldTheRecordAtTheirPosition) {
  V m = NewMap();
  V b = Call("buffer_create", {16, 1, 1});
  EXPECT_EQ(Call("ds_map_secure_save_buffer", {m, b}).v.val, 0);
  // The load reads from the position: at the end there is nothing to read.
  EXPECT_EQ(Call("ds_map_secure_load_buffer", {b}).v.val, -1);
  // Saving left the position behind the record, so it must go back before the record can be read.
  Call("buffer_seek", {b, 0, 0});
  V back = Call("ds_map_secure_load_buffer", {b});
  ASSERT_EQ(back.v.Kind(), VALUE_REF);
  EXPECT_EQ(Call("ds_map_find_value", {back, "gold"}).v.AsReal(), 1250);
  // An unknown buffer makes the load return -1, while the save raises an error.
  EXPECT_EQ(Call("ds_map_secure_load_buffer", {9999}).v.val, -1);
  EXPECT_EQ(ErrorOf("ds_map_secure_save_buffer", {m, 9999}), "Illegal Buffer Index 9999");
  Call("buffer_delete", {b});
}

}  // namespace
