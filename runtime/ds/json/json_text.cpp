// JSON text written straight from values, maps and lists into a memory-manager block: the bytes
// json-c writes of the tree json.cpp makes of them (json_object_to_json_string_ext in the plain,
// spaced and pretty styles), with no tree, so that the memory the writing takes is the manager's
// and the allocation meter counts it. The walk is json.cpp's step for step (Convert, ConvertList,
// ConvertArray, ConvertMap: the same path, depth limit and repeats, a struct's members through
// Struct_WriteJsonMembers), and the text is json-c's:
//  - a container is "[" or "{", then each element or member, after a "," from the second on and
//    behind a line break and two spaces of indent a level (pretty) or a space (spaced), then the
//    closing character behind a line break and the container's own indent (pretty, empty or not)
//    or a space (spaced); a member is its name written as a string, ":" (": " when spaced) and
//    its value;
//  - a double is printf's "%.17g", with ".0" added where that shows no point and no exponent;
//    an integer is in decimal; then true, false and null;
//  - a string is between quotes, with ", \ and / escaped, the control characters \b \f \n \r \t
//    by their letters and the other bytes below 0x20 as \u00xx (lower-case hex), and every other
//    byte as it is;
//  - a member name ends at its first NUL (json-c keeps names as C texts), and a name met again in
//    one object keeps its first place and takes the later value.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "runtime/code/internal_builtins.h"
#include "runtime/core/array.h"
#include "runtime/core/hash.h"
#include "runtime/core/memory/memory.h"
#include "runtime/core/metering/metered_work.h"
#include "runtime/ds/ds.h"
#include "runtime/ds/ds_list.h"
#include "runtime/ds/ds_map.h"
#include "runtime/ds/json/json.h"
#include "runtime/ds/json/json_path.h"

namespace {

// A string record's length field has 31 bits.
constexpr size_t kMaxTextBytes = 0x7FFFFFFE;
// The allocation meter is asked whether metered code is stopped every few thousand values
// written (MeteredWorkPoll), and once every so many bytes of a string escaped.
constexpr size_t kEscapedBytesPerPoll = size_t(1) << 20;

// Bytes a string cannot hold as they are: 1 for the letter escapes, 2 for \u00xx.
struct EscapeTable {
  uint8_t kind[256] = {};
  char letter[256] = {};
  constexpr EscapeTable() {
    for (int c = 0; c < 0x20; ++c) kind[c] = 2;
    const char pairs[][2] = {{'\b', 'b'}, {'\n', 'n'}, {'\r', 'r'}, {'\t', 't'}, {'\f', 'f'}, {'"', '"'}, {'\\', '\\'}, {'/', '/'}};
    for (const auto& p : pairs) {
      kind[uint8_t(p[0])] = 1;
      letter[uint8_t(p[0])] = p[1];
    }
  }
};
constexpr EscapeTable kEscapes;

// Where a member of an object under way lies in the text: from `begin` (behind its comma) to
// `head` its line break, indent, name and colon, with the name's escaped bytes from `key` to
// `keyEnd`; its value from `value` to `end`, which is `head` on unless a repeated name gave the
// member a later value, written behind the rest. Offsets fit 32 bits: the text never passes
// kMaxTextBytes.
struct MemberMark {
  uint32_t begin, key, keyEnd, head, value, end;
};

class JsonTextWriter {
 public:
  explicit JsonTextWriter(int style)
      : pretty_((style & JSON_STYLE_PRETTY) != 0), spaced_((style & JSON_STYLE_SPACED) != 0) {}
  ~JsonTextWriter() {
    MM_FREE(text_);
    MM_FREE(marks_);
  }
  JsonTextWriter(const JsonTextWriter&) = delete;
  JsonTextWriter& operator=(const JsonTextWriter&) = delete;

  JsonTextStatus status() const { return status_; }

  // Convert's walk.
  void Value(const RValue& v, int level) {
    if (poll_.Stopped()) Fail(JsonTextStatus::NoMemory);
    if (status_ != JsonTextStatus::Written) return;
    int32_t index;
    if (v.kind & DS_MARK_MAP) {
      auto* m = DS_MarkedIndex(v, &index) ? static_cast<CDS_Map*>(DS_Find(DS_KIND_MAP, index)) : nullptr;
      return m ? Map(m, index, level, false) : Null();
    }
    if (v.kind & DS_MARK_LIST) {
      auto* l = DS_MarkedIndex(v, &index) ? static_cast<CDS_List*>(DS_Find(DS_KIND_LIST, index)) : nullptr;
      return l ? List(l, index, level) : Null();
    }
    switch (v.kind) {  // the whole word: flag bits above the kind make it no kind written
      case VALUE_REAL:
        if (std::isnan(v.val)) return String(json_path::kNaNText);
        if (std::isinf(v.val)) return String(v.val > 0 ? json_path::kInfinityText : json_path::kMinusInfinityText);
        return Double(v.val);
      case VALUE_STRING:
        if (!v.pString || !v.pString->text) return String("", 0);
        return String(v.pString->text, size_t(v.pString->Length()));
      case VALUE_ARRAY: return v.pArray ? Array(v.pArray, level) : Null();
      case VALUE_PTR: {
        if (!v.ptr) return Null();
        char text[32];
        snprintf(text, sizeof text, "%p", v.ptr);
        return String(text);
      }
      case VALUE_OBJECT: {
        if (!v.pObj) return Null();
        json_path::Enter enter(v.pObj);
        return enter ? Struct(v.pObj, level) : Null();
      }
      case VALUE_INT32:
      case VALUE_REF: return Integer(v.v32);
      case VALUE_INT64: return Int64(v.v64);
      case VALUE_BOOL: return Put(v.val != 0.0 ? "true" : "false");
      default: return Null();  // undefined and every other kind word
    }
  }

  // ConvertMap's walk. index: the map's slot when known (-1: not known), so that the walk stops
  // when a struct member's getter destroys the map. `root`: a map that cannot be entered writes
  // an empty object instead of null (DSMap_ToJsonObject's answer).
  void Map(CDS_Map* m, int32_t index, int level, bool root) {
    json_path::Enter enter(m);
    if (!enter && !root) return Null();
    ObjectScope object(*this, level, true);
    if (enter) {
      // Entries are visited by position, each bucket re-read every step: a getter that changes
      // the map leaves the walk inside what exists.
      for (int32_t b = 0; b <= m->table->mask; ++b)
        for (int32_t i = 0; i < m->table->buckets[b].count; ++i) {
          const DSMapEntry* e = m->table->buckets[b].entries[i];
          json_path::KeyText name(e->key);
          object.Key(name.text(), strlen(name.text()));
          Value(e->value, level + 1);
          object.EndValue();
          if (status_ != JsonTextStatus::Written) return;
          if (index >= 0 && DS_Find(DS_KIND_MAP, index) != m) return object.Close();
        }
    }
    object.Close();
  }

  // The text made, terminated, and its length and block size; the writer is then empty. Null
  // unless the writing succeeded.
  char* Take(size_t* length, size_t* capacity) {
    if (status_ != JsonTextStatus::Written || !Extend(0)) return nullptr;
    text_[size_] = '\0';
    char* text = text_;
    *length = size_;
    *capacity = capacity_;
    text_ = nullptr;
    size_ = capacity_ = 0;
    return text;
  }

 private:
  // ---- the text -----------------------------------------------------------------------------------

  // Room for n more bytes and the terminator, or false (the writing failed).
  bool Extend(size_t n) {
    if (size_ + n < capacity_) [[likely]] return true;
    return Grow(n);
  }
  [[gnu::noinline]] bool Grow(size_t n) {
    if (status_ != JsonTextStatus::Written) return false;
    if (n > kMaxTextBytes || size_ + n > kMaxTextBytes) return Fail(JsonTextStatus::TooLong);
    size_t capacity = capacity_ ? capacity_ * 2 : 256;
    if (capacity < size_ + n + 1) capacity = size_ + n + 1;
    if (capacity > kMaxTextBytes + 1) capacity = kMaxTextBytes + 1;
    auto* grown = static_cast<char*>(MM_REALLOC(text_, capacity));
    if (!grown) return Fail(JsonTextStatus::NoMemory);
    text_ = grown;
    capacity_ = capacity;
    return true;
  }
  bool Fail(JsonTextStatus why) {
    if (status_ == JsonTextStatus::Written) status_ = why;
    return false;
  }
  void Put(const char* s, size_t n) {
    if (!Extend(n)) return;
    memcpy(text_ + size_, s, n);
    size_ += n;
  }
  template <size_t N>
  void Put(const char (&s)[N]) {
    Put(s, N - 1);
  }
  void Put(const char* s) { Put(s, strlen(s)); }
  void Put(char c) {
    if (!Extend(1)) return;
    text_[size_++] = c;
  }
  void Null() { Put("null"); }

  void Double(double d) {
    char text[32];
    const auto r = std::to_chars(text, text + sizeof text, d, std::chars_format::general, 17);
    size_t n = size_t(r.ptr - text);
    if (!memchr(text, '.', n) && !memchr(text, 'e', n)) {  // json-c keeps it looking like a double
      text[n++] = '.';
      text[n++] = '0';
    }
    Put(text, n);
  }
  void Integer(int64_t i) {
    char text[24];
    const auto r = std::to_chars(text, text + sizeof text, i);
    Put(text, size_t(r.ptr - text));
  }
  void Int64(int64_t n) {
    switch (json_path::FormOf(n)) {
      case json_path::Int64Form::Integer: return Integer(n);
      case json_path::Int64Form::Double: return Double(double(n));
      case json_path::Int64Form::Text: break;
    }
    char text[40];
    String(text, size_t(json_path::Int64Text(n, text)));
  }

  void String(const char* s) { String(s, strlen(s)); }
  void String(const char* s, size_t n) {
    Put('"');
    Escape(s, n);
    Put('"');
  }
  // The bytes of s as a string's inside.
  void Escape(const char* s, size_t n) {
    const auto* p = reinterpret_cast<const uint8_t*>(s);
    size_t run = 0;  // where the bytes not yet written begin
    for (size_t i = 0; i < n; ++i) {
      const uint8_t kind = kEscapes.kind[p[i]];
      if (kind == 0) [[likely]] {
        if ((i & (kEscapedBytesPerPoll - 1)) == kEscapedBytesPerPoll - 1 && MeteredWork_Stopped())
          return void(Fail(JsonTextStatus::NoMemory));
        continue;
      }
      Put(s + run, i - run);
      run = i + 1;
      if (kind == 1) {
        const char escape[2] = {'\\', kEscapes.letter[p[i]]};
        Put(escape, 2);
      } else {
        static constexpr char kHex[] = "0123456789abcdef";
        const char escape[6] = {'\\', 'u', '0', '0', kHex[p[i] >> 4], kHex[p[i] & 15]};
        Put(escape, 6);
      }
    }
    Put(s + run, n - run);
  }

  // Before an element or member (`first`: the container's first), at the container's `level`.
  void Separate(bool first, int level) {
    if (!first) Put(',');
    if (pretty_) {
      Put('\n');
      Indent(level + 1);
    } else if (spaced_) {
      Put(' ');
    }
  }
  void CloseContainer(char c, int level) {
    if (pretty_) {
      Put('\n');
      Indent(level);
    } else if (spaced_) {
      Put(' ');
    }
    Put(c);
  }
  void Indent(int level) {
    const size_t n = size_t(level) * 2;
    if (!Extend(n)) return;
    memset(text_ + size_, ' ', n);
    size_ += n;
  }

  // ---- containers -------------------------------------------------------------------------------------

  // ConvertArray's walk.
  void Array(ArrayRecord* a, int level) {
    json_path::Enter enter(a);
    if (!enter) return Null();
    Put('[');
    for (int32_t i = 0; i < a->length && status_ == JsonTextStatus::Written; ++i) {
      Separate(i == 0, level);
      Value(a->items[i], level + 1);
    }
    CloseContainer(']', level);
  }

  // ConvertList's walk: a struct member's getter may change or destroy the list, so it is looked
  // up again each step.
  void List(CDS_List* l, int32_t index, int level) {
    json_path::Enter enter(l);
    if (!enter) return Null();
    Put('[');
    for (int32_t i = 0; DS_Find(DS_KIND_LIST, index) == l && i < l->count && status_ == JsonTextStatus::Written; ++i) {
      Separate(i == 0, level);
      Value(l->items[i], level + 1);
    }
    CloseContainer(']', level);
  }

  // An object under way: its members' marks (on the writer's stack of them, from `first_`) and,
  // once a repeated name is possible, a table of its names by hash, so that a name met again
  // replaces the earlier member's value where it stands. The table is made at once for a map (two
  // keys may give one name) and at the first question for a struct (only a prototype's member can
  // repeat a name, and the struct walk asks before writing it).
  class ObjectScope {
   public:
    // `repeats`: whether two members may give one name (a map's); else the table waits for Has.
    ObjectScope(JsonTextWriter& w, int level, bool repeats) : w_(w), level_(level), first_(w.markCount_) {
      w_.Put('{');
      if (repeats) MakeTable();
    }
    ~ObjectScope() {
      MM_FREE(slots_);
      w_.markCount_ = first_;
    }
    ObjectScope(const ObjectScope&) = delete;
    ObjectScope& operator=(const ObjectScope&) = delete;

    // Writes a member's name and what comes before its value; the value follows, then EndValue.
    // A name the object has already: its member takes the value written next instead.
    void Key(const char* name, size_t n) {
      const size_t restart = w_.size_;
      const uint32_t count = w_.markCount_ - first_;
      w_.Separate(count == 0, level_);
      MemberMark mark{};
      mark.begin = uint32_t(count == 0 ? restart : restart + 1);  // behind the comma
      w_.Put('"');
      mark.key = uint32_t(w_.size_);
      w_.Escape(name, n);
      mark.keyEnd = uint32_t(w_.size_);
      w_.Put(w_.spaced_ ? "\": " : "\":");
      mark.head = mark.value = uint32_t(w_.size_);
      if (w_.status_ != JsonTextStatus::Written) return;
      if (!slots_) {
        w_.PushMark(mark);
        return;
      }
      const uint32_t hash = HashOf(mark.key, mark.keyEnd);
      if (const uint32_t* slot = Find(hash, mark.key, mark.keyEnd); *slot) {
        replacing_ = *slot - 1;
        w_.size_ = restart;  // the earlier member keeps its place; its value is written behind the rest
        valueStart_ = uint32_t(restart);
        return;
      }
      if (w_.PushMark(mark)) Insert(hash, w_.markCount_ - first_);
    }
    void EndValue() {
      if (w_.status_ != JsonTextStatus::Written) return;
      if (replacing_ == kNone) {
        w_.marks_[w_.markCount_ - 1].end = uint32_t(w_.size_);
        return;
      }
      MemberMark& earlier = w_.marks_[first_ + replacing_];
      earlier.value = valueStart_;
      earlier.end = uint32_t(w_.size_);
      replacing_ = kNone;
      moved_ = true;
    }
    // Whether the object has a member of that name (the struct walk's question).
    bool Has(const char* name) {
      if (!slots_ && !MakeTable()) return false;
      const size_t restart = w_.size_;
      w_.Escape(name, strlen(name));  // the name as the text holds it, compared there
      if (w_.status_ != JsonTextStatus::Written) return false;
      const uint32_t* slot = Find(HashOf(uint32_t(restart), uint32_t(w_.size_)), uint32_t(restart), uint32_t(w_.size_));
      w_.size_ = restart;
      return *slot != 0;
    }
    void Close() {
      if (w_.status_ != JsonTextStatus::Written) return;
      if (moved_) Compact();
      w_.CloseContainer('}', level_);
    }

   private:
    static constexpr uint32_t kNone = UINT32_MAX;

    uint32_t HashOf(uint32_t from, uint32_t to) const { return MurmurHash3_x86_32(w_.text_ + from, to - from, 0); }
    // The slot of the member whose name is text[from, to), or the empty slot it would take.
    uint32_t* Find(uint32_t hash, uint32_t from, uint32_t to) {
      const uint32_t n = to - from;
      for (uint32_t i = hash & mask_;; i = (i + 1) & mask_) {
        uint32_t* slot = &slots_[2 * i];
        if (*slot == 0) return slot;
        if (slot[1] != hash) continue;
        const MemberMark& m = w_.marks_[first_ + *slot - 1];
        if (m.keyEnd - m.key == n && memcmp(w_.text_ + m.key, w_.text_ + from, n) == 0) return slot;
      }
    }
    // Files member number `member` (from 1, the last) under its hash; at half full the table is
    // made again twice the size, with every member.
    void Insert(uint32_t hash, uint32_t member) {
      if (member * 2 > mask_ + 1) {
        Rehash((mask_ + 1) * 2);
        return;
      }
      const MemberMark& m = w_.marks_[first_ + member - 1];
      uint32_t* slot = Find(hash, m.key, m.keyEnd);
      slot[0] = member;
      slot[1] = hash;
    }
    // A table of every member so far, with room for as many again.
    bool MakeTable() {
      const uint32_t count = w_.markCount_ - first_;
      uint32_t slotCount = 16;
      while (slotCount < count * 2 + 2) slotCount *= 2;
      return Rehash(slotCount);
    }
    bool Rehash(uint32_t slotCount) {
      auto* slots = static_cast<uint32_t*>(MM_ALLOC(uint64_t(slotCount) * 2 * sizeof(uint32_t), true));
      if (!slots) return w_.Fail(JsonTextStatus::NoMemory);
      MM_FREE(slots_);
      slots_ = slots;
      mask_ = slotCount - 1;
      for (uint32_t member = 1; first_ + member <= w_.markCount_; ++member) {
        const MemberMark& m = w_.marks_[first_ + member - 1];
        const uint32_t hash = HashOf(m.key, m.keyEnd);
        uint32_t* slot = Find(hash, m.key, m.keyEnd);
        slot[0] = member;
        slot[1] = hash;
      }
      return true;
    }
    // Rewrites the members in their order with the values they ended with (some written behind
    // the rest), through a copy of the object's text.
    void Compact() {
      const size_t from = size_t(w_.marks_[first_].begin);
      const size_t n = w_.size_ - from;
      auto* copy = static_cast<char*>(MM_ALLOC(n, false));
      if (!copy) return void(w_.Fail(JsonTextStatus::NoMemory));
      memcpy(copy, w_.text_ + from, n);
      w_.size_ = from;
      for (uint32_t i = first_; i < w_.markCount_; ++i) {
        const MemberMark& m = w_.marks_[i];
        if (i > first_) w_.Put(',');
        w_.Put(copy + (m.begin - from), m.head - m.begin);
        w_.Put(copy + (m.value - from), m.end - m.value);
      }
      MM_FREE(copy);
    }

    JsonTextWriter& w_;
    const int level_;
    const uint32_t first_;
    uint32_t* slots_ = nullptr;  // pairs: member number from 1 (0: empty) and its name's hash
    uint32_t mask_ = 0;
    uint32_t replacing_ = kNone;  // the member whose value is being written again
    uint32_t valueStart_ = 0;
    bool moved_ = false;
  };

  // The members StructJsonSink hands over, written into the object under way.
  class StructMembers final : public StructJsonSink {
   public:
    StructMembers(JsonTextWriter& w, ObjectScope& object, int level) : w_(w), object_(object), level_(level) {}
    bool Has(const char* name) override { return object_.Has(name); }
    bool Member(const char* name, const RValue& value) override {
      object_.Key(name, strlen(name));
      w_.Value(value, level_ + 1);
      object_.EndValue();
      return w_.status_ == JsonTextStatus::Written;
    }

   private:
    JsonTextWriter& w_;
    ObjectScope& object_;
    const int level_;
  };

  void Struct(TdObjectBase* st, int level) {
    ObjectScope object(*this, level, false);
    StructMembers members(*this, object, level);
    Struct_WriteJsonMembers(st, members);
    object.Close();
  }

  bool PushMark(const MemberMark& mark) {
    if (markCount_ == markCapacity_) {
      const uint32_t capacity = markCapacity_ ? markCapacity_ * 2 : 64;
      auto* grown = static_cast<MemberMark*>(MM_REALLOC(marks_, uint64_t(capacity) * sizeof(MemberMark)));
      if (!grown) return Fail(JsonTextStatus::NoMemory);
      marks_ = grown;
      markCapacity_ = capacity;
    }
    marks_[markCount_++] = mark;
    return true;
  }

  const bool pretty_;
  const bool spaced_;
  JsonTextStatus status_ = JsonTextStatus::Written;
  char* text_ = nullptr;
  size_t size_ = 0;
  size_t capacity_ = 0;
  MeteredWorkPoll poll_;  // once a value
  MemberMark* marks_ = nullptr;  // the members of the objects open on the path, outermost first
  uint32_t markCount_ = 0;
  uint32_t markCapacity_ = 0;
};

// The writer's text as a string value; false when there is no text or no record for it.
bool TextToValue(JsonTextWriter& writer, RValue& out) {
  size_t length = 0, capacity = 0;
  char* text = writer.Take(&length, &capacity);
  if (!text) return false;
  SharedString* s = nullptr;
  if (length < 256 || capacity > 2 * (length + 1) + 64) {  // short, or mostly unused: a block of its own
    s = SharedString::Create(text, length);
    MM_FREE(text);
  } else if ((s = SharedString::Create(nullptr, 0))) {  // the record takes over the block
    s->text = text;
    s->length = int32_t(length);
  } else {
    MM_FREE(text);
  }
  if (!s) return false;
  RValue::FreeIfOwning(out);
  out.pString = s;
  out.flags = 0;
  out.kind = VALUE_STRING;
  return true;
}

}  // namespace

JsonTextStatus Json_ValueText(const RValue& value, int style, RValue& out) {
  json_path::Outermost scope;
  JsonTextWriter writer(style);
  writer.Value(value, 0);
  if (writer.status() != JsonTextStatus::Written) return writer.status();
  return TextToValue(writer, out) ? JsonTextStatus::Written : JsonTextStatus::NoMemory;
}

JsonTextStatus DSMap_JsonText(CDS_Map* map, int style, RValue& out) {
  json_path::Outermost scope;
  JsonTextWriter writer(style);
  writer.Map(map, -1, 0, true);
  if (writer.status() != JsonTextStatus::Written) return writer.status();
  return TextToValue(writer, out) ? JsonTextStatus::Written : JsonTextStatus::NoMemory;
}

char* DSMap_JsonTextBlock(CDS_Map* map, int style) {
  json_path::Outermost scope;
  JsonTextWriter writer(style);
  writer.Map(map, -1, 0, true);
  size_t length = 0, capacity = 0;
  return writer.Take(&length, &capacity);
}
