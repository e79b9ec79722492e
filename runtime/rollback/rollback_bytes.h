// The byte strings of rollback: snapshots, encoded values and player preferences. Everything is
// little-endian and packed back to back (no alignment). The writer grows as it goes; the reader
// checks every read against the end and, after the first short read, reads zeros and keeps
// ok() false, so a damaged snapshot ends its decode instead of reading past the block.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

class RollbackBytes {
 public:
  std::vector<uint8_t> data;

  size_t Size() const { return data.size(); }
  void Put(const void* p, size_t n) {
    if (n == 0) return;
    const size_t at = data.size();
    data.resize(at + n);
    memcpy(&data[at], p, n);
  }
  void U8(uint8_t v) { data.push_back(v); }
  void I16(int16_t v) { Put(&v, 2); }
  void U32(uint32_t v) { Put(&v, 4); }
  void I32(int32_t v) { Put(&v, 4); }
  void U64(uint64_t v) { Put(&v, 8); }
  void F32(float v) { Put(&v, 4); }
  void F64(double v) { Put(&v, 8); }
  void Text(const char* s) { Put(s ? s : "", strlen(s ? s : "") + 1); }
  // Overwrites four bytes written earlier (a count written before what it counts).
  void PatchI32(size_t at, int32_t v) { memcpy(&data[at], &v, 4); }
};

class RollbackByteReader {
 public:
  RollbackByteReader(const void* p, size_t n) : p_(static_cast<const uint8_t*>(p)), n_(n) {}
  bool ok() const { return ok_; }
  size_t Position() const { return at_; }
  size_t Left() const { return n_ - at_; }
  bool Get(void* out, size_t n) {
    if (!ok_ || n > n_ - at_) {
      ok_ = false;
      memset(out, 0, n);
      return false;
    }
    memcpy(out, p_ + at_, n);
    at_ += n;
    return true;
  }
  template <class T>
  T Read() {
    T v;
    Get(&v, sizeof v);
    return v;
  }
  uint8_t U8() { return Read<uint8_t>(); }
  int16_t I16() { return Read<int16_t>(); }
  uint32_t U32() { return Read<uint32_t>(); }
  int32_t I32() { return Read<int32_t>(); }
  uint64_t U64() { return Read<uint64_t>(); }
  float F32() { return Read<float>(); }
  double F64() { return Read<double>(); }
  // A NUL-terminated text; a text that runs to the end of the block is a short read.
  std::string Text() {
    if (!ok_) return {};
    const void* end = memchr(p_ + at_, 0, n_ - at_);
    if (!end) {
      ok_ = false;
      return {};
    }
    std::string s(reinterpret_cast<const char*>(p_ + at_), static_cast<const uint8_t*>(end) - (p_ + at_));
    at_ += s.size() + 1;
    return s;
  }
  void Skip(size_t n) {
    if (!ok_ || n > n_ - at_) ok_ = false;
    else at_ += n;
  }

 private:
  const uint8_t* p_;
  size_t n_;
  size_t at_ = 0;
  bool ok_ = true;
};
