// The bytes of one read, joined after what an earlier read left unused (an incomplete packet or
// frame). Parsers walk [cursor, end) and, at the end of the read, keep the rest or drop it.
// Byte is uint8_t for parsers that change the bytes in place, const uint8_t otherwise.
#pragma once
#include <cstdint>
#include <vector>

template <typename Byte>
class JoinedRead {
 public:
  // The bytes must stay valid until Keep or Drop.
  void Begin(Byte* bytes, int64_t size) {
    if (!kept_.empty()) {
      kept_.insert(kept_.end(), bytes, bytes + size);
      cursor = kept_.data();
      end = kept_.data() + kept_.size();
      inKept_ = true;
    } else {
      cursor = bytes;
      end = bytes + size;
      inKept_ = false;
    }
  }
  int64_t Left() const { return end - cursor; }
  // Ends the read keeping [cursor, end) for the next one.
  void Keep() {
    if (Left() <= 0) kept_.clear();
    else if (inKept_) kept_.erase(kept_.begin(), kept_.begin() + (cursor - kept_.data()));
    else kept_.assign(cursor, end);
    cursor = end = nullptr;
    inKept_ = false;
  }
  void Drop() {
    kept_.clear();
    cursor = end = nullptr;
    inKept_ = false;
  }
  void Clear() {
    Drop();
    kept_.shrink_to_fit();
  }
  int64_t KeptBytes() const { return int64_t(kept_.size()); }

  Byte* cursor = nullptr;
  Byte* end = nullptr;

 private:
  std::vector<uint8_t> kept_;
  bool inKept_ = false;
};
