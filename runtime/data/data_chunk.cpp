/*
 * Gives chunk readers their checked way into the image. Payload-relative reads test the position
 * against the chunk's length, then go on to Record, which tests it against the image and charges
 * the budget before handing out a pointer. Text goes through DataImage_Text instead, which draws
 * on the same budget.
 */
#include <cstring>

#include "runtime/data/data_image.h"
#include "runtime/data/general_info.h"

DataChunk::DataChunk(uint8_t* image, uint32_t imageSize, uint32_t headerAt)
    : m_image(image), m_imageSize(imageSize) {
  // The length is taken as stored; nothing here compares it with the image.
  memcpy(&tag, image + headerAt, 4);
  memcpy(&length, image + headerAt + 4, 4);
  memcpy(name, image + headerAt, 4);
  start = headerAt + 8;
}

DataChunk::DataChunk(uint8_t* image, uint32_t imageSize, const char tagText[4], uint32_t payloadStart,
                     uint32_t payloadLength)
    : tag(DataImage_Tag(tagText)), start(payloadStart), length(payloadLength), m_image(image),
      m_imageSize(imageSize) {
  memcpy(name, tagText, 4);
}

bool DataChunk::ReadU32(uint32_t pos, uint32_t* out) const {
  // Testing `pos` first keeps the subtraction from wrapping: with length 10, position 6 passes and
  // 7 fails.
  if (pos > length || length - pos < 4) return false;
  return Word(uint64_t(start) + pos, out);
}

bool DataChunk::ReadI32(uint32_t pos, int32_t* out) const {
  uint32_t v;
  if (!ReadU32(pos, &v)) return false;
  *out = int32_t(v);
  return true;
}

bool DataChunk::ReadU64(uint32_t pos, uint64_t* out) const {
  if (pos > length || length - pos < 8) return false;
  const uint8_t* p = Record(uint64_t(start) + pos, 8);
  if (!p) return false;
  memcpy(out, p, 8);
  return true;
}

bool DataChunk::Word(uint64_t at, uint32_t* out) const {
  const uint8_t* p = Record(at, 4);
  if (!p) return false;
  memcpy(out, p, 4);
  return true;
}

uint8_t* DataChunk::Record(uint64_t at, uint64_t bytes) const {
  // Bounds come before the charge, so a request outside the image costs nothing.
  if (!m_image || !InImage(at, bytes)) return nullptr;
  if (!DataImage_ChargeRead(m_image, bytes)) {
    LoadGame_BudgetRefused(*this, "the %llu bytes at offset %llu", (unsigned long long)bytes,
                           (unsigned long long)at);
    return nullptr;
  }
  return m_image + at;
}

const char* DataChunk::Text(uint32_t offset, DataText* why) const {
  if (!m_image) {
    *why = offset ? DataText::Outside : DataText::Ok;
    return nullptr;
  }
  const char* text = DataImage_Text(m_image, m_imageSize, offset, why);
  // Only a budget refusal is reported here; for the other reasons the caller has `why`, as
  // CountedList::Name shows.
  if (*why == DataText::OverBudget) LoadGame_BudgetRefused(*this, "the text at offset %u", offset);
  return text;
}

bool DataChunk::Charge(uint64_t bytes, const char* what, uint32_t index) const {
  if (DataImage_ChargeRead(m_image, bytes)) return true;
  LoadGame_BudgetRefused(*this, "%s %u", what, index);
  return false;
}
