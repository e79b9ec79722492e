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

// Why a text reference was refused.
enum class DataText { Ok, Outside, Rewritten, OverBudget };

uint64_t DataImage_ReadBudgetLeft(const uint8_t* image);

// One chunk of the image, as the loader hands it to the chunk's reader. The chunk is the
// reader's only way into the image: every byte it takes (a word, a record, a text, the payload)
// goes through the chunk, which checks it against the image and, while the image's load runs,
// charges it to the load's read budget in the same step (see "The image being loaded" below).
// Following a reference therefore always costs what it reads, so slots that share one record,
// or records that overlap, spend the budget instead of multiplying the work. What a reader
// builds beyond what it read (a table sized by a count, entries it derives) it charges with
// Charge. A refusal for the budget records the load error itself ("takes the load past ...").
class DataChunk {
 public:
  uint32_t tag = 0;
  uint32_t start = 0;   // offset of the first payload byte
  uint32_t length = 0;  // payload length
  char name[5] = {};    // the tag as text (NUL-terminated)

  DataChunk() = default;
  // The chunk whose 8-byte header lies at `headerAt` (the caller checked that the header fits;
  // the payload is checked by every read).
  DataChunk(uint8_t* image, uint32_t imageSize, uint32_t headerAt);
  // A chunk with the given tag and payload (tests, tools).
  DataChunk(uint8_t* image, uint32_t imageSize, const char tag[4], uint32_t start, uint32_t length);

  uint32_t End() const { return start + length; }
  uint32_t ImageSize() const { return m_imageSize; }
  // Whether [at, at + bytes) lies inside the image (nothing is read or charged).
  bool InImage(uint64_t at, uint64_t bytes) const { return at <= m_imageSize && m_imageSize - at >= bytes; }

  // The u32/i32/u64 at a payload-relative position; false when it does not lie in the payload.
  bool ReadU32(uint32_t pos, uint32_t* out) const;
  bool ReadI32(uint32_t pos, int32_t* out) const;
  bool ReadU64(uint32_t pos, uint64_t* out) const;
  // The whole payload (charged once per call); null when the budget refuses it.
  uint8_t* Payload() const { return Record(start, length); }

  // The u32 at an image offset; false when it does not lie in the image or the budget refuses it.
  bool Word(uint64_t at, uint32_t* out) const;
  // `bytes` bytes at an image offset; null when they do not lie in the image or the budget
  // refuses them. A record of 0 bytes inside the image (at <= size) is a valid position.
  uint8_t* Record(uint64_t at, uint64_t bytes) const;
  // `bytes` bytes at an image offset that the reader keeps a reference to without reading them
  // now (the texture page entry a sprite frame names, a sprite's masks): checked against the
  // image, not charged. Null when they do not lie in the image.
  uint8_t* Reference(uint64_t at, uint64_t bytes) const { return m_image && InImage(at, bytes) ? m_image + at : nullptr; }
  // The NUL-terminated text a string reference points at: DataImage_Text on the chunk's image.
  const char* Text(uint32_t offset, DataText* why) const;
  // The same with only whether it was accepted.
  const char* String(uint32_t offset, bool* ok) const {
    DataText why;
    const char* text = Text(offset, &why);
    *ok = why == DataText::Ok;
    return text;
  }
  // Charges `bytes` a reader builds beyond what it read; false, with the load error naming the
  // index-th `what`, when that takes the load past its budget.
  bool Charge(uint64_t bytes, const char* what, uint32_t index) const;
  // What the load may still read (no limit for an image no load guards).
  uint64_t BudgetLeft() const { return DataImage_ReadBudgetLeft(m_image); }

  // The image itself, for a reader that keeps references into it and reads them after the load
  // (shader blobs are parsed again when the device is made anew). Nothing read through it is
  // charged: such a reader charges what it reads during the load with Charge.
  uint8_t* Image() const { return m_image; }

 private:
  uint8_t* m_image = nullptr;
  uint32_t m_imageSize = 0;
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
// - every byte a chunk reader takes from it through its DataChunk (words, records, texts, the
//   payload) costs its length from the load's read budget, and so does what readers build
//   beyond what they read (the events objects inherit), charged with DataChunk::Charge;
// - no text is handed out of a region the loader rewrites in place during the load (the code,
//   the texture page entries), so a rewrite can neither change nor unterminate text that a
//   reader already holds.
// Other images (a debug file, a test's buffer) and reads after the load are not guarded.
// The read budget is twice the image's size: a well-formed file's records do not share bytes,
// so a load reads each chunk about once, each text once per record that names it, and
// inheritance adds a few entries per event of the file (the game's own file takes 0.7 times
// its size), with a fixed allowance on top, so that the general information a tiny file's two
// passes both read fits.
constexpr uint64_t kDataImageReadBudgetPerByte = 2;
constexpr uint64_t kDataImageReadBudgetAllowance = 64 * 1024;
void DataImage_BeginLoad(const uint8_t* image, uint32_t imageSize);
void DataImage_AddRewrittenRegion(uint32_t start, uint32_t end);
void DataImage_EndLoad();
// Charges bytes read from the image; false when that goes past the read budget. Reads of any
// other image are free.
bool DataImage_ChargeRead(const uint8_t* image, uint64_t bytes);
uint64_t DataImage_ReadBudgetLimit();  // the budget the running load started with
// What is left of it for the image (UINT64_MAX for an image no load guards): DataChunk::BudgetLeft.
// The bytes charged so far by the running load, or by the last one once it ended: the work the
// readers did, as a count (tests and benchmarks bound it by the file's size).
uint64_t DataImage_LoadWork();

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
