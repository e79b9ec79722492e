// The debug overlay's model without drawing: its switches and builtins, the frame's phases and
// the FPS history, the log console (bounded text, history, completion, commands), and the
// controls of debug views reading and writing the game's variables, with a section's copy and
// paste as JSON.
#include <cfloat>
#include <cmath>
#include <string>

#include "runtime/code/builtins.h"
#include "runtime/core/console.h"
#include "runtime/core/overlay_switches.h"
#include "runtime/core/variable_ids.h"
#include "runtime/debug/debug_view_builtins.h"
#include "runtime/debug/debug_views.h"
#include "runtime/debug/overlay/audio_plot.h"
#include "runtime/debug/overlay/debug_controls.h"
#include "runtime/debug/overlay/debug_log.h"
#include "runtime/debug/overlay/fps_history.h"
#include "runtime/debug/overlay/overlay_builtins.h"
#include "runtime/debug/overlay/overlay_frame.h"
#include "runtime/language/language.h"
#include "runtime/resources/resources.h"
#include "tests/graphics/builtin_calls.h"
#include "tests/support/object_world.h"

namespace {

// Drives the debug overlay's model directly, with no window or drawing. Each test begins with
// cleared views, switches, log and builtin table, because the code under test keeps that state
// globally. Builtins called by name change the overlay's flag words, console text reaches the log
// through a hook, and controls reach game variables through integer slots in a reference table.
// Helpers wrap a value in a struct member and return its slot, so a test can edit through a
// control and then read the variable back through the same slot.
class OverlayTest : public ObjectWorld {
 protected:
  void SetUp() override {
    ObjectWorld::SetUp();
    DebugViews_Reset();
    DebugOverlay_ResetSwitches();
    DebugOverlay_ResetForTests();
    // The table is emptied before the four registrations, so lookups of names such as abs or
    // string_length see these builtins and nothing left by an earlier test.
    BuiltinFunction_Clear();
    Language_RegisterBuiltins();
    Resource_RegisterBuiltins();
    DebugView_RegisterBuiltins();
    DebugOverlay_RegisterBuiltins();
    DebugLog_Clear();
    // The hook goes in last, after the log is cleared, so text printed during setup cannot appear
    // in a test's expected log.
    Console_SetTextHook(DebugOverlay_CaptureLogText);
  }
  void TearDown() override {
    // Unhooked first, so anything printed while the rest is torn down cannot refill the log. The
    // object world goes last because the views' controls refer to values living in it.
    Console_SetTextHook(nullptr);
    DebugLog_Clear();
    DebugViews_Reset();
    DebugOverlay_ResetSwitches();
    BuiltinFunction_Clear();
    ObjectWorld::TearDown();
  }
  // A fresh struct held by the global object (so the world's end frees it with what it holds),
  // and a reference to its member `name` holding `value`.
  int32_t MemberRef(const char* name, const RValue& value, TdObjectBase** owner = nullptr) {
    TdObjectBase* s = NewStruct();
    // The counter gives each struct its own global member (held_0, held_1 and so on). With one
    // shared name, a second call would replace the first struct and leave its reference without an
    // owner.
    Store(global, ("held_" + std::to_string(held_++)).c_str(), s);
    s->SetMemberValue(name, value, MEMBER_ATTR_ALL);
    if (owner) *owner = s;
    // The name serves both as the reference's label and as the variable it resolves to;
    // kDbgNoIndex makes it stand for the whole member and not an array element.
    return DbgRef_Create(name, s, Variable_GetOrAddId(name), kDbgNoIndex);
  }
  int32_t RealRef(const char* name, double v, TdObjectBase** owner = nullptr) {
    RValue r;
    r.flags = 0;
    r.ConstructFromDouble(v);
    return MemberRef(name, r, owner);
  }
  int held_ = 0;
  // The caller owns what comes back: an array or string must be released with FreeIfOwning, while
  // numbers need nothing. A failed read is recorded as a test failure, but the unset value is
  // still returned.
  static RValue Read(int32_t slot) {
    RValue v;
    v.ConstructUnset();
    v.flags = 0;
    EXPECT_TRUE(DbgRef_Read(slot, &v));
    return v;
  }
  static DbgControl Control(DbgControlKind kind, int32_t ref) {
    DbgControl c{kind};
    c.ref = ref;
    return c;
  }
  // The log lines printed since the log was cleared.
  static std::string RunAndLog(const char* line) {
    // Clearing first means the returned text is just what this one line produced, including its
    // echo after the > sign.
    DebugLog_Clear();
    DebugLog_RunLine(line);
    return DebugLog_Copy();
  }
};

TEST_F(OverlayTest, SwitchesFollowTheBuiltins) {
  EXPECT_EQ(CallReal("is_debug_overlay_open"), 0);
  CallReal("show_debug_overlay", {1});
  EXPECT_EQ(DebugOverlayFlags, OVERLAY_SHOWN | OVERLAY_FPS);
  EXPECT_EQ(DebugOverlayMinimised & OVERLAY_FPS, OVERLAY_FPS) << "the FPS window starts collapsed";
  EXPECT_EQ(CallReal("is_debug_overlay_open"), 1);
  // The 9 and -2 are out of range on purpose: the scale is held at 4 and the alpha at 0.
  CallReal("show_debug_overlay", {1, 0, 9, -2});
  EXPECT_EQ(DebugOverlayMinimised & OVERLAY_FPS, 0u) << "show_debug_overlay(true, false) expands it";
  EXPECT_EQ(DebugOverlayScale, 4.0f);
  EXPECT_EQ(DebugOverlayAlpha, 0.0f);
  CallReal("show_debug_log", {1});
  EXPECT_EQ(DebugOverlayFlags & OVERLAY_LOG, OVERLAY_LOG);
  // Being open depends on the OVERLAY_SHOWN bit and not on the window bits, so the FPS bit can
  // stay set while the overlay reports itself closed.
  CallReal("show_debug_log", {0});
  EXPECT_EQ(CallReal("is_debug_overlay_open"), 0) << "hiding the log hides the whole overlay";
  EXPECT_EQ(DebugOverlayFlags & OVERLAY_FPS, OVERLAY_FPS) << "the FPS window stays open for next time";
}

TEST_F(OverlayTest, WindowsSyncAndStoreTheirBits) {
  BdDebugWindowBase log("Log", OVERLAY_LOG);
  DebugOverlayFlags = OVERLAY_SHOWN | OVERLAY_LOG;
  // The flag word and the window's own visible field are two copies. SyncVisible copies the bit
  // into the field, and a change to the field, such as a close button makes, reaches the word only
  // through StoreVisible.
  log.SyncVisible();
  EXPECT_TRUE(log.visible);
  log.RecordMinimised(true);
  EXPECT_EQ(DebugOverlayMinimised, OVERLAY_LOG);
  log.visible = false;  // closed with its close button
  log.StoreVisible();
  EXPECT_EQ(DebugOverlayFlags, OVERLAY_SHOWN) << "the overlay bit is never touched";
}

TEST_F(OverlayTest, PhasesAreBoundedAndTotalGivesTheFrameRate) {
  DebugOverlay_BeginFrame();
  // Total takes the first slot when the frame begins, so 1,023 of these phases are stored and the
  // other 77 find no room.
  for (int i = 0; i < 1100; ++i) DebugOverlay_BeginPhase(0xff00ff00u, "Nested");
  const FramePhases& p = DebugOverlay_Phases();
  EXPECT_EQ(p.count, kMaxFramePhases) << "Total and 1,023 more";
  EXPECT_STREQ(p.phase[0].name, "Total");
  EXPECT_EQ(p.phase[0].colour, PHASE_COLOUR_TOTAL);
  // Phases that found no slot are ended as well, so begins and ends stay paired and Total is still
  // the one left for EndFrame to close.
  for (int i = 0; i < 1100; ++i) DebugOverlay_EndPhase();
  DebugOverlay_EndFrame();
  const double total = double(p.phase[0].end - p.phase[0].start);
  EXPECT_EQ(DebugOverlay_FrameNumber(), 1u);
  // Phase times are in microseconds, so a total of 250 would give 4,000 frames a second. A frame
  // shorter than one clock tick has a total of 0 and reports infinity, which is why both outcomes
  // are accepted.
  if (total > 0)
    EXPECT_FLOAT_EQ(DebugOverlay_FpsReal(), float(1000000.0 / total));
  else
    EXPECT_TRUE(std::isinf(DebugOverlay_FpsReal()));
  // A phase begun outside a frame begins one; an end with none open does nothing.
  DebugOverlay_EndPhase();
  DebugOverlay_BeginPhase(0xff0000ffu, "Update");
  EXPECT_EQ(p.count, 2);
  EXPECT_TRUE(p.frameBegun);
  // Update was never ended by the test; EndFrame has to close it together with Total, or the next
  // frame would start at a nonzero depth.
  DebugOverlay_EndFrame();
  EXPECT_EQ(p.depth, 0);
}

// Builds a frame from durations, the first being the total. The others lie end to end from 0,
// since only they advance the position: {10000, 4000, 5000} gives 0 to 10000, then 0 to 4000 and
// 4000 to 9000.
FramePhases PhasesOf(std::initializer_list<int64_t> micros) {
  FramePhases p{};
  int64_t at = 0;
  for (int64_t d : micros) {
    p.phase[p.count] = {at, at + d, 0xffffffffu, "phase"};
    ++p.count;
    if (p.count > 1) at += d;
  }
  return p;
}

TEST_F(OverlayTest, FpsHistoryStacksPhasesAndOnlyRaisesItsLimit) {
  FpsHistory h;
  // Microseconds become seconds. The total stands alone at 0.010, and the phases after it
  // accumulate: 0.004, then 0.004 + 0.005 = 0.009.
  h.AddFrame(PhasesOf({10000, 4000, 5000}), 0.016f);
  ASSERT_EQ(h.historyCount, 3);
  EXPECT_FLOAT_EQ(h.history[0].data[0].y, 0.010f);
  EXPECT_FLOAT_EQ(h.history[1].data[0].y, 0.004f);
  EXPECT_FLOAT_EQ(h.history[2].data[0].y, 0.009f) << "stacked: Update then Update + Draw";
  EXPECT_FLOAT_EQ(float(h.yMax), 0.01f);
  // The total here is 0.05 s, above the 1/30 s cut-off of about 0.033, so one long stall does not
  // flatten the rest of the plot.
  h.AddFrame(PhasesOf({50000, 20000, 30000}), 0.05f);
  EXPECT_FLOAT_EQ(float(h.yMax), 0.01f) << "a frame slower than 1/30 s leaves the axis";
  // Two phases arrive where three series existed, so the old points can no longer be matched to
  // series and each new one starts with a single point.
  h.AddFrame(PhasesOf({1000, 500}), 0.016f);
  ASSERT_EQ(h.historyCount, 2) << "a new phase count rebuilds the history";
  EXPECT_EQ(h.history[0].data.size(), 1u);
  EXPECT_FLOAT_EQ(float(h.yMax), 0.01f) << "and the limit never shrinks";
}

TEST_F(OverlayTest, ScrollingBufferOverwritesItsOldestPoint) {
  ScrollingBuffer b;
  for (int i = 0; i < ScrollingBuffer::kMaxSize + 1; ++i) b.AddPoint(float(i), float(i));
  EXPECT_EQ(b.data.size(), size_t(ScrollingBuffer::kMaxSize));
  EXPECT_EQ(b.data[0].x, float(ScrollingBuffer::kMaxSize)) << "the 2,001st point replaces the first";
  EXPECT_EQ(b.offset, 1);
  // Oldest counts from offset, not from slot 0. With offset 1, index 0 reads point 1, and the last
  // index wraps round to slot 0, which holds the newest point.
  for (int i = 0; i < ScrollingBuffer::kMaxSize; ++i) EXPECT_EQ(b.Oldest(i).x, float(i + 1)) << i;
}

// ---- log ----

TEST_F(OverlayTest, LogDropsWholeOldestLinesPastItsBound) {
  const std::string line(99, 'a');
  for (int i = 0; i < 103; ++i) DebugOverlay_CaptureLogText((std::to_string(i % 10) + line + "\n").c_str());
  std::string log = DebugLog_Copy();
  EXPECT_LE(log.size(), kLogLimit);
  EXPECT_EQ(log.size() % 101, 0u) << "only whole lines go";
  // Each message past the bound drops what it must: 102 and 103 lines each drop one.
  EXPECT_EQ(log.substr(0, 100), "2" + line) << "the first remaining line is intact";
  // Mixed line breaks count once each; a text without a break stays until one comes.
  DebugLog_Clear();
  DebugOverlay_CaptureLogText("one\r\ntwo\n\rthree\r");
  // The first text is 16 characters long, which puts the log at the limit plus 4. The break after
  // "one" ends at 5, so 5 characters go and the log is left one below the limit.
  DebugOverlay_CaptureLogText(std::string(kLogLimit - 12, 'x').c_str());  // 4 over the bound
  EXPECT_EQ(DebugLog_Copy().substr(0, 3), "two") << "one and its CR LF went";
  // Measured on what the first drop left, the log is now 5 over. The LF CR after "two" ends at
  // exactly 5, and a cut needs a break ending beyond the excess, so it moves on to the CR ending
  // at 11.
  DebugOverlay_CaptureLogText("zzzzzz");  // 10 over: the break ending at 5 is not past it
  EXPECT_EQ(DebugLog_Copy().substr(0, 1), "x") << "two, LF CR and three, CR went too";
  DebugLog_Clear();
  // With no break there is nowhere to cut, so kLogLimit is not a ceiling on what DebugLog_Copy
  // returns, and a buffer must not be sized by it.
  DebugOverlay_CaptureLogText(std::string(kLogLimit + 50, 'y').c_str());
  EXPECT_EQ(DebugLog_Copy().size(), kLogLimit + 50);
}

TEST_F(OverlayTest, HistoryWrapsBothWays) {
  LogHistory h;
  // An empty history returns null, so a caller has to check before using the result as text.
  EXPECT_EQ(h.Up(), nullptr);
  for (const char* c : {"a", "b", "c"}) h.Add(c);
  std::string seen;
  for (int i = 0; i < 4; ++i) seen += h.Up();
  EXPECT_EQ(seen, "cbac");
  EXPECT_STREQ(h.Down(), "a") << "down from the newest wraps to the oldest";
  // Without a position, Down starts at the newest entry just as Up does; the wrap to "a" above
  // happened because the position was already on "c".
  h.ResetPosition();
  EXPECT_STREQ(h.Down(), "c");
}

TEST_F(OverlayTest, CompletionPrefersPrefixesThenShorterNames) {
  // The word sits in the middle of string_length, so candidates are found by a match anywhere in a
  // name and not only at its start.
  const std::vector<std::string> c = DebugLog_BuildCandidates("ring_le");
  ASSERT_FALSE(c.empty());
  EXPECT_EQ(c[0], "string_length");
  struct Case {
    const char *a, *b, *word;
    bool before;
  } cases[] = {
      {"ds_list_add", "my_ds_list", "ds_li", true},  // beginning with the word first
      {"ds_list_clear", "ds_list_add", "ds_li", false},  // then shorter
      {"ds_list_add", "ds_list_set", "ds_li", true},  // then bytes
      {"zz_ab", "ab_long_name", "ab", false},
  };
  // The three rules apply strictly in order: zz_ab is shorter than ab_long_name yet loses, because
  // only the latter begins with "ab". Length counts next, and byte order settles equal lengths.
  for (const Case& k : cases) EXPECT_EQ(DebugLog_CandidateBefore(k.a, k.b, k.word), k.before) << k.a << " " << k.b;
}

TEST_F(OverlayTest, PopupChoiceReplacesTheWordThenEnterRunsTheLine) {
  LogInput in;
  std::string line = "string_length s";
  int cursor = int(line.size());
  in.Complete(line, cursor);
  EXPECT_FALSE(in.popupOpen) << "a one-letter word is not completed";
  line = "abs st";
  cursor = int(line.size());
  in.Complete(line, cursor);
  ASSERT_TRUE(in.popupOpen);
  // Three candidates are needed so that two steps down land on index 2 without reaching the end of
  // the list.
  ASSERT_GE(in.candidates.size(), 3u);
  in.Navigate(false, line, cursor);
  in.Navigate(false, line, cursor);
  EXPECT_EQ(in.highlighted, 2);
  // Copied because picking closes the pop-up, after which the candidate list need not hold this
  // entry any more.
  const std::string third = in.candidates[2];
  EXPECT_FALSE(in.Enter(line)) << "Enter with the pop-up open only picks";
  // Enter only records the choice; Always applies it to the line, replacing the word at the cursor
  // ("st") and leaving "abs " in front of it.
  in.Always(line, cursor);
  EXPECT_EQ(line, "abs " + third);
  EXPECT_FALSE(in.popupOpen);
  in.Navigate(true, line, cursor);  // empty history: the line stays
  EXPECT_EQ(line, "abs " + third);
  std::string escaped = line;
  // With the pop-up already closed, Escape clears the line itself. A copy is passed so that the
  // checked line stays as it was.
  in.Escape(escaped, cursor);
  EXPECT_TRUE(escaped.empty());
}

TEST_F(OverlayTest, TokenizeKeepsQuotedTexts) {
  struct Case {
    const char* line;
    std::vector<std::string> tokens;
  } cases[] = {
      {"show_debug_message \"two words\"", {"show_debug_message", "two words"}},
      {"  a\tb  ", {"a", "b"}},
      {"x say\"q r\"s", {"x", "say\"q r\"s"}},
      {"   ", {}},
  };
  for (const Case& k : cases) {
    // Tokenize wants a writable buffer, so the literal is copied, and the copy has to stay alive
    // while the tokens are read. A quote opening a token is stripped; one in mid-token stays in
    // the text but still protects the space inside it.
    std::string copy = k.line;
    std::vector<std::string> got;
    for (char* t : DebugLog_Tokenize(copy.data())) got.emplace_back(t);
    EXPECT_EQ(got, k.tokens) << k.line;
  }
}

// Raises the kind of error value the log has to print: a struct with a message text and a
// stacktrace array of texts. Locals are released once stored in the struct, but the struct itself
// is not, since it travels in the exception to whoever catches it.
void ThrowingBuiltin(RValue&, CInstance*, CInstance*, int, RValue*) {
  TdBDLException e;
  e.value.v64 = 0;
  e.value.flags = 0;
  TdObjectBase* s = Objects().createStruct(&e.value);
  RValue text;
  text.ConstructUndefined();
  RValue::InitString(text, "it broke");
  Objects().setMember(s, "message", &text, 0);
  RValue::FreeIfOwning(text);
  RValue trace;
  trace.ConstructUndefined();
  Objects().createArray(&trace, 2);
  for (int i = 0; i < 2; ++i) {
    RValue frame;
    frame.ConstructUndefined();
    RValue::InitString(frame, i == 0 ? "script a, line 3" : "script b, line 9");
    Objects().setElement(&trace, i, &frame);
    RValue::FreeIfOwning(frame);
  }
  Objects().setMember(s, "stacktrace", &trace, 0);
  RValue::FreeIfOwning(trace);
  throw e;
}

TEST_F(OverlayTest, CommandsRunBuiltinsAndReportErrors) {
  const BuiltinFunctionEntry kThrow[] = {{"throwing_thing", ThrowingBuiltin, 0}};
  BuiltinFunction_RegisterTable(kThrow);
  struct Case {
    const char* line;
    const char* log;
  } cases[] = {
      {"abs -3", ">abs -3\n3\n"},
      {"string_length \"two words\"", ">string_length \"two words\"\n9\n"},
      {"string_length true", ">string_length true\n1\n"},  // a bool, whose text is "1"
      {"no_such_thing 1 2", ">no_such_thing 1 2\nERROR : unknown command \"no_such_thing\"\n"},
      {"throwing_thing", ">throwing_thing\nERROR : it broke\nscript a, line 3\nscript b, line 9\n\n"},
  };
  // Every result follows an echo of the command. Arguments are converted by their look: -3 becomes
  // a number, true a bool, and quoted words one text of 9 characters. An error prints its message,
  // then each trace entry on its own line, then an empty line.
  for (const Case& k : cases) EXPECT_EQ(RunAndLog(k.line), k.log) << k.line;
  EXPECT_EQ(RunAndLog("   "), "") << "a blank line runs nothing";
}

// ---- references and controls ----

TEST_F(OverlayTest, ReferencesFollowTheirIndexAndFailOnceTheOwnerIsGone) {
  TdObjectBase* owner = nullptr;
  const int32_t list = RealRef("list", 0, &owner);
  RValue arr;
  arr.ConstructUndefined();
  Objects().createArray(&arr, 2);
  ASSERT_TRUE(DbgRef_Write(list, arr));
  RValue::FreeIfOwning(arr);
  const int32_t pick = RealRef("pick", 1);
  // This reference stores the slot of pick and not its current value, whereas the next one is
  // fixed at element 3.
  const int32_t byRef = DbgRef_CreateIndexedByRef(list, pick);
  const int32_t third = DbgRef_CreateElement(list, 3);

  RValue v;
  v.flags = 0;
  v.ConstructFromDouble(7);
  EXPECT_TRUE(DbgRef_Write(third, v)) << "writing past the end grows the array";
  RValue whole = Read(list);
  ASSERT_EQ(whole.Kind(), VALUE_ARRAY);
  // The array began with 2 elements, and writing element 3 extends it to 4.
  EXPECT_EQ(whole.pArray->length, 4);
  RValue::FreeIfOwning(whole);
  v.ConstructFromDouble(5);
  ASSERT_TRUE(DbgRef_Write(byRef, v));  // element 1
  RValue p;
  p.flags = 0;
  p.ConstructFromDouble(3);
  // Moving pick from 1 to 3 redirects byRef to the element that was set to 7, with no change to
  // byRef itself.
  DbgRef_Write(pick, p);
  EXPECT_EQ(Read(byRef).AsReal(), 7) << "the index is read again every time";
  p.ConstructFromDouble(1);
  DbgRef_Write(pick, p);
  EXPECT_EQ(Read(byRef).AsReal(), 5);

  const int32_t gone = DbgRef_Create("hp", owner, Variable_GetOrAddId("hp"), kDbgNoIndex);
  // What the collector does to a weak reference when it frees the target.
  DbgRef_Get(gone)->owner->target = nullptr;
  RValue out;
  out.ConstructUnset();
  EXPECT_FALSE(DbgRef_Read(gone, &out));
  EXPECT_FALSE(DbgRef_Write(gone, v));
  // Slots count from 0 and this was the last one made, so the count is its number plus one. Dead
  // references keep their slot, so slot numbers held by controls never shift.
  EXPECT_EQ(DbgRef_Count(), gone + 1) << "the reference stays in the table";
}

TEST_F(OverlayTest, ControlsShowAndWriteTheirValues) {
  TdObjectBase* s = nullptr;
  // Check box: values above 0.5 are true; an edit writes a bool.
  const DbgControl box = Control(DBG_CHECKBOX, RealRef("flag", 0.7, &s));
  bool ticked = false;
  EXPECT_TRUE(DbgCheckBox_Get(box, &ticked));
  EXPECT_TRUE(ticked);
  DbgCheckBox_Set(box, false);
  RValue r = Read(box.ref);
  EXPECT_EQ(r.Kind(), VALUE_BOOL);
  EXPECT_EQ(r.AsReal(), 0);

  // Colour: 0xAABBGGRR; a pick writes a 64-bit integer.
  const DbgControl colour = Control(DBG_COLOUR, RealRef("tint", 255));
  float rgba[4];
  // 255 is 0x000000FF, so red is full and alpha is 0.
  DbgColour_Get(colour, rgba);
  EXPECT_EQ(rgba[0], 1.0f);
  EXPECT_EQ(rgba[3], 0.0f);
  const float green[4] = {0, 1, 0, 1};
  DbgColour_Set(colour, green);
  ASSERT_TRUE(DbgRef_Read(colour.ref, &r));  // frees what r held
  EXPECT_EQ(r.Kind(), VALUE_INT64);
  // Stored in 64 bits the value stays positive; as a signed 32-bit integer, full alpha would make
  // it negative.
  EXPECT_EQ(r.v64, 0xff00ff00LL);

  // Drop-down from an item text.
  DbgControl byText = Control(DBG_DROP_DOWN_SPEC, RealRef("mode", 1));
  byText.text = "low,mid,high:10";
  int selected = -1;
  DbgDropDown_Get(byText, &selected);
  EXPECT_EQ(selected, 1);
  // The argument is the position in the list, but what gets written is that item's value, here 10.
  DbgDropDown_Choose(byText, 2);
  EXPECT_EQ(Read(byText.ref).AsReal(), 10);
  const DbgDropDownItems items = DbgDropDown_ParseItems("a,b:5,c");
  // An item without a number takes the previous value plus one, starting at 0, so c follows b:5 as
  // 6.
  EXPECT_EQ(items.itemValues, (std::vector<int64_t>{0, 5, 6}));
  EXPECT_EQ(items.names, (std::vector<std::string>{"a", "b", "c"}));

  // Drop-down from lists: a value not in the list shows the first entry.
  DbgControl list = Control(DBG_DROP_DOWN, RealRef("speed", 99));
  // NaN marks an entry whose value is a text, taken from valueTexts at the same position. Choosing
  // it therefore writes a string, and the later read has to match by text.
  list.values = {1, 2, std::nan("")};
  list.valueTexts = {"", "", "fast"};
  list.names = {"one", "two", "fast"};
  DbgDropDown_Get(list, &selected);
  EXPECT_EQ(selected, 0);
  DbgDropDown_Choose(list, 2);
  ASSERT_TRUE(DbgRef_Read(list.ref, &r));  // frees what r held
  ASSERT_EQ(r.Kind(), VALUE_STRING);
  EXPECT_STREQ(RValue::GetString(r), "fast");
  DbgDropDown_Get(list, &selected);
  EXPECT_EQ(selected, 2);
  RValue::FreeIfOwning(r);

  // Sliders write reals; the integer slider truncates what it shows.
  const DbgControl slider = Control(DBG_SLIDER_INT, RealRef("level", 3.9));
  int level = 0;
  DbgSliderInt_Get(slider, &level);
  EXPECT_EQ(level, 3);
  DbgSlider_Set(slider, 4);
  EXPECT_EQ(Read(slider.ref).Kind(), VALUE_REAL);

  // Text input shows a number as text and writes a string.
  const DbgControl input = Control(DBG_TEXT_INPUT, RealRef("count", 12));
  std::string text;
  DbgTextInput_Get(input, &text);
  EXPECT_EQ(text, "12");
  DbgTextInput_Set(input, "13");
  ASSERT_TRUE(DbgRef_Read(input.ref, &r));  // frees what r held
  EXPECT_EQ(r.Kind(), VALUE_STRING);
  RValue::FreeIfOwning(r);

  // A reference that cannot be read: fallback values, disabled, nothing written.
  const DbgControl dead = Control(DBG_COLOUR, 12345);
  // The output is filled in even when the read fails, so a caller can draw the control without
  // checking the result first.
  EXPECT_FALSE(DbgColour_Get(dead, rgba));
  EXPECT_EQ(rgba[0] + rgba[1] + rgba[2] + rgba[3], 4.0f) << "opaque white";
  EXPECT_EQ(DbgControl_ValueText(12345), "Unable to evaluate");
  EXPECT_FALSE(DbgTextInput_Get(dead, &text));
  EXPECT_EQ(text, "0");
}

TEST_F(OverlayTest, ButtonsNeedSomethingCallable) {
  RValue text;
  text.ConstructUndefined();
  RValue::InitString(text, "not a function");
  const DbgControl b = Control(DBG_BUTTON, MemberRef("action", text));
  RValue::FreeIfOwning(text);
  EXPECT_FALSE(DbgButton_Enabled(b));
  // A click only queues the action, and RunQueued performs it later, so a disabled button must be
  // stopped before it enters the queue.
  DbgButton_Click(b);  // nothing queued
  DbgButton_RunQueued();
  int abs = -1;
  ASSERT_TRUE(BuiltinFunction_Find("abs", &abs));
  // A builtin's plain number counts as callable, so an ordinary real variable can serve as a
  // button's action.
  const DbgControl callable = Control(DBG_BUTTON, RealRef("call", abs));
  EXPECT_TRUE(DbgButton_Enabled(callable));
}

TEST_F(OverlayTest, FirstControlMakesViewAndSectionAndOpensTheOverlay) {
  RValue v;
  v.flags = 0;
  v.ConstructFromDouble(1);
  const int32_t ref = MemberRef("speed", v);
  ASSERT_EQ(CallError("dbg_slider", {Arg::Ref(ref, REFTYPE_DBGREF), 0, 10}), "");
  EXPECT_EQ(DebugOverlayFlags, OVERLAY_SHOWN | OVERLAY_VIEWS);
  ASSERT_EQ(DbgView_All().size(), 1u);
  EXPECT_EQ(DbgView_All()[0]->name, "Default");
  ASSERT_EQ(DbgView_All()[0]->sections.size(), 1u);
  EXPECT_EQ(DbgView_All()[0]->sections[0]->name, "Default");
  Result first, second, here;  // pointer results
  CallInto(first, "dbg_view", {"First", 1});
  CallInto(second, "dbg_view", {"Second", 1});
  CallInto(here, "dbg_section", {"Here"});
  // The views are now Default, First and Second at 0, 1 and 2, so "Here" belongs to Second and
  // First stays empty.
  EXPECT_EQ(DbgView_All()[2]->sections.size(), 1u) << "a section goes to the last view";
  EXPECT_TRUE(DbgView_All()[1]->sections.empty());
}

TEST_F(OverlayTest, SectionCopiesAndPastesItsValuesAsJson) {
  DBGSection section;
  section.controls.push_back(Control(DBG_SLIDER, RealRef("x", 12.5)));
  RValue f;
  f.flags = 0;
  f.ConstructFromBool(true);
  section.controls.push_back(Control(DBG_CHECKBOX, MemberRef("flag", f)));
  section.controls.push_back(Control(DBG_BUTTON, RealRef("go", 0)));  // copies nothing
  const std::string json = DbgSection_CopyJson(section);
  EXPECT_NE(json.find("\"x\""), std::string::npos) << json;
  EXPECT_NE(json.find("12.5"), std::string::npos) << json;
  EXPECT_NE(json.find("\"flag\""), std::string::npos) << json;
  EXPECT_EQ(json.find("\"go\""), std::string::npos) << json;
  EXPECT_NE(json.find('\n'), std::string::npos) << "pretty-printed";

  // Both values are changed after the copy, so the paste has something to restore and cannot pass
  // by doing nothing.
  DbgSlider_Set(section.controls[0], 1);
  DbgCheckBox_Set(section.controls[1], false);
  EXPECT_TRUE(DbgSection_PasteJson(section, json.c_str()));
  EXPECT_EQ(Read(section.controls[0].ref).AsReal(), 12.5);
  const RValue flag = Read(section.controls[1].ref);
  EXPECT_TRUE(RValue_ToBool(&flag));

  // The top level must be a JSON object: an array is refused although it is valid JSON, and
  // neither refusal touches the controls.
  EXPECT_FALSE(DbgSection_PasteJson(section, "[1, 2]"));
  EXPECT_FALSE(DbgSection_PasteJson(section, "not json"));
  EXPECT_TRUE(DbgSection_PasteJson(section, "{\"nobody\": 3}")) << "unknown keys are ignored";
  EXPECT_EQ(Read(section.controls[0].ref).AsReal(), 12.5);

  // A key escaped as a surrogate pair names the control of that code point (U+1DA00).
  DBGSection named;
  named.controls.push_back(Control(DBG_SLIDER, RealRef("\xF0\x9D\xA8\x80", 1)));
  // The pair has to be joined into one code point before the name is compared: 0x36 shifted left
  // by 10 is 0xD800, plus 0x200, plus 0x10000 gives 0x1DA00. Encoding each half on its own would
  // not match the control's four UTF-8 bytes.
  EXPECT_TRUE(DbgSection_PasteJson(named, "{\"\\ud836\\ude00\": 7}"));
  EXPECT_EQ(Read(named.controls[0].ref).AsReal(), 7);
}

// ---- audio window ----

TEST_F(OverlayTest, AudioPlotReadsInterleavedChannelsAndKeepsItsRange) {
  // The range is shared state that only widens as samples are read, so it must be reset before
  // exact limits can be checked.
  AudioPlot_ResetRange();
  AudioMixerBlock b;
  // The sample count covers both channels: 1,024 values of 2 bytes are 2,048 bytes, or 512 points
  // per channel.
  b.samples = 1024;
  b.channels = 2;
  b.bytesPerSample = 2;
  b.bytes.resize(2048);
  const int16_t loud[2] = {-32768, 16384};
  // Frame 5 of two channels begins at value 10, byte 20. Dividing by 32768 turns -32768 into -1.0
  // and 16384 into 0.5.
  memcpy(b.bytes.data() + 2 * 10, loud, 4);  // frame 5, both channels
  EXPECT_EQ(AudioPlot_PointCount(b), 512);
  EXPECT_EQ(AudioPlot_Sample(b, 0, 5), -1.0f);
  EXPECT_EQ(AudioPlot_Sample(b, 1, 5), 0.5f);
  EXPECT_EQ(AudioPlot_Sample(b, 0, 512), 0.0f) << "past the block";
  AudioMixerBlock quiet = b;
  std::fill(quiet.bytes.begin(), quiet.bytes.end(), 0);
  for (int i = 0; i < 512; ++i) AudioPlot_Sample(quiet, 0, i);
  EXPECT_EQ(AudioPlot_Range().min, -1.0f) << "silence keeps the widened range";
  EXPECT_EQ(AudioPlot_Range().max, 0.5f);
  uint32_t colour = 0;
  EXPECT_FALSE(AudioPlot_RowColour(0, &colour)) << "initial sources get no row";
  ASSERT_TRUE(AudioPlot_RowColour(3, &colour));
  EXPECT_EQ(colour, 0xff0000ffu);
}

}  // namespace
