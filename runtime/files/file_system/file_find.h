// The one file search of the process (file_find_first / next / close). Main thread only.
#pragma once
#include <cstdint>

// The bare names a search found: without their folder, at most 8,191 bytes each, no
// duplicates, never "." or "..".
class FileFindList {
 public:
  // The names stay until Clear (the process-wide search is never destroyed).
  // Adds the matches of a full-path mask ("<folder>/<wildcards>") whose attributes the search
  // asks for: folders when `attributes` has bit 16; files when it has no other bit, or when
  // their attributes share a bit with it.
  void Collect(const char* fullMask, int32_t attributes);
  // Appends a name unless it is "." or "..", or already listed (bytes compared exactly). False,
  // with the names as they were, without memory for it: the search then finds fewer names.
  bool AddName(const char* name);
  void Clear();

  int32_t index = 0;
  int32_t count = 0;
  char** names = nullptr;

 private:
  int32_t m_capacity = 0;
};

// Starts a new search: the mask is resolved into the save area and into the bundle area and
// both folders are listed, save-area names first. The first name, or "" when none matched.
const char* FileFind_First(const char* mask, int32_t attributes);
// The next name of the active search, or "" past the last one.
const char* FileFind_Next();
void FileFind_Close();
