// CSV files into grids.
#include "runtime/ds/csv/csv.h"

#include <cstring>

#include "runtime/core/memory/grow.h"
#include "runtime/core/memory/memory.h"
#include "runtime/ds/builtins/ds_builtins.h"
#include "runtime/ds/ds.h"
#include "runtime/ds/ds_grid.h"
#include "runtime/files/save_area.h"

namespace {

// Line starts, grown by doubling.
struct LineList {
  char** items = nullptr;
  int32_t count = 0;
  int32_t capacity = 0;
  bool Push(char* line) {
    if (count == capacity) {
      const int32_t cap = capacity ? capacity * 2 : 64;
      auto* grown = static_cast<char**>(MM_REALLOC(items, sizeof(char*) * size_t(cap)));
      if (!grown) return false;
      items = grown;
      capacity = cap;
    }
    items[count++] = line;
    return true;
  }
};

// Columns of the first line: one more than its commas outside quotes.
int32_t CountColumns(const char* line) {
  int32_t columns = 1;
  bool quoted = false;
  for (const char* p = line; *p; ++p) {
    if (quoted) {
      if (*p == '"') {
        if (p[1] == '"') ++p;
        else quoted = false;
      }
    } else if (*p == '"') {
      quoted = true;
    } else if (*p == ',') {
      ++columns;
    }
  }
  return columns;
}

// Stores the fields of one line in row y; `field` has room for the whole line.
void ReadRow(CDS_Grid* grid, int32_t y, const char* line, char* field) {
  int32_t x = 0, n = 0;
  bool quoted = false;
  for (const char* p = line; *p; ++p) {
    if (quoted) {
      if (*p == '"') {
        if (p[1] == '"') field[n++] = *++p;
        else quoted = false;
      } else {
        field[n++] = *p;
      }
    } else if (*p == '"') {
      quoted = true;
    } else if (*p == ',') {
      field[n] = '\0';
      CSV_SetCell(grid, x++, y, field);
      n = 0;
    } else {
      field[n++] = *p;
    }
  }
  field[n] = '\0';
  CSV_SetCell(grid, x, y, field);
}

}  // namespace

char** CSV_SplitLines(char* text, int32_t size, int32_t* count) {
  LineList lines;
  bool quoted = false;
  bool content = false;  // the current line has begun (its start is recorded)
  for (int32_t i = 0; i < size && text[i]; ++i) {
    const char c = text[i];
    if (quoted) {
      // Inside quotes every byte is field text, CR and LF included; "" is one quote.
      if (c == '"') {
        if (i + 1 < size && text[i + 1] == '"') ++i;
        else quoted = false;
      }
      continue;
    }
    if (c == '\r' || c == '\n') {
      // Ends a line with content; at the start of a line (an empty line, the LF of CR LF)
      // it ends nothing.
      text[i] = '\0';
      content = false;
      continue;
    }
    if (!content) {
      if (!lines.Push(text + i)) break;
      content = true;
    }
    if (c == '"') quoted = true;
  }
  *count = lines.count;
  return lines.items;
}

void CSV_SetCell(CDS_Grid* grid, int32_t x, int32_t y, const char* text) {
  if (!grid || !text || !grid->Cell(x, y)) return;
  RValue v;
  RValue::InitString(v, text);
  grid->SetCell(x, y, v);
  RValue::FreeIfOwning(v);
}

int32_t CSV_Load(const char* name) {
  int32_t size = 0;
  uint8_t* data = nullptr;
  if (LoadSave_SaveFileExists(name)) data = LoadSave_ReadSaveFile(name, &size, 0);
  else if (LoadSave_FileExists(name)) data = LoadSave_ReadBundleFile(name, &size);
  if (!data) return -1;
  char* text = reinterpret_cast<char*>(data);
  int32_t rows = 0;
  char** lines = CSV_SplitLines(text, size, &rows);
  int32_t index = -1;
  if (rows > 0) {
    index = DS_GridCreateDirect(CountColumns(lines[0]), rows);
    auto* grid = static_cast<CDS_Grid*>(DS_Find(DS_KIND_GRID, index));
    char* field = nullptr;
    // A row the field buffer has no memory for ends the reading there (the rows before it stay).
    for (int32_t y = 0; grid && y < rows; ++y) {
      if (!MM_ResizeArray(field, strlen(lines[y]) + 1)) break;
      ReadRow(grid, y, lines[y], field);
    }
    MM_FREE(field);
  }
  MM_FREE(lines);
  MM_FREE(data);
  return index;
}
