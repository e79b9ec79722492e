// Conversions, the text form of values, the argument readers, the nursery and the binary form.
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

#include "runtime/code/builtins.h"
#include "runtime/code/error.h"
#include "runtime/code/object_services.h"
#include "runtime/core/callable.h"
#include "runtime/core/int_arith.h"
#include "runtime/core/memory.h"
#include "runtime/core/mutex.h"
#include "runtime/debug/console.h"
#include "runtime/files/buffer.h"

// ---- memory helpers --------------------------------------------------------------------------

void* Code_Alloc(uint64_t size) { return MemoryManager_Alloc(size, __FILE__, __LINE__, true); }
void Code_Free(void* block) { MemoryManager_Free(block); }
void* Code_ReAlloc(void* block, uint64_t size) {
  return MemoryManager_ReAlloc(block, size, __FILE__, __LINE__);
}

// ---- nursery -----------------------------------------------------------------------------------

namespace {

// Block layout: an 8-byte link to the next extra block, then the usable bytes.
struct NurseryState {
  char* base = nullptr;  // usable bytes of the base block (link word before it)
  uint64_t baseSize = 0;
  char* extras = nullptr;  // head of the extra-block list (link word address)
  char* position = nullptr;
  uint64_t left = 0;
  uint64_t blockSize = 0;
  void* last = nullptr;
};
NurseryState g_nursery;

inline uint64_t RoundUp16(uint64_t n) { return (n + 15) & ~uint64_t(15); }

// Blocks handed out off the main thread: plain memory-manager blocks owned by that thread.
struct ThreadBlocks {
  std::vector<void*> blocks;
  void FreeAll() {
    for (void* b : blocks) MM_FREE(b);
    blocks.clear();
  }
  ~ThreadBlocks() { FreeAll(); }
};
thread_local ThreadBlocks t_threadBlocks;

// The link word is 16 bytes so that usable bytes stay 16-aligned.
constexpr uint64_t kLink = 16;

}  // namespace

void* Nursery_Alloc(uint64_t size) {
  if (!Thread_IsMainThread()) {
    void* b = MM_ALLOC(size ? size : 1, true);
    t_threadBlocks.blocks.push_back(b);
    return b;
  }
  NurseryState& n = g_nursery;
  uint64_t need = RoundUp16(size ? size : 1);
  if (n.left < need) {
    uint64_t grown = n.blockSize + n.blockSize / 2;
    uint64_t wanted = need + need / 2;
    uint64_t bs = grown > wanted ? grown : wanted;
    char* raw = static_cast<char*>(MM_ALLOC(bs + kLink, true));
    *reinterpret_cast<char**>(raw) = n.extras;
    n.extras = raw;
    n.position = raw + kLink;
    n.left = bs;
    n.blockSize = bs;
  }
  void* out = n.position;
  memset(out, 0, need);
  n.position += need;
  n.left -= need;
  n.last = out;
  return out;
}

void Nursery_Free(void* block) {
  if (!Thread_IsMainThread()) {
    auto& v = t_threadBlocks.blocks;
    if (!v.empty() && v.back() == block) {
      MM_FREE(block);
      v.pop_back();
    }
    return;
  }
  NurseryState& n = g_nursery;
  if (block == nullptr || block != n.last) return;
  uint64_t given = uint64_t(n.position - static_cast<char*>(block));
  n.position = static_cast<char*>(block);
  n.left += given;
  n.last = nullptr;
}

void Nursery_Reset() {
  if (!Thread_IsMainThread()) {
    t_threadBlocks.FreeAll();
    return;
  }
  NurseryState& n = g_nursery;
  while (n.extras) {
    char* next = *reinterpret_cast<char**>(n.extras);
    MM_FREE(n.extras);
    n.extras = next;
  }
  if (n.blockSize != n.baseSize) {
    char* raw = n.base ? n.base - kLink : nullptr;
    MM_FREE(raw);
    raw = static_cast<char*>(MM_ALLOC(n.blockSize + kLink, true));
    n.base = raw + kLink;
    n.baseSize = n.blockSize;
  }
  n.position = n.base;
  n.left = n.baseSize;
  n.last = nullptr;
}

// ---- parsing -----------------------------------------------------------------------------------

namespace {
// "0b" followed by binary digits. Returns false without the prefix or when no digit follows.
bool ParseBinary(const char* t, int64_t* out) {
  if (t[0] != '0' || t[1] != 'b') return false;
  const char* p = t + 2;
  uint64_t v = 0;
  bool any = false;
  while (*p == '0' || *p == '1') {
    v = (v << 1) | uint64_t(*p - '0');
    ++p;
    any = true;
  }
  if (!any) return false;
  *out = int64_t(v);
  return true;
}
}  // namespace

bool Text_ParseReal(const char* text, double* out) {
  if (text == nullptr) return false;
  int64_t bits;
  if (ParseBinary(text, &bits)) {
    *out = double(bits);
    return true;
  }
  char* end = nullptr;
  double d = strtod(text, &end);
  if (end != text) {
    *out = d;
    return true;
  }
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
inline const char* TextOrNull(const RValue* v) { return v->pString ? v->pString->text : nullptr; }

inline double ObjectNumber(const RValue* v) {
  return v->pObj ? Objects().toNumber(v->pObj) : 0.0;
}
}  // namespace

bool RValue_ToBool(const RValue* v) {
  switch (v->Kind()) {
    case VALUE_REAL:
    case VALUE_BOOL: return v->val > 0.5;
    case VALUE_STRING: {
      const char* t = TextOrNull(v);
      if (t == nullptr) return false;
      bool b;
      if (Text_ParseBool(t, &b)) return b;
      Error_Report("unable to convert string \"%s\" to bool", t);
      return false;
    }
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
      const char* t = TextOrNull(v);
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
    default: Error_Report("REAL argument incorrect type %s", RValue_KindName(v)); return 0;
  }
}

int32_t RValue_ToInt32(const RValue* v) {
  switch (v->Kind()) {
    case VALUE_REAL:
    case VALUE_BOOL: return TruncInt32(v->val);
    case VALUE_STRING: {
      const char* t = TextOrNull(v);
      if (t == nullptr) return 0;
      int64_t i;
      if (Text_ParseInt64(t, &i)) return int32_t(i);
      Error_Report("unable to convert string \"%s\" to integer", t);
      return 0;
    }
    case VALUE_INT32:
    case VALUE_REF:
    case VALUE_INT64:
    case VALUE_PTR: return int32_t(uint32_t(uint64_t(v->v64)));
    case VALUE_OBJECT: return TruncInt32(ObjectNumber(v));
    case VALUE_UNDEFINED: Error_Report("I32 argument is undefined"); return 0;
    case VALUE_UNSET: Error_Report("I32 argument is unset"); return 0;
    case VALUE_ARRAY: Error_Report("I32 argument is array"); return 0;
    default: Error_Report("I32 argument incorrect type %d", int(v->Kind())); return 0;
  }
}

namespace {
int64_t RealToInt64(double d) {
  if (std::isnan(d)) return 0;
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
      const char* t = TextOrNull(v);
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
    case VALUE_BOOL: return reinterpret_cast<void*>(intptr_t(TruncInt64(v->val)));
    case VALUE_STRING: {
      const char* t = TextOrNull(v);
      if (t == nullptr) return nullptr;
      return reinterpret_cast<void*>(intptr_t(strtoll(t, nullptr, 16)));
    }
    case VALUE_INT32:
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
void CrcInit() {
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? (0xEDB88320u ^ (c >> 1)) : (c >> 1);
    g_crcTable[i] = c;
  }
  g_crcReady = true;
}
}  // namespace

uint32_t RValue_ToHash(const RValue* v) {
  switch (v->Kind()) {
    case VALUE_REAL: return uint32_t(TruncInt32(v->val));
    case VALUE_STRING: {
      if (v->pString == nullptr) return 0;
      const char* t = v->pString->text;
      uint32_t crc = 0xFFFFFFFFu;
      if (t == nullptr) return crc;
      if (!g_crcReady) CrcInit();
      for (const unsigned char* p = reinterpret_cast<const unsigned char*>(t); *p; ++p)
        crc = g_crcTable[(crc ^ *p) & 0xFF] ^ (crc >> 8);
      return crc;
    }
    case VALUE_ARRAY:
      return v->pArray ? uint32_t(uintptr_t(Objects().arrayItems(v->pArray))) : 0;
    case VALUE_UNDEFINED: return 1;
    case VALUE_UNSET: Error_Report("HASH argument is unset"); return 0;
    default: return uint32_t(uint64_t(v->v64));
  }
}

const char* RValue_KindName(const RValue* v) {
  static const char* const kNames[16] = {"number", "string", "array",    "ptr",  "vec3",
                                         "undefined", "struct", "int32", "vec4", "vec44",
                                         "int64",  "accessor", "null",   "bool", "iterator",
                                         "ref"};
  uint32_t k = v->Kind();
  if (k == VALUE_OBJECT)
    return (v->pObj && Objects().objectKind(v->pObj) == OBJECT_KIND_METHOD) ? "method" : "struct";
  return k < 16 ? kNames[k] : "unknown";
}

// ---- text form ---------------------------------------------------------------------------------

namespace {

// Arrays and objects whose text form is being built, sorted by address.
std::vector<const void*> g_guard;
int g_textDepth = 0;
int g_textNesting = 0;

int GuardAdd(const void* p) {
  auto it = std::lower_bound(g_guard.begin(), g_guard.end(), p);
  int index = int(it - g_guard.begin());
  g_guard.insert(it, p);
  return index;
}
bool GuardHas(const void* p) { return std::binary_search(g_guard.begin(), g_guard.end(), p); }
void GuardRemove(int index, const void* p) {
  if (index < 0 || index >= int(g_guard.size()) || g_guard[size_t(index)] != p) {
    DebugConsole().Output("This should not happen\n");
    return;
  }
  g_guard.erase(g_guard.begin() + index);
}

// The growable buffer of RValue_AppendText.
struct TextOut {
  int& pos;
  char*& buf;
  int& cap;
  void Put(const char* s, size_t n) {
    int64_t needed = int64_t(pos) + int64_t(n) + 1;
    if (needed > INT_MAX) {
      Error_Report("text form is too long");
      return;
    }
    if (buf == nullptr || needed > cap) {
      int64_t grown = int64_t(cap) * 2;
      int64_t nc = grown > needed ? grown : needed;
      if (nc > INT_MAX) nc = INT_MAX;
      buf = static_cast<char*>(Code_ReAlloc(buf, uint64_t(nc)));
      cap = int(nc);
    }
    memcpy(buf + pos, s, n);
    pos += int(n);
    buf[pos] = '\0';
  }
  void Put(const char* s) { Put(s, strlen(s)); }
};

void AppendReal(TextOut& out, double d) {
  char tmp[400];
  if (std::isnan(d)) {
    out.Put("NaN");
  } else if (std::isinf(d)) {
    out.Put(d < 0 ? "-inf" : "inf");
  } else if (d > -9223372036854775808.0 && d < 9223372036854775808.0 &&
             double(int64_t(d)) == d) {
    snprintf(tmp, sizeof tmp, "%lld", (long long)int64_t(d));
    out.Put(tmp);
  } else {
    snprintf(tmp, sizeof tmp, "%.2f", d);
    out.Put(tmp);
  }
}

// Restores the counters and the guard entry however the scope ends (a toString may throw).
struct NestScope {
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
  if (a == nullptr || GuardHas(a)) {
    out.Put("\"Warning: recursive array found\"");
    return;
  }
  scope.index = GuardAdd(a);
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
    if (Objects().getMember(obj, "toString", &fn)) {
      RValue self;
      self.ConstructFromObject(obj);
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
  RValue::FreeIfOwning(fn);
  RValue::FreeIfOwning(result);
}

void AppendValue(TextOut& out, const RValue* v) {
  char tmp[128];
  switch (v->Kind()) {
    case VALUE_REAL: AppendReal(out, v->val); break;
    case VALUE_STRING: {
      const char* t = TextOrNull(v);
      if (t == nullptr) break;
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
    default: break;
  }
}

struct DepthScope {
  DepthScope() {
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
  if (buffer == nullptr) out.Put("", 0);
  AppendValue(out, value);
}

char* TextBuilder::Reserve(int n) {
  if (n < 0 || int64_t(length) + n + 2 > INT_MAX / 2) {
    Error_Report("text is too long");
    return nullptr;
  }
  if (capacity - length - 1 < n + 1) {
    int64_t nc = int64_t(capacity ? capacity : n + 1) * 3 / 2;
    if (nc - length - 1 < n + 1) nc = (int64_t(n) + 1 + length) * 3 / 2;
    data = static_cast<char*>(Code_ReAlloc(data, uint64_t(nc)));
    capacity = int(nc);
  }
  return data + length;
}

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
  int pos = 0, cap = 256;
  char* buf = static_cast<char*>(Code_Alloc(256));
  try {
    RValue_AppendText(pos, buf, cap, value);
  } catch (...) {
    Code_Free(buf);
    throw;
  }
  Append(buf, pos);
  Code_Free(buf);
}

void TextBuilder::Free() {
  Code_Free(data);
  data = nullptr;
  capacity = 0;
  length = 0;
}

// ---- argument readers --------------------------------------------------------------------------

namespace {
inline const char* FnName() { return Function_GetName(g_CurrentBuiltin); }
inline bool DigitLed(const char* t) { return t && t[0] >= '0' && t[0] <= '9'; }
inline bool SignedDigitLed(const char* t) {
  return t && (DigitLed(t) || (t[0] == '-' && t[1] >= '0' && t[1] <= '9'));
}
MakeMethodFromIndexHook g_makeMethodFromIndex = nullptr;
}  // namespace

void Arg_SetMakeMethodFromIndex(MakeMethodFromIndexHook hook) { g_makeMethodFromIndex = hook; }

bool TdGB(RValue* args, int i) {
  const RValue& v = args[i];
  switch (v.Kind()) {
    case VALUE_REAL: return v.val > 0.5;
    case VALUE_BOOL: return v.val != 0.0;
    case VALUE_PTR:
    case VALUE_OBJECT: return v.ptr != nullptr;
    case VALUE_INT32:
    case VALUE_REF: return v.v32 > 0;
    case VALUE_INT64: return v.v64 > 0;
    case VALUE_UNDEFINED: return false;
    default:
      Error_Report("%s argument %d incorrect type (%s) expecting a Boolean (TdGB)", FnName(), i + 1,
                   RValue_KindName(&v));
      return false;
  }
}

float TdGF(RValue* args, int i) {
  const RValue& v = args[i];
  switch (v.Kind()) {
    case VALUE_REAL:
    case VALUE_BOOL: return float(v.val);
    case VALUE_INT32:
    case VALUE_REF: return float(v.v32);
    case VALUE_INT64: return float(v.v64);
    case VALUE_OBJECT: return float(RValue_ToReal(&v));
    case VALUE_STRING:
      if (SignedDigitLed(TextOrNull(&v))) return float(RValue_ToReal(&v));
      break;
    default: break;
  }
  Error_Report("%s argument %d incorrect type (%s) expecting a Number (TdGF)", FnName(), i + 1,
               RValue_KindName(&v));
  return 0;
}

double TdGR(RValue* args, int i) {
  const RValue& v = args[i];
  switch (v.Kind()) {
    case VALUE_REAL:
    case VALUE_BOOL: return v.val;
    case VALUE_INT32:
    case VALUE_REF: return double(v.v32);
    case VALUE_INT64: return double(v.v64);
    case VALUE_OBJECT: return RValue_ToReal(&v);
    case VALUE_STRING:
      if (DigitLed(TextOrNull(&v))) return RValue_ToReal(&v);
      break;
    default: break;
  }
  Error_Report("%s argument %d incorrect type (%s) expecting a Number (TdGR)", FnName(), i + 1,
               RValue_KindName(&v));
  return 0;
}

namespace {
// Shared by TdGI32 and TdGU32: ok false when the kind is not accepted.
int64_t IntegerArg(const RValue& v, bool unsignedRead, bool* ok) {
  *ok = true;
  double d;
  switch (v.Kind()) {
    case VALUE_REAL:
    case VALUE_BOOL: d = v.val; break;
    case VALUE_INT32:
    case VALUE_INT64:
    case VALUE_REF: return int64_t(uint32_t(uint64_t(v.v64)));
    case VALUE_OBJECT: d = RValue_ToReal(&v); break;
    case VALUE_STRING:
      if (DigitLed(TextOrNull(&v))) {
        d = RValue_ToReal(&v);
        break;
      }
      *ok = false;
      return 0;
    default: *ok = false; return 0;
  }
  if (unsignedRead && d < 0) return int64_t(uint32_t(TruncInt32(d)));
  return int64_t(uint32_t(uint64_t(TruncInt64(d))));
}
}  // namespace

int32_t TdGI32(RValue* args, int i) {
  bool ok;
  int64_t r = IntegerArg(args[i], false, &ok);
  if (ok) return int32_t(uint32_t(r));
  Error_Report("%s argument %d incorrect type (%s) expecting a Number (TdGI32)", FnName(), i + 1,
               RValue_KindName(&args[i]));
  return 0;
}

uint32_t TdGU32(RValue* args, int i) {
  bool ok;
  int64_t r = IntegerArg(args[i], true, &ok);
  if (ok) return uint32_t(r);
  Error_Report("%s argument %d incorrect type (%s) expecting a Number (TdGU32)", FnName(), i + 1,
               RValue_KindName(&args[i]));
  return 0;
}

int64_t Arg_GetInt64(RValue* args, int i) {
  const RValue& v = args[i];
  switch (v.Kind()) {
    case VALUE_REAL:
    case VALUE_BOOL: return TruncInt64(v.val);
    case VALUE_INT32:
    case VALUE_REF: return int64_t(v.v32);
    case VALUE_INT64: return v.v64;
    case VALUE_OBJECT: return TruncInt64(RValue_ToReal(&v));
    case VALUE_STRING:
      if (DigitLed(TextOrNull(&v))) return TruncInt64(RValue_ToReal(&v));
      break;
    default: break;
  }
  Error_Report("%s argument %d incorrect type (%s) expecting a Number", FnName(), i + 1,
               RValue_KindName(&v));
  return 0;
}

void* Arg_GetPointer(RValue* args, int i) {
  if (args[i].Kind() == VALUE_PTR) return args[i].ptr;
  Error_Report("%s argument %d incorrect type (%s) expecting a Pointer", FnName(), i + 1,
               RValue_KindName(&args[i]));
  return nullptr;
}

int64_t Arg_GetNumberOrPointer(RValue* args, int i) {
  const RValue& v = args[i];
  switch (v.Kind()) {
    case VALUE_REAL: return TruncInt64(v.val);
    case VALUE_PTR:
    case VALUE_INT64: return v.v64;
    case VALUE_INT32:
    case VALUE_REF: return int64_t(v.v32);
    default: break;
  }
  Error_Report("%s argument %d incorrect type (%s) expecting a Number or Pointer", FnName(), i + 1,
               RValue_KindName(&v));
  return -1;
}

const char* TdGS(RValue* args, int i) {
  const RValue& v = args[i];
  switch (v.Kind()) {
    case VALUE_STRING: {
      const char* t = TextOrNull(&v);
      return t ? t : "";
    }
    case VALUE_REAL:
    case VALUE_ARRAY:
    case VALUE_PTR:
    case VALUE_UNDEFINED:
    case VALUE_OBJECT:
    case VALUE_INT32:
    case VALUE_INT64:
    case VALUE_BOOL:
    case VALUE_REF: {
      int pos = 0, cap = 16;
      char* buf = static_cast<char*>(Code_Alloc(16));
      try {
        RValue_AppendText(pos, buf, cap, &v);
      } catch (...) {
        Code_Free(buf);
        throw;
      }
      char* out = static_cast<char*>(Nursery_Alloc(uint64_t(cap)));
      memcpy(out, buf, size_t(pos) + 1);
      Code_Free(buf);
      return out;
    }
    default: break;
  }
  Error_Report("%s argument %d incorrect type (%s) expecting a String (TdGS)", FnName(), i + 1,
               RValue_KindName(&v));
  return "";
}

TdObjectBase* Arg_GetStruct(RValue* args, int i) {
  const RValue& v = args[i];
  if (v.kind == VALUE_OBJECT && v.pObj && Objects().objectKind(v.pObj) != OBJECT_KIND_INSTANCE)
    return v.pObj;
  Error_Report("%s argument %d incorrect type (%s) needs to be a struct", FnName(), i + 1,
               RValue_KindName(&v));
  return nullptr;
}

ArrayRecord* Arg_GetArray(RValue* args, int i, bool forWrite) {
  const RValue& v = args[i];
  if (v.Kind() != VALUE_ARRAY) {
    Error_Report("%s :: argument %d is not an array", FnName(), i);
    return nullptr;
  }
  if (forWrite && v.pArray && Objects().arrayImmutable(v.pArray)) {
    Error_Report("%s :: argument %d cannot be an immutable array", FnName(), i);
    return nullptr;
  }
  return v.pArray;
}

RValue* Arg_GetCallable(RValue* args, int i, CInstance* self, CInstance* other) {
  RValue& v = args[i];
  if (Object_IsMethodValue(v)) return &v;
  if (v.Kind() != VALUE_OBJECT && g_makeMethodFromIndex && Code_IsCallable(&v)) {
    // A number or script ref naming a builtin or an existing script.
    int32_t index = RValue_ToInt32(&v);
    RValue* out = static_cast<RValue*>(Nursery_Alloc(sizeof(RValue)));
    out->ConstructUndefined();
    g_makeMethodFromIndex(out, index);
    return out;
  }
  Error_Report("%s :: argument %d is neither a method or a function", FnName(), i);
  return nullptr;
}

int32_t Arg_GetRef(RValue* args, int i, int32_t refType, bool quiet) {
  const RValue& v = args[i];
  if (v.Kind() != VALUE_REF) return TdGI32(args, i);
  if (RValue_RefType(v) == refType) return RValue_RefIndex(v);
  if (!quiet)
    Error_Report("%s argument %d incorrect type (%s) expecting a %s", FnName(), i + 1,
                 RefType_Name(RValue_RefType(v)), RefType_Name(refType));
  return -1;
}

int32_t Arg_GetAssetIndex(RValue* args, int i, int32_t refType, int32_t count, void* const* table,
                          bool quiet) {
  int32_t index = Arg_GetRef(args, i, refType, quiet);
  if (quiet) return index;
  if (index < 0 || index >= count || (table != nullptr && table[index] == nullptr))
    Error_Report("%s argument %d invalid reference to (%s) - requested %d max is %d", FnName(),
                 i + 1, RefType_Name(refType), index, count - 1);
  return index;
}

int32_t Arg_GetAssetIndexChecked(RValue* args, int i, int32_t refType,
                                 AssetIndexValidator validator, bool quiet) {
  int32_t index = Arg_GetRef(args, i, refType, quiet);
  if (quiet || validator == nullptr) return index;
  if (!validator(index))
    Error_Report("%s argument %d invalid reference to (%s) - requested %d", FnName(), i + 1,
                 RefType_Name(refType), index);
  return index;
}

void Arg_RequireInstanceContext(CInstance* self) {
  TdObjectBase* obj = reinterpret_cast<TdObjectBase*>(self);
  if (obj == nullptr || Objects().objectKind(obj) != OBJECT_KIND_INSTANCE)
    Error_Report("%s() must be called in an instance context", FnName());
}

// ---- binary form -------------------------------------------------------------------------------

void RValue_WriteToBuffer(const RValue* value, IBuffer* buffer) {
  uint32_t kind = value->kind;
  buffer->Write(eBuffer_U32, &kind);
  switch (value->Kind()) {
    case VALUE_REAL:
    case VALUE_BOOL: buffer->Write(eBuffer_F64, &value->val); break;
    case VALUE_STRING: buffer->WriteString(TextOrNull(value)); break;
    case VALUE_ARRAY: {
      ArrayRecord* a = value->pArray;
      int32_t n = a ? Objects().arrayLength(a) : 0;
      buffer->Write(eBuffer_S32, &n);
      for (int32_t i = 0; i < n; ++i) {
        RValue e;
        e.ConstructUndefined();
        Objects().readElement(a, i, &e);
        try {
          RValue_WriteToBuffer(&e, buffer);
        } catch (...) {
          RValue::FreeIfOwningNoThrow(e);
          throw;
        }
        RValue::FreeIfOwning(e);
      }
      break;
    }
    case VALUE_PTR:
    case VALUE_INT64:
    case VALUE_REF: buffer->Write(eBuffer_U64, &value->v64); break;
    case VALUE_INT32: buffer->Write(eBuffer_S32, &value->v32); break;
    default: break;
  }
}

namespace {
// Nested arrays deeper than this are not something the runtime writes; refusing them keeps a
// hostile buffer from exhausting the native stack.
constexpr int kMaxReadDepth = 256;

bool ReadFailed(RValue* value) {
  value->SetUndefined();
  Error_Report("Save game format has changed");
  return false;
}

bool ReadValue(RValue* value, IBuffer* buffer, int depth) {
  int32_t kind = 0;
  if (!buffer->Read(eBuffer_S32, &kind)) return ReadFailed(value);
  uint32_t k = uint32_t(kind) & KIND_MASK;
  value->SetUndefined();
  switch (k) {
    case VALUE_REAL:
    case VALUE_BOOL: {
      double d;
      if (!buffer->Read(eBuffer_F64, &d)) return ReadFailed(value);
      value->val = d;
      value->kind = k;
      return true;
    }
    case VALUE_STRING: {
      char* text = buffer->ReadString();
      if (text == nullptr) return ReadFailed(value);
      RValue::InitString(*value, text);
      MM_FREE(text);
      return true;
    }
    case VALUE_ARRAY: {
      int32_t n = 0;
      if (!buffer->Read(eBuffer_S32, &n)) return ReadFailed(value);
      // Every element takes at least its 4-byte kind.
      if (n < 0 || uint64_t(n) > buffer->BytesLeft() / 4 || depth >= kMaxReadDepth)
        return ReadFailed(value);
      Objects().createArray(value, n);
      for (int32_t i = 0; i < n; ++i) {
        RValue e;
        e.ConstructUndefined();
        bool ok = ReadValue(&e, buffer, depth + 1);
        if (ok) Objects().setElement(value, i, &e);
        RValue::FreeIfOwning(e);
        if (!ok) {
          value->SetUndefined();
          return false;
        }
      }
      return true;
    }
    case VALUE_PTR: {
      // Addresses from a buffer mean nothing in this process: a pointer reads as null.
      uint64_t ignored;
      if (!buffer->Read(eBuffer_U64, &ignored)) return ReadFailed(value);
      value->ptr = nullptr;
      value->kind = VALUE_PTR;
      return true;
    }
    case VALUE_INT64:
    case VALUE_REF: {
      int64_t v;
      if (!buffer->Read(eBuffer_U64, &v)) return ReadFailed(value);
      value->v64 = v;
      value->kind = k;
      return true;
    }
    case VALUE_INT32: {
      int32_t v;
      if (!buffer->Read(eBuffer_S32, &v)) return ReadFailed(value);
      value->v64 = 0;
      value->v32 = v;
      value->kind = VALUE_INT32;
      return true;
    }
    case VALUE_VEC3:
    case VALUE_UNDEFINED:
    case VALUE_OBJECT:
    case VALUE_VEC4:
    case VALUE_VEC44:
    case VALUE_ACCESSOR:
    case VALUE_NULL:
    case VALUE_ITERATOR:
    case VALUE_UNSET:
      value->v64 = 0;
      value->kind = k;
      return true;
    default: return ReadFailed(value);
  }
}
}  // namespace

bool RValue_ReadFromBuffer(RValue* value, IBuffer* buffer) { return ReadValue(value, buffer, 0); }

int32_t Buffer_ReadInt32(IBuffer* buffer) {
  int32_t v = 0;
  buffer->Read(eBuffer_S32, &v);
  return v;
}
