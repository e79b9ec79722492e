// The high-score table: the ten best scores with a name each, best first, kept in "hiscore.dat" in
// the save area. Start-up fills it with "<nobody>" and 0 (HighScore_Clear) and loads the file over
// it; additions mark it changed; shutdown writes it back when changed.
//
// The file: "HISC", the file's length (u32), then ten entries in rank order: name length n (0 for
// no name), the name's n bytes padded with 0xF0 to a multiple of 4, the score (s32); all integers
// little-endian. The file is outside input: an entry whose length is negative, above 256 or runs
// past the end stops the reading there, and a length field or an entry count that does not fit
// the file leaves the table as it was. Main thread only.
#pragma once
#include <cstdint>
#include <vector>

#include "runtime/code/builtins.h"

constexpr int32_t kHighScoreRanks = 10;

// Every entry "<nobody>" and 0; the changed flag is left as it is.
void HighScore_Clear();
// Reads the file over the table (nothing for a missing or damaged file) and clears the changed flag.
void HighScore_Load();
// Writes the table when it changed since it was loaded, and clears the flag.
void HighScore_Save();
// Enters the score at the first rank whose score is lower (equal scores keep the older entry in
// front); the tenth falls out. A score not above the tenth changes nothing.
void HighScore_Add(const char* name, int32_t score);
// Rank 1..10; other ranks give "" and 0. A name read as empty from the file gives "".
const char* HighScore_GetName(int32_t rank);
int32_t HighScore_GetValue(int32_t rank);
bool HighScore_Changed();
// The file's bytes for the table as it stands (what HighScore_Save writes).
std::vector<uint8_t> HighScore_Serialise();
// Reads file bytes over the table; false (table untouched) when the header does not hold.
bool HighScore_Parse(const uint8_t* data, int32_t size);
// Draws the ten names at x1 and the scores right-aligned at x2, rows (y2 - y1) / 10 apart.
void HighScore_Draw(int32_t x1, int32_t y1, int32_t x2, int32_t y2);

// highscore_clear, highscore_add, highscore_value, highscore_name, draw_highscore (of the
// interaction family, which registers them in its order).
BuiltinTable HighScore_Builtins();
