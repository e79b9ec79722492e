// Two peer sessions over real UDP sockets on 127.0.0.1, polled in turn in one process: scripted
// inputs, 50 ms of extra latency each way, and a third socket that forges datagrams.
#include <gtest/gtest.h>

#include <thread>

#include "platform/sockets/sockets.h"
#include "runtime/core/timing.h"
#include "runtime/rollback/sync.h"
#include "runtime/rollback/peer_backend.h"
#include "runtime/rollback/rollback_bytes.h"
#include "tests/support/loopback_port.h"
#include "tests/support/test_waits.h"
#include "tests/world/each_refusal.h"

namespace {

// A toy game per peer: its state folds in both players' inputs frame by frame, so any input
// that differs between the peers, or lands on another frame, changes the final checksum.
class ToyGame : public SessionListener {
 public:
  std::vector<uint8_t> state = std::vector<uint8_t>(16, 0);
  int32_t runningEvents = 0;
  void Step(const uint8_t* inputs, int32_t size) {
    for (int32_t i = 0; i < size; ++i) {
      state[size_t(i) % state.size()] = uint8_t(state[size_t(i) % state.size()] * 31 + inputs[i] + 7);
      state[(size_t(i) + 5) % state.size()] ^= uint8_t(inputs[i] << (i % 3));
    }
  }
  bool SaveState(uint8_t**, int32_t*, uint8_t**, int32_t*) override { return false; }
  bool LoadState(const uint8_t*, int32_t, const uint8_t*, int32_t) override { return false; }
  bool DumpState(const char*, const uint8_t*, int32_t) override { return false; }
  bool CompareStates(const uint8_t*, int32_t, const uint8_t*, int32_t) override { return true; }
  bool RunFrame() override { return false; }
  bool HandleEvent(const RollbackEvent& e) override {
    if (e.code == 1003) ++runningEvents;
    return true;
  }
};

// Player p's scripted input of frame f.
void Script(int32_t p, int32_t f, uint8_t out[2]) {
  out[0] = uint8_t((f * 7 + p * 13) & 0xFF);
  out[1] = uint8_t(((f / 3) ^ (p ? 0x5A : 0xA5)) & 0xFF);
}

struct Peer {
  ToyGame game;
  std::unique_ptr<PeerBackend> backend;
  int32_t player = 0;
  int32_t syncFrame = -1;     // the frame that asks for a synchronisation point (a room change)
  int32_t syncAnswer = -999;  // MarkSyncFrame's answer on it
  // One frame of the driver: poll, submit, run the frame when both inputs are in.
  void Tick(int32_t lastFrame) {
    backend->Poll();
    if (backend->Frame() > lastFrame) return;
    uint8_t input[2];
    Script(player, backend->Frame() + 3, input);
    if (backend->SubmitLocalInput(player, input, 2) != kRollbackOk) return;
    uint8_t both[4];
    if (backend->FetchInputs(both, 4, nullptr) != kRollbackOk) return;
    game.Step(both, 4);
    if (backend->Frame() == syncFrame) syncAnswer = backend->MarkSyncFrame(true);
    backend->CompleteFrame();
  }
};

TEST(PeerBackend, TwoPeersOnLoopbackPlayThreeHundredFramesWithDelayAndAgree) {
  const uint16_t port0 = uint16_t(Loopback_FreePort(SOCK_DGRAM));
  const uint16_t port1 = uint16_t(Loopback_FreePort(SOCK_DGRAM));
  Peer peers[2];
  for (int32_t p = 0; p < 2; ++p) {
    PeerConfig c;
    c.localPlayer = p;
    c.localPort = p == 0 ? port0 : port1;
    c.peerPort = p == 0 ? port1 : port0;
    c.sessionKey = 0xC0FFEE;
    c.inputSize = 2;
    c.inputDelay = 3;
    peers[p].player = p;
    peers[p].syncFrame = 150;
    peers[p].backend = std::make_unique<PeerBackend>(&peers[p].game, c);
    EXPECT_EQ(peers[p].backend->MarkSyncFrame(true), kRollbackNotRunning);
    ASSERT_EQ(peers[p].backend->LocalPort(), c.localPort);
    EXPECT_EQ(peers[p].backend->SetExtraLatency(50), kRollbackOk);
    int32_t handle = -1;
    EXPECT_EQ(peers[p].backend->RegisterPlayer({0, p + 1}, &handle), kRollbackOk);
    EXPECT_EQ(handle, p);
  }
  // A stranger on another port sends datagrams in the right format, with the right key, as
  // player 1: they must not reach player 0's game.
  PeerConfig forged;
  forged.localPort = uint16_t(Loopback_FreePort(SOCK_DGRAM));
  forged.peerPort = port0;
  forged.localPlayer = 1;
  forged.sessionKey = 0xC0FFEE;
  forged.inputDelay = 0;
  ToyGame strangerGame;
  PeerBackend stranger(&strangerGame, forged);

  const int32_t kFrames = 300;
  const int64_t deadline = Timing_Time() + kTestHangSeconds * 1000000LL;
  while ((peers[0].backend->Frame() < kFrames || peers[1].backend->Frame() < kFrames) && Timing_Time() < deadline) {
    peers[0].Tick(kFrames - 1);
    peers[1].Tick(kFrames - 1);
    stranger.Poll();
    uint8_t junk[2] = {0xEE, 0xEE};
    stranger.SubmitLocalInput(1, junk, 2);
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  ASSERT_EQ(peers[0].backend->Frame(), kFrames);
  ASSERT_EQ(peers[1].backend->Frame(), kFrames);
  EXPECT_EQ(peers[0].game.runningEvents, 1);
  EXPECT_EQ(peers[1].game.runningEvents, 1);
  // Both sides accept the same frame as a synchronisation point (a room change happens there).
  for (const Peer& p : peers) {
    EXPECT_EQ(p.syncAnswer, kRollbackOk);
    EXPECT_EQ(p.backend->MarkedFrame(), 150);
  }
  EXPECT_EQ(Rollback_Checksum(peers[0].game.state.data(), 16), Rollback_Checksum(peers[1].game.state.data(), 16));
  EXPECT_GT(peers[0].backend->RejectedDatagrams(), 0) << "the stranger's datagrams were seen and dropped";

  // The same script run without a network gives the same state: nothing was lost or reordered.
  ToyGame local;
  for (int32_t f = 0; f < kFrames; ++f) {
    uint8_t both[4] = {};
    if (f >= 3) {
      Script(0, f, both);
      Script(1, f, both + 2);
    }
    local.Step(both, 4);
  }
  EXPECT_EQ(local.state, peers[0].game.state);
}

// Two peers on free loopback ports with the given input delay and extra latency each way.
void MakePair(Peer (&peers)[2], int32_t inputDelay, int32_t latencyMs) {
  const uint16_t ports[2] = {uint16_t(Loopback_FreePort(SOCK_DGRAM)), uint16_t(Loopback_FreePort(SOCK_DGRAM))};
  for (int32_t p = 0; p < 2; ++p) {
    PeerConfig c;
    c.localPlayer = p;
    c.localPort = ports[p];
    c.peerPort = ports[1 - p];
    c.sessionKey = 0xBEEF;
    c.inputDelay = inputDelay;
    peers[p].player = p;
    peers[p].backend = std::make_unique<PeerBackend>(&peers[p].game, c);
    peers[p].backend->SetExtraLatency(latencyMs);
    int32_t handle = -1;
    peers[p].backend->RegisterPlayer({0, p + 1}, &handle);
  }
}

// Both sides end the game after the same frame; the one that gets there first still holds, in
// its latency queue, inputs its peer needs for the last frames. A side that just went away left
// the peer waiting for them for ever; one that leaves (or is destroyed) hands them over.
//
// Player 0's datagrams take 100 ms, player 1's none: player 0 runs about four frames every
// 100 ms, each as soon as player 1's input of it comes. Its own input of frame 11, sent on frame
// 9, is queued for longer than the hang guard, so that it is still queued when player 0 ends
// after frame 11, however slowly a loaded machine runs the frames in between.
TEST(PeerBackend, ASideThatEndsFirstStillHandsItsPeerTheInputsOfTheLastFrames) {
  constexpr int32_t kLast = 11;
  for (const bool leave : {true, false}) {
    SCOPED_TRACE(leave ? "leaving" : "destroyed");
    Peer peers[2];
    MakePair(peers, 2, 0);
    Peer& first = peers[0];
    Peer& second = peers[1];
    first.backend->SetExtraLatency(100);
    const int64_t deadline = Timing_Time() + kTestHangSeconds * 1000000LL;
    while (first.backend->Frame() <= kLast && Timing_Time() < deadline) {
      if (first.backend->Frame() == kLast - 2) first.backend->SetExtraLatency(kTestHangSeconds * 1000);
      first.Tick(kLast);
      second.Tick(kLast);
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    ASSERT_EQ(first.backend->Frame(), kLast + 1);
    ASSERT_LE(second.backend->Frame(), kLast) << "it has yet to run the last frame";
    EXPECT_FALSE(first.backend->PeerHoldsFramesRun());
    bool handedOver = false;
    std::thread leaving([&] {
      if (leave) handedOver = first.backend->Leave(kTestHangSeconds * 1000000LL);
      else first.backend.reset();
    });
    while (second.backend->Frame() <= kLast && Timing_Time() < deadline) {
      second.Tick(kLast);
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    leaving.join();
    EXPECT_EQ(handedOver, leave) << "Leave answers once the peer has acknowledged them";
    EXPECT_EQ(second.backend->Frame(), kLast + 1);
    EXPECT_EQ(first.game.state, second.game.state);
  }
}

// One side polls a hundred times for each poll of its peer (an unpaced runner against a paced
// one). It sends a datagram when it has something new to say and otherwise only now and then,
// not one per poll, and the game goes on in step. What it may send is counted from what it had
// to say and from the time the polls took (a slow or loaded machine polls less often, and a
// resend interval passes in fewer polls), so the bound holds whatever the machine's speed.
TEST(PeerBackend, ASideThatPollsAHundredTimesFasterSendsOnlyWhatIsNew) {
  Peer peers[2];
  MakePair(peers, 2, 0);
  constexpr int32_t kLast = 30;
  int64_t fastPolls = 0;
  const int64_t start = Timing_Time(), deadline = start + kTestHangSeconds * 1000000LL;
  while ((peers[0].backend->Frame() <= kLast || peers[1].backend->Frame() <= kLast) && Timing_Time() < deadline) {
    for (int i = 0; i < 100; ++i, ++fastPolls) {
      peers[0].Tick(kLast);
      std::this_thread::sleep_for(std::chrono::microseconds(20));
    }
    peers[1].Tick(kLast);
  }
  const int64_t elapsed = Timing_Time() - start;
  ASSERT_EQ(peers[0].backend->Frame(), kLast + 1);
  ASSERT_EQ(peers[1].backend->Frame(), kLast + 1);
  EXPECT_EQ(peers[0].game.state, peers[1].game.state);
  // One datagram for each of its own inputs and for each of the peer's datagrams it may
  // acknowledge, one each resend interval besides, and a few for the start.
  const int64_t allowed = (kLast + 1) + peers[1].backend->SentDatagrams() + elapsed / kRollbackResendIntervalUs + 8;
  EXPECT_LE(peers[0].backend->SentDatagrams(), allowed)
      << peers[0].backend->SentDatagrams() << " datagrams for " << fastPolls << " polls in " << elapsed << " us";
}

// Each side's input delay is its own choice (one may have measured a slower link): the frames
// before a side's first input play its zero inputs on both sides, and every input the other
// side sends for them is still played. Both games stay the same.
TEST(PeerBackend, PeersWithDifferentInputDelaysPlayTheSameInputs) {
  Peer peers[2];
  MakePair(peers, 2, 0);
  ASSERT_EQ(peers[1].backend->SetInputDelay(6), kRollbackOk);
  constexpr int32_t kLast = 20;
  const int64_t deadline = Timing_Time() + kTestHangSeconds * 1000000LL;
  while ((peers[0].backend->Frame() <= kLast || peers[1].backend->Frame() <= kLast) && Timing_Time() < deadline) {
    peers[0].Tick(kLast);
    peers[1].Tick(kLast);
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  ASSERT_EQ(peers[0].backend->Frame(), kLast + 1);
  ASSERT_EQ(peers[1].backend->Frame(), kLast + 1);
  EXPECT_EQ(peers[0].game.state, peers[1].game.state);
}

// Player 0's config on a free port, its peer on another.
PeerConfig OnFreePorts(uint32_t key, int32_t inputDelay) {
  PeerConfig c;
  c.localPort = uint16_t(Loopback_FreePort(SOCK_DGRAM));
  c.peerPort = uint16_t(Loopback_FreePort(SOCK_DGRAM));
  c.sessionKey = key;
  c.inputDelay = inputDelay;
  return c;
}

// A raw UDP socket on the peer's port of a back end bound to `localPort`: what it sends comes
// from the peer's address.
struct PeerSocket {
  PeerSocket(uint16_t peerPort, uint16_t localPort) {
    s = plat::Socket_Open(plat::SocketKind::Datagram);
    ok = s != plat::kNoSocket && plat::Socket_Bind(s, plat::Address_Any(peerPort)) == 0 &&
         plat::Address_FromText("127.0.0.1", localPort, 0, &to);
  }
  ~PeerSocket() { plat::Socket_Close(s); }
  bool Send(const RollbackBytes& b) { return plat::Socket_SendTo(s, b.data.data(), b.Size(), to) == int64_t(b.Size()); }
  plat::SocketHandle s = plat::kNoSocket;
  plat::SocketAddress to;
  bool ok = false;
};

TEST(PeerBackend, MalformedDatagramsFromThePeerAddressAreDropped) {
  ToyGame game;
  const PeerConfig c = OnFreePorts(7, 2);
  PeerBackend backend(&game, c);
  PeerSocket peer(c.peerPort, c.localPort);
  ASSERT_TRUE(peer.ok);
  auto header = [](uint32_t key, int32_t sender, int32_t count, int32_t size) {
    RollbackBytes b;
    b.U32(0x42525753);
    b.U32(key);
    b.I32(sender);
    b.I32(-1);
    b.I32(0);
    b.I32(count);
    b.I32(size);
    return b;
  };
  std::vector<RollbackBytes> bad = {
      header(8, 1, 0, 2),    // another session's key
      header(7, 0, 0, 2),    // our own player number
      header(7, 1, 5, 2),    // a count the datagram does not hold
      header(7, 1, 0, 9),    // another input size
      header(7, 1, 1000, 2)  // more inputs than a datagram may carry
  };
  RollbackBytes shortOne;
  shortOne.U32(0x42525753);
  bad.push_back(shortOne);
  for (RollbackBytes& b : bad) peer.Send(b);
  Test_StepUntil([&] { return backend.RejectedDatagrams() >= int64_t(bad.size()); }, [&] { backend.Poll(); });
  EXPECT_EQ(backend.RejectedDatagrams(), int64_t(bad.size()));
  EXPECT_EQ(game.runningEvents, 0) << "nothing counts as the peer's contact";
}

// The peer's datagrams as a lockstep peer never sends them: inputs for frames far ahead of the
// game, and a first frame whose inputs run past the largest frame number. Neither may be held.
TEST(PeerBackend, InputsFarAheadOrPastTheLastFrameNumberAreNotHeld) {
  ToyGame game;
  const PeerConfig c = OnFreePorts(7, 0);
  PeerBackend backend(&game, c);
  PeerSocket peer(c.peerPort, c.localPort);
  ASSERT_TRUE(peer.ok);
  auto send = [&](int32_t first, int32_t count) {
    RollbackBytes b;
    b.U32(0x42525753);
    b.U32(7);
    b.I32(1);
    b.I32(-1);
    b.I32(first);
    b.I32(count);
    b.I32(2);
    for (int32_t i = 0; i < count; ++i) {
      const uint8_t input[2] = {uint8_t(i), uint8_t(first)};
      b.Put(input, 2);
    }
    ASSERT_TRUE(peer.Send(b));
  };
  auto pollUntil = [&](int64_t rejected, size_t held) {
    Test_StepUntil([&] { return backend.RejectedDatagrams() >= rejected && backend.HeldInputs() >= held; },
                   [&] { backend.Poll(); }, std::chrono::microseconds(100));
  };
  // The window's frames are kept; a hundred datagrams of 64 inputs each far ahead keep nothing.
  send(0, 8);
  pollUntil(0, 8);
  EXPECT_EQ(backend.HeldInputs(), 8u);
  for (int32_t k = 0; k < 100; ++k) {
    send(1000 + 64 * k, 64);
    if (k % 20 == 19) backend.Poll();
  }
  send(4, 8);  // frames 8-11 are new; it shows that the far ones went by
  pollUntil(0, 12);
  EXPECT_EQ(backend.HeldInputs(), 12u);
  // 2147483647 + 1 is no frame: the datagram is refused whole (and counted).
  send(2147483647, 1);
  send(2147483600, 64);
  pollUntil(2, 12);
  EXPECT_EQ(backend.RejectedDatagrams(), 2);
  EXPECT_EQ(backend.HeldInputs(), 12u);
}

// A peer session made with the allocation meter refusing each request of the making in turn:
// without memory for its socket it has none and sends and receives nothing; with it, it binds.
TEST(PeerBackend, APeerMadeWithoutMemoryForItsSocketHasNone) {
  ToyGame game;
  PeerConfig c;
  c.peerPort = uint16_t(Loopback_FreePort(SOCK_DGRAM));
  c.localPlayer = 0;
  int32_t port = -1;
  const int refused = EachRefusal(
      [&] {
        c.localPort = uint16_t(Loopback_FreePort(SOCK_DGRAM));
        PeerBackend backend(&game, c);
        backend.Poll();
        uint8_t input[2] = {1, 2};
        backend.SubmitLocalInput(0, input, 2);
        port = backend.LocalPort();
      },
      [&] { EXPECT_TRUE(port == 0 || port == c.localPort) << port; });
  EXPECT_GT(refused, 0);
  EXPECT_EQ(port, c.localPort);
}

}  // namespace
