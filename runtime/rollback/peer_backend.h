// The back end of a two-player game over UDP: each side sends its inputs, frame by frame, to
// the other and a frame runs once both players' inputs for it are in (lockstep). The local
// input of a frame is played `input delay` frames later, so that it reaches the other side
// before that side needs it; every datagram carries all inputs the other side has not
// acknowledged yet, so a lost one is made good by the next.
//
// Datagram (little-endian): u32 magic "SWRB", u32 session key, i32 sender player, i32 the
// highest frame of the receiver's inputs the sender holds without a gap (-1 none), i32 first
// frame, i32 count, i32 input size, then count x input size bytes. Inputs are kept only for
// frames from the next one to run to a window past it (what a lockstep peer can send).
//
// A datagram is taken only from the peer's address and port, with the session key both sides
// were given and the other player's number; anything else is dropped and counted. Extra latency
// holds outgoing datagrams back for that many milliseconds (tests of delayed networks). A
// datagram goes whenever it carries a new input or acknowledgement, and otherwise at most every
// few milliseconds, however often the game polls.
// On the first datagram from the peer the listener hears 1000 (the other player is connected)
// and 1009 (this side's player number of two), then 1003 once the start conditions hold.
// Main thread only; Poll does all socket work and never blocks.
#pragma once
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "runtime/rollback/session.h"

class tdSocket;

// A datagram that tells the peer nothing new (no new input, no new acknowledgement) goes at
// most this often, microseconds: it only makes good a lost one. Without the bound an unpaced
// runner, polling thousands of times a second, queued and sent a datagram on every poll.
constexpr int64_t kRollbackResendIntervalUs = 5000;

struct PeerConfig {
  int32_t localPlayer = 0;  // 0 or 1
  uint16_t localPort = 0;   // 0: any free port
  std::string peerAddress = "127.0.0.1";
  uint16_t peerPort = 0;
  uint32_t sessionKey = 0;
  int32_t inputSize = 2;
  int32_t inputDelay = 2;
};

class PeerBackend : public Backend {
 public:
  PeerBackend(SessionListener* listener, const PeerConfig& config);
  ~PeerBackend() override;
  // The port the socket was bound to (0 when it could not be opened).
  uint16_t LocalPort() const { return localPort_; }
  // The peer's port when it was not known at construction.
  void SetPeerPort(uint16_t port) { config_.peerPort = port; }

  int32_t Poll() override;
  int32_t RegisterPlayer(const RollbackPlayer& player, int32_t* handle) override;
  int32_t SubmitLocalInput(int32_t handle, const uint8_t* data, int32_t size) override;
  // 11 while the other player's input of the frame has not arrived.
  int32_t FetchInputs(uint8_t* buffer, int32_t size, int32_t* disconnectFlags) override;
  int32_t CompleteFrame() override;
  // A frame may change rooms (a synchronisation point) once both inputs of it are in: in
  // lockstep both sides run it with the same inputs and never run it again, so both change
  // rooms on it. 6 before the game runs, 11 while the peer's input of the frame is missing.
  int32_t MarkSyncFrame(bool) override;
  int32_t SetInputDelay(int32_t frames) override;
  int32_t SetExtraLatency(int32_t ms) override;
  int32_t StartGame() override { return StartGameCommon(); }
  int32_t ConfirmedFrame() override { return frame_ - 1; }

  int32_t Frame() const { return frame_; }
  int32_t MarkedFrame() const { return markedFrame_; }
  int64_t RejectedDatagrams() const { return rejected_; }
  // Datagrams handed to the socket.
  int64_t SentDatagrams() const { return sent_; }
  // Whether the peer has acknowledged this side's inputs of every frame run here: it needs
  // them to run those frames itself.
  bool PeerHoldsFramesRun() const;
  // This side's game ends here: what the extra latency holds back goes now, and for at most
  // `budget` microseconds the back end goes on receiving and sending (blocking) until the peer
  // holds this side's inputs of every frame run. Without it, a side that ends a frame ahead
  // leaves the peer waiting for inputs that never come. True when the peer holds them. The
  // destructor only sends what is queued.
  bool Leave(int64_t budget);
  // The peer's inputs held for frames not run yet.
  size_t HeldInputs() const { return remote_.size(); }
  // Takes one datagram that came from the peer's address (Poll's receive path; the fuzz entry
  // calls it directly).
  void Accept(const uint8_t* data, int64_t size);

 private:
  // Queues a datagram when it tells the peer something new, when `force`, or when none was
  // queued for the resend interval.
  void Send(bool force);
  void Receive();
  // Sends every queued datagram now, whatever its due time.
  void Flush();
  struct Outgoing;
  void Transmit(const Outgoing& o);

  PeerConfig config_;
  std::unique_ptr<tdSocket> socket_;
  uint16_t localPort_ = 0;
  int32_t frame_ = 0;  // the next frame to run
  int32_t markedFrame_ = -1;
  bool connected_ = false;
  int32_t extraLatencyMs_ = 0;
  int64_t rejected_ = 0;
  int64_t sent_ = 0;
  std::map<int32_t, std::vector<uint8_t>> local_, remote_;
  int32_t localSubmitted_ = -1;  // the last frame given a local input
  int32_t peerHas_ = -1;         // the peer's acknowledgement of our inputs
  // What the last queued datagram said, and when it was queued (microseconds, -1 none).
  int32_t lastAck_ = -2, lastSubmitted_ = -2;
  int64_t lastQueued_ = -1;
  struct Outgoing {
    int64_t due;  // microseconds
    std::vector<uint8_t> bytes;
  };
  std::deque<Outgoing> queue_;
};
