/*
 * Keeps the score table in memory and moves it to and from a small binary save file. Adding,
 * reading and drawing touch only the table; loading parses bytes into it, and saving serialises it
 * when the changed flag is up. The getters take ranks from 1, while the array counts from 0.
 */
#include "runtime/world/instances/high_score.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "runtime/core/memory/memory.h"
#include "runtime/files/save_area.h"
#include "runtime/fonts/text.h"

namespace {

constexpr const char* kFileName = "hiscore.dat";
constexpr const char* kNobody = "<nobody>";
constexpr int32_t kLongestName = 256;

struct HighScoreEntry {
  std::string name = kNobody;
  int32_t score = 0;
};
struct Table {
  HighScoreEntry entries[kHighScoreRanks];
  bool changed = false;
};
// Built on the first call with "<nobody>" and 0 from the member initialisers, so it is usable
// before HighScore_Clear runs.
Table& Raw() {
  static Table table;
  return table;
}

void AppendU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}
uint32_t ReadU32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

}  // namespace

void HighScore_Clear() {
  for (HighScoreEntry& e : Raw().entries) {
    e.name = kNobody;
    e.score = 0;
  }
}

std::vector<uint8_t> HighScore_Serialise() {
  // The four zeros hold the place of the length, known only at the end: an untouched table gives 8
  // + 10 * (4 + 8 + 4) = 168.
  std::vector<uint8_t> out = {'H', 'I', 'S', 'C', 0, 0, 0, 0};
  for (const HighScoreEntry& e : Raw().entries) {
    const uint32_t n = uint32_t(e.name.size());
    AppendU32(out, n);
    // What precedes a name is a multiple of 4 long, so padding the whole buffer pads the name: 5
    // bytes get three of filler.
    out.insert(out.end(), e.name.begin(), e.name.end());
    while (out.size() % 4) out.push_back(0xF0);
    AppendU32(out, uint32_t(e.score));
  }
  const uint32_t length = uint32_t(out.size());
  for (int i = 0; i < 4; ++i) out[4 + size_t(i)] = uint8_t(length >> (8 * i));
  return out;
}

bool HighScore_Parse(const uint8_t* data, int32_t size) {
  if (!data || size < 8 || memcmp(data, "HISC", 4) != 0) return false;
  if (ReadU32(data + 4) > uint32_t(size)) return false;
  // Every entry is read into a new table first: a length that does not fit leaves the whole
  // table as it was.
  HighScoreEntry read[kHighScoreRanks];
  size_t at = 8;
  const size_t end = size_t(size);
  for (HighScoreEntry& e : read) {
    if (at + 4 > end) return false;
    const int32_t n = int32_t(ReadU32(data + at));
    at += 4;
    if (n < 0 || n > kLongestName) return false;
    // Rounds up to a multiple of 4 (5 gives 8, 8 stays 8); the bound on n above keeps the sum
    // small.
    const size_t padded = (size_t(n) + 3) & ~size_t(3);
    if (at + padded + 4 > end) return false;
    e.name.assign(reinterpret_cast<const char*>(data + at), size_t(n));
    at += padded;
    e.score = int32_t(ReadU32(data + at));
    at += 4;
  }
  for (int32_t i = 0; i < kHighScoreRanks; ++i) Raw().entries[i] = std::move(read[i]);
  return true;
}

void HighScore_Load() {
  int32_t size = 0;
  uint8_t* data = LoadSave_ReadSaveFile(kFileName, &size, 0);
  if (data) HighScore_Parse(data, size);
  MM_FREE(data);
  // Cleared even when no file was read, so start-up defaults are not written out until a score is
  // added.
  Raw().changed = false;
}

void HighScore_Save() {
  Table& t = Raw();
  if (!t.changed) return;
  const std::vector<uint8_t> bytes = HighScore_Serialise();
  LoadSave_WriteSaveFile(kFileName, bytes.data(), int32_t(bytes.size()));
  t.changed = false;
}

void HighScore_Add(const char* name, int32_t score) {
  Table& t = Raw();
  int32_t rank = 0;
  while (rank < kHighScoreRanks && t.entries[rank].score >= score) ++rank;
  if (rank == kHighScoreRanks) return;
  // Goes from the bottom up, so each entry is moved down before its place is overwritten. With
  // scores 90, 70, 70, a new 70 stops at index 3 and the earlier ones stay put.
  for (int32_t i = kHighScoreRanks - 1; i > rank; --i) t.entries[i] = std::move(t.entries[i - 1]);
  t.entries[rank].name = name ? name : "";
  t.entries[rank].score = score;
  t.changed = true;
}

const char* HighScore_GetName(int32_t rank) {
  // The pointer leads into the table's own string, so it holds only until that entry changes.
  return rank >= 1 && rank <= kHighScoreRanks ? Raw().entries[rank - 1].name.c_str() : "";
}
int32_t HighScore_GetValue(int32_t rank) {
  return rank >= 1 && rank <= kHighScoreRanks ? Raw().entries[rank - 1].score : 0;
}
bool HighScore_Changed() { return Raw().changed; }

void HighScore_Draw(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  // Whole-number division drops the remainder: a height of 205 gives rows 20 apart.
  const int32_t row = (y2 - y1) / 10;
  for (int32_t rank = 1; rank <= kHighScoreRanks; ++rank) {
    const float y = float(y1 + (rank - 1) * row);
    Text_Draw(float(x1), y, HighScore_GetName(rank), -1, -1);
    // The longest value, -2147483648, takes 11 characters and the terminator, so 16 is enough.
    char score[16];
    snprintf(score, sizeof score, "%d", HighScore_GetValue(rank));
    Text_Draw(float(x2 - Text_StringWidth(score, -1)), y, score, -1, -1);
  }
}
