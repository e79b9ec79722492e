/*
 * Follows a raised error through the ways it can end: a thrown TdBDLException whose message is
 * built from the event context, a logged and shown report that starts an abort, a suppressed note,
 * or the exit code of the process. Hooks, settings and context are set before the error is raised,
 * because the report depends on them. Hooked functions answer through file-level globals, so tests
 * reset g_dialogShown and the counters before raising anything.
 */
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/core/console.h"
#include "runtime/core/memory/memory.h"
#include "tests/code/code_fixture.h"
#include "tests/support/meter_refusal.h"

namespace {

// This stub and the next know a single index and answer "?" to others, so a message built from the
// wrong context field fails the comparison.
const char* RoomName(int32_t r) { return r == 2 ? "rm_intro" : "?"; }
const char* TimelineName(int32_t t) { return t == 1 ? "tl_boss" : "?"; }
const char* EventName(int32_t, int32_t) { return "Create Event"; }
const char* ObjectName(int32_t) { return "obj_door"; }

class Errors : public CodeTest {};

TEST_F(Errors, ContextMessageByEventKind) {
  Code_Hooks().roomName = RoomName;
  Code_Hooks().timelineName = TimelineName;
  Code_Hooks().eventName = EventName;
  Code_Hooks().objectName = ObjectName;
  struct Case {
    ErrorEventContext context;
    const char* longMessage;
  };
  // The first context value differs by message form. In {100000, 7, 1, 0, 2} the 7 is the time
  // step, 1 selects tl_boss and 2 is a zero-based action, printed as number 3. For shaders the
  // last flag chooses Fragment (true) or Vertex (false). The last two texts end without a newline,
  // the others with one.
  const Case cases[] = {
      {{-2, 0, -1, 2, 0, nullptr, false},
       "FATAL ERROR in Room Creation Code for room rm_intro\n\n\nboom\n"},
      {{-1, 0, -1, 0, 0, "sh_glow", true},
       "FATAL ERROR in Fragment Shader compilation\n\nShaderName: sh_glow\n\n\nboom\n"},
      {{-1, 0, -1, 0, 0, "sh_glow", false},
       "FATAL ERROR in Vertex Shader compilation\n\nShaderName: sh_glow\n\n\nboom\n"},
      {{100000, 7, 1, 0, 2, nullptr, false},
       "ERROR in\naction number 3\nat time step7\nof time line tl_boss:\n\n\nboom"},
      {{0, 0, 9, 0, 0, nullptr, false},
       "ERROR in\naction number 1\nof Create Event\nfor object obj_door:\n\n\nboom"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.longMessage);
    Error_EventContext() = c.context;
    try {
      Error_Report("%s", "boom");
      // Reached only if Error_Report returns. The failure is non-fatal, so the remaining cases
      // still run.
      ADD_FAILURE() << "no throw";
    } catch (TdBDLException& e) {
      EXPECT_EQ(testobj::MemberText(e.value.pObj, "longMessage"), c.longMessage);
      EXPECT_EQ(testobj::MemberText(e.value.pObj, "script"), "unknown");
      EXPECT_EQ(testobj::MemberText(e.value.pObj, "stacktrace"), "[  ]");
    }
  }
}

bool g_dialogShown = false;
// Starts true so that the later check for false passes only once Dialog has been handed false.
bool g_dialogWithChoice = true;
std::string g_dialogText;
bool Dialog(const char* text, bool withChoice) {
  g_dialogShown = true;
  g_dialogWithChoice = withChoice;
  g_dialogText = text;
  return false;
}

TEST_F(Errors, BeforeTheVariableTablesExistErrorsAreShownRecordedAndAbort) {
  g_dialogShown = false;
  Code_Hooks().showDialog = Dialog;
  Code_Hooks().eventName = EventName;
  Code_Hooks().objectName = ObjectName;
  Error_SetVariableTablesExist(false);
  OutputConsole().StartCapture();
  Error_Report("missing %s", "thing");  // returns: nothing is thrown before load
  std::string log = OutputConsole().TakeCapture();
  // Unlike the longMessage of a thrown event error, this text ends in a newline. The log line adds
  // another, so the captured output ends in two.
  const std::string text = "ERROR in\naction number 1\nof Create Event\nfor object obj_door:\n\n\nmissing thing\n";
  EXPECT_STREQ(Error_LastReport(), "missing thing");
  EXPECT_STREQ(Error_LastErrorText(), text.c_str());
  EXPECT_EQ(log, "ERROR!!! :: " + text + "\n");
  EXPECT_TRUE(g_dialogShown);
  EXPECT_FALSE(g_dialogWithChoice);
  // The dialog gets laid-out text with a leading rule and \r\n breaks, while Error_LastErrorText
  // keeps the plain \n form.
  const std::string head = "\r\n___________________________________________\r\nERROR in\r\naction";
  EXPECT_EQ(g_dialogText.substr(0, head.size()), head);
  EXPECT_TRUE(Error_ErrorHappened());
  EXPECT_TRUE(Error_AbortInProgress());
  // A second error while the abort is in progress shows and records nothing.
  g_dialogShown = false;
  Error_Report("second");
  EXPECT_FALSE(g_dialogShown);
  EXPECT_STREQ(Error_LastErrorText(), text.c_str());
}

TEST_F(Errors, NoErrorsOptionLogsWithoutDialog) {
  g_dialogShown = false;
  Code_Hooks().showDialog = Dialog;
  Error_Settings().noErrors = true;
  OutputConsole().StartCapture();
  // The second argument asks for an abort. With noErrors set the abort still begins; what drops
  // out is the dialog.
  Error_SetAndQuit("quiet failure", true);
  EXPECT_EQ(OutputConsole().TakeCapture(), "ERROR!!! :: quiet failure\n");
  EXPECT_FALSE(g_dialogShown);
  EXPECT_TRUE(Error_AbortInProgress());
}

TEST_F(Errors, AnAbortingErrorEndsTheGameOnce) {
  // Static, so the captureless lambda below can count in it; set to zero again because it outlives
  // a single run of the test.
  static int ends = 0;
  ends = 0;
  Code_Hooks().showDialog = Dialog;
  Code_Hooks().abortGame = [] { ++ends; };
  Error_Settings().noErrors = true;
  // False leaves the game running and starts no abort. Otherwise the next call would already be
  // ignored and the count would stay at 0.
  Error_SetAndQuit("goes on", false);
  EXPECT_EQ(ends, 0);
  Error_SetAndQuit("the end", true);
  Error_SetAndQuit("after the end", true);  // the abort in progress: nothing more
  EXPECT_EQ(ends, 1);
  Code_Hooks().abortGame = nullptr;
}

TEST_F(Errors, SuppressedReportsOnlyRecordThatAnErrorHappened) {
  Error_SetSuppressed(true);
  Error_Report("ignored %d", 1);
  EXPECT_TRUE(Error_TakeErrorWhileSuppressed());
  // Taking the flag also clears it, so the second call answers false. Error_ErrorHappened is
  // separate state and stays false throughout.
  EXPECT_FALSE(Error_TakeErrorWhileSuppressed());
  EXPECT_STREQ(Error_LastReport(), "ignored 1");
  EXPECT_FALSE(Error_ErrorHappened());
  Error_SetSuppressed(false);
  // A report longer than the 1,024-byte buffer is cut, not overrun.
  std::string longText(5000, 'x');
  // 5,000 characters come back as 1,023, which leaves one byte of the buffer for the terminator.
  EXPECT_EQ(Reported([&] { Error_Report("%s", longText.c_str()); }).size(), 1023u);
}

// With no memory at all (an exhausted heap refuses even what the error's record is granted) a
// raised error still throws with its own message: what the making of its struct reports is not
// raised again.
TEST_F(Errors, AnErrorRaisedWithoutMemoryStillThrowsItsMessage) {
  // (The exception struct's shared prototypes are made once, with the first error.)
  EXPECT_FALSE(Reported([] { Error_Report("first"); }).empty());
  try {
    // A local of the try block, so it is destroyed during unwinding, before the checks in the
    // handler run.
    MeterRefusal refusing;
    Error_Report("%s", "out of range");
    ADD_FAILURE() << "no throw";
  } catch (TdBDLException& e) {
    EXPECT_STREQ(Error_LastReport(), "out of range");
    // Suppression left on here would turn later errors into mere notes that no longer throw.
    EXPECT_FALSE(Error_IsSuppressed());
    RValue::FreeIfOwning(e.value);
  }
}

TEST(ErrorDialog, LayoutOfBreaksAndTabs) {
  struct Case {
    const char* in;
    const char* out;
  };
  // Two adjacent break characters, in whatever mix, become one \r\n, and a single one left over
  // becomes its own. Thus "\n\n" gives one break, but "\n\n\n" is a pair plus one and gives two.
  // Even empty text gets the rule.
  const Case cases[] = {
      {"", "\r\n___________________________________________\r\n"},
      {"a\r\nb", "\r\n___________________________________________\r\na\r\nb"},
      {"a\n\nb", "\r\n___________________________________________\r\na\r\nb"},
      {"a\n\rb\r\rc", "\r\n___________________________________________\r\na\r\nb\r\nc"},
      {"a\n\n\nb", "\r\n___________________________________________\r\na\r\n\r\nb"},
      {"x\ty\n", "\r\n___________________________________________\r\nx       y\r\n"},
  };
  for (const Case& c : cases) {
    char* got = Error_LayoutDialogText(c.in);
    EXPECT_STREQ(got, c.out);
    // The layout returns a newly allocated block that the caller has to release.
    MM_FREE(got);
  }
  // Many tabs: the text grows to what it needs (7 bytes per tab).
  std::string tabs(20000, '\t');
  char* got = Error_LayoutDialogText(tabs.c_str());
  // The 47 bytes are the rule line with a \r\n on both sides; with 20,000 tabs the total is
  // 140,047.
  EXPECT_EQ(strlen(got), 47u + 20000u * 7u);
  MM_FREE(got);
}

// The largest block asked of the C heap while the recording heap is installed.
size_t g_largestHeapRequest = 0;
void* LargestRecordingAlloc(size_t n) {
  if (n > g_largestHeapRequest) g_largestHeapRequest = n;
  return malloc(n);
}

TEST_F(Errors, ACaughtErrorAllocatesOnlyWhatItsTextNeeds) {
  auto raiseAndCatch = [] {
    try {
      Error_Report("%s", "out of range");
      ADD_FAILURE() << "no throw";
    } catch (TdBDLException& e) {
      EXPECT_EQ(testobj::MemberText(e.value.pObj, "message"), "out of range");
      RValue::FreeIfOwning(e.value);
    }
  };
  raiseAndCatch();  // the pools the exception struct uses are made once
  // The recorder keeps a maximum that never falls by itself, so it starts from zero after the
  // warm-up call.
  g_largestHeapRequest = 0;
  MemoryManagerHeapFunctions fns{LargestRecordingAlloc, free};
  MemoryManager_SetHeapFunctions(&fns);
  raiseAndCatch();
  MemoryManager_SetHeapFunctions(nullptr);
  // The message has 12 characters, so a fixed large buffer taken per error would break this limit.
  EXPECT_LT(g_largestHeapRequest, 4096u);

  TErrStreamConsole unused;
  // A console that was never written to must still give an empty string, since a null pointer
  // would fail this comparison.
  EXPECT_STREQ(unused.Text(), "");
}

TEST(ErrStreamConsole, GrowsPastItsFirstCapacity) {
  TErrStreamConsole c;
  std::string chunk(10000, 'q');
  for (int i = 0; i < 15; ++i) c.Output("%s", chunk.c_str());
  c.Output("%s-%d", "end", 7);
  // 15 chunks of 10,000 plus the five characters of "end-7". Reading at offset 150,000 shows that
  // output is appended, not overwritten.
  EXPECT_EQ(strlen(c.Text()), 150005u);
  EXPECT_STREQ(c.Text() + 150000, "end-7");
}

// ---- unhandled exceptions end the process ----------------------------------------------------------

int g_handlerCode = 3;
void Handler(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  // The handler sees the exception struct.
  if (argc == 1 && args[0].Kind() == VALUE_OBJECT) result = double(g_handlerCode);
}
void HandlerReturningNothing(RValue& result, CInstance*, CInstance*, int, RValue*) {
  result.SetUndefined();
}

// Must run in a child process, since it ends the one it is in. If Exception_HandleUnhandled
// returned, abort would kill the child by a signal and no ExitedWithCode check would match.
[[noreturn]] void RaiseUnhandled(TRoutine handler) {
  if (handler) {
    Value h;
    testobj::NewNativeMethod(&h, handler);
    Exception_SetUnhandledHandler(&h);
  }
  try {
    Error_Report("fatal %d", 1);
  } catch (TdBDLException& e) {
    Exception_HandleUnhandled(&e);
  }
  std::abort();
}

using UnhandledExit = CodeTest;

TEST_F(UnhandledExit, HandlerResultIsTheExitCode) {
  // In this style the child runs the test again from its start up to the death test, so the
  // changes to g_handlerCode below take effect there too.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(RaiseUnhandled(Handler), testing::ExitedWithCode(3), "");
  g_handlerCode = 0;
  EXPECT_EXIT(RaiseUnhandled(Handler), testing::ExitedWithCode(0), "");
  g_handlerCode = 3;
  // This handler never reads g_handlerCode; its undefined result is what gives code 0.
  EXPECT_EXIT(RaiseUnhandled(HandlerReturningNothing), testing::ExitedWithCode(0), "");
}

TEST_F(UnhandledExit, WithoutHandlerTheErrorIsLoggedAndTheCodeIsOne) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  auto run = [] {
    OutputConsole().SetEnabled(true);
    // The expected pattern is matched against the child's stderr, so the console has to write
    // there.
    OutputConsole().SetFile(stderr);
    Error_Settings().headless = true;
    RaiseUnhandled(nullptr);
  };
  // No name hooks are installed in this test, so the event and object names are empty in the text.
  // #{92} matches a run of 92 # characters.
  EXPECT_EXIT(run(), testing::ExitedWithCode(1),
              "ERROR!!! :: #{92}\nERROR in\naction number 1\nof \nfor object :\n\n\nfatal 1#{92}\n");
}

}  // namespace
