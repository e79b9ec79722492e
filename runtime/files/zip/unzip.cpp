// Extracting zip archives: the checks on every entry and the direct extraction of zip_unzip.
#include "runtime/files/zip/unzip.h"

#include <strings.h>

#include <cstring>

#include "runtime/core/console.h"
#include "runtime/core/memory/memory.h"
#include "runtime/core/metering/metered_work.h"
#include "runtime/files/save_area.h"
#include "runtime/files/zip/zip_archive.h"

namespace {

// What libzip keeps of an entry of the directory it reads (its entry, its directory record and
// the name and fields it copies), rounded up.
constexpr uint64_t kDirectoryEntryBytes = 512;

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// A name that leaves the folder by itself: absolute, with a drive, or with a ".." part.
bool NameClimbs(const std::string& name) {
  if (name.empty() || IsSeparator(name[0])) return true;
  if (name.size() > 1 && name[1] == ':') return true;
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = start;
    while (end < name.size() && !IsSeparator(name[end])) ++end;
    if (name.compare(start, end - start, "..") == 0 && end - start == 2) return true;
    start = end + 1;
  }
  return false;
}

void Suspicious(const std::string& path) {
  OutputConsole().Output("UNZIP: Suspicious zip entry file will be ignored: %s\n", path.c_str());
}

}  // namespace

bool Unzip_IsPathInside(const char* folder, const char* path) {
  if (!folder || !path) return false;
  const size_t n = strlen(folder);
  if (strlen(path) <= n || !IsSeparator(path[n]) || strncasecmp(path, folder, n) != 0) return false;
  const char* rest = path + n + 1;
  for (const char* part = rest;;) {
    const char* end = part;
    while (*end && !IsSeparator(*end)) ++end;
    if (end - part == 2 && part[0] == '.' && part[1] == '.') return false;
    if (!*end) break;
    part = end + 1;
  }
  return true;
}

void Unzip_Entries(const ZipReader& archive, const std::string& target,
                   const std::function<bool(const std::string& path, std::vector<uint8_t>& bytes)>& take) {
  uint64_t left = kUnzipTotalLimit;
  const int32_t count = archive.Count();
  for (int32_t i = 0; i < count; ++i) {
    if (MeteredWork_Stopped()) return;  // code under bounds: the rest of the entries are left
    ZipEntryInfo entry;
    if (!archive.Entry(i, &entry)) continue;
    const std::string path = target + "/" + entry.name;
    if (NameClimbs(entry.name) || entry.link || !Unzip_IsPathInside(target.c_str(), path.c_str()) ||
        !LoadSave_PathIsInside(path.c_str(), target.c_str())) {
      Suspicious(path);
      continue;
    }
    if (entry.directory || entry.size == 0) continue;
    if (entry.size > left) {
      OutputConsole().Output("UNZIP: %s would pass the archive's size limit and is not written\n", path.c_str());
      continue;
    }
    std::vector<uint8_t> bytes;
    int error = 0;
    if (!archive.ReadEntry(i, left, &bytes, &error)) {
      OutputConsole().Output("UNZIP: %s could not be read (%s) and is not written\n", path.c_str(),
                             Zip_ErrorText(error).c_str());
      continue;
    }
    left -= bytes.size();
    if (!take(path, bytes)) OutputConsole().Output("UNZIP: Failed to write compressed file entry :o\n");
  }
}

int32_t Unzip_File(const char* archivePath, const char* targetFolder) {
  int error = 0;
  // Opened through the folder handles as the resolver checked the path (no link followed).
  std::unique_ptr<ZipReader> archive = ZipReader::OpenStream(LoadSave_OpenResolvedFile(archivePath), &error);
  if (!archive) {
    OutputConsole().Output("Unable to open %s for decompression\n", archivePath ? archivePath : "");
    return 0;
  }
  // libzip holds the archive's directory in its own heap: what it takes (kDirectoryEntryBytes an
  // entry at most, with the entry's name) is charged to the allocation meter, and a refused
  // archive is not extracted.
  if (!MemoryManager_ChargeMeter(uint64_t(archive->Count()) * kDirectoryEntryBytes)) return 0;
  Unzip_Entries(*archive, targetFolder ? targetFolder : "", [](const std::string& path, std::vector<uint8_t>& bytes) {
    return LoadSave_WriteSaveFile(path.c_str(), bytes.data(), int32_t(bytes.size()));
  });
  return archive->Count();
}
