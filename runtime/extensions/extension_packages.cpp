/*
 * Turns the EXTN chunk into a table of packages that own their files, functions and options
 * through raw pointers, and answers queries on that table. Extension_Load walks the records
 * through ExtnReader, whose first failure sticks, and publishes the new table only once the whole
 * chunk has read well. Queries by name find a table index first and then go through the queries by
 * index, so an unknown package ends as undefined in one place. Option values stay encoded in the
 * table and are decoded anew at each query.
 */
#include "runtime/extensions/extension_packages.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "runtime/core/array.h"
#include "runtime/core/convert.h"
#include "runtime/core/error_report.h"
#include "runtime/core/objects/object.h"
#include "runtime/core/objects/object_classes.h"
#include "runtime/core/objects/object_services.h"
#include "runtime/data/data_image.h"
#include "runtime/data/general_info.h"
#include "runtime/data/load_game.h"
#include "runtime/files/digest.h"
#include "runtime/language/random.h"

namespace {

// Owns its packages and may hold null slots, so a loop over it tests each entry before use.
std::vector<CExtensionPackage*> g_packages;

template <typename T>
void DeleteAll(std::vector<T*>& items) {
  // Null entries are harmless here, since deleting a null pointer does nothing.
  for (T* item : items) delete item;
  items.clear();
}

// ---- the chunk reader ------------------------------------------------------------------------

// One pass over the EXTN records, every read checked against the image. A failure records the
// load error naming the record and makes every later read fail.
class ExtnReader {
 public:
  // Only a reference to the chunk is kept, so the chunk must outlive the reader.
  explicit ExtnReader(const DataChunk& c) : c_(c) {}
  bool Ok() const { return ok_; }

  // Once a read has failed, later ones skip the image and give 0, which lets callers read several
  // fields in a row and test Ok() afterwards.
  uint32_t Word(uint64_t at, const char* what) {
    uint32_t v = 0;
    if (ok_ && !c_.Word(at, &v)) Fail("%s at offset %llu lies outside the file", what, (unsigned long long)at);
    return v;
  }
  // The text a field at `at` refers to ("" for none or after a failure).
  std::string Text(uint64_t at, const char* what) {
    const uint32_t offset = Word(at, what);
    if (!ok_ || !offset) return std::string();
    DataText why;
    const char* text = c_.Text(offset, &why);
    if (why != DataText::Ok) {
      Fail("%s at offset %u %s", what, offset, DataImage_TextRefusal(why));
      return std::string();
    }
    return text ? std::string(text) : std::string();
  }
  // A count at `at` whose `stride`-byte entries follow it; refused when they cannot all lie in
  // the image (so no table is sized past what the file holds).
  uint32_t Count(uint64_t at, uint32_t stride, const char* what) {
    const uint32_t n = Word(at, what);
    // The product is taken in 64 bits: 0x40000000 entries of 4 bytes would wrap to 0 in 32 bits
    // and pass the test.
    if (ok_ && !c_.InImage(at + 4, uint64_t(n) * stride))
      Fail("%s %u at offset %llu is larger than the file holds", what, n, (unsigned long long)at);
    // A refused count becomes 0, so the caller's loop over the entries does not run.
    return ok_ ? n : 0;
  }
  // A record offset that may not be 0.
  uint32_t Required(uint64_t at, const char* what) {
    const uint32_t offset = Word(at, what);
    if (ok_ && offset == 0) Fail("%s at offset %llu is missing", what, (unsigned long long)at);
    return offset;
  }

  void Fail(const char* fmt, ...) __attribute__((format(printf, 2, 3))) {
    // Only the first failure is reported; those that follow from it would hide the real cause.
    if (!ok_) return;
    ok_ = false;
    char text[512];
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(text, sizeof text, fmt, ap);
    va_end(ap);
    // The finished text goes through "%s" so that a percent sign in it is not taken as a format.
    LoadGame_ChunkError(c_, "%s", text);
  }

 private:
  const DataChunk& c_;
  bool ok_ = true;
};

void ReadFunction(ExtnReader& r, uint32_t at, CExtensionFunction* f) {
  f->name = r.Text(at, "a function's name");
  f->id = int32_t(r.Word(at + 4, "a function's id"));
  f->kind = int32_t(r.Word(at + 8, "a function's kind"));
  f->returnType = int32_t(r.Word(at + 12, "a function's return type"));
  f->externalName = r.Text(at + 16, "a function's external name");
  // The count word sits at 20 and the types follow from 24, so argument 3 is read at 36. With a
  // count of 20, argCount is 20 but only types 0 to 15 are read.
  const uint32_t argCount = r.Count(at + 20, 4, "a function's argument count");
  // A function with more arguments than a call can pass is kept and refused when defined.
  f->argCount = argCount > INT32_MAX ? INT32_MAX : int32_t(argCount);
  for (uint32_t i = 0; i < argCount && i < uint32_t(kExtensionMaxStoredArgs) && r.Ok(); ++i)
    f->argTypes[i] = int32_t(r.Word(at + 24 + 4ull * i, "an argument type"));
}

void ReadFile(ExtnReader& r, uint32_t at, CExtensionFile* file) {
  file->fileName = r.Text(at, "a file's name");
  file->finalName = r.Text(at + 4, "a file's finalisation name");
  file->initName = r.Text(at + 8, "a file's initialisation name");
  file->kind = int32_t(r.Word(at + 12, "a file's kind"));
  const uint32_t count = r.Count(at + 16, 4, "a file's function count");
  for (uint32_t i = 0; i < count && r.Ok(); ++i) {
    const uint32_t record = r.Required(at + 20 + 4ull * i, "a function record");
    // Leaves before allocating, as a failed read has given no record to fill the function from.
    if (!r.Ok()) break;
    auto* f = new CExtensionFunction;
    // Handed to its owner before it is read, so that a failure inside ReadFunction still leaves it
    // where the package's destructor will delete it.
    file->functions.push_back(f);
    ReadFunction(r, record, f);
  }
}

void ReadOption(ExtnReader& r, uint32_t at, CExtensionOption* o) {
  o->name = r.Text(at, "an option's name");
  o->value = r.Text(at + 4, "an option's value");
  o->type = int32_t(r.Word(at + 8, "an option's type"));
}

void ReadPackage(ExtnReader& r, uint32_t at, CExtensionPackage* p) {
  p->tag = r.Text(at, "a package's tag");
  p->name = r.Text(at + 4, "a package's name");
  p->version = r.Text(at + 8, "a package's version");
  p->extra = r.Text(at + 12, "a package's extra text");
  const uint32_t fileList = r.Required(at + 16, "a package's file list");
  const uint32_t optionList = r.Required(at + 20, "a package's option list");
  // No Ok() test is needed above: if either list offset was refused, this count comes back as 0
  // and both loops are skipped.
  const uint32_t files = r.Count(fileList, 4, "a package's file count");
  for (uint32_t i = 0; i < files && r.Ok(); ++i) {
    auto* file = new CExtensionFile;
    // Added even for a record of 0, which keeps file indices in step with the chunk and the list
    // free of null pointers; FindFunction relies on that.
    p->files.push_back(file);
    if (const uint32_t record = r.Word(fileList + 4 + 4ull * i, "a file record")) ReadFile(r, record, file);
  }
  const uint32_t options = r.Count(optionList, 4, "a package's option count");
  for (uint32_t i = 0; i < options && r.Ok(); ++i) {
    auto* option = new CExtensionOption;
    p->options.push_back(option);
    if (const uint32_t record = r.Word(optionList + 4 + 4ull * i, "an option record")) ReadOption(r, record, option);
  }
}

// ---- queries -----------------------------------------------------------------------------------

CExtensionPackage* PackageAt(int32_t index) { return Extension_Package(index); }

// A new plain struct in *result; null, reported, with *result as it was, without memory for it.
TdObjectBase* NewPlainStruct(RValue* result) {
  TdObjectBase* o = Struct_Allocate(0, VALUE_UNSET, OBJECT_KIND_STRUCT);
  if (!o) {
    Error_Report("no memory for a struct");
    return nullptr;
  }
  // Makes no FreeIfOwning call on what *result held; Extension_GetOptions sets it to undefined
  // beforehand.
  result->ConstructFromObject(o);
  result->flags = 0;
  Struct_InitPlain(result);
  return o;
}

}  // namespace

CExtensionFile::~CExtensionFile() { DeleteAll(functions); }

CExtensionFunction* CExtensionFile::Function(int32_t i) const {
  return i >= 0 && i < FunctionCount() ? functions[size_t(i)] : nullptr;
}

// Each package built takes one draw from the game's generator, even when ReadPackage then replaces
// the tag, so the number of packages built affects later random values.
CExtensionPackage::CExtensionPackage() {
  char temp[24];
  snprintf(temp, sizeof temp, "temp%u", unsigned(Random_IntBelow(999)));
  tag = temp;
}

CExtensionPackage::~CExtensionPackage() {
  DeleteAll(files);
  DeleteAll(options);
}

CExtensionFile* CExtensionPackage::File(int32_t i) const { return i >= 0 && i < FileCount() ? files[size_t(i)] : nullptr; }
CExtensionOption* CExtensionPackage::Option(int32_t i) const {
  return i >= 0 && i < OptionCount() ? options[size_t(i)] : nullptr;
}

CExtensionFunction* CExtensionPackage::FindFunction(const char* name) const {
  if (!name) return nullptr;
  for (const CExtensionFile* file : files)
    for (CExtensionFunction* f : file->functions)
      if (f->name == name) return f;
  return nullptr;
}

CExtensionOption* CExtensionPackage::FindOption(const char* name) const {
  if (!name) return nullptr;
  for (CExtensionOption* o : options)
    if (o->name == name) return o;
  return nullptr;
}

bool Extension_Load(const DataChunk& chunk) {
  // The old table goes first, so a failed load leaves none of the previous game's packages behind.
  // Pointers obtained from Extension_Package before this are dead.
  Extension_FreeAll();
  ExtnReader r(chunk);
  const uint32_t count = r.Count(chunk.start, 4, "the package count");
  // Filled apart from g_packages, so that queries can't meet a half-read table.
  std::vector<CExtensionPackage*> packages;
  for (uint32_t i = 0; i < count && r.Ok(); ++i) {
    const uint32_t record = r.Word(chunk.start + 4 + 4ull * i, "a package record");
    if (!r.Ok()) break;
    if (!record) {
      // The null slot keeps later packages at their chunk index.
      packages.push_back(nullptr);
      continue;
    }
    auto* p = new CExtensionPackage;
    packages.push_back(p);
    ReadPackage(r, record, p);
  }
  if (!r.Ok()) {
    DeleteAll(packages);
    return false;
  }
  // Replaces the vector without deleting packages, which is right only because Extension_FreeAll
  // has emptied it above.
  g_packages = std::move(packages);
  return true;
}

void Extension_FreeAll() { DeleteAll(g_packages); }
// The table takes ownership: the package must come from new and is deleted by Extension_FreeAll.
void Extension_AddPackage(CExtensionPackage* package) { g_packages.push_back(package); }

int32_t Extension_PackageCount() { return int32_t(g_packages.size()); }

CExtensionPackage* Extension_Package(int32_t i) {
  return i >= 0 && size_t(i) < g_packages.size() ? g_packages[size_t(i)] : nullptr;
}

// The index counts null slots: with a null slot first and "A" second, "A" gives 1.
int32_t Extension_FindByName(const char* name) {
  if (!name) return -1;
  for (size_t i = 0; i < g_packages.size(); ++i)
    if (g_packages[i] && g_packages[i]->name == name) return int32_t(i);
  return -1;
}

// The result must already hold a constructed value, because its old content is released before the
// new one is built.
void ExtensionOption_Decode(const CExtensionOption& option, RValue* result) {
  const std::string& text = option.value;
  // Zero-filled with room to spare, so the decoded bytes end in a NUL for strcmp and strtof.
  // "VHJ1ZQ==" has 8 characters, giving 10 bytes, of which "True" fills 4.
  std::vector<uint8_t> bytes(text.size() * 3 / 4 + 4, 0);
  Base64_Decode(text.c_str(), int32_t(bytes.size()), bytes.data(), true);
  const char* decoded = reinterpret_cast<const char*>(bytes.data());
  RValue::FreeIfOwning(*result);
  switch (option.type) {
    case 0:
      result->ConstructFromBool(strcmp(decoded, "True") == 0);
      break;
    case 1:
      // Single precision shows in the result: "0.1" gives about 0.10000000149. Text without a
      // leading number gives 0.
      result->ConstructFromDouble(double(strtof(decoded, nullptr)));
      break;
    case 2:
      result->ConstructUndefined();
      RValue::SetString(*result, decoded);
      break;
    default:
      result->ConstructUndefined();
      break;
  }
  result->flags = 0;
}

void Extension_GetVersion(int32_t index, RValue* result) {
  CExtensionPackage* p = PackageAt(index);
  if (!p) {
    result->SetUndefined();
    return;
  }
  RValue::SetString(*result, p->version.c_str());
}

void Extension_GetOptionCount(int32_t index, RValue* result) {
  CExtensionPackage* p = PackageAt(index);
  if (!p) {
    result->SetUndefined();
    return;
  }
  result->SetReal(double(p->OptionCount()));
}

// Duplicates are listed too: options a, b, a give three names and a count of 3, while
// Extension_GetOptions makes two members.
void Extension_GetOptionNames(int32_t index, RValue* result) {
  CExtensionPackage* p = PackageAt(index);
  result->SetUndefined();
  if (!p) return;
  Objects().createArray(result, p->OptionCount());
  for (int32_t i = 0; i < p->OptionCount(); ++i) RValue::SetString(result->pArray->items[i], p->options[size_t(i)]->name.c_str());
}

void Extension_GetOptions(int32_t index, RValue* result) {
  CExtensionPackage* p = PackageAt(index);
  result->SetUndefined();
  if (!p) return;
  TdObjectBase* o = NewPlainStruct(result);
  if (!o) return;
  for (const CExtensionOption* option : p->options) {
    // A later option of the same name leaves the first one's value in place.
    if (p->FindOption(option->name.c_str()) != option) continue;
    RValue value;
    value.ConstructUndefined();
    // Needs the value made undefined above, as decoding first frees what it holds.
    ExtensionOption_Decode(*option, &value);
    o->SetMemberValue(option->name.c_str(), value, 0);
    RValue::FreeIfOwning(value);
  }
}

void Extension_GetOptionValue(int32_t index, const char* name, RValue* result) {
  CExtensionPackage* p = PackageAt(index);
  const CExtensionOption* option = p ? p->FindOption(name) : nullptr;
  if (!option) {
    result->SetUndefined();
    return;
  }
  ExtensionOption_Decode(*option, result);
}

// ---- by package name -----------------------------------------------------------------------------

namespace {

// The texts handed out by name: kept for the next few calls so that a caller may hold one while
// it asks for another.
const char* KeptText(const RValue& value) {
  // Shared by option texts and version texts, so calls of both kinds use up slots. Call 1 fills
  // slot 0 and call 17 fills it again.
  static std::string kept[16];
  static int next = 0;
  const ValueText text(&value, 16);
  std::string& slot = kept[next];
  next = (next + 1) % 16;
  slot.assign(text.Text(), size_t(text.Length()));
  return slot.c_str();
}

}  // namespace

void ExtensionOption_GetValue(const char* package, const char* option, RValue* result) {
  Extension_GetOptionValue(Extension_FindByName(package), option, result);
}

double ExtensionOption_GetReal(const char* package, const char* option) {
  RValue value;
  value.ConstructUndefined();
  ExtensionOption_GetValue(package, option, &value);
  const uint32_t kind = value.Kind();
  // Other kinds are not converted: a text option holding "12" gives 0.
  const double number = kind == VALUE_REAL || kind == VALUE_BOOL ? value.val : 0;
  RValue::FreeIfOwning(value);
  return number;
}

const char* ExtensionOption_GetString(const char* package, const char* option) {
  RValue value;
  value.ConstructUndefined();
  ExtensionOption_GetValue(package, option, &value);
  // Copied out before the value is freed, so the returned pointer does not depend on it.
  const char* text = KeptText(value);
  RValue::FreeIfOwning(value);
  return text;
}

const char* Extension_GetVersionText(const char* package) {
  RValue value;
  value.ConstructUndefined();
  Extension_GetVersion(Extension_FindByName(package), &value);
  const char* text = KeptText(value);
  RValue::FreeIfOwning(value);
  return text;
}
