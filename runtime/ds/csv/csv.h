// Comma-separated text files into grids of strings (load_csv).
//
// Rows are the lines with content (CR, LF and CR LF end lines; empty lines are skipped); the
// columns are one more than the commas outside quotes in the first line. A double quote opens a
// quoted field in which commas, line breaks and doubled quotes ("" for one ") are text. Every cell
// read is a string; fields past the first line's column count are dropped and cells a short line
// leaves are the number 0. A byte-order mark is not removed: it stays in the first cell.
#pragma once
#include <cstdint>

class CDS_Grid;

// The file (the save area first, then the bundle area) as a new grid; its index, or -1 when the
// file exists in neither area or holds no line with content.
int32_t CSV_Load(const char* name);
// Splits `size` bytes of text (scanning stops at a NUL) into lines: each line-ending CR or LF
// outside quotes becomes a NUL, and the start of every line with content is returned in a new
// memory-manager array (null when there are none) with their number in *count.
char** CSV_SplitLines(char* text, int32_t size, int32_t* count);
// Stores a new string of the text in cell (x, y) when the grid and the text exist and the cell is
// inside the grid; otherwise nothing.
void CSV_SetCell(CDS_Grid* grid, int32_t x, int32_t y, const char* text);
