// The EXTN chunk's packages, files, functions and options as the reader builds them from
// writer-made chunks, the option values decoded by type, and damaged chunks refused.
#include <cmath>
#include <cstring>

#include "runtime/core/array.h"
#include "runtime/core/objects/object.h"
#include "runtime/data/general_info.h"
#include "tests/extensions/extensions_fixture.h"
#include "tests/support/builtin_call.h"

namespace {

using datafile::ExtensionFileSpec;
using datafile::ExtensionFunctionSpec;
using datafile::ExtensionOptionSpec;
using datafile::ExtensionPackageSpec;
using testcall::Call;
using testcall::Val;

// Specs go through the datafile writer into an EXTN chunk, the reader turns that chunk into the
// global package table, and the tests check the table directly and through the script builtins.
// This helper sets the name and options; tests fill in version, tag, files or the null flag before
// handing the spec to LoadPackages. The last image read stays in the fixture's file member.
// Binding is a separate step after loading, and just one test takes it.
ExtensionPackageSpec Package(const std::string& name, std::vector<ExtensionOptionSpec> options = {}) {
  ExtensionPackageSpec p;
  p.name = name;
  p.options = std::move(options);
  return p;
}

// The fixture empties the package table before each test, which is why tests may expect exact
// slots such as index 0.
class ExtensionPackages : public ExtensionTest {};

// All rows are loaded as options of one package, named o0 to o8 after their position, so the index
// alone ties an option to its row.
TEST_F(ExtensionPackages, OptionValuesDecodeByTheirType) {
  struct Case {
    // Type 0 gives 1 for exactly "True" and 0 for "true", "True " and "1"; type 1 takes the
    // leading number, so "12.5abc" gives 12.5 and "letters" 0; type 2 keeps the text; 5 has no
    // decoding.
    int32_t type;
    const char* text;
    uint32_t kind;
    // The comparison is exact, so the 0.1 row holds double(0.1f), about 0.1000000015: the decoded
    // value has single precision, and a plain 0.1 would not match.
    double number;  // a number, or the bool as 0/1
    const char* decoded;  // a text value
  } cases[] = {
      {0, "True", VALUE_BOOL, 1, nullptr},   {0, "true", VALUE_BOOL, 0, nullptr},
      {0, "True ", VALUE_BOOL, 0, nullptr},  {0, "1", VALUE_BOOL, 0, nullptr},
      {1, "12.5abc", VALUE_REAL, 12.5, nullptr}, {1, "letters", VALUE_REAL, 0, nullptr},
      {1, "0.1", VALUE_REAL, double(0.1f), nullptr}, {2, "hello there", VALUE_STRING, 0, "hello there"},
      {5, "anything", VALUE_UNDEFINED, 0, nullptr},
  };
  std::vector<ExtensionOptionSpec> options;
  for (size_t i = 0; i < std::size(cases); ++i)
    options.push_back({"o" + std::to_string(i), cases[i].text, cases[i].type});
  ASSERT_TRUE(LoadPackages({Package("Pack", options)})) << LoadGame_LastError();
  const int32_t index = Extension_FindByName("Pack");
  ASSERT_EQ(index, 0);
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].text);
    Val v;
    Extension_GetOptionValue(index, ("o" + std::to_string(i)).c_str(), &v.v);
    // The kind is asserted before the payload is read, as the payload only has meaning once the
    // kind is known.
    ASSERT_EQ(v.v.Kind(), cases[i].kind);
    if (cases[i].decoded) {
      EXPECT_EQ(v.Text(), cases[i].decoded);
    } else if (cases[i].kind != VALUE_UNDEFINED) {
      EXPECT_EQ(v.v.val, cases[i].number);
    }
  }
  // The struct lists every option, the one of an unknown type holding undefined.
  Val all = Call("extension_get_options", {"Pack"});
  ASSERT_EQ(all.v.Kind(), VALUE_OBJECT);
  // o8 is the row of type 5. A null pointer would mean the member was left out, which is not the
  // same as a member holding undefined.
  RValue* five = all.v.pObj->FindOwnMemberByName("o8");
  ASSERT_NE(five, nullptr);
  EXPECT_EQ(five->Kind(), VALUE_UNDEFINED);
  EXPECT_EQ(Call("extension_get_option_count", {"Pack"}).Real(), double(std::size(cases)));
}

TEST_F(ExtensionPackages, NamesFindTheFirstAndNullSlotsAreSkipped) {
  ExtensionPackageSpec empty;
  // A null package still takes up slot 0, so Twin starts at index 1.
  empty.null = true;
  ExtensionPackageSpec first = Package("Twin", {{"colour", "red"}, {"colour", "blue"}});
  first.version = "1.2.3";
  ExtensionPackageSpec second = Package("Twin", {{"colour", "green"}});
  second.version = "9.9.9";
  ASSERT_TRUE(LoadPackages({empty, first, second, Package("Bare")})) << LoadGame_LastError();
  // The count is of slots, including the null one.
  EXPECT_EQ(Extension_PackageCount(), 4);
  EXPECT_EQ(Extension_Package(0), nullptr);
  EXPECT_EQ(Extension_FindByName("Twin"), 1);
  EXPECT_EQ(Call("extension_get_version", {"Twin"}).Text(), "1.2.3");
  // Two options of one name: both are listed, the first one's value is read.
  Val names = Call("extension_get_option_names", {"Twin"});
  ASSERT_EQ(names.v.Kind(), VALUE_ARRAY);
  ASSERT_EQ(names.v.pArray->length, 2);
  EXPECT_STREQ(RValue::GetString(names.v.pArray->items[1]), "colour");
  EXPECT_EQ(Call("extension_get_option_value", {"Twin", "colour"}).Text(), "red");
  Val all = Call("extension_get_options", {"Twin"});
  ASSERT_EQ(all.v.Kind(), VALUE_OBJECT);
  // A struct has one member per name, so the duplicates must collapse; "blue" here would mean the
  // later option overwrote the first.
  EXPECT_STREQ(RValue::GetString(*all.v.pObj->FindOwnMemberByName("colour")), "red");
  // A package without options has an empty list; a missing one gives undefined.
  Val bare = Call("extension_get_option_names", {"Bare"});
  ASSERT_EQ(bare.v.Kind(), VALUE_ARRAY);
  EXPECT_EQ(bare.v.pArray->length, 0);
  for (const char* query : {"extension_get_version", "extension_get_option_count", "extension_get_option_names",
                            "extension_get_options"})
    EXPECT_EQ(Call(query, {"Missing"}).v.Kind(), VALUE_UNDEFINED) << query;
  EXPECT_EQ(Call("extension_get_option_value", {"Missing", "colour"}).v.Kind(), VALUE_UNDEFINED);
  EXPECT_EQ(Call("extension_exists", {"Twin"}).Real(), 1);
  EXPECT_EQ(Call("extension_exists", {"Missing"}).Real(), 0);
}

TEST_F(ExtensionPackages, FilesAndFunctionsKeepTheirFieldsAndFirstSixteenArgumentTypes) {
  // Parentheses matter in the vector: (20, 2) is twenty entries of 2, while {20, 2} would be two
  // entries.
  ExtensionFunctionSpec wide{"wide", "wide_export", 7, 12, 1, std::vector<int32_t>(20, 2)};
  // Entries 3 and 17 differ from the filler 2, one on each side of the sixteen-entry limit, so
  // reading them back shows which was kept.
  wide.argTypes[3] = 1;
  wide.argTypes[17] = 1;
  // This local hides the fixture's file member; LoadPackages still stores the image in the member.
  ExtensionFileSpec file{"lib.so", "on_init", "on_final", 3, {wide}};
  ExtensionFileSpec missing;
  missing.null = true;
  ExtensionPackageSpec p = Package("Wide");
  p.tag = "MyTag";
  p.files = {file, missing};
  ASSERT_TRUE(LoadPackages({p})) << LoadGame_LastError();
  const CExtensionPackage* pkg = Extension_Package(0);
  ASSERT_NE(pkg, nullptr);
  EXPECT_EQ(pkg->tag, "MyTag");
  ASSERT_EQ(pkg->FileCount(), 2);
  const CExtensionFile* f = pkg->File(0);
  EXPECT_EQ(f->fileName, "lib.so");
  EXPECT_EQ(f->initName, "on_init");
  EXPECT_EQ(f->finalName, "on_final");
  EXPECT_EQ(f->kind, 3);
  // Unlike a null package slot, which reads as nullptr, a null file still gives an object, with an
  // empty name.
  EXPECT_TRUE(pkg->File(1)->fileName.empty());
  const CExtensionFunction* fn = pkg->FindFunction("wide");
  ASSERT_NE(fn, nullptr);
  EXPECT_EQ(fn->externalName, "wide_export");
  EXPECT_EQ(fn->id, 7);
  EXPECT_EQ(fn->kind, 12);
  EXPECT_EQ(fn->returnType, 1);
  // The count stays 20 although only sixteen types are kept.
  EXPECT_EQ(fn->argCount, 20);
  EXPECT_EQ(fn->ArgType(3), 1);
  EXPECT_EQ(fn->ArgType(17), kExtensionTypeNumber);  // past the sixteen kept
  EXPECT_EQ(pkg->FindFunction("Wide"), nullptr);    // names match exactly
}

TEST_F(ExtensionPackages, AFunctionWithTooManyArgumentsIsRefusedWhenBound) {
  ExtensionPackageSpec p = Package("Wide");
  p.files = {{kShapesLibrary, "", "", 1,
              {{"f20", "numbers_16", 1, 11, 2, std::vector<int32_t>(20, 2)},
               {"f5text", "numbers_5", 2, 11, 2, {2, 2, 1, 2, 2}}}}};
  // Loading accepts both definitions; the parameter limits are applied by the binding call that
  // follows.
  ASSERT_TRUE(LoadPackages({p}));
  Extension_BindFunctions();
  const std::string said = DebugConsole().TakeCapture();
  EXPECT_NE(said.find("ERROR :: DLL_Define :: function numbers_16 has too many parameters (limit 16) - has 20\n"),
            std::string::npos)
      << said;
  EXPECT_NE(said.find("ERROR :: DLL_Define :: function numbers_5 has more than 4 parameters and they are not all "
                      "numbers\n"),
            std::string::npos)
      << said;
  // Both ids are bound to nothing: calling them yields the real 0.
  for (int32_t id : {1, 2}) {
    EXPECT_EQ(Extension_FunctionKind(id), 0);
    EXPECT_EQ(Extension_FunctionDllIndex(id), -1);
    Val result;
    EXPECT_TRUE(Extension_CallFunction(nullptr, nullptr, id, 0, nullptr, &result.v));
    EXPECT_EQ(result.v.Kind(), VALUE_REAL);
    EXPECT_EQ(result.v.val, 0);
  }
}

// Damaged chunks fail the load with a message naming what was wrong, and leave no packages.
TEST_F(ExtensionPackages, DamagedChunksAreRefused) {
  ExtensionPackageSpec p = Package("Pack", {{"a", "b"}});
  p.files = {{"lib.so", "", "", 1, {{"f", "f", 1, 11, 2, {2, 2}}}}};
  datafile::DataFileWriter w;
  datafile::AddExtensions(w, {p});
  const std::vector<uint8_t> good = w.Build();
  // Gives the chunk's offset in the image: the package count is there and the first record's
  // offset 4 bytes later. Record offsets count from the start of the image, so the damage
  // functions index the whole image with them.
  auto chunkStart = [](std::vector<uint8_t>& f) { return DataFile_Chunk(f, "EXTN").start; };
  struct Case {
    const char* what;
    std::function<void(std::vector<uint8_t>&, uint32_t)> damage;
  } cases[] = {
      {"package count", [](std::vector<uint8_t>& f, uint32_t at) { uint32_t n = 0x40000000; memcpy(&f[at], &n, 4); }},
      {"package record", [](std::vector<uint8_t>& f, uint32_t at) { uint32_t o = 0xFFFFFF00u; memcpy(&f[at + 4], &o, 4); }},
      {"file list", [](std::vector<uint8_t>& f, uint32_t at) {
         uint32_t record;
         memcpy(&record, &f[at + 4], 4);
         uint32_t zero = 0;
         memcpy(&f[record + 16], &zero, 4);
       }},
      {"name", [](std::vector<uint8_t>& f, uint32_t at) {
         uint32_t record;
         memcpy(&record, &f[at + 4], 4);
         uint32_t outside = uint32_t(f.size()) + 100;
         memcpy(&f[record + 4], &outside, 4);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from a fresh copy, so damage does not add up, and the chunk is located in
    // that copy before it is altered.
    file = good;
    c.damage(file, chunkStart(file));
    // Cleared so that a message left by the previous case cannot satisfy the check below.
    LoadGame_SetLastError("");
    EXPECT_FALSE(Extension_Load(DataFile_Chunk(file, "EXTN")));
    EXPECT_NE(LoadGame_LastError().find("Data file chunk EXTN: "), std::string::npos) << LoadGame_LastError();
    EXPECT_EQ(Extension_PackageCount(), 0);
  }
  // The undamaged bytes load, so the refusals above come from the damage, and failed loads do not
  // block a later good one.
  file = good;
  EXPECT_TRUE(Extension_Load(DataFile_Chunk(file, "EXTN")));
  EXPECT_EQ(Extension_PackageCount(), 1);
}

TEST_F(ExtensionPackages, TheQueryBuiltinsCheckTheirArgumentCounts) {
  struct Case {
    const char* name;
    int args;
    const char* message;
  } cases[] = {
      {"extension_exists", 2, "extension_exists() - requires one argument to be passed in"},
      {"extension_get_version", 0, "extension_get_version() - requires one argument to be passed in"},
      {"extension_get_options", 2, "extension_get_options() - requires one argument to be passed in"},
      {"extension_get_option_count", 2, "extension_get_option_count() - requires one argument to be passed in"},
      {"extension_get_option_names", 0, "extension_get_option_names() - requires one argument to be passed in"},
      {"extension_get_option_value", 1, "extension_get_option_value() - requires two arguments to be passed in"},
  };
  for (const Case& c : cases) {
    // No package is loaded in this test; the wrong number of arguments alone must bring the
    // message.
    std::vector<Val> args(size_t(c.args), Val("Pack"));
    EXPECT_EQ(testcall::Raised(c.name, args), c.message) << c.name;
  }
}

}  // namespace
