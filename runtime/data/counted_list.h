// The layout most chunks share: a u32 count at the start of the payload, then that many u32
// items, usually the offsets of entries (0: an empty slot) that each begin with the offset of
// their name. Nothing is trusted: the items must fit the payload, every entry read the image.
// Failures are load errors naming the chunk, the list and the entry.
#pragma once
#include <cstdint>

#include "runtime/data/data_image.h"

class CountedList {
 public:
  // Reads the count. False, with "<what> count N does not fit in the chunk", when the items run
  // past the payload.
  bool Read(const DataChunk& chunk, const char* what);
  uint32_t Count() const { return m_count; }
  // Item i (an entry offset, absolute in the image; or the value the list holds).
  uint32_t Item(uint32_t i) const;
  // The u32 at byte `at` of entry i. False, with "<what> i: the entry at offset E lies outside
  // the file", when it does not lie in the image.
  bool Word(uint32_t i, uint32_t at, uint32_t* out) const;
  // The name entry i refers to by its u32 at byte `at` (0: the name it begins with; null for a
  // reference of 0). False, with the entry's message or "<what> i: the name at offset N lies
  // outside the file" (or the image guard's other reasons, DataImage_TextRefusal).
  bool Name(uint32_t i, const char** name, uint32_t at = 0) const;

 private:
  const DataChunk* m_chunk = nullptr;
  const char* m_what = "";
  uint32_t m_count = 0;
};
