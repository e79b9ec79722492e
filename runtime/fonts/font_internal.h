// What the font sources share inside the fonts area.
#pragma once
#include <vector>

#include "runtime/fonts/font.h"

namespace font_internal {
// Appends a valid font with the name "__newfont<index>" (an invalid one is deleted): its index
// or -1.
int32_t AddToTable(CFontBd* font);
// Puts a valid font in the slot of an existing one (deleted); else deletes the new font.
bool ReplaceInTable(int32_t index, CFontBd* font);
char* Copy(const char* text);
void Sort(std::vector<FontGlyph*>& glyphs);
void InitFreeType();
// The built-in font: the system's monospaced bold face at size 11 when it is there, else a font
// without glyphs (nothing drawn) with the built-in line height.
CFontBd* MakeDefaultFont();
}  // namespace font_internal
