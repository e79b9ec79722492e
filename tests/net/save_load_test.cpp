// Asynchronous buffer saves and loads through their builtins: requests done by the next
// asynchronous pass with one Save-Load event each (fired into a record here), script groups with
// their folder and their refusals, the bytes copied at the request, and load references.
#include <string>
#include <vector>

#include "runtime/files/buffers/buffer.h"
#include "runtime/core/metering/metered_creations.h"
#include "runtime/net/save_load/zip_builtins.h"
#include "tests/net/save_load_fixture.h"
#include "tests/support/meter_scope.h"

namespace {

using savetest::Fired;
using testcall::Call;
using testcall::Raised;
using testcall::Val;

class AsyncSaveLoadTest : public savetest::AsyncFileTest {
 protected:
  Val Buffer(const std::string& bytes, int type = eBuffer_Grow) {
    Val b = Call("buffer_create", {int(bytes.size()), type, 1});
    for (char c : bytes) Call("buffer_write", {b, eBuffer_U8, int(uint8_t(c))});
    return b;
  }
  std::string Bytes(const Val& b) {
    IBuffer* buffer = Buffer_Get(int32_t(b.Real()));
    return buffer ? std::string(reinterpret_cast<char*>(buffer->Data()), size_t(buffer->UsedSize())) : "(gone)";
  }
};

TEST_F(AsyncSaveLoadTest, OneSaveAndOneLoadOutsideAGroupUseTheDefaultFolder) {
  Val b = Buffer("hello world");
  const double id = Call("buffer_save_async", {b, "greeting.txt", 6, -1}).Real();
  EXPECT_GE(id, 0);
  // The bytes were taken at the call: what the buffer holds now does not reach the file.
  Call("buffer_poke", {b, 6, eBuffer_U8, int('W')});
  EXPECT_FALSE(fs::exists(S + "default/greeting.txt")) << "nothing is written before the pass";
  Pass();
  EXPECT_EQ(ReadFile(S + "default/greeting.txt"), "world");
  ASSERT_EQ(Fired().size(), 1u);
  EXPECT_EQ(Fired()[0].subtype, 72);
  EXPECT_EQ(Fired()[0].fields["id"], id);
  EXPECT_EQ(Fired()[0].fields["status"], 1);
  EXPECT_EQ(Fired()[0].fields["error"], 0);

  // A load from the folder "default", and one found by its bare name in the bundle; a fixed
  // buffer of 4 bytes takes 4 of the file's bytes and the request still succeeds.
  WriteFile(B + "plain.bin", "0123456789");
  Val grow = Call("buffer_create", {1, eBuffer_Grow, 1});
  Val fixed = Call("buffer_create", {4, eBuffer_Fixed, 1});
  const double first = Call("buffer_load_async", {grow, "greeting.txt", 0, -1}).Real();
  const double second = Call("buffer_load_async", {fixed, "plain.bin", 0, -1}).Real();
  EXPECT_EQ(Raised("buffer_delete", {grow}), "Cannot delete buffer, it's in use by 1 others");
  Pass();
  EXPECT_EQ(Bytes(grow), "world");
  EXPECT_EQ(Bytes(fixed), "0123");
  ASSERT_EQ(Fired().size(), 3u);
  EXPECT_EQ(Fired()[1].fields["id"], first);
  EXPECT_EQ(Fired()[2].fields["id"], second);
  EXPECT_EQ(Fired()[2].fields["status"], 1);
  EXPECT_EQ(Raised("buffer_delete", {grow}), "") << "the reference went with the event";

  // A missing file: status 0 in the event.
  Val other = Call("buffer_create", {1, eBuffer_Grow, 1});
  Call("buffer_load_async", {other, "missing.bin", 0, -1});
  Pass();
  ASSERT_EQ(Fired().size(), 4u);
  EXPECT_EQ(Fired()[3].fields["status"], 0);
}

TEST_F(AsyncSaveLoadTest, AGroupIsOneRequestInItsFolder) {
  Val a = Buffer("first"), b = Buffer("second");
  Call("buffer_async_group_begin", {"slot1"});
  EXPECT_EQ(Call("buffer_save_async", {a, "a.bin", 0, -1}).Real(), -1);
  EXPECT_EQ(Call("buffer_save_async", {b, "b.bin", 0, 3}).Real(), -1);
  EXPECT_EQ(Raised("buffer_load_async", {a, "a.bin", 0, -1}), "mixing async save and loads in the same group");
  const double id = Call("buffer_async_group_end").Real();
  EXPECT_GE(id, 0);
  Pass();
  EXPECT_EQ(ReadFile(S + "slot1/a.bin"), "first");
  EXPECT_EQ(ReadFile(S + "slot1/b.bin"), "sec");
  ASSERT_EQ(Fired().size(), 1u);
  EXPECT_EQ(Fired()[0].fields["id"], id);

  // Loaded back as a group; one file missing makes the event's status 0.
  Val x = Call("buffer_create", {1, eBuffer_Grow, 1}), y = Call("buffer_create", {1, eBuffer_Grow, 1});
  Call("buffer_async_group_begin", {"slot1"});
  Call("buffer_load_async", {x, "a.bin", 0, -1});
  Call("buffer_load_async", {y, "nothere.bin", 0, -1});
  Call("buffer_async_group_end");
  Pass();
  EXPECT_EQ(Bytes(x), "first");
  ASSERT_EQ(Fired().size(), 2u);
  EXPECT_EQ(Fired()[1].fields["status"], 0);
}

TEST_F(AsyncSaveLoadTest, GroupsAreRefusedWithTheirMessages) {
  Val a = Buffer("abc");
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, std::vector<Val>>> calls;
    const char* error;
  } cases[] = {
      {"end without begin", {{"buffer_async_group_end", {}}}, "no matching buffer_group_begin"},
      {"nothing queued", {{"buffer_async_group_begin", {"g"}}, {"buffer_async_group_end", {}}},
       "no content in group to save"},
      {"two groups", {{"buffer_async_group_begin", {"g"}}, {"buffer_async_group_begin", {"h"}}},
       "only one buffer group at a time"},
      {"a slash", {{"buffer_async_group_begin", {"a/b"}}}, "Group name should not contain whitespace or slash characters."},
      {"a space", {{"buffer_async_group_begin", {"a b"}}}, "Group name should not contain whitespace or slash characters."},
      {"a missing buffer", {{"buffer_save_async", {77, "x.bin", 0, -1}}}, "Illegal Buffer Index 77"},
  };
  for (Case& c : cases) {
    AsyncSaveLoad_ResetGroup();
    std::string error;
    for (auto& call : c.calls) error = Raised(call.first, call.second);
    EXPECT_EQ(error, c.error) << c.what;
  }
  AsyncSaveLoad_ResetGroup();

  // Two loads of which one is a bundle file are refused, and both buffers can be deleted again.
  WriteFile(B + "shipped.bin", "x");
  Val p = Call("buffer_create", {1, eBuffer_Grow, 1}), q = Call("buffer_create", {1, eBuffer_Grow, 1});
  Call("buffer_async_group_begin", {"mix"});
  Call("buffer_load_async", {p, "shipped.bin", 0, -1});
  Call("buffer_load_async", {q, "saved.bin", 0, -1});
  EXPECT_EQ(Raised("buffer_async_group_end"), "Do not mix buffer loads from bundle and savedata in one group.");
  EXPECT_FALSE(Buffer_AsyncGroupActive());
  EXPECT_EQ(Raised("buffer_delete", {p}), "");
  EXPECT_EQ(Raised("buffer_delete", {q}), "");
  Pass();
  EXPECT_TRUE(Fired().empty());
}

// Saves, loads and an asynchronous unzip made by a bounded run (a debugger's watch) that fails
// are taken back before they run: no event comes, nothing is written or read into the game's
// buffer, its load reference is given back, and the buffers the run made go with them. One made
// while its own request is refused is not made at all (-1), and holds no reference.
TEST_F(AsyncSaveLoadTest, AFailedBoundedRunTakesBackItsRequests) {
  Zip_RegisterBuiltins();
  WriteFile(B + "plain.bin", "0123456789");
  Val game = Buffer("game");
  int32_t made = -1;
  {
    MeterScope meter;
    const size_t mark = Metered_Mark();
    EXPECT_GE(Call("buffer_load_async", {game, "plain.bin", 0, -1}).Real(), 0);
    EXPECT_GE(Call("buffer_save_async", {game, "out.bin", 0, -1}).Real(), 0);
    Val own = Call("buffer_create", {1, eBuffer_Grow, 1});
    made = int32_t(own.Real());
    EXPECT_GE(Call("buffer_load_async", {own, "plain.bin", 0, -1}).Real(), 0);
    EXPECT_GE(Call("zip_unzip_async", {"pack.zip", "out"}).Real(), 0);
    Metered_Undo(mark);
  }
  {
    MutexLock lock(Http_Mutex());
    EXPECT_EQ(Http_FirstRequest(), nullptr);
  }
  EXPECT_EQ(Buffer_Get(made), nullptr);
  Pass();
  EXPECT_TRUE(Fired().empty());
  EXPECT_FALSE(fs::exists(S + "default/out.bin"));
  EXPECT_EQ(Bytes(game), "game");

  for (uint64_t k = 1;; ++k) {
    double id = -1;
    uint64_t requests = 0;
    {
      MeterScope meter;
      MemoryManager_SetMeterFault(k);
      id = Call("buffer_load_async", {game, "plain.bin", 0, -1}).Real();
      requests = MemoryManager_MeterRequests();
    }
    if (id < 0) {
      MutexLock lock(Http_Mutex());
      EXPECT_EQ(Http_FirstRequest(), nullptr) << "request " << k;
    }
    Pass();
    EXPECT_EQ(Buffer_Get(int32_t(game.Real()))->refCount, 0) << "request " << k;
    if (requests < k) break;
  }
  EXPECT_EQ(Bytes(game), "0123456789");
}

}  // namespace
