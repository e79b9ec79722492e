// One chunk's payload while a data file is being written, with the references that can only be
// resolved once the file is laid out: string references (to the text in the string pool) and
// payload-relative offsets (made absolute from the chunk's final position).
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace datafile {

// A float as the 32-bit word the data file stores.
inline uint32_t FloatBits(float f) {
  uint32_t v;
  memcpy(&v, &f, 4);
  return v;
}

struct Chunk {
  std::string tag;
  std::vector<uint8_t> bytes;
  std::vector<std::pair<uint32_t, std::string>> strings;  // position -> string (empty: 0)
  std::vector<std::pair<uint32_t, uint32_t>> locals;      // position -> payload-relative target
  std::vector<std::pair<uint32_t, uint32_t>> pageEntries; // position -> TPAG entry index

  // Room for a small chunk from the start: growing an empty vector by resize makes GCC 12 at -O3
  // warn falsely that the old elements' copy is out of bounds.
  explicit Chunk(std::string t) : tag(std::move(t)) { bytes.reserve(64); }
  uint32_t Size() const { return uint32_t(bytes.size()); }
  void Grow(size_t n) { bytes.resize(bytes.size() + n, 0); }
  void SetU32(uint32_t pos, uint32_t v) {
    if (bytes.size() < pos + 4) bytes.resize(pos + 4, 0);
    memcpy(&bytes[pos], &v, 4);
  }
  void SetU16(uint32_t pos, uint16_t v) {
    if (bytes.size() < pos + 2) bytes.resize(pos + 2, 0);
    memcpy(&bytes[pos], &v, 2);
  }
  void SetU64(uint32_t pos, uint64_t v) {
    if (bytes.size() < pos + 8) bytes.resize(pos + 8, 0);
    memcpy(&bytes[pos], &v, 8);
  }
  void PutU32(uint32_t v) { SetU32(Size(), v); }
  void SetString(uint32_t pos, const std::string& s) {
    SetU32(pos, 0);
    if (!s.empty()) strings.emplace_back(pos, s);
  }
  void PutString(const std::string& s) { SetString(Size(), s); }
  void SetLocal(uint32_t pos, uint32_t target) {
    SetU32(pos, 0);
    locals.emplace_back(pos, target);
  }
  // The offset of the writer's texture page entry `entry` (AddTexturePageEntry order).
  void SetPageEntry(uint32_t pos, uint32_t entry) {
    SetU32(pos, 0);
    pageEntries.emplace_back(pos, entry);
  }
  void PutBytes(const std::vector<uint8_t>& b) { bytes.insert(bytes.end(), b.begin(), b.end()); }
};

// An offset table of n empty entries at the chunk's end, its count written before it; returns
// the table's position.
inline uint32_t PutTable(Chunk& c, size_t n) {
  c.PutU32(uint32_t(n));
  const uint32_t at = c.Size();
  c.Grow(4 * n);
  return at;
}

}  // namespace datafile
