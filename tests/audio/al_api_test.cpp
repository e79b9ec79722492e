// The audio library's calls: parameter checks, errors, ids, queues, loop points, buffers.
#include <cfloat>
#include <cmath>
#include <functional>

#include "runtime/audio/mixer/al_records.h"
#include "runtime/audio/mixer/audio_memory.h"
#include "tests/audio/audio_fixture.h"

namespace {

// Wraps the output-pointer calls of the audio library so that a table row can read a property in
// one expression. The rows get the fixture by reference, which is why the helpers are public.
class AlApiTest : public AudioTest {
 public:
  ALuint NewSource() {
    ALuint s = 0;
    alGenSources(1, &s);
    return s;
  }
  // The result starts at -1, so a refused getter that writes nothing shows as -1 instead of a
  // plausible 0. The error it raised stays pending for the caller to read.
  float GetF(ALuint s, ALenum p) {
    float v = -1;
    alGetSourcef(s, p, &v);
    return v;
  }
  ALint GetI(ALuint s, ALenum p) {
    ALint v = -1;
    alGetSourcei(s, p, &v);
    return v;
  }
  // Each sample is the same non-zero value; the rows care about length and rate. With 100 frames
  // at rate 100 the buffer lasts one second, so 0.25 s is frame 25.
  ALuint Mono16(size_t frames, int32_t rate = 48000) {
    return Buffer(AL_FORMAT_MONO16, std::vector<int16_t>(frames, 1000), rate);
  }
};

// One row of the call table: the calls to make, the error they must leave, and the state they must
// leave. A null check means the error alone is tested.
struct CallCase {
  const char* what;
  // Runs the calls on a fresh source s (and answers nothing); the error after it must match.
  std::function<void(AlApiTest&, ALuint s)> call;
  // The error still pending when the calls return. A row that provokes an error midway reads it
  // itself with alGetError, and can then expect AL_NO_ERROR here.
  ALenum error;
  // Checks the state afterwards.
  std::function<void(AlApiTest&, ALuint s)> check;
};

// The rows share one context and run in order. Each gets a new source, but buffer ids, the
// distance model and the listener's state carry over from row to row.
TEST_F(AlApiTest, CallTable) {
  const float kNaN = std::nanf("");
  const CallCase cases[] = {
      {"pitch 0 is stored as the floor 0.001",
       [](AlApiTest&, ALuint s) { alSourcef(s, AL_PITCH, 0.0f); }, AL_NO_ERROR,
       [](AlApiTest& t, ALuint s) { EXPECT_FLOAT_EQ(t.GetF(s, AL_PITCH), 0.001f); }},
      {"negative pitch refused", [](AlApiTest&, ALuint s) { alSourcef(s, AL_PITCH, -1.0f); },
       AL_INVALID_VALUE, [](AlApiTest& t, ALuint s) { EXPECT_EQ(t.GetF(s, AL_PITCH), 1.0f); }},
      {"NaN gain refused", [kNaN](AlApiTest&, ALuint s) { alSourcef(s, AL_GAIN, kNaN); },
       AL_INVALID_VALUE, nullptr},
      {"max gain above 1 refused", [](AlApiTest&, ALuint s) { alSourcef(s, AL_MAX_GAIN, 1.5f); },
       AL_INVALID_VALUE, [](AlApiTest& t, ALuint s) { EXPECT_EQ(t.GetF(s, AL_MAX_GAIN), 1.0f); }},
      {"cone angle 361 refused",
       [](AlApiTest&, ALuint s) { alSourcef(s, AL_CONE_INNER_ANGLE, 361); }, AL_INVALID_VALUE,
       nullptr},
      {"looping 2 refused", [](AlApiTest&, ALuint s) { alSourcei(s, AL_LOOPING, 2); },
       AL_INVALID_VALUE, [](AlApiTest& t, ALuint s) { EXPECT_EQ(t.GetI(s, AL_LOOPING), 0); }},
      {"unknown float parameter", [](AlApiTest&, ALuint s) { alSourcef(s, 0x9999, 1.0f); },
       AL_INVALID_ENUM, nullptr},
      {"alSourcei of a float parameter", [](AlApiTest&, ALuint s) { alSourcei(s, AL_GAIN, 1); },
       AL_INVALID_ENUM, nullptr},
      {"alSource3f of an unknown vector",
       [](AlApiTest&, ALuint s) { alSource3f(s, AL_GAIN, 1, 2, 3); }, AL_INVALID_ENUM, nullptr},
      {"alSourced of a non-loop parameter",
       [](AlApiTest&, ALuint s) { alSourced(s, AL_GAIN, 1.0); }, AL_INVALID_ENUM, nullptr},
      {"buffer on a playing source refused, accepted once stopped",
       [](AlApiTest& t, ALuint s) {
         // Detaching is tried twice: while the source plays it must fail and keep the buffer, and
         // after the stop the same call must succeed.
         const ALuint b = t.Mono16(10);
         alSourcei(s, AL_BUFFER, ALint(b));
         alSourcePlay(s);
         alSourcei(s, AL_BUFFER, 0);
         // Reading the error here also clears it, so the row can end with AL_NO_ERROR after the
         // second, accepted call.
         EXPECT_EQ(alGetError(), AL_INVALID_VALUE);
         // The 1 is the id of b, the first buffer this test makes. A row placed above this one
         // that creates a buffer would change the number.
         EXPECT_EQ(t.GetI(s, AL_BUFFER), 1);
         alSourceStop(s);
         alSourcei(s, AL_BUFFER, 0);
       },
       AL_NO_ERROR, [](AlApiTest& t, ALuint s) { EXPECT_EQ(t.GetI(s, AL_BUFFER), 0); }},
      {"an unknown buffer id leaves the source without one",
       [](AlApiTest& t, ALuint s) {
         // A real buffer is attached first, so the 0 read afterwards proves that the unknown id
         // detached it and is not just the initial value.
         alSourcei(s, AL_BUFFER, ALint(t.Mono16(10)));
         alSourcei(s, AL_BUFFER, 777);
       },
       AL_NO_ERROR, [](AlApiTest& t, ALuint s) { EXPECT_EQ(t.GetI(s, AL_BUFFER), 0); }},
      {"unknown distance model 0xD009 refused", [](AlApiTest&, ALuint) { alDistanceModel(0xD009); },
       AL_INVALID_VALUE, nullptr},
      {"distance models none and 0xD008 accepted",
       [](AlApiTest&, ALuint) {
         // Both calls must pass, and the last one wins. No row sets the model back, so the context
         // keeps it for the rest of the table.
         alDistanceModel(AL_NONE);
         alDistanceModel(AL_EXPONENT_DISTANCE_SCALED);
       },
       AL_NO_ERROR,
       [](AlApiTest& t, ALuint) {
         EXPECT_EQ(t.context->distanceModel, AL_EXPONENT_DISTANCE_SCALED);
       }},
      {"unqueueing more than processed removes none",
       [](AlApiTest& t, ALuint s) {
         // The source has never played, so none of its two buffers is processed. Asking for one is
         // already too many, and both must stay queued.
         const ALuint bs[2] = {t.Mono16(4), t.Mono16(4)};
         alSourceQueueBuffers(s, 2, bs);
         ALuint out[2] = {0, 0};
         alSourceUnqueueBuffers(s, 1, out);
       },
       AL_INVALID_VALUE,
       [](AlApiTest& t, ALuint s) { EXPECT_EQ(t.GetI(s, AL_BUFFERS_QUEUED), 2); }},
      {"stopping counts every queued buffer processed; unqueueing takes the head",
       [](AlApiTest& t, ALuint s) {
         // Three ids go in but two are queued. The stop marks both processed, and taking one out
         // leaves one queued and one processed.
         const ALuint bs[3] = {t.Mono16(4), 0, t.Mono16(4)};  // 0 is skipped
         alSourceQueueBuffers(s, 3, bs);
         alSourceStop(s);
         ALuint out = 0;
         alSourceUnqueueBuffers(s, 1, &out);
         EXPECT_EQ(out, bs[0]);
       },
       AL_NO_ERROR,
       [](AlApiTest& t, ALuint s) {
         EXPECT_EQ(t.GetI(s, AL_BUFFERS_QUEUED), 1);
         EXPECT_EQ(t.GetI(s, AL_BUFFERS_PROCESSED), 1);
         EXPECT_EQ(t.GetI(s, AL_BUFFER), 0);  // the head was current and left with it
       }},
      {"a deleted source comes back with its id and properties",
       [](AlApiTest& t, ALuint s) {
         // Non-default values are set before the delete so that the check can tell kept properties
         // from fresh ones. Code that reuses a source id therefore has to set each property it
         // relies on.
         alSourcef(s, AL_PITCH, 2.0f);
         alSourcef(s, AL_ROLLOFF_FACTOR, 3.0f);
         alDeleteSources(1, &s);
         // The getter leaves the helper's -1 untouched and raises AL_INVALID_NAME, which the next
         // line reads so that it does not count as the row's own error.
         EXPECT_EQ(t.GetI(s, AL_LOOPING), -1);  // unknown while deleted
         EXPECT_EQ(alGetError(), AL_INVALID_NAME);
         ALuint again = t.NewSource();
         EXPECT_EQ(again, s);
       },
       AL_NO_ERROR,
       [](AlApiTest& t, ALuint s) {
         EXPECT_EQ(t.GetF(s, AL_PITCH), 2.0f);
         EXPECT_EQ(t.GetF(s, AL_ROLLOFF_FACTOR), 3.0f);
       }},
      {"loop end 0 s is the buffer's length; loop points stay ordered",
       [](AlApiTest& t, ALuint s) {
         // 100 frames at rate 100 make one second, so 0.5 s becomes frame 50 and an end of 0
         // becomes frame 100.
         alSourcei(s, AL_BUFFER, ALint(t.Mono16(100, 100)));
         alSourced(s, AL_LOOP_START, 0.5);  // frame 50
         alSourced(s, AL_LOOP_END, 0.0);
       },
       AL_NO_ERROR,
       [](AlApiTest& t, ALuint s) {
         // Loop points set through the source are stored in its buffer. The tail of the context's
         // list is the newest buffer, the one this row made.
         ALbuffer* b = t.context->bufferTail;
         EXPECT_EQ(b->loopStart, 50u);
         EXPECT_EQ(b->loopEnd, 100u);
         // 0.1 s is frame 10, which lies before the start at 50, so the end is raised to 51 and
         // the loop keeps at least one frame.
         alSourced(s, AL_LOOP_END, 0.1);  // before the start: start + 1
         EXPECT_EQ(b->loopEnd, 51u);
         // 5 s would be frame 500. The end is now 51, so the start stops at 50; the negative start
         // below stops at 0.
         alSourced(s, AL_LOOP_START, 5.0);  // past the end: end − 1
         EXPECT_EQ(b->loopStart, 50u);
         alSourced(s, AL_LOOP_START, -3.0);
         EXPECT_EQ(b->loopStart, 0u);
       }},
      {"sample and second offsets stop at the length; byte offset is ignored",
       [](AlApiTest& t, ALuint s) {
         // One second of sound again: 0.25 s reads back as sample 25, and the huge sample offset
         // stops at 100. The byte offset raises no error and changes nothing.
         alSourcei(s, AL_BUFFER, ALint(t.Mono16(100, 100)));
         alSourcePlay(s);
         alSourcef(s, AL_SEC_OFFSET, 0.25f);
         EXPECT_EQ(t.GetI(s, AL_SAMPLE_OFFSET), 25);
         EXPECT_FLOAT_EQ(t.GetF(s, AL_SEC_OFFSET), 0.25f);
         alSourcef(s, AL_SAMPLE_OFFSET, 1e9f);
         alSourcef(s, AL_BYTE_OFFSET, 3.0f);
       },
       AL_NO_ERROR,
       [](AlApiTest& t, ALuint s) {
         EXPECT_EQ(t.GetI(s, AL_SAMPLE_OFFSET), 100);
         EXPECT_EQ(t.GetI(s, AL_BYTE_OFFSET), 0);
       }},
      {"integer getters truncate and saturate",
       [](AlApiTest&, ALuint s) { alSourcef(s, AL_REFERENCE_DISTANCE, 2.75f); }, AL_NO_ERROR,
       [](AlApiTest& t, ALuint s) {
         // 2.75 loses its fraction instead of rounding to 3, and a float too large for an int
         // becomes the largest int.
         EXPECT_EQ(t.GetI(s, AL_REFERENCE_DISTANCE), 2);
         EXPECT_EQ(t.GetI(s, AL_MAX_DISTANCE), INT32_MAX);  // FLT_MAX by default
         EXPECT_EQ(t.GetI(s, AL_SOURCE_TYPE), AL_UNDETERMINED);
         // An earlier row left the context on AL_EXPONENT_DISTANCE_SCALED, so this shows that a
         // new source's own model does not follow the context's.
         EXPECT_EQ(t.GetI(s, AL_DISTANCE_MODEL), AL_INVERSE_DISTANCE_CLAMPED);
       }},
      {"getter of an unknown source", [](AlApiTest& t, ALuint) { t.GetI(999, AL_LOOPING); },
       AL_INVALID_NAME, nullptr},
      {"getter without an output", [](AlApiTest&, ALuint s) { alGetSourcef(s, AL_GAIN, nullptr); },
       AL_INVALID_VALUE, nullptr},
      {"getter of an unknown parameter", [](AlApiTest& t, ALuint s) { t.GetF(s, AL_LOOPING); },
       AL_INVALID_ENUM, nullptr},
      {"setter of an unknown source records nothing",
       [](AlApiTest&, ALuint) { alSourcef(999, AL_PITCH, -5.0f); }, AL_NO_ERROR, nullptr},
      {"listener gain below 0 refused; orientation sets at and up",
       [](AlApiTest&, ALuint) {
         // The first three numbers are the at vector, the last three the up vector. The accepted
         // call comes first, so the row's error can come only from the gain, which must stay 1.
         const float o[6] = {1, 0, 0, 0, 0, 1};
         alListenerfv(AL_ORIENTATION, o);
         alListenerf(AL_GAIN, -0.5f);
       },
       AL_INVALID_VALUE,
       [](AlApiTest& t, ALuint) {
         EXPECT_EQ(t.context->listenerGain, 1.0f);
         EXPECT_EQ(t.context->listenerAt[0], 1.0f);
         EXPECT_EQ(t.context->listenerUp[2], 1.0f);
       }},
      {"listener position of an unknown parameter",
       [](AlApiTest&, ALuint) { alListener3f(AL_GAIN, 0, 0, 0); }, AL_INVALID_ENUM, nullptr},
  };
  for (const CallCase& c : cases) {
    SCOPED_TRACE(c.what);
    const ALuint s = NewSource();
    // Drops any error left by the previous row's check or clean-up, which would otherwise be taken
    // for this row's.
    alGetError();
    c.call(*this, s);
    EXPECT_EQ(alGetError(), c.error);
    EXPECT_EQ(alGetError(), AL_NO_ERROR);  // reading resets it
    // Runs after the error has been compared, so getters and setters used in a check cannot
    // disturb the expected error.
    if (c.check) c.check(*this, s);
    // The stop has to come before the detach, because a playing source refuses a buffer change.
    alSourceStop(s);
    alSourcei(s, AL_BUFFER, 0);
  }
}

// The accepted row stands last: the property checks below read what it stored, after the refused
// calls have had their chance to do damage.
TEST_F(AlApiTest, BufferDataChecks) {
  ALuint b = 0;
  alGenBuffers(1, &b);
  // Four 16-bit samples are 8 bytes. That is two stereo frames of 4 bytes, whereas 6 bytes would
  // be one and a half and 3 bytes cut a mono sample in two.
  const int16_t data[4] = {1, 2, 3, 4};
  const struct {
    const char* what;
    ALuint id;
    ALenum format;
    ALsizei size;
    ALenum error;
  } cases[] = {
      {"3 bytes of 16-bit mono", b, AL_FORMAT_MONO16, 3, AL_INVALID_VALUE},
      {"a device-only format", b, AL_FORMAT_QUAD16, 8, AL_INVALID_ENUM},
      {"an unknown format", b, 0x4242, 8, AL_INVALID_ENUM},
      {"no bytes", b, AL_FORMAT_MONO16, 0, AL_INVALID_VALUE},
      {"buffer 0", 0, AL_FORMAT_MONO16, 8, AL_INVALID_VALUE},
      {"an unknown buffer", b + 50, AL_FORMAT_MONO16, 8, AL_INVALID_VALUE},
      {"6 bytes of 16-bit stereo", b, AL_FORMAT_STEREO16, 6, AL_INVALID_VALUE},
      {"8 bytes of 16-bit stereo", b, AL_FORMAT_STEREO16, 8, AL_NO_ERROR},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    alBufferData(c.id, c.format, data, c.size, 22050);
    EXPECT_EQ(alGetError(), c.error);
  }
  ALint v = 0;
  // These are the values of the 8-byte stereo row: its rate, 16 bits, two channels and the size in
  // bytes.
  const struct {
    ALenum param;
    ALint value;
  } props[] = {{AL_FREQUENCY, 22050}, {AL_BITS, 16}, {AL_CHANNELS, 2}, {AL_SIZE, 8}};
  for (const auto& p : props) {
    alGetBufferi(b, p.param, &v);
    EXPECT_EQ(v, p.value);
  }
  alGetBufferi(b, AL_GAIN, &v);
  EXPECT_EQ(alGetError(), AL_INVALID_ENUM);
  alGetBufferi(0, AL_SIZE, &v);
  EXPECT_EQ(alGetError(), AL_INVALID_NAME);
  alGetBufferi(b, AL_SIZE, nullptr);
  EXPECT_EQ(alGetError(), AL_INVALID_VALUE);
  EXPECT_TRUE(alIsBuffer(b));
  EXPECT_FALSE(alIsBuffer(0));
  // Ids are handed out one after another, and the refused upload to b + 50 did not use any up.
  ALuint next = 0;
  alGenBuffers(1, &next);
  EXPECT_EQ(next, b + 1);
}

TEST_F(AlApiTest, ContextQueriesAndErrorValue) {
  EXPECT_STREQ(alcGetString(device, ALC_DEVICE_SPECIFIER), "DeZereVA Device");
  // Without a device there is no device name, yet the capture list below still answers, with an
  // empty string instead of null.
  EXPECT_EQ(alcGetString(nullptr, ALC_DEVICE_SPECIFIER), nullptr);
  const char* captures = alcGetString(nullptr, ALC_CAPTURE_DEVICE_SPECIFIER);
  ASSERT_NE(captures, nullptr);
  EXPECT_EQ(captures[0], 0);  // an empty list
  // Unsupported queries report on the standard output, so it is captured to compare the lines.
  // They print the parameter in decimal: 0x1234 is 4660 and 0x99 is 153. The capture samples query
  // prints nothing.
  testing::internal::CaptureStdout();
  EXPECT_EQ(alcGetString(device, 0x1234), nullptr);
  EXPECT_EQ(alcGetString(device, ALC_CAPTURE_DEVICE_SPECIFIER), nullptr);
  ALCint samples = -1;
  alcGetIntegerv(device, ALC_CAPTURE_SAMPLES, 1, &samples);
  alcGetIntegerv(device, 0x99, 1, &samples);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "DeZereVa alcGetIntegerv currently does not support parameter 4660\n"
            "DeZereVa alcGetString currently does not support getting the name of a device\n"
            "DeZereVa alcGetIntegerv currently does not support parameter 153\n");
  EXPECT_EQ(samples, 0);
  EXPECT_EQ(alcGetContextsDevice(context), device);

  // A later failure overwrites an earlier one; reading resets.
  ALuint s = 0;
  alGenSources(1, &s);
  alSourcef(s, AL_PITCH, -1);
  alSourcef(s, 0x7777, 1);
  EXPECT_EQ(alGetError(), AL_INVALID_ENUM);
  EXPECT_EQ(alGetError(), AL_NO_ERROR);

  // Without a current context every call does nothing.
  alcMakeContextCurrent(nullptr);
  // Starts at 0 and must still be 0, since no source can be made without a context. The bad
  // parameter below leaves no error for the same reason.
  ALuint none = 0;
  alGenSources(1, &none);
  EXPECT_EQ(none, 0u);
  EXPECT_FALSE(alIsBuffer(1));
  alSourcef(s, 0x7777, 1);
  EXPECT_EQ(alGetError(), AL_NO_ERROR);
  // Puts the fixture's context back, because without it the audio calls of any later clean-up
  // would do nothing.
  alcMakeContextCurrent(context);
}

// The gain getter answers the gain of the last mixed period.
TEST_F(AlApiTest, GainReadsBackAfterAPeriod) {
  // The first period is mixed at gain 1. Setting 0.5 does not show in the getter until the second
  // period has been mixed with it.
  const ALuint s = Play(Mono16(2000));
  MixFloat(480);
  alSourcef(s, AL_GAIN, 0.5f);
  float g = 0;
  alGetSourcef(s, AL_GAIN, &g);
  EXPECT_EQ(g, 1.0f);
  MixFloat(480);
  alGetSourcef(s, AL_GAIN, &g);
  EXPECT_EQ(g, 0.5f);
}

// Deleting a buffer a source still plays from takes it off the source; deleting one still in
// a queue is refused whole.
TEST_F(AlApiTest, DeletingBuffersInUse) {
  // The buffer is longer than the one mixed period, so the source is still in the middle of it
  // when the buffer is deleted.
  const ALuint playing = Mono16(4800);
  const ALuint s = Play(playing);
  MixFloat(480);
  alDeleteBuffers(1, &playing);
  EXPECT_EQ(alGetError(), AL_NO_ERROR);
  EXPECT_FALSE(alIsBuffer(playing));
  // The delete both stops the source and detaches the buffer; the silent period that follows shows
  // that mixing goes on without it.
  EXPECT_EQ(State(s), AL_STOPPED);
  ALint hasBuffer = -1;
  alGetSourcei(s, AL_BUFFER, &hasBuffer);
  EXPECT_EQ(hasBuffer, 0);
  for (float v : MixFloat(480)) ASSERT_EQ(v, 0.0f);  // nothing read from the freed data

  ALuint q = 0;
  alGenSources(1, &q);
  const ALuint queued = Mono16(16);
  const ALuint loose = Mono16(16);
  alSourceQueueBuffers(q, 1, &queued);
  // The free buffer stands before the queued one, so a delete that worked through the list one by
  // one would lose it before reaching the refusal. Both must survive.
  const ALuint both[2] = {loose, queued};
  alDeleteBuffers(2, both);
  EXPECT_EQ(alGetError(), AL_INVALID_OPERATION);
  EXPECT_TRUE(alIsBuffer(queued));
  EXPECT_TRUE(alIsBuffer(loose));
  ALuint out = 0;
  // Stopping counts the queued buffer as processed, which lets it be unqueued. Once it is out of
  // the queue, the same delete call succeeds.
  alSourceStop(q);
  alSourceUnqueueBuffers(q, 1, &out);
  alDeleteBuffers(2, both);
  EXPECT_EQ(alGetError(), AL_NO_ERROR);
  EXPECT_FALSE(alIsBuffer(queued));
}

// Buffers that own their data free it; new data given to such a buffer is the caller's again.
TEST_F(AlApiTest, OwnedDataAndNames) {
  ALuint b = 0;
  alGenBuffers(1, &b);
  // Memory the buffer is to own must come from AudioAlloc, as the library releases it itself; the
  // test never frees it.
  auto* owned = static_cast<int16_t*>(AudioAlloc(64));
  alBufferData(b, AL_FORMAT_MONO16, owned, 64, 8000);
  // Ownership belongs to the data held now, so this call comes after the upload. The next upload
  // ends it.
  alBufferOwnData(b);
  alBufferName(b, "snd_blast.ogg");
  EXPECT_STREQ(context->bufferTail->name, "snd_blast.ogg");
  static const int16_t callers[8] = {};
  alBufferData(b, AL_FORMAT_MONO16, callers, sizeof callers, 8000);  // frees `owned`
  alDeleteBuffers(1, &b);                                            // must not free `callers`
  EXPECT_EQ(alGetError(), AL_NO_ERROR);
}

}  // namespace

// Init succeeds once per process and refuses half-given arguments.
TEST(AlInit, OncePerProcess) {
  plat::TestAudioBackend backend;
  // Set before the start-up call, so that the output stream is opened on the test backend.
  plat::SetAudioOutputBackend(&backend);
  int argc = 0;
  // A count without its argument list is refused. This must not use up the one successful start,
  // which the next call still gets.
  EXPECT_FALSE(TdAL_Init(&argc, nullptr));
  EXPECT_TRUE(TdAL_Init(nullptr, nullptr));
  ALCcontext* c = alcGetCurrentContext();
  ASSERT_NE(c, nullptr);
  EXPECT_NE(backend.stream, nullptr);
  EXPECT_FALSE(TdAL_Init(nullptr, nullptr));
  // The device is reached through the context, so it is closed while the context still exists. The
  // context stops being current before it is destroyed.
  alcCloseDevice(alcGetContextsDevice(c));
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(c);
  // The backend is a local object, so the global pointer to it must be cleared before the test
  // returns.
  plat::SetAudioOutputBackend(nullptr);
}
