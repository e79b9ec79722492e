// The data-structure text format: values, the six kinds' layouts and the legacy map text.
#include "runtime/ds/ds_text.h"

#include <cstring>

#include "runtime/core/array.h"
#include "runtime/core/console.h"
#include "runtime/ds/ds.h"
#include "runtime/ds/ds_grid.h"
#include "runtime/ds/ds_list.h"
#include "runtime/ds/ds_map.h"
#include "runtime/ds/ds_priority.h"
#include "runtime/ds/ds_proxy.h"
#include "runtime/ds/ds_queue.h"
#include "runtime/ds/ds_stack.h"
#include "runtime/ds/ds_stream.h"

// ---- values ------------------------------------------------------------------------------------
namespace {
// Every value is a kind word followed by a payload sized by that kind: 8 bytes for reals, bools,
// pointers, int64s and references, 4 for an int32, none for undefined. ReadValueAt must consume
// exactly the same bytes, or every later value in the text is misread.
void WriteValueAt(CStream& s, const RValue& v, int depth) {
  const uint32_t k = v.Kind();
  switch (k) {
    case VALUE_REAL:
    case VALUE_BOOL:
      s.WriteInt32(int32_t(k));
      s.WriteDouble(v.val);
      return;
    case VALUE_STRING:
      s.WriteInt32(int32_t(k));
      // A null text goes out as length 0, so it comes back as the empty string and not as
      // undefined.
      s.WriteString(v.pString ? v.pString->text : nullptr);
      return;
    case VALUE_ARRAY: {
      s.WriteInt32(int32_t(k));
      const ArrayRecord* rec = v.pArray;
      // An array nested as deep as readers accept (one holding itself, for one) is written empty,
      // so writing ends and the text stays readable.
      if (!rec || depth >= kDSMaxArrayDepth - 1) {
        s.WriteInt32(0);
        return;
      }
      s.WriteInt32(rec->length);
      for (int32_t i = 0; i < rec->length; ++i) WriteValueAt(s, rec->items[i], depth + 1);
      return;
    }
    case VALUE_PTR:
    case VALUE_INT64:
    case VALUE_REF:
      s.WriteInt32(int32_t(k));
      s.WriteInt64(v.v64);
      return;
    case VALUE_UNDEFINED: s.WriteInt32(int32_t(k)); return;
    case VALUE_INT32:
      s.WriteInt32(int32_t(k));
      s.WriteInt32(v.v32);
      return;
    default:
      // Only the kind word goes out. ReadValueAt likewise takes no payload for a kind it does not
      // know, so the value comes back undefined and the ones after it stay aligned.
      s.WriteInt32(int32_t(k));
      DebugConsole().Output("Attempting to WriteValue for unsupported type %d\n", int(v.kind));
      return;
  }
}

// CStream's own reads give 0 on a short stream, which looks like a stored 0. Checking what remains
// first lets callers tell the two apart; the position still ends at the capacity, as it does after
// a short stream read.
bool ReadI32(CStream& s, int32_t* out) {
  if (s.Remaining() < 4) {
    s.position = s.capacity;
    return false;
  }
  *out = s.ReadInt32();
  return true;
}

bool ReadF64(CStream& s, double* out) {
  if (s.Remaining() < 8) {
    s.position = s.capacity;
    return false;
  }
  *out = s.ReadDouble();
  return true;
}

bool ReadI64(CStream& s, int64_t* out) {
  if (s.Remaining() < 8) {
    s.position = s.capacity;
    return false;
  }
  *out = s.ReadInt64();
  return true;
}

// A count of things that take at least `minBytes` each in what remains.
bool ReadCount(CStream& s, int32_t minBytes, int32_t* out) {
  if (!ReadI32(s, out)) return false;
  // Bounds a count before anything is allocated for it: with 40 bytes left and minBytes 4, 10
  // passes and 11 fails. Dividing what remains avoids a product that could overflow.
  return *out >= 0 && int64_t(*out) <= s.Remaining() / minBytes;
}

// int32 length and the bytes; the text ends at the first zero byte. Length 0: the empty string.
bool ReadStringValue(RValue& out, CStream& s) {
  int32_t n;
  // A length beyond what remains fails the value, unlike CStream::ReadString, which cuts it short.
  if (!ReadI32(s, &n) || n < 0 || int64_t(n) > s.Remaining()) return false;
  const char* p = reinterpret_cast<const char*>(s.bytes + s.position);
  const void* zero = n ? memchr(p, 0, size_t(n)) : nullptr;
  size_t len = zero ? size_t(static_cast<const char*>(zero) - p) : size_t(n);
  out.pString = SharedString::Create(n ? p : "", len);
  out.flags = 0;
  out.kind = VALUE_STRING;
  // Moves past all n bytes even when the text ended earlier: length 5 holding "ab", a zero and two
  // more bytes gives "ab", and the next value starts after the fifth byte.
  s.position += n;
  return true;
}

// Declared ahead because arrays and values read each other recursively; the depth passed along is
// what bounds that recursion.
bool ReadValueAt(RValue& out, CStream& s, int32_t layout, int depth);

// n values of the layout into a new array value.
bool ReadArray(RValue& out, CStream& s, int32_t n, int32_t layout, int depth) {
  // Each element takes at least its 4-byte kind word, so a larger count cannot be genuine.
  if (n < 0 || int64_t(n) > s.Remaining() / 4 || depth >= kDSMaxArrayDepth) return false;
  ArrayRecord* rec = Array_CreateValue(out);
  if (!rec) return false;
  // Storage follows what was read, not what the count promised.
  int32_t room = 0;
  DsBarrierScope holder(rec->owner);
  for (int32_t i = 0; i < n; ++i) {
    if (i == room) {
      int32_t grow = room ? room : 64;
      // Room goes 64, 128, 256 and so on, with the last step cut to n: for n = 100 it is 64, then
      // 100. Comparing n - room with grow keeps room + grow from overflowing.
      room = n - room < grow ? n : room + grow;
      auto* grown = static_cast<RValue*>(MM_REALLOC(rec->items, sizeof(RValue) * size_t(room)));
      if (!grown) return false;
      rec->items = grown;
    }
    RValue e;
    // ReadValueAt releases what its target holds before reading, so the target has to be a
    // constructed value first.
    e.ConstructUndefined();
    bool ok = ReadValueAt(e, s, layout, depth + 1);
    if (!ok) {
      RValue::FreeIfOwning(e);
      return false;
    }
    rec->items[i].CopyConstruct(e);
    RValue::FreeIfOwning(e);
    // The length rises only once the slot is built. A failure further on leaves an array whose
    // length covers just the finished elements, never the raw storage behind them.
    rec->length = i + 1;
  }
  return true;
}

// n rows, each an int32 m and m values: an array of n arrays.
bool ReadRows(RValue& out, CStream& s, int32_t n, int32_t layout, int depth) {
  // Here the 4 bytes are each row's own count word. As an example, 2, then 3 and three values,
  // then 1 and one value gives two arrays, of lengths 3 and 1.
  if (n < 0 || int64_t(n) > s.Remaining() / 4 || depth >= kDSMaxArrayDepth) return false;
  ArrayRecord* rec = Array_CreateValue(out);
  if (!rec) return false;
  if (n > 0) {
    rec->items = static_cast<RValue*>(MM_ALLOC(sizeof(RValue) * size_t(n), true));
    if (!rec->items) return false;
  }
  DsBarrierScope holder(rec->owner);
  for (int32_t i = 0; i < n; ++i) {
    int32_t m;
    RValue row;
    row.ConstructUndefined();
    if (!ReadI32(s, &m) || !ReadArray(row, s, m, layout, depth + 1)) {
      RValue::FreeIfOwning(row);
      return false;
    }
    rec->items[i].CopyConstruct(row);
    RValue::FreeIfOwning(row);
    rec->length = i + 1;
  }
  return true;
}

// `out` must already be constructed. False means the text ended early or broke a limit; `out` is
// then undefined or, for an array, may hold the part that was read.
bool ReadValueAt(RValue& out, CStream& s, int32_t layout, int depth) {
  RValue::FreeIfOwning(out);
  out.ConstructUndefined();
  int32_t kind;
  if (!ReadI32(s, &kind)) return false;
  if (layout == DS_LAYOUT_LEGACY) {
    double ignored;
    // In this layout every value carries a kind word, a double and a string. The string is the
    // result whatever the kind word says, but the double must still be read to reach it.
    return ReadF64(s, &ignored) && ReadStringValue(out, s);
  }
  const uint32_t k = uint32_t(kind);
  if (layout == DS_LAYOUT_OLDEST) {
    switch (k) {
      case VALUE_REAL: {
        double d;
        if (!ReadF64(s, &d)) return false;
        out.ConstructFromDouble(d);
        return true;
      }
      case VALUE_STRING: return ReadStringValue(out, s);
      case VALUE_ARRAY: {
        int32_t n;
        return ReadI32(s, &n) && ReadRows(out, s, n, layout, depth);
      }
      case VALUE_PTR:
      case VALUE_INT32:
      case VALUE_INT64:
      case VALUE_BOOL:
      case VALUE_REF:
        // Nothing consumed: the value keeps its kind with a zero payload.
        out.v64 = 0;
        out.kind = k;
        return true;
      default:
        // Kinds whose zero payload would be a null object, vector or iterator (or that the
        // runtime does not know) read as undefined, nothing consumed.
        return true;
    }
  }
  switch (k) {
    case VALUE_REAL:
    case VALUE_BOOL: {
      double d;
      if (!ReadF64(s, &d)) return false;
      out.val = d;
      out.kind = k;
      return true;
    }
    case VALUE_STRING: return ReadStringValue(out, s);
    case VALUE_ARRAY: {
      int32_t n;
      if (!ReadI32(s, &n)) return false;
      // The first count is the number of rows. Counts 1 and 3 followed by three values give a flat
      // array of three, since a single row is unwrapped; any other row count gives an array of
      // arrays. In the newest layout the first count is already the element count.
      if (layout == DS_LAYOUT_TWO_DIMENSIONAL && n != 1) return ReadRows(out, s, n, layout, depth);
      if (layout == DS_LAYOUT_TWO_DIMENSIONAL && !ReadI32(s, &n)) return false;
      return ReadArray(out, s, n, layout, depth);
    }
    case VALUE_PTR: {
      // An address from text means nothing in this process: the pointer reads as null.
      int64_t ignored;
      // The 8 bytes are still consumed, so that the next value starts in the right place.
      if (!ReadI64(s, &ignored)) return false;
      out.ptr = nullptr;
      out.kind = k;
      return true;
    }
    case VALUE_INT64:
    case VALUE_REF: {
      int64_t v;
      if (!ReadI64(s, &v)) return false;
      out.v64 = v;
      out.kind = k;
      return true;
    }
    case VALUE_UNDEFINED: return true;
    case VALUE_INT32: {
      int32_t v;
      if (!ReadI32(s, &v)) return false;
      // Clears the whole 8-byte payload before the 4-byte half is set, so no stale upper bytes
      // remain.
      out.v64 = 0;
      out.v32 = v;
      out.kind = k;
      return true;
    }
    default:
      DebugConsole().Output("Attempting to ReadValue for unsupported type %d\n", kind);
      return true;
  }
}

// Moves a value just read into a structure's slot (storage rule: proxy and barrier).
inline void StoreRead(RValue& slot, RValue& v, DS_GCProxy*& proxy, int32_t dsKind, void* owner) {
  DS_StoreValue(slot, v, proxy, dsKind, owner);
  // The slot keeps its own hold on the value after DS_StoreValue, so the local one is let go here;
  // `v` must not be used afterwards.
  RValue::FreeIfOwning(v);
}

// The stream of a text and its layout: false when the version is not base + 1 .. base + 3.
bool OpenText(CStream& s, const char* text, int32_t base, bool legacy, int32_t* layout) {
  s.FromHex(text);
  int32_t version = s.ReadInt32();
  // The distance from base is the layout number, so the base + 3 that the writers emit reads as
  // layout 3. `legacy` replaces the layout but does not excuse a version out of range.
  if (version < base + 1 || version > base + 3) return false;
  *layout = legacy ? DS_LAYOUT_LEGACY : version - base;
  return true;
}

char* Finish(CStream& s) { return s.ToHex(); }
}  // namespace

// Nesting is counted from 0 for each stored value, so every element of a structure gets the full
// array depth.
void DS_WriteValue(CStream& s, const RValue& v) { WriteValueAt(s, v, 0); }

bool DS_ReadValue(RValue& slot, CStream& s, int32_t layout) { return ReadValueAt(slot, s, layout, 0); }

// ---- the six kinds -------------------------------------------------------------------------------
char* CDS_List::Write() const {
  // The text is the version word, the count, then the values in index order, all as little-endian
  // hex: a count of 2 appears as 02000000.
  CStream s(0);
  s.WriteInt32(DS_VERSION_LIST + 3);
  s.WriteInt32(count);
  for (int32_t i = 0; i < count; ++i) DS_WriteValue(s, items[i]);
  return Finish(s);
}

bool CDS_List::Read(const char* text, bool legacy) {
  CStream s(0);
  int32_t layout, n;
  if (!OpenText(s, text, DS_VERSION_LIST, legacy, &layout)) return false;
  // Cleared only after the version is accepted: a text of another kind leaves the list as it was,
  // while a later failure leaves it with the values read so far.
  Clear();
  if (!ReadCount(s, 4, &n) || !SetCapacity(n)) return false;
  InitialiseUpTo(n);
  for (int32_t i = 0; i < n; ++i) {
    RValue v;
    v.ConstructUndefined();
    if (!DS_ReadValue(v, s, layout)) return false;
    StoreRead(items[i], v, proxy, DS_KIND_LIST, this);
    // Counting one value at a time keeps the list consistent if the next read fails.
    count = i + 1;
  }
  return true;
}

char* CDS_Stack::Write() const {
  CStream s(0);
  s.WriteInt32(DS_VERSION_STACK + 3);
  s.WriteInt32(count);
  for (int32_t i = 0; i < count; ++i) DS_WriteValue(s, items[i]);
  return Finish(s);
}

bool CDS_Stack::Read(const char* text, bool legacy) {
  CStream s(0);
  int32_t layout, n;
  if (!OpenText(s, text, DS_VERSION_STACK, legacy, &layout)) return false;
  Clear();
  if (!ReadCount(s, 4, &n)) return false;
  if (n > 0) {
    items = static_cast<RValue*>(MM_ALLOC(sizeof(RValue) * size_t(n), true));
    if (!items) return false;
    // The capacity follows the allocation, so a failed one never leaves the stack claiming slots
    // it lacks.
    capacity = n;
  }
  for (int32_t i = 0; i < n; ++i) {
    RValue v;
    v.ConstructUndefined();
    if (!DS_ReadValue(v, s, layout)) return false;
    StoreRead(items[i], v, proxy, DS_KIND_STACK, this);
    count = i + 1;
  }
  return true;
}

char* CDS_Queue::Write() const {
  CStream s(0);
  s.WriteInt32(DS_VERSION_QUEUE + 3);
  // Tail comes before head, and every slot up to the capacity is written, not just the live ones,
  // so both indices stay valid as they are. With head 2, tail 5 and capacity 8, eight values
  // follow and slots 2 to 4 are live.
  s.WriteInt32(tail);
  s.WriteInt32(head);
  s.WriteInt32(capacity);
  for (int32_t i = 0; i < capacity; ++i) DS_WriteValue(s, items[i]);
  return Finish(s);
}

bool CDS_Queue::Read(const char* text, bool legacy) {
  CStream s(0);
  int32_t layout, t, h, n;
  if (!OpenText(s, text, DS_VERSION_QUEUE, legacy, &layout)) return false;
  Clear();
  if (!ReadI32(s, &t) || !ReadI32(s, &h) || !ReadCount(s, 4, &n)) return false;
  // The live range is head up to but not including tail, so 0 <= head <= tail <= n must hold
  // before the indices can be used on the new storage.
  if (h < 0 || h > t || t > n) return false;
  // When the storage shrinks, values past the new end must be released first, as the reallocation
  // drops their slots.
  for (int32_t i = n; i < capacity; ++i) RValue::FreeIfOwning(items[i]);
  auto* storage = static_cast<RValue*>(MM_REALLOC(items, sizeof(RValue) * size_t(n)));
  if (!storage && n > 0) return false;
  items = storage;
  capacity = n;
  for (int32_t i = 0; i < n; ++i) {
    RValue v;
    v.ConstructUndefined();
    if (!DS_ReadValue(v, s, layout)) {
      // The slots read so far stay; the live range ends with them.
      tail = t < i ? t : i;
      // With head 2 and tail 5, a failure at slot 3 gives tail 3 and head 2, one live value. A
      // failure at slot 1 makes both 1, an empty queue.
      head = h < tail ? h : tail;
      return false;
    }
    StoreRead(items[i], v, proxy, DS_KIND_QUEUE, this);
  }
  tail = t;
  head = h;
  return true;
}

char* CDS_Priority::Write() const {
  CStream s(0);
  s.WriteInt32(DS_VERSION_PRIORITY + 3);
  s.WriteInt32(count);
  // All priorities come first, then all values; index i in one run pairs with index i in the
  // other.
  for (int32_t i = 0; i < count; ++i) DS_WriteValue(s, priorities[i]);
  for (int32_t i = 0; i < count; ++i) DS_WriteValue(s, values[i]);
  return Finish(s);
}

bool CDS_Priority::Read(const char* text, bool legacy) {
  CStream s(0);
  int32_t layout, n;
  if (!OpenText(s, text, DS_VERSION_PRIORITY, legacy, &layout)) return false;
  Clear();
  // Each pair takes at least a kind word for its priority and one for its value.
  if (!ReadCount(s, 8, &n)) return false;
  if (n > 0) {
    priorities = static_cast<RValue*>(MM_ALLOC(sizeof(RValue) * size_t(n), true));
    values = static_cast<RValue*>(MM_ALLOC(sizeof(RValue) * size_t(n), true));
    if (!priorities || !values) {
      Clear();
      return false;
    }
    priorityCapacity = valueCapacity = n;
  }
  int32_t got = 0;
  for (; got < n; ++got) {
    RValue v;
    v.ConstructUndefined();
    if (!DS_ReadValue(v, s, layout)) break;
    StoreRead(priorities[got], v, proxy, DS_KIND_PRIORITY, this);
  }
  // Pairs need both halves: a cut-short text keeps the pairs whose values were read.
  for (int32_t i = 0; i < got; ++i) {
    RValue v;
    v.ConstructUndefined();
    if (!DS_ReadValue(v, s, layout)) break;
    StoreRead(values[i], v, proxy, DS_KIND_PRIORITY, this);
    count = i + 1;
  }
  if (count == n) return true;
  // Slots past the count must own nothing. If three priorities were read but only the first value,
  // count is 1 and priorities 1 and 2 are released and reset to real 0.
  for (int32_t i = count; i < n; ++i) {
    RValue::FreeIfOwning(priorities[i]);
    priorities[i].v64 = 0;
    priorities[i].kind = VALUE_REAL;
  }
  return false;
}

char* CDS_Grid::Write() const {
  CStream s(0);
  s.WriteInt32(DS_VERSION_GRID + 3);
  s.WriteInt32(width);
  s.WriteInt32(height);
  // Cells go out column by column although they are stored row by row: a grid 3 wide and 2 high
  // writes indices 0, 3, 1, 4, 2, 5. Read has to walk them in the same order.
  if (cells)
    for (int64_t x = 0; x < width; ++x)
      for (int64_t y = 0; y < height; ++y) DS_WriteValue(s, cells[x + y * width]);
  return Finish(s);
}

bool CDS_Grid::Read(const char* text, bool legacy) {
  CStream s(0);
  int32_t layout, w, h;
  if (!OpenText(s, text, DS_VERSION_GRID, legacy, &layout)) return false;
  if (!ReadI32(s, &w) || !ReadI32(s, &h)) return false;
  // Multiplied in 64 bits, since 65536 by 65536 does not fit an int32. The grid is resized only
  // after this count is checked against the text, so a refused header leaves its contents alone.
  const int64_t cellCount = (w > 0 && h > 0) ? int64_t(w) * h : 0;
  if (cellCount > s.Remaining() / 4) return false;
  SetSize(w, h);
  // Having no cells is right only when none were asked for; otherwise the storage could not be
  // had.
  if (!cells) return cellCount == 0;
  for (int64_t x = 0; x < width; ++x)
    for (int64_t y = 0; y < height; ++y) {
      RValue v;
      v.ConstructUndefined();
      if (!DS_ReadValue(v, s, layout)) return false;
      StoreRead(cells[x + y * width], v, proxy, DS_KIND_GRID, this);
    }
  return true;
}

char* CDS_Map::Write() const {
  CStream s(0);
  s.WriteInt32(DS_VERSION_MAP + 3);
  // The reader takes exactly this many key and value pairs, so it must match the number of entries
  // ForEach visits.
  s.WriteInt32(table->count);
  ForEach([&s](const DSMapEntry* e) {
    DS_WriteValue(s, e->key);
    DS_WriteValue(s, e->value);
  });
  return Finish(s);
}

// ---- legacy map text -------------------------------------------------------------------------
namespace {
// Gives -1 for the terminator too, which is what stops the hex scanners at the end of the text.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Up to 16 hex digits of a double, most significant byte first, missing low bytes 0; the cursor
// moves to the next ':' or ',' (or the end).
double DecodeHexReal(const char*& p) {
  uint8_t b[8] = {};
  int byte = 7;
  while (byte >= 0) {
    int hi = HexValue(p[0]);
    // The second digit is looked at only when the first is valid, so the scan never steps over the
    // terminator.
    int lo = hi < 0 ? -1 : HexValue(p[1]);
    if (lo < 0) break;
    // Filled from byte 7 down because the host is little-endian: "3FF0" sets bytes 7 and 6, the
    // rest stay 0, and the double is 1.0.
    b[byte--] = uint8_t((hi << 4) | lo);
    p += 2;
  }
  while (*p && *p != ':' && *p != ',') ++p;
  double d;
  memcpy(&d, b, 8);
  return d;
}

// `out` is overwritten without being released, so it must not hold anything yet; the map reader
// passes raw locals.
void LegacyPart(RValue& out, const char*& p, bool isString) {
  if (isString) {
    char* text = DS_DecodeHexText(p);
    RValue::InitString(out, text);
    MM_FREE(text);
  } else {
    out.ConstructFromDouble(DecodeHexReal(p));
    out.flags = 0;
  }
}
}  // namespace

// Counts the pairs first to size the block, then decodes them: "6162" gives "ab". No pairs gives
// an empty text. The caller frees the result, and the cursor stops at the next ':' or ',' or the
// end.
char* DS_DecodeHexText(const char*& cursor) {
  const char* p = cursor;
  size_t pairs = 0;
  while (HexValue(p[2 * pairs]) >= 0 && HexValue(p[2 * pairs + 1]) >= 0) ++pairs;
  auto* text = static_cast<char*>(MM_ALLOC(pairs + 1, false));
  for (size_t i = 0; i < pairs; ++i) text[i] = char((HexValue(p[2 * i]) << 4) | HexValue(p[2 * i + 1]));
  text[pairs] = '\0';
  p += 2 * pairs;
  while (*p && *p != ':' && *p != ',') ++p;
  cursor = p;
  return text;
}

bool CDS_Map::Read(const char* text) {
  Clear();
  if (!text || !text[0] || !text[1]) return false;
  // In the newer format the second character is a hex digit, so a ':' there marks the legacy text.
  // The map has been cleared by now, so a text refused later does not bring the old entries back.
  if (text[1] == ':') {
    const char* p = text;
    while (*p) {
      // The low two bits of the digit tell which parts are strings: '0' neither, '1' the key, '2'
      // the value, '3' both. So "1:6162:3FF0" maps "ab" to 1.0.
      const char flag = *p++;
      if (*p != ':') return false;
      ++p;
      RValue key, value;
      LegacyPart(key, p, (flag & 1) != 0);
      if (*p != ':') {
        RValue::FreeIfOwning(key);
        return false;
      }
      ++p;
      LegacyPart(value, p, (flag & 2) != 0);
      auto* e = new DSMapEntry;
      if (!e) {
        RValue::FreeIfOwning(key);
        RValue::FreeIfOwning(value);
        return false;
      }
      // The entry now holds what the locals held, so they must not be released after this.
      memcpy(static_cast<void*>(&e->key), &key, sizeof key);  // moved in, no copies
      memcpy(static_cast<void*>(&e->value), &value, sizeof value);
      AppendEntry(HashKey(e->key), e);
      // A trailing comma is accepted, as the loop then meets the end. Any other character fails,
      // with the entries so far kept.
      if (*p == ',') ++p;
      else if (*p) return false;
    }
    return true;
  }
  CStream s(0);
  int32_t layout, n;
  if (!OpenText(s, text, DS_VERSION_MAP, false, &layout)) return false;
  if (!ReadCount(s, 8, &n)) return false;
  for (int32_t i = 0; i < n; ++i) {
    RValue key, value;
    key.ConstructUndefined();
    value.ConstructUndefined();
    // When the key fails the value is never read, but it was constructed as undefined, so
    // releasing both below is still valid.
    bool ok = DS_ReadValue(key, s, layout) && DS_ReadValue(value, s, layout);
    if (ok) Add(key, value);
    RValue::FreeIfOwning(key);
    RValue::FreeIfOwning(value);
    if (!ok) return false;
  }
  return true;
}
