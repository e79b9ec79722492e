// Shared by the JSON reader tests and its fuzz entry: where two parsed values differ, and random
// JSON documents in the plain grammar with the awkward spots of numbers, strings and nesting.
#pragma once
#include <cstdint>
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "runtime/core/array.h"
#include "runtime/core/objects/object.h"
#include "runtime/core/value.h"
#include "runtime/core/variable_ids.h"

// An object's members in the slot order of its member map (which the member count it was sized
// for and the ids fix): their names and values.
inline std::vector<std::pair<std::string, const RValue*>> Members(TdObjectBase* o) {
  std::vector<std::pair<std::string, const RValue*>> out;
  const MemberMap* m = o->Members();
  if (!m) return out;
  out.emplace_back("#capacity " + std::to_string(m->capacity), nullptr);
  for (int32_t i = 0; i < m->capacity; ++i) {
    const MemberMapEntry& e = m->entries[i];
    if (e.hash <= 0) continue;
    const char* name = Variable_GetName(e.key);
    out.emplace_back(name ? name : "#unnamed", e.slot);
  }
  return out;
}

// "" when a and b are the same value down to the bits (reals compared bit for bit, so -0 and
// NaN count; structs compared slot by slot in their member maps, which fixes member order);
// else where they first differ.
inline std::string JsonValueDifference(const RValue& a, const RValue& b, const std::string& at = "$") {
  if (a.kind != b.kind || a.flags != b.flags)
    return at + ": kind " + std::to_string(a.kind) + "/" + std::to_string(a.flags) + " vs " +
           std::to_string(b.kind) + "/" + std::to_string(b.flags);
  switch (a.Kind()) {
    case VALUE_STRING: {
      const size_t na = a.pString ? a.pString->Length() : 0, nb = b.pString ? b.pString->Length() : 0;
      if (na != nb || (na && memcmp(a.pString->text, b.pString->text, na) != 0))
        return at + ": string \"" + std::string(a.pString->text, na) + "\" vs \"" + std::string(b.pString->text, nb) +
               "\"";
      return "";
    }
    case VALUE_ARRAY: {
      if (a.pArray->length != b.pArray->length)
        return at + ": length " + std::to_string(a.pArray->length) + " vs " + std::to_string(b.pArray->length);
      for (int32_t i = 0; i < a.pArray->length; ++i) {
        std::string d = JsonValueDifference(a.pArray->items[i], b.pArray->items[i], at + "[" + std::to_string(i) + "]");
        if (!d.empty()) return d;
      }
      return "";
    }
    case VALUE_OBJECT: {
      const char* ca = a.pObj->className ? a.pObj->className : "";
      const char* cb = b.pObj->className ? b.pObj->className : "";
      if (strcmp(ca, cb) != 0) return at + ": class " + ca + " vs " + cb;
      // Members in slot order by name (an empty name takes a new variable id at every use,
      // so its slot is no property of the text: with one, the members are compared by name).
      std::vector<std::pair<std::string, const RValue*>> ma = Members(a.pObj), mb = Members(b.pObj);
      if (ma.size() != mb.size())
        return at + ": " + std::to_string(ma.size()) + " members vs " + std::to_string(mb.size());
      const auto unnamed = [](const auto& m) { return m.first.empty(); };
      if (std::any_of(ma.begin(), ma.end(), unnamed)) {
        std::sort(ma.begin(), ma.end());
        std::sort(mb.begin(), mb.end());
      }
      for (size_t i = 0; i < ma.size(); ++i) {
        if (ma[i].first != mb[i].first) return at + ": member " + ma[i].first + " vs " + mb[i].first;
        if (!ma[i].second) continue;  // the capacity line
        std::string d = JsonValueDifference(*ma[i].second, *mb[i].second, at + "." + ma[i].first);
        if (!d.empty()) return d;
      }
      return "";
    }
    default:
      if (a.v64 != b.v64) {
        char text[96];
        snprintf(text, sizeof text, ": payload %.17g (%llx) vs %.17g (%llx)", a.val, (unsigned long long)a.v64, b.val,
                 (unsigned long long)b.v64);
        return at + text;
      }
      return "";
  }
}

// A random JSON document in the plain grammar (no comments, quotes or trailing commas), drawn
// from `seed`: nested objects and arrays (repeated key sets, as records are), numbers of every
// form the grammar has (integers about the 32-bit and 64-bit edges, long mantissas, exponents
// near the double's range, -0), strings with every escape, multi-byte text and surrogate
// pairs (those whose code point's low sixteen bits fall in D800-DFFF among them), and the
// special number forms; whitespace of the four kinds between tokens.
class JsonRandomDocument {
 public:
  explicit JsonRandomDocument(uint64_t seed) : s_(seed * 0x9E3779B97F4A7C15ull + 1) {}
  std::string Make() {
    out_.clear();
    Value(0);
    return out_;
  }

 private:
  uint32_t Next() {
    s_ ^= s_ << 13;
    s_ ^= s_ >> 7;
    s_ ^= s_ << 17;
    return uint32_t(s_ >> 11);
  }
  uint32_t Below(uint32_t n) { return Next() % n; }
  void Space() {
    static const char kSpace[] = " \t\n\r";
    while (Below(4) == 0) out_ += kSpace[Below(4)];
  }
  void Number() {
    static const char* const kEdges[] = {
        "0", "-0", "-0.0", "0.0", "2147483647", "-2147483647", "2147483648", "-2147483648", "4294967296",
        "999999999999999999", "-999999999999999999", "123456789012345678", "9007199254740993", "1e308",
        "1.7976931348623157e308", "2.2250738585072014e-308", "4.9e-324", "1E+2", "1e-2", "0.1", "3.141592653589793238462643",
        "-1.5e-10", "5e-324", "0.30000000000000004", "1.0000000000000002", "100", "1e0", "0e5"};
    if (Below(3) == 0) {
      out_ += kEdges[Below(sizeof kEdges / sizeof kEdges[0])];
      return;
    }
    char text[64];
    if (Below(2)) snprintf(text, sizeof text, "%lld", (long long)(int64_t(Next()) * int64_t(Next() % 5000) - 10000000));
    else snprintf(text, sizeof text, "%.*g", 1 + int(Below(17)), (double(Next()) - 2e9) * 1e-6 * double(1 + Below(1000)));
    out_ += text;
  }
  void String() {
    static const char* const kPieces[] = {
        "a", "name", "x", "wave", " ", "\\\"", "\\\\", "\\/", "\\b", "\\f", "\\n", "\\r", "\\t", "\\u0041", "\\u00e9",
        "\\u20AC", "\\uffff", "\\ud83d\\ude00", "\\uD834\\uDD1E", "\xc3\xa9", "\xe2\x82\xac", "\xf0\x9f\x98\x80", "@@nan$$",
        "@@infinity$$", "@@-infinity$$", "@i64@1000000000000001$i64$", "@", "'", "/*", "//", "#", "\\ud836\\ude00",
        "\\uDBF7\\uDFFF", "\\ud834\\udc00"};
    out_ += '"';
    if (Below(6) == 0) {  // a whole special form
      out_ += kPieces[22 + Below(4)];
    } else {
      for (uint32_t n = Below(6); n > 0; --n) out_ += kPieces[Below(sizeof kPieces / sizeof kPieces[0])];
    }
    out_ += '"';
  }
  void Value(int depth) {
    const uint32_t pick = depth > 6 ? 2 + Below(6) : Below(8);
    switch (pick) {
      case 0: {
        static const char* const kKeys[] = {"id", "name", "hp", "pos", "tags", "x", "y", "a", "", "k\\u00e9y"};
        out_ += '{';
        Space();
        const uint32_t n = Below(6), base = Below(10);
        for (uint32_t i = 0; i < n; ++i) {  // keys distinct within the object
          if (i) {
            out_ += ',';
            Space();
          }
          out_ += '"';
          out_ += kKeys[(base + i) % 10];
          out_ += '"';
          Space();
          out_ += ':';
          Space();
          Value(depth + 1);
          Space();
        }
        out_ += '}';
        return;
      }
      case 1: {
        out_ += '[';
        Space();
        for (uint32_t i = 0, n = Below(7); i < n; ++i) {
          if (i) {
            out_ += ',';
            Space();
          }
          Value(depth + 1);
          Space();
        }
        out_ += ']';
        return;
      }
      case 2:
      case 3:
      case 4: Number(); return;
      case 5:
      case 6: String(); return;
      default: {
        static const char* const kWords[] = {"true", "false", "null"};
        out_ += kWords[Below(3)];
        return;
      }
    }
  }
  uint64_t s_;
  std::string out_;
};
