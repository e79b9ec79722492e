// Capture: the ring buffer, the conversion of delivered packets to 16-bit mono at 16000 Hz, the
// capture devices over the test back end's endpoints (listing, opening by name, the closest
// format, silence before the start), and recorders on them with their refusals.
#include "runtime/audio/core/recording.h"
#include "runtime/audio/mixer/capture_device.h"
#include "tests/audio/core_fixture.h"

namespace {

TEST(CaptureRingTest, HoldsOneByteLessThanItsCapacityAndWraps) {
  CaptureRingBuffer ring(8);
  const uint8_t in[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  EXPECT_EQ(ring.Write(in, 10), 7u);  // one byte always stays free: the rest is dropped
  EXPECT_EQ(ring.Available(), 7u);
  uint8_t out[10] = {};
  EXPECT_EQ(ring.Read(out, 5), 5u);
  EXPECT_EQ(std::vector<uint8_t>(out, out + 5), (std::vector<uint8_t>{1, 2, 3, 4, 5}));
  EXPECT_EQ(ring.Write(in, 4), 4u);  // wraps round the end
  EXPECT_EQ(ring.Available(), 6u);
  EXPECT_EQ(ring.Read(out, 10), 6u);
  EXPECT_EQ(std::vector<uint8_t>(out, out + 6), (std::vector<uint8_t>{6, 7, 1, 2, 3, 4}));
  EXPECT_EQ(ring.Available(), 0u);
  EXPECT_EQ(ring.Read(out, 3), 0u);
  // In units, a full buffer takes no part of a unit.
  CaptureRingBuffer pairs(8);
  EXPECT_EQ(pairs.Write(in, 10, 2), 6u);
  EXPECT_EQ(pairs.Write(in, 2, 2), 0u);
}

TEST(CaptureConversionTest, PacketsBecome16BitMonoAt16000Hz) {
  int16_t out[2048];
  // Mono float at the handed-out rate: each sample's whole part × 32767.
  const float mono[4] = {0.5f, -0.5f, 1.0f, -1.0f};
  ASSERT_EQ(TdAL_ConvertCapturePacket(mono, 4, 1, 32, true, 16000, out, 2048), 4);
  EXPECT_EQ(std::vector<int16_t>(out, out + 4), (std::vector<int16_t>{16383, -16383, 32767, -32767}));
  // Stereo float at 48000 Hz: every third frame, the mean of its two sides; 480 frames give 160.
  std::vector<float> stereo(960);
  for (int i = 0; i < 480; ++i) {
    stereo[size_t(i) * 2] = float(i) / 1000.0f;
    stereo[size_t(i) * 2 + 1] = 0.25f;
  }
  ASSERT_EQ(TdAL_ConvertCapturePacket(stereo.data(), 480, 2, 32, true, 48000, out, 2048), 160);
  for (int k = 0; k < 160; ++k) {
    const float left = float(3 * k) / 1000.0f;
    ASSERT_EQ(out[k], int16_t((0.25f * 32767.0f + left * 32767.0f) * 0.5f)) << k;
  }
  // Mono 16-bit is taken as it is.
  const int16_t pcm[3] = {7, -8, 9};
  ASSERT_EQ(TdAL_ConvertCapturePacket(pcm, 3, 1, 16, false, 16000, out, 2048), 3);
  EXPECT_EQ(std::vector<int16_t>(out, out + 3), (std::vector<int16_t>{7, -8, 9}));
  // Other layouts are refused; a packet giving more than the room is dropped whole.
  EXPECT_EQ(TdAL_ConvertCapturePacket(pcm, 1, 2, 16, false, 16000, out, 2048), -1);
  EXPECT_EQ(TdAL_ConvertCapturePacket(stereo.data(), 480, 3, 32, true, 16000, out, 2048), -1);
  const std::vector<float> slow(1100, 0.5f);  // at 8000 Hz every frame is taken twice: 2200
  EXPECT_EQ(TdAL_ConvertCapturePacket(slow.data(), 1100, 1, 32, true, 8000, out, 2048), -2);
  // Values out of range (a broken endpoint) saturate instead of overflowing.
  const float wild[3] = {4.0f, -4.0f, NAN};
  ASSERT_EQ(TdAL_ConvertCapturePacket(wild, 3, 1, 32, true, 16000, out, 2048), 3);
  EXPECT_EQ(std::vector<int16_t>(out, out + 3), (std::vector<int16_t>{32767, -32768, 0}));
}

class CaptureTest : public AudioCoreTest {
 public:
  void SetUp() override {
    AudioCoreTest::SetUp();
    backend.captureEndpoints = {{"Desk microphone", {16000, 1, plat::AudioSampleType::F32}},
                                {"Headset", {48000, 2, plat::AudioSampleType::F32}}};
  }
  void TearDown() override {
    Printed([] { Audio_FreeRecorders(); });
    AudioCoreTest::TearDown();
  }
};

TEST_F(CaptureTest, DevicesAreListedAndOpenedByName) {
  const char* list = alcGetString(nullptr, ALC_CAPTURE_DEVICE_SPECIFIER);
  EXPECT_EQ(std::string(list, 24), std::string("Desk microphone\0Headset\0", 24));
  EXPECT_EQ(list[24], 0);
  EXPECT_EQ(Printed([] { EXPECT_EQ(alcCaptureOpenDevice("Webcam", 16000, AL_FORMAT_MONO16, 32000), nullptr); }),
            "could not find device Webcam\n");
  // An endpoint that does not take mono float at 16000 Hz is opened in its own format.
  ALCdevice* headset = nullptr;
  EXPECT_EQ(Printed([&] { headset = alcCaptureOpenDevice("Headset", 16000, AL_FORMAT_MONO16, 32000); }),
            "m_pAudioClient->GetMixFormat failed, using closest match\n");
  ASSERT_NE(headset, nullptr);
  plat::TestCaptureStream* stream = backend.Capture("Headset");
  ASSERT_NE(stream, nullptr);
  EXPECT_TRUE(stream->running);
  // Before the start it records silence; after it, the packets as converted.
  std::vector<float> packet(960, 0.5f);
  stream->Deliver(packet.data(), 480);
  alcCaptureStart(headset);
  stream->Deliver(packet.data(), 480);
  ALCint samples = 0;
  alcGetIntegerv(headset, ALC_CAPTURE_SAMPLES, 1, &samples);
  ASSERT_EQ(samples, 320);
  std::vector<int16_t> got(320);
  alcCaptureSamples(headset, got.data(), 320);
  EXPECT_EQ(got[159], 0);
  EXPECT_EQ(got[160], 16383);
  EXPECT_EQ(got[319], 16383);
  // A packet marked silent, or more than a packet can hold, records nothing heard.
  stream->Deliver(packet.data(), 480, true);
  alcCaptureSamples(headset, got.data(), 160);
  EXPECT_EQ(got[0], 0);
  std::vector<float> huge(4096, 0.5f);
  stream->Deliver(huge.data(), 2048);
  alcGetIntegerv(headset, ALC_CAPTURE_SAMPLES, 1, &samples);
  EXPECT_EQ(samples, 0);
  alcCaptureCloseDevice(headset);
  EXPECT_EQ(backend.Capture("Headset"), nullptr);
}

// The ring holds about two seconds: 31999 samples; what a slow reader misses is dropped, in
// whole samples.
TEST_F(CaptureTest, TheRingBufferIsBounded) {
  alcGetString(nullptr, ALC_CAPTURE_DEVICE_SPECIFIER);
  ALCdevice* mic = alcCaptureOpenDevice("Desk microphone", 16000, AL_FORMAT_MONO16, 32000);
  ASSERT_NE(mic, nullptr);
  alcCaptureStart(mic);
  std::vector<float> packet(160, 0.25f);
  for (int i = 0; i < 50; ++i) backend.Capture("Desk microphone")->Deliver(packet.data(), 160);
  ALCint samples = 0;
  alcGetIntegerv(mic, ALC_CAPTURE_SAMPLES, 1, &samples);
  EXPECT_EQ(samples, 8000);
  for (int i = 0; i < 300; ++i) backend.Capture("Desk microphone")->Deliver(packet.data(), 160);
  alcGetIntegerv(mic, ALC_CAPTURE_SAMPLES, 1, &samples);
  EXPECT_EQ(samples, 31999);
  // Only whole samples go in when it fills, so what follows still reads in step.
  std::vector<int16_t> all(31999);
  alcCaptureSamples(mic, all.data(), 31999);
  EXPECT_EQ(all.back(), 8191);
  std::vector<float> next(160, -0.5f);
  backend.Capture("Desk microphone")->Deliver(next.data(), 160);
  int16_t first = 0;
  alcCaptureSamples(mic, &first, 1);
  EXPECT_EQ(first, -16383);
  alcCaptureCloseDevice(mic);
}

TEST_F(CaptureTest, RecordersStartAndStopWithTheirMessages) {
  EXPECT_EQ(Audio_GetRecorderCount(), 2);
  std::string name;
  EXPECT_EQ(Audio_GetRecorderInfo(1, &name), 0);
  EXPECT_EQ(name, "Headset");
  const struct {
    const char* what;
    int32_t device;
    const char* printed;
  } refused[] = {
      {"below the table", -1, "audio_start_recording: device -1 out of range\n"},
      {"past the table", 2, "audio_start_recording: device 2 out of range\n"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Printed([&] { EXPECT_EQ(Audio_StartRecording(c.device), -1); }), c.printed);
  }
  EXPECT_EQ(Printed([&] { EXPECT_EQ(Audio_GetRecorderInfo(2, &name), 1); }),
            "audio_get_recorder_info: device 2 not available\n");
  // The first recorder is recorder 0, whatever its device.
  int32_t recorder = -1;
  Printed([&] { recorder = Audio_StartRecording(1); });
  EXPECT_EQ(recorder, 0);
  EXPECT_EQ(Printed([&] { EXPECT_EQ(Audio_StartRecording(1), -1); }),
            "audio_start_recording: device 1 already recording\n");
  EXPECT_EQ(Printed([&] { EXPECT_EQ(Audio_StopRecording(1), -1); }),
            "audio_stop_recording : recorder 1 is not currently recording\n");
  std::vector<float> packet(960, -0.5f);
  backend.Capture("Headset")->Deliver(packet.data(), 480);
  EXPECT_EQ(Audio_GetRecorderAvailableBytes(0), 320);
  std::vector<int16_t> got(160);
  Audio_ReadRecorder(0, got.data(), 320);
  EXPECT_EQ(got[0], -16383);
  EXPECT_EQ(Audio_StopRecording(0), 0);
  EXPECT_EQ(Audio_GetRecorderAvailableBytes(0), 0);
  EXPECT_EQ(backend.Capture("Headset"), nullptr);
  // An endpoint that refuses to open.
  backend.failCaptureOpen = true;
  EXPECT_EQ(Printed([&] { EXPECT_EQ(Audio_StartRecording(0), -1); }),
            "Could not open capture device Desk microphone: open refused\n"
            "audio_start_recording : Unable to open recording device 'Desk microphone'\n");
}

// The table is made again only when the list's first name changes: a second device plugged in
// behind the first is not seen until then.
TEST_F(CaptureTest, TheDeviceTableFollowsTheFirstName) {
  EXPECT_EQ(Audio_RefreshCaptureDevices(), 2);
  backend.captureEndpoints.push_back({"Webcam", {16000, 1, plat::AudioSampleType::F32}});
  EXPECT_EQ(Audio_RefreshCaptureDevices(), 2);
  EXPECT_EQ(Audio_GetDeviceCount(), 2);
  backend.captureEndpoints.erase(backend.captureEndpoints.begin());
  EXPECT_EQ(Audio_RefreshCaptureDevices(), 2);  // Headset, Webcam
  std::string name;
  Audio_GetRecorderInfo(1, &name);
  EXPECT_EQ(name, "Webcam");
}

}  // namespace
