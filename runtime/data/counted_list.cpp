/*
 * Reads a payload that is a count followed by offsets, and follows those offsets to entries and
 * names. Read comes first, and the chunk must outlive the list, which keeps only its address.
 */
#include "runtime/data/counted_list.h"

#include "runtime/data/general_info.h"

bool CountedList::Read(const DataChunk& chunk, const char* what) {
  m_chunk = &chunk;
  m_what = what;
  m_count = 0;
  uint32_t count = 0;
  // ReadU32 succeeds only when length is at least 4, so `length - 4` cannot wrap; a 12-byte
  // payload admits at most 2 items.
  if (!chunk.ReadU32(0, &count) || count > (chunk.length - 4) / 4) {
    LoadGame_ChunkError(chunk, "%s count %u does not fit in the chunk", what, count);
    return false;
  }
  m_count = count;
  return true;
}

uint32_t CountedList::Item(uint32_t i) const {
  uint32_t v = 0;
  // An index past the count yields 0, the same as an empty slot.
  if (i < m_count) m_chunk->ReadU32(4 + 4 * i, &v);
  return v;
}

bool CountedList::Word(uint32_t i, uint32_t at, uint32_t* out) const {
  uint32_t entry = Item(i);
  if (m_chunk->Word(uint64_t(entry) + at, out)) return true;
  LoadGame_ChunkError(*m_chunk, "%s %u: the entry at offset %u lies outside the file", m_what, i, entry);
  *out = 0;
  return false;
}

bool CountedList::Name(uint32_t i, const char** name, uint32_t word) const {
  uint32_t at = 0;
  if (!Word(i, word, &at)) return false;
  DataText why;
  *name = m_chunk->Text(at, &why);
  if (why == DataText::Ok) return true;
  LoadGame_ChunkError(*m_chunk, "%s %u: the name at offset %u %s", m_what, i, at, DataImage_TextRefusal(why));
  return false;
}
