// Zip archives over libzip.
#include "runtime/files/zip/zip_archive.h"

#include <sys/stat.h>
#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "runtime/core/memory/memory.h"
#include "runtime/core/metering/metered_work.h"

namespace {

// A malloc copy that a libzip buffer source frees. No bytes make no copy: libzip skips an empty
// fragment and would never free it, so an empty source is made over null instead.
void* CopyForLibzip(const uint8_t* data, size_t size) {
  if (size == 0) return nullptr;
  void* copy = malloc(size);
  if (copy) memcpy(copy, data, size);
  return copy;
}

// Inflated entry bytes grow by this much at a time, so that what is held follows what the
// stream gives and never what the directory claims.
constexpr size_t kReadStep = size_t(1) << 16;

}  // namespace

ZipReader::~ZipReader() {
  if (m_archive) zip_discard(m_archive);
}

std::unique_ptr<ZipReader> ZipReader::OpenStream(FILE* file, int* error) {
  if (!file) {
    *error = ZIP_ER_OPEN;
    return nullptr;
  }
  zip_error_t e;
  zip_error_init(&e);
  // Length -1: to the end of the file. The source owns the file from here on.
  zip_source_t* source = zip_source_filep_create(file, 0, -1, &e);
  if (!source) {
    fclose(file);
    *error = zip_error_code_zip(&e);
    zip_error_fini(&e);
    return nullptr;
  }
  zip_t* archive = zip_open_from_source(source, ZIP_RDONLY, &e);
  if (!archive) {
    *error = zip_error_code_zip(&e);
    zip_source_free(source);
    zip_error_fini(&e);
    return nullptr;
  }
  zip_error_fini(&e);
  *error = 0;
  return std::unique_ptr<ZipReader>(new ZipReader(archive));
}

std::unique_ptr<ZipReader> ZipReader::OpenBytes(const uint8_t* data, size_t size, int* error) {
  zip_error_t e;
  zip_error_init(&e);
  void* copy = CopyForLibzip(data, size);
  zip_source_t* source = copy || size == 0 ? zip_source_buffer_create(copy, size, copy != nullptr, &e) : nullptr;
  if (!source) {
    free(copy);
    *error = ZIP_ER_MEMORY;
    zip_error_fini(&e);
    return nullptr;
  }
  zip_t* archive = zip_open_from_source(source, ZIP_RDONLY, &e);
  if (!archive) {
    *error = zip_error_code_zip(&e);
    zip_source_free(source);
    zip_error_fini(&e);
    return nullptr;
  }
  zip_error_fini(&e);
  *error = 0;
  return std::unique_ptr<ZipReader>(new ZipReader(archive));
}

int32_t ZipReader::Count() const {
  const zip_int64_t n = zip_get_num_entries(m_archive, 0);
  return n < 0 ? 0 : (n > INT32_MAX ? INT32_MAX : int32_t(n));
}

bool ZipReader::Entry(int32_t index, ZipEntryInfo* out) const {
  zip_stat_t st;
  zip_stat_init(&st);
  if (index < 0 || zip_stat_index(m_archive, zip_uint64_t(index), ZIP_FL_ENC_RAW, &st) != 0) return false;
  *out = ZipEntryInfo{};
  out->name = st.name ? st.name : "";
  out->size = (st.valid & ZIP_STAT_SIZE) ? st.size : 0;
  out->compressedSize = (st.valid & ZIP_STAT_COMP_SIZE) ? st.comp_size : 0;
  out->method = (st.valid & ZIP_STAT_COMP_METHOD) ? uint16_t(st.comp_method) : 0;
  out->crc = (st.valid & ZIP_STAT_CRC) ? st.crc : 0;
  out->directory = !out->name.empty() && out->name.back() == '/';
  zip_uint8_t system = 0;
  zip_uint32_t attributes = 0;
  if (zip_file_get_external_attributes(m_archive, zip_uint64_t(index), 0, &system, &attributes) == 0 &&
      system == ZIP_OPSYS_UNIX)
    out->link = ((attributes >> 16) & S_IFMT) == S_IFLNK;
  return true;
}

bool ZipReader::ReadEntry(int32_t index, uint64_t limit, std::vector<uint8_t>* out, int* error) const {
  out->clear();
  ZipEntryInfo info;
  if (!Entry(index, &info)) {
    *error = ZIP_ER_INVAL;
    return false;
  }
  if (info.size > limit) {
    *error = ZIP_ER_INCONS;
    return false;
  }
  zip_file_t* file = zip_fopen_index(m_archive, zip_uint64_t(index), 0);
  if (!file) {
    *error = zip_error_code_zip(zip_get_error(m_archive));
    return false;
  }
  // The bytes are inflated as they are read: a declared size is only an upper bound, and the
  // vector grows with the data, so a directory that claims a gigabyte over a few bytes of
  // stream costs those few bytes. Each growth is charged to the allocation meter first, and
  // each step asks it whether metered code is stopped (a refusal or a stop is "Malloc failure").
  uint64_t got = 0;
  bool ok = true;
  int refused = 0;
  while (ok && got < info.size) {
    const size_t want = size_t(std::min<uint64_t>(info.size - got, kReadStep));
    const size_t grown = std::max(out->capacity() * 2, size_t(got) + want);
    if (MeteredWork_Stopped() || (size_t(got) + want > out->capacity() && !MemoryManager_ChargeMeter(grown))) {
      refused = ZIP_ER_MEMORY;
      break;
    }
    if (size_t(got) + want > out->capacity()) out->reserve(grown);
    out->resize(size_t(got) + want);
    const zip_int64_t n = zip_fread(file, out->data() + got, want);
    if (n <= 0) ok = false;
    else got += uint64_t(n);
  }
  if (ok) out->resize(size_t(got));
  // The stream must end where the directory says: one more read finds the end (and checks the
  // CRC) or finds more data than declared.
  uint8_t extra = 0;
  if (ok && !refused) ok = zip_fread(file, &extra, 1) == 0;
  if (refused) {
    ok = false;
    *error = refused;
    out->clear();
  } else if (!ok) {
    const int code = zip_error_code_zip(zip_file_get_error(file));
    *error = code ? code : ZIP_ER_INCONS;
    out->clear();
  }
  zip_fclose(file);
  if (ok) *error = 0;
  return ok;
}

struct ZipWriter::State {
  zip_source_t* source = nullptr;
  zip_t* archive = nullptr;
};

ZipWriter::ZipWriter() : m_state(new State) {
  zip_error_t e;
  zip_error_init(&e);
  m_state->source = zip_source_buffer_create(nullptr, 0, 0, &e);
  if (m_state->source) {
    m_state->archive = zip_open_from_source(m_state->source, ZIP_CREATE | ZIP_TRUNCATE, &e);
    // The source outlives the archive so that the finished bytes can be read from it.
    if (m_state->archive) zip_source_keep(m_state->source);
  }
  zip_error_fini(&e);
}

ZipWriter::~ZipWriter() {
  if (m_state->archive) zip_discard(m_state->archive);
  if (m_state->source) zip_source_free(m_state->source);
}

bool ZipWriter::Add(const char* name, const uint8_t* data, size_t size, int* error) {
  if (!m_state->archive) {
    *error = ZIP_ER_MEMORY;
    return false;
  }
  if (!name || !*name) {
    *error = ZIP_ER_INVAL;
    return false;
  }
  if (zip_name_locate(m_state->archive, name, ZIP_FL_ENC_RAW) >= 0) {
    *error = ZIP_ER_EXISTS;
    return false;
  }
  void* copy = CopyForLibzip(data, size);
  zip_source_t* s = copy || size == 0 ? zip_source_buffer(m_state->archive, copy, size, copy != nullptr) : nullptr;
  if (!s) {
    free(copy);
    *error = ZIP_ER_MEMORY;
    return false;
  }
  const zip_int64_t index = zip_file_add(m_state->archive, name, s, ZIP_FL_ENC_UTF_8);
  if (index < 0) {
    zip_source_free(s);
    *error = zip_error_code_zip(zip_get_error(m_state->archive));
    return false;
  }
  zip_set_file_compression(m_state->archive, zip_uint64_t(index), ZIP_CM_DEFLATE, 9);
  ++m_count;
  *error = 0;
  return true;
}

bool ZipWriter::Finish(std::vector<uint8_t>* out, int* error) {
  out->clear();
  if (!m_state->archive) {
    *error = ZIP_ER_MEMORY;
    return false;
  }
  if (m_count == 0) {
    *error = 0;
    return true;
  }
  if (zip_close(m_state->archive) != 0) {
    *error = zip_error_code_zip(zip_get_error(m_state->archive));
    return false;
  }
  m_state->archive = nullptr;
  zip_source_t* s = m_state->source;
  bool ok = zip_source_open(s) == 0;
  if (ok) {
    ok = zip_source_seek(s, 0, SEEK_END) == 0;
    const zip_int64_t length = ok ? zip_source_tell(s) : -1;
    ok = length >= 0 && zip_source_seek(s, 0, SEEK_SET) == 0;
    if (ok) {
      out->resize(size_t(length));
      ok = zip_source_read(s, out->data(), zip_uint64_t(length)) == length;
    }
    zip_source_close(s);
  }
  *error = ok ? 0 : ZIP_ER_READ;
  if (!ok) out->clear();
  return ok;
}

std::string Zip_ErrorText(int error) {
  zip_error_t e;
  zip_error_init_with_code(&e, error);
  std::string text = zip_error_strerror(&e);
  zip_error_fini(&e);
  return text;
}
