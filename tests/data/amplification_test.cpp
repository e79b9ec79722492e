// Data files whose slots share one record, list or text many times over, or whose hierarchy
// multiplies inherited events (built with the writer, tools/datafile/amplification.h). The
// loader bounds the work and memory of a load by the file's size: each of them is refused, and
// what the load takes from the heap until then is a multiple of the file's size, counted, not
// timed (bench/amplification.cpp times them).
#include <string>
#include <vector>

#include "tests/data/game_fixture.h"
#include "tools/alloc_meter/alloc_meter.h"
#include "tools/datafile/amplification.h"

using namespace datatest;

namespace {

// Heap bytes a load may take per byte of the file, over the whole start-up (the file's own
// copy included). Records, texts and inherited events may add up to twice the file's bytes (the
// read budget), and an object or event record becomes up to ten times its file size in memory.
constexpr uint64_t kHeapBytesPerFileByte = 32;

const std::vector<datafile::AmplificationFile>& Files() { return datafile::AmplificationFiles(); }

class AmplificationTest : public GameDataTest, public testing::WithParamInterface<size_t> {};

TEST_P(AmplificationTest, RefusedWithinAHeapBudgetOfItsSize) {
  const datafile::AmplificationFile& f = Files()[GetParam()];
  SCOPED_TRACE(f.what);
  const std::vector<uint8_t> bytes = f.build();
  ASSERT_LT(bytes.size(), 1200u * 1024u);
  WriteBytes(bytes);
  allocmeter::Start();
  bool loaded = LoadPath((dir / "data.win").string());
  allocmeter::Reading heap = allocmeter::Stop();
  EXPECT_FALSE(loaded);
  EXPECT_NE(LoadGame_LastError().find("takes the load past"), std::string::npos) << LoadGame_LastError();
  EXPECT_LE(heap.allocated, kHeapBytesPerFileByte * bytes.size())
      << heap.allocations << " allocations, peak " << heap.peak << " bytes";
}

INSTANTIATE_TEST_SUITE_P(Files, AmplificationTest, testing::Range<size_t>(0, Files().size()),
                         [](const testing::TestParamInfo<size_t>& info) {
                           std::string name = Files()[info.param].name;
                           for (char& c : name)
                             if (c == '-') c = '_';
                           return name;
                         });

}  // namespace
