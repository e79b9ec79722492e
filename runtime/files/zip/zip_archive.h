// Zip archives over libzip: reading the entries of an archive held in a file or in memory, and
// writing a new archive (every entry deflated at level 9) into memory.
//
// An archive is outside input: libzip checks the structure, the CRCs and the sizes it reads,
// and ReadEntry never hands out more than the entry's declared size nor more than the caller's
// limit. Error codes are libzip's (0 "No error", 19 "Not a zip archive", ...); Zip_ErrorText
// gives their texts. An archive object belongs to one thread at a time (archive jobs run on
// workers, each with its own).
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

struct zip;

struct ZipEntryInfo {
  std::string name;        // as stored (raw bytes; a NUL byte reads as a space)
  uint64_t size = 0;       // declared uncompressed size
  uint64_t compressedSize = 0;
  uint16_t method = 0;     // 0 stored, 8 deflated
  uint32_t crc = 0;
  bool directory = false;  // the name ends with '/'
  bool link = false;       // made on a Unix system with the symbolic-link file type
};

class ZipReader {
 public:
  ~ZipReader();
  ZipReader(const ZipReader&) = delete;
  ZipReader& operator=(const ZipReader&) = delete;

  // Over an open file, which the reader takes (closed when it ends, or at once when the archive
  // does not open); null with the error code when it does not open (ZIP_ER_OPEN for no file).
  static std::unique_ptr<ZipReader> OpenStream(FILE* file, int* error);
  // Over a copy of the bytes.
  static std::unique_ptr<ZipReader> OpenBytes(const uint8_t* data, size_t size, int* error);

  int32_t Count() const;
  bool Entry(int32_t index, ZipEntryInfo* out) const;
  // The entry's bytes, inflated and CRC-checked. False with the error code (and nothing kept)
  // when the data is damaged, when it holds more than the declared size or when the declared
  // size passes `limit`; ZIP_ER_MEMORY when the allocation meter refuses the bytes or the
  // metered code is stopped (runtime/core/metering/metered_work.h).
  bool ReadEntry(int32_t index, uint64_t limit, std::vector<uint8_t>* out, int* error) const;

 private:
  explicit ZipReader(zip* archive) : m_archive(archive) {}
  zip* m_archive;
};

// A new archive built in memory; entries keep the order they were added in.
class ZipWriter {
 public:
  ZipWriter();
  ~ZipWriter();
  ZipWriter(const ZipWriter&) = delete;
  ZipWriter& operator=(const ZipWriter&) = delete;

  // False with error 10 ("File already exists") when an entry has the name already, 18 for an
  // empty name; nothing is added then. The bytes are copied.
  bool Add(const char* name, const uint8_t* data, size_t size, int* error);
  int32_t Count() const { return m_count; }
  // The finished archive (empty when nothing was added). False with the error code.
  bool Finish(std::vector<uint8_t>* out, int* error);

 private:
  struct State;
  std::unique_ptr<State> m_state;
  int32_t m_count = 0;
};

// The text of an error code ("Not a zip archive").
std::string Zip_ErrorText(int error);
