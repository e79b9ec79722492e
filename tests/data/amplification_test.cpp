// Data files whose slots share one record, list or text many times over, or whose hierarchy
// multiplies inherited events (built with the writer, tools/datafile/amplification.h). The
// loader bounds the work and memory of a load by the file's size: each of them is refused, and
// what the load takes from the heap until then is a multiple of the file's size, counted, not
// timed (bench/amplification.cpp times them). For every kind of asset with a list in its
// records, a file of shared records costs about what a file of distinct records of its size does.
#include <string>
#include <vector>

#include "runtime/data/data_image.h"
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

// ---- shared records against distinct ones, per asset kind ----

// What a shared-record file may cost per byte, as a multiple of what the distinct-record file of
// its kind costs per byte (heap and the loader's work counter): the shared file is refused once
// it has read twice its size, which the distinct file's single reading of itself comes to.
constexpr double kSharedPerByteMultiple = 4;

const std::vector<datafile::SharedRecordFiles>& Kinds() { return datafile::SharedRecordFileKinds(); }

class SharedRecordTest : public WholeGameTest, public testing::WithParamInterface<size_t> {
 protected:
  struct Cost {
    double bytes = 0, heap = 0, work = 0;
    bool loaded = false;
    std::string error;
  };
  Cost Load(const std::vector<uint8_t>& bytes) {
    WriteBytes(bytes);
    Cost c;
    c.bytes = double(bytes.size());
    allocmeter::Start();
    c.loaded = LoadPath((dir / "data.win").string());
    c.heap = double(allocmeter::Stop().allocated);
    c.work = double(DataImage_LoadWork());
    c.error = LoadGame_LastError();
    FreeGame();
    return c;
  }
};

TEST_P(SharedRecordTest, SharedRecordsCostWhatDistinctOnesDoPerByte) {
  const datafile::SharedRecordFiles& kind = Kinds()[GetParam()];
  // What any start-up takes regardless of the file: an empty game's load (after a first one, which
  // also makes what a process makes once).
  Load(datafile::DataFileWriter().Build());
  const Cost empty = Load(datafile::DataFileWriter().Build());
  const Cost distinct = Load(kind.distinct());
  ASSERT_TRUE(distinct.loaded) << distinct.error;
  const Cost shared = Load(kind.shared());
  // A reader that reads the shared list once per slot spends the budget: the load is refused.
  if (!shared.loaded) {
    EXPECT_NE(shared.error.find("takes the load past its read budget"), std::string::npos) << shared.error;
  }
  const double distinctHeap = (distinct.heap - empty.heap) / distinct.bytes;
  const double sharedHeap = (shared.heap - empty.heap) / shared.bytes;
  EXPECT_LE(sharedHeap, kSharedPerByteMultiple * distinctHeap)
      << "heap per byte: shared " << sharedHeap << ", distinct " << distinctHeap;
  EXPECT_LE(shared.work / shared.bytes, kSharedPerByteMultiple * distinct.work / distinct.bytes)
      << "work per byte: shared " << shared.work / shared.bytes << ", distinct " << distinct.work / distinct.bytes;
}

INSTANTIATE_TEST_SUITE_P(Kinds, SharedRecordTest, testing::Range<size_t>(0, Kinds().size()),
                         [](const testing::TestParamInfo<size_t>& info) { return std::string(Kinds()[info.param].name); });

}  // namespace
