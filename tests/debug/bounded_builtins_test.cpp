// Builtins and the interpreter's own operations run as debugger code under a memory bound so
// small that what they ask for is refused: none crashes, the run fails (a refusal is no answer,
// whatever failure value the builtin gave), and nothing of what was refused stays: no value in
// the game's variables, no data structure or buffer in their tables, and nothing the collection
// after the run does not take back. The bounds include some a call's first allocations fit in,
// so that a call refused half way through is seen too. Each row runs on game state made before
// the run: an array, a text, a struct, a list, a map, a grid and a buffer in globals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/core/error_report.h"
#include "runtime/core/memory/memory.h"
#include "runtime/core/objects/gc.h"
#include "runtime/core/objects/object_services.h"
#include "tests/debug/bounded_fixture.h"

namespace {

class BoundedBuiltinsTest : public BoundedRunTest {
 protected:
  void SetUp() override {
    BoundedRunTest::SetUp();
    Global("arr", Run("push.d 1\nconv.d.v\npush.d 100\nconv.d.v\ncall.i array_create 2\nret.v"));
    Global("text", Run("push.d 1000\nconv.d.v\npush.ds \"ab\"\nconv.ds.v\ncall.i string_repeat 2\nret.v"));
    Global("st", Run("push.ds \"x\"\nconv.ds.v\npush.ds \"a\"\nconv.ds.v\npush.d 1\nconv.d.v\npush.ds \"b\"\n"
                     "conv.ds.v\ncall.i @@NewObject@@ 4\nret.v"));
    Global("list", Run("call.i ds_list_create 0\nret.v"));
    Global("map", Run("call.i ds_map_create 0\nret.v"));
    Global("grid", Run("push.d 4\nconv.d.v\npush.d 4\nconv.d.v\ncall.i ds_grid_create 2\nret.v"));
    Global("buf", Run("push.d 1\nconv.d.v\npush.d 1\nconv.d.v\npush.d 64\nconv.d.v\ncall.i buffer_create 3\nret.v"));
    Global("json", Run("push.ds \"[1,2,[3,[4]],{}]\"\nconv.ds.v\nret.v"));
  }
};

// What the row's code does; every row ends storing what it made in global.made, so that a
// refused call that still gave a value would be seen there.
struct Row {
  const char* what;
  const char* code;
};
const Row kRows[] = {
    {"array_create", "push.d 100000\nconv.d.v\ncall.i array_create 1"},
    {"array_create filled", "push.v global.text\npush.d 1000\nconv.d.v\ncall.i array_create 2"},
    {"array_push", "push.d 7\nconv.d.v\npush.v global.arr\ncall.i array_push 2"},
    {"array_concat", "push.v global.arr\npush.v global.arr\ncall.i array_concat 2"},
    {"array_resize", "push.d 100000\nconv.d.v\npush.v global.arr\ncall.i array_resize 2"},
    {"array literal", "push.d 1\nconv.d.v\npush.d 2\nconv.d.v\ncall.i @@NewBDLArray@@ 2"},
    {"array write past the end", "push.d 1\nconv.d.v\npush.i 100000\npop.v.v local.grown[i]\npush.v local.grown"},
    {"string_repeat", "push.d 100000\nconv.d.v\npush.ds \"ab\"\nconv.ds.v\ncall.i string_repeat 2"},
    {"string_upper", "push.v global.text\ncall.i string_upper 1"},
    {"string_replace_all", "push.ds \"bbb\"\nconv.ds.v\npush.ds \"a\"\nconv.ds.v\npush.v global.text\n"
                           "call.i string_replace_all 3"},
    {"string_split", "push.ds \"a\"\nconv.ds.v\npush.v global.text\ncall.i string_split 2"},
    {"string of a struct", "push.v global.st\ncall.i string 1"},
    {"text concatenation", "push.v global.text\npush.v global.text\nadd.v.v"},
    {"text repetition", "push.d 100000\nconv.d.v\npush.ds \"ab\"\nconv.ds.v\nmul.v.v"},
    {"buffer_create", "push.d 1\nconv.d.v\npush.d 1\nconv.d.v\npush.d 100000\nconv.d.v\ncall.i buffer_create 3"},
    {"buffer_resize", "push.d 100000\nconv.d.v\npush.v global.buf\ncall.i buffer_resize 2"},
    {"buffer_write", "push.v global.text\npush.d 11\nconv.d.v\npush.v global.buf\ncall.i buffer_write 3"},
    {"buffer_base64_encode", "push.d 64\nconv.d.v\npush.d 0\nconv.d.v\npush.v global.buf\n"
                             "call.i buffer_base64_encode 3"},
    {"buffer_compress", "push.d 64\nconv.d.v\npush.d 0\nconv.d.v\npush.v global.buf\ncall.i buffer_compress 3"},
    {"ds_list_create", "call.i ds_list_create 0"},
    {"ds_list_add", "push.v global.text\npush.v global.list\ncall.i ds_list_add 2"},
    {"ds_list_write", "push.v global.list\ncall.i ds_list_write 1"},
    {"ds_map_create", "call.i ds_map_create 0"},
    {"ds_map_add", "push.v global.text\npush.ds \"key\"\nconv.ds.v\npush.v global.map\ncall.i ds_map_add 3"},
    {"ds_grid_create", "push.d 300\nconv.d.v\npush.d 300\nconv.d.v\ncall.i ds_grid_create 2"},
    {"ds_grid_resize", "push.d 300\nconv.d.v\npush.d 300\nconv.d.v\npush.v global.grid\ncall.i ds_grid_resize 3"},
    {"ds_queue_create", "call.i ds_queue_create 0"},
    {"ds_stack_create", "call.i ds_stack_create 0"},
    {"ds_priority_create", "call.i ds_priority_create 0"},
    {"json_decode", "push.v global.json\ncall.i json_decode 1"},
    {"json_encode", "push.v global.map\ncall.i json_encode 1"},
    {"struct literal", "push.v global.text\npush.ds \"a\"\nconv.ds.v\ncall.i @@NewObject@@ 2"},
    {"variable_struct_set", "push.v global.text\npush.ds \"fresh\"\nconv.ds.v\npush.v global.st\n"
                            "call.i variable_struct_set 3"},
    {"variable_clone", "push.v global.st\ncall.i variable_clone 1"},
    {"json_parse", "push.v global.json\ncall.i json_parse 1"},
    {"json_stringify", "push.v global.st\ncall.i json_stringify 1"},
    {"method", "push.d 0\nconv.d.v\ncall.i method 1"},
    {"weak_ref_create", "push.v global.st\ncall.i weak_ref_create 1"},
    {"surface_create", "push.d 256\nconv.d.v\npush.d 256\nconv.d.v\ncall.i surface_create 2"},
};

TEST_F(BoundedBuiltinsTest, WhatTheBoundRefusesFailsCleanly) {
  for (const Row& row : kRows) {
    CCode* code = Unit(std::string(row.code) + "\npop.v.v global.made\npush.d 1\nconv.d.v\nret.v", 0, 1);
    for (uint64_t bound : {uint64_t(0), uint64_t(64), uint64_t(1000), uint64_t(20000)}) {
      SCOPED_TRACE(std::string(row.what) + " under " + std::to_string(bound) + " bytes");
      Global("made", Value());
      GC_Step(-1);
      MemoryManagerStats settled{};
      MemoryManager_GetStats(&settled);
      const int structures = Structures();
      const std::string before[] = {GlobalText("arr"), GlobalText("text"), GlobalText("st")};
      VMDebugBounds bounds;
      bounds.bytes = bound;
      VMDebugSpent spent;
      Value result;
      const bool answered = VM_RunDebugBounded(code, m_self, m_self, nullptr, &result, bounds, &spent);
      if (answered) {
        // It needed no more than that: a larger bound is refused its later steps, if any. Every
        // row asks for something, so none is answered with nothing.
        EXPECT_NE(bound, 0u);
        EXPECT_EQ(MemoryManager_MeterRefusals(), 0u);
        continue;
      }
      EXPECT_TRUE(spent.outOfMemory) << Error_LastReport();
      EXPECT_EQ(result.Kind(), VALUE_UNDEFINED);
      EXPECT_EQ(GlobalText("made"), "undefined");
      EXPECT_EQ(Structures(), structures);
      // The game's own values are as they were.
      EXPECT_EQ(GlobalText("arr"), before[0]);
      EXPECT_EQ(GlobalText("text"), before[1]);
      EXPECT_EQ(GlobalText("st"), before[2]);
      GC_Step(-1);
      MemoryManagerStats collected{};
      MemoryManager_GetStats(&collected);
      // (Less what the runtime's own tables take when one of them grows by a step: the object
      // table, the cache of prepared code.)
      EXPECT_LE(collected.bytesInUse - settled.bytesInUse, int64_t(bound) + 16384);
    }
  }
}

}  // namespace
