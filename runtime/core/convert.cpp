// Conversions and the text form of values.
#include "runtime/core/convert.h"

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <vector>

#include "runtime/core/console.h"
#include "runtime/core/error_report.h"
#include "runtime/core/memory/memory.h"
#include "runtime/core/objects/object_services.h"

// ---- memory helpers --------------------------------------------------------------------------

void* Code_Alloc(uint64_t size) { return MemoryManager_Alloc(size, __FILE__, __LINE__, true); }
void Code_Free(void* block) { MemoryManager_Free(block); }
void* Code_ReAlloc(void* block, uint64_t size) {
  return MemoryManager_ReAlloc(block, size, __FILE__, __LINE__);
}

// ---- parsing -----------------------------------------------------------------------------------

namespace {
// "0b" followed by binary digits. Returns false without the prefix or when no digit follows.
bool ParseBinary(const char* t, int64_t* out) {
  // The prefix must be the first two characters: no sign, no leading blanks and no capital B are
  // accepted.
  if (t[0] != '0' || t[1] != 'b') return false;
  const char* p = t + 2;
  uint64_t v = 0;
  bool any = false;
  while (*p == '0' || *p == '1') {
    // Each digit shifts the value left by one, so "0b101" runs 1, 2, 5. The work is unsigned
    // because digits past the 64th push the top bits out without undefined behaviour; 64 ones come
    // out as -1.
    v = (v << 1) | uint64_t(*p - '0');
    ++p;
    any = true;
  }
  // `*out` is not written on failure, so callers can go on to try another format.
  if (!any) return false;
  *out = int64_t(v);
  return true;
}
}  // namespace

// Accepts a numeric prefix and ignores what follows it, so "12abc" gives 12. On failure `*out` is
// left as it was.
bool Text_ParseReal(const char* text, double* out) {
  if (text == nullptr) return false;
  int64_t bits;
  // Binary has to be tried before strtod, which would read "0b101" as 0 and stop at the b.
  if (ParseBinary(text, &bits)) {
    *out = double(bits);
    return true;
  }
  char* end = nullptr;
  double d = strtod(text, &end);
  // strtod leaves `end` at the start when it converted nothing; a result of 0 alone would not tell
  // "0" from "abc".
  if (end != text) {
    *out = d;
    return true;
  }
  // Reached when the text has no leading number. "ref 12" gives 12, while a word after the prefix
  // makes the second strtod fail as well.
  if (strncmp(text, "ref ", 4) == 0) {
    const char* rest = text + 4;
    d = strtod(rest, &end);
    if (end != rest) {
      *out = d;
      return true;
    }
  }
  return false;
}

// Reads decimal digits up to the first other character, so "3.9" gives 3. Out-of-range text is
// held at the int64 limits by strtoll. The "ref " prefix of the real parser is not accepted here.
bool Text_ParseInt64(const char* text, int64_t* out) {
  if (text == nullptr) return false;
  if (ParseBinary(text, out)) return true;
  char* end = nullptr;
  long long v = strtoll(text, &end, 10);
  if (end == text) return false;
  *out = v;
  return true;
}

bool Text_ParseBool(const char* text, bool* out) {
  if (text == nullptr) return false;
  double d;
  // Numbers come first and need more than 0.5: "0.5" is false, "1" is true and NaN is false. The
  // words are compared without case, and the whole text must match.
  if (Text_ParseReal(text, &d)) {
    *out = d > 0.5;
    return true;
  }
  if (strcasecmp(text, "true") == 0) {
    *out = true;
    return true;
  }
  if (strcasecmp(text, "false") == 0) {
    *out = false;
    return true;
  }
  return false;
}

// ---- conversions -------------------------------------------------------------------------------

namespace {
// A null object counts as 0 without going through the object services.
inline double ObjectNumber(const RValue* v) {
  return v->pObj ? Objects().toNumber(v->pObj) : 0.0;
}
}  // namespace

// Error_Report may unwind through here; the value after each report is what the caller gets when
// it does return.
bool RValue_ToBool(const RValue* v) {
  switch (v->Kind()) {
    case VALUE_REAL:
    case VALUE_BOOL: return v->val > 0.5;
    case VALUE_STRING: {
      const char* t = RValue_StringText(v);
      if (t == nullptr) return false;
      bool b;
      if (Text_ParseBool(t, &b)) return b;
      Error_Report("unable to convert string \"%s\" to bool", t);
      return false;
    }
    // Integers are tested as greater than zero, not as non-zero, so -1 is false just as a negative
    // real is.
    case VALUE_INT32:
    case VALUE_REF: return v->v32 > 0;
    case VALUE_INT64: return v->v64 > 0;
    case VALUE_PTR:
    case VALUE_OBJECT: return v->ptr != nullptr;
    case VALUE_UNDEFINED: return false;
    case VALUE_UNSET: Error_Report("bool argument is unset"); return false;
    case VALUE_ARRAY: Error_Report("bool argument is array"); return false;
    default: Error_Report("bool argument incorrect type %d", int(v->Kind())); return false;
  }
}

double RValue_ToReal(const RValue* v) {
  switch (v->Kind()) {
    case VALUE_REAL:
    case VALUE_BOOL: return v->val;
    case VALUE_STRING: {
      const char* t = RValue_StringText(v);
      if (t == nullptr) return 0;
      double d;
      if (Text_ParseReal(t, &d)) return d;
      Error_Report("unable to convert string \"%s\" to number", t);
      return 0;
    }
    case VALUE_INT32:
    case VALUE_REF: return double(v->v32);
    case VALUE_INT64: return double(v->v64);
    case VALUE_OBJECT: return ObjectNumber(v);
    case VALUE_UNSET: Error_Report("REAL argument is unset"); return 0;
    // Undefined values, arrays and pointers have no case of their own here and end in this report,
    // which names the kind in words.
    default: Error_Report("REAL argument incorrect type %s", RValue_KindName(v)); return 0;
  }
}

int32_t RValue_ToInt32(const RValue* v) {
  switch (v->Kind()) {
    case VALUE_REAL:
    // A real outside the int32 range, or NaN, becomes INT32_MIN instead of wrapping.
    case VALUE_BOOL: return Real_TruncInt32(v->val);
    case VALUE_STRING: {
      const char* t = RValue_StringText(v);
      if (t == nullptr) return 0;
      int64_t i;
      // The text is parsed at 64 bits and then cut to the low 32, so "4294967297" gives 1, the
      // same as the int64 value would.
      if (Text_ParseInt64(t, &i)) return int32_t(i);
      Error_Report("unable to convert string \"%s\" to integer", t);
      return 0;
    }
    case VALUE_INT32:
    case VALUE_REF:
    case VALUE_INT64:
    // Keeps the low 32 bits of the shared 64-bit field; going through unsigned types makes the cut
    // a plain bit operation.
    case VALUE_PTR: return int32_t(uint32_t(uint64_t(v->v64)));
    case VALUE_OBJECT: return Real_TruncInt32(ObjectNumber(v));
    case VALUE_UNDEFINED: Error_Report("I32 argument is undefined"); return 0;
    case VALUE_UNSET: Error_Report("I32 argument is unset"); return 0;
    case VALUE_ARRAY: Error_Report("I32 argument is array"); return 0;
    default: Error_Report("I32 argument incorrect type %d", int(v->Kind())); return 0;
  }
}

namespace {
// Saturates, unlike Real_TruncInt64, which gives INT64_MIN for NaN and for values too large on
// either side.
int64_t RealToInt64(double d) {
  if (std::isnan(d)) return 0;
  // The bound is 2^63, which a double holds exactly, whereas INT64_MAX would round up to it. The
  // test must include equality, since casting 2^63 itself is undefined; -2^63 does fit and passes
  // the next test.
  if (d >= 9223372036854775808.0) return INT64_MAX;
  if (d < -9223372036854775808.0) return INT64_MIN;
  return int64_t(d);
}
}  // namespace

int64_t RValue_ToInt64(const RValue* v) {
  switch (v->Kind()) {
    case VALUE_REAL:
    case VALUE_BOOL: return RealToInt64(v->val);
    case VALUE_STRING: {
      const char* t = RValue_StringText(v);
      if (t == nullptr) return 0;
      int64_t i;
      if (Text_ParseInt64(t, &i)) return i;
      Error_Report("unable to convert string \"%s\" to int64", t);
      return 0;
    }
    case VALUE_INT32:
    case VALUE_REF: return int64_t(v->v32);
    case VALUE_INT64:
    case VALUE_PTR: return v->v64;
    case VALUE_OBJECT: return RealToInt64(ObjectNumber(v));
    case VALUE_UNDEFINED: Error_Report("I64 argument is undefined"); return 0;
    case VALUE_UNSET: Error_Report("I64 argument is unset"); return 0;
    case VALUE_ARRAY: Error_Report("INT64 argument is array"); return 0;
    default: Error_Report("I64 argument incorrect type %d", int(v->Kind())); return 0;
  }
}

void* RValue_ToPointer(const RValue* v) {
  switch (v->Kind()) {
    case VALUE_REAL:
    case VALUE_BOOL: return reinterpret_cast<void*>(intptr_t(Real_TruncInt64(v->val)));
    case VALUE_STRING: {
      const char* t = RValue_StringText(v);
      if (t == nullptr) return nullptr;
      // Text is read as hexadecimal, with or without "0x": "1F" gives address 31. Text with no hex
      // digit gives null, with no report.
      return reinterpret_cast<void*>(intptr_t(strtoll(t, nullptr, 16)));
    }
    case VALUE_INT32:
    // The 32-bit value is sign-extended, so -1 becomes an address with all bits set.
    case VALUE_REF: return reinterpret_cast<void*>(intptr_t(v->v32));
    case VALUE_INT64:
    case VALUE_PTR:
    case VALUE_OBJECT:
    case VALUE_ARRAY: return v->ptr;
    case VALUE_UNDEFINED: Error_Report("PTR argument is undefined"); return nullptr;
    case VALUE_UNSET: Error_Report("PTR argument is unset"); return nullptr;
    default: Error_Report("PTR argument incorrect type %d", int(v->Kind())); return nullptr;
  }
}

namespace {
uint32_t g_crcTable[256];
bool g_crcReady = false;
// Builds the byte table of the reflected CRC-32. Each entry is the remainder left after shifting
// one byte value out bit by bit, which lets RValue_ToHash take a whole byte per step.
void CrcInit() {
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? (0xEDB88320u ^ (c >> 1)) : (c >> 1);
    g_crcTable[i] = c;
  }
  g_crcReady = true;
}
}  // namespace

// Equal numbers hash alike across number kinds: real 5, int32 5 and int64 5 all give 5. The
// fraction of a real is dropped, so 2.5 and 2 share a hash, and a match of hashes does not prove
// equal values.
uint32_t RValue_ToHash(const RValue* v) {
  switch (v->Kind()) {
    case VALUE_REAL: return uint32_t(Real_TruncInt32(v->val));
    case VALUE_STRING: {
      // A missing string record hashes to 0, but a record with null text gives the CRC start
      // value, the same as an empty text.
      if (v->pString == nullptr) return 0;
      const char* t = v->pString->text;
      uint32_t crc = 0xFFFFFFFFu;
      if (t == nullptr) return crc;
      if (!g_crcReady) CrcInit();
      for (const unsigned char* p = reinterpret_cast<const unsigned char*>(t); *p; ++p)
        crc = g_crcTable[(crc ^ *p) & 0xFF] ^ (crc >> 8);
      // The CRC is returned without the usual final inversion, so it differs from the standard
      // CRC-32 of the same bytes.
      return crc;
    }
    case VALUE_ARRAY:
      // Hashes the address of the element storage, not the elements, so two arrays with equal
      // contents normally differ.
      return v->pArray ? uint32_t(uintptr_t(Objects().arrayItems(v->pArray))) : 0;
    case VALUE_UNDEFINED: return 1;
    case VALUE_UNSET: Error_Report("HASH argument is unset"); return 0;
    default: return uint32_t(uint64_t(v->v64));
  }
}

const char* RValue_KindName(const RValue* v) {
  // Indexed by kind number, so the order of the names must follow the kind constants.
  static const char* const kNames[16] = {"number", "string", "array",    "ptr",  "vec3",
                                         "undefined", "struct", "int32", "vec4", "vec44",
                                         "int64",  "accessor", "null",   "bool", "iterator",
                                         "ref"};
  uint32_t k = v->Kind();
  // Objects are settled before the table is used because methods and structs share one kind. A
  // null object reads as "struct".
  if (k == VALUE_OBJECT)
    return (v->pObj && Objects().objectKind(v->pObj) == OBJECT_KIND_METHOD) ? "method" : "struct";
  return k < 16 ? kNames[k] : "unknown";
}

// ---- text form ---------------------------------------------------------------------------------

namespace {

// Arrays and objects whose text form is being built, sorted by address.
std::vector<const void*> g_guard;
// Counts RValue_AppendText calls in progress. It passes 1 when a toString routine asks for a text
// form of its own.
int g_textDepth = 0;
// Counts the arrays and objects open around the current value; above 0, strings are quoted.
int g_textNesting = 0;

// The index returned holds as long as entries are removed in reverse order of adding. With 0x200
// at index 0, adding 0x100 moves it to 1, and removing 0x100 brings it back to 0 before its own
// removal.
int GuardAdd(const void* p) {
  auto it = std::lower_bound(g_guard.begin(), g_guard.end(), p);
  int index = int(it - g_guard.begin());
  g_guard.insert(it, p);
  return index;
}
bool GuardHas(const void* p) { return std::binary_search(g_guard.begin(), g_guard.end(), p); }
void GuardRemove(int index, const void* p) {
  // A stale index is reported and nothing is erased, so another container's entry is not lost by
  // mistake.
  if (index < 0 || index >= int(g_guard.size()) || g_guard[size_t(index)] != p) {
    DebugConsole().Output("This should not happen\n");
    return;
  }
  g_guard.erase(g_guard.begin() + index);
}

// The growable buffer of RValue_AppendText.
struct TextOut {
  // References to the caller's variables: after a growth, even one followed by an exception, the
  // caller holds the current block and can free it.
  int& pos;
  char*& buf;
  int& cap;
  void Put(const char* s, size_t n) {
    // Counted in 64 bits so that the sum cannot overflow before the limit test. The 1 is for the
    // terminator.
    int64_t needed = int64_t(pos) + int64_t(n) + 1;
    if (needed > INT_MAX) {
      Error_Report("text form is too long");
      return;
    }
    if (buf == nullptr || needed > cap) {
      int64_t grown = int64_t(cap) * 2;
      // Doubling keeps repeated short appends cheap. With capacity 256, position 250 and 10 bytes
      // to add, 261 are needed and the buffer becomes 512; a single long piece gets exactly what
      // it needs.
      int64_t nc = grown > needed ? grown : needed;
      if (nc > INT_MAX) nc = INT_MAX;
      auto* grownBuf = static_cast<char*>(Code_ReAlloc(buf, uint64_t(nc)));
      if (!grownBuf) {
        Error_Report("no memory for a text of %lld bytes", (long long)needed - 1);
        return;
      }
      // Stored after the null check, so a failed growth leaves the old buffer and its text in
      // place.
      buf = grownBuf;
      cap = int(nc);
    }
    memcpy(buf + pos, s, n);
    pos += int(n);
    buf[pos] = '\0';
  }
  void Put(const char* s) { Put(s, strlen(s)); }
};

void AppendReal(TextOut& out, double d) {
  // Wide enough for "%.2f" of the largest double, which has 309 digits before the point.
  char tmp[400];
  if (std::isnan(d)) {
    out.Put("NaN");
  } else if (std::isinf(d)) {
    out.Put(d < 0 ? "-inf" : "inf");
  } else if (d > -9223372036854775808.0 && d < 9223372036854775808.0 &&
             double(int64_t(d)) == d) {
    // Whole numbers within int64 print without decimals: 3.0 gives "3", 2.5 gives "2.50". The
    // range was tested before the cast, which would be undefined outside it.
    snprintf(tmp, sizeof tmp, "%lld", (long long)int64_t(d));
    out.Put(tmp);
  } else {
    snprintf(tmp, sizeof tmp, "%.2f", d);
    out.Put(tmp);
  }
}

// Restores the counters and the guard entry however the scope ends (a toString may throw).
struct NestScope {
  // Stays null until the container is in the guard. A scope that stops at a recursion therefore
  // does not remove the entry belonging to the outer visit.
  const void* entry = nullptr;
  int index = -1;
  NestScope() { ++g_textNesting; }
  ~NestScope() {
    if (entry) GuardRemove(index, entry);
    --g_textNesting;
  }
};

void AppendValue(TextOut& out, const RValue* v);

void AppendArray(TextOut& out, ArrayRecord* a) {
  NestScope scope;
  // The guard holds the containers still open, not all those seen: an array listed twice side by
  // side prints twice, and one that contains itself gives the warning. A null array gives the same
  // text.
  if (a == nullptr || GuardHas(a)) {
    out.Put("\"Warning: recursive array found\"");
    return;
  }
  scope.index = GuardAdd(a);
  // Set after GuardAdd, so a failed insertion leaves nothing for the scope to remove.
  scope.entry = a;
  out.Put("[ ");
  int32_t n = Objects().arrayLength(a);
  for (int32_t i = 0; i < n; ++i) {
    if (i > 0) out.Put(",");
    RValue e;
    e.ConstructUndefined();
    Objects().readElement(a, i, &e);
    try {
      AppendValue(out, &e);
    } catch (...) {
      // The element is released here because an RValue is freed by explicit calls in this code.
      // The no-throw form keeps a second exception from replacing the one being passed on.
      RValue::FreeIfOwningNoThrow(e);
      throw;
    }
    RValue::FreeIfOwning(e);
  }
  out.Put(" ]");
}

void AppendObject(TextOut& out, TdObjectBase* obj) {
  if (obj == nullptr) {
    out.Put("null");
    return;
  }
  NestScope scope;
  if (GuardHas(obj)) {
    out.Put("\"Warning: recursive struct found\"");
    return;
  }
  scope.index = GuardAdd(obj);
  scope.entry = obj;
  RValue fn, result;
  fn.ConstructUndefined();
  result.ConstructUndefined();
  try {
    // The object's text is whatever its toString returns, added without quotes. With no such
    // member, a failed call or a result that is not a string, nothing is added.
    if (Objects().getMember(obj, "toString", &fn)) {
      RValue self;
      self.ConstructFromObject(obj);
      // The object serves as both self and other. If its toString asks for the text of the same
      // object, the guard entry made above ends the recursion with the warning.
      CInstance* inst = reinterpret_cast<CInstance*>(obj);
      if (Objects().callValue(inst, inst, &result, &fn, 0, nullptr) == 0 &&
          result.Kind() == VALUE_STRING && result.pString && result.pString->text)
        out.Put(result.pString->text);
    }
  } catch (...) {
    RValue::FreeIfOwningNoThrow(fn);
    RValue::FreeIfOwningNoThrow(result);
    throw;
  }
  // Released after the text has been copied into the buffer, as `result` may hold the string it
  // came from.
  RValue::FreeIfOwning(fn);
  RValue::FreeIfOwning(result);
}

void AppendValue(TextOut& out, const RValue* v) {
  char tmp[128];
  switch (v->Kind()) {
    case VALUE_REAL: AppendReal(out, v->val); break;
    case VALUE_STRING: {
      const char* t = RValue_StringText(v);
      if (t == nullptr) break;
      // A string on its own is copied as it is; inside an array it gets quotes, so 1 and "a" give
      // [ 1,"a" ]. Quotes within the text are not escaped.
      if (g_textNesting > 0) {
        out.Put("\"");
        out.Put(t);
        out.Put("\"");
      } else {
        out.Put(t);
      }
      break;
    }
    case VALUE_ARRAY: AppendArray(out, v->pArray); break;
    case VALUE_PTR:
      if (v->ptr == nullptr) {
        out.Put("null");
      } else {
        snprintf(tmp, sizeof tmp, "%p", v->ptr);
        out.Put(tmp);
      }
      break;
    case VALUE_UNDEFINED: out.Put("undefined"); break;
    case VALUE_OBJECT: AppendObject(out, v->pObj); break;
    case VALUE_INT32:
      snprintf(tmp, sizeof tmp, "%d", v->v32);
      out.Put(tmp);
      break;
    case VALUE_INT64:
      snprintf(tmp, sizeof tmp, "%lld", (long long)v->v64);
      out.Put(tmp);
      break;
    case VALUE_BOOL: out.Put(v->val != 0.0 ? "1" : "0"); break;
    case VALUE_REF:
      snprintf(tmp, sizeof tmp, "ref %s %d", RefType_Name(RValue_RefType(*v)), RValue_RefIndex(*v));
      out.Put(tmp);
      break;
    case VALUE_UNSET: Error_Report("STRING argument is unset"); break;
    // Kinds without a case add nothing and are not reported.
    default: break;
  }
}

struct DepthScope {
  DepthScope() {
    // The outermost call starts with an empty guard. A call made from within a toString must keep
    // the entries and nesting of the calls around it, or a cycle through script code would go
    // unnoticed.
    if (g_textDepth == 0) {
      g_guard.clear();
      g_guard.reserve(10);
      g_textNesting = 0;
    }
    ++g_textDepth;
  }
  ~DepthScope() { --g_textDepth; }
};

}  // namespace

void RValue_AppendText(int& position, char*& buffer, int& capacity, const RValue* value) {
  DepthScope depth;
  TextOut out{position, buffer, capacity};
  // Gives a caller that starts with null a terminated buffer even if the value adds no text, as
  // with a null string record.
  if (buffer == nullptr) out.Put("", 0);
  AppendValue(out, value);
}

ValueText::ValueText(const RValue* value, int reserve) {
  m_block.data = reserve > 0 ? static_cast<char*>(Code_Alloc(uint64_t(reserve))) : nullptr;
  // After a failed or skipped allocation the capacity must be 0, so that the first Put allocates.
  int capacity = m_block.data ? reserve : 0;
  RValue_AppendText(m_length, m_block.data, capacity, value);
}

char* TextBuilder::Reserve(int n) {
  // The bound on the total also keeps the three-halves growth below within int.
  if (n < 0 || int64_t(length) + n + 2 > INT_MAX / 2) {
    Error_Report("text is too long");
    return nullptr;
  }
  if (capacity - length - 1 < n + 1) {
    // From empty, n = 10 gives 11 x 3/2 = 16. With capacity 16, length 10 and n = 20, the first
    // try of 24 is too small and 31 x 3/2 = 46 is used.
    int64_t nc = int64_t(capacity ? capacity : n + 1) * 3 / 2;
    if (nc - length - 1 < n + 1) nc = (int64_t(n) + 1 + length) * 3 / 2;
    auto* grown = static_cast<char*>(Code_ReAlloc(data, uint64_t(nc)));
    if (!grown) {
      Error_Report("no memory for a text of %lld bytes", (long long)nc);
      return nullptr;
    }
    data = grown;
    capacity = int(nc);
  }
  // Length and terminator are left to the caller. The pointer holds until the next growth, which
  // may move the data.
  return data + length;
}

// `text` must not point into this builder's own data, since Reserve may move that block before the
// copy.
void TextBuilder::Append(const char* text, int n) {
  if (n <= 0) return;
  char* w = Reserve(n);
  if (w == nullptr) return;
  memcpy(w, text, size_t(n));
  length += n;
  data[length] = '\0';
}

void TextBuilder::Append(const char* text) {
  if (text) Append(text, int(strlen(text)));
}

void TextBuilder::AppendValue(const RValue* value) {
  const ValueText text(value);
  Append(text.Text(), text.Length());
}

void TextBuilder::Free() {
  // The fields are reset so that the builder can be filled again, and so that the destructor's own
  // call finds null.
  Code_Free(data);
  data = nullptr;
  capacity = 0;
  length = 0;
}
