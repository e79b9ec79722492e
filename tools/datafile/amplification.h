// Hostile data files, each under 1.2 MB, that make a loader which follows every reference do
// work and allocate far beyond the file's size: slots that share one record, list or text many
// times over, and object hierarchies whose inherited events number the square of the objects.
// Written with the data-file writer. Tests check that loading them stays bounded; the benchmark
// times it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace datafile {

struct AmplificationFile {
  const char* name;  // short identifier (test and benchmark names)
  const char* what;  // what multiplies the work
  std::vector<uint8_t> (*build)();
};

// Every such file; each needs the object, script and timeline readers where it has those chunks.
const std::vector<AmplificationFile>& AmplificationFiles();

}  // namespace datafile
