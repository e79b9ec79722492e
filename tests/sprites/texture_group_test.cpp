// Texture groups and the load manager over real page files in a save and a bundle folder: file
// names, synchronous and queued loads, failures that end the request, unloading.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "runtime/core/console.h"
#include "runtime/core/job_manager.h"
#include "runtime/core/mutex.h"
#include "runtime/data/data_image.h"
#include "runtime/files/save_area.h"
#include "runtime/graphics/gpu_texture.h"
#include "runtime/graphics/images/bitmap.h"
#include "runtime/graphics/texture_page.h"
#include "runtime/sprites/texture_groups.h"
#include "tests/support/test_process.h"
#include "tests/support/test_waits.h"

namespace fs = std::filesystem;

namespace {

struct Job {
  void (*run)(void*);
  void* data;
};
std::vector<Job>& pending() {
  static std::vector<Job> jobs;
  return jobs;
}

// A TGIN chunk inside a small image: records, names and lists appended behind the table.
struct TginBuilder {
  struct Group {
    const char* name;
    const char* directory;
    const char* extension;
    uint32_t type;
    std::vector<uint32_t> pages;
  };
  std::vector<uint8_t> image = std::vector<uint8_t>(8, 0);
  void U32(uint32_t v) { image.insert(image.end(), reinterpret_cast<uint8_t*>(&v), reinterpret_cast<uint8_t*>(&v) + 4); }
  void Put(size_t at, uint32_t v) { memcpy(&image[at], &v, 4); }
  uint32_t Text(const char* s) {
    if (!s) return 0;
    uint32_t at = uint32_t(image.size());
    image.insert(image.end(), s, s + strlen(s) + 1);
    return at;
  }
  DataChunk Build(const std::vector<Group>& groups, uint32_t version = 1) {
    const uint32_t start = uint32_t(image.size());
    U32(version);
    U32(uint32_t(groups.size()));
    const size_t table = image.size();
    for (size_t i = 0; i < groups.size(); ++i) U32(0);
    for (size_t i = 0; i < groups.size(); ++i) {
      const Group& g = groups[i];
      uint32_t list = uint32_t(image.size());
      U32(uint32_t(g.pages.size()));
      for (uint32_t p : g.pages) U32(p);
      uint32_t name = Text(g.name), dir = Text(g.directory), ext = Text(g.extension);
      uint32_t record = uint32_t(image.size());
      for (uint32_t v : {name, dir, ext, g.type, list, 0u, 0u, 0u}) U32(v);
      Put(table + 4 * i, record);
    }
    return DataChunk(image.data(), uint32_t(image.size()), "TGIN", start, uint32_t(image.size()) - start);
  }
};

class TextureGroupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = Test_MakeTemporaryFolder("sw_tgin_");
    ASSERT_FALSE(root_.empty());
    fs::create_directories(root_ + "/save/tex");
    fs::create_directories(root_ + "/bundle/tex");
    LoadSave_Reset();
    LoadSave_SetSaveDirectory((root_ + "/save").c_str());
    LoadSave_SetBundleDirectory((root_ + "/bundle").c_str());
    LoadSave_SetJobQueue(nullptr);
    TextureLoadManager::Create();
    TextureLoadManager::async = true;
    Texture_ClearTable();
    // TXTR records 0..3 without images: pages whose images live in files.
    const uint32_t numbers[] = {3, 4, 5, 6};
    for (uint32_t i = 0; i < 4; ++i)
      ids_.push_back(Texture_LoadFileRecord(int(i), 0, 0, nullptr, 0, 8, 8, numbers[i]));
    noGroup_ = Texture_LoadFileRecord(7, 0, 0, nullptr, 0, 8, 8, 0);
    chunk_ = tgin_.Build({{"Default", nullptr, ".png", 0, {}},
                          {"level1", "tex", ".png", 1, {0, 1}},
                          {"nodir", "", ".png", 1, {2}},
                          {"__Td__inner", nullptr, ".png", 1, {3}}});
    ASSERT_TRUE(TextureGroup_LoadChunk(chunk_));
    TextureGroup_RemapPages(ids_);
    TextureGroup_BindPages();
    DebugConsole().StartCapture();
  }
  void TearDown() override {
    DebugConsole().TakeCapture();
    TextureGroup_FreeAll();
    Texture_FreeAll();
    LoadSave_SetJobQueue(nullptr);
    LoadSave_Reset();
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  void Png(const std::string& area, const std::string& name, int32_t w, int32_t h) {
    std::vector<uint8_t> rgba(size_t(w * h * 4), 0x7F), png;
    ASSERT_TRUE(Image_EncodePNG(rgba.data(), w, h, &png));
    std::ofstream(root_ + "/" + area + "/" + name, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
  }
  void Bytes(const std::string& area, const std::string& name, const std::string& bytes) {
    std::ofstream(root_ + "/" + area + "/" + name, std::ios::binary) << bytes;
  }
  // Frames of the load manager until nothing is queued: how many (the jobs run on workers, in
  // their own time), or -1 when a request was still queued after kTestHangSeconds (stuck).
  int Settle() {
    int frames = 1;
    TextureLoadManager::Update();
    const bool settled = Test_StepUntil(
        [] { return TextureLoadManager::QueuedGroupRequests() == 0 && TextureLoadManager::QueuedPageRequests() == 0; },
        [&] {
          ++frames;
          TextureLoadManager::Update();
        });
    return settled ? frames : -1;
  }

  std::string root_;
  TginBuilder tgin_;
  DataChunk chunk_{};
  std::vector<int32_t> ids_;
  int32_t noGroup_ = -1;
};

TEST_F(TextureGroupTest, ChunkLookupsAndPageFileNames) {
  EXPECT_EQ(TextureGroup_Count(), 4);
  int32_t index = -1;
  ASSERT_NE(TextureGroup_FindByName("level1", &index), nullptr);
  EXPECT_EQ(index, 1);
  EXPECT_EQ(TextureGroup_FindByName("Level1"), nullptr);
  EXPECT_EQ(TextureGroup_FindByTexture(ids_[2]), TextureGroup_Get(2));
  EXPECT_EQ(Texture_Find(ids_[1])->group, 1);
  EXPECT_EQ(Texture_Find(ids_[3])->internal, 1);
  EXPECT_EQ(TextureGroup_PageFileName(ids_[0]), "tex/level1_3.png");
  EXPECT_EQ(TextureGroup_PageFileName(ids_[2]), "nodir_5.png");
  EXPECT_EQ(TextureGroup_PageFileName(noGroup_), "texture_7.tdtex");
  // Internal groups are not listed in the panel.
  auto rows = TextureGroup_DebugRows();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_STREQ(rows[1].name, "level1");
  EXPECT_STREQ(rows[1].status, "Unloaded");
  EXPECT_STREQ(rows[0].status, "Loaded");

  // A newer version, and a record outside the file, give no groups.
  TginBuilder newer;
  EXPECT_FALSE(TextureGroup_LoadChunk(newer.Build({{"a", nullptr, ".png", 1, {}}}, 2)));
  EXPECT_EQ(TextureGroup_Count(), 0);
  TginBuilder broken;
  DataChunk c = broken.Build({{"a", nullptr, ".png", 1, {}}});
  memset(c.Image() + c.start + 8, 0xFF, 4);
  EXPECT_FALSE(TextureGroup_LoadChunk(c));
}

TEST_F(TextureGroupTest, SynchronousLoadsPreferTheSaveArea) {
  EXPECT_TRUE(TextureLoadManager::LoadGroup(0, false, false));
  EXPECT_NE(DebugConsole().TakeCapture().find("\"Default\" is of type Default"), std::string::npos);
  DebugConsole().StartCapture();
  Png("bundle", "tex/level1_3.png", 4, 2);
  Png("save", "tex/level1_3.png", 16, 8);  // the save area's copy wins
  Png("bundle", "tex/level1_4.png", 2, 2);
  EXPECT_TRUE(TextureLoadManager::LoadGroup(1, false, false));
  EXPECT_EQ(Texture_Find(ids_[0])->width, 16);
  EXPECT_EQ(Texture_Find(ids_[1])->width, 2);
  EXPECT_EQ(TextureGroup_GetStatus(1), 2);
  EXPECT_FALSE(TextureLoadManager::LoadGroup(9, false, false));

  EXPECT_TRUE(TextureLoadManager::UnloadGroup(1));
  EXPECT_EQ(Texture_Find(ids_[0])->texture, nullptr);
  EXPECT_EQ(TextureGroup_GetStatus(1), 0);
  EXPECT_FALSE(TextureLoadManager::UnloadGroup(0));
}

TEST_F(TextureGroupTest, QueuedLoadsAnswerLoadingThenLoaded) {
  Png("bundle", "tex/level1_3.png", 4, 4);
  Png("bundle", "tex/level1_4.png", 4, 4);
  LoadSave_SetJobQueue([](void (*run)(void*), void* data) {
    pending().push_back(Job{run, data});
    return true;
  });
  EXPECT_TRUE(TextureLoadManager::LoadGroup(1, false, true));
  EXPECT_FALSE(TextureLoadManager::LoadGroup(1, false, true));  // already queued
  EXPECT_EQ(TextureGroup_GetStatus(1), 1);
  TextureLoadManager::Update();
  EXPECT_EQ(TextureGroup_GetStatus(1), 1);  // the reads have not run
  for (Job& j : pending()) j.run(j.data);
  pending().clear();
  EXPECT_GT(Settle(), 0);
  EXPECT_EQ(TextureGroup_GetStatus(1), 2);
  EXPECT_EQ(Texture_Find(ids_[1])->width, 4);
}

// A page whose file is missing ends its group failed, with its other page loaded, whether the
// read fails at once or inside the read job; an image of no known kind fails the same way. The
// group never answers "loaded" and no request is left waiting.
TEST_F(TextureGroupTest, FailedReadsAndUnknownImagesEndTheRequest) {
  Png("bundle", "tex/level1_3.png", 4, 4);  // level1_4 is missing
  EXPECT_FALSE(TextureLoadManager::LoadGroup(1, false, false));
  EXPECT_TRUE(TextureGroup_Get(1)->failed);
  EXPECT_NE(Texture_Find(ids_[0])->texture, nullptr);
  EXPECT_EQ(TextureGroup_GetStatus(1), 0);

  TextureLoadManager::UnloadGroup(1);
  EXPECT_TRUE(TextureLoadManager::LoadGroup(1, false, true));  // reads run inside the job call
  // The missing page's read failed inside the call: the request has ended, nothing is loading.
  EXPECT_EQ(TextureGroup_GetStatus(1), 0);
  EXPECT_GT(Settle(), 0);
  EXPECT_TRUE(TextureGroup_Get(1)->failed);
  EXPECT_EQ(Texture_Find(ids_[1])->loadFailed, -1);
  EXPECT_EQ(TextureGroup_GetStatus(1), 0);

  Bytes("bundle", "nodir_5.png", "not an image at all");
  EXPECT_TRUE(TextureLoadManager::LoadGroup(2, true, true));
  EXPECT_GT(Settle(), 0);
  EXPECT_TRUE(TextureGroup_Get(2)->failed);
  EXPECT_EQ(Texture_Find(ids_[2])->texture, nullptr);
}

// With prefetch the images are decoded by jobs on worker threads and uploaded from the decoded
// pixels; a decode that gives nothing fails the page (and its group) instead of leaving the
// request waiting.
TEST_F(TextureGroupTest, DecodesOnWorkersAndFailedDecodesEndTheRequest) {
  JobManager jobs;
  jobs.Init(2);
  jobs.StartWorkers();
  JobManager* saved = g_pJobManager;
  g_pJobManager = &jobs;
  Png("bundle", "tex/level1_3.png", 6, 3);
  Bytes("bundle", "tex/level1_4.png", std::string("\xFF\xD8\xFF\x00 not a jpeg", 15));
  EXPECT_TRUE(TextureLoadManager::LoadGroup(1, true, true));
  EXPECT_GT(Settle(), 0);
  g_pJobManager = saved;
  EXPECT_EQ(Texture_Find(ids_[0])->width, 6);
  EXPECT_NE(Texture_Find(ids_[0])->texture, nullptr);
  EXPECT_EQ(Texture_Find(ids_[1])->loadFailed, -1);
  EXPECT_TRUE(TextureGroup_Get(1)->failed);
  EXPECT_EQ(TextureGroup_GetStatus(1), 0);
}

TEST_F(TextureGroupTest, DrawingAPageLoadsItsGroupOnDemand) {
  Png("bundle", "tex/level1_3.png", 4, 4);
  Png("bundle", "tex/level1_4.png", 4, 4);
  TextureLoadManager::RequestTexture(ids_[0], true, false);
  TextureLoadManager::RequestTexture(ids_[1], true, false);  // the group is already queued
  EXPECT_EQ(TextureLoadManager::QueuedGroupRequests(), 1);
  EXPECT_GT(Settle(), 0);
  EXPECT_EQ(TextureGroup_GetStatus(1), 2);
  // A page of no group is read on its own.
  Png("bundle", "texture_7.tdtex", 2, 2);
  TextureLoadManager::RequestTexture(noGroup_, false, true);
  EXPECT_NE(Texture_Find(noGroup_)->texture, nullptr);
}

}  // namespace

