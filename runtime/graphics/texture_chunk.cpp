#include "runtime/graphics/texture_chunk.h"

#include <cstring>

#include "runtime/core/console.h"
#include "runtime/data/counted_list.h"
#include "runtime/data/general_info.h"  // LoadGame_ChunkError
#include "runtime/data/load_game.h"
#include "runtime/graphics/texture_page.h"

namespace {

std::vector<int32_t> g_pageIds;

constexpr uint32_t kRecordSize = 28;
// A texture page entry: ten i16 placement fields and the i16 page index at byte 20.
constexpr uint32_t kEntrySize = 22;
constexpr uint32_t kEntryPageAt = 20;

// Points every texture page entry of the TPAG chunk the loader found at its page's texture id.
bool RemapEntries(const DataChunk& txtr, const std::vector<int32_t>& ids) {
  const LoadGameState& st = LoadGame_State();
  if (!st.tpag) return true;
  DataChunk t = txtr;
  t.start = st.tpag;
  t.length = st.tpagLength;
  memcpy(t.name, "TPAG", 5);
  CountedList entries;
  if (!entries.Read(t, "texture page entry")) return false;
  // An entry naming no page is said once, with the count of all such entries after the list.
  uint32_t pageless = 0;
  for (uint32_t i = 0; i < entries.Count(); ++i) {
    uint32_t entry = entries.Item(i);
    if (entry == 0) continue;
    // The page index is rewritten in place, so the entry must be TPAG's own bytes: no text is
    // ever handed out of the TPAG chunk (the image guard), so the rewrite cannot reach text a
    // reader already holds.
    if (entry < t.start || uint64_t(entry) + kEntrySize > t.End()) {
      LoadGame_ChunkError(t, "texture page entry %u at %u lies outside the chunk", i, entry);
      return false;
    }
    uint8_t* at = t.Record(uint64_t(entry) + kEntryPageAt, 2);
    if (!at) return false;
    uint16_t page;
    memcpy(&page, at, 2);
    if (page >= ids.size()) {
      if (pageless++ == 0) DebugConsole().Output("what!!!!\n");
      continue;
    }
    uint16_t id = uint16_t(ids[page]);
    memcpy(at, &id, 2);
  }
  if (pageless > 1)
    DebugConsole().Output("what!!!!: %u texture page entries in all name a page past the %zu textures (each keeps "
                          "its index)\n",
                          pageless, ids.size());
  return true;
}

}  // namespace

bool Texture_LoadChunk(const DataChunk& c) {
  CountedList records;
  if (!records.Read(c, "texture")) return false;
  const uint32_t count = records.Count();
  std::vector<int32_t> ids(count, -1);
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t at = records.Item(i);
    if (at == 0) continue;
    if (!c.InImage(at, kRecordSize)) {
      LoadGame_ChunkError(c, "texture %u at %u runs past the end of the file", i, at);
      return false;
    }
    const uint8_t* record = c.Record(at, kRecordSize);
    if (!record) return false;  // the budget refused it (its error is recorded)
    uint32_t f[7];  // flags, mips, data length, width, height, group, data offset
    memcpy(f, record, kRecordSize);
    const uint8_t* data = nullptr;
    if (f[6] != 0) {
      // Each page is made from its own image data: pages that share it would make the same image
      // over and over, so the data is charged in full.
      if (!c.InImage(f[6], f[2])) {
        LoadGame_ChunkError(c, "texture %u data (%u bytes at %u) runs past the end of the file", i, f[2], f[6]);
        return false;
      }
      data = c.Record(f[6], f[2]);
      if (!data) return false;
    }
    ids[i] = Texture_LoadFileRecord(int(i), f[0], f[1], data, data ? f[2] : 0, f[3], f[4], f[5]);
  }
  g_pageIds = ids;
  return RemapEntries(c, ids);
}

const std::vector<int32_t>& Texture_FilePageIds() { return g_pageIds; }
void Texture_ForgetFilePages() { g_pageIds.clear(); }
