// The runner's debugger server as a debugger meets it: stonewake started on the game with
// -debugserver, and test clients on loopback that are slow, silent, hostile or do not read.
// Every figure here is of the real process: replies as the socket delivers them, frame
// intervals from its frame log (STONEWAKE_FRAME_LOG).
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "runtime/core/memory/memory.h"
#include "runtime/debug/debug_internal.h"
#include "runtime/debug/debug_packet.h"
#include "runtime/net/sockets/network_settings.h"
#include "tests/fuzz/debug_fuzz.h"
#include "tests/support/asleep_calls.h"
#include "tests/support/debug_client.h"
#include "tests/support/fifo_releaser.h"
#include "tests/support/loopback_port.h"
#include "tests/support/named_file_calls.h"
#include "tests/support/silent_listeners.h"
#include "tests/support/spawn_process.h"
#include "tests/support/test_waits.h"

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

using Connection = DebugConnection;

// Counts, while it lives, the times a thread of the game is seen waiting to send on a socket
// (tests/support/asleep_calls.h). The link writes its clients' sockets without waiting, so a
// service that waited on a client that reads nothing is seen there, however long it waited and
// however slowly the machine ran it.
class SendWaits {
 public:
  explicit SendWaits(pid_t game)
      : m_thread([this, game] {
          while (!m_stop) {
            for (const Test_AsleepCall& c : Test_AsleepCalls(game)) m_seen += Test_WaitsToSendOnASocket(c);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
          }
        }) {}
  ~SendWaits() {
    m_stop = true;
    m_thread.join();
  }
  SendWaits(const SendWaits&) = delete;
  SendWaits& operator=(const SendWaits&) = delete;
  int Seen() const { return m_seen; }

 private:
  std::atomic<bool> m_stop{false};
  std::atomic<int> m_seen{0};
  std::thread m_thread;
};

// Runs the game's frames back to back, for a test that waits on a number of frames or of answers
// (a watch is answered a frame), not on how long a frame takes: paced, each would wait its 60th of
// a second. The tests that measure frame times and gaps run paced.
const char* const kBackToBack = "STONEWAKE_NO_PACING=1";
// How long a test waits before it looks again for what it waits on (the game's output, its frame
// log, an answer): short, since the game's frames run back to back meanwhile.
constexpr std::chrono::milliseconds kLookAgain{10};

class StonewakeDebugServer : public testing::Test {
 protected:
  void SetUp() override {
    m_dir = std::filesystem::temp_directory_path() /
            ("sw_debugserver_" + std::to_string(getpid()) + "_" +
             testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(m_dir);
    std::filesystem::create_directories(m_dir);
  }
  // A failed test says what the game wrote, however it failed (an assertion returns before the
  // test's own last lines), before its folder goes with the game's output.
  void TearDown() override {
    const bool ran = m_pid != 0 || !m_how.empty();
    Stop();
    if (HasFailure() && ran)
      std::cout << "the game (" << m_how << ") said:\n" << Console() << Errors() << std::flush;
    std::error_code ec;
    std::filesystem::remove_all(m_dir, ec);
  }

  // Starts the game with its debugger server and waits for its main loop; false (the test is
  // to skip) when there is no off-screen graphics device.
  bool Start(const std::vector<std::string>& environment = {}) {
    m_port = uint16_t(Loopback_FreePort());
    const std::string log = (m_dir / "frames.txt").string();
    std::filesystem::create_directories(TemporaryFolder());
    std::vector<std::string> env{"DISPLAY=", "WAYLAND_DISPLAY=", "LSAN_OPTIONS=detect_leaks=0",
                                 "STONEWAKE_FRAME_LOG=" + log, "STONEWAKE_MAX_FRAMES=100000",
                                 "TMPDIR=" + TemporaryFolder()};
    env.insert(env.end(), environment.begin(), environment.end());
    // (With an audio driver named, the game plays on it; else it plays nothing.)
    const bool audio = std::any_of(environment.begin(), environment.end(),
                                   [](const std::string& e) { return e.rfind("SDL_AUDIODRIVER=", 0) == 0; });
    std::vector<std::string> command{SW_STONEWAKE, "-debugserver", std::to_string(m_port), "-game", m_gameFile};
    if (!audio) command.insert(command.begin() + 1, "-noaudio");
    m_pid = Test_SpawnProcess(command, env, Out(), (m_dir / "err.txt").string());
    EXPECT_NE(m_pid, 0);
    // The main loop, then a second of frames (the frame log is written every 60 frames); a
    // runner with no device to start on ends first. The bound is a hang guard only. (The game
    // runs its frames meanwhile, back to back in most tests: each wait is looked at often, so
    // that the test goes on soon after what it waits for has come.)
    std::string out;
    const auto running = [&] {
      Reap();
      out = ReadFile(Out());
      return !m_pid || (out.find("Entering main loop") != std::string::npos && ReadFile(log).size() > 0);
    };
    if (!Test_WaitUntil(running, kLookAgain) || !m_pid) return false;
    const size_t at = out.find(", token ");
    if (at != std::string::npos) m_token = out.substr(at + 8, 64);
    m_framesBefore = Frames().size();
    return m_token.size() == 64;
  }
  // Starts the game in the arena, its frames run back to back (the tests that start there wait on
  // frames and answers, not on how long a frame takes).
  bool StartInTheArena(const std::vector<std::string>& environment = {}) {
    std::vector<std::string> env{"STONEWAKE_ROOM=15:rm_survival", kBackToBack};
    env.insert(env.end(), environment.begin(), environment.end());
    return Start(env);
  }
  // Why the game is to be skipped: it had no device to start on (it ended before its main loop,
  // saying how, or printed nothing of it), with what it said.
  std::string NoDevice() {
    return "no off-screen graphics device here (" + (m_pid ? std::string("it printed no main loop") : m_how) +
           "): " + Console() + Errors();
  }
  // How the game ended, in words ("" while it runs).
  std::string HowItEnded() const { return m_pid ? std::string() : m_how; }
  // The game's process (0 once it has ended).
  pid_t GamePid() const { return m_pid; }
  // Notes the game's end once it has ended by itself (its status, and how in words); once noted,
  // the end stays as it was found.
  void Reap() {
    if (!m_pid) return;
    const Test_ProcessEnd end = Test_PollProcess(m_pid);
    if (!end.ended) return;
    m_status = end.status;
    m_how = end.how;
    m_pid = 0;
  }
  void Stop() {
    if (!m_pid) return;
    kill(m_pid, SIGTERM);
    int status = 0;
    const bool waited = waitpid(m_pid, &status, 0) == m_pid;
    m_status = waited ? status : -1;
    m_how = waited ? Test_HowItEnded(status) : std::string("not to be waited for: ") + strerror(errno);
    m_pid = 0;
  }
  // Whether the game, once stopped, ended as a terminate request ends it (exit 0); else the
  // test fails saying how it ended.
  bool EndedCleanly() {
    Stop();
    const bool clean = m_status != -1 && WIFEXITED(m_status) && WEXITSTATUS(m_status) == 0;
    if (!clean) ADD_FAILURE() << "the game ended with " << m_how;
    return clean;
  }
  // The longest frame interval (ms) since the main loop had run a second, once the game ended.
  double LongestFrameMs() {
    Stop();
    const std::vector<FrameTimes> frames = Frames();
    double longest = 0;
    for (size_t i = m_framesBefore; i < frames.size(); ++i) longest = std::max(longest, frames[i].since);
    return longest;
  }
  // The longest time (ms) between two frames that is not the first one's own work, since the
  // main loop had run a second, once the game ended: the frame's pacing wait and the debugger
  // link's service (which runs after the frame is logged). A service that waited on a client's
  // socket shows here; the game's own long frames (a texture drawn for the first time takes a
  // second, and several on a loaded machine) do not, since they are frame work.
  //
  // What a gap may hold: the pacing wait (a frame's time at most) and a service, which the link's
  // share bounds to a few milliseconds and one packet past it (tens of milliseconds here, under
  // a sanitizer); a service that waited on a client's socket held the game for seconds. The
  // bound is a second plus ten times the run's longest frame work, so that what a slow or loaded
  // machine stretches in the service it stretches in the bound too: the gap is measured against
  // the game's own work, not against a machine's speed.
  double GapBoundMs() {
    Stop();
    const std::vector<FrameTimes> frames = Frames();
    double work = 0;
    for (size_t i = m_framesBefore; i < frames.size(); ++i) work = std::max(work, frames[i].work);
    return 1000.0 + 10 * work;
  }
  double LongestGapOutsideFramesMs() {
    Stop();
    const std::vector<FrameTimes> frames = Frames();
    double longest = 0;
    for (size_t i = std::max<size_t>(m_framesBefore, 1); i < frames.size(); ++i)
      longest = std::max(longest, frames[i].since - frames[i - 1].work);
    return longest;
  }
  std::string Console() { return ReadFile(Out()); }
  // Whether the game is still running once it has run `frames` more frames (the frame log's
  // lines, written 60 at a time); false as soon as it ends. The bound is a hang guard only.
  bool RunsOn(size_t frames) {
    const size_t until = Frames().size() + frames;
    return Test_WaitUntil([&] { Reap(); return !m_pid || Frames().size() >= until; }, kLookAgain) && m_pid;
  }
  // Once the game has stopped: it ended as a terminate request ends it and printed no error.
  void ExpectEndedWithoutAnError() {
    EXPECT_TRUE(EndedCleanly());
    EXPECT_EQ(Console().find("ERROR"), std::string::npos) << Console();
  }
  // The wait status of the game once it has ended by itself (-1 past the hang guard, when it is
  // stopped).
  int EndedStatus() {
    if (Test_WaitUntil([&] { Reap(); return !m_pid; }, kLookAgain)) return m_status;
    Stop();
    return -1;
  }
  std::string TemporaryFolder() const { return (m_dir / "tmp").string(); }
  // The sockets the game's process holds open (-1 once it has ended).
  int SocketsHeld() const {
    if (!m_pid) return -1;
    int n = 0;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator("/proc/" + std::to_string(m_pid) + "/fd", ec)) {
      const std::filesystem::path target = std::filesystem::read_symlink(e.path(), ec);
      n += !ec && target.string().rfind("socket:", 0) == 0;
    }
    return n;
  }
  // The game's resident memory in MiB (0 once it has ended).
  double ResidentMiB() const {
    const long kb = m_pid ? Test_ProcStatusKb(m_pid, "VmRSS") : -1;
    return kb > 0 ? double(kb) / 1024.0 : 0;
  }
  // What the engine's memory manager held at the last frame the log has, in MiB: the game's own
  // memory. The process's resident size holds more, and more on a busy machine: the GL driver's
  // queued work, which grows (to some hundreds of megabytes) and stays when its threads fall
  // behind, and the pages the C heap keeps once freed.
  double HeldMiB() const {
    const std::vector<FrameTimes> frames = Frames();
    return frames.empty() ? 0 : frames.back().heldMiB;
  }
  std::string Errors() { return ReadFile(m_dir / "err.txt"); }
  // The frames run since the main loop had run a second, and their mean rate, once the game
  // ended.
  size_t FramesRun(double* fps = nullptr) {
    Stop();
    const std::vector<FrameTimes> frames = Frames();
    double total = 0;
    for (size_t i = m_framesBefore; i < frames.size(); ++i) total += frames[i].since;
    const size_t n = frames.size() > m_framesBefore ? frames.size() - m_framesBefore : 0;
    if (fps) *fps = total > 0 ? double(n) * 1000.0 / total : 0;
    return n;
  }

  // A connection that completed its handshake with the run's token.
  std::unique_ptr<Connection> Debugger(int receiveBuffer = 0) {
    auto c = std::make_unique<Connection>(m_port, receiveBuffer);
    EXPECT_TRUE(c->Connected());
    EXPECT_TRUE(c->Send(DebugFuzz_Handshake(m_token.c_str())));
    EXPECT_EQ(c->Reply().size(), 16u);
    return c;
  }
  // The id of an instance of the running room, through the debug-state query.
  int32_t SomeInstance(Connection& c) {
    DebugWriter w;
    w.S32(0x01);  // the instance list
    EXPECT_TRUE(c.Send(DebugFuzz_Packet(11, w)));
    const std::vector<uint8_t> reply = c.Reply();
    DebugReader r(reply.data(), reply.size());
    r.Take(12);
    EXPECT_EQ(r.U32(), 0u);  // running
    EXPECT_EQ(r.U32(), 0u);  // no globals asked
    r.Take(24);              // data-structure counts
    const uint32_t instances = r.U32();
    EXPECT_GT(instances, 0u);
    return instances ? r.S32() : -1;
  }

  uint16_t m_port = 0;
  std::string m_token;
  std::filesystem::path m_dir;
  std::string m_gameFile = SW_GAME_DATA_FILE;  // the game Start starts

 private:
  std::string Out() const { return (m_dir / "out.txt").string(); }
  // A line of the frame log: in milliseconds, since the frame before and the frame's own work;
  // and what the engine's memory manager held then, in MiB (its last column).
  struct FrameTimes {
    double since = 0;
    double work = 0;
    double heldMiB = 0;
  };
  std::vector<FrameTimes> Frames() const {
    std::vector<FrameTimes> frames;
    std::istringstream in(ReadFile(m_dir / "frames.txt"));
    for (std::string line; std::getline(in, line);) {
      std::istringstream row(line);
      long long frame = 0, since = 0, work = 0, phase = 0, held = 0;
      if (!(row >> frame >> since >> work)) continue;
      for (int i = 0; i < 8; ++i) row >> phase;
      row >> held;
      frames.push_back(FrameTimes{double(since) / 1000.0, double(work) / 1000.0, double(held) / (1 << 20)});
    }
    return frames;
  }

  pid_t m_pid = 0;
  int m_status = 0;
  std::string m_how;  // how the game ended, in words
  size_t m_framesBefore = 0;
};

// One connection that sends nothing and one that sends a handshake a byte a second hold no slot
// the debugger needs: the debugger with the token is answered at once, and the two are closed.
// (How long the answer took is recorded, not checked: a figure of the machine.)
TEST_F(StonewakeDebugServer, ConnectionsWithoutTheTokenDoNotKeepTheDebuggerOut) {
  if (!Start()) GTEST_SKIP() << NoDevice();
  const int held = SocketsHeld();
  Connection silent(m_port), trickle(m_port);
  ASSERT_TRUE(silent.Connected() && trickle.Connected());
  const std::vector<uint8_t> slowHandshake = DebugFuzz_Handshake(std::string(64, '0').c_str());
  const Clock::time_point start = Clock::now();
  ASSERT_TRUE(trickle.Send({slowHandshake[0]}));
  size_t trickled = 1;
  // The two alone first, until both are in the server's hands (it has taken both connections).
  ASSERT_TRUE(Test_WaitUntil([&] { return SocketsHeld() >= held + 2; })) << "the server took " << SocketsHeld() - held;
  Connection debugger(m_port);
  ASSERT_TRUE(debugger.Connected());
  const Clock::time_point asked = Clock::now();
  ASSERT_TRUE(debugger.Send(DebugFuzz_Handshake(m_token.c_str())));
  std::vector<uint8_t> reply;
  while (reply.empty() && SecondsSince(asked) < kTestHangSeconds) {
    reply = debugger.Reply(0.25);
    if (SecondsSince(start) > double(trickled) && trickled < slowHandshake.size())
      trickle.Send({slowHandshake[trickled++]});
  }
  const double answeredIn = SecondsSince(asked);
  RecordProperty("handshake_answered_ms", int(answeredIn * 1000));
  ASSERT_EQ(reply.size(), 16u) << "the debugger with the token was not answered";
  EXPECT_TRUE(silent.ClosedWithin(kTestHangSeconds));
  EXPECT_TRUE(trickle.ClosedWithin(kTestHangSeconds));
  // The link works: a query is answered.
  DebugWriter none;
  EXPECT_TRUE(debugger.Send(DebugFuzz_Packet(15, none)));
  EXPECT_EQ(debugger.Reply().size(), 16u);
}

// A debugger that sends requests and reads none of the replies never holds a frame: its replies
// wait for it, and past their bound the client is dropped. No thread of the game is ever seen
// waiting to send on its socket, and the game runs on after the drop to a clean end (a heap
// spoilt while it served the flood would end it at the latest when the shutdown frees what it
// holds). The longest gap between frames is recorded, a figure of the machine.
TEST_F(StonewakeDebugServer, ADebuggerThatReadsNothingDoesNotStallTheGame) {
  if (!Start()) GTEST_SKIP() << NoDevice();
  std::unique_ptr<Connection> deaf = Debugger(4096);
  const int32_t id = SomeInstance(*deaf);  // the last reply it reads
  SendWaits waits(GamePid());
  DebugWriter ids;
  ids.U32(1000);
  for (int i = 0; i < 1000; ++i) ids.S32(id);
  const std::vector<uint8_t> request = DebugFuzz_Packet(7, ids);  // a reply of some hundreds of kilobytes
  const Clock::time_point start = Clock::now();
  int sent = 0;
  for (; sent < 200 && SecondsSince(start) < 4; ++sent)
    if (!deaf->Send(request, 0.2)) break;
  // The server gives up on it (at once here; after a frame of seconds where it waits on sends).
  // A game that ends meanwhile ends the wait: it will not drop anyone.
  Test_WaitUntil(
      [&] {
        Reap();
        return !GamePid() || Console().find("Debugger disconnected") != std::string::npos;
      },
      kLookAgain);
  ASSERT_TRUE(RunsOn(60)) << "the game ended with " << HowItEnded();
  EXPECT_EQ(waits.Seen(), 0) << "a service waited on the client's socket";
  RecordProperty("longest_frame_ms", int(LongestFrameMs()));
  RecordProperty("longest_gap_ms", int(LongestGapOutsideFramesMs()));
  RecordProperty("requests_sent", sent);
  EXPECT_NE(Console().find("Debugger dropped: it left more than"), std::string::npos) << Console();
  EXPECT_TRUE(EndedCleanly());
}

// One request of under a megabyte (one live instance asked for 262,000 times) is answered within
// the reply bound, cut short and saying so, without a long frame.
TEST_F(StonewakeDebugServer, OneSmallRequestCannotAskForAHugeReply) {
  if (!Start()) GTEST_SKIP() << NoDevice();
  std::unique_ptr<Connection> debugger = Debugger();
  const int32_t id = SomeInstance(*debugger);
  constexpr uint32_t kAsked = 262000;
  DebugWriter ids;
  ids.U32(kAsked);
  for (uint32_t i = 0; i < kAsked; ++i) ids.S32(id);
  const std::vector<uint8_t> request = DebugFuzz_Packet(7, ids);
  ASSERT_LT(request.size(), size_t(1) << 20);
  ASSERT_TRUE(debugger->Send(request));
  const std::vector<uint8_t> reply = debugger->Reply();
  ASSERT_GE(reply.size(), 16u);
  RecordProperty("reply_bytes", int(reply.size()));
  EXPECT_LE(reply.size(), size_t(4) << 20);
  DebugReader r(reply.data(), reply.size());
  EXPECT_EQ(r.U32(), kDebugPacketMagic);
  EXPECT_EQ(r.U32(), uint32_t(reply.size()));
  EXPECT_EQ(r.U32(), 7u);
  const uint32_t answered = r.U32();
  EXPECT_GT(answered, 0u);
  EXPECT_LT(answered, kAsked);  // the count says how many of the ids the reply holds
  EXPECT_EQ(r.U32(), uint32_t(id));
  EXPECT_EQ(r.U32(), 1u);
  // The link goes on, and the status's message queue tells the debugger its reply was cut.
  DebugWriter status;
  status.U32(0);
  status.S32(0);
  EXPECT_TRUE(debugger->Send(DebugFuzz_Packet(1, status)));
  const std::vector<uint8_t> next = debugger->Reply();
  EXPECT_NE(std::string(next.begin(), next.end()).find("answered in part"), std::string::npos);
  const double gap = LongestGapOutsideFramesMs();
  RecordProperty("longest_frame_ms", int(LongestFrameMs()));
  RecordProperty("longest_gap_ms", int(gap));
  EXPECT_LT(gap, GapBoundMs()) << "the service took seconds over the request";
  EXPECT_NE(Console().find("Debugger command 7 answered in part"), std::string::npos);
  EXPECT_TRUE(EndedCleanly());
}

// A debugger that asks for the game data (about half a megabyte of reply each) 256 requests at a
// time, sending the next 256 as soon as it has read the replies: each frame's service builds no
// more than the link's share of replies, so the game keeps running its frames, and every reply
// arrives whole. The bound is a count, replies against frames, whatever the machine's speed.
TEST_F(StonewakeDebugServer, AFloodOfGameDataRequestsIsAnsweredAShareAFrame) {
  if (!Start()) GTEST_SKIP() << NoDevice();
  std::unique_ptr<Connection> debugger = Debugger();
  std::vector<uint8_t> flood;
  for (int i = 0; i < 256; ++i) {
    const std::vector<uint8_t> p = DebugFuzz_Packet(2, DebugWriter());
    flood.insert(flood.end(), p.begin(), p.end());
  }
  ASSERT_EQ(flood.size(), 4096u);
  size_t replies = 0, smallest = SIZE_MAX;
  const Clock::time_point start = Clock::now();
  while (SecondsSince(start) < 3) {
    ASSERT_TRUE(debugger->Send(flood));
    for (int i = 0; i < 256; ++i) {
      const std::vector<uint8_t> reply = debugger->Reply();
      ASSERT_GE(reply.size(), 12u) << "reply " << replies;
      uint32_t command = 0;
      memcpy(&command, reply.data() + 8, 4);
      ASSERT_EQ(command, 2u);
      smallest = std::min(smallest, reply.size());
      ++replies;
    }
  }
  double fps = 0;
  const size_t frames = FramesRun(&fps);
  RecordProperty("replies", int(replies));
  RecordProperty("reply_bytes", int(smallest));
  RecordProperty("frames", int(frames));
  RecordProperty("fps", int(fps));
  RecordProperty("longest_frame_ms", int(LongestFrameMs()));
  // A service runs another request only while what it built is under its share; one service a
  // frame.
  const size_t perFrame = (kDebugServiceReplyBytes + smallest - 1) / smallest;
  EXPECT_LE(replies, perFrame * frames) << frames << " frames";
  EXPECT_TRUE(EndedCleanly());
}

// A watch whose code branches to itself is answered "Unable to evaluate" once it has spent its
// budget, and the game goes on running frames and answering.
TEST_F(StonewakeDebugServer, AWatchThatLoopsIsAnsweredAndTheGameGoesOn) {
  if (!Start()) GTEST_SKIP() << NoDevice();
  std::unique_ptr<Connection> debugger = Debugger();
  const uint32_t loop = 0xB6000000u;  // b +0
  DebugWriter w;
  w.U32(1);
  w.U32(77);
  w.String("watch");
  w.U32(4);
  w.U32(loop);
  for (int i = 0; i < 4; ++i) w.U32(0);  // no names, functions, strings or end marks
  const Clock::time_point asked = Clock::now();
  ASSERT_TRUE(debugger->Send(DebugFuzz_Packet(10, w)));
  const std::vector<uint8_t> reply = debugger->Reply();
  RecordProperty("answered_ms", int(SecondsSince(asked) * 1000));
  ASSERT_GE(reply.size(), 24u) << "no answer: the watch still runs";
  DebugReader r(reply.data(), reply.size());
  r.Take(12);
  EXPECT_EQ(r.U32(), 1u);
  EXPECT_EQ(r.U32(), 77u);
  r.U32();
  uint32_t size = 0;
  const uint8_t* text = r.Blob(&size);
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(reinterpret_cast<const char*>(text), "Unable to evaluate");
  DebugWriter none;
  EXPECT_TRUE(debugger->Send(DebugFuzz_Packet(15, none)));
  EXPECT_EQ(debugger->Reply().size(), 16u);
  EXPECT_GT(FramesRun(), 0u);
  EXPECT_TRUE(EndedCleanly());
}

// Watches whose one call would pass a watch's memory bound (texts of two thousand and one
// thousand million bytes, a buffer of 2^31 - 1 bytes, an array of 10^8 values) are answered
// "Unable to evaluate", refused before anything is made; and a hundred watches that each make
// arrays of ten million values in a loop, asked again as each reply comes, are answered one
// at a time: the first stops at the service's memory bound and the rest wait. The game goes on
// and ends cleanly.
TEST_F(StonewakeDebugServer, WatchesThatWouldPassTheirMemoryBoundAreRefused) {
  if (!Start({kBackToBack})) GTEST_SKIP() << NoDevice();
  std::unique_ptr<Connection> debugger = Debugger();
  const std::string x = "push.ds \"x\"\nconv.ds.v\n";
  const std::string calls[] = {
      "push.d 2000000000\nconv.d.v\n" + x + "call.i string_repeat 2\nret.v",
      "push.d 1000000000\nconv.d.v\n" + x + "call.i string_repeat 2\nret.v",
      "push.d 1\nconv.d.v\npush.d 1\nconv.d.v\npush.d 2147483647\nconv.d.v\ncall.i buffer_create 3\nret.v",
      "push.d 100000000\nconv.d.v\ncall.i array_create 1\nret.v",
  };
  // A watch stopped by the service's memory ends the service: a request sent as its reply came
  // waits for the next service, whose first watch it is, and is answered there.
  auto answers = [&](const std::vector<uint8_t>& request) {
    EXPECT_TRUE(debugger->Send(request));
    return DebugClient_Answers(debugger->Reply());
  };
  const std::vector<std::string> unable{"Unable to evaluate"};
  for (const std::string& call : calls) EXPECT_EQ(answers(DebugFuzz_Packet(10, DebugClient_Watches({call}))), unable) << call;
  const std::string grow = "loop:\npush.d 10000000\nconv.d.v\ncall.i array_create 1\npopz.v\nb loop";
  const std::vector<uint8_t> hundred = DebugFuzz_Packet(10, DebugClient_Watches(std::vector<std::string>(100, grow)));
  for (int asked = 0; asked < 200; ++asked) ASSERT_EQ(answers(hundred), unable) << asked;
  EXPECT_GT(FramesRun(), 0u);
  EXPECT_TRUE(EndedCleanly());
}

// A watch that makes a new variable name at every step (variable_get_hash of a text of the
// timer and a count), asked again as each reply comes: its names go on the account of what
// metered code keeps, so the watches stop adding names once it is spent, and the name table's
// doubling (which grows with every name it holds) is refused as a whole rather than leaving the
// table without its entries. The game answers every request, grows by a bounded amount and ends
// cleanly. What grows is what the engine holds (HeldMiB): the names and their tables take at
// most the account, and the bound leaves as much again for what the frames' own work leaves in
// the pools. (The resident size, recorded beside it, is no measure of the game's: on two cores
// shared by eight tests it grew by 175 to 210 MiB, all of it the GL driver's, where the engine's
// own memory grew by the same 11 MiB as alone.)
TEST_F(StonewakeDebugServer, WatchesThatMakeNamesCannotGrowTheGameWithoutEnd) {
  if (!Start({kBackToBack})) GTEST_SKIP() << NoDevice();
  std::unique_ptr<Connection> debugger = Debugger();
  const std::string names =
      "push.d 0\nconv.d.v\nloop:\ndup.v 0\ncall.i get_timer 0\npush.d 100000\nconv.d.v\nmul.v.v\nadd.v.v\n"
      "call.i string 1\ncall.i variable_get_hash 1\npopz.v\npush.d 1\nconv.d.v\nadd.v.v\nb loop";
  const std::vector<uint8_t> request = DebugFuzz_Packet(10, DebugClient_Watches({names}));
  const double before = HeldMiB(), residentBefore = ResidentMiB();
  // At first each request adds some thousands of names, until the account is spent.
  for (int asked = 0; asked < 1000; ++asked) {
    ASSERT_TRUE(debugger->Send(request, 10)) << asked;
    ASSERT_EQ(DebugClient_Answers(debugger->Reply(60)), std::vector<std::string>{"Unable to evaluate"}) << asked;
  }
  RecordProperty("resident_grew_MiB", int(ResidentMiB() - residentBefore));
  EXPECT_GT(FramesRun(), 0u);  // the game stopped: its log holds its last frame
  const double grew = HeldMiB() - before;
  RecordProperty("grew_MiB", int(grew));
  EXPECT_LT(grew, 2.0 * double(kMeterKeptBound) / (1 << 20));
  EXPECT_TRUE(EndedCleanly());
}

// A watch that holds close to its memory bound in one array and then calls a game script with
// twenty thousand arguments (through script_execute: a watch names a game script by the index
// asset_get_index gives): the call's table of argument pointers is refused, and the watch is
// answered "Unable to evaluate" instead of the call writing through null.
TEST_F(StonewakeDebugServer, AScriptCalledWithManyArgumentsAtTheBoundIsRefused) {
  if (!Start()) GTEST_SKIP() << NoDevice();
  std::unique_ptr<Connection> debugger = Debugger();
  std::string call;
  for (int i = 0; i < 19999; ++i) call += "push.d 1\nconv.d.v\n";
  call += "push.d 4000000\nconv.d.v\ncall.i array_create 1\npush.ds \"scr_addcommas\"\nconv.ds.v\n"
          "call.i asset_get_index 1\ncall.i script_execute 20001\nret.v";
  ASSERT_TRUE(debugger->Send(DebugFuzz_Packet(10, DebugClient_Watches({call})), 10));
  EXPECT_EQ(DebugClient_Answers(debugger->Reply(60)), std::vector<std::string>{"Unable to evaluate"});
  // The link and the game go on.
  DebugWriter none;
  EXPECT_TRUE(debugger->Send(DebugFuzz_Packet(15, none)));
  EXPECT_EQ(debugger->Reply(10).size(), 16u);
  EXPECT_GT(FramesRun(), 0u);
  EXPECT_TRUE(EndedCleanly());
}

// The answer of one watch program. (Packets the game sends meanwhile, such as its console's
// lines, are passed over; a watch reply cut before its answer, which a watch stopped by what was
// left of the service's share gets, is asked again, as a debugger does.)
std::string Answer(Connection& debugger, const std::string& program) {
  const std::vector<uint8_t> request = DebugFuzz_Packet(10, DebugClient_Watches({program}));
  for (int asked = 0; asked < 100; ++asked) {
    if (!debugger.Send(request, 10)) return "(not sent)";
    for (;;) {
      const std::vector<uint8_t> reply = debugger.Reply(60);
      if (reply.size() < 16) return "(no answer)";
      uint32_t command = 0;
      memcpy(&command, reply.data() + 8, 4);
      if (command != 10) continue;
      const std::vector<std::string> answers = DebugClient_Answers(reply);
      if (answers.empty()) break;  // cut: asked again
      return answers.size() == 1 ? answers[0] : "(answers: " + std::to_string(answers.size()) + ")";
    }
  }
  return "(never answered)";
}

// The answer of a watch once it is other than "Unable to evaluate" (a watch that spent its time,
// as one that makes a thread or opens a file may on a loaded machine, fails, and what it made is
// taken back whole: it is asked again), or that answer after fifty tries.
std::string SettledAnswer(Connection& debugger, const std::string& program) {
  std::string answer;
  for (int tries = 0; tries < 50; ++tries)
    if ((answer = Answer(debugger, program)) != "Unable to evaluate") break;
  return answer;
}

// Asks `program` until it answers `wanted` (the game reaching a room); false past the hang guard.
bool AnswersInTime(Connection& debugger, const std::string& program, const std::string& wanted) {
  return Test_WaitUntil([&] { return Answer(debugger, program) == wanted; }, kLookAgain);
}

// Answered "1" once the game is in the arena (rm_survival holds one camera object, 17).
const char* const kTheArenaRuns = "push.i 17\nconv.i.v\ncall.i instance_number 1\nret.v";

// How a watch fails once it has stored what it made where the game reads it: memory refused (an
// array past its bound) or an error nobody catches.
const std::pair<const char*, const char*> kFailures[] = {
    {"refused", "push.d 100000000\nconv.d.v\ncall.i array_create 1\nret.v"},
    {"uncaught throw", "push.d 1\nconv.d.v\ncall.i @@throw@@ 1\nret.v"},
};

// A watch that stores a new list in the arena camera's following list (which the camera's Step
// event reads every frame) and then fails is answered "Unable to evaluate", and the list stays:
// the camera names a live list, and the game plays on without an error.
TEST_F(StonewakeDebugServer, AFailedWatchLeavesTheCameraNamingALiveList) {
  for (const auto& [how, failure] : kFailures) {
    SCOPED_TRACE(how);
    if (!StartInTheArena()) GTEST_SKIP() << NoDevice();
    std::unique_ptr<Connection> debugger = Debugger();
    const std::string camera = "push.d 0\nconv.d.v\npush.i 17\nconv.i.v\ncall.i instance_find 2\n";
    ASSERT_TRUE(AnswersInTime(*debugger, kTheArenaRuns, "1"));
    const std::string store = "call.i ds_list_create 0\npush.ds \"cam_following_list\"\nconv.ds.v\n" + camera +
                              "call.i variable_instance_set 3\npopz.v\n";
    EXPECT_EQ(Answer(*debugger, store + failure), "Unable to evaluate");
    EXPECT_TRUE(RunsOn(300)) << "the game ended: " << HowItEnded();
    // The camera's list is the one the watch made, alive and empty.
    EXPECT_EQ(Answer(*debugger, "push.ds \"cam_following_list\"\nconv.ds.v\n" + camera +
                                    "call.i variable_instance_get 2\ncall.i ds_list_size 1\nret.v"),
              "0");
    ExpectEndedWithoutAnError();
  }
}

// A failing watch that calls a game script which makes its inventory list on first use
// (scr_itempickupNEW keeps it in global.inv) leaves global.inv naming that list, not a freed
// slot that the next list made would take: a list made and filled afterwards is another one, and
// the inventory keeps its records.
TEST_F(StonewakeDebugServer, AFailedWatchLeavesTheInventoryNamingItsOwnList) {
  for (const auto& [how, failure] : kFailures) {
    SCOPED_TRACE(how);
    if (!StartInTheArena()) GTEST_SKIP() << NoDevice();
    std::unique_ptr<Connection> debugger = Debugger();
    ASSERT_TRUE(AnswersInTime(*debugger, kTheArenaRuns, "1"));
    // (A watch names a game script by its index, which asset_get_index gives.)
    const std::string pickup = "push.d 7\nconv.d.v\npush.ds \"scr_itempickupNEW\"\nconv.ds.v\ncall.i asset_get_index 1\n"
                               "call.i script_execute 2\npopz.v\n";
    EXPECT_EQ(Answer(*debugger, pickup + failure), "Unable to evaluate");
    // (A watch's own variable names are not the game's: it reads global.inv through
    // variable_global_get.)
    const std::string inventorySize = "push.ds \"inv\"\nconv.ds.v\ncall.i variable_global_get 1\ncall.i ds_list_size 1\nret.v";
    const std::string records = Answer(*debugger, inventorySize);
    EXPECT_NE(records, "Unable to evaluate");
    EXPECT_NE(records, "0");
    // A list made now and given three entries is not the inventory.
    const std::string fill = "push.d 1\nconv.d.v\npush.d 1\nconv.d.v\npush.d 1\nconv.d.v\ncall.i ds_list_create 0\n"
                             "call.i ds_list_add 4\npopz.v\n";
    EXPECT_EQ(Answer(*debugger, fill + inventorySize), records);
    EXPECT_TRUE(RunsOn(300)) << "the game ended: " << HowItEnded();
    EXPECT_EQ(Answer(*debugger, inventorySize), records);
    ExpectEndedWithoutAnError();
  }
}

// A watch's program text that calls the builtin with number arguments (after what `inner` left on
// the stack, its first argument) and leaves its result on the stack.
std::string CallText(const std::string& name, const std::vector<double>& args, const std::string& inner = "") {
  std::string text;
  for (size_t i = args.size(); i-- > 0;) text += "push.d " + std::to_string(args[i]) + "\nconv.d.v\n";
  text += inner;
  return text + "call.i " + name + " " + std::to_string(args.size() + (inner.empty() ? 0 : 1)) + "\n";
}

// A watch leaves the draw state as it found it, whether it succeeded or failed (its memory refused,
// an uncaught throw, its time spent in a loop): after one that sets a surface target (or two) and
// leaves it set, pushes a GPU state and changes it, changes the blend, the colour, the alpha, the
// font, the alignment, the fog, the texture filter or the world matrix, or pushes onto the
// scripts' matrix stack, the next watch reads what was current before, and the game plays on
// without an error (the frame draw's check of the surface stack included). Forty watches that each
// push a GPU state do not fill the state stack.
TEST_F(StonewakeDebugServer, AWatchLeavesTheDrawStateAsItFoundIt) {
  if (!Start({kBackToBack})) GTEST_SKIP() << NoDevice();
  std::unique_ptr<Connection> debugger = Debugger();
  const std::string newSurface = CallText("surface_create", {64, 64});
  const std::string matrix = CallText("matrix_build", {10, 20, 0, 0, 0, 45, 2, 2, 1});
  // A reading as text (a bool's answer would not show its value).
  const auto reading = [](const std::string& name, const std::vector<double>& args = {}) {
    return CallText("string", {}, CallText(name, args));
  };
  const struct {
    const char* what;
    std::string change;  // leaves its result on the stack
    std::string read;    // the reading, as text
  } kRows[] = {
      {"a target set", CallText("surface_set_target", {}, newSurface), reading("surface_get_target")},
      {"two targets set", CallText("surface_set_target", {}, newSurface) + "popz.v\n" +
                              CallText("surface_set_target", {}, newSurface),
       reading("surface_get_target")},
      {"a GPU state pushed and changed", CallText("gpu_push_state", {}) + "popz.v\n" + CallText("gpu_set_blendenable", {0}),
       reading("gpu_get_blendenable")},
      {"the blend mode", CallText("gpu_set_blendmode", {1}), reading("gpu_get_blendmode")},
      {"the colour", CallText("draw_set_colour", {255}), reading("draw_get_colour")},
      {"the alpha", CallText("draw_set_alpha", {0.25}), reading("draw_get_alpha")},
      {"the font", CallText("draw_set_font", {0}), reading("draw_get_font")},
      {"the alignment", CallText("draw_set_halign", {1}), reading("draw_get_halign")},
      {"the fog", CallText("gpu_set_fog", {1, 255, 0, 100}), reading("gpu_get_fog")},
      {"the texture filter", CallText("gpu_set_texfilter", {1}), reading("gpu_get_texfilter")},
      {"the world matrix", matrix + "push.d 2\nconv.d.v\ncall.i matrix_set 2\n",
       reading("matrix_get", {2})},
      {"the matrix stack", matrix + "call.i matrix_stack_push 1\n", reading("matrix_stack_is_empty")},
  };
  const std::pair<const char*, const char*> kEnds[] = {{"succeeded", "ret.v"},
                                                       {"refused", kFailures[0].second},
                                                       {"thrown", kFailures[1].second},
                                                       {"timed out", "spin:\nb spin"}};
  for (const auto& row : kRows) {
    for (const auto& [how, end] : kEnds) {
      SCOPED_TRACE(std::string(row.what) + ", " + how);
      const std::string before = Answer(*debugger, row.read + "ret.v");
      ASSERT_NE(before, "Unable to evaluate");
      const std::string answer = Answer(*debugger, row.change + (std::string(how) == "succeeded" ? "" : "popz.v\n") + end);
      EXPECT_EQ(answer == "Unable to evaluate", std::string(how) != "succeeded") << answer;
      EXPECT_EQ(Answer(*debugger, row.read + "ret.v"), before);
    }
  }
  for (int i = 0; i < 40; ++i) Answer(*debugger, CallText("gpu_push_state", {}) + "ret.v");
  EXPECT_TRUE(RunsOn(120)) << "the game ended: " << HowItEnded();
  EXPECT_TRUE(EndedCleanly());
  EXPECT_EQ(Console().find("ERROR"), std::string::npos) << Console();
  EXPECT_EQ(Console().find("GPU state stack has run out of space"), std::string::npos) << Console();
}

// A game script that the frame loop calls outside any event and that raises (scr_addcommas
// with no argument: "round argument 1 incorrect type"), set through the link as a new layer's
// begin or end script or as the view camera's begin or update script, ends the game as an
// event's error does: the error line, exit status 1, the temporary folder removed, no abort. With
// a handler set that raises in turn (the same script, given the error's struct as its value and
// nothing as its separator), the line is the handler's own error.
TEST_F(StonewakeDebugServer, AnErrorOfAScriptTheFrameLoopCallsEndsTheGameWithItsLine) {
  // (A script is set by its index as a number, as the game's own code gives it.)
  const std::string script = "push.ds \"scr_addcommas\"\nconv.ds.v\ncall.i asset_get_index 1\ncall.i real 1\n";
  const std::string layer = CallText("layer_create", {0});
  const std::string camera = CallText("view_get_camera", {0});
  const std::string unrounded = "round argument 1 incorrect type";
  const struct {
    const char* what;
    std::string watch;
    std::string error;  // in the error line
    bool handler = false;
  } kCases[] = {
      {"layer begin script", script + layer + "call.i layer_script_begin 2\nret.v", unrounded},
      {"layer end script", script + layer + "call.i layer_script_end 2\nret.v", unrounded},
      {"camera begin script", script + camera + "call.i camera_set_begin_script 2\nret.v", unrounded},
      {"camera update script", script + camera + "call.i camera_set_update_script 2\nret.v", unrounded},
      {"layer begin script, a handler that raises", script + layer + "call.i layer_script_begin 2\nret.v",
       "invalid type for -= lhs=undefined", true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    if (!StartInTheArena()) GTEST_SKIP() << NoDevice();
    std::unique_ptr<Connection> debugger = Debugger();
    ASSERT_TRUE(AnswersInTime(*debugger, kTheArenaRuns, "1"));
    if (c.handler) {
      EXPECT_NE(Answer(*debugger, script + "call.i exception_unhandled_handler 1\nret.v"), "Unable to evaluate");
    }
    EXPECT_NE(Answer(*debugger, c.watch), "Unable to evaluate");
    const int status = EndedStatus();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << (status == -1 ? "still running" : Test_HowItEnded(status));
    const size_t line = Console().find("ERROR!!! :: ");
    ASSERT_NE(line, std::string::npos) << Console();
    EXPECT_NE(Console().find(c.error, line), std::string::npos) << Console();
    EXPECT_NE(Console().find("bdl_Script_scr_addcommas (line", line), std::string::npos) << Console();
    EXPECT_EQ(Console().find(unrounded, line) == std::string::npos, c.handler) << Console();
    EXPECT_EQ(Errors().find("terminate called"), std::string::npos) << Errors();
    EXPECT_TRUE(std::filesystem::is_empty(TemporaryFolder()));
  }
}

// What a failed watch leaves named by the engine or held as a plain number. A watch that sets a
// camera's target to an instance it made and then fails leaves the instance: the camera follows
// a live one, then and five seconds on, whether the camera is the room's view camera or one made
// earlier and kept in a global. A watch that keeps a new list's index as a number in a global
// and then fails leaves the list: the global still names its own list, and the inventory the
// game makes next takes another.
const std::string kMakeWallwood = "push.ds \"obj_wallwood\"\nconv.ds.v\ncall.i asset_get_index 1\npush.d 0\nconv.d.v\n"
                                  "push.d 300\nconv.d.v\npush.d 300\nconv.d.v\ncall.i instance_create_depth 4\n";
const std::string kViewCamera = "push.d 0\nconv.d.v\ncall.i view_get_camera 1\n";
const std::string kHeldCamera = "push.ds \"sw_held_camera\"\nconv.ds.v\ncall.i variable_global_get 1\n";

TEST_F(StonewakeDebugServer, AFailedWatchLeavesACameraFollowingALiveInstance) {
  for (const auto& [how, failure] : kFailures)
    for (const auto& [which, camera] : {std::pair{"the view camera", kViewCamera}, std::pair{"a held camera", kHeldCamera}}) {
      SCOPED_TRACE(std::string(how) + ", " + which);
      if (!StartInTheArena()) GTEST_SKIP() << NoDevice();
      std::unique_ptr<Connection> debugger = Debugger();
      ASSERT_TRUE(AnswersInTime(*debugger, kTheArenaRuns, "1"));
      // (The held camera is made by a watch that succeeds, and kept in a global of the game's.)
      ASSERT_NE(Answer(*debugger, "call.i camera_create 0\npush.ds \"sw_held_camera\"\nconv.ds.v\n"
                                  "call.i variable_global_set 2\npopz.v\npush.d 1\nconv.d.v\nret.v"),
                "Unable to evaluate");
      EXPECT_EQ(Answer(*debugger, kMakeWallwood + camera + "call.i camera_set_view_target 2\npopz.v\n" + failure),
                "Unable to evaluate");
      const std::string followed = camera + "call.i camera_get_view_target 1\ncall.i instance_exists 1\nret.v";
      EXPECT_EQ(Answer(*debugger, followed), "1");
      EXPECT_TRUE(RunsOn(300)) << "the game ended: " << HowItEnded();
      EXPECT_EQ(Answer(*debugger, followed), "1");
      ExpectEndedWithoutAnError();
    }
}

TEST_F(StonewakeDebugServer, AFailedWatchLeavesAListHeldAsANumber) {
  for (const auto& [how, failure] : kFailures) {
    SCOPED_TRACE(how);
    if (!StartInTheArena()) GTEST_SKIP() << NoDevice();
    std::unique_ptr<Connection> debugger = Debugger();
    ASSERT_TRUE(AnswersInTime(*debugger, kTheArenaRuns, "1"));
    EXPECT_EQ(Answer(*debugger, "call.i ds_list_create 0\ncall.i real 1\npush.ds \"sw_list_number\"\nconv.ds.v\n"
                                "call.i variable_global_set 2\npopz.v\n" + std::string(failure)),
              "Unable to evaluate");
    const std::string number = "push.ds \"sw_list_number\"\nconv.ds.v\ncall.i variable_global_get 1\n";
    const std::string held = Answer(*debugger, number + "ret.v");
    EXPECT_EQ(Answer(*debugger, "push.d 2\nconv.d.v\n" + number + "call.i ds_exists 2\ncall.i real 1\nret.v"), "1");
    // The inventory the game makes on its first pickup is another list.
    EXPECT_NE(Answer(*debugger, "push.d 7\nconv.d.v\npush.ds \"scr_itempickupNEW\"\nconv.ds.v\ncall.i asset_get_index 1\n"
                                "call.i script_execute 2\npopz.v\npush.d 1\nconv.d.v\nret.v"),
              "Unable to evaluate");
    const std::string inventory = "push.ds \"inv\"\nconv.ds.v\ncall.i variable_global_get 1\n";
    EXPECT_NE(Answer(*debugger, inventory + "call.i real 1\nret.v"), held);
    EXPECT_NE(Answer(*debugger, inventory + "call.i ds_list_size 1\nret.v"), "0");
    EXPECT_TRUE(RunsOn(300)) << "the game ended: " << HowItEnded();
    EXPECT_EQ(Answer(*debugger, number + "ret.v"), held);
    EXPECT_EQ(Answer(*debugger, number + "call.i ds_list_size 1\nret.v"), "0");
    ExpectEndedWithoutAnError();
  }
}

// A watch that hands event_perform_async a map the game holds in a global and then fails (its
// memory refused, an uncaught throw, its time spent) leaves the map the game's, as if it had
// never been posted: it still exists with its own entry after the watch, after a map made by
// the next watch (which would take a freed slot), and after the frames whose asynchronous pass
// would have freed a map posted to it.
TEST_F(StonewakeDebugServer, AFailedWatchLeavesTheGameTheMapItPosted) {
  const std::pair<const char*, const char*> failures[] = {kFailures[0], kFailures[1], {"timed out", "spin:\nb spin"}};
  const std::string map = "push.ds \"sw_posted_map\"\nconv.ds.v\ncall.i variable_global_get 1\n";
  const std::string k = "push.ds \"k\"\nconv.ds.v\n" + map + "call.i ds_map_find_value 2\nret.v";
  for (const auto& [how, failure] : failures) {
    SCOPED_TRACE(how);
    if (!StartInTheArena()) GTEST_SKIP() << "no off-screen graphics device here: " << Console();
    std::unique_ptr<Connection> debugger = Debugger();
    ASSERT_TRUE(AnswersInTime(*debugger, kTheArenaRuns, "1"));
    // (The game's map is made by a watch that succeeds, and kept in a global of the game's.)
    ASSERT_EQ(Answer(*debugger, "call.i ds_map_create 0\npush.ds \"sw_posted_map\"\nconv.ds.v\ncall.i variable_global_set 2\n"
                                "popz.v\npush.d 5\nconv.d.v\npush.ds \"k\"\nconv.ds.v\n" + map +
                                "call.i ds_map_add 3\npopz.v\n" + k),
              "5");
    EXPECT_EQ(Answer(*debugger, map + "push.d 0\nconv.d.v\ncall.i event_perform_async 2\npopz.v\n" + failure),
              "Unable to evaluate");
    EXPECT_EQ(Answer(*debugger, "push.d 1\nconv.d.v\n" + map + "call.i ds_exists 2\ncall.i real 1\nret.v"), "1");
    EXPECT_EQ(Answer(*debugger, k), "5");
    EXPECT_EQ(Answer(*debugger, "push.ds \"another map\"\nconv.ds.v\npush.ds \"k\"\nconv.ds.v\ncall.i ds_map_create 0\n"
                                "call.i ds_map_add 3\npopz.v\n" + k),
              "5");
    EXPECT_TRUE(RunsOn(120)) << "the game ended: " << HowItEnded();
    EXPECT_EQ(Answer(*debugger, k), "5");
    ExpectEndedWithoutAnError();
  }
}

// A watch's program text that runs `body` (which leaves the stack as it found it) `times` times.
std::string Repeated(int times, const std::string& body) {
  return "push.d 0\nconv.d.v\nrepeat:\n" + body + "push.d 1\nconv.d.v\nadd.v.v\ndup.v 0\npush.d " +
         std::to_string(times) + "\nconv.d.v\nset.v.v lt\nbt repeat\npopz.v\n";
}

// What failed watches make in the physics and network tables goes. Twenty thousand fixture
// definitions made by a watch that then fails are taken back: the next definition has the id it
// would have had without them (the step between two watches' ids goes on from the second), and the
// game plays on.
TEST_F(StonewakeDebugServer, FixtureDefinitionsAFailedWatchMadeGo) {
  for (const auto& [how, failure] : kFailures) {
    SCOPED_TRACE(how);
    if (!StartInTheArena()) GTEST_SKIP() << "no off-screen graphics device here: " << Console();
    std::unique_ptr<Connection> debugger = Debugger();
    ASSERT_TRUE(AnswersInTime(*debugger, kTheArenaRuns, "1"));
    const std::string next =
        "call.i physics_fixture_create 0\ndup.v 0\ncall.i physics_fixture_delete 1\npopz.v\nret.v";
    const std::string first = Answer(*debugger, next), second = Answer(*debugger, next);
    ASSERT_NE(first, "Unable to evaluate");
    ASSERT_NE(second, "Unable to evaluate");
    EXPECT_EQ(Answer(*debugger, Repeated(20000, "call.i physics_fixture_create 0\npopz.v\n") + failure),
              "Unable to evaluate");
    EXPECT_EQ(Answer(*debugger, next), std::to_string(2 * std::stoll(second) - std::stoll(first)));
    EXPECT_TRUE(RunsOn(300)) << "the game ended: " << HowItEnded();
    ExpectEndedWithoutAnError();
  }
}

// Sockets made by a watch that then fails are taken back: the next socket has the number it would
// have had without them. One the watch stored in a global of the game's stays (the next socket
// has another number), and connects.
TEST_F(StonewakeDebugServer, SocketsAFailedWatchMadeGoUnlessTheGameHoldsThem) {
  const std::string tcp = "push.d 0\nconv.d.v\ncall.i network_create_socket 1\n";
  const std::string next = tcp + "dup.v 0\ncall.i network_destroy 1\npopz.v\nret.v";
  for (const auto& [how, failure] : kFailures) {
    SCOPED_TRACE(how);
    if (!StartInTheArena()) GTEST_SKIP() << "no off-screen graphics device here: " << Console();
    std::unique_ptr<Connection> debugger = Debugger();
    ASSERT_TRUE(AnswersInTime(*debugger, kTheArenaRuns, "1"));
    const std::string first = Answer(*debugger, next);
    ASSERT_NE(first, "Unable to evaluate");
    for (int watch = 0; watch < 2; ++watch) {
      EXPECT_EQ(Answer(*debugger, Repeated(200, tcp + "popz.v\n") + failure), "Unable to evaluate");
      EXPECT_EQ(Answer(*debugger, next), first) << "after watch " << watch;
    }
    EXPECT_EQ(Answer(*debugger, tcp + "push.ds \"sw_socket\"\nconv.ds.v\ncall.i variable_global_set 2\npopz.v\n" + failure),
              "Unable to evaluate");
    EXPECT_NE(Answer(*debugger, next), first);
    EXPECT_TRUE(RunsOn(300)) << "the game ended: " << HowItEnded();
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof at;
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
    ASSERT_EQ(listen(listener, 1), 0);
    getsockname(listener, reinterpret_cast<sockaddr*>(&at), &size);
    EXPECT_EQ(Answer(*debugger, "push.d " + std::to_string(ntohs(at.sin_port)) +
                                    "\nconv.d.v\npush.ds \"127.0.0.1\"\nconv.ds.v\npush.ds \"sw_socket\"\nconv.ds.v\n"
                                    "call.i variable_global_get 1\ncall.i network_connect_raw 3\nret.v"),
              "0");
    pollfd p{listener, POLLIN, 0};
    EXPECT_EQ(poll(&p, 1, kTestHangSeconds * 1000), 1);
    close(listener);
    ExpectEndedWithoutAnError();
  }
}

// A server made by a watch that then fails is taken back with its listening socket: its port
// can be bound again at once, by another program and by the next server a watch makes.
TEST_F(StonewakeDebugServer, AServerAFailedWatchMadeLeavesItsPortFree) {
  for (const auto& [how, failure] : kFailures) {
    SCOPED_TRACE(how);
    if (!StartInTheArena()) GTEST_SKIP() << "no off-screen graphics device here: " << Console();
    std::unique_ptr<Connection> debugger = Debugger();
    ASSERT_TRUE(AnswersInTime(*debugger, kTheArenaRuns, "1"));
    const int port = Loopback_FreePort();
    const std::string server = "push.d 4\nconv.d.v\npush.d " + std::to_string(port) +
                               "\nconv.d.v\npush.d 0\nconv.d.v\ncall.i network_create_server 3\n";
    EXPECT_EQ(Answer(*debugger, server + "popz.v\n" + failure), "Unable to evaluate");
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(uint16_t(port));
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&at), sizeof at), 0) << strerror(errno);
    close(fd);
    const std::string made = Answer(*debugger, server + "dup.v 0\ncall.i network_destroy 1\npopz.v\nret.v");
    EXPECT_NE(made, "-1");
    EXPECT_NE(made, "Unable to evaluate");
    EXPECT_TRUE(RunsOn(300)) << "the game ended: " << HowItEnded();
    ExpectEndedWithoutAnError();
  }
}

// What failed watches made on the arena's layers goes: layers (layer_create, the dynamic layer an
// instance at a new depth and legacy effects at one go on), each kind of element on a layer of
// the arena's or on a new one, and a layer, an element and a waiting instance in a room
// layer_set_target_room chose, each made by a watch that then has its memory refused or throws.
// Counted by watches: the layers (layer_get_all), the arena's background layer's elements
// (layer_get_all_elements), and the ids the rows took, which a watch's layers and elements take
// from ranges of their own counting down, and which name no layer and no element afterwards but
// an instance's (one the take-back left for the room to free). The rows give their layers' ids
// back: the next layer a watch makes takes the id the rows' first did. A layer, a sprite and a
// tilemap a failing watch stored in a global of the game's stay and work, and the game plays on
// without an error.
TEST_F(StonewakeDebugServer, FailedWatchesTakeBackWhatTheyMadeOnTheLayers) {
  if (!StartInTheArena()) GTEST_SKIP() << "no off-screen graphics device here: " << Console();
  std::unique_ptr<Connection> debugger = Debugger();
  ASSERT_TRUE(AnswersInTime(*debugger, kTheArenaRuns, "1"));
  // The legacy effects' two shared systems, which the runtime makes once for the game (and puts
  // on layers of their depths at the next frame).
  ASSERT_NE(Answer(*debugger, CallText("effect_create_above", {12, 0, 0, 0, 0}) + "ret.v"), "Unable to evaluate");
  ASSERT_TRUE(RunsOn(60)) << "the game ended: " << HowItEnded();
  const std::string background = "push.ds \"Background\"\nconv.ds.v\n";
  const std::string newLayer = CallText("layer_create", {-7777});
  const std::string wallwood = "push.ds \"obj_wallwood\"\nconv.ds.v\ncall.i asset_get_index 1\n";
  const std::string credits = "push.ds \"rm_credits\"\nconv.ds.v\ncall.i asset_get_index 1\ncall.i layer_set_target_room 1\npopz.v\n";
  const std::string reset = "call.i layer_reset_target_room 0\npopz.v\n";
  const auto global = [](const char* name) { return "push.ds \"" + std::string(name) + "\"\nconv.ds.v\n"; };
  const auto get = [&](const char* name) { return global(name) + "call.i variable_global_get 1\n"; };
  const auto store = [&](const char* name) { return global(name) + "call.i variable_global_set 2\npopz.v\n"; };
  // The next layer and element ids a watch is given (each probe uses one up: a watch that
  // succeeds keeps what it took).
  const std::string nextLayer = newLayer + "dup.v 0\ncall.i layer_destroy 1\npopz.v\nret.v";
  const std::string nextElement = CallText("layer_sprite_create", {0, 0, 0}, background) +
                                  "dup.v 0\ncall.i layer_sprite_destroy 1\npopz.v\nret.v";
  const std::string layers = "call.i layer_get_all 0\ncall.i array_length 1\nret.v";
  const std::string backgroundElements = background + "call.i layer_get_all_elements 1\ncall.i array_length 1\nret.v";
  const std::string creditsLayers = credits + "call.i layer_get_all 0\ncall.i array_length 1\n" + reset + "ret.v";
  const std::string creditsElements = credits + background + "call.i layer_get_all_elements 1\ncall.i array_length 1\n" + reset + "ret.v";
  const std::string wallwoods = wallwood + "call.i instance_number 1\nret.v";
  const auto counts = [&] {
    return Answer(*debugger, layers) + " layers, " + Answer(*debugger, backgroundElements) + " background elements, " +
           Answer(*debugger, creditsLayers) + " and " + Answer(*debugger, creditsElements) + " in the credits, " +
           Answer(*debugger, wallwoods) + " wallwoods";
  };
  const struct {
    const char* what;
    std::string made;  // leaves what it made on the stack
  } rows[] = {
      {"a layer", newLayer},
      {"a sprite on a new layer", CallText("layer_sprite_create", {100, 100, 0}, newLayer)},
      {"a tilemap on a new layer", CallText("layer_tilemap_create", {0, 0, 2, 64, 64}, newLayer)},
      {"a background", CallText("layer_background_create", {0}, background)},
      {"a sprite", CallText("layer_sprite_create", {100, 100, 0}, background)},
      {"a tile", CallText("layer_tile_create", {0, 0, 0, 0, 0, 16, 16}, background)},
      {"a tilemap", CallText("layer_tilemap_create", {0, 0, 2, 64, 64}, background)},
      {"a sequence", "call.i sequence_create 0\npush.d 0\nconv.d.v\npush.d 0\nconv.d.v\n" + background +
                         "call.i layer_sequence_create 4\n"},
      {"an instance at a new depth", wallwood + "push.d -7001\nconv.d.v\npush.d 300\nconv.d.v\npush.d 300\nconv.d.v\n"
                                                "call.i instance_create_depth 4\n"},
      {"legacy effects at a new depth", CallText("effect_create_depth", {-7002, 0, 100, 100, 1, 255})},
      {"a layer of another room", credits + newLayer + reset},
      {"a sprite on a layer of another room", credits + CallText("layer_sprite_create", {100, 100, 0}, background) + reset},
      {"an instance waiting in another room", credits + CallText("layer_add_instance", {123456}, background) + reset},
  };
  const std::string before = counts();
  const double firstLayer = std::stod(Answer(*debugger, nextLayer)), firstElement = std::stod(Answer(*debugger, nextElement));
  for (const auto& r : rows)
    for (const auto& [how, failure] : kFailures) {
      SCOPED_TRACE(std::string(r.what) + ", " + how);
      EXPECT_EQ(Answer(*debugger, r.made + "popz.v\n" + failure), "Unable to evaluate");
    }
  EXPECT_EQ(counts(), before);
  const double lastLayer = std::stod(Answer(*debugger, nextLayer)), lastElement = std::stod(Answer(*debugger, nextElement));
  EXPECT_EQ(lastLayer, firstLayer - 1);
  EXPECT_LE(lastElement, firstElement - 1);
  // (The rows' layers took ids from just below the first probe's; their elements from there down
  // to the last probe's, and those of the instances' elements were not given back.)
  for (double id = lastLayer - 8; id < lastLayer; ++id)
    EXPECT_EQ(Answer(*debugger, CallText("layer_exists", {id}) + "call.i real 1\nret.v"), "0") << id;
  for (double id = lastElement + 1; id < firstElement; ++id) {
    const std::string kind = Answer(*debugger, CallText("layer_get_element_type", {id}) + "ret.v");
    EXPECT_TRUE(kind == "-1" || kind == "2") << id << " is a layer element of kind " << kind;
  }
  // Stored in a global, each stays and works.
  EXPECT_EQ(Answer(*debugger, newLayer + store("sw_layer") + kFailures[0].second), "Unable to evaluate");
  EXPECT_EQ(Answer(*debugger, CallText("layer_sprite_create", {100, 100, 0}, newLayer) + store("sw_sprite") + kFailures[1].second),
            "Unable to evaluate");
  EXPECT_EQ(Answer(*debugger, CallText("layer_tilemap_create", {0, 0, 2, 64, 64}, background) + store("sw_tilemap") +
                                  kFailures[0].second),
            "Unable to evaluate");
  const auto works = [&] {
    EXPECT_EQ(Answer(*debugger, get("sw_layer") + "call.i layer_get_depth 1\nret.v"), "-7777");
    EXPECT_GE(std::stod(Answer(*debugger, CallText("layer_sprite_create", {0, 0, 0}, get("sw_layer")) + "ret.v")), 0);
    EXPECT_EQ(Answer(*debugger, CallText("layer_sprite_x", {250}, get("sw_sprite")) + "popz.v\n" +
                                    CallText("layer_sprite_get_x", {}, get("sw_sprite")) + "ret.v"),
              "250");
    EXPECT_EQ(Answer(*debugger, CallText("layer_get_element_layer", {}, get("sw_sprite")) + "call.i layer_exists 1\n"
                                    "call.i real 1\nret.v"),
              "1");
    EXPECT_EQ(Answer(*debugger, CallText("tilemap_get_width", {}, get("sw_tilemap")) + "ret.v"), "64");
  };
  works();
  EXPECT_TRUE(RunsOn(300)) << "the game ended: " << HowItEnded();
  works();
  ExpectEndedWithoutAnError();
}

// What a failed watch makes in the audio and video tables goes unless the game names it, as it
// plays on the dummy audio driver: the looping sound it started stops; the bus it kept nowhere
// (seen through a weak reference, with the collector held off so that only the take-back can
// end it; a refused allocation runs the collector, which ends that bus by itself) leaves the
// mixer and takes no emitter, and one it kept in a game global stays on it; the sync group it kept
// in a global stays, another group made afterwards takes another slot; the video it opened is
// closed, so that the game's own video_open is not refused. The game plays on without an error.
TEST_F(StonewakeDebugServer, AFailedWatchLeavesTheAudioAndVideoTablesAsTheGameNamesThem) {
  const auto text = [](const std::string& t) { return "push.ds \"" + t + "\"\nconv.ds.v\n"; };
  const auto global = [&](const std::string& name) { return text(name) + "call.i variable_global_get 1\n"; };
  const auto keep = [&](const std::string& name) { return text(name) + "call.i variable_global_set 2\npopz.v\n"; };
  const std::string sound = text("snd_menu_click1") + "call.i asset_get_index 1\n";
  const std::string loopingSound = "push.d 1\nconv.d.v\npush.d 10\nconv.d.v\n" + sound + "call.i audio_play_sound 3\n";
  const std::string syncGroup = "push.d 0\nconv.d.v\ncall.i audio_create_sync_group 1\n";
  // The emitters a new emitter put on a bus finds there (1), the bus given by `bus`; a bus that
  // has left the mixer takes no emitter, and the watch fails.
  const auto routed = [&](const std::string& bus) {
    return "call.i audio_emitter_create 0\n" + keep("sw_check_emitter") + bus + global("sw_check_emitter") +
           "call.i audio_emitter_bus 2\npopz.v\n" + bus + "call.i audio_bus_get_emitters 1\ncall.i array_length 1\n" +
           global("sw_check_emitter") + "call.i audio_emitter_free 1\npopz.v\ncall.i real 1\nret.v";
  };
  const struct {
    const char* what;
    std::string made;   // by the failing watch
    const char* kept;   // the global it keeps what it made in (none: "")
    std::string check;  // the answer, afterwards
    std::string wanted;
  } kRows[] = {
      {"a looping sound it started", loopingSound + "popz.v\n", "", sound + "call.i audio_is_playing 1\ncall.i real 1\nret.v",
       "0"},
      {"a bus it kept nowhere", "call.i audio_bus_create 0\ncall.i weak_ref_create 1\n" + keep("sw_bus_ref"), "",
       routed(text("ref") + global("sw_bus_ref") + "call.i variable_struct_get 2\n"), "Unable to evaluate"},
      {"a bus it kept in a global", "call.i audio_bus_create 0\n" + keep("sw_bus"), "sw_bus", routed(global("sw_bus")), "1"},
      {"a sync group it kept in a global", syncGroup + keep("sw_group"), "sw_group",
       syncGroup + "dup.v 0\ncall.i audio_destroy_sync_group 1\npopz.v\n" + global("sw_group") +
           "set.v.v eq\nconv.b.v\ncall.i real 1\nret.v",
       "0"},
#ifdef SW_TEST_CLIP
      {"a video it opened", text(SW_TEST_CLIP) + "call.i video_open 1\npopz.v\n", "", "call.i video_get_status 0\nret.v",
       "0"},
#endif
  };
  for (const auto& [how, failure] : kFailures) {
    SCOPED_TRACE(how);
    if (!StartInTheArena({"SDL_AUDIODRIVER=dummy"}))
      GTEST_SKIP() << "no off-screen graphics device here: " << Console();
    std::unique_ptr<Connection> debugger = Debugger();
    ASSERT_TRUE(AnswersInTime(*debugger, kTheArenaRuns, "1"));
    ASSERT_EQ(Answer(*debugger, "push.d 0\nconv.d.v\ncall.i gc_enable 1\npopz.v\npush.d 1\nconv.d.v\nret.v"), "1");
    for (const auto& row : kRows) {
      SCOPED_TRACE(row.what);
      // (Until what it keeps is kept: one that spent its time before its store kept nothing.)
      for (int tries = 0; tries < 50; ++tries) {
        EXPECT_EQ(Answer(*debugger, row.made + failure), "Unable to evaluate");
        const std::string exists = text(row.kept) + "call.i variable_global_exists 1\ncall.i real 1\nret.v";
        if (!*row.kept || SettledAnswer(*debugger, exists) == "1") break;
      }
      EXPECT_EQ(row.wanted == "Unable to evaluate" ? Answer(*debugger, row.check) : SettledAnswer(*debugger, row.check),
                row.wanted);
    }
#ifdef SW_TEST_CLIP
    // The game opens a video of its own: opening, or playing already, in the watch that opened it
    // (the clip lasts half a second, which a later watch may come after on a loaded machine).
    const std::string opened =
        SettledAnswer(*debugger, text(SW_TEST_CLIP) + "call.i video_open 1\npopz.v\ncall.i video_get_status 0\nret.v");
    EXPECT_TRUE(opened == "1" || opened == "2") << opened;
    Answer(*debugger, "call.i video_close 0\nret.v");
#endif
    Answer(*debugger, "push.d 1\nconv.d.v\ncall.i gc_enable 1\npopz.v\npush.d 1\nconv.d.v\nret.v");
    EXPECT_TRUE(RunsOn(120)) << "the game ended";
    ExpectEndedWithoutAnError();
  }
}

// A failing watch (its memory refused, an uncaught throw, its time spent) that makes a map or a
// list, or decodes one from JSON, and nests one of the game's structures in it (ds_map_add_list,
// ds_map_add_map, ds_map_replace_list, ds_map_replace_map, ds_list_add with ds_list_mark_as_list
// or ds_list_mark_as_map) frees what it made and not the game's: the game's list and map (the
// map nesting a list of its own), and a map and a list that a watch which succeeded made (the
// game's, then) nesting them, read back whole after the watches, after a minute of play (frames
// run back to back) and after a watch has made a hundred new lists and maps, which would have
// taken the slots of freed ones. (The watches' own structures take slots above the two thousand
// a watch made first, which no number the game holds is likely to equal: one that did would keep
// the watch's structure, and what it nests with it.)
TEST_F(StonewakeDebugServer, AFailedWatchFreesItsOwnStructureAndNotTheGamesItNested) {
  if (!StartInTheArena()) GTEST_SKIP() << NoDevice();
  std::unique_ptr<Connection> debugger = Debugger();
  ASSERT_TRUE(AnswersInTime(*debugger, kTheArenaRuns, "1"));
  const std::pair<const char*, const char*> failures[] = {kFailures[0], kFailures[1], {"timed out", "spin:\nb spin"}};
  const auto text = [](const std::string& t) { return "push.ds \"" + t + "\"\nconv.ds.v\n"; };
  const auto get = [&](const std::string& name) { return text(name) + "call.i variable_global_get 1\n"; };
  const auto set = [&](const std::string& name) { return text(name) + "call.i variable_global_set 2\npopz.v\n"; };
  const std::string made = "push.d 1\nconv.d.v\npush.d 1\nconv.d.v\ncall.i ds_list_create 0\ncall.i ds_list_add 3\npopz.v\n"
                           "push.d 1\nconv.d.v\npush.d 1\nconv.d.v\ncall.i ds_map_create 0\ncall.i ds_map_add 3\npopz.v\n";
  for (int i = 0; i < 10; ++i) ASSERT_EQ(SettledAnswer(*debugger, Repeated(100, made) + "push.d 1\nconv.d.v\nret.v"), "1");
  // Case k's structures: the game's list [7, k] and map {k1: k, k2: "five", inner: [1, 2, 3]}, a
  // map holding the list and a list holding the map; read back as one text. (Each case's are its
  // own: a name left naming a slot that a later case's structure took reads that one.)
  const auto name = [](const char* what, int k) { return "sw_nest_" + std::string(what) + std::to_string(k); };
  const auto make = [&](int k) {
    const std::string list = get(name("list", k)), map = get(name("map", k)), inner = get(name("inner", k));
    const std::string number = "push.d " + std::to_string(k) + "\nconv.d.v\n";
    return "call.i ds_list_create 0\n" + set(name("list", k)) + number + "push.d 7\nconv.d.v\n" + list +
           "call.i ds_list_add 3\npopz.v\n"
           "call.i ds_list_create 0\n" + set(name("inner", k)) +
           "push.d 3\nconv.d.v\npush.d 2\nconv.d.v\npush.d 1\nconv.d.v\n" + inner + "call.i ds_list_add 4\npopz.v\n"
           "call.i ds_map_create 0\n" + set(name("map", k)) + number + text("k1") + map +
           "call.i ds_map_add 3\npopz.v\n" + text("five") + text("k2") + map + "call.i ds_map_add 3\npopz.v\n" + inner +
           text("inner") + map + "call.i ds_map_add_list 3\npopz.v\n"
           "call.i ds_map_create 0\n" + set(name("owner_map", k)) + list + text("held") + get(name("owner_map", k)) +
           "call.i ds_map_add_list 3\npopz.v\n"
           "call.i ds_list_create 0\n" + set(name("owner_list", k)) + map + get(name("owner_list", k)) +
           "call.i ds_list_add 2\npopz.v\npush.d 0\nconv.d.v\n" + get(name("owner_list", k)) +
           "call.i ds_list_mark_as_map 2\npopz.v\npush.d 1\nconv.d.v\nret.v";
  };
  const auto readBack = [&](int k) {
    const std::string bar = text("|") + "add.v.v\n";
    return get(name("list", k)) + "call.i ds_list_write 1\n" + bar + get(name("map", k)) + "call.i json_encode 1\nadd.v.v\n" +
           bar + get(name("owner_map", k)) + "call.i json_encode 1\nadd.v.v\n" + bar + "push.d 0\nconv.d.v\n" +
           get(name("owner_list", k)) + "call.i ds_list_find_value 2\ncall.i json_encode 1\nadd.v.v\nret.v";
  };
  // The ways of nesting: {L} pushes the list nested, {M} the map; what the watch made it stores
  // nowhere the game reads.
  const struct {
    const char* way;
    std::string code;
  } ways[] = {
      {"ds_map_add_list", "{L}" + text("k") + "call.i ds_map_create 0\ncall.i ds_map_add_list 3\npopz.v\n"},
      {"ds_map_add_map", "{M}" + text("k") + "call.i ds_map_create 0\ncall.i ds_map_add_map 3\npopz.v\n"},
      {"ds_map_replace_list", "{L}" + text("k") + "call.i ds_map_create 0\ncall.i ds_map_replace_list 3\npopz.v\n"},
      {"ds_map_replace_map", "{M}" + text("k") + "call.i ds_map_create 0\ncall.i ds_map_replace_map 3\npopz.v\n"},
      {"ds_list_mark_as_list", "call.i ds_list_create 0\npop.v.v local.made\n{L}push.v local.made\ncall.i ds_list_add 2\n"
                               "popz.v\npush.d 0\nconv.d.v\npush.v local.made\ncall.i ds_list_mark_as_list 2\npopz.v\n"},
      {"ds_list_mark_as_map", "call.i ds_list_create 0\npop.v.v local.made\n{M}push.v local.made\ncall.i ds_list_add 2\n"
                              "popz.v\npush.d 0\nconv.d.v\npush.v local.made\ncall.i ds_list_mark_as_map 2\npopz.v\n"},
      {"ds_map_add_list on a json_decode result",
       "{L}" + text("k") + "{M}call.i json_encode 1\ncall.i json_decode 1\ncall.i ds_map_add_list 3\npopz.v\n"},
      {"ds_list_mark_as_map on the list of a json_decode result",
       text("inner") + "{M}call.i json_encode 1\ncall.i json_decode 1\ncall.i ds_map_find_value 2\npop.v.v local.made\n"
       "{M}push.v local.made\ncall.i ds_list_add 2\npopz.v\npush.d 3\nconv.d.v\npush.v local.made\n"
       "call.i ds_list_mark_as_map 2\npopz.v\n"},
  };
  const auto with = [](std::string code, const std::string& list, const std::string& map) {
    for (size_t at; (at = code.find("{L}")) != std::string::npos;) code.replace(at, 3, list);
    for (size_t at; (at = code.find("{M}")) != std::string::npos;) code.replace(at, 3, map);
    return code;
  };
  std::vector<std::string> traces, whole;
  for (const bool ofASucceededWatch : {false, true})
    for (const auto& w : ways)
      for (const auto& [how, failure] : failures) {
        const int k = int(traces.size());
        traces.push_back(std::string(ofASucceededWatch ? "a succeeded watch's" : "the game's") + " nested by " + w.way + ", " + how);
        SCOPED_TRACE(traces.back());
        ASSERT_EQ(SettledAnswer(*debugger, make(k)), "1");
        whole.push_back(Answer(*debugger, readBack(k)));
        const std::string list = get(name(ofASucceededWatch ? "owner_list" : "list", k));
        const std::string map = get(name(ofASucceededWatch ? "owner_map" : "map", k));
        EXPECT_EQ(Answer(*debugger, with(w.code, list, map) + failure), "Unable to evaluate");
        EXPECT_EQ(Answer(*debugger, readBack(k)), whole.back());
      }
  // (What the first case's text says it holds.)
  EXPECT_EQ(whole.front().substr(whole.front().find('|')),
            "|{\"inner\":[1.0,2.0,3.0],\"k1\":0.0,\"k2\":\"five\"}|{\"held\":[7.0,0.0]}"
            "|{\"inner\":[1.0,2.0,3.0],\"k1\":0.0,\"k2\":\"five\"}");
  EXPECT_TRUE(RunsOn(3600)) << "the game ended: " << HowItEnded();
  ASSERT_EQ(SettledAnswer(*debugger, Repeated(50, made) + "push.d 1\nconv.d.v\nret.v"), "1");
  for (size_t k = 0; k < traces.size(); ++k) EXPECT_EQ(Answer(*debugger, readBack(int(k))), whole[k]) << traces[k];
  ExpectEndedWithoutAnError();
}

// A watch that connects a socket it makes to a loopback peer that never answers, one whose
// backlog is full (the system drops the connect, as an address that never answers does) and one
// that takes the connection and never sends the handshake's greeting, is answered "Unable to
// evaluate" once its time is spent, as a watch that loops is, where it held the game for the
// whole connect time-out (50 s): the answer comes before that time-out could have ended the
// connect (what it took, and the longest gap between frames, are recorded: figures of the
// machine). The socket went with the watch's take-back: the process holds the sockets it held
// before, and the connection the peer took is closed.
TEST_F(StonewakeDebugServer, AWatchThatConnectsToAPeerThatNeverAnswersIsAnsweredAtItsBound) {
  if (!Start()) GTEST_SKIP() << NoDevice();
  std::unique_ptr<Connection> debugger = Debugger();
  FullBacklogListener full;
  SilentListener silent;
  ASSERT_TRUE(full.Full());
  ASSERT_TRUE(silent.Ok());
  const int sockets = SocketsHeld();
  double slowest = 0;
  for (const uint16_t port : {full.Port(), silent.Port()}) {
    const std::string connect = "push.d " + std::to_string(port) +
                                "\nconv.d.v\npush.ds \"127.0.0.1\"\nconv.ds.v\npush.d 0\nconv.d.v\n"
                                "call.i network_create_socket 1\ncall.i network_connect 3\nret.v";
    const Clock::time_point asked = Clock::now();
    EXPECT_EQ(Answer(*debugger, connect), "Unable to evaluate");
    slowest = std::max(slowest, SecondsSince(asked) * 1000);
    EXPECT_LT(SecondsSince(asked) * 1000, NetworkSettings{}.connectTimeoutMs) << "the watch waited for the connect's time-out";
  }
  EXPECT_EQ(SocketsHeld(), sockets);
  const int taken = silent.Accept();
  ASSERT_GE(taken, 0);
  EXPECT_TRUE(SilentListener::ReadsToItsEnd(taken));
  close(taken);
  RecordProperty("answered_ms", int(slowest));
  RecordProperty("longest_gap_ms", int(LongestGapOutsideFramesMs()));
  RecordProperty("longest_frame_ms", int(LongestFrameMs()));
  EXPECT_TRUE(EndedCleanly());
}

// A watch that loads a library the game's folder names by a FIFO nobody writes (as a debugger's
// watch of external_define does) is answered as one naming a missing library is, without waiting
// on the FIFO, where the library loader's open waited for a writer and held the game (every
// frame, the link's service) until one came. So is each builtin that reads a file of the game's
// folder, given the FIFO, a folder or a link to a device there, and the game runs on: no call
// waited for the FIFO's other end (which the test opens once it sees a call of the game waiting
// in an open of it, so that the call ends, and counts). How long the answers took and the
// longest gap between frames are recorded, figures of the machine.
TEST_F(StonewakeDebugServer, AWatchNamingAFifoInTheGamesFolderIsAnsweredAtOnce) {
  const std::filesystem::path folder = m_dir / "game";
  std::filesystem::create_directories(folder);
  std::filesystem::copy_file(SW_GAME_DATA_FILE, folder / "data.win");
  m_gameFile = (folder / "data.win").string();
  for (const char* fifo : {"h15fifo.so", "wt_fifo"}) ASSERT_EQ(mkfifo((folder / fifo).c_str(), 0600), 0);
  std::filesystem::create_directory(folder / "wt_folder");
  std::filesystem::create_symlink("/dev/zero", folder / "wt_zero");
  if (!Start({"XDG_DATA_HOME=" + (m_dir / "data").string()})) GTEST_SKIP() << NoDevice();
  std::unique_ptr<Connection> debugger = Debugger();
  const std::string missing = Answer(*debugger, named_files::NamedFileCalls()[0].code("h15missing.so"));
  FifoReleaser releaser({(folder / "h15fifo.so").string(), (folder / "wt_fifo").string()});
  double slowest = 0;
  const auto ask = [&](const std::string& what, const std::string& program) {
    SCOPED_TRACE(what);
    const int letGo = releaser.LetGo();
    const Clock::time_point asked = Clock::now();
    releaser.CallStarts();
    const std::string answer = Answer(*debugger, program);
    releaser.CallEnds();
    slowest = std::max(slowest, SecondsSince(asked) * 1000);
    EXPECT_EQ(releaser.LetGo(), letGo) << "the watch waited on the FIFO until its other end was opened";
    return answer;
  };
  const Clock::time_point defined = Clock::now();
  EXPECT_EQ(ask("external_define of h15fifo.so", named_files::NamedFileCalls()[0].code("h15fifo.so")), missing);
  RecordProperty("external_define_ms", int(SecondsSince(defined) * 1000));
  for (const named_files::NamedFileCall& call : named_files::NamedFileCalls()) {
    if (call.writes) continue;
    for (const char* entry : {"wt_fifo", "wt_folder", "wt_zero"})
      ask(std::string(call.what) + " of " + entry, call.code(call.fullPath ? (folder / entry).string() : entry));
  }
  EXPECT_TRUE(RunsOn(60));
  RecordProperty("answered_ms", int(slowest));
  RecordProperty("longest_gap_ms", int(LongestGapOutsideFramesMs()));
  EXPECT_TRUE(EndedCleanly());
}

#ifdef SW_TEST_CLIP
// The video codecs' libraries come into the game's process with its first video, not with the
// game: a game that plays none runs without them mapped (they are a hundred and more libraries,
// every codec's, which the system would map and relocate at every start), and the first
// video_open loads them and opens the clip, also when that first video_open is a debugger's watch:
// the load is the runtime's own work, which the watch's time bound does not count, and the watch
// is answered the status of an open video (1 opening, 2 playing), asked once.
TEST_F(StonewakeDebugServer, TheVideoLibrariesComeWithTheFirstVideo) {
  if (!Start({kBackToBack})) GTEST_SKIP() << NoDevice();
  std::unique_ptr<Connection> debugger = Debugger();
  const char* const libraries[] = {"/libavutil.so.", "/libswresample.so.", "/libswscale.so.", "/libavcodec.so.",
                                   "/libavformat.so."};
  const auto mapped = [this](const char* library) {
    return ReadFile("/proc/" + std::to_string(GamePid()) + "/maps").find(library) != std::string::npos;
  };
  ASSERT_TRUE(RunsOn(60)) << "the game ended: " << HowItEnded();
  for (const char* library : libraries) EXPECT_FALSE(mapped(library)) << library << " is mapped before any video";
  const std::string status = "call.i video_get_status 0\nret.v";
  EXPECT_EQ(Answer(*debugger, status), "0");
  const std::string open = "push.ds \"" SW_TEST_CLIP "\"\nconv.ds.v\ncall.i video_open 1\npopz.v\n" + status;
  const Clock::time_point asked = Clock::now();
  const std::string opened = Answer(*debugger, open);
  RecordProperty("first_open_ms", int(SecondsSince(asked) * 1000));
  EXPECT_TRUE(opened == "1" || opened == "2") << "the first video_open, in a watch, answered " << opened;
  for (const char* library : libraries) EXPECT_TRUE(mapped(library)) << library << " is not mapped with a video open";
  Answer(*debugger, "call.i video_close 0\nret.v");
  EXPECT_TRUE(RunsOn(60)) << "the game ended: " << HowItEnded();
  ExpectEndedWithoutAnError();
}
#endif

}  // namespace
