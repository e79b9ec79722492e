// Bounds-checked access to the loaded data image. Every reference inside the image is a u32
// offset from its first byte (the "F" of "FORM"), 0 meaning none; nothing read from the file is
// trusted until it has been checked against the image's size.
#pragma once
#include <cstdint>
#include <cstring>

inline uint32_t DataImage_Tag(const char tag[4]) {
  return uint32_t(uint8_t(tag[0])) | uint32_t(uint8_t(tag[1])) << 8 | uint32_t(uint8_t(tag[2])) << 16 |
         uint32_t(uint8_t(tag[3])) << 24;
}

// One chunk of the image: where its payload lies (offsets from the image start).
struct DataChunk {
  uint8_t* image;       // whole image (chunk readers resolve offsets against it)
  uint32_t imageSize;
  uint32_t tag;
  uint32_t start;       // offset of the first payload byte
  uint32_t length;      // payload length
  char name[5];         // the tag as text (NUL-terminated)

  uint8_t* Payload() const { return image + start; }
  uint32_t End() const { return start + length; }

  // Reads the u32 at a payload-relative position; false when it does not lie in the payload.
  bool ReadU32(uint32_t pos, uint32_t* out) const {
    if (pos > length || length - pos < 4) return false;
    memcpy(out, image + start + pos, 4);
    return true;
  }
  bool ReadI32(uint32_t pos, int32_t* out) const {
    uint32_t v;
    if (!ReadU32(pos, &v)) return false;
    *out = int32_t(v);
    return true;
  }
  bool ReadU64(uint32_t pos, uint64_t* out) const {
    if (pos > length || length - pos < 8) return false;
    memcpy(out, image + start + pos, 8);
    return true;
  }
};

// Whole-image reads (absolute offsets).
inline bool DataImage_InRange(uint32_t imageSize, uint32_t offset, uint32_t len) {
  return offset <= imageSize && imageSize - offset >= len;
}

inline bool DataImage_ReadU32(const uint8_t* image, uint32_t imageSize, uint32_t offset, uint32_t* out) {
  if (!DataImage_InRange(imageSize, offset, 4)) return false;
  memcpy(out, image + offset, 4);
  return true;
}

// ---- Load budgets ------------------------------------------------------------------------------
// Work a load may still do, in units taken from the file itself (the words of its code, the
// bytes of the image). References inside a file may be shared or chained, so without a budget a
// small file could make the loader repeat the same work or copy the same bytes without end; every
// reader that follows such references spends from a budget, and a spend past what is left fails.
class LoadBudget {
 public:
  void Reset(uint64_t units) { m_left = units; }
  // False, spending nothing, when fewer units are left.
  bool Spend(uint64_t units) {
    if (units > m_left) return false;
    m_left -= units;
    return true;
  }
  uint64_t Left() const { return m_left; }

 private:
  uint64_t m_left = 0;
};

// ---- The image being loaded ------------------------------------------------------------------
// While a load runs (DataImage_BeginLoad .. DataImage_EndLoad) its image is guarded:
// - every text handed out of it costs its length (with the NUL) from the load's read budget,
//   since scanning, copying and hashing a text all cost that much; records that readers take
//   from the image, and what readers make of them beyond the records (the events objects
//   inherit), are charged to the same budget (DataImage_ChargeRead);
// - no text is handed out of a region the loader rewrites in place during the load (the code,
//   the texture page entries), so a rewrite can neither change nor unterminate text that a
//   reader already holds.
// Other images (a debug file, a test's buffer) and reads after the load are not guarded.
// The read budget is twice the image's size: records never share bytes in a well-formed file,
// a text is read about once per record that names it, and inheritance adds a few entries per
// event of the file.
constexpr uint64_t kDataImageReadBudgetPerByte = 2;
void DataImage_BeginLoad(const uint8_t* image, uint32_t imageSize);
void DataImage_AddRewrittenRegion(uint32_t start, uint32_t end);
void DataImage_EndLoad();
// Charges bytes read from the image for a record; false when that goes past the read budget.
// Reads of any other image are free.
bool DataImage_ChargeRead(const uint8_t* image, uint64_t bytes);
uint64_t DataImage_ReadBudgetLimit();  // the budget the running load started with

// Why a text reference was refused.
enum class DataText { Ok, Outside, Rewritten, OverBudget };
// The end of a message about a refused reference: "lies outside the file", ...
const char* DataImage_TextRefusal(DataText why);

// The NUL-terminated text a string reference points at. A reference of 0 is none (null, Ok);
// otherwise null with the reason when the offset lies outside the image, the text runs off its
// end, or the guard of the image being loaded refuses it.
const char* DataImage_Text(const uint8_t* image, uint32_t imageSize, uint32_t offset, DataText* why);
// The same with only whether it was accepted.
inline const char* DataImage_String(const uint8_t* image, uint32_t imageSize, uint32_t offset, bool* ok) {
  DataText why;
  const char* text = DataImage_Text(image, imageSize, offset, &why);
  *ok = why == DataText::Ok;
  return text;
}
