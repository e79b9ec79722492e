// Why a library file does not load, told from its header: the file's kind and size, its ELF
// signature, its class and its machine against the program's own.
#include <cstdio>
#include <cstring>

#include "platform/fs/fs.h"
#include "runtime/extensions/dll_functions.h"

namespace {

struct MachineName {
  uint32_t code;
  const char* name;
};
// ELF machine codes (e_machine) of the published ELF format.
const MachineName kMachines[] = {
    {2, "SPARC"},      {3, "x86/I386"},  {4, "M68K"},       {8, "MIPS"},      {10, "MIPS_RS3_LE"},
    {15, "PARISC"},    {18, "SPARC32PLUS"}, {20, "POWERPC"}, {21, "POWERPC64"}, {22, "S390"},
    {40, "ARM"},       {42, "SH"},       {43, "SPARCV9"},    {50, "IA64"},     {62, "x64/AMD64"},
    {183, "ARM64"},    {243, "RISCV"},   {258, "LOONGARCH"},
};

#if defined(__x86_64__)
constexpr uint32_t kOwnMachine = 62;
#elif defined(__aarch64__)
constexpr uint32_t kOwnMachine = 183;
#elif defined(__i386__)
constexpr uint32_t kOwnMachine = 3;
#else
constexpr uint32_t kOwnMachine = 0;
#endif
constexpr uint8_t kOwnClass = sizeof(void*) == 8 ? 2 : 1;  // ELFCLASS64 / ELFCLASS32

// The machines a mismatch is certain for; other codes may be misread headers.
bool KnownMachine(uint32_t m) { return m == 3 || m == 40 || m == 62 || m == 183; }

std::string Hex(uint32_t v, int digits) {
  char text[16];
  snprintf(text, sizeof text, "%0*x", digits, v);
  return text;
}

std::string Mismatch(uint32_t machine) {
  return std::string(KnownMachine(machine) ? "Machine type" : "Possible machine type") + " mismatch - DLL is type " +
         std::to_string(machine) + " (" + DLL_MachineName(machine) + "), game is type " + std::to_string(kOwnMachine) +
         " (" + DLL_MachineName(kOwnMachine) + ").";
}

}  // namespace

const char* DLL_MachineName(uint32_t machine) {
  for (const MachineName& m : kMachines)
    if (m.code == machine) return m.name;
  return "Unknown";
}

std::string DLL_InspectFile(const char* path) {
  // The header is read from a file opened as only a regular file is (the open never waits on a
  // FIFO or a device); what the path is serves the words of a refusal alone.
  FILE* f = plat::Fs_OpenReadFile(path);
  if (!f) {
    switch (plat::Fs_Kind(path)) {
      case plat::FsKind::None: return "File doesn't exist.";
      case plat::FsKind::Directory: return "Path points to a directory, not a file.";
      case plat::FsKind::Other: return "Path points to something that is not a regular file (a FIFO or a device).";
      default: return "Couldn't open the file for inspection.";
    }
  }
  struct Closer {
    FILE* f;
    ~Closer() { fclose(f); }
  } closer{f};
  long end = -1;
  if (fseek(f, 0, SEEK_END) == 0) end = ftell(f);
  rewind(f);
  if (end <= 0) return "The file is empty.";
  if (end <= 64) return "The file is too small to be a valid DLL.";
  uint8_t header[20] = {};
  if (fread(header, 1, sizeof header, f) != sizeof header) return "Couldn't check the ELF signature for the file.";
  uint32_t magic;
  memcpy(&magic, header, 4);
  if (memcmp(header, "\x7f" "ELF", 4) != 0) {
    std::string text = "The file is not a valid DLL (expected a 0x464c457f signature, got 0x" + Hex(magic, 8) + ").";
    if (header[0] == 'M' && header[1] == 'Z')
      text += " Looks like a Windows binary (PE).";
    else if (magic == 0xfeedfaceu || magic == 0xfeedfacfu || magic == 0xbebafecau)
      text += " Looks like a Mac binary (DyLib).";
    return text;
  }
  uint16_t machine;
  memcpy(&machine, header + 18, 2);
  if (header[4] != kOwnClass) {
    // A 32-bit library in a 64-bit program (or the other way): the class says it before the
    // machine does.
    return Mismatch(machine) + " The file is a " + (header[4] == 1 ? "32" : "64") + "-bit library.";
  }
  if (machine == kOwnMachine) return std::string();
  return Mismatch(machine);
}
