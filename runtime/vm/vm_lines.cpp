// Source lines of bytecode: the line table of a code unit (pairs of code offset and character
// position) and the "#line" directives of its generated source text.
#include <cstring>

#include "runtime/core/hash_map.h"
#include "runtime/core/memory/memory.h"
#include "runtime/core/process_object.h"
#include "runtime/core/utf8.h"
#include "runtime/vm/vm.h"

namespace {

// Maps a bytecode offset to a source line, its name and its text. VM_FindLineTable picks the pair
// for an offset, and the pair's second number is a position in the source text. VM_GetLineNumber
// looks that position up in a table parsed from the text and cached by address, while
// VM_GetSourceLineText walks the text itself. Positions count decoded characters, not bytes, so
// both walks must decode alike.
struct LineEntry {
  int32_t characterIndex;
  int32_t line;
  char* name;  // owned, or null
};

// Holds one entry for the start of the text, one for each newline and a closing one that only
// bounds the last line.
struct DirectiveTable {
  int32_t lineCount;
  int64_t length;     // bytes of the text
  uint64_t checksum;  // of the text: a text freed and replaced at the same address is parsed again
  int32_t entryCount;
  LineEntry* entries;
};

// Keys are compared by address, never by content, so TableOf has to check that the text is
// unchanged.
struct TextKeyTraits {
  static uint32_t Hash(const char* p) { return uint32_t((uintptr_t(p) >> 8) + 1); }
  static bool Equals(const char* a, const char* b) { return a == b; }
};
typedef CHashMap<const char*, DirectiveTable*, TextKeyTraits> LineDirectiveCache;

LineDirectiveCache& LineDirectives() {
  static ProcessObject<LineDirectiveCache> cache(8);  // lives for the process
  return *cache;
}

uint64_t Checksum(const char* text, size_t length) {
  uint64_t h = 1469598103934665603ull;
  // The cast keeps bytes from 0x80 up from being sign-extended where char is signed; the product
  // wraps modulo 2^64.
  for (size_t i = 0; i < length; ++i) h = (h ^ uint8_t(text[i])) * 1099511628211ull;
  return h;
}

// Does no bounds check: it relies on Parse having allocated the newline count plus 2 entries.
void Append(DirectiveTable* t, int32_t index, int32_t line, const char* name) {
  LineEntry& e = t->entries[t->entryCount++];
  e.characterIndex = index;
  e.line = line;
  e.name = name ? MemoryManager_StrDup(name) : nullptr;
}

void FreeTable(DirectiveTable* t) {
  for (int32_t i = 0; i < t->entryCount; ++i) MM_FREE(t->entries[i].name);
  MM_FREE(t->entries);
  MM_FREE(t);
}

DirectiveTable* Parse(const char* text, size_t length) {
  int32_t newlines = 0;
  for (size_t i = 0; i < length; ++i) newlines += text[i] == '\n';
  auto* t = static_cast<DirectiveTable*>(MM_ALLOC(sizeof(DirectiveTable), true));
  if (!t) return nullptr;
  t->lineCount = newlines + 1;
  t->length = int64_t(length);
  t->checksum = Checksum(text, length);
  t->entries = static_cast<LineEntry*>(MM_ALLOC(sizeof(LineEntry) * (size_t(newlines) + 2), true));
  if (!t->entries) {
    MM_FREE(t);
    return nullptr;
  }
  Append(t, 0, 1, nullptr);
  int32_t line = 1;
  // Stays set from one directive to the next, so lines in between carry the latest name.
  char name[256] = "";
  bool named = false;
  int32_t index = 0;
  for (const char* p = text; *p;) {
    const char* at = p;
    int c = int(UTF8_DecodeChar(&p, Utf8Malformed::kByteAlone));
    if (c == '\n') {
      const char* next = at + 1;
      if (strncmp(next, "#line ", 6) == 0) {
        const char* s = next + 6;
        size_t n = 0;
        while (s[n] && s[n] != ' ' && s[n] != '\t' && s[n] != '\n' && s[n] != '\r' && n < sizeof name - 1) ++n;
        memcpy(name, s, n);
        name[n] = '\0';
        named = true;
        const char* digits = s + n;
        while (*digits == ' ' || *digits == '\t') ++digits;
        int32_t number = 0;
        while (*digits >= '0' && *digits <= '9' && number < 100000000) number = number * 10 + (*digits++ - '0');
        // One less, because the entry below adds it back: "#line foo 10" sets line to 9 and the
        // entry gets 10, starting at the newline before the directive.
        line = number - 1;
      }
      Append(t, index, line + 1, named ? name : nullptr);
      ++line;
    }
    ++index;
  }
  Append(t, index, line, nullptr);
  return t;
}

DirectiveTable* TableOf(const char* text) {
  size_t length = strlen(text);
  LineDirectiveCache& cache = LineDirectives();
  if (auto* e = cache.Find(text)) {
    DirectiveTable* t = e->value;
    // The cheap length comparison comes first; the checksum reads the whole text.
    if (t->length == int64_t(length) && t->checksum == Checksum(text, length)) return t;
    // The table leaves the cache before it is freed, so the cache never points to freed memory.
    cache.Remove(text);
    FreeTable(t);
  }
  DirectiveTable* t = Parse(text, length);
  // A failed parse is not cached, so the next call tries again.
  if (t) cache.Insert(text, t);
  return t;
}

}  // namespace

// Finds the last pair whose offset is not above the given one: offsets 0, 8 and 20 with 12 asked
// give the pair of 8. The pairs must be in ascending order, as the scan stops at the first larger
// offset. The result points into the table and is not to be freed.
const int32_t* VM_FindLineTable(const VMBuffer* lineTable, int32_t offset) {
  if (!lineTable || !lineTable->bytes || lineTable->length < 8) return nullptr;
  const auto* pairs = reinterpret_cast<const int32_t*>(lineTable->bytes);
  int32_t count = lineTable->length / 8;
  const int32_t* found = nullptr;
  for (int32_t i = 0; i < count; ++i) {
    int32_t o;
    memcpy(&o, &pairs[2 * i], 4);
    if (o > offset) break;
    found = &pairs[2 * i];
  }
  return found;
}

// Writes *outName only if the line has a name, so the caller sets it to null first and frees the
// copy with MM_FREE.
int32_t VM_GetLineNumber(const int32_t* pair, const char* sourceText, char** outName) {
  if (!pair || !sourceText) return -1;
  int32_t position;
  memcpy(&position, pair + 1, 4);
  DirectiveTable* t = TableOf(sourceText);
  if (!t) return -1;  // no memory for the table: the line is not known
  int32_t lo = 0, hi = t->entryCount - 2;  // entry k covers [k.index, (k + 1).index)
  while (lo <= hi) {
    int32_t mid = lo + (hi - lo) / 2;
    const LineEntry& e = t->entries[mid];
    const LineEntry& next = t->entries[mid + 1];
    if (position < e.characterIndex) hi = mid - 1;
    else if (position >= next.characterIndex) lo = mid + 1;
    else {
      if (outName && e.name) *outName = MemoryManager_StrDup(e.name);
      return e.line;
    }
  }
  return -1;
}

const char* VM_GetSourceLineText(const int32_t* pair, const char* sourceText) {
  // Shared by all calls: the returned text lasts until the next one and is cut at 255 bytes.
  static char buffer[256];
  if (!pair || !sourceText) return "<unknown source line>";
  int32_t position;
  memcpy(&position, pair + 1, 4);
  int32_t count = 0;
  for (const char* p = sourceText; *p; ++count) UTF8_DecodeChar(&p, Utf8Malformed::kByteAlone);
  // With an empty text this gives -1, the loop below does not run and the result is an empty
  // string.
  if (position > count) position = count - 1;
  const char* lineStart = sourceText;
  const char* p = sourceText;
  for (int32_t i = 0; i < position && *p; ++i) {
    int c = int(UTF8_DecodeChar(&p, Utf8Malformed::kByteAlone));
    // The line start moves only after a newline has been passed: in "ab\ncd" position 2 still
    // gives "ab" and position 3 gives "cd".
    if (c == '\n') lineStart = p;
  }
  size_t n = 0;
  while (lineStart[n] && lineStart[n] != '\n' && n < sizeof buffer - 1) ++n;
  memcpy(buffer, lineStart, n);
  buffer[n] = '\0';
  return buffer;
}
