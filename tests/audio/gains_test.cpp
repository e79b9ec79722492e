// Source gains: distance models, cone, limits, Doppler and the panning table.
#include <cmath>

#include "runtime/audio/mixer/al_gains.h"
#include "runtime/audio/mixer/al_records.h"
#include "tests/audio/audio_fixture.h"

namespace {

// Checks the numbers behind a source's volume, pan and pitch without mixing audio. The fixture
// tests set source and listener properties through the AL calls, then read the calculation's ten
// outputs through one helper. Outputs 0 to 8 are gains by output channel and output 9 is the pitch
// factor from Doppler. The last two tests need no source: one maps directions to panning table
// entries, the other applies a speaker layout text to arrays of angles and speakers.
class GainsTest : public AudioTest {
 protected:
  ALuint NewSource() {
    ALuint s = 0;
    alGenSources(1, &s);
    return s;
  }
  // The ten outputs of the gain calculation for source s at gain 1.
  std::vector<float> Gains(ALuint s) {
    // The -1 fill makes an output the calculation leaves unwritten stand out, since no case
    // expects a negative value.
    std::vector<float> out(10, -1.0f);
    TdAL_CalcSourceGains(TdAL_FindSource(context, s), context, device, 1.0f, out.data(), true);
    return out;
  }
};

TEST_F(GainsTest, DistanceModels) {
  const float kMax = 3.4028235e38f;
  const struct {
    const char* what;
    ALenum model;
    // Attenuation starts from reference / (reference + rolloff * (distance - reference)) for the
    // inverse models. With reference 2, rolloff 0.5 and distance 6 that is 2 / (2 + 2) = 0.5;
    // clamping the distance to a maximum of 4 gives 2 / (2 + 1) = 2/3. The exponent model gives (4
    // / 2)^-2 = 0.25.
    float reference, maximum, rolloff, distance, expected;
  } cases[] = {
      {"inverse clamped at 4", AL_INVERSE_DISTANCE_CLAMPED, 1, kMax, 1, 4, 0.25f},
      {"inverse clamped inside the reference", AL_INVERSE_DISTANCE_CLAMPED, 1, kMax, 1, 0.5f, 1},
      {"inverse clamped with max below reference", AL_INVERSE_DISTANCE_CLAMPED, 5, 2, 1, 10, 1},
      {"inverse at the reference", AL_INVERSE_DISTANCE, 2, kMax, 1, 2, 1},
      {"inverse ignores the maximum", AL_INVERSE_DISTANCE, 2, 4, 0.5f, 6, 0.5f},
      {"inverse clamped stops at the maximum", AL_INVERSE_DISTANCE_CLAMPED, 2, 4, 0.5f, 6,
       2.0f / 3},
      {"inverse with reference 0", AL_INVERSE_DISTANCE, 0, kMax, 1, 5, 1},
      {"linear clamped halfway", AL_LINEAR_DISTANCE_CLAMPED, 1, 11, 1, 6, 0.5f},
      {"linear clamped beyond the maximum", AL_LINEAR_DISTANCE_CLAMPED, 1, 11, 1, 20, 0},
      {"linear at the reference", AL_LINEAR_DISTANCE, 1, 11, 1, 1, 1},
      {"linear with max = reference", AL_LINEAR_DISTANCE, 3, 3, 1, 9, 1},
      {"exponent", AL_EXPONENT_DISTANCE, 2, kMax, 2, 4, 0.25f},
      {"exponent clamped at the reference", AL_EXPONENT_DISTANCE_CLAMPED, 2, kMax, 2, 1, 1},
      {"inverse scaled at the reference", AL_INVERSE_DISTANCE_SCALED, 1, 10, 1, 1, 1},
      {"inverse scaled at the maximum", AL_INVERSE_DISTANCE_SCALED, 1, 10, 1, 10, 0},
      {"exponent scaled at the reference", AL_EXPONENT_DISTANCE_SCALED, 1, 10, 1, 1, 1},
      {"exponent scaled at the maximum", AL_EXPONENT_DISTANCE_SCALED, 1, 10, 1, 10, 0},
      {"none", AL_NONE, 1, 10, 1, 50, 1},
      {"an unknown model", 0x1234, 1, 10, 1, 50, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const ALuint s = NewSource();
    alSourcei(s, AL_DISTANCE_MODEL, c.model);
    alSourcef(s, AL_REFERENCE_DISTANCE, c.reference);
    alSourcef(s, AL_MAX_DISTANCE, c.maximum);
    alSourcef(s, AL_ROLLOFF_FACTOR, c.rolloff);
    // Without panning each channel carries the whole gain, so outputs 0 and 1 can both be compared
    // with the bare attenuation.
    alSourcei(s, AL_NO_PANNING, 1);
    alSource3f(s, AL_POSITION, 0, 0, -c.distance);
    const std::vector<float> g = Gains(s);
    EXPECT_FLOAT_EQ(g[0], c.expected);
    EXPECT_FLOAT_EQ(g[1], c.expected);
    // Neither source nor listener moves, so the distance model must leave the pitch factor at 1.
    EXPECT_EQ(g[9], 1.0f);
  }
}

// Where a source is heard: ahead, right, at the listener; the low-frequency channel of a 5.1
// device always gets the whole gain.
TEST_F(GainsTest, Panning) {
  // Straight ahead lies midway between the two stereo speakers, so each gets cos 45°. The first
  // case multiplies that by its attenuation, 1 / (1 + 9) = 0.1.
  const float half = std::cos(0.78539819f);
  const struct {
    const char* what;
    int32_t channels;
    float x, y, z;
    // The 5.1 far-right values come from 90° lying (90 - 30) / (110 - 30) = 0.75 of the way
    // between two speakers: cos(0.75 * 90°) = 0.3827 for the front one and sin of the same angle =
    // 0.9239 for the back one.
    std::vector<float> expected;  // by output channel
  } cases[] = {
      {"10 ahead at reference 1", 2, 0, 0, -10, {half * 0.1f, half * 0.1f}},
      {"far right", 2, 100, 0, 0, {0, 1}},
      {"far left", 2, -100, 0, 0, {1, 0}},
      {"at the listener", 2, 0, 0, 0, {1 / std::sqrt(2.0f), 1 / std::sqrt(2.0f)}},
      {"straight above (spread evenly)", 2, 0, 50, 0, {1 / std::sqrt(2.0f), 1 / std::sqrt(2.0f)}},
      {"5.1, far right: between front-right (30°) and back-right (110°)",
       6,
       100,
       0,
       0,
       {0, 0.38268343f, 0, 1, 0, 0.92387953f}},
      {"5.1, at the listener",
       6,
       0,
       0,
       0,
       {1 / std::sqrt(6.0f), 1 / std::sqrt(6.0f), 1 / std::sqrt(6.0f), 1, 1 / std::sqrt(6.0f),
        1 / std::sqrt(6.0f)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Open({48000, c.channels, plat::AudioSampleType::F32});
    const ALuint s = NewSource();
    // Distance 10 ahead keeps the default model (gain 0.1); the others are unattenuated.
    if (c.z != -10) alSourcei(s, AL_DISTANCE_MODEL, AL_NONE);
    alSource3f(s, AL_POSITION, c.x, c.y, c.z);
    const std::vector<float> g = Gains(s);
    for (size_t i = 0; i < c.expected.size(); ++i) EXPECT_NEAR(g[i], c.expected[i], 1e-6) << i;
    // Channels the device doesn't have must be written as 0, not left alone. The loop stops before
    // 9 because that output is the pitch factor.
    for (size_t i = c.expected.size(); i < 9; ++i) EXPECT_EQ(g[i], 0.0f) << i;
  }
}

// One source is carried through all the steps, so every check depends on the settings made before
// it.
TEST_F(GainsTest, ConeLimitsAndListenerGain) {
  const ALuint s = NewSource();
  alSourcei(s, AL_DISTANCE_MODEL, AL_NONE);
  alSourcei(s, AL_NO_PANNING, 1);
  alSource3f(s, AL_POSITION, 0, 0, -10);
  alSource3f(s, AL_DIRECTION, 0, 0, -1);  // facing away from the listener: 180°
  alSourcef(s, AL_CONE_INNER_ANGLE, 90);
  alSourcef(s, AL_CONE_OUTER_ANGLE, 270);
  alSourcef(s, AL_CONE_OUTER_GAIN, 0.25f);
  // The 180° is compared with the cone angles as they stand, not with their halves: (180 - 90) /
  // (270 - 90) = 0.5, and 1 + 0.5 * (0.25 - 1) = 0.625.
  EXPECT_FLOAT_EQ(Gains(s)[0], 0.625f);  // halfway through the transition band
  alSourcef(s, AL_CONE_OUTER_ANGLE, 120);
  EXPECT_FLOAT_EQ(Gains(s)[0], 0.25f);
  alSource3f(s, AL_DIRECTION, 0, 0, 1);  // facing the listener
  EXPECT_FLOAT_EQ(Gains(s)[0], 1.0f);
  alSourcef(s, AL_MAX_GAIN, 0.75f);
  alListenerf(AL_GAIN, 0.5f);
  // The limit applies before the listener gain: 1 is cut to 0.75, then halved. The other order
  // would give 0.5.
  EXPECT_FLOAT_EQ(Gains(s)[0], 0.375f);
  alSourcef(s, AL_MIN_GAIN, 0.75f);
  alSourcef(s, AL_CONE_INNER_ANGLE, 0);
  alSourcef(s, AL_CONE_OUTER_ANGLE, 0);
  alSource3f(s, AL_DIRECTION, 0, 0, -1);  // outside the cone: 0.25, raised to the minimum
  // The minimum also comes before the listener gain: 0.75 * 0.5, where the reverse order would
  // give 0.75.
  EXPECT_FLOAT_EQ(Gains(s)[0], 0.375f);
}

TEST_F(GainsTest, Doppler) {
  const struct {
    const char* what;
    float velocity;          // source velocity along +z (toward the listener ahead of it)
    float listenerVelocity;  // along +z
    // The expected ratio is (343.3 - listener velocity) / (343.3 - source velocity), so an
    // approaching source gives 343.3 / 308.97, about 1.11. At 1000 the divisor would turn
    // negative; the expected 343.3 corresponds to a divisor held at 1.
    float factor;
    float expected;
  } cases[] = {
      {"source approaching at a tenth of sound", 34.33f, 0, 1, 343.3f / 308.97f},
      {"source receding", -34.33f, 0, 1, 343.3f / 377.63f},
      {"listener approaching", 0, -34.33f, 1, 377.63f / 343.3f},
      {"factor 0 turns it off", 34.33f, 0, 0, 1},
      {"faster than sound is limited", 1000, 0, 1, 343.3f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const ALuint s = NewSource();
    alSource3f(s, AL_POSITION, 0, 0, -10);
    alSource3f(s, AL_VELOCITY, 0, 0, c.velocity);
    alSourcef(s, AL_DOPPLER_FACTOR, c.factor);
    // The listener is shared by the cases, so its velocity is set even when 0; otherwise the
    // -34.33 of one case would carry into the next.
    alListener3f(AL_VELOCITY, 0, 0, c.listenerVelocity);
    EXPECT_NEAR(Gains(s)[9], c.expected, 1e-4);
  }
}

TEST(PanPosition, Directions) {
  const float kNaN = std::nanf("");
  const struct {
    float forward, right;
    // Entries run clockwise from straight ahead, 128 to a quarter turn, so 45° to the right is 64
    // and left is 384. Inputs without a usable direction (both zero, NaN, both infinite) must
    // still give a valid entry, 0.
    int32_t entry;
  } cases[] = {{1, 0, 0},    {0, 1, 128}, {-1, 0, 256}, {0, -1, 384},           {1, 1, 64},
               {-1, 1, 192}, {0, 0, 0},   {kNaN, 1, 0}, {INFINITY, INFINITY, 0}};
  for (const auto& c : cases)
    EXPECT_EQ(TdAL_PanPosition(c.forward, c.right), c.entry) << c.forward << " " << c.right;
}

// The lookup is a plain function pointer and can't carry state, so the current case's text reaches
// it through this global.
const char* g_layoutText = "";
const char* LayoutLookup(const char* key, const char* fallback) {
  return strcmp(key, "layout") == 0 ? g_layoutText : fallback;
}

TEST(SpeakerLayout, TextMovesAndSortsSpeakers) {
  TdAL_SetConfigLookup(&LayoutLookup);
  const struct {
    const char* text;
    // Values of -90 and 90 mean the text changed nothing, as these are the starting angles.
    // Malformed entries are skipped silently, while an unknown speaker or an angle out of range is
    // also reported.
    float left, right;  // degrees after the layout
    const char* printed;
  } cases[] = {
      {"", -90, 90, ""},
      {"fl = -40, fr=40", -40, 40, ""},
      {"  ,, front-right=10 ,fl=-10,", -10, 10, ""},
      {"xx=10", -90, 90, "Unknown speaker for layout: \"xx\"\n"},
      {"fl=200", -90, 90, "Invalid angle for speaker \"fl\": 200\n"},
      {"=5,fl", -90, 90, ""},
      {"fl=120", 90, 120, ""},  // past the right speaker: the two swap places
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    g_layoutText = c.text;
    // The layout call rewrites both arrays in place, so each case starts from fresh ones.
    float angles[2] = {-1.5707964f, 1.5707964f};
    int32_t speakers[2] = {SPEAKER_FRONT_LEFT, SPEAKER_FRONT_RIGHT};
    testing::internal::CaptureStdout();
    TdAL_SetSpeakerLayout("layout", angles, speakers, 2);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.printed);
    EXPECT_NEAR(angles[0] * 180 / 3.1415927f, c.left, 1e-4);
    EXPECT_NEAR(angles[1] * 180 / 3.1415927f, c.right, 1e-4);
    // Only the swap case has 90 on the left. Sorting puts the right speaker's 90° before the
    // left's 120°, and the speaker ids must move along with their angles.
    if (c.left == 90) {
      EXPECT_EQ(speakers[0], SPEAKER_FRONT_RIGHT);
    }
  }
  // The lookup is global and would outlive this test. The loop uses only EXPECT checks, so a
  // failed case still reaches this reset.
  TdAL_SetConfigLookup(nullptr);
}

}  // namespace
