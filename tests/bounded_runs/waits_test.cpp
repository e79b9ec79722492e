// Builtins that wait, run as a watch runs them (with a time bound of a few milliseconds) on the
// real packed game: connects of every socket kind to a loopback listener whose backlog is full
// and to one that takes the connection and never answers (the connection's handshake, the
// WebSocket upgrade, TLS), a name lookup the name service never answers, sleep, and a video opened
// on a FIFO nobody writes, each give up once the run's time is spent: the run is stopped by its
// time bound, and the socket it made goes with it. The waits' own time-outs are set past the
// tests' hang guard, so that a run that comes back at all gave up at its bound. The watches'
// clock moves a millisecond at each read inside a builtin's call (a wait reads it once a slice of
// a millisecond) and stands still outside one: the code before the call takes none of the bound,
// and every run gives up after the same slices, however long a loaded machine keeps the thread
// from its core. No figure of the machine's speed decides. Modal dialogs and clipboard reads,
// which cannot be bounded, are refused. Outside a watch the game's own calls keep their
// time-outs: a connect waits for its peer, a lookup for its name service.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/sockets/sockets.h"
#include "runtime/core/error_report.h"
#include "runtime/files/save_area.h"
#include "runtime/net/sockets/network_settings.h"
#include "runtime/net/sockets/socket_table.h"
#include "tests/support/builtin_call.h"
#include "tests/support/fifo_releaser.h"
#include "tests/support/game_driver.h"
#include "tests/support/silent_listeners.h"
#include "tests/support/step_clock.h"
#include "tests/support/test_waits.h"
#include "tests/support/watch_runs.h"

namespace waits {
namespace {

using Clock = std::chrono::steady_clock;
double SecondsSince(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// A watch's time bound, as the debugger link gives the first watch of a service.
constexpr int64_t kBoundUs = 4000;
// The connect time-out the watches would wait for without their bound, and the sleep they ask
// for: past the hang guard, so that a run that comes back before it gave up at its bound.
constexpr int32_t kConnectTimeoutMs = kTestHangSeconds * 1000;

std::string Text(const std::string& s) { return "push.ds \"" + s + "\"\nconv.ds.v\n"; }
std::string Number(double d) { return "push.d " + std::to_string(d) + "\nconv.d.v\n"; }
// A builtin call with its arguments' texts, each pushing one value (pushed last first).
std::string Call(const char* name, const std::vector<std::string>& args) {
  std::string text;
  for (size_t i = args.size(); i-- > 0;) text += args[i];
  return text + "call.i " + name + " " + std::to_string(args.size()) + "\n";
}
// A builtin's number, for one a game script's name hides (the game's own sleep script, which
// waits by calling other builtins).
std::string BuiltinNumber(const char* name) {
  for (int i = 0; i < BuiltinFunction_Count(); ++i)
    if (strcmp(Function_GetName(BuiltinFunction_Entry(i)), name) == 0) return std::to_string(i);
  ADD_FAILURE() << "no builtin " << name;
  return "-1";
}
const char* const kAnswer = "popz.v\npush.d 1\nconv.d.v\nret.v";

// A name the injected name service holds until it is let go (or the hang guard passes), and the
// lookups that reached it.
std::atomic<bool> g_nameServiceSilent{true};
std::atomic<int> g_lookups{0};
int SilentNameService(const char* name, plat::SocketAddress* out, int room) {
  ++g_lookups;
  const Clock::time_point hang = Test_HangDeadline();
  while (g_nameServiceSilent.load() && Clock::now() < hang) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return strcmp(name, "far.invalid") == 0 && room > 0 && plat::Address_FromText("127.0.0.9", 0, 0, out) ? 1 : -1;
}

class WaitsUnderABound : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_game.Boot()) << m_game.Error();
    StepClock::Set(1000, true);
    ASSERT_TRUE(m_game.Step(2));
    m_self = m_runs.MakeSelf();
    // The network settings as a game starts with them (an earlier test of the process may have
    // left the connects not waiting), but for the connect time-out.
    m_settings = Network_Settings();
    Network_Settings() = NetworkSettings{};
    Network_Settings().connectTimeoutMs = kConnectTimeoutMs;
  }
  void TearDown() override {
    StepClock::GiveBack();
    Network_Settings() = m_settings;
    LetTheNameServiceGo();
    plat::Socket_SetResolveFunction(nullptr);
  }
  // Lets the injected name service answer, and waits for the lookups it held to end.
  static void LetTheNameServiceGo() {
    g_nameServiceSilent = false;
    const Clock::time_point hang = Test_HangDeadline();
    while (plat::Socket_ResolvesOut() > 0 && Clock::now() < hang) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(plat::Socket_ResolvesOut(), 0);
  }
  // Runs the code as a watch; whether it was answered, in *seconds how long it took (a figure
  // for the record, and for the hang guard), and in *spent what stopped it.
  bool Watch(const std::string& text, double* seconds, VMDebugSpent* spent = nullptr) {
    const Clock::time_point start = Clock::now();
    const bool answered = m_runs.Run(text, m_self, kBoundUs, spent);
    *seconds = SecondsSince(start);
    return answered;
  }

  GameDriver m_game;
  CInstance* m_self = nullptr;
  WatchRuns m_runs{"waits", 3300000};
  NetworkSettings m_settings;
};

// Connects of each socket kind that would wait for the time-out: the watch is stopped by its time
// bound before the time-out could end the wait, the socket it made goes, and a connection the
// peer took is closed.
TEST_F(WaitsUnderABound, ConnectsGiveUpOnceTheWatchsTimeIsSpent) {
  struct Row {
    const char* what;
    int type;
    const char* builtin;
    bool fullBacklog;  // else a listener that takes the connection and never answers
  };
  const Row rows[] = {
      {"a TCP connect to a full backlog", kSocketTcp, "network_connect_raw", true},
      {"a TCP connect with its handshake to a full backlog", kSocketTcp, "network_connect", true},
      {"a TCP handshake nobody answers", kSocketTcp, "network_connect", false},
      {"a WebSocket connect to a full backlog", kSocketWebSocket, "network_connect_raw", true},
      {"a WebSocket upgrade nobody answers", kSocketWebSocket, "network_connect_raw", false},
      {"a secure WebSocket's TLS handshake nobody answers", kSocketSecureWebSocket, "network_connect_raw", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    FullBacklogListener full;
    SilentListener silent;
    ASSERT_TRUE(full.Full());
    ASSERT_TRUE(silent.Ok());
    const uint16_t port = row.fullBacklog ? full.Port() : silent.Port();
    const std::string address = row.type == kSocketTcp         ? "127.0.0.1"
                                : row.type == kSocketWebSocket ? "ws://127.0.0.1/"
                                                               : "wss://127.0.0.1/";
    const int32_t sockets = SocketTable_UsedCount();
    double seconds = 0;
    VMDebugSpent spent;
    EXPECT_FALSE(Watch(Call(row.builtin, {Call("network_create_socket", {Number(row.type)}), Text(address), Number(port)}) +
                           kAnswer,
                       &seconds, &spent));
    EXPECT_TRUE(spent.outOfTime);
    EXPECT_LT(seconds, kConnectTimeoutMs / 1000.0) << "the connect waited for its time-out";
    RecordProperty(std::string("ms, ") + row.what, int(seconds * 1000));
    EXPECT_EQ(SocketTable_UsedCount(), sockets);
    if (!row.fullBacklog) {
      // The connection the listener took is closed: the peer reads its end (after what the
      // connect sent, a WebSocket's upgrade request).
      const int peer = silent.Accept();
      ASSERT_GE(peer, 0);
      EXPECT_TRUE(silent.ReadsToItsEnd(peer));
      close(peer);
    }
  }
}

// Outside a watch the game's own connect waits for its peer for the connect time-out it set.
TEST_F(WaitsUnderABound, TheGamesOwnConnectWaitsItsTimeOut) {
  Network_Settings().connectTimeoutMs = 300;
  struct Row {
    const char* what;
    const char* builtin;
    bool fullBacklog;
  };
  const Row rows[] = {
      {"a TCP connect to a full backlog", "network_connect_raw", true},
      {"a TCP handshake nobody answers", "network_connect", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    FullBacklogListener full;
    SilentListener silent;
    ASSERT_TRUE(full.Full());
    const testcall::Val socket = testcall::Call("network_create_socket", {0});
    const Clock::time_point start = Clock::now();
    const testcall::Val rc =
        testcall::Call(row.builtin, {socket, "127.0.0.1", int(row.fullBacklog ? full.Port() : silent.Port())});
    EXPECT_GE(SecondsSince(start), 0.3);
    EXPECT_LT(rc.Real(), 0);
    testcall::Call("network_destroy", {socket});
  }
}

// A lookup the name service does not answer: a watch gives it up at its bound and fails, leaving
// the lookup's thread to end by itself once the service answers; numeric text needs no lookup
// and is answered. Outside a watch, the game's lookup waits for the answer.
//
// Each lookup is counted where the watch starts it (the lookups out), and a watch that comes
// back while its lookup is still out gave it up unanswered; that the lookups' threads reached the
// name service is waited for, since each runs in its own time.
TEST_F(WaitsUnderABound, ANameLookupIsWaitedForOnlyWhileTheWatchHasTime) {
  g_nameServiceSilent = true;
  g_lookups = 0;
  plat::Socket_SetResolveFunction(SilentNameService);
  double seconds = 0;
  for (const char* builtin : {"network_resolve", "network_connect_raw"}) {
    SCOPED_TRACE(builtin);
    const std::string call = std::string(builtin) == "network_resolve"
                                 ? Call(builtin, {Text("far.invalid")})
                                 : Call(builtin, {Call("network_create_socket", {Number(0)}), Text("far.invalid"), Number(80)});
    const int out = plat::Socket_ResolvesOut();
    VMDebugSpent spent;
    EXPECT_FALSE(Watch(call + kAnswer, &seconds, &spent));
    EXPECT_EQ(plat::Socket_ResolvesOut(), out + 1)
        << "the watch started no lookup, or had its answer (out of time " << spent.outOfTime << ", of memory "
        << spent.outOfMemory << "): " << Error_LastReport();
  }
  EXPECT_TRUE(Test_WaitUntil([] { return g_lookups.load() >= 2; }));
  EXPECT_EQ(g_lookups.load(), 2);
  // Given-up lookups still out are bounded: past them a watch's lookup is refused at once.
  for (int i = 0; i < plat::kMaxResolvesOut; ++i) Watch(Call("network_resolve", {Text("far.invalid")}) + kAnswer, &seconds);
  EXPECT_EQ(plat::Socket_ResolvesOut(), plat::kMaxResolvesOut);
  EXPECT_FALSE(Watch(Call("network_resolve", {Text("far.invalid")}) + kAnswer, &seconds));
  EXPECT_EQ(plat::Socket_ResolvesOut(), plat::kMaxResolvesOut);
  // Numeric text is looked up nowhere.
  EXPECT_TRUE(Watch(Call("network_resolve", {Text("127.0.0.1")}) + kAnswer, &seconds));
  LetTheNameServiceGo();
  // The game's own lookup waits for the late answer: the service answers only once the lookup
  // has reached it, and the address is the answer's.
  g_nameServiceSilent = true;
  const int reached = g_lookups.load();
  std::thread answer([reached] {
    Test_WaitUntil([reached] { return g_lookups.load() > reached; });
    g_nameServiceSilent = false;
  });
  EXPECT_EQ(testcall::Call("network_resolve", {"far.invalid"}).Text(), "127.0.0.9");
  answer.join();
}

// sleep stops at the watch's bound, and a video opened on a FIFO nobody writes is refused without
// waiting on it (its open would wait for a writer without end, in a watch or not: a helper sees
// such a wait and lets it go), as a FIFO in the save area is by the file builtins; the game's
// own sleep sleeps its time.
TEST_F(WaitsUnderABound, SleepStopsAtTheBoundAndAFifoIsNotWaitedOn) {
  const std::filesystem::path fifo =
      std::filesystem::temp_directory_path() / ("sw_waits_fifo_" + std::to_string(getpid()));
  std::filesystem::remove(fifo);
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  double seconds = 0;
  VMDebugSpent spent;
  EXPECT_FALSE(Watch(Call(BuiltinNumber("sleep").c_str(), {Number(kConnectTimeoutMs)}) + kAnswer, &seconds, &spent));
  EXPECT_TRUE(spent.outOfTime);
  EXPECT_LT(seconds, kConnectTimeoutMs / 1000.0) << "the watch slept its whole sleep";
  {
    FifoReleaser releaser({fifo.string()});
    releaser.CallStarts();
    Watch(Call("video_open", {Text(fifo.string())}) + kAnswer, &seconds);
    releaser.CallEnds();
    EXPECT_EQ(testcall::Call("video_get_status", {}).Real(), 0);  // no video opened
    EXPECT_EQ(releaser.LetGo(), 0) << "the video's open waited on the FIFO until its other end was opened";
  }
  std::filesystem::remove(fifo);
  // The file builtins read regular files only: one in the save area is not opened.
  char saved[4096];
  ASSERT_EQ(LoadSave_ResolveSavePath(saved, sizeof saved, "wt_fifo"), 0);
  ASSERT_EQ(mkfifo(saved, 0600), 0);
  for (const char* builtin : {"file_text_open_read", "buffer_load"}) {
    SCOPED_TRACE(builtin);
    VMDebugSpent read;
    ASSERT_TRUE(m_runs.Run(Call(builtin, {Text("wt_fifo")}) + "pop.v.v global.wt_opened\npush.d 1\nconv.d.v\nret.v",
                           m_self, kBoundUs, &read))
        << "out of time " << read.outOfTime << ", of memory " << read.outOfMemory << ": " << Error_LastReport();
    EXPECT_EQ(testcall::Call("variable_global_get", {"wt_opened"}).Real(), -1);
  }
  testcall::Call("variable_global_set", {"wt_opened", 0});
  std::filesystem::remove(saved);
  const Clock::time_point start = Clock::now();
  testcall::Val ms(50), result;
  RValue* argv[] = {&ms.v};
  Code_CallBuiltin(nullptr, nullptr, &result.v, 1, std::stoi(BuiltinNumber("sleep")), argv);
  EXPECT_GE(SecondsSince(start), 0.05);
}

// Calls that wait for a person, another program or a library's own name lookup, which no bound
// can shorten, are refused in a watch (the watch fails as a refused allocation fails it);
// setting the clipboard, which does not wait, is not.
TEST_F(WaitsUnderABound, CallsThatNoBoundCanShortenAreRefused) {
  const std::string refused[] = {
      Call("show_message", {Text("m")}),
      Call("show_question", {Text("q")}),
      Call("get_string", {Text("p"), Text("d")}),
      Call("get_integer", {Text("p"), Text("1")}),
      Call("get_open_filename", {Text("*.txt"), Text("a.txt")}),
      Call("get_save_filename", {Text("*.txt"), Text("a.txt")}),
      Call("get_open_filename_ext", {Text("*.txt"), Text("a.txt"), Text(""), Text("t")}),
      Call("get_save_filename_ext", {Text("*.txt"), Text("a.txt"), Text(""), Text("t")}),
      Call("clipboard_get_text", {}),
      Call("clipboard_has_text", {}),
      // The video library looks a network source's name up itself, where no bound reaches.
      Call("video_open", {Text("http://127.0.0.1:1/clip.mkv")}),
  };
  for (const std::string& call : refused) {
    SCOPED_TRACE(call);
    double seconds = 0;
    EXPECT_FALSE(Watch(call + kAnswer, &seconds));
  }
  double seconds = 0;
  EXPECT_TRUE(Watch(Call("clipboard_set_text", {Text("x")}) + kAnswer, &seconds));
}

}  // namespace
}  // namespace waits
