// Video playback over the test clip (64 x 48 of one colour, 10 frames a second for half a second,
// made by the ffmpeg tool at build time) on the recording display: the states and their events,
// the frame drawn into a surface, looping, a second open, and the conversion of YUY2 frames into
// a frame buffer sized by each frame.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "runtime/code/builtins.h"
#include "runtime/core/array.h"
#include "runtime/core/mutex.h"
#include "runtime/ds/ds.h"
#include "runtime/ds/ds_map.h"
#include "runtime/extensions/video/video_convert.h"
#include "runtime/extensions/video/video_player.h"
#include "runtime/extensions/video/video_session.h"
#include "runtime/graphics/surfaces/surface.h"
#include "runtime/graphics/surfaces/texture_readback.h"
#include "runtime/net/http_requests.h"
#include "tests/graphics/drawing_fixture.h"
#include "tests/support/builtin_call.h"
#include "tests/support/fifo_releaser.h"
#include "tests/support/test_waits.h"

namespace {

using testcall::Call;
using testcall::Val;

// ---- the conversion ----------------------------------------------------------------------------

uint32_t Word(const uint8_t* p) {
  uint32_t w;
  memcpy(&w, p, 4);
  return w;
}

TEST(VideoConvert, GroupsOfFourBytesGiveTwoPixels) {
  struct Case {
    uint8_t group[4];
    uint32_t first, second;  // RGBA bytes as a little-endian word
  } cases[] = {
      {{16, 128, 16, 128}, 0xFF000000u, 0xFF000000u},    // black
      {{235, 128, 235, 128}, 0xFFFFFFFFu, 0xFFFFFFFFu},  // white
      {{81, 90, 145, 240}, 0xFF0000FFu, 0xFF4A4AFFu},    // red, then a lighter red
      {{41, 240, 41, 110}, 0xFFFF0000u, 0xFFFF0000u},    // blue
  };
  for (const Case& c : cases) {
    uint8_t out[8] = {};
    Video_ConvertYUY2(c.group, 4, 2, 1, 4, out, 8);
    EXPECT_EQ(Word(out), c.first) << int(c.group[0]);
    EXPECT_EQ(Word(out + 4), c.second) << int(c.group[0]);
  }
}

TEST(VideoConvert, NeverReadsPastTheSampleNorWritesPastTheOutput) {
  // Two rows of four pixels, rows padded to 12 bytes; the sample is cut inside the second row.
  std::vector<uint8_t> sample(24, 0);
  for (int row = 0; row < 2; ++row)
    for (int g = 0; g < 2; ++g) memcpy(&sample[size_t(row * 12 + g * 4)], "\xeb\x80\xeb\x80", 4);
  std::vector<uint8_t> out(4 * 2 * 4 + 4, 0xAB);
  Video_ConvertYUY2(sample.data(), 16, 4, 2, 12, out.data(), 32);
  for (int px = 0; px < 6; ++px) EXPECT_EQ(Word(&out[size_t(px * 4)]), 0xFFFFFFFFu) << px;  // row 0, pair 0 of row 1
  EXPECT_EQ(Word(&out[24]), 0xABABABABu);  // the pair past the sample is not converted
  EXPECT_EQ(Word(&out[32]), 0xABABABABu);  // nothing past the output
  // An output smaller than the frame takes what fits.
  std::vector<uint8_t> small(12, 0xAB);
  Video_ConvertYUY2(sample.data(), 24, 4, 2, 12, small.data(), 10);
  EXPECT_EQ(Word(&small[0]), 0xFFFFFFFFu);
  EXPECT_EQ(small[8], 0xAB);
}

TEST(VideoConvert, TheFrameBufferIsSizedByEachFrame) {
  VideoFrameBuffer frames;
  std::vector<uint8_t> big(8 * 4 * 2, 128);   // 8 x 4 pixels
  std::vector<uint8_t> tiny(2 * 2 * 2, 128);  // 2 x 2 pixels
  frames.Receive(big.data(), int64_t(big.size()), 8, 4, 16);
  EXPECT_EQ(frames.Size(), 8 * 4 * 4);
  frames.Receive(tiny.data(), int64_t(tiny.size()), 2, 2, 4);
  EXPECT_EQ(frames.Size(), 2 * 2 * 4);
  // A copy for a larger picture takes the frame's bytes only.
  std::vector<uint8_t> out(8 * 4 * 4, 0xCD);
  frames.CopyTo(out.data(), 8, 4);
  EXPECT_EQ(out[15], 0xFF);
  EXPECT_EQ(out[16], 0xCD);
  // A sample shorter than its frame leaves the rest of the buffer as it was.
  frames.Receive(big.data(), 10, 8, 4, 16);
  EXPECT_EQ(frames.Size(), 8 * 4 * 4);
  EXPECT_EQ(frames.Pixels()[9 * 4 + 3], 0);
}

// ---- playback ----------------------------------------------------------------------------------

// The sessions present by a clock the tests hold still and move on themselves: nothing of the clip
// plays, and it does not end, but as far as a test moves the clock, however fast or slowly the
// session's thread and the test's run.
class VideoPlayback : public DrawingTest {
 protected:
  void SetUp() override {
    DrawingTest::SetUp();
    Clock().store(kClockStart);
    VideoSession_SetClock([] { return Clock().load(); });
    BuiltinFunction_Clear();
    BuiltinFunction_RegisterTable(Video_Builtins());
    Http_FreeAll();
    DebugConsole().StartCapture();
  }
  void TearDown() override {
    DebugConsole().TakeCapture();
    Video_Shutdown();
    VideoSession_SetClock(nullptr);
    Http_FreeAll();
    Surface_FreeAll();
    DS_FreeAll();
    DrawingTest::TearDown();
  }

  static constexpr int64_t kClockStart = 1000000000;  // microseconds
  static std::atomic<int64_t>& Clock() {
    static std::atomic<int64_t> now{kClockStart};
    return now;
  }
  static void MoveClock(int64_t ms) { Clock() += ms * 1000; }

  // Runs the per-frame step until the condition holds (false only after kTestHangSeconds: the
  // decoding thread may take its time on a loaded machine).
  bool Until(const std::function<bool()>& condition) {
    const auto end = Test_HangDeadline();
    while (!condition()) {
      if (std::chrono::steady_clock::now() > end) return false;
      Video_Update();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
  }

  // The "type" of each video event posted so far, oldest first.
  std::vector<std::string> Posted() {
    std::vector<std::string> types;
    MutexLock lock(Http_Mutex());
    for (HttpRequest* r = Http_FirstRequest(); r; r = r->next) {
      int32_t map = -1, subtype = -1;
      if (!AsyncEvent_Peek(r, &map, &subtype) || subtype != kVideoAsyncEvent) continue;
      CDS_Map* m = DSMap_Get(map);
      Val key("type");
      DSMapEntry* e = m ? m->Find(key.v) : nullptr;
      if (e) types.push_back(RValue::GetString(e->value));
    }
    return types;
  }

  std::vector<double> Draw() {
    Val r = Call("video_draw");
    std::vector<double> v;
    if (r.v.Kind() == VALUE_ARRAY)
      for (int i = 0; i < r.v.pArray->length; ++i) v.push_back(RValue_ToReal(&r.v.pArray->items[i]));
    return v;
  }

  // The surface's centre pixel as R, G, B, A.
  std::vector<int> Centre(int32_t surface) {
    uint8_t* px = GPUTexture_ReadPixelsEx(Texture_GetGPUTexture(Surface_GetTexture(surface)), 32, 24, 1, 1);
    if (!px) return {};
    std::vector<int> rgba(px, px + 4);
    MM_FREE(px);
    return rgba;
  }
};

TEST_F(VideoPlayback, TheClipPlaysIntoASurfaceAndEnds) {
  Call("video_open", {SW_TEST_CLIP});
  // Opening, or already playing when the session's thread was quick.
  const double opened = Call("video_get_status").Real();
  EXPECT_TRUE(opened == 1 || opened == 2) << opened;
  EXPECT_NEAR(Call("video_get_duration").Real(), 500, 60);
  ASSERT_TRUE(Until([] { return Video_GetStatus() == 2; }));
  // A frame arrives: the surface holds the clip's colour (200, 60, 80).
  std::vector<int> centre;
  ASSERT_TRUE(Until([&] {
    std::vector<double> d = Draw();
    if (d.size() != 3 || d[0] != 0) return false;
    centre = Centre(int32_t(d[1]));
    return !centre.empty() && centre[3] == 255;
  }));
  EXPECT_EQ(Surface_GetWidth(int32_t(Draw()[1])), 64);
  EXPECT_EQ(Surface_GetHeight(int32_t(Draw()[1])), 48);
  EXPECT_NEAR(centre[0], 200, 8);
  EXPECT_NEAR(centre[1], 60, 8);
  EXPECT_NEAR(centre[2], 80, 8);
  // It plays until its clock has passed its end, which without looping closes the player: shut
  // down, "video_end", nothing to draw.
  EXPECT_EQ(Video_GetStatus(), 2);
  EXPECT_EQ(Posted(), std::vector<std::string>{"video_start"});
  MoveClock(600);
  ASSERT_TRUE(Until([] { return Video_State() == 9; }));
  EXPECT_EQ(Posted(), (std::vector<std::string>{"video_start", "video_end"}));
  EXPECT_EQ(Draw(), (std::vector<double>{-1, -1, -1}));
  EXPECT_EQ(Call("video_get_status").Real(), 0);
}

TEST_F(VideoPlayback, LoopingRestartsWithoutEnding) {
  Call("video_open", {SW_TEST_CLIP});
  Call("video_enable_loop", {1});
  EXPECT_EQ(Call("video_is_looping").Real(), 1);
  ASSERT_TRUE(Until([] { return Video_GetStatus() == 2; }));
  // Through two restarts of the clip (its position going back) as its clock moves on, 50 ms a
  // step, it still plays, and no end was posted.
  int restarts = 0;
  double last = Video_GetPosition();
  ASSERT_TRUE(Test_StepUntil([&] { return restarts >= 2; },
                             [&] {
                               MoveClock(50);
                               Video_Update();
                               EXPECT_EQ(Video_GetStatus(), 2);
                               const double at = Video_GetPosition();
                               restarts += at < last;
                               last = at;
                             },
                             std::chrono::milliseconds(5)));
  for (const std::string& type : Posted()) EXPECT_NE(type, "video_end");
  // A close ends it.
  Call("video_close");
  ASSERT_TRUE(Until([] { return Video_State() == 9; }));
  EXPECT_EQ(Posted().back(), "video_end");
}

TEST_F(VideoPlayback, ASecondOpenWhilePlayingIsRefused) {
  Call("video_open", {SW_TEST_CLIP});
  ASSERT_TRUE(Until([] { return Video_GetStatus() == 2; }));
  DebugConsole().StartCapture();
  Call("video_open", {SW_TEST_CLIP});
  EXPECT_EQ(DebugConsole().TakeCapture(), "Please close video player before attempting to play a new one\n");
  EXPECT_EQ(Video_GetStatus(), 2);
}

TEST_F(VideoPlayback, PauseResumeAndSeek) {
  Call("video_open", {SW_TEST_CLIP});
  ASSERT_TRUE(Until([] { return Video_GetStatus() == 2; }));
  Call("video_pause");
  ASSERT_TRUE(Until([] { return Video_GetStatus() == 3; }));
  // Paused, the position stays where it was while the clock moves on.
  const double held = Call("video_get_position").Real();
  MoveClock(100);
  EXPECT_EQ(Call("video_get_position").Real(), held);
  Call("video_resume");
  ASSERT_TRUE(Until([] { return Video_GetStatus() == 2; }));
  EXPECT_EQ(Call("video_get_position").Real(), held);
  // A file can seek: the position jumps there (the clock held, it stays there).
  Call("video_seek_to", {300});
  double at = 0;
  ASSERT_TRUE(Until([&] { return (at = Call("video_get_position").Real()) > held + 1; }));
  EXPECT_NEAR(at, 300, 0.01);
  MoveClock(50);
  EXPECT_NEAR(Call("video_get_position").Real(), 350, 0.01);
}

// A close asked before the session has carried out what it was at closes the player all the
// same: here a looping restart, which the clock brings after the close was asked and before a
// frame's step has closed the session. The restart's start does not take the player back to
// playing, where the close was lost and the clip played on.
TEST_F(VideoPlayback, ACloseAskedBeforeALoopingRestartStillCloses) {
  Call("video_open", {SW_TEST_CLIP});
  Call("video_enable_loop", {1});
  ASSERT_TRUE(Until([] { return Video_GetStatus() == 2; }));
  Call("video_close");
  EXPECT_EQ(Call("video_get_status").Real(), 0);
  MoveClock(600);
  const auto starts = [this] {
    const std::vector<std::string> types = Posted();
    return std::count(types.begin(), types.end(), "video_start");
  };
  ASSERT_TRUE(Test_WaitUntil([&] { return starts() == 2; })) << "the clip did not restart";
  ASSERT_EQ(Call("video_get_status").Real(), 0) << "the restart took the player back to state " << Video_State();
  ASSERT_TRUE(Until([] { return Video_State() == 9; }));
  EXPECT_EQ(Posted().back(), "video_end");
}

TEST_F(VideoPlayback, AFailedOpenFreesThePlayer) {
  DebugConsole().StartCapture();
  Call("video_open", {"/nowhere/clip.mkv"});
  EXPECT_NE(DebugConsole().TakeCapture().find("Video player being freed\n"), std::string::npos);
  EXPECT_EQ(Video_State(), -1);
  EXPECT_EQ(Draw(), (std::vector<double>{-1, -1, -1}));
  // Protocols other than files and the web are not opened.
  DebugConsole().StartCapture();
  Call("video_open", {std::string("subfile,,start,0,end,0,,:") + SW_TEST_CLIP});
  EXPECT_NE(DebugConsole().TakeCapture().find("Video player being freed\n"), std::string::npos);
  EXPECT_EQ(Call("video_get_volume").Real(), 1.0);
  EXPECT_EQ(Call("video_get_position").Real(), 0);
}

// A container that opens the files it names by itself (a playlist of the concat format) has no
// local file opened: a FIFO it names (nobody writes) is refused at once, where the library's own
// open of it waited for a writer, and so is a regular clip.
TEST_F(VideoPlayback, APlaylistThatOpensItsOwnFilesOpensNoLocalFile) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("sw_video_list_" + std::to_string(getpid()));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  std::filesystem::create_symlink(SW_TEST_CLIP, folder / "clip.mkv");
  ASSERT_EQ(mkfifo((folder / "fifo").c_str(), 0600), 0);
  const auto playlist = [&](const char* name, const char* names) {
    const std::string path = (folder / name).string();
    FILE* f = fopen(path.c_str(), "wb");
    EXPECT_NE(f, nullptr);
    if (f) {
      fprintf(f, "ffconcat version 1.0\nfile '%s'\n", names);
      fclose(f);
    }
    return path;
  };
  FifoReleaser releaser({(folder / "fifo").string()});
  releaser.CallStarts();
  DebugConsole().StartCapture();
  Call("video_open", {playlist("fifo.ffconcat", "fifo")});
  releaser.CallEnds();
  EXPECT_EQ(releaser.LetGo(), 0) << "the playlist's FIFO was waited on until its other end was opened";
  EXPECT_NE(DebugConsole().TakeCapture().find("Video player being freed\n"), std::string::npos);
  EXPECT_EQ(Video_State(), -1);

  DebugConsole().StartCapture();
  Call("video_open", {playlist("clip.ffconcat", "clip.mkv")});
  EXPECT_NE(DebugConsole().TakeCapture().find("Video player being freed\n"), std::string::npos);
  EXPECT_EQ(Video_State(), -1);
  std::filesystem::remove_all(folder);
}

}  // namespace
