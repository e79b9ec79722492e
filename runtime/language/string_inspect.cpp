// String inspection builtins: nothing here builds a string from pieces.
#include <cstring>

#include "runtime/code/arguments.h"
#include "runtime/code/builtins.h"
#include "runtime/code/error.h"
#include "runtime/core/convert.h"
#include "runtime/core/utf8.h"
#include "runtime/language/string_builtins.h"
#include "runtime/language/text_buffer.h"

namespace {

// The functions read args by index without looking at argc, so the number beside each name in the
// table below has to match the arguments its function reads.
#define STR_FN(name) \
  void name(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)

// Steps over up to n sequences; false when the terminator comes first (the cursor then rests on
// it).
bool StepOver(const char*& p, int64_t n) {
  // A count of zero or less takes no step and succeeds, which is why callers treat index 0 and
  // negative indexes as the first character.
  for (; n > 0; --n) {
    if (*p == '\0') return false;
    p += UTF8_SequenceLength(p);
  }
  // Success may still leave the cursor on the terminator: two steps over "ab" return true there, a
  // third returns false. Callers that need a character have to test for it.
  return true;
}

// strncmp stops at the terminator, so a candidate too close to the end fails without reading past
// it. With n 0 every place matches.
inline bool MatchesAt(const char* p, const char* sub, size_t n) { return strncmp(p, sub, n) == 0; }

// First match of sub at or after p (a sequence start); returns its position counted from
// firstPos, or 0.
int64_t SearchForward(const char* p, const char* end, const char* sub, size_t n, int64_t firstPos) {
  // The position counts characters, not bytes: finding "b" in "aéb" passes positions 1 and 2 and
  // returns 3, although the byte offset is also 3 only because "é" takes two bytes.
  int64_t pos = firstPos;
  while (size_t(end - p) >= n) {
    if (MatchesAt(p, sub, n)) return pos;
    if (*p == '\0') break;
    p += UTF8_SequenceLength(p);
    ++pos;
  }
  return 0;
}

// The sequence start before p (never before text).
inline const char* StepBack(const char* text, const char* p) {
  // At the start the cursor stays put, so a backward loop needs its own stop test or it would
  // never end.
  if (p <= text) return text;
  --p;
  while (p > text && UTF8_IsContinuation(static_cast<unsigned char>(*p))) --p;
  return p;
}

STR_FN(F_StringLength) {
  result.kind = VALUE_REAL;
  result.val = double(UTF8_Length(TdGS(args, 0)));
}

// Counts bytes where string_length counts characters: "é" gives 2 here and 1 there.
STR_FN(F_StringByteLength) {
  result.kind = VALUE_REAL;
  result.val = double(strlen(TdGS(args, 0)));
}

STR_FN(F_StringByteAt) {
  result.kind = VALUE_REAL;
  const char* text = TdGS(args, 0);
  int32_t pos = TdGI32(args, 1);
  size_t len = strlen(text);
  if (len == 0) {  // no byte to read
    result.val = 0.0;
    return;
  }
  // Positions outside the text are clamped, not refused: for "abc", position 0 reads the first
  // byte (97) and position 9 the last (99).
  size_t i = pos < 1 ? 0 : size_t(pos) - 1;
  if (i >= len) i = len - 1;
  // Without the unsigned cast, bytes from 0x80 up would come out negative where char is signed.
  result.val = double(static_cast<unsigned char>(text[i]));
}

STR_FN(F_StringSetByteAt) {
  const char* text = TdGS(args, 0);
  int32_t pos = TdGI32(args, 1);
  int32_t value = TdGI32(args, 2);
  size_t len = strlen(text);
  // Widened before subtracting, so the lowest 32-bit position cannot overflow.
  int64_t i = int64_t(pos) - 1;
  // Unlike string_byte_at, a position outside the text is reported and result is left unset. An
  // empty text has no valid position.
  if (i < 0 || i >= int64_t(len)) {
    Error_Report("string_set_byte_at : index beyond end of string");
    return;
  }
  TextBuffer out(len);
  out.Append(text, len);
  // Only the low eight bits are stored: 321 writes 65 ("A"), and 256 counts as a written 0.
  const_cast<char*>(out.Data())[i] = char(value & 0xFF);
  // A written 0 ends the new string there.
  Text_SetString(result, out.Data(), value & 0xFF ? len : size_t(i));
}

STR_FN(F_StringCharAt) {
  const char* text = TdGS(args, 0);
  int32_t index = TdGI32(args, 1);
  const char* p = text;
  // Two ways to run out: in "abc", index 5 fails inside StepOver, while index 4 succeeds but rests
  // on the terminator. Both give an empty string.
  if (!StepOver(p, int64_t(index) - 1) || *p == '\0') {
    Text_SetString(result, "", 0);
    return;
  }
  Text_SetString(result, p, size_t(UTF8_SequenceLength(p)));
}

STR_FN(F_StringOrdAt) {
  result.kind = VALUE_REAL;
  const char* text = TdGS(args, 0);
  int32_t index = TdGI32(args, 1);
  const char* p = text;
  // Just past the end and further out differ: for "abc", index 4 gives 0 and index 5 gives -1.
  if (!StepOver(p, int64_t(index) - 1)) {
    result.val = -1.0;
    return;
  }
  result.val = double(UTF8_PeekChar(p));  // 0 on the terminator
}

STR_FN(F_StringPos) {
  result.kind = VALUE_REAL;
  result.val = 0.0;
  const char* sub = TdGS(args, 0);
  const char* text = TdGS(args, 1);
  size_t n = strlen(sub), len = strlen(text);
  if (len < n) return;
  // An empty sub matches at once, so the answer is 1 even for an empty text.
  result.val = double(SearchForward(text, text + len, sub, n, 1));
}

STR_FN(F_StringPosExt) {
  result.kind = VALUE_REAL;
  result.val = 0.0;
  const char* sub = TdGS(args, 0);
  const char* text = TdGS(args, 1);
  int32_t start = TdGI32(args, 2);
  // A negative start finds nothing, while 0 is taken as 1.
  if (start < 0) return;
  if (start == 0) start = 1;
  size_t n = strlen(sub), len = strlen(text);
  const char* p = text;
  int64_t skipped = 0;
  // The characters really skipped are counted, so the result is still a position in the whole
  // text. With start 9 in "abc" three are skipped: an empty sub then gives 4, any other gives 0.
  while (skipped < int64_t(start) - 1 && *p) {
    p += UTF8_SequenceLength(p);
    ++skipped;
  }
  result.val = double(SearchForward(p, text + len, sub, n, skipped + 1));
}

// Backward search from the sequence start p, whose position is pos, down to position 1.
int64_t SearchBackward(const char* text, const char* p, int64_t pos, const char* sub, size_t n) {
  for (;;) {
    // Tested before stepping, so the starting place is itself a candidate and position 1 is tried
    // before giving up.
    if (MatchesAt(p, sub, n)) return pos;
    if (p <= text || pos <= 1) return 0;
    p = StepBack(text, p);
    --pos;
  }
}

STR_FN(F_StringLastPos) {
  result.kind = VALUE_REAL;
  result.val = 0.0;
  const char* sub = TdGS(args, 0);
  const char* text = TdGS(args, 1);
  size_t n = strlen(sub), len = strlen(text);
  // An empty text returns 0 even for an empty sub, where string_pos gives 1.
  if (len < n || len == 0) return;
  // Starts at the last character; places too near the end simply fail to match. For "ab" in
  // "abcab", position 5 fails and position 4 is returned.
  const char* p = StepBack(text, text + len);
  result.val = double(SearchBackward(text, p, UTF8_Length(text), sub, n));
}

STR_FN(F_StringLastPosExt) {
  result.kind = VALUE_REAL;
  result.val = 0.0;
  const char* sub = TdGS(args, 0);
  const char* text = TdGS(args, 1);
  int32_t start = TdGI32(args, 2);
  if (start < 0) return;
  size_t n = strlen(sub), len = strlen(text);
  if (len < n) return;
  int64_t length = UTF8_Length(text);
  // Limits start to 1 through length + 1, the terminator's position. It bounds where a match
  // begins, not where it ends: for "ab" in "abcab", start 4 still finds the match at 4, and start
  // 3 finds the one at 1.
  int64_t s = start < 1 ? 1 : start > length + 1 ? length + 1 : start;
  const char* p = text;
  int64_t pos = 1;
  while (pos < s && *p) {
    p += UTF8_SequenceLength(p);
    ++pos;
  }
  result.val = double(SearchBackward(text, p, pos, sub, n));
}

STR_FN(F_StringCount) {
  result.kind = VALUE_REAL;
  const char* sub = TdGS(args, 0);
  const char* text = TdGS(args, 1);
  size_t n = strlen(sub), len = strlen(text);
  const char* end = text + len;
  int64_t count = 0;
  // An empty sub would match everywhere, so the count is defined as the number of characters.
  if (n == 0) {
    for (const char* p = text; *p; p += UTF8_SequenceLength(p)) ++count;
  } else {
    // Overlapping matches count: the next try starts one character after a match.
    const char* p = text;
    // For "aa" in "aaa" the matches at characters 1 and 2 both count, giving 2.
    while ((p = UTF8_FindAtSequenceStart(p, end, sub, n)) != nullptr) {
      ++count;
      p += UTF8_SequenceLength(p);
    }
  }
  result.val = double(count);
}

STR_FN(F_StringStartsWith) {
  result.kind = VALUE_BOOL;
  result.val = 1.0;
  const char* text = TdGS(args, 0);
  const char* prefix = TdGS(args, 1);
  size_t len = strlen(text), n = strlen(prefix);
  // The length test has to come first, since memcmp would otherwise read past a shorter text. An
  // empty prefix passes.
  result.val = (len >= n && memcmp(text, prefix, n) == 0) ? 1.0 : 0.0;
}

STR_FN(F_StringEndsWith) {
  result.kind = VALUE_BOOL;
  result.val = 1.0;
  const char* text = TdGS(args, 0);
  const char* suffix = TdGS(args, 1);
  size_t len = strlen(text), n = strlen(suffix);
  // The subtraction stays inside the text only because len >= n was tested before it. Bytes are
  // compared, with no check that the suffix begins at a sequence start.
  result.val = (len >= n && memcmp(text + len - n, suffix, n) == 0) ? 1.0 : 0.0;
}

// Keeps the whole sequences whose lead byte passes the test; multi-byte leads never do.
template <typename Test>
void FilterByLead(RValue& result, const char* text, Test test) {
  size_t len = strlen(text);
  // The result is never longer than the source, so this reservation covers every append.
  TextBuffer out(len);
  for (const char* p = text; *p;) {
    int n = UTF8_SequenceLength(p);
    if (test(static_cast<unsigned char>(*p))) out.Append(p, size_t(n));
    p += n;
  }
  out.ToValue(result);
}
inline bool IsDigitC(unsigned char c) { return c >= '0' && c <= '9'; }
// Setting bit 0x20 folds upper case onto lower: "A" (0x41) becomes 0x61. The neighbours stay out,
// as "@" becomes 0x60 and "[" becomes 0x7B, and bytes from 0x80 up stay above "z".
inline bool IsAlphaC(unsigned char c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; }

STR_FN(F_StringDigits) { FilterByLead(result, TdGS(args, 0), IsDigitC); }
STR_FN(F_StringLetters) { FilterByLead(result, TdGS(args, 0), IsAlphaC); }
STR_FN(F_StringLettersDigits) {
  FilterByLead(result, TdGS(args, 0), [](unsigned char c) { return IsDigitC(c) || IsAlphaC(c); });
}
#undef STR_FN
}  // namespace

namespace {
// The functions are local to this file, so this table is how they are reached by name.
const BuiltinFunctionEntry kStringInspectionBuiltins[] = {
    {"string_length", F_StringLength, 1},
    {"string_byte_length", F_StringByteLength, 1},
    {"string_byte_at", F_StringByteAt, 2},
    {"string_set_byte_at", F_StringSetByteAt, 3},
    {"string_char_at", F_StringCharAt, 2},
    {"string_ord_at", F_StringOrdAt, 2},
    {"string_pos", F_StringPos, 2},
    {"string_pos_ext", F_StringPosExt, 3},
    {"string_last_pos", F_StringLastPos, 2},
    {"string_last_pos_ext", F_StringLastPosExt, 3},
    {"string_count", F_StringCount, 2},
    {"string_starts_with", F_StringStartsWith, 2},
    {"string_ends_with", F_StringEndsWith, 2},
    {"string_digits", F_StringDigits, 1},
    {"string_letters", F_StringLetters, 1},
    {"string_lettersdigits", F_StringLettersDigits, 1},
};
}  // namespace

BuiltinTable String_InspectionBuiltins() { return BuiltinTable_Of(kStringInspectionBuiltins); }
