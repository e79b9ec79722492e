// Extracting zip archives into a folder of the save area.
//
// Every entry is checked before anything is written for it: a name that is absolute, has a
// drive, or has a ".." part anywhere is refused; so is a symbolic-link entry, and an entry whose
// resolved place (existing links in the target followed) is not inside the target folder. Sizes
// are bounded by each entry's declared size (an entry holding more, or failing its CRC, is not
// written) and by kUnzipTotalLimit over the whole archive. Folder entries and empty files are not
// written; the folders of the files below them are made when those are written. Refused entries
// print "UNZIP: Suspicious zip entry file will be ignored: %s\n" with their path.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class ZipReader;

// The bytes one extraction may write in all.
constexpr uint64_t kUnzipTotalLimit = uint64_t(1) << 30;

// True when path is folder, a separator and a rest (the folder compared without case) with no
// rest part of exactly "..".
bool Unzip_IsPathInside(const char* folder, const char* path);

// Walks the archive's entries in order with the checks above and hands each file to be written
// (its full path and its bytes) to `take`, which answers whether it was written. Safe on any
// thread; the console lines are the only other effect.
void Unzip_Entries(const ZipReader& archive, const std::string& targetFolder,
                   const std::function<bool(const std::string& path, std::vector<uint8_t>& bytes)>& take);

// zip_unzip: extracts the archive at the full path into the full target folder (written through
// the save area). The archive's entry count, written or not; 0 with "Unable to open %s for
// decompression\n" when it does not open.
int32_t Unzip_File(const char* archivePath, const char* targetFolder);
