// Layer elements: lookups by id and the add/delete churn of a frame, each against a plain std::
// baseline doing the same work in the same run (an unordered_map from id to a heap record).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <unordered_map>
#include <vector>

#include "bench/ratio_reporter.h"
#include "runtime/world/layers/layer.h"
#include "runtime/world/rooms/running_room.h"
#include "runtime/world/tilemaps/tilemap.h"

namespace {

// The ids of n sprite elements spread over 16 layers of a room, in a shuffled order.
std::vector<int32_t> FillRoom(CRoom* room, int n) {
  Layer_InitPools();
  CLayer* layers[16];
  for (int i = 0; i < 16; ++i) layers[i] = Layer_Create(room, i * 10, nullptr);
  std::vector<int32_t> ids;
  for (int i = 0; i < n; ++i)
    ids.push_back(Layer_AddElement(room, layers[i % 16], Layer_NewElement(LAYER_ELEMENT_SPRITE), false));
  std::shuffle(ids.begin(), ids.end(), std::mt19937(7));
  return ids;
}

void BM_ElementLookup(benchmark::State& state) {
  CRoom room;
  std::vector<int32_t> ids = FillRoom(&room, int(state.range(0)));
  int64_t sum = 0;
  for (auto _ : state)
    for (int32_t id : ids) sum += Layer_FindElement(&room, id)->kind;
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations() * int64_t(ids.size()));
}
BENCHMARK(BM_ElementLookup)->Arg(64)->Arg(4096);

void BM_ElementLookup_UnorderedMap(benchmark::State& state) {
  std::unordered_map<int32_t, CSpriteElement*> map;
  std::vector<int32_t> ids;
  std::vector<CSpriteElement> records(size_t(state.range(0)));
  for (size_t i = 0; i < records.size(); ++i) {
    records[i].kind = LAYER_ELEMENT_SPRITE;
    map[int32_t(i)] = &records[i];
    ids.push_back(int32_t(i));
  }
  std::shuffle(ids.begin(), ids.end(), std::mt19937(7));
  int64_t sum = 0;
  for (auto _ : state)
    for (int32_t id : ids) sum += map.find(id)->second->kind;
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations() * int64_t(ids.size()));
}
BENCHMARK(BM_ElementLookup_UnorderedMap)->Arg(64)->Arg(4096);

// One frame's churn: 64 tile elements added to a layer with 256 elements, then deleted by id.
void BM_ElementAddDelete(benchmark::State& state) {
  CRoom room;
  FillRoom(&room, 256);
  CLayer* l = room.layers.head;
  int32_t ids[64];
  for (auto _ : state) {
    for (int32_t& id : ids) id = Layer_AddElement(&room, l, Layer_NewElement(LAYER_ELEMENT_TILE), true);
    for (int32_t id : ids) Layer_DeleteElementById(&room, id, false, false);
  }
  state.SetItemsProcessed(state.iterations() * 64);
}
BENCHMARK(BM_ElementAddDelete);

void BM_ElementAddDelete_UnorderedMap(benchmark::State& state) {
  std::unordered_map<int32_t, CTileElement*> map;
  std::vector<CTileElement> resident(256);
  for (size_t i = 0; i < resident.size(); ++i) map[int32_t(i)] = &resident[i];
  int32_t next = 1000;
  int32_t ids[64];
  for (auto _ : state) {
    for (int32_t& id : ids) {
      id = next++;
      map[id] = new CTileElement();
    }
    for (int32_t id : ids) {
      auto it = map.find(id);
      delete it->second;
      map.erase(it);
    }
  }
  state.SetItemsProcessed(state.iterations() * 64);
}
BENCHMARK(BM_ElementAddDelete_UnorderedMap);

}  // namespace

int main(int argc, char** argv) {
  return RatioReporter_Main(argc, argv, [](RatioReporter& reporter) {
    reporter.Ratio("element lookup by id, 64 elements: unordered_map time / layer map time",
                   "BM_ElementLookup_UnorderedMap/64", "BM_ElementLookup/64", "above 1 = faster");
    reporter.Ratio("element lookup by id, 4096 elements: unordered_map time / layer map time",
                   "BM_ElementLookup_UnorderedMap/4096", "BM_ElementLookup/4096", "above 1 = faster");
    reporter.Ratio("add and delete 64 elements: new+unordered_map time / pooled layer time",
                   "BM_ElementAddDelete_UnorderedMap", "BM_ElementAddDelete", "above 1 = faster");
  });
}
