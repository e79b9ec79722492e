// Writes the seed corpus of the data-structure text fuzz target: every kind written by the
// runtime's own writers (numbers, texts, nested arrays, the integer kinds), texts of the older
// revisions, a legacy map text and a compressed block.
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "runtime/core/array.h"
#include "runtime/core/memory/memory.h"
#include "runtime/core/objects/gc.h"
#include "runtime/ds/ds_grid.h"
#include "runtime/ds/ds_list.h"
#include "runtime/ds/ds_map.h"
#include "runtime/ds/ds_priority.h"
#include "runtime/ds/ds_queue.h"
#include "runtime/ds/ds_stack.h"
#include "tests/fuzz/corpus_folders.h"

namespace {
std::filesystem::path g_out;
int g_n = 0;

void Save(uint8_t mode, const std::vector<uint8_t>& bytes) {
  std::ofstream f(g_out / ("seed" + std::to_string(g_n++)), std::ios::binary);
  f.put(char(mode));
  f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A writer's hex text back to bytes.
void SaveText(uint8_t mode, char* text) {
  std::vector<uint8_t> bytes;
  for (size_t i = 0; text && text[i] && text[i + 1]; i += 2) {
    auto v = [](char c) { return c <= '9' ? c - '0' : c - 'A' + 10; };
    bytes.push_back(uint8_t(v(text[i]) << 4 | v(text[i + 1])));
  }
  MemoryManager_Free(text);
  Save(mode, bytes);
}

std::vector<RValue> Values() {
  std::vector<RValue> v(8);
  v[0].ConstructFromDouble(1.5);
  RValue::InitString(v[1], "text");
  RValue_InitArray(v[2], Array_Create());
  RValue inner, s;
  RValue_InitArray(inner, Array_Create());
  RValue::InitString(s, "deep");
  RValue_ArrayStore(&inner, 0, s);
  RValue::FreeIfOwning(s);
  RValue_ArrayStore(&v[2], 0, inner);
  RValue_ArrayStore(&v[2], 1, v[0]);
  v[3].ConstructUndefined();
  v[4].v64 = 0;
  v[4].v32 = -7;
  v[4].kind = VALUE_INT32;
  v[5].ConstructFromInt64(1LL << 40);
  v[6].ConstructFromBool(true);
  v[7].ConstructRefTyped(3, REFTYPE_DS_LIST);
  for (RValue& x : v) x.flags = 0;
  return v;
}
}  // namespace

int main(int argc, char** argv) {
  if (!CorpusFolders(argc, argv, &g_out)) return 2;
  std::vector<RValue> values = Values();
  {
    CDS_List l;
    CDS_Map m;
    CDS_Stack st;
    CDS_Queue q;
    CDS_Priority p;
    CDS_Grid g(3, 3);
    for (size_t i = 0; i < values.size(); ++i) {
      l.Add(values[i]);
      RValue key;
      RValue::InitString(key, ("k" + std::to_string(i)).c_str());
      m.Set(key, values[i], nullptr);
      RValue::FreeIfOwning(key);
      st.Push(values[i]);
      q.Enqueue(values[i]);
      p.Add(values[i], values[(i + 3) % values.size()]);
      g.SetCell(int32_t(i % 3), int32_t(i / 3), values[i]);
    }
    m.Set(values[4], values[0], nullptr);  // an int32 key
    RValue* taken = q.Dequeue();            // a slot before the head
    taken->SetReal(0);
    SaveText(0, l.Write());
    SaveText(1, m.Write());
    SaveText(2, g.Write());
    SaveText(3, st.Write());
    SaveText(4, q.Write());
    SaveText(5, p.Write());
  }
  for (RValue& x : values) RValue::FreeIfOwning(x);
  // Older revisions: rows of arrays, and the legacy value layout.
  const uint8_t revision2[] = {0x2E, 0x01, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0,
                               0,    0,    0, 0, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F, 1, 0, 0, 0, 1, 0, 0, 0, 0x78};
  Save(0, std::vector<uint8_t>(revision2, revision2 + sizeof revision2));
  const uint8_t legacy[] = {0x2F, 0x01, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                            0,    0,    0x14, 0x40, 2, 0, 0, 0, 0x68, 0x69};
  Save(8, std::vector<uint8_t>(legacy, legacy + sizeof legacy));
  const char legacyMap[] = "3:6B:76,0:3FF0:4000,1:61:4014000000000000";
  Save(6, std::vector<uint8_t>(legacyMap, legacyMap + strlen(legacyMap)));
  // A compressed block with its length word.
  const char plain[] = "a block of text, a block of text, a block of text";
  uLongf n = compressBound(sizeof plain);
  std::vector<uint8_t> packed(4 + n);
  compress(packed.data() + 4, &n, reinterpret_cast<const Bytef*>(plain), sizeof plain);
  uint32_t len = uint32_t(n);
  memcpy(packed.data(), &len, 4);
  packed.resize(4 + n);
  Save(7, packed);
  // The structures are gone: their proxies and the arrays are collected.
  GC_Collect();
  printf("wrote %d seeds\n", g_n);
  return 0;
}
