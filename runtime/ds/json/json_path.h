// What the two JSON writers share (json.cpp builds json-c trees, json_text.cpp writes text):
// the fixed string forms of the numbers JSON has no room for, the path of containers a
// conversion is inside, and the member name a data-structure key gives. Internal to the JSON
// files.
#pragma once
#include <cstdint>
#include <cstdio>
#include <vector>

#include "runtime/core/convert.h"
#include "runtime/core/memory/memory.h"
#include "runtime/core/value.h"
#include "runtime/ds/ds.h"
#include "runtime/ds/json/json.h"

namespace json_path {

inline constexpr char kNaNText[] = "@@nan$$";
inline constexpr char kInfinityText[] = "@@infinity$$";
inline constexpr char kMinusInfinityText[] = "@@-infinity$$";
inline constexpr char kInt64Prefix[] = "@i64@";
inline constexpr char kInt64Suffix[] = "$i64$";

// How a 64-bit integer is written: as a JSON integer inside the 32-bit range (less its ends), as
// a double where one holds it exactly, else as its special text.
enum class Int64Form { Integer, Double, Text };
inline Int64Form FormOf(int64_t n) {
  if (n >= -2147483647 && n <= 2147483646) return Int64Form::Integer;
  const double d = double(n);
  if (d >= -9223372036854775808.0 && d < 9223372036854775808.0 && int64_t(d) == n) return Int64Form::Double;
  return Int64Form::Text;
}
// The special text of n ("@i64@<hex>$i64$"); its length.
inline int Int64Text(int64_t n, char (&text)[40]) {
  return snprintf(text, sizeof text, "%s%llx%s", kInt64Prefix, (unsigned long long)n, kInt64Suffix);
}

// The conversion under way on this thread: how deep it is and the arrays, objects, maps and lists
// on the path from the root (a structure met again on its own path writes null). While depth > 0
// this thread holds DsMutex. The path holds at most kJsonMaxDepth entries.
struct WriteState {
  int depth = 0;
  std::vector<const void*> path;
};
inline thread_local WriteState t_write;

// Enters a container: false (write null) when it is already on the path or the depth limit is
// reached. The scope leaves it however the conversion ends (a struct getter may throw).
class Enter {
 public:
  explicit Enter(const void* p) {
    if (t_write.depth >= kJsonMaxDepth) return;
    for (const void* q : t_write.path)
      if (q == p) return;
    t_write.path.push_back(p);
    ++t_write.depth;
    entered_ = true;
  }
  ~Enter() {
    if (!entered_) return;
    t_write.path.pop_back();
    --t_write.depth;
  }
  Enter(const Enter&) = delete;
  Enter& operator=(const Enter&) = delete;
  explicit operator bool() const { return entered_; }

 private:
  bool entered_ = false;
};

// Takes DsMutex and starts a fresh path for the outermost conversion on this thread; nested
// calls (a struct member written through Code_Hooks().jsonValueWriter, a getter's own
// conversion) run inside the outer one.
class Outermost {
 public:
  Outermost() : outer_(t_write.depth == 0) {
    if (!outer_) return;
    DS_Lock();
    t_write.path.clear();
  }
  ~Outermost() {
    if (outer_) DS_Unlock();
  }
  Outermost(const Outermost&) = delete;
  Outermost& operator=(const Outermost&) = delete;

 private:
  bool outer_;
};

// A member name for a map key: a string's text, else the key's text form (a real 1.5 gives 1.50).
// As a C text: a name ends at the first NUL of the key's text.
class KeyText {
 public:
  explicit KeyText(const RValue& key) {
    if (key.kind == VALUE_STRING && key.pString && key.pString->text) {
      text_ = key.pString->text;
      return;
    }
    int position = 0;
    try {
      RValue_AppendText(position, buffer_, capacity_, &key);
    } catch (...) {
      MM_FREE(buffer_);  // an unfinished constructor runs no destructor
      throw;
    }
    text_ = buffer_ ? buffer_ : "";
  }
  ~KeyText() { MM_FREE(buffer_); }
  KeyText(const KeyText&) = delete;
  KeyText& operator=(const KeyText&) = delete;
  const char* text() const { return text_; }

 private:
  const char* text_ = "";
  char* buffer_ = nullptr;
  int capacity_ = 0;
};

}  // namespace json_path
