// Hostile data files, each under 1.2 MB, whose slots share one record, list or text many times
// over: written with the data-file writer, they make a loader that follows every reference do
// work and allocate far beyond the file's size. Tests check that loading them stays bounded;
// the benchmark times it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace datafile {

struct SharedReferenceFile {
  const char* name;  // short identifier (test and benchmark names)
  const char* what;  // what the slots share
  std::vector<uint8_t> (*build)();
};

// Every such file; each needs the object, script and timeline readers where it has those chunks.
const std::vector<SharedReferenceFile>& SharedReferenceFiles();

}  // namespace datafile
