// Input recording and playback: the input recorder's file (recorded from scripted keys, mouse
// buttons, ten devices and a pad, played back over an idle input), its refusals and damaged
// recordings, and the input log of -record and -playback.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "runtime/core/memory/memory.h"
#include "runtime/files/buffers/buffer.h"
#include "runtime/files/save_area.h"
#include "runtime/input/input_log.h"
#include "runtime/input/input_recorder.h"
#include "runtime/input/io_state.h"
#include "runtime/input/io_state_internal.h"
#include "runtime/language/random.h"
#include "tests/input/gamepad_fixture.h"
#include "tests/world/each_refusal.h"

namespace {

using gamepadtest::GamepadTest;

// The 32-bit word at a byte offset of a recording's bytes, read and written.
int32_t WordAt(const std::string& bytes, size_t offset) {
  int32_t v = 0;
  std::memcpy(&v, bytes.data() + offset, sizeof v);
  return v;
}
void SetWord(std::string& bytes, size_t offset, int32_t v) { std::memcpy(&bytes[offset], &v, sizeof v); }

// What a recording with every flag holds of one step, as one list of numbers.
std::vector<double> Recorded() {
  const IOStepState& s = IO_StepState();
  std::vector<double> v = {double(s.key), double(s.lastKey)};
  for (int k = 0; k < kIOKeyCount; ++k) v.insert(v.end(), {double(s.keys.down[k]), double(s.keys.pressed[k]), double(s.keys.released[k])});
  for (int d = 0; d < kIODeviceCount; ++d) {
    v.insert(v.end(), {double(s.deviceX[d]), double(s.deviceY[d]), double(s.mouseButton[d]), double(s.mouseLastButton[d]),
                       double(s.wheelUp[d]), double(s.wheelDown[d])});
    for (int b = 0; b < kIOButtonCount; ++b)
      v.insert(v.end(), {double(s.mouseDown[d][b]), double(s.mousePressed[d][b]), double(s.mouseReleased[d][b])});
  }
  for (int32_t slot = 0; slot < Gamepad_Count(); ++slot) {
    GamepadValues pad;
    Gamepad_Get(slot)->GetValues(&pad);
    v.push_back(pad.connected);
    for (float f : pad.buttons) v.push_back(f);
    for (float f : pad.axes) v.push_back(f);
    for (float f : pad.previousAxes) v.push_back(f);
  }
  return v;
}

class InputRecordingTest : public GamepadTest {
 protected:
  void SetUp() override {
    GamepadTest::SetUp();
    folder = std::filesystem::temp_directory_path() / ("sw_input_recording_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    LoadSave_SetSaveDirectory(folder.c_str());
    LoadSave_SetBundleDirectory(folder.c_str());
    IO_SetWindowBackend(nullptr);
    IO_SetInputLog(nullptr, false, false);
    IO_Init();
    IO_Step();
  }
  void TearDown() override {
    IO_Shutdown();
    IO_SetInputLog(nullptr, false, false);
    LoadSave_Reset();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    GamepadTest::TearDown();
  }
  // Frame f of a scripted session: keys going down and up, a finger, the mouse's buttons and
  // wheel, and a pad whose stick moves.
  void Script(int f, int32_t pad) {
    if (f == 1) IO_OnKeyDown('A', 0, false);
    if (f == 3) IO_OnKeyDown(VK_SHIFT, 0, false);
    if (f == 4) IO_OnKeyUp('A', 0);
    if (f == 5) IO_OnMouseButtonDown(1, 40 + f, 50);
    if (f == 6) IO_OnPointerDown(7, 300, 200);
    if (f == 7) IO_OnWheelUp();
    if (f == 8) IO_OnMouseButtonUp(1, 44, 50);
    if (f == 9) IO_OnPointerUp(7, 310, 205);
    IO_OnMouseMove(40 + f, 50 - f);
    fake.Axis(pad, 0, 0.1f * float(f % 5));
    fake.Button(pad, 0, f >= 6 ? 1.0f : 0.0f);
  }
  std::string Saved(const char* name) {
    std::ifstream in(folder / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  void Write(const char* name, const std::string& bytes) { std::ofstream(folder / name, std::ios::binary) << bytes; }
  // A recording's bytes (decompressed) packed as a recording file.
  void WritePacked(const char* name, const std::string& bytes) {
    Buffer_Standard b(int32_t(bytes.size()), eBuffer_Fixed, 1);
    b.WriteBytes(bytes.data(), int32_t(bytes.size()), 1);
    int32_t length = 0;
    uint8_t* packed = b.Compress(0, int32_t(bytes.size()), &length);
    ASSERT_NE(packed, nullptr);
    Write(name, std::string(reinterpret_cast<char*>(packed), size_t(length)));
    MemoryManager_Free(packed);
  }
  // A saved recording decompressed.
  std::string Unpacked(const char* name) {
    const std::string file = Saved(name);
    Buffer_Standard b(int32_t(file.size()), eBuffer_Fixed, 1);
    b.WriteBytes(file.data(), int32_t(file.size()), 1);
    int32_t length = 0;
    uint8_t* bytes = b.Decompress(&length);
    EXPECT_NE(bytes, nullptr);
    std::string out(reinterpret_cast<char*>(bytes), size_t(length));
    MemoryManager_Free(bytes);
    return out;
  }
  // A recording of `frames` frames of the script with every flag, saved as `name`.
  std::vector<std::vector<double>> Record(const char* name, int frames) {
    const int32_t pad = fake.Plug(gamepadtest::kMappedGuid, "pad", 6, 11, 1);
    InputRecorder_StartRecording(RECORD_ALL_DEVICES | RECORD_KEYBOARD | RECORD_GAMEPADS);
    std::vector<std::vector<double>> steps;
    for (int f = 0; f < frames; ++f) {
      Script(f, pad);
      IO_CopyTouchTable();
      IO_Step();
      steps.push_back(Recorded());
    }
    InputRecorder_Save(name);
    fake.Unplug(pad);
    return steps;
  }
  std::filesystem::path folder;
};

TEST_F(InputRecordingTest, ARecordedSessionPlaysBackFrameByFrame) {
  Random_SetSeed(1234);
  RandomState atStart{};
  Random_SaveState(atStart);
  const std::vector<std::vector<double>> recorded = Record("session.rec", 12);
  const std::vector<std::string> recordedEvents = TakeEvents();
  ASSERT_EQ(recordedEvents.size(), 1u);  // the pad's arrival
  EXPECT_FALSE(InputRecorder_Recording());
  EXPECT_EQ(InputRecorder_FrameCount(), 12);

  // Everything as it was before the session: the state, the pads, the generator moved on.
  IO_Init();
  Gamepad_Init(true);
  IO_Step();
  Random_SetSeed(99);
  DebugConsole().TakeCapture();
  DebugConsole().StartCapture();
  ASSERT_TRUE(InputRecorder_Load("session.rec"));
  InputRecorder_StartPlayback();
  EXPECT_NE(DebugConsole().TakeCapture().find("Found input playback of 12 frames"), std::string::npos);
  RandomState loaded{};
  Random_SaveState(loaded);
  EXPECT_EQ(memcmp(&loaded, &atStart, sizeof loaded), 0);  // restored at load, before a frame
  for (size_t f = 0; f < recorded.size(); ++f) {
    IO_Step();
    ASSERT_EQ(Recorded(), recorded[f]) << "frame " << f;
  }
  // The pad's arrival came with the frame it was recorded in.
  EXPECT_EQ(TakeEvents(), recordedEvents);
  // The next step finds the end: the playback stops and says so.
  DebugConsole().StartCapture();
  IO_Step();
  EXPECT_FALSE(InputRecorder_Playing());
  EXPECT_NE(DebugConsole().TakeCapture().find("Ending playback as we have reached the end of the buffer"),
            std::string::npos);
  int stopped = 0;
  for (HttpRequest* r = Http_FirstRequest(); r; r = r->next) {
    int32_t map = -1, subtype = 0;
    if (!AsyncEvent_Peek(r, &map, &subtype) || subtype != kAsyncSystemEvent) continue;
    RValue key;
    RValue::InitString(key, "type");
    const DSMapEntry* e = DSMap_Get(map)->Find(key);
    RValue::FreeIfOwning(key);
    stopped += e && e->value.Kind() == VALUE_STRING && std::string(RValue::GetString(e->value)) == "ReplayPlaybackStopped";
  }
  EXPECT_EQ(stopped, 1);
  DebugConsole().StartCapture();
}

TEST_F(InputRecordingTest, TheRecordingsLayout) {
  Random_SetSeed(7);
  const int32_t flags = RECORD_DEVICE0 | RECORD_KEYBOARD;
  InputRecorder_StartRecording(flags);
  for (int f = 0; f < 3; ++f) IO_Step();
  InputRecorder_Save("layout.rec");
  const std::string bytes = Unpacked("layout.rec");
  // Header: version, seed, index, 16 words, reserved, frame count, flags, the name (none: 0x04).
  constexpr size_t kHeader = 4 * (1 + 2 + 16 + 1 + 1 + 1) + 2;
  constexpr size_t kFrame = 4 * (4 + 3 * kIOButtonCount + 2) + 4 * (2 + 3 * kIOKeyCount + 3);
  ASSERT_EQ(bytes.size(), kHeader + 3 * kFrame);
  const auto word = [&](size_t i) { return WordAt(bytes, 4 * i); };
  EXPECT_EQ(word(0), kInputRecordingVersion);
  EXPECT_EQ(word(1), 7);     // the seed
  EXPECT_EQ(word(19), 0);    // reserved
  EXPECT_EQ(word(20), 3);    // frames, written by the save
  EXPECT_EQ(word(21), flags);
  EXPECT_EQ(bytes.substr(88, 2), std::string("\x04\0", 2));
}

TEST_F(InputRecordingTest, DamagedRecordingsAreRefusedAndChangeNothing) {
  Record("good.rec", 4);
  const std::string good = Unpacked("good.rec");
  std::string bigCount = good;
  SetWord(bigCount, 80, 5);  // one frame more than it holds
  std::string negative = good;
  SetWord(negative, 80, -2);
  std::string slots = good;
  // The first frame's gamepad count (after ten devices and the keyboard) made absurd.
  const size_t firstFrame = 90, padCount = firstFrame + 4 * (10 * 21 + 773);
  ASSERT_EQ(WordAt(slots, padCount), Gamepad_Count());
  SetWord(slots, padCount, 100000);
  struct Case {
    const char* file;
    std::string unpacked;  // packed before writing; empty: `raw` is written as it is
    std::string raw;
    const char* message;
  } const cases[] = {
      {"notzlib.rec", "", "this is not a recording", "it does not decompress"},
      {"empty.rec", "", "", "it does not decompress"},
      {"header.rec", good.substr(0, 40), "", "its header is cut short"},
      {"noname.rec", good.substr(0, 88), "", "its header is cut short"},
      {"cut.rec", good.substr(0, good.size() - 1), "", "a frame is cut short or damaged"},
      {"count.rec", bigCount, "", "a frame is cut short or damaged"},
      {"negative.rec", negative, "", "its frame count does not match its frames"},
      {"longer.rec", good + std::string(8, '\0'), "", "its frame count does not match its frames"},
      {"slots.rec", slots, "", "a frame is cut short or damaged"},
  };
  Random_SetSeed(5);
  RandomState before{};
  Random_SaveState(before);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    if (c.unpacked.empty()) Write(c.file, c.raw);
    else WritePacked(c.file, c.unpacked);
    DebugConsole().StartCapture();
    EXPECT_FALSE(InputRecorder_Load(c.file));
    const std::string said = DebugConsole().TakeCapture();
    EXPECT_NE(said.find(std::string("Input playback ") + c.file + " is damaged (" + c.message + ")"), std::string::npos)
        << said;
    RandomState after{};
    Random_SaveState(after);
    EXPECT_EQ(memcmp(&before, &after, sizeof after), 0);
  }
  DebugConsole().StartCapture();
  EXPECT_FALSE(InputRecorder_Load("missing.rec"));
  EXPECT_NE(DebugConsole().TakeCapture().find("Unable to load file unable to playback input missing.rec"),
            std::string::npos);

  // Another version loads, leaves the generator alone and ends on its first frame.
  std::string other = good;
  SetWord(other, 0, 20000);
  WritePacked("other.rec", other);
  DebugConsole().StartCapture();
  ASSERT_TRUE(InputRecorder_Load("other.rec"));
  EXPECT_NE(DebugConsole().TakeCapture().find("Version mismatch in input playback 20000 to 20817"), std::string::npos);
  InputRecorder_StartPlayback();
  IO_Step();
  EXPECT_FALSE(InputRecorder_Playing());
  RandomState after{};
  Random_SaveState(after);
  EXPECT_EQ(memcmp(&before, &after, sizeof after), 0);
  DebugConsole().StartCapture();
}

// A recording loaded with the allocation meter refusing each request of the load in turn is
// loaded whole or refused, the generator left as it was.
TEST_F(InputRecordingTest, ALoadWithoutMemoryIsWholeOrRefused) {
  Record("session.rec", 4);
  DebugConsole().StartCapture();
  RandomState before{};
  Random_SaveState(before);
  bool loaded = false;
  const int refused = EachRefusal([&] { loaded = InputRecorder_Load("session.rec"); },
                                  [&] {
                                    RandomState after{};
                                    Random_SaveState(after);
                                    if (!loaded) {
                                      EXPECT_EQ(memcmp(&before, &after, sizeof after), 0);
                                    }
                                    Random_RestoreState(before);
                                  });
  DebugConsole().TakeCapture();
  DebugConsole().StartCapture();
  EXPECT_GT(refused, 0);
  EXPECT_TRUE(loaded);
}

TEST_F(InputRecordingTest, RecordingAndPlayingExcludeEachOther) {
  const auto said = [] { return DebugConsole().TakeCapture(); };
  DebugConsole().StartCapture();
  InputRecorder_Save("nothing.rec");
  EXPECT_NE(said().find("Unable to find RecordBuffer, can't save recording"), std::string::npos);
  InputRecorder_StartRecording(RECORD_KEYBOARD);
  DebugConsole().StartCapture();
  InputRecorder_StartRecording(RECORD_KEYBOARD);
  EXPECT_NE(said().find("Input already recording, can't record"), std::string::npos);
  DebugConsole().StartCapture();
  InputRecorder_StartPlayback();
  EXPECT_NE(said().find("Input already recording, can't playback"), std::string::npos);
  EXPECT_FALSE(InputRecorder_Playing());
  IO_Step();
  // A name the save area refuses keeps the recording: a second save with a good name writes it.
  InputRecorder_Save("../outside.rec");
  EXPECT_FALSE(std::filesystem::exists(folder.parent_path() / "outside.rec"));
  DebugConsole().StartCapture();
  InputRecorder_StartRecording(RECORD_KEYBOARD);
  EXPECT_NE(said().find("Record buffer already set, can't record"), std::string::npos);
  InputRecorder_Save("kept.rec");
  ASSERT_TRUE(InputRecorder_Load("kept.rec"));
  EXPECT_EQ(InputRecorder_FrameCount(), 1);
  InputRecorder_StartPlayback();
  DebugConsole().StartCapture();
  InputRecorder_StartRecording(RECORD_KEYBOARD);
  EXPECT_NE(said().find("Input already playing back, can't record"), std::string::npos);
  DebugConsole().StartCapture();
  InputRecorder_StartPlayback();
  EXPECT_NE(said().find("Input already playing back"), std::string::npos);
  DebugConsole().StartCapture();
}

TEST_F(InputRecordingTest, TheInputLogRecordsAndReplaysTheStepState) {
  const std::string path = (folder / "input.log").string();
  IO_SetInputLog(path.c_str(), true, false);
  IO_Init();
  IO_Step();
  std::vector<std::string> steps;
  IO_OnChar('h');
  IO_OnChar('i');
  for (int f = 0; f < 6; ++f) {
    if (f == 1) IO_OnKeyDown('W', 0, false);
    if (f == 2) IO_OnMouseButtonDown(2, 10, 20);
    if (f == 4) IO_OnMouseButtonUp(2, 10, 20);
    IO_OnMouseMove(f * 10, f * 5);
    IO_Step();
    uint8_t record[kInputLogRecordBytes];
    InputLog_EncodeStepState(record);
    steps.emplace_back(reinterpret_cast<char*>(record), sizeof record);
  }
  IO_Shutdown();
  EXPECT_EQ(std::filesystem::file_size(path), 7u * kInputLogRecordBytes);
  EXPECT_EQ(Saved("input.log").substr(kInputLogRecordBytes * 1, kInputLogRecordBytes), steps[0]);

  // Played back, nothing is polled: the live keyboard has no say.
  IO_SetInputLog(path.c_str(), true, true);  // -record then -playback: the playback wins
  IO_Init();
  IO_Step();  // the log's first record (the one before the script)
  IO_OnKeyDown('Q', 0, false);
  for (int f = 0; f < 6; ++f) {
    IO_Step();
    uint8_t record[kInputLogRecordBytes];
    InputLog_EncodeStepState(record);
    ASSERT_EQ(std::string(reinterpret_cast<char*>(record), sizeof record), steps[size_t(f)]) << f;
  }
  EXPECT_FALSE(IO_KeyDown('Q'));
  EXPECT_EQ(IO_GetKeyboardString(), "hi");
  // The mouse played back moves device 0, whose room position mouse_x reads.
  EXPECT_EQ(IO_DeviceWindowX(0), 50);
  EXPECT_EQ(IO_DeviceWindowY(0), 25);
  // Past the end, what the last record held stays held.
  IO_Step();
  EXPECT_TRUE(IO_KeyDown('W'));
  EXPECT_TRUE(InputLog_Playing());
}

}  // namespace
