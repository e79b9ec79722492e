// The sprite a library loads from a URL through the runner interface: the new empty sprite with
// its request record, the request's result routine (the image-loaded map, the image decoded into
// the sprite) and the cleanup that frees the record.
#include <cstring>
#include <string>
#include <vector>

#include "runtime/core/mutex.h"
#include "runtime/ds/ds.h"
#include "runtime/ds/ds_map.h"
#include "runtime/extensions/sprite_async.h"
#include "runtime/net/http_requests.h"
#include "runtime/sprites/sprite.h"
#include "tests/graphics/drawing_fixture.h"
#include "tests/support/builtin_call.h"
#include "tools/datafile/writer.h"

namespace {

using testcall::Val;

class SpriteDownload : public DrawingTest {
 protected:
  void SetUp() override {
    DrawingTest::SetUp();
    Http_FreeAll();
    Sprite_FreeAll();
    DebugConsole().StartCapture();
  }
  void TearDown() override {
    DebugConsole().TakeCapture();
    Http_FreeAll();
    Sprite_FreeAll();
    DS_FreeAll();
    DrawingTest::TearDown();
  }

  // The result routine run over a finished request holding `body`; the map it made, by key.
  double Finish(void* record, int32_t status, const std::vector<uint8_t>& body, std::string* filename = nullptr) {
    HttpRequest* r = new HttpRequest("https://example.org/strip.png", int64_t(body.size()), Sprite_AddAsyncProcess,
                                     Sprite_AddAsyncCleanup, record, true);
    if (!body.empty()) memcpy(r->data, body.data(), body.size());
    r->received = int64_t(body.size());
    r->httpStatus = status;
    int32_t map = -1;
    EXPECT_EQ(r->process(r, r->userData, &map), 60);
    r->cleanup(r);
    EXPECT_EQ(r->userData, nullptr);
    {
      MutexLock lock(Http_Mutex());
      Http_Unlink(r);
    }
    delete r;
    CDS_Map* m = DSMap_Get(map);
    if (!m) return -99;
    auto value = [&](const char* key) {
      Val k(key);
      DSMapEntry* e = m->Find(k.v);
      return e ? &e->value : nullptr;
    };
    if (filename && value("filename")) *filename = RValue::GetString(*value("filename"));
    EXPECT_EQ(RValue_ToReal(value("http_status")), status);
    return RValue_ToReal(value("status"));
  }
};

TEST_F(SpriteDownload, AnImageBecomesTheSpritesFramesAndAFailureLeavesItEmpty) {
  // An 8 x 4 strip of two frames, origin (3, 1).
  int32_t index = -1;
  void* record = Sprite_CreateAsyncTarget(&index, 3, 1, 2, 0);
  ASSERT_GE(index, 0);
  EXPECT_EQ(std::string(Sprite_GetName(index)), "__newsprite" + std::to_string(index));
  std::vector<uint8_t> rgba(8 * 4 * 4, 255);
  std::string filename;
  EXPECT_EQ(Finish(record, 200, datafile::PngPage(rgba, 8, 4).data, &filename), 0);
  EXPECT_EQ(filename, "https://example.org/strip.png");
  CSprite* s = Sprite_Get(index);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->frameCount, 2);
  EXPECT_EQ(s->width, 4);
  EXPECT_EQ(s->height, 4);
  EXPECT_EQ(s->xorigin, 3);
  EXPECT_EQ(s->yorigin, 1);
  EXPECT_EQ(std::string(Sprite_GetName(index)), "__newsprite" + std::to_string(index));

  // A body that is no image is reported and leaves the sprite as it was; nothing received is
  // status -1.
  int32_t other = -1;
  DebugConsole().TakeCapture();
  DebugConsole().StartCapture();
  EXPECT_EQ(Finish(Sprite_CreateAsyncTarget(&other, 0, 0, 1, 0), 200, {'n', 'o', 't', ' ', 'a', 'n'}), 0);
  EXPECT_EQ(DebugConsole().TakeCapture(), "Failed to decode data in Sprite_Add https://example.org/strip.png\n");
  EXPECT_EQ(Sprite_Get(other)->frameCount, 0);
  DebugConsole().StartCapture();
  EXPECT_EQ(Finish(Sprite_CreateAsyncTarget(&other, 0, 0, 1, 0), 404, {}), -1);
}

}  // namespace
