// What a failed debugger run leaves: on the real packed game, code that makes a list, puts it
// somewhere and then asks for more memory than its bound. Where the game can read it (a global,
// an instance or struct that was there before, an older array or list, or anything of the run's
// own that one of those holds) the list stays, as it would had the run succeeded, and the game
// names a live list; anywhere else it goes. What stays is charged to the kept account, and once
// that is spent a run's creation is refused before it can be stored.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "runtime/audio/core/sound_tables.h"
#include "runtime/audio/interface/audio_interface.h"
#include "runtime/core/error_report.h"
#include "runtime/core/memory/memory.h"
#include "runtime/core/metering/metered_creations.h"
#include "runtime/core/mutex.h"
#include "runtime/core/objects/object_classes.h"
#include "runtime/ds/ds.h"
#include "runtime/files/buffers/buffer_table.h"
#include "runtime/graphics/surfaces/surface.h"
#include "runtime/net/http_requests.h"
#include "runtime/net/save_load/async_save_load.h"
#include "runtime/particles/particles.h"
#include "runtime/sprites/sprite.h"
#include "runtime/vm/vm.h"
#include "runtime/world/instances/cobject.h"
#include "runtime/world/cameras/camera.h"
#include "runtime/world/instances/instance.h"
#include "runtime/world/instances/instance_walk.h"
#include "tests/support/watch_runs.h"
#include "tests/support/game_driver.h"
#include "tests/support/game_names.h"
#include "tests/support/vm_assembler.h"

namespace {

// Past a bound of 16 MB, the array of a hundred million elements is refused.
const char* const kRefused = "push.d 100000000\nconv.d.v\ncall.i array_create 1\npopz.v\npush.d 1\nconv.d.v\nret.v";
// A run that ends with an error nobody catches.
const char* const kThrown = "push.d 1\nconv.d.v\ncall.i @@throw@@ 1\npopz.v\npush.d 1\nconv.d.v\nret.v";

class WhatStays : public testing::Test {
 protected:
  void SetUp() override {
    // (With audio, on the silent output, for the sounds the runs make.)
    ASSERT_TRUE(m_game.Boot("", true)) << m_game.Error();
    ASSERT_TRUE(m_game.Step(2));
    m_self = m_runs.MakeSelf();
  }
  // Runs the code (assembler text) as a debugger's watch; whether it was answered.
  bool Run(const std::string& text) { return m_runs.Run(text, m_self); }
  // The list in the highest slot (the one a run made last, when it stayed).
  static int32_t NewestList() {
    const DsTable* t = DS_GetTable(DS_KIND_LIST);
    for (int32_t i = t->count; i-- > 0;)
      if (t->slots[i]) return i;
    return -1;
  }
  static int32_t Lists() {
    const DsTable* t = DS_GetTable(DS_KIND_LIST);
    int32_t n = 0;
    for (int32_t i = 0; i < t->count; ++i) n += t->slots[i] != nullptr;
    return n;
  }

  // The records waiting for the asynchronous pass (posted events among them).
  static int32_t Pending() {
    MutexLock lock(Http_Mutex());
    int32_t n = 0;
    for (const HttpRequest* r = Http_FirstRequest(); r; r = r->next) ++n;
    return n;
  }

  GameDriver m_game;
  CInstance* m_self = nullptr;
  WatchRuns m_runs{"what_stays", 3100000};
};

TEST_F(WhatStays, AListStaysWhereTheGameCanReadItAndGoesElsewhere) {
  // The older values the code stores into, made before each run by unwatched code.
  const std::string older =
      "push.d 2\nconv.d.v\ncall.i array_create 1\npop.v.v global.ws_array\n"
      "call.i @@NewObject@@ 0\npop.v.v global.ws_struct\n"
      "call.i ds_list_create 0\npop.v.v global.ws_list\n"
      "push.d 1\nconv.d.v\nret.v";
  const std::string list = "call.i ds_list_create 0\n";
  const struct {
    const char* where;
    std::string code;  // stores what `list` leaves on the stack
    bool stays;
  } rows[] = {
      {"a local of the run", list + "pop.v.v local.ws_made\n", false},
      {"a struct of the run's kept in a local",
       list + "call.i @@NewObject@@ 0\npop.v.v local.ws_box\npush.v local.ws_box\npop.v.v stack.ws_member\n", false},
      {"a global", list + "pop.v.v global.ws_made\n", true},
      {"a variable of the instance running it", list + "pop.v.v self.ws_made\n", true},
      {"a member of an older struct", list + "push.v global.ws_struct\npop.v.v stack.ws_member\n", true},
      {"an element of an older array", list + "push.i 1\npop.v.v global.ws_array[i]\n", true},
      {"an element of an older list", list + "push.v global.ws_list\ncall.i ds_list_add 2\npopz.v\n", true},
      {"a struct of the run's kept in a global",
       list + "call.i @@NewObject@@ 0\npop.v.v global.ws_made\npush.v global.ws_made\npop.v.v stack.ws_member\n", true},
      {"a list of the run's kept in a global",
       list + "call.i ds_list_create 0\npop.v.v global.ws_made\npush.v global.ws_made\ncall.i ds_list_add 2\npopz.v\n", true},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.where);
    ASSERT_TRUE(Run(older));
    const int32_t before = Lists();
    EXPECT_FALSE(Run(r.code + kRefused));
    // (The list of the run's kept in a global stays with the list it holds.)
    const int32_t made = r.code.find("call.i ds_list_create 0\ncall.i ds_list_create 0") != std::string::npos ? 2 : 1;
    const GameNames names = GameNames::Now({m_self});
    if (r.stays) {
      EXPECT_EQ(Lists() - before, made);
    } else {
      // Unnamed by a reference, it goes unless the game holds a number equal to its index (as
      // often as not it does: a list's index is a small number); then it stays.
      const std::vector<int32_t> gone = Metered_LastTakenBackIndices();
      EXPECT_EQ(Lists() - before, gone.empty() ? 1 : 0);
      for (const int32_t index : gone) EXPECT_FALSE(names.HoldsNumber(index)) << index;
      if (gone.empty()) {
        EXPECT_TRUE(names.HoldsNumber(NewestList()));
      }
    }
    EXPECT_EQ(names.Dead(), std::vector<std::string>{});
  }
}

// What the engine keeps by index names what a run made too: a sprite the run made and gave the
// instance running it (its sprite_index) stays, and so does a surface left as the draw target.
TEST_F(WhatStays, WhatTheEngineKeepsByIndexStays) {
  const int32_t sprite = m_self->spriteIndex;
  EXPECT_FALSE(Run("push.d 0\nconv.d.v\ncall.i sprite_duplicate 1\npop.v.v self.sprite_index\n" + std::string(kRefused)));
  EXPECT_NE(m_self->spriteIndex, sprite);
  EXPECT_TRUE(GameNames_Live(REFTYPE_SPRITE, m_self->spriteIndex));
}

// An instance the run made stays when the game names it and goes when nothing does, as a
// destroyed instance goes, its id never given again.
TEST_F(WhatStays, AnInstanceStaysWhenNamed) {
  const std::string make = "push.i 0\nconv.i.v\npush.d 0\nconv.d.v\npush.d 0\nconv.d.v\npush.d 0\nconv.d.v\n"
                           "call.i instance_create_depth 4\n";
  const size_t before = m_game.AllInstances().size();
  EXPECT_FALSE(Run(make + "pop.v.v local.ws_made\n" + kRefused));
  EXPECT_EQ(m_game.AllInstances().size(), before);
  EXPECT_FALSE(Run(make + "pop.v.v global.ws_made\n" + kRefused));
  EXPECT_EQ(m_game.AllInstances().size(), before + 1);
  EXPECT_EQ(GameNames::Now({m_self}).Dead(), std::vector<std::string>{});
}

// A thing the run made whose index it keeps as a plain number where the game reads it (a global)
// stays, whatever its kind and however the number is held (a real, an int32, an int64): game
// code holds indices as numbers (arithmetic, real(), an id read back from a text or a buffer),
// and the index's next owner would be named in its place.
TEST_F(WhatStays, AThingHeldAsANumberStays) {
  const std::string instance = "push.i 0\nconv.i.v\npush.d 0\nconv.d.v\npush.d 0\nconv.d.v\npush.d 0\nconv.d.v\n"
                               "call.i instance_create_depth 4\n";
  const struct {
    const char* kind;
    std::string code;  // leaves what it made on the stack
    bool (*live)(int32_t index);
  } kinds[] = {
      {"ds_list", "call.i ds_list_create 0\n", [](int32_t i) { return DS_Find(DS_KIND_LIST, i) != nullptr; }},
      {"ds_map", "call.i ds_map_create 0\n", [](int32_t i) { return DS_Find(DS_KIND_MAP, i) != nullptr; }},
      {"ds_grid", "push.d 2\nconv.d.v\npush.d 2\nconv.d.v\ncall.i ds_grid_create 2\n",
       [](int32_t i) { return DS_Find(DS_KIND_GRID, i) != nullptr; }},
      {"buffer", "push.d 1\nconv.d.v\npush.d 1\nconv.d.v\npush.d 64\nconv.d.v\ncall.i buffer_create 3\n",
       [](int32_t i) { return Buffer_Get(i) != nullptr; }},
      {"surface", "push.d 8\nconv.d.v\npush.d 8\nconv.d.v\ncall.i surface_create 2\n", Surface_Exists},
      {"particle system", "call.i part_system_create 0\n", ParticleSystem_Exists},
      {"particle type", "call.i part_type_create 0\n", ParticleType_Exists},
      {"instance", instance,
       [](int32_t id) {
         const CInstance* in = CInstance_FindById(id);
         return in && !(in->instanceFlags & INSTANCE_FLAG_DESTROYED);
       }},
      {"camera", "call.i camera_create 0\n", [](int32_t id) { return CCameraManager::FindById(id) != nullptr; }},
      {"audio emitter", "call.i audio_emitter_create 0\n", AudioIF_EmitterExists},
      {"audio play queue", "push.d 0\nconv.d.v\npush.d 44100\nconv.d.v\npush.d 4\nconv.d.v\ncall.i audio_create_play_queue 3\n",
       [](int32_t id) { return Audio_GetSound(id) != nullptr; }},
  };
  const std::pair<const char*, const char*> forms[] = {
      {"a real", "call.i real 1\n"},
      {"an int32", "call.i real 1\nconv.v.i\nconv.i.v\n"},
      {"an int64", "call.i real 1\nconv.v.l\nconv.l.v\n"},
  };
  for (const auto& k : kinds)
    for (const auto& [form, convert] : forms) {
      SCOPED_TRACE(std::string(k.kind) + " as " + form);
      EXPECT_FALSE(Run(k.code + convert + "pop.v.v global.ws_number\n" + kRefused));
      const GameValue number = m_game.Global("ws_number");
      ASSERT_TRUE(number.Kind() == VALUE_REAL || number.Kind() == VALUE_INT32 || number.Kind() == VALUE_INT64);
      const int32_t index = int32_t(number.AsReal());
      ASSERT_GE(index, 0) << "nothing was made";
      EXPECT_TRUE(k.live(index));
      m_game.SetGlobal("ws_number", GameValue());
    }
}

// What the engine keeps by index for older things names what a run made too: an instance made
// and set as what an older camera follows, or given as the argument of an older time source's
// new callback, stays; a sprite made and given to an older particle type, or to an older
// sprite font, stays. (An instance's id and a new sprite's index are numbers the game holds
// nowhere else.)
TEST_F(WhatStays, WhatOlderEngineThingsNameStays) {
  const std::string instance = "push.i 0\nconv.i.v\npush.d 0\nconv.d.v\npush.d 0\nconv.d.v\npush.d 0\nconv.d.v\n"
                               "call.i instance_create_depth 4\n";
  const std::string sprite = "push.d 0\nconv.d.v\ncall.i sprite_duplicate 1\n";
  // A method over a game script, the callback.
  m_game.SetGlobal("ws_callback", m_game.Call("method", {GameValue(), m_game.Call("asset_get_index", {GameValue::Text("scr_addcommas")})}));
  const std::string script = "push.v global.ws_callback\n";
  // The older things, made by a run that succeeds and kept in globals.
  ASSERT_TRUE(Run("call.i camera_create 0\npop.v.v global.ws_camera\n"
                  "push.d 0\nconv.d.v\ncall.i array_create 1\n" + script +
                  "push.d 1\nconv.d.v\npush.d 100\nconv.d.v\npush.d 1\nconv.d.v\ncall.i time_source_create 5\n"
                  "pop.v.v global.ws_source\n"
                  "call.i part_type_create 0\npop.v.v global.ws_type\n"
                  "push.d 0\nconv.d.v\npush.d 0\nconv.d.v\npush.d 32\nconv.d.v\npush.d 0\nconv.d.v\n"
                  "call.i font_add_sprite 4\npop.v.v global.ws_font\npush.d 1\nconv.d.v\nret.v"))
      << Error_LastReport();
  const struct {
    const char* what;
    std::string code;  // gives the older thing what it made
    int32_t refType;   // of what it made
  } rows[] = {
      {"the instance a camera follows", instance + "push.v global.ws_camera\ncall.i camera_set_view_target 2\npopz.v\n",
       REFTYPE_INSTANCE},
      {"an instance in a time source's arguments",
       instance + "push.d 1\nconv.d.v\ncall.i array_create 2\n" + script +
           "push.d 1\nconv.d.v\npush.d 50\nconv.d.v\npush.v global.ws_source\ncall.i time_source_reconfigure 5\npopz.v\n",
       REFTYPE_INSTANCE},
      {"a particle type's sprite",
       "push.d 0\nconv.d.v\npush.d 0\nconv.d.v\npush.d 0\nconv.d.v\n" + sprite +
           "push.v global.ws_type\ncall.i part_type_sprite 5\npopz.v\n",
       REFTYPE_SPRITE},
      {"a sprite font's sprite",
       "push.d 0\nconv.d.v\npush.d 0\nconv.d.v\npush.d 32\nconv.d.v\n" + sprite +
           "push.v global.ws_font\ncall.i font_replace_sprite 5\npopz.v\n",
       REFTYPE_SPRITE},
  };
  // The live instances' ids and the sprites' indices, to find what a run left.
  const auto things = [&](int32_t refType) {
    std::vector<int32_t> ids;
    if (refType == REFTYPE_SPRITE) {
      Sprite_CollectIndices(&ids);
    } else {
      for (const int32_t id : m_game.AllInstances())
        if (GameNames_Live(REFTYPE_INSTANCE, id)) ids.push_back(id);
    }
    return ids;
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    const std::vector<int32_t> before = things(r.refType);
    EXPECT_FALSE(Run(r.code + kRefused));
    EXPECT_EQ(Metered_LastTakenBackIndices(), std::vector<int32_t>{});
    std::vector<int32_t> left;
    for (const int32_t id : things(r.refType))
      if (std::find(before.begin(), before.end(), id) == before.end()) left.push_back(id);
    EXPECT_EQ(left.size(), 1u);
  }
  EXPECT_EQ(GameNames::Now({m_self}).Dead(), std::vector<std::string>{});
}

// Each run that leaves what it made charges the kept account; once it is spent, the next run's
// creation is refused at once, so the run fails before it stores the list and leaves nothing.
TEST_F(WhatStays, WhatStaysIsBoundedByTheKeptAccount) {
  const uint64_t kept = MemoryManager_MeterKeptBytes();
  MemoryManager_SetMeterKeptBound(kept + 3 * kKeptCreationBytes);
  const std::string keep = "call.i ds_list_create 0\npop.v.v global.ws_made\n" + std::string(kRefused);
  // (Each keep is charged at least its share, or what its run took if more.)
  int32_t lists = Lists(), keeps = 0;
  while (MemoryManager_KeptAccountHas(kKeptCreationBytes) && keeps < 10) {
    EXPECT_FALSE(Run(keep));
    EXPECT_EQ(Lists(), ++lists);
    ++keeps;
  }
  EXPECT_GE(keeps, 1);
  EXPECT_LE(keeps, 3);
  const GameValue last = m_game.Global("ws_made");
  EXPECT_FALSE(Run(keep));
  EXPECT_EQ(Lists(), lists);
  EXPECT_EQ(m_game.Global("ws_made").AsReal(), last.AsReal());  // not stored: the same list
  EXPECT_EQ(GameNames::Now({m_self}).Dead(), std::vector<std::string>{});
  // A run that makes nothing the game could name goes on as before.
  EXPECT_TRUE(Run("push.d 3\nconv.d.v\ncall.i string 1\nret.v"));
  // The account as full again as it was (the process's account never goes down: its bound is
  // what grows back, past what earlier tests kept).
  MemoryManager_SetMeterKeptBound(kept + kMeterKeptBound);
}

// A post a failed run made is taken back as if it had never been made, and what the run handed
// it stays as the game had it: a map the game holds in a global, given to event_perform_async, is
// still the game's with its entries, and the next map made takes a slot of its own; the same for
// a map the run made and stored in a global before it posted it, and for the game's map when the
// post itself is refused (at each of its requests in turn). The frames that follow deliver no
// event for it and leave the map where it is (the asynchronous pass frees what it delivers).
TEST_F(WhatStays, ATakenBackPostLeavesTheMapItWasGiven) {
  const std::string post = "push.v global.ws_posted\npush.d 0\nconv.d.v\ncall.i event_perform_async 2\npopz.v\n";
  const std::string addFive = "push.d 5\nconv.d.v\npush.v global.ws_key\npush.v global.ws_posted\ncall.i ds_map_add 3\npopz.v\n";
  const std::string gameMap = "call.i ds_map_create 0\npop.v.v global.ws_posted\n" + addFive + "push.d 1\nconv.d.v\nret.v";
  const GameValue k = GameValue::Text("k");
  m_game.SetGlobal("ws_key", k);
  const auto expectTheGames = [&] {
    const GameValue map = m_game.Global("ws_posted");
    ASSERT_EQ(map.Kind(), VALUE_REF);
    ASSERT_EQ(m_game.Call("ds_exists", {map, GameValue(double(DS_KIND_MAP))}).AsReal(), 1);
    EXPECT_EQ(m_game.Call("ds_map_find_value", {map, k}).AsReal(), 5);
    const GameValue another = m_game.Call("ds_map_create");
    m_game.Call("ds_map_add", {another, k, GameValue::Text("another map")});
    EXPECT_NE(another.AsReal(), map.AsReal());
    ASSERT_TRUE(m_game.Step(2));
    EXPECT_EQ(m_game.Call("ds_map_find_value", {map, k}).AsReal(), 5);
    m_game.Call("ds_map_destroy", {another});
  };
  const struct {
    const char* whose;
    std::string make;  // the run's own making of the map, before it posts it
  } maps[] = {
      {"the game's map", ""},
      {"a map the run kept in a global", "call.i ds_map_create 0\npop.v.v global.ws_posted\n" + addFive},
  };
  for (const auto& m : maps)
    for (const char* failure : {kRefused, kThrown}) {
      SCOPED_TRACE(std::string(m.whose) + (failure == kRefused ? ", refused" : ", thrown"));
      if (m.make.empty()) {
        ASSERT_TRUE(Run(gameMap));
      }
      const int32_t pending = Pending();
      EXPECT_FALSE(Run(m.make + post + failure));
      EXPECT_EQ(Pending(), pending);
      expectTheGames();
    }
  // (The run that nothing refuses posts the map: the pass's from then on.)
  ASSERT_TRUE(Run(gameMap));
  for (uint64_t request = 1;; ++request) {
    SCOPED_TRACE("the game's map, its post refused at request " + std::to_string(request));
    MemoryManager_SetMeterFault(request);
    const bool answered = Run(post + "push.d 1\nconv.d.v\nret.v");
    if (MemoryManager_MeterRequests() < request) {
      EXPECT_TRUE(answered);
      break;
    }
    EXPECT_FALSE(answered);
    expectTheGames();
  }
}

// A play queue a failed run made goes as if it had never been made, and the game's buffer the
// run gave it to play is the game's again: its use is given back (buffer_delete deletes it), and
// no playback event tells the game of a queue it never had (a handler that frees the buffer such
// an event names would free the game's own).
TEST_F(WhatStays, ATakenBackPlayQueueGivesBackTheBufferItWasGiven) {
  ASSERT_FALSE(AudioIF_IsOff());
  const GameValue buffer = m_game.Call("buffer_create", {GameValue(4096.0), GameValue(0.0), GameValue(1.0)});
  m_game.Call("buffer_fill", {buffer, GameValue(0.0), GameValue(1.0), GameValue(0.0), GameValue(4096.0)});
  m_game.SetGlobal("ws_sound", buffer);
  // audio_create_play_queue(buffer_s16, 44100, audio_mono), then audio_queue_sound(queue, buffer, 0, 4096).
  const std::string queue = "push.d 0\nconv.d.v\npush.d 44100\nconv.d.v\npush.d 4\nconv.d.v\n"
                            "call.i audio_create_play_queue 3\npop.v.v local.ws_queue\n"
                            "push.d 4096\nconv.d.v\npush.d 0\nconv.d.v\npush.v global.ws_sound\npush.v local.ws_queue\n"
                            "call.i audio_queue_sound 4\npopz.v\n";
  for (const char* failure : {kRefused, kThrown}) {
    SCOPED_TRACE(failure == kRefused ? "refused" : "thrown");
    const int32_t pending = Pending();
    EXPECT_FALSE(Run(queue + failure));
    EXPECT_EQ(Pending(), pending);
    EXPECT_EQ(Buffer_Get(int32_t(buffer.AsReal()))->refCount, 0);
  }
  m_game.Call("buffer_delete", {buffer});
  EXPECT_EQ(Buffer_Get(int32_t(buffer.AsReal())), nullptr);
}

// What a failed run did to the group of asynchronous saves and loads goes too, as if never asked
// for: a load it queued in the group leaves it and gives the game's buffer its reference back
// (buffer_delete deletes it), whether the run opened the group (which closes again) or the game
// had (which stays open, holding what the game queued in it).
TEST_F(WhatStays, ATakenBackGroupedLoadGivesBackTheBuffer) {
  const GameValue buffer = m_game.Call("buffer_create", {GameValue(64.0), GameValue(1.0), GameValue(1.0)});
  const int32_t index = int32_t(buffer.AsReal());
  m_game.SetGlobal("ws_loaded", buffer);
  m_game.SetGlobal("ws_group", GameValue::Text("ws_group"));
  m_game.SetGlobal("ws_file", GameValue::Text("ws_file.bin"));
  const std::string begin = "push.v global.ws_group\ncall.i buffer_async_group_begin 1\npopz.v\n";
  const std::string load = "push.d -1\nconv.d.v\npush.d 0\nconv.d.v\npush.v global.ws_file\npush.v global.ws_loaded\n"
                           "call.i buffer_load_async 4\npopz.v\n";
  for (const bool gameOpened : {false, true})
    for (const char* failure : {kRefused, kThrown}) {
      SCOPED_TRACE(std::string(gameOpened ? "the game's group" : "the run's group") +
                   (failure == kRefused ? ", refused" : ", thrown"));
      if (gameOpened) m_game.Call("buffer_async_group_begin", {GameValue::Text("ws_group")});
      EXPECT_FALSE(Run((gameOpened ? "" : begin) + load + failure));
      EXPECT_EQ(Buffer_Get(index)->refCount, 0);
      EXPECT_EQ(Buffer_AsyncGroupActive(), gameOpened);
      if (!gameOpened) continue;
      // The game's group holds only what the game queues: its save, which its end starts.
      m_game.Call("buffer_save_async", {buffer, GameValue::Text("ws_saved.bin"), GameValue(0.0), GameValue(-1.0)});
      EXPECT_GE(m_game.Call("buffer_async_group_end").AsReal(), 0);
      ASSERT_TRUE(m_game.Step(2));
      EXPECT_EQ(Buffer_Get(index)->refCount, 0);
    }
  m_game.Call("buffer_delete", {buffer});
  EXPECT_EQ(Buffer_Get(index), nullptr);
}

// A failed run that ends the game's group leaves it open again as it was, with what the game
// queued in it (and the reference its load holds on the game's buffer): the game's own end of it
// then starts its request, where it met "no matching buffer_group_begin" and its load was lost.
// The same for a group the game opened and has queued nothing in yet (whose end in the run
// raises "no content in group to save").
TEST_F(WhatStays, AGroupAFailedRunEndedIsTheGamesAgain) {
  const GameValue buffer = m_game.Call("buffer_create", {GameValue(64.0), GameValue(1.0), GameValue(1.0)});
  const int32_t index = int32_t(buffer.AsReal());
  const std::string end = "call.i buffer_async_group_end 0\npopz.v\n";
  for (const bool queued : {true, false})
    for (const char* failure : {kRefused, kThrown}) {
      SCOPED_TRACE(std::string(queued ? "a load queued" : "nothing queued") + (failure == kRefused ? ", refused" : ", thrown"));
      m_game.Call("buffer_async_group_begin", {GameValue::Text("ws_group")});
      if (queued) m_game.Call("buffer_load_async", {buffer, GameValue::Text("ws_file.bin"), GameValue(0.0), GameValue(-1.0)});
      const int32_t pending = Pending();
      EXPECT_FALSE(Run(end + failure));
      EXPECT_EQ(Pending(), pending);
      EXPECT_TRUE(Buffer_AsyncGroupActive());
      EXPECT_EQ(Buffer_Get(index)->refCount, queued ? 1 : 0);
      // The game goes on with its group: its load (queued now where it had queued nothing) starts
      // with the group's end and gives the buffer back once done.
      if (!queued) m_game.Call("buffer_load_async", {buffer, GameValue::Text("ws_file.bin"), GameValue(0.0), GameValue(-1.0)});
      EXPECT_GE(m_game.Call("buffer_async_group_end").AsReal(), 0);
      EXPECT_FALSE(Buffer_AsyncGroupActive());
      ASSERT_TRUE(m_game.Step(2));
      EXPECT_EQ(Buffer_Get(index)->refCount, 0);
    }
  m_game.Call("buffer_delete", {buffer});
  EXPECT_EQ(Buffer_Get(index), nullptr);
}

}  // namespace
