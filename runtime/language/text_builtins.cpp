/*
 * Builds texts from values: it fills numbered placeholders in a format, writes numbers with
 * padding and fixed decimals, and prints debug lines. The builtins collect pointers to the
 * argument texts, from the call itself or from an array, and one shared routine merges them with
 * the format in a TextBuffer that then becomes the result. The debug builtins run the same steps
 * into a temporary value and print only when it ends up a string. The collected pointers are
 * borrowed, so the values behind them must outlive the merge.
 */
#include "runtime/language/text_builtins.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <vector>

#include "runtime/code/arguments.h"
#include "runtime/code/builtins.h"
#include "runtime/code/error.h"
#include "runtime/core/console.h"
#include "runtime/core/convert.h"
#include "runtime/core/debug_messages.h"
#include "runtime/core/metering/metered_work.h"
#include "runtime/core/objects/object_services.h"
#include "runtime/core/utf8.h"
#include "runtime/language/scoped_value.h"
#include "runtime/language/text_buffer.h"

namespace {

// Fixed notation with the given decimals, as "%.Nf" writes it in the "C" locale, whatever
// locale the process is in.
bool AppendFixed(TextBuffer& out, double x, int decimals) {
  // Up to 309 integer digits, a sign, a point and the decimals.
  uint64_t room = 320ull + uint64_t(decimals);
  // Tested before Extend, so an oversized request returns false here without the buffer's own
  // report, and the caller can give its message.
  if (room > kMaxStringBytes) return false;
  char* p = out.Extend(size_t(room));
  if (p == nullptr) return false;
  // to_chars writes no terminator and returns the end of what it wrote; only that much of the room
  // is committed, and nothing on failure.
  auto r = std::to_chars(p, p + room, x, std::chars_format::fixed, decimals);
  if (r.ec != std::errc()) return false;
  out.Commit(size_t(r.ptr - p));
  return true;
}
}  // namespace

void String_FormatPlaceholders(TextBuffer& out, const char* format, const char* const* texts,
                               int count) {
  size_t len = strlen(format);
  // Without texts no index can be valid, so the format is copied with its braces.
  if (count <= 0) {
    out.Append(format, len);
    return;
  }
  out.Reserve(128);
  const char* end = format + len;
  // Start of the format text not yet written out. Literal stretches are copied in one piece, at
  // the next placeholder or at the end.
  const char* copied = format;
  const char* p = format;
  // Placeholders begin with "{"; the scan steps a whole sequence at a time, so a placeholder is
  // only recognised where a character starts.
  while (p < end) {
    if (*p != '{') {
      p += UTF8_SequenceLength(p);
      continue;
    }
    // "{" digits "}" with no leading zero names placeholder index when index < count.
    const char* q = p + 1;
    int64_t index = 0;
    int digits = 0;
    // Ten digits at most fit easily in 64 bits. After an eleventh digit q rests on a digit instead
    // of "}", so the match fails.
    while (q < end && *q >= '0' && *q <= '9' && digits < 10) {
      index = index * 10 + (*q - '0');
      ++q;
      ++digits;
    }
    // With two texts, "{1}" matches, while "{01}", "{}" and "{2}" stay in the output as written.
    bool match =
        digits > 0 && q < end && *q == '}' && !(digits > 1 && p[1] == '0') && index < count;
    if (!match) {
      // Only the brace is passed, so in "{{0}" the first one stays literal and the second still
      // opens a placeholder.
      ++p;
      continue;
    }
    out.Append(copied, size_t(p - copied));
    out.Append(texts[index]);
    // Scanning resumes in the format after the "}", so braces inside an inserted text are never
    // expanded.
    copied = p = q + 1;
  }
  out.Append(copied, size_t(end - copied));
}

bool String_FormatNumber(TextBuffer& out, double value, int total, int decimals) {
  if (total < 0) total = 0;
  if (decimals < 0) decimals = 0;
  // total covers the places before the point, and the point adds one: total 5 and decimals 2 give
  // width 8, so 3.14159 becomes four spaces and "3.14". The sum is made in 64 bits so that it
  // cannot wrap.
  uint64_t width = uint64_t(total) + uint64_t(decimals) + (decimals > 0 ? 1 : 0);
  if (width > kMaxStringBytes) return false;
  // Written to its own buffer first, because the padding goes in front and depends on the finished
  // length.
  TextBuffer number(64);
  if (!AppendFixed(number, value, decimals)) return false;
  // A number wider than the width is written whole, never cut.
  if (number.Length() < width) {
    size_t pad = size_t(width) - number.Length();
    char* p = out.Extend(pad);
    if (p == nullptr) return false;
    memset(p, ' ', pad);
    out.Commit(pad);
  }
  out.Append(number.Data(), number.Length());
  return true;
}

namespace {
#define TEXT_FN(name) \
  void name(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)

void FormatWithTexts(RValue& result, const char* format, std::vector<const char*>& texts) {
  TextBuffer out(128);
  String_FormatPlaceholders(out, format, texts.data(), int(texts.size()));
  out.ToValue(result);
}

TEXT_FN(F_String) {
  if (argc <= 0) {
    Text_SetString(result, "", 0);
    return;
  }
  // Placeholders are filled only when the first argument is a string and more follow. Otherwise
  // just the first argument is converted and the rest are ignored.
  if (argc >= 2 && args[0].kind == VALUE_STRING) {
    std::vector<const char*> texts;
    texts.reserve(size_t(argc - 1));
    for (int i = 1; i < argc; ++i) texts.push_back(TdGS(args, i));
    FormatWithTexts(result, RValue::GetString(args[0]), texts);
    return;
  }
  const ValueText text(&args[0]);
  Text_SetString(result, text.Text(), size_t(text.Length()));
}

// string_ext and show_debug_message_ext: the format filled from an array; `who` names the
// builtin in the argument errors.
void FormatFromArray(RValue& result, const char* who, RValue* args) {
  if (args[0].kind != VALUE_STRING) {
    Error_Report("%s :: argument 0 is not a string", who);
    return;
  }
  if (args[1].Kind() != VALUE_ARRAY) {
    Error_Report("%s :: argument 1 is not an array", who);
    return;
  }
  ArrayRecord* a = args[1].pArray;
  int32_t n = Objects().arrayLength(a);
  ValueList elements;  // keeps the element texts alive
  std::vector<const char*> texts;
  const size_t count = size_t(n > 0 ? n : 0);
  // If either call refuses, result is left unset and no element is read.
  if (!elements.Reserve(count) || !MeteredWork_ChargeElements<const char*>(count)) return;
  texts.reserve(count);
  for (int32_t i = 0; i < n; ++i) {
    RValue& e = elements.Add();
    Objects().readElement(a, i, &e);
    texts.push_back(TdGS(&e, 0));
  }
  FormatWithTexts(result, RValue::GetString(args[0]), texts);
}

TEXT_FN(F_StringExt) { FormatFromArray(result, "string_ext", args); }

// A debug line: up to 1,024 bytes in one write with its line break; a longer text in pieces of
// 1,023 bytes, the line break after the last.
void WriteDebugLine(const RValue& text) {
  const char* t = RValue::GetString(text);
  size_t len = t ? strlen(t) : 0;
  TConsole& out = OutputConsole();
  if (len <= 1024) {
    out.Output("%s\n", t ? t : "");
    return;
  }
  size_t at = 0;
  // Counts the pieces before the last one. Taking len - 1 leaves at least one byte for the final
  // write: 2,046 bytes give one piece and a rest of 1,023, 2,047 give two and a rest of 1.
  for (size_t pieces = (len - 1) / 1023; pieces > 0; --pieces, at += 1023)
    out.Output("%.*s", 1023, t + at);
  out.Output("%s\n", t + at);
}

TEXT_FN(F_ShowDebugMessage) {
  ScopedValue text;
  F_String(text.v, self, other, argc, args);
  if (text.v.kind != VALUE_STRING) return;
  WriteDebugLine(text.v);
  // Passed through "%s" so that percent signs in the text are not read as format directives.
  if (Debug_NotificationsEnabled()) Debug_QueueMessage(1, "%s", RValue::GetString(text.v));
}

TEXT_FN(F_ShowDebugMessageExt) {
  ScopedValue text;
  FormatFromArray(text.v, "string_build_ext", args);
  if (text.v.kind == VALUE_STRING) WriteDebugLine(text.v);
}

TEXT_FN(F_StringFormat) {
  // A string comes back unchanged, and the width and decimals are not looked at.
  if (args[0].Kind() == VALUE_STRING) {
    result = args[0];
    return;
  }
  double value = TdGR(args, 0);
  int32_t total = TdGI32(args, 1);
  int32_t decimals = TdGI32(args, 2);
  TextBuffer out(64);
  if (!String_FormatNumber(out, value, total, decimals)) {
    Error_Report("string_format :: resulting string is too long");
    return;
  }
  out.ToValue(result);
}
#undef TEXT_FN
}  // namespace

namespace {
// The -1 goes with the function that takes its argument count from argc.
const BuiltinFunctionEntry kTextBuiltins[] = {
    {"string", F_String, -1},
    {"string_ext", F_StringExt, 2},
    {"string_format", F_StringFormat, 3},
};
// Kept apart from the table above because DebugOutput_RegisterBuiltins registers this one itself,
// while Text_Builtins hands the other to its caller.
const BuiltinFunctionEntry kDebugOutputBuiltins[] = {
    {"show_debug_message", F_ShowDebugMessage, -1},
    {"show_debug_message_ext", F_ShowDebugMessageExt, 2},
};
}  // namespace

BuiltinTable Text_Builtins() { return BuiltinTable_Of(kTextBuiltins); }
void DebugOutput_RegisterBuiltins() { BuiltinFunction_RegisterTable(BuiltinTable_Of(kDebugOutputBuiltins)); }
