// The folders a seed-corpus maker is given: the corpus it writes and, after it, the work folder
// the coverage-guided run adds its finds to. Both are made when missing.
#pragma once
#include <cstdio>
#include <filesystem>

// False, with the usage on standard error, when no corpus folder is named.
inline bool CorpusFolders(int argc, char** argv, std::filesystem::path* out) {
  if (argc < 2) {
    fprintf(stderr, "usage: %s out-folder [work-folder]\n", argv[0]);
    return false;
  }
  *out = argv[1];
  std::filesystem::create_directories(*out);
  if (argc > 2) std::filesystem::create_directories(argv[2]);
  return true;
}
