// EXTN: the extension packages. u32 package count, that many package record offsets (0: a null
// slot). A package is {tag, name, version, extra (string references), file list, option list
// (offsets)}; a file list is {u32 count, that many file record offsets (0: a file left with its
// defaults)}; a file is {name, finalisation name, initialisation name (string references), u32
// kind, u32 function count, that many function record offsets}; a function is {name, i32 id,
// i32 kind, i32 return type, external name, u32 argument count, the i32 argument types}; an
// option list is {u32 count, option record offsets (0: defaults)}; an option is {name, value
// (base64 text), i32 type}.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/datafile/writer.h"

namespace datafile {

struct ExtensionFunctionSpec {
  std::string name;
  std::string externalName;
  int32_t id = 0;
  int32_t kind = 11;
  int32_t returnType = 2;  // 1 text, other values a number
  std::vector<int32_t> argTypes;  // 1 text, other values a number; all are written
};

struct ExtensionFileSpec {
  std::string fileName;
  std::string initName;
  std::string finalName;
  int32_t kind = 1;
  std::vector<ExtensionFunctionSpec> functions;
  bool null = false;  // written as an offset of 0
};

struct ExtensionOptionSpec {
  std::string name;
  std::string value;  // the plain text; written as base64 unless rawValue
  int32_t type = 2;   // 0 bool, 1 number, 2 text
  bool rawValue = false;
  bool null = false;
};

struct ExtensionPackageSpec {
  std::string tag = "Game";
  std::string name;
  std::string version = "1.0.0";
  std::string extra;
  std::vector<ExtensionFileSpec> files;
  std::vector<ExtensionOptionSpec> options;
  bool null = false;
};

Chunk BuildExtensionChunk(const std::vector<ExtensionPackageSpec>& packages);
void AddExtensions(DataFileWriter& w, const std::vector<ExtensionPackageSpec>& packages);

}  // namespace datafile
