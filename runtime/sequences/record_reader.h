// A cursor over the records of one chunk, read in place: every word must lie inside the chunk's
// payload and every text reference must name a text of the image, else the cursor fails and
// remembers why (the first failure wins; later reads return 0). Counts read from a record are
// checked against the bytes left before anything is allocated for them. Internal to the
// sequences area.
#pragma once
#include <cstdint>
#include <cstring>

#include "runtime/data/data_image.h"
#include "runtime/data/general_info.h"

class RecordReader {
 public:
  RecordReader(const DataChunk& chunk, uint32_t at) : m_chunk(chunk), m_at(at) {
    if (at < chunk.start || at > chunk.End()) Fail("lies outside the chunk");
  }

  bool Ok() const { return m_why == nullptr; }
  const char* Why() const { return m_why ? m_why : ""; }
  uint32_t Position() const { return m_at; }
  uint32_t Left() const { return Ok() ? m_chunk.End() - m_at : 0; }
  const DataChunk& Chunk() const { return m_chunk; }

  uint32_t U32() {
    if (!Ok()) return 0;
    if (Left() < 4) {
      Fail("runs past the end of the chunk");
      return 0;
    }
    uint32_t v = 0;
    if (!m_chunk.Word(m_at, &v)) {
      Fail("spends the load budget");
      return 0;
    }
    m_at += 4;
    return v;
  }
  int32_t I32() { return int32_t(U32()); }
  float F32() {
    const uint32_t bits = U32();
    float f;
    memcpy(&f, &bits, 4);
    return f;
  }
  // The text a reference names (null for 0); a reference that names no text fails the cursor.
  const char* Text() {
    const uint32_t ref = U32();
    if (!Ok() || ref == 0) return nullptr;
    DataText why;
    const char* text = m_chunk.Text(ref, &why);
    if (!text) Fail(why == DataText::OverBudget ? "spends the load budget" : "names a text outside the file");
    return text;
  }
  // A count of records of at least `minBytes` each that must fit in what is left; 0 for a
  // negative count, a failure when they cannot fit.
  int32_t Count(uint32_t minBytes) {
    const int32_t n = I32();
    if (!Ok() || n <= 0) return 0;
    if (uint64_t(n) * minBytes > Left()) {
      Fail("holds a count larger than the chunk");
      return 0;
    }
    return n;
  }
  // Moves to the next multiple of 4 counted from the image's first byte.
  void AlignTo4() {
    const uint32_t aligned = (m_at + 3u) & ~3u;
    if (aligned > m_chunk.End()) Fail("runs past the end of the chunk");
    else m_at = aligned;
  }
  void Fail(const char* why) {
    if (!m_why) m_why = why;
  }

 private:
  const DataChunk& m_chunk;
  uint32_t m_at;
  const char* m_why = nullptr;
};

// The record count of a chunk that begins {u32 version, i32 count, count x u32 record offset}:
// false, with the load error naming `what` ("curve", "sequence"), when the table does not fit.
inline bool RecordTable_Count(const DataChunk& c, const char* what, int32_t* count) {
  *count = 0;
  if (!c.ReadI32(4, count)) {
    LoadGame_ChunkError(c, "the %s count lies outside the chunk", what);
    return false;
  }
  if (*count > 0 && uint64_t(*count) * 4 > c.length - 8) {
    LoadGame_ChunkError(c, "%d %ss do not fit in the chunk", *count, what);
    return false;
  }
  return true;
}
