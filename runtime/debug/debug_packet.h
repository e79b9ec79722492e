// The byte layer of the debugger link: a reply being written (little-endian typed writes,
// alignment 1, counted strings) and a request being read. A request comes from outside the
// process: every read is bounds-checked, and a read past the end gives zeros and marks the
// reader failed, so a short or lying packet can never read outside its bytes.
//
// A writer may be given a bound: a write that would take it past the bound is dropped whole and
// marks the writer full, and so is every write after it until Truncate takes the writer back to
// a size it had (the start of what did not fit). So a reply never holds more than its bound and
// never costs a copy of what it could not hold.
#pragma once
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

constexpr uint32_t kDebugMissing = 0xFFFFFFFFu;

class DebugWriter {
 public:
  void U8(uint8_t v) { Raw(&v, 1); }
  void U16(uint16_t v) { Raw(&v, 2); }
  void U32(uint32_t v) { Raw(&v, 4); }
  void S32(int32_t v) { Raw(&v, 4); }
  void U64(uint64_t v) { Raw(&v, 8); }
  void F32(float v) { Raw(&v, 4); }
  void F64(double v) { Raw(&v, 8); }
  // (Grown, then copied into: GCC 12 at -O3 takes a range insert into a vector it has just seen
  // empty, as a reply's first word is, for a write past its storage. An empty write copies
  // nothing: p may be null then.)
  void Raw(const void* p, size_t n) {
    if (m_full || n > m_limit - m_bytes.size()) {
      m_full = true;
      return;
    }
    if (n == 0) return;
    const size_t at = m_bytes.size();
    m_bytes.resize(at + n);
    memcpy(m_bytes.data() + at, p, n);
  }
  // u32 (length + 1), the text and its zero; a null text is "<null>".
  void String(const char* text) {
    if (!text) text = "<null>";
    const size_t n = strlen(text);
    U32(uint32_t(n + 1));
    Raw(text, n + 1);
  }
  // A u32 written later (counts filled in after their items).
  size_t Placeholder() {
    const size_t at = m_bytes.size();
    U32(0);
    return at;
  }
  void PatchU32(size_t at, uint32_t v) {
    if (at + 4 <= m_bytes.size()) memcpy(m_bytes.data() + at, &v, 4);
  }
  // Empties the writer (and clears its full and cut marks); the bound stays.
  void Clear() {
    m_bytes.clear();
    m_full = false;
    m_cut = false;
  }
  void SetLimit(size_t limit) { m_limit = limit; }
  size_t Limit() const { return m_limit; }
  // A write was dropped since the last Clear or Truncate.
  bool Full() const { return m_full; }
  // Back to an earlier size, taking back what was written since; the writer takes writes again.
  void Truncate(size_t size) {
    if (size < m_bytes.size()) m_bytes.resize(size);
    m_full = false;
  }
  // Some list of what is being written was cut short to keep it within its bounds.
  void MarkCut() { m_cut = true; }
  bool Cut() const { return m_cut; }
  size_t Size() const { return m_bytes.size(); }
  const uint8_t* Data() const { return m_bytes.data(); }
  const std::vector<uint8_t>& Bytes() const { return m_bytes; }

 private:
  std::vector<uint8_t> m_bytes;
  size_t m_limit = std::numeric_limits<size_t>::max();
  bool m_full = false;
  bool m_cut = false;
};

class DebugReader {
 public:
  DebugReader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
  uint16_t U16() { return Get<uint16_t>(); }
  uint32_t U32() { return Get<uint32_t>(); }
  int32_t S32() { return Get<int32_t>(); }
  uint64_t U64() { return Get<uint64_t>(); }
  double F64() { return Get<double>(); }
  // A blob: u32 byte count, then the bytes (null with *size 0 when it does not fit).
  const uint8_t* Blob(uint32_t* size) {
    const uint32_t n = U32();
    const uint8_t* p = Take(n);
    *size = p ? n : 0;
    return p;
  }
  const uint8_t* Take(size_t n) {
    if (m_failed || n > m_size - m_at) {
      m_failed = true;
      return nullptr;
    }
    const uint8_t* p = m_data + m_at;
    m_at += n;
    return p;
  }
  bool Failed() const { return m_failed; }
  size_t Remaining() const { return m_failed ? 0 : m_size - m_at; }

 private:
  template <typename T>
  T Get() {
    T v{};
    if (const uint8_t* p = Take(sizeof(T))) memcpy(&v, p, sizeof(T));
    return v;
  }
  const uint8_t* m_data;
  size_t m_size;
  size_t m_at = 0;
  bool m_failed = false;
};
