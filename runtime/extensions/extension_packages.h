// Extension packages: the named bundles of native libraries and script files that a game carries,
// read from the data file's EXTN chunk in the loader's pre-pass. A package holds its files (each
// with an optional initialisation and finalisation function and the functions game code calls
// like builtins) and its options (named values the game reads at run time, stored as base64
// text with a type). The table keeps the chunk's order; a chunk entry of 0 leaves its slot null,
// and every query skips null slots.
//
// The EXTN payload (every integer a little-endian u32; "text" is the image offset of a
// NUL-terminated UTF-8 string, 0 for none; "record" the image offset of a record):
//   payload:   count N, N records (0: a null slot)
//   package:   text tag, text name, text version, text extra, record file list, record option list
//   file list: count F, F records (0: a file with its defaults)
//   file:      text file name, text finalisation name, text initialisation name, kind, count K,
//              K function records (none may be 0)
//   function:  text name, i32 id, i32 kind, i32 return type, text external name, count A,
//              A i32 argument types (the first 16 are kept; argCount keeps A)
//   option list: count O, O records (0: an option with its defaults)
//   option:    text name, text value (base64), i32 type (0 bool, 1 number, 2 text)
// Every offset and count is checked against the image: a damaged chunk fails the load with a
// message naming what was wrong and leaves the table empty.
//
// Main thread only. The packages live until the next game's chunk replaces them.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/core/memory/memory.h"
#include "runtime/core/value.h"

class DataChunk;
class CExtensionPackage;

// Argument and result types of extension functions: 1 is text, anything else a number.
constexpr int32_t kExtensionTypeText = 1;
constexpr int32_t kExtensionTypeNumber = 2;
constexpr int32_t kExtensionMaxStoredArgs = 16;

class CExtensionFunction {
 public:
  SW_ENGINE_ALLOC
  virtual ~CExtensionFunction() = default;

  std::string name;          // what game code calls it by
  std::string externalName;  // the symbol looked up in the library
  int32_t kind = 0;          // calling-convention code (12 and the rest: one native convention here)
  int32_t id = 0;            // game code names it by code index id + 500000
  int32_t argCount = -1;
  int32_t argTypes[kExtensionMaxStoredArgs] = {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2};
  int32_t returnType = kExtensionTypeNumber;
  CExtensionPackage* package = nullptr;  // set when the functions are bound

  // The type of argument i; a number past the 16 stored.
  int32_t ArgType(int32_t i) const { return i >= 0 && i < kExtensionMaxStoredArgs ? argTypes[i] : kExtensionTypeNumber; }
};

class CExtensionFile {
 public:
  SW_ENGINE_ALLOC
  virtual ~CExtensionFile();

  std::string fileName;
  int32_t kind = 0;       // read and kept
  std::string initName;   // empty: none
  std::string finalName;  // empty: none
  std::vector<CExtensionFunction*> functions;

  int32_t FunctionCount() const { return int32_t(functions.size()); }
  // Function i, or null outside the range.
  CExtensionFunction* Function(int32_t i) const;
};

class CExtensionOption {
 public:
  SW_ENGINE_ALLOC
  virtual ~CExtensionOption() = default;

  std::string name;
  std::string value;  // standard base64; an absent value reads as the empty text
  int32_t type = 0;   // 0 bool, 1 number, 2 text; others read as undefined
};

class CExtensionPackage {
 public:
  SW_ENGINE_ALLOC
  // A new package's tag is "temp<n>" (n a draw below 999 of the game's generator) until the
  // reader replaces it.
  CExtensionPackage();
  virtual ~CExtensionPackage();

  std::string name;
  std::string version;
  std::string tag;    // "Tandem": the maker's own package, never bound to libraries
  std::string extra;  // kept, not used
  std::vector<CExtensionFile*> files;
  std::vector<CExtensionOption*> options;

  int32_t FileCount() const { return int32_t(files.size()); }
  CExtensionFile* File(int32_t i) const;
  int32_t OptionCount() const { return int32_t(options.size()); }
  CExtensionOption* Option(int32_t i) const;
  // The first function, over the files and their functions in order, whose name is exactly the
  // text; null when none.
  CExtensionFunction* FindFunction(const char* name) const;
  // The first option named exactly so; null when none.
  CExtensionOption* FindOption(const char* name) const;
};

// The EXTN chunk's reader (a pre-pass reader). False with the load error when the chunk is
// damaged.
bool Extension_Load(const DataChunk& chunk);
// Deletes every package (the next game, tests).
void Extension_FreeAll();
// Adds a package to the end of the table (tests build tables without a data file).
void Extension_AddPackage(CExtensionPackage* package);

int32_t Extension_PackageCount();
// Slot i of the table (null for a null slot or an index out of range).
CExtensionPackage* Extension_Package(int32_t i);
// The index of the first package named exactly so; -1 when none.
int32_t Extension_FindByName(const char* name);

// The queries of the extension builtins, by table index: each sets the result to undefined for
// an index out of range (or naming a null slot).
void Extension_GetVersion(int32_t index, RValue* result);
void Extension_GetOptionCount(int32_t index, RValue* result);
void Extension_GetOptionNames(int32_t index, RValue* result);
void Extension_GetOptions(int32_t index, RValue* result);
void Extension_GetOptionValue(int32_t index, const char* option, RValue* result);
// An option's value decoded from base64 by its type: bool (exactly "True"), a number (the
// leading number parsed at single precision), a text; undefined for other types.
void ExtensionOption_Decode(const CExtensionOption& option, RValue* result);

// ---- the same queries by package name, for extension libraries ------------------------------
// The option's value as extension_get_option_value gives it (undefined when the package or the
// option does not exist).
void ExtensionOption_GetValue(const char* package, const char* option, RValue* result);
// The number of a number option, 1 or 0 for a bool option; 0 for a text option and for a package
// or option that does not exist.
double ExtensionOption_GetReal(const char* package, const char* option);
// The value's text form ("undefined" when the package or option does not exist). The text stays
// valid for the next 16 calls.
const char* ExtensionOption_GetString(const char* package, const char* option);
// The package's version text, "undefined" when it does not exist (valid as above).
const char* Extension_GetVersionText(const char* package);
