// Fuzz entry over the data-structure text readers. The first byte picks the reader (and the
// legacy flag and the digits' case); the rest is the byte stream, given to the reader as hex
// text, or as raw text for the two text modes (legacy map text, stray characters, inflation of
// a block held in a stream). Nothing may crash, leak or read outside its data, and whatever was
// read must come out of write, read and write again unchanged.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "runtime/code/error.h"
#include "runtime/core/objects/gc.h"
#include "runtime/ds/ds.h"
#include "runtime/ds/ds_grid.h"
#include "runtime/ds/ds_list.h"
#include "runtime/ds/ds_map.h"
#include "runtime/ds/ds_priority.h"
#include "runtime/ds/ds_queue.h"
#include "runtime/ds/ds_stack.h"
#include "runtime/ds/ds_stream.h"

namespace {
std::string Take(char* text) {
  std::string s = text ? text : "";
  MemoryManager_Free(text);
  return s;
}

// A map files array keys by their addresses, which change with every read: its order is only
// stable without them.
template <typename T>
bool KeepsOrder(const T&) {
  return true;
}
bool KeepsOrder(const CDS_Map& m) {
  bool stable = true;
  m.ForEach([&](const DSMapEntry* e) { stable = stable && e->key.Kind() != VALUE_ARRAY; });
  return stable;
}

// Reads the input (with the legacy flag as given), then writes, reads and writes twice more
// (writers never use the legacy layout).
template <typename T, typename ReadFn>
void Check(const std::string& text, bool legacy, ReadFn&& read) {
  auto* first = new T;
  read(*first, text.c_str(), legacy);
  std::string w1 = Take(first->Write());
  delete first;
  auto* second = new T;
  read(*second, w1.c_str(), false);
  std::string w2 = Take(second->Write());
  delete second;
  auto* third = new T;
  read(*third, w2.c_str(), false);
  std::string w3 = Take(third->Write());
  const bool ordered = KeepsOrder(*third);
  delete third;
  if (ordered && w2 != w3) {
    fprintf(stderr, "text changed on a second round trip:\n%s\n%s\n%s\n", w1.c_str(), w2.c_str(), w3.c_str());
    abort();
  }
}

struct GridOf1 : CDS_Grid {
  GridOf1() : CDS_Grid(1, 1) {}
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > (1u << 20)) return 0;
  const uint8_t mode = data[0];
  const bool legacy = (mode & 8) != 0;
  static const char kUpper[] = "0123456789ABCDEF", kLower[] = "0123456789abcdef";
  const char* digits = (mode & 16) ? kLower : kUpper;
  std::string text;
  if ((mode & 7) < 6) {
    text.reserve((size - 1) * 2);
    for (size_t i = 1; i < size; ++i) {
      text += digits[data[i] >> 4];
      text += digits[data[i] & 15];
    }
  } else {
    text.assign(reinterpret_cast<const char*>(data + 1), size - 1);
    text = text.c_str();  // up to the first zero byte, as a C string
  }
  try {
    switch (mode & 7) {
      case 0: Check<CDS_List>(text, legacy, [](CDS_List& l, const char* t, bool lg) { l.Read(t, lg); }); break;
      case 1:
      case 6: Check<CDS_Map>(text, legacy, [](CDS_Map& m, const char* t, bool) { m.Read(t); }); break;
      case 2: Check<GridOf1>(text, legacy, [](CDS_Grid& g, const char* t, bool lg) { g.Read(t, lg); }); break;
      case 3: Check<CDS_Stack>(text, legacy, [](CDS_Stack& s, const char* t, bool lg) { s.Read(t, lg); }); break;
      case 4: Check<CDS_Queue>(text, legacy, [](CDS_Queue& q, const char* t, bool lg) { q.Read(t, lg); }); break;
      case 5:
        Check<CDS_Priority>(text, legacy, [](CDS_Priority& p, const char* t, bool lg) { p.Read(t, lg); });
        break;
      case 7: {
        Check<CDS_List>(text, legacy, [](CDS_List& l, const char* t, bool lg) { l.Read(t, lg); });
        CStream source(0);
        source.WriteBytes(data + 1, int32_t(size - 1));
        source.position = 0;
        delete ZDecompressStream(source);
        break;
      }
    }
  } catch (const TdBDLException&) {
    // Reading raises no errors; comparing keys while writing may (unset values cannot occur).
    abort();
  }
  // Arrays read are collected objects: collect as the frame loop would.
  GC_Collect();
  return 0;
}
