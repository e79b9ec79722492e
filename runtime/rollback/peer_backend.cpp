#include "runtime/rollback/peer_backend.h"

#include <cstring>

#include "platform/sockets/sockets.h"
#include "runtime/core/timing.h"
#include "runtime/net/sockets/socket.h"
#include "runtime/rollback/rollback_bytes.h"

namespace {

constexpr uint32_t kMagic = 0x42525753;  // "SWRB"
constexpr int32_t kMaxInputsPerDatagram = 64;
constexpr int32_t kMaxInputSize = GAMEINPUT_MAX_BYTES;
constexpr size_t kMaxDatagram = 4096;
// How far past the next frame to run the peer's inputs are kept. In lockstep the peer cannot
// run a frame before it holds our input of that frame, and ours reach at most the input delay
// (at most half a datagram) past our next frame; its own inputs reach its delay further. Twice
// a datagram's inputs covers both with room to spare; anything later no honest peer sends.
constexpr int32_t kInputWindow = 2 * kMaxInputsPerDatagram;

}  // namespace

PeerBackend::PeerBackend(SessionListener* listener, const PeerConfig& config)
    : Backend(listener), config_(config), socket_(std::make_unique<tdSocket>(1)) {
  if (config_.inputSize < 1) config_.inputSize = 1;
  if (config_.inputSize > kMaxInputSize) config_.inputSize = kMaxInputSize;
  // (Without memory for the socket the backend has none: it sends and receives nothing.)
  if (socket_ && socket_->CreateOSSocket() >= 0 && socket_->Bind(config_.localPort) == 0) {
    plat::SocketAddress bound;
    if (plat::Socket_LocalAddress(socket_->osSocket, &bound) == 0) localPort_ = plat::Address_Port(bound);
  }
  SetInputDelay(config_.inputDelay);
}

PeerBackend::~PeerBackend() {
  // What the extra latency still holds back was sent as far as the game is concerned: it goes
  // now, or the peer would wait for those inputs for ever.
  Flush();
}

void PeerBackend::Flush() {
  if (!socket_ || socket_->osSocket == plat::kNoSocket || config_.peerPort == 0) return;
  for (const Outgoing& o : queue_) Transmit(o);
  queue_.clear();
}

void PeerBackend::Transmit(const Outgoing& o) {
  socket_->SendTo(config_.peerAddress.c_str(), config_.peerPort, o.bytes.data(), int64_t(o.bytes.size()));
  ++sent_;
}

bool PeerBackend::PeerHoldsFramesRun() const { return peerHas_ >= frame_ - 1; }

bool PeerBackend::Leave(int64_t budget) {
  if (!socket_ || socket_->osSocket == plat::kNoSocket || config_.peerPort == 0) return false;
  // The datagrams queued so far say less than a new one: they go now, and so does one with
  // everything the peer has not acknowledged.
  Flush();
  extraLatencyMs_ = 0;
  const int64_t end = Timing_Time() + budget;
  for (;;) {
    Receive();
    Send(true);
    Flush();
    if (PeerHoldsFramesRun() || Timing_Time() >= end) break;
    plat::PollEntry wait{socket_->osSocket, plat::kPollRead, 0};
    plat::Socket_Poll(&wait, 1, 1);
  }
  return PeerHoldsFramesRun();
}

int32_t PeerBackend::SetInputDelay(int32_t frames) {
  // A negative delay is the runner's "not set": the delay given at construction stays.
  if (frames < 0) return kRollbackInvalidRequest;
  if (frames > kMaxInputsPerDatagram / 2) frames = kMaxInputsPerDatagram / 2;
  // Only before the first frame: the frames the delay covers have no input on this side. Once
  // a datagram has told the peer those frames' zero inputs, the delay may grow but not shrink.
  if (frame_ != 0 || localSubmitted_ >= config_.inputDelay) return kRollbackInvalidRequest;
  if (lastQueued_ >= 0 && frames < config_.inputDelay) return kRollbackInvalidRequest;
  config_.inputDelay = frames;
  // This side plays zero inputs on the frames its delay covers, and the peer plays them too as
  // they come in. The peer's own delay may differ, so its inputs are never assumed: every
  // frame waits for the peer's input of it.
  local_.clear();
  for (int32_t f = 0; f < frames; ++f) local_[f].assign(size_t(config_.inputSize), 0);
  localSubmitted_ = frames - 1;
  return kRollbackOk;
}

int32_t PeerBackend::SetExtraLatency(int32_t ms) {
  extraLatencyMs_ = ms < 0 ? 0 : ms;
  return kRollbackOk;
}

int32_t PeerBackend::RegisterPlayer(const RollbackPlayer& player, int32_t* handle) {
  if (player.number < 1 || player.number > 2) return kRollbackPlayerOutOfRange;
  *handle = player.number - 1;
  return kRollbackOk;
}

int32_t PeerBackend::SubmitLocalInput(int32_t handle, const uint8_t* data, int32_t size) {
  if (!running_) return kRollbackNotRunning;
  if (handle != config_.localPlayer) return kRollbackPlayerOutOfRange;
  const int32_t target = frame_ + config_.inputDelay;
  // A frame that waits for the peer submits again: its input was already sent.
  if (target <= localSubmitted_) return kRollbackOk;
  std::vector<uint8_t>& input = local_[target];
  input.assign(size_t(config_.inputSize), 0);
  memcpy(input.data(), data, size_t(size < config_.inputSize ? size : config_.inputSize));
  localSubmitted_ = target;
  Send(true);
  return kRollbackOk;
}

int32_t PeerBackend::FetchInputs(uint8_t* buffer, int32_t size, int32_t* flags) {
  auto mine = local_.find(frame_);
  auto theirs = remote_.find(frame_);
  if (mine == local_.end() || theirs == remote_.end()) return kRollbackInvalidRequest;
  const int32_t n = config_.inputSize;
  if (size < 2 * n) return kRollbackInvalidRequest;
  memset(buffer, 0, size_t(size));
  memcpy(buffer + config_.localPlayer * n, mine->second.data(), size_t(n));
  memcpy(buffer + (1 - config_.localPlayer) * n, theirs->second.data(), size_t(n));
  if (flags) *flags = 0;
  return kRollbackOk;
}

int32_t PeerBackend::CompleteFrame() {
  // Inputs of frames both sides are past are kept only as long as the peer may still ask.
  remote_.erase(remote_.begin(), remote_.lower_bound(frame_));
  local_.erase(local_.begin(), local_.lower_bound(std::min(frame_, peerHas_ + 1)));
  ++frame_;
  return kRollbackOk;
}

int32_t PeerBackend::MarkSyncFrame(bool) {
  if (!running_) return kRollbackNotRunning;
  if (!local_.count(frame_) || !remote_.count(frame_)) return kRollbackInvalidRequest;
  markedFrame_ = frame_;
  return kRollbackOk;
}

int32_t PeerBackend::Poll() {
  Receive();
  Send(false);
  const int64_t now = Timing_Time();
  while (!queue_.empty() && queue_.front().due <= now) {
    Transmit(queue_.front());
    queue_.pop_front();
  }
  if (connected_) PollRunning();
  return kRollbackOk;
}

void PeerBackend::Send(bool force) {
  if (!socket_ || socket_->osSocket == plat::kNoSocket || config_.peerPort == 0) return;
  // The highest frame of the peer's inputs held without a gap.
  // (frames already run were held; their inputs are gone from the map).
  int32_t contiguous = frame_ - 1;
  while (remote_.count(contiguous + 1)) ++contiguous;
  const int64_t now = Timing_Time();
  const bool news = contiguous != lastAck_ || localSubmitted_ != lastSubmitted_;
  if (!force && !news && lastQueued_ >= 0 && now - lastQueued_ < kRollbackResendIntervalUs) return;
  lastAck_ = contiguous;
  lastSubmitted_ = localSubmitted_;
  lastQueued_ = now;
  RollbackBytes b;
  b.U32(kMagic);
  b.U32(config_.sessionKey);
  b.I32(config_.localPlayer);
  b.I32(contiguous);
  int32_t first = peerHas_ + 1;
  auto from = local_.lower_bound(first);
  if (from != local_.end()) first = from->first;
  int32_t count = 0;
  for (auto it = from; it != local_.end() && count < kMaxInputsPerDatagram && it->first == first + count; ++it) ++count;
  b.I32(first);
  b.I32(count);
  b.I32(config_.inputSize);
  for (int32_t i = 0; i < count; ++i) b.Put(local_[first + i].data(), size_t(config_.inputSize));
  queue_.push_back({now + int64_t(extraLatencyMs_) * 1000, std::move(b.data)});
}

void PeerBackend::Receive() {
  if (!socket_ || socket_->osSocket == plat::kNoSocket) return;
  plat::SocketAddress expected;
  const bool known = plat::Address_FromText(config_.peerAddress.c_str(), config_.peerPort, 0, &expected);
  char expectedText[64] = "";
  if (known) plat::Address_ToText(expected, expectedText, sizeof expectedText);
  uint8_t datagram[kMaxDatagram];
  for (int i = 0; i < 256; ++i) {
    plat::SocketAddress from;
    const int64_t n = plat::Socket_ReceiveFrom(socket_->osSocket, datagram, sizeof datagram, &from);
    if (n < 0) break;
    char fromText[64] = "";
    plat::Address_ToText(from, fromText, sizeof fromText);
    if (!known || plat::Address_Port(from) != config_.peerPort || strcmp(fromText, expectedText) != 0) {
      ++rejected_;
      continue;
    }
    Accept(datagram, n);
  }
}

void PeerBackend::Accept(const uint8_t* data, int64_t size) {
  RollbackByteReader r(data, size_t(size));
  const uint32_t magic = r.U32();
  const uint32_t key = r.U32();
  const int32_t sender = r.I32();
  const int32_t ack = r.I32();
  const int32_t first = r.I32();
  const int32_t count = r.I32();
  const int32_t inputSize = r.I32();
  if (!r.ok() || magic != kMagic || key != config_.sessionKey || sender != 1 - config_.localPlayer ||
      inputSize != config_.inputSize || count < 0 || count > kMaxInputsPerDatagram || first < 0 ||
      first > INT32_MAX - count || r.Left() != size_t(count) * size_t(inputSize) || ack < -1) {
    ++rejected_;
    return;
  }
  if (!connected_) {
    connected_ = true;
    // The runner learns who is who: the other player is there, this side's number of two.
    RollbackEvent there;
    there.code = 1000;
    there.a = 1 - config_.localPlayer;
    listener_->HandleEvent(there);
    RollbackEvent seat;
    seat.code = 1009;
    seat.a = config_.localPlayer;
    seat.b = 2;
    listener_->HandleEvent(seat);
  }
  // The peer cannot hold more of our inputs than we sent.
  if (ack > peerHas_ && ack <= localSubmitted_) peerHas_ = ack;
  // Frames already run are not taken again, nor frames past the window; a frame already held
  // keeps its first input.
  const int32_t last = frame_ > INT32_MAX - kInputWindow ? INT32_MAX : frame_ + kInputWindow;
  for (int32_t i = 0; i < count; ++i) {
    const int32_t f = first + i;
    if (f < frame_ || f > last || remote_.count(f)) {
      r.Skip(size_t(inputSize));
      continue;
    }
    std::vector<uint8_t> input(static_cast<size_t>(inputSize), 0);
    r.Get(input.data(), input.size());
    remote_.emplace(f, std::move(input));
  }
}
