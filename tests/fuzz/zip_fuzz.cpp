// Fuzz entry for zip archives: the input is opened as an archive held in memory; every entry's
// directory record is read and its bytes inflated under a limit. Nothing may crash, leak, read
// outside the input or hold much more than the entries' real bytes.
#include <cstdint>
#include <vector>

#include "runtime/files/zip/zip_archive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  int error = 0;
  std::unique_ptr<ZipReader> archive = ZipReader::OpenBytes(data, size, &error);
  if (!archive) {
    (void)Zip_ErrorText(error);
    return 0;
  }
  // Inflated bytes are bounded in all by what a fuzz input may reasonably hold.
  uint64_t left = uint64_t(64) << 20;
  const int32_t count = archive->Count();
  for (int32_t i = 0; i < count && i < 4096; ++i) {
    ZipEntryInfo info;
    if (!archive->Entry(i, &info)) continue;
    std::vector<uint8_t> bytes;
    if (archive->ReadEntry(i, left, &bytes, &error)) left -= bytes.size();
    else (void)Zip_ErrorText(error);
  }
  return 0;
}
