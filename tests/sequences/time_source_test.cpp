// Time sources through their builtins: firing in frames and seconds, the expiry rules, the
// configuration checks and warnings, what the built-in roots refuse, destruction from callbacks,
// call_later timers, pausing the game clock, and the callback's values across collections.
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "runtime/code/methods.h"
#include "runtime/sequences/time_sources/time_source.h"
#include "runtime/sequences/time_sources/time_source_builtins.h"
#include "runtime/sequences/time_sources/time_source_layer.h"
#include "tests/sequences/sequence_fixture.h"
#include "tests/support/refused_edits.h"

namespace {

using seqtest::SequenceTest;
using seqtest::Val;
using testcall::Call;
using testcall::Raised;

// The callback every test uses: counts its calls, keeps the arguments of the last one as reals
// and runs the test's hook (which may call builtins on the source that fired).
struct Probe {
  int calls = 0;
  // Replaced on each call, so a test that needs the whole history collects it in its hook.
  std::vector<double> lastArgs;
  std::function<void()> hook;
};
// A builtin is a plain function with no place for test state, so F_Probe reaches the running
// test's Probe through this pointer. It is set in SetUp and cleared in TearDown; F_Probe does not
// check it, so no source may fire outside that span.
Probe* g_probe = nullptr;

// The count and the arguments are stored before the hook runs, so a hook can read probe.calls and
// probe.lastArgs for the very call it is in.
void F_Probe(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
  ++g_probe->calls;
  g_probe->lastArgs.clear();
  for (int i = 0; i < argc; ++i) g_probe->lastArgs.push_back(RValue_ToReal(&args[i]));
  if (g_probe->hook) g_probe->hook();
}

class TimeSourceTest : public SequenceTest {
 protected:
  void SetUp() override {
    // The base SetUp clears the builtin table, so the time source builtins and the probe must be
    // registered after it. The probe's index is then looked up, since callbacks are passed to the
    // builtins by index.
    SequenceTest::SetUp();
    TimeSource_Clear();
    TimeSource_RegisterBuiltins();
    BuiltinFunction_Register("probe", F_Probe, -1, 0);
    BuiltinFunction_Find("probe", &probeIndex);
    g_probe = &probe;
  }
  void TearDown() override {
    TimeSource_Clear();  // the holders leave the container before the world goes
    g_probe = nullptr;
    SequenceTest::TearDown();
  }

  // One frame of `micros` microseconds on every clock, as the frame loop gives it.
  static void Frame(int64_t micros = 16666) {
    // The wall clock and the roots are advanced separately. Both get the same length, so sources
    // under the global and the game root see the same frame.
    TimeSource_AdvanceWallClock(micros);
    TimeSource_TickRoots(micros);
  }
  // The frames (counted from 1) among the next n on which the probe was called.
  std::vector<int> FiringFrames(int n, int64_t micros = 16666) {
    // Compares the call count before and after each frame, so a frame in which several sources
    // fire is listed once. Numbering starts again at 1 with every call of this helper.
    std::vector<int> frames;
    for (int f = 1; f <= n; ++f) {
      const int before = probe.calls;
      Frame(micros);
      if (probe.calls != before) frames.push_back(f);
    }
    return frames;
  }
  // time_source_create(parent, period, units, probe [, args, reps, expiry]) -> the new id.
  int32_t Create(int32_t parent, double period, int32_t units, std::vector<Val> tail = {}) {
    // The tail holds the optional arguments in the builtin's order, so repetitions cannot be given
    // without an argument array before them, if only an empty one.
    std::vector<Val> args{Val(parent), Val(period), Val(units), Val(probeIndex)};
    for (Val& v : tail) args.push_back(v);
    const Val made = Call("time_source_create", args);
    EXPECT_EQ(made.v.Kind(), VALUE_REF);
    EXPECT_EQ(RValue_RefType(made.v), REFTYPE_TIME_SOURCE);
    return RValue_RefIndex(made.v);
  }
  static Val Id(int32_t id) { return Val::Ref(id, REFTYPE_TIME_SOURCE); }
  // Hides the member-reading Get of SequenceTest within this fixture. It expects a number; tests
  // of queries that may answer undefined use Call with IsUndefined instead.
  static double Get(const char* query, int32_t id) { return Call(query, {Id(id)}).Real(); }
  static bool IsUndefined(const Val& v) { return v.v.Kind() == VALUE_UNDEFINED; }

  Probe probe;
  int probeIndex = -1;
};

TEST_F(TimeSourceTest, FrameSourceFiresOnConsecutiveFramesThenStopsAndStartsAgain) {
  const int32_t id = Create(TIMESOURCE_GAME, 1, TIMESOURCE_FRAMES, {Array({}), Val(3)});
  // Relies on TimeSource_Clear in SetUp starting the ids again, with 0, 1 and 2 taken by the
  // roots.
  EXPECT_EQ(id, 3) << "the first source of a run follows the three roots";
  EXPECT_EQ(Get("time_source_get_state", id), TIMESOURCE_INITIAL);
  EXPECT_EQ(FiringFrames(2), std::vector<int>{}) << "a new source waits for time_source_start";

  Call("time_source_start", {Id(id)});
  // A period of one frame and three repetitions give frames 1, 2 and 3, after which the source
  // stops by itself and the last two frames stay silent.
  EXPECT_EQ(FiringFrames(5), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(Get("time_source_get_state", id), TIMESOURCE_STOPPED);
  EXPECT_EQ(Get("time_source_get_reps_remaining", id), 0);
  EXPECT_EQ(Get("time_source_get_reps_completed", id), 3);

  // Starting a finished source gives it its three repetitions again, while the completed count
  // runs on from 3 to 6.
  Call("time_source_start", {Id(id)});
  EXPECT_EQ(FiringFrames(5), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(Get("time_source_get_reps_completed", id), 6);
}

TEST_F(TimeSourceTest, FrameSourcesCountFramesWhateverTheirLength) {
  const int32_t id = Create(TIMESOURCE_GLOBAL, 2, TIMESOURCE_FRAMES, {Array({}), Val(-1)});
  Call("time_source_start", {Id(id)});
  std::vector<int> frames;
  // The frame lengths run from 0 to 900000 microseconds. Each counts as one frame, even the empty
  // one, so a period of 2 fires on frames 2, 4 and 6.
  const int64_t lengths[] = {1, 900000, 5, 0, 16666, 70000};
  for (int f = 0; f < 6; ++f) {
    const int before = probe.calls;
    Frame(lengths[f]);
    if (probe.calls != before) frames.push_back(f + 1);
  }
  EXPECT_EQ(frames, (std::vector<int>{2, 4, 6}));
  // With -1 for the repetitions there is no number left to report, so the answer is undefined
  // rather than -1.
  EXPECT_TRUE(IsUndefined(Call("time_source_get_reps_remaining", {Id(id)}))) << "a source without end";
}

TEST_F(TimeSourceTest, SecondsSourceFiresAtMostOncePerFrameAndCarriesTheOvershoot) {
  const int32_t id = Create(TIMESOURCE_GAME, 0.5, TIMESOURCE_SECONDS, {Array({}), Val(-1)});
  Call("time_source_start", {Id(id)});
  // 0.3 s frames: 0.3, 0.6 fires (0.1 over), 0.4, 0.7 fires (0.2 over), 0.5 fires, 0.3.
  EXPECT_EQ(FiringFrames(6, 300000), (std::vector<int>{2, 4, 5}));
  EXPECT_NEAR(Get("time_source_get_time_remaining", id), 0.2, 1e-9);

  // A frame of several periods still fires once and drops the whole extra periods.
  EXPECT_EQ(FiringFrames(1, 1800000), std::vector<int>{1});
  // The source had 0.3 s behind it, so the long frame brings it to 2.1 s. Four whole periods of
  // 0.5 s go and 0.1 s stays, which leaves 0.4 s to the next firing.
  EXPECT_NEAR(Get("time_source_get_time_remaining", id), 0.4, 1e-9);
}

TEST_F(TimeSourceTest, NearestExpiryFiresInTheFrameNearerTheMomentAfterExpiryTheFrameAfter) {
  // Period 0.1 s in 0.033 s frames: after three frames 0.001 s is left, nearer this frame.
  const int32_t nearest = Create(TIMESOURCE_GAME, 0.1, TIMESOURCE_SECONDS, {Array({}), Val(1), Val(0)});
  // The last argument is the expiry type: 0 above for the nearest frame, 1 here for the first
  // frame after the moment has passed.
  const int32_t after = Create(TIMESOURCE_GAME, 0.1, TIMESOURCE_SECONDS, {Array({}), Val(1), Val(1)});
  Call("time_source_start", {Id(nearest)});
  EXPECT_EQ(FiringFrames(5, 33000), std::vector<int>{3});
  // Started only once the first source has used up its single repetition, because both call the
  // same probe and their firings could not be told apart. After four frames 0.132 s have passed,
  // the first total beyond 0.1 s.
  Call("time_source_start", {Id(after)});
  EXPECT_EQ(FiringFrames(5, 33000), std::vector<int>{4});

  // An early firing counts the next period from the nominal moment.
  const int32_t repeating = Create(TIMESOURCE_GAME, 0.1, TIMESOURCE_SECONDS, {Array({}), Val(2), Val(0)});
  Call("time_source_start", {Id(repeating)});
  FiringFrames(3, 33000);
  // The source fired at 0.099 s, 0.001 s early. The second firing stays due at 0.2 s, so 0.101 s
  // remain; counting from the actual firing would leave 0.1 s and let the timer drift.
  EXPECT_NEAR(Get("time_source_get_time_remaining", repeating), 0.101, 1e-9);
  // In frames the nearest rule does not apply.
  const int32_t frames = Create(TIMESOURCE_GAME, 2, TIMESOURCE_FRAMES, {Array({}), Val(1), Val(0)});
  Call("time_source_start", {Id(frames)});
  // The repeating source is still active with 0.101 s left. Three default frames last 0.049998 s,
  // too short for it to fire, so this list belongs to the frame source alone.
  EXPECT_EQ(FiringFrames(3), std::vector<int>{2});
}

TEST_F(TimeSourceTest, PeriodsAreClippedAndRoundedWithTheirWarnings) {
  // NaN has to be clipped like a low period, though a plain "less than the minimum" comparison is
  // false for it. A period of 0.5 frames is below 1 and gets the clipping warning, while 2.5 loses
  // its fraction and gets the other. The period 1e300 is held at 9223372036854774784, the largest
  // double below 2^63, since 2^63 itself would not fit a signed 64-bit integer; no warning is
  // expected there.
  const struct {
    double period;
    int32_t units;
    double stored;
    const char* warning;
  } cases[] = {
      {0, TIMESOURCE_SECONDS, 0.000001,
       "Warning: Second-based time source period was too low and will be clipped (min: 1e-6).\n"},
      {-3, TIMESOURCE_SECONDS, 0.000001,
       "Warning: Second-based time source period was too low and will be clipped (min: 1e-6).\n"},
      {std::nan(""), TIMESOURCE_SECONDS, 0.000001,
       "Warning: Second-based time source period was too low and will be clipped (min: 1e-6).\n"},
      {0, TIMESOURCE_FRAMES, 1, "Warning: Frame-based time source period was too low and will be clipped (min: 1).\n"},
      {0.5, TIMESOURCE_FRAMES, 1, "Warning: Frame-based time source period was too low and will be clipped (min: 1).\n"},
      {2.5, TIMESOURCE_FRAMES, 2, "Warning: Non-integral period for a frame-based time source will be converted to an integer.\n"},
      {2, TIMESOURCE_FRAMES, 2, ""},
      {1.25, TIMESOURCE_SECONDS, 1.25, ""},
      {1e300, TIMESOURCE_FRAMES, 9223372036854774784.0, ""},
  };
  for (const auto& c : cases) {
    // Throws away what earlier cases printed, so the comparison below sees this case's warning
    // alone.
    Printed();
    const int32_t id = Create(TIMESOURCE_GAME, c.period, c.units);
    EXPECT_EQ(Printed(), c.warning) << c.period << " in units " << c.units;
    EXPECT_DOUBLE_EQ(Get("time_source_get_period", id), c.stored) << c.period << " in units " << c.units;
  }
}

TEST_F(TimeSourceTest, ConfigurationFaultsAreRaisedBeforeAnythingChanges) {
  // This source stands by through all the failing calls. Its period of 3 and its 2 repetitions
  // differ from the values in the cases, so a setting that slipped through would show at the end.
  const int32_t kept = Create(TIMESOURCE_GAME, 3, TIMESOURCE_FRAMES, {Array({Val(7)}), Val(2)});
  const struct {
    std::vector<Val> tail;  // after the source or parent
    const char* error;
  } cases[] = {
      {{Val(1), Val(2), Val(probeIndex)}, "Illegal time source unit type: 2"},
      {{Val(1), Val(0), Val("probe")}, "Time source callback must be a method or function"},
      {{Val(1), Val(0), Val(999999)}, "Time source callback must be a method or function"},
      {{Val(1), Val(0), Val(probeIndex), Val(5)}, "Time source callback arguments must be an array"},
      {{Val(1), Val(0), Val(probeIndex), Array({}), Val(0)}, "Illegal time source repetition value: 0"},
      {{Val(1), Val(0), Val(probeIndex), Array({}), Val(-2)}, "Illegal time source repetition value: -2"},
      {{Val(1), Val(0), Val(probeIndex), Array({}), Val(1), Val(3)}, "Illegal time source expiry type: 3"},
  };
  for (const auto& c : cases) {
    // Both builtins take the same arguments after the first one, which is a parent for create and
    // the source itself for reconfigure. One table therefore serves both, with the same message
    // expected from each.
    std::vector<Val> create{Val(TIMESOURCE_GAME)}, reconfigure{Id(kept)};
    for (const Val& v : c.tail) {
      create.push_back(v);
      reconfigure.push_back(v);
    }
    // Taken before the failing call, so it is the id the source would have received had the call
    // succeeded.
    const int32_t next = TimeSource_NextId();
    EXPECT_EQ(Raised("time_source_create", create), c.error);
    EXPECT_FALSE(Call("time_source_exists", {Id(next)}).v.AsBool()) << "a failed source never joins";
    EXPECT_EQ(Raised("time_source_reconfigure", reconfigure), c.error);
  }
  EXPECT_EQ(Get("time_source_get_period", kept), 3);
  EXPECT_EQ(Get("time_source_get_reps_remaining", kept), 2);
  std::vector<int32_t> children;
  TimeSource_GetChildren(TIMESOURCE_GAME, &children);
  // The root's list of children is checked as well as the registry: a source could be unknown by
  // id and still hang in the tree and be ticked.
  EXPECT_EQ(children, std::vector<int32_t>{kept});

  EXPECT_EQ(Raised("time_source_create", {Val(1), Val(1), Val(1)}), "time_source_create: 4-7 arguments are required");
  EXPECT_EQ(Raised("time_source_reconfigure", {Id(kept), Val(1), Val(1)}),
            "time_source_reconfigure: 4-7 arguments are required");
  EXPECT_EQ(Raised("time_source_get_state", {Val::Ref(0, REFTYPE_DS_MAP)}),
            "time_source_get_state argument 1 incorrect type (ds_map) expecting a time source");
  // Unlike time_source_get_state, which raises an error for a reference of the wrong type, the
  // existence query simply answers false.
  EXPECT_FALSE(Call("time_source_exists", {Val::Ref(kept, REFTYPE_DS_MAP)}).v.AsBool()) << "read quietly";
}

TEST_F(TimeSourceTest, BuiltInSourcesRefuseWhatTheyCannotDo) {
  const char* stateless = "Error: Cannot change the state of a stateless built-in time source\n";
  const char* destroy = "Error: Cannot destroy a built-in time source\n";
  const char* reset = "Error: Cannot reset a built-in time source\n";
  // These refusals are printed on the console and the script goes on; they are not runtime errors,
  // so Call is used and not Raised. Index 2 gets two different answers: call_cancel knows it as a
  // built-in root, while time_source_start finds no such source.
  const struct {
    const char* builtin;
    std::vector<Val> args;
    const char* printed;
  } cases[] = {
      {"time_source_pause", {Id(0)}, stateless},
      {"time_source_start", {Id(0)}, stateless},
      {"time_source_resume", {Val(0)}, stateless},
      {"time_source_stop", {Id(1)}, "Error: Cannot stop a built-in time source\n"},
      {"time_source_reset", {Id(1)}, reset},
      {"time_source_reconfigure", {Id(0), Val(1), Val(1), Val(probeIndex)}, reset},
      {"time_source_destroy", {Id(1)}, destroy},
      {"time_source_destroy", {Id(1), Val::Bool(true)}, destroy},
      {"call_cancel", {Id(2)}, destroy},
      {"time_source_start", {Id(2)}, "Error: Index 2 does not correspond to an existing time source\n"},
      {"time_source_start", {Id(99)}, "Error: Index 99 does not correspond to an existing time source\n"},
      {"time_source_get_period", {Id(1)}, ""},
      {"time_source_get_state", {Id(0)}, ""},
  };
  for (const auto& c : cases) {
    Printed();
    const Val r = Call(c.builtin, c.args);
    EXPECT_EQ(Printed(), c.printed) << c.builtin;
  }
  // The refused stop and reset have left the game root active. The root with index 0 has no state
  // at all, so the same query answers undefined for it.
  EXPECT_EQ(Get("time_source_get_state", TIMESOURCE_GAME), TIMESOURCE_ACTIVE);
  EXPECT_TRUE(IsUndefined(Call("time_source_get_state", {Id(0)})));
  EXPECT_TRUE(IsUndefined(Call("time_source_get_parent", {Id(1)})));
  EXPECT_TRUE(IsUndefined(Call("time_source_get_children", {Id(50)})));
  EXPECT_TRUE(Call("time_source_exists", {Id(0)}).v.AsBool());
  EXPECT_TRUE(Call("time_source_exists", {Id(1)}).v.AsBool());
  EXPECT_FALSE(Call("time_source_exists", {Id(2)}).v.AsBool()) << "root 2 is not in the registry";
}

TEST_F(TimeSourceTest, SourceDestroyedFromItsOwnCallbackGoesAfterTheCallInTheSameFrame) {
  const int32_t first = Create(TIMESOURCE_GAME, 1, TIMESOURCE_FRAMES, {Array({}), Val(-1)});
  const int32_t second = Create(TIMESOURCE_GAME, 1, TIMESOURCE_FRAMES, {Array({}), Val(-1)});
  Call("time_source_start", {Id(first)});
  Call("time_source_start", {Id(second)});
  std::vector<int32_t> childrenDuringCall;
  probe.hook = [&] {
    // Both sources call the same probe, so the hook acts on the first call alone, which is the one
    // made by the source named first.
    if (probe.calls != 1) return;
    Call("time_source_destroy", {Id(first)});
    TimeSource_GetChildren(TIMESOURCE_GAME, &childrenDuringCall);
  };
  Frame();
  // The walk over the root's children has to go on past a source that was marked during its own
  // call; the second call comes from the sibling.
  EXPECT_EQ(probe.calls, 2) << "the sibling still fires in that frame";
  EXPECT_EQ(childrenDuringCall, (std::vector<int32_t>{first, second})) << "only marked while its call runs";
  std::vector<int32_t> children;
  TimeSource_GetChildren(TIMESOURCE_GAME, &children);
  // The marked source is taken out after its callback has returned but before the frame ends, so
  // no second frame is needed. Taking it out earlier would remove a source whose tick was still
  // running.
  EXPECT_EQ(children, std::vector<int32_t>{second});
  EXPECT_FALSE(Call("time_source_exists", {Id(first)}).v.AsBool());
}

TEST_F(TimeSourceTest, CallbacksMayDestroyOtherSourcesAndMakeNewOnes) {
  // The arguments 1, 2 and 3 name the sources, so the order of the values in seen is the order of
  // firing.
  const int32_t a = Create(TIMESOURCE_GAME, 1, TIMESOURCE_FRAMES, {Array({Val(1)}), Val(-1)});
  const int32_t b = Create(TIMESOURCE_GAME, 1, TIMESOURCE_FRAMES, {Array({Val(2)}), Val(-1)});
  Call("time_source_start", {Id(a)});
  Call("time_source_start", {Id(b)});
  int32_t made = -1;
  std::vector<double> seen;
  probe.hook = [&] {
    seen.push_back(probe.lastArgs.at(0));
    // The first call does the work and later ones only record their argument; without this check
    // every firing would create a further source.
    if (made >= 0) return;
    Call("time_source_destroy", {Id(b)});  // not running: removed at once, skipped by the walk
    made = Create(TIMESOURCE_GAME, 1, TIMESOURCE_FRAMES, {Array({Val(3)}), Val(-1)});
    Call("time_source_start", {Id(made)});
  };
  Frame();
  EXPECT_EQ(seen, std::vector<double>{1}) << "b is gone, the new source waits for the next frame";
  Frame();
  // The second frame adds 1 and 3: the first source fires again, then the new one, which was added
  // behind it.
  EXPECT_EQ(seen, (std::vector<double>{1, 1, 3}));
}

TEST_F(TimeSourceTest, ACallbacksErrorLeavesTheTreeReadyForTheNextFrame) {
  const int32_t failing = Create(TIMESOURCE_GAME, 1, TIMESOURCE_FRAMES, {Array({Val(1)}), Val(-1)});
  const int32_t after = Create(TIMESOURCE_GAME, 1, TIMESOURCE_FRAMES, {Array({Val(2)}), Val(-1)});
  Call("time_source_start", {Id(failing)});
  Call("time_source_start", {Id(after)});
  std::vector<double> seen;
  probe.hook = [&] {
    seen.push_back(probe.lastArgs.at(0));
    // Raises the error on the first call only, so the second frame can show that both sources
    // still work.
    if (probe.calls == 1) Error_Report("callback failed");
  };
  EXPECT_EQ(Reported([] { Frame(); }), "callback failed");
  // The error leaves the walk at once, so the source behind the failing one loses its turn in this
  // frame and fires in the next.
  EXPECT_EQ(seen, std::vector<double>{1});
  // The running mark must go even when the callback ends in an error. A destroy request for a
  // source still marked would wait for the end of a call that is already over.
  EXPECT_EQ(TimeSource_Root(TIMESOURCE_GAME)->FindRunning(), nullptr) << "no source is left inside its call";
  Frame();
  EXPECT_EQ(seen, (std::vector<double>{1, 1, 2}));
}

TEST_F(TimeSourceTest, DestroyingASourceWithChildrenNeedsTheTreeFlag) {
  const int32_t parent = Create(TIMESOURCE_GAME, 1, TIMESOURCE_FRAMES, {Array({}), Val(2)});
  const int32_t child = Create(parent, 1, TIMESOURCE_FRAMES, {Array({}), Val(2)});
  EXPECT_EQ(Get("time_source_get_parent", child), parent);
  const Val children = Call("time_source_get_children", {Id(parent)});
  ASSERT_EQ(Length(children), 1);
  // The children come back as plain numbers, not as the references that time_source_create
  // returns.
  EXPECT_EQ(Element(children, 0).Kind(), VALUE_REAL);
  EXPECT_EQ(RValue_ToReal(&Element(children, 0)), child);
  Call("time_source_destroy", {Id(parent)});
  // Without the flag the request is refused as a whole with a printed message, and both parent and
  // child stay.
  EXPECT_EQ(Printed(), "Error: Cannot destroy the time source (index " + std::to_string(parent) +
                           ") until its children have been destroyed\n");
  EXPECT_TRUE(Call("time_source_exists", {Id(parent)}).v.AsBool());
  EXPECT_TRUE(Call("time_source_exists", {Id(child)}).v.AsBool());

  // Starting, pausing and stopping a parent reach the child; the child counts its root's time.
  Call("time_source_start", {Id(parent)});
  // The child was never started itself; starting the parent moved it from its initial state to
  // active.
  EXPECT_EQ(Get("time_source_get_state", child), TIMESOURCE_ACTIVE);
  EXPECT_EQ(FiringFrames(1), std::vector<int>{1});
  EXPECT_EQ(probe.calls, 2) << "parent and child";
  Call("time_source_stop", {Id(parent)});
  EXPECT_EQ(Get("time_source_get_state", parent), TIMESOURCE_STOPPED);
  EXPECT_EQ(Get("time_source_get_state", child), TIMESOURCE_STOPPED);
  EXPECT_EQ(Get("time_source_get_time_remaining", child), 1) << "a stop starts the period over";
  // The child began with 2 repetitions and has fired once, so 1 is left. Stopping resets the time
  // within the period but does not give repetitions back.
  EXPECT_EQ(Get("time_source_get_reps_remaining", child), 1) << "and keeps the repetitions left";

  Call("time_source_destroy", {Id(parent), Val::Bool(true)});
  EXPECT_EQ(Printed(), "");
  EXPECT_FALSE(Call("time_source_exists", {Id(parent)}).v.AsBool());
  EXPECT_FALSE(Call("time_source_exists", {Id(child)}).v.AsBool());
  // Destroying the parent with the flag leaves nothing behind under the root, neither the parent
  // nor a child moved up in its place.
  EXPECT_EQ(TimeSource_Root(TIMESOURCE_GAME)->ChildCount(), 0);
}

TEST_F(TimeSourceTest, CallLaterTimersFireAndGoOrRepeatUntilCancelled) {
  const Val once = Call("call_later", {Val(2), Val(TIMESOURCE_FRAMES), Val(probeIndex)});
  ASSERT_EQ(once.v.Kind(), VALUE_REF);
  const int32_t onceId = RValue_RefIndex(once.v);
  // The reference is valid for call_cancel, but the existence query looks in the registry, where
  // call_later timers are not entered.
  EXPECT_FALSE(Call("time_source_exists", {once}).v.AsBool()) << "timers are not in the registry";
  EXPECT_EQ(FiringFrames(4), std::vector<int>{2});
  // A timer without the repeat flag removes itself after its one call, so the cancel below comes
  // too late and prints an error instead of raising one.
  EXPECT_EQ(TimeSource_Root(TIMESOURCE_CALL_LATER)->ChildCount(), 0);
  Printed();
  Call("call_cancel", {once});
  EXPECT_EQ(Printed(), "Error: Index " + std::to_string(onceId) + " does not correspond to an existing time source\n");

  const Val repeating = Call("call_later", {Val(0.05), Val(TIMESOURCE_SECONDS), Val(probeIndex), Val::Bool(true)});
  // Two frames of 25 ms make up the period of 0.05 s, so the timer fires on every second frame.
  EXPECT_EQ(FiringFrames(6, 25000), (std::vector<int>{2, 4, 6}));
  // The count leaves out the three roots, so the repeating timer is the one source there is, and
  // cancelling it brings the count to 0.
  EXPECT_EQ(TimeSource_Count(), 1);
  Call("call_cancel", {repeating});
  EXPECT_EQ(Printed(), "");
  EXPECT_EQ(FiringFrames(4, 25000), std::vector<int>{});
  EXPECT_EQ(TimeSource_Count(), 0);
}

TEST_F(TimeSourceTest, PausingTheGameClockPausesOnlyWhatRunsAndResumesOnlyWhatItPaused) {
  const int32_t running = Create(TIMESOURCE_GAME, 1, TIMESOURCE_FRAMES, {Array({}), Val(-1)});
  // Created but not started, so it stays in its initial state. Pausing must not touch it, and
  // resuming must not start it by mistake.
  const int32_t waiting = Create(TIMESOURCE_GAME, 1, TIMESOURCE_FRAMES);
  const int32_t global = Create(TIMESOURCE_GLOBAL, 1, TIMESOURCE_FRAMES, {Array({}), Val(-1)});
  Call("time_source_start", {Id(running)});
  Call("time_source_start", {Id(global)});
  Call("time_source_pause", {Id(TIMESOURCE_GAME)});
  EXPECT_EQ(Get("time_source_get_state", TIMESOURCE_GAME), TIMESOURCE_PAUSED);
  EXPECT_EQ(Get("time_source_get_state", running), TIMESOURCE_PAUSED);
  EXPECT_EQ(Get("time_source_get_state", waiting), TIMESOURCE_INITIAL);
  FiringFrames(3);
  // The paused source adds nothing in three frames, so all three calls come from the source under
  // the global root.
  EXPECT_EQ(probe.calls, 3) << "only the source under the global clock";
  Call("time_source_resume", {Id(TIMESOURCE_GAME)});
  EXPECT_EQ(Get("time_source_get_state", running), TIMESOURCE_ACTIVE);
  EXPECT_EQ(Get("time_source_get_state", waiting), TIMESOURCE_INITIAL);
  FiringFrames(1);
  // After the resume one frame brings a call from each of the two started sources, and 3 + 2 gives
  // 5.
  EXPECT_EQ(probe.calls, 5);
}

TEST_F(TimeSourceTest, CallbackValuesSurviveCollectionsAndTheArgumentsAreAPrivateCopy) {
  RValue method;
  method.ConstructUndefined();
  // Here the callback is a method object and not an index, so the collector has something it could
  // free while the source waits.
  Method_CreateFromIndex(&method, probeIndex);
  Val callback = Val::Obj(method.pObj);
  Val args = Array({Val(4), Val(5)});
  const int32_t id = Call("time_source_create", {Id(TIMESOURCE_GAME), Val(1), Val(TIMESOURCE_FRAMES), callback, args,
                                                 Val(-1)})
                         .v.v64 & 0xffffffff;
  // The id above comes from the low 32 bits of the returned reference, which hold the index; the
  // Create helper is not used because it passes the probe's index as the callback.
  Call("time_source_start", {Id(id)});
  // Writes 40 into the array that was handed over. The source must still pass 4, which shows that
  // it copied the elements and does not share the array.
  args.v.pArray->items[0].ConstructFromDouble(40);  // the caller's array, changed after the call
  // Empties the test's Val for the callback before the two collections, so the next frame checks
  // that the source keeps its method and arguments alive.
  callback = Val();
  GC_Collect();
  GC_Collect();
  Frame();
  EXPECT_EQ(probe.lastArgs, (std::vector<double>{4, 5}));

  // Reconfigured from inside its own call: the running call keeps its arguments, the next uses
  // the new ones.
  probe.hook = [&] {
    if (probe.calls == 2)
      Call("time_source_reconfigure", {Id(id), Val(1), Val(TIMESOURCE_FRAMES), Val(probeIndex), Array({Val(9)}), Val(-1)});
  };
  Frame();
  EXPECT_EQ(probe.lastArgs, (std::vector<double>{4, 5}));
  // The new configuration does not carry on with the old run, so the source needs another
  // time_source_start before it fires with the argument 9.
  EXPECT_EQ(Get("time_source_get_state", id), TIMESOURCE_INITIAL) << "a reconfigured source starts over";
  Call("time_source_start", {Id(id)});
  // Collects once more, as the new argument array was a temporary of the hook and must now be kept
  // by the source.
  GC_Collect();
  Frame();
  EXPECT_EQ(probe.lastArgs, std::vector<double>{9});
}

TEST_F(TimeSourceTest, BeatsPerMinuteAndSecondsConvertBothWays) {
  const double inf = std::numeric_limits<double>::infinity();
  // Both directions divide 60 by the input: 60 / 120 is 0.5 and 60 / 0.5 is 120. For zero, and for
  // the negative beat rate, the answer is positive infinity.
  const struct {
    const char* builtin;
    double in, out;
  } cases[] = {
      {"time_bpm_to_seconds", 120, 0.5}, {"time_bpm_to_seconds", 0, inf},  {"time_bpm_to_seconds", -60, inf},
      {"time_seconds_to_bpm", 0.5, 120}, {"time_seconds_to_bpm", 0, inf},  {"time_seconds_to_bpm", 2, 30},
  };
  for (const auto& c : cases) EXPECT_EQ(Call(c.builtin, {Val(c.in)}).Real(), c.out) << c.builtin << " " << c.in;
}

// Without memory for the new callback's holder or its arguments the source keeps its whole old
// configuration, whichever request finds none.
TEST_F(TimeSourceTest, AReconfigurationWithoutMemoryLeavesTheSourceAsItWas) {
  int32_t id = -1;
  // Looks the source up again on each use, because the first step below clears the tree and builds
  // a new source, so a kept pointer would dangle. With no child under the root the result is null.
  const auto source = [&] {
    CTimeSource* root = TimeSource_Root(TIMESOURCE_GAME);
    return root->ChildCount() ? root->Child(0) : nullptr;
  };
  // Built once outside the steps, so creating this array is no part of the reconfiguration being
  // tested.
  const Val args = Array({Val(7), Val(8)});
  EXPECT_GT(ExpectWholeOrAsItWas({[&] {
                                    TimeSource_Clear();
                                    // The old configuration is period 5, 2 repetitions and 1
                                    // argument; the new one is 3, 4 and 2. All three values
                                    // differ, so a source changed halfway would show in the text
                                    // that the third step returns.
                                    id = Create(TIMESOURCE_GAME, 5, TIMESOURCE_FRAMES, {Array({Val(1)}), Val(2)});
                                  },
                                  [&] {
                                    try {
                                      Call("time_source_reconfigure",
                                           {Id(id), Val(3), Val(TIMESOURCE_FRAMES), Val(probeIndex), args, Val(4)});
                                    } catch (const TdBDLException&) {
                                      // Tells the helper that the attempt failed, in which case
                                      // the source must still read as it did before it.
                                      return false;  // the runtime error of a configuration without memory
                                    }
                                    return source()->period == 3;
                                  },
                                  [&] {
                                    const CConfigurableTimeSource* s = source();
                                    return "period " + std::to_string(s->period) + " reps " + std::to_string(s->reps) +
                                           " arguments " + std::to_string(s->argCount);
                                  },
                                  [] { TimeSource_Clear(); }}),
            0u);
}

}  // namespace
