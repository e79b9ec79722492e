#include "runtime/files/file_system/load_save_file.h"

#include <cstdlib>
#include <cstring>

#include "runtime/core/memory/memory.h"
#include "runtime/files/buffers/buffer.h"
#include "runtime/files/save_area.h"

namespace {
bool IsSpace(uint8_t c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Characters strtod may consume: digits, signs, the point, exponent and hex letters, and the
// letters and brackets of "inf", "infinity" and "nan(...)".
bool MayBeNumber(uint8_t c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '+' ||
         c == '-' || c == '.' || c == '(' || c == ')' || c == '_';
}

// An empty file with its buffer, or null without memory for them.
LoadSaveFile* NewFile() {
  auto* file = new LoadSaveFile;
  if (file && !(file->buffer = new Buffer_Standard())) {
    delete file;
    file = nullptr;
  }
  return file;
}
}  // namespace

LoadSaveFile::~LoadSaveFile() {
  delete buffer;
  MM_FREE(name);
}

bool LoadSaveFile::Close() {
  bool ok = true;
  if (writeFlag == 1 && name) ok = buffer->Save(name, 0, -1);
  delete this;
  return ok;
}

int32_t LoadSaveFile::ReadByte() {
  uint8_t b = 0xFF;
  if (buffer->ReadBytes(&b, 1, 1) == 1) return b;
  buffer->Seek(1, 1);
  return 0xFF;
}

int32_t LoadSaveFile::ReadBytes(void* destination, int32_t count, int32_t elementSize) {
  return buffer->ReadBytes(destination, count, elementSize);
}

int32_t LoadSaveFile::WriteBytes(const void* source, int32_t count, int32_t elementSize) {
  return buffer->WriteBytes(source, count, elementSize);
}

int32_t LoadSaveFile::WriteText(const char* text) {
  if (!text || !*text) return 0;
  int32_t written = 0;
  const char* run = text;
  for (const char* p = text; *p; ++p) {
    if (*p != '\n' || (p > text && p[-1] == '\r')) continue;
    written += buffer->WriteBytes(run, int32_t(p - run), 1);
    written += buffer->WriteBytes("\r\n", 2, 1);
    run = p + 1;
  }
  written += buffer->WriteBytes(run, int32_t(strlen(run)), 1);
  return written;
}

int32_t LoadSaveFile::ReadReal(double* out) {
  *out = 0;
  const uint8_t* data = buffer->Data();
  int32_t size = buffer->Size();
  int32_t p = buffer->Position();
  while (p < size && IsSpace(data[p])) ++p;
  buffer->Seek(0, p);
  int32_t end = p;
  while (end < size && MayBeNumber(data[end])) ++end;
  if (end == p) return 0;
  // strtod needs a terminated text; the buffer is not. The copy is a standard container's:
  // charged first (a refused one reads no number).
  if (!MemoryManager_ChargeMeter(uint64_t(end - p) + 1)) return 0;
  std::string candidate(reinterpret_cast<const char*>(data + p), size_t(end - p));
  char* stop = nullptr;
  double v = strtod(candidate.c_str(), &stop);
  int32_t used = int32_t(stop - candidate.c_str());
  if (used == 0) return 0;
  *out = v;
  buffer->Seek(0, p + used);
  return used;
}

std::string LoadSaveFile::ReadToLineEnd() {
  std::string s;
  const uint8_t* data = buffer->Data();
  int32_t size = buffer->Size();
  int32_t p = buffer->Position();
  int32_t start = p;
  while (p < size && data[p] != '\r' && data[p] != '\n') ++p;
  // The line is a standard container's: charged first (a refused one reads nothing).
  if (!MemoryManager_ChargeMeter(uint64_t(p - start) + 1)) return s;
  s.reserve(size_t(p - start));
  for (int32_t i = start; i < p; ++i)
    if (data[i] != 0xFF) s += char(data[i]);
  buffer->Seek(0, p);
  return s;
}

std::string LoadSaveFile::ReadLine() {
  const uint8_t* data = buffer->Data();
  int32_t size = buffer->Size();
  int32_t p = buffer->Position();
  if (p >= size) return std::string();
  const void* lf = memchr(data + p, '\n', size_t(size - p));
  int32_t end = lf ? int32_t(static_cast<const uint8_t*>(lf) - data) + 1 : size;
  if (!MemoryManager_ChargeMeter(uint64_t(end - p) + 1)) return std::string();  // a standard container's copy
  buffer->Seek(0, end);
  return std::string(reinterpret_cast<const char*>(data + p), size_t(end - p));
}

int32_t LoadSaveFile::Seek(int32_t offset, int32_t base) {
  if (base < 0 || base > 2) return buffer->Position();
  return buffer->Seek(base, offset);
}

int32_t LoadSaveFile::Position() const { return buffer->Position(); }
int32_t LoadSaveFile::Size() const { return buffer->Size(); }
bool LoadSaveFile::AtEnd() const { return buffer->Position() >= buffer->Size(); }

bool LoadSaveFile::AtLineEnd() const {
  if (AtEnd()) return true;
  uint8_t c = buffer->Data()[buffer->Position()];
  return c == '\r' || c == '\n';
}

LoadSaveFile* LoadSaveFile_Open(const char* path, const char* mode) {
  if (!path || !mode) return nullptr;
  const bool read = strchr(mode, 'r') || strchr(mode, 'a');
  const bool write = strchr(mode, 'w') || strchr(mode, 'a') || strchr(mode, '+');
  const bool text = strchr(mode, 't') != nullptr;
  LoadSaveFile* file = nullptr;
  if (read) {
    int32_t length = 0;
    uint8_t* data = LoadSave_ReadBundleFile(path, &length);
    if (!data) data = LoadSave_ReadSaveFile(path, &length, 0);
    // A file that is there but could not be read (no memory for its bytes, or too large) is not
    // opened for writing: written back at close, it would lose what it held.
    if (!data && write && LoadSave_PathExists(path)) return nullptr;
    if (data && !(file = NewFile())) {
      MM_FREE(data);
      return nullptr;
    }
    if (data) {
      file->buffer->InitOver(data, length, eBuffer_Grow, 1, true);
      file->buffer->RaiseUsedSize(length);
      if (text && length > 2 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF)
        file->buffer->Seek(0, 3);
    }
  }
  if (write) {
    if (!file) {
      if (!(file = NewFile())) return nullptr;
    } else if (strchr(mode, 'a')) {
      file->buffer->Seek(2, 0);
    }
    file->buffer->RaiseUsedSize(file->buffer->Position());
    // Without its name the file could not be written at close.
    if (!(file->name = MemoryManager_StrDup(path))) {
      delete file;
      return nullptr;
    }
    file->writeFlag = 1;
  }
  if (file) file->textMode = text;
  return file;
}

LoadSaveFile* LoadSaveFile_OverBytes(const void* bytes, int32_t length) {
  LoadSaveFile* file = NewFile();
  auto* copy = file && length > 0 ? static_cast<uint8_t*>(MM_ALLOC(uint64_t(length), false)) : nullptr;
  if (!file || (length > 0 && !copy)) {
    delete file;
    return nullptr;
  }
  if (length > 0) {
    memcpy(copy, bytes, size_t(length));
    file->buffer->InitOver(copy, length, eBuffer_Grow, 1, true);
    file->buffer->RaiseUsedSize(length);
  }
  return file;
}
