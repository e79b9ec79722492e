// String tables of the interpreter and its text conversions.
#include "runtime/vm/vm_strings.h"

#include <cstdlib>
#include <cstring>

#include "runtime/code/error.h"
#include "runtime/core/convert.h"
#include "runtime/core/memory/memory.h"
#include "runtime/data/data_image.h"
#include "runtime/data/load_game.h"

namespace {
// The texts are borrowed from the caller, not copied. VM_SetDebugStrings sets the count to 0 along
// with a null table, so the range check in VM_DebugString also covers the case of no table.
const char* const* g_debugStrings = nullptr;
int32_t g_debugStringCount = 0;
}  // namespace

SharedString* VM_DataFileString(int32_t index) {
  const LoadGameState& s = LoadGame_State();
  if (!s.image || index < 0 || uint32_t(index) >= s.stringCount) return nullptr;
  // The offset is worked out in 64 bits so that a large index cannot wrap round and pass the size
  // check below. With the list at offset 256, index 3 reads the four bytes at 268.
  uint64_t slot = uint64_t(s.stringList) + 4 * uint64_t(index);
  if (slot + 4 > s.size) return nullptr;
  uint32_t entry;
  memcpy(&entry, s.image + slot, 4);
  // An entry is a 4-byte length followed by the text and its terminator.
  if (entry == 0 || uint64_t(entry) + 4 > s.size) return nullptr;
  bool ok;
  const char* text = DataImage_String(s.image, s.size, entry + 4, &ok);
  return ok && text ? SharedString::Create(text) : nullptr;
}

void VM_SetDebugStrings(const char* const* texts, int32_t count) {
  g_debugStrings = texts;
  g_debugStringCount = texts ? count : 0;
}

SharedString* VM_DebugString(int32_t index) {
  if (index < 0 || index >= g_debugStringCount || !g_debugStrings[index]) return nullptr;
  return SharedString::Create(g_debugStrings[index]);
}

bool String_ParseReal(const char* text, double* out) { return Text_ParseReal(text, out); }
bool String_ParseBool(const char* text, bool* out) { return Text_ParseBool(text, out); }
bool String_ParseInt64(const char* text, int64_t* out) { return Text_ParseInt64(text, out); }
bool String_ParseInt32(const char* text, int32_t* out) {
  // The output is written only after the text was accepted, so a caller's value survives a
  // rejection.
  int64_t v;
  if (!Text_ParseInt64(text, &v)) return false;
  *out = int32_t(v);
  return true;
}

bool String_ToBoolReport(const char* text, bool report, bool* failed) {
  bool b = false;
  *failed = !Text_ParseBool(text, &b);
  if (*failed) {
    if (report) Error_Report("unable to convert string \"%s\" to bool", text ? text : "");
    return false;
  }
  return b;
}

double String_ToRealReport(const char* text, bool report, bool* failed) {
  double d = 0;
  *failed = !Text_ParseReal(text, &d);
  if (*failed) {
    if (report) Error_Report("unable to convert string \"%s\" to float", text ? text : "");
    return 0;
  }
  return d;
}

int64_t String_ToInt64Report(const char* text, bool report, bool* failed) {
  int64_t v = 0;
  *failed = !Text_ParseInt64(text, &v);
  if (*failed) {
    if (report) Error_Report("unable to convert string \"%s\" to int64", text ? text : "");
    return 0;
  }
  return v;
}

bool SharedString_CreateBuffer(SharedString* record, int32_t length) {
  // A negative length counts as 0, which still allocates one byte for the terminator.
  if (length < 0) length = 0;
  auto* text = static_cast<char*>(MM_ALLOC(uint64_t(length) + 1, true));
  // The record is filled only after this test, so a failed allocation leaves its old text, length
  // and count in place.
  if (!text) return false;
  record->text = text;
  record->length = length;
  record->refCount = 1;
  return true;
}

const char* String_Empty() { return ""; }

char* Util_Itoa(int64_t value, char* buffer, int radix) {
  if (radix < 2 || radix > 36) radix = 10;
  // Radix 2 needs the most room: up to 64 digits here, and a sign and a terminator more in the
  // caller's buffer.
  char digits[66];
  int n = 0;
  // Negating in unsigned arithmetic gives the magnitude of the lowest int64 too, which has no
  // positive int64 counterpart.
  uint64_t u = value < 0 ? uint64_t(0) - uint64_t(value) : uint64_t(value);
  // The body runs at least once, so 0 yields "0". Digits come out lowest first and are copied back
  // in reverse: 26 in radix 16 collects 'a', then '1', and is written as "1a".
  do {
    int d = int(u % uint64_t(radix));
    digits[n++] = char(d < 10 ? '0' + d : 'a' + d - 10);
    u /= uint64_t(radix);
  } while (u);
  char* p = buffer;
  if (value < 0) *p++ = '-';
  while (n) *p++ = digits[--n];
  *p = '\0';
  return buffer;
}

void Error_ReportText(const char* text) { Error_Report("%s", text ? text : ""); }
