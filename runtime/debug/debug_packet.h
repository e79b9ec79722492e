// The byte layer of the debugger link: a reply being written (little-endian typed writes,
// alignment 1, counted strings) and a request being read. A request comes from outside the
// process: every read is bounds-checked, and a read past the end gives zeros and marks the
// reader failed, so a short or lying packet can never read outside its bytes.
#pragma once
#include <cstdint>
#include <cstring>
#include <vector>

constexpr uint32_t kDebugMissing = 0xFFFFFFFFu;

class DebugWriter {
 public:
  void U8(uint8_t v) { m_bytes.push_back(v); }
  void U16(uint16_t v) { Raw(&v, 2); }
  void U32(uint32_t v) { Raw(&v, 4); }
  void S32(int32_t v) { Raw(&v, 4); }
  void U64(uint64_t v) { Raw(&v, 8); }
  void F32(float v) { Raw(&v, 4); }
  void F64(double v) { Raw(&v, 8); }
  void Raw(const void* p, size_t n) {
    const auto* b = static_cast<const uint8_t*>(p);
    m_bytes.insert(m_bytes.end(), b, b + n);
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
  void PatchU32(size_t at, uint32_t v) { memcpy(m_bytes.data() + at, &v, 4); }
  void Clear() { m_bytes.clear(); }
  size_t Size() const { return m_bytes.size(); }
  const uint8_t* Data() const { return m_bytes.data(); }
  const std::vector<uint8_t>& Bytes() const { return m_bytes; }

 private:
  std::vector<uint8_t> m_bytes;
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
