// The URL, digest, base64, analytics and cloud-save builtins of the platform family.
#include <cstring>
#include <string>
#include <vector>

#include "runtime/code/arguments.h"
#include "runtime/code/builtin_result.h"
#include "runtime/core/console.h"
#include "runtime/core/error_report.h"
#include "runtime/core/memory/memory.h"
#include "runtime/core/utf8.h"
#include "runtime/extensions/platform_routines.h"
#include "runtime/extensions/platform_services.h"
#include "runtime/files/digest.h"
#include "runtime/files/save_area.h"

namespace {
using Args = RValue*;

void SetText(RValue& result, const char* text) { RValue::SetString(result, text); }

bool StartsWithNoCase(const char* text, const char* prefix) { return strncasecmp(text, prefix, strlen(prefix)) == 0; }

// ---- URLs ----

void OpenUrlRoutine(RValue& result, int argc, Args args) {
  Builtin_ResultReal(result, 0);
  if (argc != 1) {
    Error_Report("Illegal argument count");
    return;
  }
  if (args[0].Kind() != VALUE_STRING) {
    Error_Report("Illegal argument type");
    return;
  }
  const std::string url = RValue::GetString(args[0]);
  // No scheme, or a drive letter: a file of the save area, else of the bundle.
  const size_t colon = url.find(':');
  if (colon == std::string::npos || colon == 1) {
    char path[1024] = {};
    if (LoadSave_SaveFileExists(url.c_str())) {
      LoadSave_ResolveSavePath(path, sizeof path, url.c_str());
    } else if (LoadSave_FileExists(url.c_str())) {
      LoadSave_ResolveBundlePath(path, sizeof path, url.c_str());
    } else {
      Error_Report(
          "Protocol missing from URL. Should start with http, https, mailto etc or reference a saved or included "
          "file.");
      return;
    }
    if (path[0]) {
      const std::string file = std::string("file:/") + path;
      Builtin_ResultReal(result, OpenURL(file.c_str()));
      return;
    }
  }
  if (StartsWithNoCase(url.c_str(), "file:/") || StartsWithNoCase(url.c_str(), "javascript:")) {
    Error_Report("Requested URI protocol is not supported.");
    return;
  }
  Builtin_ResultReal(result, OpenURL(url.c_str()));
}

// ---- digests ----

// The text as 16-bit little-endian units: one per code point below U+10000, else its low 16
// bits and then the bits above them.
std::vector<uint8_t> UnicodeUnits(const char* text) {
  std::vector<uint8_t> out;
  const char* p = text;
  while (*p) {
    const uint32_t c = UTF8_DecodeChar(&p);
    out.push_back(uint8_t(c));
    out.push_back(uint8_t(c >> 8));
    if (c >= 0x10000) {
      out.push_back(uint8_t(c >> 16));
      out.push_back(uint8_t(c >> 24));
    }
  }
  return out;
}

void Md5Text(RValue& result, const void* bytes, size_t length) {
  MD5Context ctx;
  MD5_Init(&ctx);
  MD5_Update(&ctx, bytes, uint32_t(length));
  MD5_Final(&ctx);
  char hex[33];
  MD5_HexDigest(&ctx, hex);
  SetText(result, hex);
}

void Sha1Text(RValue& result, const void* bytes, size_t length) {
  SHA1Context ctx;
  SHA1_Init(&ctx);
  SHA1_Update(&ctx, bytes, uint32_t(length));
  char hex[41] = {};
  if (SHA1_Final(&ctx)) SHA1_HexDigest(&ctx, hex);
  SetText(result, hex);
}

// The file's bytes from the save area, else the bundle; false when it is in neither.
bool ReadAreaFile(const char* name, std::vector<uint8_t>* out) {
  int32_t size = 0;
  uint8_t* data = LoadSave_ReadSaveOrBundleFile(name, &size);
  if (!data) return false;
  out->assign(data, data + size);
  MM_FREE(data);
  return true;
}

// The digest of the argument's UTF-8 bytes, its 16-bit units or the named file's bytes ("" for
// a file in neither area).
enum class Source { Utf8, Unicode, File };
void DigestOf(RValue& result, void (*digest)(RValue&, const void*, size_t), Source source, Args args) {
  const char* text = TdGS(args, 0);
  std::vector<uint8_t> bytes;
  if (source == Source::Utf8) bytes.assign(text, text + strlen(text));
  else if (source == Source::Unicode) bytes = UnicodeUnits(text);
  else if (!ReadAreaFile(text, &bytes)) return SetText(result, "");
  // An empty text still hands the digest a real (empty) range, never a null pointer.
  static const uint8_t kNothing = 0;
  digest(result, bytes.empty() ? &kNothing : bytes.data(), bytes.size());
}

// ---- cloud ----

// Checks the two arguments of a cloud save; false (with the error raised) when they are wrong.
bool CloudArguments(int argc, Args args) {
  if (argc != 2) {
    Error_Report("Illegal argument count");
    return false;
  }
  if (args[0].Kind() != VALUE_STRING && args[1].Kind() != VALUE_STRING) {
    Error_Report("Illegal argument type");
    return false;
  }
  return true;
}

}  // namespace

void Platform_url_open(RValue& result, CInstance*, CInstance*, int argc, Args args) {
  OpenUrlRoutine(result, argc, args);
}
// url_open_ext and url_open_full: the URL alone (target and options are not used).
void Platform_url_open_ext(RValue& result, CInstance*, CInstance*, int argc, Args args) {
  OpenUrlRoutine(result, argc > 0 ? 1 : argc, args);
}
void Platform_url_get_domain(RValue& result, CInstance*, CInstance*, int, Args) { SetText(result, "localhost"); }

void Platform_md5_string_utf8(RValue& result, CInstance*, CInstance*, int, Args args) {
  DigestOf(result, Md5Text, Source::Utf8, args);
}
void Platform_md5_string_unicode(RValue& result, CInstance*, CInstance*, int, Args args) {
  DigestOf(result, Md5Text, Source::Unicode, args);
}
void Platform_md5_file(RValue& result, CInstance*, CInstance*, int, Args args) {
  DigestOf(result, Md5Text, Source::File, args);
}
void Platform_sha1_string_utf8(RValue& result, CInstance*, CInstance*, int, Args args) {
  DigestOf(result, Sha1Text, Source::Utf8, args);
}
void Platform_sha1_string_unicode(RValue& result, CInstance*, CInstance*, int, Args args) {
  DigestOf(result, Sha1Text, Source::Unicode, args);
}
void Platform_sha1_file(RValue& result, CInstance*, CInstance*, int, Args args) {
  DigestOf(result, Sha1Text, Source::File, args);
}

void Platform_base64_encode(RValue& result, CInstance*, CInstance*, int, Args args) {
  const char* text = TdGS(args, 0);
  const int64_t length = int64_t(strlen(text));
  std::vector<char> out(size_t(Base64_EncodedLength(length)) + 1);
  Base64_Encode(text, int32_t(length), out.data(), int32_t(out.size()));
  SetText(result, out.data());
}

void Platform_base64_decode(RValue& result, CInstance*, CInstance*, int, Args args) {
  const char* text = TdGS(args, 0);
  const int32_t length = Base64_DecodedLength(text);
  std::vector<uint8_t> out(size_t(length > 0 ? length : 0) + 1, 0);
  Base64_Decode(text, int32_t(out.size()), out.data(), true);
  // The string ends at the first zero byte.
  SetText(result, reinterpret_cast<const char*>(out.data()));
}

// This platform has no analytics service: the event is read and dropped.
void Platform_analytics_event(RValue&, CInstance*, CInstance*, int, Args args) { (void)TdGS(args, 0); }

// (name, parameter name, number, ...): a last lone argument is ignored; any pair that is not a
// text and a real makes the call malformed.
void Platform_analytics_event_ext(RValue&, CInstance*, CInstance*, int argc, Args args) {
  (void)TdGS(args, 0);
  for (int i = 1; i + 1 < argc; i += 2) {
    if (args[i].Kind() != VALUE_STRING || args[i + 1].Kind() != VALUE_REAL) {
      Error_Report("malformed analytics parameter must be string, number pair");
      return;
    }
  }
}

void Platform_cloud_file_save(RValue& result, CInstance*, CInstance*, int argc, Args args) {
  Builtin_ResultReal(result, 0);
  if (!CloudArguments(argc, args)) return;
  const std::string name = TdGS(args, 0), description = TdGS(args, 1);
  std::vector<uint8_t> bytes;
  if (!ReadAreaFile(name.c_str(), &bytes)) {
    DebugConsole().Output("ERROR!!! :: Failed to open file: %s\n", name.c_str());
    return;
  }
  bytes.push_back(0);
  // No cloud service here: the request is counted and never delivered.
  Builtin_ResultReal(result, Cloud_RequestCounter());
}

void Platform_cloud_string_save(RValue& result, CInstance*, CInstance*, int argc, Args args) {
  Builtin_ResultReal(result, 0);
  if (!CloudArguments(argc, args)) return;
  Builtin_ResultReal(result, Cloud_RequestCounter());
}

void Platform_cloud_synchronise(RValue& result, CInstance*, CInstance*, int, Args) {
  // The file area's cloud synchronise does nothing on this platform.
  Builtin_ResultReal(result, Cloud_RequestCounter());
}
