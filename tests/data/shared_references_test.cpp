// Data files whose slots share one record, list or text many times over (built with the writer,
// tools/datafile/shared_references.h). The loader bounds the work and memory of a load by the
// file's size: each of them is refused, and what the load takes from the heap until then is a
// multiple of the file's size, counted, not timed (bench/datafile.cpp times them).
#include <string>

#include "tests/data/game_fixture.h"
#include "tools/alloc_meter/alloc_meter.h"
#include "tools/datafile/shared_references.h"

using namespace datatest;

namespace {

// Heap bytes a load may take per byte of the file, over the whole start-up (the file's own
// copy included). Records and texts read may add up to twice the file's bytes (the read
// budget), and an object or event record becomes up to ten times its file size in memory.
constexpr uint64_t kHeapBytesPerFileByte = 32;

class SharedReferencesTest : public GameDataTest {};

TEST_F(SharedReferencesTest, EachFileIsRefusedWithinAHeapBudgetOfItsSize) {
  for (const datafile::SharedReferenceFile& f : datafile::SharedReferenceFiles()) {
    SCOPED_TRACE(f.name + ": " + f.what);
    ASSERT_LT(f.bytes.size(), 1200u * 1024u);
    GameData_FreeObjectRegistries();
    LoadGame_Free();
    Error_ResetState();
    WriteBytes(f.bytes);
    allocmeter::Start();
    bool loaded = LoadPath((dir / "data.win").string());
    allocmeter::Reading heap = allocmeter::Stop();
    EXPECT_FALSE(loaded);
    EXPECT_NE(LoadGame_LastError().find("takes the load past"), std::string::npos) << LoadGame_LastError();
    EXPECT_LE(heap.allocated, kHeapBytesPerFileByte * f.bytes.size())
        << heap.allocations << " allocations, peak " << heap.peak << " bytes";
  }
}

}  // namespace
