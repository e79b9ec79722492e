/*
 * Packs extension packages into one chunk as a tree: packages hold files and options, files hold
 * functions, and functions end in their argument types. Each level reserves its fixed-size head
 * first, then appends its children and fills the head by position, because child offsets are known
 * only once the earlier data is in place. Null packages, files and options keep a zero slot, so
 * the others keep their indices.
 */
#include "tools/datafile/writer_extensions.h"

namespace datafile {
namespace {

std::string Base64(const std::string& text) {
  static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (size_t i = 0; i < text.size(); i += 3) {
    // The uint8_t casts stop bytes from 0x80 up from sign-extending into the other bits of the
    // group. Missing bytes count as zero and become '=' in the output: "Hi" gives "SGk=", and an
    // empty text gives an empty string.
    uint32_t group = uint32_t(uint8_t(text[i])) << 16;
    if (i + 1 < text.size()) group |= uint32_t(uint8_t(text[i + 1])) << 8;
    if (i + 2 < text.size()) group |= uint32_t(uint8_t(text[i + 2]));
    out += kDigits[(group >> 18) & 63];
    out += kDigits[(group >> 12) & 63];
    out += i + 1 < text.size() ? kDigits[(group >> 6) & 63] : '=';
    out += i + 2 < text.size() ? kDigits[group & 63] : '=';
  }
  return out;
}

// A table of n record offsets after a count; returns where the offsets are.
uint32_t PutList(Chunk& c, size_t n) { return PutTable(c, n); }

}  // namespace

Chunk BuildExtensionChunk(const std::vector<ExtensionPackageSpec>& packages) {
  Chunk c("EXTN");
  const uint32_t packageTable = PutList(c, packages.size());
  for (size_t p = 0; p < packages.size(); ++p) {
    const ExtensionPackageSpec& pkg = packages[p];
    if (pkg.null) continue;
    const uint32_t at = c.Size();
    c.SetLocal(packageTable + uint32_t(4 * p), at);
    c.Grow(24);
    c.SetString(at, pkg.tag);
    c.SetString(at + 4, pkg.name);
    c.SetString(at + 8, pkg.version);
    c.SetString(at + 12, pkg.extra);
    // The file list must start right behind the 24-byte head. Even with no files it takes 4 bytes
    // for its count.
    c.SetLocal(at + 16, c.Size());
    const uint32_t fileTable = PutList(c, pkg.files.size());
    for (size_t f = 0; f < pkg.files.size(); ++f) {
      const ExtensionFileSpec& file = pkg.files[f];
      if (file.null) continue;
      const uint32_t fileAt = c.Size();
      c.SetLocal(fileTable + uint32_t(4 * f), fileAt);
      c.Grow(20);
      c.SetString(fileAt, file.fileName);
      c.SetString(fileAt + 4, file.finalName);
      c.SetString(fileAt + 8, file.initName);
      c.SetU32(fileAt + 12, uint32_t(file.kind));
      // The function table has no offset of its own: it directly follows the count, which is the
      // last word of the 20-byte file head.
      const uint32_t functionTable = fileAt + 20;
      c.SetU32(fileAt + 16, uint32_t(file.functions.size()));
      c.Grow(4 * file.functions.size());
      for (size_t k = 0; k < file.functions.size(); ++k) {
        const ExtensionFunctionSpec& fn = file.functions[k];
        const uint32_t fnAt = c.Size();
        c.SetLocal(functionTable + uint32_t(4 * k), fnAt);
        c.Grow(24);
        c.SetString(fnAt, fn.name);
        c.SetU32(fnAt + 4, uint32_t(fn.id));
        c.SetU32(fnAt + 8, uint32_t(fn.kind));
        c.SetU32(fnAt + 12, uint32_t(fn.returnType));
        c.SetString(fnAt + 16, fn.externalName);
        c.SetU32(fnAt + 20, uint32_t(fn.argTypes.size()));
        // The types trail the 24-byte function head, so a function with two arguments takes 32
        // bytes and the next one starts after that.
        for (int32_t t : fn.argTypes) c.PutU32(uint32_t(t));
      }
    }
    // Set only now, since the option list lies behind all file and function records, whose total
    // size varies.
    c.SetLocal(at + 20, c.Size());
    const uint32_t optionTable = PutList(c, pkg.options.size());
    for (size_t o = 0; o < pkg.options.size(); ++o) {
      const ExtensionOptionSpec& option = pkg.options[o];
      if (option.null) continue;
      const uint32_t optionAt = c.Size();
      c.SetLocal(optionTable + uint32_t(4 * o), optionAt);
      c.Grow(12);
      c.SetString(optionAt, option.name);
      // A raw value is stored as given, the rest as Base64 text.
      c.SetString(optionAt + 4, option.rawValue ? option.value : Base64(option.value));
      c.SetU32(optionAt + 8, uint32_t(option.type));
    }
  }
  return c;
}

void AddExtensions(DataFileWriter& w, const std::vector<ExtensionPackageSpec>& packages) {
  w.AddChunk(BuildExtensionChunk(packages));
}

}  // namespace datafile
