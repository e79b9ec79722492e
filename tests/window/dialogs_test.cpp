// The dialogs over the null window, whose message boxes and typed keys a test answers: modal
// answers, the asynchronous queue (one open at a time, oldest first) with its async_load maps,
// the bounded answer buffer, the file prompts and the error dialog.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <signal.h>
#include <unistd.h>

#include "platform/system/system.h"
#include "platform/window/null/null_window.h"
#include "runtime/core/console.h"
#include "runtime/core/metering/metered_creations.h"
#include "runtime/core/mutex.h"
#include "runtime/input/io_state.h"
#include "runtime/core/value.h"
#include "runtime/ds/ds_map.h"
#include "runtime/window/dialogs.h"
#include "runtime/window/game_window.h"
#include "runtime/window/window_services.h"
#include "runtime/net/http_requests.h"
#include "tests/support/meter_scope.h"
#include "tests/support/test_waits.h"

namespace {

using plat::window::Event;
using plat::window::EventKind;

struct Delivered {
  int32_t subtype = 0;
  int32_t map = -1;
};

class DialogsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Window_State() = WindowState{};
    Window_SetBackend(&backend);
    ASSERT_TRUE(Window_Create(640, 480, 0));
    Dialog_Reset();
  }
  void TearDown() override {
    for (const Delivered& d : delivered)
      if (d.map >= 0) DSMap_DestroyByIndex(d.map);
    Http_FreeAll();
    Dialog_Reset();
    Window_Destroy();
    Window_SetBackend(nullptr);
    Window_State() = WindowState{};
  }
  // Types the text and presses Enter (or Escape) into the window's message queue.
  void Type(const std::u32string& text, bool accept = true) {
    Chars(text);
    Event k;
    k.kind = EventKind::KeyDown;
    k.key = accept ? 13 : 27;
    backend.events.push_back(k);
  }
  void Chars(const std::u32string& text) {
    for (char32_t c : text) {
      Event e;
      e.kind = EventKind::Char;
      e.ch = uint32_t(c);
      backend.events.push_back(e);
    }
  }
  // The asynchronous pass's part for finished requests: each delivery builds its map.
  void DeliverFinished() {
    MutexLock lock(Http_Mutex());
    for (HttpRequest* r = Http_FirstRequest(); r;) {
      HttpRequest* next = r->next;
      if (r->state == HTTP_STATE_FINISHED) {
        Http_Unlink(r);
        Delivered d;
        d.subtype = r->process(r, r->userData, &d.map);
        delivered.push_back(d);
        if (r->cleanup) r->cleanup(r);
        delete r;
      }
      r = next;
    }
  }
  static std::string Text(int32_t map, const char* key) {
    RValue k;
    RValue::InitString(k, key);
    const DSMapEntry* e = DSMap_Get(map)->Find(k);
    RValue::FreeIfOwning(k);
    return e && e->value.Kind() == VALUE_STRING ? RValue::GetString(e->value) : "<none>";
  }
  static double Real(int32_t map, const char* key) {
    RValue k;
    RValue::InitString(k, key);
    const DSMapEntry* e = DSMap_Get(map)->Find(k);
    RValue::FreeIfOwning(k);
    return e && e->value.Kind() == VALUE_REAL ? e->value.val : NAN;
  }
  plat::window::NullWindowBackend backend;
  std::vector<Delivered> delivered;
};

TEST_F(DialogsTest, ModalQueryQuestionAndCancel) {
  Chars(U"x\u00e9z\b");  // the backspace takes the z
  Type(U"!");
  std::string answer;
  ASSERT_TRUE(InputQuery_GetString("Name", "Your name?", "ab", &answer));
  EXPECT_EQ(answer, "abx\xC3\xA9!");
  Type(U"ignored", false);
  EXPECT_FALSE(InputQuery_GetString("Name", "Your name?", "ab", &answer));
  EXPECT_EQ(answer, "");
  // Nobody to answer: cancelled.
  EXPECT_FALSE(InputQuery_GetString("Name", "Your name?", "ab", &answer));

  backend.messageBoxAnswers = {1, 0};
  EXPECT_FALSE(InputQuery_ShowQuestion("Q", "Sure?"));
  EXPECT_TRUE(InputQuery_ShowQuestion("Q", "Sure?"));
  ASSERT_EQ(backend.messageBoxes.size(), 2u);
  EXPECT_EQ(backend.messageBoxes[0].buttons, (std::vector<std::string>{"Yes", "No"}));
  EXPECT_EQ(backend.messageBoxes[0].text, "Sure?");

  // A box that gives no answer (the desktop cannot show it, a stop request ended it): the answer
  // is No, and the console says why, in the back end's words where it has some.
  const struct {
    std::string why, line;
  } kUnanswered[] = {
      {"", "The message box \"Q\" could not be shown on this desktop: it counts as closed\n"},
      {"could not be shown on this desktop (the display \":9\" could not be opened: Connection refused)",
       "The message box \"Q\" could not be shown on this desktop (the display \":9\" could not be opened: "
       "Connection refused): it counts as closed\n"},
      {"was ended by a stop request", "The message box \"Q\" was ended by a stop request: it counts as closed\n"},
  };
  for (const auto& c : kUnanswered) {
    backend.messageBoxAnswers = {-1};
    backend.messageBoxWhy = c.why;
    DebugConsole().StartCapture();
    EXPECT_FALSE(InputQuery_ShowQuestion("Q", "Sure?"));
    EXPECT_EQ(DebugConsole().TakeCapture(), c.line);
  }
}

TEST_F(DialogsTest, AnswerBufferIsBoundedAtACharacterBoundary) {
  // A default of 8,192 bytes and then a two-byte character: the buffer holds 8,193 bytes, so
  // the character is cut whole.
  std::string def(8192, 'a');
  Type(U"\u00e9");
  std::string answer;
  ASSERT_TRUE(InputQuery_GetString("c", "p", def.c_str(), &answer));
  EXPECT_EQ(answer, def);
  // A default that does not fit is cut at a character boundary too.
  std::string longDefault = std::string(8192, 'b') + "\xE2\x82\xAC";  // 8,195 bytes
  Type(U"");
  ASSERT_TRUE(InputQuery_GetString("c", "p", longDefault.c_str(), &answer));
  EXPECT_EQ(answer, std::string(8192, 'b'));

  std::string s = "ab\xF0\x9F\x98\x80";
  Dialog_BoundUtf8(s, 4);
  EXPECT_EQ(s, "ab");
  s = "ab\xF0\x9F\x98\x80";
  Dialog_BoundUtf8(s, 6);
  EXPECT_EQ(s, "ab\xF0\x9F\x98\x80");
}

TEST_F(DialogsTest, AsyncDialogsOpenOneAtATimeOldestFirst) {
  backend.messageBoxAnswers = {0, 0, 0};
  const int32_t a = InputQuery_ShowMessageAsync("one", "first");
  const int32_t b = InputQuery_ShowMessageAsync("two", "second");
  const int32_t c = InputQuery_ShowMessageAsync("three", "third");
  EXPECT_NE(a, b);
  EXPECT_NE(b, c);
  // Only the first was shown; the others wait for its event.
  ASSERT_EQ(backend.messageBoxes.size(), 1u);
  EXPECT_EQ(backend.messageBoxes[0].text, "first");
  EXPECT_EQ(Dialog_QueuedCount(), 3);
  for (int round = 0; round < 3; ++round) DeliverFinished();
  ASSERT_EQ(delivered.size(), 3u);
  ASSERT_EQ(backend.messageBoxes.size(), 3u);
  EXPECT_EQ(backend.messageBoxes[2].text, "third");
  const int32_t ids[] = {a, b, c};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(delivered[i].subtype, 63);
    EXPECT_EQ(Real(delivered[i].map, "id"), ids[i]);
    EXPECT_EQ(Real(delivered[i].map, "status"), 1);
  }
  EXPECT_EQ(Dialog_QueuedCount(), 0);
}

TEST_F(DialogsTest, AsyncQueryQuestionAndLoginMaps) {
  Type(U"42");
  const int32_t q = InputQuery_GetStringAsync("c", "How many?", "");
  Window_PumpMessages();  // the frame's message step feeds the open prompt
  DeliverFinished();
  ASSERT_EQ(delivered.size(), 1u);
  const int32_t m = delivered[0].map;
  EXPECT_EQ(Real(m, "id"), q);
  EXPECT_EQ(Text(m, "result"), "42");
  EXPECT_EQ(Real(m, "value"), 42);
  EXPECT_EQ(Real(m, "status"), 1);

  backend.messageBoxAnswers = {1};
  InputQuery_ShowQuestionAsync("c", "Again?");
  DeliverFinished();
  ASSERT_EQ(delivered.size(), 2u);
  EXPECT_EQ(Text(delivered[1].map, "result"), "");
  EXPECT_EQ(Real(delivered[1].map, "value"), 0);
  EXPECT_EQ(Real(delivered[1].map, "status"), 0);

  // A login answered with an empty user name: status 0 although OK was pressed, and the
  // password still arrives. The defaults fill the fields; Tab moves to the password.
  backend.events.push_back(Event{EventKind::Char, 0, false, false, false, 8});
  backend.events.push_back(Event{EventKind::Char, 0, false, false, false, 8});
  backend.events.push_back(Event{EventKind::KeyDown, 9});
  Type(U"!");
  InputQuery_GetLoginAsync("me", "pw");
  Window_PumpMessages();
  DeliverFinished();
  ASSERT_EQ(delivered.size(), 3u);
  EXPECT_EQ(Text(delivered[2].map, "username"), "");
  EXPECT_EQ(Text(delivered[2].map, "password"), "pw!");
  EXPECT_EQ(Real(delivered[2].map, "status"), 0);

  Type(U"");
  InputQuery_GetLoginAsync("user", "secret");
  Window_PumpMessages();
  DeliverFinished();
  ASSERT_EQ(delivered.size(), 4u);
  EXPECT_EQ(Text(delivered[3].map, "username"), "user");
  EXPECT_EQ(Text(delivered[3].map, "password"), "secret");
  EXPECT_EQ(Real(delivered[3].map, "status"), 5);
}

TEST_F(DialogsTest, UnansweredAsyncDialogStaysQueued) {
  InputQuery_GetStringAsync("c", "p", "d");  // nothing typed: no answer
  DeliverFinished();
  EXPECT_TRUE(delivered.empty());
  EXPECT_EQ(Dialog_QueuedCount(), 1);
}

// The dialogs a failed bounded run (a debugger's watch) asked for are taken back: the prompt it
// opened closes, the next one waiting opens in its place, and no event comes for it.
TEST_F(DialogsTest, AFailedBoundedRunTakesBackTheDialogsItAskedFor) {
  Window_SetCaption("My Game");
  {
    MeterScope meter;
    const size_t mark = Metered_Mark();
    InputQuery_GetStringAsync("Watch's", "Who?", "");
    EXPECT_TRUE(Dialog_PromptOpen());
    Metered_Undo(mark);
  }
  EXPECT_FALSE(Dialog_PromptOpen());
  EXPECT_EQ(backend.title, "My Game");
  EXPECT_EQ(Dialog_QueuedCount(), 0);
  const int32_t game = InputQuery_GetStringAsync("Game's", "Name?", "");
  {
    MeterScope meter;
    const size_t mark = Metered_Mark();
    InputQuery_GetStringAsync("Watch's", "Who?", "");
    Metered_Undo(mark);
  }
  EXPECT_EQ(Dialog_QueuedCount(), 1);
  Type(U"x");
  Window_PumpMessages();
  DeliverFinished();
  ASSERT_EQ(delivered.size(), 1u);
  EXPECT_EQ(Real(delivered[0].map, "id"), game);
  EXPECT_EQ(Text(delivered[0].map, "result"), "x");
  {
    MutexLock lock(Http_Mutex());
    EXPECT_EQ(Http_FirstRequest(), nullptr);
  }
}

// An asynchronous prompt returns at once and takes the window's keys while the game goes on;
// once answered, the keys are the game's again and the title is back.
TEST_F(DialogsTest, AnAsyncPromptDoesNotHoldTheGameUp) {
  IO_Init();
  Window_SetCaption("My Game");
  const int32_t q = InputQuery_GetStringAsync("Name", "Who?", "");
  EXPECT_TRUE(Dialog_PromptOpen());
  EXPECT_EQ(backend.title, "Name - Who? ");
  Event a;
  a.kind = EventKind::KeyDown;
  a.key = 'A';
  backend.events.push_back(a);
  Chars(U"a");
  Window_PumpMessages();
  IO_Step();
  EXPECT_FALSE(IO_KeyDown('A'));  // the prompt's, not the game's
  EXPECT_EQ(IO_GetKeyboardString(), "");
  EXPECT_EQ(backend.title, "Name - Who? a");
  DeliverFinished();
  EXPECT_TRUE(delivered.empty());  // not answered yet
  Type(U"l");
  Window_PumpMessages();
  EXPECT_FALSE(Dialog_PromptOpen());
  EXPECT_EQ(backend.title, "My Game");
  DeliverFinished();
  ASSERT_EQ(delivered.size(), 1u);
  EXPECT_EQ(Real(delivered[0].map, "id"), q);
  EXPECT_EQ(Text(delivered[0].map, "result"), "al");
  backend.events.push_back(a);
  Window_PumpMessages();
  IO_Step();
  EXPECT_TRUE(IO_KeyDown('A'));
}

TEST_F(DialogsTest, FilePromptsAndDefaultExtension) {
  EXPECT_EQ(Dialog_DefaultExtension("Text|*.txt"), "txt");
  EXPECT_EQ(Dialog_DefaultExtension("Images|*.png;*.jpg|All|*.*"), "png;*.jpg");
  EXPECT_EQ(Dialog_DefaultExtension("no bar"), "");

  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("sw_dialogs_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  { std::FILE* f = std::fopen((dir / "old.txt").c_str(), "w"); std::fclose(f); }
  const std::string before = fs::current_path().string();

  Type(U"missing.txt");  // not there: said so, asked again
  Type(U"", true);       // the name typed before is offered again: accept... still missing
  Type(U"", false);
  backend.messageBoxAnswers = {0, 0};
  EXPECT_EQ(InputQuery_GetOpenFilename("Text|*.txt", "", dir.c_str(), "Open"), "");
  Type(U"old.txt");
  EXPECT_EQ(InputQuery_GetOpenFilename("Text|*.txt", "", dir.c_str(), "Open"), (dir / "old.txt").string());

  // Saving: the default extension is added; an existing file asks first (No: asked again).
  backend.messageBoxAnswers = {1};
  Type(U"old");
  Type(U"", false);
  EXPECT_EQ(InputQuery_GetSaveFilename("Text|*.txt", "", dir.c_str(), "Save"), "");
  Type(U"new");
  EXPECT_EQ(InputQuery_GetSaveFilename("Text|*.txt", "", dir.c_str(), "Save"), (dir / "new.txt").string());
  EXPECT_EQ(fs::current_path().string(), before);
  fs::remove_all(dir);
}

TEST_F(DialogsTest, ErrorDialog) {
  // Copy (the dialog stays), Clear (blanked), then Ignore.
  backend.messageBoxAnswers = {2, 3, 1};
  EXPECT_EQ(ErrorDialog_Show("ERROR in action", true), 0);
  EXPECT_EQ(Clipboard_GetText(), "ERROR in action");
  ASSERT_EQ(backend.messageBoxes.size(), 3u);
  EXPECT_EQ(backend.messageBoxes[2].text, " ");
  backend.messageBoxAnswers = {0};
  EXPECT_EQ(ErrorDialog_Show("fatal", false), 1);
  EXPECT_EQ(backend.messageBoxes.back().buttons, (std::vector<std::string>{"Abort", "Copy", "Clear"}));
}

// A window on a display whose run nobody watches: every dialog is answered at once, as with no
// display, none reaches the desktop and none takes the window's keys, and each one's text goes to
// standard error. Attended again, the same window puts its boxes on the desktop.
TEST_F(DialogsTest, UnattendedDialogsAnswerAtOnceAndReachNoDesktop) {
  backend.nativeHandle = &backend;  // on a display, as the SDL window is
  ASSERT_TRUE(Window_OnDisplay());
  struct Attend {
    ~Attend() { Dialog_SetUnattended(false); }
  } attend;
  Dialog_SetUnattended(true);
  Type(U"typed");
  const size_t keys = backend.events.size();
  testing::internal::CaptureStderr();
  std::string answer = "old";
  EXPECT_FALSE(InputQuery_GetString("Name", "Your name?", "ab", &answer));
  EXPECT_EQ(answer, "");
  EXPECT_TRUE(InputQuery_ShowQuestion("Q", "Sure?"));  // the first button
  EXPECT_TRUE(InputQuery_ShowMessage("M", "Hello"));
  EXPECT_FALSE(ErrorDialog_Ask("ERROR in action", true));
  EXPECT_EQ(Dialog_ErrorMessageBox("Win32 function failed"), 1);
  EXPECT_EQ(InputQuery_GetOpenFilename("", "a.txt", "/", ""), "");
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(backend.messageBoxes.empty());
  EXPECT_EQ(backend.events.size(), keys);
  for (const char* text : {"Name: Your name?\n", "Q: Sure?\n", "M: Hello\n", "ERROR in action\n",
                           "Win32 function failed\n", "Open: File name:\n"})
    EXPECT_NE(said.find(text), std::string::npos) << text << " in:\n" << said;

  Dialog_SetUnattended(false);
  backend.messageBoxAnswers = {1};
  EXPECT_FALSE(InputQuery_ShowQuestion("Q", "Sure?"));
  ASSERT_EQ(backend.messageBoxes.size(), 1u);
  EXPECT_EQ(backend.messageBoxes[0].text, "Sure?");
}

// Ctrl-C or a terminate request cancels a modal text prompt that waits for keys, on a display
// where nothing else would end it; the frame loop then ends the game. (In a process of its own:
// the stop request stays for the process's life. A prompt that kept waiting would never end:
// the null back end never blocks, so an alarm far past the child's time ends it,
// Test_EndIfHung.)
TEST_F(DialogsTest, AStopRequestCancelsAModalPrompt) {
  backend.nativeHandle = &backend;
  EXPECT_EXIT(
      {
        Test_EndIfHung();
        plat::System_CatchStopSignals();
        raise(SIGTERM);
        std::string answer = "old";
        const bool answered = InputQuery_GetString("Name", "Your name?", "ab", &answer);
        exit(!answered && answer.empty() ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace
