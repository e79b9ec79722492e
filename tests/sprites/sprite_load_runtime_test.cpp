// Sprites loaded while the game runs, from files in the save and bundle areas: sprite_add and
// sprite_replace at once (image strips, vector files, skeleton files with their atlas and page),
// sprite_add_ext through the load manager's requests on job workers, with its image-loaded event
// and statuses.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/threads/threads.h"
#include "runtime/core/job_manager.h"
#include "runtime/ds/ds_map.h"
#include "runtime/files/save_area.h"
#include "runtime/graphics/images/bitmap.h"
#include "runtime/ds/ds.h"
#include "runtime/net/http_client.h"
#include "runtime/net/http_requests.h"
#include "runtime/sprites/skeleton.h"
#include "runtime/sprites/sprite.h"
#include "runtime/sprites/sprite_load.h"
#include "runtime/sprites/texture_groups.h"
#include "tests/sprites/draw_fixture.h"
#include "tests/sprites/skeleton_fixture.h"
#include "tests/support/http_test_server.h"
#include "tests/support/test_waits.h"
#include "tests/world/each_refusal.h"
#include "tools/datafile/writer_vector.h"

namespace fs = std::filesystem;

namespace {

// What an image-loaded event carries.
struct Event {
  std::string filename;
  double id, httpStatus, status;
};

// Each test gets a directory of its own with a bundle and a save area, and a private job manager
// in place of the global one. Tests write files with Png and Write, start loads, then call Settle
// to let background requests end and TakeEvents to read what they posted.
class SpriteRuntimeLoad : public spritedraw::SpriteDrawTest {
 protected:
  void SetUp() override {
    SpriteDrawTest::SetUp();
    root = fs::temp_directory_path() / ("sw_spload_" + std::to_string(std::random_device{}()));
    fs::create_directories(root / "bundle");
    fs::create_directories(root / "save");
    LoadSave_Reset();
    LoadSave_SetBundleDirectory((root / "bundle").c_str());
    LoadSave_SetSaveDirectory((root / "save").c_str());
    TextureLoadManager::Create();
    jobs.Init(2);
    jobs.StartWorkers();
    savedJobs = g_pJobManager;
    g_pJobManager = &jobs;
    Sprite_FreeAll();
  }
  void TearDown() override {
    // Requests are freed while g_pJobManager still points at this fixture's manager. Afterwards
    // the pointer goes back, because jobs is a member and ends with the fixture. TakeEvents then
    // drops events the test did not read, so the next test does not count them.
    SpriteRequests_FreeAll();
    g_pJobManager = savedJobs;
    TakeEvents();
    Sprite_FreeAll();
    LoadSave_Reset();
    std::error_code ec;
    fs::remove_all(root, ec);
    SpriteDrawTest::TearDown();
  }
  // A PNG strip: `frames` frames of fw x h, each opaque only in (x0..x1, y0..y1) of the frame.
  void Png(const char* area, const char* name, int32_t frames, int32_t fw, int32_t h, int32_t x0 = 0, int32_t y0 = 0,
           int32_t x1 = -1, int32_t y1 = -1) {
    // A negative x1 or y1 stands for the frame's last column or row. Both ends are inclusive, so
    // the defaults make the whole frame opaque.
    if (x1 < 0) x1 = fw - 1;
    if (y1 < 0) y1 = h - 1;
    const int32_t w = frames * fw;
    std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4, 0);
    for (int32_t y = y0; y <= y1; ++y)
      for (int32_t f = 0; f < frames; ++f)
        for (int32_t x = x0; x <= x1; ++x) {
          // Frames lie side by side in one image, so rows step by the strip's width: with two
          // frames of 8, pixel (2, 1) of frame 1 starts at byte (1 * 16 + 8 + 2) * 4 = 104.
          uint8_t* p = &rgba[(size_t(y) * size_t(w) + size_t(f * fw + x)) * 4];
          p[0] = uint8_t(40 * f), p[1] = 200, p[3] = 255;
        }
    std::vector<uint8_t> png;
    // A fatal assertion returns only from this helper, which therefore has to return void; the
    // calling test runs on without its file.
    ASSERT_TRUE(Image_EncodePNG(rgba.data(), w, h, &png));
    Write(area, name, std::string(png.begin(), png.end()));
  }
  void Write(const char* area, const char* name, const std::string& bytes) {
    const fs::path p = root / area / name;
    fs::create_directories(p.parent_path());
    // The stream is a temporary, closed at the end of the statement, so the bytes are in the file
    // before a load opens it. Binary mode keeps PNG bytes from being changed as line ends on
    // Windows.
    std::ofstream(p, std::ios::binary) << bytes;
  }
  // Runs the load manager until no sprite request is left (the job workers decode in their own
  // time: the bound is a hang guard only).
  void Settle() {
    Test_StepUntil([] { return SpriteRequests_Queued() == 0; }, [] { TextureLoadManager::Update(); });
  }
  // The image-loaded events posted so far, taken off the list.
  std::vector<Event> TakeEvents() {
    std::vector<Event> out;
    MutexLock lock(Http_Mutex());
    for (HttpRequest* r = Http_FirstRequest(); r;) {
      // Taken before r can be removed below; r->next must not be read after that.
      HttpRequest* next = r->next;
      int32_t map = -1, subtype = 0;
      // Only records of subtype 60 whose event can be peeked are taken; others stay on the list.
      // Text and numbers are copied out before cleanup, since the map does not outlive it.
      if (AsyncEvent_Peek(r, &map, &subtype) && subtype == 60) {
        out.push_back({Text(map, "filename"), Number(map, "id"), Number(map, "http_status"), Number(map, "status")});
        r->cleanup(r);  // the map goes with the posted record
        HttpRequest_Remove(r);
      }
      r = next;
    }
    return out;
  }
  static double Number(int32_t map, const char* key) { return skeletontest::MapNumber(map, key); }
  static std::string Text(int32_t map, const char* key) { return skeletontest::MapText(map, key); }

  fs::path root;
  JobManager jobs;
  JobManager* savedJobs = nullptr;
};

TEST_F(SpriteRuntimeLoad, StripsFromFilesAtOnce) {
  Png("save", "strip.png", 3, 32, 32);
  const int32_t three = Sprite_Add("strip.png", 3, 0, false, false, 1, 2);
  ASSERT_GE(three, 0);
  const CSprite* s = Sprite_Get(three);
  EXPECT_EQ(s->frameCount, 3);
  EXPECT_EQ(s->width, 32);
  EXPECT_EQ(s->xorigin, 1);
  EXPECT_EQ(s->collisionKind, COLLISION_KIND_RECTANGLE);
  EXPECT_STREQ(s->name, Sprite_GetName(three));
  // The strip is 3 * 32 = 96 pixels wide. A count of 0 is taken as 1, giving the full 96, and 5
  // frames give 96 / 5 = 19 with one column over.
  EXPECT_EQ(Sprite_Get(Sprite_Add("strip.png", 0, 0, false, false, 0, 0))->width, 96) << "0 frames: one";
  EXPECT_EQ(Sprite_Get(Sprite_Add("strip.png", 5, 0, false, false, 0, 0))->width, 19) << "the last column dropped";
  // A missing file gives the slot back: the next sprite takes the same number.
  const int32_t count = Sprite_Count();
  EXPECT_EQ(Sprite_Add("missing.png", 1, 0, false, false, 0, 0), -1);
  EXPECT_EQ(Sprite_Add("HTTP://strip.png", 1, 0, false, false, 0, 0), -1) << "an upper-case prefix is a file name";
  EXPECT_EQ(Sprite_Count(), count);
  EXPECT_EQ(Sprite_Add("strip.png", 1, 0, false, false, 0, 0), count);
  EXPECT_STREQ(Sprite_GetName(count), ("__newsprite" + std::to_string(count)).c_str());
  // sprite_replace loads into the slot with precise collision.
  ASSERT_TRUE(Sprite_Replace(three, "strip.png", 2, COLLISION_KIND_PRECISE, false, false, 0, 0));
  EXPECT_EQ(Sprite_Get(three)->frameCount, 2);
  EXPECT_EQ(Sprite_Get(three)->collisionKind, COLLISION_KIND_PRECISE);
  EXPECT_FALSE(Sprite_Replace(three, "missing.png", 2, 1, false, false, 0, 0));
}

TEST_F(SpriteRuntimeLoad, VectorAndSkeletonFilesAtOnce) {
  datafile::VectorSpec v;
  // The stored box is in twentieths of a pixel: 400 / 20 gives the width of 20 expected below.
  v.right = 400, v.bottom = 200;
  v.frames.resize(2);
  const std::vector<uint8_t> bytes = datafile::BuildVectorData(v);
  Write("bundle", "shape.TDS", std::string(bytes.begin(), bytes.end()));
  const int32_t vec = Sprite_Add("shape.TDS", 1, 0, false, false, 3, 4);
  ASSERT_GE(vec, 0);
  EXPECT_EQ(Sprite_Get(vec)->kind, SPRITE_KIND_VECTOR);
  EXPECT_EQ(Sprite_Get(vec)->frameCount, 2);
  EXPECT_EQ(Sprite_Get(vec)->width, 20) << "the timeline's box in pixels";
  EXPECT_EQ(Sprite_Get(vec)->collisionKind, COLLISION_KIND_RECTANGLE) << "no masks";

  // A skeleton: its texts and page image beside each other; its size from its posed attachments.
  Write("save", "sprites/hero.json", skeletontest::kHeroJson);
  Write("save", "sprites/hero.atlas", skeletontest::kHeroAtlas);
  Png("save", "sprites/hero.png", 1, 64, 64);
  DebugConsole().StartCapture();
  const int32_t hero = Sprite_Add("sprites/hero.json", 1, 0, false, false, 0, 0);
  const std::string printed = DebugConsole().TakeCapture();
  ASSERT_GE(hero, 0);
  const CSprite* s = Sprite_Get(hero);
  EXPECT_EQ(s->kind, SPRITE_KIND_SKELETON);
  // A skeleton's frame count is the largest int32_t and not a number of stored images, so code
  // that loops over frameCount must look at the kind first.
  EXPECT_EQ(s->frameCount, 2147483647);
  EXPECT_GE(s->skeleton->GetAtlasTexture(0), 0) << "the page image became a texture";
  EXPECT_EQ(s->width, 42) << "from the torso's left edge to the fist's right";
  EXPECT_EQ(s->height, 20);
  EXPECT_NE(printed.find("First region name: torso, x: 0, y: 0"), std::string::npos) << printed;
  EXPECT_NE(printed.find("Default skin name: default"), std::string::npos);
  // A text that is no skeleton is tried as an image, which it is not.
  Write("save", "broken.json", "{\"bones\": [{\"name\": \"a\", \"parent\": \"z\"}]}");
  Write("save", "broken.atlas", skeletontest::kHeroAtlas);
  EXPECT_EQ(Sprite_Add("broken.json", 1, 0, false, false, 0, 0), -1);
}

// sprite_add of a vector file with masks and of a skeleton, with the allocation meter refusing each
// of the load's requests in turn: no sprite is added, or one whole (its masks, its sized pose).
TEST_F(SpriteRuntimeLoad, FilesAddedWithoutMemoryGiveNoSpriteOrAWholeOne) {
  datafile::VectorSpec v;
  v.right = v.bottom = 60;
  v.frames = {datafile::VectorFrameSpec{0, 60, 0, 60, {}}, datafile::VectorFrameSpec{0, 60, 0, 60, {}}};
  v.maskWidth = v.maskHeight = 3;
  v.masks = {{0x85, 0x02}, {0x88}};
  const std::vector<uint8_t> bytes = datafile::BuildVectorData(v);
  Write("bundle", "shape.tds", std::string(bytes.begin(), bytes.end()));
  Write("save", "sprites/hero.json", skeletontest::kHeroJson);
  Write("save", "sprites/hero.atlas", skeletontest::kHeroAtlas);
  Png("save", "sprites/hero.png", 1, 64, 64);
  // Each row pairs a file with its test for a complete load. A sprite that exists but lacks its
  // second mask, or a skeleton without its posed width of 42, counts as half made and fails.
  const struct {
    const char* file;
    std::function<bool(const CSprite*)> whole;
  } rows[] = {
      {"shape.tds", [](const CSprite* s) { return s->generatedMaskCount == 2 && s->GetMaskBits(1); }},
      {"sprites/hero.json", [](const CSprite* s) { return s->kind == SPRITE_KIND_SKELETON && s->width == 42; }},
  };
  DebugConsole().StartCapture();
  for (const auto& row : rows) {
    SCOPED_TRACE(row.file);
    int32_t added = -1;
    int32_t count = 0;
    const int refused = EachRefusal(
        [&] {
          // Counted anew before each try: a try that succeeds adds a sprite, and deleting it may
          // leave its slot in the table, so a count from before the loop could be out of date.
          count = Sprite_Count();
          added = Sprite_Add(row.file, 1, 0, false, false, 0, 0);
        },
        [&] {
          if (added < 0) EXPECT_EQ(Sprite_Count(), count) << "a sprite was left";
          else EXPECT_TRUE(row.whole(Sprite_Get(added)));
          if (added >= 0) Sprite_Delete(added);
        });
    // With no refusal the loop above would have proved nothing. The load that follows runs with
    // memory available and must succeed, so the refusals have left nothing behind that stops a
    // later one.
    EXPECT_GT(refused, 0);
    added = Sprite_Add(row.file, 1, 0, false, false, 0, 0);
    ASSERT_GE(added, 0);
    EXPECT_TRUE(row.whole(Sprite_Get(added)));
  }
  DebugConsole().TakeCapture();
}

TEST_F(SpriteRuntimeLoad, AddExtLoadsInTheBackgroundAndReports) {
  // Two frames of 8 x 8 whose pixels lie in (2..5, 1..6): the entries keep only those.
  Png("bundle", "trimmed.png", 2, 8, 8, 2, 1, 5, 6);
  // The index comes back at once while the image is still to be decoded. Until Settle runs, the
  // slot exists with no frames and no event is posted.
  const int32_t index = Sprite_AddExt("trimmed.png", 2, 4, 4, false);
  ASSERT_GE(index, 0);
  EXPECT_EQ(Sprite_Get(index)->frameCount, 0) << "still loading";
  EXPECT_TRUE(TakeEvents().empty());
  Settle();
  const std::vector<Event> events = TakeEvents();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].filename, "trimmed.png");
  EXPECT_EQ(events[0].id, index);
  EXPECT_EQ(events[0].httpStatus, 200);
  EXPECT_EQ(events[0].status, 0);
  const CSprite* s = Sprite_Get(index);
  EXPECT_EQ(s->frameCount, 2);
  EXPECT_EQ(s->width, 8);
  EXPECT_EQ(s->xorigin, 4);
  ASSERT_NE(s->frames, nullptr);
  const TexturePageEntry& second = *s->frames[1];
  // The second frame starts at column 8 of the strip and its kept pixels at column 2, so the
  // source is 8 + 2 = 10; columns 2 to 5 inclusive make a width of 4. frameWidth and the sprite's
  // width stay at the untrimmed 8.
  EXPECT_EQ(second.sourceX, 10);
  EXPECT_EQ(second.sourceY, 1);
  EXPECT_EQ(second.sourceWidth, 4);
  EXPECT_EQ(second.targetX, 2) << "drawn at its untrimmed place";
  EXPECT_EQ(second.frameWidth, 8);
  EXPECT_EQ(s->Box().left, 2);
  EXPECT_EQ(s->Box().bottom, 6);

  // A missing file: -1 and the event at once; a vector file: done at once without an event.
  EXPECT_EQ(Sprite_AddExt("missing.png", 1, 0, 0, false), -1);
  std::vector<Event> missing = TakeEvents();
  ASSERT_EQ(missing.size(), 1u);
  EXPECT_EQ(missing[0].id, -1);
  EXPECT_EQ(missing[0].status, -3);
  datafile::VectorSpec v;
  v.frames.resize(1);
  const std::vector<uint8_t> bytes = datafile::BuildVectorData(v);
  Write("save", "shape.tds", std::string(bytes.begin(), bytes.end()));
  EXPECT_GE(Sprite_AddExt("shape.tds", 1, 0, 0, false), 0);
  EXPECT_TRUE(TakeEvents().empty());
}

TEST_F(SpriteRuntimeLoad, AddExtFailuresEndWithTheirStatus) {
  Png("save", "gone.png", 1, 4, 4);
  Write("bundle", "noise.png", "this is no image");
  const int32_t gone = Sprite_AddExt("gone.png", 1, 0, 0, false);
  const int32_t noise = Sprite_AddExt("noise.png", 1, 0, 0, true);
  // Deleted while its request is still queued, before this test has run any Update. The request
  // must not fill the slot again, and it still posts its one event.
  ASSERT_TRUE(Sprite_Delete(gone));
  Settle();
  std::vector<Event> events = TakeEvents();
  ASSERT_EQ(events.size(), 2u);
  for (const Event& e : events) {
    // Events are told apart by id and not by position, because two workers may finish the requests
    // in either order.
    if (e.id == gone) EXPECT_EQ(e.status, -2) << "deleted before it finished";
    else if (e.id == noise) EXPECT_EQ(e.status, -5) << "could not be decoded";
    else ADD_FAILURE() << e.id;
  }
  EXPECT_EQ(Sprite_Get(noise)->frameCount, 0) << "the slot stays, empty";
}

TEST_F(SpriteRuntimeLoad, AddExtOfASkeletonReadsItsTextsAndPages) {
  Write("bundle", "anim/hero.json", skeletontest::kHeroJson);
  Write("bundle", "anim/hero.atlas", skeletontest::kHeroAtlas);
  Png("bundle", "anim/hero.png", 1, 64, 64);
  const int32_t index = Sprite_AddExt("anim/hero.json", 1, 0, 0, true);
  ASSERT_GE(index, 0);
  // A slot refers to a bone that the text does not define, so the file is found and read but no
  // skeleton can be made from it.
  Write("bundle", "bad/x.json", "{\"slots\": [{\"name\": \"s\", \"bone\": \"nothing\"}]}");
  Write("bundle", "bad/x.atlas", skeletontest::kHeroAtlas);
  const int32_t bad = Sprite_AddExt("bad/x.json", 1, 0, 0, false);
  const int32_t lost = Sprite_AddExt("lonely.json", 1, 0, 0, false);
  EXPECT_EQ(lost, -1) << "the .json itself is missing";
  // Throws away the event posted at once for the missing file, so the two counted below belong to
  // the background loads.
  TakeEvents();
  DebugConsole().StartCapture();
  Settle();
  DebugConsole().TakeCapture();
  const std::vector<Event> events = TakeEvents();
  ASSERT_EQ(events.size(), 2u);
  for (const Event& e : events) {
    if (e.id == index) EXPECT_EQ(e.status, 0);
    else EXPECT_EQ(e.status, -4) << "the skeleton text did not read";
  }
  const CSprite* s = Sprite_Get(index);
  EXPECT_EQ(s->kind, SPRITE_KIND_SKELETON);
  ASSERT_NE(s->skeleton, nullptr);
  EXPECT_TRUE(s->skeleton->IsValid());
  EXPECT_GE(s->skeleton->GetAtlasTexture(0), 0);
  EXPECT_EQ(s->width, 42);
  // A failed skeleton leaves the slot as a bitmap sprite, not as a skeleton with nothing behind
  // it.
  EXPECT_EQ(Sprite_Get(bad)->kind, SPRITE_KIND_BITMAP);
}

// Addresses: sprite_add keeps the new slot and fills it when the download has come (its own
// event); sprite_add_ext decodes the download in the background and reports as for files.
TEST_F(SpriteRuntimeLoad, DownloadsFillTheirSpriteWhenTheyCome) {
  Http_InstallClient();
  HttpTestServer server;
  Png("save", "serve.png", 2, 6, 6);
  std::ifstream in(root / "save" / "serve.png", std::ios::binary);
  server.ServeFile("/hero.png", std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
  // Static, as the callback below has no captures through which it could reach a local. It
  // therefore outlives the test, and the clear matters when the test is repeated in one process.
  static std::vector<Event> fired;
  fired.clear();
  // Plays the part of one game step for finished downloads. Threads are reaped before the HTTP
  // mutex is taken, then comes the data structure lock, and both are held while events are
  // delivered.
  const auto pass = [] {
    HttpThread_Reap();
    MutexLock http(Http_Mutex());
    DsLockScope ds;
    AsyncRequests_Deliver([](int32_t map, int32_t subtype) {
      if (map >= 0 && subtype == 60) {
        fired.push_back({Text(map, "filename"), Number(map, "id"), Number(map, "http_status"), Number(map, "status")});
        // Here the receiver of the event destroys its map; in TakeEvents the record's cleanup does
        // that instead. The values have been copied by then.
        DSMap_DestroyByIndex(map);
      }
    });
  };
  const int32_t added = Sprite_Add(server.Url("/hero.png").c_str(), 2, 0, false, false, 0, 0);
  const int32_t ext = Sprite_AddExt(server.Url("/hero.png").c_str(), 2, 0, 0, false);
  const int32_t missing = Sprite_AddExt(server.Url("/nothing.png").c_str(), 1, 0, 0, false);
  ASSERT_GE(added, 0);
  EXPECT_EQ(Sprite_Get(added)->frameCount, 0) << "empty until the download comes";
  // At least 3 rather than exactly 3: a surplus event ends the wait and is caught by the assertion
  // after it, instead of leaving the condition unmet.
  Test_StepUntil([&] { return fired.size() >= 3; },
                 [&] {
                   pass();
                   TextureLoadManager::Update();
                 },
                 std::chrono::milliseconds(2));
  ASSERT_EQ(fired.size(), 3u);
  for (const Event& e : fired) {
    if (e.id == added || e.id == ext) {
      EXPECT_EQ(e.status, 0) << e.filename;
      EXPECT_EQ(e.httpStatus, 200);
    } else {
      EXPECT_EQ(e.id, missing);
      EXPECT_EQ(e.httpStatus, 404);
      EXPECT_EQ(e.status, -4);
    }
  }
  EXPECT_EQ(Sprite_Get(added)->frameCount, 2);
  EXPECT_EQ(Sprite_Get(added)->width, 6);
  EXPECT_EQ(Sprite_Get(ext)->frameCount, 2);
  server.Release();
  Http_FreeAll();
}

}  // namespace
