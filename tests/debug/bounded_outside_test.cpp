// Builtins whose work is done outside the memory manager (a library's own heap, standard
// containers, text built in a library's buffer) run as debugger code under the bounds of a
// watch: what grows with the input is charged to the allocation meter or made through the
// manager, so a bound too small for it fails the run cleanly (no value stored, no data structure
// left in its table, the memory back after a collection) without the process growing past the
// bound, and a long loop is stopped by the time bound mid-way (on a clock that moves only when it
// is read, so that what runs does not depend on the core's speed).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "runtime/code/builtins.h"
#include "runtime/code/code_call.h"
#include "runtime/core/memory/memory.h"
#include "runtime/core/mutex.h"
#include "runtime/core/objects/gc.h"
#include "runtime/core/objects/object_classes.h"
#include "runtime/core/objects/object_services.h"
#include "runtime/extensions/wallpaper/wallpaper.h"
#include "runtime/files/save_area.h"
#include "runtime/files/zip/zip_archive.h"
#include "runtime/net/http_requests.h"
#include "tests/debug/bounded_fixture.h"
#include "tests/support/resident_peak.h"
#include "tests/support/test_process.h"

namespace {

constexpr uint64_t kMiB = uint64_t(1) << 20;

class BoundedOutsideTest : public BoundedRunTest {
 protected:
  struct Outcome {
    bool answered = false;
    VMDebugSpent spent;
    double grewMiB = 0;  // the process's peak resident set during the run, over where it began
  };
  // Runs `call` (assembler text leaving one value) as debugger code under the bounds, storing
  // what it gave in global.made.
  Outcome RunBounded(const std::string& call, const VMDebugBounds& bounds) {
    CCode* code = Unit(call + "\npop.v.v global.made\npush.d 1\nconv.d.v\nret.v", 0, 1);
    Global("made", Value());
    Outcome o;
    Value result;
    ResidentPeak_Reset();
    const long before = ResidentPeak_Kb();
    o.answered = VM_RunDebugBounded(code, m_self, m_self, nullptr, &result, bounds, &o.spent);
    o.grewMiB = double(ResidentPeak_Kb() - before) / 1024.0;
    return o;
  }
  // Runs `call` under the bounds and expects it to fail and leave nothing: no value stored, no
  // structure made, the memory manager's blocks back to where they were once collected.
  Outcome RunFailing(const std::string& call, const VMDebugBounds& bounds) {
    GC_Step(-1);
    MemoryManagerStats settled{};
    MemoryManager_GetStats(&settled);
    const int structures = Structures();
    const Outcome o = RunBounded(call, bounds);
    EXPECT_FALSE(o.answered);
    EXPECT_EQ(GlobalValue("made").Kind(), VALUE_UNDEFINED);
    EXPECT_EQ(Structures(), structures);
    GC_Step(-1);
    MemoryManagerStats collected{};
    MemoryManager_GetStats(&collected);
    EXPECT_LE(collected.bytesInUse - settled.bytesInUse, int64_t(std::min(bounds.bytes, 64 * kMiB)) + 4096);
    return o;
  }
  // A call refused by a memory bound far below what its work would take outside the manager: it
  // fails cleanly, and the process grows by little more than the bound.
  void ExpectRefused(const std::string& call, uint64_t bound = 4 * kMiB) {
    VMDebugBounds bounds;
    bounds.bytes = bound;
    const Outcome o = RunFailing(call, bounds);
    EXPECT_TRUE(o.spent.outOfMemory);
    EXPECT_LT(o.grewMiB, double(bound / kMiB) * 2 + 8);
  }
  // A call stopped by a time bound of 4 ms on a clock that moves 1 ms at each read: it fails
  // cleanly.
  void ExpectStoppedByTime(const std::string& call) {
    ClockStep() = 1000;
    VM_Hooks().timeMicroseconds = [] {
      static int64_t now = 0;
      return now += ClockStep();
    };
    VMDebugBounds bounds;
    bounds.microseconds = 4000;
    EXPECT_TRUE(RunFailing(call, bounds).spent.outOfTime);
    VM_Hooks().timeMicroseconds = VMHooks{}.timeMicroseconds;
  }
  static int64_t& ClockStep() {
    static int64_t step = 0;
    return step;
  }
};

// A struct whose member `p` is read through a getter that counts its reads: how far a walk over
// many of them went.
int g_reads = 0;
RValue& CountedRead(CInstance*, CInstance*, RValue& result, int, RValue**) {
  ++g_reads;
  result.ConstructFromDouble(0.5);
  return result;
}
Value CountedStruct() {
  Value st;
  TdObjectBase* o = testobj::NewObject(OBJECT_KIND_STRUCT, &st);
  Value prop;
  prop.ConstructFromObject(Property_Create(o, CountedRead, nullptr));
  Objects().setMember(o, "p", &prop, 0);
  return st;
}
// An array of n elements, each `element`.
Value ArrayOfCopies(int32_t n, const RValue& element) {
  Value a;
  Objects().createArray(&a, 0);
  for (int32_t i = n - 1; i >= 0; --i) Objects().setElement(&a, i, &element);  // its length at the first write
  return a;
}

// Writing JSON of large values: a bound the text does not fit in refuses the writing as it grows,
// and one it fits in gives json-c's text, the process growing by about the text and no more.
TEST_F(BoundedOutsideTest, JsonTextIsWrittenInsideTheBound) {
  constexpr int32_t kCount = 2000000;
  Global("big", ArrayOfCopies(kCount, Value(0.0)));
  Value map = Run("call.i ds_map_create 0\nret.v");
  int add = 0;
  ASSERT_TRUE(BuiltinFunction_Find("ds_map_add", &add));
  for (int32_t i = 0; i < 300000; ++i) {
    Value key = Real(i), value = Real(0.1), r;
    RValue* args[] = {&map, &key, &value};
    Code_CallBuiltin(m_self, m_self, &r, 3, add, args);
  }
  Global("map", map);
  ExpectRefused("push.v global.big\ncall.i json_stringify 1");
  ExpectRefused("push.v global.map\ncall.i json_encode 1");

  VMDebugBounds bounds;
  bounds.bytes = 64 * kMiB;
  const Outcome o = RunBounded("push.v global.big\ncall.i json_stringify 1", bounds);
  EXPECT_TRUE(o.answered);
  EXPECT_LT(o.grewMiB, 64.0 * kResidentGrowthScale);
  std::string expected = "[";
  for (int32_t i = 0; i < kCount; ++i) expected += i ? ",0.0" : "0.0";
  EXPECT_EQ(RValue::GetString(GlobalValue("made")), expected + "]");
}

// A watch's time stops the writing of a long array of structs, or of a long map, mid-way: the
// getter of the elements' member is read for a part of them only. Unbounded, for all of them.
TEST_F(BoundedOutsideTest, JsonWritingIsStoppedByTheTimeBound) {
  constexpr int32_t kCount = 200000;
  const Value counted = CountedStruct();
  Global("structs", ArrayOfCopies(kCount, counted));
  Value map = Run("call.i ds_map_create 0\nret.v");
  int add = 0;
  ASSERT_TRUE(BuiltinFunction_Find("ds_map_add", &add));
  for (int32_t i = 0; i < kCount; ++i) {
    Value key = Real(i), r;
    RValue* args[] = {&map, &key, const_cast<Value*>(&counted)};
    Code_CallBuiltin(m_self, m_self, &r, 3, add, args);
  }
  Global("map", map);
  for (const char* call : {"push.v global.structs\ncall.i json_stringify 1", "push.v global.map\ncall.i json_encode 1"}) {
    SCOPED_TRACE(call);
    g_reads = 0;
    ExpectStoppedByTime(call);
    EXPECT_LT(g_reads, kCount / 4);
    g_reads = 0;
    EXPECT_TRUE(RunBounded(call, VMDebugBounds{}).answered);
    EXPECT_EQ(g_reads, kCount);
  }
}

// Reading JSON: the direct reader's containers, json-c's tree (for text the direct reader leaves
// to it, and for every json_decode) and the values made of it are held to the bound as they grow.
TEST_F(BoundedOutsideTest, JsonReadingIsHeldToTheBound) {
  std::string zeros = "[";
  for (int i = 0; i < 2000000; ++i) zeros += i ? ",0" : "0";
  zeros += "]";
  Global("plain", Str(zeros.c_str()));
  Global("commented", Str(("/* c */ " + zeros).c_str()));
  ExpectRefused("push.v global.plain\ncall.i json_parse 1");
  ExpectRefused("push.v global.commented\ncall.i json_parse 1");
  ExpectRefused("push.v global.plain\ncall.i json_decode 1");
}

// An array of the reals 0 to n - 1.
Value ArrayOfReals(int32_t n) {
  Value a;
  Objects().createArray(&a, 0);
  for (int32_t i = n - 1; i >= 0; --i) {
    Value e = Real(i);
    Objects().setElement(&a, i, &e);
  }
  return a;
}
// Arrays nested `depth` deep around an empty one.
Value NestedArrays(int32_t depth) {
  Value inner;
  Objects().createArray(&inner, 0);
  for (int32_t i = 1; i < depth; ++i) {
    Value outer;
    Objects().createArray(&outer, 0);
    Objects().setElement(&outer, 0, &inner);
    inner = outer;
  }
  return inner;
}
RValue& Ignore(CInstance*, CInstance*, RValue& result, int, RValue**) { return result; }

// The language's builtins that hold their work in standard containers (a list of pieces, the
// texts of an array, a sort's buffers, a hash set) charge the meter before taking them: a bound
// of a few MiB refuses them cleanly where they took tens of MiB outside it.
TEST_F(BoundedOutsideTest, LanguageBuiltinsChargeTheirContainers) {
  constexpr int32_t kCount = 2000000;
  Global("reals", ArrayOfReals(kCount));
  Global("texts", ArrayOfCopies(kCount, Str("x")));
  Global("commas", Str(std::string(size_t(kCount), ',').c_str()));
  Global("long", Str(std::string(size_t(2 * kCount), ',').c_str()));
  Global("delims", ArrayOfCopies(1, Str(",")));
  Global("nested", NestedArrays(300000));
  Global("nested2", NestedArrays(300000));
  Value method;
  ASSERT_TRUE(Objects().createMethod(&method, Ignore, nullptr));
  Global("ignore", method);
  const char* const calls[] = {
      "push.v global.delims\npush.v global.commas\ncall.i string_split_ext 2",
      "push.v global.texts\npush.v global.commas\ncall.i string_trim 2",
      "push.v global.texts\npush.ds \"{0}\"\nconv.ds.v\ncall.i string_ext 2",
      "push.d -4000000\nconv.d.v\npush.d -1\nconv.d.v\npush.v global.ignore\npush.v global.long\n"
      "call.i string_foreach 4",
      "push.b true\nconv.b.v\npush.v global.reals\ncall.i array_sort 2",
      "push.v global.reals\ncall.i array_unique 1",
      "push.v global.reals\npush.v global.reals\ncall.i array_union 2",
      "push.v global.reals\npush.v global.reals\ncall.i array_intersection 2",
      "push.v global.reals\npush.v global.reals\ncall.i array_concat 2",
      "push.d 2000000\nconv.d.v\npush.d 0\nconv.d.v\npush.v global.reals\npush.d 1\nconv.d.v\npush.v global.reals\n"
      "call.i array_copy 5",
      "push.v global.nested2\npush.v global.nested\ncall.i array_equals 2",
  };
  for (const char* call : calls) {
    SCOPED_TRACE(call);
    ExpectRefused(call);
  }
}

// The resource builtins': the argument list of a script called with an array, a list of tags.
TEST_F(BoundedOutsideTest, ResourceBuiltinsChargeTheirContainers) {
  Global("reals", ArrayOfReals(2000000));
  Global("texts", ArrayOfCopies(4000000, Str("x")));
  for (const char* call : {"push.v global.reals\npush.d -1\nconv.d.v\ncall.i script_execute_ext 2",
                           "push.d -1\nconv.d.v\npush.v global.texts\ncall.i tag_get_asset_ids 2"}) {
    SCOPED_TRACE(call);
    ExpectRefused(call);
  }
}

// A surface's storage is the graphics device's: charged before it is made, so that a watch
// cannot make surfaces past its bound (here 512 MiB of pixels and depth under 64 MiB).
TEST_F(BoundedOutsideTest, SurfacesChargeTheDevicesStorage) {
  ExpectRefused("push.d 8192\nconv.d.v\npush.d 8192\nconv.d.v\ncall.i surface_create 2", 64 * kMiB);
}

// The live wallpaper's texts are written through the memory manager: subscriptions to half a
// million names are answered within 64 MiB, where json-c's tree of them took as much again
// outside it.
TEST_F(BoundedOutsideTest, WallpaperTextsAreWrittenInsideTheBound) {
  Global("names", ArrayOfCopies(500000, Str("name")));
  VMDebugBounds bounds;
  bounds.bytes = 64 * kMiB;
  const Outcome o = RunBounded("push.v global.names\ncall.i wallpaper_set_subscriptions 1\npush.d 1\nconv.d.v", bounds);
  EXPECT_TRUE(o.answered);
  EXPECT_LT(o.grewMiB, 64.0 * kResidentGrowthScale);
  std::string names;
  for (int i = 0; i < 500000; ++i) names += i ? ",\"name\"" : "\"name\"";
  EXPECT_NE(Wallpaper_SubscriptionsText().find("\"subscriptions\":[" + names + "]"), std::string::npos);
}

// The data structures': a grid sort's row order, a secure map's record read from a buffer.
TEST_F(BoundedOutsideTest, DataStructureBuiltinsChargeTheirContainers) {
  Global("grid", Run("push.d 4000000\nconv.d.v\npush.d 1\nconv.d.v\ncall.i ds_grid_create 2\nret.v"));
  Value buffer = Run("push.d 1\nconv.d.v\npush.d 1\nconv.d.v\npush.d 40000000\nconv.d.v\ncall.i buffer_create 3\nret.v");
  Global("buffer", buffer);
  SCOPED_TRACE("ds_grid_sort");
  ExpectRefused("push.b true\nconv.b.v\npush.d 0\nconv.d.v\npush.v global.grid\ncall.i ds_grid_sort 3", kMiB);
  SCOPED_TRACE("ds_map_secure_load_buffer");
  ExpectRefused("push.v global.buffer\ncall.i ds_map_secure_load_buffer 1");
}

// Long loops that take nothing from the memory manager (sorts and shuffles in place, a trim by a
// set, the set of an array's values, a deep comparison) are stopped by the time bound; before,
// they read no clock and ran to their end.
TEST_F(BoundedOutsideTest, LongLoopsAreStoppedByTheTimeBound) {
  constexpr int32_t kCount = 1000000;
  Global("reals", ArrayOfReals(kCount));
  Global("left", ArrayOfReals(kCount));
  Global("right", ArrayOfReals(kCount));
  Value list = Run("call.i ds_list_create 0\nret.v");
  int add = 0;
  ASSERT_TRUE(BuiltinFunction_Find("ds_list_add", &add));
  for (int32_t i = 0; i < kCount; ++i) {
    Value e = Real(double(int64_t(i) * 7919 % kCount)), r;
    RValue* args[] = {&list, &e};
    Code_CallBuiltin(m_self, m_self, &r, 2, add, args);
  }
  Global("list", list);
  Global("grid", Run("push.d 1000\nconv.d.v\npush.d 1000\nconv.d.v\ncall.i ds_grid_create 2\nret.v"));
  Global("text", Str(std::string(200000, 'a').c_str()));
  std::vector<Value> pieces;
  for (char c = 'b'; c <= 'z'; ++c) pieces.push_back(Str(std::string(1, c).c_str()));
  pieces.push_back(Str("a"));
  Value set;
  Objects().createArray(&set, 0);
  for (size_t i = pieces.size(); i-- > 0;) Objects().setElement(&set, int32_t(i), &pieces[i]);
  Global("set", set);
  const char* const calls[] = {
      "push.b true\nconv.b.v\npush.v global.list\ncall.i ds_list_sort 2",
      "push.v global.list\ncall.i ds_list_shuffle 1",
      "push.v global.grid\ncall.i ds_grid_shuffle 1",
      "push.v global.reals\ncall.i array_shuffle_ext 1",
      "push.b false\nconv.b.v\npush.v global.reals\ncall.i array_sort 2",
      "push.v global.reals\ncall.i array_unique_ext 1",
      "push.v global.right\npush.v global.left\ncall.i array_equals 2",
      "push.v global.set\npush.v global.text\ncall.i string_trim_start 2",
  };
  for (const char* call : calls) {
    SCOPED_TRACE(call);
    ExpectStoppedByTime(call);
  }
}

// A request record the memory manager has no block for is no request: the builtins answer -1 and
// leave nothing in the request list, where they wrote through the null record.
TEST_F(BoundedOutsideTest, HttpRequestsWithoutMemoryAreNotMade) {
  // A first refused call makes what the runtime keeps for good (the pools' chunks of the sizes
  // the error path takes): made before the measured runs.
  VMDebugBounds none;
  none.bytes = 0;
  RunBounded("push.ds \"http://127.0.0.1:9/\"\nconv.ds.v\ncall.i http_get 1", none);
  for (const char* call : {"push.ds \"http://127.0.0.1:9/\"\nconv.ds.v\ncall.i http_get 1",
                           "push.ds \"body\"\nconv.ds.v\npush.ds \"http://127.0.0.1:9/\"\nconv.ds.v\ncall.i http_post_string 2"}) {
    for (uint64_t bound : {uint64_t(0), uint64_t(1000), uint64_t(100000)}) {
      SCOPED_TRACE(std::string(call) + " under " + std::to_string(bound));
      VMDebugBounds bounds;
      bounds.bytes = bound;
      EXPECT_TRUE(RunFailing(call, bounds).spent.outOfMemory);
      MutexLock lock(Http_Mutex());
      EXPECT_EQ(Http_FirstRequest(), nullptr);
    }
  }
}

// A save area of its own, torn down afterwards.
class BoundedFilesTest : public BoundedOutsideTest {
 protected:
  void SetUp() override {
    BoundedOutsideTest::SetUp();
    m_dir = Test_MakeTemporaryFolder("sw_bounded_files_");
    ASSERT_FALSE(m_dir.empty());
    LoadSave_Reset();
    LoadSave_SetBundleDirectory((m_dir + "/").c_str());
    LoadSave_SetSaveDirectory((m_dir + "/").c_str());
  }
  void TearDown() override {
    LoadSave_Reset();
    std::error_code ec;
    std::filesystem::remove_all(m_dir, ec);
    BoundedOutsideTest::TearDown();
  }
  std::string m_dir;
};

// A text file's line, and a zip archive's entry, are read into standard containers: charged
// first, so that a long line or a large entry under a small bound is refused, and the refused
// entry is not written.
TEST_F(BoundedFilesTest, FileReadsChargeTheirCopies) {
  const std::string line(40000000, 'x');
  ASSERT_TRUE(LoadSave_WriteSaveFile("line.txt", line.data(), int32_t(line.size())));
  Global("file", Run("push.ds \"line.txt\"\nconv.ds.v\ncall.i file_text_open_read 1\nret.v"));
  ASSERT_GE(RealOf(GlobalValue("file")), 0.0);
  for (const char* call : {"push.v global.file\ncall.i file_text_readln 1", "push.v global.file\ncall.i file_text_read_string 1"}) {
    SCOPED_TRACE(call);
    ExpectRefused(call);
  }

  ZipWriter writer;
  int error = 0;
  const std::vector<uint8_t> zeros(40000000, 0);
  ASSERT_TRUE(writer.Add("big.bin", zeros.data(), zeros.size(), &error));
  std::vector<uint8_t> archive;
  ASSERT_TRUE(writer.Finish(&archive, &error));
  ASSERT_TRUE(LoadSave_WriteSaveFile("big.zip", archive.data(), int32_t(archive.size())));
  SCOPED_TRACE("zip_unzip");
  ExpectRefused("push.ds \"out\"\nconv.ds.v\npush.ds \"big.zip\"\nconv.ds.v\ncall.i zip_unzip 2");
  EXPECT_FALSE(std::filesystem::exists(m_dir + "/out/big.bin"));
  // Unbounded, the whole entry.
  EXPECT_TRUE(RunBounded("push.ds \"out\"\nconv.ds.v\npush.ds \"big.zip\"\nconv.ds.v\ncall.i zip_unzip 2", VMDebugBounds{}).answered);
  EXPECT_EQ(std::filesystem::file_size(m_dir + "/out/big.bin"), zeros.size());
}

}  // namespace
