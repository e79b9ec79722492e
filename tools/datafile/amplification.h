// Hostile data files, each under 1.2 MB, that make a loader which follows every reference do
// work and allocate far beyond the file's size: slots that share one record, list or text many
// times over, and object hierarchies whose inherited events number the square of the objects.
// Written with the data-file writer. Tests check that loading them stays bounded; the benchmark
// times it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/datafile/writer_chunk.h"

namespace datafile {

struct AmplificationFile {
  const char* name;  // short identifier (test and benchmark names)
  const char* what;  // what multiplies the work
  std::vector<uint8_t> (*build)();
};

// Every such file; each needs the object, script and timeline readers where it has those chunks.
const std::vector<AmplificationFile>& AmplificationFiles();

// For each kind of asset whose records hold a list (points, glyphs, frames, channels ...), two
// files of about the same size: one whose many slots all name one record with a long list, and
// one whose slots name records of their own with short lists. A loader that charges what it
// reads does about the same work per byte of either; one that follows every slot does the
// shared record's work once per slot.
struct SharedRecordFiles {
  const char* name;  // the asset kind (test names)
  std::vector<uint8_t> (*shared)();
  std::vector<uint8_t> (*distinct)();
};
const std::vector<SharedRecordFiles>& SharedRecordFileKinds();

// The chunk with its first slot repeated: a chunk of one record whose slot table (a u32 count
// at `countAt`, then the slots) becomes `slots` slots all naming that record.
Chunk ShareFirstRecord(Chunk c, uint32_t countAt, uint32_t slots);

}  // namespace datafile
