// Values, maps and lists to and from json-c objects, and JSON text read straight into values.
#include "runtime/ds/json/json.h"

#include <json-c/json.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <system_error>
#include <vector>

#include "runtime/code/internal_builtins.h"
#include "runtime/core/array.h"
#include "runtime/core/convert.h"
#include "runtime/core/memory/memory.h"
#include "runtime/core/metering/metered_work.h"
#include "runtime/core/objects/object_services.h"
#include "runtime/core/utf8.h"
#include "runtime/ds/ds.h"
#include "runtime/ds/ds_list.h"
#include "runtime/ds/ds_map.h"
#include "runtime/ds/json/json_path.h"

namespace {

using json_path::Enter;
using json_path::kInfinityText;
using json_path::kInt64Prefix;
using json_path::kInt64Suffix;
using json_path::kMinusInfinityText;
using json_path::kNaNText;
using json_path::KeyText;
using json_path::Outermost;

// ---- writing -------------------------------------------------------------------------------------------

json_object* Convert(const RValue& v);
json_object* ConvertMap(CDS_Map* m, int32_t index);

// An array or object being filled: released if a member's conversion throws (a struct getter's
// error, a key's toString).
class Building {
 public:
  explicit Building(json_object* json) : json_(json) {}
  ~Building() { json_object_put(json_); }
  Building(const Building&) = delete;
  Building& operator=(const Building&) = delete;
  json_object* get() const { return json_; }
  json_object* Release() {
    json_object* j = json_;
    json_ = nullptr;
    return j;
  }

 private:
  json_object* json_;
};

json_object* ConvertList(CDS_List* l, int32_t index) {
  Enter enter(l);
  if (!enter) return nullptr;
  Building array(json_object_new_array_ext(l->count));
  // A struct member's getter may change or destroy the list: it is looked up again each step.
  for (int32_t i = 0; DS_Find(DS_KIND_LIST, index) == l && i < l->count; ++i)
    json_object_array_add(array.get(), Convert(l->items[i]));
  return array.Release();
}

json_object* ConvertArray(ArrayRecord* a) {
  Enter enter(a);
  if (!enter) return nullptr;
  Building array(json_object_new_array_ext(a->length));
  for (int32_t i = 0; i < a->length; ++i) json_object_array_add(array.get(), Convert(a->items[i]));
  return array.Release();
}

json_object* ConvertInt64(int64_t n) {
  switch (json_path::FormOf(n)) {
    case json_path::Int64Form::Integer: return json_object_new_int64(n);
    case json_path::Int64Form::Double: return json_object_new_double(double(n));
    case json_path::Int64Form::Text: break;
  }
  char text[40];
  json_path::Int64Text(n, text);
  return json_object_new_string(text);
}

json_object* Convert(const RValue& v) {
  int32_t index;
  if (v.kind & DS_MARK_MAP) {
    auto* m = DS_MarkedIndex(v, &index) ? static_cast<CDS_Map*>(DS_Find(DS_KIND_MAP, index)) : nullptr;
    return m ? ConvertMap(m, index) : nullptr;
  }
  if (v.kind & DS_MARK_LIST) {
    auto* l = DS_MarkedIndex(v, &index) ? static_cast<CDS_List*>(DS_Find(DS_KIND_LIST, index)) : nullptr;
    return l ? ConvertList(l, index) : nullptr;
  }
  switch (v.kind) {  // the whole word: flag bits above the kind make it no kind written
    case VALUE_REAL:
      if (std::isnan(v.val)) return json_object_new_string(kNaNText);
      if (std::isinf(v.val)) return json_object_new_string(v.val > 0 ? kInfinityText : kMinusInfinityText);
      return json_object_new_double(v.val);
    case VALUE_STRING:
      if (!v.pString || !v.pString->text) return json_object_new_string("");
      return json_object_new_string_len(v.pString->text, v.pString->Length());
    case VALUE_ARRAY: return v.pArray ? ConvertArray(v.pArray) : nullptr;
    case VALUE_PTR: {
      if (!v.ptr) return nullptr;
      char text[32];
      snprintf(text, sizeof text, "%p", v.ptr);
      return json_object_new_string(text);
    }
    case VALUE_OBJECT: {
      if (!v.pObj) return nullptr;
      Enter enter(v.pObj);
      return enter ? Struct_ToJsonObject(v.pObj) : nullptr;
    }
    case VALUE_INT32:
    case VALUE_REF: return json_object_new_int(v.v32);
    case VALUE_INT64: return ConvertInt64(v.v64);
    case VALUE_BOOL: return json_object_new_boolean(v.val != 0.0);
    default: return nullptr;  // undefined and every other kind word
  }
}

// index: the map's slot when known (-1: not known), so that the walk stops when a struct
// member's getter destroys the map.
json_object* ConvertMap(CDS_Map* m, int32_t index) {
  Enter enter(m);
  if (!enter) return nullptr;
  Building object(json_object_new_object());
  // Entries are visited by position, each bucket re-read every step: a getter that changes the
  // map leaves the walk inside what exists.
  for (int32_t b = 0; b <= m->table->mask; ++b)
    for (int32_t i = 0; i < m->table->buckets[b].count; ++i) {
      const DSMapEntry* e = m->table->buckets[b].entries[i];
      KeyText name(e->key);
      json_object* value = Convert(e->value);
      json_object_object_add(object.get(), name.text(), value);
      if (index >= 0 && DS_Find(DS_KIND_MAP, index) != m) return object.Release();
    }
  return object.Release();
}

// ---- reading -----------------------------------------------------------------------------------------

// json-c builds its tree with its own allocator, outside the memory manager, so the text is fed
// to it in pieces (Json_ParseInPieces), and before each piece the allocation meter is charged the
// most that piece can add to the tree by json-c's sizes: a value can begin only after "[", "," or
// ":" (or at the start), and each byte can be held three times over (in the tokener's buffer,
// which grows by doubling, and in the string it becomes). The charges are json-c 0.16's on x86-64, rounded up: a scalar with its slot in an
// array about 100 bytes, an array's list 150, an object's table 800, a member's entry and name
// copy 130. Between pieces the meter is asked whether metered code is stopped.
constexpr size_t kParsePiece = 16384;
struct TreeCharges {
  uint16_t bytes[256] = {};
  constexpr TreeCharges() {
    for (uint16_t& b : bytes) b = 3;
    bytes[uint8_t('[')] = 3 + 150 + 104;
    bytes[uint8_t('{')] = 3 + 800;
    bytes[uint8_t(',')] = 3 + 104;
    bytes[uint8_t(':')] = 3 + 104 + 130;
  }
};
constexpr TreeCharges kTreeCharges;

// The number a string of one of the special forms stands for; false for any other string.
bool SpecialNumber(const char* text, int32_t length, RValue& out) {
  if (length < 7 || text[0] != '@') return false;
  if (length > 10 && strncmp(text, kInt64Prefix, 5) == 0 && strcmp(text + length - 5, kInt64Suffix) == 0) {
    unsigned long long bits = 0;
    sscanf(text, "@i64@%llx", &bits);
    out.ConstructFromInt64(int64_t(bits));
    out.flags = 0;
    return true;
  }
  double d;
  if (strcmp(text, kNaNText) == 0) d = std::nan("");
  else if (strcmp(text, kInfinityText) == 0) d = HUGE_VAL;
  else if (strcmp(text, kMinusInfinityText) == 0) d = -HUGE_VAL;
  else return false;
  out.ConstructFromDouble(d);
  out.flags = 0;
  return true;
}

void StringValue(json_object* json, RValue& out) {
  const char* text = json_object_get_string(json);
  const int32_t length = json_object_get_string_len(json);
  if (SpecialNumber(text, length, out)) return;
  out.pString = SharedString::Create(text, size_t(length));
  out.flags = 0;
  out.kind = VALUE_STRING;
}

// The variable ids of the member names met so far in one conversion, by depth and place in
// the object: sibling objects mostly repeat their keys in the same order, so a key is compared
// with the text met at its place last time before its id is looked up by name. The texts are
// copied (a consuming conversion frees the tree's keys behind it); longer keys are looked up.
struct KeyIds {
  static constexpr int kDepths = 8, kPlaces = 16, kTextBytes = 24;
  struct Entry {
    char text[kTextBytes] = {};
    int32_t id = -1;
  };
  Entry entries[kDepths][kPlaces];

  // Keys are short: compared in line (the copy ends within its bytes, so the loop does too).
  static bool SameText(const char* copy, const char* key) {
    for (int32_t i = 0;; ++i) {
      if (copy[i] != key[i]) return false;
      if (copy[i] == 0) return true;
    }
  }

  int32_t IdOf(const char* key, int depth, int place) {
    Entry& e = entries[depth & (kDepths - 1)][place & (kPlaces - 1)];
    if (e.id >= 0 && SameText(e.text, key)) return e.id;
    const int32_t id = Objects().findVariableId(key);
    const size_t n = strlen(key);
    if (n < size_t(kTextBytes)) {
      memcpy(e.text, key, n + 1);
      e.id = id;
    }
    return id;
  }
};

// The freed chunks of released subtrees settled while they are warm: glibc keeps small freed
// chunks apart until a request for a large block (or the free of one) merges them all, which
// after a whole tree's release walks millions of cold chunks. A large request every so many
// released elements merges them a few hundred at a time instead; with another allocator it is
// one allocation more.
constexpr int32_t kReleasedPerSettle = 256;
void SettleFreedChunks() {
  void* p = malloc(2048);  // above the per-thread cache's sizes, in the large-request range
  asm volatile("" : : "r"(p) : "memory");  // the pair is not elided
  free(p);
}

// With `released` (a count of the elements released so far), each array element's json-c
// subtree is released as soon as it is converted, while its memory is warm, instead of the
// whole tree at the end. Metered code stopped on the way (`poll`) leaves the value unfinished:
// the call that asked for it is then refused.
void ToValue(RValue& out, json_object* json, int depth, KeyIds& keys, int32_t* released, MeteredWorkPoll& poll) {
  out.SetUndefined();
  switch (json_object_get_type(json)) {
    case json_type_null:
      out.v64 = 0;
      out.kind = VALUE_PTR;
      return;
    case json_type_boolean: out.ConstructFromDouble(json_object_get_boolean(json) ? 1.0 : 0.0); return;
    case json_type_double: out.ConstructFromDouble(json_object_get_double(json)); return;
    case json_type_int: {
      const int64_t n = json_object_get_int64(json);
      if (n > 2147483647 || n < -2147483647) out.ConstructFromInt64(n);
      else out.ConstructFromDouble(double(n));
      return;
    }
    case json_type_string: StringValue(json, out); return;
    case json_type_array: {
      const ObjectServices& objects = Objects();
      const auto n = int32_t(json_object_array_length(json));
      // Written from the last element down: the array takes its whole length at the first write.
      objects.createArray(&out, 0);
      if (depth >= kJsonMaxDepth) return;
      RValue element;
      element.ConstructUndefined();
      for (int32_t i = n - 1; i >= 0 && !poll.Stopped(); --i) {
        ToValue(element, json_object_array_get_idx(json, size_t(i)), depth + 1, keys, released, poll);
        objects.setElement(&out, i, &element);
        if (released) {
          json_object_array_del_idx(json, size_t(i), 1);  // the last: nothing moves
          if (++*released >= kReleasedPerSettle) {
            SettleFreedChunks();
            *released = 0;
          }
        }
      }
      RValue::FreeIfOwning(element);
      return;
    }
    case json_type_object: {
      const ObjectServices& objects = Objects();
      TdObjectBase* st = objects.createStruct(&out);
      objects.setClassName(st, "___struct___");
      if (depth >= kJsonMaxDepth) return;
      st->ReserveMembers(int32_t(json_object_object_length(json)));  // no growth key by key
      RValue member;
      member.ConstructUndefined();
      int place = 0;
      json_object_object_foreach(json, key, value) {
        if (poll.Stopped()) break;
        ToValue(member, value, depth + 1, keys, released, poll);
        objects.setMemberWithId(st, keys.IdOf(key, depth, place++), &member, 0);
      }
      RValue::FreeIfOwning(member);
      return;
    }
  }
}

// The value a nested map or list stands for in its holder: its index with the mark.
// A nested structure its container did not take (a key it held already, or no memory for the
// entry) is destroyed, not left in its table with nothing naming it.
void DropNested(const RValue& v) {
  int32_t index;
  if (!(v.kind & DS_MARKS) || !DS_MarkedIndex(v, &index)) return;
  DS_Destroy((v.kind & DS_MARK_MAP) ? DS_KIND_MAP : DS_KIND_LIST, index);
}

void NestedValue(RValue& out, int32_t index, uint32_t mark) {
  out.ConstructFromDouble(index);
  out.flags = 0;
  out.kind |= mark;
}

// A member or element as the data structures store it; `nullValue` is what JSON null becomes.
void ToDSValue(json_object* json, RValue& out, uint32_t nullKind) {
  switch (json_object_get_type(json)) {
    case json_type_null:
      out.v64 = 0;
      out.flags = 0;
      out.kind = nullKind;
      return;
    case json_type_object: NestedValue(out, DSMap_FromJsonObject(json), DS_MARK_MAP); return;
    case json_type_array: NestedValue(out, DSList_FromJsonArray(json, nullptr), DS_MARK_LIST); return;
    default: Json_ToDSValue(json, out); return;
  }
}

// ---- text for json-c ----------------------------------------------------------------------------------

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The unit of the escape "\uHHHH" at p (the backslash), or -1 when the bytes before end are not
// one. A terminated text may be given the end p + 6: a terminator among those bytes is no digit.
int EscapedUnit(const char* p, const char* end) {
  if (end - p < 6 || p[0] != '\\' || p[1] != 'u') return -1;
  int unit = 0;
  for (int i = 2; i < 6; ++i) {
    const int h = HexDigit(p[i]);
    if (h < 0) return -1;
    unit = unit * 16 + h;
  }
  return unit;
}

// The code point of the escaped pair json-c misreads at p (the first backslash of its
// kPairBytes), or 0 when no such pair begins there.
constexpr ptrdiff_t kPairBytes = 12;
uint32_t MisreadPairAt(const char* p, const char* end) {
  const int high = EscapedUnit(p, end);
  if (high < 0xD800 || high > 0xDBFF) return 0;
  const int low = EscapedUnit(p + 6, end);
  if (low < 0xDC00 || low > 0xDFFF) return 0;
  const uint32_t code = 0x10000 + (uint32_t(high - 0xD800) << 10) + uint32_t(low - 0xDC00);
  return (code & 0xF800) == 0xD800 ? code : 0;
}

// Writes the text to out (room for all of it), each pair json-c misreads inside a string as the
// UTF-8 bytes of its code point; the end of what was written. Strings and comments are found as
// json-c finds them: between tokens a double or a single quote opens a string that the same
// quote closes, a backslash in it taking the byte after it; "/*" opens a comment that a "*"
// followed by "/" closes, where json-c takes a "*" after a "*" for comment text (so "**/" closes
// none), and "//" one that a line feed closes. Where this reading and json-c's part, json-c has
// stopped before (at an error or at the end of the value), and a pair written out stays in its
// string: what json-c accepts and refuses is the same in the copy.
char* WriteForJsonC(const char* text, const char* end, char* out) {
  enum class At { Between, String, Comment, CommentStar, LineComment } at = At::Between;
  char quote = 0;
  for (const char* p = text; p < end;) {
    const char c = *p;
    switch (at) {
      case At::Between:
        if (c == '"' || c == '\'') {
          at = At::String;
          quote = c;
        } else if (c == '/' && end - p > 1 && (p[1] == '*' || p[1] == '/')) {
          at = p[1] == '*' ? At::Comment : At::LineComment;
          *out++ = *p++;  // and the byte after it: the "*" of "/*" is no comment text
        }
        break;
      case At::String:
        if (c == quote) {
          at = At::Between;
        } else if (c == '\\') {
          if (const uint32_t code = MisreadPairAt(p, end)) {
            UTF8_EncodeChar(&out, code);
            p += kPairBytes;
            continue;
          }
          if (end - p > 1) *out++ = *p++;  // the byte escaped is the string's, whatever it is
        }
        break;
      case At::Comment:
        if (c == '*') at = At::CommentStar;
        break;
      case At::CommentStar: at = c == '/' ? At::Between : At::Comment; break;
      case At::LineComment:
        if (c == '\n') at = At::Between;
        break;
    }
    *out++ = *p++;
  }
  return out;
}

// ---- reading text directly -----------------------------------------------------------------------------

// Builds values straight from the text in one pass, without a json-c tree. It reads the plain
// grammar json-c reads (double-quoted strings with the standard escapes, numbers of the strict
// form, true, false, null, objects and arrays) and declines everything else: comments, single
// quotes, trailing commas, NaN and Infinity words, other number forms, control characters in
// strings, \u0000, lone surrogates, numbers a double cannot hold, integers of more than 18
// digits, duplicate keys, nesting near the depth limit, text after the value, empty text and
// every error. The caller then reads the text through json-c, so what is accepted, rejected and
// made of it stays json-c's in every case the reader does not settle itself. Its own containers
// (the values of the containers open on the path, a string's decoded text) are charged to the
// allocation meter as they grow, and it asks the meter every few thousand values whether metered
// code is stopped: a refusal or a stop declines too, and leaves the meter stopped.
class DirectReader {
 public:
  explicit DirectReader(KeyIds& keys) : keys_(keys) {}
  ~DirectReader() {
    for (RValue& v : values_) RValue::FreeIfOwning(v);
  }
  DirectReader(const DirectReader&) = delete;
  DirectReader& operator=(const DirectReader&) = delete;

  // True with out = the value when the reader settles the text; false (out undefined) when it
  // declines.
  bool Read(RValue& out, const char* text) {
    p_ = text;
    SkipSpace();
    // json-c makes no object of a null at the top: that text does not parse.
    if (*p_ == 0 || strncmp(p_, "null", 4) == 0 || !Value(out, 0)) return Decline(out);
    SkipSpace();
    if (*p_ != 0) return Decline(out);
    return true;
  }

 private:
  static bool Decline(RValue& out) {
    out.SetUndefined();
    return false;
  }

  void SkipSpace() {
    while (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t') ++p_;
  }

  // out: uninitialised storage; on false it holds nothing owned.
  bool Value(RValue& out, int depth) {
    out.ConstructUndefined();
    if (poll_.Stopped()) return false;
    switch (*p_) {
      case '{': return Object(out, depth);
      case '[': return Array(out, depth);
      case '"': return String(out);
      case 't': return Word("true", 4, out, 1.0);
      case 'f': return Word("false", 5, out, 0.0);
      case 'n':
        if (strncmp(p_, "null", 4) != 0) return false;
        p_ += 4;
        out.v64 = 0;
        out.kind = VALUE_PTR;
        return true;
      default: return Number(out);
    }
  }

  bool Word(const char* word, size_t n, RValue& out, double value) {
    if (strncmp(p_, word, n) != 0) return false;
    p_ += n;
    out.ConstructFromDouble(value);
    return true;
  }

  static bool Digit(char c) { return c >= '0' && c <= '9'; }

  bool Number(RValue& out) {
    const char* start = p_;
    const char* q = p_;
    if (*q == '-') ++q;
    const char* digits = q;
    if (*q == '0') ++q;
    else if (Digit(*q)) while (Digit(*q)) ++q;
    else return false;
    const ptrdiff_t intDigits = q - digits;
    bool real = false;
    if (*q == '.') {
      ++q;
      if (!Digit(*q)) return false;
      while (Digit(*q)) ++q;
      real = true;
    }
    if (*q == 'e' || *q == 'E') {
      ++q;
      if (*q == '+' || *q == '-') ++q;
      if (!Digit(*q)) return false;
      while (Digit(*q)) ++q;
      real = true;
    }
    if (!real) {
      if (intDigits > 18) return false;
      int64_t n = 0;
      for (const char* d = digits; d < q; ++d) n = n * 10 + (*d - '0');
      if (*start == '-') n = -n;
      if (n > 2147483647 || n < -2147483647) out.ConstructFromInt64(n);
      else out.ConstructFromDouble(double(n));
      p_ = q;
      return true;
    }
    double d;
    const auto result = std::from_chars(start, q, d);
    if (result.ec != std::errc() || result.ptr != q) return false;
    out.ConstructFromDouble(d);
    p_ = q;
    return true;
  }

  // The four hex digits after "\u" at p_ (p_ at the backslash); -1 when they are not.
  int Unit() const { return EscapedUnit(p_, p_ + 6); }

  // The text of the string at p_ (its opening quote) in text_/length_: in place when it has no
  // escapes, else decoded into scratch_. False on anything declined.
  bool StringText() {
    const char* begin = ++p_;
    const char* q = begin;
    for (;; ++q) {
      const auto c = static_cast<unsigned char>(*q);
      if (c == '"') {
        text_ = begin;
        length_ = size_t(q - begin);
        p_ = q + 1;
        return true;
      }
      if (c == '\\') break;
      if (c < 0x20) return false;  // control characters and the end of the text
    }
    // The decoded text is no longer than the string's text: room for all of it, charged.
    const char* end = q;
    while (*end && *end != '"') end += *end == '\\' && end[1] ? 2 : 1;
    if (!Room(scratch_, size_t(end - begin))) return false;
    scratch_.assign(begin, q);
    p_ = q;
    for (;;) {
      const auto c = static_cast<unsigned char>(*p_);
      if (c == '"') {
        ++p_;
        text_ = scratch_.data();
        length_ = scratch_.size();
        return true;
      }
      if (c < 0x20) return false;
      if (c != '\\') {
        scratch_ += char(c);
        ++p_;
        continue;
      }
      char e = 0;
      switch (p_[1]) {
        case '"': e = '"'; break;
        case '\\': e = '\\'; break;
        case '/': e = '/'; break;
        case 'b': e = '\b'; break;
        case 'f': e = '\f'; break;
        case 'n': e = '\n'; break;
        case 'r': e = '\r'; break;
        case 't': e = '\t'; break;
        case 'u': break;
        default: return false;
      }
      if (e) {
        scratch_ += e;
        p_ += 2;
        continue;
      }
      int32_t code = Unit();
      if (code <= 0 || (code >= 0xDC00 && code <= 0xDFFF)) return false;
      p_ += 6;
      if (code >= 0xD800 && code <= 0xDBFF) {
        const int low = Unit();
        if (low < 0xDC00 || low > 0xDFFF) return false;
        p_ += 6;
        code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
      }
      AppendUtf8(code);
    }
  }

  void AppendUtf8(int32_t code) {
    if (code < 0x80) {
      scratch_ += char(code);
    } else if (code < 0x800) {
      scratch_ += char(0xC0 | (code >> 6));
      scratch_ += char(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      scratch_ += char(0xE0 | (code >> 12));
      scratch_ += char(0x80 | ((code >> 6) & 0x3F));
      scratch_ += char(0x80 | (code & 0x3F));
    } else {
      scratch_ += char(0xF0 | (code >> 18));
      scratch_ += char(0x80 | ((code >> 12) & 0x3F));
      scratch_ += char(0x80 | ((code >> 6) & 0x3F));
      scratch_ += char(0x80 | (code & 0x3F));
    }
  }

  bool String(RValue& out) {
    if (!StringText()) return false;
    if (length_ >= 7 && text_[0] == '@') {  // maybe one of the special number forms
      if (!MemoryManager_ChargeMeter(length_ + 1)) return false;
      const std::string copy(text_, length_);
      if (SpecialNumber(copy.c_str(), int32_t(length_), out)) return true;
    }
    out.pString = SharedString::Create(text_, length_);
    out.flags = 0;
    out.kind = VALUE_STRING;
    return true;
  }

  // A container at `depth` is made empty past the limit, and json-c rejects text nested deeper
  // still: both are left to it.
  static bool NearLimit(int depth) { return depth >= kJsonMaxDepth - 1; }

  // At an empty container's closing character: skips it.
  bool Closes(char close) {
    if (*p_ != close) return false;
    ++p_;
    return true;
  }
  // Room for one more element of a container of the reader's, its growth charged first.
  template <class Container>
  static bool Room(Container& c) {
    if (c.size() < c.capacity()) [[likely]] return true;
    const size_t next = c.capacity() < 64 ? 64 : c.capacity() * 2;
    if (!MeteredWork_ChargeElements<typename Container::value_type>(next)) return false;
    c.reserve(next);
    return true;
  }
  // Room for n bytes in a text of the reader's, its growth charged first.
  static bool Room(std::string& text, size_t n) {
    if (n <= text.capacity()) return true;
    if (!MemoryManager_ChargeMeter(n)) return false;
    text.reserve(n);
    return true;
  }
  // Reads a member's or element's value (and the space after it) onto values_.
  bool Element(int depth) {
    RValue v;  // the nested reads grow values_: no reference into it is held across them
    if (!Value(v, depth + 1)) return false;
    if (!Room(values_)) {
      RValue::FreeIfOwning(v);
      return false;
    }
    values_.push_back(v);
    SkipSpace();
    return true;
  }
  // After an element: the closing character (done) or a comma and the space after it; false
  // at anything else.
  bool Separator(char close, bool& done) {
    done = Closes(close);
    if (done) return true;
    if (*p_ != ',') return false;
    ++p_;
    SkipSpace();
    return true;
  }

  bool Array(RValue& out, int depth) {
    if (NearLimit(depth)) return false;
    ++p_;
    SkipSpace();
    const size_t first = values_.size();
    for (bool done = Closes(']'); !done;)
      if (!Element(depth) || !Separator(']', done)) return false;
    const ObjectServices& objects = Objects();
    objects.createArray(&out, 0);
    // Written from the last element down: the array takes its whole length at the first write.
    for (size_t i = values_.size(); i-- > first;) {
      objects.setElement(&out, int32_t(i - first), &values_[i]);
      RValue::FreeIfOwning(values_[i]);
      values_.pop_back();
    }
    return true;
  }

  bool Object(RValue& out, int depth) {
    if (NearLimit(depth)) return false;
    ++p_;
    SkipSpace();
    const size_t first = values_.size();
    const size_t firstId = ids_.size();
    int place = 0;
    for (bool done = Closes('}'); !done;) {
      // The key's text holds no NUL: StringText declines \u0000.
      if (*p_ != '"' || !StringText() || !Room(key_, length_)) return false;
      key_.assign(text_, length_);
      const int32_t id = keys_.IdOf(key_.c_str(), depth, place++);
      if (id < 0) return false;
      SkipSpace();
      if (*p_ != ':') return false;
      ++p_;
      SkipSpace();
      if (!Element(depth) || !Room(ids_)) return false;
      ids_.push_back(id);
      if (!Separator('}', done)) return false;
    }
    // A repeated key: json-c keeps the first place and the last value, and counts the member
    // once when it sizes the struct; the repeat is left to it. (Marked here, once the nested
    // objects, which mark their own keys, are done.)
    const uint32_t serial = ++objectSerial_;
    for (size_t i = firstId; i < ids_.size(); ++i) {
      const auto id = size_t(ids_[i]);
      if (id >= seen_.size()) seen_.resize(id + 64, 0);
      if (seen_[id] == serial) return false;
      seen_[id] = serial;
    }
    const ObjectServices& objects = Objects();
    TdObjectBase* st = objects.createStruct(&out);
    objects.setClassName(st, "___struct___");
    const size_t n = values_.size() - first;
    st->ReserveMembers(int32_t(n));  // no growth key by key
    for (size_t i = 0; i < n; ++i) {
      objects.setMemberWithId(st, ids_[firstId + i], &values_[first + i], 0);
      RValue::FreeIfOwning(values_[first + i]);
    }
    values_.resize(first);
    ids_.resize(firstId);
    return true;
  }

  KeyIds& keys_;
  const char* p_ = nullptr;
  // The finished members and elements of the containers open on the path, in text order.
  std::vector<RValue> values_;
  std::vector<int32_t> ids_;
  // By variable id: the serial of the last object that had the key (repeats within one object).
  std::vector<uint32_t> seen_;
  uint32_t objectSerial_ = 0;
  const char* text_ = nullptr;
  size_t length_ = 0;
  std::string scratch_, key_;
  MeteredWorkPoll poll_;  // once a value
};

}  // namespace

// ---- values -------------------------------------------------------------------------------------------

json_object* Json_FromValue(const RValue& value) {
  Outermost scope;
  return Convert(value);
}

void Json_ToValue(RValue& out, json_object* json) {
  KeyIds keys;
  MeteredWorkPoll poll;
  ToValue(out, json, 0, keys, nullptr, poll);
}

void Json_ToValueConsuming(RValue& out, json_object* json) {
  KeyIds keys;
  int32_t released = 0;
  MeteredWorkPoll poll;
  ToValue(out, json, 0, keys, &released, poll);
}

uint64_t Json_TreeBytesAtMost(const char* text, size_t length) {
  uint64_t bytes = 104;  // a value may begin the text
  for (size_t i = 0; i < length; ++i) bytes += kTreeCharges.bytes[uint8_t(text[i])];
  return bytes;
}

json_object* Json_Parse(const char* text) { return Json_ParseInPieces(text, kParsePiece); }

JsonCText::JsonCText(const char* text, size_t length) : text_(text), length_(length) {
  const char* const end = text + length;
  // Most texts have none of the pairs: their escapes are looked at before their strings are.
  const char* p = text;
  while ((p = static_cast<const char*>(memchr(p, '\\', size_t(end - p)))) && !MisreadPairAt(p, end)) ++p;
  if (!p) return;
  if (!MemoryManager_ChargeMeter(length + 1)) {
    text_ = nullptr;
    length_ = 0;
    return;
  }
  try {
    copy_.resize(length);  // the copy is no longer than the text
  } catch (const std::bad_alloc&) {
    text_ = nullptr;  // without memory for the copy, as when the meter refuses it
    length_ = 0;
    return;
  }
  copy_.resize(size_t(WriteForJsonC(text, end, copy_.data()) - copy_.data()));
  text_ = copy_.c_str();
  length_ = copy_.size();
}

json_object* Json_ParseInPieces(const char* text, size_t piece) {
  if (!text) return nullptr;
  const JsonCText readable(text, strlen(text));
  if (!readable.Text()) return nullptr;
  // json-c counts a scalar inside the deepest container as a level of its own.
  json_tokener* tok = json_tokener_new_ex(kJsonMaxDepth + 1);
  if (!tok) return nullptr;
  // The text is read through its terminator, as json-c reads a text whose length it is not
  // given: the terminator ends a number or word at the end.
  text = readable.Text();
  const size_t length = readable.Length() + 1;
  if (piece == 0) piece = 1;
  json_object* json = nullptr;
  for (size_t at = 0; at < length;) {
    const size_t n = std::min(piece, length - at);
    if (length > size_t(INT32_MAX) || !MemoryManager_ChargeMeter(Json_TreeBytesAtMost(text + at, n)) ||
        MeteredWork_Stopped())
      break;
    json = json_tokener_parse_ex(tok, text + at, int(n));
    at += n;
    if (json_tokener_get_error(tok) != json_tokener_continue) break;
  }
  if (json_tokener_get_error(tok) != json_tokener_success && json) {
    json_object_put(json);
    json = nullptr;
  }
  json_tokener_free(tok);
  return json;
}

bool Json_ReadDirect(RValue& out, const char* text) {
  out.SetUndefined();
  if (!text) return false;
  KeyIds keys;
  DirectReader reader(keys);
  return reader.Read(out, text);
}

bool Json_ParseTextThroughTree(RValue& out, const char* text) {
  out.SetUndefined();
  if (!text) return true;
  json_object* json = Json_Parse(text);
  if (!json) return false;
  Json_ToValueConsuming(out, json);
  json_object_put(json);
  return true;
}

bool Json_ParseText(RValue& out, const char* text) {
  if (Json_ReadDirect(out, text)) return true;
  if (MeteredWork_Stopped()) return false;  // a reader stopped by the meter leaves nothing to read again
  return Json_ParseTextThroughTree(out, text);
}

const char* Json_Text(json_object* json, int style) { return json_object_to_json_string_ext(json, style); }

json_object* Json_ValueWriter(const RValue* value) { return Json_FromValue(*value); }

// ---- maps and lists ---------------------------------------------------------------------------------------

json_object* DSMap_ToJsonObject(CDS_Map* map) {
  Outermost scope;
  json_object* object = ConvertMap(map, -1);
  return object ? object : json_object_new_object();
}

void DSMap_ToJsonText(int32_t index, char** text) {
  DsLockScope lock;
  auto* m = static_cast<CDS_Map*>(DS_Find(DS_KIND_MAP, index));
  if (!m || !text) return;
  if (char* written = DSMap_JsonTextBlock(m, JSON_STYLE_SPACED)) {
    MM_FREE(*text);
    *text = written;
  }
}

int32_t DSMap_FromJsonText(const char* text, int32_t index) {
  json_object* json = Json_Parse(text);
  if (!json) return -1;
  int32_t result = -1;
  if (json_object_get_type(json) == json_type_object) {
    DsLockScope lock;
    if (index < 0) {
      result = DSMap_FromJsonObject(json);
    } else if (auto* m = static_cast<CDS_Map*>(DS_Find(DS_KIND_MAP, index))) {
      DSMap_FillFromJsonObject(json, m);
    }
  }
  json_object_put(json);
  return result;
}

int32_t DSMap_FromJsonObject(json_object* object) {
  DsLockScope lock;
  CDS_Map* m = CDS_Map::Make(kDSMapDefaultBuckets);
  if (!m) return -1;
  DSMap_FillFromJsonObject(object, m);
  const int32_t index = DS_AddToTable(DS_KIND_MAP, m);
  if (index < 0) delete m;
  return index;
}

// The fills of nested maps and lists share one poll of the meter: a tree of many small ones is
// long work too.
thread_local MeteredWorkPoll t_fillPoll;

void DSMap_FillFromJsonObject(json_object* object, CDS_Map* map) {
  if (json_object_get_type(object) != json_type_object) return;
  RValue key, value;
  key.ConstructUndefined();
  value.ConstructUndefined();
  json_object_object_foreach(object, name, member) {
    if (t_fillPoll.Stopped()) break;
    RValue::FreeIfOwning(key);
    RValue::FreeIfOwning(value);
    key.pString = SharedString::Create(name);
    key.flags = 0;
    key.kind = VALUE_STRING;
    ToDSValue(member, value, VALUE_PTR);
    if (!map->Add(key, value)) DropNested(value);
  }
  RValue::FreeIfOwning(key);
  RValue::FreeIfOwning(value);
}

int32_t DSList_FromJsonArray(json_object* value, const char* member) {
  json_object* array = member ? json_object_object_get(value, member) : value;
  DsLockScope lock;
  auto* l = new CDS_List();
  if (!l) return -1;
  DSList_FillFromJsonArray(array, l);
  const int32_t index = DS_AddToTable(DS_KIND_LIST, l);
  if (index < 0) delete l;
  return index;
}

void DSList_FillFromJsonArray(json_object* array, CDS_List* list) {
  if (json_object_get_type(array) != json_type_array) return;
  RValue element;
  element.ConstructUndefined();
  for (size_t i = 0, n = json_object_array_length(array); i < n && !t_fillPoll.Stopped(); ++i) {
    RValue::FreeIfOwning(element);
    ToDSValue(json_object_array_get_idx(array, i), element, VALUE_UNDEFINED);
    const int32_t before = list->count;
    list->Add(element);
    if (list->count == before) DropNested(element);
  }
  RValue::FreeIfOwning(element);
}

void Json_ToDSValue(json_object* json, RValue& out) {
  switch (json_object_get_type(json)) {
    case json_type_boolean:
      RValue::FreeIfOwning(out);
      out.ConstructFromDouble(json_object_get_boolean(json) ? 1.0 : 0.0);
      out.flags = 0;
      return;
    case json_type_double:
      RValue::FreeIfOwning(out);
      out.ConstructFromDouble(json_object_get_double(json));
      out.flags = 0;
      return;
    case json_type_int:
      RValue::FreeIfOwning(out);
      out.ConstructFromDouble(json_object_get_int(json));
      out.flags = 0;
      return;
    case json_type_string:
      RValue::FreeIfOwning(out);
      StringValue(json, out);
      return;
    default: return;
  }
}
