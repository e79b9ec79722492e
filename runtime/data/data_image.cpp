/*
 * Guards the one image being loaded and hands out texts. DataImage_BeginLoad sets the budget,
 * charges and text lookups consult it, and DataImage_EndLoad clears it. An image is recognised by
 * its base address, so a pointer into its middle counts as unguarded.
 */
#include "runtime/data/data_image.h"

#include <utility>
#include <vector>

namespace {

// The guard of the image being loaded (main thread: loads run there).
struct LoadGuard {
  const uint8_t* image = nullptr;  // null: no load runs
  uint32_t size = 0;
  uint64_t limit = 0;
  LoadBudget reads;
  uint64_t spent = 0;
  std::vector<std::pair<uint32_t, uint32_t>> rewritten;  // [start, end)
};
LoadGuard g_guard;
uint64_t g_lastWork = 0;  // what the last load spent, kept past its end

bool Guarded(const uint8_t* image) { return image && image == g_guard.image; }

}  // namespace

void DataImage_BeginLoad(const uint8_t* image, uint32_t imageSize) {
  g_guard.image = image;
  g_guard.size = imageSize;
  // An image of 1,000,000 bytes gets 2,000,000 + 65,536 = 2,065,536 bytes of reads.
  g_guard.limit = uint64_t(imageSize) * kDataImageReadBudgetPerByte + kDataImageReadBudgetAllowance;
  g_guard.reads.Reset(g_guard.limit);
  g_guard.rewritten.clear();
}

void DataImage_AddRewrittenRegion(uint32_t start, uint32_t end) {
  // Regions count only after DataImage_BeginLoad, which clears the list; empty ones are dropped.
  if (g_guard.image && start < end) g_guard.rewritten.emplace_back(start, end);
}

void DataImage_EndLoad() {
  // Saved before the guard is replaced, which zeroes `spent`; a call with no load running keeps
  // the earlier figure.
  if (g_guard.image) g_lastWork = g_guard.spent;
  g_guard = LoadGuard{};
}

bool DataImage_ChargeRead(const uint8_t* image, uint64_t bytes) {
  if (!Guarded(image)) return true;
  // A refused charge changes neither counter, so a smaller read may still succeed afterwards.
  if (!g_guard.reads.Spend(bytes)) return false;
  g_guard.spent += bytes;
  return true;
}

uint64_t DataImage_ReadBudgetLeft(const uint8_t* image) {
  return Guarded(image) ? g_guard.reads.Left() : UINT64_MAX;
}

uint64_t DataImage_LoadWork() { return g_guard.image ? g_guard.spent : g_lastWork; }

uint64_t DataImage_ReadBudgetLimit() { return g_guard.limit; }

const char* DataImage_TextRefusal(DataText why) {
  switch (why) {
    case DataText::Ok: return "is a text of the file";
    case DataText::Outside: return "lies outside the file";
    case DataText::Rewritten: return "lies in data the loader rewrites";
    case DataText::OverBudget: return "takes the load past its read budget (the file's references lead to the same data again and again)";
  }
  return "";
}

const char* DataImage_Text(const uint8_t* image, uint32_t imageSize, uint32_t offset, DataText* why) {
  *why = DataText::Ok;
  if (offset == 0) return nullptr;
  // The offset test comes first so that `imageSize - offset` cannot wrap.
  const void* nul = offset < imageSize ? memchr(image + offset, 0, imageSize - offset) : nullptr;
  if (!nul) {
    *why = DataText::Outside;
    return nullptr;
  }
  if (Guarded(image)) {
    const uint32_t end = uint32_t(static_cast<const uint8_t*>(nul) - image) + 1;  // past the NUL
    for (const auto& [from, to] : g_guard.rewritten) {
      // Both ranges are half-open: a text at [10, 15) does not touch a region at [15, 20), but one
      // ending at 16 does.
      if (offset < to && from < end) {
        *why = DataText::Rewritten;
        return nullptr;
      }
    }
    // Charged last, so a text refused above costs nothing; the NUL counts, so "abc" costs 4.
    if (!DataImage_ChargeRead(image, end - offset)) {
      *why = DataText::OverBudget;
      return nullptr;
    }
  }
  return reinterpret_cast<const char*>(image + offset);
}
