#include "runtime/language/text_builtins.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <vector>

#include "runtime/code/builtins.h"
#include "runtime/code/error.h"
#include "runtime/core/convert.h"
#include "runtime/language/lang_array.h"
#include "runtime/language/text_buffer.h"
#include "runtime/language/utf8.h"

namespace {
constexpr uint64_t kMaxStringBytes = 0x7FFFFFFEull;

// Arrays and objects whose text is being built, to cut cycles; plus the call depth and the
// number of arrays and structs open. Main thread only.
struct TextRecursion {
  std::vector<const void*> guard;
  int depth = 0;
  int nesting = 0;
  bool Contains(const void* p) const {
    for (const void* q : guard)
      if (q == p) return true;
    return false;
  }
};
TextRecursion g_recursion;
TextObjectFormatter g_objectFormatter = nullptr;

void AppendInt64(TextBuffer& out, int64_t v) {
  char* p = out.Extend(24);
  auto r = std::to_chars(p, p + 24, v);
  out.Commit(size_t(r.ptr - p));
}

void AppendPointer(TextBuffer& out, const void* ptr) {
  if (ptr == nullptr) {
    out.Append("null", 4);
    return;
  }
  out.Append("0x", 2);
  char* p = out.Extend(16);
  auto r = std::to_chars(p, p + 16, uint64_t(reinterpret_cast<uintptr_t>(ptr)), 16);
  out.Commit(size_t(r.ptr - p));
}

// Fixed notation with the given decimals, as "%.Nf" writes it in the "C" locale.
bool AppendFixed(TextBuffer& out, double x, int decimals) {
  // Up to 309 integer digits, a sign, a point and the decimals.
  uint64_t room = 320ull + uint64_t(decimals);
  if (room > kMaxStringBytes) return false;
  char* p = out.Extend(size_t(room));
  auto r = std::to_chars(p, p + room, x, std::chars_format::fixed, decimals);
  if (r.ec != std::errc()) return false;
  out.Commit(size_t(r.ptr - p));
  return true;
}

void AppendArray(TextBuffer& out, const RValue& v) {
  ++g_recursion.nesting;
  ArrayRecord* a = v.pArray;
  if (a == nullptr || g_recursion.Contains(a)) {
    out.Append("\"Warning: recursive array found\"");
  } else {
    g_recursion.guard.push_back(a);
    out.Append("[ ", 2);
    for (int32_t i = 0, n = LangArray_Length(a); i < n; ++i) {
      if (i > 0) out.AppendChar(',');
      Text_AppendValue(out, *LangArray_At(a, i));
    }
    out.Append(" ]", 2);
    g_recursion.guard.pop_back();
  }
  --g_recursion.nesting;
}

void AppendObject(TextBuffer& out, TdObjectBase* o) {
  if (o == nullptr) {
    out.Append("null", 4);
    return;
  }
  ++g_recursion.nesting;
  if (g_recursion.Contains(o)) {
    out.Append("\"Warning: recursive struct found\"");
  } else {
    g_recursion.guard.push_back(o);
    if (g_objectFormatter) g_objectFormatter(out, o);
    g_recursion.guard.pop_back();
  }
  --g_recursion.nesting;
}

// Keeps the depth counter right when an error report unwinds through the conversion.
struct DepthScope {
  DepthScope() {
    if (g_recursion.depth == 0) {
      g_recursion.guard.clear();
      g_recursion.nesting = 0;
    }
    ++g_recursion.depth;
  }
  ~DepthScope() { --g_recursion.depth; }
};
}  // namespace

void Text_SetObjectFormatter(TextObjectFormatter formatter) { g_objectFormatter = formatter; }

void Text_AppendReal(TextBuffer& out, double x) {
  if (std::isnan(x)) {
    out.Append("NaN", 3);
  } else if (std::isinf(x)) {
    out.Append(x < 0 ? "-inf" : "inf");
  } else if (x >= -9223372036854775808.0 && x < 9223372036854775808.0 && double(int64_t(x)) == x) {
    AppendInt64(out, int64_t(x));  // -0 writes "0"
  } else {
    AppendFixed(out, x, 2);
  }
}

void Text_AppendValue(TextBuffer& out, const RValue& v) {
  DepthScope scope;
  switch (v.Kind()) {
    case VALUE_REAL: Text_AppendReal(out, v.val); break;
    case VALUE_STRING:
      if (v.pString == nullptr || v.pString->text == nullptr) break;
      if (g_recursion.nesting > 0) out.AppendChar('"');
      out.Append(v.pString->text, size_t(v.pString->Length()));
      if (g_recursion.nesting > 0) out.AppendChar('"');
      break;
    case VALUE_ARRAY: AppendArray(out, v); break;
    case VALUE_PTR: AppendPointer(out, v.ptr); break;
    case VALUE_UNDEFINED: out.Append("undefined", 9); break;
    case VALUE_OBJECT: AppendObject(out, v.pObj); break;
    case VALUE_INT32: AppendInt64(out, v.v32); break;
    case VALUE_INT64: AppendInt64(out, v.v64); break;
    case VALUE_BOOL: out.AppendChar(v.val != 0.0 ? '1' : '0'); break;  // NaN counts as true
    case VALUE_REF:
      out.Append("ref ", 4);
      out.Append(RefType_Name(RValue_RefType(v)));
      out.AppendChar(' ');
      AppendInt64(out, RValue_RefIndex(v));
      break;
    case VALUE_UNSET: Error_Report("STRING argument is unset"); break;
    default: break;  // vec3, vec4, vec44, accessor, null, iterator: no text
  }
}

void String_FormatPlaceholders(TextBuffer& out, const char* format, const char* const* texts,
                               int count) {
  size_t len = strlen(format);
  if (count <= 0) {
    out.Append(format, len);
    return;
  }
  out.Reserve(128);
  const char* end = format + len;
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
    while (q < end && *q >= '0' && *q <= '9' && digits < 10) {
      index = index * 10 + (*q - '0');
      ++q;
      ++digits;
    }
    bool match = digits > 0 && q < end && *q == '}' && !(digits > 1 && p[1] == '0') &&
                 index < count;
    if (!match) {
      ++p;
      continue;
    }
    out.Append(copied, size_t(p - copied));
    out.Append(texts[index]);
    copied = p = q + 1;
  }
  out.Append(copied, size_t(end - copied));
}

bool String_FormatNumber(TextBuffer& out, double value, int total, int decimals) {
  if (total < 0) total = 0;
  if (decimals < 0) decimals = 0;
  uint64_t width = uint64_t(total) + uint64_t(decimals) + (decimals > 0 ? 1 : 0);
  if (width > kMaxStringBytes) return false;
  TextBuffer number(64);
  if (!AppendFixed(number, value, decimals)) return false;
  if (number.Length() < width) {
    size_t pad = size_t(width) - number.Length();
    memset(out.Extend(pad), ' ', pad);
    out.Commit(pad);
  }
  out.Append(number.Data(), number.Length());
  return true;
}

namespace {
#define TEXT_FN(name) void name(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)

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
  if (argc >= 2 && args[0].kind == VALUE_STRING) {
    std::vector<const char*> texts;
    texts.reserve(size_t(argc - 1));
    for (int i = 1; i < argc; ++i) texts.push_back(TdGS(args, i));
    FormatWithTexts(result, RValue::GetString(args[0]), texts);
    return;
  }
  TextBuffer out(256);
  Text_AppendValue(out, args[0]);
  out.ToValue(result);
}

TEXT_FN(F_StringExt) {
  if (args[0].kind != VALUE_STRING) {
    Error_Report("string_ext :: argument 0 is not a string");
    return;
  }
  if (args[1].Kind() != VALUE_ARRAY) {
    Error_Report("string_ext :: argument 1 is not an array");
    return;
  }
  ArrayRecord* a = args[1].pArray;
  std::vector<const char*> texts;
  for (int32_t i = 0, n = LangArray_Length(a); i < n; ++i) texts.push_back(TdGS(LangArray_At(a, i), 0));
  FormatWithTexts(result, RValue::GetString(args[0]), texts);
}

TEXT_FN(F_StringFormat) {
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

void Text_RegisterBuiltins() {
  BuiltinFunction_Register("string", F_String, -1, 0);
  BuiltinFunction_Register("string_ext", F_StringExt, 2, 0);
  BuiltinFunction_Register("string_format", F_StringFormat, 3, 0);
}
