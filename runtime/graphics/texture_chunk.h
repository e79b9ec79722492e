// The texture pages of the data file (TXTR): each record becomes a page of the texture table,
// and the texture-page entries (TPAG) are pointed at those pages. Registered with the loader by
// tag; the records' images stay in the data file.
#pragma once
#include <cstdint>
#include <vector>

struct DataChunk;

// The TXTR reader: {u32 count; u32 offset[count]}, each record 28 bytes {flags, mip count, data
// length, width, height, group, data offset (0: an external image)}. Every record and its data
// must lie in the file and are charged to the load's read budget. Then every entry of the
// file's TPAG chunk has its page index (the i16 at byte 20) rewritten to the page's texture id;
// an entry must lie inside TPAG, and an index past the records is left as it is ("what!!!!" on
// the debug console). False, with the load error naming the chunk, when anything does not hold.
bool Texture_LoadChunk(const DataChunk& chunk);

// The texture ids of the last TXTR chunk read, by record index (-1 for an empty slot); empty
// before one is read and after Texture_ForgetFilePages.
const std::vector<int32_t>& Texture_FilePageIds();
void Texture_ForgetFilePages();
