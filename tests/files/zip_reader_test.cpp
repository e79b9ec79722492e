// Zip archives from outside: what reading costs follows what the archive holds, not what its
// directory claims, and archives with no bytes (an empty input, an empty entry) hold nothing
// back when they are done with (the sanitizer build's leak check sees any copy kept).
#include <sys/resource.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "gtest/gtest.h"
#include "runtime/files/zip/zip_archive.h"

namespace {

// The peak resident size of the process so far, in bytes.
uint64_t PeakResident() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return uint64_t(usage.ru_maxrss) * 1024;
}

void Put32(std::vector<uint8_t>& bytes, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) bytes[at + size_t(i)] = uint8_t(v >> (8 * i));
}

// A one-entry archive of 100 deflated bytes whose local and central headers both claim
// `declared` bytes once inflated.
std::vector<uint8_t> ArchiveClaiming(uint32_t declared) {
  ZipWriter writer;
  int error = 0;
  std::vector<uint8_t> data(100, 7);
  EXPECT_TRUE(writer.Add("big.bin", data.data(), data.size(), &error));
  std::vector<uint8_t> archive;
  EXPECT_TRUE(writer.Finish(&archive, &error));
  EXPECT_EQ(memcmp(archive.data(), "PK\3\4", 4), 0);
  Put32(archive, 22, declared);  // the local header's uncompressed size
  bool central = false;
  for (size_t i = 0; i + 46 <= archive.size(); ++i) {
    if (memcmp(&archive[i], "PK\1\2", 4) == 0) {
      Put32(archive, i + 24, declared);
      central = true;
    }
  }
  EXPECT_TRUE(central);
  return archive;
}

TEST(ZipReaderInput, AHugeDeclaredSizeOverAFewBytesCostsTheFewBytes) {
  const std::vector<uint8_t> archive = ArchiveClaiming(0x3FFFFFF0u);  // just under 1 GiB
  int error = 0;
  auto reader = ZipReader::OpenBytes(archive.data(), archive.size(), &error);
  ASSERT_NE(reader, nullptr) << Zip_ErrorText(error);
  ZipEntryInfo info;
  ASSERT_TRUE(reader->Entry(0, &info));
  EXPECT_EQ(info.size, 0x3FFFFFF0u);
  const uint64_t before = PeakResident();
  std::vector<uint8_t> bytes;
  EXPECT_FALSE(reader->ReadEntry(0, uint64_t(1) << 30, &bytes, &error));
  EXPECT_NE(error, 0);
  EXPECT_TRUE(bytes.empty());
  // Filling the claimed size first would have touched a gigabyte.
  EXPECT_LT(PeakResident() - before, uint64_t(64) << 20);
}

TEST(ZipReaderInput, EmptyInputsAndEmptyEntriesKeepNoCopy) {
  int error = -1;
  // An empty input is refused or opens with no entries; either way nothing is kept.
  auto reader = ZipReader::OpenBytes(nullptr, 0, &error);
  if (reader) EXPECT_EQ(reader->Count(), 0);
  else EXPECT_NE(error, 0);
  const uint8_t one = 0;
  reader = ZipReader::OpenBytes(&one, 0, &error);
  if (reader) { EXPECT_EQ(reader->Count(), 0); }

  // An empty entry is written, read back empty and its source freed with the archive.
  ZipWriter writer;
  ASSERT_TRUE(writer.Add("empty.txt", &one, 0, &error));
  std::vector<uint8_t> archive;
  ASSERT_TRUE(writer.Finish(&archive, &error));
  reader = ZipReader::OpenBytes(archive.data(), archive.size(), &error);
  ASSERT_NE(reader, nullptr);
  std::vector<uint8_t> bytes{1};
  EXPECT_TRUE(reader->ReadEntry(0, 10, &bytes, &error));
  EXPECT_TRUE(bytes.empty());
  ZipWriter unfinished;
  EXPECT_TRUE(unfinished.Add("never.txt", &one, 0, &error));
}

}  // namespace
